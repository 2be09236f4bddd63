// What the end-to-end runs of the scenes share: a headless run of the game on its own
// content with one of the input scripts of a folder under tests/e2e/, the progress it left
// in the preferences, and the colours of its last frame.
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

// The game with tests/e2e/<folder>/<script>.txt, stopped after `frames` at the latest; its
// log (written to `tmp`) and what it printed.
inline GameRun PlayScript(const std::string& folder, const std::string& script,
                          const std::string& prefs, const std::string& tmp, int frames,
                          const std::string& screenshot = "") {
  const std::string log = tmp + "/" + script + ".log";
  std::string command = testsupport::GameBinary() + " --headless --content " +
                        testsupport::SourceDir() + "/content --prefs " + prefs + " --input " +
                        testsupport::TestsDir() + "/e2e/" + folder + "/" + script + ".txt --log " +
                        log + " --frames " + std::to_string(frames);
  if (!screenshot.empty()) command += " --screenshot " + screenshot;
  const auto r = testsupport::RunCommand(command, 180);
  return {r.exitCode, testsupport::ReadFile(log) + r.output};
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
