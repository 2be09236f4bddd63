// Helpers shared by the test suites.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A fresh, empty folder under $TMPDIR (or /tmp), removed with everything in it when the
// test process ends; set MORVANTO_KEEP_TEST_DIRS to keep it for a look.
std::string MakeTempDir(const std::string& tag);
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// The repository's folders.
std::string SourceDir();
std::string TestsDir();
// The game executable built next to the tests.
std::string GameBinary();

struct ProcessResult {
  int exitCode = -1;      // exit status, or 128 + signal
  std::string output;     // stdout and stderr together
};
// Runs a command line through /bin/sh, capturing its output, with a time limit.
ProcessResult RunCommand(const std::string& command, int timeoutSeconds = 60);

}  // namespace testsupport
