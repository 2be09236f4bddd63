/*
 * Reads the speed levels from a script table and finds the one for a score; the map's ascending
 * order makes the first match the right one.
 */
#include "minigames/channel/channel_speed.h"

#include "fw/script.h"
#include "shell/fatal.h"
#include "shell/table_readers.h"

namespace morvanto {

ChannelSpeedMap ReadSpeedMap(TLuaTable* table) {
  ChannelSpeedMap map;
  if (table != nullptr) {
    ForEachTableEntry(table, [&map](TLuaTable* entry) {
      ChannelSpeedLevel level;
      level.StarTrigger = TruncToInt(entry->GetNumber("StarTrigger", 99));
      level.FoodSpeed =
          GetNumberInRange(entry, "FoodSpeed", kDefaultFoodSpeed, kMinFoodSpeed, kMaxFoodSpeed);
      level.CarDelay = TruncToInt(
          GetNumberInRange(entry, "CarDelay", float(kDefaultCarDelay), 0.0f, float(kMaxCarDelay)));
      map.emplace(level.StarTrigger, level);
    });
  }
  FatalIf(map.empty(), "Table 'SpeedMap' of 'channel_config' holds no speed level");
  return map;
}

const ChannelSpeedLevel* FindSpeedLevel(const ChannelSpeedMap& map, uint32_t score) {
  // With triggers 10, 20 and 99, a score of 10 gets the first level, 11 the second and 100 none.
  for (const auto& entry : map) {
    // Compared as 64-bit values, so a negative trigger is not taken for a huge unsigned one.
    if (static_cast<int64_t>(entry.first) >= static_cast<int64_t>(score)) return &entry.second;
  }
  return nullptr;
}

}  // namespace morvanto
