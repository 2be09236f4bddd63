/*
 * Runs a Lua-scripted particle system through two phases: an emission timed by the base effect,
 * then a stay in which no new particles appear and the live ones play out. The script reads
 * position, colour and scale from data sources that are members of the effect, and is steered by
 * assignments to its globals gActive and particles. The emitter's position comes from a followed
 * set or from a linear path, and keeps its last value once both are dropped. Start opens the
 * emission, Update advances the particles and switches phase, and OnFinished stops emission again
 * in case the effect ends early.
 */
#include "toolkit/particles_effect.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "fw/script.h"
#include "shell/fatal.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

namespace {

// A table's millisecond value truncated toward zero. Negative values count back from
// 2^32 the way a 32-bit integer handed to an unsigned duration does (-1 is 4294967295 ms,
// an emission or stay without a practical end); values past the unsigned range stop at
// its top, so no conversion is undefined.
uint32_t TableMilliseconds(double value) {
  // This test has to come first: NaN fails both later comparisons in ways that would pass it off
  // as a large negative number.
  if (!(value == value)) return 0;  // NaN
  const double t = std::trunc(value);
  if (t >= 4294967295.0) return UINT32_MAX;
  // Going through a signed 64-bit integer keeps negative values defined, since converting a
  // negative double straight to unsigned is not. 1500.9 becomes 1500, -2.7 becomes -2 and then
  // 4294967294, and anything below -2147483648 is held there and becomes 2147483648.
  return uint32_t(int64_t(t > -2147483648.0 ? t : -2147483648.0));
}

// (x, y) of a position subtable (both are there: MissingTableKey checked them).
TVec3 TablePoint(const TLuaTable* table) {
  return TVec3(float(table->GetNumber("x")), float(table->GetNumber("y")), 0.0f);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Data sources

FW_DEFINE_PARTICLE_FUNCTION(ParticlesPosition, TParticleFunction)
FW_DEFINE_PARTICLE_FUNCTION(ParticlesColor, TParticleFunction)
FW_DEFINE_PARTICLE_FUNCTION(ParticlesScale, TParticleFunction)

ParticlesPosition::~ParticlesPosition() = default;

// Following a set drops any path. Follow(nullptr) therefore detaches the emitter from both
// sources, and mPosition stays where it last was, so the script still gets a valid point.
void ParticlesPosition::Follow(VisualItemSet* set) {
  mFollowed = set;
  mPath.reset();
}

void ParticlesPosition::SetPath(const TVec3& start, const TVec3& end,
                                const boost::shared_ptr<Sequencer>& sequencer) {
  mPath = CreateLinearAnimation(start, end, sequencer);
}

bool ParticlesPosition::Evaluate(TParticleFunctionOutput& out) {
  // The image is looked up at each evaluation, so the emitter tracks a moving set and a change of
  // its current image. When a path exists as well, its value overwrites this one.
  if (mFollowed != nullptr) mPosition = VisualItemSet::GetCurrentImageChecked(mFollowed)->GetPosition();
  if (mPath) {
    // The path is advanced here, by the evaluation itself, so it moves just as often as the
    // particle system asks for the position.
    mPath->Update();
    const TVec3 v = mPath->GetValue();
    mPosition = TVec2(v.x, v.y);
  }
  out.Set(0, mPosition.x);
  out.Set(1, mPosition.y);
  return true;
}

bool ParticlesColor::Evaluate(TParticleFunctionOutput& out) {
  out.Set(0, r);
  out.Set(1, g);
  out.Set(2, b);
  out.Set(3, a);
  return true;
}

bool ParticlesScale::Evaluate(TParticleFunctionOutput& out) {
  out.Set(0, scale);
  return true;
}

// ---------------------------------------------------------------------------------------
// ParticlesEffect

ParticlesEffect::ParticlesEffect(const str& script, VisualItemSet* followedSet,
                                 uint32_t durationMs, uint32_t stayDurationMs, TClock* clock,
                                 bool blocking, const str& soundName, const TColor& color,
                                 float scale, int32_t particleCount, bool drawSetOnTop)
    : Effect(durationMs, clock, blocking, soundName),
      mClock(clock),
      mLastTime(clock != nullptr ? clock->GetTime() : 0),
      mParticleCount(particleCount),
      mDrawSetOnTop(drawSetOnTop),
      mFollowedSet(followedSet) {
  // The position source must not outlive the set it follows: each evaluation dereferences it until
  // Follow(nullptr) is called or the emission ends.
  mPosition.Follow(followedSet);
  // The emitter stands in for the set's decorations while it runs.
  if (followedSet != nullptr) {
    if (VisualItem* item = followedSet->GetItem(0)) {
      if (Image* under = item->GetUnderImage()) under->SetAlpha(0.0f);
      if (Image* over = item->GetOverImage()) over->SetAlpha(0.0f);
    }
  }
  InitSystem(script, stayDurationMs, color, scale);
}

ParticlesEffect::ParticlesEffect(const str& script, const TVec3& start, const TVec3& end,
                                 uint32_t durationMs, uint32_t stayDurationMs, TClock* clock,
                                 bool blocking, const str& soundName, const TColor& color,
                                 float scale, int32_t particleCount)
    : Effect(durationMs, clock, blocking, soundName),
      mClock(clock),
      mLastTime(clock != nullptr ? clock->GetTime() : 0),
      mParticleCount(particleCount) {
  // The path shares the effect's own sequencer, so the emitter's travel and the emission run on
  // the same time, pauses and restarts included.
  mPosition.SetPath(start, end, mSequencer);
  InitSystem(script, stayDurationMs, color, scale);
}

void ParticlesEffect::InitSystem(const str& script, uint32_t stayDurationMs,
                                 const TColor& color, float scale) {
  // Both constructors end here. The system receives the addresses of member data sources, so it
  // must not outlive this object. They are registered before Init, so their names are known when
  // the script loads.
  mParticles = new TLuaParticleSystem(nullptr);
  mParticles->RegisterDataSource("dPos", &mPosition);
  mParticles->RegisterDataSource("dColor", &mColor);
  mParticles->RegisterDataSource("dScale", &mScale);
  mColor.Set(color);
  mScale.scale = scale;
  // A script that fails to load leaves a system that shows nothing; the framework logs why.
  mParticles->Init(script);
  mParticles->SetAlpha(1.0f);
  // One-shot and paused: the stay must not count down while the effect is waiting or emitting.
  mStayTimer = CreateBasicSequencer(stayDurationMs, 0, mClock, true, true);
}

ParticlesEffect::~ParticlesEffect() {
  // Deleted in the destructor's body, while the data sources it points to still exist; members are
  // destroyed after the body has run.
  delete mParticles;
  mParticles = nullptr;
  mStayTimer.reset();
  mPosition.Follow(nullptr);
}

// Returns the first missing key in a fixed order, with coordinates written like "start_pos.x", or
// an empty string when the table is complete. An end position may be absent, but one that is
// present must have both coordinates.
std::string ParticlesEffect::MissingTableKey(const TLuaTable* table) {
  // NaN serves as the default because any ordinary number, 0 and -1 included, could be a real
  // value in the table. A NaN stored in the table thus counts as missing.
  const double none = std::numeric_limits<double>::quiet_NaN();
  auto isNumber = [none](const TLuaTable* t, const char* key) {
    return !std::isnan(t->GetNumber(key, none));
  };
  for (const char* position : {"start_pos", "end_pos"}) {
    std::unique_ptr<TLuaTable> point(table->GetTable(position));
    if (!point) {
      if (std::string(position) == "start_pos") return position;
      continue;  // no end: the emitter stands at its start
    }
    for (const char* coordinate : {"x", "y"}) {
      if (!isNumber(point.get(), coordinate)) return std::string(position) + "." + coordinate;
    }
  }
  for (const char* key : {"duration", "stayDuration"}) {
    if (!isNumber(table, key)) return key;
  }
  return "";
}

ParticlesEffect* ParticlesEffect::CreateFromTable(const TLuaTable* table, TClock* clock) {
  const std::string missing = MissingTableKey(table);
  // Checked before anything is read, because the start table is dereferenced below without a test
  // of its own.
  if (missing == "start_pos") FatalError("Required subtable '%s' not found", "start_pos");
  FatalIf(!missing.empty(), "Particle effect table has no '%s'", missing.c_str());
  const str script = table->GetString("script", "");
  // The key is known to be there, so the default is not what yields -1; a table that itself says
  // -1 gets the longest duration, 4294967295 ms.
  const uint32_t duration = TableMilliseconds(table->GetNumber("duration", -1));
  const uint32_t stay = TableMilliseconds(table->GetNumber("stayDuration", -1));

  std::unique_ptr<TLuaTable> startTable(table->GetTable("start_pos"));
  const TVec3 start = TablePoint(startTable.get());
  std::unique_ptr<TLuaTable> endTable(table->GetTable("end_pos"));
  // Without an end the path runs from the start to the same point, so the emitter stands still and
  // needs no separate case.
  const TVec3 end = endTable ? TablePoint(endTable.get()) : start;

  ParticlesEffect* effect = new ParticlesEffect(script, start, end, duration, stay, clock, false,
                                                "", TColor(1, 1, 1, 1), 1.0f,
                                                kTableParticleCount);
  effect->SetKeepAlive(true);
  return effect;
}

// Builds a Lua assignment to a global: 25 gives "particles = 25;".
std::string ParticlesEffect::CountStatement(int32_t particleCount) {
  return "particles = " + std::to_string(particleCount) + ";";
}

// Does nothing when the system has no script, so the phase changes work even if there is no script
// to tell.
void ParticlesEffect::RunInScript(const char* statement) {
  if (mParticles == nullptr) return;
  if (TScript* script = mParticles->GetScript()) script->DoLuaString(statement);
}

void ParticlesEffect::Start() {
  RunInScript("gActive = true;");
  const std::string count = CountStatement(mParticleCount);
  // The stay is really timed from the second Restart, in Update; this one clears a finished state
  // left by an earlier run.
  mStayTimer->Restart();
  RunInScript(count.c_str());
  // Started again after it has emitted (a key that fires again, a list that restarts it
  // in place): the emission runs anew, from the set it follows.
  mStaying = false;
  // Needed because the end of the previous emission detached the emitter from its set.
  if (mFollowedSet != nullptr) mPosition.Follow(mFollowedSet);
  Effect::Start();
}

bool ParticlesEffect::Update() {
  const uint32_t now = mClock != nullptr ? mClock->GetTime() : mLastTime;
  uint32_t dt = now - mLastTime;  // modulo 2^32
  mLastTime = now;
  // A step outside the range on either side becomes the maximum, so one below the minimum is
  // lengthened, not raised to the minimum. The cap also covers the first update after a long wait,
  // since mLastTime dates from construction and Start does not reset it.
  if (dt < kMinStepMs || dt > kMaxStepMs) dt = kMaxStepMs;
  // The particles advance before the phase is looked at, so they move in both phases and also on
  // the update that ends the emission.
  if (mParticles != nullptr) mParticles->Update(dt);

  if (mStaying) {
    mStayTimer->Update();
    // False ends the effect. With a duration of 1000 ms and a stay of 500 ms that comes about 1500
    // ms after the start.
    return !mStayTimer->IsFinished();
  }
  // The base effect's end is not passed on: the update that sees it still returns true, so even a
  // stay of 0 ms lasts until the next update.
  if (Effect::Update()) return true;
  // Emission is over: no new particles; the live ones play out for the stay duration.
  mPosition.Follow(nullptr);
  RunInScript("gActive = false;");
  mStaying = true;
  mStayTimer->Restart();
  return true;
}

void ParticlesEffect::Draw() {
  if (mParticles == nullptr) throw "ERROR VOLE! particles NOT initiated!";
  mParticles->Draw(TVec3(0, 0, 0));
  // Drawn after the particles so that it covers them. The current item is enabled first and
  // remains so afterwards, which matters to other code that draws or tests it.
  if (mDrawSetOnTop && mFollowedSet != nullptr) {
    if (VisualItem* item = mFollowedSet->GetCurrentItem()) {
      item->SetEnabled(true);
      item->Draw(1, true, 0);
    }
  }
}

// Repeats the end of emission for an effect stopped before its time ran out; after a full run both
// steps change nothing.
void ParticlesEffect::OnFinished() {
  mPosition.Follow(nullptr);
  RunInScript("gActive = false;");
}

}  // namespace morvanto
