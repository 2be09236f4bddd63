// The set-up the channel game's model tests share: a headless display, a scene item
// manager holding a small network (three bay ways, a crossing way under them that one
// turntable switches, the delivery point, three feeding places and the three food
// templates), and a screen clock on virtual time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../toolkit/item_test_util.h"
#include "fw/time.h"
#include "minigames/channel/channel_config.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace channeltest {

// Where the sets of the sample network lie (left, top, right, bottom).
//   bays:      way1 (300,150)-(320,350)  way2 (500,150)-(520,350)  way3 (700,150)-(720,350)
//   crossing:  way4 (300,350)-(720,370), under the bays; the turntable "channel_pr_joint1"
//              at (490,340)-(530,380) decides whether it leads to consumer1 or consumer2
//   producer (200,140)-(240,180); consumers 1 to 3 at the bottom, x 300, 500, 700
constexpr const char* kNetworkItems = R"({
  { name = "channel_rg_way1", image = { image = "v.png", x = 300, y = 150 } },
  { name = "channel_rg_way2", image = { image = "v.png", x = 500, y = 150 } },
  { name = "channel_rg_way3", image = { image = "v.png", x = 700, y = 150 } },
  { name = "channel_rg_way4", image = { image = "h.png", x = 300, y = 350 } },
  { name = "channel_rg_producer", image = { image = "dot.png", x = 200, y = 140 } },
  { name = "channel_rg_consumer1", image = { image = "dot.png", x = 300, y = 500 } },
  { name = "channel_rg_consumer2", image = { image = "dot.png", x = 500, y = 500 } },
  { name = "channel_rg_consumer3", image = { image = "dot.png", x = 700, y = 500 } },
  { name = "channel_pr_joint1", image = { image = "dot.png", x = 490, y = 340 } },
  { name = "channel_pr_food1", image = { image = "can.png", x = 100, y = 100 } },
  { name = "channel_pr_food2", image = { image = "can.png", x = 100, y = 120 } },
  { name = "channel_pr_food3", image = { image = "can.png", x = 100, y = 140 } },
})";

// Every bay way leads to the crossing (left) or back to the delivery point (right); the
// crossing leads to consumer 1 and consumer 3, and turned, to consumer 2.
constexpr const char* kNetworkConfig = R"({
  Connections = {
    { item = "channel_rg_way1", left = "channel_rg_way4", right = "channel_rg_producer" },
    { item = "channel_rg_way2", left = "channel_rg_way4", right = "channel_rg_producer" },
    { item = "channel_rg_way3", left = "channel_rg_way4", right = "channel_rg_producer" },
    { item = "channel_rg_way4", left = "channel_rg_consumer1", right = "channel_rg_consumer3" },
  },
  Joints = {
    { visual_item_set = "channel_pr_joint1", animation = "unused",
      normal_map = { { item = "channel_rg_way4", left = "channel_rg_consumer1" } },
      rotated_map = { { item = "channel_rg_way4", left = "channel_rg_consumer2" } } },
  },
  SpeedMap = {
    { StarTrigger = 5, FoodSpeed = 10, CarDelay = 8000 },
    { StarTrigger = 99, FoodSpeed = 8, CarDelay = 6000 },
  },
})";

class ChannelModelTest : public itemtest::ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    fw::TimeSource::UseVirtual(5000);
    clock_.Start();
    Solid("v.png", 20, 200, drawtest::Argb(255, 90, 90, 90));
    Solid("h.png", 420, 20, drawtest::Argb(255, 90, 90, 90));
    Solid("dot.png", 40, 40, drawtest::Argb(255, 200, 60, 60));
    Solid("can.png", 10, 10, drawtest::Argb(255, 230, 200, 40));
    items_ = std::make_unique<morvanto::VisualItemManager>();
    items_->SetClock(&clock_);
  }
  void TearDown() override {
    network_.reset();
    items_.reset();
    ItemTest::TearDown();
  }

  // The sample network's sets, plus the entries of `extra` (a Lua list body).
  void LoadNetwork(const std::string& extra = "") {
    std::string table = kNetworkItems;
    if (!extra.empty()) table.insert(table.rfind('}'), extra);
    std::unique_ptr<TLuaTable> t = Table(table);
    items_->LoadItems(t.get(), "", -1, false);
  }
  // The network read from a channel_config (default: the sample's).
  morvanto::ChannelNetwork& ReadNetwork(const std::string& config = kNetworkConfig) {
    std::unique_ptr<TLuaTable> t = Table(config);
    network_ = std::make_unique<morvanto::ChannelNetwork>();
    morvanto::ReadChannelConfig(t.get(), *items_, &clock_, *network_);
    return *network_;
  }
  morvanto::VisualItemSet* Set(const std::string& name) { return items_->GetSet(name); }
  void Advance(uint32_t ms) { fw::TimeSource::Advance(ms); }

  TClock clock_;
  std::unique_ptr<morvanto::VisualItemManager> items_;
  std::unique_ptr<morvanto::ChannelNetwork> network_;
};

}  // namespace channeltest
