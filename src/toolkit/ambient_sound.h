// Ambient sounds: a screen's background life (birds, water, animal calls). Each screen
// that has them owns an AmbientSoundManager, a framework task that updates every sound of
// the screen once per frame. A sound loops continuously, fires at random intervals
// between a minimal and a maximal period, or fires whenever the frame animation of a
// named item set starts a new loop (so that it stays in step with the animation). Each
// firing draws one of the sound's variants by weight and plays it at a random volume
// between the sound's minimal and maximal volume. Sound sequencers follow the time since
// a sound last fired. Entries: docs/content.md, "Ambient sounds".
//
// They live in the toolkit, not next to the sound manager in the shell, because they
// follow item sets.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/task.h"
#include "fw/types.h"
#include "shell/sequencer.h"

class TLuaTable;

namespace morvanto {

class ExtendedSound;
class ExtendedSoundInstance;
class VisualItemManager;
class VisualItemSet;

class AmbientSound : public TriggeredSound {
 public:
  struct Variant {
    float probability = 0.0f;  // normalised: all variants sum to 1 (unless all are 0)
    boost::shared_ptr<ExtendedSound> sound;  // empty: this variant is silence
  };
  // Read and checked; they change nothing in playback.
  struct GadgetSettings {
    bool reacts = false;
    float minimalVolume = 0.0f;
    float maximalVolume = 0.0f;
    float boostMinimumRange = 0.0f;
    float boostMaximumRange = 0.0f;
    TPoint position;
  };
  using InstanceList = std::list<boost::shared_ptr<ExtendedSoundInstance>>;

  // Reads an "ambient" entry; timing items are looked up in `items` (may be null: then a
  // timing item cannot be found). Every content error stops the program.
  AmbientSound(TLuaTable* entry, const VisualItemManager* items);
  AmbientSound(const AmbientSound&) = delete;
  AmbientSound& operator=(const AmbientSound&) = delete;
  // Stops what still plays.
  ~AmbientSound() override;

  // The per-frame step: drops stopped instances, then restarts a looped sound that is
  // silent, fires on a new loop of the timing item, or fires when the period has run out.
  void Update();
  // One firing, `startMs` into the variant's sound: draws the next period, then, unless
  // disabled or the application is inactive, plays a variant drawn by weight.
  void Trigger(uint32_t startMs);
  // Stops every playing instance and forgets them.
  void StopAll();

  const str& GetName() const { return mName; }
  // The sound-manager clock's time since the last firing.
  uint32_t GetTimeSinceTrigger() const override;

  bool IsEnabled() const { return mEnabled; }
  bool IsLooped() const { return mLooped; }
  float GetMinimalVolume() const { return mMinimalVolume; }
  float GetMaximalVolume() const { return mMaximalVolume; }
  uint32_t GetMinimalPeriod() const { return mMinimalPeriod; }
  uint32_t GetMaximalPeriod() const { return mMaximalPeriod; }
  uint32_t GetCurrentPeriod() const { return mCurrentPeriod; }
  uint32_t GetLastTriggerTime() const { return mLastTriggerTime; }
  int GetLastLoopIndex() const { return mLastLoopIndex; }
  VisualItemSet* GetTimingItem() const { return mTimingItem; }
  const std::vector<Variant>& GetVariants() const { return mVariants; }
  const GadgetSettings& GetGadget() const { return mGadget; }
  const InstanceList& GetPlaying() const { return mPlaying; }

 private:
  void AddVariant(TLuaTable* entry);
  void ReadGadget(const TLuaTable* entry);

  str mName;
  bool mEnabled = true;
  std::vector<Variant> mVariants;
  float mMinimalVolume = 0.2f;
  float mMaximalVolume = 0.7f;
  bool mLooped = false;
  uint32_t mMinimalPeriod = 0;
  uint32_t mMaximalPeriod = 0;
  // Not owned: the screen's item manager keeps it, and the screen deletes its ambient
  // sounds before its items.
  VisualItemSet* mTimingItem = nullptr;
  GadgetSettings mGadget;
  uint32_t mLastTriggerTime = 0;
  int mLastLoopIndex = -1;
  uint32_t mCurrentPeriod = 0;
  InstanceList mPlaying;
};

class AmbientSoundManager : public TTask, public TriggeredSoundSource {
 public:
  // Adopted by the platform as a task while it lives (when there is a platform).
  AmbientSoundManager();
  AmbientSoundManager(const AmbientSoundManager&) = delete;
  AmbientSoundManager& operator=(const AmbientSoundManager&) = delete;
  // Leaves the platform's tasks, then deletes every sound (stopping them).
  ~AmbientSoundManager() override;

  // The item manager in which timing items are looked up; set before LoadSounds.
  void SetItemContext(const VisualItemManager* items) { mItems = items; }
  const VisualItemManager* GetItemContext() const { return mItems; }
  // Every entry 1..n of an "ambient" table becomes a sound, appended in order ("Empty
  // entry within table found" for a hole). A null table adds nothing.
  void LoadSounds(TLuaTable* table);
  void AddSound(TLuaTable* entry);
  // The first sound of that name, or null.
  AmbientSound* FindByName(const str& name) const;
  TriggeredSound* FindTriggeredSound(const str& name) override { return FindByName(name); }
  // Deletes every sound.
  void Clear();
  const std::vector<AmbientSound*>& GetSounds() const { return mSounds; }

  // The task body: every sound's Update, in load order.
  bool Run() override;

 private:
  std::vector<AmbientSound*> mSounds;
  const VisualItemManager* mItems = nullptr;
  bool mAdopted = false;
};

}  // namespace morvanto
