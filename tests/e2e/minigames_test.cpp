// The minigame screens end to end, headless, driven by the input scripts of
// tests/e2e/<game>/: the developer screens on a copy of the content whose main loop opens
// them as the map opens a minigame (its index selected in gameplay mode 8), and the
// jigsaw, the memory game and the guessing game played from the map by a seeded player,
// left and resumed. Each run's log, a frame of it and the saved progress are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "shell/minigame_records.h"
#include "shell/progress_record.h"
#include "game_run.h"
#include "tester_profile.h"
#include "test_support.h"

namespace {

// A copy of the sample content whose main loop opens one screen on the minigame `index`,
// for a profile "Tester", as the map does, and quits when the screen is left.
std::string ContentOpening(const std::string& screen, unsigned index) {
  const std::string content = testsupport::CopyContent(
      testsupport::SourceDir() + "/content", testsupport::MakeTempDir(screen) + "/content");
  EXPECT_FALSE(content.empty());
  testsupport::WriteFile(
      content + "/scripts/mainloop.lua",
      "OpenModal{ type = 'TModalWindow', name = 'main_loop' }\n"
      "if get_user_count() == 0 then create_user('Tester') end\n"
      "InitializeGameState()\n"
      "SelectVisitId(" + std::to_string(index) + ") SelectGameplay(8) SelectReward(10)\n"
      "DoModal('screens/" + screen + ".lua')\n"
      "PostMessage(CreateNamedMessage(kQuitNow, 'Quit'))\n");
  return content;
}

// A run of the input script tests/e2e/<script> on the content and the preferences, of
// frames `stepMs` apart.
testsupport::GameRunResult Play(const std::string& tag, const std::string& content,
                                const std::string& script, const std::string& prefs, long frames,
                                uint32_t stepMs = 16) {
  testsupport::GameRun run;
  run.content = content;
  run.prefs = prefs;
  run.input = testsupport::ReadFile(testsupport::TestsDir() + "/e2e/" + script);
  run.frames = frames;
  run.stepMs = stepMs;
  return testsupport::RunHeadless(tag, run);
}

bool Near(uint32_t argb, uint32_t rgb, int tolerance = 24) {
  for (int shift : {16, 8, 0}) {
    const int a = int((argb >> shift) & 0xff), b = int((rgb >> shift) & 0xff);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

struct Frame {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

Frame ReadFrame(const std::string& path) {
  Frame frame;
  EXPECT_TRUE(testsupport::ReadPngPixels(path, &frame.w, &frame.h, &frame.px)) << path;
  EXPECT_EQ(frame.w, 1024);
  EXPECT_EQ(frame.h, 768);
  return frame;
}

void ExpectScreenLog(const testsupport::GameRunResult& run, const std::string& screen, const std::string& type) {
  EXPECT_EQ(run.exitCode, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("Starting " + screen), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Init end"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Window type " + type + " is not part of this build"), std::string::npos);
  EXPECT_EQ(run.log.find("Script error"), std::string::npos) << run.log;
}

TEST(MinigamesEndToEnd, TheDeveloperScreensOpenTheirStyles) {
  struct Case {
    const char* screen;
    const char* type;
    const char* input;
  };
  const Case cases[] = {{"performance_screen1", "PerformanceScreen1", "performance/language.txt"},
                        {"performance_screen2", "PerformanceScreen2", "performance/path.txt"},
                        {"performance_screen3", "PerformanceScreen3", "performance/language.txt"}};
  for (const Case& c : cases) {
    // A prefs folder of its own (the run's): the screens keep nothing worth keeping.
    const testsupport::GameRunResult run =
        Play(c.screen, ContentOpening(c.screen, 11), c.input, "", 320);
    ExpectScreenLog(run, c.screen, c.type);
    EXPECT_NE(run.log.find("dialog umw_reward: " + std::string(c.screen) + "_umw_11"),
              std::string::npos);
    const std::string shot = run.ShotPath("screen");
    const Frame frame = ReadFrame(shot);
    if (frame.px.empty()) continue;
    if (std::string(c.type) == "PerformanceScreen1") {
      // The German sample: its flag, black, red and gold, and the texts in white.
      EXPECT_TRUE(Near(frame.At(512, 163), 0x000000)) << std::hex << frame.At(512, 163);
      EXPECT_TRUE(Near(frame.At(512, 190), 0xDC0000)) << std::hex << frame.At(512, 190);
      EXPECT_TRUE(Near(frame.At(512, 216), 0xFFCE00)) << std::hex << frame.At(512, 216);
      int white = 0;
      for (int x = 112; x < 912; ++x) white += Near(frame.At(x, 270), 0xFFFFFF, 40) ? 1 : 0;
      EXPECT_GT(white, 50) << "the first sample line";
    } else if (std::string(c.type) == "PerformanceScreen2") {
      EXPECT_TRUE(Near(frame.At(650, 300), 0x28AA3C)) << std::hex << frame.At(650, 300) << " the parrot";
    } else {
      EXPECT_TRUE(Near(frame.At(1000, 755), 0xEBD7AA)) << std::hex << frame.At(1000, 755) << " the HUD";
    }
  }
}

// The profile the map round trips play: "Tester", the first ten scenes of the catalogue
// done (so that the map shows every minigame icon) and every introduction seen.
void SeedTester(const std::string& folder) {
  testsupport::TesterProfile tester;
  tester.tipsShown = testsupport::IntroductionsSeen();
  tester.visitsDone = testsupport::FirstCatalogueVisits(10);
  testsupport::SeedTesterProfile(folder, tester);
}

struct RoundTrip {
  const char* game;    // the folder of its input scripts
  const char* screen;  // its style
  const char* type;
  uint32_t index;      // its record's key
};

// The test's name in CTest's list.
void PrintTo(const RoundTrip& game, std::ostream* out) { *out << game.game; }

// The round trips are long: frames of 32 ms halve their work. The guessing game's later
// rounds draw their names on the screen's clock, so its scripts hold for this step only.
constexpr uint32_t kRoundTripStepMs = 32;

class MinigameRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// The part of the game that the leave script plays, as the record keeps it.
void ExpectPartStored(const RoundTrip& game, morvanto::ScreenRecord& record) {
  switch (game.index) {
    case 13:
      EXPECT_EQ(record.minigameWord, (1u << 0) | (1u << 2)) << "pieces 0 and 2 fixed";
      break;
    case 11:
      EXPECT_EQ(morvanto::ScreenRecord::PexesoState(record).GetPairsFound(), 1u) << "the zebras";
      break;
    case 12: {
      const morvanto::ScreenRecord::KufrState kufr(record);
      EXPECT_EQ(kufr.GetOpenedTotal(), 6u) << "four covers of the first round, two of the second";
      EXPECT_EQ(kufr.GetOpenedThisRound(), 2u);
      EXPECT_EQ(kufr.GetRound(), 1);
      break;
    }
    default:
      ADD_FAILURE() << game.index;
  }
}

// The game is opened from the map's icon, part of it played and left by the HUD's map
// button; a second run on the same preferences opens it again and finishes it, which the
// resume script can only do when the stored part came back.
TEST_P(MinigameRoundTrip, LeftByTheMapButtonAndFinishedOnTheResume) {
  const RoundTrip& game = GetParam();
  const std::string prefs = testsupport::MakeTempDir(std::string("e2e-") + game.game) + "/prefs";
  SeedTester(prefs);
  const int32_t starsBefore = testsupport::StoredProgress(prefs)->stars;
  const std::string content = testsupport::SourceDir() + "/content";  // the map is its home
  const std::string opening = std::string("main loop: opening screens/") + game.screen + ".lua";

  const std::string name = game.game;
  const testsupport::GameRunResult leave =
      Play(name + "-leave", content, name + "/leave.txt", prefs, 1200, kRoundTripStepMs);
  ExpectScreenLog(leave, game.screen, game.type);
  const size_t opened = leave.log.find(opening);
  ASSERT_NE(opened, std::string::npos) << leave.log;
  EXPECT_NE(leave.log.find("main loop: opening screens/map_menu.lua", opened), std::string::npos)
      << "the map button leads back to the map";
  std::unique_ptr<morvanto::ProgressRecord> progress = testsupport::StoredProgress(prefs);
  ASSERT_TRUE(progress);
  morvanto::ScreenRecord record;
  ASSERT_TRUE(progress->FindMinigameRecord(game.index, record));
  EXPECT_EQ(record.progress, 1);
  EXPECT_EQ(record.penaltyPoints, 0);
  ExpectPartStored(game, record);
  EXPECT_EQ(progress->stars, starsBefore);

  const testsupport::GameRunResult resume =
      Play(name + "-resume", content, name + "/resume.txt", prefs, 1600, kRoundTripStepMs);
  ExpectScreenLog(resume, game.screen, game.type);
  EXPECT_TRUE(resume.EndedByItself()) << resume.log;
  const size_t reopened = resume.log.find(opening);
  ASSERT_NE(reopened, std::string::npos) << resume.log;
  EXPECT_NE(resume.log.find("main loop: opening screens/map_menu.lua", reopened), std::string::npos)
      << "the end of the game leads back to the map";
  progress = testsupport::StoredProgress(prefs);
  ASSERT_TRUE(progress);
  ASSERT_TRUE(progress->FindMinigameRecord(game.index, record));
  EXPECT_EQ(record.progress, morvanto::kProgressCompleted);
  EXPECT_EQ(record.penaltyPoints, 0);
  EXPECT_EQ(record.failed, 0);
  EXPECT_EQ(progress->stars, starsBefore + 10) << "the whole reward";
  // The map again: its wooden panel, the memory game's icon and the grass.
  const Frame map = ReadFrame(resume.ShotPath("map"));
  if (map.px.empty()) return;
  EXPECT_TRUE(Near(map.At(100, 20), 0xC4965C)) << std::hex << map.At(100, 20) << " the panel";
  EXPECT_TRUE(Near(map.At(625, 700), 0xDC5050)) << std::hex << map.At(625, 700) << " the icon";
  EXPECT_TRUE(Near(map.At(655, 710), 0x5078DC)) << std::hex << map.At(655, 710) << " the icon";
  // Grass that no location covers, whichever visits are done.
  EXPECT_TRUE(Near(map.At(250, 610), 0x70B054)) << std::hex << map.At(250, 610) << " the grass";
}

INSTANTIATE_TEST_SUITE_P(, MinigameRoundTrip,
                         ::testing::Values(RoundTrip{"puzzle", "puzzle_1", "Puzzle", 13},
                                           RoundTrip{"pexeso", "pexeso", "Pexeso", 11},
                                           RoundTrip{"kufr", "kufr", "Kufr", 12}),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) {
                           return std::string(info.param.game);
                         });

}  // namespace
