// Buttons made of item sets: which set each look enables, repaints only when the look
// changes (also with one set for every look), hover sounds and hover animations, clicks
// and moves through the button list with overlapping buttons, hiding, disabling and
// fading in, and the messages of missing sets and buttons.
#include <memory>
#include <string>
#include <vector>

#include "../framework/sound_test_helpers.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "item_test_util.h"
#include "shell/extended_sound.h"
#include "shell/sound_manager.h"
#include "test_support.h"
#include "toolkit/callback.h"
#include "toolkit/image.h"
#include "toolkit/item_button.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

using namespace itemtest;
using morvanto::Callback;
using morvanto::ExtendedSoundManager;
using morvanto::ItemButton;
using morvanto::ItemButtonList;
using morvanto::ItemButtonPtr;
using morvanto::VisualItemManager;
using morvanto::VisualItemSet;

namespace {

// Counts its calls into a log shared by the buttons of a test.
class LogCallback : public Callback {
 public:
  LogCallback(std::string name, std::string* log) : mName(std::move(name)), mLog(log) {}
  void Invoke() override { *mLog += mName + ";"; }

 private:
  std::string mName;
  std::string* mLog;
};

std::string Entry(const std::string& name, int x, int y, const std::string& image = "red.png",
                  const std::string& extra = "") {
  return "{ name = '" + name + "', image = { image = '" + image + "', x = " + std::to_string(x) +
         ", y = " + std::to_string(y) + " } " + extra + " }";
}

class ItemButtonTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    fw::TimeSource::UseVirtual(1000);
    clock_.Start();
    Solid("red.png", 20, 20, Argb(255, 255, 0, 0));
    Solid("blue.png", 20, 20, Argb(255, 0, 0, 255));
    Solid("green.png", 20, 20, Argb(255, 0, 255, 0));
    // 20 x 20, only its left half opaque.
    ASSERT_TRUE(Picture("half.png", 20, 20, [](int x, int) {
      return x < 10 ? Argb(255, 0, 255, 0) : Argb(0, 0, 0, 0);
    }));
    ASSERT_EQ(0, std::system(("mkdir -p '" + ContentPath("scripts") + "' '" +
                              ContentPath("sounds") + "'").c_str()));
    soundtest::WriteWav(ContentPath("sounds/hover.wav"), 44100, 1, 44100 * 3,
                        soundtest::Level(0.5f));
    testsupport::WriteFile(ContentPath("scripts/common_sounds.lua"),
                           "return { menu_mouse_over = { 'sounds/hover.wav' } }\n");
    ExtendedSoundManager::Create();
    ASSERT_NE(nullptr, ExtendedSoundManager::GetInstance());

    // Button "b": normal, pressed, over and hover sets; button "c" overlaps its right half.
    std::unique_ptr<TLuaTable> t =
        Table("{ " + Entry("b_na", 100, 100) + ", " + Entry("b_pr", 100, 100, "blue.png") + ", " +
              Entry("b_mo", 100, 100, "green.png") + ", " + Entry("b_hover", 0, 0, "green.png") +
              ", " + Entry("c_na", 110, 100) + ", " + Entry("c_mo", 110, 100, "green.png") +
              ", " + Entry("half_na", 300, 100, "half.png") + ", " +
              Entry("label", 400, 100, "blue.png") + ", " + Entry("plain", 0, 0, "blue.png") +
              " }");
    manager_.LoadItems(t.get(), "", -1, false);
    hover_ = manager_.GetSet("b_hover");
    hover_->AddTransparencyAnimation(morvanto::CreateFadeInAnimation(400, &clock_));
    fade_ = hover_->GetTransparencyAnimation()->GetSequencer();
    fade_->Pause();
    hover_->SetEnabled(false);
  }
  void TearDown() override {
    ExtendedSoundManager::Destroy();
    manager_.Clear();
    ItemTest::TearDown();
  }

  ItemButtonPtr Make(ItemButtonList& list, const std::string& name, const std::string& normal,
                     const std::string& pressed, const std::string& over,
                     const std::string& hover = "", const std::string& sound = "") {
    return list.Add(name, false, &manager_, normal, pressed, over, hover, sound,
                    boost::shared_ptr<Callback>(new LogCallback(name, &log_)), "");
  }
  // The enabled flags of the "b" sets as "na pr mo hover", "-" for an off set.
  std::string Look() {
    std::string s;
    for (const char* n : {"b_na", "b_pr", "b_mo", "b_hover"}) {
      if (!s.empty()) s += " ";
      s += manager_.GetSet(n)->IsEnabled() ? std::string(n).substr(2) : "-";
    }
    return s;
  }
  size_t Sounds() { return ExtendedSoundManager::GetInstance()->GetInstances().size(); }
  // Marks the screen clean; Repainted then tells whether anything asked for a repaint.
  void Clean() {
    TWindowManager::GetInstance()->DrawAll();
    ASSERT_FALSE(TWindowManager::GetInstance()->IsScreenDirty());
  }
  bool Repainted() { return TWindowManager::GetInstance()->IsScreenDirty(); }

  TClock clock_;
  VisualItemManager manager_;
  VisualItemSet* hover_ = nullptr;
  boost::shared_ptr<morvanto::Sequencer> fade_;
  std::string log_;
};

const TPoint kOnB(105, 110);      // on "b" only
const TPoint kOnBoth(115, 110);   // on "b" and "c"
const TPoint kAway(600, 600);

// ---- looks -------------------------------------------------------------------------------------

TEST_F(ItemButtonTest, ConstructionShowsTheNormalLookAndPlacesTheHoverSet) {
  ItemButtonList list;
  ItemButtonPtr b = Make(list, "b", "b_na", "b_pr", "b_mo", "b_hover");
  EXPECT_EQ("na - - -", Look());
  EXPECT_TRUE(b->IsVisible());
  EXPECT_TRUE(b->IsEnabled());
  EXPECT_FALSE(b->IsPressed());
  EXPECT_FALSE(b->IsHovered());
  // The hover image loaded at (10, 10) is placed relative to the normal image's centre.
  morvanto::Image* normal = VisualItemSet::GetCurrentImage(manager_.GetSet("b_na"));
  morvanto::Image* hover = VisualItemSet::GetCurrentImage(hover_);
  EXPECT_FLOAT_EQ(normal->GetPosition().x + 10, hover->GetPosition().x);
  EXPECT_FLOAT_EQ(normal->GetPosition().y + 10, hover->GetPosition().y);

  // Empty pressed and over names fall back to the normal set; a missing hover set is fine.
  ItemButtonPtr c = Make(list, "c", "c_na", "", "", "no_such_hover");
  EXPECT_EQ(manager_.GetSet("c_na"), c->GetPressedSet());
  EXPECT_EQ(manager_.GetSet("c_na"), c->GetOverSet());
  EXPECT_EQ(nullptr, c->GetHoverAnimationSet());
}

TEST_F(ItemButtonTest, EachStateEnablesTheSetsOfItsLook) {
  struct Case {
    const char* what;
    bool visible, enabled, hovered, pressed;
    const char* look;
  };
  const std::vector<Case> cases = {
      {"normal", true, true, false, false, "na - - -"},
      {"hovered", true, true, true, false, "- - mo hover"},
      {"pressed", true, true, false, true, "- pr - -"},
      // A press shows the pressed set; the hover animation is left as it was.
      {"pressed while hovered", true, true, true, true, "- pr - hover"},
      {"disabled shows the normal look", true, false, false, false, "na - - -"},
      {"disabled and hovered", true, false, true, false, "na - - -"},
      {"disabled and pressed", true, false, false, true, "na - - -"},
      {"hidden", false, true, false, false, "- - - -"},
      {"hidden and disabled", false, false, false, false, "- - - -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemButtonList list;
    ItemButtonPtr b = Make(list, "b", "b_na", "b_pr", "b_mo", "b_hover");
    b->OnMouseMove(c.hovered ? kOnB : kAway);
    b->SetPressed(c.pressed);
    b->UpdateSets();
    b->SetEnabled(c.enabled);
    b->SetVisible(c.visible);
    EXPECT_EQ(c.look, Look());
    EXPECT_EQ(c.hovered, b->IsHovered());
    // Back to normal for the next case.
    b->SetVisible(true);
    b->SetEnabled(true);
    b->SetPressed(false);
    b->OnMouseMove(kAway);
    b->UpdateSets();
    EXPECT_EQ("na - - -", Look());
  }
}

TEST_F(ItemButtonTest, TheHoverAnimationRestartsOnEnteringAndPausesOnLeaving) {
  ItemButtonList list;
  ItemButtonPtr b = Make(list, "b", "b_na", "b_pr", "b_mo", "b_hover");
  ASSERT_TRUE(fade_->IsPaused());
  b->OnMouseMove(kOnB);
  EXPECT_TRUE(hover_->IsEnabled());
  EXPECT_TRUE(fade_->IsRunning());
  fw::TimeSource::Advance(200);
  fade_->Update();
  const float halfway = fade_->GetProgress();
  EXPECT_NEAR(0.5f, halfway, 0.01f);
  // Moving inside changes nothing: the running fade is not restarted.
  b->OnMouseMove(TPoint(106, 111));
  fade_->Update();
  EXPECT_FLOAT_EQ(halfway, fade_->GetProgress());
  b->OnMouseMove(kAway);
  EXPECT_FALSE(hover_->IsEnabled());
  EXPECT_TRUE(fade_->IsPaused());
  // Entering again starts the fade from its beginning.
  b->OnMouseMove(kOnB);
  fade_->Update();
  EXPECT_TRUE(fade_->IsRunning());
  EXPECT_FLOAT_EQ(0.0f, fade_->GetProgress());
  // Hiding switches the hover set off.
  b->SetVisible(false);
  EXPECT_FALSE(hover_->IsEnabled());

  // A hover set without a transparency animation is only switched on and off.
  ItemButtonList other;
  ItemButtonPtr c = Make(other, "c", "c_na", "", "c_mo", "plain");
  VisualItemSet* plain = manager_.GetSet("plain");
  plain->SetEnabled(false);
  c->OnMouseMove(TPoint(125, 110));
  EXPECT_TRUE(plain->IsEnabled());
  c->OnMouseMove(kAway);
  EXPECT_FALSE(plain->IsEnabled());
}

TEST_F(ItemButtonTest, RepaintsOnlyWhenTheLookChanges) {
  ItemButtonList list;
  ItemButtonPtr b = Make(list, "b", "b_na", "b_pr", "b_mo");
  Clean();
  b->UpdateSets();
  b->OnMouseMove(kAway);
  EXPECT_FALSE(Repainted()) << "nothing changed";
  b->OnMouseMove(kOnB);
  EXPECT_TRUE(Repainted()) << "entering shows the over set";
  Clean();
  b->OnMouseMove(TPoint(106, 111));
  b->UpdateSets();
  EXPECT_FALSE(Repainted()) << "moving inside";
  b->SetEnabled(false);
  EXPECT_TRUE(Repainted()) << "disabling brings the normal look back";

  // One set for every look: only a change of visibility shows.
  ItemButtonList shared;
  ItemButtonPtr c = Make(shared, "c", "c_na", "", "");
  VisualItemSet* set = manager_.GetSet("c_na");
  Clean();
  c->OnMouseMove(TPoint(125, 110));
  EXPECT_TRUE(c->IsHovered());
  c->SetPressed(true);
  c->UpdateSets();
  c->OnMouseMove(kAway);
  c->SetEnabled(false);
  c->SetEnabled(true);
  EXPECT_TRUE(set->IsEnabled());
  EXPECT_FALSE(Repainted());
  c->SetVisible(false);
  EXPECT_FALSE(set->IsEnabled());
  EXPECT_TRUE(Repainted());
  Clean();
  c->SetVisible(true);
  EXPECT_TRUE(set->IsEnabled());
  EXPECT_TRUE(Repainted());
}

// ---- hit tests ---------------------------------------------------------------------------------

TEST_F(ItemButtonTest, HitTestsCoverEverySetOfTheButton) {
  ItemButtonList list;
  // The over set "c_mo" reaches 10 px further right than the normal set "b_na".
  ItemButtonPtr b = Make(list, "b", "b_na", "", "c_mo");
  EXPECT_TRUE(b->HitTest(kOnB));
  EXPECT_FALSE(b->HitTest(TPoint(125, 110))) << "the over set is off";
  b->OnMouseMove(kOnB);
  EXPECT_TRUE(b->HitTest(TPoint(125, 110))) << "the over set shows";

  // The clear half of an image hits only a box-only button.
  ItemButtonPtr alpha = list.Add("alpha", false, &manager_, "half_na", "", "", "", "", {}, "");
  ItemButtonPtr box = list.Add("box", true, &manager_, "half_na", "", "", "", "", {}, "");
  EXPECT_TRUE(alpha->HitTest(TPoint(305, 110)));
  EXPECT_FALSE(alpha->HitTest(TPoint(315, 110)));
  EXPECT_TRUE(box->HitTest(TPoint(315, 110)));

  // A text set of the button takes clicks as well.
  ItemButtonPtr text = list.Add("text", false, &manager_, "half_na", "", "", "", "", {}, "label");
  EXPECT_TRUE(text->HitTest(TPoint(410, 110)));
  EXPECT_FALSE(alpha->HitTest(TPoint(410, 110)));
}

// ---- the list ----------------------------------------------------------------------------------

TEST_F(ItemButtonTest, OverlappingButtonsClickTheFirstAndReportTheLastOnMoves) {
  ItemButtonList list;
  ItemButtonPtr b = Make(list, "b", "b_na", "b_pr", "b_mo");
  ItemButtonPtr c = Make(list, "c", "c_na", "", "c_mo");
  EXPECT_EQ(c, list.OnMouseMove(kOnBoth));
  EXPECT_TRUE(b->IsHovered());
  EXPECT_TRUE(c->IsHovered());
  EXPECT_EQ(b, list.OnMouseMove(kOnB));
  EXPECT_EQ(ItemButtonPtr(), list.OnMouseMove(kAway));

  EXPECT_EQ(b, list.OnMouseButton(kOnBoth));
  EXPECT_EQ("b;", log_);
  EXPECT_TRUE(b->IsPressed());
  EXPECT_FALSE(c->IsPressed());
  EXPECT_EQ("- pr - -", Look());

  // A click elsewhere releases the press; nothing is called.
  EXPECT_EQ(ItemButtonPtr(), list.OnMouseButton(kAway));
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ("b;", log_);

  // A disabled or hidden first button lets the click through to the one below.
  b->SetEnabled(false);
  EXPECT_EQ(c, list.OnMouseButton(kOnBoth));
  b->SetEnabled(true);
  b->SetVisible(false);
  EXPECT_EQ(c, list.OnMouseButton(kOnBoth));
  EXPECT_EQ("b;c;c;", log_);
  EXPECT_EQ(c, list.OnMouseButton(TPoint(125, 110)));
  EXPECT_TRUE(c->IsPressed());

  // A press lasts until the next move or ResetAll.
  list.OnMouseMove(TPoint(125, 111));
  EXPECT_FALSE(c->IsPressed());
  list.OnMouseButton(TPoint(125, 110));
  list.ResetAll();
  EXPECT_FALSE(c->IsPressed());
  EXPECT_TRUE(manager_.GetSet("c_mo")->IsEnabled()) << "still hovered after the reset";

  EXPECT_EQ(c, list.FindByName("c"));
  // A button without a callback can still be pressed.
  ItemButtonList silent;
  ItemButtonPtr s = silent.Add("s", false, &manager_, "b_na", "b_pr", "", "", "", {}, "");
  b->SetVisible(true);
  EXPECT_EQ(s, silent.OnMouseButton(kOnB));
}

TEST_F(ItemButtonTest, ACallbackMayEmptyTheListItWasCalledFrom) {
  struct Clearer : Callback {
    ItemButtonList* list = nullptr;
    void Invoke() override { list->clear(); }
  };
  ItemButtonList list;
  auto clearer = boost::shared_ptr<Clearer>(new Clearer);
  clearer->list = &list;
  list.Add("b", false, &manager_, "b_na", "b_pr", "b_mo", "", "", clearer, "");
  ItemButtonPtr pressed = list.OnMouseButton(kOnB);
  ASSERT_TRUE(pressed);
  EXPECT_EQ("b", pressed->GetName());
  EXPECT_TRUE(list.empty());
}

TEST_F(ItemButtonTest, EnteringPlaysTheHoverSoundOnceAndADisabledButtonIsSilent) {
  ItemButtonList list;
  ItemButtonPtr b = Make(list, "b", "b_na", "b_pr", "b_mo", "", "menu_mouse_over");
  ASSERT_EQ(0u, Sounds());
  list.OnMouseMove(kOnB);
  ASSERT_EQ(1u, Sounds());
  // Played on channel 0 at full volume, and not held by the button.
  const auto sound = ExtendedSoundManager::GetInstance()->GetInstances().front();
  EXPECT_EQ(0, sound->GetChannel());
  EXPECT_FLOAT_EQ(1.0f, sound->GetVolume());
  EXPECT_EQ(2, sound.use_count()) << "only the manager's list and this test hold it";
  list.OnMouseMove(TPoint(106, 111));
  list.OnMouseMove(TPoint(110, 112));
  EXPECT_EQ(1u, Sounds()) << "moving inside";
  list.OnMouseMove(kAway);
  EXPECT_EQ(1u, Sounds()) << "leaving";
  list.OnMouseMove(kOnB);
  EXPECT_EQ(2u, Sounds()) << "entering again";

  list.OnMouseMove(kAway);
  b->SetEnabled(false);
  list.OnMouseMove(kOnB);
  EXPECT_TRUE(b->IsHovered());
  EXPECT_EQ(2u, Sounds()) << "disabled";

  // A button without a hover sound plays nothing.
  ItemButtonList quiet;
  Make(quiet, "c", "c_na", "", "c_mo");
  quiet.OnMouseMove(TPoint(125, 110));
  EXPECT_EQ(2u, Sounds());
}

// ---- showing and hiding ------------------------------------------------------------------------

TEST_F(ItemButtonTest, HidingAPressedButtonClearsThePress) {
  ItemButtonList list;
  ItemButtonPtr b = Make(list, "b", "b_na", "b_pr", "b_mo", "b_hover");
  ASSERT_EQ(b, list.OnMouseButton(kOnB));
  ASSERT_TRUE(b->IsPressed());
  b->SetVisible(false);
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ("- - - -", Look());
  b->SetVisible(true);
  EXPECT_EQ("na - - -", Look());
  EXPECT_EQ(ItemButtonPtr(), list.OnMouseButton(kAway));

  // Disabling a hidden pressed button also clears the press; a visible one keeps it.
  b->SetPressed(true);
  b->SetEnabled(false);
  EXPECT_TRUE(b->IsPressed());
  b->SetEnabled(true);
  EXPECT_EQ("- pr - -", Look());
  b->SetVisible(false);
  b->SetPressed(true);
  b->SetEnabled(false);
  EXPECT_FALSE(b->IsPressed());
}

TEST_F(ItemButtonTest, ShowFadedFadesTheNormalSetInOnlyForAHiddenButton) {
  ItemButtonList list;
  ItemButtonPtr b = Make(list, "b", "b_na", "b_pr", "b_mo");
  VisualItemSet* normal = manager_.GetSet("b_na");
  b->ShowFaded();
  EXPECT_FALSE(normal->IsFading()) << "a visible button is left alone";

  b->SetVisible(false);
  b->ShowFaded();
  EXPECT_TRUE(b->IsVisible());
  EXPECT_TRUE(normal->IsFading());
  EXPECT_FALSE(normal->GetCurrentItem()->IsEnabled()) << "not shown until the fade ends";
  for (int i = 0; i < VisualItemSet::kFadeSteps; ++i) normal->Update();
  EXPECT_FALSE(normal->IsFading());
  EXPECT_TRUE(normal->IsEnabled());
  EXPECT_TRUE(normal->GetCurrentItem()->IsEnabled());
  EXPECT_EQ("na - - -", Look());
}

// ---- messages ----------------------------------------------------------------------------------

TEST_F(ItemButtonTest, MissingSetsAndButtonsStopTheProgram) {
  struct Case {
    const char *normal, *pressed, *over, *text, *message;
  };
  const std::vector<Case> cases = {
      {"nope", "", "", "", "Normal set 'nope' used by button was not found"},
      {"b_na", "nope", "", "", "Pressed set 'nope' used by button was not found"},
      {"b_na", "", "nope", "", "Over set 'nope' used by button was not found"},
      {"b_na", "", "", "nope", "Text set 'nope' used by button was not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ItemButtonList list;
    EXPECT_DEATH(list.Add("x", false, &manager_, c.normal, c.pressed, c.over, "", "", {}, c.text),
                 LogLine(c.message));
  }
  ItemButtonList list;
  Make(list, "b", "b_na", "", "");
  EXPECT_DEATH(list.FindByName("exit"), LogLine("Unable to find button with name 'exit'"));
}

}  // namespace
