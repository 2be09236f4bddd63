// What the benchmarks share: the plain-SDL side (a window of its own with SDL's own
// OpenGL ES 2 renderer and SDL's batching, which is what a user of SDL would write), the
// wait for a frame to be really drawn, pictures, and the interleaved timing with its
// summary (min and median of the rounds, and their ratios).
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/renderer.h"

namespace bench {

inline double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A one-pixel read-back: it returns once everything drawn so far is on the target. An
// unwaited frame of a software GL driver is partly never drawn at all.
inline void WaitDrawn(SDL_Renderer* ren) {
  uint32_t px;
  SDL_Rect r{0, 0, 1, 1};
  SDL_RenderReadPixels(ren, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

// The plain side: a hidden window and SDL_CreateRenderer with the OpenGL ES 2 driver
// (the one the layer uses) and SDL's own batching switched on.
struct PlainSdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;

  bool Open(int w, int h) {
    window = SDL_CreateWindow("plain", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return false;
    int gles = -1;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengles2") == 0)
        gles = i;
    }
    // Naming a driver turns SDL's batching off unless the hint asks for it.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    renderer = SDL_CreateRenderer(window, gles, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    return renderer != nullptr;
  }
  // Before SDL_Quit.
  void Close() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
  }
  ~PlainSdl() { Close(); }
  // A static, alpha-blended, bilinearly filtered texture of 0xAARRGGBB pixels.
  SDL_Texture* Texture(int w, int h, const std::vector<uint32_t>& argb) const {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
  }
};

// A full-screen background: soft colour gradients with a little noise, opaque.
inline std::vector<uint32_t> Background(int w, int h) {
  std::vector<uint32_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t r = uint32_t(40 + 120 * x / w), g = uint32_t(90 + 100 * y / h);
      const uint32_t b = uint32_t(60 + ((x * 7 + y * 13) & 31));
      px[size_t(y) * w + x] = 0xff000000u | r << 16 | g << 8 | b;
    }
  return px;
}

// A round picture with soft edges, coloured after k.
inline std::vector<uint32_t> Blob(int size, int k) {
  std::vector<uint32_t> px(size_t(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = x - size / 2 + 0.5f, dy = y - size / 2 + 0.5f;
      const float d = std::sqrt(dx * dx + dy * dy) / float(size / 2);
      const uint32_t a = d >= 1 ? 0 : uint32_t(255 * (1 - d * d));
      const uint32_t r = uint32_t(80 + (k * 53) % 176), g = uint32_t(80 + (k * 97) % 176);
      const uint32_t b = uint32_t(60 + (k * 31) % 196);
      px[size_t(y) * size + x] = a << 24 | r << 16 | g << 8 | b;
    }
  return px;
}

struct Stats {
  double min = 0, median = 0;
};

inline Stats Summarise(std::vector<double> v) {
  Stats s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.min = v.front();
  s.median = v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  return s;
}

// Runs the sides round by round: in each round every side runs `frames` frames, the
// order turning from round to round, so that drifts of a shared machine hit all alike.
// Answers each side's milliseconds per frame, one value per round.
inline std::vector<std::vector<double>> Interleave(int rounds, int frames,
                                                   const std::vector<std::function<void()>>& sides) {
  std::vector<std::vector<double>> ms(sides.size());
  for (const auto& side : sides) side();  // warm up
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < sides.size(); ++k) {
      const size_t s = (k + size_t(r)) % sides.size();
      const double t0 = NowMs();
      for (int f = 0; f < frames; ++f) sides[s]();
      ms[s].push_back((NowMs() - t0) / frames);
    }
  }
  return ms;
}

// "min / median" of a side in milliseconds, and a ratio "min-ratio / median-ratio".
inline std::string Cell(const Stats& s) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f / %.3f", s.min, s.median);
  return buf;
}
inline std::string Ratio(const Stats& a, const Stats& b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f / %.2f", b.min > 0 ? a.min / b.min : 0.0,
                b.median > 0 ? a.median / b.median : 0.0);
  return buf;
}

// The machine's load while the figures were taken, for the record.
inline std::string Load() {
  std::string s;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    char buf[128] = {};
    if (std::fgets(buf, sizeof buf, f)) s = buf;
    std::fclose(f);
  }
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

inline int ArgInt(int argc, char** argv, const char* name, int def) {
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], name)) return std::max(1, std::atoi(argv[i + 1]));
  return def;
}

inline bool ArgFlag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], name)) return true;
  return false;
}

inline std::string ArgString(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], name)) return argv[i + 1];
  return "";
}

// Writes 0xAARRGGBB pixels as a PNG file.
inline bool WritePng(const std::string& path, const std::vector<uint32_t>& argb, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.data()), w, h,
                                                      32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
}

// The layer started headless on a fresh content folder under /tmp, with its 1024x768
// display, and the plain side's window beside it; both go at Stop.
struct Sides {
  std::string content;
  PlainSdl plain;

  bool Start(const char* tag) {
    std::string tmpl = std::string("/tmp/") + tag + ".XXXXXX";
    if (!mkdtemp(&tmpl[0])) return false;
    content = tmpl;
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = content;
    o.prefsDir = content + "/prefs";
    o.logFile = content + "/log.txt";
    TPlatform* p = TPlatform::Startup(o);
    if (!p || !p->SetDisplay(1024, 768, false) || !plain.Open(1024, 768)) {
      std::fprintf(stderr, "no display\n");
      return false;
    }
    return true;
  }
  void Stop() {
    plain.Close();
    TPlatform::Shutdown();
    if (!content.empty()) std::system(("rm -rf '" + content + "'").c_str());
    content.clear();
  }
};

// Runs one layer frame with every frame kept and writes it as a PNG.
inline void Screenshot(const std::function<void()>& frame, const std::string& path) {
  TRenderer* r = TRenderer::GetInstance();
  r->SetOption("capture_frames", "1");
  frame();
  r->SaveScreenshot(path);
  r->SetOption("capture_frames", "0");
}

}  // namespace bench
