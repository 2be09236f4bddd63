// The guessing game on its sample content (screens/kufr.lua, minigame 12, 4 x 5 covers,
// four names, three pictures): covers and their costs, names, the failure, the turns of
// the covers between rounds and the resume. Clicks go to the screen; virtual time.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "minigame_fixture.h"
#include "minigames/kufr/kufr.h"
#include "scene/hud_entry.h"
#include "shell/game_state.h"
#include "shell/minigame_records.h"
#include "shell/sequencer.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/movement_effects.h"

namespace morvanto {
namespace {

constexpr unsigned kKufr = 12;

class KufrTest : public minigametest::MinigameFixture {
 protected:
  void SetUp() override { StartMinigames("kufr", developer_); }
  Kufr* OpenKufr(int reward = 10) {
    screen_ = Open<Kufr>("screens/kufr.lua", kKufr, reward);
    return screen_;
  }
  void Click(const TPoint& at) {
    screen_->OnMouseDown(at);
    screen_->OnMouseUp(at);
    platform_->RunFrame();
  }
  void Lift(unsigned tile) { Click(CentreOf(screen_->GetCovers()[tile])); }
  // The HUD slot that offers the right name, and a wrong one (the n-th).
  unsigned RightSlot() const {
    for (unsigned i = 0; i < 4; ++i)
      if (screen_->GetShownName(i) + 1 == screen_->GetPicture()) return i;
    ADD_FAILURE() << "no slot offers the right name";
    return 0;
  }
  unsigned WrongSlot(unsigned n) const {
    for (unsigned i = 0; i < 4; ++i)
      if (i != RightSlot() && n-- == 0) return i;
    return 0;
  }
  void Name(unsigned slot) {
    screen_->SelectHudEntry(nullptr);
    Click(screen_->GetHudEntries()[slot]->GetPosition());
  }
  int Penalty() const { return screen_->GetRecord().penaltyPoints; }
  // Frames until the condition holds (at most 10 s); answers the milliseconds of the
  // screen's clock that took.
  uint32_t RunUntil(const std::function<bool()>& condition) {
    TClock* clock = screen_->FindParentModal()->GetClock();
    const uint32_t start = clock->GetTime();
    for (int frames = 0; !condition() && clock->GetTime() - start < 10000 && frames < MaxFrames(10000);
         ++frames)
      platform_->RunFrame();
    return clock->GetTime() - start;
  }
  // A requester over the screen (the end of a game's debriefing) holds the screen's clock:
  // RunUntil and RunMs stop after twice the frames the time takes at 16 ms a frame.
  static int MaxFrames(uint32_t ms) { return int(ms / 8) + 2; }
  // Frames until `ms` of the screen's clock have passed.
  void RunMs(uint32_t ms) {
    TClock* clock = screen_->FindParentModal()->GetClock();
    const uint32_t end = clock->GetTime() + ms;
    for (int frames = 0; clock->GetTime() < end && frames < MaxFrames(ms); ++frames) platform_->RunFrame();
  }

  bool developer_ = false;
  Kufr* screen_ = nullptr;
};

TEST_F(KufrTest, ARoundOffersFourNamesWithTheRightOneAndTwentyClosedCovers) {
  OpenKufr();
  EXPECT_EQ(screen_->GetConfig().TileCount(), 20u);
  EXPECT_GE(screen_->GetPicture(), 1);
  EXPECT_LE(screen_->GetPicture(), 3);
  ASSERT_EQ(screen_->GetHudEntries().size(), 4u);
  std::set<int32_t> shown;
  for (unsigned i = 0; i < 4; ++i) {
    shown.insert(screen_->GetShownName(i));
    EXPECT_EQ(screen_->GetHudEntries()[i]->GetText(), screen_->GetName(unsigned(screen_->GetShownName(i))));
    EXPECT_EQ(screen_->GetHudEntries()[i]->GetPosition(), TPoint(405 + 75 * int(i), 731));
  }
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_EQ(screen_->GetName(0), "Giraffe");
  for (unsigned k = 0; k < 20; ++k) EXPECT_TRUE(screen_->IsTileClosed(k)) << k;
  EXPECT_EQ(screen_->GetRecord().progress, 1);
  ScreenRecord stored = Stored(kKufr);
  ScreenRecord::KufrState state(stored);
  EXPECT_TRUE(state.IsPictureUsed(unsigned(screen_->GetPicture())));
  EXPECT_EQ(state.GetPicture(), screen_->GetPicture());
}

TEST_F(KufrTest, CoversOneToFourAreFreeThenEveryOddOneCostsAPoint) {
  OpenKufr();
  std::vector<int> penalties;
  for (unsigned k = 0; k < 19; ++k) {
    Lift(k);
    penalties.push_back(Penalty());
  }
  EXPECT_EQ(penalties, (std::vector<int>{0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8}));
  EXPECT_EQ(screen_->GetOpenedThisRound(), 19u);
  EXPECT_EQ(screen_->GetOpenedTotal(), 19u);
  EXPECT_FALSE(screen_->IsTileClosed(0));
  EXPECT_EQ(screen_->GetSceneStarCount(), 2u) << "two stars left";
  // A lifted cover takes no second click.
  Lift(0);
  EXPECT_EQ(screen_->GetOpenedThisRound(), 19u);
  Frames(40);
  EXPECT_FALSE(screen_->GetCovers()[0]->IsEnabled());
  EXPECT_TRUE(screen_->GetPieces()[0]->IsEnabled());
  // Each cover is stored at once.
  const ScreenRecord stored = Stored(kKufr);
  EXPECT_EQ(stored.minigameCounters[1], 19) << "covers lifted in all, for the statistics";
  EXPECT_EQ(stored.minigameElements[0][0], 0) << "tile 0 open";
  EXPECT_EQ(stored.minigameElements[19][0], 1) << "tile 19 closed";
}

TEST_F(KufrTest, ThreeWrongNamesFailTheGameEvenWithStarsLeft) {
  OpenKufr(20);
  Name(WrongSlot(0));
  EXPECT_EQ(Penalty(), 3);
  EXPECT_TRUE(screen_->IsCrossed(WrongSlot(0)));
  EXPECT_EQ(screen_->GetHudEntries()[WrongSlot(0)]->GetText(), "");
  // A blanked slot cannot be chosen again.
  Name(WrongSlot(0));
  EXPECT_EQ(Penalty(), 3);
  Name(WrongSlot(1));
  EXPECT_EQ(screen_->GetPhase(), kPhasePlay);
  const int stars = GameState::Instance()->GetStars();
  Name(WrongSlot(2));
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(screen_->GetRecord().failed, 1);
  EXPECT_EQ(Penalty(), 20) << "a failed game pays nothing";
  EXPECT_EQ(GameState::Instance()->GetStars(), stars);
  // Nothing takes input afterwards.
  Lift(3);
  EXPECT_TRUE(screen_->IsTileClosed(3));
  Name(RightSlot());
  EXPECT_FALSE(screen_->GetHudEntries()[RightSlot()]->IsHighlighted());
}

TEST_F(KufrTest, WithoutStarsTheNextCoverFailsTheGameUnlifted) {
  OpenKufr(6);
  Name(WrongSlot(0));
  Name(WrongSlot(1));
  ASSERT_EQ(screen_->GetSceneStarCount(), 0u);
  EXPECT_EQ(screen_->GetPhase(), kPhasePlay) << "a wrong name does not look at the stars";
  Lift(5);
  EXPECT_TRUE(screen_->IsTileClosed(5));
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(screen_->GetRecord().failed, 1);
}

TEST_F(KufrTest, ARightNameWithoutStarsLeftEndsTheGameAfterTheCoversTurn) {
  OpenKufr(6);
  Name(WrongSlot(0));
  Name(WrongSlot(1));
  Name(RightSlot());
  EXPECT_EQ(screen_->GetPhase(), kPhasePlay);
  RunUntil([&] { return screen_->GetPhase() != kPhasePlay; });
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(screen_->GetRound(), 0) << "no next round without stars";
  EXPECT_FALSE(screen_->AreCoversBack());
}

TEST_F(KufrTest, ARightNameTurnsEveryCoverThenTurnsThemBackAndDealsTheNextRound) {
  OpenKufr();
  for (unsigned k : {0u, 6u, 7u}) Lift(k);
  const int first = screen_->GetPicture();
  Name(RightSlot());
  EXPECT_TRUE(screen_->GetHudEntries()[RightSlot()]->IsHighlighted());
  EXPECT_TRUE(screen_->IsRoundEnded());
  EXPECT_EQ(screen_->GetRecord().progress, 2);
  for (unsigned k = 0; k < 20; ++k) EXPECT_FALSE(screen_->IsTileClosed(k)) << k;
  ASSERT_NE(screen_->GetEndEffect(), nullptr);
  // Five columns: the rows take 1000 ms, the grid then fades out over 500 ms, and the next
  // step comes 1900 ms after the guess.
  const VisualItemSet* grid = screen_->GetSceneManager()->GetSet("kufr_matrix_pr_matrix");
  ASSERT_EQ(const_cast<VisualItemSet*>(grid)->GetTransparencyAnimations().size(), 1u);
  const uint32_t back = RunUntil([&] { return screen_->AreCoversBack(); });
  // (A frame of 16 ms ran after the guess.)
  EXPECT_NEAR(double(back), 1900.0, 16.0) << "the covers turn back over the old picture";
  EXPECT_EQ(screen_->GetRound(), 0);
  const uint32_t next = RunUntil([&] { return screen_->GetRound() == 1; });
  EXPECT_NEAR(double(next), 1900.0, 16.0);
  EXPECT_FALSE(screen_->IsRoundEnded());
  EXPECT_NE(screen_->GetPicture(), first) << "a picture not dealt before";
  EXPECT_EQ(screen_->GetOpenedThisRound(), 0u);
  EXPECT_EQ(screen_->GetOpenedTotal(), 3u);
  EXPECT_EQ(screen_->GetRecord().progress, 1);
  for (unsigned k = 0; k < 20; ++k) EXPECT_TRUE(screen_->IsTileClosed(k)) << k;
  // The new round's pieces carry the round in their names; the old ones are gone.
  EXPECT_NE(screen_->GetSceneManager()->GetSet("bottom_tile_0001_01", true), nullptr);
  EXPECT_EQ(screen_->GetSceneManager()->GetSet("bottom_tile_0001_00", true), nullptr);
  EXPECT_EQ(screen_->GetPhase(), kPhasePlay);
}

TEST_F(KufrTest, AResumedRoundKeepsItsCoversNamesBlanksAndWrongNames) {
  OpenKufr(20);
  for (unsigned k : {2u, 3u, 11u}) Lift(k);
  Name(WrongSlot(0));
  Frames(30);
  const int picture = screen_->GetPicture();
  int32_t shown[4];
  for (unsigned i = 0; i < 4; ++i) shown[i] = screen_->GetShownName(i);
  Leave(screen_);
  EXPECT_EQ(Stored(kKufr).progress, 1);

  OpenKufr(20);
  EXPECT_EQ(screen_->GetPicture(), picture);
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(screen_->GetShownName(i), shown[i]) << i;
  EXPECT_TRUE(screen_->IsCrossed(WrongSlot(0)));
  EXPECT_EQ(screen_->GetHudEntries()[WrongSlot(0)]->GetText(), "");
  for (unsigned k = 0; k < 20; ++k)
    EXPECT_EQ(screen_->IsTileClosed(k), k != 2 && k != 3 && k != 11) << k;
  EXPECT_FALSE(screen_->GetCovers()[2]->IsEnabled());
  EXPECT_EQ(screen_->GetOpenedThisRound(), 3u);
  // The crossed-out slot counts as the round's first wrong name: two more fail.
  EXPECT_EQ(screen_->GetWrongGuesses(), 1u);
  Name(WrongSlot(1));
  EXPECT_EQ(screen_->GetPhase(), kPhasePlay);
  Name(WrongSlot(2));
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(screen_->GetRecord().failed, 1);
}

class KufrDeveloperTest : public KufrTest {
 protected:
  void SetUp() override {
    developer_ = true;
    KufrTest::SetUp();
  }
};

TEST_F(KufrDeveloperTest, TheSolveKeyCompletesOnceAndNoRoundFollows) {
  OpenKufr();
  const int stars = GameState::Instance()->GetStars();
  EXPECT_TRUE(screen_->OnKeyDown('2', 0));
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 10);
  // The covers' turn ends later: no next round, no second payment.
  RunMs(5000);
  EXPECT_EQ(screen_->GetRound(), 0);
  EXPECT_EQ(screen_->GetRecord().progress, 0);
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 10);
}

}  // namespace
}  // namespace morvanto
