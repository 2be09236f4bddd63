// The channel game's network as its window style's `channel_config` gives it: the ways
// and their successors (Connections), the turntables (Joints) and the speed levels
// (SpeedMap), with the checks that keep a careless configuration from stranding a can or
// from writing past the saved game's records. The keys are in docs/content.md ("The
// channel game").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "minigames/channel/channel_network.h"
#include "minigames/channel/channel_speed.h"

class TClock;
class TLuaTable;

namespace morvanto {

class VisualItemManager;
class VisualItemSet;

// The sets the game itself names.
constexpr unsigned kChannelBays = 3;
constexpr unsigned kChannelFoodKinds = 3;
constexpr const char* kChannelProducer = "channel_rg_producer";
constexpr const char* kChannelConsumerPrefix = "channel_rg_consumer";
// printf formats of the bay ways (1 to 3), the food templates and the kinds' feeding
// places (1 to 3).
constexpr const char* kChannelWayFormat = "channel_rg_way%u";
constexpr const char* kChannelFoodFormat = "channel_pr_food%u";
constexpr const char* kChannelConsumerFormat = "channel_rg_consumer%u";

// "channel_rg_way2" and the like.
std::string ChannelSetName(const char* format, unsigned number);

struct ChannelNetwork {
  ChannelConnectionTable connections;
  // In the order of the Joints entries; the saved game keeps them in this order.
  std::vector<std::unique_ptr<ChannelJoint>> joints;
  ChannelSpeedMap speedMap;

  // The turntable of the set, or null.
  ChannelJoint* FindJoint(const VisualItemSet* set) const;
  std::vector<ChannelJoint*> JointList() const;
};

// Entries {item, left, right} 1..n: the `item` set (required) gets the successors named by
// `left` and `right`, each none when empty or unknown; a way entered before keeps its
// first entry.
void ReadConnections(TLuaTable* table, ChannelConnectionTable& map, VisualItemManager& items);

// Reads the three tables of `config` (null: none of them) on the scene's items, the
// turntables on `clock`, then applies every turntable's normal map (they start in their
// normal position) and checks the network. Content errors, each naming what is wrong: a
// seventh turntable, a set name of 50 characters or more, a way (a bay way, or any way
// named in Connections or a turntable's map, except the feeding places and the delivery
// point) without a left or a right successor, and a missing or empty SpeedMap.
void ReadChannelConfig(TLuaTable* config, VisualItemManager& items, TClock* clock,
                       ChannelNetwork& network);

}  // namespace morvanto
