// VisualItem: one drawable scene element read from an entry of an item table: up to three
// stacked Images (under, main, over), an optional particle system, an optional text, an
// optional clipping rectangle, and the flags that decide whether it is drawn and whether
// it can be clicked. Items with a name belong to the item set of that name at the slot
// given by their index; an item manager owns them and keeps them in draw order.
//
// The entry format (keys, defaults, messages) is described in docs/content.md, "Item
// tables".
#pragma once

#include <cstdint>
#include <string>

#include "fw/types.h"
#include "toolkit/image.h"
#include "toolkit/item_reference.h"

class TLuaTable;
class TLuaParticleSystem;
class TTextGraphic;

namespace morvanto {

class VisualItem {
 public:
  // Hit-test flags.
  enum HitFlags {
    kHitBoxOnly = 1,          // passed on to the main image: its box decides
    kHitIgnoreEnabled = 2,
    kHitIgnoreSelectable = 4,
  };
  // Draw flags.
  enum DrawFlags {
    kDrawDisabled = 1,
    kDrawInvisible = 2,
  };
  // Item tables give indices below this: a set keeps a slot per index up to its highest.
  static constexpr int kIndexLimit = 10000;
  // Particle systems of items are run ahead by this much before their first frame.
  static constexpr int kParticleWarmUpSteps = 200;
  static constexpr int kParticleWarmUpStepMs = 10;

  // From an item entry (not a reference entry). With a reference (an entry of the
  // global-items library placed by a reference entry) the images go to the reference's
  // point and the item takes the reference's name.
  VisualItem(const TLuaTable* entry, const std::string& directory,
             const ItemReference* reference);
  // The same with masked images: an image that names an alpha file takes maskDirectory +
  // the reference's mask instead, and the images' scale is not read.
  VisualItem(const std::string& maskDirectory, const TLuaTable* entry,
             const std::string& directory, const ItemReference* reference);
  // The copy that set clones hold: deep copies of the images, the flags, index, name,
  // layers, rotation and clip; no particles and no text.
  VisualItem(const VisualItem& source);
  // One image from a file. Its centre is (x, y) when asIs, else the image's top-left
  // corner goes to (x, y); its base position stays where the file loaded, so relative
  // positions of such an item are measured from there.
  VisualItem(const std::string& file, const std::string& name, float x, float y, bool asIs);
  VisualItem& operator=(const VisualItem&) = delete;
  virtual ~VisualItem();

  // The reference entry in `entry`, when its `reference` is not empty.
  static bool ReadReference(const TLuaTable* entry, ItemReference* reference);
  // Whether a library entry named `name` is placed by a reference to `reference`: the
  // name ends in "_" + reference, with at least three characters before the "_"
  // (scene1_cat matches cat; cat and scene1_bobcat do not).
  static bool MatchesReference(const std::string& name, const std::string& reference);

  // ---- flags and identity --------------------------------------------------------------------
  bool IsEnabled() const { return mEnabled; }
  void SetEnabled(bool enabled) { mEnabled = enabled; }
  bool IsVisible() const { return mVisible; }
  void SetVisible(bool visible) { mVisible = visible; }
  bool IsSelectable() const { return mSelectable; }
  void SetSelectable(bool selectable) { mSelectable = selectable; }
  // Radians; not 0 draws the images turned about their centres.
  float GetRotation() const { return mRotation; }
  void SetRotation(float radians) { mRotation = radians; }
  const std::string& GetName() const { return mName; }
  // Renames the item only; the set it is in does not change.
  void SetName(const std::string& name) { mName = name; }
  int GetIndex() const { return mIndex; }
  void SetIndex(int index) { mIndex = index; }
  int GetVisibilityLayers() const { return int(mVisibilityLayers); }
  void SetVisibilityLayers(int layers) { mVisibilityLayers = uint32_t(layers); }

  // ---- parts ---------------------------------------------------------------------------------
  Image* GetUnderImage() const { return mUnderImage; }
  Image* GetImage() const { return mImage; }
  Image* GetOverImage() const { return mOverImage; }
  TLuaParticleSystem* GetParticles() const { return mParticles; }
  TTextGraphic* GetTextGraphic() const { return mText; }
  TVec3 GetParticlePosition() const { return mParticlePosition; }
  TVec3 GetParticleBasePosition() const { return mParticleBasePosition; }
  TRect GetTextRect() const { return mTextRect; }
  TRect GetTextBaseRect() const { return mTextBaseRect; }
  bool IsClipEnabled() const { return mClipEnabled; }
  TRect GetClipRect() const { return mClipRect; }

  // ---- placement and looks (every image alike, under, main, over) ------------------------------
  void Move(const TVec2& delta);
  void SetPositionRelative(const TVec2& offset);
  void SetPosition(const TVec2& position);
  // Images, particles and the text's alpha (its colour kept).
  void SetAlpha(float alpha);
  // The images' tint and the text's colour (its alpha kept).
  void SetColor(const TColor& color);
  // The main image always; the under and over images only when `all`.
  void SetScale(const TVec2& scale, bool all);
  void SetTextureOffset(const TVec2& offset);

  // ---- text ----------------------------------------------------------------------------------
  // Ignored without a text graphic.
  void SetText(const std::string& text);
  // Empty without a text graphic.
  std::string GetText() const;
  // The laid-out text's bounds in layout pixels; zeros without text.
  TRect GetTextBounds() const;

  // The integer rectangle around the main image; zeros without one.
  TRect GetImageRect() const;

  // ---- clipping ------------------------------------------------------------------------------
  void SetClippingRectangle(const TRect& rect);
  void SetClipRect(int left, int top, int right, int bottom);
  void SetClipEnabled(bool enabled) { mClipEnabled = enabled; }

  // ---- frame ---------------------------------------------------------------------------------
  // Enabled and selectable (unless the flags say to ignore them) and under the point: the
  // main image decides, or, without one, the text rectangle (right and bottom edges
  // excluded). The under and over images, visibility, layers and rotation play no part.
  bool HitTest(const TPoint& point, int flags) const;
  // Advances the particle system by `ms` while the item is enabled and visible and the
  // system is not done: true when it was advanced.
  bool UpdateParticles(int ms);
  // Draws the item when it is enabled and visible (unless the flags say otherwise) and
  // shares a bit with `layerMask`: under image, main image, particles, text (with a
  // one-pixel black shadow), over image, inside its clipping rectangle when it has one.
  void Draw(int layerMask, bool withUnderOver, int flags) const;

 private:
  void Load(const TLuaTable* entry, const std::string& directory, const ItemReference* reference,
            const std::string* maskDirectory);
  void DrawImage(const Image* image) const;

  bool mEnabled = true;
  float mRotation = 0;
  bool mVisible = true;
  bool mSelectable = true;
  std::string mName;
  int mIndex = -1;
  uint32_t mVisibilityLayers = 1;
  Image* mUnderImage = nullptr;
  Image* mImage = nullptr;
  Image* mOverImage = nullptr;
  TLuaParticleSystem* mParticles = nullptr;
  TTextGraphic* mText = nullptr;
  TVec3 mParticleBasePosition;
  TVec3 mParticlePosition;
  TRect mTextBaseRect;
  TRect mTextRect;
  bool mClipEnabled = false;
  TRect mClipRect;
};

}  // namespace morvanto
