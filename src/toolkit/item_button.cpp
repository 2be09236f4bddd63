#include "toolkit/item_button.h"

#include <utility>

#include "fw/windowmanager.h"
#include "shell/fatal.h"
#include "shell/sound_manager.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

namespace {

// The set of an optional name: null for an empty name; a name without a set stops the
// program with `message`.
VisualItemSet* OptionalSet(VisualItemManager* manager, const std::string& name,
                           const char* message) {
  if (name.empty()) return nullptr;
  VisualItemSet* set = manager->GetSet(name, true);
  FatalIf(set == nullptr, message, name.c_str());
  return set;
}

// The enabled flags one look asks for, in the order they are set: the pressed, over and
// normal sets may be one set, and then the last assignment to it wins.
class LookPlan {
 public:
  void Set(VisualItemSet* set, bool enabled) {
    for (auto& entry : mEntries)
      if (entry.first == set) {
        entry.second = enabled;
        return;
      }
    mEntries.emplace_back(set, enabled);
  }
  // Whether applying the plan changes what any of its sets shows.
  bool Changes() const {
    for (const auto& entry : mEntries)
      if (entry.first->IsEnabled() != entry.second) return true;
    return false;
  }
  void Apply() const {
    for (const auto& entry : mEntries) entry.first->SetEnabled(entry.second);
  }

 private:
  std::vector<std::pair<VisualItemSet*, bool>> mEntries;
};

}  // namespace

ItemButton::ItemButton(const std::string& name, bool boxOnly, VisualItemManager* manager,
                       const std::string& normalSet, const std::string& pressedSet,
                       const std::string& overSet, const std::string& hoverAnimationSet,
                       const std::string& hoverSound,
                       const boost::shared_ptr<Callback>& callback, const std::string& textSet)
    : mName(name), mBoxOnly(boxOnly), mCallback(callback), mHoverSound(hoverSound) {
  mNormalSet = manager->GetSet(normalSet, true);
  FatalIf(mNormalSet == nullptr, "Normal set '%s' used by button was not found",
          normalSet.c_str());
  mPressedSet = OptionalSet(manager, pressedSet, "Pressed set '%s' used by button was not found");
  if (mPressedSet == nullptr) mPressedSet = mNormalSet;
  mOverSet = OptionalSet(manager, overSet, "Over set '%s' used by button was not found");
  if (mOverSet == nullptr) mOverSet = mNormalSet;
  mTextSet = OptionalSet(manager, textSet, "Text set '%s' used by button was not found");
  mHoverAnimationSet = hoverAnimationSet.empty() ? nullptr : manager->GetSet(hoverAnimationSet, true);
  // The hover look is authored relative to the button; a normal set without an image
  // (a text-only button) leaves it where the table put it.
  if (mHoverAnimationSet != nullptr)
    if (Image* image = VisualItemSet::GetCurrentImage(mNormalSet))
      mHoverAnimationSet->SetPositionRelative(image->GetPosition());
  UpdateSets();
}

bool ItemButton::HitTest(const TPoint& point) const {
  const int flags = mBoxOnly ? 1 : 0;
  if (mNormalSet->HitTest(point, flags)) return true;
  if (mPressedSet != mNormalSet && mPressedSet->HitTest(point, flags)) return true;
  if (mOverSet != mNormalSet && mOverSet->HitTest(point, flags)) return true;
  return mTextSet != nullptr && mTextSet->HitTest(point, flags);
}

void ItemButton::SetVisible(bool visible) {
  if (visible == mVisible) return;
  mVisible = visible;
  if (!visible) mPressed = false;
  UpdateSets();
}

void ItemButton::SetEnabled(bool enabled) {
  if (enabled == mEnabled) return;
  mEnabled = enabled;
  if (!mVisible) mPressed = false;
  UpdateSets();
}

void ItemButton::ShowFaded() {
  if (mVisible) return;
  mVisible = true;
  UpdateSets();
  // Off and then fading in: the set's own 50-update fade brings the normal look back.
  mNormalSet->SetEnabled(false);
  mNormalSet->SetEnabledFaded(true);
}

void ItemButton::OnMouseMove(const TPoint& point) {
  const bool hovered = HitTest(point);
  const bool entered = hovered && !mHovered;
  const bool changed = hovered != mHovered;
  const bool wasPressed = mPressed;
  mHovered = hovered;
  mPressed = false;
  if (changed || wasPressed) UpdateSets();
  if (mEnabled && entered && !mHoverSound.empty()) {
    // Nobody keeps the instance: the sound plays out by itself.
    PlayFromDatabase(mHoverSound, false, 1.0f, 0, 0);
  }
}

void ItemButton::Invoke() {
  // Held here, so that a callback that drops the button's last reference to itself
  // still returns safely.
  const boost::shared_ptr<Callback> callback = mCallback;
  if (callback) callback->Invoke();
}

void ItemButton::ShowHoverAnimation(bool show) {
  if (mHoverAnimationSet == nullptr) return;
  mHoverAnimationSet->SetEnabled(show);
  // Content may give the hover set no transparency animation; then it is only switched.
  const VisualItemSet::AnimationPtr fade = mHoverAnimationSet->GetTransparencyAnimation();
  const boost::shared_ptr<Sequencer> sequencer = fade ? fade->GetSequencer() : nullptr;
  if (!sequencer) return;
  if (show) {
    if (!sequencer->IsRunning()) sequencer->Restart();
  } else {
    sequencer->Pause();
  }
}

void ItemButton::UpdateSets() {
  LookPlan plan;
  bool changed = false;
  if (mVisible && mEnabled) {
    if (mPressed) {
      plan.Set(mNormalSet, false);
      plan.Set(mOverSet, false);
      plan.Set(mPressedSet, true);
      changed = plan.Changes();
      plan.Apply();
    } else if (mHovered) {
      plan.Set(mPressedSet, false);
      plan.Set(mNormalSet, false);
      plan.Set(mOverSet, true);
      changed = plan.Changes();
      plan.Apply();
      // An unchanged look leaves a running hover animation alone.
      if (!changed) return;
      ShowHoverAnimation(true);
    } else {
      plan.Set(mPressedSet, false);
      plan.Set(mOverSet, false);
      plan.Set(mNormalSet, true);
      changed = plan.Changes();
      if (changed) ShowHoverAnimation(false);
      plan.Apply();
    }
  } else {
    if (mHoverAnimationSet != nullptr) mHoverAnimationSet->SetEnabled(false);
    plan.Set(mPressedSet, false);
    plan.Set(mOverSet, false);
    plan.Set(mNormalSet, mVisible);
    changed = plan.Changes();
    if (changed) plan.Apply();
  }
  if (changed)
    if (TWindowManager* windows = TWindowManager::GetInstance()) windows->InvalidateScreen();
}

// ---- ItemButtonList ----------------------------------------------------------------------------

ItemButtonPtr ItemButtonList::Add(const std::string& name, bool boxOnly,
                                  VisualItemManager* manager, const std::string& normalSet,
                                  const std::string& pressedSet, const std::string& overSet,
                                  const std::string& hoverAnimationSet,
                                  const std::string& hoverSound,
                                  const boost::shared_ptr<Callback>& callback,
                                  const std::string& textSet) {
  ItemButtonPtr button(new ItemButton(name, boxOnly, manager, normalSet, pressedSet, overSet,
                                      hoverAnimationSet, hoverSound, callback, textSet));
  push_back(button);
  return button;
}

ItemButtonPtr ItemButtonList::FindByName(const std::string& name) const {
  for (const ItemButtonPtr& button : *this)
    if (button->GetName() == name) return button;
  FatalError("Unable to find button with name '%s'", name.c_str());
}

void ItemButtonList::ResetAll() {
  for (const ItemButtonPtr& button : *this) {
    button->SetPressed(false);
    button->UpdateSets();
  }
}

ItemButtonPtr ItemButtonList::OnMouseMove(const TPoint& point) {
  // A copy: a button's sound or repaint must not see the list change under it.
  const std::vector<ItemButtonPtr> buttons(begin(), end());
  for (const ItemButtonPtr& button : buttons) button->OnMouseMove(point);
  ItemButtonPtr hit;
  for (const ItemButtonPtr& button : buttons)
    if (button->HitTest(point)) hit = button;
  return hit;
}

ItemButtonPtr ItemButtonList::OnMouseButton(const TPoint& point) {
  ResetAll();
  const std::vector<ItemButtonPtr> buttons(begin(), end());
  for (const ItemButtonPtr& button : buttons) {
    if (!button->IsEnabled() || !button->IsVisible()) continue;
    if (button->HitTest(point)) {
      button->SetPressed(true);
      button->UpdateSets();
      // The callback may clear the list or close the screen: the copy keeps the button.
      button->Invoke();
      return button;
    }
    button->SetPressed(false);
    button->UpdateSets();
  }
  return ItemButtonPtr();
}

}  // namespace morvanto
