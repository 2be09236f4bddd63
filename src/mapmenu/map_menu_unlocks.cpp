// What the player's rank, stars and completed scenes open on the map: the price list read
// from the style's "ranks" table, the avatar of the current rank, the player information,
// the rules that show the minigame and card-test icons, and the launches from those icons.
#include <algorithm>
#include <cstdio>

#include "mapmenu/map_menu.h"
#include "mapmenu/target_location.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"
#include "toolkit/keyed_animation.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

// Set names are this prefix plus the rank number, so rank 3 gives "mapmenu_pr_avatarrank3".
// LoadRankAvatar uses the prefix alone to collect the avatars of all ranks.
constexpr const char* kAvatarPrefix = "mapmenu_pr_avatarrank";
const TVec2 kTestPricePlace(880, 368);
// The tip bits of the minigame introductions, which the icons wait for.
constexpr uint32_t kPexesoTip = 15, kKufrTip = 16, kPuzzleTip = 17, kChannelTip = 18;
constexpr uint32_t kCardTestTip = 19;

// The 32 bytes hold any 64-bit long: at most 20 characters with the sign, plus the terminator.
std::string Number(long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%ld", value);
  return buffer;
}

// An empty set is tolerated and left as it is, but the set itself must exist.
void SetFirstItemText(VisualItemSet* set, const std::string& text) {
  if (VisualItem* first = set->GetItem(0)) first->SetText(text);
}

// A set without a transparency animation, or whose animation has no sequencer, is left alone. The
// set itself must not be null.
void RestartFade(VisualItemSet* set) {
  if (const VisualItemSet::AnimationPtr fade = set->GetTransparencyAnimation())
    if (const boost::shared_ptr<Sequencer> sequencer = fade->GetSequencer()) sequencer->Restart();
}

}  // namespace

// Returns -1 when the rank lies outside 1 to kHighestTestLevel. Callers must check for a negative
// result before they treat it as an amount; UpdateCardTestIcon hides the test on it.
int32_t MapMenu::GetCurrentTestPrice() const {
  const uint32_t level = GameState::Instance()->Record().level;
  if (level < 1 || level > kHighestTestLevel) return -1;
  return GameState::Instance()->GetPrice(level);
}

// Copies the style's prices into numbered slots of the game state. The last argument of each read
// is the price used when the table has no such key. The slot numbers are shared with the readers
// of GetPrice, so they must change together.
void MapMenu::ReadPrices() {
  GameState* state = GameState::Instance();
  const TLuaTable* ranks = mRanks.get();
  state->SetPrice(0, int32_t(ReadUnsigned(ranks, "pausal", 5)));
  state->SetPrice(13, int32_t(ReadUnsigned(ranks, "pexeso", 10)));
  state->SetPrice(14, int32_t(ReadUnsigned(ranks, "puzzle", 10)));
  state->SetPrice(15, int32_t(ReadUnsigned(ranks, "kufr", 10)));
  state->SetPrice(16, int32_t(ReadUnsigned(ranks, "hint_penalty", 1)));
  state->SetPrice(17, int32_t(ReadUnsigned(ranks, "hint_mini_penalty", 1)));
  // Autosolve prices go to slot i + 6, so test 1 fills slot 7 and test 6 fills slot 12. A seventh
  // test would land in slot 13 and overwrite the pexeso price written above.
  for (unsigned i = 1; i <= kHighestTestLevel; ++i) {
    const std::string test = "test" + std::to_string(i);
    state->SetTestPrice(i - 1, int32_t(ReadUnsigned(ranks, test.c_str(), 50)));
    const std::string solve = "autosolve_" + test;
    state->SetPrice(i + 6, int32_t(ReadUnsigned(ranks, solve.c_str(), 50)));
  }
  // One save after the loop stores the whole list at once.
  state->Save();
}

// ---------------------------------------------------------------------------------------
// The rank avatar

void MapMenu::LoadRankAvatar() {
  const std::string name = kAvatarPrefix + Number(long(GameState::Instance()->Record().level));
  VisualItemSetList avatars;
  mItems->CollectSetsByPrefix(avatars, kAvatarPrefix, nullptr);
  // Stays null when no set carries the exact name. BindAvatarAnimation and CelebrateCompletedVisit
  // both allow for that.
  mRankAvatar = nullptr;
  for (VisualItemSet* set : avatars) {
    // The full name is compared because the prefix matches every rank, and "…rank1" is also the
    // start of "…rank10".
    if (set->GetName() == name) {
      mRankAvatar = set;
      continue;
    }
    // Only the avatar of the current rank stays on the map.
    std::vector<VisualItem*> items;
    // The item pointers are copied out first, because they are still needed after the set has left
    // the manager.
    for (unsigned slot = 0; slot < set->GetItemCount(); ++slot)
      if (VisualItem* item = set->GetItem(slot)) items.push_back(item);
    // The set leaves the manager before its items and the set itself are deleted, so the manager
    // is not left holding a pointer to freed memory.
    mItems->RemoveSet(set);
    for (VisualItem* item : items) delete item;
    // The map's own list refers to the same set, so its entry goes too before the delete below.
    mMapSets.erase(std::remove(mMapSets.begin(), mMapSets.end(), set), mMapSets.end());
    delete set;
  }
}

// Run this after LoadRankAvatar, since it keeps the sequencer of whichever avatar that call left
// in mRankAvatar.
void MapMenu::BindAvatarAnimation() {
  const VisualItemSet::AnimationPtr walk =
      mRankAvatar ? mRankAvatar->GetPositionAnimation() : VisualItemSet::AnimationPtr();
  // Without an avatar of the rank, or one that does not move, nothing is waited for.
  mAvatarAnimation = walk ? walk->GetSequencer() : boost::shared_ptr<Sequencer>();
}

// ---------------------------------------------------------------------------------------
// Player information

void MapMenu::ShowPlayerInfo(bool show) {
  // This layer change comes before the early return, so it happens even when the player name set
  // is absent.
  if (VisualItemSet* plant = mItems->GetSet("mapmenu_pr_plantfg074", true))
    plant->SetVisibilityLayers(2);
  VisualItemSet* name = mItems->GetSet("map_player_name", true);
  VisualItemSet* rank = mItems->GetSet("map_player_rank", true);
  // Without the name set nothing else is touched. The four lookups below do not ask for an
  // optional set, unlike the ones above.
  if (name == nullptr) return;
  GameState* state = GameState::Instance();
  VisualItemSet* star = mItems->GetSet("mapmenu_pr_iconstar");
  VisualItemSet* rounds = mItems->GetSet("mapmenu_pr_iconrounds");
  VisualItemSet* completed = mItems->GetSet("map_rank");
  VisualItemSet* stars = mItems->GetSet("map_stars");
  for (VisualItemSet* set : {star, rounds, name, rank})
    if (set) set->SetEnabled(show);
  // The texts are rewritten when hiding as well, so they hold the values of the latest call
  // whichever way it went.
  SetFirstItemText(name, Settings::GetInstance()->GetCurrentUserName());
  SetFirstItemText(completed, Number(long(state->CountCompletedScenes())));
  completed->SetEnabled(show);
  if (rank)
    SetFirstItemText(rank, GetLocalizedString("card_test_promotion_" +
                                              Number(long(state->Record().level))));
  // The balance is read only here, so a caller that changes the stars must call this again to show
  // them, as RunPopupStep does after GiveStars.
  SetFirstItemText(stars, Number(long(state->GetStars())));
  stars->SetEnabled(show);
  if (!show) return;
  // Each call with show set restarts both fades from the beginning, so call it on a change of
  // state and not every frame.
  RestartFade(star);
  RestartFade(rounds);
}

// ---------------------------------------------------------------------------------------
// The unlock pass

void MapMenu::UpdateMinigameIcon(const char* name, bool locked) {
  // The name must belong to a loaded button, since the result is used without a null check.
  const ItemButtonPtr button = mButtons.FindByName(name);
  if (locked) {
    button->SetVisible(false);
    button->SetEnabled(false);
  } else if (!button->IsVisible()) {
    // Only a hidden button is faded in. Repeated passes over an unlocked icon therefore do not
    // start its fade again.
    button->SetEnabled(true);
    button->ShowFaded();
  }
}

// Chooses between three looks: hidden while locked, open without a price once the fee is paid, and
// open with price and star while it is still owed.
void MapMenu::UpdateCardTestIcon() {
  GameState* state = GameState::Instance();
  const ItemButtonPtr test = mButtons.FindByName("test1");
  VisualItemSet* star = mItems->GetSet("mapmenu_pr_iconcardtest1star");
  VisualItemSet* starOver = mItems->GetSet("mapmenu_pr_iconcardtest1starmo");
  // Above the ranks with a test of their own the price list holds other prices: no test.
  const bool unlocked = HasBlockedLocationWithIcon() && !state->IsTipPending(kCardTestTip) &&
                        GetCurrentTestPrice() >= 0;
  if (!unlocked) {
    test->SetVisible(false);
    test->SetEnabled(false);
    star->SetEnabled(false);
    starOver->SetEnabled(false);
    return;
  }
  VisualItemSet* tooltip = mItems->GetSet("test_tooltip");
  // A paid fee changes the tooltip and drops the star, because there is nothing left to pay.
  if (state->Record().cardTestFeePaid == 1) {
    SetFirstItemText(tooltip, GetLocalizedString("test_minigame_opened"));
    star->SetEnabled(false);
    starOver->SetEnabled(false);
  } else {
    const std::string price = Number(long(GetCurrentTestPrice()));
    VisualItemSet* priceSet = mItems->GetSet("test_price");
    SetFirstItemText(tooltip, GetLocalizedString("test_minigame", price));
    SetFirstItemText(priceSet, price);
    priceSet->SetPositionRelative(kTestPricePlace);
    // The button's visibility marks the first pass after unlocking. This check must stay ahead of
    // the ShowFaded at the end of the method, or the price and star would miss their own fade.
    if (!test->IsVisible()) {
      priceSet->SetEnabled(false);
      star->SetEnabled(false);
      priceSet->SetEnabledFaded(true);
      star->SetEnabledFaded(true);
    }
    starOver->SetEnabled(false);
  }
  if (!test->IsVisible()) {
    test->SetEnabled(true);
    test->ShowFaded();
  }
}

// Works by ranges of menuState, so the order of the enum values matters: up to kGateOpening the
// map's buttons are hidden, from kAvatarArriving on they follow the unlock rules, and the states
// between are left untouched.
void MapMenu::UpdateButtons() {
  if (menuState <= kGateOpening) {
    for (const ItemButtonPtr& button : mButtons) button->SetVisible(false);
    if (mMainMenuLoaded)
      for (const char* name : {"continue", "exit", "credits", "options", "profiles"})
        mButtons.FindByName(name)->SetVisible(menuState == kMainMenuIdle);
    if (mMapLoaded) {
      // These are item sets and not buttons, so the loop over mButtons does not reach them.
      for (const char* name :
           {"test_price", "mapmenu_pr_iconcardtest1star", "mapmenu_pr_iconcardtest1starmo"})
        mItems->GetSet(name)->SetEnabled(false);
      for (const char* name : {"return", "help", "pexeso", "recanimal", "third", "test1", "channel"})
        mButtons.FindByName(name)->SetVisible(false);
    }
    return;
  }
  // The map's buttons and sets are looked up by name below, so nothing may run before the map is
  // loaded.
  if (menuState < kAvatarArriving || !mMapLoaded) return;

  if (mMainMenuLoaded)
    for (const char* name : {"continue", "exit", "credits", "options", "profiles"})
      mButtons.FindByName(name)->SetVisible(false);
  mButtons.FindByName("return")->SetVisible(true);
  mButtons.FindByName("help")->SetVisible(true);
  GameState* state = GameState::Instance();
  const unsigned completed = state->CountCompletedScenes();
  // No scene count is checked here or for "third": GetDuePopup holds their popups back until 1 and
  // 16 completed scenes, and showing the popup clears the pending bit.
  UpdateMinigameIcon("pexeso", state->IsTipPending(kPexesoTip));
  // Both conditions must hold. With 6 scenes completed and the introduction still pending, the
  // icon stays locked until the popup has been shown.
  UpdateMinigameIcon("recanimal", completed < 6 || state->IsTipPending(kKufrTip));
  UpdateMinigameIcon("channel", completed < 10 || state->IsTipPending(kChannelTip));
  UpdateMinigameIcon("third", state->IsTipPending(kPuzzleTip));
  UpdateCardTestIcon();
}

// ---------------------------------------------------------------------------------------
// Minigame and card-test launches

void MapMenu::LaunchMinigame(const char* screen, uint32_t visitId, int reward,
                             const char* picture, bool kick) {
  PlayFromDatabase("button_click_book", false, 1.0f, 0, 0);
  menuState = kMapEntered;
  HideTip();
  if (kick) Kick();
  GameState* state = GameState::Instance();
  // With a null picture the name chosen earlier stays in the game state.
  if (picture) state->SetRewardPictureName(picture);
  state->SelectGameplay(kMinigameGameplay);
  // After the visit id: selecting a visit id clears the named-screen flag.
  state->SelectVisitId(visitId);
  state->SelectScreen(screen);
  state->SelectReward(reward);
  // LaunchSelectedVisit stores a visit's own value in this field, so it is reset here to keep that
  // value out of the minigame.
  state->SelectPausal(0);
  // The map saves the playlist at every Init: every launch gives it back, or the saved
  // playlists would pile up with each minigame.
  if (ExtendedSoundManager* sound = ExtendedSoundManager::GetInstance()) sound->PopMusicPlaylist();
  LeaveToMainLoop("");
}

void MapMenu::OnPexesoClicked() { LaunchMinigame("pexeso", kPexesoId, 10, nullptr, true); }

void MapMenu::OnKufrClicked() { LaunchMinigame("kufr", kKufrId, 10, "umw_pr_minigame1", true); }

void MapMenu::OnPuzzleClicked() {
  LaunchMinigame("puzzle_1", kPuzzleId, 10, "umw_pr_minigame2", true);
}

void MapMenu::OnChannelClicked() {
  LaunchMinigame("channel", kChannelId, 5, "umw_pr_minigame4", true);
}

void MapMenu::OnCardTestClicked() {
  GameState* state = GameState::Instance();
  // A price of -1 becomes 4294967295 in the unsigned comparison below, so an unpaid test without a
  // price ends in the refusal.
  const int32_t price = GetCurrentTestPrice();
  // The fee itself is paid inside the card test; the map only checks it.
  if (state->Record().cardTestFeePaid != 1 && uint32_t(state->GetStars()) < uint32_t(price)) {
    PlayFromDatabase("item_trash", false, 1.0f, 0, 0);
    HideTip();
    OpenDialogOnce("universal_modal_window", "scripts/umw_intro.lua", "not_enough_stars");
    return;
  }
  // The reward is 0, and unlike the four minigames this launch skips the Kick.
  LaunchMinigame("cardtest", kCardTestId, 0, "umw_pr_minigame3", false);
}

}  // namespace morvanto
