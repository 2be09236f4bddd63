// The profile dialog: the sample "scripts/profiles.lua" opened as the map opens it (modal
// window "profile"), its profile buttons clicked with the mouse, the dialog's script
// functions, the progress saved and loaded at each switch, and its slide in and out.
#include "dialog_test_env.h"
#include "shell/profiles_window.h"
#include "shell/startup_functions.h"

namespace {

using dialogtest::DialogTest;
using morvanto::GameState;
using morvanto::ProfilesWindow;

class ProfilesWindowTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The map's menu is told after every change.
    Run("menu_updates = 0; function IntroMenuUpdateProfile() menu_updates = menu_updates + 1 end");
    OpenScreen("map_menu");
  }
  void TearDown() override {
    Run("IntroMenuUpdateProfile = nil");
    DialogTest::TearDown();
  }

  // Profiles with these names, each with its own saved progress: `stars` = 10 x (index + 1).
  void MakeProfiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      S()->CreateUser(name);
      GameState::Initialize();
      GameState::Instance()->AddStars(10 * int(S()->GetCurrentUser() + 1));
      GameState::Instance()->Save();
    }
  }
  ProfilesWindow* OpenProfiles() {
    OpenDialog("scripts/profiles.lua", "profile");
    Wait(400);
    return FindAs<ProfilesWindow>("profile_body");
  }
  static TButton* Button(int slot) { return FindAs<TButton>("check_" + std::to_string(slot)); }
  static std::string Label(int slot) {
    TText* t = FindAs<TText>("label_" + std::to_string(slot));
    return t ? t->GetText() : "<none>";
  }
  static int Stars() { return GameState::Exists() ? GameState::Instance()->Record().stars : -1; }
};

TEST_F(ProfilesWindowTest, ShowsTheProfilesTheCurrentOneOnAndTheEmptySlotsOff) {
  MakeProfiles({"Anna", "Ben", "Cleo"});
  S()->SetCurrentUser(1);
  ASSERT_NE(OpenProfiles(), nullptr);
  const char* labels[] = {"Anna", "Ben", "Cleo", "Empty"};
  for (int slot = 0; slot < 4; ++slot) {
    ASSERT_NE(Button(slot), nullptr);
    EXPECT_EQ(Label(slot), labels[slot]);
    EXPECT_EQ(Button(slot)->IsOn(), slot == 1) << slot;
    EXPECT_EQ(Button(slot)->IsEnabled(), slot < 3) << slot;
  }
  EXPECT_EQ(Lua("menu_updates"), "1");
  // The empty slot takes no click.
  Click(Button(3));
  EXPECT_EQ(S()->GetCurrentUser(), 1);
  EXPECT_FALSE(Button(3)->IsOn());
}

TEST_F(ProfilesWindowTest, AClickSwitchesProfileWithItsProgressAndWritesThePreferences) {
  MakeProfiles({"Anna", "Ben"});
  ASSERT_EQ(S()->GetCurrentUser(), 1);
  GameState::Instance()->AddStars(5);  // not saved yet: the switch must save it
  ASSERT_NE(OpenProfiles(), nullptr);

  Click(Button(0));
  EXPECT_EQ(S()->GetCurrentUser(), 0);
  EXPECT_EQ(Stars(), 10);
  EXPECT_TRUE(Button(0)->IsOn());
  EXPECT_FALSE(Button(1)->IsOn());
  EXPECT_EQ(PrefsOnDisk()->GetInt("current_user", -1, -1), 0);
  EXPECT_EQ(Lua("menu_updates"), "2");

  Click(Button(1));
  EXPECT_EQ(S()->GetCurrentUser(), 1);
  EXPECT_EQ(Stars(), 25);  // the unsaved 5 were saved at the first switch
  EXPECT_TRUE(Button(1)->IsOn());
}

TEST_F(ProfilesWindowTest, ClickingTheCurrentProfileStillSavesReloadsAndWrites) {
  MakeProfiles({"Anna", "Ben"});
  GameState::Instance()->AddStars(3);
  GameState::Instance()->RecordSkipLevel(2.5f);  // kept only by this instance
  S()->SetVolume(2, 0.123f);                     // written to disk only by a save
  ASSERT_NE(OpenProfiles(), nullptr);
  Click(Button(1));
  EXPECT_EQ(S()->GetCurrentUser(), 1);
  EXPECT_TRUE(Button(1)->IsOn());  // the click toggled the box; the view puts it back
  EXPECT_EQ(Stars(), 23);
  EXPECT_FLOAT_EQ(GameState::Instance()->GetSkipLevel(), 0.0f);  // a new game state
  EXPECT_EQ(PrefsOnDisk()->GetInt("volume_2", -1, 1), 123);
}

TEST_F(ProfilesWindowTest, NewAnswersWhetherTheFourProfilesAreTaken) {
  struct Case {
    int profiles;
    const char* answer;
  } cases[] = {{1, "0"}, {3, "0"}, {4, "1"}};
  int made = 0;
  for (const Case& c : cases) {
    CloseAll();
    OpenScreen("map_menu");
    for (; made < c.profiles; ++made) S()->CreateUser("P" + std::to_string(made));
    ASSERT_NE(OpenProfiles(), nullptr);
    EXPECT_EQ(Lua("ProfilesDialogNew()"), c.answer) << c.profiles;
    EXPECT_EQ(int(S()->GetUserCount()), c.profiles);
  }
}

TEST_F(ProfilesWindowTest, DeleteNeedsAYesAndNeverTakesTheLastProfile) {
  MakeProfiles({"Anna", "Ben", "Cleo"});
  ASSERT_EQ(S()->GetCurrentUser(), 2);
  ASSERT_NE(OpenProfiles(), nullptr);

  EXPECT_EQ(Lua("ProfilesDialogDelete()"), "0");
  EXPECT_EQ(S()->GetUserCount(), 3u);

  Run("ProfilesDialogDeleteRememberYesNo(1)");
  EXPECT_EQ(Lua("ProfilesDialogDelete()"), "0");
  EXPECT_EQ(S()->GetUserCount(), 2u);
  // Deleting the current profile makes profile 0 current, with its progress.
  EXPECT_EQ(S()->GetCurrentUser(), 0);
  EXPECT_EQ(Stars(), 10);
  EXPECT_EQ(Label(0), "Anna");
  EXPECT_EQ(Label(1), "Ben");
  EXPECT_EQ(Label(2), "Empty");
  EXPECT_TRUE(Button(0)->IsOn());
  EXPECT_FALSE(Button(2)->IsEnabled());

  // The yes is remembered: the next delete goes ahead too, until the last profile.
  EXPECT_EQ(Lua("ProfilesDialogDelete()"), "0");
  EXPECT_EQ(S()->GetUserCount(), 1u);
  EXPECT_EQ(S()->GetUserName(0), "Ben");
  EXPECT_EQ(Stars(), 20);
  EXPECT_EQ(Lua("ProfilesDialogDelete()"), "1");
  EXPECT_EQ(S()->GetUserCount(), 1u);

  Run("ProfilesDialogDeleteRememberYesNo(0)");
  S()->CreateUser("Dora");
  EXPECT_EQ(Lua("ProfilesDialogDelete()"), "0");
  EXPECT_EQ(S()->GetUserCount(), 2u);
}

TEST_F(ProfilesWindowTest, TheSampleDeleteQuestionDeletesOnYesOnly) {
  MakeProfiles({"Anna", "Ben"});
  ASSERT_NE(OpenProfiles(), nullptr);
  struct Case {
    const char* answer;
    unsigned profilesAfter;
  } cases[] = {{"profile_delete_no", 2}, {"profile_delete_yes", 1}};
  for (const Case& c : cases) {
    Click(Find("profile_delete"));
    EXPECT_EQ(Stack().back(), "profile_delete");
    Wait(400);
    Click(Find(c.answer));
    Wait(400);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"map_menu", "profile"})) << c.answer;
    EXPECT_EQ(S()->GetUserCount(), c.profilesAfter) << c.answer;
    EXPECT_EQ(FindAs<ProfilesWindow>("profile_body")->IsDeleteConfirmed(), false);
  }
  EXPECT_EQ(Label(0), "Anna");
  EXPECT_EQ(Label(1), "Empty");
  // With one profile left the sample says so instead of asking.
  Click(Find("profile_delete"));
  EXPECT_EQ(Stack().back(), "requester");
}

TEST_F(ProfilesWindowTest, SlidesInRestsAtHomeAndPopsTheModalWindowItWasOpenedIn) {
  MakeProfiles({"Anna"});
  OpenDialog("scripts/profiles.lua", "profile");
  ProfilesWindow* body = FindAs<ProfilesWindow>("profile_body");
  ASSERT_NE(body, nullptr);
  EXPECT_STREQ(body->GetClassName(), "ProfilesWindow");
  EXPECT_EQ(body->GetWindowRect().left, 1024);  // parked until the first frame
  Frames(1);
  EXPECT_LT(body->GetWindowRect().top, -600);
  Wait(400);
  // At rest exactly at home, widened by 50.
  EXPECT_EQ(body->GetWindowRect(), TRect(0, 0, 530, 460));

  Click(Find("profile_close"));
  Wait(150);
  EXPECT_LT(body->GetWindowRect().top, -250);
  Wait(200);
  // The map opened it as "profile": that is the window that goes.
  EXPECT_EQ(Stack(), (std::vector<std::string>{"map_menu"}));
  WM()->CollectClosed();
  // The dialog's script functions went with it.
  for (const char* f : {"ProfilesDialogNew", "ProfilesDialogDelete", "ProfilesDialogUpdateView",
                        "ProfilesDialogDeleteRememberYesNo"})
    EXPECT_EQ(Lua(std::string("type(") + f + ")"), "nil") << f;
}

TEST_F(ProfilesWindowTest, UpdateViewFromTheScriptShowsProfilesMadeMeanwhile) {
  MakeProfiles({"Anna"});
  ASSERT_NE(OpenProfiles(), nullptr);
  S()->CreateUser("Ben");  // as the map's new-profile dialog does
  EXPECT_EQ(Label(1), "Empty");
  Run("ProfilesDialogUpdateView()");
  EXPECT_EQ(Label(1), "Ben");
  EXPECT_TRUE(Button(1)->IsOn());
  EXPECT_TRUE(Button(1)->IsEnabled());
  EXPECT_FALSE(Button(0)->IsOn());
}

TEST_F(ProfilesWindowTest, AKeyClicksAndGoesOn) {
  MakeProfiles({"Anna"});
  ProfilesWindow* body = OpenProfiles();
  ASSERT_NE(body, nullptr);
  WM()->GetTopModalWindow()->SetDefaultFocus(Find("label_0"));
  Key('a');
  EXPECT_EQ(Played(), (std::vector<std::string>{"sounds/key_tick.wav"}));
  EXPECT_FALSE(body->OnKeyDown('b', 0));
}

TEST_F(ProfilesWindowTest, AMissingOrWrongControlLeavesItsSlotOut) {
  testsupport::WriteFile(sContent + "/scripts/test_profiles_odd.lua", R"(
    return { type = 'TDialog', x = 0, y = 0, w = 400, h = 300, children = {
      { type = 'ProfilesWindow', name = 'profile_body', w = 400, h = 300, children = {
        { type = 'TButton', name = 'check_0', checkbox = true, x = 10, y = 10, w = 100, h = 40 },
        { type = 'TText', name = 'label_0', x = 10, y = 10, w = 100, h = 40, text = 'x' },
        { type = 'TButton', name = 'check_1', checkbox = true, x = 10, y = 60, w = 100, h = 40 },
        { type = 'TButton', name = 'label_1', x = 10, y = 60, w = 100, h = 40, text = 'y' },
        { type = 'TText', name = 'label_2', x = 10, y = 110, w = 100, h = 40, text = 'z' },
      } } } })");
  MakeProfiles({"Anna", "Ben", "Cleo"});
  OpenDialog("scripts/test_profiles_odd.lua", "profile");
  Wait(400);
  EXPECT_EQ(Label(0), "Anna");
  EXPECT_EQ(FindAs<TButton>("label_1")->GetText(), "y");
  EXPECT_FALSE(Button(1)->IsOn());
  EXPECT_EQ(Label(2), "z");
}

}  // namespace
