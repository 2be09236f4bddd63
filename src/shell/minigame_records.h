// Views of the minigame areas of a screen record, for the games whose state does not fit
// the record's plain fields: the memory game's card pairs (56-byte entries holding
// integers and IEEE-754 doubles) and the tile game's tiles, name slots, used pictures,
// picture and round. Each view reads and writes the record it was made on, field by
// field and little-endian, so the stored bytes are the same on every machine. An index
// outside an area stops the program: the games check their content limits when they read
// their configuration, so such an index is a fault of the game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/progress_record.h"

namespace morvanto {

// The memory game: pair i at 8 + 56 i (at most 100 pairs, ending at the mismatch count).
struct ScreenRecord::PexesoState {
  static constexpr unsigned kMaxPairs = 100;
  static constexpr size_t kPairSize = 56;

  // The stored fields of one pair: card A and card B, each with its position (layout
  // pixels), its tilt (radians) and the index of the list item that gave its picture.
  struct Pair {
    bool found = false;        // +0 (one byte; +1..+3 pad)
    int32_t ax = 0;            // +4
    int32_t ay = 0;            // +8  (+12..+15 pad)
    double aRotation = 0.0;    // +16
    int32_t aPicture = 0;      // +24
    int32_t bx = 0;            // +28
    int32_t by = 0;            // +32 (+36..+39 pad)
    double bRotation = 0.0;    // +40
    int32_t bPicture = 0;      // +48 (+52..+55 pad)
  };

  explicit PexesoState(ScreenRecord& record) : mRecord(record) {}

  Pair GetPair(unsigned i) const;
  // Writes the pair's fields; the entry's pad bytes keep their values.
  void SetPair(unsigned i, const Pair& pair);
  // The mismatches so far (5608; the statistics show it) and the pairs found (5612).
  uint32_t GetMismatches() const;
  void SetMismatches(uint32_t count);
  uint32_t GetPairsFound() const;
  void SetPairsFound(uint32_t count);

 private:
  ScreenRecord& mRecord;
};

// The tile game: the closed flag of tile k in the first byte of element k, the covers
// lifted this round (5608) and in all (5612), per HUD name slot its crossed-out flag
// (5616) and the name it offers (5656), the used-picture flags by picture number (5808),
// the round's picture (5840) and the round (5844).
struct ScreenRecord::KufrState {
  static constexpr unsigned kMaxTiles = 100;
  static constexpr unsigned kNameSlots = 38;
  static constexpr unsigned kPictureFlags = 30;

  explicit KufrState(ScreenRecord& record) : mRecord(record) {}

  bool IsTileClosed(unsigned tile) const;
  void SetTileClosed(unsigned tile, bool closed);
  uint32_t GetOpenedThisRound() const;
  void SetOpenedThisRound(uint32_t count);
  uint32_t GetOpenedTotal() const;
  void SetOpenedTotal(uint32_t count);
  bool IsCrossed(unsigned slot) const;
  void SetCrossed(unsigned slot, bool crossed);
  int32_t GetShownName(unsigned slot) const;
  void SetShownName(unsigned slot, int32_t name);
  // The crossed-out slots among the first `slots`: one per wrong name of the round.
  unsigned CountCrossed(unsigned slots) const;
  bool IsPictureUsed(unsigned picture) const;
  void SetPictureUsed(unsigned picture, bool used);
  // Every picture may be dealt again.
  void ClearUsedPictures();
  int32_t GetPicture() const;
  void SetPicture(int32_t picture);
  int32_t GetRound() const;
  void SetRound(int32_t round);

 private:
  ScreenRecord& mRecord;
};

}  // namespace morvanto
