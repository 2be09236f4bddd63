// The scripted screen's and the cutscenes' frame, drawing and input.
#include "scene/dummy_screen.h"

#include "fw/renderer.h"
#include "fw/windowmanager.h"
#include "scene/dialogue_list.h"
#include "shell/event_loop.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "shell/startup_functions.h"
#include "toolkit/effect_list.h"
#include "toolkit/movement_effects.h"
#include "toolkit/parallax.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// The avatar's walk at which the cutscene's message box opens, and at which it fades out.
constexpr float kMessageAt = 0.5f;
constexpr float kFadeAt = 0.9f;
constexpr uint32_t kCutsceneFadeMs = 200;
constexpr uint32_t kQuickFadeMs = 100;

}  // namespace

bool DummyScreen::OnTaskAnimate() {
  InvalidateScreen();
  if (mDialogues) mDialogues->Update();

  // A quit is taken over once: the screen pops itself at once (a fade would wait on a clock
  // that a message box above holds still) and posts the quit when it is gone (the loop
  // hands a quit posted while a scene screen lives back to the screen).
  if (exitRequested) {
    exitRequested = false;
    if (!mQuitting) {
      mQuitting = true;
      mBackToMainLoop = false;
      QuitToWindow("");
    }
    return true;
  }

  if (mEffects && !mEffects->empty()) mEffects->Update();
  if (mFirstFrame) {
    mFirstFrame = false;
    if (mCutscene != kNoCutscene) mStartTimer->Restart();
    if (mScripted) SetPhase(kPhaseScripted);
  }
  if (mFadePending && mFadeDone) {
    mFadePending = false;
    QuitToWindow(mFadeTarget);
  }
  if (mLeave) {
    mLeave = false;
    QuitToWindow("main_loop");
  }

  if (mBlockTimer) {
    mBlockTimer->Update();
    if (mBlockTimer->IsFinished()) RunScriptBlock();
  }

  if (mStartTimer) {
    mStartTimer->Update();
    if (mStartTimer->IsFinished()) {
      SetPhase(kPhaseIntro);
      if (mAvatarSequencer) mAvatarSequencer->Restart();
      if (mAvatarRankSequencer) mAvatarRankSequencer->Restart();
      mStartTimer->Restart();
      mStartTimer->Pause();
    }
  }

  mSceneItems->Update();
  mEffectsItems->Update();
  mAvatarItems->Update();
  if (mParallax) mParallax->Update();

  if (mCutscene != kNoCutscene) RunCutscene();
  AnimateExtra();
  return true;
}

void DummyScreen::RunCutscene() {
  if (!mAvatarSequencer) return;
  switch (GetPhase()) {
    case kPhaseIntro:
      if (mAvatarSequencer->GetProgress() >= kMessageAt) {
        TWindowManager* wm = TWindowManager::GetInstance();
        DisplayDialog(wm ? wm->GetTopModalWindow() : nullptr, kRequesterName,
                      kIntroRequesterScript, mScreenName + "_umw_1", "");
        SetPhase(kPhaseIntroEnd);
      }
      break;
    case kPhaseIntroEnd:
      mAvatarSequencer->Update();
      if (mAvatarRankSequencer) mAvatarRankSequencer->Update();
      if (mAvatarSequencer->GetProgress() >= kFadeAt) {
        mEffects->Add(new BlackOut(kCutsceneFadeMs, ModalClock(), false, false, nullptr, ""));
        SetPhase(kPhasePlay);
      }
      break;
    case kPhasePlay:
      if (mAvatarSequencer->IsFinished() && !mLeft) {
        mLeft = true;
        QuitToWindow("");
      }
      break;
    default:
      break;
  }
}

void DummyScreen::AnimateExtra() {
  if (mDialogues) mDialogues->Update();
}

void DummyScreen::Draw() {
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr || !renderer->Begin2d()) return;
  renderer->SetTextureMapMode(TRenderer::kMapWrap, TRenderer::kMapWrap);
  if (mParallax) mParallax->Draw();
  // The scene is always drawn: these screens never hide it.
  mSceneItems->Draw(1);
  mAvatarItems->Draw(1);
  if (mDialogues) mDialogues->Draw();
  mEffectsItems->Draw(1);
  if (mEffects) {
    mEffects->PreDraw();
    mEffects->Draw();
  }
  renderer->End2d();
}

bool DummyScreen::HitsAny(const VisualItemSetList& sets, const TPoint& point) {
  for (VisualItemSet* set : sets)
    if (set->HitTest(point, 0)) return true;
  return false;
}

bool DummyScreen::OnMouseDown(const TPoint& point) {
  mLastMouse = point;
  if (mScripted) {
    if (HitsAny(mReplaySets, point)) {
      mReplaySets.clear();
      mCurrentBlock = GameState::Exists() ? GameState::Instance()->Record().scriptBlock : 0;
    } else if (HitsAny(mSkipSets, point)) {
      SkipToNextEndBlock();
    }
    RunScriptBlock();
    return false;
  }
  if (mCutscene == kIntermezzo) {
    QuitToWindow("");
    return false;
  }
  // A click starts the cutscene at once.
  if (mStartTimer && mStartTimer->IsRunning()) mStartTimer->Finish();
  return false;
}

bool DummyScreen::OnKeyDown(uint32_t, uint32_t) {
  if (mScripted)
    RunScriptBlock();
  else if (mCutscene != kIntro && mCutscene != kOutro)
    LeaveWithFade(kQuickFadeMs);
  return false;
}

bool DummyScreen::OnEscape(int) {
  LeaveWithFade(kQuickFadeMs);
  return false;
}

void DummyScreen::LeaveWithFade(uint32_t ms) {
  if (mEffects) mEffects->Add(new BlackOut(ms, ModalClock(), false, false, nullptr, ""));
  QuitToWindow("");
}

}  // namespace morvanto
