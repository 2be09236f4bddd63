// The scene's phases: the start, the intro with the avatar and the intro requester, and
// the play. The gameplay mode completes the scene (CompleteScene), which leads to the
// outro; the phases after it are not part of this build, so a completed scene rests in the
// outro until it is left (a quit then finishes it).
#include "scene/game_screen.h"

#include <cstdio>

#include "fw/windowmanager.h"
#include "scene/gameplay_mode.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"

namespace morvanto {
namespace {

// The avatar's movement at which the intro requester opens.
constexpr float kIntroRequesterAt = 0.5f;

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
      break;
    default:
      break;
  }
}

// The frame moves on to the intro once the fade-in has ended.
void GameScreen::PhaseStart() {}

void GameScreen::PhaseIntro() {
  if (!mAvatarSequencer || mAvatarSequencer->GetProgress() < kIntroRequesterAt) return;
  ShowIntroRequester();
  mAvatarSequencer->Pause();
  if (mAvatarRankSequencer) mAvatarRankSequencer->Pause();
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
  mFrameRequester =
      DisplayDialog(wm ? wm->GetTopModalWindow() : nullptr, kRequesterName, script, textKey, "");
}

}  // namespace morvanto
