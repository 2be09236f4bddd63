// Sound output: decoded sounds, playing instances and the mixer that hears them.
//
// Every sound is decoded into memory when it is opened (WAV and OGG Vorbis), converted to
// 44100 Hz, 16-bit, mono or stereo. The mixer adds every playing instance into one stereo
// float stream: with an audio device the device thread mixes; headless (and when no
// device opens) the mixer runs on fw::TimeSource, mixing exactly the samples of the time
// that passed, so sounds end at the same virtual times on every run.
//
// Threads: every call here belongs to the main thread. Completion calls are made only
// from TSoundManager::Update, on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

class TSound;
class TSoundInstance;
class TSoundManager;

namespace fw {
namespace sound {
struct SampleData;  // decoded samples, shared by a sound and its playing instances
struct Voice;       // the mixer's side of one playing instance
}  // namespace sound
}  // namespace fw

// Told when a non-looping instance has played to its end by itself. Never called for a
// looping instance, never after TSoundInstance::Kill; always on the main thread.
class TSoundCallBack {
 public:
  virtual ~TSoundCallBack() = default;
  virtual void OnSoundComplete() = 0;
};

class TSound {
 public:
  // Opens and decodes a sound file (a content path). `preload` false marks a stream
  // (music, ambience, voices); it is decoded into memory all the same. `type` is the
  // volume group whose TSoundManager::SetTypeVolume applies to the sound's instances.
  // Answers an empty pointer (with a log line) when the file cannot be opened or decoded.
  static boost::shared_ptr<TSound> Get(const std::string& file, bool preload = true,
                                       int type = 0);

  // A new playing instance, started at once at the instance volume 1. Looping instances
  // play until killed (or until the last pointer to them is released).
  boost::shared_ptr<TSoundInstance> Play(bool loop = false);

  float GetSoundLength() const;  // seconds
  int GetType() const { return mType; }
  bool IsPreloaded() const { return mPreload; }
  const std::string& GetFileName() const { return mFile; }

  ~TSound() = default;

 private:
  TSound() = default;
  std::string mFile;
  int mType = 0;
  bool mPreload = true;
  std::shared_ptr<const fw::sound::SampleData> mData;
};

class TSoundInstance {
 public:
  ~TSoundInstance();

  // Stops at once; no completion call follows, not even one already due.
  void Kill();
  // The instance's own volume (0 = silent; above 1 amplifies). Heard: master x type x this.
  void SetVolume(float volume);
  float GetVolume() const;
  // Moves the play position (seconds from the start; a looping instance wraps). A
  // non-looping instance moved to or past its end ends, and completes, at the next mix.
  void SetPosition(float seconds);
  float GetPosition() const;
  bool IsPlaying() const;
  bool IsLooping() const;
  // `callback` (not owned) is told when the instance ends by itself; `sound` is kept
  // alive until then (it may be empty). A second call replaces the first.
  void SetCompleteAction(TSoundCallBack* callback, boost::shared_ptr<TSound> sound);

 private:
  friend class TSound;
  TSoundInstance() = default;
  std::shared_ptr<fw::sound::Voice> mVoice;
};

class TSoundManager {
 public:
  static constexpr int kRate = 44100;  // frames per second of every sound and the mix
  static constexpr int kChannels = 2;  // the mix is stereo

  // --- platform hooks -----------------------------------------------------------------
  // `headless`: no audio device; the mixer runs on the virtual clock. Without `headless`
  // an audio device is opened; when none can be, the mixer falls back to the same clocked
  // mixing (with a log line). Only one manager exists at a time: a second Create answers
  // null (with a log line).
  static TSoundManager* Create(bool headless);
  static void Destroy(TSoundManager* manager);
  // Once per frame from the frame pump: mixes up to now (headless) and delivers
  // completion calls on the main thread.
  void Update();
  // Writes everything mixed from now on into a WAV file (44100 Hz, 16-bit stereo; closed
  // at Destroy, or by another call; "" just closes). The file is a complete WAV after
  // every Update. Answers false when the file cannot be created.
  bool SetCaptureFile(const std::string& path);

  // --- volumes ------------------------------------------------------------------------
  // Master volume, 1 at start.
  void SetVolume(float volume);
  float GetVolume() const;
  // The volume of one sound type (the `type` of TSound::Get); 1 until set.
  void SetTypeVolume(int type, float volume);
  float GetTypeVolume(int type) const;

  // --- state --------------------------------------------------------------------------
  // True when a real audio device plays the mix; false for clocked mixing.
  bool HasDevice() const { return mDevice != 0; }
  int GetPlayingCount() const;
  // Frames mixed since the manager was created.
  uint64_t GetMixedFrames() const;

  // The manager in use, or null. Internal (the platform hands it out).
  static TSoundManager* Current();

  // Internal: used by TSound and TSoundInstance.
  void StartVoice(const std::shared_ptr<fw::sound::Voice>& voice);
  void CatchUp();

 private:
  TSoundManager() = default;
  ~TSoundManager();
  bool OpenDevice();
  static void DeviceCallback(void* user, uint8_t* stream, int len);
  void MixLocked(float* out, int frames);
  void MixClockedLocked();
  void FlushCaptureLocked(bool patchHeader);
  void CloseCaptureLocked();

  uint32_t mDevice = 0;
  bool mSdlAudioInited = false;
  bool mClocked = true;
  uint32_t mBaseMs = 0;          // clock reading the mixed frames count from
  uint64_t mBaseFrames = 0;      // frames mixed when mBaseMs was taken
  uint64_t mMixedFrames = 0;
  float mMaster = 1.0f;
  std::map<int, float> mTypeVolumes;
  std::vector<std::shared_ptr<fw::sound::Voice>> mVoices;     // playing
  std::vector<std::shared_ptr<fw::sound::Voice>> mCompleted;  // ended by themselves
  std::vector<float> mScratch;
  // Capture (--audio-out).
  void* mCaptureFile = nullptr;  // FILE*
  uint64_t mCaptureBytes = 0;
  std::vector<int16_t> mCapturePending;
};
