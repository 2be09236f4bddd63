#include "shell/animated_window.h"

#include "fw/time.h"
#include "fw/windowmanager.h"
#include "shell/event_loop.h"
#include "shell/helpers.h"
#include "shell/script_binding.h"
#include "shell/startup_functions.h"

namespace morvanto {

FW_DEFINE_WINDOW(AnimatedWindow, TWindow)

AnimatedWindow::~AnimatedWindow() = default;

void AnimatedWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mClock = GetParentModalClock(this);
  mStart = mClock ? mClock->GetTime() : 0;
  mHome = TPoint(GetWindowRect().left, GetWindowRect().top);
  if (mClock) mClock->Start();
  StartWindowAnimation(10, true, false, true);
}

bool AnimatedWindow::OnTaskAnimate() {
  TWindowManager* wm = TWindowManager::GetInstance();
  wm->InvalidateScreen();
  if (!mClock) return true;
  const uint32_t now = mClock->GetTime();
  if (IsFadeoutRequested()) {
    if (mStart == 0) mStart = now;
    const uint32_t elapsed = now - mStart;
    if (elapsed >= kSlideMs) {
      ClearFadeoutRequest();
      // The body's grandparent is its dialog's modal window.
      TWindow* dialog = GetParent();
      TWindow* modal = dialog ? dialog->GetParent() : nullptr;
      if (modal) wm->PopModal(modal->GetName());
    } else {
      SetWindowPos(mHome.x, mHome.y + int(-float(kSlideDistance) * float(elapsed) / float(kSlideMs)));
    }
    return true;
  }
  const uint32_t elapsed = now - mStart;
  if (elapsed >= kSlideMs) {
    mStart = 0;
    SetWindowPos(mHome.x, mHome.y);
  } else {
    SetWindowPos(mHome.x,
                 mHome.y + int(-float(kSlideDistance) * (1.0f - float(elapsed) / float(kSlideMs))));
  }
  return true;
}

FW_DEFINE_WINDOW(ReallyExitWindow, AnimatedWindow)

ReallyExitWindow::ReallyExitWindow() {
  BindMemberFunction(TWindowManager::GetInstance()->GetScript(), "ExitGame", this,
                     &ReallyExitWindow::ExitGame);
}

ReallyExitWindow::~ReallyExitWindow() {
  UnbindFunction(TWindowManager::GetInstance()->GetScript(), "ExitGame");
}

void ReallyExitWindow::ExitGame() { exitRequested = true; }

}  // namespace morvanto
