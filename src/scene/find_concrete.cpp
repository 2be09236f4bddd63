#include "scene/find_concrete.h"

#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

GameScreen::FindConcrete::FindConcrete(GameScreen* screen, ScreenRecord* record,
                                       const std::string& name, int mode,
                                       const boost::shared_ptr<Group>& group, int flags)
    : FindGameplay(screen, record, name, mode, group, flags) {
  mCursorShown = false;
}

bool GameScreen::FindConcrete::IsAsked(const ManipulableItem* animal) const {
  const HudEntry* selected = mScreen->GetSelectedHudEntry();
  return selected != nullptr && animal->GetHudEntry() == selected;
}

bool GameScreen::FindConcrete::OnClick(const TPoint& point, VisualItemSet* set) {
  mScreen->SetLastFoundItem(nullptr);
  mEventCode = -1;
  bool handled = false;
  if (mActive) {
    // Without a line asking for an animal a click does nothing at all.
    if (mScreen->GetSelectedHudEntry() == nullptr) return false;
    if (set == nullptr) {
      // A click on nothing clickable: an animal lying there (not clickable where it is
      // hidden behind something) is answered as if it had been clicked, but is never found.
      for (ManipulableItem* animal : mItems) {
        VisualItemSet* first = animal->GetFirstSet();
        if (first == nullptr || !first->HitTest(point, VisualItem::kHitIgnoreSelectable)) continue;
        if (!IsAsked(animal)) CountWrongAction("wrong_animal");
        return false;
      }
    }
    ManipulableItem* animal = FindItemBySet(set, nullptr);
    if (animal == nullptr || mScreen->GetUsableHeldItem() != nullptr) return false;
    if (IsAsked(animal)) {
      mScreen->SetLastFoundItem(animal);
      PlayItemSound(animal->GetFirstSet(), "concrete_found", "generic_concrete_found");
      animal->SetState(kItemFound);
      mScreen->PlayItemPickupFlight(animal);
      mEventCode = kSceneEventFound;
      handled = true;
    } else {
      CountWrongAction("wrong_animal");
    }
  }
  return EndAction(handled);
}

}  // namespace morvanto
