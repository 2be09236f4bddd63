// The map screen: one window that is both the main menu (a gate in front of the zoo with
// the continue, options, exit, credits and profile buttons) and the zoo map (the visit
// locations, the minigame and card-test icons, the player's rank and stars). Which half is
// loaded and shown follows a small state machine whose state outlives the window: a
// launch leaves state 7, so the next map screen the main-loop script opens starts on the
// map, celebrates a finished visit and offers new ones.
//
// The class is one window; its definition is split by concern:
//   map_menu.cpp           identity, construction, Init, leaving, the profile functions
//   map_menu_halves.cpp    loading and unloading the main menu and the map
//   map_menu_frame.cpp     the frame hook with the state machine, and drawing
//   map_menu_input.cpp     buttons, decorations, animals, mouse and keys
//   map_menu_visits.cpp    visits, their assignment to locations, selection and launch
//   map_menu_unlocks.cpp   prices, the rank avatar, player information, unlocks, minigames
//   map_menu_popups.cpp    the due popup and guide, tips, first-time hints, tooltips, help
//   target_location.*      one location of the map
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/types.h"
#include "shell/escape_handler.h"
#include "shell/sound_database.h"
#include "toolkit/callback.h"
#include "shell/event.h"
#include "toolkit/item_button.h"
#include "toolkit/visual_item_set.h"

class TClock;
class TLuaTable;
class TTextGraphic;

namespace morvanto {

class AmbientSoundManager;
class EffectList;
class Image;
class LoadingScreen;
class ParalaxLayerVector;
class Sequencer;
class VisualItemManager;

class MapMenu : public EscapeHandler {
  FW_DECLARE_WINDOW(MapMenu)
 public:
  class TargetLocation;
  struct VisitInfo;
  struct ClickablePart;
  class MapMenuDelegate;

  // The states of the machine (menuState).
  enum State : int {
    kGate = 0,             // main menu, the gate closes
    kMainMenuIdle = 1,     // main menu shown, waiting for a button
    kOptionsRequested = 2,
    kShowMainMenu = 3,
    kGateOpening = 4,      // both halves may be loaded
    kLoadMap = 5,
    kBackToMainMenu = 6,
    kMapEntered = 7,       // also what a launch leaves behind
    kAvatarArriving = 8,
    kGuideArriving = 9,
    kMapIdle = 10,
    kCelebrating = 11,
  };
  // What GetDuePopup answers.
  enum Popup : int {
    kNoPopup = 0,
    kPopupPexeso = 2,
    kPopupKufr = 3,
    kPopupPuzzle = 4,
    kPopupChannel = 5,
    kPopupCardTest = 10,
    kPopupIntroduction = 999,
  };
  // The minigame and card-test screens the icons launch, by visit id.
  static constexpr uint32_t kCardTestId = 2;
  static constexpr uint32_t kPexesoId = 11;
  static constexpr uint32_t kKufrId = 12;
  static constexpr uint32_t kPuzzleId = 13;
  static constexpr uint32_t kChannelId = 14;
  // The gameplay mode of minigame screens, and of a gameplay name the map does not know.
  static constexpr int kMinigameGameplay = 8;
  static constexpr int kUnknownGameplay = 9;
  // The highest rank whose card test has a price of its own ("test1" .. "test6").
  static constexpr uint32_t kHighestTestLevel = 6;

  // The state of the machine. It is no member: it outlives map screens, so a new one
  // continues where the last one left (the scripted screen sets it to 0 after the outro).
  static int menuState;
  // The global string event the map screen listens to while it exists: any firing sends
  // the next map screen straight to the map (state 7).
  static Event<str>& GetMenuEvent();
  // "improper list" 0, "improper sill" 1, "improper coll" 2, "animal coll" 3,
  // "photos animals" 4, "feed animals" 5, "concrete_animal" 6, "lemurs" 7, else 9.
  static int GameplayFromName(const std::string& name);

  static TWindow* Create() { return Factory(); }

  MapMenu();
  ~MapMenu() override;

  // ---- the framework's operations ------------------------------------------------------------
  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  void OnMouseLeave() override;
  bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
  bool OnKeyUp(uint32_t key, uint32_t modifiers) override;
  bool OnEscape(int key) override;

  // ---- the profile functions the dialog scripts call -----------------------------------------
  // 1 for an empty name, 2 for a name a profile has; otherwise the profile is made current
  // with a fresh game state and the preferences are written: 0.
  int NewProfileDialogOK(const std::string& name);
  void NewProfileDialogCancel() {}
  void IntroMenuUpdateProfile() {}
  void NewProfileDialogOKStartGame() {}

  // ---- the rules, from the game state alone --------------------------------------------------
  // The popup the map owes the player now (first match; see map_menu_popups.cpp).
  int GetDuePopup() const;
  // Some location whose game-state state is 3 (blocked) has a gameplay icon; some whose
  // state is not 3 has one.
  bool HasBlockedLocationWithIcon() const;
  bool HasOpenLocationWithIcon() const;
  // The entry fee of the card test of the player's rank, or -1 above the ranks that have
  // a test of their own.
  int32_t GetCurrentTestPrice() const;

  // ---- what the other parts of the map (and its tests) read ------------------------------------
  bool IsMainMenuLoaded() const { return mMainMenuLoaded; }
  bool IsMapLoaded() const { return mMapLoaded; }
  bool IsBusy() const { return mBusy; }
  bool IsLeaving() const { return mLeaving; }
  bool IsQuitPending() const { return mQuitPending; }
  int GetPendingPopup() const { return mPendingPopup; }
  bool IsHelpShown() const { return mHelpShown; }
  bool IsHelpClosing() const { return mHelpClosing; }
  float GetHelpAlpha() const { return mHelpAlpha; }
  VisualItemManager* GetItems() const { return mItems.get(); }
  ItemButtonList& GetButtons() { return mButtons; }
  EffectList* GetEffects() const { return mEffects.get(); }
  const std::vector<std::unique_ptr<TargetLocation>>& GetLocations() const { return mLocations; }
  const std::vector<std::unique_ptr<VisitInfo>>& GetVisits() const { return mVisits; }
  const std::vector<std::unique_ptr<ClickablePart>>& GetClickParts() const { return mClickParts; }
  const std::vector<std::unique_ptr<ClickablePart>>& GetMouseOverParts() const {
    return mMouseOverParts;
  }
  TargetLocation* GetSelectedLocation() const { return mSelectedLocation; }
  VisitInfo* GetActiveVisit(int slot) const { return mActiveVisits[slot & 1]; }
  // The first visit with that id, or null.
  VisitInfo* FindVisit(uint32_t visitId) const;
  VisualItemSet* GetTipBubble() const { return mTipBubble; }
  TTextGraphic* GetTipText() const { return mTipText; }
  VisualItemSet* GetRankAvatar() const { return mRankAvatar; }
  VisualItemSet* GetGuide() const { return mGuide; }
  const boost::shared_ptr<Sequencer>& GetStepTimer() const { return mStepTimer; }
  const boost::shared_ptr<Sequencer>& GetAppearTimer() const { return mAppearTimer; }
  const boost::shared_ptr<Sequencer>& GetSelectionTimer() const { return mSelectionTimer; }
  const boost::shared_ptr<Sequencer>& GetCelebrationTimer() const { return mCelebrationTimer; }
  const boost::shared_ptr<Sequencer>& GetHintDelayTimer() const { return mHintDelayTimer; }
  const boost::shared_ptr<Sequencer>& GetBobTimer() const { return mBobTimer; }
  const boost::shared_ptr<Sequencer>& GetAvatarAnimation() const { return mAvatarAnimation; }
  const boost::shared_ptr<Sequencer>& GetGuideAnimation() const { return mGuideAnimation; }

  // ---- tips (the bubble the map shares with the scenes' tip kinds) --------------------------------
  void ShowTip(const std::string& text, const TVec2& position, int kind);
  void HideTip();

  boost::shared_ptr<Callback> MakeCallback(void (MapMenu::*method)());
  // The menu event: the next map screen opens on the map.
  void OnMenuEvent(const str&) { menuState = kMapEntered; }

 private:
  friend class TargetLocation;

  // ---- map_menu.cpp -----------------------------------------------------------------------------
  TClock* ModalClock();
  uint32_t ModalTime();
  // "<text> TIME %i DIFF %i" with the modal clock's time and the time since the last line.
  void LogTiming(const char* text);
  // The no-profile check: with no profile the new-profile dialog opens.
  void CheckProfilesOnInit();
  void ReloadGameState();
  // Adds the modal clock's whole seconds to the play time and pops to `window`. The map
  // does nothing more afterwards: the handler that called it returns.
  void LeaveToMainLoop(const std::string& window);
  void QuitGame();
  // Opens a dialog unless one was opened in this frame already: false when it did not.
  bool OpenDialogOnce(const std::string& name, const std::string& script,
                      const std::string& text);
  void BindScriptFunctions(bool bind);

  // ---- map_menu_halves.cpp ---------------------------------------------------------------------
  void LoadMainMenu();
  void LoadMap();
  void UnloadMainMenu();
  void UnloadMap();
  // Items of one of the style's tables, the table kept.
  void LoadItemTable(TLuaTable* table, const char* directory, int layers);
  void LoadAnimationTable(TLuaTable* table, uint32_t startTime);
  // The sets the map and the main menu must have, checked once they are loaded.
  void CheckRequiredMapSets();

  // ---- map_menu_frame.cpp ----------------------------------------------------------------------
  void RunStateStep();
  void Kick();
  void StepGate();
  void StepShowMainMenu();
  void StepOptionsRequested();
  void StepGateOpening();
  void StepLoadMap();
  void StepBackToMainMenu();
  void StepMapEntered();
  void StepAvatarArriving();
  void StepGuideArriving();
  void StepMapIdle();
  void StepCelebrating();
  // The avatar animation has finished, or there is none.
  bool IsAvatarFinished() const;
  void DrawRankAndStars();

  // ---- map_menu_input.cpp ----------------------------------------------------------------------
  void CreateMainMenuButtons();
  void CreateMapButtons();
  void ReadClickablePart(TLuaTable* entry);
  void ClearClickableParts();
  void OnContinueClicked();
  void OnOptionsClicked();
  void OnExitClicked();
  void OnCreditsClicked() {}
  void OpenProfilesDialog();
  void OpenNewProfileDialog();
  void OnReturnClicked();
  void OnHelpClicked();
  void ClickDecorations(const TPoint& point);
  void HoverDecorations(const TPoint& point);
  void SetButtonHoverTint(const ItemButtonPtr& button, bool entered);
  void UpdateMapAnimals();
  void UpdateAnimalSound(int bit, float threshold, const boost::shared_ptr<Sequencer>& sequencer,
                         const char* sound);

  // ---- map_menu_visits.cpp ---------------------------------------------------------------------
  void LoadLocationsAndVisits();
  void CreateLocation(unsigned screenIndex);
  void ReadVisit(TLuaTable* entry);
  void ClearLocationsAndVisits();
  void AssignVisits();
  // Makes the visit the first active one when there is none yet, else the second.
  void MakeActive(VisitInfo* visit);
  void UpdateLocations();
  void UpdateIconHover(const TPoint& point);
  void DrawHoverTexts();
  void BobActiveIcons();
  void ClickLocation(const TPoint& point);
  void SelectLocation(TargetLocation* location);
  void LaunchSelectedVisit();
  void CelebrateCompletedVisit(uint32_t visitId);

  // ---- map_menu_unlocks.cpp --------------------------------------------------------------------
  void ReadPrices();
  void LoadRankAvatar();
  void BindAvatarAnimation();
  void ShowPlayerInfo(bool show);
  void UpdateButtons();
  void UpdateMinigameIcon(const char* button, bool locked);
  void UpdateCardTestIcon();
  void OnPexesoClicked();
  void OnKufrClicked();
  void OnPuzzleClicked();
  void OnChannelClicked();
  void OnCardTestClicked();
  // The steps every minigame and card-test launch shares.
  void LaunchMinigame(const char* screen, uint32_t visitId, int reward, const char* picture,
                      bool kick);

  // ---- map_menu_popups.cpp ---------------------------------------------------------------------
  void LoadGuide();
  void BindGuideAnimation();
  void RunPopupStep();
  void ShowFirstTimeHints();
  void UpdateTooltips(const TPoint& point);
  void UpdateHelpFade();
  void DrawTipText();
  void DrawHelpImage();
  // Adds stars the map gives and saves them at once, so that a return to the menu or a
  // restart keeps them.
  void GiveStars(int stars);

  // ---- members ---------------------------------------------------------------------------------
  // time sources on the modal clock
  boost::shared_ptr<Sequencer> mStepTimer;
  boost::shared_ptr<Sequencer> mAppearTimer;
  boost::shared_ptr<Sequencer> mSelectionTimer;
  boost::shared_ptr<Sequencer> mCelebrationTimer;
  boost::shared_ptr<Sequencer> mHintDelayTimer;
  boost::shared_ptr<Sequencer> mBobTimer;
  boost::shared_ptr<Sequencer> mAvatarAnimation;  // the rank avatar's, bound
  boost::shared_ptr<Sequencer> mGuideAnimation;   // the guide's, bound

  std::unique_ptr<VisualItemManager> mItems;
  std::unique_ptr<EffectList> mEffects;
  std::unique_ptr<ParalaxLayerVector> mSky;
  std::unique_ptr<AmbientSoundManager> mAmbientSounds;
  SoundDatabase mActionSounds;
  ItemButtonList mButtons;
  std::unique_ptr<LoadingScreen> mLoadingScreen;

  // the style's tables, owned
  std::unique_ptr<TLuaTable> mRanks, mVisitsTable, mMapItems, mMapItemsAnimations, mIcons,
      mIconsAnimations, mTexts, mTextsAnimations, mAvatars, mAvatarsAnimations, mSceneItems,
      mSceneItemsAnimations, mMenuTexts, mMenuTextsAnimations, mClickablePartsTable;

  // sets of the loaded halves (the item manager's)
  VisualItemSetList mMainMenuSets;
  VisualItemSetList mMainMenuRgSets;
  VisualItemSetList mMapSets;
  VisualItemSetList mScenePieceSets;
  VisualItemSetList mIconSets;

  bool mMainMenuLoaded = false;
  bool mMapLoaded = false;
  bool mBusy = false;
  bool mQuitPending = false;
  bool mTabHeld = false;
  bool mReturnFaded = false;
  bool mLeaving = false;
  bool mDialogThisFrame = false;

  // the map model
  std::vector<std::unique_ptr<TargetLocation>> mLocations;
  std::vector<std::unique_ptr<VisitInfo>> mVisits;
  TargetLocation* mSelectedLocation = nullptr;
  std::array<VisitInfo*, 2> mActiveVisits{{nullptr, nullptr}};

  // decorations, in table order
  std::vector<std::unique_ptr<ClickablePart>> mClickParts;
  std::vector<std::unique_ptr<ClickablePart>> mMouseOverParts;
  // animal sounds played in the current cycle, one bit per animal
  uint32_t mAnimalSoundBits = 0;

  // popups, tips and help
  int mPendingPopup = kNoPopup;
  VisualItemSet* mTipBubble = nullptr;
  TTextGraphic* mTipText = nullptr;  // owned
  std::unique_ptr<Image> mHelpImage;
  bool mHelpShown = false;
  bool mHelpClosing = false;
  float mHelpAlpha = 0.0f;

  VisualItemSet* mRankAvatar = nullptr;
  VisualItemSet* mGuide = nullptr;
  ItemButtonPtr mHoveredButton;
  TPoint mMousePoint;

  std::unique_ptr<MapMenuDelegate> mDelegate;
  uint32_t mLastLogTime = 0;
};

// One "visits_new" entry: a playable appointment at one location.
struct MapMenu::VisitInfo {
  uint32_t visitId = 0;
  int gameplay = kUnknownGameplay;
  std::string name;
  std::string description;
  std::string screen;
  uint32_t rank = 999;
  uint32_t cheatBonus = 0;
  uint32_t pausal = 0;
  TargetLocation* location = nullptr;  // not owned
  uint32_t reward = 0;
};

// A decoration of the main menu that answers a click or the mouse passing over it.
struct MapMenu::ClickablePart {
  VisualItemSet* set = nullptr;  // the item manager's
  int starsToAdd = 0;
  boost::shared_ptr<Sequencer> animation;  // null: none
  std::string sound;
  std::string particle;
  bool interruptible = false;
};

// Sends the menu event to its map screen.
class MapMenu::MapMenuDelegate : public MemberDelegate<MapMenu, str> {
 public:
  explicit MapMenuDelegate(MapMenu* owner) : MemberDelegate<MapMenu, str>(owner) {}
  void Invoke(str event) override { mOwner->OnMenuEvent(event); }
};

}  // namespace morvanto
