// The body of the options dialog ("scripts/options.lua", modal window "options"): two
// check boxes (full screen, mute) and three volume sliders that the dialog's style lays
// out, bound to the settings. Every change is applied at once; the preferences are
// written to disk when the window goes. It slides in and out like the other dialogs.
#pragma once

#include <cstdint>

#include "fw/window.h"
#include "shell/dialog_slide.h"

namespace morvanto {

class OptionsWindow : public TWindow {
  FW_DECLARE_WINDOW(OptionsWindow)
 public:
  ~OptionsWindow() override;
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnMessage(TMessage* message) override;
  bool OnTaskAnimate() override;

  // The sliders' sound channels, as bit masks of channels 0..6.
  static constexpr uint32_t kEffectsMask = 0x6E;  // 1, 2, 3, 5 and 6
  static constexpr uint32_t kMusicMask = 0x01;    // 0
  static constexpr uint32_t kVoiceMask = 0x10;    // 4

  // The volume of the lowest channel of the mask; 1.0 when the mask names none of 0..6.
  static float GetVolumeOfMask(uint32_t mask);
  // Sets every channel of the mask, lowest first.
  static void SetVolumeOfMask(uint32_t mask, float volume);

 private:
  DialogSlide mSlide;
};

}  // namespace morvanto
