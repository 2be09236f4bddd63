// The set-up the minigame screens' tests share: the game's own content on a headless
// platform with every subsystem's window types, a profile "Tester" and its game state.
// A screen is opened from its style script as the map would after selecting it (mode 8,
// the visit id, the reward), and its intro runs until play begins.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../scene/scene_fixture.h"
#include "minigames/install.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "toolkit/image.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace minigametest {

class MinigameFixture : public scenetest::SceneFixture {
 protected:
  void StartMinigames(const std::string& tag, bool developer = false) {
    morvanto::InstallMinigames();
    StartContent(tag);
    morvanto::Settings::GetInstance()->CreateUser("Tester");
    morvanto::GameState::Initialize();
    morvanto::GameState::Instance()->Record().developerMode = developer ? 1 : 0;
  }

  // The screen of the style script, opened on the visit; null when it did not open. With
  // `play` the frames run until play begins, the intro requester closed as it opens.
  template <class Screen>
  Screen* Open(const std::string& script, unsigned visit, int reward = 10, bool play = true) {
    morvanto::GameState* state = morvanto::GameState::Instance();
    state->SelectVisitId(visit);
    state->SelectGameplay(8);
    state->SelectReward(reward);
    if (wm_->GetModalStack().empty()) {
      EXPECT_TRUE(wm_->GetScript()->DoLuaString("OpenModal{ type = 'TModalWindow', name = 'main_loop' }"));
    }
    TModalWindow* modal = wm_->PushModalScript(script);
    if (modal == nullptr) return nullptr;
    auto* screen = dynamic_cast<Screen*>(modal->GetChildWindow("game_screen_window"));
    if (screen != nullptr && play) RunUntilPlay(screen);
    return screen;
  }
  template <class Screen>
  void RunUntilPlay(Screen* screen) {
    for (int i = 0; i < 100 && screen->GetPhase() != morvanto::kPhaseIntro; ++i) platform_->RunFrame();
    for (int i = 0; i < 600 && screen->GetPhase() != morvanto::kPhasePlay; ++i) {
      platform_->RunFrame();
      wm_->PopModal(morvanto::GameScreen::kRequesterName);
    }
    EXPECT_EQ(screen->GetPhase(), morvanto::kPhasePlay);
  }
  // Leaves by the HUD's map button and lets the screen go.
  void Leave(morvanto::GameScreen* screen) {
    screen->OnMapButton();
    for (int i = 0; i < 10 && morvanto::gameScreenAlive; ++i) platform_->RunFrame();
    ASSERT_FALSE(morvanto::gameScreenAlive);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) platform_->RunFrame();
  }
  // The stored record of minigame `index`.
  morvanto::ScreenRecord Stored(unsigned index) const {
    morvanto::ScreenRecord record;
    EXPECT_TRUE(morvanto::GameState::Instance()->FindMinigameRecord(record, index));
    return record;
  }
  static TPoint CentreOf(const morvanto::VisualItemSet* set) {
    const TVec2 p = morvanto::VisualItemSet::GetCurrentImage(set)->GetPosition();
    return TPoint(int(p.x), int(p.y));
  }
};

}  // namespace minigametest
