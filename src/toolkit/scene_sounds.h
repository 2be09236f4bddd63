// A screen's sound settings: the window style's "sound" table with the silence between
// music tracks ("music_periode", ms), the music playlist ("music", required) and the
// ambient sounds ("ambient", optional). Every screen reads it the same way. It lives
// beside the ambient sounds, which it fills.
#pragma once

class TWindowStyle;

namespace morvanto {

class AmbientSoundManager;

// Nothing when the style has no table `key`. Otherwise the music period (0 to 1,000,000
// ms) goes to the sound manager, the "music" list becomes its playlist (a missing list
// stops the program: "Required subtable 'music' not found"), and the "ambient" entries
// are added to `ambient` (may be null: then they are not read).
void SetupSceneSounds(const TWindowStyle* style, const char* key, AmbientSoundManager* ambient);

}  // namespace morvanto
