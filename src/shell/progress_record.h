// The player's saved progress: one fixed-size little-endian block per profile, stored as
// the binary preference "game_state". The game state holds one ProgressRecord (known
// there as GameState::ProgressRecord) and builds its selections, stars, visits, tips and
// screen-record operations on the fields and slot rules here. The block holds four scene and twenty minigame
// screen records plus the profile-wide counters, selections and bit fields.
//
// The in-memory structs below are never written out as they lie: every field is
// serialised on its own, at its own offset, little-endian, so the stored bytes are the
// same on every compiler and machine. Keep the member order equal to the stored order;
// the serialiser walks the members in that order and the tests pin every offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TPrefs;

namespace morvanto {

// ---------------------------------------------------------------------------------------
// Sizes and limits the stored layout sets.

constexpr size_t kScreenRecordSize = 12528;
constexpr size_t kProgressRecordSize = 301416;

constexpr uint32_t kSceneSlotCount = 4;
constexpr uint32_t kMinigameSlotCount = 20;
// Only the first four slots of either area are candidates for reuse once completed.
constexpr uint32_t kReusableSlotCount = 4;

constexpr uint32_t kVisitIdLimit = 96;          // visit ids 0..95 have a done bit
constexpr uint32_t kStarBitScreenLimit = 32;    // screen indices 0..31 have star bits
constexpr uint32_t kLocationStateLimit = 50;    // screen indices 0..49 have a location
constexpr uint32_t kTipLimit = 64;              // one-time tips 0..63
constexpr uint32_t kStarClickableLimit = 64;    // star clickables per screen
constexpr uint32_t kActiveVisitCount = 4;
constexpr uint32_t kCardDeckEntries = 25;
constexpr uint32_t kCardDeckLimit = 24;         // at most this many card tests are dealt

constexpr size_t kScreenNameSize = 51;          // at most 50 characters and the NUL
constexpr size_t kSelectedScreenNameSize = 50;  // at most 49 characters and the NUL
constexpr size_t kCardSetNameSize = 101;        // at most 100 characters and the NUL

constexpr int32_t kProgressCompleted = 9;

constexpr const char* kProgressRecordKey = "game_state";
// Where a stored record of the wrong size is kept, so that a damaged or foreign value is
// never silently lost when the fresh record is saved over it.
constexpr const char* kDamagedProgressRecordKey = "game_state_bad";

// ---------------------------------------------------------------------------------------
// The saved state of one scene or minigame screen. Scene code writes its own areas; the
// progress record's slot rules rely on `key`, `isScene`, `name` and `progress`. The
// members named pad* are gaps of the stored layout: they carry no data and a record
// copied into a slot leaves the slot's gap bytes as they were (AssignKeepingPads).

struct ScreenItemVectorRecord {      // 40 bytes
  uint64_t masks[4];
  int32_t values[2];
};

struct ScreenListPage {              // 8 bytes
  int32_t first;
  int32_t end;
};

struct ScreenModeMasks {             // 8 bytes
  uint32_t found;
  uint32_t done;
};

struct ScreenRecord {
  uint32_t minigameWord = 0;                       //     0
  uint8_t pad4[4] = {};                            //     4
  uint8_t minigameElements[100][56] = {};          //     8
  int32_t minigameCounters[2] = {};                //  5608
  uint8_t minigameBytes[38] = {};                  //  5616
  uint8_t pad5654[2] = {};                         //  5654
  int32_t minigameInts[38] = {};                   //  5656
  uint8_t minigameFlags[30] = {};                  //  5808
  uint8_t pad5838[2] = {};                         //  5838
  int32_t minigameInt5840 = 0;                     //  5840
  int32_t minigameInt5844 = 0;                     //  5844
  int32_t minigameInt5848 = 0;                     //  5848
  int32_t cardTestInts[3] = {};                    //  5852
  uint8_t cardTestFlag = 0;                        //  5864
  char cardTestSetNames[5][kCardSetNameSize] = {}; //  5865
  uint8_t pad6370[2] = {};                         //  6370
  int32_t channelInts[3] = {};                     //  6372
  uint8_t channelItems[15][220] = {};              //  6384
  int32_t channelItemCount = 0;                    //  9684
  uint8_t channelJoints[6][51] = {};               //  9688
  uint8_t pad9994[2] = {};                         //  9994
  uint32_t key = 0;                                //  9996 visit id or minigame index
  uint8_t isScene = 0;                             // 10000
  char name[kScreenNameSize] = {};                 // 10001
  int32_t progress = 0;                            // 10052 9 = completed
  int32_t penaltyPoints = 0;                       // 10056
  int32_t visitState = 0;                          // 10060
  int32_t dialogueToResume = 0;                    // 10064
  int32_t playSeconds = 0;                         // 10068
  int32_t reservedCounter = 0;                     // 10072
  int32_t successfulClicks = 0;                    // 10076
  int32_t allClicks = 0;                           // 10080
  int32_t hintsUsed = 0;                           // 10084
  int32_t failed = 0;                              // 10088
  int32_t reserved10092 = 0;                       // 10092
  ScreenItemVectorRecord itemVectors[16] = {};     // 10096
  uint8_t itemVectorEnabled[16] = {};              // 10736
  int32_t listItemStates[7][50] = {};              // 10752
  uint8_t listItemCounts[7] = {};                  // 12152
  uint8_t pad12159[1] = {};                        // 12159
  int32_t listStates[7] = {};                      // 12160
  int32_t listNextPages[7] = {};                   // 12188
  int32_t groupItemCount = 0;                      // 12216
  ScreenListPage listPages[7] = {};                // 12220
  uint8_t pad12276[4] = {};                        // 12276
  uint64_t doneHudLineMask = 0;                    // 12280
  ScreenModeMasks modeMasks[10] = {};              // 12288
  uint8_t modeActive[10] = {};                     // 12368
  uint8_t pad12378[2] = {};                        // 12378
  uint8_t reserved12380[80] = {};                  // 12380
  uint8_t listCountAtFreshStart = 0;               // 12460
  uint8_t pad12461[3] = {};                        // 12461
  int32_t reserved12464 = 0;                       // 12464
  uint8_t pad12468[4] = {};                        // 12468
  uint8_t reserved12472[48] = {};                  // 12472
  int32_t phase = 0;                               // 12520
  uint8_t pad12524[4] = {};                        // 12524

  // Views of the minigame areas that the memory and tile games keep in the record
  // (shell/minigame_records.h).
  struct PexesoState;
  struct KufrState;

  // The screen name up to its terminator, never reading past the field.
  std::string Name() const;
  // Stores `text` with its terminator; longer names are cut to 50 characters (callers
  // that must refuse a long name check it first).
  void SetName(const std::string& text);
  // Copies every data field of `from`; this record's gap bytes keep their values.
  void AssignKeepingPads(const ScreenRecord& from);
  // Whether every name field (the screen name, the card-test set names) ends inside its
  // field, as the game always writes them.
  bool NamesTerminated() const;
  // Zeroes what a screen starts from before it fills its record: the offset and target
  // point of each channel can, the two integers of each item-vector record and the 80
  // reserved bytes at 12380. The screen's constructor runs it, and so does the game state
  // before it fills a fresh record.
  void Init();
};

// ---------------------------------------------------------------------------------------
// The channel game's area of a screen record: the moving cans (channelItems, 15 records
// of 220 bytes) and the turntables (channelJoints, 6 records of 51 bytes). Each record is
// read and written field by field, little-endian, floats as their IEEE-754 bytes. A name
// field holds at most 49 characters and its terminator; a longer name is cut (the game
// refuses such names when it reads its configuration) and a stored field without a
// terminator is read up to its end.

constexpr size_t kChannelItemSlots = 15;
constexpr size_t kChannelJointSlots = 6;
constexpr size_t kChannelItemRecordSize = 220;
constexpr size_t kChannelJointRecordSize = 51;
constexpr size_t kChannelNameSize = 50;
// The longest name a channel record keeps.
constexpr size_t kChannelNameMax = kChannelNameSize - 1;
// The record's first channel integers: lives, mistakes, score (cans fed right).
enum ChannelInt { kChannelLives = 0, kChannelMistakes = 1, kChannelScore = 2 };

struct ChannelItemRecord {
  std::string foodSet;      //   0 char[50] the pool clone that is drawn
  std::string way;          //  50 char[50]
  std::string joint;        // 100 char[50] "" when none
  std::string consumer;     // 150 char[50]
  float offsetX = 0.0f;     // 200 the food image's offset from its base position
  float offsetY = 0.0f;     // 204
  int32_t targetX = 0;      // 208
  int32_t targetY = 0;      // 212
  float speed = 0.0f;       // 216 ms per pixel
};

struct ChannelJointRecord {
  std::string name;         //   0 char[50] "" when the record holds no turntable
  bool rotated = false;     //  50 one byte, 1 = rotated
};

// Can `index` (below kChannelItemSlots; another index stops the program) of the record.
ChannelItemRecord GetChannelItem(const ScreenRecord& record, size_t index);
void SetChannelItem(ScreenRecord& record, size_t index, const ChannelItemRecord& item);
// Turntable `index` (below kChannelJointSlots).
ChannelJointRecord GetChannelJoint(const ScreenRecord& record, size_t index);
void SetChannelJoint(ScreenRecord& record, size_t index, const ChannelJointRecord& joint);

// Writes the record's 12,528 stored bytes to `out`.
void WriteScreenRecord(const ScreenRecord& record, uint8_t* out);
// Reads a record from 12,528 stored bytes.
void ReadScreenRecord(const uint8_t* in, ScreenRecord& record);

// ---------------------------------------------------------------------------------------
// The whole progress of one profile. A new record is zero everywhere except `level`.

enum class ScreenArea { kScene, kMinigame };

// Told when, in developer mode, a scene takes over slot 0 from an unfinished scene; the
// text is the player-facing message ("Slot for scene '<name in slot 0>' is replaced").
// The game state shows it as a requester on the top modal window (title key
// "windowtitle"); without a notice the text goes to the debug log.
using SlotTakeOverNotice = std::function<void(const std::string& text)>;

struct ProgressRecord {
  ScreenRecord sceneSlots[kSceneSlotCount];         //      0
  ScreenRecord minigameSlots[kMinigameSlotCount];   //  50112
  uint64_t takenStarBits[kStarBitScreenLimit] = {}; // 300672
  uint32_t sceneSlotCount = 0;                      // 300928
  uint32_t minigameSlotCount = 0;                   // 300932
  uint32_t level = 1;                               // 300936
  uint8_t reserved300940[4] = {};                   // 300940
  uint64_t tipBits = 0;                             // 300944
  char selectedScreenName[kSelectedScreenNameSize] = {};  // 300952
  uint8_t namedScreenFlag = 0;                      // 301002
  uint8_t cardTestFeePaid = 0;                      // 301003
  uint32_t selectedVisitId = 0;                     // 301004
  uint32_t gameplayMode = 0;                        // 301008
  int32_t reward = 0;                               // 301012
  int32_t pausal = 0;                               // 301016
  uint8_t pausalSelected = 0;                       // 301020
  uint8_t reserved301021[3] = {};                   // 301021
  int32_t cheatBonus = 0;                           // 301024
  int32_t cheatCount = 0;                           // 301028
  uint32_t activeVisits[kActiveVisitCount] = {};    // 301032 0 = free
  uint8_t reserved301048[4] = {};                   // 301048
  uint32_t finishedVisit = 0;                       // 301052 0 = none
  uint32_t visitDoneBits[kVisitIdLimit / 32] = {};  // 301056
  int32_t stars = 0;                                // 301068
  int32_t starsEarned = 0;                          // 301072
  uint32_t playSeconds = 0;                         // 301076
  uint32_t hintsUsed = 0;                           // 301080
  uint8_t reserved301084[20] = {};                  // 301084
  int32_t locationStates[kLocationStateLimit] = {}; // 301104
  uint8_t developerMode = 0;                        // 301304
  uint8_t reserved301305[3] = {};                   // 301305
  uint32_t scriptBlock = 0;                         // 301308
  uint32_t cardDeck[kCardDeckEntries] = {};         // 301312
  uint32_t cardsLeft = 0;                           // 301412

  // Back to a new record: all zero, level 1.
  void Reset();

  // Bounded accessors of the bit fields and arrays: an index outside the field reads as
  // not set (or 0) and a write to it changes nothing.
  bool IsVisitDone(uint32_t visitId) const;
  void MarkVisitDone(uint32_t visitId);
  bool IsTipShown(uint32_t tip) const;
  void MarkTipShown(uint32_t tip);
  bool IsStarTaken(uint32_t screenIndex, uint32_t star) const;
  void MarkStarTaken(uint32_t screenIndex, uint32_t star);
  int32_t GetLocationState(uint32_t screenIndex) const;
  void SetLocationState(uint32_t screenIndex, int32_t state);

  // The selected screen name up to its terminator, never reading past the field.
  std::string SelectedScreenName() const;

  // Slot rules.
  // The first of all four scene slots whose key matches, whatever the slot count says.
  bool FindSceneRecord(uint32_t key, ScreenRecord& out) const;
  // The first of the minigame slots in use whose key matches.
  bool FindMinigameRecord(uint32_t key, ScreenRecord& out) const;
  // The first of slots 0..3 of the area whose progress is completed, or -1.
  int FindCompletedSlot(ScreenArea area) const;
  // Puts the record into the slot of its key, else a new slot, else a completed one
  // (scene or minigame by the record's scene flag). With every slot unfinished the
  // program stops, except that a scene in developer mode takes slot 0 after `notice`
  // (which may be empty) has been told. Gap bytes of the slot keep their values.
  void StoreScreenRecord(const ScreenRecord& record, const SlotTakeOverNotice& notice = {});

  // What makes this record one the game could not have written, or "" when it is sound:
  // a slot count beyond its slots, a slot in use holding a record of the other area, a
  // flag other than 0 or 1, stars or cheats below 0, level 0, more cards left than the
  // deck holds, or a name field without its terminator. The slot rules, the selections
  // and the card deck rely on exactly these.
  std::string FindDamage() const;
  // Frees the minigame slots in use whose key `known` does not accept, moving the later
  // slots down (their gap bytes go with them); answers how many were freed. Such a slot
  // belongs to no minigame the content has, and would otherwise keep a slot for ever.
  uint32_t ReleaseMinigameSlots(const std::function<bool(uint32_t key)>& known);
};

// The record's 301,416 stored bytes.
std::vector<uint8_t> SerializeProgressRecord(const ProgressRecord& record);
// Reads a record from stored bytes. Answers false, leaving `record` untouched, unless
// there are exactly 301,416 of them. The record is taken as stored (see FindDamage).
bool DeserializeProgressRecord(const uint8_t* data, size_t size, ProgressRecord& record);

// ---------------------------------------------------------------------------------------
// Storage in the preferences, for one profile.

enum class ProgressLoadResult {
  kLoaded,    // the stored record was read
  kNew,       // nothing was stored: a new record
  kReplaced,  // a value of another size, or a damaged record, was stored: kept under
              // kDamagedProgressRecordKey, and a new record is used
};

// Reads the profile's record into `record`. A stored value of another size, or a record
// of the right size that FindDamage finds damaged, is copied to kDamagedProgressRecordKey
// of the profile and logged, and `record` becomes a new record; the caller's next save
// then replaces "game_state".
ProgressLoadResult LoadProgressRecord(TPrefs& prefs, int profile, ProgressRecord& record);
// Stores the whole record as "game_state" of the profile, written to disk at once.
void SaveProgressRecord(TPrefs& prefs, int profile, const ProgressRecord& record);

}  // namespace morvanto
