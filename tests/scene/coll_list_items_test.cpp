// Collection lists and hidden items in the pond sample scene: twenty list items page as
// 0-7, 8-15, 16-19 (each page with its own HUD lines), a list that reveals all at once
// brings every remaining item into play with its hint, the last item of a page brings the
// next one in, the last of all ends the list, the record keeps a list across a leave, the
// mirror items of "hidden_items" show both of their places, and malformed tables stop the
// program. The lists are played in a minigame screen (mode 8): a plain scene never
// reveals its list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/coll_list_items.h"
#include "scene/game_screen.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene/minigame.h"
#include "scene_fixture.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// A screen that notes the event codes of its state changes.
class EventProbe : public GameScreen {
  FW_DECLARE_WINDOW(EventProbe)
 public:
  void OnFirstVisitState(int eventCode) override { events.push_back(eventCode); }
  std::vector<int> events;
};
FW_DEFINE_WINDOW(EventProbe, GameScreen)

constexpr int kItems = 20;

// Twenty list item sets on a grid, a hint set, and a mirror pair.
std::string ListKeys(int count = kItems) {
  std::string items = "scene_items = { { name = 'pond_bg', image = { image = 'bg.png', x = 0, y = 100 } }, ";
  std::string list = "list_items = { ";
  for (int i = 0; i < count; ++i) {
    const std::string name = "pond_li" + std::to_string(i);
    items += "{ name = '" + name + "', image = { image = 'reed.png', x = " +
             std::to_string(40 + (i % 5) * 180) + ", y = " + std::to_string(150 + (i / 5) * 110) +
             " } }, ";
    list += "{ item_set = '" + name + "' }, ";
  }
  items += "{ name = 'reeds', image = { image = 'reed.png', x = 900, y = 600 } }, "
           "{ name = 'mirror_wrong', image = { image = 'reed.png', x = 10, y = 600 } }, "
           "{ name = 'mirror_right', image = { image = 'reed.png', x = 100, y = 600 } } }";
  return ", screen_id = 1, " + items + ", " + list + "}";
}

class CollListItemsTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    StartScene("coll-list", "return { { screen = 'pond', visit_id = 3, description = 'd' } }");
    wm_->AddWindowType("EventProbe", &EventProbe::Factory);
    Settings::GetInstance()->CreateUser("Tester");
    StartGameState();
    // The memory game's index in the fixture's minigame catalogue, and its record.
    GameState::Instance()->SelectGameplay(8);
    GameState::Instance()->SelectVisitId(1);
    testsupport::WriteSolidPng(dir_ + "/images/help_screen_pond.png", 0xFF808080, 32, 32);
  }
  EventProbe* Open(const std::string& extra = ListKeys()) {
    screen_ = static_cast<EventProbe*>(OpenSceneOfType("EventProbe", extra));
    return screen_;
  }
  GameScreen::CollListItems* List() const { return screen_->GetListItems(); }
  std::vector<int> States() const {
    std::vector<int> states;
    for (GameScreen::ManipulableItem* item : List()->GetItems()) states.push_back(item->GetState());
    return states;
  }
  // The indices of the list items that the HUD lines show, in order.
  std::vector<int> HudItems() const {
    std::vector<int> shown;
    const auto& items = List()->GetItems();
    for (GameScreen::HudEntry* entry : screen_->GetHudEntries().GetEntries())
      for (size_t i = 0; i < items.size(); ++i)
        if (entry->GetItem() == items[i]) shown.push_back(int(i));
    return shown;
  }
  TPoint CentreOf(const GameScreen::ManipulableItem* item) const {
    const TRect r = VisualItemSet::GetCurrentImage(item->GetFirstSet())->GetBoundingRect();
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Collect(int i) {
    const TPoint at = CentreOf(List()->GetItems()[size_t(i)]);
    screen_->OnMouseDown(at);
    screen_->OnMouseUp(at);
  }
  static std::vector<int> Range(int first, int end) {
    std::vector<int> r;
    for (int i = first; i < end; ++i) r.push_back(i);
    return r;
  }

  EventProbe* screen_ = nullptr;
};

TEST_F(CollListItemsTest, TheScenesListStaysShownAndPagesAsZeroToSevenEightToFifteenSixteenToNineteen) {
  ASSERT_NE(Open(), nullptr);
  GameScreen::CollListItems* list = List();
  ASSERT_EQ(list->GetItems().size(), size_t(kItems));
  EXPECT_FALSE(list->IsRevealAll()) << "the scene's own list is played page by page";
  EXPECT_EQ(list->GetListIndex(), 0u);
  EXPECT_EQ(States(), std::vector<int>(kItems, kItemShown));
  EXPECT_EQ(screen_->GetRecord().listItemCounts[0], kItems) << "counted at the fresh start";
  EXPECT_EQ(screen_->GetRecord().listCountAtFreshStart, 1);
  // Shown, not collectable: a click on one is an empty click for the list.
  GameScreen::ManipulableItem* first = list->GetItems().front();
  EXPECT_TRUE(first->GetFirstSet()->IsEnabled());
  EXPECT_FALSE(first->GetFirstSet()->IsSelectable());
  EXPECT_EQ(first->GetCategory(), "colllist");
  Collect(0);
  EXPECT_EQ(first->GetState(), kItemShown);

  struct Page {
    int first, end, next;
  };
  const Page pages[] = {{0, 8, 8}, {8, 16, 16}, {16, 20, -1}};
  for (const Page& p : pages) {
    SCOPED_TRACE(p.first);
    screen_->events.clear();
    list->RevealNextPage(screen_->GetRecord(), *screen_);
    for (int i = 0; i < kItems; ++i) {
      const int expected = i < p.end ? kItemToFind : kItemShown;
      EXPECT_EQ(list->GetItems()[size_t(i)]->GetState(), expected) << i;
      EXPECT_EQ(screen_->GetRecord().listItemStates[0][i], expected) << i;
    }
    EXPECT_EQ(HudItems(), Range(p.first, p.end)) << "the page's own HUD lines";
    EXPECT_EQ(list->GetNextPage(), p.next);
    EXPECT_EQ(screen_->GetRecord().listPages[0].first, p.first);
    EXPECT_EQ(screen_->GetRecord().listPages[0].end, p.end);
    EXPECT_EQ(screen_->GetRecord().listStates[0], GameScreen::CollListItems::kInPlay);
    EXPECT_EQ(screen_->events, std::vector<int>{kSceneEventPageRevealed});
    std::string key, count;
    EXPECT_FALSE(list->GetHint(key, count)) << "no hint page by page";
    EXPECT_TRUE(key.empty());
  }
  // Once started, the states are the items' own.
  list->DisableAll();
  EXPECT_EQ(list->GetItems()[3]->GetState(), kItemToFind);
}

TEST_F(CollListItemsTest, CollectingThePagesLastItemBringsTheNextPageAndTheLastItemEndsTheList) {
  ASSERT_NE(Open(ListKeys(10)), nullptr);
  GameScreen::CollListItems* list = List();
  list->RevealNextPage(screen_->GetRecord(), *screen_);
  list->RestoreState(screen_->GetRecord(), *screen_);
  EXPECT_EQ(list->GetItemsLeft(), 8);

  for (int i = 0; i < 7; ++i) {
    screen_->events.clear();
    Collect(i);
    EXPECT_EQ(list->GetItems()[size_t(i)]->GetState(), kItemFound);
    EXPECT_EQ(screen_->events, std::vector<int>{kSceneEventListItem}) << i;
    EXPECT_EQ(list->GetItemsLeft(), 7 - i);
  }
  EXPECT_EQ(screen_->GetCounters().successfulClicks, 7);
  // The collected item flies to its HUD line, with its name (the line has no icon).
  SimplePick* flight = nullptr;
  for (Effect* effect : *screen_->GetEffectList())
    if (auto* pick = dynamic_cast<SimplePick*>(effect)) flight = pick;
  ASSERT_NE(flight, nullptr);

  // The page's last item: the next page comes in within the same click.
  screen_->events.clear();
  Collect(7);
  EXPECT_EQ(screen_->events, (std::vector<int>{kSceneEventPageRevealed, kSceneEventListItem}));
  EXPECT_EQ(list->GetItems()[8]->GetState(), kItemToFind);
  EXPECT_EQ(list->GetItems()[9]->GetState(), kItemToFind);
  EXPECT_EQ(list->GetItemsLeft(), 2);
  EXPECT_EQ(HudItems(), Range(8, 10));
  EXPECT_EQ(list->GetNextPage(), -1);

  screen_->events.clear();
  Collect(8);
  EXPECT_EQ(screen_->events, std::vector<int>{kSceneEventListItem});
  Collect(9);
  EXPECT_EQ(screen_->events, (std::vector<int>{kSceneEventListItem, kSceneEventPageRevealed}))
      << "the very last item ends the list";
  EXPECT_EQ(list->GetListState(), GameScreen::CollListItems::kDone);
  EXPECT_EQ(screen_->GetRecord().listStates[0], GameScreen::CollListItems::kDone);
  // A click on a collected item's place collects nothing.
  screen_->events.clear();
  Collect(9);
  EXPECT_TRUE(screen_->events.empty());
}

TEST_F(CollListItemsTest, AListThatRevealsAllBringsEveryRemainingItemInWithItsHint) {
  ASSERT_NE(Open(ListKeys(12) + ", hud_items = { { name = 'pond_list', image = { image = 'tip.png' } },"
                 " { name = 'mission_hint', text = { x = 330, y = 688, width = 680, height = 24 } },"
                 " { name = 'hud_pr_buttonhelpna', image = { image = 'help.png' } },"
                 " { name = 'hud_pr_buttonhelpmo', image = { image = 'help.png' } },"
                 " { name = 'hud_pr_buttonmapna', image = { image = 'map.png' } },"
                 " { name = 'hud_pr_buttonmapmo', image = { image = 'map.png' } },"
                 " { name = 'hud_pr_iconstars', image = { image = 'stars.png' } },"
                 " { name = 'hud_pr_iconstarsempty', image = { image = 'stars.png' } },"
                 " { name = 'hud_pr_iconstarssad', image = { image = 'sad.png' } },"
                 " { name = 'player_stars', text = { x = 280, y = 700, width = 40, height = 20 } },"
                 " { name = 'scene_stars', text = { x = 280, y = 725, width = 40, height = 20 } },"
                 " { name = 'hud_ef_tip', image = { image = 'tip.png' } },"
                 " { name = 'hud_ef_tiparrow', image = { image = 'arrow.png' } } }"),
            nullptr);
  // A named list of the screen's own, revealing all (as a minigame screen makes one).
  GameScreen::CollListItems named("pond_list");
  EXPECT_EQ(named.GetListIndex(), 1u);
  EXPECT_TRUE(named.IsRevealAll());
  std::unique_ptr<TLuaTable> table(wm_->GetScript()->GetGlobalTable("sc"));
  std::unique_ptr<TLuaTable> entries(table->GetTable("list_items"));
  named.Load(entries.get(), screen_->GetSceneManager(), screen_->GetHudManager(),
             &screen_->GetSceneSounds());
  ASSERT_NE(named.GetHintSet(), nullptr);
  EXPECT_FALSE(named.GetHintSet()->IsEnabled()) << "hidden until a page is in play";
  named.SaveState(screen_->GetRecord());
  // Two collected before the reveal stay collected.
  named.GetItems()[0]->SetState(kItemFound);
  named.GetItems()[5]->SetState(kItemFound);
  named.SaveState(screen_->GetRecord());
  named.RevealNextPage(screen_->GetRecord(), *screen_);
  named.RestoreState(screen_->GetRecord(), *screen_);
  for (size_t i = 0; i < 12; ++i)
    EXPECT_EQ(named.GetItems()[i]->GetState(), i == 0 || i == 5 ? kItemFound : kItemToFind) << i;
  EXPECT_EQ(named.GetItemsLeft(), 10);
  EXPECT_EQ(named.GetNextPage(), -1);
  EXPECT_TRUE(named.GetHintSet()->IsEnabled());
  std::string key, count;
  EXPECT_TRUE(named.GetHint(key, count));
  EXPECT_EQ(key, "pond_list_hint");
  EXPECT_EQ(count, "10");
  EXPECT_EQ(screen_->GetHudEntries().size(), 0u) << "revealing all builds no HUD lines";

  // Collecting the last of them ends the list and its hint.
  for (size_t i = 1; i < 12; ++i)
    if (i != 5) screen_->CollectListItem(named.GetItems()[i], &named);
  EXPECT_EQ(named.GetListState(), GameScreen::CollListItems::kDone);
  EXPECT_FALSE(named.IsHintShown());
  EXPECT_FALSE(named.GetHintSet()->IsEnabled());
  named.Clear();
}

TEST_F(CollListItemsTest, TheRecordKeepsAListAcrossALeave) {
  ASSERT_NE(Open(), nullptr);
  // A minigame screen sets its own progress; a fresh record (progress 0) would start over.
  screen_->GetRecord().progress = 1;
  List()->RevealNextPage(screen_->GetRecord(), *screen_);
  List()->RestoreState(screen_->GetRecord(), *screen_);
  for (int i = 0; i < 8; ++i) Collect(i);  // the second page comes in
  Collect(9);
  Collect(12);
  screen_->StoreSceneState(true);
  wm_->DestroyAll();

  ASSERT_NE(Open(), nullptr);
  std::vector<int> expected(kItems, kItemShown);
  for (int i = 0; i < 16; ++i) expected[size_t(i)] = i < 8 || i == 9 || i == 12 ? kItemFound : kItemToFind;
  EXPECT_EQ(States(), expected);
  EXPECT_EQ(List()->GetListState(), GameScreen::CollListItems::kInPlay);
  EXPECT_EQ(List()->GetItemsLeft(), 6);
  EXPECT_EQ(List()->GetNextPage(), 16);
  EXPECT_EQ(HudItems(), Range(8, 16)) << "the recorded page's lines";
  // Playing on from there: the rest of the page, then the last page.
  for (int i : {8, 10, 11, 13, 14, 15}) Collect(i);
  EXPECT_EQ(HudItems(), Range(16, 20));
  EXPECT_EQ(List()->GetItems()[16]->GetState(), kItemToFind);
}

TEST_F(CollListItemsTest, HiddenItemsShowTheMisplacedSetAndItsCorrectPlace) {
  ASSERT_NE(Open(ListKeys(1) +
                 ", hidden_items = { { misplaced_set = 'mirror_wrong', correct_set = 'mirror_right',"
                 " siluete_set = 'hud_pr_iconstars', description = 'str_mirror' } }"),
            nullptr);
  ASSERT_EQ(screen_->GetHiddenItems().size(), 1u);
  GameScreen::ManipulableItem* mirror = screen_->GetHiddenItems().front();
  VisualItemSet* wrong = screen_->GetSceneManager()->GetSet("mirror_wrong");
  VisualItemSet* right = screen_->GetSceneManager()->GetSet("mirror_right");
  EXPECT_EQ(mirror->GetState(), kItemShown);
  EXPECT_EQ(mirror->GetCategory(), "mirror_item");
  EXPECT_TRUE(mirror->IsSilhouetteMode());
  EXPECT_EQ(mirror->GetOwnSet(), wrong);
  ASSERT_EQ(mirror->GetSilhouetteSets().size(), 1u);
  EXPECT_EQ(mirror->GetSilhouetteSets().front(), right);
  EXPECT_TRUE(wrong->IsEnabled());
  EXPECT_FALSE(wrong->IsSelectable());
  EXPECT_TRUE(right->IsEnabled());
}

TEST_F(CollListItemsTest, MalformedTablesStopTheProgram) {
  struct Case {
    std::string extra;
    std::string message;
  };
  const Case cases[] = {
      {", list_items = { 5 }", "Malformed list-item table entry"},
      {", list_items = { { item_set = 'nowhere' } }", "Set with name 'nowhere' not found"},
      {", list_items = { { } }", "Required string 'item_set' is empty or was not specified"},
      {", hidden_items = { 'x' }", "Malformed hiden_items table entry"},
      {ListKeys(1) + ", hidden_items = { { misplaced_set = 'nowhere', correct_set = 'mirror_right' } }",
       "Set with name 'nowhere' not found"},
      {ListKeys(1) + ", hidden_items = { { misplaced_set = 'mirror_wrong', correct_set = 'gone' } }",
       "Set with name 'gone' not found"},
  };
  for (const Case& c : cases) EXPECT_DEATH(Open(c.extra), testsupport::LogLine(c.message)) << c.extra;
  std::string many = ListKeys(51);
  EXPECT_DEATH(Open(many), testsupport::LogLine("Collection list 0 has more than 50 items"));
}

}  // namespace
}  // namespace morvanto
