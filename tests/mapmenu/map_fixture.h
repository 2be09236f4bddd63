// The set-up the map screen's tests share: a headless platform on a copy of the sample
// content (with a catalogue of visits each test may replace), the subsystems installed as
// the program's entry installs them, settings, the sound manager and the frame-rate
// monitor. The map is opened as the main loop opens it and driven with real mouse and key
// events and frames on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "mapmenu/install.h"
#include "mapmenu/map_menu.h"
#include "mapmenu/target_location.h"
#include "scene/install.h"
#include "shell/event_loop.h"
#include "shell/frame_rate_monitor.h"
#include "shell/game_state.h"
#include "shell/progress_record.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "test_support.h"
#include "toolkit/font_manager.h"
#include "toolkit/image.h"
#include "toolkit/install.h"
#include "toolkit/effect_list.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item_manager.h"

namespace maptest {

using morvanto::MapMenu;
using Location = MapMenu::TargetLocation;

// A visit of the test catalogue: its screen, id, gameplay name and rank.
struct TestVisit {
  const char* screen;
  int id;
  const char* gameplay;
  int rank;
};

// Twenty visits on three screens, all playable at rank 1 but the second.
inline std::vector<TestVisit> DefaultVisits() {
  std::vector<TestVisit> visits = {{"apes", 5, "improper sill", 1},
                                   {"elephants", 1, "animal coll", 2},
                                   {"polar_animals", 7, "improper list", 1}};
  const char* screens[] = {"apes", "elephants", "polar_animals"};
  for (int i = 0; i < 17; ++i) {
    const int id = 20 + i;
    visits.push_back({screens[i % 3], id, i % 2 ? "animal coll" : "improper coll", 1});
  }
  return visits;
}

inline std::string CatalogueScript(const std::vector<TestVisit>& visits) {
  std::string lua = "return {\n";
  for (const TestVisit& v : visits) {
    const std::string id = std::to_string(v.id);
    lua += "  { screen = '" + std::string(v.screen) + "', visit_id = " + id +
           ", description = 'visit_" + id + "', name = 'visit_" + id + "_name', gameplay = '" +
           v.gameplay + "', rank = " + std::to_string(v.rank) + ", reward = 10 + " + id +
           ", pausal = 3, cheatbonus = " + id + " },\n";
  }
  return lua + "}\n";
}

class MapFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // Starts the platform on a fresh copy of the content with the catalogue `visits`;
  // `edit` may change the copy (its folder is given) before the platform starts.
  void Start(const std::vector<TestVisit>& visits = DefaultVisits(),
             const std::function<void(const std::string&)>& edit = nullptr) {
    using namespace morvanto;
    exitRequested = mapMenuAlive = gameScreenAlive = false;
    MapMenu::menuState = MapMenu::kGate;
    dir_ = testsupport::MakeTempDir("map");
    content_ = dir_ + "/content";
    const std::string copy = "cp -r '" + testsupport::SourceDir() + "/content' '" + content_ + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    // No visits: the pack's own catalogue.
    if (!visits.empty())
      testsupport::WriteFile(content_ + "/map_menu/visits_new.lua", CatalogueScript(visits));
    // The message windows of the popups, where the pack has none yet: the info window's
    // script under their names.
    const std::string info = testsupport::ReadFile(content_ + "/scripts/umw_info.lua");
    for (const char* name : {"umw_intro", "umw_reward"})
      if (!testsupport::FileExists(content_ + "/scripts/" + name + ".lua"))
        testsupport::WriteFile(content_ + "/scripts/" + name + ".lua", info);
    if (edit) edit(content_);

    TPlatform::Options o;
    o.headless = true;
    o.contentDir = content_;
    o.prefsDir = dir_ + "/prefs";
    // Death tests read the log from standard error.
    if (logToFile_) o.logFile = dir_ + "/log.txt";
    o.stepMs = 16;
    platform_ = TPlatform::Startup(o);
    ASSERT_TRUE(platform_);
    fw::SetPrefsFolder(dir_ + "/prefs");
    wm_ = platform_->GetWindowManager();
    InstallToolkit();
    InstallScene();
    InstallMapMenu();
    RegisterWindowTypes(wm_);
    RegisterStartupFunctions(wm_->GetScript());
    ExtendedSoundManager::Create();
    Settings::Initialize();
    FrameRateMonitor::Create();
  }

  void TearDown() override {
    using namespace morvanto;
    if (!platform_) return;
    wm_->DestroyAll();
    FontManager::Destroy();
    GameState::Deinitialize();
    FrameRateMonitor::Destroy();
    Settings::Destroy();
    ExtendedSoundManager::Destroy();
    SetSceneScreenClassId(nullptr);
    SetMapScreenClassId(nullptr);
    TPlatform::Shutdown();
    platform_ = nullptr;
    map_ = nullptr;
    MapMenu::menuState = MapMenu::kGate;
  }

  // A profile named `name` (current), whose saved progress `edit` prepares.
  void MakeProfile(const std::string& name,
                   const std::function<void(morvanto::ProgressRecord&)>& edit = nullptr) {
    using namespace morvanto;
    Settings::GetInstance()->CreateUser(name);
    GameState::Initialize();
    if (edit) edit(GameState::Instance()->Record());
    GameState::Instance()->Save();
    GameState::Deinitialize();
  }
  // The progress as a new game state would read it from the preferences.
  morvanto::ProgressRecord StoredRecord() {
    morvanto::ProgressRecord record;
    morvanto::LoadProgressRecord(morvanto::Settings::GetInstance()->Prefs(),
                                 morvanto::Settings::GetInstance()->GetCurrentUser(), record);
    return record;
  }

  // The main loop's anchor, then the map as the main loop opens it.
  MapMenu* OpenMap() {
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(
        "ml = { type = 'TModalWindow', name = 'main_loop', w = 1024, h = 768 }"));
    std::unique_ptr<TLuaTable> bottom(wm_->GetScript()->GetGlobalTable("ml"));
    wm_->PushModal(bottom.get());
    TModalWindow* modal = wm_->PushModalScript("screens/map_menu.lua");
    EXPECT_NE(modal, nullptr);
    TWindow* w = modal ? modal->GetChildWindow("map_menu") : nullptr;
    map_ = w && w->IsKindOf(MapMenu::ClassId()) ? static_cast<MapMenu*>(w) : nullptr;
    return map_;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) platform_->RunFrame();
  }
  void Wait(uint32_t ms) {
    const uint32_t until = fw::TimeSource::NowMs() + ms;
    while (int32_t(until - fw::TimeSource::NowMs()) > 0) platform_->RunFrame();
  }
  // Frames until the state is `state` (at most `ms`); the states passed, without repeats.
  std::vector<int> RunUntilState(int state, uint32_t ms = 10000) {
    std::vector<int> seen{MapMenu::menuState};
    const uint32_t until = fw::TimeSource::NowMs() + ms;
    while (int32_t(until - fw::TimeSource::NowMs()) > 0 && MapMenu::menuState != state) {
      platform_->RunFrame();
      if (seen.back() != MapMenu::menuState) seen.push_back(MapMenu::menuState);
    }
    return seen;
  }
  // The map on the idle map: a profile whose introduction is over (unless asked), the map
  // opened in state 7 and run to state 10.
  MapMenu* OpenIdleMap() {
    MapMenu::menuState = MapMenu::kMapEntered;
    MapMenu* map = OpenMap();
    RunUntilState(MapMenu::kMapIdle);
    EXPECT_EQ(MapMenu::menuState, MapMenu::kMapIdle);
    // The idle state's step follows a frame later.
    Frames(2);
    return map;
  }

  void Mouse(uint32_t type, const TPoint& p) {
    TEvent e;
    e.mType = type;
    e.mPoint = p;
    wm_->HandleEvent(e);
  }
  void Click(const TPoint& p) {
    Mouse(TEvent::kMouseMove, p);
    Mouse(TEvent::kMouseDown, p);
    Mouse(TEvent::kMouseUp, p);
  }
  void Key(uint32_t key, uint32_t type = TEvent::kKey) {
    TEvent e;
    e.mType = type;
    e.mKey = key;
    wm_->HandleEvent(e);
  }
  // The centre of the set's current picture.
  TPoint CentreOf(const std::string& set) {
    morvanto::Image* image =
        morvanto::VisualItemSet::GetCurrentImage(map_->GetItems()->GetSet(set));
    EXPECT_NE(image, nullptr) << set;
    return image ? TPoint(int(image->GetPosition().x), int(image->GetPosition().y)) : TPoint();
  }
  void ClickSet(const std::string& set) { Click(CentreOf(set)); }

  Location* LocationOf(const std::string& screen) {
    for (const auto& l : map_->GetLocations())
      if (l->GetName() == screen) return l.get();
    ADD_FAILURE() << "no location " << screen;
    return nullptr;
  }
  std::vector<std::string> ModalNames() {
    std::vector<std::string> names;
    for (TModalWindow* m : wm_->GetModalStack()) names.push_back(m->GetName());
    return names;
  }
  // The first text of the top modal window's dialog ("" when it holds none).
  std::string TopDialogText() {
    TModalWindow* top = wm_->GetTopModalWindow();
    for (TWindow* child : top ? top->GetChildren() : std::vector<TWindow*>())
      if (child->IsKindOf(TDialog::ClassId())) return static_cast<TDialog*>(child)->GetText1();
    return "";
  }
  bool ButtonShown(const std::string& name) {
    return map_->GetButtons().FindByName(name)->IsVisible();
  }
  std::string Log() { return testsupport::ReadFile(dir_ + "/log.txt"); }
  morvanto::GameState* State() { return morvanto::GameState::Instance(); }

  bool logToFile_ = true;
  std::string dir_;
  std::string content_;
  TPlatform* platform_ = nullptr;
  TWindowManager* wm_ = nullptr;
  MapMenu* map_ = nullptr;
};

// Marks the visits done and the tips shown on a record.
inline void MarkDone(morvanto::ProgressRecord& r, std::initializer_list<int> visits) {
  for (int v : visits) r.MarkVisitDone(uint32_t(v));
}
inline void MarkTips(morvanto::ProgressRecord& r, std::initializer_list<int> tips) {
  for (int t : tips) r.MarkTipShown(uint32_t(t));
}

}  // namespace maptest
