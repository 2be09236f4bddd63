// The scene's phases: the start, the intro with the avatar and the intro requester, the
// play, and after the scene is complete the outro, the debriefing requester, the
// statistic screen with its fireworks, the award, the reward, the did-you-know requester
// and the end, after which the frame leaves to the main loop. The statistic texts and the
// award stars are in game_screen_statistics.cpp.
#include "scene/game_screen.h"

#include <cmath>
#include <cstdio>

#include "fw/platform.h"
#include "fw/windowmanager.h"
#include "scene/gameplay_mode.h"
#include "shell/extended_sound.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "toolkit/effect_list.h"
#include "toolkit/fireworks_effect.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// The avatar's movement at which the intro and the debriefing requesters open.
constexpr float kRequesterAt = 0.5f;
// The end's black-out, after which the scene leaves.
constexpr uint32_t kEndFadeMs = 2000;
// Windows of the statistic background's time (ms) in which rockets go up, one above the
// other: the first once, the others in every frame that falls into their window.
struct RocketWindow {
  uint32_t from, to;
  float y;
};
constexpr RocketWindow kFirstRocket = {3801, 3849, 250};
constexpr RocketWindow kLaterRockets[] = {{4301, 4349, 330}, {4801, 4849, 410}, {5301, 5349, 490}};
constexpr float kRocketX = 530;
// During the award a rocket goes up now and then somewhere over the scene.
constexpr double kAwardRocketAbove = 0.98;

boost::shared_ptr<Sequencer> TransparencySequencer(VisualItemManager& scene, const char* set) {
  VisualItemSet* found = scene.GetSet(set, true);
  boost::shared_ptr<KeyedAnimation> animation =
      found ? found->GetTransparencyAnimation() : boost::shared_ptr<KeyedAnimation>();
  return animation ? animation->GetSequencer() : boost::shared_ptr<Sequencer>();
}

void PauseIfAny(const boost::shared_ptr<Sequencer>& s) {
  if (s) s->Pause();
}
void ResumeIfAny(const boost::shared_ptr<Sequencer>& s) {
  if (s) s->Resume();
}
void RestartIfAny(const boost::shared_ptr<Sequencer>& s) {
  if (s) s->Restart();
}

}  // namespace

void GameScreen::RunPhase() {
  switch (GetPhase()) {
    case kPhaseStart:
      PhaseStart();
      break;
    case kPhaseIntro:
      PhaseIntro();
      break;
    case kPhaseIntroEnd:
      PhaseIntroEnd();
      break;
    case kPhaseOutro:
      CloseTip();
      PhaseOutro();
      break;
    case kPhaseDebriefing:
      PhaseDebriefing();
      break;
    case kPhaseStatisticsTable:
      PhaseStatisticsTable();
      break;
    case kPhaseStatisticScreen:
      PhaseStatisticScreen();
      break;
    case kPhaseAward:
      PhaseStatisticAward();
      break;
    case kPhaseReward:
      PhaseReward();
      break;
    case kPhaseDidYouKnow:
      PhaseDidYouKnow();
      break;
    case kPhaseEnd:
      PhaseEnd();
      break;
    default:
      break;
  }
}

// The frame moves on to the intro once the fade-in has ended.
void GameScreen::PhaseStart() {}

void GameScreen::PhaseIntro() {
  if (!mAvatarSequencer || mAvatarSequencer->GetProgress() < kRequesterAt) return;
  // A frame opens one requester: when the first scene's introduction (or anything else)
  // opened one in this frame, the intro's waits for the next rather than being refused.
  if (OpenSceneIntroductionIfDue() || mFrameRequester != nullptr) return;
  ShowIntroRequester();
  mAvatarSequencer->Pause();
  PauseIfAny(mAvatarRankSequencer);
  SetPhase(kPhaseIntroEnd);
}

// The avatar moves on (its clock stands still while the requester lies above the scene);
// the play begins when it has arrived.
void GameScreen::PhaseIntroEnd() {
  if (mAvatarSequencer && mAvatarSequencer->IsPaused() && !mAvatarSequencer->IsFinished())
    mAvatarSequencer->Resume();
  if (mAvatarRankSequencer && mAvatarRankSequencer->IsPaused() &&
      !mAvatarRankSequencer->IsFinished())
    mAvatarRankSequencer->Resume();
  if (!mAvatarSequencer || mAvatarSequencer->IsFinished()) SetPhase(kPhasePlay);
}

// A short pause after the last find; then the avatar comes back.
void GameScreen::PhaseOutro() {
  if (mEndSequencer) {
    mEndSequencer->Update();
    if (!mEndSequencer->IsFinished()) return;
  }
  RestartIfAny(mAvatarSequencer);
  RestartIfAny(mAvatarRankSequencer);
  SetPhase(kPhaseDebriefing);
}

void GameScreen::PhaseDebriefing() {
  if (!mAvatarSequencer || mAvatarSequencer->GetProgress() < kRequesterAt) return;
  SetPhase(kPhaseStatisticsTable);
  const bool failed = mCounters.failed != 0;
  char key[96];
  std::snprintf(key, sizeof(key), failed ? "%s_debriefing_%u_failed" : "%s_debriefing_%u",
                mScreenName.c_str(), unsigned(mScreenId));
  PlayFromDatabase(failed ? "scene_complete_small" : "scene_completed", false, 1.0f, 0, 0);
  OpenRequester(kRewardRequesterScript, key);
  StoreSceneState(true);
}

void GameScreen::PhaseStatisticsTable() {
  SetPhase(kPhaseStatisticScreen);
  RestartIfAny(TransparencySequencer(*mSceneItems, kStatisticBackground));
  mPhaseSound = PlayFromDatabase("statistics_table", false, 1.0f, 0, 0);
  for (VisualItemSet* set : mStatisticSets) {
    set->SetEnabled(true);
    set->Update();
  }
  BuildStatisticTexts();
  mStatisticWindowShown = true;
  PauseIfAny(mAvatarSequencer);
  PauseIfAny(mAvatarRankSequencer);
}

void GameScreen::PhaseStatisticScreen() {
  const boost::shared_ptr<Sequencer> background =
      TransparencySequencer(*mSceneItems, kStatisticBackground);
  const uint32_t t = background ? background->GetTime() : 0;
  if (mCounters.failed == 0) {
    if (!mFirstFireworks && t >= kFirstRocket.from && t <= kFirstRocket.to) {
      mFirstFireworks = true;
      AddFireworks(TVec3(kRocketX, kFirstRocket.y, 0), 1, 3000);
      mPhaseSound = PlayFromDatabase("fireworks", true, 1.0f, kFireworksSoundChannel, 0);
    }
    for (const RocketWindow& w : kLaterRockets)
      if (t >= w.from && t <= w.to) AddFireworks(TVec3(kRocketX, w.y, 0), 1, 3000);
  }
  if (!background || background->IsFinished()) {
    SetPhase(kPhaseAward);
    RestartIfAny(mAwardSequencer);
  }
}

void GameScreen::PhaseStatisticAward() {
  const double r = double(mFireworksRandom.Rand32()) / 4294967296.0;
  if (r > kAwardRocketAbove && mCounters.failed == 0) {
    const float x = float(210 + std::floor(mFireworksRandom.RandDouble() * 715));
    const float y = x > 779 ? float(50 + std::floor(mFireworksRandom.RandDouble() * 216))
                            : float(100 + std::floor(mFireworksRandom.RandDouble() * 569));
    AddFireworks(TVec3(x, y, 0), 100, 4000);
  }
  VisualItemSet* toucan = mSceneItems->GetSet(kStatisticToucan, true);
  const boost::shared_ptr<Sequencer> fly = TransparencySequencer(*mSceneItems, kStatisticToucan);
  if (toucan == nullptr || toucan->GetItemCount() == 0 || !fly || !fly->IsFinished()) return;
  SetPhase(kPhaseReward);
  mStatisticWindowShown = false;
  ResumeIfAny(mAvatarSequencer);
  ResumeIfAny(mAvatarRankSequencer);
}

void GameScreen::PhaseReward() {
  SetPhase(kPhaseDidYouKnow);
  GameState* state = GameState::Instance();
  const int32_t bonus = state->Record().cheatBonus;
  if (bonus == 0 || state->SelectedGameplay() == kMinigameMode) return;
  state->AddCheats(bonus);
  state->SetRewardPictureName("umw_pr_rewardcheat");
  OpenRequester(kRewardRequesterScript, "debriefing_hint");
}

void GameScreen::PhaseDidYouKnow() {
  if (mAvatarSequencer && !mAvatarSequencer->IsFinished()) return;
  for (VisualItemSet* set : mStatisticSets) set->SetEnabled(false);
  const int mode = GameState::Instance()->SelectedGameplay();
  if (mode >= kAnimalFindMode && mode <= kConcreteMode) {
    OpenRequester(kDidYouKnowScript, "");
    PlayFromDatabase("scene_completed_small", false, 1.0f, 0, 0);
  }
  OnDidYouKnowShown();
  SetPhase(kPhaseEnd);
  mEffects->Add(new BlackOut(kEndFadeMs, ModalClock(), false, true, &mEnded, ""));
}

void GameScreen::PhaseEnd() {
  if (mEnded) mLeave = true;
}

void GameScreen::AddFireworks(const TVec3& start, uint32_t flightMs, uint32_t burstMs) {
  mEffects->Add(new FireworksEffect(start, TVec3(1, 1, 0), 1, flightMs, burstMs, ModalClock(),
                                    false, ""));
}

void GameScreen::ShowIntroRequester() {
  GameState* state = GameState::Instance();
  ScreenRecord stored;
  const bool minigame = state->SelectedGameplay() == kMinigameMode;
  if (minigame ? state->FindMinigameRecord(stored, RecordKey())
               : state->FindSceneRecord(stored, RecordKey()))
    mRecord.AssignKeepingPads(stored);
  state->SelectScreen(mScreenName);
  char key[96];
  std::snprintf(key, sizeof(key), "%s_umw_%u", mScreenName.c_str(), unsigned(mScreenId));
  OpenRequester(kRewardRequesterScript, key);
}

void GameScreen::OpenRequester(const char* script, const std::string& textKey) {
  if (mFrameRequester != nullptr) return;
  TWindowManager* wm = TWindowManager::GetInstance();
  SetFrameRequester(
      DisplayDialog(wm ? wm->GetTopModalWindow() : nullptr, kRequesterName, script, textKey, ""));
}

}  // namespace morvanto
