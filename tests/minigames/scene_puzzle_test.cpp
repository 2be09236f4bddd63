// The scene jigsaw on its sample content (screens/puzzle_1.lua, minigame 13): taking,
// turning and dropping pieces, the stored mask and the resume, the failure and the
// completion. Clicks go to the screen at the pieces' places; virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "fw/event.h"
#include "minigame_fixture.h"
#include "minigames/puzzle/puzzle_layout.h"
#include "minigames/puzzle/scene_puzzle_minigame.h"
#include "shell/game_state.h"
#include "test_support.h"

namespace morvanto {
namespace {

// Plays the scene jigsaw through clicks and keys and checks pieces, penalties and the stored
// record. A click on a loose piece takes it, further input turns it, and a click inside the drop
// rectangle either fixes it or costs a point while it stays held. Fixed pieces go into a mask in
// the record, from which a later visit restores them. When the last piece is fixed, a fade runs
// before the completion pays its stars. Further fixtures cover the developer solve key and hint,
// and piece tables that must stop the load.
constexpr unsigned kPuzzle = 13;

class ScenePuzzleTest : public minigametest::MinigameFixture {
 protected:
  void SetUp() override { StartMinigames("puzzle", developer_); }
  ScenePuzzleMinigame* OpenPuzzle(int reward = 10) {
    screen_ = Open<ScenePuzzleMinigame>("screens/puzzle_1.lua", kPuzzle, reward);
    return screen_;
  }
  // The index is the place in the laid-out order, not the piece's own number. Targets and mask
  // bits go by number, so the tests read Piece(i).number for those.
  const ScenePuzzleMinigame::PuzzlePiece& Piece(size_t i) const { return screen_->GetPieces()[i]; }
  // Where piece i belongs.
  TPoint Target(size_t i) const { return CentreOf(Piece(i).set); }
  // Loose pieces lie on the path along the left, top and right edges, moved by at most 20 px. That
  // keeps these points outside the drop rectangle, so a click here takes a piece or puts one back
  // and does not count as a placement.
  TPoint Loose(size_t i) const {
    return TPoint(int(std::lround(Piece(i).position.x)), int(std::lround(Piece(i).position.y)));
  }
  void Click(const TPoint& at) {
    screen_->OnMouseDown(at);
    screen_->OnMouseUp(at);
    platform_->RunFrame();
  }
  // Takes piece i and turns it upright.
  void TakeUpright(size_t i) {
    // Nothing may be held beforehand, or this click would act on the held piece instead of taking
    // piece i. Turns wrap after four, so at most three are needed to reach 0.
    Click(Loose(i));
    ASSERT_EQ(screen_->GetHeldPiece(), int(i));
    while (screen_->GetHeldRotation() != 0) screen_->OnRightMouseDown(Loose(i));
  }
  int Penalty() const { return screen_->GetRecord().penaltyPoints; }

  bool developer_ = false;
  ScenePuzzleMinigame* screen_ = nullptr;
};

TEST_F(ScenePuzzleTest, ThePiecesLieWhereTheVisitsSeedPutsThemOnEveryEntry) {
  OpenPuzzle();
  // Uses the visit id as the seed, as the screen must do for the two to agree.
  const std::vector<puzzle::LaidOutPiece> layout = puzzle::LayOut(6, kPuzzle);
  ASSERT_EQ(screen_->GetPieces().size(), 6u);
  for (size_t i = 0; i < layout.size(); ++i) {
    EXPECT_EQ(Piece(i).number, layout[i].number);
    EXPECT_EQ(Piece(i).position, layout[i].position);
    EXPECT_EQ(Piece(i).rotation, layout[i].rotation);
    EXPECT_FALSE(Piece(i).fixed);
    EXPECT_FALSE(Piece(i).set->IsEnabled()) << "a loose piece's set is hidden";
  }
  EXPECT_EQ(screen_->GetRecord().progress, 1);
  // Either picture set may be chosen on a fresh game, so the test accepts both and remembers which
  // it was for the second entry.
  const int set = screen_->GetChosenSet();
  EXPECT_TRUE(set == 1 || set == 2) << set;
  EXPECT_EQ(screen_->GetSetDirectory(), set == 1 ? "set01/" : "set02/");
  // The picture's places: piece 0 in the top-left corner of the picture at (319, 210).
  for (size_t i = 0; i < 6; ++i) {
    const unsigned n = Piece(i).number;
    // The picture has three columns of 140 px and two rows of 150 px, and the first centre is 319
    // + 70, 210 + 75. Piece 5 is in column 2 of row 1, so its centre is 389 + 280 = 669, 285 + 150
    // = 435.
    EXPECT_EQ(Target(i), TPoint(389 + 140 * int(n % 3), 285 + 150 * int(n / 3))) << n;
  }
  Leave(screen_);
  OpenPuzzle();
  for (size_t i = 0; i < layout.size(); ++i) {
    EXPECT_EQ(Piece(i).position, layout[i].position);
    EXPECT_EQ(Piece(i).rotation, layout[i].rotation);
  }
  EXPECT_EQ(screen_->GetChosenSet(), set) << "a game in play keeps its picture set";
}

TEST_F(ScenePuzzleTest, AnUprightDropFixesWithinTwentyPixelsAndCostsAPointBeyond) {
  OpenPuzzle();
  TakeUpright(0);
  const TPoint target = Target(0);
  // 12 right, 17 down: 20.8 px from the place.
  Click(TPoint(target.x + 12, target.y + 17));
  EXPECT_EQ(Penalty(), 1);
  EXPECT_EQ(screen_->GetRecord().minigameCounters[0], 1) << "wrong placements";
  EXPECT_EQ(screen_->GetHeldPiece(), 0) << "the piece stays held";
  // 12 right, 16 down: exactly 20 px.
  Click(TPoint(target.x + 12, target.y + 16));
  EXPECT_TRUE(Piece(0).fixed);
  EXPECT_TRUE(Piece(0).set->IsEnabled());
  EXPECT_EQ(screen_->GetHeldPiece(), -1);
  EXPECT_EQ(Penalty(), 1);
  const ScreenRecord stored = Stored(kPuzzle);
  EXPECT_EQ(stored.minigameWord, 1u << Piece(0).number) << "each fixed piece stores the record";
  EXPECT_EQ(stored.minigameInt5848, screen_->GetChosenSet());

  // On its place but turned: a wrong placement.
  Click(Loose(1));
  // The layout may have left this piece upright. One turn then makes sure that it is not, so the
  // drop on the exact centre can fail through the rotation alone.
  if (screen_->GetHeldRotation() == 0) screen_->OnRightMouseDown(Loose(1));
  Click(Target(1));
  EXPECT_FALSE(Piece(1).fixed);
  EXPECT_EQ(Penalty(), 2);
}

TEST_F(ScenePuzzleTest, TheDropRectangleHoldsItsLeftAndTopEdges) {
  OpenPuzzle();
  TakeUpright(2);
  // Piece centres start at x 389, so this point is at least 115 px from any target. A point inside
  // the rectangle thus shows itself by a penalty, and one outside by the piece going back at no
  // cost.
  Click(TPoint(274, 300));
  EXPECT_EQ(Penalty(), 1) << "x 274 is inside";
  Click(TPoint(500, 167));
  EXPECT_EQ(Penalty(), 2) << "y 167 is inside";
  // x 785 and y 555 lie outside: nothing is taken there, so the piece goes back, free.
  Click(TPoint(785, 300));
  EXPECT_EQ(Penalty(), 2);
  EXPECT_EQ(screen_->GetHeldPiece(), -1);
  // The piece went back to its place, so it has to be taken and turned again before the second
  // outside drop.
  TakeUpright(2);
  Click(TPoint(500, 555));
  EXPECT_EQ(Penalty(), 2);
  EXPECT_EQ(screen_->GetHeldPiece(), -1);
}

TEST_F(ScenePuzzleTest, TheTurnBelongsToTheHold) {
  OpenPuzzle();
  // The starting turn comes from the layout and may be any of four, so the expectations below
  // count from it modulo 4.
  const int before = Piece(3).rotation;
  Click(Loose(3));
  ASSERT_EQ(screen_->GetHeldRotation(), before);
  screen_->OnRightMouseDown(Loose(3));
  screen_->OnKeyDown(' ', 0);
  // One right click and one space make two quarter turns, which shows that both inputs do the
  // same.
  EXPECT_EQ(screen_->GetHeldRotation(), (before + 2) % 4);
  // The turn button outside the picture turns it too.
  const TPoint button = CentreOf(screen_->GetSceneManager()->GetSet("puzzle_pr_buttonrotatena"));
  Click(button);
  EXPECT_EQ(screen_->GetHeldRotation(), (before + 3) % 4);
  // The button lies outside the drop rectangle, yet a click on it does not put the piece back as
  // other outside clicks do.
  EXPECT_EQ(screen_->GetHeldPiece(), 3);
  // Put back on its own empty place: it lies as it did.
  Click(Loose(3));
  EXPECT_EQ(screen_->GetHeldPiece(), -1);
  // The piece's own rotation did not take over the three turns made while it was held, so the next
  // hold starts from the old value again.
  EXPECT_EQ(Piece(3).rotation, before);
  Click(Loose(3));
  EXPECT_EQ(screen_->GetHeldRotation(), before);
  // Space with no piece held goes no further.
  Click(TPoint(600, 30));
  EXPECT_TRUE(screen_->OnKeyDown(' ', 0));
  EXPECT_EQ(screen_->GetHeldPiece(), -1);
}

TEST_F(ScenePuzzleTest, AResumedGameShowsItsFixedPiecesAndEveryPieceFixedStoresAllBits) {
  OpenPuzzle();
  TakeUpright(4);
  Click(Target(4));
  TakeUpright(5);
  Click(Target(5));
  // Read before leaving, as the mask holds numbers and the test placed the pieces by index.
  const unsigned a = Piece(4).number, b = Piece(5).number;
  ASSERT_EQ(Stored(kPuzzle).minigameWord, (1u << a) | (1u << b));
  Leave(screen_);
  EXPECT_EQ(Stored(kPuzzle).progress, 1);

  OpenPuzzle();
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(Piece(i).fixed, Piece(i).number == a || Piece(i).number == b) << i;
  // Pieces 4 and 5 came back fixed from the mask, so four placements finish the picture.
  for (size_t i = 0; i < 4; ++i) {
    TakeUpright(i);
    Click(Target(i));
  }
  EXPECT_TRUE(screen_->IsFinishing());
  // A complete picture stores all 32 bits, not just the six that its pieces would set (0x3F).
  EXPECT_EQ(Stored(kPuzzle).minigameWord, 0xFFFFFFFFu);
  // Nothing is taken while the colour picture fades in; then the jigsaw completes.
  const int starsBefore = GameState::Instance()->GetStars();
  // Runs the fade to its end. The phase and the stars are checked after it, because the completion
  // follows the fade and not the last drop.
  Frames(70);
  EXPECT_FALSE(screen_->IsFinishing());
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_TRUE(screen_->GetSnapshot() != nullptr);
  EXPECT_EQ(GameState::Instance()->GetStars(), starsBefore + 10);
  EXPECT_EQ(Stored(kPuzzle).progress, 0) << "the completion stores a fresh progress";
  EXPECT_EQ(Stored(kPuzzle).failed, 0);
}

TEST_F(ScenePuzzleTest, TheTenthWrongDropFailsAndNothingIsTakenAfterwards) {
  OpenPuzzle();
  TakeUpright(0);
  // 100 px is well beyond the 20 px limit but still inside the rectangle: even the rightmost
  // column gives 669 + 100 = 769, below 785.
  const TPoint wrong(Target(0).x + 100, Target(0).y);
  // The piece stays held after a wrong drop, so one take serves all nine.
  for (int i = 0; i < 9; ++i) Click(wrong);
  EXPECT_EQ(Penalty(), 9);
  EXPECT_EQ(screen_->GetPhase(), kPhasePlay);
  const int starsBefore = GameState::Instance()->GetStars();
  // Brings the penalty to 10, equal to the reward, which ends the game as failed and lets go of
  // the piece.
  Click(wrong);
  EXPECT_EQ(Penalty(), 10);
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(screen_->GetHeldPiece(), -1);
  EXPECT_EQ(screen_->GetRecord().failed, 1);
  EXPECT_EQ(GameState::Instance()->GetStars(), starsBefore);
  EXPECT_EQ(Stored(kPuzzle).failed, 1);
  // After the failure the pieces rest: no piece is taken, no drop counts, nothing
  // completes again.
  Frames(200);
  Click(Loose(1));
  EXPECT_EQ(screen_->GetHeldPiece(), -1);
  Click(wrong);
  EXPECT_EQ(Penalty(), 10);
  EXPECT_GE(screen_->GetPhase(), kPhaseOutro) << "the end of the scene runs on";
  EXPECT_EQ(GameState::Instance()->GetStars(), starsBefore);
}

class ScenePuzzleDeveloperTest : public ScenePuzzleTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp runs, because that call passes it to StartMinigames.
    developer_ = true;
    ScenePuzzleTest::SetUp();
  }
};

TEST_F(ScenePuzzleDeveloperTest, TheSolveKeyCompletesOnceAlsoWhenTheFadeEnds) {
  OpenPuzzle();
  const int starsBefore = GameState::Instance()->GetStars();
  // The key fixes all the pieces and completes at once, without waiting for the fade that an
  // ordinary last drop goes through.
  EXPECT_TRUE(screen_->OnKeyDown('2', 0));
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(Piece(i).fixed);
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(GameState::Instance()->GetStars(), starsBefore + 10);
  // The colour picture's fade ends later: no second completion.
  Frames(100);
  EXPECT_FALSE(screen_->IsFinishing());
  EXPECT_EQ(GameState::Instance()->GetStars(), starsBefore + 10);
  EXPECT_FALSE(screen_->OnKeyDown('2', 0)) << "after the play the key does nothing";
  EXPECT_EQ(GameState::Instance()->GetStars(), starsBefore + 10);
}

TEST_F(ScenePuzzleDeveloperTest, TheHintFixesTheFirstLoosePieceEvenWhenItIsHeld) {
  OpenPuzzle();
  Click(Loose(0));
  ASSERT_EQ(screen_->GetHeldPiece(), 0);
  screen_->ShowHint(true);
  EXPECT_TRUE(Piece(0).fixed);
  EXPECT_EQ(screen_->GetHeldPiece(), 0) << "held until the next click";
  screen_->ShowHint(true);
  // The hint looks for the first piece that is not fixed. Piece 0 is fixed though still held, so
  // the second hint moves on to piece 1.
  EXPECT_TRUE(Piece(1).fixed);
}

class ScenePuzzleContentTest : public minigametest::MinigameFixture {
 protected:
  // The threadsafe style runs each death test in a newly started process, so several openings in
  // one test do not disturb each other.
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  // The sample style with other pieces.
  void OpenWithPieces(const std::string& pieces) {
    // Keeps the sample table in the Lua local p, so a case can choose from its entries. Lua counts
    // from 1, so p[1] is piece 0 and p[5] is piece 4.
    StartMinigames("puzzle-content");
    GameState* state = GameState::Instance();
    state->SelectVisitId(kPuzzle);
    state->SelectGameplay(8);
    state->SelectReward(10);
    ASSERT_TRUE(wm_->GetScript()->DoLuaString(
        ("OpenModal{ type = 'TModalWindow', name = 'main_loop' }\n"
         "style = dofile('screens/puzzle_1.lua')\n"
         "local p = style.pieces\n"
         "style.pieces = " + pieces).c_str()));
    // The table object belongs to this function and lives until PushModal has returned.
    std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("style"));
    wm_->PushModal(style.get());
  }
};

TEST_F(ScenePuzzleContentTest, PiecesOutsideTwoToThirtyTwoOrNotNumberedFromZeroAreContentErrors) {
  // Serves first as a printf format for the count and then as the regular expression for
  // EXPECT_DEATH. The escaped brackets therefore match literally, while the dots match any
  // character.
  const char* message =
      "Item table 'pieces' of screen 'puzzle_1' must hold 2 to 32 pieces named "
      "puzzle_pr_piece0 up to puzzle_pr_piece<n-1> \\(it has %u sets named puzzle_pr_piece...\\)";
  auto expect = [&](const std::string& pieces, unsigned count) {
    char text[256];
    std::snprintf(text, sizeof text, message, count);
    EXPECT_DEATH(OpenWithPieces(pieces), text) << pieces;
  };
  // One piece is below the minimum of 2, although its numbering is right.
  expect("{ p[1] }", 1);
  // Four pieces are within the limits, so it is the gap in the numbers that must be refused.
  expect("{ p[1], p[2], p[3], p[5] }", 4);  // piece3 missing, piece4 present
  std::string many = "{ ";
  // Builds pieces 0 to 32 without a gap: 33 in all, one more than a 32-bit mask can tell apart.
  // All of them share one image, as only names and count matter here.
  for (int k = 0; k < 33; ++k)
    many += "{ name = 'puzzle_pr_piece" + std::to_string(k) + "', image = { image = 'piece0.png' } }, ";
  expect(many + "}", 33);
}

}  // namespace
}  // namespace morvanto
