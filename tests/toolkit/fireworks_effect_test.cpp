// Fireworks on a virtual clock: the random rocket paths, flight and burst with the three
// scripts' switches, repeats on new paths, the 50 ms cap on particle steps, the shipped
// scripts, and drawing without a particle system.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fw/file.h"
#include "fw/particles.h"
#include "fw/script.h"
#include "fw/time.h"
#include "test_support.h"
#include "toolkit/effect_list.h"
#include "toolkit/fireworks_effect.h"
#include "toolkit/keyed_animation.h"

namespace morvanto {
namespace {

// Each script: one long-lived particle per emission that stands where it was born, so its
// age tells how far the system was advanced and its place where the emitter was.
const char* kStill = "particles = 1\nemitter = { life = 1000000, size = 2 }\n";

bool Active(const TLuaParticleSystem* s) {
  lua_State* L = s->GetScript()->GetState();
  lua_getfield(L, LUA_GLOBALSINDEX, "gActive");
  const bool on = lua_isnil(L, -1) || lua_toboolean(L, -1);
  lua_pop(L, 1);
  return on;
}

class FireworksEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::TimeSource::UseVirtual(1000);
    clock_.Start();
    dir_ = testsupport::MakeTempDir("fireworks");
    for (const char* name : {"fireworks_part1.lua", "fireworks_part2.lua", "fireworks_part3.lua"})
      testsupport::WriteFile(dir_ + "/particleeffects/" + name, kStill);
    fw::Content::SetRoot(dir_);
  }
  void TearDown() override { fw::TimeSource::UseVirtual(0); }

  std::unique_ptr<FireworksEffect> Make(int repeats, uint32_t flight, uint32_t burst,
                                        const TVec3& start = TVec3(500, 600, 0),
                                        const TVec3& spread = TVec3(100, -200, 50)) {
    return std::unique_ptr<FireworksEffect>(
        new FireworksEffect(start, spread, repeats, flight, burst, &clock_, false, ""));
  }
  // Updates in 10 ms frames until the effect ends; answers the milliseconds it took.
  int RunOut(FireworksEffect& e, int limit = 100000) {
    int ms = 0;
    while (ms < limit) {
      fw::TimeSource::Advance(10);
      ms += 10;
      if (!e.Update()) break;
    }
    return ms;
  }

  TClock clock_;
  std::string dir_;
};

// ---- paths ---------------------------------------------------------------------------------------

TEST_F(FireworksEffectTest, ControlPointsClimbStraightAndEndWithinTheSpread) {
  struct Case {
    TVec3 start, spread;
    double r1, r2;
    TVec3 top, end;
  };
  const std::vector<Case> cases = {
      {TVec3(500, 600, 0), TVec3(100, -200, 50), 0.0, 0.0, TVec3(500, 400, 0), TVec3(600, 450, 0)},
      {TVec3(500, 600, 0), TVec3(100, -200, 50), 0.5, 0.5, TVec3(500, 400, 0), TVec3(500, 400, 0)},
      {TVec3(500, 600, 0), TVec3(100, -200, 50), 0.75, 0.25, TVec3(500, 400, 0), TVec3(550, 375, 0)},
      {TVec3(530, 250, 7), TVec3(1, 1, 0), 0.0, 1.0, TVec3(530, 251, 0), TVec3(529, 251, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r1);
    const std::vector<TVec3> p = FireworksEffect::ControlPoints(c.start, c.spread, c.r1, c.r2);
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(c.start, p[0]);
    EXPECT_EQ(c.top, p[1]);
    EXPECT_EQ(c.end, p[2]);
  }
}

TEST_F(FireworksEffectTest, EveryPathIsNewAndRandomWithinTheSpread) {
  std::unique_ptr<FireworksEffect> e = Make(0, 300, 300);
  std::vector<TVec3> ends;
  for (int i = 0; i < 200; ++i) {
    if (i > 0) e->BuildPath(TVec3(500, 600, 0), TVec3(100, -200, 50), e->GetSequencer());
    const std::vector<TVec3>& p = e->GetControlPoints();
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(TVec3(500, 600, 0), p[0]);
    EXPECT_EQ(TVec3(500, 400, 0), p[1]);
    EXPECT_GT(p[2].x, 400);
    EXPECT_LE(p[2].x, 600);
    EXPECT_GT(p[2].y, 350);
    EXPECT_LE(p[2].y, 450);
    // The path is the rocket's: it ends on the last control point.
    const boost::shared_ptr<KeyedAnimation>& path = e->GetPositionSource().GetPath();
    ASSERT_TRUE(path);
    const KeyedAnimation::Key& last = path->GetKeys().back();
    EXPECT_EQ(p[2], TVec3(last.x, last.y, last.z));
    ends.push_back(p[2]);
  }
  // Spread over the range, not one point: both sides and both heights occur.
  int left = 0, high = 0;
  for (const TVec3& v : ends) {
    left += v.x < 500;
    high += v.y < 400;
  }
  EXPECT_GT(left, 40);
  EXPECT_LT(left, 160);
  EXPECT_GT(high, 40);
  EXPECT_LT(high, 160);
}

// ---- flight, burst, repeats ------------------------------------------------------------------------

TEST_F(FireworksEffectTest, OneRocketFliesThenBurstsWhereItsPathEndsThenFinishes) {
  std::unique_ptr<FireworksEffect> e = Make(0, 300, 500);
  TLuaParticleSystem* rocket = e->GetRocket();
  TLuaParticleSystem* b1 = e->GetBurst1();
  TLuaParticleSystem* b2 = e->GetBurst2();
  ASSERT_TRUE(rocket->GetScript() && b1->GetScript() && b2->GetScript());
  e->Start();
  EXPECT_TRUE(Active(rocket));
  EXPECT_FALSE(Active(b1));
  EXPECT_FALSE(Active(b2));
  const TVec3 end = e->GetControlPoints()[2];
  int ms = 0;
  bool alive = true;
  while (alive && ms < 5000) {
    fw::TimeSource::Advance(10);
    ms += 10;
    alive = e->Update();
    if (!alive) break;
    EXPECT_EQ(ms >= 300, e->IsBursting()) << ms;
    EXPECT_EQ(ms < 300, Active(rocket)) << ms;
    EXPECT_EQ(ms >= 300, Active(b1)) << ms;
    EXPECT_EQ(ms >= 300, Active(b2)) << ms;
    if (ms == 20) {
      ASSERT_EQ(1, rocket->GetParticleCount());  // the trail fired at the launch point
      EXPECT_EQ(TVec2(500, 600), rocket->GetParticle(0).position);
    }
  }
  // Flight plus burst.
  EXPECT_EQ(800, ms);
  // The bursts went off at the end of the path.
  ASSERT_EQ(1, b1->GetParticleCount());
  ASSERT_EQ(1, b2->GetParticleCount());
  EXPECT_NEAR(end.x, b1->GetParticle(0).position.x, 0.01);
  EXPECT_NEAR(end.y, b1->GetParticle(0).position.y, 0.01);
  EXPECT_NEAR(end.x, b2->GetParticle(0).position.x, 0.01);
  EXPECT_NEAR(end.y, b2->GetParticle(0).position.y, 0.01);

  e->OnFinished();
  EXPECT_FALSE(Active(rocket));
  EXPECT_FALSE(Active(b1));
  EXPECT_FALSE(Active(b2));
}

TEST_F(FireworksEffectTest, ARepeatCountOfNFiresNPlusOneRocketsOnNewPaths) {
  for (int repeats : {1, 3}) {
    SCOPED_TRACE(repeats);
    std::unique_ptr<FireworksEffect> e = Make(repeats, 200, 300);
    e->Start();
    std::vector<TVec3> ends{e->GetControlPoints()[2]};
    std::vector<TVec2> bursts;
    int rockets = 1, ms = 0;
    bool wasBursting = false;
    while (ms < 10000) {
      fw::TimeSource::Advance(10);
      ms += 10;
      const bool alive = e->Update();
      if (!alive) break;
      // A burst's particle is born in the first update after the rocket arrived.
      const int born = e->GetBurst1()->GetParticleCount();
      if (born > int(bursts.size())) {
        ASSERT_EQ(int(bursts.size()) + 1, born);
        bursts.push_back(e->GetBurst1()->GetParticle(born - 1).position);
      }
      if (!e->IsBursting() && wasBursting) {
        ++rockets;
        ends.push_back(e->GetControlPoints()[2]);
        EXPECT_TRUE(Active(e->GetRocket()));
        EXPECT_FALSE(Active(e->GetBurst1()));
      }
      wasBursting = e->IsBursting();
    }
    EXPECT_EQ(repeats + 1, rockets);
    EXPECT_EQ(0, e->GetRepeatsLeft());
    EXPECT_EQ((repeats + 1) * 500, ms);
    ASSERT_EQ(ends.size(), bursts.size());
    for (size_t i = 0; i < ends.size(); ++i) {
      // Every burst goes off at the end of its own rocket's path.
      EXPECT_NEAR(ends[i].x, bursts[i].x, 0.01) << i;
      EXPECT_NEAR(ends[i].y, bursts[i].y, 0.01) << i;
      if (i > 0) {
        EXPECT_FALSE(ends[i] == ends[i - 1]) << i;
      }
    }
  }
}

TEST_F(FireworksEffectTest, AnEffectListRunsItToTheEndAndDropsIt) {
  EffectList list(&clock_);
  FireworksEffect* e = new FireworksEffect(TVec3(530, 250, 0), TVec3(1, 1, 0), 1, 1, 300,
                                           &clock_, true, "");
  list.Add(e);
  int ms = 0;
  int blocking = 1;
  while (list.Contains(e) && ms < 5000) {
    fw::TimeSource::Advance(10);
    ms += 10;
    blocking = list.Update();
  }
  // Two rockets of a 1 ms flight (ended at the first frame) and a 300 ms burst.
  EXPECT_EQ(620, ms);
  EXPECT_EQ(0, blocking);
  EXPECT_EQ(0u, list.size());
}

TEST_F(FireworksEffectTest, StartedAgainWhileBurstingItFliesAgain) {
  std::unique_ptr<FireworksEffect> e = Make(0, 100, 1000);
  e->Start();
  for (int ms = 0; ms < 200; ms += 10) {
    fw::TimeSource::Advance(10);
    e->Update();
  }
  ASSERT_TRUE(e->IsBursting());
  e->Start();
  EXPECT_FALSE(e->IsBursting());
  EXPECT_TRUE(Active(e->GetRocket()));
  EXPECT_FALSE(Active(e->GetBurst1()));
  EXPECT_EQ(1100, RunOut(*e));
}

// ---- particle steps ----------------------------------------------------------------------------

TEST_F(FireworksEffectTest, AFrameAdvancesTheParticlesByAtMostFiftyMilliseconds) {
  const std::vector<std::pair<uint32_t, float>> cases = {
      {0, 0}, {1, 1}, {30, 30}, {50, 50}, {51, 50}, {200, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    std::unique_ptr<FireworksEffect> e = Make(0, 100000, 100);
    e->Start();
    fw::TimeSource::Advance(10);
    ASSERT_TRUE(e->Update());
    TLuaParticleSystem* rocket = e->GetRocket();
    ASSERT_EQ(1, rocket->GetParticleCount());
    const float before = rocket->GetParticle(0).age;
    EXPECT_FLOAT_EQ(10, before);
    fw::TimeSource::Advance(c.first);
    e->Update();
    EXPECT_FLOAT_EQ(c.second, rocket->GetParticle(0).age - before);
  }
}

// ---- the shipped scripts and drawing ----------------------------------------------------------

TEST_F(FireworksEffectTest, TheShippedScriptsTrailAndBurst) {
  fw::Content::SetRoot(testsupport::SourceDir() + "/content");
  std::unique_ptr<FireworksEffect> e = Make(0, 400, 600, TVec3(530, 500, 0), TVec3(100, -300, 50));
  fw::Content::SetRoot(dir_);
  ASSERT_TRUE(e->GetRocket()->GetScript());
  ASSERT_TRUE(e->GetBurst1()->GetScript());
  ASSERT_TRUE(e->GetBurst2()->GetScript());
  e->Start();
  int trail = 0, burst = 0;
  for (int ms = 10; ms <= 1000; ms += 10) {
    fw::TimeSource::Advance(10);
    e->Update();
    if (ms < 400) {
      trail = std::max(trail, e->GetRocket()->GetParticleCount());
      EXPECT_EQ(0, e->GetBurst1()->GetParticleCount()) << ms;
    } else {
      burst = std::max(burst, e->GetBurst1()->GetParticleCount());
    }
  }
  EXPECT_GT(trail, 5);
  EXPECT_GT(burst, 50);
  // The trail climbed: the rocket's emitter ended near the top of the path.
  EXPECT_LT(e->GetRocket()->GetEmitterPosition().y, 300);
}

// Fireworks that have lost one of their particle systems.
class BareFireworks : public FireworksEffect {
 public:
  using FireworksEffect::FireworksEffect;
  void Drop(int which) {
    TLuaParticleSystem** systems[3] = {&mRocket, &mBurst1, &mBurst2};
    delete *systems[which];
    *systems[which] = nullptr;
  }
};

TEST_F(FireworksEffectTest, DrawingWithoutAnyOfTheThreeSystemsThrowsItsMessage) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    BareFireworks e(TVec3(500, 600, 0), TVec3(100, -200, 50), 0, 100, 100, &clock_, false, "");
    e.Draw();  // all there: nothing to report
    e.Drop(which);
    e.Start();
    fw::TimeSource::Advance(10);
    EXPECT_TRUE(e.Update());
    try {
      e.Draw();
      ADD_FAILURE() << "no exception";
    } catch (const char* message) {
      EXPECT_STREQ("ERROR VOLE! Fireworks NOT initiated!", message);
    }
    e.OnFinished();
  }
}

}  // namespace
}  // namespace morvanto
