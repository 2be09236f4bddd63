// The memory game's rules that need no screen: its configuration with the content limits,
// the loose grid of the cards, the shuffle, which list items a deal gives each pair, and
// which mismatches cost a star.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/minigame_records.h"

class TLuaTable;

namespace morvanto {
namespace pexeso {

using StoredPair = ScreenRecord::PexesoState::Pair;

constexpr unsigned kMaxPairs = ScreenRecord::PexesoState::kMaxPairs;
constexpr unsigned kMinRows = 2;
constexpr unsigned kMinColumns = 2;
// Mismatches up to this many are free; from the next one on every fifth costs a star.
constexpr uint32_t kFreeMismatches = 20;
constexpr uint32_t kPenaltyEvery = 5;
constexpr double kDegreesToRadians = 3.14159265 / 180;

// The "couples" table: the grid's first and last positions, its rows, and the ranges of
// the random tilt (degrees) and offsets (pixels) of each card.
struct CouplesLayout {
  int startx = 0, starty = 0, endx = 0, endy = 0;
  int rows = 0;
  int rota = 0, rotb = 0;
  int xa = 0, xb = 0, ya = 0, yb = 0;
};

struct Config {
  std::string cardFront, cardMask, cardShadow;
  unsigned cardCouples = 0;
  bool hasCouples = false;
  CouplesLayout couples;
  std::string missionHint;
};

// Reads "pexeso_config" (`table`, not null); `listItems` is the length of the picture
// list. Content errors, each naming its key: "card_couples" above 100 (the record holds
// 100 pairs), fewer than 2 "rows" or fewer than 2 columns (2 x card_couples / rows), and a
// "list_items" list shorter than 2 x card_couples.
Config ReadConfig(const TLuaTable* table, size_t listItems);

// The pairs laid out on the grid, row by row, card B in the slot after card A, each card
// moved and tilted by draws of a generator seeded with `seed`; then ShufflePositions with
// `shuffleSeed`. Found flags false, picture indices 0.
std::vector<StoredPair> LayoutCards(const Config& config, uint32_t seed, uint32_t shuffleSeed);
// Swaps card A's position of every pair, in order, with card A's of a random pair.
void ShufflePositions(std::vector<StoredPair>& pairs, uint32_t seed);

// What a deal gives one pair: the picture indices it stores (items of the working copy of
// the list at its turn) and the list items they name.
struct DealtPair {
  int32_t aPicture = 0, bPicture = 0;
  size_t aItem = 0, bItem = 0;
};
// Deals the list's items (`listItems` of them, an even number of at least 2 per pair) to
// the pairs in order: a pair whose stored indices differ (a resumed game) keeps them,
// another takes the couple 2k, 2k + 1 with k drawn from a generator seeded with `seed`;
// both items leave the working copy. Stored indices that name no couple of the working
// copy are dealt afresh.
std::vector<DealtPair> DealPictures(size_t listItems, const std::vector<StoredPair>& pairs,
                                    uint32_t seed);

// Whether the mismatch numbered `count` (from 1) costs a star: 21, 26, 31, ...
bool MismatchCostsStar(uint32_t count);

}  // namespace pexeso
}  // namespace morvanto
