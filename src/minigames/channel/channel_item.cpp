/*
 * Moves one can through the network as a small state machine, one schedule step per Update. A
 * routed can either turns on a joint or finishes its current path, then runs along its new way
 * until near the end, where it waits for the screen to choose the next way and set the schedule
 * back to kRouted. Each move is a KeyedAnimation on the game's clock, and SyncPosition carries its
 * value over to the food set. SaveToRecord and the record constructor take a can out of the game
 * and back, reduced to a straight run to its target.
 */
#include "minigames/channel/channel_item.h"

#include <cmath>

#include "minigames/channel/channel_network.h"
#include "shell/fatal.h"
#include "shell/sequencer.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr float kPi = 3.1415927f;
// A can closer than this to the entry of its new way starts where it is.
constexpr float kStartHereDistance = 30.0f;
constexpr uint32_t kArcKeys = 10;
constexpr double kLongestTravelMs = 3600000.0;

// A vector of length zero stays zero, which avoids a division by zero when two points coincide.
TVec2 Unit(const TVec2& v) {
  const float length = v.Length();
  return length > 0.0f ? v * (1.0f / length) : TVec2();
}

float Angle(const TVec2& v) { return std::atan2(v.y, v.x); }

const Image* FirstImage(const VisualItemSet* set) {
  const VisualItem* first = set ? set->GetItem(0) : nullptr;
  return first ? first->GetImage() : nullptr;
}

}  // namespace

// Speed is milliseconds per pixel, so a larger value means a slower can: 8.5 over 101 pixels is
// 858.5, cut to 858.
uint32_t ChannelTravelMs(float speed, float pixels) {
  const double ms = std::trunc(double(speed) * double(pixels));
  // Written as a negated test so that NaN, which fails every comparison, also ends up as 0.
  if (!(ms > 0.0)) return 0;
  // The cap is applied before the cast, since converting a double too large for uint32_t is
  // undefined.
  return static_cast<uint32_t>(ms < kLongestTravelMs ? ms : kLongestTravelMs);
}

// The can starts as kRouted with no way, so its maker must set way and target before the first
// Update, which leads on to code that needs both.
ChannelItemInfo::ChannelItemInfo(TClock* clock, VisualItemSet* food, VisualItemSet* consumer,
                                 float speed)
    : mClock(clock), mFood(food), mConsumer(consumer), mSpeed(speed) {
  if (mFood) mFood->SetEnabled(true);
}

ChannelItemInfo::ChannelItemInfo(TClock* clock, const ChannelItemRecord& record,
                                 VisualItemManager& items, const JointList& joints)
    : mClock(clock),
      mFood(items.GetSet(record.foodSet)),
      mWay(items.GetSet(record.way)),
      mConsumer(items.GetSet(record.consumer)),
      mSchedule(kMovingOnWay),
      mSpeed(record.speed) {
  if (!record.joint.empty()) {
    VisualItemSet* set = items.GetSet(record.joint);
    for (ChannelJoint* joint : joints) {
      if (joint->GetSet() == set) mJoint = joint;
    }
    FatalIf(mJoint == nullptr, "Set with name %s is not joint", record.joint.c_str());
  }
  // Has to come before GetPosition below, which gives the start of the restored path.
  mFood->SetPositionRelative(TVec2(record.offsetX, record.offsetY));
  mFood->SetEnabled(true);
  mTarget = TPoint(record.targetX, record.targetY);
  // A can that was turning when it was saved runs straight on to its target.
  const TVec2 from = GetPosition();
  const TVec2 to(static_cast<float>(mTarget.x), static_cast<float>(mTarget.y));
  const uint32_t ms = ChannelTravelMs(mSpeed, (to - from).Length());
  std::vector<KeyedAnimation::KeyDescriptor> keys(2);
  keys[0].x = from.x;
  keys[0].y = from.y;
  keys[1].time = ms;
  keys[1].x = to.x;
  keys[1].y = to.y;
  // The last flag is true here and false in StartTurn and StartOnWay: a restored can stands still
  // until StartAnimation restarts its sequencer.
  mMovement = CreateAnimationFromDescriptors(keys, CreateBasicSequencer(ms, 0, mClock, true, true));
}

ChannelItemInfo::~ChannelItemInfo() {
  if (mFood) mFood->SetEnabled(false);
  mMovement.reset();
}

TVec2 ChannelItemInfo::GetPosition() const {
  const Image* image = FirstImage(mFood);
  return image ? image->GetPosition() : TVec2();
}

float ChannelItemInfo::GetProgress() const {
  if (!mMovement || !mMovement->GetSequencer()) return 0.0f;
  return mMovement->GetSequencer()->GetProgress();
}

void ChannelItemInfo::SyncPosition() {
  if (!mMovement || !mFood) return;
  mMovement->Update();
  const TVec3 value = mMovement->GetValue();
  // The offset is zeroed first so that GetPosition gives the image's unshifted place. With that
  // place at (100, 50) and a movement value of (130, 90), the new offset is (30, 40); without the
  // reset the old offset would spoil the difference.
  mFood->SetPositionRelative(TVec2());
  const TVec2 base = GetPosition();
  mFood->SetPositionRelative(TVec2(value.x, value.y) - base);
}

void ChannelItemInfo::StartAnimation() {
  if (mMovement && mMovement->GetSequencer()) mMovement->GetSequencer()->Restart();
}

void ChannelItemInfo::Update() {
  switch (mSchedule) {
    case kMovingOnWay:
      SyncPosition();
      // Leaves the state with about a tenth of the path to go, so the next way can be chosen
      // before the can arrives; kFinishingMove covers the rest.
      if (GetProgress() > 0.9f) mSchedule = kAtWayEnd;
      break;
    case kTurningAtJoint:
      SyncPosition();
      if (GetProgress() >= 1.0f) {
        mSchedule = kStartOnWay;
        // Balances the AddCan in StartTurn, so the can's joint must not be exchanged while it is
        // turning.
        if (mJoint) mJoint->RemoveCan();
      }
      break;
    case kAtWayEnd:
      break;  // the screen routes it
    case kRouted:
      // A turn begins at once from wherever the can is, whereas a can without a joint first
      // completes its path. A new can has no movement to complete and goes directly onto its way.
      if (mJoint) {
        mSchedule = kStartTurn;
      } else {
        mSchedule = mMovement ? kFinishingMove : kStartOnWay;
      }
      break;
    case kFinishingMove:
      SyncPosition();
      if (GetProgress() >= 1.0f) mSchedule = kStartOnWay;
      break;
    case kStartTurn:
      StartTurn();
      break;
    case kStartOnWay:
      StartOnWay();
      break;
    default:
      FatalError("Unknown ChannelItemSchedule value");
  }
}

// Builds an arc from the can's position onto the new way. With entry (100, 100), exit (200, 100)
// and the can at (100, 80), r is 20, the centre is (120, 80) and d is minus a quarter turn, so the
// arc ends at (120, 100), on the way and 20 pixels past its entry.
void ChannelItemInfo::StartTurn() {
  const WayEnds ends = GetWayEndpoints(mWay, static_cast<float>(mTarget.x),
                                       static_cast<float>(mTarget.y));
  const TVec2 p = GetPosition();
  const float r = (ends.entry - p).Length();
  const TVec2 direction = Unit(ends.exit - ends.entry);
  const TVec2 centre = p + direction * r;
  float d = Angle(Unit(p - ends.entry)) - Angle(direction);
  if (d > kPi || d < -kPi) d = -WrapAngle(d + kPi, kPi);
  // The path length is radius times angle; the sign of d gives only the sense of rotation. In the
  // example that is 31.4 pixels, or 314 ms at speed 10.
  const uint32_t ms = ChannelTravelMs(mSpeed, r * std::fabs(d));
  mMovement = CreateArcPathAnimation(centre, p, kArcKeys, d, ms,
                                     CreateBasicSequencer(ms, 0, mClock, true, false));
  if (mJoint) mJoint->AddCan();
  mSchedule = kTurningAtJoint;
}

void ChannelItemInfo::StartOnWay() {
  const WayEnds ends = GetWayEndpoints(mWay, static_cast<float>(mTarget.x),
                                       static_cast<float>(mTarget.y));
  const TVec2 p = GetPosition();
  // A can that comes off a turn is already a little way along, so it goes on from there; placing
  // it back at the entry would show as a jump.
  const TVec2 start = (ends.entry - p).Length() < kStartHereDistance ? p : ends.entry;
  const uint32_t ms = ChannelTravelMs(mSpeed, (ends.exit - start).Length());
  std::vector<KeyedAnimation::KeyDescriptor> keys(2);
  keys[0].x = start.x;
  keys[0].y = start.y;
  keys[1].time = ms;
  keys[1].x = ends.exit.x;
  keys[1].y = ends.exit.y;
  mMovement = CreateAnimationFromDescriptors(keys, CreateBasicSequencer(ms, 0, mClock, true, false));
  // The exit becomes the new target, from which the ends of the next way are worked out and to
  // which a restored can runs. Fractions of a pixel are dropped.
  mTarget = TPoint(static_cast<int>(ends.exit.x), static_cast<int>(ends.exit.y));
  mSchedule = kMovingOnWay;
}

// Neither schedule nor movement is recorded, which is why a restored can begins as kMovingOnWay.
// An empty joint name means no turntable.
ChannelItemRecord ChannelItemInfo::SaveToRecord() const {
  ChannelItemRecord record;
  record.foodSet = mFood ? mFood->GetName() : "";
  record.way = mWay ? mWay->GetName() : "";
  record.joint = mJoint && mJoint->GetSet() ? mJoint->GetSet()->GetName() : "";
  record.consumer = mConsumer ? mConsumer->GetName() : "";
  if (const Image* image = FirstImage(mFood)) {
    record.offsetX = image->GetTopLeft().x;
    record.offsetY = image->GetTopLeft().y;
  }
  record.targetX = mTarget.x;
  record.targetY = mTarget.y;
  // Keeps the can's own speed, which may differ from that of the current level.
  record.speed = mSpeed;
  return record;
}

}  // namespace morvanto
