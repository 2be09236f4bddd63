// The platform's cursors: a software cursor the layer draws last in every frame, and a
// hardware cursor SDL shows by itself. The hardware cursor is used whenever one could be
// made (not with the offscreen driver); the software cursor otherwise.
#include <SDL.h>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/texture.h"

namespace {

void ApplySystemCursor(bool useHardware, bool shown) {
  SDL_ShowCursor(useHardware && shown ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

void TPlatform::SetCursor(const boost::shared_ptr<TTexture>& texture, const TPoint& hotSpot,
                          bool hardware) {
  if (!hardware) {
    mSwCursor = texture;
    mSwHot = hotSpot;
  } else {
    mHwCursor = texture;
    mHwHot = hotSpot;
    SDL_Cursor* made = nullptr;
    if (texture) {
      if (SDL_Surface* s = texture->CreateSurface()) {
        made = SDL_CreateColorCursor(s, hotSpot.x, hotSpot.y);
        if (!made) WriteDbg("No hardware cursor (%s); the software cursor is drawn instead", SDL_GetError());
        SDL_FreeSurface(s);
      }
    }
    if (made) SDL_SetCursor(made);
    else if (mSdlCursor) SDL_SetCursor(SDL_GetDefaultCursor());
    if (mSdlCursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(mSdlCursor));
    mSdlCursor = made;
    mUseHardwareCursor = made != nullptr;
  }
  // Without either picture the system's own arrow stands in.
  ApplySystemCursor(mUseHardwareCursor || !mSwCursor, mCursorShown);
}

void TPlatform::ShowCursor(bool show) {
  mCursorShown = show;
  ApplySystemCursor(mUseHardwareCursor || !mSwCursor, show);
}

void TPlatform::DrawCursor() {
  if (!mCursorShown || mUseHardwareCursor || !mSwCursor) return;
  TRenderer* r = TRenderer::GetInstance();
  if (!r || !r->IsDrawing()) return;
  // Screen coordinates, unclipped, pixel for pixel, whatever the last window left set.
  const int blend = r->GetBlendMode();
  r->Flush();
  r->PushOrigin(-r->GetOrigin().x, -r->GetOrigin().y);
  r->PushClippingRectangle(TRect(0, 0, r->GetWidth(), r->GetHeight()));
  r->SetBlendMode(TRenderer::kBlendNormal);
  const float x = float(mMouse.x - mSwHot.x), y = float(mMouse.y - mSwHot.y);
  const float w = float(mSwCursor->GetWidth()), h = float(mSwCursor->GetHeight());
  const TVec2 corners[4] = {TVec2(x, y), TVec2(x + w, y), TVec2(x + w, y + h), TVec2(x, y + h)};
  r->DrawQuadTexels(mSwCursor.get(), corners, 0, 0, w, h, TColor32(255, 255, 255, 255));
  r->Flush();
  r->PopClippingRectangle();
  r->PopOrigin();
  r->SetBlendMode(blend);
}
