// Helpers of the sound tests: writing small WAV files and reading the mixer's capture.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fw/file.h"
#include "fw/sound.h"
#include "fw/time.h"
#include "test_support.h"

namespace soundtest {

inline void Put16(std::string* s, uint16_t v) { s->push_back(char(v & 0xff)); s->push_back(char(v >> 8)); }
inline void Put32(std::string* s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s->push_back(char((v >> (8 * i)) & 0xff));
}

// A 16-bit PCM WAV of `frames` frames; `sample(frame, channel)` gives values in [-1, 1].
inline void WriteWav(const std::string& path, int rate, int channels, int frames,
                     const std::function<float(int, int)>& sample) {
  std::string data;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      float v = sample(f, c);
      v = v < -1 ? -1 : (v > 1 ? 1 : v);
      Put16(&data, uint16_t(int16_t(v * 32767.0f)));
    }
  std::string w = "RIFF";
  Put32(&w, uint32_t(36 + data.size()));
  w += "WAVEfmt ";
  Put32(&w, 16);
  Put16(&w, 1);
  Put16(&w, uint16_t(channels));
  Put32(&w, uint32_t(rate));
  Put32(&w, uint32_t(rate * channels * 2));
  Put16(&w, uint16_t(channels * 2));
  Put16(&w, 16);
  w += "data";
  Put32(&w, uint32_t(data.size()));
  w += data;
  testsupport::WriteFile(path, w);
}

// A constant level: makes mixed values easy to predict exactly.
inline std::function<float(int, int)> Level(float v) {
  return [v](int, int) { return v; };
}
inline std::function<float(int, int)> Sine(double hz, int rate, float amp = 0.5f) {
  return [=](int f, int) { return float(amp * std::sin(2 * M_PI * hz * f / rate)); };
}

// Stereo frames of a 16-bit stereo WAV as floats; empty when the file is not one.
struct Capture {
  std::vector<float> left, right;
  size_t Frames() const { return left.size(); }
};
inline Capture ReadCapture(const std::string& path) {
  Capture c;
  const std::string w = testsupport::ReadFile(path);
  if (w.size() < 44 || w.compare(0, 4, "RIFF") != 0 || w.compare(8, 8, "WAVEfmt ") != 0) return c;
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(w[at])) | uint32_t(uint8_t(w[at + 1])) << 8 |
           uint32_t(uint8_t(w[at + 2])) << 16 | uint32_t(uint8_t(w[at + 3])) << 24;
  };
  const uint32_t size = u32(40);
  if (w.size() < 44 + size_t(size)) return c;
  for (size_t i = 44; i + 4 <= 44 + size_t(size); i += 4) {
    int16_t l, r;
    std::memcpy(&l, &w[i], 2);  // the test machines are little-endian, like WAV
    std::memcpy(&r, &w[i + 2], 2);
    c.left.push_back(l / 32767.0f);
    c.right.push_back(r / 32767.0f);
  }
  return c;
}

// Counts completion calls and remembers the virtual time of each.
struct Recorder : TSoundCallBack {
  std::vector<uint32_t> times;
  std::function<void()> then;
  void OnSoundComplete() override {
    times.push_back(fw::TimeSource::NowMs());
    if (then) then();
  }
};

// A headless manager on a fresh virtual clock, with a temporary content folder.
class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::TimeSource::UseVirtual(0);
    dir = testsupport::MakeTempDir("sound");
    ASSERT_FALSE(dir.empty());
    fw::Content::SetRoot(dir);
    manager = TSoundManager::Create(true);
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    TSoundManager::Destroy(manager);
    testsupport::RunCommand("rm -rf '" + dir + "'");
  }
  // Steps the clock by `stepMs` until `untilMs`, pumping the mixer each step.
  void RunUntil(uint32_t untilMs, uint32_t stepMs = 10) {
    while (fw::TimeSource::NowMs() < untilMs) {
      uint32_t d = untilMs - fw::TimeSource::NowMs();
      fw::TimeSource::Advance(d < stepMs ? d : stepMs);
      manager->Update();
    }
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }

  std::string dir;
  TSoundManager* manager = nullptr;
};

}  // namespace soundtest
