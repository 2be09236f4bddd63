// The things of a scene that the player finds, takes, feeds or photographs, and the item
// vectors that group them. An item is one or more item sets of the scene with optional
// silhouette sets, an optional HUD icon, a display name and a state; a vector is an
// ordered list of items that the HUD shows as one line ("name x3") or, for the list items
// of a gameplay group, as one line per item. The state of a vector's items lives in the
// screen record, three bits per item plus its enabled flag.
//
// Items are owned by a process-wide registry, not by the vectors, groups or lists that
// point at them: the scene's destructor deletes every item that is still alive.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fw/types.h"
#include "toolkit/visual_item_set.h"

class TLuaTable;

namespace morvanto {

class HudEntry;
class ManipulableItem;
class ManipulableItemVector;
class SoundDatabase;
class VisualItemManager;
struct ScreenRecord;

// The state of an item (three bits of the record).
enum ManipulableItemState : int {
  kItemShown = 0,             // shown, not clickable
  kItemToFind = 1,            // shown and clickable
  kItemHeld = 2,              // in the player's hand
  kItemFound = 3,             // found, trashed or photographed
  kItemFoundSilhouette = 4,   // found, its silhouette kept
  kItemDisabled = 5,
};

// The record keeps this many vector slots, and this many items per slot.
constexpr uint32_t kItemVectorSlots = 16;
constexpr uint32_t kItemsPerVectorSlot = 64;

// What items and vectors share: a tag for the gameplay modes, the HUD line they are
// linked to, the enabled flag, the parent vector and the done flag of the HUD line.
class ManipulableItemBase {
 public:
  ManipulableItemBase(const ManipulableItemBase&) = delete;
  ManipulableItemBase& operator=(const ManipulableItemBase&) = delete;

  virtual bool IsEnabled() = 0;
  // Answers how many items were enabled (0 when disabling).
  virtual int SetEnabled(bool enabled) = 0;
  virtual int Count() = 0;
  // The item a hint or a take would pick: null when none is.
  virtual ManipulableItem* FirstPickable() = 0;
  // Brings the linked HUD entry up to date and sets the done flag.
  virtual void UpdateHudEntry() = 0;
  virtual void SetTag(int tag) { mTag = tag; }
  virtual int GetTag() { return mTag; }
  // Unlinks and clears the HUD entry.
  virtual ~ManipulableItemBase();

  // Links this and `entry` both ways (null unlinks); the entry linked before is cleared
  // and unlinked. Then the entry is brought up to date.
  void SetHudEntry(HudEntry* entry);
  // The entry linked to this very object (not to its parent).
  HudEntry* GetOwnHudEntry() const { return mHudEntry; }
  // The flag as last set (or, for a vector, as last computed by IsEnabled).
  bool GetEnabledFlag() const { return mEnabled; }
  ManipulableItemVector* GetParent() const { return mParent; }
  void SetParent(ManipulableItemVector* parent) { mParent = parent; }
  bool IsDone() const { return mDone; }

 protected:
  explicit ManipulableItemBase(bool enabled) : mEnabled(enabled) {}

  int mTag = 0;
  HudEntry* mHudEntry = nullptr;  // not owned
  bool mEnabled;
  ManipulableItemVector* mParent = nullptr;  // not owned
  bool mDone = false;

 private:
  friend class HudEntry;
};

class ManipulableItem : public ManipulableItemBase {
 public:
  // Looks up every non-empty name: the item set in the scene manager (a missing one stops
  // the program), the icon set in the HUD manager, the own set in the HUD manager and
  // then in the scene manager, the silhouette set in the scene manager. A display name of
  // an item that is not counted is replaced by its localized text.
  ManipulableItem(VisualItemManager* sceneManager, VisualItemManager* hudManager, int state,
                  const std::string& itemSet, const std::string& iconSet,
                  const std::string& ownSet, const std::string& silhouetteSet,
                  const std::string& displayName, bool counted, const std::string& category,
                  SoundDatabase* sounds, bool silhouetteMode);
  ~ManipulableItem() override;

  // An item in state 0 whose item and own sets are named `name`, with the HUD set
  // "<name>_silhouette" as its icon when the HUD manager has one, and "str_<name>" as its
  // display key.
  static ManipulableItem* CreateNamedItem(const std::string& name, VisualItemManager* sceneManager,
                                          VisualItemManager* hudManager, SoundDatabase* sounds,
                                          const std::string& category);
  // The same for the name under the entry's "item_set".
  static ManipulableItem* CreateListItem(const TLuaTable* entry, VisualItemManager* sceneManager,
                                         VisualItemManager* hudManager, SoundDatabase* sounds,
                                         const std::string& category);
  // Deletes every item still alive.
  static void DestroyAll();
  static const std::vector<ManipulableItem*>& GetAll();

  bool IsEnabled() override { return mEnabled; }
  int SetEnabled(bool enabled) override;
  int Count() override { return 1; }
  ManipulableItem* FirstPickable() override { return this; }
  void UpdateHudEntry() override;

  int GetState() const { return mState; }
  // A disabled item keeps its state (and its HUD entry stays as it is).
  void SetState(int state);
  // Switches the sets for the state, then brings the HUD entry up to date.
  void Refresh();
  // Switches the item's sets in the managers for its state.
  void ApplyState();
  // Whether the set is the own set or one of the item sets or, unless limited to the item
  // sets, one of the silhouette sets.
  bool ContainsSet(const VisualItemSet* set, bool itemSetsOnly) const;
  // Whether the item has a HUD line of its own: a display name, enabled and not state 5.
  bool NeedsHudEntry() const;
  // The HUD entry of the topmost parent (the item's own without a parent).
  HudEntry* GetHudEntry() const;

  bool IsSilhouetteMode() const { return mSilhouetteMode; }
  uint32_t GetSetMask() const { return mSetMask; }
  void SetSetMask(uint32_t mask) { mSetMask = mask; }
  const VisualItemSetList& GetItemSets() const { return mItemSets; }
  const VisualItemSetList& GetIconSets() const { return mIconSets; }
  const VisualItemSetList& GetSilhouetteSets() const { return mSilhouetteSets; }
  VisualItemSet* GetOwnSet() const { return mOwnSet; }
  VisualItemSet* GetFirstSet() const { return mItemSets.empty() ? nullptr : mItemSets[0]; }
  bool IsCounted() const { return mCounted; }
  const std::string& GetDisplayName() const { return mDisplayName; }
  const std::string& GetCategory() const { return mCategory; }
  SoundDatabase* GetSoundDatabase() const { return mSounds; }
  bool IsUsable() const { return mUsable; }
  void SetUsable(bool usable) { mUsable = usable; }
  // The HUD text: the display name, or for a counted item its text with the number of
  // item sets whose mask bit is set.
  std::string HudText() const;

 private:
  int mState;
  bool mSilhouetteMode;
  uint32_t mSetMask = 0xFFFFFFFFu;
  VisualItemSetList mItemSets;
  VisualItemSetList mIconSets;
  VisualItemSet* mOwnSet = nullptr;  // not owned
  VisualItemSetList mSilhouetteSets;
  bool mCounted;
  std::string mDisplayName;
  std::string mCategory;
  SoundDatabase* mSounds;  // not owned
  bool mUsable = true;
};

// The number of items with index max(0, first) .. min(last, count - 1) in `state`.
int CountItemsInStateRange(const std::vector<ManipulableItem*>& items, int state, int first,
                           int last);
int CountItemsInState(const std::vector<ManipulableItem*>& items, int state);

// An ordered list of items (not owned). Type 1: the list items of a gameplay group, each
// on its own HUD line; type 2: a collection, one HUD line ("name x<left>") and one element
// of its group. Each vector takes the next record slot of the scene when it is made; the
// slot numbering starts again at 0 once no vector is alive.
class ManipulableItemVector : public ManipulableItemBase, public std::vector<ManipulableItem*> {
 public:
  enum Type { kListItems = 1, kCollection = 2 };

  ManipulableItemVector(int type, const std::string& name);
  ~ManipulableItemVector() override;

  // True when any item is enabled; the answer is kept as the vector's own flag.
  bool IsEnabled() override;
  // The vector's flag and every item's; answers the number of items when enabling.
  int SetEnabled(bool enabled) override;
  int Count() override { return int(size()); }
  // The first enabled item in state 1 or 2.
  ManipulableItem* FirstPickable() override;
  void UpdateHudEntry() override;

  // Appends the item and makes this vector its parent.
  void AddItem(ManipulableItem* item);
  int CountInStateRange(int state, int first, int last) const {
    return CountItemsInStateRange(*this, state, first, last);
  }

  // The modes that carry items keep the one of this vector that is in the hand as the
  // vector's tag (its index + 1; 0 for none). Null clears it.
  void SetTaggedItem(const ManipulableItem* item);
  // The tagged item, or null.
  ManipulableItem* GetTaggedItem();

  int GetType() const { return mType; }
  const std::string& GetName() const { return mName; }
  int GetSlotIndex() const { return mSlotIndex; }
  void SetSlotIndex(int index) { mSlotIndex = index; }
  int GetValue(int i) const { return mValues[i]; }
  void SetValue(int i, int value) { mValues[i] = value; }

  // Writes the items' states and enabled flags into the vector's slot of the record, then
  // hands the record to the game state without saving. A slot or an item count beyond
  // the record's room stops the program.
  void SaveState(ScreenRecord& record);
  // Reads the slot back into the items (states and enabled flags), switching their sets
  // and HUD lines.
  void RestoreState(const ScreenRecord& record);

  static int GetLiveCount();

 private:
  void CheckRoom() const;

  int mType;
  std::string mName;
  int mSlotIndex;
  int mValues[2] = {0, 0};
};

}  // namespace morvanto
