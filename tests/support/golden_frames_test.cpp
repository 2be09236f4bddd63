// The golden-frame comparison and the X window dump reader the end-to-end tests rely on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "golden_frames.h"
#include "test_support.h"

namespace {

using testsupport::Frame;

Frame Solid(int w, int h, uint32_t argb) {
  Frame f;
  f.width = w;
  f.height = h;
  f.pixels.assign(size_t(w) * size_t(h), argb);
  return f;
}

TEST(GoldenFrames, APixelDiffersOnlyBeyondTheToleranceOfOneChannel) {
  const Frame golden = Solid(8, 4, 0xff406080u);
  // The golden pixel is ff406080 and `largest` is the biggest single channel difference, not a
  // sum: ff385f80 is 8 off in red and 1 off in green, which gives 8 and not 9, so it stays within
  // the tolerance.
  struct Case { uint32_t changed; size_t differing; int largest; } cases[] = {
      {0xff406080u, 0, 0},
      {0xff486080u, 0, 8},   // red 8 up: within a tolerance of 8
      {0xff406089u, 1, 9},   // blue 9 up: beyond it
      {0xff385f80u, 0, 8},   // two channels a little each
      {0x00406080u, 1, 255}, // alpha counts too
  };
  for (const Case& c : cases) {
    Frame frame = golden;
    // The frame is 8 wide, so (5, 2) is index 21. `frame` starts each case as a fresh copy of the
    // golden one, so no earlier change carries over.
    frame.pixels[size_t(2) * 8 + 5] = c.changed;  // (5, 2)
    const auto d = testsupport::CompareFrames(golden, frame, 8);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.differing, c.differing) << std::hex << c.changed;
    EXPECT_EQ(d.largest, c.largest) << std::hex << c.changed;
    // With one differing pixel the bounds shrink to that point, which shows that right and bottom
    // are inclusive. Without one there are no bounds to check.
    if (c.differing) {
      EXPECT_EQ(d.left, 5);
      EXPECT_EQ(d.right, 5);
      EXPECT_EQ(d.top, 2);
      EXPECT_EQ(d.bottom, 2);
      EXPECT_EQ(testsupport::DifferenceImage(golden, frame, 8).At(5, 2), 0xffff0000u);
    }
  }
  // The colour is the same throughout, so only the extra row can make this comparison report a
  // different size.
  EXPECT_FALSE(testsupport::CompareFrames(golden, Solid(8, 5, 0xff406080u), 8).sameSize);
}

TEST(GoldenFrames, AMismatchNamesTheCheckpointAndLeavesTheFrameAndItsDifference) {
  // Never make a golden frame out of the frames this test spoils.
  unsetenv("MORVANTO_UPDATE_GOLDEN");
  const std::string out = testsupport::MakeTempDir("golden-out");
  // Mismatch files go to a folder made for this test, so the paths expected in the message and the
  // files read back below can be built from `out`.
  setenv("MORVANTO_TEST_OUTPUT", out.c_str(), 1);
  Frame frame;
  std::string error;
  ASSERT_TRUE(testsupport::LoadPng(testsupport::GoldenPath("main_menu"), &frame, &error)) << error;
  ASSERT_TRUE(testsupport::MatchesGolden("main_menu", frame));

  testsupport::GoldenOptions options;
  // The XOR turns each colour channel c into 255 - c and leaves alpha alone. That moves it by more
  // than 8 unless c lies in 124 to 131, so the count expected below needs each spoiled pixel to
  // have a channel outside that range. Keep this in mind when the main_menu golden frame changes.
  for (size_t i = 0; i < options.maxDifferingPixels; ++i) frame.pixels[i] ^= 0x00ffffffu;
  EXPECT_TRUE(testsupport::MatchesGolden("main_menu", frame, options)) << "as many as allowed";
  // Pixel 5000 lies outside the run spoiled above. Inverting one of those again would restore it
  // and lower the count instead of making it 201.
  frame.pixels[5000] ^= 0x00ffffffu;
  const auto r = testsupport::MatchesGolden("main_menu", frame, options);
  ASSERT_FALSE(r);
  const std::string message = r.message();
  // The text depends on the default options (8 and 200) and on a golden frame of 1024 x 768, which
  // is 786432 pixels.
  EXPECT_NE(message.find("checkpoint 'main_menu': 201 of 786432 pixels differ by more than 8 (at most 200 may)"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find(out + "/main_menu.png"), std::string::npos) << message;
  EXPECT_NE(message.find(out + "/main_menu.diff.png"), std::string::npos) << message;
  Frame written, difference;
  ASSERT_TRUE(testsupport::LoadPng(out + "/main_menu.png", &written, &error)) << error;
  EXPECT_EQ(written.pixels, frame.pixels);
  ASSERT_TRUE(testsupport::LoadPng(out + "/main_menu.diff.png", &difference, &error)) << error;
  // At 1024 pixels a row, index 5000 is (904, 4).
  EXPECT_EQ(difference.At(5000 % 1024, 5000 / 1024), 0xffff0000u);

  options.outputName = "window-main_menu";
  // A frame of another size fails too, and its file takes outputName in place of the checkpoint.
  EXPECT_FALSE(testsupport::MatchesGolden("main_menu", Solid(4, 4, 0), options));
  EXPECT_TRUE(testsupport::FileExists(out + "/window-main_menu.png"));
  EXPECT_FALSE(testsupport::MatchesGolden("no_such_checkpoint", frame));
  // The environment belongs to the whole process, so tests that run later would otherwise write to
  // this folder.
  unsetenv("MORVANTO_TEST_OUTPUT");
}

// An X window dump of 3 x 2 pixels, as xwd writes one: a big-endian header, the window's
// name, a colour map, then lines padded to `lineBytes`.
std::string Dump(uint32_t byteOrder, uint32_t bitsPerPixel, const uint32_t pixels[6]) {
  const std::string name = "w\0";
  // Three pixels fill 9 or 12 of the 16 bytes, so a reader that ignores the line length gets the
  // second row wrong.
  const uint32_t lineBytes = 16, colours = 2;
  // The first word is the header's full size: 25 words of 4 bytes plus the 2 bytes of the name.
  const uint32_t header[25] = {100 + 2, 7, 2, 24, 3, 2, 0, byteOrder, 32, byteOrder, 32,
                               bitsPerPixel, lineBytes, 4, 0xff0000, 0xff00, 0xff, 8, 256,
                               colours, 3, 2, 0, 0, 0};
  std::string d;
  // These words go out high byte first whatever `byteOrder` says; only the pixels below follow it.
  for (uint32_t v : header)
    for (int shift = 24; shift >= 0; shift -= 8) d += char((v >> shift) & 0xff);
  // The explicit length keeps the terminating NUL, which the header size counts.
  d += std::string("w\0", 2);
  d += std::string(12 * colours, '\x11');
  const uint32_t bytes = bitsPerPixel / 8;
  for (int y = 0; y < 2; ++y) {
    std::string line;
    for (int x = 0; x < 3; ++x) {
      const uint32_t p = pixels[y * 3 + x];
      // Order 0 puts the low byte first: 0x123456 at 24 bits becomes 56 34 12, and with order 1 it
      // becomes 12 34 56.
      for (uint32_t b = 0; b < bytes; ++b)
        line += char((p >> (8 * (byteOrder == 0 ? b : bytes - 1 - b))) & 0xff);
    }
    line.resize(lineBytes, '\0');
    d += line;
  }
  return d;
}

TEST(GoldenFrames, XWindowDumpsOfEitherByteOrderAndWidth) {
  const uint32_t pixels[6] = {0x123456, 0xff0000, 0x00ff00, 0x0000ff, 0xffffff, 0x000000};
  const std::string dir = testsupport::MakeTempDir("xwd");
  for (uint32_t order : {0u, 1u}) {
    for (uint32_t bits : {24u, 32u}) {
      const std::string path = dir + "/dump.xwd";
      testsupport::WriteFile(path, Dump(order, bits, pixels));
      Frame f;
      std::string error;
      ASSERT_TRUE(testsupport::LoadXwd(path, &f, &error)) << error;
      ASSERT_EQ(f.width, 3);
      ASSERT_EQ(f.height, 2);
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.pixels[size_t(i)], 0xff000000u | pixels[i]) << "order " << order << ", " << bits
                                                                << " bits, pixel " << i;
      // A whole dump is 102 + 24 + 32 = 158 bytes. Cutting it at 150 leaves the header and colour
      // map intact and takes 8 bytes from the last row, so the failure must come from the pixel
      // data.
      testsupport::WriteFile(path, Dump(order, bits, pixels).substr(0, 150));
      EXPECT_FALSE(testsupport::LoadXwd(path, &f, &error));
      EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    }
  }
}

}  // namespace
