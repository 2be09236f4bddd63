// The cinematic: its slideshow of images and voices, the click guard, the movie fallback
// and the return to the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/windowmanager.h"
#include "shell/sound_manager.h"
#include "shell/window_types.h"
#include "test_support.h"
#include "toolkit/cinematic.h"
#include "toolkit/install.h"

namespace morvanto {
namespace {

class CinematicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeTempDir("cinematic");
    testsupport::WriteSolidPng(dir_ + "/a.png", 0xffff0000, 16, 16);
    testsupport::WriteSolidPng(dir_ + "/b.png", 0xff00ff00, 16, 16);
    testsupport::WriteSquareWav(dir_ + "/voice_a.wav", 500);
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = dir_;
    o.prefsDir = dir_ + "/prefs";
    o.stepMs = 10;
    platform_ = TPlatform::Startup(o);
    ASSERT_TRUE(platform_);
    ASSERT_TRUE(platform_->SetDisplay(1024, 768, false));
    wm_ = platform_->GetWindowManager();
    // The toolkit and the window types are set up before a test pushes a style that names
    // 'Cinematic'.
    InstallToolkit();
    RegisterWindowTypes(wm_);
    ExtendedSoundManager::Create();
    // A window to fall back to: once the cinematic closes, this one is on top again, and the tests
    // recognise the return by its name.
    ASSERT_TRUE(wm_->GetScript()->DoLuaString("anchor = { type = 'TModalWindow', name = 'main_loop' }"));
    TLuaTable* anchor = wm_->GetScript()->GetGlobalTable("anchor");
    wm_->PushModal(anchor);
    delete anchor;
  }
  void TearDown() override {
    ExtendedSoundManager::Destroy();
    TPlatform::Shutdown();
  }

  // `keys` is pasted into the Lua table as it stands. An empty string leaves a trailing comma,
  // which Lua accepts. The result is null if no modal window was made.
  Cinematic* Open(const std::string& keys) {
    const std::string lua = "c = { type = 'Cinematic', name = 'cine', modal_name = 'cinematic_dialog',"
                            " w = 1024, h = 768, " + keys + " }";
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(lua.c_str()));
    TLuaTable* style = wm_->GetScript()->GetGlobalTable("c");
    TModalWindow* m = wm_->PushModal(style);
    delete style;
    return m ? static_cast<Cinematic*>(m->GetChildWindow("cine")) : nullptr;
  }
  void Frames(int n) { for (int i = 0; i < n; ++i) platform_->RunFrame(); }
  void Click() {
    TEvent e;
    e.mType = TEvent::kMouseDown;
    e.mPoint = TPoint(500, 400);
    wm_->HandleEvent(e);
  }
  bool Open() const { return wm_->GetTopModalWindow()->GetName() == "cinematic_dialog"; }
  // The colour the slideshow shows at the centre of its 800 x 600 picture area.
  uint32_t Centre() {
    TRenderer* r = TRenderer::GetInstance();
    r->SetOption("capture_frames", "1");
    // Each look costs one frame, so 10 ms of virtual time pass; the tests' timings include it.
    platform_->RunFrame();
    const std::vector<uint32_t>& f = r->GetLastFrame();
    // Row 300, column 400 of a 1024-wide frame. The mask drops the alpha byte, and a frame that
    // was not captured reads as black.
    return f.empty() ? 0 : f[300 * 1024 + 400] & 0xffffff;
  }

  std::string dir_;
  TPlatform* platform_ = nullptr;
  TWindowManager* wm_ = nullptr;
};

TEST_F(CinematicTest, NothingToShowLeavesOnTheFirstFrame) {
  ASSERT_TRUE(Open(""));
  Frames(1);
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "main_loop");
  EXPECT_TRUE(platform_->IsCursorShown());
}

TEST_F(CinematicTest, ClicksAdvanceButNotWithinASecondOfTheLast) {
  ASSERT_TRUE(Open("images = { 'a.png', '', 'b.png' }"));  // the empty entry is skipped
  EXPECT_FALSE(platform_->IsCursorShown());
  EXPECT_EQ(Centre(), 0xff0000u);
  Frames(50);  // 0.5 s: too early
  Click();
  Frames(2);
  EXPECT_EQ(Centre(), 0xff0000u);
  // About 1040 ms since the start, but only some 530 ms since the refused click. The next click
  // must count, so a refused click may not restart the guard.
  Frames(50);  // past the first second
  Click();
  Frames(2);
  EXPECT_EQ(Centre(), 0x00ff00u);
  Click();  // within a second of the accepted click
  Frames(20);
  EXPECT_TRUE(Open());
  // With the 23 frames before, about 1230 ms since the accepted click. The second image is the
  // last, so this click leaves the cinematic.
  Frames(100);
  Click();
  Frames(2);
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "main_loop");
}

TEST_F(CinematicTest, AVoiceEndingShowsTheNextImageAndAnImageWithoutOneWaits) {
  // One voice for two images: the second has none to end it. The check after 40 frames falls at
  // about 420 ms, before the voice is over.
  ASSERT_TRUE(Open("images = { 'a.png', 'b.png' }, image_voices = { 'voice_a.wav' }"));
  EXPECT_EQ(Centre(), 0xff0000u);
  Frames(40);
  EXPECT_EQ(Centre(), 0xff0000u);
  Frames(30);  // the half-second voice has ended
  EXPECT_EQ(Centre(), 0x00ff00u);
  Frames(300);  // no voice of its own: it waits for a click
  EXPECT_EQ(Centre(), 0x00ff00u);
  EXPECT_TRUE(Open());
}

TEST_F(CinematicTest, AMovieThatCannotPlayFallsBackToTheSlideshow) {
  // The setup puts no such file in the content directory, so the movie cannot start.
  ASSERT_TRUE(Open("flash_file_name = 'movies/intro.swf', images = { 'b.png' }"));
  EXPECT_EQ(Centre(), 0x00ff00u);
  EXPECT_TRUE(Open());
}

}  // namespace
}  // namespace morvanto
