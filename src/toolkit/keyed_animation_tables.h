// Keyed animations read from content tables: the keyed table of an animation-table entry
// or of an animation-library template, and the frame table of an "animation_extended"
// entry (docs/content.md, "Keyed animation tables"). Every content error stops the program
// with a message that names what is wrong; the readers release every table they fetch.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "fw/types.h"
#include "toolkit/keyed_animation.h"

class TLuaTable;

namespace morvanto {

class Effect;
class EffectList;

// The key's number (the default when absent) within [minimum, maximum], truncated:
// "Table element '%s' can not be smaller than %f." / "... can not be bigger than %f.".
// The default is checked too; a value that is not a number counts as too big.
unsigned GetUnsignedInRange(const TLuaTable* table, const char* key, unsigned def,
                            unsigned minimum, unsigned maximum);

// Turns a key's "particle_effect" table into an effect on `clock` (the table stays the
// caller's). By default ParticlesEffect::CreateFromTable; another factory can stand in
// (null restores the default).
using KeyParticleEffectFactory = Effect* (*)(TLuaTable* table, TClock* clock);
void SetKeyParticleEffectFactory(KeyParticleEffectFactory factory);
KeyParticleEffectFactory GetKeyParticleEffectFactory();

// The keys 1..n of a keyed table, with "duration_override" (it can only lengthen the
// animation) and "animation_name" (default "undefined": anonymous). Key particle effects
// run on `effects` (may be null) and `particleClock`. Registered by name, then evaluated
// once.
boost::shared_ptr<KeyedAnimation> CreateAnimationFromTable(
    const TLuaTable* table, const boost::shared_ptr<Sequencer>& sequencer, EffectList* effects,
    TClock* particleClock);

// The same for a library template; the animation's name is `prefix` followed by the
// template's "animation_name".
boost::shared_ptr<KeyedAnimation> CreateAnimationFromTemplate(
    const TLuaTable* table, const str& prefix, const boost::shared_ptr<Sequencer>& sequencer,
    EffectList* effects, TClock* particleClock);

// The runs of frames of an extended frame table: `type` must be "animation_extended"
// ("Type %s not implemented"). Each run gives two keys (first frame, step ratio, lower
// frame) at its start and (last frame, ...) at its end; the run lasts "duration" ms, by
// default frames × 1000 / "default_framerate" (30), or frames × 1000 / "local_framerate"
// when that is at least 1. Unnamed; not evaluated (the item set applies it). Frame tables
// carry no particle effects, so `effects` and the clock are not used.
boost::shared_ptr<KeyedAnimation> CreateExtendedAnimationFromTable(
    const TLuaTable* table, const boost::shared_ptr<Sequencer>& sequencer, const str& type,
    EffectList* effects, TClock* particleClock);

}  // namespace morvanto
