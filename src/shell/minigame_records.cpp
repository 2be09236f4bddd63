/*
 * Gives typed access to the game-specific parts of a ScreenRecord through two views that hold
 * nothing but a reference to it, so a setter changes the record at once and the next getter sees
 * the new value. Both views lay their own meaning over the same elements and the same two
 * counters: pairs, mismatches and pairs found for one, tiles and opened counts for the other. One
 * record can therefore serve only one of the two games at a time. Indexed access passes through
 * CheckIndex before it touches the record.
 */
#include "shell/minigame_records.h"

#include <cstring>

#include "shell/fatal.h"
#include "shell/little_endian.h"

namespace morvanto {
namespace {

// Stored offsets within a pair entry.
enum PairOffset : size_t {
  // Both doubles start on a multiple of 8, which is why card A's rotation is at 16 and not at 12,
  // right behind ay. Changing an offset would misread progress that is already stored.
  kFound = 0,
  kAx = 4,
  kAy = 8,
  kARotation = 16,
  kAPicture = 24,
  kBx = 28,
  kBy = 32,
  kBRotation = 40,
  kBPicture = 48,
};

// As an element is exactly one pair, minigameElements[i] is the start of pair i and needs no
// further arithmetic: pair 2 begins 112 bytes into the array.
static_assert(sizeof(ScreenRecord::minigameElements[0]) == ScreenRecord::PexesoState::kPairSize,
              "a pair fills one minigame element");
static_assert(sizeof(ScreenRecord::minigameElements) / ScreenRecord::PexesoState::kPairSize ==
                  ScreenRecord::PexesoState::kMaxPairs,
              "the elements hold every pair");

// Valid indices run from 0 to limit - 1: with a limit of 100, index 99 passes and 100 is refused.
// A negative int from a caller arrives here as a huge unsigned value and is caught by the same
// test.
void CheckIndex(unsigned index, unsigned limit, const char* what) {
  FatalIf(index >= limit, "%s %u lies outside the screen record (at most %u)", what, index,
          limit);
}

// The casts keep the bit pattern, so negative positions survive: -1 is stored as four FF bytes and
// comes back as -1.
int32_t GetI32(const uint8_t* in) { return static_cast<int32_t>(GetLE32(in)); }
void PutI32(uint8_t* out, int32_t value) { PutLE32(out, static_cast<uint32_t>(value)); }

}  // namespace

// ---- the memory game ------------------------------------------------------------------------

ScreenRecord::PexesoState::Pair ScreenRecord::PexesoState::GetPair(unsigned i) const {
  CheckIndex(i, kMaxPairs, "Card pair");
  const uint8_t* in = mRecord.minigameElements[i];
  Pair pair;
  // Any nonzero byte reads as found, although SetPair writes just 1 or 0.
  pair.found = in[kFound] != 0;
  pair.ax = GetI32(in + kAx);
  pair.ay = GetI32(in + kAy);
  pair.aRotation = GetLEDouble(in + kARotation);
  pair.aPicture = GetI32(in + kAPicture);
  pair.bx = GetI32(in + kBx);
  pair.by = GetI32(in + kBy);
  pair.bRotation = GetLEDouble(in + kBRotation);
  pair.bPicture = GetI32(in + kBPicture);
  return pair;
}

void ScreenRecord::PexesoState::SetPair(unsigned i, const Pair& pair) {
  CheckIndex(i, kMaxPairs, "Card pair");
  uint8_t* out = mRecord.minigameElements[i];
  out[kFound] = pair.found ? 1 : 0;
  PutI32(out + kAx, pair.ax);
  PutI32(out + kAy, pair.ay);
  PutLEDouble(out + kARotation, pair.aRotation);
  PutI32(out + kAPicture, pair.aPicture);
  PutI32(out + kBx, pair.bx);
  PutI32(out + kBy, pair.by);
  PutLEDouble(out + kBRotation, pair.bRotation);
  PutI32(out + kBPicture, pair.bPicture);
}

uint32_t ScreenRecord::PexesoState::GetMismatches() const {
  // The field is signed and the interface unsigned; the casts in getter and setter keep all 32
  // bits, so a round trip loses nothing.
  return static_cast<uint32_t>(mRecord.minigameCounters[0]);
}
void ScreenRecord::PexesoState::SetMismatches(uint32_t count) {
  mRecord.minigameCounters[0] = static_cast<int32_t>(count);
}
uint32_t ScreenRecord::PexesoState::GetPairsFound() const {
  return static_cast<uint32_t>(mRecord.minigameCounters[1]);
}
void ScreenRecord::PexesoState::SetPairsFound(uint32_t count) {
  mRecord.minigameCounters[1] = static_cast<int32_t>(count);
}

// ---- the tile game --------------------------------------------------------------------------

bool ScreenRecord::KufrState::IsTileClosed(unsigned tile) const {
  CheckIndex(tile, kMaxTiles, "Tile");
  // A tile uses the first byte of its 56-byte element; this view leaves the other 55 as they are.
  return mRecord.minigameElements[tile][0] != 0;
}
void ScreenRecord::KufrState::SetTileClosed(unsigned tile, bool closed) {
  CheckIndex(tile, kMaxTiles, "Tile");
  mRecord.minigameElements[tile][0] = closed ? 1 : 0;
}

uint32_t ScreenRecord::KufrState::GetOpenedThisRound() const {
  return static_cast<uint32_t>(mRecord.minigameCounters[0]);
}
void ScreenRecord::KufrState::SetOpenedThisRound(uint32_t count) {
  mRecord.minigameCounters[0] = static_cast<int32_t>(count);
}
uint32_t ScreenRecord::KufrState::GetOpenedTotal() const {
  return static_cast<uint32_t>(mRecord.minigameCounters[1]);
}
void ScreenRecord::KufrState::SetOpenedTotal(uint32_t count) {
  mRecord.minigameCounters[1] = static_cast<int32_t>(count);
}

bool ScreenRecord::KufrState::IsCrossed(unsigned slot) const {
  CheckIndex(slot, kNameSlots, "Name slot");
  return mRecord.minigameBytes[slot] != 0;
}
void ScreenRecord::KufrState::SetCrossed(unsigned slot, bool crossed) {
  CheckIndex(slot, kNameSlots, "Name slot");
  mRecord.minigameBytes[slot] = crossed ? 1 : 0;
}
int32_t ScreenRecord::KufrState::GetShownName(unsigned slot) const {
  CheckIndex(slot, kNameSlots, "Name slot");
  return mRecord.minigameInts[slot];
}
void ScreenRecord::KufrState::SetShownName(unsigned slot, int32_t name) {
  CheckIndex(slot, kNameSlots, "Name slot");
  mRecord.minigameInts[slot] = name;
}

unsigned ScreenRecord::KufrState::CountCrossed(unsigned slots) const {
  unsigned crossed = 0;
  // The second bound ends the loop before IsCrossed could stop the program: a request for 50 slots
  // counts the 38 that exist.
  for (unsigned i = 0; i < slots && i < kNameSlots; ++i) crossed += IsCrossed(i) ? 1 : 0;
  return crossed;
}

bool ScreenRecord::KufrState::IsPictureUsed(unsigned picture) const {
  CheckIndex(picture, kPictureFlags, "Picture");
  return mRecord.minigameFlags[picture] != 0;
}
void ScreenRecord::KufrState::SetPictureUsed(unsigned picture, bool used) {
  CheckIndex(picture, kPictureFlags, "Picture");
  mRecord.minigameFlags[picture] = used ? 1 : 0;
}
void ScreenRecord::KufrState::ClearUsedPictures() {
  // sizeof gives the size of the whole array here, because minigameFlags is an array member and
  // not a pointer.
  std::memset(mRecord.minigameFlags, 0, sizeof mRecord.minigameFlags);
}

// Picture and round have a field of their own, so there is no index to check; values pass through
// without a range test.
int32_t ScreenRecord::KufrState::GetPicture() const { return mRecord.minigameInt5840; }
void ScreenRecord::KufrState::SetPicture(int32_t picture) { mRecord.minigameInt5840 = picture; }
int32_t ScreenRecord::KufrState::GetRound() const { return mRecord.minigameInt5844; }
void ScreenRecord::KufrState::SetRound(int32_t round) { mRecord.minigameInt5844 = round; }

}  // namespace morvanto
