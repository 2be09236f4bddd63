// The scene's HUD line in the pond sample scene: where its entries stand, how completed
// lines are revealed one after the other, and which numbered HUD sets the HUD state shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "scene/game_screen.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene_fixture.h"
#include "shell/game_state.h"
#include "shell/sequencer.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// Each test opens the pond scene with Open(), fills its HUD through Lines() and reads the outcome
// back through Xs() or Reveal(). Open() has to come first, because Lines() and Xs() use screen_
// without a check.
class HudLineTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    StartScene("hud-line", "return { { screen = 'pond', visit_id = 3, description = 'd' } }");
    StartGameState();
    // A minigame screen: no gameplay object builds the line behind the test's back.
    GameState::Instance()->SelectGameplay(8);
    // Under gameplay 8 this number picks a minigame, not a visit, which is why it differs from the
    // visit_id 3 declared above.
    GameState::Instance()->SelectVisitId(1);
    testsupport::WriteSolidPng(dir_ + "/images/help_screen_pond.png", 0xFF808080, 32, 32);
  }
  GameScreen* Open(const std::string& extra = "") {
    screen_ = static_cast<GameScreen*>(OpenSceneOfType("GameScreen", extra));
    return screen_;
  }
  // n lines of items in play on the reeds.
  std::vector<GameScreen::ManipulableItem*> Lines(int n) {
    std::vector<GameScreen::ManipulableItem*> items;
    std::vector<GameScreen::ManipulableItemBase*> elements;
    for (int i = 0; i < n; ++i) {
      items.push_back(GameScreen::ManipulableItem::CreateNamedItem(
          "reeds", screen_->GetSceneManager(), screen_->GetHudManager(), &screen_->GetSceneSounds(), ""));
      // A new item starts in state 0, which counts as done. Putting it in play makes its line an
      // open one that kItemFound can complete later.
      items.back()->SetState(kItemToFind);
      elements.push_back(items.back());
    }
    // One element per item gives one entry per item, so items[i], entry i and bit i of the done
    // mask all stand for the same line. The scene deletes the items when it goes, so callers only
    // borrow them.
    screen_->BuildHudEntries(elements, false);
    return items;
  }
  std::vector<int> Xs() const {
    std::vector<int> xs;
    for (GameScreen::HudEntry* entry : screen_->GetHudEntries().GetEntries()) {
      // Checking the height here makes every layout test cover it, since done and open lines
      // differ only in x.
      EXPECT_EQ(entry->GetPosition().y, GameScreen::kHudEntryY);
      xs.push_back(entry->GetPosition().x);
    }
    return xs;
  }
  Sequencer* Reveal() const { return GameScreen::GetHudRevealAnimation()->GetSequencer().get(); }

  GameScreen* screen_ = nullptr;
};

TEST_F(HudLineTest, OpenLinesStandAStepApartFrom405AndDoneLinesAt300) {
  ASSERT_NE(Open(), nullptr);
  Lines(5);
  struct Case {
    uint64_t done;
    unsigned step;
    std::vector<int> xs;
  } cases[] = {{0, 0, {405, 531, 657, 783, 909}},
               {0x2, 0, {405, 300, 531, 657, 783}},
               {0x1F, 0, {300, 300, 300, 300, 300}},
               {0x11, 100, {300, 405, 505, 605, 300}}};
  for (const Case& c : cases) {
    screen_->SetHudDoneMask(c.done);
    screen_->LayoutHudEntries(true, c.step);
    EXPECT_EQ(Xs(), c.xs) << "done " << c.done << ", step " << c.step;
  }
  // A build lays the line out by itself.
  screen_->SetHudDoneMask(0x1);
  Lines(3);
  EXPECT_EQ(Xs(), (std::vector<int>{300, 405, 531}));
}

TEST_F(HudLineTest, CompletedLinesAreRevealedOneAfterTheOther) {
  ASSERT_NE(Open(), nullptr);
  // The scene starts with one reveal pass that changes nothing.
  EXPECT_FALSE(Reveal()->IsPaused());
  // At 16 ms a frame this is 1760 ms, a little more than the 1650 ms one reveal lasts.
  for (int i = 0; i < 110; ++i) platform_->RunFrame();
  EXPECT_TRUE(Reveal()->IsFinished());

  std::vector<GameScreen::ManipulableItem*> items = Lines(3);
  EXPECT_FALSE(screen_->PlayStarUpdateParticles()) << "no line is done";
  items[0]->SetState(kItemFound);
  items[2]->SetState(kItemFound);
  EXPECT_TRUE(screen_->PlayStarUpdateParticles());
  EXPECT_EQ(screen_->GetHudDoneMask(), 0x1u) << "one line per call";
  EXPECT_FALSE(Reveal()->IsPaused()) << "the first reveal starts at once";
  EXPECT_TRUE(screen_->PlayStarUpdateParticles());
  // Bit 0 from the first call plus bit 2 for the third line give 0x5. The next call finds nothing
  // new and returns false, but both lines stay queued until their reveals have run.
  EXPECT_EQ(screen_->GetHudDoneMask(), 0x5u);
  EXPECT_FALSE(screen_->PlayStarUpdateParticles());
  EXPECT_EQ(screen_->GetHudRevealQueue(), (std::deque<int>{0, 2}));

  // The followers hold one step to the right, then slide into place.
  platform_->RunFrame();
  EXPECT_FLOAT_EQ(GameScreen::GetHudRevealAnimation()->GetX(), 126.0f);
  int frames = 0;
  // The frame limit ends the loop should the queue never shrink, and the duration check below then
  // fails instead of the test hanging.
  while (screen_->GetHudRevealQueue().size() == 2 && frames < 200) {
    platform_->RunFrame();
    ++frames;
  }
  EXPECT_NEAR(frames * 16, 1650, 40) << "the second reveal starts when the first ends";
  EXPECT_EQ(screen_->GetHudRevealQueue(), std::deque<int>{2});
  EXPECT_FALSE(Reveal()->IsPaused());
  for (int i = 0; i < 110; ++i) platform_->RunFrame();
  EXPECT_TRUE(screen_->GetHudRevealQueue().empty());
  EXPECT_NEAR(GameScreen::GetHudRevealAnimation()->GetX(), 0.0f, 1e-3);
}

TEST_F(HudLineTest, TheHudStateShowsTheSetsWhoseDigitsHoldItsDigit) {
  VisualItemManager hud;
  for (const char* name : {"hud0_a", "hud01_b", "hud1_c", "hud12_d", "hud_e", "hudx_f", "hud2", "hux1_g"})
    hud.AddSet(new VisualItemSet(name));
  hud.GetSet("hud1_c")->SetEnabled(true);
  hud.GetSet("hud_e")->SetEnabled(false);
  struct Case {
    int digit;
    std::vector<std::string> shown;
  } cases[] = {{0, {"hud01_b", "hud0_a", "hud2", "hux1_g"}},
               {1, {"hud01_b", "hud12_d", "hud1_c", "hud2", "hux1_g"}},
               {2, {"hud12_d", "hud2", "hux1_g"}}};
  for (const Case& c : cases) {
    // The same manager is filtered again for each digit, so a set switched off for 0, such as
    // hud12_d, has to come back for 1. The expected names are in sorted order, where a digit comes
    // before "_".
    GameScreen::FilterHudSets(hud, c.digit);
    std::vector<std::string> shown;
    for (const auto& named : hud.GetSets())
      if (named.second->IsEnabled()) shown.push_back(named.first);
    // Names without "hud", digits and "_" are left as they were.
    shown.erase(std::remove(shown.begin(), shown.end(), "hudx_f"), shown.end());
    EXPECT_EQ(shown, c.shown) << "digit " << c.digit;
    EXPECT_TRUE(hud.GetSet("hudx_f")->IsEnabled());
    EXPECT_FALSE(hud.GetSet("hud_e")->IsEnabled());
  }
}

TEST_F(HudLineTest, TheRestoreEndsWithTheHudOfStateZero) {
  ASSERT_NE(Open(", common_hud_texts = { { name = 'hud1_later', text = { x = 0, y = 700 } },"
                 "                     { name = 'hud01_now', text = { x = 0, y = 720 } } }"),
            nullptr);
  // Only the digits after "hud" decide: "1" lacks the 0 of the starting state, while "01" holds
  // it.
  EXPECT_FALSE(screen_->GetHudManager()->GetSet("hud1_later")->IsEnabled());
  EXPECT_TRUE(screen_->GetHudManager()->GetSet("hud01_now")->IsEnabled());
}

}  // namespace
}  // namespace morvanto
