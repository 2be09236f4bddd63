// WAV decoding (SDL_LoadWAV) and the conversion of raw PCM to the mixer's format.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "sound_internal.h"

namespace fw {
namespace sound {

namespace {
Decoded TooBig(std::string* error, const std::string& why) {
  *error = why + "; a sound decodes to at most 20 minutes at 44100 Hz and " +
           std::to_string(kMaxDecodedBytes) + " bytes";
  return Decoded::kTooBig;
}
}  // namespace

bool IsPlayableFormat(int channels, long rate, std::string* error) {
  if (channels >= 1 && channels <= kMaxChannels && rate >= kMinRate && rate <= kMaxRate) return true;
  *error = std::to_string(channels) + " channels at " + std::to_string(rate) +
           " Hz; sounds of 1 to 8 channels at 1000 to 384000 Hz are played";
  return false;
}

Decoded ConvertToMix(const uint8_t* data, size_t bytes, SDL_AudioFormat format, int channels,
                     int rate, SampleData* out, std::string* error) {
  // DecodeWav relies on this check for what the file's header says. It also keeps the rate above
  // zero for the division below and the channel count within a Uint8.
  if (!IsPlayableFormat(channels, rate, error)) return Decoded::kFailed;
  if (bytes > kMaxDecodedBytes)
    return TooBig(error, "its samples take " + std::to_string(bytes) + " bytes");
  // Mono stays mono (the mixer spreads it to both sides); anything wider becomes stereo.
  const int outChannels = channels == 1 ? 1 : 2;
  // A frame is one sample for every channel: 16-bit stereo takes 16 / 8 * 2 = 4 bytes.
  const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(format) / 8) * size_t(channels);
  if (frameBytes == 0) {
    *error = "bad sample format";
    return Decoded::kFailed;
  }
  bytes -= bytes % frameBytes;  // a torn last frame is dropped
  // The limit is on the length after resampling: 96000 frames at 48000 Hz last two seconds and
  // count as 88200.
  const double outFrames = double(bytes / frameBytes) * 44100.0 / double(rate);
  if (outFrames > double(kMaxFrames))
    return TooBig(error, "it lasts " + std::to_string(uint64_t(outFrames / 44100.0)) + " seconds");
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_S16SYS, Uint8(outChannels),
                        44100) < 0) {
    *error = SDL_GetError();
    return Decoded::kFailed;
  }
  out->channels = outChannels;
  if (!cvt.needed) {
    // The input already has the mixer's format, rate and channel count, so it is copied as it is,
    // two bytes to a sample.
    out->samples.resize(bytes / 2);
    if (bytes) std::memcpy(out->samples.data(), data, bytes);
  } else {
    cvt.len = int(bytes);  // at most kMaxDecodedBytes
    // SDL converts in place, and intermediate steps can need up to len * len_mult bytes, so the
    // buffer is sized for that and not for the input.
    std::vector<uint8_t> work(bytes * size_t(cvt.len_mult) + 16);
    if (bytes) std::memcpy(work.data(), data, bytes);
    cvt.buf = work.data();
    if (bytes && SDL_ConvertAudio(&cvt) < 0) {
      *error = SDL_GetError();
      return Decoded::kFailed;
    }
    const size_t outBytes = bytes ? size_t(cvt.len_cvt) : 0;
    out->samples.resize(outBytes / 2);
    if (outBytes) std::memcpy(out->samples.data(), work.data(), outBytes);
  }
  // Resampling may leave an odd sample at the end of stereo data; cutting it keeps samples equal
  // to frames times channels.
  out->samples.resize(out->samples.size() - out->samples.size() % size_t(outChannels));
  out->frames = out->samples.size() / size_t(outChannels);
  return Decoded::kOk;
}

Decoded DecodeWav(const std::string& path, SampleData* out, std::string* error) {
  // The samples are all in the file: a file beyond the limit is too big before SDL reads it.
  struct stat st;
  // The extra 65536 bytes leave room for headers and other chunks around the samples. When stat
  // fails, the load below reports the reason.
  if (::stat(path.c_str(), &st) == 0 && uint64_t(st.st_size) > kMaxDecodedBytes + 65536)
    return TooBig(error, "the file holds " + std::to_string(uint64_t(st.st_size)) + " bytes");
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    *error = SDL_GetError();
    return Decoded::kFailed;
  }
  // ConvertToMix copies what it needs into out, so SDL's buffer is freed here whether the
  // conversion worked or not.
  const Decoded result = ConvertToMix(buf, len, spec.format, spec.channels, spec.freq, out, error);
  SDL_FreeWAV(buf);
  return result;
}

}  // namespace sound
}  // namespace fw
