// Particle effects: an effect that runs a particle script of the content through a
// framework particle system of its own. The emitter either follows an item set (the
// current image's centre) or moves along a straight path over the effect's duration; each
// update the system reads three data sources that the effect owns:
//
//   "dPos"   ParticlesPosition  x, y of the emitter
//   "dColor" ParticlesColor     r, g, b, a tint
//   "dScale" ParticlesScale     one scale number
//
// The effect emits for its duration ("gActive = true;" when it starts, after which
// "particles = N;" hands the script its count), then switches emission off
// ("gActive = false;") and lets the live particles play out for its stay duration before it
// reports that it has ended.
//
// Animation keys start one from a `particle_effect` table: the keyed-table reader calls
// ParticlesEffect::CreateFromTable(table, clock) and gives the result to
// KeyedAnimation::Key::SetParticleEffect, which owns it from then on.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "fw/particles.h"
#include "fw/time.h"
#include "fw/types.h"
#include "toolkit/effect.h"

class TLuaTable;

namespace morvanto {

class KeyedAnimation;
class Sequencer;
class VisualItemSet;

// "dPos": where the emitter stands. With a followed set it is the centre of the set's
// current image (a set without one stops the program: "Unable to find image for item
// set"); with a path, the path's value at its sequencer's progress; otherwise the last
// position it had ((0, 0) at first).
class ParticlesPosition : public TParticleFunction {
  FW_DECLARE_PARTICLE_FUNCTION(ParticlesPosition)

 public:
  ParticlesPosition() = default;
  ~ParticlesPosition() override;

  // Follows the set (null: stops following) and drops the path. Not owned: the set must
  // outlive the following.
  void Follow(VisualItemSet* set);
  // The path becomes a straight move from start to end over the sequencer.
  void SetPath(const TVec3& start, const TVec3& end,
               const boost::shared_ptr<Sequencer>& sequencer);

  int GetNumFloats() const override { return 2; }
  // Takes the position from the set or the path (updating the path) and writes x, y.
  bool Evaluate(TParticleFunctionOutput& out) override;

  VisualItemSet* GetFollowedSet() const { return mFollowed; }
  TVec2 GetPosition() const { return mPosition; }
  const boost::shared_ptr<KeyedAnimation>& GetPath() const { return mPath; }

 private:
  VisualItemSet* mFollowed = nullptr;
  TVec2 mPosition;
  boost::shared_ptr<KeyedAnimation> mPath;
};

// "dColor": r, g, b, a (white at first).
class ParticlesColor : public TParticleFunction {
  FW_DECLARE_PARTICLE_FUNCTION(ParticlesColor)

 public:
  ParticlesColor() = default;
  void Set(const TColor& color) { r = color.r, g = color.g, b = color.b, a = color.a; }
  int GetNumFloats() const override { return 4; }
  bool Evaluate(TParticleFunctionOutput& out) override;

  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// "dScale": one number (1 at first).
class ParticlesScale : public TParticleFunction {
  FW_DECLARE_PARTICLE_FUNCTION(ParticlesScale)

 public:
  ParticlesScale() = default;
  int GetNumFloats() const override { return 1; }
  bool Evaluate(TParticleFunctionOutput& out) override;

  float scale = 1.0f;
};

class ParticlesEffect : public Effect {
 public:
  // Particle steps: a frame's clock time, or this when it lies outside the window.
  static constexpr uint32_t kMinStepMs = 2;
  static constexpr uint32_t kMaxStepMs = 20;
  // The count CreateFromTable hands to the script.
  static constexpr int kTableParticleCount = 25;

  // The emitter follows `followedSet` (null: it stays at (0, 0)); the under and over
  // images of the set's item in slot 0 are made invisible (alpha 0), and with
  // `drawSetOnTop` the set's current item is drawn over the particles.
  ParticlesEffect(const str& script, VisualItemSet* followedSet, uint32_t durationMs,
                  uint32_t stayDurationMs, TClock* clock, bool blocking, const str& soundName,
                  const TColor& color, float scale, int32_t particleCount, bool drawSetOnTop);
  // The emitter moves from `start` to `end` over the effect's duration.
  ParticlesEffect(const str& script, const TVec3& start, const TVec3& end, uint32_t durationMs,
                  uint32_t stayDurationMs, TClock* clock, bool blocking, const str& soundName,
                  const TColor& color, float scale, int32_t particleCount);
  ~ParticlesEffect() override;

  // The effect a key's `particle_effect` table describes (keys in docs/content.md,
  // "Particle effects of animation keys"): the path form, not blocking, silent, white,
  // scale 1, 25 particles, kept alive; the caller owns it. A table without `start_pos`
  // stops the program: "Required subtable 'start_pos' not found"; one without another
  // required key (MissingTableKey) with "Particle effect table has no '<key>'".
  static ParticlesEffect* CreateFromTable(const TLuaTable* table, TClock* clock);
  // The first key a `particle_effect` table lacks of those it must have, or "": the
  // `start_pos` subtable, its `x` and `y` (and those of `end_pos` when it is there),
  // `duration` and `stayDuration`, each a number. Without them the effect would run for
  // ever, or emit from a made-up place far off the screen, each time its key fires.
  static std::string MissingTableKey(const TLuaTable* table);
  // The statement that hands a script its count: "particles = 25;".
  static std::string CountStatement(int32_t particleCount);

  // Switches emission on, sets the count and restarts the effect's time. A restart of an
  // effect that has already emitted (a key firing again) emits again from the beginning,
  // following its set again.
  void Start() override;
  // Advances the particles by the frame's clock time (2 to 20 ms, else 20 ms); answers
  // whether the effect still emits or stays.
  bool Update() override;
  // The particles, then (draw-set-on-top) the followed set's current item, enabled. An
  // effect without a particle system throws "ERROR VOLE! particles NOT initiated!" (a
  // plain C string).
  void Draw() override;
  // Stops following and switches emission off.
  void OnFinished() override;

  TLuaParticleSystem* GetParticleSystem() const { return mParticles; }
  const ParticlesPosition& GetPositionSource() const { return mPosition; }
  const ParticlesColor& GetColorSource() const { return mColor; }
  const ParticlesScale& GetScaleSource() const { return mScale; }
  const boost::shared_ptr<Sequencer>& GetStayTimer() const { return mStayTimer; }
  bool IsStaying() const { return mStaying; }
  bool DrawsSetOnTop() const { return mDrawSetOnTop; }
  VisualItemSet* GetFollowedSet() const { return mFollowedSet; }
  int32_t GetParticleCount() const { return mParticleCount; }

 protected:
  // Runs a statement in the particle script, when there is one.
  void RunInScript(const char* statement);

  TLuaParticleSystem* mParticles = nullptr;  // owned
  ParticlesPosition mPosition;
  ParticlesColor mColor;
  ParticlesScale mScale;
  TClock* mClock;
  uint32_t mLastTime = 0;
  int32_t mParticleCount;
  boost::shared_ptr<Sequencer> mStayTimer;
  bool mStaying = false;
  bool mDrawSetOnTop = false;
  VisualItemSet* mFollowedSet = nullptr;

 private:
  // The steps both constructors share after the position source is set up.
  void InitSystem(const str& script, uint32_t stayDurationMs, const TColor& color, float scale);
};

}  // namespace morvanto
