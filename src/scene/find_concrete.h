// The asked-for animal (gameplay mode 6): the player selects an animal's line in the HUD
// and clicks that animal. Another animal, clicked or lying under a click on nothing else,
// costs a penalty point. Found animals fly to their lines and open the group's next
// elements as in the find mode.
#pragma once

#include "scene/find_gameplay.h"

namespace morvanto {

class GameScreen::FindConcrete : public GameScreen::FindGameplay {
 public:
  // No cursor picture is shown.
  FindConcrete(GameScreen* screen, ScreenRecord* record, const std::string& name, int mode,
               const boost::shared_ptr<Group>& group, int flags);

  // Nothing without a selected line; the selected line's animal is found; any other
  // animal is a wrong one ("wrong_animal").
  bool OnClick(const TPoint& point, VisualItemSet* set) override;

 private:
  // Whether the animal is the one the selected line asks for.
  bool IsAsked(const ManipulableItem* animal) const;
};

}  // namespace morvanto
