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
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "fw/types.h"
#include "scene/clickable.h"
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
class Effect;
class EffectList;
class ExtendedSoundInstance;
class Image;
class KeyedAnimation;
class LoadingScreen;
class ParalaxLayerVector;
class SimplePick;
class VisualItem;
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
  class FindGameplay;
  class FindImproper;
  class FindAndFeed;
  class FindConcrete;
  class CameraHunt;
  class CameraHuntTextureListener;
  class CollListItems;
  class OnBookSequncerEnd;
  struct DialogueTemplate;
  struct DialogueLine;
  class DialogueList;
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
  // The HUD line: its entries stand at this height, the first open one at kHudFirstX and
  // each next one a step further; the entry of a done line stands at kHudDoneX.
  static constexpr int kHudEntryY = 731;
  static constexpr int kHudFirstX = 405;
  static constexpr unsigned kHudStep = 126;
  static constexpr int kHudDoneX = 300;
  // The requester the scene opens its messages in, and the scripts of its bodies.
  static constexpr const char* kRequesterName = "universal_modal_window";
  static constexpr const char* kRewardRequesterScript = "scripts/umw_reward.lua";
  static constexpr const char* kIntroRequesterScript = "scripts/umw_intro.lua";
  static constexpr const char* kDidYouKnowScript = "did_you_know/did_you_know.lua";
  // The statistic screen's sets the end phases wait on: the background's transparency
  // animation times the statistics, the toucan's the award.
  static constexpr const char* kStatisticBackground = "statistic_screen_pr_bluebg";
  static constexpr const char* kStatisticToucan = "statistic_screen_pr_tukan";
  static constexpr const char* kAwardStarSet = "statistic_screen_pr_awardstar";
  // The hint button and the star texts of the HUD.
  static constexpr const char* kHintButtonSet = "hud_pr_iconstars";
  static constexpr const char* kHintEmptySet = "hud_pr_iconstarsempty";
  static constexpr const char* kSadStarSet = "hud_pr_iconstarssad";
  static constexpr const char* kPlayerStarsSet = "player_stars";
  static constexpr const char* kSceneStarsSet = "scene_stars";
  // The hint recharges for this long; the stars it shows and its looped sound.
  static constexpr uint32_t kHintRechargeMs = 40000;
  static constexpr int kHintSoundChannel = 567;
  static constexpr int kFireworksSoundChannel = 50;
  // Tip kinds of the tutorial (the game state's tip kind).
  enum TipKind : int {
    kTipNone = 0,
    kTipFirstObject = 1,
    kTipFirstHint = 2,
    kTipUseHint = 3,
    kTipHiddenStar = 10,
    kTipSecondStar = 11,
    kTipModeFirst = 20,
    kTipModeSecond = 21,
    kTipImproperItem = 30,
    kTipTrashCan = 31,
  };

  static TWindow* Create() { return Factory(); }

  GameScreen();
  ~GameScreen() override;

  // ---- the framework's operations ------------------------------------------------------------
  void Init(TWindowStyle& style) override;
  bool OnMessage(TMessage* message) override;
  bool OnTaskAnimate() override;
  void Draw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  void OnMouseLeave() override;
  bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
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
  // Renders the scene into the blur source: a full-size render target, shrunk into a
  // 64 x 48 one. The old textures are released first.
  virtual void CreateBlurTextures();
  virtual void ReleaseBlurTextures();
  // Nine taps of the shrunk scene over the screen, weighted by the blur factor.
  virtual void DrawBlur();
  // The picture of the help overlay, owned by the caller; null for none.
  virtual Image* CreateHelpImage();
  virtual void LoadSceneSpecific(TWindowStyle& style);
  // The style's "clickable_parts": LoadClickable for every entry (an empty one stops the
  // program).
  virtual void LoadClickables(TLuaTable* table);
  virtual void LoadAdventureItems(TLuaTable* table);
  // One "clickable_parts" entry: a click or mouse-over clickable (Clickable::Read).
  virtual void LoadClickable(TLuaTable* entry);
  virtual void RestoreSceneState();
  virtual void StoreSceneState(bool save);
  // Shows the HUD sets of HUD state 0, brings the HUD buttons' sets up to date and asks
  // for a redraw.
  virtual void RefreshHud();
  // The phase handlers (RunPhase calls the current phase's): the start, the intro, the
  // intro's end, then after the play the outro, the debriefing requester, the did-you-know
  // requester, the statistics table, the statistic screen with its fireworks, the award,
  // the reward and the end. The minigame screens replace the debriefing and the award.
  virtual void PhaseStart();
  virtual void PhaseIntro();
  virtual void PhaseIntroEnd();
  virtual void PhaseOutro();
  virtual void PhaseDebriefing();
  virtual void PhaseDidYouKnow();
  virtual void PhaseStatisticsTable();
  virtual void PhaseStatisticScreen();
  virtual void PhaseStatisticAward();
  virtual void PhaseReward();
  virtual void PhaseEnd();
  virtual void AnimateExtra();
  virtual void DrawExtra();
  // The held item's image (the picture its HUD line took from the item) at the mouse.
  virtual void DrawHeldItem();
  virtual bool OnSceneItemClicked(const TPoint& point, VisualItemSet* set);
  virtual void OnHudEntrySelected();
  virtual void OnCheatComplete();
  // The hint: blinks the scene set of the first HUD line still to find (every such line
  // unless `firstOnly`) and flies a star to it.
  virtual void ShowHint(bool firstOnly);
  // Colours the selectable scene sets and the "_pr_" sets for the developer highlights.
  virtual void ApplyDebugHighlight();
  // The hit-test flags of scene clicks.
  virtual uint32_t GetPickFilter();
  virtual void LeaveScene();
  // The visit handlers of ThrowStateChange, chosen by the record's progress: 0-2, 3-4,
  // 5-6, 7-8.
  virtual void OnFirstVisitState(int eventCode);
  virtual void OnSecondVisitState(int eventCode);
  virtual void OnThirdVisitState(int eventCode);
  virtual void OnFourthVisitState(int eventCode);
  // Copies the stored record back, selects the screen in the game state and opens the
  // intro requester "<screen>_umw_<id>" (unless a requester opened in this frame).
  virtual void ShowIntroRequester();
  virtual void OnDidYouKnowShown();

  // ---- the frame ---------------------------------------------------------------------------------
  // Runs the current phase's handler.
  void RunPhase();
  // Switches decorative scene sets off on a slow machine: a quarter of the sets that are
  // not the scene's own per call, all of them with `all`; at most four calls per screen.
  void KillParticles(bool all);
  float GetBlurFactor() const { return mBlurFactor; }
  bool IsAdaptiveUpdaterOff() const { return mAdaptiveOff; }

  // ---- the end of the scene: statistics and award -----------------------------------------
  // The statistic window's texts (time, hints, heading; the card test's and the channel
  // game's own lines) from the record, and the award stars laid out in rows of seven.
  void BuildStatisticTexts();
  // One frame of the award: the next star pops in every 800 ms, the shown ones spin.
  void AnimateAwardStars();
  // An award star: where it stands, its scale and alpha.
  struct AwardStar {
    TVec2 position;
    float scale = 0.5f;
    float alpha = 1.0f;
  };
  const std::vector<AwardStar>& GetAwardStars() const { return mAwardStars; }
  int GetAwardedIndex() const { return mAwardedIndex; }
  float GetAwardPopScale() const { return mAwardPopScale; }
  const boost::shared_ptr<Sequencer>& GetAwardSequencer() const { return mAwardSequencer; }
  bool IsAwardSkipped() const { return mAwardSkipped; }
  bool IsStatisticWindowShown() const { return mStatisticWindowShown; }
  bool IsEnded() const { return mEnded; }

  // ---- hints, stars and clickables ------------------------------------------------------------
  // The HUD's hint button (the star icon): costs a star and shows a hint, then recharges;
  // answers whether the click was the button's.
  bool OnHintButton(VisualItem* item);
  // The recharge, every frame: the star icon fills from its bottom while it runs.
  void UpdateHintRecharge();
  // The set becomes the hint target and blinks.
  void BlinkHintTarget(VisualItemSet* set);
  // Stars circle the hint target (from 1.6 s after the hint on; kept emitting while called).
  void ShowHintStars(VisualItemSet* set);
  // A wrong action: with a lost star the sad star vanishes from the star icon and the
  // star texts refresh 1.5 s later; otherwise only a sound.
  void ShowWrongActionFeedback(bool starLost);
  // The HUD's star texts: the player's balance and what the scene still pays.
  void UpdateStarsDisplay();
  VisualItemSet* GetHintTarget() const { return mHintTarget; }
  const boost::shared_ptr<Sequencer>& GetHintRecharge() const { return mHintRecharge; }
  Effect* GetHintStars() const { return mHintStars; }
  const ClickableList& GetClickClickables() const { return mClickClickables; }
  const ClickableList& GetMouseOverClickables() const { return mMouseOverClickables; }
  // Set by the tile and memory games: the hint button does nothing.
  void SetHintButtonLocked(bool locked) { mHintButtonLocked = locked; }

  // ---- input -----------------------------------------------------------------------------------
  // Counts a click for the fast-click blur: four clicks within 1.5 s, each 3 to 200 pixels
  // from the ones kept, blur the screen.
  void TrackFastClick(const TPoint& point);
  void ClearFastClicks();
  size_t GetFastClickCount() const { return mFastClicks.size(); }
  // A click offered to the HUD; false when the HUD did not take it.
  bool HandleHudClick(const TPoint& point);
  // A click offered to the scene.
  bool HandleSceneClick(const TPoint& point);
  void CountCorrectClick();
  // The HUD entry whose icon or own box holds the point; null when none.
  HudEntry* GetHudEntryAt(const TPoint& point) const;
  // The item behind the selected HUD entry (for a collection's line, the item it holds);
  // null when none.
  ManipulableItem* GetHeldHudItem() const;
  // The held item while it is in the hand (state 2), has a held image and, when it came
  // through a collection's line, is usable; null otherwise.
  ManipulableItem* GetUsableHeldItem() const;
  // The options window over the top modal window.
  void OpenOptions();
  bool IsHelpClosing() const { return mHelpClosing; }
  // Whether HUD entries may be selected while an item is held (the holding modes clear it).
  bool GetSelectWhileHolding() const { return mSelectWhileHolding; }
  void SetSelectWhileHolding(bool allow) { mSelectWhileHolding = allow; }
  ManipulableItem* GetLastFoundItem() const { return mLastFoundItem; }
  void SetLastFoundItem(ManipulableItem* item) { mLastFoundItem = item; }
  // The set the last hint blinked (null: none); the feeding clears it when it feeds.
  void SetHintTarget(VisualItemSet* set) { mHintTarget = set; }

  // ---- texts -----------------------------------------------------------------------------------
  // The screen's own text of the key ("<screen>_<key>"), else the key's text.
  std::string GetScreenText(const std::string& key, const std::string& a1 = "",
                            const std::string& a2 = "", const std::string& a3 = "") const;
  // The one-line instruction of the HUD ("mission_hint"); a new text is announced with a
  // sound and a trail of particles along the line.
  void ShowMissionHint(const std::string& text);
  // The tip bubble with the text, pointing at the position (its window above, the arrow
  // below). A new kind fades in (kind -1 every time); the kind on screen only moves. With
  // `autoClose` the tip fades out and closes after 5 s; without arrow only its text shows.
  void ShowTip(const std::string& text, const TVec2& position, int kind, bool autoClose,
               bool noArrow);
  // The list's hint (a list that reveals all at once, with a name: "<name>_hint" with the
  // items left) as the mission hint, while it is shown.
  void ShowListHint(CollListItems* list);
  // Hides the tip bubble.
  void CloseTip();
  // The tutorial's one-time tips, every frame whose updates run.
  void RunTutorialTips();
  // The first scene's introduction, when it is due in this frame: whether it opened.
  bool OpenSceneIntroductionIfDue();
  const TTextGraphic* GetTipText() const { return mTipText.get(); }
  VisualItemSet* GetTipWindow() const { return mTipWindow; }
  VisualItemSet* GetTipArrow() const { return mTipArrow; }
  bool IsTipWithoutArrow() const { return mTipNoArrow; }

  // ---- dialogues (of a scripted screen) -----------------------------------------------------------
  // The speakers of "dialogue_templates" and the dialogues of "dialogues" into the screen's
  // dialogue list (which the screen must have made).
  void LoadDialogueTemplates(TLuaTable* table);
  void LoadDialogues(TLuaTable* table);
  // The dialogue the record asks to resume (its number, 1 for the first), when the screen
  // has dialogues and that one; otherwise a log line.
  void ResumeDialogue();
  DialogueList* GetDialogueList() const { return mDialogues.get(); }

  // ---- the record and state changes ------------------------------------------------------------
  // Stores the record with saving and, when `handler` is -1, runs the visit handler of the
  // record's progress with the event code. Answers the parent modal clock's time.
  uint32_t ThrowStateChange(int eventCode, int handler);
  // Hands the record to the game state, saved.
  void StoreState();
  // Ends the play: the outro begins and the scene's stars are paid. A screen completes
  // once; later calls (a minigame that completes itself from the developer key's
  // OnCheatComplete, before the key completes the scene too) do nothing.
  void CompleteScene(bool success);
  bool IsSceneCompleted() const { return mSceneCompleted; }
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
  // A frame of the loading screen (LoadingScreen::Draw): the loading picture centred on
  // the window and the bar picture at x = progress x 512 (progress runs from 0.1 to 2.0),
  // 200 pixels below the centre, shown at once unless the last one was shown too short a
  // while ago. Nothing when no frame can be drawn now.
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
  // What the scene screens share for the whole run (the global items and the HUD reveal),
  // released at shut-down.
  static void ReleaseSharedState();
  static const TLuaTable* GetGlobalItems();
  static const std::string& GetGlobalItemsDirectory();

  // ---- the HUD line ------------------------------------------------------------------------------
  // Shows every set of the manager named "hud<digits>_..." whose digit run holds the
  // digit, and hides the other such sets.
  static void FilterHudSets(VisualItemManager& manager, int digit);
  // Places the entries at y 731: done lines at x 300, the others from x 405 a step
  // (0: 126) apart. The flag does not change the layout.
  void LayoutHudEntries(bool flag, unsigned step);
  // Per drawn frame: the reveal animation and the entries' pulse.
  void UpdateHudAnimations();
  // The entries, those from the reveal queue's front on shifted by the reveal.
  void DrawHudEntries();
  // Drops the revealed line; answers whether another one started.
  bool StartNextHudReveal();
  // A new shared reveal animation on this screen's clock (the previous one released).
  void BuildHudRevealAnimation();
  // The shared reveal animation (empty before the first scene).
  static const boost::shared_ptr<KeyedAnimation>& GetHudRevealAnimation();
  // Marks the first newly done HUD line (bit of the done mask, reveal queue, a trail of
  // stars); false when there is none.
  bool PlayStarUpdateParticles();
  uint64_t GetHudDoneMask() const { return mHudDoneMask; }
  void SetHudDoneMask(uint64_t mask) { mHudDoneMask = mask; }
  const std::deque<int>& GetHudRevealQueue() const { return mHudRevealQueue; }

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
  // The gameplay object of the mission that the map chose (the selected gameplay mode) on
  // the selected visit's group, added to the screen's objects, and the mission hint;
  // answers the mission's name, by which ActivateMiniGame finds it. The minigame screens
  // (mode 8) have none. A visit without a group, or with an empty one, stops the program.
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

  // ---- collection lists and hidden items ----------------------------------------------------
  // The scene's own list ("list_items"; null: none) with the scene's managers and sounds.
  void LoadListItems(TLuaTable* table);
  // The mirror items of "hidden_items" (null: none): each shows a misplaced set with the
  // set of its correct place.
  void LoadHiddenItems(TLuaTable* table);
  // A click collected the list's item: its flight to the HUD, the list's count, its next
  // page or its end, the list's hint, the state change.
  void CollectListItem(ManipulableItem* item, CollListItems* list);
  // The scene's lists in the order they are saved, restored and offered clicks: the
  // scene's own, the second, the further ones.
  std::vector<CollListItems*> GetCollectionLists() const;
  CollListItems* GetListItems() const { return mListItems.get(); }
  // The "gameplay_groups" records, in table order (which food an animal eats).
  const GameplayGroupList& GetGameplayGroups() const { return mGameplayGroups; }
  const std::vector<ManipulableItem*>& GetHiddenItems() const { return mHiddenItems; }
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
  // Whether the platform's cursor follows the mouse over the scene (the camera clears it).
  void SetSystemCursorShown(bool shown) { mSystemCursorShown = shown; }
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
  // The stars circling the hint target: the effect list owns them; the effect clears
  // this pointer when it is deleted.
  Effect* mHintStars = nullptr;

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
  uint64_t mHudDoneMask = 0;
  std::deque<int> mHudRevealQueue;
  ManipulableItem* mLastFoundItem = nullptr;  // not owned
  // The scene sets hidden as mouse regions, and the feeding mode's gameplay groups.
  MouseRegionList mRegions;
  GameplayGroupList mGameplayGroups;
  std::vector<MiniGame*> mMiniGames;  // owned
  std::unique_ptr<DialogueList> mDialogues;
  MiniGame* mActiveMiniGame = nullptr;
  bool mSelectWhileHolding = true;

  // clickables, in load order
  ClickableList mClickClickables;
  ClickableList mMouseOverClickables;
  TRandom mWarningRandom;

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
  std::unique_ptr<Image> mAwardStarImage;  // a copy drawn additively
  std::vector<AwardStar> mAwardStars;
  int mAwardedIndex = -1;
  float mAwardPopScale = 0.0f;
  float mAwardSpin = 0.0f;
  bool mAwardSkipped = false;
  bool mFirstFireworks = false;
  boost::shared_ptr<ExtendedSoundInstance> mPhaseSound;
  TRandom mFireworksRandom;
  // Whether the screen ends with the statistic screen (the developer screens do not):
  // Init then requires the sets its phases wait on.
  bool mHasStatisticScreen = true;
  bool mStatisticWindowShown = false;
  bool mSceneCompleted = false;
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
  // A tip without arrow shows only its text (its window stays transparent).
  bool mTipNoArrow = false;

  // the mission hint's last text
  std::string mMissionHint;

  // developer keys and the adaptive updater
  bool mHighlightSelectable = false;
  bool mHighlightPr = false;
  bool mAdaptiveOff = false;
  int mKillParticlesCalls = 0;

  // help overlay
  std::unique_ptr<Image> mHelpImage;
  float mHelpAlpha = 0.0f;
  bool mHelpOpen = false;
  bool mHelpClosing = false;

  // the collection lists (the scene's own from "list_items", a second one and further
  // ones) and the mirror items of "hidden_items" (owned by the items' registry)
  std::unique_ptr<CollListItems> mListItems;
  std::unique_ptr<CollListItems> mSecondList;
  std::vector<std::unique_ptr<CollListItems>> mFurtherLists;
  std::vector<ManipulableItem*> mHiddenItems;

  // sets collected by Init: the statistic screen's ("statistic_screen_*", disabled until
  // the statistics), the scene's own (named after the screen) and the other scene sets
  VisualItemSetList mStatisticSets;
  VisualItemSetList mSceneSets;
  VisualItemSetList mNonSceneSets;
  // set when the fade-in black-out of Init has ended
  bool mFirstFrame = false;
  bool mLightGlobalItems = false;

  // the loading screen, held only while Init runs
  std::unique_ptr<LoadingScreen> mLoadingScreen;

 private:
  // The HUD icon of the gameplay mode, from the icon catalogue.
  void LoadGameplayIcon(int mode);
  // The adaptive part of the frame: managers, cursor, parallax, effects.
  void UpdateManagers(float skipLevel);
  void UpdateBlur();
  void UpdateTip();
  // The statistic window's middle and its text lines.
  void DrawStatisticWindow();
  // The award stars over the statistic window.
  void DrawAwardStars();
  // Init: the sets the end phases wait on must be there, with their animations.
  void CheckStatisticScreen();
  // The clickables hit at the point: performs their clicks; answers whether any took it.
  bool ClickClickables(const TPoint& point);
  // The mouse-over clickables under the point react.
  void HoverClickables(const TPoint& point);
  // The click clickables' found state from the profile's taken stars (resume).
  void RestoreClickables();
  // Every 5 s, sparkles on one of the clickables still to be discovered.
  void UpdateClickableWarnings();
  // A fireworks rocket of the end phases on the effect list.
  void AddFireworks(const TVec3& start, uint32_t flightMs, uint32_t burstMs);
  // The tip bubble's text over its window.
  void DrawTipText();
  // A requester of the scene (the message window of `script` with the text key), unless
  // one opened in this frame; it becomes this frame's requester.
  void OpenRequester(const char* script, const std::string& textKey);
  // The developer keys; answers what OnKeyDown answers.
  bool OnDeveloperKey(uint32_t key);
  // Whether the scene's play is over: its gameplay objects all completed.
  bool IsPlayCompleted() const;
  // The HUD's answer to a move over it.
  void OnHudMouseMove(const TPoint& point);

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
