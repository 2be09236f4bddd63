// The game's own sample scenes played through the scene screen: the elephants' yard
// (listed items with a collection and a hidden star, visit 1), the polar shore (improper
// items, visit 7, with their tips) and the apes' island (the tutorial, visit 5). Clicks go
// to the screen at the centres of the items' pictures; the message windows are closed as
// soon as they open. Headless platform, virtual time.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/text.h"
#include "fw/windowmanager.h"
#include "scene/camera_hunt.h"
#include "scene/coll_list_items.h"
#include "scene/cursor_manager.h"
#include "scene/find_and_feed.h"
#include "scene/find_concrete.h"
#include "scene/find_gameplay.h"
#include "scene/find_improper.h"
#include "scene/game_screen.h"
#include "scene/gameplay_group.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene/minigame.h"
#include "scene_fixture.h"
#include "shell/extended_sound.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// Plays whole scenes through the screen's mouse handlers and checks the game state, the stored
// records and the HUD. Play opens a screen and sets screen_, which the lookups and clicks below
// dereference without a check, so they may run only after a successful Play and before Leave.
// GoogleTest builds a new fixture for each test, but a test may call Play several times, and then
// requesters_ goes on counting.
class SampleScenesTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    StartContent("sample-scenes");
    Settings::GetInstance()->CreateUser("Tester");
    GameState::Initialize();
  }

  // Opens the screen's own script as the map would after selecting the visit, then lets
  // the intro run (its requester closed at once) until play begins.
  GameScreen* Play(const std::string& screen, int visit, int mode) {
    // The visit, mode and rewards are chosen before the screen's script runs, in the order the map
    // would do it. The 10 and 5 set here are the parts of the 15 stars that the completion checks
    // expect.
    GameState* state = GameState::Instance();
    state->SelectVisitId(unsigned(visit));
    state->SelectGameplay(mode);
    state->SelectReward(10);
    state->SelectPausal(5);
    // After a Leave the main loop is still on the modal stack, so a second Play in the same test
    // must not open another one under the new screen.
    if (wm_->GetModalStack().empty()) {
      EXPECT_TRUE(wm_->GetScript()->DoLuaString("OpenModal{ type = 'TModalWindow', name = 'main_loop' }"));
    }
    // When the script opens no window Play returns null and screen_ is left unchanged. The tests
    // therefore wrap the call in ASSERT_NE, which ends the test before anything uses the pointer.
    TModalWindow* modal = wm_->PushModalScript("screens/" + screen + ".lua");
    if (modal == nullptr) return nullptr;
    screen_ = static_cast<GameScreen*>(modal->GetChildWindow("game_screen_window"));
    // A resumed record brings its phase back until the fade-in ends; then the intro runs.
    for (int i = 0; i < 100 && screen_->GetPhase() != kPhaseIntro; ++i) platform_->RunFrame();
    EXPECT_EQ(screen_->GetPhase(), kPhaseIntro);
    // Both waits are bounded, so a screen stuck in a phase fails the expectation after the loop
    // instead of hanging the run. Popping by name after each frame closes a requester as soon as
    // it shows, and the result of PopModal tells whether there was one to count.
    for (int i = 0; i < 600 && screen_->GetPhase() != kPhasePlay; ++i) {
      platform_->RunFrame();
      if (wm_->PopModal(GameScreen::kRequesterName)) ++requesters_;
    }
    // An EXPECT does not stop the helper: a screen that misses the play phase is still returned,
    // and the failure is reported beside those of the test itself.
    EXPECT_EQ(screen_->GetPhase(), kPhasePlay);
    return screen_;
  }
  // Leaves by the map button and lets the screen go.
  void Leave() {
    // The button does not end the screen at once; up to ten frames may pass until gameScreenAlive
    // drops. The ASSERT after them returns from this helper, not from the calling test. Clearing
    // screen_ keeps the pointer to the closed screen from being used again.
    screen_->OnMapButton();
    for (int i = 0; i < 10 && gameScreenAlive; ++i) platform_->RunFrame();
    ASSERT_FALSE(gameScreenAlive);
    screen_ = nullptr;
  }

  // The scene is searched before the HUD, so a name present in both gives the scene's set. This
  // lets the same helpers click on animals and on HUD buttons.
  VisualItemSet* Set(const std::string& name) const {
    VisualItemSet* set = screen_->GetSceneManager()->GetSet(name, true);
    return set ? set : screen_->GetHudManager()->GetSet(name);
  }
  // The centre is that of the bounding rectangle, by integer division: left 100 and right 164 give
  // x 132. The set must exist. The centre of a picture can be transparent, and a click there
  // misses the item, so such an animal needs a point of its own.
  TPoint CentreOf(const std::string& name) const {
    const TRect r = VisualItemSet::GetCurrentImage(Set(name))->GetBoundingRect();
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Press and release fall on the same point, and one frame runs after them. The checks that
  // follow a click thus see the scene one frame later, with the pick-up flight still in the effect
  // list.
  void Click(const TPoint& at) {
    screen_->OnMouseDown(at);
    screen_->OnMouseUp(at);
    platform_->RunFrame();
  }
  void ClickSet(const std::string& name) { Click(CentreOf(name)); }

  // Gives null when no mini-game is active or when it is not a find mode. Item dereferences the
  // result, so it must not be called once the mode is gone.
  GameScreen::FindGameplay* Mode() const {
    return dynamic_cast<GameScreen::FindGameplay*>(screen_->GetActiveMiniGame());
  }
  // An item is matched by the name of its first set alone; the names of further sets do not find
  // it, and an unknown name gives null.
  GameScreen::ManipulableItem* Item(const std::string& set) const {
    for (GameScreen::ManipulableItem* item : Mode()->GetItems())
      if (item->GetFirstSet()->GetName() == set) return item;
    return nullptr;
  }
  // The lines of the HUD that are not done, left to right: their texts.
  std::vector<std::string> OpenLines() const {
    // A line counts as done when it stands at kHudDoneX, whatever its text. The texts come in the
    // order of the entry list.
    std::vector<std::string> texts;
    for (GameScreen::HudEntry* entry : screen_->GetHudEntries().GetEntries())
      if (entry->GetPosition().x != GameScreen::kHudDoneX) texts.push_back(entry->GetText());
    return texts;
  }
  // The point the tip bubble shows at (its window stands 60 px above it).
  TVec2 TipAt() const {
    // The 60 added here undoes the bubble's offset: a window at y 420 points at y 480.
    const TVec2 window = VisualItemSet::GetCurrentImage(screen_->GetTipWindow())->GetPosition();
    return TVec2(window.x, window.y + 60);
  }
  // The last pick-up flight of the scene's effect list.
  SimplePick* LastFlight() const {
    // The list may still hold flights of earlier clicks. The loop keeps overwriting the result, so
    // the one latest in the list wins; null means that no flight is under way.
    SimplePick* last = nullptr;
    for (Effect* effect : *screen_->GetEffectList())
      if (auto* pick = dynamic_cast<SimplePick*>(effect)) last = pick;
    return last;
  }

  // Set by Play and cleared by Leave. The window belongs to the modal stack and is not deleted
  // here.
  GameScreen* screen_ = nullptr;
  // Requesters closed so far in this test, over all calls of Play and the end phases.
  int requesters_ = 0;
};

// Ten items but eight elements, since the three feathers share one line. The hat must stay last:
// the completion test takes the hidden star just before it, while the scene is still being played.
const char* const kElephantsOrder[] = {
    "elephants_li_calf",     "elephants_li_bucket",   "elephants_li_peanut",
    "elephants_mc_feather1", "elephants_mc_feather2", "elephants_mc_feather3",
    "elephants_li_ball",     "elephants_li_brush",    "elephants_li_drum",
    "elephants_li_hat"};

// Five elements are open at a time. Finishing one moves its line to the done place and opens the
// next, until all eight have a line.
TEST_F(SampleScenesTest, EightElementsShowFiveLinesAndEachDoneLineOpensOneMore) {
  ASSERT_NE(Play("elephants", 1, 3), nullptr);
  EXPECT_EQ(requesters_, 2) << "a profile's first scene explains itself before the intro";
  // The count in entries includes the done lines, while open lists the texts of the others.
  struct Step {
    const char* found;  // null: the scene as it opens
    size_t entries;
    std::vector<std::string> open;
  };
  // After the peanut three lines are done and five open, which makes the eight entries. From then
  // on no element is left to open: the first two feathers merely lower the count in their line,
  // and the third finishes it, leaving four open.
  const Step steps[] = {
      {nullptr, 5, {"Calf", "Bucket", "Peanut", "Feathers x3", "Ball"}},
      {"elephants_li_calf", 6, {"Bucket", "Peanut", "Feathers x3", "Ball", "Brush"}},
      {"elephants_li_bucket", 7, {"Peanut", "Feathers x3", "Ball", "Brush", "Drum"}},
      {"elephants_li_peanut", 8, {"Feathers x3", "Ball", "Brush", "Drum", "Hat"}},
      {"elephants_mc_feather1", 8, {"Feathers x2", "Ball", "Brush", "Drum", "Hat"}},
      {"elephants_mc_feather2", 8, {"Feathers x1", "Ball", "Brush", "Drum", "Hat"}},
      {"elephants_mc_feather3", 8, {"Ball", "Brush", "Drum", "Hat"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.found ? step.found : "opening");
    if (step.found) ClickSet(step.found);
    EXPECT_EQ(screen_->GetHudEntries().size(), step.entries);
    EXPECT_EQ(OpenLines(), step.open);
    // Open lines stand a step apart from x 405 on.
    int x = GameScreen::kHudFirstX;
    // The expected x moves on for open lines alone, so a gap left by a finished line would fail
    // here: the remaining lines must close up to the first place.
    for (GameScreen::HudEntry* entry : screen_->GetHudEntries().GetEntries()) {
      if (entry->GetPosition().x == GameScreen::kHudDoneX) continue;
      EXPECT_EQ(entry->GetPosition(), TPoint(x, GameScreen::kHudEntryY));
      x += int(GameScreen::kHudStep);
    }
  }
  // The index counts from zero, so 7 is the last of the eight elements.
  EXPECT_EQ(Mode()->GetGroup()->GetWindowLast(), 7);
  // One bit stands for a line, not for an item: 1 + 2 + 4 + 8 = 0x0F, with the three feathers
  // sharing the 8.
  EXPECT_EQ(screen_->GetHudDoneMask(), 0x0Fu) << "calf, bucket, peanut and the feathers";
}

// Single items show their line's text on the flight at once. Of the feathers only the last one
// does, and its text still reads "x1", the count before that feather is taken off. The calf comes
// last to show that open elements can be finished in any order.
TEST_F(SampleScenesTest, ACollectionsItemsFlyWithoutTextUntilTheirLineIsDone) {
  ASSERT_NE(Play("elephants", 1, 3), nullptr);
  struct Step {
    const char* found;
    const char* text;
  } steps[] = {{"elephants_li_bucket", "Bucket"},
               {"elephants_mc_feather1", ""},
               {"elephants_mc_feather2", ""},
               {"elephants_mc_feather3", "Feathers x1"},
               {"elephants_li_calf", "Calf"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.found);
    ClickSet(step.found);
    SimplePick* flight = LastFlight();
    ASSERT_NE(flight, nullptr);
    // A flight without a text graphic and one with an empty text are treated alike.
    EXPECT_EQ(flight->GetTextGraphic() ? flight->GetTextGraphic()->GetText() : std::string(),
              step.text);
    EXPECT_EQ(Item(step.found)->GetState(), kItemFound);
  }
}

// Checks the lookup order of the find's sound: a group named after the item in the scene's own
// database comes first, and the shared "animal_found" group serves items without one.
TEST_F(SampleScenesTest, TheScenesOwnSoundGroupReplacesAnimalFound) {
  ASSERT_NE(Play("elephants", 1, 3), nullptr);
  ExtendedSoundManager* sounds = ExtendedSoundManager::GetInstance();
  auto lastSound = [&] { return sounds->GetInstances().back()->GetSound().get(); };
  // Compares addresses, so the sound played must be the very object held by the group. The group
  // must exist in the database, since the result of GetGroup is dereferenced.
  auto inGroup = [](const SoundDatabase& db, const char* group, const ExtendedSound* sound) {
    for (const auto& member : *db.GetGroup(group))
      if (member.get() == sound) return true;
    return false;
  };
  // The calf has a group of its own in the scene's database; the bucket has none and is
  // an animal-mode find. The pick-up flight's sound comes after the find's: look at both.
  ClickSet("elephants_li_calf");
  // Two steps back from the end need at least two sounds; the ASSERT keeps the iterator from
  // running past the beginning.
  const size_t n = sounds->GetInstances().size();
  ASSERT_GE(n, 2u);
  auto it = sounds->GetInstances().end();
  std::advance(it, -2);
  EXPECT_TRUE(inGroup(screen_->GetSceneSounds(), "elephants_li_calf", (*it)->GetSound().get()));
  ClickSet("elephants_li_bucket");
  // The click has added sounds, so the position is taken anew from the end: second to last is the
  // find's sound, last the flight's.
  it = sounds->GetInstances().end();
  std::advance(it, -2);
  EXPECT_TRUE(inGroup(sounds->GetDatabase(), "animal_found", (*it)->GetSound().get()));
  EXPECT_TRUE(inGroup(sounds->GetDatabase(), "pickup_hold", lastSound()));
}

// The hidden star pays its 2 at once, and the last find pays 10 + 5, so the total is 17 before the
// end phases have run. The same total after them shows that they pay nothing more.
TEST_F(SampleScenesTest, CompletionRunsTheEndBackToTheMainLoopAndPaysOnce) {
  ASSERT_NE(Play("elephants", 1, 3), nullptr);
  GameState* state = GameState::Instance();
  const int stars = state->GetStars();
  for (const char* name : kElephantsOrder) {
    // The star hidden by the tree, before the last thing.
    if (std::string(name) == "elephants_li_hat") {
      ClickSet("elephants_pr_star");
      EXPECT_EQ(state->GetStars(), stars + 2);
    }
    ClickSet(name);
  }
  // Right after the last find the mode may already be gone or still be there and completed; both
  // are accepted.
  EXPECT_TRUE(Mode() == nullptr || Mode()->IsCompleted());
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(state->GetStars(), stars + 17) << "reward 10, the flat 5 and the star's 2";
  EXPECT_EQ(state->Record().finishedVisit, 1u);
  // The end phases, their requesters answered, lead back to the main loop.
  for (int i = 0; i < 3000 && gameScreenAlive; ++i) {
    platform_->RunFrame();
    if (wm_->PopModal(GameScreen::kRequesterName)) ++requesters_;
  }
  ASSERT_FALSE(gameScreenAlive);
  EXPECT_EQ(requesters_, 2 + 2) << "the debriefing and the did-you-know after the intro's two";
  // The screen has closed itself without Leave, so screen_ no longer points to a live window. From
  // here on the test reads the game state and the stored record.
  ScreenRecord stored;
  ASSERT_TRUE(state->FindSceneRecord(stored, 1));
  EXPECT_EQ(stored.progress, kProgressCompleted);
  EXPECT_EQ(stored.phase, kPhaseEnd);
  EXPECT_EQ(state->GetStars(), stars + 17);
}

TEST_F(SampleScenesTest, TheSolveKeyFindsEveryItemAlsoBeyondTheOpenWindow) {
  GameState::Instance()->Record().developerMode = 1;
  ASSERT_NE(Play("elephants", 1, 3), nullptr);
  // The hat belongs to the eighth element, and five are open at first. Without this check the test
  // would not show that the key reaches items outside the window.
  ASSERT_FALSE(Item("elephants_li_hat")->IsEnabled()) << "the hat's element is not open yet";
  screen_->OnKeyDown('2', 0);
  for (const char* name : kElephantsOrder) EXPECT_EQ(Item(name)->GetState(), kItemFound) << name;
  EXPECT_TRUE(Mode()->IsCompleted());
  EXPECT_FALSE(Mode()->IsActive());
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  // The record is looked up while the screen is still open: the end of the mode must be stored at
  // completion, not on leaving.
  ScreenRecord stored;
  ASSERT_TRUE(GameState::Instance()->FindSceneRecord(stored, 1));
  EXPECT_EQ(stored.modeActive[0], 0);
}

// Leaves with two finished elements and one of three feathers taken, so that the restore has to
// rebuild whole lines as well as a partly counted one.
TEST_F(SampleScenesTest, ARestoreBringsFoundItemsTheWindowAndTheDoneLinesBack) {
  ASSERT_NE(Play("elephants", 1, 3), nullptr);
  ClickSet("elephants_li_calf");
  ClickSet("elephants_mc_feather2");
  ClickSet("elephants_li_bucket");
  Leave();

  ASSERT_NE(Play("elephants", 1, 3), nullptr);
  // Two requesters at the first entry and one at the second: the explanation for a new profile
  // does not come again, but the intro does.
  EXPECT_EQ(requesters_, 3) << "every entry plays the intro";
  for (const char* name : {"elephants_li_calf", "elephants_li_bucket", "elephants_mc_feather2"}) {
    EXPECT_EQ(Item(name)->GetState(), kItemFound) << name;
    EXPECT_FALSE(Set(name)->IsEnabled()) << name;
  }
  EXPECT_EQ(Item("elephants_mc_feather1")->GetState(), kItemToFind);
  // The window first ended at index 4, and the two finished elements moved it to 6. The single
  // feather did not move it.
  EXPECT_EQ(Mode()->GetGroup()->GetWindowLast(), 6);
  // The calf's and the bucket's bits, 1 + 2; the feathers' line stays open with two to go.
  EXPECT_EQ(screen_->GetHudDoneMask(), 0x3u);
  EXPECT_EQ(OpenLines(), (std::vector<std::string>{"Peanut", "Feathers x2", "Ball", "Brush", "Drum"}));
  // Play goes on where it stopped.
  ClickSet("elephants_li_peanut");
  EXPECT_EQ(OpenLines(), (std::vector<std::string>{"Feathers x2", "Ball", "Brush", "Drum", "Hat"}));
}

// Each round takes one piece of litter, tries the next piece while the hand is full, and then uses
// the bin. The items go through to-find, held and found, and the HUD selection follows the held
// one.
TEST_F(SampleScenesTest, ImproperItemsAreTakenAndOnlyTheBinTakesThem) {
  ASSERT_NE(Play("polar_animals", 7, 0), nullptr);
  auto* mode = dynamic_cast<GameScreen::FindImproper*>(screen_->GetActiveMiniGame());
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetTrashBin(), Set("polar_animals_ba_trash"));
  EXPECT_TRUE(Set("polar_animals_ba_trash")->IsSelectable());
  const char* const litter[] = {"polar_animals_mc_paper8", "polar_animals_li_can",
                                "polar_animals_li_bottle", "polar_animals_li_bag"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(litter[i]);
    GameScreen::ManipulableItem* item = Item(litter[i]);
    ClickSet(litter[i]);
    EXPECT_EQ(item->GetState(), kItemHeld);
    EXPECT_EQ(mode->GetEventCode(), kSceneEventFound);
    EXPECT_EQ(screen_->GetSelectedHudEntry(), item->GetHudEntry());
    EXPECT_EQ(screen_->GetUsableHeldItem(), item);
    for (int f = 0; f < 20; ++f) platform_->RunFrame();
    EXPECT_EQ(CursorManager::GetInstance()->GetCurrentName(), CursorManager::kHoldCursor);
    // Another piece of litter, or its line on the HUD, does not take it.
    if (i + 1 < 4) {
      // Neither the next line nor the next piece may replace what is held. The last round has no
      // next piece, hence the guard.
      Click(Item(litter[i + 1])->GetHudEntry()->GetPosition());
      EXPECT_EQ(screen_->GetSelectedHudEntry(), item->GetHudEntry());
      ClickSet(litter[i + 1]);
      EXPECT_EQ(Item(litter[i + 1])->GetState(), kItemToFind);
      EXPECT_EQ(item->GetState(), kItemHeld);
      // The event code describes the latest click: the refused one resets the earlier
      // kSceneEventFound to -1.
      EXPECT_EQ(mode->GetEventCode(), -1);
    }
    ClickSet("polar_animals_ba_trash");
    EXPECT_EQ(item->GetState(), kItemFound);
    EXPECT_EQ(screen_->GetSelectedHudEntry(), nullptr);
    // The last piece reports completion in place of the trashing.
    EXPECT_EQ(mode->GetEventCode(), i + 1 < 4 ? kSceneEventTrashed : kSceneEventCompleted);
  }
  EXPECT_TRUE(mode->IsCompleted());
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
}

// The paper is in the bin and the can still in the hand when the player leaves. On return the can
// must not come back to the hand or to the scene, or its line could stay open.
TEST_F(SampleScenesTest, AnItemInTheHandCountsAsTrashedOnResume) {
  ASSERT_NE(Play("polar_animals", 7, 0), nullptr);
  ClickSet("polar_animals_mc_paper8");
  ClickSet("polar_animals_ba_trash");
  ClickSet("polar_animals_li_can");
  ASSERT_EQ(Item("polar_animals_li_can")->GetState(), kItemHeld);
  Leave();

  ASSERT_NE(Play("polar_animals", 7, 0), nullptr);
  EXPECT_EQ(Item("polar_animals_li_can")->GetState(), kItemFound);
  EXPECT_EQ(screen_->GetHudDoneMask(), 0x3u) << "its line is done with the rest";
  EXPECT_EQ(screen_->GetUsableHeldItem(), nullptr);
  // The next take stays in the hand and goes into the bin.
  ClickSet("polar_animals_li_bottle");
  EXPECT_EQ(screen_->GetUsableHeldItem(), Item("polar_animals_li_bottle"));
  ClickSet("polar_animals_ba_trash");
  EXPECT_EQ(Item("polar_animals_li_bottle")->GetState(), kItemFound);
  ScreenRecord stored;
  ASSERT_TRUE(GameState::Instance()->FindSceneRecord(stored, 7));
  // Paper, can and bottle, 1 + 2 + 4; the bag is still to be found.
  EXPECT_EQ(stored.doneHudLineMask, 0x7u);
}

TEST_F(SampleScenesTest, TheShoresListOfFishStaysShownAndTheSignShowsBothPlaces) {
  ASSERT_NE(Play("polar_animals", 7, 0), nullptr);
  // Nothing in a scene reveals its list: the fish lie about, shown and not collectable.
  GameScreen::CollListItems* list = screen_->GetListItems();
  // The ten fish are collectable list items whose list has not been started, so they are visible
  // but cannot be selected.
  ASSERT_EQ(list->GetItems().size(), 10u);
  EXPECT_EQ(list->GetListState(), GameScreen::CollListItems::kNotStarted);
  for (GameScreen::ManipulableItem* fish : list->GetItems()) {
    EXPECT_EQ(fish->GetState(), kItemShown);
    EXPECT_TRUE(fish->GetFirstSet()->IsEnabled());
    EXPECT_FALSE(fish->GetFirstSet()->IsSelectable());
  }
  ScreenRecord stored;
  ASSERT_TRUE(GameState::Instance()->FindSceneRecord(stored, 7));
  EXPECT_EQ(stored.listItemCounts[0], 10) << "counted at the fresh start";
  EXPECT_EQ(stored.listCountAtFreshStart, 1);
  // A click on a fish is a click on nothing the scene plays.
  ClickSet("polar_animals_ls_fish4");
  // Index 3 is the fish numbered 4, as the names count from one.
  EXPECT_EQ(list->GetItems()[3]->GetState(), kItemShown);
  EXPECT_EQ(screen_->GetCounters().successfulClicks, 0);

  ASSERT_EQ(screen_->GetHiddenItems().size(), 1u);
  EXPECT_TRUE(Set("polar_animals_hi_sign")->IsEnabled());
  EXPECT_FALSE(Set("polar_animals_hi_sign")->IsSelectable());
  EXPECT_TRUE(Set("polar_animals_hi_sign_place")->IsEnabled());
  EXPECT_FALSE(Set("polar_animals_hi_sign_silhouette")->IsEnabled()) << "an icon is never drawn by the HUD";
}

// One tip hands over to the next: the litter's is replaced when the paper is taken, and the bin's
// closes when the paper is thrown away.
TEST_F(SampleScenesTest, TheImproperTipsPointAtTheLitterThenTheBinAndClose) {
  ASSERT_NE(Play("polar_animals", 7, 0), nullptr);
  GameState* state = GameState::Instance();
  platform_->RunFrame();
  // Read before the click, while the paper still lies in its place.
  const TVec2 paper = VisualItemSet::GetCurrentImage(Set("polar_animals_mc_paper8"))->GetPosition();
  EXPECT_EQ(state->GetTipKind(), GameScreen::kTipImproperItem);
  // With the paper at y 500 the tip points at 480, so its window stands at 420.
  EXPECT_EQ(TipAt(), TVec2(paper.x, paper.y - 20)) << "just above the newspaper";
  ClickSet("polar_animals_mc_paper8");
  const TVec2 bin = VisualItemSet::GetCurrentImage(Set("polar_animals_ba_trash"))->GetPosition();
  EXPECT_EQ(state->GetTipKind(), GameScreen::kTipTrashCan);
  EXPECT_EQ(TipAt(), bin + TVec2(50, -80)) << "the tip moved to the bin";
  ClickSet("polar_animals_ba_trash");
  EXPECT_EQ(state->GetTipKind(), 0);
  EXPECT_FALSE(screen_->GetTipWindow()->IsEnabled());
  // Both tips are used up and no longer wait to be shown.
  EXPECT_FALSE(state->IsTipPending(39));
  EXPECT_FALSE(state->IsTipPending(40));
}

TEST_F(SampleScenesTest, TheTutorialLeadsFromTheMonkeyToTheHiddenStarsAndTheHint) {
  ASSERT_NE(Play("apes", 5, 1), nullptr);
  GameState* state = GameState::Instance();
  // These tips are placed by the hot spot of the set's first image, not by its position as in the
  // litter's tips. It is looked up at each step, since the set may have changed by then.
  auto hotSpot = [&](const std::string& set) {
    return Set(set)->GetItem(0)->GetImage()->GetHotSpot();
  };
  // Each step names the click that brings the tip, its kind, and the set and offset from which its
  // point is worked out.
  struct Step {
    const char* click;  // null: the scene as play begins
    int kind;
    std::string at;
    TVec2 offset;
  } steps[] = {
      {nullptr, GameScreen::kTipFirstObject, "apes_mc_monkey6", TVec2(5, -20)},
      {"apes_mc_monkey6", GameScreen::kTipHiddenStar, "apes_pr_star4", TVec2(5, -10)},
      {"apes_pr_star4", GameScreen::kTipSecondStar, "apes_pr_star5", TVec2(0, 0)},
      // Both stars taken: the tip goes, and the hint button's comes in the next frame.
      {"apes_pr_star5", GameScreen::kTipUseHint, GameScreen::kHintButtonSet, TVec2(0, 0)},
      {GameScreen::kHintButtonSet, GameScreen::kTipFirstHint, GameScreen::kHintButtonSet, TVec2(0, 0)},
  };
  const int stars = state->GetStars();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.click ? step.click : "play");
    if (step.click) ClickSet(step.click);
    // ClickSet has already run a frame. This one serves the opening step, which has no click, and
    // gives a tip that follows another one the frame it needs to appear.
    platform_->RunFrame();
    EXPECT_EQ(state->GetTipKind(), step.kind);
    EXPECT_EQ(TipAt(), hotSpot(step.at) + step.offset);
  }
  // Each star pays one and the hint costs one, a net gain of one.
  EXPECT_EQ(state->GetStars(), stars + 1 + 1 - 1) << "two hidden stars, one hint";
  for (uint32_t tip : {21u, 24u, 25u, 27u, 29u}) EXPECT_FALSE(state->IsTipPending(tip)) << tip;
}

TEST_F(SampleScenesTest, TheSavannahsAnimalsEatTheirFoods) {
  ASSERT_NE(Play("african_savannah", 3, 5), nullptr);
  auto* feeding = dynamic_cast<GameScreen::FindAndFeed*>(screen_->GetActiveMiniGame());
  ASSERT_NE(feeding, nullptr);
  ASSERT_EQ(feeding->GetFoods().size(), 2u) << "vegetables and meat; the trash is no food";
  // The two returns of the lambda must have the same type, so the null has to be cast to the item
  // pointer.
  auto food = [&](const std::string& name) {
    for (GameScreen::ManipulableItem* f : feeding->GetFoods())
      if (f->GetOwnSet()->GetName() == "african_savannah_fo_" + name) return f;
    return static_cast<GameScreen::ManipulableItem*>(nullptr);
  };
  // The giraffe's picture is empty at its centre (its neck is thin): it is fed on its back.
  const struct {
    const char* food;
    const char* animal;
    TPoint at;
  } meals[] = {{"vegetable", "zebra", CentreOf("african_savannah_li_zebra")},
               {"vegetable", "giraffe", TPoint(512, 285)},
               {"meat", "lion", CentreOf("african_savannah_li_lion")}};
  const int stars = GameState::Instance()->GetStars();
  for (const auto& meal : meals) {
    SCOPED_TRACE(meal.animal);
    // The food is taken from its HUD line anew for every meal. The ASSERT after it stops the test
    // if the hand is empty, as the click on the animal would then prove nothing.
    Click(food(meal.food)->GetHudEntry()->GetPosition());
    ASSERT_EQ(screen_->GetUsableHeldItem(), food(meal.food));
    Click(meal.at);
    EXPECT_FALSE(Set(std::string("african_savannah_li_") + meal.animal)->IsSelectable()) << "fed";
  }
  EXPECT_TRUE(feeding->IsCompleted());
  // The reward of 10 and the flat 5; no hidden star is taken here.
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 15);
}

// The player first picks a line and then the animal it asks for. The bear is clicked once before
// any line is picked, which costs no penalty and must leave it free to be found later in its turn.
TEST_F(SampleScenesTest, TheBeastsAnswerTheirLines) {
  ASSERT_NE(Play("beasts", 6, 6), nullptr);
  auto* concrete = dynamic_cast<GameScreen::FindConcrete*>(screen_->GetActiveMiniGame());
  ASSERT_NE(concrete, nullptr);
  ASSERT_EQ(screen_->GetHudEntries().size(), 3u);
  ClickSet("beasts_li_bear");
  EXPECT_EQ(screen_->GetRecord().penaltyPoints, 0) << "nothing asked yet";
  for (const char* animal : {"beasts_li_coyote", "beasts_li_bear", "beasts_li_raccoon"}) {
    Click(Item(animal)->GetHudEntry()->GetPosition());
    ClickSet(animal);
    EXPECT_EQ(Item(animal)->GetState(), kItemFound) << animal;
  }
  EXPECT_TRUE(concrete->IsCompleted());
}

// Two visits share one screen name, so records have to be told apart by the visit. The yard is
// left half done, the camera visit is played on the same calf, and the yard is then opened again.
TEST_F(SampleScenesTest, TheCameraVisitOfTheYardKeepsItsOwnRecordBesideTheFindVisits) {
  // Visit 1 on the yard: two things found, then left.
  ASSERT_NE(Play("elephants", 1, 3), nullptr);
  ClickSet("elephants_li_calf");
  ClickSet("elephants_li_bucket");
  Leave();
  // Visit 4 on the same screen: the camera photographs the herd's calf, then leaves.
  ASSERT_NE(Play("elephants", 4, 4), nullptr);
  auto* hunt = dynamic_cast<GameScreen::CameraHunt*>(screen_->GetActiveMiniGame());
  ASSERT_NE(hunt, nullptr);
  EXPECT_EQ(Item("elephants_li_calf")->GetState(), kItemToFind) << "the visit's own record";
  for (int i = 0; i < 70; ++i) platform_->RunFrame();
  ClickSet("elephants_li_calf");
  EXPECT_EQ(Item("elephants_li_calf")->GetState(), kItemFound);
  Leave();

  GameState* state = GameState::Instance();
  ScreenRecord yard, camera;
  ASSERT_TRUE(state->FindSceneRecord(yard, 1));
  ASSERT_TRUE(state->FindSceneRecord(camera, 4));
  EXPECT_EQ(yard.progress, 1);
  EXPECT_EQ(camera.progress, 1);
  EXPECT_EQ(yard.Name(), "elephants");
  EXPECT_EQ(camera.Name(), "elephants");
  // Both records bear the name "elephants" and yet take two slots, one for each visit. Leaving and
  // coming back must not add a third.
  EXPECT_EQ(state->Record().sceneSlotCount, 2u) << "one slot each, no orphan";

  // Back to visit 1: its finds are still its own.
  ASSERT_NE(Play("elephants", 1, 3), nullptr);
  EXPECT_EQ(Item("elephants_li_calf")->GetState(), kItemFound);
  EXPECT_EQ(Item("elephants_li_bucket")->GetState(), kItemFound);
  // The peanut was not touched in either visit, so it shows that the restore marks no more than
  // what was found.
  EXPECT_EQ(Item("elephants_li_peanut")->GetState(), kItemToFind);
}

}  // namespace
}  // namespace morvanto
