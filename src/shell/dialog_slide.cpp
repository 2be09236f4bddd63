#include "shell/dialog_slide.h"

#include "fw/time.h"
#include "fw/windowmanager.h"
#include "shell/helpers.h"
#include "shell/startup_functions.h"

namespace morvanto {

void DialogSlide::Begin(TWindow* window, const TPoint& home) {
  mWindow = window;
  mHome = home;
  mClock = GetParentModalClock(window);
  mStart = mClock ? mClock->GetTime() : 0;
  mSliding = mClock != nullptr;
  if (mClock) mClock->Start();
  // A request made while no dialog took it belongs to no dialog that exists now.
  ClearFadeoutRequest();
}

DialogSlide::Step DialogSlide::Update(TPoint* position) {
  *position = mHome;
  if (!mClock) return Step::kAtRest;
  const uint32_t now = mClock->GetTime();
  TWindowManager* wm = TWindowManager::GetInstance();
  const bool onTop =
      mWindow && wm && mWindow->FindParentModal() == wm->GetTopModalWindow();
  if (IsFadeoutRequested() && onTop) {
    // A request during the slide-in keeps its start: the window jumps to the matching
    // point of the slide-out.
    if (!mSliding) {
      mStart = now;
      mSliding = true;
    }
    const uint32_t elapsed = now - mStart;
    if (elapsed >= kSlideMs) {
      ClearFadeoutRequest();
      mSliding = false;
      return Step::kDone;
    }
    position->y = mHome.y + int(-float(kSlideDistance) * float(elapsed) / float(kSlideMs));
    return Step::kSlidingOut;
  }
  if (!mSliding) return Step::kAtRest;
  const uint32_t elapsed = now - mStart;
  if (elapsed >= kSlideMs) {
    mSliding = false;
    return Step::kAtRest;
  }
  position->y =
      mHome.y + int(-float(kSlideDistance) * (1.0f - float(elapsed) / float(kSlideMs)));
  return Step::kSlidingIn;
}

}  // namespace morvanto
