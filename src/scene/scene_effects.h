// The particle effects the scene screen and its gameplay modes add to the scene's effect
// list: white, full size, 25 particles, not blocking and silent.
#pragma once

#include <cstdint>

#include "fw/types.h"

namespace morvanto {

class EffectList;
class ParticlesEffect;
class VisualItemSet;

// A trail along a line (z 0) that takes 5 ms a pixel of its horizontal length (truncated),
// its particles living on for `stayMs`. Added at the front of the list when `front`.
ParticlesEffect* AddParticleTrail(EffectList& effects, const char* script, const TVec2& from,
                                  const TVec2& to, uint32_t stayMs, bool front);
// A burst standing at a point (z as given) for `ms`.
ParticlesEffect* AddParticleBurst(EffectList& effects, const char* script, const TVec3& at,
                                  uint32_t ms, uint32_t stayMs, bool front);
// An emitter following a set for `ms`.
ParticlesEffect* AddParticleFollower(EffectList& effects, const char* script, VisualItemSet* set,
                                     uint32_t ms, uint32_t stayMs, bool front);

}  // namespace morvanto
