// The channel game's network: the geometry cans are routed by, the speed levels, the
// configuration with its content errors, and the turntables.
#include <cmath>
#include <string>
#include <vector>

#include "channel_fixture.h"
#include "minigames/channel/channel_network.h"
#include "minigames/channel/channel_speed.h"
#include "toolkit/visual_item.h"

using namespace morvanto;
using channeltest::ChannelModelTest;
using channeltest::kNetworkConfig;
using testsupport::LogLine;

namespace {

// Checks the channel game's routing model from bare geometry up to a configured network. The
// geometry and speed-level cases are tables of inputs and results that need no content. The
// fixture cases call LoadNetwork() first, because ReadNetwork() and ReadConnections() resolve set
// names against the loaded items. Turntable movement runs on a stepped clock, where Advance()
// shows in the angle only after the joint's Update(). The death cases vary one good configuration
// at a time and match the logged message.
constexpr float kPi = 3.1415927f;

// ---- geometry ----------------------------------------------------------------------------------

TEST(ChannelGeometry, WayEndpoints) {
  // The point (x, y) decides the direction of travel: entry is the end nearer to it, exit the
  // opposite one.
  struct Case {
    const char* what;
    TRect way;
    float x, y;
    TVec2 entry, exit;
  };
  // The longer side gives the axis, and the ends are the middles of the two short sides: {300,
  // 150, 320, 350} is 20 wide and 200 high, so its ends are (310, 150) and (310, 350). From (0,
  // 250) both are equally far and the bottom one wins; on a horizontal way a tie goes to the right
  // end. The middle is not rounded, so 301 to 320 gives 310.5.
  const Case cases[] = {
      {"vertical, point above", {300, 150, 320, 350}, 0, 0, {310, 150}, {310, 350}},
      {"vertical, point below", {300, 150, 320, 350}, 310, 400, {310, 350}, {310, 150}},
      {"vertical, equal distance takes the bottom", {300, 150, 320, 350}, 0, 250, {310, 350},
       {310, 150}},
      {"vertical, odd width halves", {301, 150, 320, 350}, 0, 0, {310.5f, 150}, {310.5f, 350}},
      {"horizontal, point left", {300, 350, 720, 370}, 100, 0, {300, 360}, {720, 360}},
      {"horizontal, point right", {300, 350, 720, 370}, 1024, 384, {720, 360}, {300, 360}},
      {"horizontal, equal distance takes the right", {300, 350, 720, 370}, 510, 0, {720, 360},
       {300, 360}},
      {"square counts as horizontal", {0, 0, 40, 40}, 0, 20, {0, 20}, {40, 20}},
  };
  for (const Case& c : cases) {
    const WayEnds ends = GetWayEndpoints(c.way, c.x, c.y);
    EXPECT_EQ(ends.entry, c.entry) << c.what;
    EXPECT_EQ(ends.exit, c.exit) << c.what;
  }
}

// Three rules apply in turn: a rectangle that contains the point, then one within 10 px of it, and
// otherwise the farther of the two. Only the last rule moves the point.
TEST(ChannelGeometry, ChooseNextWay) {
  struct Case {
    const char* what;
    TPoint point;
    TRect left, right;
    ChannelSide side;
    TPoint moved;  // the point afterwards
  };
  // Neither contains nor comes near the points it is used with, so the other rectangle alone
  // decides those cases.
  const TRect far(800, 600, 900, 700);
  // (295, 345) is about 7.1 px from the corner (300, 350), so it counts as near. For (310, 100)
  // the left rectangle is about 494 px away and the right one 50, so the left is taken; its right
  // edge, 700, lies past the middle at 512, and the point moves to (1024, 384). In the tie both
  // rectangles are 180 px across and 50 px down from the point.
  const Case cases[] = {
      {"inside left", {310, 355}, {300, 350, 720, 370}, far, ChannelSide::kLeft, {310, 355}},
      {"inside right wins over a near left", {305, 355}, {310, 300, 320, 350},
       {300, 350, 720, 370}, ChannelSide::kRight, {305, 355}},
      {"left and top edges are inside, right and bottom are not", {720, 370},
       {300, 350, 720, 370}, {720, 370, 740, 390}, ChannelSide::kRight, {720, 370}},
      {"within 10 px of a left corner", {295, 345}, {300, 350, 720, 370}, far, ChannelSide::kLeft,
       {295, 345}},
      {"within 10 px of a right corner", {295, 345}, far, {300, 350, 720, 370},
       ChannelSide::kRight, {295, 345}},
      {"both far: the farther (left) is taken, entered from its right edge's side", {310, 100},
       {600, 500, 700, 520}, {300, 150, 320, 350}, ChannelSide::kLeft, {1024, 384}},
      {"both far: the farther (right), right edge left of the middle", {900, 100},
       {700, 150, 720, 350}, {100, 500, 300, 520}, ChannelSide::kRight, {0, 384}},
      {"a tie goes right", {500, 100}, {300, 150, 320, 350}, {680, 150, 700, 350},
       ChannelSide::kRight, {1024, 384}},
      {"a right edge at 512 snaps to the left side", {0, 0}, {900, 700, 950, 720},
       {400, 500, 512, 520}, ChannelSide::kLeft, {1024, 384}},
  };
  for (const Case& c : cases) {
    // A copy, since ChooseNextWay() writes the new position into its argument.
    TPoint point = c.point;
    EXPECT_EQ(ChooseNextWay(point, c.left, c.right), c.side) << c.what;
    EXPECT_EQ(point, c.moved) << c.what;
  }
  // The boundary belongs to the left: an edge at exactly 512 still gives x = 0, and 513 is the
  // first that gives 1024.
  EXPECT_EQ(SnapToScreenSide(512), TPoint(0, 384));
  EXPECT_EQ(SnapToScreenSide(513), TPoint(1024, 384));
  // The nearest corner is (10, 10), 3 across and 4 down from the point, hence 5.
  EXPECT_FLOAT_EQ(DistanceToRect({0, 0, 10, 10}, {13, 14}), 5.0f);
}

TEST(ChannelGeometry, WrapAngleTakesOneLimitPerStep) {
  struct Case {
    float v, limit, wrapped;
  };
  // Each step takes off one limit, not a full turn: 2.5 pi becomes 1.5 pi, then 0.5 pi. Negative
  // values step upward the same way, so -1.5 pi ends at -0.5 pi. A limit of 0 has to return the
  // value as it is, as stepping by 0 would never bring it into range.
  const Case cases[] = {
      {0.5f, kPi, 0.5f},
      {kPi, kPi, kPi},                   // the limit itself stays
      {1.5f * kPi, kPi, 0.5f * kPi},     // one limit off, not two
      {2.5f * kPi, kPi, 0.5f * kPi},     // two steps of one limit
      {-1.5f * kPi, kPi, -0.5f * kPi},
      {3.5f, 0.0f, 3.5f},                // no limit: nothing to wrap by
  };
  for (const Case& c : cases) EXPECT_NEAR(WrapAngle(c.v, c.limit), c.wrapped, 1e-5f) << c.v;
}

// ---- speed levels -------------------------------------------------------------------------------

TEST(ChannelSpeed, TheFirstLevelWhoseTriggerReachesTheScore) {
  // Filled out of order on purpose: the level found must depend on the triggers, not on the order
  // of insertion.
  ChannelSpeedMap map;
  map[99] = {99, 4.0f, 3000};
  map[5] = {5, 10.0f, 15000};
  map[10] = {10, 7.0f, 9000};
  struct Case {
    uint32_t score;
    int trigger;  // 0: none
  };
  // A trigger is an upper bound that includes its own score: 5 still gets level 5, 6 moves on to
  // level 10, and 100 lies past the last level and gets none.
  for (const Case& c : {Case{0, 5}, Case{5, 5}, Case{6, 10}, Case{99, 99}, Case{100, 0}}) {
    const ChannelSpeedLevel* level = FindSpeedLevel(map, c.score);
    EXPECT_EQ(level ? level->StarTrigger : 0, c.trigger) << c.score;
  }
  map.clear();
  // Compared with an unsigned score, an int of -1 would turn into 4294967295 and reach every
  // score, so negative triggers have to be ruled out separately.
  map[-1] = {-1, 1.0f, 1};
  EXPECT_EQ(FindSpeedLevel(map, 0), nullptr);  // a negative trigger never qualifies
}

// ---- configuration ------------------------------------------------------------------------------

TEST_F(ChannelModelTest, ReadsTheNetworkAndStartsItsTurntablesNormal) {
  LoadNetwork();
  ChannelNetwork& network = ReadNetwork();
  VisualItemSet* way4 = Set("channel_rg_way4");
  const ChannelConnection* bay = network.connections.Find(Set("channel_rg_way2"));
  ASSERT_NE(bay, nullptr);
  EXPECT_EQ(bay->left, way4);
  EXPECT_EQ(bay->right, Set("channel_rg_producer"));
  ASSERT_EQ(network.joints.size(), 1u);
  ChannelJoint& joint = *network.joints[0];
  EXPECT_EQ(joint.GetSet(), Set("channel_pr_joint1"));
  EXPECT_TRUE(joint.GetSet()->IsSelectable());
  EXPECT_FALSE(joint.IsRotated());
  EXPECT_EQ(network.FindJoint(Set("channel_pr_joint1")), &joint);
  EXPECT_EQ(network.FindJoint(way4), nullptr);
  // The successor that goes with the turntable's normal position; the rotated one would be
  // consumer2.
  EXPECT_EQ(network.connections.Find(way4)->left, Set("channel_rg_consumer1"));
  EXPECT_EQ(network.speedMap.size(), 2u);
  EXPECT_EQ(network.speedMap.at(5).CarDelay, 8000);
  EXPECT_FLOAT_EQ(network.speedMap.at(99).FoodSpeed, 8.0f);
}

TEST_F(ChannelModelTest, TheFirstEntryOfAWayCountsAndUnknownSuccessorsAreNone) {
  LoadNetwork();
  ChannelConnectionTable table;
  std::unique_ptr<TLuaTable> t = Table(R"({
    { item = "channel_rg_way1", left = "channel_rg_way4", right = "no_such_set" },
    { item = "channel_rg_way1", left = "channel_rg_way2", right = "channel_rg_way3" },
  })");
  // Reading the connections alone accepts an unknown successor and stores it as null. The
  // complaint about a missing successor comes from reading a whole configuration.
  ReadConnections(t.get(), table, *items_);
  ASSERT_EQ(table.Entries().size(), 1u);
  EXPECT_EQ(table.Find(Set("channel_rg_way1"))->left, Set("channel_rg_way4"));
  EXPECT_EQ(table.Find(Set("channel_rg_way1"))->right, nullptr);

  // A speed level whose trigger is taken keeps the first too; defaults fill the rest.
  std::unique_ptr<TLuaTable> speeds = Table("{ { StarTrigger = 3, CarDelay = 100 }, "
                                            "{ StarTrigger = 3.7, CarDelay = 200 }, {} }");
  // The trigger 3.7 is cut to 3 and so collides with the first level, whose CarDelay of 100 stays.
  // The empty entry gets the default trigger 99, which leaves two levels out of three entries.
  const ChannelSpeedMap map = ReadSpeedMap(speeds.get());
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(3).CarDelay, 100);
  EXPECT_FLOAT_EQ(map.at(3).FoodSpeed, kDefaultFoodSpeed);
  EXPECT_EQ(map.at(99).CarDelay, kDefaultCarDelay);
}

TEST_F(ChannelModelTest, TurntablesSwitchOneSideAndTurnAtThreeRadiansPerSecond) {
  LoadNetwork();
  ChannelNetwork& network = ReadNetwork();
  ChannelJoint& joint = *network.joints[0];
  VisualItemSet* way4 = Set("channel_rg_way4");
  // Successors of both positions count, whichever is set now: consumer2 belongs to the rotated
  // one. The order of the two arguments does not matter, but consumer3 does not count, as the
  // turntable never switches that side.
  EXPECT_TRUE(joint.ConnectsWays(way4, Set("channel_rg_consumer2")));
  EXPECT_TRUE(joint.ConnectsWays(Set("channel_rg_consumer1"), way4));
  EXPECT_FALSE(joint.ConnectsWays(way4, Set("channel_rg_consumer3")));
  EXPECT_FALSE(joint.ConnectsWays(Set("channel_rg_way1"), way4));

  // Two separate steps: SetRotated() sets the position the angle heads for, and ApplyJointMap()
  // rewrites the successors in the connection table.
  joint.SetRotated(true);
  ApplyJointMap(joint, network.connections);
  EXPECT_EQ(network.connections.Find(way4)->left, Set("channel_rg_consumer2"));
  EXPECT_EQ(network.connections.Find(way4)->right, Set("channel_rg_consumer3"));  // stays

  // 100 ms at 3 radians a second is 0.3. A further 1000 ms would make 3.3, so the angle has to
  // stop at its end position.
  Advance(100);
  joint.Update();
  EXPECT_NEAR(joint.GetAngle(), 0.3f, 1e-5f);
  EXPECT_NEAR(joint.GetSet()->GetItem(0)->GetRotation(), 0.3f, 1e-5f);
  Advance(1000);
  joint.Update();
  EXPECT_FLOAT_EQ(joint.GetAngle(), ChannelJoint::kRotatedAngle);  // held at the position
  joint.SetRotated(false);
  // 200 ms turn back 0.6 from the end position itself, so the time spent held there has left no
  // surplus to undo.
  Advance(200);
  joint.Update();
  EXPECT_NEAR(joint.GetAngle(), ChannelJoint::kRotatedAngle - 0.6f, 1e-5f);
  // Jumps to the position without any clock time passing.
  joint.PlaceAt(true);
  EXPECT_FLOAT_EQ(joint.GetAngle(), ChannelJoint::kRotatedAngle);
  joint.RemoveCan();
  EXPECT_EQ(joint.GetCansOnIt(), 0);  // never below 0
}

TEST_F(ChannelModelTest, TurntableNormalMapsApplyBeforeTheCheck) {
  // The crossing has no Connections entry of its own: its turntable's normal map gives
  // both its successors, and the turntable starts in its normal position.
  LoadNetwork();
  // All three bay ways lead to way4, so a check for missing successors would stop here if it ran
  // before the normal map was applied. The single empty SpeedMap entry becomes a level of
  // defaults, enough for the table not to count as empty.
  ChannelNetwork& network = ReadNetwork(R"({
    Connections = {
      { item = "channel_rg_way1", left = "channel_rg_way4", right = "channel_rg_producer" },
      { item = "channel_rg_way2", left = "channel_rg_way4", right = "channel_rg_producer" },
      { item = "channel_rg_way3", left = "channel_rg_way4", right = "channel_rg_producer" },
    },
    Joints = {
      { visual_item_set = "channel_pr_joint1",
        normal_map = { { item = "channel_rg_way4", left = "channel_rg_consumer1",
                         right = "channel_rg_consumer3" } },
        rotated_map = { { item = "channel_rg_way4", left = "channel_rg_consumer2" } } },
    },
    SpeedMap = { {} },
  })");
  const ChannelConnection* crossing = network.connections.Find(Set("channel_rg_way4"));
  ASSERT_NE(crossing, nullptr);
  EXPECT_EQ(crossing->left, Set("channel_rg_consumer1"));
  EXPECT_EQ(crossing->right, Set("channel_rg_consumer3"));
}

// GoogleTest runs suites whose names end in DeathTest before the others.
class ChannelConfigDeathTest : public ChannelModelTest {};

TEST_F(ChannelConfigDeathTest, ContentErrors) {
  // extraItems adds sets to the loaded scene, and config is the whole configuration text, or "nil"
  // for none.
  struct Case {
    const char* what;
    std::string extraItems;
    std::string config;
    std::string message;
  };
  std::string config = kNetworkConfig;
  // Both helpers work on a copy and need their search text to occur exactly as written in
  // kNetworkConfig: if it is not found, erase() and insert() throw std::out_of_range.
  auto without = [&config](const std::string& part) {
    std::string c = config;
    c.erase(c.find(part), part.size());
    return c;
  };
  auto with = [&config](const std::string& before, const std::string& added) {
    std::string c = config;
    c.insert(c.find(before), added);
    return c;
  };
  std::string joints;
  std::string extra;
  // Six more turntables beside the one already configured make seven, one over the limit.
  for (int i = 2; i <= 7; ++i) {
    const std::string name = "channel_pr_joint" + std::to_string(i);
    extra += "{ name = '" + name + "', image = { image = 'dot.png' } },";
    joints += "{ visual_item_set = '" + name + "' },";
  }
  // One character more than the 49 a saved game keeps.
  const std::string longName(50, 'w');
  // The search texts begin at the brace that closes a table, so an insertion before "SpeedMap"
  // lands at the end of Joints and one before "Joints" at the end of Connections. In the last case
  // FoodSpeed = 0 comes after the level's own FoodSpeed = 10, and the later value is the one read.
  const Case cases[] = {
      {"a seventh turntable", extra, with("  },\n  SpeedMap", joints),
       "Table 'Joints' of 'channel_config' names more than 6 turntables, the most a saved game "
       "keeps"},
      {"a way name of 50 characters", "{ name = '" + longName + "', image = { image = 'h.png' } },",
       with("  },\n  Joints", "{ item = '" + longName + "', left = 'channel_rg_consumer1', "
                              "right = 'channel_rg_consumer2' },"),
       "Set name '" + longName + "' of 'channel_config' is too long: a saved game keeps at most "
       "49 characters"},
      {"a turntable name of 50 characters",
       "{ name = '" + longName + "', image = { image = 'dot.png' } },",
       with("  },\n  SpeedMap", "{ visual_item_set = '" + longName + "' },"),
       "Set name '" + longName + "' of 'channel_config' is too long: a saved game keeps at most "
       "49 characters"},
      {"a bay way without successors", "",
       without("    { item = \"channel_rg_way2\", left = \"channel_rg_way4\", right = "
               "\"channel_rg_producer\" },\n"),
       "Way 'channel_rg_way2' of 'channel_config' has no left successor"},
      {"a successor way without a right successor",
       "{ name = 'channel_rg_way5', image = { image = 'h.png' } },",
       with("  },\n  Joints", "{ item = 'channel_rg_way5', left = 'channel_rg_consumer1' },"),
       "Way 'channel_rg_way5' of 'channel_config' has no right successor"},
      {"an empty SpeedMap", "",
       without("    { StarTrigger = 5, FoodSpeed = 10, CarDelay = 8000 },\n"
               "    { StarTrigger = 99, FoodSpeed = 8, CarDelay = 6000 },\n"),
       "Table 'SpeedMap' of 'channel_config' holds no speed level"},
      {"no channel_config at all", "", "nil",
       "Table 'SpeedMap' of 'channel_config' holds no speed level"},
      {"a speed that is not a speed", "", with("CarDelay = 8000", "FoodSpeed = 0, "),
       "Table element 'FoodSpeed' can not be smaller than 0.010000."},
  };
  for (const Case& c : cases) {
    // The statement runs in a child process, so no case leaves a half-read network behind for the
    // next.
    EXPECT_DEATH(
        {
          LoadNetwork(c.extraItems);
          if (c.config == "nil") {
            // Passes a null table for an absent channel_config; it ends with the same message as
            // an empty SpeedMap.
            network_ = std::make_unique<ChannelNetwork>();
            ReadChannelConfig(nullptr, *items_, &clock_, *network_);
          } else {
            ReadNetwork(c.config);
          }
        },
        LogLine(c.message))
        << c.what;
  }
}

}  // namespace
