// A collection list: scene items that the player picks up one by one, a page at a time.
// A scene fills its list from the style's "list_items" table; a click on an item of a
// page in play collects it with a flight to the HUD, the page's last item brings the next
// page into play, and the last item of all ends the list. The minigame screens reveal
// their lists and deal from them; a plain scene never reveals its list, so its items stay
// shown and cannot be collected.
//
// A list keeps its item states, its state and its next page in the scene's record, in the
// areas of its list index (the scene's running index of lists: at most 7 lists, at most
// 50 items each).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/game_screen.h"

class TLuaTable;

namespace morvanto {

class SoundDatabase;
class VisualItemManager;
class VisualItemSet;
struct ScreenRecord;

class GameScreen::CollListItems {
 public:
  enum ListState { kNotStarted = 0, kInPlay = 1, kDone = 2 };
  // The record keeps this many lists, and this many items of each.
  static constexpr uint32_t kMaxLists = 7;
  static constexpr uint32_t kMaxItems = 50;

  // Takes the scene's next list index (more than kMaxLists stop the program). A new list
  // reveals every remaining item at once; the scene's own list is played page by page.
  explicit CollListItems(const std::string& name);
  CollListItems(const CollListItems&) = delete;
  CollListItems& operator=(const CollListItems&) = delete;
  // Deletes the items.
  virtual ~CollListItems();

  // The HUD set named like the list becomes the hint set (hidden); then one item per
  // entry of the table, in order (a non-table entry stops the program: "Malformed
  // list-item table entry"; more than kMaxItems too).
  void Load(TLuaTable* table, VisualItemManager* sceneManager, VisualItemManager* hudManager,
            SoundDatabase* sounds);
  // The HUD set named like the list (none for an empty name or a missing set), hidden.
  void SetHintSet(VisualItemManager* hudManager);
  // An item in state 0 shown by the scene set under the entry's "item_set", with the HUD
  // set "<item_set>_silhouette" as its icon when there is one and "str_<item_set>" as its
  // name.
  void CreateItem(const TLuaTable* entry, VisualItemManager* sceneManager,
                  VisualItemManager* hudManager, SoundDatabase* sounds);

  // The first item whose own set, item sets or silhouette sets hold the set; null when
  // none.
  ManipulableItem* FindItemBySet(const VisualItemSet* set) const;
  // The index of the first item not collected (state 3), or -1 when all are.
  int FirstOpenIndex() const;
  // Every item to the state, only while the list has not started.
  void SetAllStates(int state);
  void DisableAll() { SetAllStates(kItemDisabled); }
  void EnableAll() { SetAllStates(kItemToFind); }
  // While the hint is shown (lists that reveal all at once, with a name): the text key
  // "<name>_hint" and the items left in decimal; otherwise both empty. Answers whether
  // the hint is shown.
  bool GetHint(std::string& key, std::string& count) const;

  // Brings the next page into play (every remaining item when revealing all): its items
  // become to-be-collected in the record and in the scene, the page goes to the record,
  // the page's HUD lines are built (or the hint set shown), and the scene is told
  // (state change 2).
  void RevealNextPage(ScreenRecord& record, GameScreen& scene);
  // The item count, the list state, the next page and every item's state into the
  // record.
  void SaveState(ScreenRecord& record) const;
  // The items' states from the record; the list is in play while an item is to be
  // collected, and done when every item is collected. A list in play page by page gets
  // the HUD lines of its recorded page back.
  void RestoreState(const ScreenRecord& record, GameScreen& scene);
  // Deletes the items, the last first.
  void Clear();
  // The list is done (its last item collected): state 2, the hint no longer shown and
  // its set hidden.
  void MarkDone();

  const std::vector<ManipulableItem*>& GetItems() const { return mItems; }
  int GetListState() const { return mListState; }
  void SetListState(int state) { mListState = state; }
  bool IsRevealAll() const { return mRevealAll; }
  void SetRevealAll(bool revealAll) { mRevealAll = revealAll; }
  const std::string& GetName() const { return mName; }
  uint32_t GetListIndex() const { return mIndex; }
  int GetItemsLeft() const { return mItemsLeft; }
  void SetItemsLeft(int left) { mItemsLeft = left; }
  VisualItemSet* GetHintSet() const { return mHintSet; }
  bool IsHintShown() const { return mHintShown; }
  int GetNextPage() const { return mNextPage; }

  // The items of a page (set by the scene's constructor: 8).
  static void SetPageSize(uint8_t size) { sPageSize = size; }
  static uint8_t GetPageSize() { return sPageSize; }
  // The lists of the next scene start again at index 0.
  static void ResetIndexCounter();

 private:
  std::vector<ManipulableItem*> mItems;  // owned
  int mListState = kNotStarted;
  bool mRevealAll = true;
  std::string mName;
  uint32_t mIndex;
  int mItemsLeft = 0;
  VisualItemSet* mHintSet = nullptr;  // not owned
  bool mHintShown = false;
  int mNextPage = 0;

  static uint8_t sPageSize;
};

}  // namespace morvanto
