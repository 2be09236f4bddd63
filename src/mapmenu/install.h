// Hooks the map screen into the shell before the framework starts: its window type, the
// class id the event loop's pause rule looks for, and the setter of its remembered state.
#pragma once

namespace morvanto {

void InstallMapMenu();

}  // namespace morvanto
