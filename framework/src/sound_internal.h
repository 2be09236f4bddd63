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

// Longest sound decoded into memory; longer files are refused.
constexpr uint64_t kMaxFrames = uint64_t(20) * 60 * 44100;

// Converts raw PCM in any SDL format, channel count and rate into `out`. False (with
// `*error` set) when SDL cannot convert it.
bool ConvertToMix(const uint8_t* data, size_t bytes, SDL_AudioFormat format, int channels,
                  int rate, SampleData* out, std::string* error);

// Decoders: a file-system path in, mixer-ready samples out.
bool DecodeWav(const std::string& path, SampleData* out, std::string* error);
bool DecodeVorbis(const std::string& path, SampleData* out, std::string* error);

}  // namespace sound
}  // namespace fw
