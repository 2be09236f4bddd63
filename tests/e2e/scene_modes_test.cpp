// The feeding, the camera hunt and the asked-for animal end to end: the game on its own
// content, headless, driven by the input scripts of tests/e2e/scene_modes/ along the map's
// route (the map, the visit's location, the visit to its end, the map again). Each run
// starts from the Tester seeded as a player who has played the catalogue up to the visit
// (the first visits of the yard and the shore, then the savannah, then the yard's camera
// visit): the savannah fed with one wrong food on the way, the yard's herd photographed
// with one shot before the flash has charged, the beasts' wood played with one wrong
// animal, and the camera aimed at the calf until the frame limit stops the run, for its
// last frame: the sharp viewfinder on the blurred yard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_run.h"
#include "shell/progress_record.h"
#include "test_support.h"
#include "tester_profile.h"

namespace {

// The stars the Tester holds when a run begins.
constexpr int32_t kStartStars = 40;

// The visits the Tester has done before each run, in the order played: the tutorial, the
// elephants' yard, the polar shore and the yard's second visit, then the savannah (visit
// 3), then the yard's camera visit (4). The map offers the shore's second visit beside
// each next one.
const std::vector<uint32_t> kBeforeFeeding = {5, 1, 7, 21};
const std::vector<uint32_t> kBeforeCamera = {5, 1, 7, 21, 3};
const std::vector<uint32_t> kBeforeConcrete = {5, 1, 7, 21, 3, 4};

// A fresh folder with the Tester who has done `visits`.
std::string SeededPrefs(const std::string& tag, const std::vector<uint32_t>& visits) {
  const std::string prefs = testsupport::MakeTempDir(tag) + "/prefs";
  testsupport::TesterProfile tester;
  tester.stars = kStartStars;
  tester.tipsShown = testsupport::IntroductionsSeen();
  // The first scene's explanation and the tutorial's tips belong to the visits done.
  for (uint32_t tip : {21u, 24u, 25u, 27u, 29u}) tester.tipsShown.push_back(tip);
  tester.visitsDone = visits;
  testsupport::SeedTesterProfile(prefs, tester);
  return prefs;
}

testsupport::GameRunResult Play(const std::string& script, const std::string& prefs, long frames,
                                const std::string& extraOptions = "") {
  testsupport::GameRun run;
  run.prefs = prefs;
  run.input = testsupport::ReadFile(testsupport::TestsDir() + "/e2e/scene_modes/" + script + ".txt");
  run.frames = frames;
  run.extraOptions = extraOptions;
  return testsupport::RunHeadless("e2e-scene-modes-" + script, run);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A run that went from the map into the screen, played it to its end (the did-you-know
// message of an animal mode before the leave), came back to the map and quit there.
void ExpectVisitFromTheMap(const testsupport::GameRunResult& run, const std::string& screen) {
  EXPECT_EQ(run.exitCode, 0) << run.output << run.log;
  EXPECT_TRUE(run.EndedByItself()) << "the script's quit ends it";
  const std::string& log = run.log;
  const std::string map = "main loop: opening screens/map_menu.lua";
  const size_t first = log.find(map);
  const size_t opened = log.find("main loop: opening screens/" + screen + ".lua", first);
  const size_t started = log.find("Starting " + screen, opened);
  const size_t dyk = log.find("dialog did_you_know: ", started);
  const size_t back = log.find(map, dyk);
  ASSERT_NE(first, std::string::npos) << log;
  ASSERT_NE(opened, std::string::npos) << screen << " after the map\n" << log;
  ASSERT_NE(started, std::string::npos) << log;
  ASSERT_NE(dyk, std::string::npos) << log;
  EXPECT_NE(back, std::string::npos) << "the map again after the scene\n" << log;
  EXPECT_EQ(Count(log, "Starting " + screen), 1u) << log;
  EXPECT_EQ(Count(log, "dialog did_you_know: "), 1u) << log;
  EXPECT_EQ(log.find("Script error"), std::string::npos) << log;
}

// What the folder holds after a visit played to its end from the Tester who had done
// `before`: the visit completed with its penalty points, every visit done before still
// done and complete, the stars up by what the visit paid.
void ExpectStored(const std::string& prefs, uint32_t visit, int32_t penalty,
                  const std::vector<uint32_t>& before, int32_t paid) {
  const auto progress = testsupport::StoredProgress(prefs);
  ASSERT_NE(progress, nullptr);
  morvanto::ScreenRecord record;
  ASSERT_TRUE(progress->FindSceneRecord(visit, record)) << "visit " << visit;
  EXPECT_EQ(record.progress, morvanto::kProgressCompleted);
  EXPECT_EQ(record.penaltyPoints, penalty);
  EXPECT_TRUE(progress->IsVisitDone(visit));
  for (uint32_t done : before) {
    morvanto::ScreenRecord earlier;
    EXPECT_TRUE(progress->IsVisitDone(done)) << done;
    if (progress->FindSceneRecord(done, earlier)) {
      EXPECT_EQ(earlier.progress, morvanto::kProgressCompleted) << "visit " << done;
    }
  }
  EXPECT_EQ(progress->stars, kStartStars + paid);
}

TEST(SceneModes, TheSavannahIsFedFromTheMapWithOneWrongFood) {
  const std::string prefs = SeededPrefs("e2e-scene-modes-feed", kBeforeFeeding);
  const testsupport::GameRunResult feed = Play("feed", prefs, 4000);
  ExpectVisitFromTheMap(feed, "african_savannah");
  // 15 less the wrong food, and 5.
  ExpectStored(prefs, 3, 1, kBeforeFeeding, 19);
}

TEST(SceneModes, TheYardsHerdIsPhotographedFromTheMapWithOneShotTooEarly) {
  const std::string prefs = SeededPrefs("e2e-scene-modes-camera", kBeforeCamera);
  const testsupport::GameRunResult camera = Play("camera", prefs, 4000);
  ExpectVisitFromTheMap(camera, "elephants");
  // 15 and 5: the shot too early costs nothing. The camera visit keeps a record of its
  // own: the yard's find visit on the same screen is still complete.
  ExpectStored(prefs, 4, 0, kBeforeCamera, 20);
  const auto progress = testsupport::StoredProgress(prefs);
  ASSERT_NE(progress, nullptr);
  morvanto::ScreenRecord yard;
  ASSERT_TRUE(progress->FindSceneRecord(1, yard));
  EXPECT_EQ(yard.progress, morvanto::kProgressCompleted);
  EXPECT_EQ(yard.Name(), "elephants");
}

TEST(SceneModes, TheBeastsWoodIsPlayedFromTheMapWithOneWrongAnimal) {
  const std::string prefs = SeededPrefs("e2e-scene-modes-concrete", kBeforeConcrete);
  const testsupport::GameRunResult concrete = Play("concrete", prefs, 4000);
  ExpectVisitFromTheMap(concrete, "beasts");
  // 10 less the wrong animal, and 5.
  ExpectStored(prefs, 6, 1, kBeforeConcrete, 14);
}

struct Frame {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// How far apart two pixels are: the largest of their channels' differences.
int Difference(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) d = std::max(d, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
  return d;
}

// The largest step between neighbouring pixels along a row from x0 to x1: an outline
// crossed there sharply gives a large one, a blurred one only small steps.
int Sharpness(const Frame& frame, int y, int x0, int x1) {
  int most = 0;
  for (int x = x0; x < x1; ++x) most = std::max(most, Difference(frame.At(x, y), frame.At(x + 1, y)));
  return most;
}

TEST(SceneModes, TheCameraAimedAtTheCalfShowsItSharpInTheViewfinderOnTheBlurredYard) {
  const std::string prefs = SeededPrefs("e2e-scene-modes-camera-aim", kBeforeCamera);
  const std::string shot = testsupport::MakeTempDir("e2e-scene-modes-camera-aim-shot") + "/camera_aim.png";
  const testsupport::GameRunResult aimed = Play("camera_aim", prefs, 900, "--screenshot " + shot);
  EXPECT_EQ(aimed.exitCode, 0) << aimed.output << aimed.log;
  EXPECT_FALSE(aimed.EndedByItself()) << "the frame limit stops it";
  EXPECT_NE(aimed.log.find("Starting elephants"), std::string::npos) << aimed.log;
  Frame frame;
  ASSERT_TRUE(testsupport::ReadPngPixels(shot, &frame.w, &frame.h, &frame.px));
  ASSERT_EQ(frame.w, 1024);
  ASSERT_EQ(frame.h, 768);
  // The camera held at (693, 470): the calf's outline inside the viewfinder is sharp, the
  // mother's, far outside the camera, blurred; the camera's dark body around the
  // viewfinder.
  EXPECT_GT(Sharpness(frame, 470, 640, 745), 80) << "the calf in the viewfinder";
  EXPECT_LT(Sharpness(frame, 357, 150, 420), 30) << "the mother, blurred";
  EXPECT_LT(Difference(frame.At(560, 560), 0x2A2A30), 40) << std::hex << frame.At(560, 560);
  // Nothing has been photographed: the visit is in play.
  const auto progress = testsupport::StoredProgress(prefs);
  ASSERT_NE(progress, nullptr);
  morvanto::ScreenRecord camera;
  ASSERT_TRUE(progress->FindSceneRecord(4, camera));
  EXPECT_EQ(camera.progress, 1);
}

}  // namespace
