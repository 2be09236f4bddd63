// The sound manager, headless: type volumes and mute as the framework receives them, the
// active flag, channels, the music playlist with its period, cross-fade and stack, and the
// script function play_from_database.
#include <set>
#include <string>
#include <vector>

#include "shell/helpers.h"
#include "sound_fixture.h"

namespace morvanto {
namespace {

using soundfixture::SoundManagerFixture;
using Playlist = ExtendedSoundManager::Playlist;

// Drives the sound manager through virtual time: a test changes a setting, runs frames with Run,
// then reads back instance volumes, the mixer's state or captured samples, so expected times are
// exact sums of 10 ms frames. WriteContent lays down constant-level files whose lengths and levels
// are the numbers the tests calculate with. RecordTracks and Names condense a run of music into a
// short string, while LuaBool and LuaString fetch what script statements leave in globals. A test
// that recreates or destroys the manager has to refresh or clear the inherited pointer before
// using it again.
class SoundManagerTest : public SoundManagerFixture {
 protected:
  // Lengths and levels matter to the tests below. The 5000 ms tracks outlast a 2000 ms cross-fade,
  // the 1000 ms ones let a playlist turn over quickly, and the opposite signs of long_a and long_b
  // show in a captured sample which of them is heard.
  void WriteContent() override {
    WriteLevel("sounds/loop.wav", 500, 0.5f);
    WriteLevel("sounds/one.wav", 300, 0.5f);
    WriteLevel("sounds/two.wav", 300, 0.25f);
    WriteLevel("music/a.wav", 1000, 0.3f);
    WriteLevel("music/b.wav", 1000, 0.3f);
    WriteLevel("music/c.wav", 1000, 0.3f);
    WriteLevel("music/long_a.wav", 5000, 0.4f);
    WriteLevel("music/long_b.wav", 5000, -0.2f);
    // The empty group exists but holds no sound, which is a different case from a name the table
    // lacks; both must make play_from_database return false.
    WriteDatabase(
        "return {\n"
        "  click = { 'sounds/one.wav', 'sounds/two.wav' },\n"
        "  empty = {},\n"
        "  loop = { 'sounds/loop.wav' },\n"
        "}\n");
  }

  // The second argument selects streaming instead of preloading. Each call makes a new sound
  // object, so tracks of one file are matched by name, not by pointer.
  static boost::shared_ptr<ExtendedSound> Track(const std::string& name) {
    return ExtendedSound::Create("music/" + name + ".wav", true, kSoundTypeMusic);
  }
  boost::shared_ptr<ExtendedSound> Effect() {
    return ExtendedSound::Create("sounds/loop.wav", false, kSoundTypeEffect);
  }

  // Runs `ms` of frames and writes down every track that starts, with the virtual time of
  // its start.
  struct Start {
    std::string name;
    uint32_t at;
  };
  // Looks at the current music once after each frame and compares instances rather than names, so
  // a file that follows itself still counts as a new start. A track already playing on entry is
  // not recorded, and a gap without music resets the comparison to null.
  std::vector<Start> RecordTracks(uint32_t ms) {
    std::vector<Start> starts;
    boost::shared_ptr<ExtendedSoundInstance> last = manager->GetCurrentMusic();
    for (uint32_t t = 0; t < ms; t += soundfixture::kStepMs) {
      platform->RunFrame();
      const auto& current = manager->GetCurrentMusic();
      if (current && current != last) starts.push_back({current->GetSound()->GetName(), Now()});
      last = current;
    }
    return starts;
  }
  static std::string Names(const std::vector<Start>& starts) {
    std::string out;
    // Cuts "music/" (6 characters) from the front and ".wav" (4) from the end: "music/a.wav" has
    // 11 characters, so substr(6, 1) gives "a". A name of any other shape gives a wrong piece.
    for (const Start& s : starts) out += s.name.substr(6, s.name.size() - 10) + " ";
    return out;
  }

  // Lua counts only nil and false as false, so a missing global reads the same as false here;
  // tests that must tell them apart also check type(r). The pop keeps the shared stack balanced.
  bool LuaBool(const char* global) {
    lua_State* L = Script()->GetMainState();
    lua_getfield(L, LUA_GLOBALSINDEX, global);
    const bool b = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return b;
  }
  std::string LuaString(const char* global) {
    lua_State* L = Script()->GetMainState();
    lua_getfield(L, LUA_GLOBALSINDEX, global);
    // lua_tostring gives null for nil, booleans and tables, which becomes an empty string. The
    // text is copied before the pop because Lua may free it once it is off the stack.
    const char* s = lua_tostring(L, -1);
    std::string out = s ? s : "";
    lua_pop(L, 1);
    return out;
  }
};

TEST_F(SoundManagerTest, StartsWithItsVolumesAndLeavesTheFrameworksTypeVolumesNeutral) {
  EXPECT_FLOAT_EQ(Mixer()->GetVolume(), 1.0f);
  for (int type = 0; type < kSoundTypeCount; ++type) {
    EXPECT_FLOAT_EQ(manager->GetTypeVolume(type), 0.65f);
    // The instances carry the type volume; applying it in the mixer too would square it.
    EXPECT_FLOAT_EQ(Mixer()->GetTypeVolume(1000 + type), 1.0f);
  }
  // A type out of range reads as 0, not as the 0.65 the real types start with.
  EXPECT_FLOAT_EQ(manager->GetTypeVolume(7), 0.0f);
  EXPECT_FALSE(manager->IsMuted());
  EXPECT_TRUE(manager->IsActive());
  EXPECT_FALSE(manager->GetClock()->IsPaused());
}

TEST_F(SoundManagerTest, TypeVolumeChangesReachTheInstancesOfThatTypeOnly) {
  // The arguments of Play are loop, volume, channel, fade-in in ms and start offset in ms. Looping
  // keeps the sounds alive however many frames a test runs.
  auto effect = Effect()->Play(true, 1.0f, 0, 0, 0);
  auto music = Track("long_a")->Play(true, 1.0f, 0, 0, 0);
  manager->SetTypeVolume(kSoundTypeEffect, 0.4f);
  EXPECT_FLOAT_EQ(HeardVolume(effect), 0.4f);  // recomputed at once
  EXPECT_FLOAT_EQ(HeardVolume(music), 0.65f);  // another type: untouched
  // What the mixer multiplies in is neutral: the player hears 0.4, not 0.4 squared.
  EXPECT_FLOAT_EQ(Mixer()->GetTypeVolume(1001), 1.0f);
  EXPECT_FLOAT_EQ(Mixer()->GetTypeVolume(1000), 1.0f);
  manager->SetTypeVolume(9, 0.1f);  // no such type: ignored
  EXPECT_FLOAT_EQ(manager->GetTypeVolume(9), 0.0f);
}

TEST_F(SoundManagerTest, MuteSilencesEveryInstanceAndTheMasterAndAlwaysReachesTheFramework) {
  auto effect = Effect()->Play(true, 0.5f, 0, 0, 0);
  // Moves the master volume behind the manager's back, so that the unmute below, which changes no
  // state, can only restore 1.0 by really sending it.
  Mixer()->SetVolume(0.3f);
  manager->SetMute(false);  // unchanged, still applied
  EXPECT_FLOAT_EQ(Mixer()->GetVolume(), 1.0f);
  manager->SetMute(true);
  EXPECT_TRUE(manager->IsMuted());
  EXPECT_FLOAT_EQ(Mixer()->GetVolume(), 0.0f);
  EXPECT_FLOAT_EQ(HeardVolume(effect), 0.0f);
  // Silence from muting must not be taken for the end of a fade-out, which does stop an instance:
  // the sound runs on unheard and returns at 0.5 x 0.65 = 0.325.
  Run(100);
  EXPECT_FALSE(effect->IsStopped());
  manager->SetMute(false);
  EXPECT_FLOAT_EQ(Mixer()->GetVolume(), 1.0f);
  EXPECT_FLOAT_EQ(HeardVolume(effect), 0.5f * 0.65f);
}

TEST_F(SoundManagerTest, ActiveChangeSendsEveryVolumeAgain) {
  auto a = Effect()->Play(true, 1.0f, 0, 0, 0);
  auto b = Effect()->Play(true, 0.5f, 0, 0, 0);
  // 0.9 is a marker written straight to the framework instance. It stays there until the manager
  // sends a volume again, so reading it back shows whether a resend took place.
  a->GetPlatformInstance()->SetVolume(0.9f);
  b->GetPlatformInstance()->SetVolume(0.9f);
  manager->SetActive(true);  // unchanged: nothing to resend
  Run(20);
  EXPECT_FLOAT_EQ(HeardVolume(a), 0.9f);
  manager->SetActive(false);
  EXPECT_FALSE(manager->IsActive());
  // The resend happens in the manager's update, so one frame has to pass before the markers are
  // replaced by 1.0 x 0.65 and 0.5 x 0.65.
  Run(10);
  EXPECT_FLOAT_EQ(HeardVolume(a), 0.65f);
  EXPECT_FLOAT_EQ(HeardVolume(b), 0.325f);
  a->GetPlatformInstance()->SetVolume(0.9f);
  manager->SetActive(true);
  manager->Update();  // as the event loop does on reactivation
  EXPECT_TRUE(manager->IsActive());
  EXPECT_FLOAT_EQ(HeardVolume(a), 0.65f);
}

TEST_F(SoundManagerTest, StopChannelStopsOnlyThatChannel) {
  auto sound = Effect();
  auto c0 = sound->Play(true, 1.0f, 0, 0, 0);
  auto s1 = sound->Play(true, 1.0f, 555, 0, 0);
  auto c988 = sound->Play(true, 1.0f, 988, 0, 0);
  // The two sounds on 555 are separated by one on 988, so stopping the channel has to remove
  // entries that are not neighbours and leave the rest in starting order.
  auto s2 = sound->Play(true, 1.0f, 555, 0, 0);
  auto c50 = sound->Play(true, 1.0f, 50, 0, 0);
  manager->StopChannel(555);
  EXPECT_TRUE(s1->IsStopped());
  EXPECT_TRUE(s2->IsStopped());
  const std::vector<boost::shared_ptr<ExtendedSoundInstance>> left(
      manager->GetInstances().begin(), manager->GetInstances().end());
  EXPECT_EQ(left, (std::vector<boost::shared_ptr<ExtendedSoundInstance>>{c0, c988, c50}));
  for (const auto& i : left) EXPECT_FALSE(i->IsStopped());
  EXPECT_EQ(Mixer()->GetPlayingCount(), 3);
  manager->StopChannel(123);  // nobody there
  EXPECT_EQ(manager->GetInstances().size(), 3u);
}

TEST_F(SoundManagerTest, LeavingAScreenStopsTheScriptsChannel555Sounds) {
  auto sound = Effect();
  auto c0 = sound->Play(true, 1.0f, 0, 0, 0);
  auto scripted = sound->Play(true, 1.0f, 555, 0, 0);
  auto c567 = sound->Play(true, 1.0f, 567, 0, 0);
  StopChannel555Sounds();
  EXPECT_TRUE(scripted->IsStopped());
  EXPECT_FALSE(c0->IsStopped());
  EXPECT_FALSE(c567->IsStopped());
  EXPECT_EQ(manager->GetInstances().size(), 2u);
  EXPECT_EQ(Mixer()->GetPlayingCount(), 2);
  // Without a sound manager there is nothing to stop.
  ExtendedSoundManager::Destroy();
  // Destroy has ended the object this pointer referred to, so it is cleared before anything can
  // use it.
  manager = nullptr;
  StopChannel555Sounds();
}

TEST_F(SoundManagerTest, NextTrackFollowsThePeriodCountedFromTheTracksEnd) {
  manager->SetMusicPlaylist({Track("a")});
  Run(10);  // the end time is 0 and the period 0: the first track starts at once
  auto first = manager->GetCurrentMusic();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetChannel(), 0);
  EXPECT_FALSE(first->IsFading());
  // Set once the first track is running, so it governs only the gap after it. The wait counts from
  // the track's end, 1010, and not from its start at 10, which puts the next start at 4010.
  manager->SetMusicPeriod(3000);
  Run(990);  // now 1000: the track (started at 10) plays to 1010
  EXPECT_EQ(manager->GetCurrentMusic(), first);
  Run(10);
  EXPECT_TRUE(first->IsStopped());
  EXPECT_FALSE(manager->GetCurrentMusic());
  Run(2990);  // 4000: still inside the period
  EXPECT_FALSE(manager->GetCurrentMusic());
  Run(10);  // 4010 = 1010 + 3000
  ASSERT_TRUE(manager->GetCurrentMusic());
  EXPECT_NE(manager->GetCurrentMusic(), first);
  EXPECT_FALSE(manager->GetCurrentMusic()->IsStopped());
}

TEST_F(SoundManagerTest, TrackChoice) {
  struct Case {
    Playlist tracks;
    std::string expected;  // the first five tracks; empty: only the rule below is checked
  };
  // One or two tracks go round in list order. From three on the next one is drawn, so no fixed
  // order can be expected, only that a file never follows itself; for a, a, b that means strict
  // alternation although two entries are the same file.
  const std::vector<Case> cases = {
      {{Track("a")}, "a a a a a "},
      {{Track("a"), Track("b")}, "a b a b a "},
      {{Track("b"), Track("a")}, "b a b a "},
      // Three of one file: nothing else to draw, so the draw ends on the same track.
      {{Track("a"), Track("a"), Track("a")}, "a a a a a "},
      {{Track("a"), Track("b"), Track("c")}, ""},
      {{Track("a"), Track("a"), Track("b")}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // A new manager for each case, so no current track, end time or earlier choice carries over.
    // Create replaces the old object, hence the pointer is fetched again.
    ExtendedSoundManager::Create();
    manager = ExtendedSoundManager::GetInstance();
    manager->SetMusicPlaylist(c.tracks);
    // With 1000 ms tracks and a period of 0, 5000 ms has room for the five expected starts and
    // 30000 ms for more than the 25 required below.
    const std::vector<Start> starts = RecordTracks(c.expected.empty() ? 30000 : 5000);
    if (!c.expected.empty()) {
      EXPECT_EQ(Names(starts).substr(0, c.expected.size()), c.expected);
      continue;
    }
    // Never the same track twice in a row, and every different file gets its turn.
    ASSERT_GE(starts.size(), 25u);
    std::set<std::string> seen;
    for (size_t i = 0; i < starts.size(); ++i) {
      seen.insert(starts[i].name);
      if (i > 0) {
        ASSERT_NE(starts[i].name, starts[i - 1].name) << Names(starts);
      }
    }
    // A set, so repeated entries collapse: a, a, b asks for two different files to be heard, not
    // three.
    std::set<std::string> files;
    for (const auto& t : c.tracks) files.insert(t->GetName());
    EXPECT_EQ(seen, files);
  }
}

TEST_F(SoundManagerTest, NewPlaylistCrossFadesFromThePlayingTrack) {
  // At type volume 1.0 the heard volume equals the fade level itself, so the halves below need no
  // factor.
  manager->SetTypeVolume(kSoundTypeMusic, 1.0f);
  manager->SetMusicPlaylist({Track("long_a")});
  Run(100);
  auto a = manager->GetCurrentMusic();
  ASSERT_TRUE(a);
  EXPECT_FLOAT_EQ(HeardVolume(a), 1.0f);
  // Changing the list does not wait for the running track to end: the new one starts inside this
  // call and both play through the 2000 ms fade.
  manager->SetMusicPlaylist({Track("long_b")});
  auto b = manager->GetCurrentMusic();
  ASSERT_NE(a, b);
  EXPECT_EQ(b->GetSound()->GetName(), "music/long_b.wav");
  EXPECT_TRUE(a->IsFadingOut());
  EXPECT_TRUE(b->IsFading());
  Run(1000);
  EXPECT_NEAR(HeardVolume(a), 0.5f, 1e-4);
  EXPECT_NEAR(HeardVolume(b), 0.5f, 1e-4);
  // What is heard halfway: both tracks at about half level (the volumes move 10 ms a
  // step, so allow a step's change).
  const std::vector<float> mid = Capture(10);
  ASSERT_FALSE(mid.empty());
  // 0.4 x 0.5 - 0.2 x 0.5 = 0.1. One 10 ms step moves each volume by 0.005, which shifts the sum
  // by 0.003, within the tolerance. Either track alone would give 0.2 or -0.1 and fail.
  EXPECT_NEAR(mid[mid.size() / 2], 0.4f * 0.5f + (-0.2f) * 0.5f, 0.006f);
  // Capture(10) advanced the clock too: 1000 + 10 + 980 = 1990 ms, the last frame before the fade
  // ends.
  Run(980);
  EXPECT_FALSE(a->IsStopped());
  Run(10);  // 2000 ms after the change
  EXPECT_TRUE(a->IsStopped());
  EXPECT_FALSE(InList(a));
  EXPECT_FLOAT_EQ(HeardVolume(b), 1.0f);
  EXPECT_EQ(manager->GetCurrentMusic(), b);
  Run(10);
  const std::vector<float> after = Capture(50);
  for (size_t i = 0; i < after.size(); i += 37) ASSERT_NEAR(after[i], -0.2f, 0.001f);
}

TEST_F(SoundManagerTest, SamePlayingTrackPlaysOnWithoutAFade) {
  manager->SetMusicPlaylist({Track("long_a")});
  Run(300);
  auto a = manager->GetCurrentMusic();
  const float position = a->GetPlatformInstance()->GetPosition();
  // Another sound object of the same file counts as the same track.
  manager->SetMusicPlaylist({Track("long_a")});
  EXPECT_EQ(manager->GetCurrentMusic(), a);
  EXPECT_FALSE(a->IsFading());
  EXPECT_EQ(manager->GetInstances().size(), 1u);
  Run(100);
  // Positions are in seconds. The track started at 10 ms, so it was near 0.29 and should now be
  // near 0.39; a restarted one would show only about 0.1.
  EXPECT_NEAR(a->GetPlatformInstance()->GetPosition(), position + 0.1f, 0.001f);
}

TEST_F(SoundManagerTest, EmptyPlaylistFadesTheTrackOutAndStartsNothing) {
  manager->SetMusicPlaylist({Track("long_a")});
  Run(100);
  auto a = manager->GetCurrentMusic();
  manager->SetMusicPlaylist({});
  EXPECT_EQ(manager->GetCurrentMusic(), a);  // current until it has stopped
  EXPECT_TRUE(a->IsFadingOut());
  Run(1990);
  EXPECT_FALSE(a->IsStopped());
  Run(10);
  EXPECT_TRUE(a->IsStopped());
  Run(10);
  EXPECT_FALSE(manager->GetCurrentMusic());
  // The period is 0, so a list with any track in it would have started one long before this;
  // silence here comes from the list being empty.
  Run(3000);
  EXPECT_FALSE(manager->GetCurrentMusic());
  EXPECT_TRUE(manager->GetInstances().empty());
}

TEST_F(SoundManagerTest, PushedPlaylistAndPeriodComeBackOnPop) {
  manager->PopMusicPlaylist();  // nothing pushed: nothing happens
  EXPECT_TRUE(manager->GetMusicPlaylist().empty());
  EXPECT_EQ(manager->GetMusicPeriod(), 0u);

  manager->SetMusicPlaylist({Track("long_a")});
  Run(10);
  manager->SetMusicPeriod(500);
  // Push saves the playlist and the period as a pair. Both are then changed, so the pop has to
  // bring the period from 0 back to 500 and the list from two tracks to one.
  manager->PushMusicPlaylist();
  EXPECT_EQ(manager->GetPlaylistStackSize(), 1u);
  manager->SetMusicPeriod(0);
  manager->SetMusicPlaylist({Track("long_b"), Track("b")});
  Run(100);
  EXPECT_EQ(manager->GetCurrentMusic()->GetSound()->GetName(), "music/long_b.wav");

  manager->PopMusicPlaylist();
  EXPECT_EQ(manager->GetPlaylistStackSize(), 0u);
  EXPECT_EQ(manager->GetMusicPeriod(), 500u);
  ASSERT_EQ(manager->GetMusicPlaylist().size(), 1u);
  auto back = manager->GetCurrentMusic();
  EXPECT_EQ(back->GetSound()->GetName(), "music/long_a.wav");
  EXPECT_TRUE(back->IsFading());  // cross-faded in

  manager->PopMusicPlaylist();  // empty again: nothing changes
  EXPECT_EQ(manager->GetCurrentMusic(), back);
  EXPECT_EQ(manager->GetMusicPeriod(), 500u);
  EXPECT_EQ(manager->GetMusicPlaylist().size(), 1u);
}

TEST_F(SoundManagerTest, FadeOutMusicAndStopAllRestartTheMusicAfterThePeriod) {
  manager->SetMusicPlaylist({Track("long_a")});
  Run(10);
  manager->SetMusicPeriod(1000);
  auto first = manager->GetCurrentMusic();
  // The music stops being current within the call, whereas an emptied playlist keeps its track
  // current until the fade is over. The period therefore counts from the cut itself: cut at 10,
  // next start at 1010.
  manager->FadeOutMusic(1);  // an immediate cut
  EXPECT_FALSE(manager->GetCurrentMusic());
  const uint32_t cut = Now();
  Run(10);
  EXPECT_TRUE(first->IsStopped());
  while (!manager->GetCurrentMusic() && Now() < cut + 5000) Run(10);
  EXPECT_EQ(Now(), cut + 1000);

  auto second = manager->GetCurrentMusic();
  auto effect = Effect()->Play(true, 1.0f, 0, 0, 0);
  manager->StopAll();
  EXPECT_TRUE(second->IsStopped());
  EXPECT_TRUE(effect->IsStopped());
  EXPECT_TRUE(manager->GetInstances().empty());
  const uint32_t stopped = Now();
  // StopAll does not tell the music logic, which records the end only in the next frame. That adds
  // 10 ms to the wait: stopped at 1010, next start at 2020.
  Run(10);  // the manager notices the stopped track now
  // The stopped instance may still be reported as current, so it counts as not started yet. The
  // 5000 ms limit keeps the loop from hanging if no track ever comes.
  while ((!manager->GetCurrentMusic() || manager->GetCurrentMusic() == second) &&
         Now() < stopped + 5000)
    Run(10);
  EXPECT_EQ(Now(), stopped + 10 + 1000);
}

TEST_F(SoundManagerTest, PlayFromDatabaseFromLua) {
  ASSERT_TRUE(Script()->DoLuaString("r = play_from_database('click', true, 0.5, 555, 100)"));
  EXPECT_TRUE(LuaBool("r"));
  ASSERT_EQ(manager->GetInstances().size(), 1u);
  auto played = manager->GetInstances().front();
  const std::string name = played->GetSound()->GetName();
  // The group holds two sounds and either may be picked, so the test accepts both.
  EXPECT_TRUE(name == "sounds/one.wav" || name == "sounds/two.wav") << name;
  EXPECT_EQ(played->GetChannel(), 555);
  EXPECT_FLOAT_EQ(played->GetVolume(), 0.5f);
  EXPECT_TRUE(played->GetPlatformInstance()->IsLooping());
  EXPECT_TRUE(played->IsFading());
  Run(100);
  EXPECT_NEAR(HeardVolume(played), 0.5f * 0.65f, 1e-5);

  // Numbers are truncated toward zero; a channel of 987.9 is 987.
  ASSERT_TRUE(Script()->DoLuaString("r = play_from_database('loop', false, 1, 987.9, 0)"));
  EXPECT_TRUE(LuaBool("r"));
  EXPECT_EQ(manager->GetInstances().back()->GetChannel(), 987);

  // A negative fade-in is no fade.
  ASSERT_TRUE(Script()->DoLuaString("r = play_from_database('loop', false, 1, 0, -5)"));
  EXPECT_TRUE(LuaBool("r"));
  EXPECT_FALSE(manager->GetInstances().back()->IsFading());
  // Drops the sound just started on channel 0 and leaves those on 555 and 987. That count of 2 is
  // the baseline for the failing calls below; no frame runs in between, so the unlooped 500 ms
  // sound on 987 cannot end and disturb it.
  manager->StopChannel(0);
  ASSERT_EQ(manager->GetInstances().size(), 2u);

  // An unknown group, a name differing only in case, a group without sounds and a call without
  // arguments: each must return false and start nothing.
  const char* nothing[] = {
      "r = play_from_database('nothing', false, 1, 0, 0)",
      "r = play_from_database('Click', false, 1, 0, 0)",
      "r = play_from_database('empty', false, 1, 0, 0)",
      "r = play_from_database()",
  };
  for (const char* statement : nothing) {
    SCOPED_TRACE(statement);
    // Presetting a string and checking the type afterwards proves that the call returned a real
    // false; LuaBool alone would accept nil as well.
    ASSERT_TRUE(Script()->DoLuaString("r = 'unset'"));
    ASSERT_TRUE(Script()->DoLuaString(statement));
    ASSERT_TRUE(Script()->DoLuaString("t = type(r)"));
    EXPECT_EQ(LuaString("t"), "boolean");
    EXPECT_FALSE(LuaBool("r"));
    EXPECT_EQ(manager->GetInstances().size(), 2u);
  }
  EXPECT_FALSE(PlayFromDatabase("nothing", false, 1.0f, 0, 0));
  EXPECT_TRUE(PlayFromDatabase("loop", false, 1.0f, 0, 0));

  ExtendedSoundManager::Destroy();
  EXPECT_EQ(ExtendedSoundManager::GetInstance(), nullptr);
  // The script function goes away with the manager, so a script that calls it afterwards meets
  // nil, while the C++ function stays callable and returns false.
  ASSERT_TRUE(Script()->DoLuaString("t = type(play_from_database)"));
  EXPECT_EQ(LuaString("t"), "nil");
  EXPECT_FALSE(PlayFromDatabase("loop", false, 1.0f, 0, 0));
  EXPECT_EQ(Mixer()->GetPlayingCount(), 0);  // every sound stopped with the manager
}

TEST_F(SoundManagerTest, CreateReplacesTheManagerAndDestroyIsSafeTwice) {
  auto effect = Effect()->Play(true, 1.0f, 0, 0, 0);
  ExtendedSoundManager::Create();
  EXPECT_TRUE(effect->IsStopped());
  ASSERT_NE(ExtendedSoundManager::GetInstance(), nullptr);
  EXPECT_TRUE(ExtendedSoundManager::GetInstance()->GetInstances().empty());
  // Destroy removes the script function, so replacing a manager must finish the old one's teardown
  // before the new one registers it; otherwise this call would fail on nil.
  ASSERT_TRUE(Script()->DoLuaString("r = play_from_database('loop', false, 1, 0, 0)"));
  EXPECT_TRUE(LuaBool("r"));
  ExtendedSoundManager::Destroy();
  ExtendedSoundManager::Destroy();
  Run(20);  // the task is gone from the frame pump
}

TEST_F(SoundManagerTest, MusicListOfAWindowStyleBecomesThePlaylist) {
  LoadMusicPlaylist(nullptr);  // nothing to read: nothing changes
  EXPECT_TRUE(manager->GetMusicPlaylist().empty());
  lua_State* L = Script()->GetMainState();
  // The empty string in the middle must be skipped without ending the list: three entries give two
  // tracks in their original order.
  ASSERT_EQ(luaL_dostring(L, "return { 'music/b.wav', '', 'music/a.wav' }"), 0);
  {
    // Wraps the table on top of the Lua stack. The inner block ends the wrapper's life before the
    // pop removes that table.
    TLuaTable table(L, -1);
    LoadMusicPlaylist(&table);
  }
  lua_pop(L, 1);
  const Playlist& list = manager->GetMusicPlaylist();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->GetName(), "music/b.wav");
  EXPECT_EQ(list[1]->GetName(), "music/a.wav");
  for (const auto& track : list) {
    EXPECT_EQ(track->GetType(), kSoundTypeMusic);
    EXPECT_FALSE(track->GetSound()->IsPreloaded());  // streamed
  }
  Run(10);
  ASSERT_TRUE(manager->GetCurrentMusic());
  EXPECT_EQ(manager->GetCurrentMusic()->GetSound()->GetName(), "music/b.wav");
}

// Does not override WriteContent, so the sounds and the database script that SoundManagerTest
// writes are absent here.
class SoundManagerWithoutDatabaseTest : public SoundManagerFixture {};

TEST_F(SoundManagerWithoutDatabaseTest, MissingScriptLeavesAnEmptyDatabase) {
  EXPECT_EQ(manager->GetDatabase().GetGroupCount(), 0u);
  ASSERT_TRUE(Script()->DoLuaString("r = play_from_database('button_click', false, 1, 0, 0)"));
  lua_State* L = Script()->GetMainState();
  lua_getfield(L, LUA_GLOBALSINDEX, "r");
  // The type is checked as well, because lua_toboolean also gives false for nil and would hide a
  // call that returned nothing.
  EXPECT_TRUE(lua_isboolean(L, -1));
  EXPECT_FALSE(lua_toboolean(L, -1));
  lua_pop(L, 1);
  // An earlier script's result is not taken for the missing database.
  ASSERT_TRUE(Script()->DoLuaString("configuration_script_result = { stale = {} }"));
  // Loads the database afresh while the result global already holds a table with a group called
  // stale; with no script to run, that leftover must not be read as the database.
  ExtendedSoundManager::Create();
  EXPECT_FALSE(ExtendedSoundManager::GetInstance()->GetDatabase().Contains("stale"));
}

}  // namespace
}  // namespace morvanto
