// The slide of the shell's dialog bodies (AnimatedWindow, options, profiles): down from
// 768 pixels above over 300 ms of the parent modal clock when the dialog opens, and up out
// of the screen over the same time when a script calls StartFadeout, after which the dialog's
// modal window is popped by its owner.
//
// Two rules keep a fade-out request from closing the wrong dialog: a request still
// pending when the dialog opens is dropped, and only a body inside the top modal window
// takes a request (a dialog lying under another one leaves it to the one in front).
#pragma once

#include <cstdint>

#include "fw/types.h"

class TClock;
class TWindow;

namespace morvanto {

class DialogSlide {
 public:
  static constexpr uint32_t kSlideMs = 300;
  static constexpr int kSlideDistance = 768;

  enum class Step {
    kSlidingIn,   // coming down; the window goes to the answered position
    kAtRest,      // at home
    kSlidingOut,  // going up; the window goes to the answered position
    kDone,        // slid out: the request has been cleared, the owner pops its dialog
  };

  // Remembers `window`'s parent modal clock and home position and starts the slide-in
  // now (starting the clock too). Drops a stale fade-out request.
  void Begin(TWindow* window, const TPoint& home);
  // One frame. `position` receives where the window belongs now (home at rest).
  Step Update(TPoint* position);

  const TPoint& GetHome() const { return mHome; }
  TClock* GetClock() const { return mClock; }
  bool IsSliding() const { return mSliding; }

 private:
  TWindow* mWindow = nullptr;
  TClock* mClock = nullptr;
  uint32_t mStart = 0;
  bool mSliding = false;  // mStart holds the start of a slide (a clock may start at 0)
  TPoint mHome;
};

}  // namespace morvanto
