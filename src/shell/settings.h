// What the game remembers between runs apart from the progress itself: the player
// profiles (at most four, a limit the profile dialogs keep), the current profile, each
// profile's name, seven channel volumes and mute flag, and the full-screen choice. The
// values live in the framework's preferences; the current profile's sound settings are
// applied to the sound manager whenever they change. The progress record of each profile
// is a binary value stored here for the game state.
//
// Preference keys (global = user -1, per profile = the profile's index):
//   "current_user"   global       int, index of the current profile (default 0)
//   "fullscreen"     global       int 0/1 (default 1)
//   "user_name"      per profile  string (default "Ombolo")
//   "volume_0".."volume_6"        int 0..1000, the channel volume times 1000 (default 649)
//   "sound_enabled"  per profile  int 0/1, 0 = muted (default 1)
//   "game_state"     per profile  binary, the progress record
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TPrefs;

namespace morvanto {

class Settings {
 public:
  static constexpr int kGlobal = -1;
  static constexpr int kMaxProfiles = 4;
  static constexpr int kVolumeChannels = 7;
  static constexpr int kDefaultStoredVolume = 649;
  // What a new profile gets for the music channel (0) and the others when the current
  // profile has stored nothing.
  static constexpr int kNewProfileMusicVolume = 800;
  static constexpr int kNewProfileVolume = 649;
  static constexpr const char* kDefaultUserName = "Ombolo";

  // Replaces any instance with a new one, then opens the 1024 x 768 display, full screen
  // unless the stored "fullscreen" says otherwise. Answers true.
  static bool Initialize();
  static Settings* GetInstance();
  static bool Exists();
  static void Destroy();

  virtual ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // --- the preferences, profile -1 being the global scope --------------------------------
  int GetInt(const std::string& key, int def, int profile) const;
  std::string GetStr(const std::string& key, const std::string& def, int profile) const;
  void SetInt(const std::string& key, int value, int profile, bool save);
  void SetStr(const std::string& key, const std::string& value, int profile, bool save);
  bool GetBool(const std::string& key, bool def, int profile) const;
  void SetBool(const std::string& key, bool value, int profile, bool save);
  // Writes every pending value to disk.
  bool SavePrefs();

  // Binary values of the current profile. Save writes to disk at once, or with
  // `background` hands the write to the preferences' background writer (TPrefs::
  // SavePrefsInBackground: the bytes are taken at once, the disk is not waited for).
  // Load succeeds only when the stored value has exactly `size` bytes.
  //
  // Every write for the current profile (these, its name, volumes and mute) is dropped,
  // with a log line, while there is no profile (the first run, or after the last one was
  // deleted): writing for a profile index creates that profile.
  void SaveBinary(const std::string& key, const void* data, uint32_t size, bool background = false);
  bool LoadBinary(const std::string& key, void* data, uint32_t size) const;

  // --- profiles ----------------------------------------------------------------------------
  unsigned GetUserCount() const;
  std::string GetUserName(int profile) const;
  std::string GetCurrentUserName() const;
  void SetCurrentUserName(const std::string& name);
  int GetCurrentUser() const;
  // Switching profile: an index outside the existing profiles is ignored (logged). A live
  // game state is saved first and re-created afterwards, so that it always holds the
  // current profile's progress; the sound settings of the new profile are applied.
  void SetCurrentUser(int profile);
  // Whether one of the profiles 0..3 has this name.
  bool IsUserNameUsed(const std::string& name) const;
  // Appends a profile with this name, copying the current profile's volumes and mute,
  // and makes it current (the game state switches with it, as above). The number of
  // profiles is not checked here: the dialogs keep the limit of four.
  void CreateUser(const std::string& name);
  // Removes a profile (ignored when there is no such profile). The current profile then
  // stays the same profile (one index lower when it came after the deleted one), or
  // becomes profile 0 when it was the deleted one; the game state switches with it.
  void DeleteUser(int profile);

  // --- sound ---------------------------------------------------------------------------------
  // The channel's volume, 0..1 (0 for a channel outside 0..6).
  float GetVolume(int channel) const;
  // Stores the volume (0..1, rounded to thousandths) unless that is what is stored already;
  // a channel outside 0..6 is ignored.
  void SetVolume(int channel, float volume);
  bool GetMute() const;
  void SetMute(bool mute);
  // Hands the current profile's mute flag and seven volumes to the sound manager (when
  // there is one).
  void ApplySoundSettings();

  // --- display ------------------------------------------------------------------------------
  bool IsFullscreen() const;
  // Switches the display when it differs, then stores what the display really took.
  void SetFullscreen(bool fullscreen);

  // The stored integer of a volume and back. A volume read and written back unchanged
  // stores the same integer: the write rounds to the nearest thousandth.
  static float StoredToVolume(int stored);
  static int VolumeToStored(float volume);

  // The owned preference store, for inspection.
  TPrefs& Prefs() { return *mPrefs; }

 private:
  Settings();
  void BindScriptFunctions();
  void UnbindScriptFunctions();
  static std::string VolumeKey(int channel);
  // The current profile when it exists, else -1 (logged with the key not stored).
  int ProfileToWrite(const std::string& key) const;

  std::unique_ptr<TPrefs> mPrefs;
  bool mBound = false;
};

}  // namespace morvanto
