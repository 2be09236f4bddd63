// The scene's star economy and help: the hint button on the HUD (a star for a hint, then
// 40 seconds of recharge), the hint's blink and the stars that circle the hinted item,
// the answer to a wrong action, and the HUD's two star texts.
#include "scene/game_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scene/find_and_feed.h"
#include "scene/gameplay_mode.h"
#include "scene/hud_entry.h"
#include "scene/manipulable_item.h"
#include "scene/scene_effects.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "toolkit/spin_tint_effect.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// The one-time requester that explains where stars come from.
constexpr uint32_t kNoStarsTip = 35;
// The star icon fills from its bottom edge while the hint recharges.
constexpr int kRechargeClipLeft = 232, kRechargeClipRight = 278;
constexpr int kRechargeClipTop = 711, kRechargeClipBottom = 751, kRechargeClipTravel = 64;
// The hint target blinks after a short delay; the circling stars come a little later.
constexpr uint32_t kBlinkDelayMs = 1500, kBlinkPeriodMs = 600, kBlinkCount = 9;
constexpr uint32_t kHintStarsDelayMs = 1600;
constexpr float kHintStarsRadius = 100;
// Where the sad star of a wrong action vanishes.
const TVec2 kSadStarAt(250, 735);

void Play(const char* name) { PlayFromDatabase(name, false, 1.0f, 0, 0); }

// The circling stars: they forget the screen's pointer to them when the effect list
// deletes them (their time is up, or the list is cleared).
class HintStarsEffect : public ParticlesEffect {
 public:
  HintStarsEffect(VisualItemSet* target, TClock* clock, Effect** slot)
      : ParticlesEffect("particleeffects/rotatingstars.lua", target, 1000, 1000, clock, false, "",
                        kColorWhite, kHintStarsRadius, 25, false),
        mSlot(slot) {}
  ~HintStarsEffect() override {
    if (*mSlot == this) *mSlot = nullptr;
  }

 private:
  Effect** mSlot;
};

TPoint TruncatedPosition(const Image* image) { return ToIntPoint(image->GetPosition()); }

// Restarts the first animation of the list, when it has one with a sequencer.
void RestartFirst(const std::vector<boost::shared_ptr<KeyedAnimation>>& animations) {
  if (!animations.empty() && animations.front() && animations.front()->GetSequencer())
    animations.front()->GetSequencer()->Restart();
}

}  // namespace

bool GameScreen::OnHintButton(VisualItem* item) {
  if (mHintButtonLocked || item == nullptr || item->GetName() != kHintButtonSet) return false;
  GameState* state = GameState::Instance();
  if (state->GetStars() < 1) {
    // Once in a profile, when stars could have been earned, the player learns where.
    if (state->IsTipPending(kNoStarsTip) && state->CountCompletedScenes() > 0) {
      state->MarkTipShown(kNoStarsTip);
      ShowRequester(this, GetScreenText("no_stars_requester"), false, false, "");
    }
    Play("bad_sound_star");
    return true;
  }
  if (mHintRecharge && !mHintRecharge->IsFinished() && !mHintRecharge->IsPaused()) {
    Play("hint_bad");
    return true;
  }
  Play("hint_used");
  ++mCounters.hintsUsed;
  ShowHint(true);
  state->AddStars(-1);
  if (mHintRecharge) mHintRecharge->Restart();
  if (VisualItem* icon = mHudItems->GetSet(kHintButtonSet)->GetItem(0)) icon->SetClipEnabled(true);
  UpdateStarsDisplay();
  if (state->SelectedGameplay() != kMinigameMode)
    PlayFromDatabase("hint_eff", true, 1.0f, kHintSoundChannel, 0);
  return true;
}

void GameScreen::UpdateHintRecharge() {
  if (!mHintRecharge || mHintRecharge->IsFinished()) return;
  mHintRecharge->Update();
  const float p = mHintRecharge->GetProgress();
  if (p > 0.95f) {
    const float s = 1.2f - 8.0f * std::abs(0.975f - p);
    mHudItems->GetSet(kHintEmptySet)->SetScale(TVec2(s, s));
  }
  VisualItemSet* button = mHudItems->GetSet(kHintButtonSet);
  const int k = int(float(kRechargeClipTravel) * (1.0f - p));
  if (VisualItem* icon = button->GetItem(0))
    icon->SetClipRect(kRechargeClipLeft, kRechargeClipTop + k, kRechargeClipRight,
                      kRechargeClipBottom + k);
  if (!mHintRecharge->IsFinished()) return;
  // Charged again.
  button->SetSelectable(true);
  if (VisualItem* icon = button->GetItem(0)) icon->SetClipEnabled(false);
  AddParticleFollower(*mEffects, "particleeffects/flyingstars.lua", button, 500, 1000, false);
  Play("hint_charged");
}

void GameScreen::ShowHint(bool firstOnly) {
  GameState* state = GameState::Instance();
  const int mode = state->SelectedGameplay();
  VisualItemSet* stars = mHudItems->GetSet(kHintButtonSet);
  bool done = false;
  for (HudEntry* entry : mHudEntries.GetEntries()) {
    if (entry == nullptr || done) continue;
    ManipulableItemBase* linked = entry->GetItem();
    ManipulableItem* item = linked ? linked->FirstPickable() : nullptr;
    if (item == nullptr || item->GetState() != kItemToFind || item->GetItemSets().empty() ||
        item->GetItemSets()[0] == nullptr)
      continue;
    VisualItemSet* target = item->GetItemSets()[0];
    ++state->Record().hintsUsed;
    if (mode == kConcreteMode) {
      // The asked-for animal: the hint selects a line when none is, and blinks the
      // selected line's animal.
      if (mHudEntries.GetSelected() == nullptr) SelectHudEntry(entry);
      if (mHudEntries.GetSelected() == entry) {
        BlinkHintTarget(target);
        done = true;
      }
    } else {
      BlinkHintTarget(target);
      if (firstOnly) done = true;
    }
    // A star flies from the button to the target.
    const Image* at = VisualItemSet::GetCurrentImage(target);
    if (at == nullptr || VisualItemSet::GetCurrentImage(stars) == nullptr) continue;
    const TPoint p = TruncatedPosition(at);
    auto* pick = new SimplePick(stars, 750, 750, ModalClock(), false, "", p.x, p.y, "");
    mEffects->Add(pick);
    AddParticleFollower(*mEffects, "particleeffects/pickup.lua", pick->GetClone(), 1300, 1000, true);
  }
  // Feeding: the HUD's lines are foods, never eligible above. One press is one hint, as
  // in every other mode, whatever the number of food lines: the feeding takes the food
  // and blinks its eater once.
  if (mode == kFeedingMode)
    if (auto* feeding = dynamic_cast<FindAndFeed*>(mActiveMiniGame)) {
      ++state->Record().hintsUsed;
      feeding->ShowHint(true);
    }
}

void GameScreen::BlinkHintTarget(VisualItemSet* set) {
  mHintTarget = set;
  mEffects->Add(new TintBlinkEffect(set, ModalClock(), kBlinkDelayMs, kBlinkPeriodMs, kBlinkCount));
}

void GameScreen::ShowHintStars(VisualItemSet* set) {
  if (set == nullptr) return;
  if (mHintStars != nullptr) {
    // Restarted in every frame, they keep emitting.
    if (boost::shared_ptr<Sequencer> s = mHintStars->GetSequencer()) s->Restart();
    return;
  }
  // A target that moves in from off the screen starts its way again.
  if (const VisualItem* first = set->GetItem(0))
    if (const Image* image = first->GetImage()) {
      const TVec2 at = image->GetPosition();
      if (at.x > 1024 || at.y > 768 || at.x < 0 || at.y < 0) {
        RestartFirst(set->GetPositionAnimations());
        RestartFirst(set->GetRotationAnimations());
      }
    }
  auto* chain = new EffectChain();
  chain->head = new DelayEffect(kHintStarsDelayMs, ModalClock(), false, "");
  auto* starsEffect = new HintStarsEffect(set, ModalClock(), &mHintStars);
  chain->followers.push_back(starsEffect);
  mHintStars = starsEffect;
  mEffects->AddChain(chain);
}

void GameScreen::ShowWrongActionFeedback(bool starLost) {
  if (!starLost) {
    Play("bad_sound");
    return;
  }
  Play("bad_sound_star");
  VisualItemSet* sad = mHudItems->GetSet(kSadStarSet);
  sad->SetPosition(kSadStarAt);
  if (VisualItemSet::GetCurrentImage(sad) != nullptr) {
    auto* vanish = new DisapearPick(sad, 1500, 1500, ModalClock(), true, "");
    mEffects->Add(vanish);
    AddParticleFollower(*mEffects, "particleeffects/pickup.lua", vanish->GetClone(), 1500, 1500, true);
  }
  if (mStarsTimer) mStarsTimer->Restart();
}

void GameScreen::UpdateStarsDisplay() {
  // Screens without the scene HUD show no star texts.
  if (!UsesSceneHud()) return;
  const GameState* state = GameState::Instance();
  char text[16];
  VisualItemSet* player = mHudItems->GetSet(kPlayerStarsSet);
  std::snprintf(text, sizeof(text), "%i", state->GetStars());
  if (VisualItem* first = player->GetItem(0)) first->SetText(text);
  player->SetEnabled(true);
  // What the scene still pays: the reward less the penalty (never below 0), and the bonus.
  const int64_t reward = state->SelectedReward();
  const int64_t penalty = std::max<int32_t>(0, mRecord.penaltyPoints);
  const int64_t stars = (reward >= penalty ? reward - penalty : 0) + int64_t(state->SelectedPausal());
  VisualItemSet* scene = mHudItems->GetSet(kSceneStarsSet);
  std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(stars < 1 ? 0 : stars));
  if (VisualItem* first = scene->GetItem(0)) first->SetText(text);
  scene->SetEnabled(true);
}

}  // namespace morvanto
