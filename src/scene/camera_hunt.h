// The camera hunt (gameplay mode 4): the player photographs the animals of the visit's
// group through a viewfinder that follows the mouse. Outside the viewfinder the scene is
// shown blurred (a 64 x 48 copy of it, drawn 16 times its size); the flash charges for a
// second between shots; an animal whose picture's centre lies inside the viewfinder at the
// shot is photographed (found, and shown in red until the hunt is over).
//
// The camera's sets come from the style's "camerahunt_items" (loaded only in this mode, on
// visibility layer 8, disabled), authored about (400, 300): the mode moves them to the
// origin and then places them at the mouse.
#pragma once

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "fw/platform.h"
#include "fw/types.h"
#include "scene/find_gameplay.h"

class TTexture;

namespace morvanto {

class Sequencer;

class GameScreen::CameraHunt : public GameScreen::FindGameplay {
 public:
  // The flash needs this long between two shots.
  static constexpr uint32_t kFlashChargeMs = 1000;
  // The blur: the scene and its copy 1/16 of its size.
  static constexpr int kBlurSourceWidth = 1024, kBlurSourceHeight = 768;
  static constexpr int kBlurWidth = 64, kBlurHeight = 48;

  // Takes the camera's sets (a missing one stops the program; the scene's own blurred
  // picture "<screen>_pr_blurred" may be missing, then "camerahunt_ef_defaultblurred" is
  // taken), moves them to the origin, starts the flash timer and listens for the renderer
  // losing its render targets.
  CameraHunt(GameScreen* screen, ScreenRecord* record, const std::string& name,
             const boost::shared_ptr<Group>& group);
  // Shows the platform's cursor again (as the cursor manager's rule allows) and stops
  // listening.
  ~CameraHunt() override;

  // A shot at the point: with the flash charged, the first animal to photograph whose
  // picture's centre lies inside the viewfinder is found; otherwise the battery blinks.
  bool OnClick(const TPoint& point, VisualItemSet* set) override;
  // Also renders the blur and shows the photographed animals again.
  void RestoreState() override;
  // The flash timer; the shot's flash goes once the timer has run.
  void Animate() override;
  // The camera at the mouse over the blurred scene (all of it blurred under the help).
  void DrawOverlay() override;
  // The photographed animals lose their red; the platform's cursor comes back.
  void OnCompleted() override;

  // Renders the scene (layer 1) and shrinks it into the blur texture.
  void CreateTextures();
  // Every animal's first set back to its own colours.
  void ResetItemColours();

  bool IsCharged() const;
  // The viewfinder of a shot at the point: the sight's size centred on it.
  TRect Viewfinder(const TPoint& point) const;
  const boost::shared_ptr<TTexture>& GetBlurTexture() const { return mBlurTexture; }
  TVec2 GetSightSize() const { return mSightSize; }
  TPoint GetLcdSize() const { return TPoint(mLcdWidth, mLcdHeight); }
  TVec2 GetLcdOffset() const { return mLcdOffset; }
  const boost::shared_ptr<Sequencer>& GetFlashTimer() const { return mFlashTimer; }
  VisualItemSet* GetShotFlash() const { return mShotFlash; }
  VisualItemSet* GetLcdFrame() const { return mLcdFrame; }
  VisualItemSet* GetBatteryStatus() const { return mBatteryStatus; }
  VisualItemSet* GetBlurredScene() const { return mBlurredScene; }
  CameraHuntTextureListener* GetTextureListener() const { return mListener.get(); }
  // The battery's clip for the flash timer's progress, around the battery frame.
  TRect BatteryClip() const;

 private:
  // A photographed animal's look: shown, not clickable, red, found.
  void MarkPhotographed(VisualItemSet* set, bool red) const;
  // The blur texture over the screen, only inside `clip` (the whole screen when empty).
  void DrawBlurStrip(const TRect& clip) const;

  std::unique_ptr<CameraHuntTextureListener> mListener;
  VisualItemSet* mSight;          // not owned
  TVec2 mSightSize;
  VisualItemSet* mCameraMask;     // not owned
  VisualItemSet* mBlurredScene;   // not owned
  VisualItemSet* mLcdFrame;       // not owned
  VisualItemSet* mShotFlash;      // not owned
  VisualItemSet* mBatteryStatus;  // not owned
  VisualItemSet* mBatteryFrame;   // not owned
  int mLcdWidth = 0, mLcdHeight = 0;
  TVec2 mLcdOffset;
  boost::shared_ptr<Sequencer> mFlashTimer;
  boost::shared_ptr<TTexture> mBlurTexture;
};

// Told by the platform when the renderer has lost and rebuilt its render targets: the
// camera hunt renders its blur again. It outlives nothing: the hunt clears it before it
// goes, and a cleared listener does nothing.
class GameScreen::CameraHuntTextureListener : public TTextureRefreshListener {
 public:
  explicit CameraHuntTextureListener(CameraHunt* hunt) : mHunt(hunt) {}
  void OnTexturesRefreshed() override { Run(); }
  // Renders the hunt's blur; answers whether the hunt is still there.
  bool Run();
  void Clear() { mHunt = nullptr; }

 private:
  CameraHunt* mHunt;
};

}  // namespace morvanto
