// The channel game's screen on the game's own content (screens/channel.lua), opened as the
// map opens minigame 14: the start screen and countdown, play with its car, the help pause,
// turntable clicks, scoring and lives, the end, and the saved game. Headless, virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../scene/scene_fixture.h"
#include "minigames/channel/channel.h"
#include "minigames/install.h"
#include "shell/game_state.h"
#include "shell/sequencer.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/named_animation.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// Plays the channel game frame by frame without a display, through clicks and direct calls on the
// screen, and reads the results from its sets, its network and the stored record. Open() launches
// the game and brings it through the intro to play, Start() presses the start button and waits out
// the countdown, and Leave() closes the game again, in that order. Between them the cases place
// cans, feeds or mistakes directly instead of waiting for the car. Frame loops have an upper
// bound, so a phase that never comes fails the case instead of hanging it.
constexpr uint32_t kChannelId = 14;

class ChannelScreenTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    InstallMinigames();
    StartContent("channel-screen");
    Settings::GetInstance()->CreateUser("Tester");
    GameState::Initialize();
  }

  // Opens the game as the map launches it (or the style `lua` builds, a chunk that leaves
  // the style in the global `sc`), and closes its intro requester.
  Channel* Open(const std::string& lua = "") {
    // The reward of 5 chosen here is the "+ 5" in the star totals checked further down.
    GameState* state = GameState::Instance();
    state->SelectVisitId(kChannelId);
    state->SelectGameplay(8);
    state->SelectReward(5);
    // The base window is pushed only onto an empty stack, so a second Open() in the same case does
    // not add another.
    if (wm_->GetModalStack().empty()) {
      EXPECT_TRUE(wm_->GetScript()->DoLuaString("OpenModal{ type = 'TModalWindow', name = 'main_loop' }"));
    }
    TModalWindow* modal = nullptr;
    if (lua.empty()) {
      modal = wm_->PushModalScript("screens/channel.lua");
    } else {
      // The chunk leaves its style in the global sc; the table read from there must stay alive
      // until PushModal() has used it.
      EXPECT_TRUE(wm_->GetScript()->DoLuaString(lua.c_str()));
      std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("sc"));
      modal = wm_->PushModal(style.get());
    }
    // A null result lets the caller's ASSERT_NE stop the case before screen_ is used.
    if (modal == nullptr) return nullptr;
    screen_ = static_cast<Channel*>(modal->GetChildWindow("game_screen_window"));
    // A resumed record brings its phase back until the fade-in ends; then the intro runs.
    for (int i = 0; i < 100 && screen_->GetPhase() != kPhaseIntro; ++i) platform_->RunFrame();
    EXPECT_EQ(screen_->GetPhase(), kPhaseIntro);
    // The requester is popped by name in each frame, as the intro may bring it up in any of them.
    for (int i = 0; i < 700 && screen_->GetPhase() != kPhasePlay; ++i) {
      platform_->RunFrame();
      wm_->PopModal(GameScreen::kRequesterName);
    }
    EXPECT_EQ(screen_->GetPhase(), kPhasePlay);
    return screen_;
  }
  // Presses the start button and lets the countdown run out.
  void Start() {
    Click(CentreOf("channel_pr_buttonna"));
    for (int i = 0; i < 400 && !screen_->IsStarted(); ++i) platform_->RunFrame();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(screen_->IsStarted());
  }
  // Leaves by the map button and lets the screen go.
  void Leave() {
    Click(CentreOf("channel_mapna"));
    // The screen goes away some frames after the click, so the loop waits for gameScreenAlive to
    // drop before the pointer is cleared.
    for (int i = 0; i < 60 && gameScreenAlive; ++i) platform_->RunFrame();
    ASSERT_FALSE(gameScreenAlive);
    screen_ = nullptr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) platform_->RunFrame();
  }
  uint32_t Now() const { return screen_->FindParentModal()->GetClock()->GetTime(); }

  VisualItemSet* Set(const std::string& name) const {
    return screen_->GetSceneManager()->GetSet(name);
  }
  TPoint CentreOf(const std::string& name) const {
    const TRect r = VisualItemSet::GetCurrentImage(Set(name))->GetBoundingRect();
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Goes straight to the screen's own handlers, then runs one frame so that the effects can be
  // checked at once.
  void Click(const TPoint& at) {
    screen_->OnMouseDown(at);
    screen_->OnMouseUp(at);
    platform_->RunFrame();
  }
  ChannelJoint* Turntable(const std::string& name) const {
    return screen_->GetNetwork().FindJoint(Set(name));
  }
  // A snapshot of plain pointers: the screen still owns the cans, so an entry is no longer valid
  // once its can has been fed or otherwise removed.
  std::vector<ChannelItemInfo*> Cans() const {
    std::vector<ChannelItemInfo*> cans;
    for (const auto& can : screen_->GetMovingCans()) cans.push_back(can.get());
    return cans;
  }
  ScreenRecord Stored() const {
    ScreenRecord record;
    EXPECT_TRUE(GameState::Instance()->FindMinigameRecord(record, kChannelId));
    return record;
  }

  // Not owned; it is null after Leave() until the next Open().
  Channel* screen_ = nullptr;
};

TEST_F(ChannelScreenTest, StartsOnItsStartScreenAndCountsDownThreeTwoOneZero) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Stored().progress, 1);
  EXPECT_EQ(screen_->GetLives(), 3u);
  EXPECT_FALSE(screen_->IsStarted());
  EXPECT_TRUE(Set("channel_pr_blue")->IsEnabled());
  EXPECT_TRUE(Set("channel_pr_buttonna")->IsEnabled());
  EXPECT_FALSE(Set("channel_countdown")->IsEnabled());
  EXPECT_FALSE(Set("channel_pr_food1")->IsEnabled());
  EXPECT_EQ(Set("channel_score")->GetItem(0)->GetText(), "Fed: 0");
  EXPECT_EQ(Set("channel_mistakes")->GetItem(0)->GetText(), "Mistakes: 0 / 3");
  // The level for score 0, taken from the game's own content.
  EXPECT_EQ(screen_->GetFoodSpeed(), 10.0f);
  EXPECT_EQ(screen_->GetCarDelay(), 6000);
  // The map and help buttons sit on their signs, drawn right after them.
  const auto& items = screen_->GetSceneManager()->GetItems();
  // Items are drawn in list order, so the button directly after its sign appears on top of it.
  auto sign = std::find(items.begin(), items.end(), Set("channel_pr_sign")->GetItem(0));
  EXPECT_EQ(*std::next(sign), Set("channel_mapna")->GetItem(0));
  EXPECT_FALSE(Set("channel_mapmo")->IsEnabled());
  Frames(100);
  EXPECT_TRUE(Cans().empty()) << "no car before the start";

  Click(CentreOf("channel_pr_buttonna"));
  std::vector<std::string> shown;
  // Notes a text only when it changes and only while the countdown is visible. The final "0" is
  // therefore not in the list: the set is already hidden when the game counts as started.
  for (int i = 0; i < 400 && !screen_->IsStarted(); ++i) {
    platform_->RunFrame();
    const std::string text = Set("channel_countdown")->GetItem(0)->GetText();
    if (Set("channel_countdown")->IsEnabled() && (shown.empty() || shown.back() != text))
      shown.push_back(text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
  ASSERT_TRUE(screen_->IsStarted());
  EXPECT_EQ(Set("channel_countdown")->GetItem(0)->GetText(), "0");
  EXPECT_FALSE(Set("channel_countdown")->IsEnabled());
  EXPECT_FALSE(Set("channel_pr_blue")->IsEnabled());
  EXPECT_FALSE(Set("channel_pr_buttonna")->IsEnabled());
  EXPECT_FALSE(Set("channel_pr_buttonna")->IsSelectable());
  // The car leaves at once and drops a can at its bay.
  platform_->RunFrame();
  EXPECT_NE(screen_->GetLastDispatch(), 0u);
  EXPECT_FALSE(screen_->IsCarFree());
  Frames(100);
  ASSERT_EQ(Cans().size(), 1u);
  // Found at position 0, so the name begins with the food prefix; the kind and the clone number
  // after it are left open.
  EXPECT_EQ(Cans()[0]->GetFoodSet()->GetName().find("channel_pr_food"), 0u);
}

TEST_F(ChannelScreenTest, TheHelpPauseKeepsTheRestOfTheCarDelay) {
  ASSERT_NE(Open(), nullptr);
  Start();
  Frames(40);
  const uint32_t dispatched = screen_->GetLastDispatch();
  ASSERT_NE(dispatched, 0u);
  boost::shared_ptr<Sequencer> car;
  // The car has one animation for each of the three bays, and the bay is not fixed, so the one
  // running now is looked up.
  for (unsigned bay = 1; bay <= 3; ++bay) {
    auto animation = NamedAnimationRegistry::Instance()->Find("car_to_slot" + std::to_string(bay), false);
    if (animation->GetSequencer()->IsRunning()) car = animation->GetSequencer();
  }
  ASSERT_TRUE(car);

  // The overlay takes effect in the next frame, which is why the pause state and the time are read
  // after it.
  screen_->OpenHelpOverlay();
  platform_->RunFrame();
  ASSERT_EQ(screen_->GetPauseState(), 1);
  const uint32_t pausedAt = Now();
  platform_->RunFrame();
  const TVec2 carAt = VisualItemSet::GetCurrentImage(Set("channel_pr_car"))->GetPosition();
  EXPECT_TRUE(car->IsPaused());
  Frames(600);  // far longer than the car's delay
  EXPECT_EQ(screen_->GetLastDispatch(), dispatched) << "no car while paused";
  EXPECT_EQ(VisualItemSet::GetCurrentImage(Set("channel_pr_car"))->GetPosition(), carAt);

  screen_->OnMouseDown(TPoint(100, 100));  // closes the overlay (it fades out)
  uint32_t resumedAt = 0;
  // resumedAt is read after each frame, so it ends up holding the time of the frame in which the
  // pause was lifted.
  for (int i = 0; i < 60 && screen_->GetPauseState() == 1; ++i) {
    platform_->RunFrame();
    resumedAt = Now();
  }
  ASSERT_EQ(screen_->GetPauseState(), 0);
  // The dispatch time moves forward by the length of the pause. A car sent at 2000 and paused from
  // 2600 to 12600 counts as sent at 12000: the 600 ms before the pause still count, the pause
  // itself does not.
  EXPECT_EQ(screen_->GetLastDispatch(), dispatched + (resumedAt - pausedAt));
  EXPECT_FALSE(car->IsPaused());
}

TEST_F(ChannelScreenTest, TurntablesTurnOnAClickUnlessACanIsOnThem) {
  ASSERT_NE(Open(), nullptr);
  Start();
  ChannelJoint* lower = Turntable("channel_pr_turntable2");
  VisualItemSet* way6 = Set("channel_rg_way6");
  EXPECT_EQ(screen_->GetNetwork().connections.Find(way6)->left, Set("channel_rg_way13"));
  // The successors switch with the click itself, while the turntable needs the frames below to
  // reach its angle.
  Click(CentreOf("channel_pr_turntable2"));
  EXPECT_TRUE(lower->IsRotated());
  EXPECT_EQ(screen_->GetNetwork().connections.Find(way6)->left, Set("channel_rg_way7"));
  Frames(40);
  EXPECT_FLOAT_EQ(lower->GetAngle(), ChannelJoint::kRotatedAngle);
  EXPECT_FLOAT_EQ(Set("channel_pr_turntable2")->GetItem(0)->GetRotation(), ChannelJoint::kRotatedAngle);

  // Stands in for a can on its arc; the count alone locks the turntable. It has to be taken off
  // again before the next click can work.
  lower->AddCan();
  Click(CentreOf("channel_pr_turntable2"));
  EXPECT_TRUE(lower->IsRotated()) << "locked while a can turns on it";
  lower->RemoveCan();
  Click(CentreOf("channel_pr_turntable2"));
  EXPECT_FALSE(lower->IsRotated());
  EXPECT_EQ(screen_->GetNetwork().connections.Find(way6)->left, Set("channel_rg_way13"));
}

TEST_F(ChannelScreenTest, FeedingScoresAndRaisesTheSpeedLevel) {
  ASSERT_NE(Open(), nullptr);
  Start();
  // A fish can at the end of the penguin's belt.
  screen_->ProduceFood(1, 2);
  // The can just produced is the last in the list.
  ChannelItemInfo* can = Cans().back();
  // Put at the end of the belt with its movement already over, the can is routed in the very next
  // frame.
  can->SetWay(Set("channel_rg_way9"));
  can->SetTargetPoint(TPoint(392, 560));
  can->SetSchedule(kAtWayEnd);
  // Fetched before the frame, because feeding removes the can and its pointer must not be used
  // afterwards.
  VisualItemSet* food = can->GetFoodSet();
  platform_->RunFrame();
  EXPECT_EQ(screen_->GetScore(), 1u);
  EXPECT_FALSE(food->IsEnabled());
  EXPECT_EQ(Set("channel_score")->GetItem(0)->GetText(), "Fed: 1");
  EXPECT_TRUE(Set("channel_pr_consumer1_animal")->GetAnimation()->GetSequencer()->IsRunning())
      << "the penguin eats";
  // One feed and two more make score 3, which is past the first level.
  for (int i = 0; i < 2; ++i) screen_->AddStar();
  EXPECT_EQ(screen_->GetFoodSpeed(), 9.0f);  // score 3: the level up to 5
  EXPECT_EQ(screen_->GetCarDelay(), 5000);
  EXPECT_EQ(screen_->GetMistakes(), 0u);
}

TEST_F(ChannelScreenTest, TheThirdMistakeEndsTheGameOnceEvenWhenTwoCansGoWrongInOneFrame) {
  ASSERT_NE(Open(), nullptr);
  Start();
  // Two of the three mistakes are used up, so the first wrong can ends the game and the second
  // must have no effect.
  screen_->AddMistake();
  screen_->AddMistake();
  EXPECT_EQ(Set("channel_mistakes")->GetItem(0)->GetText(), "Mistakes: 2 / 3");
  const int stars = GameState::Instance()->GetStars();
  // Two fish cans at the end of the lion's belt in the same frame.
  for (int i = 0; i < 2; ++i) {
    screen_->ProduceFood(1, 2);
    ChannelItemInfo* can = Cans().back();
    can->SetWay(Set("channel_rg_way15"));
    can->SetTargetPoint(TPoint(512, 560));
    can->SetSchedule(kAtWayEnd);
  }
  // Counted with both wrong cans still in the list, so exactly one may be missing after the frame.
  const size_t moving = Cans().size();
  platform_->RunFrame();
  EXPECT_EQ(screen_->GetMistakes(), 3u);
  EXPECT_TRUE(screen_->IsOver());
  EXPECT_EQ(Cans().size(), moving - 1) << "the second can is not routed";
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 5) << "paid once";
  EXPECT_EQ(screen_->GetPhase(), kPhaseOutro);
  EXPECT_EQ(Stored().failed, 1) << "nothing was fed";
  // The end phases run on for a while and must neither count the leftover can nor pay again.
  Frames(200);
  EXPECT_EQ(screen_->GetMistakes(), 3u);
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 5);
}

TEST_F(ChannelScreenTest, AGameWithAFeedIsNotFailed) {
  ASSERT_NE(Open(), nullptr);
  Start();
  screen_->AddStar();
  // Taken after the feed, so the single star for the score must still be added when the game
  // closes.
  const int stars = GameState::Instance()->GetStars();
  for (int i = 0; i < 3; ++i) screen_->AddMistake();
  EXPECT_EQ(Stored().failed, 0);
  EXPECT_EQ(Stored().channelInts[kChannelScore], 1);
  // Left before the end phases are over, the game is finished rather than kept, and its
  // score still comes as stars.
  Leave();
  EXPECT_EQ(Stored().progress, kProgressCompleted);
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 5 + 1);
}

TEST_F(ChannelScreenTest, TheEndGoesToTheStatisticsWithoutARequesterAndPaysTheScore) {
  ASSERT_NE(Open(), nullptr);
  Start();
  screen_->AddStar();
  screen_->AddStar();
  const int stars = GameState::Instance()->GetStars();
  for (int i = 0; i < 3; ++i) screen_->AddMistake();
  ASSERT_EQ(screen_->GetPhase(), kPhaseOutro);
  bool requester = false;
  // The whole stack is checked in every frame, since a requester that came and went would not show
  // at the end.
  for (int i = 0; i < 1500 && screen_->GetPhase() < kPhaseStatisticScreen; ++i) {
    platform_->RunFrame();
    for (TModalWindow* modal : wm_->GetModalStack())
      requester = requester || modal->GetName() == GameScreen::kRequesterName;
  }
  EXPECT_EQ(screen_->GetPhase(), kPhaseStatisticScreen);
  EXPECT_FALSE(requester) << "no debriefing requester";
  // The stored phase is already that of the table, although the screen itself still reports the
  // statistics screen.
  EXPECT_EQ(Stored().phase, kPhaseStatisticsTable) << "stored as the statistics begin";
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 5 + 2) << "the reward, then the score";
  Leave();
  EXPECT_EQ(GameState::Instance()->GetStars(), stars + 5 + 2) << "paid once";
  EXPECT_EQ(Stored().progress, kProgressCompleted);
}

TEST_F(ChannelScreenTest, AKindWhoseFiveCansAreOutGivesNoSixth) {
  ASSERT_NE(Open(), nullptr);
  // The bays go 1, 2, 3, 1, 2, 3. The sixth call finds no free clone of kind 2 and adds no can.
  for (int i = 0; i < 6; ++i) screen_->ProduceFood(2, 1 + i % 3);
  EXPECT_EQ(Cans().size(), 5u);
  // Kind 2 is used up already, so its five calls add nothing: 5 + 5 from the other kinds and the 5
  // from before make 15.
  for (int kind = 1; kind <= 3; ++kind) {
    for (int i = 0; i < 5; ++i) screen_->ProduceFood(unsigned(kind), 2);
  }
  EXPECT_EQ(Cans().size(), 15u) << "at most the fifteen the saved game keeps";
  screen_->SaveState();
  EXPECT_EQ(screen_->GetRecord().channelItemCount, 15);
}

TEST_F(ChannelScreenTest, FifteenCansAndATurnedTurntableComeBackInPlaceStandingStill) {
  ASSERT_NE(Open(), nullptr);
  Start();
  // All fifteen clones are out, so the car cannot add a can of its own while the frames below run.
  for (int kind = 1; kind <= 3; ++kind) {
    for (int i = 0; i < 5; ++i) screen_->ProduceFood(unsigned(kind), unsigned(1 + i % 3));
  }
  Click(CentreOf("channel_pr_turntable2"));
  Frames(50);
  ASSERT_EQ(Cans().size(), 15u);
  Leave();
  // A copy made before the game is opened again, so the comparison is with what leaving it had
  // stored.
  const ScreenRecord stored = Stored();
  EXPECT_EQ(stored.channelItemCount, 15);
  EXPECT_EQ(GetChannelJoint(stored, 0).name, "channel_pr_turntable1");
  EXPECT_FALSE(GetChannelJoint(stored, 0).rotated);
  EXPECT_EQ(GetChannelJoint(stored, 1).name, "channel_pr_turntable2");
  EXPECT_TRUE(GetChannelJoint(stored, 1).rotated);
  EXPECT_EQ(GetChannelJoint(stored, 2).name, "channel_pr_turntable3");
  EXPECT_EQ(GetChannelJoint(stored, 3).name, "");

  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(Cans().size(), 15u);
  ChannelJoint* lower = Turntable("channel_pr_turntable2");
  EXPECT_TRUE(lower->IsRotated());
  EXPECT_FLOAT_EQ(lower->GetAngle(), ChannelJoint::kRotatedAngle) << "in place at once";
  EXPECT_FLOAT_EQ(Set("channel_pr_turntable2")->GetItem(0)->GetRotation(), ChannelJoint::kRotatedAngle);
  // The rotated successors are back as well, not just the picture.
  EXPECT_EQ(screen_->GetNetwork().connections.Find(Set("channel_rg_way6"))->left,
            Set("channel_rg_way7"));
  // Enough frames for any movement to show: until the start, the cans must not leave their saved
  // places.
  Frames(100);
  std::vector<TVec2> at;
  for (size_t i = 0; i < 15; ++i) {
    // The cans come back in the order they were saved in, so the index pairs each with its own
    // record.
    ChannelItemInfo* can = Cans()[i];
    const ChannelItemRecord saved = GetChannelItem(stored, i);
    const ChannelItemRecord now = can->SaveToRecord();
    EXPECT_EQ(now.foodSet, saved.foodSet);
    EXPECT_EQ(now.way, saved.way);
    EXPECT_EQ(now.joint, saved.joint);
    EXPECT_EQ(now.consumer, saved.consumer);
    EXPECT_EQ(TVec2(now.offsetX, now.offsetY), TVec2(saved.offsetX, saved.offsetY))
        << "standing where it was saved, " << i;
    EXPECT_EQ(TPoint(now.targetX, now.targetY), TPoint(saved.targetX, saved.targetY));
    EXPECT_EQ(now.speed, saved.speed);
    EXPECT_TRUE(can->GetFoodSet()->IsEnabled());
    at.push_back(can->GetPosition());
  }
  Start();
  Frames(10);
  int moved = 0;
  // Also bounded by the current count, so that a can gone since the start cannot lead to a read
  // past the end.
  for (size_t i = 0; i < at.size() && i < Cans().size(); ++i)
    if (Cans()[i]->GetPosition() != at[i]) ++moved;
  EXPECT_EQ(moved, 15) << "they move once the countdown has ended";
}

TEST_F(ChannelScreenTest, WithoutASpeedLevelForTheScoreTheDefaultsHold) {
  // A trigger of -1 suits no score, so neither the speed of 3 nor the delay of 100 may be used,
  // and the defaults apply.
  ASSERT_NE(Open("sc = dofile('screens/channel.lua') "
                 "sc.channel_config.SpeedMap = { { StarTrigger = -1, FoodSpeed = 3, CarDelay = 100 } }"),
            nullptr);
  EXPECT_EQ(screen_->GetFoodSpeed(), 10.0f);
  EXPECT_EQ(screen_->GetCarDelay(), 15000);
}

}  // namespace
}  // namespace morvanto
