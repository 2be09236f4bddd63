/*
 * Draws and hit-tests a loose piece with its hidden item set's image at the piece's own position
 * and turn, measures drops against that image's placed position, and has Fix show the set instead.
 */
#include "minigames/puzzle/puzzle_piece.h"

#include <cmath>
#include <cstdio>

#include "minigames/puzzle/puzzle_layout.h"
#include "toolkit/image.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr float kQuarterTurn = float(M_PI / 2);

}  // namespace

PuzzlePiece::PuzzlePiece(unsigned number_, const TVec2& position_, int rotation_,
                         VisualItemManager& scene)
    : number(number_), position(position_), rotation(rotation_) {
  char name[40];
  std::snprintf(name, sizeof name, "puzzle_pr_piece%u", number);
  set = scene.GetSet(name);
  set->SetEnabled(false);
  set->SetPositionRelative(puzzle::kPictureOffset);
}

const Image* PuzzlePiece::GetImage() const { return VisualItemSet::GetCurrentImageChecked(set); }

void PuzzlePiece::DrawAt(const TVec2& at, int quarterTurns) const {
  GetImage()->DrawAt(at, TVec2(1, 1), 1.0f, float(quarterTurns) * kQuarterTurn);
}

bool PuzzlePiece::HitTest(const TPoint& point) const {
  if (fixed) return false;
  // The turn goes in as a fraction of a full one, 3 quarter turns as 0.75, where DrawAt passes
  // radians.
  return GetImage()->HitTestTransformed(point, 0, position, TVec2(1, 1), float(rotation) * 0.25f);
}

float PuzzlePiece::DistanceToTarget(const TPoint& point) const {
  // A point 12 pixels right of the place and 16 below it is 20 away.
  return (TVec2(float(point.x), float(point.y)) - GetImage()->GetPosition()).Length();
}

void PuzzlePiece::Fix() {
  fixed = true;
  set->SetEnabled(true);
}

}  // namespace morvanto
