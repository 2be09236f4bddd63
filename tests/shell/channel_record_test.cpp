// The channel game's area of a screen record: can and turntable records byte for byte,
// and what ScreenRecord::Init clears.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shell/progress_record.h"
#include "test_support.h"

namespace morvanto {
namespace {

// Byte offsets within the stored record. 15 cans of 220 bytes run from 6384 to 9684, the four-byte
// count of saved cans follows, and the joints start at 9688.
constexpr size_t kItemsAt = 6384;
constexpr size_t kJointsAt = 9688;

// Goes through the real writer, so the tests compare the stored layout and not the layout of the
// struct in memory.
std::vector<uint8_t> Bytes(const ScreenRecord& record) {
  std::vector<uint8_t> bytes(kScreenRecordSize);
  WriteScreenRecord(record, bytes.data());
  return bytes;
}

// Builds a name field as it is stored: the text, then zeros up to the field size. The text must
// fit the field, as the copy takes its full length.
std::vector<uint8_t> Name(const std::string& text) {
  std::vector<uint8_t> field(kChannelNameSize, 0);
  std::memcpy(field.data(), text.data(), text.size());
  return field;
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

TEST(ChannelRecord, CanAndTurntableRecordsHaveTheirGoldenBytes) {
  auto record = std::make_unique<ScreenRecord>();
  ChannelItemRecord can;
  can.foodSet = "channel_pr_food2+4";
  can.way = "channel_rg_way3";
  can.joint = "channel_pr_joint1";
  can.consumer = "channel_rg_consumer2";
  can.offsetX = 1.5f;      // 0x3FC00000
  can.offsetY = -2.25f;    // 0xC0100000
  can.targetX = 1024;      // 0x00000400
  can.targetY = -3;        // 0xFFFFFFFD
  can.speed = 0.75f;       // 0x3F400000
  // 14 is the last can and 5 the last joint, so a wrong record size or start would show up most
  // clearly here.
  SetChannelItem(*record, 14, can);
  SetChannelJoint(*record, 5, {"channel_pr_joint1", true});
  SetChannelJoint(*record, 0, {"", false});

  std::vector<uint8_t> expected;
  Append(expected, Name("channel_pr_food2+4"));
  Append(expected, Name("channel_rg_way3"));
  Append(expected, Name("channel_pr_joint1"));
  Append(expected, Name("channel_rg_consumer2"));
  // The five numbers follow the names in little-endian order: 1.5f is 0x3FC00000 and is stored as
  // 00 00 C0 3F, -3 as FD FF FF FF. Four names of 50 bytes and five numbers of 4 make 220.
  Append(expected, {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x10, 0xC0, 0x00, 0x04, 0x00, 0x00,
                    0xFD, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x40, 0x3F});
  ASSERT_EQ(expected.size(), kChannelItemRecordSize);
  const std::vector<uint8_t> bytes = Bytes(*record);
  // 6384 + 14 * 220 = 9464, and 220 bytes more end at 9684.
  const size_t at = kItemsAt + 14 * kChannelItemRecordSize;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 220), expected);
  // The last can ends right before the count of saved cans.
  EXPECT_EQ(at + kChannelItemRecordSize, 9684u);

  std::vector<uint8_t> joint = Name("channel_pr_joint1");
  // The rotated flag is one byte after the 50-byte name, which makes 51 bytes for a joint.
  joint.push_back(1);
  // 9688 + 5 * 51 = 9943, so this joint ends at 9994.
  const size_t jointAt = kJointsAt + 5 * kChannelJointRecordSize;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + jointAt, bytes.begin() + jointAt + 51), joint);
  EXPECT_EQ(jointAt + kChannelJointRecordSize, 9994u);  // then the gap before the key
  for (size_t b = kJointsAt; b < kJointsAt + 51; ++b) EXPECT_EQ(bytes[b], 0) << b;

  // Read back from the stored bytes, the same values.
  auto again = std::make_unique<ScreenRecord>();
  ReadScreenRecord(bytes.data(), *again);
  const ChannelItemRecord read = GetChannelItem(*again, 14);
  EXPECT_EQ(read.foodSet, can.foodSet);
  EXPECT_EQ(read.way, can.way);
  EXPECT_EQ(read.joint, can.joint);
  EXPECT_EQ(read.consumer, can.consumer);
  EXPECT_EQ(read.offsetX, 1.5f);
  EXPECT_EQ(read.offsetY, -2.25f);
  EXPECT_EQ(read.targetX, 1024);
  EXPECT_EQ(read.targetY, -3);
  EXPECT_EQ(read.speed, 0.75f);
  EXPECT_EQ(GetChannelJoint(*again, 5).name, "channel_pr_joint1");
  EXPECT_TRUE(GetChannelJoint(*again, 5).rotated);
  EXPECT_EQ(GetChannelJoint(*again, 0).name, "");
  EXPECT_FALSE(GetChannelJoint(*again, 0).rotated);
}

TEST(ChannelRecord, NamesKeepTheirTerminatorAndNeverReadPastTheirField) {
  auto record = std::make_unique<ScreenRecord>();
  // 60 characters are too many for a field of 50: the setter keeps 49 and leaves the last byte for
  // the terminator.
  const std::string longName(60, 'w');
  ChannelItemRecord can;
  can.way = longName;
  SetChannelItem(*record, 0, can);
  SetChannelJoint(*record, 0, {longName, false});
  EXPECT_EQ(GetChannelItem(*record, 0).way, std::string(49, 'w'));
  // `way` is the second field and starts at byte 50, so its last byte is 50 + 49 = 99.
  EXPECT_EQ(record->channelItems[0][50 + 49], 0);
  EXPECT_EQ(GetChannelJoint(*record, 0).name, std::string(49, 'w'));

  // A stored field of 50 characters without terminator (not one this game writes) reads
  // as those 50, not into the next field.
  std::memset(record->channelItems[1], 'a', 50);
  // The next field gets another letter, so a read that ran on would show up as 'b' in the result.
  std::memset(record->channelItems[1] + 50, 'b', 50);
  EXPECT_EQ(GetChannelItem(*record, 1).foodSet, std::string(50, 'a'));
}

TEST(ChannelRecord, InitClearsTheCansPlacesTheItemVectorIntegersAndTheReservedBytes) {
  // A nonzero fill tells the two outcomes apart: bytes that Init clears turn to 0, the others keep
  // 0xAB.
  std::vector<uint8_t> filled(kScreenRecordSize, 0xAB);
  auto record = std::make_unique<ScreenRecord>();
  ReadScreenRecord(filled.data(), *record);
  record->Init();
  const std::vector<uint8_t> bytes = Bytes(*record);

  std::vector<bool> cleared(kScreenRecordSize, false);
  for (size_t i = 0; i < 15; ++i) {
    // Bytes 200 to 215 of a can are its two offsets and two targets. The names before them and the
    // speed at 216 to 219 keep their old bytes.
    for (size_t b = 200; b < 216; ++b) cleared[kItemsAt + 220 * i + b] = true;
  }
  for (size_t i = 0; i < 16; ++i) {
    // Of these sixteen 40-byte records only the last eight bytes are cleared; for the first record
    // that is 10128 to 10135.
    for (size_t b = 32; b < 40; ++b) cleared[10096 + 40 * i + b] = true;
  }
  for (size_t b = 12380; b < 12460; ++b) cleared[b] = true;
  for (size_t b = 0; b < kScreenRecordSize; ++b) {
    // An assert and not an expect, so a shifted layout stops at its first wrong byte instead of
    // reporting thousands.
    ASSERT_EQ(bytes[b], cleared[b] ? 0 : 0xAB) << "byte " << b;
  }
}

TEST(ChannelRecordDeathTest, AnIndexPastTheRecordStopsTheProgram) {
  // The threadsafe style runs the test program anew for the dying child instead of continuing from
  // a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto record = std::make_unique<ScreenRecord>();
  // 15 and 6 are the first indexes past the end: cans run from 0 to 14, joints from 0 to 5.
  EXPECT_DEATH(SetChannelItem(*record, 15, {}),
               testsupport::LogLine("Channel item record 15 does not exist"));
  EXPECT_DEATH(GetChannelJoint(*record, 6),
               testsupport::LogLine("Channel joint record 6 does not exist"));
}

}  // namespace
}  // namespace morvanto
