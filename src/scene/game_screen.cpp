// The scene screen as a whole: construction and destruction, the defaults of its virtual
// interface, its helpers and the global-items library the scene screens share. Each of
// its concerns has a file of its own: game_screen_loading.cpp (Init), game_screen_frame.cpp
// (the frame and drawing), game_screen_input.cpp, game_screen_hud.cpp (the HUD line),
// game_screen_phases.cpp, game_screen_record.cpp (record and state changes),
// game_screen_mission.cpp (the gameplay object) and game_screen_texts.cpp.
#include "scene/game_screen.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/text.h"
#include "fw/windowmanager.h"
#include "scene/coll_list_items.h"
#include "scene/cursor_manager.h"
#include "scene/dialogue_list.h"
#include "scene/gameplay_mode.h"
#include "scene/minigame.h"
#include "scene/scene_indices.h"
#include "shell/event_loop.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "toolkit/ambient_sound.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/loading_screen.h"
#include "toolkit/named_animation.h"
#include "toolkit/parallax.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

// Screens alive at once: while a new scene is built the old one may not yet be gone, and
// the loop must keep running until the last one is.
int gLiveScreens = 0;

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
  mRecord.Init();
  mSystemCursorShown = true;
  mBackToMainLoop = true;
  CollListItems::SetPageSize(8);
  mListItems.reset(new CollListItems(""));
  mHudEntries.SetSelectionHook([this] { OnHudEntrySelected(); });
  mHudEntries.SetLayoutHook([this](bool flag) { LayoutHudEntries(flag, 0); });
  ++gLiveScreens;
  gameScreenAlive = true;
  if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(true);
}

GameScreen::~GameScreen() {
  if (mActiveMiniGame != nullptr) mActiveMiniGame->SaveState(true);
  GameScreen::ReleaseBlurTextures();
  // The balloons stop their voices; the speakers' pictures belong to the managers.
  mDialogues.reset();
  mEffects.reset();
  // The copies pick-up flights and placed items made: they share the frame animations of
  // this scene's sets, which must go with it.
  VisualItemSet::DestroyClones();
  ResetSceneIndices();
  mHudEntries.Clear();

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
  GroupInititalizer::Destroy();
  mGameplayGroups.clear();
  mListItems.reset();
  mSecondList.reset();
  mFurtherLists.clear();
  mHiddenItems.clear();
  // The items point into the managers' sets: they go before the managers do.
  ManipulableItem::DestroyAll();
  mParallax.reset();
  mAmbientSounds.reset();
  mHelpImage.reset();
  mSceneItems.reset();
  mHudItems.reset();
  mEffectsItems.reset();
  mAvatarItems.reset();

  if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(true);
  CursorManager::Destroy();
  mLoadingScreen.reset();
  gameScreenAlive = --gLiveScreens > 0;
  // The templates serve whichever scene is being built; they go with the last one.
  if (gLiveScreens == 0) AnimationLibrary::Destroy();
  // A leave with quit: the quit comes back to the event loop as the platform's quit.
  if (!mBackToMainLoop) RunScriptStatement(kQuitStatement);
}

bool GameScreen::OnMessage(TMessage*) { return false; }

// ---------------------------------------------------------------------------------------
// Virtual defaults

bool GameScreen::UsesSceneHud() { return true; }
void GameScreen::OnSequencerEnd(const std::string&) {}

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

void GameScreen::AdoptGlobalItems(TLuaTable* table, const std::string& directory) {
  // The item managers hold the library by pointer: they let go before it is deleted.
  VisualItemManager::SetGlobalItems(table, directory);
  GlobalItemsTable().reset(table);
  GlobalItemsDirectoryString() = table ? directory : std::string();
}

void GameScreen::SetGlobalItemsTable(const TWindowStyle& style, const char* tableKey,
                                     const char* directoryKey) {
  AdoptGlobalItems(style.GetTable(tableKey), style.GetString(directoryKey));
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


void GameScreen::RunScriptStatement(const char* statement) {
  TWindowManager* wm = TWindowManager::GetInstance();
  TScript* script = wm ? wm->GetScript() : nullptr;
  if (script == nullptr || !script->DoLuaString(statement, -1, 0))
    WriteDbg("Script statement failed: %s", statement);
}

}  // namespace morvanto
