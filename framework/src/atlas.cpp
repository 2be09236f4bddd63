#include "atlas.h"

#include <SDL.h>

#include <algorithm>

#include "fw/debug.h"
#include "fw/renderer.h"
#include "fw/texture.h"

namespace fw {
namespace {

// Large enough for a full-screen background and a scene's items, small enough that a
// page half used costs little.
constexpr int kPageSize = 2048;
// The border around each image: one texel repeating its edge.
constexpr int kBorder = 1;

bool gEnabled = true;

// Every page alive, and the newest, which new images go to. The newest is kept even while
// no image uses it (its space is then free again): making a page costs milliseconds, and an
// image loaded and released again and again (a particle effect's) must not pay that each
// time.
std::vector<std::weak_ptr<AtlasPage>>& Pages() {
  static std::vector<std::weak_ptr<AtlasPage>> pages;
  return pages;
}
std::shared_ptr<AtlasPage>& Newest() {
  static std::shared_ptr<AtlasPage> newest;
  return newest;
}

SDL_Renderer* Ren() {
  TRenderer* r = TRenderer::GetInstance();
  return r ? r->GetSdlRenderer() : nullptr;
}

}  // namespace

AtlasPage::AtlasPage(int width, int height) : mWidth(width), mHeight(height) {}

AtlasPage::~AtlasPage() { Drop(); }

void AtlasPage::Drop() {
  if (!mNative) return;
  if (TRenderer* r = TRenderer::GetInstance()) r->ForgetTexture(nullptr, mNative, nullptr);
  if (Ren()) SDL_DestroyTexture(mNative);
  mNative = nullptr;
}

SDL_Texture* AtlasPage::Native() {
  if (mNative) return mNative;
  SDL_Renderer* ren = Ren();
  if (!ren) return nullptr;
  mNative = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, mWidth,
                              mHeight);
  if (!mNative) {
    WriteDbg("Cannot create a %dx%d atlas page: %s", mWidth, mHeight, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(mNative, SDL_BLENDMODE_BLEND);
  // After a device loss every image comes back from its own pixels.
  std::vector<uint32_t> argb;
  for (TTexture* t : mMembers)
    if (t->GetPixels(&argb)) Upload(t->GetPageOrigin(), t->GetWidth(), t->GetHeight(), argb);
  return mNative;
}

bool AtlasPage::Place(int w, int h, TPoint* at) {
  if (mMembers.empty()) mShelves.clear();  // nothing uses the page: all of it is free
  const int cw = w + 2 * kBorder, ch = h + 2 * kBorder;
  if (cw > mWidth || ch > mHeight) return false;
  // First fit on a shelf high enough that is not much higher (so low images do not fill
  // tall shelves), else a new shelf under the last.
  for (Shelf& s : mShelves) {
    if (ch <= s.height && ch * 2 >= s.height && s.used + cw <= mWidth) {
      *at = TPoint(s.used + kBorder, s.y + kBorder);
      s.used += cw;
      return true;
    }
  }
  const int y = mShelves.empty() ? 0 : mShelves.back().y + mShelves.back().height;
  if (y + ch > mHeight) return false;
  mShelves.push_back({y, ch, cw});
  *at = TPoint(kBorder, y + kBorder);
  return true;
}

void AtlasPage::Leave(TTexture* texture) {
  mMembers.erase(std::remove(mMembers.begin(), mMembers.end(), texture), mMembers.end());
}

void AtlasPage::Upload(const TPoint& at, int w, int h, const std::vector<uint32_t>& argb) {
  if (!mNative || w <= 0 || h <= 0 || argb.size() < size_t(w) * h) return;
  // What is queued may sample the page; it is drawn before the page changes.
  if (TRenderer* r = TRenderer::GetInstance()) r->Flush();
  // The image straight from its pixels, then its frame, the edge texels repeated.
  SDL_Rect inner{at.x, at.y, w, h};
  SDL_UpdateTexture(mNative, &inner, argb.data(), w * 4);
  const int bw = w + 2 * kBorder;
  std::vector<uint32_t> strip(size_t(std::max(bw, h)) * kBorder);
  for (int bottom = 0; bottom < 2; ++bottom) {  // the rows above and below, corners included
    const uint32_t* edge = argb.data() + size_t(bottom ? h - 1 : 0) * w;
    for (int b = 0; b < kBorder; ++b)
      for (int x = 0; x < bw; ++x)
        strip[size_t(b) * bw + x] = edge[std::min(std::max(x - kBorder, 0), w - 1)];
    SDL_Rect rows{at.x - kBorder, bottom ? at.y + h : at.y - kBorder, bw, kBorder};
    SDL_UpdateTexture(mNative, &rows, strip.data(), bw * 4);
  }
  for (int right = 0; right < 2; ++right) {  // the columns left and right
    const int x = right ? w - 1 : 0;
    for (int y = 0; y < h; ++y)
      for (int b = 0; b < kBorder; ++b) strip[size_t(y) * kBorder + b] = argb[size_t(y) * w + x];
    SDL_Rect columns{right ? at.x + w : at.x - kBorder, at.y, kBorder, h};
    SDL_UpdateTexture(mNative, &columns, strip.data(), kBorder * 4);
  }
}

bool PlaceInAtlas(int w, int h, std::shared_ptr<AtlasPage>* page, TPoint* at) {
  SDL_Renderer* ren = Ren();
  if (!gEnabled || !ren || w <= 0 || h <= 0) return false;
  auto& pages = Pages();
  pages.erase(std::remove_if(pages.begin(), pages.end(),
                             [](const std::weak_ptr<AtlasPage>& p) { return p.expired(); }),
              pages.end());
  // The newest page only: the images loaded together stay together.
  std::shared_ptr<AtlasPage>& newest = Newest();
  if (newest && newest->Place(w, h, at)) {
    *page = newest;
    return true;
  }
  SDL_RendererInfo info;
  int size = kPageSize;
  if (SDL_GetRendererInfo(ren, &info) == 0) {
    if (info.max_texture_width > 0) size = std::min(size, info.max_texture_width);
    if (info.max_texture_height > 0) size = std::min(size, info.max_texture_height);
  }
  auto fresh = std::make_shared<AtlasPage>(size, size);
  if (!fresh->Place(w, h, at) || !fresh->Native()) return false;
  pages.push_back(fresh);
  newest = fresh;  // the one before lives on while its images do
  *page = fresh;
  return true;
}

void DropAtlasPages(bool rendererGone) {
  for (const std::weak_ptr<AtlasPage>& p : Pages())
    if (std::shared_ptr<AtlasPage> page = p.lock()) page->Drop();
  if (rendererGone) Newest().reset();
}

void SetAtlasEnabled(bool on) { gEnabled = on; }
bool AtlasEnabled() { return gEnabled; }

}  // namespace fw
