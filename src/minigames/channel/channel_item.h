// One moving food can of the channel game: the pool clone that is drawn, the way it runs
// on, the turntable it turns on next, the feeding place of its kind, and its movement
// state, stepped once per frame of play.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "fw/types.h"
#include "shell/progress_record.h"

namespace morvanto {

class ChannelJoint;
class KeyedAnimation;
class VisualItemManager;
class VisualItemSet;

// The movement state of a can.
enum ChannelItemSchedule : int {
  kMovingOnWay = 0,     // running along its way toward the target point
  kTurningAtJoint = 1,  // running along an arc on a turntable
  kAtWayEnd = 2,        // near the end of its way, waiting to be routed
  kRouted = 3,          // its next way is chosen; about to decide how to get onto it
  kFinishingMove = 4,   // running the rest of its path before entering the next way
  kStartTurn = 5,       // about to start the arc on a turntable
  kStartOnWay = 6,      // about to start running along its (new) way
};

// The milliseconds a can of `speed` ms per pixel takes for `pixels`, truncated; held
// within an hour, and 0 for a speed or distance that is not a number.
uint32_t ChannelTravelMs(float speed, float pixels);

class ChannelItemInfo {
 public:
  // Joint sets of the network and their turntables, for a can rebuilt from a record.
  using JointList = std::vector<ChannelJoint*>;

  // A new can: the food set is shown; no way, no turntable, no movement, target point
  // (0, 0), schedule kRouted (the maker gives it its way).
  ChannelItemInfo(TClock* clock, VisualItemSet* food, VisualItemSet* consumer, float speed);
  // A can as `record` saved it (the sets are required; a joint name that is no turntable
  // of `joints` stops the program): placed at its saved offset and shown, running
  // straight to its saved target point on a paused sequencer (StartAnimation starts it),
  // schedule kMovingOnWay.
  ChannelItemInfo(TClock* clock, const ChannelItemRecord& record, VisualItemManager& items,
                  const JointList& joints);
  ChannelItemInfo(const ChannelItemInfo&) = delete;
  ChannelItemInfo& operator=(const ChannelItemInfo&) = delete;
  // Hides the food set and releases the movement.
  virtual ~ChannelItemInfo();

  // One step of the schedule (a value above kStartOnWay stops the program).
  void Update();
  // Updates the movement and places the food set so that its first image stands at the
  // movement's value.
  void SyncPosition();
  // Restarts the movement's sequencer.
  void StartAnimation();
  ChannelItemRecord SaveToRecord() const;

  // The position of the food set's first image.
  TVec2 GetPosition() const;
  TPoint GetTargetPoint() const { return mTarget; }
  void SetTargetPoint(const TPoint& point) { mTarget = point; }
  VisualItemSet* GetFoodSet() const { return mFood; }
  VisualItemSet* GetWay() const { return mWay; }
  void SetWay(VisualItemSet* way) { mWay = way; }
  ChannelJoint* GetJoint() const { return mJoint; }
  void SetJoint(ChannelJoint* joint) { mJoint = joint; }
  VisualItemSet* GetConsumer() const { return mConsumer; }
  int GetSchedule() const { return mSchedule; }
  void SetSchedule(int schedule) { mSchedule = schedule; }
  float GetSpeed() const { return mSpeed; }
  const boost::shared_ptr<KeyedAnimation>& GetMovement() const { return mMovement; }
  // The movement's progress; 0 without one.
  float GetProgress() const;

 private:
  void StartTurn();
  void StartOnWay();

  TPoint mTarget;
  TClock* mClock;
  VisualItemSet* mFood;
  VisualItemSet* mWay = nullptr;
  ChannelJoint* mJoint = nullptr;
  boost::shared_ptr<KeyedAnimation> mMovement;
  VisualItemSet* mConsumer;
  int mSchedule = kRouted;
  float mSpeed;
};

}  // namespace morvanto
