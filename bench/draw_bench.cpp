// Sprite drawing through the layer against what a user of plain SDL would write.
//
// Each frame draws a full-screen background and N rotated, scaled, tinted, alpha-blended
// 48x48 sprites from four textures at 1024x768: once as TSprite draws through TRenderer,
// once with SDL's own OpenGL ES 2 renderer (its own window, SDL's batching on) as one
// SDL_RenderCopy of the background and one SDL_RenderGeometry per sprite. Both sides wait
// until the frame is drawn (a one-pixel read-back) and present. N = 200, 1000 and 5000,
// sprites in mixed texture order (each sprite another texture than the one before) and
// grouped by texture. Prints min and median ms per frame of the interleaved rounds and
// the ratios layer / plain.
//
//   draw_bench [--frames F] [--rounds R] [--shot file.png]
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "bench_common.h"
#include "fw/renderer.h"
#include "fw/sprite.h"
#include "fw/text.h"
#include "fw/texture.h"
#include "fw/time.h"

namespace {

// One sprite of the frame, read by both sides so that they draw the same scene. x and y are its
// centre in pixels, angle is in degrees, alpha multiplies the tint's own alpha, and tex indexes
// both the layer's sprites and the plain textures, so it stays below kTextures.
struct Item {
  float x, y, angle, scale;
  TColor tint;
  float alpha;
  int tex;
};

const int kTextures = 4;
const int kSize = 48;
const int kW = 1024, kH = 768;

// There is one TSprite per texture, not per item: matrix, colour and alpha are overwritten for
// each item and must be set before its Draw.
void LayerSprites(const std::vector<Item>& items, const TSprite& background,
                  const std::vector<boost::shared_ptr<TSprite>>& sprites) {
  const SpriteDrawSpec env;
  background.Draw(env);
  for (const Item& it : items) {
    TSprite& s = *sprites[size_t(it.tex)];
    // The translation comes last, so that scaling and turning happen about the sprite's own
    // centre; PlainFrame computes the same by hand.
    s.SetMatrix(TMat3::Scaling(it.scale, it.scale) * TMat3::Rotation(it.angle) *
                TMat3::Translation(it.x, it.y));
    s.SetColor(it.tint);
    s.SetAlpha(it.alpha);
    s.Draw(env);
  }
}

// BeginFrame and EndFrame stay paired even when Begin2d refuses; such a frame just has no sprites.
void LayerFrame(TRenderer* r, const std::vector<Item>& items, const TSprite& background,
                const std::vector<boost::shared_ptr<TSprite>>& sprites) {
  r->BeginFrame();
  if (r->Begin2d()) {
    LayerSprites(items, background, sprites);
    r->End2d();
  }
  // The layer's pending draws have to reach SDL before the read-back, or the wait would not cover
  // them.
  r->Flush();
  bench::WaitDrawn(r->GetSdlRenderer());
  r->EndFrame();
}

// Transforms the corners on the CPU and issues one call per sprite. SDL can merge neighbouring
// calls only while the texture stays the same, which is what the mixed and grouped orders bring
// out.
void PlainFrame(SDL_Renderer* ren, const std::vector<Item>& items, SDL_Texture* background,
                const std::vector<SDL_Texture*>& tex) {
  SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
  SDL_RenderClear(ren);
  SDL_RenderCopy(ren, background, nullptr, nullptr);
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  const float h = kSize * 0.5f;
  for (const Item& it : items) {
    // With y pointing down, a positive angle turns clockwise: at 90 degrees and scale 1, c is 0
    // and s is 1, so the top left corner (-24, -24) lands at (24, -24), the top right.
    const double a = it.angle * M_PI / 180.0;
    const float c = float(std::cos(a)) * it.scale, s = float(std::sin(a)) * it.scale;
    const float lx[4] = {-h, h, h, -h}, ly[4] = {-h, -h, h, h};
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    SDL_Color col;
    // Adding 0.5 rounds to nearest, so 0.5 gives 128. Components must lie within 0 to 1 to fit a
    // Uint8.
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
    SDL_RenderGeometry(ren, tex[size_t(it.tex)], vert, 4, idx, 6);
  }
  bench::WaitDrawn(ren);
  SDL_RenderPresent(ren);
}

// Used for the picture only, never timed, hence no wait for the drawing.
void ShotFrame(TRenderer* r, const std::vector<Item>& items, const TSprite& background,
               const std::vector<boost::shared_ptr<TSprite>>& sprites) {
  r->BeginFrame();
  LayerSprites(items, background, sprites);
  TTextGraphic* t = TTextGraphic::Create(
      "Drawing bench: <font size=\"28\" color=\"#ffcc00\">text</font> wraps in its box, "
      "Žluťoučký kůň.", 300, 200, 5, "DejaVu Sans", 18, TColor(1, 1, 1, 1));
  // The 300x200 box centred on the screen: (1024 - 300) / 2 = 362 and (768 - 200) / 2 = 284.
  t->Draw(TRect(362, 284, 662, 484));
  TTextGraphic::Destroy(t);
  r->EndFrame();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = bench::ArgInt(argc, argv, "--frames", 12);
  const int rounds = bench::ArgInt(argc, argv, "--rounds", 7);
  const std::string shot = bench::ArgString(argc, argv, "--shot");
  // The final 0 keeps a driver already chosen in the environment. SDL_Init reads the variable, so
  // it is set first.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("draw_bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  TRenderer::CreateInstance();
  TRenderer* r = TRenderer::GetInstance();
  bench::PlainSdl plain;
  if (!win || !r->AttachWindow(win, kW, kH) || !plain.Open(kW, kH)) {
    std::fprintf(stderr, "no renderer\n");
    return 1;
  }
  std::printf("driver: %s, video: %s, %d rounds of %d frames, load %s\n",
              r->GetDriverName().c_str(), SDL_GetCurrentVideoDriver(), rounds, frames,
              bench::Load().c_str());

  const std::vector<uint32_t> bgPixels = bench::Background(kW, kH);
  boost::shared_ptr<TTexture> bgTexture = TTexture::FromPixels(kW, kH, bgPixels);
  boost::shared_ptr<TSprite> background = TSprite::Create(0, bgTexture);
  // Sprites are placed by their centre, so the middle of the screen makes the background cover it.
  background->SetMatrix(TMat3::Translation(kW / 2.0f, kH / 2.0f));
  SDL_Texture* plainBackground = plain.Texture(kW, kH, bgPixels);
  std::vector<boost::shared_ptr<TTexture>> textures;
  std::vector<boost::shared_ptr<TSprite>> sprites;
  std::vector<SDL_Texture*> plainTextures;
  // Both sides get the same pixels at the same index k, which lets Item::tex pick the same picture
  // on each.
  for (int k = 0; k < kTextures; ++k) {
    const std::vector<uint32_t> px = bench::Blob(kSize, k);
    textures.push_back(TTexture::FromPixels(kSize, kSize, px));
    sprites.push_back(TSprite::Create(0, textures.back()));
    plainTextures.push_back(plain.Texture(kSize, kSize, px));
  }

  for (int grouped = 0; grouped < 2; ++grouped) {
    std::printf("\n%s texture order (ms per frame, min / median)\n", grouped ? "grouped" : "mixed");
    std::printf("%6s %18s %18s %14s %8s\n", "N", "layer", "plain SDL", "ratio", "batches");
    for (int n : {200, 1000, 5000}) {
      // The seed depends on n alone, so the mixed and grouped runs of one size have identical
      // sprites apart from their texture.
      TRandom rnd(1234u + uint32_t(n));
      std::vector<Item> items(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        Item& it = items[size_t(i)];
        it.x = rnd.RandFloat(0, kW);
        it.y = rnd.RandFloat(0, kH);
        it.angle = rnd.RandFloat(0, 360);
        it.scale = rnd.RandFloat(0.5f, 1.5f);
        it.tint = TColor(rnd.RandFloat(0.5f, 1), rnd.RandFloat(0.5f, 1), rnd.RandFloat(0.5f, 1), 1);
        it.alpha = rnd.RandFloat(0.3f, 1);
        // For n = 200, grouped gives texture 0 to items 0-49, 1 to 50-99 and so on up to 3; mixed
        // goes 0, 1, 2, 3, 0.
        it.tex = grouped ? i * kTextures / n : i % kTextures;
      }
      // The order of this list fixes the results: ms[0] is the layer, ms[1] plain SDL.
      const auto ms = bench::Interleave(
          rounds, frames,
          {[&] { LayerFrame(r, items, *background, sprites); },
           [&] { PlainFrame(plain.renderer, items, plainBackground, plainTextures); }});
      const bench::Stats layer = bench::Summarise(ms[0]), sdl = bench::Summarise(ms[1]);
      // The batch count is read before any screenshot, which would draw another layer frame.
      std::printf("%6d %18s %18s %14s %8u\n", n, bench::Cell(layer).c_str(),
                  bench::Cell(sdl).c_str(), bench::Ratio(layer, sdl).c_str(), r->GetBatchCount());
      std::fflush(stdout);
      if (!shot.empty() && grouped == 0 && n == 200)
        bench::Screenshot([&] { ShotFrame(r, items, *background, sprites); }, shot);
    }
  }
  // Textures go before their renderer, since destroying an SDL renderer frees the textures it
  // still has.
  for (SDL_Texture* t : plainTextures) SDL_DestroyTexture(t);
  SDL_DestroyTexture(plainBackground);
  sprites.clear();
  background.reset();
  textures.clear();
  bgTexture.reset();
  // Closed by hand because the destructor runs only after SDL_Quit; it then finds null pointers
  // and does nothing.
  plain.Close();
  TRenderer::DestroyInstance();
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
