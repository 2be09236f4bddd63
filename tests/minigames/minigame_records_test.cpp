// The memory and tile games' areas of a screen record, byte for byte through the stored
// form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shell/minigame_records.h"
#include "test_support.h"

namespace morvanto {
namespace {

std::vector<uint8_t> Bytes(const ScreenRecord& record) {
  // The buffer has the full size of a stored record, because WriteScreenRecord gets just a pointer
  // and cannot check the room.
  std::vector<uint8_t> bytes(kScreenRecordSize);
  WriteScreenRecord(record, bytes.data());
  return bytes;
}

TEST(PexesoState, APairEntryHasItsGoldenBytes) {
  auto record = std::make_unique<ScreenRecord>();
  // Pad bytes of the entry keep what they hold.
  record->minigameElements[99][1] = 0xAB;
  // Byte 52 is the first one after B's picture index, which fills bytes 48 to 51. The entry is 56
  // bytes long, so four pad bytes end it.
  record->minigameElements[99][52] = 0xCD;
  // The state is a view that writes into the record, so the record must outlive it and needs no
  // separate store step before Bytes reads it.
  ScreenRecord::PexesoState state(*record);
  ScreenRecord::PexesoState::Pair pair;
  pair.found = true;
  pair.ax = 260;             // 0x00000104
  pair.ay = -2;              // 0xFFFFFFFE
  pair.aRotation = 1.5;      // 0x3FF8000000000000
  pair.aPicture = 6;
  pair.bx = 0x01020304;
  pair.by = 700;             // 0x000002BC
  pair.bRotation = -0.25;    // 0xBFD0000000000000
  pair.bPicture = 7;
  state.SetPair(99, pair);
  state.SetMismatches(21);
  state.SetPairsFound(4);

  // Numbers are stored lowest byte first: 260 is 0x0104 and becomes 04 01 00 00. The pads before
  // the rotations put these doubles at offsets 16 and 40, both multiples of 8.
  const std::vector<uint8_t> expected = {
      0x01, 0xAB, 0x00, 0x00,                          // found, pad
      0x04, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,  // A x, A y
      0x00, 0x00, 0x00, 0x00,                          // pad
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // A rotation
      0x06, 0x00, 0x00, 0x00,                          // A picture index
      0x04, 0x03, 0x02, 0x01, 0xBC, 0x02, 0x00, 0x00,  // B x, B y
      0x00, 0x00, 0x00, 0x00,                          // pad
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0xBF,  // B rotation
      0x07, 0x00, 0x00, 0x00, 0xCD, 0x00, 0x00, 0x00,  // B picture index, pad
  };
  const std::vector<uint8_t> bytes = Bytes(*record);
  // Eight bytes come before the entries, so the last one starts at 8 + 56 x 99 = 5552.
  const size_t at = 8 + 56 * 99;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 56), expected);
  EXPECT_EQ(at + 56, 5608u);  // the last pair ends at the mismatch count
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5608, bytes.begin() + 5616),
            (std::vector<uint8_t>{21, 0, 0, 0, 4, 0, 0, 0}));

  // Reading into a fresh record makes sure that the values below come from the bytes and not from
  // the record they were set in.
  auto again = std::make_unique<ScreenRecord>();
  ReadScreenRecord(bytes.data(), *again);
  ScreenRecord::PexesoState read(*again);
  const ScreenRecord::PexesoState::Pair back = read.GetPair(99);
  EXPECT_TRUE(back.found);
  EXPECT_EQ(back.ax, 260);
  EXPECT_EQ(back.ay, -2);
  // Exact comparison works here because 1.5 and -0.25 have exact binary forms.
  EXPECT_EQ(back.aRotation, 1.5);
  EXPECT_EQ(back.aPicture, 6);
  EXPECT_EQ(back.bx, 0x01020304);
  EXPECT_EQ(back.by, 700);
  EXPECT_EQ(back.bRotation, -0.25);
  EXPECT_EQ(back.bPicture, 7);
  EXPECT_EQ(read.GetMismatches(), 21u);
  EXPECT_EQ(read.GetPairsFound(), 4u);
}

TEST(KufrState, EveryFieldLiesAtItsOffset) {
  auto record = std::make_unique<ScreenRecord>();
  // This view lies over the same bytes as the card pairs: a tile's flag is the first byte of a
  // 56-byte entry, where a pair keeps its found flag. One record can therefore serve just one of
  // the two games.
  ScreenRecord::KufrState state(*record);
  state.SetTileClosed(0, true);
  state.SetTileClosed(99, true);
  state.SetOpenedThisRound(5);
  // Two different bytes show the order in which the count is stored.
  state.SetOpenedTotal(0x0102);
  state.SetCrossed(37, true);
  state.SetShownName(37, 36);
  state.SetPictureUsed(29, true);
  state.SetPicture(29);
  state.SetRound(2);
  const std::vector<uint8_t> bytes = Bytes(*record);
  EXPECT_EQ(bytes[8], 1);
  EXPECT_EQ(bytes[8 + 56 * 99], 1);
  // Tile 1 was never set, so a flag written to tile 0 must not spill into the next entry.
  EXPECT_EQ(bytes[8 + 56], 0);
  EXPECT_EQ(bytes[5608], 5);
  EXPECT_EQ(bytes[5612], 0x02);
  EXPECT_EQ(bytes[5613], 0x01);
  EXPECT_EQ(bytes[5616 + 37], 1);
  // Crossed flags take one byte a slot, names four. The 38 names end at 5656 + 4 x 38 = 5808,
  // exactly where the picture flags begin.
  EXPECT_EQ(bytes[5656 + 4 * 37], 36);
  EXPECT_EQ(bytes[5808 + 29], 1);
  EXPECT_EQ(bytes[5840], 29);
  EXPECT_EQ(bytes[5844], 2);

  state.SetCrossed(2, true);
  EXPECT_EQ(state.CountCrossed(3), 1u);  // slot 37 lies beyond the three offered
  // Counting over all 38 slots finds slot 2 and slot 37.
  EXPECT_EQ(state.CountCrossed(38), 2u);
  state.ClearUsedPictures();
  EXPECT_FALSE(state.IsPictureUsed(29));
}

TEST(MinigameRecordsDeathTest, AnIndexOutsideAnAreaStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto record = std::make_unique<ScreenRecord>();
  ScreenRecord::PexesoState pexeso(*record);
  ScreenRecord::KufrState kufr(*record);
  // Each index here is one past the last valid one. The tests above use 99, 37 and 29, which must
  // pass.
  EXPECT_DEATH(pexeso.GetPair(100), testsupport::LogLine(
                   "Card pair 100 lies outside the screen record (at most 100)"));
  EXPECT_DEATH(kufr.SetTileClosed(100, true), "Tile 100 lies outside");
  EXPECT_DEATH(kufr.IsCrossed(38), "Name slot 38 lies outside");
  EXPECT_DEATH(kufr.SetPictureUsed(30, true), "Picture 30 lies outside");
}

}  // namespace
}  // namespace morvanto
