// Particle systems: per-system globals, switching emission on and off, the count, data
// sources and their defaults, load errors, seeded runs and drawing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#endif

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/particles.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/script.h"
#include "fw/time.h"
#include "test_support.h"

namespace {

// A data source of fixed floats the test sets; it can also decline to answer.
class FixedSource : public TParticleFunction {
  FW_DECLARE_PARTICLE_FUNCTION(FixedSource)
 public:
  FixedSource() = default;
  explicit FixedSource(std::vector<float> v) : values(std::move(v)) {}
  int GetNumFloats() const override { return int(values.size()); }
  bool Evaluate(TParticleFunctionOutput& out) override {
    ++evaluations;
    if (decline) return false;
    for (size_t i = 0; i < values.size(); ++i) out.Set(int(i), values[i]);
    return true;
  }
  std::vector<float> values;
  bool decline = false;
  int evaluations = 0;
};
FW_DEFINE_PARTICLE_FUNCTION(FixedSource, TParticleFunction)

// Particles that stand still where they are born, so positions tell where the emitter was.
const char* kStill =
    "emitter = { duration = 1000, loop = true, life = 500, speed = 0, size = 4 }\n";
// A burst of the count, living 300 ms.
const char* kBurst = "particles = 10\nemitter = { life = 300, speed = 50, size = 6 }\n";

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::TimeSource::UseVirtual(0);
    dir_ = testsupport::MakeTempDir("particles");
    fw::Content::SetRoot(dir_);
    log_ = dir_ + "/log.txt";
    ASSERT_TRUE(fw::SetLogFile(log_));
  }
  void Write(const std::string& name, const std::string& text) {
    testsupport::WriteFile(dir_ + "/" + name, text);
  }
  std::unique_ptr<TLuaParticleSystem> Make(const std::string& name, const std::string& text,
                                           uint32_t seed = 7) {
    Write(name, text);
    std::unique_ptr<TLuaParticleSystem> s(new TLuaParticleSystem());
    s->SetSeed(seed);
    EXPECT_TRUE(s->Init(name)) << testsupport::ReadFile(log_);
    return s;
  }
  static void Run(TLuaParticleSystem& s, const char* lua) {
    ASSERT_NE(s.GetScript(), nullptr);
    ASSERT_TRUE(s.GetScript()->DoLuaString(lua)) << lua;
  }
  static void Step(TLuaParticleSystem& s, int frames, uint32_t ms = 20) {
    for (int i = 0; i < frames; ++i) s.Update(ms);
  }
  std::string Log() {
    fw::FlushLog();
    return testsupport::ReadFile(log_);
  }

  std::string dir_, log_;
};

TEST_F(ParticlesTest, EachSystemHasItsOwnGlobals) {
  // One script in three systems, as the fireworks use it: each holds its own gActive.
  const std::string script = std::string(kStill);
  auto a = Make("fw.lua", script), b = Make("fw.lua", script), c = Make("fw.lua", script);
  Run(*a, "gActive = true;");
  Run(*b, "gActive = false;");
  Run(*c, "gActive = false; marker = 3");
  Step(*a, 10);
  Step(*b, 10);
  Step(*c, 10);
  EXPECT_TRUE(a->IsActive());
  EXPECT_FALSE(b->IsActive());
  EXPECT_FALSE(c->IsActive());
  EXPECT_GT(a->GetParticleCount(), 0);
  EXPECT_EQ(b->GetParticleCount(), 0);
  EXPECT_EQ(c->GetParticleCount(), 0);
  lua_State* L = a->GetScript()->GetState();
  lua_getfield(L, LUA_GLOBALSINDEX, "marker");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  // Switching one on leaves the others alone.
  Run(*b, "gActive = true;");
  Step(*b, 1);
  Step(*c, 1);
  EXPECT_TRUE(b->IsActive());
  EXPECT_FALSE(c->IsActive());
}

// Systems of one file share its loading: the script runs once while any of them holds it,
// each system still with globals of its own that read through to the script's.
TEST_F(ParticlesTest, AFileRunsOnceWhileSystemsHoldIt) {
  const std::string script = std::string("print('loading shared')\nbase = 5\n") + kBurst;
  auto count = [this] {
    const std::string log = Log();
    int n = 0;
    for (size_t at = log.find("loading shared"); at != std::string::npos;
         at = log.find("loading shared", at + 1))
      ++n;
    return n;
  };
  auto a = Make("shared.lua", script);
  std::unique_ptr<TLuaParticleSystem> b(new TLuaParticleSystem()), c(new TLuaParticleSystem());
  ASSERT_TRUE(b->Init("shared.lua"));
  ASSERT_TRUE(c->Init("shared.lua"));
  EXPECT_EQ(count(), 1);
  Run(*b, "particles = base + 1;");
  a->Update(10);
  b->Update(10);
  c->Update(10);
  EXPECT_EQ(a->GetParticleCount(), 10);
  EXPECT_EQ(b->GetParticleCount(), 6);  // base read through to the script
  EXPECT_EQ(c->GetParticleCount(), 10);
  // A file changed on disk is run again for the next system; once nobody holds a file
  // it is run again too.
  Write("shared.lua", script + "-- changed\n");
  std::unique_ptr<TLuaParticleSystem> d(new TLuaParticleSystem());
  ASSERT_TRUE(d->Init("shared.lua"));
  EXPECT_EQ(count(), 2);
  a.reset();
  b.reset();
  c.reset();
  d.reset();
  a = Make("shared.lua", script);
  EXPECT_EQ(count(), 3);
}

TEST_F(ParticlesTest, SwitchingOffStopsEmissionAndLetsParticlesPlayOut) {
  auto s = Make("still.lua", kStill);
  Step(*s, 20);  // 400 ms of steady emission (gActive unset counts as on)
  const int live = s->GetParticleCount();
  ASSERT_GT(live, 0);
  EXPECT_FALSE(s->IsDone());

  Run(*s, "gActive = false;");
  Step(*s, 1);
  EXPECT_LE(s->GetParticleCount(), live);
  EXPECT_GT(s->GetParticleCount(), 0) << "live particles must play out, not vanish";
  EXPECT_FALSE(s->IsDone());
  // No particle is younger than the time since the switch: none was born after it.
  float youngest = 1e9f;
  for (int i = 0; i < s->GetParticleCount(); ++i)
    youngest = std::min(youngest, s->GetParticle(i).age);
  EXPECT_GE(youngest, 20.0f);

  Step(*s, 25);  // past the 500 ms life
  EXPECT_EQ(s->GetParticleCount(), 0);
  EXPECT_TRUE(s->IsDone());

  // Switching it on again starts a new emission.
  Run(*s, "gActive = true;");
  EXPECT_FALSE(s->IsDone());
  Step(*s, 5);
  EXPECT_GT(s->GetParticleCount(), 0);
}

TEST_F(ParticlesTest, EndlessSystemsAreNeverDoneFiniteOnesAre) {
  auto endless = Make("still.lua", kStill);
  auto burst = Make("burst.lua", kBurst);
  EXPECT_FALSE(burst->IsDone()) << "a system is not done before it has emitted";
  Step(*endless, 500);  // 10 s
  Step(*burst, 500);
  EXPECT_FALSE(endless->IsDone());
  EXPECT_GT(endless->GetParticleCount(), 0);
  EXPECT_TRUE(burst->IsDone());
  EXPECT_EQ(burst->GetParticleCount(), 0);
}

TEST_F(ParticlesTest, TheCountIsReadWhenEmissionStarts) {
  struct Case {
    const char* before;  // run after Init, before the first update
    int expected;
  } cases[] = {
      {"", 10},                            // the script's own count
      {"particles = 25;", 25},             // set by the game, as the effects do
      {"gActive = true; particles = 3;", 3},
      {"particles = 0;", 0},
  };
  for (const Case& c : cases) {
    auto s = Make("burst.lua", kBurst);
    if (*c.before) Run(*s, c.before);
    s->Update(10);
    EXPECT_EQ(s->GetParticleCount(), c.expected) << c.before;
  }
  // A count set while emitting waits for the next emission.
  auto s = Make("burst.lua", kBurst);
  s->Update(10);
  Run(*s, "particles = 40;");
  s->Update(10);
  EXPECT_EQ(s->GetParticleCount(), 10);
  Step(*s, 20);
  Run(*s, "gActive = false;");
  s->Update(10);
  Run(*s, "gActive = true;");
  s->Update(10);
  EXPECT_EQ(s->GetParticleCount(), 40);
  // Shares split the count between emitters.
  auto two = Make("two.lua",
                  "emitters = { { share = 0.6, life = 300 }, { share = 0.4, life = 300 } }\n");
  Run(*two, "particles = 25;");
  two->Update(10);
  int first = 0;
  for (int i = 0; i < two->GetParticleCount(); ++i) first += two->GetParticle(i).emitter == 0;
  EXPECT_EQ(first, 15);
  EXPECT_EQ(two->GetParticleCount(), 25);
}

TEST_F(ParticlesTest, TheEmitterFollowsDPosAndTrailsStayWhereTheyWereBorn) {
  auto s = Make("still.lua", kStill);
  FixedSource pos({100, 50});
  s->RegisterDataSource("dPos", &pos);
  s->Update(20);
  EXPECT_EQ(s->GetEmitterPosition().x, 100.0f);
  EXPECT_EQ(s->GetEmitterPosition().y, 50.0f);
  // Move the emitter right by 10 px per 20 ms frame.
  for (int i = 1; i <= 10; ++i) {
    pos.values[0] = 100.0f + 10.0f * float(i);
    s->Update(20);
  }
  EXPECT_EQ(s->GetEmitterPosition().x, 200.0f);
  ASSERT_GT(s->GetParticleCount(), 5);
  float minX = 1e9f, maxX = -1e9f;
  for (int i = 0; i < s->GetParticleCount(); ++i) {
    const auto p = s->GetParticle(i);
    minX = std::min(minX, p.position.x);
    maxX = std::max(maxX, p.position.x);
    EXPECT_FLOAT_EQ(p.position.y, 50.0f);
    // A still particle sits where the emitter was at its birth: x = 100 + age-back path.
    const float bornAt = 200.0f - p.age / 2.0f;  // 10 px per 20 ms
    EXPECT_NEAR(p.position.x, std::max(100.0f, bornAt), 0.6f) << "age " << p.age;
  }
  EXPECT_LT(minX, 110.0f);
  EXPECT_GE(maxX, 190.0f);
  EXPECT_GT(pos.evaluations, 10);
}

TEST_F(ParticlesTest, MissingDataSourcesTakeTheirDefaults) {
  const char* script =
      "particles = 4\n"
      "defaults = { dWind = { 30, 0 } }\n"
      "emitters = {\n"
      "  { life = 1000, size = 10, color = { 0.5, 0.5, 0.5, 1 } },\n"
      "  { life = 1000, size = 10, position = 'dWind' },\n"
      "}\n";
  struct Case {
    bool pos, color, scale;
  } cases[] = {{false, false, false}, {true, true, true}, {true, false, true}};
  for (const Case& c : cases) {
    auto s = Make("src.lua", script);
    FixedSource pos({7, 9}), color({1, 0, 0, 0.5f}), scale({3});
    if (c.pos) s->RegisterDataSource("dPos", &pos);
    if (c.color) s->RegisterDataSource("dColor", &color);
    if (c.scale) s->RegisterDataSource("dScale", &scale);
    s->Update(0);
    ASSERT_EQ(s->GetParticleCount(), 8);
    const auto p = s->GetParticle(0);
    EXPECT_EQ(p.position.x, c.pos ? 7.0f : 0.0f);
    EXPECT_EQ(p.position.y, c.pos ? 9.0f : 0.0f);
    EXPECT_FLOAT_EQ(p.color.r, c.color ? 0.5f : 0.5f);
    EXPECT_FLOAT_EQ(p.color.g, c.color ? 0.0f : 0.5f);
    EXPECT_FLOAT_EQ(p.color.a, c.color ? 0.5f : 1.0f);
    EXPECT_FLOAT_EQ(p.size, c.scale ? 30.0f : 10.0f);
    // The second emitter reads a name nobody registered: the script's default.
    const auto w = s->GetParticle(4);
    EXPECT_EQ(w.emitter, 1);
    EXPECT_EQ(w.position.x, 30.0f);
    EXPECT_EQ(w.position.y, 0.0f);
  }
  // A source that declines keeps the value it last gave.
  auto s = Make("still.lua", kStill);
  FixedSource pos({40, 40});
  s->RegisterDataSource("dPos", &pos);
  s->Update(20);
  pos.decline = true;
  pos.values = {90, 90};
  s->Update(20);
  EXPECT_EQ(s->GetEmitterPosition().x, 40.0f);
  // Unregistering falls back to the default.
  s->RegisterDataSource("dPos", nullptr);
  s->Update(20);
  EXPECT_EQ(s->GetEmitterPosition().x, 0.0f);
  // A source of fewer floats than its use reads: the rest take their fill.
  FixedSource one({7});
  s->RegisterDataSource("dPos", &one);
  s->Update(20);
  EXPECT_EQ(s->GetEmitterPosition(), TVec2(7, 0));
}

TEST_F(ParticlesTest, ScriptsThatDoNotLoadAreRefusedWithALogLine) {
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
    const char* logged;
  } cases[] = {
      {"syntax.lua", "emitter = { life = 100 \n", "syntax error"},
      {"runtime.lua", "error('broken on purpose')\n", "broken on purpose"},
      {"missing.lua", nullptr, "cannot be read"},
      {"empty.lua", "particles = 3\n", "no emitter"},
      {"badrange.lua", "emitter = { life = 'long' }\n", "'life'"},
      {"badblend.lua", "emitter = { blend = 'glow' }\n", "glow"},
      {"badloop.lua", "emitter = { loop = true }\n", "looping"},
  };
  for (const Case& c : cases) {
    if (c.text) Write(c.name, c.text);
    TLuaParticleSystem s;
    EXPECT_FALSE(s.Init(c.name)) << c.name;
    EXPECT_EQ(s.GetScript(), nullptr) << c.name;
    EXPECT_TRUE(s.IsDone()) << c.name;
    s.Update(20);
    s.Draw(TVec3());
    EXPECT_EQ(s.GetParticleCount(), 0);
    const std::string log = Log();
    EXPECT_NE(log.find(c.name), std::string::npos) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
  }
  // A failed Init after a good one leaves nothing of the old script.
  auto s = Make("burst.lua", kBurst);
  s->Update(10);
  ASSERT_GT(s->GetParticleCount(), 0);
  EXPECT_FALSE(s->Init("syntax.lua"));
  EXPECT_EQ(s->GetParticleCount(), 0);
  EXPECT_EQ(s->GetScript(), nullptr);
}

TEST_F(ParticlesTest, ValuesOfTheWrongKindOrRangeFailTheLoadNamingTheKey) {
  struct Case {
    const char* script;
    const char* logged;
  } cases[] = {
      {"particles = -5", "'particles' must be a number from 0 to 20000"},
      {"particles = 0/0", "'particles' must be a number from 0 to 20000"},
      {"particles = 'many'", "'particles' must be a number from 0 to 20000"},
      {"particles = 1e9", "'particles' must be a number from 0 to 20000"},
      {"texture = {}", "'texture' must be a string"},
      {"blend = 3", "'blend' must be a string"},
      {"gActive = 'on'", "'gActive' must be true or false"},
      {"defaults = 5", "'defaults' must be a table"},
      {"defaults = { dPos = 'here' }", "'defaults' must give each name a number"},
      {"defaults = { dPos = { 1, 0/0 } }", "'defaults' must give each name a number"},
      {"emitter = { life = -1 }", "emitter 1: 'life' must be a number or {min, max}, from 0 to 3600000"},
      {"emitter = { life = 0/0 }", "emitter 1: 'life' must be a number or {min, max}"},
      {"emitter = { life = { 100, 0/0 } }", "emitter 1: 'life' must be a number or {min, max}"},
      {"emitter = { size = { 0/0 } }", "emitter 1: 'size' must be a number or a list of numbers, from 0"},
      {"emitter = { size = {} }", "emitter 1: 'size' must be a number or a list of numbers"},
      {"emitter = { size = -3 }", "emitter 1: 'size' must be a number or a list of numbers"},
      {"emitter = { texture = {} }", "emitter 1: 'texture' must be a string"},
      {"emitter = { position = 5 }", "emitter 1: 'position' must be a string"},
      {"emitter = { speed = math.huge }", "emitter 1: 'speed' must be a number or {min, max}, from -1000000 to 1000000"},
      {"emitter = { share = -1 }", "emitter 1: 'share' must be a number from 0 to 1000"},
      {"emitter = { duration = 'long' }", "emitter 1: 'duration' must be a number from 0 to 3600000"},
      {"emitter = { delay = -0.5 }", "emitter 1: 'delay' must be a number from 0 to 3600000"},
      {"emitter = { drag = -1 }", "emitter 1: 'drag' must be a number from 0 to 1000000"},
      {"emitter = { loop = 'yes', duration = 100 }", "emitter 1: 'loop' must be true or false"},
      {"emitter = { color = { 1, 0, 0/0 } }", "emitter 1: 'color' must be {r, g, b[, a]} or a list of them, components from 0 to 1"},
      {"emitter = { color = { { 1, 1, 1 }, { 2, 0, 0 } } }", "emitter 1: 'color' must be {r, g, b[, a]}"},
      {"emitter = { alpha = { 1, 1.5 } }", "emitter 1: 'alpha' must be a number or a list of numbers, from 0 to 1"},
      {"emitter = { offset = { 1 } }", "emitter 1: 'offset' must be {x, y}"},
      {"emitter = { gravity = { 0, 1/0 } }", "emitter 1: 'gravity' must be {x, y}"},
      {"emitters = 'many'", "'emitters' must be a list of emitter tables"},
      {"emitters = { {}, 7 }", "emitters[2] is not a table"},
      {"emitters = { [101] = {} }", "more than 100 emitters"},
      {"emitter = 3", "'emitter' must be an emitter table"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string name = "bad" + std::to_string(++n) + ".lua";
    // Every script is whole apart from its one bad value.
    std::string text = c.script;
    if (text.find("emitter") == std::string::npos) text += "\nemitter = { life = 100 }";
    Write(name, text + "\n");
    TLuaParticleSystem s;
    EXPECT_FALSE(s.Init(name));
    EXPECT_EQ(s.GetScript(), nullptr);
    const std::string log = Log();
    EXPECT_NE(log.find("Particle script '" + name + "': " + c.logged), std::string::npos) << log;
  }
  // The bounds themselves pass.
  auto s = Make("bounds.lua",
                "particles = 20000\n"
                "emitter = { life = { 0, 3600000 }, share = 0, duration = 3600000, size = { 0, 1000000 },\n"
                "            color = { { 0, 0, 0, 0 }, { 1, 1, 1, 1 } }, alpha = { 0, 1 },\n"
                "            speed = { -1000000, 1000000 }, offset = { -1000000, 1000000 } }\n");
  EXPECT_NE(s->GetScript(), nullptr);
}

TEST_F(ParticlesTest, OneSeedGivesOneRun) {
  const char* script =
      "particles = 50\n"
      "emitters = {\n"
      "  { life = { 200, 900 }, speed = { 20, 120 }, angle = { 0, 360 }, gravity = { 0, 90 },\n"
      "    spawn_x = { -5, 5 }, size = { 2, 8, 0 }, size_random = { 0.5, 1.5 },\n"
      "    spin = { -90, 90 }, duration = 400, loop = true },\n"
      "  { radius = { 10, 20 }, radial = true, speed = 30, life = 600 },\n"
      "}\n";
  auto run = [&](uint32_t seed) {
    auto s = Make("seed.lua", script, seed);
    std::vector<float> out;
    for (int f = 0; f < 40; ++f) {
      s->Update(16);
      for (int i = 0; i < s->GetParticleCount(); ++i) {
        const auto p = s->GetParticle(i);
        out.insert(out.end(), {p.position.x, p.position.y, p.size, p.rotation});
      }
    }
    return out;
  };
  const std::vector<float> a = run(1234), b = run(1234), c = run(99);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ParticlesTest, ParticlesMoveAgeAndFadeAsTheScriptSays) {
  auto s = Make("fall.lua",
                "particles = 1\n"
                "emitter = { life = 1000, speed = 100, angle = 0, gravity = { 0, 200 },\n"
                "            size = { 10, 20 }, alpha = { 1, 0 }, color = { {1, 0, 0}, {0, 0, 1} } }\n");
  s->Update(0);
  for (int i = 0; i < 10; ++i) s->Update(50);  // 500 ms
  ASSERT_EQ(s->GetParticleCount(), 1);
  const auto p = s->GetParticle(0);
  EXPECT_NEAR(p.position.x, 50.0f, 0.01f);   // 100 px/s to the right
  EXPECT_NEAR(p.position.y, 27.5f, 0.01f);   // gravity, integrated per step
  EXPECT_FLOAT_EQ(p.size, 15.0f);
  EXPECT_FLOAT_EQ(p.color.a, 0.5f);
  EXPECT_FLOAT_EQ(p.color.r, 0.5f);
  EXPECT_FLOAT_EQ(p.color.b, 0.5f);
  s->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(s->GetParticle(0).color.a, 0.25f);
}

TEST_F(ParticlesTest, DataSourcesHaveTheirClassIdentity) {
  FixedSource f;
  EXPECT_STREQ(f.GetClassName(), "FixedSource");
  EXPECT_TRUE(f.IsKindOf(FixedSource::ClassId()));
  EXPECT_TRUE(f.IsKindOf(TParticleFunction::ClassId()));
  EXPECT_FALSE(f.IsKindOf(nullptr));
  std::unique_ptr<TParticleFunction> made(FixedSource::Factory());
  EXPECT_TRUE(made->IsKindOf(FixedSource::ClassId()));
}

// Every particle script the content ships loads cleanly, emits while switched on, and
// plays out once switched off, as the game's effects use them.
TEST_F(ParticlesTest, TheShippedScriptsLoadEmitAndPlayOut) {
  fw::Content::SetRoot(std::string(MORVANTO_SOURCE_DIR) + "/content");
  const char* names[] = {"fireworks_part1", "fireworks_part2", "fireworks_part3", "blindclick",
                         "clickables", "dust", "flyingstars", "hud_update", "hud_update_star",
                         "kufr", "pesticid", "pexeso", "pickup", "pickupstar", "place",
                         "rotatingstars", "showoff", "star_pop"};
  for (const char* name : names) {
    const std::string path = std::string("particleeffects/") + name + ".lua";
    TLuaParticleSystem s;
    FixedSource pos({500, 400}), color({1, 1, 1, 1}), scale({1});
    s.RegisterDataSource("dPos", &pos);
    s.RegisterDataSource("dColor", &color);
    s.RegisterDataSource("dScale", &scale);
    ASSERT_TRUE(s.Init(path)) << Log();
    Run(s, "gActive = true;");
    Run(s, "particles = 25;");
    int most = 0;
    for (int i = 0; i < 50; ++i) {  // one second of emission
      s.Update(20);
      most = std::max(most, s.GetParticleCount());
    }
    EXPECT_GT(most, 0) << path;
    Run(s, "gActive = false;");
    for (int i = 0; i < 250 && !s.IsDone(); ++i) s.Update(20);
    EXPECT_TRUE(s.IsDone()) << path << " still shows " << s.GetParticleCount();
  }
  const std::string log = Log();
  EXPECT_EQ(log.find("Particle script"), std::string::npos) << log;
}


// Drawing goes through the layer's renderer: particles appear where they are, shifted by
// the draw offset, and an alpha of 0 hides them.
TEST(ParticlesDrawTest, ParticlesAreDrawnAtTheirPositionPlusTheOffset) {
  const std::string dir = testsupport::MakeTempDir("particles_draw");
  TPlatform::Options o;
  o.headless = true;
  o.contentDir = dir;
  o.logFile = dir + "/log.txt";
  TPlatform* p = TPlatform::Startup(o);
  const bool display = p && p->SetDisplay(64, 64, false);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(display);
  testsupport::WriteFile(dir + "/dot.lua",
                         "particles = 1\nemitter = { life = 1000, size = 6, color = {1, 1, 1} }\n");
  TLuaParticleSystem s;
  ASSERT_TRUE(s.Init("dot.lua"));
  s.Update(0);
  TRenderer* r = TRenderer::GetInstance();
  auto drawAndRead = [&](float alpha, std::vector<uint32_t>* px) {
    s.SetAlpha(alpha);
    ASSERT_TRUE(r->BeginDraw(true));
    r->Clear(TColor(0, 0, 0, 1));
    s.Draw(TVec3(20, 30, 0));
    ASSERT_TRUE(r->ReadPixels(TRect(0, 0, 64, 64), px));
    r->EndDraw(false);
  };
  std::vector<uint32_t> px;
  drawAndRead(1.0f, &px);
  ASSERT_EQ(px.size(), 64u * 64u);
  auto at = [&](int x, int y) { return px[size_t(y) * 64 + size_t(x)] & 0xffffff; };
  EXPECT_EQ(at(20, 30), 0xffffffu);
  EXPECT_EQ(at(5, 5), 0u);
  EXPECT_EQ(at(30, 30), 0u);
  drawAndRead(0.0f, &px);
  EXPECT_EQ(at(20, 30), 0u);
  // Systems of one texture and blend mode drawn one after the other share a batch.
  TLuaParticleSystem other;
  ASSERT_TRUE(other.Init("dot.lua"));
  other.Update(0);
  s.SetAlpha(1);
  ASSERT_TRUE(r->BeginDraw(true));
  s.Draw(TVec3(20, 30, 0));
  other.Draw(TVec3(40, 30, 0));
  r->Flush();
  EXPECT_EQ(r->GetBatchCount(), 1u);
  r->EndDraw(false);
  TPlatform::Shutdown();
}

// A textured emitter draws its image tinted by the particle's colour, and additive
// emitters add up where their particles overlap (the sparkles of the effects).
TEST(ParticlesDrawTest, TexturesAndAdditiveBlendingReachThePixels) {
  const std::string dir = testsupport::MakeTempDir("particles_draw_tex");
  TPlatform::Options o;
  o.headless = true;
  o.contentDir = dir;
  o.logFile = dir + "/log.txt";
  TPlatform* p = TPlatform::Startup(o);
  const bool display = p && p->SetDisplay(64, 64, false);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(display);
  ASSERT_TRUE(testsupport::WriteSolidPng(dir + "/white.png", 0xffffffffu, 16, 16));
  // A picture whose left half is opaque white and right half transparent.
  SDL_Surface* halves = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(halves, nullptr);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(halves->pixels) + y * halves->pitch)[x] =
          x < 8 ? 0xffffffffu : 0u;
  ASSERT_EQ(IMG_SavePNG(halves, (dir + "/halves.png").c_str()), 0);
  SDL_FreeSurface(halves);
  testsupport::WriteFile(
      dir + "/fx.lua",
      "particles = 3\n"
      "emitters = {\n"
      "  { share = 2 / 3, life = 1000, size = 16, color = { 0.25, 0.25, 0.25 }, blend = 'additive',\n"
      "    texture = 'white.png', offset = { 0, 0 } },\n"
      "  { share = 1 / 3, life = 1000, size = 16, color = { 1, 1, 1 }, texture = 'halves.png',\n"
      "    offset = { 32, 0 } },\n"
      "}\n");
  TLuaParticleSystem s;
  ASSERT_TRUE(s.Init("fx.lua")) << testsupport::ReadFile(dir + "/log.txt");
  s.Update(0);
  ASSERT_EQ(s.GetParticleCount(), 3);
  TRenderer* r = TRenderer::GetInstance();
  std::vector<uint32_t> px;
  ASSERT_TRUE(r->BeginDraw(true));
  r->Clear(TColor(0, 0, 0, 1));
  s.Draw(TVec3(16, 32, 0));
  ASSERT_TRUE(r->ReadPixels(TRect(0, 0, 64, 64), &px));
  r->EndDraw(false);
  ASSERT_EQ(px.size(), 64u * 64u);
  auto green = [&](int x, int y) { return int((px[size_t(y) * 64 + size_t(x)] >> 8) & 255); };
  // Two additive particles of 0.25 over black: 0.5.
  EXPECT_NEAR(green(16, 32), 128, 3);
  // The normal one 32 px to the right shows its picture: the left half white, the right
  // half (transparent) leaves the black background.
  EXPECT_NEAR(green(44, 32), 255, 1);
  EXPECT_EQ(green(52, 32), 0);
  EXPECT_EQ(green(32, 10), 0);
  TPlatform::Shutdown();
}

}  // namespace
