// The scene's frame: the per-frame update and the drawing.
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

bool GameScreen::OnTaskAnimate() {
  // A pending fade pops to its window once its first black-out is over.
  if (mFadePending && mFadeDone) {
    mFadePending = false;
    QuitToWindow(mFadeTarget);
  }
  if (mLeave) LeaveToMainLoop(false);
  if (exitRequested) LeaveToMainLoop(true);
  mFrameRequester = nullptr;
  return true;
}


void GameScreen::ReleaseBlurTextures() {
  mBlurLarge.reset();
  mBlurSmall.reset();
}

}  // namespace morvanto
