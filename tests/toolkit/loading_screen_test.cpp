// The loading screen shows its first frame at once and a later one only once a thirtieth
// of a second has passed on the frame clock since the last frame shown (virtual here).
#include <memory>
#include <vector>

#include "fw/time.h"
#include "fw/window.h"
#include "item_test_util.h"
#include "toolkit/loading_screen.h"

using itemtest::Argb;
using morvanto::LoadingScreen;

namespace {

constexpr uint32_t kBar = 0xFFE02010;

class LoadingScreenTest : public itemtest::ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    Solid("images/loading_screen.png", 100, 50, Argb(255, 32, 64, 160));
    Solid("images/loading_progress.png", 8, 8, kBar);
    Ren()->SetOption("capture_frames", "1");
  }
  void TearDown() override {
    Ren()->SetOption("capture_frames", "0");
    ItemTest::TearDown();
  }
  // Whether the last frame shown has the bar at `progress` (the window's centre is the
  // origin: the bar is 200 px below it, at x = progress x 512).
  bool BarShownAt(float progress) {
    const std::vector<uint32_t>& frame = Ren()->GetLastFrame();
    const size_t at = size_t(200) * 1024 + size_t(progress * 512);
    return frame.size() == 1024u * 768u && (frame[at] | 0xFF000000u) == kBar;
  }
};

TEST_F(LoadingScreenTest, LaterFramesWaitForAThirtiethOfASecond) {
  TWindow window;
  LoadingScreen screen;
  screen.Draw(&window, 0.5f);
  EXPECT_TRUE(BarShownAt(0.5f)) << "the first frame is shown at once";
  struct Step {
    uint32_t advance;
    float progress;
    bool shown;
  };
  const Step steps[] = {{0, 0.6f, false}, {32, 0.7f, false}, {1, 0.8f, true},
                        {20, 0.9f, false}, {13, 1.0f, true}, {500, 1.1f, true}};
  float last = 0.5f;
  for (const Step& step : steps) {
    fw::TimeSource::Advance(step.advance);
    screen.Draw(&window, step.progress);
    if (step.shown) last = step.progress;
    EXPECT_EQ(BarShownAt(step.progress), step.shown) << step.progress;
    EXPECT_TRUE(BarShownAt(last)) << step.progress;
  }
  // Another load shows its first frame at once, however soon.
  LoadingScreen next;
  next.Draw(&window, 0.2f);
  EXPECT_TRUE(BarShownAt(0.2f));
}

}  // namespace
