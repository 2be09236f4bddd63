#include "scene/game_screen.h"

#include <algorithm>
#include <iterator>
#include <cstdio>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/script.h"
#include "fw/text.h"
#include "fw/texture.h"
#include "fw/windowmanager.h"
#include "shell/event_loop.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "scene/minigame.h"
#include "scene/scene_indices.h"
#include "toolkit/ambient_sound.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/movement_effects.h"
#include "toolkit/parallax.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

// Screens alive at once: while a new scene is built the old one may not yet be gone, and
// the loop must keep running until the last one is.
int gLiveScreens = 0;

constexpr int kMinigameMode = 8;

std::unique_ptr<TLuaTable>& GlobalItemsTable() {
  static std::unique_ptr<TLuaTable> table;
  return table;
}

std::string& GlobalItemsDirectoryString() {
  static std::string directory;
  return directory;
}

bool InMinigameMode() {
  return GameState::Exists() && GameState::Instance()->SelectedGameplay() == kMinigameMode;
}

void RunStatement(const char* statement) {
  TWindowManager* wm = TWindowManager::GetInstance();
  TScript* script = wm ? wm->GetScript() : nullptr;
  if (script == nullptr || !script->DoLuaString(statement, -1, 0))
    WriteDbg("Script statement failed: %s", statement);
}

}  // namespace

FW_DEFINE_WINDOW(GameScreen, EscapeHandler)

GameScreen::GameScreen()
    : mSceneItems(new VisualItemManager()),
      mHudItems(new VisualItemManager()),
      mEffectsItems(new VisualItemManager()),
      mAvatarItems(new VisualItemManager()),
      mAmbientSounds(new AmbientSoundManager()),
      mSequencerEndDelegate(new OnBookSequncerEnd(this)) {
  // The record starts zero everywhere, so that a screen whose record is never found in
  // the game state starts from a clean record rather than from leftovers.
  mRecord = ScreenRecord();
  mSystemCursorShown = true;
  mBackToMainLoop = true;
  mListPageSize = 8;
  ++gLiveScreens;
  gameScreenAlive = true;
  if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(true);
}

GameScreen::~GameScreen() {
  if (mActiveMiniGame != nullptr) mActiveMiniGame->SaveState(true);
  GameScreen::ReleaseBlurTextures();
  mEffects.reset();
  ResetSceneIndices();

  // Sequencers, animations and callbacks the screen holds. A named sequencer may be held
  // elsewhere too: it must not report to a screen that is gone.
  for (auto& named : mNamedSequencers)
    if (named.second) named.second->GetFinishedEvent().Remove(mSequencerEndDelegate.get());
  mHudButtons.clear();
  mAvatarSequencer.reset();
  mAvatarRankSequencer.reset();
  mEndSequencer.reset();
  mHintRecharge.reset();
  mStarsTimer.reset();
  mClickableWarningTimer.reset();
  mPulseTimer.reset();
  mBlurSequencer.reset();
  mAwardSequencer.reset();
  mTipDisplay.reset();
  mTipFade.reset();

  mNamedSequencers.clear();
  mSequencerEndDelegate.reset();
  mTipText.reset();
  mActiveMiniGame = nullptr;
  for (MiniGame* game : mMiniGames) delete game;
  mMiniGames.clear();
  mParallax.reset();
  mAmbientSounds.reset();
  mHelpImage.reset();
  mSceneItems.reset();
  mHudItems.reset();
  mEffectsItems.reset();
  mAvatarItems.reset();

  if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(true);
  gameScreenAlive = --gLiveScreens > 0;
  // A leave with quit: the quit comes back to the event loop as the platform's quit.
  if (!mBackToMainLoop) RunStatement(kQuitStatement);
}

// ---------------------------------------------------------------------------------------
// Framework operations

void GameScreen::Init(TWindowStyle& style) {
  TWindow::Init(style);
  LogStep("Init start");
  mSystemCursorShown = true;
  if (TModalWindow* modal = FindParentModal()) modal->SetDefaultFocus(this);

  mScreenName = style.GetString("screen_name");
  FatalIf(mScreenName.empty(), "Name of screen was not specified");
  WriteDbg("Starting %s", mScreenName.c_str());
  const double id = style.GetNumber("screen_id", 9999);
  mScreenId = id >= 0 && id < 4294967296.0 ? static_cast<uint32_t>(id) : 9999;
  FatalIf(mScreenName.size() > kScreenNameSize - 1, "Screen name '%s' is too long.",
          mScreenName.c_str());
  FatalIf(mScreenId == 9999, "Screen id not specified for screen '%s'", mScreenName.c_str());

  mEffects.reset(new EffectList(ModalClock()));

  const float skip = GameState::Exists() ? GameState::Instance()->GetSkipLevel() : 0.0f;
  StartWindowAnimation(skip > 2.0f ? 30 : 10, true, false, false);
  LogStep("Init end");
}

bool GameScreen::OnMessage(TMessage*) { return false; }

bool GameScreen::OnTaskAnimate() {
  // A pending fade pops to its window once its first black-out is over.
  if (mFadePending && mFadeDone) {
    mFadePending = false;
    QuitToWindow(mFadeTarget);
  }
  if (mLeave) LeaveToMainLoop(false);
  if (exitRequested) LeaveToMainLoop(true);
  mFrameRequester = nullptr;
  return true;
}

bool GameScreen::OnMouseUp(const TPoint&) {
  if (UsesSceneHud()) mHudButtons.ResetAll();
  return true;
}

void GameScreen::OnMouseLeave() {
  if (UsesSceneHud()) mHudButtons.ResetAll();
}

bool GameScreen::OnKeyUp(uint32_t, uint32_t) { return false; }

bool GameScreen::OnEscape(int) {
  StoreSceneState(true);
  PlayFromDatabase("button_click_book", false, 1.0f, 0, 0);
  TWindowManager* wm = TWindowManager::GetInstance();
  DisplayDialog(wm ? wm->GetTopModalWindow() : nullptr, "options", "scripts/options.lua", "",
                "");
  return true;
}

// ---------------------------------------------------------------------------------------
// Virtual defaults

bool GameScreen::UsesSceneHud() { return true; }
void GameScreen::OnSequencerEnd(const std::string&) {}

void GameScreen::ReleaseBlurTextures() {
  mBlurLarge.reset();
  mBlurSmall.reset();
}

Image* GameScreen::CreateHelpImage() {
  std::string path = "images/help_screen_game.png";
  if (InMinigameMode()) path = "images/help_screen_" + mScreenName + ".png";
  return new Image(path);
}

void GameScreen::LoadSceneSpecific(TWindowStyle&) {}
void GameScreen::LoadAdventureItems(TLuaTable*) {}
void GameScreen::AnimateExtra() {}
void GameScreen::DrawExtra() {}
bool GameScreen::OnSceneItemClicked(const TPoint&, VisualItemSet*) { return false; }
void GameScreen::OnHudEntrySelected() {}
void GameScreen::OnCheatComplete() {}
uint32_t GameScreen::GetPickFilter() { return 0; }
void GameScreen::OnFirstVisitState(int) {}
void GameScreen::OnSecondVisitState(int) {}
void GameScreen::OnThirdVisitState(int) {}
void GameScreen::OnFourthVisitState(int) {}
void GameScreen::OnDidYouKnowShown() {}

// ---------------------------------------------------------------------------------------
// The record and state changes

void GameScreen::StoreState() { GameState::Instance()->StoreScreenRecord(mRecord, true); }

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
  StoreState();
}

void GameScreen::RestoreSceneState() {
  GameState* state = GameState::Instance();
  const bool minigame = state->SelectedGameplay() == kMinigameMode;
  ScreenRecord stored;
  const bool found = minigame ? state->FindMinigameRecord(stored, mScreenId)
                              : state->FindSceneRecord(stored, mScreenId);
  if (found) mRecord.AssignKeepingPads(stored);
  if (mRecord.progress == kProgressCompleted) mRecord = ScreenRecord();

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
    const int32_t kept5840 = mRecord.minigameInt5840;
    uint8_t keptFlags[sizeof(mRecord.minigameFlags)];
    std::copy(std::begin(mRecord.minigameFlags), std::end(mRecord.minigameFlags), keptFlags);
    mRecord = ScreenRecord();
    // The fresh record is filed under this screen as the kind of screen it is, also when
    // the stored one was completed (and so cleared) or never found.
    mRecord.SetName(mScreenName);
    mRecord.key = mScreenId;
    mRecord.isScene = minigame ? 0 : 1;
    mCounters = Counters();
    mRecord.minigameInt5840 = kept5840;
    std::copy(std::begin(keptFlags), std::end(keptFlags), mRecord.minigameFlags);
    if (kufr) {
      mRecord.penaltyPoints = penalty;
      mRecord.minigameInt5844 = kept5844;
    }
    StoreState();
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
  InvalidateScreen();
}

uint32_t GameScreen::ThrowStateChange(int eventCode, int handler) {
  LogStep("ThrowStateChange start", false);
  const int32_t progress = mRecord.progress;
  const bool even = progress == 2 || progress == 4 || progress == 6 || progress == 8;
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
  unsigned stars = reward > penalty ? reward - penalty : 0u;
  if (state->SelectedGameplay() != kMinigameMode) stars += state->SelectedPausal();
  return stars;
}

void GameScreen::LeaveScene() {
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
    if (block < 20 && (completed > 19 || seconds > 2700))
      block = 20;
    else if (completed >= 40 && block < 40)
      block = 40;
    else if (completed >= 60 && block < 60)
      block = 60;
    if (block != before) {
      state->SetScriptBlock(static_cast<int>(block));
      state->Save();
      RunStatement(kTvStudioStatement);
    }
  }
  state->StoreScreenRecord(mRecord, true);
  QuitToWindow("");
}

void GameScreen::FadeOutTo(const std::string& windowName) {
  mFadeTarget = windowName;
  mFadeDone = false;
  if (!mEffects) mEffects.reset(new EffectList(ModalClock()));
  mEffects->Add(new BlackOut(400, ModalClock(), false, true, &mFadeDone, ""));
  mEffects->Add(new BlackOut(420, ModalClock(), false, true, nullptr, ""));
  mFadePending = true;
}

void GameScreen::OnMapButton() {
  StoreSceneState(true);
  LeaveToMainLoop(false);
}

// ---------------------------------------------------------------------------------------
// Helpers

boost::shared_ptr<Callback> GameScreen::MakeCallback(void (GameScreen::*method)()) {
  return MakeSimpleMethodCallback(this, method);
}

void GameScreen::InvalidateScreen() {
  if (TWindowManager* wm = TWindowManager::GetInstance()) wm->InvalidateScreen();
}

void GameScreen::AddNamedSequencer(const std::string& name,
                                   const boost::shared_ptr<Sequencer>& sequencer) {
  if (!sequencer) return;
  mNamedSequencers.emplace_back(name, sequencer);
  sequencer->GetFinishedEvent().Add(mSequencerEndDelegate.get());
}

std::string GameScreen::GetActiveMiniGameName() const {
  return mActiveMiniGame ? mActiveMiniGame->GetName() : std::string();
}

void GameScreen::AddMiniGame(MiniGame* game) {
  if (game != nullptr) mMiniGames.push_back(game);
}

void GameScreen::AdoptGlobalItems(TLuaTable* table, const std::string& directory) {
  // The item managers hold the library by pointer: they let go before it is deleted.
  VisualItemManager::SetGlobalItems(table, directory);
  GlobalItemsTable().reset(table);
  GlobalItemsDirectoryString() = table ? directory : std::string();
}

void GameScreen::ReleaseGlobalItems() { AdoptGlobalItems(nullptr, ""); }

const TLuaTable* GameScreen::GetGlobalItems() { return GlobalItemsTable().get(); }

const std::string& GameScreen::GetGlobalItemsDirectory() { return GlobalItemsDirectoryString(); }

TClock* GameScreen::ModalClock() { return GetParentModalClock(this); }

uint32_t GameScreen::ModalTime() {
  TClock* clock = ModalClock();
  return clock ? clock->GetTime() : 0;
}

void GameScreen::LogStep(const char* text, bool withTime) {
  const uint32_t now = ModalTime();
  WriteDbg(withTime ? "%s TIME %i DIFF %i" : "%s %i DIFF %i", text, static_cast<int>(now),
           static_cast<int>(now - mLastLogTime));
  mLastLogTime = now;
}

void GameScreen::OnBookSequncerEnd::Invoke(Sequencer* sequencer) {
  for (const auto& named : mOwner->mNamedSequencers) {
    if (named.second.get() == sequencer) {
      mOwner->OnSequencerEnd(named.first);
      return;
    }
  }
  FatalError("sequencer not found!!");
}

}  // namespace morvanto
