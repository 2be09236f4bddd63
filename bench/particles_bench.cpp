// Particle systems against plain quads: 1, 10 and 50 systems of 500 live particles each,
// updated and drawn every frame, compared with drawing the same number of textured quads
// straight through the drawing layer (one DrawVertices call per quad). Headless (SDL's
// offscreen driver), so the numbers measure this machine's renderer, not a display.
//
//   particles_bench [--frames N] [--screenshot FILE.png]
//
// With --screenshot the last frame of the 10-system run is written out, to look at.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fw/file.h"
#include "fw/particles.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/texture.h"

namespace {

const int kParticlesPerSystem = 500;

// 500 live particles in the steady state: 500 born per second, each living one second.
const char* kScript =
    "particles = 500\n"
    "texture = 'dot.png'\n"
    "blend = 'additive'\n"
    "emitter = { duration = 1000, loop = true, life = 1000, speed = { 20, 90 },\n"
    "  angle = { 0, 360 }, gravity = { 0, 40 }, size = { 10, 6, 2 }, spin = { -90, 90 },\n"
    "  color = { { 1, 0.9, 0.6 }, { 1, 0.4, 0.2 } }, alpha = { 1, 0 } }\n";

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

double Now() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool WriteDot(const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  SDL_LockSurface(s);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float r = std::hypot(x - 7.5f, y - 7.5f) / 7.5f;
      const int a = r >= 1 ? 0 : int(255 * (1 - r) * (1 - r));
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
          uint32_t(a) << 24 | 0xffffff;
    }
  SDL_UnlockSurface(s);
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
}

struct Result {
  double particlesMs = 0, quadsMs = 0;
  int live = 0;
};

Result RunOne(int systems, int frames, const std::string& shot) {
  TRenderer* r = TRenderer::GetInstance();
  std::vector<std::unique_ptr<TLuaParticleSystem>> all;
  std::vector<std::unique_ptr<Spot>> spots;
  for (int i = 0; i < systems; ++i) {
    spots.emplace_back(new Spot(80.0f + float((i * 137) % 860), 80.0f + float((i * 71) % 600)));
    all.emplace_back(new TLuaParticleSystem());
    all.back()->SetSeed(uint32_t(i + 1));
    all.back()->RegisterDataSource("dPos", spots.back().get());
    if (!all.back()->Init("bench.lua")) std::exit(1);
  }
  // Two seconds to reach the steady state.
  for (int f = 0; f < 125; ++f)
    for (auto& s : all) s->Update(16);
  Result res;
  for (auto& s : all) res.live += s->GetParticleCount();

  double t0 = Now();
  for (int f = 0; f < frames; ++f) {
    for (auto& s : all) s->Update(16);
    r->BeginDraw(true);
    for (auto& s : all) s->Draw(TVec3());
    r->EndDraw(true);
  }
  res.particlesMs = (Now() - t0) / frames;
  if (!shot.empty()) {
    r->BeginDraw(true);
    for (auto& s : all) s->Draw(TVec3());
    r->EndDraw(true);
    r->SaveScreenshot(shot);
  }

  // The same number of textured, coloured quads, drawn one call each, at fixed places.
  boost::shared_ptr<TTexture> dot = TTexture::Get("dot.png");
  std::vector<TVec2> where(size_t(res.live));
  for (size_t i = 0; i < where.size(); ++i)
    where[i] = TVec2(float((i * 7919) % 1000), float((i * 104729) % 750));
  t0 = Now();
  for (int f = 0; f < frames; ++f) {
    r->BeginDraw(true);
    r->SetBlendMode(TRenderer::kBlendAdditive);
    r->SetTexture(dot);
    TLitVertex v[4];
    for (const TVec2& p : where) {
      CreateVertsFromRect(v, p.x, p.y, p.x + 8, p.y + 8, TMat3(), TColor(1, 0.7f, 0.4f, 1), 0.8f);
      r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
    }
    r->SetTexture(static_cast<TTexture*>(nullptr));
    r->EndDraw(true);
  }
  res.quadsMs = (Now() - t0) / frames;
  return res;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 60;
  std::string shot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--screenshot" && i + 1 < argc) shot = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s [--frames N] [--screenshot FILE.png]\n", argv[0]);
      return 2;
    }
  }
  char tmpl[] = "/tmp/particles_bench.XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return 1;
  TPlatform::Options o;
  o.headless = true;
  o.contentDir = dir;
  o.logFile = std::string(dir) + "/log.txt";
  TPlatform* p = TPlatform::Startup(o);
  if (!p || !p->SetDisplay(1024, 768, false)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  if (!WriteDot(std::string(dir) + "/dot.png")) return 1;
  if (FILE* f = std::fopen((std::string(dir) + "/bench.lua").c_str(), "w")) {
    std::fputs(kScript, f);
    std::fclose(f);
  }
  std::printf("renderer: %s, %d frames per run, %d particles per system\n",
              TRenderer::GetInstance()->GetDriverName().c_str(), frames, kParticlesPerSystem);
  std::printf("%8s %10s %16s %14s %8s\n", "systems", "particles", "systems ms/frame",
              "quads ms/frame", "ratio");
  for (int n : {1, 10, 50}) {
    const Result r = RunOne(n, frames, n == 10 ? shot : std::string());
    std::printf("%8d %10d %16.3f %14.3f %8.2f\n", n, r.live, r.particlesMs, r.quadsMs,
                r.quadsMs > 0 ? r.particlesMs / r.quadsMs : 0.0);
  }
  TPlatform::Shutdown();
  std::system((std::string("rm -rf '") + dir + "'").c_str());
  return 0;
}
