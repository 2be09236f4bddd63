// The scene screen's life cycle: what construction and destruction set up and tear down,
// its identity, the hooks subclasses get, the named sequencers, and the quit road
// through the real window manager on a headless platform with virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/time.h"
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
#include "sample_scene.h"
#include "scene_fixture.h"
#include "test_support.h"
#include "toolkit/font_manager.h"
#include "toolkit/install.h"

namespace morvanto {
namespace {

// The tests watch the scene screen from outside. ProbeGame and ProbeScreen append a line to one
// shared log for the hooks they record, and tests compare the whole vector, so order and absence
// count as much as presence. Some tests construct a screen directly; others open one through the
// scene loader, which needs the visit table and game state that SetUp prepares. What a screen has
// stored is read back from GameState into a separate ScreenRecord, so those checks don't rest on
// the screen's own copy.
std::vector<std::string> gLog;

// A gameplay object that tells what the screen did with it.
class ProbeGame : public GameScreen::MiniGame {
 public:
  // The base class gets the address of the screen's own record, so the screen has to outlive the
  // game. The name passed on is "test" for each probe; only mTag tells two probes apart in the
  // log.
  ProbeGame(GameScreen* s, const std::string& tag) : MiniGame(s, &s->GetRecord(), "test"), mTag(tag) {}
  // No test deletes a probe itself. AddMiniGame hands it to the screen, and this line in the log
  // shows when the screen let it go.
  ~ProbeGame() override { gLog.push_back(mTag + ":deleted"); }
  bool OnClick(const TPoint&, VisualItemSet*) override { return false; }
  void RestoreState() override { gLog.push_back(mTag + ":restore"); }
  // The digit is the argument and the suffix is the global flag at the moment of the call, so
  // "active:save1:alive" means a real save made before the screen cleared gameScreenAlive.
  void SaveState(bool save) override {
    // The screen is still whole while its gameplay object saves.
    gLog.push_back(mTag + ":save" + (save ? "1" : "0") + (gameScreenAlive ? ":alive" : ":gone"));
  }
  void Animate() override {}
  void Activate(bool first) override { gLog.push_back(mTag + ":activate" + (first ? "1" : "0")); }
  // Answers from a plain field that the test sets by hand. The restore test relies on it: the game
  // that reports itself active is the one the screen takes up again.
  bool IsActive() override { return active; }
  void SolveAll() override {}
  bool active = false;

 private:
  std::string mTag;
};

// A subclass that records the hooks it is given.
class ProbeScreen : public GameScreen {
 public:
  // The name logged is the one given to AddNamedSequencer, which proves the screen mapped the
  // sequencer back to its name.
  void OnSequencerEnd(const std::string& name) override { gLog.push_back("end:" + name); }
  void OnFirstVisitState(int code) override { gLog.push_back("first:" + std::to_string(code)); }
  void OnSecondVisitState(int code) override { gLog.push_back("second:" + std::to_string(code)); }
  void OnThirdVisitState(int code) override { gLog.push_back("third:" + std::to_string(code)); }
  void OnFourthVisitState(int code) override { gLog.push_back("fourth:" + std::to_string(code)); }
};

// A sibling of GameScreen under the same base. Only its class id is used, to show that a shared
// ancestor does not make two screens kin.
class OtherScreen : public EscapeHandler {
  FW_DECLARE_WINDOW(OtherScreen)
};
FW_DEFINE_WINDOW(OtherScreen, EscapeHandler)

class GameScreenTest : public scenetest::SceneFixture {
 protected:

  void SetUp() override {
    // The log is a global and outlives each fixture, so lines written while the previous test was
    // torn down would otherwise show up in this one.
    gLog.clear();
    // Seventy visits with unique ids but repeating names: visit 3 is 'pond', visits 4 and 24 are
    // both 's4'. The milestone test marks visits up to 70, which is why the table runs that far.
    StartScene("game-screen",
               "local t = {} for i = 1, 70 do t[i] = { screen = (i == 3 and 'pond' or 's' .. (i % 20)),"
               " visit_id = i, description = 'd' } end return t");
    StartGameState();
  }
  // The extra text is pasted into the scene's Lua table, so it has to begin with a comma. The cast
  // is unchecked and passes null through; callers assert on the pointer before using it.
  GameScreen* OpenScene(const std::string& extra = "") {
    return static_cast<GameScreen*>(OpenSceneOfType("GameScreen", extra));
  }
  // Runs frames until no scene is alive (at most n); answers the frames it took.
  int FramesUntilGone(int n) {
    // Counting starts at 1, so a result of 0 cannot occur and callers test for "greater than 0";
    // -1 means the scene was still alive after n frames.
    for (int i = 1; i <= n; ++i) {
      platform_->RunFrame();
      if (!gameScreenAlive) return i;
    }
    return -1;
  }
  // Drains the queued events; answers how many were platform quits (type 4).
  int QueuedQuits() {
    int quits = 0;
    // An event of type 0 marks the empty queue. The guard ends the loop after 100 events should
    // the queue never run dry.
    for (int guard = 0; guard < 100; ++guard) {
      TEvent e;
      platform_->GetEvent(e);
      if (e.mType == 0) break;
      if (e.mType == TEvent::kQuit) ++quits;
    }
    return quits;
  }

};

TEST_F(GameScreenTest, IdentityAnswersForItsOwnLineOfClassesOnly) {
  GameScreen screen;
  EXPECT_STREQ(screen.GetClassName(), "GameScreen");
  EXPECT_TRUE(screen.IsKindOf(GameScreen::ClassId()));
  EXPECT_TRUE(screen.IsKindOf(EscapeHandler::ClassId()));
  EXPECT_TRUE(screen.IsKindOf(TWindow::ClassId()));
  EXPECT_FALSE(screen.IsKindOf(OtherScreen::ClassId()));
  // The type registered under the script name, the static class id and the id the install code
  // hands out must be one and the same.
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
  // The older screen goes first while the newer one lives, so a destructor that simply cleared the
  // flag would fail here.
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
  // Two takes move each counter from 0 to 2. The extra take below answers 2, the value before it
  // steps on, so the zeros after the delete can only come from a reset.
  for (SceneIndex k : {SceneIndex::kCollectionList, SceneIndex::kItemVector, SceneIndex::kFindGameplay}) {
    TakeSceneIndex(k);
    TakeSceneIndex(k);
  }
  EXPECT_EQ(TakeSceneIndex(SceneIndex::kItemVector), 2u);
  delete screen;
  // Idle was added first and is deleted first, yet the active game's save precedes both deletions.
  // Idle has no save line, since only the active game is saved.
  EXPECT_EQ(gLog, (std::vector<std::string>{"active:save1:alive", "idle:deleted", "active:deleted"}));
  for (SceneIndex k : {SceneIndex::kCollectionList, SceneIndex::kItemVector, SceneIndex::kFindGameplay})
    EXPECT_EQ(PeekSceneIndex(k), 0u);
}

TEST_F(GameScreenTest, NamedSequencersReportByNameAndNotAfterTheScreenIsGone) {
  TClock clock;
  clock.Start();
  auto* screen = new ProbeScreen();
  // At 150 ms the first sequencer (100) has ended and the second (300) has not. The later advance
  // brings the clock to 350, past the second end.
  boost::shared_ptr<Sequencer> a = CreateBasicSequencer(100, 0, &clock, true, false);
  boost::shared_ptr<Sequencer> b = CreateBasicSequencer(300, 0, &clock, true, false);
  screen->AddNamedSequencer("intro_book", a);
  screen->AddNamedSequencer("outro_book", b);
  fw::TimeSource::Advance(150);
  a->Update();
  b->Update();
  EXPECT_EQ(gLog, std::vector<std::string>{"end:intro_book"});
  // The local shared pointer keeps b alive past this point, so its end comes with no screen left
  // to report to.
  delete screen;
  // The sequencer outlives the screen: its end must reach nobody.
  fw::TimeSource::Advance(200);
  b->Update();
  EXPECT_EQ(gLog, std::vector<std::string>{"end:intro_book"});
}

TEST_F(GameScreenTest, AnUnknownSequencerStopsTheProgram) {
  // The delegate is invoked by hand with a sequencer that was never given to AddNamedSequencer, so
  // the lookup by pointer finds no name. The death test runs in a child process, and the stop does
  // not end the test run.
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
  // The counter is static because a member function of a local class cannot use the enclosing
  // function's automatic variables. Being static it keeps its value when the test is repeated,
  // hence the reset.
  calls = 0;
  struct Counting : GameScreen {
    void Bump() { ++calls; }
  } counting;
  // A pointer to a derived member is cast to a base member pointer. Calling it is valid only
  // because the object behind it really is a Counting.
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
  // Each extra overrides one identity field. The id 9999 belongs to none of the visits 1 to 70 and
  // is reported as not specified; a name of 51 characters is already too long, and the message
  // quotes it in full.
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
  // Draining here sets the baseline: the queue is empty before the request, so the single quit
  // counted later comes from the closing scene.
  EXPECT_EQ(QueuedQuits(), 0);
  exitRequested = true;
  EXPECT_GT(FramesUntilGone(5), 0) << "the scene closes itself";
  EXPECT_EQ(wm_->GetModalStack().size(), 1u);
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "main_loop");
  EXPECT_EQ(QueuedQuits(), 1);
  // The first count emptied the queue, so another frame would reveal a quit posted a second time.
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

// ---- the record and state changes ------------------------------------------------------------

TEST_F(GameScreenTest, StateChangesStoreTheRecordAndCallTheHandlerOfTheProgress) {
  // Progress picks the hook in pairs: up to 2 the first, 3 and 4 the second, 5 and 6 the third, 7
  // and 8 the fourth, 9 none. A handler of -1 leaves the choice to progress; the row with handler
  // 3 calls no hook although progress is 4. The stored visitState equals progress for 2, 4, 6 and
  // 8, and is -1 otherwise.
  struct Case {
    int32_t progress;
    int code;
    int handler;
    std::vector<std::string> calls;
    int32_t visitState;
  } cases[] = {
      {0, 0, -1, {"first:0"}, -1},   {2, 0, -1, {"first:0"}, 2},    {3, 5, -1, {"second:5"}, -1},
      {4, 0, -1, {"second:0"}, 4},   {5, 7, -1, {"third:7"}, -1},   {6, 0, -1, {"third:0"}, 6},
      {7, 8, -1, {"fourth:8"}, -1},  {8, 0, -1, {"fourth:0"}, 8},   {9, 0, -1, {}, -1},
      {4, 0, 3, {}, 4},              {1, 0, -1, {"first:0"}, -1},
  };
  for (const Case& c : cases) {
    ProbeScreen screen;
    gLog.clear();
    screen.GetRecord().key = 3;
    screen.GetRecord().isScene = 1;
    screen.GetRecord().progress = c.progress;
    // The penalty varies with progress, so a record left over from the previous round cannot pass
    // for the one stored now.
    screen.GetRecord().penaltyPoints = 40 + c.progress;
    screen.ThrowStateChange(c.code, c.handler);
    EXPECT_EQ(gLog, c.calls) << "progress " << c.progress << " code " << c.code;
    ScreenRecord stored;
    ASSERT_TRUE(GameState::Instance()->FindSceneRecord(stored, 3));
    EXPECT_EQ(stored.visitState, c.visitState) << "progress " << c.progress;
    EXPECT_EQ(stored.penaltyPoints, 40 + c.progress);
  }
}

TEST_F(GameScreenTest, StarCountIsTheRewardLessPenaltiesPlusTheBonusOutsideMinigames) {
  struct Case {
    // The penalty cannot push the reward below zero before the bonus is added: 10 - 12 counts as
    // 0, plus 2 gives 2. In mode 8 the bonus is left out, so 10 - 3 gives 7 rather than 9.
    int reward, penalty, pausal, mode;
    unsigned stars;
  } cases[] = {{10, 3, 2, 1, 9}, {10, 12, 2, 1, 2}, {10, 10, 0, 5, 0}, {10, 3, 2, 8, 7}, {5, 0, 4, 4, 9}};
  for (const Case& c : cases) {
    GameState::Instance()->SelectReward(c.reward);
    GameState::Instance()->SelectPausal(c.pausal);
    GameState::Instance()->SelectGameplay(c.mode);
    GameScreen screen;
    screen.GetRecord().penaltyPoints = c.penalty;
    EXPECT_EQ(screen.GetSceneStarCount(), c.stars) << c.reward << "-" << c.penalty << "+" << c.pausal;
  }
}

TEST_F(GameScreenTest, RestoreResumesAStoredRecordWithItsCountersAndActiveGame) {
  ScreenRecord r;
  r.key = 3;
  r.isScene = 1;
  r.SetName("pond");
  r.progress = 1;
  r.phase = kPhasePlay;
  r.hintsUsed = 2;
  r.allClicks = 17;
  r.playSeconds = 50;
  // A vector slot that the pond's group does not use: nothing but the copy touches it.
  r.itemVectors[5].masks[0] = 0x5;
  // The record has to be in the game state before the scene opens, because loading already
  // restores from it.
  GameState::Instance()->StoreScreenRecord(r, true);
  GameScreen* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  auto* game = new ProbeGame(screen, "g");
  game->active = true;
  screen->AddMiniGame(game);
  // The probe was added after loading, so a second restore is needed to reach it. It gets
  // Activate(false), as a resumed game rather than a newly started one.
  screen->RestoreSceneState();
  EXPECT_EQ(gLog, (std::vector<std::string>{"g:restore", "g:activate0"}));
  EXPECT_EQ(screen->GetActiveMiniGame(), game);
  EXPECT_EQ(screen->GetCounters().hintsUsed, 2);
  EXPECT_EQ(screen->GetCounters().allClicks, 17);
  EXPECT_EQ(screen->GetRecord().itemVectors[5].masks[0], 0x5u);
  EXPECT_EQ(screen->GetPhase(), kPhasePlay);
  ScreenRecord stored;
  ASSERT_TRUE(GameState::Instance()->FindSceneRecord(stored, 3));
  EXPECT_EQ(stored.playSeconds, 50);
  EXPECT_EQ(stored.progress, 1);
}

TEST_F(GameScreenTest, EachStoreAddsThePlaySecondsSinceThePreviousStoreOnce) {
  GameScreen* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  const int32_t before = screen->GetCounters().playSeconds;
  // Whole seconds are added and the play clock starts again: what was counted once is
  // never counted again, and the part of a second left over is dropped.
  const struct {
    uint32_t ms;
    int32_t added;
  } steps[] = {{3000, 3}, {2000, 2}, {1500, 1}, {900, 0}, {0, 0}};
  // Traced: 3000, 2000 and 1500 ms add 3, 2 and 1. The 500 ms left over are dropped, so the next
  // 900 ms add 0, although together they would have made another second. The total stays at 6.
  int32_t expected = before;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.ms);
    fw::TimeSource::Advance(step.ms);
    screen->StoreSceneState(true);
    expected += step.added;
    EXPECT_EQ(screen->GetCounters().playSeconds, expected);
    EXPECT_EQ(screen->GetRecord().playSeconds, expected);
    ScreenRecord stored;
    ASSERT_TRUE(GameState::Instance()->FindSceneRecord(stored, 3));
    EXPECT_EQ(stored.playSeconds, expected) << "stored with the record";
  }
}

TEST_F(GameScreenTest, ReenteringACompletedSceneStartsFreshInItsSceneSlot) {
  ScreenRecord r;
  r.key = 3;
  r.isScene = 1;
  r.SetName("pond");
  r.progress = 9;
  r.penaltyPoints = 6;
  r.hintsUsed = 4;
  r.phase = kPhaseEnd;
  GameState::Instance()->StoreScreenRecord(r, true);
  // Loading restores it: the fresh record is in play at once (progress 1).
  GameScreen* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetCounters().hintsUsed, 0);
  ScreenRecord stored;
  ASSERT_TRUE(GameState::Instance()->FindSceneRecord(stored, 3));
  EXPECT_EQ(stored.progress, 1);
  EXPECT_EQ(stored.isScene, 1);
  EXPECT_EQ(stored.Name(), "pond");
  EXPECT_EQ(stored.penaltyPoints, 0);
  EXPECT_EQ(stored.phase, kPhaseStart);
  // Scene and minigame records with the same key live in separate slots, chosen by isScene; a
  // fresh record that lost that flag would turn up here.
  EXPECT_FALSE(GameState::Instance()->FindMinigameRecord(stored, 3)) << "no minigame slot taken";
}

TEST_F(GameScreenTest, AFreshKufrKeepsItsCarriedOverFields) {
  GameState::Instance()->SelectGameplay(8);
  GameState::Instance()->SelectVisitId(1);
  ScreenRecord r;
  r.key = 1;
  r.isScene = 0;
  r.SetName("kufr");
  r.progress = 2;
  r.penaltyPoints = 7;
  r.minigameInt5844 = 11;
  r.minigameInt5840 = 12;
  r.minigameFlags[29] = 5;
  // This counter and hintsUsed are the contrast to the carried-over fields: both must come back as
  // 0 while the penalty, the two ints and flag 29 survive.
  r.minigameCounters[0] = 99;
  r.hintsUsed = 3;
  GameState::Instance()->StoreScreenRecord(r, true);
  GameScreen* screen = OpenScene(", screen_name = 'kufr', screen_id = 1");
  ASSERT_NE(screen, nullptr);
  screen->RestoreSceneState();
  ScreenRecord stored;
  ASSERT_TRUE(GameState::Instance()->FindMinigameRecord(stored, 1));
  // Unlike the completed pond, which is in play at progress 1 once loaded, this fresh record stays
  // at 0.
  EXPECT_EQ(stored.progress, 0);
  EXPECT_EQ(stored.isScene, 0);
  EXPECT_EQ(stored.penaltyPoints, 7);
  EXPECT_EQ(stored.minigameInt5844, 11);
  EXPECT_EQ(stored.minigameInt5840, 12);
  EXPECT_EQ(stored.minigameFlags[29], 5);
  EXPECT_EQ(stored.minigameCounters[0], 0);
  EXPECT_EQ(stored.hintsUsed, 0);
}

TEST_F(GameScreenTest, UnsupportedProgressStopsTheRestore) {
  // 9 is left out on purpose: it marks a completed scene, which is started afresh instead of
  // stopping the program.
  for (int32_t progress : {7, 8, 10}) {
    EXPECT_DEATH(
        {
          ScreenRecord r;
          r.key = 3;
          r.isScene = 1;
          r.progress = progress;
          GameState::Instance()->StoreScreenRecord(r, true);
          GameScreen* screen = OpenScene();
          screen->RestoreSceneState();
        },
        testsupport::LogLine("Unsupported screen progress " + std::to_string(progress)));
  }
}

TEST_F(GameScreenTest, CompletingPaysTheStarsMarksTheVisitAndGoesToTheOutro) {
  GameState* state = GameState::Instance();
  state->SelectReward(10);
  state->SelectPausal(1);
  GameScreen* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  screen->RestoreSceneState();
  const int before = state->GetStars();
  // Set after the restore, which fills the record from the stored one. The payment is then 10 - 4
  // + 1 = 7 stars.
  screen->GetRecord().penaltyPoints = 4;
  screen->GetCounters().successfulClicks = 6;
  screen->CompleteScene(true);
  EXPECT_EQ(screen->GetPhase(), kPhaseOutro);
  EXPECT_EQ(state->GetStars(), before + 7);
  EXPECT_EQ(state->Record().finishedVisit, 3u);
  ScreenRecord stored;
  ASSERT_TRUE(state->FindSceneRecord(stored, 3));
  // The clicks were set on the counters, not on the record, so this shows that completing copies
  // the counters across before it stores.
  EXPECT_EQ(stored.successfulClicks, 6);
  EXPECT_EQ(stored.phase, kPhaseOutro);
}

TEST_F(GameScreenTest, LeavingAfterPlayFinishesTheSceneLeavingDuringPlayKeepsIt) {
  struct Case {
    int32_t phase;
    int32_t progress, storedPhase;
  } cases[] = {{kPhasePlay, 1, kPhasePlay}, {kPhaseOutro, 9, kPhaseEnd}, {kPhaseReward, 9, kPhaseEnd}};
  for (const Case& c : cases) {
    GameScreen* screen = OpenScene();
    ASSERT_NE(screen, nullptr);
    screen->RestoreSceneState();
    // The game state carries over between rounds, and the third round enters on a record the
    // second left at 9. Setting progress by hand gives each round the same start.
    screen->GetRecord().progress = 1;
    screen->SetPhase(c.phase);
    screen->LeaveToMainLoop(false);
    ScreenRecord stored;
    ASSERT_TRUE(GameState::Instance()->FindSceneRecord(stored, 3));
    EXPECT_EQ(stored.progress, c.progress) << "phase " << c.phase;
    EXPECT_EQ(stored.phase, c.storedPhase);
    EXPECT_EQ(stored.dialogueToResume, -1);
    EXPECT_EQ(wm_->GetModalStack().size(), 1u) << "popped to the main loop";
    // Clears the window stack so that the next round opens its scene on a new one.
    wm_->DestroyAll();
  }
}

TEST_F(GameScreenTest, TheScriptBlockRisesOneMilestonePerLeave) {
  // The first milestone is reached with 20 scenes or with more than 2700 seconds: 2700 is not
  // enough, 2701 is. Time does not help with the second, as 39 scenes and 9000 seconds stay at 20.
  // A leave climbs one step at most: 45 scenes go from 0 to 20, and only the next leave reaches
  // 40. At 60 the block stays put.
  struct Case {
    unsigned completed;
    uint32_t seconds, block, expected;
  } cases[] = {{19, 2700, 0, 0}, {19, 2701, 0, 20}, {20, 0, 0, 20}, {45, 0, 0, 20},
               {45, 0, 20, 40}, {61, 0, 40, 60}, {61, 0, 60, 60}, {39, 9000, 20, 20}};
  for (const Case& c : cases) {
    GameState* state = GameState::Instance();
    state->Record().Reset();
    state->SelectVisitId(3);
    state->SelectGameplay(1);
    // Marking begins at 10 to keep visit 3, the one being played, out of the count. With 61 scenes
    // it ends at visit 70, the last in the table.
    for (unsigned v = 10; v < 10 + c.completed; ++v) state->MarkVisitDone(v);
    state->Record().playSeconds = c.seconds;
    state->SetScriptBlock(static_cast<int>(c.block));
    // The script state is shared by the rounds, so a mode set by an earlier leave would otherwise
    // be taken for this one's.
    ASSERT_TRUE(wm_->GetScript()->DoLuaString("main_loop_target_mode = nil"));
    GameScreen* screen = OpenScene();
    ASSERT_NE(screen, nullptr);
    screen->RestoreSceneState();
    screen->LeaveToMainLoop(false);
    EXPECT_EQ(state->Record().scriptBlock, c.expected) << c.completed << " scenes, " << c.seconds << " s";
    const bool raised = c.expected != c.block;
    // An unset global becomes the text "nil" through tostring, so one string read covers both
    // outcomes.
    ASSERT_TRUE(wm_->GetScript()->DoLuaString("seen = { mode = tostring(main_loop_target_mode) }"));
    std::unique_ptr<TLuaTable> seen(wm_->GetScript()->GetGlobalTable("seen"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->GetString("mode"), raised ? "tv_studio" : "nil");
    wm_->DestroyAll();
  }
}

TEST_F(GameScreenTest, TheMapButtonStoresAndLeavesWithoutQuitting) {
  GameScreen* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  screen->RestoreSceneState();
  screen->GetCounters().allClicks = 12;
  screen->GetRecord().progress = 1;
  screen->SetPhase(kPhasePlay);
  // The button takes the same road as leaving during play: counters go into the stored record,
  // while progress and phase stay as they were so the scene can be resumed.
  screen->OnMapButton();
  ScreenRecord stored;
  ASSERT_TRUE(GameState::Instance()->FindSceneRecord(stored, 3));
  EXPECT_EQ(stored.allClicks, 12);
  EXPECT_EQ(stored.progress, 1);
  EXPECT_EQ(stored.phase, kPhasePlay);
  EXPECT_GT(FramesUntilGone(3), 0);
  EXPECT_EQ(QueuedQuits(), 0);
}

}  // namespace
}  // namespace morvanto
