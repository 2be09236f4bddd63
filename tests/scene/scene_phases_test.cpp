// The end of a scene in the pond sample scene, on the virtual clock: the phases from the
// outro to the leave with their requesters, the statistic texts, the fireworks and the
// award stars, the clicks that skip the statistics, the did-you-know requester of the
// animal modes, and a record left in the end phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/find_gameplay.h"
#include "scene/game_screen.h"
#include "scene/minigame.h"
#include "scene_end_fixture.h"
#include "shell/game_state.h"
#include "shell/sequencer.h"
#include "toolkit/effect_list.h"
#include "toolkit/fireworks_effect.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// The statistic window's texts, on the window's layer.
const char* const kStatisticTexts = R"(,
  statistic_screen_texts = {
    { name = 'statistic_screen_heading', visibility_layers = 2, text = { x = 0 } },
    { name = 'statistic_screen_time_content', visibility_layers = 2, text = { x = 0 } },
    { name = 'statistic_screen_hints', visibility_layers = 2, text = { x = 0 } },
    { name = 'statistic_screen_hints_content', visibility_layers = 2, text = { x = 0 } },
    { name = 'statistic_screen_textarea', visibility_layers = 2, text = { x = 0 } },
    { name = 'statistic_screen_narrow_text_line1', visibility_layers = 2, text = { x = 0 } },
    { name = 'statistic_screen_narrow_text_line1_content', visibility_layers = 2, text = { x = 0 } },
    { name = 'statistic_screen_narrow_text_line2_content', visibility_layers = 2, text = { x = 0 } },
    { name = 'statistic_screen_narrow_text_line3_content', visibility_layers = 2, text = { x = 0 } } })";

class ScenePhasesTest : public scenetest::SceneEndFixture {
 protected:
  void SetUp() override { StartPond("scene-phases"); }

  // Finds the pond's only item: the scene completes.
  void Complete() {
    Click(CentreOf("reeds"));
    ASSERT_EQ(screen_->GetPhase(), kPhaseOutro);
  }
  // Frames until the screen has gone, noting every phase it passed; their count.
  int RunToLeave(std::vector<int32_t>* phases, int* fireworks = nullptr, int limit = 4000) {
    int frames = 0;
    for (; frames < limit && screen_ != nullptr; ++frames) {
      if (phases->empty() || phases->back() != screen_->GetPhase()) phases->push_back(screen_->GetPhase());
      const size_t before = fireworks ? CountFireworks() : 0;
      Frame();
      if (fireworks && screen_ != nullptr) *fireworks += int(CountFireworks() > before);
    }
    return frames;
  }
  size_t CountFireworks() const {
    size_t n = 0;
    for (Effect* effect : *screen_->GetEffectList()) n += dynamic_cast<FireworksEffect*>(effect) != nullptr;
    return n;
  }
  std::string Text(const std::string& set) const {
    VisualItem* first = Set(set)->GetItem(0);
    return first ? first->GetText() : std::string();
  }
  boost::shared_ptr<Sequencer> Background() const {
    return Set(GameScreen::kStatisticBackground)->GetTransparencyAnimation()->GetSequencer();
  }
};

TEST_F(ScenePhasesTest, TheEndRunsFromTheOutroToTheLeaveWithItsRequesters) {
  struct Case {
    bool failed;
    int cheatBonus;
    std::vector<std::string> requesters;  // after the intro's two
    const char* sound;
  } cases[] = {
      {false, 2, {"reward:pond_debriefing_3", "reward:debriefing_hint", "dyk:"}, "scene_completed"},
      {true, 0, {"reward:pond_debriefing_3_failed", "dyk:"}, "scene_complete_small"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failed ? "failed" : "won");
    GameState* state = GameState::Instance();
    state->ResetProgress();  // a fresh profile: the first scene's introduction comes again
    state->SelectVisitId(3);
    state->SelectGameplay(3);  // animals: the did-you-know requester comes
    state->SelectReward(10);
    state->SelectPausal(5);
    state->Record().cheatBonus = c.cheatBonus;
    ASSERT_TRUE(wm_->GetScript()->DoLuaString("opened = {}"));
    played_.clear();
    ASSERT_NE(Open(), nullptr);
    Play();
    screen_->GetCounters().failed = c.failed ? 1 : 0;
    const int stars = state->GetStars();
    Complete();
    std::vector<int32_t> phases;
    int fireworks = 0;
    RunToLeave(&phases, &fireworks);
    ASSERT_EQ(screen_, nullptr) << "the scene left";
    EXPECT_EQ(phases, (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 10, 11}));
    std::vector<std::string> expected = {"intro:basic_scene_info", "reward:pond_umw_3"};
    expected.insert(expected.end(), c.requesters.begin(), c.requesters.end());
    EXPECT_EQ(Opened(), expected);
    EXPECT_EQ(Played(c.sound), 1);
    EXPECT_EQ(Played("scene_completed_small"), 1) << "with the did-you-know requester";
    if (c.failed)
      EXPECT_EQ(fireworks, 0);
    else
      EXPECT_GE(fireworks, 4) << "one rocket, then three more in every frame of their windows";
    EXPECT_EQ(state->GetStars(), stars + 15) << "paid once, at the completion";
    EXPECT_EQ(state->Record().cheatCount, c.cheatBonus);
    EXPECT_EQ(state->GetRewardPictureName(), c.cheatBonus ? "umw_pr_rewardcheat" : "");
    ScreenRecord stored;
    ASSERT_TRUE(state->FindSceneRecord(stored, 3));
    EXPECT_EQ(stored.progress, kProgressCompleted);
    EXPECT_EQ(stored.phase, kPhaseEnd);
    EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "main_loop");
    wm_->DestroyAll();
  }
}

TEST_F(ScenePhasesTest, OnlyTheAnimalModesAskDidYouKnowAndEveryEndFadesOutOverTwoSeconds) {
  for (int mode : {0, 1, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(mode);
    GameState::Instance()->SelectGameplay(mode);
    ASSERT_TRUE(wm_->GetScript()->DoLuaString("opened = {}"));
    // The camera hunt needs its camera.
    ASSERT_NE(Open("GameScreen", mode == 4 ? scenetest::SampleCameraKeys() : ""), nullptr);
    Play();
    screen_->CompleteScene(true);
    ASSERT_TRUE(RunToPhase(kPhaseEnd));
    const std::vector<std::string> opened = Opened();
    EXPECT_EQ(opened.back() == "dyk:", mode >= 3 && mode <= 6) << opened.back();
    std::vector<int32_t> phases;
    const int frames = RunToLeave(&phases);
    EXPECT_NEAR(frames * 16, 2000, 48);
    wm_->DestroyAll();
  }
}

TEST_F(ScenePhasesTest, TheStatisticWindowShowsTimeAndHintsAndTheStarsComeInRowsOfSeven) {
  struct Case {
    unsigned reward, pausal;
    size_t stars;
  } cases[] = {{0, 0, 0}, {6, 3, 9}, {10, 5, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    GameState* state = GameState::Instance();
    state->SelectReward(int(c.reward));
    state->SelectPausal(int(c.pausal));
    const uint32_t played = state->Record().playSeconds;
    ASSERT_NE(Open("GameScreen", kStatisticTexts), nullptr);
    Play();
    screen_->GetCounters().hintsUsed = 2;
    screen_->GetCounters().playSeconds = 123;
    Complete();
    ASSERT_TRUE(RunToPhase(kPhaseStatisticScreen));
    EXPECT_TRUE(screen_->IsStatisticWindowShown());
    // The time played: what was counted, and the seconds up to the debriefing.
    const int seconds = screen_->GetCounters().playSeconds;
    ASSERT_GE(seconds, 123);
    ASSERT_LT(seconds, 180);
    EXPECT_EQ(Text("statistic_screen_time_content"),
              std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s");
    EXPECT_EQ(Text("statistic_screen_hints_content"), "2");
    EXPECT_FALSE(Set("statistic_screen_textarea")->IsEnabled());
    EXPECT_FALSE(Set("statistic_screen_narrow_text_line1")->IsEnabled());
    EXPECT_EQ(state->Record().playSeconds, played + uint32_t(seconds));
    // Rows of seven from (425, 400), 50 px apart.
    const auto& stars = screen_->GetAwardStars();
    ASSERT_EQ(stars.size(), c.stars);
    for (size_t i = 0; i < stars.size(); ++i) {
      EXPECT_EQ(stars[i].position.x, 425 + 50 * float(i % 7)) << i;
      EXPECT_EQ(stars[i].position.y, 400 + 50 * float(i / 7)) << i;
      EXPECT_EQ(stars[i].scale, 0.5f);
    }
    // The first star comes at once, each next one 800 ms later; the award star's set
    // stays off (it only carries the picture and the puff).
    EXPECT_EQ(screen_->GetAwardedIndex(), 0);
    EXPECT_FALSE(Set(GameScreen::kAwardStarSet)->IsEnabled());
    if (c.stars > 1) {
      Frames(55);
      EXPECT_EQ(screen_->GetAwardedIndex(), 1) << "800 ms a star";
      EXPECT_GT(screen_->GetAwardPopScale(), 0.0f);
    }
    while (screen_ != nullptr && screen_->GetPhase() <= kPhaseAward) Frame();
    ASSERT_NE(screen_, nullptr);
    EXPECT_EQ(screen_->GetAwardedIndex(), int(c.stars)) << "every star awarded";
    EXPECT_FALSE(screen_->IsStatisticWindowShown());
    wm_->DestroyAll();
  }
}

TEST_F(ScenePhasesTest, StatisticTextsOfTheMinigameScreens) {
  struct Case {
    const char* screen;
    const char* timeSet;     // where the time goes
    const char* hintsSet;    // the hints line's label, or null when it stays as it was
    const char* hintsLabel;
    const char* hintsContent;
    size_t stars;
  } cases[] = {
      {"channel", "statistic_screen_time_content", "statistic_screen_hints", "Stars", nullptr, 4},
      {"cardtest", "statistic_screen_narrow_text_line1_content", nullptr, nullptr, nullptr, 0},
      {"pexeso", "statistic_screen_time_content", nullptr, nullptr, "7", 15},
      {"kufr", "statistic_screen_time_content", nullptr, nullptr, "8", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    GameState* state = GameState::Instance();
    ASSERT_NE(Open("GameScreen", std::string(kStatisticTexts) + ", screen_name = '" + c.screen + "'"),
              nullptr);
    ScreenRecord& record = screen_->GetRecord();
    record.channelInts[2] = 4;
    record.cardTestInts[1] = 3;
    record.cardTestInts[2] = 1;
    record.minigameCounters[0] = 7;
    record.minigameCounters[1] = 8;
    screen_->GetCounters().playSeconds = 3725;
    screen_->GetCounters().failed = 1;
    const int stars = state->GetStars();
    screen_->BuildStatisticTexts();
    EXPECT_EQ(Text(c.timeSet), "1 h 2 min 5 s");
    if (c.hintsSet) {
      EXPECT_EQ(Text(c.hintsSet), c.hintsLabel);
    }
    if (c.hintsContent) {
      EXPECT_EQ(Text("statistic_screen_hints_content"), c.hintsContent);
    }
    EXPECT_EQ(screen_->GetAwardStars().size(), c.stars);
    EXPECT_EQ(state->GetStars(), stars + (std::string(c.screen) == "channel" ? 4 : 0))
        << "the channel game pays its own stars";
    if (std::string(c.screen) == "cardtest") {
      EXPECT_EQ(Text("statistic_screen_narrow_text_line2_content"), "1") << "cheats used";
      EXPECT_EQ(Text("statistic_screen_narrow_text_line3_content"), "3") << "mistakes";
      EXPECT_EQ(Text("statistic_screen_textarea"), "Passed: keeper");
      EXPECT_EQ(screen_->GetAwardSequencer(), nullptr) << "no award";
    } else {
      EXPECT_EQ(Text("statistic_screen_heading"), "Lost");
    }
    wm_->DestroyAll();
  }
  // A card test solved for the player took none of his time.
  ASSERT_NE(Open("GameScreen", std::string(kStatisticTexts) + ", screen_name = 'cardtest'"), nullptr);
  screen_->GetRecord().cardTestFlag = 1;
  screen_->GetCounters().playSeconds = 90;
  screen_->BuildStatisticTexts();
  EXPECT_EQ(Text("statistic_screen_narrow_text_line1_content"), "0 min 0 s");
}

TEST_F(ScenePhasesTest, AClickOnTheStatisticsSkipsToTheAwardAndOneOnTheAwardFadesItOnce) {
  ASSERT_NE(Open(), nullptr);
  Play();
  Complete();
  ASSERT_TRUE(RunToPhase(kPhaseStatisticScreen));
  Frames(5);
  ASSERT_FALSE(Background()->IsFinished());
  // The statistics: one click and the award begins.
  screen_->OnMouseDown(TPoint(500, 300));
  EXPECT_EQ(screen_->GetPhase(), kPhaseAward);
  EXPECT_TRUE(Background()->IsFinished());
  ASSERT_NE(screen_->GetAwardSequencer(), nullptr);
  EXPECT_FALSE(screen_->GetAwardSequencer()->IsFinished()) << "restarted";
  Frames(3);
  // The award: the statistic sets fade out, the effects go, the stars stop.
  ASSERT_FALSE(screen_->GetEffectList()->empty()) << "a star's puff at least";
  screen_->OnMouseDown(TPoint(500, 300));
  EXPECT_TRUE(screen_->IsAwardSkipped());
  EXPECT_TRUE(screen_->GetEffectList()->empty());
  EXPECT_EQ(screen_->GetAwardSequencer(), nullptr);
  const int awarded = screen_->GetAwardedIndex();
  // A second click does nothing more.
  screen_->GetEffectList()->Add(new DelayEffect(10000, screen_->GetEffectList()->GetClock(), false, ""));
  screen_->OnMouseDown(TPoint(500, 300));
  EXPECT_EQ(screen_->GetEffectList()->size(), 1u);
  // The fade is the toucan's animation now: 500 ms held, 500 ms to nothing, then on.
  Frames(40);
  EXPECT_EQ(screen_->GetPhase(), kPhaseAward);
  Frames(40);
  EXPECT_GT(screen_->GetPhase(), kPhaseAward);
  EXPECT_EQ(screen_->GetAwardedIndex(), awarded) << "no more stars after the skip";
}

TEST_F(ScenePhasesTest, ARecordLeftInTheEndPhasesIsANewPlayThatPaysOnce) {
  GameState* state = GameState::Instance();
  const int stars = state->GetStars();
  ASSERT_NE(Open(), nullptr);
  Play();
  Complete();
  ASSERT_TRUE(RunToPhase(kPhaseStatisticScreen));
  EXPECT_EQ(state->GetStars(), stars + 15);
  // The process ends in the statistics: the stored record is in play, its phase 7.
  ScreenRecord stored;
  ASSERT_TRUE(state->FindSceneRecord(stored, 3));
  ASSERT_EQ(stored.progress, 1);
  ASSERT_GE(stored.phase, kPhaseOutro);
  wm_->DestroyAll();

  // Entered again, the visit is a new play: its item to find again, completed and paid
  // once more, as any replay of a completed visit.
  ASSERT_NE(Open(), nullptr);
  Play();
  auto* mode = dynamic_cast<GameScreen::FindGameplay*>(screen_->GetActiveMiniGame());
  ASSERT_NE(mode, nullptr);
  EXPECT_FALSE(mode->IsCompleted());
  EXPECT_EQ(mode->GetItems().front()->GetState(), kItemToFind);
  EXPECT_EQ(state->GetStars(), stars + 15);
  Complete();
  EXPECT_EQ(state->GetStars(), stars + 30);
  std::vector<int32_t> phases;
  RunToLeave(&phases);
  EXPECT_EQ(screen_, nullptr) << "and this time it ends";
  EXPECT_EQ(state->GetStars(), stars + 30);
}

}  // namespace
}  // namespace morvanto
