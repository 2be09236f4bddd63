// Sequencers read from Lua tables, and the messages of bad tables.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fw/script.h"
#include "fw/time.h"
#include "shell/sequencer.h"

namespace morvanto {
namespace {

// A bare Lua state that evaluates table constructors.
class Lua {
 public:
  // No standard libraries are opened, so the chunks can use plain table constructors but no Lua
  // functions.
  Lua() : mL(luaL_newstate()) {}
  ~Lua() { lua_close(mL); }
  // Two copies would close the same state twice.
  Lua(const Lua&) = delete;
  Lua& operator=(const Lua&) = delete;

  // Returns the table built by the constructor text, or null with a recorded failure when the text
  // does not run. The tables must be gone before this object closes its state; in the tests they
  // are temporaries or locals that end first.
  std::unique_ptr<TLuaTable> Table(const std::string& constructor) {
    const std::string chunk = "return " + constructor;
    if (luaL_dostring(mL, chunk.c_str()) != 0) {
      // ADD_FAILURE does not leave the function, so the message is popped and null returned
      // explicitly.
      ADD_FAILURE() << lua_tostring(mL, -1);
      lua_pop(mL, 1);
      return nullptr;
    }
    // The wrapper is made while the value is still on the stack. The tests use it after the pop,
    // so it has to hold the table by itself.
    auto table = std::make_unique<TLuaTable>(mL, -1);
    lua_pop(mL, 1);
    return table;
  }

 private:
  lua_State* mL;
};

class FakeSound : public TriggeredSound {
 public:
  // Returns a time set by hand, independent of the virtual clock.
  uint32_t GetTimeSinceTrigger() const override { return time; }
  uint32_t time = 0;
};

class FakeSounds : public TriggeredSoundSource {
 public:
  TriggeredSound* FindTriggeredSound(const str& name) override {
    // find is used because operator[] would create a sound for each unknown name, and the lookup
    // could then not return null.
    auto it = sounds.find(name);
    return it == sounds.end() ? nullptr : &it->second;
  }
  std::map<str, FakeSound> sounds;
};

class SequencerTableTest : public ::testing::Test {
 protected:
  // Virtual time goes back to 0 before the clock starts, so clock readings equal the time advanced
  // in the test.
  void SetUp() override {
    fw::TimeSource::UseVirtual(0);
    clock.Start();
  }
  Lua lua;
  TClock clock;
};

TEST_F(SequencerTableTest, BasicSequencerReadsItsKeys) {
  fw::TimeSource::Advance(700);
  auto table = lua.Table("{animation_duration = 1000.9, time_between_animations = 500.7}");
  auto s = CreateBasicSequencerFromTable(table.get(), &clock, 200);
  // The factory returns the base type, while duration, gap and the one-shot flag are read from
  // BasicSequencer.
  auto* basic = dynamic_cast<BasicSequencer*>(s.get());
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(basic->GetDuration(), 1000u);  // truncated
  EXPECT_EQ(basic->GetGap(), 500u);
  EXPECT_FALSE(basic->IsOneShot());
  EXPECT_FALSE(s->IsPaused());
  EXPECT_EQ(s->GetTime(), 500u);  // counted from the start time 200
  // The sequencer has now covered 1800 ms. One loop takes 1000 + 500 = 1500 ms, which leaves loop
  // 1 at 300 ms.
  fw::TimeSource::Advance(1300);
  s->Update();
  EXPECT_EQ(s->GetLoopIndex(), 1u);
  EXPECT_EQ(s->GetTime(), 300u);

  // The table is a temporary that ends with this statement, so the sequencer must have read its
  // keys by then. The start time is the current reading, so the run begins at 0.
  auto oneShot = CreateBasicSequencerFromTable(lua.Table("{animation_duration = 100, one_shot = true}").get(),
                                               &clock, clock.GetTime());
  EXPECT_TRUE(dynamic_cast<BasicSequencer*>(oneShot.get())->IsOneShot());
  fw::TimeSource::Advance(100);
  oneShot->Update();
  EXPECT_TRUE(oneShot->IsFinished());

  // An empty table: a looping sequencer of duration 0, always at its end.
  auto empty = CreateBasicSequencerFromTable(lua.Table("{}").get(), &clock, 0);
  EXPECT_EQ(dynamic_cast<BasicSequencer*>(empty.get())->GetDuration(), 0u);
  EXPECT_FLOAT_EQ(empty->GetProgress(), 1.0f);
  EXPECT_FALSE(empty->IsFinished());
}

TEST_F(SequencerTableTest, DependentSequencerReadsItsWindow) {
  // The master runs 1000 ms, so 750 ms is progress 0.75. In the window 0.5 to 1 that is (0.75 -
  // 0.5) / 0.5 = 0.5, and times 2 it is 1.0, which wraps to 0 when looping and stays 1 otherwise.
  struct Case {
    const char* table;
    uint32_t masterMs;
    float expected;
  };
  const Case cases[] = {
      {"{}", 300, 0.3f},  // the whole master, unscaled, looping
      {"{start_progress = 0.5, end_progress = 1, multiplier = 2}", 750, 0.0f},
      {"{start_progress = 0.5, end_progress = 1, multiplier = 2}", 625, 0.5f},
      {"{start_progress = 0.5, multiplier = 2, looping = false}", 750, 1.0f},
      {"{end_progress = 0.5, looping = false}", 900, 1.0f},
      // The bounds themselves are allowed.
      {"{start_progress = 1, end_progress = 1, multiplier = -100000}", 900, 0.0f},
      {"{start_progress = 0, end_progress = 0, multiplier = 100000}", 900, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " at " + std::to_string(c.masterMs));
    // Each row begins at time 0 with its own clock, so masterMs is the full time the master has
    // run.
    fw::TimeSource::UseVirtual(0);
    TClock own;
    own.Start();
    auto master = CreateBasicSequencer(1000, 0, &own, true, false);
    auto d = CreateDependentSequencer(lua.Table(c.table).get(), master);
    fw::TimeSource::Advance(c.masterMs);
    d->Update();
    EXPECT_FLOAT_EQ(d->GetProgress(), c.expected);
  }
}

TEST_F(SequencerTableTest, SoundSequencerFindsItsSoundByName) {
  FakeSounds sounds;
  // The two names differ in case alone, and their times differ, so picking the wrong sound would
  // change the progress.
  sounds.sounds["water"].time = 300;
  sounds.sounds["Water"].time = 900;
  auto s = CreateSoundSequencer(lua.Table("{ambient_sound = 'water', animation_duration = 600}").get(),
                                &sounds);
  // No update has run yet: the sequencer reads its sound when it is created, and 300 of 600 ms is
  // 0.5.
  EXPECT_FLOAT_EQ(s->GetProgress(), 0.5f);
  sounds.sounds["water"].time = 450;
  s->Update();
  EXPECT_FLOAT_EQ(s->GetProgress(), 0.75f);
  EXPECT_EQ(s->GetTime(), 450u);
  // Without a duration the progress stays 0.
  auto still = CreateSoundSequencer(lua.Table("{ambient_sound = 'Water'}").get(), &sounds);
  EXPECT_FLOAT_EQ(still->GetProgress(), 0.0f);
}

TEST(SequencerTableDeathTest, BadTablesStopWithTheirMessage) {
  // In this style each death check starts the test program again and repeats this test up to the
  // checked statement, so the set-up must give the same result on each run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fw::TimeSource::UseVirtual(0);
  TClock clock;
  Lua lua;
  FakeSounds sounds;
  // Indexing creates the sound with time 0, so the rows that name 'water' get past the lookup and
  // fail on their duration.
  sounds.sounds["water"];
  // A valid master leaves the table as the one possible cause of a stop.
  auto master = CreateBasicSequencer(1000, 0, &clock, false, false);
  enum Kind { kBasic, kDependent, kSound };
  struct Case {
    Kind kind;
    const char* table;
    const char* message;
  };
  // Each row has one bad key. The lower limit of end_progress is the start_progress of the same
  // table, so 0.25 after 0.5 is reported against 0.500000. The value 4294967296 is one more than a
  // 32-bit unsigned number can hold.
  const Case cases[] = {
      {kBasic, "{animation_duration = -1}", "Animation duration can not be negative number"},
      {kBasic, "{animation_duration = 4294967296}",
       "Table element 'animation_duration' contains too big  value."},
      {kBasic, "{time_between_animations = -0.5}",
       "Time between animation loops can not be negative number"},
      {kDependent, "{start_progress = -0.1}",
       "Table element 'start_progress' can not be smaller than 0.000000."},
      {kDependent, "{start_progress = 1.5}",
       "Table element 'start_progress' can not be bigger than 1.000000."},
      {kDependent, "{start_progress = 0.5, end_progress = 0.25}",
       "Table element 'end_progress' can not be smaller than 0.500000."},
      {kDependent, "{end_progress = 2}",
       "Table element 'end_progress' can not be bigger than 1.000000."},
      {kDependent, "{multiplier = 100001}",
       "Table element 'multiplier' can not be bigger than 100000.000000."},
      {kDependent, "{multiplier = -100000.5}",
       "Table element 'multiplier' can not be smaller than -100000.000000."},
      {kSound, "{}", "Ambient sound driving sequencer was not specified"},
      {kSound, "{ambient_sound = ''}", "Ambient sound driving sequencer was not specified"},
      {kSound, "{ambient_sound = 'birds'}",
       "Ambient sound 'birds' referenced by sequencer does not exist"},
      {kSound, "{ambient_sound = 'WATER'}",
       "Ambient sound 'WATER' referenced by sequencer does not exist"},
      {kSound, "{ambient_sound = 'water', animation_duration = -0.5}",
       "Table element 'animation_duration' can not be negative number."},
      {kSound, "{ambient_sound = 'water', animation_duration = 4294967296}",
       "Table element 'animation_duration' contains too big  value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    auto table = lua.Table(c.table);
    // The three factories take different arguments, so each call is wrapped to let one death check
    // serve them all. The wrappers refer to table, which lives to the end of the row.
    std::function<void()> create;
    switch (c.kind) {
      case kBasic: create = [&] { CreateBasicSequencerFromTable(table.get(), &clock, 0); }; break;
      case kDependent: create = [&] { CreateDependentSequencer(table.get(), master); }; break;
      case kSound: create = [&] { CreateSoundSequencer(table.get(), &sounds); }; break;
    }
    // The anchors make the message the whole error output, so an extra line would fail the row.
    // The text is used as a regular expression, in which a dot matches any character.
    EXPECT_DEATH(create(), std::string("^") + c.message + "\n$");
  }
  // 4294967295 itself is allowed.
  auto table = lua.Table("{ambient_sound = 'water', animation_duration = 4294967295}");
  EXPECT_NE(CreateSoundSequencer(table.get(), &sounds), nullptr);
}

}  // namespace
}  // namespace morvanto
