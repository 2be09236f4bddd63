// Logical font names answered by the content's font script, and the text readers'
// defaults taken from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/windowmanager.h"
#include "shell/table_readers.h"
#include "test_support.h"
#include "toolkit/font_manager.h"
#include "toolkit/install.h"

namespace morvanto {
namespace {

// Font lookups are tested end to end: a Lua script goes into a fresh content folder, a headless
// platform starts over it, and FontManager answers logical names by calling the script's two
// functions. The text readers' font queries are checked against the same script once the toolkit
// is installed. The manager and the queries outlive a single test unless cleared, so teardown
// drops both before it shuts the platform down.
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
  // The height is taken once the manager exists. The loop makes 200 lookups, so a single value
  // left behind by each would raise the stack by 200.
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

// In the threadsafe style each death check starts the test program again and reruns this test up
// to that check, so SetUp must work when repeated.
TEST_F(FontManagerTest, AFontTheScriptCannotAnswerStopsTheProgramNamingIt) {
  // An answer of "" or 0 would make a text a one-pixel line without a word.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* script;
    bool size;  // asks the size, else the family
    const char* message;
  };
  // Three kinds of failure are covered: a missing function, a call that raises an error, and an
  // unusable answer. Types are strict, so the number 12 is no family and the string '20' is no
  // size. A size of 0.5 is refused too, since it truncates to 0.
  const std::vector<Case> cases = {
      {"this is not lua", false,
       "Font 'hud' can not be looked up: fonts/scripts/font.lua has no function GetFontFamily"},
      {"function GetFontFamily(n) return 'DejaVu Sans' end", true,
       "Font 'hud' can not be looked up: fonts/scripts/font.lua has no function GetFontSize"},
      {"function GetFontFamily(n) if n == 'default' then return 'DejaVu Sans' end end", false,
       "Font 'hud' is unknown: GetFontFamily of fonts/scripts/font.lua gives no family"},
      {"function GetFontFamily(n) return '' end", false,
       "Font 'hud' is unknown: GetFontFamily of fonts/scripts/font.lua gives no family"},
      {"function GetFontFamily(n) return 12 end", false,
       "Font 'hud' is unknown: GetFontFamily of fonts/scripts/font.lua gives no family"},
      {"function GetFontFamily(n) error('no such font') end", false,
       "Font 'hud' can not be looked up: GetFontFamily of fonts/scripts/font.lua failed"},
      {"function GetFontSize(n) end", true,
       "Font 'hud' is unknown: GetFontSize of fonts/scripts/font.lua gives no size"},
      {"function GetFontSize(n) return 0.5 end", true,
       "Font 'hud' is unknown: GetFontSize of fonts/scripts/font.lua gives no size"},
      {"function GetFontSize(n) return '20' end", true,
       "Font 'hud' is unknown: GetFontSize of fonts/scripts/font.lua gives no size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    testsupport::WriteFile(dir_ + "/fonts/scripts/font.lua", c.script);
    // GetInstance keeps returning the same object, so the old one is destroyed to make the next
    // call start from the script just written.
    FontManager::Destroy();
    // This runs outside the death check, so creating the manager must survive even a script that
    // does not parse. The program may stop only at the lookup.
    FontManager* fonts = FontManager::GetInstance();
    if (c.size) {
      EXPECT_DEATH(fonts->GetFontSize("hud"), c.message);
    } else {
      EXPECT_DEATH(fonts->GetFontFamily("hud"), c.message);
    }
  }
}

}  // namespace
}  // namespace morvanto
