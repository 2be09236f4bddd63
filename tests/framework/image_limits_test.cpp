// Content images: only PNG and JPEG are read, a header that declares an image beyond the
// size limit stops the program before anything is decoded, and a held image is decoded once.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/texture.h"
#include "test_support.h"

namespace {

using testsupport::LogLine;
using testsupport::ReadFile;
using testsupport::WriteFile;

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

}  // namespace
