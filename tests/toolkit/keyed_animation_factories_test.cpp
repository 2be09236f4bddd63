// Keyed animations built in code: descriptors and their segment settings, ready-made keys,
// fades, the linear move, pulses, flip paths, splines and arcs, on a stepped virtual clock.
#include "toolkit/keyed_animation_factories.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fw/time.h"
#include "toolkit/named_animation.h"

namespace morvanto {
namespace {

using Key = KeyedAnimation::Key;
using Descriptor = KeyedAnimation::KeyDescriptor;

// Fills only time, x and the segment setting; param is read according to mode. With the default
// arguments the result is a plain linear key.
Descriptor D(uint32_t time, float x, int mode = Descriptor::kNone, float param = 0) {
  Descriptor d;
  d.time = time;
  d.x = x;
  d.mode = mode;
  d.param = param;
  return d;
}

class FactoryTest : public ::testing::Test {
 protected:
  // Virtual time is switched on and set to 0 before the clock starts, so the clock begins from a
  // known point and real time never enters a test.
  void SetUp() override {
    fw::TimeSource::UseVirtual(0);
    clock.Start();
  }
  // The registry and the virtual time outlive a single test, so both are reset here; otherwise
  // names and elapsed time would carry over into the next test.
  void TearDown() override {
    NamedAnimationRegistry::Destroy();
    fw::TimeSource::UseVirtual(0);
  }
  // Pass paused = true when a test places the animation itself through XAt, and leave it false
  // when the clock should drive it.
  boost::shared_ptr<Sequencer> OneShot(uint32_t ms, bool paused = false) {
    return CreateBasicSequencer(ms, 0, &clock, true, paused);
  }
  // x at `progress` of the animation's own sequencer.
  static float XAt(KeyedAnimation& a, float progress) {
    // SetProgress takes a fraction of the whole length, 0 to 1. Update has to follow, because GetX
    // returns the value worked out by the last evaluation.
    a.GetSequencer()->SetProgress(progress);
    a.Update();
    return a.GetX();
  }
  static std::vector<uint32_t> Times(const KeyedAnimation& a) {
    std::vector<uint32_t> out;
    for (const Key& k : a.GetKeys()) out.push_back(k.time);
    return out;
  }
  // Advances the shared virtual time but updates only the given animation. Step sizes add up over
  // successive calls.
  static void Step(KeyedAnimation& a, uint32_t ms) {
    fw::TimeSource::Advance(ms);
    a.Update();
  }
  TClock clock;
};

TEST_F(FactoryTest, DescriptorSettingsShapeTheSegmentAndLandOnTheNextKey) {
  struct Case {
    const char* what;
    int mode;
    float param;
    float half;  // x halfway through the segment
  };
  // The segment covers a distance of 100, with time t running from 0 to 1. Curve 100 gives 100·t²,
  // so 25 at half; curve 50 lies midway between that and the linear 50, so 37.5. Initial velocity
  // 150 needs acceleration -100 to arrive at 100: 150·0.5 - 50·0.25 = 62.5. Acceleration 80 needs
  // a starting velocity of 60: 60·0.5 + 40·0.25 = 40. A mode that is not recognised falls back to
  // linear.
  const Case cases[] = {
      {"linear", Descriptor::kNone, 0, 50},
      {"acc_curve 100: from rest", Descriptor::kAccelerationCurve, 100, 25},
      {"acc_curve 50", Descriptor::kAccelerationCurve, 50, 37.5f},
      {"initial velocity 150: fast then slow", Descriptor::kInitialVelocity, 150, 62.5f},
      {"acceleration 80", Descriptor::kAcceleration, 80, 40},
      {"unknown mode", 7, 99, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The setting sits on the first key and shapes the way to the second, which has none of its
    // own.
    auto a = CreateAnimationFromDescriptors({D(0, 0, c.mode, c.param), D(1000, 100)},
                                            OneShot(1000, true));
    EXPECT_EQ(a->GetName(), "undefined");
    EXPECT_EQ(a->GetDuration(), 1000u);
    EXPECT_FLOAT_EQ(XAt(*a, 0.5f), c.half);
    // Just before the end the curve must already be close to the next key, so that there is no
    // jump on arrival. The steepest finish here, curve 100, gives about 99.8.
    EXPECT_NEAR(XAt(*a, 0.999f), 100, 0.5f);
    EXPECT_FLOAT_EQ(XAt(*a, 1.0f), 100);
  }
}

TEST_F(FactoryTest, DescriptorTimesMayRepeatButNotGoBack) {
  auto a = CreateAnimationFromDescriptors({D(0, 0), D(1000, 1), D(1000, 2)}, OneShot(1000));
  EXPECT_EQ(Times(*a), (std::vector<uint32_t>{0, 1000, 1000}));
  // The message names the zero-based indexes of the offending pair and then their times: key 1 at
  // 1000 is followed by key 2 at 900.
  EXPECT_DEATH(CreateAnimationFromDescriptors({D(0, 0), D(1000, 1), D(900, 2)}, OneShot(1000)),
               "Times of animation keys 1 2 do not form increasing sequence 1000 > 900");
}

TEST_F(FactoryTest, TheFactoryEvaluatesOnceSoTheFirstKeyHasFired) {
  // The test makes no Update call, so both the fired key and the value 7 come from the evaluation
  // inside the factory.
  auto a = CreateAnimationFromDescriptors({D(0, 7), D(100, 8)}, OneShot(100));
  EXPECT_EQ(a->GetLastFiredKey(), 0);
  EXPECT_FLOAT_EQ(a->GetX(), 7);
}

TEST_F(FactoryTest, ReadyMadeKeysAreCopiedUnchanged) {
  std::vector<Key> keys = {Key(0, 0, 0, 0), Key(200, 100, 0, 0)};
  // Ready-made keys carry their own segment values, so the test fills in dx, distance and
  // acceleration by hand. Time counts as a fraction of the segment, not in seconds: halfway
  // through, 200 / 2 · 0.5² = 25, although the segment lasts only 200 ms.
  keys[0].dx = 100;
  keys[0].distance = 100;
  keys[0].acceleration = 200;  // from rest
  keys[0].name = "go";
  auto copied = CreateAnimationFromKeys(keys.data(), keys.size(), OneShot(200, true));
  EXPECT_EQ(copied->GetName(), "");
  EXPECT_EQ(copied->GetDuration(), 200u);
  EXPECT_EQ(copied->GetKeys()[0].name, "go");
  EXPECT_FLOAT_EQ(XAt(*copied, 0.5f), 25);
  auto moved = CreateAnimationFromKeyVector(keys, OneShot(200, true));
  EXPECT_FLOAT_EQ(XAt(*moved, 0.5f), 25);
  // A null pointer is accepted together with a count of 0 and gives an animation without keys, not
  // a null result.
  auto none = CreateAnimationFromKeys(nullptr, 0, OneShot(10));
  EXPECT_TRUE(none->GetKeys().empty());
}

TEST_F(FactoryTest, FadesRunOnTheirOwnSequencerFromNow) {
  fw::TimeSource::Advance(5000);  // each fade counts from the clock's time when made
  struct Case {
    const char* what;
    std::function<boost::shared_ptr<KeyedAnimation>()> make;
    std::vector<uint32_t> times;
    std::vector<std::pair<uint32_t, float>> levels;  // (ms after creation, level)
  };
  // Without a delay the fade out has two keys; a delay adds one, so the level holds at 1 until 200
  // ms and falls to 0 by 600 ms. The fade in is also stepped past its end, to 500 ms, to show that
  // the level stays at 1.
  Case cases[] = {
      {"fade in 400", [this] { return CreateFadeInAnimation(400, &clock); }, {0, 400},
       {{0, 0}, {100, 0.25f}, {300, 1}, {100, 1}}},
      {"fade out without delay", [this] { return CreateFadeOutAnimation(0, 400, &clock); }, {0, 400},
       {{0, 1}, {100, 0.75f}, {300, 0}}},
      {"fade out after 200", [this] { return CreateFadeOutAnimation(200, 400, &clock); }, {0, 200, 600},
       {{0, 1}, {200, 1}, {200, 0.5f}, {200, 0}}},
      {"in 100, hold 200, out 100",
       [this] { return CreateFadeInOutAnimation(100, 200, 100, &clock); },
       {0, 100, 300, 400},
       {{0, 0}, {50, 0.5f}, {50, 1}, {200, 1}, {50, 0.5f}, {50, 0}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fade = c.make();
    EXPECT_EQ(Times(*fade), c.times);
    EXPECT_EQ(fade->GetDuration(), c.times.back());
    // The steps accumulate: in the last case they land at 0, 50, 100, 300, 350 and 400 ms after
    // creation.
    for (auto [step, level] : c.levels) {
      Step(*fade, step);
      const TVec3 v = fade->GetValue();
      EXPECT_FLOAT_EQ(v.x, level);
      EXPECT_FLOAT_EQ(v.y, level);
      EXPECT_FLOAT_EQ(v.z, level);
    }
    EXPECT_TRUE(fade->IsFinished(false));
  }
}

TEST_F(FactoryTest, ALinearMoveTakesElevenValuesWhateverItsLength) {
  // The keys are only 10 ms apart and the value moves in whole milliseconds, which leaves the
  // eleven positions 0 to 10. The 3000 ms sequencer merely stretches them, so x moves in steps of
  // 50 / 10 = 5.
  auto move = CreateLinearAnimation(TVec3(0, 100, 0), TVec3(50, 0, 10), OneShot(3000, true));
  EXPECT_EQ(Times(*move), (std::vector<uint32_t>{0, 10}));
  std::vector<float> xs;
  for (int i = 0; i <= 300; ++i) {
    const float x = XAt(*move, float(i) / 300.0f);
    // Only changes are recorded, so a skipped value or a step backwards would alter the count of
    // eleven.
    if (xs.empty() || xs.back() != x) xs.push_back(x);
  }
  ASSERT_EQ(xs.size(), 11u);
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], 5.0f * float(i)) << i;
  const TVec3 end = move->GetValue();
  EXPECT_FLOAT_EQ(end.y, 0);
  EXPECT_FLOAT_EQ(end.z, 10);
}

TEST_F(FactoryTest, APulseOfThreeEndsAtAAndAnEndlessOneLoops) {
  // Each 200 ms pulse goes from A to B and back, so A sits at multiples of 200 and B halfway
  // between. The steps reach 100 ms (B), then 550 ms, midway from 2 back to 1, and finally 600 ms.
  auto pulse = CreatePulseAnimation(TVec3(1, 1, 1), TVec3(2, 2, 2), 200, 3, &clock);
  EXPECT_EQ(Times(*pulse), (std::vector<uint32_t>{0, 100, 200, 300, 400, 500, 600}));
  Step(*pulse, 100);
  EXPECT_FLOAT_EQ(pulse->GetX(), 2);
  Step(*pulse, 450);
  EXPECT_FLOAT_EQ(pulse->GetX(), 1.5f);
  EXPECT_FALSE(pulse->IsFinished(false));
  Step(*pulse, 50);
  EXPECT_FLOAT_EQ(pulse->GetX(), 1);
  EXPECT_TRUE(pulse->IsFinished(false));

  // A count of 0 means endless: the keys hold a single cycle and the sequencer repeats it. After
  // 100 steps of 25 ms it is back at a cycle start, so 50 ms more lands on B.
  auto endless = CreatePulseAnimation(TVec3(0, 0, 0), TVec3(10, 0, 0), 100, 0, &clock);
  EXPECT_EQ(Times(*endless), (std::vector<uint32_t>{0, 50, 100}));
  for (int i = 0; i < 100; ++i) Step(*endless, 25);  // 25 loops
  EXPECT_FALSE(endless->IsFinished(false));
  Step(*endless, 50);
  EXPECT_FLOAT_EQ(endless->GetX(), 10);
}

TEST_F(FactoryTest, AFlipPathPutsOneKeyPerPoint10MsApart) {
  auto path = CreateFlipPathAnimation({TVec3(1, 0, 0), TVec3(0, 1, 0), TVec3(-1, 0, 0)},
                                      OneShot(1000, true));
  EXPECT_EQ(Times(*path), (std::vector<uint32_t>{0, 10, 20}));
  path->GetSequencer()->SetProgress(0.25f);  // 5 ms: halfway to the second point
  path->Update();
  EXPECT_FLOAT_EQ(path->GetValue().x, 0.5f);
  EXPECT_FLOAT_EQ(path->GetValue().y, 0.5f);
}

TEST_F(FactoryTest, ASplineSamplesEachSegmentAndEndsOnTheLastPoint) {
  // No points means no animation at all, so callers have to check for null.
  EXPECT_EQ(CreateSplinePathAnimation({}, 4, OneShot(100)), nullptr);

  const std::vector<TVec3> points = {TVec3(0, 0, 0), TVec3(60, 0, 0), TVec3(120, 60, 0)};
  auto spline = CreateSplinePathAnimation(points, 4, OneShot(1000, true));
  ASSERT_NE(spline, nullptr);
  const std::vector<Key>& keys = spline->GetKeys();
  // The end points are repeated, so three points make four segments of four samples each, plus a
  // final key: 4 · 4 + 1 = 17, spaced 10 ms apart.
  ASSERT_EQ(keys.size(), 17u);
  EXPECT_EQ(keys.back().time, 160u);
  EXPECT_EQ(keys[15].time, 150u);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(keys[size_t(i)].x, 0) << i;  // segment 0
  // Segment 2 starts at (P0 + 4·P0 + P1) / 6.
  EXPECT_FLOAT_EQ(keys[8].x, 10);
  EXPECT_FLOAT_EQ(keys[8].y, 0);
  // Segment 3 starts at (P0 + 4·P1 + P2) / 6, the last sample of the last segment nears P2.
  EXPECT_FLOAT_EQ(keys[12].x, 60);
  // (0 + 4·0 + 60) / 6 = 10: the curve passes near the middle point (60, 0), not through it.
  EXPECT_FLOAT_EQ(keys[12].y, 10);
  EXPECT_FLOAT_EQ(keys[16].x, 120);
  EXPECT_FLOAT_EQ(keys[16].y, 60);
  spline->GetSequencer()->SetProgress(1.0f);
  spline->Update();
  EXPECT_FLOAT_EQ(spline->GetValue().x, 120);
}

TEST_F(FactoryTest, AnArcStopsOneStepShortOfItsSweepAtTheTotalTime) {
  // The radius is the distance from the centre to the start point, here 10. Four keys divide the
  // sweep into quarters but the time into thirds, so the last key stands at 3π/4 when the full 300
  // ms are reached.
  auto arc = CreateArcPathAnimation(TVec2(100, 100), TVec2(110, 100), 4, float(M_PI), 300,
                                    OneShot(300, true));
  EXPECT_EQ(Times(*arc), (std::vector<uint32_t>{0, 100, 200, 300}));
  const std::vector<Key>& keys = arc->GetKeys();
  const double r = 10;
  for (size_t i = 0; i < 4; ++i) {
    const double angle = double(i) * M_PI / 4;
    EXPECT_NEAR(keys[i].x, 100 + std::cos(angle) * r, 1e-4) << i;
    EXPECT_NEAR(keys[i].y, 100 + std::sin(angle) * r, 1e-4) << i;
    EXPECT_FLOAT_EQ(keys[i].z, 0);
  }
  EXPECT_EQ(arc->GetName(), "undefined");

  // Times are truncated; a start below the centre starts at its own angle.
  auto uneven = CreateArcPathAnimation(TVec2(0, 0), TVec2(0, 5), 4, float(M_PI), 100,
                                       OneShot(100, true));
  // 100 · i / 3 gives 33.3 and 66.7, which are cut to 33 and 66; the last key still lands exactly
  // on the total time.
  EXPECT_EQ(Times(*uneven), (std::vector<uint32_t>{0, 33, 66, 100}));
  EXPECT_NEAR(uneven->GetKeys()[0].x, 0, 1e-5);
  EXPECT_NEAR(uneven->GetKeys()[0].y, 5, 1e-5);

  // With one key there is no interval to divide the time by; the key gets time 0 and sits on the
  // start point.
  auto single = CreateArcPathAnimation(TVec2(0, 0), TVec2(3, 4), 1, 1.0f, 100, OneShot(100));
  EXPECT_EQ(Times(*single), std::vector<uint32_t>{0});
  EXPECT_FLOAT_EQ(single->GetX(), 3);
  // Zero steps give an animation without keys, whereas the spline factory returns null for an
  // empty path.
  auto none = CreateArcPathAnimation(TVec2(0, 0), TVec2(3, 4), 0, 1.0f, 100, OneShot(100));
  EXPECT_TRUE(none->GetKeys().empty());
}

}  // namespace
}  // namespace morvanto
