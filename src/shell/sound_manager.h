// The sound manager: the one owner of all playback. It keeps every live sound instance
// and updates its volume once a frame as a framework task, holds the seven type volumes
// and the mute flag of the settings, plays background music from a playlist with a pause
// between tracks and a cross-fade when the playlist changes, keeps a stack of saved
// playlists, owns the global sound database ("scripts/common_sounds.lua") and binds the
// script function play_from_database(name, loop, volume, channel, fade_in) -> boolean.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/task.h"
#include "fw/time.h"
#include "fw/types.h"
#include "shell/extended_sound.h"
#include "shell/sound_database.h"

class TLuaTable;

namespace morvanto {

class ExtendedSoundManager : public TTask {
 public:
  using Playlist = std::vector<boost::shared_ptr<ExtendedSound>>;
  using InstanceList = std::list<boost::shared_ptr<ExtendedSoundInstance>>;

  static constexpr float kDefaultTypeVolume = 0.65f;
  static constexpr uint32_t kCrossFadeMs = 2000;
  static constexpr const char* kDatabaseScript = "scripts/common_sounds.lua";
  static constexpr const char* kPlayFunction = "play_from_database";

  // Replaces any existing manager with a new one (the singleton). Needs a started
  // platform: the database script runs on the window manager's script and the manager is
  // adopted as a task.
  static void Create();
  static ExtendedSoundManager* GetInstance();
  static void Destroy();

  ~ExtendedSoundManager() override;
  ExtendedSoundManager(const ExtendedSoundManager&) = delete;
  ExtendedSoundManager& operator=(const ExtendedSoundManager&) = delete;

  // The millisecond clock of every fade, the music timing and the ambient sounds.
  TClock* GetClock() { return &mClock; }
  TRandom* GetRandom() { return &mRandom; }

  // --- instances and volumes -----------------------------------------------------------
  void AddInstance(const boost::shared_ptr<ExtendedSoundInstance>& instance);
  // The per-frame work: the music step, then every instance's volume; instances that
  // are over leave the list.
  void Update();
  bool Run() override;

  // Types outside 0..6 have volume 0 and cannot be set.
  float GetTypeVolume(SoundType type) const;
  // An unchanged value does nothing; otherwise stored, applied, and given to the framework.
  void SetTypeVolume(SoundType type, float value);
  bool IsMuted() const { return mMuted; }
  // Always applied, also when unchanged.
  void SetMute(bool muted);
  // On a change every instance sends its volume to the framework again at the next update.
  void SetActive(bool active);
  bool IsActive() const { return mActive; }
  // Stops every instance; the music follows again after the music period.
  void StopAll();
  // Stops and drops the instances of one channel; the others keep their order.
  void StopChannel(int channel);
  const InstanceList& GetInstances() const { return mInstances; }

  // --- music ---------------------------------------------------------------------------
  // Replaces the playlist; a playing track that is not drawn again cross-fades (2000 ms)
  // into the drawn one, or fades out when the list is empty.
  void SetMusicPlaylist(const Playlist& tracks);
  const Playlist& GetMusicPlaylist() const { return mPlaylist; }
  // The silence between two tracks.
  void SetMusicPeriod(uint32_t ms) { mMusicPeriod = ms; }
  uint32_t GetMusicPeriod() const { return mMusicPeriod; }
  // Fades the current track out and forgets it; the period counts from now.
  void FadeOutMusic(uint32_t ms);
  // Saves the playlist and period; Pop restores the last saved pair (nothing when none).
  void PushMusicPlaylist();
  void PopMusicPlaylist();
  size_t GetPlaylistStackSize() const { return mPlaylistStack.size(); }
  const boost::shared_ptr<ExtendedSoundInstance>& GetCurrentMusic() const {
    return mCurrentMusic;
  }

  // --- the global database -------------------------------------------------------------
  SoundDatabase& GetDatabase() { return mDatabase; }

 private:
  ExtendedSoundManager();
  void LoadDatabase();
  void LoadDatabaseTable(TLuaTable* table);
  void UpdateMusic();
  boost::shared_ptr<ExtendedSound> ChooseNextTrack();
  void BindScriptFunction(bool bind);

  boost::shared_ptr<ExtendedSoundInstance> mCurrentMusic;
  boost::shared_ptr<ExtendedSound> mPreviousTrack;
  Playlist mPlaylist;
  uint32_t mMusicPeriod = 0;
  uint32_t mMusicEndTime = 0;
  SoundDatabase mDatabase;
  TClock mClock;
  TRandom mRandom;
  InstanceList mInstances;
  float mTypeVolumes[kSoundTypeCount];
  bool mMuted = false;
  bool mActive = true;
  std::list<Playlist> mPlaylistStack;
  std::list<uint32_t> mPeriodStack;
  bool mAdopted = false;
};

// Plays one sound of a group of the global database; empty when there is no manager, no
// such group or the group is empty.
boost::shared_ptr<ExtendedSoundInstance> PlayFromDatabase(const str& name, bool loop,
                                                          float volume, int channel,
                                                          uint32_t fadeInMs);

// Reads a window style's "music" table: the non-empty strings at 1..size become streamed
// music sounds, in index order, and the manager's playlist. A null table does nothing.
void LoadMusicPlaylist(const TLuaTable* table);

}  // namespace morvanto
