/*
 * Turns a card by drawing the sets' images itself while the sets are disabled. Start, or Update
 * once an awaited front appears, hides the sets and starts the first-half timer; Update then
 * chains the pause and the second half, each started when the one before it has finished.
 * mCurrentPath supplies the scale and shear used by both PreDraw and Draw, and the sign of its y
 * picks the side. OnFinished enables the sets again, with only the resting side showing.
 */
#include "toolkit/flip_effect.h"

#include <cmath>
#include <vector>

#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// (x, y, z): horizontal scale, signed vertical scale, horizontal shear.
const std::vector<TVec3>& FirstHalfPoints() {
  // The sign of y changes after the fourth point, where the height is 0 and the image is seen
  // edge-on. Both second-half tables begin with this table's last point, so the halves join
  // without a jump.
  static const std::vector<TVec3> points = {
      TVec3(1, 1, 0),        TVec3(1.25f, 1.25f, 0), TVec3(1.25f, 0.5f, 0.2f),
      TVec3(1.5f, 0, 0.5f),  TVec3(1.35f, -1, 0.25f), TVec3(1.25f, -1.25f, 0)};
  return points;
}

const std::vector<TVec3>& SecondHalfToBack() {
  static const std::vector<TVec3> points = {TVec3(1.25f, -1.25f, 0), TVec3(1, -1, 0)};
  return points;
}

const std::vector<TVec3>& SecondHalfToFront() {
  static const std::vector<TVec3> points = {TVec3(1.25f, -1.25f, 0), TVec3(1.35f, -1, 0.25f),
                                            TVec3(1.5f, 0, 0.5f), TVec3(1.25f, 1.25f, 0),
                                            TVec3(1, 1, 0)};
  return points;
}

}  // namespace

FlipEffect::FlipEffect(VisualItemSet* front, VisualItemSet* back, VisualItemSet* shadow,
                       VisualItemSet* underlay, uint32_t flipMs, uint32_t delayMs,
                       TClock* clock, bool blocking, const str& soundName, bool waitForFront,
                       bool endOnFront, int32_t shadowOffset)
    : Effect(delayMs + flipMs, clock, blocking, soundName),
      mClock(clock),
      mDelayTimer(CreateBasicSequencer(delayMs, 0, clock, true, true)),
      mFirstHalfTimer(CreateBasicSequencer(flipMs / 2, 0, clock, true, true)),
      mSecondHalfTimer(CreateBasicSequencer(flipMs / 2, 0, clock, true, true)),
      mWaitForFront(waitForFront),
      mEndOnFront(endOnFront),
      mFront(front),
      mBack(back),
      mShadow(shadow),
      mUnderlay(underlay),
      mShadowOffset(shadowOffset) {
  mFirstHalfPath = CreateFlipPathAnimation(FirstHalfPoints(), mFirstHalfTimer);
  mSecondHalfPath = CreateFlipPathAnimation(endOnFront ? SecondHalfToFront() : SecondHalfToBack(),
                                            mSecondHalfTimer);
  // Set here so that GetValue has a path to read even before the effect is started.
  mCurrentPath = mFirstHalfPath;
}

FlipEffect::~FlipEffect() = default;

bool FlipEffect::IsWaiting() const { return mFront && mWaitForFront && !mFront->IsEnabled(); }

void FlipEffect::DisableAll() {
  for (VisualItemSet* set : {mFront, mBack, mShadow, mUnderlay})
    if (set) set->SetEnabled(false);
}

void FlipEffect::Start() {
  // The front is not there yet: the flip begins from Update once it is, silently.
  if (IsWaiting()) return;
  DisableAll();
  // DisableAll has just disabled the front, so with this flag still set IsWaiting would answer
  // true from now on and the flip would never advance.
  mWaitForFront = false;
  mFirstHalfTimer->Restart();
  Effect::Start();
}

bool FlipEffect::Update() {
  if (IsWaiting()) return true;
  if (mFront && mWaitForFront) {
    // The front has appeared: the sets hide and the turn begins from its start.
    mWaitForFront = false;
    DisableAll();
    mFirstHalfTimer->Restart();
  }
  mCurrentPath->Update();
  mDelayTimer->Update();
  mFirstHalfTimer->Update();
  mSecondHalfTimer->Update();
  // Paused but not finished means not started yet, which keeps the timer from being restarted on
  // every frame. mCurrentPath remains the first half's during the pause.
  if (mFirstHalfTimer->IsFinished() && !mDelayTimer->IsFinished() && mDelayTimer->IsPaused())
    mDelayTimer->Restart();  // the pause between the halves
  if (mFirstHalfTimer->IsFinished() && mDelayTimer->IsFinished() &&
      mSecondHalfTimer->IsPaused() && !mSecondHalfTimer->IsFinished()) {
    // The path changes together with the start of its timer, so drawing moves to the second half
    // at that moment.
    mCurrentPath = mSecondHalfPath;
    mSecondHalfTimer->Restart();
  }
  return !mSecondHalfTimer->IsFinished();
}

TVec3 FlipEffect::GetValue() const { return mCurrentPath->GetValue(); }

TMat3 FlipEffect::MakeMatrix(const TVec3& v, const TVec2& position, float rotation) {
  TMat3 m;
  m.m[0][0] = v.x;
  m.m[0][1] = 0;
  // Row 2 holds the translation, so this term shifts x in proportion to y: for v = (1.5, 0, 0.5) a
  // point's x becomes 1.5x + 0.5y before position and rotation.
  m.m[1][0] = v.z;
  // The sign of y only tells which side shows; the scale uses its size, so -1.25 draws the back
  // 1.25 times as high.
  m.m[1][1] = std::fabs(v.y);
  m.m[2][0] = position.x;
  m.m[2][1] = position.y;
  m.Rotate(rotation);
  return m;
}

void FlipEffect::DrawSet(const VisualItemSet* set, float drift) const {
  const VisualItem* item = set ? set->GetCurrentItem() : nullptr;
  const Image* image = item ? item->GetImage() : nullptr;
  // A null set, a set without a current item and an item without an image are all skipped quietly.
  if (!image) return;
  const TVec2 p = image->GetPosition();
  image->DrawWithMatrix(
      MakeMatrix(GetValue(), TVec2(p.x + drift, p.y + drift), item->GetRotation()));
}

void FlipEffect::Draw() {
  if (IsWaiting()) return;
  DrawSet(mUnderlay, 0.0f);
  if (GetValue().y >= 0.0f)
    DrawSet(mFront, 0.0f);
  else
    DrawSet(mBack, 0.0f);
}

void FlipEffect::PreDraw() {
  if (IsWaiting()) return;
  // With an offset of 4 the drift is 0 at y = 1, 4 at y = 0 and 9 at y = -1.25; above y = 1 it
  // turns negative, -1 at y = 1.25.
  DrawSet(mShadow, (1.0f - GetValue().y) * float(mShadowOffset));
}

void FlipEffect::OnFinished() {
  if (mFront) mFront->SetEnabled(mEndOnFront);
  if (mBack) mBack->SetEnabled(!mEndOnFront);
  // The shadow and underlay are enabled whatever their state was before the flip.
  if (mShadow) mShadow->SetEnabled(true);
  if (mUnderlay) mUnderlay->SetEnabled(true);
}

bool FlipEffect::IsUsingItem(const VisualItem* item) const {
  if (!item) return false;
  for (const VisualItemSet* set : {mFront, mBack, mShadow, mUnderlay})
    if (set && set->GetItem(0) == item) return true;
  return false;
}

}  // namespace morvanto
