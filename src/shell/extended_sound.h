// Sounds and their playing instances. Every sound the game plays is an ExtendedSound:
// one file opened once through the framework, tagged with a sound type, shared by
// boost::shared_ptr. Playing it creates an ExtendedSoundInstance with its own base
// volume, channel and optional fade; the sound manager keeps every live instance and,
// once a frame, recomputes its heard volume from the base volume, the type volume, the
// mute flag and the fade, and drops the instances that have ended.
#pragma once

#include <cstdint>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "fw/sound.h"
#include "fw/types.h"

namespace morvanto {

class Sequencer;
class ExtendedSoundInstance;

// The sound types; the same numbers are the seven volume channels of the settings. The
// framework is given 1000 plus the type.
using SoundType = int;
constexpr SoundType kSoundTypeMusic = 0;    // playlist tracks (streamed)
constexpr SoundType kSoundTypeEffect = 1;   // sound-database sounds: clicks, feedback
constexpr SoundType kSoundTypeAmbient = 3;  // ambient sounds (streamed)
constexpr SoundType kSoundTypeVoice = 4;    // voices (streamed)
constexpr int kSoundTypeCount = 7;          // 2, 5 and 6 are volume channels only
constexpr int kFrameworkSoundTypeBase = 1000;

class ExtendedSound : public boost::enable_shared_from_this<ExtendedSound> {
 public:
  // Opens `file` (a content path). A file the framework cannot open stops the program
  // with "Unable to open sound file '<file>'".
  static boost::shared_ptr<ExtendedSound> Create(const str& file, bool streamed,
                                                 SoundType type);
  virtual ~ExtendedSound() = default;
  ExtendedSound(const ExtendedSound&) = delete;
  ExtendedSound& operator=(const ExtendedSound&) = delete;

  // A new instance, handed to the sound manager and returned. Without a loop, a start
  // offset at or past the end plays nothing: the instance is stopped from the start. A
  // looping play ignores the offset.
  boost::shared_ptr<ExtendedSoundInstance> Play(bool loop, float volume, int channel,
                                                uint32_t fadeInMs, uint32_t startMs);

  str GetName() const { return mFile; }
  SoundType GetType() const { return mType; }
  // The length in whole milliseconds.
  uint32_t GetLengthMs() const;
  // Two sounds are the same sound when their file names are equal (case-sensitive).
  bool IsSameSound(const boost::shared_ptr<ExtendedSound>& other) const;
  bool IsSameSound(const boost::shared_ptr<ExtendedSoundInstance>& instance) const;
  boost::shared_ptr<TSound> GetSound() const { return mSound; }

 private:
  ExtendedSound(const str& file, bool streamed, SoundType type);

  boost::shared_ptr<TSound> mSound;
  SoundType mType;
  str mFile;
};

// The free form the content readers call.
boost::shared_ptr<ExtendedSound> CreateExtendedSound(const str& file, bool streamed,
                                                     SoundType type);

class ExtendedSoundInstance : public TSoundCallBack,
                              public boost::enable_shared_from_this<ExtendedSoundInstance> {
 public:
  ~ExtendedSoundInstance() override;
  ExtendedSoundInstance(const ExtendedSoundInstance&) = delete;
  ExtendedSoundInstance& operator=(const ExtendedSoundInstance&) = delete;

  // The framework's notice that the sound played to its end by itself.
  void OnSoundComplete() override;

  boost::shared_ptr<ExtendedSound> GetSound() const { return mSound; }
  bool IsStopped() const { return !mPlatform; }
  // Ends the sound at once; nothing when already stopped.
  void Stop();
  // Fades to silence over `ms`; the instance ends when the fade has finished. A running
  // fade-out keeps its own duration; a running fade-in hands over at the level it reached.
  void FadeOut(uint32_t ms);
  // Changes the base volume and applies it at once (nothing when unchanged).
  void SetVolume(float volume);
  float GetVolume() const { return mVolume; }
  int GetChannel() const { return mChannel; }
  // The next UpdateVolume sends the volume to the framework even when unchanged.
  void MarkDirty() { mDirty = true; }
  // Applies the heard volume; false once the sound is over.
  bool UpdateVolume();
  // Type volume x base volume x fade, or 0 when muted or any factor is not above 0.
  float ComputeVolume() const;
  // Advances the fade; false once a fade-out has reached silence.
  bool IsAlive();
  bool IsFadingOut() const { return mFade && mFadingOut; }
  bool IsFading() const { return static_cast<bool>(mFade); }

  // The framework's instance (empty once stopped); for inspection.
  boost::shared_ptr<TSoundInstance> GetPlatformInstance() const { return mPlatform; }

 private:
  friend class ExtendedSound;
  ExtendedSoundInstance(const boost::shared_ptr<ExtendedSound>& sound, bool loop,
                        float volume, int channel, uint32_t fadeInMs, uint32_t startMs);

  boost::shared_ptr<ExtendedSound> mSound;
  boost::shared_ptr<TSoundInstance> mPlatform;
  float mVolume;
  int mChannel;
  // -1 at first, so that the first application always reaches the framework.
  float mLastApplied = -1.0f;
  boost::shared_ptr<Sequencer> mFade;
  bool mFadingOut = false;
  // The part of the level an interrupted fade-in still lacked.
  float mFadeOffset = 0.0f;
  bool mDirty = false;
};

}  // namespace morvanto
