// Particle systems driven by content scripts, and the named data sources that feed them.
//
// A particle script (see docs/content.md, "Particle scripts") describes one or more
// emitters declaratively; the system runs it once in a Lua state of its own, reads the
// emitters, and from then on simulates and draws the particles in C++. Each update it
// reads two globals of that state, `gActive` (unset or true: emitting; false: not) and,
// when emission starts, `particles` (the count), and evaluates the data sources the
// emitters name ("dPos", "dColor", "dScale" or any other registered name).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fw/types.h"

class TScript;
class TRenderer;
class TParticleFunction;

// A data source class's factory. Its address is the class id IsKindOf tests against.
typedef TParticleFunction* (*TParticleFunctionFactory)();
typedef TParticleFunctionFactory TParticleClassId;

// The record a data source writes its current value into: up to kMaxFloats floats.
class TParticleFunctionOutput {
 public:
  static constexpr int kMaxFloats = 16;
  // Clears the record for a source of `count` floats (clamped to 0..kMaxFloats).
  void Reset(int count);
  // Writes one float; indices outside the record are ignored.
  void Set(int index, float value);
  float Get(int index) const { return index >= 0 && index < mCount ? mValues[index] : 0.0f; }
  int GetCount() const { return mCount; }

 private:
  float mValues[kMaxFloats] = {};
  int mCount = 0;
};

// Declares the identity of a data source class (its factory is the class id), like
// FW_DECLARE_WINDOW. The class needs a default constructor.
#define FW_DECLARE_PARTICLE_FUNCTION(Class)                      \
 public:                                                         \
  static TParticleFunction* Factory();                           \
  static TParticleClassId ClassId() { return &Class::Factory; }  \
  const char* GetClassName() const override { return #Class; }   \
  bool IsKindOf(TParticleClassId id) const override;             \
                                                                 \
 private:

#define FW_DEFINE_PARTICLE_FUNCTION(Class, Base)                 \
  TParticleFunction* Class::Factory() { return new Class(); }    \
  bool Class::IsKindOf(TParticleClassId id) const {              \
    return id == Class::ClassId() || Base::IsKindOf(id);         \
  }

// A named source of a few floats that particle scripts read every update. The system
// does not own it: the registrant keeps it alive while the system exists (or registers
// null under the name before deleting it).
class TParticleFunction {
 public:
  virtual const char* GetClassName() const { return "TParticleFunction"; }
  virtual bool IsKindOf(TParticleClassId id) const { return id == ClassId(); }
  // The base class is abstract: its factory makes nothing and serves as the id only.
  static TParticleFunction* Factory() { return nullptr; }
  static TParticleClassId ClassId() { return &TParticleFunction::Factory; }

  virtual ~TParticleFunction() = default;
  // Called once per system update before Evaluate. The base does nothing.
  virtual void InitFrame();
  // The number of floats Evaluate writes.
  virtual int GetNumFloats() const = 0;
  // Writes the current value; answering false keeps the value the system last had
  // (the source's default at first).
  virtual bool Evaluate(TParticleFunctionOutput& out) = 0;
};

class TLuaParticleSystem {
 public:
  // `renderer` null draws with the layer's renderer (TRenderer::GetInstance) at draw time.
  explicit TLuaParticleSystem(TRenderer* renderer = nullptr);
  ~TLuaParticleSystem();
  TLuaParticleSystem(const TLuaParticleSystem&) = delete;
  TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

  // Registers a data source under a name (not owned); null removes the name. Works
  // before and after Init.
  void RegisterDataSource(const std::string& name, TParticleFunction* source);
  TParticleFunction* GetDataSource(const std::string& name) const;

  // Loads a particle script (a content path) into a fresh Lua state of this system.
  // Answers false, with a log line naming the script and the key, when the file is
  // missing, does not compile, fails while running, describes no emitter or sets a value
  // of the wrong kind or range; the system then has no script and shows nothing. A
  // second Init replaces the first and its particles.
  bool Init(const std::string& path);
  // The system's script (for DoLuaString: "gActive = false;"), null without one.
  TScript* GetScript() const;
  const std::string& GetPath() const;

  // Advances the system by `ms` milliseconds (0 only re-reads globals and sources).
  void Update(uint32_t ms);
  // Draws every live particle, shifted by the offset's x and y (z is not used).
  void Draw(const TVec3& offset);
  // Alpha multiplied into every particle (1 by default).
  void SetAlpha(float alpha);
  float GetAlpha() const;
  // True when nothing is left to show and nothing more will be emitted: no live
  // particles, and either emission is off (`gActive` false) or every emitter has
  // finished its emission. A system with a looping emitter that stays active is never
  // done. A system without a script is done.
  bool IsDone() const;
  // True while the script is switched on (`gActive` unset or true) as of the last update.
  bool IsActive() const;

  // The seed of the system's random generator: one seed, one run. By default a system
  // takes its seed from TPlatform::Rand (fixed headless), or 1 without a platform.
  void SetSeed(uint32_t seed);

  // Inspection (tests, tools): live particles in draw order.
  struct ParticleInfo {
    TVec2 position;   // world position, before the draw offset
    float size = 0;   // side of the drawn square in pixels
    float rotation = 0;  // degrees
    TColor color;     // tint and alpha included
    int emitter = 0;  // index of its emitter in the script
    float age = 0;    // ms since it was emitted
  };
  int GetParticleCount() const;
  ParticleInfo GetParticle(int index) const;
  int GetEmitterCount() const;
  // Where the emitter is as of the last update (its position source plus its offset).
  TVec2 GetEmitterPosition(int emitter = 0) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};
