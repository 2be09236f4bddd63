// Text graphics: wrapping, alignment, bounds against the drawn pixels, markup, UTF-8 and
// the font lookup.
#include <fstream>
#include <memory>

#include "draw_test_util.h"
#include "fw/text.h"

using namespace drawtest;

namespace {

const char* kFamily = "DejaVu Sans";

struct TextDeleter {
  void operator()(TTextGraphic* t) const { TTextGraphic::Destroy(t); }
};
typedef std::unique_ptr<TTextGraphic, TextDeleter> TextPtr;

TextPtr Make(const std::string& text, int w, int h, int align, int size = 16,
             const TColor& c = TColor(1, 1, 1, 1)) {
  return TextPtr(TTextGraphic::Create(text, w, h, align, kFamily, size, c));
}

class Text : public DrawTest {
 protected:
  // Draws the text with its box at (x, y) and answers the box of lit pixels.
  TRect DrawAndMeasure(TTextGraphic* t, int x, int y, std::vector<uint32_t>* pxOut = nullptr) {
    Ren()->BeginFrame();
    t->Draw(TRect(x, y, x + t->GetWidth(), y + t->GetHeight()), 1.0f, 0, 1.0f);
    std::vector<uint32_t> px = Grab();
    Ren()->EndFrame();
    TRect ink(100000, 100000, -1, -1);
    for (int yy = 0; yy < 768; ++yy)
      for (int xx = 0; xx < 1024; ++xx)
        if (drawtest::R(At(px, xx, yy)) > 40 || drawtest::G(At(px, xx, yy)) > 40) {
          ink.left = std::min(ink.left, xx);
          ink.top = std::min(ink.top, yy);
          ink.right = std::max(ink.right, xx + 1);
          ink.bottom = std::max(ink.bottom, yy + 1);
        }
    if (pxOut) pxOut->swap(px);
    return ink;
  }
};

TEST_F(Text, WrapsWithinItsBoxAndBoundsMatchTheDrawnPixels) {
  TextPtr t = Make("The quick brown fox jumps over the lazy dog and keeps running far away", 200,
                   300, 0);
  EXPECT_GE(t->GetLineCount(), 3);
  TRect b;
  t->GetTextBounds(b, 1.0f);
  EXPECT_GE(b.left, 0);
  EXPECT_LE(b.right, 200);
  EXPECT_GT(b.right, 150);  // lines are filled before wrapping
  EXPECT_EQ(b.top, 0);
  const TRect ink = DrawAndMeasure(t.get(), 100, 50);
  // Every lit pixel lies in the box and in the bounds; the bounds hug the ink.
  EXPECT_GE(ink.left, 100 + b.left);
  EXPECT_LE(ink.right, 100 + b.right);
  EXPECT_GE(ink.top, 50 + b.top);
  EXPECT_LE(ink.bottom, 50 + b.bottom);
  EXPECT_LE(ink.left - (100 + b.left), 3);
  EXPECT_LE((100 + b.right) - ink.right, 3);
  EXPECT_LE(ink.top - (50 + b.top), 8);       // the gap above capitals
  EXPECT_LE((50 + b.bottom) - ink.bottom, 8);  // the descent below the last line
  // Twice the scale, twice the bounds.
  TRect b2;
  t->GetTextBounds(b2, 2.0f);
  EXPECT_EQ(b2.right, b.right * 2);
  EXPECT_EQ(b2.bottom, b.bottom * 2);
}

struct AlignCase {
  int align;
  int expectLeft;   // -1: centred, -2: right-aligned, else the left edge
  int expectTop;    // -1: centred, -2: at the bottom, else the top edge
};

TEST_F(Text, AlignCodesPlaceTheTextInItsBox) {
  const AlignCase cases[] = {{0, 0, 0}, {1, -1, 0}, {2, -2, 0}, {4, 0, -1}, {5, -1, -1},
                             {8, 0, -2}, {10, -2, -2}};
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.align);
    TextPtr t = Make("Short line<br>and another", 300, 200, c.align);
    TRect b;
    t->GetTextBounds(b, 1.0f);
    ASSERT_GT(b.right - b.left, 50);
    if (c.expectLeft == -1) EXPECT_NEAR((b.left + b.right) / 2.0, 150, 1.0);
    else if (c.expectLeft == -2) EXPECT_EQ(b.right, 300);
    else EXPECT_EQ(b.left, c.expectLeft);
    if (c.expectTop == -1) EXPECT_NEAR((b.top + b.bottom) / 2.0, 100, 1.0);
    else if (c.expectTop == -2) EXPECT_EQ(b.bottom, 200);
    else EXPECT_EQ(b.top, c.expectTop);
    // The drawn pixels sit where the bounds say.
    const TRect ink = DrawAndMeasure(t.get(), 200, 100);
    EXPECT_GE(ink.left, 200 + b.left);
    EXPECT_LE(ink.right, 200 + b.right);
    EXPECT_GE(ink.top, 100 + b.top);
    EXPECT_LE(ink.bottom, 100 + b.bottom);
  }
}

TEST_F(Text, MarkupBreaksResizesAndColours) {
  TextPtr one = Make("word", 400, 100, 0);
  TextPtr br = Make("word<br>word", 400, 100, 0);
  TextPtr trailing = Make("<font size=\"20\">word</font><br>", 400, 100, 0);
  TextPtr twoBreaks = Make("word<br><br>word", 400, 100, 0);
  TextPtr newline = Make("word\nword", 400, 100, 0);
  EXPECT_EQ(one->GetLineCount(), 1);
  EXPECT_EQ(br->GetLineCount(), 2);
  EXPECT_EQ(trailing->GetLineCount(), 1);  // a break at the end opens no empty line
  EXPECT_EQ(twoBreaks->GetLineCount(), 3);
  EXPECT_EQ(newline->GetLineCount(), 2);
  TRect b1, b2, bBig;
  one->GetTextBounds(b1, 1);
  br->GetTextBounds(b2, 1);
  EXPECT_NEAR(b2.bottom, 2 * b1.bottom, 1);
  TextPtr big = Make("<font size=\"40\">word</font>", 400, 100, 0);
  big->GetTextBounds(bBig, 1);
  EXPECT_GT(bBig.bottom, b1.bottom * 2 - 2);
  EXPECT_GT(bBig.right, b1.right * 2 - 4);
  // Entities are characters, unknown tags vanish.
  TextPtr ent = Make("a&lt;b<i>c</i>", 400, 100, 0);
  TextPtr plain = Make("a<bc", 400, 100, 0);
  TRect be, bp;
  ent->GetTextBounds(be, 1);
  plain->GetTextBounds(bp, 1);
  EXPECT_EQ(be.right, bp.right);
  // A colour attribute colours its run; the rest takes the graphic's colour.
  TextPtr coloured = Make("<font color=\"#ff0000\">HHHH</font> HHHH", 400, 100, 0, 30,
                          TColor(0, 1, 0, 1));
  std::vector<uint32_t> px;
  DrawAndMeasure(coloured.get(), 0, 0, &px);
  int redPx = 0, greenPx = 0;
  TRect cb;
  coloured->GetTextBounds(cb, 1);
  const int mid = (cb.left + cb.right) / 2;
  for (int y = 0; y < cb.bottom; ++y)
    for (int x = 0; x < cb.right; ++x) {
      const uint32_t p = At(px, x, y);
      if (drawtest::R(p) > 200 && drawtest::G(p) < 30) { ++redPx; EXPECT_LT(x, mid); }
      if (drawtest::G(p) > 200 && drawtest::R(p) < 30) { ++greenPx; EXPECT_GT(x, mid); }
    }
  EXPECT_GT(redPx, 50);
  EXPECT_GT(greenPx, 50);
}

TEST_F(Text, ColourAlphaAndEmptyText) {
  TextPtr t = Make("HHHH", 200, 100, 0, 30, TColor(1, 1, 1, 1));
  std::vector<uint32_t> px;
  Ren()->BeginFrame();
  t->Draw(TRect(0, 0, 200, 100), 1, 0, 0.5f);
  t->SetColor(TColor(0, 0, 1, 1));
  EXPECT_EQ(t->GetColor(), TColor(0, 0, 1, 1));
  t->Draw(TRect(0, 200, 200, 300), 1, 0, 1.0f);
  px = Grab();
  Ren()->EndFrame();
  int brightest = 0, blue = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 150; ++x) brightest = std::max(brightest, drawtest::R(At(px, x, y)));
  for (int y = 200; y < 260; ++y)
    for (int x = 0; x < 150; ++x)
      if (drawtest::B(At(px, x, y)) > 240 && drawtest::R(At(px, x, y)) == 0) ++blue;
  EXPECT_NEAR(brightest, 128, 3);  // drawn at half alpha over black
  EXPECT_GT(blue, 50);
  TextPtr empty = Make("", 200, 100, 5);
  TRect b(1, 2, 3, 4);
  empty->GetTextBounds(b, 1);
  EXPECT_EQ(b, TRect(0, 0, 0, 0));
  EXPECT_EQ(empty->GetLineCount(), 0);
  t->SetText("");
  EXPECT_EQ(t->GetText(), "");
  EXPECT_EQ(t->GetLineCount(), 0);
}

// Drawing is batched: what was queued with a text's glyphs must still reach the screen
// when the text graphic is destroyed before the frame ends.
TEST_F(Text, TextDestroyedRightAfterDrawingStillShowsEveryLine) {
  TextPtr ref = Make("first line<br>second line<br>third", 300, 200, 0, 20);
  TRect b;
  ref->GetTextBounds(b, 1);
  Ren()->BeginFrame();
  TTextGraphic* t = TTextGraphic::Create("first line<br>second line<br>third", 300, 200, 0,
                                         kFamily, 20, TColor(1, 1, 1, 1));
  t->Draw(TRect(50, 50, 350, 250));
  TTextGraphic::Destroy(t);
  std::vector<uint32_t> px = Grab();
  Ren()->EndFrame();
  int lastLit = -1;
  for (int y = 50; y < 250; ++y)
    for (int x = 50; x < 350; ++x)
      if (drawtest::R(At(px, x, y)) > 100) lastLit = y;
  EXPECT_GT(lastLit, 50 + b.bottom - 20);  // the third line is there
}

TEST_F(Text, Utf8TextMeasuresAndLongWordsBreakBetweenCharacters) {
  TextPtr czech = Make("Žluťoučký kůň úpěl ďábelské ódy", 1000, 100, 0);
  EXPECT_EQ(czech->GetLineCount(), 1);
  TRect b;
  czech->GetTextBounds(b, 1);
  EXPECT_GT(b.right, 150);
  // One word far wider than the box is cut between characters, never inside one.
  TextPtr longWord = Make("ŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽ", 60, 500, 0);
  EXPECT_GE(longWord->GetLineCount(), 4);
  longWord->GetTextBounds(b, 1);
  EXPECT_LE(b.right, 60);
  const TRect ink = DrawAndMeasure(longWord.get(), 10, 10);
  EXPECT_LE(ink.right, 70);
  EXPECT_GT(ink.bottom, 10 + 3 * 16);
}

TEST_F(Text, FamiliesResolveThroughTheContentPackFirstThenFontconfig) {
  const std::string system = TTextGraphic::ResolveFontFile("DejaVu Sans");
  EXPECT_NE(system.find("DejaVuSans"), std::string::npos) << system;
  EXPECT_NE(TTextGraphic::ResolveFontFile("DejaVu Serif").find("DejaVuSerif"), std::string::npos);
  // A pack font under fonts/ wins over the system's.
  testsupport::RunCommand("mkdir -p '" + ContentPath("fonts") + "' && cp "
                          "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf '" +
                          ContentPath("fonts/DejaVu Sans.ttf") + "'");
  TTextGraphic::ReleaseFonts();  // forget earlier lookups
  EXPECT_EQ(TTextGraphic::ResolveFontFile("DejaVu Sans"), fw::Content::Resolve("fonts/DejaVu Sans.ttf"));
  // Serif glyphs are wider than sans ones here: the pack font is the one drawn.
  TextPtr t = Make("mmmmmmmmmm", 1000, 100, 0);
  TRect packBounds;
  t->GetTextBounds(packBounds, 1);
  testsupport::RunCommand("rm -rf '" + ContentPath("fonts") + "'");
  TTextGraphic::ReleaseFonts();
  EXPECT_EQ(TTextGraphic::ResolveFontFile("DejaVu Sans"), system);
  TextPtr t2 = Make("mmmmmmmmmm", 1000, 100, 0);
  TRect sysBounds;
  t2->GetTextBounds(sysBounds, 1);
  EXPECT_NE(packBounds.right, sysBounds.right);
  // A family that names a path is not looked up in the content.
  EXPECT_NE(TTextGraphic::ResolveFontFile("../fonts/x"), fw::Content::Resolve("fonts/../fonts/x.ttf"));
}

}  // namespace
