// Speech balloons: how many middle tiles a text of any height takes, where the pieces and
// the text land for a top and a bottom anchor, what reaches the screen, how long a
// balloon shows with and without a voice, and the fade of a voiced one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../framework/draw_test_util.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/text.h"
#include "fw/time.h"
#include "shell/extended_sound.h"
#include "shell/sound_manager.h"
#include "test_support.h"
#include "toolkit/balloon.h"
#include "toolkit/image.h"
#include "shell/sequencer.h"

namespace morvanto {
namespace {

using drawtest::Argb;
using drawtest::B;
using drawtest::G;
using drawtest::R;

// Both the platform's frame step and the stride of Run's loop. The two must stay equal, or a Run
// of 1000 ms would no longer move the virtual time by 1000 ms.
constexpr int kStepMs = 10;
const char* const kFont = "DejaVu Sans";
constexpr int kFontSize = 18;
// The drawing test derives its probe columns from this: about an anchor at x 300, a piece covers
// columns 200 to 399.
constexpr int kPieceWidth = 200;

// One headless platform with a display and a sound manager for the whole program; the
// platform's frames move the virtual time (and the mixer) 10 ms at a time.
class BalloonTest : public ::testing::Test {
 public:
  // The content directory has to exist before startup because the options carry its path. The
  // display and the sound manager come after the platform, and the voice file is written here once
  // so that later tests can open it by its bare name.
  static void SetUpTestSuite() {
    sContent = testsupport::MakeTempDir("balloon");
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = sContent;
    o.prefsDir = sContent + "/prefs";
    o.stepMs = kStepMs;
    sPlatform = TPlatform::Startup(o);
    ASSERT_NE(sPlatform, nullptr);
    ASSERT_TRUE(sPlatform->SetDisplay(1024, 768, false));
    ASSERT_TRUE(TRenderer::GetInstance()->IsReady());
    ExtendedSoundManager::Create();
    testsupport::WriteSquareWav(sContent + "/voice_2400.wav", 2400);
  }
  // Reverse order of the setup: the sound manager goes before the platform it was created on.
  static void TearDownTestSuite() {
    ExtendedSoundManager::Destroy();
    TPlatform::Shutdown();
    sPlatform = nullptr;
  }

 protected:
  // gtest builds a new fixture for each test, so clock_ is new as well and is started here before
  // a balloon is timed by it.
  void SetUp() override { clock_.Start(); }

  // A solid piece kPieceWidth wide and `h` high, loaded as an Image.
  std::unique_ptr<Image> Piece(const std::string& name, int h, uint32_t argb) {
    // The height is part of the file name, so pieces of different heights never share a file:
    // "top_11.png" and "top_20.png" are two images. The colour is not, which works because
    // MakePieces gives each name one fixed colour.
    const std::string file = name + "_" + std::to_string(h) + ".png";
    // EXPECT rather than ASSERT, since gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_TRUE(drawtest::WriteImage(sContent + "/" + file, kPieceWidth, h,
                                     [argb](int, int) { return argb; }));
    return std::unique_ptr<Image>(new Image(file));
  }
  // Owns the images whose raw pointers Make hands to the balloon. Declare it before the balloon in
  // a test, so that the balloon is destroyed first.
  struct Pieces {
    std::unique_ptr<Image> top, middle, bottom;
  };
  Pieces MakePieces(int topH, int midH, int bottomH) {
    Pieces p;
    p.top = Piece("top", topH, Argb(255, 255, 0, 0));
    p.middle = Piece("middle", midH, Argb(255, 0, 255, 0));
    p.bottom = Piece("bottom", bottomH, Argb(255, 0, 0, 255));
    return p;
  }

  // The balloon's constructor arguments with defaults, so that a test sets just what it is about.
  // Left alone, the voice is null and the balloon is a silent one.
  struct Options {
    TPoint anchor = TPoint(300, 100);
    bool anchorIsTop = true;
    std::string text = "Hello";
    boost::shared_ptr<ExtendedSoundInstance> voice;
    int showMs = 1000;
    int fadeMs = 1000;
    int textWidth = 120;
    float endAlpha = 0.3f;
    int extra = 0;
  };
  // The balloon gets raw pointers to clock_ and to the images in `p`, and must outlive neither.
  // `o` keeps its own reference to the voice, so a test that wants the balloon to be the holder
  // has to reset o.voice afterwards.
  std::unique_ptr<Balloon> Make(const Pieces& p, const Options& o) {
    return std::unique_ptr<Balloon>(
        new Balloon(o.anchor, o.anchorIsTop, o.text, o.voice, o.showMs, o.fadeMs, &clock_,
                    p.top.get(), p.middle.get(), p.bottom.get(), kFont, kFontSize,
                    TColor(1, 1, 1, 1), o.textWidth, o.endAlpha, o.extra));
  }

  // The height a text takes in a balloon of this font and width.
  int TextHeightOf(const std::string& text, int width = 120) {
    // The piece heights are arbitrary here; just the text's measured height is read. The temporary
    // balloon dies at the end of the return statement, before `p` does.
    Pieces p = MakePieces(10, 10, 10);
    Options o;
    o.text = text;
    o.textWidth = width;
    return Make(p, o)->GetTextHeight();
  }

  // Runs `ms` of frames (a multiple of 10), updating the balloon after each; the answer
  // of the last update.
  bool Run(Balloon& balloon, int ms) {
    // The frame comes first, so that each update sees the time already moved on: Run(990) makes 99
    // frames and 99 updates, the last at 990 ms. With 0 ms nothing is updated and the answer is
    // true.
    bool showing = true;
    for (int t = 0; t < ms; t += kStepMs) {
      sPlatform->RunFrame();
      showing = balloon.Update();
    }
    return showing;
  }

  // Draws straight through the renderer without running a platform frame, so taking a picture does
  // not use up the balloon's time. The pixels have to be read before EndFrame, and End2d is called
  // only if Begin2d succeeded.
  std::vector<uint32_t> Frame(const std::function<void()>& draw) {
    TRenderer* r = TRenderer::GetInstance();
    r->BeginFrame();
    const bool pass = r->Begin2d();
    draw();
    if (pass) r->End2d();
    std::vector<uint32_t> px;
    r->ReadPixels(TRect(0, 0, r->GetWidth(), r->GetHeight()), &px);
    r->EndFrame();
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    // 1024 is the display width set in SetUpTestSuite. There is no range check, so callers must
    // stay within the screen.
    return px[size_t(y) * 1024 + size_t(x)];
  }
  // 'r', 'g', 'b' for the three piece colours, '.' for black, '?' for anything else.
  static char Kind(uint32_t p) {
    // The thresholds leave room for rounding but not for a fade: a red piece at alpha 0.65 over
    // black reads about 166 and would give '?'. The fade tests therefore compare colours directly.
    if (R(p) > 200 && G(p) < 50 && B(p) < 50) return 'r';
    if (G(p) > 200 && R(p) < 50 && B(p) < 50) return 'g';
    if (B(p) > 200 && R(p) < 50 && G(p) < 50) return 'b';
    if (R(p) < 20 && G(p) < 20 && B(p) < 20) return '.';
    return '?';
  }
  // The column's kinds from row y0 to row y1 (exclusive), run-length coded: "r11g40b13".
  static std::string Runs(const std::vector<uint32_t>& px, int x, int y0, int y1) {
    std::string out;
    char last = 0;
    int count = 0;
    // Runs one row past the end on purpose. There k is 0, which differs from any real kind and so
    // flushes the last run; rows r, r, g give "r2" when g arrives and "g1" at the extra step. An
    // empty range yields an empty string.
    for (int y = y0; y <= y1; ++y) {
      const char k = y < y1 ? Kind(At(px, x, y)) : 0;
      if (k == last) { ++count; continue; }
      // `last` is 0 only before the first row, when there is no run to write yet. The char is
      // joined to the string, not added to a number, so 'r' and 11 become "r11".
      if (last) out += last + std::to_string(count);
      last = k;
      count = 1;
    }
    return out;
  }

  // Balloons keep a pointer to this clock, so they must be gone before the fixture is. The tests
  // hold them in local variables, which ensures it.
  TClock clock_;
  static std::string sContent;
  static TPlatform* sPlatform;
};

std::string BalloonTest::sContent;
TPlatform* BalloonTest::sPlatform = nullptr;

// ---- layout --------------------------------------------------------------------------------

struct TileCase {
  const char* what;
  const char* text;
  int midH;
  // The height the tiles must cover (text height + extra); the extra is derived from the
  // text's measured height, so the cases do not depend on the font's metrics.
  int covered;
  uint32_t tiles;
};

// The expected count is (covered + midH - 1) / midH in whole numbers: 50 over 20 is 69 / 20 = 3,
// 60 is 79 / 20 = 3, 61 is 80 / 20 = 4, and 71 over 7 is 77 / 7 = 11. A height below zero must
// give 0 tiles.
TEST_F(BalloonTest, MiddleTilesCoverTheTextAndTheExtraHeightRoundedUp) {
  const std::vector<TileCase> cases = {
      {"50 pixels over 20-pixel tiles", "one<br>two<br>three", 20, 50, 3},
      {"50 pixels plus 11 extra", "one<br>two<br>three", 20, 61, 4},
      {"an exact fit adds no tile", "one<br>two<br>three", 20, 60, 3},
      {"one pixel past a fit adds a tile", "one<br>two<br>three", 20, 41, 3},
      {"one pixel needs a whole tile", "one<br>two<br>three", 20, 1, 1},
      {"nothing to cover", "one<br>two<br>three", 20, 0, 0},
      {"a negative extra larger than the text", "one", 16, -40, 0},
      {"odd tile height", "one<br>two<br>three<br>four", 7, 71, 11},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int textH = TextHeightOf(c.text);
    ASSERT_GT(textH, 0);
    Pieces p = MakePieces(12, c.midH, 14);
    Options o;
    o.text = c.text;
    // Cancels the font out of the case. If the text measured 66 pixels, covering 50 would take an
    // extra of -16, and text plus extra would be 50 again.
    o.extra = c.covered - textH;
    EXPECT_EQ(Make(p, o)->GetTileCount(), c.tiles);
  }
}

TEST_F(BalloonTest, AnEmptyTextTakesNoTile) {
  Pieces p = MakePieces(12, 20, 14);
  Options o;
  o.text = "";
  std::unique_ptr<Balloon> b = Make(p, o);
  EXPECT_EQ(b->GetTextHeight(), 0);
  EXPECT_EQ(b->GetTileCount(), 0u);  // (0 + 20 - 1) / 20
  // A negative extra must not wrap to a huge count either.
  for (int extra : {-22, -50}) {
    // The two values differ in kind. With -22 the sum is (-22 + 19) / 20, which already truncates
    // to 0; with -50 it is -31 / 20 = -1, which as an unsigned count would be over four billion.
    // `b` keeps its extra of 0 for the check after the loop.
    o.extra = extra;
    EXPECT_EQ(Make(p, o)->GetTileCount(), 0u) << extra;
  }
  // Without tiles the bottom piece sits right under the top one.
  EXPECT_FLOAT_EQ(b->GetBottomPosition().y, 100 + 12 + 7);
}

struct PlaceCase {
  const char* what;
  TPoint anchor;
  int topH, midH, bottomH, width, extra;
};

// The positions are the centres of the pieces, the middle one being that of the first tile. For
// the odd case, anchored at y 37, the top piece of 11 is centred at 42.5 and the first tile of 7
// at 37 + 11 + 3.5 = 51.5, so half pixels must survive.
TEST_F(BalloonTest, PiecesStackFromATopAnchorAndTheTextBoxSplitsItsWidthAboutIt) {
  const std::vector<PlaceCase> cases = {
      {"even sizes", TPoint(300, 100), 20, 20, 30, 120, 0},
      {"odd heights and width", TPoint(511, 37), 11, 7, 13, 121, 5},
      {"negative extra", TPoint(200, 300), 40, 16, 24, 435, -22},
  };
  const std::string text = "one<br>two<br>three";
  // Measured at the default width of 120 and used for widths of 121 and 435 too. That holds
  // because the lines are broken by <br> and the words are too short to wrap at these widths.
  const int textH = TextHeightOf(text);
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    Pieces p = MakePieces(c.topH, c.midH, c.bottomH);
    Options o;
    o.anchor = c.anchor;
    o.text = text;
    o.textWidth = c.width;
    o.extra = c.extra;
    std::unique_ptr<Balloon> b = Make(p, o);
    const int n = int(b->GetTileCount());
    // Fatal on a mismatch, since the bottom piece's expected position below is built from n.
    ASSERT_EQ(n, (textH + c.extra + c.midH - 1) / c.midH);
    const float ax = float(c.anchor.x), ay = float(c.anchor.y);
    EXPECT_FLOAT_EQ(b->GetTopPosition().x, ax);
    EXPECT_FLOAT_EQ(b->GetTopPosition().y, ay + c.topH / 2.0f);
    EXPECT_FLOAT_EQ(b->GetMiddlePosition().x, ax);
    EXPECT_FLOAT_EQ(b->GetMiddlePosition().y, ay + c.topH + c.midH / 2.0f);
    EXPECT_FLOAT_EQ(b->GetBottomPosition().x, ax);
    EXPECT_FLOAT_EQ(b->GetBottomPosition().y, ay + c.topH + n * c.midH + c.bottomH / 2.0f);
    const TRect r = b->GetTextRect();
    // An odd width puts its spare pixel on the right: 121 about x 511 gives left 511 - 60 = 451
    // and right 511 + 61 = 572.
    EXPECT_EQ(r.left, c.anchor.x - c.width / 2);
    EXPECT_EQ(r.right, c.anchor.x + (c.width + 1) / 2);
    EXPECT_EQ(r.GetWidth(), c.width);
    // The extra height goes above the text, not below it. In the last case the text starts at 300
    // + 40 - 22 = 318, which is 22 rows up into the top piece.
    EXPECT_EQ(r.top, c.anchor.y + c.topH + c.extra);
    EXPECT_EQ(r.bottom, r.top + textH);
  }
}

TEST_F(BalloonTest, ABottomAnchorLiftsTheWholeBalloonOntoIt) {
  const std::vector<PlaceCase> cases = {
      {"even sizes", TPoint(300, 600), 20, 20, 30, 120, 0},
      {"odd heights", TPoint(300, 451), 11, 7, 13, 121, 5},
      {"negative extra", TPoint(300, 700), 40, 16, 24, 435, -22},
  };
  const std::string text = "one<br>two<br>three";
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    Pieces p = MakePieces(c.topH, c.midH, c.bottomH);
    Options o;
    o.anchor = c.anchor;
    o.text = text;
    o.extra = c.extra;
    o.textWidth = c.width;
    // The same options are used twice with just the anchor's side changed, so the first balloon
    // serves as the reference and the second must be that layout moved up by its full height.
    std::unique_ptr<Balloon> topAnchored = Make(p, o);
    o.anchorIsTop = false;
    std::unique_ptr<Balloon> b = Make(p, o);
    // The height is that of the pieces alone. Text height and extra count only through the number
    // of tiles, so rounding up to whole tiles moves the balloon too.
    const int height = c.topH + int(b->GetTileCount()) * c.midH + c.bottomH;
    // The bottom piece's lower edge is the anchor.
    EXPECT_FLOAT_EQ(b->GetBottomPosition().y + c.bottomH / 2.0f, float(c.anchor.y));
    EXPECT_FLOAT_EQ(b->GetTopPosition().y, topAnchored->GetTopPosition().y - height);
    EXPECT_FLOAT_EQ(b->GetMiddlePosition().y, topAnchored->GetMiddlePosition().y - height);
    EXPECT_EQ(b->GetTextRect().top, topAnchored->GetTextRect().top - height);
    EXPECT_EQ(b->GetTextRect().bottom, topAnchored->GetTextRect().bottom - height);
    EXPECT_EQ(b->GetTextRect().left, topAnchored->GetTextRect().left);
    EXPECT_EQ(b->GetTextRect().right, topAnchored->GetTextRect().right);
  }
}

// ---- drawing -------------------------------------------------------------------------------

// Odd heights: the pieces must abut without a seam or an overlap row.
TEST_F(BalloonTest, DrawsThePiecesEdgeToEdgeWithTheTextInsideFromEitherAnchor) {
  Pieces p = MakePieces(11, 7, 13);
  const std::string text = "Keeper<br>feeds<br>the<br>lions";
  for (bool anchorIsTop : {true, false}) {
    SCOPED_TRACE(anchorIsTop ? "top anchor" : "bottom anchor");
    Options o;
    o.anchor = anchorIsTop ? TPoint(300, 100) : TPoint(300, 600);
    o.anchorIsTop = anchorIsTop;
    o.text = text;
    o.extra = 3;
    std::unique_ptr<Balloon> b = Make(p, o);
    const int n = int(b->GetTileCount());
    // Several tiles are needed for the column check to cross seams between tiles and not just
    // those to the top and bottom pieces.
    ASSERT_GT(n, 3);
    const int height = 11 + 7 * n + 13;
    // The first row of the top piece. With a bottom anchor at y 600 the pieces end at row 599, so
    // they start a full height above the anchor.
    const int first = anchorIsTop ? o.anchor.y : o.anchor.y - height;
    const std::vector<uint32_t> px = Frame([&] { b->Draw(); });

    // A column of the pieces outside the text's box, from 5 rows above to 5 below.
    const std::string expected = ".5r11g" + std::to_string(7 * n) + "b13.5";
    // Column 205 is inside the piece but clear of the text box, which spans 240 to 359 for a width
    // of 120 about 300. Column 399, checked next, is the last one of the piece.
    EXPECT_EQ(Runs(px, 300 - kPieceWidth / 2 + 5, first - 5, first + height + 5), expected);
    EXPECT_EQ(Runs(px, 300 + kPieceWidth / 2 - 1, first - 5, first + height + 5), expected);
    // Nothing left or right of the pieces.
    EXPECT_EQ(Kind(At(px, 300 - kPieceWidth / 2 - 1, first + 20)), '.');
    EXPECT_EQ(Kind(At(px, 300 + kPieceWidth / 2, first + 20)), '.');

    // The white text lies inside its rectangle, and some of it is drawn.
    const TRect r = b->GetTextRect();
    int inside = 0, outside = 0;
    for (int y = first - 5; y < first + height + 5; ++y)
      for (int x = 300 - kPieceWidth / 2 - 5; x < 300 + kPieceWidth / 2 + 5; ++x) {
        const uint32_t c = At(px, x, y);
        // Pure red lacks green, pure green lacks red and blue lacks both, so no piece passes this
        // test. What remains is white text, including edge pixels that are at least about half
        // covered.
        if (R(c) < 128 || G(c) < 128) continue;
        if (r.IsInside(TPoint(x, y))) ++inside; else ++outside;
      }
    // A low floor that shows text was drawn without depending on the shapes of the glyphs.
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
  }
}

// ---- timing and fade -----------------------------------------------------------------------

struct SilentCase {
  const char* what;
  int fadeMs;
};

// The show time ends on the exact step: the update at 990 ms still answers true, the one at 1000
// ms false. Three more seconds outlast the fade time, so an alpha still at 1 shows that no fade
// was started.
TEST_F(BalloonTest, ASilentBalloonShowsForItsTimeAndNeverFades) {
  const std::vector<SilentCase> cases = {{"fade 1000", 1000}, {"no fade time", 0}};
  for (const SilentCase& c : cases) {
    SCOPED_TRACE(c.what);
    Pieces p = MakePieces(20, 20, 20);
    Options o;
    o.showMs = 1000;
    o.fadeMs = c.fadeMs;
    o.endAlpha = 0.3f;
    std::unique_ptr<Balloon> b = Make(p, o);
    EXPECT_FALSE(b->IsVoiced());
    EXPECT_TRUE(Run(*b, 990));
    EXPECT_FALSE(Run(*b, 10));
    EXPECT_FALSE(Run(*b, 3000));
    EXPECT_FLOAT_EQ(b->GetAlpha(), 1.0f);
    const std::vector<uint32_t> px = Frame([&] { b->Draw(); });
    // Row 110 is inside the top piece, rows 100 to 119, and the text begins at row 120, so no
    // glyph can disturb the colour.
    EXPECT_RGB_NEAR(At(px, 300, 110), 255, 0, 0, 2);
  }
}

TEST_F(BalloonTest, NegativeTimesCountAsNone) {
  Pieces p = MakePieces(20, 20, 20);
  Options o;
  o.showMs = -5;
  o.fadeMs = -5;
  std::unique_ptr<Balloon> b = Make(p, o);
  // Asked before any frame has run: the timer has to be finished from the start, and the first
  // update must already say so.
  EXPECT_TRUE(b->GetShowTimer()->IsFinished());
  EXPECT_FALSE(b->Update());
}

struct VoiceCase {
  const char* what;
  int showMs;
};

// Both show times, one far shorter and one far longer than the voice, must lead to the same 2400
// ms, which shows that the voice's length replaces the given time.
TEST_F(BalloonTest, AVoicedBalloonShowsForItsVoiceThenFadesToTheEndAlpha) {
  const std::vector<VoiceCase> cases = {
      {"given 1 ms, as the dialogues pass", 1},
      {"given longer than the voice", 10000},
  };
  boost::shared_ptr<ExtendedSound> sound =
      ExtendedSound::Create("voice_2400.wav", true, kSoundTypeVoice);
  // The times below are all counted from this length, so a different one ends the test here.
  ASSERT_EQ(sound->GetLengthMs(), 2400u);
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    Pieces p = MakePieces(20, 20, 20);
    Options o;
    o.voice = sound->Play(false, 1.0f, 0, 0, 0);
    o.showMs = c.showMs;
    o.fadeMs = 1000;
    o.endAlpha = 0.3f;
    boost::weak_ptr<ExtendedSoundInstance> voice = o.voice;
    std::unique_ptr<Balloon> b = Make(p, o);
    // Drops the test's own strong reference, leaving the weak pointer to watch the voice without
    // keeping it alive.
    o.voice.reset();
    EXPECT_TRUE(b->IsVoiced());
    EXPECT_TRUE(b->HasVoice());

    EXPECT_TRUE(Run(*b, 2390));
    EXPECT_FLOAT_EQ(b->GetAlpha(), 1.0f);
    EXPECT_FALSE(Run(*b, 10));  // 2400 ms: the voice's length
    EXPECT_FLOAT_EQ(b->GetAlpha(), 1.0f);

    EXPECT_FALSE(Run(*b, 500));  // halfway through the fade
    // Half of the way from 1 to 0.3: 1 - 0.5 * 0.7 = 0.65. The fade is counted from the update
    // that ended the show time at 2400 ms.
    EXPECT_NEAR(b->GetAlpha(), 0.65f, 1e-4f);
    std::vector<uint32_t> px = Frame([&] { b->Draw(); });
    // The red piece over black shows the alpha directly: 0.65 * 255 is about 166. At the end
    // alpha, 0.3 * 255 gives about 77.
    EXPECT_RGB_NEAR(At(px, 300, 110), 166, 0, 0, 3);

    Run(*b, 500);
    EXPECT_NEAR(b->GetAlpha(), 0.3f, 1e-4f);
    Run(*b, 2000);  // held there
    EXPECT_NEAR(b->GetAlpha(), 0.3f, 1e-4f);
    px = Frame([&] { b->Draw(); });
    EXPECT_RGB_NEAR(At(px, 300, 110), 77, 0, 0, 3);

    // The voice has ended by itself and is let go.
    EXPECT_FALSE(b->HasVoice());
    EXPECT_TRUE(voice.expired() || voice.lock()->IsStopped());
  }
}

TEST_F(BalloonTest, StoppingTheVoiceEndsItAtOnceAndTheBalloonStillFadesAfterItsTime) {
  boost::shared_ptr<ExtendedSound> sound =
      ExtendedSound::Create("voice_2400.wav", true, kSoundTypeVoice);
  Pieces p = MakePieces(20, 20, 20);
  Options o;
  o.voice = sound->Play(false, 1.0f, 0, 0, 0);
  o.fadeMs = 1000;
  o.endAlpha = 0.3f;
  // This reference keeps the instance alive, so that it can still be asked whether it stopped
  // after the balloon has let go of it.
  boost::shared_ptr<ExtendedSoundInstance> voice = o.voice;
  std::unique_ptr<Balloon> b = Make(p, o);
  Run(*b, 500);
  ASSERT_FALSE(voice->IsStopped());
  b->StopVoice();
  EXPECT_TRUE(voice->IsStopped());
  // No frame runs in between, so this is still 500 ms: the balloon goes on showing, and HasVoice
  // is false after this update.
  EXPECT_TRUE(b->Update());
  EXPECT_FALSE(b->HasVoice());
  b->StopVoice();  // nothing left to stop

  // 500 + 1890 = 2390 ms, one step short of the voice's full length. Stopping the voice does not
  // shorten the show time that was taken from it.
  EXPECT_TRUE(Run(*b, 1890));
  EXPECT_FALSE(Run(*b, 10));
  Run(*b, 500);
  EXPECT_NEAR(b->GetAlpha(), 0.65f, 1e-4f);
}

TEST_F(BalloonTest, FinishingTheShowTimeEarlyStartsAVoicedFadeButNotASilentOne) {
  boost::shared_ptr<ExtendedSound> sound =
      ExtendedSound::Create("voice_2400.wav", true, kSoundTypeVoice);
  for (bool voiced : {true, false}) {
    SCOPED_TRACE(voiced ? "voiced" : "silent");
    Pieces p = MakePieces(20, 20, 20);
    Options o;
    if (voiced) o.voice = sound->Play(false, 1.0f, 0, 0, 0);
    o.showMs = 5000;
    o.fadeMs = 1000;
    o.endAlpha = 0.3f;
    std::unique_ptr<Balloon> b = Make(p, o);
    EXPECT_TRUE(Run(*b, 300));
    // At 300 ms both balloons have most of their time left, so the end of the show can only come
    // from this call. The update that follows starts the voiced fade, and 500 ms later it is
    // halfway.
    b->GetShowTimer()->Finish();
    EXPECT_FALSE(b->Update());
    Run(*b, 500);
    EXPECT_NEAR(b->GetAlpha(), voiced ? 0.65f : 1.0f, 1e-4f);
  }
}

TEST_F(BalloonTest, DeletingTheBalloonStopsItsVoice) {
  boost::shared_ptr<ExtendedSound> sound =
      ExtendedSound::Create("voice_2400.wav", true, kSoundTypeVoice);
  Pieces p = MakePieces(20, 20, 20);
  Options o;
  o.voice = sound->Play(false, 1.0f, 0, 0, 0);
  boost::shared_ptr<ExtendedSoundInstance> voice = o.voice;
  std::unique_ptr<Balloon> b = Make(p, o);
  Run(*b, 100);
  // Only 100 of 2400 ms have passed, so the voice cannot have ended by itself. As the test holds
  // references too, deleting the balloon must stop the voice and not merely release it.
  ASSERT_FALSE(voice->IsStopped());
  b.reset();
  EXPECT_TRUE(voice->IsStopped());
}

// ---- the sample pieces -----------------------------------------------------------------------

// The pack's balloon pieces with the dialogues' settings (text 435 wide, extra height -22,
// white text): from one line to many, the text stays inside the panel, clear of its rim,
// whichever way the balloon hangs.
TEST_F(BalloonTest, TheSamplePiecesFrameDialogueLinesOfAnyLength) {
  const std::string from = testsupport::SourceDir() + "/content/images/balloon/";
  // The platform looks for content in the temporary directory, so the pieces are copied there to
  // be loaded by relative name.
  for (const char* name : {"balloon_top.png", "balloon_middle.png", "balloon_bottom.png",
                           "balloon_top_tail.png", "balloon_bottom_tail.png"})
    testsupport::WriteFile(sContent + "/balloon/" + name, testsupport::ReadFile(from + name));
  struct Variant {
    const char* top;
    const char* bottom;
    bool anchorIsTop;
    // Needed because the tail belongs to the image but not to the panel: the checks below have to
    // leave out its 20 rows, on whichever side the anchor is.
    int topTail, bottomTail;  // rows of tail above and below the panel
  };
  const Variant variants[] = {
      {"balloon/balloon_top_tail.png", "balloon/balloon_bottom.png", true, 20, 0},
      {"balloon/balloon_top.png", "balloon/balloon_bottom_tail.png", false, 0, 20},
  };
  std::string text = "Welcome to the zoo!";
  // The text grows after both variants have used it, so the passes see one to six lines separated
  // by <br>.
  for (int lines = 1; lines <= 6; ++lines, text += "<br>Today we feed the penguins first.") {
    for (const Variant& v : variants) {
      SCOPED_TRACE(std::to_string(lines) + (v.anchorIsTop ? " lines, top anchor" : " lines, bottom anchor"));
      // Declared before the balloon, which takes their addresses and is therefore destroyed first.
      Image top(v.top), middle("balloon/balloon_middle.png"), bottom(v.bottom);
      Options o;
      o.anchor = TPoint(512, v.anchorIsTop ? 120 : 700);
      o.anchorIsTop = v.anchorIsTop;
      o.text = text;
      o.textWidth = 435;
      o.extra = -22;
      std::unique_ptr<Balloon> b(new Balloon(
          o.anchor, o.anchorIsTop, o.text, o.voice, 4000, 2000, &clock_, &top, &middle,
          &bottom, kFont, kFontSize, TColor(1, 1, 1, 1), o.textWidth, 0.35f, o.extra));
      // The position is the piece's centre, so half the image height leads to its upper edge, and
      // the tail's rows lead on to the panel itself.
      const float panelTop = b->GetTopPosition().y - top.GetSourceSize().y / 2.0f + v.topTail;
      const float panelBottom =
          b->GetBottomPosition().y + bottom.GetSourceSize().y / 2.0f - v.bottomTail;
      const TRect r = b->GetTextRect();
      EXPECT_GE(r.top, panelTop + 6);
      EXPECT_LE(r.bottom, panelBottom - 6);
      // Takes the panel as 480 wide with a rim of 6, which allows 278 to 746. A text box of 435
      // about 512 spans 295 to 730.
      EXPECT_GE(r.left, 512 - 240 + 6);
      EXPECT_LE(r.right, 512 + 240 - 6);
    }
  }
}

}  // namespace
}  // namespace morvanto
