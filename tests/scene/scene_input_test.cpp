// The scene's input in the pond sample scene: the fast-click blur, the help overlay that
// swallows one click or key, the empty-click answer, the HUD line selection and the
// developer keys (only with developer mode, and never paying a finished play again; a
// record left in the end phases is a new play, see scene_phases_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/event.h"
#include "fw/renderer.h"
#include "scene/find_gameplay.h"
#include "scene/game_screen.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene/minigame.h"
#include "scene_fixture.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// A gameplay object of a given name that takes no click.
class IdleGame : public GameScreen::MiniGame {
 public:
  IdleGame(GameScreen* s, const std::string& name) : MiniGame(s, &s->GetRecord(), name) {}
  bool OnClick(const TPoint&, VisualItemSet*) override { return false; }
  void RestoreState() override {}
  void SaveState(bool) override {}
  void Animate() override {}
  void Activate(bool) override {}
  bool IsActive() override { return true; }
  void SolveAll() override {}
};

// A minigame screen that counts its own cheat.
class CheatProbe : public GameScreen {
  FW_DECLARE_WINDOW(CheatProbe)
 public:
  void OnCheatComplete() override { ++sCheats; }
  static int sCheats;
};
FW_DEFINE_WINDOW(CheatProbe, GameScreen)
int CheatProbe::sCheats = 0;

class SceneInputTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    StartScene("scene-input",
               "return { { screen = 'pond', visit_id = 3, description = 'd' } }");
    wm_->AddWindowType("CheatProbe", &CheatProbe::Factory);
    CheatProbe::sCheats = 0;
    Settings::GetInstance()->CreateUser("Tester");
    StartGameState();
    GameState::Instance()->SelectReward(10);
    GameState::Instance()->SelectPausal(5);
  }
  GameScreen* Open(const std::string& type = "GameScreen", const std::string& extra = "") {
    screen_ = static_cast<GameScreen*>(OpenSceneOfType(type, extra));
    return screen_;
  }
  TPoint Reeds() const {
    const TRect r =
        VisualItemSet::GetCurrentImage(screen_->GetSceneManager()->GetSet("reeds"))->GetBoundingRect();
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  GameScreen::ManipulableItem* ReedsItem() const {
    auto* mode = dynamic_cast<GameScreen::FindGameplay*>(screen_->GetActiveMiniGame());
    return mode ? mode->GetItems().front() : nullptr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) platform_->RunFrame();
  }
  GameScreen* screen_ = nullptr;
};

TEST_F(SceneInputTest, FastClicksBlurTheScene) {
  struct Case {
    const char* what;
    int mode;
    std::vector<TPoint> clicks;
    int framesBetween;
    std::vector<float> blur;  // after each click
  };
  const std::vector<TPoint> line = {{500, 300}, {510, 300}, {520, 300}, {530, 300}, {540, 300},
                                    {550, 300}, {560, 300}};
  const Case cases[] = {
      {"four clicks 3 to 200 px apart within 1.5 s blur at the fourth", 1,
       {line.begin(), line.begin() + 4}, 6, {0, 0, 0, 0.3f}},
      {"each further fast click adds 0.3, up to 1", 1, line, 6, {0, 0, 0, 0.3f, 0.6f, 0.9f, 1.0f}},
      {"clicks on one spot never blur", 1, {{500, 300}, {500, 300}, {501, 301}, {500, 300}, {500, 300}},
       6, {0, 0, 0, 0, 0}},
      {"clicks over 200 px apart never blur", 1, {{100, 100}, {400, 100}, {100, 100}, {400, 100}, {100, 100}},
       6, {0, 0, 0, 0, 0}},
      {"clicks 1.5 s apart never blur", 1, {line.begin(), line.begin() + 5}, 50, {0, 0, 0, 0, 0}},
      {"the camera never blurs", 4, line, 6, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState::Instance()->SelectGameplay(c.mode);
    ASSERT_NE(Open("GameScreen", c.mode == 4 ? scenetest::SampleCameraKeys() : ""), nullptr);
    for (size_t i = 0; i < c.clicks.size(); ++i) {
      screen_->OnMouseDown(c.clicks[i]);
      EXPECT_NEAR(screen_->GetBlurFactor(), c.blur[i], 1e-5) << "click " << i + 1;
      Frames(c.framesBetween);
    }
    wm_->DestroyAll();
  }
}

// The blur spreads the scene as it stands at the fast click that raises it: moved after the
// scene opened, the reeds glow at their new place, beyond their edge, where the frame was
// black before the clicks.
TEST_F(SceneInputTest, TheBlurSpreadsTheSceneAsItIsAtTheClick) {
  TRenderer::GetInstance()->SetOption("capture_frames", "1");
  ASSERT_NE(Open(), nullptr);
  Frames(30);  // past the fade-in
  screen_->GetSceneManager()->GetSet("reeds")->SetPosition(TVec2(800, 450));
  Frames(1);
  const TPoint reeds = Reeds();
  const TRect rect =
      VisualItemSet::GetCurrentImage(screen_->GetSceneManager()->GetSet("reeds"))->GetBoundingRect();
  const size_t beside = size_t(reeds.y) * 1024 + size_t(rect.right + 10);
  const auto green = [](uint32_t argb) { return int((argb >> 8) & 0xff); };
  const std::vector<uint32_t>& frame = TRenderer::GetInstance()->GetLastFrame();
  ASSERT_EQ(frame.size(), size_t(1024 * 768));
  ASSERT_EQ(green(frame[beside]), 0) << "black beside the reeds before the blur";
  ASSERT_EQ(green(frame[size_t(reeds.y) * 1024 + size_t(reeds.x)]), 0xA0);

  for (int x : {500, 510, 520, 530, 540, 550, 560}) {
    screen_->OnMouseDown(TPoint(x, 300));
    Frames(6);
  }
  ASSERT_GT(screen_->GetBlurFactor(), 0.9f);
  EXPECT_GT(green(TRenderer::GetInstance()->GetLastFrame()[beside]), 20)
      << "the blurred reeds spread beyond their edge";
}

TEST_F(SceneInputTest, TheHelpOverlaySwallowsTheClickOrKeyThatClosesIt) {
  ASSERT_NE(Open(), nullptr);
  screen_->OpenHelpOverlay();
  Frames(19);
  EXPECT_LT(screen_->GetHelpAlpha(), 1.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(screen_->GetHelpAlpha(), 1.0f) << "fully shown after 20 frames";

  // The click on the reeds closes the overlay and finds nothing; so does one while it closes.
  EXPECT_FALSE(screen_->OnMouseDown(Reeds()));
  EXPECT_TRUE(screen_->IsHelpClosing());
  EXPECT_FALSE(screen_->OnMouseDown(Reeds()));
  EXPECT_EQ(ReedsItem()->GetState(), kItemToFind);
  Frames(19);
  EXPECT_TRUE(screen_->IsHelpOpen());
  Frames(1);
  EXPECT_FALSE(screen_->IsHelpOpen()) << "gone after 20 frames";
  EXPECT_TRUE(screen_->OnMouseDown(Reeds()));
  EXPECT_EQ(ReedsItem()->GetState(), kItemFound);

  // A key closes it too, and is not handed on.
  screen_->OpenHelpOverlay();
  EXPECT_FALSE(screen_->OnKeyDown('a', 0));
  EXPECT_TRUE(screen_->IsHelpClosing());
  EXPECT_FALSE(screen_->OnKeyDown('a', 0));
}

TEST_F(SceneInputTest, AClickOnNothingIsAnsweredExceptThroughTheCamera) {
  ASSERT_NE(Open(), nullptr);
  const TPoint nothing(600, 400);
  size_t before = screen_->GetEffectList()->size();
  screen_->OnMouseDown(nothing);
  EXPECT_EQ(screen_->GetEffectList()->size(), before + 1) << "the blind-click particles";
  EXPECT_EQ(screen_->GetCounters().allClicks, 1);

  // A click on an item in play is no empty click.
  before = screen_->GetEffectList()->size();
  screen_->OnMouseDown(Reeds());
  EXPECT_EQ(ReedsItem()->GetState(), kItemFound);

  IdleGame camera(screen_, kCameraHuntMissionName);
  screen_->SetActiveMiniGame(&camera);
  before = screen_->GetEffectList()->size();
  screen_->OnMouseDown(nothing);
  EXPECT_EQ(screen_->GetEffectList()->size(), before);
  screen_->SetActiveMiniGame(nullptr);
}

TEST_F(SceneInputTest, AClickOnAHudLineSelectsItAndASecondUnselectsIt) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(screen_->GetHudEntries().size(), 1u);
  GameScreen::HudEntry* line = screen_->GetHudEntries()[0];
  EXPECT_EQ(line->GetPosition(), TPoint(GameScreen::kHudFirstX, GameScreen::kHudEntryY));
  screen_->OnMouseDown(line->GetPosition());
  EXPECT_EQ(screen_->GetSelectedHudEntry(), line);
  EXPECT_EQ(screen_->GetHeldHudItem(), ReedsItem());
  EXPECT_EQ(screen_->GetUsableHeldItem(), nullptr) << "not in the hand";
  screen_->OnMouseDown(line->GetPosition());
  EXPECT_EQ(screen_->GetSelectedHudEntry(), nullptr);
  // The band itself is no line: nothing is selected, nothing in the scene is clicked.
  screen_->OnMouseDown(TPoint(990, 700));
  EXPECT_EQ(screen_->GetSelectedHudEntry(), nullptr);
  EXPECT_EQ(screen_->GetCounters().allClicks, 0);
}

TEST_F(SceneInputTest, DeveloperKeysNeedDeveloperMode) {
  ASSERT_NE(Open(), nullptr);
  GameState* state = GameState::Instance();
  const int stars = state->GetStars();
  EXPECT_TRUE(screen_->OnKeyDown('4', 0));
  EXPECT_TRUE(screen_->OnKeyDown('2', 0));
  EXPECT_EQ(state->GetStars(), stars);
  EXPECT_EQ(screen_->GetPhase(), kPhaseStart);

  state->Record().developerMode = 1;
  EXPECT_TRUE(screen_->OnKeyDown('4', 0));
  EXPECT_EQ(state->GetStars(), stars + 20);
  EXPECT_TRUE(screen_->OnKeyDown('7', 0));
  EXPECT_TRUE(screen_->IsAdaptiveUpdaterOff());
  // "2" solves the scene and pays it; once in the outro it is refused.
  EXPECT_TRUE(screen_->OnKeyDown('2', 0));
  EXPECT_EQ(ReedsItem()->GetState(), kItemFound);
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(state->GetStars(), stars + 20 + 15);
  EXPECT_FALSE(screen_->OnKeyDown('2', 0));
  EXPECT_EQ(state->GetStars(), stars + 20 + 15);
}

TEST_F(SceneInputTest, TheSolveKeyInAMinigameScreenOnlyCheatsAndCompletes) {
  // A minigame screen has no gameplay object: its own cheat solves it.
  GameState* state = GameState::Instance();
  state->Record().developerMode = 1;
  state->SelectGameplay(8);
  state->SelectVisitId(1);
  testsupport::WriteSolidPng(dir_ + "/images/help_screen_pond.png", 0xFF808080, 32, 32);
  ASSERT_NE(Open("CheatProbe"), nullptr);
  ASSERT_EQ(screen_->GetActiveMiniGame(), nullptr);
  EXPECT_TRUE(screen_->OnKeyDown(TEvent::kDelete, 0));
  EXPECT_EQ(CheatProbe::sCheats, 1);
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
}

}  // namespace
}  // namespace morvanto
