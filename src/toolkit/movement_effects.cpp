/*
 * Plays timed effects on item sets: picks and places that fly, swell and fade, a blackout, a wipe
 * between two sets and a stepped straight move. Picks and places animate a clone by swapping the
 * animations in its lists, while the wipe and the straight move act on the sets they are given.
 * The two-phase effects run the base sequencer first, then restart a second one and bind new paths
 * to it. Update drives all this and returns false once the effect is over; OnFinished then puts a
 * clone back to a neutral state.
 */
#include "toolkit/movement_effects.h"

#include <algorithm>
#include <cmath>

#include "fw/renderer.h"
#include "fw/text.h"
#include "shell/constants.h"
#include "shell/fatal.h"
#include "shell/helpers.h"
#include "toolkit/font_manager.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr uint32_t kSplineSamples = 3;
// Items larger than this on a side fly smaller.
constexpr float kLargeItemSide = 256.0f;
const TVec3 kScreenCentre(512.0f, 384.0f, 3.0f);

TVec3 Uniform(float s) { return TVec3(s, s, s); }

std::vector<TVec3> UniformPoints(const std::vector<float>& scales) {
  std::vector<TVec3> points;
  points.reserve(scales.size());
  for (float s : scales) points.push_back(Uniform(s));
  return points;
}

boost::shared_ptr<KeyedAnimation> Path(const std::vector<TVec3>& points,
                                       const boost::shared_ptr<Sequencer>& sequencer) {
  return CreateSplinePathAnimation(points, kSplineSamples, sequencer);
}

// A null animation just empties the list, so the property is left without an animation.
void Replace(VisualItemSet::AnimationList& list, const boost::shared_ptr<KeyedAnimation>& a) {
  list.clear();
  if (a) list.push_back(a);
}

VisualItemSet* CloneOf(const VisualItemSet* source) {
  FatalIf(source == nullptr, "Unable to find item set for effect");
  return new VisualItemSet(*source);  // the clone registry owns it
}

// Gives null for a null set, a set without a first item or an item without an image, so callers
// need a single check.
Image* FirstImage(const VisualItemSet* set) {
  const VisualItem* item = set ? set->GetItem(0) : nullptr;
  return item ? item->GetImage() : nullptr;
}

}  // namespace

// ---- ClonedSetEffect ---------------------------------------------------------------------------

ClonedSetEffect::ClonedSetEffect(VisualItemSet* source, uint32_t durationMs, TClock* clock,
                                 bool blocking, const str& soundName)
    : Effect(durationMs, clock, blocking, soundName),
      mClone(CloneOf(source)),
      mSourceEnabled(source->IsEnabled()),
      mClock(clock) {}

ClonedSetEffect::~ClonedSetEffect() = default;

// The source may be disabled when it is copied, so the clone is enabled here; RestoreClone later
// puts back the source's own setting.
void ClonedSetEffect::Start() {
  mClone->SetEnabled(true);
  Effect::Start();
}

void ClonedSetEffect::Draw() {
  if (const VisualItem* item = mClone->GetCurrentItem())
    item->Draw(item->GetVisibilityLayers(), true, 0);
}

void ClonedSetEffect::ReplaceScale(const boost::shared_ptr<KeyedAnimation>& animation) {
  Replace(mClone->GetScaleAnimations(), animation);
}

// The animation lists are emptied first, since an animation left in them could overwrite the
// scale, position and alpha set here when the clone is next updated.
void ClonedSetEffect::RestoreClone(const TVec2& offset) {
  mClone->GetPositionAnimations().clear();
  mClone->GetScaleAnimations().clear();
  mClone->GetTransparencyAnimations().clear();
  mClone->SetEnabled(mSourceEnabled);
  mClone->SetScale(TVec2(1.0f, 1.0f));
  mClone->SetPositionRelative(offset);
  if (VisualItem* first = mClone->GetItem(0)) first->SetAlpha(1.0f);
}

// ---- SimplePick --------------------------------------------------------------------------------

SimplePick::SimplePick(VisualItemSet* source, uint32_t durationMs, uint32_t flightMs,
                       TClock* clock, bool blocking, const str& soundName, int targetX,
                       int targetY, const str& text)
    : ClonedSetEffect(source, durationMs, clock, blocking, soundName),
      mFlightMs(flightMs),
      mTargetX(targetX),
      mTargetY(targetY),
      mText(text) {
  // Hides the under and over images of the clone's first item, so that its main image flies
  // without them.
  if (VisualItem* first = mClone->GetItem(0)) {
    if (Image* under = first->GetUnderImage()) under->SetAlpha(0.0f);
    if (Image* over = first->GetOverImage()) over->SetAlpha(0.0f);
  }
  const Image* image = VisualItemSet::GetCurrentImageChecked(source);
  mStartPosition = image->GetPosition();
  mHotSpot = image->GetHotSpot();
  // Path points are offsets with the hot spot taken off: an image at (300, 200) with hot spot (32,
  // 32) starts from (268, 168).
  const TVec2 offset = mStartPosition - mHotSpot;
  mStart = TVec3(offset.x, offset.y, 0.0f);
  // Times the second leg; Update restarts it when the first leg ends, so the time spent on the
  // first leg does not count.
  mFlightSequencer = CreateBasicSequencer(flightMs, 0, clock, true, true);

  FontManager* fonts = FontManager::GetInstance();
  mTextGraphic = TTextGraphic::Create(text, 126, 768, 5, fonts->GetFontFamily("simplepick"),
                                      fonts->GetFontSize("simplepick"), kColorWhite);

  const TVec2 size = image->GetSize();
  // The longer side decides: 300 x 100 gives 0.8, while a side of exactly 256 still gives 1.3.
  mScaleFactor = std::max(size.x, size.y) > kLargeItemSide ? 0.8f : 1.3f;

  // The bend leans away from the screen's centre on each axis.
  const TVec3 bend(mStart.x + mStartPosition.x > 512.0f ? 100.0f : -100.0f,
                   mStart.y + mStartPosition.y > 384.0f ? 100.0f : -100.0f, 0.0f);
  const TVec3 hot(mHotSpot.x, mHotSpot.y, 0.0f);
  const float f = mScaleFactor;
  // The hot spot is taken off the centre too, so that point of the item arrives there: with hot
  // spot (32, 32) the path ends at (480, 352).
  mPositionPath = Path({mStart, mStart + bend, kScreenCentre - bend - hot, kScreenCentre - hot},
                       mSequencer);
  // A small item (factor 1.3) goes from 1 through 1.3 to 1.17. The second leg must start at this
  // same last value.
  mScalePath = Path({Uniform(1.0f), Uniform(f), Uniform(0.9f * f)}, mSequencer);
  Replace(mClone->GetPositionAnimations(), mPositionPath);
  ReplaceScale(mScalePath);
}

// The effect owns the text graphic made in its constructor and must hand it back here.
SimplePick::~SimplePick() { TTextGraphic::Destroy(mTextGraphic); }

// Runs the leg to the centre, then the leg to the target. Only the second leg's sequencer can end
// the effect, so the update that switches legs still returns true.
bool SimplePick::Update() {
  mClone->Update();
  if (mInFlight) {
    mFlightSequencer->Update();
    return !mFlightSequencer->IsFinished();
  }
  // The base result is dropped on purpose: the end of the base sequencer means the first leg is
  // over, not the effect.
  Effect::Update();
  if (mSequencer->IsFinished()) {
    // On from the centre: a little up, then down to the target.
    mFlightSequencer->Restart();
    const TVec3 hot(mHotSpot.x, mHotSpot.y, 0.0f);
    const TVec3 centre = kScreenCentre - hot;
    const float f = mScaleFactor;
    // Starts where the first leg ended, so the item does not jump. With hot spot (32, 32) and
    // target (100, 700) the points are (480, 352), (480, 252) and (68, 668), which puts the hot
    // spot on the target.
    mPositionPath =
        Path({centre, centre - TVec3(0.0f, 100.0f, 0.0f),
              TVec3(float(mTargetX), float(mTargetY), 3.0f) - hot},
             mFlightSequencer);
    // Continues from 0.9 of the factor, the size the first leg ended on; for 1.3 the sizes are
    // 1.17, 0.78 and 0.52.
    mScalePath = Path({Uniform(0.9f * f), Uniform(0.6f * f), Uniform(0.4f * f)}, mFlightSequencer);
    Replace(mClone->GetPositionAnimations(), mPositionPath);
    ReplaceScale(mScalePath);
    mInFlight = true;
  }
  return true;
}

// The left and top edges lie half the text's bounds before the target, the right and bottom ones a
// fixed 63 and 44 pixels past it. Bounds from 0 to 40 and a target x of 100 give a left edge of 80
// and a right edge of 163.
TRect SimplePick::GetTextRect() const {
  TRect bounds;
  mTextGraphic->GetTextBounds(bounds, 1.0f);
  return TRect(mTargetX - (bounds.left + bounds.right) / 2,
               mTargetY - (bounds.top + bounds.bottom) / 2, mTargetX + 63, mTargetY + 44);
}

// The text is drawn after the clone and so lies over it; it stays at the target during both legs.
void SimplePick::Draw() {
  ClonedSetEffect::Draw();
  mTextGraphic->Draw(GetTextRect(), 1.0f, 0, 1.0f);
}

void SimplePick::OnFinished() {
  // Back where the source lies: its own offset, so that the copy's image stands at P.
  RestoreClone(TVec2(mStart.x, mStart.y));
}

// ---- SwellEffect, DisapearPick, SimplePlace ----------------------------------------------------

SwellEffect::SwellEffect(VisualItemSet* source, uint32_t durationMs, uint32_t secondMs,
                         TClock* clock, bool blocking, const str& soundName,
                         const std::vector<float>& firstScales,
                         const std::vector<float>& secondScales)
    : ClonedSetEffect(source, durationMs, clock, blocking, soundName),
      mSecondSequencer(CreateBasicSequencer(secondMs, 0, clock, true, true)),
      mSecondMs(secondMs),
      mSecondScales(secondScales) {
  // Only the first path is built now. The second scales are kept until Update starts the phase
  // whose sequencer drives them.
  mScalePath = Path(UniformPoints(firstScales), mSequencer);
  ReplaceScale(mScalePath);
}

SwellEffect::~SwellEffect() = default;

// Works like SimplePick::Update, but the second phase changes scale and transparency instead of
// flying on.
bool SwellEffect::Update() {
  mClone->Update();
  if (mInSecondPhase) {
    mSecondSequencer->Update();
    return !mSecondSequencer->IsFinished();
  }
  Effect::Update();
  if (mSequencer->IsFinished()) {
    mSecondSequencer->Restart();
    mScalePath = Path(UniformPoints(mSecondScales), mSecondSequencer);
    ReplaceScale(mScalePath);
    // Opaque for the first half of the second phase, then fading out by its end.
    const uint32_t hold = mSecondMs / 2;
    // The fade takes what the hold leaves, so an odd length loses nothing: 501 ms gives a hold of
    // 250 and a fade of 251.
    Replace(mClone->GetTransparencyAnimations(),
            CreateFadeOutAnimation(hold, mSecondMs - hold, mClock));
    mInSecondPhase = true;
  }
  return true;
}

void SwellEffect::OnFinished() { RestoreClone(mResetOffset); }

// The second list starts with the 1.2 that ends the first; changing one without the other would
// make the size jump between phases.
DisapearPick::DisapearPick(VisualItemSet* source, uint32_t durationMs, uint32_t vanishMs,
                           TClock* clock, bool blocking, const str& soundName)
    : SwellEffect(source, durationMs, vanishMs, clock, blocking, soundName,
                  {1.0f, 1.2f, 1.5f, 1.2f}, {1.2f, 1.0f, 0.5f}) {
  mClone->SetRotation(0.0f);
  if (VisualItem* first = mClone->GetItem(0))
    if (Image* under = first->GetUnderImage()) under->SetAlpha(0.0f);
}

// Passing s2 to both phases keeps the size continuous, and giving s3 twice makes the last stretch
// of the path begin and end at that size.
SimplePlace::SimplePlace(VisualItemSet* source, uint32_t durationMs, uint32_t secondMs, float s1,
                         float s2, float s3, TClock* clock, bool blocking, const str& soundName)
    : SwellEffect(source, durationMs, secondMs, clock, blocking, soundName, {s1, s2},
                  {s2, s3, s3}) {}

// ---- DelayEffect -------------------------------------------------------------------------------

DelayEffect::DelayEffect(uint32_t durationMs, TClock* clock, bool blocking, const str& soundName)
    : Effect(durationMs, clock, blocking, soundName), mClock(clock) {}

// ---- BlackOut ----------------------------------------------------------------------------------

BlackOut::BlackOut(uint32_t durationMs, TClock* clock, bool reverse, bool blocking,
                   bool* doneFlag, const str& soundName)
    : Effect(durationMs, clock, blocking, soundName), mDone(doneFlag), mReverse(reverse) {}

// Drives the sequencer itself instead of calling Effect::Update. A progress of 0.25 gives alpha
// 0.25, or 0.75 in reverse. The done flag is written on every call, false while running, so it
// must outlive the effect.
bool BlackOut::Update() {
  mSequencer->Update();
  const bool finished = mSequencer->IsFinished();
  const float progress = mSequencer->GetProgress();
  mAlpha = mReverse ? 1.0f - progress : progress;
  if (mDone) *mDone = finished;
  return !finished;
}

// Updating first gives the alpha and the done flag their values before anything is drawn.
void BlackOut::Start() {
  Update();
  Effect::Start();
}

void BlackOut::Draw() {
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer) return;
  // With no texture set, the fill below is plain black at the current alpha, over the renderer's
  // clipping rectangle.
  renderer->SetTexture(static_cast<TTexture*>(nullptr));
  renderer->SetBlendMode(0);
  FillRect(renderer, renderer->GetClippingRectangle(), TColor(0.0f, 0.0f, 0.0f, mAlpha));
}

// ---- ExchangeEffect ----------------------------------------------------------------------------

ExchangeEffect::ExchangeEffect(VisualItemSet* a, VisualItemSet* b, TClock* clock,
                               uint32_t durationMs)
    : Effect(durationMs, clock, false, ""), mA(a), mB(b) {
  Image* imageA = FirstImage(a);
  Image* imageB = FirstImage(b);
  // Without both images mReady stays false: neither set is touched and the effect merely runs out
  // its time.
  if (!imageA || !imageB) return;
  const TRect ra = imageA->GetBoundingRect();
  const TRect rb = imageB->GetBoundingRect();
  a->SetEnabled(true);
  b->SetEnabled(true);
  // Shifts the first set by the distance between the images: from (100, 50) to (300, 80) the
  // offset is (200, 30). The rectangles were read before this move.
  a->SetPositionRelative(imageB->GetPosition() - imageA->GetPosition());
  mLeft = std::min(ra.left, rb.left);
  mTop = std::min(ra.top, rb.top);
  mRight = std::max(ra.right, rb.right);
  mBottom = std::max(ra.bottom, rb.bottom);
  mReady = true;
}

// Wipes from top to bottom, the second set showing above the edge and the first below it. With top
// 100, bottom 300 and progress 0.25 the edge is 150; at progress 1 the second set has the whole
// area.
bool ExchangeEffect::Update() {
  const bool running = Effect::Update();
  if (!mReady) return running;
  const float p = mSequencer->GetProgress();
  const int edge = mTop + int(std::trunc(p * float(mBottom - mTop)));
  mA->SetClippingRectangle(TRect(mLeft, edge, mRight, mBottom));
  mB->SetClippingRectangle(TRect(mLeft, mTop, mRight, edge));
  return running;
}

// ---- LinearMovementEffect ----------------------------------------------------------------------

namespace {

// A step of 0 px would never get anywhere: it counts as 1 px.
uint32_t StepLength(uint32_t stepLength) { return stepLength > 0 ? stepLength : 1; }

// Converting a float too large for 32 bits is undefined, hence the cap. The float constant rounds
// up to 4294967296, so a value below it fits.
uint32_t WholePixels(float v) {
  const float a = std::fabs(v);
  return a >= 4294967295.0f ? 4294967295u : uint32_t(a);
}

}  // namespace

// The axis with the longer distance sets the step count: from (0, 0) to (100, 40) in steps of 8 is
// 12 whole steps, or 240 ms at 20 ms each. The product is formed in 64 bits and capped, and a move
// too short for one step lasts 1 ms.
uint32_t LinearMovementEffect::ComputeDuration(uint32_t msPerStep, uint32_t stepLength,
                                               const TVec2& from, const TVec2& to) {
  const float length = float(StepLength(stepLength));
  const float sx = std::fabs(from.x - to.x) / length;
  const float sy = std::fabs(from.y - to.y) / length;
  const uint64_t steps = uint64_t(std::trunc(std::max(sx, sy)));
  const uint64_t duration = steps * msPerStep;
  if (duration == 0) return 1;
  return duration > 4294967295u ? 4294967295u : uint32_t(duration);
}

// Both points must be non-null, as they are read at once; the set may be null, and the path is
// still built.
LinearMovementEffect::LinearMovementEffect(VisualItemSet* set, TClock* clock, uint32_t msPerStep,
                                           uint32_t stepLength, const TVec2* from,
                                           const TVec2* to, bool moveSet)
    : Effect(ComputeDuration(msPerStep, stepLength, *from, *to), clock, false, ""),
      mImage(FirstImage(set)),
      mMoveSet(moveSet),
      mSet(set) {
  const uint32_t length = StepLength(stepLength);
  const float dx = from->x - to->x;
  const float dy = from->y - to->y;
  // At least one point is needed, or mLastIndex would wrap below zero. A distance of (100, 40) in
  // steps of 8 gives max(12, 5) = 12, so each step is about (8.33, 3.33) and both axes keep pace.
  const uint32_t n = std::max({WholePixels(dx) / length, WholePixels(dy) / length, 1u});
  const TVec2 step(std::fabs(dx) / float(n), std::fabs(dy) / float(n));
  const float sx = to->x >= from->x ? 1.0f : -1.0f;
  const float sy = to->y >= from->y ? 1.0f : -1.0f;
  mPath.reserve(n);
  for (uint32_t i = 0; i < n; ++i)
    mPath.push_back(TVec2(from->x + sx * float(i) * step.x, from->y + sy * float(i) * step.y));
  mLastIndex = n - 1;

  if (!set) return;
  // Saved before the set is switched, because Update puts this state back at the end of the move.
  if (const VisualItem* first = set->GetItem(0)) mFirstItemEnabled = first->IsEnabled();
  // A set that is not to move is hidden, and Draw paints its first image along the path instead.
  set->SetEnabled(moveSet);
  // Path points are screen positions but the set takes offsets, so Update subtracts this starting
  // position from them.
  if (const Image* current = VisualItemSet::GetCurrentImage(set))
    mBasePosition = current->GetPosition();
}

bool LinearMovementEffect::Update() {
  // The point reached by the time of the previous update.
  const float progress = mSequencer->GetProgress();
  // With 12 points and progress 0.5 this is trunc(5.5) = 5. The last index needs full progress,
  // and min keeps rounding from passing it.
  mCurrentIndex = std::min(mLastIndex, size_t(std::trunc(float(mLastIndex) * progress)));
  Effect::Update();
  if (mMoveSet && mSet) mSet->SetPositionRelative(mPath[mCurrentIndex] - mBasePosition);
  // Reaching the last point ends the effect, whatever Effect::Update returned; a path of one point
  // therefore ends on the first update.
  if (mCurrentIndex == mLastIndex) {
    if (mSet) mSet->SetEnabled(mFirstItemEnabled);
    return false;
  }
  return true;
}

void LinearMovementEffect::Draw() {
  if (mMoveSet || !mImage) return;
  mImage->DrawScaled(mPath[mCurrentIndex], 1.0f, 1.0f);
}

}  // namespace morvanto
