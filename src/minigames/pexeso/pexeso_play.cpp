// The memory game's play: turning cards up, pairs found, mismatches turned back after three
// seconds or at the next click, and the penalties.
#include "fw/window.h"
#include "minigames/pexeso/pexeso.h"
#include "scene/coll_list_items.h"
#include "shell/sound_manager.h"
#include "toolkit/effect_list.h"
#include "toolkit/flip_effect.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "toolkit/spin_tint_effect.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kFlipSound = "card_flip";
constexpr const char* kParticles = "particleeffects/pexeso.lua";
constexpr uint32_t kFlipMs = 300;
constexpr uint32_t kTurnBackMs = 3000;
constexpr uint32_t kSpinMs = 1000;
constexpr uint32_t kParticleMs = 700;
constexpr uint32_t kParticleStayMs = 1300;
constexpr int32_t kParticleCount = 25;
constexpr int32_t kShadowOffset = 10;
const TVec2 kPenaltyTipAt(263, 690);

}  // namespace

Pexeso::Card Pexeso::CardAt(const TPoint& point) const {
  for (const auto& pair : mPairs) {
    if (pair->cardA.front && pair->cardA.front->HitTest(point, 0)) return Card{pair.get(), true};
    if (pair->cardB.front && pair->cardB.front->HitTest(point, 0)) return Card{pair.get(), false};
  }
  return Card();
}

FlipEffect* Pexeso::MakeFlip(const Card& card, bool up) {
  const CardPair::Card& sets = card.pair->Side(card.sideA);
  // The mask is the face the card lies on while it turns.
  return new FlipEffect(up ? sets.front : sets.picture, up ? sets.picture : sets.front, sets.shadow,
                        sets.mask, kFlipMs, 0, ModalClock(), false, kFlipSound, true, false,
                        kShadowOffset);
}

void Pexeso::FlipCardUp(const Card& card) { mEffects->Add(MakeFlip(card, true)); }

bool Pexeso::OnClick(const TPoint& point, VisualItemSet*) {
  // Cards take clicks only during the play.
  if (GetPhase() != kPhasePlay) return true;
  // A click within the three seconds turns the mismatched cards back at once.
  if (mOpen && mPending) {
    if (mPendingDelay != nullptr && mEffects->Contains(mPendingDelay)) mPendingDelay->Skip();
    mOpen = Card();
    mPending = Card();
    mPendingDelay = nullptr;
  }
  if (!mOpen) {
    mOpen = CardAt(point);
    if (mOpen) FlipCardUp(mOpen);
  } else {
    const Card hit = CardAt(point);
    if (hit.pair == mOpen.pair && hit.sideA == mOpen.sideA) return false;
    if (hit.pair == mOpen.pair) {
      mOpen.pair->found = true;
      OnPairFound(*mOpen.pair, hit.sideA);
      mOpen = Card();
      mPending = Card();
      mPendingDelay = nullptr;
    } else {
      ScreenRecord::PexesoState state(mRecord);
      const uint32_t mismatches = state.GetMismatches() + 1;
      state.SetMismatches(mismatches);
      if (pexeso::MismatchCostsStar(mismatches)) {
        ShowTip(GetScreenText("pairs_penalty_tip"), kPenaltyTipAt, -1, true, false);
        ++mRecord.penaltyPoints;
        ShowWrongActionFeedback(true);
        if (GetSceneStarCount() == 0) {
          mCounters.failed = 1;
          mRecord.failed = 1;
          mRecord.progress = 2;
          ThrowStateChange(0, -1);
        }
      }
      mPending = mOpen;
      if (hit) {
        mOpen = hit;
        FlipCardUp(mOpen);
      }
      OnMismatch(mPending, mOpen);
    }
  }
  SaveToRecord();
  return true;
}

void Pexeso::OnMismatch(const Card& first, const Card& second) {
  auto* delay = new DelayEffect(kTurnBackMs, ModalClock(), false, "");
  auto* chain = new EffectChain;
  chain->head = delay;
  chain->followers.push_back(MakeFlip(first, false));
  // A second click on no card leaves one card to turn back: a second flip of it would
  // wait for its picture for ever and turn it back whenever it was next turned up.
  if (second.pair != first.pair || second.sideA != first.sideA)
    chain->followers.push_back(MakeFlip(second, false));
  mEffects->AddChain(chain);
  mPendingDelay = delay;
}

void Pexeso::OnPairFound(CardPair& pair, bool secondSideA) {
  for (ManipulableItem* item : mListItems->GetItems()) {
    if (item->GetFirstSet() == pair.cardA.picture || item->GetFirstSet() == pair.cardB.picture) {
      item->SetState(kItemFound);
      break;
    }
  }
  FlipCardUp(Card{&pair, secondSideA});
  pair.Side(!secondSideA).picture->SetEnabled(true);
  TClock* clock = ModalClock();
  for (CardPair::Card* card : {&pair.cardA, &pair.cardB}) {
    card->picture->SetSelectable(false);
    // The cards turn straight.
    mEffects->Add(new SpinEffect(card->picture, card->front, card->shadow, card->mask, kSpinMs, 0,
                                 clock, false, "", false));
  }
  for (CardPair::Card* card : {&pair.cardA, &pair.cardB})
    mEffects->Add(new ParticlesEffect(kParticles, card->picture, kParticleMs, kParticleStayMs, clock,
                                      false, "", TColor(1, 1, 1, 1), 1.0f, kParticleCount, false));
  PlayFromDatabase("pair_found", false, 1.0f, 0, 0);
  pair.found = true;
  ScreenRecord::PexesoState state(mRecord);
  state.SetPairsFound(state.GetPairsFound() + 1);
  if (state.GetPairsFound() == mPairs.size()) {
    mRecord.progress = 2;
    ThrowStateChange(0, -1);
  }
  SaveToRecord();
}

}  // namespace morvanto
