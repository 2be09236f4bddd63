// The end of a scene end to end: the game on its own content, headless, driven by the
// input scripts of tests/e2e/scene_end/ after the map's route to the yard (kToTheYard).
// On the preferences of the Tester, whose only visit done is the one before the yard's,
// the elephants' yard is played to its end and back to the map (finish.txt), and then the
// yard's next visit with two presses of the hint button and a leave by the map button
// (hint.txt); a copy of the first folder plays the yard up to the award, where the time
// limit stops it (statistics.txt). Each run's log, the saved progress and the award's
// last frame are checked.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_run.h"
#include "scene_runs.h"
#include "shell/progress_record.h"
#include "test_support.h"
#include "tester_profile.h"

namespace {

using scenetest::GameRun;
using scenetest::Near;
using scenetest::StoredProgress;

// The way to the yard, the only part of these runs that knows the map: "Continue", then the
// yard's location once the map is idle; the map fades out for a second before the main
// loop opens the yard, and opens the map again after it. The scripts' times count from the
// yard's opening.
const scenetest::Route kToTheYard = {"1500 click 860 358\n5000 click 520 215\n", 6000,
                                     "main loop: opening screens/map_menu.lua"};

// The yard's script `script`, stopped `untilMs` after the visit was chosen at the latest.
GameRun PlayScript(const std::string& script, const std::string& prefs, const std::string& tmp,
                   int untilMs, const std::string& screenshot = "") {
  return scenetest::PlayRoute(kToTheYard, "scene_end", script, prefs, tmp, untilMs, screenshot);
}

size_t TakenStars(const morvanto::ProgressRecord& progress) {
  size_t n = 0;
  for (uint64_t bits : progress.takenStarBits) n += std::bitset<64>(bits).count();
  return n;
}

TEST(SceneEnd, TheYardIsPlayedToItsEndThenAgainWithAHintAndACopyStopsInTheAward) {
  const std::string tmp = testsupport::MakeTempDir("e2e-scene-end");
  const std::string prefs = tmp + "/prefs";
  const std::string copy = tmp + "/statistics_prefs";
  testsupport::TesterProfile tester;
  tester.tipsShown = testsupport::IntroductionsSeen();
  tester.level = 2;  // the yard's first visit waits for rank 2
  tester.visitsDone = testsupport::CatalogueVisitsBefore(1);
  testsupport::SeedTesterProfile(prefs, tester);
  ASSERT_EQ(std::system(("cp -r '" + prefs + "' '" + copy + "'").c_str()), 0);

  // To the end and back home.
  const GameRun finish = PlayScript("finish", prefs, tmp, 47500);
  EXPECT_EQ(finish.exitCode, 0) << finish.log;
  EXPECT_EQ(finish.log.find("Stopping after"), std::string::npos) << "the script's quit ends it";
  EXPECT_EQ(finish.log.find("Script error"), std::string::npos) << finish.log;
  EXPECT_EQ(testsupport::MissingInOrder(finish.log, {"main loop: opening screens/elephants.lua",
                                        "dialog umw_intro: basic_scene_info",
                                        "dialog umw_reward: elephants_umw_1",
                                        "dialog umw_reward: elephants_debriefing_1",
                                        "dialog did_you_know: ",
                                        kToTheYard.home}),
            std::vector<std::string>{});
  morvanto::ProgressRecord progress = StoredProgress(prefs);
  EXPECT_EQ(progress.stars, 17) << "10 and 5 for the visit, paid once, and the hidden star's 2";
  EXPECT_TRUE(progress.IsTipShown(29)) << "the first scene's explanation";
  EXPECT_EQ(TakenStars(progress), 1u);
  morvanto::ScreenRecord yard;
  ASSERT_TRUE(progress.FindSceneRecord(1, yard));
  EXPECT_EQ(yard.progress, morvanto::kProgressCompleted);
  EXPECT_EQ(yard.phase, 11);

  // The copy of the fresh folder: stopped while the stars of the award come in.
  const std::string shot = tmp + "/statistics.png";
  const GameRun statistics = PlayScript("statistics", copy, tmp, 23500, shot);
  EXPECT_EQ(statistics.exitCode, 0) << statistics.log;
  EXPECT_NE(statistics.log.find("dialog umw_reward: elephants_debriefing_1"), std::string::npos);
  EXPECT_NE(statistics.log.find("Stopping after"), std::string::npos) << "the time limit ends it";
  EXPECT_EQ(statistics.log.find("dialog did_you_know"), std::string::npos);
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_TRUE(testsupport::ReadPngPixels(shot, &w, &h, &px));
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 768);
  auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
  EXPECT_TRUE(Near(at(100, 30), 0x4770A4)) << std::hex << at(100, 30) << " the sky under the blue veil";
  EXPECT_TRUE(Near(at(370, 540), 0x25294A)) << std::hex << at(370, 540) << " the statistic window";
  EXPECT_TRUE(Near(at(760, 530), 0x141630)) << std::hex << at(760, 530) << " where the stars stand";
  EXPECT_TRUE(Near(at(425, 400), 0xFFED76, 40)) << std::hex << at(425, 400) << " the first star";
  EXPECT_TRUE(Near(at(725, 400), 0xFFED76, 40)) << std::hex << at(725, 400) << " the seventh";
  EXPECT_TRUE(Near(at(1000, 755), 0xEBD7AA)) << std::hex << at(1000, 755) << " the HUD below";

  // The yard's next visit (its calf and bucket): a hint (and a press while it recharges),
  // the map button.
  const GameRun hint = PlayScript("hint", prefs, tmp, 15500);
  EXPECT_EQ(hint.exitCode, 0) << hint.log;
  EXPECT_EQ(hint.log.find("basic_scene_info"), std::string::npos) << "explained once per profile";
  EXPECT_EQ(testsupport::MissingInOrder(hint.log, {"main loop: opening screens/elephants.lua",
                                      "dialog umw_reward: elephants_umw_1",
                                      kToTheYard.home}),
            std::vector<std::string>{});
  progress = StoredProgress(prefs);
  EXPECT_EQ(progress.stars, 16) << "one star for the hint, none for the press while it recharges";
  EXPECT_EQ(progress.hintsUsed, 1u);
  EXPECT_TRUE(progress.activeVisits[0] == 21u || progress.activeVisits[1] == 21u)
      << "the map offers the yard's next visit";
  ASSERT_TRUE(progress.FindSceneRecord(21, yard));
  EXPECT_EQ(yard.progress, 1) << "left in play by the map button";
  EXPECT_EQ(yard.hintsUsed, 1);
  EXPECT_EQ(TakenStars(progress), 1u);
  std::system(("rm -rf '" + tmp + "'").c_str());
}

}  // namespace
