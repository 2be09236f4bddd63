/*
 * Reads a WAV mix into float samples and judges how loud a stretch of it is. FrameRange turns a
 * stretch in milliseconds into sample frames, Levels finds peak and mean square over them, and
 * ToDb puts these on the decibel scale. HasSound and IsSilent let Covered reject a stretch that
 * cannot be judged before they call Measure, and a failed level check adds DescribeSound's list of
 * where the mix does sound.
 */
#include "sound_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "test_support.h"

namespace testsupport {

namespace {

// Each byte goes through uint8_t first, because a signed char of 0x80 or more would spread its
// sign over the higher bytes. The caller makes sure that four bytes are there.
uint32_t Le32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
         uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t Le16(const std::string& s, size_t at) {
  return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

// Zero has no logarithm and very small levels would run far down, so both end at kSilenceDb. A
// level of 0.5 gives about -6 dB.
double ToDb(double level) { return level > 0 ? std::max(kSilenceDb, 20.0 * std::log10(level)) : kSilenceDb; }

// The sample frames [first, last) that the stretch covers inside the mix.
void FrameRange(const Audio& a, const Stretch& s, size_t* first, size_t* last) {
  // `samples` counts the values of all channels, so the division gives sample frames.
  const size_t frames = a.channels ? a.samples.size() / size_t(a.channels) : 0;
  auto at = [&](double ms) {
    // Rounds to the nearest frame: 992 ms at 44100 Hz is 43747.2, so 43747. Negative results are
    // caught before the cast to an unsigned type, and late ones are held to the end of the mix.
    const double f = std::floor(ms * a.rate / 1000.0 + 0.5);
    return f <= 0 ? size_t(0) : std::min(frames, size_t(f));
  };
  *first = at(s.fromMs);
  *last = std::max(*first, at(s.toMs));
}

// Peak and mean square of sample frames [first, last).
void Levels(const Audio& a, size_t first, size_t last, double* peak, double* meanSquare) {
  *peak = 0;
  double sum = 0;
  // All channels are pooled, so a tone in only one of two stereo channels has half the mean
  // square, about 3 dB less.
  for (size_t i = first * size_t(a.channels); i < last * size_t(a.channels); ++i) {
    const double v = a.samples[i];
    *peak = std::max(*peak, std::fabs(v));
    sum += v * v;
  }
  // An empty range counts as silence instead of dividing by zero.
  const size_t n = (last - first) * size_t(a.channels);
  *meanSquare = n ? sum / double(n) : 0;
}

std::string Seconds(double ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", ms / 1000.0);
  return buf;
}

std::string Db(double db) {
  if (db <= kSilenceDb) return "silence";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f dB", db);
  return buf;
}

std::string Where(const Stretch& s) {
  return "from " + Seconds(s.fromMs) + " s to " + Seconds(s.toMs) + " s";
}

// The stretch must lie inside the mix, or nothing can be said of it.
bool Covered(const Audio& a, const Stretch& s, std::string* why) {
  if (a.rate <= 0 || a.channels <= 0) {
    *why = "no mix was read";
    return false;
  }
  if (s.toMs <= s.fromMs || s.fromMs < 0) {
    *why = "the stretch " + Where(s) + " is empty";
    return false;
  }
  // Half a millisecond of slack allows for rounding; FrameRange cuts off what hangs over the end.
  if (s.toMs > a.DurationMs() + 0.5) {
    *why = "the stretch " + Where(s) + " runs past the end of the mix, which lasts " +
           Seconds(a.DurationMs()) + " s";
    return false;
  }
  return true;
}

}  // namespace

double Audio::DurationMs() const {
  return rate > 0 && channels > 0 ? double(samples.size() / size_t(channels)) * 1000.0 / rate : 0;
}

bool LoadWav(const std::string& path, Audio* audio, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  const std::string d = ReadFile(path);
  if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0)
    return fail("not a WAV file");
  int format = 0, bits = 0;
  for (size_t at = 12; at + 8 <= d.size();) {
    const std::string id = d.substr(at, 4);
    const size_t size = Le32(d, at + 4);
    const size_t body = at + 8;
    // The size comes from the file, so it is checked before anything in the chunk is read.
    if (body + size > d.size()) return fail("chunk '" + id + "' is cut short");
    // The last field used ends at byte 16 of the chunk, hence the minimum size.
    if (id == "fmt " && size >= 16) {
      format = Le16(d, body);
      audio->channels = Le16(d, body + 2);
      audio->rate = int(Le32(d, body + 4));
      bits = Le16(d, body + 14);
    } else if (id == "data") {
      // The format chunk has to come before the data. If it does not, `format` is still 0 here and
      // the file is refused.
      if (format != 1 || bits != 16 || audio->channels < 1 || audio->rate < 1)
        return fail("not 16-bit PCM");
      audio->samples.resize(size / 2);
      for (size_t i = 0; i < audio->samples.size(); ++i)
        audio->samples[i] = float(int16_t(Le16(d, body + 2 * i))) / 32768.0f;
      return true;
    }
    // Chunks start at even offsets, so one of 5 bytes is followed by a padding byte. Chunks of
    // other kinds are skipped here.
    at = body + size + (size & 1);
  }
  return fail("no data chunk");
}

Stretch Stretch::Frames(long first, long last, uint32_t stepMs) {
  Stretch s;
  // Frame n covers the time from (n - 1) to n steps, so frames 3 to 5 at 16 ms run from 32 to 80
  // ms.
  s.fromMs = double(first - 1) * stepMs;
  s.toMs = double(last) * stepMs;
  return s;
}

Loudness Measure(const Audio& audio, const Stretch& stretch) {
  Loudness r;
  if (audio.rate <= 0 || audio.channels <= 0) return r;
  size_t first, last;
  FrameRange(audio, stretch, &first, &last);
  double peak, meanSquare;
  Levels(audio, first, last, &peak, &meanSquare);
  // The totals must be stored before the loop, which reuses both variables for its windows.
  r.peakDb = ToDb(peak);
  r.rmsDb = ToDb(std::sqrt(meanSquare));
  const size_t window = size_t(audio.rate) / 100;
  for (size_t at = first; at < last; at += window) {
    const size_t end = std::min(last, at + window);
    Levels(audio, at, end, &peak, &meanSquare);
    // The last window may be shorter and adds only its real length, so soundMs does not outgrow
    // the measured range.
    if (ToDb(std::sqrt(meanSquare)) > -60.0) r.soundMs += double(end - at) * 1000.0 / audio.rate;
  }
  return r;
}

std::string DescribeSound(const Audio& audio, double floorDb) {
  if (audio.rate <= 0 || audio.channels <= 0) return "no mix";
  const size_t frames = audio.samples.size() / size_t(audio.channels);
  const size_t window = size_t(audio.rate) / 100;
  std::vector<std::pair<double, double>> spans;
  for (size_t at = 0; at < frames; at += window) {
    const size_t end = std::min(frames, at + window);
    double peak, meanSquare;
    Levels(audio, at, end, &peak, &meanSquare);
    if (ToDb(std::sqrt(meanSquare)) <= floorDb) continue;
    const double from = double(at) * 1000.0 / audio.rate, to = double(end) * 1000.0 / audio.rate;
    // Sound at 1.00-1.20 s and again from 1.25 s becomes one span, since the gap is 50 ms;
    // neighbouring windows join the same way.
    if (!spans.empty() && from - spans.back().second < 100.0) spans.back().second = to;
    else spans.push_back({from, to});
  }
  if (spans.empty()) return "silence throughout its " + Seconds(audio.DurationMs()) + " s";
  std::string out;
  for (const auto& span : spans) {
    if (!out.empty()) out += ", ";
    out += Seconds(span.first) + "-" + Seconds(span.second) + " s";
  }
  return out + " of " + Seconds(audio.DurationMs()) + " s";
}

::testing::AssertionResult HasSound(const Audio& audio, const Stretch& stretch, double minRmsDb,
                                    double minSoundShare) {
  std::string why;
  if (!Covered(audio, stretch, &why)) return ::testing::AssertionFailure() << why;
  const Loudness l = Measure(audio, stretch);
  // Covered has ruled out an empty stretch, so the divisor is above zero.
  const double share = l.soundMs / (stretch.toMs - stretch.fromMs);
  // Both conditions are needed: a short loud burst can lift the overall level of a stretch that is
  // mostly silent, and the share catches that.
  if (l.rmsDb >= minRmsDb && share >= minSoundShare) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "the mix " << Where(stretch) << " is at " << Db(l.rmsDb) << " on the whole (peak "
      << Db(l.peakDb) << ", sound in " << int(share * 100 + 0.5) << "% of it), not at least "
      << Db(minRmsDb) << " with sound in " << int(minSoundShare * 100 + 0.5)
      << "% of it; the mix has sound at " << DescribeSound(audio);
  return ::testing::AssertionFailure() << out.str();
}

::testing::AssertionResult IsSilent(const Audio& audio, const Stretch& stretch, double maxPeakDb) {
  std::string why;
  if (!Covered(audio, stretch, &why)) return ::testing::AssertionFailure() << why;
  const Loudness l = Measure(audio, stretch);
  // The peak decides, not the overall level, so a single sample at 0.01 (-40 dB) already fails the
  // default limit of -60 dB.
  if (l.peakDb <= maxPeakDb) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "the mix " << Where(stretch) << " is not silent: its peak is " << Db(l.peakDb)
      << " (at most " << Db(maxPeakDb) << " allowed), " << Db(l.rmsDb)
      << " on the whole; the mix has sound at " << DescribeSound(audio);
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace testsupport
