// Item sets: slots and the current item, enabling and enable fades, the seven appliers of
// attached keyed animations (frames, extended frames, transparency, position and rotation
// about a pivot, texture, tint, scale), change reporting, sequencer helpers, clones.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "fw/time.h"
#include "item_test_util.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

using namespace itemtest;
using morvanto::CreateAnimationFromDescriptors;
using morvanto::CreateBasicSequencer;
using morvanto::Image;
using morvanto::KeyedAnimation;
using morvanto::Sequencer;
using morvanto::VisualItem;
using morvanto::VisualItemSet;
using morvanto::VisualItemSetList;

namespace {

constexpr float kPi = 3.14159265358979f;
using AnimationPtr = boost::shared_ptr<KeyedAnimation>;

// Fixture for item sets run on virtual time. Sets hold plain pointers, so the fixture keeps the
// items in items_ and the sets in sets_, and the helpers hand out raw pointers that stay good
// until the test ends. Timers made by Timer() read clock_, and time moves when a test calls
// Advance.
class ItemSetTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    // Virtual time has to be on before the clock starts, so that the clock's start and later
    // readings come from the same source.
    fw::TimeSource::UseVirtual(1000);
    clock_.Start();
    // The one image behind the items of Item(). At 8 by 8 its hot spot is (4, 4), which is why an
    // item placed at x = 0 reports position (4, 4) and one at x = 100 reports (104, 4).
    Solid("white.png", 8, 8, Argb(255, 255, 255, 255));
  }
  void TearDown() override {
    // Clones live in a static list that outlasts a test. Left there, they would spoil the counts
    // of GetClones() in a later test.
    VisualItemSet::DestroyClones();
    ItemTest::TearDown();
  }
  // An item of the set "zoo_cat" at `index`, its image's top-left at (x, 0); the test keeps it.
  VisualItem* Item(int index, int x = 0, const std::string& extra = "") {
    // `extra` is pasted right after the image entry, so it must begin with its own comma, as in ",
    // enabled = false".
    std::unique_ptr<TLuaTable> t = Table("{ name = 'zoo_cat', index = " + std::to_string(index) +
                                         ", image = { image = 'white.png', x = " +
                                         std::to_string(x) + " } " + extra + " }");
    // The table dies when this function returns; the item itself stays in items_. Growing the
    // vector moves the unique_ptrs but not the items, so pointers returned earlier stay valid.
    items_.emplace_back(new VisualItem(t.get(), "", nullptr));
    return items_.back().get();
  }
  // A set with `count` items in slots 0..count-1, item i at x = 100 i.
  VisualItemSet* Filled(unsigned count) {
    sets_.emplace_back(new VisualItemSet("zoo_cat"));
    // AddItem files an item under the item's own index, so passing i as the index is what fills
    // the slots without holes.
    for (unsigned i = 0; i < count; ++i) sets_.back()->AddItem(Item(int(i), int(i) * 100));
    return sets_.back().get();
  }
  boost::shared_ptr<Sequencer> Timer(uint32_t duration, bool oneShot = false) {
    return CreateBasicSequencer(duration, 0, &clock_, oneShot, false);
  }
  // An animation that holds one value.
  AnimationPtr Constant(float x, float y = 0, float z = 0) {
    // With both keys equal the value is the same at whatever progress, so a test can move the
    // sequencer freely without changing what is applied.
    return Ramp(TVec3(x, y, z), TVec3(x, y, z), 1000);
  }
  // From `a` to `b` over `ms` on its own looping timer.
  AnimationPtr Ramp(const TVec3& a, const TVec3& b, uint32_t ms, bool oneShot = false) {
    std::vector<KeyedAnimation::KeyDescriptor> keys(2);
    // The first key keeps its default time; the second sits at `ms`, the same length as the timer,
    // so progress 1 falls on `b`.
    keys[0].x = a.x, keys[0].y = a.y, keys[0].z = a.z;
    keys[1].time = ms, keys[1].x = b.x, keys[1].y = b.y, keys[1].z = b.z;
    return CreateAnimationFromDescriptors(keys, Timer(ms, oneShot));
  }
  // Moves the time source shared by the whole test, so timers on clock_ advance together.
  void Advance(uint32_t ms) { fw::TimeSource::Advance(ms); }

  // Declared first and so destroyed last: sequencers still held by the sets keep the address of
  // this clock.
  TClock clock_;
  // Declared before sets_, so the sets go first and do not outlive the items they point to.
  std::vector<std::unique_ptr<VisualItem>> items_;
  std::vector<std::unique_ptr<VisualItemSet>> sets_;
};

// ---- slots -------------------------------------------------------------------------------------

TEST_F(ItemSetTest, ItemsGoToTheSlotsOfTheirIndexAndOnlyTheCurrentOneIsEnabled) {
  VisualItemSet set("zoo_cat");
  VisualItem* two = Item(2);
  VisualItem* negative = Item(-1);
  VisualItem* zero = Item(0, 0, ", enabled = false");
  // Index 2 in an empty set grows it to three slots and leaves 0 and 1 as null holes. The current
  // index stays 0, a hole, so the new item is disabled.
  set.AddItem(two);
  EXPECT_EQ(3u, set.GetItemCount());
  EXPECT_EQ(nullptr, set.GetItem(0));
  EXPECT_EQ(nullptr, set.GetItem(1));
  // An index past the end gives null, just like a hole; callers cannot tell the two apart by this
  // call.
  EXPECT_EQ(nullptr, set.GetItem(7));
  EXPECT_EQ(two, set.GetItem(2));
  EXPECT_FALSE(two->IsEnabled());
  EXPECT_EQ(2, set.GetMaxIndex());
  set.AddItem(negative);  // slot 0
  EXPECT_EQ(negative, set.GetCurrentItem());
  EXPECT_TRUE(negative->IsEnabled());
  // A later item of the same slot takes it; the table's "enabled" does not count.
  set.AddItem(zero);
  EXPECT_EQ(zero, set.GetCurrentItem());
  EXPECT_TRUE(zero->IsEnabled());
  // The replaced item leaves the set but is not destroyed by it: the test still owns it.
  EXPECT_FALSE(set.Contains(negative));
  EXPECT_TRUE(set.Contains(zero));
  EXPECT_FALSE(set.Contains(nullptr));
  EXPECT_EQ(3u, set.GetItemCount());

  VisualItem* five = Item(1);
  // The slot passed to SetItem wins over the item's own index of 1. The set grows to six slots,
  // and since slot 5 is not current the item ends up disabled.
  set.SetItem(five, 5);
  EXPECT_EQ(five, set.GetItem(5));
  EXPECT_EQ(5, set.GetMaxIndex());
  EXPECT_EQ(6u, set.GetItemCount());
  EXPECT_FALSE(five->IsEnabled());
}

TEST_F(ItemSetTest, CurrentIndexSwitchesWhatIsEnabled) {
  VisualItemSet* set = Filled(3);
  VisualItem* a = set->GetItem(0);
  VisualItem* c = set->GetItem(2);
  set->SetCurrentIndex(2);
  EXPECT_FALSE(a->IsEnabled());
  EXPECT_TRUE(c->IsEnabled());
  // An index equal to the count, or past it, selects the last slot.
  set->SetCurrentIndex(0);
  set->SetCurrentIndex(3);
  EXPECT_EQ(2u, set->GetCurrentIndex());
  set->SetCurrentIndex(40);
  EXPECT_EQ(2u, set->GetCurrentIndex());
  EXPECT_TRUE(c->IsEnabled());
  // A disabled set hands its flag to the new item.
  set->SetEnabled(false);
  EXPECT_FALSE(c->IsEnabled());
  // The switch must not light up the new item while the set is off; the set's flag is handed on,
  // and SetEnabled(true) then reaches slot 1 but not the former slot 2.
  set->SetCurrentIndex(1);
  EXPECT_FALSE(set->GetItem(1)->IsEnabled());
  set->SetEnabled(true);
  EXPECT_TRUE(set->GetItem(1)->IsEnabled());
  EXPECT_FALSE(c->IsEnabled());

  // A hole shows nothing.
  VisualItemSet holes("holes");
  // Slots 0 and 2 are filled, slot 1 is the hole.
  VisualItem* first = Item(0);
  holes.AddItem(first);
  holes.AddItem(Item(2));
  holes.SetCurrentIndex(1);
  EXPECT_FALSE(first->IsEnabled());
  EXPECT_EQ(nullptr, holes.GetCurrentItem());
  EXPECT_EQ(nullptr, VisualItemSet::GetCurrentImage(&holes));
  // The point lies on the item in slot 0, which shows that a hole does not fall back to a
  // neighbouring item.
  EXPECT_FALSE(holes.HitTest(TPoint(4, 4), 7));
  EXPECT_EQ(nullptr, VisualItemSet::GetCurrentImage(nullptr));
  // The checked variant ends the process with a logged message both for an empty slot and for a
  // null set, where the plain one returns null. EXPECT_DEATH runs the call in a child process, so
  // the test goes on.
  EXPECT_DEATH(VisualItemSet::GetCurrentImageChecked(&holes),
               LogLine("Unable to find image for item set"));
  EXPECT_DEATH(VisualItemSet::GetCurrentImageChecked(nullptr),
               LogLine("Unable to find image for item set"));
  holes.SetCurrentIndex(0);
  EXPECT_EQ(first->GetImage(), VisualItemSet::GetCurrentImageChecked(&holes));
}

TEST_F(ItemSetTest, OperationsReachEveryItemAndNamesOnlyTheCurrent) {
  VisualItemSet* set = Filled(2);
  set->Move(TVec2(1, 2));
  // Move adds to each item's own position: (4, 4) + (1, 2) = (5, 6) and (104, 4) + (1, 2) = (105,
  // 6).
  EXPECT_EQ(TVec2(5, 6), set->GetItem(0)->GetImage()->GetPosition());
  EXPECT_EQ(TVec2(105, 6), set->GetItem(1)->GetImage()->GetPosition());
  // Relative as well, so the items keep their distance of 100. The SetPosition below is absolute
  // and puts both on one spot.
  set->SetPositionRelative(TVec2(10, 0));
  EXPECT_EQ(TVec2(15, 6), set->GetItem(0)->GetImage()->GetPosition());
  EXPECT_EQ(TVec2(115, 6), set->GetItem(1)->GetImage()->GetPosition());
  set->SetPosition(TVec2(300, 300));
  EXPECT_EQ(TVec2(300, 300), set->GetItem(1)->GetImage()->GetPosition());
  set->SetScale(TVec2(2, 2));
  set->SetColor(TColor(1, 0, 0, 1));
  set->SetRotation(0.5f);
  set->SetVisibilityLayers(6);
  set->SetClippingRectangle(TRect(1, 2, 3, 4));
  for (unsigned i = 0; i < 2; ++i) {
    VisualItem* item = set->GetItem(i);
    EXPECT_EQ(TVec2(2, 2), item->GetImage()->GetScale());
    EXPECT_EQ(TColor(1, 0, 0, 1), item->GetImage()->GetColor());
    EXPECT_EQ(0.5f, item->GetRotation());
    EXPECT_EQ(6, item->GetVisibilityLayers());
    EXPECT_TRUE(item->IsClipEnabled());
    EXPECT_EQ(TRect(1, 2, 3, 4), item->GetClipRect());
  }
  set->SetSelectable(false);
  EXPECT_FALSE(set->IsSelectable());
  // Item 1 is not current, yet it makes the set selectable: one selectable item in a slot is
  // enough.
  set->GetItem(1)->SetSelectable(true);
  EXPECT_TRUE(set->IsSelectable());
  // Renames the set and its current item; item 1 keeps the old name.
  set->SetName("zoo_dog");
  EXPECT_EQ("zoo_dog", set->GetName());
  EXPECT_EQ("zoo_dog", set->GetItem(0)->GetName());
  EXPECT_EQ("zoo_cat", set->GetItem(1)->GetName());

  // The hit test is the current item's: item 1 is not current.
  set->SetPosition(TVec2(0, 0));
  // Moves item 1 alone, away from item 0 at the origin, so a hit at (500, 500) can come from item
  // 1 and nothing else.
  set->GetItem(1)->SetPosition(TVec2(500, 500));
  EXPECT_FALSE(set->HitTest(TPoint(500, 500), 4));
  set->SetCurrentIndex(1);
  EXPECT_TRUE(set->HitTest(TPoint(500, 500), 0));

  VisualItemSetList both = {set, Filled(1)};
  morvanto::SetEnabledAll(both, false);
  EXPECT_FALSE(both[0]->IsEnabled());
  // The flag reaches the item through its set, not just the set's own field.
  EXPECT_FALSE(both[1]->GetCurrentItem()->IsEnabled());
  morvanto::SetSelectableAll(both, false);
  EXPECT_FALSE(both[0]->IsSelectable());
  EXPECT_FALSE(both[1]->IsSelectable());
  set->SetFound(true);
  EXPECT_TRUE(set->IsFound());
}

// ---- frame animations --------------------------------------------------------------------------

TEST_F(ItemSetTest, FrameAnimationPicksTheSlotFromItsProgress) {
  VisualItemSet* set = Filled(4);
  // Frame animations use the sequencer's progress and not the keyed value: the value stays 0 here
  // while the slot changes.
  AnimationPtr frames = Constant(0);
  set->SetAnimation(frames);
  EXPECT_EQ(frames->GetSequencer(), set->GetAnimationSequencer());
  // The expected slot is progress times the slot count, cut to a whole number: 0.26 * 4 = 1.04
  // gives 1 and 0.74 * 4 = 2.96 gives 2. Progress 1.0 would give 4, past the end, and stays at 3.
  const std::vector<std::pair<float, unsigned>> cases = {
      {0.0f, 0}, {0.26f, 1}, {0.5f, 2}, {0.74f, 2}, {0.99f, 3}, {1.0f, 3}, {0.1f, 0}};
  // Matches the index of a new set, so the first case, progress 0, counts as no change.
  unsigned previous = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    frames->GetSequencer()->SetProgress(c.first);
    // A change is reported only when the slot differs from the one before: 0.5 to 0.74 stays at 2
    // and 0.99 to 1.0 stays at 3, so both report false.
    EXPECT_EQ(c.second != previous, set->ApplyAnimations());
    EXPECT_EQ(c.second, set->GetCurrentIndex());
    EXPECT_TRUE(set->GetCurrentItem()->IsEnabled());
    previous = c.second;
  }
  // Driven by the clock through Update: a 1000 ms loop over 4 slots.
  frames->GetSequencer()->Restart();
  // 600 of 1000 ms is progress 0.6, and 0.6 * 4 = 2.4 picks slot 2. The last case left the set at
  // slot 0, so Update reports a change.
  Advance(600);
  EXPECT_TRUE(set->Update());
  EXPECT_EQ(2u, set->GetCurrentIndex());

  // One slot: frame animations are ignored.
  VisualItemSet* single = Filled(1);
  single->SetAnimation(frames);
  frames->GetSequencer()->SetProgress(0.9f);
  EXPECT_FALSE(single->ApplyFrameAnimation());
  EXPECT_EQ(0u, single->GetCurrentIndex());
  // In a larger set this value would ask for frame trunc(3 / 1) + 0 = 3.
  single->SetExtendedAnimation(Constant(3, 1, 0));
  EXPECT_FALSE(single->ApplyExtendedFrameAnimation());
}

TEST_F(ItemSetTest, ExtendedFrameAnimationComputesTheFrameFromItsValue) {
  // The value packs three numbers: x is the running frame position, y the step it is divided by
  // and z the first frame. While running, the frame is trunc((x - z) / y) + trunc(z), kept within
  // the slots.
  struct Case {
    TVec3 value;
    float progress;
    unsigned frame;
  };
  // For {6.9, 2, 1.5} this is (6.9 - 1.5) / 2 = 2.7, cut to 2, plus 1 from the cut 1.5, so 3. A
  // step of 0 must not be divided by and yields the first frame. At progress 1 the formula is
  // dropped and x itself is cut.
  const std::vector<Case> cases = {
      {{5, 1, 2}, 0.5f, 5},     // trunc(3 / 1) + 2
      {{7, 2, 1}, 0.5f, 4},     // trunc(6 / 2) + 1
      {{6.9f, 2, 1.5f}, 0.2f, 3},  // trunc(2.7) + 1
      {{7.9f, 2, 1}, 1.0f, 7},  // finished: trunc(x)
      {{4, 0, 4}, 0.5f, 4},     // a single frame's run has no step
      {{30, 1, 0}, 0.5f, 9},    // past the slots: the last one
      {{-3, 1, 0}, 0.5f, 0},    // below the slots: the first one
  };
  VisualItemSet* set = Filled(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value.x << " " << c.value.y << " " << c.value.z << " @"
                                    << c.progress);
    // One-shot, so that a progress of 1 stays 1.
    AnimationPtr extended = Ramp(c.value, c.value, 1000, true);
    extended->GetSequencer()->SetProgress(c.progress);
    // The animation is updated by hand, because the loop calls the apply step directly instead of
    // going through the set's Update.
    extended->Update();
    set->SetExtendedAnimation(extended);
    // Starts from a slot other than the expected one, so that the first apply has a change to
    // report. The second apply finds the frame already current and reports false.
    set->SetCurrentIndex(c.frame == 1 ? 2 : 1);
    EXPECT_TRUE(set->ApplyExtendedFrameAnimation());
    EXPECT_EQ(c.frame, set->GetCurrentIndex());
    EXPECT_FALSE(set->ApplyExtendedFrameAnimation());
  }
}

// ---- value appliers ----------------------------------------------------------------------------

TEST_F(ItemSetTest, PositionsAddTransparenciesAndScalesMultiply) {
  VisualItemSet* set = Filled(1);
  VisualItem* item = set->GetCurrentItem();
  const TVec2 base = item->GetImage()->GetHotSpot();  // (4, 4)
  set->AddPositionAnimation(Constant(10, 0));
  set->AddPositionAnimation(Constant(0, 5));
  set->AddTransparencyAnimation(Constant(0.5f));
  set->AddTransparencyAnimation(Constant(0.5f));
  set->AddScaleAnimation(Constant(2, 1));
  set->AddScaleAnimation(Constant(1.5f, 3));
  EXPECT_TRUE(set->Update());
  // The animated offsets are added to the item's base position and to each other: (4, 4) + (10, 0)
  // + (0, 5) = (14, 9).
  EXPECT_EQ(base + TVec2(10, 5), item->GetImage()->GetPosition());
  EXPECT_EQ(0.0f, item->GetRotation());
  // Transparencies multiply, 0.5 * 0.5 = 0.25, and scales multiply per axis: 2 * 1.5 = 3 and 1 * 3
  // = 3.
  EXPECT_FLOAT_EQ(0.25f, item->GetImage()->GetAlpha());
  EXPECT_EQ(TVec2(3, 3), item->GetImage()->GetScale());
}

// The texture value is split into whole and fractional pixels. The whole part (2, 3) shifts the 8
// by 8 source rectangle to (2, 3)-(10, 11), and the rest (0.25, 0.5) becomes the texture offset.
// The tint's x, y and z become red, green and blue while alpha stays 1.
TEST_F(ItemSetTest, TextureAndTintAnimationsReachTheCurrentItem) {
  VisualItemSet* set = Filled(2);
  set->SetTextureAnimation(Constant(2.25f, 3.5f));
  set->SetTintAnimation(Constant(0.25f, 0.5f, 0.75f));
  EXPECT_TRUE(set->Update());
  Image* image = set->GetCurrentItem()->GetImage();
  EXPECT_EQ(TRect(2, 3, 10, 11), image->GetSprite()->GetSourceRectField());
  EXPECT_EQ(TVec2(0.25f, 0.5f), image->GetTextureOffsetFraction());
  EXPECT_TRUE(image->IsDrawnAsQuad());
  EXPECT_EQ(TColor(0.25f, 0.5f, 0.75f, 1), image->GetColor());
  // Only the current item.
  EXPECT_EQ(TColor(1, 1, 1, 1), set->GetItem(1)->GetImage()->GetColor());
  EXPECT_FALSE(set->GetItem(1)->GetImage()->IsDrawnAsQuad());
}

// The pivot is relative to the item's hot spot, and the item is moved so that the pivot stays in
// place: offset = pivot - turned pivot. At 90 degrees (x, y) turns to (y, -x), so pivot (0, -50)
// turns to (-50, 0) and the offset is (50, -50).
TEST_F(ItemSetTest, RotationSwingsTheItemAboutItsPivot) {
  struct Case {
    TVec2 pivot;
    float degrees;
    TVec2 offset;
  };
  const std::vector<Case> cases = {
      {{0, -50}, 0, {0, 0}},      {{0, -50}, 90, {50, -50}},  {{-40, 0}, 180, {-80, 0}},
      {{0, 0}, 45, {0, 0}},       {{30, 40}, 0, {0, 0}},      {{0, 50}, 90, {-50, 50}},
      {{-40, 0}, 90, {-40, -40}}, {{40, 0}, 90, {40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pivot.x << "," << c.pivot.y << " " << c.degrees);
    // A new set per case, since AddRotationAnimation adds to the list and earlier turns would pile
    // up.
    VisualItemSet* set = Filled(1);
    VisualItem* item = set->GetCurrentItem();
    const TVec2 base = item->GetImage()->GetHotSpot();
    AnimationPtr turn = Constant(c.degrees);
    turn->SetPivot(int(c.pivot.x), int(c.pivot.y));
    set->AddRotationAnimation(turn);
    EXPECT_TRUE(set->Update());
    const TVec2 offset = item->GetImage()->GetPosition() - base;
    EXPECT_NEAR(c.offset.x, offset.x, 1e-3);
    EXPECT_NEAR(c.offset.y, offset.y, 1e-3);
    // The item gets a full turn minus the angle, so 90 degrees is stored as 3/2 pi and 0 degrees
    // as 2 pi, not 0.
    EXPECT_NEAR(2 * kPi - c.degrees * kPi / 180, item->GetRotation(), 1e-5);
  }
  // Two rotations and a position add up.
  VisualItemSet* set = Filled(1);
  VisualItem* item = set->GetCurrentItem();
  const TVec2 base = item->GetImage()->GetHotSpot();
  AnimationPtr first = Constant(90);
  first->SetPivot(0, -50);
  AnimationPtr second = Constant(180);
  second->SetPivot(-40, 0);
  set->AddRotationAnimation(first);
  set->AddRotationAnimation(second);
  set->AddPositionAnimation(Constant(1, 2));
  set->Update();
  const TVec2 offset = item->GetImage()->GetPosition() - base;
  // The offsets add up: (50, -50) from the first turn, (-80, 0) from the second and (1, 2) from
  // the position make (-29, -48).
  EXPECT_NEAR(50 - 80 + 1, offset.x, 1e-3);
  EXPECT_NEAR(-50 + 2, offset.y, 1e-3);
  // Each rotation adds its own full turn minus its angle, 3/2 pi + pi = 5/2 pi; the sum is not
  // wrapped back into one turn.
  EXPECT_NEAR(4 * kPi - kPi / 2 - kPi, item->GetRotation(), 1e-5);
}

// The result of the appliers tells whether something on screen may have changed. It is false for
// an invisible item or a disabled set even though the values are still written to the item.
TEST_F(ItemSetTest, ChangesCountOnlyWhenTheCurrentItemShows) {
  VisualItemSet* set = Filled(1);
  VisualItem* item = set->GetCurrentItem();
  set->AddTransparencyAnimation(Constant(0.5f));
  set->SetTintAnimation(Constant(1, 0, 0));
  EXPECT_TRUE(set->ApplyTransparency());
  EXPECT_TRUE(set->ApplyTint());
  item->SetVisible(false);
  EXPECT_FALSE(set->ApplyTransparency());
  EXPECT_FALSE(set->ApplyAnimations());
  item->SetVisible(true);
  set->SetEnabled(false);
  EXPECT_FALSE(set->ApplyAnimations());
  // The values still reach the hidden item.
  item->SetAlpha(1);
  set->ApplyAnimations();
  EXPECT_EQ(0.5f, item->GetImage()->GetAlpha());
  // Nothing attached: nothing to report.
  EXPECT_FALSE(Filled(3)->Update());
  EXPECT_FALSE(Filled(3)->ApplyAnimations());
}

TEST_F(ItemSetTest, HelperAnimationAlwaysReportsAndApplies) {
  VisualItemSet* set = Filled(4);
  AnimationPtr helper = Constant(0);
  set->SetHelperAnimation(helper);
  // True with no other animation attached: a helper makes Update report a change although no item
  // was altered.
  EXPECT_TRUE(set->Update());
  // The helper's own value is never applied; an updated helper still applies the rest.
  AnimationPtr frames = Constant(0);
  // Paused, the sequencer stays at the progress set by hand below; 0.8 * 4 = 3.2 picks slot 3.
  frames->GetSequencer()->Pause();
  set->SetAnimation(frames);
  frames->GetSequencer()->SetProgress(0.8f);
  EXPECT_TRUE(set->Update());
  EXPECT_EQ(3u, set->GetCurrentIndex());
  // Slot 3 was built at x = 300, so (304, 4) is its untouched place.
  EXPECT_EQ(TVec2(304, 4), set->GetCurrentItem()->GetImage()->GetPosition());
}

// ---- enable fades ------------------------------------------------------------------------------

TEST_F(ItemSetTest, FadingOutKeepsTheItemShownWhileItsAlphaFalls) {
  VisualItemSet* set = Filled(1);
  VisualItem* item = set->GetCurrentItem();
  set->SetEnabledFaded(false);
  // The set's flag flips at once, while the item stays enabled until the fade has run out.
  // IsEnabled of the set therefore does not tell whether the item is still shown.
  EXPECT_FALSE(set->IsEnabled());
  for (int step = 0; step < 50; ++step) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_TRUE(set->Update());
    // The alpha is written before the step is counted, so the first update still gives 1.0 and the
    // fiftieth 1 - 49 * 0.02 = 0.02. That last update then disables the item.
    EXPECT_NEAR(1.0 - step * 0.02, item->GetImage()->GetAlpha(), 1e-5);
  }
  EXPECT_FALSE(item->IsEnabled());
  EXPECT_FALSE(set->IsFading());
  // Asking again for the same flag does nothing.
  set->SetEnabledFaded(false);
  EXPECT_FALSE(set->IsFading());
  EXPECT_FALSE(set->Update());
}

// The mirror of fading out, except that the item's enabled flag comes at the end: it stays off
// during the fade and turns on with the fiftieth update, whose alpha is 49 * 0.02 = 0.98.
TEST_F(ItemSetTest, FadingInShowsTheItemAfterFiftyUpdatesAtAlmostFullAlpha) {
  VisualItemSet* set = Filled(1);
  VisualItem* item = set->GetCurrentItem();
  set->SetEnabled(false);
  set->SetEnabledFaded(true);
  EXPECT_TRUE(set->IsEnabled());
  for (int step = 0; step < 50; ++step) {
    SCOPED_TRACE(step);
    EXPECT_FALSE(item->IsEnabled());
    set->Update();
    EXPECT_NEAR(step * 0.02, item->GetImage()->GetAlpha(), 1e-5);
  }
  EXPECT_TRUE(item->IsEnabled());
  EXPECT_NEAR(0.98, item->GetImage()->GetAlpha(), 1e-5);
}

// A running fade owns the alpha. Transparency animations are neither updated nor applied until it
// ends, while other animations carry on.
TEST_F(ItemSetTest, TransparencyAnimationsWaitWhileAFadeRuns) {
  VisualItemSet* set = Filled(1);
  VisualItem* item = set->GetCurrentItem();
  AnimationPtr ramp = Ramp(TVec3(1, 0, 0), TVec3(0, 0, 0), 1000);
  set->AddTransparencyAnimation(ramp);
  set->AddPositionAnimation(Constant(5, 0));  // something else updates every frame
  set->Update();
  EXPECT_FLOAT_EQ(1.0f, item->GetImage()->GetAlpha());
  set->SetEnabledFaded(false);
  // Ten updates over 200 ms. Had the ramp been updated it would read 0.8, close to the fade's
  // 0.82, so the tight tolerance below is what tells them apart.
  for (int step = 0; step < 10; ++step) {
    Advance(20);
    set->Update();
  }
  // The ramp stood still, and the fade decided the alpha.
  EXPECT_FLOAT_EQ(1.0f, ramp->GetOwnValue().x);
  EXPECT_NEAR(1.0 - 9 * 0.02, item->GetImage()->GetAlpha(), 1e-5);
  // The fade counts updates and not time, so the other forty steps finish it without moving the
  // clock.
  for (int step = 10; step < 50; ++step) set->Update();
  EXPECT_FALSE(item->IsEnabled());
  // Afterwards the ramp runs again.
  Advance(100);
  set->Update();
  // Checks just that the ramp moved, leaving open whether the time spent waiting counts towards
  // it.
  EXPECT_LT(ramp->GetOwnValue().x, 1.0f);
}

TEST_F(ItemSetTest, AFadeOverAnEmptySlotRunsOutHarmlessly) {
  VisualItemSet holes("holes");
  holes.AddItem(Item(1));
  // The item sits in slot 1 and the current index is 0, so the fade has no item to write to. Its
  // counter must still reach the end, or the set would report fading forever.
  ASSERT_EQ(nullptr, holes.GetCurrentItem());
  holes.SetEnabledFaded(false);
  for (int step = 0; step < 50; ++step) holes.Update();
  EXPECT_FALSE(holes.IsFading());
}

// ---- sequencers --------------------------------------------------------------------------------

TEST_F(ItemSetTest, SequencerHelpersFindFinishAndRestartTheAnimations) {
  // GetAnySequencer asks in a fixed order: frames, extended frames, position, rotation,
  // transparency, tint. The test attaches them from the last to the first, so each newcomer takes
  // over from the one before.
  VisualItemSet* set = Filled(2);
  EXPECT_FALSE(set->GetAnySequencer());
  EXPECT_FALSE(set->GetAnimationSequencer());
  EXPECT_FALSE(set->GetPositionAnimation());
  EXPECT_FALSE(set->GetScaleAnimation());
  AnimationPtr scale = Constant(1, 1);
  set->AddScaleAnimation(scale);
  EXPECT_FALSE(set->GetAnySequencer());  // scale animations are not asked
  AnimationPtr tint = Constant(1, 1, 1);
  set->SetTintAnimation(tint);
  EXPECT_EQ(tint->GetSequencer(), set->GetAnySequencer());
  AnimationPtr fade = Constant(1);
  set->AddTransparencyAnimation(fade);
  EXPECT_EQ(fade->GetSequencer(), set->GetAnySequencer());
  AnimationPtr turn = Constant(10);
  set->AddRotationAnimation(turn);
  EXPECT_EQ(turn->GetSequencer(), set->GetAnySequencer());
  AnimationPtr move = Constant(1, 1);
  set->AddPositionAnimation(move);
  EXPECT_EQ(move->GetSequencer(), set->GetAnySequencer());
  EXPECT_EQ(move, set->GetPositionAnimation());
  AnimationPtr extended = Constant(0, 1, 0);
  set->SetExtendedAnimation(extended);
  EXPECT_EQ(extended->GetSequencer(), set->GetAnySequencer());
  AnimationPtr frames = Constant(0);
  set->SetAnimation(frames);
  EXPECT_EQ(frames->GetSequencer(), set->GetAnySequencer());
  EXPECT_EQ(frames->GetSequencer(), set->GetAnimationSequencer());

  // One-shot helper timers show Finish and Restart through their progress.
  AnimationPtr helper = CreateAnimationFromDescriptors({{}, {}}, Timer(1000, true));
  set->SetHelperAnimation(helper);
  Advance(300);
  set->Update();
  // Finishing pauses the sequencers in the list below, looping ones included, and brings the
  // one-shot helper to its end.
  set->FinishAllAnimations();
  for (const AnimationPtr& a : {frames, extended, move, turn, fade, tint, scale, helper}) {
    EXPECT_TRUE(a->GetSequencer()->IsPaused());
  }
  EXPECT_TRUE(helper->GetSequencer()->IsFinished());
  set->RestartAllAnimations();
  EXPECT_FALSE(helper->GetSequencer()->IsFinished());
  // Exactly 0 is safe to expect, since virtual time stands still between the restart and this
  // check.
  EXPECT_EQ(0.0f, helper->GetSequencer()->GetProgress());
}

TEST_F(ItemSetTest, FinishingLeavesSequencersThatFollowAParentOrASoundRunning) {
  // Pausing them stops the program ("Unsupported operation"): a found item animated by a
  // parent sequencer or an ambient sound would have ended the game.
  struct Sound : morvanto::TriggeredSound {
    uint32_t GetTimeSinceTrigger() const override { return since; }
    uint32_t since = 250;
  } sound;
  VisualItemSet* set = Filled(2);
  // The set's one ordinary timer, one-shot so that finishing it can be seen. It shows that
  // skipping the other two does not stop the rest from being finished.
  AnimationPtr own = Ramp(TVec3(0, 0, 0), TVec3(10, 0, 0), 1000, true);
  set->AddPositionAnimation(own);
  auto master = Timer(1000);
  std::vector<KeyedAnimation::KeyDescriptor> keys(2);
  keys[1].time = 1000, keys[1].x = 1;
  AnimationPtr follower = CreateAnimationFromDescriptors(
      keys, boost::make_shared<morvanto::DependentSequencer>(master, 0.0f, 1.0f, 1.0f, true));
  set->AddTransparencyAnimation(follower);
  AnimationPtr sounded = CreateAnimationFromDescriptors(
      keys, boost::make_shared<morvanto::SoundSequencer>(&sound, 1000));
  set->AddScaleAnimation(sounded);
  Advance(400);
  set->Update();

  set->FinishAllAnimations();
  EXPECT_TRUE(own->GetSequencer()->IsFinished());
  EXPECT_TRUE(own->GetSequencer()->IsPaused());
  // Brings the master to 500 of 1000 ms, and the sound is set to the same. Sequencers frozen by
  // the finish would have stayed at 0.4 and 0.25.
  Advance(100);
  sound.since = 500;
  set->Update();
  EXPECT_FLOAT_EQ(0.5f, follower->GetSequencer()->GetProgress()) << "it follows its master";
  EXPECT_FLOAT_EQ(0.5f, sounded->GetSequencer()->GetProgress()) << "and the sound";
  set->RestartAllAnimations();
  EXPECT_FALSE(own->GetSequencer()->IsFinished());
}

TEST_F(ItemSetTest, FadeAllSetsHoldsThenFadesEverySet) {
  VisualItemSetList sets = {Filled(1), Filled(1)};
  // Two animations that would multiply to an alpha of 0.01. FadeAllSets has to replace them, not
  // add to them, for the size to be 1 and the alpha 1.0 below.
  sets[0]->AddTransparencyAnimation(Constant(0.1f));
  sets[0]->AddTransparencyAnimation(Constant(0.1f));
  morvanto::FadeAllSets(sets, &clock_, 400);
  for (VisualItemSet* set : sets) {
    ASSERT_EQ(1u, set->GetTransparencyAnimations().size());
    set->Update();
    EXPECT_FLOAT_EQ(1.0f, set->GetCurrentItem()->GetImage()->GetAlpha());
  }
  // The end of the hold: the alpha is still full at 400 ms, halfway down 200 ms later, and 0 at
  // the last check.
  Advance(400);
  sets[0]->Update();
  EXPECT_FLOAT_EQ(1.0f, sets[0]->GetCurrentItem()->GetImage()->GetAlpha());
  Advance(200);
  sets[0]->Update();
  EXPECT_NEAR(0.5f, sets[0]->GetCurrentItem()->GetImage()->GetAlpha(), 0.01);
  Advance(300);
  sets[0]->Update();
  // This set was last updated before the clock moved, yet one update brings it to 0: this fade
  // follows time, unlike SetEnabledFaded, which counts updates.
  sets[1]->Update();
  EXPECT_FLOAT_EQ(0.0f, sets[0]->GetCurrentItem()->GetImage()->GetAlpha());
  EXPECT_FLOAT_EQ(0.0f, sets[1]->GetCurrentItem()->GetImage()->GetAlpha());
}

// ---- clones ------------------------------------------------------------------------------------

TEST_F(ItemSetTest, ClonesOwnCopiesAndShareOnlyTheFrameAnimation) {
  VisualItemSet* source = Filled(3);
  AnimationPtr frames = Constant(0);
  source->SetAnimation(frames);
  source->AddPositionAnimation(Constant(7, 0));
  // Index, found flag and fade are moved off their defaults, so that the checks below can tell a
  // copied field from a freshly built one.
  source->SetCurrentIndex(1);
  source->SetFound(true);
  source->SetEnabledFaded(false);

  // The copy constructor enters the copy in the static clone list, and DestroyClones deletes it.
  // The test must neither delete it nor put it in sets_, or it would be freed twice.
  VisualItemSet* clone = new VisualItemSet(*source);
  ASSERT_EQ(1u, VisualItemSet::GetClones().size());
  EXPECT_EQ(clone, VisualItemSet::GetClones()[0]);
  EXPECT_EQ("zoo_cat", clone->GetName());
  EXPECT_FALSE(clone->IsEnabled());
  EXPECT_TRUE(clone->IsFound());
  EXPECT_EQ(1u, clone->GetCurrentIndex());
  EXPECT_EQ(VisualItemSet::kFadeSteps, clone->GetFadeCounter());
  EXPECT_EQ(3u, clone->GetItemCount());
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_NE(source->GetItem(i), clone->GetItem(i));
    EXPECT_EQ(source->GetItem(i)->GetImage()->GetPosition(), clone->GetItem(i)->GetImage()->GetPosition());
  }
  // The same animation object, not a copy, so moving its sequencer affects both sets. The position
  // animation stays with the source.
  EXPECT_EQ(frames, clone->GetAnimation());
  EXPECT_FALSE(clone->GetPositionAnimation());

  // Moving or tinting the clone leaves the source alone.
  clone->Move(TVec2(100, 0));
  clone->SetColor(TColor(0, 1, 0, 1));
  // Position (104, 4) is where Filled put item 1; the source's position animation has not been
  // applied, so it does not show here.
  EXPECT_EQ(TVec2(104, 4), source->GetItem(1)->GetImage()->GetPosition());
  EXPECT_EQ(TColor(1, 1, 1, 1), source->GetItem(1)->GetImage()->GetColor());
  // Both follow the one frame animation.
  frames->GetSequencer()->SetProgress(0.9f);
  source->ApplyFrameAnimation();
  clone->ApplyFrameAnimation();
  EXPECT_EQ(2u, source->GetCurrentIndex());
  EXPECT_EQ(2u, clone->GetCurrentIndex());

  // A source with holes gives a clone with the same holes.
  VisualItemSet holes("holes");
  holes.AddItem(Item(0));
  holes.AddItem(Item(2));
  VisualItemSet* holed = new VisualItemSet(holes);
  EXPECT_EQ(3u, holed->GetItemCount());
  EXPECT_EQ(nullptr, holed->GetItem(1));
  EXPECT_NE(nullptr, holed->GetItem(2));
  EXPECT_EQ(2u, VisualItemSet::GetClones().size());

  // Gone together (the leak checker sees their items go too).
  VisualItemSet::DestroyClones();
  EXPECT_TRUE(VisualItemSet::GetClones().empty());
  EXPECT_EQ(3u, source->GetItemCount());
  EXPECT_EQ(TVec2(4, 4), source->GetItem(0)->GetImage()->GetPosition());
}

}  // namespace
