/*
 * Plays background sounds that loop, repeat at random intervals or follow the animation of a
 * visual item. AmbientSoundManager builds and owns one AmbientSound per table entry, and its Run,
 * as a platform task, updates each of them. Update drops finished instances and decides whether a
 * start is due; Trigger then draws the next period, a variant and a volume. Clock and random
 * numbers come from ExtendedSoundManager, without which nothing plays. Timing items are resolved
 * while an entry is constructed, so the item manager has to be in place before sounds are loaded.
 */
#include "toolkit/ambient_sound.h"

#include <algorithm>
#include <cmath>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/script.h"
#include "shell/extended_sound.h"
#include "shell/fatal.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

namespace {

// A 32-bit draw as a number in [0, 1).
constexpr double kUnitScale = 2.3283063671497593e-10;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// AmbientSound

AmbientSound::AmbientSound(TLuaTable* entry, const VisualItemManager* items) {
  ForEachSubtableEntry(entry, "variants",
                       [this](TLuaTable* variant) { AddVariant(variant); }, true);
  // Weights become shares of 1: 1 and 3 turn into 0.25 and 0.75. A zero sum is left alone to avoid
  // dividing by zero.
  float sum = 0.0f;
  for (const Variant& v : mVariants) sum += v.probability;
  if (sum > 0.0f)
    for (Variant& v : mVariants) v.probability /= sum;

  mName = entry->GetString("name", "");
  mMinimalVolume = GetNumberInRange(entry, "minimal_volume", 0.2f, 0.0f, 1.0f);
  mMaximalVolume = GetNumberInRange(entry, "maximal_volume", 0.7f, 0.0f, 1.0f);
  FatalIf(mMinimalVolume > mMaximalVolume,
          "Ambient sound's minimal_volume must be smaller than or equal to maximal_volume");
  mEnabled = entry->GetBool("enabled", true);
  mLooped = entry->GetBool("looped", false);
  // Looped sounds read neither a timing item nor periods, since Update restarts them only when
  // nothing is playing.
  if (!mLooped) {
    if (items != nullptr) {
      mTimingItem = items->GetSetByKey(entry, "timing_item", true);
    } else {
      // Without an item context no set can be found, exactly as if it were missing.
      const str name = entry->GetString("timing_item", "");
      FatalIf(!name.empty(), "Unable to retrieve item set '%s' used by '%s'", name.c_str(),
              "timing_item");
    }
    if (mTimingItem == nullptr) {
      mMinimalPeriod = ReadUnsigned(entry, "minimal_period", 1000);
      mMaximalPeriod = ReadUnsigned(entry, "maximal_period", 2000);
      // Equal periods are allowed and give a fixed rhythm.
      FatalIf(mMinimalPeriod > mMaximalPeriod,
              "Ambient sound's minimal_period must be smaller than or equal to maximal_period");
    }
  }
  ReadGadget(entry);
}

AmbientSound::~AmbientSound() { StopAll(); }

void AmbientSound::AddVariant(TLuaTable* entry) {
  Variant variant;
  variant.probability = GetNumberInRange(entry, "probability", 1.0f, 0.0f, 100000.0f);
  const str file = entry->GetString("sound_file", "");
  // A variant without a file stays in the list with its weight, so choosing it gives silence with
  // that probability.
  if (!file.empty()) variant.sound = CreateExtendedSound(file, true, kSoundTypeAmbient);
  mVariants.push_back(variant);
}

void AmbientSound::ReadGadget(const TLuaTable* entry) {
  mGadget.reacts = entry->GetBool("reacts_to_gadget", false);
  if (!mGadget.reacts) return;
  // The defaults double the normal volumes, which must therefore be read first: 0.2 gives 0.4, and
  // 0.7 gives 1.4, clamped to 1.
  mGadget.minimalVolume = GetNumberInRange(entry, "gadget_minimal_volume",
                                           Clamp01(2.0f * mMinimalVolume), 0.0f, 1.0f);
  mGadget.maximalVolume = GetNumberInRange(entry, "gadget_maximal_volume",
                                           Clamp01(2.0f * mMaximalVolume), 0.0f, 1.0f);
  mGadget.boostMinimumRange =
      GetNumberInRange(entry, "gadget_boost_minimum_range", 400.0f, 0.0f, 10000.0f);
  mGadget.boostMaximumRange =
      GetNumberInRange(entry, "gadget_boost_maximum_range", 60.0f, 0.0f, 10000.0f);
  FatalIf(!ReadPointFromSubtable(entry, "position", mGadget.position),
          "Unable to retrieve position of the ambient sound for use with gadget");
}

void AmbientSound::Update() {
  // Finished instances go first because the looped branch takes an empty list as its sign to start
  // again.
  mPlaying.remove_if(
      [](const boost::shared_ptr<ExtendedSoundInstance>& i) { return !i || i->IsStopped(); });
  ExtendedSoundManager* manager = ExtendedSoundManager::GetInstance();
  if (manager == nullptr) return;  // nothing to play on, no clock to follow

  if (mLooped) {
    if (mPlaying.empty()) Trigger(0);
    return;
  }
  const uint32_t now = manager->GetClock()->GetTime();
  if (mTimingItem != nullptr) {
    boost::shared_ptr<Sequencer> sequencer = mTimingItem->GetAnimationSequencer();
    if (!sequencer) return;
    const int loop = int(sequencer->GetLoopIndex());
    // One start per change of loop index. The index is stored before Trigger runs, so a disabled
    // sound uses up the change instead of catching up later.
    if (loop == mLastLoopIndex) return;
    mLastLoopIndex = loop;
    WriteDbg("Index changed");
    // The sequencer's time is handed on as the start position, because the update may notice the
    // new loop some time after it began.
    const uint32_t start = sequencer->GetTime();
    mLastTriggerTime = now;
    Trigger(start);
    return;
  }
  // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 10 is 16 ms.
  if (now - mLastTriggerTime < mCurrentPeriod) return;
  mLastTriggerTime = now;
  Trigger(0);
}

void AmbientSound::Trigger(uint32_t startMs) {
  if (!mEnabled) return;
  ExtendedSoundManager* manager = ExtendedSoundManager::GetInstance();
  if (manager == nullptr) return;
  TRandom* random = manager->GetRandom();
  // Uniform over minimal .. maximal inclusive; the width is taken in double so that the
  // widest range cannot wrap.
  const double width = double(mMaximalPeriod) - double(mMinimalPeriod) + 1.0;
  // With 1000 and 2000 the width is 1001, so a draw of 0.5 gives 1000 + 500 = 1500.
  mCurrentPeriod = mMinimalPeriod + uint32_t(std::trunc(random->RandDouble() * width));
  // While the application is inactive the rhythm goes on in silence.
  if (!manager->IsActive()) return;

  const double r1 = double(random->Rand32()) * kUnitScale;
  const Variant* chosen = nullptr;
  double sum = 0.0;
  for (const Variant& v : mVariants) {
    // Walks the running total: with shares 0.25 and 0.75, a draw of 0.3 passes the first and picks
    // the second.
    sum += v.probability;
    if (sum >= r1) {
      chosen = &v;
      break;
    }
  }
  // Nothing is chosen when there are no variants, or when rounding leaves the total just below the
  // draw.
  if (chosen == nullptr || !chosen->sound) return;
  const double r2 = double(random->Rand32()) * kUnitScale;
  const float volume = mMinimalVolume + float(double(mMaximalVolume - mMinimalVolume) * r2);
  boost::shared_ptr<ExtendedSoundInstance> instance =
      chosen->sound->Play(mLooped, volume, 0, 0, startMs);
  if (instance) mPlaying.push_back(instance);
}

void AmbientSound::StopAll() {
  for (const boost::shared_ptr<ExtendedSoundInstance>& i : mPlaying)
    if (i) i->Stop();
  mPlaying.clear();
}

uint32_t AmbientSound::GetTimeSinceTrigger() const {
  ExtendedSoundManager* manager = ExtendedSoundManager::GetInstance();
  if (manager == nullptr) return 0;
  // Update stamps the time before Trigger checks whether the sound may play, so this counts from
  // the last due start, audible or not.
  return manager->GetClock()->GetTime() - mLastTriggerTime;
}

// ---------------------------------------------------------------------------------------
// AmbientSoundManager

AmbientSoundManager::AmbientSoundManager() {
  if (TPlatform* platform = TPlatform::GetInstance()) {
    platform->AdoptTask(this);
    mAdopted = true;
  }
}

AmbientSoundManager::~AmbientSoundManager() {
  // The task is withdrawn before the sounds are deleted. The platform is fetched again because it
  // may be gone by now.
  if (mAdopted) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->OrphanTask(this);
  }
  Clear();
}

void AmbientSoundManager::LoadSounds(TLuaTable* table) {
  if (table == nullptr) return;
  ForEachTableEntry(table, [this](TLuaTable* entry) { AddSound(entry); });
}

void AmbientSoundManager::AddSound(TLuaTable* entry) {
  mSounds.push_back(new AmbientSound(entry, mItems));
}

AmbientSound* AmbientSoundManager::FindByName(const str& name) const {
  // With duplicate names the earliest loaded sound wins.
  for (AmbientSound* sound : mSounds)
    if (sound->GetName() == name) return sound;
  return nullptr;
}

void AmbientSoundManager::Clear() {
  std::vector<AmbientSound*> sounds;
  // The list is emptied before the deletions, so mSounds never holds a pointer to a deleted sound.
  sounds.swap(mSounds);
  for (AmbientSound* sound : sounds) delete sound;
}

bool AmbientSoundManager::Run() {
  for (AmbientSound* sound : mSounds) sound->Update();
  return true;
}

}  // namespace morvanto
