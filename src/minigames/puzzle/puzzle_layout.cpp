/*
 * Computes where the loose pieces start, judges drops, and packs the fixed pieces into a 32-bit
 * mask. LayOut seeds one generator from the visit id, lets PickRandomSubset draw the piece order
 * from it, then spaces the pieces along kPath and draws their shifts and turns from the same
 * generator. The sequence of draws is therefore part of the result: one draw more or less changes
 * what follows it. FixedMask and MaskHasPiece must agree on the bit a number maps to.
 */
#include "minigames/puzzle/puzzle_layout.h"

#include <algorithm>
#include <cmath>

#include "fw/time.h"
#include "shell/helpers.h"

namespace morvanto {
namespace puzzle {
namespace {

// Up the left edge, across the top, down the right edge.
const TVec2 kPath[] = {{75.0f, 600.0f}, {75.0f, 75.0f}, {949.0f, 75.0f}, {949.0f, 600.0f}};
constexpr size_t kPathPoints = sizeof kPath / sizeof kPath[0];

int Jitter(TRandom& random) {
  return static_cast<int>(std::trunc(random.RandDouble() * kJitterSpan)) - kJitterHalf;
}

}  // namespace

float PathLength() {
  float length = 0.0f;
  for (size_t i = 1; i < kPathPoints; ++i) length += (kPath[i] - kPath[i - 1]).Length();
  return length;
}

// Walks the segments, taking each length off the distance until the rest fits: 962 less the left
// edge's 525 leaves 437 of the top's 874, so t is 0.5 and the point is (512, 75).
TVec2 PointOnPath(float distance) {
  for (size_t i = 1; i < kPathPoints; ++i) {
    const TVec2 segment = kPath[i] - kPath[i - 1];
    const float length = segment.Length();
    if (length >= distance) {
      const float t = Clamp(length > 0.0f ? distance / length : 0.0f, 0.0f, 1.0f);
      return kPath[i - 1] + segment * t;
    }
    distance -= length;
  }
  return kPath[kPathPoints - 1];
}

std::vector<unsigned> PickRandomSubset(TRandom& random, unsigned count) {
  std::vector<unsigned> pool(count);
  for (unsigned i = 0; i < count; ++i) pool[i] = i;
  std::vector<unsigned> order;
  order.reserve(count);
  while (order.size() < count) {
    const int c = random.RandRange(0, static_cast<int>(pool.size()) - 1);
    order.push_back(pool[c]);
    // The last element fills the gap, so no number is drawn twice: from 0 1 2 3 a draw of index 1
    // leaves 0 3 2.
    pool[c] = pool.back();
    pool.pop_back();
  }
  return order;
}

std::vector<LaidOutPiece> LayOut(unsigned count, uint32_t visitId) {
  TRandom random;
  random.Seed(visitId * kSeedFactor);
  const std::vector<unsigned> order = PickRandomSubset(random, count);
  const float length = PathLength();
  std::vector<LaidOutPiece> pieces;
  pieces.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    // The last index maps to the full length, so five pieces lie 481 apart on the 1924 pixel path;
    // a single piece would give an empty range.
    const float d = MapRange(float(i), 0.0f, float(count - 1), 0.0f, length);
    TVec2 p = PointOnPath(d);
    // The three draws come in this order for every piece.
    p.x += float(Jitter(random));
    p.y += float(Jitter(random));
    const int rotation = static_cast<int>(std::trunc(random.RandDouble() * 4));
    pieces.push_back({order[i], p, rotation});
  }
  return pieces;
}

bool IsDropOnPicture(const TPoint& point) {
  return kDropRect.IsInside(point);
}

bool DropFixes(int heldRotation, float distance) {
  return heldRotation == 0 && distance <= kSnapDistance;
}

uint32_t FixedMask(const std::vector<bool>& fixed) {
  // all_of is true for an empty list, hence the first test. Six pieces, all fixed, give all 32
  // bits and not 0x3F.
  if (!fixed.empty() && std::all_of(fixed.begin(), fixed.end(), [](bool f) { return f; }))
    return kAllFixedMask;
  uint32_t mask = 0;
  for (size_t number = 0; number < fixed.size(); ++number)
    if (fixed[number]) mask |= 1u << (number % 32);
  return mask;
}

bool MaskHasPiece(uint32_t mask, unsigned number) { return (mask >> (number % 32)) & 1u; }

}  // namespace puzzle
}  // namespace morvanto
