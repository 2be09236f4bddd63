// Reading a run's mix back: levels of stretches, given in time or in frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sound_check.h"
#include "test_support.h"

namespace {

using testsupport::Stretch;

// 44100 Hz 16-bit stereo, as --audio-out writes: a second of silence, a second of a
// 441 Hz sine at half of full scale, a second of silence.
std::string Mix() {
  const uint32_t frames = 3 * 44100;
  std::string d = "RIFF";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) d += char((v >> (8 * i)) & 0xff); };
  auto u16 = [&](uint32_t v) { d += char(v & 0xff); d += char((v >> 8) & 0xff); };
  u32(36 + frames * 4);
  d += "WAVEfmt ";
  u32(16); u16(1); u16(2); u32(44100); u32(44100 * 4); u16(4); u16(16);
  d += "data";
  u32(frames * 4);
  for (uint32_t i = 0; i < frames; ++i) {
    const bool on = i >= 44100 && i < 2 * 44100;
    const int v = on ? int(std::lround(16384 * std::sin(2 * M_PI * 441 * i / 44100.0))) : 0;
    u16(uint32_t(v) & 0xffff);
    u16(uint32_t(v) & 0xffff);
  }
  return d;
}

TEST(SoundCheck, TellsSoundFromSilenceAndHowLoudItIs) {
  const std::string path = testsupport::MakeTempDir("sound-check") + "/mix.wav";
  testsupport::WriteFile(path, Mix());
  testsupport::Audio mix;
  std::string error;
  ASSERT_TRUE(testsupport::LoadWav(path, &mix, &error)) << error;
  EXPECT_EQ(mix.rate, 44100);
  EXPECT_EQ(mix.channels, 2);
  EXPECT_DOUBLE_EQ(mix.DurationMs(), 3000);

  const auto tone = testsupport::Measure(mix, {1000, 2000});
  EXPECT_NEAR(tone.rmsDb, -9.03, 0.05);   // a sine at half scale
  EXPECT_NEAR(tone.peakDb, -6.02, 0.05);
  EXPECT_NEAR(tone.soundMs, 1000, 10);
  const auto quiet = testsupport::Measure(mix, {0, 1000});
  EXPECT_EQ(quiet.peakDb, testsupport::kSilenceDb);
  EXPECT_EQ(quiet.soundMs, 0);

  EXPECT_TRUE(testsupport::HasSound(mix, {1000, 2000}));
  EXPECT_TRUE(testsupport::IsSilent(mix, {0, 1000}));
  EXPECT_TRUE(testsupport::IsSilent(mix, {2000, 3000}));
  // Half of it sounds: enough for the default share, not for more.
  EXPECT_TRUE(testsupport::HasSound(mix, {500, 1500}));
  EXPECT_FALSE(testsupport::HasSound(mix, {500, 1500}, -40, 0.6));
  const auto silent = testsupport::HasSound(mix, {0, 1000});
  ASSERT_FALSE(silent);
  EXPECT_NE(std::string(silent.message()).find("the mix from 0.00 s to 1.00 s is at silence"),
            std::string::npos)
      << silent.message();
  EXPECT_NE(std::string(silent.message()).find("has sound at 1.00-2.00 s of 3.00 s"), std::string::npos)
      << silent.message();
  EXPECT_FALSE(testsupport::IsSilent(mix, {1990, 2500}));
  const auto past = testsupport::IsSilent(mix, {2500, 4000});
  ASSERT_FALSE(past);
  EXPECT_NE(std::string(past.message()).find("runs past the end of the mix"), std::string::npos);

  // Frames 63 to 125 of a run stepped by 16 ms: 992 to 2000 ms.
  const Stretch frames = Stretch::Frames(63, 125, 16);
  EXPECT_DOUBLE_EQ(frames.fromMs, 992);
  EXPECT_DOUBLE_EQ(frames.toMs, 2000);
  EXPECT_TRUE(testsupport::HasSound(mix, Stretch::Frames(64, 125, 16)));
  EXPECT_TRUE(testsupport::IsSilent(mix, Stretch::Frames(1, 62, 16)));
}

}  // namespace
