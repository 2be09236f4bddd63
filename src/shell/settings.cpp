/*
 * Keeps profiles and their settings in the prefs and passes them on to the sound manager and the
 * platform. The current profile's index and the fullscreen flag are stored globally; names,
 * volumes and mute belong to a profile. A change of current profile saves and closes a live game
 * state, stores the new index, applies the sound settings and opens the game state again.
 * Initialize creates the single object, and the script functions its constructor binds point at it
 * until the destructor removes them.
 */
#include "shell/settings.h"

#include <cmath>
#include <string>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/windowmanager.h"
#include "shell/game_state.h"
#include "shell/script_binding.h"
#include "shell/sound_manager.h"

namespace morvanto {
namespace {

// Still null while the constructor runs and null again before the destructor does, so code called
// from either cannot reach the object through GetInstance.
Settings* gSettings = nullptr;

constexpr const char* kCurrentUserKey = "current_user";
constexpr const char* kFullscreenKey = "fullscreen";
constexpr const char* kUserNameKey = "user_name";
constexpr const char* kSoundEnabledKey = "sound_enabled";

// The script functions, in the order they are bound.
constexpr const char* kScriptFunctions[] = {
    "create_user",           "delete_user",  "get_user_count",   "get_user_name",
    "get_current_user",      "set_current_user", "get_current_user_name",
    "set_current_user_name", "get_volume",   "set_volume",       "get_mute",
    "set_mute",              "is_fullscreen", "set_fullscreen"};

TScript* MainScript() {
  TWindowManager* wm = TWindowManager::GetInstance();
  return wm ? wm->GetScript() : nullptr;
}

// A profile switch seen by the game state: a live one is saved under the profile it
// belongs to before the switch and re-created for the new current profile afterwards, so
// that its next save can never land in another profile.
class GameStateSwitch {
 public:
  GameStateSwitch() : mLive(GameState::Exists()) {
    if (!mLive) return;
    GameState::Instance()->Save();
    GameState::Deinitialize();
  }
  // Runs when the enclosing method returns, after the new index is stored. If no state was live at
  // the start, none is created.
  ~GameStateSwitch() {
    if (mLive) GameState::Initialize();
  }
  GameStateSwitch(const GameStateSwitch&) = delete;
  GameStateSwitch& operator=(const GameStateSwitch&) = delete;

 private:
  bool mLive;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The singleton

bool Settings::Initialize() {
  // The old object has to go first: its destructor unbinds by name and would otherwise take away
  // the functions the new one has just bound.
  Destroy();
  gSettings = new Settings();
  const bool fullscreen = gSettings->GetBool(kFullscreenKey, true, kGlobal);
  if (TPlatform* platform = TPlatform::GetInstance()) platform->SetDisplay(1024, 768, fullscreen);
  return true;
}

Settings* Settings::GetInstance() { return gSettings; }
bool Settings::Exists() { return gSettings != nullptr; }

void Settings::Destroy() {
  Settings* old = gSettings;
  gSettings = nullptr;
  delete old;
}

Settings::Settings() : mPrefs(new TPrefs(true)) {
  BindScriptFunctions();
  // The default -1 tells an unset index from a stored 0, so a first run gives no message below.
  // With two profiles, a stored 3 is reported and replaced by 0.
  const int current = GetInt(kCurrentUserKey, -1, kGlobal);
  const int count = static_cast<int>(GetUserCount());
  // A stored index must name an existing profile: any write for a profile that does not
  // exist would create it (and the empty ones before it).
  if (current >= 0 && current < kMaxProfiles && current < count) {
    ApplySoundSettings();
  } else if (count > 0) {
    if (current != -1) WriteDbg("Stored current profile %d does not exist; profile 0 is used", current);
    SetInt(kCurrentUserKey, 0, kGlobal, true);
    ApplySoundSettings();
  }
}

Settings::~Settings() { UnbindScriptFunctions(); }

// Each name bound here must also stand in kScriptFunctions, because unbinding walks that list; one
// missing there would stay bound to a deleted object.
void Settings::BindScriptFunctions() {
  TScript* script = MainScript();
  if (!script) {
    WriteDbg("Settings: no window manager script, the settings script functions are not bound");
    return;
  }
  BindMemberFunction(script, "create_user", this, &Settings::CreateUser);
  BindMemberFunction(script, "delete_user", this, &Settings::DeleteUser);
  BindMemberFunction(script, "get_user_count", this, &Settings::GetUserCount);
  BindMemberFunction(script, "get_user_name", this, &Settings::GetUserName);
  BindMemberFunction(script, "get_current_user", this, &Settings::GetCurrentUser);
  BindMemberFunction(script, "set_current_user", this, &Settings::SetCurrentUser);
  BindMemberFunction(script, "get_current_user_name", this, &Settings::GetCurrentUserName);
  BindMemberFunction(script, "set_current_user_name", this, &Settings::SetCurrentUserName);
  BindMemberFunction(script, "get_volume", this, &Settings::GetVolume);
  BindMemberFunction(script, "set_volume", this, &Settings::SetVolume);
  BindMemberFunction(script, "get_mute", this, &Settings::GetMute);
  BindMemberFunction(script, "set_mute", this, &Settings::SetMute);
  BindMemberFunction(script, "is_fullscreen", this, &Settings::IsFullscreen);
  BindMemberFunction(script, "set_fullscreen", this, &Settings::SetFullscreen);
  mBound = true;
}

void Settings::UnbindScriptFunctions() {
  // An object that bound nothing must not remove names it does not own.
  if (!mBound) return;
  mBound = false;
  TScript* script = MainScript();
  if (!script) return;
  for (const char* name : kScriptFunctions) UnbindFunction(script, name);
}

// ---------------------------------------------------------------------------------------
// Wrappers

int Settings::GetInt(const std::string& key, int def, int profile) const {
  return mPrefs->GetInt(key, def, profile);
}

std::string Settings::GetStr(const std::string& key, const std::string& def, int profile) const {
  return mPrefs->GetStr(key, def, profile);
}

void Settings::SetInt(const std::string& key, int value, int profile, bool save) {
  mPrefs->SetInt(key, value, profile, save);
}

void Settings::SetStr(const std::string& key, const std::string& value, int profile, bool save) {
  mPrefs->SetStr(key, value, profile, save);
}

bool Settings::GetBool(const std::string& key, bool def, int profile) const {
  return GetInt(key, def ? 1 : 0, profile) != 0;
}

void Settings::SetBool(const std::string& key, bool value, int profile, bool save) {
  SetInt(key, value ? 1 : 0, profile, save);
}

bool Settings::SavePrefs() { return mPrefs->SavePrefs(); }

void Settings::SaveBinary(const std::string& key, const void* data, uint32_t size,
                          bool background) {
  const int profile = ProfileToWrite(key);
  if (profile < 0) return;
  // In the background case the save flag is off and saving is left to SavePrefsInBackground.
  mPrefs->SetBinary(key, data, size, profile, !background);
  if (background) mPrefs->SavePrefsInBackground();
}

bool Settings::LoadBinary(const std::string& key, void* data, uint32_t size) const {
  const int profile = GetCurrentUser();
  // With no buffer the call reports the stored size. A block of another size is refused before the
  // caller's memory is touched; the second call reports success as 0.
  if (mPrefs->GetBinary(key, nullptr, 0, profile) != size) return false;
  return mPrefs->GetBinary(key, data, size, profile) == 0;
}

// ---------------------------------------------------------------------------------------
// Profiles

unsigned Settings::GetUserCount() const {
  const int count = mPrefs->GetNumUsers();
  return count > 0 ? static_cast<unsigned>(count) : 0u;
}

std::string Settings::GetUserName(int profile) const {
  return GetStr(kUserNameKey, kDefaultUserName, profile);
}

std::string Settings::GetCurrentUserName() const { return GetUserName(GetCurrentUser()); }

void Settings::SetCurrentUserName(const std::string& name) {
  const int profile = ProfileToWrite(kUserNameKey);
  if (profile >= 0) SetStr(kUserNameKey, name, profile, true);
}

// Falls back to 0 even when there are no profiles. Reads then get their defaults, but writes for
// the current profile have to go through ProfileToWrite, which checks the index against the count.
int Settings::GetCurrentUser() const { return GetInt(kCurrentUserKey, 0, kGlobal); }

int Settings::ProfileToWrite(const std::string& key) const {
  const int profile = GetCurrentUser();
  if (profile >= 0 && profile < static_cast<int>(GetUserCount())) return profile;
  WriteDbg("Settings: there is no current profile; \"%s\" is not stored", key.c_str());
  return -1;
}

void Settings::SetCurrentUser(int profile) {
  if (profile < 0 || profile >= static_cast<int>(GetUserCount())) {
    WriteDbg("Settings: there is no profile %d to make current; ignored", profile);
    return;
  }
  // Placed after the check, so a refused index leaves the game state alone, and before the write,
  // so the save still runs under the old profile.
  GameStateSwitch gameState;
  SetInt(kCurrentUserKey, profile, kGlobal, true);
  ApplySoundSettings();
}

bool Settings::IsUserNameUsed(const std::string& name) const {
  for (int i = 0; i < kMaxProfiles; ++i) {
    if (GetStr(kUserNameKey, "", i) == name) return true;
  }
  return false;
}

void Settings::CreateUser(const std::string& name) {
  GameStateSwitch gameState;
  // The old count becomes the new profile's index. The current index is read before it changes,
  // because that profile's sound settings are copied; with no profile yet, the copies find nothing
  // and yield the defaults.
  const int profile = static_cast<int>(GetUserCount());
  const int current = GetCurrentUser();
  SetStr(kUserNameKey, name, profile, false);
  for (int channel = 0; channel < kVolumeChannels; ++channel) {
    const int def = channel == 0 ? kNewProfileMusicVolume : kNewProfileVolume;
    SetInt(VolumeKey(channel), GetInt(VolumeKey(channel), def, current), profile, false);
  }
  SetInt(kSoundEnabledKey, GetInt(kSoundEnabledKey, 1, current), profile, true);
  SetInt(kCurrentUserKey, profile, kGlobal, true);
  ApplySoundSettings();
}

void Settings::DeleteUser(int profile) {
  if (profile < 0 || profile >= static_cast<int>(GetUserCount())) {
    WriteDbg("Settings: there is no profile %d to delete; ignored", profile);
    return;
  }
  GameStateSwitch gameState;
  // Read before the deletion, after which the profiles above the deleted one move down by one.
  // With 3 current, deleting 1 makes it 2, deleting 3 selects 0 and deleting 5 changes nothing.
  const int current = GetCurrentUser();
  mPrefs->DeleteUser(profile);
  if (current == profile) {
    SetInt(kCurrentUserKey, 0, kGlobal, true);
    ApplySoundSettings();
  } else if (current > profile) {
    SetInt(kCurrentUserKey, current - 1, kGlobal, true);
    ApplySoundSettings();
  }
}

// ---------------------------------------------------------------------------------------
// Sound

std::string Settings::VolumeKey(int channel) { return "volume_" + std::to_string(channel); }

// Volumes are stored in thousandths: 250 reads as 0.25, and a stored 1500 is cut to 1.0.
float Settings::StoredToVolume(int stored) {
  if (stored < 0) stored = 0;
  if (stored > 1000) stored = 1000;
  return static_cast<float>(stored) / 1000.0f;
}

int Settings::VolumeToStored(float volume) {
  // Rounded, not truncated: a volume read as k / 1000 in single precision may lie just
  // below k / 1000, and truncating it would store k - 1.
  if (!(volume > 0.0f)) return 0;  // NaN too
  if (volume > 1.0f) volume = 1.0f;
  // 0.7f lies slightly below 0.7 and gives about 699.99999; rounding stores 700 where truncating
  // would store 699.
  const long stored = std::lround(static_cast<double>(volume) * 1000.0);
  return static_cast<int>(stored < 0 ? 0 : (stored > 1000 ? 1000 : stored));
}

float Settings::GetVolume(int channel) const {
  if (channel < 0 || channel >= kVolumeChannels) return 0.0f;
  return StoredToVolume(GetInt(VolumeKey(channel), kDefaultStoredVolume, GetCurrentUser()));
}

void Settings::SetVolume(int channel, float volume) {
  if (channel < 0 || channel >= kVolumeChannels) return;
  const int stored = VolumeToStored(volume);
  // Both sides have gone through the same conversion, so an exact comparison works. With 500
  // stored, 0.5004 rounds to 500 and nothing is written.
  if (StoredToVolume(stored) == GetVolume(channel)) return;
  const int profile = ProfileToWrite(VolumeKey(channel));
  if (profile < 0) return;
  // The save flag is off here, unlike in SetMute, so the new volume waits for a later save.
  SetInt(VolumeKey(channel), stored, profile, false);
  ApplySoundSettings();
}

// The stored value is the opposite of mute: 1, also the default, means sound on.
bool Settings::GetMute() const { return GetInt(kSoundEnabledKey, 1, GetCurrentUser()) == 0; }

void Settings::SetMute(bool mute) {
  if (mute == GetMute()) return;
  const int profile = ProfileToWrite(kSoundEnabledKey);
  if (profile < 0) return;
  SetInt(kSoundEnabledKey, mute ? 0 : 1, profile, true);
  ApplySoundSettings();
}

void Settings::ApplySoundSettings() {
  ExtendedSoundManager* sound = ExtendedSoundManager::GetInstance();
  // Without a sound manager the values just stay in the prefs; a manager created later receives
  // them at the next call.
  if (!sound) return;
  sound->SetMute(GetMute());
  for (int channel = 0; channel < kVolumeChannels; ++channel) {
    sound->SetTypeVolume(channel, GetVolume(channel));
  }
}

// ---------------------------------------------------------------------------------------
// Display

bool Settings::IsFullscreen() const {
  TPlatform* platform = TPlatform::GetInstance();
  return platform && platform->IsFullscreen();
}

void Settings::SetFullscreen(bool fullscreen) {
  TPlatform* platform = TPlatform::GetInstance();
  if (platform && platform->IsFullscreen() != fullscreen) platform->SetFullscreen(fullscreen);
  // Stores the mode the platform reports after the switch, not the one asked for, so a switch that
  // did not happen is not remembered.
  SetBool(kFullscreenKey, IsFullscreen(), kGlobal, true);
}

}  // namespace morvanto
