/*
 * Runs a dialog of profile slots whose controls are refilled from Settings after a switch or a
 * deletion. The constructor lends member functions to the script and the destructor takes them
 * back, so that the script cannot call into a window that is gone. Switching and deleting keep one
 * order: save and drop the loaded GameState, change the users in Settings, initialize GameState
 * again, then refresh the view. A deletion needs two script calls, first the player's answer and
 * then the request itself.
 */
#include "shell/profiles_window.h"

#include <string>

#include "fw/controls.h"
#include "fw/windowmanager.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/script_binding.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"

namespace morvanto {
namespace {

// The array index is the slot number and also the user's index in Settings: slot 2 is "check_2",
// "label_2" and user 2.
const char* const kButtons[ProfilesWindow::kSlots] = {"check_0", "check_1", "check_2", "check_3"};
const char* const kLabels[ProfilesWindow::kSlots] = {"label_0", "label_1", "label_2", "label_3"};

// Has to match the names bound in the constructor; one left out here would stay bound to a
// destroyed window.
const char* const kScriptFunctions[] = {"ProfilesDialogNew", "ProfilesDialogDelete",
                                        "ProfilesDialogUpdateView",
                                        "ProfilesDialogDeleteRememberYesNo"};

// Null when there is no window manager; the callers test for it, so the window can be built and
// destroyed without a script.
TScript* Script() {
  TWindowManager* wm = TWindowManager::GetInstance();
  return wm ? wm->GetScript() : nullptr;
}

// Saves the progress of the profile that is current now and lets it go.
void LeaveGameState() {
  if (!GameState::Exists()) return;
  GameState::Instance()->Save();
  GameState::Deinitialize();
}

}  // namespace

FW_DEFINE_WINDOW(ProfilesWindow, TWindow)

ProfilesWindow::ProfilesWindow() {
  if (TScript* script = Script()) {
    BindMemberFunction(script, "ProfilesDialogNew", this, &ProfilesWindow::NewProfileCheck);
    BindMemberFunction(script, "ProfilesDialogDelete", this, &ProfilesWindow::DeleteCurrentProfile);
    BindMemberFunction(script, "ProfilesDialogUpdateView", this, &ProfilesWindow::UpdateView);
    BindMemberFunction(script, "ProfilesDialogDeleteRememberYesNo", this,
                       &ProfilesWindow::RememberDeleteAnswer);
  }
}

ProfilesWindow::~ProfilesWindow() {
  if (TScript* script = Script()) {
    for (const char* name : kScriptFunctions) UnbindFunction(script, name);
  }
}

void ProfilesWindow::UpdateView() {
  Settings* settings = Settings::GetInstance();
  // Without Settings the count is 0 and the current index -1, so the slots are all shown as empty
  // and none is switched on.
  const int count = settings ? static_cast<int>(settings->GetUserCount()) : 0;
  const int current = settings ? settings->GetCurrentUser() : -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    TWindow* b = GetChildWindow(kButtons[slot], -1);
    TWindow* l = GetChildWindow(kLabels[slot], -1);
    // A slot is refreshed only as a pair; if its button or label is missing or of another kind,
    // the remaining slots are still updated.
    if (!b || !b->IsKindOf(TButton::ClassId()) || !l || !l->IsKindOf(TText::ClassId())) continue;
    TButton* button = static_cast<TButton*>(b);
    TText* label = static_cast<TText*>(l);
    if (slot < count) {
      // Changes the clickable bit alone and keeps the button's other flags.
      button->SetFlags(button->GetFlags() | TWindow::kClickable);
      button->SetOn(slot == current);
      label->SetText(settings->GetUserName(slot));
    } else {
      button->SetFlags(button->GetFlags() & ~uint32_t(TWindow::kClickable));
      button->SetOn(false);
      label->SetText(GetLocalizedString("profile_dialog_empty"));
    }
  }
  if (TScript* script = Script()) script->DoLuaString("IntroMenuUpdateProfile();", -1, 0);
}

int ProfilesWindow::NewProfileCheck() {
  Settings* settings = Settings::GetInstance();
  // Three users give 0 and four give 1; without Settings the answer is 0 as well.
  return settings && settings->GetUserCount() >= unsigned(kSlots) ? 1 : 0;
}

int ProfilesWindow::DeleteCurrentProfile() {
  if (!mDeleteConfirmed) return 0;
  Settings* settings = Settings::GetInstance();
  // Tested before anything is saved or dropped, so a refused deletion leaves the loaded game state
  // alone.
  if (!settings || settings->GetUserCount() < 2) return 1;
  LeaveGameState();
  settings->DeleteUser(settings->GetCurrentUser());
  GameState::Initialize();
  UpdateView();
  return 0;
}

// Any nonzero value counts as yes. The answer holds until the next call replaces it, so each
// answer has to be passed in before ProfilesDialogDelete is called.
void ProfilesWindow::RememberDeleteAnswer(int yes) { mDeleteConfirmed = yes != 0; }

void ProfilesWindow::OnProfileButton(int slot) {
  Settings* settings = Settings::GetInstance();
  if (!settings || slot >= static_cast<int>(settings->GetUserCount())) {
    // A slot without a profile: nothing to switch to; the view undoes the click.
    UpdateView();
    return;
  }
  // Must come before SetCurrentUser, since it saves the progress of the profile that is current at
  // that moment. A click on the profile already in use takes this path too: its progress is saved
  // and then loaded again.
  LeaveGameState();
  settings->SetCurrentUser(slot);
  GameState::Initialize();
  settings->SavePrefs();
  UpdateView();
}

bool ProfilesWindow::OnMessage(TMessage* message) {
  if (!message || message->mType != TMessage::kButtonPress) return false;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (message->mName == kButtons[slot]) {
      OnProfileButton(slot);
      return true;
    }
  }
  return false;
}

bool ProfilesWindow::OnKeyDown(uint32_t, uint32_t) {
  PlayFromDatabase("comp_key", false, 1.0f, 0, 0);
  return false;
}

void ProfilesWindow::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  UpdateView();
  const TRect rect = GetWindowRect();
  // Measured before the window is moved or resized. The extra 50 is added once, here, so setting
  // the size again at each step at rest gives the same width instead of a growing one.
  mLaidOutHeight = rect.bottom - rect.top;
  mLaidOutWidth = rect.right - rect.left + 50;
  const TPoint home(rect.left, rect.top);
  // Out of sight until the first frame places it on its way down.
  SetWindowPos(home.x + 1024, home.y + 1024);
  mSlide.Begin(this, home);
  StartWindowAnimation(10, true, false, true);
}

bool ProfilesWindow::OnTaskAnimate() {
  TWindowManager* wm = TWindowManager::GetInstance();
  wm->InvalidateScreen();
  TPoint position;
  switch (mSlide.Update(&position)) {
    case DialogSlide::Step::kDone:
      // Pops this dialog's own modal window, whatever name its opener gave it.
      wm->PopModal(static_cast<TWindow*>(this));
      break;
    case DialogSlide::Step::kAtRest:
      // At rest at home (not where the last sliding frame happened to leave it), with
      // room to the right of the laid-out rectangle.
      SetWindowPos(position.x, position.y);
      SetWindowSize(mLaidOutWidth, mLaidOutHeight);
      break;
    default:
      SetWindowPos(position.x, position.y);
      break;
  }
  return true;
}

}  // namespace morvanto
