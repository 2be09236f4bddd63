// Helpers for the image and item tests: a headless display for the whole test program
// (from the drawing tests), Lua tables from constructors, generated images, and matching
// of fatal messages in death tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "../framework/draw_test_util.h"
#include "fw/script.h"

namespace itemtest {

using drawtest::Argb;

using testsupport::LogLine;

class ItemTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    // Each fatal case runs in a child process that starts its own display.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    script_.reset(new TScript());
  }
  void TearDown() override { script_.reset(); }

  // A table from a Lua constructor; the test owns it.
  std::unique_ptr<TLuaTable> Table(const std::string& constructor) {
    EXPECT_TRUE(script_->DoLuaString(("item_test_table = " + constructor).c_str()))
        << constructor;
    return std::unique_ptr<TLuaTable>(script_->GetGlobalTable("item_test_table"));
  }
  // A w x h image in the content folder (its folder made when needed).
  bool Picture(const std::string& name, int w, int h,
               const std::function<uint32_t(int, int)>& pixel, bool withAlpha = true) {
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos &&
        std::system(("mkdir -p '" + ContentPath(name.substr(0, slash)) + "'").c_str()) != 0)
      return false;
    return drawtest::WriteImage(ContentPath(name), w, h, pixel, withAlpha);
  }
  void Solid(const std::string& name, int w, int h, uint32_t argb) {
    ASSERT_TRUE(Picture(name, w, h, [argb](int, int) { return argb; }));
  }
  // Draws with `draw` into a fresh frame and returns the frame's pixels.
  std::vector<uint32_t> Frame(const std::function<void()>& draw) {
    Ren()->BeginFrame();
    const bool pass = Ren()->Begin2d();
    draw();
    if (pass) Ren()->End2d();
    std::vector<uint32_t> px = Grab();
    Ren()->EndFrame();
    return px;
  }

  std::unique_ptr<TScript> script_;
};

}  // namespace itemtest
