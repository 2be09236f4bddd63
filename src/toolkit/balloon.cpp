#include "toolkit/balloon.h"

#include <cmath>

#include "fw/text.h"
#include "shell/extended_sound.h"
#include "shell/fatal.h"
#include "shell/helpers.h"
#include "toolkit/image.h"
#include "shell/sequencer.h"

namespace morvanto {

namespace {

uint32_t NonNegative(int ms) { return ms > 0 ? uint32_t(ms) : 0u; }

}  // namespace

Balloon::Balloon(const TPoint& anchor, bool anchorIsTop, const str& text,
                 const boost::shared_ptr<ExtendedSoundInstance>& voice, int showMs, int fadeMs,
                 TClock* clock, Image* top, Image* middle, Image* bottom, const str& font,
                 int fontSize, const TColor& color, int textWidth, float endAlpha,
                 int extraHeight)
    : mEndAlpha(endAlpha),
      mVoice(voice),
      mTop(top),
      mMiddle(middle),
      mBottom(bottom),
      mVoiced(static_cast<bool>(voice)) {
  FatalIf(!top || !middle || !bottom, "Speech balloon without its top, middle or bottom image");

  // A voiced line stays up exactly as long as its voice speaks.
  uint32_t showTime = NonNegative(showMs);
  if (mVoice && mVoice->GetSound()) showTime = mVoice->GetSound()->GetLengthMs();
  mShowTimer = CreateBasicSequencer(showTime, 0, clock, /*oneShot=*/true, /*paused=*/false);
  mFadeTimer =
      CreateBasicSequencer(NonNegative(fadeMs), 0, clock, /*oneShot=*/true, /*paused=*/true);

  mText = TTextGraphic::Create(text, textWidth, kTextBoxHeight, TTextGraphic::kAlignHCenter,
                               font, fontSize, color);
  TRect bounds;
  mText->GetTextBounds(bounds, 1.0f);
  mTextHeight = bounds.bottom - bounds.top;

  const int topH = top->GetSourceSize().y;
  const int midH = middle->GetSourceSize().y;
  const int bottomH = bottom->GetSourceSize().y;

  // Halves are taken in floats so that the pieces abut exactly whatever their heights.
  mTopPosition = TVec2(float(anchor.x), float(anchor.y) + float(topH) * 0.5f);
  mMiddlePosition = mTopPosition + TVec2(0, float(topH) * 0.5f) + TVec2(0, float(midH) * 0.5f);

  // Enough middle tiles to cover the text plus the extra height, rounded up; none when
  // that height is not positive (or the middle piece has no height to tile with).
  const int covered = mTextHeight + midH + extraHeight - 1;
  mTileCount = (midH > 0 && covered > 0) ? uint32_t(covered / midH) : 0u;

  mBottomPosition = mMiddlePosition + TVec2(0, float(mTileCount) * float(midH)) -
                    TVec2(0, float(midH) * 0.5f) + TVec2(0, float(bottomH) * 0.5f);

  // The text box is textWidth wide about the anchor; an odd width leaves the extra pixel
  // on the right.
  mTextRect.left = anchor.x - textWidth / 2;
  mTextRect.right = anchor.x + (textWidth + 1) / 2;
  mTextRect.top = int(std::trunc(mMiddlePosition.y - float(midH) * 0.5f)) + extraHeight;
  mTextRect.bottom = mTextRect.top + mTextHeight;

  if (!anchorIsTop) {
    // Lift everything so that the bottom piece's lower edge lies on the anchor.
    const float shift = float(bottomH) * 0.5f + mBottomPosition.y - float(anchor.y);
    mTopPosition.y -= shift;
    mMiddlePosition.y -= shift;
    mBottomPosition.y -= shift;
    const int shiftRows = int(std::trunc(shift));
    mTextRect.top -= shiftRows;
    mTextRect.bottom -= shiftRows;
  }

  Update();
}

Balloon::~Balloon() {
  TTextGraphic::Destroy(mText);
  mText = nullptr;
  if (mVoice) mVoice->Stop();
  mVoice.reset();
  mShowTimer.reset();
  mFadeTimer.reset();
}

bool Balloon::Update() {
  mShowTimer->Update();
  // The fade of a voiced balloon begins on the update that finds its show time over.
  if (mVoiced && !mFading && mShowTimer->IsFinished()) {
    mFading = true;
    mFadeTimer->Resume();
  }
  mFadeTimer->Update();
  if (mVoice && mVoice->IsStopped()) mVoice.reset();
  return !mShowTimer->IsFinished();
}

float Balloon::GetAlpha() const {
  // A fade timer of no duration reads as finished before it ever ran: only a fade that
  // has begun counts.
  const float progress = mFading ? mFadeTimer->GetProgress() : 0.0f;
  return MapRange(progress, 0.0f, 1.0f, 1.0f, mEndAlpha);
}

void Balloon::Draw() {
  const float alpha = GetAlpha();
  mTop->DrawScaled(mTopPosition, 1.0f, alpha);
  const float midH = float(mMiddle->GetSourceSize().y);
  TVec2 tile = mMiddlePosition;
  for (uint32_t i = 0; i < mTileCount; ++i) {
    mMiddle->DrawScaled(tile, 1.0f, alpha);
    tile.y += midH;
  }
  mBottom->DrawScaled(mBottomPosition, 1.0f, alpha);
  mText->Draw(mTextRect, 1.0f, 0, alpha, nullptr);
}

void Balloon::StopVoice() {
  if (mVoice) mVoice->Stop();
}

}  // namespace morvanto
