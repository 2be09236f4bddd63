// The saved progress block: its byte layout, storage in the preferences and slot rules.
#include "shell/progress_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fw/prefs.h"
#include "test_support.h"

namespace morvanto {
namespace {

// ---------------------------------------------------------------------------------------
// Golden bytes. Every field of a filled record holds a value derived from its own offset,
// so a field written at the wrong place shows up as a byte mismatch there. The expected
// bytes are built from the layout tables below alone, never from the structs.

uint64_t V(uint32_t seed, size_t offset) {
  // The seed enters at bit 40 and up, so before mixing the low byte would be the same for every
  // seed. The shifts and multiplications carry it down, which matters because one-byte fields keep
  // only that low byte. The result depends on nothing but its two arguments, so expected bytes and
  // filled records can be computed separately and still agree.
  uint64_t z = (uint64_t{seed} << 40) ^ (offset * 0x9E3779B97F4A7C15ull) ^ 0x5bd1e995u;
  z ^= z >> 29;
  z *= 0xBF58476D1CE4E5B9ull;
  z ^= z >> 32;
  return z;
}

// A run of equal-width elements. How bytes are grouped into runs of one width doesn't matter,
// because each element's value depends only on its own offset: the interleaved found/done pairs at
// 12288 are listed simply as 20 four-byte elements.
struct Field {
  size_t offset;
  size_t width;  // bytes per element: 1, 4 or 8
  size_t count;
};

// The stored layout of a screen record, element by element (gaps included).
std::vector<Field> ScreenLayout() {
  // Two-byte entries between larger runs are gaps that align what follows: the 38 bytes at 5616
  // end at 5654, and two more bring the four-byte run to 5656. Gaps are listed too, so that the
  // coverage test can demand every byte.
  std::vector<Field> f = {
      {0, 4, 1},        {4, 1, 4},        {8, 1, 5600},     {5608, 4, 2},   {5616, 1, 38},
      {5654, 1, 2},     {5656, 4, 38},    {5808, 1, 30},    {5838, 1, 2},   {5840, 4, 3},
      {5852, 4, 3},     {5864, 1, 1},     {5865, 1, 505},   {6370, 1, 2},   {6372, 4, 3},
      {6384, 1, 3300},  {9684, 4, 1},     {9688, 1, 306},   {9994, 1, 2},   {9996, 4, 1},
      {10000, 1, 1},    {10001, 1, 51},   {10052, 4, 11}};
  // Each of the 16 item vectors takes 40 bytes: four 8-byte masks (32 bytes), then two 4-byte
  // values. 10096 + 16 * 40 = 10736, where the next table starts.
  for (size_t i = 0; i < 16; ++i) {
    f.push_back({10096 + 40 * i, 8, 4});
    f.push_back({10096 + 40 * i + 32, 4, 2});
  }
  const std::vector<Field> rest = {
      {10736, 1, 16},  {10752, 4, 350}, {12152, 1, 7},  {12159, 1, 1},  {12160, 4, 7},
      {12188, 4, 7},   {12216, 4, 1},   {12220, 4, 14}, {12276, 1, 4},  {12280, 8, 1},
      {12288, 4, 20},  {12368, 1, 10},  {12378, 1, 2},  {12380, 1, 80}, {12460, 1, 1},
      {12461, 1, 3},   {12464, 4, 1},   {12468, 1, 4},  {12472, 1, 48}, {12520, 4, 1},
      {12524, 1, 4}};
  f.insert(f.end(), rest.begin(), rest.end());
  return f;
}

// The fields after the 24 screen records.
std::vector<Field> ProgressTailLayout() {
  // These offsets count from the start of the whole progress record, unlike those of the screen
  // table: 24 * 12528 = 300672. The last run, 27 four-byte elements at 301308, ends at 301416.
  return {{300672, 8, 32}, {300928, 4, 3},  {300940, 1, 4},   {300944, 8, 1},
          {300952, 1, 50}, {301002, 1, 2},  {301004, 4, 4},   {301020, 1, 4},
          {301024, 4, 6},  {301048, 1, 4},  {301052, 4, 8},   {301084, 1, 20},
          {301104, 4, 50}, {301304, 1, 4},  {301308, 4, 27}};
}

// Writes each element in little-endian order, lowest byte first. The value comes from the offset
// inside the layout, without the base, so two slots with one seed would get identical bytes;
// callers give every slot its own seed to make swapped slots visible. A layout that runs past the
// buffer throws from at().
void PutExpected(std::vector<uint8_t>& bytes, size_t base, const std::vector<Field>& layout,
                 uint32_t seed) {
  for (const Field& field : layout) {
    for (size_t k = 0; k < field.count; ++k) {
      const size_t offset = field.offset + k * field.width;
      const uint64_t value = V(seed, offset);
      for (size_t b = 0; b < field.width; ++b) {
        bytes.at(base + offset + b) = static_cast<uint8_t>(value >> (8 * b));
      }
    }
  }
}

// Counts the bytes in [begin, end) that exactly one field claims. Both a hole (0 hits) and an
// overlap (2 hits) lower the total, so a result equal to end - begin proves the table complete. A
// field outside the range throws, since an offset below begin wraps to a huge index.
size_t CoveredBytes(const std::vector<Field>& layout, size_t begin, size_t end) {
  std::vector<int> hits(end - begin, 0);
  for (const Field& field : layout) {
    for (size_t b = 0; b < field.width * field.count; ++b) hits.at(field.offset + b - begin)++;
  }
  size_t once = 0;
  for (int h : hits) once += (h == 1);
  return once;
}

std::vector<uint8_t> ExpectedScreenBytes(uint32_t seed) {
  // The 0xCD filler marks bytes the layout forgot. They would otherwise be zero and could match a
  // zero that the writer left in the same place.
  std::vector<uint8_t> bytes(kScreenRecordSize, 0xCD);
  PutExpected(bytes, 0, ScreenLayout(), seed);
  return bytes;
}

// Fills one member (or array) with the values its offsets call for.
template <class T>
void Set(T& member, uint32_t seed, size_t offset) {
  // The cast keeps the low sizeof(T) bytes of the value, the same bytes PutExpected stores for an
  // element of that width. A member whose type has another size than its table entry therefore
  // shows up as a mismatch.
  member = static_cast<T>(V(seed, offset));
}
template <class T, size_t N>
void Set(T (&array)[N], uint32_t seed, size_t offset) {
  // Moves on by the element size, so element k gets the value of the offset where it should be
  // stored, just as PutExpected computes it.
  for (size_t k = 0; k < N; ++k) Set(array[k], seed, offset + k * sizeof(T));
}
template <class T, size_t N, size_t M>
void Set(T (&array)[N][M], uint32_t seed, size_t offset) {
  // One row spans M * sizeof(T) bytes, so row k starts there and the one-dimensional overload
  // fills it.
  for (size_t k = 0; k < N; ++k) Set(array[k], seed, offset + k * M * sizeof(T));
}

// The offsets are written out again by hand instead of being taken from ScreenLayout or offsetof,
// so that a moved member disagrees with the table. A new or resized member needs changes both here
// and in ScreenLayout. The values are arbitrary bits: flags, counts and names are not valid game
// data afterwards.
void FillScreen(ScreenRecord& r, uint32_t seed) {
  Set(r.minigameWord, seed, 0);
  Set(r.pad4, seed, 4);
  Set(r.minigameElements, seed, 8);
  Set(r.minigameCounters, seed, 5608);
  Set(r.minigameBytes, seed, 5616);
  Set(r.pad5654, seed, 5654);
  Set(r.minigameInts, seed, 5656);
  Set(r.minigameFlags, seed, 5808);
  Set(r.pad5838, seed, 5838);
  Set(r.minigameInt5840, seed, 5840);
  Set(r.minigameInt5844, seed, 5844);
  Set(r.minigameInt5848, seed, 5848);
  Set(r.cardTestInts, seed, 5852);
  Set(r.cardTestFlag, seed, 5864);
  Set(r.cardTestSetNames, seed, 5865);
  Set(r.pad6370, seed, 6370);
  Set(r.channelInts, seed, 6372);
  Set(r.channelItems, seed, 6384);
  Set(r.channelItemCount, seed, 9684);
  Set(r.channelJoints, seed, 9688);
  Set(r.pad9994, seed, 9994);
  Set(r.key, seed, 9996);
  Set(r.isScene, seed, 10000);
  Set(r.name, seed, 10001);
  Set(r.progress, seed, 10052);
  Set(r.penaltyPoints, seed, 10056);
  Set(r.visitState, seed, 10060);
  Set(r.dialogueToResume, seed, 10064);
  Set(r.playSeconds, seed, 10068);
  Set(r.reservedCounter, seed, 10072);
  Set(r.successfulClicks, seed, 10076);
  Set(r.allClicks, seed, 10080);
  Set(r.hintsUsed, seed, 10084);
  Set(r.failed, seed, 10088);
  Set(r.reserved10092, seed, 10092);
  // The masks start each 40-byte entry and the two values follow at +32. For i = 1 that gives
  // 10136 and 10168.
  for (size_t i = 0; i < 16; ++i) {
    Set(r.itemVectors[i].masks, seed, 10096 + 40 * i);
    Set(r.itemVectors[i].values, seed, 10096 + 40 * i + 32);
  }
  Set(r.itemVectorEnabled, seed, 10736);
  Set(r.listItemStates, seed, 10752);
  Set(r.listItemCounts, seed, 12152);
  Set(r.pad12159, seed, 12159);
  Set(r.listStates, seed, 12160);
  Set(r.listNextPages, seed, 12188);
  Set(r.groupItemCount, seed, 12216);
  // Pairs are interleaved, first then end, 8 bytes per list: list 6 has its first at 12268 and its
  // end at 12272, which brings the array up to the gap at 12276.
  for (size_t i = 0; i < 7; ++i) {
    Set(r.listPages[i].first, seed, 12220 + 8 * i);
    Set(r.listPages[i].end, seed, 12224 + 8 * i);
  }
  Set(r.pad12276, seed, 12276);
  Set(r.doneHudLineMask, seed, 12280);
  for (size_t i = 0; i < 10; ++i) {
    Set(r.modeMasks[i].found, seed, 12288 + 8 * i);
    Set(r.modeMasks[i].done, seed, 12292 + 8 * i);
  }
  Set(r.modeActive, seed, 12368);
  Set(r.pad12378, seed, 12378);
  Set(r.reserved12380, seed, 12380);
  Set(r.listCountAtFreshStart, seed, 12460);
  Set(r.pad12461, seed, 12461);
  Set(r.reserved12464, seed, 12464);
  Set(r.pad12468, seed, 12468);
  Set(r.reserved12472, seed, 12472);
  Set(r.phase, seed, 12520);
  Set(r.pad12524, seed, 12524);
}

// Must differ from the slot seeds, which run from 1 to 4 for scenes and from 11 to 30 for
// minigames.
constexpr uint32_t kTailSeed = 77;

// Gives every slot its own seed and the tail a third kind, matching ExpectedProgressBytes seed for
// seed. The slot counts and flags come out as arbitrary numbers, so this record suits byte
// comparisons; tests that go through LoadProgressRecord need FillSoundProgress.
void FillProgress(ProgressRecord& r) {
  for (uint32_t i = 0; i < kSceneSlotCount; ++i) FillScreen(r.sceneSlots[i], 1 + i);
  for (uint32_t i = 0; i < kMinigameSlotCount; ++i) FillScreen(r.minigameSlots[i], 11 + i);
  const uint32_t s = kTailSeed;
  Set(r.takenStarBits, s, 300672);
  Set(r.sceneSlotCount, s, 300928);
  Set(r.minigameSlotCount, s, 300932);
  Set(r.level, s, 300936);
  Set(r.reserved300940, s, 300940);
  Set(r.tipBits, s, 300944);
  Set(r.selectedScreenName, s, 300952);
  Set(r.namedScreenFlag, s, 301002);
  Set(r.cardTestFeePaid, s, 301003);
  Set(r.selectedVisitId, s, 301004);
  Set(r.gameplayMode, s, 301008);
  Set(r.reward, s, 301012);
  Set(r.pausal, s, 301016);
  Set(r.pausalSelected, s, 301020);
  Set(r.reserved301021, s, 301021);
  Set(r.cheatBonus, s, 301024);
  Set(r.cheatCount, s, 301028);
  Set(r.activeVisits, s, 301032);
  Set(r.reserved301048, s, 301048);
  Set(r.finishedVisit, s, 301052);
  Set(r.visitDoneBits, s, 301056);
  Set(r.stars, s, 301068);
  Set(r.starsEarned, s, 301072);
  Set(r.playSeconds, s, 301076);
  Set(r.hintsUsed, s, 301080);
  Set(r.reserved301084, s, 301084);
  Set(r.locationStates, s, 301104);
  Set(r.developerMode, s, 301304);
  Set(r.reserved301305, s, 301305);
  Set(r.scriptBlock, s, 301308);
  Set(r.cardDeck, s, 301312);
  Set(r.cardsLeft, s, 301412);
}

// FillProgress's record with the values the game keeps in their ranges: slot counts,
// slot kinds, flags, stars, cheats, level, cards left and terminated names.
void FillSoundProgress(ProgressRecord& r) {
  FillProgress(r);
  // Both counts stay below their limits of 4 and 20, which leaves slots in use and slots beyond
  // the count. The damage cases depend on this: scene slot 2 and minigame slot 16 are the last
  // ones in use.
  r.sceneSlotCount = 3;
  r.minigameSlotCount = 17;
  // Sets the kind in the slots beyond the counts too, so that a test may raise a count to its
  // limit and still have a sound record.
  for (ScreenRecord& slot : r.sceneSlots) slot.isScene = 1;
  for (ScreenRecord& slot : r.minigameSlots) slot.isScene = 0;
  for (ScreenRecord* slots : {r.sceneSlots, r.minigameSlots}) {
    const uint32_t count = slots == r.sceneSlots ? kSceneSlotCount : kMinigameSlotCount;
    for (uint32_t i = 0; i < count; ++i) {
      // A zero in the last byte is enough to end the name inside its array. The bytes before it
      // keep their filled values and still take part in the byte comparison.
      slots[i].name[kScreenNameSize - 1] = 0;
      for (auto& setName : slots[i].cardTestSetNames) setName[kCardSetNameSize - 1] = 0;
    }
  }
  r.selectedScreenName[kSelectedScreenNameSize - 1] = 0;
  r.namedScreenFlag = 1;
  r.cardTestFeePaid = 0;
  r.pausalSelected = 1;
  r.developerMode = 0;
  r.stars = 1234;
  r.cheatCount = 2;
  r.level = 5;
  r.cardsLeft = 7;
}

std::vector<uint8_t> ExpectedProgressBytes() {
  std::vector<uint8_t> bytes(kProgressRecordSize, 0xCD);
  for (uint32_t i = 0; i < kSceneSlotCount; ++i)
    PutExpected(bytes, kScreenRecordSize * i, ScreenLayout(), 1 + i);
  // 50112 is 4 * 12528, the end of the scene slots. The minigame slots follow without a gap.
  for (uint32_t i = 0; i < kMinigameSlotCount; ++i)
    PutExpected(bytes, 50112 + kScreenRecordSize * i, ScreenLayout(), 11 + i);
  // The base is 0 because the tail table already holds offsets within the whole record.
  PutExpected(bytes, 0, ProgressTailLayout(), kTailSeed);
  return bytes;
}

// The first offset where two byte strings differ, for readable failures.
::testing::AssertionResult SameBytes(const std::vector<uint8_t>& actual,
                                     const std::vector<uint8_t>& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "size " << actual.size() << " != " << expected.size();
  }
  // Stops at the first mismatch, which is usually the useful one: its offset can be looked up in
  // the layout tables. The int casts make the bytes print as numbers, not characters.
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      return ::testing::AssertionFailure()
             << "first difference at offset " << i << ": " << int(actual[i]) << " != "
             << int(expected[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<uint8_t> ScreenBytes(const ScreenRecord& r) {
  std::vector<uint8_t> bytes(kScreenRecordSize);
  WriteScreenRecord(r, bytes.data());
  return bytes;
}

// Checks the tables themselves, on which the golden comparisons rest. The tail is counted from
// 300672, since the bytes before it belong to the 24 screen records.
TEST(ProgressRecordLayout, TestTablesCoverEveryByteOnce) {
  EXPECT_EQ(CoveredBytes(ScreenLayout(), 0, kScreenRecordSize), kScreenRecordSize);
  EXPECT_EQ(CoveredBytes(ProgressTailLayout(), 300672, kProgressRecordSize),
            kProgressRecordSize - 300672);
}

// Two directions are needed: writing alone would miss a reader that mixes up fields. Writing the
// read record again compares all its bytes, while the key and progress checks show that the values
// reached their named members.
TEST(ProgressRecordLayout, FilledScreenRecordMatchesGoldenBytes) {
  auto record = std::make_unique<ScreenRecord>();
  FillScreen(*record, 5);
  EXPECT_TRUE(SameBytes(ScreenBytes(*record), ExpectedScreenBytes(5)));

  // And back: reading the golden bytes gives the same record.
  auto read = std::make_unique<ScreenRecord>();
  const std::vector<uint8_t> golden = ExpectedScreenBytes(5);
  ReadScreenRecord(golden.data(), *read);
  EXPECT_EQ(read->key, record->key);
  EXPECT_EQ(read->progress, record->progress);
  EXPECT_TRUE(SameBytes(ScreenBytes(*read), golden));
}

TEST(ProgressRecordLayout, FilledProgressRecordMatchesGoldenBytes) {
  auto record = std::make_unique<ProgressRecord>();
  FillProgress(*record);
  const std::vector<uint8_t> golden = ExpectedProgressBytes();
  EXPECT_TRUE(SameBytes(SerializeProgressRecord(*record), golden));

  auto read = std::make_unique<ProgressRecord>();
  // The filled record has arbitrary counts and flags and is still accepted, so deserializing
  // doesn't apply the soundness rules. Those show their effect in LoadProgressRecord.
  ASSERT_TRUE(DeserializeProgressRecord(golden.data(), golden.size(), *read));
  EXPECT_EQ(read->level, record->level);
  EXPECT_EQ(read->tipBits, record->tipBits);
  EXPECT_EQ(read->minigameSlots[19].key, record->minigameSlots[19].key);
  EXPECT_TRUE(SameBytes(SerializeProgressRecord(*read), golden));
}

TEST(ProgressRecordLayout, NewRecordIsZeroButLevelOne) {
  auto record = std::make_unique<ProgressRecord>();
  std::vector<uint8_t> expected(kProgressRecordSize, 0);
  // The low byte of the four-byte level; the three bytes above it stay 0. Reset must bring back
  // this same state from a record in which gaps and reserved bytes were filled as well.
  expected[300936] = 1;
  EXPECT_TRUE(SameBytes(SerializeProgressRecord(*record), expected));

  FillProgress(*record);
  record->Reset();
  EXPECT_TRUE(SameBytes(SerializeProgressRecord(*record), expected));
}

TEST(ProgressRecordLayout, NamedFieldsLandWhereOtherScreensReadThem) {
  // A few values written through the named members, read back at their offsets.
  auto record = std::make_unique<ProgressRecord>();
  record->level = 3;
  record->stars = -2;
  record->minigameSlots[1].key = 0x01020304;
  record->minigameSlots[1].SetName("pexeso");
  record->sceneSlots[2].progress = kProgressCompleted;
  record->selectedVisitId = 42;
  const std::vector<uint8_t> b = SerializeProgressRecord(*record);
  EXPECT_EQ(b[300936], 3);
  // -2 is stored as 0xFFFFFFFE, lowest byte first: 0xFE at 301068 and 0xFF up to 301071.
  EXPECT_EQ(b[301068], 0xFE);
  EXPECT_EQ(b[301071], 0xFF);
  // Minigame slot 1 starts at 62640. Its key 0x01020304 therefore has 0x04 at offset 9996 within
  // the slot and 0x01 at 9999.
  const size_t slot1 = 50112 + 12528;
  EXPECT_EQ(b[slot1 + 9996], 0x04);
  EXPECT_EQ(b[slot1 + 9999], 0x01);
  // Building the string from a pointer stops at the first zero byte, so this also checks that the
  // stored name is terminated right after its text.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[slot1 + 10001])), "pexeso");
  EXPECT_EQ(b[2 * 12528 + 10052], 9);
  EXPECT_EQ(b[301004], 42);
}

TEST(ProgressRecordLayout, ValuesOfAnotherSizeAreRefused) {
  auto record = std::make_unique<ProgressRecord>();
  record->stars = 12;
  for (size_t size : {size_t{0}, kProgressRecordSize - 1, kProgressRecordSize + 1}) {
    // One byte more than the size passed in, so that data() points at real storage even when the
    // size is 0 and the refusal can only be due to the size.
    std::vector<uint8_t> bytes(size + 1, 0);
    EXPECT_FALSE(DeserializeProgressRecord(bytes.data(), size, *record)) << size;
    EXPECT_EQ(record->stars, 12) << "a refused value must leave the record as it was";
  }
}

// ---------------------------------------------------------------------------------------
// Loading and saving through the preferences.

class ProgressStorage : public ::testing::Test {
 protected:
  // Runs before each test of this fixture and gives it a folder of its own, so values stored by
  // one test can't be found by another.
  void SetUp() override { fw::SetPrefsFolder(testsupport::MakeTempDir("progress_record")); }

  // Reads a value in two calls: with no buffer GetBinary returns the stored size, and with a
  // buffer of that size it must return 0. A key with nothing stored has size 0 and gives an empty
  // vector.
  static std::vector<uint8_t> Stored(TPrefs& prefs, const char* key, int profile) {
    const uint32_t size = prefs.GetBinary(key, nullptr, 0, profile);
    std::vector<uint8_t> bytes(size);
    if (size > 0) {
      EXPECT_EQ(prefs.GetBinary(key, bytes.data(), size, profile), 0u);
    }
    return bytes;
  }
};

TEST_F(ProgressStorage, SaveThenLoadGivesTheSameRecordAfterARestart) {
  auto saved = std::make_unique<ProgressRecord>();
  FillSoundProgress(*saved);
  {
    // The inner scope ends the life of this preferences object before the second one is opened, so
    // the load below works from what the first one left behind.
    TPrefs prefs(false);
    SaveProgressRecord(prefs, 1, *saved);
    EXPECT_TRUE(SameBytes(Stored(prefs, kProgressRecordKey, 1), SerializeProgressRecord(*saved)));
    EXPECT_EQ(prefs.GetBinary(kProgressRecordKey, nullptr, 0, 0), 0u)
        << "only the named profile is written";
  }
  TPrefs reopened(true);
  auto loaded = std::make_unique<ProgressRecord>();
  EXPECT_EQ(LoadProgressRecord(reopened, 1, *loaded), ProgressLoadResult::kLoaded);
  EXPECT_TRUE(SameBytes(SerializeProgressRecord(*loaded), SerializeProgressRecord(*saved)));
}

TEST_F(ProgressStorage, NothingStoredGivesANewRecord) {
  TPrefs prefs(false);
  auto record = std::make_unique<ProgressRecord>();
  // The record starts with values that differ from a new one, which proves that loading resets it
  // instead of leaving it untouched. Nothing was stored, so nothing may be set aside under the
  // damaged key either.
  record->stars = 40;
  record->level = 6;
  EXPECT_EQ(LoadProgressRecord(prefs, 0, *record), ProgressLoadResult::kNew);
  EXPECT_EQ(record->level, 1u);
  EXPECT_EQ(record->stars, 0);
  EXPECT_EQ(prefs.GetBinary(kDamagedProgressRecordKey, nullptr, 0, 0), 0u);
}

TEST_F(ProgressStorage, AValueOfAnotherSizeIsKeptAndANewRecordUsed) {
  // Both rounds use the same folder and profile, so the bytes set aside in the second round must
  // take the place of whatever the first round kept.
  for (size_t size : {kProgressRecordSize - 1, kProgressRecordSize + 1}) {
    SCOPED_TRACE(size);
    TPrefs prefs(false);
    std::vector<uint8_t> old(size);
    // A pattern that changes from byte to byte (1, 14, 27, ...), so a shifted or shortened copy
    // would not compare equal.
    for (size_t i = 0; i < size; ++i) old[i] = static_cast<uint8_t>(i * 13 + 1);
    prefs.SetBinary(kProgressRecordKey, old.data(), static_cast<uint32_t>(size), 2, true);

    auto record = std::make_unique<ProgressRecord>();
    record->stars = 40;
    record->level = 6;
    EXPECT_EQ(LoadProgressRecord(prefs, 2, *record), ProgressLoadResult::kReplaced);
    EXPECT_EQ(record->level, 1u);
    EXPECT_EQ(record->stars, 0);
    EXPECT_EQ(Stored(prefs, kDamagedProgressRecordKey, 2), old);

    // The next save replaces "game_state" and leaves the kept bytes alone.
    SaveProgressRecord(prefs, 2, *record);
    EXPECT_EQ(Stored(prefs, kProgressRecordKey, 2).size(), kProgressRecordSize);
    EXPECT_EQ(Stored(prefs, kDamagedProgressRecordKey, 2), old);
  }
}

TEST_F(ProgressStorage, ADamagedRecordOfTheRightSizeIsKeptAndANewRecordUsed) {
  // Values the game never writes: trusting them would leave no slot for the next screen
  // (and so lock the profile out), or select and deal nonsense.
  struct Case {
    const char* what;
    std::function<void(ProgressRecord&)> damage;
  };
  // Each case breaks one rule in an otherwise sound record, so a replaced result can only come
  // from that rule. A new rule needs a case here, and FillSoundProgress must satisfy it, or the
  // other cases would pass for the wrong reason. The name cases damage minigame slot 19 and scene
  // slot 3, both beyond the counts of 17 and 3: names are checked in unused slots too.
  const std::vector<Case> cases = {
      {"scene slot count 5", [](ProgressRecord& r) { r.sceneSlotCount = 5; }},
      {"minigame slot count 21", [](ProgressRecord& r) { r.minigameSlotCount = 21; }},
      {"a scene slot in use holding a minigame", [](ProgressRecord& r) { r.sceneSlots[2].isScene = 0; }},
      {"a minigame slot in use holding a scene", [](ProgressRecord& r) { r.minigameSlots[16].isScene = 1; }},
      {"named screen flag 2", [](ProgressRecord& r) { r.namedScreenFlag = 2; }},
      {"card test fee flag 255", [](ProgressRecord& r) { r.cardTestFeePaid = 255; }},
      {"pausal flag 2", [](ProgressRecord& r) { r.pausalSelected = 2; }},
      {"developer mode 7", [](ProgressRecord& r) { r.developerMode = 7; }},
      {"stars below 0", [](ProgressRecord& r) { r.stars = -1; }},
      {"cheats below 0", [](ProgressRecord& r) { r.cheatCount = -3; }},
      {"level 0", [](ProgressRecord& r) { r.level = 0; }},
      {"25 cards left", [](ProgressRecord& r) { r.cardsLeft = 25; }},
      {"selected screen name without its end",
       [](ProgressRecord& r) { std::memset(r.selectedScreenName, 'x', sizeof r.selectedScreenName); }},
      {"a slot's name without its end",
       [](ProgressRecord& r) { std::memset(r.minigameSlots[19].name, 'x', sizeof r.minigameSlots[19].name); }},
      {"a card-test set name without its end",
       [](ProgressRecord& r) { std::memset(r.sceneSlots[3].cardTestSetNames[4], 'y', kCardSetNameSize); }},
  };
  // Stores the bytes directly, bypassing SaveProgressRecord, then expects three things: the load
  // reports a replacement, the record equals a new one byte for byte, and the original bytes are
  // kept unchanged under the damaged key.
  auto check = [this](const std::string& what, const std::vector<uint8_t>& bytes) {
    SCOPED_TRACE(what);
    TPrefs prefs(false);
    prefs.SetBinary(kProgressRecordKey, bytes.data(), static_cast<uint32_t>(bytes.size()), 1, true);
    auto record = std::make_unique<ProgressRecord>();
    EXPECT_EQ(LoadProgressRecord(prefs, 1, *record), ProgressLoadResult::kReplaced);
    auto fresh = std::make_unique<ProgressRecord>();
    EXPECT_TRUE(SameBytes(SerializeProgressRecord(*record), SerializeProgressRecord(*fresh)));
    EXPECT_EQ(Stored(prefs, kDamagedProgressRecordKey, 1), bytes);
  };
  for (const Case& c : cases) {
    auto record = std::make_unique<ProgressRecord>();
    FillSoundProgress(*record);
    c.damage(*record);
    check(c.what, SerializeProgressRecord(*record));
  }
  check("every byte 0xFF", std::vector<uint8_t>(kProgressRecordSize, 0xFF));
  // The seeds are fixed, so these bytes are the same on every run and a failure can be repeated.
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    std::vector<uint8_t> bytes(kProgressRecordSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(V(seed, i));
    check("random bytes " + std::to_string(seed), bytes);
  }

  // A sound record at the edges of every rule is loaded as stored.
  auto edge = std::make_unique<ProgressRecord>();
  FillSoundProgress(*edge);
  // With the counts at 4 and 20 every slot is in use, so the kind rule now applies to all of them.
  // Zero stars, level 1 and a full card deck are the last values still accepted.
  edge->sceneSlotCount = kSceneSlotCount;
  edge->minigameSlotCount = kMinigameSlotCount;
  edge->cardsLeft = kCardDeckLimit;
  edge->stars = 0;
  edge->level = 1;
  edge->developerMode = 1;
  EXPECT_EQ(edge->FindDamage(), "");
  TPrefs prefs(false);
  SaveProgressRecord(prefs, 0, *edge);
  auto loaded = std::make_unique<ProgressRecord>();
  EXPECT_EQ(LoadProgressRecord(prefs, 0, *loaded), ProgressLoadResult::kLoaded);
  EXPECT_TRUE(SameBytes(SerializeProgressRecord(*loaded), SerializeProgressRecord(*edge)));
  // Profile 0 is used here because the cases above left kept bytes under profile 1; this profile
  // must have none.
  EXPECT_EQ(prefs.GetBinary(kDamagedProgressRecordKey, nullptr, 0, 0), 0u);
}

TEST(ProgressRecordSlots, ReleasingMinigameSlotsKeepsTheOthersInOrder) {
  auto record = std::make_unique<ProgressRecord>();
  // The keys alternate between kept and released ones. The slots go from 3, 50, 4, 51, 5 to 3, 4,
  // 5 and two blank ones.
  for (uint32_t key : {3u, 50u, 4u, 51u, 5u}) {
    ScreenRecord r;
    r.key = key;
    r.progress = static_cast<int32_t>(key);
    record->StoreScreenRecord(r);
  }
  // The predicate names the keys to keep, not those to release. The return value is the number of
  // slots released, here those with keys 50 and 51.
  EXPECT_EQ(record->ReleaseMinigameSlots([](uint32_t key) { return key < 10; }), 2u);
  EXPECT_EQ(record->minigameSlotCount, 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(record->minigameSlots[i].key, i + 3);
    EXPECT_EQ(record->minigameSlots[i].progress, static_cast<int32_t>(i + 3));
  }
  EXPECT_EQ(record->minigameSlots[3].key, 0u) << "freed slots read as never used";
  EXPECT_EQ(record->minigameSlots[4].key, 0u);
}

// ---------------------------------------------------------------------------------------
// Slot rules.

ScreenRecord MakeScreen(uint32_t key, bool scene, const std::string& name, int32_t progress = 1) {
  // The default progress of 1 is not kProgressCompleted, so a screen made this way holds on to its
  // slot until a test completes it.
  ScreenRecord r;
  r.key = key;
  r.isScene = scene ? 1 : 0;
  r.SetName(name);
  r.progress = progress;
  return r;
}

class SlotRules : public ::testing::Test {
 protected:
  // On the heap because one record takes about 300 KB.
  std::unique_ptr<ProgressRecord> record = std::make_unique<ProgressRecord>();

  // Takes all four scene slots in key order, so key v sits in slot v - 1 and the next new scene
  // has no free slot.
  void FillSceneSlots(int32_t progress = 1) {
    for (uint32_t v = 1; v <= 4; ++v) {
      record->StoreScreenRecord(MakeScreen(v, true, "scene" + std::to_string(v), progress));
    }
  }
};

TEST_F(SlotRules, SameKeyUpdatesItsSlotAndCountsOnce) {
  record->StoreScreenRecord(MakeScreen(7, true, "zoo"));
  record->StoreScreenRecord(MakeScreen(8, true, "lake"));
  ScreenRecord update = MakeScreen(7, true, "zoo", 5);
  update.penaltyPoints = 3;
  record->StoreScreenRecord(update);

  EXPECT_EQ(record->sceneSlotCount, 2u);
  EXPECT_EQ(record->sceneSlots[0].progress, 5);
  EXPECT_EQ(record->sceneSlots[0].penaltyPoints, 3);
  EXPECT_EQ(record->sceneSlots[1].Name(), "lake");
  ScreenRecord found;
  // The search copies the slot into found, so later changes to the slot don't show there.
  ASSERT_TRUE(record->FindSceneRecord(7, found));
  EXPECT_EQ(found.progress, 5);
  EXPECT_FALSE(record->FindSceneRecord(9, found));

  // Minigames the same, in their own area.
  record->StoreScreenRecord(MakeScreen(7, false, "kufr"));
  record->StoreScreenRecord(MakeScreen(7, false, "kufr", 4));
  EXPECT_EQ(record->minigameSlotCount, 1u);
  EXPECT_EQ(record->minigameSlots[0].progress, 4);
  EXPECT_EQ(record->sceneSlots[0].progress, 5);
}

TEST_F(SlotRules, AFifthUnfinishedSceneStopsTheProgram) {
  FillSceneSlots();
  // The death check runs the store in a child process and matches the message it prints before it
  // ends. The record in this process isn't changed.
  EXPECT_DEATH(record->StoreScreenRecord(MakeScreen(5, true, "fifth")),
               "Too much uncompleted screens, cannot enter another");
}

TEST_F(SlotRules, ANewSceneTakesTheFirstCompletedSlot) {
  FillSceneSlots();
  record->sceneSlots[1].progress = kProgressCompleted;
  record->sceneSlots[3].progress = kProgressCompleted;
  // Slots 1 and 3 are both completed and the lower index wins. The new scene overwrites the old
  // one in place, so the count stays 4 and slot 3 keeps its record.
  record->StoreScreenRecord(MakeScreen(5, true, "fifth"));

  EXPECT_EQ(record->sceneSlotCount, 4u);
  EXPECT_EQ(record->sceneSlots[1].key, 5u);
  EXPECT_EQ(record->sceneSlots[1].Name(), "fifth");
  EXPECT_EQ(record->sceneSlots[1].progress, 1);
  EXPECT_EQ(record->sceneSlots[3].key, 4u);
}

TEST_F(SlotRules, DeveloperModeTakesOverSlotZeroAfterTellingThePlayer) {
  FillSceneSlots();
  record->developerMode = 1;
  std::vector<std::string> notices;
  // No slot is completed, so without developer mode this store would end the program. The notice
  // must be built before slot 0 is overwritten, as it names the scene being lost.
  record->StoreScreenRecord(MakeScreen(5, true, "fifth"),
                            [&](const std::string& text) { notices.push_back(text); });
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Slot for scene 'scene1' is replaced");
  EXPECT_EQ(record->sceneSlots[0].key, 5u);
  EXPECT_EQ(record->sceneSlotCount, 4u);
}

TEST_F(SlotRules, StoringKeepsTheSlotsGapBytes) {
  record->StoreScreenRecord(MakeScreen(3, true, "zoo"));
  ScreenRecord& slot = record->sceneSlots[0];
  // Marks three gaps in the slot with a value that neither a new record nor a plain copy of the
  // incoming one would leave there.
  std::memset(slot.pad4, 0xAB, sizeof slot.pad4);
  std::memset(slot.pad12159, 0xAB, sizeof slot.pad12159);
  std::memset(slot.pad12524, 0xAB, sizeof slot.pad12524);

  auto incoming = std::make_unique<ScreenRecord>();
  // Fills the gaps of the incoming record as well, so a store that copied the whole struct would
  // be noticed. Key and kind are then set so that the record goes to scene slot 0.
  FillScreen(*incoming, 9);
  incoming->key = 3;
  incoming->isScene = 1;
  record->StoreScreenRecord(*incoming);

  // Every data byte comes from the incoming record, every gap byte stays.
  std::vector<uint8_t> expected = ScreenBytes(*incoming);
  std::memset(&expected[4], 0xAB, 4);
  std::memset(&expected[12159], 0xAB, 1);
  std::memset(&expected[12524], 0xAB, 4);
  // The remaining gaps were not marked and still hold the zeros of a new record. Reserved fields
  // are data, not gaps, and must arrive from the incoming record; a newly added gap field has to
  // be listed here.
  for (size_t gap : {5654, 5838, 6370, 9994}) std::memset(&expected[gap], 0, 2);
  std::memset(&expected[12276], 0, 4);
  std::memset(&expected[12378], 0, 2);
  std::memset(&expected[12461], 0, 3);
  std::memset(&expected[12468], 0, 4);
  EXPECT_TRUE(SameBytes(ScreenBytes(slot), expected));
}

TEST_F(SlotRules, KeyZeroFindsASceneSlotNeverFilled) {
  ScreenRecord found;
  found.progress = 4;
  // All scene slots are searched, whatever the count, and a blank one has key 0. The match copies
  // the blank slot over found, which turns its progress from 4 to 0.
  EXPECT_TRUE(record->FindSceneRecord(0, found));
  EXPECT_EQ(found.progress, 0);
  // Minigame slots are searched only as far as the count.
  EXPECT_FALSE(record->FindMinigameRecord(0, found));
}

TEST_F(SlotRules, MinigameSlotsUpToTwentyThenTheFirstFourCompleted) {
  for (uint32_t i = 0; i < kMinigameSlotCount; ++i) {
    record->StoreScreenRecord(MakeScreen(100 + i, false, "game" + std::to_string(i)));
  }
  EXPECT_EQ(record->minigameSlotCount, 20u);

  // A completed slot beyond the first four is no candidate, from the fifth on.
  record->minigameSlots[4].progress = kProgressCompleted;
  record->minigameSlots[6].progress = kProgressCompleted;
  EXPECT_EQ(record->FindCompletedSlot(ScreenArea::kMinigame), -1);
  EXPECT_DEATH(record->StoreScreenRecord(MakeScreen(200, false, "extra")),
               "Too much uncompleted minigame screens, cannot enter another");

  // Index 3 is the last reusable slot. It held key 103 (100 + 3), which can no longer be found
  // once key 200 has taken its place.
  record->minigameSlots[3].progress = kProgressCompleted;
  record->StoreScreenRecord(MakeScreen(200, false, "extra"));
  EXPECT_EQ(record->minigameSlots[3].key, 200u);
  EXPECT_EQ(record->minigameSlotCount, 20u);
  ScreenRecord found;
  EXPECT_TRUE(record->FindMinigameRecord(200, found));
  EXPECT_FALSE(record->FindMinigameRecord(103, found));
}

TEST_F(SlotRules, ADamagedCountInMemoryStillStaysInsideTheSlots) {
  // Far above the 20 and 4 slots that exist. Searches must stop at the last real slot, and a store
  // must treat the area as full and look for a completed slot instead of appending at index 1000.
  record->minigameSlotCount = 1000;
  record->sceneSlotCount = 1000;
  ScreenRecord found;
  EXPECT_FALSE(record->FindMinigameRecord(55, found));
  record->minigameSlots[0].progress = kProgressCompleted;
  record->StoreScreenRecord(MakeScreen(55, false, "kufr"));
  EXPECT_EQ(record->minigameSlots[0].key, 55u);
  // No scene slot is completed, so the oversized scene count leads to the same stop as a full
  // area.
  EXPECT_DEATH(record->StoreScreenRecord(MakeScreen(56, true, "zoo")),
               "Too much uncompleted screens");
}

// ---------------------------------------------------------------------------------------
// Bounded accessors.

TEST(ProgressRecordAccessors, IndicesOutsideAFieldNeitherReadNorWriteOtherFields) {
  auto record = std::make_unique<ProgressRecord>();
  const std::vector<uint8_t> before = SerializeProgressRecord(*record);
  // The first index past each field, which unchecked would reach a neighbour: visit 96 is the
  // first bit of stars at 301068, star row 32 is the scene slot count at 300928, and location 50
  // is the developer mode at 301304. The serialized record must stay the same.
  record->MarkVisitDone(96);
  record->MarkVisitDone(1000);
  record->MarkTipShown(64);
  record->MarkStarTaken(32, 0);
  record->MarkStarTaken(1, 64);
  record->SetLocationState(50, 7);
  EXPECT_TRUE(SameBytes(SerializeProgressRecord(*record), before));
  EXPECT_FALSE(record->IsVisitDone(96));
  EXPECT_FALSE(record->IsTipShown(64));
  EXPECT_FALSE(record->IsStarTaken(32, 0));
  EXPECT_EQ(record->GetLocationState(50), 0);

  // Ties an accessor pair to one stored byte: after the mark, that byte must hold the given value.
  struct Case {
    const char* what;
    std::function<void()> mark;
    std::function<bool()> isSet;
    size_t byte;
    uint8_t value;
  };
  // Mostly the last valid index of each field. Visit 95 is bit 7 of byte 11, so 301056 + 11 =
  // 301067 holds 0x80. Star 31/63 is the top bit of the last of 32 eight-byte rows, at 300927,
  // directly before the slot counts.
  const std::vector<Case> cases = {
      {"visit 0", [&] { record->MarkVisitDone(0); }, [&] { return record->IsVisitDone(0); },
       301056, 0x01},
      {"visit 95", [&] { record->MarkVisitDone(95); }, [&] { return record->IsVisitDone(95); },
       301067, 0x80},
      {"tip 63", [&] { record->MarkTipShown(63); }, [&] { return record->IsTipShown(63); },
       300951, 0x80},
      {"star 31/63", [&] { record->MarkStarTaken(31, 63); },
       [&] { return record->IsStarTaken(31, 63); }, 300672 + 31 * 8 + 7, 0x80},
      {"location 49", [&] { record->SetLocationState(49, 3); },
       [&] { return record->GetLocationState(49) == 3; }, 301104 + 49 * 4, 3},
  };
  for (const Case& c : cases) {
    // Each case starts from a new record, so a bit set by an earlier case can't make isSet true
    // before its own mark.
    record->Reset();
    EXPECT_FALSE(c.isSet()) << c.what;
    c.mark();
    EXPECT_TRUE(c.isSet()) << c.what;
    EXPECT_EQ(SerializeProgressRecord(*record)[c.byte], c.value) << c.what;
  }
}

}  // namespace
}  // namespace morvanto
