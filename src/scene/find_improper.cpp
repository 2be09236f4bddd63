/*
 * Makes the player carry items to a bin instead of finding them with one click. A click with an
 * empty hand takes an item by setting it to kItemHeld and selecting its HUD line; a click or a
 * drop on mBin then sets it to kItemFound, the state the base class counts. Both handlers finish
 * in EndAction, so completion and the opening of new elements work as in the base.
 */
#include "scene/find_improper.h"

#include "scene/cursor_manager.h"
#include "scene/gameplay_group.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene/scene_effects.h"
#include "shell/sound_manager.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kDefaultBin = "hud_pr_defaulttrash";
constexpr const char* kTrashParticles = "particleeffects/place.lua";

void SetCursor(const char* name, bool deferred = false) {
  if (CursorManager* cursors = CursorManager::GetInstance()) cursors->SetCursor(name, "", deferred);
}

// The group's first food set wins over its first basket set; a group with neither relies on the
// HUD holding the default set.
VisualItemSet* ChooseBin(const Group& group, const VisualItemManager* hud) {
  if (!group.GetFoodSets().empty()) return group.GetFoodSets().front();
  if (!group.GetBasketSets().empty()) return group.GetBasketSets().front();
  return hud->GetSet(kDefaultBin);
}

}  // namespace

GameScreen::FindImproper::FindImproper(GameScreen* screen, ScreenRecord* record,
                                       const std::string& name, int mode,
                                       const boost::shared_ptr<Group>& group, int flags)
    : FindGameplay(screen, record, name, mode, group, flags | kHolding),
      mBin(ChooseBin(*group, screen->GetHudManager())) {}

void GameScreen::FindImproper::Activate(bool first) {
  FindGameplay::Activate(first);
  mBin->SetEnabled(true);
  mBin->SetSelectable(true);
}

void GameScreen::FindImproper::RestoreState() {
  FindGameplay::RestoreState();
  // The item that was in the hand when the scene was left went into the bin. Its line is
  // done now: it is marked and opens the next element at once, as a trash would, so that
  // no done line is left over for the next take (whose HUD rebuild would drop the item
  // just taken out of the hand).
  for (ManipulableItem* item : mItems) {
    if (item->GetState() == kItemHeld) {
      item->SetState(kItemFound);
      if (mActive) OpenNextElement();
      // Brings the record in step with the changed state and window. The loop then stops, as the
      // hand holds at most one item.
      SaveState(false);
      break;
    }
  }
}

bool GameScreen::FindImproper::OnClick(const TPoint& point, VisualItemSet* set) {
  mScreen->SetLastFoundItem(nullptr);
  mEventCode = -1;
  bool handled = false;
  if (mActive) {
    const bool holding = mScreen->GetUsableHeldItem() != nullptr;
    if (holding) {
      StopCursorAnimation();
      SetCursor(CursorManager::kHoldCursor);
    } else {
      SetCursor(CursorManager::kDefaultCursor);
    }
    ManipulableItem* item = FindItemBySet(set, nullptr);
    if (item != nullptr && !holding) {
      // Taken into the hand: its line is selected and the cursor holds it.
      mScreen->SetLastFoundItem(item);
      item->SetState(kItemHeld);
      PlayFromDatabase("item_take", false, 1.0f, 0, 0);
      mEventCode = kSceneEventFound;
      handled = true;
      if (ManipulableItemVector* parent = item->GetParent()) {
        parent->SetTaggedItem(item);
        parent->UpdateHudEntry();
      }
      mScreen->SelectHudEntry(item->GetHudEntry());
      // The click cursor is set at once and the hold cursor is requested as deferred, to follow
      // it.
      SetCursor(CursorManager::kClickCursor);
      SetCursor(CursorManager::kHoldCursor, true);
      SweepStars(item, false);
    } else if (holding && set != nullptr && set == mBin) {
      DropIntoBin(point);
      handled = true;
    }
  }
  // A held item is not yet found, so taking the last one does not complete the mode; only putting
  // it into the bin does.
  return EndAction(handled);
}

bool GameScreen::FindImproper::OnDrop(const TPoint& point, VisualItemSet* set) {
  mScreen->SetLastFoundItem(nullptr);
  mEventCode = -1;
  StopCursorAnimation();
  bool handled = false;
  // A drop anywhere else leaves the item in the hand and answers false.
  if (mActive && mScreen->GetUsableHeldItem() != nullptr && set != nullptr && set == mBin) {
    DropIntoBin(point);
    handled = true;
  }
  return EndAction(handled);
}

void GameScreen::FindImproper::DropIntoBin(const TPoint& point) {
  TrashHeldItem(point);
  SetCursor(CursorManager::kDropCursor);
}

void GameScreen::FindImproper::TrashHeldItem(const TPoint& point) {
  ManipulableItem* held = mScreen->GetUsableHeldItem();
  if (held == nullptr) return;
  // Set before the parent's refresh below, so that the collection's line is updated with this item
  // already found.
  held->SetState(kItemFound);
  mEventCode = kSceneEventTrashed;
  PlayFromDatabase("item_trash", false, 1.0f, 0, 0);
  if (EffectList* effects = mScreen->GetEffectList())
    AddParticleBurst(*effects, kTrashParticles, TVec3(float(point.x), float(point.y), 1), 400,
                     1000, true);
  ManipulableItemVector* parent = held->GetParent();
  if (parent) parent->UpdateHudEntry();
  mScreen->SelectHudEntry(nullptr);
  mScreen->LayoutHudEntries(false, 0);
  // The tag is cleared last, so the line refresh and the layout above still run with the binned
  // item tagged.
  if (parent) parent->SetTaggedItem(nullptr);
}

}  // namespace morvanto
