// A headless framework for the tests of the settings and the game state: one platform per
// test program (its window manager's script is where the script functions live), a fresh
// preferences folder and fresh catalogues per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/script.h"
#include "fw/windowmanager.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "test_support.h"

namespace statetest {

class StateTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // The framework runs threads (GL, sound): a death test starts a fresh process rather
    // than forking this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sContent = testsupport::MakeTempDir("state");
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = sContent;
    o.prefsDir = sContent + "/prefs-unused";
    sPlatform = TPlatform::Startup(o);
    ASSERT_NE(sPlatform, nullptr);
    ASSERT_TRUE(sPlatform->SetDisplay(1024, 768, false));
  }
  static void TearDownTestSuite() {
    TPlatform::Shutdown();
    sPlatform = nullptr;
    std::system(("rm -rf '" + sContent + "'").c_str());
  }

 protected:
  void SetUp() override {
    mPrefsDir = testsupport::MakeTempDir("state-prefs");
    fw::SetPrefsFolder(mPrefsDir);
    WriteCatalogues(kDefaultScenes, kDefaultMinigames);
  }
  void TearDown() override {
    morvanto::GameState::Deinitialize();
    morvanto::Settings::Destroy();
    morvanto::ExtendedSoundManager::Destroy();
    std::system(("rm -rf '" + mPrefsDir + "'").c_str());
  }

  static constexpr const char* kDefaultScenes =
      "return {\n"
      "  { screen = 'elephants', visit_id = 1, description = 'd1', icon = { 10, 20 } },\n"
      "  { screen = 'penguins', visit_id = 2, description = 'd2', text = { 30, 40 } },\n"
      "  { screen = 'elephants', visit_id = 5, description = 'd5' },\n"
      "  { screen = 'giraffes', visit_id = 3, description = 'd3' },\n"
      "}\n";
  static constexpr const char* kDefaultMinigames =
      "return {\n"
      "  { name = 'pexeso', index = 7, display_name = 'm7' },\n"
      "  { name = 'kufr', index = 2, display_name = 'm2' },\n"
      "}\n";

  static void WriteCatalogues(const std::string& scenes, const std::string& minigames) {
    testsupport::WriteFile(sContent + "/map_menu/visits_new.lua", scenes);
    testsupport::WriteFile(sContent + "/map_menu/minigames.lua", minigames);
  }

  static TScript* Script() { return TWindowManager::GetInstance()->GetScript(); }

  // The string form of a Lua expression evaluated on the window manager's script; an
  // error gives "error: <message>".
  static std::string Lua(const std::string& expression) {
    const std::string statement =
        "do local ok, v = pcall(function() return " + expression +
        " end) if ok then test_result = tostring(v) else test_result = 'error: ' .. "
        "tostring(v) end end";
    EXPECT_TRUE(Script()->DoLuaString(statement.c_str())) << statement;
    lua_State* L = Script()->GetMainState();
    lua_getfield(L, LUA_GLOBALSINDEX, "test_result");
    const char* text = lua_tostring(L, -1);
    std::string result = text ? text : "";
    lua_pop(L, 1);
    return result;
  }
  static void LuaRun(const std::string& statement) {
    EXPECT_TRUE(Script()->DoLuaString(statement.c_str())) << statement;
  }

  // A fresh store read from the preferences file on disk, as the next run would see it.
  static std::unique_ptr<TPrefs> PrefsOnDisk() { return std::make_unique<TPrefs>(true); }

  static std::string sContent;
  static TPlatform* sPlatform;
  std::string mPrefsDir;
};

inline std::string StateTest::sContent;
inline TPlatform* StateTest::sPlatform = nullptr;

}  // namespace statetest
