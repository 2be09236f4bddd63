/*
 * Builds scene items from script tables, keeps them in one list in draw order and groups the named
 * ones into sets held in a map by name. The table loaders end in one filtered walk, which turns an
 * entry into a new item at the end of the list or, for a reference entry, expands it from a
 * global-items library shared by all managers. That library has to be set before a table with
 * reference entries is loaded. Per frame, the sets and then the particles are advanced, the list
 * is drawn from front to back, and hit tests walk it from the back so that the topmost item
 * answers first.
 */
#include "toolkit/visual_item_manager.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "fw/script.h"
#include "fw/time.h"
#include "fw/window.h"
#include "shell/fatal.h"
#include "toolkit/visual_item.h"

namespace morvanto {
namespace {

const TLuaTable* gGlobalItems = nullptr;

// The string is created on first use and not destroyed, so it stays valid for code that runs
// during program exit.
std::string& GlobalItemsDirectory() {
  static std::string* directory = new std::string();
  return *directory;
}

// A string shorter than the prefix does not match; an empty prefix matches every string.
bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Shifting a 32-bit value by 32 or more is undefined, so positions from 32 on read as false. A
// mask of 5 is true for positions 0 and 2.
bool MaskBit(uint32_t mask, size_t i) { return i < 32 && ((mask >> i) & 1u) != 0; }

}  // namespace

const char* const VisualItemManager::kShieldInfix = "_pr_";

struct VisualItemManager::Filter {
  // Null accepts every entry.
  std::function<bool(const TLuaTable* entry)> accepts;
  // The walk ends after this many accepted entries; 0 never.
  int stopAfter = 0;
};

VisualItemManager::~VisualItemManager() { Clear(); }

// Both containers are emptied into locals first, so the manager already looks empty while the
// destructors run. Whatever is still in the list or the map is deleted here; items and sets taken
// out earlier are left to whoever removed them.
void VisualItemManager::Clear() {
  ItemList items;
  items.swap(mItems);
  for (VisualItem* item : items) delete item;
  SetMap sets;
  sets.swap(mSets);
  for (auto& entry : sets) delete entry.second;
}

// Taking the current time as the baseline makes the next Update measure from this call and not
// from zero. Without a clock, particles get steps of 0 ms.
void VisualItemManager::SetClock(TClock* clock) {
  mClock = clock;
  mLastTime = clock ? clock->GetTime() : 0;
}

// ---- the global-items library ----------------------------------------------------------------

void VisualItemManager::SetGlobalItems(const TLuaTable* library, const std::string& directory) {
  // Only the pointer is kept and nothing here deletes it, so the library must stay alive until it
  // is replaced or set to null.
  gGlobalItems = library;
  GlobalItemsDirectory() = library ? directory : std::string();
}

const TLuaTable* VisualItemManager::GetGlobalItems() { return gGlobalItems; }

const std::string& VisualItemManager::GetGlobalItemsDirectory() { return GlobalItemsDirectory(); }

// ---- access ----------------------------------------------------------------------------------

VisualItemSet* VisualItemManager::GetSet(const std::string& name, bool quiet) const {
  auto it = mSets.find(name);
  if (it != mSets.end()) return it->second;
  FatalIf(!quiet, "Set with name '%s' not found", name.c_str());
  return nullptr;
}

// `optional` covers just a missing table or an empty name, which then gives null. A name that is
// given but matches no set is reported either way. The lookup is quiet so that the message can
// mention the key as well as the set.
VisualItemSet* VisualItemManager::GetSetByKey(const TLuaTable* table, const char* key,
                                              bool optional) const {
  const std::string name = table ? table->GetString(key, "") : std::string();
  if (name.empty()) {
    FatalIf(!optional, "Name of input set '%s' can not be retrieved", key);
    return nullptr;
  }
  VisualItemSet* set = GetSet(name, true);
  FatalIf(!set, "Unable to retrieve item set '%s' used by '%s'", name.c_str(), key);
  return set;
}

// Asks each set in turn, so the cost grows with the number of sets. An item without a name is not
// enrolled by this manager and normally gives null.
VisualItemSet* VisualItemManager::FindSetContaining(const VisualItem* item) const {
  if (!item) return nullptr;
  for (const auto& entry : mSets)
    if (entry.second && entry.second->Contains(item)) return entry.second;
  return nullptr;
}

// Appends without clearing the lists. A set that does not match goes to `other` if its name is at
// least as long as the prefix: with "cat_", "cat_1" goes to `out`, "dog_1" to `other`, and "dog"
// to neither.
void VisualItemManager::CollectSetsByPrefix(VisualItemSetList& out, const std::string& prefix,
                                            VisualItemSetList* other) const {
  for (const auto& entry : mSets) {
    if (StartsWith(entry.first, prefix))
      out.push_back(entry.second);
    else if (other && entry.first.size() >= prefix.size())
      other->push_back(entry.second);
  }
}

// Bit i belongs to position i of the list; a null entry is skipped but still uses up its bit. Sets
// at position 32 and beyond are disabled.
void VisualItemManager::SetEnabledByMask(const VisualItemSetList& sets, uint32_t mask) {
  for (size_t i = 0; i < sets.size(); ++i)
    if (sets[i]) sets[i]->SetEnabled(MaskBit(mask, i));
}

void VisualItemManager::SetSelectableByMask(const VisualItemSetList& sets, uint32_t mask) {
  for (size_t i = 0; i < sets.size(); ++i)
    if (sets[i]) sets[i]->SetSelectable(MaskBit(mask, i));
}

// ---- editing ---------------------------------------------------------------------------------

void VisualItemManager::AddSet(VisualItemSet* set) {
  // The set is filed under the name it has now, and from here on Clear deletes it.
  if (set) mSets[set->GetName()] = set;
}

// Finds or creates the set for the item's name but does not add the item. The caller does that,
// which leaves room to choose the index first. An unnamed item gets null and lives in the draw
// list alone.
VisualItemSet* VisualItemManager::Enroll(VisualItem* item) {
  if (item->GetName().empty()) return nullptr;
  VisualItemSet*& set = mSets[item->GetName()];
  if (!set) set = new VisualItemSet(item->GetName());
  return set;
}

// The new item is drawn just beneath `existing` and keeps its index. On null the item was not
// taken over and still belongs to the caller; the same holds for InsertItemAfter.
VisualItem* VisualItemManager::InsertItemBefore(VisualItem* item, VisualItem* existing) {
  auto it = std::find(mItems.begin(), mItems.end(), existing);
  if (!item || it == mItems.end()) return nullptr;
  mItems.insert(it, item);
  if (VisualItemSet* set = Enroll(item)) set->AddItem(item);
  return item;
}

VisualItem* VisualItemManager::InsertItemAfter(VisualItem* item, VisualItem* existing,
                                               bool keepIndex) {
  auto it = std::find(mItems.begin(), mItems.end(), existing);
  if (!item || it == mItems.end()) return nullptr;
  mItems.insert(std::next(it), item);
  if (VisualItemSet* set = Enroll(item)) {
    // The index has to be final before AddItem, because the set files the item by it. With a
    // highest index of 4 the new item gets 5.
    if (!keepIndex) item->SetIndex(set->GetMaxIndex() + 1);
    set->AddItem(item);
  }
  return item;
}

// Takes the item out of the draw list without deleting it or touching its set; the caller owns it
// afterwards.
void VisualItemManager::RemoveItem(VisualItem* item) {
  auto it = std::find(mItems.begin(), mItems.end(), item);
  if (it != mItems.end()) mItems.erase(it);
}

// Compares pointers, not names, so the set is found under whatever key it was filed. Its members
// leave the draw list too, which needs the set still alive for Contains. Neither the set nor its
// items are deleted; they pass to the caller.
void VisualItemManager::RemoveSet(VisualItemSet* set) {
  if (!set) return;
  for (auto it = mSets.begin(); it != mSets.end();) {
    if (it->second == set)
      it = mSets.erase(it);
    else
      ++it;
  }
  mItems.remove_if([set](VisualItem* item) { return set->Contains(item); });
}

void VisualItemManager::Move(const TVec2& delta) {
  for (VisualItem* item : mItems) item->Move(delta);
}

// ---- loading ---------------------------------------------------------------------------------

VisualItem* VisualItemManager::AddItem(const TLuaTable* entry, const std::string& directory,
                                       int layers, bool startDisabled,
                                       const ItemReference* reference,
                                       const std::string* maskDirectory) {
  // While a reference is expanded, every library entry comes through here and those whose names do
  // not match are skipped with null, before any item is built.
  if (reference && !VisualItem::MatchesReference(entry->GetString("name", ""), reference->reference))
    return nullptr;
  VisualItem* item = maskDirectory ? new VisualItem(*maskDirectory, entry, directory, reference)
                                   : new VisualItem(entry, directory, reference);
  mItems.push_back(item);
  if (VisualItemSet* set = Enroll(item)) {
    set->AddItem(item);
    // Layers and the disabled state are applied to the whole set once the item has joined it, not
    // to the item alone. A negative `layers` leaves them as they are, and an unnamed item keeps
    // what its entry gave it.
    if (layers >= 0) set->SetVisibilityLayers(layers);
    if (startDisabled) set->SetEnabled(false);
  }
  return item;
}

// The images come from the library's directory; `directory`, that of the referring table, serves
// just as the place to look for the mask. The table label is switched to the library meanwhile so
// that error messages point there, and is put back on both paths.
void VisualItemManager::LoadReference(const ItemReference& reference,
                                      const std::string& directory, int layers,
                                      bool startDisabled) {
  const TLuaTable* library = gGlobalItems;
  FatalIf(!library, "Item reference '%s' needs the global items, but none are loaded",
          reference.reference.c_str());
  const std::string& libraryDirectory = GlobalItemsDirectory();
  const std::string referring = mLoadingTable;
  mLoadingTable = "global items";
  if (reference.mask.empty()) {
    // Passing the reference on makes the inner walk refuse further references, which limits the
    // nesting to one level.
    LoadItems(library, libraryDirectory, layers, startDisabled, &reference);
    mLoadingTable = referring;
    return;
  }
  // A masked copy: the library's images with the referring table's mask.
  const int count = library->GetSize();
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> entry(library->GetTable(i));
    FatalIf(!entry, "Malformed entry within item table");
    ItemReference nested;
    FatalIf(VisualItem::ReadReference(entry.get(), &nested),
            "Too many references. with mask only one reference is allowed!");
    AddItem(entry.get(), libraryDirectory, layers, startDisabled, &reference, &directory);
  }
  mLoadingTable = referring;
}

// Used in error messages. Tables that are not loaded by name from a style have no label and get
// the plain wording.
std::string VisualItemManager::TableLabel() const {
  return mLoadingTable.empty() ? "Item table" : "Item table '" + mLoadingTable + "'";
}

void VisualItemManager::LoadFiltered(const TLuaTable* table, const std::string& directory,
                                     int layers, bool startDisabled,
                                     const ItemReference* reference, Filter& filter) {
  if (!table) return;
  const int count = table->GetSize();
  int accepted = 0;
  // Which entry of this table put an item into each slot of a set: a second one would
  // leave the first drawn and hit but in no set.
  std::map<std::pair<std::string, unsigned>, int> slots;
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> entry(table->GetTable(i));
    FatalIf(!entry, "Malformed entry within item table");
    // The filter sees a reference entry before it is expanded, so it judges that entry's own name
    // and not the names of the library items it brings in.
    if (filter.accepts && !filter.accepts(entry.get())) continue;
    // One entry can add no item, one, or several through a reference; the size taken here tells
    // afterwards which ones are new.
    const size_t before = mItems.size();
    ItemReference nested;
    if (VisualItem::ReadReference(entry.get(), &nested)) {
      // Expanding a reference walks the library; a reference met there would be expanded
      // again on every pass, without end.
      FatalIf(reference != nullptr,
              "Reference '%s' inside the global items: the library holds item entries only",
              nested.reference.c_str());
      LoadReference(nested, directory, layers, startDisabled);
    } else {
      // A slot per index up to the index: content arithmetic gone wrong must not ask for
      // billions of them.
      const double index = entry->GetNumber("index", -1);
      // Tested as a double, before any conversion to an integer. The negated form also refuses
      // NaN, for which every comparison is false. A missing index reads as -1 and passes.
      if (!(index < VisualItem::kIndexLimit)) {
        FatalError("%s: entry %d ('%s') has index %.0f, more than %d", TableLabel().c_str(), i,
                   entry->GetString("name", "").c_str(), index, VisualItem::kIndexLimit - 1);
      }
      AddItem(entry.get(), directory, layers, startDisabled, reference);
    }
    // The items this entry added are the last ones of the list.
    auto added = mItems.end();
    // Holds because loading appends to the end of the list and nowhere else. With 7 items before
    // and 9 now, it steps back 2. The cast comes before the minus sign because the sizes are
    // unsigned.
    std::advance(added, -static_cast<std::ptrdiff_t>(mItems.size() - before));
    for (; added != mItems.end(); ++added) {
      const VisualItem* item = *added;
      if (item->GetName().empty()) continue;
      // A negative index counts as slot 0, so an entry "cat" without an index collides with
      // another "cat" at index 0.
      const unsigned slot = item->GetIndex() < 0 ? 0u : unsigned(item->GetIndex());
      const auto claim = slots.emplace(std::make_pair(item->GetName(), slot), i);
      if (!claim.second) {
        FatalError("%s: entries %d and %d are both item %u of '%s'", TableLabel().c_str(),
                   claim.first->second, i, slot, item->GetName().c_str());
      }
    }
    // Reached just for entries the filter accepted. A reference entry counts as one, however many
    // items it added.
    if (filter.stopAfter > 0 && ++accepted >= filter.stopAfter) break;
  }
}

void VisualItemManager::LoadItems(const TLuaTable* table, const std::string& directory,
                                  int layers, bool startDisabled,
                                  const ItemReference* reference) {
  Filter all;
  LoadFiltered(table, directory, layers, startDisabled, reference, all);
}

void VisualItemManager::LoadItemsNamed(const TLuaTable* table, const std::string& directory,
                                       int layers, bool startDisabled,
                                       const ItemReference* reference, const NameSet& names) {
  Filter named;
  named.accepts = [&names](const TLuaTable* entry) {
    // An entry without a name is looked up as "####", so an empty string in `names` does not pick
    // it.
    return names.count(entry->GetString("name", "####")) != 0;
  };
  LoadFiltered(table, directory, layers, startDisabled, reference, named);
}

void VisualItemManager::LoadItemsByNames(const TLuaTable* table, const std::string& directory,
                                         int layers, bool startDisabled,
                                         const ItemReference* reference,
                                         const std::string& name1, const std::string& name2,
                                         const std::string& name3) {
  Filter byNames;
  // An empty name stands for "no name given": it never picks the unnamed entries.
  byNames.accepts = [&](const TLuaTable* entry) {
    const std::string name = entry->GetString("name", "");
    return !name.empty() && (name == name1 || name == name2 || name == name3);
  };
  // Counts accepted entries, not distinct names, so the early stop relies on each name standing
  // for a single entry. Without a third name the walk ends after two.
  byNames.stopAfter = name3.empty() ? 2 : 3;
  LoadFiltered(table, directory, layers, startDisabled, reference, byNames);
}

void VisualItemManager::LoadItemsWithPrefix(const TLuaTable* table, const std::string& directory,
                                            const std::string& prefix, int layers,
                                            bool startDisabled, const ItemReference* reference) {
  Filter prefixed;
  prefixed.accepts = [&prefix](const TLuaTable* entry) {
    // Unnamed entries read as an empty string, so they are accepted just when the prefix is empty
    // too.
    return StartsWith(entry->GetString("name", ""), prefix);
  };
  LoadFiltered(table, directory, layers, startDisabled, reference, prefixed);
}

// With `deleteTable` the table is destroyed by a plain delete once loading is done, so it must
// have come from new and the caller must not use it again.
void VisualItemManager::LoadItemsFromTable(TLuaTable* table, const std::string& directory,
                                           bool deleteTable, int layers, bool startDisabled) {
  if (!table) return;
  LoadItems(table, directory, layers, startDisabled, nullptr);
  if (deleteTable) delete table;
}

void VisualItemManager::LoadItemsWithPrefixFromTable(TLuaTable* table,
                                                     const std::string& directory, int layers,
                                                     bool startDisabled,
                                                     const std::string& prefix,
                                                     bool deleteTable) {
  if (!table) return;
  LoadItemsWithPrefix(table, directory, prefix, layers, startDisabled, nullptr);
  if (deleteTable) delete table;
}

void VisualItemManager::LoadItemsFromStyle(const TWindowStyle* style, const char* tableName,
                                           const std::string& directory, int layers,
                                           bool startDisabled) {
  std::unique_ptr<TLuaTable> table(style ? style->GetTable(tableName) : nullptr);
  // The label is set before loading so that errors can name the table, and cleared afterwards so
  // that later loads do not inherit it. `tableName` must not be null, even when the style is.
  mLoadingTable = tableName;
  if (table) LoadItems(table.get(), directory, layers, startDisabled, nullptr);
  mLoadingTable.clear();
}

void VisualItemManager::LoadNamedItemsFromStyle(const TWindowStyle* style,
                                                const char* tableName,
                                                const std::string& directory, int layers,
                                                bool startDisabled, const NameSet& names) {
  std::unique_ptr<TLuaTable> table(style ? style->GetTable(tableName) : nullptr);
  mLoadingTable = tableName;
  if (table) LoadItemsNamed(table.get(), directory, layers, startDisabled, nullptr, names);
  mLoadingTable.clear();
}

void VisualItemManager::LoadItemsByNamesFromStyle(const TWindowStyle* style,
                                                  const char* tableName,
                                                  const std::string& directory, int layers,
                                                  bool startDisabled, const std::string& name1,
                                                  const std::string& name2,
                                                  const std::string& name3) {
  std::unique_ptr<TLuaTable> table(style ? style->GetTable(tableName) : nullptr);
  mLoadingTable = tableName;
  if (table)
    LoadItemsByNames(table.get(), directory, layers, startDisabled, nullptr, name1, name2, name3);
  mLoadingTable.clear();
}

// ---- frame -----------------------------------------------------------------------------------

bool VisualItemManager::Update() {
  // Neither loop stops at the first change: every set and every item has to advance in each frame,
  // and the result just tells whether anything did.
  bool changed = false;
  for (auto& entry : mSets)
    if (entry.second && entry.second->Update()) changed = true;

  uint32_t dt = 0;
  if (mClock) {
    const uint32_t now = mClock->GetTime();
    // Unsigned subtraction stays right when a 32-bit millisecond count wraps: from 0xFFFFFFF0 to
    // 0x10 gives 32.
    dt = now - mLastTime;
    // After a long pause the particles advance by one capped step. The rest is dropped, not caught
    // up later, since the baseline moves to `now` regardless.
    if (dt > kMaxParticleStepMs) dt = kMaxParticleStepMs;
    mLastTime = now;
  }
  for (VisualItem* item : mItems)
    if (item->UpdateParticles(int(dt))) changed = true;
  return changed;
}

void VisualItemManager::Draw(int layerMask) const {
  for (VisualItem* item : mItems) item->Draw(layerMask, true, 0);
}

VisualItem* VisualItemManager::FindItemAt(const TPoint& point, int flags) const {
  for (auto it = mItems.rbegin(); it != mItems.rend(); ++it) {
    VisualItem* item = *it;
    if (item->HitTest(point, flags)) return item;
    // An item that the first test passed over, but that is enabled, under the point and has the
    // shield infix in its name, such as "door_pr_1", blocks everything beneath it. The caller's
    // flags are left out of this second test, so a disabled shield does not block even when they
    // include kHitIgnoreEnabled.
    if (item->HitTest(point, VisualItem::kHitIgnoreSelectable) &&
        item->GetName().find(kShieldInfix) != std::string::npos)
      return nullptr;
  }
  return nullptr;
}

VisualItemSet* VisualItemManager::FindSetAt(const TPoint& point, int flags) const {
  // Only the topmost hit item counts: if it is unnamed and in no set, the result is null even when
  // an item of a set lies beneath it.
  return FindSetContaining(FindItemAt(point, flags));
}

}  // namespace morvanto
