// The sound of the sample game's map, headless, read back from --audio-out: silence while
// the new player types a name, the map's music once the main menu shows, and silence
// again from the moment the options mute the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sound_check.h"
#include "test_support.h"

namespace {

using testsupport::Stretch;

constexpr uint32_t kStepMs = 16;
// The player's way: a name, the map's main menu, "Options", "Mute", "OK". Times in ms.
constexpr const char* kInput =
    "1000 char Tester\n"
    "1500 click 512 468\n"  // "OK" of the new-profile dialog: the main menu and its music
    "6000 click 860 427\n"  // "Options"
    "7000 click 350 322\n"  // the "Mute" check box
    "7500 click 512 548\n"  // "OK"
    "11000 quit\n";
const Stretch kNaming{500, 1500};   // the new-profile dialog is up
const Stretch kMusic{3000, 6000};   // the main menu, before the options
const Stretch kMuted{7100, 11000};  // after the click on "Mute"

TEST(MapSound, TheMapsMusicPlaysUntilTheOptionsMuteIt) {
  const std::string tmp = testsupport::MakeTempDir("e2e-map-sound");
  // Until the main loop opens the map first, a copy of the sample content asks for it.
  const std::string content = tmp + "/content";
  ASSERT_EQ(std::system(("cp -R '" + testsupport::SourceDir() + "/content' '" + content + "'").c_str()), 0);
  const std::string mainLoop = content + "/scripts/mainloop.lua";
  testsupport::WriteFile(mainLoop, "main_loop_target_mode = 'map_menu'\n" + testsupport::ReadFile(mainLoop));
  testsupport::WriteFile(tmp + "/input.txt", kInput);
  const std::string wav = tmp + "/mix.wav";
  const auto r = testsupport::RunCommand(
      testsupport::GameBinary() + " --headless --content " + content + " --prefs " + tmp +
          "/prefs --input " + tmp + "/input.txt --audio-out " + wav + " --log " + tmp +
          "/log.txt --step " + std::to_string(kStepMs) + " --frames 1000",
      120);
  const std::string log = testsupport::ReadFile(tmp + "/log.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output << log;
  ASSERT_NE(log.find("main loop: opening screens/map_menu.lua"), std::string::npos) << log;

  testsupport::Audio mix;
  std::string error;
  ASSERT_TRUE(testsupport::LoadWav(wav, &mix, &error)) << error;
  EXPECT_TRUE(testsupport::IsSilent(mix, kNaming));
  EXPECT_TRUE(testsupport::HasSound(mix, kMusic));
  EXPECT_TRUE(testsupport::IsSilent(mix, kMuted));
  // Frames tell the same stretches as milliseconds.
  EXPECT_TRUE(testsupport::HasSound(mix, Stretch::Frames(3000 / kStepMs + 1, 6000 / kStepMs, kStepMs)));
}

}  // namespace
