/*
 * Keeps the card set names in fixed-size character fields of the screen record, turning slot
 * numbers 1 to 5 into indexes 0 to 4 and ignoring other numbers.
 */
#include "minigames/cardtest/card_test_record.h"

#include <algorithm>
#include <cstring>

namespace morvanto {

std::string CardTestRecord::GetSlotCard(int slot) const {
  if (slot < 1 || slot > kSlotCount) return std::string();
  const char* field = mRecord.cardTestSetNames[slot - 1];
  const void* end = std::memchr(field, 0, kCardSetNameSize);
  const size_t length =
      end ? static_cast<size_t>(static_cast<const char*>(end) - field) : kCardSetNameSize;
  return std::string(field, length);
}

void CardTestRecord::SetSlotCard(int slot, const std::string& name) {
  if (slot < 1 || slot > kSlotCount) return;
  char* field = mRecord.cardTestSetNames[slot - 1];
  // Zeroing the whole field first removes the tail of a longer old name, and since at most
  // kNameMax characters follow, the last byte stays a terminator.
  std::memset(field, 0, kCardSetNameSize);
  std::memcpy(field, name.data(), std::min(name.size(), kNameMax));
}

void CardTestRecord::ClearPlacement() {
  for (int slot = 1; slot <= kSlotCount; ++slot) SetSlotCard(slot, "");
}

void CardTestRecord::Reset() {
  SetTestId(0);
  SetMistakes(0);
  SetCheatsUsed(0);
  SetSolved(false);
  ClearPlacement();
}

}  // namespace morvanto
