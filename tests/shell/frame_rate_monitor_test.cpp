// The frame-rate monitor's skip rule and averages, measured on a clock the tests step.
#include "shell/frame_rate_monitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/time.h"
#include "fw/windowmanager.h"

namespace morvanto {
namespace {

class FrameRateMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::TimeSource::UseVirtual(5000);
    clock.Start();
    // The first call only sets the start of the measurement.
    Step(100);
  }

  // Moves time on by `ms` and asks the monitor.
  bool Step(uint32_t ms) {
    fw::TimeSource::Advance(ms);
    return monitor.Update();
  }

  // The answers of `frames` frames of `ms` each, as a string of T and F.
  std::string Run(uint32_t ms, int frames) {
    std::string answers;
    for (int i = 0; i < frames; ++i) answers += Step(ms) ? 'T' : 'F';
    return answers;
  }

  TClock clock;
  FrameRateMonitor monitor{[this]() -> const TClock* { return &clock; }};
};

TEST_F(FrameRateMonitorTest, SkipPatternFollowsThisFramesRate) {
  struct Case {
    uint32_t frameMs;
    const char* answers;
  };
  const std::vector<Case> cases = {
      {20, "TTTTTTTTTTTT"},   // 50 fps
      {33, "TTTTTTTTTTTT"},   // 30.3 fps: full rate
      {34, "FTTTTTTTTTTT"},   // 29.4 fps: one frame skipped, then all run
      {40, "FTTTTTTTTTTT"},   // 25 fps
      {50, "FTTTTTTTTTTT"},   // exactly 20 fps is still in that band
      {51, "FFFFTFFFFTFF"},   // 19.6 fps: one frame in five
      {59, "FFFFTFFFFTFF"},   // 17 fps
      {66, "FFFFTFFFFTFF"},   // 15.2 fps
      {67, "FFFFFFFFFFTFFFFFFFFFFT"},  // 14.9 fps: one frame in eleven
      {100, "FFFFFFFFFFTFFFFFFFFFFT"}, // 10 fps
  };
  for (const Case& c : cases) {
    FrameRateMonitor fresh([this]() -> const TClock* { return &clock; });
    fresh.Update();  // start of measurement
    std::string answers;
    const std::string expected = c.answers;
    for (size_t i = 0; i < expected.size(); ++i) {
      fw::TimeSource::Advance(c.frameMs);
      answers += fresh.Update() ? 'T' : 'F';
    }
    EXPECT_EQ(answers, expected) << c.frameMs << " ms per frame";
  }
}

TEST_F(FrameRateMonitorTest, FastFramesLowerTheLevelOneStepAtATime) {
  EXPECT_EQ(Run(59, 3), "FFF");
  EXPECT_EQ(monitor.GetSkipLevel(), 3u);
  for (uint32_t expected : {2u, 1u, 0u, 0u}) {
    EXPECT_TRUE(Step(20));
    EXPECT_EQ(monitor.GetSkipLevel(), expected);
  }
}

TEST_F(FrameRateMonitorTest, ALevelAboveOneRunsEveryFrameNearFullRate) {
  // Built up at a slow rate, the level stays as it is between 20 and 30 fps.
  EXPECT_EQ(Run(100, 3), "FFF");
  EXPECT_EQ(Run(40, 4), "TTTT");
  EXPECT_EQ(monitor.GetSkipLevel(), 3u);
}

TEST_F(FrameRateMonitorTest, AveragesCoverTheLastTenMeasuredFrames) {
  EXPECT_EQ(monitor.GetSampleCount(), 0u);
  EXPECT_FLOAT_EQ(monitor.GetAverageSkipLevel(), 0.0f);

  // At 10 fps the frames start with the levels 0, 1, ..., 9.
  EXPECT_EQ(Run(100, 10), "FFFFFFFFFF");
  EXPECT_EQ(monitor.GetSampleCount(), 10u);
  EXPECT_FLOAT_EQ(monitor.GetAverageSkipLevel(), 4.5f);
  EXPECT_FLOAT_EQ(monitor.GetAverageFps(), 10.0f);

  // The eleventh starts at 10 and drops the 0; it runs and resets the level.
  EXPECT_TRUE(Step(100));
  EXPECT_EQ(monitor.GetSampleCount(), 10u);
  EXPECT_FLOAT_EQ(monitor.GetAverageSkipLevel(), 5.5f);
  EXPECT_EQ(monitor.GetSkipLevel(), 0u);

  // The twelfth starts at 0 and drops the 1: levels 2..10 and 0.
  EXPECT_FALSE(Step(50));
  EXPECT_FLOAT_EQ(monitor.GetAverageSkipLevel(), 5.4f);
  EXPECT_FLOAT_EQ(monitor.GetAverageFps(), (9 * 10.0f + 20.0f) / 10);
}

TEST_F(FrameRateMonitorTest, CallsUnderSixMillisecondsTakeNoSampleButMoveTheStart) {
  EXPECT_TRUE(Step(5));
  EXPECT_EQ(monitor.GetSampleCount(), 0u);
  // Measured from the moved start: 29 ms is above 30 fps (34 ms would not be).
  EXPECT_TRUE(Step(29));
  EXPECT_EQ(monitor.GetSampleCount(), 1u);
  EXPECT_FLOAT_EQ(monitor.GetAverageFps(), 1000.0f / 29);

  // Six milliseconds is a sample.
  EXPECT_TRUE(Step(6));
  EXPECT_EQ(monitor.GetSampleCount(), 2u);
  // Zero milliseconds is not.
  EXPECT_TRUE(Step(0));
  EXPECT_EQ(monitor.GetSampleCount(), 2u);
}

TEST_F(FrameRateMonitorTest, AClockThatGoesBackwardsRestartsTheMeasurement) {
  EXPECT_EQ(Run(100, 2), "FF");
  const uint32_t samples = monitor.GetSampleCount();
  ASSERT_GT(clock.GetTime(), 50u);
  clock.SetTime(10);  // a younger clock
  EXPECT_TRUE(monitor.Update());
  EXPECT_EQ(monitor.GetSampleCount(), samples);
  EXPECT_EQ(monitor.GetSkipLevel(), 2u);
  // The next sample is measured from the younger time, not the older one.
  EXPECT_TRUE(Step(20));
  EXPECT_EQ(monitor.GetSampleCount(), samples + 1);
  EXPECT_EQ(monitor.GetSkipLevel(), 1u);
}

TEST(FrameRateMonitorClock, WithoutAClockTheUpdateDoesNotRun) {
  FrameRateMonitor none([]() -> const TClock* { return nullptr; });
  EXPECT_FALSE(none.Update());

  // In the game it measures on the top modal window, and there is none here.
  ASSERT_EQ(TWindowManager::GetInstance(), nullptr);
  EXPECT_EQ(FrameRateMonitor::TopModalClock(), nullptr);
  FrameRateMonitor game;
  EXPECT_FALSE(game.Update());
  EXPECT_EQ(game.GetSampleCount(), 0u);
}

TEST(FrameRateMonitorInstance, CreateStartsFreshAndDestroyClears) {
  EXPECT_EQ(FrameRateMonitor::Instance(), nullptr);
  FrameRateMonitor::Create();
  FrameRateMonitor* first = FrameRateMonitor::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetSampleCount(), 0u);
  EXPECT_FLOAT_EQ(first->GetAverageSkipLevel(), 0.0f);
  FrameRateMonitor::Create();
  ASSERT_NE(FrameRateMonitor::Instance(), nullptr);
  FrameRateMonitor::Destroy();
  EXPECT_EQ(FrameRateMonitor::Instance(), nullptr);
}

}  // namespace
}  // namespace morvanto
