// The feeding gameplay (gameplay mode 5): the HUD shows the foods, the player takes a
// food by its HUD line and clicks the hungry animal that eats it. An animal eats the first
// food whose name holds the id of the first "gameplay_groups" record that lists the
// animal's set. A wrong food costs a penalty point; a food stays in the HUD until the last
// animal that eats it is fed. The animals are the mode's items: hungry in state 1, fed in
// state 0.
#pragma once

#include <string>
#include <vector>

#include "scene/find_gameplay.h"

namespace morvanto {

class GameScreen::FindAndFeed : public GameScreen::FindGameplay {
 public:
  // Feeding opens every element of the group at once (up to this index).
  static constexpr int kFeedingWindowLast = 64;

  // Holding is always on and no cursor picture is shown. The foods are the HUD sets named
  // "<selected screen>_fo_<anything>" but "<selected screen>_fo_trash", in name order.
  FindAndFeed(GameScreen* screen, ScreenRecord* record, const std::string& name, int mode,
              const boost::shared_ptr<Group>& group, int flags);
  ~FindAndFeed() override;

  // A food in the hand and a click on a hungry animal: the animal eats it (it fades out,
  // its sound and a burst of particles) or, for a wrong food, a penalty point, the sad
  // star and the "wrong_food" tip. An animal that eats no food of the HUD takes every
  // food as a wrong one.
  bool OnClick(const TPoint& point, VisualItemSet* set) override;
  // The masks and the group as the base reads them; the mode counts as completed when
  // its animals are in play and none of them is hungry. A resumed feeding puts back in
  // the hand the foods that hungry animals still need and keeps the fed ones faded out.
  void RestoreState() override;
  // The first activation opens every element, makes every animal hungry and marks the
  // record in play; every activation gives each food still needed a HUD line.
  void Activate(bool first) override;
  // Every animal counts as fed (the developer's solve key); the HUD shows the lines of the
  // foods still needed (none), not the animals'.
  void SolveAll() override;

  // The hint: with no line selected, takes the food of the hungry animals (of the last of
  // them that eats one, in the mode's order); then blinks the hungry animals that eat the
  // selected food, only the first of them with `firstOnly`.
  void ShowHint(bool firstOnly);

  // The food the animal eats, or null.
  ManipulableItem* FindFoodFor(const ManipulableItem* animal) const;
  const std::vector<ManipulableItem*>& GetFoods() const { return mFoods; }
  // For animal i (item i of the mode) the food it eats, or null.
  const std::vector<ManipulableItem*>& GetRequiredFoods() const { return mRequiredFoods; }

 private:
  void BuildFoodItems();
  // One HUD line for each food still needed.
  void BuildFoodHud();
  // Whether some animal that eats the food of `entry` is still hungry.
  bool IsStillNeeded(const HudEntry* entry) const;
  // A right food: the animal is fed.
  void Feed(ManipulableItem* animal, VisualItemSet* clicked);
  // A wrong food.
  void RefuseFood();
  // Whether the animals are in play and none of them is hungry.
  bool AllFed() const;

  std::vector<ManipulableItem*> mFoods;          // owned
  std::vector<ManipulableItem*> mRequiredFoods;  // not owned
};

}  // namespace morvanto
