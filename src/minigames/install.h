// Hooks the minigame screens into the shell before the framework starts: each game's
// window type, one line per game.
#pragma once

namespace morvanto {

void InstallMinigames();

}  // namespace morvanto
