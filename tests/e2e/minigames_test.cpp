// The minigame screens end to end: the game on a copy of its own content, headless,
// driven by the input scripts of tests/e2e/<game>/, its main loop opening the screen as
// the map does (the minigame's index selected in gameplay mode 8). Each run's log, a frame
// of it and the saved progress are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fw/prefs.h"
#include "shell/progress_record.h"
#include "game_run.h"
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

// A run of the input script tests/e2e/<script> on the content and the preferences.
testsupport::GameRunResult Play(const std::string& tag, const std::string& content,
                                const std::string& script, const std::string& prefs, long frames) {
  testsupport::GameRun run;
  run.content = content;
  run.prefs = prefs;
  run.input = testsupport::ReadFile(testsupport::TestsDir() + "/e2e/" + script);
  run.frames = frames;
  run.timeoutSeconds = 180;
  return testsupport::RunHeadless(tag, run);
}

morvanto::ProgressRecord StoredProgress(const std::string& prefs) {
  fw::SetPrefsFolder(prefs);
  TPrefs stored(true);
  morvanto::ProgressRecord record;
  morvanto::LoadProgressRecord(stored, 0, record);
  return record;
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

TEST(MinigamesEndToEnd, TheJigsawIsLeftWithTwoPiecesFixedAndFinishedOnTheResume) {
  const std::string tmp = testsupport::MakeTempDir("e2e-puzzle");
  const std::string content = ContentOpening("puzzle_1", 13);
  const std::string prefs = tmp + "/prefs";

  const testsupport::GameRunResult leave = Play("puzzle-leave", content, "puzzle/leave.txt", prefs, 900);
  ExpectScreenLog(leave, "puzzle_1", "Puzzle");
  EXPECT_TRUE(leave.EndedByItself()) << "the map button leaves";
  morvanto::ProgressRecord progress = StoredProgress(prefs);
  morvanto::ScreenRecord record;
  ASSERT_TRUE(progress.FindMinigameRecord(13, record));
  EXPECT_EQ(record.progress, 1);
  EXPECT_EQ(record.minigameWord, (1u << 0) | (1u << 2)) << "pieces 0 and 2 fixed";
  EXPECT_EQ(record.penaltyPoints, 0);
  const int32_t set = record.minigameInt5848;
  EXPECT_TRUE(set == 1 || set == 2) << set;

  // The second run only finishes when the fixed pieces came back: their loose places are
  // empty, and the four others complete the picture.
  const testsupport::GameRunResult resume = Play("puzzle-resume", content, "puzzle/resume.txt", prefs, 900);
  ExpectScreenLog(resume, "puzzle_1", "Puzzle");
  progress = StoredProgress(prefs);
  ASSERT_TRUE(progress.FindMinigameRecord(13, record));
  EXPECT_EQ(record.progress, morvanto::kProgressCompleted);
  EXPECT_EQ(record.penaltyPoints, 0);
  EXPECT_EQ(progress.stars, 10) << "the jigsaw's reward";
}

}  // namespace
