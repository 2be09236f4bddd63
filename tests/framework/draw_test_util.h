// Helpers for the drawing tests: a headless framework with a 1024x768 display, generated
// content images, and frame read-back.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#endif

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fw/file.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/texture.h"
#include "test_support.h"

namespace drawtest {

// Writes a PNG (or JPEG for a .jpg name) of w x h pixels whose colours come from
// `pixel(x, y)` as 0xAARRGGBB. `withAlpha` false writes an RGB image without alpha.
inline bool WriteImage(const std::string& path, int w, int h,
                       const std::function<uint32_t(int, int)>& pixel, bool withAlpha = true) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
      0, w, h, 32, withAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
  if (!s) return false;
  SDL_LockSurface(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = pixel(x, y);
  SDL_UnlockSurface(s);
  SDL_Surface* out = s;
  if (!withAlpha) {
    out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!out) return false;
  }
  const bool jpg = path.size() > 4 && path.substr(path.size() - 4) == ".jpg";
  const int rc = jpg ? IMG_SaveJPG(out, path.c_str(), 95) : IMG_SavePNG(out, path.c_str());
  SDL_FreeSurface(out);
  return rc == 0;
}

inline uint32_t Argb(int a, int r, int g, int b) {
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
inline int R(uint32_t p) { return int((p >> 16) & 255); }
inline int G(uint32_t p) { return int((p >> 8) & 255); }
inline int B(uint32_t p) { return int(p & 255); }
inline int A(uint32_t p) { return int(p >> 24); }


// One headless framework for the whole test program (starting GL is slow), a fresh
// content folder per program, and a frame per test.
class DrawTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    sContent = testsupport::MakeTempDir("draw");
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = sContent;
    o.prefsDir = sContent + "/prefs";
    sPlatform = TPlatform::Startup(o);
    const bool display = sPlatform && sPlatform->SetDisplay(1024, 768, false);
    ASSERT_NE(sPlatform, nullptr);
    ASSERT_TRUE(display);
    ASSERT_TRUE(TRenderer::GetInstance()->IsReady());
  }
  static void TearDownTestSuite() {
    TPlatform::Shutdown();
    sPlatform = nullptr;
    std::system(("rm -rf '" + sContent + "'").c_str());
  }

 protected:
  TRenderer* Ren() { return TRenderer::GetInstance(); }
  std::string ContentPath(const std::string& rel) { return sContent + "/" + rel; }
  // Reads the whole current target.
  std::vector<uint32_t> Grab() {
    std::vector<uint32_t> px;
    Ren()->ReadPixels(TRect(0, 0, Ren()->GetWidth(), Ren()->GetHeight()), &px);
    return px;
  }
  uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * Ren()->GetWidth() + x];
  }
  static std::string sContent;
  static TPlatform* sPlatform;
};

inline std::string DrawTest::sContent;
inline TPlatform* DrawTest::sPlatform = nullptr;

// Colour channels equal within a tolerance (8-bit steps).
#define EXPECT_RGB_NEAR(pixel, r, g, b, tol)           \
  do {                                                 \
    const uint32_t p_ = (pixel);                       \
    EXPECT_NEAR(drawtest::R(p_), (r), (tol)) << "red";   \
    EXPECT_NEAR(drawtest::G(p_), (g), (tol)) << "green"; \
    EXPECT_NEAR(drawtest::B(p_), (b), (tol)) << "blue";  \
  } while (0)

}  // namespace drawtest
