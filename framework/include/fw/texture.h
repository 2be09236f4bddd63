// Textures: images loaded from the content (PNG, JPEG), text runs, and render targets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "fw/types.h"

struct SDL_Texture;
struct SDL_Surface;
class TRenderer;
namespace fw {
class AtlasPage;
}

class TTexture : public boost::enable_shared_from_this<TTexture> {
 public:
  // Get flags.
  enum Flags {
    kPointSample = 1,  // always drawn with nearest-texel sampling (pixel-exact images)
  };

  // The largest content image: a PNG or JPEG whose header declares more than this many
  // pixels on a side, or in all, stops the program (a fatal content error naming the file)
  // before it is decoded.
  static constexpr int kMaxImageSide = 8192;
  static constexpr int kMaxImagePixels = 8192 * 4096;

  // The texture of a content image (PNG or JPEG), shared: a path asked for again while
  // someone still holds its texture gives the same texture, decoded once. An empty pointer
  // when the file is missing, is of another kind or cannot be decoded (with a log line).
  static boost::shared_ptr<TTexture> Get(const std::string& path, int flags = 0);
  // The same, always point-sampled: for images shown pixel for pixel (the cursor).
  static boost::shared_ptr<TTexture> GetSimple(const std::string& path);
  // Colour from `file`, alpha from `alphaFile`: its alpha channel when it has one, else
  // its grey level. An alpha image of another size is stretched over the colour image.
  static boost::shared_ptr<TTexture> GetMerged(const std::string& file,
                                               const std::string& alphaFile, int flags = 0);
  // A render target of the given size, cleared to transparent black (see
  // TRenderer::BeginRenderTarget). `flags` is reserved (0). Empty when the size is not
  // positive or the driver refuses.
  static boost::shared_ptr<TTexture> Create(int width, int height, int flags = 0);
  // A texture from 0xAARRGGBB pixels (rows top to bottom). Not cached.
  static boost::shared_ptr<TTexture> FromPixels(int width, int height,
                                                const std::vector<uint32_t>& argb,
                                                int flags = 0);

  ~TTexture();
  TTexture(const TTexture&) = delete;
  TTexture& operator=(const TTexture&) = delete;

  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  // Size of the texture in memory, which texture coordinates span. Equal to the image size
  // with this renderer.
  TPoint GetInternalSize() const { return TPoint(mWidth, mHeight); }
  bool IsRenderTarget() const { return mTarget; }
  const std::string& GetPath() const { return mPath; }
  int GetFlags() const { return mFlags; }

  // Alpha of a texel (0 to 255), kept on the CPU side for pixel hit tests. Coordinates
  // outside the texture wrap round. A render target answers from its last read-back
  // (see RefreshAlpha), 255 before any.
  uint8_t GetAlpha(int x, int y) const;
  // Reads a render target's pixels back so that GetAlpha follows what was drawn into it.
  void RefreshAlpha();
  // The texture's pixels as 0xAARRGGBB (re-read from the file for content images).
  bool GetPixels(std::vector<uint32_t>* argb) const;
  // A surface with the texture's pixels, owned by the caller (SDL_FreeSurface).
  SDL_Surface* CreateSurface() const;

  // --- internal ---------------------------------------------------------------------------
  // The SDL texture, created on first use (and again after a device reset). For an image
  // that shares an atlas page, the page's texture.
  SDL_Texture* Native();
  // A texture of the image's own even when it lies in an atlas page (made on first use).
  SDL_Texture* NativeOwn();
  // Whether the texture's texels lie in an atlas page (see atlas.h), and where: its
  // top-left texel in the page, and the page's size.
  bool InAtlas() const { return mPage != nullptr; }
  TPoint GetPageOrigin() const { return mPageAt; }
  TPoint GetPageSize() const;
  // A copy with premultiplied colour, for the multiply mode.
  SDL_Texture* NativePremultiplied();
  // Target content changed (drawn into): the premultiplied copy is stale.
  void MarkDrawn() { ++mGeneration; }
  // The renderer lost its textures: forget the SDL objects (they are rebuilt on use).
  void DropNative(bool rendererGone);
  bool IsPointSampled() const { return (mFlags & kPointSample) != 0; }

  // Every live texture (the renderer rebuilds them after a device loss).
  static std::vector<TTexture*> AllLive();

 private:
  TTexture();
  bool Upload(const std::vector<uint32_t>& argb);
  bool LoadSource(std::vector<uint32_t>* argb, int* w, int* h) const;

  std::string mPath, mAlphaPath;  // content paths; empty for targets and pixel textures
  int mFlags = 0;
  int mWidth = 0, mHeight = 0;
  bool mTarget = false;
  SDL_Texture* mNative = nullptr;
  SDL_Texture* mPremul = nullptr;
  uint32_t mGeneration = 0, mPremulGeneration = ~0u;
  std::vector<uint8_t> mAlpha;
  std::vector<uint32_t> mKeep;  // pixels kept for textures without a file (FromPixels)
  std::vector<uint32_t> mPending;  // pixels waiting for a renderer
  bool mTargetLost = false;
  std::shared_ptr<fw::AtlasPage> mPage;  // the atlas page holding the texels, if any
  TPoint mPageAt;
};
