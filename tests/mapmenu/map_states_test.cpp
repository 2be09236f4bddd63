// The map screen's life cycle and state machine on the stepped virtual clock: which half
// each state loads, the order of the states from each start and button, one step per
// expiry of the step timer, and what construction and destruction set up and take down.
#include <algorithm>

#include "map_fixture.h"
#include "toolkit/visual_item_set.h"

namespace maptest {
namespace {

using morvanto::ProgressRecord;

class MapStates : public MapFixture {};

// A profile whose map introduction is over, so that no popup holds the map.
void Introduced(ProgressRecord& r) { MarkTips(r, {31, 32}); }

struct StateCase {
  const char* what;
  int start;
  // What the player does once the map has reached `from` (null: nothing).
  const char* clickSet;
  int from;
  std::vector<int> expected;
};

TEST_F(MapStates, EachRoadThroughTheMachine) {
  const StateCase cases[] = {
      {"the gate closes and the menu shows", MapMenu::kGate, nullptr, MapMenu::kGate,
       {MapMenu::kGate, MapMenu::kMainMenuIdle}},
      {"showing the menu", MapMenu::kShowMainMenu, nullptr, MapMenu::kShowMainMenu,
       {MapMenu::kShowMainMenu, MapMenu::kMainMenuIdle}},
      {"continue opens the gate and enters the map", MapMenu::kGate, "mainmenu_pr_playna",
       MapMenu::kMainMenuIdle,
       {MapMenu::kMainMenuIdle, MapMenu::kGateOpening, MapMenu::kLoadMap, MapMenu::kMapEntered,
        MapMenu::kAvatarArriving, MapMenu::kMapIdle}},
      // The options dialog holds the map's clock, and with it the gate's step.
      {"options come over the closed gate", MapMenu::kGate, "mainmenu_pr_optionsna",
       MapMenu::kMainMenuIdle,
       {MapMenu::kMainMenuIdle, MapMenu::kOptionsRequested, MapMenu::kGate}},
      {"return leaves the map for the menu", MapMenu::kMapEntered, "mapmenu_pr_buttonexitna",
       MapMenu::kMapIdle,
       {MapMenu::kMapIdle, MapMenu::kBackToMainMenu, MapMenu::kGate, MapMenu::kMainMenuIdle}},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    MakeProfile("Tester", Introduced);
    MapMenu::menuState = c.start;
    OpenMap();
    ASSERT_NE(map_, nullptr);
    std::vector<int> seen = RunUntilState(c.from);
    if (c.clickSet) {
      ClickSet(c.clickSet);
      seen = {c.from};
    } else {
      seen.pop_back();
    }
    const std::vector<int> more = RunUntilState(c.expected.back());
    seen.insert(seen.end(), more.begin(), more.end());
    // Repeats of one state next to each other are one state.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, c.expected);
    const bool onMap = c.expected.back() >= MapMenu::kMapEntered;
    EXPECT_EQ(map_->IsMapLoaded(), onMap);
    EXPECT_EQ(map_->IsMainMenuLoaded(), !onMap);
    if (c.clickSet && std::string(c.clickSet) == "mainmenu_pr_optionsna") {
      Frames(3);
      EXPECT_EQ(ModalNames().back(), "options");
      EXPECT_EQ(MapMenu::menuState, MapMenu::kGate);
      // Once it has gone the menu shows again.
      wm_->PopModal(std::string("options"));
      EXPECT_EQ(RunUntilState(MapMenu::kMainMenuIdle).back(), MapMenu::kMainMenuIdle);
    }
    TearDown();
  }
}

TEST_F(MapStates, AStateStepsOncePerExpiryAndWaitsForTheNextKick) {
  Start();
  MakeProfile("Tester", Introduced);
  MapMenu* map = OpenIdleMap();
  // Idle: the step runs once, then the timer rests until something kicks it.
  Wait(2000);
  EXPECT_FALSE(map->IsBusy());
  EXPECT_EQ(MapMenu::menuState, MapMenu::kMapIdle);
  EXPECT_TRUE(map->GetStepTimer()->IsPaused());
}

TEST_F(MapStates, ANewScreenContinuesWhereTheLastOneLeft) {
  struct Case {
    int state;
    bool menu, map;
    int after;  // the state a few steps later
  };
  const Case cases[] = {
      // A launch leaves 7: only the map loads, and its first step enters it.
      {MapMenu::kMapEntered, false, true, MapMenu::kAvatarArriving},
      // The main menu's idle state has no step: the kick of Init changes nothing.
      {MapMenu::kMainMenuIdle, true, false, MapMenu::kMainMenuIdle},
      // The gate opening has both halves; a gate at rest is not waited for.
      {MapMenu::kGateOpening, true, true, MapMenu::kAvatarArriving},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Start();
    MakeProfile("Tester", Introduced);
    MapMenu::menuState = c.state;
    MapMenu* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->IsMainMenuLoaded(), c.menu);
    EXPECT_EQ(map->IsMapLoaded(), c.map);
    Frames(3);
    EXPECT_EQ(MapMenu::menuState, c.after);
    TearDown();
  }
}

TEST_F(MapStates, AnAvatarWithoutAWalkCountsAsArrived) {
  Start(DefaultVisits(), [](const std::string& content) {
    const std::string path = content + "/screens/map_menu.lua";
    std::string style = testsupport::ReadFile(path);
    const std::string walk = "table.insert(map_items_animations, { name = name, type = \"position\"";
    style.replace(style.find(walk), walk.size(), "local unused = ({ name = name, type = \"position\"");
    testsupport::WriteFile(path, style);
  });
  MakeProfile("Tester", Introduced);
  MapMenu::menuState = MapMenu::kMapEntered;
  MapMenu* map = OpenMap();
  ASSERT_NE(map->GetRankAvatar(), nullptr);
  EXPECT_FALSE(map->GetAvatarAnimation());
  Frames(4);
  EXPECT_EQ(MapMenu::menuState, MapMenu::kMapIdle);
}

TEST_F(MapStates, InitLogsItsTimingAndTheScreenOwnsItsScriptFunctions) {
  Start();
  MakeProfile("Tester", Introduced);
  using morvanto::mapMenuAlive;
  EXPECT_FALSE(mapMenuAlive);
  OpenMap();
  EXPECT_TRUE(mapMenuAlive);
  const std::string log = Log();
  size_t at = 0;
  for (const char* line : {"Init start TIME", "Init part specific start TIME",
                           "Init part specific end TIME", "Init end TIME"}) {
    at = log.find(line, at);
    EXPECT_NE(at, std::string::npos) << line;
  }
  auto type = [this](const char* global) {
    lua_State* L = wm_->GetScript()->GetState();
    lua_getglobal(L, global);
    const std::string t = lua_typename(L, lua_type(L, -1));
    lua_pop(L, 1);
    return t;
  };
  for (const char* f : {"NewProfileDialogOK", "NewProfileDialogCancel", "IntroMenuUpdateProfile",
                        "NewProfileDialogOKStartGame"})
    EXPECT_EQ(type(f), "function") << f;
  // The shared menu event sends the next map screen to the map.
  MapMenu::GetMenuEvent().Fire("enter");
  EXPECT_EQ(MapMenu::menuState, MapMenu::kMapEntered);

  // A copy of one of its sets, as a pick or exchange effect makes: it goes with the map,
  // so that the frame animation it shares does not outlive the screen.
  morvanto::VisualItemSet source("zoo_copy");
  new morvanto::VisualItemSet(source);  // the clone registry owns it
  ASSERT_EQ(morvanto::VisualItemSet::GetClones().size(), 1u);

  wm_->PopModal(std::string("map_menu"));
  Frames(1);
  EXPECT_FALSE(mapMenuAlive);
  EXPECT_TRUE(morvanto::VisualItemSet::GetClones().empty());
  EXPECT_EQ(MapMenu::GetMenuEvent().GetListenerCount(), 0u);
  for (const char* f : {"NewProfileDialogOK", "NewProfileDialogCancel", "IntroMenuUpdateProfile",
                        "NewProfileDialogOKStartGame"})
    EXPECT_EQ(type(f), "nil") << f;
}

TEST_F(MapStates, AQuitRequestFadesTwiceThenPostsTheQuit) {
  Start();
  MakeProfile("Tester", Introduced);
  MapMenu* map = OpenIdleMap();
  morvanto::exitRequested = true;
  Frames(1);
  // The map takes the request over and waits for its fade to black.
  EXPECT_FALSE(morvanto::exitRequested);
  EXPECT_TRUE(map->IsQuitPending());
  EXPECT_EQ(ModalNames().back(), "map_menu");
  Wait(1100);
  // The second fade runs while the quit is posted and every screen is popped.
  EXPECT_EQ(ModalNames(), std::vector<std::string>{"main_loop"});
  TEvent event;
  platform_->GetEvent(event);
  EXPECT_EQ(event.mType, uint32_t(TEvent::kQuit)) << "the quit statement comes back as the quit";
}

}  // namespace
}  // namespace maptest
