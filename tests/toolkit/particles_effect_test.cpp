// Particle effects on a virtual clock: the clamped particle steps, the data sources fed on
// every update (a followed set, a straight path, colour and scale), the emission and stay
// phases with the scripts' switches and counts, restarts by an animation key, the table
// form of animation keys, and drawing (the set on top, a missing particle system).
#include <memory>
#include <string>
#include <vector>

#include "fw/particles.h"
#include "fw/script.h"
#include "fw/time.h"
#include "item_test_util.h"
#include "toolkit/effect_list.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/particles_effect.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

using namespace itemtest;
using morvanto::BasicSequencer;
using morvanto::CreateBasicSequencer;
using morvanto::EffectList;
using morvanto::KeyedAnimation;
using morvanto::ParticlesEffect;
using morvanto::VisualItem;
using morvanto::VisualItemSet;

namespace {

// One particle per count that lives far longer than any test, standing where it was born:
// its age tells how far the system was advanced.
const char* kBurst = "particles = 3\nemitter = { life = 1000000, size = 4 }\n";
// A steady emission that only the switch ends; particles live 100 ms.
const char* kSteady = "emitter = { duration = 100, loop = true, life = 100, size = 4 }\n";

// Fixture that runs the effects on virtual time. The sets are given raw item pointers, so items_
// and sets_ keep everything until the test body is over and its local effects are gone; sets_ is
// declared last and therefore destroyed before the items.
class ParticlesEffectTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    // Virtual time has to be on before the clock starts, so that the clock begins at 1000 and
    // moves by the steps the tests take through Advance.
    fw::TimeSource::UseVirtual(1000);
    clock_.Start();
    Solid("green.png", 8, 8, Argb(255, 0, 255, 0));
    Solid("blue.png", 8, 8, Argb(255, 0, 0, 255));
    Script("burst.lua", kBurst);
    Script("steady.lua", kSteady);
  }
  void TearDown() override {
    fw::TimeSource::UseVirtual(0);
    ItemTest::TearDown();
  }
  void Script(const std::string& name, const std::string& text) {
    // Path and Following put the same folder in front of the script name. An effect loads its
    // script while it is constructed, so the file must be written before the effect is made.
    testsupport::WriteFile(ContentPath("particleeffects/" + name), text);
  }
  void Advance(uint32_t ms) { fw::TimeSource::Advance(ms); }

  // A path effect on the test clock, not blocking, silent.
  std::unique_ptr<ParticlesEffect> Path(const std::string& script, const TVec3& from,
                                        const TVec3& to, uint32_t ms, uint32_t stay,
                                        int count = 3, const TColor& color = TColor(1, 1, 1, 1),
                                        float scale = 1.0f) {
    return std::unique_ptr<ParticlesEffect>(new ParticlesEffect(
        "particleeffects/" + script, from, to, ms, stay, &clock_, false, "", color, scale, count));
  }
  // An item of the set "zoo_cat" in slot `index`, its image's top-left corner at (x, y).
  VisualItem* Item(int index, int x, int y, const std::string& image = "green.png",
                   const std::string& extra = "") {
    // The text in extra is pasted after the closing brace of the image table, so it has to begin
    // with a comma when it is not empty. The item belongs to items_; callers get a borrowed
    // pointer.
    std::unique_ptr<TLuaTable> t =
        Table("{ name = 'zoo_cat', index = " + std::to_string(index) + ", image = { image = '" +
              image + "', x = " + std::to_string(x) + ", y = " + std::to_string(y) + " } " +
              extra + " }");
    items_.emplace_back(new VisualItem(t.get(), "", nullptr));
    return items_.back().get();
  }
  VisualItemSet* Set() {
    sets_.emplace_back(new VisualItemSet("zoo_cat"));
    return sets_.back().get();
  }
  std::unique_ptr<ParticlesEffect> Following(const std::string& script, VisualItemSet* set,
                                             uint32_t ms, uint32_t stay, bool onTop = false) {
    return std::unique_ptr<ParticlesEffect>(new ParticlesEffect(
        "particleeffects/" + script, set, ms, stay, &clock_, false, "", TColor(1, 1, 1, 1), 1.0f,
        3, onTop));
  }
  // The script's switch: unset or true is on.
  static bool Active(const ParticlesEffect& e) {
    // Nil counts as on because a script need not define the switch at all. Popping the value
    // leaves the Lua stack as it was found, so the helper can be called in a loop.
    lua_State* L = e.GetParticleSystem()->GetScript()->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, "gActive");
    const bool on = lua_isnil(L, -1) || lua_toboolean(L, -1);
    lua_pop(L, 1);
    return on;
  }
  static double GlobalNumber(TScript* script, const char* name) {
    lua_State* L = script->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    // A missing or non-numeric global gives -1, which cannot be mistaken for one of the positive
    // counts the tests compare with.
    const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0;
    lua_pop(L, 1);
    return v;
  }

  TClock clock_;
  std::vector<std::unique_ptr<VisualItem>> items_;
  std::vector<std::unique_ptr<VisualItemSet>> sets_;
};

// ---- particle steps ----------------------------------------------------------------------------

TEST_F(ParticlesEffectTest, AFrameAdvancesTheParticlesByTwoToTwentyMillisecondsElseTwenty) {
  // Pairs of frame length and expected ageing, both in milliseconds. A frame of 1 ms is not raised
  // to the lower bound of 2 but replaced by 20, just like one of 21 or 200; 2, 15 and 20 pass
  // unchanged.
  const std::vector<std::pair<uint32_t, float>> cases = {
      {0, 20}, {1, 20}, {2, 2}, {15, 15}, {20, 20}, {21, 20}, {200, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    std::unique_ptr<ParticlesEffect> e = Path("burst.lua", TVec3(), TVec3(), 100000, 0);
    e->Start();
    // The first frame gives birth to the particles and sets the baseline. Its 10 ms lie inside the
    // accepted range, so the age afterwards is exactly 10.
    Advance(10);
    ASSERT_TRUE(e->Update());
    TLuaParticleSystem* s = e->GetParticleSystem();
    ASSERT_EQ(3, s->GetParticleCount());
    const float before = s->GetParticle(0).age;
    EXPECT_FLOAT_EQ(10, before);
    Advance(c.first);
    e->Update();
    // The difference isolates the second frame: for 200 ms the age goes from 10 to 30, not to 210.
    EXPECT_FLOAT_EQ(c.second, s->GetParticle(0).age - before);
  }
}

// ---- data sources --------------------------------------------------------------------------------

TEST_F(ParticlesEffectTest, ThePathMovesTheEmitterOverTheDurationAndThenHoldsItsEnd) {
  std::unique_ptr<ParticlesEffect> e =
      Path("steady.lua", TVec3(100, 200, 0), TVec3(300, 400, 0), 1000, 500);
  e->Start();
  TLuaParticleSystem* s = e->GetParticleSystem();
  Advance(10);
  e->Update();
  // The path has eleven steps (tenths of the run); 10 ms into 1000 it is still at the start.
  EXPECT_EQ(TVec2(100, 200), s->GetEmitterPosition());
  // Together with the 10 ms above, these 49 frames make 500 ms. That is step five of ten, so x is
  // 100 + 200 * 0.5 = 200 and y is 200 + 200 * 0.5 = 300.
  for (int t = 10; t < 500; t += 10) {
    Advance(10);
    e->Update();
  }
  EXPECT_EQ(TVec2(200, 300), s->GetEmitterPosition());
  // Seventy more frames reach 1200 ms, which is 200 ms into the 500 ms stay: the run is over but
  // the effect is still alive.
  for (int t = 500; t < 1200; t += 10) {
    Advance(10);
    e->Update();
  }
  EXPECT_TRUE(e->IsStaying());
  EXPECT_EQ(TVec2(300, 400), s->GetEmitterPosition());
}

TEST_F(ParticlesEffectTest, AFollowedSetLeadsTheEmitterToItsCurrentImage) {
  VisualItemSet* set = Set();
  VisualItem* first = Item(0, 100, 100, "green.png",
                           ", under_image = { image = 'blue.png' }, over_image = { image = 'blue.png' }");
  // The set must hold its slot-0 item before the effect is built, because the constructor is what
  // hides the decorations; the alphas are checked before Start is called.
  set->AddItem(first);
  set->AddItem(Item(1, 500, 300));
  std::unique_ptr<ParticlesEffect> e = Following("steady.lua", set, 1000, 500);
  // The slot-0 item's decorations give way to the particles.
  EXPECT_EQ(0.0f, first->GetUnderImage()->GetAlpha());
  EXPECT_EQ(0.0f, first->GetOverImage()->GetAlpha());
  EXPECT_EQ(1.0f, first->GetImage()->GetAlpha());
  EXPECT_EQ(set, e->GetPositionSource().GetFollowedSet());

  e->Start();
  TLuaParticleSystem* s = e->GetParticleSystem();
  Advance(10);
  e->Update();
  // The emitter sits at the centre of the image: its corner is at (100, 100) and it is 8 pixels
  // wide and high, so 4 is added on both axes.
  EXPECT_EQ(TVec2(104, 104), s->GetEmitterPosition());
  set->SetCurrentIndex(1);
  Advance(10);
  e->Update();
  EXPECT_EQ(TVec2(504, 304), s->GetEmitterPosition());
  // A position given to the set is where the emitter ends up, without the 4 pixels that were added
  // to the corner coordinates above.
  set->SetPosition(TVec2(50, 60));
  Advance(10);
  e->Update();
  EXPECT_EQ(TVec2(50, 60), s->GetEmitterPosition());

  // When the emission ends the emitter stops following and stays where it was.
  for (int t = 30; t < 1000; t += 10) {
    // Three frames have already passed, so these 97 bring the total to 1000 ms, the end of the
    // emission.
    Advance(10);
    e->Update();
  }
  EXPECT_TRUE(e->IsStaying());
  EXPECT_EQ(nullptr, e->GetPositionSource().GetFollowedSet());
  set->SetPosition(TVec2(700, 700));
  Advance(10);
  e->Update();
  EXPECT_EQ(TVec2(50, 60), s->GetEmitterPosition());
}

TEST_F(ParticlesEffectTest, ColourAndScaleReachEveryParticle) {
  // With the scale applied to the size, the particle should measure 10 * 2.5 = 25.
  Script("sized.lua", "particles = 2\nemitter = { life = 1000, size = 10, scale_mode = 'size' }\n");
  std::unique_ptr<ParticlesEffect> e =
      Path("sized.lua", TVec3(), TVec3(), 1000, 0, 2, TColor(1, 0, 0, 0.5f), 2.5f);
  e->Start();
  Advance(10);
  e->Update();
  TLuaParticleSystem* s = e->GetParticleSystem();
  ASSERT_EQ(2, s->GetParticleCount());
  // Looking at the second particle shows that the values are not applied to the first one alone.
  const TLuaParticleSystem::ParticleInfo p = s->GetParticle(1);
  EXPECT_FLOAT_EQ(25, p.size);
  EXPECT_FLOAT_EQ(1, p.color.r);
  EXPECT_FLOAT_EQ(0, p.color.g);
  EXPECT_FLOAT_EQ(0, p.color.b);
  EXPECT_FLOAT_EQ(0.5f, p.color.a);
  // The sources are registered under the names the scripts use.
  EXPECT_EQ(s->GetDataSource("dPos"), &e->GetPositionSource());
  EXPECT_EQ(s->GetDataSource("dColor"), &e->GetColorSource());
  EXPECT_EQ(s->GetDataSource("dScale"), &e->GetScaleSource());
  EXPECT_STREQ("ParticlesPosition", e->GetPositionSource().GetClassName());
  EXPECT_TRUE(e->GetColorSource().IsKindOf(TParticleFunction::ClassId()));
  EXPECT_TRUE(e->GetScaleSource().IsKindOf(morvanto::ParticlesScale::ClassId()));
  EXPECT_FALSE(e->GetScaleSource().IsKindOf(morvanto::ParticlesColor::ClassId()));
}

// ---- emission and stay ---------------------------------------------------------------------------

TEST_F(ParticlesEffectTest, EmitsForItsDurationThenStaysUntilTheLastParticlesHavePlayedOut) {
  EffectList list(&clock_);
  ParticlesEffect* e = new ParticlesEffect("particleeffects/steady.lua", TVec3(10, 10, 0),
                                           TVec3(10, 10, 0), 500, 1000, &clock_, false, "",
                                           TColor(1, 1, 1, 1), 1.0f, 5);
  // The particle system belongs to the effect, so this pointer is good for no longer than the
  // effect itself.
  TLuaParticleSystem* s = e->GetParticleSystem();
  list.Add(e);
  EXPECT_TRUE(Active(*e));
  int lastWithParticles = 0;
  int t = 0;
  // The 3000 ms limit ends the loop if the effect never leaves the list; the check for 1500 then
  // fails instead of the test hanging.
  while (list.Contains(e) && t < 3000) {
    Advance(10);
    t += 10;
    list.Update();
    // The list has taken over the effect, so once it is no longer listed neither e nor s may be
    // touched. Leaving here also keeps t at the time of the removal.
    if (!list.Contains(e)) break;
    // The change falls exactly on the duration: at 490 ms the script is switched on, at 500 ms it
    // is off and the stay has begun.
    EXPECT_EQ(t < 500, Active(*e)) << t;
    EXPECT_EQ(t >= 500, e->IsStaying()) << t;
    if (s->GetParticleCount() > 0) lastWithParticles = t;
  }
  // Alive for the emission and the stay: gone at 1.5 s, not before.
  EXPECT_EQ(1500, t);
  // No particle was born after the emission: the last ones died 100 ms after it.
  EXPECT_GE(lastWithParticles, 500);
  // Particles born just before 500 ms live for 100 ms, so they are gone at about 600; the bound
  // leaves room for the coarseness of the 10 ms frames.
  EXPECT_LT(lastWithParticles, 620);
}

TEST_F(ParticlesEffectTest, StartHandsTheScriptItsCountAndSwitchesItOn) {
  EXPECT_EQ("particles = 25;", ParticlesEffect::CountStatement(25));
  // The count is written into the Lua statement as it is, with no clamping of negative values.
  EXPECT_EQ("particles = -3;", ParticlesEffect::CountStatement(-3));
  for (int count : {1, 7, 40}) {
    SCOPED_TRACE(count);
    std::unique_ptr<ParticlesEffect> e = Path("burst.lua", TVec3(), TVec3(), 1000, 0, count);
    TScript* script = e->GetParticleSystem()->GetScript();
    // Switching off explicitly matters because an unset switch also reads as on; without this line
    // the check after Start would pass even if Start did nothing.
    ASSERT_TRUE(script->DoLuaString("gActive = false"));
    e->Start();
    EXPECT_TRUE(Active(*e));
    // The script itself sets 3, so finding 1, 7 or 40 shows that Start overwrites the global after
    // the script was loaded.
    EXPECT_EQ(count, int(GlobalNumber(script, "particles")));
    Advance(10);
    e->Update();
    // A screen that thins its particles hands a lower count: exactly that many are born.
    EXPECT_EQ(count, e->GetParticleSystem()->GetParticleCount());
  }
}

TEST_F(ParticlesEffectTest, AKeyThatFiresAgainRunsTheWholeEffectAgain) {
  EffectList list(&clock_);
  std::unique_ptr<TLuaTable> t =
      Table("{ script = 'particleeffects/steady.lua', duration = 200, stayDuration = 100,"
            " start_pos = { x = 40, y = 50 } }");
  std::vector<KeyedAnimation::Key> keys(2);
  keys[0].SetParticleEffect(ParticlesEffect::CreateFromTable(t.get(), &clock_));
  keys[1].time = 500;
  // The pointer is fetched before the keys are moved into the animation. The move hands over the
  // same effect object, so e stays valid until the animation is destroyed.
  ParticlesEffect* e = static_cast<ParticlesEffect*>(keys[0].GetParticleEffect());
  // A loop of 1000 ms: the key at 0 fires at the start of every loop.
  auto sequencer = CreateBasicSequencer(1000, 0, &clock_, false, false);
  auto animation = boost::shared_ptr<KeyedAnimation>(
      new KeyedAnimation(std::move(keys), 1000, sequencer, &list, ""));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The previous round stopped 990 ms after its key fired. Ten more complete the 1000 ms loop,
    // so the key at 0 is due again; in the first round it is due at once.
    if (round > 0) Advance(10);
    animation->Update();  // the key at 0 fires: the effect joins the list and starts
    ASSERT_TRUE(list.Contains(e));
    EXPECT_TRUE(Active(*e));
    EXPECT_FALSE(e->IsStaying());
    int ms = 0, endedAt = -1;
    while (ms < 990) {
      Advance(10);
      ms += 10;
      animation->Update();
      list.Update();
      // The probes lie inside the two phases: 100 ms is within the 200 ms emission, and 250 ms is
      // within the stay from 200 to 300.
      if (ms == 100) {
        EXPECT_FALSE(e->IsStaying());
      }
      if (ms == 250) {
        EXPECT_TRUE(e->IsStaying());
      }
      // Only the first absence is recorded, so later frames of the round cannot overwrite the end
      // time of 200 + 100 = 300 ms.
      if (endedAt < 0 && !list.Contains(e)) endedAt = ms;
    }
    // Emission and stay in full each time, then dropped from the list but kept for the key.
    EXPECT_EQ(300, endedAt);
    EXPECT_FALSE(Active(*e));
    EXPECT_EQ(0u, list.size());
  }
  // The effect goes with its key.
  animation.reset();
  EXPECT_EQ(0u, list.size());
}

// ---- tables -----------------------------------------------------------------------------------------

TEST_F(ParticlesEffectTest, TablesGivePathEffectsThatAnAnimationKeyKeeps) {
  struct Case {
    const char* table;
    TVec2 start, end;
    uint32_t duration, stay;
  };
  // The rows cover the conversions: 500.9 is cut to 500, a missing end_pos repeats the start, and
  // a duration of -1 wraps to the largest 32-bit value, which is practically endless. The last row
  // also shows that a table without a script still gives an effect.
  const std::vector<Case> cases = {
      {"{ script = 'particleeffects/burst.lua', duration = 500.9, stayDuration = 250,"
       " start_pos = { x = 10, y = 20 }, end_pos = { x = 110, y = 220 } }",
       TVec2(10, 20), TVec2(110, 220), 500, 250},
      {"{ script = 'particleeffects/burst.lua', duration = 300, stayDuration = 0,"
       " start_pos = { x = 10, y = 20 } }",
       TVec2(10, 20), TVec2(10, 20), 300, 0},
      {"{ duration = -1, stayDuration = 0, start_pos = { x = 1, y = 5 }, end_pos = { x = 7, y = 0 } }",
       TVec2(1, 5), TVec2(7, 0), 4294967295u, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::unique_ptr<TLuaTable> t = Table(c.table);
    std::unique_ptr<ParticlesEffect> e(ParticlesEffect::CreateFromTable(t.get(), &clock_));
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->IsKeptAlive());
    EXPECT_FALSE(e->IsBlocking());
    EXPECT_EQ("", e->GetSoundName());
    EXPECT_EQ(25, e->GetParticleCount());
    EXPECT_EQ(1.0f, e->GetColorSource().r);
    EXPECT_EQ(1.0f, e->GetColorSource().a);
    EXPECT_EQ(1.0f, e->GetScaleSource().scale);
    EXPECT_EQ(nullptr, e->GetFollowedSet());
    // The getters return a more general sequencer type, and the durations are read through
    // BasicSequencer. A cast that fails gives null, which the assertion below catches before use.
    auto* own = dynamic_cast<BasicSequencer*>(e->GetSequencer().get());
    auto* stay = dynamic_cast<BasicSequencer*>(e->GetStayTimer().get());
    ASSERT_TRUE(own && stay);
    EXPECT_EQ(c.duration, own->GetDuration());
    EXPECT_EQ(c.stay, stay->GetDuration());
    ASSERT_TRUE(e->GetPositionSource().GetPath());
    const std::vector<KeyedAnimation::Key>& keys = e->GetPositionSource().GetPath()->GetKeys();
    // A path is two keys, the start and the end, even when both are the same point.
    ASSERT_EQ(2u, keys.size());
    EXPECT_EQ(c.start, TVec2(keys[0].x, keys[0].y));
    EXPECT_EQ(c.end, TVec2(keys[1].x, keys[1].y));
  }
}

TEST_F(ParticlesEffectTest, AnEffectWithoutEndPositionStandsStillAtItsStart) {
  std::unique_ptr<TLuaTable> t =
      Table("{ script = 'particleeffects/steady.lua', duration = 400, stayDuration = 100,"
            " start_pos = { x = 321, y = 123 } }");
  std::unique_ptr<ParticlesEffect> e(ParticlesEffect::CreateFromTable(t.get(), &clock_));
  ASSERT_NE(nullptr, e->GetParticleSystem()->GetScript());
  e->Start();
  // Nine frames of 50 ms reach 450 ms, so the position is checked through the 400 ms of emission
  // and on into the stay.
  for (int ms = 0; ms < 450; ms += 50) {
    Advance(50);
    e->Update();
    EXPECT_EQ(TVec2(321, 123), e->GetParticleSystem()->GetEmitterPosition()) << ms;
  }
}

TEST_F(ParticlesEffectTest, ATableWithoutARequiredKeyStopsTheProgram) {
  // Without them the effect would never end, or emit far off the screen.
  struct Case {
    const char* table;
    const char* message;
  };
  // A value of the wrong type, such as the string 'long', is reported just like a missing one. A
  // missing start_pos has its own message because the whole subtable is looked up first, whereas
  // end_pos is optional but must be complete once given.
  const std::vector<Case> cases = {
      {"{ duration = 1, stayDuration = 1, end_pos = { x = 1, y = 2 } }",
       "Required subtable 'start_pos' not found"},
      {"{ stayDuration = 1, start_pos = { x = 1, y = 2 } }",
       "Particle effect table has no 'duration'"},
      {"{ duration = 1, start_pos = { x = 1, y = 2 } }",
       "Particle effect table has no 'stayDuration'"},
      {"{ duration = 'long', stayDuration = 1, start_pos = { x = 1, y = 2 } }",
       "Particle effect table has no 'duration'"},
      {"{ duration = 1, stayDuration = 1, start_pos = { y = 2 } }",
       "Particle effect table has no 'start_pos.x'"},
      {"{ duration = 1, stayDuration = 1, start_pos = { x = 1 } }",
       "Particle effect table has no 'start_pos.y'"},
      {"{ duration = 1, stayDuration = 1, start_pos = { x = 1, y = 2 }, end_pos = { y = 3 } }",
       "Particle effect table has no 'end_pos.x'"},
      {"{ duration = 1, stayDuration = 1, start_pos = { x = 1, y = 2 }, end_pos = { x = 3 } }",
       "Particle effect table has no 'end_pos.y'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::unique_ptr<TLuaTable> t = Table(c.table);
    // The death test runs the call in a child process, so the loop goes on with the next table
    // after the program has stopped there.
    EXPECT_DEATH(ParticlesEffect::CreateFromTable(t.get(), &clock_), LogLine(c.message));
  }
}

// ---- drawing -------------------------------------------------------------------------------------

TEST_F(ParticlesEffectTest, TheFollowedSetIsDrawnOverTheParticlesWhenAsked) {
  // A size of 40 around the item's centre at (104, 104) covers 84 to 124. The pixel at x = 115 is
  // thus inside the particle but outside the item, which ends at 107, while (104, 104) lies in
  // both.
  Script("square.lua", "particles = 1\nemitter = { life = 100000, size = 40, color = { 1, 0, 0 } }\n");
  for (bool onTop : {false, true}) {
    SCOPED_TRACE(onTop);
    VisualItemSet* set = Set();
    set->AddItem(Item(0, 100, 100));
    // With the set disabled, a green pixel can only come from the effect enabling the item.
    // Because that change lasts, both rounds build a new set.
    set->SetEnabled(false);
    std::unique_ptr<ParticlesEffect> e = Following("square.lua", set, 1000, 0, onTop);
    e->Start();
    Advance(10);
    e->Update();
    const std::vector<uint32_t> px = Frame([&] { e->Draw(); });
    EXPECT_RGB_NEAR(At(px, 115, 104), 255, 0, 0, 2);  // the particle around the item
    if (onTop)
      EXPECT_RGB_NEAR(At(px, 104, 104), 0, 255, 0, 2);
    else
      EXPECT_RGB_NEAR(At(px, 104, 104), 255, 0, 0, 2);
    // Drawing on top enables the current item for good.
    EXPECT_EQ(onTop, set->GetCurrentItem()->IsEnabled());
  }
}

// A particles effect that has lost its particle system.
class BareParticlesEffect : public ParticlesEffect {
 public:
  using ParticlesEffect::ParticlesEffect;
  // The pointer is cleared after the delete so that the effect, including its destructor, finds no
  // system rather than one already freed.
  void DropSystem() {
    delete mParticles;
    mParticles = nullptr;
  }
};

TEST_F(ParticlesEffectTest, DrawingWithoutAParticleSystemThrowsItsMessage) {
  BareParticlesEffect e("particleeffects/burst.lua", TVec3(), TVec3(), 100, 100, &clock_, false,
                        "", TColor(1, 1, 1, 1), 1.0f, 3);
  e.DropSystem();
  // Update, start and finish do without it.
  e.Start();
  Advance(10);
  EXPECT_TRUE(e.Update());
  e.OnFinished();
  // What is thrown is a plain C string, not an exception object, so a handler for std::exception
  // would not catch it.
  try {
    e.Draw();
    ADD_FAILURE() << "no exception";
  } catch (const char* message) {
    EXPECT_STREQ("ERROR VOLE! particles NOT initiated!", message);
  }
}

TEST_F(ParticlesEffectTest, AScriptThatFailsToLoadShowsNothingAndStillRunsItsTime) {
  // No test script of this name is written. The particle system still exists, but without a
  // script, which is a different state from having no system at all.
  std::unique_ptr<ParticlesEffect> e = Path("missing.lua", TVec3(), TVec3(), 100, 50);
  EXPECT_EQ(nullptr, e->GetParticleSystem()->GetScript());
  e->Start();
  int ms = 0;
  while (ms < 1000) {
    Advance(10);
    // The time is counted before the update, so the frame that ends the effect is included: 100 of
    // emission plus 50 of stay gives 150.
    ms += 10;
    if (!e->Update()) break;
  }
  EXPECT_EQ(150, ms);
  // Drawing throws for a missing system but not for a missing script, so a bad script file costs
  // the picture and nothing more.
  EXPECT_NO_THROW(Frame([&] { e->Draw(); }));
}

}  // namespace
