// The sound of the sample game's map, headless, read back from --audio-out: the map's
// music while the main menu shows, and silence from the moment the options mute the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sound_check.h"
#include "test_support.h"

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
  const std::string tmp = testsupport::MakeTempDir("e2e-map-sound");
  // Until the main loop starts at the map, a copy of the sample content makes it its home.
  const std::string content = tmp + "/content";
  ASSERT_EQ(std::system(("cp -R '" + testsupport::SourceDir() + "/content' '" + content + "'").c_str()), 0);
  const std::string mainLoop = content + "/scripts/mainloop.lua";
  std::string loop = testsupport::ReadFile(mainLoop);
  const std::string title = "local home = \"scripts/title.lua\"";
  if (loop.find(title) != std::string::npos)
    loop.replace(loop.find(title), title.size(), "local home = \"screens/map_menu.lua\"");
  testsupport::WriteFile(mainLoop, loop);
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
  EXPECT_TRUE(testsupport::HasSound(mix, kMusic));
  EXPECT_TRUE(testsupport::IsSilent(mix, kMuted));
  // Frames tell the same stretches as milliseconds.
  EXPECT_TRUE(testsupport::HasSound(mix, Stretch::Frames(3200 / kStepMs + 1, 6000 / kStepMs, kStepMs)));
}

}  // namespace
