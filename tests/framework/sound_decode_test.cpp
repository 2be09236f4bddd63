// Opening sounds: WAV in its common sample formats, OGG Vorbis, and files that are not
// sounds at all.
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "sound_test_helpers.h"

using namespace soundtest;

namespace {

// A WAV in 8-bit unsigned, 16-bit signed or 32-bit float samples.
void WriteWavBits(const std::string& path, int rate, int channels, int bits, int frames,
                  const std::function<float(int, int)>& sample) {
  std::string data;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      const float v = sample(f, c);
      if (bits == 8) {
        data.push_back(char(uint8_t(std::lround(128 + v * 127))));
      } else if (bits == 16) {
        Put16(&data, uint16_t(int16_t(std::lround(v * 32767))));
      } else {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        Put32(&data, u);
      }
    }
  std::string w = "RIFF";
  Put32(&w, uint32_t(36 + data.size()));
  w += "WAVEfmt ";
  Put32(&w, 16);
  Put16(&w, bits == 32 ? 3 : 1);  // 3: IEEE float
  Put16(&w, uint16_t(channels));
  Put32(&w, uint32_t(rate));
  Put32(&w, uint32_t(rate * channels * bits / 8));
  Put16(&w, uint16_t(channels * bits / 8));
  Put16(&w, uint16_t(bits));
  w += "data";
  Put32(&w, uint32_t(data.size()));
  w += data;
  testsupport::WriteFile(path, w);
}

// Sign changes of the left channel over [from, to): two per cycle of a tone.
int ZeroCrossings(const Capture& c, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to && i < c.Frames(); ++i)
    if ((c.left[i - 1] < 0) != (c.left[i] < 0)) ++n;
  return n;
}

class SoundDecode : public SoundFixture {
 protected:
  // Plays `file` from the start into a capture and answers what was heard in `ms`.
  Capture PlayAndCapture(const std::string& file, uint32_t ms, Recorder* rec = nullptr) {
    auto sound = TSound::Get(file);
    EXPECT_TRUE(sound);
    if (!sound) return Capture();
    EXPECT_TRUE(manager->SetCaptureFile(Path("cap.wav")));
    auto inst = sound->Play(false);
    if (rec) inst->SetCompleteAction(rec, sound);
    RunUntil(fw::TimeSource::NowMs() + ms);
    return ReadCapture(Path("cap.wav"));
  }
};

TEST_F(SoundDecode, WavFormatsAreConvertedToTheMix) {
  struct Case { int rate, channels, bits; };
  const Case cases[] = {
      {44100, 2, 16}, {44100, 1, 16}, {22050, 1, 16}, {48000, 2, 16},
      {11025, 2, 8},  {44100, 1, 8},  {32000, 2, 32}, {44100, 2, 32},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bit");
    const std::string name = "f" + std::to_string(n++) + ".wav";
    // Half a second of 441 Hz, so the mix should hold 220 to 221 cycles.
    WriteWavBits(Path(name), c.rate, c.channels, c.bits, c.rate / 2, Sine(441, c.rate, 0.6f));
    auto sound = TSound::Get(name);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->GetSoundLength(), 0.5f, 0.002f);
    Recorder rec;
    const Capture cap = PlayAndCapture(name, 600, &rec);
    ASSERT_EQ(cap.Frames(), 600u * 441 / 10);
    EXPECT_NEAR(ZeroCrossings(cap, 0, 22050), 441, 3);
    float peak = 0;
    for (size_t i = 0; i < 22050; ++i) peak = std::max(peak, std::fabs(cap.right[i]));
    EXPECT_NEAR(peak, 0.6f, 0.03f);
    for (size_t i = 22100; i < cap.Frames(); ++i) ASSERT_EQ(cap.left[i], 0.0f);
    ASSERT_EQ(rec.times.size(), 1u);
    EXPECT_NEAR(double(rec.times[0]), fw::TimeSource::NowMs() - 100.0, 10.0);
  }
}

TEST_F(SoundDecode, TypeAndStreamFlagAreKept) {
  WriteWav(Path("v.wav"), 44100, 1, 441, Level(0.1f));
  auto sound = TSound::Get("v.wav", false, 1004);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->GetType(), 1004);
  EXPECT_FALSE(sound->IsPreloaded());
  EXPECT_EQ(sound->GetFileName(), "v.wav");
  EXPECT_NEAR(sound->GetSoundLength(), 0.01f, 1e-6f);
}

TEST_F(SoundDecode, FilesThatCannotBeOpenedGiveNoSound) {
  WriteWav(Path("ok.wav"), 44100, 1, 441, Level(0.1f));
  testsupport::WriteFile(Path("text.wav"), "this is not a sound\n");
  testsupport::WriteFile(Path("bad.wav"), std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
  testsupport::WriteFile(Path("bad.ogg"), std::string("OggS") + std::string(200, '\x07'));
  testsupport::WriteFile(Path("empty.ogg"), "");
  const char* names[] = {"missing.wav", "text.wav", "bad.wav", "bad.ogg", "empty.ogg",
                         "../ok.wav",   "/etc/passwd", "", "sub/../../ok.wav"};
  for (const char* name : names) EXPECT_FALSE(TSound::Get(name)) << name;
  EXPECT_TRUE(TSound::Get("sub/../ok.wav"));
}

// OGG files are made with sox when it is installed.
class SoundVorbis : public SoundDecode {};

TEST_F(SoundVorbis, StereoOggDecodesAndPlaysItsLength) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  const auto r = testsupport::RunCommand("sox -n -r 44100 -c 2 '" + Path("t.ogg") +
                                         "' synth 0.5 sine 440");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto sound = TSound::Get("t.ogg", false, 1000);
  ASSERT_TRUE(sound);
  EXPECT_NEAR(sound->GetSoundLength(), 0.5f, 0.001f);
  Recorder rec;
  const Capture cap = PlayAndCapture("t.ogg", 700, &rec);
  EXPECT_EQ(rec.times, std::vector<uint32_t>{500});
  EXPECT_NEAR(ZeroCrossings(cap, 0, 22050), 440, 4);
  float peak = 0;
  for (size_t i = 0; i < 22050; ++i) peak = std::max(peak, std::fabs(cap.left[i]));
  EXPECT_GT(peak, 0.5f);  // sox's sine is near full scale
  for (size_t i = 22050; i < cap.Frames(); ++i) ASSERT_EQ(cap.left[i], 0.0f);
}

TEST_F(SoundVorbis, MonoOggAtAnotherRateIsResampled) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  const auto r = testsupport::RunCommand("sox -n -r 22050 -c 1 '" + Path("m.ogg") +
                                         "' synth 1 sine 300 vol 0.5");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto sound = TSound::Get("m.ogg");
  ASSERT_TRUE(sound);
  EXPECT_NEAR(sound->GetSoundLength(), 1.0f, 0.002f);
  const Capture cap = PlayAndCapture("m.ogg", 1000);
  EXPECT_NEAR(ZeroCrossings(cap, 0, 44100), 600, 4);
  EXPECT_NEAR(cap.left[12345], cap.right[12345], 1e-6f);  // mono on both sides
}

TEST_F(SoundVorbis, SurroundOggSoundsEachSpeakerWhereAWavOfTheSameLayoutDoes) {
  // Vorbis orders speakers its own way (5.1: FL C FR RL RR LFE; WAV: FL FR FC LFE RL RR).
  // Read in WAV order, a 5.1 file's centre played on the right only and its front right on
  // both sides. Three and five channels have a centre SDL's layouts of that size lack:
  // they sound like 5.1 with the missing speakers silent.
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  struct Case {
    const char* speaker;
    int channels, vorbis;      // the Ogg: its channel count and the channel of the tone
    int wavChannels, wav;      // the WAV of the same speaker
  };
  const std::vector<Case> cases = {
      {"centre of L C R", 3, 1, 6, 2},      {"right of L C R", 3, 2, 6, 1},
      {"centre of 5.0", 5, 1, 6, 2},        {"rear right of 5.0", 5, 4, 6, 5},
      {"quad rear left", 4, 2, 4, 2},       {"centre of 5.1", 6, 1, 6, 2},
      {"front right of 5.1", 6, 2, 6, 1},   {"rear left of 5.1", 6, 3, 6, 4},
      {"LFE of 5.1", 6, 5, 6, 3},           {"rear centre of 6.1", 7, 5, 7, 4},
      {"side left of 6.1", 7, 3, 7, 5},     {"rear left of 7.1", 8, 5, 8, 4},
      {"side right of 7.1", 8, 4, 8, 7},
  };
  constexpr int kFrames = 22050;
  // 440 Hz, and 60 Hz for the low-frequency speaker (Vorbis keeps only the low band there).
  auto tone = [](const Case& c, int f) {
    const bool lfe = std::string(c.speaker).find("LFE") != std::string::npos;
    return 0.5f * std::sin(2.0f * 3.14159265f * (lfe ? 60.0f : 440.0f) * float(f) / 44100.0f);
  };
  // The loudness of each side over the middle of the half second.
  auto levels = [](const Capture& c) {
    double l = 0, r = 0;
    for (size_t i = 2205; i < 19845 && i < c.Frames(); ++i) {
      l += double(c.left[i]) * c.left[i];
      r += double(c.right[i]) * c.right[i];
    }
    return std::make_pair(std::sqrt(l / 17640), std::sqrt(r / 17640));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speaker);
    const std::string name = std::to_string(c.channels) + "_" + std::to_string(c.vorbis);
    std::string raw;
    for (int f = 0; f < kFrames; ++f)
      for (int ch = 0; ch < c.channels; ++ch)
        Put16(&raw, uint16_t(int16_t(std::lround((ch == c.vorbis ? tone(c, f) : 0.0f) * 32767))));
    testsupport::WriteFile(Path(name + ".raw"), raw);
    // Raw samples carry no speaker names: sox writes them to the Vorbis channels as they are.
    const auto r = testsupport::RunCommand("sox -t raw -r 44100 -e signed -b 16 -c " +
                                           std::to_string(c.channels) + " '" + Path(name + ".raw") +
                                           "' '" + Path(name + ".ogg") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    WriteWav(Path(name + ".wav"), 44100, c.wavChannels, kFrames,
             [&](int f, int ch) { return ch == c.wav ? tone(c, f) : 0.0f; });

    const auto ogg = levels(PlayAndCapture(name + ".ogg", 600));
    const auto wav = levels(PlayAndCapture(name + ".wav", 600));
    EXPECT_GT(std::max(wav.first, wav.second), 0.02) << "the speaker is heard";
    // Vorbis codes the low-frequency channel coarsely: its level comes out a quarter higher.
    const double slack =
        (std::string(c.speaker).find("LFE") != std::string::npos ? 0.3 : 0.03) *
        std::max(wav.first, wav.second);
    EXPECT_NEAR(ogg.first, wav.first, slack + 0.001);
    EXPECT_NEAR(ogg.second, wav.second, slack + 0.001);
  }
}

}  // namespace

namespace {

// Ogg pages carry a CRC of their own: a forged header needs it mended.
uint32_t OggCrc(const std::string& page) {
  uint32_t crc = 0;
  for (unsigned char c : page) {
    crc ^= uint32_t(c) << 24;
    for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// The byte offsets of the pages of an Ogg file.
std::vector<size_t> OggPages(const std::string& d) {
  std::vector<size_t> pages;
  for (size_t at = 0; at + 27 <= d.size() && d.compare(at, 4, "OggS") == 0;) {
    pages.push_back(at);
    const size_t segments = uint8_t(d[at + 26]);
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += uint8_t(d[at + 27 + i]);
    at += 27 + segments + body;
  }
  return pages;
}

// Writes `bytes` little-endian bytes of `value` at `offset` of page `index`, mending its CRC.
void PatchOggPage(std::string* d, size_t index, size_t offset, uint64_t value, int bytes) {
  const std::vector<size_t> pages = OggPages(*d);
  ASSERT_LT(index, pages.size());
  const size_t at = pages[index];
  for (int i = 0; i < bytes; ++i) (*d)[at + offset + size_t(i)] = char((value >> (8 * i)) & 255);
  const size_t end = index + 1 < pages.size() ? pages[index + 1] : d->size();
  for (int i = 0; i < 4; ++i) (*d)[at + 22 + size_t(i)] = 0;
  const uint32_t crc = OggCrc(d->substr(at, end - at));
  for (int i = 0; i < 4; ++i) (*d)[at + 22 + size_t(i)] = char((crc >> (8 * i)) & 255);
}

// The last page's granule position is the length the stream declares, in frames.
void DeclareLength(std::string* d, uint64_t frames) {
  PatchOggPage(d, OggPages(*d).size() - 1, 6, frames, 8);
}
// The rate lies 12 bytes into the identification packet, which starts the first page.
void DeclareRate(std::string* d, uint32_t rate) {
  const size_t segments = uint8_t((*d)[26]);
  PatchOggPage(d, 0, 27 + segments + 12, rate, 4);
}

}  // namespace

TEST_F(SoundVorbis, WhatAHeaderDeclaresIsBoundedBeforeAnythingIsReserved) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  // Noise spreads a second over several pages, so the last page's granule position (the
  // length the stream declares) is believed.
  for (int channels : {1, 8, 255}) {
    const std::string name = "c" + std::to_string(channels) + ".ogg";
    const auto r = testsupport::RunCommand("sox -n -r 44100 -c " + std::to_string(channels) +
                                           " '" + Path(name) + "' synth " +
                                           (channels > 8 ? "0.05" : "1") + " whitenoise vol 0.5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  const std::string mono = testsupport::ReadFile(Path("c1.ogg"));
  const std::string eight = testsupport::ReadFile(Path("c8.ogg"));
  struct Case {
    const char* name;
    std::string data;
    const char* message;
  };
  std::vector<Case> fatal;
  std::string d = mono;
  DeclareLength(&d, uint64_t(1) << 40);
  fatal.push_back({"endless.ogg", d, "Sound 'endless.ogg' is too big: its header declares "
                                     "1099511627776 frames of 1 channels at 44100 Hz"});
  // 20 million frames are 7.6 minutes, but of eight channels more bytes than the limit.
  d = eight;
  DeclareLength(&d, 20000000);
  fatal.push_back({"wide.ogg", d, "Sound 'wide.ogg' is too big: its header declares 20000000 "
                                  "frames of 8 channels"});
  // Four million frames take only 8 MB, but at 1000 Hz they last over an hour.
  d = mono;
  DeclareRate(&d, 1000);
  DeclareLength(&d, 4000000);
  fatal.push_back({"slow.ogg", d, "Sound 'slow.ogg' is too big: its header declares 4000000 "
                                  "frames of 1 channels at 1000 Hz"});
  for (const Case& c : fatal) {
    SCOPED_TRACE(c.name);
    testsupport::WriteFile(Path(c.name), c.data);
    EXPECT_DEATH(TSound::Get(c.name), c.message);
  }
  // The same length in mono is within the limits (the stream itself is short).
  d = mono;
  DeclareLength(&d, 20000000);
  testsupport::WriteFile(Path("long_mono.ogg"), d);
  EXPECT_TRUE(TSound::Get("long_mono.ogg"));
  // Formats that are not played are refused like files that do not decode.
  d = mono;
  DeclareRate(&d, 1000000000);
  testsupport::WriteFile(Path("fast.ogg"), d);
  EXPECT_FALSE(TSound::Get("fast.ogg"));
  EXPECT_FALSE(TSound::Get("c255.ogg"));
}

TEST_F(SoundDecode, AWavBeyondTwentyMinutesIsTooBig) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 8-bit mono at 1000 Hz: a small file that lasts 21 minutes.
  WriteWavBits(Path("long.wav"), 1000, 1, 8, 21 * 60 * 1000, Level(0.1f));
  EXPECT_DEATH(TSound::Get("long.wav"), "Sound 'long.wav' is too big: it lasts 1260 seconds");
  WriteWavBits(Path("short.wav"), 1000, 1, 8, 19 * 60 * 1000, Level(0.1f));
  EXPECT_TRUE(TSound::Get("short.wav"));
}
