// OGG Vorbis decoding (libvorbisfile), whole files into memory.
#include <vorbis/vorbisfile.h>

#include <string>
#include <vector>

#include "fw/debug.h"
#include "sound_internal.h"

namespace fw {
namespace sound {

namespace {

// Vorbis orders the speakers of a stream its own way (L C R for three channels; for 5.1
// FL C FR RL RR LFE), while SDL's conversion reads the order of WAV files (for 5.1
// FL FR FC LFE RL RR). For each Vorbis layout of three to eight channels: the layout SDL
// knows with the same speakers, and for each of its channels the Vorbis channel that feeds
// it (-1: silent). Three and five channels have a centre that SDL's layouts of that size
// lack (theirs are 2.1 and 4.1), so they become 5.1 with a silent low-frequency channel
// (and silent surrounds for three).
struct SpeakerMap {
  int sdlChannels;
  int from[8];
};

const SpeakerMap* SdlLayoutOf(int vorbisChannels) {
  static const SpeakerMap kMaps[] = {
      {6, {0, 2, 1, -1, -1, -1}},       // 3: L C R
      {4, {0, 1, 2, 3}},                // 4: FL FR RL RR, as SDL's quad
      {6, {0, 2, 1, -1, 3, 4}},         // 5: FL C FR RL RR
      {6, {0, 2, 1, 5, 3, 4}},          // 6: FL C FR RL RR LFE
      {7, {0, 2, 1, 6, 5, 3, 4}},       // 7: FL C FR SL SR RC LFE
      {8, {0, 2, 1, 7, 5, 6, 3, 4}},    // 8: FL C FR SL SR RL RR LFE
  };
  if (vorbisChannels < 3 || vorbisChannels > 8) return nullptr;  // beyond 8: the file's own
  return &kMaps[vorbisChannels - 3];
}

// Interleaved 16-bit frames of `channels` in Vorbis order, rewritten in SDL's order.
void ToSdlSpeakerOrder(std::vector<uint8_t>* pcm, int* channels) {
  const SpeakerMap* map = SdlLayoutOf(*channels);
  if (!map) return;
  const size_t frames = pcm->size() / (size_t(*channels) * 2);
  std::vector<uint8_t> out(frames * size_t(map->sdlChannels) * 2, 0);
  for (size_t f = 0; f < frames; ++f) {
    const uint8_t* in = pcm->data() + f * size_t(*channels) * 2;
    uint8_t* to = out.data() + f * size_t(map->sdlChannels) * 2;
    for (int c = 0; c < map->sdlChannels; ++c) {
      if (map->from[c] < 0) continue;
      to[2 * c] = in[2 * map->from[c]];
      to[2 * c + 1] = in[2 * map->from[c] + 1];
    }
  }
  pcm->swap(out);
  *channels = map->sdlChannels;
}

}  // namespace

Decoded DecodeVorbis(const std::string& path, SampleData* out, std::string* error) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) {
    *error = "not a readable Ogg Vorbis file";
    return Decoded::kFailed;
  }
  struct Closer {
    OggVorbis_File* vf;
    ~Closer() { ov_clear(vf); }
  } closer{&vf};
  const vorbis_info* info = ov_info(&vf, -1);
  if (!info) {
    *error = "no Vorbis stream";
    return Decoded::kFailed;
  }
  const int channels = info->channels;
  const long rate = info->rate;
  if (!IsPlayableFormat(channels, rate, error)) return Decoded::kFailed;
  // What the header declares is checked in bytes and in time before anything is reserved:
  // a small file may claim any length.
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  const uint64_t frameBytes = uint64_t(channels) * 2;
  if (total > 0 && (uint64_t(total) > kMaxDecodedBytes / frameBytes ||
                    double(total) * 44100.0 / double(rate) > double(kMaxFrames))) {
    *error = "its header declares " + std::to_string(total) + " frames of " +
             std::to_string(channels) + " channels at " + std::to_string(rate) +
             " Hz; a sound decodes to at most 20 minutes at 44100 Hz and " +
             std::to_string(kMaxDecodedBytes) + " bytes";
    return Decoded::kTooBig;
  }
  std::vector<uint8_t> pcm;
  if (total > 0) pcm.reserve(size_t(total) * frameBytes);
  const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
  char buf[16384];
  int section = 0, firstSection = -1;
  for (;;) {
    const long n = ov_read(&vf, buf, sizeof buf, bigEndian, 2, 1, &section);
    if (n == 0) break;
    if (n == OV_HOLE) continue;  // a gap in the data: go on with what follows
    if (n < 0) {
      *error = "corrupt Vorbis data";
      return Decoded::kFailed;
    }
    if (firstSection < 0) firstSection = section;
    if (section != firstSection) {
      // A chained stream whose later links differ in format would need a second
      // conversion; such files are played up to the first change.
      const vorbis_info* li = ov_info(&vf, section);
      if (!li || li->channels != channels || li->rate != rate) {
        WriteDbg("Sound '%s': chained Vorbis stream changes format; the rest is dropped",
                 path.c_str());
        break;
      }
    }
    // Data beyond what the header declared still meets the limits.
    if (pcm.size() + size_t(n) > kMaxDecodedBytes ||
        double(pcm.size() / frameBytes) * 44100.0 / double(rate) > double(kMaxFrames)) {
      *error = "it decodes to more than 20 minutes at 44100 Hz or " +
               std::to_string(kMaxDecodedBytes) + " bytes";
      return Decoded::kTooBig;
    }
    pcm.insert(pcm.end(), buf, buf + n);
  }
  int sdlChannels = channels;
  ToSdlSpeakerOrder(&pcm, &sdlChannels);
  return ConvertToMix(pcm.data(), pcm.size(), AUDIO_S16SYS, sdlChannels, int(rate), out, error);
}

}  // namespace sound
}  // namespace fw
