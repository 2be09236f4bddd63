// Gameplay groups: the builder's reading of the "groups" and "collections_items" tables
// (list items gathered into vectors, collections pulled in once, foods and baskets, the
// ignored kind, record slots numbered over all groups), the window of elements in play,
// collecting the elements for the HUD, the group's part of the record, the
// "gameplay_groups" reader, and every fatal message of malformed content. Headless.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../toolkit/item_test_util.h"
#include "fw/stringtable.h"
#include "scene/gameplay_group.h"
#include "scene/manipulable_item.h"
#include "scene/scene_indices.h"
#include "shell/progress_record.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

using itemtest::Argb;
using itemtest::ItemTest;
using testsupport::LogLine;

const char* const kCollections = R"({
  { name = 'str_shells', set = { { item_set = 'c1' }, { item_set = 'c2' }, { item_set = 'c3' } } },
  { name = 'str_keys', set = { { item_set = 'k1' } } },
  { set = { { item_set = 'z1' } } } })";

// Visit 3: two list items, a collection named twice, a list item after it, a pulled-in
// collection named again after that, an ignored entry, a food and a basket. Visit 7: a
// list item and the second collection. Visit 9: nothing.
const char* const kGroups = R"({
  { id = 3, items = {
      { item = 'a', short_type = 'li' }, { item = 'b', short_type = 'ls' },
      { item = 'c1', short_type = 'mc' }, { item = 'c2', short_type = 'mc' },
      { item = 'd', short_type = 'li' }, { item = 'c3', short_type = 'mc' },
      { item = 'whatever', short_type = 'cp' },
      { item = 'food1', short_type = 'fo' }, { item = 'bin', short_type = 'ba' } } },
  { id = 7.9, items = {
      { item = 'e', short_type = 'li' }, { item = 'k1', short_type = 'mc' },
      { item = 'nowhere', short_type = 'mc' } } },
  { id = 9, items = {} } })";

class GameplayGroupTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    ResetSceneIndices();
    Solid("p.png", 20, 20, Argb(255, 200, 100, 0));
    TStringTable* strings = sPlatform->GetStringTable();
    strings->Set("str_shells", "Shells");
    strings->Set("str_keys", "Keys");
    scene_.reset(new VisualItemManager());
    hud_.reset(new VisualItemManager());
    std::string items = "{ ";
    int x = 0;
    for (const char* name : {"a", "b", "c1", "c2", "c3", "d", "e", "k1", "z1", "bin"})
      items += "{ name = '" + std::string(name) + "', image = { image = 'p.png', x = " +
               std::to_string(x += 30) + ", y = 100 } }, ";
    items += "}";
    Load(*scene_, items);
    Load(*hud_, "{ { name = 'food1', image = { image = 'p.png', x = 0, y = 700 } } }");
  }
  void TearDown() override {
    GroupInititalizer::Destroy();
    ManipulableItem::DestroyAll();
    scene_.reset();
    hud_.reset();
    ResetSceneIndices();
    ItemTest::TearDown();
  }
  void Load(VisualItemManager& m, const std::string& table) {
    std::unique_ptr<TLuaTable> t = Table(table);
    m.LoadItems(t.get(), "", -1, false);
  }
  GroupInititalizer* BuildSample() {
    std::unique_ptr<TLuaTable> groups = Table(kGroups), collections = Table(kCollections);
    return GroupInititalizer::Build(groups.get(), collections.get(), scene_.get(), hud_.get(),
                                    nullptr);
  }
  // The names of the first item sets of a vector's items.
  static std::vector<std::string> Names(const ManipulableItemVector* v) {
    std::vector<std::string> out;
    for (ManipulableItem* item : *v) out.push_back(item->GetFirstSet()->GetName());
    return out;
  }
  static std::string NameOf(ManipulableItemBase* element) {
    if (auto* item = dynamic_cast<ManipulableItem*>(element)) return item->GetFirstSet()->GetName();
    return "[" + static_cast<ManipulableItemVector*>(element)->GetName() + "]";
  }
  // Disables every element of the group.
  static void DisableAll(Group& group) {
    for (ManipulableItemVector* v : group) v->SetEnabled(false);
  }

  std::unique_ptr<VisualItemManager> scene_;
  std::unique_ptr<VisualItemManager> hud_;
};

using Strings = std::vector<std::string>;

TEST_F(GameplayGroupTest, BuilderGathersListItemsCollectionsFoodsAndBaskets) {
  GroupInititalizer* builder = BuildSample();
  ASSERT_EQ(builder, GroupInititalizer::GetInstance());
  ASSERT_EQ(3u, builder->size());

  boost::shared_ptr<Group> g = builder->FindGroup(3);
  ASSERT_TRUE(g);
  ASSERT_EQ(3u, g->size());
  // Two list items share a vector; the collection named twice (and once more after the
  // list item) comes in once; the list item after it starts a new list vector.
  EXPECT_EQ(ManipulableItemVector::kListItems, (*g)[0]->GetType());
  EXPECT_EQ((Strings{"a", "b"}), Names((*g)[0]));
  EXPECT_EQ(ManipulableItemVector::kCollection, (*g)[1]->GetType());
  EXPECT_EQ("Shells", (*g)[1]->GetName());
  EXPECT_EQ((Strings{"c1", "c2", "c3"}), Names((*g)[1]));
  EXPECT_EQ((Strings{"d"}), Names((*g)[2]));
  EXPECT_EQ("", (*g)[0]->GetName());
  // List items are their own HUD lines (no parent); collection items belong to it.
  EXPECT_EQ(nullptr, (*(*g)[0])[0]->GetParent());
  EXPECT_EQ((*g)[1], (*(*g)[1])[2]->GetParent());
  EXPECT_EQ("Shells", (*(*g)[1])[0]->GetCategory());
  EXPECT_EQ("", (*(*g)[0])[0]->GetCategory());
  ASSERT_EQ(1u, g->GetFoodSets().size());
  EXPECT_EQ(hud_->GetSet("food1"), g->GetFoodSets()[0]);
  EXPECT_FALSE(hud_->GetSet("food1")->IsEnabled());
  ASSERT_EQ(1u, g->GetBasketSets().size());
  EXPECT_EQ(scene_->GetSet("bin"), g->GetBasketSets()[0]);

  // The id is truncated; a collection name found nowhere adds nothing.
  boost::shared_ptr<Group> g7 = builder->FindGroup(7);
  ASSERT_TRUE(g7);
  ASSERT_EQ(2u, g7->size());
  EXPECT_EQ((Strings{"e"}), Names((*g7)[0]));
  EXPECT_EQ("Keys", (*g7)[1]->GetName());
  ASSERT_TRUE(builder->FindGroup(9));
  EXPECT_TRUE(builder->FindGroup(9)->empty());
  EXPECT_FALSE(builder->FindGroup(5));

  // Record slots run over the groups' vectors in order; the unnamed collection no group
  // took stays with the builder.
  std::vector<int> slots;
  for (const boost::shared_ptr<Group>& group : *builder)
    for (ManipulableItemVector* v : *group) slots.push_back(v->GetSlotIndex());
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), slots);
  ASSERT_EQ(1u, builder->GetCollections().size());
  EXPECT_EQ((Strings{"z1"}), Names(builder->GetCollections()[0]));
}

TEST_F(GameplayGroupTest, IteratorWalksListItemsOneByOneAndCollectionsAsOne) {
  boost::shared_ptr<Group> g = BuildSample()->FindGroup(3);
  Strings seen;
  std::vector<int> indices;
  for (GroupItemIterator it(*g); !it.AtEnd(); it.Next()) {
    seen.push_back(NameOf(it.Current()));
    indices.push_back(it.Index());
  }
  EXPECT_EQ((Strings{"a", "b", "[Shells]", "d"}), seen);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), indices);
  // An empty group, and one whose first vector has no items, have no elements.
  Group empty(1);
  EXPECT_TRUE(GroupItemIterator(empty).AtEnd());
  EXPECT_EQ(nullptr, GroupItemIterator(empty).Current());
  Group hollow(2);
  hollow.push_back(new ManipulableItemVector(ManipulableItemVector::kListItems, ""));
  EXPECT_TRUE(GroupItemIterator(hollow).AtEnd());
}

TEST_F(GameplayGroupTest, WindowEnablesItsElementsAndEndsAtTheLastOneInIt) {
  // Elements: a, b, [c1 c2 c3], d.
  struct Case {
    int first, last;
    int windowFirst, windowLast, enabledCount;
    const char* enabled;  // per element: 1 enabled, 0 disabled
  };
  const Case cases[] = {
      {0, 4, 0, 3, 6, "1111"},   // more asked than there are
      {0, 1, 0, 1, 2, "1100"},   // the rest left as it was (disabled)
      {0, 2, 0, 2, 5, "1110"},   // a collection counts its items
      {2, 10, 2, 3, 4, "0011"},  // the elements before the window are disabled
      {-3, 0, 0, 0, 1, "1000"},
      {0, -1, 0, -1, 0, "0000"},
  };
  boost::shared_ptr<Group> g = BuildSample()->FindGroup(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ", " + std::to_string(c.last));
    DisableAll(*g);
    g->SetActiveRange(c.first, c.last);
    EXPECT_EQ(c.windowFirst, g->GetWindowFirst());
    EXPECT_EQ(c.windowLast, g->GetWindowLast());
    EXPECT_EQ(c.enabledCount, g->GetEnabledCount());
    std::string enabled;
    for (GroupItemIterator it(*g); !it.AtEnd(); it.Next())
      enabled += it.Current()->IsEnabled() ? '1' : '0';
    EXPECT_EQ(c.enabled, enabled);
  }
  // Elements before the window really are switched off, even when they were on.
  for (ManipulableItemVector* v : *g) v->SetEnabled(true);
  g->SetActiveRange(3, 3);
  EXPECT_FALSE((*(*g)[0])[0]->IsEnabled());
  EXPECT_FALSE((*g)[1]->IsEnabled());
  EXPECT_TRUE((*(*g)[2])[0]->IsEnabled());
}

TEST_F(GameplayGroupTest, CollectItemsTakesCollectionsWholeOrItemByItem) {
  boost::shared_ptr<Group> g = BuildSample()->FindGroup(3);
  DisableAll(*g);
  g->SetActiveRange(0, 2);  // a, b and the collection; d off
  int enabled = -1, total = -1;
  std::vector<ManipulableItemBase*> whole = g->CollectItems(true, &enabled, &total);
  Strings names;
  for (ManipulableItemBase* e : whole) names.push_back(NameOf(e));
  EXPECT_EQ((Strings{"a", "b", "[Shells]", "d"}), names);
  EXPECT_EQ(3, enabled);
  EXPECT_EQ(6, total);

  // Item by item a list item counts while it needs a HUD line (state 5 does not).
  (*(*g)[0])[1]->SetState(kItemDisabled);
  std::vector<ManipulableItemBase*> single = g->CollectItems(false, &enabled, &total);
  names.clear();
  for (ManipulableItemBase* e : single) names.push_back(NameOf(e));
  EXPECT_EQ((Strings{"a", "b", "c1", "c2", "c3", "d"}), names);
  EXPECT_EQ(4, enabled);  // a, c1, c2, c3
  EXPECT_EQ(6, total);
  EXPECT_EQ(6u, g->CollectItems(false, nullptr, nullptr).size());
}

TEST_F(GameplayGroupTest, GroupStateGoesToTheRecordAndComesBack) {
  boost::shared_ptr<Group> g = BuildSample()->FindGroup(3);
  ManipulableItem* a = (*(*g)[0])[0];
  ManipulableItem* c2 = (*(*g)[1])[1];
  ManipulableItem* d = (*(*g)[2])[0];
  DisableAll(*g);
  g->SetActiveRange(0, 2);
  a->SetState(kItemFound);
  c2->SetState(kItemHeld);

  std::unique_ptr<ScreenRecord> record(new ScreenRecord());
  g->StoreState(*record);
  EXPECT_EQ(0, record->listPages[0].first);
  EXPECT_EQ(2, record->listPages[0].end);
  EXPECT_EQ(5, record->groupItemCount);
  EXPECT_EQ(1, record->itemVectorEnabled[0]);
  EXPECT_EQ(1, record->itemVectorEnabled[1]);
  EXPECT_EQ(0, record->itemVectorEnabled[2]);
  EXPECT_EQ(0x1ull, record->itemVectors[0].masks[0]);  // a: state 3
  EXPECT_EQ(0x1ull, record->itemVectors[0].masks[1]);
  EXPECT_EQ(0x2ull, record->itemVectors[1].masks[1]);  // c2: state 2
  EXPECT_EQ(0x7ull, record->itemVectors[1].masks[3]);

  // Something else changes the group; the record brings it back.
  g->SetActiveRange(3, 3);
  d->SetState(kItemFound);
  g->RestoreState(*record);
  EXPECT_EQ(0, g->GetWindowFirst());
  EXPECT_EQ(2, g->GetWindowLast());
  EXPECT_EQ(5, g->GetEnabledCount());
  EXPECT_TRUE(a->IsEnabled());
  EXPECT_EQ(kItemFound, a->GetState());
  EXPECT_TRUE(c2->IsEnabled());
  EXPECT_EQ(kItemHeld, c2->GetState());
  EXPECT_FALSE(d->IsEnabled());
  EXPECT_EQ(kItemShown, d->GetState());
  EXPECT_TRUE((*g)[1]->GetEnabledFlag());
}

TEST_F(GameplayGroupTest, BuilderIsOneAtATimeAndItsGroupsOutliveIt) {
  boost::shared_ptr<Group> kept = BuildSample()->FindGroup(3);
  std::unique_ptr<TLuaTable> groups = Table(kGroups), collections = Table(kCollections);
  EXPECT_DEATH(GroupInititalizer::Build(groups.get(), collections.get(), scene_.get(),
                                        hud_.get(), nullptr),
               LogLine("wtf!? what's wrong with GameScreen::GroupInititalizer::instance?"));
  // Three collections and three list vectors took slots as they were made.
  EXPECT_EQ(6u, PeekSceneIndex(SceneIndex::kItemVector));
  GroupInititalizer::Destroy();
  EXPECT_EQ(nullptr, GroupInititalizer::GetInstance());
  // Releasing groups starts the slot numbering again at 0; the kept group still has its
  // vectors.
  EXPECT_EQ(0u, PeekSceneIndex(SceneIndex::kItemVector));
  ASSERT_EQ(3u, kept->size());
  EXPECT_EQ((Strings{"a", "b"}), Names((*kept)[0]));
  kept.reset();
  // A new scene builds again.
  EXPECT_NE(nullptr, BuildSample());
}

TEST_F(GameplayGroupTest, MalformedGroupContentStopsTheProgram) {
  struct Case {
    const char* groups;
    const char* collections;
    const char* message;
  };
  const Case cases[] = {
      {"{}", "{ 1 }", "Malformed list-item table entry"},
      {"{}", "{ { name = 'str_keys' } }", "Malformed item-item table entry"},
      {"{}", "{ { set = { { item_set = 'k1' }, 'x' } } }", "Malformed list-item table entry"},
      {"{}", "{ { set = { { item_set = 'nothing' } } } }", "Set with name 'nothing' not found"},
      {"{ 'x' }", "{}", "Malformed group table entry"},
      {"{ { id = 1, items = { 4 } } }", "{}", "Malformed group item entry"},
      {"{ { id = 1, items = { { item = 'a', short_type = 'zz' } } } }", "{}",
       "unknown item type in groups script!"},
      {"{ { id = 1, items = { { item = 'a' } } } }", "{}", "unknown item type in groups script!"},
      {"{ { id = 1, items = { { item = 'gone', short_type = 'li' } } } }", "{}",
       "Set with name 'gone' not found"},
      {"{ { id = 1, items = { { item = 'a', short_type = 'fo' } } } }", "{}",
       "Set with name 'a' not found"},  // a food is a HUD set
      {"{ { id = 1, items = { { item = 'food1', short_type = 'ba' } } } }", "{}",
       "Set with name 'food1' not found"},  // a basket is a scene set
      {"{ { id = 1 } }", "{}", "Required subtable 'items' not found"},
      {nullptr, "{}", "Required subtable 'groups' not found"},
      {"{}", nullptr, "Required subtable 'collections_items' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::unique_ptr<TLuaTable> groups, collections;
    if (c.groups) groups = Table(c.groups);
    if (c.collections) collections = Table(c.collections);
    EXPECT_DEATH(GroupInititalizer::Build(groups.get(), collections.get(), scene_.get(),
                                          hud_.get(), nullptr),
                 LogLine(c.message));
  }
}

TEST_F(GameplayGroupTest, GameplayGroupsNameSceneSetsUnderIds) {
  std::unique_ptr<TLuaTable> t = Table(R"({
    { id = 'meat', items = { { item = 'a' }, { item = 'd' } } },
    { id = 'fish', items = {} } })");
  GameplayGroupList list;
  LoadGameplayGroups(t.get(), *scene_, list);
  LoadGameplayGroups(nullptr, *scene_, list);
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ("meat", list[0].id);
  EXPECT_EQ((VisualItemSetList{scene_->GetSet("a"), scene_->GetSet("d")}), list[0].sets);
  EXPECT_EQ("fish", list[1].id);
  EXPECT_TRUE(list[1].sets.empty());

  struct Case {
    const char* table;
    const char* message;
  };
  const Case cases[] = {
      {"{ 'x' }", "Empty entry within table found"},
      {"{ { items = {} } }", "Id of the gameplay group missing or malformed."},
      {"{ { id = '', items = {} } }", "Id of the gameplay group missing or malformed."},
      {"{ { id = 'meat', items = { 3 } } }", "Empty entry within table found"},
      {"{ { id = 'meat', items = { { } } } }", "name of the item missing or malformed."},
      {"{ { id = 'meat', items = { { item = 'steak' } } } }", "Set with name 'steak' not found"},
      {"{ { id = 'meat' } }", "Required subtable 'items' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::unique_ptr<TLuaTable> bad = Table(c.table);
    GameplayGroupList out;
    EXPECT_DEATH(LoadGameplayGroups(bad.get(), *scene_, out), LogLine(c.message));
  }
}

}  // namespace
}  // namespace morvanto
