// The tile game's configuration limits, cover costs, picture draw and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "fw/time.h"
#include "lua_table.h"
#include "minigames/kufr/kufr_rules.h"
#include "test_support.h"

namespace morvanto {
namespace kufr {
namespace {

using testsupport::LogLine;

TEST(KufrRules, CoverCostsOfOneRound) {
  int32_t points = 0;
  // The numbers of the covers that cost something are kept as well as the sum, since a sum of 8
  // alone could come from the wrong covers.
  std::vector<uint32_t> costly;
  for (uint32_t n = 1; n <= 20; ++n) {
    const CoverCost cost = CostOfCover(n);
    points += cost.points;
    if (cost.points > 0) {
      costly.push_back(n);
      EXPECT_STREQ(cost.tip, "kufr_spots_open") << n;
      EXPECT_EQ(cost.points, 1) << n;
    } else {
      // A free cover gives a null tip, so a caller has to test the pointer or the points before it
      // uses the text.
      EXPECT_EQ(cost.tip, nullptr) << n;
    }
  }
  // 1 to 4 are free, then every odd cover from 5 to 19 costs one point: 8 in all.
  EXPECT_EQ(costly, (std::vector<uint32_t>{5, 7, 9, 11, 13, 15, 17, 19}));
  EXPECT_EQ(points, 8);
  // Past cover 20 the price is three times the cover's own number: 3 x 21 = 63 and 3 x 22 = 66.
  // The tip changes too, to the one for a wrong name.
  const CoverCost twentyFirst = CostOfCover(21);
  EXPECT_EQ(twentyFirst.points, 63);
  EXPECT_STREQ(twentyFirst.tip, "kufr_wrong_name");
  EXPECT_EQ(CostOfCover(22).points, 66);
}

// A generator whose next RandDouble gives at least `low`: the tests steer draws by
// trying seeds, so that they state their cases by the draw, not by the generator.
TRandom SeedDrawing(double low, double high) {
  // The search has no upper limit: a range that no seed's first draw can hit, such as one with low
  // equal to high, would loop for ever.
  for (uint32_t seed = 1;; ++seed) {
    TRandom probe(seed);
    const double r = probe.RandDouble();
    // The probe has already used up the draw that was tested. A new generator from the same seed
    // gives that draw again as its first.
    if (r >= low && r < high) return TRandom(seed);
  }
}

TEST(KufrRules, PictureDrawSkipsUsedPicturesAndStartsAgainWhenAllAreUsed) {
  Config config;
  config.firstPicture = 1;
  config.pictureCount = 3;
  auto record = std::make_unique<ScreenRecord>();
  ScreenRecord::KufrState state(*record);
  state.SetPictureUsed(1, true);
  state.SetPictureUsed(2, true);
  struct Case {
    double low, high;  // the draw's range
    int picture;
  };
  // Draws of pictures 3, 1 and 2 all deal picture 3, the only one left.
  const Case cases[] = {{2.0 / 3, 1.0, 3}, {0.0, 1.0 / 3, 3}, {1.0 / 3, 2.0 / 3, 3}};
  for (const Case& c : cases) {
    TRandom random = SeedDrawing(c.low, c.high);
    EXPECT_EQ(DrawPicture(config, state, random), c.picture) << c.low;
    // As long as one picture is left, a draw must not clear the flags, or pictures already dealt
    // could come up again too early.
    EXPECT_TRUE(state.IsPictureUsed(1));
  }
  // With all three used the flags are cleared and picture 1 is dealt.
  state.SetPictureUsed(3, true);
  state.SetPictureUsed(7, true);  // a flag beyond the configured pictures is cleared too
  // By itself a draw of 0.5 to 0.6 would mean picture 2, as 0.5 x 3 = 1.5 lies in the second
  // third. Picture 1 is expected all the same: after clearing, the deal starts at the first
  // picture whatever the draw.
  TRandom random = SeedDrawing(0.5, 0.6);
  EXPECT_EQ(DrawPicture(config, state, random), 1);
  // Picture 1 was just dealt and is unmarked too: DrawPicture does not set the flag of the picture
  // it answers, so that is left to its caller.
  for (unsigned p = 0; p < 30; ++p) EXPECT_FALSE(state.IsPictureUsed(p)) << p;
  // Nothing used: the draw decides.
  TRandom second = SeedDrawing(1.0 / 3, 2.0 / 3);
  // The flags are still clear from the draw before, so the middle third gives picture 2 directly.
  EXPECT_EQ(DrawPicture(config, state, second), 2);
}

TEST(KufrRules, TheOfferedNamesHoldTheRightOneOnceAndNoRepeats) {
  for (uint32_t seed : {1u, 2u, 77u, 4000u}) {
    // The two ends matter: with a count of 1 just the right name can be offered, and with 38 every
    // name must appear exactly once.
    for (unsigned count : {1u, 4u, 38u}) {
      TRandom random(seed);
      const std::vector<int32_t> shown = ChooseNames(5, count, random);
      ASSERT_EQ(shown.size(), count);
      // Pictures count from 1 and names from 0, so the right name for picture 5 is 4.
      EXPECT_EQ(std::count(shown.begin(), shown.end(), 4), 1) << seed << " " << count;
      // A set drops duplicates, so it reaches the full count only if no name repeats.
      EXPECT_EQ(std::set<int32_t>(shown.begin(), shown.end()).size(), count);
      for (int32_t name : shown) {
        EXPECT_GE(name, 0);
        EXPECT_LT(name, 38);
      }
    }
  }
}

TEST(KufrRules, AllCoversTurnInTheTimeOfOneRow) {
  // The time depends on the number of columns. Both values fit 200 ms a column plus 800 ms: 10 x
  // 200 + 800 = 2800 and 5 x 200 + 800 = 1800.
  EXPECT_EQ(WalkEndMs(10), 2800u);
  EXPECT_EQ(WalkEndMs(10) + kEndEffectExtraMs, 2900u);
  EXPECT_EQ(WalkEndMs(5), 1800u);
}

class KufrConfig : public ::testing::Test {
 protected:
  // In this style each death test starts the test program anew and runs it up to the dying
  // statement, instead of going on in a forked copy.
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  // The table is freed at the end of this statement, so the Config must hold copies of what it
  // read and no pointer into the table.
  Config Read(const std::string& lua) { return ReadConfig(tables_.Table(lua).get()); }
  minigametest::LuaTables tables_;
};

TEST_F(KufrConfig, KeysAndDefaults) {
  const Config c = Read(
      "{ rows = 4, cols = 5, tiles_top_mask = 't%04d.png', tiles_bottom_mask = 'b%02d_%04d.png',"
      "  tiles_shadow = 'kufr_pr_shadow', offsetx = 262, offsety = 80.7, names_count = 4,"
      "  names = 'kufr_name_%d', mission_hint = 'kufr_hint', sets = 3 }");
  EXPECT_EQ(c.rows, 4u);
  EXPECT_EQ(c.columns, 5u);
  EXPECT_EQ(c.TileCount(), 20u);
  // Neither tiles_starting_index nor a key for the first picture is given here, so both of these
  // are defaults.
  EXPECT_EQ(c.firstTile, 1);
  EXPECT_EQ(c.firstPicture, 1);
  // The fraction is cut off, not rounded: 80.7 gives 80.
  EXPECT_EQ(c.offsetY, 80);
  EXPECT_EQ(c.pictureCount, 3);
  EXPECT_EQ(c.shadowName, "kufr_pr_shadow");
  const Config d = Read("{ names_count = 1 }");
  EXPECT_EQ(d.rows, 7u);
  EXPECT_EQ(d.columns, 10u);
  EXPECT_EQ(d.pictureCount, 1);
}

TEST_F(KufrConfig, ContentLimitsAreErrorsThatNameTheirKey) {
  struct Case {
    const char* lua;
    const char* message;
  };
  // The tile limit applies to the product, here 10 x 11 = 110. The last picture is start + sets -
  // 1, so 20 with 11 sets ends at 30, one too many. The huge row count must appear in the message
  // as the unsigned number it is.
  const Case cases[] = {
      {"{ rows = 10, cols = 11, names_count = 3 }",
       "Table elements 'rows' and 'cols' of 'kufr_config' give 10 x 11 tiles: at most 100 fit "
       "the record"},
      {"{ rows = 4294967295, cols = 2, names_count = 3 }",
       "Table elements 'rows' and 'cols' of 'kufr_config' give 4294967295 x 2 tiles: at most "
       "100 fit the record"},
      {"{ names_count = 0 }",
       "Table element 'names_count' of 'kufr_config' is 0: it must lie from 1 to 38"},
      {"{ names_count = 39 }",
       "Table element 'names_count' of 'kufr_config' is 39: it must lie from 1 to 38"},
      {"{ names_count = 3, tiles_starting_index = 0 }",
       "Table elements 'tiles_starting_index' (0) and 'sets' (1) of 'kufr_config' give pictures "
       "outside 1 to 29"},
      {"{ names_count = 3, sets = 30 }",
       "Table elements 'tiles_starting_index' (1) and 'sets' (30) of 'kufr_config' give "
       "pictures outside 1 to 29"},
      {"{ names_count = 3, tiles_starting_index = 20, sets = 11 }",
       "Table elements 'tiles_starting_index' (20) and 'sets' (11) of 'kufr_config' give "
       "pictures outside 1 to 29"},
      {"{ names_count = 3, sets = 0 }",
       "Table elements 'tiles_starting_index' (1) and 'sets' (0) of 'kufr_config' give pictures "
       "outside 1 to 29"},
  };
  for (const Case& c : cases) EXPECT_DEATH(Read(c.lua), LogLine(c.message)) << c.lua;
  // The limits themselves pass.
  EXPECT_EQ(Read("{ rows = 10, cols = 10, names_count = 38, sets = 29 }").TileCount(), 100u);
  // The last picture is 19 + 11 - 1 = 29, exactly the highest allowed.
  EXPECT_EQ(Read("{ names_count = 3, tiles_starting_index = 19, sets = 11 }").pictureCount, 11);
}

}  // namespace
}  // namespace kufr
}  // namespace morvanto
