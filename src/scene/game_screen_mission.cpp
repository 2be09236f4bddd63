// The scene's gameplay object: the mission's, created by the selected gameplay mode on the
// selected visit's group, and its activation.
#include "scene/game_screen.h"

#include <cstdio>

#include "scene/camera_hunt.h"
#include "scene/find_and_feed.h"
#include "scene/find_concrete.h"
#include "scene/find_gameplay.h"
#include "scene/find_improper.h"
#include "scene/gameplay_group.h"
#include "scene/gameplay_mode.h"
#include "scene/minigame.h"
#include "shell/fatal.h"
#include "shell/game_state.h"

namespace morvanto {

std::string GameScreen::CreateMissionMiniGame() {
  const GameState* state = GameState::Instance();
  const int mode = state->SelectedGameplay();
  const unsigned visit = state->SelectedVisitId();
  const std::string name = mode == kCameraMode ? kCameraHuntMissionName : kMissionName;
  switch (mode) {
    case kMinigameMode:
      // The minigame screens play by rules of their own, without a gameplay object.
      break;
    default: {
      // The modes read their group's elements as they are made: a visit without a group,
      // or with one that holds nothing to find (it would count as done from the start and
      // never complete), is a content error.
      GroupInititalizer* groups = GroupInititalizer::GetInstance();
      boost::shared_ptr<Group> group = groups ? groups->FindGroup(int(visit)) : boost::shared_ptr<Group>();
      FatalIf(!group, "No gameplay group for visit %u", visit);
      int items = 0;
      group->CollectItems(false, nullptr, &items);
      FatalIf(items == 0, "The gameplay group of visit %u has no items", visit);
      if (mode == kCameraMode)
        AddMiniGame(new CameraHunt(this, &mRecord, name, group));
      else if (mode == kImproperMode)
        AddMiniGame(new FindImproper(this, &mRecord, name, mode, group, FindGameplay::kHolding));
      else if (mode == kFeedingMode)
        AddMiniGame(new FindAndFeed(this, &mRecord, name, mode, group, FindGameplay::kHolding));
      else if (mode == kConcreteMode)
        AddMiniGame(new FindConcrete(this, &mRecord, name, mode, group, 0));
      else
        AddMiniGame(new FindGameplay(this, &mRecord, name, mode, group, 0));
      break;
    }
  }
  char key[48];
  std::snprintf(key, sizeof(key), "mission_hint_visit_%u", visit);
  ShowMissionHint(GetScreenText(key));
  return name;
}

void GameScreen::ActivateMiniGame(const std::string& name) {
  FatalIf(mActiveMiniGame != nullptr && !mActiveMiniGame->IsCompleted(),
          "trying to activate another minigame when there is still other active !!!");
  mActiveMiniGame = nullptr;
  for (MiniGame* game : mMiniGames)
    if (!game->IsCompleted() && game->GetName() == name) mActiveMiniGame = game;
  if (mActiveMiniGame != nullptr && !mActiveMiniGame->IsActive()) mActiveMiniGame->Activate(true);
}

std::string GameScreen::GetActiveMiniGameName() const {
  return mActiveMiniGame ? mActiveMiniGame->GetName() : std::string();
}

void GameScreen::AddMiniGame(MiniGame* game) {
  if (game != nullptr) mMiniGames.push_back(game);
}

}  // namespace morvanto
