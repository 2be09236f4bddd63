// The channel game's play: the start button and countdown, the frame with its help pause,
// the car and the cans it brings, routing a can at the end of its way, feeding, scoring
// and lives, and the clicks on the buttons and turntables.
#include <algorithm>
#include <cstdio>

#include "fw/debug.h"
#include "minigames/channel/channel.h"
#include "scene/scene_effects.h"
#include "shell/extended_sound.h"
#include "shell/fatal.h"
#include "shell/sequencer.h"
#include "toolkit/effect_list.h"
#include "toolkit/named_animation.h"
#include "toolkit/particles_effect.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kButtonPrefix = "channel_pr_button";
constexpr const char* kDustParticles = "particleeffects/dust.lua";
constexpr const char* kFedParticles = "particleeffects/hud_update_star.lua";

// A number 1..n drawn evenly.
unsigned Draw1ToN(TRandom& random, unsigned n) {
  // The result stays within 1..n as long as RandDouble stays below 1: with n = 4, a draw of 0.99
  // gives 3.96, cut to 3, and so 4.
  return static_cast<unsigned>(random.RandDouble() * n) + 1;
}

// The animal's sets of a feeding place: its name with "_rg_" made "_pr_".
std::string AnimalPrefix(const std::string& consumer) {
  std::string name = consumer;
  // Only the first "_rg_" is replaced; a name without it is returned unchanged.
  const size_t at = name.find("_rg_");
  if (at != std::string::npos) name.replace(at, 4, "_pr_");
  return name;
}

void Restart(const boost::shared_ptr<KeyedAnimation>& animation) {
  // Sets without an animation or a sequencer are passed over, so callers can hand in whatever a
  // set returns.
  if (animation && animation->GetSequencer()) animation->GetSequencer()->Restart();
}

}  // namespace

// ---- start ------------------------------------------------------------------------------------

void Channel::OnStartGameButton() {
  NamedAnimationRegistry* registry = NamedAnimationRegistry::Instance();
  registry->RestartAnimation(kCountdownAnimation);
  registry->RestartAnimation(kOverlayFadeAnimation);
  // Drops every button of the list and then enters only the map and help buttons, so nothing else
  // in it can be clicked during the countdown.
  mButtons.clear();
  mButtons.Add("BackToMap", false, mSceneItems.get(), "channel_mapna", "channel_mapmo",
               "channel_mapmo", "", "menu_mouse_over", MakeCallback(&Channel::OnBackToMapButton),
               "");
  mButtons.Add("Help", false, mSceneItems.get(), "channel_helpna", "channel_helpmo",
               "channel_helpmo", "", "menu_mouse_over",
               GameScreen::MakeCallback(&GameScreen::OpenHelpOverlay), "");
}

// Runs on each event of the countdown animation and restarts that animation until the count is
// used up, which brings the next call. From mCountdown = 3 the calls show 3, 2, 1 and 0, and play
// starts on the fourth.
void Channel::OnCountdownTick() {
  VisualItemSet* countdown = mSceneItems->GetSet(kCountdownAnimation);
  if (VisualItem* text = countdown->GetItem(0)) text->SetText(std::to_string(mCountdown));
  countdown->SetEnabled(true);
  if (mCountdown == 0) {
    StartPlay();
    // Cans already on the ways, such as those RestoreState put there, are set going only when play
    // starts.
    for (const auto& can : mMoving) can->StartAnimation();
    return;
  }
  PlaySound("counter_beep");
  --mCountdown;
  NamedAnimationRegistry::Instance()->RestartAnimation(kCountdownAnimation);
}

void Channel::StartPlay() {
  // Opens play in two places: OnTaskAnimate begins to call Play, and OnMouseDown begins to accept
  // clicks on turntables.
  mNotStarted = false;
  VisualItemSetList buttons;
  mSceneItems->CollectSetsByPrefix(buttons, kButtonPrefix, nullptr);
  SetEnabledAll(buttons, false);
  SetSelectableAll(buttons, false);
  mSceneItems->GetSet("channel_pr_blue")->SetEnabled(false);
  mSceneItems->GetSet(kCountdownAnimation)->SetEnabled(false);
}

// ---- the frame --------------------------------------------------------------------------------

bool Channel::OnTaskAnimate() {
  GameScreen::OnTaskAnimate();
  // The help pause is followed even before the start, so its state is right when the countdown
  // ends. While help is open nothing below runs.
  if (!RunHelpPause()) return true;
  if (!mNotStarted && GetMistakes() < GetLives()) Play();
  return true;
}

bool Channel::RunHelpPause() {
  // State 0 is running and state 1 is paused by help. The frame that sees help open already
  // answers false, and the frame that sees it closed answers true, so play goes on at once.
  const uint32_t now = ModalTime();
  switch (mPauseState) {
    case 0:
      if (!IsHelpOpen()) return true;
      mPauseState = 1;
      // Keeps the time since the last dispatch, not the moment of pausing. With a dispatch at
      // 10000, help opened at 14000 and closed at 34000, 4000 is kept and mLastDispatch becomes
      // 30000, so the wait for the next car goes on where it stopped.
      mPausedElapsed = now - mLastDispatch;
      // Only a running car is paused, and mCarPausedHere remembers it, so closing help does not
      // resume a sequencer that was already standing still.
      if (mCarAnimation && mCarAnimation->GetSequencer() &&
          mCarAnimation->GetSequencer()->IsRunning()) {
        mCarAnimation->GetSequencer()->Pause();
        mCarPausedHere = true;
      }
      return false;
    case 1:
      if (IsHelpOpen()) return false;
      mPauseState = 0;
      mLastDispatch = now - mPausedElapsed;
      if (mCarPausedHere) {
        if (mCarAnimation && mCarAnimation->GetSequencer()) mCarAnimation->GetSequencer()->Resume();
        mCarPausedHere = false;
      }
      return true;
    default:
      FatalError("Unknown channel pause state");
  }
  return false;
}

void Channel::Play() {
  const uint32_t now = ModalTime();
  // A car is due when the delay is over, when none was sent yet, or when no can is on the ways.
  // The last case can hold for many frames, but DispatchCar does nothing until mCarFree is true
  // again.
  if (now - mLastDispatch > static_cast<uint32_t>(mCarDelay) || mLastDispatch == 0 ||
      mMoving.empty()) {
    DispatchCar();
    mCarFree = false;
  }
  for (const auto& joint : mNetwork.joints) joint->Update();

  // Cans that are done are gathered first, because removing one inside the loop would invalidate
  // the iterator it runs on.
  std::vector<ChannelItemInfo*> leaving;
  for (const auto& can : mMoving) {
    // The third mistake ends the game: nothing more is routed, so it ends once.
    if (GetMistakes() >= GetLives()) break;
    can->Update();
    if (can->GetSchedule() == kAtWayEnd && !RouteCan(*can)) leaving.push_back(can.get());
  }
  for (ChannelItemInfo* can : leaving) {
    // The clone goes back to its pool before the can is removed: remove_if destroys the can, and
    // the pointer is dead afterwards.
    mPools.GiveBack(can->GetFoodSet());
    mMoving.remove_if([can](const std::unique_ptr<ChannelItemInfo>& c) { return c.get() == can; });
  }
}

// ---- the car ----------------------------------------------------------------------------------

void Channel::DispatchCar() {
  if (!mCarFree) return;
  mLastDispatch = ModalTime();
  // A dispatch at the clock's very first millisecond still counts as one.
  if (mLastDispatch == 0) mLastDispatch = 1;
  const unsigned bay = Draw1ToN(mRandom, kChannelBays);
  mCarAnimation =
      NamedAnimationRegistry::Instance()->Find(ChannelSetName(kCarAnimationFormat, bay), false);
  // Only one sound handle is kept. The approach sound loops, so replacing the handle without
  // stopping the old sound would leave it with nothing here to end it.
  StopCarSound();
  mCarSound = PlaySound("car_approach", true);
  if (const boost::shared_ptr<Sequencer>& sequencer = mCarAnimation->GetSequencer()) {
    sequencer->SetProgress(0.0f);
    sequencer->Restart();
  }
}

void Channel::OnAnimationEvent(const std::string& animation, const std::string& key) {
  // Drawn for every event, also those that make no food, so moving this line would change the
  // sequence of random numbers that later draws get.
  const unsigned kind = Draw1ToN(mRandom, kChannelFoodKinds);
  if (animation == kCountdownAnimation) {
    OnCountdownTick();
    return;
  }
  for (unsigned bay = 1; bay <= kChannelBays; ++bay) {
    // The bay is not part of the event; it is found again by building each bay's animation name
    // and comparing.
    if (animation != ChannelSetName(kCarAnimationFormat, bay)) continue;
    if (key == "produce_food") ProduceFood(kind, bay);
    // Until this key arrives no other car can be sent, even if the delay has long run out.
    if (key == "finish_moving") mCarFree = true;
  }
}

void Channel::ProduceFood(unsigned kind, unsigned bay) {
  StopCarSound();
  PlaySound("car_stop");
  VisualItemSet* way = mSceneItems->GetSet(ChannelSetName(kChannelWayFormat, bay));
  VisualItemSet* food = mSceneItems->GetSet(ChannelSetName(kChannelFoodFormat, kind));
  VisualItemSet* consumer = mSceneItems->GetSet(ChannelSetName(kChannelConsumerFormat, kind));
  // From here the clone is out of its pool and belongs to one can, until Play gives it back.
  VisualItemSet* clone = mPools.Take(food);
  if (clone == nullptr) {
    // Every can of the kind is on the ways: this one stays in the car.
    WriteDbg("Channel: no free can of '%s', none put on '%s'", food->GetName().c_str(),
             way->GetName().c_str());
    return;
  }
  WriteDbg("Channel: %s on %s", clone->GetName().c_str(), way->GetName().c_str());
  auto can = std::make_unique<ChannelItemInfo>(ModalClock(), clone, consumer, mFoodSpeed);
  // A new can gets the same three settings as one that RouteCan sends on, starting on the way of
  // the car's bay with no turntable.
  can->SetWay(way);
  can->SetJoint(nullptr);
  can->SetSchedule(kRouted);
  mMoving.push_back(std::move(can));
}

void Channel::StopCarSound() {
  if (mCarSound) mCarSound->Stop();
  mCarSound.reset();
}

// ---- routing and feeding -------------------------------------------------------------------------

bool Channel::RouteCan(ChannelItemInfo& can) {
  // Answers true when the can goes on to another way. False means that its trip ended at the
  // producer or a feeding place, and Play then takes it out of the game.
  VisualItemSet* way = can.GetWay();
  // At makes an empty entry for a set it does not know, and the check below turns that into an
  // error.
  const ChannelConnection connection = mNetwork.connections.At(way);
  // The configuration gives every way both successors; a saved game may still put a can
  // on a set that is no way of this network.
  FatalIf(connection.left == nullptr || connection.right == nullptr,
          "Way '%s' of 'channel_config' has no successors for a can", way->GetName().c_str());
  TPoint target = can.GetTargetPoint();
  VisualItemSet* next = ChooseNextWay(target, connection.left, connection.right);
  // ChooseNextWay may have moved the point to a side of the screen, so it is written back to the
  // can.
  can.SetTargetPoint(target);
  // Stays null when no turntable links the two ways; otherwise the first one that does is taken.
  ChannelJoint* joint = nullptr;
  for (const auto& candidate : mNetwork.joints) {
    if (candidate->ConnectsWays(way, next)) {
      joint = candidate.get();
      break;
    }
  }

  if (next == mProducer || std::find(mConsumers.begin(), mConsumers.end(), next) != mConsumers.end())
    WriteDbg("Channel: %s reaches %s", can.GetFoodSet()->GetName().c_str(),
             next->GetName().c_str());
  // A can that comes back to the producer counts as a mistake, like one brought to the wrong
  // animal.
  if (next == mProducer) {
    CreateDustEffect(can.GetFoodSet());
    PlaySound("feeding_wrong");
    AddMistake();
    return false;
  }
  if (std::find(mConsumers.begin(), mConsumers.end(), next) != mConsumers.end()) {
    // The can carries its own consumer from the time it was made, so this comparison alone decides
    // between a star and a mistake. The trip ends either way.
    if (next == can.GetConsumer()) {
      mEffects->Add(new ParticlesEffect(kFedParticles, can.GetFoodSet(), 2000, 1000, ModalClock(),
                                        false, "", TColor(1, 1, 1, 1), 1.0f, 25, false));
      PlaySound("feeding");
      AddStar();
      // The animal eats.
      VisualItemSetList animal;
      mSceneItems->CollectSetsByPrefix(animal, AnimalPrefix(next->GetName()), nullptr);
      for (VisualItemSet* set : animal) {
        Restart(set->GetAnimation());
        Restart(set->GetExtendedAnimation());
      }
    } else {
      CreateDustEffect(can.GetFoodSet());
      PlaySound("feeding_wrong");
      AddMistake();
    }
    return false;
  }
  can.SetWay(next);
  can.SetJoint(joint);
  can.SetSchedule(kRouted);
  return true;
}

void Channel::CreateDustEffect(VisualItemSet* set) {
  mEffects->Add(new ParticlesEffect(kDustParticles, set, 2000, 300, ModalClock(), false, "",
                                    TColor(1, 0, 0, 1), 2.0f, 25, false));
}

// ---- score and lives ------------------------------------------------------------------------------

void Channel::AddStar() {
  // The record takes the new score first, because the display and the speed level are brought up
  // to date after it.
  SetRecordInt(kChannelScore, GetScore() + 1);
  ShowScore(GetScore());
  NamedAnimationRegistry::Instance()->RestartAnimation(kStarAnimation);
  UpdateSpeedLevel();
}

void Channel::AddMistake() {
  SetRecordInt(kChannelMistakes, GetMistakes() + 1);
  ShowMistakes(GetMistakes());
  // With three lives, the first and second mistakes play the life animation and return; the third
  // goes on to end the scene.
  if (GetMistakes() < GetLives()) {
    NamedAnimationRegistry::Instance()->RestartAnimation(kLifeAnimation);
    return;
  }
  // Keeps the scene from being completed twice if another mistake is counted after the last life.
  if (mCompleted) return;
  mCompleted = true;
  // Only a game without a single star counts as failed; the scene is completed in the same way in
  // both cases.
  if (GetScore() == 0) mCounters.failed = 1;
  CompleteScene(true);
}

void Channel::ShowScore(uint32_t score) {
  if (VisualItem* text = mSceneItems->GetSet("channel_score")->GetItem(0))
    text->SetText(GetScreenText("channel_score", std::to_string(score)));
}

void Channel::ShowMistakes(uint32_t mistakes) {
  if (VisualItem* text = mSceneItems->GetSet("channel_mistakes")->GetItem(0))
    text->SetText(
        GetScreenText("channel_mistakes", std::to_string(mistakes), std::to_string(GetLives())));
}

void Channel::OnBackToMapButton() { FadeOutTo("map_menu"); }

boost::shared_ptr<ExtendedSoundInstance> Channel::PlaySound(const char* name, bool loop) {
  return mSceneSounds.Play(name, loop, 1.0f, 0, 0);
}

// ---- input ---------------------------------------------------------------------------------------

bool Channel::OnMouseDown(const TPoint& point) {
  if (mButtons.OnMouseButton(point)) return true;
  // Turntables take clicks only during play and with help closed; other clicks go on to the base
  // class.
  if (!mNotStarted && mPauseState == 0) {
    for (const auto& joint : mNetwork.joints) {
      if (!joint->GetSet()->HitTest(point, 0)) continue;
      // A turntable that carries a can stays as it is, so its position does not change under the
      // can.
      if (joint->GetCansOnIt() > 0) {
        PlaySound("turntable_locked");
      } else {
        // Only the flag flips here. The successors switch at once through ApplyJointMap below,
        // while the picture catches up over the next calls of Update.
        joint->SetRotated(!joint->IsRotated());
        PlaySound("turntable_spin");
      }
      ApplyJointMap(*joint);
      return true;
    }
  }
  return GameScreen::OnMouseDown(point);
}

bool Channel::OnMouseUp(const TPoint& point) {
  mButtons.ResetAll();
  return GameScreen::OnMouseUp(point);
}

bool Channel::OnMouseMove(const TPoint& point) {
  mButtons.OnMouseMove(point);
  return GameScreen::OnMouseMove(point);
}

}  // namespace morvanto
