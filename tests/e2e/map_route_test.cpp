// The map as the game's home, headless on the sample content: a player seeded by the
// Tester fixture is offered what follows the visits stored as done, and the map's icons
// launch the minigames through the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"
#include "test_support.h"
#include "tester_profile.h"

namespace {

// From the main menu to the idle map: "Continue" opens the gate, the map loads and the
// rank avatar walks in (README, "Tests": the map's route).
constexpr const char* kToTheMap = "1500 click 860 358\n";

testsupport::TesterProfile Tester(size_t visitsDone) {
  testsupport::TesterProfile tester;
  tester.stars = 60;
  tester.tipsShown = testsupport::IntroductionsSeen();
  tester.visitsDone = testsupport::FirstCatalogueVisits(visitsDone);
  return tester;
}

TEST(MapRoute, AfterTenVisitsTheMapOffersTheNextTwoOfTheCatalogue) {
  testsupport::GameRun run;
  run.prefs = testsupport::MakeTempDir("e2e-map-route") + "/prefs";
  testsupport::SeedTesterProfile(run.prefs, Tester(10));
  run.input = std::string(kToTheMap) + "5000 shot map\n5100 quit\n";
  const testsupport::GameRunResult r = testsupport::RunHeadless("e2e-map-route", run);
  ASSERT_EQ(r.exitCode, 0) << r.output << r.log;
  EXPECT_EQ(r.log.find("screens/intro.lua"), std::string::npos) << "the Tester has been on the map";
  EXPECT_NE(r.log.find("main loop: opening screens/map_menu.lua"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("dialog universal_modal_window"), std::string::npos) << "no popup is due";

  const std::vector<uint32_t> catalogue = testsupport::FirstCatalogueVisits(12);
  const auto record = testsupport::StoredProgress(run.prefs);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->activeVisits[0], catalogue[10]);
  EXPECT_EQ(record->activeVisits[1], catalogue[11]);
  for (size_t i = 0; i < 10; ++i) EXPECT_TRUE(record->IsVisitDone(catalogue[i])) << catalogue[i];
  EXPECT_EQ(record->stars, 60);
}

struct IconRoute {
  const char* icon;
  int x, y;
  const char* screen;
};

// Each minigame icon of the map's bottom row, open once the Tester has seen their popups
// and done the ten visits the food network waits for, launches its screen; the main loop
// opens it after the map, and the map again once it is left.
TEST(MapRoute, TheMinigameIconsLaunchTheirScreens) {
  const IconRoute routes[] = {{"pexeso", 640, 710, "pexeso"},
                              {"recanimal", 730, 710, "kufr"},
                              {"third", 820, 710, "puzzle_1"},
                              {"channel", 910, 710, "channel"}};
  for (const IconRoute& route : routes) {
    SCOPED_TRACE(route.icon);
    testsupport::GameRun run;
    run.prefs = testsupport::MakeTempDir("e2e-map-icon") + "/prefs";
    testsupport::SeedTesterProfile(run.prefs, Tester(10));
    run.input = std::string(kToTheMap) + "5000 click " + std::to_string(route.x) + " " +
                std::to_string(route.y) + "\n8000 quit\n";
    const testsupport::GameRunResult r = testsupport::RunHeadless("e2e-map-icon", run);
    ASSERT_EQ(r.exitCode, 0) << r.output << r.log;
    const std::string map = "main loop: opening screens/map_menu.lua";
    const size_t opened = r.log.find("main loop: opening screens/" + std::string(route.screen) + ".lua");
    EXPECT_NE(opened, std::string::npos) << r.log;
    EXPECT_LT(r.log.find(map), opened) << r.log;
    EXPECT_EQ(r.log.find("Script error"), std::string::npos) << r.log;
  }
}

// While an offered visit waits for a higher rank (the catalogue's second, after the
// tutorial), the card test's icon is open, and with its fee in stars it starts the test.
TEST(MapRoute, TheCardTestIconStartsTheTestWhileAVisitWaitsForTheRank) {
  testsupport::GameRun run;
  run.prefs = testsupport::MakeTempDir("e2e-map-card-test") + "/prefs";
  testsupport::TesterProfile tester = Tester(1);
  ASSERT_EQ(tester.visitsDone, testsupport::CatalogueVisitsBefore(1));
  testsupport::SeedTesterProfile(run.prefs, tester);
  run.input = std::string(kToTheMap) + "5000 click 855 335\n8000 quit\n";
  const testsupport::GameRunResult r = testsupport::RunHeadless("e2e-map-card-test", run);
  ASSERT_EQ(r.exitCode, 0) << r.output << r.log;
  const size_t opened = r.log.find("main loop: opening screens/cardtest.lua");
  EXPECT_NE(opened, std::string::npos) << r.log;
  EXPECT_LT(r.log.find("main loop: opening screens/map_menu.lua"), opened) << r.log;
  const auto record = testsupport::StoredProgress(run.prefs);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetLocationState(2), 3) << "the elephants' yard is blocked by its rank";
}

}  // namespace
