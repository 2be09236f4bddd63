// The tip bubble (a window with an optional arrow and a short text pointing at something
// on the screen) and the scene's built-in tutorial: one-time tips, remembered in the
// profile's tip bits, that introduce the first scene, the hidden stars and the hint
// button, and the first scene of each gameplay mode.
#include "scene/game_screen.h"

#include <algorithm>
#include <iterator>

#include "fw/text.h"
#include "scene/gameplay_mode.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "toolkit/image.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// The profile's tip bits of the tutorial.
constexpr uint32_t kTipFirstObjectBit = 21;
constexpr uint32_t kTipHiddenStarBit = 24;
constexpr uint32_t kTipSecondStarBit = 25;
constexpr uint32_t kTipFirstHintBit = 27;
constexpr uint32_t kTipSceneIntroBit = 29;
// The first scene's introduction opens a little before the intro requester.
constexpr float kSceneIntroAt = 0.45f;

// The tutorial's scene and its sets.
constexpr const char* kFirstObjectSet = "apes_mc_monkey6";
constexpr const char* kHiddenStarSet = "apes_pr_star4";
constexpr const char* kSecondStarSet = "apes_pr_star5";

// The first tips of a gameplay mode, bound to the screens that introduce it: set A (the
// item, the animal or the subject), set B (the food or the bin), the offset from A (or B)
// that the second tip points at, the two text keys and the tip bits.
struct ModeTip {
  int mode;
  const char* screen;
  const char* setA;
  const char* setB;
  TVec2 offset;
  const char* firstKey;
  const char* secondKey;
  uint32_t firstBit;
  uint32_t secondBit;
};
const ModeTip kModeTips[] = {
    {kConcreteMode, "beasts", "beasts_li_coyote", nullptr, TVec2(20, -35),
     "first_specific_beasts_name", "second_specific_beasts_name", 36, 0},
    {kConcreteMode, "north_america", "north_america_li_fox", nullptr, TVec2(20, -35),
     "first_specific_beasts_name", "second_specific_beasts_name", 36, 0},
    {kFeedingMode, "evropa", "evropa_li_lynx", "evropa_fo_meat", TVec2(20, -35), "first_feeding",
     "second_feeding", 37, 0},
    {kFeedingMode, "african_savannah", "african_savannah_li_zebra", "african_savannah_fo_vegetable",
     TVec2(-40, -35), "first_feeding", "second_feeding", 37, 0},
    {kCameraMode, "terarium", "terarium_mc_frog6", nullptr, TVec2(20, -35), "photo_all", nullptr,
     38, 0},
    {kCameraMode, "aviary_south_america", "aviary_south_america_mc_bird1", nullptr,
     TVec2(20, -35), "photo_all", nullptr, 38, 0},
    {kImproperMode, "polar_animals", "polar_animals_mc_paper8", "polar_animals_ba_trash",
     TVec2(50, -80), "first_improper_polar", "second_improper_polar", 39, 40},
    {kImproperMode, "wetland", "wetland_mc_sharp9", "wetland_ba_trash", TVec2(-25, -80),
     "first_improper_wetland", "second_improper_polar", 39, 40},
};

const Image* FirstImage(const VisualItemSet* set) {
  const VisualItem* first = set ? set->GetItem(0) : nullptr;
  return first ? first->GetImage() : nullptr;
}
// Where the set was loaded (its first item's picture), and where it stands now.
TVec2 HotSpotOf(const VisualItemSet* set) {
  const Image* image = FirstImage(set);
  return image ? image->GetHotSpot() : TVec2();
}
TVec2 PositionOf(const VisualItemSet* set) {
  const Image* image = FirstImage(set);
  return image ? image->GetPosition() : TVec2();
}
TVec2 PositionOf(const HudEntry* entry) {
  const TPoint p = entry->GetPosition();
  return TVec2(float(p.x), float(p.y));
}

// Whether the entry's item is the set's animal: its first pickable item's first set is
// named like the set.
bool ShowsSet(const HudEntry* entry, const std::string& name) {
  ManipulableItemBase* linked = entry ? entry->GetItem() : nullptr;
  ManipulableItem* item = linked ? linked->FirstPickable() : nullptr;
  const VisualItemSet* first = item ? item->GetFirstSet() : nullptr;
  return first != nullptr && first->GetName() == name;
}

bool IconNamed(const HudEntry* entry, const char* name) {
  return entry != nullptr && entry->GetIconSet() != nullptr && entry->GetIconSet()->GetName() == name;
}

}  // namespace

void GameScreen::ShowTip(const std::string& text, const TVec2& position, int kind, bool autoClose,
                         bool noArrow) {
  if (!mTipWindow || !mTipArrow || !mTipText) return;
  GameState* state = GameState::Instance();
  mTipNoArrow = noArrow;
  // A new tip fades in; the one on screen only moves and takes the new text.
  if (kind != state->GetTipKind() || kind == -1) {
    if (mTipFade) mTipFade->Restart();
    if (VisualItem* window = mTipWindow->GetItem(0)) window->SetAlpha(0.0f);
  }
  state->SetTipKind(kind);
  mTipArrow->SetEnabled(!noArrow);
  mTipWindow->SetEnabled(true);
  if (mTipText->GetText() != text) mTipText->SetText(text);
  mTipWindow->SetPosition(TVec2(position.x, position.y - 60));
  mTipArrow->SetPosition(TVec2(position.x + 8, position.y - 18));
  if (autoClose && mTipDisplay) mTipDisplay->Restart();
}

void GameScreen::CloseTip() {
  if (GameState::Exists()) GameState::Instance()->SetTipKind(kTipNone);
  if (mTipWindow) mTipWindow->SetEnabled(false);
  if (mTipArrow) mTipArrow->SetEnabled(false);
  if (mTipDisplay) {
    mTipDisplay->Restart();
    mTipDisplay->Pause();
  }
}

// The first scene of a profile explains itself, just before the intro requester. The
// tutorial's tips run on the frames the frame-rate monitor lets through, the intro on every
// frame, so the intro asks here too before it opens: a slow machine never loses it.
bool GameScreen::OpenSceneIntroductionIfDue() {
  GameState* state = GameState::Instance();
  if (!state->IsTipPending(kTipSceneIntroBit) || GetPhase() != kPhaseIntro || !mAvatarSequencer ||
      mAvatarSequencer->GetProgress() < kSceneIntroAt || state->SelectedGameplay() == kMinigameMode ||
      mFrameRequester != nullptr)
    return false;
  state->MarkTipShown(kTipSceneIntroBit);
  OpenRequester(kIntroRequesterScript, "basic_scene_info");
  return true;
}

void GameScreen::RunTutorialTips() {
  GameState* state = GameState::Instance();
  auto pending = [state](uint32_t tip) { return state->IsTipPending(tip); };
  auto mark = [state](uint32_t tip) { state->MarkTipShown(tip); };
  auto tip = [this](const char* key, const TVec2& at, int kind, bool autoClose = false) {
    ShowTip(GetScreenText(key), at, kind, autoClose, false);
  };
  const int mode = state->SelectedGameplay();
  const int32_t phase = GetPhase();

  OpenSceneIntroductionIfDue();
  // The first thing to click in the tutorial's scene.
  if (pending(kTipFirstObjectBit) && phase == kPhasePlay && mode != kMinigameMode) {
    mark(kTipFirstObjectBit);
    if (VisualItemSet* monkey = mSceneItems->GetSet(kFirstObjectSet, true))
      tip("first_object_tip", HotSpotOf(monkey) + TVec2(5, -20), kTipFirstObject);
  }

  // The hidden stars and the hint button, until a first scene is completed.
  if (state->CountCompletedScenes() == 0) {
    VisualItemSet* monkey = mSceneItems->GetSet(kFirstObjectSet, true);
    VisualItemSet* star4 = mSceneItems->GetSet(kHiddenStarSet, true);
    VisualItemSet* star5 = mSceneItems->GetSet(kSecondStarSet, true);
    if (star4 && !star4->IsFound() && !pending(kTipFirstObjectBit) && phase == kPhasePlay &&
        pending(kTipHiddenStarBit) && !(monkey && monkey->IsEnabled())) {
      mark(kTipHiddenStarBit);
      tip("first_hiddenstar_tip", HotSpotOf(star4) + TVec2(5, -10), kTipHiddenStar);
    }
    if (star5 && !star5->IsFound() && star4 && star4->IsFound() && pending(kTipSecondStarBit)) {
      mark(kTipSecondStarBit);
      tip("first_koalastar_tip", HotSpotOf(star5), kTipSecondStar);
    }
    const int kind = state->GetTipKind();
    if (star5 && star5->IsFound() && (kind == kTipHiddenStar || kind == kTipSecondStar)) {
      CloseTip();
      mark(kTipHiddenStarBit);
      mark(kTipSecondStarBit);
    }
    const uint32_t hints = state->Record().hintsUsed;
    VisualItemSet* button = mHudItems->GetSet(kHintButtonSet);
    if (!pending(kTipSecondStarBit) && pending(kTipFirstHintBit) &&
        state->GetTipKind() == kTipNone && hints == 0)
      tip("first_usehint_tip", HotSpotOf(button), kTipUseHint);
    if (pending(kTipFirstHintBit) && hints == 1) {
      mark(kTipFirstHintBit);
      CloseTip();
      tip("first_hint_tip", HotSpotOf(button), kTipFirstHint, true);
    }
    if (!pending(kTipFirstHintBit) && state->GetTipKind() == kTipFirstHint &&
        (mHintTarget == nullptr || !mHintTarget->IsEnabled()))
      CloseTip();
  }

  // The first scene of each gameplay mode (the selected screen is asked for only in the
  // modes that have such tips).
  if (phase != kPhasePlay) return;
  if (std::none_of(std::begin(kModeTips), std::end(kModeTips),
                   [mode](const ModeTip& t) { return t.mode == mode; }))
    return;
  const std::string screen = state->SelectedScreen();
  const ModeTip* mt = nullptr;
  for (const ModeTip& t : kModeTips)
    if (t.mode == mode && screen == t.screen) mt = &t;
  if (mt == nullptr) return;
  const std::vector<HudEntry*>& entries = mHudEntries.GetEntries();
  const int kind = state->GetTipKind();
  switch (mode) {
    case kConcreteMode: {
      VisualItemSet* animal = mSceneItems->GetSet(mt->setA);
      if (pending(mt->firstBit) && animal->IsEnabled()) {
        mark(mt->firstBit);
        TVec2 at;
        for (const HudEntry* entry : entries)
          if (ShowsSet(entry, mt->setA)) at = PositionOf(entry);
        tip(mt->firstKey, at, kTipModeFirst);
      }
      if (!pending(mt->firstBit) && animal->IsEnabled()) {
        // The bubble follows the animal while its line is selected.
        for (const HudEntry* entry : entries)
          if (ShowsSet(entry, mt->setA) && entry == mHudEntries.GetSelected())
            tip(mt->secondKey, PositionOf(animal) + mt->offset, kTipModeSecond);
      }
      if (!pending(mt->firstBit) && !animal->IsEnabled() && state->GetTipKind() == kTipModeSecond)
        CloseTip();
      break;
    }
    case kFeedingMode: {
      VisualItemSet* animal = mSceneItems->GetSet(mt->setA);
      const HudEntry* selected = mHudEntries.GetSelected();
      if (pending(mt->firstBit) && animal->IsEnabled()) {
        mark(mt->firstBit);
        for (const HudEntry* entry : entries)
          if (IconNamed(entry, mt->setB)) tip(mt->firstKey, PositionOf(entry), kTipModeFirst);
      } else if (!pending(mt->firstBit) && animal->IsEnabled() && IconNamed(selected, mt->setB)) {
        tip(mt->secondKey, PositionOf(animal) + mt->offset, kTipModeSecond);
      } else if (!pending(mt->firstBit) && !animal->IsEnabled() && kind == kTipModeSecond) {
        CloseTip();
      }
      break;
    }
    case kCameraMode: {
      VisualItemSet* subject = mSceneItems->GetSet(mt->setA, true);
      const bool found = subject != nullptr && subject->IsFound();
      if (pending(mt->firstBit) && !found) {
        mark(mt->firstBit);
        if (subject != nullptr) tip(mt->firstKey, PositionOf(subject) + mt->offset, kTipModeFirst);
      } else if (!pending(mt->firstBit) && found && kind == kTipModeFirst) {
        CloseTip();
      }
      break;
    }
    case kImproperMode: {
      // The tip points at the litter, moves to the bin while it is carried, and closes
      // when it is in.
      VisualItemSet* litter = mSceneItems->GetSet(mt->setA);
      if (pending(mt->firstBit) && litter->IsEnabled()) {
        mark(mt->firstBit);
        tip(mt->firstKey, PositionOf(litter) + TVec2(0, -20), kTipImproperItem);
      } else if (!pending(mt->firstBit) && !litter->IsEnabled() && pending(mt->secondBit)) {
        mark(mt->secondBit);
        tip(mt->secondKey, PositionOf(mSceneItems->GetSet(mt->setB)) + mt->offset, kTipTrashCan);
      } else if (!pending(mt->secondBit) && !litter->IsEnabled() && GetUsableHeldItem() == nullptr) {
        CloseTip();
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace morvanto
