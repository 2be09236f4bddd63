// Settings: profiles, volumes, mute and full screen in the preferences, their script
// functions, and the game state following profile switches.
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "state_test_env.h"

namespace morvanto {
namespace {

using statetest::StateTest;

// ---------------------------------------------------------------------------------------
// The stored integer of a volume

TEST(SettingsVolumeMapping, StoredValuesAndVolumes) {
  struct Case {
    float volume;
    int stored;
  };
  // The mapping scales by 1000, rounds to the nearest integer and clamps to 0..1000. So 0.0004
  // (0.4 scaled) stores 0 but 0.0006 (0.6 scaled) stores 1, where cutting off the fraction would
  // give 0 for both. NaN has a row of its own because it compares false with either bound, so a
  // plain clamp need not catch it.
  const std::vector<Case> writes = {
      {0.0f, 0},    {1.0f, 1000}, {0.65f, 650}, {0.649f, 649}, {0.8f, 800},
      {0.5f, 500},  {0.0004f, 0}, {0.0006f, 1}, {-0.5f, 0},    {1.5f, 1000},
      {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 1000}};
  for (const Case& c : writes) {
    EXPECT_EQ(Settings::VolumeToStored(c.volume), c.stored) << c.volume;
  }
  EXPECT_FLOAT_EQ(Settings::StoredToVolume(649), 0.649f);
  EXPECT_EQ(Settings::StoredToVolume(-20), 0.0f);
  EXPECT_EQ(Settings::StoredToVolume(1500), 1.0f);
}

TEST(SettingsVolumeMapping, EveryStoredValueSurvivesAReadAndAWrite) {
  // A read answers k / 1000 in single precision, often just below it (649 reads as a
  // value below 0.649); writing that back must store k again, not k - 1.
  for (int stored = 0; stored <= 1000; ++stored) {
    ASSERT_EQ(Settings::VolumeToStored(Settings::StoredToVolume(stored)), stored);
  }
}

// ---------------------------------------------------------------------------------------
// With a framework

class SettingsTest : public StateTest {
 protected:
  // Looks the instance up on every call, since tests run Settings::Initialize more than once and a
  // reference kept across that could point at the earlier object.
  Settings& S() { return *Settings::GetInstance(); }
  // The default -12345 is a value no test stores, so getting it back means the key is absent,
  // which a default of 0 could not show. Profile -1 addresses keys that belong to no profile, such
  // as current_user and fullscreen.
  int Stored(const std::string& key, int profile) { return S().GetInt(key, -12345, profile); }
};

TEST_F(SettingsTest, FirstRunHasNoProfileAndAppliesNothing) {
  ExtendedSoundManager::Create();
  ExtendedSoundManager* sound = ExtendedSoundManager::GetInstance();
  // A marker set before Settings starts: if Initialize pushed default volumes into the sound
  // manager, 0.123 would be overwritten.
  sound->SetTypeVolume(1, 0.123f);
  ASSERT_TRUE(Settings::Initialize());
  EXPECT_EQ(S().GetUserCount(), 0u);
  EXPECT_EQ(Stored("current_user", -1), -12345) << "stays unset";
  // Index 0 is also the answer when there are no profiles, so only GetUserCount tells whether
  // profile 0 exists.
  EXPECT_EQ(S().GetCurrentUser(), 0);
  EXPECT_FLOAT_EQ(sound->GetTypeVolume(1), 0.123f) << "no sound settings applied";
  EXPECT_EQ(S().GetCurrentUserName(), "Ombolo");
}

TEST_F(SettingsTest, NewProfileDefaultsAndCopiesOfTheCurrentProfile) {
  ExtendedSoundManager::Create();
  ExtendedSoundManager* sound = ExtendedSoundManager::GetInstance();
  Settings::Initialize();
  S().CreateUser("Ann");
  EXPECT_EQ(S().GetUserCount(), 1u);
  EXPECT_EQ(S().GetCurrentUser(), 0);
  EXPECT_EQ(S().GetUserName(0), "Ann");
  EXPECT_EQ(Stored("volume_0", 0), 800);
  for (int channel = 1; channel < 7; ++channel) {
    EXPECT_EQ(Stored("volume_" + std::to_string(channel), 0), 649) << channel;
  }
  EXPECT_EQ(Stored("sound_enabled", 0), 1);
  EXPECT_FLOAT_EQ(sound->GetTypeVolume(0), 0.8f);
  EXPECT_FLOAT_EQ(sound->GetTypeVolume(6), 0.649f);
  EXPECT_FALSE(sound->IsMuted());

  // These changes are made while Ann is current, so they go to profile 0 and to the live sound
  // manager. Creating Bea then copies them: volume_3 is 250 for profile 1, while the untouched
  // volume_0 keeps its default of 800.
  S().SetVolume(3, 0.25f);
  S().SetMute(true);
  EXPECT_TRUE(sound->IsMuted());
  EXPECT_FLOAT_EQ(sound->GetTypeVolume(3), 0.25f);
  S().CreateUser("Bea");
  EXPECT_EQ(S().GetCurrentUser(), 1);
  EXPECT_EQ(S().GetCurrentUserName(), "Bea");
  EXPECT_EQ(Stored("volume_3", 1), 250);
  EXPECT_EQ(Stored("volume_0", 1), 800);
  // sound_enabled holds the opposite of mute: 1 while sound is on, 0 once muted.
  EXPECT_EQ(Stored("sound_enabled", 1), 0);
  EXPECT_TRUE(S().GetMute());

  EXPECT_TRUE(S().IsUserNameUsed("Ann"));
  EXPECT_TRUE(S().IsUserNameUsed("Bea"));
  EXPECT_FALSE(S().IsUserNameUsed("ann"));
}

TEST_F(SettingsTest, AVolumeReadAndWrittenBackStoresNothingNew) {
  Settings::Initialize();
  S().CreateUser("Ann");
  // The last argument saves at once, leaving the preferences with no unsaved changes. The checks
  // below need that starting point to show whether SetVolume wrote anything.
  S().SetInt("volume_2", 649, 0, true);
  S().SetInt("volume_4", 500, 0, true);
  ASSERT_FALSE(S().Prefs().HasUnsavedChanges());
  // GetVolume answers 0.649f, which maps back to 649, the value already stored, so the write must
  // be skipped.
  S().SetVolume(2, S().GetVolume(2));
  S().SetVolume(4, 0.5f);
  EXPECT_EQ(Stored("volume_2", 0), 649);
  EXPECT_EQ(Stored("volume_4", 0), 500);
  EXPECT_FALSE(S().Prefs().HasUnsavedChanges()) << "nothing was written";

  S().SetVolume(2, 0.3f);
  EXPECT_EQ(Stored("volume_2", 0), 300);
  EXPECT_TRUE(S().Prefs().HasUnsavedChanges()) << "volumes are written with the save flag off";
  // Channels outside the seven are not settings.
  S().SetVolume(7, 0.5f);
  S().SetVolume(-1, 0.5f);
  EXPECT_EQ(Stored("volume_7", 0), -12345);
  EXPECT_EQ(S().GetVolume(7), 0.0f);
}

// Deleting a profile shifts the later ones down by one, and the current index has to follow its
// profile. With current 3 and deleted 1, p3 moves to index 2 and stays current. Deleting the
// current profile falls back to index 0, and deleting a later one changes nothing.
TEST_F(SettingsTest, CurrentProfileAfterDeletes) {
  struct Case {
    int current;
    int deleted;
    int expected;
    std::vector<std::string> namesAfter;
  };
  const std::vector<Case> cases = {
      {3, 1, 2, {"p0", "p2", "p3"}},
      {2, 2, 0, {"p0", "p1", "p3"}},
      {0, 2, 0, {"p0", "p1", "p3"}},
      {1, 0, 0, {"p1", "p2", "p3"}},
      {3, 3, 0, {"p0", "p1", "p2"}},
      {2, 9, 2, {"p0", "p1", "p2", "p3"}},   // no such profile: nothing happens
      {2, -1, 2, {"p0", "p1", "p2", "p3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("current " + std::to_string(c.current) + ", deleting " + std::to_string(c.deleted));
    // Without this reset the four profiles of the previous case would still be on disk, and
    // Initialize would read them back and throw off the indices.
    TPrefs(false).SavePrefs();  // an empty store on disk
    Settings::Initialize();
    for (const char* name : {"p0", "p1", "p2", "p3"}) S().CreateUser(name);
    // Each CreateUser makes the new profile current, so the loop above ends on index 3 and the
    // case's own index must be set explicitly.
    S().SetCurrentUser(c.current);
    ASSERT_EQ(S().GetCurrentUser(), c.current);
    S().DeleteUser(c.deleted);
    EXPECT_EQ(S().GetCurrentUser(), c.expected);
    ASSERT_EQ(S().GetUserCount(), c.namesAfter.size());
    for (size_t i = 0; i < c.namesAfter.size(); ++i) {
      EXPECT_EQ(S().GetUserName(static_cast<int>(i)), c.namesAfter[i]);
    }
  }
}

TEST_F(SettingsTest, AProfileIndexOutsideTheProfilesIsNeitherMadeCurrentNorKept) {
  {
    TPrefs prefs(false);
    prefs.SetStr("user_name", "a", 0, false);
    prefs.SetStr("user_name", "b", 1, false);
    // Only this call saves, and it takes the two pending names to disk with it. The scope then
    // ends before Settings reads the file.
    prefs.SetInt("current_user", 3, -1, true);
  }
  Settings::Initialize();
  // Profile 3 does not exist: writing for it would create two empty profiles.
  EXPECT_EQ(S().GetCurrentUser(), 0);
  // The corrected index is on disk without a SavePrefs call, so the next start does not meet the
  // bad one again.
  EXPECT_EQ(PrefsOnDisk()->GetInt("current_user", -1, -1), 0);
  S().SetCurrentUser(1);
  EXPECT_EQ(S().GetCurrentUser(), 1);
  S().SetCurrentUser(2);
  S().SetCurrentUser(-1);
  EXPECT_EQ(S().GetCurrentUser(), 1);
  EXPECT_EQ(S().GetUserCount(), 2u);
}

TEST_F(SettingsTest, FullScreenStoresWhatTheDisplayTook) {
  Settings::Initialize();
  // Headless refuses full screen.
  S().SetFullscreen(true);
  EXPECT_FALSE(S().IsFullscreen());
  // The default is -1, so reading 0 proves that the refused state was really written and the key
  // is not just missing.
  EXPECT_EQ(PrefsOnDisk()->GetInt("fullscreen", -1, -1), 0);
}

TEST_F(SettingsTest, ScriptFunctions) {
  ExtendedSoundManager::Create();
  Settings::Initialize();
  EXPECT_EQ(Lua("get_user_count()"), "0");
  // Creating a profile from script also makes it current, which is why the current index is 1
  // afterwards.
  LuaRun("create_user('Ann') create_user('Bob')");
  EXPECT_EQ(Lua("get_user_count()"), "2");
  EXPECT_EQ(Lua("get_current_user()"), "1");
  EXPECT_EQ(Lua("get_user_name(0)"), "Ann");
  EXPECT_EQ(Lua("get_current_user_name()"), "Bob");
  LuaRun("set_current_user_name('Bobby')");
  EXPECT_EQ(S().GetUserName(1), "Bobby");
  LuaRun("set_current_user(0)");
  EXPECT_EQ(Lua("get_current_user()"), "0");
  LuaRun("set_volume(5, 0.25)");
  EXPECT_EQ(Stored("volume_5", 0), 250);
  EXPECT_EQ(Lua("string.format('%.3f', get_volume(5))"), "0.250");
  EXPECT_FLOAT_EQ(ExtendedSoundManager::GetInstance()->GetTypeVolume(5), 0.25f);
  EXPECT_EQ(Lua("get_mute()"), "false");
  LuaRun("set_mute(true)");
  EXPECT_EQ(Lua("get_mute()"), "true");
  EXPECT_TRUE(ExtendedSoundManager::GetInstance()->IsMuted());
  EXPECT_EQ(Lua("is_fullscreen()"), "false");
  LuaRun("set_fullscreen(true)");
  EXPECT_EQ(Lua("is_fullscreen()"), "false");
  EXPECT_EQ(Stored("fullscreen", -1), 0);
  // Removes the current profile 0, so Bobby moves from index 1 to 0.
  LuaRun("delete_user(0)");
  EXPECT_EQ(Lua("get_user_count()"), "1");
  EXPECT_EQ(Lua("get_user_name(0)"), "Bobby");

  // Destroy has to take the script functions away as well, as a global left behind would still
  // lead to the destroyed settings. Nothing after this line may use S().
  Settings::Destroy();
  for (const char* name : {"create_user", "delete_user", "get_user_count", "get_user_name",
                           "get_current_user", "set_current_user", "get_current_user_name",
                           "set_current_user_name", "get_volume", "set_volume", "get_mute",
                           "set_mute", "is_fullscreen", "set_fullscreen"}) {
    EXPECT_EQ(Lua("type(" + std::string(name) + ")"), "nil") << name;
  }
}

TEST_F(SettingsTest, WhatARestartFindsOnDisk) {
  Settings::Initialize();
  S().CreateUser("Ann");
  S().CreateUser("Bob");
  S().SetMute(true);
  // Has to come after SetMute, which saves by itself: in the other order that save would carry the
  // volume to disk too.
  S().SetVolume(1, 0.4f);  // pending until the next write
  Settings::Initialize();  // the program ends without saving and starts again
  EXPECT_EQ(S().GetUserCount(), 2u);
  EXPECT_EQ(S().GetCurrentUser(), 1);
  EXPECT_EQ(S().GetCurrentUserName(), "Bob");
  EXPECT_TRUE(S().GetMute());
  EXPECT_EQ(Stored("volume_1", 1), 649) << "a volume change alone is not written";

  S().SetVolume(1, 0.4f);
  S().SavePrefs();
  Settings::Initialize();
  EXPECT_EQ(Stored("volume_1", 1), 400);
  EXPECT_EQ(PrefsOnDisk()->GetStr("user_name", "", 0), "Ann");
}

// ---------------------------------------------------------------------------------------
// Profile switches and the live game state

class SettingsGameStateTest : public SettingsTest {
 protected:
  // Opens the preferences from disk on each call, so it sees saved progress only, not the stars
  // held by the live game state. -1 means no record could be loaded, which differs from a stored
  // record with 0 stars.
  int StoredStars(int profile) {
    std::unique_ptr<TPrefs> prefs = PrefsOnDisk();
    auto record = std::make_unique<ProgressRecord>();
    if (LoadProgressRecord(*prefs, profile, *record) != ProgressLoadResult::kLoaded) return -1;
    return record->stars;
  }
  GameState& G() { return *GameState::Instance(); }
};

TEST_F(SettingsGameStateTest, SwitchingProfileSavesTheOldProgressAndLoadsTheNew) {
  Settings::Initialize();
  S().CreateUser("Ann");
  S().CreateUser("Bob");
  // Bob became current when he was created. Going back to Ann before the game state starts makes
  // it hold her progress.
  S().SetCurrentUser(0);
  GameState::Initialize();
  G().AddStars(7);  // not saved yet

  // The old progress must be saved while index 0 is still current; saved after the switch, Ann's 7
  // stars would land in Bob's profile.
  LuaRun("set_current_user(1)");
  ASSERT_TRUE(GameState::Exists()) << "the game state follows the switch";
  EXPECT_EQ(G().GetStars(), 0) << "Bob's progress";
  EXPECT_EQ(StoredStars(0), 7) << "Ann's progress was saved before the switch";
  G().AddStars(3);
  G().Save();
  EXPECT_EQ(StoredStars(0), 7) << "Bob's save stays in Bob's profile";
  EXPECT_EQ(StoredStars(1), 3);

  LuaRun("set_current_user(5)");  // no such profile
  EXPECT_EQ(S().GetCurrentUser(), 1);
  EXPECT_EQ(G().GetStars(), 3);
}

TEST_F(SettingsGameStateTest, CreatingAndDeletingProfilesWithALiveGameState) {
  Settings::Initialize();
  S().CreateUser("Ann");
  GameState::Initialize();
  G().AddStars(4);
  // Unlike volumes and mute, progress is not copied from the current profile: Ann's 4 stars are
  // saved under index 0 and Bob starts from 0.
  LuaRun("create_user('Bob')");
  EXPECT_EQ(S().GetCurrentUser(), 1);
  ASSERT_TRUE(GameState::Exists());
  EXPECT_EQ(G().GetStars(), 0) << "a new profile starts a new record";
  EXPECT_EQ(G().Record().level, 1u);
  EXPECT_EQ(StoredStars(0), 4);
  G().AddStars(9);

  // Bob's 9 stars are still unsaved here. They must survive the deletion and end up under his new
  // index 0, replacing the 4 stars Ann had there.
  LuaRun("delete_user(0)");  // Bob moves to index 0 and stays current
  EXPECT_EQ(S().GetCurrentUser(), 0);
  EXPECT_EQ(S().GetCurrentUserName(), "Bob");
  ASSERT_TRUE(GameState::Exists());
  EXPECT_EQ(G().GetStars(), 9);
  EXPECT_EQ(StoredStars(0), 9);
}

TEST_F(SettingsGameStateTest, WithoutAProfileNothingIsWrittenForOne) {
  // Any write for a profile index creates that profile: with none, a save of the
  // progress, a name, a volume or the mute would bring a profile named "Ombolo" into
  // being and push the player's own to number 1.
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"a new game state saves", [] { GameState::Initialize(); }},
      {"progress saved", [this] { GameState::Initialize(); G().AddStars(2); G().Save(); }},
      {"a screen record stored", [this] {
         GameState::Initialize();
         G().OpenSceneRecord(1);
         auto r = std::make_unique<ScreenRecord>();
         // A failing ASSERT returns from this lambda only, so the checks in the loop below still
         // run for the case.
         ASSERT_TRUE(G().FindSceneRecord(*r, 1));
         G().StoreScreenRecord(*r, true);
       }},
      {"a tip marked", [this] { GameState::Initialize(); G().MarkTipShown(3); }},
      {"a name", [] { LuaRun("set_current_user_name('Zed')"); }},
      {"a volume, then a save", [this] { S().SetVolume(2, 0.3f); S().SavePrefs(); }},
      {"the mute", [this] { S().SetMute(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPrefs(false).SavePrefs();  // an empty store on disk
    Settings::Initialize();
    c.act();
    EXPECT_EQ(S().GetUserCount(), 0u);
    EXPECT_EQ(PrefsOnDisk()->GetNumUsers(), 0);
    // Also runs for the cases that never started a game state. It keeps one case's state from
    // living on into the next case's Settings::Initialize.
    GameState::Deinitialize();
  }

  // The player's first profile is then profile 0, and its progress is saved there.
  Settings::Initialize();
  // The game state starts before any profile exists, so it has to pick up profile 0 when Ann is
  // created.
  GameState::Initialize();
  LuaRun("create_user('Ann')");
  EXPECT_EQ(S().GetUserCount(), 1u);
  EXPECT_EQ(S().GetCurrentUser(), 0);
  G().AddStars(5);
  G().Save();
  EXPECT_EQ(StoredStars(0), 5);
  EXPECT_EQ(PrefsOnDisk()->GetNumUsers(), 1);
}

TEST_F(SettingsGameStateTest, DeletingTheLastProfileWithALiveGameStateLeavesNone) {
  Settings::Initialize();
  S().CreateUser("Ann");
  GameState::Initialize();
  G().AddStars(4);
  // No profile is left to switch to, yet a game state must still exist. It starts with 0 stars,
  // not the deleted profile's 4, and its later save must not create a profile.
  LuaRun("delete_user(0)");
  ASSERT_TRUE(GameState::Exists()) << "the game state follows the switch";
  EXPECT_EQ(G().GetStars(), 0);
  G().AddStars(1);
  G().Save();
  EXPECT_EQ(S().GetUserCount(), 0u);
  EXPECT_EQ(PrefsOnDisk()->GetNumUsers(), 0);
  LuaRun("create_user('Bob')");
  EXPECT_EQ(S().GetCurrentUserName(), "Bob");
  // A count of 1 shows that Bob is the only profile, so the save made without one left nothing
  // behind.
  EXPECT_EQ(S().GetUserCount(), 1u);
}

}  // namespace
}  // namespace morvanto
