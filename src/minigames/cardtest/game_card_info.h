// One card of a card test, and the grammar of card set names. A card is an item set of
// the screen named "cardtest_pr_gamecard", then its test's 3-character number, then the
// numbers of the slots it is correct in as a run of the digits 1 to 6 (the first is the
// slot it is shown with), then the screen-text key of its tooltip:
// "cardtest_pr_gamecard00713fox_tip" belongs to test 7, is correct in slots 1 and 3, is
// shown with slot 1 and has the tooltip "fox_tip".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/types.h"

namespace morvanto {

class VisualItemManager;
class VisualItemSet;

// The slot sets are "cardtest_rg_slot1" to "cardtest_rg_slot5".
constexpr const char* kCardSetPrefix = "cardtest_pr_gamecard";
constexpr const char* kSlotSetPrefix = "cardtest_rg_slot";
constexpr int kFirstCardSlot = 1;
constexpr int kLastCardSlot = 5;

// What a card set's name says.
struct CardName {
  int testId = 0;                 // the numeric value of the id (its leading digits)
  std::string idText;             // the 3 characters as written
  std::vector<int> correctSlots;  // in the order of the name's digits
  std::string tooltipKey;         // the rest of the name; may be empty
};

// The leading run of characters from "123456", one number per character.
std::vector<int> ParseSlotDigits(const std::string& text);
// False when the name is no card's: it does not start with the prefix, or has fewer than
// three characters after it.
bool ParseCardName(const std::string& name, CardName* out);
// The slot set name of a slot number.
std::string SlotSetName(int slot);

class GameCardInfo {
 public:
  // The card of a set whose name is a card name, resting where the set's current image
  // lies now; null for any other set.
  static std::unique_ptr<GameCardInfo> FromSet(VisualItemSet* set);
  virtual ~GameCardInfo();

  VisualItemSet* GetSet() const { return mSet; }
  int GetTestId() const { return mName.testId; }
  const std::string& GetIdText() const { return mName.idText; }
  const std::vector<int>& GetCorrectSlots() const { return mName.correctSlots; }
  // The slot the card is shown with: its first digit; 0 when the name has none.
  int GetDisplaySlot() const;
  const std::string& GetTooltipKey() const { return mName.tooltipKey; }
  // Where the card rests while it lies in no slot.
  const TVec2& GetHomePosition() const { return mHome; }

  // The slot sets of its correct slot numbers in digit order, looked up quietly: a number
  // without a set gives none.
  std::vector<VisualItemSet*> GetCorrectSlotSets(const VisualItemManager& manager) const;

 private:
  GameCardInfo(VisualItemSet* set, CardName name, const TVec2& home);

  VisualItemSet* mSet;  // not owned
  CardName mName;
  TVec2 mHome;
};

}  // namespace morvanto
