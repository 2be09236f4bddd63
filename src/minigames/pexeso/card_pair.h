// One pair of cards of the memory game: the stored fields (where each card lies, how it is
// tilted, which list item gave its picture, whether the pair is found) and the four sets
// of each card, drawn from the bottom up: its shadow, its mask (the face the picture lies
// on), its picture and its front (the back of the card, which covers the picture while
// the card lies face down).
#pragma once

#include "shell/minigame_records.h"

namespace morvanto {

class VisualItemSet;

struct PexesoCardPair : ScreenRecord::PexesoState::Pair {
  struct Card {
    VisualItemSet* picture = nullptr;  // a set of the collection list's item (not owned)
    VisualItemSet* front = nullptr;    // clones of the templates (the clone registry owns them)
    VisualItemSet* mask = nullptr;
    VisualItemSet* shadow = nullptr;
  };

  // Card A (true) or B.
  Card& Side(bool a) { return a ? cardA : cardB; }
  const Card& Side(bool a) const { return a ? cardA : cardB; }

  // Each card's sets to its place and tilt; fronts shown and clickable, masks and shadows
  // shown while the pair is not found; pictures never clickable. Sets not yet dealt are
  // left out.
  void Apply();

  Card cardA, cardB;
};

}  // namespace morvanto
