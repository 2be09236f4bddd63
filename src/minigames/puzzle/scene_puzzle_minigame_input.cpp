// The jigsaw's mouse and keys: taking, turning, dropping and fixing pieces, and the
// rotate button's highlight.
#include "minigames/puzzle/scene_puzzle_minigame.h"

#include "fw/event.h"
#include "fw/windowmanager.h"
#include "minigames/puzzle/puzzle_layout.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr uint32_t kSpace = 32;
// The rotate button is hit whatever its flags say.
constexpr int kButtonHitFlags = VisualItem::kHitIgnoreEnabled | VisualItem::kHitIgnoreSelectable;
const TVec2 kWrongTipAt(263, 690);
constexpr uint32_t kMusicPeriodMs = 50000;

void Play(const char* sound) { PlayFromDatabase(sound, false, 1.0f, 0, 0); }

}  // namespace

bool ScenePuzzleMinigame::OnMouseDown(const TPoint& point) {
  mLastPoint = point;
  if (mFinishing) return true;
  // Outside the play the pieces rest; the scene handles the click (the statistic screen's
  // skips among it).
  if (GetPhase() != kPhasePlay) {
    ReleaseHeldPiece();
    return GameScreen::OnMouseDown(point);
  }
  if (mHeld < 0) {
    TakePieceAt(point);
    return GameScreen::OnMouseDown(point);
  }
  // A click while a piece is held never reaches the scene, so the HUD buttons do not react.
  DropHeldPiece(point);
  if (GetSceneStarCount() == 0) Fail();
  return true;
}

bool ScenePuzzleMinigame::OnMouseUp(const TPoint& point) {
  mLastPoint = point;
  return GameScreen::OnMouseUp(point);
}

bool ScenePuzzleMinigame::OnMouseMove(const TPoint& point) {
  UpdateRotateHover(point);
  mLastPoint = point;
  GameScreen::OnMouseMove(point);
  return true;
}

bool ScenePuzzleMinigame::OnRightMouseDown(const TPoint& point) {
  return OnExtendedMouseEvent(point, kRotateEvent);
}

bool ScenePuzzleMinigame::OnExtendedMouseEvent(const TPoint& point, int value) {
  mLastPoint = point;
  if (!mFinishing && mHeld >= 0 && value == kRotateEvent) RotateHeldPiece();
  return true;
}

bool ScenePuzzleMinigame::OnKeyDown(uint32_t key, uint32_t modifiers) {
  if (mFinishing) return true;
  if (key == kSpace) {
    if (mHeld < 0) return true;
    RotateHeldPiece();
  }
  return GameScreen::OnKeyDown(key, modifiers);
}

// ---- the pieces ----------------------------------------------------------------------------

void ScenePuzzleMinigame::ReleaseHeldPiece() { mHeld = -1; }

void ScenePuzzleMinigame::TakePieceAt(const TPoint& point) {
  for (int i = int(mPieces.size()) - 1; i >= 0; --i) {
    if (i == mHeld || !mPieces[size_t(i)].HitTest(point)) continue;
    mHeld = i;
    mHeldRotation = mPieces[size_t(i)].rotation;
    InvalidateScreen();
    Play("scene_piece_taken");
    return;
  }
  // Nothing hit: a held piece goes back to its place as it was turned when taken.
  mHeld = -1;
}

void ScenePuzzleMinigame::DropHeldPiece(const TPoint& point) {
  if (mHeld < 0) return;
  PuzzlePiece& piece = mPieces[size_t(mHeld)];
  if (puzzle::IsDropOnPicture(point)) {
    if (puzzle::DropFixes(mHeldRotation, piece.DistanceToTarget(point))) {
      mHeld = -1;
      Play("scene_piece_fixed");
      FixPiece(piece);
    } else {
      OnWrongPosition();
    }
    return;
  }
  if (mRotateButton->HitTest(point, kButtonHitFlags))
    RotateHeldPiece();
  else
    TakePieceAt(point);
}

void ScenePuzzleMinigame::RotateHeldPiece() {
  // The turn belongs to the hold: the piece keeps its own.
  mHeldRotation = (mHeldRotation + 1) % 4;
  InvalidateScreen();
  Play("scene_piece_rotated");
}

void ScenePuzzleMinigame::OnWrongPosition() {
  ++mRecord.penaltyPoints;
  ShowWrongActionFeedback(true);
  ShowTip(GetScreenText("puzzle_wrong_position"), kWrongTipAt, -1, true, false);
  ++mRecord.minigameCounters[0];
}

void ScenePuzzleMinigame::FixPiece(PuzzlePiece& piece) {
  piece.Fix();
  StoreSceneState(true);
  InvalidateScreen();
  if (!AllFixed()) return;
  // The colour picture fades in over the grey one; the screen completes when it is in.
  mColorPicture->SetEnabled(true);
  mColorPicture->GetTransparencyAnimations().clear();
  mColorPicture->AddTransparencyAnimation(CreateFadeInAnimation(puzzle::kFadeInMs, ModalClock()));
  mFinishing = true;
  if (ExtendedSoundManager* sounds = ExtendedSoundManager::GetInstance()) {
    sounds->SetMusicPeriod(kMusicPeriodMs);
    sounds->FadeOutMusic(1);
  }
  Play("scene_pieces_complete");
}

void ScenePuzzleMinigame::UpdateRotateHover(const TPoint& point) {
  const VisualItemSet::AnimationPtr pulse = mRotateHighlight->GetTransparencyAnimation();
  const boost::shared_ptr<Sequencer> q = pulse ? pulse->GetSequencer() : boost::shared_ptr<Sequencer>();
  if (mHeld < 0) {
    mRotateHighlight->SetEnabled(false);
    if (q) q->Restart();
    return;
  }
  mRotateHighlight->SetEnabled(true);
  if (mRotateButton->HitTest(point, kButtonHitFlags)) {
    // A steady highlight over the button.
    if (q) {
      q->Restart();
      q->Pause();
    }
    if (VisualItem* first = mRotateHighlight->GetItem(0)) first->SetAlpha(1.0f);
  } else if (q && q->IsPaused()) {
    // It pulses with its own animation while a piece is carried.
    q->Restart();
  }
}

}  // namespace morvanto
