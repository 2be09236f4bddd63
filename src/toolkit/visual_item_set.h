// VisualItemSet: the visual items that share one name, stored by index: the frames or
// states of one scene object. Exactly one slot is current, and only the current item is
// enabled, so switching the index switches what is shown. The set is what game code
// addresses by name: it is enabled, marked found, moved, tinted, hit-tested, faded in and
// out, and animated by keyed animations (frame, extended frame, position, rotation,
// transparency, texture, tint, scale, helper) whose values it applies to its current item
// every frame.
//
// A set does not own its items (the item manager does), except a clone: clones are made
// for effects, own copies of the source's items, share its frame animation, and live in
// one registry until DestroyClones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/types.h"

class TClock;

namespace morvanto {

class Image;
class KeyedAnimation;
class Sequencer;
class VisualItem;

class VisualItemSet {
 public:
  using AnimationPtr = boost::shared_ptr<KeyedAnimation>;
  using AnimationList = std::vector<AnimationPtr>;
  // Updates an enable fade takes (alpha steps of 1/50).
  static constexpr int kFadeSteps = 50;

  // Enabled, not found, current slot 0, no items, no animations.
  explicit VisualItemSet(const std::string& name);
  // A clone: name, flags, current slot and fade state copied, the frame animation
  // shared, every item copied (the clone owns the copies; empty slots stay empty), no
  // other animations. The clone goes into the clone registry, which owns it.
  VisualItemSet(const VisualItemSet& source);
  VisualItemSet& operator=(const VisualItemSet&) = delete;
  // A clone deletes its items (last slot first) and leaves the registry.
  virtual ~VisualItemSet();

  // Deletes every clone, the last made first.
  static void DestroyClones();
  static const std::vector<VisualItemSet*>& GetClones();

  // ---- items ---------------------------------------------------------------------------------
  // Puts the item into the slot of its index (negative counts as 0), growing the slots
  // with empty ones; an item already there is dropped from the set (its owner keeps it).
  // The item is enabled exactly when its slot is the current one.
  void AddItem(VisualItem* item);
  void SetItem(VisualItem* item, int slot);
  std::string GetName() const { return mName; }
  // Renames the set and its current item only.
  void SetName(const std::string& name);
  // Null for an empty or missing slot.
  VisualItem* GetItem(unsigned slot) const;
  VisualItem* GetCurrentItem() const { return GetItem(mCurrentIndex); }
  // Number of slots, empty ones included.
  unsigned GetItemCount() const { return unsigned(mItems.size()); }
  bool Contains(const VisualItem* item) const;
  int GetMaxIndex() const { return mMaxIndex; }
  unsigned GetCurrentIndex() const { return mCurrentIndex; }
  // The current item's main image; null when the set, the item or the image is missing.
  static Image* GetCurrentImage(const VisualItemSet* set);
  // The same; a missing one stops the program ("Unable to find image for item set").
  static Image* GetCurrentImageChecked(const VisualItemSet* set);
  // Disables the old current item and gives the new one the set's enabled flag. An index
  // at or past the last slot selects the last slot.
  void SetCurrentIndex(unsigned index);
  // SetCurrentIndex and ApplyAnimations when the index changes.
  void SetCurrentIndexAndApply(unsigned index);

  // ---- flags ---------------------------------------------------------------------------------
  bool IsEnabled() const { return mEnabled; }
  // The set's flag and its current item's at once.
  void SetEnabled(bool enabled);
  // Fades the current item out over 50 updates before disabling it, or in over 50 updates
  // (alpha 0, 0.02 ... 0.98) while it stays disabled until the last one. Nothing when the
  // set already has that flag.
  void SetEnabledFaded(bool enabled);
  bool IsFading() const { return mFadeCounter != 0; }
  int GetFadeCounter() const { return mFadeCounter; }
  bool IsFound() const { return mFound; }
  void SetFound(bool found) { mFound = found; }
  // Every item's flag.
  void SetSelectable(bool selectable);
  // True when any item is selectable.
  bool IsSelectable() const;

  // ---- every item (empty slots skipped) ------------------------------------------------------
  void Move(const TVec2& delta);
  void SetPosition(const TVec2& position);
  void SetPositionRelative(const TVec2& offset);
  // Every image, under and over included.
  void SetScale(const TVec2& scale);
  void SetColor(const TColor& color);
  void SetRotation(float radians);
  void SetVisibilityLayers(int layers);
  void SetClippingRectangle(const TRect& rect);
  // The current item's hit test; false for an empty current slot.
  bool HitTest(const TPoint& point, int flags) const;

  // ---- animations ----------------------------------------------------------------------------
  void SetAnimation(const AnimationPtr& animation) { mAnimation = animation; }
  void SetExtendedAnimation(const AnimationPtr& animation) { mExtendedAnimation = animation; }
  void SetTextureAnimation(const AnimationPtr& animation) { mTextureAnimation = animation; }
  void SetTintAnimation(const AnimationPtr& animation) { mTintAnimation = animation; }
  void SetHelperAnimation(const AnimationPtr& animation) { mHelperAnimation = animation; }
  void AddPositionAnimation(const AnimationPtr& animation) { mPositionAnimations.push_back(animation); }
  void AddRotationAnimation(const AnimationPtr& animation) { mRotationAnimations.push_back(animation); }
  void AddTransparencyAnimation(const AnimationPtr& animation) { mTransparencyAnimations.push_back(animation); }
  void AddScaleAnimation(const AnimationPtr& animation) { mScaleAnimations.push_back(animation); }

  const AnimationPtr& GetAnimation() const { return mAnimation; }
  const AnimationPtr& GetExtendedAnimation() const { return mExtendedAnimation; }
  const AnimationPtr& GetTextureAnimation() const { return mTextureAnimation; }
  const AnimationPtr& GetTintAnimation() const { return mTintAnimation; }
  const AnimationPtr& GetHelperAnimation() const { return mHelperAnimation; }
  // The first of each list; null when the list is empty.
  AnimationPtr GetPositionAnimation() const;
  AnimationPtr GetRotationAnimation() const;
  AnimationPtr GetTransparencyAnimation() const;
  AnimationPtr GetScaleAnimation() const;
  // The lists themselves, for callers that clear or replace them.
  AnimationList& GetPositionAnimations() { return mPositionAnimations; }
  AnimationList& GetRotationAnimations() { return mRotationAnimations; }
  AnimationList& GetTransparencyAnimations() { return mTransparencyAnimations; }
  AnimationList& GetScaleAnimations() { return mScaleAnimations; }

  // The frame animation's sequencer, or null.
  boost::shared_ptr<Sequencer> GetAnimationSequencer() const;
  // The sequencer of the first animation present in the order frame, extended, position,
  // rotation, transparency, texture, tint; null when there is none.
  boost::shared_ptr<Sequencer> GetAnySequencer() const;
  // Every attached animation's sequencer jumps to its end and pauses; one that follows a
  // parent sequencer or a sound goes on with it.
  void FinishAllAnimations();
  // Every attached animation's sequencer restarts.
  void RestartAllAnimations();

  // ---- frame ---------------------------------------------------------------------------------
  // Updates the animations (and a running enable fade) and applies them to the current
  // item; true when anything changed.
  bool Update();
  // The seven appliers in order; true when any of them changed what is shown.
  bool ApplyAnimations();
  bool ApplyFrameAnimation();
  bool ApplyExtendedFrameAnimation();
  bool ApplyTransparency();
  bool ApplyPositionAndRotation();
  bool ApplyTexture();
  bool ApplyTint();
  bool ApplyScale();

 private:
  // Every attached animation, in the order frame, extended, positions, rotations,
  // transparencies, texture, tint, scales, helper.
  AnimationList AllAnimations() const;
  // Whether a change to the current item shows: it is there, enabled and visible.
  bool CurrentItemShows() const;
  void PutItem(VisualItem* item, unsigned slot);

  std::string mName;
  bool mEnabled = true;
  bool mFound = false;
  int mMaxIndex = 0;
  unsigned mCurrentIndex = 0;
  std::vector<VisualItem*> mItems;
  AnimationPtr mAnimation;
  AnimationPtr mExtendedAnimation;
  AnimationList mPositionAnimations;
  AnimationList mRotationAnimations;
  AnimationList mTransparencyAnimations;
  AnimationPtr mTextureAnimation;
  AnimationPtr mTintAnimation;
  AnimationList mScaleAnimations;
  AnimationPtr mHelperAnimation;
  int mFadeCounter = 0;
  bool mIsClone = false;
};

using VisualItemSetList = std::vector<VisualItemSet*>;

// VisualItemSet::SetEnabled / SetSelectable of every set of the list.
void SetEnabledAll(const VisualItemSetList& sets, bool enabled);
void SetSelectableAll(const VisualItemSetList& sets, bool selectable);
// Replaces each set's transparency animations by one that holds full opacity for `ms`
// and then fades to 0 over `ms` on `clock`.
void FadeAllSets(const VisualItemSetList& sets, TClock* clock, uint32_t ms);

}  // namespace morvanto
