#include "shell/extended_sound.h"

#include <cmath>

#include "shell/fatal.h"
#include "shell/sound_manager.h"
#include "shell/sequencer.h"

namespace morvanto {

namespace {

// The clock every fade runs on; without a sound manager no fade time passes.
TClock* FadeClock() {
  ExtendedSoundManager* manager = ExtendedSoundManager::GetInstance();
  return manager != nullptr ? manager->GetClock() : nullptr;
}

boost::shared_ptr<Sequencer> CreateFade(uint32_t ms) {
  return CreateBasicSequencer(ms, 0, FadeClock(), /*oneShot=*/true, /*paused=*/false);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// ExtendedSound

ExtendedSound::ExtendedSound(const str& file, bool streamed, SoundType type)
    : mType(type), mFile(file) {
  mSound = TSound::Get(file, !streamed, kFrameworkSoundTypeBase + type);
  FatalIf(!mSound, "Unable to open sound file '%s'", file.c_str());
}

boost::shared_ptr<ExtendedSound> ExtendedSound::Create(const str& file, bool streamed,
                                                       SoundType type) {
  // Owned by a shared pointer from birth, so shared_from_this works in Play.
  return boost::shared_ptr<ExtendedSound>(new ExtendedSound(file, streamed, type));
}

boost::shared_ptr<ExtendedSoundInstance> ExtendedSound::Play(bool loop, float volume,
                                                             int channel, uint32_t fadeInMs,
                                                             uint32_t startMs) {
  boost::shared_ptr<ExtendedSoundInstance> instance(
      new ExtendedSoundInstance(shared_from_this(), loop, volume, channel, fadeInMs, startMs));
  if (ExtendedSoundManager* manager = ExtendedSoundManager::GetInstance())
    manager->AddInstance(instance);
  return instance;
}

uint32_t ExtendedSound::GetLengthMs() const {
  const double ms = std::trunc(double(mSound->GetSoundLength()) * 1000.0);
  if (!(ms > 0.0)) return 0;
  return ms < 4294967295.0 ? uint32_t(ms) : 4294967295u;
}

bool ExtendedSound::IsSameSound(const boost::shared_ptr<ExtendedSound>& other) const {
  return other && other->mFile == mFile;
}

bool ExtendedSound::IsSameSound(
    const boost::shared_ptr<ExtendedSoundInstance>& instance) const {
  return instance && IsSameSound(instance->GetSound());
}

boost::shared_ptr<ExtendedSound> CreateExtendedSound(const str& file, bool streamed,
                                                     SoundType type) {
  return ExtendedSound::Create(file, streamed, type);
}

// ---------------------------------------------------------------------------------------
// ExtendedSoundInstance

ExtendedSoundInstance::ExtendedSoundInstance(const boost::shared_ptr<ExtendedSound>& sound,
                                             bool loop, float volume, int channel,
                                             uint32_t fadeInMs, uint32_t startMs)
    : mSound(sound), mVolume(volume), mChannel(channel) {
  if (fadeInMs > 0) mFade = CreateFade(fadeInMs);
  if (!loop && startMs >= sound->GetLengthMs()) return;  // nothing left to hear
  mPlatform = sound->GetSound()->Play(loop);
  mPlatform->SetCompleteAction(this, boost::shared_ptr<TSound>());
  if (!loop && startMs > 0) mPlatform->SetPosition(float(startMs) / 1000.0f);
  UpdateVolume();
}

ExtendedSoundInstance::~ExtendedSoundInstance() {
  mFade.reset();
  Stop();
}

void ExtendedSoundInstance::OnSoundComplete() {
  // Counts as stopped from now on; the manager lets it go at its next run.
  mPlatform.reset();
}

void ExtendedSoundInstance::Stop() {
  if (!mPlatform) return;
  mPlatform->Kill();
  mPlatform.reset();
}

void ExtendedSoundInstance::FadeOut(uint32_t ms) {
  if (!mPlatform) return;
  if (mFade && mFadingOut) return;
  if (mFade) {
    // Hand over at the level the fade-in reached: the fade-out then falls from there at
    // the slope of its own duration.
    mFade->Update();
    mFadeOffset = 1.0f - mFade->GetProgress();
    mFade.reset();
  }
  mFade = CreateFade(ms);
  mFadingOut = true;
}

void ExtendedSoundInstance::SetVolume(float volume) {
  if (volume == mVolume) return;
  mVolume = volume;
  UpdateVolume();
}

float ExtendedSoundInstance::ComputeVolume() const {
  float fade = 1.0f;
  if (mFade) {
    const float p = mFade->GetProgress();
    fade = (mFadingOut ? 1.0f - p : p) - mFadeOffset;
    if (fade < 0.0f) fade = 0.0f;
  }
  if (!(mVolume > 0.0f)) return 0.0f;
  float type = 1.0f;
  if (ExtendedSoundManager* manager = ExtendedSoundManager::GetInstance()) {
    if (manager->IsMuted()) return 0.0f;
    type = manager->GetTypeVolume(mSound->GetType());
  }
  if (!(type > 0.0f)) return 0.0f;
  return type * mVolume * fade;
}

bool ExtendedSoundInstance::IsAlive() {
  if (!mFade) return true;
  mFade->Update();
  if (mFadingOut) {
    // A fade-out that took over from a fade-in reaches silence before its sequencer
    // ends; the sound is over then, not some silent time later.
    return !mFade->IsFinished() && 1.0f - mFade->GetProgress() - mFadeOffset > 0.0f;
  }
  if (mFade->IsFinished()) mFade.reset();  // the fade-in is over: full level from now on
  return true;
}

bool ExtendedSoundInstance::UpdateVolume() {
  if (!mPlatform) return false;
  if (!IsAlive()) {
    Stop();
    return false;
  }
  const float v = ComputeVolume();
  if (v == mLastApplied && !mDirty) return true;
  mLastApplied = v;
  mPlatform->SetVolume(v);
  mDirty = false;
  return true;
}

}  // namespace morvanto
