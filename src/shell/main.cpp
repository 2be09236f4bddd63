#include "shell/main.h"

#include <exception>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/texture.h"
#include "fw/windowmanager.h"
#include "shell/event_loop.h"
#include "shell/fatal.h"
#include "shell/frame_rate_monitor.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"

namespace morvanto {
namespace {

// Held from start-up to shut-down so that the framework keeps these textures loaded.
std::vector<boost::shared_ptr<TTexture>>* gPreloadedTextures = nullptr;

// Each start-up step is named in the debug log before it runs.
void Step(const char* name) { WriteDbg("Starting %s", name); }

const char* const kMainLoopScript = "scripts/mainloop.lua";

// The main-loop script opens every screen; one that cannot run leaves nothing to play, so
// it stops the program with its reason. One that ends (at once or after its screens) keeps
// the event loop running as ever, with a line saying that no screen follows.
void RunMainLoopScript(TScript* script) {
  const bool started = script->RunScript(kMainLoopScript, [](bool ok, const std::string& error) {
    if (!ok) FatalError("The main-loop script '%s' stopped: %s", kMainLoopScript, error.c_str());
    TWindowManager* wm = TWindowManager::GetInstance();
    if (!wm || wm->GetModalStack().empty())
      WriteDbg("The main-loop script '%s' ended without opening a screen: nothing will be shown",
               kMainLoopScript);
    else
      WriteDbg("The main-loop script '%s' ended: no further screen will open", kMainLoopScript);
  });
  // Not started at all: the file is missing or does not compile.
  if (!started)
    FatalError("The main-loop script '%s' cannot be run: %s", kMainLoopScript,
               script->GetLastError().c_str());
}

void StartUp(TPlatform* platform) {
  Step("renderer options");
  TRenderer::GetInstance()->SetOption("new_subtractive", "1");
  Step("window title");
  platform->SetWindowTitle(GetLocalizedString("windowtitle"));
  Step("sound manager");
  ExtendedSoundManager::Create();
  Step("settings and display");
  Settings::Initialize();
  Settings::GetInstance()->SetFullscreen(Settings::GetInstance()->IsFullscreen());
  Step("frame-rate monitor");
  FrameRateMonitor::Create();
  Step("game state functions");
  GameState::RegisterLuaFunctions();

  Step("cursors");
  const TPoint hotSpot(5, 4);
  platform->SetCursor(TTexture::GetSimple("images/cursor_sw.png"), hotSpot, false);
  platform->SetCursor(TTexture::Get("images/cursor_hw.png", 0), hotSpot, true);

  Step("button textures");
  gPreloadedTextures = new std::vector<boost::shared_ptr<TTexture>>();
  for (const char* path : {"buttons/stdbutton.png", "buttons/stdbuttonclick.png",
                           "buttons/stdbuttonover.png"})
    gPreloadedTextures->push_back(TTexture::Get(path, 0));

  Step("window types");
  RegisterWindowTypes(TWindowManager::GetInstance());
  Step("script functions");
  TScript* script = TWindowManager::GetInstance()->GetScript();
  RegisterStartupFunctions(script);
  Step("main loop script");
  RunMainLoopScript(script);
}

void ShutDown() {
  GameState::Deinitialize();
  RunShutdownStep(ShutdownStep::kSceneGlobalItems);
  Settings::Destroy();
  ExtendedSoundManager::Destroy();
  RunShutdownStep(ShutdownStep::kNamedAnimations);
  FrameRateMonitor::Destroy();
  RunShutdownStep(ShutdownStep::kFontManager);
  delete gPreloadedTextures;
  gPreloadedTextures = nullptr;
}

}  // namespace
}  // namespace morvanto

void Main(TPlatform* platform, const char*) {
  using namespace morvanto;
  try {
    StartUp(platform);
    Step("event loop");
    RunEventLoop(platform);
    WriteDbg("Shutting down");
    ShutDown();
  } catch (const std::exception& e) {
    // Shut-down is skipped: the state it would save or release may be what failed.
    WriteDbg("Unexpected error: %s", e.what());
    platform->SetExitStatus(1);
  }
}
