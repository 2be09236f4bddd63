// Mouse regions: making a region hides its set from drawing and clicking for good and
// keeps the set's name and current image; the scene's "region_items" reader makes one
// region per entry in table order and stops the program on malformed entries or sets the
// scene does not have. Headless.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../toolkit/item_test_util.h"
#include "scene/mouse_region.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

using itemtest::Argb;
using itemtest::ItemTest;
using testsupport::LogLine;

class MouseRegionTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    Solid("a.png", 40, 20, Argb(255, 255, 0, 0));
    Solid("b.png", 30, 30, Argb(255, 0, 255, 0));
    scene_.reset(new VisualItemManager());
    // "gate" has two slots (the second one current is not needed: every slot must go
    // unselectable); "pond" lies over nothing else; "rock" stays untouched.
    std::unique_ptr<TLuaTable> t = Table(R"({
      { name = 'gate', index = 0, image = { image = 'a.png', x = 100, y = 100 } },
      { name = 'gate', index = 1, image = { image = 'b.png', x = 100, y = 100 } },
      { name = 'pond', image = { image = 'b.png', x = 300, y = 100 } },
      { name = 'rock', image = { image = 'a.png', x = 500, y = 100 } } })");
    scene_->LoadItems(t.get(), "", -1, false);
  }
  void TearDown() override {
    scene_.reset();
    ItemTest::TearDown();
  }
  VisualItemSet* S(const std::string& name) { return scene_->GetSet(name); }
  // Whether any item of the set is selectable.
  static bool AnySelectable(const VisualItemSet* set) {
    for (unsigned i = 0; i < set->GetItemCount(); ++i)
      if (set->GetItem(i) && set->GetItem(i)->IsSelectable()) return true;
    return false;
  }

  std::unique_ptr<VisualItemManager> scene_;
};

TEST_F(MouseRegionTest, ReaderHidesEachNamedSetAndKeepsNameAndImageInOrder) {
  ASSERT_EQ(S("pond"), scene_->FindSetAt(TPoint{310, 110}, 0));
  Image* gateImage = VisualItemSet::GetCurrentImage(S("gate"));
  Image* pondImage = VisualItemSet::GetCurrentImage(S("pond"));
  ASSERT_NE(nullptr, gateImage);
  ASSERT_NE(gateImage, pondImage);

  std::unique_ptr<TLuaTable> t = Table("{ { item_set = 'pond' }, { item_set = 'gate' } }");
  MouseRegionList regions;
  LoadRegionItems(t.get(), *scene_, regions);

  ASSERT_EQ(2u, regions.size());
  EXPECT_EQ("pond", regions[0]->GetName());
  EXPECT_EQ(pondImage, regions[0]->GetImage());
  EXPECT_EQ("gate", regions[1]->GetName());
  EXPECT_EQ(gateImage, regions[1]->GetImage());
  for (const char* name : {"pond", "gate"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(S(name)->IsEnabled());
    EXPECT_FALSE(AnySelectable(S(name)));
  }
  // Both slots of the two-slot set went unselectable, not only the current one.
  ASSERT_EQ(2u, S("gate")->GetItemCount());
  EXPECT_FALSE(S("gate")->GetItem(1)->IsSelectable());
  // The hidden set takes no click any more; the untouched one still does.
  EXPECT_EQ(nullptr, scene_->FindSetAt(TPoint{310, 110}, 0));
  EXPECT_EQ(S("rock"), scene_->FindSetAt(TPoint{510, 110}, 0));
  EXPECT_TRUE(S("rock")->IsEnabled());
  EXPECT_TRUE(AnySelectable(S("rock")));
}

TEST_F(MouseRegionTest, NoTableOrAnEmptyOneMakesNoRegion) {
  MouseRegionList regions;
  LoadRegionItems(nullptr, *scene_, regions);
  std::unique_ptr<TLuaTable> empty = Table("{}");
  LoadRegionItems(empty.get(), *scene_, regions);
  EXPECT_TRUE(regions.empty());
  for (const char* name : {"gate", "pond", "rock"}) EXPECT_TRUE(S(name)->IsEnabled()) << name;
}

TEST_F(MouseRegionTest, AddMakesRegionsOfSetsAndNoneOfANullSet) {
  MouseRegionList regions;
  EXPECT_EQ(nullptr, regions.Add(nullptr));
  EXPECT_TRUE(regions.empty());
  // A set without items has no image: the region keeps null.
  VisualItemSet bare("bare");
  MouseRegion* region = regions.Add(&bare);
  ASSERT_EQ(1u, regions.size());
  EXPECT_EQ(region, regions[0]);
  EXPECT_EQ("bare", region->GetName());
  EXPECT_EQ(nullptr, region->GetImage());
  EXPECT_FALSE(bare.IsEnabled());
}

// The list deletes its regions through their virtual destructor.
TEST_F(MouseRegionTest, ListDeletesEveryRegion) {
  static int destroyed = 0;
  struct Counted : MouseRegion {
    explicit Counted(VisualItemSet& s) : MouseRegion(s) {}
    ~Counted() override { ++destroyed; }
  };
  destroyed = 0;
  {
    MouseRegionList regions;
    regions.push_back(new Counted(*S("gate")));
    regions.push_back(new Counted(*S("pond")));
  }
  EXPECT_EQ(2, destroyed);
}

TEST_F(MouseRegionTest, MalformedEntriesAndMissingSetsStopTheProgram) {
  struct Case {
    const char* table;
    const char* message;
  };
  const Case cases[] = {
      {"{ 5 }", "Malformed list-item table entry"},
      {"{ { item_set = 'pond' }, 'rock' }", "Malformed list-item table entry"},
      {"{ { item_set = 'nowhere' } }", "Region item set 'nowhere' not found"},
      {"{ { } }", "Region item set '' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::unique_ptr<TLuaTable> t = Table(c.table);
    MouseRegionList regions;
    EXPECT_DEATH(LoadRegionItems(t.get(), *scene_, regions), LogLine(c.message));
  }
}

}  // namespace
}  // namespace morvanto
