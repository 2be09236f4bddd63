// Logical font names answered by the content's font script, and the text readers'
// defaults taken from it.
#include <gtest/gtest.h>

#include <memory>

#include "fw/platform.h"
#include "fw/windowmanager.h"
#include "shell/table_readers.h"
#include "test_support.h"
#include "toolkit/font_manager.h"
#include "toolkit/install.h"

namespace morvanto {
namespace {

class FontManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeTempDir("fonts");
    testsupport::WriteFile(dir_ + "/fonts/scripts/font.lua", R"(
      function GetFontFamily(name) if name == "hud" then return "DejaVu Sans Mono" end return "DejaVu Sans" end
      function GetFontSize(name) if name == "hud" then return 17.9 end return 24 end
    )");
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = dir_;
    o.prefsDir = dir_ + "/prefs";
    platform_ = TPlatform::Startup(o);
    ASSERT_TRUE(platform_);
  }
  void TearDown() override {
    FontManager::Destroy();
    SetFontQueries(nullptr, nullptr);
    TPlatform::Shutdown();
  }
  std::string dir_;
  TPlatform* platform_ = nullptr;
};

TEST_F(FontManagerTest, AnswersFromTheScriptAndKeepsItsStackBalanced) {
  FontManager* fonts = FontManager::GetInstance();
  EXPECT_EQ(FontManager::GetInstance(), fonts);
  lua_State* L = TWindowManager::GetInstance()->GetScript()->GetState();
  const int top = lua_gettop(L);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(fonts->GetFontFamily("hud"), "DejaVu Sans Mono");
    EXPECT_EQ(fonts->GetFontFamily("other"), "DejaVu Sans");
    EXPECT_EQ(fonts->GetFontSize("hud"), 17);  // truncated
    EXPECT_EQ(fonts->GetFontSize("default"), 24);
  }
  EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(FontManagerTest, TheTextReadersTakeTheirDefaultFontFromIt) {
  InstallToolkit();
  EXPECT_EQ(QueryFontFamily("default"), "DejaVu Sans");
  EXPECT_EQ(QueryFontSize("hud"), 17);
}

TEST_F(FontManagerTest, AMissingScriptAnswersEmptyAndZero) {
  testsupport::WriteFile(dir_ + "/fonts/scripts/font.lua", "this is not lua");
  FontManager* fonts = FontManager::GetInstance();
  EXPECT_EQ(fonts->GetFontFamily("default"), "");
  EXPECT_EQ(fonts->GetFontSize("default"), 0);
}

}  // namespace
}  // namespace morvanto
