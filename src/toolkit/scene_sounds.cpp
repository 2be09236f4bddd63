/*
 * Passes each part of a style's sound table on in turn, the period to the sound manager, the music
 * list to the playlist loader and the ambient list to the caller's manager.
 */
#include "toolkit/scene_sounds.h"

#include <memory>

#include "fw/script.h"
#include "fw/window.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"
#include "toolkit/ambient_sound.h"
#include "toolkit/keyed_animation_tables.h"

namespace morvanto {

namespace {
constexpr unsigned kMaxMusicPeriodMs = 1000000;
}  // namespace

void SetupSceneSounds(const TWindowStyle* style, const char* key, AmbientSoundManager* ambient) {
  if (style == nullptr) return;
  std::unique_ptr<TLuaTable> sound(style->GetTable(key));
  if (!sound) return;
  const unsigned period = GetUnsignedInRange(sound.get(), "music_periode", 0, 0, kMaxMusicPeriodMs);
  // Without a sound manager the period is dropped, yet the playlist is still read below.
  if (ExtendedSoundManager* manager = ExtendedSoundManager::GetInstance())
    manager->SetMusicPeriod(period);
  ForRequiredSubtable(sound.get(), "music", [](TLuaTable* music) { LoadMusicPlaylist(music); });
  if (ambient != nullptr)
    ForRequiredSubtable(
        sound.get(), "ambient", [ambient](TLuaTable* list) { ambient->LoadSounds(list); }, true);
}

}  // namespace morvanto
