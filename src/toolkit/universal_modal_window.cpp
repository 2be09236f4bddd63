/*
 * Takes a message window through sliding in, resting and sliding out. Init loads the items,
 * prepares the extras of the mode and parks the window away from its home; from then on
 * OnTaskAnimate places it by the parent modal's clock and steps the stars or the reward zoom, and
 * PostDraw paints the result. mStart, mSliding and mAtRest together hold the phase, and both
 * slides share them. A fade-out request starts the way out, which ends with the window popping
 * itself.
 */
#include "toolkit/universal_modal_window.h"

#include <cmath>
#include <string>

#include "fw/renderer.h"
#include "fw/texture.h"
#include "fw/windowmanager.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/table_readers.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

UniversalModalWindow::SceneStarCountQuery gStarCountQuery = nullptr;

constexpr int kStarsPerRow = 10;
constexpr float kStarSpacing = 65.0f;
constexpr float kStarRowCentre = 406.0f;
constexpr float kStarFirstRow = 330.0f;
constexpr int kParkOffset = 1024;

}  // namespace

FW_DEFINE_WINDOW(UniversalModalWindow, TWindow)

void UniversalModalWindow::SetSceneStarCountQuery(SceneStarCountQuery query) {
  gStarCountQuery = query;
}

UniversalModalWindow::UniversalModalWindow() = default;

UniversalModalWindow::~UniversalModalWindow() {
  // The effects point at the star set that came from mItems, so they must go before the items do.
  mEffects.reset();
  mStarTimer.reset();
  // Over a scene the scene's own cursor comes back; elsewhere the system cursor stays.
  SetCursorVisible(mScene == nullptr);
  mItems.reset();
}

void UniversalModalWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mMode = ReadStyleUnsigned(&style, "extra_type", 0);
  ReadStyleUnsigned(&style, "extra_picture", 0);  // checked like the mode, not used
  mClock = GetParentModalClock(this);
  mStart = mClock ? mClock->GetTime() : 0;
  mSliding = true;
  // A fade-out request made while no dialog took it is not for this one.
  ClearFadeoutRequest();

  TWindowManager* wm = TWindowManager::GetInstance();
  TWindow* scene = wm->GetRoot()->GetChildWindow("game_screen_window", -1);
  // Only a window of the registered scene screen class counts. Otherwise mScene stays null, which
  // means no stars.
  if (scene && GetSceneScreenClassId() && scene->IsKindOf(GetSceneScreenClassId())) mScene = scene;

  const std::string directory = style.GetString("umw_images_directory", "");
  mItems.reset(new VisualItemManager());
  mItems->LoadItemsFromStyle(&style, "umw_items", directory, -1, false);
  // Such sets, "umw_pr_reward0" for one, start hidden; the reward picture is enabled once the
  // window has come to rest.
  for (const auto& entry : mItems->GetSets())
    if (entry.first.compare(0, 4, "umw_") == 0) entry.second->SetEnabled(false);
  mItems->SetClock(mClock);

  if (mMode == kAwardStars) SetUpAwardStars();
  if (mMode == kRewardPicture) SetUpRewardPicture();

  mEffects.reset(new EffectList(mClock));
  SetCursorVisible(true);

  // Home has to be read before the window is parked, because both slides are measured from it.
  mHome = TPoint(GetWindowRect().left, GetWindowRect().top);
  SetWindowPos(mHome.x + kParkOffset, mHome.y + kParkOffset);
  if (mClock) mClock->Start();
  StartWindowAnimation(10, true, false, false);
}

void UniversalModalWindow::SetUpAwardStars() {
  FatalIf(!TTexture::Get("images/star.png", 0), "Incorrect texture file name star.png");
  mStarSet = mItems->GetSet("umw_pr_awardstar");
  mStarSet->Move(TVec2(-512, -386));
  mStarImage = VisualItemSet::GetCurrentImageChecked(mStarSet);
  const unsigned n = gStarCountQuery && mScene ? gStarCountQuery(mScene) : 0;
  // Rounds up: 23 stars give (23 + 9) / 10 = 3 rows, and 0 stars give none, so the loops are
  // skipped.
  const unsigned rows = (n + kStarsPerRow - 1) / kStarsPerRow;
  for (unsigned r = 0; r < rows; ++r) {
    // The last row takes what is left, 23 - 10 * 2 = 3 stars in that case.
    const unsigned inRow = r + 1 < rows ? kStarsPerRow : n - kStarsPerRow * (rows - 1);
    for (unsigned k = 0; k < inRow; ++k) {
      // A row of 3 has its stars at x = 341, 406 and 471.
      Star s;
      // Each row is centred on the same x.
      s.position = TVec2(kStarRowCentre - 32.5f * float(inRow) + kStarSpacing * float(k) + 32.5f,
                         kStarFirstRow + kStarSpacing * float(r));
      mStars.push_back(s);
    }
  }
  // One timer serves all stars, each owning an equal slice of its progress: 5 stars take 3000 ms.
  mStarTimer = CreateBasicSequencerAt(n * kStarMs, 0, mClock, 0, true, false);
}

void UniversalModalWindow::SetUpRewardPicture() {
  GameState* state = GameState::Instance();
  std::string name = state ? state->GetRewardPictureName() : std::string();
  // Without a stored name the visit chooses the picture: visit 3 looks for "umw_pr_reward3". If
  // that set and "umw_pr_reward0" are both missing, mReward stays null and the zoom is skipped.
  if (name.empty()) name = "umw_pr_reward" + std::to_string(state ? state->SelectedVisitId() : 0);
  mReward = mItems->GetSet(name, true);
  if (!mReward) mReward = mItems->GetSet("umw_pr_reward0", true);
  if (mReward) {
    mReward->SetEnabled(false);
    mReward->SetPosition(TVec2(80, 300));
  }
}

void UniversalModalWindow::SpawnStar(Star& star) {
  // Marked at once, since StepAwardStars comes by here on each frame of the star's first half.
  star.spawned = true;
  // All stars share this one set, and the particle emitter follows it. The 500 ms of emission are
  // shorter than the 600 ms slice of a star.
  mStarSet->SetPosition(star.position);
  mEffects->Add(new ParticlesEffect("particleeffects/star_pop.lua", mStarSet, 500, 1000, mClock,
                                    false, "", TColor(1, 1, 1, 1), 1.0f, 25, false));
  mEffects->AddFront(new SimplePlace(mStarSet, 3000, 300, 0.75f, 1.0f, 0.5f, mClock, false, ""));
  PlayFromDatabase("circle_particle", false, 1.0f, 0, 0);
}

void UniversalModalWindow::StepAwardStars() {
  const bool finishedBefore = mStarTimer->IsFinished();
  mStarTimer->Update();
  const bool justFinished = !finishedBefore && mStarTimer->IsFinished();
  mSpin += 0.05f;
  // Keeps the spin from 0 up to 1, so 0.98 + 0.05 becomes 0.03. This stands before the return so
  // that the stars go on turning after the timer has ended.
  mSpin -= std::floor(mSpin);
  // Once the stars have all come, each keeps the size of its last step.
  if (mStarTimer->IsFinished() || justFinished) return;
  const float p = mStarTimer->GetProgress();
  const float n = float(mStars.size());
  for (size_t j = 0; j < mStars.size(); ++j) {
    const float from = float(j) / n, to = float(j + 1) / n;
    if (p < from || p >= to) continue;
    // h runs from 0 to 1 within the star's slice. With 5 stars and p = 0.5, star 2 owns 0.4 to 0.6
    // and h is 0.5. The size grows to 0.5 in the first half and shrinks to 1/3 in the second; both
    // formulas give 0.5 where they meet.
    const float h = (p - from) * n;
    Star& star = mStars[j];
    if (h < 0.5f) {
      if (!star.spawned) SpawnStar(star);
      star.size = h;
    } else {
      star.size = (2.0f - h) / 3.0f;
    }
  }
}

// u is the distance from home, 0 at home and 1 fully away. At 0.5 the vertical mode stands 384
// above home, the others 153 to the right and 384 below.
void UniversalModalWindow::Place(float u, bool) {
  if (mMode == kVerticalSlide)
    SetWindowPos(mHome.x, mHome.y + int(-768.0f * u));
  else
    SetWindowPos(mHome.x + int(307.2f * u), mHome.y + int(768.0f * u));
}

bool UniversalModalWindow::OnTaskAnimate() {
  TWindowManager* wm = TWindowManager::GetInstance();
  wm->InvalidateScreen();
  const uint32_t now = mClock ? mClock->GetTime() : 0;
  if (mMode == kAwardStars) StepAwardStars();
  if (mMode == kRewardPicture && mAtRest && mReward) {
    // Half scale after 250 ms, and held at 1 from 500 ms on.
    const float s = std::min(1.0f, float(now - mZoomStart) / float(kRewardZoomMs));
    mReward->SetScale(TVec2(s, s));
  }
  // Only the message window in front takes a request to close.
  const bool onTop = FindParentModal() == wm->GetTopModalWindow();
  if (IsFadeoutRequested() && onTop) {
    mAtRest = false;
    // At rest mStart is 0, so the way out needs a start time of its own. mSliding keeps later
    // frames from setting it again.
    if (!mSliding) {
      mStart = now;
      mSliding = true;
    }
    const uint32_t elapsed = now - mStart;
    if (elapsed >= kSlideMs) {
      ClearFadeoutRequest();
      // Its own modal window goes, whatever name it was opened under.
      wm->PopModal(this);
      // Leaves at once, so that nothing of the popped window is used below.
      return true;
    }
    Place(float(elapsed) / float(kSlideMs), true);
  } else if (mSliding && now - mStart < kSlideMs) {
    mAtRest = false;
    Place(1.0f - float(now - mStart) / float(kSlideMs), false);
  } else if (!mAtRest) {
    // The first frame after the slide: the picture appears at scale 0 and its zoom is timed from
    // now.
    if (mReward) {
      mReward->SetEnabled(true);
      mReward->SetScale(TVec2(0, 0));
      mZoomStart = now;
    }
    // The last slide frame seldom falls exactly on u = 0, so the window is put on its home here.
    SetWindowPos(mHome.x, mHome.y);
    mStart = 0;
    mSliding = false;
    mAtRest = true;
  }
  if (!mEffects->empty()) mEffects->Update();
  mItems->Update();
  return true;
}

void UniversalModalWindow::Draw() {}

void UniversalModalWindow::PostDraw() {
  Begin2dGuard guard;
  if (!guard) return;
  TRenderer* r = TRenderer::GetInstance();
  // The stars go beneath the items, all drawn from the one image; a star whose turn has not come
  // still has size 0.
  if (mMode == kAwardStars && mStarImage) {
    r->SetBlendMode(TRenderer::kBlendAdditive);
    for (const Star& s : mStars)
      mStarImage->DrawAt(s.position, TVec2(s.size, s.size), s.alpha, mSpin);
  }
  mItems->Draw(-1);
  mEffects->PreDraw();
  mEffects->Draw();
  guard.Release();
}

}  // namespace morvanto
