// The scene screen's life cycle: what construction and destruction set up and tear down,
// its identity, the hooks subclasses get, the named sequencers, and the quit road
// through the real window manager on a headless platform with virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/windowmanager.h"
#include "scene/game_screen.h"
#include "scene/install.h"
#include "scene/minigame.h"
#include "scene/scene_indices.h"
#include "shell/event_loop.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "test_support.h"
#include "toolkit/install.h"

namespace morvanto {
namespace {

std::vector<std::string> gLog;

// A gameplay object that tells what the screen did with it.
class ProbeGame : public GameScreen::MiniGame {
 public:
  ProbeGame(GameScreen* s, const std::string& tag) : MiniGame(s, &s->GetRecord(), "test"), mTag(tag) {}
  ~ProbeGame() override { gLog.push_back(mTag + ":deleted"); }
  bool OnClick(const TPoint&, VisualItemSet*) override { return false; }
  void RestoreState() override { gLog.push_back(mTag + ":restore"); }
  void SaveState(bool save) override {
    // The screen is still whole while its gameplay object saves.
    gLog.push_back(mTag + ":save" + (save ? "1" : "0") + (gameScreenAlive ? ":alive" : ":gone"));
  }
  void Animate() override {}
  void Activate(bool first) override { gLog.push_back(mTag + ":activate" + (first ? "1" : "0")); }
  bool IsActive() override { return active; }
  void SolveAll() override {}
  bool active = false;

 private:
  std::string mTag;
};

// A subclass that records the hooks it is given.
class ProbeScreen : public GameScreen {
 public:
  void OnSequencerEnd(const std::string& name) override { gLog.push_back("end:" + name); }
  void OnFirstVisitState(int code) override { gLog.push_back("first:" + std::to_string(code)); }
  void OnSecondVisitState(int code) override { gLog.push_back("second:" + std::to_string(code)); }
  void OnThirdVisitState(int code) override { gLog.push_back("third:" + std::to_string(code)); }
  void OnFourthVisitState(int code) override { gLog.push_back("fourth:" + std::to_string(code)); }
};

class OtherScreen : public EscapeHandler {
  FW_DECLARE_WINDOW(OtherScreen)
};
FW_DEFINE_WINDOW(OtherScreen, EscapeHandler)

class GameScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  void SetUp() override {
    gLog.clear();
    exitRequested = mapMenuAlive = gameScreenAlive = false;
    ResetSceneIndices();
    dir_ = testsupport::MakeTempDir("game-screen");
    testsupport::WriteFile(dir_ + "/map_menu/visits_new.lua",
                           "return { { screen = 'pond', visit_id = 3, description = 'd' } }");
    testsupport::WriteFile(dir_ + "/map_menu/minigames.lua",
                           "return { { name = 'pairs', index = 1, display_name = 'p' } }");
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = dir_;
    o.prefsDir = dir_ + "/prefs";
    o.stepMs = 16;
    platform_ = TPlatform::Startup(o);
    ASSERT_TRUE(platform_);
    fw::SetPrefsFolder(dir_ + "/prefs");
    wm_ = platform_->GetWindowManager();
    InstallToolkit();
    InstallScene();
    RegisterWindowTypes(wm_);
    RegisterStartupFunctions(wm_->GetScript());
    ExtendedSoundManager::Create();
    Settings::Initialize();
    GameState::Initialize();
    GameState::Instance()->SelectVisitId(3);
    GameState::Instance()->SelectGameplay(1);
  }
  void TearDown() override {
    wm_->DestroyAll();
    GameState::Deinitialize();
    Settings::Destroy();
    ExtendedSoundManager::Destroy();
    SetSceneScreenClassId(nullptr);
    TPlatform::Shutdown();
  }

  // The main loop's window at the bottom, then the scene in a modal window of its own.
  GameScreen* OpenScene(const std::string& extra = "") {
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(
        "ml = { type = 'TModalWindow', name = 'main_loop', w = 1024, h = 768 }"));
    TLuaTable* bottom = wm_->GetScript()->GetGlobalTable("ml");
    wm_->PushModal(bottom);
    delete bottom;
    const std::string lua = "sc = { type = 'GameScreen', name = 'game_screen_window', modal_name = 'scene',"
                            " w = 1024, h = 768, screen_name = 'pond', screen_id = 3 " + extra + " }";
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(lua.c_str()));
    TLuaTable* style = wm_->GetScript()->GetGlobalTable("sc");
    TModalWindow* modal = wm_->PushModal(style);
    delete style;
    if (modal == nullptr) return nullptr;
    return static_cast<GameScreen*>(modal->GetChildWindow("game_screen_window"));
  }
  // Runs frames until no scene is alive (at most n); answers the frames it took.
  int FramesUntilGone(int n) {
    for (int i = 1; i <= n; ++i) {
      platform_->RunFrame();
      if (!gameScreenAlive) return i;
    }
    return -1;
  }
  // Drains the queued events; answers how many were platform quits (type 4).
  int QueuedQuits() {
    int quits = 0;
    for (int guard = 0; guard < 100; ++guard) {
      TEvent e;
      platform_->GetEvent(e);
      if (e.mType == 0) break;
      if (e.mType == TEvent::kQuit) ++quits;
    }
    return quits;
  }

  std::string dir_;
  TPlatform* platform_ = nullptr;
  TWindowManager* wm_ = nullptr;
};

TEST_F(GameScreenTest, IdentityAnswersForItsOwnLineOfClassesOnly) {
  GameScreen screen;
  EXPECT_STREQ(screen.GetClassName(), "GameScreen");
  EXPECT_TRUE(screen.IsKindOf(GameScreen::ClassId()));
  EXPECT_TRUE(screen.IsKindOf(EscapeHandler::ClassId()));
  EXPECT_TRUE(screen.IsKindOf(TWindow::ClassId()));
  EXPECT_FALSE(screen.IsKindOf(OtherScreen::ClassId()));
  EXPECT_EQ(wm_->FindWindowType("GameScreen"), GameScreen::ClassId());
  EXPECT_EQ(GetSceneScreenClassId(), GameScreen::ClassId());
}

TEST_F(GameScreenTest, AliveFlagFollowsTheLastLivingScreen) {
  EXPECT_FALSE(gameScreenAlive);
  auto* first = new GameScreen();
  EXPECT_TRUE(gameScreenAlive);
  EXPECT_TRUE(first->IsSystemCursorShown());
  EXPECT_TRUE(first->IsBackToMainLoop());
  EXPECT_EQ(first->GetPhase(), kPhaseStart);
  auto* second = new GameScreen();
  delete first;
  EXPECT_TRUE(gameScreenAlive) << "a scene still exists";
  delete second;
  EXPECT_FALSE(gameScreenAlive);
}

TEST_F(GameScreenTest, DestructionSavesTheActiveGameFirstAndResetsTheRunningIndices) {
  auto* screen = new GameScreen();
  auto* idle = new ProbeGame(screen, "idle");
  auto* active = new ProbeGame(screen, "active");
  screen->AddMiniGame(idle);
  screen->AddMiniGame(active);
  screen->SetActiveMiniGame(active);
  EXPECT_EQ(screen->GetActiveMiniGameName(), "test");
  for (SceneIndex k : {SceneIndex::kCollectionList, SceneIndex::kItemVector, SceneIndex::kFindGameplay}) {
    TakeSceneIndex(k);
    TakeSceneIndex(k);
  }
  EXPECT_EQ(TakeSceneIndex(SceneIndex::kItemVector), 2u);
  delete screen;
  EXPECT_EQ(gLog, (std::vector<std::string>{"active:save1:alive", "idle:deleted", "active:deleted"}));
  for (SceneIndex k : {SceneIndex::kCollectionList, SceneIndex::kItemVector, SceneIndex::kFindGameplay})
    EXPECT_EQ(PeekSceneIndex(k), 0u);
}

TEST_F(GameScreenTest, NamedSequencersReportByNameAndNotAfterTheScreenIsGone) {
  TClock clock;
  clock.Start();
  auto* screen = new ProbeScreen();
  boost::shared_ptr<Sequencer> a = CreateBasicSequencer(100, 0, &clock, true, false);
  boost::shared_ptr<Sequencer> b = CreateBasicSequencer(300, 0, &clock, true, false);
  screen->AddNamedSequencer("intro_book", a);
  screen->AddNamedSequencer("outro_book", b);
  fw::TimeSource::Advance(150);
  a->Update();
  b->Update();
  EXPECT_EQ(gLog, std::vector<std::string>{"end:intro_book"});
  delete screen;
  // The sequencer outlives the screen: its end must reach nobody.
  fw::TimeSource::Advance(200);
  b->Update();
  EXPECT_EQ(gLog, std::vector<std::string>{"end:intro_book"});
}

TEST_F(GameScreenTest, AnUnknownSequencerStopsTheProgram) {
  EXPECT_DEATH(
      {
        GameScreen screen;
        TClock clock;
        clock.Start();
        boost::shared_ptr<Sequencer> s = CreateBasicSequencer(10, 0, &clock, true, false);
        GameScreen::OnBookSequncerEnd delegate(&screen);
        delegate.Invoke(s.get());
      },
      testsupport::LogLine("sequencer not found!!"));
}

TEST_F(GameScreenTest, DefaultsOfTheVirtualInterface) {
  GameScreen screen;
  EXPECT_TRUE(screen.UsesSceneHud());
  EXPECT_EQ(screen.GetPickFilter(), 0u);
  EXPECT_FALSE(screen.OnSceneItemClicked(TPoint(1, 1), nullptr));
  EXPECT_FALSE(screen.OnMessage(nullptr));
  EXPECT_FALSE(screen.OnKeyUp('a', 0));
  EXPECT_TRUE(screen.OnMouseUp(TPoint(0, 0)));
  EXPECT_EQ(screen.GetActiveMiniGameName(), "");
  // The callbacks the HUD buttons get run the screen's own member functions.
  static int calls;
  calls = 0;
  struct Counting : GameScreen {
    void Bump() { ++calls; }
  } counting;
  boost::shared_ptr<Callback> cb =
      counting.MakeCallback(static_cast<void (GameScreen::*)()>(&Counting::Bump));
  cb->Invoke();
  cb->Invoke();
  EXPECT_EQ(calls, 2);
}

TEST_F(GameScreenTest, InitReadsItsIdentityAndMakesItselfTheModalFocus) {
  GameScreen* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetScreenName(), "pond");
  EXPECT_EQ(screen->GetScreenId(), 3u);
  EXPECT_EQ(wm_->GetTopModalWindow()->GetDefaultFocus(), screen);
  EXPECT_TRUE(screen->IsAnimating());
}

TEST_F(GameScreenTest, IdentityErrorsStopTheProgram) {
  struct Case {
    std::string extra;
    std::string message;
  } cases[] = {
      {", screen_name = ''", "Name of screen was not specified"},
      {", screen_id = 9999", "Screen id not specified for screen 'pond'"},
      {", screen_name = '" + std::string(51, 'n') + "'", "Screen name '" + std::string(51, 'n') + "' is too long."},
  };
  for (const Case& c : cases)
    EXPECT_DEATH(OpenScene(c.extra), testsupport::LogLine(c.message)) << c.extra;
}

TEST_F(GameScreenTest, AQuitRequestClosesTheSceneWhichPostsTheQuitOnce) {
  GameScreen* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  platform_->RunFrame();
  EXPECT_TRUE(gameScreenAlive);
  EXPECT_EQ(QueuedQuits(), 0);
  exitRequested = true;
  EXPECT_GT(FramesUntilGone(5), 0) << "the scene closes itself";
  EXPECT_EQ(wm_->GetModalStack().size(), 1u);
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "main_loop");
  EXPECT_EQ(QueuedQuits(), 1);
  platform_->RunFrame();
  EXPECT_EQ(QueuedQuits(), 0);
}

TEST_F(GameScreenTest, ANormalLeavePostsNoQuit) {
  GameScreen* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  screen->RequestLeave();
  EXPECT_GT(FramesUntilGone(5), 0);
  EXPECT_EQ(QueuedQuits(), 0);
  EXPECT_FALSE(exitRequested);
}

}  // namespace
}  // namespace morvanto
