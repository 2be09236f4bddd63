// The jigsaw's rules that need no screen: where the loose pieces lie, where a drop
// counts, when a drop fixes a piece, and the stored mask of fixed pieces.
//
// The pieces lie along a path up the left edge of the screen, across the top and down the
// right edge, spread evenly from its first point to its last, each moved by up to 20
// pixels either way and turned by a random number of quarter turns. The order of the
// pieces along the path and their moves and turns come from a generator seeded with the
// visit id times 65537, so a visit lays its pieces out the same way on every entry.
#pragma once

#include <cstdint>
#include <vector>

#include "fw/types.h"

class TRandom;

namespace morvanto {
namespace puzzle {

// The picture and every piece set lie at their loaded positions plus this offset.
const TVec2 kPictureOffset(289.0f, 250.0f);
// Drops inside this rectangle (right and bottom exclusive) are drops on the picture.
const TRect kDropRect(274, 167, 785, 555);
// A drop at most this far from the piece's place, the piece upright, fixes it.
constexpr float kSnapDistance = 20.0f;
// A laid-out piece's coordinates each move by trunc(r x 41) - 20.
constexpr int kJitterSpan = 41;
constexpr int kJitterHalf = 20;
constexpr uint32_t kSeedFactor = 65537;
constexpr uint32_t kFadeInMs = 1000;
// The pieces the stored mask tells apart, and the fewest a jigsaw has.
constexpr unsigned kMaxPieces = 32;
constexpr unsigned kMinPieces = 2;
constexpr uint32_t kAllFixedMask = 0xFFFFFFFFu;

// The path of the loose pieces and its length.
float PathLength();
// The point `distance` pixels along the path (its first point before it, its last point
// past its end).
TVec2 PointOnPath(float distance);

// A random permutation of 0 .. count - 1: each step takes pool[RandRange(0, size - 1)],
// moves the pool's last element into its place and shrinks the pool.
std::vector<unsigned> PickRandomSubset(TRandom& random, unsigned count);

struct LaidOutPiece {
  unsigned number = 0;
  TVec2 position;
  int rotation = 0;  // quarter turns, 0 to 3
};

// The places of `count` pieces (at least kMinPieces) for the visit, in layout order: the
// order of drawing, later pieces over earlier ones.
std::vector<LaidOutPiece> LayOut(unsigned count, uint32_t visitId);

// Whether a drop at the point lands on the picture.
bool IsDropOnPicture(const TPoint& point);
// Whether a drop `distance` pixels from the place with the held rotation fixes the piece.
bool DropFixes(int heldRotation, float distance);

// The stored mask: bit (number mod 32) of every fixed piece, all bits when every piece is
// fixed. `fixed[n]` tells whether piece n is fixed.
uint32_t FixedMask(const std::vector<bool>& fixed);
// Whether the mask stores piece `number` as fixed.
bool MaskHasPiece(uint32_t mask, unsigned number);

}  // namespace puzzle
}  // namespace morvanto
