// Images loaded from files and image subtables: where they land, what they show, the
// pixel hit test with its alpha threshold, texture offsets, copies, and the messages of
// bad tables.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "item_test_util.h"
#include "toolkit/image.h"

using namespace itemtest;
using drawtest::A;
using drawtest::B;
using drawtest::G;
using drawtest::R;
using morvanto::Image;
using morvanto::ItemReference;

namespace {

// Small pictures with known pixels are written to the content folder, turned into Image objects
// from Lua tables or file names, and checked through getters, hit tests and rendered frames. An
// image's position is its centre, so most expected numbers are a top-left corner plus half the
// scaled size. Drawing tests run their calls inside Frame and then read single pixels or the
// bounding box of the lit ones. That box has exclusive right and bottom edges, so it compares
// directly with position and size.
constexpr float kPi = 3.14159265358979f;

class ImageTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    // 20 x 10: columns 0-9 opaque red, 10-14 alpha 100 green, 15-19 transparent.
    ASSERT_TRUE(drawtest::WriteImage(ContentPath("half.png"), 20, 10, [](int x, int) {
      // The three bands lie on both sides of the default threshold of 32: alpha 255 and 100 pass,
      // alpha 0 fails. The value 100 also serves as the exact boundary in the hit test cases.
      if (x < 10) return Argb(255, 255, 0, 0);
      if (x < 15) return Argb(100, 0, 255, 0);
      return Argb(0, 0, 0, 0);
    }));
    Solid("white.png", 8, 8, Argb(255, 255, 255, 255));
  }
  std::unique_ptr<Image> FromTable(const std::string& constructor, const std::string& dir = "",
                                   const ItemReference* ref = nullptr) {
    // The table is freed when this helper returns, so the image must have taken everything it
    // needs from it during construction.
    std::unique_ptr<TLuaTable> t = Table(constructor);
    return std::unique_ptr<Image>(new Image(t.get(), dir, ref));
  }
};

// ---- loading ---------------------------------------------------------------------------------

struct LoadCase {
  const char* what;
  const char* table;
  bool withReference;  // reference point (300, 400)
  // The expected centre, not the x and y written in the table.
  TVec2 position;
  TVec2 size;
  // The whole-numbered scale from the table. It is already contained in the expected size and
  // stays separate from the run-time scale.
  float baseScale;
  uint32_t threshold;
  // 0 when the table names no mode, then 1 opaque, 2 add, 3 sub and 4 multiply.
  int blend;
};

TEST_F(ImageTest, TablesPlaceScaleAndConfigureTheImage) {
  // Coordinates are truncated before half the size is added: x = 100.9 and y = -20.2 become 100
  // and -20, which gives the centre (110, -15). With a source rectangle its own size counts, so x
  // = 1 and width 101 give 1 + 50.5 = 51.5. A scale of 2.5 becomes 2, which makes the picture 40 x
  // 20 and puts its centre at (20, 10).
  const std::vector<LoadCase> cases = {
      {"defaults", "{ image = 'half.png' }", false, {10, 5}, {20, 10}, 1, 32, 0},
      {"top-left truncated", "{ image = 'half.png', x = 100.9, y = -20.2 }", false,
       {110, -15}, {20, 10}, 1, 32, 0},
      {"scale 1.7 loads at 1", "{ image = 'half.png', scale = 1.7 }", false, {10, 5}, {20, 10},
       1, 32, 0},
      {"scale 2.5 loads at 2", "{ image = 'half.png', scale = 2.5 }", false, {20, 10}, {40, 20},
       2, 32, 0},
      {"threshold above 256", "{ image = 'half.png', alpha_treshold = 300 }", false, {10, 5},
       {20, 10}, 1, 256, 0},
      {"threshold below 0", "{ image = 'half.png', alpha_treshold = -5 }", false, {10, 5},
       {20, 10}, 1, 0, 0},
      {"threshold truncated", "{ image = 'half.png', alpha_treshold = 12.7 }", false, {10, 5},
       {20, 10}, 1, 12, 0},
      {"source rectangle at its top-left",
       "{ image = 'half.png', x = 1, y = 2, source_rectangle = { x = 2, y = 1, width = 101, height = 7 } }",
       false, {51.5f, 5.5f}, {101, 7}, 1, 32, 0},
      {"reference centres a source rectangle, halves rounded toward zero",
       "{ image = 'half.png', x = 1, y = 2, source_rectangle = { x = 0, y = 0, width = 101, height = 7 } }",
       true, {300.5f, 400.5f}, {101, 7}, 1, 32, 0},
      {"reference without a source rectangle is the top-left",
       "{ image = 'half.png', x = 1, y = 2 }", true, {310, 405}, {20, 10}, 1, 32, 0},
      {"reference with a scaled source rectangle",
       "{ image = 'half.png', scale = 2, source_rectangle = { x = 0, y = 0, width = 101, height = 7 } }",
       true, {300, 400}, {202, 14}, 2, 32, 0},
      {"opaque", "{ image = 'half.png', blend = 'opaque' }", false, {10, 5}, {20, 10}, 1, 32, 1},
      {"add", "{ image = 'half.png', blend = 'add' }", false, {10, 5}, {20, 10}, 1, 32, 2},
      {"sub", "{ image = 'half.png', blend = 'sub' }", false, {10, 5}, {20, 10}, 1, 32, 3},
      {"multiply", "{ image = 'half.png', blend = 'multiply' }", false, {10, 5}, {20, 10}, 1, 32, 4},
  };
  // A reference point replaces the table's x and y. With a source rectangle 101 wide, the left
  // edge is 300 - 50 = 250 and the centre 250 + 50.5 = 300.5. At scale 2 the width is 202, its
  // half is exactly 101, and the centre falls on 300. The half is therefore taken after scaling.
  ItemReference ref;
  ref.x = 300;
  ref.y = 400;
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Image> image = FromTable(c.table, "", c.withReference ? &ref : nullptr);
    EXPECT_FLOAT_EQ(c.position.x, image->GetPosition().x);
    EXPECT_FLOAT_EQ(c.position.y, image->GetPosition().y);
    EXPECT_EQ(c.position, image->GetHotSpot());
    EXPECT_EQ(c.size, image->GetSize());
    EXPECT_EQ(c.baseScale, image->GetBaseScale());
    EXPECT_EQ(TVec2(1, 1), image->GetScale());
    EXPECT_EQ(c.threshold, image->GetAlphaThreshold());
    EXPECT_EQ(c.blend, image->GetBlendMode());
    // This is the position minus the hot spot, so it is zero for any freshly loaded image wherever
    // it lies. It is not the corner of the picture.
    EXPECT_EQ(TVec2(0, 0), image->GetTopLeft());
    // The sprite's matrix carries the base scale and the centre.
    const TMat3& m = image->GetSprite()->GetMatrix();
    EXPECT_FLOAT_EQ(c.baseScale, m.m[0][0]);
    EXPECT_FLOAT_EQ(c.baseScale, m.m[1][1]);
    EXPECT_EQ(c.position, m.GetTranslation());
    EXPECT_EQ(TColor(1, 1, 1, 1), image->GetColor());
    EXPECT_EQ(1.0f, image->GetAlpha());
  }
}

TEST_F(ImageTest, FileConstructorShowsTheWholeTextureFromTheOrigin) {
  Image image("half.png");
  EXPECT_EQ(TVec2(10, 5), image.GetPosition());
  EXPECT_EQ(TPoint(20, 10), image.GetSourceSize());
  EXPECT_EQ(TRect(0, 0, 20, 10), image.GetBoundingRect());
  EXPECT_EQ(32u, image.GetAlphaThreshold());
  EXPECT_EQ(0, image.GetBlendMode());
  // The flag is set although the whole texture is shown. Texture offsets work by moving this
  // rectangle.
  EXPECT_TRUE(image.GetSprite()->GetFlags() & SpriteDrawSpec::kSourceRect);
}

TEST_F(ImageTest, BadTablesStopWithTheirMessages) {
  struct Bad {
    const char* table;
    std::string message;
  };
  // Messages carry the folder passed to the constructor. Mode names are case sensitive, so 'Add'
  // fails where 'add' loads, and a scale of 0.5 is refused because it truncates to 0.
  const std::vector<Bad> cases = {
      {"{}", "Name of image file must be specified"},
      {"{ image = '' }", "Name of image file must be specified"},
      {"{ image = 'missing.png' }", "Incorrect texture file name 'pics/missing.png'"},
      {"{ image = 'half.png', alpha = 'nothere.png' }",
       "Incorrect texture file name 'pics/half.png' or 'pics/nothere.png'"},
      {"{ image = 'half.png', blend = 'screen' }", "Incorrect sprite blend mode 'screen'"},
      {"{ image = 'half.png', blend = 'Add' }", "Incorrect sprite blend mode 'Add'"},
      {"{ image = 'half.png', scale = 0.5 }",
       "Table element 'scale' of image 'pics/half.png' is truncated to 0"},
  };
  // The picture must exist under pics/, or the later cases would stop at the missing texture
  // before reaching the error they are about.
  Solid("pics/half.png", 4, 4, Argb(255, 1, 2, 3));
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.table);
    std::unique_ptr<TLuaTable> t = Table(c.table);
    EXPECT_DEATH(Image(t.get(), "pics/", nullptr), LogLine(c.message));
  }
  Image image("half.png");
  // Flag 1 asks for the box alone. HitTest accepts it, but the transformed test stops the program.
  EXPECT_DEATH(image.HitTestTransformed(TPoint(10, 5), 1, TVec2(10, 5), TVec2(1, 1), 0),
               LogLine("There are some troubles with hit test using only bounding box test. "
                       "Investigate."));
}

// ---- hit tests -------------------------------------------------------------------------------

TEST_F(ImageTest, HitTestUsesTheBoxThenTheAlphaThreshold) {
  struct HitCase {
    const char* table;
    int flags;
    // Expected hits at texel columns 0, 12, 17 of row 5, and just outside the box.
    bool opaque, half, clear, outside;
  };
  // A texel is hit when its alpha is at least the threshold, so alpha 100 passes at 100 and fails
  // at 101. Threshold 0 accepts even clear texels, while 256 lies above any alpha and rejects all
  // of them; 900 is clamped to 256. Flag 1 skips the alpha check, so even threshold 256 then hits
  // everywhere in the box.
  const std::vector<HitCase> cases = {
      {"{ image = 'half.png', x = 100, y = 200 }", 0, true, true, false, false},
      {"{ image = 'half.png', x = 100, y = 200, alpha_treshold = 0 }", 0, true, true, true, false},
      {"{ image = 'half.png', x = 100, y = 200, alpha_treshold = 100 }", 0, true, true, false, false},
      {"{ image = 'half.png', x = 100, y = 200, alpha_treshold = 101 }", 0, true, false, false, false},
      {"{ image = 'half.png', x = 100, y = 200, alpha_treshold = 255 }", 0, true, false, false, false},
      {"{ image = 'half.png', x = 100, y = 200, alpha_treshold = 256 }", 0, false, false, false, false},
      {"{ image = 'half.png', x = 100, y = 200, alpha_treshold = 900 }", 0, false, false, false, false},
      {"{ image = 'half.png', x = 100, y = 200 }", 1, true, true, true, false},
      {"{ image = 'half.png', x = 100, y = 200, alpha_treshold = 256 }", 1, true, true, true, false},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " flags " + std::to_string(c.flags));
    std::unique_ptr<Image> image = FromTable(c.table);
    EXPECT_EQ(c.opaque, image->HitTest(TPoint(100, 205), c.flags));
    EXPECT_EQ(c.half, image->HitTest(TPoint(112, 205), c.flags));
    EXPECT_EQ(c.clear, image->HitTest(TPoint(117, 205), c.flags));
    // The box covers 100 to 120 across and 200 to 210 down, so these two points miss it below and
    // to the right, whatever the flags.
    EXPECT_EQ(c.outside, image->HitTest(TPoint(100, 211), c.flags));
    EXPECT_EQ(c.outside, image->HitTest(TPoint(121, 205), c.flags));
  }
}

TEST_F(ImageTest, HitTestFollowsScaleAndPositionAndIgnoresAlpha) {
  std::unique_ptr<Image> image = FromTable("{ image = 'half.png', scale = 2 }");  // 40 x 20 at (20, 10)
  // The box starts at 0 and each texel is 2 pixels wide, so x = 25 falls in texel 12 and x = 31 in
  // texel 15.
  EXPECT_TRUE(image->HitTest(TPoint(25, 10), 0));   // texel 12
  EXPECT_FALSE(image->HitTest(TPoint(31, 10), 0));  // texel 15
  // Base scale 2 times 0.5 gives 1. Centred on x = 20, the box now runs from 10 to 30, so x = 22
  // is texel 12.
  image->SetScale(TVec2(0.5f, 0.5f));               // 20 x 10 again
  EXPECT_TRUE(image->HitTest(TPoint(22, 10), 0));   // texel 12
  EXPECT_FALSE(image->HitTest(TPoint(25, 10), 0));  // texel 15
  EXPECT_FALSE(image->HitTest(TPoint(31, 10), 0));  // outside the box now
  image->SetPosition(TVec2(500, 300));
  // The left edge is now 500 - 10 = 490, which puts this point in opaque texel 1.
  EXPECT_TRUE(image->HitTest(TPoint(491, 300), 0));
  EXPECT_FALSE(image->HitTest(TPoint(22, 10), 0));
  // An invisible image still answers.
  image->SetAlpha(0);
  EXPECT_TRUE(image->HitTest(TPoint(491, 300), 0));
}

TEST_F(ImageTest, TransformedHitTestPlacesScalesAndTurnsTheImage) {
  std::unique_ptr<Image> image = FromTable("{ image = 'half.png' }");
  // The angle of the transformed hit test is given in turns, so 0.25 is a quarter turn. DrawAt and
  // DrawRotated take radians instead.
  const TVec2 at(500, 500);
  // Unturned: the opaque columns are left of the centre.
  EXPECT_TRUE(image->HitTestTransformed(TPoint(492, 500), 0, at, TVec2(1, 1), 0));
  EXPECT_FALSE(image->HitTestTransformed(TPoint(508, 500), 0, at, TVec2(1, 1), 0));
  // A quarter turn clockwise puts them above the centre.
  EXPECT_TRUE(image->HitTestTransformed(TPoint(500, 492), 0, at, TVec2(1, 1), 0.25f));
  // Once turned, the picture is only 10 pixels wide, from 495 to 505, so this point misses the
  // box. The next one lies inside it, but on the transparent end.
  EXPECT_FALSE(image->HitTestTransformed(TPoint(492, 500), 0, at, TVec2(1, 1), 0.25f));
  EXPECT_FALSE(image->HitTestTransformed(TPoint(500, 508), 0, at, TVec2(1, 1), 0.25f));
  // Scaled by 2, the opaque part reaches 20 pixels to the left.
  EXPECT_TRUE(image->HitTestTransformed(TPoint(482, 500), 0, at, TVec2(2, 2), 0));
  // Without scaling the left edge is at 490, so the point that was just hit now lies outside.
  EXPECT_FALSE(image->HitTestTransformed(TPoint(482, 500), 0, at, TVec2(1, 1), 0));
  // The sprite keeps its own place afterwards.
  EXPECT_EQ(TVec2(10, 5), image->GetSprite()->GetMatrix().GetTranslation());
  // Threshold 0 accepts every point of the picture, 256 none.
  std::unique_ptr<Image> all = FromTable("{ image = 'half.png', alpha_treshold = 0 }");
  EXPECT_TRUE(all->HitTestTransformed(TPoint(500, 508), 0, at, TVec2(1, 1), 0.25f));
  // The turned picture ends at y = 510. A threshold of 0 opens up the clear texels but does not
  // extend the box.
  EXPECT_FALSE(all->HitTestTransformed(TPoint(500, 512), 0, at, TVec2(1, 1), 0.25f));
  std::unique_ptr<Image> none = FromTable("{ image = 'half.png', alpha_treshold = 256 }");
  EXPECT_FALSE(none->HitTestTransformed(TPoint(492, 500), 0, at, TVec2(1, 1), 0));
}

TEST_F(ImageTest, SeparateAlphaFileDecidesTheHitTest) {
  Solid("colour.png", 10, 10, Argb(255, 0, 0, 255));
  // The mask is opaque throughout, so its brightness rather than its own alpha must decide: white
  // is solid, black is clear.
  ASSERT_TRUE(drawtest::WriteImage(ContentPath("mask.png"), 10, 10, [](int x, int) {
    return x < 5 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0);
  }, false));
  std::unique_ptr<Image> image = FromTable("{ image = 'colour.png', alpha = 'mask.png' }");
  EXPECT_TRUE(image->HitTest(TPoint(2, 5), 0));
  EXPECT_FALSE(image->HitTest(TPoint(7, 5), 0));
  // The masked twin takes its mask from the mask folder and the reference, and never
  // reads the scale.
  ItemReference ref;
  ref.mask = "mask2.png";
  // This mask is the mirror image of the first, so the reversed answers below show which of the
  // two was used.
  ASSERT_TRUE(drawtest::WriteImage(ContentPath("mask2.png"), 10, 10, [](int x, int) {
    return x < 5 ? Argb(255, 0, 0, 0) : Argb(255, 255, 255, 255);
  }, false));
  // The file not_read.png is never written, and the scale of 3 would show in the base scale, so
  // both entries reveal it if the constructor reads them.
  std::unique_ptr<TLuaTable> t =
      Table("{ image = 'colour.png', alpha = 'not_read.png', scale = 3 }");
  Image masked("", t.get(), "", &ref);
  EXPECT_EQ(1.0f, masked.GetBaseScale());
  EXPECT_FALSE(masked.HitTest(TPoint(2, 5), 0));
  EXPECT_TRUE(masked.HitTest(TPoint(7, 5), 0));
}

// ---- positions and copies --------------------------------------------------------------------

TEST_F(ImageTest, MovingShiftsTheHotSpotButSettingThePositionDoesNot) {
  std::unique_ptr<Image> image = FromTable("{ image = 'half.png' }");  // centre (10, 5)
  image->SetPosition(TVec2(50, 50));
  EXPECT_EQ(TVec2(10, 5), image->GetHotSpot());
  EXPECT_EQ(TVec2(40, 45), image->GetTopLeft());
  // Move shifts position and hot spot together, which is why their difference, the top-left, stays
  // at (40, 45).
  image->Move(TVec2(5, 5));
  EXPECT_EQ(TVec2(55, 55), image->GetPosition());
  EXPECT_EQ(TVec2(15, 10), image->GetHotSpot());
  EXPECT_EQ(TVec2(40, 45), image->GetTopLeft());
  // The offset is counted from the hot spot, not from the current position: (15, 10) + (1, 2) =
  // (16, 12).
  image->SetPositionRelative(TVec2(1, 2));
  EXPECT_EQ(TVec2(16, 12), image->GetPosition());
  EXPECT_EQ(TVec2(16, 12), image->GetSprite()->GetMatrix().GetTranslation());
  image->SetScale(TVec2(2, 3));
  EXPECT_EQ(TVec2(40, 30), image->GetSize());
  // The picture grows about its centre: 40 x 30 around (16, 12) runs from 16 - 20 = -4 to 36 and
  // from 12 - 15 = -3 to 27.
  EXPECT_EQ(TRect(-4, -3, 36, 27), image->GetBoundingRect());
  EXPECT_FLOAT_EQ(3.0f, image->GetSprite()->GetMatrix().m[1][1]);
}

TEST_F(ImageTest, PlainCopySharesTheSpriteAndDeepCopyOwnsOne) {
  std::unique_ptr<Image> image = FromTable("{ image = 'half.png', blend = 'add' }");
  image->SetPosition(TVec2(70, 80));
  image->SetColor(TColor(1, 0, 0, 1));
  Image shared(*image);
  // Alpha belongs to the shared sprite, so setting it through the copy changes the original too.
  shared.SetAlpha(0.25f);
  EXPECT_EQ(0.25f, image->GetAlpha());

  // The caller owns the returned image. It has a sprite of its own, but the texture behind that
  // sprite is still shared.
  std::unique_ptr<Image> deep(Image::DeepCopy(image.get()));
  ASSERT_TRUE(deep);
  EXPECT_NE(image->GetSprite(), deep->GetSprite());
  EXPECT_EQ(image->GetSprite()->GetTexture(), deep->GetSprite()->GetTexture());
  EXPECT_EQ(TVec2(70, 80), deep->GetPosition());
  // The hot spot is copied as it was and not reset to the current position, so the two still
  // differ in the copy.
  EXPECT_EQ(TVec2(10, 5), deep->GetHotSpot());
  EXPECT_EQ(TVec2(70, 80), deep->GetSprite()->GetMatrix().GetTranslation());
  EXPECT_EQ(TColor(1, 0, 0, 1), deep->GetColor());
  EXPECT_EQ(0.25f, deep->GetAlpha());
  EXPECT_EQ(2, deep->GetBlendMode());
  // Each change to the deep copy is followed by a check that the original kept its alpha, place
  // and colour.
  deep->SetAlpha(1);
  deep->SetPosition(TVec2(0, 0));
  deep->SetColor(TColor(0, 1, 0, 1));
  EXPECT_EQ(0.25f, image->GetAlpha());
  EXPECT_EQ(TVec2(70, 80), image->GetSprite()->GetMatrix().GetTranslation());
  EXPECT_EQ(TColor(1, 0, 0, 1), image->GetColor());
  EXPECT_EQ(nullptr, Image::DeepCopy(nullptr));
}

// ---- drawing ---------------------------------------------------------------------------------

// Whether the pixel is lit (any channel above a small threshold).
bool Lit(uint32_t p) { return R(p) > 20 || G(p) > 20 || B(p) > 20; }

// The lit pixels' bounding box in the region given.
TRect LitBox(const std::vector<uint32_t>& px, const TRect& region) {
  // The box starts inside out so that the first lit pixel sets all four edges. When nothing is lit
  // it is returned unchanged, and callers compare with these same numbers to prove an empty
  // region.
  TRect box(1 << 20, 1 << 20, -(1 << 20), -(1 << 20));
  for (int y = region.top; y < region.bottom; ++y)
    for (int x = region.left; x < region.right; ++x)
      if (Lit(px[size_t(y) * 1024 + x])) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        // Adding 1 makes the right and bottom edges exclusive, so one lit pixel gives a box of
        // width 1.
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

TEST_F(ImageTest, DrawShowsTheImageWithItsTintAndAlpha) {
  std::unique_ptr<Image> image = FromTable("{ image = 'white.png', x = 100, y = 100 }");
  std::vector<uint32_t> px = Frame([&] { image->Draw(); });
  EXPECT_EQ(TRect(100, 100, 108, 108), LitBox(px, TRect(50, 50, 200, 200)));
  EXPECT_RGB_NEAR(At(px, 104, 104), 255, 255, 255, 2);

  image->SetColor(TColor(1, 0, 0, 1));
  image->SetAlpha(0.5f);
  px = Frame([&] { image->Draw(); });
  // Half of full red over black is about 128, so tint and alpha are each applied once.
  EXPECT_RGB_NEAR(At(px, 104, 104), 128, 0, 0, 3);

  image->SetAlpha(0);
  px = Frame([&] { image->Draw(); });
  EXPECT_FALSE(Lit(At(px, 104, 104)));
}

TEST_F(ImageTest, EveryDrawLeavesTheRendererInNormalBlending) {
  std::unique_ptr<Image> image = FromTable("{ image = 'white.png', x = 100, y = 100, blend = 'add' }");
  const std::vector<std::pair<const char*, std::function<void()>>> draws = {
      {"Draw", [&] { image->Draw(); }},
      {"DrawAt", [&] { image->DrawAt(TVec2(300, 300), TVec2(2, 2), 0.5f, 1.0f); }},
      {"DrawScaled", [&] { image->DrawScaled(TVec2(300, 300), 3, 1); }},
      {"DrawAtPoint", [&] { image->DrawAtPoint(TPoint(300, 300), 1); }},
      {"DrawRotated", [&] { image->DrawRotated(0.5f); }},
      {"DrawWithMatrix", [&] { image->DrawWithMatrix(TMat3::Translation(50, 50)); }},
      {"quad", [&] {
         // A fractional offset switches the image to being drawn as a quad, so that path is tested
         // as well. The whole-numbered reset afterwards returns it to the sprite path.
         image->SetTextureOffset(TVec2(0.5f, 0));
         image->Draw();
         image->SetTextureOffset(TPoint(0, 0));
       }},
  };
  for (const auto& d : draws) {
    SCOPED_TRACE(d.first);
    Frame([&] {
      // Another mode is set first, so finding normal blending afterwards proves that the draw
      // itself restored it.
      Ren()->SetBlendMode(TRenderer::kBlendMultiply);
      d.second();
      EXPECT_EQ(TRenderer::kBlendNormal, Ren()->GetBlendMode());
    });
  }
  // The additive mode was used for the picture itself: white over a grey fill stays white.
  std::vector<uint32_t> px = Frame([&] {
    Ren()->Clear(TColor(0.5f, 0.5f, 0.5f, 1));
    // Adding 0.25 to the fill of 0.5 gives 0.75, or 191. Normal blending would leave only 0.25,
    // about 64.
    image->SetColor(TColor(0.25f, 0.25f, 0.25f, 1));
    image->Draw();
  });
  EXPECT_RGB_NEAR(At(px, 104, 104), 191, 191, 191, 3);
}

TEST_F(ImageTest, DrawAtPlacesScalesAndTurnsForOneDrawOnly) {
  std::unique_ptr<Image> image = FromTable("{ image = 'white.png', scale = 2 }");  // 16 x 16
  // The given scale replaces the run-time one; the base scale stays.
  image->SetScale(TVec2(3, 3));
  // 8 pixels times base scale 2 times 1.5 is 24, so the picture reaches 12 pixels to each side of
  // 300.
  std::vector<uint32_t> px = Frame([&] { image->DrawAt(TVec2(300, 300), TVec2(1.5f, 1.5f), 1, 0); });
  EXPECT_EQ(TRect(288, 288, 312, 312), LitBox(px, TRect(200, 200, 400, 400)));
  // Scale (1, 1) keeps the image's own matrix: 8 x 2 x 3 = 48.
  px = Frame([&] { image->DrawAt(TVec2(300, 300), TVec2(1, 1), 1, 0); });
  EXPECT_EQ(TRect(276, 276, 324, 324), LitBox(px, TRect(200, 200, 400, 400)));
  // The image is back where it was, with its own alpha.
  EXPECT_EQ(TVec2(8, 8), image->GetSprite()->GetMatrix().GetTranslation());
  // Base scale 2 times run-time scale 3: the scale passed to DrawAt has not stuck.
  EXPECT_FLOAT_EQ(6.0f, image->GetSprite()->GetMatrix().m[0][0]);

  // A bar turned a quarter turn stands upright about its centre.
  Solid("bar.png", 40, 4, Argb(255, 255, 255, 255));
  Image bar("bar.png");  // centre (20, 2)
  px = Frame([&] { bar.DrawAt(TVec2(500, 500), TVec2(1, 1), 0.5f, kPi / 2); });
  // The 40 x 4 bar has swapped its sides: 4 wide, from 498 to 502, and 40 tall, from 480 to 520.
  EXPECT_EQ(TRect(498, 480, 502, 520), LitBox(px, TRect(400, 400, 600, 600)));
  EXPECT_RGB_NEAR(At(px, 500, 500), 128, 128, 128, 3);
  EXPECT_EQ(1.0f, bar.GetAlpha());

  // DrawScaled and DrawAtPoint are the same draw.
  px = Frame([&] { bar.DrawScaled(TVec2(500, 500), 0.5f, 1); });
  // At half scale the bar measures 20 x 2, centred on the same point.
  EXPECT_EQ(TRect(490, 499, 510, 501), LitBox(px, TRect(400, 400, 600, 600)));
  px = Frame([&] { bar.DrawAtPoint(TPoint(100, 100), 1); });
  EXPECT_EQ(TRect(80, 98, 120, 102), LitBox(px, TRect(0, 0, 200, 200)));
}

TEST_F(ImageTest, RotatedDrawShowsTheSameAlphaAsAnUprightOne) {
  Solid("bar2.png", 40, 4, Argb(255, 255, 255, 255));
  Image bar("bar2.png");
  bar.SetPosition(TVec2(500, 500));
  bar.SetAlpha(0.5f);
  std::vector<uint32_t> px = Frame([&] { bar.DrawRotated(kPi / 2); });
  EXPECT_EQ(TRect(498, 480, 502, 520), LitBox(px, TRect(400, 400, 600, 600)));
  // An alpha applied twice would give about 64 here instead of 128.
  EXPECT_RGB_NEAR(At(px, 500, 510), 128, 128, 128, 3);
  EXPECT_FLOAT_EQ(0.5f, bar.GetAlpha());
}

TEST_F(ImageTest, DrawWithMatrixUsesTheMatrixForOneDraw) {
  Image white("white.png");
  std::vector<uint32_t> px =
      Frame([&] { white.DrawWithMatrix(TMat3::Scaling(2, 1) * TMat3::Translation(600, 100)); });
  // The scaling comes first in the product, so only the picture is widened, to 16 pixels around x
  // = 600. In the reverse order the translation would be doubled as well. The given matrix
  // replaces the image's own place.
  EXPECT_EQ(TRect(592, 96, 608, 104), LitBox(px, TRect(500, 0, 700, 200)));
  EXPECT_EQ(TVec2(4, 4), white.GetSprite()->GetMatrix().GetTranslation());
  white.SetAlpha(0);
  px = Frame([&] { white.DrawWithMatrix(TMat3::Translation(600, 100)); });
  // With alpha 0 nothing may be drawn, so LitBox must return its untouched starting box.
  EXPECT_EQ(TRect(1 << 20, 1 << 20, -(1 << 20), -(1 << 20)), LitBox(px, TRect(500, 0, 700, 200)));
}

TEST_F(ImageTest, TextureOffsetsScrollTheTextureAndFractionsDrawAsAQuad) {
  // 8 x 8, each column a distinct red level; point sampling is not asked for, so test
  // at texel centres only.
  ASSERT_TRUE(drawtest::WriteImage(ContentPath("stripes.png"), 8, 8, [](int x, int) {
    // The levels run from 20 to 230 in steps of 30, far more than the tolerance of 3, so a red
    // value identifies its column.
    return Argb(255, 20 + x * 30, 0, 0);
  }));
  std::unique_ptr<Image> image = FromTable("{ image = 'stripes.png', x = 200, y = 200 }");

  // The whole part moves the source rectangle and the remainder is kept as a fraction: 2.25
  // becomes 2 and 0.25. GetSourceRect still reports the rectangle without the offset.
  image->SetTextureOffset(TVec2(2.25f, 3.5f));
  EXPECT_EQ(TRect(2, 3, 10, 11), image->GetSprite()->GetSourceRectField());
  EXPECT_EQ(TVec2(0.25f, 0.5f), image->GetTextureOffsetFraction());
  EXPECT_TRUE(image->IsDrawnAsQuad());
  EXPECT_EQ(TRect(0, 0, 8, 8), image->GetSourceRect());
  // The TPoint form has no fraction, so it returns the image to being drawn as a sprite. Negative
  // offsets are allowed and move the rectangle left of the texture.
  image->SetTextureOffset(TPoint(-1, 0));
  EXPECT_EQ(TRect(-1, 0, 7, 8), image->GetSprite()->GetSourceRectField());
  EXPECT_EQ(TVec2(0, 0), image->GetTextureOffsetFraction());
  EXPECT_FALSE(image->IsDrawnAsQuad());

  // Offset 6 as a sprite and as a whole-numbered quad: columns 6, 7, then wrapped 0, 1...
  image->SetTextureOffset(TPoint(6, 0));
  const std::vector<uint32_t> sprite = Frame([&] { image->Draw(); });
  // The TVec2 form selects the quad even when its fraction is zero, which lets both paths be
  // compared at the same offset.
  image->SetTextureOffset(TVec2(6, 0));
  ASSERT_TRUE(image->IsDrawnAsQuad());
  const std::vector<uint32_t> quad = Frame([&] { image->Draw(); });
  for (int col = 0; col < 8; ++col) {
    SCOPED_TRACE(col);
    // The texture repeats: screen column 1 shows texel 7, and column 2 wraps round to texel 0.
    const int texel = (col + 6) % 8;
    EXPECT_NEAR(20 + texel * 30, R(At(sprite, 200 + col, 204)), 3);
    EXPECT_NEAR(20 + texel * 30, R(At(quad, 200 + col, 204)), 3);
  }
  // A quarter texel more moves the quad's colours a quarter of the way on.
  image->SetTextureOffset(TVec2(1.25f, 0));
  const std::vector<uint32_t> frac = Frame([&] { image->Draw(); });
  // Pixel 201 is column 1, which now samples 1 + 1.25 = 2.25 columns in, so its red is 20 + 2.25 *
  // 30 = 87.5.
  EXPECT_NEAR(20 + 1.25 * 30 + 30, R(At(frac, 201, 204)), 4);
}

TEST_F(ImageTest, ScaledQuadCoversTheSamePixelsAsTheScaledSprite) {
  std::unique_ptr<Image> image = FromTable("{ image = 'white.png', x = 300, y = 300, scale = 2 }");
  // The base picture is 16 x 16 around (308, 308). Widened by 1.5 it is 24 x 16, from 296 to 320
  // across and from 300 to 316 down.
  image->SetScale(TVec2(1.5f, 1));
  const TRect region(200, 200, 400, 400);
  const TRect spriteBox = LitBox(Frame([&] { image->Draw(); }), region);
  // The offset is there only to select the quad. On a plain white texture scrolling cannot be
  // seen, so the two boxes compare geometry alone.
  image->SetTextureOffset(TVec2(0.5f, 0.5f));
  const TRect quadBox = LitBox(Frame([&] { image->Draw(); }), region);
  EXPECT_EQ(TRect(296, 300, 320, 316), spriteBox);
  EXPECT_EQ(spriteBox, quadBox);
}

}  // namespace
