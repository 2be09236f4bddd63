/*
 * Turns a profile's progress into a fixed-size little-endian byte image and back, and keeps the
 * rules for changing that progress. Writer and Reader are visitors for the same field walks, so
 * the order of the walk is the storage format. Loading reads the bytes, has FindDamage judge the
 * result and leaves a fresh record where the stored one cannot be used; saving writes the whole
 * image. Screens live in limited sets of scene and minigame slots that are found by key, and
 * StoreScreenRecord decides which slot a record takes. The channel helpers unpack entries that the
 * walk treats as plain bytes.
 */
#include "shell/progress_record.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "fw/debug.h"
#include "fw/prefs.h"
#include "shell/fatal.h"

namespace morvanto {
namespace {

// Walks the stored fields of a record in stored order. The same walk writes, reads and
// copies, so the three can never disagree about the layout.
//   Num(x)    one little-endian integer
//   Nums(a)   an array of them
//   Bytes(a)  an array of bytes or characters, as they are
//   Pad(a)    gap bytes of the layout
template <class R, class V>
void VisitScreenRecord(R& r, V& v) {
  // Moving, adding or removing a call shifts every field behind it, so progress that is already
  // stored would be misread. R is deduced as const for writing and as non-const for reading, which
  // lets one template serve both.
  v.Num(r.minigameWord);
  // Gaps are walked as well because they take up room in the image; without this call the elements
  // would not start at offset 8.
  v.Pad(r.pad4);
  for (auto& element : r.minigameElements) v.Bytes(element);
  v.Nums(r.minigameCounters);
  v.Bytes(r.minigameBytes);
  v.Pad(r.pad5654);
  v.Nums(r.minigameInts);
  v.Bytes(r.minigameFlags);
  v.Pad(r.pad5838);
  v.Num(r.minigameInt5840);
  v.Num(r.minigameInt5844);
  v.Num(r.minigameInt5848);
  v.Nums(r.cardTestInts);
  v.Num(r.cardTestFlag);
  for (auto& setName : r.cardTestSetNames) v.Bytes(setName);
  v.Pad(r.pad6370);
  v.Nums(r.channelInts);
  for (auto& item : r.channelItems) v.Bytes(item);
  v.Num(r.channelItemCount);
  for (auto& joint : r.channelJoints) v.Bytes(joint);
  v.Pad(r.pad9994);
  // key and isScene steer StoreScreenRecord: isScene picks the slot array and key finds the slot
  // within it.
  v.Num(r.key);
  v.Num(r.isScene);
  v.Bytes(r.name);
  v.Num(r.progress);
  v.Num(r.penaltyPoints);
  v.Num(r.visitState);
  v.Num(r.dialogueToResume);
  v.Num(r.playSeconds);
  v.Num(r.reservedCounter);
  v.Num(r.successfulClicks);
  v.Num(r.allClicks);
  v.Num(r.hintsUsed);
  v.Num(r.failed);
  v.Num(r.reserved10092);
  // Masks and values alternate vector by vector; the image does not hold all masks first and all
  // values after them.
  for (auto& vector : r.itemVectors) {
    v.Nums(vector.masks);
    v.Nums(vector.values);
  }
  v.Bytes(r.itemVectorEnabled);
  for (auto& list : r.listItemStates) v.Nums(list);
  v.Bytes(r.listItemCounts);
  v.Pad(r.pad12159);
  v.Nums(r.listStates);
  v.Nums(r.listNextPages);
  v.Num(r.groupItemCount);
  for (auto& page : r.listPages) {
    v.Num(page.first);
    v.Num(page.end);
  }
  v.Pad(r.pad12276);
  v.Num(r.doneHudLineMask);
  for (auto& masks : r.modeMasks) {
    v.Num(masks.found);
    v.Num(masks.done);
  }
  v.Bytes(r.modeActive);
  v.Pad(r.pad12378);
  v.Bytes(r.reserved12380);
  v.Num(r.listCountAtFreshStart);
  v.Pad(r.pad12461);
  v.Num(r.reserved12464);
  v.Pad(r.pad12468);
  v.Bytes(r.reserved12472);
  v.Num(r.phase);
  v.Pad(r.pad12524);
}

template <class R, class V>
void VisitProgressRecord(R& r, V& v) {
  // Slots are stored whether used or not, so the image has the same size for a new profile as for
  // a full one. That lets loading demand an exact length.
  for (auto& slot : r.sceneSlots) VisitScreenRecord(slot, v);
  for (auto& slot : r.minigameSlots) VisitScreenRecord(slot, v);
  v.Nums(r.takenStarBits);
  // The counts lie behind the slots in the image, so they cannot guide the reading; FindDamage
  // checks them once the record is filled.
  v.Num(r.sceneSlotCount);
  v.Num(r.minigameSlotCount);
  v.Num(r.level);
  v.Bytes(r.reserved300940);
  v.Num(r.tipBits);
  v.Bytes(r.selectedScreenName);
  v.Num(r.namedScreenFlag);
  v.Num(r.cardTestFeePaid);
  v.Num(r.selectedVisitId);
  v.Num(r.gameplayMode);
  v.Num(r.reward);
  v.Num(r.pausal);
  v.Num(r.pausalSelected);
  v.Bytes(r.reserved301021);
  v.Num(r.cheatBonus);
  v.Num(r.cheatCount);
  v.Nums(r.activeVisits);
  v.Bytes(r.reserved301048);
  v.Num(r.finishedVisit);
  v.Nums(r.visitDoneBits);
  v.Num(r.stars);
  v.Num(r.starsEarned);
  v.Num(r.playSeconds);
  v.Num(r.hintsUsed);
  v.Bytes(r.reserved301084);
  v.Nums(r.locationStates);
  v.Num(r.developerMode);
  v.Bytes(r.reserved301305);
  v.Num(r.scriptBlock);
  v.Nums(r.cardDeck);
  v.Num(r.cardsLeft);
}

// Puts values into the caller's buffer and moves mPos along. Nothing is bounds-checked, so the
// buffer must have room for the whole image before the walk starts.
class Writer {
 public:
  explicit Writer(uint8_t* out) : mOut(out) {}

  template <class T>
  void Num(const T& value) {
    using U = std::make_unsigned_t<std::remove_cv_t<T>>;
    // Going through the unsigned type gives negative numbers a defined bit pattern to shift: -2 as
    // a 32-bit integer is FFFFFFFE and is written as FE FF FF FF.
    const U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(U); ++i) mOut[mPos++] = static_cast<uint8_t>(bits >> (8 * i));
  }
  template <class T, size_t N>
  void Nums(const T (&values)[N]) {
    for (const T& value : values) Num(value);
  }
  template <class T, size_t N>
  void Bytes(const T (&bytes)[N]) {
    static_assert(sizeof(T) == 1, "byte fields only");
    std::memcpy(mOut + mPos, bytes, N);
    mPos += N;
  }
  template <size_t N>
  void Pad(const uint8_t (&bytes)[N]) {
    // Gap bytes are saved with the values they hold, so they survive a save and a load.
    Bytes(bytes);
  }
  size_t Position() const { return mPos; }

 private:
  uint8_t* mOut;
  size_t mPos = 0;
};

// The counterpart of Writer, with the same calls in the same order and no bounds checks either;
// whoever creates it must know that the input is long enough.
class Reader {
 public:
  // With `keepPads` the gap bytes of the target stay as they are.
  Reader(const uint8_t* in, bool keepPads) : mIn(in), mKeepPads(keepPads) {}

  template <class T>
  void Num(T& value) {
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    // The inner cast widens the byte before the shift, which a 64-bit field needs for shifts of 32
    // and more; the outer one brings narrow types back from int. For a 16-bit field the bytes 34
    // 12 give 0x34 | 0x1200 = 0x1234.
    for (size_t i = 0; i < sizeof(U); ++i) bits |= static_cast<U>(static_cast<U>(mIn[mPos++]) << (8 * i));
    value = static_cast<T>(bits);
  }
  template <class T, size_t N>
  void Nums(T (&values)[N]) {
    for (T& value : values) Num(value);
  }
  template <class T, size_t N>
  void Bytes(T (&bytes)[N]) {
    static_assert(sizeof(T) == 1, "byte fields only");
    std::memcpy(bytes, mIn + mPos, N);
    mPos += N;
  }
  template <size_t N>
  void Pad(uint8_t (&bytes)[N]) {
    if (mKeepPads) {
      // The position still advances past the gap; otherwise the next field would be read from the
      // gap's bytes.
      mPos += N;
    } else {
      Bytes(bytes);
    }
  }
  size_t Position() const { return mPos; }

 private:
  const uint8_t* mIn;
  bool mKeepPads;
  size_t mPos = 0;
};

// Copies a fixed field into a string up to its terminator or its end.
template <size_t N>
std::string FieldString(const char (&field)[N]) {
  // A field filled to its last byte has no terminator. memchr then returns null and all N
  // characters are taken, with no read beyond the field.
  const void* end = std::memchr(field, 0, N);
  const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : N;
  return std::string(field, length);
}

// An empty name passes, because its first byte is already the terminator.
template <size_t N>
bool Terminated(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// ScreenRecord

std::string ScreenRecord::Name() const { return FieldString(name); }

void ScreenRecord::SetName(const std::string& text) {
  // Clearing the whole field first supplies the terminator and removes what a longer earlier name
  // left behind. Text that does not fit is cut to leave room for the final zero.
  std::memset(name, 0, sizeof name);
  std::memcpy(name, text.data(), std::min(text.size(), sizeof name - 1));
}

void ScreenRecord::AssignKeepingPads(const ScreenRecord& from) {
  // Through the stored bytes, so that a record handed in from one of our own slots is
  // read whole before anything is written.
  std::vector<uint8_t> bytes(kScreenRecordSize);
  WriteScreenRecord(from, bytes.data());
  // Passing true makes this differ from a plain assignment: the fields are replaced, while the gap
  // bytes of this record stay.
  Reader reader(bytes.data(), true);
  VisitScreenRecord(*this, reader);
}

bool ScreenRecord::NamesTerminated() const {
  if (!Terminated(name)) return false;
  for (const auto& setName : cardTestSetNames) {
    if (!Terminated(setName)) return false;
  }
  return true;
}

void ScreenRecord::Init() {
  // Bytes 200 to 215 of an item are its two offsets and two target coordinates (see
  // GetChannelItem); the names before them and the speed at 216 are kept.
  for (auto& item : channelItems) std::memset(item + 200, 0, 16);
  for (auto& vector : itemVectors) {
    // Clears values 0 and 1 of each vector and touches neither the masks nor itemVectorEnabled.
    vector.values[0] = 0;
    vector.values[1] = 0;
  }
  std::memset(reserved12380, 0, sizeof reserved12380);
}

void WriteScreenRecord(const ScreenRecord& record, uint8_t* out) {
  Writer writer(out);
  VisitScreenRecord(record, writer);
  // Fires when the walk and the declared size part ways, for example after a field was added
  // without a change to kScreenRecordSize.
  assert(writer.Position() == kScreenRecordSize);
}

void ReadScreenRecord(const uint8_t* in, ScreenRecord& record) {
  // With false the gap bytes come from the input too, so writing the record again yields the bytes
  // that were read.
  Reader reader(in, false);
  VisitScreenRecord(record, reader);
  assert(reader.Position() == kScreenRecordSize);
}

// ---------------------------------------------------------------------------------------
// Channel records

namespace {

// Zeroing the full field first ends a short name and wipes the rest of a longer old one; names
// beyond kChannelNameMax characters are cut.
void PutName(uint8_t* field, const std::string& name) {
  std::memset(field, 0, kChannelNameSize);
  std::memcpy(field, name.data(), std::min(name.size(), kChannelNameMax));
}

// Does for raw bytes what FieldString does for characters: without a terminator the whole field
// becomes the name.
std::string GetName(const uint8_t* field) {
  const void* end = std::memchr(field, 0, kChannelNameSize);
  const size_t length =
      end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : kChannelNameSize;
  return std::string(reinterpret_cast<const char*>(field), length);
}

void PutU32(uint8_t* out, uint32_t bits) {
  // Goes byte by byte, so the machine's own byte order does not matter: 0x12345678 becomes 78 56
  // 34 12.
  for (size_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

uint32_t GetU32(const uint8_t* in) {
  uint32_t bits = 0;
  // The byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in[i]) << (8 * i);
  return bits;
}

void PutFloat(uint8_t* out, float value) {
  static_assert(sizeof(float) == 4, "IEEE-754 single floats");
  uint32_t bits;
  // Copies the bit pattern and not the number: 1.5 gives 0x3FC00000, where a cast would give 1.
  std::memcpy(&bits, &value, 4);
  PutU32(out, bits);
}

float GetFloat(const uint8_t* in) {
  const uint32_t bits = GetU32(in);
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

}  // namespace

// Unpacks an entry of four 50-byte name fields followed by five 4-byte values at 200 to 219. The
// record walk copies these entries as bytes, so their byte order is settled here and in
// SetChannelItem, and the offsets in both must agree.
ChannelItemRecord GetChannelItem(const ScreenRecord& record, size_t index) {
  FatalIf(index >= kChannelItemSlots, "Channel item record %u does not exist",
          static_cast<unsigned>(index));
  const uint8_t* in = record.channelItems[index];
  ChannelItemRecord item;
  item.foodSet = GetName(in);
  item.way = GetName(in + 50);
  item.joint = GetName(in + 100);
  item.consumer = GetName(in + 150);
  item.offsetX = GetFloat(in + 200);
  item.offsetY = GetFloat(in + 204);
  item.targetX = static_cast<int32_t>(GetU32(in + 208));
  item.targetY = static_cast<int32_t>(GetU32(in + 212));
  item.speed = GetFloat(in + 216);
  return item;
}

// Replaces the name fields and the five values of the entry. A name longer than its field allows
// is cut, so GetChannelItem can return a shorter one than was passed in.
void SetChannelItem(ScreenRecord& record, size_t index, const ChannelItemRecord& item) {
  FatalIf(index >= kChannelItemSlots, "Channel item record %u does not exist",
          static_cast<unsigned>(index));
  uint8_t* out = record.channelItems[index];
  PutName(out, item.foodSet);
  PutName(out + 50, item.way);
  PutName(out + 100, item.joint);
  PutName(out + 150, item.consumer);
  PutFloat(out + 200, item.offsetX);
  PutFloat(out + 204, item.offsetY);
  PutU32(out + 208, static_cast<uint32_t>(item.targetX));
  PutU32(out + 212, static_cast<uint32_t>(item.targetY));
  PutFloat(out + 216, item.speed);
}

ChannelJointRecord GetChannelJoint(const ScreenRecord& record, size_t index) {
  FatalIf(index >= kChannelJointSlots, "Channel joint record %u does not exist",
          static_cast<unsigned>(index));
  const uint8_t* in = record.channelJoints[index];
  ChannelJointRecord joint;
  joint.name = GetName(in);
  // The flag sits right behind the 50-byte name; any nonzero byte reads as rotated.
  joint.rotated = in[50] != 0;
  return joint;
}

void SetChannelJoint(ScreenRecord& record, size_t index, const ChannelJointRecord& joint) {
  FatalIf(index >= kChannelJointSlots, "Channel joint record %u does not exist",
          static_cast<unsigned>(index));
  uint8_t* out = record.channelJoints[index];
  PutName(out, joint.name);
  out[50] = joint.rotated ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// ProgressRecord

void ProgressRecord::Reset() {
  // Copied from one kept instance: a fresh temporary would put 300 KB on the stack.
  static const ProgressRecord fresh;
  *this = fresh;
}

// Each visit has one bit in an array of 32-bit words: visit 70 is bit 6 of word 2. An id at or
// above the limit reads as not done.
bool ProgressRecord::IsVisitDone(uint32_t visitId) const {
  if (visitId >= kVisitIdLimit) return false;
  return (visitDoneBits[visitId / 32] >> (visitId % 32)) & 1u;
}

void ProgressRecord::MarkVisitDone(uint32_t visitId) {
  // Ids out of range are dropped without a message, and IsVisitDone goes on answering false for
  // them.
  if (visitId >= kVisitIdLimit) return;
  visitDoneBits[visitId / 32] |= 1u << (visitId % 32);
}

bool ProgressRecord::IsTipShown(uint32_t tip) const {
  if (tip >= kTipLimit) return false;
  return (tipBits >> tip) & 1u;
}

void ProgressRecord::MarkTipShown(uint32_t tip) {
  if (tip >= kTipLimit) return;
  // The shifted one is 64 bits wide so that tip 32 and those above it reach their bit; a plain int
  // would be too narrow.
  tipBits |= uint64_t{1} << tip;
}

// Each screen has a word of its own and each star a bit in it: star 5 of screen 3 is bit 5 of
// takenStarBits[3]. If either index is out of range, the star reads as not taken.
bool ProgressRecord::IsStarTaken(uint32_t screenIndex, uint32_t star) const {
  if (screenIndex >= kStarBitScreenLimit || star >= kStarClickableLimit) return false;
  return (takenStarBits[screenIndex] >> star) & 1u;
}

void ProgressRecord::MarkStarTaken(uint32_t screenIndex, uint32_t star) {
  if (screenIndex >= kStarBitScreenLimit || star >= kStarClickableLimit) return;
  takenStarBits[screenIndex] |= uint64_t{1} << star;
}

int32_t ProgressRecord::GetLocationState(uint32_t screenIndex) const {
  // Screens beyond the table read as state 0, and SetLocationState ignores them, so callers need
  // no range check of their own.
  return screenIndex < kLocationStateLimit ? locationStates[screenIndex] : 0;
}

void ProgressRecord::SetLocationState(uint32_t screenIndex, int32_t state) {
  if (screenIndex < kLocationStateLimit) locationStates[screenIndex] = state;
}

std::string ProgressRecord::SelectedScreenName() const { return FieldString(selectedScreenName); }

// Searches all scene slots, whatever sceneSlotCount says. The match is copied, so later changes to
// out reach the slot only through StoreScreenRecord; without a match, out is left unchanged.
bool ProgressRecord::FindSceneRecord(uint32_t key, ScreenRecord& out) const {
  for (const ScreenRecord& slot : sceneSlots) {
    if (slot.key == key) {
      out = slot;
      return true;
    }
  }
  return false;
}

bool ProgressRecord::FindMinigameRecord(uint32_t key, ScreenRecord& out) const {
  // Unlike the scene search, this one stops at the used slots, so a key that an unused slot
  // happens to hold is not taken for a match. The min keeps the loop inside the array even if the
  // count is too high.
  const uint32_t used = std::min(minigameSlotCount, kMinigameSlotCount);
  for (uint32_t i = 0; i < used; ++i) {
    if (minigameSlots[i].key == key) {
      out = minigameSlots[i];
      return true;
    }
  }
  return false;
}

// Offers the lowest completed slot among the first kReusableSlotCount, or -1 if there is none. A
// completed record at or beyond that index is not considered.
int ProgressRecord::FindCompletedSlot(ScreenArea area) const {
  const ScreenRecord* slots = area == ScreenArea::kScene ? sceneSlots : minigameSlots;
  for (uint32_t i = 0; i < kReusableSlotCount; ++i) {
    if (slots[i].progress == kProgressCompleted) return static_cast<int>(i);
  }
  return -1;
}

// Picks a slot in three steps: the one that already holds the key, else the next unused one, else
// a completed one. If all three fail, a scene stops the program unless developer mode is on, and a
// minigame stops it in either mode.
void ProgressRecord::StoreScreenRecord(const ScreenRecord& record,
                                       const SlotTakeOverNotice& notice) {
  if (record.isScene != 0) {
    int slot = -1;
    for (uint32_t i = 0; i < kSceneSlotCount && slot < 0; ++i) {
      if (sceneSlots[i].key == record.key) slot = static_cast<int>(i);
    }
    if (slot < 0) {
      if (sceneSlotCount < kSceneSlotCount) {
        // The old count is the index of the new slot: with 3 slots in use the record goes to index
        // 3 and the count becomes 4.
        slot = static_cast<int>(sceneSlotCount++);
      } else {
        slot = FindCompletedSlot(ScreenArea::kScene);
        if (slot < 0) {
          if (developerMode != 1) FatalError("Too much uncompleted screens, cannot enter another");
          // Built before the slot is overwritten, because the text names the scene that is about
          // to be lost.
          const std::string text = "Slot for scene '" + sceneSlots[0].Name() + "' is replaced";
          if (notice) {
            notice(text);
          } else {
            WriteDbg("%s", text.c_str());
          }
          // In developer mode the scene in slot 0 gives way even though it is not completed.
          slot = 0;
        }
      }
    }
    sceneSlots[slot].AssignKeepingPads(record);
    return;
  }

  const uint32_t used = std::min(minigameSlotCount, kMinigameSlotCount);
  int slot = -1;
  for (uint32_t i = 0; i < used && slot < 0; ++i) {
    if (minigameSlots[i].key == record.key) slot = static_cast<int>(i);
  }
  if (slot < 0) {
    if (minigameSlotCount < kMinigameSlotCount) {
      slot = static_cast<int>(minigameSlotCount++);
    } else {
      slot = FindCompletedSlot(ScreenArea::kMinigame);
      // The assignment below relies on this call not returning, as slot is still -1 here.
      if (slot < 0) FatalError("Too much uncompleted minigame screens, cannot enter another");
    }
  }
  minigameSlots[slot].AssignKeepingPads(record);
}

// Describes the first fault it meets, or returns an empty string when none is found. The two
// counts are checked first because the loops that follow use them as bounds for the slot arrays.
std::string ProgressRecord::FindDamage() const {
  if (sceneSlotCount > kSceneSlotCount) return "scene slot count " + std::to_string(sceneSlotCount);
  if (minigameSlotCount > kMinigameSlotCount) {
    return "minigame slot count " + std::to_string(minigameSlotCount);
  }
  for (uint32_t i = 0; i < sceneSlotCount; ++i) {
    if (sceneSlots[i].isScene != 1) return "scene slot " + std::to_string(i) + " holds no scene";
  }
  for (uint32_t i = 0; i < minigameSlotCount; ++i) {
    if (minigameSlots[i].isScene != 0) {
      return "minigame slot " + std::to_string(i) + " holds no minigame";
    }
  }
  const std::pair<const char*, uint8_t> flags[] = {{"named screen flag", namedScreenFlag},
                                                   {"card test fee flag", cardTestFeePaid},
                                                   {"pausal flag", pausalSelected},
                                                   {"developer mode", developerMode}};
  for (const auto& flag : flags) {
    // These flags are whole bytes in the image, so a damaged one can hold any value up to 255; 0
    // and 1 pass.
    if (flag.second > 1) return std::string(flag.first) + " " + std::to_string(flag.second);
  }
  if (stars < 0) return "stars " + std::to_string(stars);
  if (cheatCount < 0) return "cheat count " + std::to_string(cheatCount);
  if (level == 0) return "level 0";
  // A full deck is valid: cardsLeft may equal kCardDeckLimit but not exceed it.
  if (cardsLeft > kCardDeckLimit) return "cards left " + std::to_string(cardsLeft);
  if (!Terminated(selectedScreenName)) return "selected screen name without its end";
  for (const ScreenRecord* slots : {sceneSlots, minigameSlots}) {
    // Comparing the pointers tells which array is being walked, as each has its own size. Slots
    // beyond the counts are checked as well.
    const uint32_t count = slots == sceneSlots ? kSceneSlotCount : kMinigameSlotCount;
    for (uint32_t i = 0; i < count; ++i) {
      if (!slots[i].NamesTerminated()) return "a screen record's name without its end";
    }
  }
  return "";
}

// Packs the slots in place, keeping those whose key `known` accepts in their old order, and
// returns how many were freed. With keys 10, 20 and 30 and 20 unknown, 30 moves to slot 1, slot 2
// is cleared, the count becomes 2 and the result is 1.
uint32_t ProgressRecord::ReleaseMinigameSlots(const std::function<bool(uint32_t key)>& known) {
  const uint32_t used = std::min(minigameSlotCount, kMinigameSlotCount);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < used; ++i) {
    if (!known(minigameSlots[i].key)) continue;
    // kept never runs ahead of i, so a slot is overwritten only after it has been examined; the
    // test spares copying a slot onto itself.
    if (kept != i) minigameSlots[kept] = minigameSlots[i];
    ++kept;
  }
  // The freed slots read as never used, as in a new record.
  for (uint32_t i = kept; i < used; ++i) minigameSlots[i] = ScreenRecord();
  // Set to the number kept, so that StoreScreenRecord puts the next new minigame directly behind
  // them.
  minigameSlotCount = kept;
  return used - kept;
}

std::vector<uint8_t> SerializeProgressRecord(const ProgressRecord& record) {
  // Allocated at full size beforehand, since Writer neither grows the buffer nor checks its end.
  std::vector<uint8_t> bytes(kProgressRecordSize);
  Writer writer(bytes.data());
  VisitProgressRecord(record, writer);
  assert(writer.Position() == kProgressRecordSize);
  return bytes;
}

bool DeserializeProgressRecord(const uint8_t* data, size_t size, ProgressRecord& record) {
  // The exact size is required because Reader does not look for the end of its input. On failure
  // the record is left as it was; whether the values make sense is a separate question, answered
  // by FindDamage.
  if (data == nullptr || size != kProgressRecordSize) return false;
  Reader reader(data, false);
  VisitProgressRecord(record, reader);
  assert(reader.Position() == kProgressRecordSize);
  return true;
}

// ---------------------------------------------------------------------------------------
// Preferences

ProgressLoadResult LoadProgressRecord(TPrefs& prefs, int profile, ProgressRecord& record) {
  // With no buffer the result is used as the stored length, and 0 is treated as no stored
  // progress.
  const uint32_t stored = prefs.GetBinary(kProgressRecordKey, nullptr, 0, profile);
  if (stored == kProgressRecordSize) {
    std::vector<uint8_t> bytes(stored);
    // With a buffer the result has another meaning than in the size query above: 0 is taken as
    // success.
    if (prefs.GetBinary(kProgressRecordKey, bytes.data(), stored, profile) == 0 &&
        DeserializeProgressRecord(bytes.data(), bytes.size(), record)) {
      const std::string damage = record.FindDamage();
      if (damage.empty()) return ProgressLoadResult::kLoaded;
      // Trusting any part of it could lock the profile out (no slot for the next screen)
      // or deal nonsense; the bytes are kept, and the player starts again.
      prefs.SetBinary(kDamagedProgressRecordKey, bytes.data(), stored, profile, true);
      WriteDbg("Stored progress of profile %d is damaged (%s); kept as \"%s\", starting a "
               "new record",
               profile, damage.c_str(), kDamagedProgressRecordKey);
      // Deserializing has already filled the record with the damaged values, so they must be
      // cleared before the caller uses it.
      record.Reset();
      return ProgressLoadResult::kReplaced;
    }
    WriteDbg("Stored progress of profile %d could not be read; starting a new record", profile);
  } else if (stored != 0) {
    // Keep what was there: the fresh record is saved over "game_state" soon after.
    std::vector<uint8_t> bytes(stored);
    if (prefs.GetBinary(kProgressRecordKey, bytes.data(), stored, profile) == 0) {
      prefs.SetBinary(kDamagedProgressRecordKey, bytes.data(), stored, profile, true);
      WriteDbg("Stored progress of profile %d has %u bytes instead of %u; kept as \"%s\", "
               "starting a new record",
               profile, stored, static_cast<unsigned>(kProgressRecordSize),
               kDamagedProgressRecordKey);
    } else {
      WriteDbg("Stored progress of profile %d could not be read; starting a new record",
               profile);
    }
    // Bytes of the wrong length are not parsed at all, because each field is found by its fixed
    // offset.
    record.Reset();
    return ProgressLoadResult::kReplaced;
  }
  // Reached when nothing was stored and also when a record of the right size could not be read.
  record.Reset();
  return ProgressLoadResult::kNew;
}

void SaveProgressRecord(TPrefs& prefs, int profile, const ProgressRecord& record) {
  // The complete image is built before the preferences are touched, so the profile's entry is
  // replaced by a single call.
  const std::vector<uint8_t> bytes = SerializeProgressRecord(record);
  prefs.SetBinary(kProgressRecordKey, bytes.data(), static_cast<uint32_t>(bytes.size()), profile,
                  true);
}

}  // namespace morvanto
