// The tile game's rules that need no screen: its configuration with the content limits,
// what each lifted cover costs, which picture a round shows, which names the HUD offers,
// and the timing of the row-by-row turns of the covers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/minigame_records.h"

class TLuaTable;
class TRandom;

namespace morvanto {
namespace kufr {

constexpr unsigned kMaxTiles = ScreenRecord::KufrState::kMaxTiles;
constexpr unsigned kNameCount = ScreenRecord::KufrState::kNameSlots;
// Picture p names itself by name p - 1 of the 38 and has used flag p of the 30.
constexpr int kFirstPicture = 1;
constexpr int kLastPicture = 29;
constexpr int kRounds = 3;
// A round's first covers are free; from then on every odd one costs a point, and any
// cover past this many costs three points per cover lifted.
constexpr uint32_t kFreeCovers = 4;
constexpr uint32_t kMaxCheapCovers = 20;
constexpr int32_t kWrongNamePoints = 3;
constexpr uint32_t kWrongNamesToFail = 3;
// The turns of all covers: each row's tiles one after another from 800 ms on, 200 ms
// each; the step after them comes 100 ms after the last row's end.
constexpr uint32_t kWalkStartMs = 800;
constexpr uint32_t kWalkStepMs = 200;
constexpr uint32_t kEndEffectExtraMs = 100;
constexpr uint32_t kOverlayFadeMs = 500;
constexpr uint32_t kOpenFlipMs = 300;
constexpr uint32_t kWalkFlipMs = 200;

struct Config {
  unsigned rows = 7, columns = 10;
  std::string topPattern, bottomPattern, shadowName;
  int firstTile = 1, firstPicture = 1;
  int offsetX = 0, offsetY = 0;
  unsigned namesCount = 0;
  std::string namesPattern, missionHint;
  int pictureCount = 1;

  unsigned TileCount() const { return rows * columns; }
};

// Reads "kufr_config" (`table`, not null). Content errors, each naming its key: more than
// 100 tiles ("rows" x "cols"), "names_count" outside 1 to 38, and pictures
// ("tiles_starting_index" to that plus "sets" - 1) outside 1 to 29.
Config ReadConfig(const TLuaTable* table);

// What lifting the round's `opened`-th cover (from 1) costs: penalty points and the tip
// that tells the player (null when it is free).
struct CoverCost {
  int32_t points = 0;
  const char* tip = nullptr;
};
CoverCost CostOfCover(uint32_t opened);

// The picture of a new round: a random one of the configured pictures, or, when that one
// has been dealt, the first one not yet dealt; when every one has been, all are cleared in
// the record and the first is dealt. The caller marks it used.
int DrawPicture(const Config& config, ScreenRecord::KufrState& state, TRandom& random);

// The name indices (0 to 37) the HUD slots offer: the picture's own name and names drawn
// from the 38 without repeats (a drawn name already offered is followed by the next
// index instead of a new draw), then shuffled.
std::vector<int32_t> ChooseNames(int picture, unsigned namesCount, TRandom& random);

// When the step after turning every cover comes (ms after the start), with `columns`
// tiles a row.
uint32_t WalkEndMs(unsigned columns);

}  // namespace kufr
}  // namespace morvanto
