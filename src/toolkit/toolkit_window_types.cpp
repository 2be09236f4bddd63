/*
 * Registers the Cinematic window class with the shell under the name "Cinematic".
 */
#include "toolkit/toolkit_window_types.h"

#include "shell/window_types.h"
#include "toolkit/cinematic.h"

namespace morvanto {

void ProvideToolkitWindowTypes() { ProvideWindowType("Cinematic", Cinematic::ClassId()); }

}  // namespace morvanto
