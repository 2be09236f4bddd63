// The game executable run headless on a test content folder, driven by scripted input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "test_support.h"

namespace {

using testsupport::RunCommand;

uint32_t BigEndian32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
         uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

TEST(HeadlessRun, OpensTwoWindowsInTurnAndQuitsThroughTheScript) {
  const std::string tmp = testsupport::MakeTempDir("e2e-two");
  const std::string content = testsupport::TestsDir() + "/e2e/two_windows";
  const std::string shot = tmp + "/last.png";
  const std::string log = tmp + "/log.txt";
  const auto r = RunCommand(testsupport::GameBinary() + " --headless --content " + content +
                                " --prefs " + tmp + "/prefs --input " + content +
                                "/input.txt --screenshot " + shot + " --log " + log + " --frames 2000",
                            60);
  const std::string text = testsupport::ReadFile(log);
  ASSERT_EQ(r.exitCode, 0) << r.output << text;
  const size_t first = text.find("mainloop: opening first");
  const size_t second = text.find("mainloop: first closed, opening second");
  const size_t quit = text.find("mainloop: second closed, quitting");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  ASSERT_NE(quit, std::string::npos) << text;
  EXPECT_LT(first, second);
  EXPECT_LT(second, quit);
  // Quit came from the script, long before the frame limit.
  EXPECT_EQ(text.find("Stopping after"), std::string::npos) << text;

  const std::string png = testsupport::ReadFile(shot);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(BigEndian32(png, 16), 1024u);
  EXPECT_EQ(BigEndian32(png, 20), 768u);
}

TEST(HeadlessRun, CommandLineErrorsAndHelp) {
  const auto help = RunCommand(testsupport::GameBinary() + " --help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* opt : {"--content", "--prefs", "--windowed", "--headless", "--step", "--frames",
                          "--input", "--screenshot", "--log"})
    EXPECT_NE(help.output.find(opt), std::string::npos) << opt;
  EXPECT_EQ(RunCommand(testsupport::GameBinary() + " --frames").exitCode, 2);
  EXPECT_EQ(RunCommand(testsupport::GameBinary() + " --step 0").exitCode, 2);
  EXPECT_EQ(RunCommand(testsupport::GameBinary() + " --bogus").exitCode, 2);
}

}  // namespace
