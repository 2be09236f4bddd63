// Ambient sounds on a headless platform with virtual time (10 ms frames): reading entries
// with their defaults, gadget settings and exact error messages; looped, free-running and
// timing-item sounds; weighted variants and volumes; the inactive and disabled rules; the
// manager's task, lookups and clean-up; sound sequencers that follow a sound; and a
// screen's "sound" table (music period, playlist, ambient list).
#include "toolkit/ambient_sound.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "../shell/sound_fixture.h"
#include "fw/window.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/scene_sounds.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

using testsupport::LogLine;

using soundfixture::SoundManagerFixture;

// A test describes its sounds in Lua text, Load turns them into sounds inside `ambient`, and
// RunAndRecord moves virtual time on while noting the firings. `ambient` looks up timing items in
// `items`, so `items` is made first and deleted last.
class AmbientSoundTest : public SoundManagerFixture {
 protected:
  // The lengths matter to the tests: birds (300 ms) end well inside a 1000 ms period, water (500
  // ms) must loop to last, and long (5000 ms) outlasts a 2000 ms animation loop.
  void WriteContent() override {
    WriteLevel("sounds/birds_a.wav", 300, 0.5f);
    WriteLevel("sounds/birds_b.wav", 300, 0.25f);
    WriteLevel("sounds/water.wav", 500, 0.4f);
    WriteLevel("sounds/long.wav", 5000, 0.3f);
    WriteLevel("music/track.wav", 1000, 0.2f);
  }
  // The base set-up comes before the ambient manager, because that manager joins the platform's
  // tasks. In the threadsafe style a death test starts the binary afresh, so whatever a test does
  // before EXPECT_DEATH is repeated in the child process.
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SoundManagerFixture::SetUp();
    items.reset(new VisualItemManager());
    ambient.reset(new AmbientSoundManager());
    // Needed before the first Load: timing_item is resolved to a set while the entry is read.
    ambient->SetItemContext(items.get());
    clock.Start();
  }
  void TearDown() override {
    ambient.reset();
    items.reset();
    SoundManagerFixture::TearDown();
  }

  // Runs the constructor as Lua source and wraps the result, which the caller then owns. Each call
  // assigns the same global, yet an earlier wrapper stays readable: the sequencer test uses its
  // entry again after a later Load has replaced the global.
  std::unique_ptr<TLuaTable> Table(const std::string& constructor) {
    EXPECT_TRUE(Script()->DoLuaString(("ambient_test_table = " + constructor).c_str()))
        << constructor;
    return std::unique_ptr<TLuaTable>(Script()->GetGlobalTable("ambient_test_table"));
  }
  // Loads one entry into the manager and answers its sound.
  AmbientSound* Load(const std::string& entry) {
    // LoadSounds takes a list, so the entry is wrapped in a list of one, and the count must then
    // rise by exactly one. The pointer returned is borrowed: the sound stays with the manager
    // until Clear or the manager's own end.
    auto list = Table("{ " + entry + " }");
    const size_t before = ambient->GetSounds().size();
    ambient->LoadSounds(list.get());
    EXPECT_EQ(ambient->GetSounds().size(), before + 1);
    return ambient->GetSounds().back();
  }
  // A set with a frame animation on a looping sequencer of `loopMs`, started `aheadMs`
  // before now.
  VisualItemSet* AnimatedSet(const std::string& name, uint32_t loopMs, uint32_t aheadMs) {
    // With loopMs 2000 and aheadMs 500 the sequencer starts at now - 500 and so stands at a
    // quarter of its first loop. The set is handed to `items`, and the caller must not delete it.
    auto* set = new VisualItemSet(name);
    items->AddSet(set);
    auto sequencer = CreateBasicSequencerAt(loopMs, 0, &clock, clock.GetTime() - aheadMs, false,
                                            false);
    std::vector<KeyedAnimation::Key> keys = {KeyedAnimation::Key(0, 0, 0, 0)};
    set->SetAnimation(boost::make_shared<KeyedAnimation>(keys, 0, sequencer, nullptr, ""));
    return set;
  }
  // Runs frames for `ms`, updating the item sets' sequencers before the tasks as a screen
  // does, and answers the sound-manager clock times at which `sound` fired.
  std::vector<uint32_t> RunAndRecord(AmbientSound* sound, uint32_t ms) {
    // A firing is seen from outside, by comparing the sound before and after each frame. Time
    // moves in whole frames, so 1100 ms means 110 of them, and a frame adds at most one entry
    // however many instances it started.
    std::vector<uint32_t> fired;
    size_t playing = sound->GetPlaying().size();
    uint32_t last = sound->GetLastTriggerTime();
    for (uint32_t t = 0; t < ms; t += soundfixture::kStepMs) {
      // This runs before RunFrame moves time, so the ambient task sees an animation where it stood
      // at the end of the previous frame. Sets without a frame animation answer null and are
      // passed over.
      for (const auto& entry : items->GetSets())
        if (auto s = entry.second->GetAnimationSequencer()) s->Update();
      platform->RunFrame();
      // Two signs are watched: while the manager is inactive the trigger time moves but no
      // instance appears, and when one instance ends in the frame that starts another the list
      // keeps its size.
      const bool newInstance = sound->GetPlaying().size() > playing;
      if (sound->GetLastTriggerTime() != last || newInstance)
        fired.push_back(manager->GetClock()->GetTime());
      last = sound->GetLastTriggerTime();
      playing = sound->GetPlaying().size();
    }
    return fired;
  }
  static std::string SoundOf(const boost::shared_ptr<ExtendedSoundInstance>& i) {
    return i->GetSound()->GetName();
  }

  std::unique_ptr<VisualItemManager> items;
  std::unique_ptr<AmbientSoundManager> ambient;
  TClock clock;
};

// ---- reading ---------------------------------------------------------------------------------

TEST_F(AmbientSoundTest, AnEntryTakesItsDefaults) {
  AmbientSound* s = Load("{ name = 'birds', variants = { { sound_file = 'sounds/birds_a.wav' } } }");
  EXPECT_EQ(s->GetName(), "birds");
  EXPECT_TRUE(s->IsEnabled());
  EXPECT_FALSE(s->IsLooped());
  EXPECT_FLOAT_EQ(s->GetMinimalVolume(), 0.2f);
  EXPECT_FLOAT_EQ(s->GetMaximalVolume(), 0.7f);
  EXPECT_EQ(s->GetMinimalPeriod(), 1000u);
  EXPECT_EQ(s->GetMaximalPeriod(), 2000u);
  EXPECT_EQ(s->GetTimingItem(), nullptr);
  EXPECT_FALSE(s->GetGadget().reacts);
  EXPECT_EQ(s->GetCurrentPeriod(), 0u);
  EXPECT_EQ(s->GetLastTriggerTime(), 0u);
  // -1 stands for no loop seen yet, so the first loop, index 0, still counts as new and can fire.
  EXPECT_EQ(s->GetLastLoopIndex(), -1);
  ASSERT_EQ(s->GetVariants().size(), 1u);
  EXPECT_FLOAT_EQ(s->GetVariants()[0].probability, 1.0f);
  ASSERT_TRUE(s->GetVariants()[0].sound);
  EXPECT_EQ(s->GetVariants()[0].sound->GetType(), kSoundTypeAmbient);

  AmbientSound* bare = Load("{}");
  EXPECT_EQ(bare->GetName(), "");
  EXPECT_TRUE(bare->GetVariants().empty());  // no "variants": silent, no message
}

TEST_F(AmbientSoundTest, ProbabilitiesAreNormalisedUnlessTheyAreAllZero) {
  AmbientSound* s = Load(
      "{ variants = { { probability = 1, sound_file = 'sounds/birds_a.wav' },"
      "               { probability = 3, sound_file = 'sounds/birds_b.wav' },"
      "               { probability = 0 } } }");
  ASSERT_EQ(s->GetVariants().size(), 3u);
  EXPECT_FLOAT_EQ(s->GetVariants()[0].probability, 0.25f);
  EXPECT_FLOAT_EQ(s->GetVariants()[1].probability, 0.75f);
  EXPECT_FLOAT_EQ(s->GetVariants()[2].probability, 0.0f);
  EXPECT_FALSE(s->GetVariants()[2].sound);  // no file: a silent variant

  // A sum of 0 cannot be divided by, so these weights stay as they are. The playing test shows
  // that such a sound is silent.
  AmbientSound* zeros = Load("{ variants = { { probability = 0 }, { probability = 0 } } }");
  EXPECT_FLOAT_EQ(zeros->GetVariants()[0].probability, 0.0f);
  EXPECT_FLOAT_EQ(zeros->GetVariants()[1].probability, 0.0f);
}

TEST_F(AmbientSoundTest, PeriodsAreReadOnlyForFreeRunningSounds) {
  AnimatedSet("parrot", 2000, 0);
  // A minimal period of 5 would be valid against the default maximum of 2000, so the 0 below shows
  // that it was left unread, not rejected.
  AmbientSound* looped = Load("{ looped = true, timing_item = 'parrot', minimal_period = 5 }");
  EXPECT_TRUE(looped->IsLooped());
  EXPECT_EQ(looped->GetTimingItem(), nullptr);  // a looped sound follows no item
  EXPECT_EQ(looped->GetMinimalPeriod(), 0u);
  EXPECT_EQ(looped->GetMaximalPeriod(), 0u);
  // Periods that would be errors are not even read.
  AmbientSound* timed = Load("{ timing_item = 'parrot', minimal_period = 9, maximal_period = 3 }");
  EXPECT_EQ(timed->GetTimingItem(), items->GetSet("parrot"));
  EXPECT_EQ(timed->GetMinimalPeriod(), 0u);
  // Fractions are cut off: 250.9 becomes 250. Equal bounds are allowed and give a fixed period.
  AmbientSound* free = Load("{ timing_item = '', minimal_period = 250.9, maximal_period = 250.9 }");
  EXPECT_EQ(free->GetTimingItem(), nullptr);
  EXPECT_EQ(free->GetMinimalPeriod(), 250u);
  EXPECT_EQ(free->GetMaximalPeriod(), 250u);
}

TEST_F(AmbientSoundTest, GadgetSettingsDefaultToTwiceTheVolumesWithinOneAndNeedAPosition) {
  // The gadget volumes come from the sound's own: 0.3 becomes 0.6, while 0.6 would become 1.2. The
  // position is cut to whole numbers, 120.7 to 120.
  AmbientSound* s = Load(
      "{ minimal_volume = 0.3, maximal_volume = 0.6, reacts_to_gadget = true,"
      "  position = { x = 120.7, y = 40 } }");
  const AmbientSound::GadgetSettings& g = s->GetGadget();
  EXPECT_TRUE(g.reacts);
  EXPECT_FLOAT_EQ(g.minimalVolume, 0.6f);
  EXPECT_FLOAT_EQ(g.maximalVolume, 1.0f);  // 1.2 is held at 1
  EXPECT_FLOAT_EQ(g.boostMinimumRange, 400.0f);
  EXPECT_FLOAT_EQ(g.boostMaximumRange, 60.0f);
  EXPECT_EQ(g.position.x, 120);
  EXPECT_EQ(g.position.y, 40);

  // Both ranges sit on their limits, 10000 and 0, and are accepted; the error test goes one
  // beyond. An empty position table passes too, since what is required is that the table is there.
  AmbientSound* given = Load(
      "{ reacts_to_gadget = true, gadget_minimal_volume = 0.1, gadget_maximal_volume = 0.9,"
      "  gadget_boost_minimum_range = 10000, gadget_boost_maximum_range = 0, position = {} }");
  EXPECT_FLOAT_EQ(given->GetGadget().minimalVolume, 0.1f);
  EXPECT_FLOAT_EQ(given->GetGadget().maximalVolume, 0.9f);
  EXPECT_FLOAT_EQ(given->GetGadget().boostMinimumRange, 10000.0f);
  EXPECT_FLOAT_EQ(given->GetGadget().boostMaximumRange, 0.0f);
  // Without the flag nothing of the gadget is read, not even a bad value.
  AmbientSound* off = Load("{ gadget_minimal_volume = 7 }");
  EXPECT_FALSE(off->GetGadget().reacts);
}

TEST_F(AmbientSoundTest, EveryContentErrorStopsWithItsExactMessage) {
  AnimatedSet("parrot", 2000, 0);
  struct Case {
    const char* what;
    const char* list;
    const char* message;
  };
  // Some cases set a given value against a default: minimal_volume 0.9 exceeds the default maximum
  // 0.7, and minimal_period 3000 exceeds 2000. Others step just past a limit, such as 4294967296,
  // which is 2 to the power of 32 and the first value that 32 bits cannot hold.
  const Case cases[] = {
      {"hole in the list", "{ {}, nil, {} }", "Empty entry within table found"},
      {"entry that is no table", "{ 'birds' }", "Empty entry within table found"},
      {"empty variant entry", "{ { variants = { {}, 3 } } }",
       "Empty entry within subtable 'variants' found"},
      {"probability too high", "{ { variants = { { probability = 100001 } } } }",
       "Table element 'probability' can not be bigger than 100000.000000."},
      {"negative probability", "{ { variants = { { probability = -1 } } } }",
       "Table element 'probability' can not be smaller than 0.000000."},
      {"sound file that cannot be opened", "{ { variants = { { sound_file = 'sounds/none.wav' } } } }",
       "Unable to open sound file 'sounds/none.wav'"},
      {"volume above 1", "{ { maximal_volume = 1.5 } }",
       "Table element 'maximal_volume' can not be bigger than 1.000000."},
      {"minimal volume above the maximal", "{ { minimal_volume = 0.8, maximal_volume = 0.5 } }",
       "Ambient sound's minimal_volume must be smaller than or equal to maximal_volume"},
      {"default maximal volume below the given minimal", "{ { minimal_volume = 0.9 } }",
       "Ambient sound's minimal_volume must be smaller than or equal to maximal_volume"},
      {"timing item that names no set", "{ { timing_item = 'macaw' } }",
       "Unable to retrieve item set 'macaw' used by 'timing_item'"},
      {"negative period", "{ { minimal_period = -1 } }",
       "Table element 'minimal_period' can not be negative number."},
      {"period beyond 32 bits", "{ { maximal_period = 4294967296 } }",
       "Table element 'maximal_period' contains too big  value."},
      {"minimal period above the maximal", "{ { minimal_period = 3000 } }",
       "Ambient sound's minimal_period must be smaller than or equal to maximal_period"},
      {"gadget volume out of range", "{ { reacts_to_gadget = true, gadget_maximal_volume = 2 } }",
       "Table element 'gadget_maximal_volume' can not be bigger than 1.000000."},
      {"gadget range out of range",
       "{ { reacts_to_gadget = true, gadget_boost_minimum_range = 10001 } }",
       "Table element 'gadget_boost_minimum_range' can not be bigger than 10000.000000."},
      {"gadget without a position", "{ { reacts_to_gadget = true } }",
       "Unable to retrieve position of the ambient sound for use with gadget"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = Table(c.list);
    ASSERT_TRUE(list);
    // The load dies in a child process, so the manager here gains no sounds and the cases cannot
    // affect each other. The table is built outside the statement, so a mistake in the Lua text
    // cannot pass for the expected death.
    EXPECT_DEATH(ambient->LoadSounds(list.get()), LogLine(c.message));
  }
  // Without an item context no timing item can be found.
  AmbientSoundManager bare;
  // The set 'parrot' does exist in `items`, so the load fails here for want of a context and not
  // because of the name.
  auto list = Table("{ { timing_item = 'parrot' } }");
  EXPECT_DEATH(bare.LoadSounds(list.get()),
               LogLine("Unable to retrieve item set 'parrot' used by 'timing_item'"));
}

// ---- playing ---------------------------------------------------------------------------------

TEST_F(AmbientSoundTest, ALoopedSoundFiresOnceAndStartsAgainWhenStopped) {
  AmbientSound* s = Load("{ looped = true, variants = { { sound_file = 'sounds/water.wav' } } }");
  EXPECT_EQ(RunAndRecord(s, 10).size(), 1u);
  ASSERT_EQ(s->GetPlaying().size(), 1u);
  auto first = s->GetPlaying().front();
  // The platform repeats the sound itself, so one instance goes on until something stops it.
  EXPECT_TRUE(first->GetPlatformInstance()->IsLooping());
  EXPECT_EQ(first->GetChannel(), 0);
  // Far longer than the sound itself: it loops, nothing fires again.
  EXPECT_TRUE(RunAndRecord(s, 2000).empty());
  EXPECT_EQ(s->GetPlaying().front(), first);
  // Stops the instance from outside, without going through the ambient sound. On the next frame
  // that sound finds its instance stopped and starts another.
  manager->StopAll();
  platform->RunFrame();
  ASSERT_EQ(s->GetPlaying().size(), 1u);
  // `first` still holds the old instance, so its address cannot have been used again for the new
  // one.
  EXPECT_NE(s->GetPlaying().front(), first);
  EXPECT_FALSE(s->GetPlaying().front()->IsStopped());
}

TEST_F(AmbientSoundTest, AFreeRunningSoundFiresAtOnceAndThenEveryPeriod) {
  AmbientSound* s = Load(
      "{ minimal_period = 1000, maximal_period = 1000,"
      "  variants = { { sound_file = 'sounds/birds_a.wav' } } }");
  const uint32_t t0 = manager->GetClock()->GetTime() + soundfixture::kStepMs;
  // 3500 ms takes in the firing at t0 + 3000 and leaves its 300 ms sound time to end; the next
  // firing would be due at t0 + 4000.
  const std::vector<uint32_t> fired = RunAndRecord(s, 3500);
  EXPECT_EQ(fired, (std::vector<uint32_t>{t0, t0 + 1000, t0 + 2000, t0 + 3000}));
  EXPECT_EQ(s->GetCurrentPeriod(), 1000u);
  // Played sounds leave the list once they have ended (300 ms each).
  EXPECT_TRUE(s->GetPlaying().empty());
}

TEST_F(AmbientSoundTest, RandomPeriodsLieBetweenTheMinimalAndMaximalPeriod) {
  AmbientSound* s = Load(
      "{ minimal_period = 100, maximal_period = 300,"
      "  variants = { { sound_file = 'sounds/birds_a.wav' } } }");
  const std::vector<uint32_t> fired = RunAndRecord(s, 20000);
  // With gaps of at most 310 ms, 20000 ms holds at least 65 firings whatever is drawn, so this
  // bound does not depend on luck.
  ASSERT_GT(fired.size(), 60u);
  std::set<uint32_t> gaps;
  for (size_t i = 1; i < fired.size(); ++i) {
    const uint32_t gap = fired[i] - fired[i - 1];
    EXPECT_GE(gap, 100u);
    EXPECT_LE(gap, 310u);  // the period, rounded up to the next 10 ms frame
    gaps.insert(gap);
  }
  EXPECT_GT(gaps.size(), 5u);  // drawn anew every time
  std::set<uint32_t> periods;
  manager->SetActive(false);  // draws periods without playing anything
  // There are 201 whole values from 100 to 300. If they are drawn evenly, the chance that 5000
  // draws miss one of the ends is far below one in a billion.
  for (int i = 0; i < 5000; ++i) {
    s->Trigger(0);
    EXPECT_GE(s->GetCurrentPeriod(), 100u);
    EXPECT_LE(s->GetCurrentPeriod(), 300u);
    periods.insert(s->GetCurrentPeriod());
  }
  EXPECT_TRUE(periods.count(100) && periods.count(300));  // both ends are reached
}

TEST_F(AmbientSoundTest, ATimingItemFiresOncePerLoopAtTheTimeRunInTheLoop) {
  AnimatedSet("parrot_anim", 2000, 500);  // already 500 ms into its first loop
  AmbientSound* s = Load("{ timing_item = 'parrot_anim', variants = { { sound_file = 'sounds/long.wav' } } }");
  std::vector<uint32_t> fired = RunAndRecord(s, 10);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(s->GetLastLoopIndex(), 0);
  ASSERT_EQ(s->GetPlaying().size(), 1u);
  // Started where the animation stood when the screen last updated it: 500 ms in.
  EXPECT_NEAR(s->GetPlaying().front()->GetPlatformInstance()->GetPosition(), 0.5f, 0.002f);
  // Each instance plays through once although the animation loops; the next loop starts an
  // instance of its own.
  EXPECT_FALSE(s->GetPlaying().front()->GetPlatformInstance()->IsLooping());

  // The animation now stands at 510 ms. Loops begin at 2000, 4000 and 6000 ms, and the run ends at
  // 6510, short of loop 4 at 8000.
  fired = RunAndRecord(s, 6000);
  // The value is also the start of loop 1. The check for an empty list keeps the index valid,
  // since the size has not been asserted yet.
  const uint32_t firstLoopEnd = fired.empty() ? 0 : fired[0];
  ASSERT_EQ(fired.size(), 3u);  // loops 1, 2 and 3 begin within the next 6 s
  EXPECT_EQ(fired[1] - firstLoopEnd, 2000u);
  EXPECT_EQ(fired[2] - firstLoopEnd, 4000u);
  EXPECT_EQ(s->GetLastLoopIndex(), 3);
  EXPECT_EQ(s->GetLastTriggerTime(), fired[2]);

  // A set without a frame animation never fires.
  items->AddSet(new VisualItemSet("still"));
  AmbientSound* quiet = Load("{ timing_item = 'still', variants = { { sound_file = 'sounds/long.wav' } } }");
  EXPECT_TRUE(RunAndRecord(quiet, 3000).empty());
  EXPECT_TRUE(quiet->GetPlaying().empty());
}

TEST_F(AmbientSoundTest, VariantsAreDrawnByWeightAtVolumesBetweenTheBounds) {
  AmbientSound* s = Load(
      "{ minimal_volume = 0.3, maximal_volume = 0.5,"
      "  variants = { { probability = 1, sound_file = 'sounds/birds_a.wav' },"
      "               { probability = 3, sound_file = 'sounds/birds_b.wav' } } }");
  std::map<std::string, int> counts;
  float lowest = 1, highest = 0;
  const int n = 4000;
  // Trigger is called directly with no frames in between, so no instance ends or is dropped: the
  // list keeps all 4000, with the newest at the back.
  for (int i = 0; i < n; ++i) {
    s->Trigger(0);
    const auto& instance = s->GetPlaying().back();
    ++counts[SoundOf(instance)];
    lowest = std::min(lowest, instance->GetVolume());
    highest = std::max(highest, instance->GetVolume());
  }
  EXPECT_EQ(s->GetPlaying().size(), size_t(n));
  // 1000 and 3000 are expected. The standard deviation of such a count is about 27, so a margin of
  // 150 is more than five times that and chance will hardly fail the test.
  EXPECT_NEAR(counts["sounds/birds_a.wav"], n / 4, 150);
  EXPECT_NEAR(counts["sounds/birds_b.wav"], 3 * n / 4, 150);
  EXPECT_GE(lowest, 0.3f);
  EXPECT_LE(highest, 0.5f);
  // The extremes must also come within 0.01 of the bounds, in a range 0.2 wide; a volume drawn
  // from just part of the range would fail here.
  EXPECT_LT(lowest, 0.31f);
  EXPECT_GT(highest, 0.49f);
  s->StopAll();
  EXPECT_TRUE(s->GetPlaying().empty());

  // All weights 0: nothing is reached, so nothing plays; a variant without a file is
  // silence too.
  AmbientSound* zeros = Load("{ variants = { { probability = 0, sound_file = 'sounds/birds_a.wav' } } }");
  AmbientSound* fileless = Load("{ variants = { { probability = 1 } } }");
  for (int i = 0; i < 100; ++i) {
    zeros->Trigger(0);
    fileless->Trigger(0);
  }
  EXPECT_TRUE(zeros->GetPlaying().empty());
  EXPECT_TRUE(fileless->GetPlaying().empty());
}

TEST_F(AmbientSoundTest, WhileInactiveTheRhythmGoesOnInSilence) {
  AmbientSound* free = Load(
      "{ minimal_period = 200, maximal_period = 200,"
      "  variants = { { sound_file = 'sounds/birds_a.wav' } } }");
  AmbientSound* looped = Load("{ looped = true, variants = { { sound_file = 'sounds/water.wav' } } }");
  manager->SetActive(false);
  // Counted from the start, the firings fall at 10, 210, 410, 610, 810 and 1010 ms. No instance
  // appears, so RunAndRecord knows them by the trigger time.
  const std::vector<uint32_t> fired = RunAndRecord(free, 1100);
  EXPECT_EQ(fired.size(), 6u);  // the firings count as done
  EXPECT_EQ(free->GetCurrentPeriod(), 200u);
  EXPECT_TRUE(free->GetPlaying().empty());
  EXPECT_TRUE(looped->GetPlaying().empty());
  manager->SetActive(true);
  // This frame is at 1110 ms. The free sound last fired at 1010 and is next due at 1210.
  platform->RunFrame();
  EXPECT_EQ(looped->GetPlaying().size(), 1u);  // the looped sound starts at once
  EXPECT_TRUE(free->GetPlaying().empty());      // the free one waits for its period
  // Covers 1120 to 1310 ms and so the firing at 1210, whose 300 ms sound is still playing at the
  // end.
  EXPECT_EQ(RunAndRecord(free, 200).size(), 1u);
  EXPECT_EQ(free->GetPlaying().size(), 1u);
}

TEST_F(AmbientSoundTest, ADisabledSoundNeverPlaysAndDrawsNoPeriod) {
  AmbientSound* s = Load(
      "{ enabled = false, minimal_period = 300, maximal_period = 900,"
      "  variants = { { sound_file = 'sounds/birds_a.wav' } } }");
  AmbientSound* looped = Load(
      "{ enabled = false, looped = true, variants = { { sound_file = 'sounds/water.wav' } } }");
  RunAndRecord(s, 1000);
  s->Trigger(0);
  // A draw would have given 300 to 900, so 0 shows that none was made, neither by the frames nor
  // by the direct Trigger.
  EXPECT_EQ(s->GetCurrentPeriod(), 0u);
  EXPECT_TRUE(s->GetPlaying().empty());
  EXPECT_TRUE(looped->GetPlaying().empty());
  EXPECT_TRUE(manager->GetInstances().empty());
}

TEST_F(AmbientSoundTest, TheTimeSinceTriggerFollowsTheSoundManagersClock) {
  AmbientSound* s = Load(
      "{ minimal_period = 1000, maximal_period = 1000,"
      "  variants = { { sound_file = 'sounds/birds_a.wav' } } }");
  RunAndRecord(s, 10);
  const uint32_t fired = s->GetLastTriggerTime();
  EXPECT_EQ(fired, manager->GetClock()->GetTime());
  RunAndRecord(s, 370);
  EXPECT_EQ(s->GetTimeSinceTrigger(), 370u);

  // A sound sequencer read from an animation entry follows it.
  auto entry = Table("{ ambient_sound = 'birds', animation_duration = 500 }");
  // The name is resolved when the sequencer is made, so a sound has to be loaded before the
  // animation entry that follows it.
  EXPECT_DEATH(CreateSoundSequencer(entry.get(), ambient.get()),
               LogLine("Ambient sound 'birds' referenced by sequencer does not exist"));
  AmbientSound* birds = Load(
      "{ name = 'birds', minimal_period = 1000, maximal_period = 1000,"
      "  variants = { { sound_file = 'sounds/birds_b.wav' } } }");
  EXPECT_EQ(ambient->FindByName("birds"), birds);
  boost::shared_ptr<Sequencer> sequencer = CreateSoundSequencer(entry.get(), ambient.get());
  RunAndRecord(birds, 10);  // fires now
  RunAndRecord(birds, 250);
  // 250 of the entry's 500 ms have passed since the sound fired, hence 0.5.
  sequencer->Update();
  EXPECT_FLOAT_EQ(sequencer->GetProgress(), 0.5f);
  // 650 ms after the firing is past the duration of 500 and short of the next firing at 1000, so
  // the progress is held at 1 and does not wrap.
  RunAndRecord(birds, 400);
  sequencer->Update();
  EXPECT_FLOAT_EQ(sequencer->GetProgress(), 1.0f);
}

TEST_F(AmbientSoundTest, TheManagerFindsByNameAndStopsItsSoundsWhenTheyGo) {
  AmbientSound* first = Load("{ name = 'frog', looped = true, variants = { { sound_file = 'sounds/water.wav' } } }");
  // A second frog without variants: lookups answer the one loaded first, and this one adds no
  // instance to the count below.
  Load("{ name = 'frog' }");
  Load("{ name = 'owl', looped = true, variants = { { sound_file = 'sounds/long.wav' } } }");
  EXPECT_EQ(ambient->FindByName("frog"), first);
  EXPECT_EQ(ambient->FindTriggeredSound("frog"), first);
  EXPECT_EQ(ambient->FindByName("heron"), nullptr);
  EXPECT_EQ(ambient->FindTriggeredSound("heron"), nullptr);
  platform->RunFrame();  // the manager runs as a task
  ASSERT_EQ(manager->GetInstances().size(), 2u);
  // Copies of the shared pointers keep the instances alive, so their state can still be read after
  // Clear.
  std::vector<boost::shared_ptr<ExtendedSoundInstance>> playing(manager->GetInstances().begin(),
                                                                manager->GetInstances().end());
  ambient->Clear();
  EXPECT_TRUE(ambient->GetSounds().empty());
  for (const auto& i : playing) EXPECT_TRUE(i->IsStopped());

  Load("{ looped = true, variants = { { sound_file = 'sounds/water.wav' } } }");
  platform->RunFrame();
  ASSERT_EQ(ambient->GetSounds()[0]->GetPlaying().size(), 1u);
  auto instance = ambient->GetSounds()[0]->GetPlaying().front();
  ambient.reset();  // leaves the tasks and stops its sounds
  EXPECT_TRUE(instance->IsStopped());
  // A looped sound starts again when it is stopped from outside, so these frames show that the
  // task is gone as well. They also let the sound manager drop the stopped instance.
  Run(100);
  EXPECT_TRUE(manager->GetInstances().empty());
}

// ---- a screen's sound table ------------------------------------------------------------------

class SceneSoundsTest : public AmbientSoundTest {
 protected:
  // The style takes the table over through release(), so the unique_ptr does not delete it as
  // well.
  std::unique_ptr<TWindowStyle> Style(const std::string& constructor) {
    return std::unique_ptr<TWindowStyle>(new TWindowStyle(Table(constructor).release()));
  }
};

TEST_F(SceneSoundsTest, TheSoundTableSetsPeriodPlaylistAndAmbientSounds) {
  // A value that no table here sets, so a period left alone can be told from one set to 0.
  manager->SetMusicPeriod(1234);
  auto none = Style("{ other = {} }");
  SetupSceneSounds(none.get(), "sound", ambient.get());
  EXPECT_EQ(manager->GetMusicPeriod(), 1234u);
  EXPECT_TRUE(manager->GetMusicPlaylist().empty());

  auto style = Style(
      "{ sound = { music_periode = 2500.7, music = { 'music/track.wav', '' },"
      "  ambient = { { name = 'a' }, { name = 'b', looped = true,"
      "                variants = { { sound_file = 'sounds/water.wav' } } } } } }");
  SetupSceneSounds(style.get(), "sound", ambient.get());
  EXPECT_EQ(manager->GetMusicPeriod(), 2500u);
  ASSERT_EQ(manager->GetMusicPlaylist().size(), 1u);
  EXPECT_EQ(manager->GetMusicPlaylist()[0]->GetName(), "music/track.wav");
  ASSERT_EQ(ambient->GetSounds().size(), 2u);
  EXPECT_EQ(ambient->GetSounds()[1]->GetName(), "b");

  // Without "ambient" and "music_periode": period 0, no sounds added.
  auto plain = Style("{ sound = { music = {} } }");
  // A "sound" table without music_periode overwrites the period with 0, whereas a missing table
  // leaves it alone. Ambient sounds are added to those already loaded, so the earlier two remain.
  SetupSceneSounds(plain.get(), "sound", ambient.get());
  EXPECT_EQ(manager->GetMusicPeriod(), 0u);
  EXPECT_EQ(ambient->GetSounds().size(), 2u);
}

TEST_F(SceneSoundsTest, TheSoundTableStopsOnItsContentErrors) {
  struct Case {
    const char* what;
    const char* style;
    const char* message;
  };
  // The `music` list has to be there, while `ambient` and music_periode may be left out. The
  // period may run from 0 to 1000000, and the cases go one past each end.
  const Case cases[] = {
      {"no music list", "{ sound = { ambient = {} } }", "Required subtable 'music' not found"},
      {"period too long", "{ sound = { music_periode = 1000001, music = {} } }",
       "Table element 'music_periode' can not be bigger than 1000000.000000."},
      {"negative period", "{ sound = { music_periode = -1, music = {} } }",
       "Table element 'music_periode' can not be smaller than 0.000000."},
      {"hole in the ambient list", "{ sound = { music = {}, ambient = { {}, nil, {} } } }",
       "Empty entry within table found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto style = Style(c.style);
    EXPECT_DEATH(SetupSceneSounds(style.get(), "sound", ambient.get()), LogLine(c.message));
  }
}

}  // namespace
}  // namespace morvanto
