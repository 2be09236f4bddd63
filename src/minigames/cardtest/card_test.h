// The card test: the exam that raises the player's rank. The map opens it as the minigame
// of index 2 (window type "CardTest"). A test has three rounds; in each the screen deals
// a test of cards that the player drags into numbered slots, a button ends the round,
// wrong cards are marked, counted as mistakes and moved to correct slots. When the
// mistakes of the three rounds stay within the configuration's maximum the test is
// passed and the player's level rises by one. The entry fee is paid once per test (a
// failed test is retried for free), an automatic solution can be bought, and bought
// cheats move a wrong card.
//
// The screen is a scene screen without the scene HUD: its cards, slots, buttons and texts
// are item sets of the style ("scene_items" and "texts"), found by name (docs/content.md,
// "The card test"). Its progress lives in the minigame record: the record's progress is
// the test's place in its rounds (0 to 6, 9 passed), and the card-test area holds the
// test, its mistakes and cheats and the cards lying in the slots, so that a test left at
// any point is resumed where it was.
//
// Its parts, one file each: card_test.cpp (life cycle, configuration, input, cheats and
// keys), card_test_rounds.cpp (the visit handlers, entry screens, rounds, evaluation, the
// end of the test and the automatic solution) and card_test_cards.cpp (the cards on the
// table: building a round, taking and putting cards, marks, corrections, the cheat
// counter and the star icons).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "minigames/cardtest/card_board.h"
#include "minigames/cardtest/card_test_record.h"
#include "scene/game_screen.h"
#include "toolkit/item_button.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

class CardFlight;

class CardTest : public GameScreen {
  FW_DECLARE_WINDOW(CardTest)
 public:
  // The record's progress: the round on the table (odd) or just evaluated (even).
  enum Progress : int32_t {
    kNotStarted = 0,
    kRound1 = 1,
    kRound1Evaluated = 2,
    kRound2 = 3,
    kRound2Evaluated = 4,
    kRound3 = 5,
    kRound3Evaluated = 6,
    kPassed = 9,
  };
  // The entry screens: before the first round, between rounds, after a failed round.
  enum EntryScreen { kFirstScreen = 0, kBetweenRounds = 1, kFailedScreen = 2 };
  // The correction shown after a round with mistakes: none, the marks, the cards flying.
  enum CorrectionStep { kNoCorrection = 0, kMarksShown = 1, kCardsMoved = 2 };

  static constexpr const char* kAutoSolveFunction = "AutoSolveTest";
  // Card flights: a card put back on the table, and a cheat's moves; the correction's.
  static constexpr uint32_t kQuickFlightMs = 5;
  static constexpr uint32_t kCorrectionFlightMs = 30;
  static constexpr uint32_t kFlightStep = 20;
  // The automatic solution counts as ten minutes of play.
  static constexpr int32_t kSolvedPlaySeconds = 600;
  // The avatars' progress at which the debriefing moves on and the new rank rests.
  static constexpr float kAvatarHalfWay = 0.5f;
  // The statistics' reward picture.
  static constexpr const char* kRewardPicture = "umw_pr_minigame3";

  static TWindow* Create() { return Factory(); }

  CardTest();
  ~CardTest() override;

  // ---- the framework's operations ------------------------------------------------------------
  void Init(TWindowStyle& style) override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  // The developer keys ('1' passes, '+' and '-' change the cheats); every other key is
  // not taken.
  bool OnKeyDown(uint32_t key, uint32_t modifiers) override;

  // ---- the scene screen's operations ---------------------------------------------------------
  bool UsesSceneHud() override { return false; }
  void CreateBlurTextures() override {}
  void ReleaseBlurTextures() override {}
  void DrawBlur() override {}
  Image* CreateHelpImage() override { return nullptr; }
  // The held card at the mouse.
  void DrawHeldItem() override;
  // Card, slot and cheat clicks while a round is on the table; always false.
  bool OnSceneItemClicked(const TPoint& point, VisualItemSet* set) override;
  uint32_t GetPickFilter() override { return 1; }
  // A passed test leaves a fresh record behind for the next level's test.
  void LeaveScene() override;
  void OnFirstVisitState(int eventCode) override;
  void OnSecondVisitState(int eventCode) override;
  void OnThirdVisitState(int eventCode) override;
  void OnDidYouKnowShown() override {}
  // The end of a passed test: no debriefing requester; the award shows the old rank
  // leaving the certificate and the new one rising into it, where it rests.
  void PhaseDebriefing() override;
  void PhaseStatisticAward() override;

  // ---- configuration -------------------------------------------------------------------------
  // The style's optional `cardtest_config` (docs/content.md, "The card test").
  void ReadConfig(TLuaTable* config);

  // ---- buttons ---------------------------------------------------------------------------------
  // "StartGame" and "NextScene": pays the fee when it is not paid yet, then StartTest.
  void OnStartTestButton();
  // "SolveTest": offers the automatic solution at its price.
  void OnSolveTestButton();
  // "MapMenu" and "BackButton" of the first and between-rounds screens: the test keeps its
  // record and the screen fades out to the map.
  void OnBackToMapButton();
  // "BackButton" of the failed screen: the first screen again.
  void OnFailedBackButton();
  // "FinishLevel": the round is evaluated.
  void OnFinishLevelButton();
  // The script function AutoSolveTest: the test is passed for the solve price.
  void AutoSolve();

  // ---- the rounds ------------------------------------------------------------------------------
  void ShowEntryScreen(int kind);
  void ShowFinalScreen();
  // Deals the next test of the list and puts its cards on the table.
  void StartTest();
  // Shows the cards of the test (the saved placement put back) and enters the round.
  void BuildGameScreen(int testId);
  // The "FinishLevel" button and the two clicks of a correction.
  void EvaluateRound();
  // The fee of the player's level; 0 once it is paid.
  uint32_t GetEntryFee() const;
  // The automatic solution's price; less the fee when that is paid, never below 0.
  uint32_t GetSolvePrice() const;

  // ---- the cards -------------------------------------------------------------------------------
  // Moves one wrong card to a correct slot; false when no card is wrong.
  bool UseCheat();
  // The cheat labels and counter for the player's cheats; `slide` slides the counter in.
  void UpdateCheatLabel(bool slide);

  // ---- what tests and the other parts read ----------------------------------------------------
  CardBoard& GetBoard() { return mBoard; }
  CardTestRecord GetCardRecord() { return CardTestRecord(mRecord); }
  unsigned GetRoundNumber() const { return mRound; }
  int GetCorrectionStep() const { return mCorrectionStep; }
  bool IsGamePhase() const { return mGamePhase; }
  GameCardInfo* GetHeldCard() const { return mHeldCard; }
  GameCardInfo* GetTooltipCard() const { return mTooltipCard; }
  int GetEntryScreen() const { return mEntryScreen; }
  int GetAwardStep() const { return mAwardStep; }
  const std::vector<uint32_t>& GetTestIds() const { return mTestIds; }
  int GetMaxNumOfMistakes() const { return mMaxNumOfMistakes; }
  int GetCheatLabelStepSize() const { return mCheatLabelStepSize; }
  int GetCheatLabelStepTime() const { return mCheatLabelStepTime; }
  int GetCheatLabelMoveDistance() const { return mCheatLabelMoveDistance; }
  ItemButtonList& GetEntryButtons() { return mEntryButtons; }
  ItemButtonList& GetMapButtons() { return mMapButtons; }
  // The card flights still under way.
  size_t GetCardFlightCount() const { return mFlights.size(); }

 private:
  friend class CardFlight;

  boost::shared_ptr<Callback> MakeCallback(void (CardTest::*method)());
  VisualItemSet* Set(const std::string& name) const;
  // The text of a text set's first item.
  void SetText(const std::string& setName, const std::string& text);
  void SetText(VisualItemSet* set, const std::string& text);
  void PlaySound(const char* name);
  CardTestRecord Card() { return CardTestRecord(mRecord); }

  // configuration
  void ReadSetList(TLuaTable* config, const char* key, VisualItemSetList& list);
  void ReadCategories(TLuaTable* categories);
  // True when the category is the selected visit's (its tests are taken).
  bool ReadCategory(TLuaTable* category);
  // Every test of the list has cards that can always be placed.
  void CheckTests();

  // rounds
  void AddEntryButton(const char* name, const char* normal, const char* pressed,
                      const char* over, const char* text, void (CardTest::*callback)());
  void AddMapButton();
  void EnterGamePhase();
  void ShowEndOfTest();
  void RequestAutoSolve(uint32_t price);

  // cards
  void ClearCards();
  void SaveCardPlacement();
  void EnableCardsAndSlots();
  void DisableCardsAndSlots();
  void SetHeldCard(GameCardInfo* card);
  void PutHeldCardBack(const TPoint& point);
  void UpdateTooltip(const TPoint& point);
  void ShowSlotResultMarks();
  void HideSlotResultMarks();
  void MoveWrongCardsToCorrectSlots();
  void Fly(const std::vector<CardBoard::Flight>& flights, uint32_t msPerStep);
  // Ends the flights of the card (null: of every card) at once; the card shows as it did
  // before its flight.
  void EndCardFlights(const GameCardInfo* card = nullptr);
  void PlaceStarIcon(const std::string& key, uint32_t number, const std::string& iconSet,
                     const std::string& textSet);

  static void ShowSets(const VisualItemSetList& sets, bool shown);
  static void EnableSets(const VisualItemSetList& sets, bool selectable);

  CardBoard mBoard;
  unsigned mRound = 1;
  int mCorrectionStep = kNoCorrection;
  bool mGamePhase = false;
  int mEntryScreen = -1;
  ItemButtonList mEntryButtons;
  ItemButtonList mMapButtons;
  int mAwardStep = 0;

  // configuration
  int mMaxNumOfMistakes = 0;
  int mCheatLabelStepSize = 1;
  int mCheatLabelStepTime = 30;
  int mCheatLabelMoveDistance = 90;
  std::vector<uint32_t> mTestIds;
  VisualItemSetList mEntryItems;
  VisualItemSetList mEntryHideItems;
  VisualItemSetList mEntrySelectables;
  VisualItemSetList mShortEntryItems;
  VisualItemSetList mShortEntryHideItems;
  VisualItemSetList mGameSelectables;

  // the cards in play
  GameCardInfo* mHeldCard = nullptr;
  GameCardInfo* mTooltipCard = nullptr;
  bool mClicked = false;
  std::set<CardFlight*> mFlights;

  // the sets Init looks up (the scene manager owns them)
  VisualItemSet* mCheat = nullptr;
  VisualItemSet* mCheatMultiple = nullptr;
  VisualItemSet* mCheatCounter = nullptr;
  VisualItemSet* mShade = nullptr;
  VisualItemSet* mCardsInPosition = nullptr;
  VisualItemSet* mContinue = nullptr;
  VisualItemSet* mMistakeInfo = nullptr;
  VisualItemSet* mToolTip = nullptr;
  VisualItemSet* mFirstButtonText = nullptr;
  VisualItemSet* mSecondButtonText = nullptr;
  VisualItemSet* mThirdButtonText = nullptr;
};

}  // namespace morvanto
