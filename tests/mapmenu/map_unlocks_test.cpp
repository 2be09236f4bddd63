// What the player's progress opens on the map: the price list, the popup the map owes
// and the icons it shows for each count of completed scenes, tip bits and rank, the card
// test's fee, the hand-over of every minigame launch, and the player's information.
#include "map_fixture.h"
#include "toolkit/visual_item.h"

namespace maptest {
namespace {

using morvanto::ProgressRecord;

class MapUnlocks : public MapFixture {};

// The done visits of the default catalogue, in list order, skipping the one of rank 2.
void CompleteScenes(ProgressRecord& r, int n) {
  const std::vector<TestVisit> visits = DefaultVisits();
  for (const TestVisit& v : visits) {
    if (n == 0) break;
    if (v.rank > 1) continue;
    r.MarkVisitDone(uint32_t(v.id));
    --n;
  }
}

std::string ItemText(MapMenu* map, const char* set) {
  return map->GetItems()->GetSet(set)->GetItem(0)->GetText();
}

TEST_F(MapUnlocks, ThePriceListComesFromTheRanksTableWithItsDefaults) {
  struct Case {
    const char* what;
    const char* ranks;  // replaces the style's table; null keeps it
    std::vector<int> prices;
  };
  const Case cases[] = {
      {"the sample's", nullptr, {5, 20, 50, 50, 50, 50, 50, 40, 50, 50, 50, 50, 50, 10, 10, 10, 1, 1}},
      {"no keys at all", "{}", {5, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 10, 10, 10, 1, 1}},
      {"every key", "{ pausal = 7, pexeso = 11, puzzle = 12, kufr = 13, hint_penalty = 2, "
                    "hint_mini_penalty = 3, test3 = 30, autosolve_test6 = 66 }",
       {7, 50, 50, 30, 50, 50, 50, 50, 50, 50, 50, 50, 66, 11, 12, 13, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(DefaultVisits(), [&c](const std::string& content) {
      if (!c.ranks) return;
      const std::string path = content + "/screens/map_menu.lua";
      std::string style = testsupport::ReadFile(path);
      const std::string key = "ranks = { test1 = 20, autosolve_test1 = 40 }";
      style.replace(style.find(key), key.size(), std::string("ranks = ") + c.ranks);
      testsupport::WriteFile(path, style);
    });
    MakeProfile("Tester");
    MapMenu::menuState = MapMenu::kMapEntered;
    OpenMap();
    const auto& list = State()->GetPriceList();
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.prices);
    EXPECT_EQ(State()->SelectedPausal(), unsigned(c.prices[0])) << "the flat bonus without a selection";
    TearDown();
  }
}

struct UnlockCase {
  const char* what;
  int completed;
  std::vector<int> tips;
  int due;
  // pexeso, recanimal, channel, third, test1
  std::vector<bool> icons;
};

TEST_F(MapUnlocks, TheDuePopupAndTheIconsFollowTheCompletedScenesAndTheTips) {
  const UnlockCase cases[] = {
      {"first run", 0, {}, MapMenu::kPopupIntroduction, {false, false, false, false, false}},
      {"the first completed scene", 1, {31, 32}, MapMenu::kPopupPexeso,
       {false, false, false, false, false}},
      {"the memory game shown: rank blocks a location", 1, {31, 32, 15}, MapMenu::kPopupCardTest,
       {true, false, false, false, false}},
      {"the card test introduced", 1, {31, 32, 15, 19}, MapMenu::kNoPopup,
       {true, false, false, false, true}},
      // The card test took the load at 6: the guessing game follows at the next one.
      {"six, the card test first", 6, {31, 32, 15}, MapMenu::kPopupCardTest,
       {true, false, false, false, false}},
      {"past six, the guessing game still comes", 7, {31, 32, 15, 19}, MapMenu::kPopupKufr,
       {true, false, false, false, true}},
      {"five with the guessing game's bit: still locked", 5, {31, 32, 15, 16, 19}, MapMenu::kNoPopup,
       {true, false, false, false, true}},
      {"six with the guessing game shown", 6, {31, 32, 15, 16, 19}, MapMenu::kNoPopup,
       {true, true, false, false, true}},
      {"ten", 10, {31, 32, 15, 16, 19}, MapMenu::kPopupChannel, {true, true, false, false, true}},
      {"ten with the food network shown", 10, {31, 32, 15, 16, 18, 19}, MapMenu::kNoPopup,
       {true, true, true, false, true}},
      {"sixteen", 16, {31, 32, 15, 16, 18, 19}, MapMenu::kPopupPuzzle, {true, true, true, false, true}},
      {"everything shown", 16, {31, 32, 15, 16, 17, 18, 19}, MapMenu::kNoPopup,
       {true, true, true, true, true}},
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    MakeProfile("Tester", [&c](ProgressRecord& r) {
      CompleteScenes(r, c.completed);
      for (int t : c.tips) r.MarkTipShown(uint32_t(t));
    });
    MapMenu::menuState = MapMenu::kMapEntered;
    MapMenu* map = OpenMap();
    EXPECT_EQ(State()->CountCompletedScenes(), unsigned(c.completed));
    EXPECT_EQ(map->GetDuePopup(), c.due);
    EXPECT_EQ(map->GetGuide() != nullptr, c.due != MapMenu::kNoPopup);
    RunUntilState(MapMenu::kAvatarArriving);
    Frames(2);
    EXPECT_EQ(map->IsBusy(), c.due != MapMenu::kNoPopup) << "a due popup holds the mouse";
    const std::vector<bool> shown = {ButtonShown("pexeso"), ButtonShown("recanimal"),
                                     ButtonShown("channel"), ButtonShown("third"),
                                     ButtonShown("test1")};
    EXPECT_EQ(shown, c.icons);
    EXPECT_TRUE(ButtonShown("return"));
    EXPECT_TRUE(ButtonShown("help"));
    TearDown();
  }
}

TEST_F(MapUnlocks, AboveTheRanksWithTestsTheCardTestStaysLocked) {
  std::vector<TestVisit> visits = DefaultVisits();
  visits[1].rank = 9;
  Start(visits);
  MakeProfile("Tester", [](ProgressRecord& r) {
    CompleteScenes(r, 1);
    MarkTips(r, {31, 32, 15, 19});
    r.level = 7;
  });
  MapMenu* map = OpenIdleMap();
  EXPECT_TRUE(map->HasBlockedLocationWithIcon());
  EXPECT_EQ(map->GetCurrentTestPrice(), -1);
  EXPECT_FALSE(ButtonShown("test1"));
  EXPECT_EQ(ItemText(map, "map_player_rank"), "Zoo director");
}

TEST_F(MapUnlocks, TheCardTestNeedsItsFeeInStarsUnlessItIsPaid) {
  struct Case {
    int stars;
    bool paid;
    bool starts;
  };
  const Case cases[] = {{20, false, true}, {19, false, false}, {0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stars << " stars, paid " << c.paid);
    Start();
    MakeProfile("Tester", [&c](ProgressRecord& r) {
      CompleteScenes(r, 1);
      MarkTips(r, {31, 32, 15, 19});
      r.stars = c.stars;
      r.cardTestFeePaid = c.paid ? 1 : 0;
    });
    MapMenu* map = OpenIdleMap();
    ASSERT_TRUE(ButtonShown("test1"));
    EXPECT_EQ(ItemText(map, "test_tooltip"),
              c.paid ? "Card test: the fee is paid" : "Card test: 20 stars to enter");
    if (!c.paid) {
      EXPECT_EQ(ItemText(map, "test_price"), "20");
    }
    ClickSet("mapmenu_pr_iconcardtest1");
    if (c.starts) {
      EXPECT_EQ(ModalNames(), std::vector<std::string>{"main_loop"});
      EXPECT_EQ(State()->SelectedScreen(), "cardtest");
      EXPECT_EQ(State()->GetStars(), c.stars) << "the test itself takes the fee";
    } else {
      EXPECT_EQ(ModalNames().back(), "universal_modal_window");
      EXPECT_EQ(TopDialogText(), "not_enough_stars");
      EXPECT_EQ(MapMenu::menuState, MapMenu::kMapIdle);
    }
    TearDown();
  }
}

TEST_F(MapUnlocks, EveryLaunchHandsItsScreenToTheMainLoopAndGivesThePlaylistBack) {
  struct Case {
    const char* button;
    const char* set;
    const char* screen;
    unsigned id;
    unsigned reward;
    const char* picture;
  };
  const Case cases[] = {
      {"pexeso", "mapmenu_pr_iconminigamepexeso", "pexeso", 11, 10, ""},
      {"recanimal", "mapmenu_pr_iconminigamerecanimal", "kufr", 12, 10, "umw_pr_minigame1"},
      {"third", "mapmenu_pr_iconminigamepuzzle", "puzzle_1", 13, 10, "umw_pr_minigame2"},
      {"channel", "mapmenu_pr_iconminigamechannels", "channel", 14, 5, "umw_pr_minigame4"},
      {"test1", "mapmenu_pr_iconcardtest1", "cardtest", 2, 0, "umw_pr_minigame3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Start();
    MakeProfile("Tester", [](ProgressRecord& r) {
      CompleteScenes(r, 16);
      MarkTips(r, {15, 16, 17, 18, 19, 31, 32});
      r.stars = 100;
    });
    const size_t playlists = morvanto::ExtendedSoundManager::GetInstance()->GetPlaylistStackSize();
    OpenIdleMap();
    ASSERT_TRUE(ButtonShown(c.button));
    const uint32_t seconds = State()->Record().playSeconds;
    Wait(2000);
    ClickSet(c.set);
    EXPECT_EQ(ModalNames(), std::vector<std::string>{"main_loop"});
    EXPECT_EQ(MapMenu::menuState, MapMenu::kMapEntered);
    EXPECT_EQ(State()->SelectedScreen(), c.screen);
    EXPECT_EQ(State()->Record().namedScreenFlag, 1);
    EXPECT_EQ(State()->SelectedVisitId(), c.id);
    EXPECT_EQ(State()->SelectedGameplay(), MapMenu::kMinigameGameplay);
    EXPECT_EQ(State()->SelectedReward(), c.reward);
    EXPECT_EQ(State()->SelectedPausal(), 0u);
    EXPECT_EQ(State()->GetRewardPictureName(), c.picture);
    EXPECT_EQ(State()->GetTipKind(), 0);
    EXPECT_GE(State()->Record().playSeconds, seconds + 2) << "the map's time counts as play";
    EXPECT_EQ(morvanto::ExtendedSoundManager::GetInstance()->GetPlaylistStackSize(), playlists);
    TearDown();
  }
}

TEST_F(MapUnlocks, ThePlayersPanelShowsNameRankCountAndStars) {
  Start();
  MakeProfile("Tester", [](ProgressRecord& r) {
    CompleteScenes(r, 3);
    MarkTips(r, {31, 32, 15, 19});
    r.stars = 42;
  });
  MapMenu* map = OpenIdleMap();
  EXPECT_EQ(ItemText(map, "map_player_name"), "Tester");
  EXPECT_EQ(ItemText(map, "map_player_rank"), "Trainee keeper");
  EXPECT_EQ(ItemText(map, "map_rank"), "3");
  EXPECT_EQ(ItemText(map, "map_stars"), "42");
  for (const char* set : {"mapmenu_pr_iconstar", "mapmenu_pr_iconrounds", "map_rank", "map_stars"})
    EXPECT_TRUE(map->GetItems()->GetSet(set)->IsEnabled()) << set;
  // Only the avatar of the player's rank is left on the map.
  EXPECT_EQ(map->GetRankAvatar()->GetName(), "mapmenu_pr_avatarrank1");
  EXPECT_EQ(map->GetItems()->GetSet("mapmenu_pr_avatarrank2", true), nullptr);
  EXPECT_TRUE(map->GetAvatarAnimation()->IsFinished());
}

}  // namespace
}  // namespace maptest
