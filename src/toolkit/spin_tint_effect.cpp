/*
 * Both effects let an animation run on the sequencer of their Effect base and write its x value
 * into item sets at each update, as a rotation or as a tint. The spin has a waiting state before
 * its time starts: Start and Update both test it, and whichever first finds A enabled does the
 * switch. The blink needs no such state, since its delay is part of its key times.
 */
#include "toolkit/spin_tint_effect.h"

#include <vector>

#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// A missing set or an empty slot 0 gives 0, so the spin then runs from 0 to 0 and turns nothing.
float FirstItemRotation(const VisualItemSet* set) {
  const VisualItem* item = set ? set->GetItem(0) : nullptr;
  return item ? item->GetRotation() : 0.0f;
}

}  // namespace

// ---- SpinEffect --------------------------------------------------------------------------------

SpinEffect::SpinEffect(VisualItemSet* a, VisualItemSet* b, VisualItemSet* c, VisualItemSet* d,
                       uint32_t durationMs, uint32_t secondDurationMs, TClock* clock,
                       bool blocking, const str& soundName, bool waitForA)
    : Effect(durationMs, clock, blocking, soundName),
      mSecondSequencer(CreateBasicSequencer(secondDurationMs, 0, clock, true, true)),
      mWaitForA(waitForA),
      mA(a),
      mB(b),
      mC(c),
      mD(d) {
  // The starting angle is read once, here; turning A afterwards does not change the animation.
  // Only x carries the angle.
  mSpin = CreateLinearAnimation(TVec3(FirstItemRotation(a), 0, 0), TVec3(0, 0, 0), mSequencer);
}

SpinEffect::~SpinEffect() = default;

// A null A never waits. Once Switch has cleared mWaitForA, hiding A again does not halt the spin.
bool SpinEffect::Waiting() const { return mWaitForA && mA && !mA->IsEnabled(); }

void SpinEffect::Switch() {
  if (mA) {
    mA->SetEnabled(true);
    mA->SetSelectable(false);
  }
  if (mB) {
    mB->SetEnabled(false);
    mB->SetSelectable(false);
  }
  if (mC) mC->SetEnabled(true);
  if (mD) mD->SetEnabled(true);
  mWaitForA = false;
}

void SpinEffect::Start() {
  // While A is hidden the spin has not begun: no sound, no time.
  if (Waiting()) return;
  Switch();
  Effect::Start();
}

bool SpinEffect::Update() {
  if (Waiting()) return true;
  if (mWaitForA) {
    // A has just appeared: the spin begins now, without the sound.
    Switch();
    // Start returned before Effect::Start while A was hidden, so the duration has to be counted
    // from this moment.
    mSequencer->Restart();
  }
  mSpin->Update();
  const float x = mSpin->GetX();
  for (VisualItemSet* set : {mC, mA, mB, mD})
    if (set) set->SetRotation(x);
  return Effect::Update();
}

void SpinEffect::OnFinished() {
  if (mA) mA->SetRotation(0.0f);
}

bool SpinEffect::IsUsingItem(const VisualItem* item) const {
  if (!item) return false;
  for (const VisualItemSet* set : {mA, mB, mC, mD})
    if (set && set->GetItem(0) == item) return true;
  return false;
}

// ---- TintBlinkEffect ---------------------------------------------------------------------------

TintBlinkEffect::TintBlinkEffect(VisualItemSet* set, TClock* clock, uint32_t delayMs,
                                 uint32_t periodMs, uint32_t count)
    : Effect(delayMs + periodMs * count, clock, false, ""), mSet(set) {
  std::vector<KeyedAnimation::Key> keys;
  keys.reserve(size_t(count) * 2 + 1);
  keys.emplace_back(delayMs, 1.0f, 0.0f, 0.0f);
  // With a delay of 100, a period of 200 and a count of 2 the keys are 1 at 100, 0 at 200, 1 at
  // 300, 0 at 400 and 1 at 500: five keys, the last at the effect's full duration.
  for (uint32_t i = 0; i < count; ++i) {
    keys.emplace_back(delayMs + i * periodMs + periodMs / 2, 0.0f, 0.0f, 0.0f);
    keys.emplace_back(delayMs + (i + 1) * periodMs, 1.0f, 0.0f, 0.0f);
  }
  CompleteKeySegments(keys, std::vector<KeySegmentSetting>());
  mBlink = CreateAnimationFromKeyVector(std::move(keys), mSequencer);
}

TintBlinkEffect::~TintBlinkEffect() = default;

void TintBlinkEffect::Start() {
  mSequencer->Restart();
  Effect::Start();
}

bool TintBlinkEffect::Update() {
  if (!mSet || !mSet->IsEnabled() || mSet->IsFound()) return false;
  mBlink->Update();
  const float v = mBlink->GetX();
  mSet->SetColor(TColor(v, v, 1.0f, 1.0f));
  return !mSequencer->IsFinished();
}

}  // namespace morvanto
