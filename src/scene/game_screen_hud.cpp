// The scene's HUD line: its entries, their layout, the reveal of a completed line and the
// numbered HUD sets of the HUD state, and the flights of found items to it.
#include "scene/game_screen.h"

#include <cctype>
#include <vector>

#include "scene/hud_entry.h"
#include "scene/scene_effects.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "toolkit/effect_list.h"
#include "toolkit/item_button.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// The reveal plays 4,500 ms of keys in 1,650 ms: a completed line's followers hold one
// step to the right, slide into place, overshoot by 18.9 pixels and settle.
constexpr uint32_t kRevealMs = 1650;
constexpr const char* kStarTrailParticles = "particleeffects/hud_update_star.lua";
// The star trail runs into the entry from half an entry's width to its left.
constexpr int kStarTrailLength = 63;
constexpr uint32_t kStarTrailStayMs = 2000;

// A function-local static holds the one reveal that every screen shares. It is returned by
// reference so that callers can replace or reset it in place; it is empty before
// BuildHudRevealAnimation and after ReleaseSharedState.
boost::shared_ptr<KeyedAnimation>& SharedReveal() {
  static boost::shared_ptr<KeyedAnimation> reveal;
  return reveal;
}

// The reveal's x value, where masked entries read it.
float RevealX() {
  const boost::shared_ptr<KeyedAnimation>& reveal = SharedReveal();
  // With no reveal built, the offset reads as 0.
  return reveal ? reveal->GetX() : 0.0f;
}

// A HUD set named "hud" + digits + "_..." answers its digit run, others "".
std::string HudStateDigits(const std::string& name) {
  if (name.size() <= 3 || name.compare(0, 3, "hud") != 0) return std::string();
  size_t end = 3;
  while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
  // The run needs at least one digit and an underscore right after it: "hud02_bar" answers "02",
  // while "hud_entry_tooltip" and "hud12" answer "".
  if (end == 3 || end >= name.size() || name[end] != '_') return std::string();
  return name.substr(3, end - 3);
}

}  // namespace

// ---- the HUD state ----------------------------------------------------------------------------

void GameScreen::RefreshHud() {
  FilterHudSets(*mHudItems, 0);
  for (const ItemButtonPtr& button : mHudButtons) button->UpdateSets();
  InvalidateScreen();
}

// Each digit in a set's name is a state of its own: "hud02_bar" is enabled for 0 and 2 and
// disabled for 1, and "hud12_bar" means 1 and 2, not twelve. Sets without such a prefix keep the
// state they have. The digit must lie in 0 to 9, as it is matched as a single character.
void GameScreen::FilterHudSets(VisualItemManager& manager, int digit) {
  const char wanted = char('0' + digit);
  for (const auto& named : manager.GetSets()) {
    const std::string digits = HudStateDigits(named.first);
    if (!digits.empty()) named.second->SetEnabled(digits.find(wanted) != std::string::npos);
  }
}

// ---- layout and reveal ------------------------------------------------------------------------

void GameScreen::LayoutHudEntries(bool /*flag*/, unsigned step) {
  // A step of 0 asks for the default spacing.
  if (step == 0) step = kHudStep;
  int offset = 0;
  for (size_t i = 0; i < mHudEntries.size(); ++i) {
    HudEntry* entry = mHudEntries[i];
    if (entry == nullptr) continue;
    int x = kHudDoneX;
    // The index test comes first because it guards the shift; an entry past the mask's range has
    // no done bit and stays in the line. Done entries all go to kHudDoneX and take no room, so the
    // others close up: with entry 1 of three done, entries 0 and 2 stand at kHudFirstX and
    // kHudFirstX + step.
    if (i >= HudEntryList::kMaxEntries || !(mHudDoneMask & (uint64_t(1) << i))) {
      x = kHudFirstX + offset;
      offset += int(step);
    }
    entry->SetPosition(x, kHudEntryY);
  }
}

// Key times are on the 4,500 ms scale and shrink by 1650/4500 in play: the hold up to 3200 lasts
// about 1,173 ms, and the overshoot at 4300 comes at about 1,577 ms.
void GameScreen::BuildHudRevealAnimation() {
  using Key = KeyedAnimation::KeyDescriptor;
  std::vector<Key> keys(5);
  keys[0].time = 0, keys[0].x = 126.0f;
  keys[1].time = 3200, keys[1].x = 126.0f, keys[1].mode = Key::kInitialVelocity;
  keys[2].time = 4100, keys[2].param = -100.0f, keys[2].mode = Key::kAccelerationCurve;
  keys[3].time = 4300, keys[3].x = -18.9f, keys[3].mode = Key::kInitialVelocity;
  keys[4].time = 4500;
  TClock* clock = ModalClock();
  boost::shared_ptr<Sequencer> sequencer(
      new BasicSequencer(kRevealMs, 0, clock, clock ? clock->GetTime() : 0, true, false));
  SharedReveal().reset();
  SharedReveal() = CreateAnimationFromDescriptors(keys, sequencer);
  // Entries get the function, not the animation, so they read whichever reveal is current at that
  // moment.
  HudEntry::SetRevealSource(&RevealX);
}

// The reference follows the shared pointer: it turns empty or points to another animation after a
// release or rebuild. Copy it to keep one alive.
const boost::shared_ptr<KeyedAnimation>& GameScreen::GetHudRevealAnimation() {
  return SharedReveal();
}

void GameScreen::UpdateHudAnimations() {
  if (const boost::shared_ptr<KeyedAnimation>& reveal = SharedReveal()) {
    reveal->Update();
    if (boost::shared_ptr<Sequencer> sequencer = reveal->GetSequencer()) sequencer->Update();
  }
  for (HudEntry* entry : mHudEntries.GetEntries())
    if (entry != nullptr) entry->StepPulse();
}

void GameScreen::DrawHudEntries() {
  // The queue's front is the index of the line being revealed. That entry and those after it are
  // drawn with the second flag set; -1 means no reveal is waiting.
  const int front = mHudRevealQueue.empty() ? -1 : mHudRevealQueue.front();
  for (size_t i = 0; i < mHudEntries.size(); ++i) {
    HudEntry* entry = mHudEntries[i];
    if (entry == nullptr) continue;
    entry->Draw(entry == mHudEntries.GetSelected(), front != -1 && int(i) >= front);
  }
  const boost::shared_ptr<KeyedAnimation>& reveal = SharedReveal();
  // The end of a reveal is noticed here, after the entries are drawn, so the queue advances only
  // while the HUD is being drawn.
  if (reveal && reveal->GetSequencer() && reveal->GetSequencer()->IsFinished())
    StartNextHudReveal();
}

bool GameScreen::StartNextHudReveal() {
  if (mHudRevealQueue.empty()) return false;
  // The front is the line whose reveal has just ended. A queue of 1, 3 becomes 3 and the animation
  // restarts for it; a queue of just 3 becomes empty and nothing restarts.
  mHudRevealQueue.pop_front();
  if (mHudRevealQueue.empty()) return false;
  if (SharedReveal() && SharedReveal()->GetSequencer()) SharedReveal()->GetSequencer()->Restart();
  return true;
}

// Handles at most one newly done line per call, the first whose bit is not yet in the mask, and
// answers false when there is none. Several lines done at once need several calls.
bool GameScreen::PlayStarUpdateParticles() {
  const std::vector<HudEntry*>& entries = mHudEntries.GetEntries();
  // The list's size stands for "none found".
  size_t done = entries.size();
  for (size_t i = 0; i < entries.size() && i < HudEntryList::kMaxEntries; ++i) {
    const HudEntry* entry = entries[i];
    if (entry != nullptr && entry->GetItem() != nullptr && entry->GetItem()->IsDone() &&
        !(mHudDoneMask & (uint64_t(1) << i))) {
      done = i;
      break;
    }
  }
  if (done == entries.size()) return false;

  // The bit keeps this line from being picked again and makes the next LayoutHudEntries move it to
  // kHudDoneX. The entry itself has not moved yet, so the trail below ends where it still stands.
  mHudDoneMask |= uint64_t(1) << done;
  mHudRevealQueue.push_back(int(done));
  const TPoint at = entries[done]->GetPosition();
  if (mEffects)
    AddParticleTrail(*mEffects, kStarTrailParticles, TVec2(float(at.x - kStarTrailLength), float(at.y)),
                     TVec2(float(at.x), float(at.y)), kStarTrailStayMs, false);
  boost::shared_ptr<Sequencer> sequencer = SharedReveal() ? SharedReveal()->GetSequencer()
                                                          : boost::shared_ptr<Sequencer>();
  // Only the sole line in the queue starts the animation here; one queued behind another waits for
  // StartNextHudReveal, so a running reveal is not cut short.
  if (mHudRevealQueue.size() == 1 && sequencer && sequencer->IsPaused()) sequencer->Restart();
  return true;
}

void GameScreen::ReleaseSharedState() {
  ReleaseGlobalItems();
  // Entries lose their source before the animation it reads is dropped.
  HudEntry::SetRevealSource(nullptr);
  SharedReveal().reset();
}

// ---- the HUD's to-find list -------------------------------------------------------------------

std::pair<int, int> GameScreen::BuildHudEntries(const std::vector<ManipulableItemBase*>& elements,
                                                bool flag) {
  return mHudEntries.Build(elements, flag);
}

void GameScreen::BuildHudEntriesForRange(int first, int count,
                                         const std::vector<ManipulableItem*>& items, bool flag) {
  mHudEntries.BuildForRange(first, count, items, flag);
}

void GameScreen::ClearHudEntries() { mHudEntries.Clear(); }

// A null entry clears the selection, as HandleHudClick does for a click on the selected line.
void GameScreen::SelectHudEntry(HudEntry* entry) { mHudEntries.Select(entry); }

SimplePick* GameScreen::PlayPickupFlight(VisualItemSet* set, int targetX, int targetY,
                                         const std::string& text) {
  // Without an effect list there is no flight, so callers must be ready for null.
  if (!mEffects) return nullptr;
  // The namespace is spelled out because the member of the same name hides the free function.
  return morvanto::PlayPickupFlight(*mEffects, set, targetX, targetY, text);
}

SimplePick* GameScreen::PlayItemPickupFlight(const ManipulableItem* item) {
  if (!mEffects) return nullptr;
  return morvanto::PlayItemPickupFlight(*mEffects, item);
}

}  // namespace morvanto
