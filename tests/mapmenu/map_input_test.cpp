// What the player does on the map screen apart from the locations: the first-run profile
// dialog and its answers, the menu buttons' dialogs, the decorations and their stars, the
// animals' sounds, Escape and the developer keys.
#include <set>

#include "map_fixture.h"
#include "shell/event_loop.h"
#include "shell/extended_sound.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/visual_item.h"

namespace maptest {
namespace {

using morvanto::ProgressRecord;
using morvanto::Settings;

class MapInput : public MapFixture {
 protected:
  // Evaluates a Lua expression and returns its value as text, so numbers and nil can be compared
  // as strings such as "2" or "nil". The result passes through the global `probe`, which each call
  // overwrites.
  std::string Lua(const std::string& expression) {
    const std::string statement = "probe = tostring(" + expression + ")";
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(statement.c_str())) << statement;
    lua_State* L = wm_->GetScript()->GetState();
    lua_getglobal(L, "probe");
    const char* s = lua_tostring(L, -1);
    // lua_tostring gives null when the global holds nil. The text is copied before the pop because
    // Lua may free its own string once the value has left the stack.
    const std::string v = s ? s : "";
    lua_pop(L, 1);
    return v;
  }
  // The idle map of an introduced player, a developer or not.
  MapMenu* OpenIdleMapOf(bool developer) {
    Start();
    MakeProfile("Tester", [developer](ProgressRecord& r) {
      MarkTips(r, {31, 32});
      r.developerMode = developer ? 1 : 0;
    });
    return OpenIdleMap();
  }
  // The playing instances of a sound file.
  std::set<const void*> Playing(const std::string& file) {
    // The addresses serve as identities and are never dereferenced, so a caller may keep them
    // after the sound has ended.
    std::set<const void*> found;
    for (const auto& i : morvanto::ExtendedSoundManager::GetInstance()->GetInstances())
      if (i && i->GetSound() && i->GetSound()->GetName() == file) found.insert(i.get());
    return found;
  }
};

TEST_F(MapInput, WithoutAProfileTheMapAsksForANameFirst) {
  Start();
  MapMenu::menuState = MapMenu::kGate;
  OpenMap();
  ASSERT_EQ(ModalNames().back(), "new_profile");
  Frames(20);  // the dialog slides in
  // The letters go as kChar events, one per character, while Enter goes as a kKey event.
  for (char c : std::string("Ann")) Key(uint32_t(c), TEvent::kChar);
  Key(TEvent::kEnter);
  Frames(30);
  EXPECT_EQ(ModalNames().back(), "map_menu") << "the dialog slid out";
  Settings* settings = Settings::GetInstance();
  // The game state the map made before the name came saved nothing: the player's profile
  // is the only one.
  EXPECT_EQ(settings->GetUserCount(), 1u);
  EXPECT_EQ(settings->GetCurrentUser(), 0);
  EXPECT_EQ(settings->GetCurrentUserName(), "Ann");
  EXPECT_TRUE(settings->IsUserNameUsed("Ann"));
  EXPECT_FALSE(settings->Prefs().HasUnsavedChanges()) << "the new profile is on disk";
  // The menu greets the player by the new name.
  RunUntilState(MapMenu::kMainMenuIdle);
  // RunUntilState stops on the frame in which the state changes. One more frame lets the idle
  // state take its step before the text is read.
  Frames(1);
  EXPECT_EQ(map_->GetItems()->GetSet("mainmenu_player_name")->GetItem(0)->GetText(), "Player: Ann");
}

TEST_F(MapInput, TheNewProfileFunctionAnswersForEmptyTakenAndNewNames) {
  Start();
  // The nine stars give the old profile something to lose: the zero expected further down shows
  // that the new profile did not inherit them.
  MakeProfile("Tester", [](ProgressRecord& r) { r.stars = 9; });
  OpenMap();
  // The answers are 1 for an empty name, 2 for a taken one and 0 for a name accepted. The two
  // refusals leave the count at one user; the acceptance adds a second and makes it current.
  EXPECT_EQ(Lua("NewProfileDialogOK('')"), "1");
  EXPECT_EQ(Lua("NewProfileDialogOK('Tester')"), "2");
  EXPECT_EQ(Settings::GetInstance()->GetUserCount(), 1u);
  EXPECT_EQ(Lua("NewProfileDialogOK('Bea')"), "0");
  EXPECT_EQ(Settings::GetInstance()->GetUserCount(), 2u);
  EXPECT_EQ(Settings::GetInstance()->GetCurrentUserName(), "Bea");
  EXPECT_EQ(State()->GetStars(), 0) << "the new profile starts afresh";
  // These calls are checked just for running without a Lua error.
  for (const char* f : {"NewProfileDialogCancel()", "IntroMenuUpdateProfile()",
                        "NewProfileDialogOKStartGame()"})
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(f)) << f;
}

TEST_F(MapInput, TheMenuButtonsOpenTheirDialogs) {
  struct Case {
    const char* set;
    const char* modal;
  };
  const Case cases[] = {{"mainmenu_pr_exitna", "really_exit"}, {"mainmenu_player_name", "profile"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    Start();
    MakeProfile("Tester");
    OpenMap();
    RunUntilState(MapMenu::kMainMenuIdle);
    Frames(2);
    ClickSet(c.set);
    EXPECT_EQ(ModalNames().back(), c.modal);
    // Every case needs a fresh platform, as the dialog it opened stays on the modal stack. The
    // framework's own TearDown after the last case finds platform_ null and returns at once.
    TearDown();
  }
}

TEST_F(MapInput, TheProfileButtonLightsUpUnderThePointer) {
  Start();
  MakeProfile("Tester");
  OpenMap();
  RunUntilState(MapMenu::kMainMenuIdle);
  Frames(2);
  morvanto::VisualItem* name = map_->GetItems()->GetSet("mainmenu_player_name")->GetItem(0);
  Mouse(TEvent::kMouseMove, CentreOf("mainmenu_player_name"));
  // The lit red is 219/255, about 0.8588235. The tolerance is smaller than one step of 1/255, so a
  // neighbouring shade would fail.
  EXPECT_NEAR(name->GetImage()->GetColor().r, 0.8588235f, 0.001f);
  Mouse(TEvent::kMouseMove, TPoint(600, 100));
  EXPECT_EQ(name->GetImage()->GetColor().r, 1.0f);
}

TEST_F(MapInput, ADecorationPaysItsStarsOnlyWhileItsAnimationRests) {
  // The edit runs before the platform starts, so the map loads the changed script. It gives two
  // stars to the first click entry in the text, which the test takes to be the monkey, the front
  // of GetClickParts.
  Start(DefaultVisits(), [](const std::string& content) {
    const std::string path = content + "/screens/map_menu.lua";
    std::string style = testsupport::ReadFile(path);
    const std::string key = "action_type = \"click\",";
    style.replace(style.find(key), key.size(), key + " stars_to_add = 2,");
    testsupport::WriteFile(path, style);
  });
  MakeProfile("Tester");
  OpenMap();
  const boost::shared_ptr<morvanto::Sequencer> wave = map_->GetClickParts().front()->animation;
  ASSERT_TRUE(wave);
  RunUntilState(MapMenu::kMainMenuIdle);
  const size_t effects = map_->GetEffects()->size();
  // The monkey waves for 600 ms, then rests for 3400.
  ClickSet("mainmenu_pr_creditsmonkey");
  EXPECT_TRUE(wave->IsRunning());
  EXPECT_EQ(State()->GetStars(), 0) << "no stars while it waves";
  EXPECT_EQ(map_->GetEffects()->size(), effects + 1) << "its particles came anyway";
  // A wave under way at the click is between 0 and 600 ms into its cycle, so 700 ms later it is at
  // about 700 to 1300 ms of 4000, well inside the rest.
  Wait(700);
  ClickSet("mainmenu_pr_creditsmonkey");
  // No frame runs between the two clicks, so both meet the resting animation and pay: 2 + 2 = 4,
  // with nothing from the click during the wave.
  ClickSet("mainmenu_pr_creditsmonkey");
  EXPECT_EQ(State()->GetStars(), 4);
  EXPECT_EQ(StoredRecord().stars, 4) << "saved at once";
  EXPECT_FALSE(Playing("sounds/map/monkey.wav").empty());
}

TEST_F(MapInput, AHoverDecorationRestartsOnlyWhenItsAnimationIsOver) {
  Start();
  MakeProfile("Tester");
  OpenMap();
  RunUntilState(MapMenu::kMainMenuIdle);
  const boost::shared_ptr<morvanto::Sequencer> sway = map_->GetMouseOverParts().front()->animation;
  Wait(1000);
  ASSERT_TRUE(sway->IsFinished());
  Mouse(TEvent::kMouseMove, TPoint(516, 202));  // on the cloth
  EXPECT_TRUE(sway->IsRunning());
  Wait(300);
  // No frame passes between this reading and the next move, so the progress must match exactly; a
  // restart would set it back.
  const float progress = sway->GetProgress();
  Mouse(TEvent::kMouseMove, TPoint(516, 202));  // on the cloth
  EXPECT_EQ(sway->GetProgress(), progress) << "running: not restarted";
}

TEST_F(MapInput, EachAnimalCallsOncePerCycleOfItsAnimation) {
  Start();
  MakeProfile("Tester", [](ProgressRecord& r) { MarkTips(r, {31, 32}); });
  OpenIdleMap();
  // The parrot flaps for 800 ms, then rests for 2600.
  std::set<const void*> calls;
  // A cycle is 800 + 2600 = 3400 ms, so three cycles last 10200 ms and should bring three calls.
  const uint32_t until = fw::TimeSource::NowMs() + 3 * 3400;
  // The signed difference keeps the comparison right even if the 32-bit millisecond clock wraps.
  while (int32_t(until - fw::TimeSource::NowMs()) > 0) {
    Frames(1);
    // A call is seen again on every frame it plays, and the set counts it once.
    for (const void* call : Playing("sounds/map/parrot_talk.wav")) calls.insert(call);
  }
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(MapInput, EscapeOpensTheOptionsOrInDeveloperModeTheOldMap) {
  for (bool developer : {false, true}) {
    SCOPED_TRACE(developer);
    OpenIdleMapOf(developer);
    ASSERT_TRUE(wm_->GetScript()->DoLuaString("function DoMainWindow(path) old_map = path end"));
    morvanto::OnEscapeKey(TEvent::kEscape);
    if (developer) {
      EXPECT_EQ(Lua("old_map"), "map_menu/show_map_menu_old.lua");
      EXPECT_EQ(MapMenu::menuState, MapMenu::kMapEntered);
    } else {
      EXPECT_EQ(ModalNames().back(), "options");
      EXPECT_EQ(Lua("old_map"), "nil");
    }
    TearDown();
  }
}

TEST_F(MapInput, TheDeveloperKeysWorkOnlyInDeveloperMode) {
  for (bool developer : {false, true}) {
    SCOPED_TRACE(developer);
    MapMenu* map = OpenIdleMapOf(developer);
    Key('3');
    Key('4');
    EXPECT_EQ(State()->GetStars(), developer ? 25 : 0);
    EXPECT_EQ(StoredRecord().stars, developer ? 25 : 0) << "the stars are saved";
    if (developer) {
      EXPECT_EQ(map->GetItems()->GetSet("map_stars")->GetItem(0)->GetText(), "25");
    }
    Key('6');
    for (const auto& l : map->GetLocations()) {
      // Comparing with `developer` covers both passes: all locations done with the mode on, none
      // with it off.
      EXPECT_EQ(l->GetGameStateState() == Location::kDone, developer) << l->GetName();
      EXPECT_EQ(l->displayMode == Location::kDoneMode, developer) << l->GetName();
    }
    Key('9');
    EXPECT_EQ(developer, ModalNames().back() == "requester");
    // The requester is closed and a frame run because the map opens at most one dialog per frame,
    // and the next key must open another.
    if (developer) wm_->PopModal(std::string("requester"));
    Frames(1);
    Key('f');
    EXPECT_EQ(developer, ModalNames().back() == "universal_modal_window");
    if (developer) {
      EXPECT_EQ(TopDialogText(), "cheatz");
    }
    TearDown();
  }
}

TEST_F(MapInput, OnlyOneDialogOpensInAFrame) {
  Start();
  MakeProfile("Tester", [](ProgressRecord& r) {
    MarkTips(r, {31, 32});
    r.developerMode = 1;
  });
  MapMenu* map = OpenIdleMap();
  const size_t modals = ModalNames().size();
  // The map is called directly, so the dialog opened by the first key cannot take the second. The
  // refusal therefore comes from the map itself.
  map->OnKeyDown('f', 0);
  map->OnKeyDown('f', 0);
  EXPECT_EQ(ModalNames().size(), modals + 1);
  Frames(1);
  map->OnKeyDown('f', 0);
  EXPECT_EQ(ModalNames().size(), modals + 2) << "the next frame may open one again";
}

}  // namespace
}  // namespace maptest
