// The card-pair memory game (window type "Pexeso"): pairs of cards lie face down on a
// loose grid, each a little moved and tilted; the player turns two at a time. Two cards of
// one pair stay face up; two others turn back after three seconds, or at the next click.
// Mismatches are counted: after twenty, every fifth further one costs a star of the
// reward, and when the reward is used up the game fails. When every pair is found the
// game completes.
//
// The pictures are the items of the scene's collection list ("list_items"): items 2k and
// 2k + 1 are the two pictures of couple k, dealt at random to the pairs. The cards' fronts,
// masks and shadows are clones of three template sets of the scene. The record keeps each
// pair (ScreenRecord::PexesoState), the mismatches and the pairs found. Cards take input
// only during the play, and the game completes once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigames/pexeso/card_pair.h"
#include "minigames/pexeso/pexeso_rules.h"
#include "scene/game_screen.h"

namespace morvanto {

class DelayEffect;
class FlipEffect;

class Pexeso : public GameScreen {
  FW_DECLARE_WINDOW(Pexeso)
 public:
  using CardPair = PexesoCardPair;
  // A card: its pair and its side (true: card A).
  struct Card {
    CardPair* pair = nullptr;
    bool sideA = true;
    explicit operator bool() const { return pair != nullptr; }
  };

  static TWindow* Create() { return Factory(); }

  Pexeso();
  ~Pexeso() override;

  void Init(TWindowStyle& style) override;
  void CreateBlurTextures() override {}
  void ReleaseBlurTextures() override {}
  void DrawBlur() override {}
  void LoadAdventureItems(TLuaTable* table) override;
  void RestoreSceneState() override;
  void StoreSceneState(bool save) override;
  bool OnSceneItemClicked(const TPoint& point, VisualItemSet* set) override { return OnClick(point, set); }
  void OnCheatComplete() override { GiveUp(); }
  void OnFirstVisitState(int eventCode) override { OnStateStep(eventCode); }

  // ---- the game, also for tests ------------------------------------------------------------
  bool OnClick(const TPoint& point, VisualItemSet* set);
  // Ends the game as if every pair were found.
  void GiveUp();
  void OnStateStep(int eventCode);

  const std::vector<std::unique_ptr<CardPair>>& GetPairs() const { return mPairs; }
  const Card& GetOpenCard() const { return mOpen; }
  const Card& GetPendingMismatch() const { return mPending; }
  const DelayEffect* GetPendingDelay() const { return mPendingDelay; }
  uint32_t GetMismatches() const;
  uint32_t GetPairsFound() const;

 private:
  void ReadConfig(TLuaTable* table);
  void LoadFromRecord();
  void DealCards();
  void MarkCardItems();
  void SaveToRecord();
  // The card (A first, then B) of the first pair whose front is hit at the point.
  Card CardAt(const TPoint& point) const;
  void FlipCardUp(const Card& card);
  void OnPairFound(CardPair& pair, bool secondSideA);
  void OnMismatch(const Card& first, const Card& second);
  // The flip that turns the card up (its front away, the picture up) or back.
  FlipEffect* MakeFlip(const Card& card, bool up);
  // The clones of the three templates the deal made, for the teardown.
  void ForEachClone(const std::function<void(VisualItemSet*)>& visit) const;

  pexeso::Config mConfig;
  std::vector<std::unique_ptr<CardPair>> mPairs;
  Card mOpen;
  Card mPending;
  DelayEffect* mPendingDelay = nullptr;  // owned by the effect list's chain
  VisualItemSet* mFrontTemplate = nullptr;  // not owned
  VisualItemSet* mMaskTemplate = nullptr;
  VisualItemSet* mShadowTemplate = nullptr;
};

}  // namespace morvanto
