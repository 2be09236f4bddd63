// Fireworks: an effect that fires a rocket along a random spline path with the trail
// script "particleeffects/fireworks_part1.lua", then bursts where the path ends with
// "particleeffects/fireworks_part2.lua" and "particleeffects/fireworks_part3.lua", and
// does so again, on a new random path, a given number of times. All three particle
// systems read the one position source as "dPos".
//
// Per rocket: flying (the effect's own sequencer times the flight; the trail emits) ->
// bursting (the burst timer; the burst scripts emit, the trail is off) -> the next rocket
// while repeats are left, else finished. A repeat count of n fires n + 1 rockets.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/particles.h"
#include "fw/time.h"
#include "fw/types.h"
#include "toolkit/effect.h"

namespace morvanto {

class KeyedAnimation;
class Sequencer;

// "dPos" of the fireworks: the rocket's place on its path ((0, 0) without one).
class FireworksPosition : public TParticleFunction {
  FW_DECLARE_PARTICLE_FUNCTION(FireworksPosition)

 public:
  FireworksPosition() = default;
  ~FireworksPosition() override;

  void SetPath(const boost::shared_ptr<KeyedAnimation>& path) { mPath = path; }
  const boost::shared_ptr<KeyedAnimation>& GetPath() const { return mPath; }
  TVec2 GetPosition() const { return mPosition; }

  int GetNumFloats() const override { return 2; }
  // With a path, updates it and takes its (x, y); writes x, y.
  bool Evaluate(TParticleFunctionOutput& out) override;

 private:
  TVec2 mPosition;
  boost::shared_ptr<KeyedAnimation> mPath;
};

class FireworksEffect : public Effect {
 public:
  // Particle steps never exceed this, however long a frame took.
  static constexpr uint32_t kMaxStepMs = 50;
  // Keys per spline segment of a rocket's path.
  static constexpr uint32_t kPathSamples = 4;
  static const char* const kRocketScript;
  static const char* const kBurstScript1;
  static const char* const kBurstScript2;

  // `spread` is (horizontal spread, rise, vertical spread): the rocket climbs by the rise
  // straight up from `start` and ends up to the horizontal spread to either side and the
  // vertical spread above or below that height. `flightMs` times each flight, `burstMs`
  // each burst.
  FireworksEffect(const TVec3& start, const TVec3& spread, int32_t repeatCount,
                  uint32_t flightMs, uint32_t burstMs, TClock* clock, bool blocking,
                  const str& soundName);
  ~FireworksEffect() override;

  // The three control points of a rocket's path from two numbers in [0, 1): the start,
  // the top of the straight climb (start.y + rise, z 0), and the end
  // (start.x + spread.x (1 - 2 r2), start.y + rise + spread.z (1 - 2 r1), z 0).
  static std::vector<TVec3> ControlPoints(const TVec3& start, const TVec3& spread, double r1,
                                          double r2);
  // A new random path for the position source (the generator all fireworks share, made on
  // first use; r1 is drawn before r2), a B-spline through ControlPoints on `sequencer`.
  void BuildPath(const TVec3& start, const TVec3& spread,
                 const boost::shared_ptr<Sequencer>& sequencer);

  // The trail on, the bursts off, the flight's time restarted. Started again while it
  // bursts, the effect flies its current rocket again.
  void Start() override;
  // Advances the particles by the frame's clock time (at most 50 ms) and moves from
  // flight to burst to the next rocket; false once the last burst has ended.
  bool Update() override;
  // Rocket, then the two bursts. A missing particle system throws "ERROR VOLE! Fireworks
  // NOT initiated!" (a plain C string) after those before it were drawn.
  void Draw() override;
  // Every script switched off.
  void OnFinished() override;

  TLuaParticleSystem* GetRocket() const { return mRocket; }
  TLuaParticleSystem* GetBurst1() const { return mBurst1; }
  TLuaParticleSystem* GetBurst2() const { return mBurst2; }
  const FireworksPosition& GetPositionSource() const { return mPosition; }
  const boost::shared_ptr<Sequencer>& GetBurstTimer() const { return mBurstTimer; }
  bool IsBursting() const { return mBursting; }
  int32_t GetRepeatsLeft() const { return mRepeatsLeft; }
  // The control points of the current path.
  const std::vector<TVec3>& GetControlPoints() const { return mControlPoints; }

 protected:
  // Runs a statement in the system's script, when it has one.
  static void RunIn(TLuaParticleSystem* system, const char* statement);
  // Trail on and bursts off (flying), or the other way round.
  void SwitchTo(bool flying);

  TLuaParticleSystem* mRocket = nullptr;  // owned, like the two bursts
  TLuaParticleSystem* mBurst1 = nullptr;
  TLuaParticleSystem* mBurst2 = nullptr;
  FireworksPosition mPosition;
  TClock* mClock;
  uint32_t mLastTime = 0;
  boost::shared_ptr<Sequencer> mBurstTimer;
  bool mBursting = false;
  int32_t mRepeatsLeft;
  TVec3 mStart;
  TVec3 mSpread;
  std::vector<TVec3> mControlPoints;
};

}  // namespace morvanto
