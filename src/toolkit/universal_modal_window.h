// The generic message window of the scenes, minigames and map (intro, reward, info and
// card-test messages): it loads its own items, slides in, and in two of its modes animates
// the stars a finished scene earned or zooms in a reward picture. Scripts close it with
// StartFadeout.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/window.h"

class TClock;

namespace morvanto {

class EffectList;
class Image;
class Sequencer;
class VisualItemManager;
class VisualItemSet;

class UniversalModalWindow : public TWindow {
  FW_DECLARE_WINDOW(UniversalModalWindow)
 public:
  enum Mode : uint32_t { kPlain = 0, kAwardStars = 1, kVerticalSlide = 2, kRewardPicture = 3 };

  UniversalModalWindow();
  ~UniversalModalWindow() override;
  void Init(TWindowStyle& style) override;
  void Draw() override;
  void PostDraw() override;
  bool OnTaskAnimate() override;

  // How many stars the scene screen shown below earned; the scene screen's code answers
  // it. Until it is set, no stars are awarded.
  using SceneStarCountQuery = unsigned (*)(TWindow* sceneScreen);
  static void SetSceneStarCountQuery(SceneStarCountQuery query);

  struct Star {
    TVec2 position;
    float size = 0;
    float alpha = 1.0f;
    bool spawned = false;
  };
  uint32_t GetMode() const { return mMode; }
  const std::vector<Star>& GetStars() const { return mStars; }
  VisualItemManager* GetItems() const { return mItems.get(); }
  VisualItemSet* GetRewardPicture() const { return mReward; }
  bool IsAtRest() const { return mAtRest; }

  static constexpr uint32_t kSlideMs = 300;
  static constexpr uint32_t kStarMs = 600;
  static constexpr uint32_t kRewardZoomMs = 500;

 private:
  void SetUpAwardStars();
  void SetUpRewardPicture();
  void StepAwardStars();
  void SpawnStar(Star& star);
  void Place(float u, bool leaving);

  uint32_t mMode = kPlain;
  TClock* mClock = nullptr;
  uint32_t mStart = 0;     // slide start; 0 at rest
  bool mSliding = false;   // mStart holds a slide's start (the clock may start at 0)
  TPoint mHome;
  bool mAtRest = false;
  TWindow* mScene = nullptr;
  std::unique_ptr<VisualItemManager> mItems;
  std::unique_ptr<EffectList> mEffects;
  VisualItemSet* mReward = nullptr;
  uint32_t mZoomStart = 0;
  VisualItemSet* mStarSet = nullptr;
  Image* mStarImage = nullptr;  // the star set's current image
  std::vector<Star> mStars;
  boost::shared_ptr<Sequencer> mStarTimer;
  float mSpin = 0;
};

}  // namespace morvanto
