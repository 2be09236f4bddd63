// Blend modes, the clip stack, origins, render targets, map modes and frames, checked on
// pixels read back from the headless display.
#include <cmath>
#include <functional>
#include <string>

#include "draw_test_util.h"
#include "fw/sprite.h"

using namespace drawtest;

namespace {

class Blend : public DrawTest {};

// Fills the rectangle with an untextured fan, as a screen would.
void Fill(TRenderer* r, const TRect& rect, const TColor& c) {
  TLitVertex v[4];
  CreateVertsFromRect(v, rect, TMat3(), c, 1.0f);
  r->SetTexture(nullptr);
  r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
}

struct BlendCase {
  const char* name;
  int mode;
  bool newSubtractive;
  TColor src;  // rgb and alpha of the drawn colour
  float er, eg, eb;  // expected result over the background (0.2, 0.4, 0.6)
};

const BlendCase kBlendCases[] = {
    {"normal", 0, true, TColor(1, 0, 0, 0.5f), 0.6f, 0.2f, 0.3f},
    {"normal opaque source", 0, true, TColor(0, 1, 0, 1), 0.0f, 1.0f, 0.0f},
    {"opaque ignores alpha", 1, true, TColor(1, 0, 0, 0.5f), 1.0f, 0.0f, 0.0f},
    {"additive", 2, true, TColor(0.5f, 0.5f, 0.5f, 0.5f), 0.45f, 0.65f, 0.85f},
    {"additive saturates", 2, true, TColor(1, 1, 1, 1), 1.0f, 1.0f, 1.0f},
    {"subtractive weighted", 3, true, TColor(0.4f, 0.4f, 0.4f, 0.5f), 0.0f, 0.2f, 0.4f},
    {"subtractive clamps", 3, true, TColor(1, 0.2f, 0.0f, 1), 0.0f, 0.2f, 0.6f},
    {"subtractive unweighted", 3, false, TColor(0.1f, 0.2f, 0.3f, 0.5f), 0.1f, 0.2f, 0.3f},
    {"multiply", 4, true, TColor(0.5f, 1, 0, 1), 0.1f, 0.4f, 0.0f},
    {"multiply half alpha", 4, true, TColor(0.5f, 1, 0, 0.5f), 0.15f, 0.4f, 0.3f},
};

TEST_F(Blend, EachModeOverAKnownBackground) {
  // A texture of one colour, alpha in its texels, to check the textured road too.
  int n = 0;
  for (const BlendCase& c : kBlendCases) {
    SCOPED_TRACE(c.name);
    const TColor32 texel(TColor(c.src.r, c.src.g, c.src.b, c.src.a));
    const std::string file = "solid" + std::to_string(n++) + ".png";
    ASSERT_TRUE(WriteImage(ContentPath(file), 16, 16, [&](int, int) { return texel.argb; }));
    boost::shared_ptr<TTexture> tex = TTexture::Get(file, 0);
    ASSERT_TRUE(tex);
    Ren()->SetOption("new_subtractive", c.newSubtractive ? "1" : "0");
    Ren()->BeginFrame();
    ASSERT_TRUE(Ren()->Begin2d());
    Ren()->SetBlendMode(TRenderer::kBlendOpaque);
    Fill(Ren(), TRect(0, 0, 200, 100), TColor(0.2f, 0.4f, 0.6f, 1));
    Ren()->SetBlendMode(c.mode);
    Fill(Ren(), TRect(20, 20, 60, 60), c.src);
    // The same colour from texels, through a sprite centred on (140, 40).
    boost::shared_ptr<TSprite> s = TSprite::Create(0, tex);
    s->SetBlendMode(c.mode);
    s->SetMatrix(TMat3::Translation(140, 40));
    s->Draw(SpriteDrawSpec());
    EXPECT_EQ(Ren()->GetBlendMode(), c.mode);
    Ren()->End2d();
    std::vector<uint32_t> px = Grab();
    Ren()->EndFrame();
    const int er = int(std::lround(c.er * 255)), eg = int(std::lround(c.eg * 255)),
              eb = int(std::lround(c.eb * 255));
    EXPECT_RGB_NEAR(At(px, 40, 40), er, eg, eb, 4);   // untextured
    EXPECT_RGB_NEAR(At(px, 140, 40), er, eg, eb, 4);  // textured
    EXPECT_RGB_NEAR(At(px, 100, 90), 51, 102, 153, 2);  // background untouched
  }
  Ren()->SetOption("new_subtractive", "1");
  EXPECT_TRUE(Ren()->SupportsSubtract());
}

TEST_F(Blend, ClipStackNestsIntersectsAndPops) {
  Ren()->BeginFrame();
  ASSERT_TRUE(Ren()->Begin2d());
  EXPECT_EQ(Ren()->GetClippingRectangle(), TRect(0, 0, 1024, 768));
  Ren()->PushClippingRectangle(TURect::Check(TRect(100, 100, 300, 200)));
  Ren()->PushClippingRectangle(TRect(250, 150, 400, 400));  // narrows to 250..300 x 150..200
  EXPECT_EQ(Ren()->GetClippingRectangle(), TRect(250, 150, 300, 200));
  Fill(Ren(), TRect(0, 0, 1024, 768), TColor(1, 0, 0, 1));
  Ren()->PopClippingRectangle();
  EXPECT_EQ(Ren()->GetClippingRectangle(), TRect(100, 100, 300, 200));
  Fill(Ren(), TRect(0, 0, 200, 768), TColor(0, 1, 0, 1));
  // An empty clip draws nothing at all.
  Ren()->PushClippingRectangle(TRect(500, 500, 500, 600));
  Fill(Ren(), TRect(0, 0, 1024, 768), TColor(0, 0, 1, 1));
  Ren()->PopClippingRectangle();
  Ren()->PopClippingRectangle();
  // Clip rectangles are in drawing coordinates: relative to the origin in force.
  Ren()->PushOrigin(600, 300);
  Ren()->PushClippingRectangle(TRect(0, 0, 50, 50));
  EXPECT_EQ(Ren()->GetClippingRectangle(), TRect(0, 0, 50, 50));
  Fill(Ren(), TRect(-100, -100, 100, 100), TColor(1, 1, 0, 1));
  Ren()->PopClippingRectangle();
  Ren()->PopOrigin();
  Ren()->End2d();
  std::vector<uint32_t> px = Grab();
  Ren()->EndFrame();
  EXPECT_RGB_NEAR(At(px, 275, 175), 255, 0, 0, 1);  // inside both
  EXPECT_RGB_NEAR(At(px, 240, 175), 0, 0, 0, 1);    // inside the outer only: not red
  EXPECT_RGB_NEAR(At(px, 150, 150), 0, 255, 0, 1);  // second fill, outer clip
  EXPECT_RGB_NEAR(At(px, 150, 250), 0, 0, 0, 1);    // below the outer clip
  EXPECT_RGB_NEAR(At(px, 50, 50), 0, 0, 0, 1);      // outside every clip
  EXPECT_RGB_NEAR(At(px, 700, 700), 0, 0, 0, 1);    // the empty clip let nothing through
  EXPECT_RGB_NEAR(At(px, 625, 325), 255, 255, 0, 1);
  EXPECT_RGB_NEAR(At(px, 655, 325), 0, 0, 0, 1);
  EXPECT_RGB_NEAR(At(px, 590, 325), 0, 0, 0, 1);
}

TEST_F(Blend, OriginsAddUpAcrossNestedWindows) {
  Ren()->BeginFrame();
  Ren()->PushOrigin(100, 50);
  Ren()->PushOrigin(20, 10);
  EXPECT_EQ(Ren()->GetOrigin(), TPoint(120, 60));
  Fill(Ren(), TRect(0, 0, 10, 10), TColor(1, 1, 1, 1));
  Ren()->PopOrigin();
  Fill(Ren(), TRect(0, 0, 10, 10), TColor(1, 0, 0, 1));
  Ren()->PopOrigin();
  EXPECT_EQ(Ren()->GetOrigin(), TPoint(0, 0));
  std::vector<uint32_t> px = Grab();
  Ren()->EndFrame();
  EXPECT_RGB_NEAR(At(px, 125, 65), 255, 255, 255, 1);
  EXPECT_RGB_NEAR(At(px, 105, 55), 255, 0, 0, 1);
  EXPECT_RGB_NEAR(At(px, 5, 5), 0, 0, 0, 1);
}

TEST_F(Blend, Begin2dAndBeginDrawAnswerWhetherTheyCanDraw) {
  EXPECT_FALSE(Ren()->IsDrawing());
  EXPECT_FALSE(Ren()->Begin2d());  // outside any frame
  // A frame of its own outside the frame pump (a loading bar).
  ASSERT_TRUE(Ren()->BeginDraw(true));
  EXPECT_FALSE(Ren()->BeginDraw(true));  // not twice
  ASSERT_TRUE(Ren()->Begin2d());
  Fill(Ren(), TRect(10, 10, 20, 20), TColor(0, 0, 1, 1));
  Ren()->End2d();
  std::vector<uint32_t> px = Grab();
  Ren()->EndDraw(true);
  EXPECT_RGB_NEAR(At(px, 15, 15), 0, 0, 255, 1);
  Ren()->BeginFrame();
  EXPECT_FALSE(Ren()->BeginDraw(false));  // a frame is already being drawn
  Ren()->EndFrame();
}

// Headless frames are waited for, so that the driver queues none; a loading-bar frame
// (EndDraw) may stay queued while the load goes on, but never two in a row, and none while
// shown frames are kept or captured (they are read back whole).
TEST_F(Blend, OnlyALoadingFrameAfterAWaitedOneStaysQueued) {
  const auto loadingFrame = [this] {
    ASSERT_TRUE(Ren()->BeginDraw(true));
    Ren()->EndDraw(true);
  };
  const auto pumpFrame = [this] {
    Ren()->BeginFrame();
    Ren()->EndFrame();
  };
  const struct {
    const char* what;
    std::function<void()> frame;
    bool queued;
  } steps[] = {
      {"a loading frame", loadingFrame, true},   {"a second in a row", loadingFrame, false},
      {"a third", loadingFrame, true},           {"a pumped frame", pumpFrame, false},
      {"a loading frame again", loadingFrame, true}, {"a pumped frame after it", pumpFrame, false},
  };
  for (const auto& step : steps) {
    step.frame();
    EXPECT_EQ(Ren()->IsFrameQueued(), step.queued) << step.what;
  }
  for (const char* reading : {"kept", "captured"}) {
    SCOPED_TRACE(reading);
    if (std::string(reading) == "kept") Ren()->KeepShownFrames(true);
    else Ren()->SetOption("capture_frames", "1");
    loadingFrame();
    EXPECT_FALSE(Ren()->IsFrameQueued());
    Ren()->KeepShownFrames(false);
    Ren()->SetOption("capture_frames", "0");
  }
}

// Draws a known picture into a render target outside any frame, then draws the target
// back inside one.
TEST_F(Blend, RenderTargetDrawnBackGivesWhatWasDrawnIntoIt) {
  boost::shared_ptr<TTexture> target = TTexture::Create(64, 48, 0);
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->IsRenderTarget());
  EXPECT_EQ(target->GetInternalSize(), TPoint(64, 48));
  ASSERT_TRUE(Ren()->BeginRenderTarget(target, TRenderer::kTargetClear));
  EXPECT_TRUE(Ren()->Begin2d());
  EXPECT_EQ(Ren()->GetWidth(), 64);
  EXPECT_EQ(Ren()->GetClippingRectangle(), TRect(0, 0, 64, 48));
  Fill(Ren(), TRect(0, 0, 32, 48), TColor(1, 0, 0, 1));
  Fill(Ren(), TRect(32, 0, 64, 24), TColor(0, 1, 0, 1));
  Ren()->End2d();
  Ren()->EndRenderTarget();
  EXPECT_FALSE(Ren()->IsDrawing());

  Ren()->BeginFrame();
  boost::shared_ptr<TSprite> s = TSprite::Create(0, target);
  s->SetMatrix(TMat3::Translation(532, 424));  // top-left at (500, 400)
  s->Draw(SpriteDrawSpec());
  std::vector<uint32_t> px = Grab();
  Ren()->EndFrame();
  EXPECT_RGB_NEAR(At(px, 510, 420), 255, 0, 0, 1);
  EXPECT_RGB_NEAR(At(px, 550, 410), 0, 255, 0, 1);
  EXPECT_RGB_NEAR(At(px, 550, 440), 0, 0, 0, 1);  // left transparent in the target
  EXPECT_RGB_NEAR(At(px, 499, 420), 0, 0, 0, 1);
  // Its alpha can be read back for hit tests.
  target->RefreshAlpha();
  EXPECT_EQ(target->GetAlpha(10, 10), 255);
  EXPECT_EQ(target->GetAlpha(50, 40), 0);
  EXPECT_FALSE(Ren()->BeginRenderTarget(TTexture::Create(0, 10, 0)));
}

TEST_F(Blend, AnOpaqueDrawIntoATargetWritesFullAlpha) {
  // The colour replaces what is there, alpha included: the target's pixels are solid,
  // whatever alpha the drawn colour carries (a half-transparent one is drawn solid).
  boost::shared_ptr<TTexture> target = TTexture::Create(32, 32, 0);
  ASSERT_TRUE(target);
  for (float alpha : {1.0f, 0.5f, 0.0f}) {
    SCOPED_TRACE(alpha);
    ASSERT_TRUE(Ren()->BeginRenderTarget(target, TRenderer::kTargetClear));
    ASSERT_TRUE(Ren()->Begin2d());
    Ren()->SetBlendMode(TRenderer::kBlendOpaque);
    Fill(Ren(), TRect(0, 0, 16, 32), TColor(0.2f, 0.4f, 0.6f, alpha));
    std::vector<uint32_t> px;
    ASSERT_TRUE(Ren()->ReadPixels(TRect(0, 0, 32, 32), &px));
    Ren()->End2d();
    Ren()->EndRenderTarget();
    Ren()->SetBlendMode(TRenderer::kBlendNormal);
    ASSERT_EQ(px.size(), 32u * 32u);
    EXPECT_EQ(px[5 * 32 + 8] >> 24, 255u) << "drawn: solid";
    EXPECT_RGB_NEAR(px[5 * 32 + 8], 51, 102, 153, 1);
    EXPECT_EQ(px[5 * 32 + 24] >> 24, 0u) << "cleared: transparent";
    target->RefreshAlpha();
    EXPECT_EQ(target->GetAlpha(8, 5), 255);
  }
}

TEST_F(Blend, TargetsNestAndTheDisplayStateComesBack) {
  boost::shared_ptr<TTexture> a = TTexture::Create(32, 32), b = TTexture::Create(16, 16);
  Ren()->BeginFrame();
  Ren()->PushOrigin(300, 300);
  Ren()->PushClippingRectangle(TRect(0, 0, 100, 100));
  ASSERT_TRUE(Ren()->BeginRenderTarget(a));
  EXPECT_EQ(Ren()->GetOrigin(), TPoint(0, 0));
  Fill(Ren(), TRect(0, 0, 32, 32), TColor(0, 0, 1, 1));
  ASSERT_TRUE(Ren()->BeginRenderTarget(b));
  Fill(Ren(), TRect(0, 0, 16, 16), TColor(1, 1, 0, 1));
  Ren()->EndRenderTarget();
  Ren()->SetBlendMode(TRenderer::kBlendNormal);
  boost::shared_ptr<TSprite> sb = TSprite::Create(0, b);
  sb->SetMatrix(TMat3::Translation(24, 24));
  sb->Draw(SpriteDrawSpec());
  Ren()->EndRenderTarget();
  EXPECT_EQ(Ren()->GetOrigin(), TPoint(300, 300));
  EXPECT_EQ(Ren()->GetClippingRectangle(), TRect(0, 0, 100, 100));
  boost::shared_ptr<TSprite> sa = TSprite::Create(0, a);
  sa->SetMatrix(TMat3::Translation(16, 16));
  sa->Draw(SpriteDrawSpec());
  std::vector<uint32_t> px = Grab();
  Ren()->EndFrame();
  EXPECT_RGB_NEAR(At(px, 305, 305), 0, 0, 255, 1);
  EXPECT_RGB_NEAR(At(px, 325, 325), 255, 255, 0, 1);
}

class CountingListener : public TTextureRefreshListener {
 public:
  explicit CountingListener(boost::shared_ptr<TTexture> t) : target(t) {}
  void OnTexturesRefreshed() override {
    ++calls;
    // Draw the target again, as a screen's listener does.
    TRenderer* r = TRenderer::GetInstance();
    if (r->BeginRenderTarget(target)) {
      TLitVertex v[4];
      CreateVertsFromRect(v, TRect(0, 0, 8, 8), TMat3(), TColor(0, 1, 1, 1));
      r->SetTexture(nullptr);
      r->SetBlendMode(TRenderer::kBlendNormal);
      r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
      r->EndRenderTarget();
    }
  }
  boost::shared_ptr<TTexture> target;
  int calls = 0;
};

TEST_F(Blend, LostTargetsAreRebuiltAndListenersRedraw) {
  for (int kind : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
    SCOPED_TRACE(kind == SDL_RENDER_DEVICE_RESET ? "device reset" : "targets reset");
    boost::shared_ptr<TTexture> t = TTexture::Create(8, 8);
    ASSERT_TRUE(WriteImage(ContentPath("lost.png"), 8, 8, [](int, int) { return Argb(255, 255, 0, 255); }));
    boost::shared_ptr<TTexture> img = TTexture::Get("lost.png");
    ASSERT_TRUE(img);
    CountingListener listener(t);
    sPlatform->AdoptTextureRefreshListener(&listener);
    SDL_Event e;
    SDL_zero(e);
    e.type = Uint32(kind);
    SDL_PushEvent(&e);
    Ren()->BeginFrame();  // the rebuild happens before the frame draws
    EXPECT_EQ(listener.calls, 1);
    boost::shared_ptr<TSprite> st = TSprite::Create(0, t), si = TSprite::Create(0, img);
    st->SetMatrix(TMat3::Translation(104, 104));
    st->Draw(SpriteDrawSpec());
    si->SetMatrix(TMat3::Translation(204, 104));
    si->Draw(SpriteDrawSpec());
    std::vector<uint32_t> px = Grab();
    Ren()->EndFrame();
    sPlatform->RemoveTextureRefreshListener(&listener);
    EXPECT_RGB_NEAR(At(px, 104, 104), 0, 255, 255, 1);
    EXPECT_RGB_NEAR(At(px, 204, 104), 255, 0, 255, 1);  // images come back from their files
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

TEST_F(Blend, SourceRectanglesPastTheEdgeWrapAndClampModeClamps) {
  ASSERT_TRUE(WriteImage(ContentPath("halves.png"), 64, 16, [](int x, int) {
    return x < 32 ? Argb(255, 255, 0, 0) : Argb(255, 0, 0, 255);
  }));
  boost::shared_ptr<TTexture> tex = TTexture::Get("halves.png");
  ASSERT_TRUE(tex);
  Ren()->BeginFrame();
  // Sprite road: texels 32..96 show blue (32..64), then red again (64..96 = 0..32).
  boost::shared_ptr<TSprite> s = TSprite::Create(0, tex);
  s->SetSourceRect(TRect(32, 0, 96, 16));
  s->SetMatrix(TMat3::Translation(132, 108));  // covers x 100..164, y 100..116
  s->Draw(SpriteDrawSpec());
  // A scrolled quad of texture coordinates (the fractional-offset road): u from 0.75 to
  // 1.75 shows blue 48..64, red 0..32, blue 32..48.
  TLitVertex v[4];
  CreateVertsFromRect(v, TRect(300, 100, 364, 116), TMat3(), TColor(), 1.0f, TVec2(0.75f, 0),
                      TVec2(1.75f, 1));
  Ren()->SetTexture(tex);
  Ren()->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
  // Clamped: past the right edge the last (blue) texels repeat.
  Ren()->SetTextureMapMode(TRenderer::kMapClamp, TRenderer::kMapClamp);
  s->SetMatrix(TMat3::Translation(132, 208));
  s->Draw(SpriteDrawSpec());
  Ren()->SetTextureMapMode(TRenderer::kMapWrap, TRenderer::kMapWrap);
  std::vector<uint32_t> px = Grab();
  Ren()->EndFrame();
  EXPECT_RGB_NEAR(At(px, 110, 108), 0, 0, 255, 2);
  EXPECT_RGB_NEAR(At(px, 150, 108), 255, 0, 0, 2);
  EXPECT_RGB_NEAR(At(px, 305, 108), 0, 0, 255, 2);
  EXPECT_RGB_NEAR(At(px, 330, 108), 255, 0, 0, 2);
  EXPECT_RGB_NEAR(At(px, 360, 108), 0, 0, 255, 2);
  EXPECT_RGB_NEAR(At(px, 110, 208), 0, 0, 255, 2);
  EXPECT_RGB_NEAR(At(px, 150, 208), 0, 0, 255, 2);
}

TEST_F(Blend, ScreenshotWritesTheLastFrame) {
  Ren()->BeginFrame();
  Fill(Ren(), TRect(0, 0, 1024, 768), TColor(0.2f, 0.4f, 0.6f, 1));
  Fill(Ren(), TRect(10, 20, 30, 40), TColor(1, 1, 1, 1));
  Ren()->EndFrame();
  const std::string shot = ContentPath("shot.png");
  ASSERT_TRUE(Ren()->SaveScreenshot(shot));
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr);
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->w, 1024);
  EXPECT_EQ(c->h, 768);
  auto px = [&](int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(c->pixels) + y * c->pitch)[x];
  };
  EXPECT_RGB_NEAR(px(15, 25), 255, 255, 255, 1);
  EXPECT_RGB_NEAR(px(500, 500), 51, 102, 153, 1);
  SDL_FreeSurface(c);
  // The kept copy (capture_frames) holds the same frame.
  Ren()->SetOption("capture_frames", "1");
  Ren()->BeginFrame();
  Fill(Ren(), TRect(0, 0, 5, 5), TColor(0, 1, 0, 1));
  Ren()->EndFrame();
  ASSERT_EQ(Ren()->GetLastFrame().size(), size_t(1024 * 768));
  EXPECT_RGB_NEAR(Ren()->GetLastFrame()[2 * 1024 + 2], 0, 255, 0, 1);
  Ren()->SetOption("capture_frames", "0");
}

}  // namespace
