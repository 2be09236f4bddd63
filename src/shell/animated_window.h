// A dialog body that slides in from above when it opens and slides out, closing its
// dialog, when a script asks for it (StartFadeout).
#pragma once

#include <cstdint>

#include "fw/window.h"
#include "shell/dialog_slide.h"

namespace morvanto {

class AnimatedWindow : public TWindow {
  FW_DECLARE_WINDOW(AnimatedWindow)
 public:
  ~AnimatedWindow() override;
  void Init(TWindowStyle& style) override;
  bool OnTaskAnimate() override;

 private:
  DialogSlide mSlide;
};

// The body of the exit confirmation: while it exists, the script function ExitGame
// requests the quit.
class ReallyExitWindow : public AnimatedWindow {
  FW_DECLARE_WINDOW(ReallyExitWindow)
 public:
  ReallyExitWindow();
  ~ReallyExitWindow() override;

 private:
  void ExitGame();
};

}  // namespace morvanto
