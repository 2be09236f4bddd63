// Decides once per frame whether the heavy screens (scene, map) may run their costly
// update, letting slow machines skip frames, and keeps the average of how much it skipped
// so that the map can hand it to the next scene.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

class TClock;

namespace morvanto {

class FrameRateMonitor {
 public:
  // Answers the clock to measure on, or null when there is none this frame. In the game
  // it is the clock of the top modal window of the window manager.
  using ClockSource = std::function<const TClock*()>;

  static constexpr uint32_t kMaxSamples = 10;
  // Calls closer together than this take no sample.
  static constexpr uint32_t kMinSampleMs = 6;

  // The one instance: Create replaces any existing one with a fresh monitor.
  static void Create();
  static FrameRateMonitor* Instance();
  static void Destroy();

  FrameRateMonitor();  // measures on the top modal window's clock
  explicit FrameRateMonitor(ClockSource source);

  // Once per frame: true when the costly update should run this frame.
  bool Update();

  // Mean skip level over the stored samples (0 before the first sample).
  float GetAverageSkipLevel() const { return mAverageSkipLevel; }
  float GetAverageFps() const { return mAverageFps; }
  uint32_t GetSkipLevel() const { return mSkipLevel; }
  uint32_t GetSampleCount() const { return mSampleCount; }

  // The clock of the top modal window, or null without a window manager or modal window.
  static const TClock* TopModalClock();

 private:
  ClockSource mSource;
  uint32_t mLastTime = 0;  // 0 = none yet
  uint32_t mSkipLevel = 0;
  std::deque<float> mRates;        // oldest first
  std::deque<uint32_t> mLevels;    // the skip level each sampled frame started with
  uint32_t mSampleCount = 0;
  float mAverageFps = 0.0f;
  float mAverageSkipLevel = 0.0f;
};

}  // namespace morvanto
