// The scene's frame: the per-frame update on the parent modal clock (with the adaptive
// updater that lets slow machines skip the costly part), and the drawing in its fixed
// layer order, including the fast-click blur.
#include "scene/game_screen.h"

#include <algorithm>
#include <cmath>

#include "fw/debug.h"
#include "fw/renderer.h"
#include "fw/sprite.h"
#include "fw/text.h"
#include "fw/texture.h"
#include "scene/cursor_manager.h"
#include "scene/minigame.h"
#include "shell/event_loop.h"
#include "shell/frame_rate_monitor.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/parallax.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

// The help overlay fades by this much a frame.
constexpr float kHelpStep = 0.05f;
// The blur fades by this much every blur period (200 ms).
constexpr float kBlurStep = 0.04f;
// Skip levels of the frame-rate monitor at which decorations are thinned and, beyond, the
// sky stops.
constexpr float kThinLevel = 2.0f;
constexpr float kStarveLevel = 3.0f;
constexpr int kMaxParticleKills = 4;
// The blur source: the scene, and a copy 1/16 of its size.
constexpr int kBlurWidth = 1024, kBlurHeight = 768;
constexpr int kBlurSmallWidth = 64, kBlurSmallHeight = 48;
constexpr float kBlurShrink = 0.0625f;
constexpr float kBlurSpread = 16.8f;

// Steps a value by `delta` inside 0..1; one that comes within half a step of 0 is 0.
float StepUnit(float value, float delta) {
  value = std::min(1.0f, std::max(0.0f, value + delta));
  return value < std::abs(delta) / 2 ? 0.0f : value;
}

// Draws a texture with its centre at `centre`.
void DrawTexture(const boost::shared_ptr<TTexture>& texture, const TVec2& centre, float scale,
                 float alpha) {
  if (!texture) return;
  boost::shared_ptr<TSprite> sprite = TSprite::Create(0, texture);
  sprite->Draw(Image::MakeDrawSpec(centre, alpha, scale, 0));
}

}  // namespace

// ---- the update -------------------------------------------------------------------------------

bool GameScreen::OnTaskAnimate() {
  // The help overlay fades in while open and out while closing.
  if (mHelpOpen) {
    if (mHelpClosing) {
      mHelpAlpha = StepUnit(mHelpAlpha, -kHelpStep);
      if (mHelpAlpha <= 0.0f) mHelpOpen = mHelpClosing = false;
    } else if (mHelpAlpha < 1.0f) {
      mHelpAlpha = StepUnit(mHelpAlpha, kHelpStep);
    }
  }
  InvalidateScreen();

  // The fade-in of a loaded scene has ended: every entry starts with the intro.
  if (mFirstFrame) {
    mFirstFrame = false;
    SetPhase(kPhaseIntro);
    if (mAvatarSequencer) mAvatarSequencer->Restart();
    if (mAvatarRankSequencer) mAvatarRankSequencer->Restart();
  }
  // A pending fade pops to its window once its first black-out is over.
  if (mFadePending && mFadeDone) {
    mFadePending = false;
    QuitToWindow(mFadeTarget);
  }

  // The monitor is asked on every frame; a skipped frame leaves the costly part out.
  FrameRateMonitor* monitor = FrameRateMonitor::Instance();
  const bool run = monitor == nullptr || monitor->Update();
  if (run || mAdaptiveOff) UpdateManagers(monitor ? monitor->GetAverageSkipLevel() : 0.0f);

  UpdateBlur();
  UpdateTip();
  RunPhase();

  if (mPulseTimer) mPulseTimer->Update();
  AnimateExtra();
  if (mActiveMiniGame != nullptr && !mActiveMiniGame->IsCompleted()) mActiveMiniGame->Animate();

  const int32_t phase = GetPhase();
  if (mAwardSequencer && (phase == kPhaseStatisticScreen || phase == kPhaseAward))
    AnimateAwardStars();
  UpdateClickableWarnings();
  // The star texts refresh once the timer a wrong action started has run out.
  if (mStarsTimer) {
    mStarsTimer->Update();
    if (mStarsTimer->IsFinished()) {
      UpdateStarsDisplay();
      mStarsTimer->Restart();
      mStarsTimer->Pause();
    }
  }

  if (mLeave) LeaveToMainLoop(false);
  if (exitRequested) LeaveToMainLoop(true);
  mFrameRequester = nullptr;
  return true;
}

void GameScreen::UpdateManagers(float level) {
  const bool adaptive = !mAdaptiveOff;
  mAvatarItems->Update();
  if (UsesSceneHud()) mHudItems->Update();
  if (CursorManager* cursors = CursorManager::GetInstance()) cursors->Update();
  UpdateHintRecharge();
  RunTutorialTips();
  mSceneItems->Update();
  if (mParallax) {
    if (adaptive && level >= kStarveLevel)
      WriteDbg("TOO SLOW - Not updating paralax");
    else
      mParallax->Update();
  }
  mEffectsItems->Update();
  if (mEffects && !mEffects->empty()) mEffects->Update();
  if (adaptive && level >= kThinLevel) KillParticles(false);
  if (adaptive && level >= kStarveLevel) KillParticles(true);
}

void GameScreen::UpdateBlur() {
  if (!mBlurLarge || !mBlurSmall || !mBlurSequencer) return;
  if (!mBlurSequencer->IsFinished()) {
    mBlurSequencer->Update();
  } else if (mBlurFactor > 0.0f) {
    mBlurFactor = StepUnit(mBlurFactor, -kBlurStep);
    mBlurSequencer->Restart();
  }
}

void GameScreen::UpdateTip() {
  if (mTipDisplay) mTipDisplay->Update();
  if (mTipFade) mTipFade->Update();
  // The arrow keeps pulsing while it is shown.
  if (mTipArrow && mTipArrow->IsEnabled())
    if (boost::shared_ptr<KeyedAnimation> pulse = mTipArrow->GetTransparencyAnimation())
      if (pulse->GetSequencer() && pulse->GetSequencer()->IsFinished())
        pulse->GetSequencer()->Restart();
  if (!GameState::Exists() || GameState::Instance()->GetTipKind() == 0 || !mTipWindow) return;
  VisualItem* window = mTipWindow->GetItem(0);
  const float p = mTipDisplay ? mTipDisplay->GetProgress() : 0.0f;
  if (p > 0.9f && window) window->SetAlpha(mTipNoArrow ? 0.0f : (1.0f - p) * 10.0f);
  if (p > 0.99f) {
    CloseTip();
    return;
  }
  const float q = mTipFade ? mTipFade->GetProgress() : 0.0f;
  if (q > 0.0f && window) window->SetAlpha(mTipNoArrow ? 0.0f : q);
}

void GameScreen::KillParticles(bool all) {
  if (mKillParticlesCalls >= kMaxParticleKills) return;
  ++mKillParticlesCalls;
  WriteDbg("TOO SLOW - TRING TO KILL SOME PARTICLES");
  const size_t quarter = mNonSceneSets.size() / 4;
  const bool limited = !all && quarter > 0;
  size_t disabled = 0;
  for (VisualItemSet* set : mNonSceneSets) {
    if (limited && disabled >= quarter) break;
    const std::string name = set->GetName();
    if (!set->IsEnabled() || name.find("flies") != std::string::npos ||
        name.find("statistic") != std::string::npos ||
        name.find("camerahunt") != std::string::npos)
      continue;
    set->SetEnabled(false);
    ++disabled;
  }
}

// ---- the blur ---------------------------------------------------------------------------------

void GameScreen::CreateBlurTextures() {
  ReleaseBlurTextures();
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr) return;
  mBlurLarge = TTexture::Create(kBlurWidth, kBlurHeight);
  mBlurSmall = TTexture::Create(kBlurSmallWidth, kBlurSmallHeight);
  if (!mBlurLarge || !mBlurSmall) {
    ReleaseBlurTextures();
    return;
  }
  // The blur is drawn only while its factor is above 0, and the fast click that raises it
  // from 0 makes the textures anew: with the factor at 0 (a scene starting) nothing shows
  // what they hold, so they are made but the scene is not drawn into them. That spares
  // the load a whole-screen draw, which the software rasterizer finishes while the load
  // waits.
  if (mBlurFactor <= 0.0f) return;
  const int mapU = renderer->GetTextureMapModeU(), mapV = renderer->GetTextureMapModeV();
  renderer->SetTextureMapMode(TRenderer::kMapClamp, TRenderer::kMapClamp);
  if (renderer->BeginRenderTarget(mBlurLarge)) {
    if (renderer->Begin2d()) {
      mSceneItems->Draw(1);
      renderer->End2d();
    }
    renderer->EndRenderTarget();
  }
  if (renderer->BeginRenderTarget(mBlurSmall)) {
    if (renderer->Begin2d()) {
      DrawTexture(mBlurLarge, TVec2(kBlurSmallWidth / 2, kBlurSmallHeight / 2), kBlurShrink, 1.0f);
      renderer->End2d();
    }
    renderer->EndRenderTarget();
  }
  renderer->SetTextureMapMode(mapU, mapV);
}

void GameScreen::ReleaseBlurTextures() {
  mBlurLarge.reset();
  mBlurSmall.reset();
}

void GameScreen::DrawBlur() {
  if (mBlurFactor <= 0.0f || !mBlurSmall) return;
  // Nine taps around the centre: 0.45 in the middle, 0.35 on the edges, 0.15 on the corners.
  static const float kWeights[3][3] = {{0.15f, 0.35f, 0.15f}, {0.35f, 0.45f, 0.35f},
                                       {0.15f, 0.35f, 0.15f}};
  TRenderer* renderer = TRenderer::GetInstance();
  const int mapU = renderer->GetTextureMapModeU(), mapV = renderer->GetTextureMapModeV();
  // Clamped and filtered, so that the shrunk scene spreads smoothly.
  renderer->SetTextureMapMode(TRenderer::kMapClamp, TRenderer::kMapClamp);
  for (int r = -1; r <= 1; ++r) {
    for (int c = -1; c <= 1; ++c) {
      const float alpha = kWeights[r + 1][c + 1] * mBlurFactor;
      if (alpha <= 0.0f) continue;
      DrawTexture(mBlurSmall, TVec2(512 + 16 * c + 8, 384 + 16 * r + 8), kBlurSpread, alpha);
    }
  }
  renderer->SetTextureMapMode(mapU, mapV);
}

// ---- the drawing ------------------------------------------------------------------------------

void GameScreen::Draw() {
  const bool hud = UsesSceneHud();
  if (hud) UpdateHudAnimations();
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr || !renderer->Begin2d()) return;
  renderer->SetTextureMapMode(TRenderer::kMapWrap, TRenderer::kMapWrap);

  if (mParallax) mParallax->Draw();
  mSceneItems->Draw(1);
  MiniGame* mode = mActiveMiniGame;
  const bool playing = mode != nullptr && mode->IsActive() && !mode->IsCompleted();
  if (playing) mode->DrawOverlay();
  DrawExtra();
  DrawBlur();
  if (mStatisticWindowShown) DrawStatisticWindow();
  mAvatarItems->Draw(1);
  if (playing)
    if (Image* cursor = mode->GetCursorImage()) cursor->DrawAtPoint(mLastMouse, 1.0f);
  if (hud) {
    mHudItems->Draw(1);
    DrawHudEntries();
    if (VisualItemSet* foreground = mHudItems->GetSet("hud_pr_fg", true))
      if (Image* image = VisualItemSet::GetCurrentImage(foreground)) image->Draw();
    mHudItems->Draw(2);
  }
  DrawHeldItem();
  const int32_t phase = GetPhase();
  if (phase == kPhaseStatisticScreen || phase == kPhaseAward) DrawAwardStars();
  DrawTipText();
  mEffectsItems->Draw(1);
  if (mEffects) {
    mEffects->PreDraw();
    mEffects->Draw();
  }
  // The stars keep circling the hint target until it is found.
  if (mHintTarget != nullptr && mHintTarget->IsEnabled() && !mHintTarget->IsFound()) {
    ShowHintStars(mHintTarget);
  } else if (mHintStars != nullptr) {
    if (ExtendedSoundManager* sounds = ExtendedSoundManager::GetInstance())
      sounds->StopChannel(kHintSoundChannel);
    mHintStars->Skip();
    mHintStars = nullptr;
  }
  if (!mOwnCursor)
    if (CursorManager* cursors = CursorManager::GetInstance()) cursors->Draw();
  if (mHelpOpen && mHelpImage) mHelpImage->DrawScaled(GetWindowCentre(this), 1.0f, mHelpAlpha);
  renderer->End2d();
}

void GameScreen::DrawTipText() {
  if (!mTipWindow || !mTipWindow->IsEnabled() || !mTipText) return;
  const Image* window = VisualItemSet::GetCurrentImage(mTipWindow);
  if (window == nullptr) return;
  const TVec2 p = window->GetPosition();
  TRect bounds;
  mTipText->GetTextBounds(bounds);
  const float cx = float(bounds.left + bounds.right) / 2.0f;
  const float cy = float(bounds.top + bounds.bottom) / 2.0f;
  const TRect rect(int(std::lround(p.x - cx + 3)), int(std::lround(p.y - cy - 21)),
                   int(std::lround(p.x + 222)), int(std::lround(p.y + 79)));
  float alpha = 1.0f;
  const float shown = mTipDisplay ? mTipDisplay->GetProgress() : 0.0f;
  const float fade = mTipFade ? mTipFade->GetProgress() : 1.0f;
  if (shown > 0.9f)
    alpha = (1.0f - shown) * 10.0f;
  else if (fade < 1.0f)
    alpha = fade;
  // The text graphic has no separate factor for a tip without arrow: it is drawn twice the
  // size instead.
  mTipText->Draw(rect, mTipNoArrow ? 2.0f : 1.0f, 0, alpha);
}

void GameScreen::DrawHeldItem() {
  if (GetUsableHeldItem() == nullptr) return;
  if (const HudEntry* entry = mHudEntries.GetSelected())
    if (const Image* image = entry->GetItemImage()) image->DrawAtPoint(mLastMouse, 1.0f);
}

}  // namespace morvanto
