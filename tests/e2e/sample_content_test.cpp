// The game on its own sample content, headless, driven by scripted input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "tester_profile.h"

namespace {

struct GameRun {
  int exitCode;
  std::string log;
};

GameRun RunGame(const std::string& input, int frames) {
  const std::string tmp = testsupport::MakeTempDir("e2e-sample");
  // A player who has been on the map, so that the map's main menu comes first.
  testsupport::TesterProfile tester;
  tester.tipsShown = testsupport::IntroductionsSeen();
  testsupport::SeedTesterProfile(tmp + "/prefs", tester);
  testsupport::WriteFile(tmp + "/input.txt", input);
  const auto r = testsupport::RunCommand(
      testsupport::GameBinary() + " --headless --content " + testsupport::SourceDir() +
          "/content --prefs " + tmp + "/prefs --input " + tmp + "/input.txt --log " + tmp +
          "/log.txt --frames " + std::to_string(frames),
      90);
  return {r.exitCode, testsupport::ReadFile(tmp + "/log.txt") + r.output};
}

TEST(SampleContent, StartsInOrderAndLeavesThroughTheExitConfirmation) {
  // Close the window, wait for the confirmation to slide in, answer "Yes".
  const GameRun run = RunGame("500 close\n1500 click 400 468\n", 3000);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  const std::vector<std::string> order = {
      "Starting renderer options", "Starting window title", "Starting sound manager",
      "Starting settings and display", "Starting frame-rate monitor",
      "Starting game state functions", "Starting cursors", "Starting button textures",
      "Starting window types", "Starting script functions", "Starting main loop script",
      "main loop: opening screens/map_menu.lua", "Starting event loop", "Shutting down"};
  size_t at = 0;
  for (const std::string& line : order) {
    const size_t found = run.log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.log;
    at = found;
  }
  // The answer ended the game, not the frame limit.
  EXPECT_EQ(run.log.find("Stopping after"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Script error"), std::string::npos) << run.log;
}

TEST(SampleContent, AnsweringNoKeepsTheGameRunning) {
  const GameRun run = RunGame("500 close\n1500 click 620 468\n", 300);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find("Stopping after 300 frames"), std::string::npos) << run.log;
}

}  // namespace
