// The set-up the scene screen's tests share: a headless platform on a fresh content
// folder with the sample scene (or on the game's own content), the toolkit and the scene
// installed, settings, the sound manager and a game state on the pond's visit (3) in
// gameplay mode 1.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/windowmanager.h"
#include "sample_scene.h"
#include "scene/cursor_manager.h"
#include "scene/game_screen.h"
#include "scene/install.h"
#include "scene/scene_indices.h"
#include "shell/event_loop.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "test_support.h"
#include "toolkit/font_manager.h"
#include "toolkit/install.h"

namespace scenetest {

class SceneFixture : public ::testing::Test {
 protected:
  // The framework runs threads (GL, sound): a death test starts a fresh process.
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // `visits` is the scene catalogue's script; with `logFile` the log goes to log.txt.
  void StartScene(const std::string& tag, const std::string& visits, bool logFile = false,
                  int stepMs = 16) {
    dir_ = testsupport::MakeTempDir(tag);
    WriteSampleScene(dir_);
    WriteExtraContent();
    testsupport::WriteFile(dir_ + "/map_menu/visits_new.lua", visits);
    testsupport::WriteFile(dir_ + "/map_menu/minigames.lua",
                           "return { { name = 'kufr', index = 1, display_name = 'k' } }");
    StartPlatform(dir_, logFile, stepMs);
  }
  // What a fixture adds to the pond's content folder before the platform starts (the
  // string table and the sound database are read at start-up).
  virtual void WriteExtraContent() {}
  // The game's own content; the preferences (and log.txt) in a fresh folder.
  void StartContent(const std::string& tag, bool logFile = false) {
    dir_ = testsupport::MakeTempDir(tag);
    StartPlatform(testsupport::SourceDir() + "/content", logFile, 16);
  }
  void StartPlatform(const std::string& content, bool logFile, int stepMs) {
    using namespace morvanto;
    exitRequested = mapMenuAlive = gameScreenAlive = false;
    ResetSceneIndices();
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = content;
    o.prefsDir = dir_ + "/prefs";
    if (logFile) o.logFile = dir_ + "/log.txt";
    o.stepMs = stepMs;
    platform_ = TPlatform::Startup(o);
    ASSERT_TRUE(platform_);
    fw::SetPrefsFolder(dir_ + "/prefs");
    wm_ = platform_->GetWindowManager();
    InstallToolkit();
    InstallScene();
    RegisterWindowTypes(wm_);
    RegisterStartupFunctions(wm_->GetScript());
    ExtendedSoundManager::Create();
    Settings::Initialize();
  }
  void StartGameState() {
    using namespace morvanto;
    GameState::Initialize();
    GameState::Instance()->SelectVisitId(3);
    GameState::Instance()->SelectGameplay(1);
  }
  void TearDown() override {
    using namespace morvanto;
    if (!platform_) return;
    wm_->DestroyAll();
    FontManager::Destroy();
    GameScreen::ReleaseGlobalItems();
    CursorManager::SetUseSystemCursor(false);
    GameState::Deinitialize();
    Settings::Destroy();
    ExtendedSoundManager::Destroy();
    SetSceneScreenClassId(nullptr);
    TPlatform::Shutdown();
  }

  // The main loop's window at the bottom, then the pond, as a window of `type`, in a
  // modal window of its own; `extra` adds or overrides style keys.
  TWindow* OpenSceneOfType(const std::string& type, const std::string& extra = "") {
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(
        "ml = { type = 'TModalWindow', name = 'main_loop', w = 1024, h = 768 }"));
    std::unique_ptr<TLuaTable> bottom(wm_->GetScript()->GetGlobalTable("ml"));
    wm_->PushModal(bottom.get());
    const std::string lua = "sc = { type = '" + type +
                            "', name = 'game_screen_window', modal_name = 'scene',"
                            " w = 1024, h = 768, screen_name = 'pond', screen_id = 3, " +
                            SampleSceneKeys() + extra + " }";
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(lua.c_str()));
    std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("sc"));
    TModalWindow* modal = wm_->PushModal(style.get());
    return modal ? modal->GetChildWindow("game_screen_window") : nullptr;
  }

  std::string dir_;
  TPlatform* platform_ = nullptr;
  TWindowManager* wm_ = nullptr;
};

}  // namespace scenetest
