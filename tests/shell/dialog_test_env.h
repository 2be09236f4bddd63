// A headless framework for the tests of the shell's dialogs: one platform per test
// program on a copy of the sample content (so tests may add scripts of their own), the
// game's window types registered, and per test a fresh preferences folder, sound manager
// and settings. Dialogs are opened as the game opens them and driven with real mouse and
// key events through the window manager, frames stepped on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fw/controls.h"
#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/script.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "shell/extended_sound.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "test_support.h"

namespace dialogtest {

class DialogTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    sContent = testsupport::MakeTempDir("dialogs");
    const std::string copy =
        "cp -r '" + testsupport::SourceDir() + "/content/.' '" + sContent + "/'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = sContent;
    o.prefsDir = sContent + "/prefs-unused";
    sPlatform = TPlatform::Startup(o);
    ASSERT_NE(sPlatform, nullptr);
    morvanto::RegisterWindowTypes(sPlatform->GetWindowManager());
    morvanto::RegisterStartupFunctions(sPlatform->GetWindowManager()->GetScript());
  }
  static void TearDownTestSuite() {
    TPlatform::Shutdown();
    sPlatform = nullptr;
    std::system(("rm -rf '" + sContent + "'").c_str());
  }

 protected:
  void SetUp() override {
    mPrefsDir = testsupport::MakeTempDir("dialogs-prefs");
    fw::SetPrefsFolder(mPrefsDir);
    morvanto::ClearFadeoutRequest();
    morvanto::ExtendedSoundManager::Create();
    morvanto::Settings::Initialize();
  }
  void TearDown() override {
    CloseAll();
    morvanto::ClearFadeoutRequest();
    morvanto::GameState::Deinitialize();
    morvanto::Settings::Destroy();
    morvanto::ExtendedSoundManager::Destroy();
    std::system(("rm -rf '" + mPrefsDir + "'").c_str());
  }

  static TWindowManager* WM() { return sPlatform->GetWindowManager(); }
  static morvanto::Settings* S() { return morvanto::Settings::GetInstance(); }

  // Pops every modal window and destroys it.
  static void CloseAll() {
    if (!WM()->GetModalStack().empty()) WM()->PopModal(WM()->GetModalStack().front());
    WM()->CollectClosed();
  }

  // A screen under the dialogs, as the map would be.
  static void OpenScreen(const std::string& name) {
    Run("style_arg = { type = 'TWindow', name = '" + name + "_screen', modal_name = '" + name +
        "', w = 1024, h = 768 }");
    std::unique_ptr<TLuaTable> style(Script()->GetGlobalTable("style_arg"));
    ASSERT_TRUE(WM()->PushModal(style.get()));
  }
  // Opens a dialog script as the game does: a modal window `name` centred on the screen.
  static TDialog* OpenDialog(const std::string& script, const std::string& name) {
    TDialog* d = morvanto::DisplayDialogCentered(nullptr, name, script, "", "");
    EXPECT_NE(d, nullptr) << script;
    return d;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) sPlatform->RunFrame();
  }
  // Steps frames until `ms` of virtual time have passed.
  static void Wait(uint32_t ms) {
    const uint32_t until = fw::TimeSource::NowMs() + ms;
    while (int32_t(until - fw::TimeSource::NowMs()) > 0) sPlatform->RunFrame();
  }

  static TWindow* Find(const std::string& name) {
    TModalWindow* top = WM()->GetTopModalWindow();
    return top ? top->GetChildWindow(name, -1) : nullptr;
  }
  template <class T>
  static T* FindAs(const std::string& name) {
    TWindow* w = Find(name);
    return w && w->IsKindOf(T::ClassId()) ? static_cast<T*>(w) : nullptr;
  }

  static void Mouse(uint32_t type, const TPoint& p) {
    TEvent e;
    e.mType = type;
    e.mPoint = p;
    WM()->HandleEvent(e);
  }
  // A click (move, press, release) at a point of `window`'s own rectangle.
  static void ClickAt(TWindow* window, int x, int y) {
    ASSERT_NE(window, nullptr);
    const TRect r = window->GetScreenRect();
    const TPoint p(r.left + x, r.top + y);
    Mouse(TEvent::kMouseMove, p);
    Mouse(TEvent::kMouseDown, p);
    Mouse(TEvent::kMouseUp, p);
  }
  static void Click(TWindow* window) {
    ASSERT_NE(window, nullptr);
    const TRect r = window->GetWindowRect();
    ClickAt(window, r.GetWidth() / 2, r.GetHeight() / 2);
  }
  static void Key(uint32_t key) {
    TEvent e;
    e.mType = TEvent::kKey;
    e.mKey = key;
    WM()->HandleEvent(e);
  }

  static std::vector<std::string> Stack() {
    std::vector<std::string> names;
    for (TModalWindow* m : WM()->GetModalStack()) names.push_back(m->GetName());
    return names;
  }
  static std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& i : morvanto::ExtendedSoundManager::GetInstance()->GetInstances())
      if (i && i->GetSound()) names.push_back(i->GetSound()->GetName());
    return names;
  }

  static TScript* Script() { return WM()->GetScript(); }
  static void Run(const std::string& statement) {
    EXPECT_TRUE(Script()->DoLuaString(statement.c_str())) << statement;
  }
  // The string form of a Lua expression; an error gives "error: <message>".
  static std::string Lua(const std::string& expression) {
    Run("do local ok, v = pcall(function() return " + expression +
        " end) if ok then test_result = tostring(v) else test_result = 'error: ' .. "
        "tostring(v) end end");
    lua_State* L = Script()->GetMainState();
    lua_getfield(L, LUA_GLOBALSINDEX, "test_result");
    const char* text = lua_tostring(L, -1);
    std::string result = text ? text : "";
    lua_pop(L, 1);
    return result;
  }

  // A fresh store read from the preferences file on disk, as the next run would see it.
  static std::unique_ptr<TPrefs> PrefsOnDisk() { return std::make_unique<TPrefs>(true); }

  static std::string sContent;
  static TPlatform* sPlatform;
  std::string mPrefsDir;
};

inline std::string DialogTest::sContent;
inline TPlatform* DialogTest::sPlatform = nullptr;

}  // namespace dialogtest
