/*
 * Keeps the tables of ways and successors, turns the turntables and works out which way a can
 * enters next. Each turntable carries one small table per position, and ApplyJointMap lays the
 * current one over a larger table. A way's geometry comes from its picture: GetWayRect reads the
 * rectangle, and both the ends of the way and the choice between two successors are computed from
 * it. Sets are told apart by pointer alone, so an entry is of use only while its set exists.
 */
#include "minigames/channel/channel_network.h"

#include <algorithm>
#include <cmath>

#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

// ---- the table -------------------------------------------------------------------------------

bool ChannelConnectionTable::Insert(VisualItemSet* way, const ChannelConnection& connection) {
  // Refusing a second entry keeps each way unique, which Find and At count on: both stop at the
  // first match.
  if (Find(way) != nullptr) return false;
  mEntries.emplace_back(way, connection);
  return true;
}

const ChannelConnection* ChannelConnectionTable::Find(const VisualItemSet* way) const {
  for (const Entry& entry : mEntries) {
    if (entry.first == way) return &entry.second;
  }
  return nullptr;
}

ChannelConnection& ChannelConnectionTable::At(VisualItemSet* way) {
  for (Entry& entry : mEntries) {
    if (entry.first == way) return entry.second;
  }
  // Adding an entry can move the whole vector, so a reference from At or a pointer from Find must
  // not be kept across a call that may add a way.
  mEntries.emplace_back(way, ChannelConnection());
  return mEntries.back().second;
}

// ---- turntables ------------------------------------------------------------------------------

ChannelJoint::ChannelJoint(VisualItemSet* set, TClock* clock)
    : mSet(set), mClock(clock), mLastUpdate(clock ? clock->GetTime() : 0) {
  (void)mReserved;
}

ChannelJoint::~ChannelJoint() = default;

void ChannelJoint::PlaceAt(bool rotated) {
  // Flag and angle change together, so the next Update finds nothing to turn. SetRotated changes
  // the flag alone and leaves the turning to Update.
  mRotated = rotated;
  mAngle = rotated ? kRotatedAngle : 0.0f;
  if (mSet) mSet->SetRotation(mAngle);
}

void ChannelJoint::RemoveCan() {
  if (mCansOnIt > 0) --mCansOnIt;
}

bool ChannelJoint::ConnectsWays(const VisualItemSet* a, const VisualItemSet* b) const {
  // Both maps are searched whatever the current position, so a link that exists only in the other
  // position counts too.
  for (const ChannelConnectionTable* map : {&mNormalMap, &mRotatedMap}) {
    for (const ChannelConnectionTable::Entry& entry : map->Entries()) {
      if (entry.first != a && entry.first != b) continue;
      const ChannelConnection& c = entry.second;
      // The null tests keep an empty side from matching a null argument.
      if ((c.left && (c.left == a || c.left == b)) || (c.right && (c.right == a || c.right == b)))
        return true;
    }
  }
  return false;
}

void ChannelJoint::Update() {
  const uint32_t now = mClock ? mClock->GetTime() : mLastUpdate;
  const bool atPosition = mRotated ? (mAngle > kRotatedAngle - 0.01f && mAngle <= kRotatedAngle)
                                   : (mAngle >= 0.0f && mAngle < 0.01f);
  if (!atPosition) {
    // At 3 radians per second a gap of 100 ms turns 0.3 radians, so a full quarter turn takes
    // about 524 ms. The clamp stops the last step exactly on 0 or kRotatedAngle, which the
    // position test above then accepts.
    const float step = mTurnSpeed * static_cast<float>(now - mLastUpdate) / 1000.0f;
    mAngle = std::clamp(mRotated ? mAngle + step : mAngle - step, 0.0f, kRotatedAngle);
    if (mSet) mSet->SetRotation(mAngle);
  }
  // Moved on even at rest; otherwise the first step after a click would cover all the idle time
  // and the turntable would jump to its new position.
  mLastUpdate = now;
}

void ApplyJointMap(const ChannelJoint& joint, ChannelConnectionTable& table) {
  for (const ChannelConnectionTable::Entry& entry : joint.GetCurrentMap().Entries()) {
    ChannelConnection& target = table.At(entry.first);
    // An empty side never clears a successor. To undo what one position set, the map of the other
    // position has to name a successor for the same side.
    if (entry.second.left) target.left = entry.second.left;
    if (entry.second.right) target.right = entry.second.right;
  }
}

// ---- geometry --------------------------------------------------------------------------------

TRect GetWayRect(const VisualItemSet* way) {
  const VisualItem* first = way ? way->GetItem(0) : nullptr;
  return first ? first->GetImageRect() : TRect();
}

WayEnds GetWayEndpoints(const TRect& r, float x, float y) {
  WayEnds ends;
  // A square counts as horizontal. For a way from (100, 50) to (140, 250) and y = 240, the bottom
  // is 10 away and the top 190, so entry is (120, 250) and exit (120, 50).
  if (std::abs(r.right - r.left) < std::abs(r.bottom - r.top)) {
    const float c = static_cast<float>(r.left + r.right) / 2.0f;
    const TVec2 top(c, static_cast<float>(r.top));
    const TVec2 bottom(c, static_cast<float>(r.bottom));
    const bool nearerBottom = std::fabs(y - r.top) >= std::fabs(y - r.bottom);
    ends.entry = nearerBottom ? bottom : top;
    ends.exit = nearerBottom ? top : bottom;
  } else {
    const float c = static_cast<float>(r.top + r.bottom) / 2.0f;
    const TVec2 left(static_cast<float>(r.left), c);
    const TVec2 right(static_cast<float>(r.right), c);
    const bool nearerRight = std::fabs(x - r.left) >= std::fabs(x - r.right);
    ends.entry = nearerRight ? right : left;
    ends.exit = nearerRight ? left : right;
  }
  return ends;
}

WayEnds GetWayEndpoints(const VisualItemSet* way, float x, float y) {
  return GetWayEndpoints(GetWayRect(way), x, y);
}

float DistanceToRect(const TRect& rect, const TPoint& point) {
  // Corners are measured, not edges: for a rectangle from (0, 0) to (200, 40), the point (100, 40)
  // on its bottom edge is still 100 away. ChooseNextWay therefore tests IsInside before it asks
  // for distances.
  const TPoint corners[] = {{rect.left, rect.top},
                            {rect.right, rect.top},
                            {rect.left, rect.bottom},
                            {rect.right, rect.bottom}};
  float nearest = 0.0f;
  bool first = true;
  for (const TPoint& corner : corners) {
    const float d = TVec2(static_cast<float>(corner.x - point.x),
                          static_cast<float>(corner.y - point.y))
                        .Length();
    if (first || d < nearest) nearest = d;
    first = false;
  }
  return nearest;
}

TPoint SnapToScreenSide(int x) { return x <= 512 ? TPoint(0, 384) : TPoint(1024, 384); }

ChannelSide ChooseNextWay(TPoint& point, const TRect& left, const TRect& right) {
  if (left.IsInside(point)) return ChannelSide::kLeft;
  if (right.IsInside(point)) return ChannelSide::kRight;
  const float dL = DistanceToRect(left, point);
  const float dR = DistanceToRect(right, point);
  if (dL < 10.0f) return ChannelSide::kLeft;
  if (dR < 10.0f) return ChannelSide::kRight;
  // The farther one, as the game has always routed; the can then enters it from the
  // screen side of its right edge.
  if (dL > dR) {
    // With dL = 300, dR = 40 and left.right = 600, left is chosen and the caller's point becomes
    // (1024, 384). Equal distances go to the right way.
    point = SnapToScreenSide(left.right);
    return ChannelSide::kLeft;
  }
  point = SnapToScreenSide(right.right);
  return ChannelSide::kRight;
}

VisualItemSet* ChooseNextWay(TPoint& point, VisualItemSet* left, VisualItemSet* right) {
  return ChooseNextWay(point, GetWayRect(left), GetWayRect(right)) == ChannelSide::kLeft ? left
                                                                                          : right;
}

float WrapAngle(float v, float limit) {
  // A limit of zero or less, or an infinite v, would keep the loops below running forever. With
  // limit 3, a v of 7 goes to 4 and then 1.
  if (!(limit > 0.0f) || !std::isfinite(v)) return v;
  while (v > limit) v -= limit;
  while (v < -limit) v += limit;
  return v;
}

}  // namespace morvanto
