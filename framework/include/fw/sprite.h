// Sprites: a texture (or a part of it) drawn through a matrix with a tint, an alpha and a
// blend mode, and hit-tested pixel by pixel.
#pragma once

#include <boost/shared_ptr.hpp>

#include "fw/types.h"

class TTexture;

// A draw state: the sprite's own, and the environment handed to TSprite::Draw and
// TSprite::HitTest.
struct SpriteDrawSpec {
  enum Flags {
    kSourceRect = 4,  // sourceRect chooses the part of the texture (else the whole)
  };
  // Places the picture: the picture's centre point, shifted by `center`, goes to the
  // origin of this matrix (row vectors, p' = p * matrix).
  TMat3 matrix;
  // Pivot of the picture relative to its middle, in texels: (0, 0) centres it on the
  // matrix's origin; (-w/2, -h/2) would put its top-left corner there.
  TVec2 center;
  TColor tint;
  float alpha = 1.0f;
  // Texels of the texture shown; it may run past the edges, which wrap round.
  TRect sourceRect;
  int flags = 0;
  // TRenderer blend mode; -1 means "the sprite's own" in an environment (the default
  // here), and normal in a sprite's own state. A new sprite's own mode is 0 (normal).
  int blendMode = -1;
};

class TSprite {
 public:
  // `flags` is reserved (0). A sprite without a texture draws an untextured quad of its
  // source rectangle.
  static boost::shared_ptr<TSprite> Create(int flags, const boost::shared_ptr<TTexture>& texture);

  const boost::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
  void SetTexture(const boost::shared_ptr<TTexture>& texture) { mTexture = texture; }

  // The sprite's own draw state.
  SpriteDrawSpec& GetState() { return mState; }
  const SpriteDrawSpec& GetState() const { return mState; }
  void SetState(const SpriteDrawSpec& s) { mState = s; }

  const TMat3& GetMatrix() const { return mState.matrix; }
  void SetMatrix(const TMat3& m) { mState.matrix = m; }
  const TVec2& GetCenter() const { return mState.center; }
  void SetCenter(const TVec2& c) { mState.center = c; }
  const TColor& GetColor() const { return mState.tint; }
  void SetColor(const TColor& c) { mState.tint = c; }
  float GetAlpha() const { return mState.alpha; }
  void SetAlpha(float a) { mState.alpha = a; }
  // Sets the source rectangle and its flag.
  void SetSourceRect(const TRect& r) { mState.sourceRect = r; mState.flags |= SpriteDrawSpec::kSourceRect; }
  const TRect& GetSourceRectField() const { return mState.sourceRect; }
  int GetFlags() const { return mState.flags; }
  void SetFlags(int f) { mState.flags = f; }
  int GetBlendMode() const { return mState.blendMode; }
  void SetBlendMode(int m) { mState.blendMode = m; }

  // The texels drawn under `env`: env's source rectangle when it carries the flag, else
  // the sprite's when it does, else the whole texture.
  TRect GetSourceRect(const SpriteDrawSpec& env) const;
  // The full transform under `env`: the sprite's matrix, then the environment's
  // (environment centre subtracted in between).
  TMat3 GetFullMatrix(const SpriteDrawSpec& env) const;

  // Draws under `env`: matrices compose (the sprite's first), tints and alphas multiply,
  // env's blend mode replaces the sprite's unless it is -1. Leaves the renderer in the
  // blend mode used. `depth` is accepted for callers that pass one; 2D drawing has no
  // depth, so it does not change the result.
  void Draw(const SpriteDrawSpec& env, float depth = -1.0f) const;
  void Draw() const;
  // True when the texel under `point` (drawing coordinates) is more opaque than
  // `opacity` (0 to 255; -1 accepts every point on the picture).
  bool HitTest(const TPoint& point, const SpriteDrawSpec& env, int opacity,
               float depth = -1.0f) const;
  bool HitTest(const TVec2& point, const SpriteDrawSpec& env, int opacity,
               float depth = -1.0f) const;

 private:
  TSprite() = default;
  boost::shared_ptr<TTexture> mTexture;
  SpriteDrawSpec mState;
};
