// The feeding mode in the pond sample scene: the zebra and the giraffe eat the vegetables,
// the lion eats the meat, the snail eats nothing of the HUD, and the trash set is no food.
// A food is taken by its HUD line and given to an animal with a click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/stringtable.h"
#include "play_fixture.h"
#include "scene/find_and_feed.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "toolkit/visual_item.h"

namespace morvanto {
namespace {

const std::vector<std::string> kAnimals = {"zebra", "giraffe", "lion", "snail"};

std::string FeedingKeys(const std::vector<std::string>& animals = kAnimals) {
  return scenetest::AnimalItems(animals) + scenetest::AnimalGroup(animals) + "," +
         scenetest::SampleHudItems(
             "{ name = 'pond_fo_vegetable', image = { image = 'stars.png' } },"
             "{ name = 'pond_fo_meat', image = { image = 'stars.png' } },"
             "{ name = 'pond_fo_trash', image = { image = 'stars.png' } },"
             "{ name = 'hud_entry_tooltip', text = { x = -500, y = 0, width = 200, height = 20 } },") +
         ", gameplay_groups = {"
         " { id = 'vegetable', items = { { item = 'pond_li_zebra' }, { item = 'pond_li_giraffe' } } },"
         " { id = 'meat', items = { { item = 'pond_li_lion' } } } }";
}

class FindAndFeedTest : public scenetest::PlayFixture {
 protected:
  void SetUp() override {
    StartPond("find-and-feed");
    platform_->GetStringTable()->LoadFromText(
        "pond_fo_vegetable = Vegetables\npond_fo_meat = Meat\nwrong_food = Not that food\n", "test");
  }
  GameScreen::FindAndFeed* OpenFeeding() {
    if (Open(5, FeedingKeys()) == nullptr) return nullptr;
    return dynamic_cast<GameScreen::FindAndFeed*>(screen_->GetActiveMiniGame());
  }
  GameScreen::FindAndFeed* Mode() const {
    return dynamic_cast<GameScreen::FindAndFeed*>(screen_->GetActiveMiniGame());
  }
  GameScreen::ManipulableItem* Animal(const std::string& name) const {
    for (GameScreen::ManipulableItem* item : feeding_->GetItems())
      if (item->GetFirstSet()->GetName() == "pond_li_" + name) return item;
    return nullptr;
  }
  GameScreen::ManipulableItem* Food(const std::string& name) const {
    for (GameScreen::ManipulableItem* food : feeding_->GetFoods())
      if (food->GetOwnSet()->GetName() == "pond_fo_" + name) return food;
    return nullptr;
  }
  // Takes the food by its HUD line and gives it to the animal.
  void Give(const std::string& food, const std::string& animal) {
    ClickEntry(Food(food)->GetHudEntry());
    ASSERT_EQ(screen_->GetUsableHeldItem(), Food(food)) << "the food is in the hand";
    ClickSet("pond_li_" + animal);
  }

  GameScreen::FindAndFeed* feeding_ = nullptr;
};

TEST_F(FindAndFeedTest, TheFoodsAreTheScreensFoodSetsButTheTrashAndEachAnimalFindsItsFood) {
  feeding_ = OpenFeeding();
  ASSERT_NE(feeding_, nullptr);
  ASSERT_EQ(feeding_->GetFoods().size(), 2u) << "the trash set is no food";
  EXPECT_EQ(feeding_->GetFoods()[0]->GetOwnSet()->GetName(), "pond_fo_meat") << "in name order";
  EXPECT_EQ(feeding_->GetFoods()[0]->GetDisplayName(), "Meat");
  for (GameScreen::ManipulableItem* food : feeding_->GetFoods()) {
    EXPECT_EQ(food->GetState(), kItemHeld);
    EXPECT_TRUE(food->GetItemSets().empty());
    EXPECT_EQ(food->GetIconSets().front(), food->GetOwnSet());
  }
  const std::vector<GameScreen::ManipulableItem*> required = {Food("vegetable"), Food("vegetable"),
                                                               Food("meat"), nullptr};
  EXPECT_EQ(feeding_->GetRequiredFoods(), required);
  // Every animal is hungry at once; the HUD lists the foods.
  for (const std::string& a : kAnimals) EXPECT_EQ(Animal(a)->GetState(), kItemToFind) << a;
  ASSERT_EQ(screen_->GetHudEntries().size(), 2u);
  EXPECT_EQ(screen_->GetHudEntries()[0]->GetItem(), Food("meat"));
  EXPECT_EQ(screen_->GetRecord().progress, 1);
  EXPECT_TRUE(screen_->GetSelectWhileHolding()) << "another food may be taken while one is held";
  EXPECT_EQ(feeding_->GetCursorImage(), nullptr);
}

TEST_F(FindAndFeedTest, TwoAnimalsShareAFoodThatStaysUntilTheSecondIsFed) {
  feeding_ = OpenFeeding();
  ASSERT_NE(feeding_, nullptr);
  const HudEntry* vegetables = Food("vegetable")->GetHudEntry();
  const size_t particles = CountEffects<ParticlesEffect>();
  Give("vegetable", "zebra");
  EXPECT_EQ(feeding_->GetEventCode(), kSceneEventFound);
  EXPECT_EQ(Animal("zebra")->GetState(), kItemShown) << "fed";
  EXPECT_FALSE(Set("pond_li_zebra")->IsSelectable());
  EXPECT_TRUE(Set("pond_li_zebra")->IsFading()) << "the fed animal fades out";
  EXPECT_EQ(screen_->GetLastFoundItem(), Animal("zebra"));
  EXPECT_EQ(screen_->GetSelectedHudEntry(), nullptr) << "the hand is empty again";
  EXPECT_EQ(Food("vegetable")->GetState(), kItemHeld) << "the giraffe still needs it";
  EXPECT_EQ(CountEffects<ParticlesEffect>(), particles + 1) << "the show-off burst";
  EXPECT_EQ(Penalties(), 0);

  Give("vegetable", "giraffe");
  EXPECT_EQ(Food("vegetable")->GetState(), kItemDisabled) << "no one needs it any more";
  EXPECT_EQ(vegetables->GetText(), "");
  EXPECT_EQ(vegetables->GetIconSet(), nullptr);
  EXPECT_FALSE(feeding_->IsCompleted());
}

TEST_F(FindAndFeedTest, AWrongFoodCostsAPointAndTheSixthOnlySounds) {
  feeding_ = OpenFeeding();
  ASSERT_NE(feeding_, nullptr);
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    Give("meat", "zebra");
    EXPECT_EQ(Penalties(), i);
    EXPECT_EQ(Animal("zebra")->GetState(), kItemToFind);
    EXPECT_EQ(screen_->GetSelectedHudEntry(), nullptr) << "the wrong food is put down";
    EXPECT_EQ(feeding_->GetEventCode(), -1);
    EXPECT_EQ(GameState::Instance()->GetTipKind(), -1) << "the wrong-food tip";
    // The sad star flies for the first five, the sixth only plays the bad sound.
    EXPECT_EQ(CountEffects<DisapearPick>(), size_t(std::min(i, 5)));
  }
  // An animal that eats nothing of the HUD takes every food as a wrong one.
  Give("vegetable", "snail");
  EXPECT_EQ(Penalties(), 7);
  EXPECT_EQ(Animal("snail")->GetState(), kItemToFind);
  // The penalties come off the stars the visit pays.
  EXPECT_EQ(screen_->GetSceneStarCount(), 10u - 7u + 5u);
  // A click on an animal with an empty hand is nothing to the feeding.
  ClickSet("pond_li_lion");
  EXPECT_EQ(Penalties(), 7);
  EXPECT_EQ(Animal("lion")->GetState(), kItemToFind);
}

TEST_F(FindAndFeedTest, ARestorePutsTheNeededFoodsBackAndKeepsTheFedAnimalsAway) {
  feeding_ = OpenFeeding();
  ASSERT_NE(feeding_, nullptr);
  Give("vegetable", "zebra");
  Give("vegetable", "giraffe");
  screen_->StoreSceneState(true);
  wm_->DestroyAll();

  feeding_ = OpenFeeding();
  ASSERT_NE(feeding_, nullptr);
  EXPECT_TRUE(feeding_->IsActive());
  EXPECT_EQ(Animal("zebra")->GetState(), kItemShown);
  EXPECT_FALSE(Set("pond_li_zebra")->IsEnabled()) << "a fed animal stays away";
  EXPECT_EQ(Animal("lion")->GetState(), kItemToFind);
  EXPECT_EQ(Food("meat")->GetState(), kItemHeld) << "the lion still needs the meat";
  EXPECT_NE(Food("vegetable")->GetState(), kItemHeld);
  ASSERT_EQ(screen_->GetHudEntries().size(), 1u) << "only the meat's line";
  EXPECT_EQ(screen_->GetHudEntries()[0]->GetItem(), Food("meat"));
  Give("meat", "lion");
  EXPECT_EQ(Animal("lion")->GetState(), kItemShown);
}

TEST_F(FindAndFeedTest, ACompletedFeedingRestoresCompletedAndPaysNothingMore) {
  // A scene whose animals all eat (the snail would keep it open for ever).
  const std::vector<std::string> eaters = {"zebra", "giraffe", "lion"};
  const std::string eatersKeys = FeedingKeys(eaters);
  ASSERT_NE(Open(5, eatersKeys), nullptr);
  feeding_ = Mode();
  ASSERT_NE(feeding_, nullptr);
  GameState* state = GameState::Instance();
  const int before = state->GetStars();
  Give("vegetable", "zebra");
  Give("vegetable", "giraffe");
  EXPECT_FALSE(feeding_->IsCompleted());
  Give("meat", "lion");
  EXPECT_TRUE(feeding_->IsCompleted());
  EXPECT_FALSE(feeding_->IsActive());
  EXPECT_EQ(feeding_->GetEventCode(), kSceneEventCompleted);
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(state->GetStars(), before + 15);
  // Read back from the record, the feeding is still over (its animals fed, none hungry),
  // so it is not started again.
  feeding_->RestoreState();
  EXPECT_TRUE(feeding_->IsCompleted());
  screen_->ActivateMiniGame(kMissionName);
  EXPECT_EQ(screen_->GetActiveMiniGame(), nullptr);
  for (const std::string& a : eaters) EXPECT_NE(Animal(a)->GetState(), kItemToFind) << a;

  // The same for a record of the completed feeding that a new entry of the scene resumes
  // (one stored in play: the end phases of a scene are over and replayed as a new play).
  wm_->DestroyAll();
  ScreenRecord record;
  ASSERT_TRUE(state->FindSceneRecord(record, 3));
  ASSERT_EQ(record.progress, 1);
  EXPECT_EQ(record.modeActive[0], 0);
  record.phase = kPhasePlay;
  state->StoreScreenRecord(record, true);

  ASSERT_NE(Open(5, eatersKeys), nullptr);
  EXPECT_EQ(screen_->GetActiveMiniGame(), nullptr) << "nothing left to play";
  EXPECT_EQ(state->GetStars(), before + 15) << "paid once";
  for (const std::string& a : eaters) EXPECT_FALSE(Set("pond_li_" + a)->IsEnabled()) << a << " is not hungry again";
}

TEST_F(FindAndFeedTest, TheSolveKeyFeedsTheRestAndLeavesNoAnimalLines) {
  GameState* state = GameState::Instance();
  state->Record().developerMode = 1;
  feeding_ = OpenFeeding();
  ASSERT_NE(feeding_, nullptr);
  const int stars = state->GetStars();
  Give("vegetable", "zebra");
  screen_->OnKeyDown('2', 0);
  EXPECT_TRUE(feeding_->IsCompleted());
  EXPECT_FALSE(feeding_->IsActive());
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(state->GetStars(), stars + 15) << "paid once, also for the snail that eats nothing";
  for (const std::string& a : kAnimals) EXPECT_NE(Animal(a)->GetState(), kItemToFind) << a;
  // The HUD holds the lines of the foods still needed (none), not the animals'.
  EXPECT_EQ(screen_->GetHudEntries().size(), 0u);
  for (GameScreen::ManipulableItem* food : feeding_->GetFoods()) EXPECT_NE(food->GetState(), kItemHeld);
  ScreenRecord stored;
  ASSERT_TRUE(state->FindSceneRecord(stored, 3));
  EXPECT_EQ(stored.modeActive[0], 0);
}

TEST_F(FindAndFeedTest, AHintTakesTheFoodAndBlinksTheAnimalThatEatsIt) {
  feeding_ = OpenFeeding();
  ASSERT_NE(feeding_, nullptr);
  GameState* state = GameState::Instance();
  const uint32_t hints = state->Record().hintsUsed;
  // Nothing in the hand: the food of the last hungry animal that eats one (the lion's
  // meat) is taken, and the lion blinks. One press counts one hint, whatever the number
  // of food lines.
  screen_->ShowHint(true);
  EXPECT_EQ(state->Record().hintsUsed, hints + 1);
  EXPECT_EQ(screen_->GetSelectedHudEntry(), Food("meat")->GetHudEntry());
  EXPECT_EQ(screen_->GetUsableHeldItem(), Food("meat"));
  EXPECT_EQ(screen_->GetHintTarget(), Set("pond_li_lion"));
  ClickSet("pond_li_lion");
  EXPECT_EQ(screen_->GetHintTarget(), nullptr) << "feeding clears the hint";

  // With the vegetables in the hand the first of their hungry eaters blinks.
  ClickEntry(Food("vegetable")->GetHudEntry());
  screen_->ShowHint(true);
  EXPECT_EQ(screen_->GetSelectedHudEntry(), Food("vegetable")->GetHudEntry());
  EXPECT_EQ(screen_->GetHintTarget(), Set("pond_li_zebra"));
  ClickSet("pond_li_zebra");
  ASSERT_EQ(Animal("zebra")->GetState(), kItemShown);
  screen_->ShowHint(true);
  EXPECT_EQ(screen_->GetHintTarget(), Set("pond_li_giraffe"));
  EXPECT_EQ(state->Record().hintsUsed, hints + 3);
}

TEST_F(FindAndFeedTest, TheHudTooltipNamesTheFoodUnderTheMouse) {
  feeding_ = OpenFeeding();
  ASSERT_NE(feeding_, nullptr);
  VisualItemSet* tooltip = Set("hud_entry_tooltip");
  const HudEntry* meat = Food("meat")->GetHudEntry();
  screen_->OnMouseMove(meat->GetPosition());
  EXPECT_TRUE(tooltip->IsEnabled());
  EXPECT_EQ(tooltip->GetItem(0)->GetText(), "Meat");
  EXPECT_EQ(tooltip->GetItem(0)->GetVisibilityLayers(), 2);
  screen_->OnMouseMove(TPoint(1000, 700));
  EXPECT_FALSE(tooltip->IsEnabled()) << "no line under the mouse";
  screen_->OnMouseMove(meat->GetPosition());
  ASSERT_TRUE(tooltip->IsEnabled());
  screen_->OnMouseMove(CentreOf("pond_li_lion"));
  EXPECT_FALSE(tooltip->IsEnabled()) << "the mouse off the HUD";
}

}  // namespace
}  // namespace morvanto
