#include "minigames/install.h"

#include "minigames/cardtest/card_test.h"
#include "minigames/channel/channel.h"
#include "minigames/kufr/kufr.h"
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
}

}  // namespace morvanto
