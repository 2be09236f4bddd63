// The card test's life cycle, configuration, input and developer keys.
#include "minigames/cardtest/card_test.h"

#include <memory>

#include "fw/debug.h"
#include "fw/script.h"
#include "fw/windowmanager.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/script_binding.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"
#include "toolkit/animation_tables.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// The text sets and their pictures come from the map's image folder.
constexpr const char* kTextsDirectory = "map_menu/map/images/";
// Optional in the style, but without it mTestIds stays empty and Init stops at its check.
constexpr const char* kConfigTable = "cardtest_config";
// Test numbers are written with three digits in the card names.
constexpr double kLastTestId = 999;

// Null when there is no window manager, so that the constructor and the destructor can skip the
// script binding.
TScript* MainScript() {
  TWindowManager* wm = TWindowManager::GetInstance();
  return wm ? wm->GetScript() : nullptr;
}

}  // namespace

FW_DEFINE_WINDOW(CardTest, GameScreen)

CardTest::CardTest() : mBoard(mSceneItems.get()) {
  // The binding holds `this`, so the destructor has to undo it before the object is gone.
  if (TScript* script = MainScript())
    BindMemberFunction(script, kAutoSolveFunction, this, &CardTest::AutoSolve);
}

CardTest::~CardTest() {
  if (TScript* script = MainScript()) UnbindFunction(script, kAutoSolveFunction);
  // Flights end first: landing one reaches its card, which ClearCards destroys, and a flight's
  // destructor erases itself from mFlights, a member of this screen.
  EndCardFlights();
  // The held and tooltip cards are borrowed from the board, so these pointers must not outlive
  // ClearCards.
  mHeldCard = nullptr;
  mTooltipCard = nullptr;
  mBoard.ClearCards();
  mBoard.ClearSlots();
  mEntryButtons.clear();
  mMapButtons.clear();
}

boost::shared_ptr<Callback> CardTest::MakeCallback(void (CardTest::*method)()) {
  return MakeSimpleMethodCallback(this, method);
}

VisualItemSet* CardTest::Set(const std::string& name) const { return mSceneItems->GetSet(name); }

void CardTest::SetText(VisualItemSet* set, const std::string& text) {
  // A set without an item 0 keeps what it shows.
  if (VisualItem* item = set->GetItem(0)) item->SetText(text);
}

void CardTest::SetText(const std::string& setName, const std::string& text) {
  SetText(Set(setName), text);
}

void CardTest::PlaySound(const char* name) { mSceneSounds.Play(name, false, 1.0f, 0, 0); }

// ---------------------------------------------------------------------------------------
// Init

void CardTest::Init(TWindowStyle& style) {
  GameScreen::Init(style);

  TClock* clock = ModalClock();
  // The texts join the scene items in one manager, so that Set finds both kinds by name. This has
  // to come before ReadConfig and the lookups below, which turn names into sets.
  mSceneItems->LoadItemsFromStyle(&style, "texts", kTextsDirectory, -1, false);
  LoadAnimationsFromStyle(*mSceneItems, &style, "texts", clock, ModalTime(), mAmbientSounds.get(),
                          mEffects.get());

  // The table is ours to delete once it is read. ReadConfig keeps set pointers and numbers,
  // nothing of the table itself.
  if (TLuaTable* config = style.GetTable(kConfigTable)) {
    ReadConfig(config);
    delete config;
  }
  FatalIf(mTestIds.empty(),
          "The card test has no tests for visit %u: '%s' needs a Categories entry with its "
          "CategoryId and TestsId",
          GameState::Instance()->SelectedVisitId(), kConfigTable);
  CheckTests();

  mCheat = Set("cardtest_pr_cheat");
  mCheatMultiple = Set("cardtest_pr_cheatmultiple");
  mCheatCounter = Set("cardtest_pr_cheatscounterbg");
  mShade = Set("cardtest_ef_correctpositionshade");
  mCardsInPosition = Set("txt_cards_in_possition");
  mContinue = Set("txt_continue");
  mMistakeInfo = Set("txt_mistake_info");
  mToolTip = Set("txt_toolTip");
  mFirstButtonText = Set("txt_FirstButton");
  mSecondButtonText = Set("txt_SecondButton");
  mThirdButtonText = Set("txt_ThirdButton");
  HideSlotResultMarks();
  for (const char* name : {"cardtest_pr_mapclick", "cardtest_pr_map", "cardtest_pr_maphover"})
    Set(name)->SetSelectable(true);
  AddMapButton();

  // The cheat count is drawn over its background: it becomes the counter's second item,
  // right after the background in the draw list.
  VisualItemSet* count = Set("txt_cheat_count");
  VisualItem* text = count->GetItem(0);
  VisualItem* background = mCheatCounter->GetItem(0);
  // The counter must hold exactly one item, because the text then becomes item 1, the index that
  // UpdateCheatLabel writes the number to.
  FatalIf(text == nullptr || background == nullptr || mCheatCounter->GetItemCount() != 1,
          "The set 'txt_cheat_count' needs an item 0, and 'cardtest_pr_cheatscounterbg' one "
          "item, its background");
  // The text leaves its old set, then the manager's list, and takes the counter's name before it
  // goes back in. Inserted under its old name it would not count as the counter's item.
  count->SetItem(nullptr, 0);
  mSceneItems->RemoveItem(text);
  text->SetName(mCheatCounter->GetName());
  mSceneItems->InsertItemAfter(text, background);

  // A record that already holds a test gets its table rebuilt here, saved cards included; 0 means
  // that no test is dealt.
  const int32_t testId = Card().GetTestId();
  if (testId != 0) BuildGameScreen(testId);
  GameState::Instance()->SetRewardPictureName(kRewardPicture);
  ThrowStateChange(1, -1);
}

// ---------------------------------------------------------------------------------------
// Configuration

void CardTest::ReadConfig(TLuaTable* config) {
  if (config == nullptr) return;
  ReadSetList(config, "EntryScreen_Items", mEntryItems);
  ReadSetList(config, "EntryScreen_HideItems", mEntryHideItems);
  ReadSetList(config, "EntryScreen_Selectables", mEntrySelectables);
  ReadSetList(config, "ShortEntryScreen_Items", mShortEntryItems);
  ReadSetList(config, "ShortEntryScreen_HideItems", mShortEntryHideItems);
  ReadSetList(config, "GameScreen_Selectables", mGameSelectables);
  if (TLuaTable* categories = config->GetTable("Categories")) {
    ReadCategories(categories);
    delete categories;
  }
  // Missing numbers fall back to the same values the members start with. UpdateCheatLabel raises a
  // negative step size or time to 0 when it uses them.
  mMaxNumOfMistakes = TruncToInt(config->GetNumber("MaxNumOfMistakes", 0));
  mCheatLabelStepSize = TruncToInt(config->GetNumber("CheatLabelStepSize", 1));
  mCheatLabelStepTime = TruncToInt(config->GetNumber("CheatLabelStepTime", 30));
  mCheatLabelMoveDistance = TruncToInt(config->GetNumber("CheatLabelMoveDistance", 90));
}

void CardTest::ReadSetList(TLuaTable* config, const char* key, VisualItemSetList& list) {
  // A missing key leaves the list as it was, whereas a table that is present replaces it, even
  // with nothing.
  std::unique_ptr<TLuaTable> names(config->GetTable(key));
  if (!names) return;
  list.clear();
  const int count = names->GetSize();
  for (int i = 1; i <= count; ++i) {
    const std::string name = names->GetString(i, "");
    if (name.empty()) continue;
    // A name that finds no set is dropped, so the lists hold no null and ShowSets and EnableSets
    // need no check.
    if (VisualItemSet* set = mSceneItems->GetSet(name, true)) list.push_back(set);
  }
}

void CardTest::ReadCategories(TLuaTable* categories) {
  const int count = categories->GetSize();
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> category(categories->GetTable(i));
    // The first category of the selected visit ends the search; a later one with the same id is
    // not read.
    if (category && ReadCategory(category.get())) return;
  }
}

bool CardTest::ReadCategory(TLuaTable* category) {
  const int id = TruncToInt(category->GetNumber("CategoryId", 0));
  // The sign is tested before the conversion, since -1 as unsigned would be 4294967295 and could
  // be compared as a visit. A missing CategoryId reads as 0 and so matches visit 0.
  if (id < 0 || unsigned(id) != GameState::Instance()->SelectedVisitId()) return false;
  mTestIds.clear();
  std::unique_ptr<TLuaTable> tests(category->GetTable("TestsId"));
  // A matching category without TestsId still counts as found: it gives no tests and the search
  // ends, which Init then reports.
  const int count = tests ? tests->GetSize() : 0;
  for (int i = 1; i <= count; ++i) {
    // The number stays a double until its range is checked, and the negated test also catches a
    // NaN. 0.5 and 999.5 are refused, while 2.7 passes and is stored as 2.
    const double test = tests->GetNumber(i, 0);
    // 0 means "no test" in the record, and card names carry three digits.
    FatalIf(!(test >= 1 && test <= kLastTestId),
            "TestsId of card test category %d holds %g: test numbers run from 1 to 999", id,
            test);
    mTestIds.push_back(uint32_t(test));
  }
  return true;
}

void CardTest::CheckTests() {
  VisualItemSetList sets;
  mSceneItems->CollectSetsByPrefix(sets, kCardSetPrefix, nullptr);
  // The card names are parsed once for all tests. The per-test lists below borrow pointers from
  // this vector, so it must outlive them.
  std::vector<std::unique_ptr<GameCardInfo>> cards;
  // FromSet can give null for a set that is no card; such entries are skipped when the tests are
  // matched.
  for (VisualItemSet* set : sets) cards.push_back(GameCardInfo::FromSet(set));
  for (uint32_t test : mTestIds) {
    std::vector<const GameCardInfo*> ofTest;
    for (const auto& card : cards)
      if (card && card->GetTestId() == int(test)) ofTest.push_back(card.get());
    FatalIf(ofTest.empty(), "Card test %u has no cards: no set is named '%s%03u...'", test,
            kCardSetPrefix, test);
    // An empty answer means that the test is sound; otherwise the text goes into the message.
    const std::string fault = CardBoard::CheckTest(ofTest, *mSceneItems);
    FatalIf(!fault.empty(), "Card test %u: %s", test, fault.c_str());
  }
}

// ---------------------------------------------------------------------------------------
// Input

bool CardTest::OnMouseDown(const TPoint& point) {
  // The base class runs first because mClicked, read below, is set in OnSceneItemClicked during
  // this click.
  const bool answer = GameScreen::OnMouseDown(point);
  // While a correction is shown, a click anywhere moves it on, whatever lies under the mouse.
  if (mGamePhase && (mCorrectionStep == kMarksShown || mCorrectionStep == kCardsMoved)) {
    EvaluateRound();
    // The click that ends the round has done its work: the buttons of the screen it opens
    // are for the next one.
    if (mGamePhase) {
      mMapButtons.OnMouseButton(point);
      mEntryButtons.OnMouseButton(point);
    }
    return true;
  }
  // A click that met no set puts the held card back. A click on a cheat leaves mClicked false as
  // well, but it has emptied the hand by then, so PutHeldCardBack returns at once.
  if (mGamePhase && mCorrectionStep == kNoCorrection && !mClicked) PutHeldCardBack(point);
  // Reset for the next click; left true, it would keep a later click on the empty table from
  // putting the card back.
  mClicked = false;
  mMapButtons.OnMouseButton(point);
  mEntryButtons.OnMouseButton(point);
  return answer;
}

bool CardTest::OnMouseUp(const TPoint& point) {
  mMapButtons.ResetAll();
  mEntryButtons.ResetAll();
  return GameScreen::OnMouseUp(point);
}

bool CardTest::OnMouseMove(const TPoint& point) {
  // Outside a round there are no cards to explain, so the tooltip is left alone.
  if (mGamePhase) UpdateTooltip(point);
  mMapButtons.OnMouseMove(point);
  mEntryButtons.OnMouseMove(point);
  return GameScreen::OnMouseMove(point);
}

bool CardTest::OnKeyDown(uint32_t key, uint32_t) {
  GameState* state = GameState::Instance();
  if (state == nullptr || state->Record().developerMode != 1) return false;
  switch (key) {
    case '1':
      // Passing once is all a test gives.
      if (mRecord.progress == kPassed) return true;
      // The key builds no result of its own: it sets the record as it stands after the third
      // round's evaluation, saves it and enters state 1 again, the change Init ends with.
      mRecord.progress = kRound3Evaluated;
      state->Record().cardTestFeePaid = 0;
      state->Save();
      ThrowStateChange(1, -1);
      return true;
    case '+':
    case '-':
      state->AddCheats(key == '+' ? 1 : -1);
      // No slide in for a changed number; a count that falls to 0 still slides the counter out.
      UpdateCheatLabel(false);
      return true;
    default:
      return false;
  }
}

}  // namespace morvanto
