/*
 * Builds particle effects and puts them into the caller's effect list. Trails and bursts share
 * AddPath, followers construct their effect from a set, and both routes end in Put, which chooses
 * between AddFront and Add and hands the effect back. The effects run on the clock of the list
 * they join.
 */
#include "scene/scene_effects.h"

#include <cstdlib>

#include "shell/constants.h"
#include "toolkit/effect_list.h"
#include "toolkit/particles_effect.h"

namespace morvanto {
namespace {

constexpr int kParticleCount = 25;

ParticlesEffect* Put(EffectList& effects, ParticlesEffect* effect, bool front) {
  if (front)
    effects.AddFront(effect);
  else
    effects.Add(effect);
  return effect;
}

ParticlesEffect* AddPath(EffectList& effects, const char* script, const TVec3& from,
                         const TVec3& to, uint32_t ms, uint32_t stayMs, bool front) {
  return Put(effects,
             new ParticlesEffect(script, from, to, ms, stayMs, effects.GetClock(), false, "",
                                 kColorWhite, 1.0f, kParticleCount),
             front);
}

}  // namespace

ParticlesEffect* AddParticleTrail(EffectList& effects, const char* script, const TVec2& from,
                                  const TVec2& to, uint32_t stayMs, bool front) {
  // Multiplying before dividing keeps short distances: from x 100 to 300 gives 200 * 2000 / 400 =
  // 1000 ms, while a purely vertical trail gets 0.
  const uint32_t ms = uint32_t(std::abs(int(to.x) - int(from.x)) * 2000 / 400);
  return AddPath(effects, script, TVec3(from.x, from.y, 0), TVec3(to.x, to.y, 0), ms, stayMs,
                 front);
}

ParticlesEffect* AddParticleBurst(EffectList& effects, const char* script, const TVec3& at,
                                  uint32_t ms, uint32_t stayMs, bool front) {
  // Start and end coincide, so the duration has to come from the caller rather than from a
  // distance.
  return AddPath(effects, script, at, at, ms, stayMs, front);
}

ParticlesEffect* AddParticleFollower(EffectList& effects, const char* script, VisualItemSet* set,
                                     uint32_t ms, uint32_t stayMs, bool front) {
  return Put(effects,
             new ParticlesEffect(script, set, ms, stayMs, effects.GetClock(), false, "",
                                 kColorWhite, 1.0f, kParticleCount, false),
             front);
}

}  // namespace morvanto
