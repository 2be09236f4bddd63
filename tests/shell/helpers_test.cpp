// The text, dialog, time-base, geometry and drawing helpers, with their edge cases.
#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#endif

#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/stringtable.h"
#include "fw/texture.h"
#include "fw/windowmanager.h"
#include "shell/helpers.h"
#include "test_support.h"

namespace {

using namespace morvanto;

// ---- pure helpers --------------------------------------------------------------------------

TEST(GeometryHelpersTest, ClampAndMapRange) {
  EXPECT_EQ(2.0f, Clamp(1.0f, 2.0f, 5.0f));
  EXPECT_EQ(5.0f, Clamp(9.0f, 2.0f, 5.0f));
  EXPECT_EQ(3.5f, Clamp(3.5f, 2.0f, 5.0f));
  EXPECT_EQ(2.0f, Clamp(2.0f, 2.0f, 5.0f));
  // With low above high the low bound is tested first: low for every value up to low
  // (those between the bounds included), high only for values above low.
  EXPECT_EQ(7.0f, Clamp(0.0f, 7.0f, 3.0f));
  EXPECT_EQ(7.0f, Clamp(5.0f, 7.0f, 3.0f));
  // 7.5 passes the low test because it is above 7, then exceeds 3 and is cut to the high bound, so
  // crossed bounds can return either value.
  EXPECT_EQ(3.0f, Clamp(7.5f, 7.0f, 3.0f));

  // Each row follows the input's fraction of its interval to the output: 2.5 is a quarter of
  // 0..10, giving 25 in 0..100, and 0.25 of the way from 1 down to 0.4 is 1 - 0.25 * 0.6 = 0.85.
  struct Case {
    float x, inLow, inHigh, outLow, outHigh, expected;
  } cases[] = {
      {5, 0, 10, 1, 0, 0.5f},       // a downward output interval
      {20, 0, 10, 1, 0, 0.0f},      // input clamped to its high end
      {-3, 0, 10, 0.2f, 0.7f, 0.2f},  // input clamped to its low end
      {2.5f, 0, 10, 0, 100, 25.0f},
      {0.25f, 0, 1, 1, 0.4f, 0.85f},  // a balloon fading toward its end alpha
      {3, 2, 4, -1, 1, 0.0f},
      {7, 5, 5, 3, 9, 3.0f},        // an empty input interval answers the output's start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "MapRange(" << c.x << ", " << c.inLow << ", " << c.inHigh
                                    << ", " << c.outLow << ", " << c.outHigh << ")");
    // The tolerance absorbs float rounding, since results such as 0.85 have no exact binary form.
    EXPECT_NEAR(c.expected, MapRange(c.x, c.inLow, c.inHigh, c.outLow, c.outHigh), 1e-6f);
  }
}

TEST(GeometryHelpersTest, PointsVectorsAndColours) {
  // Conversion cuts toward zero: -2.7 becomes -2, where rounding down would give -3, and 3.9
  // becomes 3.
  EXPECT_EQ(TPoint(-2, 3), ToIntPoint(TVec2(-2.7f, 3.9f)));
  EXPECT_EQ(TPoint(0, 0), ToIntPoint(TVec2(-0.5f, 0.99f)));
  EXPECT_EQ(TVec2(-4, 7), ToVec2(TPoint(-4, 7)));
  EXPECT_FLOAT_EQ(5.0f, GetIntVectorLength(TPoint(-3, 4)));
  EXPECT_FLOAT_EQ(0.0f, GetIntVectorLength(TPoint(0, 0)));

  // Red rises, blue and alpha fall and green stays level, so a channel that is swapped or skipped
  // shows up at the midpoint or beyond the ends.
  const TColor a(0, 0.5f, 1, 1), b(1, 0.5f, 0, 0);
  const TColor mid = LerpColor(0.5f, a, b);
  EXPECT_FLOAT_EQ(0.5f, mid.r);
  EXPECT_FLOAT_EQ(0.5f, mid.g);
  EXPECT_FLOAT_EQ(0.5f, mid.b);
  EXPECT_FLOAT_EQ(0.5f, mid.a);
  // Not clamped beyond the ends.
  const TColor beyond = LerpColor(2.0f, a, b);
  // Red is 0 + 2 * (1 - 0) = 2, while blue and alpha are 1 + 2 * (0 - 1) = -1.
  EXPECT_FLOAT_EQ(2.0f, beyond.r);
  EXPECT_FLOAT_EQ(-1.0f, beyond.b);
  EXPECT_FLOAT_EQ(-1.0f, beyond.a);
  EXPECT_EQ(a, LerpColor(0.0f, a, b));
}

// ---- with the platform ---------------------------------------------------------------------

class PlatformHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In this style the death-test child runs the binary again from the start, so SetUp is
    // repeated in the child before the dying statement is reached.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Virtual time moves only when a test advances it, which lets the clock test expect exact
    // differences.
    fw::TimeSource::UseVirtual(1000);
    dir_ = testsupport::MakeTempDir("helpers");
    // A dialog whose size comes from its first text ("WxH"); it records both texts.
    const std::string dialog =
        "local text1, text2 = ...\n"
        "seen_text1, seen_text2 = text1, text2\n"
        "local w, h = string.match(text1, '(%d+)x(%d+)')\n"
        "return { type = 'TDialog', name = 'body', x = 3, y = 4,"
        "         w = tonumber(w) or 200, h = tonumber(h) or 100 }\n";
    // One script serves under two names: the centring tests pass sized.lua themselves, while
    // ShowRequester takes no path and is observed through requester.lua. A first text without
    // "WxH" gives a 200 by 100 dialog.
    testsupport::WriteFile(dir_ + "/scripts/sized.lua", dialog);
    testsupport::WriteFile(dir_ + "/scripts/requester.lua", dialog);
    // It runs without error but returns a number instead of a table, so it covers a different
    // failure from a file that does not exist.
    testsupport::WriteFile(dir_ + "/scripts/broken.lua", "return 5");
    TPlatform::Options options;
    options.headless = true;
    options.contentDir = dir_;
    platform_ = TPlatform::Startup(options);
    // A fatal failure here leaves SetUp before the null platform is used, and the framework then
    // skips the test body.
    ASSERT_TRUE(platform_);
    wm_ = platform_->GetWindowManager();
    strings_ = platform_->GetStringTable();
    strings_->Set("greeting", "Hello %1 and %2, %3");
    strings_->Set("fallback", "Generic %1");
    strings_->Set("zoo_fallback", "Zoo %1");
  }
  void TearDown() override { TPlatform::Shutdown(); }

  // Turns Lua table text into a modal window by way of the global test_style, which each call
  // overwrites. The style must be a complete table expression, braces included.
  TModalWindow* Push(const std::string& style) {
    TScript* script = wm_->GetScript();
    EXPECT_TRUE(script->DoLuaString(("test_style = " + style).c_str()));
    // The wrapper is owned here and must outlive the PushModal call that reads it; it is freed
    // when Push returns.
    std::unique_ptr<TLuaTable> t(script->GetGlobalTable("test_style"));
    return wm_->PushModal(t.get());
  }
  // Reads back what a dialog script stored in a global. Numbers come back as text too, because
  // lua_isstring accepts them; nil, tables and booleans give "(none)".
  std::string Global(const char* name) {
    lua_State* L = wm_->GetScript()->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    // The characters are copied before the pop, as Lua may free a string once it is off the stack.
    std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(none)";
    lua_pop(L, 1);
    return s;
  }

  // The pointers are borrowed from the platform, so they are valid only between SetUp and TearDown
  // and are not deleted here.
  std::string dir_;
  TPlatform* platform_ = nullptr;
  TWindowManager* wm_ = nullptr;
  TStringTable* strings_ = nullptr;
};

TEST_F(PlatformHelpersTest, LocalizedStringsSubstituteTheirArguments) {
  EXPECT_EQ("Hello A and B, C", GetLocalizedString("greeting", "A", "B", "C"));
  // Omitted arguments become empty text while the characters around them stay, hence the two
  // spaces after Hello.
  EXPECT_EQ("Hello  and , ", GetLocalizedString("greeting"));
  EXPECT_EQ(TStringTable::kMissing, GetLocalizedString("no_such_key", "A"));
}

TEST_F(PlatformHelpersTest, LocalizedStringOrFallsBackOnlyForAMissingKey) {
  // The first key exists, so the missing second one does no harm; the argument fills whichever
  // text is found.
  EXPECT_EQ("Zoo 1", GetLocalizedStringOr("zoo_fallback", "no_such_fallback", "1"));
  EXPECT_EQ("Generic 2", GetLocalizedStringOr("zoo_missing", "fallback", "2"));
  EXPECT_EQ(TStringTable::kMissing, GetLocalizedStringOr("zoo_missing", "also_missing"));
  // The table's quiet switch is restored to what it was.
  EXPECT_FALSE(strings_->IsQuietMissing());
  // Starting from true tells restoring the old value apart from simply switching it off
  // afterwards.
  strings_->SetQuietMissing(true);
  GetLocalizedStringOr("zoo_missing", "fallback");
  EXPECT_TRUE(strings_->IsQuietMissing());
}

TEST_F(PlatformHelpersTest, DialogsAreCentredOnTheWindowsSize) {
  TModalWindow* screen = Push("{ name = 'screen', children = {"
                              "  { name = 'odd', x = 500, y = 500, w = 101, h = 75 },"
                              "  { name = 'small', x = 10, y = 10, w = 100, h = 100 } } }");
  TWindow* odd = screen->GetChildWindow("odd", 1);
  TWindow* small = screen->GetChildWindow("small", 1);
  // The expected corners ignore the window's own position: odd lies at (500, 500), yet its dialog
  // goes to (25, 27). With no window, 1024/2 - 24/2 = 500 and 768/2 - 8/2 = 380.
  struct Case {
    TWindow* window;
    const char* size;
    TPoint expected;
  } cases[] = {
      {odd, "50x20", TPoint(25, 27)},     // 101/2 - 50/2, 75/2 - 20/2
      {odd, "51x21", TPoint(25, 27)},     // each half truncated on its own
      {small, "300x200", TPoint(-100, -50)},  // larger than the window: negative
      {nullptr, "24x8", TPoint(500, 380)},    // no window: the whole screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The size text is also the dialog's first text, from which the script takes its width and
    // height. Dialogs stay open from row to row, so the checks below look at the topmost one.
    TDialog* dialog = DisplayDialogCentered(c.window, "centred", "scripts/sized.lua", c.size, "t2");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(c.expected, TPoint(dialog->GetWindowRect().left, dialog->GetWindowRect().top));
    EXPECT_EQ(wm_->GetTopModalWindow(), dialog->FindParentModal());
    // The name passed in goes to the modal window; the dialog inside is named body by its script.
    EXPECT_EQ("centred", wm_->GetTopModalWindow()->GetName());
    EXPECT_EQ(c.size, dialog->GetText1());
    EXPECT_EQ("t2", dialog->GetText2());
  }

  // Without centring, the script's own x = 3 and y = 4 stand.
  TDialog* placed = DisplayDialog(odd, "placed", "scripts/sized.lua", "50x20", "");
  ASSERT_TRUE(placed);
  EXPECT_EQ(TPoint(3, 4), TPoint(placed->GetWindowRect().left, placed->GetWindowRect().top));

  // Counted with the earlier dialogs still open, so a failed call that left an empty modal window
  // behind would raise it.
  const size_t open = wm_->GetModalStack().size();
  EXPECT_EQ(nullptr, DisplayDialogCentered(odd, "bad", "scripts/broken.lua", "", ""));
  EXPECT_EQ(nullptr, DisplayDialogCentered(odd, "bad", "scripts/missing.lua", "", ""));
  EXPECT_EQ(open, wm_->GetModalStack().size());
}

TEST_F(PlatformHelpersTest, TheRequesterMarksItsTextAndFrame) {
  TModalWindow* screen = Push("{ name = 'screen' }");
  struct Case {
    bool better, grandpa;
    const char* text2;
  } cases[] = {
      {false, false, "Title"},
      {true, false, "better|Title"},
      {false, true, "grandpa|Title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text2);
    TDialog* d = ShowRequester(screen, "Slot replaced", c.better, c.grandpa, "Title");
    ASSERT_TRUE(d);
    EXPECT_EQ("requester", wm_->GetTopModalWindow()->GetName());
    // The marked text holds no "WxH", so the script falls back to its default size. The globals
    // show what the script received, after the prefixes were added.
    EXPECT_EQ("#Slot replaced", Global("seen_text1"));
    EXPECT_EQ(c.text2, Global("seen_text2"));
  }
  // Both marks at once end the process. The check runs in a child, so this test's windows survive,
  // and the pattern ties the message to the start of a line.
  EXPECT_DEATH(ShowRequester(screen, "x", true, true, "t"),
               "(^|\n)Currently the requester can only have a better frame or grandpa image\\.\n");
}

TEST_F(PlatformHelpersTest, TheParentModalClockIsTheContainingModalWindows) {
  TModalWindow* below = Push("{ name = 'below' }");
  TModalWindow* top = Push("{ name = 'top', children = { { name = 'a', children = {"
                           "  { name = 'deep' } } } } }");
  // The search climbs more than one level: deep sits inside a, which sits inside the modal window.
  EXPECT_EQ(top->GetClock(), GetParentModalClock(top->GetChildWindow("deep")));
  EXPECT_EQ(top->GetClock(), GetParentModalClock(top));
  EXPECT_EQ(below->GetClock(), GetParentModalClock(below));
  // The root is not inside a modal window, so it has no such clock and gives null, as a null
  // window does.
  EXPECT_EQ(nullptr, GetParentModalClock(wm_->GetRoot()));
  EXPECT_EQ(nullptr, GetParentModalClock(nullptr));
  // Times are read on it: the clock below stands still while another window is on top.
  const uint32_t belowTime = GetParentModalClock(below)->GetTime();
  const uint32_t topTime = GetParentModalClock(top)->GetTime();
  fw::TimeSource::Advance(250);
  EXPECT_EQ(belowTime, GetParentModalClock(below)->GetTime());
  EXPECT_EQ(topTime + 250, GetParentModalClock(top)->GetTime());
}

TEST_F(PlatformHelpersTest, TextWidthsAndHeightsMeasureTheLaidOutText) {
  // Widths are compared with each other instead of with pixel counts, so the checks do not depend
  // on the font's exact metrics.
  const unsigned one = GetTextWidth("m", 400, 300, 0, "Sans", 20);
  EXPECT_GT(one, 0u);
  EXPECT_GT(GetTextWidth("mmmm", 400, 300, 0, "Sans", 20), 2 * one);
  // A wrapped or broken text is as wide as its widest line.
  EXPECT_EQ(GetTextWidth("mmmm", 400, 300, 0, "Sans", 20),
            GetTextWidth("mmmm<br>m", 400, 300, 0, "Sans", 20));
  EXPECT_EQ(0u, GetTextWidth("", 400, 300, 0, "Sans", 20));
  EXPECT_GT(GetTextHeight("m<br>m", 400, 300, 0, "Sans", 20),
            GetTextHeight("m", 400, 300, 0, "Sans", 20));
}

TEST_F(PlatformHelpersTest, WindowCentreSumsInIntegers) {
  TModalWindow* m = Push("{ name = 'm', children = { { name = 'w', x = 1, y = 2, w = 3, h = 5 } } }");
  // The odd sums 5 and 9 make the order matter: halving in integers would give 2 and 4 and lose
  // the half pixel.
  const TVec2 c = GetWindowCentre(m->GetChildWindow("w"));
  EXPECT_FLOAT_EQ(2.5f, c.x);  // (1 + 4) * 0.5
  EXPECT_FLOAT_EQ(4.5f, c.y);  // (2 + 7) * 0.5
}

class DrawingHelpersTest : public PlatformHelpersTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first because it creates the platform used on the next line.
    PlatformHelpersTest::SetUp();
    ASSERT_TRUE(platform_->SetDisplay(1024, 768, false));
    renderer_ = TRenderer::GetInstance();
    ASSERT_TRUE(renderer_);
  }
  // Reads a single pixel with alpha in the top byte, then red, green and blue. A failed read is
  // reported and gives 0xdeadbeef, which matches none of the exact colours expected below.
  uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(renderer_->ReadPixels(TRect(x, y, x + 1, y + 1), &pixels));
    return pixels.empty() ? 0xdeadbeef : pixels[0];
  }
  TRenderer* renderer_ = nullptr;
};

TEST_F(DrawingHelpersTest, ClipRectIntersectsWithTheClipInForce) {
  ASSERT_TRUE(renderer_->BeginDraw(true));
  EXPECT_EQ(TRect(0, 0, 1024, 768), ClipRect(renderer_, TRect(-50, -50, 2000, 2000)));
  renderer_->PushClippingRectangle(TRect(100, 100, 300, 200));
  // The larger left and top and the smaller right and bottom win: 150 over 100, 100 over 0, 300
  // over 400 and 150 over 200.
  EXPECT_EQ(TRect(150, 100, 300, 150), ClipRect(renderer_, TRect(150, 0, 400, 150)));
  EXPECT_TRUE(ClipRect(renderer_, TRect(0, 0, 50, 50)).IsEmpty());
  // Pushes and pops must pair up, or this clip would still be in force for later drawing.
  renderer_->PopClippingRectangle();
  renderer_->EndDraw(false);
}

TEST_F(DrawingHelpersTest, FillRectDrawsAnUntexturedQuadWithTheColoursAlphaOnce) {
  ASSERT_TRUE(renderer_->BeginDraw(true));
  {
    Begin2dGuard guard(renderer_);
    ASSERT_TRUE(guard.IsActive());
    // A texture left set by earlier drawing must not show through.
    boost::shared_ptr<TTexture> transparent = TTexture::Create(4, 4);
    renderer_->SetTexture(transparent);
    renderer_->SetBlendMode(TRenderer::kBlendNormal);
    FillRect(renderer_, TRect(10, 10, 20, 20), TColor(1, 0, 0, 0.5f));
    FillRect(renderer_, TRect(30, 10, 40, 20), TColor(0, 1, 0, 1));
    EXPECT_EQ(nullptr, renderer_->GetTexture());
    // The 2D pass ends before the pixels are read, but the frame stays open until EndDraw.
    guard.Release();
    EXPECT_FALSE(guard.IsActive());
  }
  const uint32_t half = Pixel(15, 15);
  // Red 1 at alpha 0.5 over black is about 128; applying the alpha twice would leave about 64. The
  // margin of 2 allows for rounding in the blend.
  EXPECT_NEAR(128, int((half >> 16) & 0xff), 2);  // half red over black, not a quarter
  EXPECT_EQ(0u, (half >> 8) & 0xff);
  EXPECT_EQ(0xff00ff00u, Pixel(35, 15));
  EXPECT_EQ(0xff000000u, Pixel(25, 15));  // between the two
  EXPECT_EQ(0xff000000u, Pixel(20, 20));  // right and bottom edges are outside
  // (19, 19) is the last pixel inside the first rectangle, so together with (20, 20) it pins the
  // edge exactly.
  EXPECT_NE(0xff000000u, Pixel(19, 19));
  renderer_->EndDraw(false);
}

TEST_F(DrawingHelpersTest, Begin2dGuardEndsOnlyWhatItBegan) {
  {
    // Outside any frame there is no 2D pass to begin.
    Begin2dGuard guard(renderer_);
    // A guard that began nothing is inactive, and releasing it must not end a pass it does not
    // own.
    EXPECT_FALSE(guard.IsActive());
    guard.Release();
  }
  ASSERT_TRUE(renderer_->BeginDraw(true));
  {
    Begin2dGuard guard;  // the renderer's instance
    EXPECT_TRUE(guard.IsActive());
    EXPECT_TRUE(static_cast<bool>(guard));
    guard.Release();
    guard.Release();  // a second release does nothing
    EXPECT_FALSE(guard.IsActive());
  }
  {
    // The first guard has already ended its pass, so a new one can begin in the same frame.
    Begin2dGuard scoped(renderer_);
    EXPECT_TRUE(scoped.IsActive());
  }  // ended by going out of scope
  // The frame is closed only after both guards have ended their passes.
  renderer_->EndDraw(false);
}

}  // namespace
