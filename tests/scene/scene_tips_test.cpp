// The pond sample scene's texts and tips: a screen's own texts over the generic ones, the
// mission hint announced once, the tip bubble's fade and moves, and the tutorial's first
// scene introduction and hint tips. (The tutorial's own scene and the improper-item tips
// are played in sample_scenes_test.cpp on the game's content.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/text.h"
#include "scene/game_screen.h"
#include "scene_end_fixture.h"
#include "shell/game_state.h"
#include "shell/sequencer.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/particles_effect.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr uint32_t kTipUseHintBlocker = 25;  // the tutorial's second star

class SceneTipsTest : public scenetest::SceneEndFixture {
 protected:
  void SetUp() override { StartPond("scene-tips"); }
  int TipKind() const { return GameState::Instance()->GetTipKind(); }
  float WindowAlpha() const { return screen_->GetTipWindow()->GetItem(0)->GetImage()->GetAlpha(); }
  TVec2 WindowAt() const { return VisualItemSet::GetCurrentImage(screen_->GetTipWindow())->GetPosition(); }
  TVec2 ArrowAt() const { return VisualItemSet::GetCurrentImage(screen_->GetTipArrow())->GetPosition(); }
};

TEST_F(SceneTipsTest, AScreensOwnTextComesBeforeTheGenericOne) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(screen_->GetScreenText("first_feeding"), "Feed the pond");
  EXPECT_EQ(screen_->GetScreenText("first_hint_tip"), "The blinking one");
  EXPECT_EQ(screen_->GetScreenText("no_such_text"), "#####");
  EXPECT_EQ(screen_->GetScreenText("time_as_minutes", "4", "05"), "4 min 05 s");
}

TEST_F(SceneTipsTest, TheMissionHintIsAnnouncedOnceAndAnEmptyOneClearsTheLine) {
  ASSERT_NE(Open(), nullptr);
  Play();
  auto trails = [this] {
    size_t n = 0;
    for (Effect* effect : *screen_->GetEffectList()) n += dynamic_cast<ParticlesEffect*>(effect) != nullptr;
    return n;
  };
  played_.clear();
  const size_t before = trails();
  screen_->ShowMissionHint("Find the reeds");
  screen_->ShowMissionHint("Find the reeds");
  NoteSounds();
  EXPECT_EQ(Played("todo_update"), 1);
  EXPECT_EQ(trails(), before + 1);
  screen_->ShowMissionHint("");
  NoteSounds();
  EXPECT_EQ(Played("todo_update"), 1);
  EXPECT_EQ(Set("mission_hint")->GetItem(0)->GetText(), "");
}

TEST_F(SceneTipsTest, ATipFadesInWhenNewAndOnlyMovesWhenItsKindIsOnScreen) {
  ASSERT_NE(Open(), nullptr);
  Play();
  screen_->CloseTip();
  screen_->ShowTip("first", TVec2(300, 400), 5, false, false);
  EXPECT_EQ(TipKind(), 5);
  EXPECT_TRUE(screen_->GetTipWindow()->IsEnabled());
  EXPECT_TRUE(screen_->GetTipArrow()->IsEnabled());
  EXPECT_EQ(screen_->GetTipText()->GetText(), "first");
  EXPECT_EQ(WindowAt(), TVec2(300, 340)) << "the window above the point";
  EXPECT_EQ(ArrowAt(), TVec2(308, 382)) << "the arrow just above it";
  EXPECT_EQ(WindowAlpha(), 0.0f);
  Frames(25);
  EXPECT_EQ(WindowAlpha(), 1.0f) << "faded in over 300 ms";
  // The same kind again: moved, new text, no fade.
  screen_->ShowTip("second", TVec2(500, 450), 5, false, false);
  EXPECT_EQ(WindowAt(), TVec2(500, 390));
  EXPECT_EQ(screen_->GetTipText()->GetText(), "second");
  EXPECT_EQ(WindowAlpha(), 1.0f);
  // Kind -1 fades in every time.
  for (int i = 0; i < 2; ++i) {
    screen_->ShowTip("again", TVec2(500, 450), -1, false, false);
    EXPECT_EQ(WindowAlpha(), 0.0f) << i;
    Frames(25);
  }
  // Without arrow only the text shows.
  screen_->ShowTip("bare", TVec2(500, 450), 6, false, true);
  Frames(25);
  EXPECT_FALSE(screen_->GetTipArrow()->IsEnabled());
  EXPECT_EQ(WindowAlpha(), 0.0f);
  EXPECT_TRUE(screen_->IsTipWithoutArrow());
  // The outro closes whatever tip shows.
  Click(CentreOf("reeds"));
  Frame();
  EXPECT_EQ(TipKind(), 0);
  EXPECT_FALSE(screen_->GetTipWindow()->IsEnabled());
}

TEST_F(SceneTipsTest, TheFirstHintsTipClosesByItselfOrWhenTheHintedItemIsFound) {
  for (bool find : {false, true}) {
    SCOPED_TRACE(find ? "found" : "waited");
    GameState* state = GameState::Instance();
    state->ResetProgress();
    state->SelectVisitId(3);
    state->SelectGameplay(1);
    state->AddStars(1);
    state->MarkTipShown(kTipUseHintBlocker);
    ASSERT_NE(Open(), nullptr);
    Play();
    Frame();
    // Until a first hint, the use-the-hint tip points at the star button whenever no other
    // tip shows.
    EXPECT_EQ(TipKind(), GameScreen::kTipUseHint);
    const TVec2 button = Set(GameScreen::kHintButtonSet)->GetItem(0)->GetImage()->GetHotSpot();
    EXPECT_EQ(WindowAt(), TVec2(button.x, button.y - 60));
    screen_->CloseTip();
    Frame();
    EXPECT_EQ(TipKind(), GameScreen::kTipUseHint) << "it comes back";
    Click(CentreOf(GameScreen::kHintButtonSet));
    EXPECT_EQ(TipKind(), GameScreen::kTipFirstHint);
    EXPECT_FALSE(state->IsTipPending(27));
    int frames = 0;
    if (find) Click(CentreOf("reeds"));
    while (TipKind() == GameScreen::kTipFirstHint && frames < 1000) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(TipKind(), 0);
    if (find)
      EXPECT_LE(frames, 1);
    else
      EXPECT_NEAR(frames * 16, 4950, 48) << "gone about 5 s after it showed";
    wm_->DestroyAll();
  }
}

TEST_F(SceneTipsTest, TheFirstSceneOfAProfileExplainsItselfBeforeTheIntroOnce) {
  GameState* state = GameState::Instance();
  ASSERT_NE(Open(), nullptr);
  Play();
  Frame();
  EXPECT_EQ(Opened(), (std::vector<std::string>{"intro:basic_scene_info", "reward:pond_umw_3"}));
  EXPECT_FALSE(state->IsTipPending(29));
  EXPECT_FALSE(state->IsTipPending(21)) << "the first object's tip is used up in any first scene";
  screen_->OnMapButton();
  Frames(3);
  ASSERT_NE(Open(), nullptr);
  Play();
  EXPECT_EQ(Opened(), (std::vector<std::string>{"intro:basic_scene_info", "reward:pond_umw_3",
                                                "reward:pond_umw_3"}));
}

// On a slow machine frames are long and the frame-rate monitor skips the costly part of
// some: the avatar may pass both the introduction's moment and the intro requester's
// within one frame, or within frames whose tutorial tips never ran. Neither is lost.
class SceneTipsSlowFramesTest : public scenetest::SceneEndFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { StartPond("scene-tips-slow", GetParam()); }
};

TEST_P(SceneTipsSlowFramesTest, TheIntroductionAndTheIntroBothOpenInTheirOrder) {
  ASSERT_NE(Open(), nullptr);
  Play();
  Frame();
  EXPECT_EQ(Opened(), (std::vector<std::string>{"intro:basic_scene_info", "reward:pond_umw_3"}));
  EXPECT_FALSE(GameState::Instance()->IsTipPending(29));
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, SceneTipsSlowFramesTest, ::testing::Values(16, 60, 150, 400, 1000),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "ms";
                         });

TEST_F(SceneTipsTest, MinigameScreensShowNeitherTheIntroductionNorTheFirstObjectTip) {
  GameState* state = GameState::Instance();
  state->SelectGameplay(8);
  state->SelectVisitId(1);
  testsupport::WriteSolidPng(dir_ + "/images/help_screen_pond.png", 0xFF808080, 32, 32);
  ASSERT_NE(Open(), nullptr);
  Play();
  Frames(10);
  EXPECT_EQ(Opened(), (std::vector<std::string>{"reward:pond_umw_3"}));
  EXPECT_TRUE(state->IsTipPending(29));
  EXPECT_TRUE(state->IsTipPending(21));
}

}  // namespace
}  // namespace morvanto
