/*
 * Ties an effect's life to its sequencer: Start rewinds it, Update runs until it finishes, and
 * Skip finishes it early so that the next Update reports the end.
 */
#include "toolkit/effect.h"

#include "shell/extended_sound.h"
#include "shell/sound_manager.h"
#include "toolkit/effect_list.h"

namespace morvanto {

Effect::Effect(uint32_t durationMs, TClock* clock, bool blocking, const str& soundName)
    : mSequencer(CreateBasicSequencer(durationMs, 0, clock, true, true)),
      mSoundName(soundName),
      mBlocking(blocking) {}

Effect::~Effect() {
  // Detach comes first, since the list would otherwise keep a dangling pointer.
  if (mList != nullptr) mList->Detach(this);
  if (mSoundInstance) mSoundInstance->Stop();
  mSoundInstance.reset();
  mSequencer.reset();
}

bool Effect::Update() {
  mSequencer->Update();
  return !mSequencer->IsFinished();
}

void Effect::Start() {
  mSequencer->Restart();
  if (!mSoundName.empty())
    mSoundInstance = PlayFromDatabase(mSoundName, false, 1.0f, kSoundChannel, 0);
}

void Effect::Skip() { mSequencer->Finish(); }

}  // namespace morvanto
