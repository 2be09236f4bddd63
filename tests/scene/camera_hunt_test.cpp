// The camera hunt in the pond sample scene: a deer, a fox and two hares close together,
// photographed through a viewfinder of 100 x 80. Headless, 16 ms a frame: the flash needs
// about 63 frames to charge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/renderer.h"
#include "play_fixture.h"
#include "scene/camera_hunt.h"
#include "shell/sequencer.h"

namespace morvanto {
namespace {

// Lua keys to append to a scene table, hence the leading comma. AnimalGroup lists the animals as
// deer, fox, hare1, hare2, and that order decides which of two animals in one viewfinder is
// photographed first. The hares are authored only 40 by 20 apart so that one shot can hold both.
std::string CameraKeys() {
  return ", scene_items = { { name = 'pond_bg', image = { image = 'bg.png', x = 0, y = 600 } },"
         " { name = 'pond_pr_blurred', image = { image = 'blurred.png' } },"
         " { name = 'pond_li_deer', image = { image = 'reed.png', x = 100, y = 269 } },"
         " { name = 'pond_li_fox', image = { image = 'reed.png', x = 400, y = 269 } },"
         " { name = 'pond_li_hare1', image = { image = 'reed.png', x = 700, y = 469 } },"
         " { name = 'pond_li_hare2', image = { image = 'reed.png', x = 740, y = 489 } } }" +
         scenetest::AnimalGroup({"deer", "fox", "hare1", "hare2"}) + scenetest::SampleCameraKeys();
}

// 70 frames of 16 ms make 1120 ms, a little past the 63 frames (1008 ms) a charge takes.
constexpr int kChargeFrames = 70;

class CameraHuntTest : public scenetest::PlayFixture {
 protected:
  void SetUp() override {
    StartPond("camera-hunt");
    OpenHunt();
  }
  // Kept apart from SetUp so that a test can destroy the windows and open the hunt again. Each
  // call replaces hunt_, which would otherwise point at the destroyed hunt.
  void OpenHunt() {
    ASSERT_NE(Open(4, CameraKeys()), nullptr);
    hunt_ = dynamic_cast<GameScreen::CameraHunt*>(screen_->GetActiveMiniGame());
    ASSERT_NE(hunt_, nullptr);
  }
  // Takes the name without its "pond_li_" prefix. An unknown name gives null, which the tests
  // dereference unchecked, so pass only names from CameraKeys.
  GameScreen::ManipulableItem* Animal(const std::string& name) const {
    for (GameScreen::ManipulableItem* item : hunt_->GetItems())
      if (item->GetFirstSet()->GetName() == "pond_li_" + name) return item;
    return nullptr;
  }
  TColor Colour(const std::string& animal) const {
    return VisualItemSet::GetCurrentImage(Set("pond_li_" + animal))->GetColor();
  }
  bool IsRed(const std::string& animal) const {
    const TColor c = Colour(animal);
    return c.r == 1 && c.g == 0 && c.b == 0;
  }
  // The mouse moves first because the viewfinder follows it; the click then shoots what lies
  // around that point.
  void Shoot(const TPoint& at) {
    screen_->OnMouseMove(at);
    Click(at);
  }

  GameScreen::CameraHunt* hunt_ = nullptr;
};

TEST_F(CameraHuntTest, TheCameraIsTakenFromItsItemsAndChargesForASecond) {
  EXPECT_EQ(hunt_->GetName(), "cam hunt");
  EXPECT_EQ(hunt_->GetSightSize(), TVec2(100, 80));
  EXPECT_EQ(hunt_->GetLcdSize(), TPoint(100, 80));
  EXPECT_EQ(hunt_->GetLcdOffset(), TVec2(0, 0)) << "authored about (400, 300)";
  EXPECT_EQ(hunt_->GetBlurredScene(), Set("pond_pr_blurred"));
  EXPECT_NE(hunt_->GetBlurTexture(), nullptr) << "rendered when the state was restored";
  EXPECT_EQ(hunt_->GetCursorImage(), nullptr);
  EXPECT_FALSE(hunt_->IsCharged());
  Frames(kChargeFrames);
  EXPECT_TRUE(hunt_->IsCharged());
  // The viewfinder is centred on the point: half of 100 x 80 is 50 and 40, so (500, 300) spans 450
  // to 550 and 260 to 340.
  EXPECT_EQ(hunt_->Viewfinder(TPoint(500, 300)), TRect(450, 260, 550, 340));
}

TEST_F(CameraHuntTest, AShotPhotographsTheFirstAnimalInsideTheViewfinderOnce) {
  struct Shot {
    const char* what;
    TPoint at;
    int frames;              // waited before the shot
    const char* photographed;  // null: none
  };
  // The rows build on each other, since photographed animals stay found. At (150, 230) the
  // viewfinder covers 100 to 200 by 190 to 270, which holds the deer's aim point (132, 216) off
  // centre. The same offset puts the hares at (732, 416) and (772, 436), both within the 702 to
  // 802 by 386 to 466 seen from (752, 426). The fox is never photographed, so the hunt does not
  // complete, which would clear the red and bring the cursor back.
  const Shot shots[] = {
      {"nothing inside: the shot, the flash and the screen all the same", {900, 100}, kChargeFrames, nullptr},
      {"the deer's centre inside", {150, 230}, kChargeFrames, "deer"},
      {"a second shot within the second charges nothing", {432, 216}, 10, nullptr},
      {"two inside: the first in the group's order", {752, 426}, kChargeFrames, "hare1"},
      {"one already photographed inside: the other", {752, 426}, kChargeFrames, "hare2"},
      {"only photographed ones inside", {752, 426}, kChargeFrames, nullptr},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.what);
    Frames(shot.frames);
    // Read before the shot, because a charged shot empties the flash.
    const bool charged = hunt_->IsCharged();
    // The states before the shot, by item index: every animal but the one photographed must keep
    // its own, including those found in earlier rows.
    std::vector<int> before;
    for (GameScreen::ManipulableItem* item : hunt_->GetItems()) before.push_back(item->GetState());
    Shoot(shot.at);
    for (size_t i = 0; i < hunt_->GetItems().size(); ++i) {
      GameScreen::ManipulableItem* item = hunt_->GetItems()[i];
      const bool now = shot.photographed && item == Animal(shot.photographed);
      EXPECT_EQ(item->GetState(), now ? kItemFound : before[i]) << item->GetFirstSet()->GetName();
    }
    if (charged) {
      EXPECT_FALSE(hunt_->IsCharged()) << "the flash charges again";
      EXPECT_TRUE(hunt_->GetShotFlash()->IsEnabled());
      EXPECT_TRUE(hunt_->GetLcdFrame()->IsEnabled());
    } else {
      EXPECT_NE(hunt_->GetBatteryStatus()->GetTintAnimation(), nullptr) << "the battery blinks";
    }
    if (shot.photographed) {
      VisualItemSet* set = Set(std::string("pond_li_") + shot.photographed);
      EXPECT_TRUE(set->IsEnabled());
      EXPECT_FALSE(set->IsSelectable());
      EXPECT_TRUE(set->IsFound());
      EXPECT_TRUE(IsRed(shot.photographed));
      EXPECT_EQ(hunt_->GetEventCode(), kSceneEventFound);
    }
    EXPECT_FALSE(screen_->IsSystemCursorShown()) << "the camera stands in for the cursor";
  }
  // The shot's flash goes once the flash has charged.
  Frames(kChargeFrames);
  EXPECT_FALSE(hunt_->GetShotFlash()->IsEnabled());
  EXPECT_EQ(Penalties(), 0) << "missed shots cost nothing";
}

TEST_F(CameraHuntTest, AfterTheLastShotTheCursorShowsAndNoAnimalStaysRed) {
  // Taken before the first shot, so the reward is checked as a difference and not against a fixed
  // total.
  const int stars = GameState::Instance()->GetStars();
  // One shot for each animal. The last point is used twice: the first shot there takes hare1, the
  // second hare2.
  const TPoint shots[] = {{132, 216}, {432, 216}, {752, 426}, {752, 426}};
  for (const TPoint& at : shots) {
    Frames(kChargeFrames);
    Shoot(at);
  }
  EXPECT_TRUE(hunt_->IsCompleted());
  EXPECT_EQ(hunt_->GetEventCode(), kSceneEventCompleted);
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 15) << "paid once";
  EXPECT_TRUE(screen_->IsSystemCursorShown());
  EXPECT_TRUE(platform_->IsCursorShown());
  for (const char* a : {"deer", "fox", "hare1", "hare2"}) EXPECT_FALSE(IsRed(a)) << a;
}

TEST_F(CameraHuntTest, TheSceneIsSharpInsideTheViewfinderAndTheHelpBlursItAll) {
  TRenderer* renderer = TRenderer::GetInstance();
  std::vector<TRenderer::DrawCall> blurs;
  // Keeps only the draws that use the blur texture, so the rest of the scene does not disturb the
  // counts.
  renderer->SetDrawObserver([&](const TRenderer::DrawCall& call) {
    if (call.texture == hunt_->GetBlurTexture().get()) blurs.push_back(call);
  });
  screen_->OnMouseMove(TPoint(500, 300));
  Frames(1);
  ASSERT_EQ(blurs.size(), 4u) << "the four strips around the viewfinder";
  // Around the viewfinder (450, 260, 550, 340) on a 1024 x 768 screen: above, below, left, right.
  // The side strips run the full height, so they overlap the other two in the corners.
  const TRect strips[] = {TRect(0, 0, 1024, 260), TRect(0, 340, 1024, 768), TRect(0, 0, 450, 768),
                          TRect(550, 0, 1024, 768)};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(blurs[i].clipped);
    EXPECT_EQ(blurs[i].clip, strips[i]) << i;
  }
  const TVec2 mask = VisualItemSet::GetCurrentImage(Set("camerahunt_ef_cameramask"))->GetPosition();
  EXPECT_EQ(mask, TVec2(500, 300)) << "the camera follows the mouse";

  screen_->OpenHelpOverlay();
  // Drops the draws gathered so far, so that the count below covers a single frame with the help
  // open.
  blurs.clear();
  screen_->OnMouseMove(TPoint(200, 200));
  Frames(1);
  ASSERT_EQ(blurs.size(), 1u) << "one blur over everything";
  // Passes for an unclipped blur as well as for one clipped to the whole screen.
  EXPECT_FALSE(blurs[0].clipped && blurs[0].clip != TRect(0, 0, 1024, 768));
  EXPECT_EQ(VisualItemSet::GetCurrentImage(Set("camerahunt_ef_cameramask"))->GetPosition(),
            TVec2(500, 300))
      << "the camera stays where it was";
  renderer->SetDrawObserver(nullptr);
}

TEST_F(CameraHuntTest, TheBlurIsRenderedAgainWhenTheRendererLosesItsTargets) {
  TTexture* before = hunt_->GetBlurTexture().get();
  platform_->NotifyTexturesRefreshed();
  ASSERT_NE(hunt_->GetBlurTexture(), nullptr);
  EXPECT_NE(hunt_->GetBlurTexture().get(), before);
  GameScreen::CameraHuntTextureListener* listener = hunt_->GetTextureListener();
  EXPECT_TRUE(listener->Run());
  // Once the hunt is gone the platform tells nobody.
  wm_->DestroyAll();
  platform_->NotifyTexturesRefreshed();
}

TEST_F(CameraHuntTest, ARestoreShowsThePhotographedAnimalsAgain) {
  Frames(kChargeFrames);
  Shoot(TPoint(132, 216));
  ASSERT_EQ(Animal("deer")->GetState(), kItemFound);
  // The record has to be written before DestroyAll, as the reopened hunt takes the deer's state
  // from it.
  screen_->StoreSceneState(true);
  wm_->DestroyAll();
  OpenHunt();
  EXPECT_EQ(Animal("deer")->GetState(), kItemFound);
  EXPECT_TRUE(Set("pond_li_deer")->IsEnabled());
  EXPECT_FALSE(Set("pond_li_deer")->IsSelectable());
  EXPECT_TRUE(IsRed("deer"));
  // The fox was not shot, so it shows that the restore works animal by animal.
  EXPECT_EQ(Animal("fox")->GetState(), kItemToFind);
  EXPECT_FALSE(IsRed("fox"));
}

}  // namespace
}  // namespace morvanto
