/*
 * Keeps a list of collectable items in step with the screen's record and brings them into play, a
 * page at a time or all at once. Load builds the items, RestoreState takes their states from the
 * record, RevealNextPage opens the next stretch and SaveState writes the states out. A list finds
 * its part of the record through mIndex, so lists must be created in the same order each time for
 * saved data to fit. The end of a page range is exclusive.
 */
#include "scene/coll_list_items.h"

#include <algorithm>

#include "fw/script.h"
#include "scene/minigame.h"
#include "scene/scene_indices.h"
#include "shell/fatal.h"
#include "shell/progress_record.h"
#include "shell/table_readers.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

uint8_t GameScreen::CollListItems::sPageSize = 8;

GameScreen::CollListItems::CollListItems(const std::string& name)
    : mName(name), mIndex(TakeSceneIndex(SceneIndex::kCollectionList)) {
  // The index picks this list's row in the record's arrays, so a larger one would reach outside
  // them.
  FatalIf(mIndex >= kMaxLists, "Collection list %u of the scene: the record keeps only %u",
          unsigned(mIndex), unsigned(kMaxLists));
}

GameScreen::CollListItems::~CollListItems() { Clear(); }

// Has to run before the lists of another scene are created, or their indices would carry on from
// the previous ones.
void GameScreen::CollListItems::ResetIndexCounter() { ResetSceneIndex(SceneIndex::kCollectionList); }

// ---- loading ----------------------------------------------------------------------------------

void GameScreen::CollListItems::Load(TLuaTable* table, VisualItemManager* sceneManager,
                                     VisualItemManager* hudManager, SoundDatabase* sounds) {
  // Done before the null check, so a list without a table still has its hint set looked up and
  // hidden.
  SetHintSet(hudManager);
  if (table == nullptr) return;
  const int count = table->GetSize();
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> entry(table->GetTable(i));
    FatalIf(!entry, "Malformed list-item table entry");
    CreateItem(entry.get(), sceneManager, hudManager, sounds);
  }
}

void GameScreen::CollListItems::SetHintSet(VisualItemManager* hudManager) {
  mHintSet = mName.empty() || hudManager == nullptr ? nullptr : hudManager->GetSet(mName, true);
  if (mHintSet != nullptr) mHintSet->SetEnabled(false);
}

void GameScreen::CollListItems::CreateItem(const TLuaTable* entry, VisualItemManager* sceneManager,
                                           VisualItemManager* hudManager, SoundDatabase* sounds) {
  // Tested before the item is added, so a list may hold exactly kMaxItems but no more.
  FatalIf(mItems.size() >= kMaxItems, "Collection list %u has more than %u items",
          unsigned(mIndex), unsigned(kMaxItems));
  const std::string name = ReadRequiredString(entry, "item_set");
  const std::string icon = name + "_silhouette";
  const bool hasIcon = hudManager != nullptr && hudManager->GetSet(icon, true) != nullptr;
  mItems.push_back(new ManipulableItem(sceneManager, hudManager, kItemShown, name,
                                       hasIcon ? icon : std::string(), "", "", "str_" + name,
                                       false, "colllist", sounds, false));
}

// The list owns its items through raw pointers, so each is deleted before its entry goes.
void GameScreen::CollListItems::Clear() {
  while (!mItems.empty()) {
    delete mItems.back();
    mItems.pop_back();
  }
}

// ---- queries ----------------------------------------------------------------------------------

GameScreen::ManipulableItem* GameScreen::CollListItems::FindItemBySet(const VisualItemSet* set) const {
  if (set == nullptr) return nullptr;
  for (ManipulableItem* item : mItems)
    if (item->ContainsSet(set, false)) return item;
  return nullptr;
}

int GameScreen::CollListItems::FirstOpenIndex() const {
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i]->GetState() != kItemFound) return int(i);
  return -1;
}

void GameScreen::CollListItems::SetAllStates(int state) {
  // A list in play or done is left alone, so that its progress is not overwritten.
  if (mListState != kNotStarted) return;
  for (ManipulableItem* item : mItems) item->SetState(state);
}

// The answer can be true with both strings empty, as for a list revealed by pages whose hint is
// shown, so the caller must check the key too.
bool GameScreen::CollListItems::GetHint(std::string& key, std::string& count) const {
  key.clear();
  count.clear();
  if (mHintShown && mRevealAll && !mName.empty()) {
    key = mName + "_hint";
    count = std::to_string(mItemsLeft);
  }
  return mHintShown;
}

void GameScreen::CollListItems::MarkDone() {
  mListState = kDone;
  mHintShown = false;
  if (mHintSet != nullptr) mHintSet->SetEnabled(false);
}

// ---- pages and the record ---------------------------------------------------------------------

void GameScreen::CollListItems::RevealNextPage(ScreenRecord& record, GameScreen& scene) {
  const int count = int(mItems.size());
  const int page = int(sPageSize);
  // A page whose items were all collected elsewhere is passed over.
  if (FirstOpenIndex() >= mNextPage + page) mNextPage += page;
  // With 20 items and pages of 8 the ranges are 0 to 8, 8 to 16 and 16 to 20, after which
  // mNextPage becomes -1. If items 0 to 7 are already found when the start is 0, the first open
  // index 8 moves the start to 8.
  const int end = mRevealAll || mNextPage + page >= count ? count : mNextPage + page;
  int32_t* states = record.listItemStates[mIndex];
  for (int i = mRevealAll ? 0 : std::max(0, mNextPage); i < end; ++i) {
    // Items already found or in play keep their state.
    if (states[i] != kItemShown && states[i] != kItemDisabled) continue;
    states[i] = kItemToFind;
    // The item comes into play at once (and the record agrees), not only at the next
    // restore.
    ManipulableItem* item = mItems[size_t(i)];
    if (item->GetState() != kItemToFind) item->SetState(kItemToFind);
    item->Refresh();
  }
  // Both bounds are saved because mNextPage moves on below, and RestoreState needs them to rebuild
  // the same HUD entries.
  record.listPages[mIndex] = ScreenListPage{mNextPage, end};
  if (mRevealAll) {
    mHintShown = true;
    if (mHintSet != nullptr) mHintSet->SetEnabled(true);
  } else {
    scene.BuildHudEntriesForRange(mNextPage, end - mNextPage, mItems, false);
  }
  mListState = kInPlay;
  record.listStates[mIndex] = kInPlay;
  mNextPage = end >= count ? -1 : end;
  record.listNextPages[mIndex] = mNextPage;
  scene.ThrowStateChange(kSceneEventPageRevealed, -1);
}

void GameScreen::CollListItems::SaveState(ScreenRecord& record) const {
  record.listItemCounts[mIndex] = uint8_t(mItems.size());
  record.listStates[mIndex] = mListState;
  record.listNextPages[mIndex] = mNextPage;
  for (size_t i = 0; i < mItems.size(); ++i) record.listItemStates[mIndex][i] = mItems[i]->GetState();
}

void GameScreen::CollListItems::RestoreState(const ScreenRecord& record, GameScreen& scene) {
  mItemsLeft = 0;
  mListState = kNotStarted;
  // The smaller count is used, so neither the saved states nor the items are read past their end.
  const size_t counted = std::min<size_t>(record.listItemCounts[mIndex], mItems.size());
  // Starts as false when nothing is counted, so an empty list is not taken for a finished one.
  bool allCollected = counted > 0;
  for (size_t i = 0; i < counted; ++i) {
    const int32_t state = record.listItemStates[mIndex][i];
    // A state the items do not know (a damaged record) leaves the item as it is.
    if (state >= kItemShown && state <= kItemDisabled) mItems[i]->SetState(state);
    if (mItems[i]->GetState() == kItemToFind) ++mItemsLeft;
    if (mItems[i]->GetState() != kItemFound) allCollected = false;
  }
  mNextPage = record.listNextPages[mIndex];
  // The saved list state is not read; it is worked out from the items. One item still to find is
  // enough to put the list in play.
  if (mItemsLeft > 0) {
    mListState = kInPlay;
    if (mRevealAll) {
      mHintShown = true;
      if (mHintSet != nullptr) mHintSet->SetEnabled(true);
    }
  } else if (allCollected && counted == mItems.size()) {
    // Every item collected: the list stays done, so that it can neither be started nor
    // reset again.
    mListState = kDone;
  }
  if (mListState == kInPlay && !mRevealAll) {
    const ScreenListPage& page = record.listPages[mIndex];
    // The bounds come from the record and are fitted to the list: 16 to 24 with 20 items becomes
    // 16 to 20.
    const int first = std::max(0, page.first);
    const int end = std::min(int(mItems.size()), page.end);
    if (end > first) scene.BuildHudEntriesForRange(first, end - first, mItems, false);
  }
}

}  // namespace morvanto
