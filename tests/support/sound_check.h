// The mix a run wrote with --audio-out, read back to tell whether a stretch of the run
// had sound and how loud it was.
//
// Headless, the mix holds exactly the virtual time that passed since the framework
// started: frame n of the run (counting from 1) ends at n × --step milliseconds, so
// Stretch::Frames turns frames into the time the mix covers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Audio {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved, -1 .. 1
  double DurationMs() const;
};
// A 16-bit PCM WAV file (what --audio-out writes); false with the reason in *error.
bool LoadWav(const std::string& path, Audio* audio, std::string* error);

// A stretch of a run, in milliseconds from its start.
struct Stretch {
  double fromMs = 0, toMs = 0;
  // Frames first .. last (from 1, both included) of a run stepped by stepMs.
  static Stretch Frames(long first, long last, uint32_t stepMs);
};

// Levels in dB relative to full scale (a full-scale square wave is 0 dB, a sine -3 dB);
// digital silence is kSilenceDb.
constexpr double kSilenceDb = -200.0;
struct Loudness {
  double rmsDb = kSilenceDb;
  double peakDb = kSilenceDb;
  // How much of the stretch has sound: the milliseconds of its 10 ms windows whose level
  // is above -60 dB.
  double soundMs = 0;
};
Loudness Measure(const Audio& audio, const Stretch& stretch);

// Where the mix has sound (10 ms windows above `floorDb`, gaps under 100 ms bridged), as
// "0.20-9.60 s, 12.00-12.35 s", for failure messages.
std::string DescribeSound(const Audio& audio, double floorDb = -60.0);

// Whether the stretch has sound at least `minRmsDb` loud on the whole, and sound in at
// least `minSoundShare` of its time.
::testing::AssertionResult HasSound(const Audio& audio, const Stretch& stretch,
                                    double minRmsDb = -40.0, double minSoundShare = 0.5);
// Whether no sample of the stretch is louder than `maxPeakDb`.
::testing::AssertionResult IsSilent(const Audio& audio, const Stretch& stretch,
                                    double maxPeakDb = -60.0);

}  // namespace testsupport
