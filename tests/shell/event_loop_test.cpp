// The event loop's own rules (close, Escape, deactivation, display change, the quit road)
// through real windows, the real sound manager and a headless platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/windowmanager.h"
#include "shell/escape_handler.h"
#include "shell/event_loop.h"
#include "shell/extended_sound.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "test_support.h"

namespace morvanto {
namespace {

// What the fake scenes received, in order. Besides keys it holds activation and display changes,
// each entry starting with the window's name.
std::vector<std::string> gKeys;

// Stand-ins for the screens, which live above the shell.
class FakeScene : public EscapeHandler {
  FW_DECLARE_WINDOW(FakeScene)
 public:
  // Answers with a shared switch: true means the scene has dealt with Escape itself, false leaves
  // the loop to close the scene.
  bool OnEscape(int) override { return takesEscape; }
  bool OnKeyDown(uint32_t key, uint32_t) override {
    // Escape must not turn up here, as the loop hands it to OnEscape instead; the tests check that
    // by the size of this log.
    gKeys.push_back(GetName() + ":" + std::to_string(key));
    return true;
  }
  // Activation and display changes reach the windows after the loop's own handling: the
  // sound manager's flag and the stored preference are already set by then.
  void OnActivate(bool active) override {
    const bool soundActive = ExtendedSoundManager::GetInstance()->IsActive();
    // The suffix appears when the sound manager's flag does not match the new state yet, which
    // makes the comparison of the whole log fail.
    gKeys.push_back(GetName() + (active ? ":activated" : ":deactivated") +
                    (soundActive == active ? "" : " too early"));
  }
  void OnDisplayChange() override {
    const int stored = Settings::GetInstance()->GetInt("fullscreen", 7, -1);
    gKeys.push_back(GetName() + ":display " + std::to_string(stored));
  }
  // Static, because the window manager creates the scene from its type name and the tests can set
  // this without holding the object.
  static bool takesEscape;
};
bool FakeScene::takesEscape = false;
FW_DEFINE_WINDOW(FakeScene, EscapeHandler)

class FakeMap : public EscapeHandler {
  // Overrides nothing, so it behaves as the base class does and differs from the other fakes by
  // its class id.
  FW_DECLARE_WINDOW(FakeMap)
};
FW_DEFINE_WINDOW(FakeMap, EscapeHandler)

// An escape handler of another kind (as the cinematic is).
class FakeCinematic : public EscapeHandler {
  FW_DECLARE_WINDOW(FakeCinematic)
 public:
  bool OnEscape(int) override { return true; }
};
FW_DEFINE_WINDOW(FakeCinematic, EscapeHandler)

class EventLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gKeys.clear();
    // These flags are globals that steer the loop, so each test starts with no exit request, no
    // map and no scene.
    exitRequested = mapMenuAlive = gameScreenAlive = false;
    FakeScene::takesEscape = false;
    dir_ = testsupport::MakeTempDir("event-loop");
    for (const char* s : {"click", "click_alt", "vortex"})
      testsupport::WriteSquareWav(dir_ + "/sounds/" + s + ".wav", 180);
    testsupport::WriteFile(dir_ + "/scripts/common_sounds.lua", R"(
      return { button_click = { "sounds/click.wav" }, button_click_alt = { "sounds/click_alt.wav" },
               vortex_return = { "sounds/vortex.wav" } })");
    // The confirmation and the pause dialog share one script here; the tests tell them apart by
    // the names of their modal windows.
    const std::string dialog = R"(
      return { type = 'TDialog', x = 0, y = 0, w = 400, h = 200,
               children = { { type = 'ReallyExitWindow', name = 'body', w = 400, h = 200 } } })";
    testsupport::WriteFile(dir_ + "/scripts/really_exit.lua", dialog);
    testsupport::WriteFile(dir_ + "/scripts/pause_window.lua", dialog);
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = dir_;
    o.prefsDir = dir_ + "/prefs";
    platform_ = TPlatform::Startup(o);
    ASSERT_TRUE(platform_);
    wm_ = platform_->GetWindowManager();
    // The window manager builds windows from the type name in a Lua style, so the fakes have to be
    // registered before Open can name them.
    for (auto t : {std::make_pair("FakeScene", &FakeScene::Factory), std::make_pair("FakeMap", &FakeMap::Factory),
                   std::make_pair("FakeCinematic", &FakeCinematic::Factory)})
      wm_->AddWindowType(t.first, t.second);
    RegisterWindowTypes(wm_);
    // The loop recognises a scene or a map by these class ids, so the fakes can take the place of
    // the real screens.
    SetSceneScreenClassId(FakeScene::ClassId());
    SetMapScreenClassId(FakeMap::ClassId());
    ExtendedSoundManager::Create();
    Settings::Initialize();
  }
  void TearDown() override {
    // Settings and sounds go before the platform, the reverse of their creation. The class ids are
    // globals and are reset, so they do not carry over into later tests.
    Settings::Destroy();
    ExtendedSoundManager::Destroy();
    SetSceneScreenClassId(nullptr);
    SetMapScreenClassId(nullptr);
    TPlatform::Shutdown();
  }

  // Opens a modal window `name` holding one window of `type`.
  void Open(const std::string& name, const std::string& type, const std::string& extra = "") {
    // The modal window gets `name` and the window inside it gets `name` with "_screen" added:
    // "scene" holds "scene_screen", the name seen in the log.
    const std::string lua = "style_arg = { type = '" + type + "', name = '" + name +
                            "_screen', modal_name = '" + name + "', w = 1024, h = 768 " + extra + " }";
    ASSERT_TRUE(wm_->GetScript()->DoLuaString(lua.c_str()));
    TLuaTable* style = wm_->GetScript()->GetGlobalTable("style_arg");
    ASSERT_TRUE(wm_->PushModal(style));
    // The table belongs to the caller, so it is freed here once the window has been pushed.
    delete style;
  }
  // Hands the event straight to the loop's dispatcher, past the platform's queue. The result tells
  // whether the loop may go on.
  bool Dispatch(uint32_t type, uint32_t key = 0) {
    TEvent e;
    e.mType = type;
    e.mKey = key;
    return DispatchLoopEvent(platform_, e);
  }
  // Names of the sounds the manager holds, in its order; empty entries and instances without a
  // sound are skipped.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& i : ExtendedSoundManager::GetInstance()->GetInstances())
      if (i && i->GetSound()) names.push_back(i->GetSound()->GetName());
    return names;
  }
  // Names of the modal windows from the bottom up, so back() is the one on top.
  std::vector<std::string> Stack() {
    std::vector<std::string> names;
    for (TModalWindow* m : wm_->GetModalStack()) names.push_back(m->GetName());
    return names;
  }

  std::string dir_;
  TPlatform* platform_ = nullptr;
  TWindowManager* wm_ = nullptr;
};

TEST_F(EventLoopTest, CloseOverACutsceneClicksAndQuitsWithoutAsking) {
  // The first window is never popped, so the second pass runs with the cinematic on top of the
  // cutscene.
  for (const char* name : {"cutscene_dialog", "cinematic_dialog"}) {
    exitRequested = false;
    gameScreenAlive = true;
    Open(name, "TWindow");
    EXPECT_TRUE(Dispatch(TEvent::kClose));
    EXPECT_TRUE(exitRequested) << name;
    // The cutscene is still on top, so no confirmation was opened over it.
    EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), name);
    // A scene still alive keeps the loop going until it has closed itself.
    EXPECT_TRUE(EventLoopShouldContinue());
    // With the scene gone and no map alive, nothing holds the exit request back.
    gameScreenAlive = false;
    EXPECT_FALSE(EventLoopShouldContinue());
  }
  EXPECT_EQ(Played(), (std::vector<std::string>{"sounds/click.wav", "sounds/click.wav"}));
}

TEST_F(EventLoopTest, CloseAsksOnceAndNeverTwice) {
  Open("scene", "FakeScene");
  Dispatch(TEvent::kClose);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"scene", "really_exit"}));
  EXPECT_FALSE(exitRequested);
  // The confirmation is on top now, so a second close must neither stack another one nor quit.
  Dispatch(TEvent::kClose);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"scene", "really_exit"}));
  // The confirmation inside the top window counts too.
  wm_->PopModal(std::string("really_exit"));
  wm_->CollectClosed();
  // Here the name belongs to a child of the top window and not to a modal window of its own; the
  // loop has to look inside as well.
  Open("holder", "TWindow", ", children = { { type = 'TWindow', name = 'really_exit' } }");
  Dispatch(TEvent::kClose);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"scene", "holder"}));
  EXPECT_TRUE(Played().empty());
}

TEST_F(EventLoopTest, CloseWithNoWindowOpenQuits) {
  Dispatch(TEvent::kClose);
  EXPECT_TRUE(exitRequested);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(EventLoopTest, EscapeGoesToTheHandlerNeverToTheWindows) {
  // No handler: nothing happens and nothing plays.
  Open("plain", "TWindow");
  Dispatch(TEvent::kKey, TEvent::kEscape);
  EXPECT_TRUE(Played().empty());
  EXPECT_EQ(Stack(), (std::vector<std::string>{"plain"}));

  Open("map_menu", "FakeMap");
  Open("scene", "FakeScene");
  // An ordinary key goes to the focused window, so the scene needs the focus for 'a' (97) to reach
  // its log.
  wm_->GetTopModalWindow()->SetDefaultFocus(wm_->GetTopModalWindow()->GetChildWindow("scene_screen"));
  Dispatch(TEvent::kKey, 'a');
  EXPECT_EQ(gKeys, (std::vector<std::string>{"scene_screen:97"}));
  // A handler that takes the key: a click, nothing else.
  FakeScene::takesEscape = true;
  Dispatch(TEvent::kKey, TEvent::kEscape);
  // Still the single entry from 'a': Escape did not go through OnKeyDown.
  EXPECT_EQ(gKeys.size(), 1u);
  EXPECT_EQ(Played(), (std::vector<std::string>{"sounds/click_alt.wav"}));
  EXPECT_EQ(Stack().back(), "scene");
  // A scene that declines: the vortex sound and back to the map.
  FakeScene::takesEscape = false;
  Dispatch(TEvent::kKey, TEvent::kEscape);
  EXPECT_EQ(Played().back(), "sounds/vortex.wav");
  // The scene was popped and the map is on top again; the plain window below was left alone.
  EXPECT_EQ(Stack(), (std::vector<std::string>{"plain", "map_menu"}));
  EXPECT_EQ(gKeys.size(), 1u);
}

TEST_F(EventLoopTest, DeactivationPausesOnlyScenesAndTheMap) {
  struct Case { const char* type; bool pauses; } cases[] = {
      {"FakeScene", true}, {"FakeMap", true}, {"FakeCinematic", false}, {"TWindow", false}};
  for (const auto& c : cases) {
    Open("screen", c.type);
    // kActivate carries its state in the key field: 0 for deactivated, 1 for active.
    Dispatch(TEvent::kActivate, 0);
    EXPECT_FALSE(ExtendedSoundManager::GetInstance()->IsActive()) << c.type;
    // Sound stops in all four cases, but the pause dialog comes up over a scene or a map only.
    // Otherwise the opened window stays on top.
    EXPECT_EQ(Stack().back(), c.pauses ? "pause" : "screen") << c.type;
    Dispatch(TEvent::kActivate, 1);
    EXPECT_TRUE(ExtendedSoundManager::GetInstance()->IsActive()) << c.type;
    // After a pausing case the pause dialog lies above "screen", so the pop goes by name and not
    // by the top of the stack.
    wm_->PopModal(std::string("screen"));
    wm_->CollectClosed();
  }
}

TEST_F(EventLoopTest, ADisplayChangeStoresTheFullScreenStateAndIsPassedOn) {
  Open("scene", "FakeScene");
  // Stores the opposite of the real state first, so the 0 read below must come from the handling
  // of the event.
  Settings::GetInstance()->SetInt("fullscreen", 1, -1, true);
  Dispatch(TEvent::kDisplayChange);
  // Headless runs never take full screen: the state the display really has is stored.
  EXPECT_EQ(Settings::GetInstance()->GetInt("fullscreen", 7, -1), 0);
  EXPECT_EQ(gKeys, (std::vector<std::string>{"scene_screen:display 0"}));
}

TEST_F(EventLoopTest, ActivationChangesArePassedOnAfterTheirHandling) {
  Open("screen", "FakeScene");
  Dispatch(TEvent::kActivate, 0);
  Dispatch(TEvent::kActivate, 1);
  // Neither entry ends in " too early", so the sound manager had already switched both times.
  EXPECT_EQ(gKeys, (std::vector<std::string>{"screen_screen:deactivated", "screen_screen:activated"}));
}

TEST_F(EventLoopTest, AQuitRequestWithNoScreenEndsTheLoopWithoutAnotherEvent) {
  // SetUp left both alive flags false, so this request alone makes the loop's condition fail
  // before its first pass.
  exitRequested = true;
  TEvent pending;
  pending.mType = TEvent::kMouseMove;
  platform_->PostEvent(pending);
  // An unchanged frame count at the end shows that the loop ran no frame either.
  const uint32_t frames = platform_->GetFrameCount();
  RunEventLoop(platform_);
  EXPECT_EQ(platform_->GetFrameCount(), frames);
  TEvent next;
  platform_->GetEvent(next);
  EXPECT_EQ(next.mType, uint32_t(TEvent::kMouseMove));  // never fetched by the loop
}

TEST_F(EventLoopTest, APlatformQuitEndsTheLoopAtOnce) {
  // A live map would keep the loop running, so its return can only come from the quit message.
  mapMenuAlive = true;
  TMessage quit;
  quit.mType = TMessage::kQuitNow;
  platform_->PostMessage(quit);
  RunEventLoop(platform_);
  // The loop returned without closing the map first, unlike an exit request, which waits for the
  // screens.
  EXPECT_TRUE(mapMenuAlive);
}

TEST_F(EventLoopTest, APlatformQuitReachesALiveSceneAsAQuitRequest) {
  // The scene closes itself on the request; until it is gone the loop goes on.
  gameScreenAlive = true;
  TEvent quit;
  quit.mType = TEvent::kQuit;
  // While a scene lives, the quit becomes an exit request and the dispatcher answers true to keep
  // the loop going.
  EXPECT_TRUE(DispatchLoopEvent(platform_, quit));
  EXPECT_TRUE(exitRequested);
  EXPECT_TRUE(EventLoopShouldContinue());
  gameScreenAlive = false;
  EXPECT_FALSE(EventLoopShouldContinue());
  EXPECT_FALSE(DispatchLoopEvent(platform_, quit)) << "the scene's own quit ends the loop";
}

}  // namespace
}  // namespace morvanto
