// Content images share atlas pages: drawn from a page they give the same pixels as from
// textures of their own (every blend mode, tint, rotation, wrapped and clamped source
// rectangles, point sampling, vertex lists, render targets, pages lost and rebuilt), and
// consecutive draws from one page make one draw batch, in the order they were made.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "draw_test_util.h"
#include "fw/sprite.h"

namespace {

using drawtest::Argb;

// Three small images whose edges differ sharply from each other, so that a draw that
// sampled a neighbour in the page would show it.
void WriteImages(const std::string& dir) {
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  ASSERT_TRUE(drawtest::WriteImage(dir + "/a.png", 37, 23, [](int x, int y) {
    return ((x / 4 + y / 4) & 1) ? Argb(255, 250, 20, 20) : Argb(120 + 4 * y, 20, 20, 250);
  }));
  ASSERT_TRUE(drawtest::WriteImage(dir + "/b.png", 16, 40, [](int x, int y) {
    return Argb(255 - 6 * y, 10 + 15 * x, 240, 10 + 6 * y);
  }));
  ASSERT_TRUE(drawtest::WriteImage(dir + "/c.png", 29, 29, [](int x, int y) {
    return (x == 0 || y == 0 || x == 28 || y == 28) ? Argb(255, 255, 255, 0)
                                                    : Argb(200, 0, 255 - 8 * x, 8 * y);
  }));
}

struct Images {
  std::vector<boost::shared_ptr<TTexture>> textures;
  std::vector<boost::shared_ptr<TSprite>> sprites;
  explicit Images(bool atlas) {
    TRenderer::GetInstance()->SetOption("texture_atlas", atlas ? "1" : "0");
    for (const char* name : {"atlas/a.png", "atlas/b.png", "atlas/c.png"}) {
      textures.push_back(TTexture::Get(name));
      sprites.push_back(TSprite::Create(0, textures.back()));
    }
    TRenderer::GetInstance()->SetOption("texture_atlas", "1");
  }
  TSprite& operator[](int k) { return *sprites[size_t(k)]; }
};

// Draws a few copies of each image over a grey ground, in a state the case sets.
void DrawScene(Images& im, const std::function<void(TSprite&, int)>& state) {
  TRenderer* r = TRenderer::GetInstance();
  r->Clear(TColor(0.5f, 0.5f, 0.5f, 1));
  for (int i = 0; i < 12; ++i) {
    TSprite& s = im[i % 3];
    s.SetMatrix(TMat3::Scaling(1.7f, 1.7f) * TMat3::Translation(60.0f + 70.0f * float(i % 6),
                                                                   60.0f + 90.0f * float(i / 6)));
    state(s, i);
    s.Draw();
  }
  r->SetBlendMode(0);
  r->SetTextureMapMode(1, 1);
  r->SetFilteringMode(1);
}

struct AtlasCase {
  const char* name;
  std::function<void(TSprite&, int)> state;
};

const std::vector<AtlasCase>& Cases() {
  static const std::vector<AtlasCase> cases = {
      {"normal", [](TSprite& s, int) { s.SetBlendMode(0); }},
      {"opaque", [](TSprite& s, int) { s.SetBlendMode(1); }},
      {"additive", [](TSprite& s, int) { s.SetBlendMode(2); }},
      {"subtractive", [](TSprite& s, int) { s.SetBlendMode(3); }},
      {"multiply", [](TSprite& s, int) { s.SetBlendMode(4); }},
      {"mixed modes",
       [](TSprite& s, int i) { s.SetBlendMode(i % 5); }},
      {"tint and alpha",
       [](TSprite& s, int i) {
         s.SetBlendMode(0);
         s.SetColor(TColor(1.0f, 0.6f, 0.2f + 0.05f * float(i), 1.0f));
         s.SetAlpha(0.35f + 0.05f * float(i));
       }},
      {"rotated and scaled",
       [](TSprite& s, int i) {
         s.SetBlendMode(0);
         s.SetMatrix(TMat3::Scaling(0.6f + 0.3f * float(i % 4), 1.9f) *
                     TMat3::Rotation(17.0f * float(i)) * s.GetMatrix());
       }},
      {"wrapped source rectangle",
       [](TSprite& s, int i) {
         s.SetBlendMode(0);
         const int w = s.GetTexture()->GetWidth(), h = s.GetTexture()->GetHeight();
         s.SetSourceRect(TRect(-w / 2 + i, -h / 3, w + w / 2, h + 7));
       }},
      {"clamped source rectangle",
       [](TSprite& s, int i) {
         s.SetBlendMode(0);
         TRenderer::GetInstance()->SetTextureMapMode(2, 2);
         const int w = s.GetTexture()->GetWidth(), h = s.GetTexture()->GetHeight();
         s.SetSourceRect(TRect(-5 - i, -4, w + 6, h + 9));
       }},
      {"point sampling",
       [](TSprite& s, int i) {
         s.SetBlendMode(0);
         TRenderer::GetInstance()->SetFilteringMode(0);
         s.SetMatrix(TMat3::Rotation(9.0f * float(i)) * s.GetMatrix());
       }},
  };
  return cases;
}

// Pixels of two grabs that differ by more than two steps in a channel: a page's texture
// coordinates are interpolated at the page's scale, which moves a filtered sample by a
// rounding step now and then.
int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int d = int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255);
      if (d > 2 || d < -2) {
        ++n;
        break;
      }
    }
  return n;
}

class Atlas : public drawtest::DrawTest {
 protected:
  static void SetUpTestSuite() {
    DrawTest::SetUpTestSuite();
    WriteImages(sContent + "/atlas");
  }
  // One frame of the scene from fresh textures, atlas pages or textures of their own.
  std::vector<uint32_t> Frame(bool atlas, const std::function<void(TSprite&, int)>& state,
                              const std::function<void(Images&)>& before = nullptr) {
    Images im(atlas);
    for (auto& t : im.textures) EXPECT_EQ(t->InAtlas(), atlas);
    if (before) before(im);
    Ren()->BeginFrame();
    DrawScene(im, state);
    const std::vector<uint32_t> px = Grab();
    Ren()->EndFrame();
    return px;
  }
};

TEST_F(Atlas, PagesGiveTheSamePixelsAsTexturesOfTheirOwn) {
  for (const AtlasCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> own = Frame(false, c.state);
    const std::vector<uint32_t> paged = Frame(true, c.state);
    EXPECT_EQ(Differences(own, paged), 0);
  }
}

TEST_F(Atlas, PagesLostWithTheirTargetsOrDeviceComeBackTheSame) {
  const auto& state = Cases()[0].state;
  const std::vector<uint32_t> own = Frame(false, state);
  for (bool device : {false, true}) {
    SCOPED_TRACE(device ? "device lost" : "targets lost");
    const std::vector<uint32_t> paged =
        Frame(true, state, [device](Images&) { TRenderer::GetInstance()->HandleTargetsLost(device); });
    EXPECT_EQ(Differences(own, paged), 0);
  }
}

// An image drawn into a render target from its page, and the target drawn over the screen.
TEST_F(Atlas, ImagesDrawnIntoARenderTargetLookTheSame) {
  std::vector<uint32_t> grabs[2];
  for (bool atlas : {false, true}) {
    Images im(atlas);
    boost::shared_ptr<TTexture> target = TTexture::Create(200, 160);
    ASSERT_TRUE(target);
    ASSERT_TRUE(Ren()->BeginRenderTarget(target));
    for (int i = 0; i < 3; ++i) {
      im[i].SetMatrix(TMat3::Rotation(25.0f * float(i)) *
                      TMat3::Translation(40.0f + 55.0f * float(i), 80.0f));
      im[i].Draw();
    }
    Ren()->EndRenderTarget();
    Ren()->BeginFrame();
    Ren()->Clear(TColor(0.2f, 0.3f, 0.4f, 1));
    boost::shared_ptr<TSprite> shown = TSprite::Create(0, target);
    shown->SetMatrix(TMat3::Scaling(2, 2) * TMat3::Translation(300, 300));
    shown->Draw();
    grabs[atlas] = Grab();
    Ren()->EndFrame();
  }
  EXPECT_EQ(Differences(grabs[0], grabs[1]), 0);
}

// Triangle lists with texture coordinates across the image (the particle and quad path).
TEST_F(Atlas, VertexListsSampleTheImageNotItsNeighbours) {
  std::vector<uint32_t> grabs[2];
  for (bool atlas : {false, true}) {
    Images im(atlas);
    Ren()->BeginFrame();
    Ren()->Clear(TColor(0, 0, 0, 1));
    for (int k = 0; k < 3; ++k) {
      Ren()->SetTexture(im.textures[size_t(k)]);
      TLitVertex v[4];
      // Coordinates past the image's edges: clamped to them.
      CreateVertsFromRect(v, 50.0f + 150.0f * float(k), 50, 180.0f + 150.0f * float(k), 210,
                          TMat3(), TColor(1, 1, 1, 1), 1, TVec2(-0.3f, -0.2f), TVec2(1.4f, 1.1f));
      std::vector<TLitVertex> list = {v[0], v[1], v[2], v[0], v[2], v[3]};
      Ren()->DrawVertices(TRenderer::kTriangleList, TVertexSet(list));
    }
    Ren()->SetTexture(static_cast<TTexture*>(nullptr));
    grabs[atlas] = Grab();
    Ren()->EndFrame();
  }
  EXPECT_EQ(Differences(grabs[0], grabs[1]), 0);
}

TEST_F(Atlas, DrawsFromOnePageStayInOneBatchInTheirOrder) {
  for (bool atlas : {false, true}) {
    SCOPED_TRACE(atlas ? "atlas" : "own textures");
    Images im(atlas);
    if (atlas) {
      EXPECT_EQ(im.textures[0]->GetPageSize(), im.textures[2]->GetPageSize());
    }
    Ren()->BeginFrame();
    for (int i = 0; i < 30; ++i) {
      im[i % 3].SetMatrix(TMat3::Translation(100.0f + 4.0f * float(i), 100));
      im[i % 3].Draw();
    }
    Ren()->Flush();
    EXPECT_EQ(Ren()->GetBatchCount(), atlas ? 1u : 30u);
    Ren()->EndFrame();
  }
}

// What a benchmark replays: each draw onto the display in display pixels, with the
// image's own texture coordinates whatever page it lies in; draws into targets are not told.
TEST_F(Atlas, TheDrawObserverSeesDisplayDrawsInTheImagesOwnCoordinates) {
  Images im(true);
  std::vector<TRenderer::DrawCall> calls;
  std::vector<TLitVertex> vertices;
  Ren()->SetDrawObserver([&](const TRenderer::DrawCall& d) {
    calls.push_back(d);
    vertices.insert(vertices.end(), d.vertices, d.vertices + d.count);
  });
  boost::shared_ptr<TTexture> target = TTexture::Create(64, 64);
  ASSERT_TRUE(Ren()->BeginRenderTarget(target));
  im[0].Draw();
  Ren()->EndRenderTarget();
  Ren()->BeginFrame();
  Ren()->PushOrigin(100, 50);
  im[1].SetMatrix(TMat3::Translation(8, 20));  // 16 x 40, centred: from (0, 0)
  im[1].SetBlendMode(2);
  im[1].Draw();
  Ren()->PopOrigin();
  Ren()->EndFrame();
  Ren()->SetDrawObserver(nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].texture, im.textures[1].get());
  EXPECT_EQ(calls[0].blend, 2);
  ASSERT_EQ(vertices.size(), 4u);
  EXPECT_EQ(vertices[0].pos, TVec2(100, 50));
  EXPECT_EQ(vertices[0].uv, TVec2(0, 0));
  EXPECT_EQ(vertices[2].pos, TVec2(116, 90));
  EXPECT_EQ(vertices[2].uv, TVec2(1, 1));
}

TEST_F(Atlas, PointSampledAndLargeImagesKeepTexturesOfTheirOwn) {
  ASSERT_TRUE(drawtest::WriteImage(ContentPath("atlas/huge.png"), 3000, 4,
                                   [](int, int) { return Argb(255, 1, 2, 3); }));
  boost::shared_ptr<TTexture> simple = TTexture::GetSimple("atlas/a.png");
  boost::shared_ptr<TTexture> huge = TTexture::Get("atlas/huge.png");
  ASSERT_TRUE(simple && huge);
  EXPECT_FALSE(simple->InAtlas());
  EXPECT_FALSE(huge->InAtlas());
  EXPECT_TRUE(TTexture::Get("atlas/b.png")->InAtlas());
}

}  // namespace
