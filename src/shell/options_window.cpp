/*
 * Connects check boxes and volume sliders to the shared Settings object by way of two tables,
 * which both the initial display and the message handling walk. PostChildrenInit copies the
 * settings into the controls and starts the slide, and OnMessage carries a press or a slider move
 * back into the settings. OnTaskAnimate then moves the window step by step until the slide is done
 * and pops it. Controls that are missing from the layout or of another kind are passed over.
 */
#include "shell/options_window.h"

#include <string>

#include "fw/controls.h"
#include "fw/windowmanager.h"
#include "shell/settings.h"

namespace morvanto {
namespace {

constexpr int kChannels = 7;

// One row per check box. The lambdas capture nothing, so they convert to plain function pointers;
// a further check box needs a row here and a button of that name in the layout.
struct CheckBox {
  const char* name;
  bool (*read)(const Settings&);
  void (*write)(Settings&, bool);
};

const CheckBox kCheckBoxes[] = {
    {"check_fullscreen", [](const Settings& s) { return s.IsFullscreen(); },
     [](Settings& s, bool on) { s.SetFullscreen(on); }},
    {"check_mute", [](const Settings& s) { return s.GetMute(); },
     [](Settings& s, bool on) { s.SetMute(on); }},
};

struct VolumeSlider {
  const char* name;
  uint32_t mask;
};

const VolumeSlider kSliders[] = {
    {"slider_sfx", OptionsWindow::kEffectsMask},
    {"slider_music", OptionsWindow::kMusicMask},
    {"slider_voice", OptionsWindow::kVoiceMask},
};

}  // namespace

FW_DEFINE_WINDOW(OptionsWindow, TWindow)

OptionsWindow::~OptionsWindow() {
  // Without a Settings instance there is nothing to save, and the test keeps the destructor off a
  // null pointer.
  if (Settings* settings = Settings::GetInstance()) settings->SavePrefs();
}

float OptionsWindow::GetVolumeOfMask(uint32_t mask) {
  Settings* settings = Settings::GetInstance();
  for (int channel = 0; channel < kChannels; ++channel) {
    // The first set bit decides: in 0x6E bit 0 is clear and bit 1 is set, so the effects slider
    // shows the volume of channel 1.
    if (mask & (1u << channel)) return settings ? settings->GetVolume(channel) : 1.0f;
  }
  return 1.0f;
}

void OptionsWindow::SetVolumeOfMask(uint32_t mask, float volume) {
  Settings* settings = Settings::GetInstance();
  if (!settings) return;
  for (int channel = 0; channel < kChannels; ++channel) {
    // Channels that share a slider all receive the same value, so volumes that differed among them
    // are levelled by its first move.
    if (mask & (1u << channel)) settings->SetVolume(channel, volume);
  }
}

void OptionsWindow::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  if (Settings* settings = Settings::GetInstance()) {
    for (const CheckBox& c : kCheckBoxes) {
      TWindow* w = GetChildWindow(c.name, -1);
      // Children are looked up by name alone, so the kind is tested first; static_cast would not
      // notice another type of control.
      if (w && w->IsKindOf(TButton::ClassId())) static_cast<TButton*>(w)->SetOn(c.read(*settings));
    }
  }
  // Runs without Settings too: GetVolumeOfMask then yields 1.0 for each slider, while the check
  // boxes stay as they were.
  for (const VolumeSlider& s : kSliders) {
    TWindow* w = GetChildWindow(s.name, -1);
    if (w && w->IsKindOf(TSlider::ClassId()))
      static_cast<TSlider*>(w)->SetValue(GetVolumeOfMask(s.mask), false);
  }
  // Out of sight until the first frame places it on its way down.
  const TPoint home(GetWindowRect().left, GetWindowRect().top);
  // home is read before this move; read afterwards, it would send the slide to a place 1024 pixels
  // off in both directions.
  SetWindowPos(home.x + 1024, home.y + 1024);
  mSlide.Begin(this, home);
  StartWindowAnimation(10, true, false, true);
}

bool OptionsWindow::OnMessage(TMessage* message) {
  if (!message) return false;
  Settings* settings = Settings::GetInstance();
  if (message->mType == TMessage::kButtonPress) {
    for (const CheckBox& c : kCheckBoxes) {
      if (message->mName != c.name) continue;
      TWindow* w = GetChildWindow(c.name, -1);
      if (!w || !w->IsKindOf(TButton::ClassId())) return false;
      TButton* box = static_cast<TButton*>(w);
      if (settings) {
        // The button's own state is taken as the wanted value, so the setting follows the box and
        // is not toggled by itself.
        c.write(*settings, box->IsOn());
        // The display may refuse full screen: the box shows what was really taken.
        box->SetOn(c.read(*settings));
      }
      return true;
    }
    return false;
  }
  if (message->mType == TMessage::kSliderChange) {
    for (const VolumeSlider& s : kSliders) {
      if (message->mName != s.name) continue;
      TWindow* w = GetChildWindow(s.name, -1);
      if (!w || !w->IsKindOf(TSlider::ClassId())) return false;
      SetVolumeOfMask(s.mask, static_cast<TSlider*>(w)->GetValue());
      return true;
    }
  }
  return false;
}

bool OptionsWindow::OnTaskAnimate() {
  TWindowManager* wm = TWindowManager::GetInstance();
  wm->InvalidateScreen();
  TPoint position;
  if (mSlide.Update(&position) == DialogSlide::Step::kDone) {
    // Pops this dialog's own modal window, whatever name its opener gave it.
    wm->PopModal(static_cast<TWindow*>(this));
    // Leaves at once, so the window is not moved again after it has been popped.
    return true;
  }
  SetWindowPos(position.x, position.y);
  return true;
}

}  // namespace morvanto
