// Image: the toolkit's leaf drawable. One framework sprite made from one texture file
// (optionally merged with a separate alpha file) that shows a source rectangle of the
// texture centred on a position, with a scale, a tint, an alpha, a blend mode and an
// optional scrolling texture offset. Positions are pixels of the 1024x768 layout and an
// Image's position is always its centre.
//
// The sprite carries the draw state the framework draws from, and every setter keeps it
// in step: its matrix has (baseScale * scale) on the diagonal and the position as its
// translation. The plain copy of an Image shares the sprite (and so its draw state);
// DeepCopy gives the copy a sprite of its own.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "fw/sprite.h"
#include "fw/types.h"

#include "toolkit/item_reference.h"

class TLuaTable;

namespace morvanto {

class Image {
 public:
  // Default hit-test threshold: texels at least this opaque are hit.
  static constexpr uint32_t kDefaultAlphaThreshold = 32;

  // The whole texture of `file`, its top-left corner at (0, 0), scale 1. A texture that
  // cannot be loaded stops the program.
  explicit Image(const std::string& file);
  // From an image subtable of an item table (keys in docs/content.md, "Item tables").
  // With a reference, the reference's point places the image: its centre when the
  // table has a source rectangle, else its top-left corner.
  Image(const TLuaTable* table, const std::string& directory, const ItemReference* reference);
  // The masked twin used by masked references: `scale` is not read, and an image that
  // names an alpha file takes maskDirectory + the reference's mask as its alpha instead.
  Image(const std::string& maskDirectory, const TLuaTable* table, const std::string& directory,
        const ItemReference* reference);
  // Member-wise copy: shares the sprite.
  Image(const Image&) = default;
  Image& operator=(const Image&) = default;
  virtual ~Image();

  // A copy with a sprite of its own (same texture, same draw state); null for null.
  static Image* DeepCopy(const Image* source);

  // The environment record every Image draw and hit test hands to its sprite:
  // identity matrix (scaled by `scale` unless 1) translated to `position`, centre (0, 0),
  // white tint, `alpha`, no source rectangle, `flags`, blend mode -1 (the sprite's own).
  static SpriteDrawSpec MakeDrawSpec(const TVec2& position, float alpha, float scale, int flags);

  // ---- queries -----------------------------------------------------------------------------
  TVec2 GetPosition() const { return mPosition; }
  // Where the Image was loaded (moved only by Move), not a point of the picture.
  TVec2 GetHotSpot() const { return mBasePosition; }
  // The displacement from the loaded place: position - base position.
  TVec2 GetTopLeft() const { return mPosition - mBasePosition; }
  TVec2 GetScale() const { return mScale; }
  float GetBaseScale() const { return mBaseScale; }
  // Drawn size: source size times scale times base scale, always positive.
  TVec2 GetSize() const;
  TPoint GetSourceSize() const;
  // The loaded source rectangle (texture pixels), before any texture offset.
  TRect GetSourceRect() const { return mSourceRect; }
  // position -/+ size / 2, truncated.
  TRect GetBoundingRect() const;
  TColor GetColor() const;
  float GetAlpha() const;
  int GetBlendMode() const;
  uint32_t GetAlphaThreshold() const { return mAlphaThreshold; }
  TVec2 GetTextureOffsetFraction() const { return mTextureOffsetFraction; }
  bool IsDrawnAsQuad() const { return mDrawAsQuad; }
  const boost::shared_ptr<TSprite>& GetSprite() const { return mSprite; }

  // ---- setters -----------------------------------------------------------------------------
  void SetPosition(const TVec2& position);
  // position = base position + offset.
  void SetPositionRelative(const TVec2& offset);
  // Moves the base position and the position.
  void Move(const TVec2& delta);
  void SetScale(const TVec2& scale);
  void SetAlpha(float alpha);
  void SetColor(const TColor& color);
  void SetBlendMode(int mode);
  // Shows the source rectangle shifted by `offset` texels (wrapping at the texture's
  // edges) and draws as a sprite again.
  void SetTextureOffset(const TPoint& offset);
  // The whole part of `offset` shifts the source rectangle; the fraction is kept, and the
  // Image draws as a textured quad whose texture coordinates carry it.
  void SetTextureOffset(const TVec2& offset);

  // ---- drawing (each leaves the renderer in blend mode 0) ------------------------------------
  void Draw() const;
  // At `position` instead of its own, with `scale` replacing its run-time scale (the base
  // scale stays), its alpha multiplied by `alphaFactor` and turned by `rotation` radians
  // about its centre.
  void DrawAt(const TVec2& position, const TVec2& scale, float alphaFactor, float rotation) const;
  void DrawScaled(const TVec2& position, float scale, float alpha) const;
  void DrawAtPoint(const TPoint& point, float scale) const;
  // Where it is, turned by `rotation` radians.
  void DrawRotated(float rotation) const;
  // With `matrix` instead of the sprite's own for this one draw.
  void DrawWithMatrix(const TMat3& matrix) const;

  // ---- hit tests -----------------------------------------------------------------------------
  // Inside the drawn box and (unless flags bit 0, "box only") on a texel more opaque than
  // the threshold allows; threshold 0 accepts the whole box, 256 nothing.
  bool HitTest(const TPoint& point, int flags) const;
  // The pixel test with the Image placed at `position`, scaled by `scale` on top of its
  // own scale and turned by `rotationTurns` whole turns. A box-only test stops the
  // program.
  bool HitTestTransformed(const TPoint& point, int flags, const TVec2& position,
                          const TVec2& scale, float rotationTurns) const;

 protected:
  Image() = default;
  // Loads the texture (merged with alphaFile when that is not empty), makes the sprite
  // and places it: the centre lies half the scaled source size right of and below
  // topLeft. A null sourceRect shows the whole texture.
  void LoadSprite(const std::string& file, const std::string& alphaFile, const TPoint& topLeft,
                  const TRect* sourceRect, int scale);

 private:
  void LoadFromTable(const TLuaTable* table, const std::string& directory,
                     const ItemReference* reference, const std::string* maskDirectory);
  // Draws with the sprite's current state (quad or sprite), then blend mode 0.
  void DrawNow() const;
  void DrawQuad() const;
  void ApplyMatrix();

  boost::shared_ptr<TSprite> mSprite;
  uint32_t mAlphaThreshold = kDefaultAlphaThreshold;
  TVec2 mBasePosition;
  TRect mSourceRect;
  TVec2 mScale = TVec2(1, 1);
  float mBaseScale = 1.0f;
  TVec2 mPosition;
  TVec2 mTextureOffsetFraction;
  bool mDrawAsQuad = false;
};

}  // namespace morvanto
