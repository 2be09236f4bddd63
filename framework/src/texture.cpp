/*
 * Turns PNG and JPEG content files, caller-supplied pixels and render targets into TTexture
 * objects whose SDL textures can be dropped and made again. GetMerged asks the cache, decodes
 * through LoadSource and Decode, and puts the pixels on a shared atlas page or in a texture of
 * their own. Native hands out the SDL texture and makes it on demand, so objects can be built
 * before a renderer exists. GetPixels fetches the image again for the premultiplied copy, the
 * alpha table and surfaces, and mGeneration tells when that copy is stale.
 */
#include "fw/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>

#include "atlas.h"
#include "fw/debug.h"
#include "fw/file.h"
#include "fw/renderer.h"

namespace {

// Plain pointers without ownership: the constructor adds an entry and the destructor removes it.
std::vector<TTexture*>& Live() {
  static std::vector<TTexture*> live;
  return live;
}

// Weak pointers, so the cache does not keep an image alive once its last user lets go.
std::map<std::string, boost::weak_ptr<TTexture>>& Cache() {
  static std::map<std::string, boost::weak_ptr<TTexture>> cache;
  return cache;
}

// Null while there is no renderer. GetMerged, Create and FromPixels can still succeed then and
// leave the upload for later.
SDL_Renderer* Ren() {
  TRenderer* r = TRenderer::GetInstance();
  return r ? r->GetSdlRenderer() : nullptr;
}

// The kinds of image a content pack may hold, told by their first bytes, and the size
// their header declares, read before anything is decoded.
enum class ImageKind { kUnknown, kPng, kJpeg };

// The caller must have checked that at + bytes lies within d, and at most four bytes fit the
// result. The bytes 01 02 give 258.
uint32_t BigEndian(const std::string& d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | uint8_t(d[at + size_t(i)]);
  return v;
}

// The kind and the declared width and height; false when the header is cut short.
bool ReadImageHeader(const std::string& d, ImageKind* kind, uint64_t* w, uint64_t* h) {
  *kind = ImageKind::kUnknown;
  // Data shorter than the signature compares unequal and goes on to the JPEG test.
  if (d.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0) {
    *kind = ImageKind::kPng;
    // IHDR has to be the first chunk, with the width at byte 16 and the height at byte 20, so 24
    // bytes are enough.
    if (d.size() < 24 || d.compare(12, 4, "IHDR") != 0) return false;
    *w = BigEndian(d, 16, 4);
    *h = BigEndian(d, 20, 4);
    return true;
  }
  if (d.size() < 2 || uint8_t(d[0]) != 0xff || uint8_t(d[1]) != 0xd8) return false;
  *kind = ImageKind::kJpeg;
  // Segments up to the first frame header (SOF0..SOF15 but DHT, JPG and DAC).
  size_t at = 2;
  // A round needs four bytes: the marker pair and the two-byte segment length.
  while (at + 4 <= d.size()) {
    if (uint8_t(d[at]) != 0xff) return false;
    const uint8_t marker = uint8_t(d[at + 1]);
    if (marker == 0xff) { ++at; continue; }  // fill byte
    // These markers stand alone and have no length field.
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { at += 2; continue; }
    if (marker == 0xd9 || marker == 0xda) return false;  // no frame header before the data
    const uint32_t length = BigEndian(d, at + 2, 2);
    const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 &&
                       marker != 0xcc;
    if (frame) {
      // Marker 2, length 2, sample precision 1, height 2 and width 2 make nine bytes, with the
      // height before the width.
      if (at + 9 > d.size()) return false;
      *h = BigEndian(d, at + 5, 2);
      *w = BigEndian(d, at + 7, 2);
      return true;
    }
    // The length counts its own two bytes but not the marker, so from offset 2 a length of 16
    // leads to 20. Even a length of 0 moves on by two, so the loop ends.
    at += 2 + length;
  }
  // The kind is already kJpeg here, which lets Decode report a damaged header and not an unknown
  // format.
  return false;
}

// The whole of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& full, std::string* data) {
  FILE* f = std::fopen(full.c_str(), "rb");
  if (!f) return false;
  // Each step counts only if the one before it worked, and the file is closed in either case. An
  // empty file succeeds with empty data, which ReadImageHeader then refuses.
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    data->resize(size_t(size));
    ok = std::fread(&(*data)[0], 1, data->size(), f) == data->size();
  }
  std::fclose(f);
  return ok;
}

// PNG files of 8- or 16-bit RGB or RGBA without a transparent colour (what content images
// nearly always are) are decoded by libpng straight into the caller's pixels, which libpng
// lays out as 0xAARRGGBB itself: no picture of SDL's in between and no conversion pass.
// The transformations are SDL2_image's, so the pixels are the ones it would give; any
// other PNG, and any that libpng rejects, is left to SDL2_image.
struct PngBytes {
  // Borrowed, so the string must outlive the decoding. The field at is the next unread byte and
  // does not pass the end.
  const std::string* data;
  size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  PngBytes* in = static_cast<PngBytes*>(png_get_io_ptr(png));
  // Comparing with the bytes left cannot wrap around, as at + count might. png_error does not
  // return; it jumps to the setjmp in DecodePngDirectly.
  if (count > in->data->size() - in->at) png_error(png, "the file ends early");
  std::memcpy(out, in->data->data() + in->at, count);
  in->at += count;
}

// Runs under the caller's setjmp: a libpng error jumps back over it, so it holds nothing
// that would need destroying.
bool ReadPng(png_structp png, png_infop info, std::vector<uint32_t>* argb,
             std::vector<png_bytep>* rows, int* w, int* h, bool* hadAlpha) {
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
  if ((colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) ||
      png_get_valid(png, info, PNG_INFO_tRNS) || width == 0 || height == 0)
    return false;
  // Transformations have to be requested after the header is read and before png_read_update_info,
  // which works out the row layout they lead to.
  png_set_strip_16(png);
  png_set_interlace_handling(png);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  png_set_bgr(png);  // B, G, R, A in memory
  if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
  png_set_swap_alpha(png);  // A, R, G, B in memory
  if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
#endif
  png_read_update_info(png, info);
  // A row must now take four bytes a pixel, 40 for a width of 10, or it would not match the row
  // pointers set up below.
  if (png_get_rowbytes(png, info) != size_t(width) * 4) return false;
  // Sized before the row pointers are taken, since a later resize could move the pixels.
  argb->resize(size_t(width) * height);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    (*rows)[y] = reinterpret_cast<png_bytep>(argb->data() + size_t(y) * width);
  // Goes through all passes of an interlaced file by itself.
  png_read_image(png, rows->data());
  *w = int(width);
  *h = int(height);
  if (hadAlpha) *hadAlpha = colour == PNG_COLOR_TYPE_RGB_ALPHA;
  return true;
}

bool DecodePngDirectly(const std::string& data, std::vector<uint32_t>* argb, int* w, int* h,
                       bool* hadAlpha) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  PngBytes in{&data, 0};
  // Kept here and not in ReadPng, so that a jump out of libpng skips no destructor.
  std::vector<png_bytep> rows;
  bool ok = false;
  // setjmp gives 0 at first and non-zero after a libpng error, which skips the block with ok still
  // false. The pixels may be half filled by then; Decode fills them anew through SDL2_image.
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &in, ReadPngBytes);
    ok = ReadPng(png, info, argb, &rows, w, h, hadAlpha);
  }
  // Reached on success and after an error alike, so the libpng structures are freed once on either
  // path.
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  return ok;
}

// Decodes a content image into 0xAARRGGBB pixels. `hadAlpha` tells whether the file
// carries an alpha channel (or a transparent colour key). Only PNG and JPEG files are
// read, and one whose header declares more pixels than TTexture::kMaxImageSide and
// kMaxImagePixels allow stops the program before anything is decoded.
bool Decode(const std::string& path, std::vector<uint32_t>* argb, int* w, int* h, bool* hadAlpha) {
  const std::string full = fw::Content::Resolve(path);
  if (full.empty()) return false;
  std::string data;
  if (!ReadWholeFile(full, &data)) {
    WriteDbg("Cannot load image '%s': the file cannot be read", path.c_str());
    return false;
  }
  ImageKind kind = ImageKind::kUnknown;
  uint64_t declaredW = 0, declaredH = 0;
  if (!ReadImageHeader(data, &kind, &declaredW, &declaredH)) {
    WriteDbg("Cannot load image '%s': %s", path.c_str(),
             kind == ImageKind::kUnknown ? "not a PNG or JPEG file" : "its header is damaged");
    return false;
  }
  // The product is taken in 64 bits, where two 32-bit values cannot overflow.
  if (declaredW > uint64_t(TTexture::kMaxImageSide) || declaredH > uint64_t(TTexture::kMaxImageSide) ||
      declaredW * declaredH > uint64_t(TTexture::kMaxImagePixels))
    fw::FatalContentError(
        "Image '%s' is %llu x %llu pixels: at most %d on a side and %d in all are allowed",
        path.c_str(), static_cast<unsigned long long>(declaredW),
        static_cast<unsigned long long>(declaredH), TTexture::kMaxImageSide,
        TTexture::kMaxImagePixels);
  // A failure here is not final: the same bytes go to SDL2_image next.
  if (kind == ImageKind::kPng && DecodePngDirectly(data, argb, w, h, hadAlpha)) return true;
  // The stream reads data in place, so data must outlive it. The 1 passed below makes
  // IMG_LoadTyped_RW close the stream, even if loading fails.
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
  SDL_Surface* raw = rw ? IMG_LoadTyped_RW(rw, 1, kind == ImageKind::kPng ? "PNG" : "JPG") : nullptr;
  if (!raw) {
    WriteDbg("Cannot load image '%s': %s", path.c_str(), IMG_GetError());
    return false;
  }
  // A palette image may carry its transparency in the colour table alone, so the entries are
  // checked when nothing else shows alpha.
  if (hadAlpha) {
    Uint32 key;
    *hadAlpha = SDL_ISPIXELFORMAT_ALPHA(raw->format->format) || raw->format->Amask != 0 ||
                SDL_GetColorKey(raw, &key) == 0;
    if (raw->format->palette && !*hadAlpha) {
      for (int i = 0; i < raw->format->palette->ncolors; ++i)
        if (raw->format->palette->colors[i].a != 255) *hadAlpha = true;
    }
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    WriteDbg("Cannot convert image '%s': %s", path.c_str(), SDL_GetError());
    return false;
  }
  *w = s->w;
  *h = s->h;
  argb->resize(size_t(s->w) * s->h);
  SDL_LockSurface(s);
  // Copied row by row because the pitch may be larger than the width times 4.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(argb->data() + size_t(y) * s->w, static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                size_t(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

// Takes w * h packed pixels, hence the pitch of w * 4. The caller owns the result, and null means
// the texture could not be created.
SDL_Texture* MakeStatic(SDL_Renderer* ren, int w, int h, const uint32_t* argb) {
  SDL_Texture* t = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) {
    WriteDbg("Cannot create a %dx%d texture: %s", w, h, SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(t, nullptr, argb, w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace

TTexture::TTexture() { Live().push_back(this); }

TTexture::~TTexture() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // The page and then the renderer are told that this object goes before its SDL textures are
  // destroyed.
  if (mPage) mPage->Leave(this);
  if (TRenderer* r = TRenderer::GetInstance()) r->ForgetTexture(this, mNative, mPremul);
  // SDL frees textures together with their renderer, so with no renderer left the handles must not
  // be touched.
  if (Ren()) {
    if (mNative) SDL_DestroyTexture(mNative);
    if (mPremul) SDL_DestroyTexture(mPremul);
  }
}

// A copy, so the caller can walk it while textures come and go. It does not keep the textures
// themselves alive.
std::vector<TTexture*> TTexture::AllLive() { return Live(); }

// Decodes the file anew on each call and, if there is a mask, replaces the image's own alpha with
// it. Render targets and textures made from pixels have no path and give false. If the mask fails,
// argb already holds the unmasked image, so use it only on true.
bool TTexture::LoadSource(std::vector<uint32_t>* argb, int* w, int* h) const {
  if (mPath.empty()) return false;
  if (!Decode(mPath, argb, w, h, nullptr)) return false;
  if (mAlphaPath.empty()) return true;
  std::vector<uint32_t> mask;
  int mw = 0, mh = 0;
  bool maskAlpha = false;
  if (!Decode(mAlphaPath, &mask, &mw, &mh, &maskAlpha)) return false;
  for (int y = 0; y < *h; ++y) {
    // Nearest sampling fits a mask of another size: with an image height of 100 and a mask height
    // of 50, row 99 reads row 49. The 64-bit product avoids overflow.
    const int my = int((int64_t(y) * mh) / *h);
    for (int x = 0; x < *w; ++x) {
      const int mx = int((int64_t(x) * mw) / *w);
      const uint32_t m = mask[size_t(my) * mw + mx];
      uint32_t a;
      if (maskAlpha) {
        a = m >> 24;
      } else {
        // A mask without alpha is read by its brightness. The weights add up to 256, so white
        // gives 255 and black 0.
        const uint32_t r = (m >> 16) & 255, g = (m >> 8) & 255, b = m & 255;
        a = (r * 77 + g * 150 + b * 29 + 128) >> 8;
      }
      uint32_t& p = (*argb)[size_t(y) * *w + x];
      p = (p & 0x00ffffffu) | (a << 24);
    }
  }
  return true;
}

// Overwrites mNative without freeing it, so call it only while that is null. argb must hold mWidth
// * mHeight pixels.
bool TTexture::Upload(const std::vector<uint32_t>& argb) {
  SDL_Renderer* ren = Ren();
  if (!ren) return false;
  mNative = MakeStatic(ren, mWidth, mHeight, argb.data());
  return mNative != nullptr;
}

// Gives null for an unknown key and for an image whose last user is gone; in the second case the
// dead entry is removed.
static boost::shared_ptr<TTexture> Lookup(const std::string& key) {
  auto it = Cache().find(key);
  if (it == Cache().end()) return boost::shared_ptr<TTexture>();
  boost::shared_ptr<TTexture> t = it->second.lock();
  if (!t) Cache().erase(it);
  return t;
}

boost::shared_ptr<TTexture> TTexture::GetMerged(const std::string& file,
                                                const std::string& alphaFile, int flags) {
  if (file.empty()) return boost::shared_ptr<TTexture>();
  // The flags are part of the key, so one file loaded both filtered and point-sampled gives two
  // textures.
  const std::string key = file + '\n' + alphaFile + '\n' + std::to_string(flags);
  if (boost::shared_ptr<TTexture> t = Lookup(key)) return t;
  boost::shared_ptr<TTexture> t(new TTexture());
  t->mPath = file;
  t->mAlphaPath = alphaFile;
  t->mFlags = flags;
  std::vector<uint32_t> argb;
  if (!t->LoadSource(&argb, &t->mWidth, &t->mHeight)) return boost::shared_ptr<TTexture>();
  // Alpha is kept in memory so that GetAlpha needs no decoding and no read back.
  t->mAlpha.resize(argb.size());
  for (size_t i = 0; i < argb.size(); ++i) t->mAlpha[i] = uint8_t(argb[i] >> 24);
  // Filtered content images share atlas pages; point-sampled ones keep textures of their
  // own, since the sampling mode belongs to a whole texture.
  std::shared_ptr<fw::AtlasPage> page;
  if (!(flags & kPointSample) && fw::PlaceInAtlas(t->mWidth, t->mHeight, &page, &t->mPageAt)) {
    // mNative stays null for an image on a page; Native asks the page for its texture instead.
    t->mPage = page;
    page->Join(t.get());
    page->Upload(t->mPageAt, t->mWidth, t->mHeight, argb);
  } else if (Ren()) {
    if (!t->Upload(argb)) return boost::shared_ptr<TTexture>();
  } else {
    t->mPending.swap(argb);  // uploaded when a renderer exists
  }
  // Only a finished texture is cached, so a failed load is tried again at the next request.
  Cache()[key] = t;
  return t;
}

boost::shared_ptr<TTexture> TTexture::Get(const std::string& path, int flags) {
  return GetMerged(path, "", flags);
}

boost::shared_ptr<TTexture> TTexture::GetSimple(const std::string& path) {
  return GetMerged(path, "", kPointSample);
}

// Without a renderer the object is returned all the same and Native makes the target later. It
// starts without an alpha table, so GetAlpha gives 255 until RefreshAlpha has run.
boost::shared_ptr<TTexture> TTexture::Create(int width, int height, int flags) {
  if (width <= 0 || height <= 0) return boost::shared_ptr<TTexture>();
  boost::shared_ptr<TTexture> t(new TTexture());
  t->mTarget = true;
  t->mWidth = width;
  t->mHeight = height;
  t->mFlags = flags;
  if (Ren() && !t->Native()) return boost::shared_ptr<TTexture>();
  return t;
}

// No file stands behind these pixels, so mKeep holds a copy for later uploads. Pixels beyond width
// * height are ignored, and too few give null.
boost::shared_ptr<TTexture> TTexture::FromPixels(int width, int height,
                                                 const std::vector<uint32_t>& argb, int flags) {
  if (width <= 0 || height <= 0 || argb.size() < size_t(width) * height)
    return boost::shared_ptr<TTexture>();
  boost::shared_ptr<TTexture> t(new TTexture());
  t->mWidth = width;
  t->mHeight = height;
  t->mFlags = flags;
  t->mKeep.assign(argb.begin(), argb.begin() + size_t(width) * height);
  t->mAlpha.resize(t->mKeep.size());
  for (size_t i = 0; i < t->mKeep.size(); ++i) t->mAlpha[i] = uint8_t(t->mKeep[i] >> 24);
  if (Ren() && !t->Upload(t->mKeep)) return boost::shared_ptr<TTexture>();
  return t;
}

// For an atlas image this is the size of the whole page, matching the texture that Native returns.
TPoint TTexture::GetPageSize() const {
  return mPage ? TPoint(mPage->Width(), mPage->Height()) : TPoint(mWidth, mHeight);
}

SDL_Texture* TTexture::Native() {
  if (mPage) return mPage->Native();
  return NativeOwn();
}

// Returns the existing texture or makes one. The result is null without a renderer or when the
// making fails, and the next call tries again.
SDL_Texture* TTexture::NativeOwn() {
  if (mNative) return mNative;
  SDL_Renderer* ren = Ren();
  if (!ren) return nullptr;
  if (mTarget) {
    mNative = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, mWidth,
                                mHeight);
    if (!mNative) {
      WriteDbg("Cannot create a %dx%d render target: %s", mWidth, mHeight, SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(mNative, SDL_BLENDMODE_BLEND);
    // A new target starts transparent, whatever the driver handed out.
    TRenderer::GetInstance()->Flush();
    // The current target is remembered and bound again after the clear, so that creating a target
    // does not redirect other drawing.
    SDL_Texture* was = SDL_GetRenderTarget(ren);
    if (SDL_SetRenderTarget(ren, mNative) == 0) {
      SDL_Rect clip;
      const bool clipped = SDL_RenderIsClipEnabled(ren);
      SDL_RenderGetClipRect(ren, &clip);
      SDL_RenderSetClipRect(ren, nullptr);
      SDL_SetRenderDrawColor(ren, 0, 0, 0, 0);
      SDL_RenderClear(ren);
      SDL_SetRenderTarget(ren, was);
      if (clipped) SDL_RenderSetClipRect(ren, &clip);
    }
    // The target exists again but is empty. The higher generation makes NativePremultiplied
    // rebuild its copy.
    mTargetLost = false;
    ++mGeneration;
    return mNative;
  }
  if (!mPending.empty()) {
    Upload(mPending);
    // Swapping with an empty vector frees the memory, which clear would not do. Later uploads
    // decode the file again.
    std::vector<uint32_t>().swap(mPending);
  } else if (!mKeep.empty()) {
    Upload(mKeep);
  } else {
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    // A file whose size has changed since it was first loaded is not uploaded, as mWidth, mHeight
    // and the alpha table still describe the old one.
    if (LoadSource(&argb, &w, &h) && w == mWidth && h == mHeight) Upload(argb);
  }
  return mNative;
}

// A target is read back from SDL, kept or pending pixels are copied, and otherwise the file is
// decoded again, which is slow. Use argb only on true.
bool TTexture::GetPixels(std::vector<uint32_t>* argb) const {
  if (mTarget) {
    TRenderer* r = TRenderer::GetInstance();
    SDL_Renderer* ren = Ren();
    if (!r || !ren || !mNative) return false;
    r->Flush();
    SDL_Texture* was = SDL_GetRenderTarget(ren);
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(ren);
    SDL_RenderGetClipRect(ren, &clip);
    if (SDL_SetRenderTarget(ren, mNative) != 0) return false;
    argb->assign(size_t(mWidth) * mHeight, 0);
    const int rc = SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, argb->data(),
                                        mWidth * 4);
    // Done before the result is examined, so a failed read also puts the old target back.
    SDL_SetRenderTarget(ren, was);
    if (clipped) SDL_RenderSetClipRect(ren, &clip);
    return rc == 0;
  }
  if (!mKeep.empty()) {
    *argb = mKeep;
    return true;
  }
  if (!mPending.empty()) {
    *argb = mPending;
    return true;
  }
  int w = 0, h = 0;
  return LoadSource(argb, &w, &h) && w == mWidth && h == mHeight;
}

SDL_Texture* TTexture::NativePremultiplied() {
  // The copy is good as long as the generation it was made from is current.
  if (mPremul && mPremulGeneration == mGeneration) return mPremul;
  SDL_Renderer* ren = Ren();
  // Native is called for its effect: a target must exist before GetPixels can read it, and making
  // it raises the generation.
  if (!ren || !Native()) return nullptr;
  std::vector<uint32_t> argb;
  // When the pixels cannot be read, the plain texture stands in. An atlas image gives null,
  // because its plain texture is a whole page.
  if (!GetPixels(&argb)) return mPage ? nullptr : mNative;
  for (uint32_t& p : argb) {
    const uint32_t a = p >> 24;
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255, which is 100.
    // Alpha 255 leaves a channel unchanged.
    const uint32_t r = (((p >> 16) & 255) * a + 127) / 255;
    const uint32_t g = (((p >> 8) & 255) * a + 127) / 255;
    const uint32_t b = ((p & 255) * a + 127) / 255;
    p = (a << 24) | (r << 16) | (g << 8) | b;
  }
  if (mPremul) {
    TRenderer::GetInstance()->ForgetTexture(nullptr, nullptr, mPremul);
    SDL_DestroyTexture(mPremul);
  }
  mPremul = MakeStatic(ren, mWidth, mHeight, argb.data());
  mPremulGeneration = mGeneration;
  return mPremul ? mPremul : mPage ? nullptr : mNative;
}

// Frees the SDL textures but keeps the object, and the next Native call builds them again. The
// handles are destroyed without asking for a renderer, so they must still be valid at this point.
void TTexture::DropNative(bool rendererGone) {
  if (mPage) mPage->Drop();
  if (TRenderer* r = TRenderer::GetInstance()) r->ForgetTexture(nullptr, mNative, mPremul);
  if (mNative) SDL_DestroyTexture(mNative);
  if (mPremul) SDL_DestroyTexture(mPremul);
  mNative = mPremul = nullptr;
  if (mTarget) {
    // Files and kept pixels can be uploaded again, but what was drawn into a target is lost. The
    // flag says so until NativeOwn makes a new one.
    mTargetLost = true;
    ++mGeneration;
  }
  (void)rendererGone;
}

uint8_t TTexture::GetAlpha(int x, int y) const {
  if (mWidth <= 0 || mHeight <= 0) return 0;
  // Coordinates wrap as in a tiled image: with a width of 64, -1 becomes 63 and 64 becomes 0. The
  // size test above rules out a modulo by zero.
  x %= mWidth;
  if (x < 0) x += mWidth;
  y %= mHeight;
  if (y < 0) y += mHeight;
  // Without a table the texture counts as opaque.
  if (mAlpha.empty()) return 255;
  return mAlpha[size_t(y) * mWidth + x];
}

// For targets only, since the others get their table when they are made. If the read fails, the
// old table stays.
void TTexture::RefreshAlpha() {
  if (!mTarget) return;
  std::vector<uint32_t> argb;
  if (!GetPixels(&argb)) return;
  mAlpha.resize(argb.size());
  for (size_t i = 0; i < argb.size(); ++i) mAlpha[i] = uint8_t(argb[i] >> 24);
}

// The caller owns the surface and frees it with SDL_FreeSurface. Null means that the pixels could
// not be read or the surface not created.
SDL_Surface* TTexture::CreateSurface() const {
  std::vector<uint32_t> argb;
  if (!GetPixels(&argb)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, mWidth, mHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  for (int y = 0; y < mHeight; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, argb.data() + size_t(y) * mWidth,
                size_t(mWidth) * 4);
  SDL_UnlockSurface(s);
  return s;
}
