// Main run by the framework on a small content folder: the shut-down order after the loop,
// and what a standard exception that reaches Main does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/window.h"
#include "shell/frame_rate_monitor.h"
#include "shell/game_state.h"
#include "shell/main.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/window_types.h"
#include "test_support.h"

namespace {

using morvanto::ShutdownStep;

// What each shut-down step of the subsystems above the shell saw still alive.
std::vector<std::string> gSeen;

std::string Alive(const char* step) {
  std::string s = step;
  s += morvanto::GameState::Exists() ? " state" : "";
  s += morvanto::Settings::Exists() ? " settings" : "";
  s += morvanto::ExtendedSoundManager::GetInstance() ? " sound" : "";
  s += morvanto::FrameRateMonitor::Instance() ? " monitor" : "";
  return s;
}
void SceneItemsStep() { gSeen.push_back(Alive("scene items:")); }
void AnimationsStep() { gSeen.push_back(Alive("animations:")); }
void FontsStep() { gSeen.push_back(Alive("fonts:")); }

[[noreturn]] void ThrowingStep() { throw std::runtime_error("the cached table is broken"); }
[[noreturn]] void MustNotRun() { std::_Exit(3); }

class MainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    dir_ = testsupport::MakeTempDir("main");
    testsupport::WriteFile(dir_ + "/scripts/common_sounds.lua", "return {}");
    testsupport::WriteFile(dir_ + "/map_menu/visits_new.lua", "return {}");
    testsupport::WriteFile(dir_ + "/map_menu/minigames.lua", "return {}");
    // A game state is alive when the loop ends, as it is when the player quits.
    testsupport::WriteFile(dir_ + "/scripts/mainloop.lua",
                           "InitializeGameState()\n"
                           "PostMessage( CreateNamedMessage( kQuitNow, \"Quit\" ) )\n");
    options_.headless = true;
    options_.contentDir = dir_;
    options_.prefsDir = dir_ + "/prefs";
    options_.frames = 200;  // a safety stop; the script's quit comes first
  }
  void TearDown() override {
    for (int i = 0; i < int(ShutdownStep::kCount); ++i)
      morvanto::SetShutdownStep(ShutdownStep(i), nullptr);
  }
  std::string dir_;
  TPlatform::Options options_;
};

TEST_F(MainTest, ShutDownReleasesTheSingletonsInItsOrder) {
  morvanto::SetShutdownStep(ShutdownStep::kSceneGlobalItems, &SceneItemsStep);
  morvanto::SetShutdownStep(ShutdownStep::kNamedAnimations, &AnimationsStep);
  morvanto::SetShutdownStep(ShutdownStep::kFontManager, &FontsStep);
  EXPECT_EQ(0, TPlatform::Exec(options_, &Main));
  EXPECT_EQ(gSeen, (std::vector<std::string>{
                       "scene items: settings sound monitor",  // the game state went first
                       "animations: monitor",                  // then settings, then sound
                       "fonts:",                               // the monitor before the fonts
                   }));
  EXPECT_FALSE(morvanto::Settings::Exists());
  EXPECT_EQ(nullptr, morvanto::ExtendedSoundManager::GetInstance());
}

TEST_F(MainTest, AStandardExceptionIsLoggedAndEndsWithStatusOneSkippingTheRest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child leaves with Exec's status at once: what the skipped shut-down would have
  // released is still held then, by design. A later shut-down step exits with 3.
  EXPECT_EXIT(
      {
        morvanto::SetShutdownStep(ShutdownStep::kSceneGlobalItems, &ThrowingStep);
        morvanto::SetShutdownStep(ShutdownStep::kNamedAnimations, &MustNotRun);
        morvanto::SetShutdownStep(ShutdownStep::kFontManager, &MustNotRun);
        const int status = TPlatform::Exec(options_, &Main);
        fw::FlushLog();
        std::_Exit(status);
      },
      ::testing::ExitedWithCode(1), "the cached table is broken");
}

// A window whose loading runs out of memory, as an item table asking for billions of
// slots did.
class HungryWindow : public TWindow {
  FW_DECLARE_WINDOW(HungryWindow)
 public:
  void Init(TWindowStyle&) override { throw std::bad_alloc(); }
};
FW_DEFINE_WINDOW(HungryWindow, TWindow)

TEST_F(MainTest, AnExceptionFromAWindowAScriptOpensIsLoggedBeforeTheExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::WriteFile(dir_ + "/scripts/hungry.lua", "return { type = 'DummyScreen', name = 'h' }");
  testsupport::WriteFile(dir_ + "/scripts/mainloop.lua", "DoModal('scripts/hungry.lua')\n");
  EXPECT_EXIT(
      {
        // A type of the build's list that no subsystem provides yet.
        morvanto::ProvideWindowType("DummyScreen", &HungryWindow::Factory);
        const int status = TPlatform::Exec(options_, &Main);
        fw::FlushLog();
        std::_Exit(status);
      },
      ::testing::ExitedWithCode(1), "Unexpected error: std::bad_alloc");
}

TEST_F(MainTest, AMainLoopScriptThatCannotRunStopsTheProgramWithItsReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* script;  // null: no main-loop script at all
    const char* message;
  } cases[] = {
      {nullptr, "The main-loop script 'scripts/mainloop.lua' cannot be run: cannot open "
                "scripts/mainloop.lua"},
      {"while true do", "The main-loop script 'scripts/mainloop.lua' cannot be run: syntax error: "},
      {"local screens = nil\nDoModal(screens.first)",
       "The main-loop script 'scripts/mainloop.lua' stopped: scripts/mainloop.lua:2: attempt to "
       "index local 'screens'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.script) testsupport::WriteFile(dir_ + "/scripts/mainloop.lua", c.script);
    else std::remove((dir_ + "/scripts/mainloop.lua").c_str());
    EXPECT_DEATH(TPlatform::Exec(options_, &Main), c.message);
  }
}

TEST_F(MainTest, AMainLoopScriptThatEndsSaysSoAndTheLoopGoesOn) {
  struct Case {
    const char* script;
    const char* line;
  } cases[] = {
      {"WriteDbg('nothing to open')",
       "The main-loop script 'scripts/mainloop.lua' ended without opening a screen: nothing "
       "will be shown"},
      {"OpenModal{ type = 'TModalWindow', name = 'main_loop' }",
       "The main-loop script 'scripts/mainloop.lua' ended: no further screen will open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    testsupport::WriteFile(dir_ + "/scripts/mainloop.lua", c.script);
    options_.logFile = dir_ + "/log.txt";
    options_.frames = 30;
    EXPECT_EQ(0, TPlatform::Exec(options_, &Main));
    const std::string log = testsupport::ReadFile(options_.logFile);
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    // The loop went on until the frame limit, as when the player has not quit yet.
    EXPECT_LT(log.find(c.line), log.find("Stopping after 30 frames")) << log;
  }
}

}  // namespace
