// The game's own scripted screens played through: the TV studio's two broadcasts (from
// block 0 to the map, from the milestone's block 20 to the outro) with their dialogues,
// balloons and voice-over, and the three cutscenes to their end. Headless platform,
// virtual time, 16 ms frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/windowmanager.h"
#include "scene/dialogue_list.h"
#include "scene/dummy_screen.h"
#include "scene_fixture.h"
#include "shell/extended_sound.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "toolkit/balloon.h"
#include "toolkit/visual_item_manager.h"
#include "game_run.h"
#include "test_support.h"

namespace morvanto {
namespace {

class SampleScriptedScreensTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    StartContent("sample-scripted", true);
    Settings::GetInstance()->CreateUser("Tester");
    GameState::Initialize();
    ASSERT_TRUE(wm_->GetScript()->DoLuaString("OpenModal{ type = 'TModalWindow', name = 'main_loop' }"));
  }
  DummyScreen* Open(const std::string& screen) {
    TModalWindow* modal = wm_->PushModalScript("screens/" + screen + ".lua");
    return modal ? static_cast<DummyScreen*>(modal->GetChildWindow("game_screen_window")) : nullptr;
  }
  std::string TopModal() {
    TModalWindow* top = wm_->GetTopModalWindow();
    return top ? top->GetName() : "";
  }
  std::string Target() {
    EXPECT_TRUE(wm_->GetScript()->DoLuaString("seen = { v = main_loop_target_mode }"));
    std::unique_ptr<TLuaTable> seen(wm_->GetScript()->GetGlobalTable("seen"));
    return seen ? seen->GetString("v", "(nil)") : "(none)";
  }
  // Frames until the condition holds, at most n; whether it did.
  template <class F>
  bool Until(int n, F done) {
    for (int i = 0; i < n; ++i) {
      if (done()) return true;
      platform_->RunFrame();
    }
    return done();
  }
  // Clicks through the broadcast until it fades out; the blocks the clicks ran.
  std::vector<int> ClickThrough(DummyScreen* screen) {
    std::vector<int> blocks;
    for (int i = 0; i < 20 && TopModal() == "scene"; ++i) {
      blocks.push_back(screen->GetCurrentBlock());
      screen->OnMouseDown(TPoint(20, 20));
      for (int f = 0; f < 60 && TopModal() == "scene"; ++f) platform_->RunFrame();
    }
    return blocks;
  }
};

TEST_F(SampleScriptedScreensTest, TheWelcomeBroadcastEndsOnTheMap) {
  DummyScreen* screen = Open("tv_studio");
  ASSERT_NE(screen, nullptr);
  GameScreen::DialogueList* dialogues = screen->GetDialogueList();
  ASSERT_EQ(dialogues->GetDialogueCount(), 4u);
  EXPECT_EQ(dialogues->GetDialogueText(0),
            "Presenter: Good evening, this is Zoo News!<br>Presenter: Tonight: a visit to our keeper.");
  ASSERT_NE(dialogues->GetLine(0).voice, nullptr) << "the presenter's welcome is voiced";
  EXPECT_EQ(dialogues->GetLine(3).delay, 700);
  EXPECT_EQ(screen->GetSkipSets().size(), 1u);

  // The opening, then the first dialogue by its time: the voiced line in its balloon.
  ASSERT_TRUE(Until(400, [&] { return dialogues->IsRunning(); }));
  EXPECT_EQ(screen->GetCurrentBlock(), 3);
  const Balloon* balloon = dialogues->GetLine(0).balloon.get();
  ASSERT_NE(balloon, nullptr);
  EXPECT_TRUE(balloon->IsVoiced());
  TRenderer::GetInstance()->SetOption("capture_frames", "1");
  platform_->RunFrame();
  // The balloon stands above the presenter, its white text drawn inside.
  const std::vector<uint32_t>& frame = TRenderer::GetInstance()->GetLastFrame();
  ASSERT_EQ(frame.size(), size_t(1024 * 768));
  const TRect text = balloon->GetTextRect();
  EXPECT_LT(text.bottom, 296);
  int white = 0;
  for (int y = text.top; y < text.bottom; ++y)
    for (int x = text.left; x < text.right; ++x) {
      const uint32_t p = frame[size_t(y) * 1024 + size_t(x)];
      if (((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 200 && (p & 0xff) > 200) ++white;
    }
  EXPECT_GT(white, 100);

  EXPECT_EQ(ClickThrough(screen), (std::vector<int>{3, 4}));
  EXPECT_EQ(Target(), "map_menu");
  EXPECT_EQ(TopModal(), "main_loop");
}

TEST_F(SampleScriptedScreensTest, TheMilestoneBroadcastEndsOnTheOutroAndItsSkipJumpsThere) {
  GameState::Instance()->SetScriptBlock(20);
  DummyScreen* screen = Open("tv_studio");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetCurrentBlock(), 21);
  EXPECT_EQ(ClickThrough(screen), (std::vector<int>{21, 22, 23, 24}));
  EXPECT_EQ(Target(), "outro");
  wm_->DestroyAll();

  // Once more, with the skip button.
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("OpenModal{ type = 'TModalWindow', name = 'main_loop' }"));
  screen = Open("tv_studio");
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("main_loop_target_mode = nil"));
  screen->OnMouseDown(TPoint(934, 728));
  EXPECT_EQ(screen->GetCurrentBlock(), 25);
  EXPECT_EQ(Target(), "outro");
  EXPECT_TRUE(Until(100, [&] { return TopModal() == "main_loop"; }));
}

TEST_F(SampleScriptedScreensTest, EachCutscenePlaysToItsEnd) {
  GameState::Instance()->AddStars(7);
  for (const char* name : {"intro", "intermezzo_first", "outro"}) {
    SCOPED_TRACE(name);
    DummyScreen* screen = Open(name);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->GetCutscene(), DummyScreen::kNoCutscene);
    ASSERT_TRUE(Until(400, [&] { return TopModal() == GameScreen::kRequesterName; }));
    EXPECT_NE(testsupport::ReadFile(dir_ + "/log.txt").find(std::string("dialog umw_intro: ") + name + "_umw_1"),
              std::string::npos);
    ASSERT_TRUE(wm_->PopModal(GameScreen::kRequesterName));
    EXPECT_TRUE(Until(400, [&] { return TopModal() == "main_loop"; }));
    platform_->RunFrame();
  }
  EXPECT_EQ(GameState::Instance()->GetStars(), 0) << "the outro starts the game anew";
}

// The sample main loop itself: when the player's rank has risen while a screen was open,
// the intermezzo plays before the next screen. The map stands in as a plain window here
// (its own tests are the map's), on a copy of the sample content.
TEST_F(SampleScriptedScreensTest, TheMainLoopCelebratesARankThatRoseWithTheIntermezzo) {
  TearDown();
  dir_ = testsupport::MakeTempDir("sample-scripted-loop");
  const std::string content = testsupport::CopyContent(testsupport::SourceDir() + "/content", dir_ + "/content");
  ASSERT_NE(content, "");
  testsupport::WriteFile(content + "/screens/map_menu.lua",
                         "return { type = 'TWindow', name = 'stand_in_map', modal_name = 'map_menu' }\n");
  StartPlatform(content, true, 16);
  Settings::GetInstance()->CreateUser("Tester");
  GameState::Initialize();
  // A player who has been on the map: no intro before it.
  GameState::Instance()->MarkTipShown(31);
  GameState::Instance()->MarkTipShown(48);
  GameState::RegisterLuaFunctions();
  ASSERT_TRUE(wm_->GetScript()->RunScript("scripts/mainloop.lua"));
  ASSERT_TRUE(Until(100, [&] { return wm_->GetModalStack().size() >= 2; }));
  const std::string home = TopModal();
  GameState::Instance()->Record().level = 2;
  ASSERT_TRUE(wm_->PopModal(home));
  ASSERT_TRUE(Until(100, [&] { return TopModal() == "scene"; }));
  auto* screen = static_cast<DummyScreen*>(wm_->GetTopModalWindow()->GetChildWindow("game_screen_window"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetScreenName(), "intermezzo_first");
  EXPECT_NE(screen->GetAvatarManager()->GetSet("avatars_pr_avatarrank2", true), nullptr);
  // A click leaves it, and the main loop goes home.
  screen->OnMouseDown(TPoint(500, 400));
  ASSERT_TRUE(Until(100, [&] { return TopModal() == home; }));
  const std::string log = testsupport::ReadFile(dir_ + "/log.txt");
  const size_t intermezzo = log.find("main loop: opening screens/intermezzo_first.lua");
  ASSERT_NE(intermezzo, std::string::npos) << log;
  EXPECT_NE(log.find("main loop: opening", intermezzo + 1), std::string::npos);
  wm_->DestroyAll();
}

}  // namespace
}  // namespace morvanto
