// The named-animation registry (weak entries, the duplicate-name rule, anonymous names,
// acting on animations by name, shut-down) and the animation library (loading templates
// from the library script, the first of two equal names, malformed entries, the sample
// library shipped with the content).
#include "toolkit/named_animation.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "fw/file.h"
#include "fw/script.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "shell/window_types.h"
#include "test_support.h"

namespace morvanto {
namespace {

using Key = KeyedAnimation::Key;

// Fixture for the registry tests. The registry is a singleton that Registry() creates on demand,
// while the animations belong to the test bodies, so each test decides when an entry goes dead by
// dropping its pointer. All time is virtual: the sequencers read the fixture's clock, which moves
// only through Advance, so progress values can be checked against worked numbers.
class NamedAnimationRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Virtual time has to be in place before the clock starts; otherwise the clock would take its
    // start from another time base.
    fw::TimeSource::UseVirtual(0);
    clock.Start();
  }
  void TearDown() override {
    // The singleton outlives the fixture object, so without this a name registered here could
    // clash with one in the next test.
    NamedAnimationRegistry::Destroy();
    fw::TimeSource::UseVirtual(0);
  }

  // Keys "start" at 0 and "middle" at 500 of a 1000 ms paused one-shot run.
  boost::shared_ptr<KeyedAnimation> Make(const str& name) {
    std::vector<Key> keys(3);
    keys[0] = Key(0, 0, 0, 0);
    keys[0].name = "start";
    keys[1] = Key(500, 5, 0, 0);
    keys[1].name = "middle";
    keys[2] = Key(1000, 10, 0, 0);
    return boost::make_shared<KeyedAnimation>(
        std::move(keys), 1000, CreateBasicSequencer(1000, 0, &clock, true, true), nullptr,
        name);
  }
  static NamedAnimationRegistry* Registry() { return NamedAnimationRegistry::Instance(); }

  TClock clock;
};

TEST_F(NamedAnimationRegistryTest, ALiveAnimationIsFoundByNameWithoutBeingKeptAlive) {
  auto door = Make("door");
  Registry()->Register(door);
  EXPECT_EQ(Registry()->Find("door", false), door);
  // The pointer returned by Find above was a temporary and is already gone, so a count of 1 means
  // the registry holds no share of its own.
  EXPECT_EQ(door.use_count(), 1);

  door.reset();
  // Expiry alone does not shrink the count: the entry stays until something looks it up or purges
  // it.
  EXPECT_EQ(Registry()->GetEntryCount(), 1u);
  EXPECT_EQ(Registry()->Find("door", true), nullptr);
  EXPECT_EQ(Registry()->GetEntryCount(), 0u);  // the dead entry went with the look-up
}

TEST_F(NamedAnimationRegistryTest, AnonymousAnimationsAreNeverRegistered) {
  auto a = Make("undefined");
  auto b = Make("");
  Registry()->Register(a);
  Registry()->Register(b);
  Registry()->Register(Make("undefined"));  // no clash either
  EXPECT_EQ(Registry()->GetEntryCount(), 0u);
  EXPECT_EQ(Registry()->Find("undefined", true), nullptr);
  EXPECT_EQ(Registry()->Find("", true), nullptr);
}

TEST_F(NamedAnimationRegistryTest, ASecondLiveAnimationOfOneNameStopsTheProgram) {
  auto first = Make("parrot_fly");
  Registry()->Register(first);
  // The death check runs its statement in a child process, so this process's registry keeps only
  // the first entry. `first` must still be alive here, since a dead holder of the name would
  // simply be replaced.
  EXPECT_DEATH(Registry()->Register(Make("parrot_fly")), "parrot_fly");
}

TEST_F(NamedAnimationRegistryTest, ADeadEntryIsReplacedByANewAnimationOfItsName) {
  Registry()->Register(Make("parrot_fly"));  // dies at once
  auto second = Make("parrot_fly");
  Registry()->Register(second);
  EXPECT_EQ(Registry()->Find("parrot_fly", false), second);
  EXPECT_EQ(Registry()->GetEntryCount(), 1u);
}

TEST_F(NamedAnimationRegistryTest, FindingAMissingNameStopsTheProgramUnlessOptional) {
  EXPECT_EQ(Registry()->Find("channel_countdown", true), nullptr);
  EXPECT_DEATH(Registry()->Find("channel_countdown", false), "channel_countdown");
  Registry()->Register(Make("car_to_slot1"));  // dead already
  // A dead entry counts as missing, so a required look-up fails just as it does for a name that
  // was never registered.
  EXPECT_DEATH(Registry()->Find("car_to_slot1", false), "car_to_slot1");
}

TEST_F(NamedAnimationRegistryTest, ActionsByNameReachTheAnimationsSequencer) {
  auto a = Make("lift");
  Registry()->Register(a);
  auto seq = a->GetSequencer();

  // Make builds the sequencer paused, so it has to be resumed before time counts. 300 ms of the
  // 1000 ms run then gives progress 0.3.
  EXPECT_TRUE(Registry()->ResumeAnimation("lift"));
  EXPECT_FALSE(seq->IsPaused());
  fw::TimeSource::Advance(300);
  seq->Update();
  EXPECT_FLOAT_EQ(seq->GetProgress(), 0.3f);

  EXPECT_TRUE(Registry()->PauseAnimation("lift"));
  EXPECT_TRUE(seq->IsPaused());
  // Another 300 ms pass, but a paused sequencer must not take them in; running, it would stand at
  // 0.6.
  fw::TimeSource::Advance(300);
  seq->Update();
  EXPECT_FLOAT_EQ(seq->GetProgress(), 0.3f);

  // Key "middle" lies at 500 of 1000 ms, hence progress 0.5.
  EXPECT_TRUE(Registry()->SetAnimationKey("lift", "middle"));
  EXPECT_FLOAT_EQ(seq->GetProgress(), 0.5f);
  EXPECT_TRUE(Registry()->SetAnimationProgress("lift", 0.75f));
  EXPECT_FLOAT_EQ(seq->GetProgress(), 0.75f);
  // The result tells whether the animation was found, not whether the key was, and an unknown key
  // leaves the progress where it was.
  EXPECT_TRUE(Registry()->SetAnimationKey("lift", "nowhere"));  // found; no such key
  EXPECT_FLOAT_EQ(seq->GetProgress(), 0.75f);

  EXPECT_TRUE(Registry()->RestartAnimation("lift"));
  EXPECT_FLOAT_EQ(seq->GetProgress(), 0.0f);
  EXPECT_FALSE(seq->IsPaused());
}

TEST_F(NamedAnimationRegistryTest, ActionsOnUnknownNamesChangeNothing) {
  auto a = Make("lift");
  Registry()->Register(a);
  auto seq = a->GetSequencer();
  // 0.4 differs from what any stray action below would leave behind: 0 from a restart, 0.9 from
  // setting the progress, 0.5 from the key.
  seq->SetProgress(0.4f);
  EXPECT_FALSE(Registry()->PauseAnimation("never"));
  EXPECT_FALSE(Registry()->ResumeAnimation("never"));
  EXPECT_FALSE(Registry()->RestartAnimation("never"));
  EXPECT_FALSE(Registry()->SetAnimationProgress("never", 0.9f));
  EXPECT_FALSE(Registry()->SetAnimationKey("never", "middle"));
  EXPECT_FALSE(Registry()->ResumeAnimation("undefined"));
  EXPECT_TRUE(seq->IsPaused());
  EXPECT_FLOAT_EQ(seq->GetProgress(), 0.4f);
  EXPECT_EQ(Registry()->GetEntryCount(), 1u);
}

TEST_F(NamedAnimationRegistryTest, PurgeExpiredErasesOnlyDeadEntries) {
  auto kept = Make("kept");
  Registry()->Register(kept);
  Registry()->Register(Make("gone1"));
  Registry()->Register(Make("gone2"));
  // Registering a new name does not sweep out dead entries of other names, so both expired ones
  // still count here.
  EXPECT_EQ(Registry()->GetEntryCount(), 3u);
  Registry()->PurgeExpired();
  EXPECT_EQ(Registry()->GetEntryCount(), 1u);
  EXPECT_EQ(Registry()->Find("kept", false), kept);
}

TEST_F(NamedAnimationRegistryTest, MainsShutDownStepDestroysTheRegistry) {
  auto a = Make("sky");
  Registry()->Register(a);
  RunShutdownStep(ShutdownStep::kNamedAnimations);
  // A registry made afterwards starts empty: the old one and its entries are gone.
  EXPECT_EQ(Registry()->GetEntryCount(), 0u);
  // `a` is still alive, so a failed look-up can only mean that its entry is gone, not that it
  // expired.
  EXPECT_EQ(Registry()->Find("sky", true), nullptr);
  // The animation itself is untouched.
  EXPECT_EQ(a->GetName(), "sky");
}

// ---- the animation library ----------------------------------------------------------------

class AnimationLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir("anim_library");
    // The library script is looked up below the content root, so each test reads only what it
    // wrote itself through WriteLibrary.
    fw::Content::SetRoot(dir);
    wm.reset(new TWindowManager());
  }
  void TearDown() override {
    // The library owns Lua tables, so it is destroyed before the window manager that holds the
    // script.
    AnimationLibrary::Destroy();
    wm.reset();
  }
  void WriteLibrary(const std::string& lua) {
    testsupport::WriteFile(dir + "/animation_library/base_library.lua", lua);
  }

  std::string dir;
  std::unique_ptr<TWindowManager> wm;
};

// Six entries go in and three stay. The second "bob", the "undefined" one and the nameless one are
// skipped without an error, while a missing type is accepted and reads as an empty string.
TEST_F(AnimationLibraryTest, TemplatesAreReadInFileOrderAndTheFirstOfANameIsKept) {
  WriteLibrary(R"(return {
    { animation_name = "bob", type = "position", animation_duration = 1000,
      { time = 0, y = 0 }, { time = 500, y = -10 }, { time = 1000, y = 0 } },
    { animation_name = "fade", type = "transparency", { time = 0, x = 0 }, { time = 300, x = 1 } },
    { animation_name = "bob", type = "rotation", { time = 0 } },
    { animation_name = "undefined", type = "scale", { time = 0 } },
    { type = "scale", { time = 0 } },
    { animation_name = "untyped", { time = 0 } },
  })");
  AnimationLibrary::Create();
  AnimationLibrary* lib = AnimationLibrary::Instance();
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(lib->GetEntryCount(), 3u);
  EXPECT_EQ(lib->GetEntry(0).name, "bob");
  EXPECT_EQ(lib->GetEntry(1).name, "fade");
  EXPECT_EQ(lib->GetEntry(2).name, "untyped");
  EXPECT_EQ(lib->GetEntry(2).type, "");

  str type;
  TLuaTable* table = nullptr;
  ASSERT_TRUE(lib->Find("bob", type, table));
  EXPECT_EQ(type, "position");
  ASSERT_NE(table, nullptr);
  // The size counts only the keys in the array part; named fields such as animation_duration are
  // not included.
  EXPECT_EQ(table->GetSize(), 3);
  EXPECT_EQ(table->GetNumber("animation_duration"), 1000);
  // GetTable hands out a new object that the caller must delete, unlike `table`, which stays the
  // library's. Indices start at 1, so 2 is the key at 500 ms with y = -10.
  std::unique_ptr<TLuaTable> key(table->GetTable(2));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetNumber("y"), -10);

  EXPECT_FALSE(lib->Find("undefined", type, table));
  EXPECT_FALSE(lib->Find("", type, table));
  EXPECT_FALSE(lib->Find("missing", type, table));
}

TEST_F(AnimationLibraryTest, CreateReplacesTheLibraryAndDestroyLeavesNone) {
  WriteLibrary("return { { animation_name = 'one', type = 'helper', { time = 0 } } }");
  AnimationLibrary::Create();
  WriteLibrary("return { { animation_name = 'two', type = 'helper', { time = 0 } } }");
  AnimationLibrary::Create();
  ASSERT_NE(AnimationLibrary::Instance(), nullptr);
  str type;
  TLuaTable* table = nullptr;
  EXPECT_FALSE(AnimationLibrary::Instance()->Find("one", type, table));
  EXPECT_TRUE(AnimationLibrary::Instance()->Find("two", type, table));
  AnimationLibrary::Destroy();
  EXPECT_EQ(AnimationLibrary::Instance(), nullptr);
  AnimationLibrary::Destroy();  // twice is harmless
}

TEST_F(AnimationLibraryTest, AMissingLibraryScriptLeavesTheLibraryEmpty) {
  // No script was written, yet Create still makes an instance, so callers find an empty library
  // rather than a null pointer.
  AnimationLibrary::Create();
  ASSERT_NE(AnimationLibrary::Instance(), nullptr);
  EXPECT_EQ(AnimationLibrary::Instance()->GetEntryCount(), 0u);
}

TEST_F(AnimationLibraryTest, MalformedEntriesStopTheProgram) {
  // In turn: an entry that is no table, a table without any keys, and a bad entry after a good
  // one, which shows that checking goes on past the first.
  const char* const cases[] = {
      "return { 'not a table' }",
      "return { { animation_name = 'empty', type = 'position' } }",
      "return { { animation_name = 'ok', type = 'helper', { time = 0 } }, 42 }",
  };
  for (const char* lua : cases) {
    SCOPED_TRACE(lua);
    WriteLibrary(lua);
    EXPECT_DEATH(AnimationLibrary::Create(), "Malformed animation table entry");
  }
}

TEST_F(AnimationLibraryTest, AddRefusesAnonymousAndRepeatedNamesAndLeavesTheTableToTheCaller) {
  // A local library, not the singleton. It is destroyed when the test body ends, before TearDown
  // releases the window manager and its script.
  AnimationLibrary lib;
  TScript* script = wm->GetScript();
  ASSERT_TRUE(script->DoLuaString("t1 = { 1 } t2 = { 2 }"));
  // Held as a raw pointer because a successful Add takes ownership; t2 sits in a unique_ptr
  // because refused tables remain the caller's to delete.
  TLuaTable* t1 = script->GetGlobalTable("t1");
  std::unique_ptr<TLuaTable> t2(script->GetGlobalTable("t2"));
  EXPECT_TRUE(lib.Add("spin", "rotation", t1));  // the library owns t1 now
  EXPECT_FALSE(lib.Add("spin", "scale", t2.get()));
  EXPECT_FALSE(lib.Add("undefined", "scale", t2.get()));
  EXPECT_FALSE(lib.Add("", "scale", t2.get()));
  EXPECT_EQ(lib.GetEntryCount(), 1u);
  // Still readable after three refusals, so none of them deleted the table.
  EXPECT_EQ(t2->GetNumber(1), 2);
}

// Every template of the shipped sample library loads and is one an animation table can
// use: a named, typed keyed table whose keys stand in time order.
TEST(SampleAnimationLibrary, EveryShippedTemplateIsAUsableKeyedTable) {
  // This test has no fixture, so it sets the content root and creates and destroys the window
  // manager and library itself.
  fw::Content::SetRoot(testsupport::SourceDir() + "/content");
  std::unique_ptr<TWindowManager> wm(new TWindowManager());
  AnimationLibrary::Create();
  AnimationLibrary* lib = AnimationLibrary::Instance();
  ASSERT_NE(lib, nullptr);
  ASSERT_GE(lib->GetEntryCount(), 4u);
  const std::set<std::string> usable = {"position", "rotation", "transparency", "texture",
                                        "scale",    "tint",     "helper"};
  for (size_t i = 0; i < lib->GetEntryCount(); ++i) {
    const AnimationLibrary::Entry& e = lib->GetEntry(i);
    SCOPED_TRACE(e.name);
    EXPECT_EQ(usable.count(e.type), 1u) << e.type;
    const int n = e.table->GetSize();
    EXPECT_GE(n, 2);
    // Starting at -1 lets a first key at time 0 pass. Equal times are allowed, but a key without a
    // time reads as 0 and fails after any later one: 0, 500, missing gives 0 < 500.
    double last = -1;
    for (int k = 1; k <= n; ++k) {
      std::unique_ptr<TLuaTable> key(e.table->GetTable(k));
      ASSERT_NE(key, nullptr);
      const double t = key->GetNumber("time", 0);
      EXPECT_GE(t, last);
      last = t;
    }
    // A template may leave out its duration, which then reads as 0; only a negative one fails.
    EXPECT_GE(e.table->GetNumber("animation_duration", 0), 0);
  }
  // Must come before `wm` goes out of scope, for the same order as in the fixture's TearDown.
  AnimationLibrary::Destroy();
}

}  // namespace
}  // namespace morvanto
