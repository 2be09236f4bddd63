// The memory game on its sample content (screens/pexeso.lua, minigame 11, six pairs on two
// rows, twelve pictures in the collection list): turning cards, pairs, mismatches and their
// turn-back, penalties, the resume and the end. Clicks go to the screen; virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "minigame_fixture.h"
#include "minigames/pexeso/pexeso.h"
#include "scene/coll_list_items.h"
#include "shell/game_state.h"
#include "shell/minigame_records.h"
#include "test_support.h"
#include "toolkit/visual_item.h"

namespace morvanto {
namespace {

// Drives the memory game through its mouse and key handlers and compares what the screen shows
// with what its record holds. The fixture opens the screen, keeps it in screen_, and turns pair
// indices into click points, so every helper needs OpenPexeso to have run first. Clicks advance
// one frame, and the tests then run further frames so that flips, spins and the turn-back timer
// can end before the sets are read. A second fixture turns developer mode on for the solve key. A
// third loads altered content in death tests, where a bad picture list must stop the load.
constexpr unsigned kPexeso = 11;

// Reads cards through screen_ at the time of the call, so after a second OpenPexeso the same
// helpers describe the new screen.
class PexesoTest : public minigametest::MinigameFixture {
 protected:
  // Passes developer_ on, so a derived fixture has to set it before calling this.
  void SetUp() override { StartMinigames("pexeso", developer_); }
  Pexeso* OpenPexeso(int reward = 10) {
    screen_ = Open<Pexeso>("screens/pexeso.lua", kPexeso, reward);
    return screen_;
  }
  Pexeso::CardPair& Pair(size_t i) const { return *screen_->GetPairs()[i]; }
  // Takes the centre of the front set even when the card is face up, so a card has one click point
  // whatever side it shows.
  TPoint CardPoint(size_t pair, bool a) const { return CentreOf(Pair(pair).Side(a).front); }
  void Click(const TPoint& at) {
    screen_->OnMouseDown(at);
    screen_->OnMouseUp(at);
    platform_->RunFrame();
  }
  void ClickCard(size_t pair, bool a) { Click(CardPoint(pair, a)); }
  // Goes by the front set alone. This is not the opposite of FaceUp, which also wants the picture
  // enabled: with both sets disabled, neither holds.
  bool FaceDown(size_t pair, bool a) const { return Pair(pair).Side(a).front->IsEnabled(); }
  bool FaceUp(size_t pair, bool a) const { return Pair(pair).Side(a).picture->IsEnabled() && !FaceDown(pair, a); }
  uint32_t Mismatches() const { return screen_->GetMismatches(); }
  // A mismatch of card A of pair 0 with card A of pair 1, both turned back afterwards.
  void Mismatch() {
    // Pairs 0 and 1 must still be unfound and face down here, or the two clicks would not make one
    // mismatch. Tests that also find a pair therefore use another one.
    ClickCard(0, true);
    Frames(25);
    ClickCard(1, true);
    Frames(25);
    // The next click turns them back at once; the flips take 300 ms.
    Click(TPoint(5, 5));
    screen_->OnClick(TPoint(5, 5), nullptr);
    Frames(25);
  }

  bool developer_ = false;
  Pexeso* screen_ = nullptr;
};

TEST_F(PexesoTest, SixPairsAreDealtFromTheListInCouplesOnTheGrid) {
  OpenPexeso();
  ASSERT_EQ(screen_->GetPairs().size(), 6u);
  const std::vector<GameScreen::ManipulableItem*>& items = screen_->GetListItems()->GetItems();
  ASSERT_EQ(items.size(), 12u);
  std::set<VisualItemSet*> pictures;
  for (size_t i = 0; i < 6; ++i) {
    const Pexeso::CardPair& pair = Pair(i);
    pictures.insert(pair.cardA.picture);
    pictures.insert(pair.cardB.picture);
    // Both pictures of a pair are one couple of the list: one animal.
    const std::string a = pair.cardA.picture->GetName(), b = pair.cardB.picture->GetName();
    // Cuts the last character from both names before comparing: two names such as x1 and x2 both
    // leave x.
    EXPECT_EQ(a.substr(0, a.size() - 1), b.substr(0, b.size() - 1)) << a << " " << b;
    EXPECT_NE(pair.aPicture, pair.bPicture);
    EXPECT_TRUE(FaceDown(i, true));
    EXPECT_TRUE(FaceDown(i, false));
    // Card B stands in its grid slot (odd slots: x 317, 577, 837), moved by at most 8 px.
    EXPECT_LE(std::abs(pair.by - 220) <= 8 || std::abs(pair.by - 470) <= 8, true) << pair.by;
    // Undoes the grid step of 130 px from x 187: 317 gives 1, 577 gives 3 and 837 gives 5.
    // Rounding absorbs the offset, as 325 gives 138 / 130 = 1.06 and still lands on 1.
    const int bColumn = int(std::lround((pair.bx - 187) / 130.0));
    EXPECT_EQ(bColumn % 2, 1) << pair.bx;
    // The tilt is in radians, so the bound is 6 degrees, about 0.105, plus a little for rounding.
    EXPECT_LE(std::fabs(pair.aRotation), 6 * 3.14159265 / 180 + 1e-9);
    // The sets stand where the pair says.
    const TVec2 at = VisualItemSet::GetCurrentImage(pair.cardB.front)->GetPosition();
    EXPECT_EQ(TPoint(int(at.x), int(at.y)), TPoint(pair.bx, pair.by));
  }
  // Six pairs with two sets each make twelve only if no picture was dealt twice.
  EXPECT_EQ(pictures.size(), 12u);
  // The list's items: dealt pictures in play, stored.
  for (GameScreen::ManipulableItem* item : items) EXPECT_EQ(item->GetState(), kItemToFind);
  // Reads the record back instead of asking the screen: places and picture indices must already be
  // stored right after the deal, because a resumed game is rebuilt from them.
  ScreenRecord stored = Stored(kPexeso);
  ScreenRecord::PexesoState state(stored);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(state.GetPair(unsigned(i)).ax, Pair(i).ax);
    EXPECT_EQ(state.GetPair(unsigned(i)).bPicture, Pair(i).bPicture);
  }
  EXPECT_EQ(stored.listItemStates[0][0], kItemToFind);
}

TEST_F(PexesoTest, AMismatchTurnsBackAfterThreeSecondsOrAtTheNextClick) {
  OpenPexeso();
  ClickCard(0, true);
  Frames(25);
  EXPECT_TRUE(FaceUp(0, true));
  ClickCard(2, false);
  // The mismatch counts at the second click, before that card's flip has run its frames.
  EXPECT_EQ(Mismatches(), 1u);
  // The earlier card becomes the pending one and the later card stays the open one; together they
  // are the two that must turn back.
  EXPECT_EQ(screen_->GetPendingMismatch().pair, &Pair(0));
  EXPECT_EQ(screen_->GetOpenCard().pair, &Pair(2));
  Frames(25);
  EXPECT_TRUE(FaceUp(2, false));
  // Not yet at 2.5 s, face down 3.3 s after the click.
  Frames(150);
  EXPECT_TRUE(FaceUp(0, true));
  Frames(45);
  EXPECT_TRUE(FaceDown(0, true));
  EXPECT_TRUE(FaceDown(2, false));

  // Within the three seconds the next click turns both back at once and opens the card
  // it hits.
  screen_->OnClick(TPoint(5, 5), nullptr);
  // Pair 0 and card B of pair 2 are face down again by now, so this starts a fresh attempt with
  // cards not used before.
  ClickCard(3, true);
  Frames(25);
  ClickCard(4, true);
  EXPECT_EQ(Mismatches(), 2u);
  Frames(25);
  ClickCard(5, false);
  // One click does two things here: it settles the mismatch of pairs 3 and 4, which empties the
  // pending slot, and opens the card it hit as the first of a new attempt.
  EXPECT_EQ(screen_->GetOpenCard().pair, &Pair(5));
  EXPECT_EQ(screen_->GetPendingMismatch().pair, nullptr);
  Frames(25);
  EXPECT_TRUE(FaceDown(3, true));
  EXPECT_TRUE(FaceDown(4, true));
  EXPECT_TRUE(FaceUp(5, false));
}

TEST_F(PexesoTest, APairStaysUpStraightAndEveryPairFoundCompletesTheGame) {
  OpenPexeso();
  const int stars = GameState::Instance()->GetStars();
  // Opens card B before card A, since a match must not depend on which side comes first.
  ClickCard(1, false);
  Frames(25);
  ClickCard(1, true);
  EXPECT_TRUE(Pair(1).found);
  EXPECT_EQ(screen_->GetPairsFound(), 1u);
  // Waits longer than for a flip, so that the spin has ended before the rotation is read.
  Frames(80);
  EXPECT_TRUE(FaceUp(1, true));
  EXPECT_TRUE(FaceUp(1, false));
  EXPECT_FLOAT_EQ(Pair(1).cardA.picture->GetItem(0)->GetRotation(), 0.0f) << "the spin lies it straight";
  EXPECT_FALSE(Pair(1).cardA.front->IsSelectable());
  // Pair 1 is left out because it is already found. Both cards of a pair are clicked in turn, so
  // no mismatch arises and the full reward of 10 is due at the end.
  for (size_t i : {0u, 2u, 3u, 4u, 5u}) {
    ClickCard(i, true);
    Frames(25);
    ClickCard(i, false);
    Frames(25);
  }
  EXPECT_EQ(screen_->GetPairsFound(), 6u);
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 10);
  EXPECT_EQ(Stored(kPexeso).progress, 0) << "the next visit deals a fresh game";
}

TEST_F(PexesoTest, MismatchesFrom21OnCostEveryFifthAStarAndThe66thFails) {
  OpenPexeso();
  // Writes through the state wrapper into the live record, so the next mismatch is the 20th
  // without playing the first 19. It has to follow OpenPexeso, which provides the record.
  ScreenRecord::PexesoState(screen_->GetRecord()).SetMismatches(19);
  Mismatch();
  EXPECT_EQ(screen_->GetRecord().penaltyPoints, 0) << "the 20th is free";
  Mismatch();
  EXPECT_EQ(Mismatches(), 21u);
  EXPECT_EQ(screen_->GetRecord().penaltyPoints, 1) << "the 21st costs a star";
  // These are the 22nd to the 25th, which lie between two costly counts and leave the penalty at
  // 1.
  for (int i = 0; i < 4; ++i) Mismatch();
  EXPECT_EQ(screen_->GetRecord().penaltyPoints, 1);
  Mismatch();
  EXPECT_EQ(screen_->GetRecord().penaltyPoints, 2) << "the 26th";
  // With eight stars lost by the 61st, the 66th takes the last.
  ScreenRecord::PexesoState(screen_->GetRecord()).SetMismatches(64);
  // Leaves one point of the reward of 10. The 65th mismatch is free and play goes on; the 66th
  // raises the penalty to 10, which equals the reward and ends the game as failed.
  screen_->GetRecord().penaltyPoints = 9;
  Mismatch();
  EXPECT_EQ(screen_->GetPhase(), kPhasePlay);
  // Taken just before the last mismatch, to show that a failed game pays no stars.
  const int stars = GameState::Instance()->GetStars();
  Mismatch();
  EXPECT_EQ(Mismatches(), 66u);
  EXPECT_EQ(screen_->GetRecord().penaltyPoints, 10);
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(screen_->GetRecord().failed, 1);
  EXPECT_EQ(GameState::Instance()->GetStars(), stars);
  // No card turns after the end.
  Frames(250);
  // Pair 3 was not touched in this test, so it could be face up here only through this click.
  ClickCard(3, true);
  Frames(25);
  EXPECT_TRUE(FaceDown(3, true));
}

TEST_F(PexesoTest, AResumedGameShowsTheSamePicturesAtTheSamePlacesAndItsFoundPairs) {
  OpenPexeso();
  ClickCard(2, true);
  Frames(25);
  ClickCard(2, false);
  // Lets the found pair finish its spin before the mismatch begins on other cards.
  Frames(80);
  Mismatch();
  Pexeso::CardPair before[6];
  std::string pictures[6][2];
  for (size_t i = 0; i < 6; ++i) {
    // Copies places and names by value, because Pair reads through screen_ and will describe the
    // second screen after the reopening. Of the copies, only the places are compared later, not
    // the set pointers.
    before[i] = Pair(i);
    pictures[i][0] = Pair(i).cardA.picture->GetName();
    pictures[i][1] = Pair(i).cardB.picture->GetName();
  }
  Leave(screen_);
  // Progress 1 marks a game in play, which the next opening resumes; a completed game stores 0
  // instead.
  EXPECT_EQ(Stored(kPexeso).progress, 1);

  OpenPexeso();
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Pair(i).cardA.picture->GetName(), pictures[i][0]) << i;
    EXPECT_EQ(Pair(i).cardB.picture->GetName(), pictures[i][1]) << i;
    EXPECT_EQ(Pair(i).ax, before[i].ax);
    EXPECT_EQ(Pair(i).by, before[i].by);
    EXPECT_EQ(Pair(i).found, i == 2);
  }
  EXPECT_TRUE(FaceUp(2, true));
  EXPECT_TRUE(FaceUp(2, false));
  EXPECT_EQ(Pair(2).aRotation, 0.0) << "a found pair lies straight";
  EXPECT_TRUE(FaceDown(0, true));
  // The count survives leaving, so the free mismatches do not start again with a new visit.
  EXPECT_EQ(Mismatches(), 1u);
  EXPECT_EQ(screen_->GetPairsFound(), 1u);
}

class PexesoDeveloperTest : public PexesoTest {
 protected:
  void SetUp() override {
    // Has to come before the base SetUp, which hands the flag to StartMinigames.
    developer_ = true;
    PexesoTest::SetUp();
  }
};

TEST_F(PexesoDeveloperTest, TheSolveKeyCompletesOnce) {
  OpenPexeso();
  const int stars = GameState::Instance()->GetStars();
  EXPECT_TRUE(screen_->OnKeyDown('2', 0));
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 10);
  // Runs on well past the completion to show that the reward is not paid a second time.
  Frames(100);
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 10);
}

class PexesoContentTest : public minigametest::MinigameFixture {
 protected:
  // In this style googletest starts the test program anew for each death test, so the child does
  // not inherit a half-used engine state.
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  // Runs the given Lua after the sample style has loaded, so a case states only its difference
  // from good content. Visit, gameplay and reward are chosen first because the screen is created
  // by PushModal.
  void OpenWith(const std::string& change) {
    StartMinigames("pexeso-content");
    GameState* state = GameState::Instance();
    state->SelectVisitId(kPexeso);
    state->SelectGameplay(8);
    state->SelectReward(10);
    ASSERT_TRUE(wm_->GetScript()->DoLuaString(
        ("OpenModal{ type = 'TModalWindow', name = 'main_loop' }\n"
         "style = dofile('screens/pexeso.lua')\n" + change).c_str()));
    std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("style"));
    wm_->PushModal(style.get());
  }
};

TEST_F(PexesoContentTest, AnEmptyOrOddListAndAShortListStopTheLoad) {
  // Drops the configuration too, so the complaint comes from the list itself and not from a pair
  // count.
  EXPECT_DEATH(OpenWith("style.pexeso_config = nil; style.list_items = {}"),
               testsupport::LogLine("List for pexeso-couples is empty!"));
  // Removing one of the twelve pictures leaves 11, an odd number that cannot be split into
  // couples.
  EXPECT_DEATH(OpenWith("style.pexeso_config = nil; table.remove(style.list_items)"),
               testsupport::LogLine("List for pexeso-couples does not contain couples!"));
  // Keeps the configuration and removes two pictures. Ten is even, so the couple check passes, but
  // six pairs need 2 * 6 = 12.
  EXPECT_DEATH(OpenWith("table.remove(style.list_items); table.remove(style.list_items)"),
               testsupport::LogLine("List 'list_items' holds 10 pictures, fewer than the 12 that 6 "
                                    "pairs ('card_couples') need"));
}

}  // namespace
}  // namespace morvanto
