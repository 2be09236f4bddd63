// The gameplay object of a scene: the rules of one gameplay mode (find, improper items,
// feeding, the asked-for animal, the camera). A scene holds exactly one for its mission,
// hands it every scene click, every click on a HUD set that nothing else took, one
// animation call and two draw calls per frame, and turns the event code it leaves after
// a click into a state change. All of its state lives in the scene's record.
#pragma once

#include <string>

#include "fw/types.h"
#include "scene/game_screen.h"

namespace morvanto {

class Image;
class VisualItemSet;
struct ScreenRecord;

// Event codes a gameplay object leaves after a click, and those the scene itself throws.
enum SceneEventCode : int {
  kSceneEventNone = 0,         // the scene was entered
  kSceneEventPageRevealed = 2, // a collection page was revealed or a list is done
  kSceneEventListItem = 3,     // a list item was collected
  kSceneEventFound = 5,        // an item was found, fed or taken
  kSceneEventTrashed = 7,      // an item was trashed
  kSceneEventCompleted = 8,    // the gameplay mode is completed
};

// The names a scene's mission goes by: the camera hunt's, and every other mode's.
constexpr const char* kMissionName = "test";
constexpr const char* kCameraHuntMissionName = "cam hunt";

class GameScreen::MiniGame {
 public:
  MiniGame(GameScreen* screen, ScreenRecord* record, const std::string& name)
      : mScreen(screen), mRecord(record), mName(name) {}
  MiniGame(const MiniGame&) = delete;
  MiniGame& operator=(const MiniGame&) = delete;
  virtual ~MiniGame() = default;

  // What is drawn at the cursor; null draws nothing.
  virtual Image* GetCursorImage() { return nullptr; }
  // A scene click on `set` (null: nothing was hit). Answers whether it was handled.
  virtual bool OnClick(const TPoint& point, VisualItemSet* set) = 0;
  // A click on a HUD set that no HUD entry or button took.
  virtual bool OnDrop(const TPoint& /*point*/, VisualItemSet* /*set*/) { return false; }
  // Reads the mode's state from the record / writes it there.
  virtual void RestoreState() = 0;
  virtual void SaveState(bool save) = 0;
  // The per-frame step while the mode is not completed.
  virtual void Animate() = 0;
  virtual void Activate(bool first) = 0;
  virtual bool IsActive() = 0;
  // Drawn over the scene while the mode is active and not completed.
  virtual void DrawOverlay() {}
  // Marks every item done (a developer key).
  virtual void SolveAll() = 0;

  std::string GetName() const { return mName; }
  bool IsCompleted() const { return mCompleted; }
  int GetEventCode() const { return mEventCode; }

 protected:
  GameScreen* mScreen;
  ScreenRecord* mRecord;
  std::string mName;
  bool mCompleted = false;
  int mEventCode = -1;
};

}  // namespace morvanto
