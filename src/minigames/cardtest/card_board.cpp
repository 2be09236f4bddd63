/*
 * Keeps the cards of a test and the slots they lie in, and works out where wrong cards must go.
 * The slot table points into the card table, which owns the cards. Place, FreeCorrectSlot and Walk
 * take the slot table as an argument: the moving methods hand them the board's own, while
 * SaveCorrectedPlacement hands over a copy and moves nothing. CheckTest has to pass for a test's
 * cards before corrections are made, since FreeCorrectSlot stops the program when it finds no
 * slot.
 */
#include "minigames/cardtest/card_board.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "minigames/cardtest/card_test_record.h"
#include "shell/fatal.h"
#include "toolkit/image.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// A set without a current image is taken to be at the card's home.
TVec2 CurrentPosition(const GameCardInfo& card) {
  const Image* image = VisualItemSet::GetCurrentImage(card.GetSet());
  return image ? image->GetPosition() : card.GetHomePosition();
}

// Whether `others` can fill every slot of `slots`, each with a card correct there: a
// matching of slots to cards found by augmenting paths (the sets are a handful).
bool CanBeFilled(const std::vector<int>& slots, const std::vector<const GameCardInfo*>& others) {
  std::vector<int> owner(others.size(), -1);  // card -> slot index
  // Finds a card for slot s, if need be by making another slot change its card. Take slots 1 and
  // 2, card A correct in both and card B in 1: slot 1 takes A first, then slot 2 asks for A, slot
  // 1 switches to B, and both are filled.
  std::function<bool(size_t, std::vector<bool>&)> assign = [&](size_t s, std::vector<bool>& seen) {
    for (size_t c = 0; c < others.size(); ++c) {
      const std::vector<int>& correct = others[c]->GetCorrectSlots();
      if (seen[c] || std::find(correct.begin(), correct.end(), slots[s]) == correct.end())
        continue;
      // Marked before the recursion, so that one search cannot come back to the same card and run
      // forever.
      seen[c] = true;
      if (owner[c] < 0 || assign(size_t(owner[c]), seen)) {
        owner[c] = int(s);
        return true;
      }
    }
    return false;
  };
  for (size_t s = 0; s < slots.size(); ++s) {
    // Each slot starts a fresh search, because cards tried for an earlier slot may be given up
    // now.
    std::vector<bool> seen(others.size(), false);
    if (!assign(s, seen)) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The card table

void CardBoard::AddCard(std::unique_ptr<GameCardInfo> card) {
  if (!card) return;
  const std::string name = card->GetSet()->GetName();
  // Inserts before the first greater name, so cards with equal names stay in the order they were
  // added. The walk and CorrectOneCard follow this order.
  auto at = std::find_if(mCards.begin(), mCards.end(), [&](const auto& other) {
    return other->GetSet()->GetName() > name;
  });
  mCards.insert(at, std::move(card));
}

void CardBoard::ClearCards() {
  // The slots hold plain pointers to the cards, which would dangle after the deletion below.
  for (auto& slot : mSlots) slot.second.card = nullptr;
  mCards.clear();
}

GameCardInfo* CardBoard::FindCard(const VisualItemSet* set) const {
  if (set == nullptr) return nullptr;
  for (const auto& card : mCards)
    if (card->GetSet() == set) return card.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// The slot table

int CardBoard::GetSlotNumber(const VisualItemSet* slot) {
  const size_t prefix = std::strlen(kSlotSetPrefix);
  const std::string name = slot ? slot->GetName() : std::string();
  // A null slot has an empty name here and stops the program too. The length test ensures there is
  // a character after the prefix to read: "cardtest_rg_slot3" gives 3.
  if (name.size() <= prefix || name.compare(0, prefix, kSlotSetPrefix) != 0)
    FatalError("Asset is not valid slot");
  return name[prefix] - '0';
}

void CardBoard::AddSlot(VisualItemSet* slot) {
  const int number = GetSlotNumber(slot);
  // Entering a known number again would replace its set, so the existing entry, with any card in
  // it, is left alone.
  if (mSlots.count(number) == 0) mSlots[number].set = slot;
}

bool CardBoard::IsSlot(const VisualItemSet* set) const {
  if (set == nullptr) return false;
  for (const auto& slot : mSlots)
    if (slot.second.set == set) return true;
  return false;
}

GameCardInfo* CardBoard::GetCardInSlot(const VisualItemSet* slot) const {
  if (slot == nullptr) return nullptr;
  // Compares the set itself instead of asking for its number, so a set that is no slot gives null
  // and does not stop the program.
  for (const auto& entry : mSlots)
    if (entry.second.set == slot) return entry.second.card;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Placement

VisualItemSet* CardBoard::FindSlotOfCard(const GameCardInfo& card) const {
  for (const auto& slot : mSlots)
    if (slot.second.card == &card) return slot.second.set;
  return nullptr;
}

bool CardBoard::IsCardCorrectInSlot(const GameCardInfo& card, const VisualItemSet* slot) const {
  if (slot == nullptr) return false;
  const std::string name = slot->GetName();
  for (int number : card.GetCorrectSlots())
    if (name == SlotSetName(number)) return true;
  return false;
}

unsigned CardBoard::CountWrongCards() const {
  unsigned wrong = 0;
  for (const auto& card : mCards)
    if (!IsCardCorrectInSlot(*card, FindSlotOfCard(*card))) ++wrong;
  return wrong;
}

VisualItemSet* CardBoard::FindFreeCorrectSlot(const GameCardInfo& card) {
  return FreeCorrectSlot(mSlots, card);
}

GameCardInfo* CardBoard::PlaceCard(GameCardInfo& card, VisualItemSet* slot) {
  return Place(mSlots, card, slot, true);
}

void CardBoard::MoveCard(const GameCardInfo& card, const TVec2& position) {
  VisualItemSet* set = card.GetSet();
  // The set takes an offset, not a point: with the hot spot at (100, 50), a target of (130, 80)
  // gives (30, 30).
  if (const Image* image = VisualItemSet::GetCurrentImage(set))
    set->SetPositionRelative(position - image->GetHotSpot());
}

TVec2 CardBoard::SlotPosition(const VisualItemSet* slot) {
  const Image* image = VisualItemSet::GetCurrentImage(slot);
  return image ? image->GetPosition() : TVec2();
}

VisualItemSet* CardBoard::FreeCorrectSlot(SlotTable& slots, const GameCardInfo& card) const {
  for (VisualItemSet* set : card.GetCorrectSlotSets(*mManager)) {
    const int number = GetSlotNumber(set);
    auto entry = slots.find(number);
    if (entry == slots.end()) {
      slots[number].set = set;
      return set;
    }
    // A card lying wrongly does not block the slot; Place sends it home when the new card goes in.
    const GameCardInfo* lying = entry->second.card;
    if (lying == nullptr || !IsCardCorrectInSlot(*lying, set)) return set;
  }
  FatalError("Unknown free slot");
}

GameCardInfo* CardBoard::Place(SlotTable& slots, GameCardInfo& card, VisualItemSet* slot,
                               bool move) const {
  // Clearing the old entry first keeps a card in at most one slot. It also means that a card
  // placed again in its own slot is not taken for the displaced one and sent home.
  for (auto& entry : slots)
    if (entry.second.card == &card) entry.second.card = nullptr;
  if (slot == nullptr) {
    if (move) MoveCard(card, card.GetHomePosition());
    return nullptr;
  }
  // Creates the entry when the slot is not in the table yet.
  Slot& entry = slots[GetSlotNumber(slot)];
  entry.set = slot;
  GameCardInfo* displaced = entry.card;
  if (displaced != nullptr && move) MoveCard(*displaced, displaced->GetHomePosition());
  entry.card = &card;
  if (move) MoveCard(card, SlotPosition(slot));
  return displaced;
}

// ---------------------------------------------------------------------------------------
// The record

void CardBoard::SavePlacement(const SlotTable& slots, CardTestRecord& record) {
  // Empty slots are written as well, with an empty name that RestoreCardPlacement skips; numbers
  // outside the table are not written.
  for (const auto& slot : slots)
    record.SetSlotCard(slot.first, slot.second.card ? slot.second.card->GetSet()->GetName() : "");
}

void CardBoard::SaveCardPlacement(CardTestRecord& record) const { SavePlacement(mSlots, record); }

// Cards and slots must be in their tables before this runs, as it creates neither. If the record
// names one card for slots 2 and 4, the card ends in 4, because Place takes it out of 2.
void CardBoard::RestoreCardPlacement(const CardTestRecord& record) {
  for (int number = kFirstCardSlot; number <= kLastCardSlot; ++number) {
    const std::string name = record.GetSlotCard(number);
    if (name.empty()) continue;
    GameCardInfo* card = FindCard(mManager->GetSet(name, true));
    auto slot = mSlots.find(number);
    if (card != nullptr && slot != mSlots.end()) Place(mSlots, *card, slot->second.set, true);
  }
}

void CardBoard::SaveCorrectedPlacement(CardTestRecord& record) const {
  SlotTable corrected = mSlots;
  Walk(corrected, false);
  SavePlacement(corrected, record);
}

// ---------------------------------------------------------------------------------------
// Corrections

std::vector<CardBoard::Flight> CardBoard::Walk(SlotTable& slots, bool move) const {
  std::vector<Flight> flights;
  // Where displaced cards were last seen. Their sets cannot tell: they are already home when
  // moving, and never moved when walking a copy.
  std::map<const GameCardInfo*, TVec2> starts;
  for (const auto& card : mCards) {
    const VisualItemSet* lying = nullptr;
    // Searches the given table, since FindSlotOfCard would look at the board's own.
    for (const auto& slot : slots)
      if (slot.second.card == card.get()) lying = slot.second.set;
    if (IsCardCorrectInSlot(*card, lying)) continue;
    const auto start = starts.find(card.get());
    const TVec2 from = start != starts.end() ? start->second : CurrentPosition(*card);
    // One pass is enough: a card already handled lies correctly, and FreeCorrectSlot gives away
    // just empty slots or those of wrong cards, so a displaced card is still to come. With A
    // correct in 1, B in 2, and B lying in 1, A takes slot 1 and B then flies from slot 1 to slot
    // 2.
    VisualItemSet* target = FreeCorrectSlot(slots, *card);
    GameCardInfo* displaced = Place(slots, *card, target, move);
    flights.push_back({card.get(), from, SlotPosition(target)});
    if (displaced != nullptr) starts[displaced] = SlotPosition(target);
  }
  return flights;
}

std::vector<CardBoard::Flight> CardBoard::MoveWrongCardsToCorrectSlots() {
  return Walk(mSlots, true);
}

std::vector<CardBoard::Flight> CardBoard::CorrectOneCard() {
  for (const auto& card : mCards) {
    if (IsCardCorrectInSlot(*card, FindSlotOfCard(*card))) continue;
    // Read before PlaceCard, which moves the set to its destination.
    const TVec2 from = CurrentPosition(*card);
    VisualItemSet* target = FindFreeCorrectSlot(*card);
    GameCardInfo* displaced = PlaceCard(*card, target);
    std::vector<Flight> flights{{card.get(), from, SlotPosition(target)}};
    // Unlike in Walk, the displaced card is not corrected in the same call, so it gets a flight
    // home of its own.
    if (displaced != nullptr)
      flights.push_back({displaced, SlotPosition(target), displaced->GetHomePosition()});
    return flights;
  }
  return {};
}

std::string CardBoard::CheckTest(const std::vector<const GameCardInfo*>& cards,
                                 const VisualItemManager& manager) {
  for (const GameCardInfo* card : cards) {
    const std::string name = card->GetSet()->GetName();
    if (name.size() > CardTestRecord::kNameMax)
      return "Card set '" + name + "' has a name of more than 100 characters";
    const std::vector<int>& slots = card->GetCorrectSlots();
    if (slots.empty()) return "Card set '" + name + "' names no slot";
    for (int slot : slots)
      if (slot < kFirstCardSlot || slot > kLastCardSlot)
        return "Card set '" + name + "' names slot " + std::to_string(slot) +
               "; the slots are 1 to 5";
    if (card->GetCorrectSlotSets(manager).size() != slots.size())
      return "Card set '" + name + "' names a slot without its set";
    // A slot named twice still holds one card. Left in twice, it would ask the matching for two
    // cards and could hide that a single other card blocks it.
    const std::set<int> distinct(slots.begin(), slots.end());
    std::vector<const GameCardInfo*> others;
    for (const GameCardInfo* other : cards)
      if (other != card) others.push_back(other);
    // If A and B are both correct in slot 1 and nowhere else, B can lie there correctly and leave
    // A without a slot, so the test is refused.
    if (CanBeFilled(std::vector<int>(distinct.begin(), distinct.end()), others))
      return "Card set '" + name + "' could find no free correct slot: other cards of its "
             "test can lie correctly in all of its slots";
  }
  return "";
}

}  // namespace morvanto
