// WAV decoding (SDL_LoadWAV) and the conversion of raw PCM to the mixer's format.
#include <cstring>

#include "sound_internal.h"

namespace fw {
namespace sound {

bool ConvertToMix(const uint8_t* data, size_t bytes, SDL_AudioFormat format, int channels,
                  int rate, SampleData* out, std::string* error) {
  if (channels < 1 || rate <= 0) {
    *error = "bad channel count or rate";
    return false;
  }
  // Mono stays mono (the mixer spreads it to both sides); anything wider becomes stereo.
  const int outChannels = channels == 1 ? 1 : 2;
  const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(format) / 8) * size_t(channels);
  if (frameBytes == 0) {
    *error = "bad sample format";
    return false;
  }
  bytes -= bytes % frameBytes;  // a torn last frame is dropped
  const double outFrames = double(bytes / frameBytes) * 44100.0 / double(rate);
  if (outFrames > double(kMaxFrames)) {
    *error = "sound too long to decode into memory";
    return false;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_S16SYS, Uint8(outChannels),
                        44100) < 0) {
    *error = SDL_GetError();
    return false;
  }
  out->channels = outChannels;
  if (!cvt.needed) {
    out->samples.resize(bytes / 2);
    if (bytes) std::memcpy(out->samples.data(), data, bytes);
  } else {
    cvt.len = int(bytes);
    std::vector<uint8_t> work(bytes * size_t(cvt.len_mult) + 16);
    if (bytes) std::memcpy(work.data(), data, bytes);
    cvt.buf = work.data();
    if (bytes && SDL_ConvertAudio(&cvt) < 0) {
      *error = SDL_GetError();
      return false;
    }
    const size_t outBytes = bytes ? size_t(cvt.len_cvt) : 0;
    out->samples.resize(outBytes / 2);
    if (outBytes) std::memcpy(out->samples.data(), work.data(), outBytes);
  }
  out->samples.resize(out->samples.size() - out->samples.size() % size_t(outChannels));
  out->frames = out->samples.size() / size_t(outChannels);
  return true;
}

bool DecodeWav(const std::string& path, SampleData* out, std::string* error) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    *error = SDL_GetError();
    return false;
  }
  const bool ok = ConvertToMix(buf, len, spec.format, spec.channels, spec.freq, out, error);
  SDL_FreeWAV(buf);
  return ok;
}

}  // namespace sound
}  // namespace fw
