// Keyed animations read from content tables: keyed tables and templates (keys, segment
// settings by presence, actions, seeks, the override and the name), extended frame
// tables (runs, their lengths and frame values), the unsigned range reader, the particle
// effect of a key, and every content error's exact message (in death tests).
#include "toolkit/keyed_animation_tables.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

#include "fw/script.h"
#include "fw/time.h"
#include "toolkit/effect.h"
#include "toolkit/named_animation.h"
#include "toolkit/particles_effect.h"

namespace morvanto {
namespace {

using testsupport::LogLine;

using Key = KeyedAnimation::Key;

// What a key's particle effect factory was given, and the effects it made.
struct ParticleLog {
  // Both lists grow by one entry per call, so the same index in each describes the same effect.
  std::vector<std::string> scripts;
  std::vector<TClock*> clocks;
};
// The factory is a plain function pointer and can't carry state, so the log reaches it through
// this global. It points at a local of the running test and is cleared in TearDown before another
// test can write through it.
ParticleLog* gParticleLog = nullptr;

// A minimal effect that draws nothing, so tests can follow how a key creates and holds its effect
// without loading a particle script.
class StubParticles : public Effect {
 public:
  explicit StubParticles(TClock* clock) : Effect(100, clock, false, "") {}
  void Draw() override {}
};

// Records what it was given before making the effect. Without a log it still returns a working
// stub.
Effect* MakeStubParticles(TLuaTable* table, TClock* clock) {
  if (gParticleLog) {
    gParticleLog->scripts.push_back(table->GetString("script", ""));
    gParticleLog->clocks.push_back(clock);
  }
  return new StubParticles(clock);
}

class KeyedTableTest : public ::testing::Test {
 protected:
  // In the threadsafe style a death test starts the program anew and runs the same test again up
  // to the fatal statement. SetUp therefore runs in the child as well, and everything the
  // statement relies on has to be built by the test itself.
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fw::TimeSource::UseVirtual(0);
    clock.Start();
    script.reset(new TScript());
  }
  // Locals of the test body, including its Lua tables, are already gone when this runs, so the
  // script is released after the tables taken from it. The factory, the log pointer and the
  // registry are global and would otherwise leak into the next test.
  void TearDown() override {
    SetKeyParticleEffectFactory(nullptr);
    gParticleLog = nullptr;
    NamedAnimationRegistry::Destroy();
    script.reset();
    fw::TimeSource::UseVirtual(0);
  }
  // Each call assigns the same Lua global anew. A constructor with a syntax error is recorded as a
  // failure, but the function carries on, so a caller that depends on the table should check the
  // result as the error test does.
  std::unique_ptr<TLuaTable> Table(const std::string& constructor) {
    EXPECT_TRUE(script->DoLuaString(("keyed_test_table = " + constructor).c_str())) << constructor;
    return std::unique_ptr<TLuaTable>(script->GetGlobalTable("keyed_test_table"));
  }
  // A paused sequencer ignores the clock, so a position changes only through SetProgress or a seek
  // action.
  boost::shared_ptr<Sequencer> Paused(uint32_t ms) {
    return CreateBasicSequencer(ms, 0, &clock, true, true);
  }
  // The table object is released on return, so the keys, names and actions that tests check
  // afterwards are what the animation itself holds.
  boost::shared_ptr<KeyedAnimation> Keyed(const std::string& constructor, uint32_t ms = 1000) {
    auto t = Table(constructor);
    return CreateAnimationFromTable(t.get(), Paused(ms), nullptr, &clock);
  }
  // Passes the one type name the extended reader is shown to accept; another name is fatal, as the
  // end of the error test checks.
  boost::shared_ptr<KeyedAnimation> Extended(const std::string& constructor) {
    auto t = Table(constructor);
    return CreateExtendedAnimationFromTable(t.get(), Paused(1000), "animation_extended", nullptr,
                                            &clock);
  }
  // Update must follow SetProgress, because it evaluates the keys at the new position and fires
  // those that were reached.
  static float XAt(KeyedAnimation& a, float progress) {
    a.GetSequencer()->SetProgress(progress);
    a.Update();
    return a.GetX();
  }
  static std::vector<uint32_t> Times(const KeyedAnimation& a) {
    std::vector<uint32_t> out;
    for (const Key& k : a.GetKeys()) out.push_back(k.time);
    return out;
  }

  TClock clock;
  std::unique_ptr<TScript> script;
};

// ---- content errors ----------------------------------------------------------------------

TEST_F(KeyedTableTest, EveryContentErrorStopsWithItsExactMessage) {
  // The flag picks the reader: false for keyed tables, true for extended frame tables. The message
  // has to match to the character, including the double space in the one about too big values.
  struct Case {
    const char* what;
    const char* table;
    const char* message;
    bool extended;
  };
  // Negative numbers show up in messages as unsigned 32-bit values: -5 becomes 4294967296 - 5 =
  // 4294967291. A missing frame_start is reported like -1, as 4294967295. Key indexes count from
  // zero. Times are compared while the keys are read, so a backward step is reported before a
  // malformed entry further on. A particle effect is checked for duration first, then
  // stayDuration, then start_pos, so a table lacking several of them names the first. An empty
  // seek key or a negative progress counts as not given.
  const Case cases[] = {
      {"entry that is no table", "{ { time = 0 }, 5 }", "Animation table contains malformed entry",
       false},
      {"hole among the keys", "{ { time = 0 }, nil, { time = 10 } }",
       "Animation table contains malformed entry", false},
      {"negative time", "{ { time = 0 }, { time = -5 } }",
       "Animation key can not have negative time 4294967291", false},
      {"time beyond 32 bits", "{ { time = 4294967296 } }",
       "Table element 'time' contains too big  value.", false},
      {"both acceleration and initial velocity",
       "{ { time = 0, acceleration = 2, init_velocity = 1 }, { time = 10 } }",
       "Animation table contains malformed entry - both values set 'acceleration' and "
       "'init_velocity'",
       false},
      {"times going back", "{ { time = 0 }, { time = 1000 }, { time = 900 } }",
       "Times of animation keys 1 2 do not form increasing sequence 1000 > 900", false},
      {"times going back are found before a later malformed key",
       "{ { time = 500 }, { time = 100 }, 'oops' }",
       "Times of animation keys 0 1 do not form increasing sequence 500 > 100", false},
      {"override shorter than the keys", "{ duration_override = 999, { time = 0 }, { time = 1000 } }",
       "Table element 'duration_override' can not be smaller than 1000.000000.", false},
      {"negative override on an empty list", "{ duration_override = -1 }",
       "Table element 'duration_override' can not be smaller than 0.000000.", false},
      {"seek without a name", "{ { action_seek = { { progress = 0.5 } } } }",
       "Please specify animation name in seek action", false},
      {"seek element that is no table", "{ { action_seek = { 'door' } } }",
       "Please specify animation name in seek action", false},
      {"seek without a position", "{ { action_seek = { { animation_name = 'door' } } } }",
       "Please specify seek position. Use \"progress\" or \"key\"", false},
      {"seek with an empty key and a negative progress",
       "{ { action_seek = { { animation_name = 'door', key = '', progress = -0.5 } } } }",
       "Please specify seek position. Use \"progress\" or \"key\"", false},
      {"particle effect without its times",
       "{ { time = 0 }, { time = 5, particle_effect = { script = 'particleeffects/sparkle.lua',"
       " start_pos = { x = 1, y = 2 } } } }",
       "Particle effect of animation key 1 has no 'duration'", false},
      {"particle effect without its stay",
       "{ { particle_effect = { duration = 1, start_pos = { x = 1, y = 2 } } } }",
       "Particle effect of animation key 0 has no 'stayDuration'", false},
      {"particle effect without its start",
       "{ { particle_effect = { duration = 1, stayDuration = 1 } } }",
       "Particle effect of animation key 0 has no 'start_pos'", false},
      {"particle effect without a coordinate",
       "{ { particle_effect = { duration = 1, stayDuration = 1, start_pos = { x = 1 } } } }",
       "Particle effect of animation key 0 has no 'start_pos.y'", false},
      {"run without frame_start", "{ { frame_end = 3 } }",
       "Animation frame_start must be presented and can not have negative value 4294967295", true},
      {"negative frame_start", "{ { frame_start = -2 } }",
       "Animation frame_start must be presented and can not have negative value 4294967294", true},
      {"negative frame_end", "{ { frame_start = 2, frame_end = -1 } }",
       "Animation frame_end can not have negative value 4294967295", true},
      {"run that is no table", "{ { frame_start = 0 }, true }",
       "Animation table contains malformed entry", true},
      {"negative run duration", "{ { frame_start = 0, duration = -10 } }",
       "Table element 'duration' can not be negative number.", true},
      {"frame rate of zero", "{ default_framerate = 0, { frame_start = 0 } }",
       "Animation default_framerate must be bigger than zero", true},
      {"seek in a run without a position",
       "{ { frame_start = 0, action_seek = { { animation_name = 'x' } } } }",
       "Please specify seek position. Use \"progress\" or \"key\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = Table(c.table);
    // Stops here if the constructor gave no table; otherwise a death could come from the missing
    // table and not from the content error under test.
    ASSERT_TRUE(t);
    if (c.extended) {
      // The sequencer is created inside the death statement and so belongs to the child process;
      // the parent sees only the exit and the output.
      EXPECT_DEATH(CreateExtendedAnimationFromTable(t.get(), Paused(10), "animation_extended",
                                                    nullptr, &clock),
                   LogLine(c.message));
    } else {
      EXPECT_DEATH(CreateAnimationFromTable(t.get(), Paused(10), nullptr, &clock),
                   LogLine(c.message));
    }
  }
  // The table itself is valid, so only the unsupported type name can end the process.
  auto frames = Table("{ { frame_start = 0 } }");
  EXPECT_DEATH(CreateExtendedAnimationFromTable(frames.get(), Paused(10), "animation", nullptr,
                                                &clock),
               LogLine("Type animation not implemented"));
}

TEST_F(KeyedTableTest, UnsignedInRangePassesItsBoundsAndTruncates) {
  // The limits are compared with the number as written, before truncation: 200.25 would become 200
  // and fit, yet it is rejected, while 150.9 passes and is then cut to 150.
  auto t = Table("{ lo = 100, hi = 200, mid = 150.9, below = 99.5, above = 200.25, nan = 0/0 }");
  EXPECT_EQ(GetUnsignedInRange(t.get(), "lo", 0, 100, 200), 100u);
  EXPECT_EQ(GetUnsignedInRange(t.get(), "hi", 0, 100, 200), 200u);
  EXPECT_EQ(GetUnsignedInRange(t.get(), "mid", 0, 100, 200), 150u);
  // The largest 32-bit value must come through exactly, both as the default and as the upper
  // bound. A float on the way would round it to 4294967296.
  EXPECT_EQ(GetUnsignedInRange(t.get(), "absent", 4294967295u, 0, 4294967295u), 4294967295u);
  EXPECT_DEATH(GetUnsignedInRange(t.get(), "below", 0, 100, 200),
               LogLine("Table element 'below' can not be smaller than 100.000000."));
  EXPECT_DEATH(GetUnsignedInRange(t.get(), "above", 0, 100, 200),
               LogLine("Table element 'above' can not be bigger than 200.000000."));
  // The default gets the same check as a value from the table, so a default outside the range is
  // fatal when the element is absent.
  EXPECT_DEATH(GetUnsignedInRange(t.get(), "absent", 50, 100, 200),
               LogLine("Table element 'absent' can not be smaller than 100.000000."));
  // A NaN compares false with everything, so a plain "greater than the maximum" test would let it
  // through. It has to be reported as too big, and the default of 150 does not replace it.
  EXPECT_DEATH(GetUnsignedInRange(t.get(), "nan", 150, 100, 200),
               LogLine("Table element 'nan' can not be bigger than 200.000000."));
}

// ---- keyed tables --------------------------------------------------------------------------

TEST_F(KeyedTableTest, KeysTakeTheirValuesAndEqualTimesAreAccepted) {
  // 1000.9 is cut to 1000 before the order is checked, so the key after it at 1000 counts as equal
  // and not as going back.
  auto a = Keyed("{ { time = 0, x = 1, y = 2, z = 3 }, { time = 1000.9, x = 4 }, { time = 1000 } }");
  EXPECT_EQ(Times(*a), (std::vector<uint32_t>{0, 1000, 1000}));
  EXPECT_EQ(a->GetDuration(), 1000u);
  EXPECT_EQ(a->GetName(), "undefined");
  const Key& first = a->GetKeys()[0];
  EXPECT_FLOAT_EQ(first.y, 2);
  EXPECT_FLOAT_EQ(first.z, 3);
  // Each key stores the way to the next: 4 - 1 = 3 in x, and 0 - 2 = -2 in y, because a coordinate
  // that is left out reads as 0.
  EXPECT_FLOAT_EQ(first.dx, 3);  // segments are completed
  EXPECT_FLOAT_EQ(first.dy, -2);
  // Evaluated once when made: the first key has fired and gives the value.
  EXPECT_EQ(a->GetLastFiredKey(), 0);
  EXPECT_FLOAT_EQ(a->GetX(), 1);

  // A table without keys is valid and gives an animation of length 0.
  auto empty = Keyed("{}");
  EXPECT_TRUE(empty->GetKeys().empty());
  EXPECT_EQ(empty->GetDuration(), 0u);
}

TEST_F(KeyedTableTest, SegmentSettingsCountByPresenceNotByValue) {
  struct Case {
    const char* what;
    const char* first;  // the settings of the first key; the second is at (100, 0, 0)
    float half;         // x halfway through the segment
  };
  // When several settings are present, acc_curve comes before init_velocity, and init_velocity
  // before acceleration. Presence matters because 0 has a meaning of its own: an init_velocity of
  // 0 starts from rest (25 at half), while leaving it out gives linear motion (50). An
  // acceleration of 0 may stand beside init_velocity; the error test shows that 2 beside 1 is
  // fatal.
  const Case cases[] = {
      {"linear", "", 50},
      {"acc_curve 100: from rest, 25 halfway", "acc_curve = 100", 25},
      {"acc_curve given as a string", "acc_curve = '100'", 25},
      {"acc_curve wins over init_velocity", "acc_curve = 100, init_velocity = 80", 25},
      {"init_velocity 0 given: from rest as well", "init_velocity = 0", 25},
      {"init_velocity 150: fast, then slow", "init_velocity = 150", 62.5f},
      {"init_velocity wins over acceleration 0", "init_velocity = 150, acceleration = 0", 62.5f},
      {"acceleration 80", "acceleration = 80", 40},
      {"acceleration 0 given: linear", "acceleration = 0", 50},
      {"an empty string is not given", "acc_curve = ''", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The settings are pasted in after a comma. For the linear case that leaves a trailing comma,
    // which Lua allows in a table constructor.
    auto a = Keyed(std::string("{ { time = 0, x = 0, ") + c.first + " }, { time = 1000, x = 100 } }");
    EXPECT_FLOAT_EQ(XAt(*a, 0.5f), c.half);
    EXPECT_FLOAT_EQ(XAt(*a, 1.0f), 100);
    // The last key keeps its own settings; its segment values stay 0.
    EXPECT_FLOAT_EQ(a->GetKeys()[1].acceleration, 0);
  }
}

TEST_F(KeyedTableTest, AnOverrideLengthensAndTheLastValueHoldsToTheEnd) {
  // Progress now counts over 2000 ms: 0.25 is 500 ms, halfway to the second key, and 0.5 is 1000
  // ms, the last key. From there on no segment is left and the value stays at 10.
  auto a = Keyed("{ duration_override = 2000, { time = 0, x = 0 }, { time = 1000, x = 10 } }");
  EXPECT_EQ(a->GetDuration(), 2000u);
  EXPECT_FLOAT_EQ(XAt(*a, 0.25f), 5);
  EXPECT_FLOAT_EQ(XAt(*a, 0.5f), 10);
  EXPECT_FLOAT_EQ(XAt(*a, 0.9f), 10);
  EXPECT_FLOAT_EQ(XAt(*a, 1.0f), 10);
  // An override equal to the last key's time is accepted; only a smaller one is fatal.
  auto same = Keyed("{ duration_override = 1000, { time = 1000 } }");
  EXPECT_EQ(same->GetDuration(), 1000u);
}

TEST_F(KeyedTableTest, NamedTablesAreFoundByNameAndTemplatesTakeTheirPrefix) {
  auto a = Keyed("{ animation_name = 'door_open', { time = 0 } }");
  EXPECT_EQ(a->GetName(), "door_open");
  // The registry returns the very same animation object, not a copy.
  EXPECT_EQ(NamedAnimationRegistry::Instance()->Find("door_open", true), a);
  // The name is still taken by the animation above, which the child process creates again before
  // it reaches this statement.
  EXPECT_DEATH(Keyed("{ animation_name = 'door_open', { time = 0 } }"), LogLine("door_open"));

  // The registered name is the prefix followed by animation_name, so one template can serve
  // several owners: 'parrot' and '_bob' give 'parrot_bob'. Without distinct prefixes the second
  // animation would hit the fatal duplicate above.
  auto t = Table("{ animation_name = '_bob', type = 'position', { time = 0, y = 0 }, "
                 "{ time = 100, y = -6 } }");
  auto first = CreateAnimationFromTemplate(t.get(), "parrot", Paused(100), nullptr, &clock);
  auto second = CreateAnimationFromTemplate(t.get(), "monkey", Paused(100), nullptr, &clock);
  EXPECT_EQ(first->GetName(), "parrot_bob");
  EXPECT_EQ(second->GetName(), "monkey_bob");
  EXPECT_EQ(NamedAnimationRegistry::Instance()->Find("monkey_bob", true), second);
  EXPECT_FLOAT_EQ(second->GetKeys()[1].y, -6);
  EXPECT_EQ(t->GetSize(), 2);  // the template's table is left as it was

  // An animation without animation_name reports the name "undefined" but is not registered, so any
  // number of them can exist side by side.
  const size_t before = NamedAnimationRegistry::Instance()->GetEntryCount();
  auto anonymous = Keyed("{ { time = 0 } }");
  EXPECT_EQ(NamedAnimationRegistry::Instance()->GetEntryCount(), before);
}

TEST_F(KeyedTableTest, KeyActionsAreReadIntoTheKey) {
  auto a = Keyed(
      "{ { time = 0 },"
      "  { time = 10, sound = 'door_creak', name = 'open',"
      "    action_pause = { 'a', '', 'b' }, action_resume = { 'c' }, action_play = { 'd', 'e' },"
      "    action_seek = { { animation_name = 'door', progress = 0.5, key = 'open' },"
      "                    { animation_name = 'lid', key = 'shut' },"
      "                    { animation_name = 'fan', progress = 0 } } } }");
  const Key& k = a->GetKeys()[1];
  EXPECT_EQ(k.sound, "door_creak");
  EXPECT_EQ(k.name, "open");
  // The empty string between 'a' and 'b' is dropped, so it never becomes an animation name to look
  // up.
  EXPECT_EQ(k.pauseNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(k.resumeNames, (std::vector<std::string>{"c"}));
  EXPECT_EQ(k.playNames, (std::vector<std::string>{"d", "e"}));
  ASSERT_EQ(k.seekActions.size(), 3u);
  EXPECT_EQ(k.seekActions[0].animationName, "door");
  EXPECT_FALSE(k.seekActions[0].byKey);  // a progress wins over a key
  EXPECT_FLOAT_EQ(k.seekActions[0].progress, 0.5f);
  EXPECT_TRUE(k.seekActions[1].byKey);
  EXPECT_EQ(k.seekActions[1].keyName, "shut");
  // A progress of 0 counts as a given position, so this entry seeks to the start. Only a negative
  // one is treated as missing.
  EXPECT_FALSE(k.seekActions[2].byKey);
  EXPECT_FLOAT_EQ(k.seekActions[2].progress, 0);
  EXPECT_TRUE(a->GetKeys()[0].seekActions.empty());
}

TEST_F(KeyedTableTest, SeeksReadFromATableMoveTheOtherAnimationWhenTheKeyIsReached) {
  // Both targets are paused, so nothing but the seek actions can move them. The key 'half' stands
  // at 500 of 1000 ms, which makes the expected progress 0.5.
  auto door = Keyed("{ animation_name = 'door', { time = 0, x = 0 }, { time = 500, x = 1, name = 'half' },"
                    "  { time = 1000, x = 2 } }");
  auto lid = Keyed("{ animation_name = 'lid', { time = 0 }, { time = 1000 } }");
  auto driver = Keyed("{ { time = 0 }, { time = 100, action_seek = {"
                      "  { animation_name = 'door', key = 'half' },"
                      "  { animation_name = 'lid', progress = 0.75 } } } }");
  // Progress is a fraction of the animation's own length of 100 ms, not of the 1000 ms the
  // sequencer was created with, so 1.0 lands exactly on the second key.
  driver->GetSequencer()->SetProgress(1.0f);  // reaches the key at 100 ms
  driver->Update();
  EXPECT_FLOAT_EQ(door->GetSequencer()->GetProgress(), 0.5f);
  EXPECT_FLOAT_EQ(lid->GetSequencer()->GetProgress(), 0.75f);
}

TEST_F(KeyedTableTest, AKeysParticleEffectIsMadeOnTheParticleClockAndKeptAlive) {
  ParticleLog log;
  // The log has to be in place before the table is read, because the effect is made during
  // creation and not when the key is reached.
  gParticleLog = &log;
  SetKeyParticleEffectFactory(&MakeStubParticles);
  // A clock separate from the fixture's, so that the recorded pointer shows which of the two the
  // effect was given.
  TClock particleClock;
  auto t = Table("{ { time = 0 }, { time = 10, particle_effect = { script = 'sparkle.lua',"
                 "  duration = 10, stayDuration = 10, start_pos = { x = 0, y = 0 } } } }");
  auto a = CreateAnimationFromTable(t.get(), Paused(10), nullptr, &particleClock);
  ASSERT_EQ(log.scripts, (std::vector<std::string>{"sparkle.lua"}));
  EXPECT_EQ(log.clocks[0], &particleClock);
  // Only the key that has a particle_effect table gets an effect; the other returns null.
  EXPECT_EQ(a->GetKeys()[0].GetParticleEffect(), nullptr);
  Effect* effect = a->GetKeys()[1].GetParticleEffect();
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->IsKeptAlive());

  // By default the particle effects read the table themselves.
  SetKeyParticleEffectFactory(nullptr);
  // The built-in reader gets a table with all three required parts: duration, stayDuration and
  // start_pos.
  auto real = Table("{ { time = 0, particle_effect = { script = 'particleeffects/none.lua',"
                    "  duration = 100, stayDuration = 100, start_pos = { x = 1, y = 2 } } } }");
  auto b = CreateAnimationFromTable(real.get(), Paused(10), nullptr, &particleClock);
  Effect* made = b->GetKeys()[0].GetParticleEffect();
  // The dynamic type shows that the default reader made this effect and not the stub, which
  // derives from Effect directly.
  ASSERT_NE(dynamic_cast<ParticlesEffect*>(made), nullptr);
  EXPECT_TRUE(made->IsKeptAlive());
  EXPECT_EQ(log.scripts.size(), 1u);  // the stand-in is gone
}

// ---- extended frame tables -----------------------------------------------------------------

TEST_F(KeyedTableTest, ExtendedRunsGiveTwoKeysEachAtTheirLengths) {
  // The expected key: x is the frame number, y is (n - 1) / n for a run of n frames, and z is the
  // lower frame number of the run. Both keys of a run share the same y and z.
  struct Run {
    float x, y, z;
    uint32_t time;
  };
  struct Case {
    const char* what;
    const char* table;
    std::vector<Run> keys;
    uint32_t duration;
  };
  // A run of n = |end - start| + 1 frames lasts n · 1000 / rate ms, cut to whole milliseconds: 10
  // · 1000 / 30 = 333. Its second key stands 1 ms before the end, at 332, so the next run can
  // start at 333. A local rate is cut to a whole number first: 10.7 counts as 10, giving 5 · 1000
  // / 10 = 500, and 0.5 becomes 0, so the duration applies. Without frame_end the run is a single
  // frame. A run of no time puts both keys at its start, never before it.
  const Case cases[] = {
      {"ten frames at the default 30 per second: 333 ms", "{ { frame_start = 0, frame_end = 9 } }",
       {{0, 0.9f, 0, 0}, {9, 0.9f, 0, 332}}, 333},
      {"two runs follow each other",
       "{ { frame_start = 0, frame_end = 9 }, { frame_start = 10, frame_end = 14, duration = 100 } }",
       {{0, 0.9f, 0, 0}, {9, 0.9f, 0, 332}, {10, 0.8f, 10, 333}, {14, 0.8f, 10, 432}}, 433},
      {"a local frame rate wins over the duration",
       "{ { frame_start = 0, frame_end = 4, duration = 90, local_framerate = 10.7 } }",
       {{0, 0.8f, 0, 0}, {4, 0.8f, 0, 499}}, 500},
      {"a local frame rate below 1 counts as none",
       "{ { frame_start = 0, frame_end = 4, duration = 90, local_framerate = 0.5 } }",
       {{0, 0.8f, 0, 0}, {4, 0.8f, 0, 89}}, 90},
      {"the table's own frame rate", "{ default_framerate = 10, { frame_start = 3 } }",
       {{3, 0, 3, 0}, {3, 0, 3, 99}}, 100},
      {"a backward run counts its frames like a forward one",
       "{ { frame_start = 9, frame_end = 5, duration = 50 } }",
       {{9, 0.8f, 5, 0}, {5, 0.8f, 5, 49}}, 50},
      {"a run of no time ends where it starts",
       "{ { frame_start = 1, frame_end = 2, duration = 0 }, { frame_start = 3, duration = 10 } }",
       {{1, 0.5f, 1, 0}, {2, 0.5f, 1, 0}, {3, 0, 3, 0}, {3, 0, 3, 9}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = Extended(c.table);
    // The sizes must agree before the loop below uses one index for both lists.
    ASSERT_EQ(a->GetKeys().size(), c.keys.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const Key& k = a->GetKeys()[i];
      EXPECT_EQ(k.time, c.keys[i].time) << i;
      EXPECT_FLOAT_EQ(k.x, c.keys[i].x) << i;
      EXPECT_FLOAT_EQ(k.y, c.keys[i].y) << i;
      EXPECT_FLOAT_EQ(k.z, c.keys[i].z) << i;
    }
    EXPECT_EQ(a->GetDuration(), c.duration);
    // Extended animations have an empty name, where keyed tables without a name report
    // "undefined".
    EXPECT_EQ(a->GetName(), "");
  }
}

TEST_F(KeyedTableTest, AnExtendedTableKeepsItsFrameRateAndPutsActionsOnTheRunsFirstKey) {
  auto a = Extended("{ default_framerate = 12.5,"
                    "  { frame_start = 0, frame_end = 4, name = 'blink', sound = 'chirp',"
                    "    action_play = { 'tail' }, action_seek = { { animation_name = 'ear', key = 'up' } } } }");
  // The table's frame rate keeps its fraction, unlike a local one: 5 · 1000 / 12.5 = 400 ms, while
  // a rate cut to 12 would give 416.
  EXPECT_FLOAT_EQ(a->GetDefaultFrameRate(), 12.5f);
  EXPECT_EQ(a->GetDuration(), 400u);
  const Key& first = a->GetKeys()[0];
  EXPECT_EQ(first.name, "blink");
  EXPECT_EQ(first.sound, "chirp");
  EXPECT_EQ(first.playNames, (std::vector<std::string>{"tail"}));
  ASSERT_EQ(first.seekActions.size(), 1u);
  EXPECT_EQ(first.seekActions[0].keyName, "up");
  // The run's second key only marks the last frame. If it repeated the name or the actions, the
  // sound and the play action would fire twice per run.
  const Key& last = a->GetKeys()[1];
  EXPECT_EQ(last.name, "");
  EXPECT_EQ(last.sound, "");
  EXPECT_TRUE(last.playNames.empty());
  // Not evaluated when made: the item set does that.
  EXPECT_EQ(a->GetLastFiredKey(), -1);
  // Values run linearly from the first frame to the last over the run.
  a->GetSequencer()->SetProgress(0.5f);  // 200 ms of the run's 0 .. 399
  a->Update();
  // The second key stands at 399 ms, not at 400, so halfway through the animation the frame value
  // is 4 · 200 / 399, slightly above 2.
  EXPECT_FLOAT_EQ(a->GetX(), 4.0f * 200.0f / 399.0f);
}

}  // namespace
}  // namespace morvanto
