/*
 * Three test screens on top of GameScreen. The first collects its example and button sets by name
 * prefix, and the rest of a button set's name is the language: a press finds the button, and
 * ShowLanguage turns that name into a set name and text keys. The second starts an endless-looking
 * disk movement at Init and adds an exchange effect when a click on the parrot arrives. The third
 * adds no behaviour of its own here. Movement in the second runs on the modal clock.
 */
#include "minigames/performance/performance_screens.h"

#include <memory>

#include "fw/window.h"
#include "shell/sequencer.h"
#include "toolkit/animation_tables.h"
#include "toolkit/callback.h"
#include "toolkit/effect_list.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {

FW_DEFINE_WINDOW(PerformanceScreen1, GameScreen)
FW_DEFINE_WINDOW(PerformanceScreen2, GameScreen)
FW_DEFINE_WINDOW(PerformanceScreen3, GameScreen)

namespace {

constexpr const char* kTextsDirectory = "map_menu/map/images/";
const char* const kSampleSets[] = {"performancescreen1_grobold", "performancescreen1_comicstrip",
                                   "performancescreen1_arial", "performancescreen1_garamont"};

// The set's first item (a text item) shows the text.
void SetFirstText(VisualItemManager& items, const char* setName, const std::string& text) {
  // A set without items is left as it is.
  if (VisualItem* first = items.GetSet(setName)->GetItem(0)) first->SetText(text);
}

}  // namespace

// ---- the language test -------------------------------------------------------------------------

PerformanceScreen1::PerformanceScreen1() = default;

// Both lists refer to sets of the scene, which belongs to the base class and is still there while
// this body runs.
PerformanceScreen1::~PerformanceScreen1() {
  mButtons.clear();
  mExamples.clear();
}

void PerformanceScreen1::Init(TWindowStyle& style) {
  // The order below matters: sets can be collected by prefix only once the items are loaded, and
  // ShowLanguage at the end needs the collected examples to switch them off.
  GameScreen::Init(style);
  mSceneItems->LoadItemsFromStyle(&style, "texts", kTextsDirectory, -1, false);
  LoadAnimationsFromStyle(*mSceneItems, &style, "texts", ModalClock(), 0, nullptr, nullptr);
  mExamples.clear();
  mSceneItems->CollectSetsByPrefix(mExamples, kExamplePrefix, nullptr);
  VisualItemSetList buttons;
  mSceneItems->CollectSetsByPrefix(buttons, kButtonPrefix, nullptr);
  SetSelectableAll(buttons, true);
  const std::string prefix = kButtonPrefix;
  for (VisualItemSet* set : buttons) {
    // The name without the prefix is the language, so "performancescreen1_pr_btngerman" gives
    // "german". The button carries it as its name, which OnMouseDown hands to ShowLanguage.
    const std::string language = set->GetName().substr(prefix.size());
    boost::shared_ptr<Callback> callback(
        new SimpleMethodCallback<PerformanceScreen1>(this, &PerformanceScreen1::OnLanguageButton));
    mButtons.Add(language, true, mSceneItems.get(), set->GetName(), set->GetName(), set->GetName(),
                 "", "menu_mouse_over", callback, "");
  }
  ShowLanguage("german");
}

void PerformanceScreen1::ShowLanguage(const std::string& language) {
  // All examples go off before the chosen one goes on, so no earlier language stays visible. For
  // "german" the set is "performancescreen1_pr_examplegerman" and the sample's key
  // "language_test_german".
  SetEnabledAll(mExamples, false);
  SetFirstText(*mSceneItems, "performancescreen1_title",
               GetScreenText("language_test_current_language", language));
  mSceneItems->GetSet(kExamplePrefix + language)->SetEnabled(true);
  const std::string sample = GetScreenText("language_test_" + language);
  for (const char* set : kSampleSets) SetFirstText(*mSceneItems, set, sample);
}

bool PerformanceScreen1::OnMouseDown(const TPoint& point) {
  // The language changes on the press, not on the release, and the base class still gets the
  // event.
  if (ItemButtonPtr button = mButtons.OnMouseButton(point)) ShowLanguage(button->GetName());
  return GameScreen::OnMouseDown(point);
}

bool PerformanceScreen1::OnMouseMove(const TPoint& point) {
  mButtons.OnMouseMove(point);
  return GameScreen::OnMouseMove(point);
}

bool PerformanceScreen1::OnMouseUp(const TPoint& point) {
  // Every release resets the buttons, wherever the pointer is by then.
  mButtons.ResetAll();
  return GameScreen::OnMouseUp(point);
}

// ---- the path and exchange test ----------------------------------------------------------------

PerformanceScreen2::PerformanceScreen2() = default;
PerformanceScreen2::~PerformanceScreen2() = default;

void PerformanceScreen2::Init(TWindowStyle& style) {
  GameScreen::Init(style);
  // This sequencer is shared with the arc animation below. Read as radians, its sweep of 270 is
  // nearly 43 full turns.
  boost::shared_ptr<Sequencer> loop = CreateBasicSequencer(3000, 1000, ModalClock(), false, false);
  // The test passes its sweep as it stands, in radians: the disk leaps round the circle.
  if (VisualItemSet* disk = mSceneItems->GetSet("performancescreen2_pr_disk", true))
    disk->AddPositionAnimation(
        CreateArcPathAnimation(TVec2(40, 40), TVec2(10, 40), 10, 270.0f, 3000, loop));
  if (VisualItemSet* parrot = mSceneItems->GetSet("performancescreen2_pr_parrot", true))
    parrot->SetSelectable(true);
}

bool PerformanceScreen2::OnSceneItemClicked(const TPoint&, VisualItemSet* set) {
  // The sets are looked up again at each click, and a missing one comes back as null. The test of
  // the clicked set against null matters: without a parrot in the content, a click on nothing
  // would otherwise equal the missing parrot.
  VisualItemSet* parrot = mSceneItems->GetSet("performancescreen2_pr_parrot", true);
  VisualItemSet* a = mSceneItems->GetSet("performancescreen2_pr_avatar1", true);
  VisualItemSet* b = mSceneItems->GetSet("performancescreen2_pr_avatar2", true);
  // Content without the avatars has nothing to swap.
  if (set != nullptr && set == parrot && a != nullptr && b != nullptr && mEffects)
    mEffects->Add(new ExchangeEffect(a, b, ModalClock(), 6000));
  return true;
}

// ---- the plain scene ---------------------------------------------------------------------------

PerformanceScreen3::PerformanceScreen3() = default;
PerformanceScreen3::~PerformanceScreen3() = default;

}  // namespace morvanto
