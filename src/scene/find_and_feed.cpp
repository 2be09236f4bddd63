/*
 * Feeds items by matching the HUD line the player has selected against the line of the food the
 * clicked item needs. The constructor makes one item per food set of the HUD and pairs foods with
 * animals by position: mRequiredFoods[i] belongs to mItems[i]. OnClick checks that pair, hands
 * over to Feed or RefuseFood and writes the outcome to the scene's record. The foods' states
 * follow from the animals': RestoreState works out from the hungry ones which foods go back to the
 * hand.
 */
#include "scene/find_and_feed.h"

#include "fw/debug.h"
#include "scene/gameplay_group.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene/scene_effects.h"
#include "shell/game_state.h"
#include "shell/progress_record.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kShowOffParticles = "particleeffects/showoff.lua";
constexpr uint32_t kShowOffMs = 400, kShowOffStayMs = 1000;

}  // namespace

GameScreen::FindAndFeed::FindAndFeed(GameScreen* screen, ScreenRecord* record,
                                     const std::string& name, int mode,
                                     const boost::shared_ptr<Group>& group, int flags)
    : FindGameplay(screen, record, name, mode, group, flags | kHolding) {
  // The food in the hand is drawn by the scene (its HUD line's picture), not as a cursor.
  mCursorShown = false;
  BuildFoodItems();
  for (const ManipulableItem* animal : mItems) {
    // A null is stored too when nothing matches, so that both lists keep the same length and
    // index.
    mRequiredFoods.push_back(FindFoodFor(animal));
    if (mRequiredFoods.back() == nullptr && animal->GetFirstSet() != nullptr)
      WriteDbg("Animal '%s' eats no food of the HUD: every food is a wrong one for it",
               animal->GetFirstSet()->GetName().c_str());
  }
}

GameScreen::FindAndFeed::~FindAndFeed() {
  // Several animals may share one food in mRequiredFoods, so only mFoods, which holds each food
  // once, is freed.
  for (ManipulableItem* food : mFoods) delete food;
}

void GameScreen::FindAndFeed::BuildFoodItems() {
  const std::string prefix = GameState::Instance()->SelectedScreen() + "_fo_";
  VisualItemManager* hud = mScreen->GetHudManager();
  VisualItemSetList sets;
  hud->CollectSetsByPrefix(sets, prefix, nullptr);
  for (VisualItemSet* set : sets) {
    const std::string setName = set->GetName();
    if (setName == prefix + "trash") continue;
    // A food is carried from the start: its line puts it in the hand.
    mFoods.push_back(new ManipulableItem(mScreen->GetSceneManager(), hud, kItemHeld, "", setName,
                                         setName, "", setName, false, "",
                                         &mScreen->GetSceneSounds(), false));
  }
}

GameScreen::ManipulableItem* GameScreen::FindAndFeed::FindFoodFor(const ManipulableItem* animal) const {
  // Sets are compared by pointer, and the record's id may stand anywhere in the food's name: id
  // "hay" fits "farm_fo_hay" and also "farm_fo_haystack", and the earlier one in mFoods wins. When
  // a record lists the set but no food fits its id, the search goes on with the next records.
  const VisualItemSet* first = animal ? animal->GetFirstSet() : nullptr;
  if (first == nullptr) return nullptr;
  for (const GameplayGroup& record : mScreen->GetGameplayGroups()) {
    for (const VisualItemSet* set : record.sets) {
      if (set != first) continue;
      for (ManipulableItem* food : mFoods)
        if (food->GetOwnSet() != nullptr &&
            food->GetOwnSet()->GetName().find(record.id) != std::string::npos)
          return food;
    }
  }
  return nullptr;
}

void GameScreen::FindAndFeed::ShowHint(bool firstOnly) {
  if (mScreen->GetSelectedHudEntry() == nullptr) {
    // The loop has no early exit: each match replaces the previous selection, so with hungry
    // animals at 0 and 3 the food of 3 ends up selected.
    for (size_t i = 0; i < mItems.size(); ++i)
      if (mItems[i]->GetState() == kItemToFind && mRequiredFoods[i] != nullptr)
        mScreen->SelectHudEntry(mRequiredFoods[i]->GetHudEntry());
  }
  const HudEntry* selected = mScreen->GetSelectedHudEntry();
  if (selected == nullptr) return;
  for (size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i]->GetState() != kItemToFind || mRequiredFoods[i] == nullptr ||
        mRequiredFoods[i]->GetHudEntry() != selected)
      continue;
    if (VisualItemSet* set = mItems[i]->GetFirstSet()) mScreen->BlinkHintTarget(set);
    if (firstOnly) return;
  }
}

// ---- activation and state ---------------------------------------------------------------------

void GameScreen::FindAndFeed::Activate(bool first) {
  // The base version is not called: it would open only elements 0 to 4 and build lines for the
  // animals. RevealItems clamps its end, so with 12 items a last index of 64 becomes 11.
  if (first) {
    mGroup->SetActiveRange(0, kFeedingWindowLast);
    RevealItems(mGroup->GetWindowFirst(), mGroup->GetWindowLast());
    BuildFoodHud();
    mRecord->progress = 1;
  } else {
    BuildFoodHud();
  }
  mActive = true;
  // The foods' lines stay selectable while a food is in the hand: that is how one food is
  // put down for another.
  mSavedSelectWhileHolding = mScreen->GetSelectWhileHolding();
  mRecord->modeActive[mSlot] = 1;
  SaveState(false);
  mScreen->StoreSceneState(true);
}

void GameScreen::FindAndFeed::SolveAll() {
  FindGameplay::SolveAll();
  // Read back while still active, the record gave the HUD the animals' lines.
  BuildFoodHud();
}

void GameScreen::FindAndFeed::BuildFoodHud() {
  mScreen->BuildHudEntriesForRange(0, int(mFoods.size()), mFoods, false);
}

bool GameScreen::FindAndFeed::AllFed() const {
  // A fresh record has no animal in play yet (all disabled): that is no completed feeding.
  bool inPlay = false;
  // Only the hungry state fails the test, so animals that SolveAll left in kItemFound pass as well
  // as the fed ones.
  for (ManipulableItem* animal : mItems) {
    if (!animal->IsEnabled()) continue;
    inPlay = true;
    if (animal->GetState() == kItemToFind) return false;
  }
  return inPlay;
}

void GameScreen::FindAndFeed::RestoreState() {
  // The base sets mActive and brings back the animals' states, on which the rest depends. Its own
  // mCompleted, which counts found items, is replaced next.
  FindGameplay::RestoreState();
  // Feeding ends with every animal fed (state 0), not found.
  mCompleted = AllFed();
  if (!mActive && !mCompleted) return;
  if (mActive) {
    // kItemShown serves here as a temporary mark: all foods get it, the needed ones move on to
    // kItemHeld, and those that still have it are disabled. With hay, fish and meat and one hungry
    // animal that eats hay, hay ends held and the other two disabled.
    for (ManipulableItem* food : mFoods) food->SetState(kItemShown);
    for (size_t i = 0; i < mItems.size(); ++i)
      if (mItems[i]->GetState() == kItemToFind && mRequiredFoods[i] != nullptr)
        mRequiredFoods[i]->SetState(kItemHeld);
    // A food no hungry animal needs has no line, as after the feeding that made it so.
    for (ManipulableItem* food : mFoods)
      if (food->GetState() == kItemShown) food->SetState(kItemDisabled);
  }
  // The fed animals stay out of the scene.
  for (ManipulableItem* animal : mItems)
    if (animal->IsEnabled() && animal->GetState() == kItemShown)
      if (VisualItemSet* set = animal->GetFirstSet()) set->SetEnabled(false);
}

// ---- a click ----------------------------------------------------------------------------------

bool GameScreen::FindAndFeed::OnClick(const TPoint& /*point*/, VisualItemSet* set) {
  mScreen->SetLastFoundItem(nullptr);
  mEventCode = -1;
  bool handled = false;
  int index = -1;
  ManipulableItem* animal = mActive ? FindItemBySet(set, &index) : nullptr;
  // Only a hungry animal eats, and only with a food in the hand.
  if (animal != nullptr && animal->GetState() == kItemToFind &&
      mScreen->GetUsableHeldItem() != nullptr) {
    const ManipulableItem* food = mRequiredFoods[size_t(index)];
    HudEntry* selected = mScreen->GetSelectedHudEntry();
    if (food == nullptr || food->GetHudEntry() != selected) {
      RefuseFood();
    } else {
      // Feeding comes before the IsStillNeeded test, because the animal just fed must no longer
      // count as hungry. If two animals eat hay, the first meal leaves the hay available and the
      // second disables it.
      Feed(animal, set);
      if (!IsStillNeeded(selected)) {
        for (ManipulableItem* other : mFoods)
          if (other->GetHudEntry() == selected) other->SetState(kItemDisabled);
      }
      mScreen->SelectHudEntry(nullptr);
      mEventCode = kSceneEventFound;
      handled = true;
    }
  }

  // EndAction is not used here: it judges completion by kItemFound and opens further elements,
  // while a feeding ends with all items in kItemShown and has opened its elements at the start.
  WriteMasks();
  bool allFed = !mItems.empty();
  for (const ManipulableItem* item : mItems)
    if (item->GetState() != kItemShown) allFed = false;
  if (allFed) {
    mCompleted = true;
    mActive = false;
    mRecord->modeActive[mSlot] = 0;
    mEventCode = kSceneEventCompleted;
    WriteMasks();
    OnCompleted();
  }
  mRecord->doneHudLineMask = mScreen->GetHudDoneMask();
  mGroup->StoreState(*mRecord);
  return handled;
}

void GameScreen::FindAndFeed::RefuseFood() {
  CountWrongAction("wrong_food");
  // The null set skips the sound named after a set, so a refusal does not depend on the animal.
  PlayItemSound(nullptr, "bad_feeding", "generic_bad_feeding");
  mScreen->SelectHudEntry(nullptr);
}

void GameScreen::FindAndFeed::Feed(ManipulableItem* animal, VisualItemSet* clicked) {
  mScreen->SetLastFoundItem(animal);
  animal->SetState(kItemShown);
  mScreen->SetHintTarget(nullptr);
  VisualItemSet* first = animal->GetFirstSet();
  if (first != nullptr) {
    first->SetEnabledFaded(false);
    first->SetSelectable(false);
  }
  PlayItemSound(first, "feeding", "generic_feeding");
  // The burst sits on the clicked set's picture, which need not be the animal's first set.
  const Image* image = VisualItemSet::GetCurrentImage(clicked);
  if (EffectList* effects = mScreen->GetEffectList())
    if (image != nullptr)
      AddParticleBurst(*effects, kShowOffParticles,
                       TVec3(image->GetPosition().x, image->GetPosition().y, 1), kShowOffMs,
                       kShowOffStayMs, true);
}

bool GameScreen::FindAndFeed::IsStillNeeded(const HudEntry* entry) const {
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mRequiredFoods[i] != nullptr && mRequiredFoods[i]->GetHudEntry() == entry &&
        mItems[i]->GetState() == kItemToFind)
      return true;
  return false;
}

}  // namespace morvanto
