// Names from content patterns: integer fields only, never more than the values given.
#include <gtest/gtest.h>

#include "minigames/int_pattern.h"
#include "test_support.h"

namespace morvanto {
namespace {

TEST(IntPattern, IntegerFieldsWithFlagsWidthAndPrecision) {
  EXPECT_EQ(FormatIntPattern("set%02d/", "set_mask", {3}), "set03/");
  EXPECT_EQ(FormatIntPattern("bottom_%02d_%04d.png", "m", {2, 17}), "bottom_02_0017.png");
  EXPECT_EQ(FormatIntPattern("kufr_name_%d", "names", {38}), "kufr_name_38");
  // Each field takes the next value in order. The minus flag pads 7 on the right to width 3, and a
  // precision of 3 fills 9 up with zeros to 009.
  EXPECT_EQ(FormatIntPattern("%-3i|%+d|%x|%X|%o|%.3u", "m", {7, 5, 255, 255, 8, 9}),
            "7  |+5|ff|FF|10|009");
  // The doubled percent sign prints one and takes no value, so the 1 is still there for the field
  // after it.
  EXPECT_EQ(FormatIntPattern("100%% %d", "m", {1}), "100% 1");
  // Fewer fields than values: the extra values go unused.
  EXPECT_EQ(FormatIntPattern("plain/", "set_mask", {4}), "plain/");
  EXPECT_EQ(FormatIntPattern("", "set_mask", {4}), "");
  EXPECT_EQ(CountIntPatternFields("b%02d_%04d", "m"), 2u);
}

TEST(IntPatternDeathTest, OtherFieldsAndTooManyFieldsAreContentErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* refused = "Pattern '.*' of 'names' may hold only integer fields";
  // Refused are other types, a length modifier, a width or precision of three digits, a percent
  // sign with nothing after it, and a star, which would take its width from the values.
  for (const char* pattern : {"%s", "%n", "%p", "%f", "%ld", "%100d", "%.100d", "50%", "%*d"})
    EXPECT_DEATH(FormatIntPattern(pattern, "names", {1}), refused) << pattern;
  // One value for two fields: the second would have nothing to print.
  EXPECT_DEATH(FormatIntPattern("%d_%d", "tiles_top_mask", {1}),
               testsupport::LogLine("Pattern '%d_%d' of 'tiles_top_mask' has more than 1 integer fields"));
}

}  // namespace
}  // namespace morvanto
