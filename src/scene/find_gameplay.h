// The gameplay of the plain hidden-object scene (gameplay modes 1, 2, 3, 7 and 9 on): the
// player clicks the items of the visit's gameplay group, a few HUD lines at a time; every
// found item flies to its line, each completed line opens the next element of the group,
// and when every item is found the scene completes. It is also the base of the other
// modes: the improper items (FindImproper) carry their items instead of finding them.
//
// Its state lives in the scene's record: the found and done masks and the active byte at
// the object's slot (the scene's running index of such objects), the items' states in the
// group's vector slots and the group's window.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "scene/minigame.h"
#include "scene/mouse_region.h"

namespace morvanto {

class GameScreen::FindGameplay : public GameScreen::MiniGame {
 public:
  // Flag word bits: items are taken into the hand and carried, not found at once.
  enum Flag { kHolding = 1 };
  // The record keeps the masks of this many such objects.
  static constexpr uint32_t kSlots = 10;
  // The first activation opens the group's first five elements.
  static constexpr int kFirstWindowLast = 4;
  // The sad star answers a scene's first wrong actions; later ones only sound.
  static constexpr int kStarLossPenalties = 5;

  // Takes the scene's next slot (more than kSlots stop the program), collects the group's
  // items (collections expanded), makes a mouse region of each item's first silhouette set
  // and, when the group has foods, shows the first one's picture at the cursor.
  FindGameplay(GameScreen* screen, ScreenRecord* record, const std::string& name, int mode,
               const boost::shared_ptr<Group>& group, int flags);
  ~FindGameplay() override;

  Image* GetCursorImage() override;
  // Finds the item the clicked set belongs to: it leaves the scene, plays its sound and
  // flies to its HUD line. Answers whether an item was found.
  bool OnClick(const TPoint& point, VisualItemSet* set) override;
  void RestoreState() override;
  void SaveState(bool save) override;
  void Animate() override {}
  // The first activation opens the group's window, reveals its items, builds the HUD and
  // marks the record in play (progress 1); a resumed one only rebuilds the HUD.
  void Activate(bool first) override;
  bool IsActive() override { return mActive; }
  // Marks every item found (a developer key).
  void SolveAll() override;
  // The last item is done: the scene completes.
  virtual void OnCompleted();

  // The first item whose own set or item sets hold the set; its index goes to `index`
  // (when given). Null when none.
  ManipulableItem* FindItemBySet(const VisualItemSet* set, int* index) const;
  // The item's index among the mode's items; -1 when it is not one of them.
  int IndexOfItem(const ManipulableItem* item) const;
  // Items first .. last (clamped to the items) that are not found become to-be-found
  // (disabled items stay as they are); their collections' lines are refreshed.
  void RevealItems(int first, int last);
  // Every item found: completed, inactive, event code 8.
  void CheckCompleted();
  // After every click: completes the scene, or opens one more element for a newly done HUD
  // line; the HUD's done lines and the group go to the record.
  void AfterAction();
  // A newly done HUD line opens one more element of the group (its items revealed, the HUD
  // rebuilt); false when no line is newly done.
  bool OpenNextElement();
  // Without holding, every item is usable exactly when all are found.
  void UpdateItemFlags();

  bool IsHolding() const { return (mFlags & kHolding) != 0; }
  uint32_t GetSlot() const { return mSlot; }
  uint32_t GetFoundMask() const { return mFound; }
  uint32_t GetDoneMask() const { return mDone; }
  const boost::shared_ptr<Group>& GetGroup() const { return mGroup; }
  const std::vector<ManipulableItem*>& GetItems() const { return mItems; }
  std::pair<int, int> GetHudRange() const { return mHudRange; }
  const MouseRegionList& GetTargetRegions() const { return mTargetRegions; }

 protected:
  // The masks and the active byte at the slot.
  void WriteMasks();
  // The end of every click: the masks, AfterAction; answers `handled`.
  bool EndAction(bool handled);
  // The HUD entries for the group's elements (collections as one); the range is kept.
  void RebuildHud();
  // The found sound: the scene's group named like the item's first set, else
  // "animal_found" (finding animals) or "generic_found", from the scene's database when it
  // has that group, else from the global one.
  void PlayFoundSound(const ManipulableItem* item) const;
  // The scene's group named like the set (none: skipped), else `sceneGroup` from the
  // scene's database when it has that group, else `globalGroup` from the global one.
  void PlayItemSound(const VisualItemSet* set, const std::string& sceneGroup,
                     const std::string& globalGroup) const;
  // A wrong action of the player: a penalty point, the sad star while the scene has
  // given at most five (later ones only sound), and the tip with the text of `tipKey`.
  void CountWrongAction(const char* tipKey);
  // Stars sweeping over the item's HUD line while the line is not done.
  void SweepStars(const ManipulableItem* item, bool delayed) const;

  uint32_t mSlot;
  bool mSavedSelectWhileHolding = true;
  bool mActive = false;
  uint32_t mFound = 0;
  uint32_t mDone = 0;
  boost::shared_ptr<Group> mGroup;
  int mMode;
  std::pair<int, int> mHudRange{0, -1};
  MouseRegionList mTargetRegions;
  int mFlags;
  std::vector<ManipulableItem*> mItems;  // not owned
  Image* mCursorImage = nullptr;         // not owned
  bool mCursorShown = false;
};

}  // namespace morvanto
