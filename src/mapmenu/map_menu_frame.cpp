// The map screen's frame: the per-frame hook with its state machine, and drawing.
//
// The state machine advances only when the 10 ms step timer expires: the step of the
// current state then runs once, and again only after something restarts the timer (a
// kick). Every handler that changes the state kicks it, and so does Init, so the first
// step follows 10 ms after Init.
#include "fw/renderer.h"
#include "fw/windowmanager.h"
#include "mapmenu/map_menu.h"
#include "mapmenu/target_location.h"
#include "shell/event_loop.h"
#include "shell/frame_rate_monitor.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "toolkit/effect_list.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/movement_effects.h"
#include "toolkit/parallax.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

constexpr uint32_t kFadeMs = 1000;
constexpr float kGuidePopupProgress = 0.45f;

}  // namespace

void MapMenu::Kick() { mStepTimer->Restart(); }

bool MapMenu::IsAvatarFinished() const {
  return !mAvatarAnimation || mAvatarAnimation->IsFinished();
}

bool MapMenu::OnTaskAnimate() {
  // Popped: nothing more until the window manager destroys it.
  if (mLeaving) return true;
  TWindowManager::GetInstance()->InvalidateScreen();
  UpdateHelpFade();
  mDialogThisFrame = false;

  if (menuState == kMainMenuIdle)
    if (VisualItem* name = mItems->GetSet("mainmenu_player_name")->GetItem(0))
      name->SetText(GetLocalizedString("profiles", Settings::GetInstance()->GetCurrentUserName()));

  if (mStepTimer->IsRunning()) mStepTimer->Update();
  if (mStepTimer->IsFinished()) {
    mStepTimer->Restart();
    mStepTimer->Pause();
    RunStateStep();
    if (mLeaving) return true;
  }

  FrameRateMonitor* monitor = FrameRateMonitor::Instance();
  if (monitor == nullptr || monitor->Update()) {
    if (mEffects->Update() == 0) {
      LaunchSelectedVisit();
      if (mLeaving) return true;
      if (mQuitPending) {
        QuitGame();
        if (mLeaving) return true;
      }
      if (exitRequested) {
        exitRequested = false;
        mQuitPending = true;
        mEffects->Add(new BlackOut(kFadeMs, ModalClock(), false, true, nullptr, ""));
      }
    }
    mItems->Update();
    if (menuState >= kMapEntered) BobActiveIcons();
  }

  for (const boost::shared_ptr<Sequencer>& timer :
       {mAppearTimer, mSelectionTimer, mCelebrationTimer, mHintDelayTimer, mBobTimer})
    timer->Update();
  if (mSky) mSky->Update();
  if (mMapLoaded && menuState >= kMapEntered && menuState <= kCelebrating) UpdateMapAnimals();

  RunPopupStep();
  if (menuState == kMapIdle) ShowFirstTimeHints();
  return true;
}

// ---------------------------------------------------------------------------------------
// The state steps

void MapMenu::RunStateStep() {
  switch (menuState) {
    case kGate: StepGate(); break;
    case kShowMainMenu: StepShowMainMenu(); break;
    // The main menu waits for a button; its steps come from a kick that runs with a
    // screen made in this state, and change nothing.
    case kMainMenuIdle: break;
    case kOptionsRequested: StepOptionsRequested(); break;
    case kGateOpening: StepGateOpening(); break;
    case kLoadMap: StepLoadMap(); break;
    case kBackToMainMenu: StepBackToMainMenu(); break;
    case kMapEntered: StepMapEntered(); break;
    case kAvatarArriving: StepAvatarArriving(); break;
    case kGuideArriving: StepGuideArriving(); break;
    case kMapIdle: StepMapIdle(); break;
    case kCelebrating: StepCelebrating(); break;
    default: break;
  }
}

void MapMenu::StepGate() {
  // A gate left open shows closed again.
  if (VisualItemSet* gate = mItems->GetSet("mainmenu_pr_gatewingleft", true))
    if (const boost::shared_ptr<Sequencer> wing = gate->GetAnimationSequencer())
      if (wing->IsFinished()) {
        wing->Restart();
        wing->Pause();
      }
  StepShowMainMenu();
}

void MapMenu::StepShowMainMenu() {
  menuState = kMainMenuIdle;
  SetEnabledAll(mMapSets, false);
  SetEnabledAll(mMainMenuSets, true);
  SetEnabledAll(mMainMenuRgSets, false);
  SetEnabledAll(mIconSets, false);
}

void MapMenu::StepOptionsRequested() {
  menuState = kGate;
  Kick();
  OpenDialogOnce("options", "scripts/options.lua", "");
}

void MapMenu::StepGateOpening() {
  VisualItemSet* gate = mItems->GetSet("mainmenu_pr_gatewingleft", true);
  const boost::shared_ptr<Sequencer> wing = gate ? gate->GetAnimationSequencer() : nullptr;
  // Only a gate that is opening is waited for: one at rest (a screen made in this state)
  // would never open.
  if (wing && wing->IsRunning()) {
    Kick();
    return;
  }
  mEffects->Add(new BlackOut(kFadeMs, ModalClock(), true, false, nullptr, ""));
  menuState = kLoadMap;
  Kick();
}

void MapMenu::StepLoadMap() {
  mEffects->Clear();
  UnloadMainMenu();
  UnloadMap();
  LoadMap();
  SetEnabledAll(mMapSets, true);
  HideTip();
  SetEnabledAll(mScenePieceSets, false);
  SetEnabledAll(mIconSets, false);
  Kick();
  menuState = kMapEntered;
  // A press where no button lies gives every button its normal look after the sets
  // were all switched on.
  mButtons.OnMouseButton(TPoint(0, 0));
  mReturnFaded = false;
}

void MapMenu::StepBackToMainMenu() {
  if (!mReturnFaded) {
    Kick();
    return;
  }
  UnloadMap();
  if (!mMainMenuLoaded) LoadMainMenu();
  Kick();
  mEffects->Add(new BlackOut(kFadeMs, ModalClock(), true, true, nullptr, ""));
  menuState = kGate;
}

void MapMenu::StepMapEntered() {
  for (const char* smoke : {"asia_smoke", "asia_smoke2"})
    if (VisualItemSet* set = mItems->GetSet(smoke, true)) set->SetEnabled(false);
  menuState = kAvatarArriving;
  AssignVisits();
  BindAvatarAnimation();
  if (mAvatarAnimation) mAvatarAnimation->Restart();
  Kick();
  ShowPlayerInfo(false);
  if (GameState::Instance()->Record().developerMode == 1)
    if (VisualItemSet* parrot = mItems->GetSet("mapmenu_pr_bird3", true))
      parrot->SetColor(TColor(0, 0, 1, 1));
}

void MapMenu::StepAvatarArriving() {
  const int due = GetDuePopup();
  mBusy = due != kNoPopup;
  if (mAvatarAnimation && mAvatarAnimation->IsRunning()) {
    Kick();
    return;
  }
  // A paused avatar that has not arrived holds the map here.
  if (!IsAvatarFinished()) return;
  if (due != kNoPopup && mGuide != nullptr) {
    BindGuideAnimation();
    menuState = kGuideArriving;
  } else {
    menuState = kMapIdle;
  }
  Kick();
}

void MapMenu::StepGuideArriving() {
  if (mGuideAnimation && mGuideAnimation->GetProgress() <= kGuidePopupProgress) {
    if (mGuideAnimation->IsRunning()) Kick();
    return;
  }
  mPendingPopup = GetDuePopup();
  menuState = kMapIdle;
  Kick();
}

void MapMenu::StepMapIdle() {
  mBusy = false;
  ShowPlayerInfo(true);
}

void MapMenu::StepCelebrating() {
  if (mCelebrationTimer->IsRunning()) {
    Kick();
    return;
  }
  menuState = kAvatarArriving;
  BindAvatarAnimation();
  if (mAvatarAnimation) mAvatarAnimation->Restart();
  Kick();
}

// ---------------------------------------------------------------------------------------
// Drawing

void MapMenu::DrawRankAndStars() {
  for (const char* name : {"map_rank", "map_stars"})
    if (VisualItemSet* set = mItems->GetSet(name, true))
      if (VisualItem* first = set->GetItem(0)) first->Draw(2, true, 0);
}

void MapMenu::Draw() {
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr) return;
  renderer->SetFilteringMode(TRenderer::kFilterBilinear);
  Begin2dGuard pass(renderer);
  if (!pass) return;
  renderer->SetTextureMapMode(TRenderer::kMapWrap, TRenderer::kMapWrap);
  if (mSky) mSky->Draw();

  if (menuState == kMainMenuIdle) {
    UpdateButtons();
  } else if (menuState == kOptionsRequested) {
    renderer->SetTexture(static_cast<TTexture*>(nullptr));
    renderer->SetBlendMode(TRenderer::kBlendAdditive);
    FillRect(renderer, renderer->GetClippingRectangle(),
             TColor(1, 0, 0, mStepTimer->GetProgress()));
    renderer->SetBlendMode(TRenderer::kBlendNormal);
  } else if (menuState >= kAvatarArriving && menuState <= kCelebrating) {
    UpdateButtons();
    UpdateLocations();
    if (menuState == kMapIdle) DrawRankAndStars();
  }

  for (int layers : {1, 2, 8}) mItems->Draw(layers);

  renderer->PushClippingRectangle(TURect::Check(ClipRect(renderer, TRect(0, 0, 1024, 768))));
  mEffects->PreDraw();
  mEffects->Draw();
  if (menuState >= kMapEntered && menuState <= kMapIdle) DrawHoverTexts();
  DrawTipText();
  DrawHelpImage();
  renderer->PopClippingRectangle();
}

}  // namespace morvanto
