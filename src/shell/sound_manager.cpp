#include "shell/sound_manager.h"

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/script.h"
#include "fw/sound.h"
#include "fw/windowmanager.h"
#include "shell/script_binding.h"
#include "shell/table_readers.h"

namespace morvanto {

namespace {

ExtendedSoundManager* gManager = nullptr;

// The window manager's script, or null before the framework has started (or while it
// shuts down).
TScript* MainScript() {
  TPlatform* platform = TPlatform::GetInstance();
  TWindowManager* windows = platform != nullptr ? platform->GetWindowManager() : nullptr;
  return windows != nullptr ? windows->GetScript() : nullptr;
}

TSoundManager* FrameworkSound() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform != nullptr ? platform->GetSoundManager() : nullptr;
}

// play_from_database(name, loop, volume, channel, fade_in): whether a sound came back;
// the sound plays on under the manager. The fade-in arrives as an unsigned (a negative
// number is 0).
bool PlayFromDatabaseForScript(const std::string& name, bool loop, float volume, int channel,
                               unsigned fadeInMs) {
  return static_cast<bool>(PlayFromDatabase(name, loop, volume, channel, fadeInMs));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Singleton

void ExtendedSoundManager::Create() {
  Destroy();
  new ExtendedSoundManager();  // sets the singleton
}

ExtendedSoundManager* ExtendedSoundManager::GetInstance() { return gManager; }

void ExtendedSoundManager::Destroy() {
  // The destructor clears the singleton.
  delete gManager;
}

ExtendedSoundManager::ExtendedSoundManager() {
  for (float& v : mTypeVolumes) v = kDefaultTypeVolume;
  LoadDatabase();
  gManager = this;
  mClock.Start();
  // Each instance's volume already carries its type's volume; the framework's type
  // volumes stay neutral so that the player's setting is not applied twice.
  if (TSoundManager* sound = FrameworkSound()) {
    sound->SetVolume(1.0f);
    for (int type = 0; type < kSoundTypeCount; ++type)
      sound->SetTypeVolume(kFrameworkSoundTypeBase + type, 1.0f);
  }
  if (TPlatform* platform = TPlatform::GetInstance()) {
    mRandom.Seed(platform->Rand());
    platform->AdoptTask(this);
    mAdopted = true;
  }
  BindScriptFunction(true);
}

ExtendedSoundManager::~ExtendedSoundManager() {
  if (gManager == this) gManager = nullptr;
  BindScriptFunction(false);
  if (mAdopted) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->OrphanTask(this);
  }
  StopAll();
  mClock.Pause();
}

void ExtendedSoundManager::LoadDatabase() {
  TScript* script = MainScript();
  if (script == nullptr) {
    WriteDbg("Sound manager: no script to read %s from; the sound database is empty",
             kDatabaseScript);
    return;
  }
  RunConfigurationScript(kDatabaseScript, this, &ExtendedSoundManager::LoadDatabaseTable);
}

void ExtendedSoundManager::LoadDatabaseTable(TLuaTable* table) {
  if (table == nullptr) {
    WriteDbg("Sound manager: %s returned no table; the sound database is empty",
             kDatabaseScript);
    return;
  }
  mDatabase.Load(table);
}

void ExtendedSoundManager::BindScriptFunction(bool bind) {
  TScript* script = MainScript();
  if (script == nullptr) return;
  if (bind)
    BindFunction(script, kPlayFunction, &PlayFromDatabaseForScript);
  else
    UnbindFunction(script, kPlayFunction);
}

// ---------------------------------------------------------------------------------------
// Instances and volumes

void ExtendedSoundManager::AddInstance(const boost::shared_ptr<ExtendedSoundInstance>& instance) {
  if (instance) mInstances.push_back(instance);
}

void ExtendedSoundManager::Update() {
  UpdateMusic();
  for (auto it = mInstances.begin(); it != mInstances.end();) {
    if ((*it)->UpdateVolume()) {
      ++it;
      continue;
    }
    (*it)->Stop();
    it = mInstances.erase(it);
  }
}

bool ExtendedSoundManager::Run() {
  Update();
  return true;
}

float ExtendedSoundManager::GetTypeVolume(SoundType type) const {
  if (type < 0 || type >= kSoundTypeCount) return 0.0f;
  return mTypeVolumes[type];
}

void ExtendedSoundManager::SetTypeVolume(SoundType type, float value) {
  if (type < 0 || type >= kSoundTypeCount) return;
  if (value == mTypeVolumes[type]) return;
  mTypeVolumes[type] = value;
  Update();
}

void ExtendedSoundManager::SetMute(bool muted) {
  mMuted = muted;
  Update();
  if (TSoundManager* sound = FrameworkSound()) sound->SetVolume(muted ? 0.0f : 1.0f);
}

void ExtendedSoundManager::SetActive(bool active) {
  if (active == mActive) return;
  for (const auto& instance : mInstances) instance->MarkDirty();
  mActive = active;
}

void ExtendedSoundManager::StopAll() {
  // Stopping may release the last outside reference; the list keeps each alive meanwhile.
  for (const auto& instance : mInstances) instance->Stop();
  mInstances.clear();
}

void ExtendedSoundManager::StopChannel(int channel) {
  for (auto it = mInstances.begin(); it != mInstances.end();) {
    if ((*it)->GetChannel() != channel) {
      ++it;
      continue;
    }
    (*it)->Stop();
    it = mInstances.erase(it);
  }
}

// ---------------------------------------------------------------------------------------
// Music

void ExtendedSoundManager::UpdateMusic() {
  if (mCurrentMusic) {
    if (!mCurrentMusic->IsStopped()) return;
    mMusicEndTime = mClock.GetTime();
    mCurrentMusic.reset();
  }
  if (uint32_t(mClock.GetTime() - mMusicEndTime) < mMusicPeriod) return;
  boost::shared_ptr<ExtendedSound> next = ChooseNextTrack();
  if (!next) return;
  mCurrentMusic = next->Play(false, 1.0f, 0, 0, 0);
  mPreviousTrack = next;
}

boost::shared_ptr<ExtendedSound> ExtendedSoundManager::ChooseNextTrack() {
  const size_t n = mPlaylist.size();
  if (n == 0) return {};
  if (n == 1) return mPlaylist[0];
  if (n == 2) {
    if (mPreviousTrack && mPlaylist[0]->IsSameSound(mPreviousTrack)) return mPlaylist[1];
    return mPlaylist[0];
  }
  // Draw until the track differs from the previous one. When every track is the previous
  // one there is nothing else to draw: the previous track plays again. The draws are
  // bounded so that the choice always ends, whatever the generator does.
  const boost::shared_ptr<ExtendedSound>* other = nullptr;
  if (mPreviousTrack) {
    for (const auto& track : mPlaylist)
      if (!track->IsSameSound(mPreviousTrack)) {
        other = &track;
        break;
      }
  }
  constexpr int kMaxDraws = 1000;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    size_t index = size_t(mRandom.RandDouble() * double(n));
    if (index >= n) index = n - 1;
    if (!mPreviousTrack || !mPlaylist[index]->IsSameSound(mPreviousTrack))
      return mPlaylist[index];
    if (other == nullptr) return mPreviousTrack;
  }
  return *other;
}

void ExtendedSoundManager::SetMusicPlaylist(const Playlist& tracks) {
  mPlaylist = tracks;
  if (!mCurrentMusic) return;  // the next track starts through UpdateMusic
  boost::shared_ptr<ExtendedSound> next = ChooseNextTrack();
  if (next && next->IsSameSound(mCurrentMusic)) return;  // plays on unchanged
  mCurrentMusic->FadeOut(kCrossFadeMs);
  if (!next) return;  // the fading track stays current until it has stopped
  mCurrentMusic = next->Play(false, 1.0f, 0, kCrossFadeMs, 0);
  mPreviousTrack = next;
}

void ExtendedSoundManager::FadeOutMusic(uint32_t ms) {
  if (mCurrentMusic) {
    mCurrentMusic->FadeOut(ms);
    mCurrentMusic.reset();
  }
  mMusicEndTime = mClock.GetTime();
}

void ExtendedSoundManager::PushMusicPlaylist() {
  mPlaylistStack.push_back(mPlaylist);
  mPeriodStack.push_back(mMusicPeriod);
}

void ExtendedSoundManager::PopMusicPlaylist() {
  if (mPlaylistStack.empty() || mPeriodStack.empty()) return;
  mMusicPeriod = mPeriodStack.back();
  // A copy: the stack entry goes before the playlist is used.
  const Playlist tracks = mPlaylistStack.back();
  mPlaylistStack.pop_back();
  mPeriodStack.pop_back();
  SetMusicPlaylist(tracks);
}

// ---------------------------------------------------------------------------------------
// Free functions

boost::shared_ptr<ExtendedSoundInstance> PlayFromDatabase(const str& name, bool loop,
                                                          float volume, int channel,
                                                          uint32_t fadeInMs) {
  ExtendedSoundManager* manager = ExtendedSoundManager::GetInstance();
  if (manager == nullptr) return {};
  return manager->GetDatabase().Play(name, loop, volume, channel, fadeInMs);
}

void LoadMusicPlaylist(const TLuaTable* table) {
  if (table == nullptr) return;
  std::vector<str> names;
  ReadStringList(names, table);
  ExtendedSoundManager::Playlist tracks;
  for (const str& name : names)
    tracks.push_back(CreateExtendedSound(name, /*streamed=*/true, kSoundTypeMusic));
  if (ExtendedSoundManager* manager = ExtendedSoundManager::GetInstance())
    manager->SetMusicPlaylist(tracks);
}

}  // namespace morvanto
