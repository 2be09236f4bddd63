// The window types Main registers, and the clean-up of singletons that live above the
// shell. The screens are written in the subsystems above the shell, so they hand their
// factories (and their clean-up) to it before Main runs; the shell keeps the order.
#pragma once

#include <string>

#include "fw/window.h"

class TWindowManager;

namespace morvanto {

// Hands the shell the factory of a window type. Done by the program's entry for every
// screen before the framework starts.
void ProvideWindowType(const std::string& name, TWindowFactory factory);
// Registers every provided type with the window manager, in Main's fixed order ("Slider"
// is the framework's own slider). A type nobody provided is skipped with a log line.
void RegisterWindowTypes(TWindowManager* wm);
// The names in registration order.
const char* const* WindowTypeNames(int* count);

// Singletons above the shell that Main deletes at shut-down, each at its place in the
// order. Unset steps do nothing.
enum class ShutdownStep { kSceneGlobalItems, kNamedAnimations, kFontManager, kCount };
void SetShutdownStep(ShutdownStep step, void (*run)());
void RunShutdownStep(ShutdownStep step);

}  // namespace morvanto
