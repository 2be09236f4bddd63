// The visits of the map: which locations the assignment offers from the saved progress,
// their states, looks and icons; selecting an open location and the hand-over of the
// launch; a blocked location; the celebration of a finished visit; the developer's skip.
#include <set>

#include "map_fixture.h"

namespace maptest {
namespace {

using morvanto::ProgressRecord;

class MapVisits : public MapFixture {};

struct Expected {
  const char* screen;
  int state;
  int mode;
  const char* icon;  // "" for none
};

struct AssignCase {
  const char* what;
  std::vector<TestVisit> visits;
  std::function<void(ProgressRecord&)> record;
  std::vector<Expected> locations;
  std::vector<int> active;  // the first two active-visit slots
};

TEST_F(MapVisits, TheAssignmentOffersVisitsFromTheProgress) {
  const std::vector<TestVisit> three = {{"apes", 5, "improper sill", 1},
                                        {"elephants", 1, "animal coll", 2},
                                        {"polar_animals", 7, "improper list", 1},
                                        {"apes", 20, "improper coll", 1}};
  const AssignCase cases[] = {
      {"a new player is offered one visit", three, [](ProgressRecord& r) { MarkTips(r, {31, 32}); },
       {{"apes", Location::kOpen, Location::kAppearing, "icons_pr_iconimproper1"},
        {"elephants", Location::kNoVisit, Location::kHidden, ""},
        {"polar_animals", Location::kNoVisit, Location::kHidden, ""}},
       {5, 0}},
      {"two unfinished visits and nothing completed: nothing more", three,
       [](ProgressRecord& r) {
         r.activeVisits[0] = 5;
         r.activeVisits[1] = 7;
       },
       {{"apes", Location::kOpen, Location::kShown, "icons_pr_iconimproper1"},
        {"elephants", Location::kNoVisit, Location::kHidden, ""},
        {"polar_animals", Location::kOpen, Location::kShown, "icons_pr_iconimproper2"}},
       {5, 7}},
      {"a finished visit frees its slot, shares its location and a rank blocks", three,
       [](ProgressRecord& r) {
         MarkDone(r, {5});
         r.activeVisits[0] = 5;
       },
       {{"apes", Location::kSharedDone, Location::kDoneWhileOpen, ""},
        {"elephants", Location::kBlocked, Location::kAppearing, "icons_pr_iconinventory1"},
        {"polar_animals", Location::kOpen, Location::kAppearing, "icons_pr_iconimproper1"}},
       {1, 7}},
      // Later in the table, but finished while the earlier one waits for the rank.
      {"an offered visit keeps its location when a later one there is done",
       {{"apes", 5, "improper sill", 1}, {"elephants", 1, "animal coll", 2},
        {"elephants", 21, "animal coll", 1}, {"polar_animals", 7, "improper list", 1}},
       [](ProgressRecord& r) {
         MarkDone(r, {5, 21});
         r.activeVisits[0] = 1;
       },
       {{"apes", Location::kDone, Location::kDoneMode, ""},
        {"elephants", Location::kBlocked, Location::kShown, "icons_pr_iconinventory1"},
        {"polar_animals", Location::kOpen, Location::kAppearing, "icons_pr_iconimproper1"}},
       {1, 7}},
      {"every visit of a location done", {{"apes", 5, "improper sill", 1}, {"polar_animals", 7, "improper list", 1}},
       [](ProgressRecord& r) { MarkDone(r, {5}); },
       {{"apes", Location::kDone, Location::kDoneMode, ""},
        {"polar_animals", Location::kOpen, Location::kAppearing, "icons_pr_iconimproper1"}},
       {7, 0}},
  };
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.visits);
    MakeProfile("Tester", c.record);
    MapMenu::menuState = MapMenu::kMapEntered;
    OpenMap();
    ASSERT_NE(map_, nullptr);
    for (const Expected& e : c.locations) {
      SCOPED_TRACE(e.screen);
      Location* l = LocationOf(e.screen);
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->GetGameStateState(), e.state);
      EXPECT_EQ(l->GetLocationState(), e.state);
      EXPECT_EQ(l->displayMode, e.mode);
      EXPECT_EQ(l->GetIcon() ? l->GetIcon()->GetName() : std::string(), e.icon);
    }
    const auto active = State()->GetVisits();
    EXPECT_EQ(std::vector<int>({int(active[0]), int(active[1])}), c.active);
    // What was offered is stored for the next map screen.
    const ProgressRecord stored = StoredRecord();
    EXPECT_EQ(std::vector<int>({int(stored.activeVisits[0]), int(stored.activeVisits[1])}), c.active);
    TearDown();
  }
}

TEST_F(MapVisits, ASecondLocationOfAKindWithoutItsSecondIconIsAContentError) {
  const std::vector<TestVisit> visits = {{"apes", 5, "improper sill", 1},
                                         {"polar_animals", 7, "improper list", 1},
                                         {"elephants", 40, "animal coll", 1}};
  auto withoutSecondIcon = [](const std::string& content) {
    const std::string path = content + "/screens/map_menu.lua";
    std::string style = testsupport::ReadFile(path);
    const std::string loop = "for n = 1, 2 do";
    style.replace(style.find(loop), loop.size(), "for n = 1, (kind == 'improper' and 1 or 2) do");
    testsupport::WriteFile(path, style);
  };
  logToFile_ = false;
  EXPECT_DEATH(
      {
        Start(visits, withoutSecondIcon);
        MakeProfile("Tester", [](ProgressRecord& r) { MarkDone(r, {40}); });
        MapMenu::menuState = MapMenu::kMapEntered;
        OpenMap();
      },
      testsupport::LogLine("Set with name 'icons_pr_iconimproper2' not found"));
}

TEST_F(MapVisits, ClickingAnOpenLocationHandsTheVisitToTheMainLoop) {
  Start();
  MakeProfile("Tester", [](ProgressRecord& r) { MarkTips(r, {31, 32}); });
  const size_t playlists = morvanto::ExtendedSoundManager::GetInstance()->GetPlaylistStackSize();
  MapMenu* map = OpenIdleMap();
  Wait(1600);
  Location* apes = LocationOf("apes");
  EXPECT_EQ(apes->displayMode, Location::kShown) << "the appearance is over";
  EXPECT_TRUE(apes->GetIcon()->IsEnabled());

  ClickSet("mapmenu_pr_sceneapesmappiece");
  EXPECT_EQ(map->GetSelectedLocation(), apes);
  EXPECT_EQ(apes->displayMode, Location::kSelected);
  EXPECT_TRUE(map->IsBusy());
  Frames(10);
  EXPECT_EQ(ModalNames().back(), "map_menu") << "the launch waits for the fade";
  Wait(1000);

  EXPECT_EQ(ModalNames(), std::vector<std::string>{"main_loop"});
  EXPECT_EQ(MapMenu::menuState, MapMenu::kMapEntered);
  EXPECT_EQ(State()->SelectedScreen(), "apes");
  EXPECT_EQ(State()->SelectedVisitId(), 5u);
  EXPECT_EQ(State()->GetCurrentSceneKey(), 5u);
  EXPECT_EQ(State()->SelectedGameplay(), 1) << "improper sill";
  EXPECT_EQ(State()->SelectedReward(), 15u);
  EXPECT_EQ(State()->SelectedPausal(), 3u);
  EXPECT_EQ(State()->Record().cheatBonus, 5);
  EXPECT_EQ(State()->Record().namedScreenFlag, 0) << "the catalogue's scene is opened";
  morvanto::ScreenRecord record;
  EXPECT_TRUE(State()->FindSceneRecord(record, 5));
  EXPECT_EQ(record.Name(), "apes");
  EXPECT_EQ(morvanto::ExtendedSoundManager::GetInstance()->GetPlaylistStackSize(), playlists);
}

TEST_F(MapVisits, ABlockedLocationTellsWhyInsteadOfStarting) {
  Start();
  MakeProfile("Tester", [](ProgressRecord& r) {
    MarkTips(r, {31, 32, 15, 19});
    MarkDone(r, {5});
  });
  MapMenu* map = OpenIdleMap();
  Location* elephants = LocationOf("elephants");
  ASSERT_EQ(elephants->GetGameStateState(), Location::kBlocked);
  EXPECT_TRUE(map->HasBlockedLocationWithIcon());
  EXPECT_TRUE(elephants->UpdateTint()->GetTintAnimation()) << "a blocked location pulses";
  ClickSet("mapmenu_pr_sceneelephantsmappiece");
  EXPECT_EQ(map->GetSelectedLocation(), nullptr);
  EXPECT_EQ(ModalNames().back(), "universal_modal_window");
  EXPECT_EQ(TopDialogText(), "blocked_visit");
}

TEST_F(MapVisits, AFinishedVisitIsCelebratedMarkedDoneAndTheNextOneOffered) {
  Start();
  MakeProfile("Tester", [](ProgressRecord& r) {
    MarkTips(r, {31, 32});
    r.activeVisits[0] = 5;
    r.finishedVisit = 5;
  });
  MapMenu::menuState = MapMenu::kMapEntered;
  MapMenu* map = OpenMap();
  EXPECT_EQ(MapMenu::menuState, MapMenu::kCelebrating);
  ProgressRecord stored = StoredRecord();
  EXPECT_EQ(stored.finishedVisit, 0u);
  EXPECT_TRUE(stored.IsVisitDone(5));
  EXPECT_EQ(map->GetEffects()->size(), 2u) << "the fade-in and the showoff particles";
  EXPECT_EQ(LocationOf("apes")->GetGameStateState(), Location::kSharedDone);
  EXPECT_EQ(LocationOf("polar_animals")->GetGameStateState(), Location::kOpen);
  EXPECT_EQ(LocationOf("elephants")->GetGameStateState(), Location::kBlocked);

  const std::vector<int> seen = RunUntilState(MapMenu::kMapIdle);
  EXPECT_EQ(seen, (std::vector<int>{MapMenu::kCelebrating, MapMenu::kAvatarArriving,
                                    MapMenu::kGuideArriving, MapMenu::kMapIdle}));
  // One completed scene: the memory game's popup, brought by guide 3.
  EXPECT_EQ(map->GetGuide()->GetName(), "avatars_pr_character3");
  Frames(1);
  EXPECT_EQ(TopDialogText(), "minigame_0");
  EXPECT_FALSE(State()->IsTipPending(15));
}

TEST_F(MapVisits, TheDevelopersSkipCountsAVisitDoneWithoutLeaving) {
  Start();
  MakeProfile("Tester", [](ProgressRecord& r) {
    MarkTips(r, {31, 32});
    r.developerMode = 1;
  });
  MapMenu* map = OpenIdleMap();
  Key(TEvent::kTab);
  ClickSet("mapmenu_pr_sceneapesmappiece");
  Wait(1100);
  EXPECT_TRUE(State()->IsVisitDone(5));
  EXPECT_TRUE(StoredRecord().IsVisitDone(5));
  EXPECT_EQ(ModalNames().back(), "map_menu") << "the map stays and loads again";
  EXPECT_EQ(map->GetSelectedLocation(), nullptr);
  const std::vector<int> seen = RunUntilState(MapMenu::kAvatarArriving);
  EXPECT_EQ(seen.back(), MapMenu::kAvatarArriving);
  EXPECT_EQ(LocationOf("apes")->GetGameStateState(), Location::kSharedDone);
}

}  // namespace
}  // namespace maptest
