// The script functions Main binds at start-up for the content's window handling, the
// popping of modal windows down to a named one, and the request that makes the sliding
// dialogs slide out and close.
#pragma once

#include <string>

#include "fw/window.h"

class TScript;

namespace morvanto {

// Binds, in this order and for the whole run: window_exists, quit_to_window,
// get_requester_text_height, get_umw_text_height, move_to_front, ceil, exists_file,
// set_cursor_visible, StartFadeout.
void RegisterStartupFunctions(TScript* script);

// ---- what the scripts call -----------------------------------------------------------------

// True only when the first window of that name below the root is a scene screen (the
// registered scene-screen class or one derived from it).
bool WindowExists(const std::string& name);
// Pops the top modal window until the one named `name` is on top, or only the bottom
// modal window is left, or none is. "" pops every modal window above the bottom one
// (unless one of them is itself unnamed).
void QuitToWindow(const std::string& name);
// Height of `text` laid out with these arguments (GetTextHeight).
unsigned GetRequesterTextHeight(const std::string& text, int width, int height, int align,
                                const std::string& font, int size);
// The same for the string table's text of `key`.
unsigned GetLocalizedTextHeight(const std::string& key, int width, int height, int align,
                                const std::string& font, int size);
// Brings the top modal window's child of that name to the front of its siblings; nothing
// when there is none.
void MoveToFront(const std::string& name);
// The ceiling of x, computed in double precision.
float Ceil(float x);
bool ExistsFile(const std::string& path);
// Shows or hides the platform cursor; a hide becomes a show while the scene wants the
// system cursor.
void SetCursorVisible(bool visible);

// ---- the fade-out request ------------------------------------------------------------------

// Set by the script function StartFadeout; the dialog that animates out sees it, clears
// it and closes. A request made while no such dialog is open closes the next one.
void RequestFadeout();
bool IsFadeoutRequested();
void ClearFadeoutRequest();

// ---- seams to screens that live above the shell ----------------------------------------------

// The class id of the scene screen, whose kind window_exists looks for. None is
// registered until the scene screen's code registers it: then no window counts.
void SetSceneScreenClassId(TClassId id);
TClassId GetSceneScreenClassId();

// The cursor manager's question whether the scene wants the system cursor shown. Until
// one is registered the answer is no.
using SystemCursorQuery = bool (*)();
void SetSystemCursorQuery(SystemCursorQuery query);
bool IsSystemCursorWanted();

}  // namespace morvanto
