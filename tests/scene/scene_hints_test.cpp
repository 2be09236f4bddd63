// The pond sample scene's hint button, star texts and clickable parts, on the virtual
// clock: what a hint costs and shows, its recharge, the requester of a player without
// stars, the stars a clickable hands out once per profile and what that does to a running
// recharge, the gate of an enabling animation, hovers, and the sparkles that point at an
// undiscovered clickable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/event.h"
#include "scene/game_screen.h"
#include "scene_end_fixture.h"
#include "shell/game_state.h"
#include "shell/sequencer.h"
#include "toolkit/effect_list.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "toolkit/spin_tint_effect.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// Frames of 16 ms in `ms` (rounded down).
constexpr int FramesIn(int ms) { return ms / 16; }

// The cat hands out two stars, once.
const char* const kStarCat =
    ", clickable_parts = { { name = 'pond_cat', action_to_do = 'take', action_type = 'click',"
    " stars_to_add = 2, sound = 'chirp' } }";

// Each test opens the pond through Open, reaches the play phase with Play, then presses or clicks
// and reads the outcome from the game state, the HUD texts, the effect list and the sounds noted
// so far.
class SceneHintsTest : public scenetest::SceneEndFixture {
 protected:
  // StartPond's default step of 16 ms is what FramesIn divides by, so another step here would
  // shift the timings the tests expect. It also selects the reward of 10 and the pausal of 5.
  void SetUp() override { StartPond("scene-hints"); }

  // Click runs one frame after the mouse events, so a press moves the clock by 16 ms, notes its
  // sounds and closes a requester it opened.
  void PressHint() { Click(CentreOf(GameScreen::kHintButtonSet)); }
  std::string HudText(const char* set) const { return Set(set)->GetItem(0)->GetText(); }
  // The cast also accepts classes derived from E. The result is a snapshot of the list, so take it
  // anew after running frames.
  template <class E>
  std::vector<E*> EffectsOf() const {
    std::vector<E*> out;
    for (Effect* effect : *screen_->GetEffectList())
      if (auto* e = dynamic_cast<E*>(effect)) out.push_back(e);
    return out;
  }
  // The particle effects following the set.
  size_t ParticlesOn(const VisualItemSet* set) const {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (ParticlesEffect* effect : EffectsOf<ParticlesEffect>()) n += effect->GetFollowedSet() == set;
    return n;
  }
  const boost::shared_ptr<Sequencer>& Recharge() const { return screen_->GetHintRecharge(); }
  // A paused recharge counts as not running, just like a finished one, so a loop on this stops in
  // either case.
  bool Recharging() const { return !Recharge()->IsFinished() && !Recharge()->IsPaused(); }
};

TEST_F(SceneHintsTest, AHintCostsAStarBlinksTheItemToFindAndRechargesForFortySeconds) {
  GameState* state = GameState::Instance();
  state->AddStars(3);
  ASSERT_NE(Open(), nullptr);
  Play();
  VisualItemSet* reeds = Set("reeds");
  PressHint();
  EXPECT_EQ(state->GetStars(), 2);
  EXPECT_EQ(HudText(GameScreen::kPlayerStarsSet), "2");
  // A hint is counted twice: in the screen's own counters and in the profile's record.
  EXPECT_EQ(screen_->GetCounters().hintsUsed, 1);
  EXPECT_EQ(state->Record().hintsUsed, 1u);
  EXPECT_EQ(Played("hint_used"), 1);
  EXPECT_EQ(Played("hint_eff"), 1);
  EXPECT_EQ(screen_->GetHintTarget(), reeds);
  ASSERT_EQ(EffectsOf<TintBlinkEffect>().size(), 1u);
  EXPECT_EQ(EffectsOf<TintBlinkEffect>()[0]->GetSet(), reeds);
  EXPECT_EQ(EffectsOf<SimplePick>().size(), 1u) << "a star flies to the item";
  EXPECT_TRUE(Recharging());
  EXPECT_TRUE(Set(GameScreen::kHintButtonSet)->GetItem(0)->IsClipEnabled());
  EXPECT_NE(screen_->GetHintStars(), nullptr) << "the circling stars wait in their chain";

  // While it recharges a press costs nothing and shows nothing.
  PressHint();
  EXPECT_EQ(state->GetStars(), 2);
  EXPECT_EQ(screen_->GetCounters().hintsUsed, 1);
  EXPECT_EQ(Played("hint_bad"), 1);
  EXPECT_EQ(EffectsOf<TintBlinkEffect>().size(), 1u);

  // Half way the icon has filled half its height from the bottom.
  Frames(FramesIn(20000));
  // 1250 frames of 16 ms make 20000 of the 40000 ms, so the clip's top is expected 32 pixels below
  // 711, at 743. The two presses ran a frame each as well, which the tolerance of 2 covers.
  const TRect clip = Set(GameScreen::kHintButtonSet)->GetItem(0)->GetClipRect();
  EXPECT_NEAR(clip.top, 711 + 32, 2);
  EXPECT_EQ(clip.bottom - clip.top, 40);
  // Found, the hinted item loses its stars.
  Click(CentreOf("reeds"));
  Frame();
  EXPECT_EQ(screen_->GetHintStars(), nullptr);
}

TEST_F(SceneHintsTest, TheRechargeEndsWithTheIconSelectableAndUnclipped) {
  // Exactly one star: the first press spends it, so the press after the recharge finds the balance
  // at zero.
  GameState::Instance()->AddStars(1);
  ASSERT_NE(Open(), nullptr);
  Play();
  PressHint();
  int frames = 0;
  // The limit of 3125 frames ends the loop if the recharge never does; the count then gives 50000
  // ms and fails the check below. The frame run inside PressHint is not counted, which the
  // tolerance of three frames allows for.
  while (Recharging() && frames < FramesIn(50000)) {
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames * 16, 40000, 48);
  EXPECT_EQ(Played("hint_charged"), 1);
  EXPECT_FALSE(Set(GameScreen::kHintButtonSet)->GetItem(0)->IsClipEnabled());
  EXPECT_TRUE(Set(GameScreen::kHintButtonSet)->IsSelectable());
  // The hint is ready again; without stars it only sounds.
  PressHint();
  EXPECT_EQ(Played("bad_sound_star"), 1);
  EXPECT_FALSE(Recharging());
}

TEST_F(SceneHintsTest, WithoutStarsTheHintExplainsItselfOncePerProfileAfterAFirstVisit) {
  for (bool completedOne : {false, true}) {
    SCOPED_TRACE(completedOne);
    GameState* state = GameState::Instance();
    state->ResetProgress();
    state->SelectVisitId(3);
    state->SelectGameplay(1);
    // Visit 4 is the other entry of the catalogue, so a visit has been completed while the pond
    // itself is still open.
    if (completedOne) state->MarkVisitDone(4);
    // The recorder scripts append to this global for as long as the script state lives, so it is
    // emptied for each pass.
    ASSERT_TRUE(wm_->GetScript()->DoLuaString("opened = {}"));
    // Only the tally is cleared. seen_ keeps the instances already noted, so a sound left from the
    // previous pass is not counted again.
    played_.clear();
    ASSERT_NE(Open(), nullptr);
    Play();
    // Two presses in a row: both must sound, but the second must not open the requester again.
    PressHint();
    PressHint();
    std::vector<std::string> requesters;
    // The same list also takes the entries of the reward, intro and did-you-know scripts, so only
    // those with the requester's tag are kept.
    for (const std::string& opened : Opened())
      if (opened.rfind("requester:", 0) == 0) requesters.push_back(opened);
    EXPECT_EQ(requesters, completedOne ? std::vector<std::string>{"requester:#No stars"}
                                       : std::vector<std::string>{});
    EXPECT_EQ(Played("bad_sound_star"), 2);
    EXPECT_EQ(state->GetStars(), 0);
    EXPECT_FALSE(Recharging());
    EXPECT_EQ(screen_->GetHintTarget(), nullptr);
    wm_->DestroyAll();
  }
}

TEST_F(SceneHintsTest, AStarTakenDuringTheRechargeLeavesItTwoSeconds) {
  struct Case {
    // A take cuts the remaining time to two seconds but never lengthens it. After 10 s some 30 s
    // are left and become 2 s; after 39 s only 1 s is left and stays as it is.
    int takenAfterS;
    int endsAfterMs;  // after the take
  } cases[] = {{10, 2000}, {39, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.takenAfterS);
    GameState* state = GameState::Instance();
    // The first pass records the cat's star as taken in the profile. Without the reset the cat
    // would be hidden in the second pass and its click would give nothing.
    state->ResetProgress();
    state->SelectVisitId(3);
    state->SelectGameplay(1);
    state->AddStars(1);
    played_.clear();
    ASSERT_NE(Open("GameScreen", kStarCat), nullptr);
    Play();
    PressHint();
    Frames(FramesIn(c.takenAfterS * 1000));
    Click(CentreOf("pond_cat"));
    // One star at the start, less one for the hint, plus the cat's two.
    EXPECT_EQ(state->GetStars(), 2);
    EXPECT_EQ(HudText(GameScreen::kPlayerStarsSet), "2");
    EXPECT_EQ(Played("take_star"), 1);
    EXPECT_EQ(Played("chirp"), 1);
    EXPECT_TRUE(Set("pond_cat")->IsFound());
    EXPECT_FALSE(Set("pond_cat")->IsEnabled()) << "its copy flies to the star icon";
    EXPECT_TRUE(state->Record().IsStarTaken(uint32_t(state->FindScreenIndex("pond")), 0));
    int frames = 0;
    while (Recharging() && frames < FramesIn(50000)) {
      Frame();
      ++frames;
    }
    // The frame inside Click is not counted, and FramesIn rounds 39 s down to 2437 frames, or
    // 38992 ms; four frames of tolerance cover both.
    EXPECT_NEAR(frames * 16, c.endsAfterMs, 64);
    // A taken star takes no click any more.
    Click(CentreOf("pond_cat"));
    EXPECT_EQ(state->GetStars(), 2);
    wm_->DestroyAll();
  }
}

TEST_F(SceneHintsTest, ATakenStarStaysHiddenOnEveryLaterVisitOtherClickablesStayClickable) {
  // The background's animation runs from x = 0 to x = 0, so it takes time without moving the set,
  // and the centre to click stays the same.
  const std::string style =
      ", clickable_parts = { { name = 'pond_cat', action_to_do = 'take', action_type = 'click',"
      " stars_to_add = 2 }, { name = 'pond_bg', action_to_do = 'animation', action_to_do_params ="
      " 'position', action_type = 'click', sound = 'chirp' } },"
      " scene_items_animations = { { name = 'pond_bg', type = 'position', animation_duration = 300,"
      " one_shot = true, paused = true, { time = 0, x = 0 }, { time = 300, x = 0 } } }";
  GameState* state = GameState::Instance();
  ASSERT_NE(Open("GameScreen", style), nullptr);
  Play();
  Click(CentreOf("pond_cat"));
  ASSERT_EQ(state->GetStars(), 2);
  // Leaving destroys the screen, and Frame then sets screen_ to null. The game state lives on, so
  // the second Open meets the star already recorded.
  screen_->OnMapButton();
  Frames(3);
  ASSERT_EQ(screen_, nullptr);

  ASSERT_NE(Open("GameScreen", style), nullptr);
  Play();
  EXPECT_TRUE(Set("pond_cat")->IsFound());
  EXPECT_FALSE(Set("pond_cat")->IsEnabled());
  EXPECT_TRUE(Set("pond_bg")->IsEnabled());
  EXPECT_FALSE(Set("pond_bg")->IsFound());
  // The star's place gives nothing; the other clickable plays every time.
  const TPoint star = TPoint(CentreOf("pond_cat"));
  Click(star);
  EXPECT_EQ(state->GetStars(), 2);
  Click(CentreOf("pond_bg"));
  // 30 frames are 480 ms, longer than the 300 ms animation, so it has ended before the next click.
  Frames(30);
  Click(CentreOf("pond_bg"));
  EXPECT_EQ(Played("chirp"), 2);
  EXPECT_FALSE(Set("pond_bg")->IsFound());
}

TEST_F(SceneHintsTest, AnEnablingAnimationGatesTheClick) {
  // The cat chirps only while the background's animation runs from 20 % to 60 %, or once
  // it has ended.
  ASSERT_NE(Open("GameScreen",
                 ", clickable_parts = { { name = 'pond_cat', action_to_do = 'nothing', action_type ="
                 " 'click', sound = 'chirp', enabling_reference = 'pond_bg', animstart = 0.2,"
                 " animend = 0.6 } }, scene_items_animations = { { name = 'pond_bg', type ="
                 " 'position', animation_duration = 1000, one_shot = true, paused = true,"
                 " { time = 0, x = 0 }, { time = 1000, x = 0 } } }"),
            nullptr);
  Play();
  const boost::shared_ptr<Sequencer> gate = Set("pond_bg")->GetAnySequencer();
  ASSERT_TRUE(gate);
  // At 16 ms a frame and a duration of 1000 ms, 6 frames are 96 ms, 25 are 400 ms, 50 are 800 ms,
  // and 70 are 1120 ms, past the end. The window from 0.2 to 0.6 therefore admits only the 25, and
  // the finished animation passes on its own account.
  struct Step {
    const char* what;
    int framesAfterRestart;  // -1: the animation as it stands
    bool passes;
  } steps[] = {{"paused", -1, false}, {"at 10 %", 6, false}, {"at 40 %", 25, true},
               {"at 80 %", 50, false}, {"finished", 70, true}};
  int chirps = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.framesAfterRestart >= 0) {
      gate->Restart();
      for (int i = 0; i < s.framesAfterRestart; ++i) platform_->RunFrame();
    }
    // Only the mouse-down is sent, and the sounds are noted directly: Click would run a further
    // frame and move the gate on before the check.
    screen_->OnMouseDown(CentreOf("pond_cat"));
    NoteSounds();
    // Adds 1 for a step that passes, so the expected total runs 0, 0, 1, 1, 2. A blocked step must
    // leave the count where it was.
    chirps += s.passes;
    EXPECT_EQ(Played("chirp"), chirps);
  }
}

TEST_F(SceneHintsTest, AMouseOverClickableReactsWhenItsAnimationMayStartAgain) {
  ASSERT_NE(Open("GameScreen",
                 ", clickable_parts = { { name = 'pond_cat', action_to_do = 'animation',"
                 " action_to_do_params = 'position', action_type = 'mouseover', sound = 'chirp' } },"
                 " scene_items_animations = { { name = 'pond_cat', type = 'position',"
                 " animation_duration = 500, one_shot = true, paused = true, { time = 0, x = 0 },"
                 " { time = 500, x = 0 } } }"),
            nullptr);
  Play();
  const TPoint cat = CentreOf("pond_cat");
  const boost::shared_ptr<Sequencer> wiggle = Set("pond_cat")->GetAnySequencer();
  screen_->OnMouseMove(cat);
  NoteSounds();
  EXPECT_EQ(Played("chirp"), 1);
  EXPECT_TRUE(wiggle->IsRunning());
  Frame();
  // One pixel further is still over the cat, and only one frame of the 500 ms animation has run.
  screen_->OnMouseMove(TPoint(cat.x + 1, cat.y));
  NoteSounds();
  EXPECT_EQ(Played("chirp"), 1) << "still wiggling";
  // 40 frames are 640 ms, enough for the one-shot animation to finish and be allowed to start
  // again.
  Frames(40);
  screen_->OnMouseMove(cat);
  NoteSounds();
  EXPECT_EQ(Played("chirp"), 2);
  // A click is not a hover.
  Click(cat);
  EXPECT_EQ(Played("chirp"), 2);
}

TEST_F(SceneHintsTest, SparklesPointAtAClickableUntilItsFirstClick) {
  ASSERT_NE(Open("GameScreen",
                 ", clickable_parts = { { name = 'pond_cat', action_to_do = 'take', action_type ="
                 " 'click', stars_to_add = 1, warning_particles = 'true' } }"),
            nullptr);
  Play();
  VisualItemSet* cat = Set("pond_cat");
  int frames = 0;
  // Sparkles come by chance, so the wait is generous. If none appear the loop stops at 3750
  // frames, exactly 60000 ms, and the strict comparison below fails.
  while (ParticlesOn(cat) == 0 && frames < FramesIn(60000)) {
    Frame();
    ++frames;
  }
  EXPECT_LT(frames * 16, 60000) << "every 5 s, now and then none";
  Click(CentreOf("pond_cat"));
  // Sparkles already in flight at the click get 5 s to die out. The 20 s after that span several
  // of the 5 s periods, and none may bring new ones.
  Frames(FramesIn(5000));
  for (int i = 0; i < FramesIn(20000); ++i) {
    Frame();
    ASSERT_EQ(ParticlesOn(cat), 0u);
  }
}

TEST_F(SceneHintsTest, TheStarTextsShowTheBalanceAndWhatTheSceneStillPays) {
  struct Case {
    // The penalty eats into the reward only, and not below zero: 10 + 5 pays 15; a penalty of 20
    // wipes out the reward of 10 but leaves the pausal 5; without a pausal nothing remains.
    int reward, pausal, penalty;
    const char* pays;
  } cases[] = {{10, 5, 0, "15"}, {10, 5, 20, "5"}, {10, 0, 20, "0"}};
  GameState* state = GameState::Instance();
  state->Record().developerMode = 1;
  ASSERT_NE(Open(), nullptr);
  Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.penalty);
    state->SelectReward(c.reward);
    state->SelectPausal(c.pausal);
    screen_->GetRecord().penaltyPoints = c.penalty;
    // The values were changed directly in the state and the record, so the text has to be
    // refreshed before it is read.
    screen_->UpdateStarsDisplay();
    EXPECT_EQ(HudText(GameScreen::kSceneStarsSet), c.pays);
  }
  // The developer's star keys show what they give at once.
  screen_->OnKeyDown('4', 0);
  EXPECT_EQ(HudText(GameScreen::kPlayerStarsSet), std::to_string(state->GetStars()));
  EXPECT_EQ(state->GetStars(), 20);
  // A lost star: the sad star vanishes, and the texts refresh 1.5 s later.
  screen_->ShowWrongActionFeedback(true);
  NoteSounds();
  EXPECT_EQ(Played("bad_sound_star"), 1);
  ASSERT_EQ(EffectsOf<DisapearPick>().size(), 1u);
  // This changes the balance but not the text. 90 frames are 1440 ms, short of the 1.5 s, so the
  // HUD still reads 20; ten more make 1600 ms and it reads 19.
  state->AddStars(-1);
  Frames(90);
  EXPECT_EQ(HudText(GameScreen::kPlayerStarsSet), "20");
  Frames(10);
  EXPECT_EQ(HudText(GameScreen::kPlayerStarsSet), "19");
  screen_->ShowWrongActionFeedback(false);
  NoteSounds();
  EXPECT_EQ(Played("bad_sound"), 1);
}

}  // namespace
}  // namespace morvanto
