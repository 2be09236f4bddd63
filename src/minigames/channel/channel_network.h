// The network of the channel game: conveyor ways (item sets whose picture is a straight
// strip), the successors each way hands a can to at its end, and the turntables that
// switch some of those successors. Also the geometry the cans are routed by: the two ends
// of a way, the choice between the two successors at a way's end, and the angle helper of
// the arcs on the turntables.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "fw/time.h"
#include "fw/types.h"

namespace morvanto {

class VisualItemSet;

// The two successor ways of a way; either may be none.
struct ChannelConnection {
  VisualItemSet* left = nullptr;
  VisualItemSet* right = nullptr;
};

// Ways and their successors, in the order they were first entered.
class ChannelConnectionTable {
 public:
  using Entry = std::pair<VisualItemSet*, ChannelConnection>;

  // Enters the way's successors unless the way has an entry already: the first one stays.
  // Answers whether it was entered.
  bool Insert(VisualItemSet* way, const ChannelConnection& connection);
  // The way's entry, or null.
  const ChannelConnection* Find(const VisualItemSet* way) const;
  // The way's entry, made empty when it has none.
  ChannelConnection& At(VisualItemSet* way);
  const std::vector<Entry>& Entries() const { return mEntries; }
  bool IsEmpty() const { return mEntries.empty(); }

 private:
  std::vector<Entry> mEntries;
};

// One turntable: its set, the successors it sets in each of its two positions, and the
// drawn turn toward the position it is set to.
class ChannelJoint {
 public:
  // The drawn angle of the rotated position (radians) and the turning speed (radians per
  // second).
  static constexpr float kRotatedAngle = 1.5707964f;
  static constexpr float kTurnSpeed = 3.0f;

  // Normal position, angle 0, no cans on it; the last update is the clock's time now.
  ChannelJoint(VisualItemSet* set, TClock* clock);
  ChannelJoint(const ChannelJoint&) = delete;
  ChannelJoint& operator=(const ChannelJoint&) = delete;
  virtual ~ChannelJoint();

  VisualItemSet* GetSet() const { return mSet; }
  ChannelConnectionTable& GetNormalMap() { return mNormalMap; }
  ChannelConnectionTable& GetRotatedMap() { return mRotatedMap; }
  const ChannelConnectionTable& GetNormalMap() const { return mNormalMap; }
  const ChannelConnectionTable& GetRotatedMap() const { return mRotatedMap; }
  // The map of the position it is set to.
  const ChannelConnectionTable& GetCurrentMap() const {
    return mRotated ? mRotatedMap : mNormalMap;
  }

  bool IsRotated() const { return mRotated; }
  void SetRotated(bool rotated) { mRotated = rotated; }
  // Set to the position at once, without turning: angle 0 or kRotatedAngle, applied to
  // the set.
  void PlaceAt(bool rotated);
  float GetAngle() const { return mAngle; }

  int GetCansOnIt() const { return mCansOnIt; }
  void AddCan() { ++mCansOnIt; }
  // Never below 0.
  void RemoveCan();

  // Whether either map has an entry whose way is a or b and whose left or right is a or b.
  bool ConnectsWays(const VisualItemSet* a, const VisualItemSet* b) const;

  // Every frame of play: unless it stands at its position, the angle turns toward it by
  // kTurnSpeed per second since the last update (held within 0 .. kRotatedAngle) and the
  // set takes it as its rotation. The last update becomes now in every case.
  void Update();

 private:
  VisualItemSet* mSet;
  ChannelConnectionTable mNormalMap;
  ChannelConnectionTable mRotatedMap;
  bool mRotated = false;
  int mReserved = 1000;  // kept as the turntable always had it; nothing reads it
  float mAngle = 0.0f;
  int mCansOnIt = 0;
  TClock* mClock;
  float mTurnSpeed = kTurnSpeed;
  uint32_t mLastUpdate = 0;
};

// Copies the map of the turntable's position into the table: the entry of each of the
// map's ways (made empty when missing) takes the map's left when that is not none and its
// right when that is not none; the other side stays.
void ApplyJointMap(const ChannelJoint& joint, ChannelConnectionTable& table);

// ---- geometry ------------------------------------------------------------------------------

// The rectangle that gives a way its ends: the integer rectangle around the picture of the
// set's first item; empty when it has none.
TRect GetWayRect(const VisualItemSet* way);

struct WayEnds {
  TVec2 entry;  // the end nearer to the point (the bottom or right one at equal distance)
  TVec2 exit;
};
// A way narrower than high runs vertically, between the middles of its top and bottom
// edges; any other runs horizontally, between the middles of its left and right edges.
WayEnds GetWayEndpoints(const TRect& way, float x, float y);
WayEnds GetWayEndpoints(const VisualItemSet* way, float x, float y);

// The smallest distance from the point to one of the rectangle's four corners.
float DistanceToRect(const TRect& rect, const TPoint& point);
// (0, 384) for x up to 512, else (1024, 384).
TPoint SnapToScreenSide(int x);

enum class ChannelSide { kLeft, kRight };
// The successor a can at `point` (its target point) goes on to: the one whose rectangle
// holds the point (left first), else the one within 10 pixels of a corner (left first),
// else the one whose nearest corner lies FARTHER away; in that last case the point moves
// to the screen side of that rectangle's right edge, so the can enters it from there.
ChannelSide ChooseNextWay(TPoint& point, const TRect& left, const TRect& right);
VisualItemSet* ChooseNextWay(TPoint& point, VisualItemSet* left, VisualItemSet* right);

// Takes `limit` off while v is above it, then adds it while v is below -limit: one limit
// per step, not twice the limit.
float WrapAngle(float v, float limit);

}  // namespace morvanto
