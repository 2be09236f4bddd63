/*
 * Reads and checks the game's configuration, lays the cards on a grid, deals the pictures and
 * tells which mismatches cost a star. It works on plain numbers and never touches the scene.
 * ReadConfig must come first, since LayoutCards divides by values that only its checks keep in
 * range. The laid pairs then go to DealPictures, which repeats stored picture numbers where it can
 * and draws new ones otherwise. All chance comes from generators seeded by the caller.
 */
#include "minigames/pexeso/pexeso_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "fw/script.h"
#include "fw/time.h"
#include "shell/fatal.h"
#include "shell/table_readers.h"

namespace morvanto {
namespace pexeso {
namespace {

// An absent key counts as 0.
int Number(const TLuaTable* table, const char* key) { return TruncToInt(table->GetNumber(key, 0)); }

CouplesLayout ReadCouples(const TLuaTable* table) {
  CouplesLayout c;
  c.startx = Number(table, "startx");
  c.starty = Number(table, "starty");
  c.endx = Number(table, "endx");
  c.endy = Number(table, "endy");
  c.rows = Number(table, "rows");
  c.rota = Number(table, "rota");
  c.rotb = Number(table, "rotb");
  c.xa = Number(table, "xa");
  c.xb = Number(table, "xb");
  c.ya = Number(table, "ya");
  c.yb = Number(table, "yb");
  return c;
}

// trunc(r x (high - low + 1)) + low.
int64_t Draw(TRandom& random, int low, int high) {
  // Both ends can be drawn as long as the random number stays below 1. From -5 to 5 the span is
  // 11: 0.5 gives 5 - 5 = 0, and 0.99 gives 10 - 5 = 5. Working in double keeps the difference of
  // two extreme ints from overflowing.
  const double span = double(high) - double(low) + 1.0;
  return static_cast<int64_t>(std::trunc(random.RandDouble() * span)) + low;
}

// Positions are worked out in 64 bits and stored saturated, so no content value can
// overflow them.
int32_t Stored(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

}  // namespace

Config ReadConfig(const TLuaTable* table, size_t listItems) {
  Config config;
  config.cardFront = table->GetString("card_front", "");
  config.cardMask = table->GetString("card_mask", "");
  config.cardShadow = table->GetString("card_shadow", "");
  config.cardCouples = ReadUnsigned(table, "card_couples", 0);
  FatalIf(config.cardCouples > kMaxPairs,
          "Table element 'card_couples' of 'pexeso_config' is %u: at most %u pairs fit the record",
          config.cardCouples, kMaxPairs);
  std::unique_ptr<TLuaTable> couples(table->GetTable("couples"));
  if (couples) {
    config.hasCouples = true;
    config.couples = ReadCouples(couples.get());
    // This test must precede the division by rows below. LayoutCards also divides by rows - 1 and
    // columns - 1, so neither minimum may be lowered under 2.
    FatalIf(config.couples.rows < int(kMinRows),
            "Table element 'rows' of 'couples' is %d: the cards need at least %u rows",
            config.couples.rows, kMinRows);
    // Each pair takes two slots: 10 pairs in 4 rows give 20 / 4 = 5 columns.
    const unsigned columns = 2 * config.cardCouples / unsigned(config.couples.rows);
    FatalIf(columns < kMinColumns,
            "Table element 'rows' of 'couples' leaves %u columns for %u pairs "
            "('card_couples'): the cards need at least %u columns",
            columns, config.cardCouples, kMinColumns);
  }
  config.missionHint = table->GetString("mission_hint", "");
  FatalIf(listItems < 2 * size_t(config.cardCouples),
          "List 'list_items' holds %u pictures, fewer than the %u that %u pairs "
          "('card_couples') need",
          unsigned(listItems), 2 * config.cardCouples, config.cardCouples);
  return config;
}

std::vector<StoredPair> LayoutCards(const Config& config, uint32_t seed, uint32_t shuffleSeed) {
  const CouplesLayout& c = config.couples;
  const unsigned n = config.cardCouples;
  const unsigned columns = 2 * n / unsigned(c.rows);
  // The width divides as unsigned numbers, the height as signed ones.
  const int64_t cellWidth =
      static_cast<uint32_t>(int64_t(c.endx) - int64_t(c.startx)) / (columns - 1);
  const int64_t cellHeight = (int64_t(c.endy) - int64_t(c.starty)) / (c.rows - 1);

  TRandom random(seed);
  std::vector<StoredPair> pairs;
  pairs.reserve(n);
  // These hold the bare grid slot, without the random shift, so shifts do not add up along a row.
  // With x from 100 to 900 and 5 columns the cell is 800 / 4 = 200 wide. The first pair lies at
  // 100 and 300, the second at 500 and 700; the third has card A at 900, and its card B would be
  // at 1100, so it wraps to 100 in the next row.
  int64_t ax = c.startx, ay = c.starty;
  for (unsigned i = 0; i < n; ++i) {
    int64_t bx = ax + cellWidth, by = ay;
    if (bx > c.endx) {
      bx = c.startx;
      by = ay + cellHeight;
    }
    StoredPair pair;
    // The order of the draws is part of the result: changing it gives another layout for the same
    // seed.
    pair.ax = Stored(ax + Draw(random, c.xa, c.xb));
    pair.ay = Stored(ay + Draw(random, c.ya, c.yb));
    pair.aRotation = double(Draw(random, c.rota, c.rotb)) * kDegreesToRadians;
    pair.bx = Stored(bx + Draw(random, c.xa, c.xb));
    pair.by = Stored(by + Draw(random, c.ya, c.yb));
    pair.bRotation = double(Draw(random, c.rota, c.rotb)) * kDegreesToRadians;
    pairs.push_back(pair);
    // The next card A takes the slot after card B.
    ax = bx + cellWidth;
    ay = by;
    if (ax > c.endx) {
      ax = c.startx;
      ay = by + cellHeight;
    }
  }
  // Until here the two cards of a pair are neighbours in the grid.
  ShufflePositions(pairs, shuffleSeed);
  return pairs;
}

void ShufflePositions(std::vector<StoredPair>& pairs, uint32_t seed) {
  TRandom random(seed);
  const size_t n = pairs.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t j = static_cast<size_t>(std::trunc(random.RandDouble() * double(n)));
    // Only the A cards trade places, with their shifts; B cards and all tilts stay. Swapping keeps
    // the set of occupied places, so no two cards land on one slot. When j equals i, nothing
    // moves.
    std::swap(pairs[i].ax, pairs[j].ax);
    std::swap(pairs[i].ay, pairs[j].ay);
  }
}

std::vector<DealtPair> DealPictures(size_t listItems, const std::vector<StoredPair>& pairs,
                                    uint32_t seed) {
  // Holds the items still to be dealt, and picture numbers are places in it. With 6 items and k =
  // 1, the first pair gets numbers 2 and 3 and items 2 and 3, which leaves 0, 1, 4, 5. If k is 1
  // again, the next pair has the same numbers but items 4 and 5.
  std::vector<size_t> working(listItems);
  for (size_t i = 0; i < listItems; ++i) working[i] = i;
  TRandom random(seed);
  std::vector<DealtPair> dealt;
  dealt.reserve(pairs.size());
  for (const StoredPair& pair : pairs) {
    const size_t m = working.size();
    FatalIf(m < 2, "List for pexeso-couples has no couple left for pair %u",
            unsigned(dealt.size()));
    DealtPair deal;
    const bool restored = pair.aPicture != pair.bPicture;
    // Stored numbers that no longer fit the remaining list are dropped in favour of a new draw.
    if (restored && pair.aPicture >= 0 && pair.bPicture >= 0 && size_t(pair.aPicture) < m &&
        size_t(pair.bPicture) < m) {
      deal.aPicture = pair.aPicture;
      deal.bPicture = pair.bPicture;
    } else {
      // Draws a whole couple, from 0 to m / 2 - 1. Fresh deals remove both halves together, so
      // couples stay side by side in the list.
      const int32_t k = static_cast<int32_t>(std::trunc(random.RandDouble() * double(m / 2)));
      deal.aPicture = 2 * k;
      deal.bPicture = 2 * k + 1;
    }
    deal.aItem = working[size_t(deal.aPicture)];
    deal.bItem = working[size_t(deal.bPicture)];
    working.erase(std::remove_if(working.begin(), working.end(),
                                 [&](size_t item) { return item == deal.aItem || item == deal.bItem; }),
                  working.end());
    dealt.push_back(deal);
  }
  return dealt;
}

bool MismatchCostsStar(uint32_t count) {
  // With 20 free mismatches and a penalty every 5, the counts 21, 26 and 31 cost a star. The first
  // test also keeps the unsigned subtraction from wrapping at small counts.
  return count > kFreeMismatches && (count - (kFreeMismatches + 1)) % kPenaltyEvery == 0;
}

}  // namespace pexeso
}  // namespace morvanto
