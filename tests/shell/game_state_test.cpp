// GameState: catalogues and screen indices, selections, stars, visits, tips, prices, the
// skip level, the card deck, the record in the preferences and the script functions.
#include "shell/game_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "state_test_env.h"

namespace morvanto {
namespace {

using statetest::StateTest;

// Exercises GameState as a running program sees it: the singleton is loaded from Lua catalogues
// and a stored record, changed through its methods, its raw record or script calls, then checked
// in memory or in a fresh read of the preferences on disk. A typical test calls Load, makes
// changes, saves, and calls Load again to see what survived. Changes that are not saved belong to
// the live instance and are lost with it, so the order of Save and Load matters. Tests that break
// the catalogues or the limits expect the process to die with a message naming the entry.
class GameStateTest : public StateTest {
 protected:
  // The order matters: the base prepares the environment, Settings starts on top of it, and the
  // user must exist before any record is saved. That first user is profile 0, the one StoredRecord
  // reads.
  void SetUp() override {
    StateTest::SetUp();
    Settings::Initialize();
    Settings::GetInstance()->CreateUser("Ann");
  }
  // Looks the singleton up on every call, so it follows a reload, but it dereferences the pointer
  // unchecked and needs a loaded GameState.
  GameState& G() { return *GameState::Instance(); }
  // Runs Initialize again even when a GameState exists, which the tests use as a restart of the
  // game. Use the returned reference afterwards, not one taken before the call.
  GameState& Load() {
    GameState::Initialize();
    return G();
  }
  // Builds one Lua table entry with its trailing comma, so entries can be joined by plain
  // concatenation inside "return {...}". The text in extra lands before the closing brace and must
  // bring its own leading comma. Nothing is escaped, so a quote in the name would break the Lua
  // string.
  static std::string Scene(const std::string& screen, int visit, const std::string& extra = "") {
    return "{ screen = '" + screen + "', visit_id = " + std::to_string(visit) +
           ", description = 'd'" + extra + " },";
  }
  static std::string Minigame(const std::string& name, int index) {
    return "{ name = '" + name + "', index = " + std::to_string(index) + ", display_name = 'm' },";
  }
  // The record as the preferences on disk hold it for profile 0.
  std::unique_ptr<ProgressRecord> StoredRecord() {
    // Reading from disk rather than from the live Settings shows what was really written. The
    // check below is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value; on failure the test is marked failed and the record is still returned.
    std::unique_ptr<TPrefs> prefs = PrefsOnDisk();
    auto record = std::make_unique<ProgressRecord>();
    EXPECT_EQ(LoadProgressRecord(*prefs, 0, *record), ProgressLoadResult::kLoaded);
    return record;
  }
};

// ---------------------------------------------------------------------------------------
// Catalogues

TEST_F(GameStateTest, ScreenNumberingWithSharedScreens) {
  GameState& g = Load();
  // elephants (1, 5), penguins (2), giraffes (3): indices in order of first appearance.
  EXPECT_EQ(g.GetScreenCount(), 3u);
  EXPECT_EQ(g.GetScreenName(1), "elephants");
  EXPECT_EQ(g.GetScreenName(2), "penguins");
  EXPECT_EQ(g.GetScreenName(3), "giraffes");
  EXPECT_EQ(g.FindScreenIndex("giraffes"), 3);
  EXPECT_EQ(g.FindScreenIndex("pexeso"), -1) << "minigames get no screen index";
  EXPECT_EQ(g.FindScreenIndex("nowhere"), -1);
  // Screen indices start at 1, so 4 is the first one past the end. A death test runs its statement
  // in a child process, which leaves g usable here afterwards.
  EXPECT_DEATH(g.GetScreenName(4), "Unable to find name for screen with index 4");

  // The catalogue counts visits, not screens: elephants has two visits, so three screens give four
  // entries.
  ASSERT_EQ(g.GetSceneCatalogue().size(), 4u);
  const GameState::SceneInfo* first = g.FindScene(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "elephants");
  EXPECT_EQ(first->description, "d1");
  EXPECT_TRUE(first->hasPosition);
  EXPECT_EQ(first->iconPosition, TVec2(10, 20));
  EXPECT_EQ(first->textPosition, TVec2(0, 0));
  EXPECT_EQ(g.FindScene(2)->textPosition, TVec2(30, 40));
  EXPECT_EQ(g.FindScene(5)->name, "elephants");

  const GameState::SceneInfo* pexeso = g.FindMinigame(7);
  ASSERT_NE(pexeso, nullptr);
  EXPECT_EQ(pexeso->name, "pexeso");
  EXPECT_EQ(pexeso->description, "m7");
  EXPECT_FALSE(pexeso->hasPosition);

  g.MarkVisitDone(5);
  g.MarkVisitDone(3);
  g.MarkVisitDone(60);  // not a catalogue visit
  // Visit 60 fits the done bits, which reach up to 95, so a plain count of set bits would give 3.
  // The expected 2 means the marks are matched against the catalogue.
  EXPECT_EQ(g.CountCompletedScenes(), 2u);
}

TEST_F(GameStateTest, EveryCatalogueMinigameGetsOneRecord) {
  GameState& g = Load();
  const ProgressRecord& r = g.Record();
  ASSERT_EQ(r.minigameSlotCount, 2u);
  // The slots come as 7 and then 2, so a slot's position says nothing about its key; look records
  // up by key.
  EXPECT_EQ(r.minigameSlots[0].key, 7u);
  EXPECT_EQ(r.minigameSlots[0].Name(), "pexeso");
  EXPECT_EQ(r.minigameSlots[0].isScene, 0);
  EXPECT_EQ(r.minigameSlots[1].key, 2u);
  EXPECT_EQ(r.minigameSlots[1].Name(), "kufr");
  // Saved, and not made again by the next load.
  EXPECT_EQ(StoredRecord()->minigameSlotCount, 2u);
  // The second load finds both records in the stored progress. Adding them again without looking
  // for their keys would give four slots.
  GameState& again = Load();
  EXPECT_EQ(again.Record().minigameSlotCount, 2u);
  EXPECT_EQ(again.Record().level, 1u);
}

// Each case breaks one rule and the message has to name the offending entry. The minigame cases
// carry a valid scene, so that the scene catalogue passes and the minigame check is the one
// reached.
TEST_F(GameStateTest, CatalogueErrorsStopTheProgramNamingTheEntry) {
  const std::string name50(50, 'n');
  const std::string name51(51, 'n');
  std::string thirtyTwoScreens;
  for (int i = 1; i <= 32; ++i) thirtyTwoScreens += Scene("s" + std::to_string(i), i);
  std::string twentyOneMinigames;
  for (int i = 1; i <= 21; ++i) twentyOneMinigames += Minigame("m" + std::to_string(i), i);
  struct Case {
    std::string scenes;
    std::string minigames;
    std::string message;
  };
  // Note the difference between the duplicates: two entries with the same visit id are an error,
  // reported under the second name, while one screen name under several visit ids is allowed. The
  // "nil," case leaves a hole in the middle of the Lua table.
  const std::vector<Case> cases = {
      {"{ visit_id = 1, description = 'd' },", "", "Name of scene within scenes.lua was not specified"},
      {"{ screen = 'zoo', description = 'd' },", "", "Index of scene 'zoo' was not specified"},
      {"{ screen = 'zoo', visit_id = 1 },", "", "Display name of scene 'zoo' was not specified"},
      {Scene("zoo", 1) + Scene("park", 1), "", "Scene name 'park' defined more than once"},
      {Scene("zoo", 1) + "nil," + Scene("park", 2), "", "Empty entry within table found"},
      {Scene("zoo", 0), "", "Visit id of scene 'zoo' can not be 0"},
      {Scene("zoo", 96), "", "Visit id 96 of scene 'zoo' is too big, it must be below 96"},
      {Scene(name51, 1), "", "Name of scene '" + name51 + "' is longer than 50 characters"},
      {thirtyTwoScreens, "",
       "Scene 's32' would be screen 32, but the progress keeps at most 31 scene screens"},
      {Scene("zoo", 1), "{ index = 1, display_name = 'm' },",
       "Name of scene within minigames.lua was not specified"},
      {Scene("zoo", 1), "{ name = 'kufr', display_name = 'm' },", "Index of scene 'kufr' was not specified"},
      {Scene("zoo", 1), "{ name = 'kufr', index = 1 },", "Display name of scene 'kufr' was not specified"},
      {Scene("zoo", 1), Minigame("kufr", 1) + Minigame("pexeso", 1),
       "Scene name 'pexeso' defined more than once"},
      {Scene("zoo", 1), Minigame(name51, 1), "Name of scene '" + name51 + "' is longer than 50 characters"},
      {Scene("zoo", 1), twentyOneMinigames, "Minigame 'm21' is one too many: the progress keeps 20 minigames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    WriteCatalogues("return {" + c.scenes + "}", "return {" + c.minigames + "}");
    // HasSubstr compares the message literally; a bare string would be taken as a regular
    // expression, in which the dot of "scenes.lua" matches any character.
    EXPECT_DEATH(GameState::Initialize(), ::testing::HasSubstr(c.message));
  }
  // This chunk runs without error but returns nothing, so there is no table to read.
  WriteCatalogues("x = 1", "return {}");
  EXPECT_DEATH(GameState::Initialize(), "did not give a table of scenes");

  // The limits themselves load.
  std::string thirtyOneScreens;
  // Adding 64 gives the visit ids 65 to 95, up to the highest one allowed. It also leaves visit 1
  // free for the extra scene below, so that load fails on the screen count and not on a repeated
  // visit id.
  for (int i = 1; i <= 31; ++i) thirtyOneScreens += Scene("s" + std::to_string(i), i + 64);
  std::string twentyMinigames;
  for (int i = 1; i <= 20; ++i) twentyMinigames += Minigame("m" + std::to_string(i), i);
  WriteCatalogues("return {" + thirtyOneScreens + Scene(name50, 1) + "}",
                  "return {" + twentyMinigames + "}");
  EXPECT_DEATH(GameState::Initialize(), "would be screen 32");
  WriteCatalogues("return {" + thirtyOneScreens + "}", "return {" + twentyMinigames + "}");
  GameState& g = Load();
  EXPECT_EQ(g.GetScreenCount(), 31u);
  EXPECT_EQ(g.Record().minigameSlotCount, 20u);
  WriteCatalogues("return {" + Scene(name50, 95) + "}", "return {}");
  EXPECT_EQ(Load().FindScene(95)->name, name50);
}

// ---------------------------------------------------------------------------------------
// Selections

TEST_F(GameStateTest, SelectionPrecedence) {
  GameState& g = Load();
  EXPECT_EQ(g.SelectedScreen(), "") << "nothing selected";
  g.SelectScreen("title_screen");
  EXPECT_EQ(g.SelectedScreen(), "title_screen");
  // The visit id takes precedence over the named screen without erasing it: the extra visit
  // switched on below brings "title_screen" back, and switching it off returns to the visit's
  // screen.
  g.SelectVisitId(2);
  EXPECT_EQ(g.SelectedScreen(), "penguins") << "a visit id clears the named screen";
  g.SetExtraVisit(true);
  EXPECT_EQ(g.SelectedScreen(), "title_screen");
  g.SetExtraVisit(false);
  EXPECT_EQ(g.SelectedScreen(), "penguins");
  // An empty name does erase the stored one, so the next extra visit has nothing to show and
  // SelectedScreen gives an empty string.
  g.SelectScreen("");  // clears the name, leaves the flag
  EXPECT_EQ(g.Record().SelectedScreenName(), "");
  EXPECT_EQ(g.Record().namedScreenFlag, 0);
  g.SetExtraVisit(true);
  EXPECT_EQ(g.SelectedScreen(), "");
  g.SelectVisitId(0);
  EXPECT_EQ(g.SelectedScreen(), "");
  // Visit 44 is within range but has no scene. Selecting it is accepted, and the failure comes
  // when the screen is asked for. It also ends the extra visit set above, which would otherwise
  // still answer with the empty name.
  g.SelectVisitId(44);
  EXPECT_DEATH(g.SelectedScreen(), "Wrong screen selected");

  // A selected name may have at most 49 characters, one fewer than the 50 the catalogues accept
  // for a scene name.
  g.SelectScreen(std::string(49, 'a'));
  EXPECT_EQ(g.SelectedScreen(), std::string(49, 'a'));
  const std::string fifty(50, 'b');
  EXPECT_DEATH(g.SelectScreen(fifty), "Invalid name of selected screen '" + fifty + "'");
}

TEST_F(GameStateTest, RewardsPausalAndPlainSelections) {
  GameState& g = Load();
  g.SetPrice(0, 6);
  EXPECT_EQ(g.SelectedPausal(), 6u) << "price-list entry 0 until a pausal is selected";
  // Zero is a real selection here: the answer changes from 6 to 0, so "nothing selected" must be
  // told apart from a selected value of 0.
  g.SelectPausal(0);
  EXPECT_EQ(g.SelectedPausal(), 0u);
  g.SelectPausal(3);
  EXPECT_EQ(g.SelectedPausal(), 3u);
  g.SelectReward(25);
  EXPECT_EQ(g.SelectedReward(), 25u);
  g.SelectGameplay(5);
  EXPECT_EQ(g.Record().gameplayMode, 5u);
  g.SetScriptBlock(40);
  EXPECT_EQ(g.Record().scriptBlock, 40u);
  EXPECT_FALSE(g.IsGameComplete());
  EXPECT_EQ(g.GetCutsceneIndex(), 0u);

  // SetTestPrice counts from zero and writes the entry one higher: 0 goes to price 1 and 5 to
  // price 6. By the same shift 17 would be entry 18, outside the list, where writes are dropped
  // and reads give 0.
  g.SetTestPrice(0, 50);
  g.SetTestPrice(5, 300);
  EXPECT_EQ(g.GetPrice(1), 50);
  EXPECT_EQ(g.GetPrice(6), 300);
  g.SetTestPrice(17, 9);  // beyond the list
  g.SetPrice(18, 9);
  EXPECT_EQ(g.GetPrice(18), 0);
}

// ---------------------------------------------------------------------------------------
// Stars, visits, tips, locations

TEST_F(GameStateTest, StarFloorAndStarsEarned) {
  struct Step {
    int add;
    int stars;
    int earned;
  };
  // The stars stop at zero while the earned total grows by gains and ignores losses. After 3,
  // adding -5 gives 0 stars with 3 earned; then 10 gives 10 and 13, and -4 gives 6 and still 13.
  const std::vector<Step> steps = {{3, 3, 3}, {-5, 0, 3}, {0, 0, 3}, {10, 10, 13}, {-4, 6, 13}};
  GameState& g = Load();
  for (const Step& s : steps) {
    g.AddStars(s.add);
    EXPECT_EQ(g.Record().stars, s.stars) << s.add;
    EXPECT_EQ(g.Record().starsEarned, s.earned) << s.add;
  }
  g.AddCheats(2);
  g.AddCheats(-5);
  EXPECT_EQ(g.Record().cheatCount, 0);
  // The count restarts from the floor: 2 - 5 was held at 0, so adding 4 gives 4 and not 1.
  g.AddCheats(4);
  EXPECT_EQ(g.Record().cheatCount, 4);
}

TEST_F(GameStateTest, VisitsTipsAndLocationsStayInsideTheirFields) {
  GameState& g = Load();
  for (uint32_t v : {11u, 12u, 13u, 14u, 15u}) g.AddVisit(v);
  EXPECT_EQ(g.GetVisits(), (std::array<uint32_t, 4>{11, 12, 13, 14})) << "a fifth is not stored";
  // Removing a visit empties its place without moving the others, and the next visit added takes
  // that place: 16 lands second, where 12 was.
  g.RemoveVisit(12);
  g.AddVisit(16);
  EXPECT_EQ(g.GetVisits(), (std::array<uint32_t, 4>{11, 16, 13, 14}));

  // 95 is the last visit with a done bit. Larger ids, even ones beyond the signed 32-bit range,
  // must be ignored, as writing their bits would change other fields of the record.
  g.MarkVisitDone(95);
  g.MarkVisitDone(96);
  g.MarkVisitDone(4000000000u);
  EXPECT_TRUE(g.IsVisitDone(95));
  EXPECT_FALSE(g.IsVisitDone(96));
  EXPECT_EQ(g.Record().stars, 0) << "the field after the done bits is untouched";
  // Screen states work the same way: 49 is the last slot, 50 is neither stored nor read, and
  // developerMode is checked for a stray write.
  g.SetScreenState(49, 7);
  g.SetScreenState(50, 8);
  EXPECT_EQ(g.GetScreenState(49), 7);
  EXPECT_EQ(g.GetScreenState(50), 0);
  EXPECT_EQ(g.Record().developerMode, 0);

  EXPECT_TRUE(g.IsTipPending(35));
  g.MarkTipShown(35);  // saves
  EXPECT_FALSE(g.IsTipPending(35));
  EXPECT_FALSE(StoredRecord()->IsTipShown(34));
  EXPECT_TRUE(StoredRecord()->IsTipShown(35));

  // Putting and taking both save. Taking also clears the value, so a finished visit is handed over
  // once, even across a restart.
  g.PutFinishedVisit(3);
  EXPECT_EQ(StoredRecord()->finishedVisit, 3u);
  EXPECT_EQ(g.TakeFinishedVisit(), 3u);
  EXPECT_EQ(g.TakeFinishedVisit(), 0u);
  EXPECT_EQ(StoredRecord()->finishedVisit, 0u);
}

// ---------------------------------------------------------------------------------------
// Skip level and card deck

TEST_F(GameStateTest, SkipLevelRule) {
  struct Case {
    float stored;
    float next;
    float expected;
  };
  // A rise is taken at once, but a small drop is ignored: from 2.5 a 2.0 changes nothing while 1.5
  // is taken, and from 1.2 a 1.1 is ignored while 0.9 is taken.
  const std::vector<Case> cases = {{2.5f, 2.0f, 2.5f}, {2.5f, 1.4f, 1.4f}, {2.5f, 0.5f, 0.5f},
                                   {2.5f, 3.0f, 3.0f}, {2.5f, 1.5f, 1.5f}, {0.0f, 0.7f, 0.7f},
                                   {1.2f, 1.1f, 1.2f}, {1.2f, 0.9f, 0.9f}};
  GameState& g = Load();
  EXPECT_EQ(g.GetSkipLevel(), 0.0f);
  for (const Case& c : cases) {
    // Going through zero first makes the stored value count as a rise. After the case that ends at
    // 3.0, recording 2.5 directly could be ignored as a small drop.
    g.RecordSkipLevel(0.0f);
    g.RecordSkipLevel(c.stored);
    ASSERT_EQ(g.GetSkipLevel(), c.stored);
    g.RecordSkipLevel(c.next);
    EXPECT_EQ(g.GetSkipLevel(), c.expected) << c.stored << " then " << c.next;
  }
}

TEST_F(GameStateTest, CardDeckIsAPermutationDealtFromItsEnd) {
  GameState& g = Load();
  const std::vector<uint32_t> tests = {4, 9, 17};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<uint32_t> dealt;
    for (size_t i = 0; i < tests.size(); ++i) {
      // With no cards left the call shuffles a new deck before dealing, so every round of three
      // starts a fresh one.
      const uint32_t test = g.NextCardTest(tests);
      EXPECT_EQ(g.Record().cardsLeft, tests.size() - 1 - i);
      // The count drops with the deal and is then the index of the card just dealt, which stays in
      // the array. That is why the reversed deck can be compared with the dealt cards below.
      EXPECT_EQ(test, g.Record().cardDeck[g.Record().cardsLeft]) << "dealt from the end";
      dealt.push_back(test);
    }
    std::vector<uint32_t> deck(g.Record().cardDeck, g.Record().cardDeck + tests.size());
    std::reverse(deck.begin(), deck.end());
    EXPECT_EQ(dealt, deck);
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(dealt, tests) << "each number once";
  }
  // The deck lives in the record: a new game state deals on from it.
  g.NextCardTest(tests);
  g.Save();
  // One card of three is gone, so two are left and the next one dealt is at index 1.
  const uint32_t next = g.Record().cardDeck[1];
  EXPECT_EQ(Load().NextCardTest(tests), next);

  std::vector<uint32_t> many(24);
  for (uint32_t i = 0; i < 24; ++i) many[i] = i + 100;
  // Clearing the count forces a new deck; otherwise the cards of the old list would still be
  // pending. A list of 24 fills the deck array exactly.
  G().Record().cardsLeft = 0;
  G().NextCardTest(many);
  EXPECT_EQ(G().Record().cardsLeft, 23u);
  many.push_back(124);
  // 23 cards are still to be dealt here, so the size of the list is checked without waiting for
  // the next shuffle.
  EXPECT_DEATH(G().NextCardTest(many),
               "There is more cardtest tests than size of array. Please modify "
               "CARDTEST_MAX_TEST_NUMBER");
  G().Record().cardsLeft = 0;
  EXPECT_DEATH(G().NextCardTest({}), "without any test numbers");
}

// The deck is shuffled on the frame clock: a headless run deals the same deck at the same
// moment every time, and other moments deal other decks.
TEST_F(GameStateTest, CardDeckIsShuffledOnTheFrameClock) {
  const std::vector<uint32_t> tests = {1, 2, 3, 4, 5, 6};
  auto dealAt = [&](uint32_t ms) {
    // The clock is set before the deal because the shuffle depends on it, and the count is cleared
    // so that a shuffle takes place at all.
    fw::TimeSource::UseVirtual(ms);
    G().Record().cardsLeft = 0;
    G().NextCardTest(tests);
    return std::vector<uint32_t>(G().Record().cardDeck, G().Record().cardDeck + tests.size());
  };
  Load();
  std::set<std::vector<uint32_t>> decks;
  for (uint32_t ms = 1000; ms <= 8000; ms += 1000) {
    const std::vector<uint32_t> deck = dealAt(ms);
    EXPECT_EQ(dealAt(ms), deck) << "dealt again at " << ms << " ms";
    decks.insert(deck);
  }
  // Two moments may happen to give the same order, so the test asks for more than four different
  // decks out of eight instead of eight.
  EXPECT_GT(decks.size(), 4u) << "eight moments a second apart deal different decks";
}

// ---------------------------------------------------------------------------------------
// Screen records through the game state

TEST_F(GameStateTest, OpeningRecordsAndTheCurrentScene) {
  GameState& g = Load();
  auto record = std::make_unique<ScreenRecord>();
  EXPECT_FALSE(g.FindCurrentSceneRecord(*record));
  g.OpenSceneRecord(3);
  g.SetCurrentSceneKey(3);
  ASSERT_TRUE(g.FindCurrentSceneRecord(*record));
  EXPECT_EQ(record->Name(), "giraffes");
  EXPECT_EQ(record->isScene, 1);
  // The record was filled in as the caller's own copy, so the new progress reaches the game state
  // through the store call below.
  record->progress = 4;
  g.StoreScreenRecord(*record, true);
  g.OpenSceneRecord(3);  // already there: left alone
  ASSERT_TRUE(g.FindSceneRecord(*record, 3));
  EXPECT_EQ(record->progress, 4);
  EXPECT_EQ(g.Record().sceneSlotCount, 1u);
  // This test never calls Save, so opening or storing the record must have written it.
  EXPECT_TRUE(StoredRecord()->FindSceneRecord(3, *record));
  EXPECT_DEATH(g.OpenSceneRecord(77), "Visit 77 has no scene");
  EXPECT_DEATH(g.OpenMinigameRecord(77), "Minigame 77 is not in");
  // Loading already made a record for this catalogue minigame, so opening it adds no slot.
  g.OpenMinigameRecord(2);
  EXPECT_EQ(g.Record().minigameSlotCount, 2u);
}

TEST_F(GameStateTest, ProgressOfTheCurrentProfileAcrossRecreationsAndResets) {
  GameState& g = Load();
  EXPECT_EQ(g.LoadResult(), ProgressLoadResult::kNew);
  g.AddStars(12);
  g.Record().level = 3;
  GameState::Deinitialize();
  EXPECT_EQ(Load().Record().stars, 0) << "Deinitialize does not save";
  G().AddStars(12);
  G().Record().level = 3;
  G().Save();
  EXPECT_EQ(Load().Record().stars, 12);
  EXPECT_EQ(G().LoadResult(), ProgressLoadResult::kLoaded);
  G().ResetProgress();
  GameState& fresh = Load();
  EXPECT_EQ(fresh.Record().level, 1u);
  EXPECT_EQ(fresh.Record().stars, 0);
  EXPECT_EQ(fresh.Record().minigameSlotCount, 2u) << "the catalogue minigames' records again";

  // A stored value of another size is kept aside and a new record is used.
  std::vector<uint8_t> odd(kProgressRecordSize - 1, 0x5a);
  // One byte short of the real size is enough for the stored value to be refused as a record.
  Settings::GetInstance()->SaveBinary(kProgressRecordKey, odd.data(), static_cast<uint32_t>(odd.size()));
  GameState& replaced = Load();
  EXPECT_EQ(replaced.LoadResult(), ProgressLoadResult::kReplaced);
  EXPECT_EQ(replaced.Record().level, 1u);
  // With a null buffer of size 0 the call returns the size of the stored value, so this shows the
  // odd bytes were kept at full length.
  EXPECT_EQ(PrefsOnDisk()->GetBinary(kDamagedProgressRecordKey, nullptr, 0, 0), odd.size());
  EXPECT_EQ(PrefsOnDisk()->GetBinary(kProgressRecordKey, nullptr, 0, 0), kProgressRecordSize);
}

TEST_F(GameStateTest, SavesAskedForInABatchAreMadeAsOneWhenTheLastBatchCloses) {
  GameState& g = Load();
  g.Record().stars = 1;
  g.Save();
  const std::string before = testsupport::ReadFile(TPrefs::FilePath());
  {
    GameState::SaveBatch outer;
    g.Record().stars = 2;
    g.Save();
    {
      GameState::SaveBatch inner;
      g.Record().stars = 3;
      g.Save();
    }
    // The inner batch has closed by now, but the outer one still holds back the writes.
    EXPECT_EQ(testsupport::ReadFile(TPrefs::FilePath()), before) << "written while a batch is open";
    g.Record().stars = 4;
    g.Save();
  }
  EXPECT_EQ(StoredRecord()->stars, 4);
  // The backup holds the contents from before the latest write. A second write would have put an
  // intermediate state there instead of the original one.
  EXPECT_EQ(testsupport::ReadFile(TPrefs::BackupPath()), before) << "more than one write";
  // Nothing asked for, nothing written.
  const std::string after = testsupport::ReadFile(TPrefs::FilePath());
  { GameState::SaveBatch idle; }
  EXPECT_EQ(testsupport::ReadFile(TPrefs::BackupPath()), before);
  EXPECT_EQ(testsupport::ReadFile(TPrefs::FilePath()), after);
}

TEST_F(GameStateTest, ADamagedRecordNeverLocksTheProfileOut) {
  // Each of these used to stop every InitializeGameState with "Too much uncompleted
  // minigame screens, cannot enter another", until the preferences were deleted.
  std::vector<uint8_t> random(kProgressRecordSize);
  // A fixed seed gives the same "random" bytes on every run, so a failure can be repeated. The
  // unsigned arithmetic wraps by definition, and the byte is taken from bits 16 to 23 because the
  // low bits of such a generator repeat quickly.
  uint32_t x = 12345;
  for (uint8_t& b : random) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> damaged = {
      {"every byte 0xFF", std::vector<uint8_t>(kProgressRecordSize, 0xFF)},
      {"random bytes", random},
  };
  GameState::RegisterLuaFunctions();
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.first);
    Settings::GetInstance()->SaveBinary(kProgressRecordKey, d.second.data(),
                                        static_cast<uint32_t>(d.second.size()));
    LuaRun("InitializeGameState()");
    // An ASSERT, because G() below would dereference a null pointer if the script call had failed.
    ASSERT_TRUE(GameState::Exists());
    EXPECT_EQ(G().LoadResult(), ProgressLoadResult::kReplaced);
    EXPECT_EQ(G().Record().level, 1u);
    EXPECT_EQ(G().Record().minigameSlotCount, 2u);
    std::unique_ptr<TPrefs> disk = PrefsOnDisk();
    std::vector<uint8_t> kept(kProgressRecordSize);
    // Given a buffer that is large enough, the call returns 0, unlike the size query with a null
    // buffer.
    ASSERT_EQ(disk->GetBinary(kDamagedProgressRecordKey, kept.data(), kProgressRecordSize, 0), 0u);
    EXPECT_EQ(kept, d.second);
    EXPECT_EQ(StoredRecord()->level, 1u) << "the fresh record is saved";
    G().OpenSceneRecord(1);  // a scene can be entered
  }
}

TEST_F(GameStateTest, SlotsOfMinigamesTheCatalogueDoesNotHoldAreReleased) {
  // Twenty unfinished minigames the content does not have (an older catalogue, say).
  GameState& g = Load();
  // Drops the two catalogue records so that the twenty made below fill every minigame slot.
  g.Record().minigameSlotCount = 0;
  for (uint32_t key = 100; key < 120; ++key) {
    auto r = std::make_unique<ScreenRecord>();
    r->key = key;
    r->progress = 3;
    g.StoreScreenRecord(*r, false);
  }
  g.Record().minigameSlots[0].progress = 3;
  // Slot 5 held key 105; changing just the key leaves its progress of 3, which has to survive the
  // load.
  g.Record().minigameSlots[5].key = 2;  // the catalogue's "kufr", with its progress
  g.AddStars(8);
  g.Save();

  GameState& again = Load();
  EXPECT_EQ(again.LoadResult(), ProgressLoadResult::kLoaded);
  EXPECT_EQ(again.Record().stars, 8) << "the rest of the progress is kept";
  // Nineteen unknown slots are released, kufr moves from slot 5 to the front, and pexeso, which
  // had no record, gets a new one behind it.
  ASSERT_EQ(again.Record().minigameSlotCount, 2u);
  EXPECT_EQ(again.Record().minigameSlots[0].key, 2u);
  EXPECT_EQ(again.Record().minigameSlots[0].progress, 3) << "a known minigame keeps its record";
  EXPECT_EQ(again.Record().minigameSlots[1].key, 7u);
  EXPECT_EQ(again.Record().minigameSlots[1].Name(), "pexeso");
}

TEST_F(GameStateTest, ADeckOfAnotherListIsDealtAfresh) {
  struct Case {
    const char* what;
    std::vector<uint32_t> deck;  // the entries still to deal
    bool kept;
  };
  // The last entry is the next to be dealt. In the second case that is 31, which the list lacks,
  // and the valid 4 before it does not save the deck.
  const std::vector<Case> cases = {
      {"every entry in the list", {9, 4}, true},
      {"one entry the list no longer has", {4, 31}, false},
      {"no entry of the list", {50, 51, 52}, false},
  };
  const std::vector<uint32_t> tests = {4, 9, 17};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState& g = Load();
    for (size_t i = 0; i < c.deck.size(); ++i) g.Record().cardDeck[i] = c.deck[i];
    g.Record().cardsLeft = static_cast<uint32_t>(c.deck.size());
    g.Save();
    GameState& loaded = Load();
    const uint32_t dealt = loaded.NextCardTest(tests);
    // This check matters most for the third case: dealing on from its three old cards would also
    // leave two, the same count as a new deck of the list.
    EXPECT_NE(std::find(tests.begin(), tests.end(), dealt), tests.end()) << dealt;
    if (c.kept) {
      EXPECT_EQ(dealt, c.deck.back());
      EXPECT_EQ(loaded.Record().cardsLeft, c.deck.size() - 1);
    } else {
      EXPECT_EQ(loaded.Record().cardsLeft, tests.size() - 1) << "a new deck of the list";
    }
  }
}

// ---------------------------------------------------------------------------------------
// Script functions

TEST_F(GameStateTest, ScriptFunctions) {
  // Registration offers the function that starts the game state; SelectScreen and the others
  // appear once that function has run.
  GameState::RegisterLuaFunctions();
  EXPECT_EQ(Lua("type(SelectScreen)"), "nil");
  LuaRun("InitializeGameState()");
  ASSERT_TRUE(GameState::Exists());
  LuaRun("SelectScreen('menu')");
  EXPECT_EQ(Lua("SelectedScreen()"), "menu");
  LuaRun("SelectVisitId(1)");
  EXPECT_EQ(Lua("SelectedScreen()"), "elephants");
  EXPECT_EQ(Lua("SelectedVisitId()"), "1");
  LuaRun("SetExtraVisit(true)");
  EXPECT_EQ(Lua("SelectedScreen()"), "menu");
  LuaRun("SelectGameplay(6) SelectReward(14) SelectPausal(2) SetScriptBlock(20)");
  EXPECT_EQ(G().Record().gameplayMode, 6u);
  EXPECT_EQ(Lua("SelectedReward()"), "14");
  EXPECT_EQ(Lua("SelectedPausal()"), "2");
  EXPECT_EQ(G().Record().scriptBlock, 20u);
  EXPECT_EQ(Lua("IsGameComplete()"), "false");
  EXPECT_EQ(Lua("GetCutsceneIndex()"), "0");
  G().Record().level = 3;
  EXPECT_EQ(Lua("GetPlayerLevel()"), "3");
  EXPECT_EQ(Lua("IsTipPending(48)"), "true");
  LuaRun("MarkTipShown(48)");
  EXPECT_EQ(Lua("IsTipPending(48)"), "false");
  EXPECT_FALSE(G().IsTipPending(48));

  LuaRun("DeinitializeGameState()");
  EXPECT_FALSE(GameState::Exists());
  // After the shutdown a call by any of these names has to come back as a script error and not
  // reach the destroyed object. Searching backwards from position 0 tests whether the answer
  // starts with "error: ".
  for (const char* name : {"SelectScreen", "SelectedScreen", "SelectVisitId", "SelectGameplay",
                           "SelectedVisitId", "IsGameComplete", "GetCutsceneIndex", "SelectReward",
                           "SelectedReward", "SelectPausal", "SelectedPausal", "SetExtraVisit",
                           "SetScriptBlock", "GetPlayerLevel", "IsTipPending", "MarkTipShown"}) {
    EXPECT_EQ(Lua(std::string(name) + "()").rfind("error: ", 0), 0u) << name;
  }
  // The starting function stays registered, so a script can create the game state again.
  EXPECT_EQ(Lua("type(InitializeGameState)"), "function");
}

}  // namespace
}  // namespace morvanto
