// The cutscene routes of the sample main loop end to end, on the game's own content, driven
// by the input scripts of tests/e2e/scripted/: a new profile sees the intro before its
// first map; a profile one visit before the milestone (the checked-in preferences of
// tests/e2e/scripted/before_milestone/) finishes that visit on the map, watches the TV
// studio's milestone broadcast, the outro and then the map's main menu of a game begun
// anew; and the same way stopped by its frame limit while the broadcast's first balloon
// shows.
//
// The fixture is made by this file too: with MORVANTO_WRITE_FIXTURES=1 in the environment,
// the fixture test writes it anew from the sample catalogue before it checks it (the check
// fails once the catalogue's first visits are no longer the fixture's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game_run.h"
#include "shell/progress_record.h"
#include "test_support.h"
#include "tester_profile.h"

namespace {

constexpr size_t kVisitsBeforeMilestone = 19;
// The one-time tips a player one visit before the milestone has long seen: the map's and
// the scenes' (the intro's own bit 48 too).
constexpr uint32_t kSeenTips = 41;
constexpr uint32_t kIntroPlayedTip = 48;
// The stars the nineteen visits paid.
constexpr int32_t kFixtureStars = 190;

std::string ScriptedDir() { return testsupport::TestsDir() + "/e2e/scripted"; }
std::string FixtureDir() { return ScriptedDir() + "/before_milestone"; }

// The player one visit before the milestone: the catalogue's first nineteen visits done,
// the tips seen, the stars those visits paid.
testsupport::TesterProfile BeforeMilestone() {
  testsupport::TesterProfile tester;
  tester.level = 2;  // the second visit of the catalogue waits for rank 2
  tester.stars = kFixtureStars;
  for (uint32_t tip = 0; tip < kSeenTips; ++tip) tester.tipsShown.push_back(tip);
  tester.tipsShown.push_back(kIntroPlayedTip);
  tester.visitsDone = testsupport::FirstCatalogueVisits(kVisitsBeforeMilestone);
  return tester;
}

void WriteFixture(const std::string& dir) {
  const std::string prefs = testsupport::MakeTempDir("before-milestone") + "/prefs";
  testsupport::SeedTesterProfile(prefs, BeforeMilestone());
  testsupport::WriteFile(dir + "/prefs.dat", testsupport::ReadFile(prefs + "/prefs.dat"));
}

// A fresh preferences folder holding the fixture.
std::string FixturePrefs(const std::string& tag) {
  const std::string prefs = testsupport::MakeTempDir(tag) + "/prefs";
  testsupport::WriteFile(prefs + "/prefs.dat", testsupport::ReadFile(FixtureDir() + "/prefs.dat"));
  return prefs;
}

// A run of the game on the sample content.
testsupport::GameRunResult Play(const std::string& script, const std::string& prefs, long frames,
                                const std::string& extraOptions = "") {
  testsupport::GameRun run;
  run.prefs = prefs;
  run.input = testsupport::ReadFile(ScriptedDir() + "/" + script + ".txt");
  run.frames = frames;
  run.extraOptions = extraOptions;
  // The way through a scene's end to the studio is long for a loaded machine.
  return testsupport::RunHeadless("e2e-scripted-" + script, run);
}

// Whether the lines are in the log, in the order given.
bool InOrder(const std::string& log, const std::vector<std::string>& lines) {
  return testsupport::MissingInOrder(log, lines).empty();
}

// A shot's pixels, read once.
struct Shot {
  explicit Shot(const std::string& png) { EXPECT_TRUE(testsupport::ReadPngPixels(png, &w, &h, &px)) << png; }
  // A pixel as 0xRRGGBB.
  uint32_t At(int x, int y) const {
    return x < w && y < h ? px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF : 0xFFFFFFFFu;
  }
  // How many pixels of the rectangle are near white: a text's strokes.
  int LightPixels(int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint32_t p = At(x, y);
        n += ((p >> 16) & 0xff) > 220 && ((p >> 8) & 0xff) > 220 && (p & 0xff) > 220 ? 1 : 0;
      }
    return n;
  }
  int w = 0, h = 0;
  std::vector<uint32_t> px;
};

bool Near(uint32_t rgb, uint32_t want, int tolerance = 24) {
  for (int shift : {16, 8, 0}) {
    const int a = int((rgb >> shift) & 0xff), b = int((want >> shift) & 0xff);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

void ExpectCleanRun(const testsupport::GameRunResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.output << r.log;
  EXPECT_EQ(r.log.find("Unknown window type 'DummyScreen'"), std::string::npos);
  EXPECT_EQ(r.log.find("Window type DummyScreen is not part of this build"), std::string::npos);
  EXPECT_EQ(r.log.find("Script error"), std::string::npos) << r.log;
}

// The studio's broadcast: the presenter's balloon (dark, with light text) and the on-air sign.
constexpr uint32_t kBalloon = 0x1D313C;
constexpr uint32_t kOnAir = 0xD21E28;
constexpr uint32_t kMainMenuWall = 0xAA5A3C;
// The frame at which tv_studio_wait.txt is stopped: the studio opens at about 22.7 s of
// its route, the first balloon shows from about 24.9 s for 8.2 s.
constexpr long kWaitFrames = 1750;

TEST(ScriptedRoutes, ANewProfileSeesTheIntroOnceBeforeItsFirstMap) {
  // A profile that has never been on the map.
  const std::string prefs = testsupport::MakeTempDir("e2e-intro") + "/prefs";
  testsupport::SeedTesterProfile(prefs, testsupport::TesterProfile());
  const testsupport::GameRunResult first = Play("intro", prefs, 600);
  ExpectCleanRun(first);
  EXPECT_TRUE(InOrder(first.log, {"main loop: opening screens/intro.lua", "dialog umw_intro: intro_umw_1",
                                  "main loop: opening screens/map_menu.lua"}))
      << first.log;
  // The bus has stopped by the gate and the message box slides in; then the main menu.
  const Shot message(first.ShotPath("message"));
  EXPECT_TRUE(Near(message.At(160, 560), 0xF0C828)) << "the bus";
  EXPECT_TRUE(Near(message.At(620, 560), 0xF3EDCD)) << "the message box";
  EXPECT_TRUE(Near(Shot(first.ShotPath("map")).At(100, 400), kMainMenuWall)) << "the main menu's wall";
  const std::unique_ptr<morvanto::ProgressRecord> record = testsupport::StoredProgress(prefs);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->IsTipShown(kIntroPlayedTip));

  // The next start goes straight to the map.
  const testsupport::GameRunResult second = Play("intro", prefs, 200);
  ExpectCleanRun(second);
  EXPECT_EQ(second.log.find("screens/intro.lua"), std::string::npos) << second.log;
  EXPECT_NE(second.log.find("main loop: opening screens/map_menu.lua"), std::string::npos);
}

TEST(ScriptedFixture, TheProfileStandsOneVisitBeforeTheMilestone) {
  if (std::getenv("MORVANTO_WRITE_FIXTURES")) WriteFixture(FixtureDir());
  const std::unique_ptr<morvanto::ProgressRecord> record = testsupport::StoredProgress(FixturePrefs("fixture-check"));
  ASSERT_NE(record, nullptr);
  // Exactly the catalogue's first nineteen visits: the map offers the next ones, and the
  // next finished visit is the twentieth.
  const std::vector<uint32_t> first = testsupport::FirstCatalogueVisits(kVisitsBeforeMilestone);
  std::vector<uint32_t> done;
  for (uint32_t id = 1; id < morvanto::kVisitIdLimit; ++id)
    if (record->IsVisitDone(id)) done.push_back(id);
  std::vector<uint32_t> expected = first;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(done, expected) << "the catalogue has changed: MORVANTO_WRITE_FIXTURES=1 writes the fixture anew";
  EXPECT_EQ(record->scriptBlock, 0u);
  EXPECT_EQ(record->stars, kFixtureStars);
  EXPECT_EQ(record->level, 2u);
  EXPECT_TRUE(record->IsTipShown(31)) << "the map has introduced itself";
  EXPECT_TRUE(record->IsTipShown(kIntroPlayedTip));
  EXPECT_EQ(testsupport::StoredProfileName(FixturePrefs("fixture-name")), "Tester");
}

TEST(ScriptedRoutes, TheTwentiethVisitOpensTheMilestonesBroadcastThenTheOutroStartsTheGameAnew) {
  const std::string prefs = FixturePrefs("e2e-tv-studio");
  const testsupport::GameRunResult r = Play("tv_studio", prefs, 4000);
  ExpectCleanRun(r);
  EXPECT_TRUE(r.EndedByItself()) << r.log;
  EXPECT_TRUE(InOrder(r.log, {"main loop: opening screens/map_menu.lua", "main loop: opening screens/elephants.lua",
                              "main loop: opening screens/tv_studio.lua", "main loop: opening screens/outro.lua",
                              "dialog umw_intro: outro_umw_1", "main loop: opening screens/map_menu.lua"}))
      << r.log;
  EXPECT_EQ(r.log.find("screens/intro.lua"), std::string::npos) << "the new game goes on without the intro";

  // The broadcast from block 20: the first balloon, then the trophy on the stage.
  const Shot milestone(r.ShotPath("milestone"));
  EXPECT_TRUE(Near(milestone.At(100, 240), kBalloon)) << std::hex << milestone.At(100, 240);
  EXPECT_GT(milestone.LightPixels(90, 232, 530, 258), 300) << "the line's text";
  EXPECT_TRUE(Near(milestone.At(150, 140), kOnAir)) << std::hex << milestone.At(150, 140);
  const Shot trophy(r.ShotPath("trophy"));
  EXPECT_TRUE(Near(trophy.At(490, 440), 0xF0C030, 40)) << std::hex << trophy.At(490, 440);
  // The outro's message box, then the new game's main menu.
  EXPECT_TRUE(Near(Shot(r.ShotPath("outro")).At(620, 300), 0xF3EDCD)) << "the message box";
  EXPECT_TRUE(Near(Shot(r.ShotPath("menu")).At(100, 400), kMainMenuWall)) << "the main menu's wall";

  // The outro has started the game anew: no stars, no scene record, no visit done.
  const std::unique_ptr<morvanto::ProgressRecord> record = testsupport::StoredProgress(prefs);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->stars, 0);
  EXPECT_EQ(record->sceneSlotCount, 0u);
  EXPECT_EQ(record->scriptBlock, 0u);
  EXPECT_EQ(record->level, 1u);
  for (uint32_t id : testsupport::FirstCatalogueVisits(kVisitsBeforeMilestone + 1)) EXPECT_FALSE(record->IsVisitDone(id)) << id;
  EXPECT_TRUE(record->IsTipShown(kIntroPlayedTip)) << "marked again by the main loop";
}

TEST(ScriptedRoutes, TheBroadcastsFirstBalloonShowsItsLine) {
  const std::string shot = testsupport::MakeTempDir("e2e-tv-studio-wait") + "/last.png";
  const testsupport::GameRunResult r = Play("tv_studio_wait", FixturePrefs("e2e-tv-studio-wait"), kWaitFrames,
                                            "--screenshot '" + shot + "'");
  ExpectCleanRun(r);
  EXPECT_NE(r.log.find("Stopping after " + std::to_string(kWaitFrames) + " frames"), std::string::npos) << r.log;
  EXPECT_TRUE(InOrder(r.log, {"main loop: opening screens/elephants.lua", "main loop: opening screens/tv_studio.lua"}))
      << r.log;
  EXPECT_EQ(r.log.find("screens/outro.lua"), std::string::npos);
  const Shot last(shot);
  EXPECT_TRUE(Near(last.At(100, 240), kBalloon)) << std::hex << last.At(100, 240);
  EXPECT_GT(last.LightPixels(90, 232, 530, 258), 300) << "the line's text";
  EXPECT_TRUE(Near(last.At(150, 140), kOnAir)) << std::hex << last.At(150, 140);
}

}  // namespace
