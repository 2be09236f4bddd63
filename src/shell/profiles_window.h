// The body of the profile dialog ("scripts/profiles.lua"): four profile buttons
// ("check_0".."check_3") with their name labels ("label_0".."label_3"). A click on a
// profile's button makes it current at once (its progress loaded, the old one saved, the
// preferences written). While it exists the dialog's script has ProfilesDialogNew,
// ProfilesDialogDelete, ProfilesDialogUpdateView and ProfilesDialogDeleteRememberYesNo.
// It slides in and out like the other dialogs.
#pragma once

#include <cstdint>

#include "fw/window.h"
#include "shell/dialog_slide.h"

namespace morvanto {

class ProfilesWindow : public TWindow {
  FW_DECLARE_WINDOW(ProfilesWindow)
 public:
  ProfilesWindow();
  ~ProfilesWindow() override;
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnMessage(TMessage* message) override;
  bool OnTaskAnimate() override;
  bool OnKeyDown(uint32_t key, uint32_t modifiers) override;

  static constexpr int kSlots = 4;

  // Shows each slot's profile: existing profiles clickable with their names, the current
  // one switched on; the others switched off, not clickable, showing
  // "profile_dialog_empty". Then tells the menu ("IntroMenuUpdateProfile();").
  void UpdateView();
  // Script functions.
  // 1 when there is no room for another profile (four exist), else 0.
  int NewProfileCheck();
  // Deletes the current profile once the player said yes: 0 when deleted or not
  // confirmed, 1 when it is the last profile (which is never deleted).
  int DeleteCurrentProfile();
  void RememberDeleteAnswer(int yes);

  bool IsDeleteConfirmed() const { return mDeleteConfirmed; }

 private:
  void OnProfileButton(int slot);

  DialogSlide mSlide;
  bool mDeleteConfirmed = false;
  int mLaidOutWidth = 0;  // the laid-out width plus 50
  int mLaidOutHeight = 0;
};

}  // namespace morvanto
