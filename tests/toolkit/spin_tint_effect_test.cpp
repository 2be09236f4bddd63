// The spin effect (waiting for its first set, the switch of what shows, ten rotation steps
// from the rotation read at construction, straight at the end, the items it uses) and the
// tint blink (its timeline, and sets that go away while it runs).
#include "toolkit/spin_tint_effect.h"

#include <string>

#include "effect_test_util.h"
#include "shell/extended_sound.h"
#include "toolkit/effect_list.h"

namespace morvanto {
namespace {

using effecttest::EffectFixture;

class SpinEffectTest : public EffectFixture {};

float Rotation(const VisualItemSet* set) { return set->GetItem(0)->GetRotation(); }

TEST_F(SpinEffectTest, SwitchesTheSetsAndTurnsBackInTenStepsToUpright) {
  VisualItemSet* a = Set("card_picture");
  VisualItemSet* b = Set("card_front");
  VisualItemSet* c = Set("card_shadow");
  VisualItemSet* d = Set("card_mask");
  a->SetRotation(1.0f);
  b->SetEnabled(true);
  c->SetEnabled(false);
  d->SetEnabled(false);

  EffectList list(&clock);
  SpinEffect* spin = new SpinEffect(a, b, c, d, 1000, 0, &clock, false, "swish", false);
  list.Add(spin);
  EXPECT_TRUE(a->IsEnabled());
  EXPECT_FALSE(a->IsSelectable());
  EXPECT_FALSE(b->IsEnabled());
  EXPECT_FALSE(b->IsSelectable());
  EXPECT_TRUE(c->IsEnabled());
  EXPECT_TRUE(d->IsEnabled());
  ASSERT_TRUE(spin->GetSoundInstance());
  EXPECT_EQ(spin->GetSoundInstance()->GetChannel(), 988);

  // Keyed time runs 0..10 over the duration: the value moves in tenths.
  struct Step { uint32_t at; float rotation; };
  const Step steps[] = {{0, 1.0f}, {90, 1.0f}, {100, 0.9f}, {250, 0.8f}, {500, 0.5f},
                        {990, 0.1f}};
  uint32_t now = 0;
  for (const Step& s : steps) {
    Run(s.at - now);
    now = s.at;
    EXPECT_EQ(list.Update(), 0);
    ASSERT_TRUE(list.Contains(spin)) << s.at;
    for (VisualItemSet* set : {a, b, c, d}) EXPECT_NEAR(Rotation(set), s.rotation, 1e-5) << s.at;
  }
  Run(10);
  list.Update();
  EXPECT_TRUE(list.empty());
  for (VisualItemSet* set : {a, b, c, d}) EXPECT_FLOAT_EQ(Rotation(set), 0.0f);
}

TEST_F(SpinEffectTest, WaitingForTheFirstSetDoesNothingUntilItShowsThenSpinsFromTheStart) {
  VisualItemSet* a = Set("card_picture");
  VisualItemSet* b = Set("card_front");
  a->SetRotation(0.6f);
  a->SetEnabled(false);
  b->SetEnabled(true);
  b->SetSelectable(true);

  EffectList list(&clock);
  SpinEffect* spin = new SpinEffect(a, b, nullptr, nullptr, 400, 0, &clock, true, "swish", true);
  // The rotation is read now: later changes do not move the starting point.
  a->SetRotation(2.0f);
  list.Add(spin);
  EXPECT_TRUE(spin->IsWaitingForA());
  EXPECT_FALSE(spin->GetSoundInstance());
  EXPECT_TRUE(spin->GetSequencer()->IsPaused());

  Run(1000);
  EXPECT_EQ(list.Update(), 1);  // blocking, and running while it waits
  EXPECT_TRUE(list.Contains(spin));
  EXPECT_FLOAT_EQ(Rotation(a), 2.0f);
  EXPECT_FLOAT_EQ(Rotation(b), 0.0f);
  EXPECT_TRUE(b->IsEnabled());
  EXPECT_TRUE(b->IsSelectable());

  a->SetEnabled(true);
  Run(50);
  EXPECT_EQ(list.Update(), 1);
  EXPECT_FALSE(spin->IsWaitingForA());
  EXPECT_FALSE(b->IsEnabled());
  EXPECT_FALSE(b->IsSelectable());
  EXPECT_FALSE(a->IsSelectable());
  EXPECT_FALSE(spin->GetSoundInstance());  // the late start is silent
  EXPECT_NEAR(Rotation(a), 0.6f, 1e-6);
  EXPECT_NEAR(Rotation(b), 0.6f, 1e-6);

  Run(200);  // half of the 400 ms from the moment A showed
  list.Update();
  EXPECT_NEAR(Rotation(a), 0.3f, 1e-6);
  Run(190);
  list.Update();
  EXPECT_TRUE(list.Contains(spin));
  Run(10);
  EXPECT_EQ(list.Update(), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_FLOAT_EQ(Rotation(a), 0.0f);
}

TEST_F(SpinEffectTest, WithoutAFirstSetThereIsNothingToWaitFor) {
  VisualItemSet* c = Set("card_shadow");
  c->SetEnabled(false);
  SpinEffect spin(nullptr, nullptr, c, nullptr, 100, 0, &clock, false, "", true);
  spin.Start();
  EXPECT_FALSE(spin.IsWaitingForA());
  EXPECT_TRUE(c->IsEnabled());
  Run(100);
  EXPECT_FALSE(spin.Update());
  spin.OnFinished();
}

TEST_F(SpinEffectTest, UsesOnlyTheFirstItemsOfItsSets) {
  VisualItemSet* a = Set("card_picture");
  VisualItemSet* b = Set("card_front");
  VisualItemSet* d = Set("card_mask");
  VisualItemSet* other = Set("card_other");
  // A second slot of A is not one of the effect's items.
  items.emplace_back(new VisualItem(Picture("second.png", 4, 4), "card_picture", 0, 0, true));
  a->SetItem(items.back().get(), 1);

  SpinEffect spin(a, b, nullptr, d, 100, 0, &clock, false, "", false);
  EXPECT_TRUE(spin.IsUsingItem(a->GetItem(0)));
  EXPECT_TRUE(spin.IsUsingItem(b->GetItem(0)));
  EXPECT_TRUE(spin.IsUsingItem(d->GetItem(0)));
  EXPECT_FALSE(spin.IsUsingItem(a->GetItem(1)));
  EXPECT_FALSE(spin.IsUsingItem(other->GetItem(0)));
  EXPECT_FALSE(spin.IsUsingItem(nullptr));  // not matched with the missing C
}

// ---- tint blink --------------------------------------------------------------------------------

class TintBlinkTest : public EffectFixture {};

TColor Colour(const VisualItemSet* set) { return set->GetItem(0)->GetImage()->GetColor(); }

TEST_F(TintBlinkTest, BlinksBlueAfterTheDelayAndEndsWhite) {
  VisualItemSet* set = Set("zoo_hint_target");
  EffectList list(&clock);
  TintBlinkEffect* blink = new TintBlinkEffect(set, &clock, 1500, 600, 9);
  EXPECT_FALSE(blink->IsBlocking());
  EXPECT_TRUE(blink->GetSoundName().empty());
  list.Add(blink);

  // (time, red and green) on the blink's timeline: white through the delay, then to
  // 0 at half of each period and back to 1 at its end.
  struct Step { uint32_t at; float level; };
  const Step steps[] = {{0, 1.0f},    {1000, 1.0f}, {1500, 1.0f}, {1650, 0.5f},
                        {1800, 0.0f}, {1950, 0.5f}, {2100, 1.0f}, {2400, 0.0f},
                        {6600, 0.0f}, {6750, 0.5f}, {6890, 290.0f / 300.0f}};
  uint32_t now = 0;
  for (const Step& s : steps) {
    Run(s.at - now);
    now = s.at;
    EXPECT_EQ(list.Update(), 0);
    ASSERT_TRUE(list.Contains(blink)) << s.at;
    const TColor c = Colour(set);
    EXPECT_NEAR(c.r, s.level, 0.004f) << s.at;
    EXPECT_NEAR(c.g, s.level, 0.004f) << s.at;
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
  }
  Run(10);  // 6900 ms: the end
  list.Update();
  EXPECT_TRUE(list.empty());
  const TColor c = Colour(set);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 1.0f);
}

TEST_F(TintBlinkTest, ASetThatGoesAwayEndsTheBlinkAndKeepsItsColour) {
  struct Case {
    const char* what;
    void (*leave)(VisualItemSet*);
  };
  const Case cases[] = {
      {"found", [](VisualItemSet* s) { s->SetFound(true); }},
      {"disabled", [](VisualItemSet* s) { s->SetEnabled(false); }},
  };
  for (const Case& k : cases) {
    VisualItemSet* set = Set(std::string("zoo_hint_") + k.what);
    EffectList list(&clock);
    list.Add(new TintBlinkEffect(set, &clock, 100, 200, 3));
    Run(200);  // half a period in: blue
    list.Update();
    ASSERT_NEAR(Colour(set).r, 0.0f, 1e-5) << k.what;
    k.leave(set);
    Run(50);
    list.Update();
    EXPECT_TRUE(list.empty()) << k.what;
    EXPECT_NEAR(Colour(set).r, 0.0f, 1e-5) << k.what;
    EXPECT_NEAR(Colour(set).g, 0.0f, 1e-5) << k.what;
  }

  EffectList list(&clock);
  list.Add(new TintBlinkEffect(nullptr, &clock, 100, 200, 3));
  list.Update();
  EXPECT_TRUE(list.empty());
}

TEST_F(TintBlinkTest, LastsTheDelayPlusItsPeriods) {
  const uint32_t cases[][3] = {{1500, 600, 9}, {0, 100, 1}, {250, 0, 4}, {300, 100, 0}};
  for (const auto& k : cases) {
    VisualItemSet* set = Set("zoo_blink");
    TintBlinkEffect blink(set, &clock, k[0], k[1], k[2]);
    blink.Start();
    const uint32_t total = k[0] + k[1] * k[2];
    if (total >= 10) {
      Run(total - 10);
      EXPECT_TRUE(blink.Update()) << total;
    }
    Run(10);
    EXPECT_FALSE(blink.Update()) << total;
    EXPECT_FLOAT_EQ(Colour(set).r, 1.0f) << total;
  }
}

}  // namespace
}  // namespace morvanto
