// Parallax layers: scrolling by factor x speed on the owner's modal clock (and only while
// that clock runs), wrapping with the double draw, drifting layers coming back from the
// other side, still layers, disabled sets, position animations, the visibility layer and
// the width source.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fw/time.h"
#include "fw/window.h"
#include "item_test_util.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/parallax.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

using namespace itemtest;
using morvanto::ParalaxLayer;
using morvanto::ParalaxLayerVector;
using morvanto::VisualItemManager;
using morvanto::VisualItemSet;

namespace {

class ParallaxTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    fw::TimeSource::UseVirtual(1000);
    owner_ = new TWindow();
    modal_.AddChild(owner_);
    modal_.GetClock()->Start();
    // 100 x 20: red left half, blue right half.
    ASSERT_TRUE(Picture("sky.png", 100, 20, [](int x, int) {
      return x < 50 ? Argb(255, 255, 0, 0) : Argb(255, 0, 0, 255);
    }));
    Solid("wide.png", 200, 10, Argb(255, 0, 255, 0));
    std::unique_ptr<TLuaTable> t = Table(
        "{ { name = 'zoo_rf_sky', image = { image = 'sky.png', x = 0, y = 100 } },"
        "  { name = 'zoo_cloud', image = { image = 'sky.png', x = 0, y = 300 } },"
        "  { name = 'zoo_wide', enabled = false, image = { image = 'wide.png', x = 0, y = 500 } },"
        "  { name = 'zoo_empty' } }");
    manager_.LoadItems(t.get(), "", -1, false);
    manager_.GetSet("zoo_wide")->SetEnabled(false);
  }
  void TearDown() override {
    manager_.Clear();
    ItemTest::TearDown();
  }
  TVec2 Where(const std::string& set) {
    return VisualItemSet::GetCurrentImage(manager_.GetSet(set))->GetPosition();
  }
  // Red, blue or "-" (nothing drawn) at the point.
  std::string Colour(const std::vector<uint32_t>& px, int x, int y) {
    const uint32_t p = At(px, x, y);
    if (drawtest::R(p) > 200 && drawtest::B(p) < 50) return "red";
    if (drawtest::B(p) > 200 && drawtest::R(p) < 50) return "blue";
    if (drawtest::G(p) > 200) return "green";
    return drawtest::R(p) + drawtest::G(p) + drawtest::B(p) < 30 ? "-" : "other";
  }

  TModalWindow modal_;
  TWindow* owner_ = nullptr;  // modal_'s child
  VisualItemManager manager_;
};

TEST_F(ParallaxTest, AWrappingLayerMovesByFactorTimesSpeedAndIsDrawnTwice) {
  ParalaxLayerVector sky(8000, 0, owner_);
  ASSERT_EQ(0u, sky.AddLayer("zoo_rf_sky", 0.25f, true, -0.03f, "zoo_rf_sky", &manager_));
  EXPECT_EQ(100u, sky[0].width);
  EXPECT_EQ(0.0f, sky[0].position);
  fw::TimeSource::Advance(1000);
  sky.Update();
  EXPECT_NEAR(-0.0075f, sky[0].position, 1e-6f);
  // 199 more seconds in frames of 16 ms and a last short one: 200 s in all.
  for (int i = 0; i < 12437; ++i) {
    fw::TimeSource::Advance(16);
    sky.Update();
  }
  fw::TimeSource::Advance(8);
  sky.Update();
  EXPECT_NEAR(-0.5f, sky[0].position, 1e-3f);

  // Drawn at -0.5 w (its blue half on screen) and at +0.5 w beside it.
  const std::vector<uint32_t> px = Frame([&] { sky.Draw(); });
  const int y = 110;
  EXPECT_EQ("blue", Colour(px, 25, y));
  EXPECT_EQ("red", Colour(px, 75, y));
  EXPECT_EQ("blue", Colour(px, 125, y));
  EXPECT_EQ("-", Colour(px, 175, y));

  // The position wraps by whole widths and keeps its sign.
  ParalaxLayerVector forward(8000, 0, owner_);
  forward.AddLayer("zoo_cloud", 0.25f, true, 1.0f, "", &manager_);
  fw::TimeSource::Advance(5000);
  forward.Update();
  EXPECT_NEAR(0.25f, forward[0].position, 1e-6f);
  EXPECT_EQ(0u, forward[0].width);
  // x = +25 px: the copy goes to the left, at 25 - 100.
  const std::vector<uint32_t> px2 = Frame([&] { forward.Draw(); });
  EXPECT_EQ("blue", Colour(px2, 10, 310));
  EXPECT_EQ("red", Colour(px2, 30, 310));
  EXPECT_EQ("blue", Colour(px2, 100, 310));
  EXPECT_EQ("-", Colour(px2, 130, 310));
}

TEST_F(ParallaxTest, AWidthSourceScalesThePositionButTheCopyIsOneImageAway) {
  ParalaxLayerVector sky(8000, 0, owner_);
  sky.AddLayer("zoo_rf_sky", 0.25f, true, 1.0f, "zoo_wide", &manager_);
  EXPECT_EQ(200u, sky[0].width);
  fw::TimeSource::Advance(3000);
  sky.Update();
  EXPECT_NEAR(0.75f, sky[0].position, 1e-6f);
  const TVec2 base = VisualItemSet::GetCurrentImage(manager_.GetSet("zoo_rf_sky"))->GetHotSpot();
  // Two draws: at 0.75 x 200 = 150 px, then one image width (100) to the left.
  sky.Draw();
  EXPECT_FLOAT_EQ(base.x + 150.0f - 100.0f, Where("zoo_rf_sky").x);
  EXPECT_FLOAT_EQ(base.y, Where("zoo_rf_sky").y);
  const std::vector<uint32_t> px = Frame([&] { sky.Draw(); });
  EXPECT_EQ("-", Colour(px, 25, 110)) << "the gap a 200 px width leaves";
  EXPECT_EQ("red", Colour(px, 75, 110));
  EXPECT_EQ("blue", Colour(px, 125, 110));
  EXPECT_EQ("red", Colour(px, 175, 110));
  EXPECT_EQ("blue", Colour(px, 225, 110));
  EXPECT_EQ("-", Colour(px, 275, 110));
}

TEST_F(ParallaxTest, LayersRunOnTheOwnersModalClockFromConstruction) {
  ParalaxLayerVector sky(8000, 0, owner_);
  sky.AddLayer("zoo_cloud", 1.0f, false, 0.5f, "", &manager_);
  // The first update covers the time since construction.
  fw::TimeSource::Advance(400);
  sky.Update();
  EXPECT_NEAR(0.2f, sky[0].position, 1e-6f);
  EXPECT_EQ(400u, sky.GetSequencerA()->GetTime()) << "the first sequencer follows";
  EXPECT_EQ(0u, sky.GetSequencerB()->GetTime()) << "the second one is left to the owner";
  EXPECT_TRUE(sky.GetSequencerA()->IsRunning());

  // A paused screen holds its sky still while real time goes on.
  modal_.GetClock()->Pause();
  fw::TimeSource::Advance(5000);
  sky.Update();
  EXPECT_NEAR(0.2f, sky[0].position, 1e-6f);
  modal_.GetClock()->Start();
  fw::TimeSource::Advance(200);
  sky.Update();
  EXPECT_NEAR(0.3f, sky[0].position, 1e-6f);

  // The sequencers loop.
  fw::TimeSource::Advance(8000);
  sky.Update();
  EXPECT_EQ(600u, sky.GetSequencerA()->GetTime());
  EXPECT_EQ(1u, sky.GetSequencerA()->GetLoopIndex());

  // Without a modal window there is no time.
  TWindow loose;
  ParalaxLayerVector still(8000, 0, &loose);
  still.AddLayer("zoo_cloud", 1.0f, false, 1.0f, "", &manager_);
  fw::TimeSource::Advance(1000);
  still.Update();
  EXPECT_EQ(0.0f, still[0].position);
}

TEST_F(ParallaxTest, ADriftingLayerComesBackFromTheOtherSide) {
  struct Case {
    const char* what;
    float factor;
    float low, high;  // where it comes back
  };
  const std::vector<Case> cases = {
      {"past +3 it comes back left", 1.0f, -2.2f, -1.2f},
      {"past -3 it comes back right", -1.0f, 1.2f, 2.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParalaxLayerVector sky(8000, 0, owner_);
    sky.AddLayer("zoo_cloud", 1.0f, false, c.factor, "", &manager_);
    fw::TimeSource::Advance(3000);
    sky.Update();
    EXPECT_NEAR(3.0f * c.factor, sky[0].position, 1e-5f) << "at 3 it stays";
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
      fw::TimeSource::Advance(i == 0 ? 100 : 5000);
      sky.Update();
      const float p = sky[0].position;
      EXPECT_GE(p, c.low);
      EXPECT_LT(p, c.high);
      seen.push_back(p);
      // Back at the start of the run for the next turn: 3.1 widths in one frame.
      sky[0].position = 0.0f;
    }
    EXPECT_NE(seen[0], seen[1]) << "the distance is random";
  }

  // A layer slower than 0.00001 widths per second never wraps around, however far.
  ParalaxLayerVector slow(8000, 0, owner_);
  slow.AddLayer("zoo_cloud", 0.000005f, false, 1.0f, "", &manager_);
  fw::TimeSource::Advance(700000000);
  slow.Update();
  EXPECT_NEAR(3.5f, slow[0].position, 1e-3f);
}

TEST_F(ParallaxTest, ADisabledSetIsNotDrawnButKeepsMoving) {
  ParalaxLayerVector sky(8000, 0, owner_);
  sky.AddLayer("zoo_rf_sky", 0.25f, true, 1.0f, "", &manager_);
  manager_.GetSet("zoo_rf_sky")->SetEnabled(false);
  fw::TimeSource::Advance(1000);
  sky.Update();
  EXPECT_NEAR(0.25f, sky[0].position, 1e-6f);
  const TVec2 before = Where("zoo_rf_sky");
  const std::vector<uint32_t> px = Frame([&] { sky.Draw(); });
  EXPECT_EQ("-", Colour(px, 50, 110));
  EXPECT_FLOAT_EQ(before.x, Where("zoo_rf_sky").x) << "not even placed";
  manager_.GetSet("zoo_rf_sky")->SetEnabled(true);
  const std::vector<uint32_t> shown = Frame([&] { sky.Draw(); });
  EXPECT_EQ("red", Colour(shown, 50, 110));
}

TEST_F(ParallaxTest, ADriftingLayerIsDrawnOnceFromItsPositionAnimation) {
  ParalaxLayerVector sky(8000, 0, owner_);
  sky.AddLayer("zoo_cloud", 1.0f, false, 0.5f, "", &manager_);
  fw::TimeSource::Advance(1000);
  sky.Update();  // 0.5 widths: 50 px
  const TVec2 base = VisualItemSet::GetCurrentImage(manager_.GetSet("zoo_cloud"))->GetHotSpot();
  sky.Draw();
  EXPECT_FLOAT_EQ(base.x + 50.0f, Where("zoo_cloud").x);
  EXPECT_FLOAT_EQ(base.y, Where("zoo_cloud").y);
  const std::vector<uint32_t> px = Frame([&] { sky.Draw(); });
  EXPECT_EQ("-", Colour(px, 25, 310)) << "no copy beside it";
  EXPECT_EQ("red", Colour(px, 75, 310));
  EXPECT_EQ("blue", Colour(px, 125, 310));

  // The set's first position animation is added, x and y.
  TClock clock;
  clock.Start();
  auto hold = morvanto::CreateBasicSequencer(1000, 0, &clock, true, false);
  VisualItemSet* cloud = manager_.GetSet("zoo_cloud");
  cloud->AddPositionAnimation(
      morvanto::CreateLinearAnimation(TVec3(30, -40, 0), TVec3(30, -40, 0), hold));
  sky.Draw();
  EXPECT_FLOAT_EQ(base.x + 80.0f, Where("zoo_cloud").x);
  EXPECT_FLOAT_EQ(base.y - 40.0f, Where("zoo_cloud").y);
}

TEST_F(ParallaxTest, LayersTakeVisibilityLayerFourAndNeedTheirSets) {
  ParalaxLayerVector sky(8000, 0, owner_);
  sky.AddLayer("zoo_rf_sky", 0.25f, true, 1.0f, "", &manager_);
  VisualItemSet* set = manager_.GetSet("zoo_rf_sky");
  EXPECT_EQ(ParalaxLayer::kVisibilityLayer, set->GetCurrentItem()->GetVisibilityLayers());
  EXPECT_EQ("-", Colour(Frame([&] { manager_.Draw(1); }), 50, 110)) << "the manager leaves it";
  EXPECT_EQ("red", Colour(Frame([&] { manager_.Draw(4); }), 25, 110));
  EXPECT_EQ("red", Colour(Frame([&] { sky.Draw(); }), 25, 110));

  // A width source without an image measures nothing: the drawn image decides.
  EXPECT_EQ(0u, sky[sky.AddLayer("zoo_cloud", 1.0f, false, 1.0f, "zoo_empty", &manager_)].width);
  // A layer whose set shows nothing is skipped.
  sky.AddLayer("zoo_empty", 1.0f, true, 1.0f, "", &manager_);
  sky.Draw();

  EXPECT_DEATH(sky.AddLayer("zoo_nope", 1.0f, true, 1.0f, "", &manager_),
               LogLine("Set with name 'zoo_nope' not found"));
  EXPECT_DEATH(sky.AddLayer("zoo_cloud", 1.0f, true, 1.0f, "zoo_nope", &manager_),
               LogLine("Set with name 'zoo_nope' not found"));
}

}  // namespace
