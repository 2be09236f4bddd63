/*
 * Shows the items to find as text or icon lines in the HUD and starts the flight of a picked item
 * to its line. An entry and its item refer to each other, and an entry that goes away clears the
 * item's side. The list owns its entries and rebuilds them as a whole: deselect, delete the old
 * ones, link new ones, call the layout callback. Text colours pulse on the sound manager's clock,
 * and one reveal function shared by all entries shifts masked lines sideways.
 */
#include "scene/hud_entry.h"

#include <algorithm>
#include <cmath>

#include "fw/text.h"
#include "scene/manipulable_item.h"
#include "shell/constants.h"
#include "shell/fatal.h"
#include "shell/sound_manager.h"
#include "toolkit/effect_list.h"
#include "toolkit/font_manager.h"
#include "toolkit/image.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// One function for all entries, empty until SetRevealSource is called; Draw tests for that before
// calling it.
std::function<float()>& RevealSource() {
  static std::function<float()> source;
  return source;
}

TColor Mix(const TColor& a, const TColor& b, float m) {
  return TColor(a.r + (b.r - a.r) * m, a.g + (b.g - a.g) * m, a.b + (b.b - a.b) * m,
                a.a + (b.a - a.a) * m);
}

// The pick-up flight's timing and its particle burst.
constexpr uint32_t kPickMs = 750;
constexpr uint32_t kPickFlightMs = 750;
constexpr const char* kPickupParticles = "particleeffects/pickup.lua";
constexpr uint32_t kParticlesMs = 1300;
constexpr uint32_t kParticlesStayMs = 1000;
constexpr int32_t kPickupParticleCount = 25;
// Where the flight of an item without a HUD entry ends.
constexpr int kNoEntryX = 512;
constexpr int kNoEntryY = 500;

// The height and width a held item's picture is drawn to in its HUD line.
constexpr float kHeldHeight = 34.2f;
constexpr float kHeldWidth = 57.6f;
constexpr float kIconScale = 0.6f;

}  // namespace

// ---- one entry -------------------------------------------------------------------------------

HudEntry::HudEntry()
    : mColorA(kColorWhite), mColorB(kColorWhite), mPulseA(kColorHudOrange), mPulseB(kColorHudOrange) {
  // The pulse runs on this manager's clock, so the manager must exist before the first entry.
  ExtendedSoundManager* sounds = ExtendedSoundManager::GetInstance();
  FatalIf(sounds == nullptr, "HUD entries need the sound manager's clock");
  FontManager* fonts = FontManager::GetInstance();
  mText = TTextGraphic::Create("", kTextWidth, kTextHeight, kTextAlign,
                               fonts->GetFontFamily(kFontName), fonts->GetFontSize(kFontName),
                               kColorWhite);
  mPulse = CreateBasicSequencer(kPulseMs, 0, sounds->GetClock(), /*oneShot=*/false,
                                /*paused=*/false);
}

HudEntry::~HudEntry() {
  if (mItem != nullptr) {
    // Clears the item's pointer to this entry, which would dangle otherwise. The item must still
    // be alive here.
    mItem->mHudEntry = nullptr;
    mItem = nullptr;
  }
  TTextGraphic::Destroy(mText);
}

// Drops the old link, then leaves the linking to the item's SetHudEntry. Null unlinks and also
// empties the text and icon.
void HudEntry::SetItem(ManipulableItemBase* item) {
  if (item != nullptr) {
    if (mItem != nullptr && mItem != item) mItem->mHudEntry = nullptr;
    mItem = nullptr;
    item->SetHudEntry(this);
    return;
  }
  if (mItem != nullptr) {
    mItem->mHudEntry = nullptr;
    mItem = nullptr;
  }
  Clear();
}

std::string HudEntry::GetText() const { return mText->GetText(); }

void HudEntry::SetText(const std::string& text, bool highlighted) {
  mText->SetText(text);
  mHighlighted = highlighted;
  // Plain text has white at both ends and so does not visibly pulse; highlighted text swings
  // between blue and black. The selected pair is orange twice, which gives a steady orange.
  mColorA = highlighted ? kColorHudBlue : kColorWhite;
  mColorB = highlighted ? kColorBlack : kColorWhite;
  mPulseA = kColorHudOrange;
  mPulseB = kColorHudOrange;
}

// The picture is fetched only while an item is linked, so SetItem has to come first. It is the
// image current at this moment; a null icon set drops it.
void HudEntry::SetIcon(VisualItemSet* iconSet, VisualItemSet* imageSet) {
  mIconSet = iconSet;
  if (iconSet != nullptr && imageSet != nullptr && mItem != nullptr)
    mItemImage = VisualItemSet::GetCurrentImage(imageSet);
  else if (iconSet == nullptr)
    mItemImage = nullptr;
}

void HudEntry::Clear() {
  SetText("", false);
  SetIcon(nullptr, nullptr);
}

bool HudEntry::HitTest(const TPoint& point) const {
  int halfW = kTextHalfWidth, halfH = kTextHalfHeight;
  int left = mX - halfW, top = mY - halfH, right = mX + halfW, bottom = mY + halfH;
  if (mIconSet != nullptr) {
    const Image* icon = VisualItemSet::GetCurrentImage(mIconSet);
    // An icon line without a current image cannot be hit.
    if (icon == nullptr) return false;
    const TVec2 size = icon->GetSize();
    const int w = int(size.x), h = int(size.y);
    left = mX - w / 2;
    right = mX + w / 2;
    top = mY - h / 2;
    bottom = mY + h / 2;
  }
  // Left and top edges belong to the line, right and bottom do not, so lines that touch never
  // share a point.
  return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
}

void HudEntry::StepPulse() { mPulse->Update(); }

TColor HudEntry::CurrentTextColor(bool selected) const {
  const float t = mPulse->GetProgress();
  // Turns the progress into a swing between the two colours: 0 gives 0.5, 0.25 about 1 and 0.75
  // about 0. The clamp keeps rounding from pushing the blend past either colour.
  const float m = std::min(1.0f, std::max(0.0f, 0.5f * std::sin(2.0f * 3.14f * t) + 0.5f));
  return selected ? Mix(mPulseA, mPulseB, m) : Mix(mColorA, mColorB, m);
}

// The far limit is tested against the shifted position; beyond it the shift is scaled by
// kRevealFarFactor.
float HudEntry::RevealShift(float revealX) const {
  return float(mX) + revealX > float(kRevealFarX) ? revealX * kRevealFarFactor : revealX;
}

void HudEntry::SetRevealSource(std::function<float()> source) { RevealSource() = std::move(source); }

void HudEntry::Draw(bool selected, bool masked) {
  float d = 0.0f;
  if (masked && RevealSource()) d = RevealShift(RevealSource()());
  const float cx = float(mX) + d;
  const float cy = float(mY);

  if (mIconSet == nullptr) {
    TRect bounds;
    mText->GetTextBounds(bounds);
    // Subtracting the middle of the measured bounds centres the visible text on the line: bounds
    // from 10 to 50 with cx = 300 start the rectangle at 270.
    const int left = int(cx - float(bounds.left + bounds.right) / 2.0f);
    const int top = int(cy - float(bounds.top + bounds.bottom) / 2.0f);
    mText->SetColor(CurrentTextColor(selected));
    mText->Draw(TRect(left, top, int(cx) + 63, mY + 44));
    return;
  }
  Image* icon = VisualItemSet::GetCurrentImage(mIconSet);
  // Both images are needed, whichever of them is drawn; if one is missing the line stays blank.
  if (icon == nullptr || mItemImage == nullptr) return;
  if (mHighlighted) {
    const TVec2 size = mItemImage->GetSize();
    // Keeps the divisions below from meeting a zero size.
    if (size.y <= 0.0f || size.x <= 0.0f) return;
    // Pictures less than twice as wide as high are fitted by height, wider ones by width: 60x60
    // gets 34.2 / 60 = 0.57, 100x50 gets 57.6 / 100 = 0.576.
    const float scale = size.x / size.y < 2.0f ? kHeldHeight / size.y : kHeldWidth / size.x;
    mItemImage->DrawScaled(TVec2(cx, cy), scale, 1.0f);
  } else {
    // The image belongs to the icon set, so its colour is changed just for this draw and then put
    // back; the alpha is kept throughout.
    const TColor saved = icon->GetColor();
    icon->SetColor(TColor(1.0f, 1.0f, 1.0f, saved.a));
    icon->DrawScaled(TVec2(cx, cy), kIconScale, 1.0f);
    icon->SetColor(saved);
  }
}

// ---- the scene's entries ---------------------------------------------------------------------

void HudEntryList::Select(HudEntry* entry) {
  mSelected = entry;
  // Also runs for a null entry, so the callback must cope with an empty selection.
  if (mOnSelected) mOnSelected();
}

void HudEntryList::Clear() {
  // Reset before the deletes, so the selection does not point at a freed entry. The callback is
  // not called here.
  mSelected = nullptr;
  for (HudEntry* entry : mEntries) delete entry;
  mEntries.clear();
}

HudEntry* HudEntryList::Add() {
  // Checks the size after the addition, so the limit itself is still allowed.
  CheckCount(mEntries.size() + 1);
  mEntries.push_back(new HudEntry());
  return mEntries.back();
}

void HudEntryList::CheckCount(size_t count) {
  if (count > kMaxEntries)
    FatalError("%u HUD entries asked for, the HUD holds only %u", unsigned(count),
               unsigned(kMaxEntries));
}

void HudEntryList::Layout(bool flag) {
  if (mLayout) mLayout(flag);
}

std::pair<int, int> HudEntryList::Build(const std::vector<ManipulableItemBase*>& elements,
                                        bool flag) {
  Select(nullptr);
  size_t enabled = 0;
  for (ManipulableItemBase* element : elements)
    if (element->GetEnabledFlag()) ++enabled;
  CheckCount(enabled);
  // The old entries must go before new links are made: their destructors clear the items' entry
  // pointers and would wipe out fresh links.
  Clear();
  for (size_t i = 0; i < enabled; ++i) mEntries.push_back(new HudEntry());

  std::pair<int, int> range(-1, -1);
  int r = 0;
  size_t next = 0;
  for (ManipulableItemBase* element : elements) {
    if (element->GetEnabledFlag() && next < mEntries.size()) {
      mEntries[next++]->SetItem(element);
      if (range.first < 0) range.first = r;
    }
    r += element->Count();
  }
  // The range counts by Count(), not by elements, and ends at the last of all elements, enabled or
  // not. Counts of 1, 3 and 1 with only the second enabled give {1, 4}; with none enabled the
  // first stays -1.
  range.second = r - 1;
  Layout(flag);
  return range;
}

void HudEntryList::BuildForRange(int first, int count, const std::vector<ManipulableItem*>& items,
                                 bool flag) {
  Select(nullptr);
  // Kept as asked for, while the loop below clips it to the list: first = -2 with count = 5 covers
  // items 0 to 2.
  mRange = std::make_pair(first, count);
  Clear();
  std::vector<ManipulableItem*> shown;
  for (int i = std::max(0, first); i < first + count && i < int(items.size()); ++i) {
    ManipulableItem* item = items[size_t(i)];
    if (item != nullptr && item->NeedsHudEntry()) shown.push_back(item);
  }
  // Items are filtered before this check, so those that need no line do not count towards the
  // limit.
  CheckCount(shown.size());
  for (ManipulableItem* item : shown) {
    HudEntry* entry = new HudEntry();
    mEntries.push_back(entry);
    entry->SetItem(item);
  }
  Layout(flag);
}

// ---- the pick-up flight ------------------------------------------------------------------------

SimplePick* PlayPickupFlight(EffectList& effects, VisualItemSet* set, int targetX, int targetY,
                             const std::string& text) {
  if (set == nullptr) return nullptr;
  PlayFromDatabase("pickup_hold", false, 1.0f, 0, 0);
  TClock* clock = effects.GetClock();
  SimplePick* pick =
      new SimplePick(set, kPickMs, kPickFlightMs, clock, false, "", targetX, targetY, text);
  effects.Add(pick);
  // The burst is tied to the flight's clone, so the flight has to be created first. Both run on
  // the list's clock.
  effects.AddFront(new ParticlesEffect(kPickupParticles, pick->GetClone(), kParticlesMs,
                                       kParticlesStayMs, clock, false, "", kColorWhite, 1.0f,
                                       kPickupParticleCount, false));
  return pick;
}

SimplePick* PlayItemPickupFlight(EffectList& effects, const ManipulableItem* item) {
  if (item == nullptr) return nullptr;
  // The position is read once, now, so the call must come before the entry is removed; a later
  // layout does not move the target.
  const HudEntry* entry = item->GetHudEntry();
  const int x = entry != nullptr ? entry->GetPosition().x : kNoEntryX;
  const int y = entry != nullptr ? entry->GetPosition().y : kNoEntryY;
  const bool icon = entry != nullptr && entry->GetIconSet() != nullptr;
  // A line that shows an icon gets a flight without the item's name.
  return PlayPickupFlight(effects, item->GetFirstSet(), x, y, icon ? "" : item->GetDisplayName());
}

}  // namespace morvanto
