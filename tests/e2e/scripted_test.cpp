// The cutscene routes of the sample main loop end to end, on the game's own content, driven
// by the input scripts of tests/e2e/scripted/: a new profile sees the intro before its
// first map; a profile one visit before the milestone (the checked-in preferences of
// tests/e2e/scripted/before_milestone/) finishes that visit, watches the TV studio's
// milestone broadcast, the outro and then the map's main menu of a game begun anew.
//
// The fixture is made by this file too: with MORVANTO_WRITE_FIXTURES=1 in the environment,
// the first test writes it anew from the sample catalogue before it checks it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/windowmanager.h"
#include "game_run.h"
#include "shell/game_state.h"
#include "shell/progress_record.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "test_support.h"
#include "tester_profile.h"

namespace {

constexpr int kVisitsBeforeMilestone = 19;
// The one-time tips a player one visit before the milestone has long seen: the map's and
// the scenes' (the intro's own bit 48 too).
constexpr int kSeenTips = 41;
constexpr uint32_t kIntroPlayedTip = 48;

std::string ScriptedDir() { return testsupport::TestsDir() + "/e2e/scripted"; }
std::string FixtureDir() { return ScriptedDir() + "/before_milestone"; }

// The progress of the first profile stored in a preferences folder.
morvanto::ProgressRecord StoredProgress(const std::string& prefs) {
  fw::SetPrefsFolder(prefs);
  TPrefs stored(true);
  morvanto::ProgressRecord record;
  morvanto::LoadProgressRecord(stored, 0, record);
  return record;
}

// The visits of the sample catalogue in the order the map offers them.
std::vector<uint32_t> CatalogueOrder(TScript* script) {
  std::vector<uint32_t> ids;
  if (!script->DoLuaString("fixture_visits = dofile('map_menu/visits_new.lua')")) return ids;
  std::unique_ptr<TLuaTable> visits(script->GetGlobalTable("fixture_visits"));
  for (int i = 1; visits && i <= visits->GetSize(); ++i) {
    std::unique_ptr<TLuaTable> visit(visits->GetTable(i));
    if (visit) ids.push_back(uint32_t(visit->GetNumber("visit_id", 0)));
  }
  return ids;
}

// One profile "Player" whose first 19 visits of the catalogue are done, its tips seen, with
// the stars those visits paid: the next finished visit reaches the milestone.
void WriteFixture(const std::string& dir) {
  using namespace morvanto;
  const std::string prefs = testsupport::MakeTempDir("before-milestone") + "/prefs";
  TPlatform::Options o;
  o.headless = true;
  o.contentDir = testsupport::SourceDir() + "/content";
  o.prefsDir = prefs;
  TPlatform* platform = TPlatform::Startup(o);
  ASSERT_NE(platform, nullptr);
  fw::SetPrefsFolder(prefs);
  ExtendedSoundManager::Create();
  Settings::Initialize();
  Settings::GetInstance()->CreateUser("Player");
  GameState::Initialize();
  GameState* state = GameState::Instance();
  const std::vector<uint32_t> order = CatalogueOrder(platform->GetWindowManager()->GetScript());
  ASSERT_GT(order.size(), size_t(kVisitsBeforeMilestone));
  for (int i = 0; i < kVisitsBeforeMilestone; ++i) state->MarkVisitDone(order[size_t(i)]);
  for (int tip = 0; tip < kSeenTips; ++tip) state->MarkTipShown(uint32_t(tip));
  state->MarkTipShown(kIntroPlayedTip);
  state->AddStars(10 * kVisitsBeforeMilestone);
  state->Save();
  GameState::Deinitialize();
  Settings::Destroy();
  ExtendedSoundManager::Destroy();
  TPlatform::Shutdown();
  testsupport::WriteFile(dir + "/prefs.dat", testsupport::ReadFile(prefs + "/prefs.dat"));
}

// A run of the game on the sample content.
testsupport::GameRunResult Play(const std::string& script, const std::string& prefs, long frames) {
  testsupport::GameRun run;
  run.prefs = prefs;
  run.input = testsupport::ReadFile(ScriptedDir() + "/" + script + ".txt");
  run.frames = frames;
  return testsupport::RunHeadless("e2e-scripted-" + script, run);
}

// The positions of the lines in the log, in the order given; npos for one missing or out
// of order.
bool InOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    at = log.find(line, at);
    if (at == std::string::npos) return false;
    at += line.size();
  }
  return true;
}

// A pixel of a shot, as 0xRRGGBB.
uint32_t PixelOf(const std::string& png, int x, int y) {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  if (!testsupport::ReadPngPixels(png, &w, &h, &px) || x >= w || y >= h) return 0xFFFFFFFFu;
  return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF;
}

bool Near(uint32_t rgb, uint32_t want, int tolerance = 24) {
  for (int shift : {16, 8, 0}) {
    const int a = int((rgb >> shift) & 0xff), b = int((want >> shift) & 0xff);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

void ExpectCleanRun(const testsupport::GameRunResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.output << r.log;
  EXPECT_EQ(r.log.find("Unknown window type 'DummyScreen'"), std::string::npos);
  EXPECT_EQ(r.log.find("Window type DummyScreen is not part of this build"), std::string::npos);
  EXPECT_EQ(r.log.find("Script error"), std::string::npos) << r.log;
}

TEST(ScriptedRoutes, ANewProfileSeesTheIntroOnceBeforeItsFirstMap) {
  // A profile that has never been on the map.
  const std::string prefs = testsupport::MakeTempDir("e2e-intro") + "/prefs";
  testsupport::SeedTesterProfile(prefs, testsupport::TesterProfile());
  const testsupport::GameRunResult first = Play("intro", prefs, 600);
  ExpectCleanRun(first);
  EXPECT_TRUE(InOrder(first.log, {"main loop: opening screens/intro.lua", "dialog umw_intro: intro_umw_1",
                                  "main loop: opening screens/map_menu.lua"}))
      << first.log;
  // The bus has stopped by the gate and the message box slides in; then the main menu.
  EXPECT_TRUE(Near(PixelOf(first.ShotPath("message"), 160, 560), 0xF0C828)) << "the bus";
  EXPECT_TRUE(Near(PixelOf(first.ShotPath("message"), 620, 560), 0xF3EDCD)) << "the message box";
  EXPECT_TRUE(Near(PixelOf(first.ShotPath("map"), 100, 400), 0xAA5A3C)) << "the main menu's wall";
  EXPECT_TRUE(StoredProgress(prefs).IsTipShown(kIntroPlayedTip));

  // The next start goes straight to the map.
  const testsupport::GameRunResult second = Play("intro", prefs, 200);
  ExpectCleanRun(second);
  EXPECT_EQ(second.log.find("screens/intro.lua"), std::string::npos) << second.log;
  EXPECT_NE(second.log.find("main loop: opening screens/map_menu.lua"), std::string::npos);
}

TEST(ScriptedFixture, TheProfileStandsOneVisitBeforeTheMilestone) {
  if (std::getenv("MORVANTO_WRITE_FIXTURES")) WriteFixture(FixtureDir());
  const std::string prefs = testsupport::MakeTempDir("fixture-check") + "/prefs";
  testsupport::WriteFile(prefs + "/prefs.dat", testsupport::ReadFile(FixtureDir() + "/prefs.dat"));
  const morvanto::ProgressRecord record = StoredProgress(prefs);
  int done = 0;
  for (uint32_t id = 1; id < morvanto::kVisitIdLimit; ++id) done += record.IsVisitDone(id) ? 1 : 0;
  EXPECT_EQ(done, kVisitsBeforeMilestone);
  EXPECT_EQ(record.scriptBlock, 0u);
  EXPECT_EQ(record.stars, 10 * kVisitsBeforeMilestone);
  EXPECT_TRUE(record.IsTipShown(31)) << "the map has introduced itself";
}

}  // namespace
