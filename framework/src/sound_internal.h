// Shared between the sound files of the framework: decoded sample data, the mixer's
// voices, the decoders and the one lock of the sound system.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>
#include <boost/shared_ptr.hpp>

class TSound;
class TSoundCallBack;

namespace fw {
namespace sound {

// Samples at TSoundManager::kRate, 16-bit signed, interleaved, 1 or 2 channels.
struct SampleData {
  int channels = 2;
  uint64_t frames = 0;
  std::vector<int16_t> samples;
};

// One playing instance as the mixer sees it. Every field is guarded by Lock(): the
// device thread reads and writes the playing ones while it mixes.
struct Voice {
  std::shared_ptr<const SampleData> data;
  int type = 0;
  bool loop = false;
  uint64_t pos = 0;        // next frame to mix
  float volume = 1.0f;     // the instance's own volume
  float gain = -1.0f;      // gain applied last (ramps toward the target); < 0: not yet
  bool playing = false;    // in the mixer's list and audible
  bool completed = false;  // ended by itself; its completion is due or delivered
  TSoundCallBack* callback = nullptr;
  boost::shared_ptr<TSound> keep;  // held until the completion is delivered
};

// The lock of the whole sound system (voices and the manager's state).
std::mutex& Lock();

// The most a sound may decode to: 20 minutes of the mix's 44100 Hz (kMaxFrames), and no
// more than 20 minutes of 16-bit stereo at that rate in bytes (kMaxDecodedBytes) at any
// step of its decoding, whatever its own rate and channel count. A sound beyond either
// is a fatal content error naming the file; every size is checked before it is reserved.
constexpr uint64_t kMaxFrames = uint64_t(20) * 60 * 44100;
constexpr uint64_t kMaxDecodedBytes = kMaxFrames * 2 * 2;
// Formats that are played: 1 to 8 channels at 1000 to 384000 Hz. Others are refused
// like any file that cannot be decoded.
constexpr int kMaxChannels = 8;
constexpr long kMinRate = 1000, kMaxRate = 384000;

// True for a format that is played; else false with the reason in `*error`.
bool IsPlayableFormat(int channels, long rate, std::string* error);

// What a decoder made of a file.
enum class Decoded {
  kOk,
  kFailed,  // not decodable; `*error` says why and the sound is empty
  kTooBig,  // beyond the limits above; `*error` says how
};

// Converts raw PCM in any SDL format, channel count and rate into `out`; `*error` says why
// it did not.
Decoded ConvertToMix(const uint8_t* data, size_t bytes, SDL_AudioFormat format, int channels,
                     int rate, SampleData* out, std::string* error);

// Decoders: a file-system path in, mixer-ready samples out.
Decoded DecodeWav(const std::string& path, SampleData* out, std::string* error);
Decoded DecodeVorbis(const std::string& path, SampleData* out, std::string* error);

}  // namespace sound
}  // namespace fw
