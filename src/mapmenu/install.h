// Hooks the map screen into the shell before the framework starts: its window type, and
// the class id the event loop's pause rule looks for.
#pragma once

namespace morvanto {

void InstallMapMenu();

}  // namespace morvanto
