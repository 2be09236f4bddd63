// The scene's HUD to-find list and its gameplay object, in a loaded scene: the entries
// the screen builds for its items, the selection it reports, the pick-up flight on its
// effect list, the items and entries it tears down; and which gameplay object the scene
// activates while it loads. The pond sample scene on a headless platform, virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/stringtable.h"
#include "fw/windowmanager.h"
#include "scene/camera_hunt.h"
#include "scene/find_and_feed.h"
#include "scene/find_concrete.h"
#include "scene/find_gameplay.h"
#include "scene/find_improper.h"
#include "scene/game_screen.h"
#include "scene/hud_entry.h"
#include "scene/install.h"
#include "scene/manipulable_item.h"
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
#include "toolkit/effect_list.h"
#include "toolkit/font_manager.h"
#include "toolkit/install.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

std::vector<std::string> gMissionLog;

// A gameplay object that tells what the scene did with it.
class MissionProbeGame : public GameScreen::MiniGame {
 public:
  MissionProbeGame(GameScreen* s, const std::string& tag, const std::string& name = "test")
      : MiniGame(s, &s->GetRecord(), name), mTag(tag) {}
  bool OnClick(const TPoint&, VisualItemSet*) override { return false; }
  void RestoreState() override { gMissionLog.push_back(mTag + ":restore"); }
  void SaveState(bool) override {}
  void Animate() override {}
  void Activate(bool first) override {
    gMissionLog.push_back(mTag + ":activate" + (first ? "1" : "0"));
    active = true;
  }
  bool IsActive() override { return active; }
  void SolveAll() override {}
  void SetCompleted(bool completed) { mCompleted = completed; }
  const std::string& Tag() const { return mTag; }
  bool active = false;

 private:
  std::string mTag;
};

// A scene that counts the selections it is told of and, while it loads its own items,
// adds the gameplay objects a test asks for.
class MissionProbe : public GameScreen {
  FW_DECLARE_WINDOW(MissionProbe)
 public:
  void OnHudEntrySelected() override {
    ++sSelections;
    sSelectedAtCall = GetSelectedHudEntry();
  }
  // A gameplay object to add while loading: its tag, name and whether it reports itself
  // active from the start (as one resumed from its record does).
  struct GameToAdd {
    std::string tag;
    std::string name;
    bool active;
  };
  void LoadSceneSpecific(TWindowStyle&) override {
    for (const GameToAdd& g : sGamesToAdd) {
      auto* game = new MissionProbeGame(this, g.tag, g.name);
      game->active = g.active;
      AddMiniGame(game);
    }
  }
  static int sSelections;
  static HudEntry* sSelectedAtCall;
  static std::vector<GameToAdd> sGamesToAdd;
};
FW_DEFINE_WINDOW(MissionProbe, GameScreen)
int MissionProbe::sSelections = 0;
GameScreen::HudEntry* MissionProbe::sSelectedAtCall = nullptr;
std::vector<MissionProbe::GameToAdd> MissionProbe::sGamesToAdd;

namespace {

class SceneHudMissionTest : public scenetest::SceneFixture {
 protected:

  void SetUp() override {
    gMissionLog.clear();
    MissionProbe::sSelections = 0;
    MissionProbe::sSelectedAtCall = nullptr;
    MissionProbe::sGamesToAdd.clear();
    StartScene("scene-hud-mission",
               "local t = {} for i = 1, 10 do t[i] = { screen = (i == 3 and 'pond' or 's' .. i),"
               " visit_id = i, description = 'd' } end return t");
    // The help picture of the pond played as a minigame screen.
    testsupport::WriteSolidPng(dir_ + "/images/help_screen_pond.png", 0xFF808080, 32, 32);
    wm_->AddWindowType("MissionProbe", &MissionProbe::Factory);
    StartGameState();
  }
  MissionProbe* OpenScene(const std::string& extra = "") {
    return static_cast<MissionProbe*>(OpenSceneOfType("MissionProbe", extra));
  }


  // An item of the scene in play (state 1) under the set's name.
  static GameScreen::ManipulableItem* Item(GameScreen* screen, const std::string& set) {
    GameScreen::ManipulableItem* item = GameScreen::ManipulableItem::CreateNamedItem(
        set, screen->GetSceneManager(), screen->GetHudManager(), &screen->GetSceneSounds(), "");
    item->SetState(kItemToFind);
    return item;
  }

};

// ---- the HUD's to-find list ---------------------------------------------------------------------

TEST_F(SceneHudMissionTest, TheSceneBuildsEntriesForItsEnabledElementsAndReportsSelections) {
  MissionProbe* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  GameScreen::ManipulableItem* cat = Item(screen, "pond_cat");
  GameScreen::ManipulableItem* reeds = Item(screen, "reeds");
  cat->SetEnabled(false);
  GameScreen::ManipulableItemVector shells(GameScreen::ManipulableItemVector::kCollection, "Shells");
  shells.AddItem(Item(screen, "pond_bg"));
  shells.AddItem(Item(screen, "pond_rf_sky"));
  shells.SetEnabled(true);

  // The disabled cat gets no line but still counts in the running item index.
  const std::vector<GameScreen::ManipulableItemBase*> elements = {cat, reeds, &shells};
  EXPECT_EQ(screen->BuildHudEntries(elements, false), std::make_pair(1, 3));
  const HudEntryList& entries = screen->GetHudEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->GetItem(), reeds);
  EXPECT_EQ(reeds->GetOwnHudEntry(), entries[0]);
  EXPECT_EQ(entries[1]->GetItem(), &shells);
  EXPECT_EQ(entries[1]->GetText(), "Shells x2");
  EXPECT_EQ(cat->GetOwnHudEntry(), nullptr);
  const int afterBuild = MissionProbe::sSelections;

  // Selecting tells the scene, with the selection already made.
  screen->SelectHudEntry(entries[1]);
  EXPECT_EQ(MissionProbe::sSelections, afterBuild + 1);
  EXPECT_EQ(MissionProbe::sSelectedAtCall, entries[1]);
  EXPECT_EQ(screen->GetSelectedHudEntry(), entries[1]);

  // A new range drops the selection (told too) and lines up only the items that need one.
  cat->SetEnabled(true);
  const std::vector<GameScreen::ManipulableItem*> items = {reeds, cat, shells[0], shells[1]};
  screen->BuildHudEntriesForRange(1, 2, items, true);
  EXPECT_EQ(MissionProbe::sSelections, afterBuild + 2);
  EXPECT_EQ(screen->GetSelectedHudEntry(), nullptr);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->GetItem(), cat);
  EXPECT_EQ(entries[1]->GetItem(), shells[0]);
  EXPECT_EQ(reeds->GetOwnHudEntry(), nullptr);
  EXPECT_EQ(entries.GetRange(), std::make_pair(1, 2));

  // Clearing unlinks the items from the deleted entries.
  screen->ClearHudEntries();
  EXPECT_EQ(entries.size(), 0u);
  EXPECT_EQ(cat->GetOwnHudEntry(), nullptr);
  EXPECT_EQ(cat->GetHudEntry(), nullptr);
  EXPECT_EQ(shells[0]->GetOwnHudEntry(), nullptr);
}

TEST_F(SceneHudMissionTest, PickupFlightsRunOnTheScenesEffectList) {
  MissionProbe* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  GameScreen::ManipulableItem* reeds = Item(screen, "reeds");
  screen->BuildHudEntries({reeds}, false);
  EffectList* effects = screen->GetEffectList();
  ASSERT_NE(effects, nullptr);
  const size_t before = effects->size();

  // The flight and its particle burst.
  SimplePick* pick = screen->PlayItemPickupFlight(reeds);
  ASSERT_NE(pick, nullptr);
  EXPECT_TRUE(effects->Contains(pick));
  EXPECT_EQ(effects->size(), before + 2);
  SimplePick* other = screen->PlayPickupFlight(screen->GetSceneManager()->GetSet("pond_cat"),
                                               600, 731, "Cat");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(effects->Contains(other));
  EXPECT_EQ(effects->size(), before + 4);

  // No set, no flight.
  EXPECT_EQ(screen->PlayPickupFlight(nullptr, 600, 731, "x"), nullptr);
  EXPECT_EQ(effects->size(), before + 4);
}

TEST_F(SceneHudMissionTest, ASecondVisitOfTheSceneAfterAFlightLoadsItsNamedAnimationsAgain) {
  // A flight's copy of the reeds shares their frame animation; left alive, it kept the
  // animation's name taken, and the second load stopped with "reeds_sway".
  const std::string animations =
      ", scene_items_animations = { { name = 'reeds', type = 'animation', animation_name = "
      "'reeds_sway', animation_duration = 1000, { time = 0 } } }";
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    auto* screen = static_cast<MissionProbe*>(OpenSceneOfType("MissionProbe", animations));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->GetSceneManager()->GetSet("reeds")->GetAnimation());
    ASSERT_NE(screen->PlayPickupFlight(screen->GetSceneManager()->GetSet("reeds"), 600, 731, "Reeds"),
              nullptr);
    EXPECT_EQ(VisualItemSet::GetClones().size(), 1u);
    wm_->DestroyAll();
    EXPECT_TRUE(VisualItemSet::GetClones().empty()) << "the scene ends its copies";
  }
}

TEST_F(SceneHudMissionTest, AFlightBeforeTheSceneIsLoadedDoesNothing) {
  GameScreen screen;
  EXPECT_EQ(screen.PlayPickupFlight(nullptr, 1, 1, ""), nullptr);
  EXPECT_EQ(screen.PlayItemPickupFlight(nullptr), nullptr);
  EXPECT_EQ(screen.GetHudEntries().size(), 0u);
}

TEST_F(SceneHudMissionTest, TheSceneTakesItsItemsAndEntriesWithItWhenItGoes) {
  MissionProbe* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  const size_t fromGroups = GameScreen::ManipulableItem::GetAll().size();  // the visit's group
  // A vector the gameplay code keeps beyond the scene must not reach the deleted items.
  std::unique_ptr<GameScreen::ManipulableItemVector> kept(
      new GameScreen::ManipulableItemVector(GameScreen::ManipulableItemVector::kCollection, "Kept"));
  kept->AddItem(Item(screen, "reeds"));
  kept->AddItem(Item(screen, "pond_cat"));
  kept->SetEnabled(true);
  GameScreen::ManipulableItem* bg = Item(screen, "pond_bg");
  screen->BuildHudEntries({kept.get(), bg}, false);
  screen->SelectHudEntry(screen->GetHudEntries()[1]);
  ASSERT_EQ(GameScreen::ManipulableItem::GetAll().size(), fromGroups + 3u);

  wm_->DestroyAll();
  EXPECT_FALSE(gameScreenAlive);
  EXPECT_TRUE(GameScreen::ManipulableItem::GetAll().empty());
  EXPECT_TRUE(kept->empty());
  // The entry the vector was linked to went with the scene.
  EXPECT_EQ(kept->GetOwnHudEntry(), nullptr);
}

// ---- the mission's gameplay object ---------------------------------------------------------------

TEST_F(SceneHudMissionTest, TheGameplayModeChoosesTheMissionsObjectAndName) {
  enum Kind { kNone, kFind, kImproper, kCamera, kFeed, kConcrete };
  struct Case {
    int mode;
    const char* name;
    Kind kind;
  };
  const Case cases[] = {{0, "test", kImproper}, {1, "test", kFind},     {2, "test", kFind},
                        {3, "test", kFind},     {4, "cam hunt", kCamera}, {5, "test", kFeed},
                        {6, "test", kConcrete},     {7, "test", kFind},     {8, "test", kNone},
                        {9, "test", kFind},     {12, "test", kFind}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    GameState::Instance()->SelectGameplay(c.mode);
    // A minigame screen is chosen by its minigame index.
    GameState::Instance()->SelectVisitId(c.mode == 8 ? 1 : 3);
    MissionProbe* screen = OpenScene(c.kind == kCamera ? scenetest::SampleCameraKeys() : "");
    ASSERT_NE(screen, nullptr);
    GameScreen::MiniGame* game = screen->GetActiveMiniGame();
    EXPECT_EQ(game != nullptr, c.kind != kNone);
    EXPECT_EQ(dynamic_cast<GameScreen::FindImproper*>(game) != nullptr, c.kind == kImproper);
    EXPECT_EQ(dynamic_cast<GameScreen::CameraHunt*>(game) != nullptr, c.kind == kCamera);
    EXPECT_EQ(dynamic_cast<GameScreen::FindAndFeed*>(game) != nullptr, c.kind == kFeed);
    EXPECT_EQ(dynamic_cast<GameScreen::FindConcrete*>(game) != nullptr, c.kind == kConcrete);
    if (game != nullptr) {
      EXPECT_EQ(game->GetName(), c.name);
      EXPECT_NE(dynamic_cast<GameScreen::FindGameplay*>(game), nullptr);
    } else {
      EXPECT_EQ(screen->CreateMissionMiniGame(), c.name);
    }
    wm_->DestroyAll();
  }
}

TEST_F(SceneHudMissionTest, AVisitWithoutItemsToFindStopsTheLoading) {
  // Without a group the modes could not be made; an empty one would count as done from the
  // start and never complete.
  struct Case {
    const char* groups;
    const char* message;
  } cases[] = {{", groups = { { id = 4, items = { { item = 'reeds', short_type = 'li' } } } }",
                "No gameplay group for visit 3"},
               {", groups = { { id = 3, items = { { item = 'x', short_type = 'cp' } } } }",
                "The gameplay group of visit 3 has no items"}};
  for (const Case& c : cases) {
    for (int mode : {0, 1}) {
      GameState::Instance()->SelectGameplay(mode);
      EXPECT_DEATH(OpenSceneOfType("GameScreen", c.groups), testsupport::LogLine(c.message))
          << "mode " << mode;
    }
  }
}

TEST_F(SceneHudMissionTest, TheMissionHintIsTheVisitsTextInEveryMode) {
  platform_->GetStringTable()->LoadFromText(
      "mission_hint_visit_3 = Find the reeds\npond_mission_hint_visit_1 = Play the pond\n",
      "test");
  for (int mode : {1, 8}) {
    GameState::Instance()->SelectGameplay(mode);
    GameState::Instance()->SelectVisitId(mode == 8 ? 1 : 3);
    MissionProbe* screen = OpenScene();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetHudManager()->GetSet("mission_hint")->GetItem(0)->GetText(),
              mode == 8 ? "Play the pond" : "Find the reeds");
    wm_->DestroyAll();
  }
}

TEST_F(SceneHudMissionTest, MinigameScreensRunWithoutAGameplayObject) {
  GameState::Instance()->SelectGameplay(8);
  GameState::Instance()->SelectVisitId(1);
  MissionProbe* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  const std::string mission = screen->CreateMissionMiniGame();
  screen->ActivateMiniGame(mission);
  EXPECT_EQ(screen->GetActiveMiniGame(), nullptr);
  EXPECT_EQ(screen->GetActiveMiniGameName(), "");
}

TEST_F(SceneHudMissionTest, ActivationTakesTheLastRunningObjectOfTheName) {
  GameScreen screen;
  auto* first = new MissionProbeGame(&screen, "first");
  auto* other = new MissionProbeGame(&screen, "other", "cam hunt");
  auto* last = new MissionProbeGame(&screen, "last");
  auto* done = new MissionProbeGame(&screen, "done");
  done->SetCompleted(true);
  for (MissionProbeGame* g : {first, other, last, done}) screen.AddMiniGame(g);

  // The completed one after it is skipped; the one of another name is never taken.
  screen.ActivateMiniGame("test");
  EXPECT_EQ(screen.GetActiveMiniGame(), last);
  EXPECT_EQ(gMissionLog, std::vector<std::string>{"last:activate1"});

  // Once it has completed, the next activation drops it and finds the one left.
  last->SetCompleted(true);
  screen.ActivateMiniGame("test");
  EXPECT_EQ(screen.GetActiveMiniGame(), first);
  EXPECT_EQ(gMissionLog, (std::vector<std::string>{"last:activate1", "first:activate1"}));

  // Nothing of the name: none is active afterwards.
  first->SetCompleted(true);
  screen.ActivateMiniGame("test");
  EXPECT_EQ(screen.GetActiveMiniGame(), nullptr);

  // One that already reports itself active is taken without a second start.
  other->active = true;
  screen.ActivateMiniGame("cam hunt");
  EXPECT_EQ(screen.GetActiveMiniGameName(), "cam hunt");
  EXPECT_EQ(gMissionLog.size(), 2u);
}

TEST_F(SceneHudMissionTest, ActivatingWhileAnotherStillRunsStopsTheProgram) {
  EXPECT_DEATH(
      {
        GameScreen screen;
        screen.AddMiniGame(new MissionProbeGame(&screen, "a"));
        screen.AddMiniGame(new MissionProbeGame(&screen, "b"));
        screen.ActivateMiniGame("test");
        screen.ActivateMiniGame("test");
      },
      testsupport::LogLine("trying to activate another minigame when there is still other active !!!"));
}

TEST_F(SceneHudMissionTest, LoadingActivatesTheMissionUnlessTheRecordBroughtOneBack) {
  struct Case {
    const char* what;
    int mode;
    std::vector<MissionProbe::GameToAdd> games;
    std::vector<std::string> log;
    const char* active;
  };
  const Case cases[] = {
      {"a fresh record starts the mission: the last object of its name, the mode's own", 1,
       {{"find", "test", false}},
       {"find:restore"}, "mission"},
      {"a resumed object goes on, and no second one starts", 1,
       {{"resumed", "test", true}, {"fresh", "test", false}},
       {"resumed:restore", "resumed:activate0", "fresh:restore"}, "resumed"},
      {"the camera's mission is its own: the hunt, made after the others, is the last of its name", 4,
       {{"camera", "cam hunt", false}, {"find", "test", false}},
       {"camera:restore", "find:restore"}, "mission"},
      {"a minigame screen's objects keep to themselves", 8,
       {{"own", "own", false}},
       {"own:restore"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gMissionLog.clear();
    GameState::Instance()->Record().Reset();
    GameState::Instance()->SelectGameplay(c.mode);
    // A minigame screen is chosen by its minigame index.
    GameState::Instance()->SelectVisitId(c.mode == 8 ? 1 : 3);
    MissionProbe::sGamesToAdd = c.games;
    MissionProbe* screen = OpenScene(c.mode == 4 ? scenetest::SampleCameraKeys() : "");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(gMissionLog, c.log);
    if (c.active == nullptr) {
      EXPECT_EQ(screen->GetActiveMiniGame(), nullptr);
    } else if (std::string(c.active) == "mission") {
      EXPECT_NE(dynamic_cast<GameScreen::FindGameplay*>(screen->GetActiveMiniGame()), nullptr);
      EXPECT_EQ(screen->GetActiveMiniGameName(), c.mode == 4 ? "cam hunt" : "test");
    } else {
      auto* active = dynamic_cast<MissionProbeGame*>(screen->GetActiveMiniGame());
      ASSERT_NE(active, nullptr);
      EXPECT_EQ(active->Tag(), c.active);
    }
    wm_->DestroyAll();
  }
}

}  // namespace
}  // namespace morvanto
