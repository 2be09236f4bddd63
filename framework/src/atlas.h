// Texture atlas pages: content images share large textures, so that consecutive draws of
// different images from one page stay in one draw batch. Internal to the layer.
//
// Images are placed in the order they are loaded, so the images a screen loads together
// share pages. Each image sits with a border of one texel that repeats its edge texels,
// so that filtered sampling at its edges reads what a texture of its own would (the
// driver clamps to the edge); the renderer cuts quads at an image's edges, so a draw never
// samples past that border. A page lives while any of its images does; space of images
// that went away is not reused, and a page whose images are all gone is destroyed, but
// for the newest, which is kept for the next images.
#pragma once

#include <memory>
#include <vector>

#include "fw/types.h"

struct SDL_Texture;
class TTexture;

namespace fw {

class AtlasPage {
 public:
  AtlasPage(int width, int height);
  ~AtlasPage();
  AtlasPage(const AtlasPage&) = delete;
  AtlasPage& operator=(const AtlasPage&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // The page's SDL texture, made on first use (and again after a device loss) with every
  // image it holds uploaded from the image's own pixels.
  SDL_Texture* Native();
  // The renderer lost its textures: forget the SDL texture (rebuilt on use).
  void Drop();

  // Finds room for a w x h image (and its border); answers its top-left in the page.
  bool Place(int w, int h, TPoint* at);
  // Images in the page, for rebuilding; Leave when one goes away.
  void Join(TTexture* texture) { mMembers.push_back(texture); }
  void Leave(TTexture* texture);
  // Uploads an image's pixels (0xAARRGGBB, w x h) with its border at `at`.
  void Upload(const TPoint& at, int w, int h, const std::vector<uint32_t>& argb);

 private:
  struct Shelf {
    int y, height, used;
  };
  int mWidth, mHeight;
  SDL_Texture* mNative = nullptr;
  std::vector<Shelf> mShelves;
  std::vector<TTexture*> mMembers;
};

// A place for a new w x h image: a page with room (the newest pages first), or a new page.
// False when the image is too large for a page, packing is switched off, or no renderer
// exists yet.
bool PlaceInAtlas(int w, int h, std::shared_ptr<AtlasPage>* page, TPoint* at);
// The renderer lost its textures, or goes away: every page forgets its SDL texture (and
// makes it again on use). Once the renderer is gone the newest page is no longer kept.
void DropAtlasPages(bool rendererGone);
// Whether new images are packed (on by default; the renderer option "texture_atlas").
void SetAtlasEnabled(bool on);
bool AtlasEnabled();

}  // namespace fw
