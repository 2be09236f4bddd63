/*
 * Supplies the millisecond time that clocks read, from SDL or from a counter moved by hand,
 * together with a pausable stopwatch and a seeded random generator. A clock keeps banked time and
 * the moment its present stretch began, and its methods move time from the second into the first.
 * It advances while it is running and no suspend is outstanding.
 */
#include "fw/time.h"

#include <SDL.h>

namespace fw {
namespace {
bool gVirtual = true;
uint32_t gVirtualNow = 0;
}  // namespace

uint32_t TimeSource::NowMs() { return gVirtual ? gVirtualNow : SDL_GetTicks(); }
bool TimeSource::IsVirtual() { return gVirtual; }
void TimeSource::UseVirtual(uint32_t startMs) { gVirtual = true; gVirtualNow = startMs; }
void TimeSource::UseRealTime() { gVirtual = false; }
void TimeSource::Advance(uint32_t ms) { if (gVirtual) gVirtualNow += ms; }

}  // namespace fw

using fw::TimeSource;

void TClock::Start() {
  if (mRunning) return;
  mRunning = true;
  if (mSuspend == 0) mSince = TimeSource::NowMs();
}

void TClock::Pause() {
  if (!mRunning) return;
  // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
  if (mSuspend == 0) mAccum += TimeSource::NowMs() - mSince;
  mRunning = false;
}

void TClock::Reset() {
  mAccum = 0;
  mRunning = false;
  mSince = TimeSource::NowMs();
}

uint32_t TClock::GetTime() const {
  return Advancing() ? mAccum + (TimeSource::NowMs() - mSince) : mAccum;
}

void TClock::SetTime(uint32_t ms) {
  mAccum = ms;
  mSince = TimeSource::NowMs();
}

void TClock::Suspend() {
  // Suspends nest, so the first banks the elapsed time and the last Resume begins a new stretch.
  if (mSuspend++ == 0 && mRunning) mAccum += TimeSource::NowMs() - mSince;
}

void TClock::Resume() {
  if (mSuspend == 0) return;
  if (--mSuspend == 0 && mRunning) mSince = TimeSource::NowMs();
}

// xoshiro128**, seeded through splitmix32 so that nearby seeds give unrelated runs.
void TRandom::Seed(uint32_t seed) {
  uint32_t z = seed;
  for (auto& v : s) {
    z += 0x9e3779b9u;
    uint32_t t = z;
    t = (t ^ (t >> 16)) * 0x85ebca6bu;
    t = (t ^ (t >> 13)) * 0xc2b2ae35u;
    v = t ^ (t >> 16);
  }
  // An all-zero state would yield zeros forever.
  if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

static inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t TRandom::Rand32() {
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

double TRandom::RandDouble() { return Rand32() * (1.0 / 4294967296.0); }

// Both ends are included: for 1 to 6 the span is 6, and a draw of 0.99 gives 1 + 5 = 6. The 64-bit
// arithmetic keeps the full int range from overflowing.
int TRandom::RandRange(int low, int high) {
  if (high <= low) return low;
  const uint64_t span = uint64_t(int64_t(high) - int64_t(low)) + 1;
  return int(int64_t(low) + int64_t(RandDouble() * double(span)));
}

float TRandom::RandFloat(float low, float high) { return low + float(RandDouble()) * (high - low); }
