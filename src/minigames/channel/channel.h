// The channel game: a car brings food cans to three bays, the cans run along conveyor
// ways, and the player turns turntables so that each can reaches the animal that eats it.
// A can fed to the right animal scores; one fed to another animal or sent back to the
// delivery point costs one of three lives, and the third mistake ends the game. The map
// opens it as minigame 14 from a window style of type "Channel"; its state (score, lives,
// the moving cans and the turntables) lives in the channel area of its screen record, so a
// game that is left comes back as it was.
//
// Life cycle: start screen (the start button on a blue overlay) → countdown 3-2-1-0 → play
// → the end phases of the scene screen. The help overlay pauses the play.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "minigames/channel/channel_config.h"
#include "minigames/channel/channel_item.h"
#include "minigames/channel/food_pools.h"
#include "scene/game_screen.h"
#include "shell/event.h"
#include "toolkit/item_button.h"
#include "toolkit/keyed_animation.h"

namespace morvanto {

class ExtendedSoundInstance;

class Channel : public GameScreen {
  FW_DECLARE_WINDOW(Channel)
 public:
  using SpeedLevel = ChannelSpeedLevel;
  class KeyedAnimationHandler;

  // The named animations the screen listens to and starts.
  static constexpr const char* kCountdownAnimation = "channel_countdown";
  static constexpr const char* kCarAnimationFormat = "car_to_slot%u";
  static constexpr const char* kOverlayFadeAnimation = "blueOverlayFadeout";
  static constexpr const char* kLifeAnimation = "lifeCounterChanged";
  static constexpr const char* kStarAnimation = "starCounterChanged";
  static constexpr unsigned kLives = 3;
  static constexpr unsigned kCountdownStart = 3;

  static TWindow* Create() { return Factory(); }

  Channel();
  // While the game is in play (progress 1) it is saved: the cans, the turntables, score
  // and lives. A game that has ended is finished instead.
  ~Channel() override;

  // ---- the scene screen's operations -------------------------------------------------------
  void Init(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool UsesSceneHud() override { return false; }
  void CreateBlurTextures() override {}
  void ReleaseBlurTextures() override {}
  void DrawBlur() override {}
  bool OnSceneItemClicked(const TPoint&, VisualItemSet*) override { return false; }
  // Entered (0): a fresh game is reset and put in play (progress 1). Changed (1): a game
  // in play is restored.
  void OnFirstVisitState(int eventCode) override;
  void OnDidYouKnowShown() override {}
  // The game's end needs no requester: once the avatar is half back, the statistics follow
  // (and give the score as stars).
  void PhaseDebriefing() override;
  // A game left after its end but before its statistics (the map button during the
  // outro) still gives its score as stars, as the statistics would have.
  void LeaveScene() override;

  // ---- configuration and state ---------------------------------------------------------------
  void ReadConfig(TLuaTable* config);
  // The level of the score, when one applies, gives the speed of new cans and the car's
  // delay; otherwise they stay as they are.
  void UpdateSpeedLevel();
  void CreateFoodPools();
  void ApplyJointMap(ChannelJoint& joint);
  // Three lives, no mistakes, no score, no cans, no turntables.
  void ResetSaveData();
  // Writes the moving cans and the turntables into the record (16 cans or more stop the
  // program: the record keeps 15).
  void SaveState();
  // The cans and turntables of the record, standing still until the countdown ends.
  void RestoreState();

  // ---- play --------------------------------------------------------------------------------
  void OnStartGameButton();
  void OnCountdownTick();
  void StartPlay();
  void OnAnimationEvent(const std::string& animation, const std::string& key);
  // Sends the car to a random bay, when it is free.
  void DispatchCar();
  // Puts a can of the food kind on the way of the bay. A kind whose five cans are all on
  // the ways gives none (logged).
  void ProduceFood(unsigned kind, unsigned bay);
  void AddStar();
  void AddMistake();
  void ShowScore(uint32_t score);
  void ShowMistakes(uint32_t mistakes);
  void CreateDustEffect(VisualItemSet* set);
  void OnBackToMapButton();
  boost::shared_ptr<Callback> MakeCallback(void (Channel::*method)());

  // ---- state others read -----------------------------------------------------------------------
  const std::list<std::unique_ptr<ChannelItemInfo>>& GetMovingCans() const { return mMoving; }
  const ChannelNetwork& GetNetwork() const { return mNetwork; }
  bool IsStarted() const { return !mNotStarted; }
  unsigned GetCountdown() const { return mCountdown; }
  uint32_t GetScore() const { return RecordInt(kChannelScore); }
  uint32_t GetMistakes() const { return RecordInt(kChannelMistakes); }
  uint32_t GetLives() const { return RecordInt(kChannelLives); }
  // Whether the third mistake has ended the game.
  bool IsOver() const { return GetMistakes() >= GetLives(); }
  float GetFoodSpeed() const { return mFoodSpeed; }
  int GetCarDelay() const { return mCarDelay; }
  uint32_t GetLastDispatch() const { return mLastDispatch; }
  bool IsCarFree() const { return mCarFree; }
  int GetPauseState() const { return mPauseState; }
  const ItemButtonList& GetButtons() const { return mButtons; }

 private:
  uint32_t RecordInt(ChannelInt which) const {
    return static_cast<uint32_t>(mRecord.channelInts[which]);
  }
  void SetRecordInt(ChannelInt which, uint32_t value) {
    mRecord.channelInts[which] = static_cast<int32_t>(value);
  }
  // The help pause: false while the frame must stop here.
  bool RunHelpPause();
  // The loop of the running game.
  void Play();
  // A can at the end of its way goes on to its next way (true), or leaves the network.
  bool RouteCan(ChannelItemInfo& can);
  // Plays a group of the screen's sounds.
  boost::shared_ptr<ExtendedSoundInstance> PlaySound(const char* name, bool loop = false);
  // The first items of `sets` move in the draw list to right after the first item of
  // `anchor`.
  void DrawAfter(const char* anchor, std::initializer_list<const char*> sets);
  void StopCarSound();

  bool mNotStarted = true;
  TRandom mRandom;
  VisualItemSet* mProducer = nullptr;   // not owned
  VisualItemSetList mConsumers;         // not owned
  ChannelNetwork mNetwork;
  ChannelFoodPools mPools;
  std::list<std::unique_ptr<ChannelItemInfo>> mMoving;
  std::unique_ptr<KeyedAnimationHandler> mAnimationHandler;
  unsigned mCountdown = kCountdownStart;
  ItemButtonList mButtons;
  uint32_t mLastDispatch = 0;  // 0: no car sent yet
  bool mCarFree = true;
  boost::shared_ptr<ExtendedSoundInstance> mCarSound;
  boost::shared_ptr<KeyedAnimation> mCarAnimation;
  float mFoodSpeed = kDefaultFoodSpeed;
  int mCarDelay = kDefaultCarDelay;
  int mPauseState = 0;  // 0 running, 1 paused for the help overlay
  uint32_t mPausedElapsed = 0;
  bool mCarPausedHere = false;
  // The game has been completed (the third mistake): once only.
  bool mCompleted = false;
};

// Hands the named keys of the screen's animations to Channel::OnAnimationEvent.
class Channel::KeyedAnimationHandler : public MemberDelegate<Channel, KeyedAnimationEventArg> {
 public:
  explicit KeyedAnimationHandler(Channel* screen)
      : MemberDelegate<Channel, KeyedAnimationEventArg>(screen) {}
  void Invoke(KeyedAnimationEventArg arg) override {
    mOwner->OnAnimationEvent(arg.animationName, arg.keyName);
  }
};

}  // namespace morvanto
