// The universal message window: its slide, the award stars laid out in centred rows, the
// reward picture with its fallback, and the cursor it leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "fw/platform.h"
#include "fw/windowmanager.h"
#include "shell/escape_handler.h"
#include "shell/game_state.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "test_support.h"
#include "toolkit/install.h"
#include "toolkit/universal_modal_window.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// Stands in for the scene screen, which lives above the toolkit.
class FakeScene : public EscapeHandler {
  FW_DECLARE_WINDOW(FakeScene)
};
FW_DEFINE_WINDOW(FakeScene, EscapeHandler)

unsigned gStars = 0;
// The window argument is ignored: the query answers with gStars, so a test sets that count before
// it opens the window.
unsigned StarCount(TWindow*) { return gStars; }

// Every test starts its own headless platform on a fresh content folder. One frame is 10 ms of
// platform time, so the frame counts in the tests are times: Frames(35) is 350 ms.
class UmwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gStars = 0;
    dir_ = testsupport::MakeTempDir("umw");
    // There is a picture for rewards 0 and 3 and none for 7, which is what the fallback test
    // relies on.
    for (const char* f : {"images/star.png", "umw/star.png", "umw/reward0.png", "umw/reward3.png"})
      testsupport::WriteSolidPng(dir_ + "/" + f, 0xffffff00);
    // Both visit ids that the reward test selects, 3 and 7, have to be listed here.
    testsupport::WriteFile(dir_ + "/map_menu/visits_new.lua",
                           "return { { screen = 'pond', visit_id = 3, description = 'd' },"
                           " { screen = 'hill', visit_id = 7, description = 'd' } }");
    testsupport::WriteFile(dir_ + "/map_menu/minigames.lua",
                           "return { { name = 'pairs', index = 0, display_name = 'Pairs' } }");
    // The script gets the two strings that Open() passes: the mode, which becomes extra_type, and
    // a comma-separated list of item names. Each name gives its own file: "umw_pr_reward3" loses
    // "umw_pr_" and becomes "reward3.png", while the award star is mapped to "star.png" by hand.
    testsupport::WriteFile(dir_ + "/dlg.lua", R"(
      local mode, sets = ...
      local items = {}
      for name in string.gmatch(sets, "[^,]+") do
        local file = name == "umw_pr_awardstar" and "star.png" or (string.gsub(name, "umw_pr_", "") .. ".png")
        table.insert(items, { name = name, image = { image = file, x = 0, y = 0 } })
      end
      return { type = 'TDialog', x = 100, y = 50, w = 800, h = 600,
               children = { { type = 'UniversalModalWindow', name = 'umw', w = 800, h = 600,
                              extra_type = tonumber(mode), umw_images_directory = 'umw/',
                              umw_items = items } } })");
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = dir_;
    o.prefsDir = dir_ + "/prefs";
    o.stepMs = 10;
    platform_ = TPlatform::Startup(o);
    // A fatal failure here leaves SetUp before wm_ is read through a null platform. The test body
    // is then skipped, but TearDown still runs.
    ASSERT_TRUE(platform_);
    wm_ = platform_->GetWindowManager();
    InstallToolkit();
    RegisterWindowTypes(wm_);
    RegisterStartupFunctions(wm_->GetScript());
    wm_->AddWindowType("FakeScene", &FakeScene::Factory);
    // This names the class that counts as the scene. It is registered for every test, but a scene
    // is on the stack only after OpenScene().
    SetSceneScreenClassId(FakeScene::ClassId());
    UniversalModalWindow::SetSceneStarCountQuery(&StarCount);
    ExtendedSoundManager::Create();
  }
  // The star query and the scene class are set outside the fixture object, so they are cleared
  // here to keep one test's settings from reaching the next.
  void TearDown() override {
    ExtendedSoundManager::Destroy();
    UniversalModalWindow::SetSceneStarCountQuery(nullptr);
    SetSceneScreenClassId(nullptr);
    TPlatform::Shutdown();
  }
  // The scene has to be pushed before the message window so that it lies beneath it. The table
  // wrapper from GetGlobalTable belongs to the caller, hence the delete.
  void OpenScene() {
    ASSERT_TRUE(wm_->GetScript()->DoLuaString(
        "s = { type = 'FakeScene', name = 'game_screen_window', modal_name = 'scene', w = 1024, h = 768 }"));
    TLuaTable* t = wm_->GetScript()->GetGlobalTable("s");
    wm_->PushModal(t);
    delete t;
  }
  // The last DisplayDialog argument is the modal name that the tests later hand to PopModal. The
  // result is null when the dialog is not built or has no child "umw"; the cast itself checks
  // nothing.
  UniversalModalWindow* Open(int mode, const std::string& sets) {
    TDialog* d = wm_->DisplayDialog("dlg.lua", std::to_string(mode), sets, "universal_modal_window");
    return d ? static_cast<UniversalModalWindow*>(d->GetChildWindow("umw")) : nullptr;
  }
  void Frames(int n) { for (int i = 0; i < n; ++i) platform_->RunFrame(); }

  std::string dir_;
  TPlatform* platform_ = nullptr;
  TWindowManager* wm_ = nullptr;
};

TEST_F(UmwTest, StarsComeInCentredRowsOfTen) {
  // Rows fill from the top and only the last may be short: 23 stars give 10, 10 and 3.
  struct Case { unsigned n; std::vector<size_t> rows; } cases[] = {{10, {10}}, {11, {10, 1}}, {23, {10, 10, 3}}};
  OpenScene();
  for (const auto& c : cases) {
    gStars = c.n;
    UniversalModalWindow* w = Open(1, "umw_pr_awardstar");
    ASSERT_TRUE(w);
    const auto& stars = w->GetStars();
    ASSERT_EQ(stars.size(), size_t(c.n));
    size_t at = 0;
    for (size_t r = 0; r < c.rows.size(); ++r) {
      float sum = 0;
      for (size_t k = 0; k < c.rows[r]; ++k, ++at) {
        // Rows are 65 apart, so 23 stars stand at y 330, 395 and 460.
        EXPECT_FLOAT_EQ(stars[at].position.y, 330.0f + 65.0f * float(r));
        sum += stars[at].position.x;
        // No frame has run yet, so the layout is complete while every star is still unspawned and
        // of size zero.
        EXPECT_EQ(stars[at].size, 0.0f);
        EXPECT_FALSE(stars[at].spawned);
      }
      // The mean x of a row is its centre. It must be 406 for a row of one as well as for a row of
      // ten.
      EXPECT_FLOAT_EQ(sum / float(c.rows[r]), 406.0f) << "row " << r << " of " << c.n;
    }
    // The window is popped and collected before the next case opens another under the same modal
    // name.
    wm_->PopModal(std::string("universal_modal_window"));
    wm_->CollectClosed();
  }
}

TEST_F(UmwTest, EachStarSpawnsOnceGrowsThenShrinks) {
  OpenScene();
  gStars = 2;
  UniversalModalWindow* w = Open(1, "umw_pr_awardstar");
  ASSERT_TRUE(w);
  // Star 0 owns the first 600 ms: it spawns, grows to 0.5 at 300 ms, shrinks to a third.
  Frames(15);
  EXPECT_TRUE(w->GetStars()[0].spawned);
  EXPECT_FALSE(w->GetStars()[1].spawned);
  EXPECT_NEAR(w->GetStars()[0].size, 0.25f, 0.02f);
  // This brings the time to 600 ms, the end of star 0's slot, where its size is about 0.337.
  Frames(45);
  EXPECT_NEAR(w->GetStars()[0].size, (2.0f - 0.99f) / 3.0f, 0.02f);
  // At 1300 ms star 1's slot, 600 to 1200 ms, is over too.
  Frames(70);
  EXPECT_TRUE(w->GetStars()[1].spawned);
  EXPECT_NEAR(w->GetStars()[1].size, 1.0f / 3.0f, 0.03f);  // kept after its slot
}

TEST_F(UmwTest, NoStarsMeansNoRowAndNothingToPlay) {
  OpenScene();
  UniversalModalWindow* w = Open(1, "umw_pr_awardstar");
  ASSERT_TRUE(w);
  Frames(60);
  EXPECT_TRUE(w->GetStars().empty());
}

TEST_F(UmwTest, RewardPictureFallsBackToTheDefaultAndZoomsAtRest) {
  GameState::Initialize();
  GameState::Instance()->SelectVisitId(7);  // no "umw_pr_reward7"
  UniversalModalWindow* w = Open(3, "umw_pr_reward0,umw_pr_reward3");
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->GetRewardPicture());
  EXPECT_EQ(w->GetRewardPicture()->GetName(), "umw_pr_reward0");
  EXPECT_FALSE(w->GetRewardPicture()->IsEnabled());
  // 350 ms is enough for the slide to end; the picture is enabled only once the window rests.
  Frames(35);
  EXPECT_TRUE(w->IsAtRest());
  EXPECT_TRUE(w->GetRewardPicture()->IsEnabled());
  wm_->PopModal(std::string("universal_modal_window"));
  wm_->CollectClosed();
  // The visit is selected before the window opens, because the picture is already chosen when
  // Open() returns.
  GameState::Instance()->SelectVisitId(3);
  w = Open(3, "umw_pr_reward0,umw_pr_reward3");
  EXPECT_EQ(w->GetRewardPicture()->GetName(), "umw_pr_reward3");
  wm_->PopModal(std::string("universal_modal_window"));
  wm_->CollectClosed();
  // With neither the visit's picture nor the default among the items, there is no picture at all.
  EXPECT_EQ(Open(3, "umw_pr_awardstar")->GetRewardPicture(), nullptr);
  GameState::Deinitialize();
}

TEST_F(UmwTest, SlidesInFromTheLowerRightAndOutOnRequestPoppingItsOwnWindow) {
  UniversalModalWindow* w = Open(0, "umw_pr_reward0");
  ASSERT_TRUE(w);
  Frames(1);
  EXPECT_GT(w->GetWindowRect().left, 250);
  EXPECT_GT(w->GetWindowRect().top, 700);
  Frames(35);
  EXPECT_EQ(w->GetWindowRect().left, 0);
  EXPECT_EQ(w->GetWindowRect().top, 0);
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("StartFadeout()"));
  // Halfway through the slide out the window must still exist, since its rectangle is read. After
  // 350 ms in all it has left the modal stack without any PopModal from the test.
  Frames(15);
  EXPECT_GT(w->GetWindowRect().top, 100);
  Frames(20);
  EXPECT_TRUE(wm_->GetModalStack().empty());
}

TEST_F(UmwTest, OverASceneTheCursorIsHiddenAgainWhenItCloses) {
  // Hiding the cursor first means that the check after Open() can pass only if opening the window
  // showed it.
  platform_->ShowCursor(false);
  Open(0, "umw_pr_reward0");
  EXPECT_TRUE(platform_->IsCursorShown());
  wm_->PopModal(std::string("universal_modal_window"));
  wm_->CollectClosed();
  EXPECT_TRUE(platform_->IsCursorShown());  // no scene: the cursor stays
  OpenScene();
  Open(0, "umw_pr_reward0");
  wm_->PopModal(std::string("universal_modal_window"));
  wm_->CollectClosed();
  EXPECT_FALSE(platform_->IsCursorShown());
}

}  // namespace
}  // namespace morvanto
