/*
 * Turns elapsed milliseconds into a progress value, with a different Update for each kind of time
 * source. The clock-driven Update adds the scaled difference of two clock readings to a position,
 * then either stops at the duration and raises the finished event or folds the position into
 * loops. The ping-pong variant changes how that position is read, not how it advances. A dependent
 * sequencer updates its master first and maps the result. Constructors run their own Update, so
 * progress can be read right after creation.
 */
#include "shell/sequencer.h"

#include <cmath>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include "shell/fatal.h"

namespace morvanto {

namespace {

// The largest step one update may take; far beyond any real frame, and small enough that
// position + step never wraps.
constexpr double kMaxStepMs = 4294967295.0;

// trunc(dt × speed), never negative: a negative or undefined speed holds the sequencer
// still rather than wrapping its position.
uint64_t ScaledStep(uint32_t dt, float speed) {
  const double step = std::trunc(double(dt) * double(speed));
  // Written as a negated comparison because NaN fails every ordered comparison; step <= 0.0 would
  // let it through to the cast.
  if (!(step > 0.0)) return 0;
  return uint64_t(step < kMaxStepMs ? step : kMaxStepMs);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Sequencer

Sequencer::~Sequencer() { mFinished.Clear(false); }

void Sequencer::RaiseFinished() {
  // A listener may drop the last shared pointer to this sequencer (its owner letting an
  // effect go, say); hold it until the event is over. A sequencer that no shared pointer
  // owns has nothing to hold.
  boost::shared_ptr<Sequencer> keepAlive = weak_from_this().lock();
  mFinished.Fire(this);
}

// ---------------------------------------------------------------------------------------
// BasicSequencer

BasicSequencer::BasicSequencer(uint32_t duration, uint32_t gap, TClock* clock,
                               uint32_t lastTime, bool oneShot, bool paused)
    : mDuration(duration),
      mGap(gap),
      mOneShot(oneShot),
      mPaused(paused),
      mClock(clock),
      mLastTime(lastTime) {
  // Made with duration 500 and lastTime 1000 while the clock reads 1600, a running one-shot ends
  // here. No listener can have subscribed yet, so its creator has to ask IsFinished.
  BasicSequencer::Update();
}

uint32_t BasicSequencer::ClockNow() const {
  // Without a clock no time passes.
  return mClock != nullptr ? mClock->GetTime() : mLastTime;
}

void BasicSequencer::Resume() {
  // A running sequencer must keep its old reading; taking a new one would lose the time since its
  // last update.
  if (!mPaused) return;
  mLastTime = ClockNow();
  mPaused = false;
}

// A looping sequencer has no end to jump to. Pausing keeps the event silent, because the next
// Update returns before its end test.
void BasicSequencer::Finish() {
  if (!mOneShot) return;
  mPosition = mDuration;
  mPaused = true;
}

void BasicSequencer::SetProgress(float progress) {
  const double position = std::trunc(double(progress) * double(mDuration));
  if (!(position > 0.0))
    mPosition = 0;
  else
    mPosition = uint64_t(position < kMaxStepMs ? position : kMaxStepMs);
}

void BasicSequencer::Restart() {
  mPosition = 0;
  mLastTime = ClockNow();
  mSpeed = 1.0f;
  mLoopIndex = 0;
  mPaused = false;
  Update();
}

void BasicSequencer::Update() {
  // A paused sequencer leaves mLastTime stale, which is why Resume reads the clock again. The zero
  // test also guards the modulo below, whose period would be 0 with no gap.
  if (mPaused || mDuration == 0) return;
  const uint32_t now = ClockNow();
  // A clock that wraps between updates still gives the right distance: from 4294967290 to 10 is 16
  // ms.
  const uint32_t dt = now - mLastTime;  // modulo 2^32
  mLastTime = now;
  mPosition += ScaledStep(dt, mSpeed);

  if (mOneShot) {
    if (mPosition >= mDuration) {
      // The end state is set before the event goes out, so listeners find the sequencer finished
      // and may restart it; the pause keeps later updates from raising the event again.
      mPosition = mDuration;
      mPaused = true;
      RaiseFinished();  // the listeners may release this sequencer: nothing after it
    }
    return;
  }
  // Widened before the addition so that duration + gap cannot wrap. With 300 + 100 and a position
  // of 850, two loops are counted at once and 50 ms remain.
  const uint64_t period = uint64_t(mDuration) + mGap;
  mLoopIndex += uint32_t(mPosition / period);
  mPosition %= period;
}

float BasicSequencer::GetProgress() const {
  // Covers the gap, and also a zero duration, which reads 1.0 instead of dividing by zero.
  if (mPosition >= mDuration) return 1.0f;
  return float(mPosition) / float(mDuration);
}

uint32_t BasicSequencer::GetTime() const {
  return mPosition > UINT32_MAX ? UINT32_MAX : uint32_t(mPosition);
}

// Judged by position, not by the pause flag: a one-shot paused halfway through its first run is
// not finished.
bool BasicSequencer::IsFinished() const { return mOneShot && GetProgress() >= 1.0f; }

// ---------------------------------------------------------------------------------------
// PingPongSequencer

PingPongSequencer::PingPongSequencer(uint32_t duration, uint32_t gap, TClock* clock,
                                     uint32_t lastTime, bool oneShot)
    : BasicSequencer(duration, gap, clock, lastTime, oneShot, false) {}

float PingPongSequencer::GetProgress() const {
  if (mPosition >= mDuration) return 1.0f;
  const float p = float(mPosition) / float(mDuration);
  return (mLoopIndex & 1u) ? 1.0f - p : p;
}

// ---------------------------------------------------------------------------------------
// DependentSequencer

DependentSequencer::DependentSequencer(const boost::shared_ptr<Sequencer>& master,
                                       float startProgress, float endProgress,
                                       float multiplier, bool looping)
    : mMaster(master),
      mStart(startProgress),
      mEnd(endProgress),
      mMultiplier(multiplier),
      mLooping(looping) {
  DependentSequencer::Update();
}

void DependentSequencer::SetSpeed(float) { FatalError("Unsupported operation"); }
void DependentSequencer::Pause() { FatalError("Unsupported operation"); }
void DependentSequencer::Resume() { FatalError("Unsupported operation"); }

uint32_t DependentSequencer::GetTime() const {
  FatalError("DependentSequencer does not support start times");
}

uint32_t DependentSequencer::GetLoopIndex() const {
  FatalError("DependentSequencer does not support loop indices");
}

void DependentSequencer::SetLoopIndex(uint32_t) {
  FatalError("DependentSequencer does not support loop indices");
}

void DependentSequencer::Update() {
  if (!mMaster) return;
  mMaster->Update();
  const float m = mMaster->GetProgress();
  float d = 0.0f;
  // An empty window (start equal to end) would divide by zero; it leaves d at 0.
  if (mStart < mEnd) {
    d = (m - mStart) / (mEnd - mStart);
    d = d < 0.0f ? 0.0f : (d > 1.0f ? 1.0f : d);
  }
  // For a window of 0.25..0.75 and a multiplier of 3, a master at 0.5 gives d = 0.5 and v = 1.5,
  // which ends as 0.5 when looping and 1 when clamped.
  const float v = mMultiplier * d;
  if (mLooping) {
    // Negative values come into range too: -0.25 becomes 0.75. A v of exactly 1 wraps to 0, so a
    // looping sequencer does not rest at 1.
    float wrapped = v - std::floor(v);
    // A value just below a whole number can round up to 1.0; it belongs to the next loop.
    if (wrapped >= 1.0f) wrapped = 0.0f;
    mProgress = wrapped;
  } else {
    mProgress = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  }
}

// ---------------------------------------------------------------------------------------
// SoundSequencer

SoundSequencer::SoundSequencer(const TriggeredSound* sound, uint32_t duration)
    : mSound(sound), mDuration(duration) {
  SoundSequencer::Update();
}

void SoundSequencer::SetSpeed(float) { FatalError("Unsupported operation"); }
void SoundSequencer::Pause() { FatalError("Unsupported operation"); }
void SoundSequencer::Resume() { FatalError("Unsupported operation"); }

uint32_t SoundSequencer::GetLoopIndex() const {
  FatalError("SoundSequencer does not support loop indices");
}

void SoundSequencer::SetLoopIndex(uint32_t) {
  FatalError("SoundSequencer does not support loop indices");
}

void SoundSequencer::Update() {
  if (mDuration == 0) {
    mProgress = 0.0f;
    return;
  }
  if (mSound == nullptr) return;
  mTime = mSound->GetTimeSinceTrigger();
  // 450 of 600 ms reads 0.75. Progress drops back when the sound fires again, since the time since
  // the trigger starts over.
  mProgress = mTime >= mDuration ? 1.0f : float(mTime) / float(mDuration);
}

// ---------------------------------------------------------------------------------------
// Factories

boost::shared_ptr<Sequencer> CreateBasicSequencer(uint32_t duration, uint32_t gap,
                                                  TClock* clock, bool oneShot, bool paused) {
  // Without a clock the 0 has no effect: ClockNow hands back this same value and no time passes.
  const uint32_t now = clock != nullptr ? clock->GetTime() : 0;
  return boost::make_shared<BasicSequencer>(duration, gap, clock, now, oneShot, paused);
}

boost::shared_ptr<Sequencer> CreateBasicSequencerAt(uint32_t duration, uint32_t gap,
                                                    TClock* clock, uint32_t startTime,
                                                    bool oneShot, bool paused) {
  return boost::make_shared<BasicSequencer>(duration, gap, clock, startTime, oneShot, paused);
}

boost::shared_ptr<Sequencer> CreatePingPongSequencer(uint32_t duration, uint32_t gap,
                                                     TClock* clock, uint32_t startTime,
                                                     bool oneShot) {
  return boost::make_shared<PingPongSequencer>(duration, gap, clock, startTime, oneShot);
}

}  // namespace morvanto
