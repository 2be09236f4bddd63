// The card test's material: the card-name grammar, placing cards in slots, saving and
// restoring the placement, the correction walk and the content checks of a test.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../toolkit/item_test_util.h"
#include "minigames/cardtest/card_board.h"
#include "minigames/cardtest/card_test_record.h"
#include "minigames/cardtest/game_card_info.h"
#include "toolkit/image.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace {

using namespace morvanto;

TEST(CardName, GrammarTable) {
  struct Case {
    const char* name;
    bool card;
    int testId;
    const char* idText;
    std::vector<int> slots;
    int display;
    const char* tooltip;
  };
  const Case cases[] = {
      {"cardtest_pr_gamecard00713fox_tip", true, 7, "007", {1, 3}, 1, "fox_tip"},
      {"cardtest_pr_gamecard12052lion", true, 120, "120", {5, 2}, 5, "lion"},
      {"cardtest_pr_gamecard00117tip", true, 1, "001", {1}, 1, "7tip"},
      {"cardtest_pr_gamecard0421234", true, 42, "042", {1, 2, 3, 4}, 1, ""},
      {"cardtest_pr_gamecard9996x", true, 999, "999", {6}, 6, "x"},
      {"cardtest_pr_gamecard001", true, 1, "001", {}, 0, ""},
      {"cardtest_pr_gamecard00", false, 0, "", {}, 0, ""},
      {"cardtest_pr_gamecar", false, 0, "", {}, 0, ""},
      {"cardtest_pr_gamecarx00713fox", false, 0, "", {}, 0, ""},
      {"mapmenu_pr_gamecard00713fox", false, 0, "", {}, 0, ""},
      {"xcardtest_pr_gamecard00713fox", false, 0, "", {}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardName name;
    ASSERT_EQ(ParseCardName(c.name, &name), c.card);
    if (!c.card) continue;
    EXPECT_EQ(name.testId, c.testId);
    EXPECT_EQ(name.idText, c.idText);
    EXPECT_EQ(name.correctSlots, c.slots);
    EXPECT_EQ(name.correctSlots.empty() ? 0 : name.correctSlots.front(), c.display);
    EXPECT_EQ(name.tooltipKey, c.tooltip);
  }
  EXPECT_EQ(ParseSlotDigits("615x2"), (std::vector<int>{6, 1, 5}));
  EXPECT_TRUE(ParseSlotDigits("0123").empty());
}

// A manager with the five slots in a row and the cards of `cards` (names) below them,
// each at a place of its own.
class CardBoardTest : public itemtest::ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    Solid("cards/slot.png", 60, 80, 0xFF406040);
    Solid("cards/card.png", 40, 60, 0xFFE0E0E0);
  }

  void Load(const std::vector<std::string>& cards) {
    std::string table = "{";
    for (int n = 1; n <= 5; ++n)
      table += "{ name = 'cardtest_rg_slot" + std::to_string(n) + "', image = { image = 'slot.png', x = " +
               std::to_string(100 * n) + ", y = 100 } },";
    for (size_t k = 0; k < cards.size(); ++k)
      table += "{ name = '" + cards[k] + "', image = { image = 'card.png', x = " +
               std::to_string(100 * k + 50) + ", y = 400 } },";
    table += "}";
    std::unique_ptr<TLuaTable> items = Table(table);
    manager_.reset(new VisualItemManager());
    manager_->LoadItems(items.get(), "cards/", -1, false);
    board_.reset(new CardBoard(manager_.get()));
    for (const std::string& name : cards) board_->AddCard(GameCardInfo::FromSet(Set(name)));
  }

  VisualItemSet* Set(const std::string& name) { return manager_->GetSet(name); }
  VisualItemSet* Slot(int n) { return Set(SlotSetName(n)); }
  float SlotX(int n) { return CardBoard::SlotPosition(Slot(n)).x; }
  GameCardInfo* Card(const std::string& name) { return board_->FindCard(Set(name)); }
  TVec2 Where(const std::string& name) {
    return VisualItemSet::GetCurrentImage(Set(name))->GetPosition();
  }
  // Enters every slot and places the cards as given (card name -> slot number).
  void Lay(const std::map<std::string, int>& placement) {
    for (int n = 1; n <= 5; ++n) board_->AddSlot(Slot(n));
    for (const auto& p : placement) board_->PlaceCard(*Card(p.first), Slot(p.second));
  }

  std::unique_ptr<VisualItemManager> manager_;
  std::unique_ptr<CardBoard> board_;
};

constexpr const char* kFox = "cardtest_pr_gamecard0011fox";
constexpr const char* kOwl = "cardtest_pr_gamecard0012owl";
constexpr const char* kYak = "cardtest_pr_gamecard00134yak";

TEST_F(CardBoardTest, TakeSwapAndPutBack) {
  Load({kFox, kOwl, kYak});
  const TVec2 foxHome = Where(kFox);
  EXPECT_EQ(Card(kFox)->GetHomePosition().x, foxHome.x);
  board_->AddSlot(Slot(1));
  board_->AddSlot(Slot(2));
  // Into an empty slot: the card lies at the slot's place.
  EXPECT_EQ(board_->PlaceCard(*Card(kFox), Slot(1)), nullptr);
  EXPECT_EQ(board_->FindSlotOfCard(*Card(kFox)), Slot(1));
  EXPECT_EQ(Where(kFox).x, SlotX(1));
  EXPECT_EQ(Where(kFox).y, CardBoard::SlotPosition(Slot(1)).y);
  // Onto an occupied slot: the card lying there goes home and is answered.
  EXPECT_EQ(board_->PlaceCard(*Card(kOwl), Slot(1)), Card(kFox));
  EXPECT_EQ(board_->GetCardInSlot(Slot(1)), Card(kOwl));
  EXPECT_EQ(board_->FindSlotOfCard(*Card(kFox)), nullptr);
  EXPECT_EQ(Where(kFox).x, foxHome.x);
  EXPECT_EQ(Where(kFox).y, foxHome.y);
  // From one slot into another: the first slot is empty again.
  board_->PlaceCard(*Card(kOwl), Slot(2));
  EXPECT_EQ(board_->GetCardInSlot(Slot(1)), nullptr);
  EXPECT_TRUE(board_->IsCardCorrectInSlot(*Card(kOwl), Slot(2)));
  // Taken out and put back on the table.
  board_->PlaceCard(*Card(kOwl), nullptr);
  EXPECT_EQ(board_->GetCardInSlot(Slot(2)), nullptr);
  EXPECT_EQ(Where(kOwl).x, Card(kOwl)->GetHomePosition().x);
  EXPECT_EQ(board_->CountWrongCards(), 3u) << "cards on the table are wrong";
  EXPECT_TRUE(board_->IsSlot(Slot(2)));
  EXPECT_FALSE(board_->IsSlot(Slot(3)));
}

TEST_F(CardBoardTest, PlacementRoundTripsThroughTheRecord) {
  Load({kFox, kOwl, kYak});
  Lay({{kFox, 2}, {kOwl, 1}, {kYak, 4}});
  ScreenRecord record;
  CardTestRecord area(record);
  area.SetSlotCard(5, "stale");
  board_->SaveCardPlacement(area);
  EXPECT_EQ(area.GetSlotCard(1), kOwl);
  EXPECT_EQ(area.GetSlotCard(2), kFox);
  EXPECT_EQ(area.GetSlotCard(3), "");
  EXPECT_EQ(area.GetSlotCard(4), kYak);
  EXPECT_EQ(area.GetSlotCard(5), "") << "an empty slot of the table saves an empty name";

  // A new table of the same cards, all at home, gets them back.
  std::unique_ptr<CardBoard> saved = std::move(board_);
  board_.reset(new CardBoard(manager_.get()));
  for (const char* name : {kFox, kOwl, kYak}) {
    CardBoard::MoveCard(*saved->FindCard(Set(name)), saved->FindCard(Set(name))->GetHomePosition());
    board_->AddCard(GameCardInfo::FromSet(Set(name)));
  }
  for (int n = 1; n <= 5; ++n) board_->AddSlot(Slot(n));
  board_->RestoreCardPlacement(area);
  EXPECT_EQ(board_->GetCardInSlot(Slot(1)), Card(kOwl));
  EXPECT_EQ(board_->GetCardInSlot(Slot(2)), Card(kFox));
  EXPECT_EQ(board_->GetCardInSlot(Slot(4)), Card(kYak));
  EXPECT_EQ(Where(kYak).x, SlotX(4));

  // Names that are no card of the table, or slots the table lacks, are passed over.
  board_->ClearCards();
  board_->ClearSlots();
  board_->AddCard(GameCardInfo::FromSet(Set(kFox)));
  board_->AddSlot(Slot(1));
  CardTestRecord hostile(record);
  hostile.SetSlotCard(1, "no_such_set");
  hostile.SetSlotCard(2, kFox);  // slot 2 is not in the table
  hostile.SetSlotCard(3, kOwl);  // not a card of the table
  board_->RestoreCardPlacement(hostile);
  EXPECT_EQ(board_->GetCardInSlot(Slot(1)), nullptr);
  EXPECT_EQ(board_->FindSlotOfCard(*Card(kFox)), nullptr);
}

TEST_F(CardBoardTest, CorrectionLeavesEveryCardCorrect) {
  struct Layout {
    const char* what;
    std::map<std::string, int> placement;
    unsigned wrong;
  };
  const char* a = "cardtest_pr_gamecard0011a";
  const char* b = "cardtest_pr_gamecard0012b";
  const char* c = "cardtest_pr_gamecard0013b";
  const char* d = "cardtest_pr_gamecard00145d";
  const Layout layouts[] = {
      {"all on the table", {}, 4},
      {"all correct", {{a, 1}, {b, 2}, {c, 3}, {d, 4}}, 0},
      {"a swap", {{a, 2}, {b, 1}, {c, 3}, {d, 5}}, 2},
      {"a chain of three displaced cards", {{a, 2}, {b, 3}, {c, 4}, {d, 1}}, 4},
      {"a card in another's slot and one at home", {{b, 1}, {d, 2}}, 4},
      {"a card in its second correct slot", {{d, 5}, {a, 4}}, 3},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    Load({a, b, c, d});
    Lay(layout.placement);
    EXPECT_EQ(board_->CountWrongCards(), layout.wrong);
    ScreenRecord before;
    CardTestRecord planned(before);
    board_->SaveCorrectedPlacement(planned);
    EXPECT_EQ(board_->CountWrongCards(), layout.wrong) << "planning moves nothing";

    std::map<std::string, TVec2> seen;
    for (const char* name : {a, b, c, d}) seen[name] = Where(name);
    const std::vector<CardBoard::Flight> flights = board_->MoveWrongCardsToCorrectSlots();
    EXPECT_EQ(board_->CountWrongCards(), 0u);
    EXPECT_EQ(flights.size(), layout.wrong);
    for (const CardBoard::Flight& flight : flights) {
      // Each card flies to where it now lies.
      const TVec2 now = Where(flight.card->GetSet()->GetName());
      EXPECT_EQ(flight.to.x, now.x);
      EXPECT_EQ(flight.to.y, now.y);
    }
    ScreenRecord after;
    CardTestRecord moved(after);
    board_->SaveCardPlacement(moved);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(planned.GetSlotCard(n), moved.GetSlotCard(n)) << n;
  }
}

TEST_F(CardBoardTest, ADisplacedCardFliesFromTheSlotItLeft) {
  const char* a = "cardtest_pr_gamecard0011a";
  const char* b = "cardtest_pr_gamecard0012b";
  Load({a, b});
  Lay({{a, 2}, {b, 1}});
  const std::vector<CardBoard::Flight> flights = board_->MoveWrongCardsToCorrectSlots();
  ASSERT_EQ(flights.size(), 2u);
  EXPECT_EQ(flights[0].card, Card(a));
  EXPECT_EQ(flights[0].from.x, SlotX(2));  // seen in slot 2
  EXPECT_EQ(flights[0].to.x, SlotX(1));
  EXPECT_EQ(flights[1].card, Card(b));
  EXPECT_EQ(flights[1].from.x, SlotX(1)) << "b was sent home from slot 1, and flies from there";
  EXPECT_EQ(flights[1].to.x, SlotX(2));
}

TEST_F(CardBoardTest, OneCorrectionAtATime) {
  const char* a = "cardtest_pr_gamecard0011a";
  const char* b = "cardtest_pr_gamecard0012b";
  Load({a, b});
  board_->AddSlot(Slot(1));
  board_->PlaceCard(*Card(b), Slot(1));
  // The first wrong card is a (b is wrong too): it takes slot 1 and b flies home.
  std::vector<CardBoard::Flight> flights = board_->CorrectOneCard();
  ASSERT_EQ(flights.size(), 2u);
  EXPECT_EQ(flights[0].card, Card(a));
  EXPECT_EQ(flights[1].card, Card(b));
  EXPECT_EQ(flights[1].to.x, Card(b)->GetHomePosition().x);
  EXPECT_EQ(board_->CountWrongCards(), 1u);
  // Slot 2 was not in the table: it is entered when a card needs it.
  flights = board_->CorrectOneCard();
  EXPECT_EQ(flights.size(), 1u);
  EXPECT_TRUE(board_->IsSlot(Slot(2)));
  EXPECT_TRUE(board_->CorrectOneCard().empty());
}

TEST_F(CardBoardTest, ContentChecksOfATest) {
  struct Case {
    std::vector<std::string> cards;
    const char* fault;  // part of the message; "" when sound
  };
  const Case cases[] = {
      {{"cardtest_pr_gamecard0011a", "cardtest_pr_gamecard0012b"}, ""},
      {{"cardtest_pr_gamecard00112a", "cardtest_pr_gamecard00121b"}, ""},
      {{"cardtest_pr_gamecard0011a", "cardtest_pr_gamecard0016b"}, "'cardtest_pr_gamecard0016b' names slot 6"},
      {{"cardtest_pr_gamecard001a"}, "'cardtest_pr_gamecard001a' names no slot"},
      // b is wrong on the table while a lies correctly in b's only slot.
      {{"cardtest_pr_gamecard00113a", "cardtest_pr_gamecard0011b"}, "'cardtest_pr_gamecard0011b' could find no free"},
      // Three cards for two slots: one of them is always wrong.
      {{"cardtest_pr_gamecard00112a", "cardtest_pr_gamecard00112b", "cardtest_pr_gamecard00112c"},
       "'cardtest_pr_gamecard00112a' could find no free"},
  };
  for (const Case& c : cases) {
    Load(c.cards);
    std::vector<const GameCardInfo*> cards;
    for (const auto& card : board_->GetCards()) cards.push_back(card.get());
    const std::string fault = CardBoard::CheckTest(cards, *manager_);
    if (*c.fault == '\0')
      EXPECT_EQ(fault, "") << c.cards[0];
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
  }
}

TEST_F(CardBoardTest, FaultsOfThePlayStopTheProgram) {
  Load({"cardtest_pr_gamecard00113a", "cardtest_pr_gamecard0011b"});
  EXPECT_DEATH(CardBoard::GetSlotNumber(Set("cardtest_pr_gamecard0011b")),
               itemtest::LogLine("Asset is not valid slot"));
  Lay({{"cardtest_pr_gamecard00113a", 1}});
  EXPECT_DEATH(board_->MoveWrongCardsToCorrectSlots(), itemtest::LogLine("Unknown free slot"));
}

}  // namespace
