// The sound of the sample game's map, headless, read back from --audio-out: the map's
// music while the main menu shows, and silence from the moment the options mute the game.
#include <gtest/gtest.h>

#include <string>

#include "game_run.h"
#include "sound_check.h"
#include "test_support.h"
#include "tester_profile.h"

namespace {

using testsupport::Stretch;

constexpr uint32_t kStepMs = 16;
// The player's way from the main menu: "Options", "Mute", "OK". Times in ms.
constexpr const char* kInput =
    "6000 click 860 427\n"  // "Options"
    "7000 click 350 322\n"  // the "Mute" check box
    "7500 click 512 548\n"  // "OK"
    "11000 quit\n";
// The main menu's music comes in three seconds after the map opens.
const Stretch kMusic{3100, 6000};
const Stretch kMuted{7100, 11000};  // after the click on "Mute"

TEST(MapSound, TheMapsMusicPlaysUntilTheOptionsMuteIt) {
  // A player who has been on the map: it opens at once, without the new profile's intro
  // (which has a test of its own), so that the music's times are the map's.
  testsupport::GameRun run;
  run.prefs = testsupport::MakeTempDir("e2e-map-sound") + "/prefs";
  testsupport::TesterProfile tester;
  tester.tipsShown = testsupport::IntroductionsSeen();
  testsupport::SeedTesterProfile(run.prefs, tester);
  run.input = kInput;
  run.stepMs = kStepMs;
  run.frames = 1000;
  const testsupport::GameRunResult r = testsupport::RunHeadless("e2e-map-sound", run);
  ASSERT_EQ(r.exitCode, 0) << r.output << r.log;
  ASSERT_NE(r.log.find("main loop: opening screens/map_menu.lua"), std::string::npos) << r.log;

  testsupport::Audio mix;
  std::string error;
  ASSERT_TRUE(testsupport::LoadWav(r.MixPath(), &mix, &error)) << error;
  EXPECT_TRUE(testsupport::HasSound(mix, kMusic));
  EXPECT_TRUE(testsupport::IsSilent(mix, kMuted));
  // Frames tell the same stretches as milliseconds.
  EXPECT_TRUE(testsupport::HasSound(mix, Stretch::Frames(3200 / kStepMs + 1, 6000 / kStepMs, kStepMs)));
}

}  // namespace
