// A dialog body that slides in from above when it opens and slides out, closing its
// dialog, when a script asks for it (StartFadeout).
#pragma once

#include <cstdint>

#include "fw/window.h"

class TClock;

namespace morvanto {

class AnimatedWindow : public TWindow {
  FW_DECLARE_WINDOW(AnimatedWindow)
 public:
  ~AnimatedWindow() override;
  void Init(TWindowStyle& style) override;
  bool OnTaskAnimate() override;

  // The slide lasts this long, in milliseconds of the parent modal clock, over this
  // many pixels.
  static constexpr uint32_t kSlideMs = 300;
  static constexpr int kSlideDistance = 768;

 private:
  TClock* mClock = nullptr;
  uint32_t mStart = 0;  // 0: not sliding
  TPoint mHome;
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
