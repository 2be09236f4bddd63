// The sample card test end to end, headless, on the player "Tester" (level 1, 60 stars,
// the introductions of the map seen, the first visit done). Until the map's route to the
// test and the scene's end phases can carry the run, a copy of the sample content opens
// the card test straight from the main loop (as the map's "test1" button selects it): the
// script plays three rounds to a pass and quits on the final screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game_run.h"
#include "shell/progress_record.h"
#include "test_support.h"
#include "tester_profile.h"

namespace {

using morvanto::ProgressRecord;
using morvanto::ScreenRecord;

// A colour near another, channel by channel.
bool Near(uint32_t argb, uint32_t rgb, int tolerance = 24) {
  for (int shift : {16, 8, 0}) {
    const int a = int((argb >> shift) & 0xff), b = int((rgb >> shift) & 0xff);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

TEST(CardTestRun, ThreeRoundsToAPassRaiseTheRank) {
  const std::string tmp = testsupport::MakeTempDir("e2e-card-test");
  testsupport::GameRun run;
  run.content = testsupport::CopyContent(testsupport::SourceDir() + "/content", tmp + "/content");
  ASSERT_NE(run.content, "");
  // The main loop opens the card test once, as the map's "test1" button selects it.
  testsupport::WriteFile(run.content + "/scripts/mainloop.lua",
                         "OpenModal{ type = 'TModalWindow', name = 'main_loop' }\n"
                         "InitializeGameState()\n"
                         "SelectGameplay(8) SelectVisitId(2) SelectScreen('cardtest')\n"
                         "SelectReward(0) SelectPausal(0)\n"
                         "WriteDbg('main loop: opening screens/cardtest.lua')\n"
                         "DoModal('screens/cardtest.lua')\n"
                         "WriteDbg('e2e: the card test has closed')\n");
  run.prefs = tmp + "/prefs";
  testsupport::TesterProfile tester;
  tester.stars = 60;
  tester.tipsShown = testsupport::IntroductionsSeen();
  tester.visitsDone = testsupport::FirstCatalogueVisits(1);
  tester.cardDeck = {1, 2, 1};  // tests 1, 2 and 1 are dealt, in this order
  testsupport::SeedTesterProfile(run.prefs, tester);
  run.input = testsupport::ReadFile(testsupport::TestsDir() + "/e2e/card_test/direct.txt");
  run.frames = 1200;
  run.timeoutSeconds = 200;  // a loaded machine runs it slowly
  const testsupport::GameRunResult r = testsupport::RunHeadless("e2e-card-test", run);
  ASSERT_EQ(r.exitCode, 0) << r.output << r.log;
  EXPECT_TRUE(r.EndedByItself()) << r.log;
  EXPECT_NE(r.log.find("main loop: opening screens/cardtest.lua"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("dialog umw_reward: cardtest_umw_2"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("e2e: the card test has closed"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("Script error"), std::string::npos) << r.log;
  // Every text of the card test is in the string table (the scene's task line, which the
  // card test does not show, is the one key looked up without a text).
  const std::string taskLine = "no text for key 'mission_hint_visit_2'";
  for (size_t at = r.log.find("no text for key"); at != std::string::npos;
       at = r.log.find("no text for key", at + 1))
    EXPECT_EQ(r.log.compare(at, taskLine.size(), taskLine), 0) << r.log.substr(at, 80);

  // The first round's correction: a cross on the crocodile's empty jungle slot, the
  // lion's savannah ticked.
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_TRUE(testsupport::ReadPngPixels(r.ShotPath("marks"), &w, &h, &px));
  auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
  EXPECT_TRUE(Near(at(570, 114), 0xC83228)) << std::hex << at(570, 114) << " the jungle's cross";
  EXPECT_TRUE(Near(at(190, 114), 0x3CAA46)) << std::hex << at(190, 114) << " the savannah's tick";
  // The final screen: the certificate.
  ASSERT_TRUE(testsupport::ReadPngPixels(r.ShotPath("passed"), &w, &h, &px));
  EXPECT_TRUE(Near(at(300, 600), 0xFAF0D2)) << std::hex << at(300, 600) << " the certificate";

  // Passed with two mistakes: the rank rose, the fee is done with, and the quit on the
  // final screen left a fresh record for the next level's test.
  const std::unique_ptr<ProgressRecord> progress = testsupport::StoredProgress(run.prefs);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->level, 2u);
  EXPECT_EQ(progress->cardTestFeePaid, 0);
  EXPECT_EQ(progress->stars, 60) << "without the map the fee is 0, and a test pays no reward";
  ScreenRecord test;
  ASSERT_TRUE(progress->FindMinigameRecord(2, test));
  EXPECT_EQ(test.progress, 0);
  EXPECT_EQ(test.cardTestInts[0], 0);
  EXPECT_EQ(test.cardTestInts[1], 0);
}

}  // namespace
