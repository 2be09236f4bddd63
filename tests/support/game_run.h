// One headless run of the game executable for an end-to-end test: its folder (log,
// input script, frames of the `shot` lines, the mix), its command line and what it left.
// Runs that share `prefs` continue one player's progress across restarts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct GameRun {
  std::string content;  // default: the repository's content/
  std::string prefs;    // default: <folder of the run>/prefs
  std::string input;    // the input script's text; none when empty
  long frames = 0;      // --frames; none when 0
  uint32_t stepMs = 16; // --step
  // A hung run is killed after this. A sanitized build on a machine loaded by a whole
  // parallel suite runs the longer scripts several times slower than alone (60 to 100 s
  // alone, past 200 s under load), so the limit is generous.
  int timeoutSeconds = 420;
  std::string extraOptions;  // appended to the command line as they stand
};

struct GameRunResult {
  int exitCode = -1;
  std::string dir;     // the run's folder
  std::string log;     // the debug log
  std::string output;  // standard output and error
  // Where `shot NAME` wrote its frame, and the --audio-out mix.
  std::string ShotPath(const std::string& name) const { return dir + "/shots/" + name + ".png"; }
  std::string MixPath() const { return dir + "/mix.wav"; }
  // Whether the run ended by itself rather than at its frame limit.
  bool EndedByItself() const;
};

// Runs the game headless with --shots and --audio-out in a fresh folder tagged `tag`.
GameRunResult RunHeadless(const std::string& tag, const GameRun& run);

// A copy of a content folder in `to`, for a test that changes a file of it; answers `to`.
std::string CopyContent(const std::string& from, const std::string& to);
// Replaces the first `what` in a file by `with`; answers whether it was there.
bool ReplaceInFile(const std::string& path, const std::string& what, const std::string& with);

// The lines not found in the log in the order given, each after the one before it.
std::vector<std::string> MissingInOrder(const std::string& log, const std::vector<std::string>& lines);

}  // namespace testsupport
