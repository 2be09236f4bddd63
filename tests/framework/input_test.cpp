// The input-script format the headless runs are driven by.
#include <gtest/gtest.h>

#include "fw/input.h"

namespace {

// Feeds script text to fw::ParseInputScript and checks what comes back. The first test parses one
// long script and then looks events up by index, so adding or moving a script line shifts the
// indices used below it. The second gives one bad script at a time and expects false with the
// exact message.
TEST(InputScript, ParsesEveryCommand) {
  std::vector<fw::InputEvent> ev;
  std::string err;
  ASSERT_TRUE(fw::ParseInputScript(
      "# a comment\n"
      "0 move 10 20\n"
      "100 click 5 6   # trailing comment\n"
      "\n"
      "200 key escape\n"
      "200 key a\n"
      "300 keyup F3\n"
      "400 char hé\n"
      "500 close\n"
      "600 deactivate\n"
      "700 activate\n"
      "800 display\n"
      "900 wheel 1 2 -1\n"
      "950 rdown 3 4\n"
      "1000 quit\n"
      "1000 shot exit-dialog_2\n", &ev, &err)) << err;
  std::vector<uint32_t> types;
  for (const auto& e : ev) types.push_back(e.event.mType);
  // A line can give several events: click becomes a move, a press and a release, and char gives
  // one event per character, so 14 commands make 17 events.
  EXPECT_EQ(types, (std::vector<uint32_t>{TEvent::kMouseMove, TEvent::kMouseMove, TEvent::kMouseDown,
                                          TEvent::kMouseUp, TEvent::kKey, TEvent::kKey, TEvent::kKeyUp,
                                          TEvent::kChar, TEvent::kChar, TEvent::kClose, TEvent::kActivate,
                                          TEvent::kActivate, TEvent::kDisplayChange, TEvent::kMouseWheel,
                                          TEvent::kRMouseDown, TEvent::kQuit, TEvent::kIdle}));
  // A shot line carries a name and no event.
  EXPECT_EQ(ev.back().shot, "exit-dialog_2");
  EXPECT_EQ(ev.back().timeMs, 1000u);
  EXPECT_EQ(ev[0].shot, "");
  EXPECT_EQ(ev[2].event.mPoint, TPoint(5, 6));
  EXPECT_EQ(ev[2].timeMs, 100u);
  EXPECT_EQ(ev[4].event.mKey, uint32_t(TEvent::kEscape));
  EXPECT_EQ(ev[5].event.mKey, uint32_t('a'));
  EXPECT_EQ(ev[6].event.mKey, uint32_t(TEvent::kF3));
  EXPECT_EQ(ev[8].event.mKey, 0xe9u);  // é as one code point
  // Deactivate and activate share the type kActivate, and mKey tells them apart: 0 for the first,
  // 1 for the second.
  EXPECT_EQ(ev[10].event.mKey, 0u);
  EXPECT_EQ(ev[11].event.mKey, 1u);
  // The wheel's amount travels in mKey, and the cast to int brings its sign back.
  EXPECT_EQ(int(ev[13].event.mKey), -1);
}

TEST(InputScript, RejectsMalformedLinesWithTheirNumber) {
  // Lines count from 1. Only a falling time is refused, as 10 after 20 here; the script above
  // repeats 200 and 1000 and passes.
  struct Case { const char* text; const char* error; } cases[] = {
      {"move 1 2", "line 1: expected a time in milliseconds"},
      {"10 jump", "line 1: unknown command 'jump'"},
      {"10 click 1", "line 1: expected X Y after click"},
      {"10 key nosuchkey", "line 1: unknown key 'nosuchkey'"},
      {"20 close\n10 close", "line 2: times must not decrease"},
      {"10 close now", "line 1: unexpected 'now'"},
      {"-5 close", "line 1: time out of range"},
      {"10 shot", "line 1: expected a name of at most 64 letters, digits, '-' or '_' after shot"},
      {"10 shot ../escape", "line 1: expected a name of at most 64 letters, digits, '-' or '_' after shot"},
      {"10 shot a/b", "line 1: expected a name of at most 64 letters, digits, '-' or '_' after shot"},
      {"10 shot a b", "line 1: unexpected 'b'"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a message left by one cannot satisfy the next.
    std::vector<fw::InputEvent> ev;
    std::string err;
    EXPECT_FALSE(fw::ParseInputScript(c.text, &ev, &err)) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
  }
}

}  // namespace
