// The gameplay modes the map selects for a visit (the game state's selected gameplay):
// which gameplay object a scene creates, which cursor family it takes and what its HUD,
// hints and tips do. 1, 2, 3, 7 and any value above 8 are plain finding.
#pragma once

namespace morvanto {

constexpr int kImproperMode = 0;    // carry the improper items to the bin
constexpr int kPesticideMode = 2;   // finding, with a spray at every scene click
constexpr int kAnimalFindMode = 3;  // finding animals ("animal_found")
constexpr int kCameraMode = 4;      // photograph the animals
constexpr int kFeedingMode = 5;     // feed the animals
constexpr int kConcreteMode = 6;    // find the animal asked for
constexpr int kMinigameMode = 8;    // a minigame screen: no gameplay object

}  // namespace morvanto
