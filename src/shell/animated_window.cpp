/*
 * Drives a dialog body's slide frame by frame: Init records the home position and starts the
 * animation, and OnTaskAnimate moves the window to wherever DialogSlide puts it.
 */
#include "shell/animated_window.h"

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
  mSlide.Begin(this, TPoint(GetWindowRect().left, GetWindowRect().top));
  StartWindowAnimation(10, true, false, true);
}

bool AnimatedWindow::OnTaskAnimate() {
  TWindowManager* wm = TWindowManager::GetInstance();
  wm->InvalidateScreen();
  TPoint at;
  const DialogSlide::Step step = mSlide.Update(&at);
  if (step == DialogSlide::Step::kDone) {
    // Its dialog's modal window goes, whatever name the dialog was opened under.
    wm->PopModal(this);
    // A finished slide answers the home position, so moving the window now would bring it back
    // into view.
    return true;
  }
  // With home y 100, 150 ms into the slide-in gives 100 - 384 = -284.
  SetWindowPos(at.x, at.y);
  return true;
}

FW_DEFINE_WINDOW(ReallyExitWindow, AnimatedWindow)

ReallyExitWindow::ReallyExitWindow() {
  BindMemberFunction(TWindowManager::GetInstance()->GetScript(), "ExitGame", this,
                     &ReallyExitWindow::ExitGame);
}

ReallyExitWindow::~ReallyExitWindow() {
  // The binding points at this object and must not outlive it.
  UnbindFunction(TWindowManager::GetInstance()->GetScript(), "ExitGame");
}

void ReallyExitWindow::ExitGame() { exitRequested = true; }

}  // namespace morvanto
