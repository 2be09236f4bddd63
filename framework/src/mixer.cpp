// The mixer: every playing voice summed into one 44100 Hz stereo float stream, either on
// the audio device's thread or clocked by fw::TimeSource (headless, or without a device).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fw/debug.h"
#include "fw/sound.h"
#include "fw/time.h"
#include "sound_internal.h"

using fw::sound::Lock;
using fw::sound::Voice;

namespace {

// The one live manager: Create refuses another while this is set, and the destructor clears it.
TSoundManager* gCurrent = nullptr;

// Frames the device asks for at a time: about 23 ms of latency at 44100 Hz.
constexpr int kDeviceFrames = 1024;
// Clocked mixing works through the elapsed time in blocks of this many frames.
constexpr int kBlockFrames = 4096;
// A change of gain is spread over this many frames (about 3 ms) so it does not click.
constexpr int kRampFrames = 128;

// Bytes are placed one by one, so the result is little-endian on any host.
void PutLE16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Rewrites the 44 bytes at the start of the file, then returns to the end so that later samples
// are appended. It can therefore be called again whenever the data has grown.
void WriteWavHeader(FILE* f, uint64_t dataBytes) {
  // The cap leaves room for the 36 header bytes added below: 0xffffffd0 + 36 is 0xfffffff4, which
  // still fits in 32 bits.
  const uint32_t data = dataBytes > 0xffffffd0u ? 0xffffffd0u : uint32_t(dataBytes);
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  PutLE32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLE32(h + 16, 16);
  PutLE16(h + 20, 1);  // PCM
  PutLE16(h + 22, TSoundManager::kChannels);
  PutLE32(h + 24, TSoundManager::kRate);
  PutLE32(h + 28, TSoundManager::kRate * TSoundManager::kChannels * 2);
  PutLE16(h + 32, TSoundManager::kChannels * 2);
  PutLE16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  PutLE32(h + 40, data);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f);
  std::fseek(f, 0, SEEK_END);
}

int16_t ToS16(float v) {
  v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
  return int16_t(v * 32767.0f);
}

}  // namespace

TSoundManager* TSoundManager::Current() { return gCurrent; }

TSoundManager* TSoundManager::Create(bool headless) {
  if (gCurrent) {
    WriteDbg("Sound: a sound manager exists already; not creating another");
    return nullptr;
  }
  TSoundManager* m = new TSoundManager;
  // Clocked mixing counts elapsed time from here, so time before creation is not mixed.
  m->mBaseMs = fw::TimeSource::NowMs();
  if (!headless && !m->OpenDevice())
    WriteDbg("Sound: no audio device could be opened; mixing on the clock without output");
  // No device, whether by request or by failure, means the clock drives the mixing.
  m->mClocked = m->mDevice == 0;
  gCurrent = m;
  return m;
}

void TSoundManager::Destroy(TSoundManager* manager) {
  if (!manager) return;
  delete manager;
}

bool TSoundManager::OpenDevice() {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      WriteDbg("Sound: SDL audio failed to start: %s", SDL_GetError());
      return false;
    }
    // Remembers that audio was started here, so that only then is it shut down here.
    mSdlAudioInited = true;
  }
  SDL_AudioSpec want, have;
  SDL_zero(want);
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceFrames;
  want.callback = &TSoundManager::DeviceCallback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware takes.
  mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (mDevice == 0) {
    WriteDbg("Sound: SDL_OpenAudioDevice failed: %s", SDL_GetError());
    if (mSdlAudioInited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mSdlAudioInited = false;
    return false;
  }
  WriteDbg("Sound: audio device '%s' open, %d Hz stereo, %d-frame buffer",
           SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", kRate, have.samples);
  // SDL opens devices paused; the callback starts running after this call.
  SDL_PauseAudioDevice(mDevice, 0);
  return true;
}

TSoundManager::~TSoundManager() {
  // Closing the device waits for its thread to leave the callback.
  if (mDevice) SDL_CloseAudioDevice(mDevice);
  mDevice = 0;
  if (mSdlAudioInited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // Declared outside the locked block, so references dropped here are released after the lock is.
  // The device was closed before locking because its callback takes the same lock, and waiting for
  // it while holding the lock would deadlock.
  std::vector<std::shared_ptr<Voice>> voices, completed;
  {
    std::lock_guard<std::mutex> g(Lock());
    // Goes first: on the clock it still mixes the time up to now, which needs the voices and may
    // add completions.
    CloseCaptureLocked();
    for (auto& v : mVoices) v->playing = false;
    voices.swap(mVoices);
    completed.swap(mCompleted);  // undelivered completions die with the manager
    if (gCurrent == this) gCurrent = nullptr;
  }
}

// Runs on the device's thread. The length is in bytes: 8192 bytes of stereo floats are 1024
// frames. Captured samples are only queued here; Update writes them, keeping file access off this
// thread.
void TSoundManager::DeviceCallback(void* user, uint8_t* stream, int len) {
  TSoundManager* m = static_cast<TSoundManager*>(user);
  const int frames = len / int(sizeof(float) * kChannels);
  float* out = reinterpret_cast<float*>(stream);
  std::lock_guard<std::mutex> g(Lock());
  m->MixLocked(out, frames);
  if (m->mCaptureFile)
    for (int i = 0; i < frames * kChannels; ++i) m->mCapturePending.push_back(ToS16(out[i]));
  m->mMixedFrames += uint64_t(frames);
}

// The caller must hold the lock. Each voice is added to a cleared buffer from its own position,
// with its gain moving towards master times type times voice volume. Voices that end are queued
// for Update and dropped from the list.
void TSoundManager::MixLocked(float* out, int frames) {
  std::fill(out, out + size_t(frames) * kChannels, 0.0f);
  for (auto& vp : mVoices) {
    Voice& v = *vp;
    if (!v.playing) continue;
    const fw::sound::SampleData& d = *v.data;
    auto tv = mTypeVolumes.find(v.type);
    const float target = mMaster * (tv == mTypeVolumes.end() ? 1.0f : tv->second) * v.volume;
    // A negative gain marks a voice not mixed yet; it starts at its target at once instead of
    // ramping.
    float gain = v.gain < 0 ? target : v.gain;
    // Going from 1.0 to 0.5 takes steps of about -0.0039. A block shorter than the ramp leaves the
    // gain part way, and the next block spreads the remaining distance afresh.
    const float step = (target - gain) / kRampFrames;
    const int16_t* s = d.samples.data();
    const float k = 1.0f / 32768.0f;
    for (int i = 0; i < frames; ++i) {
      if (v.pos >= d.frames) {
        if (v.loop && d.frames > 0) {
          v.pos = 0;
        } else if (v.loop) {
          break;  // an empty loop stays silent
        } else {
          v.playing = false;
          v.completed = true;
          mCompleted.push_back(vp);
          break;
        }
      }
      if (gain != target) {
        gain += step;
        // Stops rounding from carrying the gain past its target.
        if ((step > 0 && gain > target) || (step < 0 && gain < target)) gain = target;
      }
      float l, r;
      if (d.channels == 1) {
        l = r = s[v.pos] * k;
      } else {
        l = s[2 * v.pos] * k;
        r = s[2 * v.pos + 1] * k;
      }
      out[2 * i] += l * gain;
      out[2 * i + 1] += r * gain;
      ++v.pos;
    }
    // A one-shot whose last frame was just mixed has ended now, not at the next block.
    if (v.playing && !v.loop && v.pos >= d.frames) {
      v.playing = false;
      v.completed = true;
      mCompleted.push_back(vp);
    }
    v.gain = gain;
  }
  // Voices are summed without a limit, so the total is clamped only once all of them are in.
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::min(1.0f, std::max(-1.0f, out[i]));
  // Erasing waits until the loop is over because it would invalidate the iteration. A completed
  // voice lives on through its reference in mCompleted.
  mVoices.erase(std::remove_if(mVoices.begin(), mVoices.end(),
                               [](const std::shared_ptr<Voice>& v) { return !v->playing; }),
                mVoices.end());
}

void TSoundManager::MixClockedLocked() {
  const uint32_t now = fw::TimeSource::NowMs();
  if (now < mBaseMs) {
    // The clock was set back (a new virtual clock): count again from here.
    mBaseMs = now;
    mBaseFrames = mMixedFrames;
  }
  // Computed from the base rather than added up per call, so rounding does not accumulate: 1 ms
  // gives 44 frames, but 10 ms give 441. The 64-bit product cannot overflow.
  const uint64_t target = mBaseFrames + uint64_t(now - mBaseMs) * kRate / 1000;
  if (target <= mMixedFrames) return;
  // While capturing, silence has to be mixed too, or the file would lose that time.
  if (mVoices.empty() && !mCaptureFile) {
    mMixedFrames = target;  // nothing to hear and nobody listening
    return;
  }
  mScratch.resize(size_t(kBlockFrames) * kChannels);
  // A jump of 10 s is 441000 frames: 107 full blocks and a last one of 2728.
  while (mMixedFrames < target) {
    const int n = int(std::min<uint64_t>(kBlockFrames, target - mMixedFrames));
    MixLocked(mScratch.data(), n);
    if (mCaptureFile)
      for (int i = 0; i < n * kChannels; ++i) mCapturePending.push_back(ToS16(mScratch[i]));
    mMixedFrames += uint64_t(n);
    // Writes out every million samples or so, to bound memory during a long jump; the header can
    // wait.
    if (mCapturePending.size() >= size_t(1) << 20) FlushCaptureLocked(false);
  }
}

// Takes the lock itself, so it must not be called with the lock held. Setters call it before a
// change, so that time already past is mixed with the old values.
void TSoundManager::CatchUp() {
  if (!mClocked) return;
  std::lock_guard<std::mutex> g(Lock());
  MixClockedLocked();
}

void TSoundManager::StartVoice(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::mutex> g(Lock());
  voice->playing = true;
  voice->completed = false;
  mVoices.push_back(voice);
}

// Mixes what is due, brings the capture file up to date and then delivers completions on the
// calling thread.
void TSoundManager::Update() {
  std::vector<std::shared_ptr<Voice>> done;
  {
    std::lock_guard<std::mutex> g(Lock());
    if (mClocked) MixClockedLocked();
    if (mCaptureFile) FlushCaptureLocked(true);
    done.swap(mCompleted);
  }
  // The calls run without the lock: a callback may play, kill or release sounds.
  for (auto& v : done) {
    TSoundCallBack* callback = nullptr;
    boost::shared_ptr<TSound> keep;
    {
      std::lock_guard<std::mutex> g(Lock());
      // Taken and cleared under the lock, so a completion is delivered at most once. The local
      // reference keeps the sound alive until its callback has returned.
      callback = v->callback;
      v->callback = nullptr;
      keep.swap(v->keep);
    }
    if (callback) callback->OnSoundComplete();
  }
}

// An empty path just ends the capture and succeeds. The old file is closed before the new one is
// opened, so a failure leaves no capture running.
bool TSoundManager::SetCaptureFile(const std::string& path) {
  CatchUp();  // what was mixed before belongs to no file
  std::lock_guard<std::mutex> g(Lock());
  CloseCaptureLocked();
  if (path.empty()) return true;
  FILE* f = std::fopen(path.c_str(), "w+b");
  if (!f) {
    WriteDbg("Sound: cannot create the capture file '%s'", path.c_str());
    return false;
  }
  mCaptureFile = f;
  mCaptureBytes = 0;
  mCapturePending.clear();
  // Reserves the header's space with a size of zero; later flushes fill in the real one.
  WriteWavHeader(f, 0);
  return true;
}

void TSoundManager::FlushCaptureLocked(bool patchHeader) {
  FILE* f = static_cast<FILE*>(mCaptureFile);
  if (!f) return;
  if (!mCapturePending.empty()) {
    // WAV data is little-endian.
    std::vector<uint8_t> bytes(mCapturePending.size() * 2);
    for (size_t i = 0; i < mCapturePending.size(); ++i)
      PutLE16(&bytes[2 * i], uint16_t(mCapturePending[i]));
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    mCaptureBytes += bytes.size();
    mCapturePending.clear();
  }
  // With the sizes patched and the buffer flushed, the file on disk is a complete WAV up to this
  // point.
  if (patchHeader) {
    WriteWavHeader(f, mCaptureBytes);
    std::fflush(f);
  }
}

void TSoundManager::CloseCaptureLocked() {
  if (!mCaptureFile) return;
  // The file is still set here, so the last stretch of clock time is captured before closing.
  if (mClocked) MixClockedLocked();
  FlushCaptureLocked(true);
  std::fclose(static_cast<FILE*>(mCaptureFile));
  mCaptureFile = nullptr;
  mCaptureBytes = 0;
}

void TSoundManager::SetVolume(float volume) {
  CatchUp();
  std::lock_guard<std::mutex> g(Lock());
  mMaster = volume < 0 ? 0 : volume;
}

float TSoundManager::GetVolume() const {
  std::lock_guard<std::mutex> g(Lock());
  return mMaster;
}

void TSoundManager::SetTypeVolume(int type, float volume) {
  CatchUp();
  std::lock_guard<std::mutex> g(Lock());
  // A type never set has no entry and counts as 1.0; negative volumes become silence.
  mTypeVolumes[type] = volume < 0 ? 0 : volume;
}

float TSoundManager::GetTypeVolume(int type) const {
  std::lock_guard<std::mutex> g(Lock());
  auto it = mTypeVolumes.find(type);
  return it == mTypeVolumes.end() ? 1.0f : it->second;
}

int TSoundManager::GetPlayingCount() const {
  // Without catching up, voices that have ended by the clock would still be counted.
  const_cast<TSoundManager*>(this)->CatchUp();
  std::lock_guard<std::mutex> g(Lock());
  return int(std::count_if(mVoices.begin(), mVoices.end(),
                           [](const std::shared_ptr<Voice>& v) { return v->playing; }));
}

// Does not catch up: the count is as of the last mix.
uint64_t TSoundManager::GetMixedFrames() const {
  std::lock_guard<std::mutex> g(Lock());
  return mMixedFrames;
}
