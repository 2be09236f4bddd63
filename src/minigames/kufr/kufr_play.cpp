// The tile game's play: lifting covers, guessing names, failing, and turning all covers
// over at the end of a round and back before the next.
#include <list>

#include "minigames/kufr/kufr.h"
#include "scene/hud_entry.h"
#include "shell/game_state.h"
#include "toolkit/effect_list.h"
#include "toolkit/flip_effect.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kFlipSound = "kufr_piece";
constexpr const char* kParticles = "particleeffects/kufr.lua";
constexpr uint32_t kParticleMs = 250;
constexpr uint32_t kParticleStayMs = 2000;
constexpr int32_t kParticleCount = 25;
constexpr int32_t kShadowOffset = 10;
const TVec2 kPenaltyTipAt(263, 690);
const TVec2 kGoodGuessTipAt(512, 350);

}  // namespace

unsigned Kufr::StarsLeft() const {
  const int64_t reward = GameState::Instance()->SelectedReward();
  const int64_t penalty = mRecord.penaltyPoints;
  return penalty > reward ? 0u : unsigned(reward - penalty);
}

bool Kufr::RewardUsedUp() const {
  return int64_t(mRecord.penaltyPoints) >= int64_t(GameState::Instance()->SelectedReward()) ||
         StarsLeft() == 0;
}

void Kufr::ShowTipText(const std::string& key, const TVec2& at, bool arrow, const std::string& a1,
                       const std::string& a2) {
  ShowTip(GetScreenText(key, a1, a2), at, -1, true, !arrow);
}

VisualItemSet* Kufr::ShadowCopy(unsigned tile) const {
  if (mShadowTemplate == nullptr) return nullptr;
  auto* shadow = new VisualItemSet(*mShadowTemplate);
  if (const Image* piece = VisualItemSet::GetCurrentImage(mBottomTiles[tile]))
    shadow->SetPosition(piece->GetPosition());
  shadow->SetRotation(0.0f);
  return shadow;
}

// ---- covers ------------------------------------------------------------------------------------

bool Kufr::OnClick(const TPoint& point, VisualItemSet*) {
  // Covers take clicks only during the play.
  if (GetPhase() != kPhasePlay || mConfig.columns == 0) return true;
  for (unsigned k = 0; k < mTopTiles.size(); ++k) {
    if (!mTopTiles[k]->HitTest(point, 0)) continue;
    OpenTile(k / mConfig.columns, k % mConfig.columns);
    break;
  }
  return true;
}

void Kufr::Fail() {
  mRoundEnded = true;
  mCounters.failed = 1;
  mRecord.failed = 1;
  mRecord.progress = 2;
  ThrowStateChange(0, -1);
}

bool Kufr::EndIfRewardUsedUp() {
  if (!RewardUsedUp()) return false;
  Fail();
  return true;
}

void Kufr::OpenTile(unsigned row, unsigned column) {
  const unsigned k = row * mConfig.columns + column;
  if (mRoundEnded || k >= mTopTiles.size()) return;
  // Without stars the next cover fails the game, unlifted.
  if (RewardUsedUp()) {
    Fail();
    return;
  }
  mClosed[k] = 0;
  TClock* clock = ModalClock();
  auto* chain = new EffectChain;
  chain->head = new FlipEffect(mTopTiles[k], mBottomTiles[k], ShadowCopy(k), nullptr,
                               kufr::kOpenFlipMs, 0, clock, false, kFlipSound, true, false,
                               kShadowOffset);
  // The sparkle starts when the flip has shown the piece.
  chain->followers.push_back(new ParticlesEffect(kParticles, mBottomTiles[k], kParticleMs,
                                                 kParticleStayMs, clock, false, "",
                                                 TColor(1, 1, 1, 1), 1.0f, kParticleCount, true));
  mEffects->AddChain(chain);

  ++mOpenedThisRound;
  ++mOpenedTotal;
  const kufr::CoverCost cost = kufr::CostOfCover(mOpenedThisRound);
  if (cost.points > 0) {
    mRecord.penaltyPoints += cost.points;
    ShowWrongActionFeedback(true);
    ShowTipText(cost.tip, kPenaltyTipAt, true);
    if (mOpenedThisRound <= kufr::kMaxCheapCovers && EndIfRewardUsedUp()) return;
  }
  if (!mRoundEnded && RewardUsedUp()) {
    Fail();
    return;
  }
  // The lifted cover is kept at once, as its cost is: a quit would lose it otherwise.
  StoreSceneState(true);
}

// ---- names -------------------------------------------------------------------------------------

void Kufr::OnHudEntryClicked() {
  if (GetPhase() != kPhasePlay) return;
  HudEntry* selected = GetSelectedHudEntry();
  if (selected == nullptr) return;
  for (unsigned i = 0; i < mConfig.namesCount && i < mHudEntries.size(); ++i)
    if (mHudEntries[i] == selected) Guess(i);
}

void Kufr::Guess(unsigned slot) {
  if (mRoundEnded || slot >= kufr::kNameCount || mCrossed[slot]) return;
  if (mPicture != mShown[slot] + 1) {
    mCrossed[slot] = 1;
    OnWrongGuess(slot);
    StoreSceneState(true);
    return;
  }
  if (slot < mHudEntries.size() && mHudEntries[slot] != nullptr)
    mHudEntries[slot]->SetText(mNames[mShown[slot]], true);
  ShowTipText("kufr_good_guess", kGoodGuessTipAt, false);
  OnRightGuess();
}

void Kufr::OnWrongGuess(unsigned slot) {
  mRecord.penaltyPoints += kufr::kWrongNamePoints;
  ShowWrongActionFeedback(true);
  ShowTipText("kufr_wrong_name", kPenaltyTipAt, true);
  if (slot < mHudEntries.size() && mHudEntries[slot] != nullptr) mHudEntries[slot]->SetText("", false);
  // A wrong name does not look at the stars left.
  if (++mWrongGuesses >= kufr::kWrongNamesToFail) Fail();
}

void Kufr::OnRightGuess() {
  mRoundEnded = true;
  RevealAllTiles();
  mRecord.progress = 2;
  if (!mEndEffect) ThrowStateChange(0, -1);
}

void Kufr::GiveUp() { OnRightGuess(); }

// ---- the turns of every cover --------------------------------------------------------------------

void Kufr::RevealAllTiles() { TurnAllTiles(true); }

void Kufr::CloseAllTiles() { TurnAllTiles(false); }

void Kufr::TurnAllTiles(bool open) {
  TClock* clock = ModalClock();
  const unsigned tiles = mConfig.TileCount();
  std::list<Effect*> row;
  uint32_t t = kufr::kWalkStartMs;
  for (unsigned k = 0; k < tiles; ++k) {
    const bool closed = mClosed[k] != 0;
    if (closed == open) {
      // The reveal lifts a lying cover; the close lays one back on an open tile.
      VisualItemSet* front = open ? mTopTiles[k] : mBottomTiles[k];
      VisualItemSet* back = open ? mBottomTiles[k] : mTopTiles[k];
      row.push_back(new FlipEffect(front, back, ShadowCopy(k), nullptr, kufr::kWalkFlipMs, 0,
                                   clock, true, kFlipSound, true, false, kShadowOffset));
      if (open) mClosed[k] = 0;
    } else {
      row.push_back(new DelayEffect(kufr::kWalkFlipMs, clock, false, ""));
    }
    t += kufr::kWalkStepMs;
    // Each row turns one tile after another, all rows at once.
    if ((k + 1) % mConfig.columns == 0) {
      auto* chain = new EffectChain;
      chain->followers.swap(row);
      mEffects->AddChain(chain);
      if (k + 1 < tiles) t = kufr::kWalkStartMs;
    }
  }
  mEndEffect.reset(new DelayEffect(t + kufr::kEndEffectExtraMs, clock, false, ""));
  mEndEffect->Start();
  // The grid stays for one row's turns, then fades out; the close fades it in again.
  mMatrix->GetTransparencyAnimations().clear();
  const uint32_t rowMs = t - kufr::kWalkStartMs;
  mMatrix->AddTransparencyAnimation(open ? CreateFadeOutAnimation(rowMs, kufr::kOverlayFadeMs, clock)
                                         : CreateFadeInAnimation(rowMs, clock));
}

void Kufr::OnEndEffectDone() {
  if (!mEndEffect || mEndEffect->Update()) return;
  mEndEffect.reset();
  ThrowStateChange(0, -1);
}

}  // namespace morvanto
