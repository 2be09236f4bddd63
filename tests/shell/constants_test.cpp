/*
 * Pins the shared colour constants to their byte values and the default animation name to its
 * text. Colours are held as floats, so the table checks them after conversion to packed bytes, and
 * the two HUD colours are also compared as floats.
 */
#include "shell/constants.h"

#include <cstring>

#include <gtest/gtest.h>

namespace morvanto {
namespace {

TEST(ConstantsTest, ColoursHaveTheirByteValues) {
  struct Case {
    const char* name;
    const TColor& colour;
    TColor32 bytes;
  };
  const Case cases[] = {
      {"white", kColorWhite, TColor32(255, 255, 255, 255)},
      {"black", kColorBlack, TColor32(0, 0, 0, 255)},
      {"hud blue", kColorHudBlue, TColor32(18, 150, 222, 255)},
      {"hud orange", kColorHudOrange, TColor32(219, 125, 3, 255)},
      {"blue", kColorBlue, TColor32(0, 0, 255, 255)},
      {"red", kColorRed, TColor32(255, 0, 0, 255)},
      {"clear", kColorClear, TColor32(255, 255, 255, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the packed value covers all four channels at once, including the way back from
    // float: 150 / 255 has to give 150 again.
    EXPECT_EQ(TColor32(c.colour).argb, c.bytes.argb);
  }
  // The HUD colours are exactly the bytes divided by 255 in single precision.
  EXPECT_EQ(kColorHudBlue, TColor(18 / 255.0f, 150 / 255.0f, 222 / 255.0f, 1.0f));
  EXPECT_EQ(kColorHudOrange, TColor(219 / 255.0f, 125 / 255.0f, 3 / 255.0f, 1.0f));
  EXPECT_STREQ(kAnonymousAnimationName, "undefined");
}

}  // namespace
}  // namespace morvanto
