// The first playable scenes end to end: the game on its own content, headless, driven by
// the input scripts of tests/e2e/scene_play/ from the map, on one preferences folder of
// the Tester (the visits before the yard's done): two things found in the elephants'
// yard, then the rest of it (resumed), then the polar shore with a leave in between. Each
// run's log, its last frame and the saved progress are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scene_runs.h"
#include "shell/progress_record.h"
#include "test_support.h"
#include "tester_profile.h"

namespace {

using scenetest::Count;
using scenetest::GameRun;
using scenetest::Near;

GameRun PlayScript(const std::string& script, const std::string& prefs, const std::string& tmp,
                   int frames, const std::string& screenshot = "") {
  return scenetest::PlayScript("scene_play", script, prefs, tmp, frames, screenshot);
}

// What every scene run's log must show: each scene opened from the map, and the map again
// after it.
void ExpectSceneLog(const GameRun& run, const std::vector<std::string>& starts) {
  EXPECT_EQ(run.exitCode, 0) << run.log;
  size_t at = 0;
  for (const std::string& screen : starts) {
    const size_t map = run.log.find("main loop: opening screens/map_menu.lua", at);
    EXPECT_NE(map, std::string::npos) << run.log;
    at = run.log.find("main loop: opening screens/" + screen + ".lua", map);
    EXPECT_NE(at, std::string::npos) << screen << " after the map\n" << run.log;
    if (map == std::string::npos || at == std::string::npos) return;
  }
  EXPECT_EQ(Count(run.log, "Starting " + starts.front()), Count(run.log, "main loop: opening screens/" + starts.front()))
      << run.log;
  EXPECT_EQ(run.log.find("no gameplay object"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Script error"), std::string::npos) << run.log;
}

// The Tester who has done the visits before the yard's: the map offers the yard first.
void SeedTester(const std::string& prefs) {
  testsupport::TesterProfile tester;
  tester.tipsShown = testsupport::IntroductionsSeen();
  tester.level = 2;  // the yard's first visit waits for rank 2
  tester.visitsDone = testsupport::CatalogueVisitsBefore(1);
  testsupport::SeedTesterProfile(prefs, tester);
}

TEST(ScenePlay, TheYardIsPlayedInTwoVisitsAndTheShoreWithALeaveInBetween) {
  const std::string tmp = testsupport::MakeTempDir("e2e-scene-play");
  const std::string prefs = tmp + "/prefs";
  SeedTester(prefs);

  // Two things found, then the run waits on the scene until its frame limit.
  const std::string shot = tmp + "/find_two.png";
  const GameRun two = PlayScript("find_two", prefs, tmp, 800, shot);
  ExpectSceneLog(two, {"elephants"});
  EXPECT_NE(two.log.find("dialog umw_reward: elephants_umw_1"), std::string::npos);
  EXPECT_NE(two.log.find("Stopping after 800 frames"), std::string::npos);
  EXPECT_EQ(Count(two.log, "ThrowStateChange start"), 3u) << "the scene's start and two finds";
  // The last frame before the quit: the yard with its HUD, the calf and the bucket gone.
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_TRUE(testsupport::ReadPngPixels(shot, &w, &h, &px));
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 768);
  auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
  EXPECT_TRUE(Near(at(1000, 755), 0xEBD7AA)) << std::hex << at(1000, 755) << " the HUD's list board";
  EXPECT_TRUE(Near(at(450, 624), 0xC8A064)) << std::hex << at(450, 624) << " the peanut is still there";
  EXPECT_FALSE(Near(at(180, 545), 0x4678C8)) << std::hex << at(180, 545) << " the bucket is gone";

  // The rest of the yard, resumed: the two found before make no state change this time.
  const GameRun find = PlayScript("find", prefs, tmp, 2000);
  ExpectSceneLog(find, {"elephants"});
  EXPECT_EQ(find.log.find("Stopping after"), std::string::npos) << "the script's quit ends it";
  const size_t resumed = Count(find.log, "ThrowStateChange start");
  SeedTester(tmp + "/fresh_prefs");
  const GameRun fresh = PlayScript("find", tmp + "/fresh_prefs", tmp, 2000);
  EXPECT_EQ(Count(fresh.log, "ThrowStateChange start"), 11u) << "the start and ten finds";
  EXPECT_EQ(resumed + 2, Count(fresh.log, "ThrowStateChange start"));

  // The shore: take, trash, leave with the can in the hand, come back, finish.
  const GameRun shore = PlayScript("improper", prefs, tmp, 2000);
  ExpectSceneLog(shore, {"polar_animals", "polar_animals"});
  EXPECT_EQ(Count(shore.log, "Starting polar_animals"), 2u);
  EXPECT_EQ(Count(shore.log, "dialog umw_reward: polar_animals_umw_7"), 2u);
  EXPECT_EQ(shore.log.find("Stopping after"), std::string::npos);
  // Two starts; take, trash, take; take, trash, take, trash (the ignored click and the
  // leave make none).
  EXPECT_EQ(Count(shore.log, "ThrowStateChange start"), 9u) << shore.log;

  const auto stored = testsupport::StoredProgress(prefs);
  ASSERT_NE(stored, nullptr);
  const morvanto::ProgressRecord& progress = *stored;
  morvanto::ScreenRecord yard, shoreRecord;
  ASSERT_TRUE(progress.FindSceneRecord(1, yard));
  ASSERT_TRUE(progress.FindSceneRecord(7, shoreRecord));
  EXPECT_EQ(yard.progress, morvanto::kProgressCompleted);
  EXPECT_EQ(shoreRecord.progress, morvanto::kProgressCompleted);
  EXPECT_EQ(progress.stars, 30) << "10 and 5 for each visit";
  std::system(("rm -rf '" + tmp + "'").c_str());
}

}  // namespace
