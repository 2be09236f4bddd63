// The sample game's first screens, headless: the steps of first_screen.steps (the intro,
// the name, the main menu, the map with its welcome, the first visit opened and left, the
// map's return to the main menu, the exit confirmation, "No", "Yes") played as an input
// script, each frame they show compared with its golden frame, and the run ending through
// the confirmation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"
#include "golden_frames.h"
#include "screen_steps.h"
#include "test_support.h"

namespace {

using testsupport::ScreenStep;

TEST(FirstScreen, HeadlessRunShowsTheGoldenFramesOfItsStepsAndLeaves) {
  std::vector<ScreenStep> steps;
  std::string error;
  ASSERT_TRUE(testsupport::LoadScreenSteps(testsupport::TestsDir() + "/e2e/first_screen.steps",
                                           &steps, &error))
      << error;
  const testsupport::HeadlessScript script = testsupport::ToInputScript(steps);
  testsupport::GameRun run;
  run.input = script.input;
  run.frames = long(script.endMs / run.stepMs);
  const testsupport::GameRunResult r = testsupport::RunHeadless("e2e-first-screen", run);
  const std::string& log = r.log;
  ASSERT_EQ(r.exitCode, 0) << r.output << log;

  size_t logAt = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const ScreenStep& s = steps[i];
    if (s.kind == ScreenStep::kLog) {
      const size_t found = log.find(s.text, logAt);
      EXPECT_NE(found, std::string::npos) << "step of line " << s.line << ": no log line '" << s.text
                                          << "' after the previous one\n" << log;
      if (found != std::string::npos) logAt = found;
    } else if (s.kind == ScreenStep::kShows) {
      EXPECT_TRUE(testsupport::MatchesGolden(s.text, r.ShotPath(testsupport::ShotName(i, s))))
          << "step of line " << s.line;
    } else if (s.kind == ScreenStep::kEnds) {
      EXPECT_TRUE(r.EndedByItself()) << "step of line " << s.line << ": the game did not end by itself\n"
                                     << log;
    }
  }
}

}  // namespace
