// What the end-to-end runs of the scenes share: a headless run of the game on its own
// content with one of the input scripts of a folder under tests/e2e/ (alone, or after the
// route that leads to its scene), the progress it left in the preferences, and the colours
// of its last frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fw/prefs.h"
#include "shell/progress_record.h"
#include "test_support.h"

namespace scenetest {

struct GameRun {
  int exitCode;
  std::string log;
};

// The game with the input script at `input`, stopped after `frames` at the latest; its log
// (written to `tmp` as <name>.log) and what it printed.
inline GameRun PlayInput(const std::string& input, const std::string& name, const std::string& prefs,
                         const std::string& tmp, int frames, const std::string& screenshot = "") {
  const std::string log = tmp + "/" + name + ".log";
  std::string command = testsupport::GameBinary() + " --headless --content " +
                        testsupport::SourceDir() + "/content --prefs " + prefs + " --input " + input +
                        " --log " + log + " --frames " + std::to_string(frames);
  if (!screenshot.empty()) command += " --screenshot " + screenshot;
  const auto r = testsupport::RunCommand(command, 180);
  return {r.exitCode, testsupport::ReadFile(log) + r.output};
}

// The game with tests/e2e/<folder>/<script>.txt, stopped after `frames` at the latest.
inline GameRun PlayScript(const std::string& folder, const std::string& script,
                          const std::string& prefs, const std::string& tmp, int frames,
                          const std::string& screenshot = "") {
  return PlayInput(testsupport::TestsDir() + "/e2e/" + folder + "/" + script + ".txt", script, prefs,
                   tmp, frames, screenshot);
}

// How a run comes to a scene and where the scene's leave takes it: the input lines that
// choose the visit (their times from the start of the run), the time of the last of them,
// and the log line of the screen the main loop opens after a scene. A scene's own script
// counts its times from that choice, so a new way to the scene changes the route alone.
struct Route {
  std::string enter;
  int enteredAtMs;
  std::string home;
};

// The lines of an input script with their times moved on by `ms`; comments and blank
// lines stay as they are.
inline std::string ShiftScript(const std::string& script, int ms) {
  std::string shifted;
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    if (end == std::string::npos) end = script.size();
    const std::string line = script.substr(at, end - at);
    at = end + 1;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') {
      shifted += line + "\n";
      continue;
    }
    size_t digits = first;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    EXPECT_GT(digits, first) << "no time: " << line;
    if (digits == first) continue;
    shifted += std::to_string(std::stol(line.substr(first, digits - first)) + ms) + line.substr(digits) + "\n";
  }
  return shifted;
}

// The route's lines, then tests/e2e/<folder>/<script>.txt from the route's choice on;
// stopped `untilMs` after that choice at the latest (frames of 16 ms).
inline GameRun PlayRoute(const Route& route, const std::string& folder, const std::string& script,
                         const std::string& prefs, const std::string& tmp, int untilMs,
                         const std::string& screenshot = "") {
  const std::string scene = testsupport::ReadFile(testsupport::TestsDir() + "/e2e/" + folder + "/" + script + ".txt");
  const std::string input = tmp + "/" + script + ".input.txt";
  testsupport::WriteFile(input, route.enter + ShiftScript(scene, route.enteredAtMs));
  return PlayInput(input, script, prefs, tmp, (route.enteredAtMs + untilMs) / 16, screenshot);
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The progress of the first profile as stored.
inline morvanto::ProgressRecord StoredProgress(const std::string& prefs) {
  fw::SetPrefsFolder(prefs);
  TPrefs stored(true);
  morvanto::ProgressRecord record;
  morvanto::LoadProgressRecord(stored, 0, record);
  return record;
}

// A colour near another, channel by channel.
inline bool Near(uint32_t argb, uint32_t rgb, int tolerance = 24) {
  for (int shift : {16, 8, 0}) {
    const int a = int((argb >> shift) & 0xff), b = int((rgb >> shift) & 0xff);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

}  // namespace scenetest
