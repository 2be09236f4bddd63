/*
 * Builds one item of a scene from a content table and draws it: up to three images, a text and a
 * particle system, each optional, that are placed, tinted and faded together. Load serves both
 * table constructors. Text and particles keep a base place besides the current one: Move shifts
 * both, SetPositionRelative works out the current place from the base, and SetPosition changes the
 * current place alone. HitTest and Draw first check the enabled flag and then one of their own,
 * selectable or visible, and callers can override these checks with flags.
 */
#include "toolkit/visual_item.h"

#include <cmath>
#include <memory>

#include "fw/particles.h"
#include "fw/renderer.h"
#include "fw/script.h"
#include "fw/text.h"
#include "shell/fatal.h"
#include "shell/helpers.h"
#include "shell/table_readers.h"

namespace morvanto {
namespace {

// A layer mask as content writes it: any whole number, kept modulo 2^32 so that -1
// means every layer.
uint32_t ReadLayerMask(const TLuaTable* table, const char* key, uint32_t def) {
  // -1 becomes 0xffffffff, 2.9 becomes 2 and 4294967297 becomes 1.
  const double value = table->GetNumber(key, def);
  if (!(value == value)) return def;  // NaN
  const double t = std::trunc(value);
  // Converting a double beyond the int64_t range is undefined, so huge and infinite values are
  // caught first and mean every layer.
  if (t >= 9.2e18 || t <= -9.2e18) return 0xffffffffu;
  return uint32_t(int64_t(t));
}

// Gives a new image that the item has to delete, or null when the entry lacks the subtable; hence
// the null tests on images throughout the class.
Image* LoadImage(const TLuaTable* entry, const char* key, const std::string& directory,
                 const ItemReference* reference, const std::string* maskDirectory) {
  std::unique_ptr<TLuaTable> sub(entry->GetTable(key));
  if (!sub) return nullptr;
  if (maskDirectory) return new Image(*maskDirectory, sub.get(), directory, reference);
  return new Image(sub.get(), directory, reference);
}

TPoint Trunc(const TVec2& v) { return ToIntPoint(v); }

}  // namespace

VisualItem::VisualItem(const TLuaTable* entry, const std::string& directory,
                       const ItemReference* reference) {
  // The null mask directory makes LoadImage choose the Image constructor without one.
  Load(entry, directory, reference, nullptr);
}

VisualItem::VisualItem(const std::string& maskDirectory, const TLuaTable* entry,
                       const std::string& directory, const ItemReference* reference) {
  Load(entry, directory, reference, &maskDirectory);
}

// The images are copied deeply because each item deletes its own. The text and the particle system
// are not carried over to the copy.
VisualItem::VisualItem(const VisualItem& source)
    : mEnabled(source.mEnabled),
      mRotation(source.mRotation),
      mVisible(source.mVisible),
      mSelectable(source.mSelectable),
      mName(source.mName),
      mIndex(source.mIndex),
      mVisibilityLayers(source.mVisibilityLayers),
      mUnderImage(Image::DeepCopy(source.mUnderImage)),
      mImage(Image::DeepCopy(source.mImage)),
      mOverImage(Image::DeepCopy(source.mOverImage)),
      mClipEnabled(source.mClipEnabled),
      mClipRect(source.mClipRect) {}

VisualItem::VisualItem(const std::string& file, const std::string& name, float x, float y,
                       bool asIs)
    : mName(name) {
  mImage = new Image(file);
  const TVec2 size = mImage->GetSize();
  // Without asIs, x and y name the top left corner: a 40 by 20 image at (100, 50) gets the
  // position (120, 60).
  mImage->SetPosition(asIs ? TVec2(x, y) : TVec2(x + size.x / 2, y + size.y / 2));
}

VisualItem::~VisualItem() {
  delete mUnderImage;
  delete mImage;
  delete mOverImage;
  delete mParticles;
  if (mText) TTextGraphic::Destroy(mText);
}

void VisualItem::Load(const TLuaTable* entry, const std::string& directory,
                      const ItemReference* reference, const std::string* maskDirectory) {
  mName = entry->GetString("name", "");
  mIndex = TruncToInt(entry->GetNumber("index", -1));
  mEnabled = entry->GetBool("enabled", true);
  mVisible = entry->GetBool("visible", true);
  mSelectable = entry->GetBool("selectable", true);
  mVisibilityLayers = ReadLayerMask(entry, "visibility_layers", 1);
  mClipEnabled = ReadRectFromSubtable(entry, "clipping_rectangle", mClipRect);

  mUnderImage = LoadImage(entry, "under_image", directory, reference, maskDirectory);
  mImage = LoadImage(entry, "image", directory, reference, maskDirectory);
  mOverImage = LoadImage(entry, "over_image", directory, reference, maskDirectory);

  mText = CreateTextGraphicFromSubtable(entry, "text", mTextBaseRect);
  if (mText) mTextRect = mTextBaseRect;

  // Replaces the name read from the entry above, even when the reference's name is empty.
  if (reference) mName = reference->name;

  const std::string particles = entry->GetString("particles", "");
  if (!particles.empty()) {
    mParticles = new TLuaParticleSystem(nullptr);
    FatalIf(!mParticles->Init(particles),
            "Initialization of particle system from file '%s' failed", particles.c_str());
    // Run the system ahead so that it looks settled on its first frame.
    for (int i = 0; i < kParticleWarmUpSteps; ++i) mParticles->Update(kParticleWarmUpStepMs);
    mParticleBasePosition = mParticlePosition =
        TVec3(float(entry->GetNumber("particles_x", 0)), float(entry->GetNumber("particles_y", 0)), 0);
  }
}

// Answers false and leaves `reference` untouched when the entry names no reference; the other keys
// fall back to empty strings and zeros.
bool VisualItem::ReadReference(const TLuaTable* entry, ItemReference* reference) {
  const std::string name = entry->GetString("reference", "");
  if (name.empty()) return false;
  reference->reference = name;
  reference->name = entry->GetString("name", "");
  reference->x = TruncToInt(entry->GetNumber("x", 0));
  reference->y = TruncToInt(entry->GetNumber("y", 0));
  reference->mask = entry->GetString("mask", "");
  return true;
}

bool VisualItem::MatchesReference(const std::string& name, const std::string& reference) {
  // Searching from index 4 ensures that a character stands before the match. "item_door" matches
  // "door": it is found at 5, it is the whole rest of the name, and index 4 holds the underscore.
  // "item_doors" does not match.
  const size_t at = name.find(reference, 4);
  if (at == std::string::npos) return false;
  return name.compare(at, std::string::npos, reference) == 0 && name[at - 1] == '_';
}

// ---- placement and looks -----------------------------------------------------------------------

void VisualItem::Move(const TVec2& delta) {
  for (Image* image : {mUnderImage, mImage, mOverImage})
    if (image) image->Move(delta);
  mParticleBasePosition.x += delta.x;
  mParticleBasePosition.y += delta.y;
  mParticlePosition.x += delta.x;
  mParticlePosition.y += delta.y;
  // The text rectangles hold whole pixels, so they take the delta as integers while images and
  // particles keep its fraction.
  const TPoint d = Trunc(delta);
  mTextBaseRect.Offset(d.x, d.y);
  mTextRect.Offset(d.x, d.y);
}

void VisualItem::SetPositionRelative(const TVec2& offset) {
  for (Image* image : {mUnderImage, mImage, mOverImage})
    if (image) image->SetPositionRelative(offset);
  // Counted from the base place, so for particles and text a second call with the same offset
  // changes nothing.
  mParticlePosition = TVec3(mParticleBasePosition.x + offset.x,
                            mParticleBasePosition.y + offset.y, mParticleBasePosition.z);
  const TPoint d = Trunc(offset);
  mTextRect = mTextBaseRect;
  mTextRect.Offset(d.x, d.y);
}

void VisualItem::SetPosition(const TVec2& position) {
  for (Image* image : {mUnderImage, mImage, mOverImage})
    if (image) image->SetPosition(position);
  mParticlePosition.x = position.x;
  mParticlePosition.y = position.y;
  const TPoint p = Trunc(position);
  // Shifts by the difference, which puts the top left corner on the position and keeps the size:
  // from left 30 to x 100 is a shift of 70.
  mTextRect.Offset(p.x - mTextRect.left, p.y - mTextRect.top);
}

void VisualItem::SetAlpha(float alpha) {
  for (Image* image : {mUnderImage, mImage, mOverImage})
    if (image) image->SetAlpha(alpha);
  if (mParticles) mParticles->SetAlpha(alpha);
  if (mText) {
    // Only the alpha of the text changes; its red, green and blue are read back and kept.
    TColor c = mText->GetColor();
    c.a = alpha;
    mText->SetColor(c);
  }
}

void VisualItem::SetColor(const TColor& color) {
  for (Image* image : {mUnderImage, mImage, mOverImage})
    if (image) image->SetColor(color);
  // The text keeps its own alpha, unlike the images, which are handed the whole colour.
  if (mText) mText->SetColor(TColor(color.r, color.g, color.b, mText->GetColor().a));
}

void VisualItem::SetScale(const TVec2& scale, bool all) {
  if (mImage) mImage->SetScale(scale);
  // Without `all` the under and over images keep the scale they had.
  if (!all) return;
  if (mUnderImage) mUnderImage->SetScale(scale);
  if (mOverImage) mOverImage->SetScale(scale);
}

void VisualItem::SetTextureOffset(const TVec2& offset) {
  for (Image* image : {mUnderImage, mImage, mOverImage})
    if (image) image->SetTextureOffset(offset);
}

// ---- text and rectangles -------------------------------------------------------------------

void VisualItem::SetText(const std::string& text) {
  if (mText) mText->SetText(text);
}

std::string VisualItem::GetText() const { return mText ? mText->GetText() : std::string(); }

TRect VisualItem::GetTextBounds() const {
  if (!mText) return TRect();
  TRect bounds;
  mText->GetTextBounds(bounds, 1.0f);
  // The measured bounds are moved by the corner of the text's rectangle, to where Draw puts the
  // text.
  bounds.Offset(mTextRect.left, mTextRect.top);
  return bounds;
}

TRect VisualItem::GetImageRect() const { return mImage ? mImage->GetBoundingRect() : TRect(); }

void VisualItem::SetClippingRectangle(const TRect& rect) {
  mClipRect = rect;
  mClipEnabled = true;
}

// Unlike SetClippingRectangle, this leaves clipping switched on or off as it was.
void VisualItem::SetClipRect(int left, int top, int right, int bottom) {
  mClipRect = TRect(left, top, right, bottom);
}

// ---- frame -----------------------------------------------------------------------------------

bool VisualItem::HitTest(const TPoint& point, int flags) const {
  if (!mEnabled && !(flags & kHitIgnoreEnabled)) return false;
  if (!mSelectable && !(flags & kHitIgnoreSelectable)) return false;
  // An item with an image is hit by that image alone; its text rectangle counts only when there is
  // no image.
  if (mImage) return mImage->HitTest(point, flags);
  if (mText) return mTextRect.IsInside(point);
  return false;
}

bool VisualItem::UpdateParticles(int ms) {
  if (!mParticles || !mEnabled || !mVisible || mParticles->IsDone()) return false;
  // A negative time counts as 0, since as an unsigned number -1 would be a step of 4294967295 ms.
  mParticles->Update(uint32_t(ms < 0 ? 0 : ms));
  return true;
}

void VisualItem::DrawImage(const Image* image) const {
  if (!image) return;
  if (mRotation == 0.0f)
    image->Draw();
  else
    image->DrawRotated(mRotation);
}

void VisualItem::Draw(int layerMask, bool withUnderOver, int flags) const {
  if (!mEnabled && !(flags & kDrawDisabled)) return;
  if (!mVisible && !(flags & kDrawInvisible)) return;
  // One shared bit is enough. A mask of 6 skips an item on layer bit 1, while -1 lets through
  // items with at least one bit set.
  if ((uint32_t(layerMask) & mVisibilityLayers) == 0) return;

  TRenderer* renderer = TRenderer::GetInstance();
  const bool clip = mClipEnabled && renderer;
  // The early returns stand above this push, and `clip` also guards the pop at the end, so pushes
  // and pops stay paired.
  if (clip) renderer->PushClippingRectangle(TURect::Check(ClipRect(renderer, mClipRect)));

  // The order of drawing is the stacking: under image, image, particles, text, over image. The
  // rotation reaches the images only.
  if (withUnderOver) DrawImage(mUnderImage);
  DrawImage(mImage);
  if (mParticles) mParticles->Draw(mParticlePosition);
  if (mText) {
    // The text object holds a single colour, so it is lent to the shadow and then put back. The
    // shadow takes the text's alpha and thus fades with it, and it is drawn first, one pixel right
    // and down, to lie beneath.
    const TColor colour = mText->GetColor();
    TRect shadow = mTextRect;
    shadow.Offset(1, 1);
    mText->SetColor(TColor(0, 0, 0, colour.a));
    mText->Draw(shadow, 1.0f, 0, 1.0f, nullptr);
    mText->SetColor(colour);
    mText->Draw(mTextRect, 1.0f, 0, 1.0f, nullptr);
  }
  if (withUnderOver) DrawImage(mOverImage);

  if (clip) renderer->PopClippingRectangle();
}

}  // namespace morvanto
