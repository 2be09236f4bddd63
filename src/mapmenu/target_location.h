// One location of the zoo map: a scene screen of the game state's catalogue, shown as its
// map piece (with optional animation sets and a foreground piece), the gameplay icon of
// the visit offered there and a hover text. Its lasting state lives in the game state
// (GameState::SetScreenState), so it survives between map screens.
#pragma once

#include <cstdint>
#include <string>

#include "fw/types.h"
#include "mapmenu/map_menu.h"

class TClock;
class TTextGraphic;

namespace morvanto {

class MapMenu::TargetLocation {
 public:
  // Location states, as the game state keeps them per screen index.
  enum LocationState : int {
    kNoVisit = 0,
    kOpen = 1,        // a visit is offered and the rank suffices
    kSharedDone = 2,  // a finished visit shares the location with an unfinished one
    kBlocked = 3,     // a visit is offered but the player's rank is below it
    kDone = 4,
  };
  // How the location is drawn.
  enum DisplayMode : int {
    kHidden = 0,
    kAppearing = 1,
    kShown = 2,
    kSelected = 5,
    kDoneWhileOpen = 7,
    kDoneMode = 8,
  };

  // The location of the screen index: its name from the catalogue, its map piece
  // "mapmenu_pr_scene<key>mappiece" (required; <key> is the name without underscores),
  // its animation sets "...anim*", its foreground piece "...mappiecefg" (optional) and
  // its hover text in the font "target_location".
  TargetLocation(unsigned screenIndex, VisualItemManager* items, TClock* clock, MapMenu* screen);
  TargetLocation(const TargetLocation&) = delete;
  TargetLocation& operator=(const TargetLocation&) = delete;
  virtual ~TargetLocation();

  std::string GetName() const { return mName; }
  unsigned GetScreenIndex() const { return mScreenIndex; }
  // The copy of the state kept here, and the game state's own.
  int GetLocationState() const { return mLocationState; }
  int GetGameStateState() const;
  // Stores the state here and in the game state.
  void SetState(int state);

  // The hover text: the text in a 20-pixel font and a line break.
  void SetHoverText(const std::string& text);
  // Takes the icon set of the gameplay's kind ("icons_pr_icon<kind>1", or "...2" when
  // the first serves another location); nothing when the location has an icon.
  void CreateGameplayIcon(int gameplay, VisualItemManager* items);
  // The icon is disabled, its found mark cleared and the location forgets it.
  void ReleaseIcon();
  // With flag 1 the icon stands over the map piece's hot spot, bobbing by (0.5 - p) x 10.
  void BobIcon(float progress, int flag);
  // The animation sets (and the foreground piece) on or off; with a window they fade in
  // over 800 ms on its modal clock.
  void Show(bool enabled, TWindow* fadeWindow);
  // The map piece, its tint made to follow the state first: a blocked location pulses red.
  VisualItemSet* UpdateTint();
  // Fades the hover text by `step` (clamped to 0..1) and draws it, shadow first.
  void DrawHoverText(float step);

  VisualItemSet* GetIcon() const { return mIcon; }
  VisualItemSet* GetForegroundPiece() const { return mForeground; }
  const VisualItemSetList& GetAnimationSets() const { return mAnimationSets; }
  TTextGraphic* GetHoverText() const { return mHoverText; }
  float GetHoverAlpha() const { return mHoverAlpha; }
  TVec2 GetTextPosition() const { return mTextPosition; }
  TRect GetTextRect() const { return mTextRect; }

  uint32_t currentVisit = 0;
  int displayMode = kHidden;
  bool hovered = false;
  // Set while the appearance runs (its fades start with it).
  bool appearing = false;

 private:
  void SetTints(bool blocked);

  unsigned mScreenIndex;
  std::string mName;
  int mLocationState = kNoVisit;
  VisualItemSet* mMapPiece = nullptr;  // the item manager's, as are the other sets
  VisualItemSetList mAnimationSets;
  VisualItemSet* mForeground = nullptr;
  VisualItemSet* mIcon = nullptr;
  TTextGraphic* mHoverText = nullptr;  // owned
  float mHoverAlpha = 0.0f;
  TVec2 mTextPosition;
  TRect mTextRect;
  TClock* mClock;
  MapMenu* mScreen;
};

}  // namespace morvanto
