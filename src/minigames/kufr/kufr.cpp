// The tile game's loading, grid, names, record and rounds.
#include "minigames/kufr/kufr.h"

#include <cstdio>
#include <memory>

#include "fw/script.h"
#include "fw/time.h"
#include "fw/window.h"
#include "minigames/int_pattern.h"
#include "scene/hud_entry.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/minigame_records.h"
#include "shell/table_readers.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {

FW_DEFINE_WINDOW(Kufr, GameScreen)

namespace {

constexpr const char* kMatrixSet = "kufr_matrix_pr_matrix";
constexpr const char* kRewardPicture = "umw_pr_minigame1";
// The names stand closer together than a scene's lines.
constexpr unsigned kNameStep = 75;
// The grid overlay stands where its table puts it: the scene's move above the HUD is
// undone for it.
const TVec2 kMatrixMove(0, 69);
const TVec2 kRoundTipAt(512, 300);

}  // namespace

Kufr::Kufr() {
  // Without "kufr_config" there is no grid and no name to offer.
  mConfig.rows = mConfig.columns = 0;
  mConfig.pictureCount = 0;
}

Kufr::~Kufr() {
  mEndEffect.reset();
  // The effects that may follow the retired pieces go first.
  if (mEffects) mEffects->Clear();
}

// ---- loading ---------------------------------------------------------------------------------

void Kufr::Init(TWindowStyle& style) {
  GameScreen::Init(style);
  mScreenDirectory = style.GetString("screen_directory");
  mMatrix = mSceneItems->GetSet(kMatrixSet);
  mMatrix->Move(kMatrixMove);
  ForRequiredSubtable(&style, "kufr_config", this, &Kufr::ReadConfig, true);

  ScreenRecord::KufrState state(mRecord);
  // A game in play keeps the round's picture.
  if (mRecord.progress != 0) mPicture = state.GetPicture();
  // A picture number from a damaged record may lie outside the flags, so it is checked before it
  // is used as an index.
  if (mPicture >= 0 && unsigned(mPicture) < ScreenRecord::KufrState::kPictureFlags)
    state.SetPictureUsed(unsigned(mPicture), true);

  BuildMatrix();
  LoadFromRecord();
  // The order matters: ChooseNames loads the texts and draws fresh names, LoadNames puts a resumed
  // game's recorded names and round over them, and only then are the HUD entries built. In a new
  // game progress is still 0, so LoadNames leaves the fresh names alone.
  ChooseNames();
  LoadNames();
  CreateNameEntries();
  if (mRecord.progress == 0) {
    mRecord.progress = 1;
    ThrowStateChange(1, -1);
  }
  // Until this is set SaveToRecord and SaveNames write nothing, so a store during the set-up
  // cannot put default values over a saved game.
  mInitialized = true;
  mHintButtonLocked = true;
  GameState::Instance()->SetRewardPictureName(kRewardPicture);
  StoreSceneState(true);
}

void Kufr::ReadConfig(TLuaTable* table) {
  mConfig = kufr::ReadConfig(table);
  TRandom random(ModalTime());
  ScreenRecord::KufrState state(mRecord);
  // Init replaces this draw with the recorded picture when a game is in play.
  mPicture = kufr::DrawPicture(mConfig, state, random);
  mBottomTiles.clear();
  mTopTiles.clear();
}

// The round is part of the name because the next round's pieces are added while the old ones are
// still in the scene, and AddTileItem finds its set by name. Tile 3 of round index 1 is
// "bottom_tile_0003_01".
std::string Kufr::PieceName(int tile, int round) const {
  char name[48];
  std::snprintf(name, sizeof name, "bottom_tile_%04d_%02d", tile, round);
  return name;
}

// Covers stay for the whole game, so their names need no round.
std::string Kufr::CoverName(int tile) const {
  char name[32];
  std::snprintf(name, sizeof name, "top_tile_%04d", tile);
  return name;
}

VisualItemSet* Kufr::AddTileItem(const std::string& file, const std::string& name, int x, int y,
                                 VisualItem* anchor) {
  VisualItem* item = new VisualItem(mScreenDirectory + file, name, float(x), float(y), false);
  if (mSceneItems->InsertItemBefore(item, anchor) == nullptr) {
    delete item;
    FatalError("Tile '%s' has no place in the scene", name.c_str());
  }
  VisualItemSet* set = mSceneItems->GetSet(name, true);
  set->SetSelectable(true);
  set->SetEnabled(true);
  return set;
}

// The visitor must leave a cover in mTopTiles[k], as its size is read right after the call. x
// grows by each cover's width and y by the height of the row's last cover: with ten columns of 60
// x 50 covers, tile 12 stands at (120, 50).
void Kufr::WalkGrid(const std::function<void(unsigned tile, int x, int y)>& visit) {
  int x = 0, y = 0;
  unsigned column = 0;
  for (unsigned k = 0; k < mConfig.TileCount(); ++k) {
    visit(k, x, y);
    // The covers' sizes lay the grid out.
    const Image* cover = VisualItemSet::GetCurrentImageChecked(mTopTiles[k]);
    x += int(cover->GetSize().x);
    if (++column == mConfig.columns) {
      x = 0;
      column = 0;
      y += int(cover->GetSize().y);
    }
  }
}

void Kufr::BuildMatrix() {
  VisualItem* anchor = mMatrix->GetCurrentItem();
  FatalIf(anchor == nullptr, "Set with name '%s' has no item", kMatrixSet);
  mBottomTiles.assign(mConfig.TileCount(), nullptr);
  mTopTiles.assign(mConfig.TileCount(), nullptr);
  // Every tile goes in before the overlay's item, piece first and cover second, so a cover lies
  // over its piece and the grid over both.
  WalkGrid([&](unsigned k, int x, int y) {
    const int t = mConfig.firstTile + int(k);
    mClosed[k] = 1;
    const int left = mConfig.offsetX + x, top = mConfig.offsetY + y;
    // With the pattern "bottom_%02d_%04d.png", picture 3 and tile 1 give "bottom_03_0001.png".
    mBottomTiles[k] = AddTileItem(
        FormatIntPattern(mConfig.bottomPattern, "tiles_bottom_mask", {mPicture, t}),
        PieceName(t, mRound), left, top, anchor);
    mTopTiles[k] = AddTileItem(FormatIntPattern(mConfig.topPattern, "tiles_top_mask", {t}),
                               CoverName(t), left, top, anchor);
  });
  mShadowTemplate = mSceneItems->GetSet(mConfig.shadowName, true);
  // This has to follow the walk, which marks every tile closed: a resumed game's lifted covers are
  // put back over those marks.
  LoadFromRecord();
}

// A piece can be selected only while its cover lies on it. With no tiles built yet the loop does
// nothing.
void Kufr::ApplyTileVisibility() {
  for (unsigned k = 0; k < mTopTiles.size() && k < mBottomTiles.size(); ++k) {
    const bool closed = mClosed[k] != 0;
    mTopTiles[k]->SetEnabled(closed);
    mTopTiles[k]->SetSelectable(closed);
    mBottomTiles[k]->SetEnabled(true);
    mBottomTiles[k]->SetSelectable(closed);
  }
}

// Needs mPicture to be set, since the right name is derived from it. The pattern counts names from
// 1 while mNames counts from 0.
void Kufr::ChooseNames() {
  for (unsigned k = 1; k <= kufr::kNameCount; ++k)
    mNames[k - 1] = GetScreenText(FormatIntPattern(mConfig.namesPattern, "names", {int(k)}));
  TRandom random(ModalTime());
  const std::vector<int32_t> shown = kufr::ChooseNames(mPicture, mConfig.namesCount, random);
  for (unsigned i = 0; i < shown.size() && i < kufr::kNameCount; ++i) {
    mShown[i] = shown[i];
    mCrossed[i] = 0;
  }
}

void Kufr::CreateNameEntries() {
  SelectHudEntry(nullptr);
  ClearHudEntries();
  // A crossed or invalid name still gets an entry, with empty text, so that an entry's index stays
  // equal to the slot that OnHudEntryClicked hands to Guess.
  for (unsigned i = 0; i < mConfig.namesCount; ++i) {
    HudEntry* entry = mHudEntries.Add();
    entry->SetItem(nullptr);
    const int32_t name = mShown[i];
    const bool valid = name >= 0 && unsigned(name) < kufr::kNameCount;
    entry->SetText(mCrossed[i] || !valid ? "" : mNames[name], false);
  }
  LayoutHudEntries(false, kNameStep);
  ShowMissionHint(GetScreenText(mConfig.missionHint));
}

// ---- the record --------------------------------------------------------------------------------

void Kufr::RestoreSceneState() {
  GameScreen::RestoreSceneState();
  LoadFromRecord();
  LoadNames();
}

void Kufr::StoreSceneState(bool save) {
  // Tiles and names go into mRecord first, so that the base class stores a record that is up to
  // date.
  SaveToRecord();
  SaveNames();
  GameScreen::StoreSceneState(save);
}

void Kufr::SaveToRecord() {
  if (!mInitialized) return;
  ScreenRecord::KufrState state(mRecord);
  for (unsigned k = 0; k < mConfig.TileCount(); ++k) state.SetTileClosed(k, mClosed[k] != 0);
  state.SetOpenedThisRound(mOpenedThisRound);
  state.SetOpenedTotal(mOpenedTotal);
  state.SetRound(mRound);
}

void Kufr::SaveNames() {
  if (!mInitialized) return;
  ScreenRecord::KufrState state(mRecord);
  for (unsigned i = 0; i < kufr::kNameCount; ++i) {
    state.SetShownName(i, mShown[i]);
    state.SetCrossed(i, mCrossed[i] != 0);
  }
  state.SetPicture(mPicture);
}

void Kufr::LoadFromRecord() {
  // Progress 0 means that no game is in play, so the record holds nothing to resume.
  if (mRecord.progress == 0) return;
  ScreenRecord::KufrState state(mRecord);
  for (unsigned k = 0; k < mConfig.TileCount(); ++k) mClosed[k] = state.IsTileClosed(k) ? 1 : 0;
  ApplyTileVisibility();
  mOpenedThisRound = state.GetOpenedThisRound();
  mOpenedTotal = state.GetOpenedTotal();
  // The record keeps no count of wrong names: each one crossed a slot of the round out.
  mWrongGuesses = state.CountCrossed(mConfig.namesCount);
}

void Kufr::LoadNames() {
  if (mRecord.progress == 0) return;
  ScreenRecord::KufrState state(mRecord);
  for (unsigned i = 0; i < kufr::kNameCount; ++i) {
    const int32_t name = state.GetShownName(i);
    // A name index the 38 names lack (a damaged record) offers nothing.
    mShown[i] = name >= 0 && unsigned(name) < kufr::kNameCount ? name : -1;
    mCrossed[i] = state.IsCrossed(i) ? 1 : 0;
  }
  const int32_t round = state.GetRound();
  // A round outside the game's range counts as the first one.
  mRound = round >= 0 && round < kufr::kRounds ? round : 0;
}

// ---- rounds ------------------------------------------------------------------------------------

void Kufr::OnStateStep(int eventCode) {
  if (eventCode == 2) {
    // The scene's first collection list is done.
    if (mRecord.listStates[0] == 2) {
      mRecord.progress = 2;
      mRoundEnded = true;
      ThrowStateChange(0, -1);
    }
    return;
  }
  if (eventCode != 0) return;
  switch (mRecord.progress) {
    case 0:
      return;
    case 1:
      ThrowStateChange(1, -1);
      return;
    case 2:
      break;
    default:
      FatalError("Undefined state!");
  }
  const int next = mRound + 1;
  // Another round needs an unfinished scene, a round left, stars left and no failure; otherwise
  // the game finishes. It takes two steps: the first turns the covers back, and when that turn
  // ends OnEndEffectDone throws the state change again. mCoversBack then sends the second step on
  // to deal the round.
  if (!IsSceneCompleted() && next < kufr::kRounds && StarsLeft() > 0 && mCounters.failed == 0) {
    if (!mCoversBack) {
      CloseAllTiles();
      mCoversBack = true;
    } else {
      mRound = next;
      mRecord.progress = 1;
      StartNextRound();
    }
    return;
  }
  Finish();
}

void Kufr::Finish() {
  // A failed game pays nothing.
  if (mCounters.failed != 0) mRecord.penaltyPoints = int32_t(GameState::Instance()->SelectedReward());
  // Progress is cleared before the store, so the next visit starts a new game. The base class's
  // store is called directly, which leaves the tile and name fields of the record as they were.
  mRecord.progress = 0;
  GameScreen::StoreSceneState(true);
  CompleteScene(true);
}

void Kufr::StartNextRound() {
  StoreSceneState(true);
  TRandom random(ModalTime());
  ScreenRecord::KufrState state(mRecord);
  mPicture = kufr::DrawPicture(mConfig, state, random);
  // DrawPicture does not mark what it draws; without this line a later round could deal the same
  // picture again.
  state.SetPictureUsed(unsigned(mPicture), true);
  // The new pieces go in front of the first cover, under every cover.
  VisualItemSet* first = mTopTiles.empty() ? nullptr : mTopTiles.front();
  VisualItem* anchor = first ? first->GetCurrentItem() : nullptr;
  WalkGrid([&](unsigned k, int x, int y) {
    const int t = mConfig.firstTile + int(k);
    // The closing turn leaves mClosed untouched, so the tiles are marked closed only here.
    mClosed[k] = 1;
    // The old set is kept aside because the slot takes the new piece before the old one is
    // removed.
    VisualItemSet* old = mBottomTiles[k];
    mBottomTiles[k] = AddTileItem(
        FormatIntPattern(mConfig.bottomPattern, "tiles_bottom_mask", {mPicture, t}),
        PieceName(t, mRound), mConfig.offsetX + x, mConfig.offsetY + y, anchor);
    mTopTiles[k]->SetSelectable(true);
    mTopTiles[k]->SetEnabled(true);
    // The previous round's piece leaves the scene.
    if (VisualItem* item = old->GetCurrentItem()) {
      mSceneItems->RemoveItem(item);
      mRetiredItems.emplace_back(item);
    }
    mSceneItems->RemoveSet(old);
    mRetiredSets.emplace_back(old);
  });
  // The names follow the new picture, and the entries follow the names.
  ChooseNames();
  CreateNameEntries();
  // Rounds count from 0 inside and from 1 for the player, so index 1 is shown as 2.
  ShowTipText("kufr_round_tip", kRoundTipAt, false, std::to_string(mRound + 1),
              std::to_string(kufr::kRounds));
  // These two counts belong to a round; mOpenedTotal runs on through the game.
  mOpenedThisRound = 0;
  mWrongGuesses = 0;
  mCoversBack = false;
  mRoundEnded = false;
  // Stores the new picture, names and closed covers, so a quit from here resumes this round.
  StoreSceneState(true);
}

}  // namespace morvanto
