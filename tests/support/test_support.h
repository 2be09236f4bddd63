// Helpers shared by the test suites.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A fresh, empty folder under $TMPDIR (or /tmp), removed with everything in it when the
// test process ends; set MORVANTO_KEEP_TEST_DIRS to keep it for a look.
std::string MakeTempDir(const std::string& tag);
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// A regular expression (for death tests) matching `message` as a whole log line.
std::string LogLine(const std::string& message);

// Small generated media for tests: a solid PNG of w x h pixels (0xAARRGGBB), and an 8-bit
// mono 22050 Hz WAV of a square wave lasting `ms` milliseconds. Folders are made.
bool WriteSolidPng(const std::string& path, uint32_t argb, int w = 8, int h = 8);
void WriteSquareWav(const std::string& path, int ms);
// The pixels of a PNG file (0xAARRGGBB, rows top to bottom) and its size.
bool ReadPngPixels(const std::string& path, int* w, int* h, std::vector<uint32_t>* argb);
// Whether a pixel (0xAARRGGBB) is within `tolerance` of a colour (0xRRGGBB) in each of red,
// green and blue.
bool NearColour(uint32_t argb, uint32_t rgb, int tolerance = 24);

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
