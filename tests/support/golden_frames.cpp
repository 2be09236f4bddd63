/*
 * Compares frames of the game with stored golden pictures and explains a mismatch. PNG files and X
 * window dumps are both brought to one layout, 32-bit ARGB without padding, so the comparison can
 * go pixel by pixel. MatchesGolden ties the parts together: it loads the golden frame, compares,
 * and then either passes, rewrites the golden frame when updating is on, or saves the frame and a
 * difference image for the failure message.
 */
#include "golden_frames.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "test_support.h"

namespace testsupport {

namespace {

// Shifts of 24, 16, 8 and 0 pick alpha, red, green and blue.
int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xff); }

// The largest difference of the four channels.
int PixelDifference(uint32_t a, uint32_t b) {
  int d = 0;
  // Takes the maximum and not the sum, so a tolerance of 2 allows each channel to be off by 2 at
  // once.
  for (int shift = 0; shift < 32; shift += 8) d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
  return d;
}

uint32_t BigEndian32(const std::string& s, size_t at) {
  // The cast to uint8_t comes first because char may be signed: a byte of 0x80 or more would
  // otherwise spread ones over the higher bits. The caller makes sure that four bytes are there.
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
         uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

// The 8-bit value of the channel under `mask` (masks of up to 8 bits, as X true colour has).
int MaskedChannel(uint32_t pixel, uint32_t mask) {
  // A zero mask has no lowest bit, so the loop below would never end.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint32_t max = mask >> shift;
  // Scales the channel to 0 to 255. For the mask 0xf800 the shift is 11 and max is 31, so a raw
  // value of 16 gives 16 * 255 / 31 = 131.
  return int(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

// The frame is written only once both reading and conversion have succeeded, so on failure it
// keeps what it held. The error pointer may be null.
bool LoadPng(const std::string& path, Frame* frame, std::string* error) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) {
    if (error) *error = "cannot read " + path + ": " + IMG_GetError();
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  // Freed before the check of the converted surface, so the failure path below has nothing left to
  // release.
  SDL_FreeSurface(raw);
  if (!s) {
    if (error) *error = "cannot convert " + path + ": " + SDL_GetError();
    return false;
  }
  frame->width = s->w;
  frame->height = s->h;
  frame->pixels.resize(size_t(s->w) * size_t(s->h));
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    // SDL may pad the rows, so each one starts at a multiple of pitch, in bytes, and is copied by
    // itself.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    std::copy(row, row + s->w, frame->pixels.begin() + ptrdiff_t(y) * s->w);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

bool SavePng(const std::string& path, const Frame& frame) {
  WriteFile(path, "");  // makes the folders
  // The surface borrows the frame's pixels and does not copy them. SDL takes a non-const pointer,
  // hence the cast; saving only reads them, and freeing the surface leaves them in place.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.pixels.data()),
                                                      frame.width, frame.height, 32, frame.width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

bool LoadXwd(const std::string& path, Frame* frame, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  const std::string d = ReadFile(path);
  // The header is 25 big-endian words, then the window's name, then the colour map.
  if (d.size() < 100) return fail("too short for an X window dump");
  uint32_t h[25];
  for (int i = 0; i < 25; ++i) h[i] = BigEndian32(d, size_t(i) * 4);
  const uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
  const uint32_t byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12];
  const uint32_t redMask = h[14], greenMask = h[15], blueMask = h[16], colours = h[19];
  if (version != 7) return fail("not an X window dump of version 7");
  if (format != 2) return fail("not a ZPixmap dump");
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return fail("not 24 or 32 bits a pixel");
  // The upper limit also keeps the 32-bit arithmetic below small: a line of 16384 pixels at 4
  // bytes is 65536 bytes.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return fail("no sensible size");
  const size_t bytes = bitsPerPixel / 8;
  if (bytesPerLine < width * bytes) return fail("lines shorter than the width");
  // Each entry of the colour map takes 12 bytes: a header of 107 bytes and 256 colours put the
  // first pixel at 107 + 3072 = 3179.
  const size_t start = size_t(headerSize) + size_t(colours) * 12;
  // Checked before any pixel is read, so the loops below can index the data without a test of
  // their own.
  if (d.size() < start + size_t(bytesPerLine) * height) return fail("cut short");
  frame->width = int(width);
  frame->height = int(height);
  frame->pixels.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = start + size_t(y) * bytesPerLine + size_t(x) * bytes;
      uint32_t p = 0;
      for (size_t b = 0; b < bytes; ++b) {
        const uint32_t byte = uint8_t(d[at + b]);
        // Order 0 means the lowest byte comes first. The three bytes 11 22 33 (hex) then make
        // 0x332211, and in the other order 0x112233.
        p |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
      }
      // The alpha is set to opaque, since the dump gives masks for red, green and blue only.
      frame->pixels[size_t(y) * width + x] = 0xff000000u | uint32_t(MaskedChannel(p, redMask)) << 16 |
                                             uint32_t(MaskedChannel(p, greenMask)) << 8 |
                                             uint32_t(MaskedChannel(p, blueMask));
    }
  }
  return true;
}

FrameDifference CompareFrames(const Frame& golden, const Frame& frame, int channelTolerance) {
  FrameDifference r;
  r.sameSize = golden.width == frame.width && golden.height == frame.height &&
               golden.pixels.size() == frame.pixels.size();
  if (!r.sameSize) return r;
  // The box starts inside out, with left and top past the last pixel, so the first differing pixel
  // sets them through min.
  r.left = golden.width;
  r.top = golden.height;
  for (int y = 0; y < golden.height; ++y) {
    for (int x = 0; x < golden.width; ++x) {
      const int d = PixelDifference(golden.At(x, y), frame.At(x, y));
      // Recorded even within the tolerance. The strict comparison keeps the first such pixel, row
      // by row from the top.
      if (d > r.largest) {
        r.largest = d;
        r.largestX = x;
        r.largestY = y;
      }
      if (d <= channelTolerance) continue;
      ++r.differing;
      r.left = std::min(r.left, x);
      r.top = std::min(r.top, y);
      r.right = std::max(r.right, x);
      r.bottom = std::max(r.bottom, y);
    }
  }
  // With no differing pixel the box never closed, so its start values are taken back.
  if (!r.differing) r.left = r.top = 0;
  return r;
}

Frame DifferenceImage(const Frame& golden, const Frame& frame, int channelTolerance) {
  Frame out;
  out.width = std::max(golden.width, frame.width);
  out.height = std::max(golden.height, frame.height);
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0xffff0000u);  // outside either: red
  for (int y = 0; y < std::min(golden.height, frame.height); ++y) {
    for (int x = 0; x < std::min(golden.width, frame.width); ++x) {
      const uint32_t g = golden.At(x, y);
      const int d = PixelDifference(g, frame.At(x, y));
      uint32_t p;
      if (d > channelTolerance) {
        p = 0xffff0000u;
      } else if (d > 0) {
        p = 0xff808000u;
      } else {
        // The weights 3, 6 and 1 add up to 10, so dividing by 30 leaves a third of the brightness:
        // white becomes 2550 / 30 = 85. The matching picture stays dark behind the marked pixels.
        const uint32_t grey = uint32_t((Channel(g, 16) * 3 + Channel(g, 8) * 6 + Channel(g, 0)) / 30);
        p = 0xff000000u | grey << 16 | grey << 8 | grey;
      }
      out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = p;
    }
  }
  return out;
}

std::string GoldenDir() { return TestsDir() + "/e2e/golden"; }
std::string GoldenPath(const std::string& checkpoint) { return GoldenDir() + "/" + checkpoint + ".png"; }

std::string TestOutputDir() {
  const char* dir = std::getenv("MORVANTO_TEST_OUTPUT");
  std::string out = dir && *dir ? dir : "test-output";
  char cwd[4096];
  // Made absolute so that the paths in a failure message can be opened from any folder. If the
  // current folder cannot be read, the relative path stays.
  if (out[0] != '/' && ::getcwd(cwd, sizeof cwd)) out = std::string(cwd) + "/" + out;
  return out;
}

bool UpdatingGoldenFrames() {
  const char* v = std::getenv("MORVANTO_UPDATE_GOLDEN");
  // Unset, empty and '0' all mean no; any other value turns updating on.
  return v && *v && std::string(v) != "0";
}

::testing::AssertionResult MatchesGolden(const std::string& checkpoint, const Frame& frame,
                                         const GoldenOptions& options) {
  const std::string golden = GoldenPath(checkpoint);
  Frame expected;
  std::string error;
  const bool haveGolden = LoadPng(golden, &expected, &error);
  FrameDifference d;
  if (haveGolden) d = CompareFrames(expected, frame, options.channelTolerance);
  // Comes before the update branch, so a golden frame that still matches within the tolerance is
  // not rewritten.
  if (haveGolden && d.sameSize && d.differing <= options.maxDifferingPixels)
    return ::testing::AssertionSuccess();

  // Also reached when there is no golden frame yet, which is how the first one of a new checkpoint
  // is made.
  if (options.mayUpdate && UpdatingGoldenFrames()) {
    if (!SavePng(golden, frame))
      return ::testing::AssertionFailure() << "checkpoint '" << checkpoint << "': cannot write " << golden;
    std::printf("updated the golden frame of checkpoint '%s': %s\n", checkpoint.c_str(), golden.c_str());
    return ::testing::AssertionSuccess();
  }

  // An output name of its own keeps two comparisons with the same checkpoint from overwriting each
  // other's pictures.
  const std::string name = options.outputName.empty() ? checkpoint : options.outputName;
  const std::string actualPath = TestOutputDir() + "/" + name + ".png";
  const std::string diffPath = TestOutputDir() + "/" + name + ".diff.png";
  SavePng(actualPath, frame);
  std::ostringstream why;
  why << "checkpoint '" << checkpoint << "': ";
  if (!haveGolden) {
    why << "no golden frame (" << error << ")";
  } else if (!d.sameSize) {
    why << "the frame is " << frame.width << "x" << frame.height << ", the golden frame "
        << expected.width << "x" << expected.height;
  } else {
    why << d.differing << " of " << frame.pixels.size() << " pixels differ by more than "
        << options.channelTolerance << " (at most " << options.maxDifferingPixels
        << " may), within (" << d.left << ", " << d.top << ")-(" << d.right << ", " << d.bottom
        << "); the largest difference is " << d.largest << " at (" << d.largestX << ", "
        << d.largestY << ")";
  }
  // Without a golden frame there is nothing to compare with. Frames of different size still get an
  // image, in which the area outside either one is red.
  if (haveGolden) {
    SavePng(diffPath, DifferenceImage(expected, frame, options.channelTolerance));
    why << "\n  difference: " << diffPath;
  }
  why << "\n  frame: " << actualPath << "\n  golden: " << golden
      << "\n  (tools/update-golden.sh makes the golden frames anew when the change is meant)";
  return ::testing::AssertionFailure() << why.str();
}

::testing::AssertionResult MatchesGolden(const std::string& checkpoint, const std::string& pngPath,
                                         const GoldenOptions& options) {
  Frame frame;
  std::string error;
  // An unreadable frame fails before the update branch can be reached, so it never replaces a
  // golden frame.
  if (!LoadPng(pngPath, &frame, &error))
    return ::testing::AssertionFailure() << "checkpoint '" << checkpoint << "': the game wrote no frame ("
                                         << error << ")";
  return MatchesGolden(checkpoint, frame, options);
}

}  // namespace testsupport
