// The movement and timing effects: the pick-up flight (its bend, the centre and target it
// reaches, its scale factor, the text at the target, the copy put back afterwards), the
// swell-and-vanish and the place effects, the delay, the black-out (alpha, done flag,
// the clip it fills), the exchange wipe, and the linear movement (its path, duration,
// moved and drawn variants, a point that goes nowhere).
#include "toolkit/movement_effects.h"

#include <memory>
#include <string>
#include <vector>

#include "fw/renderer.h"
#include "fw/text.h"
#include "item_test_util.h"
#include "shell/helpers.h"
#include "test_support.h"
#include "toolkit/effect_list.h"
#include "toolkit/font_manager.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

using itemtest::Argb;
using itemtest::ItemTest;

// The cast is unchecked, so this may only be given sequencers that really are a BasicSequencer.
uint32_t Duration(const boost::shared_ptr<Sequencer>& s) {
  return static_cast<BasicSequencer*>(s.get())->GetDuration();
}

// Owns the items and sets a test builds; the tests and effects hold plain pointers to them, valid
// until TearDown.
class MovementTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    // SimplePick takes the font of its text from the "simplepick" entry. Other names get an empty
    // family and size 10, so a wrong lookup shows up in the text test.
    testsupport::WriteFile(ContentPath("fonts/scripts/font.lua"), R"(
      function GetFontFamily(name) if name == "simplepick" then return "DejaVu Sans" end return "" end
      function GetFontSize(name) if name == "simplepick" then return 22 end return 10 end
    )");
    fw::TimeSource::UseVirtual(1000);
    // Started after the virtual time is set, so that the clock counts from there and moves only
    // with Advance().
    clock.Start();
    Solid("red.png", 40, 40, Argb(255, 255, 0, 0));
    Solid("green.png", 40, 60, Argb(255, 0, 255, 0));
    Solid("small.png", 32, 32, Argb(255, 255, 255, 0));
    Solid("big.png", 300, 20, Argb(255, 255, 255, 0));
    Solid("under.png", 48, 48, Argb(255, 0, 0, 255));
  }
  void TearDown() override {
    VisualItemSet::DestroyClones();
    // The sets hold plain pointers to the items and so have to go before them.
    sets.clear();
    items.clear();
    FontManager::Destroy();
    ItemTest::TearDown();
  }
  // A set of one item from an item entry; `image` is its main image subtable's body.
  VisualItemSet* Set(const std::string& name, const std::string& image,
                     const std::string& extra = "") {
    // The table is built as Lua source, so `extra` has to begin with its own comma when it is not
    // empty.
    std::unique_ptr<TLuaTable> t =
        Table("{ name = '" + name + "', image = { " + image + " } " + extra + " }");
    items.emplace_back(new VisualItem(t.get(), "", nullptr));
    sets.emplace_back(new VisualItemSet(name));
    sets.back()->AddItem(items.back().get());
    return sets.back().get();
  }
  // The small item with its centre at (cx, cy).
  VisualItemSet* Small(float cx, float cy, const std::string& extra = "") {
    // The image is 32 x 32 and the entry gives its top left corner: a centre of 100 becomes x =
    // 84. Fractions of the centre are cut off.
    return Set("zoo_pr_item", "image = 'small.png', x = " + std::to_string(int(cx) - 16) +
                                  ", y = " + std::to_string(int(cy) - 16),
               extra);
  }
  // Assumes that the set has a first item, as those from Set() do.
  static Image* MainImage(const VisualItemSet* set) { return set->GetItem(0)->GetImage(); }
  void Advance(uint32_t ms) { fw::TimeSource::Advance(ms); }
  // Looks at the colour channels only and ignores alpha.
  bool Black(uint32_t p) { return drawtest::R(p) + drawtest::G(p) + drawtest::B(p) == 0; }

  TClock clock;
  std::vector<std::unique_ptr<VisualItem>> items;
  std::vector<std::unique_ptr<VisualItemSet>> sets;
};

// Evaluates the vector expression once and, through the do-while, stays a single statement after
// an if or a loop.
#define EXPECT_VEC2_NEAR(v, ex, ey, tol) \
  do {                                   \
    const TVec2 v_ = (v);                \
    EXPECT_NEAR(v_.x, (ex), (tol));      \
    EXPECT_NEAR(v_.y, (ey), (tol));      \
  } while (0)

// ---- SimplePick --------------------------------------------------------------------------------

TEST_F(MovementTest, PickFliesToTheCentreGrowingThenToTheTargetShrinking) {
  // The flight has two phases of 750 and 500 ms and moves a clone of this set. F in the comments
  // below is the scale factor, 1.3 for this 32 px item.
  VisualItemSet* source = Small(100, 100);
  SimplePick pick(source, 750, 500, &clock, false, "", 600, 700, "");
  VisualItemSet* clone = pick.GetClone();
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone, source);
  EXPECT_FLOAT_EQ(pick.GetScaleFactor(), 1.3f);
  pick.Start();
  EXPECT_TRUE(clone->IsEnabled());

  EXPECT_TRUE(pick.Update());
  EXPECT_VEC2_NEAR(MainImage(clone)->GetPosition(), 100, 100, 1e-3);
  EXPECT_VEC2_NEAR(MainImage(clone)->GetScale(), 1, 1, 1e-4);

  Advance(750);  // the first phase ends at the screen's centre, at 0.9 F
  EXPECT_TRUE(pick.Update());
  EXPECT_TRUE(pick.IsInFlight());
  EXPECT_VEC2_NEAR(MainImage(clone)->GetPosition(), 512, 384, 1e-3);
  // 0.9 x 1.3 = 1.17: the copy is larger than the item at the centre and shrinks from there to 0.4
  // x 1.3 = 0.52 at the target.
  EXPECT_VEC2_NEAR(MainImage(clone)->GetScale(), 0.9f * 1.3f, 0.9f * 1.3f, 1e-4);

  Advance(250);
  EXPECT_TRUE(pick.Update());
  // 1240 of the 1250 ms: the effect still has to report that it runs.
  Advance(240);
  EXPECT_TRUE(pick.Update());
  Advance(10);  // the flight ends on the target, at 0.4 F
  // The update that returns false still applies the final position and scale, which the checks
  // below rely on.
  EXPECT_FALSE(pick.Update());
  EXPECT_VEC2_NEAR(MainImage(clone)->GetPosition(), 600, 700, 1e-3);
  EXPECT_VEC2_NEAR(MainImage(clone)->GetScale(), 0.4f * 1.3f, 0.4f * 1.3f, 1e-4);

  // The source never moved.
  EXPECT_VEC2_NEAR(MainImage(source)->GetPosition(), 100, 100, 1e-6);
  EXPECT_VEC2_NEAR(MainImage(source)->GetScale(), 1, 1, 1e-6);
}

TEST_F(MovementTest, PickBendsAwayFromTheCentreOnBothAxes) {
  // (item centre, expected sign of the early sideways movement in x and y).
  struct Case { float x, y; float sx, sy; };
  // One item in each quadrant of the 1024 x 768 screen. The path first swings out, away from the
  // centre (512, 384), before it turns towards it.
  const Case cases[] = {{100, 100, -1, -1}, {900, 700, 1, 1}, {900, 100, 1, -1},
                        {100, 700, -1, 1}};
  for (const Case& k : cases) {
    VisualItemSet* source = Small(k.x, k.y);
    SimplePick pick(source, 750, 500, &clock, false, "", 512, 740, "");
    pick.Start();
    Advance(300);  // 40 %: the path has left the item towards the bend only
    pick.Update();
    const TVec2 p = MainImage(pick.GetClone())->GetPosition();
    // Multiplying by the expected sign lets one comparison serve both directions: the item from
    // (100, 100) must be left of 90 and above 90 by now.
    EXPECT_GT((p.x - k.x) * k.sx, 10.0f) << k.x << "," << k.y;
    EXPECT_GT((p.y - k.y) * k.sy, 10.0f) << k.x << "," << k.y;
  }
}

TEST_F(MovementTest, PickScaleFactorFollowsTheLargerSideOfTheItem) {
  struct Case { const char* image; float factor; };
  // The larger side is taken after scaling, and the limit of 256 itself still counts as small: 32
  // x 8 = 256 gives 1.3, 32 x 9 = 288 gives 0.8. The 300 px wide image is over the limit unscaled.
  const Case cases[] = {{"image = 'big.png', x = 10, y = 10", 0.8f},
                        {"image = 'small.png', x = 10, y = 10", 1.3f},
                        {"image = 'small.png', x = 10, y = 10, scale = 8", 1.3f},  // 256: not above
                        {"image = 'small.png', x = 10, y = 10, scale = 9", 0.8f}};
  for (const Case& k : cases) {
    VisualItemSet* source = Set("zoo_pr_scaled", k.image);
    SimplePick pick(source, 100, 100, &clock, false, "", 0, 0, "");
    EXPECT_FLOAT_EQ(pick.GetScaleFactor(), k.factor) << k.image;
  }
}

TEST_F(MovementTest, PickPutsTheCopyBackWhereTheSourceLiesWhenItEnds) {
  VisualItemSet* source =
      Small(300, 200, ", under_image = { image = 'under.png', x = 276, y = 176 }");
  // The source was moved away from its loaded place: the copy comes back to where it is.
  source->SetPositionRelative(TVec2(20, -10));
  // The copy is switched on for the flight all the same, and has to take over this disabled state
  // when it ends.
  source->SetEnabled(false);
  EffectList list(&clock);
  SimplePick* pick = new SimplePick(source, 100, 100, &clock, false, "", 50, 50, "");
  // Fetched now, because the pick must not be touched once the list has dropped it.
  VisualItemSet* clone = pick->GetClone();
  // The copy flies without its under image, which is hidden through its alpha; the source keeps
  // its own visible.
  EXPECT_FLOAT_EQ(clone->GetItem(0)->GetUnderImage()->GetAlpha(), 0.0f);
  EXPECT_FLOAT_EQ(source->GetItem(0)->GetUnderImage()->GetAlpha(), 1.0f);
  // Adding an effect to the list also starts it, which is why the clone is enabled before the
  // first update.
  list.Add(pick);
  EXPECT_TRUE(clone->IsEnabled());
  // The flight takes 200 ms. The limit of 30 passes makes a flight that never ends fail at the
  // check below and not hang the test.
  for (int i = 0; i < 30 && !list.empty(); ++i) {
    Advance(10);
    list.Update();
  }
  ASSERT_TRUE(list.empty());
  // The clone stays in the registry, as the source was, scale 1 and opaque.
  EXPECT_EQ(VisualItemSet::GetClones().back(), clone);
  EXPECT_VEC2_NEAR(MainImage(clone)->GetPosition(), 320, 190, 1e-3);
  EXPECT_VEC2_NEAR(MainImage(clone)->GetScale(), 1, 1, 1e-6);
  EXPECT_FLOAT_EQ(MainImage(clone)->GetAlpha(), 1.0f);
  EXPECT_FALSE(clone->IsEnabled());
  // The flight's animations must be gone too, or they would go on moving and scaling the copy
  // after it was put back.
  EXPECT_TRUE(clone->GetPositionAnimations().empty());
  EXPECT_TRUE(clone->GetScaleAnimations().empty());
}

TEST_F(MovementTest, PickDrawsTheCopyAndTheTextCentredOnTheTarget) {
  Solid("white.png", 2, 2, Argb(255, 255, 255, 255));
  VisualItemSet* source = Small(100, 100);
  SimplePick pick(source, 750, 750, &clock, false, "", 700, 500, "Lion");
  // Family and size come from the font script written in SetUp.
  EXPECT_EQ(pick.GetTextGraphic()->GetFamily(), "DejaVu Sans");
  EXPECT_EQ(pick.GetTextGraphic()->GetSize(), 22);
  EXPECT_EQ(pick.GetTextGraphic()->GetWidth(), 126);
  EXPECT_EQ(pick.GetTextGraphic()->GetHeight(), 768);
  pick.Start();
  // One update at time 0 leaves the copy where the item lies, while the text is already at its
  // target.
  pick.Update();
  const std::vector<uint32_t> px = Frame([&pick] { pick.Draw(); });
  EXPECT_RGB_NEAR(At(px, 100, 100), 255, 255, 0, 2);  // the copy where the item lies

  // The text's lit pixels around the target.
  int left = 1024, right = -1, top = 768, bottom = -1;
  // The search stays around the target and away from the copy at (100, 100), whose yellow would
  // also pass the test on red.
  for (int y = 400; y < 600; ++y)
    for (int x = 550; x < 850; ++x)
      if (drawtest::R(At(px, x, y)) > 128) {
        // Grows the bounding box of the lit pixels. If none is lit, left stays at 1024 and right
        // at -1, which the check below catches.
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left) << "no text drawn";
  // The box follows the shapes of the letters and not the text's own rectangle, hence the
  // tolerance of a few pixels.
  EXPECT_NEAR((left + right) / 2.0, 700.0, 4.0);
  EXPECT_NEAR((top + bottom) / 2.0, 500.0, 6.0);
}

// ---- DisapearPick, SimplePlace -----------------------------------------------------------------

TEST_F(MovementTest, DisapearPickSwellsThenShrinksAndVanishesUprightWithoutItsUnderImage) {
  VisualItemSet* source =
      Small(250, 735, ", under_image = { image = 'under.png', x = 226, y = 711 }");
  // Only the source is turned; the copy is upright from its construction on.
  source->SetRotation(0.5f);
  DisapearPick pick(source, 1500, 1500, &clock, true, "");
  VisualItemSet* clone = pick.GetClone();
  EXPECT_FLOAT_EQ(clone->GetItem(0)->GetRotation(), 0.0f);
  EXPECT_FLOAT_EQ(source->GetItem(0)->GetRotation(), 0.5f);
  EXPECT_FLOAT_EQ(clone->GetItem(0)->GetUnderImage()->GetAlpha(), 0.0f);
  pick.Start();
  EXPECT_TRUE(pick.Update());
  EXPECT_NEAR(MainImage(clone)->GetScale().x, 1.0f, 1e-4);

  Advance(1500);  // the swell ends at 1.2
  EXPECT_TRUE(pick.Update());
  EXPECT_TRUE(pick.IsInSecondPhase());
  EXPECT_NEAR(MainImage(clone)->GetScale().x, 1.2f, 1e-4);

  Advance(10);
  // 10 ms into the second phase nothing has faded yet.
  pick.Update();
  EXPECT_FLOAT_EQ(MainImage(clone)->GetAlpha(), 1.0f);
  Advance(740);  // half of the vanish: still opaque
  EXPECT_TRUE(pick.Update());
  EXPECT_NEAR(MainImage(clone)->GetAlpha(), 1.0f, 0.02f);
  // 1125 of 1500 ms. The fade takes up the second half of the phase, so its share is (1125 - 750)
  // / 750 = 0.5.
  Advance(375);  // three quarters: half faded
  EXPECT_TRUE(pick.Update());
  EXPECT_NEAR(MainImage(clone)->GetAlpha(), 0.5f, 0.02f);
  // 1490 ms of the phase: the last 10 ms still count as running.
  Advance(365);
  EXPECT_TRUE(pick.Update());
  Advance(10);
  EXPECT_FALSE(pick.Update());
  EXPECT_NEAR(MainImage(clone)->GetScale().x, 0.5f, 1e-4);
  EXPECT_NEAR(MainImage(clone)->GetAlpha(), 0.0f, 1e-4);

  // No list runs this pick, so the test makes the closing call itself. Until then the copy keeps
  // its last values, scale 0.5 and alpha 0; this call restores both and removes the fade.
  pick.OnFinished();
  EXPECT_FLOAT_EQ(MainImage(clone)->GetAlpha(), 1.0f);
  EXPECT_VEC2_NEAR(MainImage(clone)->GetScale(), 1, 1, 1e-6);
  EXPECT_TRUE(clone->GetTransparencyAnimations().empty());
}

TEST_F(MovementTest, PlaceScalesThroughItsThreeFactorsAndEndsWithTheSecondPhase) {
  VisualItemSet* source = Small(400, 300);
  EffectList list(&clock);
  // The factors are the scale at the start, at the end of the first phase and at the end of the
  // second; the phases last 3000 and 300 ms.
  SimplePlace* place = new SimplePlace(source, 3000, 300, 0.75f, 1.0f, 0.5f, &clock, false, "");
  VisualItemSet* clone = place->GetClone();
  // AddFront starts the effect just as Add does.
  list.AddFront(place);
  list.Update();
  EXPECT_NEAR(MainImage(clone)->GetScale().x, 0.75f, 1e-4);
  Advance(1500);
  list.Update();
  // Checked only to lie between the two factors, so the test does not fix the curve of the growth.
  const float middle = MainImage(clone)->GetScale().x;
  EXPECT_GT(middle, 0.75f);
  EXPECT_LT(middle, 1.0f);
  Advance(1500);
  list.Update();
  EXPECT_NEAR(MainImage(clone)->GetScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(MainImage(source)->GetScale().x, 1.0f, 1e-6);

  // Drawn in place, scaled, while it runs.
  Advance(100);
  list.Update();
  std::vector<uint32_t> px = Frame([&list] { list.Draw(); });
  EXPECT_RGB_NEAR(At(px, 400, 300), 255, 255, 0, 2);
  // 30 px below the centre is outside the item, which reaches at most 16 px from it at a scale of
  // 1.
  EXPECT_TRUE(Black(At(px, 400, 330)));

  // 3290 of 3300 ms: the effect must still be in the list.
  Advance(190);
  list.Update();
  EXPECT_TRUE(list.Contains(place));
  Advance(10);  // 3300 ms
  list.Update();
  EXPECT_TRUE(list.empty());
}

// ---- DelayEffect -------------------------------------------------------------------------------

TEST_F(MovementTest, DelayWaitsItsTimeAndDrawsNothing) {
  EffectList list(&clock);
  list.Add(new DelayEffect(300, &clock, true, ""));
  Advance(290);
  // Update() returns how many effects are still running, here the delay at 290 of 300 ms.
  EXPECT_EQ(list.Update(), 1);
  std::vector<uint32_t> px = Frame([&list] { list.Draw(); });
  // Samples a grid over the whole screen. The ASSERT stops at the first lit pixel, so a failure is
  // reported once and not for hundreds of points.
  for (int y = 0; y < 768; y += 37)
    for (int x = 0; x < 1024; x += 41) ASSERT_TRUE(Black(At(px, x, y)));
  Advance(10);
  EXPECT_EQ(list.Update(), 0);
  EXPECT_TRUE(list.empty());
}

// ---- BlackOut ----------------------------------------------------------------------------------

TEST_F(MovementTest, BlackOutRaisesItsAlphaAndSetsTheDoneFlagOnTheLastUpdate) {
  // Declared before the list, so the flag outlives the effect that writes to it through a pointer.
  bool done = true;  // the start clears it
  EffectList list(&clock);
  BlackOut* fade = new BlackOut(400, &clock, false, true, &done, "");
  list.Add(fade);
  EXPECT_FALSE(done);
  EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
  struct Step { uint32_t at; float alpha; };
  const Step steps[] = {{100, 0.25f}, {200, 0.5f}, {390, 0.975f}};
  uint32_t now = 0;
  for (const Step& s : steps) {
    // The table holds times since the start, so each pass moves on by the difference. The alpha is
    // simply time over duration: 390 / 400 = 0.975.
    Advance(s.at - now);
    now = s.at;
    EXPECT_EQ(list.Update(), 1);
    EXPECT_NEAR(fade->GetAlpha(), s.alpha, 1e-5) << s.at;
    EXPECT_FALSE(done) << s.at;
  }
  Advance(10);
  EXPECT_EQ(list.Update(), 0);
  // The flag is set within the update that ends the effect, so it is already true when the effect
  // has left the list.
  EXPECT_TRUE(done);
  EXPECT_TRUE(list.empty());
}

TEST_F(MovementTest, AReversedBlackOutStartsBlackAndEndsClear) {
  // Reversed, the alpha is 1 minus the progress, 0.75 after 250 of 1000 ms. Passing no done flag
  // is allowed.
  BlackOut fade(1000, &clock, true, false, nullptr, "");
  fade.Start();
  // Black straight after the start, before any update, so that a frame drawn in between does not
  // show the picture uncovered.
  EXPECT_FLOAT_EQ(fade.GetAlpha(), 1.0f);
  Advance(250);
  EXPECT_TRUE(fade.Update());
  EXPECT_NEAR(fade.GetAlpha(), 0.75f, 1e-5);
  Advance(750);
  EXPECT_FALSE(fade.Update());
  EXPECT_FLOAT_EQ(fade.GetAlpha(), 0.0f);
}

TEST_F(MovementTest, BlackOutDarkensTheClipInForceOnly) {
  BlackOut fade(400, &clock, false, false, nullptr, "");
  fade.Start();
  Advance(200);
  fade.Update();
  const std::vector<uint32_t> px = Frame([this, &fade] {
    // A white ground, so that half black over it gives the grey of 128 and untouched parts stay
    // 255.
    FillRect(Ren(), TRect(0, 0, 1024, 768), TColor(1, 1, 1, 1));
    Ren()->PushClippingRectangle(TRect(100, 100, 300, 200));
    fade.Draw();
    Ren()->PopClippingRectangle();
  });
  EXPECT_RGB_NEAR(At(px, 150, 150), 128, 128, 128, 3);
  // The clip's right and bottom edges are exclusive, so (299, 199) is the last pixel that must be
  // darkened.
  EXPECT_RGB_NEAR(At(px, 299, 199), 128, 128, 128, 3);
  EXPECT_RGB_NEAR(At(px, 50, 150), 255, 255, 255, 1);
  EXPECT_RGB_NEAR(At(px, 150, 250), 255, 255, 255, 1);
}

// ---- ExchangeEffect ----------------------------------------------------------------------------

TEST_F(MovementTest, ExchangeWipesFromTheFirstSetToTheSecondFromTheTopDown) {
  // A: 40 x 40 centred on (300, 290); B: 40 x 60 centred on (300, 300).
  VisualItemSet* a = Set("perf_pr_avatar1", "image = 'red.png', x = 280, y = 270");
  VisualItemSet* b = Set("perf_pr_avatar2", "image = 'green.png', x = 280, y = 270");
  a->SetEnabled(false);
  b->SetEnabled(false);
  EffectList list(&clock);
  ExchangeEffect* wipe = new ExchangeEffect(a, b, &clock, 6000);
  EXPECT_FALSE(wipe->IsBlocking());
  // Both sets are switched on by the constructor, before the effect is added or started.
  EXPECT_TRUE(a->IsEnabled());
  EXPECT_TRUE(b->IsEnabled());
  EXPECT_VEC2_NEAR(MainImage(a)->GetPosition(), 300, 300, 1e-4);  // over B's place
  // Centred on (300, 300), A covers y 280 to 320 and lies within B's 270 to 330, so the union
  // equals B's rectangle.
  EXPECT_EQ(wipe->GetUnion(), TRect(280, 270, 320, 330));
  list.Add(wipe);
  auto draw = [&] {
    return Frame([&] {
      // The effect only sets clips on the items, so the test draws them itself. A comes last and
      // would cover B wherever both were left unclipped.
      b->GetCurrentItem()->Draw(1, true, 0);
      a->GetCurrentItem()->Draw(1, true, 0);
    });
  };

  list.Update();
  std::vector<uint32_t> px = draw();  // all A
  EXPECT_RGB_NEAR(At(px, 300, 285), 255, 0, 0, 2);
  EXPECT_RGB_NEAR(At(px, 300, 315), 255, 0, 0, 2);
  EXPECT_TRUE(Black(At(px, 300, 325)));  // below A, B is not yet shown

  Advance(3000);  // half: the upper half of the union from B, the lower from A
  list.Update();
  px = draw();
  EXPECT_RGB_NEAR(At(px, 300, 275), 0, 255, 0, 2);
  // The edge lies at 270 + 60 / 2 = 300: row 299 is the last of B and row 300 the first of A.
  EXPECT_RGB_NEAR(At(px, 300, 299), 0, 255, 0, 2);
  EXPECT_RGB_NEAR(At(px, 300, 300), 255, 0, 0, 2);
  EXPECT_RGB_NEAR(At(px, 300, 315), 255, 0, 0, 2);
  // Row 325 is in A's half, but A ends at 320, so nothing is drawn there.
  EXPECT_TRUE(Black(At(px, 300, 325)));

  Advance(3000);  // the end: all B, and the clips stay
  list.Update();
  EXPECT_TRUE(list.empty());
  px = draw();
  EXPECT_RGB_NEAR(At(px, 300, 285), 0, 255, 0, 2);
  EXPECT_RGB_NEAR(At(px, 300, 325), 0, 255, 0, 2);
}

TEST_F(MovementTest, ExchangeWithoutItsSetsOnlyWaits) {
  VisualItemSet* a = Set("perf_pr_avatar1", "image = 'red.png', x = 280, y = 270");
  ExchangeEffect wipe(a, nullptr, &clock, 100);
  wipe.Start();
  Advance(50);
  EXPECT_TRUE(wipe.Update());
  // With one set missing, the other is left unclipped too, and only the time of 100 ms runs.
  EXPECT_FALSE(a->GetItem(0)->IsClipEnabled());
  Advance(50);
  EXPECT_FALSE(wipe.Update());
}

// ---- LinearMovementEffect ----------------------------------------------------------------------

TEST_F(MovementTest, LinearMovementDurationCountsWholeStepsOfTheLongerAxis) {
  struct Case { TVec2 from, to; uint32_t msPerStep, length, duration; };
  const Case cases[] = {
      {TVec2(0, 0), TVec2(100, 40), 20, 10, 200},
      {TVec2(0, 0), TVec2(0, 0), 20, 10, 1},          // nowhere to go: 1 ms
      {TVec2(50, 50), TVec2(0, 0), 5, 20, 10},        // 2.5 steps: 2 whole ones
      {TVec2(10, 300), TVec2(30, 100), 30, 20, 300},  // y decides
      {TVec2(0, 0), TVec2(3, 0), 7, 0, 21},           // a 0 px step counts as 1 px
  };
  // The duration is msPerStep times the whole steps on the longer axis: 200 px of y in 20 px steps
  // are 10 steps, times 30 ms = 300. The 1 ms for equal points avoids a run of no length.
  for (const Case& k : cases)
    EXPECT_EQ(LinearMovementEffect::ComputeDuration(k.msPerStep, k.length, k.from, k.to),
              k.duration)
        << k.from.x << "," << k.from.y << " -> " << k.to.x << "," << k.to.y;
}

TEST_F(MovementTest, LinearMovementMovesTheSetAlongItsPathOneStepShortOfTheEnd) {
  VisualItemSet* set = Small(16, 16);  // base position (16, 16)
  const TVec2 from(0, 0), to(100, 40);
  EffectList list(&clock);
  LinearMovementEffect* move = new LinearMovementEffect(set, &clock, 20, 10, &from, &to, true);
  EXPECT_EQ(Duration(move->GetSequencer()), 200u);
  // One point for each whole step: 200 ms at 20 ms each.
  ASSERT_EQ(move->GetPath().size(), 10u);
  // Point i lies i tenths along the way, so the last is (90, 36) and the end point (100, 40)
  // itself is not part of the path.
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_FLOAT_EQ(move->GetPath()[i].x, 10.0f * float(i));
    EXPECT_FLOAT_EQ(move->GetPath()[i].y, 4.0f * float(i));
  }
  EXPECT_EQ(move->GetLastIndex(), 9u);
  EXPECT_VEC2_NEAR(move->GetBasePosition(), 16, 16, 1e-6);
  EXPECT_TRUE(set->IsEnabled());
  list.Add(move);

  // The index follows the progress of the update before.
  list.Update();
  EXPECT_EQ(move->GetCurrentIndex(), 0u);
  // At 100 ms the progress becomes 0.5, but the index is still worked out from the 0 of the update
  // before.
  Advance(100);
  list.Update();
  EXPECT_EQ(move->GetCurrentIndex(), 0u);
  Advance(20);
  list.Update();
  EXPECT_EQ(move->GetCurrentIndex(), 4u);  // trunc(9 x 0.5)
  // Point 4 is (40, 16). The set is moved by the point minus its base position, so the base
  // cancels out and the item's centre lies on the point.
  EXPECT_VEC2_NEAR(MainImage(set)->GetPosition(), 16 + 40 - 16, 16 + 16 - 16, 1e-4);
  Advance(80);  // 200 ms: the time is over, the last point comes with the next update
  list.Update();
  // This update still used the progress of 120 ms, so the effect has to stay for one more, or the
  // last point would not be applied.
  EXPECT_TRUE(list.Contains(move));
  Advance(10);
  list.Update();
  EXPECT_TRUE(list.empty());
  // The last offset applied: the 10th point (90, 36) minus the base position.
  EXPECT_VEC2_NEAR(MainImage(set)->GetPosition(), 16 + 90 - 16, 16 + 36 - 16, 1e-4);
  EXPECT_TRUE(set->IsEnabled());
}

TEST_F(MovementTest, LinearMovementRunsTowardsTheEndPointOnEachAxis) {
  VisualItemSet* set = Small(100, 100);
  const TVec2 from(200, 50), to(140, 130);
  LinearMovementEffect move(set, &clock, 5, 20, &from, &to, true);
  // y is the longer axis with 80 / 20 = 4 points. x follows in the same number of steps, -60 / 4 =
  // -15 each, so point 1 is (185, 70).
  ASSERT_EQ(move.GetPath().size(), 4u);  // 80 px of y in 20 px steps
  EXPECT_VEC2_NEAR(move.GetPath()[1], 185, 70, 1e-4);
  EXPECT_VEC2_NEAR(move.GetPath()[3], 155, 110, 1e-4);
}

TEST_F(MovementTest, LinearMovementWithoutMovingTheSetDrawsItsImageAndShowsTheSetAtTheEnd) {
  VisualItemSet* card = Small(500, 400);
  const TVec2 from(100, 100), to(500, 400);
  EffectList list(&clock);
  LinearMovementEffect* fly = new LinearMovementEffect(card, &clock, 30, 20, &from, &to, false);
  // With false as the last argument the set stays in its place and is hidden, so it does not show
  // at its destination while its image flies there.
  EXPECT_FALSE(card->IsEnabled());  // the effect draws it meanwhile
  list.Add(fly);
  list.Update();
  std::vector<uint32_t> px = Frame([&list] { list.Draw(); });
  EXPECT_RGB_NEAR(At(px, 100, 100), 255, 255, 0, 2);
  EXPECT_TRUE(Black(At(px, 500, 400)));
  EXPECT_VEC2_NEAR(MainImage(card)->GetPosition(), 500, 400, 1e-6);  // not moved

  Advance(Duration(fly->GetSequencer()) / 2);
  list.Update();
  // The index lags one update behind, so a second update is needed to bring in the progress of
  // 0.5. With 20 points that is trunc(19 x 0.5) = 9, the point (280, 235).
  Advance(10);
  list.Update();
  const TVec2 mid = fly->GetPath()[fly->GetCurrentIndex()];
  EXPECT_GT(fly->GetCurrentIndex(), 0u);
  px = Frame([&list] { list.Draw(); });
  EXPECT_RGB_NEAR(At(px, int(mid.x), int(mid.y)), 255, 255, 0, 2);
  EXPECT_TRUE(Black(At(px, 100, 100)));

  // About 290 ms are left; the limit of 200 passes only keeps a movement that does not end from
  // hanging the test.
  for (int i = 0; i < 200 && !list.empty(); ++i) {
    Advance(10);
    list.Update();
  }
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(card->IsEnabled());
}

TEST_F(MovementTest, LinearMovementBetweenEqualPointsEndsAtItsFirstUpdate) {
  VisualItemSet* set = Small(50, 50);
  set->SetEnabled(false);
  const TVec2 here(70, 80);
  LinearMovementEffect move(set, &clock, 20, 10, &here, &here, true);
  EXPECT_EQ(Duration(move.GetSequencer()), 1u);
  ASSERT_EQ(move.GetPath().size(), 1u);
  EXPECT_EQ(move.GetLastIndex(), 0u);
  EXPECT_TRUE(set->IsEnabled());
  move.Start();
  // No time has passed since the start, yet the effect ends here: a path of one point leaves
  // nothing to wait for.
  EXPECT_FALSE(move.Update());
  // The single point is applied before the end: 50 + (70 - 50) = 70 for x, and 80 for y in the
  // same way.
  EXPECT_VEC2_NEAR(MainImage(set)->GetPosition(), 70, 80, 1e-4);
  EXPECT_FALSE(set->IsEnabled());  // as its first item was
}

}  // namespace
}  // namespace morvanto
