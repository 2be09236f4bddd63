// The scene's texts: the screen's own text of a key, the mission hint line of the HUD and
// the hint line of a collection list.
// The tip bubble is in game_screen_tips.cpp.
#include "scene/game_screen.h"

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

void GameScreen::ShowListHint(CollListItems* list) {
  if (list == nullptr) return;
  std::string key, count;
  const bool shown = list->GetHint(key, count);
  if (shown && !key.empty()) ShowMissionHint(GetScreenText(key, count));
}

}  // namespace morvanto
