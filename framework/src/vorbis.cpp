// OGG Vorbis decoding (libvorbisfile), whole files into memory.
#include <vorbis/vorbisfile.h>

#include "fw/debug.h"
#include "sound_internal.h"

namespace fw {
namespace sound {

bool DecodeVorbis(const std::string& path, SampleData* out, std::string* error) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) {
    *error = "not a readable Ogg Vorbis file";
    return false;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  if (!info) {
    ov_clear(&vf);
    *error = "no Vorbis stream";
    return false;
  }
  const int channels = info->channels;
  const long rate = info->rate;
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (total > 0 && double(total) * 44100.0 / double(rate) > double(kMaxFrames)) {
    ov_clear(&vf);
    *error = "sound too long to decode into memory";
    return false;
  }
  std::vector<uint8_t> pcm;
  if (total > 0) pcm.reserve(size_t(total) * size_t(channels) * 2);
  const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
  char buf[16384];
  int section = 0, firstSection = -1;
  for (;;) {
    const long n = ov_read(&vf, buf, sizeof buf, bigEndian, 2, 1, &section);
    if (n == 0) break;
    if (n == OV_HOLE) continue;  // a gap in the data: go on with what follows
    if (n < 0) {
      ov_clear(&vf);
      *error = "corrupt Vorbis data";
      return false;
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
    pcm.insert(pcm.end(), buf, buf + n);
    if (pcm.size() / (size_t(channels) * 2) > kMaxFrames) {
      ov_clear(&vf);
      *error = "sound too long to decode into memory";
      return false;
    }
  }
  ov_clear(&vf);
  return ConvertToMix(pcm.data(), pcm.size(), AUDIO_S16SYS, channels, int(rate), out, error);
}

}  // namespace sound
}  // namespace fw
