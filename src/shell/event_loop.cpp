#include "shell/event_loop.h"

#include "fw/platform.h"
#include "fw/windowmanager.h"
#include "shell/escape_handler.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"

namespace morvanto {

bool exitRequested = false;
bool mapMenuAlive = false;
bool gameScreenAlive = false;

namespace {

TClassId gMapScreenClassId = nullptr;
MapMenuStateSetter gMapMenuStateSetter = nullptr;

void PlayClick(const char* group) {
  // The instance is released at once: the sound plays out on its own.
  PlayFromDatabase(group, false, 1.0f, 0, 0);
}

bool IsKind(TWindow* w, TClassId id) { return w && id && w->IsKindOf(id); }

void OnCloseRequest(TWindowManager* wm) {
  TModalWindow* top = wm->GetTopModalWindow();
  // With no modal window open there is nothing to confirm over: the close quits.
  if (!top) {
    exitRequested = true;
    return;
  }
  const std::string& name = top->GetName();
  if (name == "cutscene_dialog" || name == "cinematic_dialog") {
    PlayClick("button_click");
    exitRequested = true;
    return;
  }
  TWindow* open = name == "really_exit" ? top : top->GetChildWindow("really_exit", -1);
  if (open) return;
  TPlatform::GetInstance()->ShowCursor(true);
  DisplayDialogCentered(top, "really_exit", "scripts/really_exit.lua", "", "");
}

void OnActivation(bool active) {
  ExtendedSoundManager* sound = ExtendedSoundManager::GetInstance();
  if (active) {
    if (sound) {
      sound->SetActive(true);
      sound->Update();
    }
    return;
  }
  if (sound) sound->SetActive(false);
  TWindowManager* wm = TPlatform::GetInstance()->GetWindowManager();
  TModalWindow* top = wm->GetTopModalWindow();
  if (!top) return;
  EscapeHandler* handler = FindEscapeHandler(top);
  if (!IsKind(handler, GetSceneScreenClassId()) && !IsKind(handler, gMapScreenClassId)) return;
  TPlatform::GetInstance()->ShowCursor(true);
  DisplayDialogCentered(wm->GetTopModalWindow(), "pause", "scripts/pause_window.lua", "", "");
}

}  // namespace

void SetMapScreenClassId(TClassId id) { gMapScreenClassId = id; }
TClassId GetMapScreenClassId() { return gMapScreenClassId; }

void SetMapMenuStateSetter(MapMenuStateSetter setter) { gMapMenuStateSetter = setter; }

void SetMapMenuState(int state) {
  if (gMapMenuStateSetter) gMapMenuStateSetter(state);
}

void OnEscapeKey(int key) {
  TWindowManager* wm = TPlatform::GetInstance()->GetWindowManager();
  TModalWindow* top = wm->GetTopModalWindow();
  if (!top) return;
  EscapeHandler* handler = FindEscapeHandler(top);
  if (!handler) return;
  if (handler->OnEscape(key)) {
    PlayClick("button_click_alt");
    return;
  }
  PlayClick(IsKind(handler, GetSceneScreenClassId()) ? "vortex_return" : "button_click_alt");
  QuitToWindow("map_menu");
}

bool EventLoopShouldContinue() { return !exitRequested || mapMenuAlive || gameScreenAlive; }

bool DispatchLoopEvent(TPlatform* platform, const TEvent& event) {
  TWindowManager* wm = platform->GetWindowManager();
  switch (event.mType) {
    case TEvent::kQuit:
      // A scene still alive takes the quit as a quit request: it closes itself first,
      // finishing a completed visit and storing its record, and posts the quit again,
      // which ends the loop once no scene is left. Ending at once would drop what the
      // scene holds (a completed visit would stay unfinished for good).
      if (gameScreenAlive) {
        exitRequested = true;
        return true;
      }
      return false;
    case TEvent::kClose:
      OnCloseRequest(wm);
      return true;
    case TEvent::kKey:
      if (event.mKey == TEvent::kEscape) {
        OnEscapeKey(int(event.mKey));
        return true;
      }
      break;
    case TEvent::kActivate:
      OnActivation(event.mKey == 1);
      break;
    case TEvent::kDisplayChange:
      if (Settings* s = Settings::GetInstance()) s->SetFullscreen(s->IsFullscreen());
      break;
    default:
      break;
  }
  wm->HandleEvent(event);
  return true;
}

void RunEventLoop(TPlatform* platform) {
  TEvent event;
  while (EventLoopShouldContinue()) {
    platform->GetEvent(event);
    if (!DispatchLoopEvent(platform, event)) break;
  }
}

}  // namespace morvanto
