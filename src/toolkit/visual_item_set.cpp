/*
 * Keeps one set's slots and current index, and turns keyed animation values into the state of the
 * item in the current slot. On each update the attached animations advance first; then the
 * appliers read their values, the two that choose the slot before those that write alpha,
 * position, rotation, texture offset, colour and scale. An enable fade shares the alpha with the
 * transparency animations and shuts them out until its counter reaches zero. Copied sets take a
 * separate path: they own their items and are listed in a registry shared by the whole process,
 * from which they are destroyed together.
 */
#include "toolkit/visual_item_set.h"

#include <algorithm>
#include <cmath>

#include "shell/fatal.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"

namespace morvanto {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// The vector is allocated on the heap and not deleted, so it stays usable for a clone destroyed
// while static objects are torn down at exit.
std::vector<VisualItemSet*>& CloneRegistry() {
  static std::vector<VisualItemSet*>* registry = new std::vector<VisualItemSet*>();
  return *registry;
}

// The flag is only ever raised here, so one variable can collect the outcome of several calls. It
// says that an animation was present and updated, not that its value differs from the last frame.
void UpdateAll(const VisualItemSet::AnimationList& list, bool& updated) {
  for (const VisualItemSet::AnimationPtr& a : list) {
    if (!a) continue;
    a->Update();
    updated = true;
  }
}

void UpdateOne(const VisualItemSet::AnimationPtr& a, bool& updated) {
  if (!a) return;
  a->Update();
  updated = true;
}

// A slot number from content arithmetic: truncated, never negative.
unsigned FrameIndex(double value) {
  if (!(value > 0)) return 0;  // negative or NaN
  // Converting a double beyond the range of unsigned is undefined, so huge values stop at the
  // largest one. The callers then reduce the result to their last slot.
  if (value >= 4294967295.0) return 4294967295u;
  return unsigned(value);
}

}  // namespace

VisualItemSet::VisualItemSet(const std::string& name) : mName(name) {}

// The fade counter comes along with the enabled flag, so a clone taken in mid-fade can carry on
// from the same step when it is updated. The frame animation is the same object as the source's:
// finishing or restarting its sequencer through one set affects both.
VisualItemSet::VisualItemSet(const VisualItemSet& source)
    : mName(source.mName),
      mEnabled(source.mEnabled),
      mFound(source.mFound),
      mMaxIndex(source.mMaxIndex),
      mCurrentIndex(source.mCurrentIndex),
      mAnimation(source.mAnimation),
      mFadeCounter(source.mFadeCounter),
      mIsClone(true) {
  mItems.reserve(source.mItems.size());
  // Content may leave slots empty (indices 0 and 2 only): the clone keeps those empty.
  for (VisualItem* item : source.mItems) mItems.push_back(item ? new VisualItem(*item) : nullptr);
  CloneRegistry().push_back(this);
}

VisualItemSet::~VisualItemSet() {
  // An ordinary set leaves its items alone because their owner deletes them; deleting them here as
  // well would free them twice.
  if (!mIsClone) return;
  for (size_t i = mItems.size(); i-- > 0;) delete mItems[i];
  mItems.clear();
  std::vector<VisualItemSet*>& registry = CloneRegistry();
  // During DestroyClones the registry has already been emptied, so this finds nothing to erase. It
  // matters when a single clone is deleted directly, which would otherwise leave a dangling
  // pointer in the list.
  registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

void VisualItemSet::DestroyClones() {
  std::vector<VisualItemSet*> clones;
  // Taking the list out first keeps the loop's vector unchanged while each destructor edits the
  // registry.
  clones.swap(CloneRegistry());
  for (size_t i = clones.size(); i-- > 0;) delete clones[i];
}

const std::vector<VisualItemSet*>& VisualItemSet::GetClones() { return CloneRegistry(); }

// ---- items -------------------------------------------------------------------------------------

void VisualItemSet::PutItem(VisualItem* item, unsigned slot) {
  // The slot is widened before adding one, so that the largest unsigned value does not wrap to a
  // size of zero where size_t is wider. Putting an item with index 2 into an empty set makes three
  // slots, with 0 and 1 null.
  if (slot >= mItems.size()) mItems.resize(size_t(slot) + 1, nullptr);
  mItems[slot] = item;
  // The maximum starts at 0, so it reads the same for a set without slots and for one with slot 0
  // alone; the slot count tells them apart. It rises for a null item too.
  if (int(slot) > mMaxIndex) mMaxIndex = int(slot);
  if (item) item->SetEnabled(slot == mCurrentIndex);
}

void VisualItemSet::AddItem(VisualItem* item) {
  if (!item) return;
  const int index = item->GetIndex();
  PutItem(item, index < 0 ? 0u : unsigned(index));
}

void VisualItemSet::SetItem(VisualItem* item, int slot) {
  PutItem(item, slot < 0 ? 0u : unsigned(slot));
}

void VisualItemSet::SetName(const std::string& name) {
  mName = name;
  if (VisualItem* item = GetCurrentItem()) item->SetName(name);
}

// The bounds check also serves GetCurrentItem: a new set has current index 0 but no slots, and
// gets null instead of an access past the end.
VisualItem* VisualItemSet::GetItem(unsigned slot) const {
  return slot < mItems.size() ? mItems[slot] : nullptr;
}

bool VisualItemSet::Contains(const VisualItem* item) const {
  // Null is rejected first because an empty slot holds null and would count as a match.
  return item && std::find(mItems.begin(), mItems.end(), item) != mItems.end();
}

Image* VisualItemSet::GetCurrentImage(const VisualItemSet* set) {
  if (!set) return nullptr;
  VisualItem* item = set->GetCurrentItem();
  return item ? item->GetImage() : nullptr;
}

Image* VisualItemSet::GetCurrentImageChecked(const VisualItemSet* set) {
  Image* image = GetCurrentImage(set);
  FatalIf(!image, "Unable to find image for item set");
  return image;
}

void VisualItemSet::SetCurrentIndex(unsigned index) {
  // The old item must be disabled before the index changes, since GetCurrentItem looks it up
  // through that index.
  if (VisualItem* old = GetCurrentItem()) old->SetEnabled(false);
  // Past the end means the last slot, so that no caller can step outside the slots.
  if (!mItems.empty() && index >= mItems.size()) index = unsigned(mItems.size() - 1);
  // Without slots the index is stored unclamped, and an item put into that slot later becomes the
  // current one.
  mCurrentIndex = index;
  if (VisualItem* now = GetCurrentItem()) now->SetEnabled(mEnabled);
}

void VisualItemSet::SetCurrentIndexAndApply(unsigned index) {
  // The comparison uses the index before clamping. With three slots and slot 2 current, asking for
  // 7 still goes on to apply the animations, although slot 2 stays selected.
  if (index == mCurrentIndex) return;
  SetCurrentIndex(index);
  // Animation values are written to the current item only, so the newly selected one needs them
  // now rather than at the next update. An attached frame animation may choose another slot again
  // in this call.
  ApplyAnimations();
}

// ---- flags -------------------------------------------------------------------------------------

void VisualItemSet::SetEnabled(bool enabled) {
  mEnabled = enabled;
  if (VisualItem* item = GetCurrentItem()) item->SetEnabled(enabled);
}

void VisualItemSet::SetEnabledFaded(bool enabled) {
  if (enabled == mEnabled) return;
  // The set's flag changes at once, while the item keeps its own until Update has counted the fade
  // down. Reversing the direction in mid-fade starts again from the full count.
  mEnabled = enabled;
  mFadeCounter = kFadeSteps;
}

void VisualItemSet::SetSelectable(bool selectable) {
  for (VisualItem* item : mItems)
    if (item) item->SetSelectable(selectable);
}

bool VisualItemSet::IsSelectable() const {
  for (VisualItem* item : mItems)
    if (item && item->IsSelectable()) return true;
  return false;
}

// ---- every item --------------------------------------------------------------------------------

void VisualItemSet::Move(const TVec2& delta) {
  for (VisualItem* item : mItems)
    if (item) item->Move(delta);
}

void VisualItemSet::SetPosition(const TVec2& position) {
  for (VisualItem* item : mItems)
    if (item) item->SetPosition(position);
}

void VisualItemSet::SetPositionRelative(const TVec2& offset) {
  for (VisualItem* item : mItems)
    if (item) item->SetPositionRelative(offset);
}

void VisualItemSet::SetScale(const TVec2& scale) {
  for (VisualItem* item : mItems)
    if (item) item->SetScale(scale, true);
}

void VisualItemSet::SetColor(const TColor& color) {
  for (VisualItem* item : mItems)
    if (item) item->SetColor(color);
}

void VisualItemSet::SetRotation(float radians) {
  for (VisualItem* item : mItems)
    if (item) item->SetRotation(radians);
}

void VisualItemSet::SetVisibilityLayers(int layers) {
  for (VisualItem* item : mItems)
    if (item) item->SetVisibilityLayers(layers);
}

void VisualItemSet::SetClippingRectangle(const TRect& rect) {
  for (VisualItem* item : mItems)
    if (item) item->SetClippingRectangle(rect);
}

bool VisualItemSet::HitTest(const TPoint& point, int flags) const {
  VisualItem* item = GetCurrentItem();
  return item && item->HitTest(point, flags);
}

// ---- animations --------------------------------------------------------------------------------

VisualItemSet::AnimationPtr VisualItemSet::GetPositionAnimation() const {
  return mPositionAnimations.empty() ? AnimationPtr() : mPositionAnimations.front();
}
VisualItemSet::AnimationPtr VisualItemSet::GetRotationAnimation() const {
  return mRotationAnimations.empty() ? AnimationPtr() : mRotationAnimations.front();
}
VisualItemSet::AnimationPtr VisualItemSet::GetTransparencyAnimation() const {
  return mTransparencyAnimations.empty() ? AnimationPtr() : mTransparencyAnimations.front();
}
VisualItemSet::AnimationPtr VisualItemSet::GetScaleAnimation() const {
  return mScaleAnimations.empty() ? AnimationPtr() : mScaleAnimations.front();
}

boost::shared_ptr<Sequencer> VisualItemSet::GetAnimationSequencer() const {
  return mAnimation ? mAnimation->GetSequencer() : boost::shared_ptr<Sequencer>();
}

boost::shared_ptr<Sequencer> VisualItemSet::GetAnySequencer() const {
  // The first animation present decides, even if its sequencer is null; later ones are then not
  // consulted. Scale and helper animations are not looked at.
  if (mAnimation) return mAnimation->GetSequencer();
  if (mExtendedAnimation) return mExtendedAnimation->GetSequencer();
  for (const AnimationList* list : {&mPositionAnimations, &mRotationAnimations,
                                    &mTransparencyAnimations})
    if (!list->empty() && list->front()) return list->front()->GetSequencer();
  if (mTextureAnimation) return mTextureAnimation->GetSequencer();
  if (mTintAnimation) return mTintAnimation->GetSequencer();
  return boost::shared_ptr<Sequencer>();
}

// Null entries are left out, so callers can dereference each element without a check. The shared
// pointers in the returned list keep the animations alive while it is walked.
VisualItemSet::AnimationList VisualItemSet::AllAnimations() const {
  AnimationList all;
  auto one = [&all](const AnimationPtr& a) {
    if (a) all.push_back(a);
  };
  auto many = [&one](const AnimationList& list) {
    for (const AnimationPtr& a : list) one(a);
  };
  one(mAnimation);
  one(mExtendedAnimation);
  many(mPositionAnimations);
  many(mRotationAnimations);
  many(mTransparencyAnimations);
  one(mTextureAnimation);
  one(mTintAnimation);
  many(mScaleAnimations);
  one(mHelperAnimation);
  return all;
}

void VisualItemSet::FinishAllAnimations() {
  for (const AnimationPtr& a : AllAnimations()) {
    if (boost::shared_ptr<Sequencer> s = a->GetSequencer()) {
      // This moves the sequencers only; the item takes on the end values when the appliers next
      // run.
      s->Finish();
      // A sequencer that follows a parent or a sound cannot pause (and has no end to jump
      // to): it goes on with what it follows.
      if (s->HasOwnTime()) s->Pause();
    }
  }
}

void VisualItemSet::RestartAllAnimations() {
  for (const AnimationPtr& a : AllAnimations())
    if (boost::shared_ptr<Sequencer> s = a->GetSequencer()) s->Restart();
}

// ---- frame -------------------------------------------------------------------------------------

bool VisualItemSet::Update() {
  bool updated = false;
  UpdateOne(mExtendedAnimation, updated);
  UpdateOne(mAnimation, updated);
  UpdateAll(mPositionAnimations, updated);
  UpdateAll(mRotationAnimations, updated);

  bool faded = false;
  if (mFadeCounter != 0) {
    // The fade owns the alpha while it runs; the transparency animations wait.
    if (VisualItem* item = GetCurrentItem()) {
      // The level falls from 50/50 to 1/50. The first update of a fade-in therefore sets alpha 0
      // and the last 0.98, while a fade-out goes from 1 to 0.02.
      const float level = float(mFadeCounter) / float(kFadeSteps);
      item->SetAlpha(mEnabled ? 1.0f - level : level);
    }
    --mFadeCounter;
    // The item's flag follows the set's only after the last step, so an item fading out remains
    // enabled long enough to be seen. With the counter now at zero, ApplyTransparency may already
    // replace the alpha later in this same update.
    if (mFadeCounter == 0)
      if (VisualItem* item = GetCurrentItem()) item->SetEnabled(mEnabled);
    faded = true;
  } else {
    UpdateAll(mTransparencyAnimations, updated);
  }

  UpdateOne(mTextureAnimation, updated);
  UpdateOne(mTintAnimation, updated);
  UpdateAll(mScaleAnimations, updated);

  if (mHelperAnimation) {
    mHelperAnimation->Update();
    // A helper forces the appliers to run and the result to be true, whether or not another
    // animation is attached.
    ApplyAnimations();
    return true;
  }
  if (updated) ApplyAnimations();
  return updated || faded;
}

bool VisualItemSet::ApplyAnimations() {
  bool changed = false;
  // The slot is chosen first because the later appliers write to whichever item is current. The
  // extended animation runs second, so its slot wins when both are attached. The |= operator does
  // not short-circuit, so an earlier true does not skip the rest.
  changed |= ApplyFrameAnimation();
  changed |= ApplyExtendedFrameAnimation();
  changed |= ApplyTransparency();
  changed |= ApplyPositionAndRotation();
  changed |= ApplyTexture();
  changed |= ApplyTint();
  changed |= ApplyScale();
  return changed;
}

bool VisualItemSet::CurrentItemShows() const {
  VisualItem* item = GetCurrentItem();
  return item && item->IsEnabled() && item->IsVisible();
}

bool VisualItemSet::ApplyFrameAnimation() {
  if (!mAnimation || mItems.size() < 2) return false;
  boost::shared_ptr<Sequencer> sequencer = mAnimation->GetSequencer();
  const float progress = sequencer ? sequencer->GetProgress() : 0.0f;
  // Progress is spread evenly over the slots: with four slots, 0.5 gives slot 2. Progress 1.0
  // gives 4, which is past the end and is brought back to 3 below.
  unsigned frame = FrameIndex(double(progress) * double(mItems.size()));
  if (frame >= mItems.size()) frame = unsigned(mItems.size() - 1);
  if (frame == mCurrentIndex) return false;
  SetCurrentIndex(frame);
  return true;
}

bool VisualItemSet::ApplyExtendedFrameAnimation() {
  if (!mExtendedAnimation || mItems.size() < 2) return false;
  const TVec3 v = mExtendedAnimation->GetValue();
  boost::shared_ptr<Sequencer> sequencer = mExtendedAnimation->GetSequencer();
  const float progress = sequencer ? sequencer->GetProgress() : 0.0f;
  double frame;
  if (progress >= 1.0f || v.y == 0.0f) {
    // A run of a single frame has no step: it shows its frame.
    frame = std::trunc(double(v.x));
  } else {
    // The distance of x from z is counted in steps of y, then added to z. For x = 9, y = 2 and z =
    // 3 this gives 3 + 3 = slot 6, whereas at full progress the branch above takes x itself, 9.
    frame = std::trunc((double(v.x) - v.z) / v.y) + std::trunc(double(v.z));
  }
  // Frame numbers of the content may reach past the set's slots: the last slot shows.
  unsigned index = FrameIndex(frame);
  if (index >= mItems.size()) index = unsigned(mItems.size() - 1);
  if (index == mCurrentIndex) return false;
  SetCurrentIndex(index);
  return true;
}

bool VisualItemSet::ApplyTransparency() {
  // While an enable fade runs it decides the alpha.
  if (mTransparencyAnimations.empty() || mFadeCounter != 0) return false;
  VisualItem* item = GetCurrentItem();
  if (!item) return false;
  // The animations multiply, so two at 0.5 give 0.25, and a null entry leaves the product
  // unchanged.
  float alpha = 1.0f;
  for (const AnimationPtr& a : mTransparencyAnimations)
    if (a) alpha *= a->GetX();
  item->SetAlpha(alpha);
  return CurrentItemShows();
}

bool VisualItemSet::ApplyPositionAndRotation() {
  if (mPositionAnimations.empty() && mRotationAnimations.empty()) return false;
  VisualItem* item = GetCurrentItem();
  if (!item) return false;
  // Offsets from all position and rotation animations are summed, and the total is set relative to
  // the item's base position rather than added to the last frame's.
  double ox = 0, oy = 0;
  for (const AnimationPtr& a : mPositionAnimations) {
    if (!a) continue;
    const TVec3 v = a->GetValue();
    ox += v.x;
    oy += v.y;
  }
  double rotation = 0;
  for (const AnimationPtr& a : mRotationAnimations) {
    if (!a) continue;
    // The animation supplies degrees, while the trigonometric functions and SetRotation take
    // radians.
    const double angle = double(a->GetX()) * kPi / 180.0;
    const TVec2 pivot = a->GetPivot();
    const double length = std::sqrt(double(pivot.x) * pivot.x + double(pivot.y) * pivot.y);
    // The direction from the pivot to the base position, in [0, 2pi).
    double phi = std::atan2(-double(pivot.y), -double(pivot.x));
    if (phi < 0) phi += kTwoPi;
    // The base position is turned about the pivot, and the result is the offset from the base. For
    // pivot (10, 0) and 90 degrees, length is 10 and phi is pi, so the offset is (10 + 0, 0 + 10)
    // and the rotation 3pi/2. A pivot of (0, 0) has length 0 and adds no offset.
    ox += pivot.x + length * std::cos(phi - angle);
    oy += pivot.y + length * std::sin(phi - angle);
    rotation += kTwoPi - angle;
  }
  // Both values are written even if only one kind of animation is attached. A position animation
  // alone thus resets the rotation to 0, and overrides one set through SetRotation.
  item->SetPositionRelative(TVec2(float(ox), float(oy)));
  item->SetRotation(float(rotation));
  return CurrentItemShows();
}

bool VisualItemSet::ApplyTexture() {
  if (!mTextureAnimation) return false;
  VisualItem* item = GetCurrentItem();
  if (!item) return false;
  const TVec3 v = mTextureAnimation->GetValue();
  item->SetTextureOffset(TVec2(v.x, v.y));
  return CurrentItemShows();
}

bool VisualItemSet::ApplyTint() {
  if (!mTintAnimation) return false;
  VisualItem* item = GetCurrentItem();
  if (!item) return false;
  const TVec3 v = mTintAnimation->GetValue();
  // The three components become the colour, with the fourth fixed at 1.
  item->SetColor(TColor(v.x, v.y, v.z, 1.0f));
  return CurrentItemShows();
}

bool VisualItemSet::ApplyScale() {
  if (mScaleAnimations.empty()) return false;
  VisualItem* item = GetCurrentItem();
  if (!item) return false;
  // Scales multiply per axis from a neutral 1, so factors of 2 and 0.5 cancel out.
  float sx = 1.0f, sy = 1.0f;
  for (const AnimationPtr& a : mScaleAnimations) {
    if (!a) continue;
    const TVec3 v = a->GetValue();
    sx *= v.x;
    sy *= v.y;
  }
  item->SetScale(TVec2(sx, sy), true);
  return CurrentItemShows();
}

// ---- lists of sets -----------------------------------------------------------------------------

void SetEnabledAll(const VisualItemSetList& sets, bool enabled) {
  for (VisualItemSet* set : sets)
    if (set) set->SetEnabled(enabled);
}

void SetSelectableAll(const VisualItemSetList& sets, bool selectable) {
  for (VisualItemSet* set : sets)
    if (set) set->SetSelectable(selectable);
}

void FadeAllSets(const VisualItemSetList& sets, TClock* clock, uint32_t ms) {
  for (VisualItemSet* set : sets) {
    if (!set) continue;
    VisualItemSet::AnimationList& list = set->GetTransparencyAnimations();
    // Transparency animations multiply, so any left in the list would distort the fade. The
    // reference is to the set's own list, which makes the change take effect directly.
    list.clear();
    // Each set receives an animation of its own, so sets in the list do not share one object
    // through this call.
    list.push_back(CreateFadeOutAnimation(ms, ms, clock));
  }
}

}  // namespace morvanto
