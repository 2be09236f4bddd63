// The cards and slots of the running card test: the card table (every card of the test,
// owned, in the order of their set names), the slot table (the slots the test uses, each
// with the card lying in it or none, by slot number), and the rules of placing cards:
// which slot holds a card, whether it is correct there, where a wrong card may go, and
// the walk that moves every wrong card to a correct slot. Moving a card moves its set;
// the screen draws the flights the board reports.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fw/types.h"
#include "minigames/cardtest/game_card_info.h"

namespace morvanto {

class CardTestRecord;
class VisualItemManager;
class VisualItemSet;

class CardBoard {
 public:
  struct Slot {
    VisualItemSet* set = nullptr;   // the slot set
    GameCardInfo* card = nullptr;   // the card lying in it, or none
  };
  using SlotTable = std::map<int, Slot>;
  // A card drawn flying from one point to another; its set already rests at the end.
  struct Flight {
    GameCardInfo* card = nullptr;
    TVec2 from;
    TVec2 to;
  };

  // Slot sets are looked up in `manager`, which outlives the board.
  explicit CardBoard(const VisualItemManager* manager) : mManager(manager) {}
  CardBoard(const CardBoard&) = delete;
  CardBoard& operator=(const CardBoard&) = delete;

  // ---- the card table ----------------------------------------------------------------------
  // Takes the card; its place follows the order of the set names.
  void AddCard(std::unique_ptr<GameCardInfo> card);
  // Deletes every card; the slots keep no card.
  void ClearCards();
  const std::vector<std::unique_ptr<GameCardInfo>>& GetCards() const { return mCards; }
  // The card of the set, or null.
  GameCardInfo* FindCard(const VisualItemSet* set) const;

  // ---- the slot table ----------------------------------------------------------------------
  // The number after "cardtest_rg_slot" (one character); another name stops the program
  // ("Asset is not valid slot").
  static int GetSlotNumber(const VisualItemSet* slot);
  // Enters the slot, empty; an entry it already has stays as it is.
  void AddSlot(VisualItemSet* slot);
  void ClearSlots() { mSlots.clear(); }
  const SlotTable& GetSlots() const { return mSlots; }
  bool IsSlot(const VisualItemSet* set) const;
  // The card lying in the slot set, or null.
  GameCardInfo* GetCardInSlot(const VisualItemSet* slot) const;

  // ---- placement ---------------------------------------------------------------------------
  // The slot set holding the card, or null (the card lies on the table).
  VisualItemSet* FindSlotOfCard(const GameCardInfo& card) const;
  // Whether the slot (null: the table) is one of the card's correct slots.
  bool IsCardCorrectInSlot(const GameCardInfo& card, const VisualItemSet* slot) const;
  // The cards that lie in none of their correct slots; a card on the table is wrong.
  unsigned CountWrongCards() const;
  // The first of the card's correct slots, in digit order, that is empty or holds a card
  // that is wrong there; a correct slot not yet in the table counts as empty and is
  // entered. None stops the program ("Unknown free slot"), which CheckTest rules out.
  VisualItemSet* FindFreeCorrectSlot(const GameCardInfo& card);
  // The card leaves its slot; with a slot it goes there and the card lying there goes
  // home, with none it goes home itself. Answers the card that had to go home, or null.
  GameCardInfo* PlaceCard(GameCardInfo& card, VisualItemSet* slot);
  // The slot set's position: where a card lying in it is placed.
  static TVec2 SlotPosition(const VisualItemSet* slot);
  // Puts the card's current image at `position`, and the rest of the set (a text, other
  // items) with it, measured from where the set was laid out so that moves never drift.
  static void MoveCard(const GameCardInfo& card, const TVec2& position);

  // ---- the record ---------------------------------------------------------------------------
  // For every slot of the table, the name of its card (empty for none) under its number.
  void SaveCardPlacement(CardTestRecord& record) const;
  // Places, for slots 1 to 5, the saved card when its set is a card of the table and the
  // slot is in the table; anything else saved is passed over.
  void RestoreCardPlacement(const CardTestRecord& record);
  // What SaveCardPlacement would save once MoveWrongCardsToCorrectSlots has run, leaving
  // the board as it is.
  void SaveCorrectedPlacement(CardTestRecord& record) const;

  // ---- corrections ---------------------------------------------------------------------------
  // Every wrong card, in table order, goes to FindFreeCorrectSlot; a card it sends home
  // is wrong and comes later in the walk, so afterwards every card is correct. Each moved
  // card flies from where it was seen last (a card sent home: from the slot it left).
  std::vector<Flight> MoveWrongCardsToCorrectSlots();
  // The first wrong card goes to a correct slot: its flight, then the flight home of the
  // card it sent there; empty when no card is wrong.
  std::vector<Flight> CorrectOneCard();

  // What makes a test's cards unplayable, or "" when they are sound: a card that names no
  // slot, names slot 6 (which has no set), has no correct slot set, or whose correct
  // slots can all be held by other cards of the test that are correct there (it would
  // find no free correct slot when it is wrong). The message names the set.
  static std::string CheckTest(const std::vector<const GameCardInfo*>& cards,
                               const VisualItemManager& manager);

 private:
  // The rules above on a given slot table, so that a copy can be walked without moving
  // anything (`move` false).
  GameCardInfo* Place(SlotTable& slots, GameCardInfo& card, VisualItemSet* slot, bool move) const;
  VisualItemSet* FreeCorrectSlot(SlotTable& slots, const GameCardInfo& card) const;
  std::vector<Flight> Walk(SlotTable& slots, bool move) const;
  static void SavePlacement(const SlotTable& slots, CardTestRecord& record);

  const VisualItemManager* mManager;
  std::vector<std::unique_ptr<GameCardInfo>> mCards;
  SlotTable mSlots;
};

}  // namespace morvanto
