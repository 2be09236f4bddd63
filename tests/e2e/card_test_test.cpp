// The sample card test end to end, headless, on the player "Tester" (level 1, 60 stars,
// the introductions of the map seen, the catalogue's first visit done): from the main menu
// to the map, whose "test1" opens the test while a location waits for rank 2; three rounds
// to a pass with two mistakes (two corrections, no automatic solution), the results and
// the award, the promotion's intermezzo, and back on the map with that location open.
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

TEST(CardTestRun, FromTheMapThreeRoundsToAPassRaiseTheRank) {
  const std::string tmp = testsupport::MakeTempDir("e2e-card-test");
  testsupport::GameRun run;
  run.prefs = tmp + "/prefs";
  testsupport::TesterProfile tester;
  tester.stars = 60;
  tester.tipsShown = testsupport::IntroductionsSeen();
  tester.visitsDone = testsupport::FirstCatalogueVisits(1);
  tester.cardDeck = {1, 2, 1};  // tests 1, 2 and 1 are dealt, in this order
  testsupport::SeedTesterProfile(run.prefs, tester);
  run.input = testsupport::ReadFile(testsupport::TestsDir() + "/e2e/card_test/input.txt");
  run.frames = 3500;
  const testsupport::GameRunResult r = testsupport::RunHeadless("e2e-card-test", run);
  ASSERT_EQ(r.exitCode, 0) << r.output << r.log;
  EXPECT_TRUE(r.EndedByItself()) << r.log;
  // The map, the test with its introduction, the promotion, the map again; the end of the
  // test opens no debriefing requester.
  size_t from = 0;
  for (const char* line : {"main loop: opening screens/map_menu.lua", "main loop: opening screens/cardtest.lua",
                           "dialog umw_reward: cardtest_umw_2", "main loop: opening screens/intermezzo_first.lua",
                           "main loop: opening screens/map_menu.lua"}) {
    from = r.log.find(line, from);
    ASSERT_NE(from, std::string::npos) << "missing or out of order: " << line << "\n" << r.log;
    ++from;
  }
  EXPECT_EQ(r.log.find("dialog umw_reward: cardtest_debriefing"), std::string::npos);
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

  // The results: the new rank rests in the certificate's ring above the window.
  ASSERT_TRUE(testsupport::ReadPngPixels(r.ShotPath("results"), &w, &h, &px));
  EXPECT_TRUE(Near(at(495, 315), 0xC83C32)) << std::hex << at(495, 315) << " the rank's badge";
  // The map before: the elephants' location waits for rank 2 (tinted), the test is
  // offered; after: the location is open and the test is gone.
  ASSERT_TRUE(testsupport::ReadPngPixels(r.ShotPath("offer"), &w, &h, &px));
  EXPECT_TRUE(Near(at(520, 170), 0xBE7850)) << std::hex << at(520, 170) << " the waiting location";
  EXPECT_TRUE(Near(at(855, 335), 0xF0DCAA)) << std::hex << at(855, 335) << " the card test";
  ASSERT_TRUE(testsupport::ReadPngPixels(r.ShotPath("map"), &w, &h, &px));
  EXPECT_TRUE(Near(at(520, 170), 0xBEA56E)) << std::hex << at(520, 170) << " the open location";
  EXPECT_TRUE(Near(at(830, 300), 0x70B054)) << std::hex << at(830, 300) << " the grass where the test was";

  // Passed with two mistakes: the rank rose, the fee is done with, and the test left a
  // fresh record for the next level's test.
  const std::unique_ptr<ProgressRecord> progress = testsupport::StoredProgress(run.prefs);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->level, 2u);
  EXPECT_EQ(progress->cardTestFeePaid, 0);
  EXPECT_EQ(progress->stars, 40) << "the fee of test1 (20), and a test pays no reward";
  ScreenRecord test;
  ASSERT_TRUE(progress->FindMinigameRecord(2, test));
  EXPECT_EQ(test.progress, 0);
  EXPECT_EQ(test.cardTestInts[0], 0);
  EXPECT_EQ(test.cardTestInts[1], 0);
}

}  // namespace
