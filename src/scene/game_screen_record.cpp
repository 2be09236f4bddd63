// The scene's record and state changes: storing and restoring it, completing, finishing
// and leaving the scene.
#include "scene/game_screen.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "fw/platform.h"
#include "scene/coll_list_items.h"
#include "scene/gameplay_mode.h"
#include "scene/minigame.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "toolkit/ambient_sound.h"
#include "toolkit/effect_list.h"
#include "toolkit/movement_effects.h"

namespace morvanto {

// ---------------------------------------------------------------------------------------
// The record and state changes

void GameScreen::StoreState() { GameState::Instance()->StoreScreenRecord(mRecord, true); }

// The play clock gives milliseconds and only whole seconds are added: 2900 ms adds 2. It restarts
// at once, so the next store counts only the time since this one. The lists save into mRecord
// before StoreState passes it on.
void GameScreen::StoreSceneState(bool) {
  mCounters.playSeconds += static_cast<int32_t>(mPlayClock.GetTime() / 1000);
  mPlayClock.Reset();
  mPlayClock.Start();
  mRecord.playSeconds = mCounters.playSeconds;
  mRecord.reservedCounter = mCounters.reserved;
  mRecord.successfulClicks = mCounters.successfulClicks;
  mRecord.allClicks = mCounters.allClicks;
  mRecord.hintsUsed = mCounters.hintsUsed;
  mRecord.failed = mCounters.failed;
  for (CollListItems* list : GetCollectionLists()) list->SaveState(mRecord);
  StoreState();
}

// The key depends on the selected gameplay, so the lookup in RestoreSceneState has to search the
// matching kind of record.
uint32_t GameScreen::RecordKey() const {
  // Several visits share one scene screen, so a scene's record is the visit's: Init opened
  // it under the selected visit id, whatever the style's "screen_id" (which names the
  // texts). A minigame screen's record is its own.
  const GameState* state = GameState::Instance();
  return state->SelectedGameplay() == kMinigameMode ? mScreenId : state->SelectedVisitId();
}

void GameScreen::RestoreSceneState() {
  GameState* state = GameState::Instance();
  const bool minigame = state->SelectedGameplay() == kMinigameMode;
  const uint32_t key = RecordKey();
  ScreenRecord stored;
  const bool found = minigame ? state->FindMinigameRecord(stored, key)
                              : state->FindSceneRecord(stored, key);
  if (found) mRecord.AssignKeepingPads(stored);
  // A record stored after the play was over (the process ended during the end phases)
  // is a completed one: it was paid, and the play it holds is over for good.
  const bool over = mRecord.progress >= 1 && mRecord.progress < kProgressCompleted &&
                    mRecord.phase >= kPhaseOutro && mRecord.phase <= kPhaseEnd;
  if (mRecord.progress == kProgressCompleted || over) mRecord = ScreenRecord();

  mCounters.playSeconds = mRecord.playSeconds;
  mCounters.reserved = mRecord.reservedCounter;
  mCounters.successfulClicks = mRecord.successfulClicks;
  mCounters.allClicks = mRecord.allClicks;
  mCounters.hintsUsed = mRecord.hintsUsed;
  mCounters.failed = mRecord.failed;
  const int32_t penalty = mRecord.penaltyPoints;
  const int32_t kept5844 = mRecord.minigameInt5844;
  const bool kufr = mScreenName == "kufr";

  const int32_t progress = mRecord.progress;
  const bool fresh = progress == 0 || (progress == 2 && kufr);
  FatalIf(progress < 0 || progress == 7 || progress == 8 || progress > kProgressCompleted,
          "Unsupported screen progress %u", static_cast<unsigned>(progress));

  if (fresh) {
    // These outlive the reset on every fresh start. They are read after a completed record was
    // cleared, so a replay carries over the cleared values, while a record still at progress 0
    // keeps its own.
    const int32_t kept5840 = mRecord.minigameInt5840;
    uint8_t keptFlags[sizeof(mRecord.minigameFlags)];
    std::copy(std::begin(mRecord.minigameFlags), std::end(mRecord.minigameFlags), keptFlags);
    mRecord = ScreenRecord();
    // The fresh record is filed under this screen as the kind of screen it is, also when
    // the stored one was completed (and so cleared) or never found.
    mRecord.SetName(mScreenName);
    mRecord.key = key;
    mRecord.isScene = minigame ? 0 : 1;
    // The counters were filled from the old record above; left alone, the StoreSceneState call at
    // the end would write them into the fresh one.
    mCounters = Counters();
    mRecord.minigameInt5840 = kept5840;
    std::copy(std::begin(keptFlags), std::end(keptFlags), mRecord.minigameFlags);
    for (CollListItems* list : GetCollectionLists()) {
      // Filed under the list's own index, not its place in the loop. The size is cut to a byte,
      // which holds up to 255 items.
      mRecord.listItemCounts[list->GetListIndex()] = uint8_t(list->GetItems().size());
      ++mRecord.listCountAtFreshStart;
    }
    if (kufr) {
      mRecord.penaltyPoints = penalty;
      mRecord.minigameInt5844 = kept5844;
    }
    StoreState();
  }

  for (CollListItems* list : GetCollectionLists()) {
    list->RestoreState(mRecord, *this);
    list->SaveState(mRecord);
  }
  for (MiniGame* game : mMiniGames) {
    game->RestoreState();
    if (game->IsActive()) {
      mActiveMiniGame = game;
      game->Activate(false);
    }
  }
  state->StoreScreenRecord(mRecord, false);
  StoreSceneState(true);
  RestoreClickables();
  RefreshHud();
}

// Stores the record, then runs the handler for the current progress if handler is -1; with another
// value it only stores. What a handler changes in the record comes after this store and needs its
// own.
uint32_t GameScreen::ThrowStateChange(int eventCode, int handler) {
  LogStep("ThrowStateChange start", false);
  const int32_t progress = mRecord.progress;
  const bool even = progress == 2 || progress == 4 || progress == 6 || progress == 8;
  // Event 0 at progress 4 files 4; event 0 at progress 3, or another event at 4, files -1.
  mRecord.visitState = eventCode == 0 && even ? progress : -1;
  LogStep("Store state start", false);
  StoreState();
  LogStep("Store state end", false);
  if (handler == -1 && progress >= 0 && progress <= 8) {
    if (progress <= 2)
      OnFirstVisitState(eventCode);
    else if (progress <= 4)
      OnSecondVisitState(eventCode);
    else if (progress <= 6)
      OnThirdVisitState(eventCode);
    else
      OnFourthVisitState(eventCode);
  }
  LogStep("ThrowStateChange end", false);
  return ModalTime();
}

void GameScreen::CompleteScene(bool) {
  if (mSceneCompleted) return;
  mSceneCompleted = true;
  // Set before the store at the end: RestoreSceneState takes a started record in this phase as
  // over and clears it, so a reopened scene does not resume a play already paid.
  mRecord.phase = kPhaseOutro;
  if (mEndSequencer) mEndSequencer->Restart();
  GameState* state = GameState::Instance();
  state->AddStars(static_cast<int>(GetSceneStarCount()));
  if (state->SelectedGameplay() != kMinigameMode)
    state->PutFinishedVisit(state->SelectedVisitId());
  StoreSceneState(true);
}

unsigned GameScreen::GetSceneStarCount() const {
  const GameState* state = GameState::Instance();
  const unsigned reward = state->SelectedReward();
  const unsigned penalty = mRecord.penaltyPoints > 0 ? unsigned(mRecord.penaltyPoints) : 0u;
  // The subtraction stops at 0 instead of wrapping, and the pausal is added afterwards, so no
  // penalty touches it: reward 5, penalty 7 and pausal 2 give 2.
  unsigned stars = reward > penalty ? reward - penalty : 0u;
  if (state->SelectedGameplay() != kMinigameMode) stars += state->SelectedPausal();
  return stars;
}

void GameScreen::LeaveScene() {
  // Up to the play phase the record is stored with its progress as it stands. FinishScene stores
  // before the phase changes, so the store below is what files kPhaseEnd.
  if (mRecord.phase > kPhasePlay) {
    FinishScene();
    mRecord.phase = kPhaseEnd;
  }
  StoreState();
}

void GameScreen::FinishScene() {
  if (mAmbientSounds) mAmbientSounds->Clear();
  mRecord.dialogueToResume = -1;
  mRecord.visitState = -1;
  StoreState();
  mRecord.progress = kProgressCompleted;
  StoreState();
  if (ExtendedSoundManager* sounds = ExtendedSoundManager::GetInstance()) sounds->StopAll();
}

void GameScreen::LeaveToMainLoop(bool quit) {
  mSystemCursorShown = true;
  if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(true);
  // Must come before the milestone count, which reads the progress that FinishScene may set here.
  LeaveScene();
  mRecord.dialogueToResume = -1;
  mBackToMainLoop = !quit;

  GameState* state = GameState::Instance();
  if (!quit) {
    // The script block milestones: one step per leave at most.
    const unsigned completed =
        state->CountCompletedScenes() + (mRecord.progress == kProgressCompleted ? 1u : 0u);
    const uint32_t seconds = state->Record().playSeconds;
    const uint32_t before = state->Record().scriptBlock;
    uint32_t block = before;
    // The first step needs 20 completed scenes or more than 2700 seconds (45 minutes) of play; the
    // later ones go by scenes alone. With 65 scenes, block 0 becomes 20 on this leave, 40 on the
    // next and 60 on the one after.
    if (block < 20 && (completed > 19 || seconds > 2700))
      block = 20;
    else if (completed >= 40 && block < 40)
      block = 40;
    else if (completed >= 60 && block < 60)
      block = 60;
    if (block != before) {
      state->SetScriptBlock(static_cast<int>(block));
      state->Save();
      RunScriptStatement(kTvStudioStatement);
    }
  }
  // LeaveScene stored the record before dialogueToResume was cleared here; this store files the
  // cleared value.
  state->StoreScreenRecord(mRecord, true);
  QuitToWindow("");
}

void GameScreen::FadeOutTo(const std::string& windowName) {
  mFadeTarget = windowName;
  // Cleared before its address goes to the first BlackOut, so an earlier fade's result cannot pass
  // for this one's.
  mFadeDone = false;
  if (!mEffects) mEffects.reset(new EffectList(ModalClock()));
  mEffects->Add(new BlackOut(400, ModalClock(), false, true, &mFadeDone, ""));
  mEffects->Add(new BlackOut(420, ModalClock(), false, true, nullptr, ""));
  mFadePending = true;
}

void GameScreen::OnMapButton() {
  // Leaving stores mRecord as it is; this call first moves the play time, the counters and the
  // list states into it.
  StoreSceneState(true);
  LeaveToMainLoop(false);
}

}  // namespace morvanto
