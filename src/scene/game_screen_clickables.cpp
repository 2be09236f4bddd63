// The scene's clickable parts: loading them, a click on them (animation, sound, particles
// and, once per profile, stars), the hover of the mouse-over ones, their taken stars on a
// resume and the sparkles that point at those still to be discovered.
#include "scene/game_screen.h"

#include <cmath>

#include "fw/script.h"
#include "scene/scene_effects.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// A taken star leaves 2 s of a running recharge.
constexpr float kStarRechargeProgress = 0.95f;
// The profile keeps a taken-star bit for the first 64 click clickables of a screen.
constexpr size_t kStarBits = 64;

void Play(const std::string& name) {
  if (!name.empty()) PlayFromDatabase(name, false, 1.0f, 0, 0);
}

}  // namespace

void GameScreen::LoadClickables(TLuaTable* table) {
  ForEachTableEntry(table, this, &GameScreen::LoadClickable);
}

void GameScreen::LoadClickable(TLuaTable* entry) {
  Clickable::Action action = Clickable::kOther;
  std::unique_ptr<Clickable> clickable = Clickable::Read(entry, *mSceneItems, &action);
  if (action == Clickable::kClick)
    mClickClickables.push_back(std::move(clickable));
  else if (action == Clickable::kMouseOver)
    mMouseOverClickables.push_back(std::move(clickable));
}

bool GameScreen::ClickClickables(const TPoint& point) {
  bool taken = false;
  for (size_t i = 0; i < mClickClickables.size(); ++i) {
    Clickable& c = *mClickClickables[i];
    if (!c.set->HitTest(point, VisualItem::kHitIgnoreSelectable) || c.set->IsFound()) continue;
    if (!c.PassesGate()) continue;
    if (c.sequencer) c.RestartIfReady();
    if (c.starsToAdd != 0) {
      GameState* state = GameState::Instance();
      state->AddStars(c.starsToAdd);
      UpdateStarsDisplay();
      const int screen = state->FindScreenIndex(mScreenName);
      FatalIf(screen < 0, "should not happend, try to use minigame ID");
      c.set->SetFound(true);
      if (i < kStarBits) state->Record().MarkStarTaken(uint32_t(screen), uint32_t(i));
      // The star flies to the star icon; the scene's one is gone.
      const Image* icon = VisualItemSet::GetCurrentImage(mHudItems->GetSet(kHintButtonSet));
      if (icon != nullptr && VisualItemSet::GetCurrentImage(c.set) != nullptr) {
        const TPoint to = ToIntPoint(icon->GetPosition());
        auto* pick = new SimplePick(c.set, 800, 800, ModalClock(), false, "", to.x, to.y, "");
        mEffects->Add(pick);
        AddParticleFollower(*mEffects, "particleeffects/pickupstar.lua", pick->GetClone(), 1500,
                            2000, true);
      }
      c.set->SetEnabled(false);
      if (mHintRecharge && !mHintRecharge->IsFinished() &&
          mHintRecharge->GetProgress() < kStarRechargeProgress)
        mHintRecharge->SetProgress(kStarRechargeProgress);
      Play("take_star");
    }
    Play(c.sound);
    if (!c.particle.empty())
      AddParticleBurst(*mEffects, c.particle.c_str(), TVec3(float(point.x), float(point.y), 1),
                       500, 2000, true);
    c.warning = false;
    taken = true;
    ClearFastClicks();
  }
  return taken;
}

void GameScreen::HoverClickables(const TPoint& point) {
  for (const std::unique_ptr<Clickable>& c : mMouseOverClickables) {
    if (!c->set->HitTest(point, VisualItem::kHitIgnoreSelectable)) continue;
    if (c->sequencer) {
      if (!c->IsReady()) continue;
      c->sequencer->Restart();
    }
    if (c->sound != "none") Play(c->sound);
  }
}

void GameScreen::RestoreClickables() {
  const GameState* state = GameState::Instance();
  const int screen = state->FindScreenIndex(mScreenName);
  for (size_t i = 0; i < mClickClickables.size(); ++i) {
    Clickable& c = *mClickClickables[i];
    const bool taken = screen >= 0 && i < kStarBits &&
                       state->Record().IsStarTaken(uint32_t(screen), uint32_t(i));
    c.set->SetFound(taken);
    c.set->SetEnabled(!taken);
    // A star found on an earlier visit has nothing left to discover.
    if (taken) c.warning = false;
  }
}

void GameScreen::UpdateClickableWarnings() {
  if (!mClickableWarningTimer) return;
  mClickableWarningTimer->Update();
  if (!mClickableWarningTimer->IsFinished()) return;
  std::vector<Clickable*> waiting;
  for (const ClickableList* list : {&mClickClickables, &mMouseOverClickables})
    for (const std::unique_ptr<Clickable>& c : *list)
      if (c->warning && c->set->IsEnabled() && !c->set->IsFound()) waiting.push_back(c.get());
  // A draw of the count picks none: now and then a round passes without sparkles.
  const size_t pick = size_t(std::floor(mWarningRandom.RandDouble() * double(waiting.size() + 1)));
  if (pick < waiting.size() && VisualItemSet::GetCurrentImage(waiting[pick]->set) != nullptr)
    AddParticleFollower(*mEffects, "particleeffects/clickables.lua", waiting[pick]->set, 800, 500,
                        false);
  mClickableWarningTimer->Restart();
}

}  // namespace morvanto
