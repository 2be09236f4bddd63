// ItemButton: a clickable button built from item sets of one item manager. It names a
// normal set (required), a pressed and an over set (the normal set when not given), an
// optional hover-animation set that fades in while the pointer is over the button, and
// an optional text set, and keeps exactly the set of its current look enabled.
//
// ItemButtonList routes the mouse to its buttons: a click goes to the first enabled,
// visible button under the point (in the order the buttons were added) and runs its
// callback; a move updates every button's hover state and reports the last one under
// the point.
//
// The sets belong to the item manager; a button only switches them on and off, so the
// manager must outlive its buttons.
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/types.h"
#include "toolkit/callback.h"

namespace morvanto {

class VisualItemManager;
class VisualItemSet;

class ItemButton {
 public:
  // Looks the sets up in `manager`. A missing normal set, or a non-empty pressed, over or
  // text name without a set, stops the program; a missing hover-animation set is
  // allowed. The hover-animation set is placed relative to the normal set's current
  // image. Starts visible, enabled, neither pressed nor hovered, showing the normal look.
  ItemButton(const std::string& name, bool boxOnly, VisualItemManager* manager,
             const std::string& normalSet, const std::string& pressedSet,
             const std::string& overSet, const std::string& hoverAnimationSet,
             const std::string& hoverSound, const boost::shared_ptr<Callback>& callback,
             const std::string& textSet);
  ItemButton(const ItemButton&) = delete;
  ItemButton& operator=(const ItemButton&) = delete;

  const std::string& GetName() const { return mName; }

  // Whether the point lies on the normal set, or on the pressed, over or text set where
  // they are sets of their own (box only when the button was made so).
  bool HitTest(const TPoint& point) const;

  bool IsVisible() const { return mVisible; }
  // Hiding clears a press.
  void SetVisible(bool visible);
  bool IsEnabled() const { return mEnabled; }
  // A press of a hidden button is cleared.
  void SetEnabled(bool enabled);
  // Shows a hidden button with its normal set fading in; nothing for a visible one.
  void ShowFaded();

  bool IsPressed() const { return mPressed; }
  void SetPressed(bool pressed) { mPressed = pressed; }
  bool IsHovered() const { return mHovered; }

  // Takes the hover state from the point and ends a press; entering an enabled button
  // plays its hover sound once.
  void OnMouseMove(const TPoint& point);
  // Enables the sets of the current look and repaints when the look changed.
  void UpdateSets();
  // Runs the callback when there is one.
  void Invoke();

  VisualItemSet* GetNormalSet() const { return mNormalSet; }
  VisualItemSet* GetPressedSet() const { return mPressedSet; }
  VisualItemSet* GetOverSet() const { return mOverSet; }
  VisualItemSet* GetHoverAnimationSet() const { return mHoverAnimationSet; }
  VisualItemSet* GetTextSet() const { return mTextSet; }
  const std::string& GetHoverSound() const { return mHoverSound; }
  const boost::shared_ptr<Callback>& GetCallback() const { return mCallback; }

 private:
  // The hover-animation set on or off, with the sequencer of its first transparency
  // animation restarted (when not running) or paused.
  void ShowHoverAnimation(bool show);

  std::string mName;
  bool mBoxOnly;
  bool mEnabled = true;
  bool mVisible = true;
  VisualItemSet* mNormalSet = nullptr;
  VisualItemSet* mPressedSet = nullptr;
  VisualItemSet* mOverSet = nullptr;
  VisualItemSet* mHoverAnimationSet = nullptr;
  VisualItemSet* mTextSet = nullptr;
  boost::shared_ptr<Callback> mCallback;
  bool mPressed = false;
  bool mHovered = false;
  std::string mHoverSound;
};

using ItemButtonPtr = boost::shared_ptr<ItemButton>;

class ItemButtonList : public std::vector<ItemButtonPtr> {
 public:
  // Makes a button (see ItemButton) and appends it; returns it.
  ItemButtonPtr Add(const std::string& name, bool boxOnly, VisualItemManager* manager,
                    const std::string& normalSet, const std::string& pressedSet,
                    const std::string& overSet, const std::string& hoverAnimationSet,
                    const std::string& hoverSound, const boost::shared_ptr<Callback>& callback,
                    const std::string& textSet);
  // The first button of that name; none stops the program.
  ItemButtonPtr FindByName(const std::string& name) const;
  // Releases every press.
  void ResetAll();
  // Every button takes the move; returns the last button under the point, or empty.
  ItemButtonPtr OnMouseMove(const TPoint& point);
  // Releases every press, then presses the first enabled, visible button under the
  // point and runs its callback; returns it, or empty when no button was hit.
  ItemButtonPtr OnMouseButton(const TPoint& point);
};

}  // namespace morvanto
