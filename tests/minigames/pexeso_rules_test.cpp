// The memory game's configuration limits, grid, shuffle, deal and penalties.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "lua_table.h"
#include "minigames/pexeso/pexeso_rules.h"
#include "test_support.h"

namespace morvanto {
namespace pexeso {
namespace {

using testsupport::LogLine;

class PexesoRules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  Config Read(const std::string& lua, size_t listItems) {
    return ReadConfig(tables_.Table(lua).get(), listItems);
  }
  minigametest::LuaTables tables_;
};

TEST_F(PexesoRules, TwoPairsOnTwoRowsTakeTheFourCornersOfTheGrid) {
  const Config config = Read(
      "{ card_front = 'f', card_mask = 'm', card_shadow = 's', card_couples = 2,"
      "  couples = { startx = 100, starty = 50, endx = 300, endy = 250, rows = 2 } }",
      4);
  EXPECT_EQ(config.cardCouples, 2u);
  EXPECT_EQ(config.cardFront, "f");
  // Without offsets and tilt: columns 2, cells of 200 x 200; the shuffle may swap the
  // places of cards A among the pairs.
  std::vector<StoredPair> pairs = LayoutCards(config, 1, 1);
  ASSERT_EQ(pairs.size(), 2u);
  std::set<std::pair<int, int>> aPlaces = {{pairs[0].ax, pairs[0].ay}, {pairs[1].ax, pairs[1].ay}};
  EXPECT_EQ(aPlaces, (std::set<std::pair<int, int>>{{100, 50}, {100, 250}}));
  EXPECT_EQ(pairs[0].bx, 300);
  EXPECT_EQ(pairs[0].by, 50);
  EXPECT_EQ(pairs[1].bx, 300);
  EXPECT_EQ(pairs[1].by, 250);
  for (const StoredPair& pair : pairs) {
    EXPECT_EQ(pair.aRotation, 0.0);
    EXPECT_EQ(pair.bRotation, 0.0);
    EXPECT_FALSE(pair.found);
    EXPECT_EQ(pair.aPicture, pair.bPicture);
  }
}

TEST_F(PexesoRules, OffsetsAndTiltStayInTheirRangesAndTheShuffleMovesOnlyCardsA) {
  const Config config = Read(
      "{ card_couples = 6, couples = { startx = 100, starty = 100, endx = 700, endy = 400,"
      "  rows = 3, rota = -10, rotb = 10, xa = -5, xb = 5, ya = 0, yb = 3 } }",
      12);
  std::vector<StoredPair> pairs = LayoutCards(config, 77, 78);
  ASSERT_EQ(pairs.size(), 6u);
  // Columns 4 of 200 px, rows 150 px apart; card B of pair k sits in slot 2k + 1.
  for (size_t k = 0; k < pairs.size(); ++k) {
    const int slot = int(2 * k + 1);
    EXPECT_NEAR(pairs[k].bx, 100 + 200 * (slot % 4), 5) << k;
    EXPECT_GE(pairs[k].by - (100 + 150 * (slot / 4)), 0) << k;
    EXPECT_LE(pairs[k].by - (100 + 150 * (slot / 4)), 3) << k;
    EXPECT_LE(std::fabs(pairs[k].aRotation), 10 * kDegreesToRadians + 1e-9);
    EXPECT_LE(std::fabs(pairs[k].bRotation), 10 * kDegreesToRadians + 1e-9);
  }
  // Card A places are the even slots, in some order.
  std::multiset<int> columns;
  for (const StoredPair& pair : pairs) columns.insert((pair.ax + 5 - 100) / 200);
  EXPECT_EQ(columns, (std::multiset<int>{0, 0, 0, 2, 2, 2}));
  // The same seeds give the same grid.
  const std::vector<StoredPair> again = LayoutCards(config, 77, 78);
  for (size_t k = 0; k < pairs.size(); ++k) {
    EXPECT_EQ(pairs[k].ax, again[k].ax);
    EXPECT_EQ(pairs[k].by, again[k].by);
    EXPECT_EQ(pairs[k].bRotation, again[k].bRotation);
  }
}

TEST_F(PexesoRules, ADealTakesCouplesAndAResumedDealFindsTheSamePictures) {
  std::vector<StoredPair> pairs(3);
  const std::vector<DealtPair> dealt = DealPictures(8, pairs, 5);
  ASSERT_EQ(dealt.size(), 3u);
  std::set<size_t> items;
  for (const DealtPair& d : dealt) {
    EXPECT_EQ(d.aPicture % 2, 0);
    EXPECT_EQ(d.bPicture, d.aPicture + 1);
    // A couple of the list is items 2k and 2k + 1.
    EXPECT_EQ(d.aItem % 2, 0u);
    EXPECT_EQ(d.bItem, d.aItem + 1);
    items.insert(d.aItem);
    items.insert(d.bItem);
  }
  EXPECT_EQ(items.size(), 6u);
  // Stored indices come back with another seed and name the same items.
  for (size_t i = 0; i < pairs.size(); ++i) {
    pairs[i].aPicture = dealt[i].aPicture;
    pairs[i].bPicture = dealt[i].bPicture;
  }
  const std::vector<DealtPair> resumed = DealPictures(8, pairs, 999);
  for (size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(resumed[i].aItem, dealt[i].aItem) << i;
    EXPECT_EQ(resumed[i].bItem, dealt[i].bItem) << i;
  }
  // Indices a damaged record holds beyond the working copy are dealt afresh.
  pairs[2].aPicture = 40;
  pairs[2].bPicture = 41;
  const std::vector<DealtPair> repaired = DealPictures(8, pairs, 3);
  EXPECT_LT(repaired[2].bPicture, 4);
  EXPECT_EQ(repaired[2].bItem, repaired[2].aItem + 1);
}

TEST(PexesoPenalty, TwentyMismatchesAreFreeThenEveryFifthCostsAStar) {
  std::vector<uint32_t> costly;
  for (uint32_t count = 1; count <= 70; ++count)
    if (MismatchCostsStar(count)) costly.push_back(count);
  EXPECT_EQ(costly, (std::vector<uint32_t>{21, 26, 31, 36, 41, 46, 51, 56, 61, 66}));
  // With the reward of 10 the tenth costly mismatch, the 66th, uses it up.
  EXPECT_EQ(costly.size(), 10u);
}

TEST_F(PexesoRules, ContentLimitsAreErrorsThatNameTheirKey) {
  struct Case {
    const char* lua;
    size_t list;
    const char* message;
  };
  const Case cases[] = {
      {"{ card_couples = 101 }", 400,
       "Table element 'card_couples' of 'pexeso_config' is 101: at most 100 pairs fit the record"},
      {"{ card_couples = 4, couples = { rows = 1, endx = 300 } }", 8,
       "Table element 'rows' of 'couples' is 1: the cards need at least 2 rows"},
      {"{ card_couples = 4, couples = { endx = 300 } }", 8,
       "Table element 'rows' of 'couples' is 0: the cards need at least 2 rows"},
      {"{ card_couples = 2, couples = { rows = 3, endx = 300 } }", 4,
       "Table element 'rows' of 'couples' leaves 1 columns for 2 pairs ('card_couples'): the "
       "cards need at least 2 columns"},
      {"{ card_couples = 6, couples = { rows = 2, endx = 300 } }", 11,
       "List 'list_items' holds 11 pictures, fewer than the 12 that 6 pairs ('card_couples') need"},
  };
  for (const Case& c : cases) EXPECT_DEATH(Read(c.lua, c.list), LogLine(c.message)) << c.lua;
  // The limits themselves pass.
  EXPECT_EQ(Read("{ card_couples = 100, couples = { rows = 2, endx = 300 } }", 200).cardCouples, 100u);
}

}  // namespace
}  // namespace pexeso
}  // namespace morvanto
