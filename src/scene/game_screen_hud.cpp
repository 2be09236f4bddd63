// The scene's HUD line: its entries, their layout and reveal, and the flights to it.
#include "scene/game_screen.h"

#include <algorithm>
#include <iterator>
#include <cstdio>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/script.h"
#include "fw/text.h"
#include "fw/texture.h"
#include "fw/windowmanager.h"
#include "shell/event_loop.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "fw/renderer.h"
#include "scene/cursor_manager.h"
#include "scene/gameplay_mode.h"
#include "scene/minigame.h"
#include "scene/scene_indices.h"
#include "shell/table_readers.h"
#include "toolkit/ambient_sound.h"
#include "toolkit/animation_tables.h"
#include "toolkit/font_manager.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/named_animation.h"
#include "toolkit/scene_sounds.h"
#include "toolkit/visual_item.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/movement_effects.h"
#include "toolkit/parallax.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {

// ---------------------------------------------------------------------------------------
// The HUD's to-find list

std::pair<int, int> GameScreen::BuildHudEntries(const std::vector<ManipulableItemBase*>& elements,
                                                bool flag) {
  return mHudEntries.Build(elements, flag);
}

void GameScreen::BuildHudEntriesForRange(int first, int count,
                                         const std::vector<ManipulableItem*>& items, bool flag) {
  mHudEntries.BuildForRange(first, count, items, flag);
}

void GameScreen::ClearHudEntries() { mHudEntries.Clear(); }

void GameScreen::SelectHudEntry(HudEntry* entry) { mHudEntries.Select(entry); }

SimplePick* GameScreen::PlayPickupFlight(VisualItemSet* set, int targetX, int targetY,
                                         const std::string& text) {
  if (!mEffects) return nullptr;
  return morvanto::PlayPickupFlight(*mEffects, set, targetX, targetY, text);
}

SimplePick* GameScreen::PlayItemPickupFlight(const ManipulableItem* item) {
  if (!mEffects) return nullptr;
  return morvanto::PlayItemPickupFlight(*mEffects, item);
}

}  // namespace morvanto
