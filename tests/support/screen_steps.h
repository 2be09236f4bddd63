// A short walk through the game's screens that a headless run and a real-window run
// both follow, so that one file says what the first screen is and which clicks lead on.
//
// One step a line, `#` comments:
//   log TEXT         the debug log has this line (after the previous log step's)
//   shows NAME [N]   the screen shows the golden frame NAME (tests/e2e/golden/NAME.png);
//                    N bounds the pixels a real window may show otherwise (parts that
//                    move on the real clock), beyond what the headless run may
//   click X Y        a left click at (X, Y) of the game's window
//   move X Y         the pointer moves to (X, Y) of the game's window, without a click
//   type TEXT        the characters of TEXT typed
//   wait MS          nothing for MS milliseconds (headless: virtual ones)
//   ends             the game ends by itself, with status 0
//
// Headless, the steps become an input script: each step at its own time (a click, a move
// or a typed text is given a second to take effect), `shows` as a `shot` line whose frame is
// ShotName(index of the step).png. In a window the test waits, at each `shows`, until the
// window shows the frame.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ScreenStep {
  enum Kind { kLog, kShows, kClick, kMove, kType, kWait, kEnds } kind = kLog;
  std::string text;      // the log line, the checkpoint, the typed text
  int x = 0, y = 0;      // the click, the move
  int ms = 0;            // the wait
  long windowExtraPixels = 0;  // shows: what a real window may differ by beyond the bound
  int line = 0;          // in the file
};

// False with the line and reason in *error.
bool ParseScreenSteps(const std::string& text, std::vector<ScreenStep>* steps, std::string* error);
bool LoadScreenSteps(const std::string& path, std::vector<ScreenStep>* steps, std::string* error);

// The input script of a headless run through the steps, and the virtual time by which the
// run must have ended (the time after the last step, plus five seconds).
struct HeadlessScript {
  std::string input;
  unsigned endMs = 0;
};
HeadlessScript ToInputScript(const std::vector<ScreenStep>& steps);
// The shot of step `index` (from 0): "03-title", so that a checkpoint shown twice keeps
// both frames.
std::string ShotName(size_t index, const ScreenStep& step);

}  // namespace testsupport
