// The jigsaw's layout, drop rules and stored mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fw/time.h"
#include "minigames/puzzle/puzzle_layout.h"

namespace morvanto {
namespace puzzle {
namespace {

// Checks the jigsaw's rules as plain functions, without a screen: the path along which loose
// pieces are spread, the seeded layout on it, the two conditions of a drop and the mask that
// stores fixed pieces. The layout takes its points from the path and its jitter and turns from one
// random generator, so the order of the draws is part of the result. The path runs up the left
// side, across the top and down the right, and distances beyond either end stay at that end.
TEST(PuzzleLayout, ThePathRunsUpAcrossAndDown) {
  EXPECT_FLOAT_EQ(PathLength(), 525.0f + 874.0f + 525.0f);
  EXPECT_EQ(PointOnPath(0.0f), TVec2(75, 600));
  EXPECT_EQ(PointOnPath(525.0f), TVec2(75, 75));
  EXPECT_EQ(PointOnPath(525.0f + 437.0f), TVec2(512, 75));
  EXPECT_EQ(PointOnPath(PathLength()), TVec2(949, 600));
  EXPECT_EQ(PointOnPath(-5.0f), TVec2(75, 600));
  EXPECT_EQ(PointOnPath(5000.0f), TVec2(949, 600));
}

TEST(PuzzleLayout, AVisitLaysItsPiecesOutTheSameWayOnEveryEntry) {
  const std::vector<LaidOutPiece> first = LayOut(6, 13);
  const std::vector<LaidOutPiece> again = LayOut(6, 13);
  ASSERT_EQ(first.size(), 6u);
  std::vector<unsigned> numbers;
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].number, again[i].number);
    EXPECT_EQ(first[i].position, again[i].position);
    EXPECT_EQ(first[i].rotation, again[i].rotation);
    EXPECT_GE(first[i].rotation, 0);
    EXPECT_LE(first[i].rotation, 3);
    numbers.push_back(first[i].number);
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
  // Before their jitter the first piece lies at the path's start and the last at its end.
  EXPECT_LE(std::fabs(first.front().position.x - 75), 20);
  EXPECT_LE(std::fabs(first.front().position.y - 600), 20);
  EXPECT_LE(std::fabs(first.back().position.x - 949), 20);
  EXPECT_LE(std::fabs(first.back().position.y - 600), 20);

  // The seed is the visit id times 65537, drawn in the order permutation, x, y, turn.
  TRandom random(13u * 65537u);
  // Must be drawn before the loop, since it advances the same generator that the jitter and turns
  // use.
  const std::vector<unsigned> order = PickRandomSubset(random, 6);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].number, order[i]);
    // Six pieces divide the length of 1924 into five steps of 384.8: piece 1 lies at y 600 - 384.8
    // = 215.2 on the left side, and piece 2 at x 75 + 244.6 = 319.6 on the top.
    const TVec2 p = PointOnPath(PathLength() * float(i) / 5.0f);
    // A draw from 0 up to but not including 1 gives 0 to 40 after truncation, so the offset runs
    // from -20 to 20.
    const int dx = int(std::trunc(random.RandDouble() * 41)) - 20;
    const int dy = int(std::trunc(random.RandDouble() * 41)) - 20;
    const int turn = int(std::trunc(random.RandDouble() * 4));
    EXPECT_NEAR(first[i].position.x, p.x + dx, 0.01) << i;
    EXPECT_NEAR(first[i].position.y, p.y + dy, 0.01) << i;
    EXPECT_EQ(first[i].rotation, turn) << i;
  }

  const std::vector<LaidOutPiece> other = LayOut(6, 14);
  bool differs = false;
  for (size_t i = 0; i < other.size(); ++i)
    differs = differs || other[i].number != first[i].number || other[i].position != first[i].position;
  // One changed number or place is enough, since another visit may still share some values.
  EXPECT_TRUE(differs);
}

// The limit of 20 itself counts as a hit, and the next float above it already misses. A turned
// piece is refused even at distance 0, so both conditions must hold.
TEST(PuzzleLayout, ADropFixesUprightWithinTwentyPixels) {
  EXPECT_TRUE(DropFixes(0, 20.0f));
  EXPECT_TRUE(DropFixes(0, 0.0f));
  EXPECT_FALSE(DropFixes(0, std::nextafter(20.0f, 21.0f)));
  EXPECT_FALSE(DropFixes(0, 20.01f));
  for (int rotation : {1, 2, 3}) EXPECT_FALSE(DropFixes(rotation, 0.0f)) << rotation;
}

// The corners show a half-open rectangle: x from 274 to 784 and y from 167 to 554 are inside,
// while 785 and 555 are not.
TEST(PuzzleLayout, TheDropRectangleHoldsItsLeftAndTopEdgesOnly) {
  struct Case {
    TPoint point;
    bool inside;
  };
  const Case cases[] = {
      {{274, 167}, true},  {{784, 554}, true},  {{273, 300}, false}, {{500, 166}, false},
      {{785, 300}, false}, {{500, 555}, false}, {{785, 555}, false}, {{512, 384}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDropOnPicture(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(PuzzleLayout, TheMaskSharesBitsAboveThirtyOneAndIsFullWhenAllAreFixed) {
  std::vector<bool> fixed(34, false);
  fixed[33] = true;
  EXPECT_EQ(FixedMask(fixed), 1u << 1);
  EXPECT_TRUE(MaskHasPiece(FixedMask(fixed), 1));
  // Pieces 0 and 31 take the two end bits, while 33 stays on bit 1, as 33 - 32 = 1.
  fixed[0] = fixed[31] = true;
  EXPECT_EQ(FixedMask(fixed), (1u << 0) | (1u << 1) | (1u << 31));
  // Every piece fixed stores all bits, whatever the count.
  for (unsigned count : {2u, 6u, 32u}) {
    EXPECT_EQ(FixedMask(std::vector<bool>(count, true)), 0xFFFFFFFFu) << count;
    EXPECT_EQ(FixedMask(std::vector<bool>(count, false)), 0u) << count;
  }
  // Five of six fixed give bits 0 to 4, or 0x1F. The jump to all bits happens only with the last
  // piece.
  std::vector<bool> allButLast(6, true);
  allButLast[5] = false;
  EXPECT_EQ(FixedMask(allButLast), 0x1Fu);
}

}  // namespace
}  // namespace puzzle
}  // namespace morvanto
