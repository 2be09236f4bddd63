// The scene's mouse and key handling. A click is shown by the cursor, counted for the
// fast-click blur and offered to the HUD (its entries, buttons and, for a held item, the
// gameplay mode's drop) and, when the HUD does not take it, to the scene (the hint target
// or the set under the mouse, the gameplay mode, a held item, the empty-click feedback).
// Keys close the help overlay and, with developer mode, run the developer keys.
#include "scene/game_screen.h"

#include <algorithm>
#include <cmath>

#include "fw/debug.h"
#include "fw/event.h"
#include "fw/windowmanager.h"
#include "scene/coll_list_items.h"
#include "scene/cursor_manager.h"
#include "scene/gameplay_mode.h"
#include "scene/minigame.h"
#include "scene/scene_effects.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sound_manager.h"
#include "shell/sequencer.h"
#include "toolkit/effect_list.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// Fast clicks: those of the last 1.5 s that lie 3 to 200 pixels from the new one count;
// four of them blur the screen a little more each time.
constexpr uint32_t kFastClickMs = 1500;
constexpr float kFastClickNear = 2.0f;
constexpr float kFastClickFar = 200.0f;
constexpr size_t kFastClicksToBlur = 3;
constexpr float kBlurRise = 0.3f;

constexpr const char* kPesticideParticles = "particleeffects/pesticid.lua";
constexpr const char* kEmptyClickParticles = "particleeffects/blindclick.lua";
constexpr const char* kTooltipSet = "hud_entry_tooltip";
// A skipped award fades the statistic screen out over this long.
constexpr uint32_t kStatisticFadeMs = 500;

float Distance(const TPoint& a, const TPoint& b) {
  const float dx = float(a.x - b.x), dy = float(a.y - b.y);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// ---- the mouse --------------------------------------------------------------------------------

bool GameScreen::OnMouseDown(const TPoint& point) {
  if (CursorManager* cursors = CursorManager::GetInstance()) {
    cursors->SetPosition(point);
    cursors->SetCursor(CursorManager::kClickCursor);
  }
  // The help overlay swallows the click that closes it, and every click while it closes.
  if (mHelpClosing) return false;
  if (mHelpOpen) {
    mHelpClosing = true;
    mHelpAlpha = 1.0f;
    return false;
  }
  mLastMouse = point;
  if (GetPhase() == kPhaseOutro) return true;
  TrackFastClick(point);
  // A click on the statistic screen skips to the award, and one on the award fades the
  // statistic screen out.
  if (GetPhase() == kPhaseStatisticScreen) {
    SetPhase(kPhaseAward);
    if (mAwardSequencer) mAwardSequencer->Restart();
    if (mPhaseSound) {
      mPhaseSound->Stop();
      mPhaseSound.reset();
    }
    if (VisualItemSet* background = mSceneItems->GetSet(kStatisticBackground, true))
      if (boost::shared_ptr<KeyedAnimation> animation = background->GetTransparencyAnimation())
        if (animation->GetSequencer()) animation->GetSequencer()->Finish();
    return true;
  }
  if (GetPhase() == kPhaseAward) {
    if (!mAwardSkipped) {
      FadeAllSets(mStatisticSets, ModalClock(), kStatisticFadeMs);
      if (ExtendedSoundManager* sounds = ExtendedSoundManager::GetInstance())
        sounds->StopChannel(kFireworksSoundChannel);
      mEffects->Clear();
      mAwardSequencer.reset();
      mAwardSkipped = true;
    }
    return true;
  }
  if (!HandleHudClick(point)) HandleSceneClick(point);
  return true;
}

bool GameScreen::OnMouseUp(const TPoint&) {
  if (UsesSceneHud()) mHudButtons.ResetAll();
  return true;
}

void GameScreen::OnMouseLeave() {
  if (UsesSceneHud()) mHudButtons.ResetAll();
}

bool GameScreen::OnMouseMove(const TPoint& point) {
  if (CursorManager* cursors = CursorManager::GetInstance()) cursors->SetPosition(point);
  mLastMouse = point;
  if (TWindowManager* wm = TWindowManager::GetInstance()) wm->AddMouseListener(this);
  if (mHudArea.IsInside(point)) {
    OnHudMouseMove(point);
  } else {
    CursorManager::SetCursorVisible(mSystemCursorShown);
    // The name of the food under the mouse goes with the mouse off the HUD: it would
    // otherwise stay, also once its line is gone.
    if (VisualItemSet* tooltip = mHudItems ? mHudItems->GetSet(kTooltipSet, true) : nullptr)
      tooltip->SetEnabled(false);
    HoverClickables(point);
  }
  return true;
}

void GameScreen::OnHudMouseMove(const TPoint& point) {
  // Over the HUD the platform's cursor may stand in for the drawn one.
  CursorManager::SetCursorVisible(true);
  mHudButtons.OnMouseMove(point);
  if (mActiveMiniGame == nullptr) return;
  VisualItemSet* tooltip = mHudItems->GetSet(kTooltipSet, true);
  if (tooltip == nullptr) return;
  const HudEntry* entry = GetHudEntryAt(point);
  if (entry == nullptr || entry->GetIconSet() == nullptr) {
    tooltip->SetEnabled(false);
    return;
  }
  // Feeding names the food under the mouse.
  if (GameState::Instance()->SelectedGameplay() != kFeedingMode) return;
  if (VisualItem* text = tooltip->GetItem(0)) text->SetText(GetScreenText(entry->GetIconSet()->GetName()));
  const TPoint at = entry->GetPosition();
  tooltip->SetPosition(TVec2(float(at.x), float(at.y)));
  tooltip->SetVisibilityLayers(2);
  if (!tooltip->IsEnabled()) tooltip->SetEnabledFaded(true);
}

void GameScreen::TrackFastClick(const TPoint& point) {
  const uint32_t now = ModalTime();
  mFastClicks.erase(std::remove_if(mFastClicks.begin(), mFastClicks.end(),
                                   [&](const std::pair<uint32_t, TPoint>& click) {
                                     const float d = Distance(click.second, point);
                                     return now - click.first > kFastClickMs ||
                                            d <= kFastClickNear || d > kFastClickFar;
                                   }),
                    mFastClicks.end());
  mFastClicks.emplace_back(now, point);
  if (mFastClicks.size() > kFastClicksToBlur && mBlurLarge && mBlurSmall && mBlurSequencer &&
      mBlurFactor < 1.0f) {
    mBlurFactor = std::min(1.0f, mBlurFactor + kBlurRise);
    mBlurSequencer->Restart();
    CreateBlurTextures();
  }
}

void GameScreen::ClearFastClicks() { mFastClicks.clear(); }

void GameScreen::CountCorrectClick() {
  ++mCounters.successfulClicks;
  mCounters.allClicks = std::max(mCounters.allClicks, mCounters.successfulClicks);
}

bool GameScreen::HandleHudClick(const TPoint& point) {
  if (!UsesSceneHud()) return false;
  VisualItem* item = mHudItems->FindItemAt(point, 0);
  if (item == nullptr) return false;
  if (OnHintButton(item)) return true;

  // A line of the HUD: selected, or unselected when it already is (not while an item is in
  // the hand where the mode forbids it).
  const bool heldBefore = GetUsableHeldItem() != nullptr;
  HudEntry* entry = GetHudEntryAt(mLastMouse);
  if (!mSelectWhileHolding && heldBefore) entry = nullptr;
  if (entry != nullptr) {
    SelectHudEntry(entry == mHudEntries.GetSelected() ? nullptr : entry);
    return true;
  }
  // The help and map buttons, else a drop on a HUD set.
  if (!mHudButtons.OnMouseButton(point)) {
    VisualItemSet* set = mHudItems->FindSetAt(point, 0);
    MiniGame* mode = mActiveMiniGame;
    if (mode != nullptr && !mode->IsCompleted() && mode->OnDrop(point, set))
      ThrowStateChange(mode->GetEventCode(), -1);
  }
  return true;
}

bool GameScreen::HandleSceneClick(const TPoint& point) {
  ++mCounters.allClicks;
  if (GameState::Instance()->SelectedGameplay() == kPesticideMode && mEffects)
    AddParticleBurst(*mEffects, kPesticideParticles, TVec3(float(point.x), float(point.y), 0),
                     1000, 1000, false);

  // The blinking hint target wins over whatever lies above it.
  VisualItemSet* target = nullptr;
  if (mHintTarget != nullptr && mHintTarget->IsEnabled() && !mHintTarget->IsFound() &&
      mHintTarget->HitTest(point, VisualItem::kHitIgnoreSelectable))
    target = mHintTarget;
  else
    target = mSceneItems->FindSetAt(point, int(GetPickFilter()));

  MiniGame* mode = mActiveMiniGame;
  if (mode != nullptr && !mode->IsCompleted() && mode->OnClick(point, target)) {
    ThrowStateChange(mode->GetEventCode(), -1);
    return true;
  }
  if (GetUsableHeldItem() != nullptr) {
    OnSceneItemClicked(point, target);
    return true;
  }
  const bool clickable = ClickClickables(point);
  // A click on nothing at all is answered, except through the camera.
  if (target == nullptr && GetActiveMiniGameName() != kCameraHuntMissionName && !clickable) {
    PlayFromDatabase("empty_click", false, 1.0f, 0, 0);
    if (mEffects)
      AddParticleBurst(*mEffects, kEmptyClickParticles, TVec3(float(point.x), float(point.y), 0),
                       500, 2000, true);
    return true;
  }
  // The lists in play: a click on one of their items collects it; a miss shows the
  // list's hint.
  for (CollListItems* list : GetCollectionLists()) {
    if (list->GetListState() != CollListItems::kInPlay) continue;
    ManipulableItem* item = list->FindItemBySet(target);
    if (item != nullptr && item->GetState() == kItemToFind) {
      ClearFastClicks();
      CountCorrectClick();
      CollectListItem(item, list);
      return true;
    }
    ShowListHint(list);
  }
  OnSceneItemClicked(point, target);
  return false;
}

GameScreen::HudEntry* GameScreen::GetHudEntryAt(const TPoint& point) const {
  for (HudEntry* entry : mHudEntries.GetEntries()) {
    if (entry == nullptr) continue;
    if (VisualItemSet* icon = entry->GetIconSet())
      if (VisualItem* first = icon->GetItem(0))
        if (first->HitTest(point, VisualItem::kHitIgnoreSelectable)) return entry;
    if (entry->HitTest(point)) return entry;
  }
  return nullptr;
}

GameScreen::ManipulableItem* GameScreen::GetHeldHudItem() const {
  const HudEntry* entry = mHudEntries.GetSelected();
  ManipulableItemBase* linked = entry ? entry->GetItem() : nullptr;
  if (linked == nullptr) return nullptr;
  if (auto* vector = dynamic_cast<ManipulableItemVector*>(linked)) return vector->GetTaggedItem();
  return dynamic_cast<ManipulableItem*>(linked);
}

GameScreen::ManipulableItem* GameScreen::GetUsableHeldItem() const {
  ManipulableItem* item = GetHeldHudItem();
  if (item == nullptr || item->GetState() != kItemHeld) return nullptr;
  // The held image is the picture the HUD line took from the item.
  const HudEntry* entry = mHudEntries.GetSelected();
  if (entry->GetItemImage() == nullptr) return nullptr;
  if (dynamic_cast<ManipulableItemVector*>(entry->GetItem()) != nullptr && !item->IsUsable())
    return nullptr;
  return item;
}

// ---- keys -------------------------------------------------------------------------------------

bool GameScreen::OnKeyDown(uint32_t key, uint32_t /*modifiers*/) {
  // The help overlay swallows the key that closes it, and every key while it closes.
  if (mHelpClosing) return false;
  if (mHelpOpen) {
    mHelpClosing = true;
    mHelpAlpha = 1.0f;
    return false;
  }
  if (!GameState::Exists() || GameState::Instance()->Record().developerMode != 1) return true;
  return OnDeveloperKey(key);
}

bool GameScreen::OnDeveloperKey(uint32_t key) {
  GameState* state = GameState::Instance();
  switch (key) {
    case '2':
    case '@':
    case TEvent::kDelete:
      if (GetPhase() >= kPhaseOutro) return false;
      // Only a scene still in play is solved and paid, and only a gameplay mode that
      // exists is solved (minigame screens solve themselves in OnCheatComplete).
      if (!IsPlayCompleted()) {
        OnCheatComplete();
        if (mActiveMiniGame != nullptr) mActiveMiniGame->SolveAll();
        CompleteScene(true);
      }
      StoreState();
      break;
    case '3':
    case '$':
      state->AddStars(5);
      UpdateStarsDisplay();
      break;
    case '4':
      state->AddStars(20);
      UpdateStarsDisplay();
      break;
    case '5':
    case '%':
      mHighlightSelectable = !mHighlightSelectable;
      ApplyDebugHighlight();
      break;
    case '6':
      mHighlightPr = !mHighlightPr;
      ApplyDebugHighlight();
      break;
    case '7':
    case '&':
      WriteDbg("Switching adaptive updater");
      mAdaptiveOff = !mAdaptiveOff;
      break;
    case '8':
    case '*':
      KillParticles(false);
      break;
    case 'f':
    case 'F':
      OpenRequester(kIntroRequesterScript, "cheatz");
      break;
    default:
      break;
  }
  return true;
}

bool GameScreen::IsPlayCompleted() const {
  if (mRecord.progress == kProgressCompleted) return true;
  if (mMiniGames.empty()) return false;
  for (const MiniGame* game : mMiniGames)
    if (!game->IsCompleted()) return false;
  return true;
}

void GameScreen::ApplyDebugHighlight() {
  for (const auto& named : mSceneItems->GetSets())
    if (named.second->IsSelectable())
      named.second->SetColor(mHighlightSelectable ? kColorBlue : kColorClear);
  for (const auto& named : mSceneItems->GetSets())
    if (named.first.find("_pr_") != std::string::npos)
      named.second->SetColor(mHighlightPr ? kColorRed : kColorClear);
}

bool GameScreen::OnKeyUp(uint32_t, uint32_t) { return false; }

bool GameScreen::OnEscape(int) {
  StoreSceneState(true);
  OpenOptions();
  return true;
}

void GameScreen::OpenOptions() {
  PlayFromDatabase("button_click_book", false, 1.0f, 0, 0);
  TWindowManager* wm = TWindowManager::GetInstance();
  DisplayDialog(wm ? wm->GetTopModalWindow() : nullptr, "options", "scripts/options.lua", "", "");
}

void GameScreen::OpenHelpOverlay() {
  PlayFromDatabase("button_click_book", false, 1.0f, 0, 0);
  mHelpOpen = true;
  mHelpClosing = false;
  mHelpAlpha = 0.0f;
}

}  // namespace morvanto
