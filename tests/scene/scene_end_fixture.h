// The pond sample scene set up for the end of a scene, its hints and its tips: a string
// table with the texts the scene builds, a sound database whose groups the tests can tell
// apart, and message-window scripts that only note what they were asked to show ("reward:",
// "intro:", "dyk:" or "requester:" and the text key, in the script global `opened`).
// Frames are run with the virtual clock; every message window that opens is closed again
// in the next frame, as a player answering it would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/script.h"
#include "fw/windowmanager.h"
#include "scene/game_screen.h"
#include "scene_fixture.h"
#include "shell/extended_sound.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "toolkit/image.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace scenetest {

class SceneEndFixture : public SceneFixture {
 protected:
  // The groups of the test's sound database.
  static std::vector<std::string> SoundGroups() {
    return {"scene_completed", "scene_complete_small", "scene_completed_small", "statistics_table",
            "fireworks",       "circle_particle",      "hint_used",             "hint_bad",
            "hint_eff",        "hint_charged",         "bad_sound_star",        "bad_sound",
            "take_star",       "todo_update",          "empty_click",           "chirp"};
  }

  void WriteExtraContent() override {
    testsupport::WriteSquareWav(dir_ + "/sounds/tone.wav", 50);
    std::string sounds = "return {";
    for (const std::string& group : SoundGroups()) sounds += " " + group + " = { 'sounds/tone.wav' },";
    testsupport::WriteFile(dir_ + "/scripts/common_sounds.lua", sounds + " }");
    testsupport::WriteFile(dir_ + "/strings/strings.txt",
                           "time_as_minutes = %1 min %2 s\n"
                           "time_as_hours = %1 h %2 min %3 s\n"
                           "statistic_heading_fail = Lost\n"
                           "statistic_stars = Stars\n"
                           "no_stars_requester = No stars\n"
                           "first_hint_tip = The blinking one\n"
                           "first_feeding = Feed it\n"
                           "pond_first_feeding = Feed the pond\n"
                           "card_test_finish_pass = Passed: %1\n"
                           "card_test_promotion_1 = keeper\n");
    auto recorder = [&](const std::string& script, const std::string& tag) {
      testsupport::WriteFile(dir_ + "/" + script,
                             "local text1 = ...\nopened = opened or {}\n"
                             "opened[#opened + 1] = '" + tag + ":' .. tostring(text1)\n"
                             "return { type = 'TDialog', name = 'd', x = 0, y = 0, w = 10, h = 10 }");
    };
    recorder("scripts/umw_reward.lua", "reward");
    recorder("scripts/umw_intro.lua", "intro");
    recorder("did_you_know/did_you_know.lua", "dyk");
    recorder("scripts/requester.lua", "requester");
  }

  void StartPond(const std::string& tag, int stepMs = 16) {
    StartScene(tag, "return { { screen = 'pond', visit_id = 3, description = 'd' },"
                    " { screen = 'other', visit_id = 4, description = 'd' } }",
               false, stepMs);
    morvanto::Settings::GetInstance()->CreateUser("Tester");
    StartGameState();
    morvanto::GameState::Instance()->SelectReward(10);
    morvanto::GameState::Instance()->SelectPausal(5);
  }

  morvanto::GameScreen* Open(const std::string& type = "GameScreen", const std::string& extra = "") {
    screen_ = static_cast<morvanto::GameScreen*>(OpenSceneOfType(type, extra));
    return screen_;
  }

  // One frame; the message windows that opened in it are closed, the sounds it started
  // noted. Nothing once the screen is gone.
  void Frame() {
    platform_->RunFrame();
    NoteSounds();
    while (TModalWindow* top = wm_->GetTopModalWindow()) {
      const std::string name = top->GetName();
      if (name != morvanto::GameScreen::kRequesterName && name != "requester") break;
      wm_->PopModal(name);
    }
    if (!morvanto::gameScreenAlive) screen_ = nullptr;
  }
  void Frames(int n) {
    for (int i = 0; i < n && screen_ != nullptr; ++i) Frame();
  }
  // Frames until the phase is reached (or the limit): whether it was.
  bool RunToPhase(int32_t phase, int limit = 2000) {
    for (int i = 0; i < limit && screen_ != nullptr && screen_->GetPhase() != phase; ++i) Frame();
    return screen_ != nullptr && screen_->GetPhase() == phase;
  }

  // What the message-window scripts were asked to show, in order.
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    EXPECT_TRUE(wm_->GetScript()->DoLuaString("opened_copy = opened or {}"));
    std::unique_ptr<TLuaTable> t(wm_->GetScript()->GetGlobalTable("opened_copy"));
    for (int i = 1; t && i <= t->GetSize(); ++i) out.push_back(t->GetString(i));
    return out;
  }
  // How often a group of the sound database was played since the last reset.
  int Played(const std::string& group) const {
    return int(std::count(played_.begin(), played_.end(), group));
  }
  void NoteSounds() {
    morvanto::ExtendedSoundManager* sounds = morvanto::ExtendedSoundManager::GetInstance();
    for (const auto& instance : sounds->GetInstances()) {
      if (std::find(seen_.begin(), seen_.end(), instance) != seen_.end()) continue;
      seen_.push_back(instance);
      for (const std::string& group : SoundGroups())
        if (const auto* members = sounds->GetDatabase().GetGroup(group))
          for (const auto& member : *members)
            if (member.get() == instance->GetSound().get()) played_.push_back(group);
    }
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
    Frame();
  }
  // Into play: a resumed record brings its phase back until the fade-in ends; then the
  // intro runs, its requesters answered.
  void Play() {
    ASSERT_TRUE(RunToPhase(morvanto::kPhaseIntro, 100));
    ASSERT_TRUE(RunToPhase(morvanto::kPhasePlay));
  }

  morvanto::GameScreen* screen_ = nullptr;
  std::vector<boost::shared_ptr<morvanto::ExtendedSoundInstance>> seen_;
  std::vector<std::string> played_;
};

}  // namespace scenetest
