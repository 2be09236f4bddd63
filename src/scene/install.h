// Hooks the scene subsystem into the shell before the framework starts: the window types
// of the scene screen and of the scripted screen, the shell's and the toolkit's seams that
// ask about the scene screen, and the scene's part of the shut-down.
#pragma once

namespace morvanto {

void InstallScene();

}  // namespace morvanto
