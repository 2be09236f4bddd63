// Sprite drawing through the layer against plain SDL geometry calls.
//
// Each frame draws N rotated, scaled, tinted, alpha-blended sprites from four textures at
// 1024x768: once as TSprite draws through TRenderer, once as a plain loop of
// SDL_RenderGeometry with the same quads. Both frames clear, wait for the GPU (a
// one-pixel read-back) and present. Prints the time per frame of each and their ratio for
// N = 200, 1000 and 5000, for sprites in mixed texture order (each sprite another texture
// than the one before) and grouped by texture.
//
//   draw_bench [--frames F] [--shot file.png]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/renderer.h"
#include "fw/sprite.h"
#include "fw/text.h"
#include "fw/texture.h"
#include "fw/time.h"

namespace {

struct Item {
  float x, y, angle, scale;
  TColor tint;
  float alpha;
  int tex;
};

const int kTextures = 4;
const int kSize = 48;

std::vector<uint32_t> Picture(int k) {
  std::vector<uint32_t> px(size_t(kSize) * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - kSize / 2 + 0.5f, dy = y - kSize / 2 + 0.5f;
      const float d = std::sqrt(dx * dx + dy * dy) / (kSize / 2);
      const uint32_t a = d >= 1 ? 0 : uint32_t(255 * (1 - d * d));
      const uint32_t r = (k & 1) ? 255 : 80, g = (k & 2) ? 255 : 80, b = uint32_t(60 + 40 * k);
      px[size_t(y) * kSize + x] = a << 24 | r << 16 | g << 8 | b;
    }
  return px;
}

double Now() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Sync(SDL_Renderer* ren) {
  uint32_t px;
  SDL_Rect r{0, 0, 1, 1};
  SDL_RenderReadPixels(ren, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

void LayerFrame(TRenderer* r, const std::vector<Item>& items,
                const std::vector<boost::shared_ptr<TSprite>>& sprites) {
  r->BeginFrame();
  if (r->Begin2d()) {
    const SpriteDrawSpec env;
    for (const Item& it : items) {
      TSprite& s = *sprites[it.tex];
      s.SetMatrix(TMat3::Scaling(it.scale, it.scale) * TMat3::Rotation(it.angle) *
                  TMat3::Translation(it.x, it.y));
      s.SetColor(it.tint);
      s.SetAlpha(it.alpha);
      s.Draw(env);
    }
    r->End2d();
  }
  r->Flush();
  Sync(r->GetSdlRenderer());
  r->EndFrame();
}

void PlainFrame(SDL_Renderer* ren, const std::vector<Item>& items,
                const std::vector<SDL_Texture*>& tex) {
  SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
  SDL_RenderClear(ren);
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  const float h = kSize * 0.5f;
  for (const Item& it : items) {
    const double a = it.angle * M_PI / 180.0;
    const float c = float(std::cos(a)) * it.scale, s = float(std::sin(a)) * it.scale;
    const float lx[4] = {-h, h, h, -h}, ly[4] = {-h, -h, h, h};
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    SDL_Color col;
    col.r = Uint8(it.tint.r * 255 + 0.5f);
    col.g = Uint8(it.tint.g * 255 + 0.5f);
    col.b = Uint8(it.tint.b * 255 + 0.5f);
    col.a = Uint8(it.tint.a * it.alpha * 255 + 0.5f);
    SDL_Vertex vert[4];
    for (int i = 0; i < 4; ++i) {
      vert[i].position.x = lx[i] * c - ly[i] * s + it.x;
      vert[i].position.y = lx[i] * s + ly[i] * c + it.y;
      vert[i].color = col;
      vert[i].tex_coord.x = u[i];
      vert[i].tex_coord.y = v[i];
    }
    SDL_RenderGeometry(ren, tex[it.tex], vert, 4, idx, 6);
  }
  Sync(ren);
  SDL_RenderPresent(ren);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 60;
  std::string shot;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) shot = argv[++i];
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("draw_bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  TRenderer::CreateInstance();
  TRenderer* r = TRenderer::GetInstance();
  if (!win || !r->AttachWindow(win, 1024, 768)) {
    std::fprintf(stderr, "no renderer\n");
    return 1;
  }
  SDL_Renderer* ren = r->GetSdlRenderer();
  std::printf("driver: %s, video: %s\n", r->GetDriverName().c_str(), SDL_GetCurrentVideoDriver());

  std::vector<boost::shared_ptr<TTexture>> textures;
  std::vector<boost::shared_ptr<TSprite>> sprites;
  std::vector<SDL_Texture*> plain;
  for (int k = 0; k < kTextures; ++k) {
    textures.push_back(TTexture::FromPixels(kSize, kSize, Picture(k)));
    sprites.push_back(TSprite::Create(0, textures.back()));
    SDL_Texture* t = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
    const std::vector<uint32_t> px = Picture(k);
    SDL_UpdateTexture(t, nullptr, px.data(), kSize * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // the layer filters bilinearly too
    plain.push_back(t);
  }

  for (int grouped = 0; grouped < 2; ++grouped) {
    std::printf("\n%s texture order\n", grouped ? "grouped" : "mixed");
    std::printf("%6s %12s %12s %8s %14s\n", "N", "layer ms", "plain ms", "ratio", "layer batches");
    for (int n : {200, 1000, 5000}) {
      TRandom rnd(1234u + uint32_t(n));
      std::vector<Item> items(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        Item& it = items[size_t(i)];
        it.x = rnd.RandFloat(0, 1024);
        it.y = rnd.RandFloat(0, 768);
        it.angle = rnd.RandFloat(0, 360);
        it.scale = rnd.RandFloat(0.5f, 1.5f);
        it.tint = TColor(rnd.RandFloat(0.5f, 1), rnd.RandFloat(0.5f, 1), rnd.RandFloat(0.5f, 1), 1);
        it.alpha = rnd.RandFloat(0.3f, 1);
        it.tex = grouped ? i * kTextures / n : i % kTextures;
      }
      for (int w = 0; w < 5; ++w) {
        LayerFrame(r, items, sprites);
        PlainFrame(ren, items, plain);
      }
      // Alternating blocks, so that drifts of the machine hit both alike; the median
      // block of each is taken.
      const int blocks = 5, per = std::max(1, frames / blocks);
      std::vector<double> lt, pt;
      uint32_t batches = 0;
      for (int b = 0; b < blocks; ++b) {
        double t0 = Now();
        for (int f = 0; f < per; ++f) LayerFrame(r, items, sprites);
        batches = r->GetBatchCount();
        lt.push_back((Now() - t0) / per);
        t0 = Now();
        for (int f = 0; f < per; ++f) PlainFrame(ren, items, plain);
        pt.push_back((Now() - t0) / per);
      }
      std::sort(lt.begin(), lt.end());
      std::sort(pt.begin(), pt.end());
      const double l = lt[lt.size() / 2], p = pt[pt.size() / 2];
      std::printf("%6d %12.3f %12.3f %8.3f %14u\n", n, l, p, l / p, batches);
      std::fflush(stdout);
      if (!shot.empty() && grouped == 0 && n == 200) {
        r->SetOption("capture_frames", "1");
        r->BeginFrame();
        const SpriteDrawSpec env;
        for (const Item& it : items) {
          TSprite& s = *sprites[it.tex];
          s.SetMatrix(TMat3::Scaling(it.scale, it.scale) * TMat3::Rotation(it.angle) *
                      TMat3::Translation(it.x, it.y));
          s.SetColor(it.tint);
          s.SetAlpha(it.alpha);
          s.Draw(env);
        }
        TTextGraphic* t = TTextGraphic::Create(
            "Drawing bench: <font size=\"28\" color=\"#ffcc00\">text</font> wraps in its box, "
            "Žluťoučký kůň.", 300, 200, 5, "DejaVu Sans", 18, TColor(1, 1, 1, 1));
        t->Draw(TRect(362, 284, 662, 484));
        TTextGraphic::Destroy(t);
        r->EndFrame();
        r->SaveScreenshot(shot);
        r->SetOption("capture_frames", "0");
      }
    }
  }
  for (SDL_Texture* t : plain) SDL_DestroyTexture(t);
  sprites.clear();
  textures.clear();
  TRenderer::DestroyInstance();
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
