// Movement and timing effects that screens use for feedback and transitions: a found item
// flying to the HUD (SimplePick), an item swelling and shrinking away (DisapearPick), an
// item swelling in place (SimplePlace), a pure wait (DelayEffect, the usual head of an
// effect chain), a full-screen fade to or from black (BlackOut), a top-to-bottom wipe
// from one item set to another (ExchangeEffect) and a set or its image moved in equal
// steps along a straight line (LinearMovementEffect).
//
// The pick and place effects work on a clone of the given set (the source is left alone):
// they update and draw the clone, and leave it to the clone registry when they end. Their
// paths are offsets of the kind item sets apply to their items' positions, built as
// B-splines with 3 samples per segment.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "fw/types.h"
#include "toolkit/effect.h"

class TTextGraphic;

namespace morvanto {

class Image;
class KeyedAnimation;
class VisualItemSet;

// What the pick and place effects share: the clone of the source set, shown when the
// effect starts and drawn (its current item, with its under and over images, on its own
// visibility layers) while it runs.
class ClonedSetEffect : public Effect {
 public:
  ~ClonedSetEffect() override;
  // Enables the clone, then starts the effect's time and sound.
  void Start() override;
  void Draw() override;

  // The flying or swelling copy (owned by the clone registry); particle effects follow it.
  VisualItemSet* GetClone() const { return mClone; }

 protected:
  ClonedSetEffect(VisualItemSet* source, uint32_t durationMs, TClock* clock, bool blocking,
                  const str& soundName);
  // The clone's scale animations become the one given.
  void ReplaceScale(const boost::shared_ptr<KeyedAnimation>& animation);
  // Leaves the clone as the source was: its own animations gone, enabled as the source
  // was at construction, scale 1, the given offset and full opacity.
  void RestoreClone(const TVec2& offset);

  VisualItemSet* mClone;
  bool mSourceEnabled;
  TClock* mClock;
};

// A found item flies from where it lies, in a bend, to the middle of the screen while it
// grows, then on to the target (the HUD) while it shrinks; the text is shown centred on
// the target meanwhile.
class SimplePick : public ClonedSetEffect {
 public:
  // The first phase takes `durationMs`, the flight to the target `flightMs`. The source
  // set must have a current image.
  SimplePick(VisualItemSet* source, uint32_t durationMs, uint32_t flightMs, TClock* clock,
             bool blocking, const str& soundName, int targetX, int targetY, const str& text);
  ~SimplePick() override;

  bool Update() override;
  void Draw() override;
  // The clone goes back to the source's place, scale 1 and full opacity.
  void OnFinished() override;

  bool IsInFlight() const { return mInFlight; }
  // 0.8 for an item larger than 256 px on a side, else 1.3.
  float GetScaleFactor() const { return mScaleFactor; }
  TTextGraphic* GetTextGraphic() const { return mTextGraphic; }
  // Where the text is drawn, from its laid-out bounds.
  TRect GetTextRect() const;
  const boost::shared_ptr<Sequencer>& GetFlightSequencer() const { return mFlightSequencer; }

 private:
  boost::shared_ptr<Sequencer> mFlightSequencer;
  uint32_t mFlightMs;
  bool mInFlight = false;
  TVec2 mStartPosition;  // P: the source image's position
  TVec2 mHotSpot;        // H: the source image's hot spot
  TVec3 mStart;          // S = (P - H, 0): the source's offset
  int mTargetX;
  int mTargetY;
  TTextGraphic* mTextGraphic = nullptr;
  str mText;
  float mScaleFactor;
  boost::shared_ptr<KeyedAnimation> mPositionPath;
  boost::shared_ptr<KeyedAnimation> mScalePath;
};

// The two-phase swell shared by DisapearPick and SimplePlace: a scale path over the
// effect's time, then another over the second phase, during which the copy fades out: it
// stays opaque through the first half of the second phase and is gone at its end.
class SwellEffect : public ClonedSetEffect {
 public:
  ~SwellEffect() override;

  bool Update() override;
  // The clone at scale 1, full opacity, offset reset, enabled as the source was.
  void OnFinished() override;

  bool IsInSecondPhase() const { return mInSecondPhase; }
  const boost::shared_ptr<Sequencer>& GetSecondSequencer() const { return mSecondSequencer; }

 protected:
  SwellEffect(VisualItemSet* source, uint32_t durationMs, uint32_t secondMs, TClock* clock,
              bool blocking, const str& soundName, const std::vector<float>& firstScales,
              const std::vector<float>& secondScales);

 private:
  boost::shared_ptr<Sequencer> mSecondSequencer;
  uint32_t mSecondMs;
  bool mInSecondPhase = false;
  TVec2 mResetOffset;
  std::vector<float> mSecondScales;
  boost::shared_ptr<KeyedAnimation> mScalePath;
};

// Swells to 1.5 and back to 1.2 over the duration, then shrinks to 0.5 and vanishes over
// the vanish duration; the copy is upright and without its under image.
class DisapearPick : public SwellEffect {
 public:
  DisapearPick(VisualItemSet* source, uint32_t durationMs, uint32_t vanishMs, TClock* clock,
               bool blocking, const str& soundName);
};

// Scales from s1 to s2 over the duration, then to s3 over the second duration, and
// vanishes at its end.
class SimplePlace : public SwellEffect {
 public:
  SimplePlace(VisualItemSet* source, uint32_t durationMs, uint32_t secondMs, float s1, float s2,
              float s3, TClock* clock, bool blocking, const str& soundName);
};

// Waits for its duration (with its sound, if any) and draws nothing.
class DelayEffect : public Effect {
 public:
  DelayEffect(uint32_t durationMs, TClock* clock, bool blocking, const str& soundName);
  void Draw() override {}

 private:
  TClock* mClock;
};

// Fills the renderer's clipping rectangle with black, its alpha rising from 0 to 1 over the
// duration (reversed: falling from 1 to 0). A done flag given by the caller is kept equal
// to "the fade has ended" at every update; it must outlive the effect.
class BlackOut : public Effect {
 public:
  BlackOut(uint32_t durationMs, TClock* clock, bool reverse, bool blocking, bool* doneFlag,
           const str& soundName);

  // Sets the alpha (and the done flag) before the first draw, then starts.
  void Start() override;
  bool Update() override;
  void Draw() override;

  float GetAlpha() const { return mAlpha; }

 private:
  bool* mDone;
  bool mReverse;
  float mAlpha = 0.0f;
};

// Moves A over B's place and wipes from A to B from the top down: over the duration, B is
// revealed from the top of the rectangle both cover while A is cut away above the same
// line. Not blocking, silent. The sets keep their last clipping rectangles, and A its
// offset, afterwards. Without both sets and their first images it only waits.
class ExchangeEffect : public Effect {
 public:
  ExchangeEffect(VisualItemSet* a, VisualItemSet* b, TClock* clock, uint32_t durationMs);

  bool Update() override;
  void Draw() override {}

  // The union of the two first images' bounding rectangles.
  TRect GetUnion() const { return TRect(mLeft, mTop, mRight, mBottom); }

 private:
  VisualItemSet* mA;
  VisualItemSet* mB;
  int mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
  bool mReady = false;
};

// Moves a set (or, without moving it, draws its first image) from one point to another in
// equal steps of at most `stepLength` pixels, one step every `msPerStep`. The path stops one
// step short of the end point. Not blocking, silent. At the end the set's first item is
// enabled again as it was when the effect was made.
class LinearMovementEffect : public Effect {
 public:
  LinearMovementEffect(VisualItemSet* set, TClock* clock, uint32_t msPerStep,
                       uint32_t stepLength, const TVec2* from, const TVec2* to, bool moveSet);

  // The number of whole steps along the longer axis times the step time, at least 1 ms.
  static uint32_t ComputeDuration(uint32_t msPerStep, uint32_t stepLength, const TVec2& from,
                                  const TVec2& to);

  bool Update() override;
  // The first image at the current point, when the set is not moved.
  void Draw() override;

  const std::vector<TVec2>& GetPath() const { return mPath; }
  size_t GetCurrentIndex() const { return mCurrentIndex; }
  size_t GetLastIndex() const { return mLastIndex; }
  TVec2 GetBasePosition() const { return mBasePosition; }

 private:
  Image* mImage = nullptr;
  bool mMoveSet;
  VisualItemSet* mSet;
  size_t mCurrentIndex = 0;
  size_t mLastIndex = 0;
  TVec2 mBasePosition;
  std::vector<TVec2> mPath;
  bool mFirstItemEnabled = false;
};

}  // namespace morvanto
