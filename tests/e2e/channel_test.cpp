// The food network end to end, headless, on the player "Tester" (ten visits done, the
// map's introductions and the minigames' tips seen): each input script of tests/e2e/channel/
// goes from the main menu to the map, opens the game by its icon, plays it through the
// countdown to its end and goes back to the map. The screen clock seeds the game, and the
// headless clock is virtual, so a script always deals the same cans.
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

constexpr uint32_t kChannelId = 14;
constexpr int32_t kSeededStars = 7;
constexpr uint32_t kStepMs = 32;

// One run of tests/e2e/channel/<script> on a fresh Tester.
struct ChannelRun {
  testsupport::GameRunResult result;
  std::unique_ptr<ProgressRecord> progress;
  ScreenRecord game;
};

ChannelRun Play(const std::string& script, long frames) {
  const std::string tmp = testsupport::MakeTempDir("e2e-channel-" + script);
  testsupport::GameRun run;
  run.prefs = tmp + "/prefs";
  testsupport::TesterProfile tester;
  tester.stars = kSeededStars;
  tester.tipsShown = testsupport::IntroductionsSeen();
  tester.visitsDone = testsupport::FirstCatalogueVisits(10);
  testsupport::SeedTesterProfile(run.prefs, tester);
  run.input = testsupport::ReadFile(testsupport::TestsDir() + "/e2e/channel/" + script + ".txt");
  run.frames = frames;
  // A game lasts a minute: at 31 frames a second it plays the same in half the frames.
  run.stepMs = kStepMs;
  ChannelRun r;
  r.result = testsupport::RunHeadless("e2e-channel-" + script, run);
  r.progress = testsupport::StoredProgress(run.prefs);
  if (r.progress == nullptr) r.progress = std::make_unique<ProgressRecord>();
  EXPECT_TRUE(r.progress->FindMinigameRecord(kChannelId, r.game)) << "no record of the game";
  return r;
}

// The log opens the game from the map, and the end of the game opens the map again (before
// the script's shot of it and its quit).
void ExpectMapRoundTrip(const testsupport::GameRunResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.output << r.log;
  EXPECT_TRUE(r.EndedByItself()) << r.log;
  const size_t map = r.log.find("main loop: opening screens/map_menu.lua");
  const size_t game = r.log.find("main loop: opening screens/channel.lua", map);
  ASSERT_NE(map, std::string::npos) << r.log;
  ASSERT_NE(game, std::string::npos) << r.log;
  const size_t back = r.log.find("main loop: opening screens/map_menu.lua", game);
  ASSERT_NE(back, std::string::npos) << r.log;
  EXPECT_NE(r.log.find("Shot 'map'", back), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("Script error"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("no free can"), std::string::npos) << r.log;
}

int32_t Score(const ScreenRecord& game) { return game.channelInts[morvanto::kChannelScore]; }
int32_t Mistakes(const ScreenRecord& game) { return game.channelInts[morvanto::kChannelMistakes]; }

TEST(ChannelRun, FedRightThenThreeMistakesCompletesTheGame) {
  const ChannelRun r = Play("win", 0);
  ExpectMapRoundTrip(r.result);
  EXPECT_NE(r.result.log.find("reaches channel_rg_consumer2"), std::string::npos) << "the monkey";
  EXPECT_EQ(r.game.progress, morvanto::kProgressCompleted);
  EXPECT_GE(Score(r.game), 1);
  EXPECT_EQ(Mistakes(r.game), 3);
  EXPECT_EQ(r.game.failed, 0);
  // The reward of 5 when the game ends, and the score on the statistics page.
  EXPECT_EQ(r.progress->stars, kSeededStars + 5 + Score(r.game));
}

TEST(ChannelRun, TurntablesLeftAloneLoseTheGame) {
  const ChannelRun r = Play("lose", 0);
  ExpectMapRoundTrip(r.result);
  EXPECT_EQ(r.game.progress, morvanto::kProgressCompleted);
  EXPECT_EQ(Score(r.game), 0);
  EXPECT_EQ(Mistakes(r.game), 3);
  EXPECT_EQ(r.game.failed, 1);
}

TEST(ChannelRun, AGameStoppedInPlayShowsItsCansAndIsKept) {
  // The win script, stopped after its shot (at 26500 ms) before the first can is fed (at
  // about 27600).
  const ChannelRun r = Play("win", 27000 / kStepMs);
  EXPECT_EQ(r.result.exitCode, 0) << r.result.output << r.result.log;
  EXPECT_FALSE(r.result.EndedByItself());
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_TRUE(testsupport::ReadPngPixels(r.result.ShotPath("play"), &w, &h, &px));
  ASSERT_EQ(w, 1024);
  auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
  // The cans in the hall, by the colours of their three kinds (a can shows about 100
  // pixels of its colour; the return hatch's yellow arrow does not count): two cans are on
  // the ways.
  int canPixels = 0;
  for (int y = 138; y < 576; ++y) {
    for (int x = 237; x < 792; ++x) {
      if (x >= 649 && x < 697 && y >= 466 && y < 514) continue;
      for (uint32_t can : {0x4682C8u, 0xEBC828u, 0xC83C32u})
        canPixels += testsupport::NearColour(at(x, y), can) ? 1 : 0;
    }
  }
  EXPECT_GT(canPixels, 150) << "two cans";
  EXPECT_LT(canPixels, 300) << "two cans";
  // The score and the lives, white on the board.
  for (int top : {160, 220}) {
    int text = 0;
    for (int y = top; y < top + 44; ++y)
      for (int x = 866; x < 1006; ++x) text += testsupport::NearColour(at(x, y), 0xFFFFFF, 40) ? 1 : 0;
    EXPECT_GT(text, 60) << "the text at " << top;
  }
  // The game in play is kept with its cans and its turntables.
  EXPECT_EQ(r.game.progress, 1);
  EXPECT_EQ(Score(r.game), 0);
  EXPECT_EQ(Mistakes(r.game), 0);
  EXPECT_EQ(r.game.channelItemCount, 2);
  for (size_t i = 0; i < 3; ++i) {
    const morvanto::ChannelJointRecord joint = morvanto::GetChannelJoint(r.game, i);
    EXPECT_EQ(joint.name, "channel_pr_turntable" + std::to_string(i + 1));
    EXPECT_EQ(joint.rotated, i < 2) << joint.name;
  }
}

}  // namespace
