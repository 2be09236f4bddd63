/*
 * Hands the shell and toolkit the class ids and function pointers they need to open the scene's
 * screens, count stars and release shared scene state.
 */
#include "scene/install.h"

#include "shell/game_state.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "scene/dummy_screen.h"
#include "scene/game_screen.h"
#include "toolkit/universal_modal_window.h"

namespace morvanto {
namespace {

// The message window asks the scene below it how many stars it earned.
unsigned SceneStarCount(TWindow* window) {
  // The kind test must come before the cast below, which checks nothing itself; other windows,
  // null or a missing game state give 0.
  if (window == nullptr || !window->IsKindOf(GameScreen::ClassId()) || !GameState::Exists())
    return 0;
  return static_cast<GameScreen*>(window)->GetSceneStarCount();
}

}  // namespace

void InstallScene() {
  ProvideWindowType("GameScreen", GameScreen::ClassId());
  ProvideWindowType("DummyScreen", DummyScreen::ClassId());
  SetSceneScreenClassId(GameScreen::ClassId());
  UniversalModalWindow::SetSceneStarCountQuery(&SceneStarCount);
  SetShutdownStep(ShutdownStep::kSceneGlobalItems, &GameScreen::ReleaseSharedState);
}

}  // namespace morvanto
