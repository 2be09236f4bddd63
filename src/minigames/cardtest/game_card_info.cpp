/*
 * Takes card set names apart and builds card objects from them. FromSet is the way in: it has
 * ParseCardName split the set's name, reads the resting position from the set's current image and
 * hands both to the private constructor. The slot numbers found are turned back into set names
 * when a card's slots are looked up.
 */
#include "minigames/cardtest/game_card_info.h"

#include <cstring>
#include <utility>

#include "toolkit/image.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr size_t kIdLength = 3;
constexpr const char* kSlotDigits = "123456";

}  // namespace

std::vector<int> ParseSlotDigits(const std::string& text) {
  std::vector<int> slots;
  for (char c : text) {
    // strchr also finds the terminator of its string, so a zero character must be ruled out first
    // or it would pass as a digit.
    if (c == '\0' || std::strchr(kSlotDigits, c) == nullptr) break;
    slots.push_back(c - '0');
  }
  return slots;
}

bool ParseCardName(const std::string& name, CardName* out) {
  const size_t prefix = std::strlen(kCardSetPrefix);
  if (name.size() < prefix + kIdLength || name.compare(0, prefix, kCardSetPrefix) != 0)
    return false;
  CardName card;
  card.idText = name.substr(prefix, kIdLength);
  for (char c : card.idText) {
    // Digits count up to the first other character: "07a" gives 7 and "abc" gives 0.
    if (c < '0' || c > '9') break;
    card.testId = card.testId * 10 + (c - '0');
  }
  const std::string rest = name.substr(prefix + kIdLength);
  card.correctSlots = ParseSlotDigits(rest);
  // Each slot took one character, so their count is the key's offset: "13fox_tip" has two slots
  // and leaves "fox_tip".
  card.tooltipKey = rest.substr(card.correctSlots.size());
  if (out) *out = std::move(card);
  return true;
}

std::string SlotSetName(int slot) { return kSlotSetPrefix + std::to_string(slot); }

std::unique_ptr<GameCardInfo> GameCardInfo::FromSet(VisualItemSet* set) {
  CardName name;
  if (set == nullptr || !ParseCardName(set->GetName(), &name)) return nullptr;
  const Image* image = VisualItemSet::GetCurrentImage(set);
  const TVec2 home = image ? image->GetPosition() : TVec2();
  return std::unique_ptr<GameCardInfo>(new GameCardInfo(set, std::move(name), home));
}

GameCardInfo::GameCardInfo(VisualItemSet* set, CardName name, const TVec2& home)
    : mSet(set), mName(std::move(name)), mHome(home) {}

GameCardInfo::~GameCardInfo() = default;

int GameCardInfo::GetDisplaySlot() const {
  return mName.correctSlots.empty() ? 0 : mName.correctSlots.front();
}

std::vector<VisualItemSet*> GameCardInfo::GetCorrectSlotSets(
    const VisualItemManager& manager) const {
  std::vector<VisualItemSet*> slots;
  for (int slot : mName.correctSlots)
    if (VisualItemSet* set = manager.GetSet(SlotSetName(slot), true)) slots.push_back(set);
  return slots;
}

}  // namespace morvanto
