/*
 * Builds key lists for the standard animations and wraps them into ready KeyedAnimation objects.
 * Each factory lays out keys, has CompleteKeySegments fill in the segment fields where they are
 * not supplied by the caller, and ends in Finish, which takes the duration from the last key and
 * runs the first Update. The segment step must come before Finish, because the keys are moved into
 * the animation there. Fades and the pulse also create their own sequencer; the other factories
 * run on the one they are given.
 */
#include "toolkit/keyed_animation_factories.h"

#include <cmath>
#include <utility>

#include <boost/make_shared.hpp>

#include "shell/constants.h"
#include "shell/fatal.h"
#include "toolkit/named_animation.h"

namespace morvanto {

using Key = KeyedAnimation::Key;

namespace {

// Keyed time counts whole milliseconds, so a 10 ms segment has ten positions before the next key.
// The sequencer decides how long the path really takes.
constexpr uint32_t kPathKeyStepMs = 10;

// The common end of every factory: the animation, registered when asked, evaluated once.
boost::shared_ptr<KeyedAnimation> Finish(std::vector<Key> keys,
                                         const boost::shared_ptr<Sequencer>& sequencer,
                                         const str& name, bool registered) {
  // With the last key's time as duration, progress 1 lands exactly on the last key.
  const uint32_t duration = keys.empty() ? 0 : keys.back().time;
  auto animation =
      boost::make_shared<KeyedAnimation>(std::move(keys), duration, sequencer, nullptr, name);
  if (registered) NamedAnimationRegistry::Instance()->Register(animation);
  // With a first key at time 0 this already fires a key, so a listener added to the returned
  // animation misses that firing.
  animation->Update();
  return animation;
}

Key MakeKey(uint32_t time, const TVec3& v) { return Key(time, v.x, v.y, v.z); }

Key Level(uint32_t time, float level) { return Key(time, level, level, level); }

// Linear keys: segment differences filled, no acceleration.
std::vector<Key> Linear(std::vector<Key> keys) {
  CompleteKeySegments(keys, {});
  return keys;
}

boost::shared_ptr<Sequencer> OwnSequencer(const std::vector<Key>& keys, TClock* clock) {
  return CreateBasicSequencer(keys.empty() ? 0 : keys.back().time, 0, clock, true, false);
}

}  // namespace

// The last key has no successor, so its segment fields stay as they are.
void CompleteKeySegments(std::vector<Key>& keys, const std::vector<KeySegmentSetting>& settings) {
  for (size_t i = 1; i < keys.size(); ++i) {
    Key& prev = keys[i - 1];
    const Key& key = keys[i];
    prev.dx = key.x - prev.x;
    prev.dy = key.y - prev.y;
    prev.dz = key.z - prev.z;
    prev.distance = std::sqrt(prev.dx * prev.dx + prev.dy * prev.dy + prev.dz * prev.dz);
    const float length = prev.distance;
    const KeySegmentSetting setting =
        i - 1 < settings.size() ? settings[i - 1] : KeySegmentSetting();
    // Each branch keeps velocity + acceleration / 2 = length, so the segment ends on the next key.
    // For length 10, curve 0.25 gives 7.5 and 5, initial velocity 4 gives acceleration 12, and
    // acceleration 8 gives velocity 6. With no setting the key's own values stay; acceleration 0
    // then moves linearly.
    if (setting.hasCurve) {
      prev.initialVelocity = length * (1.0f - setting.curve);
      prev.acceleration = 2.0f * length * setting.curve;
    } else if (setting.hasInitialVelocity) {
      prev.acceleration = 2.0f * (length - prev.initialVelocity);
    } else if (setting.hasAcceleration) {
      prev.initialVelocity = length - prev.acceleration / 2.0f;
    }
    // Equal times pass: Update then takes the later key, which makes the value jump.
    if (prev.time > key.time)
      FatalError("Times of animation keys %u %u do not form increasing sequence %u > %u",
                 unsigned(i - 1), unsigned(i), unsigned(prev.time), unsigned(key.time));
  }
}

boost::shared_ptr<KeyedAnimation> CreateAnimationFromDescriptors(
    const std::vector<KeyedAnimation::KeyDescriptor>& descriptors,
    const boost::shared_ptr<Sequencer>& sequencer) {
  std::vector<Key> keys;
  std::vector<KeySegmentSetting> settings;
  keys.reserve(descriptors.size());
  settings.reserve(descriptors.size());
  for (const KeyedAnimation::KeyDescriptor& d : descriptors) {
    Key key(d.time, d.x, d.y, d.z);
    KeySegmentSetting setting;
    // Only the given number is stored here; its counterpart depends on the distance to the next
    // key, which CompleteKeySegments works out.
    switch (d.mode) {
      case KeyedAnimation::KeyDescriptor::kInitialVelocity:
        key.initialVelocity = d.param;
        setting.hasInitialVelocity = true;
        break;
      case KeyedAnimation::KeyDescriptor::kAcceleration:
        key.acceleration = d.param;
        setting.hasAcceleration = true;
        break;
      case KeyedAnimation::KeyDescriptor::kAccelerationCurve:
        setting.hasCurve = true;
        // 100 percent starts the segment from rest, 0 is linear, and -100 comes to rest at the
        // next key.
        setting.curve = d.param / 100.0f;
        break;
      default:
        break;
    }
    keys.push_back(std::move(key));
    settings.push_back(setting);
  }
  CompleteKeySegments(keys, settings);
  return Finish(std::move(keys), sequencer, kAnonymousAnimationName, true);
}

boost::shared_ptr<KeyedAnimation> CreateAnimationFromKeys(const Key* keys, size_t count,
                                                          const boost::shared_ptr<Sequencer>& sequencer) {
  std::vector<Key> copied;
  // A null pointer gives an animation without keys, whatever the count; its own value is zero.
  if (keys != nullptr) copied.assign(keys, keys + count);
  return Finish(std::move(copied), sequencer, "", true);
}

// The segment fields must be complete: a key with an acceleration but distance 0 would hold its
// value until the next key.
boost::shared_ptr<KeyedAnimation> CreateAnimationFromKeyVector(
    std::vector<Key> keys, const boost::shared_ptr<Sequencer>& sequencer) {
  return Finish(std::move(keys), sequencer, "", true);
}

boost::shared_ptr<KeyedAnimation> CreateFadeInAnimation(uint32_t durationMs, TClock* clock) {
  // A duration of 0 puts both keys at time 0, where the later one wins, so the level is 1 at once.
  std::vector<Key> keys = Linear({Level(0, 0.0f), Level(durationMs, 1.0f)});
  // Made before the keys are moved away, since its length is read from the last one.
  auto sequencer = OwnSequencer(keys, clock);
  return CreateAnimationFromKeyVector(std::move(keys), sequencer);
}

boost::shared_ptr<KeyedAnimation> CreateFadeOutAnimation(uint32_t delayMs, uint32_t durationMs,
                                                         TClock* clock) {
  std::vector<Key> keys;
  // Holds the full level through the delay. Delay 100 and duration 200 give keys at 0, 100 and
  // 300, with level 0.5 at 200.
  if (delayMs > 0) keys.push_back(Level(0, 1.0f));
  keys.push_back(Level(delayMs, 1.0f));
  keys.push_back(Level(delayMs + durationMs, 0.0f));
  keys = Linear(std::move(keys));
  auto sequencer = OwnSequencer(keys, clock);
  return CreateAnimationFromKeyVector(std::move(keys), sequencer);
}

boost::shared_ptr<KeyedAnimation> CreateFadeInOutAnimation(uint32_t fadeInMs, uint32_t holdMs,
                                                           uint32_t fadeOutMs, TClock* clock) {
  // Times 100, 300 and 200 give keys at 0, 100, 400 and 600.
  std::vector<Key> keys = Linear({Level(0, 0.0f), Level(fadeInMs, 1.0f),
                                  Level(fadeInMs + holdMs, 1.0f),
                                  Level(fadeInMs + holdMs + fadeOutMs, 0.0f)});
  auto sequencer = OwnSequencer(keys, clock);
  return CreateAnimationFromKeyVector(std::move(keys), sequencer);
}

boost::shared_ptr<KeyedAnimation> CreateLinearAnimation(const TVec3& from, const TVec3& to,
                                                        const boost::shared_ptr<Sequencer>& sequencer) {
  // Progress 0.37 is keyed time 3, so the value stands three tenths of the way.
  return CreateAnimationFromKeyVector(
      Linear({MakeKey(0, from), MakeKey(kPathKeyStepMs, to)}), sequencer);
}

boost::shared_ptr<KeyedAnimation> CreatePulseAnimation(const TVec3& a, const TVec3& b,
                                                       uint32_t periodMs, uint32_t count,
                                                       TClock* clock) {
  // An endless pulse needs the keys of one period only, as its sequencer repeats them.
  const uint32_t n = count > 0 ? count : 1;
  std::vector<Key> keys;
  keys.reserve(2 * n + 1);
  for (uint32_t i = 0; i < n; ++i) {
    keys.push_back(MakeKey(i * periodMs, a));
    // The half is rounded down: a period of 25 takes 12 ms to b and 13 ms back.
    keys.push_back(MakeKey(i * periodMs + periodMs / 2, b));
  }
  // Closes the last period on a, so an endless pulse wraps without a jump.
  keys.push_back(MakeKey(n * periodMs, a));
  auto sequencer = CreateBasicSequencer(n * periodMs, 0, clock, count > 0, false);
  return Finish(Linear(std::move(keys)), sequencer, "", false);
}

boost::shared_ptr<KeyedAnimation> CreateFlipPathAnimation(const std::vector<TVec3>& points,
                                                          const boost::shared_ptr<Sequencer>& sequencer) {
  std::vector<Key> keys;
  keys.reserve(points.size());
  // Every segment gets the same time, so longer ones move faster.
  for (size_t i = 0; i < points.size(); ++i)
    keys.push_back(MakeKey(uint32_t(i) * kPathKeyStepMs, points[i]));
  return Finish(Linear(std::move(keys)), sequencer, "", false);
}

boost::shared_ptr<KeyedAnimation> CreateSplinePathAnimation(
    const std::vector<TVec3>& controlPoints, uint32_t samples,
    const boost::shared_ptr<Sequencer>& sequencer) {
  // Callers get a null pointer here and must check for it.
  if (controlPoints.empty()) return boost::shared_ptr<KeyedAnimation>();
  const int m = int(controlPoints.size());
  // Points before the first and after the last repeat the end points.
  auto P = [&](int j) -> const TVec3& {
    return controlPoints[size_t(j < 0 ? 0 : j >= m ? m - 1 : j)];
  };
  std::vector<Key> keys;
  keys.reserve(size_t(samples) * size_t(m + 1) + 1);
  uint32_t time = 0;
  // There are m + 1 segments for m points. In segment 0 all four points are the first one, so the
  // path stands still for its duration.
  for (int i = 0; i <= m; ++i) {
    for (uint32_t k = 0; k < samples; ++k) {
      const double u = double(k) / double(samples);
      const double u2 = u * u, u3 = u2 * u;
      // The four weights add up to 1. At u = 0 they are 1/6, 4/6, 1/6 and 0, so the curve is drawn
      // towards inner control points rather than pinned to them.
      const double b0 = (1.0 - u) * (1.0 - u) * (1.0 - u) / 6.0;
      const double b1 = (3.0 * u3 - 6.0 * u2 + 4.0) / 6.0;
      const double b2 = (-3.0 * u3 + 3.0 * u2 + 3.0 * u + 1.0) / 6.0;
      const double b3 = u3 / 6.0;
      const TVec3 &p0 = P(i - 3), &p1 = P(i - 2), &p2 = P(i - 1), &p3 = P(i);
      const TVec3 point(float(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x),
                        float(b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y),
                        float(b0 * p0.z + b1 * p1.z + b2 * p2.z + b3 * p3.z));
      keys.push_back(MakeKey(time, point));
      time += kPathKeyStepMs;
    }
  }
  // The curve above stops short of the last point, and this key covers the rest. Four points with
  // 5 samples make 25 keys plus this one at 250 ms; with 0 samples it is the only key.
  keys.push_back(MakeKey(samples * uint32_t(m + 1) * kPathKeyStepMs, controlPoints.back()));
  return Finish(Linear(std::move(keys)), sequencer, "", false);
}

boost::shared_ptr<KeyedAnimation> CreateArcPathAnimation(const TVec2& centre, const TVec2& point,
                                                         uint32_t count, float sweepRadians,
                                                         uint32_t totalMs,
                                                         const boost::shared_ptr<Sequencer>& sequencer) {
  const TVec2 arm = point - centre;
  const double r = std::sqrt(double(arm.x) * arm.x + double(arm.y) * arm.y);
  // The angle of the unit vector from the centre to the point (0 when they coincide).
  const double a0 = r > 0.0 ? std::atan2(arm.y / r, arm.x / r) : 0.0;
  std::vector<KeyedAnimation::KeyDescriptor> descriptors(count);
  for (uint32_t i = 0; i < count; ++i) {
    // Dividing by count leaves out the end of the sweep: a full turn with count 4 gives 0, 90, 180
    // and 270 degrees from the start. Times divide by count - 1 instead, so a total of 300 gives
    // 0, 100, 200 and 300.
    const double angle = a0 + double(i) * double(sweepRadians) / double(count);
    KeyedAnimation::KeyDescriptor& d = descriptors[i];
    // A single point has no span to spread over: it stands at time 0.
    d.time = count > 1 ? uint32_t(std::trunc(double(i) * double(totalMs) / double(count - 1)))
                       : 0u;
    d.x = float(centre.x + std::cos(angle) * r);
    d.y = float(centre.y + std::sin(angle) * r);
    d.z = 0.0f;
    d.mode = KeyedAnimation::KeyDescriptor::kNone;
  }
  // Mode kNone makes the segments straight, so the arc is a chain of chords and a higher count
  // makes it rounder.
  return CreateAnimationFromDescriptors(descriptors, sequencer);
}

}  // namespace morvanto
