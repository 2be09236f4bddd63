// Frames the game wrote (its --screenshot, the input script's `shot NAME` lines, an X
// window dump) compared with golden frames kept in tests/e2e/golden/<checkpoint>.png.
//
// A pixel differs when one of its channels is further than `channelTolerance` from the
// golden one; a frame matches when no more than `maxDifferingPixels` pixels differ, so the
// few levels by which a software rasteriser may round differently are absorbed, while a
// screen that is missing, moved or drawn otherwise is not. On a mismatch the frame and a
// difference image (differing pixels red over a dimmed golden frame) are written to the
// output folder and the failure names the checkpoint and both files.
//
// MORVANTO_UPDATE_GOLDEN=1 makes every comparison that may update (the default) write the
// frame as the new golden frame when it is missing or does not match, and pass:
// tools/update-golden.sh runs the end-to-end tests that way.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Pixels as 0xAARRGGBB, rows top to bottom.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A PNG file; false with the reason in *error.
bool LoadPng(const std::string& path, Frame* frame, std::string* error);
bool SavePng(const std::string& path, const Frame& frame);
// An X window dump as `xwd` writes it (ZPixmap, 24 or 32 bits a pixel, true or direct
// colour).
bool LoadXwd(const std::string& path, Frame* frame, std::string* error);

struct FrameDifference {
  bool sameSize = false;
  size_t differing = 0;       // pixels beyond the tolerance
  int largest = 0;            // the largest channel difference of any pixel
  int largestX = -1, largestY = -1;
  int left = 0, top = 0, right = -1, bottom = -1;  // bounds of the differing pixels
};
FrameDifference CompareFrames(const Frame& golden, const Frame& frame, int channelTolerance);
// Red where a pixel differs beyond the tolerance, dark yellow where it differs within it,
// the golden frame dimmed to grey elsewhere.
Frame DifferenceImage(const Frame& golden, const Frame& frame, int channelTolerance);

struct GoldenOptions {
  int channelTolerance = 8;
  size_t maxDifferingPixels = 200;
  // The frame's files on a mismatch are named after this (default: the checkpoint), so
  // that two comparisons with one golden frame keep their outputs apart.
  std::string outputName;
  // False for frames that must never become golden ones (a window dump has no software
  // cursor): MORVANTO_UPDATE_GOLDEN leaves them to be compared.
  bool mayUpdate = true;
};

// tests/e2e/golden, and the golden frame of a checkpoint in it.
std::string GoldenDir();
std::string GoldenPath(const std::string& checkpoint);
// Where mismatching frames and their difference images go: $MORVANTO_TEST_OUTPUT, else
// test-output/ in the working folder (build-test/tests under ctest).
std::string TestOutputDir();
bool UpdatingGoldenFrames();

// Whether `frame` matches the golden frame of `checkpoint` (see above).
::testing::AssertionResult MatchesGolden(const std::string& checkpoint, const Frame& frame,
                                         const GoldenOptions& options = GoldenOptions());
// The same for a PNG file the game wrote.
::testing::AssertionResult MatchesGolden(const std::string& checkpoint, const std::string& pngPath,
                                         const GoldenOptions& options = GoldenOptions());

}  // namespace testsupport
