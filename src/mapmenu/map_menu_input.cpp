// Everything on the map screen that the player clicks, hovers or types, apart from the
// locations: the menu buttons and their actions, the decorations of the main menu, the
// animals of the map with their sounds, and the order in which mouse and key events reach
// all of these.
#include "fw/platform.h"
#include "fw/script.h"
#include "fw/windowmanager.h"
#include "mapmenu/map_menu.h"
#include "mapmenu/target_location.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"
#include "toolkit/effect_list.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

constexpr const char* kHoverSound = "menu_mouse_over";
constexpr const char* kClick = "button_click_book";
constexpr uint32_t kContinueFadeMs = 1500;
constexpr uint32_t kReturnFadeMs = 800;
// Outlasts kReturnFadeMs by 50 ms, which covers several 10 ms steps of the state machine.
constexpr uint32_t kReturnHoldMs = 850;
constexpr int kIgnoreSelectable = 4;
const TColor kProfileHoverColour(0.8588235f, 0.4901961f, 0.0117647f, 1.0f);

void Play(const char* group) { PlayFromDatabase(group, false, 1.0f, 0, 0); }

// The sequencer of a set's animation of the kind a decoration names; null when the set
// has none of that kind.
boost::shared_ptr<Sequencer> DecorationSequencer(const VisualItemSet* set, const std::string& kind) {
  // This kind is the set's own sequencer; the others belong to separate animations that a set may
  // lack. An unknown kind also gives null, which ReadClickablePart treats as fatal.
  if (kind == "animation") return set->GetAnimationSequencer();
  VisualItemSet::AnimationPtr animation;
  if (kind == "transparency") animation = set->GetTransparencyAnimation();
  else if (kind == "scale") animation = set->GetScaleAnimation();
  else if (kind == "position") animation = set->GetPositionAnimation();
  else if (kind == "rotation") animation = set->GetRotationAnimation();
  else if (kind == "tint") animation = set->GetTintAnimation();
  return animation ? animation->GetSequencer() : boost::shared_ptr<Sequencer>();
}

// A decoration's animation may be started again: it rests, has ended, or may be cut.
bool MayRestart(const MapMenu::ClickablePart& part) {
  // A part without an animation gives false. One running at progress 0.4 gives true only if it is
  // interruptible; at 1.0 it has ended and may start again.
  return part.animation && (part.animation->IsPaused() ||
                            part.animation->GetProgress() >= 1.0f || part.interruptible);
}

bool IsDeveloperMode() { return GameState::Instance()->Record().developerMode == 1; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Buttons

void MapMenu::CreateMainMenuButtons() {
  // One row per button: its name, the sets for its normal and mouse-over looks, its tooltip set
  // and the method a click runs. The rows hold member pointers, and MakeCallback ties them to this
  // screen when the button is added.
  struct Spec {
    const char* name;
    const char* normal;
    const char* over;
    const char* hover;
    void (MapMenu::*action)();
  };
  static const Spec kButtons[] = {
      {"continue", "mainmenu_pr_playna", "mainmenu_pr_playmo", "continue_tooltip",
       &MapMenu::OnContinueClicked},
      {"options", "mainmenu_pr_optionsna", "mainmenu_pr_optionsmo", "options_tooltip",
       &MapMenu::OnOptionsClicked},
      {"exit", "mainmenu_pr_exitna", "mainmenu_pr_exitmo", "exit_tooltip",
       &MapMenu::OnExitClicked},
      {"credits", "mainmenu_pr_creditsna", "mainmenu_pr_creditsmo", "credits_tooltip",
       &MapMenu::OnCreditsClicked},
  };
  for (const Spec& b : kButtons)
    mButtons.Add(b.name, true, mItems.get(), b.normal, b.normal, b.over, b.hover, kHoverSound,
                 MakeCallback(b.action), "");
  // Gives the name its first text. While the menu is idle OnTaskAnimate sets it again every frame,
  // so a change of user shows without reloading.
  if (VisualItem* name = mItems->GetSet("mainmenu_player_name")->GetItem(0))
    name->SetText(GetLocalizedString("profiles", Settings::GetInstance()->GetCurrentUserName()));
  // The same set serves as normal and mouse-over look, so the hover shows only through the colour
  // from SetButtonHoverTint.
  mButtons.Add("profiles", true, mItems.get(), "mainmenu_player_name", "mainmenu_player_name",
               "mainmenu_player_name", "", kHoverSound, MakeCallback(&MapMenu::OpenProfilesDialog),
               "");
}

// Runs after the map's items are loaded, since the buttons are built from sets in mItems.
// UnloadMap empties mButtons again, so a reload does not add them twice.
void MapMenu::CreateMapButtons() {
  struct Spec {
    const char* name;
    const char* normal;
    const char* over;
    const char* hover;
    void (MapMenu::*action)();
  };
  static const Spec kButtons[] = {
      {"return", "mapmenu_pr_buttonexitna", "mapmenu_pr_buttonexitmo", "return_tooltip",
       &MapMenu::OnReturnClicked},
      {"pexeso", "mapmenu_pr_iconminigamepexeso", "mapmenu_pr_iconminigamepexesomo",
       "pexeso_tooltip", &MapMenu::OnPexesoClicked},
      {"recanimal", "mapmenu_pr_iconminigamerecanimal", "mapmenu_pr_iconminigamerecanimalmo",
       "kufr_tooltip", &MapMenu::OnKufrClicked},
      {"third", "mapmenu_pr_iconminigamepuzzle", "mapmenu_pr_iconminigamepuzzlemo",
       "minigame_tooltip", &MapMenu::OnPuzzleClicked},
      {"help", "mapmenu_pr_buttonhelpna", "mapmenu_pr_buttonhelpmo", "help_tooltip",
       &MapMenu::OnHelpClicked},
      {"test1", "mapmenu_pr_iconcardtest1", "mapmenu_pr_iconcardtest1mo", "test_tooltip",
       &MapMenu::OnCardTestClicked},
      {"channel", "mapmenu_pr_iconminigamechannels", "mapmenu_pr_iconminigamechannelsmo",
       "channel_tooltip", &MapMenu::OnChannelClicked},
  };
  for (const Spec& b : kButtons)
    mButtons.Add(b.name, true, mItems.get(), b.normal, b.normal, b.over, b.hover, kHoverSound,
                 MakeCallback(b.action), "");
  if (VisualItemSet* tooltip = mItems->GetSet("test_tooltip", true)) tooltip->SetVisibilityLayers(2);
}

// Runs for the button and for a click on the gate itself. It only starts the fade and the gate;
// StepGateOpening polls the gate's sequencer and moves on to kLoadMap once it has stopped running.
void MapMenu::OnContinueClicked() {
  ReloadGameState();
  mEffects->Add(new BlackOut(kContinueFadeMs, ModalClock(), false, false, nullptr, ""));
  Play(kClick);
  Kick();
  // A further click while the gate opens must not restart its animation, or StepGateOpening would
  // have to wait from the beginning again.
  if (menuState == kGateOpening) return;
  if (const boost::shared_ptr<Sequencer> gate =
          mItems->GetSet("mainmenu_pr_gatewingleft")->GetAnimationSequencer())
    gate->Restart();
  Play("gate_open");
  menuState = kGateOpening;
}

// Does not open the dialog itself. The step that follows 10 ms later does so in
// StepOptionsRequested, after setting the state to kGate so that the menu is set up again; until
// then Draw lays a growing red tint over the screen.
void MapMenu::OnOptionsClicked() {
  Play(kClick);
  menuState = kOptionsRequested;
  Kick();
}

void MapMenu::OnExitClicked() {
  Play(kClick);
  TWindowManager* wm = TWindowManager::GetInstance();
  DisplayDialogCentered(wm->GetTopModalWindow(), "really_exit", "scripts/really_exit.lua", "", "");
  // Holds for the rest of this frame only: the next OnTaskAnimate clears it.
  mDialogThisFrame = true;
}

void MapMenu::OpenProfilesDialog() {
  Play(kClick);
  DisplayDialogCentered(this, "profile", "scripts/profiles.lua", "", "");
  mDialogThisFrame = true;
}

// Leaves the map in two stages. The map stays loaded while the screen fades, and
// StepBackToMainMenu keeps kicking itself until mReturnFaded is set; only then does it unload the
// map and load the main menu.
void MapMenu::OnReturnClicked() {
  menuState = kBackToMainMenu;
  Kick();
  // This effect reports through mReturnFaded. The second one has no flag and runs 50 ms longer, so
  // a black-out is still active when the step sees the flag and swaps the halves.
  mEffects->Add(new BlackOut(kReturnFadeMs, ModalClock(), false, true, &mReturnFaded, ""));
  mEffects->Add(new BlackOut(kReturnHoldMs, ModalClock(), false, true, nullptr, ""));
  Play(kClick);
}

// Starts the picture fully transparent, and UpdateHelpFade, run every frame, takes it from there.
// While it is shown, the next click or key press closes it and does nothing else.
void MapMenu::OnHelpClicked() {
  HideTip();
  Play(kClick);
  mHelpShown = true;
  mHelpAlpha = 0.0f;
  mHelpClosing = false;
}

// Only the profile name is tinted; the other buttons swap to a mouse-over set. OnMouseMove calls
// this for the old button and then for the new one, so a mouse resting on the name ends with the
// hover colour.
void MapMenu::SetButtonHoverTint(const ItemButtonPtr& button, bool entered) {
  if (button->GetName() != "profiles") return;
  if (VisualItem* name = mItems->GetSet("mainmenu_player_name")->GetItem(0))
    name->SetColor(entered ? kProfileHoverColour : TColor(1, 1, 1, 1));
}

// ---------------------------------------------------------------------------------------
// Decorations

void MapMenu::ReadClickablePart(TLuaTable* entry) {
  // Turns one table entry into a decoration. Name, action and type are required. The parameter
  // picks the kind of animation and defaults to the set's own; it matters only for the action
  // "animation", and any other action leaves the part without a sequencer.
  const std::string name =
      ReadRequiredString(entry, "name", "Name of the clickable item malformed or missing");
  const std::string action =
      ReadRequiredString(entry, "action_to_do", "Action of the clickable item malformed or missing");
  const std::string params = entry->GetString("action_to_do_params", "animation");
  const std::string type = ReadRequiredString(
      entry, "action_type", "Action type of the clickable item malformed or missing");

  std::unique_ptr<ClickablePart> part(new ClickablePart());
  part->set = mItems->GetSet(name);
  part->sound = entry->GetString("sound", "");
  part->starsToAdd = TruncToInt(entry->GetNumber("stars_to_add", 0));
  part->particle = entry->GetString("particle", "");
  // The key is read exactly as spelled here, and only the text "true" makes the part
  // interruptible.
  part->interruptible = entry->GetString("interuptable", "false") == "true";
  if (action == "animation") {
    part->animation = DecorationSequencer(part->set, params);
    FatalIf(!part->animation, "not enough parameters for the animation supplied");
  }
  // The type decides which list owns the part, and so whether ClickDecorations or HoverDecorations
  // handles it. With any other type the part is dropped when this method returns.
  if (type == "click")
    mClickParts.push_back(std::move(part));
  else if (type == "mouseover")
    mMouseOverParts.push_back(std::move(part));
}

void MapMenu::ClearClickableParts() {
  mClickParts.clear();
  mMouseOverParts.clear();
}

// Goes through the whole list without stopping at the first hit, so overlapping decorations all
// answer one click.
void MapMenu::ClickDecorations(const TPoint& point) {
  for (const std::unique_ptr<ClickablePart>& part : mClickParts) {
    if (!part->set->IsEnabled() || !part->set->HitTest(point, kIgnoreSelectable)) continue;
    // The click does not restart the animation; it pays only while the animation rests.
    if (MayRestart(*part) && part->starsToAdd != 0) GiveStars(part->starsToAdd);
    if (!part->sound.empty()) mActionSounds.Play(part->sound, false, 1.0f, 0, 0);
    if (!part->particle.empty()) {
      const TVec3 at(float(point.x), float(point.y), 1.0f);
      mEffects->AddFront(new ParticlesEffect(part->particle, at, at, 500, 2000, ModalClock(),
                                             false, "", TColor(1, 1, 1, 1), 1.0f, 25));
    }
  }
}

// Runs on every mouse move. A part that is playing and not interruptible is passed over, so moving
// within it does not start it again until it has ended; an interruptible one starts over with each
// move.
void MapMenu::HoverDecorations(const TPoint& point) {
  for (const std::unique_ptr<ClickablePart>& part : mMouseOverParts) {
    if (!part->set->IsEnabled() || !part->set->HitTest(point, kIgnoreSelectable)) continue;
    // A decoration without an animation does not answer the mouse passing over it.
    if (!MayRestart(*part)) continue;
    part->animation->Restart();
    if (part->sound != "none") Play(part->sound.c_str());
  }
}

// ---------------------------------------------------------------------------------------
// Animals

void MapMenu::UpdateAnimalSound(int bit, float threshold,
                                const boost::shared_ptr<Sequencer>& sequencer, const char* sound) {
  // Plays a sound once per round of a looping animation. The bit remembers that it has played:
  // with threshold 0.1, the first frame with progress from 0.1 up to 0.2 plays and sets it, later
  // frames in that range stay silent, and progress above 0.9 clears it for the next round. A frame
  // that jumps over the range gives no sound in that round.
  if (!sequencer || !sequencer->IsRunning()) return;
  const float p = sequencer->GetProgress();
  // Each animal needs a bit of its own in mAnimalSoundBits; bit 5, for example, gives the mask 32.
  const uint32_t mask = 1u << bit;
  if (p >= threshold && p < threshold + 0.1f && !(mAnimalSoundBits & mask)) {
    Play(sound);
    mAnimalSoundBits |= mask;
  }
  // The threshold may not exceed 0.8. At 0.85 the playing range would reach 0.95, and a frame at
  // 0.92 would play the sound and clear its bit at once, so the next frame would play it again.
  if (p > 0.9f) mAnimalSoundBits &= ~mask;
}

// Needs the map's items, so OnTaskAnimate calls it only while the map is loaded. An animal without
// the animation yields a null sequencer, which UpdateAnimalSound ignores.
void MapMenu::UpdateMapAnimals() {
  auto positionSequencer = [this](const char* name) {
    const VisualItemSet::AnimationPtr animation = mItems->GetSet(name)->GetPositionAnimation();
    return animation ? animation->GetSequencer() : boost::shared_ptr<Sequencer>();
  };
  UpdateAnimalSound(5, 0.1f, positionSequencer("mapmenu_pr_bird14"), "flying_bird");
  UpdateAnimalSound(3, 0.0f, positionSequencer("mapmenu_pr_giraffe"), "giraffe_head");
  UpdateAnimalSound(4, 0.0f, positionSequencer("mapmenu_pr_surikata"), "suricate_standup");
  // The parrot is timed by its set's own animation, the other three by their movement.
  UpdateAnimalSound(2, 0.1f, mItems->GetSet("mapmenu_pr_bird3")->GetAnimationSequencer(),
                    "parrot_talk");
}

// ---------------------------------------------------------------------------------------
// The mouse

bool MapMenu::OnMouseDown(const TPoint& point) {
  // mBusy is set in StepAvatarArriving while a popup is due and cleared in StepMapIdle. Clicks in
  // between, or while the help picture fades out, are swallowed.
  if (mBusy || mHelpClosing) return true;
  // The click that closes the help goes no further, so it cannot press a button hidden under the
  // picture.
  if (mHelpShown) {
    mHelpClosing = true;
    mHelpAlpha = 1.0f;
    return true;
  }
  mButtons.OnMouseButton(point);
  // A button that launched a screen leaves the map: nothing else of it may run.
  if (mLeaving) return true;
  ClickDecorations(point);
  // The state is read after the buttons have run. A click on "continue" has already moved it to
  // kGateOpening, so a gate under the same point does not call OnContinueClicked a second time.
  if (menuState == kMainMenuIdle)
    if (VisualItemSet* gate = mItems->GetSet("mainmenu_pr_gatewingleft", true))
      if (gate->HitTest(point, kIgnoreSelectable)) OnContinueClicked();
  // The range ends at kMapIdle, so locations do not answer clicks during a celebration.
  if (menuState >= kMapEntered && menuState <= kMapIdle) ClickLocation(point);
  return true;
}

bool MapMenu::OnMouseUp(const TPoint& point) {
  mButtons.ResetAll();
  UpdateIconHover(point);
  return true;
}

void MapMenu::OnMouseLeave() {
  mButtons.ResetAll();
  // A point far outside the 1024 by 768 screen, so that no icon counts as hovered.
  UpdateIconHover(TPoint(10000, 10000));
}

bool MapMenu::OnMouseMove(const TPoint& point) {
  TWindowManager::GetInstance()->AddMouseListener(this);
  mMousePoint = point;
  ItemButtonPtr hovered;
  // In other states hovered stays null, which also takes the tint off the button hovered before.
  if (menuState == kMainMenuIdle || menuState == kMapIdle) hovered = mButtons.OnMouseMove(point);
  if (mHoveredButton) SetButtonHoverTint(mHoveredButton, false);
  if (hovered) SetButtonHoverTint(hovered, true);
  mHoveredButton = hovered;
  UpdateIconHover(point);
  HoverDecorations(point);
  // The tooltips are sets of the map and do not exist while the main menu is loaded.
  if (mMapLoaded) UpdateTooltips(point);
  return true;
}

// ---------------------------------------------------------------------------------------
// Keys

bool MapMenu::OnKeyDown(uint32_t key, uint32_t) {
  // Closing the help works for every player and with any key; the keys below need developer mode.
  // The method returns false even for keys it has acted on.
  if (mHelpClosing) return false;
  if (mHelpShown) {
    mHelpClosing = true;
    mHelpAlpha = 1.0f;
    return false;
  }
  if (!IsDeveloperMode()) return false;
  switch (key) {
    case '3':
    // Key 3 gives 5 stars and key 4 gives 20; the player info is then shown again with the new
    // amount.
    case '4':
      GiveStars(key == '3' ? 5 : 20);
      ShowPlayerInfo(true);
      break;
    case '6':
      for (const std::unique_ptr<TargetLocation>& location : mLocations) {
        location->SetState(TargetLocation::kDone);
        location->displayMode = TargetLocation::kDoneMode;
      }
      break;
    case '9':
      ShowRequester(this, "test requester", false, true, "test requester");
      mDialogThisFrame = true;
      break;
    case 'f':
    case 'F':
      OpenDialogOnce("universal_modal_window", "scripts/umw_intro.lua", "cheatz");
      break;
    case TEvent::kTab:
      mTabHeld = true;
      break;
    default:
      break;
  }
  return false;
}

bool MapMenu::OnKeyUp(uint32_t key, uint32_t) {
  // Tab is released without asking for developer mode, so mTabHeld cannot stay set if the mode
  // ends while the key is down.
  if (key != TEvent::kTab) return false;
  mTabHeld = false;
  return true;
}

// In developer mode Escape hands over to a script's main window; otherwise it opens the options
// directly. Unlike OnOptionsClicked, that path leaves menuState alone, so the map stays as it is
// behind the dialog.
bool MapMenu::OnEscape(int) {
  if (IsDeveloperMode()) {
    menuState = kMapEntered;
    TScript* script = TWindowManager::GetInstance()->GetScript();
    lua_State* L = script->GetState();
    // Lua expects the function on the stack before its argument; the 1 passed to RunFunction
    // matches the single string pushed.
    lua_getglobal(L, "DoMainWindow");
    lua_pushstring(L, "map_menu/show_map_menu_old.lua");
    script->RunFunction(1, 0);
    return true;
  }
  Play(kClick);
  OpenDialogOnce("options", "scripts/options.lua", "");
  return true;
}

}  // namespace morvanto
