// Sound databases read from Lua tables: groups, the random member per play, the content
// errors that stop the program, and the database the game ships.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sound_fixture.h"
#include "shell/sound_database.h"

namespace morvanto {
namespace {

using soundfixture::SoundManagerFixture;

class SoundDatabaseTest : public SoundManagerFixture {
 protected:
  void WriteContent() override {
    WriteDatabase("return {}");
    for (const char* name : {"a", "b", "c", "d"})
      WriteLevel(std::string("sounds/") + name + ".wav", 200, 0.5f);
  }

  // The table a Lua constructor builds, on the window manager's script.
  std::unique_ptr<TLuaTable> Table(const std::string& constructor) {
    lua_State* L = Script()->GetMainState();
    const std::string chunk = "return " + constructor;
    if (luaL_dostring(L, chunk.c_str()) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1);
      lua_pop(L, 1);
      return nullptr;
    }
    auto table = std::make_unique<TLuaTable>(L, -1);
    lua_pop(L, 1);
    return table;
  }

  std::vector<std::string> Files(const SoundDatabase& db, const std::string& group) {
    std::vector<std::string> out;
    if (const SoundDatabase::Group* g = db.GetGroup(group))
      for (const auto& s : *g) out.push_back(s->GetName());
    return out;
  }
};

TEST_F(SoundDatabaseTest, GroupsKeepTheirFilesInOrderAndSkipEmptyNames) {
  SoundDatabase db;
  auto table = Table(
      "{ click = { 'sounds/a.wav', '', 'sounds/b.wav' }, Click = { 'sounds/c.wav' },"
      "  empty = {}, blanks = { '', '' }, [3] = { 'sounds/d.wav' } }");
  db.Load(table.get());
  EXPECT_EQ(db.GetGroupCount(), 5u);
  EXPECT_EQ(Files(db, "click"), (std::vector<std::string>{"sounds/a.wav", "sounds/b.wav"}));
  // Names are case-sensitive: two groups.
  EXPECT_EQ(Files(db, "Click"), (std::vector<std::string>{"sounds/c.wav"}));
  EXPECT_FALSE(db.Contains("CLICK"));
  // A numeric key names its group by the number's string form.
  EXPECT_EQ(Files(db, "3"), (std::vector<std::string>{"sounds/d.wav"}));
  // Every sound is a preloaded effect sound (type 1).
  for (const auto& s : *db.GetGroup("click")) {
    EXPECT_EQ(s->GetType(), kSoundTypeEffect);
    EXPECT_TRUE(s->GetSound()->IsPreloaded());
  }
  // An empty group exists but plays nothing.
  for (const char* name : {"empty", "blanks"}) {
    EXPECT_TRUE(db.Contains(name));
    EXPECT_FALSE(db.Play(name, false, 1.0f, 0, 0));
  }
  EXPECT_FALSE(db.Contains("missing"));
  EXPECT_FALSE(db.Play("missing", false, 1.0f, 0, 0));
  EXPECT_FALSE(db.Play("CLICK", false, 1.0f, 0, 0));
  EXPECT_TRUE(manager->GetInstances().empty());
  EXPECT_EQ(Mixer()->GetPlayingCount(), 0);
}

TEST_F(SoundDatabaseTest, EachPlayDrawsOneMemberWithTheManagersGenerator) {
  SoundDatabase db;
  auto table = Table(
      "{ three = { 'sounds/a.wav', 'sounds/b.wav', 'sounds/c.wav' }, one = { 'sounds/d.wav' } }");
  db.Load(table.get());
  const std::vector<std::string> three = Files(db, "three");
  std::map<std::string, int> counts;
  for (int i = 0; i < 60; ++i) {
    // The same draw on a copy of the generator predicts the member.
    TRandom expected = *manager->GetRandom();
    const size_t index = size_t(expected.RandDouble() * 3);
    auto played = db.Play("three", false, 0.7f, 988, 0);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->GetSound()->GetName(), three[index]);
    EXPECT_EQ(played->GetChannel(), 988);
    EXPECT_FLOAT_EQ(played->GetVolume(), 0.7f);
    ++counts[played->GetSound()->GetName()];
    // Play continues from where the copy stopped: exactly one draw per play.
    EXPECT_EQ(manager->GetRandom()->Rand32(), expected.Rand32());
  }
  EXPECT_EQ(counts.size(), 3u);  // every member gets its turn
  // A group of one always plays its sound, and still draws once.
  TRandom expected = *manager->GetRandom();
  expected.RandDouble();
  auto played = db.Play("one", true, 1.0f, 0, 250);
  ASSERT_TRUE(played);
  EXPECT_EQ(played->GetSound()->GetName(), "sounds/d.wav");
  EXPECT_TRUE(played->GetPlatformInstance()->IsLooping());
  EXPECT_TRUE(played->IsFading());
  EXPECT_EQ(manager->GetRandom()->Rand32(), expected.Rand32());
}

TEST_F(SoundDatabaseTest, PlayingSoundOutlivesItsDatabase) {
  boost::shared_ptr<ExtendedSoundInstance> played;
  {
    SoundDatabase db;
    auto table = Table("{ g = { 'sounds/a.wav' } }");
    db.Load(table.get());
    played = db.Play("g", true, 1.0f, 0, 0);
  }
  Run(100);
  ASSERT_TRUE(played);
  EXPECT_FALSE(played->IsStopped());
  EXPECT_EQ(played->GetSound()->GetName(), "sounds/a.wav");
}

using SoundDatabaseDeathTest = SoundDatabaseTest;

TEST_F(SoundDatabaseDeathTest, ContentErrorsStopTheProgram) {
  struct Case {
    std::vector<std::string> tables;  // loaded one after the other into one database
    std::string message;
  };
  const std::vector<Case> cases = {
      // A numeric key and its string form are one name.
      {{"{ [1] = { 'sounds/a.wav' }, ['1'] = { 'sounds/b.wav' } }"},
       "Name '1' used more than once for single sound database"},
      {{"{ click = { 'sounds/a.wav' } }", "{ click = {} }"},
       "Name 'click' used more than once for single sound database"},
      {{"{ click = { 'sounds/a.wav', 'sounds/missing.wav' } }"},
       "Unable to open sound file 'sounds/missing.wav'"},
      {{"{ click = 'sounds/a.wav' }"}, "Sound group 'click' is not a list of sound files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::unique_ptr<TLuaTable>> tables;
    for (const std::string& t : c.tables) tables.push_back(Table(t));
    EXPECT_DEATH(
        {
          SoundDatabase db;
          for (const auto& t : tables) db.Load(t.get());
        },
        c.message);
  }
  // Different case is not a duplicate.
  SoundDatabase db;
  auto lower = Table("{ click = { 'sounds/a.wav' } }");
  auto upper = Table("{ Click = { 'sounds/b.wav' } }");
  db.Load(lower.get());
  db.Load(upper.get());
  EXPECT_EQ(db.GetGroupCount(), 2u);
}

// The database and music the game ships: every group loads, every file opens, and the
// groups the shell plays by name are there.
class ShippedSoundsTest : public SoundManagerFixture {
 protected:
  void SetUp() override {
    SoundManagerFixture::SetUp();
    if (HasFatalFailure()) return;
    ExtendedSoundManager::Destroy();
    fw::Content::SetRoot(testsupport::SourceDir() + "/content");
    ExtendedSoundManager::Create();
    manager = ExtendedSoundManager::GetInstance();
  }
};

TEST_F(ShippedSoundsTest, CommonSoundsHoldEveryGroupTheGamePlays) {
  const SoundDatabase& db = manager->GetDatabase();
  const char* groups[] = {
      "button_click",   "button_click_alt", "button_click_book", "vortex_return",
      "comp_key",       "animal_found",     "generic_found",     "circle_particle",
      "item_trash",     "menu_mouse_over",  "hint_used",         "hint_eff",
      "fireworks",      "todo_update",      "pickup_hold",       "pickup_hud",
      "bad_sound",      "pair_found",       "scene_piece_fixed", "scene_pieces_complete",
  };
  for (const char* name : groups) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(db.Contains(name));
    EXPECT_FALSE(db.GetGroup(name)->empty());
    for (const auto& s : *db.GetGroup(name)) {
      EXPECT_GT(s->GetLengthMs(), 10u);
      EXPECT_LT(s->GetLengthMs(), 2000u);
    }
  }
  EXPECT_EQ(db.GetGroup("button_click")->size(), 2u);  // two takes to draw from
  auto played = PlayFromDatabase("button_click", false, 1.0f, 0, 0);
  ASSERT_TRUE(played);
  const std::vector<float> heard = Capture(30);
  float peak = 0;
  for (float v : heard) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.05f);  // audible at the default volumes
}

TEST_F(ShippedSoundsTest, MusicTrackPlaysAsAPlaylist) {
  auto track = CreateExtendedSound("music/zoo_theme.ogg", true, kSoundTypeMusic);
  EXPECT_GE(track->GetLengthMs(), 5000u);
  EXPECT_LE(track->GetLengthMs(), 10000u);
  manager->SetMusicPlaylist({track});
  Run(10);
  ASSERT_TRUE(manager->GetCurrentMusic());
  EXPECT_TRUE(manager->GetCurrentMusic()->GetSound()->IsSameSound(track));
}

}  // namespace
}  // namespace morvanto
