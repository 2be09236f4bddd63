// The scripted screen and the cutscenes on a headless platform with 10 ms frames: the scene
// script's blocks and their actions, clicks, keys, the skip and replay sets, dialogue
// timing and numbering, the content errors of the script and the dialogues, the three kinds
// of cutscene with their input rules, the outro's fresh start, a quit taken over, and the
// scene's operations that must do without the HUD such screens never load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fw/event.h"
#include "fw/platform.h"
#include "fw/windowmanager.h"
#include "scene/dialogue_list.h"
#include "scene/dummy_screen.h"
#include "scene_fixture.h"
#include "shell/event_loop.h"
#include "shell/extended_sound.h"
#include "shell/game_state.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "test_support.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// Every frame advances the simulated clock by this much, and the tests turn frame counts into
// milliseconds with it. The bare counts rest on it as well: Frames(55) is 550 ms, just past an
// opening fade of 500 ms, so a change here needs those counts worked out again.
constexpr int kStepMs = 10;
const char* const kVisits =
    "return { { screen = 'pond', visit_id = 3, description = 'd' } }";

// A text of `n` characters.
std::string TextOf(size_t n) { return std::string(n, 'x'); }

// The last state handed to the setter that SetUp installs. -1 stands for "not called", which keeps
// it apart from state 0, the value the outro is expected to set.
int gMapState = -1;

// Each test writes a small content folder, starts the platform on it, opens a screen from a Lua
// style table and then steps frames by hand. Time moves only when a test asks for frames, so the
// state can be examined between two steps.
class DummyScreenTest : public scenetest::SceneFixture {
 protected:
  // The content is written first and the platform and the game state are started last, so that
  // whatever they read while starting is already on disk.
  void SetUp() override {
    gMapState = -1;
    SetMapMenuStateSetter([](int state) { gMapState = state; });
    dir_ = testsupport::MakeTempDir("dummy-screen");
    scenetest::WriteSampleScene(dir_);
    testsupport::WriteFile(dir_ + "/map_menu/visits_new.lua", kVisits);
    testsupport::WriteFile(dir_ + "/map_menu/minigames.lua",
                           "return { { name = 'kufr', index = 1, display_name = 'k' } }");
    for (const char* piece : {"top", "middle", "bottom", "host", "guest", "lamp", "skip"})
      testsupport::WriteSolidPng(dir_ + "/scenes/pond/" + std::string(piece) + ".png", 0xFF406080,
                                 100, 20);
    testsupport::WriteSquareWav(dir_ + "/sounds/scenes/vo/studio/hello.wav", 1500);
    testsupport::WriteSquareWav(dir_ + "/sounds/ding.wav", 100);
    testsupport::WriteFile(dir_ + "/scripts/common_sounds.lua",
                           "return { ding = { 'sounds/ding.wav' } }");
    // Dialogue texts of known lengths: "Host: " and a text of 94 make 100 characters.
    testsupport::WriteFile(dir_ + "/strings/strings.txt",
                           "studio_hello = Hello\nbye = Bye\nlong = " + TextOf(94) +
                               "\nstudio_fortyish = " + TextOf(34) + "\n");
    // The message box of the cutscenes keeps its text key where the tests can read it.
    testsupport::WriteFile(dir_ + "/scripts/umw_intro.lua",
                           "local text1 = ...\nmessage_key = text1\n"
                           "return { type = 'TDialog', name = 'd', x = 100, y = 100, w = 200, h = 100 }");
    StartPlatform(dir_, true, kStepMs);
    StartGameState();
  }
  // The map state setter and exitRequested are globals that outlive a test. They are reset before
  // the base class tears down, since a quit request left on would be taken over by the next test's
  // screen.
  void TearDown() override {
    SetMapMenuStateSetter(nullptr);
    exitRequested = false;
    SceneFixture::TearDown();
  }

  // The bottom window, then a DummyScreen of the keys in a modal window of its own.
  DummyScreen* Open(const std::string& keys) {
    // The main loop has to lie beneath the scene's modal window: the tests recognise that a screen
    // has left by TopModal() answering "main_loop".
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(
        "ml = { type = 'TModalWindow', name = 'main_loop', w = 1024, h = 768 }"));
    std::unique_ptr<TLuaTable> bottom(wm_->GetScript()->GetGlobalTable("ml"));
    wm_->PushModal(bottom.get());
    // The keys are pasted into the table as Lua source, so they must form a list of fields. A
    // trailing comma is allowed by Lua, and OpenScript relies on that when it has no further keys
    // to add.
    const std::string lua =
        "sc = { type = 'DummyScreen', name = 'game_screen_window', modal_name = 'scene',"
        " w = 1024, h = 768, screen_directory = 'scenes/pond/', avatar_items_directory = 'avatars/', " +
        keys + " }";
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(lua.c_str())) << lua;
    std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("sc"));
    TModalWindow* modal = wm_->PushModal(style.get());
    // The cast is unchecked and holds because the style above gives this window the type
    // DummyScreen. The result is null when no modal window came up, so callers assert on it before
    // use.
    return modal ? static_cast<DummyScreen*>(modal->GetChildWindow("game_screen_window")) : nullptr;
  }
  // A scripted screen "studio" of these blocks (and further keys).
  DummyScreen* OpenScript(const std::string& blocks, const std::string& more = "") {
    return Open("screen_name = 'studio', scripted_screen = true, scene_items = {" + kStudioItems +
                "}, scene_script = {" + blocks + "}, " + more);
  }
  // The value is wrapped in a new table because the string is read as a table's field. The name is
  // pasted in as a Lua expression; the answer is "(nil)" when GetString falls back to its default,
  // and "(none)" when there is no table at all.
  std::string Global(const char* name) {
    const std::string lua = std::string("seen = { v = ") + name + " }";
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(lua.c_str()));
    std::unique_ptr<TLuaTable> seen(wm_->GetScript()->GetGlobalTable("seen"));
    return seen ? seen->GetString("v", "(nil)") : "(none)";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) platform_->RunFrame();
  }
  // Frames until the condition holds (at most n); the frames it took, -1 when never.
  template <class F>
  int FramesUntil(int n, F done) {
    // The condition is tested after each frame, so one that already holds still answers 1. A
    // failure gives -1, which the callers multiply to -10 ms, far from the durations they expect.
    for (int i = 1; i <= n; ++i) {
      platform_->RunFrame();
      if (done()) return i;
    }
    return -1;
  }
  std::string TopModal() {
    TModalWindow* top = wm_->GetTopModalWindow();
    return top ? top->GetName() : "";
  }
  VisualItemSet* Set(DummyScreen* screen, const std::string& name) {
    return screen->GetSceneManager()->GetSet(name);
  }
  // Counts instances, not sounds: the same file playing twice gives 2. Instances that hold no
  // sound are passed over.
  size_t PlayingCount(const std::string& file) {
    size_t n = 0;
    for (const auto& instance : ExtendedSoundManager::GetInstance()->GetInstances())
      if (instance->GetSound() && instance->GetSound()->GetName() == file) ++n;
    return n;
  }

  // The positions matter to the clicks. The pictures are 100 by 20, so studio_skip covers x 600 to
  // 700 and y 600 to 620 and is hit by (650, 610), and studio_replay is hit by (850, 610). A click
  // at (10, 10) touches neither and so counts as a plain click.
  const std::string kStudioItems = R"(
      { name = 'studio_bg', image = { image = 'bg.png', x = 0, y = 0 } },
      { name = 'studio_lamp', enabled = false, image = { image = 'lamp.png', x = 100, y = 300 } },
      { name = 'studio_sign', image = { image = 'lamp.png', x = 300, y = 300 } },
      { name = 'studio_wheel', enabled = false, image = { image = 'lamp.png', x = 500, y = 300 } },
      { name = 'studio_skip', image = { image = 'skip.png', x = 600, y = 600 } },
      { name = 'studio_replay', image = { image = 'skip.png', x = 800, y = 600 } },
      { name = 'studio_host', image = { image = 'host.png', x = 200, y = 500 } },
      { name = 'studio_guest', image = { image = 'guest.png', x = 700, y = 500 } },
      { name = 'balloon_top', image = { image = 'top.png' } },
      { name = 'balloon_middle', image = { image = 'middle.png' } },
      { name = 'balloon_bottom', image = { image = 'bottom.png' } })";
  // The host on slot 0 (standing in the scene), the guest on slot 1.
  const std::string kSpeakers = R"(
    dialogue_templates = {
      { top = 'balloon_top', middle = 'balloon_middle', bottom = 'balloon_bottom',
        person = 'studio_host', name = 'Host', pos_x = 250, pos_y = 100, slot = 0 },
      { edge = 'bottom', top = 'balloon_top', middle = 'balloon_middle', bottom = 'balloon_bottom',
        person = 'studio_guest', name = 'Guest', pos_x = 700, pos_y = 450, slot = 1 } },)";
};

TEST_F(DummyScreenTest, TheWindowTypeIsTheScriptedScreensAndAnswersForItsLineOfClasses) {
  EXPECT_EQ(wm_->FindWindowType("DummyScreen"), DummyScreen::ClassId());
  DummyScreen screen;
  EXPECT_STREQ(screen.GetClassName(), "DummyScreen");
  for (TClassId id : {DummyScreen::ClassId(), GameScreen::ClassId(), EscapeHandler::ClassId(),
                      TWindow::ClassId()})
    EXPECT_TRUE(screen.IsKindOf(id));
  EXPECT_TRUE(screen.UsesSceneHud());
  struct Case {
    const char* name;
    DummyScreen::Cutscene kind;
  };
  // Intro and outro are matched by the whole name, which is why "intro2" is no cutscene. An
  // intermezzo needs the word only somewhere in its name, at the start or at the end.
  for (const Case& c : {Case{"intro", DummyScreen::kIntro}, Case{"outro", DummyScreen::kOutro},
                        Case{"intermezzo_first", DummyScreen::kIntermezzo},
                        Case{"my_intermezzo", DummyScreen::kIntermezzo},
                        Case{"intro2", DummyScreen::kNoCutscene},
                        Case{"tv_studio", DummyScreen::kNoCutscene}})
    EXPECT_EQ(DummyScreen::CutsceneOf(c.name), c.kind) << c.name;
}

// GetCurrentBlock() names the block that runs next, not the one that ran last, so it is 1 as soon
// as block 0 has run. A block's time_diff is the wait between that block and the following one.
TEST_F(DummyScreenTest, BlocksRunOneAfterAnotherWithTheirActions) {
  // The ending's name in block 2 holds a quote and a Lua call. It has to arrive in
  // main_loop_target_mode as plain text; pasted unescaped into Lua source, the quote would close
  // the string and the call would run.
  DummyScreen* screen = OpenScript(R"(
      { blocknumber = 0, time_diff = 300, { disable_item = 'studio_lamp' }, { hide_item = 'studio_sign' },
        { play_sound = 'ding' } },
      { blocknumber = 1, time_diff = 200, { show_item = 'studio_lamp' }, { disable_item = 'studio_bg' },
        { enable_item = 'studio_wheel' } },
      { blocknumber = 2, time_diff = 5000, { show_end = 'x" .. os.exit() .. "' } },
      { blocknumber = 3, { show_item = 'studio_wheel' } })");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->IsScripted());
  // The first block runs as the screen loads.
  EXPECT_EQ(screen->GetCurrentBlock(), 1);
  EXPECT_FALSE(Set(screen, "studio_lamp")->IsEnabled());
  // hide_item differs from disable_item: the set stays up while it fades but can no longer be
  // picked, and it is disabled only once the fade is over. disable_item takes the lamp away at
  // once.
  EXPECT_TRUE(Set(screen, "studio_sign")->IsFading());
  EXPECT_FALSE(Set(screen, "studio_sign")->IsSelectable());
  EXPECT_EQ(PlayingCount("sounds/ding.wav"), 1u);

  // The next block after 300 ms, the one after it 200 ms later.
  EXPECT_NEAR(FramesUntil(100, [&] { return screen->GetCurrentBlock() == 2; }) * kStepMs, 300, 20);
  EXPECT_TRUE(Set(screen, "studio_lamp")->IsEnabled());
  EXPECT_NE(Set(screen, "studio_lamp")->GetTransparencyAnimation(), nullptr) << "it fades in";
  EXPECT_FALSE(Set(screen, "studio_bg")->IsEnabled());
  EXPECT_TRUE(Set(screen, "studio_wheel")->IsEnabled());
  EXPECT_FALSE(Set(screen, "studio_sign")->IsEnabled()) << "faded out by now";
  EXPECT_NEAR(FramesUntil(100, [&] { return screen->GetCurrentBlock() == 3; }) * kStepMs, 200, 20);

  // The ending names the next screen (the text as it stands) and fades out to the main loop;
  // the script waits meanwhile.
  EXPECT_EQ(Global("main_loop_target_mode"), "x\" .. os.exit() .. \"");
  // The fade out takes about 800 ms, well inside the 5000 ms of block 2, so the screen is gone
  // before block 3 could come due.
  EXPECT_NEAR(FramesUntil(200, [&] { return TopModal() == "main_loop"; }) * kStepMs, 800, 30);
}

TEST_F(DummyScreenTest, AClickOrAKeyRunsTheNextBlockAtOnce) {
  // The waits of 10 s are far longer than the 50 ms of frames run here, so a block that advances
  // can only have been advanced by the click or the key. Both handlers move the script on and
  // still answer false.
  DummyScreen* screen = OpenScript(R"(
      { blocknumber = 0, time_diff = 10000 }, { blocknumber = 1, time_diff = 10000 },
      { blocknumber = 2, time_diff = 10000, { show_item = 'studio_lamp' } },
      { blocknumber = 3, time_diff = 10000 })");
  ASSERT_NE(screen, nullptr);
  Frames(5);
  EXPECT_FALSE(screen->OnMouseDown(TPoint(10, 10)));
  EXPECT_EQ(screen->GetCurrentBlock(), 2);
  EXPECT_FALSE(screen->OnKeyDown('a', 0));
  EXPECT_EQ(screen->GetCurrentBlock(), 3);
  EXPECT_TRUE(Set(screen, "studio_lamp")->IsEnabled());
  // The block that ran by the key has its full time again.
  EXPECT_FALSE(screen->GetBlockTimer()->IsFinished());
  // Nothing has been stepped since the key, so a restarted timer reads exactly 0. Had the timer
  // gone on from the block before, the next block would come too early.
  EXPECT_EQ(screen->GetBlockTimer()->GetTime(), 0u);
}

TEST_F(DummyScreenTest, TheSkipSetJumpsToTheNextEnding) {
  DummyScreen* screen = OpenScript(R"(
      { blocknumber = 0, time_diff = 10000, { skip_item = 'studio_skip' } },
      { blocknumber = 1, time_diff = 10000 }, { blocknumber = 2, time_diff = 10000 },
      { blocknumber = 3, time_diff = 10000, { show_end = 'first_end' } },
      { blocknumber = 4, time_diff = 10000 },
      { blocknumber = 5, time_diff = 10000, { show_end = 'second_end' } })");
  ASSERT_NE(screen, nullptr);
  // A set becomes a skip set through the skip_item action, so this one exists only because block 0
  // ran while the screen loaded.
  ASSERT_EQ(screen->GetSkipSets().size(), 1u);
  EXPECT_TRUE(Set(screen, "studio_skip")->IsSelectable());
  const TPoint skip(650, 610);
  // The current block is 1 here. The click searches from it for the first block with a show_end,
  // finds 3, passes over 1 and 2 without running them, and runs 3, which leaves 4 as the current
  // block.
  screen->OnMouseDown(skip);
  EXPECT_EQ(screen->GetCurrentBlock(), 4) << "block 3 ran";
  // No frames are run in this test, so the fade out begun by the ending never gets to close the
  // screen, and the script can be driven on to the second ending.
  EXPECT_EQ(Global("main_loop_target_mode"), "first_end");
  // From block 4 the next ending is 5; a skip there runs 5 itself.
  screen->OnMouseDown(TPoint(10, 10));
  ASSERT_EQ(screen->GetCurrentBlock(), 5);
  // The call only moves the current block and runs nothing. Block 5 is an ending itself, so the
  // search stops where it starts; had the block been run, the current block would now be 6.
  screen->SkipToNextEndBlock();
  EXPECT_EQ(screen->GetCurrentBlock(), 5);
  screen->OnMouseDown(skip);
  EXPECT_EQ(Global("main_loop_target_mode"), "second_end");
  // Past the last ending the current block stays.
  screen->SkipToNextEndBlock();
  EXPECT_EQ(screen->GetCurrentBlock(), 6);
}

TEST_F(DummyScreenTest, TheReplaySetRestartsAtTheProgresssScriptBlock) {
  // The progress must hold the block before the screen opens, because the starting block is chosen
  // while the screen loads.
  GameState::Instance()->SetScriptBlock(20);
  DummyScreen* screen = OpenScript(R"(
      { blocknumber = 0, { disable_item = 'studio_wheel' } },
      { blocknumber = 20, time_diff = 10000, { replay_item = 'studio_replay' } },
      { blocknumber = 21, time_diff = 10000, { show_item = 'studio_lamp' } },
      { blocknumber = 22, time_diff = 10000 })");
  ASSERT_NE(screen, nullptr);
  // The answer is a blocknumber and not a place in the table: 21 is the third entry here.
  // GetScriptBlocks(), by contrast, is indexed by place.
  EXPECT_EQ(screen->GetCurrentBlock(), 21) << "the script begins at the progress's block";
  EXPECT_TRUE(Set(screen, "studio_wheel")->IsEnabled()) << "block 0 never ran";
  screen->OnMouseDown(TPoint(10, 10));
  EXPECT_EQ(screen->GetCurrentBlock(), 22);
  // The replay click goes back to block 20 and runs it at once, so the current block is 21 again.
  // The replay sets are cleared on the way; otherwise block 20's replay_item would add the same
  // set a second time and the count would be 2.
  screen->OnMouseDown(TPoint(850, 610));
  EXPECT_EQ(screen->GetCurrentBlock(), 21);
  EXPECT_EQ(screen->GetReplaySets().size(), 1u) << "forgotten, then offered again by block 20";
}

TEST_F(DummyScreenTest, ADialoguesLengthGivesItsLineTimeAndStretchesItsBlock) {
  struct Case {
    size_t characters;
    int ms;
  };
  // The first 40 characters are covered by 4000 ms and each further one adds 70 ms: 41 characters
  // give 4070, and 100 give 4000 + 60 * 70 = 8200.
  for (const Case& c : {Case{0, 4000}, Case{40, 4000}, Case{41, 4070}, Case{100, 8200}})
    EXPECT_EQ(DummyScreen::DialogueLineTime(c.characters), c.ms) << c.characters;

  // Dialogue 1 is the first of the table: "Host: " and 34 characters (40), dialogue 2 has
  // 100 characters.
  DummyScreen* screen = OpenScript(R"(
      { blocknumber = 0, time_diff = 3000, { show_dialogue = 2 } },
      { blocknumber = 1, time_diff = 3000, { show_dialogue = 1 } },
      { blocknumber = 2, time_diff = 20000, { show_dialogue = 2 } })",
      kSpeakers + R"( dialogues = { { { string_id = 'fortyish' } }, { { string_id = 'long' } } })");
  ASSERT_NE(screen, nullptr);
  GameScreen::DialogueList* dialogues = screen->GetDialogueList();
  ASSERT_NE(dialogues, nullptr);
  // Scene scripts number dialogues from 1 and the dialogue list from 0, so show_dialogue = 2 is
  // dialogue 1 here. The record's dialogueToResume keeps the script's numbering and reads 2.
  EXPECT_EQ(dialogues->GetCurrentDialogue(), 1);
  EXPECT_EQ(dialogues->GetDefaultLineTime(), 8200);
  // A block that shows a dialogue lasts at least as long as the dialogue plus 500 ms: 8200 + 500 =
  // 8700 replaces the 3000 of the script. In the same way block 1 becomes 4000 + 500 = 4500, while
  // the 20000 of block 2 is more than the 8700 needed and stays.
  EXPECT_EQ(screen->GetScriptBlocks()[0]->time, 8700u);
  EXPECT_EQ(screen->GetRecord().dialogueToResume, 2);
  EXPECT_EQ(FramesUntil(1000, [&] { return screen->GetCurrentBlock() == 2; }) * kStepMs, 8700);

  // The first dialogue replaces the running one; 40 characters keep the 4 s.
  EXPECT_EQ(dialogues->GetCurrentDialogue(), 0);
  EXPECT_EQ(dialogues->GetDefaultLineTime(), 4000);
  EXPECT_EQ(screen->GetScriptBlocks()[1]->time, 4500u);
  screen->OnMouseDown(TPoint(10, 10));
  EXPECT_EQ(screen->GetScriptBlocks()[2]->time, 20000u) << "long enough already";
}

TEST_F(DummyScreenTest, SpeakersStandInTheSceneAndOnlyExistingVoiceOversAreLoaded) {
  DummyScreen* screen = OpenScript(
      "{ blocknumber = 0, time_diff = 10000 }, { blocknumber = 1, { show_dialogue = 1 } }",
      kSpeakers + R"( dialogues = { {
        { string_id = 'hello', voiceover = 'hello.wav' },
        { string_id = 'bye', type = 1, voiceover = 'missing.wav' } } })");
  ASSERT_NE(screen, nullptr);
  GameScreen::DialogueList* dialogues = screen->GetDialogueList();
  ASSERT_EQ(dialogues->GetLineCount(), 2u);
  // A line's type picks its speaker by place in dialogue_templates, counted from 0. The first line
  // gives no type and gets the host, the second has type 1 and gets the guest. A template without
  // an edge is anchored at its top.
  EXPECT_EQ(dialogues->GetTemplate(0).person, Set(screen, "studio_host"));
  EXPECT_TRUE(dialogues->GetTemplate(0).anchorIsTop);
  EXPECT_FALSE(dialogues->GetTemplate(1).anchorIsTop);
  EXPECT_EQ(dialogues->GetTemplate(1).position, TPoint(700, 450));
  EXPECT_FALSE(Set(screen, "studio_host")->IsEnabled()) << "until its dialogue";
  EXPECT_FALSE(Set(screen, "balloon_top")->IsEnabled()) << "a picture source only";
  EXPECT_EQ(dialogues->GetDialogueText(0), "Host: Hello<br>Guest: Bye");
  ASSERT_NE(dialogues->GetLine(0).voice, nullptr);
  // Voice files are looked up in a folder named after the screen. A voiceover whose file is not
  // there is no content error: the line keeps a null voice and is shown as a silent one.
  EXPECT_EQ(dialogues->GetLine(0).voice->GetName(), "sounds/scenes/vo/studio/hello.wav");
  EXPECT_EQ(dialogues->GetLine(1).voice, nullptr);

  screen->OnMouseDown(TPoint(10, 10));
  EXPECT_TRUE(Set(screen, "studio_host")->IsEnabled());
  EXPECT_TRUE(Set(screen, "studio_guest")->IsEnabled());
  // The voiced line shows for its voice (1.5 s), not for the line time.
  EXPECT_NEAR(FramesUntil(300, [&] { return dialogues->GetCurrentLine() == 1; }) * kStepMs, 1500, 20);
  // The whole screen draws with its balloons.
  Frames(3);
  EXPECT_EQ(dialogues->GetPreviousLine(), 0);
}

TEST_F(DummyScreenTest, ContentErrorsOfTheScriptAndTheDialoguesNameWhatIsWrong) {
  struct Case {
    const char* what;
    std::string keys;
    std::string message;
  };
  const std::string studio = "screen_name = 'studio', scripted_screen = true, scene_items = {" +
                             kStudioItems + "}, ";
  // The cases die while the screen loads, before any frame. The dialogue past the end is found in
  // block 7 although only block 0 would have run by then. The messages count dialogues and lines
  // from 1 but types from 0, so type 2 is the first one out of range for two speakers. A block
  // without a blocknumber is reported as block 0.
  const std::vector<Case> cases = {
      {"no name", "scripted_screen = true", "Name of screen was not specified"},
      {"no script", studio, "Required subtable 'scene_script' not found"},
      {"equal numbers", studio + "scene_script = { { blocknumber = 4 }, { blocknumber = 4 } }",
       "the numberrs in the scene script do not form an increasing sequence"},
      {"empty action", studio + "scene_script = { { blocknumber = 0, 5 } }",
       "Empty entry within table found"},
      {"missing set", studio + "scene_script = { { { show_item = 'nothing' } } }",
       "Set with name 'nothing' not found"},
      {"dialogue past the end",
       studio + kSpeakers + "dialogues = { { { string_id = 'a' } } }, "
                "scene_script = { { blocknumber = 0 }, { blocknumber = 7, { show_dialogue = 2 } } }",
       "Block 7 of the scene script shows dialogue 2, but the screen has 1 dialogues (numbered from 1)"},
      {"dialogue without speakers", studio + "scene_script = { { { show_dialogue = 1 } } }",
       "Block 0 of the scene script shows dialogue 1, but the screen has 0 dialogues (numbered from 1)"},
      {"a line of no speaker",
       studio + kSpeakers + "dialogues = { { { string_id = 'a' } }, { { string_id = 'a' }, "
                "{ string_id = 'b', type = 2 } } }, scene_script = { { blocknumber = 0 } }",
       "Line 2 of dialogue 2 has type 2, but dialogue_templates has 2 speakers"},
      {"a malformed line",
       studio + kSpeakers + "dialogues = { { 3 } }, scene_script = { { blocknumber = 0 } }",
       "Malformed dialogue_templates table entry"},
      {"a dialogue of no lines",
       studio + kSpeakers + "dialogues = { {} }, scene_script = { { blocknumber = 0 } }",
       "Dialogue 1 has no lines"},
      {"an avatar without movement",
       "screen_name = 'intro', scene_items = { { name = 'intro_pr_avatar', image = { image = 'host.png' } } },"
       " avatar_items = { { name = 'avatars_pr_character2', image = { image = 'char2.png' } } },"
       " avatar_items_animations = { { name = 'avatars_pr_character2', type = 'position',"
       " animation_duration = 100, one_shot = true, { time = 0, x = 0, y = 0 }, { time = 100, x = 1, y = 0 } } }",
       "Avatar set 'intro_pr_avatar' has no position animation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // EXPECT_DEATH runs the statement in a child process, so an error that ends the program leaves
    // this process and its fixture untouched for the next case.
    EXPECT_DEATH(Open(c.keys), testsupport::LogLine(c.message));
  }
}

// ---- cutscenes ------------------------------------------------------------------------------

class CutsceneTest : public DummyScreenTest {
 protected:
  // A cutscene: its avatar walks for a second, the character beside it.
  DummyScreen* OpenCutscene(const std::string& name) {
    // The kinds of cutscene take their walking avatar from different places. Intro and outro have
    // a set of their own among the scene items, named after the screen, with its walk in
    // scene_items_animations. An intermezzo has the player's rank set from the avatar items walk
    // instead.
    const bool intermezzo = name.find("intermezzo") != std::string::npos;
    const std::string avatar = intermezzo ? "avatars_pr_avatarrank1" : name + "_pr_avatar";
    // The walk covers 200 pixels in 1000 ms, so half of it is 500 ms and 0.9 of it is 900 ms, the
    // marks the tests measure. It is paused until the screen starts it. The text also closes the
    // brace of its entry, so whoever uses it must open that entry and name the set first.
    const std::string walk =
        " type = 'position', animation_duration = 1000, one_shot = true, paused = true,"
        " { time = 0, x = 0, y = 0 }, { time = 1000, x = 200, y = 0 } }";
    std::string keys = "screen_name = '" + name + "', scene_items = { { name = '" + name +
                       "_bg', image = { image = 'bg.png' } }";
    if (!intermezzo) keys += ", { name = '" + avatar + "', image = { image = 'host.png' } }";
    keys += " }, ";
    if (!intermezzo) keys += "scene_items_animations = { { name = '" + avatar + "'," + walk + " }, ";
    keys += "avatar_items = { { name = 'avatars_pr_character2', image = { image = 'char2.png' } },"
            " { name = 'avatars_pr_avatarrank1', image = { image = 'rank1.png' } },"
            " { name = 'avatars_pr_avatarrank2', image = { image = 'rank2.png' } } },"
            " avatar_items_animations = { { name = 'avatars_pr_character2'," + walk +
            ", { name = 'avatars_pr_avatarrank1'," + walk + " }";
    return Open(keys);
  }
  // Past the opening fade (500 ms).
  void PastTheFade() { Frames(55); }
};

TEST_F(CutsceneTest, IntroAndOutroIgnoreKeysAndAClickOnlyStartsThemEarly) {
  for (const char* name : {"intro", "outro"}) {
    SCOPED_TRACE(name);
    DummyScreen* screen = OpenCutscene(name);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsScripted());
    PastTheFade();
    EXPECT_TRUE(screen->GetStartTimer()->IsRunning()) << "the second before the avatar sets out";
    EXPECT_EQ(screen->GetPhase(), kPhaseStart);
    EXPECT_FALSE(screen->OnKeyDown('a', 0));
    Frames(2);
    EXPECT_EQ(TopModal(), "scene");
    screen->OnMouseDown(TPoint(500, 400));
    // The click ends the wait, but the phase is read only after a frame has run.
    Frames(1);
    EXPECT_EQ(screen->GetPhase(), kPhaseIntro);

    // The message box at half the walk; the avatar waits while it is open.
    EXPECT_NEAR(FramesUntil(100, [&] { return screen->GetPhase() == kPhaseIntroEnd; }) * kStepMs, 500, 20);
    EXPECT_EQ(Global("message_key"), std::string(name) + "_umw_1");
    EXPECT_EQ(TopModal(), GameScreen::kRequesterName);
    // These 500 ms would carry a running walk from its half past the 0.9 mark, which is 400 ms
    // away. The unchanged phase therefore shows that the walk stands still behind the box.
    Frames(50);
    EXPECT_EQ(screen->GetPhase(), kPhaseIntroEnd);
    ASSERT_TRUE(wm_->PopModal(GameScreen::kRequesterName));
    // A fade at 0.9 of the walk, the main loop at its end.
    EXPECT_NEAR(FramesUntil(100, [&] { return screen->GetPhase() == kPhasePlay; }) * kStepMs, 400, 20);
    EXPECT_NEAR(FramesUntil(100, [&] { return TopModal() == "main_loop"; }) * kStepMs, 100, 20);
    // Open pushes a new main loop each time, so the windows of this pass are removed first.
    // Clearing message_key makes sure that the next pass reads a key set by its own message box.
    wm_->DestroyAll();
    ASSERT_TRUE(wm_->GetScript()->DoLuaString("message_key = nil"));
  }
}

TEST_F(CutsceneTest, AnIntermezzoLeavesOnAClickOrAKey) {
  for (bool click : {true, false}) {
    SCOPED_TRACE(click ? "click" : "key");
    DummyScreen* screen = OpenCutscene("intermezzo_first");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetAvatarManager()->GetSet("avatars_pr_avatarrank1", true) != nullptr, true);
    EXPECT_EQ(screen->GetAvatarManager()->GetSet("avatars_pr_avatarrank2", true), nullptr)
        << "only the player's rank";
    // After 30 ms the opening fade is still going on, so an intermezzo can be left during it. No
    // frame follows the click or the key either: the main loop must be on top by the time the
    // handler returns.
    Frames(3);
    if (click)
      screen->OnMouseDown(TPoint(500, 400));
    else
      screen->OnKeyDown('a', 0);
    EXPECT_EQ(TopModal(), "main_loop");
    wm_->DestroyAll();
  }
}

TEST_F(CutsceneTest, TheOutroStartsTheGameAnewFromTheMapsMainMenu) {
  GameState* state = GameState::Instance();
  // The progress has to differ from a fresh one in each part checked later, its stars, script
  // block and scene record, or the reset by the outro could not be seen. Opening the intro first
  // shows that a cutscene as such does not touch the map state.
  state->AddStars(25);
  state->SetScriptBlock(20);
  state->OpenSceneRecord(3);
  state->Save();
  ASSERT_TRUE(OpenCutscene("intro") != nullptr);
  EXPECT_EQ(gMapState, -1) << "only the outro";
  wm_->DestroyAll();

  ASSERT_NE(OpenCutscene("outro"), nullptr);
  // The outro does its reset while it loads: the map state and the progress are checked here
  // without a single frame having run.
  EXPECT_EQ(gMapState, 0);
  EXPECT_EQ(state->GetStars(), 0);
  EXPECT_EQ(state->Record().scriptBlock, 0u);
  ScreenRecord record;
  EXPECT_FALSE(state->FindSceneRecord(record, 3));
  // Saved so: a new game state reads the fresh progress.
  GameState::Initialize();
  EXPECT_EQ(GameState::Instance()->GetStars(), 0);
}

// ---- what such screens lack, and the quit ----------------------------------------------------

TEST_F(DummyScreenTest, SceneOperationsDoWithoutTheHudAndTipsTheseScreensNeverLoad) {
  DummyScreen* screen = OpenScript("{ blocknumber = 0, time_diff = 100000 }");
  ASSERT_NE(screen, nullptr);
  for (const TPoint& p : {TPoint(500, 730), TPoint(500, 300)}) {
    EXPECT_TRUE(screen->OnMouseMove(p));
    EXPECT_TRUE(screen->OnMouseUp(p));
  }
  screen->OnMouseLeave();
  screen->CloseTip();
  screen->RefreshHud();
  EXPECT_FALSE(screen->OnKeyUp('a', 0));
  EXPECT_EQ(screen->GetSceneStarCount(), GameState::Instance()->SelectedPausal());
  // The 600 ms of frames let the screen update without a HUD. Block 0 waits 100 s, so the script
  // cannot be what closes the screen in that time.
  Frames(60);
  EXPECT_EQ(screen->GetPhase(), kPhaseScripted);
  EXPECT_EQ(TopModal(), "scene");
}

TEST_F(DummyScreenTest, AQuitIsTakenOverOnceAndPostedWhenTheScreenIsGone) {
  ASSERT_NE(OpenScript("{ blocknumber = 0, time_diff = 100000 }"), nullptr);
  Frames(3);
  // The screen notices the flag in its next frame, clears it and leaves. The screen object itself
  // goes one frame later, and the quit has to come back as an event after that, or the request
  // would be lost.
  exitRequested = true;
  Frames(1);
  EXPECT_FALSE(exitRequested);
  EXPECT_EQ(TopModal(), "main_loop") << "the screen leaves at once";
  EXPECT_EQ(FramesUntil(5, [&] { return !gameScreenAlive; }), 1);
  int quits = 0;
  // The loop is bounded so that the test ends whatever the queue holds. It passes over other
  // events and goes on after the first quit, because a second one would be an error.
  for (int guard = 0; guard < 20; ++guard) {
    TEvent e;
    platform_->GetEvent(e);
    if (e.mType == TEvent::kQuit) ++quits;
  }
  EXPECT_EQ(quits, 1);
}

TEST_F(DummyScreenTest, ASceneRecordsDialogueToResumeThatTheSceneLacksIsPassedOver) {
  GameState* state = GameState::Instance();
  state->OpenSceneRecord(3);
  ScreenRecord record;
  ASSERT_TRUE(state->FindSceneRecord(record, 3));
  // The record must be stored before the scene opens, since it is consulted on loading. The scene
  // has no dialogue list at all, so dialogue 2 cannot be resumed; unlike a wrong number in the
  // scene script, this is only logged and the screen opens.
  record.progress = 1;
  record.dialogueToResume = 2;
  state->StoreScreenRecord(record, true);
  GameScreen* screen = static_cast<GameScreen*>(OpenSceneOfType("GameScreen"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetDialogueList(), nullptr);
  EXPECT_NE(testsupport::ReadFile(dir_ + "/log.txt")
                .find("Dialogue 2 to resume is not one of this screen's: none resumed"),
            std::string::npos);
}

TEST_F(CutsceneTest, AQuitLeavesEvenWhileTheMessageBoxHoldsTheScreensClock) {
  DummyScreen* screen = OpenCutscene("intro");
  ASSERT_NE(screen, nullptr);
  // The box comes after the 500 ms fade, the second of waiting and half of the walk, 500 ms more.
  // That is about 200 frames, within the 300 allowed.
  ASSERT_GT(FramesUntil(300, [&] { return TopModal() == GameScreen::kRequesterName; }), 0);
  exitRequested = true;
  // FramesUntil answers -1 on failure, so a value above 0 means that the screen was gone within 5
  // frames. The quit therefore cannot depend on the screen's clock, which stands still while the
  // box is open.
  EXPECT_GT(FramesUntil(5, [&] { return !gameScreenAlive; }), 0);
  EXPECT_EQ(TopModal(), "main_loop");
}

}  // namespace
}  // namespace morvanto
