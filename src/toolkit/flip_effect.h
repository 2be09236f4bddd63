// The flip effect: turns a card or tile over. It hides up to four item sets (front, back,
// shadow and underlay) and draws their current images itself, squashed vertically to
// nothing and opened again mirrored, with a slight sideways bulge and shear, and a shadow
// that drifts away while the card is lifted. The turn has two halves with an optional
// pause between them; afterwards the card rests on its back or, when asked, on its front.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "fw/types.h"
#include "toolkit/effect.h"

namespace morvanto {

class Image;
class KeyedAnimation;
class VisualItem;
class VisualItemSet;

class FlipEffect : public Effect {
 public:
  // Lasts delay + flip ms: a first half of flip / 2, the pause of `delayMs`, a second half
  // of flip / 2. With `waitForFront` the flip begins only once the front set is enabled
  // (until then it draws nothing, plays no sound and does not start its time). With
  // `endOnFront` the second half turns the card back to its front. The shadow drifts by
  // `shadowOffset` pixels right and down per unit of lift. Any set may be null; none is
  // owned.
  FlipEffect(VisualItemSet* front, VisualItemSet* back, VisualItemSet* shadow,
             VisualItemSet* underlay, uint32_t flipMs, uint32_t delayMs, TClock* clock,
             bool blocking, const str& soundName, bool waitForFront, bool endOnFront,
             int32_t shadowOffset);
  ~FlipEffect() override;

  // Shows the card's resting side again: the front when ending on the front, else the
  // back; the shadow and the underlay.
  void OnFinished() override;
  bool Update() override;
  void Start() override;
  // The underlay, then the front while its side is up (y >= 0) or the back (y < 0).
  void Draw() override;
  // The shadow, under every effect's main pass.
  void PreDraw() override;
  // Whether the item is the slot-0 item of one of the four sets.
  virtual bool IsUsingItem(const VisualItem* item) const;

  // The value of the path being played: x horizontal scale, |y| vertical scale (y < 0:
  // the back shows), z horizontal shear.
  TVec3 GetValue() const;
  bool IsWaiting() const;
  // The matrix an image at `position` on an item turned by `rotation` radians is drawn
  // with for the value `v` (the shadow adds its drift to the translation).
  static TMat3 MakeMatrix(const TVec3& v, const TVec2& position, float rotation);

  const boost::shared_ptr<Sequencer>& GetDelayTimer() const { return mDelayTimer; }
  const boost::shared_ptr<Sequencer>& GetFirstHalfTimer() const { return mFirstHalfTimer; }
  const boost::shared_ptr<Sequencer>& GetSecondHalfTimer() const { return mSecondHalfTimer; }
  bool IsInSecondHalf() const { return mCurrentPath == mSecondHalfPath; }

 private:
  void DisableAll();
  // Draws the set's current image with the flip matrix, its translation moved by `drift`.
  void DrawSet(const VisualItemSet* set, float drift) const;

  TClock* mClock;
  boost::shared_ptr<Sequencer> mDelayTimer;
  boost::shared_ptr<Sequencer> mFirstHalfTimer;
  boost::shared_ptr<Sequencer> mSecondHalfTimer;
  bool mWaitForFront;
  bool mEndOnFront;
  VisualItemSet* mFront;
  VisualItemSet* mBack;
  VisualItemSet* mShadow;
  VisualItemSet* mUnderlay;
  boost::shared_ptr<KeyedAnimation> mFirstHalfPath;
  boost::shared_ptr<KeyedAnimation> mSecondHalfPath;
  boost::shared_ptr<KeyedAnimation> mCurrentPath;
  int32_t mShadowOffset;
};

}  // namespace morvanto
