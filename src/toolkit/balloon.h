// Speech balloon: one line of a dialogue drawn as a balloon. A top piece, a middle piece
// repeated as often as the text needs and a bottom piece are stacked vertically on an
// anchor point (the balloon's top edge, or its bottom edge), and the wrapped text is drawn
// inside. A balloon is shown for a fixed time or, when it is given a voice-over, for the
// length of that voice; a voiced balloon then fades toward an end alpha.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "fw/types.h"

class TClock;
class TTextGraphic;

namespace morvanto {

class ExtendedSoundInstance;
class Image;
class Sequencer;

class Balloon {
 public:
  // The box the text is laid out in: `textWidth` wide, this tall, centred lines.
  static constexpr int kTextBoxHeight = 600;

  // `anchor` is the middle of the balloon's top edge when `anchorIsTop`, else the middle
  // of its bottom edge. With a `voice` (already playing) the show time is the voice's
  // length and `showMs` is not used. Negative times count as 0. The three pieces are not
  // owned and must outlive the balloon; none may be null. `font` is a font family and
  // `fontSize` its pixel size. `extraHeight` is added to the text's height when counting
  // the middle tiles and moves the text down by as much (a negative value lets the text
  // begin inside the top piece).
  Balloon(const TPoint& anchor, bool anchorIsTop, const str& text,
          const boost::shared_ptr<ExtendedSoundInstance>& voice, int showMs, int fadeMs,
          TClock* clock, Image* top, Image* middle, Image* bottom, const str& font,
          int fontSize, const TColor& color, int textWidth, float endAlpha, int extraHeight);
  // Stops the voice when it still plays.
  virtual ~Balloon();
  Balloon(const Balloon&) = delete;
  Balloon& operator=(const Balloon&) = delete;

  // Advances the timers (and starts the fade of a voiced balloon once its show time is
  // over); true while the show time runs.
  bool Update();
  void Draw();
  // Ends the voice at once; nothing without one.
  void StopVoice();

  // The show timer: the owner may finish it to end the show time early (a voiced balloon
  // then starts fading on its next update).
  const boost::shared_ptr<Sequencer>& GetShowTimer() const { return mShowTimer; }
  const boost::shared_ptr<Sequencer>& GetFadeTimer() const { return mFadeTimer; }
  // The alpha the next Draw uses: 1 until a fade has begun, then from 1 to the end alpha.
  float GetAlpha() const;
  // Whether the voice is still held (it is let go once it has stopped).
  bool HasVoice() const { return static_cast<bool>(mVoice); }
  bool IsVoiced() const { return mVoiced; }

  // ---- layout ------------------------------------------------------------------------------
  // Centres of the top piece, of the first middle tile and of the bottom piece.
  TVec2 GetTopPosition() const { return mTopPosition; }
  TVec2 GetMiddlePosition() const { return mMiddlePosition; }
  TVec2 GetBottomPosition() const { return mBottomPosition; }
  uint32_t GetTileCount() const { return mTileCount; }
  // Where the text box's top-left corner lies (right and bottom: the text's width split
  // about the anchor, and the text's height).
  TRect GetTextRect() const { return mTextRect; }
  // Height of the laid-out text (its bounds' bottom minus top).
  int GetTextHeight() const { return mTextHeight; }

 private:
  boost::shared_ptr<Sequencer> mShowTimer;
  boost::shared_ptr<Sequencer> mFadeTimer;
  float mEndAlpha;
  boost::shared_ptr<ExtendedSoundInstance> mVoice;
  Image* mTop;
  Image* mMiddle;
  Image* mBottom;
  TTextGraphic* mText = nullptr;
  TVec2 mTopPosition;
  TVec2 mMiddlePosition;
  TVec2 mBottomPosition;
  uint32_t mTileCount = 0;
  TRect mTextRect;
  int mTextHeight = 0;
  // Given a voice at construction: only such a balloon fades, even when its voice ended
  // (and was let go) a little before its show time did.
  bool mVoiced;
  bool mFading = false;
};

}  // namespace morvanto
