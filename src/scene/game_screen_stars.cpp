// The scene's answer to a wrong action: a sad star that swells away over the HUD, or a
// sound.
#include "scene/game_screen.h"

#include "scene/scene_effects.h"
#include "shell/sound_manager.h"
#include "toolkit/effect_list.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

constexpr const char* kSadStarSet = "hud_pr_iconstarssad";
constexpr const char* kPickupParticles = "particleeffects/pickup.lua";
const TVec2 kSadStarPlace(250, 735);
constexpr uint32_t kSadStarMs = 1500;

}  // namespace

void GameScreen::ShowWrongActionFeedback(bool starLost) {
  if (!starLost) {
    PlayFromDatabase("bad_sound", false, 1.0f, 0, 0);
    return;
  }
  PlayFromDatabase("bad_sound_star", false, 1.0f, 0, 0);
  VisualItemSet* sad = mHudItems->GetSet(kSadStarSet);
  sad->SetPosition(kSadStarPlace);
  if (mEffects && VisualItemSet::GetCurrentImage(sad) != nullptr) {
    auto* pick = new DisapearPick(sad, kSadStarMs, kSadStarMs, ModalClock(), true, "");
    mEffects->Add(pick);
    AddParticleFollower(*mEffects, kPickupParticles, pick->GetClone(), kSadStarMs, kSadStarMs,
                        true);
  }
  // The star texts refresh when the timer ends.
  if (mStarsTimer) mStarsTimer->Restart();
}

}  // namespace morvanto
