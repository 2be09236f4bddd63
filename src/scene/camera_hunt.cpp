/*
 * Moves a camera overlay with the mouse, judges each click as a photograph and keeps the scene
 * blurred around the viewfinder. OnClick refuses a shot while the flash timer runs; otherwise it
 * restarts the timer, picks a target by position and hands its set to FindGameplay, whose answer
 * decides the marking and the end of the scene. CreateTextures must have prepared the small blur
 * texture before DrawOverlay can stretch it over the screen. The flash timer is shared: OnClick
 * restarts it, Animate updates it and BatteryClip turns its progress into a window.
 */
#include "scene/camera_hunt.h"

#include <algorithm>

#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/sprite.h"
#include "fw/texture.h"
#include "scene/cursor_manager.h"
#include "scene/gameplay_mode.h"
#include "scene/manipulable_item.h"
#include "shell/constants.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// The camera's sets are authored about this point.
const TVec2 kAuthoredCentre(400, 300);
// The battery blinks (dim, then back) once when a shot comes too early.
const TVec3 kBatteryDim(0.1f, 1, 1), kBatteryLit(1, 1, 1);
constexpr uint32_t kBatteryBlinkMs = 800;
// The viewfinder's screen lights up for a moment at every shot.
constexpr uint32_t kLcdInMs = 50, kLcdHoldMs = 250, kLcdOutMs = 100;
// The battery's charge shows through a window that slides over it as the flash charges:
// its width and how far it travels.
constexpr float kBatteryTravel = 45, kBatteryLeft = 22, kBatteryRight = 23, kBatteryHalfHeight = 9;
// The blurred copy of the scene: drawn 16 times its size over the screen's centre; the
// nine taps that shrink the scene (the centre weighs more).
constexpr float kBlurScale = 16.0f;
const TVec2 kScreenCentre(512, 384);
constexpr float kCentreTap = 0.5f, kSideTap = 0.2f;
// The blurred scene set's picture is kept at this scale and centre.
constexpr float kBlurredSceneScale = 4.05f;
const TVec2 kBlurredSceneCentre(517, 329);
const TColor kPhotographedColour(1, 0, 0, 1);
// The camera's layer of the scene.
constexpr int kCameraLayer = 8;

void DrawTexture(const boost::shared_ptr<TTexture>& texture, const TVec2& centre, float scale,
                 float alpha) {
  boost::shared_ptr<TSprite> sprite = TSprite::Create(0, texture);
  sprite->Draw(Image::MakeDrawSpec(centre, alpha, scale, 0));
}

void DrawCurrentImage(const VisualItemSet* set) {
  if (const Image* image = VisualItemSet::GetCurrentImage(set)) image->Draw();
}

}  // namespace

bool GameScreen::CameraHuntTextureListener::Run() {
  if (mHunt == nullptr) return false;
  mHunt->CreateTextures();
  return true;
}

GameScreen::CameraHunt::CameraHunt(GameScreen* screen, ScreenRecord* record, const std::string& name,
                                   const boost::shared_ptr<Group>& group)
    : FindGameplay(screen, record, name, kCameraMode, group, 0) {
  mCursorShown = false;
  VisualItemManager* scene = screen->GetSceneManager();
  // Shifting by (-400, -300) brings the authored centre to (0, 0), so that placing a set at the
  // mouse later puts that centre under the mouse.
  const TVec2 toOrigin(-kAuthoredCentre.x, -kAuthoredCentre.y);
  mCameraMask = scene->GetSet("camerahunt_ef_cameramask");
  mCameraMask->Move(toOrigin);
  mLcdFrame = scene->GetSet("camerahunt_ef_lcdbb");
  mShotFlash = scene->GetSet("camerahunt_pr_click");
  mBatteryStatus = scene->GetSet("camerahunt_pr_batterystatus");
  mBatteryFrame = scene->GetSet("camerahunt_pr_batteryframe");
  mSight = scene->GetSet("camerahunt_ef_sight");
  for (VisualItemSet* set : {mLcdFrame, mShotFlash, mBatteryStatus, mBatteryFrame, mSight}) {
    set->SetEnabled(false);
    set->Move(toOrigin);
  }
  const Image* lcd = VisualItemSet::GetCurrentImageChecked(mLcdFrame);
  mLcdWidth = lcd->GetSourceSize().x;
  mLcdHeight = lcd->GetSourceSize().y;
  // A difference between two points of the same image, so the move to the origin does not alter
  // it. DrawOverlay subtracts it from the mouse point to place the sharp area.
  mLcdOffset = lcd->GetTopLeft() - lcd->GetPosition();
  mSightSize = VisualItemSet::GetCurrentImageChecked(mSight)->GetSize();

  TClock* clock = GetParentModalClock(screen);
  mFlashTimer.reset(new BasicSequencer(kFlashChargeMs, 0, clock, clock ? clock->GetTime() : 0, true,
                                       false));

  mBlurredScene = scene->GetSet(screen->GetScreenName() + "_pr_blurred", true);
  if (mBlurredScene == nullptr) mBlurredScene = scene->GetSet("camerahunt_ef_defaultblurred");
  mBlurredScene->SetEnabled(false);
  mBlurredScene->SetSelectable(false);

  // The hunt owns the listener and the platform gets a bare pointer, so the destructor has to
  // withdraw it before mListener is destroyed.
  mListener.reset(new CameraHuntTextureListener(this));
  if (TPlatform* platform = TPlatform::GetInstance()) platform->AdoptTextureRefreshListener(mListener.get());
}

GameScreen::CameraHunt::~CameraHunt() {
  mBlurTexture.reset();
  TPlatform* platform = TPlatform::GetInstance();
  if (platform != nullptr) platform->ShowCursor(true);
  mCameraMask->SetEnabled(false);
  if (CursorManager::GetInstance() != nullptr) CursorManager::SetCursorVisible(true);
  mFlashTimer.reset();
  // The platform does not own its listeners: this one goes with the hunt.
  mListener->Clear();
  if (platform != nullptr) platform->RemoveTextureRefreshListener(mListener.get());
}

// ---- the blur ---------------------------------------------------------------------------------

void GameScreen::CameraHunt::CreateTextures() {
  // Dropped first: when no renderer or texture can be had, the early return leaves no blur and
  // DrawOverlay skips it.
  mBlurTexture.reset();
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr) return;
  boost::shared_ptr<TTexture> large = TTexture::Create(kBlurSourceWidth, kBlurSourceHeight, 0);
  boost::shared_ptr<TTexture> small = TTexture::Create(kBlurWidth, kBlurHeight, 0);
  if (!large || !small) return;
  // The mapping modes are put back at the end. There is no return in between, so this also holds
  // when a render target cannot be begun.
  const int mapU = renderer->GetTextureMapModeU(), mapV = renderer->GetTextureMapModeV();
  renderer->SetTextureMapMode(TRenderer::kMapClamp, TRenderer::kMapClamp);
  if (renderer->BeginRenderTarget(large)) {
    if (renderer->Begin2d()) {
      mScreen->GetSceneManager()->Draw(1);
      renderer->End2d();
    }
    renderer->EndRenderTarget();
  }
  renderer->SetTextureMapMode(TRenderer::kMapClamp, TRenderer::kMapClamp);
  if (renderer->BeginRenderTarget(small)) {
    if (renderer->Begin2d()) {
      // At scale 1/16 the 1024 x 768 picture is 64 x 48 and fills the target. The draws are
      // centred at x 31 to 33 and y 23 to 25; one pixel of shift here becomes 16 on the screen.
      for (int dy = 1; dy >= -1; --dy)
        for (int dx = 1; dx >= -1; --dx)
          DrawTexture(large, TVec2(float(kBlurWidth / 2 + dx), float(kBlurHeight / 2 + dy)),
                      1.0f / kBlurScale, dx == 0 && dy == 0 ? kCentreTap : kSideTap);
      renderer->End2d();
    }
    renderer->EndRenderTarget();
  }
  renderer->SetTextureMapMode(mapU, mapV);
  mBlurTexture = small;
}

// Needs a renderer and a blur texture, both checked by DrawOverlay. The picture is drawn in the
// same place for each strip and the clip picks the part, so the strips fit together.
void GameScreen::CameraHunt::DrawBlurStrip(const TRect& clip) const {
  TRenderer* renderer = TRenderer::GetInstance();
  const bool clipped = !clip.IsEmpty();
  if (clipped) renderer->PushClippingRectangle(clip);
  DrawTexture(mBlurTexture, kScreenCentre, kBlurScale, 1.0f);
  if (clipped) renderer->PopClippingRectangle();
}

// ---- the shot ---------------------------------------------------------------------------------

bool GameScreen::CameraHunt::IsCharged() const { return !mFlashTimer || mFlashTimer->IsFinished(); }

// Truncates the corner first, then adds the truncated size, so the size does not vary with the
// mouse. A 151 x 100 sight at (500, 400) gives left 424 (from 424.5), top 350, right 575, bottom
// 450.
TRect GameScreen::CameraHunt::Viewfinder(const TPoint& point) const {
  const int left = int(float(point.x) - mSightSize.x / 2);
  const int top = int(float(point.y) - mSightSize.y / 2);
  return TRect(left, top, left + int(mSightSize.x), top + int(mSightSize.y));
}

// The set passed in is ignored, since the target comes from positions inside the viewfinder. A
// miss still reaches the base class, with a null set.
bool GameScreen::CameraHunt::OnClick(const TPoint& point, VisualItemSet* /*set*/) {
  TClock* clock = GetParentModalClock(mScreen);
  // An early click returns before Restart, so repeated clicking does not prolong the charge.
  if (!IsCharged()) {
    PlayFromDatabase("bad_camera_sound", false, 1.0f, 0, 0);
    mBatteryStatus->SetTintAnimation(CreatePulseAnimation(kBatteryDim, kBatteryLit, kBatteryBlinkMs, 1, clock));
    return false;
  }
  const TRect view = Viewfinder(point);
  PlayFromDatabase("photo_shot", false, 1.0f, 0, 0);
  PlayFromDatabase("photo_flash_charge", false, 1.0f, 0, 0);
  mFlashTimer->Restart();
  mShotFlash->SetEnabled(true);
  if (VisualItem* status = mBatteryStatus->GetItem(0)) status->SetClipEnabled(true);

  // At most one item per shot: the first in list order that is still to be found wins, even if
  // another lies nearer the middle. Right and bottom edges are outside: in a view from 424 to 575,
  // x 424 counts and 575 does not.
  ManipulableItem* photographed = nullptr;
  for (ManipulableItem* item : mItems) {
    const Image* image = VisualItemSet::GetCurrentImage(item->GetFirstSet());
    if (image == nullptr || item->GetState() != kItemToFind) continue;
    const int x = int(image->GetPosition().x), y = int(image->GetPosition().y);
    if (x >= view.left && x < view.right && y >= view.top && y < view.bottom) {
      photographed = item;
      PlayFromDatabase("photo_shot_right", false, 1.0f, 0, 0);
      break;
    }
  }

  mLcdFrame->SetEnabled(true);
  if (const Image* sight = VisualItemSet::GetCurrentImage(mSight)) mLcdFrame->SetPositionRelative(sight->GetTopLeft());
  // Old fades are dropped so that they do not pile up. The new one takes 50 + 250 + 100 = 400 ms,
  // less than the 1000 ms charge.
  mLcdFrame->GetTransparencyAnimations().clear();
  mLcdFrame->AddTransparencyAnimation(CreateFadeInOutAnimation(kLcdInMs, kLcdHoldMs, kLcdOutMs, clock));

  VisualItemSet* first = photographed ? photographed->GetFirstSet() : nullptr;
  const bool found = FindGameplay::OnClick(point, first);
  // The last photograph ends the hunt: OnCompleted has given the colours and the cursor
  // back, and neither is taken away again.
  const bool completedNow = IsCompleted();
  if (found) {
    MarkPhotographed(first, !completedNow);
    if (completedNow) mScreen->CompleteScene(true);
  }
  if (!completedNow) {
    mScreen->SetSystemCursorShown(false);
    if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(false);
  }
  return found;
}

// With `red` false the colour is left as it is, not reset. A null set is ignored, so callers may
// pass an item's first set unchecked.
void GameScreen::CameraHunt::MarkPhotographed(VisualItemSet* set, bool red) const {
  if (set == nullptr) return;
  set->SetEnabled(true);
  set->SetSelectable(false);
  if (red) set->SetColor(kPhotographedColour);
  set->SetFound(true);
}

void GameScreen::CameraHunt::OnCompleted() {
  ResetItemColours();
  mScreen->SetSystemCursorShown(true);
  if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(true);
}

void GameScreen::CameraHunt::ResetItemColours() {
  for (ManipulableItem* item : mItems)
    if (VisualItemSet* set = item->GetFirstSet()) set->SetColor(kColorWhite);
}

void GameScreen::CameraHunt::RestoreState() {
  FindGameplay::RestoreState();
  // The blur is a still picture, rendered here ahead of the marking below; OnClick does not renew
  // it.
  CreateTextures();
  // A finished hunt shows its animals in their own colours.
  for (ManipulableItem* item : mItems)
    if (item->GetState() == kItemFound) MarkPhotographed(item->GetFirstSet(), !mCompleted);
}

// One timer ends both the charge and the shot's flash, so the flash set stays enabled for the
// whole charge.
void GameScreen::CameraHunt::Animate() {
  if (!mFlashTimer) return;
  mFlashTimer->Update();
  if (mFlashTimer->IsFinished()) mShotFlash->SetEnabled(false);
}

// ---- the overlay ------------------------------------------------------------------------------

TRect GameScreen::CameraHunt::BatteryClip() const {
  const float p = mFlashTimer ? mFlashTimer->GetProgress() : 1.0f;
  const Image* frame = VisualItemSet::GetCurrentImage(mBatteryFrame);
  const TVec2 at = frame ? frame->GetPosition() : TVec2();
  // The window is 45 wide. With the frame at x 600, progress 0 gives 533 to 578, 0.5 gives 555 to
  // 600 and 1 gives 578 to 623, so the first and last windows touch without overlapping.
  const float shift = (1.0f - p) * kBatteryTravel;
  auto clamp = [](float v) { return v < 1.0f ? 0 : int(v); };
  return TRect(clamp(at.x - shift - kBatteryLeft), clamp(at.y - kBatteryHalfHeight),
               clamp(at.x - shift + kBatteryRight), clamp(at.y + kBatteryHalfHeight));
}

void GameScreen::CameraHunt::DrawOverlay() {
  const bool help = mScreen->IsHelpOpen();
  const TPoint mouse = mScreen->GetLastMousePoint();
  const TVec2 cursor(float(mouse.x), float(mouse.y));
  if (!help) {
    for (VisualItemSet* set : {mCameraMask, mSight, mLcdFrame, mShotFlash, mBatteryStatus, mBatteryFrame})
      set->SetPositionRelative(cursor);
  }
  // Drawn before the blur, which then covers what lies outside the viewfinder; the mask, flash and
  // battery follow on top.
  mScreen->GetSceneManager()->Draw(kCameraLayer);
  if (Image* blurred = VisualItemSet::GetCurrentImage(mBlurredScene)) {
    blurred->SetScale(TVec2(kBlurredSceneScale, kBlurredSceneScale));
    blurred->SetPosition(kBlurredSceneCentre);
  }
  TRenderer* renderer = TRenderer::GetInstance();
  if (mBlurTexture && renderer != nullptr) {
    const int mapU = renderer->GetTextureMapModeU(), mapV = renderer->GetTextureMapModeV();
    // Clamped and filtered, so that the small copy spreads smoothly.
    renderer->SetTextureMapMode(TRenderer::kMapClamp, TRenderer::kMapClamp);
    if (help) {
      DrawBlurStrip(TRect());
    } else {
      // Sharp inside the viewfinder, blurred in the four strips around it.
      const TVec2 centre = cursor - mLcdOffset;
      const int halfW = mLcdWidth / 2, halfH = mLcdHeight / 2;
      const int cx = int(centre.x), cy = int(centre.y);
      // With the centre at (500, 300) and a size of 200 x 150, the strips are y 0 to 225, y 375 to
      // 768, x 0 to 400 and x 600 to 1024. The side strips run the full height, so the corners are
      // drawn twice.
      const TRect strips[] = {TRect(0, 0, 1024, cy - halfH), TRect(0, cy + halfH, 1024, 768),
                              TRect(0, 0, cx - halfW, 768), TRect(cx + halfW, 0, 1024, 768)};
      // Near a screen edge a strip can have no area. It must be skipped, because DrawBlurStrip
      // takes an empty rectangle as the whole screen and would blur the viewfinder too.
      for (const TRect& strip : strips)
        if (strip.right > strip.left && strip.bottom > strip.top) DrawBlurStrip(strip);
    }
    renderer->SetTextureMapMode(mapU, mapV);
  }
  // The camera itself, also where no blur could be made.
  DrawCurrentImage(mCameraMask);
  // DrawCurrentImage does not look at the enabled flag, so without this check the flash would show
  // between shots as well.
  if (mShotFlash->IsEnabled()) DrawCurrentImage(mShotFlash);
  if (renderer != nullptr) {
    renderer->PushClippingRectangle(BatteryClip());
    DrawCurrentImage(mBatteryStatus);
    renderer->PopClippingRectangle();
  }
  DrawCurrentImage(mBatteryFrame);
  mScreen->SetSystemCursorShown(false);
  mScreen->GetHudManager()->Draw(kCameraLayer);
}

}  // namespace morvanto
