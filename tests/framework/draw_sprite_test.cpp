// Sprites drawn through arbitrary affine transforms, their pixel hit tests, and texture
// loading (caching, merged alpha, formats).
#include <cmath>

#include "draw_test_util.h"
#include "fw/sprite.h"

using namespace drawtest;

namespace {

// These tests generate small pictures, turn them into textures, and check the result by reading
// frame pixels back or by asking HitTest and GetAlpha. The fixture adds nothing to DrawTest, whose
// platform and content folder live for the whole suite, so files written by one test remain for
// the next and the tests use different names. Drawing tests run BeginFrame, Draw, Grab, EndFrame
// in that order, reading the target while the frame is still open. The expected positions rest on
// two conventions: a picture is centred on its sprite's local origin, and the left factor of a
// matrix product applies first.
class Sprite : public DrawTest {};


TEST_F(Sprite, RotatedScaledShearedSpriteCoversTheExpectedPixels) {
  ASSERT_TRUE(WriteImage(ContentPath("corner.png"), 40, 20, [](int x, int y) {
    return x < 10 && y < 5 ? Argb(255, 255, 0, 0) : Argb(255, 255, 255, 255);
  }));
  boost::shared_ptr<TTexture> tex = TTexture::Get("corner.png");
  ASSERT_TRUE(tex);
  // Scale, then shear, rotate and move. Shear and rotation keep area, so one texel covers 3 * 1.5
  // = 4.5 pixels.
  const TMat3 m = TMat3::Scaling(3, 1.5f) * TMat3::Shear(0.6f, 0) * TMat3::Rotation(30) *
                  TMat3::Translation(500, 400);
  boost::shared_ptr<TSprite> s = TSprite::Create(0, tex);
  s->SetMatrix(m);
  Ren()->BeginFrame();
  s->Draw(SpriteDrawSpec());
  std::vector<uint32_t> px = Grab();
  Ren()->EndFrame();

  TMat3 inv;
  ASSERT_TRUE(m.Inverse(&inv));
  int inside = 0, outside = 0, red = 0, wrong = 0;
  for (int y = 250; y < 550; ++y) {
    for (int x = 300; x < 700; ++x) {
      // Works backwards from each screen pixel, sampled at its centre, to the texel that should
      // show there, so no drawing code is repeated in the check.
      const TVec2 l = inv.Transform(TVec2(x + 0.5f, y + 0.5f));
      const float u = l.x + 20, v = l.y + 10;  // texel position in the picture
      const uint32_t p = At(px, x, y);
      // Pixels within 1.5 texels of the picture's edge or of the red corner's border may be
      // blended, so they are not judged.
      const float margin = 1.5f;
      if (u > margin && u < 40 - margin && v > margin && v < 20 - margin) {
        ++inside;
        const bool inRed = u < 10 - margin && v < 5 - margin;
        const bool inWhite = u > 10 + margin || v > 5 + margin;
        if (inRed) {
          ++red;
          if (!(R(p) > 240 && G(p) < 15 && B(p) < 15)) ++wrong;
        } else if (inWhite && !(R(p) > 240 && G(p) > 240 && B(p) > 240)) {
          ++wrong;
        }
      } else if (u < -margin || u > 40 + margin || v < -margin || v > 20 + margin) {
        ++outside;
        if (R(p) > 10 || G(p) > 10 || B(p) > 10) ++wrong;
      }
    }
  }
  // The margin leaves 37 x 17 = 629 texels, about 2830 pixels. The minimum counts keep the test
  // from passing with nothing compared.
  EXPECT_GT(inside, 2500);  // 40 x 20 texels at 4.5 px each
  EXPECT_GT(red, 40);  // (7 x 2 texels clear of the edges)
  EXPECT_GT(outside, 100000);
  EXPECT_EQ(wrong, 0);
}

TEST_F(Sprite, EnvironmentComposesAfterTheSpriteAndMultipliesTintAndAlpha) {
  ASSERT_TRUE(WriteImage(ContentPath("white8.png"), 8, 8, [](int, int) { return Argb(255, 255, 255, 255); }));
  boost::shared_ptr<TTexture> tex = TTexture::Get("white8.png");
  boost::shared_ptr<TSprite> s = TSprite::Create(0, tex);
  s->SetMatrix(TMat3::Translation(10, 0));
  s->SetColor(TColor(1, 0.5f, 1, 1));
  s->SetAlpha(0.5f);
  SpriteDrawSpec env;
  env.matrix = TMat3::Scaling(2, 2) * TMat3::Translation(100, 100);
  env.tint = TColor(0.5f, 1, 1, 1);
  Ren()->BeginFrame();
  // Local (10, 0) is doubled to (20, 0), then moved to (120, 100); composed the other way round
  // the centre would differ. The tints multiply to (0.5, 0.5, 1), and alpha 0.5 over black halves
  // that to about (64, 64, 128).
  s->Draw(env);  // centre (120, 100), 16 x 16
  // The environment's blend mode replaces the sprite's; -1 keeps it.
  s->SetAlpha(1);
  // The sprite is changed while the frame is open; the first draw must keep the colour and alpha
  // it was made with.
  s->SetColor(TColor(1, 1, 1, 1));
  SpriteDrawSpec add;
  add.matrix = TMat3::Translation(300, 100);
  add.blendMode = TRenderer::kBlendAdditive;
  add.alpha = 0.25f;
  s->Draw(add);
  s->Draw(add);
  std::vector<uint32_t> px = Grab();
  Ren()->EndFrame();
  EXPECT_RGB_NEAR(At(px, 120, 100), 64, 64, 128, 3);
  EXPECT_RGB_NEAR(At(px, 113, 93), 64, 64, 128, 3);
  EXPECT_RGB_NEAR(At(px, 129, 100), 0, 0, 0, 1);
  EXPECT_RGB_NEAR(At(px, 110, 100), 0, 0, 0, 1);
  // 2 * 0.25 * 255 is about 128. Ordinary alpha blending would reach only 0.4375 of white, about
  // 112, so this tells the modes apart.
  EXPECT_RGB_NEAR(At(px, 310, 100), 128, 128, 128, 3);  // two quarter-strength adds
}

TEST_F(Sprite, ATextureReleasedRightAfterItsDrawStillShows) {
  Ren()->BeginFrame();
  {
    std::vector<uint32_t> green(16 * 16, Argb(255, 0, 255, 0));
    // The sprite holds the only reference to this texture, so both die at the closing brace.
    boost::shared_ptr<TSprite> s = TSprite::Create(0, TTexture::FromPixels(16, 16, green));
    s->SetMatrix(TMat3::Translation(600, 600));
    s->Draw(SpriteDrawSpec());
  }  // sprite and texture gone before the frame is sent
  std::vector<uint32_t> px = Grab();
  Ren()->EndFrame();
  EXPECT_RGB_NEAR(At(px, 600, 600), 0, 255, 0, 1);
}

// A hit needs a point on the picture and a texel alpha strictly above the opacity: alpha 200 hits
// at 199 and misses at 200. At -1 even alpha 0 hits, but a point off the picture still misses.
struct HitCase {
  float u, v;   // texel position in the picture
  int opacity;  // the image passes its threshold - 1
  bool hit;
};

TEST_F(Sprite, PixelHitTestFollowsTheAlphaMaskUnderRotationAndScale) {
  // 32 x 32: left half alpha 0; right half alpha 200 at the top, 20 at the bottom.
  ASSERT_TRUE(WriteImage(ContentPath("mask.png"), 32, 32, [](int x, int y) {
    return x < 16 ? Argb(0, 0, 0, 0) : Argb(y < 16 ? 200 : 20, 255, 255, 255);
  }));
  boost::shared_ptr<TTexture> tex = TTexture::Get("mask.png");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->GetAlpha(3, 3), 0);
  EXPECT_EQ(tex->GetAlpha(20, 3), 200);
  EXPECT_EQ(tex->GetAlpha(20, 30), 20);
  const HitCase cases[] = {
      {8, 8, -1, true},    {8, 8, 31, false},    {8, 8, 255, false},   // transparent texel
      {24, 8, -1, true},   {24, 8, 31, true},    {24, 8, 199, true},
      {24, 8, 200, false}, {24, 8, 255, false},                        // alpha 200
      {24, 24, 31, false}, {24, 24, 19, true},                         // alpha 20
      {-3, 8, -1, false},  {35, 20, -1, false},  {20, 33, -1, false},  // off the picture
  };
  for (const TMat3& m : {TMat3::Scaling(2, 2) * TMat3::Rotation(90) * TMat3::Translation(300, 300),
                         TMat3::Scaling(0.75f, 3) * TMat3::Rotation(-40) * TMat3::Translation(50, 60)}) {
    boost::shared_ptr<TSprite> s = TSprite::Create(0, tex);
    s->SetMatrix(m);
    for (const HitCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "texel " << c.u << "," << c.v << " opacity " << c.opacity);
      // Takes the texel's centre relative to the middle of the 32 x 32 picture, then to the
      // screen: texel (24, 8) starts as local (8.5, -7.5).
      const TVec2 p = m.Transform(TVec2(c.u + 0.5f - 16, c.v + 0.5f - 16));
      EXPECT_EQ(s->HitTest(p, SpriteDrawSpec(), c.opacity), c.hit);
    }
  }
  // An environment moves the test with the picture; an integer point tests its pixel.
  boost::shared_ptr<TSprite> s = TSprite::Create(0, tex);
  SpriteDrawSpec env;
  env.matrix = TMat3::Translation(400, 200);
  // Local (8, -8) is texel (24, 8), alpha 200. The last of these three points would hit if the
  // environment were ignored.
  EXPECT_TRUE(s->HitTest(TPoint(400 + 8, 200 - 8), env, 31));
  EXPECT_FALSE(s->HitTest(TPoint(400 - 8, 200 - 8), env, 31));
  EXPECT_FALSE(s->HitTest(TPoint(8, -8), env, 31));
  // A source rectangle moves the texels tested with it.
  s->SetSourceRect(TRect(16, 0, 32, 32));
  // With the whole picture this point is texel (12, 8), which is transparent. The right half alone
  // has alpha 200 along its top, so the same point now hits.
  EXPECT_TRUE(s->HitTest(TPoint(400 - 4, 200 - 8), env, 31));
}

TEST_F(Sprite, TexturesAreSharedWhileHeldAndMissingFilesGiveNone) {
  ASSERT_TRUE(WriteImage(ContentPath("shared.png"), 4, 4, [](int, int) { return Argb(10, 1, 2, 3); }));
  boost::weak_ptr<TTexture> weak;
  {
    boost::shared_ptr<TTexture> a = TTexture::Get("shared.png", 0);
    boost::shared_ptr<TTexture> b = TTexture::Get("shared.png", 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetWidth(), 4);
    EXPECT_EQ(a->GetInternalSize(), TPoint(4, 4));
    EXPECT_EQ(a->GetAlpha(1, 1), 10);
    weak = a;
  }
  EXPECT_TRUE(weak.expired());  // the cache does not keep it alive
  // The new alpha marks the rewritten file: 10 would mean that the old texture had been served
  // again.
  ASSERT_TRUE(WriteImage(ContentPath("shared.png"), 4, 4, [](int, int) { return Argb(99, 1, 2, 3); }));
  boost::shared_ptr<TTexture> again = TTexture::Get("shared.png", 0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetAlpha(1, 1), 99);  // loaded afresh
  EXPECT_FALSE(TTexture::Get("nothing_here.png", 0));
  EXPECT_FALSE(TTexture::Get("../outside.png", 0));
  testsupport::WriteFile(ContentPath("broken.png"), "not an image");
  EXPECT_FALSE(TTexture::Get("broken.png", 0));
  EXPECT_FALSE(TTexture::GetMerged("shared.png", "nothing_here.png", 0));
  boost::shared_ptr<TTexture> simple = TTexture::GetSimple("shared.png");
  ASSERT_TRUE(simple);
  // The smooth texture of the same file is still held here, so the two kinds must not share one
  // cached object.
  EXPECT_TRUE(simple->IsPointSampled());
  EXPECT_FALSE(again->IsPointSampled());
}

TEST_F(Sprite, JpegAndMergedAlphaLoad) {
  ASSERT_TRUE(WriteImage(ContentPath("photo.jpg"), 24, 12, [](int, int) { return Argb(255, 200, 40, 40); }, false));
  boost::shared_ptr<TTexture> jpg = TTexture::Get("photo.jpg", 0);
  ASSERT_TRUE(jpg);
  EXPECT_EQ(jpg->GetWidth(), 24);
  EXPECT_EQ(jpg->GetHeight(), 12);
  EXPECT_EQ(jpg->GetAlpha(5, 5), 255);
  // Alpha from an alpha channel, and from the grey level of an image without one; an
  // alpha image of another size is stretched over the colour image.
  ASSERT_TRUE(WriteImage(ContentPath("mask_alpha.png"), 12, 6, [](int x, int) {
    // Colour and alpha disagree on purpose: taking the grey level instead of the alpha channel
    // would give 255 and 0, not 30 and 220.
    return x < 6 ? Argb(30, 255, 255, 255) : Argb(220, 0, 0, 0);
  }));
  ASSERT_TRUE(WriteImage(ContentPath("mask_grey.png"), 24, 12, [](int x, int) {
    return x < 12 ? Argb(255, 0, 0, 0) : Argb(255, 128, 128, 128);
  }, false));
  boost::shared_ptr<TTexture> m1 = TTexture::GetMerged("photo.jpg", "mask_alpha.png", 0);
  boost::shared_ptr<TTexture> m2 = TTexture::GetMerged("photo.jpg", "mask_grey.png", 0);
  ASSERT_TRUE(m1);
  ASSERT_TRUE(m2);
  EXPECT_NE(m1, jpg);
  EXPECT_EQ(m1->GetAlpha(2, 2), 30);
  // The mask is half the photo's size, so column 20 falls on mask column 10, in the 220 half.
  EXPECT_EQ(m1->GetAlpha(20, 2), 220);
  EXPECT_EQ(m2->GetAlpha(2, 2), 0);
  EXPECT_NEAR(m2->GetAlpha(20, 2), 128, 1);
  // The colour stays the colour file's.
  Ren()->BeginFrame();
  boost::shared_ptr<TSprite> s = TSprite::Create(0, m1);
  // The pixel read below lies where the merged alpha is 30; blended by alpha over black, its red
  // would be only about 24 instead of 200.
  s->SetBlendMode(TRenderer::kBlendOpaque);
  s->SetMatrix(TMat3::Translation(112, 106));
  s->Draw(SpriteDrawSpec());
  std::vector<uint32_t> px = Grab();
  Ren()->EndFrame();
  EXPECT_RGB_NEAR(At(px, 104, 104), 200, 40, 40, 12);  // JPEG is lossy
}

}  // namespace
