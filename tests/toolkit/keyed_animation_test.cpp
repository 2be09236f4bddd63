// Keyed animations on a stepped virtual clock: keyed time, linear and accelerated
// segments, which key fires and when, parents, seeking, key actions on named animations,
// key particle effects in an effect list, and key sounds.
#include "toolkit/keyed_animation.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "../shell/sound_fixture.h"
#include "fw/time.h"
#include "toolkit/effect.h"
#include "toolkit/effect_list.h"
#include "toolkit/named_animation.h"

namespace morvanto {
namespace {

using Key = KeyedAnimation::Key;

// An empty name leaves the key unnamed, which SeekToKey does not accept as a target.
Key MakeKey(uint32_t time, float x, float y = 0.0f, float z = 0.0f, const str& name = "") {
  Key k(time, x, y, z);
  k.name = name;
  return k;
}

// Fills the segment fields of linear keys, as the factories do.
void FillSegments(std::vector<Key>& keys) {
  // Written as i + 1 < size() because size() - 1 would wrap around for an empty vector. The last
  // key keeps its default segment fields, as no key follows it.
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    keys[i].dx = keys[i + 1].x - keys[i].x;
    keys[i].dy = keys[i + 1].y - keys[i].y;
    keys[i].dz = keys[i + 1].z - keys[i].z;
    keys[i].distance = std::sqrt(keys[i].dx * keys[i].dx + keys[i].dy * keys[i].dy +
                                 keys[i].dz * keys[i].dz);
  }
}

// Records what a keyed animation's event tells.
class EventLog : public Delegate<KeyedAnimationEventArg> {
 public:
  void Invoke(KeyedAnimationEventArg arg) override {
    // An entry reads "animation:key", so an unnamed animation gives an entry that starts with the
    // colon.
    fired.push_back(arg.animationName + ":" + arg.keyName);
    // Runs after the entry is stored, so the record is complete even if the action lets the
    // animation go.
    if (action) action();
  }
  std::vector<std::string> fired;
  std::function<void()> action;
};

// An effect that only counts what the list does with it.
class CountingEffect : public Effect {
 public:
  CountingEffect(uint32_t ms, TClock* clock, int* deaths)
      : Effect(ms, clock, false, ""), mDeaths(deaths) {}
  // The counter is optional, and it must outlive the effect when one is given.
  ~CountingEffect() override {
    if (mDeaths) ++*mDeaths;
  }
  void Start() override {
    // Counts restarts too, since a key that fires again starts the same effect again.
    ++starts;
    Effect::Start();
  }
  void Draw() override {}
  int starts = 0;

 private:
  int* mDeaths;
};

// Virtual time begins at 0 in each test, so NowMs() is also the number of milliseconds a test has
// stepped through.
class KeyedAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::TimeSource::UseVirtual(0);
    // Started after the switch to virtual time, so that the clock runs on the stepped time and not
    // on the real one.
    clock.Start();
  }
  void TearDown() override {
    // Drops the registered names, so that one test's "door" or "lamp" cannot be found by the next.
    NamedAnimationRegistry::Destroy();
    fw::TimeSource::UseVirtual(0);
  }

  // The fourth argument makes the run end after one pass; the looping tests pass false there.
  boost::shared_ptr<Sequencer> OneShot(uint32_t ms, bool paused = false) {
    return CreateBasicSequencer(ms, 0, &clock, true, paused);
  }

  // Works on its own copy of the keys: fills their segments, builds the animation and registers it
  // so that key actions can find it by name. Callers whose keys own a particle effect must move
  // the vector in, because copied keys arrive without the effect.
  boost::shared_ptr<KeyedAnimation> Make(std::vector<Key> keys,
                                         const boost::shared_ptr<Sequencer>& seq,
                                         const str& name = "", EffectList* effects = nullptr,
                                         uint32_t duration = UINT32_MAX) {
    FillSegments(keys);
    // UINT32_MAX stands for "not given": the run then ends at the last key's time, or is 0 long
    // without keys. A caller can therefore still ask for a real duration of 0.
    if (duration == UINT32_MAX) duration = keys.empty() ? 0 : keys.back().time;
    auto a = boost::make_shared<KeyedAnimation>(std::move(keys), duration, seq, effects, name);
    NamedAnimationRegistry::Instance()->Register(a);
    return a;
  }

  // Moves time on and updates the animation, as a frame would.
  static void Step(KeyedAnimation& a, uint32_t ms) {
    // Time moves before the update, so the animation is evaluated at the new time.
    fw::TimeSource::Advance(ms);
    a.Update();
  }

  TClock clock;
};

void ExpectValue(const TVec3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(KeyedAnimationTest, LinearSegmentFollowsTheProgress) {
  auto a = Make({MakeKey(0, 0, 0), MakeKey(1000, 100, 50)}, OneShot(1000));
  struct Row {
    uint32_t step;
    float x, y;
  };
  const Row rows[] = {{0, 0, 0}, {250, 25, 12.5f}, {500, 75, 37.5f}, {250, 100, 50},
                      {500, 100, 50}};  // held at the last key once the run is over
  // The steps add up to the times 0, 250, 750, 1000 and 1500 ms. At 750 ms the progress is 0.75,
  // which gives x = 75 and y = 37.5.
  for (const Row& r : rows) {
    Step(*a, r.step);
    SCOPED_TRACE("time " + std::to_string(fw::TimeSource::NowMs()));
    ExpectValue(a->GetValue(), r.x, r.y, 0);
  }
  EXPECT_FLOAT_EQ(a->GetX(), 100);
  EXPECT_TRUE(a->IsFinished(false));
}

TEST_F(KeyedAnimationTest, KeyedTimeIsTheTruncatedDurationTimesProgress) {
  // Keys 10 ms apart on a 1000 ms run: the value moves in tenths, never in between.
  auto a = Make({MakeKey(0, 0), MakeKey(10, 100)}, OneShot(1000));
  struct Row {
    uint32_t now;
    float x;
  };
  // Keyed time is trunc(10 x progress). At 199 ms that is trunc(1.99) = 1, a tenth of the way, so
  // x = 10; at 999 ms it is 9 and x = 90. Only the full run reaches 100.
  const Row rows[] = {{99, 0}, {100, 10}, {199, 10}, {250, 20}, {999, 90}, {1000, 100}};
  for (const Row& r : rows) {
    // The rows hold absolute times and the difference is unsigned, so they must be in ascending
    // order.
    fw::TimeSource::Advance(r.now - fw::TimeSource::NowMs());
    a->Update();
    EXPECT_FLOAT_EQ(a->GetX(), r.x) << "at " << r.now;
  }
}

TEST_F(KeyedAnimationTest, AcceleratedSegmentStartsSlowAndLandsOnTheNextKey) {
  std::vector<Key> keys = {MakeKey(0, 0), MakeKey(1000, 100)};
  FillSegments(keys);
  keys[0].initialVelocity = 0;
  // From rest the segment covers half the acceleration by its end, so 200 is what lands exactly on
  // the distance of 100. A quarter of the way in it has covered 100 x 0.0625 = 6.25.
  keys[0].acceleration = 200;
  auto a = boost::make_shared<KeyedAnimation>(keys, 1000, OneShot(1000), nullptr, "");
  struct Row {
    uint32_t step;
    float x;
  };
  // x = ½·200·u² of the distance 100 in the key's direction.
  const Row rows[] = {{0, 0}, {250, 6.25f}, {250, 25}, {250, 56.25f}, {250, 100}};
  for (const Row& r : rows) {
    Step(*a, r.step);
    EXPECT_FLOAT_EQ(a->GetX(), r.x) << "at " << fw::TimeSource::NowMs();
  }
}

TEST_F(KeyedAnimationTest, AcceleratedSegmentMovesEachComponentByItsShareOfTheDistance) {
  // A 3-4-5 segment with an initial velocity equal to the distance: linear in effect.
  std::vector<Key> keys = {MakeKey(0, 10, 20, 0), MakeKey(100, 40, 60, 0)};
  // The segment is (30, 40, 0), so its shares of the distance are 30/50 = 0.6 for x and 40/50 =
  // 0.8 for y.
  FillSegments(keys);  // distance 50
  keys[0].initialVelocity = 25;
  keys[0].acceleration = 50;  // ½·50 + 25 = 50: lands on the next key
  auto a = boost::make_shared<KeyedAnimation>(keys, 100, OneShot(100), nullptr, "");
  Step(*a, 50);
  // along = ½·50·0.25 + 25·0.5 = 18.75 of 50: x moves 18.75·0.6, y 18.75·0.8
  ExpectValue(a->GetValue(), 10 + 11.25f, 20 + 15, 0);
  Step(*a, 50);
  ExpectValue(a->GetValue(), 40, 60, 0);
}

TEST_F(KeyedAnimationTest, BeforeTheFirstKeyTheValueIsTheFirstKeysAndNothingFires) {
  EventLog log;
  auto a = Make({MakeKey(200, 7, 8, 9, "start"), MakeKey(1000, 100)}, OneShot(1000), "late");
  a->AddHandler(&log);
  // Nineteen steps of 10 ms stop at 190 ms, one step short of the first key at 200 ms.
  for (int i = 0; i < 19; ++i) {
    Step(*a, 10);
    ExpectValue(a->GetValue(), 7, 8, 9);
  }
  EXPECT_TRUE(log.fired.empty());
  // -1 means that no key has fired yet; otherwise this is the index of the key that fired last.
  EXPECT_EQ(a->GetLastFiredKey(), -1);
  Step(*a, 10);  // 200 ms: the first key is reached
  EXPECT_EQ(log.fired, std::vector<std::string>{"late:start"});
  EXPECT_EQ(a->GetLastFiredKey(), 0);
}

TEST_F(KeyedAnimationTest, OnlyTheKeyReachedInAFrameFires) {
  EventLog log;
  auto seq = OneShot(1000);
  auto a = Make({MakeKey(0, 0, 0, 0, "a"), MakeKey(100, 1, 0, 0, "b"),
                 MakeKey(400, 2, 0, 0, "c"), MakeKey(800, 3, 0, 0, "d"),
                 MakeKey(1000, 4, 0, 0, "e")},
                seq, "jump");
  a->AddHandler(&log);
  a->AddHandler(&log);  // held once
  // Progress 0.1 is keyed time 100, exactly on "b". "a" does not fire, as no update took place
  // while it was current.
  seq->SetProgress(0.1f);
  a->Update();
  // Keyed time 900 lies past both "c" and "d". Only the latest key reached fires, so "c" is
  // skipped and is not made up for later.
  seq->SetProgress(0.9f);
  a->Update();
  a->Update();  // the same key again: nothing
  EXPECT_EQ(log.fired, (std::vector<std::string>{"jump:b", "jump:d"}));
}

TEST_F(KeyedAnimationTest, OfKeysWithEqualTimesTheLaterIsCurrent) {
  EventLog log;
  auto a = Make({MakeKey(0, 0, 0, 0, "zero"), MakeKey(500, 10, 0, 0, "first"),
                 MakeKey(500, 20, 0, 0, "second"), MakeKey(1000, 30)},
                OneShot(1000), "equal");
  a->AddHandler(&log);
  // Both middle keys are reached at 500 ms. The value jumps to the later one, and "first" neither
  // shows nor fires.
  Step(*a, 500);
  EXPECT_FLOAT_EQ(a->GetX(), 20);
  Step(*a, 250);
  // Halfway from "second" to the last key: 20 + (30 - 20) x 250 / 500 = 25.
  EXPECT_FLOAT_EQ(a->GetX(), 25);
  EXPECT_EQ(log.fired, std::vector<std::string>{"equal:second"});
}

TEST_F(KeyedAnimationTest, AKeyFiresAgainOnlyAfterAnotherKeyFired) {
  EventLog log;
  // A looping 100 ms run: "a" at 0, "b" at 50.
  auto looping = CreateBasicSequencer(100, 0, &clock, false, false);
  auto a = Make({MakeKey(0, 0, 0, 0, "a"), MakeKey(50, 1, 0, 0, "b"), MakeKey(100, 2)},
                looping, "loop");
  a->AddHandler(&log);
  // Evaluates the run at 0 ms, which fires the first "a" before any time has passed.
  a->Update();
  // "b" fires at 50 and 150 ms, "a" again at 100 and 200 ms. The last "a" shows that the run is
  // back at its start at exactly 200 ms, not resting on the key at 100.
  for (int i = 0; i < 8; ++i) Step(*a, 25);  // two loops
  EXPECT_EQ(log.fired, (std::vector<std::string>{"loop:a", "loop:b", "loop:a", "loop:b",
                                                  "loop:a"}));

  // A single key fires once, however often it is evaluated.
  EventLog single;
  auto b = Make({MakeKey(0, 5, 0, 0, "only")}, CreateBasicSequencer(100, 0, &clock, false, false),
                "single");
  b->AddHandler(&single);
  // 300 ms make three loops of the sequencer. No other key fires in between, so the return to the
  // start does not fire the key again.
  for (int i = 0; i < 10; ++i) Step(*b, 30);
  EXPECT_EQ(single.fired, std::vector<std::string>{"single:only"});
  EXPECT_FLOAT_EQ(b->GetX(), 5);
}

TEST_F(KeyedAnimationTest, WithoutKeysTheValueIsZero) {
  auto a = Make({}, OneShot(100));
  // An animation without keys must survive an update: there is no first or last key to read, and
  // Make gives it a duration of 0.
  Step(*a, 50);
  ExpectValue(a->GetValue(), 0, 0, 0);
}

TEST_F(KeyedAnimationTest, AChildAddsItsParentsValueAndWaitsForItWhenAsked) {
  auto parent = Make({MakeKey(0, 0), MakeKey(500, 10)}, OneShot(500));
  auto child = Make({MakeKey(0, 0, 0), MakeKey(200, 0, 20)}, OneShot(200));
  child->SetParent(parent);
  Step(*child, 100);  // the child updates its parent
  // The parent is at 100 of its 500 ms and adds x = 2; the child is at 100 of its 200 ms and has y
  // = 10 of its own. GetOwnValue leaves out the parent's share.
  ExpectValue(child->GetValue(), 2, 10, 0);
  ExpectValue(child->GetOwnValue(), 0, 10, 0);
  Step(*child, 100);
  // After 200 ms the child's own run is over but the parent's is not. The argument decides whether
  // the parent is asked too.
  EXPECT_TRUE(child->IsFinished(false));
  EXPECT_FALSE(child->IsFinished(true));
  Step(*child, 300);
  ExpectValue(child->GetValue(), 10, 20, 0);
  EXPECT_TRUE(child->IsFinished(true));
}

TEST_F(KeyedAnimationTest, AParentLoopIsRefused) {
  auto a = Make({MakeKey(0, 1)}, OneShot(100));
  auto b = Make({MakeKey(0, 2)}, OneShot(100));
  auto c = Make({MakeKey(0, 4)}, OneShot(100));
  // Builds the chain c -> b -> a, along which values add up: 4 + 2 + 1 = 7 for c.
  b->SetParent(a);
  c->SetParent(b);
  a->SetParent(c);  // c -> b -> a -> c would never end
  a->SetParent(a);
  // Both refused calls leave the parent as it was, here none. An accepted loop would make the
  // update and the sum run round without end.
  EXPECT_EQ(a->GetParent(), nullptr);
  c->Update();
  EXPECT_FLOAT_EQ(c->GetX(), 7);
}

TEST_F(KeyedAnimationTest, SeekToKeySetsTheProgressOfTheFirstKeyOfThatName) {
  // A paused sequencer, so only the seeks can change its progress.
  auto seq = OneShot(2000, true);
  auto a = Make({MakeKey(0, 0), MakeKey(500, 1, 0, 0, "open"), MakeKey(1500, 2, 0, 0, "open"),
                 MakeKey(2000, 3)},
                seq);
  a->SeekToKey("open");
  // The first "open" lies at 500 of 2000 ms, hence 0.25; the second one, at 1500, would have given
  // 0.75.
  EXPECT_FLOAT_EQ(seq->GetProgress(), 0.25f);
  seq->SetProgress(0.5f);
  a->SeekToKey("shut");  // no such key
  a->SeekToKey("");      // unnamed keys are not targets
  EXPECT_FLOAT_EQ(seq->GetProgress(), 0.5f);

  // A zero duration seeks to the start.
  auto flat = boost::make_shared<KeyedAnimation>(
      std::vector<Key>{MakeKey(0, 0, 0, 0, "here")}, 0, seq, nullptr, "");
  // The shared sequencer still stands at 0.5, so the 0 below proves that the seek happened. With a
  // duration of 0 the progress cannot be had by dividing the key's time by it.
  flat->SeekToKey("here");
  EXPECT_FLOAT_EQ(seq->GetProgress(), 0.0f);
}

TEST_F(KeyedAnimationTest, KeyActionsDriveNamedAnimationsAndSkipUnknownNames) {
  auto doorSeq = OneShot(1000);
  auto door = Make({MakeKey(0, 0), MakeKey(600, 6, 0, 0, "open"), MakeKey(1000, 10)}, doorSeq,
                   "door");
  // Starts paused, so that the resume at key 1 has something to change.
  auto lampSeq = OneShot(1000, true);
  auto lamp = Make({MakeKey(0, 0), MakeKey(1000, 10)}, lampSeq, "lamp");
  auto fanSeq = OneShot(1000);
  auto fan = Make({MakeKey(0, 0), MakeKey(1000, 10)}, fanSeq, "fan");

  std::vector<Key> keys = {MakeKey(0, 0), MakeKey(100, 1), MakeKey(200, 2), MakeKey(300, 3)};
  // The unknown name comes before the known one here, so a failed lookup must go on to the next
  // name and not end the action.
  keys[1].pauseNames = {"nobody", "door"};
  keys[1].resumeNames = {"lamp", "ghost"};
  keys[2].playNames = {"fan", "missing"};
  KeyedAnimation::SeekAction byProgress;
  byProgress.animationName = "lamp";
  byProgress.progress = 0.5f;
  KeyedAnimation::SeekAction byKey;
  byKey.animationName = "door";
  byKey.keyName = "open";
  // Chooses between the two forms of a seek: to the time of the named key when true, to the given
  // progress when left unset, as in byProgress.
  byKey.byKey = true;
  KeyedAnimation::SeekAction unknown;
  unknown.animationName = "phantom";
  unknown.byKey = true;
  unknown.keyName = "x";
  keys[3].seekActions = {unknown, byProgress, byKey};
  auto driver = Make(keys, OneShot(300), "driver");

  // The three steps reach 150, 250 and 350 ms. Each update finds a key that has not fired yet, so
  // none is skipped; the last one is held at key 3, as the run ends at 300 ms.
  Step(*driver, 150);  // key 1: door paused, lamp resumed
  EXPECT_TRUE(doorSeq->IsPaused());
  EXPECT_FALSE(lampSeq->IsPaused());
  // Moves the fan away from its start, so that a progress of 0 afterwards can only come from the
  // restart.
  fanSeq->SetProgress(0.7f);
  Step(*driver, 100);  // key 2: fan restarted
  EXPECT_FLOAT_EQ(fanSeq->GetProgress(), 0.0f);
  EXPECT_FALSE(fanSeq->IsPaused());
  Step(*driver, 100);  // key 3: the seeks
  EXPECT_FLOAT_EQ(lampSeq->GetProgress(), 0.5f);
  // "open" lies at 600 of the door's 1000 ms. The door is still paused from key 1, so the seek
  // works on a paused animation too.
  EXPECT_FLOAT_EQ(doorSeq->GetProgress(), 0.6f);
}

TEST_F(KeyedAnimationTest, AnAnonymousAnimationRaisesItsEventWithItsOwnName) {
  EventLog log;
  auto a = Make({MakeKey(0, 0, 0, 0, "go")}, OneShot(10), "undefined");
  a->AddHandler(&log);
  a->Update();
  EXPECT_EQ(log.fired, std::vector<std::string>{"undefined:go"});
  // The event carries the name "undefined", yet the registry does not hand out an animation under
  // it.
  EXPECT_EQ(NamedAnimationRegistry::Instance()->Find("undefined", true), nullptr);
  // The result tells whether the handler was held, so a second removal returns false.
  EXPECT_TRUE(a->RemoveHandler(&log));
  EXPECT_FALSE(a->RemoveHandler(&log));
}

TEST_F(KeyedAnimationTest, AListenerMayLetTheLastOwnerGoDuringTheEvent) {
  EventLog log;
  auto a = Make({MakeKey(0, 0), MakeKey(10, 1, 0, 0, "bye"), MakeKey(20, 2)}, OneShot(20));
  a->AddHandler(&log);
  // The handler empties `a` in the middle of the update, so the step goes through a plain pointer.
  // After the step that pointer must not be used.
  KeyedAnimation* raw = a.get();
  log.action = [&a] { a.reset(); };
  Step(*raw, 10);  // the update finishes on a live object; then it goes
  EXPECT_EQ(log.fired.size(), 1u);
  EXPECT_EQ(a, nullptr);
}

TEST_F(KeyedAnimationTest, AKeysParticleEffectRunsInTheEffectListEachTimeTheKeyFires) {
  EffectList effects(&clock);
  int deaths = 0;
  auto* burst = new CountingEffect(50, &clock, &deaths);
  std::vector<Key> keys = {MakeKey(0, 0), MakeKey(100, 1), MakeKey(200, 2)};
  // Set on the key inside the vector: the initializer list above copies its keys, and a copied key
  // does not take the effect along.
  keys[1].SetParticleEffect(burst);
  // Marks the effect as owned elsewhere, so that the list does not delete it when it ends.
  EXPECT_TRUE(burst->IsKeptAlive());
  auto looping = CreateBasicSequencer(200, 0, &clock, false, false);
  // The keys are moved in, as copies would reach the animation without the effect.
  auto a = Make(std::move(keys), looping, "sparks", &effects);
  ASSERT_EQ(a->GetKeys()[1].GetParticleEffect(), burst);

  for (int i = 0; i < 10; ++i) Step(*a, 10);  // 100 ms: the key fires
  EXPECT_EQ(burst->starts, 1);
  EXPECT_TRUE(effects.Contains(burst));
  // 60 ms more lead to 160 ms, past the effect's end at 150 ms.
  for (int i = 0; i < 6; ++i) {
    Step(*a, 10);
    effects.Update();
  }
  // Ended after its 50 ms: dropped from the list, but the key still owns it.
  EXPECT_FALSE(effects.Contains(burst));
  EXPECT_EQ(deaths, 0);

  // 140 ms more lead to 300 ms, which is 100 ms into the second loop, where the key fires again.
  for (int i = 0; i < 14; ++i) Step(*a, 10);  // next loop, 100 ms again
  EXPECT_EQ(burst->starts, 2);
  EXPECT_EQ(effects.size(), 1u);

  // Going with its animation, the running effect leaves the list first.
  a.reset();
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(effects.empty());
  // The list must have no pointer left to the deleted effect, which this update would otherwise
  // follow.
  effects.Update();
}

TEST_F(KeyedAnimationTest, AKeyFiredWhileItsEffectStillRunsRestartsItInPlace) {
  // Declared before the animation and therefore destroyed after it, so the running effect can
  // still leave the list when its key goes.
  EffectList effects(&clock);
  auto* burst = new CountingEffect(1000, &clock, nullptr);
  std::vector<Key> keys = {MakeKey(0, 0), MakeKey(10, 1), MakeKey(20, 2)};
  keys[1].SetParticleEffect(burst);
  auto looping = CreateBasicSequencer(20, 0, &clock, false, false);
  auto a = Make(std::move(keys), looping, "", &effects);
  // Eight steps of 5 ms: the key at 10 ms fires at 10 and 30 ms while the effect needs 1000 ms. At
  // 40 ms the restarted effect has run 10 of 1000 ms, a progress of 0.01, and it is still in the
  // list only once.
  for (int i = 0; i < 8; ++i) {
    Step(*a, 5);
    effects.Update();
  }
  EXPECT_EQ(burst->starts, 2);
  EXPECT_EQ(effects.size(), 1u);
  EXPECT_FLOAT_EQ(burst->GetSequencer()->GetProgress(), 0.01f);  // restarted at 30 ms
}

TEST_F(KeyedAnimationTest, ACopiedKeyLeavesTheParticleEffectWithTheOriginal) {
  int deaths = 0;
  Key original = MakeKey(100, 1, 2, 3, "k");
  original.sound = "ding";
  original.SetParticleEffect(new CountingEffect(10, &clock, &deaths));
  Key copy(original);
  EXPECT_EQ(copy.time, 100u);
  EXPECT_EQ(copy.name, "k");
  EXPECT_EQ(copy.sound, "ding");
  EXPECT_EQ(copy.GetParticleEffect(), nullptr);
  EXPECT_NE(original.GetParticleEffect(), nullptr);
  // A move hands the effect over with the key, so nothing is deleted here.
  Key moved(std::move(original));
  EXPECT_NE(moved.GetParticleEffect(), nullptr);
  EXPECT_EQ(deaths, 0);
  // Assigning a key without an effect deletes the one held before; otherwise it would leak.
  moved = copy;
  EXPECT_EQ(deaths, 1);
}

// ---- key sounds, with the game's sound manager --------------------------------------------

class KeySoundTest : public soundfixture::SoundManagerFixture {
 protected:
  void WriteContent() override {
    WriteLevel("sounds/ding.wav", 2000, 0.5f);
    // A key names the entry "ding", while a playing instance reports the file behind it, which is
    // what Dings() compares.
    WriteDatabase("return { ding = { 'sounds/ding.wav' } }\n");
  }
  // Counts the manager's instances of the file and checks on the way that each one plays on
  // channel 0 at full volume.
  size_t Dings() const {
    size_t n = 0;
    for (const auto& i : manager->GetInstances())
      if (i->GetSound()->GetName() == "sounds/ding.wav") {
        EXPECT_EQ(i->GetChannel(), 0);
        EXPECT_FLOAT_EQ(i->GetVolume(), 1.0f);
        ++n;
      }
    return n;
  }
};

TEST_F(KeySoundTest, AKeySoundPlaysOnceWhenItsKeyIsReached) {
  TClock clock;
  clock.Start();
  std::vector<Key> keys = {MakeKey(0, 0), MakeKey(100, 1), MakeKey(500, 2)};
  keys[1].sound = "ding";
  auto a = boost::make_shared<KeyedAnimation>(
      keys, 500, CreateBasicSequencer(500, 0, &clock, true, false), nullptr, "");
  // Nine steps of 10 ms end at 90 ms, just before the key at 100 ms.
  for (int i = 0; i < 9; ++i) {
    Run(10);
    a->Update();
  }
  EXPECT_EQ(Dings(), 0u);
  // Up to 390 ms the same key stays current through many updates, yet its sound must have been
  // started only once.
  for (int i = 0; i < 30; ++i) {
    Run(10);
    a->Update();
  }
  EXPECT_EQ(Dings(), 1u);
}

}  // namespace
}  // namespace morvanto
