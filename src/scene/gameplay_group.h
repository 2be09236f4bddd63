// Gameplay groups: the ordered things a visit asks the player to find, and the window of
// them that is in play. The scene style's "groups" table defines one group per visit id as
// a list of tagged entries, and its "collections_items" table defines collections (several
// items shown as one HUD line). The group builder turns both into groups; the scene's
// mission takes the group whose id is the selected visit.
//
// An element of a group is one item of a list-item vector (each item on its own) or a
// whole collection. A group owns its vectors; the items belong to the process-wide item
// registry. The simpler "gameplay_groups" table names lists of scene sets under string ids
// (which food belongs to which animal).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "scene/manipulable_item.h"
#include "toolkit/visual_item_set.h"

class TLuaTable;

namespace morvanto {

class SoundDatabase;
class VisualItemManager;
struct ScreenRecord;

// Walks the elements of a list of vectors in order: every item of a list-item vector, a
// collection as one element.
class GroupItemIterator {
 public:
  explicit GroupItemIterator(const std::vector<ManipulableItemVector*>& vectors);

  bool AtEnd() const { return mEnd; }
  // The collection itself, or the list item at the iterator; null at the end.
  ManipulableItemBase* Current() const;
  void Next();
  // The running index of the current element (from 0).
  int Index() const { return mIndex; }

 private:
  // Ends when the vector at mVector is past the last one or has no items.
  void CheckEnd();

  const std::vector<ManipulableItemVector*>* mVectors;
  size_t mVector = 0;
  size_t mItem = 0;
  int mIndex = 0;
  bool mEnd = false;
};

// One visit's gameplay: its vectors (owned) in group order, the food and basket sets, and
// the window {first, last} of the elements in play.
class Group : public std::vector<ManipulableItemVector*> {
 public:
  explicit Group(int id);
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;
  // Deletes the vectors; the scene's vector slot numbering starts again at 0.
  virtual ~Group();

  int GetId() const { return mId; }
  VisualItemSetList& GetFoodSets() { return mFoodSets; }
  const VisualItemSetList& GetFoodSets() const { return mFoodSets; }
  VisualItemSetList& GetBasketSets() { return mBasketSets; }
  const VisualItemSetList& GetBasketSets() const { return mBasketSets; }
  int GetWindowFirst() const { return mWindowFirst; }
  int GetWindowLast() const { return mWindowLast; }
  int GetEnabledCount() const { return mEnabledCount; }

  // Opens the window {max(0, first), last}: the elements before it are disabled, those in
  // it enabled, the rest left as they are. The window's last becomes the last element
  // that is actually in it (so {0, 4} on three elements gives 2), and the enabled count
  // the number of items that were enabled.
  void SetActiveRange(int first, int last);

  // The elements in group order: with `collectionsAsOne` a collection is one element
  // (counted when its enabled flag is set), else each of its items is; list items are
  // always single elements (counted when they need a HUD line). `enabledCount` (if
  // given) gets the count, `itemTotal` (if given) the number of items of all vectors.
  std::vector<ManipulableItemBase*> CollectItems(bool collectionsAsOne, int* enabledCount,
                                                 int* itemTotal) const;

  // The window and the enabled count go to the record's group range; every vector saves
  // its slot, then its enabled flag goes to the vector's enabled byte.
  void StoreState(ScreenRecord& record);
  // The reverse: the window and count, then for every vector its enabled flag from its
  // byte followed by its slot.
  void RestoreState(const ScreenRecord& record);

 private:
  int mId;
  VisualItemSetList mFoodSets;    // HUD sets, not owned
  VisualItemSetList mBasketSets;  // scene sets, not owned
  int mWindowFirst = 0;
  int mWindowLast = -1;
  int mEnabledCount = 0;
  std::unique_ptr<GroupItemIterator> mIterator;
};

// A collection of the "collections_items" table: a collection vector named by the
// localized "name" (empty when absent) whose items are made from the entries of its
// required "set" subtable ("Malformed item-item table entry" when missing; an empty entry
// is "Malformed list-item table entry"), with the collection's name as their category.
ManipulableItemVector* LoadCollectionEntry(const TLuaTable* entry, VisualItemManager* sceneManager,
                                           VisualItemManager* hudManager, SoundDatabase* sounds);

// The group builder: one per scene, from its initialisation to its destruction.
class GroupInititalizer : public std::vector<boost::shared_ptr<Group>> {
 public:
  // Creates the builder and builds the groups of `groups` with the collections of
  // `collections` (see the content docs for both tables). A second builder while one
  // exists stops the program, as do malformed entries and unknown kinds.
  static GroupInititalizer* Build(const TLuaTable* groups, const TLuaTable* collections,
                                  VisualItemManager* sceneManager, VisualItemManager* hudManager,
                                  SoundDatabase* sounds);
  static GroupInititalizer* GetInstance();
  // Deletes the builder (the scene's destructor); its groups live on while others hold them.
  static void Destroy();

  GroupInititalizer(const GroupInititalizer&) = delete;
  GroupInititalizer& operator=(const GroupInititalizer&) = delete;
  // Deletes the collections no group took.
  virtual ~GroupInititalizer();

  // The first group with the id, or an empty pointer.
  boost::shared_ptr<Group> FindGroup(int id) const;
  // The collections that no group has taken yet.
  const std::vector<ManipulableItemVector*>& GetCollections() const { return mCollections; }

  // Adds one entry of a group by its short type ("li", "ls", "mc", "cp", "fo", "ba"); any
  // other stops the program ("unknown item type in groups script!").
  void AddItem(Group& group, const std::string& name, const std::string& shortType);

 private:
  GroupInititalizer(VisualItemManager* sceneManager, VisualItemManager* hudManager,
                    SoundDatabase* sounds);
  void BuildAll(const TLuaTable* groups, const TLuaTable* collections);

  void AddCollectionItem(Group& group, const std::string& name, int kind);
  void AddListItem(Group& group, const std::string& name, int kind);
  void AddFood(Group& group, const std::string& name, int kind);
  void AddBasket(Group& group, const std::string& name, int kind);

  struct Kind {
    const char* shortType;
    int code;
    void (GroupInititalizer::*handler)(Group&, const std::string&, int);
  };
  static const Kind kKinds[];

  VisualItemManager* mSceneManager;
  VisualItemManager* mHudManager;
  SoundDatabase* mSounds;
  std::vector<ManipulableItemVector*> mCollections;  // owned until a group takes one
  ManipulableItemVector* mCurrent = nullptr;         // the vector the last entry went into
};

// One record of "gameplay_groups": a string id and scene sets.
struct GameplayGroup {
  std::string id;
  VisualItemSetList sets;  // not owned
};
using GameplayGroupList = std::vector<GameplayGroup>;

// Appends a record for every entry of the "gameplay_groups" table (null: none) to `out`.
// An empty entry stops the program ("Empty entry within table found"), as do a missing
// id ("Id of the gameplay group missing or malformed."), a missing "items" subtable, a
// missing item name ("name of the item missing or malformed.") and a name the scene
// manager has no set of.
void LoadGameplayGroups(TLuaTable* table, const VisualItemManager& sceneManager,
                        GameplayGroupList& out);

}  // namespace morvanto
