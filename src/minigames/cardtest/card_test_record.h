// The card test's area of a screen record (bytes 5852 to 6369): the running test's number,
// the mistakes and cheats of this test, whether it was solved automatically, and the name
// of the card set lying in each of the five slots, so that a test left mid-round is put
// back on the table as it was. The fields are plain integers and characters of the
// record, written little-endian by the record's own serialiser; this view gives them
// their names and keeps every name inside its field.
#pragma once

#include <cstdint>
#include <string>

#include "shell/progress_record.h"

namespace morvanto {

class CardTestRecord {
 public:
  // Slots 1 to 5 have a saved name each.
  static constexpr int kSlotCount = 5;
  // The longest card set name a slot keeps (its field holds the terminator too).
  static constexpr size_t kNameMax = kCardSetNameSize - 1;

  explicit CardTestRecord(ScreenRecord& record) : mRecord(record) {}

  // The running test's number; 0 while no test is drawn.
  int32_t GetTestId() const { return mRecord.cardTestInts[0]; }
  void SetTestId(int32_t id) { mRecord.cardTestInts[0] = id; }
  // Mistakes of all evaluated rounds of this test.
  uint32_t GetMistakes() const { return static_cast<uint32_t>(mRecord.cardTestInts[1]); }
  void SetMistakes(uint32_t mistakes) { mRecord.cardTestInts[1] = static_cast<int32_t>(mistakes); }
  int32_t GetCheatsUsed() const { return mRecord.cardTestInts[2]; }
  void SetCheatsUsed(int32_t cheats) { mRecord.cardTestInts[2] = cheats; }
  // Whether the automatic solution passed the test.
  bool IsSolved() const { return mRecord.cardTestFlag == 1; }
  void SetSolved(bool solved) { mRecord.cardTestFlag = solved ? 1 : 0; }

  // The card set saved for slot 1..5, read up to its terminator (never past the field);
  // "" for an empty slot and for a number outside 1..5.
  std::string GetSlotCard(int slot) const;
  // Saves the name for slot 1..5, cut to kNameMax characters; nothing for another number.
  void SetSlotCard(int slot, const std::string& name);
  // Empties the five saved names.
  void ClearPlacement();
  // A fresh test: number, mistakes, cheats and the solved flag 0, every name empty.
  void Reset();

 private:
  ScreenRecord& mRecord;
};

}  // namespace morvanto
