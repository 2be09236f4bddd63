// The tile-uncovering guessing game (window type "Kufr"): a grid of covers lies over a
// hidden picture; the player lifts covers one at a time and picks, from a row of names in
// the HUD, the name of what the picture shows. A round's first four covers are free; from
// the fifth on every second one costs a star of the reward, and a twenty-first costs more
// than any reward. A wrong name costs three points and is blanked; the third wrong name of
// a round fails the game, and so does a reward used up. A right name turns every cover
// over and ends the round; between rounds the covers turn back over the old picture and a
// new picture, not dealt before, is laid under them. A game has at most three rounds.
//
// The tile images are files ("tiles_top_mask" and "tiles_bottom_mask" of "kufr_config",
// under the screen's directory); the scene gives the grid overlay "kufr_matrix_pr_matrix"
// and the shadow template. The record keeps the covers, the counts, the offered names, the
// used pictures, the picture and the round (ScreenRecord::KufrState). Covers and names
// take input only during the play, and the game completes once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "minigames/kufr/kufr_rules.h"
#include "scene/game_screen.h"

namespace morvanto {

class DelayEffect;
class VisualItem;

class Kufr : public GameScreen {
  FW_DECLARE_WINDOW(Kufr)
 public:
  static TWindow* Create() { return Factory(); }

  Kufr();
  ~Kufr() override;

  void Init(TWindowStyle& style) override;
  void CreateBlurTextures() override {}
  void ReleaseBlurTextures() override {}
  void DrawBlur() override {}
  void LoadAdventureItems(TLuaTable*) override {}
  void RestoreSceneState() override;
  void StoreSceneState(bool save) override;
  // The end of a round's turning of the covers.
  void AnimateExtra() override { OnEndEffectDone(); }
  bool OnSceneItemClicked(const TPoint& point, VisualItemSet* set) override { return OnClick(point, set); }
  void OnHudEntrySelected() override { OnHudEntryClicked(); }
  void OnCheatComplete() override { GiveUp(); }
  void OnFirstVisitState(int eventCode) override { OnStateStep(eventCode); }

  // ---- the game, also for tests ------------------------------------------------------------
  bool OnClick(const TPoint& point, VisualItemSet* set);
  void OnHudEntryClicked();
  void OpenTile(unsigned row, unsigned column);
  void Guess(unsigned slot);
  void GiveUp();
  void OnEndEffectDone();
  void OnStateStep(int eventCode);

  const kufr::Config& GetConfig() const { return mConfig; }
  int GetPicture() const { return mPicture; }
  int GetRound() const { return mRound; }
  bool IsRoundEnded() const { return mRoundEnded; }
  bool AreCoversBack() const { return mCoversBack; }
  bool IsTileClosed(unsigned tile) const { return mClosed[tile] != 0; }
  uint32_t GetOpenedThisRound() const { return mOpenedThisRound; }
  uint32_t GetOpenedTotal() const { return mOpenedTotal; }
  uint32_t GetWrongGuesses() const { return mWrongGuesses; }
  // The name index slot i offers, and whether it is crossed out.
  int32_t GetShownName(unsigned slot) const { return mShown[slot]; }
  bool IsCrossed(unsigned slot) const { return mCrossed[slot] != 0; }
  const std::string& GetName(unsigned index) const { return mNames[index]; }
  const std::vector<VisualItemSet*>& GetCovers() const { return mTopTiles; }
  const std::vector<VisualItemSet*>& GetPieces() const { return mBottomTiles; }
  const DelayEffect* GetEndEffect() const { return mEndEffect.get(); }

 private:
  void ReadConfig(TLuaTable* table);
  void BuildMatrix();
  void ApplyTileVisibility();
  void ChooseNames();
  void CreateNameEntries();
  void OnWrongGuess(unsigned slot);
  void OnRightGuess();
  bool EndIfRewardUsedUp();
  void Fail();
  void RevealAllTiles();
  void CloseAllTiles();
  // The row-by-row turn of the covers shared by the reveal and the close: `open` turns the
  // closed tiles open, else the open ones closed.
  void TurnAllTiles(bool open);
  void StartNextRound();
  void Finish();
  void SaveToRecord();
  void LoadFromRecord();
  void SaveNames();
  void LoadNames();

  // One tile's picture piece or cover: a single-image item inserted before `anchor`, made
  // selectable and enabled; answers its set.
  VisualItemSet* AddTileItem(const std::string& file, const std::string& name, int x, int y,
                             VisualItem* anchor);
  // The picture piece's place as the walk of the grid gives it, for every tile.
  void WalkGrid(const std::function<void(unsigned tile, int x, int y)>& visit);
  // A clone of the shadow template at the tile's piece, turned straight (null without a
  // template); the flip draws it.
  VisualItemSet* ShadowCopy(unsigned tile) const;
  unsigned StarsLeft() const;
  bool RewardUsedUp() const;
  void ShowTipText(const std::string& key, const TVec2& at, bool arrow, const std::string& a1 = "",
                   const std::string& a2 = "");
  std::string PieceName(int tile, int round) const;
  std::string CoverName(int tile) const;

  kufr::Config mConfig;
  std::string mScreenDirectory;
  std::vector<VisualItemSet*> mBottomTiles;  // sets of the scene manager
  std::vector<VisualItemSet*> mTopTiles;
  VisualItemSet* mShadowTemplate = nullptr;  // not owned
  VisualItemSet* mMatrix = nullptr;          // not owned
  uint8_t mClosed[kufr::kMaxTiles] = {};
  int mPicture = 0;
  std::string mNames[kufr::kNameCount];
  int32_t mShown[kufr::kNameCount] = {};
  uint8_t mCrossed[kufr::kNameCount] = {};
  bool mInitialized = false;
  uint32_t mOpenedThisRound = 0;
  uint32_t mOpenedTotal = 0;
  uint32_t mWrongGuesses = 0;
  std::unique_ptr<DelayEffect> mEndEffect;
  bool mRoundEnded = false;
  int mRound = 0;
  bool mCoversBack = false;
  // The pieces of past rounds: out of the scene, kept until the screen goes, since an
  // effect may still follow them.
  std::vector<std::unique_ptr<VisualItem>> mRetiredItems;
  std::vector<std::unique_ptr<VisualItemSet>> mRetiredSets;
};

}  // namespace morvanto
