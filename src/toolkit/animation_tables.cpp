/*
 * Turns content table entries into keyed animations and hangs them on the item sets of one
 * manager. The style and table loaders both end in LoadAnimations, which finds each entry's set
 * and then takes one of two paths: a library template supplies type and timing, or the entry
 * itself does. On the second path the sequencer is obtained first, the animation is built around
 * it, and the type string then decides where the set receives it.
 */
#include "toolkit/animation_tables.h"

#include <memory>

#include "fw/script.h"
#include "fw/window.h"
#include "shell/fatal.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"
#include "toolkit/ambient_sound.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_tables.h"
#include "toolkit/named_animation.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

namespace {

using AnimationPtr = boost::shared_ptr<KeyedAnimation>;
using SequencerPtr = boost::shared_ptr<Sequencer>;

constexpr const char* kExtendedType = "animation_extended";
// What a pivot coordinate reads as when the entry has none.
constexpr double kMissingPivot = -10000.0;
constexpr double kDefaultFrameRate = 30.0;

// A sequencer that starts paused still counts from its start once resumed.
void StartPausedIfAsked(const TLuaTable* table, const SequencerPtr& sequencer) {
  if (!table->GetBool("paused", false)) return;
  sequencer->Restart();
  sequencer->Pause();
}

// The set whose first position animation becomes the animation's parent ("parent").
void AttachParent(const VisualItemManager& items, const TLuaTable* entry,
                  const AnimationPtr& animation) {
  const std::string parentName = entry->GetString("parent", "");
  if (parentName.empty()) return;
  VisualItemSet* parent = items.GetSet(parentName, true);
  if (parent == nullptr) FatalError("Invalid name of parent set '%s'", parentName.c_str());
  AnimationPtr position = parent->GetPositionAnimation();
  if (!position)
    FatalError("parent set '%s' does not have position animation", parentName.c_str());
  animation->SetParent(position);
}

// Attaches an animation of a kind that needs nothing but the set; false for other kinds.
bool AttachPlainKind(VisualItemSet* set, const std::string& type, const AnimationPtr& animation) {
  // Position, rotation and both frame animation kinds are left to the callers, because own entries
  // may give the first two a parent and a pivot while templates attach them directly.
  if (type == "transparency") set->AddTransparencyAnimation(animation);
  else if (type == "texture") set->SetTextureAnimation(animation);
  else if (type == "scale") set->AddScaleAnimation(animation);
  else if (type == "tint") set->SetTintAnimation(animation);
  else if (type == "helper") set->SetHelperAnimation(animation);
  else return false;
  return true;
}

// Works from the template's table alone: type, paused flag and sequencer settings come from there,
// and the entry contributes just the set and the template name. Keys such as parent, pivotx or
// parent_sequencer written next to referenced_animation therefore have no effect. A template of
// type animation or animation_extended matches no branch and stops the program.
void LoadTemplateEntry(VisualItemSet* set, const std::string& setName,
                       const std::string& referenced, TClock* clock, uint32_t startTime) {
  // Templates exist only while a scene screen has its library; elsewhere, as for a name
  // the library lacks, the entry is skipped.
  AnimationLibrary* library = AnimationLibrary::Instance();
  std::string type;
  TLuaTable* templateTable = nullptr;
  if (library == nullptr || !library->Find(referenced, type, templateTable)) return;
  SequencerPtr sequencer = CreateBasicSequencerFromTable(templateTable, clock, startTime);
  StartPausedIfAsked(templateTable, sequencer);
  AnimationPtr animation =
      CreateAnimationFromTemplate(templateTable, setName, sequencer, nullptr, clock);
  if (type == "position") {
    set->AddPositionAnimation(animation);
  } else if (type == "rotation") {
    set->AddRotationAnimation(animation);
  } else if (!AttachPlainKind(set, type, animation)) {
    FatalError("BAD ANIMATION!");
  }
}

// The sequencer of the parent set's animation that `source` names.
SequencerPtr ParentSetSequencer(const VisualItemManager& items, const TLuaTable* entry,
                                const std::string& parentName) {
  VisualItemSet* parent = items.GetSet(parentName, true);
  if (parent == nullptr)
    FatalError("Invalid name of set containing parent sequencer '%s'", parentName.c_str());
  const std::string source = entry->GetString("parent_sequencer_source", "");
  if (source.empty()) FatalError("Source of parent sequencer was not specified");
  // This source asks the set for a sequencer directly; the other three find an animation of the
  // set and take the sequencer from that.
  if (source == "animation") {
    SequencerPtr sequencer = parent->GetAnimationSequencer();
    if (!sequencer)
      FatalError("parent set '%s' does not have animation sequencer", parentName.c_str());
    return sequencer;
  }
  AnimationPtr animation;
  if (source == "position") {
    animation = parent->GetPositionAnimation();
  } else if (source == "transparency") {
    animation = parent->GetTransparencyAnimation();
  } else if (source == "rotation") {
    animation = parent->GetRotationAnimation();
  } else {
    FatalError("Currently only 'position' or 'animation' parent sequencer source is supported");
  }
  if (!animation)
    FatalError("parent set '%s' does not have %s animation", parentName.c_str(), source.c_str());
  return animation->GetSequencer();
}

// Chooses the time source by the first non-empty key, in the order ambient_sound,
// parent_sequencer, parent_animation_sequencer; an entry with none of them gets a sequencer of its
// own. An entry with both ambient_sound and parent_sequencer thus follows the sound. The paused
// flag is applied here only to own sequencers, since pausing a borrowed one would also hold the
// animations it already drives.
SequencerPtr EntrySequencer(const VisualItemManager& items, TLuaTable* entry, TClock* clock,
                            uint32_t startTime, AmbientSoundManager* sounds) {
  if (!entry->GetString("ambient_sound", "").empty()) return CreateSoundSequencer(entry, sounds);

  const std::string parentSet = entry->GetString("parent_sequencer", "");
  if (!parentSet.empty()) {
    SequencerPtr sequencer = ParentSetSequencer(items, entry, parentSet);
    // Without this flag the entry's animation runs on the parent's own sequencer; with it, on a
    // dependent one built from the entry and the parent's.
    if (entry->GetBool("parent_sequencer_extended", false))
      sequencer = CreateDependentSequencer(entry, sequencer);
    return sequencer;
  }

  const std::string parentAnimation = entry->GetString("parent_animation_sequencer", "");
  if (!parentAnimation.empty()) {
    AnimationPtr animation = NamedAnimationRegistry::Instance()->Find(parentAnimation, true);
    if (!animation || !animation->GetSequencer())
      FatalError("Invalid name of parent animation sequencer '%s'", parentAnimation.c_str());
    return animation->GetSequencer();
  }

  // A real-time sequencer runs on the sound manager's clock, which does not stop with the
  // screen; it counts from that clock's present, since the screen's start time is a
  // reading of the screen's clock.
  ExtendedSoundManager* sound = ExtendedSoundManager::GetInstance();
  SequencerPtr sequencer;
  // Without a sound manager the flag is ignored and the entry falls back to the screen's clock and
  // start time.
  if (entry->GetBool("real_time", false) && sound != nullptr) {
    TClock* realTime = sound->GetClock();
    // With the screen started at 2000 on its clock and the sound clock at 50000, passing 2000 here
    // would make the sequencer 48000 ms old at birth.
    sequencer = CreateBasicSequencerFromTable(entry, realTime, realTime->GetTime());
  } else {
    sequencer = CreateBasicSequencerFromTable(entry, clock, startTime);
  }
  StartPausedIfAsked(entry, sequencer);
  return sequencer;
}

void LoadOwnEntry(const VisualItemManager& items, VisualItemSet* set, const std::string& setName,
                  TLuaTable* entry, TClock* clock, uint32_t startTime,
                  AmbientSoundManager* sounds, EffectList* effects) {
  SequencerPtr sequencer = EntrySequencer(items, entry, clock, startTime, sounds);
  const std::string type = entry->GetString("type", "");
  AnimationPtr animation =
      type == kExtendedType
          ? CreateExtendedAnimationFromTable(entry, sequencer, type, effects, clock)
          : CreateAnimationFromTable(entry, sequencer, effects, clock);

  // Kinds attached here return before the parent and pivot steps, so a parent key on a scale or
  // tint entry is not looked up.
  if (AttachPlainKind(set, type, animation)) return;
  if (type == "animation") {
    set->SetAnimation(animation);
  } else if (type == "rotation") {
    AttachParent(items, entry, animation);
    const double pivotX = entry->GetNumber("pivotx", kMissingPivot);
    const double pivotY = entry->GetNumber("pivoty", kMissingPivot);
    // The missing value is compared exactly, which works because the default comes back unchanged.
    // A pivot of 0 is valid, while content that really writes -10000 is treated as having none.
    if (pivotX == kMissingPivot) FatalError("Invalid pivotx of set '%s'", setName.c_str());
    if (pivotY == kMissingPivot) FatalError("Invalid pivoty of set '%s'", setName.c_str());
    animation->SetPivot(TruncToInt(pivotX), TruncToInt(pivotY));
    set->AddRotationAnimation(animation);
  } else if (type == kExtendedType) {
    animation->SetDefaultFrameRate(float(entry->GetNumber("default_framerate", kDefaultFrameRate)));
    set->SetExtendedAnimation(animation);
  } else if (type == "position") {
    AttachParent(items, entry, animation);
    set->AddPositionAnimation(animation);
  } else {
    FatalError("Invalid type of animation entry '%s'", type.c_str());
  }
}

}  // namespace

void LoadAnimations(VisualItemManager& items, TLuaTable* table, TClock* clock,
                    uint32_t startTime, AmbientSoundManager* sounds, EffectList* effects) {
  if (table == nullptr) return;
  const int n = table->GetSize();
  for (int i = 1; i <= n; ++i) {
    // The entry is owned for one turn of the loop and deleted at its end, so whatever the loaders
    // create must not keep this pointer.
    std::unique_ptr<TLuaTable> entry(table->GetTable(i));
    if (!entry) FatalError("Malformed animation table entry");
    const std::string name = entry->GetString("name", "");
    if (name.empty()) continue;
    VisualItemSet* set = items.GetSet(name, true);
    if (set == nullptr) continue;
    const std::string referenced = entry->GetString("referenced_animation", "");
    if (!referenced.empty()) {
      LoadTemplateEntry(set, name, referenced, clock, startTime);
    } else {
      LoadOwnEntry(items, set, name, entry.get(), clock, startTime, sounds, effects);
    }
  }
}

void LoadAnimationsFromTable(VisualItemManager& items, TLuaTable* table, TClock* clock,
                             uint32_t startTime, AmbientSoundManager* sounds, bool deleteTable) {
  if (table == nullptr) return;
  LoadAnimations(items, table, clock, startTime, sounds, nullptr);
  // The deletion comes last because loading reads from the table throughout; a caller passing true
  // must own the table and not touch it again.
  if (deleteTable) delete table;
}

void LoadAnimationsFromStyle(VisualItemManager& items, const TWindowStyle* style,
                             const std::string& name, TClock* clock, uint32_t startTime,
                             AmbientSoundManager* sounds, EffectList* effects) {
  if (style == nullptr) return;
  // For the name intro this reads intro_animations; the table is owned here and freed on return.
  std::unique_ptr<TLuaTable> table(style->GetTable((name + "_animations").c_str()));
  if (!table) return;
  LoadAnimations(items, table.get(), clock, startTime, sounds, effects);
}

}  // namespace morvanto
