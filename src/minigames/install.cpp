/*
 * Gives the shell a type name and a class id for each minigame screen in one pass through
 * ProvideWindowType; it keeps no state of its own.
 */
#include "minigames/install.h"

#include "minigames/cardtest/card_test.h"
#include "minigames/channel/channel.h"
#include "minigames/kufr/kufr.h"
#include "minigames/performance/performance_screens.h"
#include "minigames/pexeso/pexeso.h"
#include "minigames/puzzle/scene_puzzle_minigame.h"
#include "shell/window_types.h"

namespace morvanto {

void InstallMinigames() {
  ProvideWindowType("Puzzle", ScenePuzzleMinigame::ClassId());
  ProvideWindowType("Kufr", Kufr::ClassId());
  ProvideWindowType("CardTest", CardTest::ClassId());
  ProvideWindowType("Channel", Channel::ClassId());
  ProvideWindowType("Pexeso", Pexeso::ClassId());
  // The performance has three screen classes, and each one needs a type name of its own.
  ProvideWindowType("PerformanceScreen1", PerformanceScreen1::ClassId());
  ProvideWindowType("PerformanceScreen2", PerformanceScreen2::ClassId());
  ProvideWindowType("PerformanceScreen3", PerformanceScreen3::ClassId());
}

}  // namespace morvanto
