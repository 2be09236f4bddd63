// The scripted screen and the cutscenes: construction, destruction and loading. The scene
// script is in dummy_screen_script.cpp, the frame, drawing and input in
// dummy_screen_frame.cpp.
#include "scene/dummy_screen.h"

#include <cstdio>

#include "fw/platform.h"
#include "fw/text.h"
#include "scene/cursor_manager.h"
#include "scene/dialogue_list.h"
#include "shell/event_loop.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "shell/table_readers.h"
#include "toolkit/ambient_sound.h"
#include "toolkit/animation_tables.h"
#include "toolkit/effect_list.h"
#include "toolkit/font_manager.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/movement_effects.h"
#include "toolkit/named_animation.h"
#include "toolkit/parallax.h"
#include "toolkit/scene_sounds.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

// The dialogues' balloons: white text of the "balloon" font, 435 pixels wide, silent lines
// shown 4 s, voiced ones fading for 2 s after their voice.
constexpr int kDialogueLineTime = 4000;
constexpr int kDialogueFadeTime = 2000;
constexpr int kDialogueTextWidth = 435;
constexpr uint32_t kOpeningFadeMs = 500;
constexpr uint32_t kStartDelayMs = 1000;
constexpr const char* kCharacterSet = "avatars_pr_character2";

}  // namespace

FW_DEFINE_WINDOW(DummyScreen, GameScreen)

DummyScreen::Cutscene DummyScreen::CutsceneOf(const std::string& name) {
  // The intro and the outro must match whole, while "intermezzo" may stand anywhere in the name:
  // "intermezzo_3" is a cutscene, "intro_2" is none and loads no avatar.
  if (name == "intro") return kIntro;
  if (name == "outro") return kOutro;
  if (name.find("intermezzo") != std::string::npos) return kIntermezzo;
  return kNoCutscene;
}

DummyScreen::DummyScreen() = default;

// The dialogues and the effects go before the registry is purged, so that animations held only by
// them have expired by then. The last lines undo the cursor switch made at the end of Init.
DummyScreen::~DummyScreen() {
  mStartTimer.reset();
  mBlockTimer.reset();
  mDialogues.reset();
  mEffects.reset();
  mBlocks.clear();
  if (NamedAnimationRegistry* registry = NamedAnimationRegistry::Instance()) registry->PurgeExpired();
  mParallax.reset();
  CursorManager::SetUseSystemCursor(false);
  if (CursorManager::GetInstance() != nullptr)
    if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(false);
}

void DummyScreen::Init(TWindowStyle& style) {
  TWindow::Init(style);
  if (TModalWindow* modal = FindParentModal()) modal->SetDefaultFocus(this);

  // The name decides more than the kind of cutscene: the sky's set and the cutscene's message are
  // looked up by it too, so loading stops without one.
  mScreenName = style.GetString("screen_name");
  FatalIf(mScreenName.empty(), "Name of screen was not specified");
  mCutscene = CutsceneOf(mScreenName);
  const std::string screenDir = style.GetString("screen_directory");
  const std::string effectsDir = style.GetString("effects_directory");
  const std::string avatarDir = style.GetString("avatar_items_directory");
  SetGlobalItemsTable(style, "global_items", "global_items_directory");

  // The scene and its effects, with their sounds and animations.
  TClock* clock = ModalClock();
  // The effect list has to exist before any animation is loaded, because each
  // LoadAnimationsFromStyle call below is handed its pointer.
  mEffects.reset(new EffectList(clock));
  mEffectsItems->LoadItemsFromStyle(&style, "effects_items", effectsDir, -1, false);
  mSceneItems->LoadItemsFromStyle(&style, "scene_items", screenDir, -1, false);
  for (VisualItem* item : mSceneItems->GetItems()) item->SetSelectable(false);
  mAmbientSounds->SetItemContext(mSceneItems.get());
  SetupSceneSounds(&style, "sound", mAmbientSounds.get());
  // One time is taken for the scene's, the effects' and the scene texts' animations, so they share
  // a start however long the loading between them lasts.
  const uint32_t now = ModalTime();
  LoadAnimationsFromStyle(*mSceneItems, &style, "scene_items", clock, now, mAmbientSounds.get(),
                          mEffects.get());
  LoadAnimationsFromStyle(*mEffectsItems, &style, "effects_items", clock, now,
                          mAmbientSounds.get(), mEffects.get());

  // This comes after the scene items and their animations, because the intro's and the outro's
  // avatar is looked up among the scene's sets and must already have its movement.
  if (mCutscene != kNoCutscene) LoadCutsceneAvatars(style, avatarDir);

  for (const auto& named : mEffectsItems->GetSets()) named.second->SetEnabled(false);
  mEffectsItems->Move(TVec2(-400, -300));
  mSceneItems->Update();
  mEffectsItems->Update();
  mAvatarItems->Update();

  // The sky drifts behind the scene, as in a scene.
  mParallax.reset(new ParalaxLayerVector(8000, 0, this));
  // For the screen "intro" this is the set "intro_rf_sky". A scene without such a set gets no
  // layer, and the parallax stays empty.
  const std::string sky = mScreenName + "_rf_sky";
  if (mSceneItems->GetSet(sky, true) != nullptr)
    mParallax->AddLayer(sky, 0.25f, true, -0.03f, sky, mSceneItems.get());

  // The table belongs to the caller once GetTable has returned it, hence the delete here and the
  // unique_ptr for the two tables further down.
  if (TLuaTable* sound = style.GetTable("sound")) {
    ReadActionSounds(sound);
    delete sound;
  }

  FontManager* fonts = FontManager::GetInstance();
  // The list is made for cutscenes too, but only a scripted screen fills it, and it must stand
  // before the templates and dialogues are loaded. The line time given here is just a start value:
  // RunScriptBlock sets a new one for each dialogue it starts.
  mDialogues.reset(new DialogueList(fonts->GetFontFamily("balloon"), fonts->GetFontSize("balloon"),
                                    kDialogueLineTime, kDialogueFadeTime, clock,
                                    TColor(1, 1, 1, 1), kDialogueTextWidth));

  if (style.GetBool("scripted_screen")) {
    mScripted = true;
    // The texts are loaded before the scene script, since LoadScriptBlock resolves set names while
    // it reads and a block may name one of these sets.
    mSceneItems->LoadItemsFromStyle(&style, "scene_texts", screenDir, -1, false);
    LoadAnimationsFromStyle(*mSceneItems, &style, "scene_texts", clock, now, mAmbientSounds.get(),
                            mEffects.get());
    // The script can begin in the middle: with 5 in the record the block numbered 5 runs first,
    // and the counter then stands at 6. Without a game state it begins at 0.
    mCurrentBlock = GameState::Exists() ? GameState::Instance()->Record().scriptBlock : 0;
    ForRequiredSubtable(&style, "scene_script", this, &DummyScreen::LoadSceneScript);
    if (style.HasKey("dialogue_templates")) {
      GameScreen* screen = this;
      // Templates come before dialogues because a line refers to its speaker by the index of a
      // template that must already exist.
      ForRequiredSubtable(&style, "dialogue_templates", screen, &GameScreen::LoadDialogueTemplates);
      ForRequiredSubtable(&style, "dialogues", screen, &GameScreen::LoadDialogues, true);
    }
    // The check needs both the blocks and the dialogues, and it must precede the first run, which
    // uses a block's dialogue number as it stands. A screen without dialogue templates has no
    // dialogues, so there any block that shows one stops the loading.
    CheckBlockDialogues();
    // The first block runs while the screen is still loading, so its time does not wait for the
    // opening fade to end.
    RunScriptBlock();
  }

  if (NamedAnimationRegistry* registry = NamedAnimationRegistry::Instance()) registry->PurgeExpired();
  mSceneItems->SetClock(clock);
  mEffectsItems->SetClock(clock);
  mAvatarItems->SetClock(clock);
  StartWindowAnimation(10, true, false, false);

  CursorManager::Init(&style, "cursor_items", "cursors", style.GetString("cursor_items_directory"),
                      clock);
  std::unique_ptr<TLuaTable> groups(style.GetTable("groups"));
  std::unique_ptr<TLuaTable> collections(style.GetTable("collections_items"));
  // Either table alone is enough, so one of the two pointers passed on may be null.
  if (groups || collections)
    GroupInititalizer::Build(groups.get(), collections.get(), mSceneItems.get(), mHudItems.get(),
                             &mSceneSounds);

  // The screen fades in; a cutscene then waits a second before its avatar sets out.
  mFirstFrame = false;
  // The fade reports its end through mFirstFrame, which is why the flag is cleared first.
  // OnTaskAnimate then restarts the start timer of a cutscene, so the avatar sets out about 500 +
  // 1000 ms after the fade began.
  mEffects->Add(new BlackOut(kOpeningFadeMs, clock, true, true, &mFirstFrame, ""));
  mStartTimer = CreateBasicSequencerAt(kStartDelayMs, 0, clock, 0, true, true);

  // These screens show the platform's cursor.
  CursorManager::SetUseSystemCursor(true);
  TPlatform* platform = TPlatform::GetInstance();
  if (platform != nullptr) {
    if (CursorManager* cursors = CursorManager::GetInstance()) platform->ShowCursor(cursors->IsVisible());
    platform->ShowCursor(true);
  }
}

void DummyScreen::LoadCutsceneAvatars(const TWindowStyle& style, const std::string& directory) {
  std::string avatar;
  if (mCutscene == kIntro) {
    avatar = "intro_pr_avatar";
  } else if (mCutscene == kOutro) {
    avatar = "outro_pr_avatar";
    // The story is over: the game starts anew, from the map's main menu.
    if (GameState::Exists()) GameState::Instance()->ResetProgress();
    // Both resets happen while the outro loads, not when it ends, so leaving it early does not
    // keep the old progress.
    SetMapMenuState(0);
  } else {
    // Level 7 gives "avatars_pr_avatarrank7". The longest name has 21 letters and 10 digits, which
    // fits the buffer with its closing zero.
    const unsigned level = GameState::Exists() ? GameState::Instance()->Record().level : 1;
    char name[48];
    std::snprintf(name, sizeof(name), "avatars_pr_avatarrank%u", level);
    avatar = name;
  }
  // The avatar's name and the character's are passed as the items to load. The animations follow
  // at once, because the check below asks both sets for their movement.
  mAvatarItems->LoadItemsByNamesFromStyle(&style, "avatar_items", directory, -1, false, avatar,
                                          kCharacterSet, "");
  LoadAnimationsFromStyle(*mAvatarItems, &style, "avatar_items", ModalClock(), ModalTime(),
                          mAmbientSounds.get(), mEffects.get());

  // The intro's and the outro's avatar stands in the scene.
  VisualItemManager* avatarManager = mCutscene == kIntermezzo ? mAvatarItems.get() : mSceneItems.get();
  mAvatarSet = avatarManager->GetSet(avatar);
  // The character is taken from the avatar items in each cutscene, even where the avatar itself
  // stands in the scene.
  VisualItemSet* character = mAvatarItems->GetSet(kCharacterSet);
  // The cutscene's steps wait on these movements.
  for (VisualItemSet* set : {mAvatarSet, character})
    FatalIf(!set->GetPositionAnimation(), "Avatar set '%s' has no position animation",
            set->GetName().c_str());
  // RunCutscene reads its steps off this sequencer's progress and does nothing without it.
  // OnTaskAnimate restarts both sequencers together when the start timer ends, so the two
  // movements begin in the same frame.
  mAvatarSequencer = mAvatarSet->GetPositionAnimation()->GetSequencer();
  mAvatarRankSequencer = character->GetPositionAnimation()->GetSequencer();
}

}  // namespace morvanto
