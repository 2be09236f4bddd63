// The channel game's cans: the food pools, the movement schedule on a stepped clock, and
// a can's saved record.
#include <cmath>
#include <memory>
#include <string>

#include "channel_fixture.h"
#include "minigames/channel/channel_item.h"
#include "minigames/channel/food_pools.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/visual_item.h"

using namespace morvanto;
using channeltest::ChannelModelTest;

namespace {

class ChannelItemTest : public ChannelModelTest {
 protected:
  void SetUp() override {
    ChannelModelTest::SetUp();
    LoadNetwork();
    ReadNetwork();
    pools_.Create(*items_);
  }
  // A new can of kind 1 on the way, as the car puts it there.
  std::unique_ptr<ChannelItemInfo> NewCan(VisualItemSet* way, float speed = 10.0f) {
    VisualItemSet* food = pools_.Take(Set("channel_pr_food1"));
    auto can = std::make_unique<ChannelItemInfo>(&clock_, food, Set("channel_rg_consumer1"), speed);
    can->SetWay(way);
    return can;
  }
  TVec2 ImagePosition(VisualItemSet* set) { return set->GetItem(0)->GetImage()->GetPosition(); }

  ChannelFoodPools pools_;
};

TEST_F(ChannelItemTest, PoolsHoldFiveHiddenClippedClonesPerKind) {
  VisualItemSet* food = Set("channel_pr_food2");
  EXPECT_FALSE(food->IsEnabled());
  VisualItemSet* clones[ChannelFoodPools::kClonesPerKind];
  for (unsigned i = 0; i < ChannelFoodPools::kClonesPerKind; ++i) {
    clones[i] = pools_.Take(food);
    ASSERT_NE(clones[i], nullptr);
    EXPECT_EQ(clones[i]->GetName(), "channel_pr_food2+" + std::to_string(i));
    EXPECT_EQ(Set(clones[i]->GetName()), clones[i]);
    EXPECT_FALSE(clones[i]->IsEnabled());
    VisualItem* item = clones[i]->GetItem(0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsClipEnabled());
    EXPECT_EQ(item->GetClipRect(), TRect(237, 138, 792, 576));
    EXPECT_EQ(ImagePosition(clones[i]), ImagePosition(food));
  }
  // Drawn right after the template, in order.
  auto it = std::find(items_->GetItems().begin(), items_->GetItems().end(), food->GetItem(0));
  for (VisualItemSet* clone : clones) EXPECT_EQ(*++it, clone->GetItem(0));

  EXPECT_EQ(pools_.Take(food), nullptr);  // all five in use
  // A clone goes back by its name, to the end of its template's pool, once.
  EXPECT_TRUE(pools_.GiveBack(clones[3]));
  EXPECT_FALSE(pools_.GiveBack(clones[3]));
  EXPECT_FALSE(pools_.GiveBack(Set("channel_rg_way1")));
  EXPECT_TRUE(pools_.GiveBack(clones[0]));
  EXPECT_EQ(pools_.Take(food), clones[3]);
  EXPECT_TRUE(pools_.TakeOut(clones[0]));
  EXPECT_FALSE(pools_.TakeOut(clones[0]));
  EXPECT_EQ(pools_.GetFreeCount("channel_pr_food2"), 0u);
  EXPECT_EQ(pools_.GetFreeCount("channel_pr_food1"), 5u);
}

TEST_F(ChannelItemTest, ScheduleOfOneCanOnASteppedClock) {
  std::unique_ptr<ChannelItemInfo> can = NewCan(Set("channel_rg_way1"));
  EXPECT_TRUE(can->GetFoodSet()->IsEnabled());
  EXPECT_EQ(can->GetSchedule(), kRouted);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kStartOnWay);  // no turntable, no movement yet
  can->Update();
  // From the end nearer to (0, 0), the top of way1, toward its bottom at 10 ms a pixel.
  EXPECT_EQ(can->GetSchedule(), kMovingOnWay);
  EXPECT_EQ(can->GetTargetPoint(), TPoint(310, 350));
  EXPECT_EQ(can->GetMovement()->GetDuration(), 2000u);
  can->Update();
  EXPECT_EQ(ImagePosition(can->GetFoodSet()), TVec2(310, 150));
  Advance(1000);
  can->Update();
  EXPECT_EQ(ImagePosition(can->GetFoodSet()), TVec2(310, 250));
  Advance(800);  // progress 0.9 is not yet past it
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kMovingOnWay);
  Advance(16);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kAtWayEnd);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kAtWayEnd);  // waits for the screen

  // Routed onto the crossing over the turntable: the arc, counted on the turntable.
  ChannelJoint* joint = network_->joints[0].get();
  can->SetWay(Set("channel_rg_way4"));
  can->SetJoint(joint);
  can->SetSchedule(kRouted);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kStartTurn);
  const TVec2 before = ImagePosition(can->GetFoodSet());
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kTurningAtJoint);
  EXPECT_EQ(joint->GetCansOnIt(), 1);
  const uint32_t turn = can->GetMovement()->GetDuration();
  // r = |E - P| from the crossing's left end (300, 360); the sweep is the angle between
  // the can's side of E and the way's direction.
  const float r = (TVec2(300, 360) - before).Length();
  const float sweep = std::atan2(before.y - 360, before.x - 300);
  EXPECT_EQ(turn, uint32_t(std::trunc(10.0f * r * std::fabs(sweep))));
  Advance(turn / 2);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kTurningAtJoint);
  EXPECT_NE(ImagePosition(can->GetFoodSet()), before);
  Advance(turn);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kStartOnWay);
  EXPECT_EQ(joint->GetCansOnIt(), 0);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kMovingOnWay);
  EXPECT_EQ(can->GetTargetPoint(), TPoint(720, 360));

  // Routed without a turntable: the rest of the path first.
  Advance(3900);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kAtWayEnd);
  can->SetJoint(nullptr);
  can->SetSchedule(kRouted);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kFinishingMove);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kFinishingMove);
  Advance(500);
  can->Update();
  EXPECT_EQ(can->GetSchedule(), kStartOnWay);

  VisualItemSet* food = can->GetFoodSet();
  can.reset();
  EXPECT_FALSE(food->IsEnabled());  // a can that goes hides its set
}

TEST_F(ChannelItemTest, ACanComesBackFromItsRecordStandingStillUntilStarted) {
  std::unique_ptr<ChannelItemInfo> can = NewCan(Set("channel_rg_way3"), 7.5f);
  can->Update();
  can->Update();
  Advance(600);
  can->Update();
  can->SetJoint(network_->joints[0].get());
  const TVec2 at = ImagePosition(can->GetFoodSet());
  const ChannelItemRecord record = can->SaveToRecord();
  EXPECT_EQ(record.foodSet, "channel_pr_food1+0");
  EXPECT_EQ(record.way, "channel_rg_way3");
  EXPECT_EQ(record.joint, "channel_pr_joint1");
  EXPECT_EQ(record.consumer, "channel_rg_consumer1");
  EXPECT_EQ(TVec2(record.offsetX, record.offsetY), at - TVec2(105, 105));
  EXPECT_EQ(TPoint(record.targetX, record.targetY), TPoint(710, 350));
  EXPECT_FLOAT_EQ(record.speed, 7.5f);
  can.reset();

  ChannelItemInfo again(&clock_, record, *items_, network_->JointList());
  EXPECT_EQ(again.GetFoodSet(), Set("channel_pr_food1+0"));
  EXPECT_TRUE(again.GetFoodSet()->IsEnabled());
  EXPECT_EQ(again.GetJoint(), network_->joints[0].get());
  EXPECT_EQ(again.GetSchedule(), kMovingOnWay);
  EXPECT_EQ(ImagePosition(again.GetFoodSet()), at);
  Advance(1000);
  again.Update();
  EXPECT_EQ(ImagePosition(again.GetFoodSet()), at);  // paused until started
  again.StartAnimation();
  const uint32_t rest = uint32_t(std::trunc(7.5f * (TVec2(710, 350) - at).Length()));
  EXPECT_EQ(again.GetMovement()->GetDuration(), rest);
  Advance(rest / 2);
  again.Update();
  EXPECT_NEAR(ImagePosition(again.GetFoodSet()).y, (at.y + 350) / 2, 1.0f);
}

TEST_F(ChannelItemTest, TravelTimesStayFiniteForAnySpeed) {
  EXPECT_EQ(ChannelTravelMs(10.0f, 20.5f), 205u);
  EXPECT_EQ(ChannelTravelMs(std::nanf(""), 100.0f), 0u);
  EXPECT_EQ(ChannelTravelMs(-1.0f, 100.0f), 0u);
  EXPECT_EQ(ChannelTravelMs(1e30f, 1e30f), 3600000u);
}

}  // namespace
