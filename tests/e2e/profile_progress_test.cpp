// Headless runs of the game on a preferences folder: two runs where the first creates
// profiles and stores progress through the script functions and the second finds it; a
// first run that saves before the player has a profile; a run on a damaged record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fw/prefs.h"
#include "shell/progress_record.h"
#include "test_support.h"

namespace {

using testsupport::RunCommand;

// Runs the game once on the preferences folder `prefs` and returns the text of its log. The checks
// inside are EXPECTs, so a failed run still returns its text and the caller's own checks go on.
std::string RunGame(const std::string& content, const std::string& prefs, const std::string& log,
                    const std::string& options = "--frames 600", bool scriptQuits = true) {
  const auto r = RunCommand(testsupport::GameBinary() + " --headless --content " + content +
                                " --prefs " + prefs + " --log " + log + " " + options,
                            60);
  // Read before the exit code is checked, so that a failure message carries the log as well as the
  // output.
  const std::string text = testsupport::ReadFile(log);
  EXPECT_EQ(r.exitCode, 0) << r.output << text;
  // A run stopped by the frame limit exits with 0 too, as the damaged-record test shows, so only
  // the missing "Stopping after" line proves that the script's own quit came first.
  if (scriptQuits) {
    EXPECT_EQ(text.find("Stopping after"), std::string::npos) << "the script quits" << text;
  }
  return text;
}

// A copy of a content folder whose main loop script runs `prologue` first, then the
// folder's own main loop (when it has one).
std::string ContentWithPrologue(const std::string& from, const std::string& tmp,
                                const std::string& prologue) {
  // `tmp` must not hold a `content` folder yet: cp -R into an existing folder would put the copy
  // inside it, and the script would be written beside the real one.
  const std::string to = tmp + "/content";
  EXPECT_EQ(std::system(("cp -R '" + from + "' '" + to + "'").c_str()), 0);
  const std::string mainLoop = to + "/scripts/mainloop.lua";
  // The folder's own script has to be read before WriteFile replaces it.
  const std::string own = testsupport::FileExists(mainLoop) ? testsupport::ReadFile(mainLoop) : "";
  // Both parts become one Lua chunk, so a prologue ending in `do return end` keeps the folder's
  // own loop from running. The block around `return` is needed because Lua takes a return only as
  // the last statement of a block.
  testsupport::WriteFile(mainLoop, prologue + "\n" + own);
  return to;
}

// Loads the record of `profile` and expects the given load result. The record is returned even
// when the result differs, so a caller can read its fields in the same expression.
std::unique_ptr<morvanto::ProgressRecord> StoredRecord(TPrefs& prefs, int profile,
                                                       morvanto::ProgressLoadResult expected) {
  auto record = std::make_unique<morvanto::ProgressRecord>();
  EXPECT_EQ(morvanto::LoadProgressRecord(prefs, profile, *record), expected);
  return record;
}

TEST(ProfileProgress, ASecondRunFindsTheProfilesAndTheProgressOfTheFirst) {
  const std::string tmp = testsupport::MakeTempDir("e2e-profiles");
  const std::string content = testsupport::TestsDir() + "/e2e/profile_progress";
  const std::string prefs = tmp + "/prefs";

  // Each run writes a log of its own, so the later check that "e2e: first run" is missing sees the
  // second run's text alone.
  const std::string first = RunGame(content, prefs, tmp + "/first.txt");
  EXPECT_NE(first.find("e2e: first run"), std::string::npos) << first;
  EXPECT_NE(first.find("e2e: new profile: current=1 screen='' reward=0"), std::string::npos) << first;
  EXPECT_NE(first.find("e2e: back: current=0 screen='giraffes' reward=15"), std::string::npos)
      << first;

  // What the first run left on disk.
  fw::SetPrefsFolder(prefs);
  {
    // The inner block ends this object before the second run opens the same folder.
    TPrefs stored(true);
    EXPECT_EQ(stored.GetNumUsers(), 2);
    EXPECT_EQ(stored.GetStr("user_name", "", 0), "Tester");
    EXPECT_EQ(stored.GetStr("user_name", "", 1), "Second");
    EXPECT_EQ(stored.GetInt("current_user", -1, -1), 0);
    // Without a buffer GetBinary answers with the size of the entry; with one that is large enough
    // it returns 0, as the damaged-record test expects.
    EXPECT_EQ(stored.GetBinary(morvanto::kProgressRecordKey, nullptr, 0, 0),
              morvanto::kProgressRecordSize);
    EXPECT_EQ(stored.GetBinary(morvanto::kProgressRecordKey, nullptr, 0, 1),
              morvanto::kProgressRecordSize);
  }

  const std::string second = RunGame(content, prefs, tmp + "/second.txt");
  EXPECT_EQ(second.find("e2e: first run"), std::string::npos) << second;
  EXPECT_NE(second.find("e2e: second run: users=2 current=0 name=Tester"), std::string::npos)
      << second;
  EXPECT_NE(second.find("e2e: progress: screen='giraffes' visit=3 reward=15 pausal=4"),
            std::string::npos)
      << second;
  EXPECT_NE(second.find("e2e: sound: volume1=0.300 mute=true"), std::string::npos) << second;
  // The two profiles hold different rewards, 15 and 99, so progress read from the wrong profile
  // would show here.
  EXPECT_NE(second.find("e2e: other: name=Second reward=99"), std::string::npos) << second;
  std::system(("rm -rf '" + tmp + "'").c_str());
}

// The reward traces the rule: 7 is chosen with no profile, the new profile starts at 0, and the 15
// chosen after that is what the folder must hold.
TEST(ProfileProgress, AFirstRunThatSavesBeforeTheFirstProfileLeavesOnlyThePlayersProfiles) {
  const std::string tmp = testsupport::MakeTempDir("e2e-first-run");
  const std::string prefs = tmp + "/prefs";
  // No profile yet: the game state is made (and saves) before the player makes one.
  const std::string content =
      ContentWithPrologue(testsupport::TestsDir() + "/e2e/profile_progress", tmp, R"(
local function log(...) WriteDbg("e2e: " .. string.format(...)) end
log("start: users=%d", get_user_count())
InitializeGameState()
SelectReward(7)
set_volume(2, 0.25)
create_user("Tester")
log("made: users=%d current=%d name=%s reward=%d", get_user_count(), get_current_user(),
    get_current_user_name(), SelectedReward())
SelectReward(15)
set_current_user(0)
PostMessage( CreateNamedMessage( kQuitNow, "Quit" ) )
do return end
)");
  const std::string log = RunGame(content, prefs, tmp + "/log.txt");
  EXPECT_NE(log.find("e2e: start: users=0"), std::string::npos) << log;
  EXPECT_NE(log.find("e2e: made: users=1 current=0 name=Tester reward=0"), std::string::npos)
      << log;

  // TPrefs takes no path, so the folder has to be set in this process before one is constructed;
  // the game got it through --prefs.
  fw::SetPrefsFolder(prefs);
  TPrefs stored(true);
  EXPECT_EQ(stored.GetNumUsers(), 1);
  EXPECT_EQ(stored.GetStr("user_name", "", 0), "Tester");
  EXPECT_EQ(stored.GetInt("current_user", -1, -1), 0);
  EXPECT_EQ(StoredRecord(stored, 0, morvanto::ProgressLoadResult::kLoaded)->reward, 15);
}

TEST(ProfileProgress, ADamagedRecordIsKeptAsideAndTheGameStartsAfresh) {
  const std::string tmp = testsupport::MakeTempDir("e2e-damaged");
  const std::string prefs = tmp + "/prefs";
  // The size is right and only the bytes are bad, so a check of the length alone would not find
  // the damage.
  const std::vector<uint8_t> damaged(morvanto::kProgressRecordSize, 0xFF);
  fw::SetPrefsFolder(prefs);
  {
    TPrefs p(false);
    p.SetStr("user_name", "Tester", 0);
    p.SetInt("current_user", 0);
    p.SetBinary(morvanto::kProgressRecordKey, damaged.data(),
                static_cast<uint32_t>(damaged.size()), 0);
  }
  // The sample content, its game state made at the start as the map will make it.
  const std::string content =
      ContentWithPrologue(testsupport::SourceDir() + "/content", tmp, "InitializeGameState()");
  const std::string shot = tmp + "/first_screen.png";
  // Nothing in this script quits, so the limit of 120 frames ends the run and the check for a
  // scripted quit is turned off.
  const std::string log = RunGame(content, prefs, tmp + "/log.txt",
                                  "--frames 120 --screenshot " + shot, /*scriptQuits=*/false);
  EXPECT_NE(log.find("Stored progress of profile 0 is damaged"), std::string::npos) << log;
  // The fresh record is a new player's: the intro comes before the map.
  EXPECT_NE(log.find("main loop: opening screens/intro.lua"), std::string::npos) << log;
  EXPECT_NE(log.find("Stopping after 120 frames"), std::string::npos) << log;
  EXPECT_EQ(log.find("Too much"), std::string::npos) << log;
  // A PNG file starts with the byte 0x89 and then the letters PNG, hence offset 1. The picture
  // itself is not compared.
  EXPECT_EQ(testsupport::ReadFile(shot).substr(1, 3), "PNG");

  TPrefs stored(true);
  EXPECT_EQ(stored.GetNumUsers(), 1);
  std::vector<uint8_t> kept(damaged.size());
  // The buffer starts as zeros, so it can equal the 0xFF bytes only if the read filled it.
  ASSERT_EQ(stored.GetBinary(morvanto::kDamagedProgressRecordKey, kept.data(),
                             static_cast<uint32_t>(kept.size()), 0),
            0u);
  EXPECT_EQ(kept, damaged);
  // Loading from the usual key proves that the fresh record was also stored, not just used in
  // memory.
  EXPECT_EQ(StoredRecord(stored, 0, morvanto::ProgressLoadResult::kLoaded)->level, 1u)
      << "a fresh record in its place";
}

}  // namespace
