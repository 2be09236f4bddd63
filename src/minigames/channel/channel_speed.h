// The speed levels of the channel game: the higher the score, the shorter the wait for
// the next car and the slower or faster the cans made afterwards (content decides).
#pragma once

#include <cstdint>
#include <map>

class TLuaTable;

namespace morvanto {

struct ChannelSpeedLevel {
  // The level holds while the score is at most this.
  int StarTrigger = 99;
  // Milliseconds per pixel of the cans made at this level.
  float FoodSpeed = 10.0f;
  // The least time from one car's dispatch to the next (ms).
  int CarDelay = 15000;
};

// Ordered by StarTrigger.
using ChannelSpeedMap = std::map<int, ChannelSpeedLevel>;

// What the game plays at before any level applies.
constexpr float kDefaultFoodSpeed = 10.0f;
constexpr int kDefaultCarDelay = 15000;
// What a level may ask for: a can crosses the screen in at most about a minute and a
// half at the slowest, and a car is due at least once an hour.
constexpr float kMinFoodSpeed = 0.01f;
constexpr float kMaxFoodSpeed = 100.0f;
constexpr int kMaxCarDelay = 3600000;

// The entries {StarTrigger, FoodSpeed, CarDelay} of a SpeedMap table in order; a trigger
// already entered keeps its first level. Values outside the limits above are content
// errors, and so is a table without any level.
ChannelSpeedMap ReadSpeedMap(TLuaTable* table);

// The first level whose StarTrigger is at least the score; null when none is.
const ChannelSpeedLevel* FindSpeedLevel(const ChannelSpeedMap& map, uint32_t score);

}  // namespace morvanto
