// A new player's round trip through the map, headless on the sample content with empty
// preferences (tests/e2e/map_round_trip/input.txt): the name, "Continue", the welcome, the
// first visit played to its end, and the map again. The stored progress, the order of the
// screens in the log and the map's last frame are checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"
#include "golden_frames.h"
#include "test_support.h"
#include "tester_profile.h"

namespace {

TEST(MapRoundTrip, ANewPlayerNamesItselfPlaysTheFirstVisitAndComesBackToTheMap) {
  testsupport::GameRun run;
  run.input = testsupport::ReadFile(testsupport::TestsDir() + "/e2e/map_round_trip/input.txt");
  const testsupport::GameRunResult r = testsupport::RunHeadless("e2e-map-round-trip", run);
  ASSERT_EQ(r.exitCode, 0) << r.output << r.log;
  EXPECT_TRUE(r.EndedByItself()) << r.log;
  EXPECT_EQ(r.log.find("Script error"), std::string::npos) << r.log;
  const std::string map = "main loop: opening screens/map_menu.lua";
  EXPECT_EQ(testsupport::MissingInOrder(r.log, {"main loop: opening screens/intro.lua", map,
                                   "dialog umw_intro: second_menu_info",
                                   "main loop: opening screens/apes.lua",
                                   "dialog umw_reward: apes_debriefing_5", map,
                                   "dialog umw_reward: minigame_0"}),
            std::vector<std::string>{});

  // One profile, the one the player named: the map made it, and nothing was stored before.
  const std::string prefs = r.dir + "/prefs";
  EXPECT_EQ(testsupport::StoredProfileCount(prefs), 1);
  EXPECT_EQ(testsupport::StoredProfileName(prefs), "Keeper");
  const auto record = testsupport::StoredProgress(prefs);
  ASSERT_NE(record, nullptr);
  const std::vector<uint32_t> catalogue = testsupport::FirstCatalogueVisits(3);
  const uint32_t first = catalogue[0];
  EXPECT_TRUE(record->IsVisitDone(first));
  morvanto::ScreenRecord scene;
  ASSERT_TRUE(record->FindSceneRecord(first, scene));
  EXPECT_EQ(scene.progress, morvanto::kProgressCompleted);
  // The first visit's screen is screen 1; it has no other visit.
  const int32_t location = record->GetLocationState(1);
  EXPECT_TRUE(location == 4 || location == 2) << location;
  for (uint32_t tip : {31u, 32u, 15u}) EXPECT_TRUE(record->IsTipShown(tip)) << tip;
  EXPECT_EQ(record->stars, 20) << "the welcome's 5, the visit's reward of 10 and its flat 5";
  EXPECT_EQ(record->activeVisits[0], catalogue[1]) << "the next visits are offered";
  EXPECT_EQ(record->activeVisits[1], catalogue[2]);
  EXPECT_EQ(record->finishedVisit, 0u) << "the map has taken the finished visit";

  // The map: the island done, without its icon; the next two offered; the memory game's
  // icon open after its popup.
  EXPECT_TRUE(testsupport::MatchesGolden("map_round_trip", r.ShotPath("map_again")));
}

}  // namespace
