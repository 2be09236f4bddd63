// --screenshot keeps the last frame drawn before the run's first quit event, whatever
// brings the quit and whatever is drawn after it (a screen that pops itself when the quit
// arrives must not leave the frame without it). The input script's `shot NAME` lines write
// the frame drawn once the lines due by then have been handed out.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/script.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "test_support.h"

namespace {

int gDraws = 0;
std::map<uint32_t, int> gDrawAt;  // virtual time of a pumped frame -> its draw number

// Each frame drawn has a colour of its own, so the screenshot tells which frame it is.
TColor ColourOf(int draw) {
  return TColor(float((draw * 37) % 256) / 255.0f, float((draw * 11) % 256) / 255.0f, 0.5f, 1.0f);
}

class Painter : public TWindow {
  FW_DECLARE_WINDOW(Painter)
 public:
  void Draw() override {
    TRenderer::GetInstance()->Clear(ColourOf(++gDraws));
    gDrawAt[fw::TimeSource::NowMs()] = gDraws;
  }
};
FW_DEFINE_WINDOW(Painter, TWindow)

struct ShotCase {
  const char* name;
  const char* input;       // input script, "" for none
  long frames;             // --frames, -1 for none
  int postQuitAfterIdle;   // the loop posts a quit after this many idle events (0: never)
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

uint32_t CentrePixel(const std::string& png) {
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) return 0;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return 0;
  SDL_LockSurface(s);
  const uint32_t p =
      reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + 384 * s->pitch)[512];
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return p;
}

// Headless options on a fresh folder, replaying `input` when it is not empty.
TPlatform::Options HeadlessOptions(const std::string& tag, const std::string& input) {
  const std::string dir = testsupport::MakeTempDir(tag);
  TPlatform::Options o;
  o.headless = true;
  o.contentDir = dir;
  o.prefsDir = dir + "/prefs";
  o.logFile = dir + "/log.txt";
  o.stepMs = 25;
  if (!input.empty()) {
    o.inputFile = dir + "/input.txt";
    testsupport::WriteFile(o.inputFile, input);
  }
  return o;
}

// The framework started with one full-screen Painter; null when it cannot start.
TPlatform* StartPainter(const TPlatform::Options& o) {
  TPlatform* p = TPlatform::Startup(o);
  if (!p || !p->SetDisplay(1024, 768, false)) return nullptr;
  TWindowManager* wm = p->GetWindowManager();
  wm->AddWindowType("Painter", &Painter::Factory);
  if (!wm->GetScript()->DoLuaString(
          "OpenModal{ type = 'Painter', name = 'screen', x = 0, y = 0, w = 1024, h = 768 }"))
    return nullptr;
  return p;
}

class ScreenshotTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ScreenshotTest, KeepsTheLastFrameBeforeTheFirstQuit) {
  const ShotCase& c = GetParam();
  gDraws = 0;
  TPlatform::Options o = HeadlessOptions("shot", c.input);
  o.frames = c.frames;
  o.screenshotFile = o.contentDir + "/shot.png";
  TPlatform* p = StartPainter(o);
  ASSERT_NE(p, nullptr);

  // A small event loop: a click draws a loading-bar frame of its own (outside the frame
  // pump); the first quit is answered the way a scene answers it, by drawing on for a few
  // frames with something else on screen; a second quit ends the run.
  int drawnBeforeQuit = -1, idle = 0, quits = 0;
  for (int guard = 0; guard < 200 && quits < 2; ++guard) {
    TEvent e;
    p->GetEvent(e);
    if (e.mType == TEvent::kIdle) {
      ++idle;
      if (c.postQuitAfterIdle && idle == c.postQuitAfterIdle) {
        TMessage quit;
        quit.mType = TMessage::kQuitNow;
        p->PostMessage(quit);
      }
    } else if (e.mType == TEvent::kMouseDown) {
      TRenderer* r = TRenderer::GetInstance();
      ASSERT_TRUE(r->BeginDraw(true));
      r->Clear(ColourOf(++gDraws));
      r->EndDraw(true);
    } else if (e.mType == TEvent::kQuit) {
      if (++quits == 1) drawnBeforeQuit = gDraws;
    }
    if (drawnBeforeQuit >= 0 && gDraws == drawnBeforeQuit + 3 && quits == 1) {
      TEvent second;
      second.mType = TEvent::kQuit;
      p->PostEvent(second);
    }
  }
  ASSERT_EQ(quits, 2) << "the run never quit";
  ASSERT_GT(drawnBeforeQuit, 1);
  ASSERT_GT(gDraws, drawnBeforeQuit) << "frames were drawn after the quit";
  TPlatform::Shutdown();

  const TColor32 want(ColourOf(drawnBeforeQuit));
  const uint32_t got = CentrePixel(o.screenshotFile);
  EXPECT_EQ(got & 0xffffffu, want.argb & 0xffffffu)
      << "the screenshot is not frame " << drawnBeforeQuit << " of " << gDraws;
}

INSTANTIATE_TEST_SUITE_P(
    Quits, ScreenshotTest,
    ::testing::Values(
        ShotCase{"InputScript", "100 quit\n", -1, 0},
        // The click at the quit's own time draws a frame of its own before the quit.
        ShotCase{"InputScriptAfterALoadingFrame", "100 click 5 5\n100 quit\n", -1, 0},
        ShotCase{"FrameLimit", "", 6, 0},
        // The input script's quit comes first; the later frame limit changes nothing.
        ShotCase{"InputScriptBeforeTheFrameLimit", "50 quit\n", 12, 0},
        // Posted by the game between frames: nobody could see it coming.
        ShotCase{"PostedByTheGame", "", -1, 5}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(ShotLines, WriteTheFrameDrawnOnceTheLinesDueByThenAreHandedOut) {
  gDraws = 0;
  gDrawAt.clear();
  // The shot before the click, in the same millisecond, sees the click handled; the one at
  // 160 ms is handed out after the frame of 175 ms, so it shows the frame of 200 ms.
  TPlatform::Options o = HeadlessOptions("shots", "100 shot before_click\n100 click 5 5\n100 shot after_click\n"
                                                  "160 shot later\n160 shot later_twice\n300 quit\n");
  o.shotsDir = o.contentDir + "/frames/of/run";  // made with its parents
  TPlatform* p = StartPainter(o);
  ASSERT_NE(p, nullptr);
  int clickDraw = -1;
  for (int guard = 0; guard < 100; ++guard) {
    TEvent e;
    p->GetEvent(e);
    if (e.mType == TEvent::kQuit) break;
    if (e.mType == TEvent::kMouseDown) {
      // The click draws a loading frame of its own, which no shot takes.
      TRenderer* r = TRenderer::GetInstance();
      ASSERT_TRUE(r->BeginDraw(true));
      r->Clear(ColourOf(clickDraw = ++gDraws));
      r->EndDraw(true);
    }
  }
  TPlatform::Shutdown();
  ASSERT_GT(clickDraw, 0);
  ASSERT_EQ(gDrawAt.count(125), 1u);
  ASSERT_EQ(gDrawAt.count(200), 1u);
  const std::string shots = o.shotsDir + "/";
  const struct { const char* name; int draw; } expected[] = {
      {"before_click", gDrawAt[125]}, {"after_click", gDrawAt[125]},
      {"later", gDrawAt[200]}, {"later_twice", gDrawAt[200]}};
  for (const auto& shot : expected) {
    const std::string png = shots + shot.name + ".png";
    ASSERT_TRUE(testsupport::FileExists(png)) << png;
    EXPECT_EQ(CentrePixel(png) & 0xffffffu, TColor32(ColourOf(shot.draw)).argb & 0xffffffu)
        << shot.name << " is not draw " << shot.draw;
  }
  const std::string log = testsupport::ReadFile(o.logFile);
  EXPECT_NE(log.find("Shot 'later' of frame 8 at 200 ms: " + shots + "later.png"), std::string::npos)
      << log;
}

TEST(ShotLines, AreLoggedWhenTheyCannotBeWritten) {
  const TPlatform::Options o = HeadlessOptions("shots-none", "20 shot nowhere\n40 quit\n40 shot too_late\n");
  TPlatform* p = StartPainter(o);
  ASSERT_NE(p, nullptr);
  for (int guard = 0; guard < 100; ++guard) {
    TEvent e;
    p->GetEvent(e);
    if (e.mType == TEvent::kQuit) break;
  }
  TPlatform::Shutdown();
  const std::string log = testsupport::ReadFile(o.logFile);
  EXPECT_NE(log.find("Shot 'nowhere' not written: no --shots folder"), std::string::npos) << log;
  EXPECT_NE(log.find("Shot 'too_late' not written: the run ended before another frame"),
            std::string::npos)
      << log;
}

}  // namespace
