/*
 * Turns clicks on a scene's items into finds and keeps the progress in the scene's record. OnClick
 * matches the clicked set to an item, marks it found and ends in EndAction, which checks for
 * completion and otherwise opens one more element when a HUD line has been finished. The group
 * holds the window of open elements, the items hold their own states, and SaveState and
 * RestoreState carry the progress to and from the record. Subclasses replace the click but can
 * reuse these steps, so their order matters to them too.
 */
#include "scene/find_gameplay.h"

#include "scene/gameplay_group.h"
#include "scene/gameplay_mode.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene/scene_effects.h"
#include "scene/scene_indices.h"
#include "shell/fatal.h"
#include "shell/progress_record.h"
#include "shell/sound_database.h"
#include "shell/sound_manager.h"
#include "toolkit/effect_list.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// Where an item without a HUD line flies.
constexpr int kNoLineX = 512, kNoLineY = 500;
constexpr const char* kStarTrailParticles = "particleeffects/hud_update_star.lua";
// The sweep runs over the line from 31 pixels left of its centre to 32 right of it, after
// a pause of 1,600 ms that lets the flight arrive.
constexpr int kSweepLeft = 31, kSweepRight = 32;
constexpr uint32_t kSweepDelayMs = 1600;
constexpr uint32_t kSweepStayMs = 2000;
// Where the tip of a wrong action points.
constexpr float kWrongTipX = 263, kWrongTipY = 690;
// The masks hold one bit per item.
constexpr size_t kMaskBits = 32;

// An index of 32 or more gives 0, because shifting a 32-bit value that far is undefined; Bit(5) is
// 32. The -1 of IndexOfItem, cast to size_t, also lands there and sets no bit.
uint32_t Bit(size_t i) { return i < kMaskBits ? uint32_t(1) << i : 0u; }

}  // namespace

GameScreen::FindGameplay::FindGameplay(GameScreen* screen, ScreenRecord* record,
                                       const std::string& name, int mode,
                                       const boost::shared_ptr<Group>& group, int flags)
    : MiniGame(screen, record, name),
      mSlot(TakeSceneIndex(SceneIndex::kFindGameplay)),
      mGroup(group),
      mMode(mode),
      mFlags(flags) {
  // mSlot indexes the record's masks and active bytes, so with 10 slots the values 0 to 9 pass and
  // 10 stops the program.
  FatalIf(mSlot >= kSlots, "Gameplay object %u of the scene: the record keeps only %u",
          unsigned(mSlot), unsigned(kSlots));
  if (!mGroup->GetFoodSets().empty()) {
    mCursorImage = VisualItemSet::GetCurrentImageChecked(mGroup->GetFoodSets().front());
    mCursorShown = true;
  }
  VisualItemSetList silhouettes;
  // The order of this list gives each item its index, which the mask bits and RevealItems use.
  for (ManipulableItemBase* element : mGroup->CollectItems(false, nullptr, nullptr)) {
    auto* item = static_cast<ManipulableItem*>(element);
    mItems.push_back(item);
    if (!item->GetSilhouetteSets().empty()) silhouettes.push_back(item->GetSilhouetteSets().front());
  }
  for (VisualItemSet* set : silhouettes) mTargetRegions.Add(set);
  UpdateItemFlags();
}

GameScreen::FindGameplay::~FindGameplay() = default;

Image* GameScreen::FindGameplay::GetCursorImage() { return mCursorShown ? mCursorImage : nullptr; }

// ---- activation and state ---------------------------------------------------------------------

void GameScreen::FindGameplay::Activate(bool first) {
  if (first) {
    mGroup->SetActiveRange(0, kFirstWindowLast);
    // The whole list is passed although only the window is open: disabled items ignore the state
    // change.
    RevealItems(0, int(mItems.size()) - 1);
    RebuildHud();
    mRecord->progress = 1;
  } else {
    RebuildHud();
  }
  mActive = true;
  // The old setting must be read before it is switched off below, or the saved value would be
  // lost.
  mSavedSelectWhileHolding = mScreen->GetSelectWhileHolding();
  mRecord->modeActive[mSlot] = 1;
  // An item in the hand keeps the HUD's lines from being selected.
  if (IsHolding()) mScreen->SetSelectWhileHolding(false);
  SaveState(false);
  mScreen->StoreSceneState(true);
}

void GameScreen::FindGameplay::RestoreState() {
  mFound = mRecord->modeMasks[mSlot].found;
  mDone = mRecord->modeMasks[mSlot].done;
  mActive = mRecord->modeActive[mSlot] != 0;
  // The group comes back before the HUD is built and before the items are counted, since both
  // depend on its items. An empty item list gives 0 == 0 below and so counts as completed.
  mGroup->RestoreState(*mRecord);
  mScreen->SetHudDoneMask(mRecord->doneHudLineMask);
  if (mActive) RebuildHud();
  UpdateItemFlags();
  mCompleted = CountItemsInState(mItems, kItemFound) == int(mItems.size());
}

void GameScreen::FindGameplay::SaveState(bool /*save*/) {
  WriteMasks();
  mRecord->doneHudLineMask = mScreen->GetHudDoneMask();
  mGroup->StoreState(*mRecord);
}

void GameScreen::FindGameplay::WriteMasks() {
  mRecord->modeMasks[mSlot].found = mFound;
  mRecord->modeMasks[mSlot].done = mDone;
}

void GameScreen::FindGameplay::RebuildHud() {
  // Collections are passed as one element each here, unlike in the constructor. The range returned
  // tells OpenNextElement what to reveal.
  mHudRange = mScreen->BuildHudEntries(mGroup->CollectItems(true, nullptr, nullptr), false);
}

void GameScreen::FindGameplay::SolveAll() {
  for (size_t i = 0; i < mItems.size(); ++i) {
    ManipulableItem* item = mItems[i];
    mDone |= Bit(i);
    mFound |= Bit(size_t(IndexOfItem(item)));
    // Items beyond the open window are disabled, and a disabled item keeps its state.
    item->SetEnabled(true);
    item->SetState(kItemFound);
  }
  // The items' states go to the record before it is read back.
  SaveState(false);
  // This call is virtual, so a subclass's version runs. It reloads mActive from the record, which
  // is why the mode is switched off only afterwards, here and in the record.
  RestoreState();
  mActive = false;
  mRecord->modeActive[mSlot] = 0;
}

void GameScreen::FindGameplay::UpdateItemFlags() {
  if (IsHolding()) return;
  const bool all = CountItemsInState(mItems, kItemFound) == int(mItems.size());
  for (ManipulableItem* item : mItems) item->SetUsable(all);
}

// ---- items ------------------------------------------------------------------------------------

GameScreen::ManipulableItem* GameScreen::FindGameplay::FindItemBySet(const VisualItemSet* set,
                                                                     int* index) const {
  if (set == nullptr) return nullptr;
  for (size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i]->ContainsSet(set, true)) {
      if (index) *index = int(i);
      return mItems[i];
    }
  }
  return nullptr;
}

int GameScreen::FindGameplay::IndexOfItem(const ManipulableItem* item) const {
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i] == item) return int(i);
  return -1;
}

void GameScreen::FindGameplay::RevealItems(int first, int last) {
  // With 12 items a last index of 64 becomes 11; with none it becomes -1 and the loop does not
  // run. An enabled item in the hand is not exempt: it goes back to be found.
  if (last > int(mItems.size()) - 1) last = int(mItems.size()) - 1;
  for (int i = first < 0 ? 0 : first; i <= last; ++i) {
    ManipulableItem* item = mItems[size_t(i)];
    if (item->GetState() != kItemFound) item->SetState(kItemToFind);
    if (ManipulableItemVector* parent = item->GetParent()) parent->UpdateHudEntry();
  }
}

// ---- a click ----------------------------------------------------------------------------------

bool GameScreen::FindGameplay::OnClick(const TPoint& /*point*/, VisualItemSet* set) {
  mScreen->SetLastFoundItem(nullptr);
  mEventCode = -1;
  bool handled = false;
  ManipulableItem* item = mActive ? FindItemBySet(set, nullptr) : nullptr;
  if (item != nullptr && mScreen->GetUsableHeldItem() == nullptr) {
    handled = true;
    mScreen->SetLastFoundItem(item);
    // Position and text are copied out before the state change and the line refresh, so the flight
    // does not depend on what these do to the entry.
    int targetX = kNoLineX, targetY = kNoLineY;
    std::string text;
    if (const HudEntry* entry = item->GetHudEntry()) {
      targetX = entry->GetPosition().x;
      targetY = entry->GetPosition().y;
      text = entry->GetText();
    }
    item->SetState(kItemFound);
    PlayFoundSound(item);
    mEventCode = kSceneEventFound;
    ManipulableItemVector* parent = item->GetParent();
    if (parent) parent->UpdateHudEntry();
    // Comes after the refresh, because a line that is done by now gets no sweep.
    SweepStars(item, true);
    if (mMode != kCameraMode) {
      // A collection's item flies without a text until the collection is complete.
      if (parent && !parent->IsDone()) text.clear();
      mScreen->PlayPickupFlight(item->GetFirstSet(), targetX, targetY, text);
    }
    if (VisualItemSet* first = item->GetFirstSet()) first->FinishAllAnimations();
  }
  return EndAction(handled);
}

bool GameScreen::FindGameplay::EndAction(bool handled) {
  WriteMasks();
  AfterAction();
  return handled;
}

void GameScreen::FindGameplay::PlayFoundSound(const ManipulableItem* item) const {
  // The same name is passed twice: the scene's own group is tried first, then the global one.
  const char* generic = mMode == kAnimalFindMode ? "animal_found" : "generic_found";
  PlayItemSound(item->GetFirstSet(), generic, generic);
}

void GameScreen::FindGameplay::PlayItemSound(const VisualItemSet* set, const std::string& sceneGroup,
                                             const std::string& globalGroup) const {
  SoundDatabase& own = mScreen->GetSceneSounds();
  if (set != nullptr && own.Contains(set->GetName()))
    own.Play(set->GetName(), false, 1.0f, 0, 0);
  else if (own.Contains(sceneGroup))
    own.Play(sceneGroup, false, 1.0f, 0, 0);
  else
    PlayFromDatabase(globalGroup, false, 1.0f, 0, 0);
}

void GameScreen::FindGameplay::CountWrongAction(const char* tipKey) {
  // Counted before the comparison, so penalties 1 to 5 pass true and the sixth passes false.
  const int32_t penalties = ++mRecord->penaltyPoints;
  mScreen->ShowWrongActionFeedback(penalties <= kStarLossPenalties);
  // The tip points at the HUD's star icon and fades out by itself, as every wrong-action
  // tip of the scene does.
  mScreen->ShowTip(mScreen->GetScreenText(tipKey), TVec2(kWrongTipX, kWrongTipY), -1, true, false);
}

void GameScreen::FindGameplay::SweepStars(const ManipulableItem* item, bool delayed) const {
  const HudEntry* entry = item->GetHudEntry();
  EffectList* effects = mScreen->GetEffectList();
  if (entry == nullptr || effects == nullptr || entry->GetItem() == nullptr ||
      entry->GetItem()->IsDone())
    return;
  if (delayed) effects->Add(new DelayEffect(kSweepDelayMs, effects->GetClock(), false, ""));
  // For a line centred at x 500 the trail runs from 469 to 532.
  const TPoint at = entry->GetPosition();
  AddParticleTrail(*effects, kStarTrailParticles, TVec2(float(at.x - kSweepLeft), float(at.y)),
                   TVec2(float(at.x + kSweepRight), float(at.y)), kSweepStayMs, false);
}

void GameScreen::FindGameplay::CheckCompleted() {
  // Item states decide, not the masks. The completed code replaces the found code the click has
  // just set, so the last find reports completion.
  if (CountItemsInState(mItems, kItemFound) == int(mItems.size())) {
    mCompleted = true;
    mActive = false;
    mRecord->modeActive[mSlot] = 0;
    mEventCode = kSceneEventCompleted;
  }
  WriteMasks();
}

void GameScreen::FindGameplay::AfterAction() {
  CheckCompleted();
  if (mCompleted)
    OnCompleted();
  else
    OpenNextElement();
  // Written last so that the record holds the window as OpenNextElement left it.
  mRecord->doneHudLineMask = mScreen->GetHudDoneMask();
  mGroup->StoreState(*mRecord);
}

bool GameScreen::FindGameplay::OpenNextElement() {
  if (!mScreen->PlayStarUpdateParticles()) return false;
  // The window grows only at its end: 0 to 4 becomes 0 to 5. The rebuild must precede RevealItems,
  // because it sets mHudRange.
  mGroup->SetActiveRange(mGroup->GetWindowFirst(), mGroup->GetWindowLast() + 1);
  RebuildHud();
  RevealItems(mHudRange.first, mHudRange.second);
  return true;
}

void GameScreen::FindGameplay::OnCompleted() { mScreen->CompleteScene(true); }

}  // namespace morvanto
