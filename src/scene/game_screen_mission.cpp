// The scene's gameplay object: creating the mission's by the gameplay mode and
// activating it.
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

std::string GameScreen::CreateMissionMiniGame() {
  const GameState* state = GameState::Instance();
  const int mode = state->SelectedGameplay();
  const std::string name = mode == kCameraMode ? kCameraHuntMissionName : kMissionName;
  switch (mode) {
    case kMinigameMode:
      // The minigame screens play by rules of their own, without a gameplay object.
      break;
    default:
      // The find, improper-item, feeding, concrete-animal and camera-hunt objects are
      // created here once their classes are part of the game; until then such a scene
      // runs without one, and says so.
      WriteDbg("Gameplay mode %d of visit %d has no gameplay object in this build", mode,
               state->SelectedVisitId());
      break;
  }
  return name;
}

void GameScreen::ActivateMiniGame(const std::string& name) {
  FatalIf(mActiveMiniGame != nullptr && !mActiveMiniGame->IsCompleted(),
          "trying to activate another minigame when there is still other active !!!");
  mActiveMiniGame = nullptr;
  for (MiniGame* game : mMiniGames)
    if (!game->IsCompleted() && game->GetName() == name) mActiveMiniGame = game;
  if (mActiveMiniGame != nullptr && !mActiveMiniGame->IsActive()) mActiveMiniGame->Activate(true);
}

std::string GameScreen::GetActiveMiniGameName() const {
  return mActiveMiniGame ? mActiveMiniGame->GetName() : std::string();
}

void GameScreen::AddMiniGame(MiniGame* game) {
  if (game != nullptr) mMiniGames.push_back(game);
}

}  // namespace morvanto
