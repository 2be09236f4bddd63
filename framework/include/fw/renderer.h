// Drawing: the renderer, lit vertices and vertex sets. Textures, sprites and text live in
// texture.h, sprite.h and text.h.
//
// Everything is drawn as transformed, coloured, textured triangles through SDL's geometry
// call; the renderer batches consecutive triangles that share a texture and a blend mode
// into one call. Coordinates are pixels of the current target (the display, or a render
// target), relative to the current origin (see PushOrigin).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/types.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
class TTexture;

// A vertex with its own colour ("lit"): position in drawing coordinates, colour (alpha
// included), texture coordinates from 0 to 1 across the texture's internal size.
struct TLitVertex {
  TVec2 pos;
  TColor32 color;
  TVec2 uv;
  TLitVertex() = default;
  TLitVertex(const TVec2& p, const TColor32& c, const TVec2& t) : pos(p), color(c), uv(t) {}
};

// A view of vertices handed to TRenderer::DrawVertices. It does not own them.
class TVertexSet {
 public:
  TVertexSet(TLitVertex* vertices, int count) : mVerts(vertices), mCount(count) {}
  explicit TVertexSet(std::vector<TLitVertex>& v) : mVerts(v.data()), mCount(int(v.size())) {}
  TLitVertex* GetVertices() const { return mVerts; }
  int GetCount() const { return mCount; }
  TLitVertex& operator[](int i) const { return mVerts[i]; }

 private:
  TLitVertex* mVerts;
  int mCount;
};

// Fills out[0..3] with the rectangle's corners in fan order (left-top, right-top,
// right-bottom, left-bottom), each transformed by `matrix`, coloured with `color` whose
// alpha is multiplied by `alpha`, and with texture coordinates spanning uvTopLeft to
// uvBottomRight.
void CreateVertsFromRect(TLitVertex out[4], float left, float top, float right, float bottom,
                         const TMat3& matrix = TMat3(), const TColor& color = TColor(),
                         float alpha = 1.0f, const TVec2& uvTopLeft = TVec2(0, 0),
                         const TVec2& uvBottomRight = TVec2(1, 1));
void CreateVertsFromRect(TLitVertex out[4], const TRect& rect, const TMat3& matrix = TMat3(),
                         const TColor& color = TColor(), float alpha = 1.0f,
                         const TVec2& uvTopLeft = TVec2(0, 0),
                         const TVec2& uvBottomRight = TVec2(1, 1));

class TRenderer {
 public:
  // Blend modes (SetBlendMode, TSprite, TTextGraphic).
  enum BlendMode {
    kBlendNormal = 0,       // alpha blend: src * a + dst * (1 - a)
    kBlendOpaque = 1,       // src replaces dst
    kBlendAdditive = 2,     // dst + src * a
    kBlendSubtractive = 3,  // dst - src * a ("new_subtractive" 1); dst - src (0)
    kBlendMultiply = 4,     // dst * lerp(1, src, a)
  };
  // Primitive types of DrawVertices.
  enum DrawType { kTriangleList = 4, kTriangleStrip = 5, kTriangleFan = 6 };
  // Texture map modes (SetTextureMapMode), for each axis.
  enum MapMode {
    kMapWrap = 1,   // normal: coordinates past an edge wrap round (scrolling textures)
    kMapClamp = 2,  // clamped to the edge texels, always filtered bilinearly (blurs)
  };
  // Filtering modes (SetFilteringMode).
  enum FilterMode { kFilterPoint = 0, kFilterBilinear = 1 };
  // BeginRenderTarget flags.
  enum TargetFlags { kTargetKeep = 0, kTargetClear = 1 };

  static TRenderer* GetInstance();

  // --- platform hooks -----------------------------------------------------------------
  // Created by the platform at start-up (before any display exists, so options can be
  // set), destroyed at shut-down.
  static void CreateInstance();
  static void DestroyInstance();
  // Creates the SDL renderer for the display window (OpenGL ES 2 preferred, another
  // driver with a log line otherwise). Answers false when none could be.
  bool AttachWindow(SDL_Window* window, int width, int height);
  // Destroys the SDL renderer; textures keep what they need to come back on the next
  // AttachWindow.
  void DetachWindow();
  bool IsReady() const { return mRen != nullptr; }
  // A frame: BeginFrame clears the back buffer to black, EndFrame presents it.
  void BeginFrame();
  void EndFrame();
  // The origin that drawing coordinates are relative to. Each push is relative to the
  // origin in force, so nested windows add up. The window manager pushes each window's
  // position around its Draw.
  void PushOrigin(int x, int y);
  void PopOrigin();
  TPoint GetOrigin() const;
  // Writes the screenshot frame to a PNG file (a file-system path): the frame kept by
  // KeepShownFrames or KeepDisplayedFrame when there is one, else the last frame kept by
  // "capture_frames", else what the display's back buffer holds.
  bool SaveScreenshot(const std::string& path);
  // While on, every frame shown (EndFrame, EndDraw with present) is read back before it
  // is presented and kept as the screenshot frame; the last one kept stays.
  void KeepShownFrames(bool on);
  bool HasKeptFrame() const { return !mShot.empty(); }
  // Keeps what the display shows now as the screenshot frame (the back buffer, which the
  // offscreen and software drivers leave as it was after presenting).
  bool KeepDisplayedFrame();
  // Writes what the display's back buffer holds now (inside a frame: what has been drawn
  // of it so far) to a PNG file.
  bool SaveFrame(const std::string& path);
  // While on, every frame shown is waited for (a one-pixel read-back) before it is
  // presented, so that a driver that never blocks (offscreen) queues no frames. A frame
  // outside the frame pump (EndDraw, a loading bar) is the exception: the load it shows
  // goes on while the driver draws it, and the next frame waited for waits for it too
  // (the driver draws in order). Of two such frames in a row the second is waited for, so
  // at most one frame is ever queued.
  void SetWaitForFrames(bool on) { mWaitFrames = on; }
  // Whether the last frame shown was left to the driver without being waited for.
  bool IsFrameQueued() const { return mQueued; }

  // --- what the game calls --------------------------------------------------------------
  // Options: "new_subtractive" ("0" default, "1": subtract weights the source by its
  // alpha); "capture_frames" ("1": EndFrame keeps a copy of each frame, see GetLastFrame);
  // "texture_atlas" ("1" default: content images loaded from then on share atlas pages,
  // "0": each has a texture of its own).
  void SetOption(const std::string& name, const std::string& value);
  std::string GetOption(const std::string& name) const;

  // The 2D pass. Answers whether drawing is possible now (inside a frame, a BeginDraw or
  // a render target); call End2d only when it answered true. Passes nest.
  bool Begin2d();
  void End2d();
  // A frame outside the platform's frame pump (a loading bar during Init): BeginDraw
  // answers false when the display is not ready or a frame is already being drawn.
  // `clear` false keeps what the back buffer holds (the caller covers the screen).
  // EndDraw shows the frame when `present` is true.
  bool BeginDraw(bool clear = false);
  void EndDraw(bool present = true);
  bool IsDrawing() const;

  void SetBlendMode(int mode);
  int GetBlendMode() const { return mBlend; }
  // The texture of the following DrawVertices calls; null draws untextured.
  void SetTexture(const boost::shared_ptr<TTexture>& texture);
  void SetTexture(TTexture* texture);
  TTexture* GetTexture() const { return mTexture; }
  // Draws the vertices as triangles of the given type (4 list, 5 strip, 6 fan) with the
  // current texture and blend mode. A quad drawn as a fan (4 vertices, texture
  // coordinates along its edges) whose coordinates run past the texture's edges wraps in
  // map mode 1 and stretches the edge texels in mode 2; other shapes clamp their
  // coordinates to the texture.
  void DrawVertices(int type, const TVertexSet& vertices);

  // The clip stack, in drawing coordinates (the origin in force when pushed). A pushed
  // rectangle is intersected with the one in force, so a clip never widens.
  void PushClippingRectangle(const TURect& rect);
  void PushClippingRectangle(const TRect& rect);
  void PopClippingRectangle();
  // The rectangle in force, in drawing coordinates; the whole target when none is pushed.
  TRect GetClippingRectangle() const;

  // Drawing into a texture made by TTexture::Create: until EndRenderTarget every draw
  // goes into it, with origin (0, 0) and an empty clip stack. Works outside a frame too
  // (click handlers, Init). Flags: kTargetClear clears it to transparent black first.
  // Targets nest. Answers false (and changes nothing) when the texture is no target.
  bool BeginRenderTarget(const boost::shared_ptr<TTexture>& texture, int flags = kTargetClear);
  bool BeginRenderTarget(TTexture* texture, int flags = kTargetClear);
  void EndRenderTarget();

  void SetTextureMapMode(int u, int v);
  int GetTextureMapModeU() const { return mMapU; }
  int GetTextureMapModeV() const { return mMapV; }
  void SetFilteringMode(int mode);
  int GetFilteringMode() const { return mFilter; }

  // Size of the current target (display or render target).
  int GetWidth() const;
  int GetHeight() const;
  int GetDisplayWidth() const { return mWidth; }
  int GetDisplayHeight() const { return mHeight; }
  // Fills the current target (inside the clip) with a colour, ignoring the blend mode.
  void Clear(const TColor& color);

  // Reads pixels of the current target as 0xAARRGGBB, rows top to bottom. The rectangle
  // is in target pixels (the origin does not apply). Flushes pending drawing first.
  bool ReadPixels(const TRect& rect, std::vector<uint32_t>* out);
  // The frame kept by the last EndFrame while "capture_frames" is on (empty otherwise).
  const std::vector<uint32_t>& GetLastFrame() const { return mLastFrame; }

  // Driver name in use ("opengles2", "opengl", "software"...).
  std::string GetDriverName() const;
  // Whether the renderer draws the subtractive mode exactly (custom blend operations).
  bool SupportsSubtract() const { return mSubtractOk; }
  // Draw calls handed to SDL since the last BeginFrame or BeginDraw (for diagnostics and
  // benchmarks).
  uint32_t GetBatchCount() const { return mBatches; }

  // Sends pending triangles to SDL now.
  void Flush();

  // What is drawn onto the display, one call at a time, told to an observer (benchmarks
  // and tools that replay a frame elsewhere): the texture (null: untextured), the blend
  // mode, the clip in display pixels, the vertices in display pixels with texture
  // coordinates of the texture itself (0..1, before any atlas page), and the triangles.
  // The pointers are valid during the call only. Draws into render targets are not told.
  struct DrawCall {
    TTexture* texture = nullptr;
    int blend = kBlendNormal;
    bool clipped = false;
    TRect clip;
    const TLitVertex* vertices = nullptr;
    int count = 0;
    const int* indices = nullptr;
    int indexCount = 0;
  };
  void SetDrawObserver(std::function<void(const DrawCall&)> observer) { mObserver = std::move(observer); }

  // Called when the driver has lost its render targets (and, for a device reset, every
  // texture): textures are rebuilt and the platform's refresh listeners told, before the
  // next frame is drawn. Normally triggered by SDL's reset events.
  void HandleTargetsLost(bool deviceLost);

  // --- internal, for the texture, sprite and text code ----------------------------------
  SDL_Renderer* GetSdlRenderer() const { return mRen; }
  // A texture is going away: draw what is queued with it and stop pointing at it.
  void ForgetTexture(TTexture* texture, SDL_Texture* native, SDL_Texture* premultiplied);
  // Queues one textured quad: corners in fan order in drawing coordinates (the origin is
  // added here), texture coordinates in texels of `texture` (null: untextured). Wraps a
  // texel rectangle that runs past the texture's edges.
  void DrawQuadTexels(TTexture* texture, const TVec2 corners[4], float u0, float v0, float u1,
                      float v1, const TColor32& color);

 private:
  TRenderer();
  ~TRenderer();
  struct Target {
    TTexture* texture;  // null: the display
    std::vector<TPoint> origins;
    std::vector<TRect> clips;  // in target pixels
  };
  void ApplyClip();
  void ResetFrameState();
  void Emit(TTexture* source, SDL_Texture* tex, const float uvMap[4], const TLitVertex* v, int n,
            const int* idx, int ni, bool premultiply);
  void EmitQuadUv(TTexture* texture, const TLitVertex q[4]);
  void PrepareState(SDL_Texture* tex, bool untextured);
  int SdlBlend() const;
  void ProcessPendingReset();
  // `mayQueue`: the frame need not be waited for (see SetWaitForFrames).
  void Present(bool mayQueue = false);
  // Reads the display's back buffer, whatever target is current.
  bool ReadDisplay(std::vector<uint32_t>* out);
  static int EventWatch(void* self, union SDL_Event* e);
  Target& Cur() { return mTargets.back(); }
  const Target& Cur() const { return mTargets.back(); }

  SDL_Window* mWin = nullptr;
  SDL_Renderer* mRen = nullptr;
  int mWidth = 0, mHeight = 0;
  bool mInFrame = false, mInDraw = false;
  int m2dDepth = 0;
  int mBlend = kBlendNormal;
  TTexture* mTexture = nullptr;
  boost::shared_ptr<TTexture> mTextureHold;
  int mMapU = kMapWrap, mMapV = kMapWrap;
  int mFilter = kFilterBilinear;
  bool mNewSubtractive = false;
  bool mCapture = false;
  bool mKeepShown = false;
  bool mWaitFrames = false;
  bool mQueued = false;  // the last frame shown was not waited for
  bool mSubtractOk = true, mMultiplyOk = true;
  int mPendingReset = 0;  // 1 targets lost, 2 device lost
  std::vector<Target> mTargets;
  std::vector<boost::shared_ptr<TTexture>> mTargetHolds;
  std::vector<uint32_t> mLastFrame;
  std::vector<uint32_t> mShot;  // the screenshot frame
  uint32_t mBatches = 0;
  std::function<void(const DrawCall&)> mObserver;

  // The batch being gathered.
  SDL_Texture* mBatchTex = nullptr;
  int mBatchBlend = -1;
  std::vector<float> mXY;
  std::vector<int> mColors;
  std::vector<float> mUV;
  std::vector<int> mIdx;
};
