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
// Then the heaviest sample scene (screens/elephants.lua of the game's content), opened
// headless as the map opens it: its load (the scene's Init) against decoding the images
// it loads (its loading pictures too) with SDL2_image alone, and one frame in play (the frame pump: the scene's
// update, its drawing, the wait) against drawing the same quads, call for call, with
// plain SDL. The scene part is left out, with a line, while the content has no such
// scene.
//
//   scene_bench [--frames F] [--rounds R] [--shot PREFIX] [--content DIR] [--scene-only]
// (--scene-only: the sample scene alone)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "bench_common.h"
#include "fw/file.h"
#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/renderer.h"
#include "fw/sprite.h"
#include "fw/texture.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "scene/game_screen.h"
#include "scene/install.h"
#include "shell/event_loop.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "toolkit/font_manager.h"
#include "toolkit/install.h"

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
    // A frame outside the pump is not waited for by the layer itself: waited here, as the
    // limit's is.
    r->Flush();
    bench::WaitDrawn(r->GetSdlRenderer());
    r->EndDraw(true);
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

// --- the sample scene ------------------------------------------------------------------

const char* const kScene = "screens/elephants.lua";
const int kSceneVisit = 1, kSceneMode = 3;

// One frame's draws as the layer made them, replayed with plain SDL: a texture of its own
// per picture (from the picture's pixels), one SDL_RenderGeometry per draw call.
struct Replay {
  struct Call {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    bool clipped;
    SDL_Rect clip;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  std::vector<Call> calls;
  std::map<TTexture*, SDL_Texture*> textures;

  void Record(SDL_Renderer* ren, const TRenderer::DrawCall& d) {
    Call c;
    c.texture = nullptr;
    if (d.texture) {
      auto it = textures.find(d.texture);
      if (it == textures.end()) {
        std::vector<uint32_t> px;
        SDL_Texture* t = nullptr;
        if (d.texture->GetPixels(&px)) {
          t = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                d.texture->GetWidth(), d.texture->GetHeight());
          SDL_UpdateTexture(t, nullptr, px.data(), d.texture->GetWidth() * 4);
          SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
        it = textures.emplace(d.texture, t).first;
      }
      c.texture = it->second;
    }
    switch (d.blend) {
      case TRenderer::kBlendOpaque: c.blend = SDL_BLENDMODE_NONE; break;
      case TRenderer::kBlendAdditive: c.blend = SDL_BLENDMODE_ADD; break;
      case TRenderer::kBlendSubtractive:
      case TRenderer::kBlendMultiply: c.blend = SDL_BLENDMODE_MOD; break;
      default: c.blend = SDL_BLENDMODE_BLEND; break;
    }
    c.clipped = d.clipped;
    c.clip = SDL_Rect{d.clip.left, d.clip.top, d.clip.GetWidth(), d.clip.GetHeight()};
    for (int i = 0; i < d.count; ++i) {
      const TLitVertex& v = d.vertices[i];
      const SDL_Color col{v.color.R(), v.color.G(), v.color.B(), v.color.A()};
      c.vertices.push_back(SDL_Vertex{{v.pos.x, v.pos.y}, col, {v.uv.x, v.uv.y}});
    }
    c.indices.assign(d.indices, d.indices + d.indexCount);
    calls.push_back(std::move(c));
  }
  void Frame(SDL_Renderer* ren) const {
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    for (const Call& c : calls) {
      SDL_RenderSetClipRect(ren, c.clipped ? &c.clip : nullptr);
      if (c.texture) SDL_SetTextureBlendMode(c.texture, c.blend);
      else SDL_SetRenderDrawBlendMode(ren, c.blend);
      SDL_RenderGeometry(ren, c.texture, c.vertices.data(), int(c.vertices.size()),
                         c.indices.data(), int(c.indices.size()));
    }
    SDL_RenderSetClipRect(ren, nullptr);
    bench::WaitDrawn(ren);
    SDL_RenderPresent(ren);
  }
  void Release() {
    for (auto& t : textures)
      if (t.second) SDL_DestroyTexture(t.second);
    textures.clear();
  }
};

// Decodes a content image the way a plain SDL program loads one.
void Decode(const std::string& path) {
  SDL_Surface* raw = IMG_Load(fw::Content::Resolve(path).c_str());
  if (!raw) return;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  SDL_FreeSurface(s);
}

// The game's shell and subsystems around a headless platform on the game's content, as
// its Main sets them up, with a first profile and a progress record.
struct Game {
  TPlatform* platform = nullptr;
  TWindowManager* wm = nullptr;
  bench::PlainSdl plain;
  std::string prefs;

  bool Start(const std::string& content) {
    using namespace morvanto;
    std::string tmpl = "/tmp/scene_bench_prefs.XXXXXX";
    if (!mkdtemp(&tmpl[0])) return false;
    prefs = tmpl;
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = content;
    o.prefsDir = prefs;
    o.logFile = prefs + "/log.txt";
    platform = TPlatform::Startup(o);
    if (!platform || !platform->SetDisplay(kW, kH, false) || !plain.Open(kW, kH)) return false;
    wm = platform->GetWindowManager();
    InstallToolkit();
    InstallScene();
    RegisterWindowTypes(wm);
    RegisterStartupFunctions(wm->GetScript());
    ExtendedSoundManager::Create();
    Settings::Initialize();
    Settings::GetInstance()->CreateUser("Bench");
    GameState::Initialize();
    return wm->GetScript()->DoLuaString("OpenModal{ type = 'TModalWindow', name = 'main_loop' }");
  }
  // Opens the scene as the map does after selecting its visit; null when it does not open.
  morvanto::GameScreen* Open() {
    using namespace morvanto;
    GameState* state = GameState::Instance();
    state->SelectVisitId(unsigned(kSceneVisit));
    state->SelectGameplay(kSceneMode);
    state->SelectReward(10);
    state->SelectPausal(5);
    TModalWindow* modal = wm->PushModalScript(kScene);
    return modal ? static_cast<GameScreen*>(modal->GetChildWindow("game_screen_window")) : nullptr;
  }
  // Lets the intro run, its requester closed at once, until play begins.
  bool Play(morvanto::GameScreen* screen) {
    for (int i = 0; i < 800 && screen->GetPhase() != morvanto::kPhasePlay; ++i) {
      platform->RunFrame();
      wm->PopModal("universal_modal_window");
    }
    return screen->GetPhase() == morvanto::kPhasePlay;
  }
  // Takes every window above the main loop's off and lets them go; the opening's save,
  // written in the background, is finished here too, so that no side's clock runs while
  // the disk works for it.
  void Close() {
    const std::vector<TModalWindow*>& stack = wm->GetModalStack();
    if (stack.size() > 1) wm->PopModal(stack[1]);
    for (int i = 0; i < 20 && morvanto::gameScreenAlive; ++i) platform->RunFrame();
    TPrefs::FlushWrites();
  }
  void Stop() {
    using namespace morvanto;
    if (!platform) return;
    plain.Close();
    wm->DestroyAll();
    FontManager::Destroy();
    GameScreen::ReleaseGlobalItems();
    GameState::Deinitialize();
    Settings::Destroy();
    ExtendedSoundManager::Destroy();
    TPlatform::Shutdown();
    platform = nullptr;
    std::system(("rm -rf '" + prefs + "'").c_str());
  }
};

void RunSampleScene(const std::string& content, int rounds, int frames) {
  std::printf("\nsample scene %s (content %s), load %s\n", kScene, content.c_str(),
              bench::Load().c_str());
  if (!std::ifstream(content + "/" + kScene).good()) {
    std::printf("  not in the content: the scene part is left out\n");
    return;
  }
  Game game;
  if (!game.Start(content)) {
    std::printf("  the game does not start headless\n");
    game.Stop();
    return;
  }
  // The pictures the opening decodes: every content image alive once the scene is open
  // (none is alive before), and the two loading pictures, which Init lets go again.
  morvanto::GameScreen* screen = game.Open();
  std::vector<std::string> images = {"images/loading_screen.png", "images/loading_progress.png"};
  for (TTexture* t : TTexture::AllLive())
    if (!t->GetPath().empty()) images.push_back(t->GetPath());
  if (!screen || !game.Play(screen)) {
    std::printf("  the scene does not open or never reaches play\n");
    game.Stop();
    return;
  }
  std::sort(images.begin(), images.end());
  images.erase(std::unique(images.begin(), images.end()), images.end());

  // One frame in play, recorded, against its replay with plain SDL.
  TRenderer* r = TRenderer::GetInstance();
  Replay replay;
  r->SetDrawObserver([&](const TRenderer::DrawCall& d) { replay.Record(game.plain.renderer, d); });
  game.platform->RunFrame();
  r->SetDrawObserver(nullptr);
  const uint32_t batches = r->GetBatchCount();
  const auto frame = bench::Interleave(rounds, frames, {[&] {
                                                          game.platform->RunFrame();  // waits
                                                        },
                                                        [&] { replay.Frame(game.plain.renderer); }});
  replay.Release();
  game.Close();

  // Loading: opening the scene (its Init, with its loading-bar frames drawn) against
  // decoding its pictures alone; the scene is closed again outside the clock.
  std::vector<double> opening, decoding;
  for (int round = 0; round < rounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      const double t0 = bench::NowMs();
      if ((side + round) % 2 == 0) {
        const bool open = game.Open() != nullptr;
        bench::WaitDrawn(r->GetSdlRenderer());
        opening.push_back(bench::NowMs() - t0);
        if (open) game.Close();
      } else {
        for (const std::string& path : images) Decode(path);
        decoding.push_back(bench::NowMs() - t0);
      }
    }
  }
  const bench::Stats l = bench::Summarise(opening), d = bench::Summarise(decoding);
  const bench::Stats f = bench::Summarise(frame[0]), p = bench::Summarise(frame[1]);
  std::printf("  %zu images; ms, min / median\n", images.size());
  std::printf("  %-28s %18s %18s %12s\n", "", "layer", "plain", "ratio");
  std::printf("  %-28s %18s %18s %12s\n", "load / decoding its images", bench::Cell(l).c_str(),
              bench::Cell(d).c_str(), bench::Ratio(l, d).c_str());
  std::printf("  %-28s %18s %18s %12s\n", "frame / drawing its quads", bench::Cell(f).c_str(),
              bench::Cell(p).c_str(), bench::Ratio(f, p).c_str());
  std::printf("  a frame: %zu draw calls, %u batches in the layer\n", replay.calls.size(), batches);
  game.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = bench::ArgInt(argc, argv, "--frames", 10);
  const int rounds = bench::ArgInt(argc, argv, "--rounds", 7);
  const std::string shot = bench::ArgString(argc, argv, "--shot");
  std::string content = bench::ArgString(argc, argv, "--content");
  if (content.empty()) content = MORVANTO_DEFAULT_CONTENT;
  if (bench::ArgFlag(argc, argv, "--scene-only")) {
    RunSampleScene(content, rounds, frames);
    return 0;
  }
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
  RunSampleScene(content, rounds, frames);
  return 0;
}
