// How the map teaches the game: the popup it owes the player (the introduction, each
// minigame as it unlocks, the card test when rank first blocks a location), brought by a
// guide character who walks in; the tip bubble and the first-time hints; the tooltips of
// the star and completed-scene counters; and the full-screen help picture. Each one-time
// message is remembered in the game state's tip bits, so it comes once per profile.
#include <cstdio>

#include "fw/renderer.h"
#include "fw/text.h"
#include "mapmenu/map_menu.h"
#include "mapmenu/target_location.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/table_readers.h"
#include "toolkit/animation_tables.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

constexpr const char* kGuideImages = "map_menu/avatars/images/";
constexpr int kGuideLayers = 8;
constexpr uint32_t kIntroductionTip = 31, kMapTip = 32, kHelpTip = 33, kMinigameHintTip = 20;
constexpr uint32_t kCardTestTip = 19;
constexpr int kWelcomeStars = 5;
// After a minigame popup the hints wait 2000 of the timer's 5000 ms.
constexpr float kShortHintDelay = 0.6f;

// The popups, with the tip bit each marks, the reward picture it shows, its dialog and
// its text.
struct PopupSpec {
  int code;
  uint32_t tip;
  const char* picture;
  const char* script;
  const char* text;
};
const PopupSpec kPopups[] = {
    {MapMenu::kPopupIntroduction, kIntroductionTip, nullptr, "scripts/umw_intro.lua",
     "second_menu_info"},
    {MapMenu::kPopupPexeso, 15, "umw_pr_minigame0", "scripts/umw_reward.lua", "minigame_0"},
    {MapMenu::kPopupKufr, 16, "umw_pr_minigame1", "scripts/umw_reward.lua", "minigame_1"},
    {MapMenu::kPopupPuzzle, 17, "umw_pr_minigame2", "scripts/umw_reward.lua", "minigame_2"},
    {MapMenu::kPopupChannel, 18, "umw_pr_minigame4", "scripts/umw_reward.lua", "minigame_4"},
    {MapMenu::kPopupCardTest, kCardTestTip, "umw_pr_minigame3", "scripts/umw_intro.lua",
     "minigame_3"},
};

// Where a set's first item was loaded.
TVec2 HotSpot(VisualItemManager* items, const char* name) {
  VisualItem* first = items->GetSet(name)->GetItem(0);
  return first && first->GetImage() ? first->GetImage()->GetHotSpot() : TVec2();
}

}  // namespace

int MapMenu::GetDuePopup() const {
  const GameState* state = GameState::Instance();
  const unsigned n = state->CountCompletedScenes();
  if (n == 0 && state->IsTipPending(kIntroductionTip)) return kPopupIntroduction;
  // The minigame introductions come once their count is reached, also when another popup
  // took the map load at exactly that count: their icons wait for them.
  if (n >= 1 && state->IsTipPending(15)) return kPopupPexeso;
  if (HasBlockedLocationWithIcon() && state->Record().level == 1 &&
      state->IsTipPending(kCardTestTip))
    return kPopupCardTest;
  if (n >= 6 && state->IsTipPending(16)) return kPopupKufr;
  if (n >= 10 && state->IsTipPending(18)) return kPopupChannel;
  if (n >= 16 && state->IsTipPending(17)) return kPopupPuzzle;
  return kNoPopup;
}

void MapMenu::GiveStars(int stars) {
  GameState::Instance()->AddStars(stars);
  GameState::Instance()->Save();
}

// ---------------------------------------------------------------------------------------
// The guide and the popup

void MapMenu::LoadGuide() {
  const int code = GetDuePopup();
  const int index = code >= 100 ? 1 : (code >= 2 && code <= 9 ? 3 : code);
  char name[64];
  std::snprintf(name, sizeof(name), "avatars_pr_character%i", index);
  const uint32_t start = ModalTime();
  mItems->LoadItemsWithPrefixFromTable(mAvatars.get(), kGuideImages, kGuideLayers, false, name, false);
  LoadAnimationTable(mAvatarsAnimations.get(), start);
  mGuide = mItems->GetSet(name);
  FatalIf(!mGuide->GetPositionAnimation(), "Guide set '%s' has no position animation", name);
}

void MapMenu::BindGuideAnimation() {
  mGuideAnimation = mGuide->GetPositionAnimation()->GetSequencer();
  mGuideAnimation->Restart();
}

void MapMenu::RunPopupStep() {
  if (mPendingPopup == kNoPopup) return;
  const PopupSpec* popup = nullptr;
  for (const PopupSpec& spec : kPopups)
    if (spec.code == mPendingPopup) popup = &spec;
  if (popup == nullptr) {
    mPendingPopup = kNoPopup;
    return;
  }
  GameState* state = GameState::Instance();
  // Shown elsewhere meanwhile: the code stays, and nothing more happens.
  if (!state->IsTipPending(popup->tip)) return;
  const bool introduction = popup->code == kPopupIntroduction;
  if (introduction) {
    state->MarkTipShown(kIntroductionTip);
    state->MarkTipShown(kMapTip);
  } else {
    state->SetRewardPictureName(popup->picture);
  }
  OpenDialogOnce("universal_modal_window", popup->script, popup->text);
  mHintDelayTimer->Restart();
  if (!introduction) {
    mHintDelayTimer->SetProgress(kShortHintDelay);
    state->MarkTipShown(popup->tip);
  }
  mPendingPopup = kNoPopup;
  if (!introduction) return;
  GiveStars(kWelcomeStars);
  ShowPlayerInfo(true);
  if (mGuideAnimation) mGuideAnimation->Resume();
  mBusy = false;
}

// ---------------------------------------------------------------------------------------
// Tips and first-time hints

void MapMenu::ShowTip(const std::string& text, const TVec2& position, int kind) {
  GameState::Instance()->SetTipKind(kind);
  if (mTipBubble == nullptr) return;
  mTipBubble->SetEnabled(true);
  if (mTipText) mTipText->SetText(text);
  mTipBubble->SetPosition(TVec2(position.x, position.y - 60.0f));
}

void MapMenu::HideTip() {
  GameState::Instance()->SetTipKind(0);
  if (mTipBubble) mTipBubble->SetEnabled(false);
}

void MapMenu::ShowFirstTimeHints() {
  GameState* state = GameState::Instance();
  const unsigned completed = state->CountCompletedScenes();
  const bool delayOver = mHintDelayTimer->IsFinished();
  const int kind = state->GetTipKind();
  const uint32_t level = state->Record().level;

  if (!state->IsTipPending(kMapTip) && completed == 0 && delayOver &&
      mSelectedLocation == nullptr && !mVisits.empty()) {
    TVec2 at = mVisits.front()->location->GetTextPosition();
    at.x -= 20.0f;
    ShowTip(GetLocalizedString("first_scene_ishere"), at, 3);
  } else if (completed == 1 && state->IsTipPending(kHelpTip) && delayOver) {
    ShowTip(GetLocalizedString("help_is_here"),
            HotSpot(mItems.get(), "mapmenu_pr_buttonhelpmo") + TVec2(35, -15), 4);
    state->MarkTipShown(kHelpTip);
  } else if (!state->IsTipPending(kCardTestTip) && level == 1 && kind != 5 && kind != 6) {
    ShowTip(GetLocalizedString("test_is_here"),
            HotSpot(mItems.get(), "mapmenu_pr_iconcardtest1") + TVec2(-40, -10), 5);
  } else if (HasBlockedLocationWithIcon() && !HasOpenLocationWithIcon() &&
             state->IsTipPending(kMinigameHintTip) && GetCurrentTestPrice() >= 0 &&
             GetCurrentTestPrice() > state->GetStars()) {
    ShowTip(GetLocalizedString("minigames_are_here"),
            HotSpot(mItems.get(), "mapmenu_pr_iconminigamepexeso"), 6);
    state->MarkTipShown(kMinigameHintTip);
  }
}

void MapMenu::DrawTipText() {
  if (mTipBubble == nullptr || !mTipBubble->IsEnabled() || mTipText == nullptr) return;
  VisualItem* first = mTipBubble->GetItem(0);
  if (first == nullptr || first->GetImage() == nullptr) return;
  const TVec2 at = first->GetImage()->GetPosition();
  TRect bounds(0, 0, 0, 0);
  mTipText->GetTextBounds(bounds, 1.0f);
  const int cx = (bounds.left + bounds.right) / 2;
  const int cy = (bounds.top + bounds.bottom) / 2;
  mTipText->Draw(TRect(TruncToInt(at.x - cx + 3), TruncToInt(at.y - cy - 21),
                       TruncToInt(at.x + 222), TruncToInt(at.y + 79)),
                 1.0f, 0, 1.0f);
}

// ---------------------------------------------------------------------------------------
// Tooltips

void MapMenu::UpdateTooltips(const TPoint& point) {
  static const char* const kPairs[][2] = {{"mapmenu_pr_iconrounds", "rank_tooltip"},
                                          {"mapmenu_pr_iconstar", "balance_tooltip"}};
  for (const auto& pair : kPairs) {
    VisualItemSet* tooltip = mItems->GetSet(pair[1]);
    const boost::shared_ptr<Sequencer> fade =
        tooltip->GetTransparencyAnimation()->GetSequencer();
    if (mItems->GetSet(pair[0])->HitTest(point, 0)) {
      tooltip->SetPosition(TVec2(float(point.x + 10), float(point.y + 10)));
      // It fades in once per hover.
      if (fade->IsPaused()) fade->Restart();
    } else {
      fade->SetProgress(0.0f);
      fade->Pause();
    }
  }
}

// ---------------------------------------------------------------------------------------
// The help picture

void MapMenu::UpdateHelpFade() {
  if (!mHelpShown) return;
  if (mHelpClosing) {
    mHelpAlpha = Clamp(mHelpAlpha - 0.05f, 0.0f, 1.0f);
    if (mHelpAlpha <= 0.0f) mHelpShown = mHelpClosing = false;
  } else if (mHelpAlpha < 1.0f) {
    mHelpAlpha = Clamp(mHelpAlpha + 0.05f, 0.0f, 1.0f);
  }
}

void MapMenu::DrawHelpImage() {
  if (!mHelpShown || !mHelpImage) return;
  mHelpImage->DrawScaled(GetWindowCentre(this), 1.0f, mHelpAlpha);
}

}  // namespace morvanto
