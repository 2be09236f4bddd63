// The event loop of Main: it keeps the close request, the Escape key, deactivation and
// display changes for itself and hands every other event to the window manager.
#pragma once

#include "fw/event.h"
#include "fw/window.h"

class TPlatform;

namespace morvanto {

// A quit has been requested (close over a cutscene, or the exit confirmation). The map
// and the scripted screen take the request over and clear it.
extern bool exitRequested;
// Set while a map screen exists.
extern bool mapMenuAlive;
// Set while a scene screen (any kind derived from the scene screen) exists.
extern bool gameScreenAlive;

// The class id of the map screen, which the pause rule looks for next to the scene
// screen's (see SetSceneScreenClassId). None until the map's code registers it.
void SetMapScreenClassId(TClassId id);
TClassId GetMapScreenClassId();
// The map's remembered state, which outlives map screens (the state the next one opens
// in). The map hands the shell its setter; the scripted screen's outro sends the player
// back to the main menu through it. Without a map nothing happens.
using MapMenuStateSetter = void (*)(int state);
void SetMapMenuStateSetter(MapMenuStateSetter setter);
void SetMapMenuState(int state);

// The loop's condition: go on while no quit is requested, or while a map or scene screen
// still exists.
bool EventLoopShouldContinue();
// Handles one event as the loop does. Answers false when the loop must end at once (a
// platform quit while no scene screen exists; with one, the quit becomes a quit request).
bool DispatchLoopEvent(TPlatform* platform, const TEvent& event);
// Runs the loop until its condition fails or a platform quit arrives.
void RunEventLoop(TPlatform* platform);

// The Escape rule, given the key event's second word.
void OnEscapeKey(int key);

}  // namespace morvanto
