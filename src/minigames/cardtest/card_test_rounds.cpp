// The card test's rounds: the visit handlers that map the record's progress onto the
// screens, the entry screens, starting and evaluating a round with its correction, the
// end of the test, the automatic solution and leaving.
#include "minigames/cardtest/card_test.h"

#include <algorithm>
#include <string>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/windowmanager.h"
#include "scene/cursor_manager.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kRejectedDialogScript = "scripts/umw_cardtest.lua";
constexpr const char* kRejectedDialogName = "universal_modal_window";
constexpr const char* kAutoSolveDialogScript = "scripts/cardtest_autosolve.lua";
constexpr const char* kAutoSolveDialogName = "cardtest_autosolve";
constexpr const char* kButtonSound = "push_red_button";
// The automatic solution's price of level n is price-list entry n + 6.
constexpr unsigned kSolvePriceOffset = 6;

std::string Number(uint32_t value) { return std::to_string(value); }

}  // namespace

// ---------------------------------------------------------------------------------------
// The visit handlers: entered (0) when the screen opens, changed (1) after every step.

void CardTest::OnFirstVisitState(int eventCode) {
  const int32_t progress = mRecord.progress;
  if (eventCode == 0) {
    if (progress == kNotStarted) {
      // A test not yet started drops its number and is stored at once; a round already begun keeps
      // the number it was drawn with.
      Card().SetTestId(0);
      StoreSceneState(true);
    }
    mRound = 1;
  } else if (eventCode == 1) {
    if (progress == kNotStarted) {
      mRound = 1;
      ShowEntryScreen(kFirstScreen);
    } else if (progress == kRound1) {
      EnableCardsAndSlots();
    } else if (progress == kRound1Evaluated) {
      // The round number has to be set first, because ShowEntryScreen prints it on the next-round
      // button. Starting that round sets kRound2, which is fatal in this handler, so that change
      // has to reach OnSecondVisitState.
      mRound = 2;
      ShowEntryScreen(kBetweenRounds);
    } else {
      FatalError("Unknown first visit state changed level progress");
    }
  } else {
    FatalError("Unknown first visit state");
  }
}

void CardTest::OnSecondVisitState(int eventCode) {
  const int32_t progress = mRecord.progress;
  if (eventCode == 0) {
    // A test resumed after round 2 goes back to round 2's table, as it was left.
    mRound = 2;
    // Stepping back from kRound2Evaluated lets the round be evaluated again, as EvaluateRound
    // advances the progress only from a running round.
    mRecord.progress = kRound2;
  } else if (eventCode == 1) {
    if (progress == kRound2) {
      EnableCardsAndSlots();
    } else if (progress == kRound2Evaluated) {
      mRound = 3;
      ShowEntryScreen(kBetweenRounds);
    } else {
      FatalError("Unknown second visit state changed level progress");
    }
  } else {
    FatalError("Unknown second visit state");
  }
}

void CardTest::OnThirdVisitState(int eventCode) {
  const int32_t progress = mRecord.progress;
  if (eventCode == 0) {
    mRound = 3;
    mRecord.progress = kRound3;
  } else if (eventCode == 1) {
    // AutoSolve sets kRound3Evaluated just as a finished third round does, so both ways of
    // finishing end in ShowEndOfTest.
    if (progress == kRound3)
      EnableCardsAndSlots();
    else if (progress == kRound3Evaluated)
      ShowEndOfTest();
    else
      FatalError("Unknown third visit state changed level progress");
  } else {
    FatalError("Unknown third visit state");
  }
}

// ---------------------------------------------------------------------------------------
// Entry screens

void CardTest::AddEntryButton(const char* name, const char* normal, const char* pressed,
                              const char* over, const char* text, void (CardTest::*callback)()) {
  mEntryButtons.Add(name, false, mSceneItems.get(), normal, pressed, over, "", "menu_mouse_over",
                    MakeCallback(callback), text);
}

void CardTest::AddMapButton() {
  mMapButtons.Add("MapMenu", false, mSceneItems.get(), "cardtest_pr_map", "cardtest_pr_mapclick",
                  "cardtest_pr_maphover", "", "menu_mouse_over",
                  MakeCallback(&CardTest::OnBackToMapButton), "");
}

void CardTest::ShowEntryScreen(int kind) {
  // The check needs kFirstScreen to be the lowest kind and kFailedScreen the highest.
  if (kind < kFirstScreen || kind > kFailedScreen) FatalError("Unknown devide screen type");
  ShowSets(mEntryItems, true);
  ShowSets(mEntryHideItems, false);
  EnableSets(mEntrySelectables, true);
  SetHeldCard(nullptr);
  DisableCardsAndSlots();
  mGamePhase = false;
  // The entry buttons are added anew further down, so the old ones must go first or a repeated
  // call would add them twice.
  mEntryButtons.clear();
  mMapButtons.clear();
  // Tested before the kind may change below, which is harmless: the between-rounds and the failed
  // screen both use the short layout.
  if (kind != kFirstScreen) {
    ShowSets(mShortEntryItems, true);
    ShowSets(mShortEntryHideItems, false);
  }
  // The mistakes of all rounds so far decide here whether the test goes on. With a limit of 3, 3
  // mistakes still pass and 4 turn this into the failed screen. A negative limit counts as 0; cast
  // directly to unsigned it would become a huge one.
  if (kind == kBetweenRounds && Card().GetMistakes() > uint32_t(std::max(mMaxNumOfMistakes, 0)))
    kind = kFailedScreen;
  mEntryScreen = kind;

  GameState* state = GameState::Instance();
  const uint32_t solve = GetSolvePrice();
  switch (kind) {
    case kFirstScreen: {
      const uint32_t fee = GetEntryFee();
      SetText("txt_round_info",
              GetScreenText("card_test_first_round_info") + "<br>" +
                  GetScreenText("card_test_current_star_count",
                                Number(uint32_t(std::max(state->GetStars(), 0)))));
      // Once the fee is paid GetEntryFee returns 0, so a test begun again after a failure shows a
      // price of 0 here.
      SetText(mFirstButtonText, GetScreenText("start_test", Number(fee)));
      SetText(mSecondButtonText, GetScreenText("solve_stars", Number(solve)));
      SetText(mThirdButtonText, GetScreenText("go_back_to_map"));
      PlaceStarIcon("start_test", fee, "cardtest_pr_iconstar", "txt_FirstButton");
      PlaceStarIcon("solve_stars", solve, "cardtest_pr_iconstar2", "txt_SecondButton");
      AddEntryButton("StartGame", "cardtest_pr_buttonsmallna", "cardtest_pr_buttonsmalldown",
                     "cardtest_pr_buttonsmallmo", "txt_FirstButton", &CardTest::OnStartTestButton);
      break;
    }
    case kBetweenRounds: {
      const uint32_t mistakes = Card().GetMistakes();
      SetText("txt_round_info",
              mistakes == 0 ? GetScreenText("card_test_round_info_no_mistakes")
                            : GetScreenText("card_test_round_info_pass", Number(mistakes)));
      SetText(mFirstButtonText, GetScreenText("next_round", Number(mRound)));
      SetText(mSecondButtonText, GetScreenText("solve_stars", Number(solve)));
      SetText(mThirdButtonText, GetScreenText("go_back_to_map"));
      // The next round costs nothing, as the fee was settled when the first one started, so the
      // first button loses its star icon.
      Set("cardtest_pr_iconstar")->SetEnabled(false);
      PlaceStarIcon("solve_stars", solve, "cardtest_pr_iconstar2", "txt_SecondButton");
      // The same callback as on the first screen serves here: it skips the paid fee, and StartTest
      // picks the round from the progress.
      AddEntryButton("NextScene", "cardtest_pr_buttonsmallna", "cardtest_pr_buttonsmalldown",
                     "cardtest_pr_buttonsmallmo", "txt_FirstButton", &CardTest::OnStartTestButton);
      break;
    }
    default: {
      SetText(mFirstButtonText, GetScreenText("card_test_back_to_menu"));
      for (VisualItemSet* set : {mSecondButtonText, mThirdButtonText}) set->SetEnabled(false);
      for (const char* name : {"cardtest_pr_iconstar", "cardtest_pr_iconstar2"})
        Set(name)->SetEnabled(false);
      // The failed screen keeps one button. Buttons 2 and 3 have four sets each, one without a
      // suffix and one per look, such as "cardtest_pr_buttonsmall2na", and all of them are
      // switched off.
      for (int n = 2; n <= 3; ++n)
        for (const char* look : {"", "na", "mo", "down"})
          Set("cardtest_pr_buttonsmall" + std::to_string(n) + look)->SetEnabled(false);
      SetText("txt_round_info", GetScreenText("card_test_mission_failed"));
      // The test starts again from its first round; the fee stays paid.
      CardTestRecord card = Card();
      // CardTestRecord holds a reference to the screen record, so setters called on this local
      // object write into the record itself.
      card.SetTestId(0);
      card.SetMistakes(0);
      card.SetCheatsUsed(0);
      ClearCards();
      // The reset is done while the failed screen is being shown, not when its button is pressed,
      // so leaving from here also finds the test unstarted.
      mRecord.progress = kNotStarted;
      StoreSceneState(true);
      AddEntryButton("BackButton", "cardtest_pr_buttonsmallna", "cardtest_pr_buttonsmalldown",
                     "cardtest_pr_buttonsmallmo", "txt_FirstButton", &CardTest::OnFailedBackButton);
      return;
    }
  }
  // The first and the between-rounds screen share these two buttons; the failed screen has
  // returned before this point.
  AddEntryButton("SolveTest", "cardtest_pr_buttonsmall2na", "cardtest_pr_buttonsmall2down",
                 "cardtest_pr_buttonsmall2mo", "txt_SecondButton", &CardTest::OnSolveTestButton);
  AddEntryButton("BackButton", "cardtest_pr_buttonsmall3na", "cardtest_pr_buttonsmall3down",
                 "cardtest_pr_buttonsmall3mo", "txt_ThirdButton", &CardTest::OnBackToMapButton);
}

void CardTest::ShowFinalScreen() {
  mGamePhase = false;
  SetHeldCard(nullptr);
  mEntryButtons.clear();
  mMapButtons.clear();
  // Both the shown and the hidden lists are switched off, whichever layout the last entry screen
  // used.
  for (const VisualItemSetList* list :
       {&mEntryItems, &mEntryHideItems, &mShortEntryItems, &mShortEntryHideItems})
    ShowSets(*list, false);
  EnableSets(mEntrySelectables, false);
  // Enabled after the lists, so that switching them off cannot hide the background again.
  Set("cardtest_pr_bgentryscreen")->SetEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Prices

uint32_t CardTest::GetEntryFee() const {
  // The fee is the price-list entry at the level's own index. It counts as 0 while the paid flag
  // is set; ShowEndOfTest and AutoSolve clear that flag.
  const GameState* state = GameState::Instance();
  if (state->Record().cardTestFeePaid != 0) return 0;
  return uint32_t(state->GetPrice(state->Record().level));
}

uint32_t CardTest::GetSolvePrice() const {
  const GameState* state = GameState::Instance();
  const unsigned level = state->Record().level;
  // A fee already paid is deducted from the solution's price. With a price of 50 and a fee of 20,
  // the solution costs 50 before the fee is paid and 30 afterwards; with a price of 20 and a fee
  // of 50 it costs 0 afterwards.
  const uint32_t price = uint32_t(state->GetPrice(level + kSolvePriceOffset));
  if (state->Record().cardTestFeePaid == 0) return price;
  // A fee above the solution's price leaves the solution free, never a negative price
  // that no balance could pay.
  const uint32_t fee = uint32_t(state->GetPrice(level));
  return price > fee ? price - fee : 0;
}

// ---------------------------------------------------------------------------------------
// Rounds

void CardTest::OnStartTestButton() {
  GameState* state = GameState::Instance();
  if (state->Record().cardTestFeePaid == 0) {
    // The stars must be taken before the flag is set, because GetEntryFee returns 0 from then on.
    // The cap keeps the conversion to int and the negation in range.
    state->AddStars(-int(std::min<uint32_t>(GetEntryFee(), INT32_MAX)));
    state->Record().cardTestFeePaid = 1;
    // Saved after both changes, so that the payment and its flag are kept together.
    state->Save();
  }
  StartTest();
}

void CardTest::StartTest() {
  PlaySound(kButtonSound);
  const int32_t testId = int32_t(GameState::Instance()->NextCardTest(mTestIds));
  CardTestRecord card = Card();
  card.SetTestId(testId);
  // The saved names belong to the cards of the previous round's test, so they are emptied when a
  // new number is drawn.
  card.ClearPlacement();
  StoreSceneState(true);
  BuildGameScreen(testId);
  // Each start moves a waiting progress on to its running round. Any other value is fatal, so this
  // must not be called while a round is running or after the test is passed.
  switch (mRecord.progress) {
    case kNotStarted:
      mRecord.progress = kRound1;
      break;
    case kRound1Evaluated:
      mRecord.progress = kRound2;
      break;
    case kRound2Evaluated:
      mRecord.progress = kRound3;
      break;
    default:
      FatalError("Next visit unknown btnStartTest");
  }
  // The visit handlers choose what to do from mRecord.progress, so the change is announced only
  // after the new value is set.
  ThrowStateChange(1, -1);
}

void CardTest::OnFinishLevelButton() {
  PlaySound(kButtonSound);
  // A card in the hand is counted where it rests, on the table, and shows there.
  SetHeldCard(nullptr);
  EvaluateRound();
}

void CardTest::EvaluateRound() {
  // A round with wrong cards passes through here several times, once per correction step. The
  // increment relies on each evaluated value directly following its running one, and it happens on
  // the first pass only, since an evaluated progress no longer matches.
  if (mRecord.progress == kRound1 || mRecord.progress == kRound2 || mRecord.progress == kRound3)
    ++mRecord.progress;
  StoreSceneState(true);
  mEntryButtons.clear();

  const unsigned wrong = mBoard.CountWrongCards();
  if (wrong > 0) {
    mShade->SetEnabled(true);
    // With two wrong cards, the first pass marks the slots and adds 2 to the mistakes, and the
    // second moves the cards without counting them again. A later pass that finds no wrong card
    // goes on to the end of the round.
    if (mCorrectionStep == kNoCorrection) {
      mCorrectionStep = kMarksShown;
      ShowSlotResultMarks();
      SetText(mMistakeInfo, GetScreenText("card_test_mistake_info", Number(wrong)));
      mMistakeInfo->SetEnabled(true);
      mContinue->SetEnabled(true);
      CardTestRecord card = Card();
      card.SetMistakes(card.GetMistakes() + wrong);
      // The mistakes are counted once: the record takes the corrected table with them, so
      // that a round left now and resumed has nothing left to count.
      mBoard.SaveCorrectedPlacement(card);
      // The store at the top of the method ran before the mistakes and the corrected table were
      // written, so the record is stored again.
      StoreSceneState(true);
    } else if (mCorrectionStep == kMarksShown) {
      mCorrectionStep = kCardsMoved;
      HideSlotResultMarks();
      mMistakeInfo->SetEnabled(false);
      SetText(mCardsInPosition, GetScreenText("cards_in_correct_possition", Number(wrong)));
      mCardsInPosition->SetEnabled(true);
      MoveWrongCardsToCorrectSlots();
    } else {
      // Reached when cards are still wrong after they have been moved to their correct slots.
      FatalError("Unknown correction screen state");
    }
    return;
  }
  // A round without mistakes comes here on its first pass. The step is reset before the state
  // change so that the next round starts its correction from the beginning.
  mCorrectionStep = kNoCorrection;
  mShade->SetEnabled(false);
  // This picks the sound only; ShowEntryScreen and ShowEndOfTest apply the same limit when they
  // decide whether the test has failed.
  const bool passing = Card().GetMistakes() <= uint32_t(std::max(mMaxNumOfMistakes, 0));
  PlaySound(passing ? "round_passed" : "round_failed");
  ThrowStateChange(1, -1);
}

void CardTest::ShowEndOfTest() {
  // The third round has no between-rounds screen behind it, so its mistakes are checked against
  // the limit here.
  if (Card().GetMistakes() > uint32_t(std::max(mMaxNumOfMistakes, 0))) {
    ShowEntryScreen(kFailedScreen);
    return;
  }
  Card().ClearPlacement();
  ShowFinalScreen();
  mRecord.progress = kPassed;
  GameState* state = GameState::Instance();
  // The level rises and the paid flag is cleared before the one save; if the flag stayed set, the
  // next level's test would count as paid.
  ++state->Record().level;
  state->Record().cardTestFeePaid = 0;
  state->Save();
  CompleteScene(true);
}

// ---------------------------------------------------------------------------------------
// The automatic solution

void CardTest::OnSolveTestButton() { RequestAutoSolve(GetSolvePrice()); }

void CardTest::RequestAutoSolve(uint32_t price) {
  PlaySound(kButtonSound);
  CursorManager::SetCursorVisible(false);
  InvalidateScreen();
  const int stars = GameState::Instance()->GetStars();
  // A balance equal to the price is enough, and a negative balance counts as 0. No stars are taken
  // here: AutoSolve checks the balance again and then charges.
  if (uint32_t(std::max(stars, 0)) < price) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(true);
    DisplayDialog(this, kRejectedDialogName, kRejectedDialogScript,
                  "card_test_automatic_solve_rejected", "");
  } else {
    DisplayDialogCentered(this, kAutoSolveDialogName, kAutoSolveDialogScript, "", "");
  }
}

void CardTest::AutoSolve() {
  GameState* state = GameState::Instance();
  // The price is read while the paid flag still stands, because GetSolvePrice deducts the fee only
  // then.
  const uint32_t price = GetSolvePrice();
  // A passed test is passed once, and the solution is only sold to who can pay for it,
  // whatever a script asks.
  if (mRecord.progress == kPassed || uint32_t(std::max(state->GetStars(), 0)) < price) {
    WriteDbg("AutoSolveTest refused: the test is passed, or %u stars are missing", price);
    return;
  }
  state->AddStars(-int(std::min<uint32_t>(price, INT32_MAX)));
  state->Record().cardTestFeePaid = 0;
  state->Save();
  // The solved test gets a fixed playing time in place of the time counted so far, and the clock
  // starts again from its reset.
  mCounters.playSeconds = kSolvedPlaySeconds;
  mPlayClock.Reset();
  mPlayClock.Start();
  CardTestRecord card = Card();
  // With no mistakes on record, ShowEndOfTest takes its passing branch even if the player was over
  // the limit.
  card.SetMistakes(0);
  card.SetSolved(true);
  // Skips the remaining rounds from wherever the test stood. The first and second visit handlers
  // treat this value as fatal, so the change has to reach OnThirdVisitState.
  mRecord.progress = kRound3Evaluated;
  ThrowStateChange(1, -1);
}

// ---------------------------------------------------------------------------------------
// Leaving

void CardTest::OnBackToMapButton() {
  PlaySound(kButtonSound);
  // Progress and mistakes are left as they are, so the test can be taken up again later.
  StoreSceneState(true);
  FadeOutTo("map_menu");
}

void CardTest::OnFailedBackButton() {
  PlaySound(kButtonSound);
  // The progress went back to kNotStarted when the failed screen was shown; the round number
  // follows here.
  mRound = 1;
  ShowEntryScreen(kFirstScreen);
}

void CardTest::LeaveScene() {
  // The scene's leave finishes a played-out screen (which marks the record completed);
  // a passed test then leaves a fresh record for the next level's test instead.
  GameScreen::LeaveScene();
  if (mRecord.progress != kPassed) return;
  Card().Reset();
  // Reset covers the card test's own fields and leaves the progress alone, so it is set back
  // separately.
  mRecord.progress = kNotStarted;
  StoreSceneState(true);
}

// ---------------------------------------------------------------------------------------
// The end of a passed test

void CardTest::PhaseDebriefing() {
  // The keeper has said his piece on the final screen: the statistics follow without a
  // requester once he is half-way.
  if (mAvatarSequencer && mAvatarSequencer->GetProgress() < kAvatarHalfWay) return;
  // Without an avatar sequencer there is nothing to wait for, and the phase changes on the first
  // call.
  SetPhase(kPhaseStatisticsTable);
  StoreSceneState(true);
}

void CardTest::PhaseStatisticAward() {
  GameScreen::PhaseStatisticAward();
  if (!mAvatarRankSequencer) return;
  // Each call carries out at most one step and otherwise returns to wait for the sequencer, so
  // this has to be called repeatedly. After step 3 further calls change nothing here.
  switch (mAwardStep) {
    case 0:  // the old rank moves on, out of the certificate
      mAvatarRankSequencer->Resume();
      mAwardStep = 1;
      break;
    case 1:  // then the new rank rises into it
      if (!mAvatarRankSequencer->IsFinished()) break;
      // The avatar is loaded only once the old rank's sequence has finished; the same sequencer
      // then plays again from its start for the new rank.
      LoadAvatar();
      mAvatarRankSequencer->Restart();
      mAwardStep = 2;
      break;
    case 2:  // and rests there
      if (mAvatarRankSequencer->GetProgress() <= kAvatarHalfWay) break;
      mAvatarRankSequencer->Pause();
      mAwardStep = 3;
      break;
    default:
      break;
  }
}

}  // namespace morvanto
