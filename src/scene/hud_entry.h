// One line of the HUD's to-find list: it shows the linked item's icon or its text,
// pulses while it is selected and can be hit by the mouse. The list of a scene's entries
// (HudEntryList) builds them for the items in play, keeps the selected one and plays the
// pick-up flight of a found item towards its entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/types.h"

class TTextGraphic;

namespace morvanto {

class EffectList;
class GameScreen;
class Image;
class ManipulableItem;
class ManipulableItemBase;
class Sequencer;
class SimplePick;
class VisualItemSet;

class HudEntry {
 public:
  // The text box of an entry and its font.
  static constexpr int kTextWidth = 126;
  static constexpr int kTextHeight = 768;
  static constexpr int kTextAlign = 5;
  static constexpr const char* kFontName = "hud_entry";
  static constexpr uint32_t kPulseMs = 1000;
  // The hit box of an entry without an icon: half width and half height.
  static constexpr int kTextHalfWidth = 31;
  static constexpr int kTextHalfHeight = 22;
  // Entries drawn masked beyond this x move further with the reveal.
  static constexpr int kRevealFarX = 960;
  static constexpr float kRevealFarFactor = 1.35f;

  // The entry pulses on the sound manager's clock, which must exist.
  HudEntry();
  HudEntry(const HudEntry&) = delete;
  HudEntry& operator=(const HudEntry&) = delete;
  // Unlinks its item.
  virtual ~HudEntry();

  // Links the item (or vector) and the entry both ways; the item's previous entry and
  // this entry's previous item are unlinked (the previous entry is cleared). Null only
  // unlinks. Then the item brings the entry up to date.
  void SetItem(ManipulableItemBase* item);
  ManipulableItemBase* GetItem() const { return mItem; }

  std::string GetText() const;
  // The text and whether it shows a held item, which also picks the text colours.
  void SetText(const std::string& text, bool highlighted);
  // The icon set; with both sets and a linked item, the item image becomes the image
  // set's current image.
  void SetIcon(VisualItemSet* iconSet, VisualItemSet* imageSet);
  // Empty text, not highlighted, no icon.
  void Clear();
  void SetPosition(int x, int y) { mX = x; mY = y; }
  TPoint GetPosition() const { return TPoint(mX, mY); }
  bool HitTest(const TPoint& point) const;
  void StepPulse();
  // Draws the entry; a masked entry is shifted by the HUD reveal's x value.
  void Draw(bool selected, bool masked);

  VisualItemSet* GetIconSet() const { return mIconSet; }
  Image* GetItemImage() const { return mItemImage; }
  bool IsHighlighted() const { return mHighlighted; }
  TTextGraphic* GetTextGraphic() const { return mText; }
  const TColor& GetColorA() const { return mColorA; }
  const TColor& GetColorB() const { return mColorB; }
  const TColor& GetPulseA() const { return mPulseA; }
  const TColor& GetPulseB() const { return mPulseB; }
  const boost::shared_ptr<Sequencer>& GetPulseTimer() const { return mPulse; }
  // The text colour of a draw now: between A and B (the pulse colours when selected).
  TColor CurrentTextColor(bool selected) const;
  // The horizontal shift of a masked draw for a reveal value.
  float RevealShift(float revealX) const;

  // Where masked entries read the HUD reveal's x value (the scene's shared reveal
  // animation); without a source they are not shifted.
  static void SetRevealSource(std::function<float()> source);

 private:
  friend class ManipulableItemBase;

  ManipulableItemBase* mItem = nullptr;  // not owned
  VisualItemSet* mIconSet = nullptr;     // not owned
  Image* mItemImage = nullptr;           // not owned
  bool mHighlighted = false;
  TTextGraphic* mText = nullptr;
  TColor mColorA, mColorB, mPulseA, mPulseB;
  boost::shared_ptr<Sequencer> mPulse;
  int mX = 0, mY = 0;
};

// The HUD entries of a scene, the selected one and the item range they show.
class HudEntryList {
 public:
  // Told when the selection changes (the scene's OnHudEntrySelected), and asked to lay
  // the entries out with the build's flag.
  using SelectionHook = std::function<void()>;
  using LayoutHook = std::function<void(bool flag)>;

  // The HUD lays out and remembers the done lines of at most this many entries.
  static constexpr size_t kMaxEntries = 64;

  HudEntryList() = default;
  HudEntryList(const HudEntryList&) = delete;
  HudEntryList& operator=(const HudEntryList&) = delete;
  ~HudEntryList() { Clear(); }

  void SetSelectionHook(SelectionHook hook) { mOnSelected = std::move(hook); }
  void SetLayoutHook(LayoutHook hook) { mLayout = std::move(hook); }

  // One entry for each enabled element (its enabled flag; items, or collections as one),
  // linked both ways; answers the running item indices {first, last} of the enabled ones
  // (first is -1 when none is enabled). Deselects first and lays the entries out
  // afterwards. More than kMaxEntries entries stop the program.
  std::pair<int, int> Build(const std::vector<ManipulableItemBase*>& elements, bool flag);
  // One entry for each item first .. first + count - 1 that needs one.
  void BuildForRange(int first, int count, const std::vector<ManipulableItem*>& items, bool flag);
  // Appends an entry without an item (the tile game's names); more than kMaxEntries
  // stop the program. The list owns it.
  HudEntry* Add();
  // Deletes every entry.
  void Clear();

  void Select(HudEntry* entry);
  HudEntry* GetSelected() const { return mSelected; }
  const std::vector<HudEntry*>& GetEntries() const { return mEntries; }
  size_t size() const { return mEntries.size(); }
  HudEntry* operator[](size_t i) const { return mEntries[i]; }
  std::pair<int, int> GetRange() const { return mRange; }

 private:
  void Layout(bool flag);
  static void CheckCount(size_t count);

  std::vector<HudEntry*> mEntries;  // owned
  HudEntry* mSelected = nullptr;
  std::pair<int, int> mRange{0, 0};
  SelectionHook mOnSelected;
  LayoutHook mLayout;
};

// The flight of a found item to the HUD: "pickup_hold", a pick of the set to the target
// (750 ms, then 750 ms of flight) on the effect list's clock with the text, and a
// particle burst following the flying copy. Nothing for a null set. Answers the pick.
SimplePick* PlayPickupFlight(EffectList& effects, VisualItemSet* set, int targetX, int targetY,
                             const std::string& text);
// The same for the item's first set, to its HUD entry ((512, 500) without one), with the
// display name as text only when the entry shows no icon.
SimplePick* PlayItemPickupFlight(EffectList& effects, const ManipulableItem* item);

}  // namespace morvanto
