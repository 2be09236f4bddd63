// Animation tables: the keyed animations that a screen's content attaches to the item sets
// of one item manager. Each entry names a set, says what its animation drives (frame,
// extended frame, position, rotation, transparency, texture, tint, scale or helper) and
// where its time comes from: a sequencer of its own, the sequencer of another set's
// animation, of a registered animation or of an ambient sound, or a template of the
// animation library. Entries are read in table order, so an entry that borrows from
// another set must come after the entry that gives that set its animation. Format:
// docs/content.md, "Animation tables".
//
// These are the item manager's animation loaders; they take the manager they fill.
#pragma once

#include <cstdint>
#include <string>

class TClock;
class TLuaTable;
class TWindowStyle;

namespace morvanto {

class AmbientSoundManager;
class EffectList;
class VisualItemManager;

// Loads every entry 1..n of `table`. `clock` and `startTime` (ms on it) are the screen's:
// own sequencers count from then. `sounds` serves "ambient_sound" entries (may be null:
// then such an entry stops the program); `effects` (may be null) runs the particle
// effects of keys. Entries whose set does not exist, or whose template the library lacks,
// are skipped; every other content error stops the program.
void LoadAnimations(VisualItemManager& items, TLuaTable* table, TClock* clock,
                    uint32_t startTime, AmbientSoundManager* sounds, EffectList* effects);
// Nothing for a null table; no effect list; `deleteTable` deletes the table afterwards.
void LoadAnimationsFromTable(VisualItemManager& items, TLuaTable* table, TClock* clock,
                             uint32_t startTime, AmbientSoundManager* sounds, bool deleteTable);
// The style's table `name` + "_animations"; nothing when the style has none.
void LoadAnimationsFromStyle(VisualItemManager& items, const TWindowStyle* style,
                             const std::string& name, TClock* clock, uint32_t startTime,
                             AmbientSoundManager* sounds, EffectList* effects);

}  // namespace morvanto
