// The channel game's screen: construction, loading from its window style, the visit
// states that reset or restore a game, and its teardown.
#include "minigames/channel/channel.h"

#include "fw/debug.h"
#include "fw/window.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/sequencer.h"
#include "toolkit/animation_tables.h"
#include "toolkit/callback.h"
#include "toolkit/named_animation.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kTextsDirectory = "map_menu/map/images/";
constexpr const char* kButtonPrefix = "channel_pr_button";
constexpr const char* kUpperDoorPrefix = "channel_pr_upperdoor";
const TRect kUpperDoorClip(300, 150, 710, 210);
constexpr const char* kRewardPicture = "umw_pr_minigame4";
// The avatar's way back at which the debriefing ends.
constexpr float kDebriefingEndsAt = 0.5f;

// The named animations whose keys the screen hears.
std::vector<std::string> ListenedAnimations() {
  // Yields channel_countdown and car_to_slot1 to car_to_slot3. Init attaches the handler to these
  // animations and the destructor detaches it through the same list, so a name added here is
  // covered at both ends.
  std::vector<std::string> names = {Channel::kCountdownAnimation};
  for (unsigned bay = 1; bay <= kChannelBays; ++bay)
    names.push_back(ChannelSetName(Channel::kCarAnimationFormat, bay));
  return names;
}

}  // namespace

FW_DEFINE_WINDOW(Channel, GameScreen)

Channel::Channel() : mAnimationHandler(new KeyedAnimationHandler(this)) {}

// Settles the record first, while the cans and turntables still exist, and only then takes the
// screen apart. A record whose progress is not 1 is neither saved nor finished here.
Channel::~Channel() {
  if (GameState::Exists() && mRecord.progress == 1) {
    if (IsOver()) {
      // Left before its end phases were over: it is finished, as a scene left after its
      // play is, rather than kept as a game that can never go on.
      LeaveScene();
    } else {
      // Must run before mMoving and the joints are cleared below, since it writes both into the
      // record; the store comes after it so that it works on the filled record.
      SaveState();
      StoreSceneState(true);
    }
  }
  // The handler refers back to this screen, so one left attached to a registry animation would
  // call into a destroyed object. The registry or an animation may already be gone, hence the null
  // tests.
  if (NamedAnimationRegistry* registry = NamedAnimationRegistry::Instance()) {
    for (const std::string& name : ListenedAnimations()) {
      if (boost::shared_ptr<KeyedAnimation> animation = registry->Find(name, true))
        animation->RemoveHandler(mAnimationHandler.get());
    }
  }
  mAnimationHandler.reset();
  StopCarSound();
  mCarAnimation.reset();
  mButtons.clear();
  // Cans go before the turntables because a can may hold a raw pointer to a joint that mNetwork
  // owns.
  mMoving.clear();
  mNetwork.joints.clear();
}

boost::shared_ptr<Callback> Channel::MakeCallback(void (Channel::*method)()) {
  return MakeSimpleMethodCallback<Channel>(this, method);
}

// The order matters: the scene items are filled first, the configuration then looks up its sets
// among them, and the speed level needs the speed map that the configuration brings. The state
// change comes last, when the screen is complete.
void Channel::Init(TWindowStyle& style) {
  mRandom.Seed(ModalTime());
  GameScreen::Init(style);

  // The texts of the screen (score, mistakes, countdown) are laid out like the map's.
  TClock* clock = ModalClock();
  mSceneItems->LoadItemsFromStyle(&style, "texts", kTextsDirectory, -1, false);
  LoadAnimationsFromStyle(*mSceneItems, &style, "texts", clock, ModalTime(), mAmbientSounds.get(),
                          mEffects.get());

  std::unique_ptr<TLuaTable> config(style.GetTable("channel_config"));
  ReadConfig(config.get());

  // The figures come from the record and not from zero, so a game that was left shows its earlier
  // score and mistakes.
  ShowScore(GetScore());
  ShowMistakes(GetMistakes());
  UpdateSpeedLevel();

  mProducer = mSceneItems->GetSet(kChannelProducer);
  mConsumers.clear();
  mSceneItems->CollectSetsByPrefix(mConsumers, kChannelConsumerPrefix, nullptr);
  VisualItemSetList doors;
  mSceneItems->CollectSetsByPrefix(doors, kUpperDoorPrefix, nullptr);
  for (VisualItemSet* door : doors)
    if (VisualItem* first = door->GetItem(0)) first->SetClippingRectangle(kUpperDoorClip);

  NamedAnimationRegistry* registry = NamedAnimationRegistry::Instance();
  // Unlike the lookup in the destructor, this result is used without a null test: all four
  // animations have to exist by now, so they must be loaded before this loop.
  for (const std::string& name : ListenedAnimations())
    registry->Find(name, false)->AddHandler(mAnimationHandler.get());

  mButtons.Add("StartGame", false, mSceneItems.get(), "channel_pr_buttonna",
               "channel_pr_buttondown", "channel_pr_buttonmo", "", "menu_mouse_over",
               MakeCallback(&Channel::OnStartGameButton), "");
  mSceneItems->GetSet(kCountdownAnimation)->SetEnabled(false);
  VisualItemSetList buttons;
  mSceneItems->CollectSetsByPrefix(buttons, kButtonPrefix, nullptr);
  SetSelectableAll(buttons, true);

  CreateFoodPools();

  DrawAfter("channel_pr_sign", {"channel_mapna", "channel_mapmo"});
  DrawAfter("channel_pr_signhelp", {"channel_helpna", "channel_helpmo"});
  mSceneItems->GetSet("channel_mapmo")->SetEnabled(false);
  mSceneItems->GetSet("channel_helpmo")->SetEnabled(false);
  mSceneItems->GetSet("channel_mapna")->SetEnabled(true);
  mSceneItems->GetSet("channel_helpna")->SetEnabled(true);

  GameState::Instance()->SetRewardPictureName(kRewardPicture);
  ThrowStateChange(1, -1);
}

// Each moved item becomes the anchor of the next, which keeps the order of the list:
// channel_pr_sign is followed by channel_mapna, then channel_mapmo. With a fixed anchor the pair
// would end up reversed.
void Channel::DrawAfter(const char* anchor, std::initializer_list<const char*> sets) {
  VisualItem* after = mSceneItems->GetSet(anchor)->GetItem(0);
  FatalIf(after == nullptr, "Set '%s' has no first item", anchor);
  for (const char* name : sets) {
    VisualItem* item = mSceneItems->GetSet(name)->GetItem(0);
    // A set without items is passed over, and so is the anchor itself, which cannot be taken out
    // and then serve as the place to insert after.
    if (item == nullptr || item == after) continue;
    mSceneItems->RemoveItem(item);
    mSceneItems->InsertItemAfter(item, after, true);
    after = item;
  }
}

void Channel::ReadConfig(TLuaTable* config) {
  ReadChannelConfig(config, *mSceneItems, ModalClock(), mNetwork);
}

// Works on the speed map, so ReadConfig has to run first. When no level is found, the defaults or
// the values of the last level found stay in force.
void Channel::UpdateSpeedLevel() {
  if (const SpeedLevel* level = FindSpeedLevel(mNetwork.speedMap, GetScore())) {
    mFoodSpeed = level->FoodSpeed;
    mCarDelay = level->CarDelay;
  }
}

void Channel::CreateFoodPools() { mPools.Create(*mSceneItems); }

void Channel::ApplyJointMap(ChannelJoint& joint) {
  // The namespace is spelled out because the member of the same name hides the free function.
  morvanto::ApplyJointMap(joint, mNetwork.connections);
}

void Channel::PhaseDebriefing() {
  // Without a sequencer, or with one short of 0.5, the phase stays as it is and a later call tests
  // again.
  if (!mAvatarSequencer || mAvatarSequencer->GetProgress() < kDebriefingEndsAt) return;
  SetPhase(kPhaseStatisticsTable);
  StoreSceneState(true);
}

// Stars are added before the base class runs, while progress and phase still tell whether the
// statistics have paid them.
void Channel::LeaveScene() {
  // The statistics pay the score as they are built, when the phase becomes the statistic
  // screen's; a game finished before that would lose it.
  if (mRecord.progress == 1 && IsOver() && GetPhase() < kPhaseStatisticScreen)
    GameState::Instance()->AddStars(static_cast<int>(GetScore()));
  GameScreen::LeaveScene();
}

// On code 0 only a record with progress 0 is reset; one with progress 1 is left untouched, so its
// saved cans and score survive for the restore under code 1.
void Channel::OnFirstVisitState(int eventCode) {
  const int32_t progress = mRecord.progress;
  if (eventCode == 0) {
    if (progress == 0) {
      ResetSaveData();
      // Set after the reset and before the store, so that what is stored is a fresh game already
      // in play.
      mRecord.progress = 1;
      StoreSceneState(true);
    }
  } else if (eventCode == 1) {
    if (progress == 1)
      RestoreState();
    else if (progress == 2)
      FatalError("COMPLETE .. todo .....!! !... ");
    else
      FatalError("Unknown first visit state changed level progress");
  } else {
    FatalError("Unknown first visit state");
  }
}

}  // namespace morvanto
