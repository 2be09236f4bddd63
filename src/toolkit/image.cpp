/*
 * Loads a textured picture from a file or a Lua table, then places, tints, draws and hit-tests it
 * through one framework sprite. The constructors all lead to LoadSprite, which creates the sprite
 * and records the source rectangle, the centre and the base scale. The position and scale setters
 * change the members first and then rebuild the sprite's matrix from them, while alpha, colour and
 * blend mode live in the sprite alone. Drawing or testing at another place swaps the sprite's
 * state for the length of the call and puts it back, which matters because plain copies share that
 * sprite.
 */
#include "toolkit/image.h"

#include <cmath>
#include <memory>

#include "fw/renderer.h"
#include "fw/script.h"
#include "fw/texture.h"
#include "shell/fatal.h"
#include "shell/table_readers.h"

namespace morvanto {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

int ReadBlendMode(const TLuaTable* table) {
  const std::string blend = table->GetString("blend", "normal");
  // The position in this list is the mode number returned, so the order is part of the meaning:
  // "add" gives 2. Matching is exact and case-sensitive, and an unlisted name stops the program.
  static const char* const kNames[] = {"normal", "opaque", "add", "sub", "multiply"};
  for (int mode = 0; mode < 5; ++mode)
    if (blend == kNames[mode]) return mode;
  FatalError("Incorrect sprite blend mode '%s'", blend.c_str());
}

uint32_t ReadAlphaThreshold(const TLuaTable* table) {
  const double value = table->GetNumber("alpha_treshold", Image::kDefaultAlphaThreshold);
  // Clamped before the cast, since a negative value does not fit an unsigned type. The top is 256
  // and not 255 so that content can ask for an image that no pixel test hits; 31.9 becomes 31.
  if (value > 256) return 256;
  if (value < 0) return 0;
  return uint32_t(TruncToInt(value));
}

// Puts the renderer back into the blend mode every other drawer expects.
void ResetBlendMode() {
  if (TRenderer* r = TRenderer::GetInstance()) r->SetBlendMode(TRenderer::kBlendNormal);
}

}  // namespace

Image::Image(const std::string& file) {
  LoadSprite(file, "", TPoint(0, 0), nullptr, 1);
}

Image::Image(const TLuaTable* table, const std::string& directory,
             const ItemReference* reference) {
  LoadFromTable(table, directory, reference, nullptr);
}

Image::Image(const std::string& maskDirectory, const TLuaTable* table,
             const std::string& directory, const ItemReference* reference) {
  LoadFromTable(table, directory, reference, &maskDirectory);
}

Image::~Image() = default;

void Image::LoadFromTable(const TLuaTable* table, const std::string& directory,
                          const ItemReference* reference, const std::string* maskDirectory) {
  mAlphaThreshold = ReadAlphaThreshold(table);
  const std::string image =
      ReadRequiredString(table, "image", "Name of image file must be specified");
  const std::string alpha = table->GetString("alpha", "");
  const std::string file = directory + image;
  std::string alphaFile;
  // An image that names no alpha file stays unmasked, even when a mask directory is given.
  if (!alpha.empty()) {
    // A masked copy keeps the library's colours but takes the referring table's mask.
    alphaFile = maskDirectory && reference ? *maskDirectory + reference->mask : directory + alpha;
  }

  TPoint topLeft(TruncToInt(table->GetNumber("x", 0)), TruncToInt(table->GetNumber("y", 0)));
  int scale = 1;
  if (!maskDirectory) {
    // Only whole scales survive: 2.7 becomes 2, and 0.5 becomes 0 and is refused below. A negative
    // scale passes, which is why GetSize takes absolute values.
    scale = TruncToInt(table->GetNumber("scale", 1));
    // A scale that truncates to 0 would leave a picture of no size that no one can see or
    // click, and a transform that cannot be inverted.
    FatalIf(scale == 0, "Table element 'scale' of image '%s' is truncated to 0", file.c_str());
  }
  // A reference overrides the table's x and y completely; they are not added together.
  if (reference) topLeft = TPoint(reference->x, reference->y);

  TRect source;
  const bool hasSource = ReadRectFromSubtable(table, "source_rectangle", source);
  // LoadSprite expects a top-left corner, so half the scaled size is taken off here and added back
  // there. A reference at (100, 50) with a 40x20 source at scale 2 gives the corner (60, 30) and
  // again the centre (100, 50). The halving here is in integers, so an odd scaled size puts the
  // centre half a pixel further right or down.
  if (hasSource && reference) {
    // The reference point becomes the centre of the shown part.
    topLeft.x -= (source.GetWidth() * scale) / 2;
    topLeft.y -= (source.GetHeight() * scale) / 2;
  }
  LoadSprite(file, alphaFile, topLeft, hasSource ? &source : nullptr, scale);
  // Has to follow LoadSprite, which creates the sprite that receives the mode.
  mSprite->SetBlendMode(ReadBlendMode(table));
}

void Image::LoadSprite(const std::string& file, const std::string& alphaFile,
                       const TPoint& topLeft, const TRect* sourceRect, int scale) {
  boost::shared_ptr<TTexture> texture;
  if (alphaFile.empty()) {
    texture = TTexture::Get(file, 0);
    FatalIf(!texture, "Incorrect texture file name '%s'", file.c_str());
  } else {
    texture = TTexture::GetMerged(file, alphaFile, 0);
    FatalIf(!texture, "Incorrect texture file name '%s' or '%s'", file.c_str(), alphaFile.c_str());
  }
  mSprite = TSprite::Create(0, texture);
  const TRect source =
      sourceRect ? *sourceRect : TRect(0, 0, texture->GetWidth(), texture->GetHeight());
  const TVec2 centre(float(topLeft.x) + float(source.GetWidth() * scale) * 0.5f,
                     float(topLeft.y) + float(source.GetHeight() * scale) * 0.5f);
  // Both positions start equal, so the displacement reported by GetTopLeft is zero until the image
  // is moved away from its loaded place.
  mBasePosition = mPosition = centre;

  SpriteDrawSpec state = MakeDrawSpec(centre, 1.0f, 1.0f, 0);
  state.sourceRect = source;
  state.flags |= SpriteDrawSpec::kSourceRect;
  state.blendMode = mSprite->GetBlendMode();  // the sprite's default
  state.matrix.Scale(float(scale), float(scale));
  mSprite->SetState(state);

  mSourceRect = source;
  // The table's scale is kept apart from the run-time scale, which starts at 1. SetScale can then
  // replace the latter without losing what the content asked for.
  mBaseScale = float(scale);
  mScale = TVec2(1, 1);
}

Image* Image::DeepCopy(const Image* source) {
  if (!source) return nullptr;
  // The copy constructor shares the sprite, so it is replaced below; otherwise a setter on the
  // copy would also change the source's picture. The caller owns the returned object.
  Image* copy = new Image(*source);
  if (source->mSprite) {
    copy->mSprite = TSprite::Create(0, source->mSprite->GetTexture());
    SpriteDrawSpec state = source->mSprite->GetState();
    state.matrix.SetTranslation(source->mPosition.x, source->mPosition.y);
    copy->mSprite->SetState(state);
  }
  return copy;
}

SpriteDrawSpec Image::MakeDrawSpec(const TVec2& position, float alpha, float scale, int flags) {
  SpriteDrawSpec env;
  if (scale != 1.0f) env.matrix = TMat3::Scaling(scale, scale);
  env.matrix.SetTranslation(position.x, position.y);
  env.center = TVec2(0, 0);
  env.tint = TColor(1, 1, 1, 1);
  env.alpha = alpha;
  env.sourceRect = TRect();
  env.flags = flags;
  env.blendMode = -1;
  return env;
}

// ---- queries ---------------------------------------------------------------------------------

TVec2 Image::GetSize() const {
  // Absolute values keep a mirrored image's size positive, as the box tests need: a 40 pixel
  // source with scale -0.5 and base scale 2 is 40 wide, not -40.
  return TVec2(std::fabs(float(mSourceRect.GetWidth()) * mScale.x * mBaseScale),
               std::fabs(float(mSourceRect.GetHeight()) * mScale.y * mBaseScale));
}

TPoint Image::GetSourceSize() const {
  return TPoint(mSourceRect.GetWidth(), mSourceRect.GetHeight());
}

TRect Image::GetBoundingRect() const {
  const TVec2 half = GetSize() * 0.5f;
  return TRect(TruncToInt(mPosition.x - half.x), TruncToInt(mPosition.y - half.y),
               TruncToInt(mPosition.x + half.x), TruncToInt(mPosition.y + half.y));
}

// These three fall back to fixed values when there is no sprite, as in an object made by the
// protected default constructor.
TColor Image::GetColor() const { return mSprite ? mSprite->GetColor() : TColor(); }
float Image::GetAlpha() const { return mSprite ? mSprite->GetAlpha() : 0.0f; }
int Image::GetBlendMode() const { return mSprite ? mSprite->GetBlendMode() : 0; }

// ---- setters ---------------------------------------------------------------------------------

void Image::ApplyMatrix() {
  if (!mSprite) return;
  // Built afresh from the members, never from the sprite's current matrix, so repeated calls do
  // not accumulate and a rotation set directly on the sprite is dropped.
  TMat3 m = TMat3::Scaling(mBaseScale * mScale.x, mBaseScale * mScale.y);
  m.SetTranslation(mPosition.x, mPosition.y);
  mSprite->SetMatrix(m);
}

void Image::SetPosition(const TVec2& position) {
  mPosition = position;
  ApplyMatrix();
}

// Measured from the base position, so calls replace one another: with a base x of 100, an offset
// of 5 given twice ends at 105, whereas Move by 5 twice ends at 110.
void Image::SetPositionRelative(const TVec2& offset) { SetPosition(mBasePosition + offset); }

void Image::Move(const TVec2& delta) {
  // The base moves along with the position, which keeps the current displacement between them
  // unchanged.
  mBasePosition += delta;
  SetPosition(mPosition + delta);
}

void Image::SetScale(const TVec2& scale) {
  if (scale == mScale) return;
  mScale = scale;
  ApplyMatrix();
}

void Image::SetAlpha(float alpha) {
  if (mSprite) mSprite->SetAlpha(alpha);
}

void Image::SetColor(const TColor& color) {
  if (mSprite) mSprite->SetColor(color);
}

void Image::SetBlendMode(int mode) {
  if (mSprite) mSprite->SetBlendMode(mode);
}

void Image::SetTextureOffset(const TPoint& offset) {
  if (mSprite) {
    // Starts from the loaded rectangle each time, so offsets do not add up: 3 and then 5 leaves a
    // shift of 5. The member itself stays unshifted because GetSize and the box test depend on it.
    TRect shifted = mSourceRect;
    shifted.Offset(offset.x, offset.y);
    mSprite->SetSourceRect(shifted);
  }
  mTextureOffsetFraction = TVec2(0, 0);
  mDrawAsQuad = false;
}

void Image::SetTextureOffset(const TVec2& offset) {
  // Rounding down rather than towards zero keeps the fraction from 0 up to 1, also for negative
  // offsets: -0.25 splits into -1 and 0.75, so scrolling runs smoothly through zero.
  const float fx = std::floor(offset.x), fy = std::floor(offset.y);
  // The whole-texel overload clears the fraction and the quad flag, so both must be set after this
  // call.
  SetTextureOffset(TPoint(TruncToInt(fx), TruncToInt(fy)));
  mTextureOffsetFraction = TVec2(offset.x - fx, offset.y - fy);
  mDrawAsQuad = true;
}

// ---- drawing ---------------------------------------------------------------------------------

void Image::DrawNow() const {
  // The sprite is used unchecked here and in DrawQuad; the public draw methods test it before
  // calling.
  if (mDrawAsQuad)
    DrawQuad();
  else
    mSprite->Draw(MakeDrawSpec(TVec2(0, 0), 1.0f, 1.0f, 0), -1.0f);
  ResetBlendMode();
}

void Image::DrawQuad() const {
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer) return;
  const boost::shared_ptr<TTexture>& texture = mSprite->GetTexture();
  // Read from the sprite and not from mSourceRect, because the sprite's rectangle already holds
  // the whole-texel shift.
  const TRect source = mSprite->GetSourceRectField();
  TPoint internal = texture ? texture->GetInternalSize() : TPoint(1, 1);
  // Texture coordinates are fractions of the internal size; the fallback to 1 avoids dividing by
  // zero. With a width of 256, a left edge of 64 and a fraction of 0.5 give 0.25 + 0.00195.
  const float w = float(internal.x > 0 ? internal.x : 1);
  const float h = float(internal.y > 0 ? internal.y : 1);
  const TVec2 shift(mTextureOffsetFraction.x / w, mTextureOffsetFraction.y / h);
  const TVec2 uv0 = TVec2(float(source.left) / w, float(source.top) / h) + shift;
  const TVec2 uv1 = TVec2(float(source.right) / w, float(source.bottom) / h) + shift;
  // The corners span the source size in texels: the sprite matrix carries the scale, as
  // it does when the sprite draws itself, so both ways of drawing cover the same pixels.
  const float hw = float(source.GetWidth()) * 0.5f, hh = float(source.GetHeight()) * 0.5f;
  TLitVertex verts[4];
  CreateVertsFromRect(verts, -hw, -hh, hw, hh, mSprite->GetMatrix(), mSprite->GetColor(),
                      mSprite->GetAlpha(), uv0, uv1);
  const int blend = mSprite->GetBlendMode();
  // The renderer is given a concrete mode, so a negative one, which stands for no choice, becomes
  // normal.
  renderer->SetBlendMode(blend < 0 ? TRenderer::kBlendNormal : blend);
  renderer->SetTexture(texture);
  renderer->DrawVertices(TRenderer::kTriangleFan, TVertexSet(verts, 4));
  renderer->SetTexture(static_cast<TTexture*>(nullptr));
}

void Image::Draw() const {
  if (!mSprite || mSprite->GetAlpha() <= 0.0f) return;
  DrawNow();
}

void Image::DrawAt(const TVec2& position, const TVec2& scale, float alphaFactor,
                   float rotation) const {
  if (!mSprite || mSprite->GetAlpha() <= 0.0f) return;
  // Matrix and alpha are saved because the sprite is the only place they can be changed for a
  // draw. Leaving them altered would show in later draws of this image and of every plain copy of
  // it.
  const TMat3 savedMatrix = mSprite->GetMatrix();
  const float savedAlpha = mSprite->GetAlpha();
  TMat3 m = savedMatrix;
  // The given scale takes the place of the run-time scale; the base scale stays.
  if (scale != TVec2(1, 1)) m = TMat3::Scaling(mBaseScale * scale.x, mBaseScale * scale.y);
  m.SetTranslation(position.x, position.y);
  if (rotation != 0.0f) m.Rotate(rotation);
  mSprite->SetMatrix(m);
  // The factor multiplies the image's own alpha: 0.5 with a factor of 0.5 draws at 0.25.
  mSprite->SetAlpha(savedAlpha * alphaFactor);
  DrawNow();
  mSprite->SetAlpha(savedAlpha);
  mSprite->SetMatrix(savedMatrix);
}

void Image::DrawScaled(const TVec2& position, float scale, float alpha) const {
  DrawAt(position, TVec2(scale, scale), alpha, 0.0f);
}

void Image::DrawAtPoint(const TPoint& point, float scale) const {
  DrawAt(TVec2(float(point.x), float(point.y)), TVec2(scale, scale), 1.0f, 0.0f);
}

void Image::DrawRotated(float rotation) const {
  // Factor 1: a turned image shows the same alpha as an upright one.
  DrawAt(mPosition, mScale, 1.0f, rotation);
}

void Image::DrawWithMatrix(const TMat3& matrix) const {
  if (!mSprite || mSprite->GetAlpha() <= 0.0f) return;
  const TMat3 saved = mSprite->GetMatrix();
  // The matrix replaces everything, so the caller must include the position and the base scale in
  // it.
  mSprite->SetMatrix(matrix);
  DrawNow();
  mSprite->SetMatrix(saved);
}

// ---- hit tests -------------------------------------------------------------------------------

bool Image::HitTest(const TPoint& point, int flags) const {
  if (!mSprite) return false;
  const TVec2 half = GetSize() * 0.5f;
  // The position is the centre, so half the size is the reach on either side, edges included: a 40
  // pixel wide image centred at x 100 takes 80 to 120. The test ignores any rotation.
  if (std::fabs(float(point.x) - mPosition.x) > half.x) return false;
  if (std::fabs(float(point.y) - mPosition.y) > half.y) return false;
  // Checked before the threshold, so a box-only test succeeds even for an image whose threshold of
  // 256 refuses all texels.
  if (flags & 1) return true;
  if (mAlphaThreshold > 255) return false;
  if (mAlphaThreshold == 0) return true;
  // One less is passed because the threshold itself counts as a hit: 32 becomes 31. Zero was
  // answered above, so this value is never negative here.
  return mSprite->HitTest(point, MakeDrawSpec(TVec2(0, 0), 1.0f, 1.0f, 0),
                          int(mAlphaThreshold) - 1, -1.0f);
}

bool Image::HitTestTransformed(const TPoint& point, int flags, const TVec2& position,
                               const TVec2& scale, float rotationTurns) const {
  FatalIf((flags & 1) != 0,
          "There are some troubles with hit test using only bounding box test. Investigate.");
  if (!mSprite || mAlphaThreshold > 255) return false;
  const TMat3 saved = mSprite->GetMatrix();
  // Starts from the current matrix, so the given scale multiplies the existing one: 1.5 on an
  // image at 2 tests at 3.
  TMat3 m = saved;
  m.SetTranslation(position.x, position.y);
  if (scale != TVec2(1, 1)) m.Scale(scale.x, scale.y);
  // Turns are converted to radians here, 0.25 becoming about 1.571, whereas DrawAt takes radians
  // directly.
  if (rotationTurns != 0.0f) m.Rotate(rotationTurns * kTwoPi);
  mSprite->SetMatrix(m);
  const bool hit = mSprite->HitTest(point, MakeDrawSpec(TVec2(0, 0), 1.0f, 1.0f, 0),
                                    int(mAlphaThreshold) - 1, -1.0f);
  // The shared sprite must get its matrix back before returning, on a miss as well as on a hit.
  mSprite->SetMatrix(saved);
  return hit;
}

}  // namespace morvanto
