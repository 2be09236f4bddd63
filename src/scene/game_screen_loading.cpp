// Loading a scene from its window style (Init, in step order with its timing lines and
// loading bar), the avatar, the action sounds and the gameplay icon.
#include "scene/game_screen.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/script.h"
#include "fw/text.h"
#include "fw/windowmanager.h"
#include "scene/coll_list_items.h"
#include "scene/cursor_manager.h"
#include "scene/gameplay_mode.h"
#include "scene/minigame.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/table_readers.h"
#include "toolkit/ambient_sound.h"
#include "toolkit/animation_tables.h"
#include "toolkit/effect_list.h"
#include "toolkit/font_manager.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/loading_screen.h"
#include "toolkit/movement_effects.h"
#include "toolkit/named_animation.h"
#include "toolkit/parallax.h"
#include "toolkit/scene_sounds.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

// The visibility layers of the camera hunt's items.
constexpr int kCameraLayers = 8;
constexpr const char* kGameplayIconsScript = "map_menu/gameplay_icons.lua";

// The format must hold exactly one %u. Output beyond 63 characters is cut; the longest name built
// here, "avatars_pr_avatarrank" with a ten-digit number, takes 31.
std::string FormatString(const char* format, unsigned value) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), format, value);
  return buffer;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Framework operations

void GameScreen::Init(TWindowStyle& style) {
  TWindow::Init(style);
  LogStep("Init start");
  // Must exist before the first progress call, since DrawLoadingProgress does nothing without it.
  // The steps below climb from 0.1 to 2.0, not to 1, so a new step needs a value between its
  // neighbours.
  mLoadingScreen.reset(new LoadingScreen());
  DrawLoadingProgress(0.1f);
  mSystemCursorShown = true;
  if (TModalWindow* modal = FindParentModal()) modal->SetDefaultFocus(this);

  // Identity.
  mScreenName = style.GetString("screen_name");
  FatalIf(mScreenName.empty(), "Name of screen was not specified");
  TPlatform::SetConfig(TPlatform::kVerboseDebug, "true");
  WriteDbg("Starting %s", mScreenName.c_str());
  const double id = style.GetNumber("screen_id", 9999);
  // Converting a double outside the range of uint32_t is undefined, so the range is tested first.
  // An id of -1 or one of 4294967296 becomes 9999, the mark for a missing id, and stops the
  // program below; 9999 itself therefore cannot be used as an id.
  mScreenId = id >= 0 && id < 4294967296.0 ? static_cast<uint32_t>(id) : 9999;
  DrawLoadingProgress(0.2f);
  // The intro selects the screen by its name, whose field holds 49 characters.
  FatalIf(mScreenName.size() >= kSelectedScreenNameSize, "Screen name '%s' is too long.",
          mScreenName.c_str());
  FatalIf(mScreenId == 9999, "Screen id not specified for screen '%s'", mScreenName.c_str());
  LogStep("Mandatory window inited");

  // The map makes the game state before it opens a scene; content that opens one directly
  // must have called InitializeGameState.
  FatalIf(!GameState::Exists(),
          "Screen '%s' was opened without a game state: call InitializeGameState first",
          mScreenName.c_str());
  GameState* state = GameState::Instance();
  const float skip = state->GetSkipLevel();
  const int mode = state->SelectedGameplay();
  const uint32_t rank = state->Record().level;

  // Directories, and the reference library of the item tables: a slow machine takes the
  // lighter one.
  const std::string screenDir = style.GetString("screen_directory");
  const std::string commonHudDir = style.GetString("common_hud_directory");
  const std::string effectsDir = style.GetString("effects_directory");
  const std::string avatarDir = style.GetString("avatar_items_directory");
  const std::string cursorDir = style.GetString("cursor_items_directory");
  const std::string lCursorDir = style.GetString("l_cursor_items_directory");
  const std::string statDir = style.GetString("stat_directory");
  const std::string cameraDir = style.GetString("camerahunt_directory");
  // The light library starts at exactly 2.0, while the window animation further down asks for more
  // than 2.0. A level of 2.0 thus takes the light items and the platform's cursor but still passes
  // 10 to StartWindowAnimation; 2.5 passes 30.
  mLightGlobalItems = skip >= 2.0f;
  if (mLightGlobalItems)
    SetGlobalItemsTable(style, "fake_global_items", "fake_global_items_directory");
  else
    SetGlobalItemsTable(style, "global_items", "global_items_directory");
  LogStep("Initialization for managers start");

  // The library of animation templates, the effect list and the screen's timers.
  TClock* clock = ModalClock();
  const uint32_t now = ModalTime();
  AnimationLibrary::Create();
  // Each generator gets its own draw from the platform, so the warnings and the fireworks do not
  // run through the same sequence. Without a platform both keep the seed they were constructed
  // with.
  if (TPlatform* platform = TPlatform::GetInstance()) {
    mWarningRandom.Seed(platform->Rand());
    mFireworksRandom.Seed(platform->Rand());
  }
  // Created ahead of the animation tables, which are handed this pointer as they load.
  mEffects.reset(new EffectList(clock));
  BuildHudRevealAnimation();
  mClickableWarningTimer.reset(new BasicSequencer(5000, 0, clock, now, true, false));
  mStarsTimer.reset(new BasicSequencer(1500, 0, clock, now, true, true));
  mPulseTimer.reset(new BasicSequencer(2000, 0, clock, now, false, false));
  // PhaseOutro updates this one itself and holds the scene until it has finished, which gives the
  // pause between the last find and the avatar's return.
  mEndSequencer.reset(new BasicSequencer(1500, 0, clock, now, true, true));
  mEndSequencer->SetProgress(0.0f);
  DrawLoadingProgress(0.25f);

  // Items. Every table keeps the visibility layers of its entries (-1) and loads enabled.
  mEffectsItems->LoadItemsFromStyle(&style, "effects_items", effectsDir, -1, false);
  DrawLoadingProgress(0.3f);
  LogStep("Effe manager done");
  const unsigned character = ReadStyleUnsigned(&style, "npc_character", 1);
  const std::string characterSet = FormatString("avatars_pr_character%u", character);
  // Only three sets are loaded by name: the character, the current rank and the one above. At rank
  // 3 these are avatarrank3 and avatarrank4, so LoadAvatar still finds its set if the rank rises
  // by one during the scene.
  mAvatarItems->LoadItemsByNamesFromStyle(&style, "avatar_items", avatarDir, -1, false,
                                          characterSet,
                                          FormatString("avatars_pr_avatarrank%u", rank),
                                          FormatString("avatars_pr_avatarrank%u", rank + 1));
  LogStep("Avatar manager done");
  mSceneItems->LoadItemsFromStyle(&style, "scene_items", screenDir, -1, false);
  DrawLoadingProgress(0.4f);
  LogStep("Scene manager done");
  // Sits before the loop that makes the scene's items unselectable, so items a derived screen adds
  // to mSceneItems here are covered by it too.
  LoadSceneSpecific(style);
  DrawLoadingProgress(0.45f);
  LogStep("Scene manager - derived items done");
  mSceneItems->LoadItemsFromStyle(&style, "statistic_screen_items", statDir, -1, false);
  DrawLoadingProgress(0.5f);
  LogStep("Statistic items done");
  mSceneItems->LoadItemsFromStyle(&style, "statistic_screen_texts", statDir, -1, false);
  DrawLoadingProgress(0.6f);
  LogStep("Statistic texts done");

  // The statistic screen waits for the end of the scene; the gameplay modes make the
  // items in play selectable.
  mStatisticSets.clear();
  // Has to follow both statistic tables, or their sets would be missing from the list.
  // PhaseStatisticsTable enables exactly these sets and PhaseDidYouKnow disables them again.
  mSceneItems->CollectSetsByPrefix(mStatisticSets, "statistic_screen_", nullptr);
  for (VisualItemSet* set : mStatisticSets) set->SetEnabled(false);
  for (VisualItem* item : mSceneItems->GetItems()) item->SetSelectable(false);
  LogStep("All items unselectable", false);

  // The HUD.
  mHudItems->LoadItemsFromStyle(&style, "common_hud_items", commonHudDir, -1, false);
  LogStep("Common hud items done");
  mHudItems->LoadItemsFromStyle(&style, "common_hud_texts", commonHudDir, -1, false);
  LogStep("Common hud texts done");
  mHudItems->LoadItemsFromStyle(&style, "hud_items", screenDir, -1, false);
  DrawLoadingProgress(0.7f);
  LogStep("Hud items done");

  mHudArea = UsesSceneHud() ? TRect(0, kHudTop, 1024, 768) : TRect();
  // The buttons look up their pictures in mHudItems, so the HUD tables come first. They are added
  // even for a screen without the scene HUD, and removed again near the end of Init.
  mHudButtons.Add("help", false, mHudItems.get(), "hud_pr_buttonhelpna", "hud_pr_buttonhelpna",
                  "hud_pr_buttonhelpmo", "", "", MakeCallback(&GameScreen::OpenHelpOverlay), "");
  mHudButtons.Add("map", false, mHudItems.get(), "hud_pr_buttonmapna", "hud_pr_buttonmapna",
                  "hud_pr_buttonmapmo", "", "", MakeCallback(&GameScreen::OnMapButton), "");
  LogStep("Buttons added ");

  // The hint recharges only where hints exist: not in the minigame screens.
  mHintRecharge.reset(new BasicSequencer(40000, 0, clock, now, true, true));
  if (mode == kMinigameMode) {
    mHintRecharge->Pause();
    mHudItems->GetSet("hud_pr_iconstars")->SetEnabled(false);
  } else {
    mHudItems->GetSet("hud_pr_iconstars")->SetSelectable(true);
  }
  DrawLoadingProgress(0.8f);

  LogStep("Sound init start");
  mAmbientSounds->SetItemContext(mSceneItems.get());
  SetupSceneSounds(&style, "sound", mAmbientSounds.get());
  LogStep("Sound init end");

  // Animations.
  LogStep("ANIMACE start ---");
  // One start time serves all the tables. However long a table takes to load, its animations begin
  // together with those of the tables before it and stay in step with them.
  const uint32_t animStart = ModalTime();
  LoadAnimationsFromStyle(*mSceneItems, &style, "scene_items", clock, animStart,
                          mAmbientSounds.get(), mEffects.get());
  LogStep("Scene items anims end");
  LoadAnimationsFromStyle(*mHudItems, &style, "common_hud_items", clock, animStart,
                          mAmbientSounds.get(), mEffects.get());
  LogStep("common hud anims end");
  LoadAnimationsFromStyle(*mHudItems, &style, "hud_items", clock, animStart,
                          mAmbientSounds.get(), mEffects.get());
  LogStep("hud anims end");
  LoadAnimationsFromStyle(*mEffectsItems, &style, "effects_items", clock, animStart,
                          mAmbientSounds.get(), mEffects.get());
  LogStep("Effe anims end");
  LoadAnimationsFromStyle(*mAvatarItems, &style, "avatar_items", clock, animStart,
                          mAmbientSounds.get(), mEffects.get());
  DrawLoadingProgress(0.9f);
  // Needs the avatar animations loaded just above, as the position animation checked next comes
  // from that table. PhaseIntro and PhaseDebriefing later wait for this sequencer to reach half of
  // its run.
  mAvatarSet = mAvatarItems->GetSet(characterSet);
  // The phases wait on the avatar's movement: a set without one would never let them go on.
  FatalIf(!mAvatarSet->GetPositionAnimation(), "Avatar set '%s' has no position animation",
          characterSet.c_str());
  mAvatarSequencer = mAvatarSet->GetPositionAnimation()->GetSequencer();
  LoadAvatar();
  LogStep("Statistic anims start");
  LoadAnimationsFromStyle(*mSceneItems, &style, "statistic_screen_items", clock, animStart,
                          mAmbientSounds.get(), mEffects.get());
  LoadAnimationsFromStyle(*mSceneItems, &style, "statistic_screen_texts", clock, animStart,
                          mAmbientSounds.get(), mEffects.get());
  LogStep("Statistic anims end");
  CheckStatisticScreen();

  // The effects are laid out about the screen's centre; the scene sits above the HUD band.
  for (const auto& named : mEffectsItems->GetSets()) named.second->SetEnabled(false);
  // Shifts by half of 800 by 600: an element laid out at (400, 300) ends up at the origin, so an
  // effect can be placed by its centre.
  mEffectsItems->Move(TVec2(-400, -300));
  if (UsesSceneHud()) mSceneItems->Move(TVec2(0, -69));
  DrawLoadingProgress(0.95f);
  LogStep("effe sets disabled");

  // These items load after the loop that cleared selectability, so it does not touch them. They
  // also differ from the earlier tables in getting a fixed layer value and the opposite last flag.
  if (mode == kCameraMode)
    mSceneItems->LoadItemsFromStyle(&style, "camerahunt_items", cameraDir, kCameraLayers, true);

  LogStep("Cursors init start");
  CursorManager::Init(&style, "cursor_items", "cursors", cursorDir, clock);
  CursorManager::Init(&style, "l_cursor_items", "l_cursors", lCursorDir, clock);
  // Indexed by the gameplay mode, so the order must match the mode numbers: mode 0 takes
  // "improper_list", mode 7 "lemurs". A new family needs the bound in the test below raised with
  // it.
  static const char* const kFamilies[] = {"improper_list",  "improper_sill", "improper_coll",
                                          "animal_coll",    "photos_animals", "feed_animals",
                                          "concrete_animal", "lemurs"};
  if (mode >= 0 && mode < 8) CursorManager::GetInstance()->SetFamily(kFamilies[mode]);

  LogStep("time updates start");
  // The first update comes after the tables are loaded and moved, so the sets start from their
  // shifted places.
  mSceneItems->Update();
  mHudItems->Update();
  mEffectsItems->Update();
  mAvatarItems->Update();
  DrawLoadingProgress(1.0f);

  // Optional tables of the gameplay.
  if (TLuaTable* regions = style.GetTable("region_items")) {
    LoadRegionItems(regions, *mSceneItems, mRegions);
    // GetTable hands over an object that the caller must free. The optional tables below follow
    // the same pattern, so their loaders may use the table only during the call.
    delete regions;
  }
  LogStep("Regions initialized");
  if (TLuaTable* hidden = style.GetTable("hidden_items")) {
    LoadHiddenItems(hidden);
    delete hidden;
  }
  DrawLoadingProgress(1.1f);
  LogStep("Far items initialized");
  // The scene's own list is played page by page.
  mListItems->SetRevealAll(false);
  if (TLuaTable* list = style.GetTable("list_items")) {
    LoadListItems(list);
    delete list;
  }
  LogStep("list items initialized ");
  if (TLuaTable* adventure = style.GetTable("adventure_items")) {
    LoadAdventureItems(adventure);
    delete adventure;
  }
  LogStep("Adventure items initilized");
  if (TLuaTable* clickables = style.GetTable("clickable_parts")) {
    LoadClickables(clickables);
    delete clickables;
  }
  DrawLoadingProgress(1.2f);
  LogStep("Clickables  initialized ");

  mSceneSets.clear();
  mNonSceneSets.clear();
  // Sets whose names begin with the screen's name go to the first list and the rest to the second;
  // a set named "statistic_screen_..." normally lands in the second. Both lists are cleared first
  // because the call adds to them.
  mSceneItems->CollectSetsByPrefix(mSceneSets, mScreenName, &mNonSceneSets);
  VisualItemSetList defaults;
  mHudItems->CollectSetsByPrefix(defaults, "hud_pr_default", nullptr);
  for (VisualItemSet* set : defaults) set->SetEnabled(false);
  // Only reset here and started near the end of Init, so that the loading is not counted as
  // playing time.
  mPlayClock.Reset();
  DrawLoadingProgress(1.3f);
  mHudItems->GetSet("hud_pr_iconstarssad")->SetEnabled(false);
  LogStep("hint circles initialized");

  // The sky drifts behind the scene.
  mParallax.reset(new ParalaxLayerVector(8000, 0, this));
  const std::string sky = mScreenName + "_rf_sky";
  // The second argument makes the lookup return null for a missing set instead of stopping the
  // program, so a scene without a sky simply gets no layer.
  if (mSceneItems->GetSet(sky, true) != nullptr)
    mParallax->AddLayer(sky, 0.25f, true, -0.03f, sky, mSceneItems.get());
  LogStep("prepare paralax");

  // The tip bubble and its pulsing arrow.
  mTipWindow = mHudItems->GetSet("hud_ef_tip");
  mTipArrow = mHudItems->GetSet("hud_ef_tiparrow");
  mTipWindow->SetEnabled(false);
  mTipArrow->SetEnabled(false);
  // The three spans add up to 1000 ms, one pulse of the arrow each second.
  mTipArrow->AddTransparencyAnimation(CreateFadeInOutAnimation(250, 500, 250, clock));
  for (VisualItemSet* set : {mTipWindow, mTipArrow})
    if (VisualItem* first = set->GetItem(0)) first->SetVisibilityLayers(2);
  FontManager* fonts = FontManager::GetInstance();
  mTipText.reset(TTextGraphic::Create("", 190, 85, 5, fonts->GetFontFamily("tipwindow_content"),
                                      fonts->GetFontSize("tipwindow_content"),
                                      TColor(1, 1, 1, 1)));
  mHelpImage.reset(CreateHelpImage());
  mTipDisplay.reset(new BasicSequencer(5000, 0, clock, now, true, true));
  mTipFade.reset(new BasicSequencer(300, 0, clock, now, true, true));
  LogStep("prepare tips ");

  // The same table was read before for the ambient sounds; this pass takes only its
  // "action_sounds" part, ahead of the groups and the mission that play from mSceneSounds.
  if (TLuaTable* sound = style.GetTable("sound")) {
    ReadActionSounds(sound);
    delete sound;
  }
  DrawLoadingProgress(1.4f);
  // All four managers follow the modal clock, which stands still while a requester lies above the
  // scene, so their items pause with it.
  mSceneItems->SetClock(clock);
  mHudItems->SetClock(clock);
  mEffectsItems->SetClock(clock);
  mAvatarItems->SetClock(clock);
  LogStep("set particle clock ");

  StartWindowAnimation(skip > 2.0f ? 30 : 10, true, false, false);

  // The record of the visit (or of the minigame) is opened, fresh when there is none.
  if (mode == kMinigameMode)
    state->OpenMinigameRecord(state->SelectedVisitId());
  else
    state->OpenSceneRecord(state->SelectedVisitId());
  DrawLoadingProgress(1.5f);
  std::unique_ptr<TLuaTable> groups(style.GetTable("groups"));
  std::unique_ptr<TLuaTable> collections(style.GetTable("collections_items"));
  std::unique_ptr<TLuaTable> gameplayGroups(style.GetTable("gameplay_groups"));
  LoadGameplayGroups(gameplayGroups.get(), *mSceneItems, mGameplayGroups);
  LogStep("initialize groups");

  // The camera hunt gets no blur sequencer here, so code that uses mBlurSequencer has to allow for
  // it being unset.
  if (mode != kCameraMode) {
    mBlurSequencer.reset(new BasicSequencer(200, 0, clock, now, true, true));
    if (VisualItemSet* blurred = mSceneItems->GetSet(mScreenName + "_pr_blurred", true))
      blurred->SetEnabled(false);
  }
  DrawLoadingProgress(1.6f);
  LogStep("fastclick blurred");

  // Must run before the mission is created: CreateMissionMiniGame looks up the visit's group
  // through GroupInititalizer and stops the program when there is none. The two tables are no
  // longer needed afterwards and are freed at once.
  GroupInititalizer::Build(groups.get(), collections.get(), mSceneItems.get(), mHudItems.get(),
                           &mSceneSounds);
  groups.reset();
  collections.reset();
  // The mission's object is added before the state is restored, because ActivateMiniGame searches
  // only the objects already in mMiniGames.
  const std::string mission = CreateMissionMiniGame();

  {
    // The record is saved up to three times as the scene starts (filed fresh, its
    // counters restored, the first state change) with nothing in between that a player
    // could lose: one write, once it is whole, leaves the same record on disk. It is
    // written in the background: the scene does not wait for the disk.
    GameState::SaveBatch oneSave;
    // A resumed record brings its active gameplay object back; a fresh one starts the
    // mission's.
    RestoreSceneState();
    // In the minigame mode no object was created, yet a name was returned. The search then finds
    // no object of that name and the active one stays null, which is the normal state for those
    // screens.
    if (GetActiveMiniGameName().empty()) ActivateMiniGame(mission);
    DrawLoadingProgress(1.7f);
    LogStep("restore state");

    LogStep("Icon start");
    LoadGameplayIcon(mode);
    DrawLoadingProgress(1.8f);
    LogStep("Icon end");

    UpdateStarsDisplay();
    LogStep("Hud updated", false);
    LogStep("statechange  start", false);
    ThrowStateChange(kSceneEventNone, -1);
    LogStep("statechange  end", false);
  }
  ResumeDialogue();

  // The scene fades in from black.
  mFirstFrame = false;
  // The effect reports through the flag whose address it gets, as the closing one does with
  // mEnded, so the flag is cleared first.
  mEffects->Add(new BlackOut(400, clock, true, true, &mFirstFrame, ""));
  DrawLoadingProgress(1.9f);
  mPlayClock.Start();
  // Done this late because the buttons were added without regard to the HUD; a screen without it
  // keeps none.
  if (!UsesSceneHud()) mHudButtons.clear();
  LogStep("Start the timer", false);

  LogStep("Create blurred texture - start", false);
  CreateBlurTextures();
  LogStep("Create blurred texture - end", false);
  DrawLoadingProgress(2.0f);
  // PhaseReward sets this name for its requester. Emptying it here keeps a picture from an earlier
  // scene out of this one.
  state->SetRewardPictureName("");
  // From here on DrawLoadingProgress has no effect, so 2.0 is the last step that can be drawn.
  mLoadingScreen.reset();

  // A slow machine shows the platform's cursor instead of the drawn one.
  CursorManager::SetUseSystemCursor(mLightGlobalItems);
  // The platform's cursor is shown only when it replaces the drawn one and the cursor is meant to
  // be visible at all. In the other cases it is hidden, so two cursors never appear together.
  TPlatform* platform = TPlatform::GetInstance();
  if (CursorManager* cursors = CursorManager::GetInstance())
    if (platform != nullptr) platform->ShowCursor(CursorManager::UsesSystemCursor() && cursors->IsVisible());
  LogStep("Init end");
}

// Finds the entry whose id equals the mode, loads that one icon into the HUD and places it. The
// icon is optional: a missing script, table or entry just ends the method. Once the item table is
// read, though, the chosen name must exist in it, as the final lookup stops the program otherwise.
void GameScreen::LoadGameplayIcon(int mode) {
  TWindowManager* wm = TWindowManager::GetInstance();
  TScript* script = wm ? wm->GetScript() : nullptr;
  if (script == nullptr || !script->RunScript(kGameplayIconsScript)) return;
  std::unique_ptr<TLuaTable> icons(script->GetGlobalTable("GamePlayIcons"));
  if (!icons) return;
  const int count = icons->GetSize();
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> entry(icons->GetTable(i));
    // An entry without an id reads as -1 and so matches none of the real modes, which count from
    // 0.
    if (!entry || entry->GetNumber("id", -1) != mode) continue;
    std::string name = entry->GetString("name");
    // The minigame screens share one mode and therefore one entry, so the screen's name picks the
    // icon. A screen not named here keeps the name from the table.
    if (mode == kMinigameMode) {
      if (mScreenName == "pexeso")
        name = "icons_pr_iconminigamepexeso";
      else if (mScreenName == "kufr")
        name = "icons_pr_iconminigamerecanimal";
      else if (mScreenName == "puzzle_1")
        name = "icons_pr_iconminigamethirdminigame";
    }
    const std::string dir = entry->GetString("dir");
    // The directory is joined without a separator and must end in a slash: "icons/" gives
    // dofile("icons/scene_items.lua"). The result goes into a global table because that is how it
    // can be fetched back from the script.
    const std::string statement =
        "gameplay_icons = { items = dofile(\"" + dir + "scene_items.lua\") }";
    if (!script->DoLuaString(statement.c_str(), -1, 0)) return;
    std::unique_ptr<TLuaTable> holder(script->GetGlobalTable("gameplay_icons"));
    std::unique_ptr<TLuaTable> items(holder ? holder->GetTable("items") : nullptr);
    if (!items) return;
    // Only the named set is loaded, so the other icons of that directory do not end up in the HUD.
    mHudItems->LoadItemsNamed(items.get(), dir + "images/", -1, false, nullptr, {name});
    VisualItemSet* icon = mHudItems->GetSet(name);
    icon->SetPosition(TVec2(150, 730));
    icon->SetEnabled(true);
    return;
  }
}

// May be called at any point of loading; without a loading screen it does nothing.
void GameScreen::DrawLoadingProgress(float progress) {
  if (mLoadingScreen) mLoadingScreen->Draw(this, progress);
}

// Reads the rank from the record on each call, not from Init's copy, so a repeated call follows a
// change of rank. The set must already be loaded with its animations: after a start at rank 3,
// rank 4 works, but rank 5 would stop the program.
void GameScreen::LoadAvatar() {
  VisualItemSet* set = mAvatarItems->GetSet(
      FormatString("avatars_pr_avatarrank%u", GameState::Instance()->Record().level));
  FatalIf(!set->GetPositionAnimation(), "Avatar set '%s' has no position animation",
          set->GetName().c_str());
  // The old rank's sequencer is paused before the pointer moves on, since the phases pause and
  // resume only the one held here and could no longer reach it.
  if (mAvatarRankSequencer) mAvatarRankSequencer->Pause();
  mAvatarRankSequencer = set->GetPositionAnimation()->GetSequencer();
}

// The outer table stays with the caller, while the nested one is owned and freed here. A scene
// without "action_sounds" leaves mSceneSounds as it was.
void GameScreen::ReadActionSounds(const TLuaTable* sound) {
  if (sound == nullptr) return;
  std::unique_ptr<TLuaTable> groups(sound->GetTable("action_sounds"));
  if (groups) mSceneSounds.Load(groups.get());
}

}  // namespace morvanto
