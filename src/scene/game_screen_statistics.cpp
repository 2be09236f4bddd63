// The statistic screen at the end of a scene: its texts (the time played, the hints used,
// the card test's and the channel game's own lines), the window drawn over the scene, and
// the award: the stars the scene pays pop in one after the other in rows of seven.
#include "scene/game_screen.h"

#include <algorithm>
#include <cstdio>

#include "fw/renderer.h"
#include "scene/scene_effects.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// These names must match the sets in the scene's content. Their lookups pass true and test the
// result for null, so a line the scene lacks is skipped.
constexpr const char* kHeading = "statistic_screen_heading";
constexpr const char* kTextArea = "statistic_screen_textarea";
constexpr const char* kHints = "statistic_screen_hints";
constexpr const char* kHintsContent = "statistic_screen_hints_content";
constexpr const char* kTime = "statistic_screen_time";
constexpr const char* kTimeContent = "statistic_screen_time_content";
constexpr const char* kStars = "statistic_screen_stars";
constexpr const char* kWindowMiddle = "statistic_screen_pr_debriefingwindowmiddle";

// The statistic window's text lines, drawn over its middle.
const char* const kStatisticLines[] = {
    kHeading,
    "statistic_screen_narrow_text_line1",
    "statistic_screen_narrow_text_line1_content",
    "statistic_screen_narrow_text_line2",
    "statistic_screen_narrow_text_line2_content",
    "statistic_screen_narrow_text_line3",
    "statistic_screen_narrow_text_line3_content",
    kTextArea,
    kHints,
    kHintsContent,
    kTimeContent,
    kTime,
    kStars};

// Award stars: rows of seven from (425, 400), 50 px apart; no more rows than the screen
// shows (the stars beyond are paid, not drawn).
constexpr int kStarsPerRow = 7;
// Eight rows of seven draw at most 56 stars; the last row stands at y = 400 + 7 * 50 = 750.
constexpr int kMaxAwardRows = 8;
constexpr float kStarsLeft = 425, kStarsTop = 400, kStarStep = 50;
constexpr uint32_t kAwardStarMs = 800;
// Added on each AnimateAwardStars call, so the turning speed follows the call rate and not the
// clock.
constexpr float kSpinStep = 0.05f;

std::string Unsigned(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%u", value);
  return text;
}

std::string NarrowLine(int line, bool content) {
  char name[64];
  std::snprintf(name, sizeof(name), content ? "statistic_screen_narrow_text_line%d_content"
                                            : "statistic_screen_narrow_text_line%d",
                line);
  return name;
}

// Without an animation or a sequencer the answer is no. A BasicSequencer must be one-shot; a
// sequencer of another class is accepted without that test.
bool CanFinish(const boost::shared_ptr<KeyedAnimation>& animation) {
  const boost::shared_ptr<Sequencer> sequencer =
      animation ? animation->GetSequencer() : boost::shared_ptr<Sequencer>();
  if (!sequencer) return false;
  const auto* basic = dynamic_cast<const BasicSequencer*>(sequencer.get());
  return basic == nullptr || basic->IsOneShot();
}

}  // namespace

void GameScreen::CheckStatisticScreen() {
  if (!mHasStatisticScreen) return;
  // The statistics last as long as the background's animation and the award as long as
  // the toucan's: without them the scene would never leave.
  for (const char* name : {kStatisticBackground, kStatisticToucan}) {
    VisualItemSet* set = mSceneItems->GetSet(name);
    // An empty set fails before its animation is asked for.
    FatalIf(set->GetItemCount() == 0 || !CanFinish(set->GetTransparencyAnimation()),
            "The statistic screen's set '%s' needs a one-shot transparency animation", name);
  }
}

// Call it once per finished play: outside the outro each call adds the play time to the profile's
// total, and for the channel game it pays the stars too. The branches fill the texts by screen
// name; those that do not return early leave their star count in award for the common end, which
// sets up what AnimateAwardStars and DrawAwardStars use.
void GameScreen::BuildStatisticTexts() {
  GameState* state = GameState::Instance();
  auto set = [this](const std::string& name) { return mSceneItems->GetSet(name, true); };
  auto show = [&](const std::string& name, const std::string& text) {
    if (VisualItemSet* s = set(name))
      if (VisualItem* first = s->GetItem(0)) first->SetText(text);
  };
  auto hide = [&](const std::string& name) {
    if (VisualItemSet* s = set(name)) s->SetEnabled(false);
  };
  auto hideLines = [&] {
    hide(kTextArea);
    for (int line = 1; line <= 3; ++line) {
      hide(NarrowLine(line, false));
      hide(NarrowLine(line, true));
    }
  };
  const bool failed = mCounters.failed != 0;

  // A card test the player had solved for him took no time of his.
  const bool cardTest = mScreenName == "cardtest";
  uint32_t seconds = mCounters.playSeconds > 0 ? uint32_t(mCounters.playSeconds) : 0u;
  if (cardTest && mRecord.cardTestFlag == 1) seconds = 0;
  // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds. Below an hour the text without
  // hours is used.
  const uint32_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  const std::string time = h > 0 ? GetScreenText("time_as_hours", Unsigned(h), Unsigned(m), Unsigned(s))
                                 : GetScreenText("time_as_minutes", Unsigned(m), Unsigned(s));
  ProgressRecord& progress = state->Record();
  auto addPlaySeconds = [&] {
    // Stops at UINT32_MAX instead of wrapping; the room left is compared before adding, since the
    // sum itself could overflow.
    progress.playSeconds = seconds > UINT32_MAX - progress.playSeconds ? UINT32_MAX
                                                                       : progress.playSeconds + seconds;
  };

  int64_t award = 0;
  if (cardTest) {
    addPlaySeconds();
    show(kHeading, GetScreenText("card_test_statistics_heading"));
    show(NarrowLine(1, false), GetScreenText("statistic_time"));
    show(NarrowLine(1, true), time);
    show(NarrowLine(2, false), GetScreenText("card_test_used_cheats"));
    show(NarrowLine(2, true), Unsigned(uint32_t(mRecord.cardTestInts[2])));
    show(NarrowLine(3, false), GetScreenText("card_test_mistakes"));
    show(NarrowLine(3, true), Unsigned(uint32_t(mRecord.cardTestInts[1])));
    for (const char* name : {kTimeContent, kHints, kHintsContent, kTime, kStars, kAwardStarSet})
      hide(name);
    char promotion[48];
    // The level picks the text key, so level 3 asks for "card_test_promotion_3"; that text is then
    // passed into the pass text.
    std::snprintf(promotion, sizeof(promotion), "card_test_promotion_%d", int(progress.level));
    show(kTextArea, GetScreenText("card_test_finish_pass", GetScreenText(promotion)));
    return;  // a card test awards no stars
  }
  if (mScreenName == "channel") {
    hideLines();
    if (failed) show(kHeading, GetScreenText("statistic_heading_fail"));
    hide(kHintsContent);
    show(kHints, GetScreenText("statistic_stars"));
    hide(kStars);
    addPlaySeconds();
    show(kTimeContent, time);
    const int32_t stars = mRecord.channelInts[2];
    // Paid here from the game's own count. The last branch only shows its stars, by the same
    // calculation CompleteScene pays with.
    state->AddStars(stars);
    award = stars;
  } else if (mScreenName == "outro") {
    return;
  } else {
    hideLines();
    addPlaySeconds();
    show(kTimeContent, time);
    // The general hint count goes in first; pexeso and kufr replace it below with a counter of
    // their own.
    show(kHintsContent, Unsigned(uint32_t(std::max(0, mCounters.hintsUsed))));
    if (failed) show(kHeading, GetScreenText("statistic_heading_fail"));
    if (mScreenName == "pexeso") {
      show(kHints, GetScreenText("pexeso_statistic_hints"));
      show(kHintsContent, Unsigned(uint32_t(mRecord.minigameCounters[0])));
    } else if (mScreenName == "kufr") {
      show(kHints, GetScreenText("kufr_statistic_hints"));
      show(kHintsContent, Unsigned(uint32_t(mRecord.minigameCounters[1])));
    }
    award = GetSceneStarCount();
  }

  // The award stars, in rows of seven; the last row holds the rest.
  VisualItemSet* awardSet = set(kAwardStarSet);
  // The set itself stays hidden: the stars are drawn from a copy of its image, so the additive
  // blend below leaves the set's own image alone.
  if (awardSet != nullptr) awardSet->SetEnabled(false);
  const Image* image = VisualItemSet::GetCurrentImage(awardSet);
  mAwardStarImage.reset(Image::DeepCopy(image));
  if (mAwardStarImage) mAwardStarImage->SetBlendMode(TRenderer::kBlendAdditive);
  // A negative award draws nothing, and 60 stars are cut to 56.
  const int64_t count = std::min<int64_t>(std::max<int64_t>(award, 0), kStarsPerRow * kMaxAwardRows);
  mAwardStars.clear();
  for (int64_t i = 0; i < count; ++i) {
    AwardStar star;
    // Star 9 falls in column 2 of row 1, at (525, 450).
    star.position = TVec2(kStarsLeft + kStarStep * float(i % kStarsPerRow),
                          kStarsTop + kStarStep * float(i / kStarsPerRow));
    mAwardStars.push_back(star);
  }
  // No star has come yet; AnimateAwardStars takes a negative index as the sign to bring the first
  // without waiting.
  mAwardedIndex = -1;
  mAwardPopScale = 0.0f;
  mAwardSequencer.reset(new BasicSequencer(kAwardStarMs, 0, ModalClock(), ModalTime(), true, false));
  if (ExtendedSoundManager* sounds = ExtendedSoundManager::GetInstance()) sounds->FadeOutMusic(1);
}

// mAwardedIndex is the star now popping in; those below it have settled. Each time the sequencer
// finishes, the index moves on and the sequencer restarts for the next star.
void GameScreen::AnimateAwardStars() {
  if (!mAwardSequencer) return;
  mAwardSequencer->Update();
  mAwardSpin += kSpinStep;
  if (!mAwardSequencer->IsFinished()) {
    if (mAwardedIndex < 0) {
      // The first star comes at once.
      if (mAwardSequencer->IsRunning()) mAwardSequencer->Finish();
    } else {
      const float p = mAwardSequencer->GetProgress();
      // The size grows to 1.5 at half time and shrinks to 0.5 at the end: 0.75 at p = 0.25, 1.0 at
      // p = 0.75. Both formulas meet at 1.5, so there is no jump.
      mAwardPopScale = p < 0.5f ? 3.0f * p : 2.0f * (1.0f - p) + 0.5f;
    }
  }
  if (!mAwardSequencer->IsFinished()) return;
  const int count = int(mAwardStars.size());
  if (mAwardedIndex >= count) return;
  ++mAwardedIndex;
  VisualItemSet* awardSet = mSceneItems->GetSet(kAwardStarSet, true);
  if (awardSet != nullptr) awardSet->SetEnabled(false);
  // After the last star the index equals the count, so that star too is drawn as settled, and
  // later calls return before moving the index again.
  if (mAwardedIndex >= count) return;
  // The next star: a puff where it lands.
  mAwardPopScale = 0.0f;
  if (awardSet != nullptr && VisualItemSet::GetCurrentImage(awardSet) != nullptr) {
    awardSet->SetPosition(mAwardStars[size_t(mAwardedIndex)].position);
    AddParticleFollower(*mEffects, "particleeffects/star_pop.lua", awardSet, 500, 1000, false);
  }
  PlayFromDatabase("circle_particle", false, 1.0f, 0, 0);
  mAwardSequencer->Restart();
}

void GameScreen::DrawAwardStars() {
  if (!mAwardStarImage) return;
  // At -1 nothing is drawn; at the end the index equals the count and is brought back to the last
  // star.
  const int last = std::min(mAwardedIndex, int(mAwardStars.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    const AwardStar& star = mAwardStars[size_t(i)];
    if (i < mAwardedIndex) {
      mAwardStarImage->DrawAt(star.position, TVec2(star.scale, star.scale), star.alpha, mAwardSpin);
    } else {
      // The popping star fades in with its size: scale 0.6 gives alpha 0.6, and from 1 up to 1.5
      // it is opaque.
      const float alpha = std::min(1.0f, std::max(0.0f, mAwardPopScale));
      mAwardStarImage->DrawAt(star.position, TVec2(mAwardPopScale, mAwardPopScale), alpha, 0.0f);
    }
  }
  // Undoes the stars' additive blend, so that it does not carry over to what is drawn next.
  if (TRenderer* renderer = TRenderer::GetInstance()) renderer->SetBlendMode(TRenderer::kBlendNormal);
}

void GameScreen::DrawStatisticWindow() {
  // The middle goes first, 12 pixels off its own place, so that the lines lie over it. A missing
  // set, image or item is passed over.
  if (VisualItemSet* middle = mSceneItems->GetSet(kWindowMiddle, true))
    if (Image* image = VisualItemSet::GetCurrentImage(middle))
      image->DrawAt(image->GetPosition() + TVec2(0, 12), image->GetScale(), 1.0f, 0.0f);
  // The lines are drawn on whatever layers they have: content keeps them off the scene's
  // own layer, so that they show with the window only.
  for (const char* name : kStatisticLines)
    if (VisualItemSet* set = mSceneItems->GetSet(name, true))
      if (VisualItem* item = set->GetItem(0)) item->Draw(item->GetVisibilityLayers(), true, 0);
}

}  // namespace morvanto
