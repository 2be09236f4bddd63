// Scene items and HUD entries: which sets an item's state switches on and makes
// clickable, the HUD lines of items and item vectors, the three state bits and the enabled
// flag of every item in a vector's record slot, the links between items and entries, the
// entries' hit boxes, colours and reveal shift, the building of the HUD's entries, and
// the pick-up flight of a found item reaching its HUD line. Headless, on virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../toolkit/item_test_util.h"
#include "fw/prefs.h"
#include "fw/stringtable.h"
#include "fw/text.h"
#include "fw/time.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene/scene_indices.h"
#include "shell/constants.h"
#include "shell/progress_record.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "test_support.h"
#include "toolkit/effect_list.h"
#include "toolkit/font_manager.h"
#include "toolkit/image.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

using itemtest::Argb;
using itemtest::ItemTest;
using testsupport::LogLine;

// The difference is tested in both directions, which bounds its size by 1e-3 without an absolute
// value. Alpha is compared too.
bool Near(const TColor& a, const TColor& b) {
  auto close = [](float x, float y) { return x - y < 1e-3f && y - x < 1e-3f; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// Items are tested without a GameScreen here: scene_ and hud_ are two separate managers that stand
// in for the scene's and the HUD's sets, and Plain() or the Create functions make items over them.
// Time is virtual, so pulses and flights move only when a test advances the clock.
class ManipulableItemTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    fw::TimeSource::UseVirtual(1000);
    ResetSceneIndices();
    testsupport::WriteFile(ContentPath("fonts/scripts/font.lua"), R"(
      function GetFontFamily(name) return "DejaVu Sans" end
      function GetFontSize(name) if name == "hud_entry" then return 18 end return 12 end
    )");
    testsupport::WriteFile(ContentPath("scripts/common_sounds.lua"), "return {}\n");
    testsupport::WriteFile(ContentPath("particleeffects/pickup.lua"),
                           "emitter = { life = 200, size = 4 }\n");
    // The sizes matter to the drawing and hit tests: cup.png is exactly 2:1, the limit between
    // fitting a held picture by height and by width, and icon.png gives the 50 x 30 hit box.
    Solid("cup.png", 40, 20, Argb(255, 255, 0, 0));
    Solid("icon.png", 50, 30, Argb(255, 0, 255, 0));
    Solid("wide.png", 120, 20, Argb(255, 0, 0, 255));
    // An item made by set name looks up its text under "str_" plus that name. In str_zoo_left the
    // %1 is filled with a counted item's number of sets in play.
    TStringTable* strings = sPlatform->GetStringTable();
    strings->Set("str_zoo_cup", "Cup");
    strings->Set("str_zoo_hat", "Hat");
    strings->Set("str_zoo_left", "%1 left");
    ExtendedSoundManager::Create();

    scene_.reset(new VisualItemManager());
    hud_.reset(new VisualItemManager());
    // In the scene zoo_cup_sil is a silhouette that an item must be given by name. The HUD's
    // zoo_cup_silhouette is found from the item's name and serves as its icon. zoo_hat exists in
    // both managers to show which one is searched first, and it has no icon.
    Load(*scene_, "{ " + Entry("zoo_cup", "cup.png", 100, 100) + ", " +
                      Entry("zoo_cup_sil", "cup.png", 300, 100) + ", " +
                      Entry("zoo_hat", "cup.png", 500, 100) + ", " +
                      Entry("zoo_wide", "wide.png", 200, 300) + " }");
    Load(*hud_, "{ " + Entry("zoo_cup_silhouette", "icon.png", 0, 700) + ", " +
                    Entry("zoo_hat", "icon.png", 60, 700) + " }");
  }
  void TearDown() override {
    // Items keep pointers to sets of both managers, so they go before the managers do. Copies of
    // sets left over from flights are ended after that.
    ManipulableItem::DestroyAll();
    scene_.reset();
    hud_.reset();
    VisualItemSet::DestroyClones();
    ExtendedSoundManager::Destroy();
    FontManager::Destroy();
    ResetSceneIndices();
    fw::TimeSource::UseVirtual(0);
    ItemTest::TearDown();
  }

  static std::string Entry(const std::string& name, const std::string& image, int x, int y) {
    return "{ name = '" + name + "', image = { image = '" + image + "', x = " + std::to_string(x) +
           ", y = " + std::to_string(y) + " } }";
  }
  void Load(VisualItemManager& m, const std::string& table) {
    // The Lua table lives only for this call. Tests may load further sets into a manager that is
    // already filled.
    std::unique_ptr<TLuaTable> t = Table(table);
    m.LoadItems(t.get(), "", -1, false);
  }
  // A plain item of the scene set `set` (no icon, no own set), display key "str_zoo_cup".
  ManipulableItem* Plain(int state, const std::string& set = "zoo_cup",
                         const std::string& silhouette = "", bool silhouetteMode = false) {
    // The new item enters itself in the list behind GetAll(), so a test need not delete it:
    // TearDown destroys whatever is left. Whatever set is chosen, the display text is "Cup"
    // because the key is fixed.
    return new ManipulableItem(scene_.get(), hud_.get(), state, set, "", "", silhouette,
                               "str_zoo_cup", false, "", nullptr, silhouetteMode);
  }
  // The same name can give two different sets, one from each manager, so tests pick the manager by
  // the helper they call.
  VisualItemSet* S(const std::string& name) { return scene_->GetSet(name); }
  VisualItemSet* H(const std::string& name) { return hud_->GetSet(name); }

  std::unique_ptr<VisualItemManager> scene_;
  std::unique_ptr<VisualItemManager> hud_;
};

// ---- construction ------------------------------------------------------------------------------

TEST_F(ManipulableItemTest, NamedItemsFindTheirSetsIconAndLocalizedName) {
  ManipulableItem* cup = ManipulableItem::CreateNamedItem("zoo_cup", scene_.get(), hud_.get(),
                                                          nullptr, "shells");
  ASSERT_EQ(1u, cup->GetItemSets().size());
  EXPECT_EQ(S("zoo_cup"), cup->GetItemSets()[0]);
  // The icon comes from the HUD manager under the item's name plus "_silhouette".
  ASSERT_EQ(1u, cup->GetIconSets().size());
  EXPECT_EQ(H("zoo_cup_silhouette"), cup->GetIconSets()[0]);
  EXPECT_EQ(S("zoo_cup"), cup->GetOwnSet());  // the HUD has no set of that name
  EXPECT_TRUE(cup->GetSilhouetteSets().empty());
  EXPECT_EQ("Cup", cup->GetDisplayName());
  EXPECT_EQ("shells", cup->GetCategory());
  EXPECT_EQ(kItemShown, cup->GetState());
  EXPECT_FALSE(cup->IsCounted());
  EXPECT_FALSE(cup->IsSilhouetteMode());
  EXPECT_TRUE(cup->IsUsable());
  EXPECT_TRUE(cup->IsEnabled());

  // The own set is looked for in the HUD first; no "_silhouette" set means no icon.
  std::unique_ptr<TLuaTable> entry = Table("{ item_set = 'zoo_hat' }");
  ManipulableItem* hat =
      ManipulableItem::CreateListItem(entry.get(), scene_.get(), hud_.get(), nullptr, "colllist");
  EXPECT_EQ(H("zoo_hat"), hat->GetOwnSet());
  EXPECT_TRUE(hat->GetIconSets().empty());
  EXPECT_EQ("Hat", hat->GetDisplayName());
  EXPECT_FALSE(H("zoo_hat")->IsEnabled());  // own and icon sets are never drawn by the manager

  EXPECT_TRUE(cup->ContainsSet(S("zoo_cup"), true));
  EXPECT_FALSE(cup->ContainsSet(S("zoo_hat"), false));
  ManipulableItem* sil = Plain(kItemShown, "zoo_cup", "zoo_cup_sil");
  // With true only the item's own picture sets are searched; with false its silhouette sets count
  // as well. That is why the same set gives both answers here.
  EXPECT_FALSE(sil->ContainsSet(S("zoo_cup_sil"), true));
  EXPECT_TRUE(sil->ContainsSet(S("zoo_cup_sil"), false));

  // The three are cup, hat and the silhouette item from Plain(), so items register themselves
  // whichever way they are made.
  EXPECT_EQ(3u, ManipulableItem::GetAll().size());
  ManipulableItem::DestroyAll();
  EXPECT_TRUE(ManipulableItem::GetAll().empty());
}

TEST_F(ManipulableItemTest, MissingSetsAndKeysStopTheProgram) {
  // A death test runs its statement in a child process, so the program stop and anything built
  // before it leave this process as it was.
  EXPECT_DEATH(Plain(kItemShown, "zoo_none"), LogLine("Set with name 'zoo_none' not found"));
  // The table is filled in but uses the key of a plain set entry, so it is the absence of item_set
  // that stops the program.
  std::unique_ptr<TLuaTable> entry = Table("{ name = 'zoo_cup' }");
  EXPECT_DEATH(
      ManipulableItem::CreateListItem(entry.get(), scene_.get(), hud_.get(), nullptr, ""),
      LogLine("Required string 'item_set' is empty or was not specified"));
}

// ---- states and sets ---------------------------------------------------------------------------

TEST_F(ManipulableItemTest, EachStateSwitchesTheItemAndSilhouetteSets) {
  // -1: left as it was (every set starts enabled and selectable).
  struct Case {
    int state;
    bool silhouetteMode;
    // For each of the two sets: is it enabled, and can it be clicked. 1 means yes, 0 means no.
    int itemOn, itemClick, silOn, silClick;
  };
  // State 1 shows how the mode matters: without it the item alone is on and clickable and the
  // silhouette is off, with it both are on and clickable. In state 2 with the mode the roles swap,
  // and only the silhouette can be clicked. State 6 is unknown and touches neither set.
  const Case cases[] = {
      {0, false, 1, 0, 0, -1}, {0, true, 1, 0, 1, -1},  {1, false, 1, 1, 0, -1},
      {1, true, 1, 1, 1, 1},   {2, false, 0, -1, 0, -1}, {2, true, 0, 0, 1, 1},
      {3, false, 0, -1, 0, -1}, {3, true, 0, -1, 0, -1}, {4, false, 0, -1, 1, -1},
      {4, true, 0, -1, 1, 0},  {5, true, 0, -1, 0, -1}, {6, true, -1, -1, -1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.state) + (k.silhouetteMode ? " silhouette mode" : ""));
    ManipulableItem* item = Plain(kItemShown, "zoo_cup", "zoo_cup_sil", k.silhouetteMode);
    // Both flags are forced on for each case, since the sets are shared by all cases. A value the
    // item leaves alone can then be recognised as still true.
    for (VisualItemSet* s : {S("zoo_cup"), S("zoo_cup_sil")}) {
      s->SetEnabled(true);
      s->SetSelectable(true);
    }
    item->SetState(k.state);
    // The item was built in kItemShown, so setting that state again is no change. Applying it
    // explicitly makes the sets follow after the reset above.
    if (k.state == kItemShown) item->ApplyState();
    auto expect = [](int want, bool got) {
      if (want >= 0) EXPECT_EQ(want == 1, got); else EXPECT_TRUE(got);
    };
    expect(k.itemOn, S("zoo_cup")->IsEnabled());
    expect(k.itemClick, S("zoo_cup")->IsSelectable());
    expect(k.silOn, S("zoo_cup_sil")->IsEnabled());
    expect(k.silClick, S("zoo_cup_sil")->IsSelectable());
    // Each case ends its item so that no earlier one is left holding the same two sets.
    delete item;
  }
}

TEST_F(ManipulableItemTest, TheSetMaskKeepsMaskedSetsOff) {
  ManipulableItem* item = Plain(kItemShown);
  // Bit i of the mask lets set i of the item come on. With 0 even an item to be found shows
  // nothing.
  item->SetSetMask(0);
  item->SetState(kItemToFind);
  EXPECT_FALSE(S("zoo_cup")->IsEnabled());
  EXPECT_FALSE(S("zoo_cup")->IsSelectable());
  item->SetSetMask(1);
  // The new mask is carried over to the sets by Refresh(), with the state left at kItemToFind.
  item->Refresh();
  EXPECT_TRUE(S("zoo_cup")->IsEnabled());
  EXPECT_TRUE(S("zoo_cup")->IsSelectable());
}

TEST_F(ManipulableItemTest, ADisabledItemKeepsItsStateAndItsHudLine) {
  ManipulableItem* item = Plain(kItemToFind);
  HudEntry entry;
  item->SetHudEntry(&entry);
  ASSERT_EQ("Cup", entry.GetText());
  // SetEnabled() answers how many items are enabled afterwards, which for a single item is 0 or 1.
  EXPECT_EQ(0, item->SetEnabled(false));
  EXPECT_FALSE(item->NeedsHudEntry());
  // While the item is disabled a new state is dropped, not remembered: after enabling it again the
  // item is still to be found, and kItemFound has to be set once more to blank the line.
  item->SetState(kItemFound);
  EXPECT_EQ(kItemToFind, item->GetState());
  EXPECT_EQ("Cup", entry.GetText());
  // Disabling concerns the item's part in the game; its picture in the scene stays switched on.
  EXPECT_TRUE(S("zoo_cup")->IsEnabled());
  EXPECT_EQ(1, item->SetEnabled(true));
  EXPECT_TRUE(item->NeedsHudEntry());
  item->SetState(kItemFound);
  EXPECT_EQ("", entry.GetText());
  // State kItemDisabled is separate from the enabled flag. Either one is enough to deny the item a
  // HUD line.
  item->SetState(kItemDisabled);
  EXPECT_FALSE(item->NeedsHudEntry());
}

// ---- HUD lines ---------------------------------------------------------------------------------

TEST_F(ManipulableItemTest, AnItemsHudLineFollowsItsState) {
  ManipulableItem* cup = ManipulableItem::CreateNamedItem("zoo_cup", scene_.get(), hud_.get(),
                                                          nullptr, "");
  ManipulableItem* hat = ManipulableItem::CreateNamedItem("zoo_hat", scene_.get(), hud_.get(),
                                                          nullptr, "");
  HudEntry a, b;
  cup->SetHudEntry(&a);
  hat->SetHudEntry(&b);
  // An entry linked in state 0 stays without an icon, and it gets one only when the item is put in
  // play below.
  EXPECT_TRUE(cup->IsDone());  // state 0: nothing to find yet
  EXPECT_EQ(nullptr, a.GetIconSet());

  cup->SetState(kItemToFind);
  hat->SetState(kItemToFind);
  EXPECT_FALSE(cup->IsDone());
  // With an icon the entry shows the icon set and keeps the scene picture for the hand.
  EXPECT_EQ(H("zoo_cup_silhouette"), a.GetIconSet());
  EXPECT_EQ(VisualItemSet::GetCurrentImage(S("zoo_cup")), a.GetItemImage());
  EXPECT_FALSE(a.IsHighlighted());
  // Without one it shows the name.
  EXPECT_EQ(nullptr, b.GetIconSet());
  EXPECT_EQ("Hat", b.GetText());
  EXPECT_TRUE(Near(kColorWhite, b.GetColorA()));
  EXPECT_TRUE(Near(kColorHudOrange, b.GetPulseA()));

  hat->SetState(kItemHeld);
  EXPECT_TRUE(b.IsHighlighted());
  // A held item's text swings between blue and black, where an item to be found starts from plain
  // white.
  EXPECT_TRUE(Near(kColorHudBlue, b.GetColorA()));
  EXPECT_TRUE(Near(kColorBlack, b.GetColorB()));
  EXPECT_TRUE(Near(kColorHudOrange, b.GetPulseB()));

  for (int state : {kItemFound, kItemFoundSilhouette, kItemDisabled, kItemShown}) {
    // Going back to kItemToFind fills the line again, so each state has to do the blanking itself
    // and cannot pass on what the previous one left.
    cup->SetState(kItemToFind);
    cup->SetState(state);
    EXPECT_EQ("", a.GetText()) << state;
    EXPECT_EQ(nullptr, a.GetIconSet()) << state;
    EXPECT_FALSE(a.IsHighlighted()) << state;
    EXPECT_TRUE(cup->IsDone()) << state;
  }
}

TEST_F(ManipulableItemTest, ACountedItemShowsHowManyOfItsSetsAreInPlay) {
  ManipulableItem* item = new ManipulableItem(scene_.get(), hud_.get(), kItemToFind, "zoo_cup", "",
                                              "", "", "str_zoo_left", true, "", nullptr, false);
  EXPECT_EQ("str_zoo_left", item->GetDisplayName());  // a key until it is shown
  HudEntry entry;
  // The link is made from the entry's side this time. It fills in the text at once, with the
  // number of sets in play put into the localized string.
  entry.SetItem(item);
  EXPECT_EQ("1 left", entry.GetText());
  // The number follows the mask and not the size of the set list: the item still has one set, but
  // none may come on.
  item->SetSetMask(0);
  item->Refresh();
  EXPECT_EQ("0 left", entry.GetText());
}

TEST_F(ManipulableItemTest, AnUnknownStateOnTheHudLineStopsTheProgram) {
  ManipulableItem* item = Plain(kItemToFind);
  HudEntry entry;
  item->SetHudEntry(&entry);
  // The stop comes from filling the HUD line. Without a linked entry, state 6 merely leaves the
  // sets as they are, as the last row of the state table shows.
  EXPECT_DEATH(item->SetState(6), LogLine("Unknown state 6"));
}

TEST_F(ManipulableItemTest, ACollectionsLineCountsWhatIsLeftAndBlanksWhenAllAreFound) {
  ManipulableItemVector shells(ManipulableItemVector::kCollection, "Shells");
  // A vector of kListItems has no line of its own: its text stays blank and it counts as done
  // although its item is still to be found.
  ManipulableItemVector list(ManipulableItemVector::kListItems, "");
  EXPECT_FALSE(shells.GetEnabledFlag());
  for (int i = 0; i < 3; ++i) shells.AddItem(Plain(kItemToFind));
  list.AddItem(Plain(kItemToFind));
  HudEntry line, blank;
  shells.SetHudEntry(&line);
  list.SetHudEntry(&blank);
  EXPECT_EQ("Shells x3", line.GetText());
  EXPECT_FALSE(shells.IsDone());
  EXPECT_EQ("", blank.GetText());
  EXPECT_TRUE(list.IsDone());
  // The items' own entry is the collection's.
  EXPECT_EQ(&line, shells[1]->GetHudEntry());
  // GetHudEntry() falls back to the entry of the vector the item is in, while GetOwnHudEntry()
  // reports only an entry linked to the item itself.
  EXPECT_EQ(nullptr, shells[1]->GetOwnHudEntry());

  shells[0]->SetState(kItemFound);
  shells.UpdateHudEntry();
  EXPECT_EQ("Shells x2", line.GetText());
  EXPECT_EQ(shells[1], shells.FirstPickable());
  shells[1]->SetState(kItemHeld);
  shells.UpdateHudEntry();
  EXPECT_EQ("Shells x1", line.GetText());  // held items are not counted as left
  // FirstPickable() still answers the held item, so it skips only the found item 0 and does not
  // follow the number shown on the line.
  EXPECT_EQ(shells[1], shells.FirstPickable());
  shells[1]->SetState(kItemFound);
  shells[2]->SetState(kItemFound);
  shells.UpdateHudEntry();
  EXPECT_EQ("", line.GetText());
  EXPECT_TRUE(shells.IsDone());
  EXPECT_EQ(nullptr, shells.FirstPickable());

  // IsEnabled() asks the items: one enabled item is enough, which is why enabling shells[2] alone
  // turns the answer back to true. SetEnabled() passes the value on to every item and returns how
  // many are enabled afterwards.
  EXPECT_TRUE(shells.IsEnabled());
  EXPECT_EQ(0, shells.SetEnabled(false));
  EXPECT_FALSE(shells[2]->IsEnabled());
  EXPECT_FALSE(shells.IsEnabled());
  shells[2]->SetEnabled(true);
  EXPECT_TRUE(shells.IsEnabled());
  EXPECT_EQ(3, shells.SetEnabled(true));
  EXPECT_EQ(3, shells.Count());
}

TEST_F(ManipulableItemTest, CountingInARangeClampsTheRangeAndCountsTheLastItem) {
  std::vector<ManipulableItem*> items;
  for (int s : {3, 1, 3, 3}) items.push_back(Plain(s));
  struct Case { int state, first, last, count; };
  // The states are 3, 1, 3, 3. The range -5..1 becomes 0..1 and holds one item in state 3; 2..99
  // becomes 2..3 and holds two. Both ends belong to the range, so 3..3 still counts one item,
  // while the reversed 3..2 counts none.
  const Case cases[] = {{3, 0, 3, 3}, {3, -5, 1, 1}, {3, 2, 99, 2}, {1, 1, 1, 1},
                        {1, 2, 3, 0}, {3, 3, 2, 0},  {3, 3, 3, 1}};
  for (const Case& k : cases)
    EXPECT_EQ(k.count, CountItemsInStateRange(items, k.state, k.first, k.last))
        << k.state << " " << k.first << ".." << k.last;
  EXPECT_EQ(3, CountItemsInState(items, 3));
  items[1]->SetState(3);
  EXPECT_EQ(4, CountItemsInState(items, 3));  // a list all found counts its full size
}

// ---- the record --------------------------------------------------------------------------------

TEST_F(ManipulableItemTest, VectorsTakeRecordSlotsInOrderAndStartAgainWhenAllAreGone) {
  {
    // The slot says where in the record a vector is stored. Vectors made in the same order on each
    // load therefore find their own data again.
    ManipulableItemVector a(1, ""), b(2, "x");
    EXPECT_EQ(0, a.GetSlotIndex());
    EXPECT_EQ(1, b.GetSlotIndex());
    EXPECT_EQ(2, ManipulableItemVector::GetLiveCount());
    {
      ManipulableItemVector c(1, "");
      EXPECT_EQ(2, c.GetSlotIndex());
    }
    // The third vector has already gone, but its slot 2 is not handed out again because a and b
    // are still alive.
    ManipulableItemVector d(1, "");
    EXPECT_EQ(3, d.GetSlotIndex());  // numbering restarts only once none is alive
  }
  EXPECT_EQ(0, ManipulableItemVector::GetLiveCount());
  ManipulableItemVector e(1, "");
  EXPECT_EQ(0, e.GetSlotIndex());
}

TEST_F(ManipulableItemTest, AVectorStoresThreeStateBitsAndTheEnabledFlagOfEachItem) {
  // The values run through every state from 0 to 5, which need three bits. State 5, binary 101,
  // sets the item's bit in masks 0 and 2; state 3, binary 011, sets it in masks 0 and 1.
  const int states[] = {5, 3, 1, 4, 2, 0};
  std::unique_ptr<ScreenRecord> record(new ScreenRecord());
  {
    ManipulableItemVector v(2, "Shells");
    v.SetSlotIndex(3);
    for (int s : states) v.AddItem(Plain(s));
    // The state is given before the item is disabled, because a disabled item would ignore it. Of
    // the six flags 0x3F the bit of item 4, 0x10, is missing, which leaves 0x2F.
    v[4]->SetEnabled(false);
    v.SetValue(0, 17);
    v.SetValue(1, -4);
    v.SaveState(*record);
    const ScreenItemVectorRecord& slot = record->itemVectors[3];
    EXPECT_EQ(0x07ull, slot.masks[0]);  // bit 0 of the states: items 0, 1, 2
    EXPECT_EQ(0x12ull, slot.masks[1]);  // bit 1: items 1, 4
    EXPECT_EQ(0x09ull, slot.masks[2]);  // bit 2: items 0, 3
    EXPECT_EQ(0x2Full, slot.masks[3]);  // every item but 4 is enabled
    EXPECT_EQ(17, slot.values[0]);
    EXPECT_EQ(-4, slot.values[1]);
    // Saving one vector must leave the other fifteen slots alone.
    for (int i = 0; i < 16; ++i)
      if (i != 3) {
        EXPECT_EQ(0ull, record->itemVectors[i].masks[0] | record->itemVectors[i].masks[3]);
      }
    ManipulableItem::DestroyAll();
  }
  // A new load with fresh items reads the same states back, sets and HUD lines included.
  ManipulableItemVector v(2, "Shells");
  v.SetSlotIndex(3);
  // Item 2 has a set to itself because the others share zoo_cup, where the last item restored
  // would decide what is seen. Its set can be checked for state 1 alone.
  for (size_t i = 0; i < 6; ++i) v.AddItem(Plain(kItemShown, i == 2 ? "zoo_hat" : "zoo_cup"));
  HudEntry line;
  v.SetHudEntry(&line);
  v.RestoreState(*record);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(states[i], v[i]->GetState()) << i;
    // Item 4 gets back its state 2 as well as its disabled flag, so restoring is not held up by
    // the rule that disabled items ignore new states.
    EXPECT_EQ(i != 4, v[i]->IsEnabled()) << i;
  }
  EXPECT_EQ(17, v.GetValue(0));
  EXPECT_EQ(-4, v.GetValue(1));
  EXPECT_TRUE(S("zoo_hat")->IsEnabled());  // item 2 is to be found again
  EXPECT_TRUE(S("zoo_hat")->IsSelectable());
  v.UpdateHudEntry();
  // Of the states 5, 3, 1, 4, 2 and 0 only item 2's state 1 counts as left to find.
  EXPECT_EQ("Shells x1", line.GetText());
}

TEST_F(ManipulableItemTest, SavingAVectorHandsTheRecordToTheGameStateWithoutWritingIt) {
  // Both tables are written before Settings and GameState are initialized.
  testsupport::WriteFile(ContentPath("map_menu/visits_new.lua"),
                         "return { { screen = 'pond', visit_id = 3, description = 'd' } }");
  testsupport::WriteFile(ContentPath("map_menu/minigames.lua"), "return {}");
  ASSERT_TRUE(Settings::Initialize());
  Settings::GetInstance()->CreateUser("Ann");  // the record is saved in a profile
  GameState::Initialize();
  TPrefs& prefs = Settings::GetInstance()->Prefs();
  const int user = Settings::GetInstance()->GetCurrentUser();
  // The profile's bytes are read before and after the save. Equal buffers show that SaveState()
  // updates only the record held in memory.
  std::vector<uint8_t> before(kProgressRecordSize), after(kProgressRecordSize);
  ASSERT_EQ(0u, prefs.GetBinary(kProgressRecordKey, before.data(), uint32_t(before.size()), user));

  std::unique_ptr<ScreenRecord> record(new ScreenRecord());
  // The record is found again by this key, so it has to match the 3 asked for below.
  record->key = 3;
  record->isScene = 1;
  record->SetName("pond");
  ManipulableItemVector v(1, "");
  v.AddItem(Plain(kItemFound));
  v.AddItem(Plain(kItemToFind));
  v.SaveState(*record);
  std::unique_ptr<ScreenRecord> stored(new ScreenRecord());
  ASSERT_TRUE(GameState::Instance()->FindSceneRecord(*stored, 3));
  // The found item has state 3 and the other state 1: both set bit 0, giving 0x3, and only the
  // first sets bit 1, giving 0x1. Both are enabled, hence 0x3 in the last mask.
  EXPECT_EQ(0x3ull, stored->itemVectors[0].masks[0]);
  EXPECT_EQ(0x1ull, stored->itemVectors[0].masks[1]);
  EXPECT_EQ(0x3ull, stored->itemVectors[0].masks[3]);
  ASSERT_EQ(0u, prefs.GetBinary(kProgressRecordKey, after.data(), uint32_t(after.size()), user));
  EXPECT_TRUE(before == after);
  // GameState is taken down before Settings, the reverse of the order in which they were made.
  GameState::Deinitialize();
  Settings::Destroy();
}

TEST_F(ManipulableItemTest, AVectorBeyondTheRecordsRoomStopsTheProgram) {
  std::unique_ptr<ScreenRecord> record(new ScreenRecord());
  ManipulableItemVector far(1, "far");
  // The record has slots 0 to 15, so 16 is the first number that does not fit.
  far.SetSlotIndex(16);
  EXPECT_DEATH(far.SaveState(*record), LogLine("Item vector 'far' has slot 16, the record keeps only 16"));
  ManipulableItemVector big(1, "big");
  // Null pointers are enough to make up the size, since the limit is checked before an item is
  // looked at. Each item takes one bit of a 64-bit mask, so 65 is one too many.
  for (int i = 0; i < 65; ++i) big.push_back(nullptr);
  EXPECT_DEATH(big.RestoreState(*record), LogLine("Item vector 'big' has 65 items, the record keeps only 64"));
  // The null pointers are taken out again before the vector is destroyed.
  big.clear();
}

// ---- entries -----------------------------------------------------------------------------------

TEST_F(ManipulableItemTest, EntriesAndItemsLinkBothWaysAndUnlinkWhenEitherGoes) {
  ManipulableItem* cup = Plain(kItemToFind);
  ManipulableItem* hat = Plain(kItemToFind, "zoo_hat");
  // The entries are held by pointer so that one can be destroyed in the middle of the test while
  // its item lives on.
  std::unique_ptr<HudEntry> a(new HudEntry()), b(new HudEntry());
  a->SetItem(cup);
  EXPECT_EQ(cup, a->GetItem());
  EXPECT_EQ(a.get(), cup->GetHudEntry());
  EXPECT_EQ("Cup", a->GetText());
  // The item moves to another entry: the first is cleared and forgotten.
  cup->SetHudEntry(b.get());
  EXPECT_EQ(nullptr, a->GetItem());
  EXPECT_EQ("", a->GetText());
  EXPECT_EQ("Cup", b->GetText());
  // The entry takes another item: the first item loses its entry.
  b->SetItem(hat);
  EXPECT_EQ(nullptr, cup->GetHudEntry());
  EXPECT_EQ(b.get(), hat->GetHudEntry());
  // Destroying an entry clears the item's pointer to it, and deleting an item further down clears
  // its entry. Neither side is left with a pointer to something deleted.
  b.reset();
  EXPECT_EQ(nullptr, hat->GetHudEntry());
  a->SetItem(hat);
  delete hat;
  EXPECT_EQ(nullptr, a->GetItem());
  EXPECT_EQ("", a->GetText());
  // Taking the item from an entry that has none is allowed and changes nothing.
  a->SetItem(nullptr);
  EXPECT_EQ(nullptr, a->GetItem());
}

TEST_F(ManipulableItemTest, EntriesAreHitInsideTheirIconOrTheirTextBox) {
  HudEntry text;
  text.SetPosition(500, 731);
  struct Case { int x, y; bool hit; };
  // Around (500, 731) the text box reaches from 469 to 530 across and from 709 to 752 down, both
  // ends included. That makes 62 x 44 pixels, here for an entry with no text at all.
  const Case textCases[] = {{469, 709, true},  {530, 752, true}, {468, 731, false},
                            {531, 731, false}, {500, 708, false}, {500, 753, false}};
  for (const Case& k : textCases) EXPECT_EQ(k.hit, text.HitTest(TPoint(k.x, k.y))) << k.x << "," << k.y;

  ManipulableItem* cup = ManipulableItem::CreateNamedItem("zoo_cup", scene_.get(), hud_.get(),
                                                          nullptr, "");
  HudEntry icon;
  icon.SetPosition(500, 731);
  cup->SetHudEntry(&icon);
  cup->SetState(kItemToFind);
  ASSERT_EQ(H("zoo_cup_silhouette"), icon.GetIconSet());
  // The icon picture is 50 x 30.
  const Case iconCases[] = {{475, 716, true},  {524, 745, true}, {474, 731, false},
                            {525, 731, false}, {500, 715, false}, {500, 746, false}};
  // The box covers the whole picture, x 475 to 524 and y 716 to 745, although the icon is drawn at
  // only 0.6 of that size.
  for (const Case& k : iconCases) EXPECT_EQ(k.hit, icon.HitTest(TPoint(k.x, k.y))) << k.x << "," << k.y;
}

TEST_F(ManipulableItemTest, TheTextPulsesOnTheSoundClockAndMaskedEntriesShiftWithTheReveal) {
  HudEntry entry;
  entry.SetText("Hat", true);
  EXPECT_TRUE(Near(kColorHudOrange, entry.CurrentTextColor(true)));
  // Half way between blue and black at the start of a pulse, black a quarter later.
  const TColor mid((kColorHudBlue.r) / 2, (kColorHudBlue.g) / 2, (kColorHudBlue.b) / 2, 1.0f);
  EXPECT_TRUE(Near(mid, entry.CurrentTextColor(false)));
  fw::TimeSource::Advance(250);
  // Moving the clock is not enough: the entry's colour follows only when StepPulse() is called. A
  // full swing takes 1000 ms, so 750 ms after the start the text has reached full blue.
  entry.StepPulse();
  const TColor quarter = entry.CurrentTextColor(false);
  EXPECT_NEAR(0.0f, quarter.b, 0.01f);
  fw::TimeSource::Advance(500);
  entry.StepPulse();
  EXPECT_NEAR(kColorHudBlue.b, entry.CurrentTextColor(false).b, 0.01f);

  struct Case { int x; float reveal, shift; };
  // A shift that would take the entry past x = 960 is stretched by 1.35. 900 + 100 passes it and
  // gives 135, while 860 + 100 lands exactly on 960 and stays 100. 700 + 261 = 961 is just over,
  // so 261 becomes 352.35.
  const Case cases[] = {{900, 100.0f, 135.0f}, {860, 100.0f, 100.0f}, {405, 300.0f, 300.0f},
                        {700, 261.0f, 352.35f}};
  for (const Case& k : cases) {
    entry.SetPosition(k.x, 731);
    EXPECT_NEAR(k.shift, entry.RevealShift(k.reveal), 1e-3) << k.x;
  }
}

TEST_F(ManipulableItemTest, EntriesDrawTheirTextTheirIconOrTheHeldPicture) {
  ManipulableItem* hat = Plain(kItemToFind, "zoo_hat");
  ManipulableItem* cup = ManipulableItem::CreateNamedItem("zoo_cup", scene_.get(), hud_.get(),
                                                          nullptr, "");
  cup->SetState(kItemToFind);
  HudEntry text, icon;
  text.SetPosition(200, 400);
  icon.SetPosition(600, 400);
  hat->SetHudEntry(&text);
  cup->SetHudEntry(&icon);
  // A tint of the icon does not reach the HUD: the icon is drawn in its own colours, over
  // its 0.6 size (30 x 18) and nothing beyond it, and keeps its tint afterwards.
  Image* iconImage = VisualItemSet::GetCurrentImage(H("zoo_cup_silhouette"));
  iconImage->SetColor(TColor(0.25f, 0.25f, 0.25f, 1.0f));
  std::vector<uint32_t> px = Frame([&] {
    text.Draw(false, false);
    icon.Draw(false, false);
  });
  EXPECT_RGB_NEAR(At(px, 600, 400), 0, 255, 0, 8);
  EXPECT_RGB_NEAR(At(px, 612, 407), 0, 255, 0, 8);
  // This point would be green if the icon were drawn at its full width of 50, which reaches to
  // 625. At 30 wide it ends near 615.
  EXPECT_RGB_NEAR(At(px, 620, 400), 0, 0, 0, 8);
  EXPECT_TRUE(Near(TColor(0.25f, 0.25f, 0.25f, 1.0f), iconImage->GetColor()));
  // Glyph shapes depend on the font, so the test only counts bright pixels in an 80 x 40 window
  // and compares no exact picture.
  int lit = 0;
  for (int y = 380; y < 420; ++y)
    for (int x = 160; x < 240; ++x) lit += drawtest::R(At(px, x, y)) > 128 ? 1 : 0;
  EXPECT_GT(lit, 20);  // the white "Cup" text around the entry's centre

  // Held, the cup shows its scene picture (40 x 20, not narrower than 2:1) scaled to
  // 57.6 px wide: 57.6 x 28.8.
  cup->SetState(kItemHeld);
  px = Frame([&] { icon.Draw(false, false); });
  EXPECT_RGB_NEAR(At(px, 600, 400), 255, 0, 0, 8);
  // Half of 57.6 x 28.8 is 28.8 x 14.4, so (626, 412) lies just inside the corner, while x = 632
  // and y = 418 lie just outside.
  EXPECT_RGB_NEAR(At(px, 626, 412), 255, 0, 0, 8);
  EXPECT_RGB_NEAR(At(px, 632, 400), 0, 0, 0, 8);
  EXPECT_RGB_NEAR(At(px, 600, 418), 0, 0, 0, 8);

  // A masked entry moves with the reveal's value.
  HudEntry::SetRevealSource([] { return 100.0f; });
  px = Frame([&] { icon.Draw(false, true); });
  // The reveal source is shared by all entries, so it is removed at once to keep later drawing
  // unshifted.
  HudEntry::SetRevealSource(nullptr);
  EXPECT_RGB_NEAR(At(px, 600, 400), 0, 0, 0, 8);
  EXPECT_RGB_NEAR(At(px, 700, 400), 255, 0, 0, 8);
}

TEST_F(ManipulableItemTest, AHeldItemsPictureFitsItsHudLineByHeightOrByWidth) {
  // Pictures narrower than 2:1 are drawn 34.2 px high, the others 57.6 px wide.
  struct Case {
    int w, h;
    float drawnW, drawnH;
  };
  // One scale serves both sides. For 39 x 20 it is 34.2 / 20 = 1.71, which gives 39 x 1.71 = 66.69
  // wide; for 40 x 20 it is 57.6 / 40 = 1.44, which gives 20 x 1.44 = 28.8 high. The drawn width
  // therefore drops when the picture gets one pixel wider.
  const std::vector<Case> cases = {
      {10, 40, 8.55f, 34.2f},   // tall
      {30, 30, 34.2f, 34.2f},   // square
      {39, 20, 66.69f, 34.2f},  // just narrower than 2:1: by height
      {40, 20, 57.6f, 28.8f},   // 2:1: by width
      {96, 12, 57.6f, 7.2f},    // wide
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const std::string name = "zoo_size" + std::to_string(i);
    Solid(name + ".png", c.w, c.h, Argb(255, 255, 0, 0));
    Load(*scene_, "{ " + Entry(name, name + ".png", 100, 100) + " }");
    // The held picture replaces an icon, so every new set needs its "_silhouette" partner in the
    // HUD.
    Load(*hud_, "{ " + Entry(name + "_silhouette", "icon.png", 0, 700) + " }");
    ManipulableItem* item =
        ManipulableItem::CreateNamedItem(name, scene_.get(), hud_.get(), nullptr, "");
    HudEntry entry;
    entry.SetPosition(500, 400);
    item->SetHudEntry(&entry);
    item->SetState(kItemHeld);
    const std::vector<uint32_t> px = Frame([&] { entry.Draw(false, false); });
    // The bounds start inside out, so the first matching pixel sets all four. If nothing is drawn,
    // right stays below left and the assertion after the loops catches it.
    int left = 1024, right = -1, top = 768, bottom = -1;
    for (int y = 300; y < 500; ++y)
      for (int x = 400; x < 600; ++x) {
        const uint32_t p = At(px, x, y);
        // Only the red picture counts. Dark background and pixels with much green, such as the
        // icon's or white text, are passed over.
        if (drawtest::R(p) < 128 || drawtest::G(p) > 64) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    ASSERT_GE(right, left) << "drawn";
    // The drawn sizes are fractions of a pixel, so partly covered edges may add or lose a pixel.
    EXPECT_NEAR(right - left + 1, c.drawnW, 1.5f);
    EXPECT_NEAR(bottom - top + 1, c.drawnH, 1.5f);
  }
}

// ---- the scene's entries -----------------------------------------------------------------------

TEST_F(ManipulableItemTest, BuildingGivesEnabledElementsAnEntryAndAnswersTheirItemRange) {
  ManipulableItemVector off(2, "Off"), shells(2, "Shells");
  for (int i = 0; i < 2; ++i) off.AddItem(Plain(kItemToFind));
  for (int i = 0; i < 3; ++i) shells.AddItem(Plain(kItemToFind));
  off.SetEnabled(false);
  // A new vector counts as disabled until its group puts it in play.
  EXPECT_FALSE(shells.GetEnabledFlag());
  EXPECT_EQ(3, shells.SetEnabled(true));
  ManipulableItem* hat = Plain(kItemToFind, "zoo_hat");
  ManipulableItem* gone = Plain(kItemToFind);
  gone->SetEnabled(false);

  HudEntryList list;
  std::vector<std::string> calls;
  list.SetSelectionHook([&] { calls.push_back("selected"); });
  list.SetLayoutHook([&](bool flag) { calls.push_back(flag ? "layout1" : "layout0"); });
  HudEntry* stale = nullptr;
  // A first build leaves an entry that can be selected, so the next build has a selection to drop.
  // The call log is cleared afterwards to hold only what that second build does. The old entry is
  // deleted by it and must not be used again.
  list.Build({hat}, false);
  stale = list[0];
  list.Select(stale);
  calls.clear();

  // The running index counts every item, enabled or not: Off takes 0 and 1, Shells 2 to 4, gone 5
  // and hat 6. The answer spans the first to the last item with an entry, 2 to 6, even though gone
  // lies in between.
  const std::pair<int, int> range = list.Build({&off, &shells, gone, hat}, true);
  // The dropped selection is reported before the layout, and the layout hook receives the flag
  // given to Build().
  EXPECT_EQ((std::vector<std::string>{"selected", "layout1"}), calls);
  EXPECT_EQ(nullptr, list.GetSelected());
  EXPECT_EQ(2, range.first);  // the two disabled items of "Off" come first
  EXPECT_EQ(6, range.second);
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(&shells, list[0]->GetItem());
  EXPECT_EQ(list[0], shells.GetOwnHudEntry());
  EXPECT_EQ("Shells x3", list[0]->GetText());
  EXPECT_EQ(hat, list[1]->GetItem());
  EXPECT_EQ("Cup", list[1]->GetText());

  list.Clear();
  EXPECT_EQ(nullptr, hat->GetHudEntry());
  EXPECT_EQ(nullptr, shells.GetOwnHudEntry());
}

TEST_F(ManipulableItemTest, BuildingForARangeSkipsItemsWithoutAHudLine) {
  std::vector<ManipulableItem*> items;
  for (int i = 0; i < 6; ++i) items.push_back(Plain(kItemToFind));
  items[2]->SetState(kItemDisabled);
  items[3]->SetEnabled(false);
  HudEntryList list;
  int layouts = 0;
  list.SetLayoutHook([&](bool) { ++layouts; });
  list.BuildForRange(1, 4, items, false);
  EXPECT_EQ(1, layouts);
  // The range is kept as it was asked for, although items 2 and 3 inside it got no entry: one by
  // its state, the other by its enabled flag.
  EXPECT_EQ(std::make_pair(1, 4), list.GetRange());
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(items[1], list[0]->GetItem());
  EXPECT_EQ(items[4], list[1]->GetItem());
  list.BuildForRange(4, 10, items, false);  // the range is cut at the end of the items
  // Items 4 and 5 are all that is left of 4..10.
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(items[5], list[1]->GetItem());
}

TEST_F(ManipulableItemTest, MoreEntriesThanTheHudHoldsStopTheProgram) {
  std::vector<ManipulableItem*> items;
  std::vector<ManipulableItemBase*> elements;
  for (int i = 0; i < 65; ++i) {
    items.push_back(Plain(kItemToFind));
    elements.push_back(items.back());
  }
  HudEntryList list;
  // Both ends count, so 1..64 is exactly 64 entries and still fits.
  list.BuildForRange(1, 64, items, false);
  EXPECT_EQ(64u, list.size());
  // Index 65 does not exist and is cut to 64, but 0..64 is still 65 items. The limit is applied to
  // what remains after the cut.
  EXPECT_DEATH(list.BuildForRange(0, 65, items, false),
               LogLine("65 HUD entries asked for, the HUD holds only 64"));
  EXPECT_DEATH(list.Build(elements, false), LogLine("65 HUD entries asked for, the HUD holds only 64"));
}

// ---- the pick-up flight ------------------------------------------------------------------------

TEST_F(ManipulableItemTest, AFoundItemFliesToItsHudLineWithABurstBehindIt) {
  // The effect list takes its time from this clock, which has to run before the flight can
  // advance.
  TClock clock;
  clock.Start();
  EffectList effects(&clock);
  ManipulableItem* hat = Plain(kItemToFind, "zoo_hat");
  HudEntry entry;
  entry.SetPosition(640, 731);
  hat->SetHudEntry(&entry);
  SimplePick* pick = PlayItemPickupFlight(effects, hat);
  ASSERT_NE(nullptr, pick);
  ASSERT_EQ(2u, effects.size());
  EXPECT_NE(nullptr, dynamic_cast<ParticlesEffect*>(*effects.begin()));  // drawn below the pick
  EXPECT_EQ(pick, *std::next(effects.begin()));
  EXPECT_EQ("Cup", pick->GetTextGraphic()->GetText());  // no icon: the name goes with it
  VisualItemSet* copy = pick->GetClone();
  // The flight lasts 1500 ms. The loop stops at 1490, and the 20 ms step after it passes the end,
  // so the end position can be read from the copy while it still exists.
  for (int t = 0; t < 1490; t += 10) {
    fw::TimeSource::Advance(10);
    effects.Update();
  }
  // The last step of the flight, before the list puts the copy back, ends on the line.
  fw::TimeSource::Advance(20);
  // Calling Update() on the pick itself instead of on the list returns false for a finished flight
  // without the list removing it.
  EXPECT_FALSE(pick->Update());
  const TVec2 at = VisualItemSet::GetCurrentImage(copy)->GetPosition();
  EXPECT_NEAR(640.0f, at.x, 1e-3);
  EXPECT_NEAR(731.0f, at.y, 1e-3);
  // The burst may outlast the flight, so the list gets another 1500 ms to run empty. From here on
  // pick and copy must not be used until pick is assigned anew.
  for (int t = 0; t < 1500; t += 10) {
    fw::TimeSource::Advance(10);
    effects.Update();
  }
  EXPECT_TRUE(effects.empty());

  // An entry with an icon takes no text; an item without an entry flies to (512, 500).
  ManipulableItem* cup = ManipulableItem::CreateNamedItem("zoo_cup", scene_.get(), hud_.get(),
                                                          nullptr, "");
  HudEntry iconEntry;
  cup->SetHudEntry(&iconEntry);
  cup->SetState(kItemToFind);
  pick = PlayItemPickupFlight(effects, cup);
  EXPECT_EQ("", pick->GetTextGraphic()->GetText());
  // The unfinished flight is cleared away so that the next one runs alone on the list.
  effects.Clear();
  ManipulableItem* loose = Plain(kItemToFind, "zoo_wide");
  pick = PlayItemPickupFlight(effects, loose);
  EXPECT_EQ("Cup", pick->GetTextGraphic()->GetText());
  for (int t = 0; t < 1490; t += 10) {
    fw::TimeSource::Advance(10);
    effects.Update();
  }
  fw::TimeSource::Advance(20);
  EXPECT_FALSE(pick->Update());
  const TVec2 rest = VisualItemSet::GetCurrentImage(pick->GetClone())->GetPosition();
  EXPECT_NEAR(512.0f, rest.x, 1e-3);
  EXPECT_NEAR(500.0f, rest.y, 1e-3);
  effects.Clear();
  // Without a set neither the flight nor its burst is made, so the list stays empty.
  EXPECT_EQ(nullptr, PlayPickupFlight(effects, nullptr, 0, 0, "x"));
  EXPECT_TRUE(effects.empty());
}

}  // namespace
}  // namespace morvanto
