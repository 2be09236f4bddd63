/*
 * Turns the channel_config table into a ChannelNetwork and refuses one on which a can could get
 * stuck. ReadChannelConfig drives it: the general connections come first, then one ChannelJoint
 * per Joints entry with its two maps, then the speed map. The turntables' normal maps are next
 * applied to the general connections, and only after that is each way checked for a left and a
 * right successor. The small helpers collect the ways without repeats and look up sets by name.
 * Problems stop the program with a message that names the set or table concerned.
 */
#include "minigames/channel/channel_config.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "fw/script.h"
#include "shell/fatal.h"
#include "shell/progress_record.h"
#include "shell/table_readers.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// A name the saved game cannot keep with its terminator is refused.
void CheckNameLength(const VisualItemSet* set) {
  // A name of exactly kChannelNameMax characters passes; the terminator is not counted in size().
  if (set == nullptr) return;
  const std::string name = set->GetName();
  FatalIf(name.size() > kChannelNameMax,
          "Set name '%s' of 'channel_config' is too long: a saved game keeps at most %u "
          "characters",
          name.c_str(), static_cast<unsigned>(kChannelNameMax));
}

// An empty name gives null without a lookup, and the true flag makes the lookup tolerate an
// unknown one. A null successor is therefore accepted while reading and judged only by the final
// check.
VisualItemSet* QuietSet(VisualItemManager& items, const std::string& name) {
  return name.empty() ? nullptr : items.GetSet(name, true);
}

// Drops nulls and repeats, so the check loop can use each way without a null test and meets it
// once.
void AddWay(std::vector<VisualItemSet*>& ways, VisualItemSet* way) {
  if (way && std::find(ways.begin(), ways.end(), way) == ways.end()) ways.push_back(way);
}

// Takes the successors as well as the keys: an entry A with left B and no right adds A and B, so B
// is checked even if it has no entry of its own.
void AddWays(std::vector<VisualItemSet*>& ways, const ChannelConnectionTable& map) {
  for (const ChannelConnectionTable::Entry& entry : map.Entries()) {
    AddWay(ways, entry.first);
    AddWay(ways, entry.second.left);
    AddWay(ways, entry.second.right);
  }
}

void ReadJoint(TLuaTable* entry, VisualItemManager& items, TClock* clock,
               ChannelNetwork& network) {
  // Tested before the joint is added, so the list can reach kChannelJointSlots but not pass it.
  FatalIf(network.joints.size() >= kChannelJointSlots,
          "Table 'Joints' of 'channel_config' names more than %u turntables, the most a "
          "saved game keeps",
          static_cast<unsigned>(kChannelJointSlots));
  VisualItemSet* set = items.GetSet(ReadRequiredString(entry, "visual_item_set"));
  // FindJoint returns the first joint with a given set, so a second one on the same set could
  // never be found through it.
  FatalIf(network.FindJoint(set) != nullptr,
          "Set '%s' is named by two entries of table 'Joints' of 'channel_config'",
          set->GetName().c_str());
  // Checked here because a can's record stores the turntable's set name, and that set need not be
  // among the ways checked later.
  CheckNameLength(set);
  set->SetSelectable(true);
  entry->GetString("animation", "");  // read, as it always was, and not used
  auto joint = std::make_unique<ChannelJoint>(set, clock);
  // The pairs point at the joint's own maps, which are filled in place before the joint moves into
  // the network.
  for (const auto& map : {std::make_pair("normal_map", &joint->GetNormalMap()),
                          std::make_pair("rotated_map", &joint->GetRotatedMap())}) {
    std::unique_ptr<TLuaTable> table(entry->GetTable(map.first));
    ReadConnections(table.get(), *map.second, items);
  }
  network.joints.push_back(std::move(joint));
}

}  // namespace

std::string ChannelSetName(const char* format, unsigned number) {
  // A result longer than 63 characters is cut off by snprintf without an error.
  char name[64];
  std::snprintf(name, sizeof name, format, number);
  return name;
}

ChannelJoint* ChannelNetwork::FindJoint(const VisualItemSet* set) const {
  for (const auto& joint : joints) {
    if (joint->GetSet() == set) return joint.get();
  }
  return nullptr;
}

// The pointers are borrowed and hold only as long as the network keeps its joints.
std::vector<ChannelJoint*> ChannelNetwork::JointList() const {
  std::vector<ChannelJoint*> list;
  for (const auto& joint : joints) list.push_back(joint.get());
  return list;
}

void ReadConnections(TLuaTable* table, ChannelConnectionTable& map, VisualItemManager& items) {
  ForEachTableEntry(table, [&map, &items](TLuaTable* entry) {
    const std::string item = entry->GetString("item", "");
    ChannelConnection connection;
    connection.left = QuietSet(items, entry->GetString("left", ""));
    connection.right = QuietSet(items, entry->GetString("right", ""));
    // The item is looked up without the tolerant flag that left and right get, because an entry
    // with no way of its own has nothing to attach successors to.
    map.Insert(items.GetSet(item), connection);
  });
}

void ReadChannelConfig(TLuaTable* config, VisualItemManager& items, TClock* clock,
                       ChannelNetwork& network) {
  if (config != nullptr) {
    std::unique_ptr<TLuaTable> connections(config->GetTable("Connections"));
    ReadConnections(connections.get(), network.connections, items);
    std::unique_ptr<TLuaTable> joints(config->GetTable("Joints"));
    ForEachTableEntry(joints.get(), [&](TLuaTable* entry) {
      ReadJoint(entry, items, clock, network);
    });
  }
  // Read even when there is no configuration, so that a missing speed map is reported in that case
  // too.
  std::unique_ptr<TLuaTable> speeds(config ? config->GetTable("SpeedMap") : nullptr);
  network.speedMap = ReadSpeedMap(speeds.get());

  // Has to precede the check below: a way may get its successors only from a turntable's map.
  for (const auto& joint : network.joints) ApplyJointMap(*joint, network.connections);

  // Every way a can may run on: the bays' and every one the network names.
  std::vector<VisualItemSet*> ways;
  // The bay ways are added by name, since a can starts on them whether or not the configuration
  // mentions them.
  for (unsigned bay = 1; bay <= kChannelBays; ++bay)
    AddWay(ways, items.GetSet(ChannelSetName(kChannelWayFormat, bay)));
  AddWays(ways, network.connections);
  for (const auto& joint : network.joints) {
    AddWays(ways, joint->GetNormalMap());
    // The rotated map counts too, as a way reached only after a turn needs successors just the
    // same.
    AddWays(ways, joint->GetRotatedMap());
  }
  const VisualItemSet* producer = items.GetSet(kChannelProducer);
  VisualItemSetList consumers;
  items.CollectSetsByPrefix(consumers, kChannelConsumerPrefix, nullptr);
  for (VisualItemSet* way : ways) {
    // Comes before the exemption below, because the names of feeding places are saved as well
    // although they need no successors.
    CheckNameLength(way);
    if (way == producer || std::find(consumers.begin(), consumers.end(), way) != consumers.end())
      continue;
    // A turntable only ever sets successors, so a way that has both now keeps both.
    const ChannelConnection* connection = network.connections.Find(way);
    FatalIf(connection == nullptr || connection->left == nullptr,
            "Way '%s' of 'channel_config' has no left successor", way->GetName().c_str());
    FatalIf(connection->right == nullptr, "Way '%s' of 'channel_config' has no right successor",
            way->GetName().c_str());
  }
}

}  // namespace morvanto
