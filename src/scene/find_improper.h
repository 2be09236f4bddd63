// The improper-items gameplay (gameplay mode 0): a clicked improper item is taken into the
// hand (its HUD line selected, the cursor holding it) and must be dropped on the trash
// bin, in the scene or on the HUD. An item still in the hand when the scene was left
// counts as trashed when it is resumed.
#pragma once

#include "scene/find_gameplay.h"

namespace morvanto {

class GameScreen::FindImproper : public GameScreen::FindGameplay {
 public:
  // Holding is always on. The bin is the group's first food, else its first basket, else
  // the HUD set "hud_pr_defaulttrash" (a missing one stops the program).
  FindImproper(GameScreen* screen, ScreenRecord* record, const std::string& name, int mode,
               const boost::shared_ptr<Group>& group, int flags);

  // Takes an item while the hand is empty; with an item in the hand, a click on the bin
  // trashes it and any other click is not taken.
  bool OnClick(const TPoint& point, VisualItemSet* set) override;
  // A drop of the held item on the bin when the bin is a HUD set.
  bool OnDrop(const TPoint& point, VisualItemSet* set) override;
  // Also resolves an item that was in the hand: it counts as trashed.
  void RestoreState() override;
  // Also shows the bin and makes it clickable.
  void Activate(bool first) override;

  // The held item goes into the bin at the point (state 3, event code 7).
  void TrashHeldItem(const TPoint& point);
  VisualItemSet* GetTrashBin() const { return mBin; }

 private:
  // The held item into the bin, and the cursor that shows the drop.
  void DropIntoBin(const TPoint& point);

  VisualItemSet* mBin;  // not owned
};

}  // namespace morvanto
