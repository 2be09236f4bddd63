// The scene jigsaw (window type "Puzzle"): the player rebuilds the picture of a scene.
// The picture lies in grey in the middle of the screen; its pieces lie scattered along
// the left, top and right edges, each turned by a random quarter turn. The player picks a
// piece up, turns it upright (right mouse button or Space) and drops it on its place: a
// piece dropped upright within 20 pixels of its place is fixed there, a drop anywhere
// else in the picture costs a penalty point. When every piece is fixed the coloured
// picture fades in over 1000 ms and the screen completes; a penalty that uses the reward
// up fails it at once.
//
// The loose pieces lie where the visit's fixed seed puts them on every entry; the record
// keeps the fixed pieces (a mask at offset 0), the wrong drops (5608) and the picture set
// (5848). Pieces are taken and dropped only during the play (phase 3), and the screen
// completes once.
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "minigames/puzzle/puzzle_piece.h"
#include "scene/game_screen.h"

class TTexture;

namespace morvanto {

class ScenePuzzleMinigame : public GameScreen {
  FW_DECLARE_WINDOW(ScenePuzzleMinigame)
 public:
  using PuzzlePiece = morvanto::PuzzlePiece;
  // The extended mouse event that turns the held piece (the right button).
  static constexpr int kRotateEvent = 1;

  static TWindow* Create() { return Factory(); }

  ScenePuzzleMinigame();
  ~ScenePuzzleMinigame() override;

  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
  // The right button is the extended mouse event that turns the held piece.
  bool OnRightMouseDown(const TPoint& point) override;
  // Turns the held piece for kRotateEvent; answers true.
  bool OnExtendedMouseEvent(const TPoint& point, int value);

  void CreateBlurTextures() override {}
  void ReleaseBlurTextures() override {}
  void DrawBlur() override {}
  void LoadSceneSpecific(TWindowStyle& style) override;
  void StoreSceneState(bool save) override;
  void DrawExtra() override;
  // The developer's completion: every loose piece is fixed.
  void OnCheatComplete() override;
  void OnFirstVisitState(int eventCode) override;
  // The scene's hint: fixes the first loose piece of the list (also the held one).
  void ShowHint(bool firstOnly);

  // ---- the game, also for tests ------------------------------------------------------------
  void TakePieceAt(const TPoint& point);
  void DropHeldPiece(const TPoint& point);
  void RotateHeldPiece();
  void FixPiece(PuzzlePiece& piece);
  void OnWrongPosition();
  // The scene drawn (mask 1) into a 1024 x 768 target, drawn under the frame from now on.
  void RenderSceneSnapshot();

  const std::vector<PuzzlePiece>& GetPieces() const { return mPieces; }
  // The held piece (an index into the pieces), or -1.
  int GetHeldPiece() const { return mHeld; }
  int GetHeldRotation() const { return mHeldRotation; }
  bool IsFinishing() const { return mFinishing; }
  int GetChosenSet() const { return mChosenSet; }
  const std::string& GetSetDirectory() const { return mSetDirectory; }
  const boost::shared_ptr<TTexture>& GetSnapshot() const { return mSnapshot; }

 private:
  // The "puzzle" table: the picture sets and the mission hint.
  void ReadPuzzleEntry(TLuaTable* table);
  void LayOutPieces();
  // The pieces go back; the fail and the completion.
  void ReleaseHeldPiece();
  void Fail();
  void Complete();
  // The rotate highlight while a piece is carried.
  void UpdateRotateHover(const TPoint& point);
  // The sequencer of the colour picture's fade (null before it exists).
  boost::shared_ptr<Sequencer> GetFadeSequencer() const;
  bool AllFixed() const;

  std::string mSetDirectory;
  TPoint mLastPoint;
  std::vector<PuzzlePiece> mPieces;
  VisualItemSet* mGrayPicture = nullptr;   // not owned
  VisualItemSet* mColorPicture = nullptr;  // not owned
  VisualItemSet* mRotateButton = nullptr;  // not owned
  VisualItemSet* mRotateHighlight = nullptr;  // not owned
  VisualItemSet* mRotateDown = nullptr;    // not owned
  boost::shared_ptr<TTexture> mSnapshot;
  int mHeld = -1;
  int mHeldRotation = 0;
  bool mFinishing = false;
  int mFirstSet = 1;
  int mChosenSet = 1;
  std::string mSetMask;
  std::string mMissionHintKey;
  bool mLaidOut = false;
};

}  // namespace morvanto
