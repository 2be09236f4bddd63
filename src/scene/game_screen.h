// The hidden-object scene screen, and the base of every play screen (the scripted
// screens, the card test and the minigame screens). The content's main-loop script opens
// it from a window style of type "GameScreen"; the window manager then calls Init with
// the style, OnTaskAnimate and Draw every frame, the input handlers, and destroys the
// screen after it has been popped. The screen keeps its progress in its own screen
// record and hands it to the game state on every state change and when it leaves.
//
// While a screen exists the event loop keeps running (gameScreenAlive). A screen that
// leaves because the program is quitting posts the script's quit statement when it is
// destroyed, which brings the platform's quit event back to the loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "fw/types.h"
#include "scene/gameplay_group.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene/mouse_region.h"
#include "shell/escape_handler.h"
#include "shell/progress_record.h"
#include "shell/sound_database.h"
#include "toolkit/callback.h"
#include "toolkit/item_button.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item_set.h"

class TTextGraphic;
class TTexture;

namespace morvanto {

class AmbientSoundManager;
class EffectList;
class ExtendedSoundInstance;
class Image;
class ParalaxLayerVector;
class SimplePick;
class VisualItemManager;
class VisualItemSet;

// The screen's phase (kept as the record's last field).
enum ScenePhase : int32_t {
  kPhaseStart = 0,
  kPhaseIntro = 1,
  kPhaseIntroEnd = 2,
  kPhasePlay = 3,
  kPhaseOutro = 4,
  kPhaseDebriefing = 5,
  kPhaseStatisticsTable = 6,
  kPhaseStatisticScreen = 7,
  kPhaseAward = 8,
  kPhaseReward = 9,
  kPhaseDidYouKnow = 10,
  kPhaseEnd = 11,
  kPhaseScripted = 12,
};

class GameScreen : public EscapeHandler {
  FW_DECLARE_WINDOW(GameScreen)
 public:
  class MiniGame;
  class OnBookSequncerEnd;
  // The scene's items and HUD lines, under the names the gameplay code uses.
  using ManipulableItemBase = morvanto::ManipulableItemBase;
  using ManipulableItem = morvanto::ManipulableItem;
  using ManipulableItemVector = morvanto::ManipulableItemVector;
  using HudEntry = morvanto::HudEntry;
  using MouseRegion = morvanto::MouseRegion;
  using MouseRegionList = morvanto::MouseRegionList;
  using Group = morvanto::Group;
  using GroupInititalizer = morvanto::GroupInititalizer;
  using GameplayGroup = morvanto::GameplayGroup;

  // The statement that posts the platform's quit from the script.
  static constexpr const char* kQuitStatement =
      "PostMessage( CreateNamedMessage( kQuitNow, \"Quit\" ) )";
  static constexpr const char* kTvStudioStatement = "main_loop_target_mode = \"tv_studio\"";
  // The band of the window the scene HUD takes.
  static constexpr int kHudTop = 685;

  static TWindow* Create() { return Factory(); }

  GameScreen();
  ~GameScreen() override;

  // ---- the framework's operations ------------------------------------------------------------
  void Init(TWindowStyle& style) override;
  bool OnMessage(TMessage* message) override;
  bool OnTaskAnimate() override;
  bool OnMouseUp(const TPoint& point) override;
  void OnMouseLeave() override;
  bool OnKeyUp(uint32_t key, uint32_t modifiers) override;
  // Stores the scene state, then opens the options window.
  bool OnEscape(int key) override;

  // ---- the screen's own virtual interface ---------------------------------------------------------
  // Whether the screen uses the scene HUD (the band at the bottom, its buttons and
  // entries). The card test, the channel game and two developer screens do not.
  virtual bool UsesSceneHud();
  // A sequencer of the named list has finished.
  virtual void OnSequencerEnd(const std::string& name);
  // The avatar set of the player's rank ("avatars_pr_avatarrank%u"); its position
  // animation's sequencer becomes the avatar rank sequencer (the previous one paused).
  virtual void LoadAvatar();
  virtual void ReleaseBlurTextures();
  // The picture of the help overlay, owned by the caller; null for none.
  virtual Image* CreateHelpImage();
  virtual void LoadSceneSpecific(TWindowStyle& style);
  virtual void LoadAdventureItems(TLuaTable* table);
  virtual void RestoreSceneState();
  virtual void StoreSceneState(bool save);
  virtual void AnimateExtra();
  virtual void DrawExtra();
  virtual bool OnSceneItemClicked(const TPoint& point, VisualItemSet* set);
  virtual void OnHudEntrySelected();
  virtual void OnCheatComplete();
  // The hit-test flags of scene clicks.
  virtual uint32_t GetPickFilter();
  virtual void LeaveScene();
  // The visit handlers of ThrowStateChange, chosen by the record's progress: 0-2, 3-4,
  // 5-6, 7-8.
  virtual void OnFirstVisitState(int eventCode);
  virtual void OnSecondVisitState(int eventCode);
  virtual void OnThirdVisitState(int eventCode);
  virtual void OnFourthVisitState(int eventCode);
  virtual void OnDidYouKnowShown();

  // ---- the record and state changes ------------------------------------------------------------
  // Stores the record with saving and, when `handler` is -1, runs the visit handler of the
  // record's progress with the event code. Answers the parent modal clock's time.
  uint32_t ThrowStateChange(int eventCode, int handler);
  // Hands the record to the game state, saved.
  void StoreState();
  void CompleteScene(bool success);
  // The reward less the penalty points (never below 0), plus the flat bonus except in
  // minigame screens.
  unsigned GetSceneStarCount() const;
  void LeaveToMainLoop(bool quit);
  void FinishScene();
  // Fades out, then pops to the named window.
  void FadeOutTo(const std::string& windowName);
  // The HUD map button.
  void OnMapButton();

  // ---- loading -------------------------------------------------------------------------------
  // One frame of the loading screen, drawn at once: the loading picture centred on the
  // window and the bar picture at x = progress x 512 (progress runs from 0.1 to 2.0),
  // 200 pixels below the centre. Nothing when no frame can be drawn now.
  void DrawLoadingProgress(float progress);
  // The optional "action_sounds" of a "sound" table (null: nothing) go to the scene's
  // sound database.
  void ReadActionSounds(const TLuaTable* sound);
  // The HUD help button: plays "button_click_book" and opens the help overlay, which the
  // frame fades in from alpha 0.
  void OpenHelpOverlay();

  // ---- the global-items library shared by the scene screens ------------------------------------
  // The style's table `tableKey` (none: no library) becomes the library, with the image
  // directory of the style's string `directoryKey`.
  static void SetGlobalItemsTable(const TWindowStyle& style, const char* tableKey,
                                  const char* directoryKey);
  // Takes `table` (owned from now on, null for none) as the reference library of item
  // tables with its image directory; the previous one is deleted.
  static void AdoptGlobalItems(TLuaTable* table, const std::string& directory);
  static void ReleaseGlobalItems();
  static const TLuaTable* GetGlobalItems();
  static const std::string& GetGlobalItemsDirectory();

  // ---- the HUD's to-find list ---------------------------------------------------------------
  // One entry for each enabled element of a group (its items, or a collection as one
  // element), linked both ways; answers the running item indices {first, last} of the
  // enabled elements. The selection is dropped first.
  std::pair<int, int> BuildHudEntries(const std::vector<ManipulableItemBase*>& elements, bool flag);
  // One entry for each item first .. first + count - 1 that needs a line of its own.
  void BuildHudEntriesForRange(int first, int count, const std::vector<ManipulableItem*>& items,
                               bool flag);
  // Deletes every entry (their items are unlinked).
  void ClearHudEntries();
  // Makes the entry (null: none) the selected one and tells OnHudEntrySelected.
  void SelectHudEntry(HudEntry* entry);
  HudEntry* GetSelectedHudEntry() const { return mHudEntries.GetSelected(); }
  const HudEntryList& GetHudEntries() const { return mHudEntries; }
  // The flight of a found set to the HUD (to the target, with the text) on the scene's
  // effect list; nothing for a null set or before the scene is loaded.
  SimplePick* PlayPickupFlight(VisualItemSet* set, int targetX, int targetY,
                               const std::string& text);
  // The same for an item, towards its HUD entry.
  SimplePick* PlayItemPickupFlight(const ManipulableItem* item);

  // ---- helpers -------------------------------------------------------------------------------
  boost::shared_ptr<Callback> MakeCallback(void (GameScreen::*method)());
  void InvalidateScreen();
  // Adds a sequencer to the named list: its end is reported to OnSequencerEnd.
  void AddNamedSequencer(const std::string& name, const boost::shared_ptr<Sequencer>& sequencer);
  // The gameplay object of the mission that the map chose (the selected gameplay mode),
  // added to the screen's objects; answers the mission's name, by which ActivateMiniGame
  // finds it. The minigame screens (mode 8) have none.
  std::string CreateMissionMiniGame();
  // The last object of that name that is not completed becomes the active one and is
  // activated as a first start unless it already reports itself active; none found
  // leaves no object active. A completed active object is dropped; one still running
  // stops the program.
  void ActivateMiniGame(const std::string& name);
  // The active gameplay object's name, or "" when none is active.
  std::string GetActiveMiniGameName() const;
  // Takes ownership of a gameplay object.
  void AddMiniGame(MiniGame* game);
  void SetActiveMiniGame(MiniGame* game) { mActiveMiniGame = game; }
  MiniGame* GetActiveMiniGame() const { return mActiveMiniGame; }

  // ---- state that the other parts of the scene read ----------------------------------------------
  const std::string& GetScreenName() const { return mScreenName; }
  uint32_t GetScreenId() const { return mScreenId; }
  // The key the screen's record is filed and found under: the selected visit id in the
  // scene modes, the screen id in a minigame screen.
  uint32_t RecordKey() const;
  ScreenRecord& GetRecord() { return mRecord; }
  const ScreenRecord& GetRecord() const { return mRecord; }
  int32_t GetPhase() const { return mRecord.phase; }
  void SetPhase(int32_t phase) { mRecord.phase = phase; }
  VisualItemManager* GetSceneManager() const { return mSceneItems.get(); }
  VisualItemManager* GetHudManager() const { return mHudItems.get(); }
  VisualItemManager* GetEffectsManager() const { return mEffectsItems.get(); }
  VisualItemManager* GetAvatarManager() const { return mAvatarItems.get(); }
  AmbientSoundManager* GetAmbientSounds() const { return mAmbientSounds.get(); }
  SoundDatabase& GetSceneSounds() { return mSceneSounds; }
  EffectList* GetEffectList() const { return mEffects.get(); }
  ItemButtonList& GetHudButtons() { return mHudButtons; }
  const TRect& GetHudArea() const { return mHudArea; }
  bool IsBackToMainLoop() const { return mBackToMainLoop; }
  bool IsLeaveRequested() const { return mLeave; }
  void RequestLeave() { mLeave = true; }
  bool IsSystemCursorShown() const { return mSystemCursorShown; }
  TPoint GetLastMousePoint() const { return mLastMouse; }
  TClock* GetPlayClock() { return &mPlayClock; }
  TWindow* GetFrameRequester() const { return mFrameRequester; }
  void SetFrameRequester(TWindow* window) { mFrameRequester = window; }
  const std::string& GetFadeTarget() const { return mFadeTarget; }
  bool IsFadePending() const { return mFadePending; }

  bool IsHelpOpen() const { return mHelpOpen; }
  float GetHelpAlpha() const { return mHelpAlpha; }
  // Whether Init took the lighter global items (a slow machine).
  bool UsesLightGlobalItems() const { return mLightGlobalItems; }

  // The counters the record mirrors.
  struct Counters {
    int32_t playSeconds = 0;
    int32_t reserved = 0;
    int32_t successfulClicks = 0;
    int32_t allClicks = 0;
    int32_t hintsUsed = 0;
    int32_t failed = 0;
  };
  Counters& GetCounters() { return mCounters; }

 protected:
  // The time of the clock of the modal window that holds the screen (0 without one).
  uint32_t ModalTime();
  TClock* ModalClock();
  // A debug line: the text, then the modal time (after " TIME" unless `withTime` is
  // false) and the milliseconds since the last line.
  void LogStep(const char* text, bool withTime = true);
  // Runs a statement on the window manager's script (a failure is logged).
  static void RunScriptStatement(const char* statement);

  // identity
  std::string mScreenName;
  uint32_t mScreenId = 9999;

  // item managers
  std::unique_ptr<VisualItemManager> mSceneItems;
  std::unique_ptr<VisualItemManager> mHudItems;
  std::unique_ptr<VisualItemManager> mEffectsItems;
  std::unique_ptr<VisualItemManager> mAvatarItems;
  TRect mHudArea;

  // sound
  std::unique_ptr<AmbientSoundManager> mAmbientSounds;
  SoundDatabase mSceneSounds;

  // avatar
  VisualItemSet* mAvatarSet = nullptr;  // not owned
  boost::shared_ptr<Sequencer> mAvatarSequencer;
  boost::shared_ptr<Sequencer> mAvatarRankSequencer;
  boost::shared_ptr<Sequencer> mEndSequencer;

  // sequencer notifications
  std::vector<std::pair<std::string, boost::shared_ptr<Sequencer>>> mNamedSequencers;
  std::unique_ptr<OnBookSequncerEnd> mSequencerEndDelegate;

  // HUD buttons
  ItemButtonList mHudButtons;

  // hint
  VisualItemSet* mHintTarget = nullptr;  // not owned
  boost::shared_ptr<Sequencer> mHintRecharge;
  bool mHintButtonLocked = false;

  // effects
  std::unique_ptr<EffectList> mEffects;
  std::unique_ptr<ParalaxLayerVector> mParallax;

  // timers
  boost::shared_ptr<Sequencer> mStarsTimer;
  boost::shared_ptr<Sequencer> mClickableWarningTimer;
  boost::shared_ptr<Sequencer> mPulseTimer;

  // blur
  boost::shared_ptr<Sequencer> mBlurSequencer;
  float mBlurFactor = 0.0f;
  std::vector<std::pair<uint32_t, TPoint>> mFastClicks;
  boost::shared_ptr<TTexture> mBlurLarge;
  boost::shared_ptr<TTexture> mBlurSmall;

  // gameplay
  HudEntryList mHudEntries;
  // The scene sets hidden as mouse regions, and the feeding mode's gameplay groups.
  MouseRegionList mRegions;
  GameplayGroupList mGameplayGroups;
  std::vector<MiniGame*> mMiniGames;  // owned
  MiniGame* mActiveMiniGame = nullptr;
  bool mSelectWhileHolding = true;

  // cursor
  TPoint mLastMouse;
  bool mSystemCursorShown = false;
  bool mOwnCursor = false;

  // play clock and counters
  TClock mPlayClock;
  Counters mCounters;

  // the record; the phase is its last field
  ScreenRecord mRecord;

  // phase data
  boost::shared_ptr<Sequencer> mAwardSequencer;
  bool mStatisticWindowShown = false;
  bool mEnded = false;
  bool mLeave = false;
  bool mBackToMainLoop = true;
  std::string mFadeTarget;
  bool mFadePending = false;
  bool mFadeDone = false;

  // the requester opened in this frame (not owned)
  TWindow* mFrameRequester = nullptr;

  // tips
  VisualItemSet* mTipWindow = nullptr;  // not owned
  VisualItemSet* mTipArrow = nullptr;   // not owned
  std::unique_ptr<TTextGraphic> mTipText;
  boost::shared_ptr<Sequencer> mTipDisplay;
  boost::shared_ptr<Sequencer> mTipFade;
  int mCurrentTip = 0;

  // help overlay
  std::unique_ptr<Image> mHelpImage;
  float mHelpAlpha = 0.0f;
  bool mHelpOpen = false;
  bool mHelpClosing = false;

  // the list page size of collection lists
  uint32_t mListPageSize = 8;

  // sets collected by Init: the statistic screen's ("statistic_screen_*", disabled until
  // the statistics), the scene's own (named after the screen) and the other scene sets
  VisualItemSetList mStatisticSets;
  VisualItemSetList mSceneSets;
  VisualItemSetList mNonSceneSets;
  // set when the fade-in black-out of Init has ended
  bool mFirstFrame = false;
  bool mLightGlobalItems = false;

  // loading screen pictures, held only while Init runs
  std::unique_ptr<Image> mLoadingScreen;
  std::unique_ptr<Image> mLoadingBar;

 private:
  // The HUD icon of the gameplay mode, from the icon catalogue.
  void LoadGameplayIcon(int mode);

  uint32_t mLastLogTime = 0;
};

// Reports the finished sequencers of a screen's named list to the screen, by name.
class GameScreen::OnBookSequncerEnd : public SequencerDelegate<GameScreen, Sequencer*> {
 public:
  explicit OnBookSequncerEnd(GameScreen* screen)
      : SequencerDelegate<GameScreen, Sequencer*>(screen) {}
  // A sequencer the list does not hold stops the program ("sequencer not found!!").
  void Invoke(Sequencer* sequencer) override;
};

}  // namespace morvanto
