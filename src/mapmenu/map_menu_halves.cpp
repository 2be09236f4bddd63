// Loading and unloading the two halves of the map screen. Both share the one item manager
// and button list, so unloading either clears everything that is loaded.
#include "fw/text.h"
#include "mapmenu/map_menu.h"
#include "mapmenu/target_location.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/table_readers.h"
#include "toolkit/animation_tables.h"
#include "toolkit/effect_list.h"
#include "toolkit/font_manager.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/loading_screen.h"
#include "toolkit/parallax.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

constexpr const char* kMainMenuImages = "map_menu/images/";
constexpr const char* kMapImages = "map_menu/map/images/";
constexpr const char* kIconImages = "map_menu/icons/images/";
constexpr int kAllLayers = -1;  // every item keeps the layers its table gives it
constexpr int kIconLayers = 2;
// Draw goes through layers 1, 2 and 8 in that order, so the tip bubble is drawn after the icons.
constexpr int kTipLayers = 8;
constexpr uint32_t kSkyMs = 8000;
constexpr float kSkySpeed = 1.0f;
constexpr float kSkyFactor = -0.03f;

}  // namespace

// The tables of one half are loaded by repeated calls and add up in mItems, so the other half must
// be unloaded before the first call.
void MapMenu::LoadItemTable(TLuaTable* table, const char* directory, int layers) {
  mItems->LoadItemsFromTable(table, directory, false, layers, false);
}

void MapMenu::LoadAnimationTable(TLuaTable* table, uint32_t startTime) {
  LoadAnimationsFromTable(*mItems, table, ModalClock(), startTime, nullptr, false);
}

// Builds the main menu in order of dependence: items, then the animations that move them, then
// decorations and buttons that look up both. StepBackToMainMenu unloads the map first, because the
// two halves share mItems and mButtons. The values given to progress rise to 1.8, not to 1.
void MapMenu::LoadMainMenu() {
  mLoadingScreen.reset(new LoadingScreen());
  auto progress = [this](float v) { mLoadingScreen->Draw(this, v); };
  progress(0.1f);
  mSky.reset(new ParalaxLayerVector(kSkyMs, 0, this));
  progress(0.2f);

  // Both animation tables get this one start time, so texts and scenery stay in step however long
  // the loading between them takes.
  const uint32_t t0 = ModalTime();
  LoadItemTable(mSceneItems.get(), kMainMenuImages, kAllLayers);
  progress(0.8f);
  LoadItemTable(mMenuTexts.get(), kMainMenuImages, kAllLayers);
  progress(0.9f);
  LoadAnimationTable(mMenuTextsAnimations.get(), t0);
  LoadAnimationTable(mSceneItemsAnimations.get(), t0);
  progress(1.1f);

  // This has to follow the animation tables: ReadClickablePart stops with a fatal error when a
  // decoration's animation is not there yet.
  if (mClickablePartsTable) ForEachTableEntry(mClickablePartsTable.get(), this, &MapMenu::ReadClickablePart);
  progress(1.2f);

  CreateMainMenuButtons();
  mItems->GetSet("mainmenu_pr_creditsmonkey");
  mSky->AddLayer("mainmenu_rf_sky", kSkySpeed, true, kSkyFactor, "mainmenu_rf_sky", mItems.get());

  // The second prefix extends the first, so a "mainmenu_rg" set is in both lists. Code that
  // enables the main menu must therefore switch the rg list off afterwards, as StepShowMainMenu
  // does.
  mMainMenuSets.clear();
  mMainMenuRgSets.clear();
  mItems->CollectSetsByPrefix(mMainMenuSets, "mainmenu", nullptr);
  mItems->CollectSetsByPrefix(mMainMenuRgSets, "mainmenu_rg", nullptr);
  progress(1.3f);
  if (!mMainMenuRgSets.empty()) SetEnabledAll(mMainMenuRgSets, false);

  mItems->Update();
  mMainMenuLoaded = true;
  progress(1.8f);
  mLoadingScreen.reset();
}

// Expects both halves to be unloaded, as StepLoadMap arranges. It leaves the icons disabled and
// does not touch menuState; the caller moves on to kMapEntered.
void MapMenu::LoadMap() {
  const uint32_t t0 = ModalTime();
  mSky.reset(new ParalaxLayerVector(kSkyMs, 0, this));

  LoadItemTable(mMapItems.get(), kMapImages, kAllLayers);
  mMapSets.clear();
  mScenePieceSets.clear();
  mItems->CollectSetsByPrefix(mMapSets, "mapmenu", nullptr);
  mItems->CollectSetsByPrefix(mScenePieceSets, "mapmenu_pr_scene", nullptr);

  // Icon names start with "icons", not "mapmenu", so these sets are missing from mMapSets and have
  // to be switched through mIconSets.
  LoadItemTable(mIcons.get(), kIconImages, kIconLayers);
  mIconSets.clear();
  mItems->CollectSetsByPrefix(mIconSets, "icons", nullptr);
  SetEnabledAll(mIconSets, false);

  LoadItemTable(mTexts.get(), kMapImages, kAllLayers);
  // Animations wait until the map, icon and text items are all in mItems, and share t0 so that
  // they start together.
  LoadAnimationTable(mTextsAnimations.get(), t0);
  LoadAnimationTable(mMapItemsAnimations.get(), t0);
  LoadAnimationTable(mIconsAnimations.get(), t0);

  // The tip bubble, its text and the help picture.
  mTipBubble = mItems->GetSet("mapmenu_ef_tip");
  mTipBubble->SetEnabled(false);
  if (VisualItem* first = mTipBubble->GetItem(0)) first->SetVisibilityLayers(kTipLayers);
  FontManager* fonts = FontManager::GetInstance();
  // Owned through a plain pointer: UnloadMap has to hand it back to TTextGraphic::Destroy.
  mTipText = TTextGraphic::Create("", 210, 85, 5, fonts->GetFontFamily("tipwindow_content"),
                                  fonts->GetFontSize("tipwindow_content"), TColor(1, 1, 1, 1));
  mHelpImage.reset(new Image("images/help_screen_menu.png"));

  CreateMapButtons();
  LoadLocationsAndVisits();
  // Zero means that no visit has just been finished. The locations and visits must be loaded
  // before this, since the celebration works on them.
  if (const uint32_t finished = GameState::Instance()->TakeFinishedVisit())
    CelebrateCompletedVisit(finished);
  AssignVisits();

  LoadRankAvatar();
  // StepAvatarArriving tests mGuide for null and goes straight to kMapIdle when there is no guide
  // to bring in.
  if (GetDuePopup() != kNoPopup) LoadGuide();
  ReadPrices();
  mSky->AddLayer("mapmenu_rf_sky", kSkySpeed, true, kSkyFactor, "mapmenu_rf_sky", mItems.get());

  mItems->Update();
  // From here on OnTaskAnimate may update the animals and OnMouseMove the tooltips, both of which
  // look up map sets.
  mMapLoaded = true;
  CheckRequiredMapSets();
  ShowPlayerInfo(true);
}

// Looks the sets up at load time instead of at first use. In this class, a GetSet result is tested
// for null where true is passed as second argument, and used directly where it is not.
void MapMenu::CheckRequiredMapSets() {
  mItems->GetSet("mapmenu_pr_iconstar");
  mItems->GetSet("mapmenu_pr_iconrounds");
  // The tooltips fade in and out by their transparency animation.
  for (const char* name : {"balance_tooltip", "rank_tooltip"})
    FatalIf(!mItems->GetSet(name)->GetTransparencyAnimation(),
            "Tooltip set '%s' has no transparency animation", name);
}

void MapMenu::UnloadMainMenu() {
  if (!mMainMenuLoaded) return;
  // The decorations hold plain pointers to sets in mItems, so they go before the items do.
  ClearClickableParts();
  // Effects may follow items of the half that goes.
  if (mEffects) mEffects->Clear();
  // A "profiles" button kept here would make the next OnMouseMove take its tint off, looking for a
  // name set that is no longer loaded.
  mHoveredButton.reset();
  mItems->Clear();
  mButtons.clear();
  mSky.reset();
  mMainMenuSets.clear();
  mMainMenuRgSets.clear();
  mMainMenuLoaded = false;
}

// Does nothing when no map is loaded, so StepLoadMap can call it on the first entry as well.
void MapMenu::UnloadMap() {
  if (!mMapLoaded) return;
  mSky.reset();
  if (mEffects) mEffects->Clear();
  mHoveredButton.reset();
  mItems->Clear();
  ClearLocationsAndVisits();
  mButtons.clear();
  mMapSets.clear();
  mScenePieceSets.clear();
  mIconSets.clear();
  mActiveVisits = {{nullptr, nullptr}};
  // The bubble belonged to mItems, which has been cleared above; only the pointer is left to drop.
  mTipBubble = nullptr;
  if (mTipText) TTextGraphic::Destroy(mTipText);
  mTipText = nullptr;
  mHelpImage.reset();
  mRankAvatar = nullptr;
  mGuide = nullptr;
  // With no avatar animation IsAvatarFinished returns true, so nothing waits for an avatar that is
  // gone.
  mAvatarAnimation.reset();
  mGuideAnimation.reset();
  mMapLoaded = false;
}

}  // namespace morvanto
