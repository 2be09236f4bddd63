/*
 * Holds the tile game's rules apart from its screen: reading and checking the configuration,
 * pricing covers, and drawing pictures and names. ReadConfig's checks come first, because the
 * draws rely on its ranges. The used pictures live in the caller's record state; nothing is kept
 * here.
 */
#include "minigames/kufr/kufr_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "fw/script.h"
#include "fw/time.h"
#include "shell/fatal.h"
#include "shell/table_readers.h"

namespace morvanto {
namespace kufr {

Config ReadConfig(const TLuaTable* table) {
  Config c;
  c.rows = ReadUnsigned(table, "rows", 7);
  c.columns = ReadUnsigned(table, "cols", 10);
  c.topPattern = table->GetString("tiles_top_mask", "");
  c.bottomPattern = table->GetString("tiles_bottom_mask", "");
  c.shadowName = table->GetString("tiles_shadow", "");
  c.firstTile = TruncToInt(table->GetNumber("tiles_starting_index", 1));
  c.firstPicture = TruncToInt(table->GetNumber("tiles_starting_index", 1));
  c.offsetX = TruncToInt(table->GetNumber("offsetx", 0));
  c.offsetY = TruncToInt(table->GetNumber("offsety", 0));
  c.namesCount = ReadUnsigned(table, "names_count", 0);
  c.namesPattern = table->GetString("names", "");
  c.missionHint = table->GetString("mission_hint", "");
  c.pictureCount = TruncToInt(table->GetNumber("sets", 1));

  // Multiplied in 64 bits, as 65536 x 65536 would wrap to 0 in 32 and pass the check.
  const uint64_t tiles = uint64_t(c.rows) * c.columns;
  FatalIf(tiles > kMaxTiles,
          "Table elements 'rows' and 'cols' of 'kufr_config' give %u x %u tiles: at most %u "
          "fit the record",
          c.rows, c.columns, kMaxTiles);
  // The right name always takes one slot, and ChooseNames would never end if asked for more
  // different names than there are.
  FatalIf(c.namesCount < 1 || c.namesCount > kNameCount,
          "Table element 'names_count' of 'kufr_config' is %u: it must lie from 1 to %u",
          c.namesCount, kNameCount);
  const int64_t last = int64_t(c.firstPicture) + c.pictureCount - 1;
  FatalIf(c.pictureCount < 1 || c.firstPicture < kFirstPicture || last > kLastPicture,
          "Table elements 'tiles_starting_index' (%d) and 'sets' (%d) of 'kufr_config' give "
          "pictures outside %d to %d",
          c.firstPicture, c.pictureCount, kFirstPicture, kLastPicture);
  return c;
}

// `opened` includes the cover just lifted. Covers 5, 7 and so on up to 19 cost one point each, and
// the twenty-first costs 3 x 21 = 63.
CoverCost CostOfCover(uint32_t opened) {
  if (opened > kMaxCheapCovers)
    return {kWrongNamePoints * static_cast<int32_t>(opened), "kufr_wrong_name"};
  if (opened >= kFreeCovers && opened % 2 == 1) return {1, "kufr_spots_open"};
  return {};
}

int DrawPicture(const Config& config, ScreenRecord::KufrState& state, TRandom& random) {
  const int first = config.firstPicture;
  const int end = first + config.pictureCount;
  int picture = first + static_cast<int>(std::trunc(random.RandDouble() * config.pictureCount));
  if (state.IsPictureUsed(unsigned(picture))) {
    // The search restarts at the first picture, not at the one drawn: with pictures 1 to 5 and 1
    // and 3 used, drawing 3 gives 2. Reaching `end` means all are used, so the flags are cleared.
    picture = first;
    while (picture < end && state.IsPictureUsed(unsigned(picture))) ++picture;
  }
  if (picture == end) {
    state.ClearUsedPictures();
    picture = first;
  }
  return picture;
}

std::vector<int32_t> ChooseNames(int picture, unsigned namesCount, TRandom& random) {
  std::vector<int32_t> shown;
  shown.reserve(namesCount);
  // The right name first, so it is always among the offered ones.
  shown.push_back(picture - 1);
  bool rejected = false;
  int32_t candidate = 0;
  while (shown.size() < namesCount) {
    if (rejected) {
      // After a clash the next index is tried, wrapping from the last name to 0, so a free name is
      // found without further draws.
      candidate = (candidate + 1) % int32_t(kNameCount);
    } else {
      candidate = static_cast<int32_t>(std::trunc(random.RandDouble() * kNameCount));
    }
    rejected = std::find(shown.begin(), shown.end(), candidate) != shown.end();
    if (!rejected) shown.push_back(candidate);
  }
  // Swaps every slot with a random one, since the right name would otherwise stand first each
  // time.
  for (unsigned i = 0; i < namesCount; ++i) {
    const unsigned j = static_cast<unsigned>(std::trunc(random.RandDouble() * namesCount));
    std::swap(shown[i], shown[j]);
  }
  return shown;
}

// All rows turn at once, so only the number of columns counts; TurnAllTiles reaches the same time
// at the end of its last row.
uint32_t WalkEndMs(unsigned columns) { return kWalkStartMs + kWalkStepMs * columns; }

}  // namespace kufr
}  // namespace morvanto
