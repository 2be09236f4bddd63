// The card test's rules: its configuration, the progress through the three rounds to a
// pass or a failure, resuming at every progress, the fee and the automatic solution,
// leaving, the developer keys, and the faults of the rules that are mended.
#include <gtest/gtest.h>

#include "card_test_fixture.h"
#include "shell/sequencer.h"
#include "toolkit/keyed_animation.h"

namespace cardtest {
namespace {

using namespace morvanto;

class CardTestRounds : public CardTestFixture {
 protected:
  // Lays test 1 out with `wrong` of its cards left on the table (0 to 3) and finishes the
  // round, through the correction when there is one, up to the next screen.
  void PlayTestOne(int wrong) {
    const char* cards[] = {kOwl, kFox, kYak};
    const int slots[] = {1, 2, 3};
    for (int k = wrong; k < 3; ++k) Drop(cards[k], slots[k]);
    Click("cardtest_pr_buttonna");
    if (wrong == 0) return;
    EXPECT_EQ(screen_->GetCorrectionStep(), CardTest::kMarksShown);
    // The correction's clicks fall where the next screen's first button will be: the click
    // that ends the round must not press it too.
    Click(TPoint(500, 300));
    EXPECT_EQ(screen_->GetCorrectionStep(), CardTest::kCardsMoved);
    Click(TPoint(500, 300));
  }
  // Test 2 laid out right.
  void PlayTestTwo() {
    Drop(kCat, 5);
    Drop(kDog, 4);
    Drop(kEel, 1);
    Click("cardtest_pr_buttonna");
  }
  void Start() { Click("cardtest_pr_buttonsmallna"); }
};

TEST_F(CardTestRounds, ConfigurationTakesTheVisitsCategoryAndItsDefaults) {
  ASSERT_NE(Open(), nullptr);
  // The first category of the selected visit (2) wins; other entries are passed over.
  EXPECT_EQ(screen_->GetTestIds(), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(screen_->GetMaxNumOfMistakes(), 2);
  EXPECT_EQ(screen_->GetCheatLabelStepSize(), 10);
  EXPECT_EQ(screen_->GetCheatLabelStepTime(), 5);
  EXPECT_EQ(screen_->GetCheatLabelMoveDistance(), 60);
  Close();

  ASSERT_NE(Open("cardtest_config = { Categories = { { CategoryId = 2, TestsId = { 2.9 } } } }"),
            nullptr);
  EXPECT_EQ(screen_->GetTestIds(), (std::vector<uint32_t>{2}));
  EXPECT_EQ(screen_->GetMaxNumOfMistakes(), 0);
  EXPECT_EQ(screen_->GetCheatLabelStepSize(), 1);
  EXPECT_EQ(screen_->GetCheatLabelStepTime(), 30);
  EXPECT_EQ(screen_->GetCheatLabelMoveDistance(), 90);
}

TEST_F(CardTestRounds, ContentErrorsOfTheConfiguration) {
  // No tests for the visit: the game would stop at the start button.
  EXPECT_DEATH(Open("cardtest_config = { Categories = { { CategoryId = 3, TestsId = { 1 } } } }"),
               "The card test has no tests for visit 2");
  EXPECT_DEATH(Open(""), "The card test has no tests for visit 2");
  EXPECT_DEATH(Open("cardtest_config = { Categories = { { CategoryId = 2, TestsId = { 0 } } } }"),
               "TestsId of card test category 2 holds 0");
  EXPECT_DEATH(Open("cardtest_config = { Categories = { { CategoryId = 2, TestsId = { 4 } } } }"),
               "Card test 4 has no cards");
  // A card of slot 6, which has no slot; a card that could find no free correct slot.
  EXPECT_DEATH(Open(DefaultConfig(), {"cardtest_pr_gamecard0016bad"}),
               "Card test 1: Card set 'cardtest_pr_gamecard0016bad' names slot 6");
  EXPECT_DEATH(Open(DefaultConfig(), {"cardtest_pr_gamecard0021hog"}),
               "Card test 2: Card set 'cardtest_pr_gamecard0021' could find no free correct slot");
}

TEST_F(CardTestRounds, ThreeRoundsToAPassWithExactlyTheMistakesAllowed) {
  StackDeck();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(screen_->GetEntryScreen(), CardTest::kFirstScreen);
  EXPECT_EQ(Text("txt_FirstButton"), "Start for 20 stars");
  EXPECT_EQ(Text("txt_SecondButton"), "Solve for 35 stars");
  EXPECT_EQ(Stored().progress, 0);

  Start();
  EXPECT_EQ(State()->GetStars(), 80) << "the fee is paid at the start";
  EXPECT_EQ(State()->Record().cardTestFeePaid, 1);
  EXPECT_EQ(Stored().progress, CardTest::kRound1);
  EXPECT_EQ(CardTestRecord(screen_->GetRecord()).GetTestId(), 1);
  EXPECT_TRUE(screen_->IsGamePhase());
  EXPECT_TRUE(Set(kOwl)->IsEnabled());
  EXPECT_FALSE(Set(kCat)->IsEnabled());
  EXPECT_TRUE(Set("cardtest_rg_slot3")->IsEnabled());
  EXPECT_FALSE(Set("cardtest_rg_slot4")->IsEnabled()) << "only display slots are shown";
  EXPECT_TRUE(Set("cardtest_pr_gamebg001")->IsEnabled());
  EXPECT_FALSE(Set("cardtest_pr_gamebg002")->IsEnabled());
  EXPECT_EQ(Text("txt_missionHint"), "Hint: birds") << "the hint of the test's tag";

  PlayTestOne(1);
  EXPECT_EQ(screen_->GetEntryScreen(), CardTest::kBetweenRounds);
  EXPECT_EQ(Stored().progress, CardTest::kRound1Evaluated);
  EXPECT_EQ(screen_->GetRoundNumber(), 2u);
  EXPECT_EQ(CardTestRecord(screen_->GetRecord()).GetMistakes(), 1u);

  Start();
  EXPECT_EQ(State()->GetStars(), 80) << "the fee is paid once per test";
  EXPECT_EQ(Stored().progress, CardTest::kRound2);
  PlayTestTwo();
  EXPECT_EQ(Stored().progress, CardTest::kRound2Evaluated);
  EXPECT_EQ(screen_->GetRoundNumber(), 3u);

  Start();
  PlayTestOne(1);
  // Two mistakes of two allowed: passed.
  const ScreenRecord passed = Stored();
  EXPECT_EQ(passed.progress, CardTest::kPassed);
  EXPECT_EQ(CardTestRecord(const_cast<ScreenRecord&>(passed)).GetMistakes(), 2u);
  EXPECT_EQ(State()->Record().level, 2u);
  EXPECT_EQ(State()->Record().cardTestFeePaid, 0);
  EXPECT_EQ(State()->GetStars(), 80) << "the card test's reward is 0";
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_TRUE(Set("cardtest_pr_bgentryscreen")->IsEnabled());
  EXPECT_FALSE(screen_->IsGamePhase());

  // Leaving leaves a fresh record for the next level's test.
  screen_->LeaveToMainLoop(false);
  const ScreenRecord left = Stored();
  EXPECT_EQ(left.progress, 0);
  EXPECT_EQ(left.cardTestInts[0], 0);
  EXPECT_EQ(left.cardTestInts[1], 0);
  EXPECT_EQ(left.cardTestSetNames[0][0], 0);
}

TEST_F(CardTestRounds, APassedTestAwardsTheNewRankWithoutADebriefingRequester) {
  StackDeck();
  ASSERT_NE(Open(), nullptr);
  const std::string requester = GameScreen::kRequesterName;
  // The keeper's introduction, its requester answered.
  for (int i = 0; i < 500 && screen_->GetPhase() != kPhasePlay; ++i) {
    platform_->RunFrame();
    if (const TModalWindow* top = wm_->GetTopModalWindow())
      if (top->GetName() == requester) wm_->PopModal(requester);
  }
  ASSERT_EQ(screen_->GetPhase(), kPhasePlay);
  for (int round = 0; round < 3; ++round) {
    Start();
    if (round == 1)
      PlayTestTwo();
    else
      PlayTestOne(0);
  }
  ASSERT_EQ(screen_->GetPhase(), kPhaseOutro);
  ASSERT_EQ(State()->Record().level, 2u);
  VisualItemManager* avatars = screen_->GetAvatarManager();
  auto walk = [&](int rank) {
    return avatars->GetSet("avatars_pr_avatarrank" + std::to_string(rank))->GetPositionAnimation()->GetSequencer();
  };
  auto frame = [&] {
    platform_->RunFrame();
    const TModalWindow* top = wm_->GetTopModalWindow();
    EXPECT_FALSE(top && top->GetName() == requester) << "at phase " << screen_->GetPhase();
  };
  int frames = 0;
  while (screen_->GetPhase() < kPhaseStatisticsTable && ++frames < 500) frame();
  ASSERT_EQ(screen_->GetPhase(), kPhaseStatisticsTable);
  EXPECT_EQ(Stored().phase, kPhaseStatisticsTable) << "stored on the way to the statistics";

  // The award: the first rank leaves the certificate, the second rises into it and rests.
  while (screen_->GetPhase() < kPhaseAward && ++frames < 2000) frame();
  ASSERT_EQ(screen_->GetPhase(), kPhaseAward);
  while (screen_->GetAwardStep() < 3 && screen_->GetPhase() == kPhaseAward && ++frames < 2000) frame();
  ASSERT_EQ(screen_->GetAwardStep(), 3);
  EXPECT_TRUE(walk(1)->IsFinished());
  EXPECT_TRUE(walk(2)->IsPaused());
  EXPECT_GT(walk(2)->GetProgress(), 0.5f);
  EXPECT_LT(walk(2)->GetProgress(), 0.6f);
  // The end follows as in a scene, and the screen leaves.
  while (gameScreenAlive && ++frames < 3000) frame();
  EXPECT_FALSE(gameScreenAlive);
  EXPECT_EQ(Stored().progress, 0) << "a fresh record for the next level's test";
}

TEST_F(CardTestRounds, OneMistakeTooManyFailsAndTheRetryIsFree) {
  StackDeck();
  ASSERT_NE(Open(), nullptr);
  Start();
  PlayTestOne(3);
  EXPECT_EQ(screen_->GetEntryScreen(), CardTest::kFailedScreen);
  const ScreenRecord failed = Stored();
  EXPECT_EQ(failed.progress, 0);
  EXPECT_EQ(failed.cardTestInts[0], 0) << "the test is dealt again";
  EXPECT_EQ(failed.cardTestInts[1], 0) << "with a fresh count";
  EXPECT_EQ(State()->Record().cardTestFeePaid, 1);
  EXPECT_FALSE(Set("cardtest_pr_buttonsmall2na")->IsEnabled());
  EXPECT_FALSE(Set("txt_SecondButton")->IsEnabled());

  Click("cardtest_pr_buttonsmallna");  // back to the first screen
  EXPECT_EQ(screen_->GetEntryScreen(), CardTest::kFirstScreen);
  EXPECT_EQ(Text("txt_FirstButton"), "Start for 0 stars");
  EXPECT_EQ(Text("txt_SecondButton"), "Solve for 15 stars") << "the solution less the fee paid";
  Start();
  EXPECT_EQ(State()->GetStars(), 80);
  EXPECT_EQ(Stored().progress, CardTest::kRound1);
}

TEST_F(CardTestRounds, ARoundWithoutMistakesNeedsOneClick) {
  StackDeck();
  ASSERT_NE(Open(), nullptr);
  Start();
  PlayTestOne(0);
  EXPECT_EQ(screen_->GetCorrectionStep(), CardTest::kNoCorrection);
  EXPECT_EQ(screen_->GetEntryScreen(), CardTest::kBetweenRounds);
}

TEST_F(CardTestRounds, ResumesAtEveryProgress) {
  struct Case {
    int32_t progress;
    int32_t afterLoad;  // the progress the screen continues from
    bool onTable;
    int entryScreen;
    unsigned round;
  };
  const Case cases[] = {
      {0, 0, false, CardTest::kFirstScreen, 1},  {1, 1, true, -1, 1},
      {2, 2, false, CardTest::kBetweenRounds, 2}, {3, 3, true, -1, 2},
      {4, 3, true, -1, 2},                        {5, 5, true, -1, 3},
      {6, 5, true, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    ScreenRecord record;
    ASSERT_TRUE(State()->FindMinigameRecord(record, 2));
    record.progress = c.progress;
    CardTestRecord card(record);
    card.SetTestId(c.progress == 0 ? 0 : 1);
    card.SetSlotCard(2, kFox);
    card.SetSlotCard(1, kYak);
    State()->StoreScreenRecord(record, true);

    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(screen_->GetRecord().progress, c.afterLoad);
    EXPECT_EQ(screen_->IsGamePhase(), c.onTable);
    EXPECT_EQ(screen_->GetRoundNumber(), c.round);
    if (c.onTable) {
      EXPECT_EQ(SlotOf(kFox), 2) << "the saved placement is back";
      EXPECT_EQ(SlotOf(kYak), 1) << "a wrong card too: the table is put back as it was left";
      EXPECT_EQ(SlotOf(kOwl), 0);
      EXPECT_TRUE(Set(kOwl)->IsSelectable());
      EXPECT_TRUE(Set("cardtest_rg_slot1")->IsSelectable());
    } else {
      EXPECT_EQ(screen_->GetEntryScreen(), c.entryScreen);
    }
    Close();
  }
}

TEST_F(CardTestRounds, FeeAndSolvePrices) {
  struct Case {
    int fee;
    int solve;
    bool paid;
    uint32_t shownFee;
    uint32_t price;
  };
  const Case cases[] = {
      {20, 35, false, 20, 35},
      {20, 35, true, 0, 15},
      // A fee above the solution's price leaves it free, not negative.
      {50, 35, true, 0, 0},
      {50, 35, false, 50, 35},
  };
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    State()->SetPrice(1, c.fee);
    State()->SetPrice(7, c.solve);
    State()->Record().cardTestFeePaid = c.paid ? 1 : 0;
    EXPECT_EQ(screen_->GetEntryFee(), c.shownFee);
    EXPECT_EQ(screen_->GetSolvePrice(), c.price);
  }
}

TEST_F(CardTestRounds, TheSolveButtonOffersOrRefusesTheSolution) {
  ASSERT_NE(Open(), nullptr);
  State()->AddStars(-State()->GetStars() + kSolvePrice - 1);
  Click("cardtest_pr_buttonsmall2na");
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "universal_modal_window");
  wm_->PopModal(wm_->GetTopModalWindow()->GetID());
  State()->AddStars(1);
  Click("cardtest_pr_buttonsmall2na");
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "cardtest_autosolve");
}

TEST_F(CardTestRounds, AutoSolveTestFromLuaPassesTheTest) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("AutoSolveTest()"));
  const ScreenRecord solved = Stored();
  EXPECT_EQ(solved.progress, CardTest::kPassed);
  EXPECT_EQ(solved.cardTestFlag, 1);
  EXPECT_EQ(solved.cardTestInts[1], 0);
  EXPECT_EQ(solved.playSeconds, 600);
  EXPECT_EQ(State()->GetStars(), 100 - kSolvePrice);
  EXPECT_EQ(State()->Record().level, 2u);
  // A second call passes nothing more.
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("AutoSolveTest()"));
  EXPECT_EQ(State()->Record().level, 2u);
  EXPECT_EQ(State()->GetStars(), 100 - kSolvePrice);
  Close();
  // The function lives as long as the screen.
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("gone = AutoSolveTest == nil"));
  std::unique_ptr<TLuaTable> globals(wm_->GetScript()->GetGlobalTable("_G"));
  EXPECT_TRUE(globals->GetBool("gone"));
}

TEST_F(CardTestRounds, TheMapButtonKeepsTheTestAndFadesToTheMap) {
  StackDeck();
  ASSERT_NE(Open(), nullptr);
  Start();
  Drop(kFox, 2);
  Click(kOwl);  // held, not saved
  Click("cardtest_pr_map");
  EXPECT_TRUE(screen_->IsFadePending());
  EXPECT_EQ(screen_->GetFadeTarget(), "map_menu");
  const ScreenRecord kept = Stored();
  EXPECT_EQ(kept.progress, CardTest::kRound1);
  EXPECT_STREQ(kept.cardTestSetNames[1], kFox);
  Close();
  // Back again: the card in the hand rests at its home.
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(SlotOf(kFox), 2);
  EXPECT_EQ(SlotOf(kOwl), 0);
  EXPECT_TRUE(Set(kOwl)->IsEnabled());
  EXPECT_EQ(screen_->GetHeldCard(), nullptr);
}

TEST_F(CardTestRounds, DeveloperKeys) {
  State()->Record().developerMode = 1;
  State()->Record().cheatCount = 1;
  StackDeck();
  ASSERT_NE(Open(), nullptr);
  Start();
  EXPECT_TRUE(screen_->OnKeyDown('+', 0));
  EXPECT_EQ(State()->Record().cheatCount, 2);
  EXPECT_TRUE(Set("cardtest_pr_cheatmultiple")->IsEnabled());
  EXPECT_TRUE(screen_->OnKeyDown('-', 0));
  EXPECT_TRUE(screen_->OnKeyDown('-', 0));
  EXPECT_EQ(State()->Record().cheatCount, 0);
  EXPECT_FALSE(Set("cardtest_pr_cheat")->IsEnabled());
  EXPECT_FALSE(screen_->OnKeyDown('x', 0));
  EXPECT_TRUE(screen_->OnKeyDown('1', 0));
  EXPECT_EQ(Stored().progress, CardTest::kPassed);
  EXPECT_EQ(State()->Record().level, 2u);
  EXPECT_TRUE(screen_->OnKeyDown('1', 0));
  EXPECT_EQ(State()->Record().level, 2u) << "a passed test is passed once";

  State()->Record().developerMode = 0;
  EXPECT_FALSE(screen_->OnKeyDown('+', 0));
}

// Faults of the rules as written, mended.

TEST_F(CardTestRounds, CardClicksDuringACorrectionAreIgnored) {
  StackDeck();
  ASSERT_NE(Open(), nullptr);
  Start();
  Drop(kOwl, 2);  // wrong
  Drop(kFox, 1);  // wrong
  Click("cardtest_pr_buttonna");
  Click(TPoint(500, 300));
  ASSERT_EQ(screen_->GetCorrectionStep(), CardTest::kCardsMoved);
  // Taking a card out now would leave a wrong card at the third click, which the rules
  // know no answer for ("Unknown correction screen state").
  screen_->OnSceneItemClicked(Centre(kOwl), Set(kOwl));
  EXPECT_EQ(screen_->GetHeldCard(), nullptr);
  Click(kOwl);
  EXPECT_EQ(screen_->GetEntryScreen(), CardTest::kFailedScreen) << "3 mistakes of 2 allowed";
}

TEST_F(CardTestRounds, AResumedCorrectionCountsItsMistakesOnce) {
  StackDeck();
  ASSERT_NE(Open(), nullptr);
  Start();
  PlayTestOne(0);
  Start();
  Drop(kCat, 5);
  Drop(kEel, 4);  // wrong: the dog's slot
  Click("cardtest_pr_buttonna");
  ASSERT_EQ(screen_->GetCorrectionStep(), CardTest::kMarksShown);
  EXPECT_EQ(CardTestRecord(screen_->GetRecord()).GetMistakes(), 2u);
  // The game is left here (its record stored as a quit would), and resumed.
  screen_->LeaveToMainLoop(false);
  Close();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(screen_->GetRecord().progress, CardTest::kRound2);
  EXPECT_EQ(SlotOf(kEel), 1) << "the corrected table comes back";
  EXPECT_EQ(SlotOf(kDog), 4);
  Click("cardtest_pr_buttonna");
  EXPECT_EQ(screen_->GetEntryScreen(), CardTest::kBetweenRounds);
  EXPECT_EQ(CardTestRecord(screen_->GetRecord()).GetMistakes(), 2u);
  Start();
  PlayTestOne(0);
  EXPECT_EQ(Stored().progress, CardTest::kPassed) << "two mistakes of two allowed";
}

}  // namespace
}  // namespace cardtest
