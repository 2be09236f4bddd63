// The card test's area of the screen record: its stored bytes, and names kept inside
// their fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/cardtest/card_test_record.h"
#include "shell/progress_record.h"

namespace {

using namespace morvanto;

TEST(CardTestRecord, GoldenBytes) {
  ScreenRecord record;
  CardTestRecord area(record);
  area.SetTestId(0x01020304);
  area.SetMistakes(0xA0B0C0D0u);
  area.SetCheatsUsed(-2);
  area.SetSolved(true);
  // Slots count from 1 to 5. The 120-letter name exceeds its 101-byte field, and slots 0 and 6
  // don't exist, so those two calls must leave no bytes behind.
  area.SetSlotCard(1, "ab");
  area.SetSlotCard(5, std::string(120, 'z'));
  area.SetSlotCard(0, "never");
  area.SetSlotCard(6, "never");

  std::vector<uint8_t> bytes(kScreenRecordSize);
  WriteScreenRecord(record, bytes.data());
  std::vector<uint8_t> expected(6370 - 5852, 0);
  // Little-endian: three four-byte integers and the solved byte take 13 bytes, so slot 1's name
  // starts at 5852 + 13 = 5865.
  const uint8_t head[] = {0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0, 0xB0, 0xA0,
                          0xFE, 0xFF, 0xFF, 0xFF, 0x01, 'a',  'b'};
  std::copy(std::begin(head), std::end(head), expected.begin());
  // Slot 5 is the fifth field, at 5865 + 404 = 6269; its 100 letters end at 6368, leaving 6369 as
  // the terminating zero.
  for (size_t i = 0; i < 100; ++i) expected[5865 + 4 * 101 + i - 5852] = 'z';
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5852, bytes.begin() + 6370), expected);
  // The bytes on either side of the area must stay untouched.
  EXPECT_EQ(bytes[5851], 0);
  EXPECT_EQ(bytes[6370], 0);

  ScreenRecord back;
  ReadScreenRecord(bytes.data(), back);
  CardTestRecord read(back);
  EXPECT_EQ(read.GetTestId(), 0x01020304);
  EXPECT_EQ(read.GetMistakes(), 0xA0B0C0D0u);
  EXPECT_EQ(read.GetCheatsUsed(), -2);
  EXPECT_TRUE(read.IsSolved());
  EXPECT_EQ(read.GetSlotCard(1), "ab");
  EXPECT_EQ(read.GetSlotCard(5), std::string(100, 'z'));
  EXPECT_EQ(read.GetSlotCard(0), "");
  EXPECT_TRUE(back.NamesTerminated());

  // Resetting through the area clears the record beneath it, so writing `back` yields zeros.
  read.Reset();
  WriteScreenRecord(back, bytes.data());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5852, bytes.begin() + 6370),
            std::vector<uint8_t>(6370 - 5852, 0));
}

TEST(CardTestRecord, ANameWithoutItsEndIsReadWithinTheField) {
  ScreenRecord record;
  std::fill(std::begin(record.cardTestSetNames[2]), std::end(record.cardTestSetNames[2]), 'q');
  // The next field starts with a different letter, so reading past slot 3's 101 bytes would show.
  record.cardTestSetNames[3][0] = 'r';
  CardTestRecord area(record);
  EXPECT_EQ(area.GetSlotCard(3), std::string(101, 'q'));
}

}  // namespace
