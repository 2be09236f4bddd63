// The game on a copy of its sample content with the script it opens first broken, or its
// main-loop script missing: it stops at once with status non-zero and one fatal line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

struct GameRun {
  int exitCode;
  double seconds;
  std::string log;
};

class BrokenContent : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_ = testsupport::MakeTempDir("e2e-broken");
    content_ = tmp_ + "/content";
    std::filesystem::copy(testsupport::SourceDir() + "/content", content_,
                          std::filesystem::copy_options::recursive);
  }
  // Runs the game headless on the copy; `frames` < 0: no frame limit at all.
  GameRun Run(int frames) {
    const std::string log = tmp_ + "/log.txt";
    std::remove(log.c_str());
    const auto start = std::chrono::steady_clock::now();
    const auto r = testsupport::RunCommand(
        testsupport::GameBinary() + " --headless --content " + content_ + " --prefs " + tmp_ +
            "/prefs --log " + log + (frames >= 0 ? " --frames " + std::to_string(frames) : ""),
        120);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {r.exitCode, took.count(), testsupport::ReadFile(log)};
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // Expects a quick stop with a non-zero status and exactly one line starting `fatal`,
  // which is the log's last.
  static void ExpectOneFatalLine(const GameRun& run, const std::string& fatal) {
    EXPECT_NE(run.exitCode, 0) << run.log;
    EXPECT_NE(run.exitCode, 124) << "timed out:\n" << run.log;  // timeout's own status
    EXPECT_LT(run.seconds, 30.0) << run.log;
    EXPECT_EQ(Count(run.log, "\n" + fatal), 1) << run.log;
    const size_t last = run.log.rfind('\n', run.log.size() - 2);
    EXPECT_EQ(run.log.compare(last + 1, fatal.size(), fatal), 0) << run.log;
  }
  std::string tmp_, content_;
};

TEST_F(BrokenContent, ABrokenFirstScreenStopsTheGameNamingItsScript) {
  // Whatever the main loop opens first (for a new player, the intro before the map).
  const GameRun intact = Run(5);
  ASSERT_EQ(intact.exitCode, 0) << intact.log;
  const std::string opening = "DoModal: opening '";
  const size_t at = intact.log.find(opening);
  ASSERT_NE(at, std::string::npos) << intact.log;
  const size_t from = at + opening.size();
  const std::string first = intact.log.substr(from, intact.log.find('\'', from) - from);
  ASSERT_TRUE(testsupport::FileExists(content_ + "/" + first)) << first;

  testsupport::WriteFile(content_ + "/" + first, "return { type = 'TWindow', name = \n");
  // Without a frame limit: the fatal error alone ends the run.
  const GameRun broken = Run(-1);
  ExpectOneFatalLine(broken, "Screen '" + first + "' cannot be opened: syntax error: " + first +
                                 ":2: unexpected symbol near '<eof>'");
  EXPECT_EQ(Count(broken.log, "DoModal: opening"), 1) << broken.log;
}

TEST_F(BrokenContent, AMissingMainLoopScriptIsAFailureNotASuccess) {
  std::filesystem::remove(content_ + "/scripts/mainloop.lua");
  ExpectOneFatalLine(Run(-1),
                     "The main-loop script 'scripts/mainloop.lua' cannot be run: cannot open "
                     "scripts/mainloop.lua");
}

}  // namespace
