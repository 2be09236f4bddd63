// The scene's texts: the screen's own text of a key, the mission hint line of the HUD and
// the tip bubble.
#include "scene/game_screen.h"

#include "fw/text.h"
#include "fw/types.h"
#include "scene/coll_list_items.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sound_manager.h"
#include "scene/scene_effects.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kMissionHintSet = "mission_hint";
constexpr const char* kHintUpdateParticles = "particleeffects/hud_update.lua";
// The trail stops 20 pixels short of the line's end; its particles live on for 2 s.
constexpr int kTrailEndInset = 20;
constexpr uint32_t kTrailStayMs = 2000;

}  // namespace

std::string GameScreen::GetScreenText(const std::string& key, const std::string& a1,
                                      const std::string& a2, const std::string& a3) const {
  return GetLocalizedStringOr(mScreenName + "_" + key, key, a1, a2, a3);
}

void GameScreen::ShowMissionHint(const std::string& text) {
  if (!UsesSceneHud()) return;
  VisualItem* line = mHudItems->GetSet(kMissionHintSet)->GetItem(0);
  if (line == nullptr) return;
  line->SetText(text);
  const std::string previous = mMissionHint;
  mMissionHint = text;
  if (text.empty() || text == previous) return;

  PlayFromDatabase("todo_update", false, 1.0f, 0, 0);
  if (!mEffects) return;
  // A trail of particles along the line.
  const TRect bounds = line->GetTextBounds();
  const int y = bounds.top + (bounds.bottom - bounds.top) / 2;
  AddParticleTrail(*mEffects, kHintUpdateParticles, TVec2(float(bounds.left), float(y)),
                   TVec2(float(bounds.right - kTrailEndInset), float(y)), kTrailStayMs, true);
}

void GameScreen::ShowTip(const std::string& text, const TVec2& position, int kind, bool autoClose,
                         bool noArrow) {
  mTipNoArrow = noArrow;
  GameState* state = GameState::Instance();
  // A tip of another kind fades in; the kind on screen only moves and takes the text.
  if (kind != state->GetTipKind() || kind == -1) {
    if (mTipFade) mTipFade->Restart();
    if (VisualItem* window = mTipWindow ? mTipWindow->GetItem(0) : nullptr) window->SetAlpha(0.0f);
  }
  state->SetTipKind(kind);
  if (mTipArrow) mTipArrow->SetEnabled(!noArrow);
  if (mTipWindow) mTipWindow->SetEnabled(true);
  if (mTipText) mTipText->SetText(text);
  if (mTipWindow) mTipWindow->SetPosition(TVec2(position.x, position.y - 60));
  if (mTipArrow) mTipArrow->SetPosition(TVec2(position.x + 8, position.y - 18));
  if (autoClose && mTipDisplay) mTipDisplay->Restart();
}

void GameScreen::ShowListHint(CollListItems* list) {
  if (list == nullptr) return;
  std::string key, count;
  const bool shown = list->GetHint(key, count);
  if (shown && !key.empty()) ShowMissionHint(GetScreenText(key, count));
}

void GameScreen::CloseTip() {
  if (GameState::Exists()) GameState::Instance()->SetTipKind(0);
  if (mTipWindow) mTipWindow->SetEnabled(false);
  if (mTipArrow) mTipArrow->SetEnabled(false);
  if (mTipDisplay) {
    mTipDisplay->Restart();
    mTipDisplay->Pause();
  }
}

}  // namespace morvanto
