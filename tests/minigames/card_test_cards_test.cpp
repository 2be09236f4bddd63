// The card test's table under the mouse: taking, dropping, swapping and putting back cards,
// the tooltip, the slot marks and flights of a correction, and the cheats.
#include <gtest/gtest.h>

#include "card_test_fixture.h"

namespace cardtest {
namespace {

using namespace morvanto;

class CardTestCards : public CardTestFixture {
 protected:
  void SetUp() override {
    CardTestFixture::SetUp();
    StackDeck();
  }
  CardTest* StartRound() {
    if (Open() == nullptr) return nullptr;
    Click("cardtest_pr_buttonsmallna");
    return screen_;
  }
  GameCardInfo* Info(const char* card) { return screen_->GetBoard().FindCard(Set(card)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) platform_->RunFrame();
  }
};

TEST_F(CardTestCards, TakeDropSwapAndPutBack) {
  ASSERT_NE(StartRound(), nullptr);
  // An empty slot gives nothing to take.
  Click("cardtest_rg_slot1");
  EXPECT_EQ(screen_->GetHeldCard(), nullptr);

  Click(kOwl);
  EXPECT_EQ(screen_->GetHeldCard(), Info(kOwl));
  EXPECT_FALSE(Set(kOwl)->IsEnabled()) << "only the copy at the mouse shows";
  Click("cardtest_rg_slot2");
  EXPECT_EQ(SlotOf(kOwl), 2);
  EXPECT_EQ(screen_->GetHeldCard(), nullptr);
  EXPECT_TRUE(Set(kOwl)->IsEnabled());
  EXPECT_STREQ(screen_->GetRecord().cardTestSetNames[1], kOwl) << "every move is saved";

  // Onto an occupied slot: the card lying there comes into the hand.
  Click(kFox);
  Click("cardtest_rg_slot2");
  EXPECT_EQ(SlotOf(kFox), 2);
  EXPECT_EQ(SlotOf(kOwl), 0);
  EXPECT_EQ(screen_->GetHeldCard(), Info(kOwl));

  // Another card on the table: the held one goes home, the clicked one is taken.
  Click(kYak);
  EXPECT_EQ(screen_->GetHeldCard(), Info(kYak));
  EXPECT_TRUE(Set(kOwl)->IsEnabled());

  // A card in a slot taken with its slot's click, then put back on the table by a click
  // on nothing: it flies home.
  Click(kYak);  // a click on its own place, where nothing is: it goes home
  Frames(40);
  Click("cardtest_rg_slot2");
  EXPECT_EQ(screen_->GetHeldCard(), Info(kFox));
  EXPECT_EQ(SlotOf(kFox), 0);
  EXPECT_STREQ(screen_->GetRecord().cardTestSetNames[1], "");
  Click(TPoint(700, 300));
  EXPECT_EQ(screen_->GetHeldCard(), nullptr);
  EXPECT_EQ(screen_->GetCardFlightCount(), 1u);
  EXPECT_FALSE(Set(kFox)->IsEnabled()) << "the flight draws it";
  Frames(40);
  EXPECT_EQ(screen_->GetCardFlightCount(), 0u);
  EXPECT_TRUE(Set(kFox)->IsEnabled());
  const TVec2 home = Info(kFox)->GetHomePosition();
  EXPECT_EQ(VisualItemSet::GetCurrentImage(Set(kFox))->GetPosition().x, home.x);
}

TEST_F(CardTestCards, TheTooltipNamesTheCardUnderTheMouse) {
  ASSERT_NE(StartRound(), nullptr);
  VisualItemSet* tip = Set("txt_toolTip");
  screen_->OnMouseMove(Centre(kOwl));
  EXPECT_TRUE(tip->IsEnabled());
  EXPECT_EQ(screen_->GetTooltipCard(), Info(kOwl));
  EXPECT_EQ(Text("txt_toolTip"), "An owl") << "the screen's own text of the card's key";
  screen_->OnMouseMove(TPoint(700, 300));
  EXPECT_FALSE(tip->IsEnabled());
  // A card whose name gives no tooltip key shows none.
  Close();
  State()->Record().cardsLeft = 1;
  State()->Record().cardDeck[0] = 2;
  ASSERT_NE(StartRound(), nullptr);
  screen_->OnMouseMove(Centre(kEel));
  EXPECT_FALSE(Set("txt_toolTip")->IsEnabled());
}

TEST_F(CardTestCards, TheCorrectionMarksAndThenMovesTheCards) {
  ASSERT_NE(StartRound(), nullptr);
  Drop(kFox, 1);  // wrong
  Drop(kYak, 3);  // right
  Click("cardtest_pr_buttonna");
  EXPECT_TRUE(Set("cardtest_pr_slot1incorrect")->IsEnabled());
  EXPECT_TRUE(Set("cardtest_pr_slot3correct")->IsEnabled());
  EXPECT_TRUE(Set("cardtest_pr_slot2incorrect")->IsEnabled()) << "an empty slot is wrong";
  EXPECT_FALSE(Set("cardtest_pr_slot3incorrect")->IsEnabled());
  EXPECT_TRUE(Set("cardtest_ef_correctpositionshade")->IsEnabled());
  EXPECT_TRUE(Set("txt_mistake_info")->IsEnabled());
  EXPECT_EQ(Text("txt_mistake_info"), "2 mistakes");

  Click(TPoint(700, 300));
  EXPECT_FALSE(Set("cardtest_pr_slot1incorrect")->IsEnabled());
  EXPECT_FALSE(Set("txt_mistake_info")->IsEnabled());
  EXPECT_TRUE(Set("txt_cards_in_possition")->IsEnabled());
  EXPECT_EQ(SlotOf(kOwl), 1);
  EXPECT_EQ(SlotOf(kFox), 2);
  EXPECT_EQ(screen_->GetCardFlightCount(), 2u);

  // The next screen ends the flights that are still under way: no card of this round
  // shows up on the next one.
  Click(TPoint(700, 300));
  EXPECT_EQ(screen_->GetEntryScreen(), CardTest::kBetweenRounds);
  EXPECT_FALSE(Set("cardtest_ef_correctpositionshade")->IsEnabled());
  Click("cardtest_pr_buttonsmallna");
  EXPECT_EQ(screen_->GetCardFlightCount(), 0u);
  EXPECT_FALSE(Set(kOwl)->IsEnabled());
  EXPECT_TRUE(Set(kCat)->IsEnabled());
  Frames(60);
  EXPECT_FALSE(Set(kOwl)->IsEnabled());
  EXPECT_FALSE(Set(kFox)->IsEnabled());
}

TEST_F(CardTestCards, ACardInTheHandIsCountedWhereItRests) {
  ASSERT_NE(StartRound(), nullptr);
  Drop(kOwl, 1);
  Drop(kFox, 2);
  Drop(kYak, 3);
  Click(kYak);  // in the hand
  Click("cardtest_pr_buttonna");
  EXPECT_EQ(screen_->GetHeldCard(), nullptr);
  EXPECT_EQ(CardTestRecord(screen_->GetRecord()).GetMistakes(), 1u);
  Click(TPoint(700, 300));
  EXPECT_EQ(SlotOf(kYak), 3);
  Frames(60);
  EXPECT_TRUE(Set(kYak)->IsEnabled());
}

TEST_F(CardTestCards, CheatsMoveOneWrongCardEach) {
  State()->Record().cheatCount = 2;
  ASSERT_NE(StartRound(), nullptr);
  EXPECT_TRUE(Set("cardtest_pr_cheat")->IsEnabled());
  EXPECT_TRUE(Set("cardtest_pr_cheatmultiple")->IsEnabled());
  EXPECT_EQ(Set("cardtest_pr_cheatscounterbg")->GetItem(1)->GetText(), "2");

  Drop(kFox, 1);  // the owl's slot
  Click(kYak);    // in the hand: dropped where it rests before the cheat
  Click("cardtest_pr_cheat");
  EXPECT_EQ(screen_->GetHeldCard(), nullptr);
  EXPECT_TRUE(Set(kYak)->IsEnabled());
  // The first wrong card in name order is the owl: it takes its slot and sends the fox home.
  EXPECT_EQ(SlotOf(kOwl), 1);
  EXPECT_EQ(SlotOf(kFox), 0);
  EXPECT_EQ(State()->Record().cheatCount, 1);
  EXPECT_EQ(CardTestRecord(screen_->GetRecord()).GetCheatsUsed(), 1);
  EXPECT_FALSE(Set("cardtest_pr_cheatmultiple")->IsEnabled());
  EXPECT_EQ(Set("cardtest_pr_cheatscounterbg")->GetItem(1)->GetText(), "1");

  Frames(20);
  Click("cardtest_pr_cheat");
  EXPECT_EQ(SlotOf(kFox), 2);
  EXPECT_EQ(State()->Record().cheatCount, 0);
  EXPECT_FALSE(Set("cardtest_pr_cheat")->IsEnabled());
}

TEST_F(CardTestCards, ACheatWithoutAWrongCardIsNotSpent) {
  State()->Record().cheatCount = 1;
  ASSERT_NE(StartRound(), nullptr);
  Drop(kOwl, 1);
  Drop(kFox, 2);
  Drop(kYak, 3);
  Click("cardtest_pr_cheat");
  EXPECT_EQ(State()->Record().cheatCount, 1);
  EXPECT_EQ(CardTestRecord(screen_->GetRecord()).GetCheatsUsed(), 0);
}

TEST_F(CardTestCards, TheCheatCounterSlidesFromItsPlaceEachTime) {
  State()->Record().cheatCount = 1;
  ASSERT_NE(StartRound(), nullptr);
  VisualItemSet* counter = Set("cardtest_pr_cheatscounterbg");
  const float x = VisualItemSet::GetCurrentImage(counter)->GetHotSpot().x;
  for (int round = 0; round < 3; ++round) {
    screen_->UpdateCheatLabel(true);
    Frames(40);
    EXPECT_NEAR(VisualItemSet::GetCurrentImage(counter)->GetPosition().x, x, 10.0f) << round;
  }
}

}  // namespace
}  // namespace cardtest
