// The jigsaw's loading, layout, record, completion and drawing.
#include "minigames/puzzle/scene_puzzle_minigame.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "fw/renderer.h"
#include "fw/script.h"
#include "fw/sprite.h"
#include "fw/texture.h"
#include "fw/time.h"
#include "fw/window.h"
#include "minigames/int_pattern.h"
#include "minigames/puzzle/puzzle_layout.h"
#include "scene/cursor_manager.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {

FW_DEFINE_WINDOW(ScenePuzzleMinigame, GameScreen)

namespace {

// Used both to count the piece sets and to build their numbered names; it must match the name the
// PuzzlePiece constructor formats.
constexpr const char* kPiecePrefix = "puzzle_pr_piece";
constexpr const char* kRewardPicture = "umw_pr_minigame2";

}  // namespace

ScenePuzzleMinigame::ScenePuzzleMinigame() = default;

// The snapshot, the pieces and the strings go with the members; nothing is stored.
ScenePuzzleMinigame::~ScenePuzzleMinigame() = default;

// ---- loading ---------------------------------------------------------------------------------

void ScenePuzzleMinigame::Init(TWindowStyle& style) {
  GameScreen::Init(style);
  // Every frame runs the managers' updates, and the screen draws the cursor itself.
  mAdaptiveOff = true;
  mOwnCursor = true;

  VisualItemSetList selection;
  mSceneItems->CollectSetsByPrefix(selection, "scene_select_pr_icon", nullptr);
  mSceneItems->CollectSetsByPrefix(selection, "scene_select_pr_thumb", nullptr);
  for (VisualItemSet* set : selection) set->SetEnabled(false);

  mRotateButton = mSceneItems->GetSet("puzzle_pr_buttonrotatena");
  mRotateHighlight = mSceneItems->GetSet("puzzle_pr_buttonrotatemo");
  mRotateHighlight->SetEnabled(false);
  mRotateDown = mSceneItems->GetSet("puzzle_pr_buttonrotatedown");
  if (VisualItem* first = mRotateDown->GetItem(0)) first->SetAlpha(0.0f);
  mGrayPicture = mSceneItems->GetSet("puzzle_bg_pr_grayscene");
  mColorPicture = mSceneItems->GetSet("puzzle_bg_pr_colorscene");
  // Both pictures take the same offset as the piece sets, so a fixed piece lines up with the grey
  // picture under it and the coloured one that replaces it.
  mGrayPicture->SetPositionRelative(puzzle::kPictureOffset);
  mColorPicture->SetPositionRelative(puzzle::kPictureOffset);
  mColorPicture->SetEnabled(false);

  // Must run before progress becomes 1 below: it takes a nonzero progress as the sign that the
  // record's mask holds fixed pieces to restore.
  LayOutPieces();
  ShowMissionHint(GetScreenText(mMissionHintKey));
  // From here on StoreSceneState writes the pieces into the record, so they have to exist by now.
  mLaidOut = true;
  GameState::Instance()->SetRewardPictureName(kRewardPicture);
  mRecord.progress = 1;
  ThrowStateChange(0, -1);
}

void ScenePuzzleMinigame::LoadSceneSpecific(TWindowStyle& style) {
  mSetMask.clear();
  mMissionHintKey.clear();
  mChosenSet = 1;
  ForRequiredSubtable(&style, "puzzle", this, &ScenePuzzleMinigame::ReadPuzzleEntry, true);

  // A game in play keeps the picture set it was dealt.
  GameState* state = GameState::Instance();
  auto stored = std::make_unique<ScreenRecord>();
  state->FindMinigameRecord(*stored, state->SelectedVisitId());
  // The set drawn by ReadPuzzleEntry stands unless the record shows a game under way; a stored set
  // of 0 then counts as set 1.
  if (stored->progress != 0 && stored->progress != kProgressCompleted)
    mChosenSet = stored->minigameInt5848 != 0 ? stored->minigameInt5848 : 1;

  // Has to follow the choice above, since the set number becomes part of the directory. The two
  // directory strings are joined as they are, so a separator between them must come from the
  // strings themselves.
  mSetDirectory = FormatIntPattern(mSetMask, "set_mask", {mChosenSet});
  const std::string screenDirectory = ReadRequiredStyleString(
      &style, "screen_directory", "Directory with scene specific images was not specified");
  const std::string directory = screenDirectory + mSetDirectory;
  for (const char* table : {"full_bellow", "pieces", "full_over"})
    mSceneItems->LoadItemsFromStyle(&style, table, directory, -1, false);
}

// Draws a set on each call from a time-seeded generator, unlike the layout, which depends on the
// visit alone. LoadSceneSpecific may replace the draw with the stored set.
void ScenePuzzleMinigame::ReadPuzzleEntry(TLuaTable* table) {
  TRandom random;
  random.Seed(ModalTime());
  mFirstSet = TruncToInt(table->GetNumber("tiles_starting_index", 1));
  mSetMask = table->GetString("set_mask", "");
  mMissionHintKey = table->GetString("mission_hint", "");
  const int sets = TruncToInt(table->GetNumber("sets", 1));
  // With a first index of 1 and 3 sets, a draw of 0.7 gives 2.1, cut to 2, hence set 3; a draw
  // below 1 stays within the sets.
  mChosenSet = mFirstSet + TruncToInt(std::trunc(random.RandDouble() * sets));
}

void ScenePuzzleMinigame::LayOutPieces() {
  VisualItemSetList sets;
  mSceneItems->CollectSetsByPrefix(sets, kPiecePrefix, nullptr);
  const unsigned count = static_cast<unsigned>(sets.size());
  // The layout spreads the pieces between the path's ends and the record tells 32 apart;
  // every number from 0 up must have its set.
  bool numbered = count >= puzzle::kMinPieces && count <= puzzle::kMaxPieces;
  // The count alone does not prove the numbering: sets 0, 1 and 3 make a count of 3, but number 2
  // is missing and loading stops.
  for (unsigned number = 0; numbered && number < count; ++number) {
    char name[40];
    std::snprintf(name, sizeof name, "%s%u", kPiecePrefix, number);
    numbered = mSceneItems->GetSet(name, true) != nullptr;
  }
  FatalIf(!numbered,
          "Item table 'pieces' of screen '%s' must hold %u to %u pieces named %s0 up to %s<n-1> "
          "(it has %u sets named %s...)",
          mScreenName.c_str(), puzzle::kMinPieces, puzzle::kMaxPieces, kPiecePrefix, kPiecePrefix,
          count, kPiecePrefix);

  mPieces.clear();
  mPieces.reserve(count);
  const uint32_t visitId = GameState::Instance()->SelectedVisitId();
  // The list is kept in layout order, so an index into mPieces, such as mHeld, is not the piece's
  // number; the mask is looked up by number.
  for (const puzzle::LaidOutPiece& place : puzzle::LayOut(count, visitId)) {
    mPieces.emplace_back(place.number, place.position, place.rotation, *mSceneItems);
    if (mRecord.progress != 0 && puzzle::MaskHasPiece(mRecord.minigameWord, place.number))
      mPieces.back().Fix();
  }
}

// ---- the record and the completion ---------------------------------------------------------

bool ScenePuzzleMinigame::AllFixed() const {
  for (const PuzzlePiece& piece : mPieces)
    if (!piece.fixed) return false;
  return true;
}

void ScenePuzzleMinigame::StoreSceneState(bool save) {
  // The stores GameScreen::Init makes before the pieces exist leave the record alone.
  if (!mLaidOut) return;
  mRecord.minigameInt5848 = mChosenSet;
  // Indexed by piece number, not by list position, because LayOutPieces reads the mask back by
  // number.
  std::vector<bool> fixed(mPieces.size(), false);
  for (const PuzzlePiece& piece : mPieces)
    if (piece.number < fixed.size()) fixed[piece.number] = piece.fixed;
  // The record is filled in before the base class is asked to store it.
  mRecord.minigameWord = puzzle::FixedMask(fixed);
  GameScreen::StoreSceneState(save);
}

// Code 0 is handled by progress, so callers set progress before they throw state 0: 1 moves on to
// state 1, and 2 completes the screen. Code 2 turns a finished first list into progress 2 and
// takes the same way.
void ScenePuzzleMinigame::OnFirstVisitState(int eventCode) {
  if (eventCode == 2) {
    // The scene's first collection list is done.
    if (mRecord.listStates[0] == 2) {
      mRecord.progress = 2;
      ThrowStateChange(0, -1);
    }
    return;
  }
  if (eventCode != 0) return;
  switch (mRecord.progress) {
    case 0:
      break;
    case 1:
      ThrowStateChange(1, -1);
      break;
    case 2:
      Complete();
      break;
    default:
      FatalError("Undefined state!");
  }
}

void ScenePuzzleMinigame::Complete() {
  // Cleared before the store below, so LoadSceneSpecific does not take a completed jigsaw for a
  // game in play.
  mRecord.progress = 0;
  // A second completion (the fade ending after the developer's completion, a drop after
  // the failure) changes nothing more.
  if (IsSceneCompleted()) return;
  // Running out of stars counts as a failure here too, even when Fail was not the way in.
  if (GetSceneStarCount() == 0) mCounters.failed = 1;
  StoreSceneState(true);
  RenderSceneSnapshot();
  CompleteScene(true);
}

// Goes straight to progress 2 and so to Complete, without the colour picture's fade. The held
// piece is let go first, so it is drawn at its own place again and not at the cursor.
void ScenePuzzleMinigame::Fail() {
  ReleaseHeldPiece();
  mCounters.failed = 1;
  mRecord.failed = 1;
  mRecord.progress = 2;
  ThrowStateChange(0, -1);
}

void ScenePuzzleMinigame::OnCheatComplete() {
  // Fixing the last loose piece starts the fade, yet the state thrown below does not wait for it;
  // when the fade ends, OnTaskAnimate finds the scene completed and just clears mFinishing.
  for (PuzzlePiece& piece : mPieces)
    if (!piece.fixed) FixPiece(piece);
  mRecord.progress = 2;
  ThrowStateChange(0, -1);
}

void ScenePuzzleMinigame::ShowHint(bool) {
  for (PuzzlePiece& piece : mPieces) {
    if (piece.fixed) continue;
    // Goes through FixPiece, so the hint is stored like a correct drop and can finish the picture.
    // The choice follows layout order, not piece numbers.
    FixPiece(piece);
    return;
  }
}

// ---- the frame -----------------------------------------------------------------------------

boost::shared_ptr<Sequencer> ScenePuzzleMinigame::GetFadeSequencer() const {
  // Also null while the colour picture has no transparency animation; FixPiece adds the fade once
  // all pieces are fixed.
  const VisualItemSet::AnimationPtr fade = mColorPicture ? mColorPicture->GetTransparencyAnimation()
                                                         : VisualItemSet::AnimationPtr();
  return fade ? fade->GetSequencer() : boost::shared_ptr<Sequencer>();
}

bool ScenePuzzleMinigame::OnTaskAnimate() {
  GameScreen::OnTaskAnimate();
  if (mFinishing) {
    const boost::shared_ptr<Sequencer> fade = GetFadeSequencer();
    // A missing fade counts as a finished one, so the screen cannot wait forever. Clearing
    // mFinishing first makes the state change happen once per fade.
    if (!fade || fade->IsFinished()) {
      mFinishing = false;
      if (!IsSceneCompleted()) {
        mRecord.progress = 2;
        ThrowStateChange(0, -1);
      }
    }
  }
  return true;
}

void ScenePuzzleMinigame::RenderSceneSnapshot() {
  // The old snapshot goes first, so without a renderer or a new texture Draw simply leaves the
  // background out.
  mSnapshot.reset();
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr) return;
  mSnapshot = TTexture::Create(1024, 768);
  if (!mSnapshot) return;
  renderer->SetTextureMapMode(TRenderer::kMapClamp, TRenderer::kMapClamp);
  if (renderer->BeginRenderTarget(mSnapshot, TRenderer::kTargetClear)) {
    if (renderer->Begin2d()) {
      // Loose pieces are missing from the snapshot, because their sets are disabled and DrawExtra
      // is not called here.
      mSceneItems->Draw(1);
      renderer->End2d();
    }
    renderer->EndRenderTarget();
  }
}

void ScenePuzzleMinigame::Draw() {
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr) return;
  if (mSnapshot) {
    renderer->SetFilteringMode(TRenderer::kFilterBilinear);
    Begin2dGuard pass(renderer);
    if (pass) {
      renderer->SetTextureMapMode(TRenderer::kMapWrap, TRenderer::kMapWrap);
      // (512, 384) is the middle of the 1024 x 768 snapshot, so at scale 1 it covers the area it
      // was rendered from.
      TSprite::Create(0, mSnapshot)->Draw(Image::MakeDrawSpec(TVec2(512, 384), 1.0f, 1.0f, 0));
    }
  }
  GameScreen::Draw();
  // The held piece replaces the cursor and lies over everything, the HUD included.
  renderer->SetFilteringMode(TRenderer::kFilterBilinear);
  Begin2dGuard pass(renderer);
  if (!pass) return;
  renderer->SetTextureMapMode(TRenderer::kMapWrap, TRenderer::kMapWrap);
  if (mHeld >= 0) {
    // Uses the rotation of the hold, which the player may have changed, while the piece's own
    // rotation stays as it was laid out.
    mPieces[size_t(mHeld)].DrawAt(TVec2(float(mLastPoint.x), float(mLastPoint.y)), mHeldRotation);
  } else if (CursorManager* cursors = CursorManager::GetInstance()) {
    cursors->Draw();
  }
}

void ScenePuzzleMinigame::DrawExtra() {
  // The statistic screen hides the loose pieces.
  if (GetPhase() == kPhaseStatisticScreen || GetPhase() == kPhaseAward) return;
  // Later pieces cover earlier ones; TakePieceAt searches from the end of the list so that a click
  // takes the topmost, and the two orders must stay opposite.
  for (size_t i = 0; i < mPieces.size(); ++i) {
    const PuzzlePiece& piece = mPieces[i];
    // Fixed pieces are shown by their sets, and Draw paints the held one at the cursor; with
    // nothing held, mHeld is -1 and matches no index.
    if (piece.fixed || int(i) == mHeld) continue;
    piece.DrawAt(piece.position, piece.rotation);
  }
}

}  // namespace morvanto
