/*
 * Builds, tears down and leaves the window that is both main menu and map. The constructor ties it
 * to the global menu event and to the script functions of the profile dialog, and the destructor
 * undoes both ties. Init reads the style tables and makes the timers before it loads the halves
 * menuState calls for, then sets up sounds, buttons and the fade-in. The profile functions swap
 * the current game state, and the two leaving functions record in mLeaving whether the modal
 * window is really closing.
 */
#include "mapmenu/map_menu.h"

#include "fw/debug.h"
#include "fw/script.h"
#include "fw/text.h"
#include "fw/windowmanager.h"
#include "mapmenu/target_location.h"
#include "shell/event_loop.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/script_binding.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/table_readers.h"
#include "toolkit/ambient_sound.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/loading_screen.h"
#include "toolkit/movement_effects.h"
#include "toolkit/parallax.h"
#include "toolkit/scene_sounds.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kQuitStatement = "PostMessage( CreateNamedMessage( kQuitNow, \"Quit\" ) )";

constexpr uint32_t kStepMs = 10;
constexpr uint32_t kAppearMs = 1500;
constexpr uint32_t kSelectionMs = 1000;
constexpr uint32_t kCelebrationMs = 2500;
constexpr uint32_t kHintDelayMs = 5000;
constexpr uint32_t kBobMs = 400;
constexpr uint32_t kFadeInMs = 1000;
constexpr uint32_t kQuitFadeMs = 3000;

TScript* Script() {
  TWindowManager* wm = TWindowManager::GetInstance();
  return wm ? wm->GetScript() : nullptr;
}

}  // namespace

FW_DEFINE_WINDOW(MapMenu, EscapeHandler)

int MapMenu::menuState = MapMenu::kGate;

// Created on the first call and kept until the program ends, so successive map windows share one
// event.
Event<str>& MapMenu::GetMenuEvent() {
  static Event<str> event;
  return event;
}

// The position in kNames is the mode, so reordering renumbers the modes, and the loop bound has to
// match the list's length. The match is exact: "animal coll" gives 3, "Animal coll" gives 9. 8 is
// not returned, as it stands for minigame screens.
int MapMenu::GameplayFromName(const std::string& name) {
  static const char* const kNames[] = {"improper list", "improper sill",  "improper coll",
                                       "animal coll",   "photos animals", "feed animals",
                                       "concrete_animal", "lemurs"};
  for (int mode = 0; mode < 8; ++mode)
    if (name == kNames[mode]) return mode;
  return kUnknownGameplay;
}

MapMenu::MapMenu()
    : mItems(new VisualItemManager()),
      mAmbientSounds(new AmbientSoundManager()),
      mDelegate(new MapMenuDelegate(this)) {
  mapMenuAlive = true;
  GetMenuEvent().Add(mDelegate.get());
  BindScriptFunctions(true);
}

MapMenu::~MapMenu() {
  mapMenuAlive = false;
  // The ambient sounds may look at the items: they go first.
  mAmbientSounds.reset();
  mEffects.reset();
  // The set copies effects made share frame animations of the map's sets: they go too.
  VisualItemSet::DestroyClones();
  // Must come before the reset: the event outlives this window and would be left with a dangling
  // pointer.
  GetMenuEvent().Remove(mDelegate.get());
  mDelegate.reset();
  BindScriptFunctions(false);
  UnloadMainMenu();
  UnloadMap();
  ClearLocationsAndVisits();
  mHelpImage.reset();
  mStepTimer.reset();
  mAvatarAnimation.reset();
  mGuideAnimation.reset();
  mButtons.clear();
  mHoveredButton.reset();
  // Goes after the buttons, effects and animations, which may still refer to sets this manager
  // owns.
  mItems.reset();
}

// The bound functions carry this window's pointer, so they must be unbound before it dies. Both
// branches have to list the same names.
void MapMenu::BindScriptFunctions(bool bind) {
  TScript* script = Script();
  if (script == nullptr) return;
  if (!bind) {
    for (const char* name : {"NewProfileDialogOK", "NewProfileDialogCancel",
                             "IntroMenuUpdateProfile", "NewProfileDialogOKStartGame"})
      UnbindFunction(script, name);
    return;
  }
  BindMemberFunction(script, "NewProfileDialogOK", this, &MapMenu::NewProfileDialogOK);
  BindMemberFunction(script, "NewProfileDialogCancel", this, &MapMenu::NewProfileDialogCancel);
  BindMemberFunction(script, "IntroMenuUpdateProfile", this, &MapMenu::IntroMenuUpdateProfile);
  BindMemberFunction(script, "NewProfileDialogOKStartGame", this,
                     &MapMenu::NewProfileDialogOKStartGame);
}

boost::shared_ptr<Callback> MapMenu::MakeCallback(void (MapMenu::*method)()) {
  return MakeSimpleMethodCallback(this, method);
}

TClock* MapMenu::ModalClock() { return GetParentModalClock(this); }

uint32_t MapMenu::ModalTime() {
  TClock* clock = ModalClock();
  return clock ? clock->GetTime() : 0;
}

// A line logged at 1250 after one at 1000 prints TIME 1250 DIFF 250.
void MapMenu::LogTiming(const char* text) {
  const uint32_t now = ModalTime();
  WriteDbg("%s TIME %i DIFF %i", text, int(now), int(now - mLastLogTime));
  mLastLogTime = now;
}

// ---------------------------------------------------------------------------------------
// Init

void MapMenu::Init(TWindowStyle& style) {
  mLastLogTime = ModalTime();
  LogTiming("Init start");
  TWindow::Init(style);
  if (TModalWindow* modal = FindParentModal()) modal->SetDefaultFocus(this);
  TClock* clock = ModalClock();
  mEffects.reset(new EffectList(clock));

  CheckProfilesOnInit();
  GameState::Initialize();

  // Only ranks and visits_new are demanded here; the other table pointers may be null afterwards.
  mRanks.reset(style.GetTable("ranks"));
  FatalIf(!mRanks, "Informations about prices were not specified");
  mVisitsTable.reset(style.GetTable("visits_new"));
  FatalIf(!mVisitsTable, "Informations about visits were not specified");
  mMapItems.reset(style.GetTable("map_items"));
  mMapItemsAnimations.reset(style.GetTable("map_items_animations"));
  mIcons.reset(style.GetTable("icons"));
  mIconsAnimations.reset(style.GetTable("icons_animations"));
  mTexts.reset(style.GetTable("texts"));
  mTextsAnimations.reset(style.GetTable("texts_animations"));
  mAvatars.reset(style.GetTable("avatars"));
  mAvatarsAnimations.reset(style.GetTable("avatars_animations"));
  mSceneItems.reset(style.GetTable("scene_items"));
  mSceneItemsAnimations.reset(style.GetTable("scene_items_animations"));
  mMenuTexts.reset(style.GetTable("menu_texts"));
  mMenuTextsAnimations.reset(style.GetTable("menu_texts_animations"));
  mClickablePartsTable.reset(style.GetTable("clickable_parts"));

  mStepTimer = CreateBasicSequencer(kStepMs, 0, clock, true, false);
  mStepTimer->Restart();
  mAppearTimer = CreateBasicSequencer(kAppearMs, 0, clock, true, true);
  mBobTimer = CreatePingPongSequencer(kBobMs, 0, clock, ModalTime(), false);
  mSelectionTimer = CreateBasicSequencer(kSelectionMs, 0, clock, true, true);
  mCelebrationTimer = CreateBasicSequencer(kCelebrationMs, 0, clock, true, true);
  mHintDelayTimer = CreateBasicSequencer(kHintDelayMs, 0, clock, true, true);

  LogTiming("Init part specific start");
  // The ranges overlap only at 4: states 0 to 4 load the menu, 4 to 11 the map. So 7 loads just
  // the map, and 4 loads both.
  if (menuState <= kGateOpening) LoadMainMenu();
  if (menuState >= kGateOpening && menuState <= kCelebrating) LoadMap();
  LogTiming("Init part specific end");

  mAmbientSounds->SetItemContext(mItems.get());
  SetupSceneSounds(&style, "sound", mAmbientSounds.get());
  // The halves come and go under the sounds: a sound that followed one of their items
  // would outlive it.
  for (const AmbientSound* sound : mAmbientSounds->GetSounds())
    FatalIf(sound->GetTimingItem() != nullptr,
            "Ambient sound '%s' of the map can not follow an item ('timing_item')",
            sound->GetName().c_str());
  ForRequiredSubtable(
      &style, "sound",
      [this](TLuaTable* sound) {
        std::unique_ptr<TLuaTable> groups(sound->GetTable("action_sounds"));
        if (groups) mActionSounds.Load(groups.get());
      },
      true);

  if (ExtendedSoundManager* sound = ExtendedSoundManager::GetInstance()) {
    sound->StopAll();
    sound->PushMusicPlaylist();
  }

  mItems->SetClock(clock);
  StartWindowAnimation(10, true, false, false);
  UpdateButtons();
  if (clock) clock->Start();

  // Restarted a second time so that steps count from the end of loading, not from before it.
  mStepTimer->Restart();
  mEffects->Add(new BlackOut(kFadeInMs, clock, true, false, nullptr, ""));
  LogTiming("Init end");
}

// ---------------------------------------------------------------------------------------
// Profiles

void MapMenu::CheckProfilesOnInit() {
  if (Settings::GetInstance()->GetUserCount() == 0) OpenNewProfileDialog();
}

// Sets the frame flag without testing it, so this dialog opens even after another one, while
// OpenDialogOnce refuses until the flag is cleared.
void MapMenu::OpenNewProfileDialog() {
  DisplayDialogCentered(this, "new_profile", "scripts/new_profile.lua", "", "");
  mDialogThisFrame = true;
}

// Both refusals come before any change, so a rejected name leaves the current profile alone. The
// old state is saved and dropped before CreateUser switches profiles, so that it is stored under
// its own profile; Initialize then sets up the state for the new one.
int MapMenu::NewProfileDialogOK(const std::string& name) {
  if (name.empty()) return 1;
  Settings* settings = Settings::GetInstance();
  if (settings->IsUserNameUsed(name)) return 2;
  if (GameState::Exists()) {
    GameState::Instance()->Save();
    GameState::Deinitialize();
  }
  settings->CreateUser(name);
  GameState::Initialize();
  settings->SavePrefs();
  return 0;
}

void MapMenu::ReloadGameState() {
  GameState::Deinitialize();
  GameState::Initialize();
}

// ---------------------------------------------------------------------------------------
// Dialogs and leaving

bool MapMenu::OpenDialogOnce(const std::string& name, const std::string& script,
                             const std::string& text) {
  if (mDialogThisFrame) return false;
  DisplayDialog(this, name, script, text, "");
  mDialogThisFrame = true;
  return true;
}

void MapMenu::LeaveToMainLoop(const std::string& window) {
  // Whole seconds only: 125900 ms add 125. The full clock reading is added, so a second call on
  // the same window would count that time again.
  GameState::Instance()->Record().playSeconds += ModalTime() / 1000;
  QuitToWindow(window);
  TModalWindow* modal = FindParentModal();
  // Asking to quit need not close the modal window, so the flag is read from its actual state.
  // Without a modal parent the map counts as leaving.
  mLeaving = modal == nullptr || modal->IsClosing();
}

// Unlike LeaveToMainLoop this adds no play time. The quit message goes out through the script
// engine before the window is asked to close, and is skipped when there is no engine.
void MapMenu::QuitGame() {
  mEffects->Add(new BlackOut(kQuitFadeMs, ModalClock(), false, true, nullptr, ""));
  if (TScript* script = Script()) script->DoLuaString(kQuitStatement, -1, 0);
  QuitToWindow("");
  TModalWindow* modal = FindParentModal();
  mLeaving = modal == nullptr || modal->IsClosing();
}

}  // namespace morvanto
