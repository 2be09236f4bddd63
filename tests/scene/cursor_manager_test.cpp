// The cursor manager on a headless display with virtual time: cursor families and names
// (merging, prefixes, families that lack a cursor), hot spots applied once per set and
// landing on the mouse point when drawn, the one-shot animation rule with its return to
// the previous cursor and the pending cursor, the system-cursor flag with the shell's
// set_cursor_visible, and every content error's exact message (in death tests).
#include "scene/cursor_manager.h"

#include <memory>
#include <string>

#include "../toolkit/item_test_util.h"
#include "fw/platform.h"
#include "fw/time.h"
#include "fw/window.h"
#include "fw/windowmanager.h"
#include "shell/startup_functions.h"
#include "toolkit/image.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

using itemtest::Argb;
using itemtest::LogLine;

const uint32_t kRed = Argb(255, 255, 0, 0);
const uint32_t kGreen = Argb(255, 0, 255, 0);
const uint32_t kBlue = Argb(255, 0, 0, 255);

// The cursor items of every test. The hot-spot markers are 2x2 pictures whose centres,
// (5, 4) and (11, 11), are the hot spots; every cursor picture is 16x16 at (0, 0), so its
// centre is loaded at (8, 8).
const char* const kItems =
    "{ { name = 'cursor_hotspot', image = { image = 'dot.png', x = 4, y = 3 } },"
    "  { name = 'cursor_hotspot2', image = { image = 'dot.png', x = 10, y = 10 } },"
    "  { name = 'cursor_marker' },"
    "  { name = 'cursor_default', image = { image = 'arrow.png' } },"
    "  { name = 'cursor_click', index = 0, image = { image = 'click0.png' } },"
    "  { name = 'cursor_click', index = 1, image = { image = 'click1.png' } },"
    "  { name = 'cursor_hand', image = { image = 'hand.png' } },"
    "  { name = 'cursor_drop', image = { image = 'hand.png' } },"
    "  { name = 'cursor_pick', image = { image = 'hand.png' } },"
    "  { name = 'cursor_wave', index = 0, image = { image = 'click0.png' } },"
    "  { name = 'cursor_wave', index = 1, image = { image = 'click1.png' } } }";

// Clicks animate over 200 ms in two frames; the waving arrow of the "waving" family too.
const char* const kAnimations =
    "{ { name = 'cursor_click', type = 'animation', animation_duration = 200, one_shot = true,"
    "    { time = 0 } },"
    "  { name = 'cursor_wave', type = 'animation', animation_duration = 100, one_shot = true,"
    "    { time = 0 } } }";

const char* const kFamilies =
    "{ { family_name = 'default', hotspot = 'cursor_hotspot',"
    "    { class_name = 'default', set_name = 'cursor_default' },"
    "    { class_name = 'on_click', set_name = 'cursor_click' },"
    "    { class_name = 'on_hold', set_name = 'cursor_hand' },"
    "    { class_name = 'on_drop', set_name = 'cursor_drop' } },"
    "  { family_name = 'improper_list', hotspot = 'cursor_hotspot2',"
    "    { class_name = 'default', set_name = 'cursor_default' },"
    "    { class_name = 'on_hold', set_name = 'cursor_drop' },"
    "    { class_name = 'on_hold', set_name = 'cursor_pick' },"
    "    { class_name = 'big_default', set_name = 'cursor_drop' } },"
    "  { family_name = 'lemurs', { class_name = 'on_click', set_name = 'cursor_click' } },"
    "  { family_name = 'waving',"
    "    { class_name = 'default', set_name = 'cursor_wave' },"
    "    { class_name = 'on_click', set_name = 'cursor_click' },"
    "    { class_name = 'on_hold', set_name = 'cursor_hand' } } }";

class CursorManagerTest : public itemtest::ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    Solid("cursors/dot.png", 2, 2, kBlue);
    // The arrow is red with one green texel at its hot spot (5, 4).
    ASSERT_TRUE(Picture("cursors/arrow.png", 16, 16,
                        [](int x, int y) { return x == 5 && y == 4 ? kGreen : kRed; }));
    Solid("cursors/click0.png", 16, 16, kRed);
    Solid("cursors/click1.png", 16, 16, kGreen);
    Solid("cursors/hand.png", 16, 16, kBlue);
    clock.Start();
    sPlatform->ShowCursor(true);
  }
  void TearDown() override {
    CursorManager::Destroy();
    CursorManager::SetUseSystemCursor(false);
    SetSystemCursorQuery(nullptr);
    sPlatform->ShowCursor(true);
    ItemTest::TearDown();
  }

  // A window style from a Lua constructor.
  std::unique_ptr<TWindowStyle> Style(const std::string& constructor) {
    return std::unique_ptr<TWindowStyle>(new TWindowStyle(Table(constructor).release()));
  }
  std::string StyleText(const std::string& families) {
    return std::string("{ cursor_items = ") + kItems +
           ", cursor_items_animations = " + kAnimations + ", cursors = " + families + " }";
  }
  // Creates the manager from the standard tables (or other families).
  CursorManager* Create(const std::string& families = kFamilies) {
    auto style = Style(StyleText(families));
    CursorManager::Init(style.get(), "cursor_items", "cursors", "cursors/", &clock);
    return CursorManager::GetInstance();
  }
  // Moves virtual time on and runs one frame of the manager.
  void Step(CursorManager* m, uint32_t ms) {
    fw::TimeSource::Advance(ms);
    m->Update();
  }
  static TVec2 Where(const VisualItemSet* set) {
    return VisualItemSet::GetCurrentImage(set)->GetPosition();
  }
  static std::string SetName(const VisualItemSet* set) { return set ? set->GetName() : "none"; }

  TClock clock;
};

#define EXPECT_VEC2(v, ex, ey)     \
  do {                             \
    const TVec2 v_ = (v);          \
    EXPECT_FLOAT_EQ(v_.x, (ex));   \
    EXPECT_FLOAT_EQ(v_.y, (ey));   \
  } while (0)

TEST_F(CursorManagerTest, InitSelectsTheDefaultCursorAndHidesThePlatformCursor) {
  EXPECT_EQ(CursorManager::GetInstance(), nullptr);
  CursorManager* m = Create();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(sPlatform->IsCursorShown());
  ASSERT_EQ(m->GetFamilies().size(), 4u);
  EXPECT_EQ(m->GetCurrentFamily(), m->GetFamily("default"));
  EXPECT_EQ(m->GetCurrentName(), "default");
  EXPECT_EQ(m->GetPreviousName(), "");
  EXPECT_EQ(SetName(m->GetCurrentSet()), "cursor_default");
  EXPECT_TRUE(m->IsVisible());
  EXPECT_FALSE(m->IsAnimating());
  // The cursor sets start disabled: only the manager draws them, as the cursor.
  EXPECT_FALSE(m->GetItems().GetSet("cursor_click")->IsEnabled());

  // A later call adds its tables to the same manager: a family of a known name is merged
  // (a later cursor of one name replacing the earlier), a new one appended.
  auto more = Style(
      "{ l_cursor_items = { { name = 'l_cursor_arrow', image = { image = 'hand.png' } } },"
      "  l_cursors = { { family_name = 'default',"
      "                  { class_name = 'on_drop', set_name = 'l_cursor_arrow' } },"
      "                { family_name = 'extra',"
      "                  { class_name = 'default', set_name = 'l_cursor_arrow' } } } }");
  CursorManager::Init(more.get(), "l_cursor_items", "l_cursors", "cursors/", &clock);
  EXPECT_EQ(CursorManager::GetInstance(), m);
  ASSERT_EQ(m->GetFamilies().size(), 5u);
  EXPECT_EQ(m->GetFamilies()[4]->name, "extra");
  const CursorFamily* family = m->GetFamily("default");
  EXPECT_EQ(SetName(family->cursors.at("on_drop")), "l_cursor_arrow");
  EXPECT_EQ(SetName(family->cursors.at("on_hold")), "cursor_hand");
  EXPECT_EQ(m->GetCurrentName(), "default");
  // Setting the same cursor again leaves the previous name alone.
  EXPECT_EQ(m->GetPreviousName(), "");

  CursorManager::Destroy();
  EXPECT_EQ(CursorManager::GetInstance(), nullptr);
  CursorManager::Destroy();  // nothing left to delete
}

TEST_F(CursorManagerTest, TheCursorStartsWhereTheMouseIs) {
  // The mouse came to rest on the last screen; the next screen's cursor starts there.
  TEvent move;
  move.mType = TEvent::kMouseMove;
  move.mPoint = TPoint(612, 345);
  sPlatform->GetWindowManager()->HandleEvent(move);
  CursorManager* m = Create();
  EXPECT_EQ(m->GetMousePoint(), TPoint(612, 345));
  EXPECT_VEC2(Where(m->GetCurrentSet()), 615, 349);
}

TEST_F(CursorManagerTest, CursorNamesAreLookedUpInTheCurrentFamily) {
  CursorManager* m = Create();
  struct Case {
    const char* name;
    const char* prefix;
    bool answer;
    const char* set;       // the current set afterwards
    const char* current;   // the current name afterwards
    const char* previous;  // the previous name afterwards
  };
  const Case cases[] = {
      {"on_hold", "", true, "cursor_hand", "on_hold", "default"},
      {"on_hold", "", true, "cursor_hand", "on_hold", "default"},  // same name: no shift
      {"on_drop", "", true, "cursor_drop", "on_drop", "on_hold"},
      {"nothing", "", false, "cursor_drop", "on_drop", "on_hold"},
      {"default", "big_", true, "cursor_default", "big_default", "on_drop"},  // name alone
      {"on_hold", "", true, "cursor_hand", "on_hold", "big_default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + c.name);
    EXPECT_EQ(m->SetCursor(c.name, c.prefix, false), c.answer);
    EXPECT_EQ(SetName(m->GetCurrentSet()), c.set);
    EXPECT_EQ(m->GetCurrentName(), c.current);
    EXPECT_EQ(m->GetPreviousName(), c.previous);
  }
  EXPECT_EQ(SetName(m->FindSet("on_click")), "cursor_click");
  EXPECT_EQ(m->FindSet("big_default"), nullptr);

  // Another family: the current name is set again in it; there a prefixed name exists.
  EXPECT_TRUE(m->SetFamily("improper_list"));
  EXPECT_EQ(m->GetCurrentFamily()->name, "improper_list");
  EXPECT_EQ(SetName(m->GetCurrentSet()), "cursor_pick");  // the later on_hold entry
  EXPECT_TRUE(m->SetCursor("default", "big_", false));
  EXPECT_EQ(SetName(m->GetCurrentSet()), "cursor_drop");
  EXPECT_EQ(m->FindSet("on_click"), nullptr);
  EXPECT_FALSE(m->SetCursor("on_click", "", false));
  EXPECT_FALSE(m->SetFamily("nobody"));
  EXPECT_EQ(m->GetCurrentFamily()->name, "improper_list");
}

TEST_F(CursorManagerTest, SelectingFamilies) {
  CursorManager* m = Create();
  // Selecting the current family changes nothing, and restarts nothing.
  ASSERT_TRUE(m->SetCursor("on_click", "", false));
  Step(m, 300);
  ASSERT_FALSE(m->IsAnimating());
  ASSERT_EQ(m->GetCurrentName(), "default");
  const boost::shared_ptr<Sequencer> click =
      m->GetItems().GetSet("cursor_click")->GetAnimationSequencer();
  ASSERT_TRUE(m->SetCursor("on_hold", "", false));
  EXPECT_TRUE(m->SetFamily("default"));
  EXPECT_EQ(m->GetCurrentName(), "on_hold");
  EXPECT_EQ(m->GetPreviousName(), "default");
  EXPECT_FALSE(m->IsAnimating());

  // A family without the current cursor becomes current, but the set stays: false.
  EXPECT_FALSE(m->SetFamily("lemurs"));
  EXPECT_EQ(m->GetCurrentFamily()->name, "lemurs");
  EXPECT_EQ(SetName(m->GetCurrentSet()), "cursor_hand");
  EXPECT_EQ(m->GetCurrentName(), "on_hold");

  // No family can be chosen while a one-shot animation runs.
  ASSERT_TRUE(m->SetCursor("on_click", "", false));
  ASSERT_TRUE(m->IsAnimating());
  EXPECT_FALSE(m->SetFamily("default"));
  EXPECT_FALSE(m->SetFamily("lemurs"));  // not even the current one
  EXPECT_EQ(m->GetCurrentFamily()->name, "lemurs");
  EXPECT_FALSE(click->IsPaused());
}

TEST_F(CursorManagerTest, AFamilyChosenWhileTheCursorAnimatesIsTakenWhenTheAnimationEnds) {
  // The scene picks its gameplay mode's family right after Init set the default cursor;
  // when that cursor animates, the choice was lost for good.
  const std::string families =
      "{ { family_name = 'default', { class_name = 'default', set_name = 'cursor_wave' } },"
      "  { family_name = 'improper_sill', { class_name = 'default', set_name = 'cursor_hand' } },"
      "  { family_name = 'lemurs',"
      "    { class_name = 'default', set_name = 'cursor_click' },"
      "    { class_name = 'on_hold', set_name = 'cursor_drop' } } }";
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "the animation is stopped" : "the animation ends");
    CursorManager* m = Create(families);
    ASSERT_TRUE(m->IsAnimating());
    EXPECT_FALSE(m->SetFamily("improper_sill"));
    EXPECT_FALSE(m->SetFamily("nowhere"));  // no such family: the choice stands
    EXPECT_EQ(m->GetCurrentFamily()->name, "default");
    if (stop) {
      StopCursorAnimation();
    } else {
      Step(m, 60);
      EXPECT_EQ(m->GetCurrentFamily()->name, "default");
      Step(m, 60);
    }
    EXPECT_EQ(m->GetCurrentFamily()->name, "improper_sill");
    EXPECT_EQ(SetName(m->GetCurrentSet()), "cursor_hand");
    EXPECT_EQ(m->GetPendingFamily(), "");
    CursorManager::Destroy();
  }

  // A family whose cursor animates in turn holds a pending cursor back until its end; a
  // family chosen directly meanwhile replaces the one held back.
  CursorManager* m = Create(families);
  EXPECT_FALSE(m->SetFamily("lemurs"));
  EXPECT_FALSE(m->SetCursor("on_hold", "", true));
  Step(m, 120);
  EXPECT_EQ(m->GetCurrentFamily()->name, "lemurs");
  EXPECT_EQ(SetName(m->GetCurrentSet()), "cursor_click");
  EXPECT_TRUE(m->IsAnimating());
  EXPECT_EQ(m->GetPendingName(), "on_hold");
  Step(m, 250);
  EXPECT_EQ(SetName(m->GetCurrentSet()), "cursor_drop");
  EXPECT_FALSE(m->IsAnimating());
}

TEST_F(CursorManagerTest, HotSpotsShiftEachSetOnceAndLandOnTheMousePoint) {
  CursorManager* m = Create();
  VisualItemSet* arrow = m->GetItems().GetSet("cursor_default");
  // Shifted by the first family's hot spot (5, 4) only, though two families use it.
  EXPECT_TRUE(m->IsPositioned("cursor_default"));
  EXPECT_VEC2(VisualItemSet::GetCurrentImage(arrow)->GetHotSpot(), 3, 4);
  EXPECT_VEC2(VisualItemSet::GetCurrentImage(m->GetItems().GetSet("cursor_drop"))->GetHotSpot(),
              3, 4);
  // A set only the second family uses takes its hot spot (11, 11); every frame moves.
  EXPECT_VEC2(VisualItemSet::GetCurrentImage(m->GetItems().GetSet("cursor_pick"))->GetHotSpot(),
              -3, -3);
  EXPECT_VEC2(m->GetItems().GetSet("cursor_click")->GetItem(1)->GetImage()->GetHotSpot(), 3, 4);
  // Sets no family names stay where they were loaded; a family without a hot spot
  // shifts nothing.
  EXPECT_FALSE(m->IsPositioned("cursor_hotspot"));
  EXPECT_VEC2(Where(m->GetItems().GetSet("cursor_hotspot")), 5, 4);
  EXPECT_VEC2(VisualItemSet::GetCurrentImage(m->GetItems().GetSet("cursor_wave"))->GetHotSpot(), 8,
              8);

  // The current set follows the mouse; a newly set cursor starts at the last point.
  m->SetPosition(TPoint(100, 200));
  EXPECT_EQ(m->GetMousePoint(), TPoint(100, 200));
  EXPECT_VEC2(Where(arrow), 103, 204);
  ASSERT_TRUE(m->SetCursor("on_hold", "", false));
  EXPECT_VEC2(Where(m->GetCurrentSet()), 103, 204);
  m->SetPosition(TPoint(300, 40));
  EXPECT_VEC2(Where(m->GetCurrentSet()), 303, 44);
  EXPECT_VEC2(Where(arrow), 103, 204);  // only the current set moves

  // Drawn, the hot-spot texel covers the mouse point.
  ASSERT_TRUE(m->SetCursor("default", "", false));
  m->SetPosition(TPoint(100, 200));
  ASSERT_EQ(m->GetDrawnImage(), VisualItemSet::GetCurrentImage(arrow));
  const std::vector<uint32_t> px = Frame([m] { m->Draw(); });
  EXPECT_RGB_NEAR(At(px, 100, 200), 0, 255, 0, 2);
  EXPECT_RGB_NEAR(At(px, 101, 200), 255, 0, 0, 2);
  EXPECT_RGB_NEAR(At(px, 100, 201), 255, 0, 0, 2);
  EXPECT_RGB_NEAR(At(px, 95, 196), 255, 0, 0, 2);    // the picture's top-left texel
  EXPECT_LT(drawtest::R(At(px, 94, 196)), 100);     // outside it
}

TEST_F(CursorManagerTest, AOneShotAnimationHoldsChangesBackAndReturnsToThePreviousCursor) {
  CursorManager* m = Create();
  VisualItemSet* click = m->GetItems().GetSet("cursor_click");
  fw::TimeSource::Advance(1000);  // the click's own timer ran out long ago
  ASSERT_TRUE(m->SetCursor("on_click", "", false));
  EXPECT_TRUE(m->IsAnimating());
  EXPECT_EQ(m->GetCurrentSet(), click);
  EXPECT_FALSE(click->GetAnimationSequencer()->IsFinished());

  // Changes are dropped, or kept as the one pending cursor when deferred.
  EXPECT_FALSE(m->SetCursor("on_drop", "", false));
  EXPECT_EQ(m->GetPendingName(), "");
  EXPECT_FALSE(m->SetCursor("on_drop", "", true));
  EXPECT_FALSE(m->SetCursor("on_hold", "", true));
  EXPECT_EQ(m->GetPendingName(), "on_hold");
  EXPECT_EQ(m->GetCurrentName(), "on_click");

  Step(m, 50);
  EXPECT_EQ(click->GetCurrentIndex(), 0u);
  Step(m, 60);  // past the half: the second frame
  EXPECT_EQ(click->GetCurrentIndex(), 1u);
  EXPECT_TRUE(m->IsAnimating());
  EXPECT_EQ(m->GetCurrentSet(), click);

  // At its end: back on the first frame, a brief return to the default cursor, then the
  // pending one.
  Step(m, 100);
  EXPECT_FALSE(m->IsAnimating());
  EXPECT_EQ(click->GetCurrentIndex(), 0u);
  EXPECT_FLOAT_EQ(click->GetAnimationSequencer()->GetProgress(), 0.0f);
  EXPECT_EQ(m->GetCurrentName(), "on_hold");
  EXPECT_EQ(m->GetPreviousName(), "default");
  EXPECT_EQ(SetName(m->GetCurrentSet()), "cursor_hand");
  EXPECT_EQ(m->GetPendingName(), "");

  // Without a pending cursor the return is the last word.
  ASSERT_TRUE(m->SetCursor("on_click", "", false));
  Step(m, 250);
  EXPECT_FALSE(m->IsAnimating());
  EXPECT_EQ(m->GetCurrentName(), "on_hold");
  EXPECT_EQ(m->GetPreviousName(), "on_click");

  // A cursor without a frame animation never holds anything back.
  EXPECT_TRUE(m->SetCursor("on_drop", "", true));
  EXPECT_FALSE(m->IsAnimating());
  EXPECT_EQ(m->GetCurrentName(), "on_drop");
  EXPECT_EQ(m->GetPendingName(), "");
}

TEST_F(CursorManagerTest, StoppingTheAnimationKeepsTheCursorAndThePendingName) {
  CursorManager* m = Create();
  VisualItemSet* click = m->GetItems().GetSet("cursor_click");
  StopCursorAnimation();  // nothing runs: nothing happens
  EXPECT_EQ(m->GetCurrentName(), "default");

  ASSERT_TRUE(m->SetCursor("on_click", "", false));
  EXPECT_FALSE(m->SetCursor("on_drop", "", true));
  Step(m, 150);
  ASSERT_EQ(click->GetCurrentIndex(), 1u);
  StopCursorAnimation();
  EXPECT_FALSE(m->IsAnimating());
  EXPECT_EQ(click->GetCurrentIndex(), 0u);
  EXPECT_TRUE(click->GetAnimationSequencer()->IsPaused());
  EXPECT_FLOAT_EQ(click->GetAnimationSequencer()->GetProgress(), 0.0f);
  EXPECT_EQ(m->GetCurrentName(), "on_click");  // no return, no pending cursor
  Step(m, 500);
  EXPECT_EQ(m->GetCurrentName(), "on_click");

  // The pending name waits, even through cursors set meanwhile, for the next end.
  EXPECT_EQ(m->GetPendingName(), "on_drop");
  ASSERT_TRUE(m->SetCursor("on_hold", "", false));
  EXPECT_EQ(m->GetPendingName(), "on_drop");
  ASSERT_TRUE(m->SetCursor("on_click", "", false));
  Step(m, 250);
  EXPECT_EQ(m->GetCurrentName(), "on_drop");
  EXPECT_EQ(m->GetPreviousName(), "on_hold");
  EXPECT_EQ(m->GetPendingName(), "");

  // Without a manager the stop is harmless.
  CursorManager::Destroy();
  StopCursorAnimation();
}

TEST_F(CursorManagerTest, TheReturnToAnAnimatedCursorDoesNotAnimateItAgain) {
  CursorManager* m = Create();
  // The waving family's default cursor is itself animated.
  ASSERT_TRUE(m->SetFamily("waving"));
  ASSERT_TRUE(m->IsAnimating());
  Step(m, 150);
  ASSERT_FALSE(m->IsAnimating());
  ASSERT_EQ(m->GetCurrentName(), "default");

  ASSERT_TRUE(m->SetCursor("on_click", "", false));
  Step(m, 250);
  // Back on the waving arrow at rest: the two cursors do not hand over to each other.
  EXPECT_EQ(m->GetCurrentName(), "default");
  EXPECT_EQ(SetName(m->GetCurrentSet()), "cursor_wave");
  EXPECT_FALSE(m->IsAnimating());
  EXPECT_EQ(m->GetCurrentSet()->GetCurrentIndex(), 0u);
  Step(m, 250);
  EXPECT_EQ(m->GetCurrentName(), "default");
  // Setting it outright still animates it.
  ASSERT_TRUE(m->SetCursor("on_hold", "", false));
  ASSERT_TRUE(m->SetCursor("default", "", false));
  EXPECT_TRUE(m->IsAnimating());
}

TEST_F(CursorManagerTest, TheSystemCursorFlagDecidesWhichCursorShows) {
  // Without a manager neither the flag nor the platform cursor changes.
  CursorManager::SetCursorVisible(false);
  EXPECT_TRUE(sPlatform->IsCursorShown());
  EXPECT_FALSE(IsSystemCursorWanted());

  CursorManager* m = Create();
  ASSERT_FALSE(sPlatform->IsCursorShown());
  ASSERT_NE(m->GetDrawnImage(), nullptr);

  struct Case {
    bool useSystem;
    bool visible;
    bool platformShown;
    bool drawn;
  };
  const Case cases[] = {
      {false, true, false, true},
      {false, false, false, false},
      {true, false, false, false},
      {true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.useSystem) + std::to_string(c.visible));
    sPlatform->ShowCursor(!c.platformShown);
    CursorManager::SetUseSystemCursor(c.useSystem);
    CursorManager::SetCursorVisible(c.visible);
    EXPECT_EQ(m->IsVisible(), c.visible);
    EXPECT_EQ(sPlatform->IsCursorShown(), c.platformShown);
    EXPECT_EQ(m->GetDrawnImage() != nullptr, c.drawn);
    EXPECT_EQ(IsSystemCursorWanted(), c.useSystem);
  }
}

TEST_F(CursorManagerTest, SetCursorVisibleKeepsTheSystemCursorWhileTheSceneWantsIt) {
  RegisterStartupFunctions(script_.get());
  auto run = [this](const char* statement) {
    ASSERT_TRUE(script_->DoLuaString(statement)) << statement;
  };
  CursorManager::SetUseSystemCursor(true);
  Create();
  run("set_cursor_visible(false)");
  EXPECT_TRUE(sPlatform->IsCursorShown());
  CursorManager::SetUseSystemCursor(false);
  run("set_cursor_visible(false)");
  EXPECT_FALSE(sPlatform->IsCursorShown());

  // Once the manager is gone the flag no longer counts, though it stays set.
  CursorManager::SetUseSystemCursor(true);
  CursorManager::Destroy();
  EXPECT_TRUE(CursorManager::UsesSystemCursor());
  run("set_cursor_visible(false)");
  EXPECT_FALSE(sPlatform->IsCursorShown());
  run("set_cursor_visible(true)");
  EXPECT_TRUE(sPlatform->IsCursorShown());
}

TEST_F(CursorManagerTest, WithoutTablesThereIsNoCursor) {
  auto style = Style("{ }");
  CursorManager::Init(style.get(), "cursor_items", "cursors", "cursors/", &clock);
  CursorManager* m = CursorManager::GetInstance();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->GetFamilies().empty());
  EXPECT_EQ(m->GetCurrentFamily(), nullptr);
  EXPECT_EQ(m->GetCurrentSet(), nullptr);
  EXPECT_FALSE(m->SetCursor("default", "", true));
  EXPECT_EQ(m->GetPendingName(), "");
  EXPECT_EQ(m->GetDrawnImage(), nullptr);
  m->SetPosition(TPoint(5, 5));
  m->Update();
  EXPECT_FALSE(sPlatform->IsCursorShown());
}

TEST_F(CursorManagerTest, EveryContentErrorStopsWithItsExactMessage) {
  struct Case {
    const char* families;
    const char* message;
  };
  const Case cases[] = {
      {"{ 5 }", "Malformed entry within cursor families table"},
      {"{ [1] = { family_name = 'default' }, [3] = { family_name = 'x' } }",
       "Malformed entry within cursor families table"},
      {"{ { family_name = 'default', 'cursor_default' } }",
       "Malformed entry within cursor class table."},
      {"{ { family_name = 'default', { class_name = 'default' } } }",
       "Malformed entry within class table, 'class_name' or 'set_name' missing."},
      {"{ { family_name = 'default', { set_name = 'cursor_default' } } }",
       "Malformed entry within class table, 'class_name' or 'set_name' missing."},
      {"{ { family_name = 'default', { class_name = 'default', set_name = 'cursor_none' } } }",
       "Set with name 'cursor_none' not found"},
      {"{ { family_name = 'default', hotspot = 'cursor_none' } }",
       "Set with name 'cursor_none' not found"},
      {"{ { family_name = 'default', hotspot = 'cursor_marker' } }",
       "Unable to find image for item set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.families);
    EXPECT_DEATH(Create(c.families), LogLine(c.message));
  }
}

}  // namespace
}  // namespace morvanto
