// The item manager: loading item tables (filters, start-disabled, layers, references into
// the global-items library), draw order, hit tests with the "_pr_" shielding rule,
// particle steps, editing, set lookups and their messages.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fw/particles.h"
#include "fw/time.h"
#include "fw/window.h"
#include "item_test_util.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

using namespace itemtest;
using drawtest::B;
using drawtest::G;
using drawtest::R;
using morvanto::VisualItem;
using morvanto::VisualItemManager;
using morvanto::VisualItemSet;
using morvanto::VisualItemSetList;

namespace {

// Each test builds its own managers and small Lua tables on the stack; the fixture supplies the
// pictures they name and a clock. Expected draw orders are compared as text through Order, so one
// string checks order, names and indices together.
class ItemManagerTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    // Virtual time stands still until a test calls Advance, which makes the particle ages exact.
    // The switch comes before clock_ starts, so that the clock counts from virtual time and not
    // from real time.
    fw::TimeSource::UseVirtual(5000);
    clock_.Start();
    Solid("white.png", 8, 8, Argb(255, 255, 255, 255));
    Solid("red.png", 20, 20, Argb(255, 255, 0, 0));
    Solid("blue.png", 20, 20, Argb(255, 0, 0, 255));
    // 20 x 20, only its left half opaque.
    ASSERT_TRUE(Picture("half.png", 20, 20, [](int x, int) {
      // Columns 0 to 9 are opaque and 10 to 19 fully clear. Placed at x = 95, the picture is solid
      // from 95 to 104 and clear from 105 to 114, which the hit tests rely on.
      return x < 10 ? Argb(255, 0, 255, 0) : Argb(0, 0, 0, 0);
    }));
  }
  void TearDown() override {
    // The global library is static and keeps only a pointer to the table, while the tests own
    // their library tables in local variables. Without this reset the next test would start with a
    // pointer to a deleted table.
    VisualItemManager::SetGlobalItems(nullptr, "");
    ItemTest::TearDown();
  }
  // The names of the manager's items in draw order ("-" for unnamed ones).
  static std::string Order(const VisualItemManager& m) {
    std::string s;
    for (VisualItem* item : m.GetItems()) {
      if (!s.empty()) s += " ";
      s += item->GetName().empty() ? "-" : item->GetName();
      // A negative index adds no suffix: an item named "hud_tip" with index -1 prints as
      // "hud_tip", one with index 0 would print as "hud_tip:0".
      if (item->GetIndex() >= 0) s += ":" + std::to_string(item->GetIndex());
    }
    return s;
  }
  TClock clock_;
};

// An item entry with an image at (x, y).
std::string Entry(const std::string& name, int index, int x, int y,
                  const std::string& image = "white.png", const std::string& extra = "") {
  // The extra text is pasted directly behind the image table, so it must bring its own leading
  // comma, as in ", selectable = false". The name and index keys are always written, even for ""
  // and -1; a test that needs an entry without a name key has to spell out its table by hand.
  return "{ name = '" + name + "', index = " + std::to_string(index) + ", image = { image = '" +
         image + "', x = " + std::to_string(x) + ", y = " + std::to_string(y) + " } " + extra +
         " }";
}

// ---- loading ---------------------------------------------------------------------------------

TEST_F(ItemManagerTest, TablesLoadInOrderIntoSetsByName) {
  VisualItemManager m;
  std::unique_ptr<TLuaTable> t = Table("{ " + Entry("zoo_cat", 1, 0, 0) + ", " +
                                       Entry("", -1, 0, 0) + ", " + Entry("zoo_cat", 0, 0, 0) +
                                       ", " + Entry("hud_tip", -1, 0, 0) + " }");
  m.LoadItems(t.get(), "", -1, false);
  // Draw order follows the table, not the index: "zoo_cat" 1 stands before "zoo_cat" 0. The
  // unnamed entry is drawn but makes no set, so four items give two sets.
  EXPECT_EQ("zoo_cat:1 - zoo_cat:0 hud_tip", Order(m));
  ASSERT_EQ(2u, m.GetSets().size());
  VisualItemSet* cat = m.GetSet("zoo_cat");
  EXPECT_EQ(2u, cat->GetItemCount());
  EXPECT_EQ(m.GetItems().front(), cat->GetItem(1));
  // Slot 0 is the one shown after loading, although slot 1 came first in the table.
  EXPECT_TRUE(cat->GetItem(0)->IsEnabled());
  EXPECT_FALSE(cat->GetItem(1)->IsEnabled());
  // A second table goes on top.
  std::unique_ptr<TLuaTable> more = Table("{ " + Entry("zoo_cat", 2, 0, 0) + " }");
  m.LoadItems(more.get(), "", -1, false);
  EXPECT_EQ("zoo_cat:1 - zoo_cat:0 hud_tip zoo_cat:2", Order(m));
  EXPECT_EQ(3u, cat->GetItemCount());
  EXPECT_EQ(cat, m.FindSetContaining(m.GetItems().back()));
  // The second item in the list is the unnamed one, which no set can contain.
  EXPECT_EQ(nullptr, m.FindSetContaining(*std::next(m.GetItems().begin())));
}

TEST_F(ItemManagerTest, MalformedEntriesStopTheProgram) {
  VisualItemManager m;
  // A number, a hole and a string in place of an entry. The hole has to be reported too; taking
  // nil for the end of the table would quietly drop the third entry.
  for (const char* table : {"{ {}, 5 }", "{ {}, nil, {} }", "{ 'zoo_cat' }"}) {
    SCOPED_TRACE(table);
    std::unique_ptr<TLuaTable> t = Table(table);
    // The death test runs the load in a child process, so m stays empty here and can serve every
    // case.
    EXPECT_DEATH(m.LoadItems(t.get(), "", -1, false), LogLine("Malformed entry within item table"));
  }
}

TEST_F(ItemManagerTest, StartDisabledAndLayersApplyToTheWholeSet) {
  VisualItemManager m;
  std::unique_ptr<TLuaTable> t = Table("{ " + Entry("sky", 0, 0, 0) + ", " + Entry("sky", 1, 0, 0) +
                                       ", " + Entry("", -1, 100, 0) + " }");
  // Layer mask 4 replaces the items' own layers and true starts the sets switched off. Passing -1
  // for the layers, as most tests here do, keeps what the table says.
  m.LoadItems(t.get(), "", 4, true);
  EXPECT_EQ("sky:0 sky:1 -", Order(m));
  VisualItemSet* sky = m.GetSet("sky");
  EXPECT_FALSE(sky->IsEnabled());
  EXPECT_FALSE(sky->GetItem(0)->IsEnabled());
  EXPECT_EQ(4, sky->GetItem(0)->GetVisibilityLayers());
  EXPECT_EQ(4, sky->GetItem(1)->GetVisibilityLayers());
  // The unnamed item belongs to no set and keeps its own flags.
  VisualItem* loose = m.GetItems().back();
  EXPECT_TRUE(loose->IsEnabled());
  EXPECT_EQ(1, loose->GetVisibilityLayers());
  // A mask of -1 has every bit set, so the missing sky at (4, 4) is due to its disabled set and
  // not to its layer. The unnamed item covers x 100 to 107 and is drawn at (104, 4).
  std::vector<uint32_t> px = Frame([&] { m.Draw(-1); });
  EXPECT_FALSE(drawtest::R(At(px, 4, 4)) > 20);
  EXPECT_TRUE(drawtest::R(At(px, 104, 4)) > 200);
  sky->SetEnabled(true);
  // The sky is enabled now but on layer 4, and 4 & 1 is 0, so it stays unseen. With mask 4 it is
  // the other way round: the sky shows and the unnamed item on layer 1 goes.
  px = Frame([&] { m.Draw(1); });
  EXPECT_FALSE(drawtest::R(At(px, 4, 4)) > 20);
  px = Frame([&] { m.Draw(4); });
  EXPECT_TRUE(drawtest::R(At(px, 4, 4)) > 200);
  EXPECT_FALSE(drawtest::R(At(px, 104, 4)) > 20);
}

TEST_F(ItemManagerTest, FiltersPickEntriesByName) {
  const std::string table = "{ " + Entry("a", 0, 0, 0) + ", " + Entry("b", 0, 0, 0) + ", " +
                            Entry("a", 1, 0, 0) + ", " + Entry("", -1, 0, 0) + ", " +
                            Entry("c", 0, 0, 0) + ", " + Entry("ab_x", 0, 0, 0) + " }";
  std::unique_ptr<TLuaTable> t = Table(table);
  struct Case {
    const char* what;
    std::function<void(VisualItemManager&)> load;
    const char* order;
  };
  // The unnamed entry of this table has a name key holding "", so the filter "" finds it and
  // "####" does not. LoadItemsByNames counts matching entries, not different names: given "a" and
  // "c", the two "a" entries use up both matches and "c" is never reached.
  const std::vector<Case> cases = {
      {"named", [&](VisualItemManager& m) { m.LoadItemsNamed(t.get(), "", -1, false, nullptr, {"a", "c"}); },
       "a:0 a:1 c:0"},
      {"named: the default name of an unnamed entry",
       [&](VisualItemManager& m) { m.LoadItemsNamed(t.get(), "", -1, false, nullptr, {"####"}); }, ""},
      {"named: the empty name",
       [&](VisualItemManager& m) { m.LoadItemsNamed(t.get(), "", -1, false, nullptr, {""}); }, "-"},
      {"by two names: stops after the second matching entry",
       [&](VisualItemManager& m) { m.LoadItemsByNames(t.get(), "", -1, false, nullptr, "a", "c", ""); },
       "a:0 a:1"},
      {"by three names: stops after the third",
       [&](VisualItemManager& m) { m.LoadItemsByNames(t.get(), "", -1, false, nullptr, "b", "c", "ab_x"); },
       "b:0 c:0 ab_x:0"},
      {"by three names with fewer matches",
       [&](VisualItemManager& m) { m.LoadItemsByNames(t.get(), "", -1, false, nullptr, "c", "zz", "yy"); },
       "c:0"},
      {"prefix", [&](VisualItemManager& m) { m.LoadItemsWithPrefix(t.get(), "", "a", -1, false, nullptr); },
       "a:0 a:1 ab_x:0"},
      {"empty prefix takes every entry",
       [&](VisualItemManager& m) { m.LoadItemsWithPrefix(t.get(), "", "", -1, false, nullptr); },
       "a:0 b:0 a:1 - c:0 ab_x:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new manager for each case keeps the orders from adding up; the table is only read and can
    // be shared.
    VisualItemManager m;
    c.load(m);
    EXPECT_EQ(c.order, Order(m));
  }
  // "####" finds entries so named and those without a name key; an empty name given to
  // LoadItemsByNames means "no name" and matches nothing.
  std::unique_ptr<TLuaTable> odd = Table("{ " + Entry("####", 0, 0, 0) + ", { image = { image = 'white.png' } } }");
  VisualItemManager m;
  m.LoadItemsNamed(odd.get(), "", -1, false, nullptr, {"####"});
  // The second entry is found as "####" but the item made from it has an empty name, hence the
  // "-".
  EXPECT_EQ("####:0 -", Order(m));
  m.LoadItemsByNames(odd.get(), "", -1, false, nullptr, "", "x", "");
  // Only "c" is added. Were the empty names taken as filters, the unnamed entry of the table would
  // come in as a second "-".
  m.LoadItemsByNames(t.get(), "", -1, false, nullptr, "c", "", "");
  EXPECT_EQ("####:0 - c:0", Order(m));
}

TEST_F(ItemManagerTest, TableAndStyleLoadersReleaseWhatTheyAreGiven) {
  VisualItemManager m;
  // A null table loads nothing, even with the delete flag set. Mind the order of the arguments:
  // the delete flag stands before the layers here, but comes last in LoadItemsWithPrefixFromTable.
  m.LoadItemsFromTable(nullptr, "", true, -1, false);
  m.LoadItemsWithPrefixFromTable(nullptr, "", -1, false, "a", true);
  EXPECT_TRUE(m.GetItems().empty());
  // Handed over with delete-table: the leak checker sees them go.
  m.LoadItemsFromTable(Table("{ " + Entry("a", 0, 0, 0) + " }").release(), "", true, -1, false);
  m.LoadItemsWithPrefixFromTable(Table("{ " + Entry("b", 0, 0, 0) + ", " + Entry("ab", 0, 0, 0) + " }").release(),
                                 "", -1, false, "a", true);
  std::unique_ptr<TLuaTable> kept = Table("{ " + Entry("c", 0, 0, 0) + " }");
  m.LoadItemsFromTable(kept.get(), "", false, -1, false);
  // With the delete flag off the table still belongs to the caller, so reading its size after the
  // load must work.
  EXPECT_EQ(1, kept->GetSize());
  EXPECT_EQ("a:0 ab:0 c:0", Order(m));

  TWindowStyle style(Table("{ items = { " + Entry("s1", 0, 0, 0) + ", " + Entry("s2", 0, 0, 0) + ", " +
                           Entry("s3", 0, 0, 0) + " } }").release());
  VisualItemManager fromStyle;
  // A key the style lacks is not an error; the manager just stays as it is. The same holds for the
  // two loaders with name filters further down.
  fromStyle.LoadItemsFromStyle(&style, "missing", "", -1, false);
  EXPECT_TRUE(fromStyle.GetItems().empty());
  fromStyle.LoadItemsFromStyle(&style, "items", "", 2, false);
  EXPECT_EQ("s1:0 s2:0 s3:0", Order(fromStyle));
  EXPECT_EQ(2, fromStyle.GetItems().front()->GetVisibilityLayers());
  VisualItemManager named;
  named.LoadNamedItemsFromStyle(&style, "items", "", -1, true, {"s3"});
  EXPECT_EQ("s3:0", Order(named));
  EXPECT_FALSE(named.GetSet("s3")->IsEnabled());
  // A later load appends, so "s1" and "s2" follow "s3" although they stand before it in the
  // style's table.
  named.LoadItemsByNamesFromStyle(&style, "items", "", -1, false, "s1", "s2", "");
  EXPECT_EQ("s3:0 s1:0 s2:0", Order(named));
  named.LoadNamedItemsFromStyle(&style, "nothing", "", -1, false, {"s1"});
  named.LoadItemsByNamesFromStyle(&style, "nothing", "", -1, false, "s1", "", "");
  EXPECT_EQ(3u, named.GetItems().size());
}

TEST_F(ItemManagerTest, DirectoriesPrefixTheImageFiles) {
  Solid("scene7/tree.png", 10, 10, Argb(255, 0, 255, 0));
  VisualItemManager m;
  std::unique_ptr<TLuaTable> t = Table("{ " + Entry("tree", 0, 0, 0, "tree.png") + " }");
  m.LoadItems(t.get(), "scene7/", -1, false);
  ASSERT_TRUE(m.GetSet("tree")->GetCurrentItem()->GetImage());
  // The size tells which file was loaded: this picture is 10 x 10, the ones from SetUp are 8 x 8
  // or 20 x 20.
  EXPECT_EQ(TPoint(10, 10), m.GetSet("tree")->GetCurrentItem()->GetImage()->GetSourceSize());
}

// ---- references --------------------------------------------------------------------------------

TEST_F(ItemManagerTest, ReferencesCopyTheMatchingLibraryItems) {
  Solid("global/cat.png", 10, 10, Argb(255, 255, 255, 255));
  Solid("scene/white.png", 8, 8, Argb(255, 255, 255, 255));
  // The reference 'cat' is meant to match "hall_cat" and "roof_cat" only. "hall_cats" has a letter
  // too many, "cat" has no part before the underscore, and "hall_dog" ends differently. The two
  // matches have indices 0 and 1, so they fill separate slots of the one set they end up in.
  std::unique_ptr<TLuaTable> library = Table(
      "{ " + Entry("hall_cat", 0, 1, 1, "cat.png") + ", " + Entry("hall_cats", 0, 1, 1, "cat.png") +
      ", " + Entry("cat", 0, 1, 1, "cat.png") + ", " + Entry("roof_cat", 1, 1, 1, "cat.png") + ", " +
      Entry("hall_dog", 0, 1, 1, "cat.png") + " }");
  VisualItemManager::SetGlobalItems(library.get(), "global/");
  EXPECT_EQ(library.get(), VisualItemManager::GetGlobalItems());
  EXPECT_EQ("global/", VisualItemManager::GetGlobalItemsDirectory());

  VisualItemManager m;
  std::unique_ptr<TLuaTable> scene =
      Table("{ " + Entry("before", 0, 0, 0) + ", { reference = 'cat', name = 'scene_cat', x = 300, y = 200 }, " +
            Entry("after", 0, 0, 0) + " }");
  // The reference is replaced in place by its matches, so both copies sit between "before" and
  // "after". They take the name of the reference and, like plain entries, the layer and the
  // disabled start given to the load.
  m.LoadItems(scene.get(), "scene/", 2, true);
  EXPECT_EQ("before:0 scene_cat:0 scene_cat:1 after:0", Order(m));
  VisualItemSet* cat = m.GetSet("scene_cat");
  ASSERT_EQ(2u, cat->GetItemCount());
  // Positions are image centres: x = 300 plus half of the 10 px width gives 305. The library's own
  // x of 1 is replaced, not added, or this would be 306.
  EXPECT_EQ(TVec2(305, 205), cat->GetItem(0)->GetImage()->GetPosition());
  EXPECT_EQ(TVec2(305, 205), cat->GetItem(1)->GetImage()->GetPosition());
  EXPECT_FALSE(cat->IsEnabled());
  EXPECT_EQ(2, cat->GetItem(1)->GetVisibilityLayers());
  EXPECT_EQ(nullptr, m.GetSet("hall_cat", true));

  // The reference entry's own name is what the filters see.
  VisualItemManager filtered;
  filtered.LoadItemsNamed(scene.get(), "scene/", -1, false, nullptr, {"scene_cat"});
  EXPECT_EQ("scene_cat:0 scene_cat:1", Order(filtered));
  VisualItemManager none;
  none.LoadItemsNamed(scene.get(), "scene/", -1, false, nullptr, {"hall_cat"});
  EXPECT_EQ("", Order(none));
}

TEST_F(ItemManagerTest, MaskedReferencesTakeTheirAlphaFromTheReferringFolder) {
  Solid("global/cat.png", 10, 10, Argb(255, 255, 255, 255));
  Solid("global/cat_alpha.png", 10, 10, Argb(255, 255, 255, 255));
  // The mask is opaque everywhere and differs only in brightness: white in columns 0 to 4, black
  // in 5 to 9. The library's own alpha picture is white all over, so a miss on the right half
  // proves that the mask has taken its place.
  ASSERT_TRUE(Picture("scene/cat_mask.png", 10, 10, [](int x, int) {
    return x < 5 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0);
  }, false));
  std::unique_ptr<TLuaTable> library =
      Table("{ { name = 'hall_cat', image = { image = 'cat.png', alpha = 'cat_alpha.png', scale = 2 } } }");
  VisualItemManager::SetGlobalItems(library.get(), "global/");
  VisualItemManager m;
  std::unique_ptr<TLuaTable> scene =
      Table("{ { reference = 'cat', name = 'scene_cat', x = 100, y = 100, mask = 'cat_mask.png' } }");
  m.LoadItems(scene.get(), "scene/", -1, false);
  VisualItemSet* cat = m.GetSet("scene_cat");
  ASSERT_TRUE(cat->GetCurrentItem());
  // The library entry asks for scale 2, which a masked reference does not take over.
  EXPECT_EQ(1.0f, cat->GetCurrentItem()->GetImage()->GetBaseScale());
  // With the image's left edge at 100, x = 102 is column 2, white in the mask and therefore hit; x
  // = 107 is column 7, black and therefore clear.
  EXPECT_TRUE(cat->HitTest(TPoint(102, 105), 0));
  EXPECT_FALSE(cat->HitTest(TPoint(107, 105), 0));
}

TEST_F(ItemManagerTest, ReferencesThatCannotBeExpandedStopTheProgram) {
  VisualItemManager m;
  std::unique_ptr<TLuaTable> plain = Table("{ { reference = 'cat', name = 'scene_cat' } }");
  std::unique_ptr<TLuaTable> masked = Table("{ { reference = 'cat', name = 'scene_cat', mask = 'm.png' } }");
  // This check has to run before SetGlobalItems below, since it needs the state without a library
  // that TearDown leaves behind.
  EXPECT_DEATH(m.LoadItems(plain.get(), "", -1, false),
               LogLine("Item reference 'cat' needs the global items, but none are loaded"));
  std::unique_ptr<TLuaTable> library =
      Table("{ " + Entry("hall_cat", 0, 0, 0) + ", { reference = 'dog', name = 'x' } }");
  VisualItemManager::SetGlobalItems(library.get(), "");
  EXPECT_DEATH(m.LoadItems(masked.get(), "", -1, false),
               LogLine("Too many references. with mask only one reference is allowed!"));
  // The library's nested reference is refused although its name 'x' does not match 'cat'; a
  // reference anywhere in the library is enough to stop the load.
  EXPECT_DEATH(m.LoadItems(plain.get(), "", -1, false),
               LogLine("Reference 'dog' inside the global items: the library holds item entries only"));
}

// ---- lookups -----------------------------------------------------------------------------------

TEST_F(ItemManagerTest, SetLookupsAnswerOrStopWithTheirMessages) {
  VisualItemManager m;
  std::unique_ptr<TLuaTable> t = Table("{ " + Entry("zoo_cat", 0, 0, 0) + " }");
  m.LoadItems(t.get(), "", -1, false);
  EXPECT_EQ(m.GetSets().at("zoo_cat"), m.GetSet("zoo_cat"));
  // The second argument allows a missing set and turns the stop into a null result.
  EXPECT_EQ(nullptr, m.GetSet("zoo_dog", true));
  EXPECT_DEATH(m.GetSet("zoo_dog"), LogLine("Set with name 'zoo_dog' not found"));

  // The last argument of GetSetByKey only excuses a key that is absent or holds an empty name. A
  // key that names an unknown set stops the program even with true, as the last check shows.
  std::unique_ptr<TLuaTable> keys = Table("{ target = 'zoo_cat', empty = '', wrong = 'zoo_dog' }");
  EXPECT_EQ(m.GetSet("zoo_cat"), m.GetSetByKey(keys.get(), "target", false));
  EXPECT_EQ(nullptr, m.GetSetByKey(keys.get(), "empty", true));
  EXPECT_EQ(nullptr, m.GetSetByKey(keys.get(), "absent", true));
  EXPECT_DEATH(m.GetSetByKey(keys.get(), "empty", false),
               LogLine("Name of input set 'empty' can not be retrieved"));
  EXPECT_DEATH(m.GetSetByKey(keys.get(), "absent", false),
               LogLine("Name of input set 'absent' can not be retrieved"));
  EXPECT_DEATH(m.GetSetByKey(keys.get(), "wrong", true),
               LogLine("Unable to retrieve item set 'zoo_dog' used by 'wrong'"));
}

TEST_F(ItemManagerTest, SetsAreCollectedByPrefixAndSwitchedByMask) {
  VisualItemManager m;
  std::unique_ptr<TLuaTable> t = Table("{ " + Entry("map_sky", 0, 0, 0) + ", " + Entry("hud_tip", 0, 0, 0) +
                                       ", " + Entry("ab", 0, 0, 0) + ", " + Entry("hud_", 0, 0, 0) + ", " +
                                       Entry("hud_bar", 0, 0, 0) + " }");
  m.LoadItems(t.get(), "", -1, false);
  VisualItemSetList hud, other;
  // The result is sorted by name and not by table order, so "hud_tip", loaded before the other
  // two, comes last. A name equal to the prefix counts as a match. "ab", shorter than the prefix,
  // goes into neither list.
  m.CollectSetsByPrefix(hud, "hud_", &other);
  ASSERT_EQ(3u, hud.size());
  EXPECT_EQ("hud_", hud[0]->GetName());
  EXPECT_EQ("hud_bar", hud[1]->GetName());
  EXPECT_EQ("hud_tip", hud[2]->GetName());
  ASSERT_EQ(1u, other.size());
  EXPECT_EQ("map_sky", other[0]->GetName());
  VisualItemSetList alone;
  // The second list may be null when the sets that do not match are of no interest.
  m.CollectSetsByPrefix(alone, "map", nullptr);
  ASSERT_EQ(1u, alone.size());

  // Bit i stands for position i in the list, not for an item index. 0x5 is binary 101, so
  // positions 0 and 2 are switched on and position 1, whose bit is clear, is switched off rather
  // than left alone.
  VisualItemManager::SetEnabledByMask(hud, 0x5);
  EXPECT_TRUE(hud[0]->IsEnabled());
  EXPECT_FALSE(hud[1]->IsEnabled());
  EXPECT_TRUE(hud[2]->IsEnabled());
  VisualItemManager::SetSelectableByMask(hud, 0x2);
  EXPECT_FALSE(hud[0]->IsSelectable());
  EXPECT_TRUE(hud[1]->IsSelectable());
  EXPECT_FALSE(hud[2]->IsSelectable());
}

// ---- hit tests ---------------------------------------------------------------------------------

TEST_F(ItemManagerTest, HitTestsFindTheTopmostItemAndShieldBelowPrSets) {
  struct Case {
    const char* what;
    const char* cover;       // name of the item drawn over "zoo_cat"
    const char* coverExtra;  // extra keys of the cover
    const char* found;       // set found at a point over both ("" for none)
  };
  // A set with "_pr_" in its name stops the search where it is hit, even when it cannot be
  // selected itself; then nothing is found. A disabled one is not hit at all, so the search goes
  // on below it.
  const std::vector<Case> cases = {
      {"a plain cover is found", "zoo_leaf", "", "zoo_leaf"},
      {"a cover that is not selectable lets the click through", "zoo_leaf",
       ", selectable = false", "zoo_cat"},
      {"a shield that is not selectable stops it", "zoo_pr_leaf", ", selectable = false", ""},
      {"a selectable shield is found itself", "zoo_pr_leaf", "", "zoo_pr_leaf"},
      {"a disabled shield does not shield", "zoo_pr_leaf", ", enabled = false", "zoo_cat"},
      {"an unnamed cover that is not selectable", "", ", selectable = false", "zoo_cat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VisualItemManager m;
    std::unique_ptr<TLuaTable> t =
        Table("{ " + Entry("zoo_cat", 0, 100, 100, "red.png") + ", " +
              Entry(c.cover, -1, 95, 100, "half.png", c.coverExtra) + " }");
    m.LoadItems(t.get(), "", -1, false);
    // The cover's unnamed entries are not in a set: "enabled" stays as the table says.
    if (std::string(c.coverExtra).find("enabled") != std::string::npos && *c.cover)
      m.GetSet(c.cover)->SetEnabled(false);
    // The cat covers x 100 to 119 and the cover's opaque half 95 to 104, so x = 102 lies on both.
    // A null result is compared as the empty string.
    VisualItemSet* found = m.FindSetAt(TPoint(102, 110), 0);
    EXPECT_EQ(std::string(c.found), found ? found->GetName() : std::string());
    // Beside the cover's opaque half only the item below is there.
    VisualItemSet* beside = m.FindSetAt(TPoint(110, 110), 0);
    ASSERT_TRUE(beside);
    EXPECT_EQ("zoo_cat", beside->GetName());
  }
  // The box-only flag reaches the images: the cover's clear half now counts.
  VisualItemManager m;
  std::unique_ptr<TLuaTable> t = Table("{ " + Entry("zoo_cat", 0, 100, 100, "red.png") + ", " +
                                       Entry("zoo_leaf", 0, 95, 100, "half.png") + " }");
  m.LoadItems(t.get(), "", -1, false);
  EXPECT_EQ("zoo_cat", m.FindSetAt(TPoint(110, 110), 0)->GetName());
  EXPECT_EQ("zoo_leaf", m.FindSetAt(TPoint(110, 110), 1)->GetName());
  EXPECT_EQ(m.GetItems().back(), m.FindItemAt(TPoint(110, 110), 1));
  EXPECT_EQ(nullptr, m.FindItemAt(TPoint(500, 500), 0));
  EXPECT_EQ(nullptr, m.FindSetAt(TPoint(500, 500), 0));
}

TEST_F(ItemManagerTest, TwoEntriesOfOneTableForOneSlotStopTheProgramNamingBoth) {
  // The first would stay drawn and hit, but belong to no set.
  Solid("global/cat.png", 10, 10, Argb(255, 255, 255, 255));
  // 'cat' matches two library entries that both have index 0, so that clash is inside the library
  // and is reported with its entry numbers. 'dog' matches just one, so its clash is between two
  // entries of the scene table.
  std::unique_ptr<TLuaTable> library = Table(
      "{ " + Entry("hall_cat", 0, 1, 1, "cat.png") + ", " + Entry("roof_cat", 0, 1, 1, "cat.png") +
      ", " + Entry("roof_dog", 0, 1, 1, "cat.png") + " }");
  struct Case {
    std::string table;
    std::string message;
  };
  // Entries are counted from 1 and over the whole table: the "zoo_dog" between the two cats makes
  // the second one entry 3. The item number in the message is the slot, not the entry.
  const std::vector<Case> cases = {
      {"{ " + Entry("zoo_cat", 0, 100, 100, "red.png") + ", " + Entry("zoo_dog", 0, 0, 0) + ", " +
           Entry("zoo_cat", 0, 300, 100, "blue.png") + " }",
       "Item table 'scene_items': entries 1 and 3 are both item 0 of 'zoo_cat'"},
      {"{ " + Entry("zoo_cat", 2, 0, 0) + ", " + Entry("zoo_cat", 2, 0, 0) + " }",
       "Item table 'scene_items': entries 1 and 2 are both item 2 of 'zoo_cat'"},
      // No index (or a negative one) is slot 0.
      {"{ " + Entry("zoo_cat", -1, 0, 0) + ", " + Entry("zoo_cat", 0, 0, 0) + " }",
       "Item table 'scene_items': entries 1 and 2 are both item 0 of 'zoo_cat'"},
      {"{ " + Entry("zoo_cat", 0, 0, 0) + ", { reference = 'dog', name = 'zoo_cat' } }",
       "Item table 'scene_items': entries 1 and 2 are both item 0 of 'zoo_cat'"},
      {"{ { reference = 'cat', name = 'zoo_cat' } }",
       "Item table 'global items': entries 1 and 2 are both item 0 of 'zoo_cat'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    VisualItemManager::SetGlobalItems(library.get(), "global/");
    // Loading through a style gives the table a name, its key, which the message then quotes.
    // Tables passed straight to LoadItems have none, and their messages begin with a bare "Item
    // table".
    TWindowStyle style(Table("{ scene_items = " + c.table + " }").release());
    VisualItemManager m;
    EXPECT_DEATH(m.LoadItemsFromStyle(&style, "scene_items", "", -1, false), LogLine(c.message));
  }
  // The same slot from two tables: the later one takes it, as a later table draws over.
  VisualItemManager m;
  std::unique_ptr<TLuaTable> first = Table("{ " + Entry("zoo_cat", 0, 100, 100, "red.png") + " }");
  std::unique_ptr<TLuaTable> second = Table("{ " + Entry("zoo_cat", 0, 300, 100, "blue.png") + " }");
  m.LoadItems(first.get(), "", -1, false);
  m.LoadItems(second.get(), "", -1, false);
  EXPECT_EQ(m.GetItems().back(), m.GetSet("zoo_cat")->GetItem(0));
}

TEST_F(ItemManagerTest, IndicesBeyondTheLimitStopTheProgramNamingTableAndEntry) {
  // An index of 3e9 asked for two billion slots (16 GiB).
  struct Case {
    const char* index;
    const char* message;
  };
  // The index is pasted in as a Lua expression, so 1/0 gives infinity and 0/0 gives NaN. NaN
  // compares false with every number, so a limit check written only as "index > 9999" would let it
  // pass.
  const std::vector<Case> cases = {
      {"3e9", "Item table: entry 2 ('zoo_cat') has index 3000000000, more than 9999"},
      {"10000", "Item table: entry 2 ('zoo_cat') has index 10000, more than 9999"},
      {"1/0", "Item table: entry 2 ('zoo_cat') has index inf, more than 9999"},
      {"0/0", "Item table: entry 2 ('zoo_cat') has index -nan, more than 9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    VisualItemManager m;
    std::unique_ptr<TLuaTable> t = Table("{ " + Entry("zoo_dog", 0, 0, 0) +
                                         ", { name = 'zoo_cat', index = " + c.index + " } }");
    EXPECT_DEATH(m.LoadItems(t.get(), "", -1, false), LogLine(c.message));
  }
  VisualItemManager m;
  std::unique_ptr<TLuaTable> t = Table("{ { name = 'zoo_cat', index = 9999 } }");
  m.LoadItems(t.get(), "", -1, false);
  // 9999 is the last index allowed. The set grows to the highest index plus one, so this single
  // entry makes 10000 slots, all but the last of them empty.
  EXPECT_EQ(10000u, m.GetSet("zoo_cat")->GetItemCount());
}

// ---- frame -------------------------------------------------------------------------------------

TEST_F(ItemManagerTest, DrawFollowsTableOrderAndTheLayerMask) {
  VisualItemManager m;
  std::unique_ptr<TLuaTable> first = Table("{ " + Entry("a", 0, 100, 100, "red.png") + " }");
  std::unique_ptr<TLuaTable> second =
      Table("{ " + Entry("b", 0, 110, 110, "blue.png") + ", " +
            Entry("c", 0, 300, 300, "red.png", ", visibility_layers = 2") + " }");
  m.LoadItems(first.get(), "", -1, false);
  m.LoadItems(second.get(), "", -1, false);
  // Red covers 100 to 119 and blue 110 to 129 in both directions, so (105, 105) is red alone and
  // (115, 115) lies on both. "c" keeps its layer 2 from the table, because the load passes -1, and
  // is left out by mask 1.
  std::vector<uint32_t> px = Frame([&] { m.Draw(1); });
  EXPECT_RGB_NEAR(At(px, 105, 105), 255, 0, 0, 2);
  EXPECT_RGB_NEAR(At(px, 115, 115), 0, 0, 255, 2);  // the later table on top
  EXPECT_RGB_NEAR(At(px, 310, 310), 0, 0, 0, 2);
  px = Frame([&] { m.Draw(2); });
  EXPECT_RGB_NEAR(At(px, 115, 115), 0, 0, 0, 2);
  EXPECT_RGB_NEAR(At(px, 310, 310), 255, 0, 0, 2);
}

TEST_F(ItemManagerTest, UpdateRunsTheSetsAndStepsParticlesAtMostSixteenMilliseconds) {
  // A life of 100000 is far longer than the time the test lets pass, so particle 0 stays alive and
  // its age can be followed through all the updates.
  testsupport::WriteFile(ContentPath("steady.lua"),
                         "emitter = { loop = true, duration = 100, life = 100000, size = 4 }\n");
  VisualItemManager m;
  std::unique_ptr<TLuaTable> t = Table("{ { name = 'dust', particles = 'steady.lua' } }");
  m.LoadItems(t.get(), "", -1, false);
  TLuaParticleSystem* ps = m.GetItems().front()->GetParticles();
  ASSERT_TRUE(ps && ps->GetParticleCount() > 0);
  const float age = ps->GetParticle(0).age;
  // Without a clock the particles stand still.
  EXPECT_TRUE(m.Update());
  EXPECT_FLOAT_EQ(age, ps->GetParticle(0).age);
  m.SetClock(&clock_);
  EXPECT_EQ(&clock_, m.GetClock());
  fw::TimeSource::Advance(100);
  m.Update();
  // 100 ms have passed but the step is cut to 16. The other 84 ms are dropped, not saved up: the
  // next 5 ms bring the age to 16 + 5 = 21.
  EXPECT_FLOAT_EQ(age + 16, ps->GetParticle(0).age);
  fw::TimeSource::Advance(5);
  m.Update();
  EXPECT_FLOAT_EQ(age + 21, ps->GetParticle(0).age);
  m.GetSet("dust")->SetEnabled(false);
  fw::TimeSource::Advance(5);
  // With its only set switched off the manager has nothing left to run; Update says so by
  // returning false, and the particles keep their age.
  EXPECT_FALSE(m.Update());
  EXPECT_FLOAT_EQ(age + 21, ps->GetParticle(0).age);

  // The sets' animations run in the same update.
  std::unique_ptr<TLuaTable> plain = Table("{ " + Entry("fade", 0, 0, 0) + " }");
  m.LoadItems(plain.get(), "", -1, false);
  // The first update after the call still leaves the image at full alpha; the second takes off one
  // step of 0.02.
  m.GetSet("fade")->SetEnabledFaded(false);
  EXPECT_TRUE(m.Update());
  EXPECT_EQ(1.0f, m.GetSet("fade")->GetCurrentItem()->GetImage()->GetAlpha());
  m.Update();
  EXPECT_NEAR(0.98f, m.GetSet("fade")->GetCurrentItem()->GetImage()->GetAlpha(), 1e-6);
}

// ---- editing -----------------------------------------------------------------------------------

TEST_F(ItemManagerTest, InsertedItemsJoinTheDrawListAndTheirSets) {
  VisualItemManager m;
  std::unique_ptr<TLuaTable> t = Table("{ " + Entry("a", 0, 0, 0) + ", " + Entry("b", 4, 0, 0) + " }");
  m.LoadItems(t.get(), "", -1, false);
  VisualItem* a = m.GetItems().front();
  VisualItem* b = m.GetItems().back();

  // An item that was inserted belongs to the manager, so the test does not delete it.
  VisualItem* before = new VisualItem("white.png", "b", 0, 0, false);
  before->SetIndex(2);
  EXPECT_EQ(before, m.InsertItemBefore(before, a));
  VisualItem* after = new VisualItem("white.png", "b", 0, 0, false);
  EXPECT_EQ(after, m.InsertItemAfter(after, a));
  VisualItem* fresh = new VisualItem("white.png", "food+0", 0, 0, false);
  EXPECT_EQ(fresh, m.InsertItemAfter(fresh, b));
  // "b" reaches up to slot 4, so an item inserted without an index gets the next one, 5; the one
  // given index 2 keeps it. In a set that did not exist before, the item gets index 1 and slot 0
  // stays empty, which is why "food+0" counts two items.
  EXPECT_EQ("b:2 a:0 b:5 b:4 food+0:1", Order(m));
  EXPECT_EQ(before, m.GetSet("b")->GetItem(2));
  EXPECT_EQ(after, m.GetSet("b")->GetItem(5));
  EXPECT_EQ(fresh, m.GetSet("food+0")->GetItem(1));
  EXPECT_EQ(2u, m.GetSet("food+0")->GetItemCount());

  // An anchor that is not in the list: nothing happens.
  VisualItem stray("white.png", "c", 0, 0, false);
  // When the anchor is unknown the manager does not take the item over, so the caller must still
  // delete it; the smart pointer does that here.
  std::unique_ptr<VisualItem> orphan(new VisualItem("white.png", "c", 0, 0, false));
  EXPECT_EQ(nullptr, m.InsertItemAfter(orphan.get(), &stray));
  EXPECT_EQ(nullptr, m.InsertItemBefore(orphan.get(), &stray));
  EXPECT_EQ(nullptr, m.GetSet("c", true));
  EXPECT_EQ(5u, m.GetItems().size());
}

TEST_F(ItemManagerTest, RemovedItemsAndSetsLeaveTheManagerWithoutBeingDeleted) {
  VisualItemManager m;
  std::unique_ptr<TLuaTable> t = Table("{ " + Entry("a", 0, 0, 0) + ", " + Entry("b", 0, 0, 0) + ", " +
                                       Entry("a", 1, 0, 0) + ", " + Entry("c", 0, 0, 0) + " }");
  m.LoadItems(t.get(), "", -1, false);
  std::unique_ptr<VisualItem> c(m.GetSet("c")->GetCurrentItem());
  // RemoveItem only takes the item off the draw list. Its set still points to it, and removing it
  // a second time does nothing.
  m.RemoveItem(c.get());
  EXPECT_EQ("a:0 b:0 a:1", Order(m));
  EXPECT_EQ(c.get(), m.GetSet("c")->GetCurrentItem());  // still in its set
  m.RemoveItem(c.get());
  EXPECT_EQ(3u, m.GetItems().size());

  std::unique_ptr<VisualItemSet> a(m.GetSet("a"));
  std::unique_ptr<VisualItem> a0(a->GetItem(0)), a1(a->GetItem(1));
  // RemoveSet also takes the set's items off the draw list, while the set itself keeps its
  // pointers to them. From here on the test owns the set and both items.
  m.RemoveSet(a.get());
  EXPECT_EQ("b:0", Order(m));
  EXPECT_EQ(nullptr, m.GetSet("a", true));
  EXPECT_EQ(2u, a->GetItemCount());

  // A set added under a taken name replaces the old entry, which is not deleted.
  std::unique_ptr<VisualItemSet> oldB(m.GetSet("b"));
  VisualItemSet* newB = new VisualItemSet("b");
  m.AddSet(newB);
  EXPECT_EQ(newB, m.GetSet("b"));
  EXPECT_EQ("b", oldB->GetName());
  m.Move(TVec2(10, 20));
  // Move works on the draw list and not on the sets, so the item moves even though its set has
  // been replaced. Its centre was (4, 4), half of 8 px, and ends at (14, 24).
  EXPECT_EQ(TVec2(14, 24), oldB->GetCurrentItem()->GetImage()->GetPosition());
  // The removed items and sets are still alive here and are deleted only at the end of the test,
  // so Clear must not delete what has left the manager, or they would be freed twice. That
  // includes item "c", which its set still points to.
  m.Clear();
  EXPECT_TRUE(m.GetItems().empty());
  EXPECT_TRUE(m.GetSets().empty());
}

}  // namespace
