// The sliding dialog body and the exit confirmation built on it.
#include <gtest/gtest.h>

#include "fw/platform.h"
#include "fw/windowmanager.h"
#include "shell/animated_window.h"
#include "shell/event_loop.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "test_support.h"

namespace morvanto {
namespace {

// Gives each test its own headless platform over a temporary content folder that holds a single
// dialog script.
class AnimatedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The exit flag and the fadeout request outlive a platform, so a value left by an earlier test
    // would carry over into this one.
    exitRequested = false;
    ClearFadeoutRequest();
    dir_ = testsupport::MakeTempDir("animated");
    // The script's argument chooses the type of the body, which rests at x = 10, y = 20 inside the
    // dialog. The tests measure the slide against that 20.
    testsupport::WriteFile(dir_ + "/dlg.lua", R"(
      local kind = ...
      return { type = 'TDialog', x = 100, y = 200, w = 300, h = 200,
               children = { { type = kind, name = 'body', x = 10, y = 20, w = 280, h = 160 } } })");
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = dir_;
    o.prefsDir = dir_ + "/prefs";
    // A frame advances the virtual clock by 10 ms, so 16 frames make 160 ms.
    o.stepMs = 10;
    platform_ = TPlatform::Startup(o);
    ASSERT_TRUE(platform_);
    wm_ = platform_->GetWindowManager();
    RegisterWindowTypes(wm_);
    RegisterStartupFunctions(wm_->GetScript());
  }
  void TearDown() override { TPlatform::Shutdown(); }
  // Passes `kind` on as the script's argument and returns the body, not the dialog; null when the
  // dialog did not open.
  TWindow* OpenDialog(const char* kind, const char* name) {
    TDialog* d = wm_->DisplayDialog("dlg.lua", kind, "", name);
    return d ? d->GetChildWindow("body") : nullptr;
  }
  void Frames(int n) { for (int i = 0; i < n; ++i) platform_->RunFrame(); }

  std::string dir_;
  TPlatform* platform_ = nullptr;
  TWindowManager* wm_ = nullptr;
};

TEST_F(AnimatedWindowTest, SlidesInThenOutAndPopsItsOwnDialog) {
  TWindow* body = OpenDialog("AnimatedWindow", "some_name");
  ASSERT_TRUE(body);
  Frames(1);
  EXPECT_LT(body->GetWindowRect().top, 20 - 600);  // high above at the start
  Frames(15);  // 160 ms
  // Still under way: lower than one screen height above its place (20 - 768 = -748), but short of
  // 20.
  EXPECT_GT(body->GetWindowRect().top, 20 - 768);
  EXPECT_LT(body->GetWindowRect().top, 20);
  Frames(20);
  EXPECT_EQ(body->GetWindowRect().top, 20);
  EXPECT_EQ(body->GetWindowRect().left, 10);
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("StartFadeout()"));
  Frames(15);
  EXPECT_LT(body->GetWindowRect().top, 20);
  Frames(20);
  // 35 frames after the request the dialog has popped itself, and the request is used up.
  EXPECT_TRUE(wm_->GetModalStack().empty());
  EXPECT_FALSE(IsFadeoutRequested());
}

TEST_F(AnimatedWindowTest, OnlyTheFrontDialogTakesTheRequestAndAStaleOneIsDropped) {
  RequestFadeout();  // nobody took it
  TWindow* lower = OpenDialog("AnimatedWindow", "lower");
  Frames(40);
  ASSERT_TRUE(lower);
  EXPECT_EQ(wm_->GetModalStack().size(), 1u);
  OpenDialog("AnimatedWindow", "upper");
  Frames(40);
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("StartFadeout()"));
  Frames(40);
  ASSERT_EQ(wm_->GetModalStack().size(), 1u);
  // The upper dialog took the request and left; the lower one neither closed nor moved.
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "lower");
  EXPECT_EQ(lower->GetWindowRect().top, 20);
}

TEST_F(AnimatedWindowTest, ExitGameIsBoundWhileTheConfirmationExists) {
  lua_State* L = wm_->GetScript()->GetState();
  auto bound = [&] {
    lua_getfield(L, LUA_GLOBALSINDEX, "ExitGame");
    const bool b = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return b;
  };
  EXPECT_FALSE(bound());
  ASSERT_TRUE(OpenDialog("ReallyExitWindow", "really_exit"));
  EXPECT_TRUE(bound());
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("ExitGame()"));
  EXPECT_TRUE(exitRequested);
  // The pop takes the dialog off the stack and CollectClosed destroys it; the binding is checked
  // after both.
  wm_->PopModal(std::string("really_exit"));
  wm_->CollectClosed();
  EXPECT_FALSE(bound());
  exitRequested = false;
}

}  // namespace
}  // namespace morvanto
