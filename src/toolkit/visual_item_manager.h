// VisualItemManager: owns the visual items and item sets of one screen or screen part.
// It loads them from item tables (docs/content.md, "Item tables"), keeps the items in
// draw order (first drawn first, last on top) and the sets by name, updates and draws them
// once per frame, and answers which item or set lies under a point.
//
// Every named item goes into the set of its name when it is loaded or inserted. An item
// whose slot is later taken by another item of the same index stays in the draw list but
// leaves its set. Clones of sets (VisualItemSet's copy constructor) are not managed here.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>

#include "fw/types.h"
#include "toolkit/item_reference.h"
#include "toolkit/visual_item_set.h"

class TClock;
class TLuaTable;
class TWindowStyle;

namespace morvanto {

class VisualItem;

class VisualItemManager {
 public:
  using ItemList = std::list<VisualItem*>;
  using SetMap = std::map<std::string, VisualItemSet*>;
  using NameSet = std::set<std::string>;
  // No frame advances the particle systems of items by more than this.
  static constexpr uint32_t kMaxParticleStepMs = 16;
  // Sets whose name contains this shield everything below them from clicks.
  static const char* const kShieldInfix;

  VisualItemManager() = default;
  VisualItemManager(const VisualItemManager&) = delete;
  VisualItemManager& operator=(const VisualItemManager&) = delete;
  virtual ~VisualItemManager();

  // Deletes every item (in draw order), then every set (in name order).
  void Clear();
  // The time base of particle updates; its time now becomes the last update's time.
  void SetClock(TClock* clock);
  TClock* GetClock() const { return mClock; }

  // ---- the global-items library --------------------------------------------------------------
  // The table that reference entries copy items from, and its image directory; the scene
  // screen owns the table and sets it (null clears it).
  static void SetGlobalItems(const TLuaTable* library, const std::string& directory);
  static const TLuaTable* GetGlobalItems();
  static const std::string& GetGlobalItemsDirectory();

  // ---- access --------------------------------------------------------------------------------
  // The set of that name. None: null when quiet, else the program stops ("Set with name
  // '%s' not found").
  VisualItemSet* GetSet(const std::string& name, bool quiet = false) const;
  // The set named by the string under `key` of the table. An empty value gives null when
  // optional and stops the program otherwise ("Name of input set '%s' can not be
  // retrieved"); a name without a set stops it ("Unable to retrieve item set '%s' used by
  // '%s'").
  VisualItemSet* GetSetByKey(const TLuaTable* table, const char* key, bool optional) const;
  const ItemList& GetItems() const { return mItems; }
  const SetMap& GetSets() const { return mSets; }
  // The first set, in name order, that holds the item; null when none does.
  VisualItemSet* FindSetContaining(const VisualItem* item) const;
  // Walks the sets in name order: names starting with `prefix` go to `out`; other names
  // at least as long as the prefix go to `other` when it is given; shorter ones to neither.
  void CollectSetsByPrefix(VisualItemSetList& out, const std::string& prefix,
                           VisualItemSetList* other) const;
  // Bit i of the mask (from bit 0) enables, or makes selectable, the i-th set of the list.
  static void SetEnabledByMask(const VisualItemSetList& sets, uint32_t mask);
  static void SetSelectableByMask(const VisualItemSetList& sets, uint32_t mask);

  // ---- editing -------------------------------------------------------------------------------
  // Registers the set under its name; a set already registered under it is only dropped
  // from the map, not deleted.
  void AddSet(VisualItemSet* set);
  // Inserts `item` before or after `existing` in the draw list and puts it into the set of
  // its name (made when missing); InsertItemAfter first gives it the index after the set's
  // highest unless `keepIndex` (an item moved in the draw list keeps its slot). The
  // manager then owns it. Null, and nothing inserted, when `existing` is not in the list.
  VisualItem* InsertItemBefore(VisualItem* item, VisualItem* existing);
  VisualItem* InsertItemAfter(VisualItem* item, VisualItem* existing, bool keepIndex = false);
  // Unlinks the item from the draw list; the caller owns it afterwards.
  void RemoveItem(VisualItem* item);
  // Drops the set from the map and its items from the draw list; the caller owns them.
  void RemoveSet(VisualItemSet* set);
  // Moves every item.
  void Move(const TVec2& delta);

  // ---- loading -------------------------------------------------------------------------------
  // `layers` >= 0 gives every set touched that visibility-layer mask; `startDisabled`
  // disables them. A reference entry copies the matching items of the global-items
  // library; `reference` is the reference being expanded while the library is walked.
  void LoadItems(const TLuaTable* table, const std::string& directory, int layers,
                 bool startDisabled, const ItemReference* reference = nullptr);
  // Only entries whose name (default "####") is in `names`.
  void LoadItemsNamed(const TLuaTable* table, const std::string& directory, int layers,
                      bool startDisabled, const ItemReference* reference, const NameSet& names);
  // Only entries named name1, name2 or name3 (an empty name matches nothing); the walk
  // stops after two matching entries, or three when name3 is not empty.
  void LoadItemsByNames(const TLuaTable* table, const std::string& directory, int layers,
                        bool startDisabled, const ItemReference* reference,
                        const std::string& name1, const std::string& name2,
                        const std::string& name3);
  // Only entries whose name starts with `prefix`.
  void LoadItemsWithPrefix(const TLuaTable* table, const std::string& directory,
                           const std::string& prefix, int layers, bool startDisabled,
                           const ItemReference* reference);
  // Nothing for a null table; `deleteTable` deletes it afterwards.
  void LoadItemsFromTable(TLuaTable* table, const std::string& directory, bool deleteTable,
                          int layers, bool startDisabled);
  void LoadItemsWithPrefixFromTable(TLuaTable* table, const std::string& directory, int layers,
                                    bool startDisabled, const std::string& prefix,
                                    bool deleteTable);
  // The style's subtable of that name; nothing when it has none.
  void LoadItemsFromStyle(const TWindowStyle* style, const char* tableName,
                          const std::string& directory, int layers, bool startDisabled);
  void LoadNamedItemsFromStyle(const TWindowStyle* style, const char* tableName,
                               const std::string& directory, int layers, bool startDisabled,
                               const NameSet& names);
  void LoadItemsByNamesFromStyle(const TWindowStyle* style, const char* tableName,
                                 const std::string& directory, int layers, bool startDisabled,
                                 const std::string& name1, const std::string& name2,
                                 const std::string& name3);

  // Builds one item from an item entry, appends it to the draw list and puts it into its
  // set (see LoadItems for layers and startDisabled). With a reference, an entry whose
  // name does not match it is skipped (null). `maskDirectory` makes a masked copy.
  VisualItem* AddItem(const TLuaTable* entry, const std::string& directory, int layers,
                      bool startDisabled, const ItemReference* reference,
                      const std::string* maskDirectory = nullptr);

  // ---- frame ---------------------------------------------------------------------------------
  // Updates every set (name order), then the items' particles by the clock time since the
  // last update (at most 16 ms); true when anything may need a repaint.
  bool Update();
  // Every item in draw order under the layer mask.
  void Draw(int layerMask) const;
  // The topmost item hit at the point. An enabled item whose name contains "_pr_" and
  // lies under the point (selectable or not) hides everything below it: null.
  VisualItem* FindItemAt(const TPoint& point, int flags) const;
  // The set of that item; null when nothing was hit.
  VisualItemSet* FindSetAt(const TPoint& point, int flags) const;

 private:
  // The walk shared by the loaders: `accept` filters by name and answers false to stop
  // the walk after the entry it accepted.
  struct Filter;
  void LoadFiltered(const TLuaTable* table, const std::string& directory, int layers,
                    bool startDisabled, const ItemReference* reference, Filter& filter);
  void LoadReference(const ItemReference& reference, const std::string& directory, int layers,
                     bool startDisabled);
  // Puts a named item into its set, made and registered when missing.
  VisualItemSet* Enroll(VisualItem* item);
  // "Item table '<name>'" for the table being loaded, as messages name it.
  std::string TableLabel() const;

  ItemList mItems;
  SetMap mSets;
  TClock* mClock = nullptr;
  uint32_t mLastTime = 0;
  // The style table (or "global items") being loaded, for messages; empty otherwise.
  std::string mLoadingTable;
};

}  // namespace morvanto
