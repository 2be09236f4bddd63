// The cursors: the software cursor is drawn last in each frame at the mouse point minus
// its hot spot; ShowCursor hides it; without a hardware cursor (offscreen) the software
// one stays in use.
#include "draw_test_util.h"

using namespace drawtest;

namespace {

class Cursor : public DrawTest {
 protected:
  // Moves the mouse as the platform sees it and runs one frame, keeping the frame.
  std::vector<uint32_t> FrameWithMouseAt(int x, int y) {
    TEvent move;
    move.mType = TEvent::kMouseMove;
    move.mPoint = TPoint(x, y);
    sPlatform->PostEvent(move);
    TEvent got;
    sPlatform->GetEvent(got);
    EXPECT_EQ(got.mType, uint32_t(TEvent::kMouseMove));
    Ren()->SetOption("capture_frames", "1");
    sPlatform->RunFrame();
    std::vector<uint32_t> frame = Ren()->GetLastFrame();
    Ren()->SetOption("capture_frames", "0");
    if (frame.size() != size_t(1024 * 768)) frame.assign(size_t(1024 * 768), 0xdeadbeef);
    return frame;
  }
  uint32_t Px(const std::vector<uint32_t>& f, int x, int y) { return f[size_t(y) * 1024 + x]; }
};

TEST_F(Cursor, SoftwareCursorIsDrawnAtTheMouseMinusItsHotSpot) {
  // 8 x 6, red with a green top-left pixel, transparent right column.
  ASSERT_TRUE(WriteImage(ContentPath("cursor_sw.png"), 8, 6, [](int x, int y) {
    if (x == 7) return Argb(0, 0, 0, 0);
    return x == 0 && y == 0 ? Argb(255, 0, 255, 0) : Argb(255, 255, 0, 0);
  }));
  boost::shared_ptr<TTexture> sw = TTexture::GetSimple("cursor_sw.png");
  ASSERT_TRUE(sw);
  sPlatform->SetCursor(sw, TPoint(3, 2), false);
  sPlatform->ShowCursor(true);
  std::vector<uint32_t> f = FrameWithMouseAt(300, 200);
  ASSERT_EQ(f.size(), size_t(1024 * 768));
  EXPECT_RGB_NEAR(Px(f, 297, 198), 0, 255, 0, 1);  // top-left pixel at mouse - hot spot
  EXPECT_RGB_NEAR(Px(f, 300, 200), 255, 0, 0, 1);
  EXPECT_RGB_NEAR(Px(f, 303, 203), 255, 0, 0, 1);
  EXPECT_RGB_NEAR(Px(f, 304, 200), 0, 0, 0, 1);  // transparent column
  EXPECT_RGB_NEAR(Px(f, 296, 198), 0, 0, 0, 1);
  EXPECT_RGB_NEAR(Px(f, 297, 204), 0, 0, 0, 1);
  // It follows the mouse.
  f = FrameWithMouseAt(10, 700);
  EXPECT_RGB_NEAR(Px(f, 7, 698), 0, 255, 0, 1);
  EXPECT_RGB_NEAR(Px(f, 297, 198), 0, 0, 0, 1);
  // Hidden, it is not drawn.
  sPlatform->ShowCursor(false);
  EXPECT_FALSE(sPlatform->IsCursorShown());
  f = FrameWithMouseAt(300, 200);
  EXPECT_RGB_NEAR(Px(f, 300, 200), 0, 0, 0, 1);
  sPlatform->ShowCursor(true);
}

TEST_F(Cursor, WithoutAHardwareCursorTheSoftwareOneStaysInUse) {
  ASSERT_TRUE(WriteImage(ContentPath("cursor_a.png"), 4, 4, [](int, int) { return Argb(255, 0, 0, 255); }));
  ASSERT_TRUE(WriteImage(ContentPath("cursor_b.png"), 4, 4, [](int, int) { return Argb(255, 255, 255, 0); }));
  sPlatform->SetCursor(TTexture::GetSimple("cursor_a.png"), TPoint(0, 0), false);
  // The offscreen driver has no cursors of its own: the hardware request cannot be met.
  sPlatform->SetCursor(TTexture::Get("cursor_b.png", 0), TPoint(1, 1), true);
  sPlatform->ShowCursor(true);
  std::vector<uint32_t> f = FrameWithMouseAt(500, 400);
  EXPECT_RGB_NEAR(Px(f, 501, 401), 0, 0, 255, 1);
  // No software picture: nothing is drawn.
  sPlatform->SetCursor(boost::shared_ptr<TTexture>(), TPoint(0, 0), false);
  f = FrameWithMouseAt(500, 400);
  EXPECT_RGB_NEAR(Px(f, 501, 401), 0, 0, 0, 1);
}

}  // namespace
