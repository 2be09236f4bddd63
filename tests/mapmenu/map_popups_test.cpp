// How the map teaches: the guide and the popup of a first run (the welcome stars saved),
// the delay of the first-time hints after each kind of popup, the card-test and minigame
// hints, the counters' tooltips and the help picture.
#include "map_fixture.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/visual_item.h"

namespace maptest {
namespace {

using morvanto::ProgressRecord;

class MapPopups : public MapFixture {
 protected:
  TVec2 TipPlace() {
    return morvanto::VisualItemSet::GetCurrentImage(map_->GetTipBubble())->GetPosition();
  }
  void CloseDialog() {
    wm_->PopModal(std::string("universal_modal_window"));
    Frames(1);
  }
};

TEST_F(MapPopups, AFirstRunIsWelcomedWithStarsAndShownTheFirstVisit) {
  Start();
  MakeProfile("Tester");
  MapMenu::menuState = MapMenu::kMapEntered;
  MapMenu* map = OpenMap();
  EXPECT_EQ(map->GetDuePopup(), MapMenu::kPopupIntroduction);
  ASSERT_NE(map->GetGuide(), nullptr);
  EXPECT_EQ(map->GetGuide()->GetName(), "avatars_pr_character1");

  RunUntilState(MapMenu::kGuideArriving);
  EXPECT_TRUE(map->IsBusy());
  // While the popup is due the map takes no clicks.
  ClickSet("mapmenu_pr_sceneapesmappiece");
  EXPECT_EQ(map->GetSelectedLocation(), nullptr);
  RunUntilState(MapMenu::kMapIdle);
  EXPECT_GT(map->GetGuideAnimation()->GetProgress(), 0.45f);
  Frames(1);
  EXPECT_EQ(ModalNames().back(), "universal_modal_window");
  EXPECT_EQ(TopDialogText(), "second_menu_info");
  EXPECT_FALSE(map->IsBusy());
  EXPECT_EQ(map->GetPendingPopup(), MapMenu::kNoPopup);
  // The welcome stars are kept at once: a return to the menu or a restart keeps them.
  const ProgressRecord stored = StoredRecord();
  EXPECT_EQ(stored.stars, 5);
  EXPECT_TRUE(stored.IsTipShown(31));
  EXPECT_TRUE(stored.IsTipShown(32));

  CloseDialog();
  Wait(4800);
  EXPECT_EQ(State()->GetTipKind(), 0) << "the hints wait 5 seconds after the introduction";
  Wait(400);
  EXPECT_EQ(State()->GetTipKind(), 3);
  EXPECT_TRUE(map->GetTipBubble()->IsEnabled());
  const TVec2 first = LocationOf("apes")->GetTextPosition();
  EXPECT_EQ(TipPlace().x, first.x - 20.0f);
  EXPECT_EQ(TipPlace().y, first.y - 60.0f);
  // Selecting the location takes the tip away.
  ClickSet("mapmenu_pr_sceneapesmappiece");
  EXPECT_EQ(State()->GetTipKind(), 0);
  EXPECT_FALSE(map->GetTipBubble()->IsEnabled());
}

TEST_F(MapPopups, AfterAMinigamePopupTheHelpHintComesTwoSecondsLaterOnce) {
  Start();
  MakeProfile("Tester", [](ProgressRecord& r) {
    MarkTips(r, {31, 32});
    MarkDone(r, {5});
  });
  MapMenu* map = OpenIdleMap();
  EXPECT_EQ(TopDialogText(), "minigame_0");
  EXPECT_EQ(State()->GetRewardPictureName(), "umw_pr_minigame0");
  EXPECT_TRUE(StoredRecord().IsTipShown(15));
  CloseDialog();
  Wait(1700);
  EXPECT_EQ(State()->GetTipKind(), 0);
  Wait(400);
  EXPECT_EQ(State()->GetTipKind(), 4);
  EXPECT_FALSE(State()->IsTipPending(33));
  const TVec2 help = map->GetItems()->GetSet("mapmenu_pr_buttonhelpmo")->GetItem(0)->GetImage()->GetHotSpot();
  EXPECT_EQ(TipPlace().x, help.x + 35);
  EXPECT_EQ(TipPlace().y, help.y - 15 - 60);
}

TEST_F(MapPopups, TheCardTestHintThenTheMinigameHintOnce) {
  Start({{"apes", 5, "improper sill", 1}, {"elephants", 1, "animal coll", 2}});
  MakeProfile("Tester", [](ProgressRecord& r) {
    MarkTips(r, {31, 32, 15, 16, 17, 18, 19, 33});
    MarkDone(r, {5});
  });
  MapMenu* map = OpenIdleMap();
  EXPECT_TRUE(map->HasBlockedLocationWithIcon());
  EXPECT_FALSE(map->HasOpenLocationWithIcon());
  // The test hint shows once per change of tip; the minigame hint takes over for good.
  EXPECT_EQ(State()->GetTipKind(), 6);
  EXPECT_FALSE(State()->IsTipPending(20));
  const TVec2 pexeso =
      map->GetItems()->GetSet("mapmenu_pr_iconminigamepexeso")->GetItem(0)->GetImage()->GetHotSpot();
  EXPECT_EQ(TipPlace().x, pexeso.x);
  Frames(5);
  EXPECT_EQ(State()->GetTipKind(), 6);
}

TEST_F(MapPopups, TheCountersTooltipsFadeInOverTheirIconsOnly) {
  Start();
  MakeProfile("Tester", [](ProgressRecord& r) { MarkTips(r, {31, 32}); });
  MapMenu* map = OpenIdleMap();
  auto fade = [map](const char* set) {
    return map->GetItems()->GetSet(set)->GetTransparencyAnimation()->GetSequencer();
  };
  const TPoint star = CentreOf("mapmenu_pr_iconstar");
  Mouse(TEvent::kMouseMove, star);
  EXPECT_TRUE(fade("balance_tooltip")->IsRunning());
  EXPECT_TRUE(fade("rank_tooltip")->IsPaused());
  const morvanto::Image* tip =
      morvanto::VisualItemSet::GetCurrentImage(map->GetItems()->GetSet("balance_tooltip"));
  EXPECT_EQ(tip->GetPosition().x, float(star.x + 10));
  EXPECT_EQ(tip->GetPosition().y, float(star.y + 10));
  Mouse(TEvent::kMouseMove, TPoint(600, 500));
  EXPECT_TRUE(fade("balance_tooltip")->IsPaused());
  EXPECT_EQ(fade("balance_tooltip")->GetProgress(), 0.0f);
}

TEST_F(MapPopups, TheHelpPictureFadesInAndAClickStartsItsFadeOut) {
  Start();
  MakeProfile("Tester", [](ProgressRecord& r) { MarkTips(r, {31, 32}); });
  MapMenu* map = OpenIdleMap();
  ClickSet("mapmenu_pr_buttonhelpna");
  EXPECT_TRUE(map->IsHelpShown());
  Frames(10);
  EXPECT_NEAR(map->GetHelpAlpha(), 0.5f, 0.001f);
  // A click during the fade-in closes it from full alpha and does nothing else.
  ClickSet("mapmenu_pr_sceneapesmappiece");
  EXPECT_TRUE(map->IsHelpClosing());
  EXPECT_EQ(map->GetSelectedLocation(), nullptr);
  EXPECT_EQ(map->GetHelpAlpha(), 1.0f);
  Frames(19);
  EXPECT_TRUE(map->IsHelpShown());
  Frames(1);
  EXPECT_FALSE(map->IsHelpShown());
  EXPECT_FALSE(map->IsHelpClosing());
}

}  // namespace
}  // namespace maptest
