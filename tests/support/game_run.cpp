/*
 * Runs the game as a child process and gathers its traces for the end-to-end tests. RunHeadless
 * turns a GameRun into a shell command, waits for it and reads the log back. The other helpers
 * prepare changed content before a run or check the order of log lines after it.
 */
#include "game_run.h"

#include <cstdlib>

#include "test_support.h"

namespace testsupport {

// Rests on the wording of the log line written at the frame limit.
bool GameRunResult::EndedByItself() const { return log.find("Stopping after") == std::string::npos; }

GameRunResult RunHeadless(const std::string& tag, const GameRun& run) {
  GameRunResult r;
  r.dir = MakeTempDir(tag);
  // Paths stand in single quotes for the shell, so a path must not contain one itself.
  std::string command = GameBinary() + " --headless --content '" +
                        (run.content.empty() ? SourceDir() + "/content" : run.content) +
                        "' --prefs '" + (run.prefs.empty() ? r.dir + "/prefs" : run.prefs) +
                        "' --log '" + r.dir + "/log.txt' --shots '" + r.dir + "/shots' --audio-out '" +
                        r.MixPath() + "' --step " + std::to_string(run.stepMs);
  if (!run.input.empty()) {
    WriteFile(r.dir + "/input.txt", run.input);
    command += " --input '" + r.dir + "/input.txt'";
  }
  if (run.frames > 0) command += " --frames " + std::to_string(run.frames);
  if (!run.extraOptions.empty()) command += " " + run.extraOptions;
  const ProcessResult p = RunCommand(command, run.timeoutSeconds);
  r.exitCode = p.exitCode;
  r.output = p.output;
  r.log = ReadFile(r.dir + "/log.txt");
  return r;
}

std::string CopyContent(const std::string& from, const std::string& to) {
  const std::string command = "cp -R '" + from + "' '" + to + "'";
  return std::system(command.c_str()) == 0 ? to : "";
}

bool ReplaceInFile(const std::string& path, const std::string& what, const std::string& with) {
  std::string text = ReadFile(path);
  const size_t at = text.find(what);
  // Without a match the file is not rewritten.
  if (at == std::string::npos) return false;
  text.replace(at, what.size(), with);
  WriteFile(path, text);
  return true;
}

std::vector<std::string> MissingInOrder(const std::string& log, const std::vector<std::string>& lines) {
  std::vector<std::string> missing;
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    if (found == std::string::npos) {
      missing.push_back(line);
      // A missing line leaves the position alone, so later lines are still searched from the last
      // match.
      continue;
    }
    at = found + line.size();
  }
  return missing;
}

}  // namespace testsupport
