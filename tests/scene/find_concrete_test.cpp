// The asked-for animal in the pond sample scene: six animals, five lines at first. A line
// selected on the HUD asks for its animal; another animal costs a point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play_fixture.h"
#include "scene/find_concrete.h"
#include "scene/gameplay_group.h"
#include "toolkit/movement_effects.h"

namespace morvanto {
namespace {

// The order matters: the window test expects the first five to be open at the start, indices 0 to
// 4, and the owl at index 5 to wait until a line is done.
const std::vector<std::string> kAnimals = {"coyote", "bear", "raccoon", "lynx", "wolf", "owl"};

class FindConcreteTest : public scenetest::PlayFixture {
 protected:
  // Needs the scene opened before the mode can be fetched, because the active mini game belongs to
  // screen_. The cast gives null if another mode is running, and the fatal assert then keeps the
  // test body from using mode_.
  void SetUp() override {
    StartPond("find-concrete");
    ASSERT_NE(Open(6, scenetest::AnimalItems(kAnimals) + scenetest::AnimalGroup(kAnimals)), nullptr);
    mode_ = dynamic_cast<GameScreen::FindConcrete*>(screen_->GetActiveMiniGame());
    ASSERT_NE(mode_, nullptr);
  }
  // Matches on the name of the item's first set and returns null for a name not in the mode, so
  // callers that dereference the result must pass one of kAnimals.
  GameScreen::ManipulableItem* Animal(const std::string& name) const {
    for (GameScreen::ManipulableItem* item : mode_->GetItems())
      if (item->GetFirstSet()->GetName() == "pond_li_" + name) return item;
    return nullptr;
  }
  // Selects the animal's HUD line, the step that has to come before a click on the animal can
  // count. A failed ASSERT here leaves only this helper, not the calling test.
  void Ask(const std::string& name) {
    ClickEntry(Animal(name)->GetHudEntry());
    ASSERT_EQ(screen_->GetSelectedHudEntry(), Animal(name)->GetHudEntry());
  }

  GameScreen::FindConcrete* mode_ = nullptr;
};

TEST_F(FindConcreteTest, WithoutALineSelectedAClickDoesNothing) {
  ASSERT_EQ(screen_->GetHudEntries().size(), 5u);
  EXPECT_EQ(mode_->GetCursorImage(), nullptr);
  // Taken before the click, so the check compares against the effects already running instead of
  // assuming there are none.
  const size_t effects = screen_->GetEffectList()->size();
  ClickSet("pond_li_bear");
  EXPECT_EQ(Animal("bear")->GetState(), kItemToFind);
  EXPECT_EQ(Penalties(), 0);
  EXPECT_EQ(mode_->GetEventCode(), -1);
  EXPECT_EQ(screen_->GetEffectList()->size(), effects) << "no flight, no sad star";
}

TEST_F(FindConcreteTest, AWrongAnimalClickedOrUnderAnEmptyClickCostsAPoint) {
  Ask("coyote");
  ClickSet("pond_li_bear");
  EXPECT_EQ(Penalties(), 1);
  EXPECT_EQ(Animal("bear")->GetState(), kItemToFind);
  EXPECT_EQ(GameState::Instance()->GetTipKind(), -1) << "the wrong-animal tip";
  EXPECT_EQ(CountEffects<DisapearPick>(), 1u) << "the sad star";
  EXPECT_EQ(screen_->GetSelectedHudEntry(), Animal("coyote")->GetHudEntry()) << "still asked for";

  // Where a click hits nothing clickable, an animal lying there still answers: another
  // animal is wrong, the asked one is not found.
  Set("pond_li_raccoon")->SetSelectable(false);
  Set("pond_li_coyote")->SetSelectable(false);
  // Penalties add up over the test: the bear made 1, the raccoon makes 2, and the coyote, being
  // the one asked for, leaves it at 2.
  ClickSet("pond_li_raccoon");
  EXPECT_EQ(Penalties(), 2);
  ClickSet("pond_li_coyote");
  EXPECT_EQ(Penalties(), 2);
  EXPECT_EQ(Animal("coyote")->GetState(), kItemToFind);
}

TEST_F(FindConcreteTest, TheAskedAnimalIsFoundAndTheWindowWidens) {
  const boost::shared_ptr<Group>& group = mode_->GetGroup();
  // The window's last index counts from zero, so 4 means five open lines.
  EXPECT_EQ(group->GetWindowLast(), 4);
  EXPECT_EQ(Animal("owl")->GetState(), kItemShown);
  EXPECT_FALSE(Animal("owl")->IsEnabled());
  Ask("lynx");
  ClickSet("pond_li_lynx");
  EXPECT_EQ(Animal("lynx")->GetState(), kItemFound);
  EXPECT_EQ(screen_->GetLastFoundItem(), Animal("lynx"));
  EXPECT_EQ(Penalties(), 0);
  EXPECT_EQ(CountEffects<SimplePick>(), 1u) << "it flies to its line";
  EXPECT_EQ(group->GetWindowLast(), 5) << "its done line opens the next element";
  EXPECT_EQ(Animal("owl")->GetState(), kItemToFind);
  EXPECT_EQ(screen_->GetSelectedHudEntry(), nullptr);

  // Every other one asked for and found: the scene completes.
  const int stars = GameState::Instance()->GetStars();
  // Skips the lynx, found above, and asks for the other five in list order. The owl can be asked
  // for because finding the lynx already opened its line.
  for (const std::string& a : kAnimals) {
    if (Animal(a)->GetState() == kItemFound) continue;
    Ask(a);
    ClickSet("pond_li_" + a);
  }
  EXPECT_TRUE(mode_->IsCompleted());
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  // The baseline was read after the lynx was found, so the 15 is what the other five finds and the
  // completion add together, with no wrong click made.
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 15);
}

}  // namespace
}  // namespace morvanto
