// Time and chance: the frame clock every TClock reads, clocks and seeded random numbers.
#pragma once

#include <cstdint>

namespace fw {

// The one source of "now" for the whole layer. In the real window it follows the wall
// clock; headless (and in tests) it is virtual and moves only when stepped, so every run
// of the same input is the same run.
class TimeSource {
 public:
  static uint32_t NowMs();
  static bool IsVirtual();
  // Switches to virtual time, starting at `startMs`.
  static void UseVirtual(uint32_t startMs = 0);
  static void UseRealTime();
  // Moves virtual time forward; ignored in real time.
  static void Advance(uint32_t ms);
};

}  // namespace fw

// A pausable millisecond clock. A new clock is stopped at 0. The window manager also
// holds a clock still (Suspend) while another modal window lies above its owner; that
// hold is separate from Pause, so a clock started during the hold runs once released.
class TClock {
 public:
  TClock() = default;
  void Start();
  void Pause();
  void Reset();  // back to 0, stopped
  uint32_t GetTime() const;
  void SetTime(uint32_t ms);
  bool IsPaused() const { return !mRunning; }

  void Suspend();
  void Resume();
  bool IsSuspended() const { return mSuspend > 0; }

 private:
  bool Advancing() const { return mRunning && mSuspend == 0; }
  uint32_t mAccum = 0;      // time gathered before mSince
  uint32_t mSince = 0;      // time source reading when it last began advancing
  bool mRunning = false;
  int mSuspend = 0;
};

// Seeded pseudo-random numbers (xoshiro128**): one seed always gives one sequence.
class TRandom {
 public:
  explicit TRandom(uint32_t seed = 1) { Seed(seed); }
  void Seed(uint32_t seed);
  uint32_t Rand32();
  double RandDouble();                   // [0, 1)
  int RandRange(int low, int high);      // inclusive range
  float RandFloat(float low, float high);

 private:
  uint32_t s[4];
};
