/*
 * Draws a sprite as a textured quad and tests points against that same quad. The sprite's own
 * state is combined with the SpriteDrawSpec of each call: matrices, tints and alphas multiply,
 * while a blend mode or source rectangle given by the call takes precedence. Draw and HitTest
 * share GetSourceRect and GetFullMatrix, so a change to the corner geometry in one must be
 * mirrored in the other.
 */
#include "fw/sprite.h"

#include <cmath>

#include "fw/renderer.h"
#include "fw/texture.h"

boost::shared_ptr<TSprite> TSprite::Create(int /*flags*/, const boost::shared_ptr<TTexture>& texture) {
  boost::shared_ptr<TSprite> s(new TSprite());
  s->mTexture = texture;
  s->mState.blendMode = 0;
  // Stored without setting kSourceRect, so GetSourceRect still asks the texture for its size.
  if (texture) s->mState.sourceRect = TRect(0, 0, texture->GetWidth(), texture->GetHeight());
  return s;
}

TRect TSprite::GetSourceRect(const SpriteDrawSpec& env) const {
  if (env.flags & SpriteDrawSpec::kSourceRect) return env.sourceRect;
  if (mState.flags & SpriteDrawSpec::kSourceRect) return mState.sourceRect;
  if (mTexture) return TRect(0, 0, mTexture->GetWidth(), mTexture->GetHeight());
  return mState.sourceRect;
}

TMat3 TSprite::GetFullMatrix(const SpriteDrawSpec& env) const {
  // Matrix products do not commute: the shift by env.center has to stay between the two matrices.
  return mState.matrix * TMat3::Translation(-env.center.x, -env.center.y) * env.matrix;
}

void TSprite::Draw() const { Draw(SpriteDrawSpec()); }

void TSprite::Draw(const SpriteDrawSpec& env, float /*depth*/) const {
  TRenderer* r = TRenderer::GetInstance();
  if (!r) return;
  // A negative mode means "not set": the call's mode is tried first, then the sprite's, then
  // kBlendNormal.
  int blend = env.blendMode >= 0 ? env.blendMode : mState.blendMode;
  if (blend < 0) blend = TRenderer::kBlendNormal;
  r->SetBlendMode(blend);
  const TColor tint = mState.tint * env.tint;
  const float alpha = tint.a * mState.alpha * env.alpha;
  // Opaque quads are drawn even at zero alpha. The blend mode has already been set on the renderer
  // when this returns.
  if (alpha <= 0.0f && blend != TRenderer::kBlendOpaque) return;
  const TRect src = GetSourceRect(env);
  const float w = float(src.right - src.left), h = float(src.bottom - src.top);
  // The quad is centred on the origin, then moved by the centre: width 64 and center.x 10 give x
  // from -42 to 22.
  const float x0 = -w * 0.5f - mState.center.x, x1 = w * 0.5f - mState.center.x;
  const float y0 = -h * 0.5f - mState.center.y, y1 = h * 0.5f - mState.center.y;
  const TMat3 m = GetFullMatrix(env);
  const TVec2 corners[4] = {m.Transform(TVec2(x0, y0)), m.Transform(TVec2(x1, y0)),
                            m.Transform(TVec2(x1, y1)), m.Transform(TVec2(x0, y1))};
  const TColor32 color(TColor(tint.r, tint.g, tint.b, alpha));
  r->DrawQuadTexels(mTexture.get(), corners, float(src.left), float(src.top), float(src.right),
                    float(src.bottom), color);
}

bool TSprite::HitTest(const TPoint& point, const SpriteDrawSpec& env, int opacity,
                      float depth) const {
  // An integer point names a pixel; test the texel under its centre, as drawn.
  return HitTest(TVec2(point.x + 0.5f, point.y + 0.5f), env, opacity, depth);
}

bool TSprite::HitTest(const TVec2& point, const SpriteDrawSpec& env, int opacity,
                      float /*depth*/) const {
  TMat3 inv;
  // A matrix without an inverse, such as one with zero scale, cannot map the point back and counts
  // as a miss.
  if (!GetFullMatrix(env).Inverse(&inv)) return false;
  const TVec2 local = inv.Transform(point);
  const TRect src = GetSourceRect(env);
  const float w = float(src.right - src.left), h = float(src.bottom - src.top);
  // Offset into the picture from its left-top corner, in texels.
  const float u = local.x + mState.center.x + w * 0.5f;
  // Undoes the corner offsets of Draw: with width 64 and center.x 10, local x -42 gives u = 0.
  const float v = local.y + mState.center.y + h * 0.5f;
  if (w == 0 || h == 0) return false;
  const float fu = u / w, fv = v / h;
  // Half-open, so the right and bottom edges lie outside the picture.
  if (fu < 0.0f || fu >= 1.0f || fv < 0.0f || fv >= 1.0f) return false;
  // Negative opacity tests the rectangle alone. Otherwise alpha must exceed it strictly, and a
  // sprite without a texture counts as alpha 255.
  if (opacity < 0) return true;
  if (!mTexture) return 255 > opacity;
  const int tx = int(std::floor(src.left + u)), ty = int(std::floor(src.top + v));
  return int(mTexture->GetAlpha(tx, ty)) > opacity;
}
