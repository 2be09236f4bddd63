// One piece of the jigsaw: its number, whether it lies on its place, and where and how
// turned it lies while loose. Its item set (the scene's "puzzle_pr_piece<number>") marks
// the place: the set's image, placed in the picture, is where the piece belongs. While the
// piece is loose the set is hidden and the screen draws the piece itself; a fixed piece is
// shown by its set.
#pragma once

#include "fw/types.h"

namespace morvanto {

class Image;
class VisualItemManager;
class VisualItemSet;

class PuzzlePiece {
 public:
  // Takes the scene's set of the number (it must exist), hides it and places it at the
  // picture offset.
  PuzzlePiece(unsigned number, const TVec2& position, int rotation, VisualItemManager& scene);

  // The set's image at `at`, turned by `quarterTurns` quarter turns.
  void DrawAt(const TVec2& at, int quarterTurns) const;
  // Whether the loose piece, where it lies and as it is turned, is under the point (a
  // fixed piece never is).
  bool HitTest(const TPoint& point) const;
  // How far the point lies from the piece's place.
  float DistanceToTarget(const TPoint& point) const;
  // Lays the piece on its place: its set is shown.
  void Fix();

  unsigned number;
  bool fixed = false;
  TVec2 position;
  int rotation;
  VisualItemSet* set;  // not owned

 private:
  const Image* GetImage() const;
};

}  // namespace morvanto
