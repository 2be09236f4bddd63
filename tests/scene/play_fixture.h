// The set-up of the gameplay modes' tests: the pond sample scene with animals of its own,
// opened in a gameplay mode, and clicks on its sets and HUD lines through the screen's
// mouse handlers.
#pragma once

#include <string>
#include <vector>

#include "scene/game_screen.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene/minigame.h"
#include "scene_fixture.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace scenetest {

// The scene items of the pond with animal sets `pond_li_<name>` side by side, 150 pixels
// apart from (60, 150) on (each 64 x 32).
inline std::string AnimalItems(const std::vector<std::string>& animals) {
  std::string items = ", scene_items = { { name = 'pond_bg', image = { image = 'bg.png', x = 0, y = 600 } }, "
                      "{ name = 'pond_pr_blurred', image = { image = 'blurred.png' } }, ";
  for (size_t i = 0; i < animals.size(); ++i)
    items += "{ name = 'pond_li_" + animals[i] + "', image = { image = 'reed.png', x = " +
             std::to_string(60 + 150 * (i % 6)) + ", y = " + std::to_string(219 + 150 * (i / 6)) +
             " } }, ";
  return items + "}";
}

// A group of the visit (3) with the animals as list items.
inline std::string AnimalGroup(const std::vector<std::string>& animals) {
  std::string group = ", groups = { { id = 3, items = { ";
  for (const std::string& a : animals) group += "{ item = 'pond_li_" + a + "', short_type = 'li' }, ";
  return group + "} } }";
}

class PlayFixture : public SceneFixture {
 protected:
  void StartPond(const std::string& tag) {
    StartScene(tag, "return { { screen = 'pond', visit_id = 3, description = 'd' } }");
    morvanto::Settings::GetInstance()->CreateUser("Tester");
    StartGameState();
    morvanto::GameState::Instance()->SelectReward(10);
    morvanto::GameState::Instance()->SelectPausal(5);
  }
  morvanto::GameScreen* Open(int mode, const std::string& extra) {
    morvanto::GameState::Instance()->SelectGameplay(mode);
    screen_ = static_cast<morvanto::GameScreen*>(OpenSceneOfType("GameScreen", extra));
    return screen_;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) platform_->RunFrame();
  }

  morvanto::VisualItemSet* Set(const std::string& name) const {
    morvanto::VisualItemSet* set = screen_->GetSceneManager()->GetSet(name, true);
    return set ? set : screen_->GetHudManager()->GetSet(name);
  }
  TPoint CentreOf(const std::string& name) const {
    const TRect r = morvanto::VisualItemSet::GetCurrentImage(Set(name))->GetBoundingRect();
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Click(const TPoint& at) {
    screen_->OnMouseDown(at);
    screen_->OnMouseUp(at);
  }
  void ClickSet(const std::string& name) { Click(CentreOf(name)); }
  void ClickEntry(const morvanto::HudEntry* entry) { Click(entry->GetPosition()); }

  // The effects of the scene's list of one kind.
  template <class T>
  size_t CountEffects() const {
    size_t n = 0;
    for (morvanto::Effect* effect : *screen_->GetEffectList())
      if (dynamic_cast<T*>(effect) != nullptr) ++n;
    return n;
  }
  int Penalties() const { return screen_->GetRecord().penaltyPoints; }

  morvanto::GameScreen* screen_ = nullptr;
};

}  // namespace scenetest
