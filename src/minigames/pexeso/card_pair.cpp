/*
 * Carries a pair's stored places, tilts and found flag over to the scene sets of its two cards.
 */
#include "minigames/pexeso/card_pair.h"

#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

void Place(const PexesoCardPair::Card& card, int x, int y, double rotation, bool found) {
  for (VisualItemSet* set : {card.picture, card.front, card.mask, card.shadow}) {
    // Pexeso::Init can apply stored pairs before the deal has made any sets, so empty slots are
    // normal here.
    if (set == nullptr) continue;
    set->SetRotation(float(rotation));
    set->SetPosition(TVec2(float(x), float(y)));
  }
  if (!found) {
    if (card.front) {
      card.front->SetEnabled(true);
      card.front->SetSelectable(true);
    }
    if (card.mask) card.mask->SetEnabled(true);
    if (card.shadow) card.shadow->SetEnabled(true);
  }
  if (card.picture) card.picture->SetSelectable(false);
}

}  // namespace

void PexesoCardPair::Apply() {
  Place(cardA, ax, ay, aRotation, found);
  Place(cardB, bx, by, bRotation, found);
}

}  // namespace morvanto
