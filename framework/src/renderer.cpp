/*
 * Draws textured and coloured 2D triangles through an SDL renderer, joining consecutive draws that
 * share an SDL texture and blend mode into one call. AttachWindow must succeed first; drawing then
 * happens between BeginFrame and EndFrame, between BeginDraw and EndDraw, or inside a render
 * target. DrawVertices and DrawQuadTexels pick the source texture, cut quads that reach past its
 * edges, and hand triangles to Emit, which queues them until Flush submits them. Code that changes
 * the target, the clip or a texture's sampling flushes first, because queued triangles are drawn
 * under whatever SDL state holds at that moment. Origins and clips are stacked per render target,
 * with the display as the bottom entry.
 */
#include "fw/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "atlas.h"
#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/texture.h"

namespace {

// The one shared instance, null until CreateInstance and again after DestroyInstance. Access has
// no locking.
TRenderer* gRenderer = nullptr;

inline SDL_Color ToSdl(const TColor32& c) {
  SDL_Color s;
  s.r = c.R();
  s.g = c.G();
  s.b = c.B();
  s.a = c.A();
  return s;
}

// One axis of a texel range cut where it crosses the texture's edges, so that each piece
// lies inside the texture: param t0..t1 along the quad, texels a..b inside [0, size].
struct Piece {
  // t0 and t1 are fractions of the quad's side, while a and b are texels. a may exceed b when the
  // image is mirrored.
  float t0, t1, a, b;
};

void SplitAxis(float a, float b, float size, bool wrap, std::vector<Piece>* out) {
  out->clear();
  const float lo = std::min(a, b), hi = std::max(a, b);
  // A range inside the texture, or an empty one: one piece.
  if (size <= 0 || hi - lo <= 0 || (lo >= 0 && hi <= size)) {
    out->push_back({0.0f, 1.0f, a, b});
    return;
  }
  const float len = hi - lo;
  // The limit of 64 repeats also bounds how many pieces one axis can produce, since EmitQuadUv
  // draws one quad for each pair of x and y pieces.
  if (!wrap || (hi - lo) / size > 64.0f) {
    // Clamped (and ranges of very many repeats): past each edge the edge texel stretches.
    const float cuts[4] = {lo, std::max(lo, std::min(hi, 0.0f)), std::min(hi, std::max(lo, size)), hi};
    // For texels -16..80 with size 64 the cuts are -16, 0, 64 and 80: t 0..1/6 stays on texel 0,
    // the middle covers 0..64, and t 5/6..1 stays on 64. Empty stretches are skipped, so a range
    // wholly past one edge gives a single piece.
    for (int i = 0; i < 3; ++i) {
      if (cuts[i + 1] <= cuts[i]) continue;
      Piece p;
      p.t0 = (cuts[i] - lo) / len;
      p.t1 = (cuts[i + 1] - lo) / len;
      p.a = std::min(std::max(cuts[i], 0.0f), size);
      p.b = std::min(std::max(cuts[i + 1], 0.0f), size);
      out->push_back(p);
    }
  } else {
    float cur = lo;
    while (cur < hi) {
      const float k = std::floor(cur / size);
      float end = std::min(hi, (k + 1.0f) * size);
      // If rounding puts the next edge at or before cur, the loop would never advance; a step of
      // one whole texture gets it moving again.
      if (end <= cur) end = std::min(hi, cur + size);  // float rounding guard
      Piece p;
      p.t0 = (cur - lo) / len;
      p.t1 = (end - lo) / len;
      // k * size moves the piece back into the first repeat. The max and min absorb rounding that
      // would leave it slightly outside the texture.
      p.a = std::max(0.0f, cur - k * size);
      p.b = std::min(size, end - k * size);
      out->push_back(p);
      cur = end;
    }
  }
  // The cuts were made on the ascending range. For 160..32 the piece t 0..0.25 with texels 32..64
  // becomes t 0.75..1 with texels 64..32. The list is then in descending t order, which does not
  // matter because each piece carries its own params.
  if (a > b) {
    // The range runs backwards across the quad: mirror the params and swap the ends.
    for (Piece& p : *out) {
      const float t0 = 1.0f - p.t1, t1 = 1.0f - p.t0;
      p.t0 = t0;
      p.t1 = t1;
      std::swap(p.a, p.b);
    }
  }
}

// Corners run top left, top right, bottom right, bottom left, so the bottom edge goes from c[3] to
// c[2]. s runs along the top edge and t down the side.
inline TVec2 Bilerp(const TVec2 c[4], float s, float t) {
  const TVec2 top = c[0] + (c[1] - c[0]) * s;
  const TVec2 bot = c[3] + (c[2] - c[3]) * s;
  return top + (bot - top) * t;
}

// The difference is taken in float so that it can be negative: 200 to 100 at t 0.25 gives 175. t
// must lie in 0..1 for the result to fit a byte.
inline uint8_t LerpByte(uint8_t a, uint8_t b, float t) {
  return uint8_t(std::lround(a + (float(b) - float(a)) * t));
}

inline TColor32 LerpColor32(const TColor32& a, const TColor32& b, float t) {
  return TColor32(LerpByte(a.R(), b.R(), t), LerpByte(a.G(), b.G(), t), LerpByte(a.B(), b.B(), t),
                  LerpByte(a.A(), b.A(), t));
}

TColor32 BilerpColor(const TColor32 c[4], float s, float t) {
  // One colour on all corners is the plain case and needs no interpolation for each piece.
  if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3]) return c[0];
  return LerpColor32(LerpColor32(c[0], c[1], s), LerpColor32(c[3], c[2], s), t);
}

}  // namespace

// The corners go out in the order top left, top right, bottom right, bottom left, which a
// four-vertex triangle fan turns into the two halves of the rectangle. The matrix moves positions
// only; texture coordinates stay tied to their corners.
void CreateVertsFromRect(TLitVertex out[4], float left, float top, float right, float bottom,
                         const TMat3& matrix, const TColor& color, float alpha,
                         const TVec2& uvTopLeft, const TVec2& uvBottomRight) {
  TColor c = color;
  c.a *= alpha;
  const TColor32 c32(c);
  out[0] = TLitVertex(matrix.Transform(TVec2(left, top)), c32, uvTopLeft);
  out[1] = TLitVertex(matrix.Transform(TVec2(right, top)), c32, TVec2(uvBottomRight.x, uvTopLeft.y));
  out[2] = TLitVertex(matrix.Transform(TVec2(right, bottom)), c32, uvBottomRight);
  out[3] = TLitVertex(matrix.Transform(TVec2(left, bottom)), c32, TVec2(uvTopLeft.x, uvBottomRight.y));
}

void CreateVertsFromRect(TLitVertex out[4], const TRect& rect, const TMat3& matrix,
                         const TColor& color, float alpha, const TVec2& uvTopLeft,
                         const TVec2& uvBottomRight) {
  CreateVertsFromRect(out, float(rect.left), float(rect.top), float(rect.right),
                      float(rect.bottom), matrix, color, alpha, uvTopLeft, uvBottomRight);
}

// ---------------------------------------------------------------------------------------

TRenderer* TRenderer::GetInstance() { return gRenderer; }

// A second call keeps the existing instance together with its window and state.
void TRenderer::CreateInstance() {
  if (!gRenderer) gRenderer = new TRenderer();
}

// gRenderer still points at the object while its destructor detaches the window, and is cleared
// only afterwards.
void TRenderer::DestroyInstance() {
  delete gRenderer;
  gRenderer = nullptr;
}

// Puts the display entry on mTargets, so origin and clip calls have an entry to work on even
// before a window is attached.
TRenderer::TRenderer() { ResetFrameState(); }

TRenderer::~TRenderer() { DetachWindow(); }

// Result is dst - src * alpha when weighted, else dst - src; the destination's alpha is kept.
// Source 200 at alpha 128 over 150 leaves about 50 when weighted, and 0 when not, as the result
// stops at black.
static SDL_BlendMode SubtractMode(bool weighted) {
  return SDL_ComposeCustomBlendMode(weighted ? SDL_BLENDFACTOR_SRC_ALPHA : SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT,
                                    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDOPERATION_ADD);
}

// Multiply expects premultiplied colour: dst * (src * a) + dst * (1 - a).
static SDL_BlendMode MultiplyMode() {
  // An opaque source of 128 over 200 gives about 100. At alpha 0 the premultiplied source is 0 and
  // the destination stays as it was, which is why Emit and SourceFor must supply premultiplied
  // colours in this mode.
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_DST_COLOR,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDOPERATION_ADD);
}

// Tries the opengles2 driver, then any accelerated one, then software. On failure the renderer
// stays detached and drawing calls do nothing. The window remains the caller's: DetachWindow lets
// go of it without destroying it.
bool TRenderer::AttachWindow(SDL_Window* window, int width, int height) {
  if (mRen) DetachWindow();
  if (!window) return false;
  const Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  int gles = -1;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengles2") == 0) gles = i;
  }
  if (gles >= 0) mRen = SDL_CreateRenderer(window, gles, flags);
  if (!mRen) {
    WriteDbg("OpenGL ES 2 renderer not available (%s); trying the other drivers", SDL_GetError());
    mRen = SDL_CreateRenderer(window, -1, flags);
  }
  if (!mRen) {
    WriteDbg("No accelerated renderer (%s); falling back to the software renderer", SDL_GetError());
    mRen = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!mRen) {
    WriteDbg("No renderer at all: %s", SDL_GetError());
    return false;
  }
  mWin = window;
  mWidth = width;
  mHeight = height;
  // The game draws a fixed layout; a larger output (full screen, now or after a mode
  // switch) scales it, and mouse positions come back in layout pixels.
  SDL_RenderSetLogicalSize(mRen, width, height);

  // Setting a draw blend mode fails when the driver does not support it, so these calls serve as
  // probes whose results SdlBlend uses later. Both subtract variants are tried because the
  // new_subtractive option can switch between them at any time.
  mSubtractOk = SDL_SetRenderDrawBlendMode(mRen, SubtractMode(true)) == 0 &&
                SDL_SetRenderDrawBlendMode(mRen, SubtractMode(false)) == 0;
  mMultiplyOk = SDL_SetRenderDrawBlendMode(mRen, MultiplyMode()) == 0;
  SDL_SetRenderDrawBlendMode(mRen, SDL_BLENDMODE_BLEND);
  if (!mSubtractOk)
    WriteDbg("Renderer '%s' cannot subtract; the subtractive mode darkens by modulation instead",
             GetDriverName().c_str());
  if (!mMultiplyOk)
    WriteDbg("Renderer '%s' lacks the multiply blend; using plain modulation",
             GetDriverName().c_str());
  // Which display path a run took: the offscreen driver headless, the window system's own
  // (x11, wayland) otherwise, and the GL implementation that draws.
  const char* video = SDL_GetCurrentVideoDriver();
  std::string gl = "no GL";
  // The prefix matches both "opengl" and "opengles2". Other drivers have no GL strings to ask for.
  if (GetDriverName().compare(0, 6, "opengl") == 0) {
    using GetString = const unsigned char* (*)(unsigned int);
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
      const unsigned char* renderer = get(0x1F01);  // GL_RENDERER
      const unsigned char* version = get(0x1F02);   // GL_VERSION
      gl = std::string("GL '") + (renderer ? reinterpret_cast<const char*>(renderer) : "?") +
           "', '" + (version ? reinterpret_cast<const char*>(version) : "?") + "'";
    }
  }
  WriteDbg("Renderer '%s' for a %dx%d display (video driver '%s', %s)", GetDriverName().c_str(),
           width, height, video ? video : "none", gl.c_str());

  // The watch holds a raw pointer to this object, so DetachWindow must remove it before the object
  // goes away.
  SDL_AddEventWatch(&TRenderer::EventWatch, this);
  ResetFrameState();
  return true;
}

// The order matters: textures and atlas pages let go of their SDL textures while the SDL renderer
// still exists, because destroying it frees them too. mRen is null before ResetFrameState runs,
// which makes that call touch only fields.
void TRenderer::DetachWindow() {
  if (!mRen) return;
  SDL_DelEventWatch(&TRenderer::EventWatch, this);
  for (TTexture* t : TTexture::AllLive()) t->DropNative(true);
  fw::DropAtlasPages(true);
  SDL_DestroyRenderer(mRen);
  mRen = nullptr;
  mWin = nullptr;
  mInFrame = mInDraw = false;
  mTargetHolds.clear();
  ResetFrameState();
  mXY.clear();
  mColors.clear();
  mUV.clear();
  mIdx.clear();
}

std::string TRenderer::GetDriverName() const {
  if (!mRen) return "";
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(mRen, &info) != 0) return "";
  return info.name;
}

// SDL may call this on whichever thread adds the event, so it only records what was lost. 2 means
// the whole device and outranks 1, render targets only; the max keeps a later targets event from
// lowering it. SDL ignores a watcher's return value.
int TRenderer::EventWatch(void* self, SDL_Event* e) {
  TRenderer* r = static_cast<TRenderer*>(self);
  if (e->type == SDL_RENDER_TARGETS_RESET) r->mPendingReset = std::max(r->mPendingReset, 1);
  if (e->type == SDL_RENDER_DEVICE_RESET) r->mPendingReset = 2;
  return 0;
}

void TRenderer::ProcessPendingReset() {
  if (!mPendingReset) return;
  const bool device = mPendingReset == 2;
  // Cleared before the work starts, so a reset reported during the rebuild is kept for the next
  // BeginFrame or BeginDraw.
  mPendingReset = 0;
  HandleTargetsLost(device);
}

void TRenderer::HandleTargetsLost(bool deviceLost) {
  if (!mRen) return;
  // The queue may refer to an SDL texture that is about to be dropped, so it goes out first.
  Flush();
  WriteDbg("Renderer lost its %s; rebuilding", deviceLost ? "textures" : "render targets");
  for (TTexture* t : TTexture::AllLive())
    if (deviceLost || t->IsRenderTarget()) t->DropNative(false);
  if (deviceLost) fw::DropAtlasPages(false);
  // Whoever drew into a render target draws again.
  if (TPlatform* p = TPlatform::GetInstance()) p->NotifyTexturesRefreshed();
}

// Goes back to the bare display: origin (0, 0), no clip, no texture, normal blending. BeginFrame
// and BeginDraw flush beforehand, because vertices still queued would lose the batch texture and
// blend mode they were meant for.
void TRenderer::ResetFrameState() {
  mTargets.clear();
  Target display;
  display.texture = nullptr;
  display.origins.push_back(TPoint(0, 0));
  mTargets.push_back(display);
  mTargetHolds.clear();
  mBlend = kBlendNormal;
  mTexture = nullptr;
  mTextureHold.reset();
  mMapU = mMapV = kMapWrap;
  mFilter = kFilterBilinear;
  m2dDepth = 0;
  mBatchTex = nullptr;
  // -1 equals no mode that SdlBlend returns, so the next Emit sets up a fresh batch even when it
  // has no texture.
  mBatchBlend = -1;
  if (mRen) {
    SDL_SetRenderTarget(mRen, nullptr);
    SDL_RenderSetClipRect(mRen, nullptr);
  }
}

void TRenderer::BeginFrame() {
  if (!mRen) return;
  // A draw left open is closed without being presented, so a frame never starts on top of it.
  if (mInDraw) EndDraw(false);
  ProcessPendingReset();
  Flush();
  ResetFrameState();
  mBatches = 0;
  mInFrame = true;
  SDL_SetRenderDrawColor(mRen, 0, 0, 0, 255);
  SDL_RenderClear(mRen);
}

// Render targets still open are closed before Present, so that what is read back and shown is the
// display and not a texture.
void TRenderer::EndFrame() {
  if (!mRen || !mInFrame) return;
  Flush();
  if (mTargets.size() > 1) {
    WriteDbg("A render target was left open at the end of the frame");
    while (mTargets.size() > 1) EndRenderTarget();
  }
  Present();
  mInFrame = false;
  m2dDepth = 0;
}

// Only EndDraw passes mayQueue. With mWaitFrames on and no capturing or keeping, its first present
// goes out without waiting and sets mQueued, the second waits through the pixel read, and the
// third may queue again, so at most one in a row is unwaited.
void TRenderer::Present(bool mayQueue) {
  Flush();
  const TRect whole(0, 0, mWidth, mHeight);
  // Pixels are read before SDL_RenderPresent, since the back buffer's contents are not guaranteed
  // afterwards.
  if (mCapture) ReadPixels(whole, &mLastFrame);
  const bool queue = mayQueue && !mQueued;
  mQueued = false;
  if (mKeepShown) {
    if (mCapture) mShot = mLastFrame;
    else ReadPixels(whole, &mShot);
  } else if (mWaitFrames && !mCapture && queue) {
    mQueued = true;
  } else if (mWaitFrames && !mCapture) {
    // A read-back waits until the frame is really drawn. Without it the offscreen driver
    // queues frame after frame, and a long headless run grows without end.
    uint32_t px;
    SDL_Rect r{0, 0, 1, 1};
    SDL_RenderReadPixels(mRen, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  }
  SDL_RenderPresent(mRen);
}

// Starts drawing outside a frame. It refuses while a frame or another draw is open; a caller that
// gets false must not call EndDraw, which would close the outer draw.
bool TRenderer::BeginDraw(bool clear) {
  if (!mRen || mInFrame || mInDraw) return false;
  ProcessPendingReset();
  Flush();
  ResetFrameState();
  mBatches = 0;
  mInDraw = true;
  if (clear) {
    SDL_SetRenderDrawColor(mRen, 0, 0, 0, 255);
    SDL_RenderClear(mRen);
  }
  return true;
}

void TRenderer::EndDraw(bool present) {
  if (!mRen || !mInDraw) return;
  Flush();
  while (mTargets.size() > 1) EndRenderTarget();
  if (present) Present(true);
  mInDraw = false;
  m2dDepth = 0;
}

// An open render target counts by itself, so textures can be drawn between frames without
// BeginFrame or BeginDraw.
bool TRenderer::IsDrawing() const {
  return mRen && (mInFrame || mInDraw || mTargets.size() > 1);
}

bool TRenderer::Begin2d() {
  if (!IsDrawing()) return false;
  ++m2dDepth;
  return true;
}

// An unmatched call still flushes but does not take the depth below zero.
void TRenderer::End2d() {
  Flush();
  if (m2dDepth > 0) --m2dDepth;
}

// Offsets add up: (10, 20) followed by (5, 5) gives (15, 25). No flush is needed, because Emit
// adds the origin to vertices as it queues them.
void TRenderer::PushOrigin(int x, int y) {
  const TPoint o = Cur().origins.back();
  Cur().origins.push_back(TPoint(o.x + x, o.y + y));
}

// The target's own (0, 0) entry stays, so surplus pops are harmless to the code that reads the
// last origin.
void TRenderer::PopOrigin() {
  if (Cur().origins.size() > 1) Cur().origins.pop_back();
}

TPoint TRenderer::GetOrigin() const { return Cur().origins.back(); }

// "1", "true" and "yes", in exactly that spelling, switch an option on; other values switch it
// off.
void TRenderer::SetOption(const std::string& name, const std::string& value) {
  const bool on = value == "1" || value == "true" || value == "yes";
  if (name == "new_subtractive") {
    if (mNewSubtractive != on) Flush();
    mNewSubtractive = on;
  } else if (name == "capture_frames") {
    mCapture = on;
    if (!on) mLastFrame.clear();
  } else if (name == "texture_atlas") {
    fw::SetAtlasEnabled(on);
  } else {
    WriteDbg("Unknown renderer option '%s'", name.c_str());
  }
}

std::string TRenderer::GetOption(const std::string& name) const {
  if (name == "new_subtractive") return mNewSubtractive ? "1" : "0";
  if (name == "capture_frames") return mCapture ? "1" : "0";
  if (name == "texture_atlas") return fw::AtlasEnabled() ? "1" : "0";
  return "";
}

// Values outside the known range become normal blending. Queued triangles keep their mode, because
// PrepareState compares modes only at the next Emit.
void TRenderer::SetBlendMode(int mode) {
  if (mode < kBlendNormal || mode > kBlendMultiply) mode = kBlendNormal;
  mBlend = mode;
}

// The shared pointer keeps the texture alive while it is selected. The raw pointer overload drops
// that hold, so there the caller must keep the texture alive or have ForgetTexture called.
void TRenderer::SetTexture(const boost::shared_ptr<TTexture>& texture) {
  mTextureHold = texture;
  mTexture = texture.get();
}

// Must run while the SDL handles are still valid, since triangles queued with one of them are
// drawn here. Clearing mBatchTex afterwards keeps a new SDL texture at the same address from being
// taken for the old batch's.
void TRenderer::ForgetTexture(TTexture* texture, SDL_Texture* native, SDL_Texture* premultiplied) {
  if (mBatchTex && (mBatchTex == native || mBatchTex == premultiplied)) {
    Flush();
    mBatchTex = nullptr;
    mBatchBlend = -1;
  }
  if (mTexture == texture) mTexture = nullptr;
}

void TRenderer::SetTexture(TTexture* texture) {
  mTextureHold.reset();
  mTexture = texture;
}

// Anything other than kMapClamp counts as wrap, separately for each axis.
void TRenderer::SetTextureMapMode(int u, int v) {
  mMapU = (u == kMapClamp) ? kMapClamp : kMapWrap;
  mMapV = (v == kMapClamp) ? kMapClamp : kMapWrap;
}

void TRenderer::SetFilteringMode(int mode) {
  mFilter = (mode == kFilterPoint) ? kFilterPoint : kFilterBilinear;
}

// Inside a render target this is the target's width, which is also what an unclipped clipping
// rectangle is built from.
int TRenderer::GetWidth() const {
  const TTexture* t = Cur().texture;
  return t ? t->GetWidth() : mWidth;
}

int TRenderer::GetHeight() const {
  const TTexture* t = Cur().texture;
  return t ? t->GetHeight() : mHeight;
}

// --- clipping ------------------------------------------------------------------------------

void TRenderer::PushClippingRectangle(const TURect& rect) { PushClippingRectangle(rect.ToRect()); }

// The rectangle is given relative to the origin and stored in target pixels, cut to the clip
// around it, so nesting can only shrink it. With origin (10, 10) and an outer clip of 0,0..50,50,
// a rectangle 0,0..100,100 is stored as 10,10..50,50.
void TRenderer::PushClippingRectangle(const TRect& rect) {
  Flush();
  const TPoint o = Cur().origins.back();
  TRect r = rect;
  r.Offset(o.x, o.y);
  const TRect in = Cur().clips.empty() ? TRect(0, 0, GetWidth(), GetHeight()) : Cur().clips.back();
  Cur().clips.push_back(r.Intersect(in));
  ApplyClip();
}

void TRenderer::PopClippingRectangle() {
  if (Cur().clips.empty()) return;
  // Queued triangles belong to the clip being removed and must be drawn before it goes.
  Flush();
  Cur().clips.pop_back();
  ApplyClip();
}

TRect TRenderer::GetClippingRectangle() const {
  TRect r = Cur().clips.empty() ? TRect(0, 0, GetWidth(), GetHeight()) : Cur().clips.back();
  const TPoint o = Cur().origins.back();
  // The stored clip is in target pixels; taking the origin off returns it in the coordinates
  // PushClippingRectangle accepts.
  r.Offset(-o.x, -o.y);
  return r;
}

void TRenderer::ApplyClip() {
  if (!mRen) return;
  if (Cur().clips.empty()) {
    SDL_RenderSetClipRect(mRen, nullptr);
    return;
  }
  const TRect& c = Cur().clips.back();
  // An empty clip draws nothing; Emit drops geometry itself, because SDL takes an empty
  // rectangle as "no clipping".
  if (c.IsEmpty()) return;
  SDL_Rect r{c.left, c.top, c.GetWidth(), c.GetHeight()};
  SDL_RenderSetClipRect(mRen, &r);
}

// --- render targets ------------------------------------------------------------------------

bool TRenderer::BeginRenderTarget(const boost::shared_ptr<TTexture>& texture, int flags) {
  if (!BeginRenderTarget(texture.get(), flags)) return false;
  // The other overload has just pushed an empty hold for this target. Filling it keeps the texture
  // alive until EndRenderTarget.
  mTargetHolds.back() = texture;
  return true;
}

// Works outside a frame too. The new target starts with its own origin and no clip, while the
// selected texture, blend, map and filter modes carry over. A false return leaves the previous
// target in place and needs no EndRenderTarget.
bool TRenderer::BeginRenderTarget(TTexture* texture, int flags) {
  if (!mRen || !texture || !texture->IsRenderTarget()) return false;
  SDL_Texture* native = texture->Native();
  if (!native) return false;
  Flush();
  if (SDL_SetRenderTarget(mRen, native) != 0) {
    WriteDbg("Cannot draw into a render target: %s", SDL_GetError());
    // Goes back to the target that was current, so later drawing does not land somewhere
    // undefined.
    SDL_SetRenderTarget(mRen, Cur().texture ? Cur().texture->Native() : nullptr);
    return false;
  }
  Target t;
  t.texture = texture;
  t.origins.push_back(TPoint(0, 0));
  mTargets.push_back(t);
  mTargetHolds.push_back(boost::shared_ptr<TTexture>());
  ApplyClip();
  if (flags & kTargetClear) {
    // Clears to fully transparent, unlike the opaque black used for the display. Without
    // kTargetClear the earlier contents remain.
    SDL_SetRenderDrawColor(mRen, 0, 0, 0, 0);
    SDL_RenderClear(mRen);
  }
  texture->MarkDrawn();
  return true;
}

// The display entry is never popped, so a surplus call does nothing. The texture is marked as
// drawn while the local hold still keeps it alive; the hold ends with the function.
void TRenderer::EndRenderTarget() {
  if (mTargets.size() <= 1) return;
  Flush();
  TTexture* done = Cur().texture;
  mTargets.pop_back();
  // The hold (if any) goes once the renderer no longer points at the texture.
  boost::shared_ptr<TTexture> hold;
  if (!mTargetHolds.empty()) {
    hold = mTargetHolds.back();
    mTargetHolds.pop_back();
  }
  if (mRen) {
    SDL_SetRenderTarget(mRen, Cur().texture ? Cur().texture->Native() : nullptr);
    ApplyClip();
  }
  if (done) done->MarkDrawn();
}

// --- drawing -------------------------------------------------------------------------------

void TRenderer::Clear(const TColor& color) {
  if (!IsDrawing()) return;
  Flush();
  const TColor32 c(color);
  SDL_SetRenderDrawColor(mRen, c.R(), c.G(), c.B(), c.A());
  // SDL_RenderClear ignores the clip rectangle, so a clipped clear is a fill of the clip instead.
  // Blending is off for it so that the colour and its alpha replace what was there; Flush sets its
  // own blend mode before the next batch.
  if (Cur().clips.empty()) {
    SDL_RenderClear(mRen);
  } else if (!Cur().clips.back().IsEmpty()) {
    SDL_SetRenderDrawBlendMode(mRen, SDL_BLENDMODE_NONE);
    const TRect& r = Cur().clips.back();
    SDL_Rect sr{r.left, r.top, r.GetWidth(), r.GetHeight()};
    SDL_RenderFillRect(mRen, &sr);
  }
  if (Cur().texture) Cur().texture->MarkDrawn();
}

// Drivers that failed the probes in AttachWindow get SDL_BLENDMODE_MOD, which multiplies by the
// source colour and takes no account of its alpha.
int TRenderer::SdlBlend() const {
  switch (mBlend) {
    case kBlendOpaque: return SDL_BLENDMODE_NONE;
    case kBlendAdditive: return SDL_BLENDMODE_ADD;
    case kBlendSubtractive:
      return mSubtractOk ? SubtractMode(mNewSubtractive) : SDL_BLENDMODE_MOD;
    case kBlendMultiply: return mMultiplyOk ? MultiplyMode() : SDL_BLENDMODE_MOD;
    default: return SDL_BLENDMODE_BLEND;
  }
}

void TRenderer::Flush() {
  if (!mRen || mIdx.empty()) {
    mXY.clear();
    mColors.clear();
    mUV.clear();
    mIdx.clear();
    return;
  }
  // A texture carries its own blend mode in SDL, so the mode is set right before the call: on the
  // texture when there is one, on the renderer otherwise.
  const SDL_BlendMode blend = SDL_BlendMode(mBatchBlend);
  if (mBatchTex) SDL_SetTextureBlendMode(mBatchTex, blend);
  else SDL_SetRenderDrawBlendMode(mRen, blend);
  const int n = int(mColors.size());
  SDL_RenderGeometryRaw(mRen, mBatchTex, mXY.data(), 2 * sizeof(float),
                        reinterpret_cast<const SDL_Color*>(mColors.data()), sizeof(int),
                        mUV.data(), 2 * sizeof(float), n, mIdx.data(), int(mIdx.size()),
                        sizeof(int));
  ++mBatches;
  mXY.clear();
  mColors.clear();
  mUV.clear();
  mIdx.clear();
}

// Flush must come before the new values are stored, because it draws the queued triangles with the
// old ones.
void TRenderer::PrepareState(SDL_Texture* tex, bool /*untextured*/) {
  const int blend = SdlBlend();
  if (tex != mBatchTex || blend != mBatchBlend) {
    Flush();
    mBatchTex = tex;
    mBatchBlend = blend;
  }
}

// The indices count from 0 within v, and uvMap places coordinates of 0..1 on tex. Positions get
// the current origin here, so draws under different origins can share a batch.
void TRenderer::Emit(TTexture* source, SDL_Texture* tex, const float uvMap[4], const TLitVertex* v,
                     int n, const int* idx, int ni, bool premultiply) {
  if (!Cur().clips.empty() && Cur().clips.back().IsEmpty()) return;
  PrepareState(tex, tex == nullptr);
  const TPoint o = Cur().origins.back();
  // The observer sees display draws only, with the origin applied and coordinates clamped but
  // still relative to the image, not its atlas page. The vertex array is local, so its pointer is
  // good only during the call.
  if (mObserver && !Cur().texture) {
    std::vector<TLitVertex> seen(v, v + n);
    for (TLitVertex& s : seen) {
      s.pos += TVec2(float(o.x), float(o.y));
      s.uv = TVec2(std::min(1.0f, std::max(0.0f, s.uv.x)), std::min(1.0f, std::max(0.0f, s.uv.y)));
    }
    DrawCall call;
    call.texture = source;
    call.blend = mBlend;
    call.clipped = !Cur().clips.empty();
    if (call.clipped) call.clip = Cur().clips.back();
    call.vertices = seen.data();
    call.count = n;
    call.indices = idx;
    call.indexCount = ni;
    mObserver(call);
  }
  // Taken after PrepareState, whose Flush may have emptied the arrays. For a second quad in a
  // batch base is 4, and 0,1,2,0,2,3 becomes 4,5,6,4,6,7.
  const int base = int(mColors.size());
  const bool opaque = mBlend == kBlendOpaque;
  for (int i = 0; i < n; ++i) {
    mXY.push_back(v[i].pos.x + float(o.x));
    mXY.push_back(v[i].pos.y + float(o.y));
    SDL_Color c = ToSdl(v[i].color);
    if (opaque) c.a = 255;
    if (premultiply) {
      // Adding 127 rounds to nearest in integers: 200 at alpha 128 gives 100, at alpha 255 it
      // stays 200, and at alpha 0 it becomes 0.
      c.r = uint8_t((c.r * c.a + 127) / 255);
      c.g = uint8_t((c.g * c.a + 127) / 255);
      c.b = uint8_t((c.b * c.a + 127) / 255);
    }
    int packed;
    // Copies the four colour bytes unchanged into an int; Flush reads them back as SDL_Color with
    // a stride of one int.
    std::memcpy(&packed, &c, sizeof(packed));
    mColors.push_back(packed);
    // SDL refuses coordinates outside the texture; other shapes clamp to its edges (an
    // image's own edges in an atlas page).
    mUV.push_back(uvMap[0] + uvMap[2] * std::min(1.0f, std::max(0.0f, v[i].uv.x)));
    mUV.push_back(uvMap[1] + uvMap[3] * std::min(1.0f, std::max(0.0f, v[i].uv.y)));
  }
  for (int i = 0; i < ni; ++i) mIdx.push_back(base + idx[i]);
  if (Cur().texture) Cur().texture->MarkDrawn();
}

// Picks the SDL texture for the current state: the premultiplied copy in multiply mode,
// with the sampling the map and filtering modes ask for. `uvMap` receives how texture
// coordinates of `t` map onto that SDL texture (offset u, v and scale u, v): an image in
// an atlas page covers a part of the page.
static SDL_Texture* SourceFor(TRenderer* r, TTexture* t, bool multiply, int filter, int mapU,
                              int mapV, float uvMap[4]) {
  // The identity mapping is set before any return, so untextured draws can pass uvMap on to Emit
  // as well.
  uvMap[0] = uvMap[1] = 0.0f;
  uvMap[2] = uvMap[3] = 1.0f;
  if (!t) return nullptr;
  const bool clamp = mapU == TRenderer::kMapClamp || mapV == TRenderer::kMapClamp;
  // A clamped axis turns the renderer's point filter into linear sampling; a texture that asks for
  // point sampling itself always gets it.
  const bool point = t->IsPointSampled() || (!clamp && filter == TRenderer::kFilterPoint);
  // Nearest-texel sampling picks texels exactly on their boundaries, which the page's
  // coarser coordinates would move: such draws use the image's own texture.
  const bool paged = t->InAtlas() && !multiply && !point;
  SDL_Texture* tex = multiply ? t->NativePremultiplied() : paged ? t->Native() : t->NativeOwn();
  if (!tex) return nullptr;
  if (paged) {
    const TPoint page = t->GetPageSize(), at = t->GetPageOrigin();
    // A 64x32 image at (128, 256) in a 1024x512 page gets offsets 0.125 and 0.5 and scales of
    // 0.0625, so its right edge, u = 1, falls at 0.1875, which is 192 of 1024.
    uvMap[0] = float(at.x) / float(page.x);
    uvMap[1] = float(at.y) / float(page.y);
    uvMap[2] = float(t->GetWidth()) / float(page.x);
    uvMap[3] = float(t->GetHeight()) / float(page.y);
  }
  const SDL_ScaleMode want = point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  SDL_ScaleMode have;
  if (SDL_GetTextureScaleMode(tex, &have) == 0 && have != want) {
    // The driver changes sampling at once, so what is queued must be drawn first.
    r->Flush();
    // SDL keeps a command queue of its own behind Flush, and that has to be emptied as well before
    // the sampling changes.
    SDL_RenderFlush(r->GetSdlRenderer());
    SDL_SetTextureScaleMode(tex, want);
  }
  return tex;
}

void TRenderer::DrawVertices(int type, const TVertexSet& vertices) {
  if (!IsDrawing()) return;
  const int n = vertices.GetCount();
  const TLitVertex* v = vertices.GetVertices();
  if (!v || n < 3) return;
  const bool multiply = mBlend == kBlendMultiply && mMultiplyOk;
  SDL_Texture* tex = nullptr;
  float uvMap[4];
  tex = SourceFor(this, mTexture, multiply, mFilter, mMapU, mMapV, uvMap);
  // A selected texture that yields no SDL texture draws nothing; only a null mTexture means plain
  // colour.
  if (mTexture && !tex) return;
  if (type == kTriangleFan && n == 4 && mTexture) {
    // A quad whose texture coordinates leave the texture wraps when the mode says so.
    bool outside = false;
    for (int i = 0; i < 4; ++i)
      if (v[i].uv.x < 0 || v[i].uv.x > 1 || v[i].uv.y < 0 || v[i].uv.y > 1) outside = true;
    // SplitAxis treats u and v separately, which works only when u changes just along the top edge
    // and v just down the side. Other quads go on to Emit, where their coordinates are clamped.
    const bool axisAligned = v[0].uv.y == v[1].uv.y && v[2].uv.y == v[3].uv.y &&
                             v[0].uv.x == v[3].uv.x && v[1].uv.x == v[2].uv.x;
    if (outside && axisAligned) {
      EmitQuadUv(mTexture, v);
      return;
    }
  }
  // Kept between calls to reuse its memory, one for each thread.
  static thread_local std::vector<int> idx;
  idx.clear();
  switch (type) {
    case kTriangleList:
      // One or two vertices left over at the end are ignored: 7 vertices give 2 triangles.
      for (int i = 0; i + 2 < n; i += 3) { idx.push_back(i); idx.push_back(i + 1); idx.push_back(i + 2); }
      break;
    case kTriangleStrip:
      for (int i = 0; i + 2 < n; ++i) {
        // Odd triangles swap their first two indices so that the winding stays the same: 5
        // vertices give 0,1,2 then 2,1,3 then 2,3,4.
        if (i & 1) { idx.push_back(i + 1); idx.push_back(i); idx.push_back(i + 2); }
        else { idx.push_back(i); idx.push_back(i + 1); idx.push_back(i + 2); }
      }
      break;
    case kTriangleFan:
      for (int i = 1; i + 1 < n; ++i) { idx.push_back(0); idx.push_back(i); idx.push_back(i + 1); }
      break;
    default: {
      // The message is logged once per run, since a wrong type would likely come back every frame.
      static bool told = false;
      if (!told) WriteDbg("DrawVertices: unknown primitive type %d", type);
      told = true;
      return;
    }
  }
  Emit(mTexture, tex, uvMap, v, n, idx.data(), int(idx.size()), multiply);
}

// Expects corners in fan order and axis-aligned coordinates: u is read from corners 0 and 1, v
// from 0 and 3. Each pair of x and y pieces becomes a quad, so wrapping 0..2 across and 0..3 down
// draws 6.
void TRenderer::EmitQuadUv(TTexture* texture, const TLitVertex q[4]) {
  const float W = float(texture->GetInternalSize().x), H = float(texture->GetInternalSize().y);
  const TVec2 corners[4] = {q[0].pos, q[1].pos, q[2].pos, q[3].pos};
  const TColor32 colors[4] = {q[0].color, q[1].color, q[2].color, q[3].color};
  const bool multiply = mBlend == kBlendMultiply && mMultiplyOk;
  float uvMap[4];
  SDL_Texture* tex = SourceFor(this, texture, multiply, mFilter, mMapU, mMapV, uvMap);
  if (!tex) return;
  std::vector<Piece> xs, ys;
  SplitAxis(q[0].uv.x * W, q[1].uv.x * W, W, mMapU == kMapWrap, &xs);
  SplitAxis(q[0].uv.y * H, q[3].uv.y * H, H, mMapV == kMapWrap, &ys);
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  for (const Piece& py : ys) {
    for (const Piece& px : xs) {
      TLitVertex p[4];
      const float s[4] = {px.t0, px.t1, px.t1, px.t0};
      const float t[4] = {py.t0, py.t0, py.t1, py.t1};
      const float u[4] = {px.a, px.b, px.b, px.a};
      const float w[4] = {py.a, py.a, py.b, py.b};
      for (int i = 0; i < 4; ++i) {
        // Position and colour are interpolated from the full quad, so rotated quads and colour
        // gradients carry on across the cuts.
        p[i].pos = Bilerp(corners, s[i], t[i]);
        p[i].color = BilerpColor(colors, s[i], t[i]);
        p[i].uv = TVec2(u[i] / W, w[i] / H);
      }
      Emit(texture, tex, uvMap, p, 4, kQuad, 6, multiply);
    }
  }
}

// Corners go top left, top right, bottom right, bottom left, and u0..v1 are in texels of the
// internal size: 16..48 on a 64 texel width becomes 0.25..0.75. A null texture draws plain colour
// and ignores the texel range.
void TRenderer::DrawQuadTexels(TTexture* texture, const TVec2 corners[4], float u0, float v0,
                               float u1, float v1, const TColor32& color) {
  if (!IsDrawing()) return;
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  const bool multiply = mBlend == kBlendMultiply && mMultiplyOk;
  float uvMap[4];
  if (!texture) {
    TLitVertex p[4];
    for (int i = 0; i < 4; ++i) p[i] = TLitVertex(corners[i], color, TVec2(0, 0));
    SourceFor(this, nullptr, multiply, mFilter, mMapU, mMapV, uvMap);
    Emit(nullptr, nullptr, uvMap, p, 4, kQuad, 6, multiply);
    return;
  }
  const float W = float(texture->GetInternalSize().x), H = float(texture->GetInternalSize().y);
  if (W <= 0 || H <= 0) return;
  // min and max let a mirrored range, with u0 above u1, count as inside and go out as a single
  // quad.
  const bool inside = std::min(u0, u1) >= 0 && std::max(u0, u1) <= W && std::min(v0, v1) >= 0 &&
                      std::max(v0, v1) <= H;
  if (inside) {
    SDL_Texture* tex = SourceFor(this, texture, multiply, mFilter, mMapU, mMapV, uvMap);
    if (!tex) return;
    TLitVertex p[4];
    p[0] = TLitVertex(corners[0], color, TVec2(u0 / W, v0 / H));
    p[1] = TLitVertex(corners[1], color, TVec2(u1 / W, v0 / H));
    p[2] = TLitVertex(corners[2], color, TVec2(u1 / W, v1 / H));
    p[3] = TLitVertex(corners[3], color, TVec2(u0 / W, v1 / H));
    Emit(texture, tex, uvMap, p, 4, kQuad, 6, multiply);
    return;
  }
  TLitVertex q[4];
  q[0] = TLitVertex(corners[0], color, TVec2(u0 / W, v0 / H));
  q[1] = TLitVertex(corners[1], color, TVec2(u1 / W, v0 / H));
  q[2] = TLitVertex(corners[2], color, TVec2(u1 / W, v1 / H));
  q[3] = TLitVertex(corners[3], color, TVec2(u0 / W, v1 / H));
  EmitQuadUv(texture, q);
}

// --- read-back -----------------------------------------------------------------------------

bool TRenderer::ReadPixels(const TRect& rect, std::vector<uint32_t>* out) {
  // Reads from the current render target, row by row, one ARGB value per pixel. A refused call
  // leaves out untouched, while a failed read empties it.
  if (!mRen || !out || rect.IsEmpty()) return false;
  Flush();
  out->assign(size_t(rect.GetWidth()) * rect.GetHeight(), 0);
  SDL_Rect r{rect.left, rect.top, rect.GetWidth(), rect.GetHeight()};
  if (SDL_RenderReadPixels(mRen, &r, SDL_PIXELFORMAT_ARGB8888, out->data(),
                           rect.GetWidth() * 4) != 0) {
    WriteDbg("Cannot read pixels back: %s", SDL_GetError());
    out->clear();
    return false;
  }
  return true;
}

// While on, each Present copies its frame into mShot. Switching it off leaves the last copy there,
// and SaveScreenshot still prefers it.
void TRenderer::KeepShownFrames(bool on) { mKeepShown = on; }

namespace {

// The surface only borrows the pixel memory, so pixels must hold width * height values and outlive
// it; freeing the surface does not free them.
bool WritePng(const std::vector<uint32_t>& pixels, int width, int height, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), width,
                                                      height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) WriteDbg("Cannot write %s: %s", path.c_str(), IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace

bool TRenderer::ReadDisplay(std::vector<uint32_t>* out) {
  if (!mRen) return false;
  // Queued triangles belong to the target that is open now, so they are drawn before the switch to
  // the display. The switch changes only SDL's target; mTargets stays as it is, and the SDL target
  // is put back afterwards.
  Flush();
  SDL_Texture* was = SDL_GetRenderTarget(mRen);
  if (was) SDL_SetRenderTarget(mRen, nullptr);
  const bool ok = ReadPixels(TRect(0, 0, mWidth, mHeight), out);
  if (was) SDL_SetRenderTarget(mRen, was);
  return ok;
}

bool TRenderer::KeepDisplayedFrame() { return ReadDisplay(&mShot); }

bool TRenderer::SaveFrame(const std::string& path) {
  std::vector<uint32_t> pixels;
  return !path.empty() && ReadDisplay(&pixels) && WritePng(pixels, mWidth, mHeight, path);
}

bool TRenderer::SaveScreenshot(const std::string& path) {
  if (!mRen || path.empty()) return false;
  // The size check passes over a copy that is empty or was taken at another display size. The kept
  // frame comes first, then the captured one, then a fresh read.
  if (mShot.size() == size_t(mWidth) * mHeight) return WritePng(mShot, mWidth, mHeight, path);
  if (mCapture && mLastFrame.size() == size_t(mWidth) * mHeight)
    return WritePng(mLastFrame, mWidth, mHeight, path);
  // Without a kept frame, the back buffer still holds the last frame with the offscreen
  // and software drivers, whose presents do not swap buffers.
  return SaveFrame(path);
}
