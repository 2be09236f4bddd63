// The flip effect: its halves and pause on the clock, the resting side it leaves, the wait
// for the front set (silent, nothing drawn, then the whole turn), the items it uses, and
// what it draws: the flip matrix with its shear and the item's rotation, front or back by
// the sign of the vertical scale, and the drifting shadow under the card.
#include "toolkit/flip_effect.h"

#include <cmath>
#include <string>

#include "effect_test_util.h"
#include "item_test_util.h"
#include "shell/extended_sound.h"
#include "toolkit/effect_list.h"
#include "shell/sequencer.h"

namespace morvanto {
namespace {

using effecttest::EffectFixture;

void ExpectValue(const TVec3& v, float x, float y, float z, const std::string& where) {
  EXPECT_NEAR(v.x, x, 1e-5) << where;
  EXPECT_NEAR(v.y, y, 1e-5) << where;
  EXPECT_NEAR(v.z, z, 1e-5) << where;
}

uint32_t Duration(const boost::shared_ptr<Sequencer>& s) {
  return static_cast<BasicSequencer*>(s.get())->GetDuration();
}

class FlipTimingTest : public EffectFixture {
 protected:
  void MakeCard() {
    front = Set("pexeso_front");
    back = Set("pexeso_picture");
    shadow = Set("pexeso_shadow");
    underlay = Set("pexeso_mask");
  }
  VisualItemSet* front = nullptr;
  VisualItemSet* back = nullptr;
  VisualItemSet* shadow = nullptr;
  VisualItemSet* underlay = nullptr;
};

TEST_F(FlipTimingTest, TwoHalvesWithAPauseBetweenThemEndingOnTheBack) {
  MakeCard();
  back->SetEnabled(false);
  EffectList list(&clock);
  FlipEffect* flip = new FlipEffect(front, back, shadow, underlay, 500, 100, &clock, true,
                                    "swish", false, false, 10);
  list.Add(flip);
  ASSERT_TRUE(flip->GetSoundInstance());
  for (VisualItemSet* set : {front, back, shadow, underlay}) EXPECT_FALSE(set->IsEnabled());

  struct Step {
    uint32_t at;
    float x, y, z;
    bool second;
  };
  // First half 250 ms over the keys 0..50 ms, the pause to 350, the second half to 600
  // (times in whole frames of 10 ms).
  const Step steps[] = {
      {0, 1, 1, 0, false},          {50, 1.25f, 1.25f, 0, false},
      {120, 1.35f, 0.3f, 0.32f, false}, {150, 1.5f, 0, 0.5f, false},
      {250, 1.25f, -1.25f, 0, false}, {340, 1.25f, -1.25f, 0, false},
      {350, 1.25f, -1.25f, 0, true},  {480, 1.125f, -1.125f, 0, true},
      {590, 1.025f, -1.025f, 0, true}};
  uint32_t now = 0;
  for (const Step& s : steps) {
    Run(s.at - now);
    now = s.at;
    EXPECT_EQ(list.Update(), 1) << s.at;
    ASSERT_TRUE(list.Contains(flip)) << s.at;
    EXPECT_EQ(flip->IsInSecondHalf(), s.second) << s.at;
    ExpectValue(flip->GetValue(), s.x, s.y, s.z, std::to_string(s.at));
    for (VisualItemSet* set : {front, back, shadow, underlay}) EXPECT_FALSE(set->IsEnabled());
  }
  Run(10);
  EXPECT_EQ(list.Update(), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(front->IsEnabled());
  EXPECT_TRUE(back->IsEnabled());
  EXPECT_TRUE(shadow->IsEnabled());
  EXPECT_TRUE(underlay->IsEnabled());
}

TEST_F(FlipTimingTest, EndingOnTheFrontTurnsTheCardBack) {
  MakeCard();
  shadow->SetEnabled(false);
  EffectList list(&clock);
  FlipEffect* flip =
      new FlipEffect(front, back, nullptr, nullptr, 300, 0, &clock, false, "", false, true, 10);
  list.Add(flip);
  Run(150);  // the first half is over, and no pause follows
  list.Update();
  EXPECT_TRUE(flip->IsInSecondHalf());
  ExpectValue(flip->GetValue(), 1.25f, -1.25f, 0, "turned");
  Run(60);  // 0.4 of the second half: 16 of its 40 ms of keys
  list.Update();
  ExpectValue(flip->GetValue(), 1.35f + 0.6f * 0.15f, -0.4f, 0.25f + 0.6f * 0.25f, "edge");
  Run(80);  // 37 of 40 ms: almost flat on its front again
  list.Update();
  ExpectValue(flip->GetValue(), 1.075f, 1.075f, 0, "landing");
  Run(10);
  list.Update();
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(front->IsEnabled());
  EXPECT_FALSE(back->IsEnabled());
  EXPECT_FALSE(shadow->IsEnabled());  // not part of this flip: left alone
}

TEST_F(FlipTimingTest, HalvesAreHalfTheFlipTimeAndTheEffectEndsWithTheSecond) {
  // flip ms, delay ms, the time at which the effect has ended.
  const uint32_t cases[][3] = {{500, 100, 600}, {501, 0, 500}, {300, 0, 300}, {200, 50, 250},
                               {0, 0, 0}};
  for (const auto& k : cases) {
    FlipEffect flip(nullptr, nullptr, nullptr, nullptr, k[0], k[1], &clock, false, "", false,
                    false, 10);
    EXPECT_EQ(Duration(flip.GetFirstHalfTimer()), k[0] / 2);
    EXPECT_EQ(Duration(flip.GetSecondHalfTimer()), k[0] / 2);
    EXPECT_EQ(Duration(flip.GetDelayTimer()), k[1]);
    EXPECT_EQ(Duration(flip.GetSequencer()), k[0] + k[1]);
    flip.Start();
    uint32_t elapsed = 0;
    bool alive = flip.Update();
    while (alive && elapsed < 2000) {
      Run(10);
      elapsed += 10;
      alive = flip.Update();
    }
    EXPECT_EQ(elapsed, k[2]) << k[0] << " " << k[1];
  }
}

TEST_F(FlipTimingTest, WaitsSilentlyForTheFrontThenRunsTheWholeTurn) {
  MakeCard();
  front->SetEnabled(false);
  EffectList list(&clock);
  FlipEffect* flip = new FlipEffect(front, back, shadow, underlay, 200, 0, &clock, false,
                                    "swish", true, false, 10);
  list.Add(flip);
  EXPECT_TRUE(flip->IsWaiting());
  EXPECT_FALSE(flip->GetSoundInstance());
  EXPECT_TRUE(back->IsEnabled());  // nothing is hidden yet
  Run(1000);
  list.Update();
  EXPECT_TRUE(list.Contains(flip));
  EXPECT_TRUE(flip->IsWaiting());
  EXPECT_TRUE(flip->GetFirstHalfTimer()->IsPaused());

  front->SetEnabled(true);
  Run(30);
  list.Update();
  EXPECT_FALSE(flip->IsWaiting());
  for (VisualItemSet* set : {front, back, shadow, underlay}) EXPECT_FALSE(set->IsEnabled());
  ExpectValue(flip->GetValue(), 1, 1, 0, "from its beginning");
  EXPECT_FALSE(flip->GetSoundInstance());
  // The whole 200 ms turn follows, frame by frame, from the moment the front showed.
  for (uint32_t t = 10; t < 200; t += 10) {
    Run(10);
    list.Update();
    ASSERT_TRUE(list.Contains(flip)) << t;
  }
  Run(10);
  list.Update();
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(back->IsEnabled());
}

TEST_F(FlipTimingTest, UsesTheFirstItemsOfItsFourSets) {
  MakeCard();
  VisualItemSet* other = Set("pexeso_other");
  items.emplace_back(new VisualItem(Picture("second.png", 4, 4), "pexeso_front", 0, 0, true));
  front->SetItem(items.back().get(), 1);
  FlipEffect flip(front, back, shadow, nullptr, 300, 0, &clock, false, "", false, false, 10);
  EXPECT_TRUE(flip.IsUsingItem(front->GetItem(0)));
  EXPECT_TRUE(flip.IsUsingItem(back->GetItem(0)));
  EXPECT_TRUE(flip.IsUsingItem(shadow->GetItem(0)));
  EXPECT_FALSE(flip.IsUsingItem(underlay->GetItem(0)));
  EXPECT_FALSE(flip.IsUsingItem(front->GetItem(1)));
  EXPECT_FALSE(flip.IsUsingItem(other->GetItem(0)));
  EXPECT_FALSE(flip.IsUsingItem(nullptr));
}

TEST(FlipMatrixTest, ScalesShearsAndTurnsInTheImagesOwnSpace) {
  // Rows (x, 0, 0), (z, |y|, 0), (p.x, p.y, 1), turned first by the item's rotation.
  const TMat3 plain = FlipEffect::MakeMatrix(TVec3(2, -0.5f, 0.3f), TVec2(10, 20), 0);
  const TVec2 a = plain.Transform(TVec2(1, 0));
  const TVec2 b = plain.Transform(TVec2(0, 1));
  EXPECT_NEAR(a.x, 12, 1e-5);
  EXPECT_NEAR(a.y, 20, 1e-5);
  EXPECT_NEAR(b.x, 10.3, 1e-5);
  EXPECT_NEAR(b.y, 20.5, 1e-5);

  const float quarter = float(M_PI / 2);
  const TMat3 turned = FlipEffect::MakeMatrix(TVec3(2, -0.5f, 0.3f), TVec2(10, 20), quarter);
  const TVec2 c = turned.Transform(TVec2(1, 0));  // (0, 1) once turned
  const TVec2 d = turned.Transform(TVec2(0, 1));  // (-1, 0) once turned
  EXPECT_NEAR(c.x, 10.3, 1e-5);
  EXPECT_NEAR(c.y, 20.5, 1e-5);
  EXPECT_NEAR(d.x, 8, 1e-5);
  EXPECT_NEAR(d.y, 20, 1e-5);
}

// ---- drawing -----------------------------------------------------------------------------------

using itemtest::Argb;
using itemtest::ItemTest;

class FlipDrawTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    fw::TimeSource::UseVirtual(1000);
    clock.Start();
    Solid("red.png", 40, 20, Argb(255, 255, 0, 0));
    Solid("green.png", 40, 20, Argb(255, 0, 255, 0));
    Solid("blue.png", 20, 20, Argb(255, 0, 0, 255));
    Solid("grey.png", 60, 40, Argb(255, 80, 80, 80));
  }
  VisualItemSet* Set(const std::string& file, float x, float y) {
    items.emplace_back(new VisualItem(file, "flip_" + file, x, y, true));
    sets.emplace_back(new VisualItemSet("flip_" + file));
    sets.back()->AddItem(items.back().get());
    return sets.back().get();
  }
  std::vector<uint32_t> Draw(EffectList& list) {
    return Frame([&list] {
      list.PreDraw();
      list.Draw();
    });
  }
  bool Black(uint32_t p) { return drawtest::R(p) + drawtest::G(p) + drawtest::B(p) == 0; }

  TClock clock;
  std::vector<std::unique_ptr<VisualItem>> items;
  std::vector<std::unique_ptr<VisualItemSet>> sets;
};

TEST_F(FlipDrawTest, FrontWhileUpNothingAtTheEdgeThenTheShearedBack) {
  VisualItemSet* front = Set("red.png", 200, 200);
  VisualItemSet* back = Set("green.png", 200, 200);
  EffectList list(&clock);
  list.Add(new FlipEffect(front, back, nullptr, nullptr, 500, 0, &clock, false, "", false,
                          false, 10));

  std::vector<uint32_t> px = Draw(list);  // (1, 1, 0): the front as it lies
  EXPECT_RGB_NEAR(At(px, 181, 191), 255, 0, 0, 2);
  EXPECT_TRUE(Black(At(px, 181, 212)));
  EXPECT_TRUE(Black(At(px, 177, 200)));

  fw::TimeSource::Advance(50);  // (1.25, 1.25, 0): lifted
  list.Update();
  px = Draw(list);
  EXPECT_RGB_NEAR(At(px, 177, 200), 255, 0, 0, 2);
  EXPECT_RGB_NEAR(At(px, 200, 188), 255, 0, 0, 2);

  fw::TimeSource::Advance(100);  // (1.5, 0, 0.5): on its edge, no height at all
  list.Update();
  px = Draw(list);
  for (int y = 180; y < 220; y += 2)
    for (int x = 160; x < 240; x += 2) ASSERT_TRUE(Black(At(px, x, y))) << x << "," << y;

  fw::TimeSource::Advance(50);  // (1.35, -1, 0.25): the back, sheared to the right below
  list.Update();
  px = Draw(list);
  EXPECT_RGB_NEAR(At(px, 200, 200), 0, 255, 0, 2);
  EXPECT_RGB_NEAR(At(px, 172, 192), 0, 255, 0, 2);
  EXPECT_TRUE(Black(At(px, 172, 208)));
  EXPECT_RGB_NEAR(At(px, 226, 208), 0, 255, 0, 2);
  EXPECT_TRUE(Black(At(px, 226, 192)));
}

TEST_F(FlipDrawTest, TheShadowDriftsUnderTheCardAndTheUnderlayLiesBelowTheFront) {
  VisualItemSet* front = Set("red.png", 200, 200);
  VisualItemSet* back = Set("green.png", 200, 200);
  VisualItemSet* shadow = Set("blue.png", 200, 200);
  VisualItemSet* underlay = Set("grey.png", 200, 200);
  EffectList list(&clock);
  list.Add(
      new FlipEffect(front, back, shadow, underlay, 500, 100, &clock, false, "", false, false, 10));

  std::vector<uint32_t> px = Draw(list);  // y = 1: no drift, the front over the rest
  EXPECT_RGB_NEAR(At(px, 200, 200), 255, 0, 0, 2);
  EXPECT_RGB_NEAR(At(px, 225, 215), 80, 80, 80, 2);  // the underlay around the card
  EXPECT_TRUE(Black(At(px, 215, 222)));

  fw::TimeSource::Advance(250);  // (1.25, -1.25, 0), the pause: drift 22.5 px
  list.Update();
  px = Draw(list);
  // The shadow of 25 x 25 now covers 210..235 in both directions.
  EXPECT_RGB_NEAR(At(px, 233, 233), 0, 0, 255, 2);
  EXPECT_RGB_NEAR(At(px, 211, 226), 0, 0, 255, 2);
  EXPECT_TRUE(Black(At(px, 236, 236)));
  // Where the back lies over the shadow, the back shows.
  EXPECT_RGB_NEAR(At(px, 215, 211), 0, 255, 0, 2);
  EXPECT_RGB_NEAR(At(px, 200, 200), 0, 255, 0, 2);
}

TEST_F(FlipDrawTest, NothingIsDrawnWhileWaitingForTheFront) {
  VisualItemSet* front = Set("red.png", 200, 200);
  VisualItemSet* back = Set("green.png", 200, 200);
  VisualItemSet* shadow = Set("blue.png", 200, 200);
  front->SetEnabled(false);
  EffectList list(&clock);
  list.Add(new FlipEffect(front, back, shadow, nullptr, 300, 0, &clock, false, "", true, false,
                          10));
  fw::TimeSource::Advance(100);
  list.Update();
  std::vector<uint32_t> px = Draw(list);
  for (int y = 170; y < 240; y += 3)
    for (int x = 160; x < 240; x += 3) ASSERT_TRUE(Black(At(px, x, y))) << x << "," << y;

  front->SetEnabled(true);
  list.Update();
  px = Draw(list);
  EXPECT_RGB_NEAR(At(px, 200, 200), 255, 0, 0, 2);
}

}  // namespace
}  // namespace morvanto
