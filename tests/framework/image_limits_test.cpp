// Content images: only PNG and JPEG are read, a header that declares an image beyond the
// size limit stops the program before anything is decoded, a held image is decoded once,
// and PNGs of every kind give the pixels SDL2_image gives.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/texture.h"
#include "test_support.h"

namespace {

using testsupport::LogLine;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A PNG of the given kind through libpng, 7 x 5 pixels of changing colours and alphas,
// with a gAMA chunk (which must not change the pixels) and, when asked, a tRNS chunk.
bool WritePng(const std::string& path, int colour, int depth, bool interlaced, bool trns) {
  const int w = 7, h = 5;
  const int channels = colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colour == PNG_COLOR_TYPE_RGB ? 3
                       : colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
  const int bytes = depth == 16 ? 2 : 1;
  std::vector<uint8_t> pixels(size_t(w) * h * channels * bytes);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + 11);
  if (colour == PNG_COLOR_TYPE_PALETTE)
    for (uint8_t& p : pixels) p %= 4;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(h);
  for (int y = 0; y < h; ++y) rows[y] = &pixels[size_t(y) * w * channels * bytes];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, depth, colour,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_gAMA(png, info, 0.45455);
  png_color palette[4] = {{10, 20, 30}, {200, 100, 50}, {0, 255, 0}, {255, 255, 255}};
  png_byte paletteAlpha[4] = {255, 0, 128, 255};
  png_color_16 key{};
  key.red = pixels[0], key.green = pixels[1], key.blue = pixels[2], key.gray = pixels[0];
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 4);
  if (trns) png_set_tRNS(png, info, colour == PNG_COLOR_TYPE_PALETTE ? paletteAlpha : nullptr,
                         colour == PNG_COLOR_TYPE_PALETTE ? 4 : 0, &key);
  png_write_info(png, info);
  if (depth == 16) png_set_swap(png);  // the pixels are written as they lie in memory
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

void PutBigEndian(std::string* d, size_t at, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) (*d)[at + size_t(i)] = char(v & 255);
}

class ImageLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dir_ = testsupport::MakeTempDir("images");
    fw::Content::SetRoot(dir_);
    log_ = dir_ + "/log.txt";
    ASSERT_TRUE(fw::SetLogFile(log_));
    ASSERT_TRUE(testsupport::WriteSolidPng(dir_ + "/small.png", 0xff336699u, 8, 8));
    png_ = ReadFile(dir_ + "/small.png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_TRUE(s);
    ASSERT_EQ(IMG_SaveJPG(s, (dir_ + "/small.jpg").c_str(), 90), 0);
    ASSERT_EQ(SDL_SaveBMP(s, (dir_ + "/bitmap.png").c_str()), 0);  // a BMP under a PNG name
    SDL_FreeSurface(s);
    jpg_ = ReadFile(dir_ + "/small.jpg");
  }
  // The small PNG with the width and height its header declares replaced.
  std::string ForgedPng(uint32_t w, uint32_t h) {
    std::string d = png_;
    PutBigEndian(&d, 16, w, 4);
    PutBigEndian(&d, 20, h, 4);
    return d;
  }
  // The small JPEG with the size of its frame header replaced.
  std::string ForgedJpeg(uint32_t w, uint32_t h) {
    std::string d = jpg_;
    for (size_t at = 2; at + 9 < d.size();) {
      const uint8_t marker = uint8_t(d[at + 1]);
      if (marker == 0xc0 || marker == 0xc2) {
        PutBigEndian(&d, at + 5, h, 2);
        PutBigEndian(&d, at + 7, w, 2);
        return d;
      }
      at += 2 + (uint32_t(uint8_t(d[at + 2])) << 8 | uint8_t(d[at + 3]));
    }
    ADD_FAILURE() << "no frame header";
    return d;
  }
  std::string Log() {
    fw::FlushLog();
    return ReadFile(log_);
  }
  std::string dir_, log_, png_, jpg_;
};

TEST_F(ImageLimitsTest, AnImageBeyondTheLimitStopsTheProgramNamingTheFile) {
  struct Case {
    const char* name;
    std::string data;
    const char* size;
  } cases[] = {
      {"forged.png", ForgedPng(100000, 100000), "100000 x 100000"},
      {"billions.png", ForgedPng(0x7fffffff, 0x7fffffff), "2147483647 x 2147483647"},
      {"square.png", ForgedPng(8192, 8192), "8192 x 8192"},  // each side passes, the area not
      {"forged.jpg", ForgedJpeg(65535, 65535), "65535 x 65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_ + "/" + c.name, c.data);
    EXPECT_DEATH(TTexture::Get(c.name, 0),
                 LogLine(std::string("Image '") + c.name + "' is " + c.size +
                         " pixels: at most 8192 on a side and 33554432 in all are allowed"));
  }
  // A real image one pixel too wide, and one exactly as wide as allowed.
  ASSERT_TRUE(testsupport::WriteSolidPng(dir_ + "/wide.png", 0xffffffffu, 8193, 1));
  EXPECT_DEATH(TTexture::Get("wide.png", 0), "Image 'wide.png' is 8193 x 1 pixels");
  ASSERT_TRUE(testsupport::WriteSolidPng(dir_ + "/edge.png", 0xffffffffu, 8192, 1));
  boost::shared_ptr<TTexture> edge = TTexture::Get("edge.png", 0);
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->GetWidth(), 8192);
}

TEST_F(ImageLimitsTest, OnlyWholePngAndJpegFilesAreRead) {
  EXPECT_TRUE(TTexture::Get("small.png", 0));
  EXPECT_TRUE(TTexture::Get("small.jpg", 0));
  EXPECT_FALSE(TTexture::Get("bitmap.png", 0));
  EXPECT_NE(Log().find("Cannot load image 'bitmap.png': not a PNG or JPEG file"), std::string::npos)
      << Log();
  WriteFile(dir_ + "/cut.png", png_.substr(0, 14));
  EXPECT_FALSE(TTexture::Get("cut.png", 0));
  EXPECT_NE(Log().find("Cannot load image 'cut.png': its header is damaged"), std::string::npos)
      << Log();
  // A header that tells the truth over data that does not decode is an ordinary failure.
  WriteFile(dir_ + "/garbled.png", png_.substr(0, 40) + std::string(64, 'x'));
  EXPECT_FALSE(TTexture::Get("garbled.png", 0));
  EXPECT_NE(Log().find("Cannot load image 'garbled.png'"), std::string::npos) << Log();
}

TEST_F(ImageLimitsTest, AHeldImageIsDecodedOnce) {
  boost::shared_ptr<TTexture> held = TTexture::Get("small.png", 0);
  ASSERT_TRUE(held);
  // Were it decoded again, the second Get would fail on what the file holds now.
  WriteFile(dir_ + "/small.png", "no longer an image");
  EXPECT_EQ(TTexture::Get("small.png", 0), held);
  held.reset();
  EXPECT_FALSE(TTexture::Get("small.png", 0));
}

TEST_F(ImageLimitsTest, PngsOfEveryKindGiveThePixelsOfSdlImage) {
  struct Case {
    const char* name;
    int colour, depth;
    bool interlaced, trns;
  } cases[] = {
      {"rgba8.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
      {"rgb8.png", PNG_COLOR_TYPE_RGB, 8, false, false},
      {"rgba16.png", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
      {"rgb16.png", PNG_COLOR_TYPE_RGB, 16, false, false},
      {"rgba8-interlaced.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
      {"rgb8-interlaced.png", PNG_COLOR_TYPE_RGB, 8, true, false},
      {"rgb8-key.png", PNG_COLOR_TYPE_RGB, 8, false, true},
      {"gray8.png", PNG_COLOR_TYPE_GRAY, 8, false, false},
      {"gray-alpha8.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
      {"palette.png", PNG_COLOR_TYPE_PALETTE, 8, false, false},
      {"palette-alpha.png", PNG_COLOR_TYPE_PALETTE, 8, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/" + c.name;
    ASSERT_TRUE(WritePng(path, c.colour, c.depth, c.interlaced, c.trns));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_TRUE(raw);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_TRUE(s);
    std::vector<uint32_t> expected;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        expected.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                               y * s->pitch)[x]);
    SDL_FreeSurface(s);
    boost::shared_ptr<TTexture> t = TTexture::Get(c.name, 0);
    ASSERT_TRUE(t);
    std::vector<uint32_t> got;
    ASSERT_TRUE(t->GetPixels(&got));
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
