// Two effects that animate item sets in place: a spin that turns a group of four related
// sets back from the first set's rotation to upright, and a tint blink that makes a set
// flash blue a number of times after a delay (the scene's hint target).
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "fw/types.h"
#include "toolkit/effect.h"

namespace morvanto {

class KeyedAnimation;
class VisualItem;
class VisualItemSet;

// Turns sets A, B, C and D (any may be null; none is owned) from the rotation that A's
// first item has when the effect is made back to 0, in ten equal steps over the duration.
// When it starts it switches what shows: A enabled, B disabled (neither selectable), C and
// D enabled. With `waitForA` the effect waits (running, silent, its time not started)
// until A becomes enabled, then switches and starts its time from there.
class SpinEffect : public Effect {
 public:
  SpinEffect(VisualItemSet* a, VisualItemSet* b, VisualItemSet* c, VisualItemSet* d,
             uint32_t durationMs, uint32_t secondDurationMs, TClock* clock, bool blocking,
             const str& soundName, bool waitForA);
  ~SpinEffect() override;

  void Start() override;
  bool Update() override;
  void Draw() override {}
  // A lies straight at the end.
  void OnFinished() override;
  // Whether the item is the first item of one of the four sets.
  virtual bool IsUsingItem(const VisualItem* item) const;

  bool IsWaitingForA() const { return mWaitForA; }
  const boost::shared_ptr<Sequencer>& GetSecondSequencer() const { return mSecondSequencer; }
  const boost::shared_ptr<KeyedAnimation>& GetSpinAnimation() const { return mSpin; }

 private:
  bool Waiting() const;
  void Switch();

  // Kept for callers that time a follow-up by it; the spin itself does not use it.
  boost::shared_ptr<Sequencer> mSecondSequencer;
  bool mWaitForA;
  VisualItemSet* mA;
  VisualItemSet* mB;
  VisualItemSet* mC;
  VisualItemSet* mD;
  boost::shared_ptr<KeyedAnimation> mSpin;
};

// Lowers the red and green of a set's colour to 0 and back (a blue flash) `count` times,
// each over `periodMs`, after `delayMs` of plain white. Not blocking, silent; lasts
// delay + period x count. A set that is missing, disabled or found ends the blink at the
// next update, its colour left as it is.
class TintBlinkEffect : public Effect {
 public:
  TintBlinkEffect(VisualItemSet* set, TClock* clock, uint32_t delayMs, uint32_t periodMs,
                  uint32_t count);
  ~TintBlinkEffect() override;

  void Start() override;
  bool Update() override;
  void Draw() override {}

  VisualItemSet* GetSet() const { return mSet; }
  const boost::shared_ptr<KeyedAnimation>& GetBlinkAnimation() const { return mBlink; }

 private:
  boost::shared_ptr<KeyedAnimation> mBlink;
  VisualItemSet* mSet;
};

}  // namespace morvanto
