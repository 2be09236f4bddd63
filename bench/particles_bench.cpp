// Particle systems against what a user of plain SDL would draw: 1, 10 and 50 systems, of
// 500 and of 25 live particles each, updated and drawn every frame through the layer,
// against the same quads (size, rotation, colour, count, additive blend, texture) drawn
// with SDL's own OpenGL ES 2 renderer (its own window, SDL's batching on), one
// SDL_RenderGeometry per system. Both sides wait until the frame is drawn (a one-pixel
// read-back) and present; they run interleaved, round by round. Prints min and median ms
// per frame and the ratios, the time to create and load one system, and what one more
// system costs a frame on each side.
//
//   particles_bench [--frames F] [--rounds R] [--screenshot FILE.png]
//
// With --screenshot the last layer frame of the 10-system, 500-particle run is written out.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_common.h"
#include "fw/file.h"
#include "fw/particles.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/texture.h"

namespace {

// `particles` live particles in the steady state: that many born per second, each living
// one second.
std::string Script(int particles) {
  return "particles = " + std::to_string(particles) +
         "\n"
         "texture = 'dot.png'\n"
         "blend = 'additive'\n"
         "emitter = { duration = 1000, loop = true, life = 1000, speed = { 20, 90 },\n"
         "  angle = { 0, 360 }, gravity = { 0, 40 }, size = { 10, 6, 2 }, spin = { -90, 90 },\n"
         "  color = { { 1, 0.9, 0.6 }, { 1, 0.4, 0.2 } }, alpha = { 1, 0 } }\n";
}

// Where a system stands: spread over the screen.
class Spot : public TParticleFunction {
 public:
  Spot(float x, float y) : x_(x), y_(y) {}
  int GetNumFloats() const override { return 2; }
  bool Evaluate(TParticleFunctionOutput& out) override {
    out.Set(0, x_);
    out.Set(1, y_);
    return true;
  }

 private:
  float x_, y_;
};

std::vector<uint32_t> Dot() {
  std::vector<uint32_t> px(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float r = std::hypot(x - 7.5f, y - 7.5f) / 7.5f;
      const int a = r >= 1 ? 0 : int(255 * (1 - r) * (1 - r));
      px[size_t(y) * 16 + x] = uint32_t(a) << 24 | 0xffffff;
    }
  return px;
}

// The quads of one system as the plain side draws them.
struct PlainQuads {
  std::vector<TLuaParticleSystem::ParticleInfo> particles;
  std::vector<SDL_Vertex> verts;
};

void PlainFrame(SDL_Renderer* ren, SDL_Texture* dot, std::vector<PlainQuads>& systems) {
  SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
  SDL_RenderClear(ren);
  for (PlainQuads& q : systems) {
    q.verts.clear();
    for (const auto& p : q.particles) {
      const float half = p.size * 0.5f;
      const float a = p.rotation * float(M_PI) / 180.0f;
      const float cs = std::cos(a) * half, sn = std::sin(a) * half;
      SDL_Color c;
      c.r = Uint8(p.color.r * 255 + 0.5f);
      c.g = Uint8(p.color.g * 255 + 0.5f);
      c.b = Uint8(p.color.b * 255 + 0.5f);
      c.a = Uint8(p.color.a * 255 + 0.5f);
      const float x = p.position.x, y = p.position.y;
      const SDL_FPoint corner[4] = {{x - cs + sn, y - sn - cs}, {x + cs + sn, y + sn - cs},
                                    {x + cs - sn, y + sn + cs}, {x - cs - sn, y - sn + cs}};
      const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k : {0, 1, 2, 0, 2, 3}) q.verts.push_back(SDL_Vertex{corner[k], c, uv[k]});
    }
    SDL_RenderGeometry(ren, dot, q.verts.data(), int(q.verts.size()), nullptr, 0);
  }
  bench::WaitDrawn(ren);
  SDL_RenderPresent(ren);
}

struct Result {
  bench::Stats layer, plain;
  int live = 0;
  double createMs = 0;
};

Result RunOne(int systems, int perSystem, int rounds, int frames, bench::PlainSdl& plain,
              SDL_Texture* plainDot, const std::string& shot) {
  TRenderer* r = TRenderer::GetInstance();
  const std::string script = "bench" + std::to_string(perSystem) + ".lua";
  std::vector<std::unique_ptr<TLuaParticleSystem>> all;
  std::vector<std::unique_ptr<Spot>> spots;
  const double t0 = bench::NowMs();
  for (int i = 0; i < systems; ++i) {
    spots.emplace_back(new Spot(80.0f + float((i * 137) % 860), 80.0f + float((i * 71) % 600)));
    all.emplace_back(new TLuaParticleSystem());
    all.back()->SetSeed(uint32_t(i + 1));
    all.back()->RegisterDataSource("dPos", spots.back().get());
    if (!all.back()->Init(script)) std::exit(1);
  }
  Result res;
  res.createMs = (bench::NowMs() - t0) / systems;
  // Two seconds to reach the steady state.
  for (int f = 0; f < 125; ++f)
    for (auto& s : all) s->Update(16);
  std::vector<PlainQuads> quads(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    res.live += all[i]->GetParticleCount();
    for (int k = 0; k < all[i]->GetParticleCount(); ++k)
      quads[i].particles.push_back(all[i]->GetParticle(k));
  }
  auto layerFrame = [&] {
    for (auto& s : all) s->Update(16);
    r->BeginDraw(true);
    for (auto& s : all) s->Draw(TVec3());
    // A frame outside the pump is not waited for by the layer itself: waited here, as the
    // plain side's is.
    r->Flush();
    bench::WaitDrawn(r->GetSdlRenderer());
    r->EndDraw(true);
  };
  const auto ms = bench::Interleave(rounds, frames,
                                    {layerFrame, [&] { PlainFrame(plain.renderer, plainDot, quads); }});
  res.layer = bench::Summarise(ms[0]);
  res.plain = bench::Summarise(ms[1]);
  if (!shot.empty()) bench::Screenshot(layerFrame, shot);
  return res;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = bench::ArgInt(argc, argv, "--frames", 10);
  const int rounds = bench::ArgInt(argc, argv, "--rounds", 7);
  const std::string shot = bench::ArgString(argc, argv, "--screenshot");
  bench::Sides sides;
  if (!sides.Start("particles_bench")) return 1;
  bench::PlainSdl& plain = sides.plain;
  const std::string dir = sides.content;
  const std::vector<uint32_t> dot = Dot();
  if (!bench::WritePng(dir + "/dot.png", dot, 16, 16)) return 1;
  for (int n : {500, 25})
    if (FILE* f = std::fopen((dir + "/bench" + std::to_string(n) + ".lua").c_str(), "w")) {
      std::fputs(Script(n).c_str(), f);
      std::fclose(f);
    }
  SDL_Texture* plainDot = plain.Texture(16, 16, dot);
  SDL_SetTextureBlendMode(plainDot, SDL_BLENDMODE_ADD);
  std::printf("renderer: %s, %d rounds of %d frames, load %s\n",
              TRenderer::GetInstance()->GetDriverName().c_str(), rounds, frames,
              bench::Load().c_str());
  // What the first system of a process pays once (the first texture, an atlas page, the
  // drivers' first use) is not a cost per system.
  {
    TLuaParticleSystem warm;
    warm.Init("bench25.lua");
  }
  std::printf("ms per frame, min / median\n");
  std::printf("%8s %9s %18s %18s %12s %12s\n", "systems", "particles", "layer", "plain SDL",
              "ratio", "create/sys");
  for (int perSystem : {500, 25}) {
    std::vector<Result> results;
    for (int n : {1, 10, 50}) {
      results.push_back(RunOne(n, perSystem, rounds, frames, plain, plainDot,
                               n == 10 && perSystem == 500 ? shot : std::string()));
      const Result& r = results.back();
      std::printf("%8d %9d %18s %18s %12s %12.4f\n", n, r.live, bench::Cell(r.layer).c_str(),
                  bench::Cell(r.plain).c_str(), bench::Ratio(r.layer, r.plain).c_str(), r.createMs);
      std::fflush(stdout);
    }
    // What one more system costs a frame (medians, from 1 to 50 systems): the fixed cost
    // of a system beyond its particles shows where the layer's exceeds one plain batch.
    std::printf("  one more system of %d: layer %.4f ms, plain batch %.4f ms a frame\n", perSystem,
                (results[2].layer.median - results[0].layer.median) / 49,
                (results[2].plain.median - results[0].plain.median) / 49);
  }
  SDL_DestroyTexture(plainDot);
  sides.Stop();
  return 0;
}
