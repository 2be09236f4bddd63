// The game executable run headless on a test content folder, driven by scripted input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "test_support.h"

namespace {

using testsupport::RunCommand;

// Each char passes through uint8_t first, because a signed char of 0x80 or more would sign-extend
// and set the higher bits. The caller guarantees that at + 3 is inside the string. Bytes 00 00 04
// 00 give 4 << 8 = 1024.
uint32_t BigEndian32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
         uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

TEST(HeadlessRun, OpensTwoWindowsInTurnAndQuitsThroughTheScript) {
  const std::string tmp = testsupport::MakeTempDir("e2e-two");
  const std::string content = testsupport::TestsDir() + "/e2e/two_windows";
  const std::string shot = tmp + "/last.png";
  const std::string log = tmp + "/log.txt";
  const std::string wav = tmp + "/mix.wav";
  const auto r = RunCommand(testsupport::GameBinary() + " --headless --content " + content +
                                " --prefs " + tmp + "/prefs --input " + content +
                                "/input.txt --screenshot " + shot + " --log " + log +
                                " --audio-out " + wav + " --frames 2000",
                            60);
  // Read before the status is asserted, so that a failed run prints its log.
  const std::string text = testsupport::ReadFile(log);
  ASSERT_EQ(r.exitCode, 0) << r.output << text;
  const size_t first = text.find("mainloop: opening first");
  const size_t second = text.find("mainloop: first closed, opening second");
  const size_t quit = text.find("mainloop: second closed, quitting");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  ASSERT_NE(quit, std::string::npos) << text;
  // The order means something only after the three checks above: npos is the largest size_t, so a
  // missing last line would pass as the latest.
  EXPECT_LT(first, second);
  EXPECT_LT(second, quit);
  // Quit came from the script, long before the frame limit.
  EXPECT_EQ(text.find("Stopping after"), std::string::npos) << text;

  const std::string png = testsupport::ReadFile(shot);
  // An 8-byte signature and the IHDR chunk's length and type precede the width at 16 and the
  // height at 20, so the reads below end at byte 23.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(BigEndian32(png, 16), 1024u);
  EXPECT_EQ(BigEndian32(png, 20), 768u);

  // --audio-out: a complete 44100 Hz 16-bit stereo WAV of the virtual time that passed
  // (at least the 600 ms before the second close).
  const std::string mix = testsupport::ReadFile(wav);
  ASSERT_GE(mix.size(), 44u);
  // RIFF stores its numbers low byte first, the reverse of PNG.
  auto le32 = [&](size_t at) {
    return uint32_t(uint8_t(mix[at])) | uint32_t(uint8_t(mix[at + 1])) << 8 |
           uint32_t(uint8_t(mix[at + 2])) << 16 | uint32_t(uint8_t(mix[at + 3])) << 24;
  };
  EXPECT_EQ(mix.substr(0, 4), "RIFF");
  EXPECT_EQ(mix.substr(8, 4), "WAVE");
  EXPECT_EQ(le32(24), 44100u);
  // The RIFF size leaves out its own 8-byte start, the data size the whole 44-byte header; both
  // match only when the samples run to the file's end.
  EXPECT_EQ(le32(4), mix.size() - 8);
  EXPECT_EQ(le32(40), mix.size() - 44);
  // 600 ms * 44.1 frames * 4 bytes = 105840; multiplying by 441 before dividing by 10 keeps the
  // integers exact.
  EXPECT_GE(le32(40), 600u * 441 / 10 * 4);
}

TEST(HeadlessRun, CommandLineErrorsAndHelp) {
  const auto help = RunCommand(testsupport::GameBinary() + " --help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* opt : {"--content", "--prefs", "--windowed", "--headless", "--step", "--frames",
                          "--input", "--screenshot", "--audio-out", "--shots", "--log"})
    EXPECT_NE(help.output.find(opt), std::string::npos) << opt;
  // A missing value, a zero step and an unknown option must each give exactly 2, so a failure with
  // another status does not pass.
  EXPECT_EQ(RunCommand(testsupport::GameBinary() + " --frames").exitCode, 2);
  EXPECT_EQ(RunCommand(testsupport::GameBinary() + " --step 0").exitCode, 2);
  EXPECT_EQ(RunCommand(testsupport::GameBinary() + " --bogus").exitCode, 2);
}

}  // namespace
