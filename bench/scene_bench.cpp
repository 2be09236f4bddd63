// Scene-like frames: a full-screen background and N item images drawn in list order from
// 20 images, as a scene draws its items, N = 60, 200 and 1000. Three sides, interleaved
// round by round:
//   atlas    the layer as it loads content images (they share atlas pages);
//   separate the layer with each image in a texture of its own (option texture_atlas 0),
//            what the layer did before it had atlases;
//   limit    plain SDL (its own GLES2 renderer, SDL's batching) drawing the same pixels
//            from one texture holding every image, in one SDL_RenderGeometry call: the
//            least a frame of this work can cost.
// Each frame waits until it is drawn (a one-pixel read-back) and is presented. Prints min
// and median ms per frame, the ratios to the limit and atlas / separate, and the layer's
// draw batches per frame.
//
//   scene_bench [--frames F] [--rounds R] [--shot PREFIX]   (PREFIX-atlas.png, ...)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "bench_common.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/sprite.h"
#include "fw/texture.h"
#include "fw/time.h"

namespace {

const int kW = 1024, kH = 768;
const int kImages = 20;

struct Picture {
  int w, h;
  std::vector<uint32_t> argb;
};

// Item-like pictures of 40 to 130 pixels, each of its own colours with soft edges.
Picture ItemPicture(int k) {
  Picture p;
  p.w = 40 + (k * 37) % 91;
  p.h = 40 + (k * 53) % 91;
  p.argb.resize(size_t(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const float dx = (x + 0.5f) / p.w - 0.5f, dy = (y + 0.5f) / p.h - 0.5f;
      const float d = 4 * (dx * dx + dy * dy);
      const uint32_t a = d >= 1 ? 0 : uint32_t(255 * (1 - d * d));
      const uint32_t r = uint32_t(60 + (k * 53 + x) % 196), g = uint32_t(60 + (k * 97 + y) % 196);
      const uint32_t b = uint32_t(60 + (k * 31) % 196);
      p.argb[size_t(y) * p.w + x] = a << 24 | r << 16 | g << 8 | b;
    }
  return p;
}

struct Item {
  int image;
  float x, y;  // centre
};

// The layer's side: a sprite per item, drawn in list order as an Image draws.
struct LayerScene {
  boost::shared_ptr<TSprite> background;
  std::vector<boost::shared_ptr<TTexture>> textures;
  std::vector<boost::shared_ptr<TSprite>> sprites;

  bool Load(const std::string& folder, const std::vector<Item>& items) {
    boost::shared_ptr<TTexture> bg = TTexture::Get(folder + "/background.png");
    if (!bg) return false;
    background = TSprite::Create(0, bg);
    background->SetMatrix(TMat3::Translation(kW / 2.0f, kH / 2.0f));
    for (int k = 0; k < kImages; ++k) {
      textures.push_back(TTexture::Get(folder + "/item" + std::to_string(k) + ".png"));
      if (!textures.back()) return false;
    }
    for (const Item& it : items) {
      sprites.push_back(TSprite::Create(0, textures[size_t(it.image)]));
      sprites.back()->SetMatrix(TMat3::Translation(it.x, it.y));
    }
    return true;
  }
  void Frame(TRenderer* r) const {
    r->BeginDraw(true);
    const SpriteDrawSpec env;
    background->Draw(env);
    for (const auto& s : sprites) s->Draw(env);
    r->EndDraw(true);  // waits for the frame (headless), then presents
  }
};

// The limit: one texture with the background and every image, one call for the frame.
struct Limit {
  SDL_Texture* texture = nullptr;
  std::vector<SDL_Vertex> verts;

  bool Build(SDL_Renderer* ren, const Picture& bg, const std::vector<Picture>& pics,
             const std::vector<Item>& items) {
    // The background on top, the images in a row under it.
    int width = 0, height = bg.h, rowH = 0;
    for (const Picture& p : pics) {
      rowH = std::max(rowH, p.h);
      width += p.w;
    }
    width = std::max(width, bg.w);
    height += rowH;
    std::vector<uint32_t> all(size_t(width) * height, 0);
    for (int y = 0; y < bg.h; ++y)
      std::memcpy(&all[size_t(y) * width], &bg.argb[size_t(y) * bg.w], size_t(bg.w) * 4);
    std::vector<int> left;
    int x0 = 0;
    for (const Picture& p : pics) {
      left.push_back(x0);
      for (int y = 0; y < p.h; ++y)
        std::memcpy(&all[size_t(bg.h + y) * width + x0], &p.argb[size_t(y) * p.w], size_t(p.w) * 4);
      x0 += p.w;
    }
    texture = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return false;
    SDL_UpdateTexture(texture, nullptr, all.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto quad = [&](float x, float y, float w, float h, float u, float v, float uw, float vh) {
      const SDL_Color white{255, 255, 255, 255};
      const SDL_Vertex c[4] = {{{x, y}, white, {u, v}},
                               {{x + w, y}, white, {u + uw, v}},
                               {{x + w, y + h}, white, {u + uw, v + vh}},
                               {{x, y + h}, white, {u, v + vh}}};
      for (int k : {0, 1, 2, 0, 2, 3}) verts.push_back(c[k]);
    };
    quad(0, 0, float(bg.w), float(bg.h), 0, 0, float(bg.w) / width, float(bg.h) / height);
    for (const Item& it : items) {
      const Picture& p = pics[size_t(it.image)];
      quad(it.x - p.w * 0.5f, it.y - p.h * 0.5f, float(p.w), float(p.h),
           float(left[size_t(it.image)]) / width, float(bg.h) / height, float(p.w) / width,
           float(p.h) / height);
    }
    return true;
  }
  void Frame(SDL_Renderer* ren) const {
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SDL_RenderGeometry(ren, texture, verts.data(), int(verts.size()), nullptr, 0);
    bench::WaitDrawn(ren);
    SDL_RenderPresent(ren);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int frames = bench::ArgInt(argc, argv, "--frames", 10);
  const int rounds = bench::ArgInt(argc, argv, "--rounds", 7);
  const std::string shot = bench::ArgString(argc, argv, "--shot");
  bench::Sides sides;
  if (!sides.Start("scene_bench")) return 1;
  bench::PlainSdl& plain = sides.plain;
  TRenderer* r = TRenderer::GetInstance();
  // The same pictures twice, so that the two layer sides load textures of their own.
  Picture bg{kW, kH, bench::Background(kW, kH)};
  std::vector<Picture> pics;
  for (int k = 0; k < kImages; ++k) pics.push_back(ItemPicture(k));
  for (const char* sub : {"/atlas", "/separate"}) {
    const std::string folder = sides.content + sub;
    std::system(("mkdir -p '" + folder + "'").c_str());
    if (!bench::WritePng(folder + "/background.png", bg.argb, bg.w, bg.h)) return 1;
    for (int k = 0; k < kImages; ++k) {
      const Picture& pic = pics[size_t(k)];
      if (!bench::WritePng(folder + "/item" + std::to_string(k) + ".png", pic.argb, pic.w, pic.h))
        return 1;
    }
  }
  std::printf("renderer: %s, %d rounds of %d frames, load %s\n", r->GetDriverName().c_str(),
              rounds, frames, bench::Load().c_str());
  std::printf("ms per frame, min / median; ratios min / median\n");
  std::printf("%6s %18s %18s %18s %12s %12s %12s %8s %8s\n", "N", "atlas", "separate", "limit",
              "atlas/limit", "separ/limit", "atlas/separ", "batches", "(separ)");
  for (int n : {60, 200, 1000}) {
    TRandom rnd(777u + uint32_t(n));
    std::vector<Item> items(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // List order: the images come round in turn, as the items of a scene's tables do.
      items[size_t(i)].image = i % kImages;
      items[size_t(i)].x = rnd.RandFloat(60, kW - 60);
      items[size_t(i)].y = rnd.RandFloat(60, kH - 60);
    }
    LayerScene atlas, separate;
    r->SetOption("texture_atlas", "1");
    const bool okA = atlas.Load("atlas", items);
    r->SetOption("texture_atlas", "0");
    const bool okS = separate.Load("separate", items);
    r->SetOption("texture_atlas", "1");
    Limit limit;
    if (!okA || !okS || !limit.Build(plain.renderer, bg, pics, items)) {
      std::fprintf(stderr, "cannot load the pictures\n");
      return 1;
    }
    atlas.Frame(r);
    const uint32_t batchesAtlas = r->GetBatchCount();
    separate.Frame(r);
    const uint32_t batchesSeparate = r->GetBatchCount();
    const auto ms = bench::Interleave(rounds, frames,
                                      {[&] { atlas.Frame(r); }, [&] { separate.Frame(r); },
                                       [&] { limit.Frame(plain.renderer); }});
    const bench::Stats a = bench::Summarise(ms[0]), s = bench::Summarise(ms[1]),
                       l = bench::Summarise(ms[2]);
    std::printf("%6d %18s %18s %18s %12s %12s %12s %8u %8u\n", n, bench::Cell(a).c_str(),
                bench::Cell(s).c_str(), bench::Cell(l).c_str(), bench::Ratio(a, l).c_str(),
                bench::Ratio(s, l).c_str(), bench::Ratio(a, s).c_str(), batchesAtlas,
                batchesSeparate);
    std::fflush(stdout);
    if (!shot.empty() && n == 200) {
      bench::Screenshot([&] { atlas.Frame(r); }, shot + "-atlas.png");
      bench::Screenshot([&] { separate.Frame(r); }, shot + "-separate.png");
    }
    SDL_DestroyTexture(limit.texture);
  }
  sides.Stop();
  return 0;
}
