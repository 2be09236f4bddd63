// The game as a player runs it: the real binary in a real X server (Xvfb), with SDL's X11
// video driver and a GL context of its own rather than the offscreen driver, on the real
// clock. It follows first_screen.steps: at each `shows` the window must come to show the
// golden frame the headless run shows, the clicks go through the X server, and the game
// must leave through the exit confirmation with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "golden_frames.h"
#include "screen_steps.h"
#include "test_support.h"
#include "x_session.h"

namespace {

using testsupport::ScreenStep;
using Clock = std::chrono::steady_clock;

// The screen is larger than the game's window, so a window that went full screen shows.
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
constexpr int kWindowWidth = 1024, kWindowHeight = 768;
// How long one step may take to appear (a sanitized build on a loaded machine is slow).
constexpr int kStepTimeoutMs = 60000;
// The headless frames draw the software cursor; the window has a hardware cursor, which
// no window dump shows: a 32 x 32 cursor more may differ.
constexpr size_t kCursorPixels = 32 * 32;

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override { mDir = testsupport::MakeTempDir("e2e-window"); }

  std::string Log() const { return testsupport::ReadFile(mDir + "/log.txt"); }
  std::string Details() const {
    return "\n--- game log ---\n" + Log() + "\n--- game output ---\n" +
           testsupport::ReadFile(mDir + "/output.txt");
  }

  // Waits for a log line after `*at`, moving `*at` to it.
  bool WaitForLogLine(const std::string& text, size_t* at) {
    const auto end = Clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
    do {
      const size_t found = Log().find(text, *at);
      if (found != std::string::npos) {
        *at = found;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < end && mGame.Running());
    return Log().find(text, *at) != std::string::npos;
  }

  // Waits until the window shows the checkpoint's golden frame in two pictures running,
  // so that a dialog still sliding the last pixel into place is not clicked yet; on a
  // timeout the last picture and its difference image are written and the failure names
  // the checkpoint.
  ::testing::AssertionResult WaitForFrame(const ScreenStep& step) {
    testsupport::GoldenOptions options;
    options.maxDifferingPixels += kCursorPixels + size_t(step.windowExtraPixels);
    options.outputName = "window-" + step.text;
    options.mayUpdate = false;
    testsupport::Frame golden, shown;
    std::string error;
    if (!testsupport::LoadPng(testsupport::GoldenPath(step.text), &golden, &error))
      return ::testing::AssertionFailure() << "checkpoint '" << step.text << "': " << error
                                           << " (the headless test makes it)";
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds(kStepTimeoutMs);
    bool captured = false;
    int matches = 0;
    do {
      captured = mX.Capture(mWindow, mDir, &shown, &error);
      const auto d = testsupport::CompareFrames(golden, shown, options.channelTolerance);
      matches = captured && d.sameSize && d.differing <= options.maxDifferingPixels ? matches + 1 : 0;
      if (matches == 2) {
        // How close the window came to the bound, for a look at a run on a loaded machine.
        std::printf("checkpoint %s: shown after %lld ms, %zu of at most %zu pixels differ\n",
                    step.text.c_str(),
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               Clock::now() - start).count()),
                    d.differing, options.maxDifferingPixels);
        return ::testing::AssertionSuccess();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(matches ? 100 : 250));
    } while (Clock::now() < end && mGame.Running());
    if (!captured) return ::testing::AssertionFailure() << "checkpoint '" << step.text << "': " << error;
    return testsupport::MatchesGolden(step.text, shown, options);
  }

  std::string mDir;
  testsupport::XSession mX;
  testsupport::ChildProcess mGame;
  std::string mWindow;
};

TEST_F(RealWindow, TheGameFollowsTheFirstScreenStepsInAnXWindowAndLeavesWithStatusZero) {
  std::vector<ScreenStep> steps;
  std::string error;
  ASSERT_TRUE(testsupport::LoadScreenSteps(testsupport::TestsDir() + "/e2e/first_screen.steps",
                                           &steps, &error))
      << error;
  ASSERT_TRUE(mX.Start(kScreenWidth, kScreenHeight, mDir, &error)) << error;

  // The test process draws offscreen; the game gets the X server instead.
  ASSERT_TRUE(mGame.Start(
      {testsupport::GameBinary(), "--content", testsupport::SourceDir() + "/content", "--prefs",
       mDir + "/prefs", "--windowed", "--log", mDir + "/log.txt"},
      {mX.DisplayVariable(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
       "LSAN_OPTIONS=suppressions=" + testsupport::TestsDir() + "/lsan.supp:print_suppressions=0"},
      mDir + "/output.txt", &error))
      << error;
  mWindow = mX.WaitForWindowOf(mGame.Pid(), kStepTimeoutMs);
  ASSERT_NE(mWindow, "") << "the game showed no window on " << mX.Display() << Details();

  // A window of the game's size on the larger screen, drawn through X11 and real GL.
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(mX.Geometry(mWindow, &x, &y, &w, &h));
  EXPECT_EQ(w, kWindowWidth);
  EXPECT_EQ(h, kWindowHeight);
  size_t logAt = 0;
  ASSERT_TRUE(WaitForLogLine("Renderer '", &logAt)) << Details();
  const std::string log = Log();
  const std::string rendererLine = log.substr(logAt, log.find('\n', logAt) - logAt);
  EXPECT_NE(rendererLine.find("video driver 'x11'"), std::string::npos) << rendererLine;
  EXPECT_NE(rendererLine.find(", GL '"), std::string::npos) << rendererLine;

  logAt = 0;
  for (const ScreenStep& s : steps) {
    SCOPED_TRACE("first_screen.steps line " + std::to_string(s.line));
    switch (s.kind) {
      case ScreenStep::kLog:
        ASSERT_TRUE(WaitForLogLine(s.text, &logAt)) << "no log line '" << s.text << "'" << Details();
        break;
      case ScreenStep::kShows:
        ASSERT_TRUE(WaitForFrame(s)) << Details();
        break;
      case ScreenStep::kClick:
        ASSERT_TRUE(mX.Click(mWindow, s.x, s.y)) << "xdotool could not click";
        break;
      case ScreenStep::kMove:
        ASSERT_TRUE(mX.Move(mWindow, s.x, s.y)) << "xdotool could not move the pointer";
        break;
      case ScreenStep::kType:
        ASSERT_TRUE(mX.Type(s.text)) << "xdotool could not type";
        break;
      case ScreenStep::kWait:
        std::this_thread::sleep_for(std::chrono::milliseconds(s.ms));
        break;
      case ScreenStep::kEnds: {
        int status = -1;
        ASSERT_TRUE(mGame.Wait(kStepTimeoutMs, &status)) << "the game did not end" << Details();
        EXPECT_EQ(status, 0) << Details();
        EXPECT_NE(Log().find("Shutting down"), std::string::npos) << Details();
        break;
      }
    }
  }
}

}  // namespace
