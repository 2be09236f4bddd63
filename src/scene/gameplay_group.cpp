/*
 * Turns the scene's group tables into groups of item vectors and tracks which elements are in
 * play. The builder loads the collections first, then sends each group entry by its short type to
 * a handler that adds to the group; mCurrent carries the vector being filled from one entry to the
 * next. A collection moves from the builder's ownership to the group that claims it. Once the
 * groups are filled, their vectors get record slots in build order, and saving and restoring a
 * group depend on those slots. A separate loader reads the simpler lists of scene sets.
 */
#include "scene/gameplay_group.h"

#include <algorithm>
#include <memory>

#include "fw/script.h"
#include "scene/scene_indices.h"
#include "shell/fatal.h"
#include "shell/helpers.h"
#include "shell/progress_record.h"
#include "shell/table_readers.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

namespace {

// Set by the constructor and cleared by the destructor, so it is valid already while BuildAll is
// still filling the groups.
GroupInititalizer* gInstance = nullptr;

// Takes over the subtable that GetTable hands out, so the caller frees it by letting the pointer
// go. `table` itself must not be null.
std::unique_ptr<TLuaTable> RequiredTable(const TLuaTable* table, const char* name) {
  std::unique_ptr<TLuaTable> sub(table->GetTable(name));
  FatalIf(!sub, "Required subtable '%s' not found", name);
  return sub;
}

// The slot indexes the record's enabled bytes, so it has to lie in 0..kItemVectorSlots - 1 before
// that access.
void CheckSlot(const ManipulableItemVector* vector) {
  const int slot = vector->GetSlotIndex();
  if (slot < 0 || uint32_t(slot) >= kItemVectorSlots)
    FatalError("Item vector '%s' has slot %d, the record keeps only %u",
               vector->GetName().c_str(), slot, kItemVectorSlots);
}

}  // namespace

// ---- the element walker ------------------------------------------------------------------------

GroupItemIterator::GroupItemIterator(const std::vector<ManipulableItemVector*>& vectors)
    : mVectors(&vectors) {
  CheckEnd();
}

void GroupItemIterator::CheckEnd() {
  // The bounds test must come first, since the second half reads the vector at mVector.
  if (mVector >= mVectors->size() || (*mVectors)[mVector]->empty()) mEnd = true;
}

ManipulableItemBase* GroupItemIterator::Current() const {
  if (mEnd) return nullptr;
  ManipulableItemVector* vector = (*mVectors)[mVector];
  if (vector->GetType() == ManipulableItemVector::kCollection) return vector;
  return (*vector)[mItem];
}

// A collection is left after one step whatever its size, a list vector after its last item. For a
// list of 2, a collection of 3 and a list of 1 the indices are 0 and 1, then 2 for the collection,
// then 3.
void GroupItemIterator::Next() {
  if (mEnd) return;
  ManipulableItemVector* vector = (*mVectors)[mVector];
  if (vector->GetType() == ManipulableItemVector::kCollection || mItem + 1 >= vector->size()) {
    ++mVector;
    mItem = 0;
  } else {
    ++mItem;
  }
  ++mIndex;
  CheckEnd();
}

// ---- groups --------------------------------------------------------------------------------------

Group::Group(int id) : mId(id) {}

Group::~Group() {
  // The iterator points at this list, so it goes before the vectors it would walk.
  mIterator.reset();
  for (ManipulableItemVector* vector : *this) delete vector;
  clear();
  ResetSceneIndex(SceneIndex::kItemVector);
}

// Walks from the first element with a fresh iterator and stops at the first one past `last`;
// mIterator stays at that place. {1, 5} on three elements disables element 0, enables 1 and 2 and
// leaves the window at {1, 2}. On an empty group {0, 4} becomes {0, -1}.
void Group::SetActiveRange(int first, int last) {
  mWindowFirst = std::max(0, first);
  mWindowLast = last;
  mEnabledCount = 0;
  mIterator.reset(new GroupItemIterator(*this));
  int inWindow = 0;
  for (; !mIterator->AtEnd(); mIterator->Next()) {
    const int index = mIterator->Index();
    if (index > last) break;
    const bool enable = index >= mWindowFirst;
    // The result for a disabled element is added too, so the count is right only if
    // SetEnabled(false) returns 0.
    mEnabledCount += mIterator->Current()->SetEnabled(enable);
    if (enable) ++inWindow;
  }
  // The window ends at the last element that is really in it, also when it opens later
  // than the first element.
  mWindowLast = mWindowFirst + inWindow - 1;
}

std::vector<ManipulableItemBase*> Group::CollectItems(bool collectionsAsOne, int* enabledCount,
                                                      int* itemTotal) const {
  std::vector<ManipulableItemBase*> elements;
  int enabled = 0, total = 0;
  for (ManipulableItemVector* vector : *this) {
    // Counted before the branch, so a collection adds all its items to the total even as a single
    // element: a collection of 4 and a list of 2 give 3 elements and a total of 6.
    total += int(vector->size());
    if (collectionsAsOne && vector->GetType() == ManipulableItemVector::kCollection) {
      elements.push_back(vector);
      if (vector->GetEnabledFlag()) ++enabled;
      continue;
    }
    for (ManipulableItem* item : *vector) {
      elements.push_back(item);
      if (item->NeedsHudEntry()) ++enabled;
    }
  }
  if (enabledCount) *enabledCount = enabled;
  if (itemTotal) *itemTotal = total;
  return elements;
}

void Group::StoreState(ScreenRecord& record) {
  record.listPages[0].first = mWindowFirst;
  // `end` holds the inclusive last index here, and RestoreState reads it back in the same sense.
  record.listPages[0].end = mWindowLast;
  record.groupItemCount = mEnabledCount;
  for (ManipulableItemVector* vector : *this) {
    vector->SaveState(record);
    CheckSlot(vector);
    // Keyed by slot, not by position in this group, because the slots count on over all groups. A
    // record therefore fits only groups whose tables give the same vector order.
    record.itemVectorEnabled[vector->GetSlotIndex()] = vector->IsEnabled() ? 1 : 0;
  }
}

void Group::RestoreState(const ScreenRecord& record) {
  mWindowFirst = record.listPages[0].first;
  mWindowLast = record.listPages[0].end;
  mEnabledCount = record.groupItemCount;
  for (ManipulableItemVector* vector : *this) {
    CheckSlot(vector);
    // The flag is set first so that the vector's own restore has the last word on anything both of
    // them change.
    vector->SetEnabled(record.itemVectorEnabled[vector->GetSlotIndex()] != 0);
    vector->RestoreState(record);
  }
}

// ---- collections ---------------------------------------------------------------------------------

ManipulableItemVector* LoadCollectionEntry(const TLuaTable* entry, VisualItemManager* sceneManager,
                                           VisualItemManager* hudManager, SoundDatabase* sounds) {
  const std::string key = entry->GetString("name", "");
  // An absent or empty name skips the lookup and leaves the collection unnamed.
  const std::string name = key.empty() ? std::string() : GetLocalizedString(key);
  std::unique_ptr<TLuaTable> set(entry->GetTable("set"));
  FatalIf(!set, "Malformed item-item table entry");
  // The caller owns the new vector.
  ManipulableItemVector* vector = new ManipulableItemVector(ManipulableItemVector::kCollection, name);
  const int count = set->GetSize();
  // Lua arrays count from 1, so `count` itself is included.
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> item(set->GetTable(i));
    FatalIf(!item, "Malformed list-item table entry");
    vector->AddItem(
        ManipulableItem::CreateListItem(item.get(), sceneManager, hudManager, sounds, name));
  }
  return vector;
}

// ---- the group builder ---------------------------------------------------------------------------

const GroupInititalizer::Kind GroupInititalizer::kKinds[] = {
    {"mc", 3, &GroupInititalizer::AddCollectionItem},
    {"li", 1, &GroupInititalizer::AddListItem},
    {"ls", 2, &GroupInititalizer::AddListItem},
    {"cp", 0, nullptr},
    {"fo", 5, &GroupInititalizer::AddFood},
    {"ba", 6, &GroupInititalizer::AddBasket},
    {"", 0, nullptr},
};

GroupInititalizer::GroupInititalizer(VisualItemManager* sceneManager,
                                     VisualItemManager* hudManager, SoundDatabase* sounds)
    : mSceneManager(sceneManager), mHudManager(hudManager), mSounds(sounds) {
  FatalIf(gInstance != nullptr, "wtf!? what's wrong with GameScreen::GroupInititalizer::instance?");
  gInstance = this;
}

GroupInititalizer::~GroupInititalizer() {
  for (ManipulableItemVector* vector : mCollections) delete vector;
  mCollections.clear();
  if (gInstance == this) gInstance = nullptr;
}

GroupInititalizer* GroupInititalizer::Build(const TLuaTable* groups, const TLuaTable* collections,
                                            VisualItemManager* sceneManager,
                                            VisualItemManager* hudManager, SoundDatabase* sounds) {
  GroupInititalizer* builder = new GroupInititalizer(sceneManager, hudManager, sounds);
  builder->BuildAll(groups, collections);
  return builder;
}

GroupInititalizer* GroupInititalizer::GetInstance() { return gInstance; }

// The destructor clears gInstance and deleting null does nothing, so a repeated call has no
// effect.
void GroupInititalizer::Destroy() { delete gInstance; }

void GroupInititalizer::BuildAll(const TLuaTable* groups, const TLuaTable* collections) {
  FatalIf(!groups, "Required subtable '%s' not found", "groups");
  FatalIf(!collections, "Required subtable '%s' not found", "collections_items");

  // Collections come first because the groups' "mc" entries look for their items in mCollections.
  const int collectionCount = collections->GetSize();
  for (int i = 1; i <= collectionCount; ++i) {
    std::unique_ptr<TLuaTable> entry(collections->GetTable(i));
    FatalIf(!entry, "Malformed list-item table entry");
    mCollections.push_back(LoadCollectionEntry(entry.get(), mSceneManager, mHudManager, mSounds));
  }

  const int groupCount = groups->GetSize();
  for (int i = 1; i <= groupCount; ++i) {
    std::unique_ptr<TLuaTable> entry(groups->GetTable(i));
    FatalIf(!entry, "Malformed group table entry");
    // An entry without an id becomes group 0. Ids are not compared, so a group with a repeated id
    // is not reached by FindGroup.
    boost::shared_ptr<Group> group(new Group(TruncToInt(entry->GetNumber("id", 0))));
    push_back(group);
    // Without this the group's first list item could be appended to the last vector of the group
    // before.
    mCurrent = nullptr;
    std::unique_ptr<TLuaTable> items = RequiredTable(entry.get(), "items");
    const int itemCount = items->GetSize();
    for (int j = 1; j <= itemCount; ++j) {
      std::unique_ptr<TLuaTable> item(items->GetTable(j));
      FatalIf(!item, "Malformed group item entry");
      AddItem(*group, item->GetString("item", ""), item->GetString("short_type", ""));
    }
  }
  // AddItem is public, and a later call must not append to the last group's vector.
  mCurrent = nullptr;

  // The groups' vectors find their record slots by their order over all groups.
  int slot = 0;
  // Runs after all entries, when every claimed collection has its place. Groups with 2 and 3
  // vectors get slots 0 to 1 and 2 to 4.
  for (const boost::shared_ptr<Group>& group : *this)
    for (ManipulableItemVector* vector : *group) vector->SetSlotIndex(slot++);
}

boost::shared_ptr<Group> GroupInititalizer::FindGroup(int id) const {
  for (const boost::shared_ptr<Group>& group : *this)
    if (group->GetId() == id) return group;
  return boost::shared_ptr<Group>();
}

// Searches kKinds, whose empty short type marks the end. An entry without a type matches nothing
// before that mark, so it stops the program as well.
void GroupInititalizer::AddItem(Group& group, const std::string& name,
                                const std::string& shortType) {
  for (const Kind* kind = kKinds;; ++kind) {
    FatalIf(kind->shortType[0] == '\0', "unknown item type in groups script!");
    if (shortType != kind->shortType) continue;
    // "cp" has no handler: it is accepted and adds nothing.
    if (kind->handler) (this->*(kind->handler))(group, name, kind->code);
    return;
  }
}

namespace {

// The item of the vector whose first item set has that name.
ManipulableItem* FindByFirstSet(const ManipulableItemVector* vector, const std::string& name) {
  for (ManipulableItem* item : *vector) {
    // An item without sets cannot match and is passed over.
    const VisualItemSet* first = item->GetFirstSet();
    if (first && first->GetName() == name) return item;
  }
  return nullptr;
}

}  // namespace

// Claims a whole collection through one of its items: the first entry moves it into the group, and
// entries that follow find it through mCurrent and only set the parent. Entries of one collection
// must stand together, because a claimed collection has left mCollections and is not searched
// again once another vector is current.
void GroupInititalizer::AddCollectionItem(Group& group, const std::string& name, int /*kind*/) {
  if (mCurrent && mCurrent->GetType() != ManipulableItemVector::kCollection) mCurrent = nullptr;
  if (mCurrent) {
    if (ManipulableItem* item = FindByFirstSet(mCurrent, name)) {
      item->SetParent(mCurrent);
      return;
    }
  }
  for (auto it = mCollections.begin(); it != mCollections.end(); ++it) {
    ManipulableItemVector* collection = *it;
    if (collection->GetType() != ManipulableItemVector::kCollection) continue;
    ManipulableItem* item = FindByFirstSet(collection, name);
    if (!item) continue;
    // Ownership passes here: a collection left in this list would be deleted by the builder as
    // well as by the group. The erase invalidates `it`, so the loop has to be left afterwards.
    mCollections.erase(it);
    group.push_back(collection);
    mCurrent = collection;
    item->SetParent(collection);
    return;
  }
}

// Neighbouring list entries share one vector, and a claimed collection between them ends it: "li",
// "li", "mc", "li" gives a list of 2, the collection and a list of 1.
void GroupInititalizer::AddListItem(Group& group, const std::string& name, int /*kind*/) {
  if (!mCurrent || mCurrent->GetType() != ManipulableItemVector::kListItems) {
    mCurrent = new ManipulableItemVector(ManipulableItemVector::kListItems, "");
    group.push_back(mCurrent);
  }
  // List items keep no parent: each is its own HUD line.
  mCurrent->push_back(
      ManipulableItem::CreateNamedItem(name, mSceneManager, mHudManager, mSounds, ""));
}

void GroupInititalizer::AddFood(Group& group, const std::string& name, int /*kind*/) {
  VisualItemSet* set = mHudManager->GetSet(name);
  // Food starts out disabled. mCurrent is not touched, so a food entry between two list items does
  // not split their vector.
  set->SetEnabled(false);
  group.GetFoodSets().push_back(set);
}

void GroupInititalizer::AddBasket(Group& group, const std::string& name, int /*kind*/) {
  // Unlike food, a basket set comes from the scene manager and keeps its enabled state.
  group.GetBasketSets().push_back(mSceneManager->GetSet(name));
}

// ---- gameplay_groups -----------------------------------------------------------------------------

void LoadGameplayGroups(TLuaTable* table, const VisualItemManager& sceneManager,
                        GameplayGroupList& out) {
  if (!table) return;
  ForEachTableEntry(table, [&](TLuaTable* entry) {
    GameplayGroup group;
    group.id = ReadRequiredString(entry, "id", "Id of the gameplay group missing or malformed.");
    std::unique_ptr<TLuaTable> items = RequiredTable(entry, "items");
    ForEachTableEntry(items.get(), [&](TLuaTable* item) {
      const std::string name =
          ReadRequiredString(item, "item", "name of the item missing or malformed.");
      group.sets.push_back(sceneManager.GetSet(name));
    });
    // Added once its sets are complete; the copy in `out` refers to the same scene sets.
    out.push_back(group);
  });
}

}  // namespace morvanto
