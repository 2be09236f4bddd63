// Animation tables on a headless platform with virtual time: every kind of animation
// attached to its item set, the time sources in their order (own, real-time, paused,
// another set's, a registered animation's, an ambient sound's), library templates, the
// parents of position and rotation animations, the style and table loaders, skipped
// entries, and every content error's exact message (in death tests).
#include "toolkit/animation_tables.h"

#include <memory>
#include <string>

#include "../shell/sound_fixture.h"
#include "fw/window.h"
#include "toolkit/ambient_sound.h"
#include "toolkit/effect_list.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/named_animation.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

using testsupport::LogLine;

using soundfixture::SoundManagerFixture;

// Each test loads Lua tables onto five empty item sets and then asks the sets what they received.
// `clock` plays the screen's clock and must outlive the sequencers that read it, so TearDown
// clears the sets while the members still exist.
class AnimationTableTest : public SoundManagerFixture {
 protected:
  // Templates for the library tests. Their names start with an underscore because they are
  // appended to a set's name: '_bob' used by parrot gives 'parrot_bob'. '_frames' has a type that
  // templates do not support and is there for its error.
  void WriteContent() override {
    testsupport::WriteFile(
        dir + "/animation_library/base_library.lua",
        "return {\n"
        "  { animation_name = '_bob', type = 'position', animation_duration = 1000,\n"
        "    { time = 0, y = 0 }, { time = 1000, y = -10 } },\n"
        "  { animation_name = '_sway', type = 'rotation', animation_duration = 400,\n"
        "    { time = 0, x = 0 }, { time = 400, x = 8 } },\n"
        "  { animation_name = '_fade', type = 'transparency', animation_duration = 100,\n"
        "    one_shot = true, { time = 0, x = 0 }, { time = 100, x = 1 } },\n"
        "  { animation_name = '_drift', type = 'texture', { time = 0 } },\n"
        "  { animation_name = '_grow', type = 'scale', { time = 0, x = 2, y = 2 } },\n"
        "  { animation_name = '_warm', type = 'tint', { time = 0, x = 1, y = 0.5 } },\n"
        "  { animation_name = '_timer', type = 'helper', animation_duration = 300,\n"
        "    paused = true, { time = 0 }, { time = 300 } },\n"
        "  { animation_name = '_frames', type = 'animation', { time = 0 } },\n"
        "}\n");
  }
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SoundManagerFixture::SetUp();
    ambient.reset(new AmbientSoundManager());  // a task of the platform that now exists
    clock.Start();
    // Leaves room for start times in the past: now - 500 gives 4500 and not an unsigned value
    // wrapped below zero.
    fw::TimeSource::Advance(5000);  // the screen clock reads 5000 from here on
    for (const char* name : {"parrot", "monkey", "gate", "sign", "lamp"})
      items.AddSet(new VisualItemSet(name));
  }
  // The sets go before the registry in which their named animations are also listed. The platform
  // goes last, since the ambient manager has to leave its tasks while it still exists.
  void TearDown() override {
    AnimationLibrary::Destroy();
    ambient.reset();
    items.Clear();
    NamedAnimationRegistry::Destroy();
    SoundManagerFixture::TearDown();
  }
  std::unique_ptr<TLuaTable> Table(const std::string& constructor) {
    EXPECT_TRUE(Script()->DoLuaString(("animation_test_table = " + constructor).c_str()))
        << constructor;
    return std::unique_ptr<TLuaTable>(Script()->GetGlobalTable("animation_test_table"));
  }
  // Animations start at the present, so they stand at the beginning when Load returns. The table
  // is freed on return, so nothing loaded may depend on it. A failed ASSERT in here leaves Load,
  // not the test that called it.
  void Load(const std::string& constructor, EffectList* effects = nullptr) {
    auto t = Table(constructor);
    ASSERT_TRUE(t);
    LoadAnimations(items, t.get(), &clock, clock.GetTime(), ambient.get(), effects);
  }
  VisualItemSet* Set(const std::string& name) { return items.GetSet(name); }
  // A sequencer's progress is as old as its last Update, so it is brought up to date first. That
  // makes the answer fit for checks right after Run.
  static float Progress(const boost::shared_ptr<KeyedAnimation>& a) {
    a->GetSequencer()->Update();
    return a->GetSequencer()->GetProgress();
  }

  TClock clock;
  VisualItemManager items;
  std::unique_ptr<AmbientSoundManager> ambient;
};

TEST_F(AnimationTableTest, EveryKindAttachesToItsSet) {
  Load(
      "{ { name = 'parrot', type = 'animation', animation_duration = 500, { time = 0 } },"
      "  { name = 'parrot', type = 'animation_extended', default_framerate = 15,"
      "    { frame_start = 0, frame_end = 2 } },"
      "  { name = 'parrot', type = 'position', { time = 0, x = 5 } },"
      "  { name = 'parrot', type = 'rotation', pivotx = 12.7, pivoty = -3.2, { time = 0, x = 45 } },"
      "  { name = 'parrot', type = 'transparency', { time = 0, x = 0.5 } },"
      "  { name = 'parrot', type = 'transparency', { time = 0, x = 0.4 } },"
      "  { name = 'parrot', type = 'texture', { time = 0, x = 1 } },"
      "  { name = 'parrot', type = 'texture', { time = 0, x = 2 } },"
      "  { name = 'parrot', type = 'tint', { time = 0, x = 0.1, y = 0.2, z = 0.3 } },"
      "  { name = 'parrot', type = 'scale', { time = 0, x = 3, y = 4 } },"
      "  { name = 'parrot', type = 'helper', animation_name = 'parrot_clock', { time = 0 } } }");
  VisualItemSet* s = Set("parrot");
  ASSERT_TRUE(s->GetAnimation());
  EXPECT_EQ(s->GetAnimationSequencer(), s->GetAnimation()->GetSequencer());
  ASSERT_TRUE(s->GetExtendedAnimation());
  EXPECT_FLOAT_EQ(s->GetExtendedAnimation()->GetDefaultFrameRate(), 15.0f);
  EXPECT_EQ(s->GetExtendedAnimation()->GetDuration(), 200u);  // 3 frames at 15 per second
  ASSERT_EQ(s->GetPositionAnimations().size(), 1u);
  EXPECT_FLOAT_EQ(s->GetPositionAnimation()->GetX(), 5);
  ASSERT_EQ(s->GetRotationAnimations().size(), 1u);
  EXPECT_FLOAT_EQ(s->GetRotationAnimation()->GetPivot().x, 12);
  // Pivots are cut toward zero: -3.2 gives -3, where rounding down would give -4.
  EXPECT_FLOAT_EQ(s->GetRotationAnimation()->GetPivot().y, -3);
  // Two transparencies both stay (the set multiplies them); a second texture replaces.
  ASSERT_EQ(s->GetTransparencyAnimations().size(), 2u);
  EXPECT_FLOAT_EQ(s->GetTransparencyAnimations()[1]->GetX(), 0.4f);
  EXPECT_FLOAT_EQ(s->GetTextureAnimation()->GetX(), 2);
  EXPECT_FLOAT_EQ(s->GetTintAnimation()->GetValue().z, 0.3f);
  EXPECT_FLOAT_EQ(s->GetScaleAnimation()->GetValue().y, 4);
  // The entry's animation_name puts the helper in the registry, where entries with
  // parent_animation_sequencer can find its sequencer.
  ASSERT_TRUE(s->GetHelperAnimation());
  EXPECT_EQ(NamedAnimationRegistry::Instance()->Find("parrot_clock", true),
            s->GetHelperAnimation());
  // Nothing went to the other sets.
  EXPECT_FALSE(Set("monkey")->GetAnySequencer());
}

TEST_F(AnimationTableTest, EntriesForMissingSetsOrTemplatesAreSkipped) {
  // The set is looked up before the rest of the entry is judged: 'tiger' names no set, so its
  // unknown type and negative key time cause no error. A skipped entry does not end the load, as
  // the monkey entry shows.
  Load(
      "{ { type = 'position', { time = 0 } },"
      "  { name = '', type = 'position', { time = 0 } },"
      "  { name = 'tiger', type = 'nonsense', { time = -1 } },"
      "  { name = 'parrot', referenced_animation = '_bob' },"  // no library outside scenes
      "  { name = 'monkey', type = 'scale', { time = 0, x = 2 } } }");
  EXPECT_FALSE(Set("parrot")->GetAnySequencer());
  EXPECT_TRUE(Set("monkey")->GetScaleAnimation());
  // With a library in place a missing template is still just skipped, and that happens before the
  // type is checked, so 'nonsense' goes unreported.
  AnimationLibrary::Create();
  Load("{ { name = 'parrot', referenced_animation = '_missing', type = 'nonsense' } }");
  EXPECT_FALSE(Set("parrot")->GetAnySequencer());
  // Null tables and styles without the table do nothing.
  LoadAnimationsFromTable(items, nullptr, &clock, 0, nullptr, true);
  auto style = std::unique_ptr<TWindowStyle>(new TWindowStyle(Table("{ scene_items = {} }").release()));
  // The style loader looks for the given name with '_animations' added. This style has a
  // 'scene_items' table but none under the longer name, so there is nothing to load.
  LoadAnimationsFromStyle(items, style.get(), "scene_items", &clock, 0, nullptr, nullptr);
  EXPECT_FALSE(Set("parrot")->GetAnySequencer());
}

TEST_F(AnimationTableTest, OwnSequencersCountFromTheStartTimeOnTheirClock) {
  auto t = Table(
      "{ { name = 'parrot', type = 'position', animation_duration = 1000, { time = 0 } },"
      "  { name = 'monkey', type = 'position', animation_duration = 1000, paused = true,"
      "    { time = 0 } },"
      "  { name = 'gate', type = 'position', animation_duration = 1000, real_time = true,"
      "    { time = 0 } } }");
  // The screen started 250 ms ago.
  LoadAnimations(items, t.get(), &clock, clock.GetTime() - 250, ambient.get(), nullptr);
  auto own = Set("parrot")->GetPositionAnimation();
  auto paused = Set("monkey")->GetPositionAnimation();
  auto realTime = Set("gate")->GetPositionAnimation();
  // The start time lies 250 ms back on `clock`, so 250 / 1000 gives 0.25.
  EXPECT_FLOAT_EQ(Progress(own), 0.25f);
  EXPECT_TRUE(paused->GetSequencer()->IsPaused());
  EXPECT_FLOAT_EQ(Progress(paused), 0.0f);  // restarted, then paused
  EXPECT_FLOAT_EQ(Progress(realTime), 0.0f);  // counts from the sound clock's present
  // Pausing the screen's clock holds its animations, not the real-time one.
  clock.Pause();
  // The sound clock moves on by 300 ms while `clock` stands still, so the real-time sequencer
  // reaches 300 / 1000 = 0.3.
  Run(300);
  EXPECT_FLOAT_EQ(Progress(own), 0.25f);
  EXPECT_FLOAT_EQ(Progress(realTime), 0.3f);
  // A resumed sequencer goes on from where it was held. That was 0, so 100 ms after the clock runs
  // again it is at 0.1; the time spent paused is not counted.
  paused->GetSequencer()->Resume();
  clock.Start();
  Run(100);
  EXPECT_FLOAT_EQ(Progress(paused), 0.1f);
}

TEST_F(AnimationTableTest, ParentSequencersAreSharedInTableOrder) {
  // Entries are read from top to bottom, so parrot's animations have to stand before the entries
  // that borrow from them. The error test shows the reverse order stopping the load.
  Load(
      "{ { name = 'parrot', type = 'animation', animation_duration = 800, { time = 0 } },"
      "  { name = 'parrot', type = 'position', animation_duration = 1000, { time = 0 } },"
      "  { name = 'parrot', type = 'transparency', animation_duration = 600, { time = 0, x = 1 } },"
      "  { name = 'parrot', type = 'rotation', pivotx = 0, pivoty = 0, animation_duration = 500,"
      "    { time = 0 } },"
      "  { name = 'monkey', type = 'animation', parent_sequencer = 'parrot',"
      "    parent_sequencer_source = 'animation', { time = 0 } },"
      "  { name = 'monkey', type = 'position', parent_sequencer = 'parrot',"
      "    parent_sequencer_source = 'position', { time = 0 } },"
      "  { name = 'monkey', type = 'transparency', parent_sequencer = 'parrot',"
      "    parent_sequencer_source = 'transparency', { time = 0, x = 1 } },"
      "  { name = 'monkey', type = 'scale', parent_sequencer = 'parrot',"
      "    parent_sequencer_source = 'rotation', { time = 0 } },"
      "  { name = 'gate', type = 'position', parent_sequencer = 'parrot',"
      "    parent_sequencer_source = 'position', parent_sequencer_extended = true,"
      "    start_progress = 0.5, end_progress = 1, looping = false, { time = 0 } } }");
  VisualItemSet* parrot = Set("parrot");
  VisualItemSet* monkey = Set("monkey");
  // Equal pointers mean one shared sequencer and not a copy, so pausing or restarting it affects
  // both sets.
  EXPECT_EQ(monkey->GetAnimationSequencer(), parrot->GetAnimationSequencer());
  EXPECT_EQ(monkey->GetPositionAnimation()->GetSequencer(),
            parrot->GetPositionAnimation()->GetSequencer());
  EXPECT_EQ(monkey->GetTransparencyAnimation()->GetSequencer(),
            parrot->GetTransparencyAnimation()->GetSequencer());
  // The kinds need not match: here a scale animation runs on the sequencer of a rotation.
  EXPECT_EQ(monkey->GetScaleAnimation()->GetSequencer(),
            parrot->GetRotationAnimation()->GetSequencer());
  // parent_sequencer_extended gives gate a sequencer of its own that reads parrot's as its master,
  // so the start and end progress can apply to gate alone.
  auto dependent = boost::dynamic_pointer_cast<DependentSequencer>(
      Set("gate")->GetPositionAnimation()->GetSequencer());
  ASSERT_TRUE(dependent);
  EXPECT_EQ(dependent->GetMaster(), parrot->GetPositionAnimation()->GetSequencer());
  Run(750);  // three quarters of the master's 1000 ms: halfway through the window
  // The window from 0.5 to 1 is stretched to the full range: (0.75 - 0.5) / (1 - 0.5) = 0.5.
  dependent->Update();
  EXPECT_FLOAT_EQ(dependent->GetProgress(), 0.5f);
}

TEST_F(AnimationTableTest, RegisteredAnimationsAndAmbientSoundsGiveTheirTime) {
  // The sound has no variants and stays silent, yet it keeps its rhythm, and the rhythm is what a
  // sound sequencer follows.
  auto sounds = Table("{ { name = 'birds', minimal_period = 1000, maximal_period = 1000 } }");
  // Sounds are loaded before the animations, since ambient_sound is resolved while its entry is
  // read.
  ambient->LoadSounds(sounds.get());
  Load(
      "{ { name = 'parrot', type = 'helper', animation_name = 'door_clock',"
      "    animation_duration = 400, { time = 0 } },"
      "  { name = 'monkey', type = 'position', parent_animation_sequencer = 'door_clock',"
      "    { time = 0 } },"
      "  { name = 'gate', type = 'transparency', ambient_sound = 'birds',"
      "    animation_duration = 200, { time = 0, x = 0 }, { time = 10, x = 1 } } }");
  // The lookup goes by the helper's registered name, so the borrowing entry need not say which set
  // holds it.
  EXPECT_EQ(Set("monkey")->GetPositionAnimation()->GetSequencer(),
            Set("parrot")->GetHelperAnimation()->GetSequencer());
  auto followsSound = Set("gate")->GetTransparencyAnimation();
  ASSERT_TRUE(boost::dynamic_pointer_cast<SoundSequencer>(followsSound->GetSequencer()));
  Run(10);  // the ambient sound fires
  Run(100);
  // Updating the animation updates its sequencer too. 100 of 200 ms gives progress 0.5. The key
  // times run from 0 to 10 and are stretched over the duration, so halfway means key time 5, where
  // x is 0.5.
  followsSound->Update();
  EXPECT_FLOAT_EQ(followsSound->GetSequencer()->GetProgress(), 0.5f);
  EXPECT_FLOAT_EQ(followsSound->GetX(), 0.5f);
}

TEST_F(AnimationTableTest, TemplatesBuildNamedAnimationsOnTheirOwnSequencers) {
  AnimationLibrary::Create();
  // Guards the test itself: without templates the entries below would be skipped in silence, and
  // the later checks would fail for no clear reason.
  ASSERT_GT(AnimationLibrary::Instance()->GetEntryCount(), 0u);
  // The first entry gives a type and a duration that disagree with '_bob', and the '_sway' entry
  // gives a pivot, so the checks can tell the template's values from the entry's own.
  auto t = Table(
      "{ { name = 'parrot', referenced_animation = '_bob', type = 'scale', animation_duration = 5 },"
      "  { name = 'monkey', referenced_animation = '_bob' },"
      "  { name = 'parrot', referenced_animation = '_sway', pivotx = 50, pivoty = 50 },"
      "  { name = 'parrot', referenced_animation = '_fade' },"
      "  { name = 'parrot', referenced_animation = '_drift' },"
      "  { name = 'parrot', referenced_animation = '_grow' },"
      "  { name = 'parrot', referenced_animation = '_warm' },"
      "  { name = 'parrot', referenced_animation = '_timer' } }");
  LoadAnimations(items, t.get(), &clock, clock.GetTime() - 500, ambient.get(), nullptr);
  VisualItemSet* parrot = Set("parrot");
  // The template decides the type and the timer: the entry's own keys are not read.
  ASSERT_EQ(parrot->GetPositionAnimations().size(), 1u);
  // This scale animation comes from '_grow', not from the type in the '_bob' entry.
  EXPECT_TRUE(parrot->GetScaleAnimation());
  auto bob = parrot->GetPositionAnimation();
  EXPECT_EQ(bob->GetName(), "parrot_bob");
  // One template can serve several sets without a clash in the registry, because each registered
  // name begins with the set's name.
  EXPECT_EQ(NamedAnimationRegistry::Instance()->Find("monkey_bob", true),
            Set("monkey")->GetPositionAnimation());
  // Each use of a template gets its own sequencer, so pausing parrot's leaves monkey's running.
  EXPECT_NE(bob->GetSequencer(), Set("monkey")->GetPositionAnimation()->GetSequencer());
  EXPECT_FLOAT_EQ(Progress(bob), 0.5f);
  EXPECT_EQ(parrot->GetRotationAnimation()->GetName(), "parrot_sway");
  EXPECT_FLOAT_EQ(parrot->GetRotationAnimation()->GetPivot().x, 0);  // templates carry no pivot
  EXPECT_EQ(parrot->GetTransparencyAnimation()->GetName(), "parrot_fade");
  EXPECT_EQ(parrot->GetTextureAnimation()->GetName(), "parrot_drift");
  EXPECT_EQ(parrot->GetScaleAnimations().back()->GetName(), "parrot_grow");
  EXPECT_FLOAT_EQ(parrot->GetTintAnimation()->GetValue().y, 0.5f);
  auto timer = parrot->GetHelperAnimation();
  EXPECT_EQ(timer->GetName(), "parrot_timer");
  EXPECT_TRUE(timer->GetSequencer()->IsPaused());
  // The head start of 500 ms does not reach a paused template, which stays at its beginning.
  EXPECT_FLOAT_EQ(Progress(timer), 0.0f);

  // The set and the template are both found here, so this entry is not skipped; the template's
  // type is what stops the load.
  auto bad = Table("{ { name = 'gate', referenced_animation = '_frames' } }");
  EXPECT_DEATH(LoadAnimations(items, bad.get(), &clock, 0, nullptr, nullptr),
               LogLine("BAD ANIMATION!"));
}

TEST_F(AnimationTableTest, PositionAndRotationAddTheirParentsFirstPosition) {
  // parrot has two positions, and the parent link takes the first: 1 + 10 = 11 and 2 + 20 = 22.
  // The second, at x 1000, would show at once if it were added in.
  Load(
      "{ { name = 'parrot', type = 'position', { time = 0, x = 10, y = 20 } },"
      "  { name = 'parrot', type = 'position', { time = 0, x = 1000 } },"
      "  { name = 'monkey', type = 'position', parent = 'parrot', { time = 0, x = 1, y = 2 } },"
      "  { name = 'gate', type = 'rotation', parent = 'monkey', pivotx = 0, pivoty = 0,"
      "    { time = 0, x = 30 } } }");
  const TVec3 moved = Set("monkey")->GetPositionAnimation()->GetValue();
  EXPECT_FLOAT_EQ(moved.x, 11);
  EXPECT_FLOAT_EQ(moved.y, 22);
  auto rotation = Set("gate")->GetRotationAnimation();
  EXPECT_EQ(rotation->GetParent(), Set("monkey")->GetPositionAnimation());
  // Parents chain: monkey's 11 already holds parrot's 10, and the rotation adds it to its own x,
  // 30 + 11 = 41.
  EXPECT_FLOAT_EQ(rotation->GetValue().x, 41);
}

TEST_F(AnimationTableTest, KeyEffectsGoToTheEffectListOfTheTableLoader) {
  // The list lives on the stack and the animations merely point to it, so it must exist for as
  // long as they are updated.
  EffectList effects(&clock);
  Load("{ { name = 'parrot', type = 'position', { time = 0 } } }", &effects);
  EXPECT_EQ(Set("parrot")->GetPositionAnimation()->GetEffectList(), &effects);

  // The table loader has none, and deletes the table when asked.
  TLuaTable* table = Table("{ { name = 'monkey', type = 'position', { time = 0 } } }").release();
  // release() has given the wrapper up, and the last argument, true, makes the loader delete it.
  // Left in a unique_ptr it would be deleted twice.
  LoadAnimationsFromTable(items, table, &clock, clock.GetTime(), nullptr, true);
  EXPECT_EQ(Set("monkey")->GetPositionAnimation()->GetEffectList(), nullptr);

  auto style = std::unique_ptr<TWindowStyle>(new TWindowStyle(
      Table("{ scene_items_animations = { { name = 'gate', type = 'tint', { time = 0, x = 1 } } } }")
          .release()));
  // The table is found under 'scene_items_animations'. This loader takes an effect list and hands
  // it on to the animations it makes.
  LoadAnimationsFromStyle(items, style.get(), "scene_items", &clock, clock.GetTime(), nullptr,
                          &effects);
  ASSERT_TRUE(Set("gate")->GetTintAnimation());
  EXPECT_EQ(Set("gate")->GetTintAnimation()->GetEffectList(), &effects);
}

TEST_F(AnimationTableTest, EveryContentErrorStopsWithItsExactMessage) {
  struct Case {
    const char* what;
    const char* table;
    const char* message;
  };
  // 'sign' is the set being animated and 'lamp' one without animations. Negative times and frames
  // are printed as unsigned 32-bit numbers, so -1 appears as 4294967295, as does a frame_start
  // that is left out. In the first case a good entry stands before the 7, so the check has to
  // reach beyond the first entry.
  const Case cases[] = {
      {"entry that is no table", "{ { name = 'parrot', type = 'helper' }, 7 }",
       "Malformed animation table entry"},
      {"hole in the table", "{ {}, nil, {} }", "Malformed animation table entry"},
      {"no type", "{ { name = 'parrot', { time = 0 } } }", "Invalid type of animation entry ''"},
      {"unknown type", "{ { name = 'parrot', type = 'wobble' } }",
       "Invalid type of animation entry 'wobble'"},
      {"rotation without pivotx", "{ { name = 'sign', type = 'rotation', pivoty = 3 } }",
       "Invalid pivotx of set 'sign'"},
      {"rotation without pivoty", "{ { name = 'sign', type = 'rotation', pivotx = 3 } }",
       "Invalid pivoty of set 'sign'"},
      {"parent set that does not exist",
       "{ { name = 'sign', type = 'position', parent = 'tiger' } }",
       "Invalid name of parent set 'tiger'"},
      {"parent set without a position animation",
       "{ { name = 'sign', type = 'rotation', parent = 'lamp', pivotx = 0, pivoty = 0 } }",
       "parent set 'lamp' does not have position animation"},
      {"parent sequencer of a set that does not exist",
       "{ { name = 'sign', type = 'position', parent_sequencer = 'tiger' } }",
       "Invalid name of set containing parent sequencer 'tiger'"},
      {"parent sequencer without a source",
       "{ { name = 'sign', type = 'position', parent_sequencer = 'lamp' } }",
       "Source of parent sequencer was not specified"},
      {"unsupported parent sequencer source",
       "{ { name = 'sign', type = 'position', parent_sequencer = 'lamp',"
       "    parent_sequencer_source = 'scale' } }",
       "Currently only 'position' or 'animation' parent sequencer source is supported"},
      {"parent sequencer from a set without position",
       "{ { name = 'sign', type = 'position', parent_sequencer = 'lamp',"
       "    parent_sequencer_source = 'position' } }",
       "parent set 'lamp' does not have position animation"},
      {"parent sequencer from a set without transparency",
       "{ { name = 'sign', type = 'position', parent_sequencer = 'lamp',"
       "    parent_sequencer_source = 'transparency' } }",
       "parent set 'lamp' does not have transparency animation"},
      {"parent sequencer from a set without rotation",
       "{ { name = 'sign', type = 'position', parent_sequencer = 'lamp',"
       "    parent_sequencer_source = 'rotation' } }",
       "parent set 'lamp' does not have rotation animation"},
      {"parent sequencer from a set without frames",
       "{ { name = 'sign', type = 'position', parent_sequencer = 'lamp',"
       "    parent_sequencer_source = 'animation' } }",
       "parent set 'lamp' does not have animation sequencer"},
      {"a borrowing entry before the entry that gives the set its animation",
       "{ { name = 'sign', type = 'position', parent_sequencer = 'lamp',"
       "    parent_sequencer_source = 'position' },"
       "  { name = 'lamp', type = 'position', { time = 0 } } }",
       "parent set 'lamp' does not have position animation"},
      {"registered animation that does not exist",
       "{ { name = 'sign', type = 'position', parent_animation_sequencer = 'door_clock' } }",
       "Invalid name of parent animation sequencer 'door_clock'"},
      {"ambient sound that does not exist",
       "{ { name = 'sign', type = 'position', ambient_sound = 'owl' } }",
       "Ambient sound 'owl' referenced by sequencer does not exist"},
      {"bad sequencer key", "{ { name = 'sign', type = 'position', animation_duration = -1 } }",
       "Animation duration can not be negative number"},
      {"bad key of the keyed table", "{ { name = 'sign', type = 'position', { time = -1 } } }",
       "Animation key can not have negative time 4294967295"},
      {"bad run of an extended table", "{ { name = 'sign', type = 'animation_extended', {} } }",
       "Animation frame_start must be presented and can not have negative value 4294967295"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = Table(c.table);
    ASSERT_TRUE(t);
    // Each load dies in its own child process, so no case leaves animations behind for the next. A
    // start time of 0 will do, since no progress is read here.
    EXPECT_DEATH(LoadAnimations(items, t.get(), &clock, 0, ambient.get(), nullptr),
                 LogLine(c.message));
  }
}

}  // namespace
}  // namespace morvanto
