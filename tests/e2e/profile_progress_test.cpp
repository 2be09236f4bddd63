// Two headless runs of the game on one preferences folder: the first creates profiles and
// stores progress through the script functions, the second finds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fw/prefs.h"
#include "shell/progress_record.h"
#include "test_support.h"

namespace {

using testsupport::RunCommand;

std::string RunGame(const std::string& content, const std::string& prefs, const std::string& log) {
  // Full stack traces for leak reports, so that what the GL driver keeps until the
  // process ends is traced to the driver and suppressed, not reported against no library.
  const auto r = RunCommand(testsupport::GameBinary() + " --headless --content " + content +
                                " --prefs " + prefs + " --log " + log + " --frames 600",
                            60);
  const std::string text = testsupport::ReadFile(log);
  EXPECT_EQ(r.exitCode, 0) << r.output << text;
  EXPECT_EQ(text.find("Stopping after"), std::string::npos) << "the script quits" << text;
  return text;
}

TEST(ProfileProgress, ASecondRunFindsTheProfilesAndTheProgressOfTheFirst) {
  const std::string tmp = testsupport::MakeTempDir("e2e-profiles");
  const std::string content = testsupport::TestsDir() + "/e2e/profile_progress";
  const std::string prefs = tmp + "/prefs";

  const std::string first = RunGame(content, prefs, tmp + "/first.txt");
  EXPECT_NE(first.find("e2e: first run"), std::string::npos) << first;
  EXPECT_NE(first.find("e2e: new profile: current=1 screen='' reward=0"), std::string::npos) << first;
  EXPECT_NE(first.find("e2e: back: current=0 screen='giraffes' reward=15"), std::string::npos)
      << first;

  // What the first run left on disk.
  fw::SetPrefsFolder(prefs);
  {
    TPrefs stored(true);
    EXPECT_EQ(stored.GetNumUsers(), 2);
    EXPECT_EQ(stored.GetStr("user_name", "", 0), "Tester");
    EXPECT_EQ(stored.GetStr("user_name", "", 1), "Second");
    EXPECT_EQ(stored.GetInt("current_user", -1, -1), 0);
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
  EXPECT_NE(second.find("e2e: other: name=Second reward=99"), std::string::npos) << second;
  std::system(("rm -rf '" + tmp + "'").c_str());
}

}  // namespace
