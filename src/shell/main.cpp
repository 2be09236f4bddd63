#include "shell/main.h"

#include <exception>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/windowmanager.h"

void Main(TPlatform* platform, const char*) {
  try {
    TRenderer::GetInstance()->SetOption("new_subtractive", "1");
    platform->SetDisplay(1024, 768, false);
    TWindowManager* wm = platform->GetWindowManager();
    wm->GetScript()->RunScript("scripts/mainloop.lua");
    TEvent event;
    for (;;) {
      platform->GetEvent(event);
      if (event.mType == TEvent::kQuit) break;
      if (event.mType == TEvent::kClose) break;
      wm->HandleEvent(event);
    }
  } catch (const std::exception& e) {
    WriteDbg("Unexpected error: %s", e.what());
    platform->SetExitStatus(1);
  }
}
