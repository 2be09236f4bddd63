// The options dialog: the sample "scripts/options.lua" opened as the game opens it, its
// check boxes and sliders driven by the mouse and bound to the settings, its slide in and
// out, and the preferences written when it goes.
#include <cmath>

#include "dialog_test_env.h"
#include "shell/options_window.h"
#include "shell/startup_functions.h"

namespace {

using dialogtest::DialogTest;
using morvanto::OptionsWindow;

class OptionsWindowTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    S()->CreateUser("Anna");
    OpenScreen("map_menu");
  }
  // Opens the sample dialog and lets it slide in.
  OptionsWindow* OpenOptions(const std::string& script = "scripts/options.lua") {
    OpenDialog(script, "options");
    Wait(400);
    return FindAs<OptionsWindow>("options_body");
  }
  // A click on the slider's track a fraction of the way along it.
  static float ClickSlider(TSlider* slider, float fraction) {
    const TRect r = slider->GetWindowRect();
    ClickAt(slider, int(r.GetWidth() * fraction), r.GetHeight() / 2);
    return slider->GetValue();
  }
};

TEST_F(OptionsWindowTest, OpensShowingTheSettingsAndChangesNothing) {
  S()->SetVolume(0, 0.55f);
  S()->SetVolume(1, 0.3f);
  S()->SetVolume(2, 0.9f);
  S()->SetVolume(4, 0.2f);
  S()->SetMute(true);
  OptionsWindow* body = OpenOptions();
  ASSERT_NE(body, nullptr);
  EXPECT_STREQ(body->GetClassName(), "OptionsWindow");
  // The effects slider starts at channel 1, the lowest of its channels.
  EXPECT_FLOAT_EQ(FindAs<TSlider>("slider_sfx")->GetValue(), 0.3f);
  EXPECT_FLOAT_EQ(FindAs<TSlider>("slider_music")->GetValue(), 0.55f);
  EXPECT_FLOAT_EQ(FindAs<TSlider>("slider_voice")->GetValue(), 0.2f);
  EXPECT_TRUE(FindAs<TButton>("check_mute")->IsOn());
  EXPECT_FALSE(FindAs<TButton>("check_fullscreen")->IsOn());  // headless: never full screen
  // Setting the sliders sent no change: the other effect channels keep their own volume.
  EXPECT_FLOAT_EQ(S()->GetVolume(2), 0.9f);
  EXPECT_FLOAT_EQ(S()->GetVolume(3), 0.649f);
  EXPECT_TRUE(S()->GetMute());
}

TEST_F(OptionsWindowTest, EachSliderWritesExactlyItsChannels) {
  struct Case {
    const char* slider;
    uint32_t mask;
    float fraction;
  } cases[] = {
      {"slider_sfx", 0x6E, 0.8f},
      {"slider_music", 0x01, 0.25f},
      {"slider_voice", 0x10, 0.2f},
  };
  OpenOptions();
  for (const Case& c : cases) {
    float before[7];
    for (int ch = 0; ch < 7; ++ch) before[ch] = S()->GetVolume(ch);
    TSlider* slider = FindAs<TSlider>(c.slider);
    ASSERT_NE(slider, nullptr) << c.slider;
    const float old = OptionsWindow::GetVolumeOfMask(c.mask);
    const float value = ClickSlider(slider, c.fraction);
    ASSERT_NEAR(value, c.fraction, 0.1f) << c.slider;
    ASSERT_GT(std::fabs(value - old), 0.05f) << c.slider;
    const float stored = morvanto::Settings::StoredToVolume(morvanto::Settings::VolumeToStored(value));
    for (int ch = 0; ch < 7; ++ch) {
      if (c.mask & (1u << ch))
        EXPECT_FLOAT_EQ(S()->GetVolume(ch), stored) << c.slider << " channel " << ch;
      else
        EXPECT_FLOAT_EQ(S()->GetVolume(ch), before[ch]) << c.slider << " channel " << ch;
    }
  }
  // The sound manager hears the new volumes at once.
  EXPECT_FLOAT_EQ(morvanto::ExtendedSoundManager::GetInstance()->GetTypeVolume(
                      morvanto::kSoundTypeVoice),
                  S()->GetVolume(4));
}

TEST_F(OptionsWindowTest, TheCheckBoxesSwitchMuteAndFullScreen) {
  OpenOptions();
  TButton* mute = FindAs<TButton>("check_mute");
  Click(mute);
  EXPECT_TRUE(S()->GetMute());
  EXPECT_TRUE(morvanto::ExtendedSoundManager::GetInstance()->IsMuted());
  EXPECT_TRUE(mute->IsOn());
  Click(mute);
  EXPECT_FALSE(S()->GetMute());
  EXPECT_FALSE(morvanto::ExtendedSoundManager::GetInstance()->IsMuted());

  // The headless display refuses full screen: what it took is stored, and the box says so.
  S()->SetInt("fullscreen", 1, -1, true);
  TButton* full = FindAs<TButton>("check_fullscreen");
  Click(full);
  EXPECT_EQ(S()->GetInt("fullscreen", 7, -1), 0);
  EXPECT_FALSE(full->IsOn());
}

TEST_F(OptionsWindowTest, MissingControlsAndControlsOfTheWrongKindAreLeftAlone) {
  testsupport::WriteFile(sContent + "/scripts/test_options_odd.lua", R"(
    return { type = 'TDialog', x = 0, y = 0, w = 480, h = 300, children = {
      { type = 'OptionsWindow', name = 'options_body', w = 480, h = 300, children = {
        { type = 'Slider', name = 'check_mute', x = 20, y = 20, w = 200, h = 20, thumb_w = 20,
          value = 0.5 },
        { type = 'TButton', name = 'slider_music', checkbox = true, x = 20, y = 80, w = 40, h = 40 },
        { type = 'Slider', name = 'slider_voice', x = 20, y = 150, w = 200, h = 20, thumb_w = 20 },
      } } } })");
  S()->SetMute(true);
  S()->SetVolume(0, 0.4f);
  S()->SetVolume(4, 0.7f);
  ASSERT_NE(OpenOptions("scripts/test_options_odd.lua"), nullptr);
  TSlider* oddSlider = FindAs<TSlider>("check_mute");
  TButton* oddButton = FindAs<TButton>("slider_music");
  ASSERT_TRUE(oddSlider && oddButton);
  EXPECT_FLOAT_EQ(oddSlider->GetValue(), 0.5f);  // not set from the mute flag
  EXPECT_FALSE(oddButton->IsOn());
  EXPECT_FLOAT_EQ(FindAs<TSlider>("slider_voice")->GetValue(), 0.7f);

  ClickSlider(oddSlider, 0.1f);  // a slider message named "check_mute"
  EXPECT_TRUE(S()->GetMute());
  Click(oddButton);              // a button message named "slider_music"
  EXPECT_FLOAT_EQ(S()->GetVolume(0), 0.4f);
  ClickSlider(FindAs<TSlider>("slider_voice"), 0.3f);
  EXPECT_NEAR(S()->GetVolume(4), 0.3f, 0.06f);
}

TEST_F(OptionsWindowTest, AnswersOnlyItsOwnMessages) {
  OptionsWindow* body = OpenOptions();
  ASSERT_NE(body, nullptr);
  struct Case {
    uint32_t type;
    const char* name;
    bool answer;
  } cases[] = {
      {TMessage::kButtonPress, "check_mute", true},   {TMessage::kSliderChange, "slider_sfx", true},
      {TMessage::kSliderChange, "check_mute", false}, {TMessage::kButtonPress, "slider_sfx", false},
      {TMessage::kButtonPress, "options_ok", false},  {TMessage::kUser, "check_fullscreen", false},
  };
  for (const Case& c : cases) {
    TMessage m;
    m.mType = c.type;
    m.mName = c.name;
    EXPECT_EQ(body->OnMessage(&m), c.answer) << c.type << " " << c.name;
  }
}

TEST_F(OptionsWindowTest, MasksReadTheirLowestChannel) {
  S()->SetVolume(0, 0.1f);
  S()->SetVolume(3, 0.3f);
  S()->SetVolume(6, 0.6f);
  EXPECT_FLOAT_EQ(OptionsWindow::GetVolumeOfMask(0x48), 0.3f);
  EXPECT_FLOAT_EQ(OptionsWindow::GetVolumeOfMask(0x41), 0.1f);
  EXPECT_FLOAT_EQ(OptionsWindow::GetVolumeOfMask(0x40), 0.6f);
  // No channel of 0..6: full volume.
  EXPECT_FLOAT_EQ(OptionsWindow::GetVolumeOfMask(0), 1.0f);
  EXPECT_FLOAT_EQ(OptionsWindow::GetVolumeOfMask(0x80), 1.0f);
}

TEST_F(OptionsWindowTest, SlidesDownAndOutAndWritesThePreferencesWhenItGoes) {
  TDialog* dialog = OpenDialog("scripts/options.lua", "options");
  ASSERT_NE(dialog, nullptr);
  OptionsWindow* body = FindAs<OptionsWindow>("options_body");
  ASSERT_NE(body, nullptr);
  const TPoint home(0, 0);  // where the script lays the body out in its dialog frame
  // Parked out of sight until its first frame.
  EXPECT_EQ(body->GetWindowRect().left, home.x + 1024);
  Frames(1);
  EXPECT_LT(body->GetWindowRect().top, home.y - 600);
  EXPECT_EQ(body->GetWindowRect().left, home.x);
  Wait(150);
  const int halfway = body->GetWindowRect().top;
  EXPECT_GT(halfway, home.y - 500);
  EXPECT_LT(halfway, home.y - 250);
  Wait(200);
  EXPECT_EQ(body->GetWindowRect().top, home.y);

  // A volume is written with the save flag off: not on disk until the dialog goes.
  const int before = PrefsOnDisk()->GetInt("volume_0", -1, 0);
  ClickSlider(FindAs<TSlider>("slider_music"), 0.5f);
  const int stored = S()->GetInt("volume_0", -1, 0);
  ASSERT_NE(stored, before);
  EXPECT_EQ(PrefsOnDisk()->GetInt("volume_0", -1, 0), before);

  Run("StartFadeout()");
  Wait(150);
  EXPECT_LT(body->GetWindowRect().top, home.y - 250);
  EXPECT_EQ(Stack().back(), "options");
  Wait(200);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"map_menu"}));
  EXPECT_FALSE(morvanto::IsFadeoutRequested());
  WM()->CollectClosed();
  EXPECT_EQ(PrefsOnDisk()->GetInt("volume_0", -1, 0), stored);
}

TEST_F(OptionsWindowTest, AFadeOutDuringTheSlideInLeavesFromWhereItIs) {
  OpenDialog("scripts/options.lua", "options");
  OptionsWindow* body = FindAs<OptionsWindow>("options_body");
  ASSERT_NE(body, nullptr);
  Wait(200);
  // The body's home is the top of its dialog frame (0); a third of the way still to go.
  ASSERT_GT(body->GetWindowRect().top, -300);
  ASSERT_LT(body->GetWindowRect().top, -200);
  Run("StartFadeout()");
  Frames(1);
  // About 200 ms into the slide: two thirds of the way up, not back at the start.
  EXPECT_LT(body->GetWindowRect().top, -450);
  EXPECT_GT(body->GetWindowRect().top, -620);
  Wait(120);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"map_menu"}));
}

TEST_F(OptionsWindowTest, AStaleFadeOutRequestDoesNotCloseTheNextDialog) {
  Run("StartFadeout()");  // nothing open takes it
  OpenOptions();
  Wait(500);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"map_menu", "options"}));
}

TEST_F(OptionsWindowTest, ADialogOnTopTakesTheFadeOutAndTheOptionsStay) {
  OptionsWindow* body = OpenOptions();
  ASSERT_NE(body, nullptr);
  const int rest = body->GetWindowRect().top;
  OpenDialog("scripts/really_exit.lua", "really_exit");
  Wait(400);
  Click(Find("really_exit_no"));
  Wait(400);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"map_menu", "options"}));
  EXPECT_EQ(body->GetWindowRect().top, rest);
  EXPECT_FALSE(morvanto::IsFadeoutRequested());
}

}  // namespace
