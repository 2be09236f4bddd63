// The scene's frame and phases in the pond sample scene: what a frame skipped by the
// frame-rate monitor still does, the blur's decay, the thinning of decorations, the HUD
// in the drawing, and the intro with its requester up to the play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/renderer.h"
#include "fw/windowmanager.h"
#include "scene/game_screen.h"
#include "scene_fixture.h"
#include "shell/frame_rate_monitor.h"
#include "shell/game_state.h"
#include "shell/sequencer.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// A screen that draws without the scene HUD.
class NoHudScreen : public GameScreen {
  FW_DECLARE_WINDOW(NoHudScreen)
 public:
  bool UsesSceneHud() override { return false; }
};
FW_DEFINE_WINDOW(NoHudScreen, GameScreen)

// A screen that shows its avatar sequencers.
class IntroProbe : public GameScreen {
  FW_DECLARE_WINDOW(IntroProbe)
 public:
  Sequencer* Avatar() const { return mAvatarSequencer.get(); }
  Sequencer* Rank() const { return mAvatarRankSequencer.get(); }
};
FW_DEFINE_WINDOW(IntroProbe, GameScreen)

class SceneFrameTest : public scenetest::SceneFixture {
 protected:
  void Start(int stepMs = 16) {
    StartScene("scene-frame", "return { { screen = 'pond', visit_id = 3, description = 'd' } }",
               false, stepMs);
    wm_->AddWindowType("NoHudScreen", &NoHudScreen::Factory);
    wm_->AddWindowType("IntroProbe", &IntroProbe::Factory);
    StartGameState();
  }
  void TearDown() override {
    FrameRateMonitor::Destroy();
    SceneFixture::TearDown();
  }
  GameScreen* Open(const std::string& type = "GameScreen", const std::string& extra = "") {
    screen_ = static_cast<GameScreen*>(OpenSceneOfType(type, extra));
    return screen_;
  }
  float CatX() const {
    return VisualItemSet::GetCurrentImage(screen_->GetSceneManager()->GetSet("pond_cat"))->GetPosition().x;
  }
  GameScreen* screen_ = nullptr;
};

TEST_F(SceneFrameTest, ASkippedFrameMovesNothingButRunsThePhasesAndTheLeave) {
  // At 60 ms a frame the monitor lets one frame in five run its updates.
  Start(60);
  FrameRateMonitor::Create();
  ASSERT_NE(Open("GameScreen",
                 ", scene_items_animations = { { name = 'pond_cat', type = 'position',"
                 " animation_duration = 100000, { time = 0, x = 0 }, { time = 100000, x = 100000 } } }"),
            nullptr);
  int skipped = 0, ran = 0, introIn = -1;
  for (int i = 0; i < 40 && introIn < 0; ++i) {
    const float x = CatX();
    const int phase = screen_->GetPhase();
    platform_->RunFrame();
    const bool moved = CatX() != x;
    (moved ? ran : skipped)++;
    if (phase == kPhaseStart && screen_->GetPhase() == kPhaseIntro) introIn = moved ? 1 : 0;
  }
  EXPECT_GT(ran, 0);
  EXPECT_GT(skipped, 2 * ran);
  EXPECT_EQ(introIn, 0) << "the fade-in's end turns into the intro in a skipped frame";

  // Right after a frame that ran, the next is skipped: the leave happens in it all the same.
  for (int i = 0; i < 10; ++i) {
    const float x = CatX();
    platform_->RunFrame();
    if (CatX() != x) break;
  }
  screen_->RequestLeave();
  platform_->RunFrame();
  EXPECT_FALSE(gameScreenAlive);
}

TEST_F(SceneFrameTest, TheBlurFadesByFourHundredthsEveryTwoHundredMilliseconds) {
  Start();
  ASSERT_NE(Open(), nullptr);
  for (int i = 0; i < 7; ++i) {
    screen_->OnMouseDown(TPoint(500 + 10 * i, 300));
    platform_->RunFrame();
  }
  ASSERT_FLOAT_EQ(screen_->GetBlurFactor(), 1.0f);
  int frames = 0;
  float last = 1.0f;
  while (screen_->GetBlurFactor() > 0.0f && frames < 1000) {
    platform_->RunFrame();
    ++frames;
    EXPECT_LE(screen_->GetBlurFactor(), last);
    last = screen_->GetBlurFactor();
  }
  // Twenty-five periods of 200 ms, each restarted in the frame that sees the last end.
  EXPECT_GE(frames * 16, 25 * 200);
  EXPECT_LE(frames * 16, 25 * (200 + 32));
}

TEST_F(SceneFrameTest, ThinningSwitchesAQuarterOfTheDecorationsOffAtMostFourTimes) {
  Start();
  std::string texts = ", statistic_screen_texts = { { name = 'flies_swarm', text = { x = 0 } }";
  for (int i = 1; i <= 6; ++i) texts += ", { name = 'deco" + std::to_string(i) + "', text = { x = 0 } }";
  ASSERT_NE(Open("GameScreen", texts + " }"), nullptr);
  VisualItemManager* scene = screen_->GetSceneManager();
  auto off = [&] {
    std::vector<std::string> names;
    for (const auto& named : scene->GetSets())
      if (!named.second->IsEnabled() && named.first.compare(0, 4, "pond") != 0 &&
          named.first.compare(0, 10, "statistic_") != 0)
        names.push_back(named.first);
    return names;
  };
  // Nine sets are not the pond's own: a quarter is two, in list order. Flies and the
  // statistics always stay.
  screen_->KillParticles(false);
  EXPECT_EQ(off(), (std::vector<std::string>{"deco1", "deco2"}));
  screen_->KillParticles(true);
  const std::vector<std::string> all = {"deco1", "deco2", "deco3", "deco4", "deco5", "deco6", "reeds"};
  EXPECT_EQ(off(), all);
  for (int call = 3; call <= 5; ++call) {
    scene->GetSet("deco1")->SetEnabled(true);
    screen_->KillParticles(true);
    EXPECT_EQ(scene->GetSet("deco1")->IsEnabled(), call == 5) << "call " << call;
  }
  EXPECT_TRUE(scene->GetSet("flies_swarm")->IsEnabled());
}

TEST_F(SceneFrameTest, OnlyAScreenWithTheSceneHudDrawsIt) {
  Start();
  TRenderer::GetInstance()->SetOption("capture_frames", "1");
  for (const char* type : {"GameScreen", "NoHudScreen"}) {
    SCOPED_TRACE(type);
    ASSERT_NE(Open(type), nullptr);
    for (int i = 0; i < 30; ++i) platform_->RunFrame();  // past the fade-in
    const std::vector<uint32_t>& frame = TRenderer::GetInstance()->GetLastFrame();
    ASSERT_EQ(frame.size(), size_t(1024 * 768));
    const uint32_t band = frame[size_t(760) * 1024 + 600];
    EXPECT_EQ(band == scenetest::kHudBandColour, std::string(type) == "GameScreen")
        << std::hex << band;
    wm_->DestroyAll();
  }
}

TEST_F(SceneFrameTest, TheIntroRequesterOpensHalfwayAndPlayBeginsWhenTheAvatarArrives) {
  Start();
  testsupport::WriteFile(dir_ + "/scripts/umw_reward.lua",
                         "local text1 = ...\nintro_key = text1\n"
                         "return { type = 'TDialog', name = 'd', x = 100, y = 100, w = 200, h = 100 }");
  auto* screen = static_cast<IntroProbe*>(OpenSceneOfType("IntroProbe"));
  ASSERT_NE(screen, nullptr);
  int frames = 0;
  while (screen->GetPhase() != kPhaseIntroEnd && frames < 200) {
    platform_->RunFrame();
    ++frames;
  }
  ASSERT_EQ(screen->GetPhase(), kPhaseIntroEnd);
  EXPECT_GE(screen->Avatar()->GetProgress(), 0.5f);
  EXPECT_LT(screen->Avatar()->GetProgress(), 0.55f);
  ASSERT_NE(wm_->GetTopModalWindow(), nullptr);
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), GameScreen::kRequesterName);
  EXPECT_EQ(GameState::Instance()->SelectedScreen(), "pond");
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("seen = { key = intro_key }"));
  std::unique_ptr<TLuaTable> seen(wm_->GetScript()->GetGlobalTable("seen"));
  EXPECT_EQ(seen->GetString("key"), "pond_umw_3");

  // While the requester lies over the scene, the avatar waits.
  const float halfway = screen->Avatar()->GetProgress();
  for (int i = 0; i < 50; ++i) platform_->RunFrame();
  EXPECT_FLOAT_EQ(screen->Avatar()->GetProgress(), halfway);
  EXPECT_EQ(screen->GetPhase(), kPhaseIntroEnd);
  ASSERT_TRUE(wm_->PopModal(GameScreen::kRequesterName));
  frames = 0;
  while (screen->GetPhase() != kPhasePlay && frames < 200) {
    platform_->RunFrame();
    ++frames;
  }
  EXPECT_EQ(screen->GetPhase(), kPhasePlay);
  EXPECT_TRUE(screen->Avatar()->IsFinished());
  EXPECT_NEAR(frames * 16, 500, 40) << "the avatar's second half";
}

}  // namespace
}  // namespace morvanto
