// Scripted input: a file of timed events that the platform replays, so a run can be
// driven without a person (and repeated exactly on the virtual clock).
//
// One event a line: `<ms> <command> [arguments]`, times in milliseconds from the start,
// non-decreasing; `#` starts a comment. Commands:
//   move X Y | down X Y | up X Y | click X Y (down and up) | rdown X Y | rup X Y
//   wheel X Y D | key NAME | keyup NAME | char TEXT | close | quit | activate | deactivate
//   display | shot NAME
// `shot NAME` is no event: the next frame drawn after every earlier line has been handed
// out is written to NAME.png in the --shots folder (NAME: letters, digits, '-', '_').
// Key names: a single character, or escape, tab, enter, space, backspace, delete, left,
// right, up, down, home, end, pageup, pagedown, f1 ... f12.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fw/event.h"

namespace fw {

struct InputEvent {
  uint32_t timeMs = 0;
  TEvent event;
  std::string shot;  // set for a `shot NAME` line, which carries no event
};

// The longest name a `shot` line may give.
constexpr size_t kMaxShotNameLength = 64;

// Parses an input script. Answers false with the line and reason in *error.
bool ParseInputScript(const std::string& text, std::vector<InputEvent>* out, std::string* error);
// The key code for a key name, or 0 when unknown.
uint32_t KeyCodeFromName(const std::string& name);

}  // namespace fw
