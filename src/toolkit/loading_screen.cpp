/*
 * Paints a load's progress in frames it opens and closes itself, skipping calls that come too soon
 * after the last one shown.
 */
#include "toolkit/loading_screen.h"

#include "fw/renderer.h"
#include "fw/time.h"
#include "shell/helpers.h"
#include "toolkit/image.h"

namespace morvanto {

LoadingScreen::LoadingScreen()
    : mScreen(new Image("images/loading_screen.png")),
      mBar(new Image("images/loading_progress.png")) {}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::Draw(const TWindow* window, float progress) {
  const uint32_t now = fw::TimeSource::NowMs();
  // Unsigned subtraction stays right when the clock wraps; 1000 / 30 is 33 in whole numbers, so a
  // call 32 ms later returns.
  if (mShown && now - mShownAt < 1000 / kFramesPerSecond) return;
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr || !renderer->BeginDraw(false)) return;
  if (renderer->Begin2d()) {
    const TVec2 centre = GetWindowCentre(window);
    mScreen->DrawScaled(centre, 1.0f, 1.0f);
    mBar->DrawScaled(TVec2(progress * 0.5f * 1024.0f, centre.y + 200.0f), 1.0f, 1.0f);
    renderer->End2d();
  }
  renderer->EndDraw(true);
  mShown = true;
  mShownAt = now;
}

}  // namespace morvanto
