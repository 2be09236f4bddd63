/*
 * Connects window factories and clean-up functions defined elsewhere to the shell.
 * ProvideWindowType stores factories by name, and RegisterWindowTypes then walks a fixed name
 * list, taking each factory from a class known here or from that store. Shutdown steps are kept in
 * an array indexed by the enum.
 */
#include "shell/window_types.h"

#include <map>

#include "fw/controls.h"
#include "fw/debug.h"
#include "fw/windowmanager.h"
#include "shell/animated_window.h"
#include "shell/options_window.h"
#include "shell/profiles_window.h"

namespace morvanto {
namespace {

// A provided name that is not listed here is never registered.
const char* const kTypeNames[] = {
    "GameScreen",   "Pexeso",           "Kufr",           "Puzzle",
    "CardTest",     "Channel",          "MapMenu",        "OptionsWindow",
    "ProfilesWindow", "AnimatedWindow", "Slider",         "ReallyExitWindow",
    "UniversalModalWindow", "Cinematic", "DummyScreen",   "PerformanceScreen1",
    "PerformanceScreen2", "PerformanceScreen3",
};

// Built on first use, so it is ready even for calls made during static initialisation.
std::map<std::string, TWindowFactory>& Provided() {
  static std::map<std::string, TWindowFactory> provided;
  return provided;
}

void (*gShutdownSteps[int(ShutdownStep::kCount)])() = {};

}  // namespace

void ProvideWindowType(const std::string& name, TWindowFactory factory) {
  // A later call for the same name replaces the earlier factory.
  Provided()[name] = factory;
}

const char* const* WindowTypeNames(int* count) {
  *count = int(sizeof kTypeNames / sizeof kTypeNames[0]);
  return kTypeNames;
}

void RegisterWindowTypes(TWindowManager* wm) {
  for (const char* name : kTypeNames) {
    const std::string n = name;
    TWindowFactory factory = nullptr;
    // Names matched in this chain ignore the provided map.
    if (n == "Slider") {
      factory = TSlider::ClassId();
    } else if (n == "OptionsWindow") {
      factory = OptionsWindow::ClassId();
    } else if (n == "ProfilesWindow") {
      factory = ProfilesWindow::ClassId();
    } else if (n == "AnimatedWindow") {
      factory = AnimatedWindow::ClassId();
    } else if (n == "ReallyExitWindow") {
      factory = ReallyExitWindow::ClassId();
    } else {
      auto it = Provided().find(n);
      if (it != Provided().end()) factory = it->second;
    }
    if (!factory) {
      WriteDbg("Window type %s is not part of this build", name);
      continue;
    }
    wm->AddWindowType(n, factory);
  }
}

void SetShutdownStep(ShutdownStep step, void (*run)()) { gShutdownSteps[int(step)] = run; }

void RunShutdownStep(ShutdownStep step) {
  // kCount is only the array's size and must not be passed as a step.
  if (void (*run)() = gShutdownSteps[int(step)]) run();
}

}  // namespace morvanto
