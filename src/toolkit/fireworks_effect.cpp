/*
 * Runs a small state machine that flies a rocket along a random spline and then bursts it. Update
 * steps all three particle systems, then advances either the flight sequencer or the burst timer,
 * depending on mBursting, and SwitchTo sets gActive in the scripts to match. The systems share
 * mPosition, which follows the current path. That path runs on the effect's own sequencer, so a
 * further rocket needs both a new path and a restart of that sequencer.
 */
#include "toolkit/fireworks_effect.h"

#include "fw/script.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "shell/sequencer.h"

namespace morvanto {

namespace {

// 2^-32: turns a 32-bit draw into [0, 1).
constexpr double kUnitFromRand32 = 2.3283063671497593e-10;

// One generator for every rocket of the run.
TRandom& SharedRandom() {
  static TRandom random;
  return random;
}

}  // namespace

const char* const FireworksEffect::kRocketScript = "particleeffects/fireworks_part1.lua";
const char* const FireworksEffect::kBurstScript1 = "particleeffects/fireworks_part2.lua";
const char* const FireworksEffect::kBurstScript2 = "particleeffects/fireworks_part3.lua";

// ---------------------------------------------------------------------------------------
// FireworksPosition

FW_DEFINE_PARTICLE_FUNCTION(FireworksPosition, TParticleFunction)

FireworksPosition::~FireworksPosition() = default;

bool FireworksPosition::Evaluate(TParticleFunctionOutput& out) {
  // Without a path the last position stands and is written again.
  if (mPath) {
    mPath->Update();
    const TVec3 v = mPath->GetValue();
    mPosition = TVec2(v.x, v.y);
  }
  out.Set(0, mPosition.x);
  out.Set(1, mPosition.y);
  return true;
}

// ---------------------------------------------------------------------------------------
// FireworksEffect

FireworksEffect::FireworksEffect(const TVec3& start, const TVec3& spread, int32_t repeatCount,
                                 uint32_t flightMs, uint32_t burstMs, TClock* clock,
                                 bool blocking, const str& soundName)
    : Effect(flightMs, clock, blocking, soundName),
      mClock(clock),
      mLastTime(clock != nullptr ? clock->GetTime() : 0),
      mRepeatsLeft(repeatCount),
      mStart(start),
      mSpread(spread) {
  BuildPath(start, spread, mSequencer);
  mRocket = new TLuaParticleSystem(nullptr);
  mBurst1 = new TLuaParticleSystem(nullptr);
  mBurst2 = new TLuaParticleSystem(nullptr);
  const char* const scripts[3] = {kRocketScript, kBurstScript1, kBurstScript2};
  TLuaParticleSystem* const systems[3] = {mRocket, mBurst1, mBurst2};
  for (int i = 0; i < 3; ++i) {
    // Registered before Init, so that "dPos" already exists when the script is loaded.
    systems[i]->RegisterDataSource("dPos", &mPosition);
    // A script that fails to load leaves a system that shows nothing; the framework logs why.
    systems[i]->Init(scripts[i]);
    systems[i]->SetAlpha(1.0f);
  }
  mBurstTimer = CreateBasicSequencer(burstMs, 0, clock, true, true);
}

FireworksEffect::~FireworksEffect() {
  // The systems were given the address of mPosition, so they are deleted while that member still
  // exists.
  delete mRocket;
  delete mBurst1;
  delete mBurst2;
  mRocket = mBurst1 = mBurst2 = nullptr;
  mBurstTimer.reset();
  mPosition.SetPath(boost::shared_ptr<KeyedAnimation>());
}

std::vector<TVec3> FireworksEffect::ControlPoints(const TVec3& start, const TVec3& spread,
                                                  double r1, double r2) {
  // With start (100, 500, 0), spread (80, -300, 40), r1 = 0.25 and r2 = 0.75, top is 200 and the
  // end is x = 100 + 80 * -0.5 = 60, y = 200 + 40 * 0.5 = 220. A draw of 0 gives the full positive
  // spread, and draws near 1 approach the full negative one.
  const float top = start.y + spread.y;
  return {start, TVec3(start.x, top, 0.0f),
          TVec3(float(start.x + spread.x * (1.0 - 2.0 * r2)),
                float(top + spread.z * (1.0 - 2.0 * r1)), 0.0f)};
}

void FireworksEffect::BuildPath(const TVec3& start, const TVec3& spread,
                                const boost::shared_ptr<Sequencer>& sequencer) {
  TRandom& random = SharedRandom();
  // Two separate statements fix the order of the draws; as arguments of one call they could be
  // evaluated in either order.
  const double r1 = random.Rand32() * kUnitFromRand32;
  const double r2 = random.Rand32() * kUnitFromRand32;
  mControlPoints = ControlPoints(start, spread, r1, r2);
  mPosition.SetPath(CreateSplinePathAnimation(mControlPoints, kPathSamples, sequencer));
}

void FireworksEffect::RunIn(TLuaParticleSystem* system, const char* statement) {
  if (system == nullptr) return;
  if (TScript* script = system->GetScript()) script->DoLuaString(statement);
}

void FireworksEffect::SwitchTo(bool flying) {
  RunIn(mRocket, flying ? "gActive = true;" : "gActive = false;");
  RunIn(mBurst1, flying ? "gActive = false;" : "gActive = true;");
  RunIn(mBurst2, flying ? "gActive = false;" : "gActive = true;");
}

void FireworksEffect::Start() {
  SwitchTo(true);
  // The scripts now say "flying"; so must the state, or a restart in the middle of a
  // burst would leave the trail on while the burst timer ran out.
  mBursting = false;
  Effect::Start();
}

bool FireworksEffect::Update() {
  const uint32_t now = mClock != nullptr ? mClock->GetTime() : mLastTime;
  // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 gives 32 ms. A
  // clock set back yields a huge step, which the cap below cuts to 50.
  uint32_t dt = now - mLastTime;  // modulo 2^32
  if (dt > kMaxStepMs) dt = kMaxStepMs;
  mLastTime = now;
  // All three systems are stepped in both phases, not just those whose script is switched on.
  if (mRocket != nullptr) mRocket->Update(dt);
  if (mBurst1 != nullptr) mBurst1->Update(dt);
  if (mBurst2 != nullptr) mBurst2->Update(dt);

  bool alive = true;
  // Only one timer advances per call. When the flight ends, alive stays true, so the effect goes
  // on into its burst.
  if (mBursting) {
    mBurstTimer->Update();
    alive = !mBurstTimer->IsFinished();
  } else if (!Effect::Update()) {
    // The rocket has arrived: it bursts where its path ended.
    SwitchTo(false);
    mBursting = true;
    mBurstTimer->Restart();
  }
  if (!alive && mRepeatsLeft > 0) {
    BuildPath(mStart, mSpread, mSequencer);
    SwitchTo(true);
    // Restarts the sequencer directly instead of calling Start, so the sound is not played again
    // for a repeat.
    mSequencer->Restart();
    --mRepeatsLeft;
    mBursting = false;
    return true;
  }
  return alive;
}

void FireworksEffect::Draw() {
  TLuaParticleSystem* const systems[3] = {mRocket, mBurst1, mBurst2};
  for (TLuaParticleSystem* system : systems) {
    if (system == nullptr) throw "ERROR VOLE! Fireworks NOT initiated!";
    system->Draw(TVec3(0, 0, 0));
  }
}

void FireworksEffect::OnFinished() {
  RunIn(mRocket, "gActive = false;");
  RunIn(mBurst1, "gActive = false;");
  RunIn(mBurst2, "gActive = false;");
}

}  // namespace morvanto
