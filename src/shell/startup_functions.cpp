/*
 * Gives a script functions for windows, text heights, files, the cursor and the fade-out, and
 * holds the state they share with C++ code. RegisterStartupFunctions binds them; the window and
 * cursor functions look up the window manager or platform on each call and do nothing without it.
 * The scene class id and the cursor query come from outside: until they are set, WindowExists
 * answers false and the system cursor counts as not wanted.
 */
#include "shell/startup_functions.h"

#include <cmath>

#include "fw/file.h"
#include "fw/platform.h"
#include "fw/windowmanager.h"
#include "shell/helpers.h"
#include "shell/script_binding.h"

namespace morvanto {
namespace {

// Stays set until ClearFadeoutRequest, so several requests before that count as one.
bool gFadeoutRequested = false;
TClassId gSceneScreenClassId = nullptr;
SystemCursorQuery gSystemCursorQuery = nullptr;

}  // namespace

void RegisterStartupFunctions(TScript* script) {
  BindFunction(script, "window_exists", &WindowExists);
  BindFunction(script, "quit_to_window", &QuitToWindow);
  BindFunction(script, "get_requester_text_height", &GetRequesterTextHeight);
  BindFunction(script, "get_umw_text_height", &GetLocalizedTextHeight);
  BindFunction(script, "move_to_front", &MoveToFront);
  BindFunction(script, "ceil", &Ceil);
  BindFunction(script, "exists_file", &ExistsFile);
  BindFunction(script, "set_cursor_visible", &SetCursorVisible);
  BindFunction(script, "StartFadeout", &RequestFadeout);
}

bool WindowExists(const std::string& name) {
  TWindowManager* wm = TWindowManager::GetInstance();
  if (!wm || !gSceneScreenClassId) return false;
  TWindow* window = wm->GetRoot()->GetChildWindow(name, -1);
  return window && window->IsKindOf(gSceneScreenClassId);
}

// Pops modal windows until the named one is on top. With menu, map and dialog stacked above the
// bottom window, "map" pops just the dialog; a name that is not on the stack pops everything down
// to the bottom window, unless a pop is refused.
void QuitToWindow(const std::string& name) {
  TWindowManager* wm = TWindowManager::GetInstance();
  if (!wm) return;
  for (;;) {
    TModalWindow* top = wm->GetTopModalWindow();
    if (!top) return;
    // The bottom of the tree stays: in this layer every modal window hangs below the root
    // window, so the bottom one is the first of the modal stack.
    if (!top->GetParent() || top == wm->GetModalStack().front()) return;
    if (top->GetName() == name) return;
    wm->PopModal(top->GetID());
    if (wm->GetTopModalWindow() == top) return;  // the pop was refused: never spin
  }
}

unsigned GetRequesterTextHeight(const std::string& text, int width, int height, int align,
                                const std::string& font, int size) {
  return GetTextHeight(text, width, height, align, font, size);
}

unsigned GetLocalizedTextHeight(const std::string& key, int width, int height, int align,
                                const std::string& font, int size) {
  return GetTextHeight(GetLocalizedString(key), width, height, align, font, size);
}

// Searches under the top modal window only, so a window of that name elsewhere is left alone.
void MoveToFront(const std::string& name) {
  TWindowManager* wm = TWindowManager::GetInstance();
  TModalWindow* top = wm ? wm->GetTopModalWindow() : nullptr;
  if (!top) return;
  if (TWindow* child = top->GetChildWindow(name, -1)) child->SetWindowDepth(1);
}

// Rounds towards positive infinity: 2.1 gives 3, -2.5 gives -2.
float Ceil(float x) { return static_cast<float>(std::ceil(static_cast<double>(x))); }

bool ExistsFile(const std::string& path) { return TFile::Exists(path); }

void SetCursorVisible(bool visible) {
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform) return;
  platform->ShowCursor(visible);
  // Reverses the hiding just done while the query wants the system cursor, so a script cannot keep
  // it hidden then.
  if (!visible && IsSystemCursorWanted()) platform->ShowCursor(true);
}

void RequestFadeout() { gFadeoutRequested = true; }
bool IsFadeoutRequested() { return gFadeoutRequested; }
void ClearFadeoutRequest() { gFadeoutRequested = false; }

void SetSceneScreenClassId(TClassId id) { gSceneScreenClassId = id; }
TClassId GetSceneScreenClassId() { return gSceneScreenClassId; }

void SetSystemCursorQuery(SystemCursorQuery query) { gSystemCursorQuery = query; }
bool IsSystemCursorWanted() { return gSystemCursorQuery && gSystemCursorQuery(); }

}  // namespace morvanto
