#include "shell/frame_rate_monitor.h"

#include <utility>

#include "fw/debug.h"
#include "fw/time.h"
#include "fw/windowmanager.h"

namespace morvanto {
namespace {

FrameRateMonitor* gInstance = nullptr;

constexpr float kFullRateFps = 30.0f;  // at or above: every frame runs
constexpr float kNearRateFps = 20.0f;  // at or above: one frame skipped, then all run
constexpr float kSlowRateFps = 15.0f;  // at or above: one frame in five runs
constexpr uint32_t kSlowSkipLimit = 4;
constexpr uint32_t kVerySlowSkipLimit = 10;  // below kSlowRateFps: one in eleven

}  // namespace

void FrameRateMonitor::Create() {
  delete gInstance;
  gInstance = new FrameRateMonitor();
}

FrameRateMonitor* FrameRateMonitor::Instance() { return gInstance; }

void FrameRateMonitor::Destroy() {
  delete gInstance;
  gInstance = nullptr;
}

const TClock* FrameRateMonitor::TopModalClock() {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (manager == nullptr) return nullptr;
  TModalWindow* top = manager->GetTopModalWindow();
  return top != nullptr ? top->GetClock() : nullptr;
}

FrameRateMonitor::FrameRateMonitor() : mSource(&FrameRateMonitor::TopModalClock) {}

FrameRateMonitor::FrameRateMonitor(ClockSource source) : mSource(std::move(source)) {}

bool FrameRateMonitor::Update() {
  const TClock* clock = mSource ? mSource() : nullptr;
  if (clock == nullptr) return false;

  const uint32_t now = clock->GetTime();
  // No earlier time, a younger clock (a new modal window) or a call too soon after the
  // last: restart the measurement from here and let the frame run.
  if (mLastTime == 0 || now < mLastTime || now - mLastTime < kMinSampleMs) {
    mLastTime = now;
    return true;
  }

  const uint32_t dt = now - mLastTime;
  const float fps = 1000.0f / static_cast<float>(dt);
  mLastTime = now;

  if (mSampleCount < kMaxSamples) {
    ++mSampleCount;
  } else {
    mRates.pop_front();
    mLevels.pop_front();
  }
  mRates.push_back(fps);
  mLevels.push_back(mSkipLevel);

  float rateSum = 0.0f;
  float levelSum = 0.0f;
  for (float rate : mRates) rateSum += rate;
  for (uint32_t level : mLevels) levelSum += static_cast<float>(level);
  mAverageFps = rateSum / static_cast<float>(mSampleCount);
  mAverageSkipLevel = levelSum / static_cast<float>(mSampleCount);

  WriteDbg("our average fps %f, our current fps %f, average delay time %f",
           static_cast<double>(mAverageFps), static_cast<double>(fps),
           static_cast<double>(mAverageSkipLevel));

  // The decision follows this frame's rate, not the average.
  if (fps >= kFullRateFps) {
    if (mSkipLevel > 0) --mSkipLevel;
    return true;
  }
  if (fps >= kNearRateFps) {
    if (mSkipLevel >= 1) return true;
    mSkipLevel = 1;
    return false;
  }
  const uint32_t limit = fps >= kSlowRateFps ? kSlowSkipLimit : kVerySlowSkipLimit;
  if (mSkipLevel < limit) {
    ++mSkipLevel;
    return false;
  }
  mSkipLevel = 0;
  return true;
}

}  // namespace morvanto
