// Keyed animations built in code: from key descriptors or ready-made keys, and the
// standard animations (fades, a straight move, a pulse, and paths of straight segments,
// a uniform cubic B-spline and a circular arc). Code-built paths place their keys 10 ms
// apart. Every factory evaluates the new animation once (Update) before returning it, so
// the key reached at that moment fires then; those marked "registered" hand it to the
// named-animation registry, which ignores anonymous names.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "fw/types.h"
#include "toolkit/keyed_animation.h"

namespace morvanto {

// How the segment from one key to the next moves, as a key table or a descriptor gives
// it; the first setting given wins: curve, then initial velocity, then acceleration.
struct KeySegmentSetting {
  bool hasCurve = false;
  float curve = 0.0f;  // acceleration curve as a fraction (percent / 100)
  bool hasInitialVelocity = false;
  bool hasAcceleration = false;
};

// Fills every key's difference to the next key, its length and the segment's initial
// velocity and acceleration from `settings` (one per key; missing ones count as none)
// and the values already in the keys. A key later than its successor stops the program
// with "Times of animation keys %u %u do not form increasing sequence %u > %u".
void CompleteKeySegments(std::vector<KeyedAnimation::Key>& keys,
                         const std::vector<KeySegmentSetting>& settings);

// Keys from descriptors, segments completed; name "undefined", no effect list;
// duration = the last key's time. Registered.
boost::shared_ptr<KeyedAnimation> CreateAnimationFromDescriptors(
    const std::vector<KeyedAnimation::KeyDescriptor>& descriptors,
    const boost::shared_ptr<Sequencer>& sequencer);

// Keys copied unchanged (their segment fields already filled; a copied key carries no
// particle effect); name empty; duration = the last key's time. Registered.
boost::shared_ptr<KeyedAnimation> CreateAnimationFromKeys(const KeyedAnimation::Key* keys,
                                                          size_t count,
                                                          const boost::shared_ptr<Sequencer>& sequencer);
// As above, consuming the vector (particle effects move with their keys).
boost::shared_ptr<KeyedAnimation> CreateAnimationFromKeyVector(
    std::vector<KeyedAnimation::Key> keys, const boost::shared_ptr<Sequencer>& sequencer);

// Fades run on a sequencer of their own: one-shot, running, of the last key's time. All
// three components carry the level. Registered.
// (0: 0), (duration: 1).
boost::shared_ptr<KeyedAnimation> CreateFadeInAnimation(uint32_t durationMs, TClock* clock);
// (0: 1), (delay: 1), (delay + duration: 0); without a delay only the last two keys.
boost::shared_ptr<KeyedAnimation> CreateFadeOutAnimation(uint32_t delayMs, uint32_t durationMs,
                                                         TClock* clock);
// (0: 0), (in: 1), (in + hold: 1), (in + hold + out: 0).
boost::shared_ptr<KeyedAnimation> CreateFadeInOutAnimation(uint32_t fadeInMs, uint32_t holdMs,
                                                           uint32_t fadeOutMs, TClock* clock);

// (0: from), (10: to): eleven distinct values (tenths) whatever the sequencer's length.
// Registered.
boost::shared_ptr<KeyedAnimation> CreateLinearAnimation(const TVec3& from, const TVec3& to,
                                                        const boost::shared_ptr<Sequencer>& sequencer);

// A to B and back, `count` times (0: endlessly) over `periodMs` each, on a sequencer of its
// own (count × period, one-shot unless endless). Not registered.
boost::shared_ptr<KeyedAnimation> CreatePulseAnimation(const TVec3& a, const TVec3& b,
                                                       uint32_t periodMs, uint32_t count,
                                                       TClock* clock);

// One key per point, 10 ms apart. Not registered.
boost::shared_ptr<KeyedAnimation> CreateFlipPathAnimation(const std::vector<TVec3>& points,
                                                          const boost::shared_ptr<Sequencer>& sequencer);

// A uniform cubic B-spline through the control points, `samples` keys per segment, 10 ms
// apart, ending on the last control point; empty without control points. Not registered.
boost::shared_ptr<KeyedAnimation> CreateSplinePathAnimation(
    const std::vector<TVec3>& controlPoints, uint32_t samples,
    const boost::shared_ptr<Sequencer>& sequencer);

// `count` points on the circle about `centre` through `point`, from the point's angle on
// in steps of sweep / count radians (the last one step short of the full sweep), timed
// evenly from 0 to `totalMs`. Registered (anonymous). A count below 2 gives the start point
// alone (count 1) or no keys (count 0).
boost::shared_ptr<KeyedAnimation> CreateArcPathAnimation(const TVec2& centre, const TVec2& point,
                                                         uint32_t count, float sweepRadians,
                                                         uint32_t totalMs,
                                                         const boost::shared_ptr<Sequencer>& sequencer);

}  // namespace morvanto
