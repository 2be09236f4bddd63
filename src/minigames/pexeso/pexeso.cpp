// The memory game's loading, deal, record and end.
#include "minigames/pexeso/pexeso.h"

#include <cstdio>

#include "fw/script.h"
#include "fw/window.h"
#include "scene/coll_list_items.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/minigame_records.h"
#include "shell/table_readers.h"
#include "toolkit/effect_list.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {

FW_DEFINE_WINDOW(Pexeso, GameScreen)

namespace {

constexpr const char* kRewardPicture = "umw_pr_minigame0";

}  // namespace

Pexeso::Pexeso() = default;

Pexeso::~Pexeso() {
  // The clones' items leave the scene: the clones own them.
  ForEachClone([this](VisualItemSet* clone) {
    // The item must leave the scene before the clone goes, or two owners would hold it.
    VisualItem* item = clone->GetItem(0);
    if (item == nullptr) return;
    mSceneItems->RemoveItem(item);
    // The scene can hold a set of its own under the clone's name that lists the same item. It is
    // removed and deleted too; the tests spare the clone itself and a set of that name without
    // this item.
    VisualItemSet* enrolled = mSceneItems->GetSet(clone->GetName(), true);
    if (enrolled != nullptr && enrolled != clone && enrolled->Contains(item)) {
      mSceneItems->RemoveSet(enrolled);
      delete enrolled;
    }
  });
  // Last, because ForEachClone finds the clones through the pairs.
  mPairs.clear();
}

void Pexeso::ForEachClone(const std::function<void(VisualItemSet*)>& visit) const {
  for (const auto& pair : mPairs)
    for (const CardPair::Card* card : {&pair->cardA, &pair->cardB})
      for (VisualItemSet* clone : {card->front, card->mask, card->shadow})
        if (clone != nullptr) visit(clone);
}

// ---- loading ---------------------------------------------------------------------------------

void Pexeso::Init(TWindowStyle& style) {
  // The order of these steps is fixed. ReadConfig makes the pairs, LoadFromRecord lays the stored
  // ones over them, and DealCards reads their picture numbers to repeat an earlier deal.
  // MarkCardItems then needs the pictures and clones that the deal filled in.
  GameScreen::Init(style);
  ForRequiredSubtable(&style, "pexeso_config", this, &Pexeso::ReadConfig, true);
  LoadFromRecord();
  DealCards();
  MarkCardItems();
  ShowMissionHint(GetScreenText(mConfig.missionHint));
  // Progress 0 means that no game is under way; a game resumed from the record keeps its progress.
  if (mRecord.progress == 0) {
    mRecord.progress = 1;
    ThrowStateChange(1, -1);
  }
  mHintButtonLocked = true;
  GameState::Instance()->SetRewardPictureName(kRewardPicture);
  // Stores the new deal at once, so that a later load finds this layout and these pictures.
  StoreSceneState(true);
}

void Pexeso::ReadConfig(TLuaTable* table) {
  mConfig = pexeso::ReadConfig(table, mListItems->GetItems().size());
  mPairs.clear();
  if (!mConfig.hasCouples) return;
  const uint32_t now = ModalTime();
  // One time value seeds both the layout and the shuffle. Only the stored part of each pair is
  // assigned, so the set pointers stay null until DealCards.
  for (const pexeso::StoredPair& laid : pexeso::LayoutCards(mConfig, now, now)) {
    auto pair = std::make_unique<CardPair>();
    static_cast<pexeso::StoredPair&>(*pair) = laid;
    mPairs.push_back(std::move(pair));
  }
}

void Pexeso::LoadAdventureItems(TLuaTable*) {
  mListItems->DisableAll();
  mListItems->EnableAll();
}

void Pexeso::DealCards() {
  const std::vector<ManipulableItem*>& items = mListItems->GetItems();
  FatalIf(items.empty(), "List for pexeso-couples is empty!");
  FatalIf(items.size() % 2 != 0, "List for pexeso-couples does not contain couples!");
  std::vector<pexeso::StoredPair> stored;
  for (const auto& pair : mPairs) stored.push_back(*pair);
  const std::vector<pexeso::DealtPair> dealt = pexeso::DealPictures(items.size(), stored, ModalTime());
  for (size_t i = 0; i < mPairs.size(); ++i) {
    CardPair& pair = *mPairs[i];
    // The picture numbers count within the list as it stood at this pair's turn, while aItem and
    // bItem index the full list. The record keeps the former, so a stored game must be dealt again
    // in the same order of pairs.
    pair.aPicture = dealt[i].aPicture;
    pair.bPicture = dealt[i].bPicture;
    pair.cardA.picture = items[dealt[i].aItem]->GetFirstSet();
    pair.cardB.picture = items[dealt[i].bItem]->GetFirstSet();
  }
  // Pictures that are not dealt stay hidden.
  for (ManipulableItem* item : items)
    if (VisualItemSet* set = item->GetFirstSet())
      if (VisualItem* first = set->GetItem(0)) first->SetEnabled(false);

  mFrontTemplate = mSceneItems->GetSet(mConfig.cardFront);
  mMaskTemplate = mSceneItems->GetSet(mConfig.cardMask);
  mShadowTemplate = mSceneItems->GetSet(mConfig.cardShadow);
  int counter = 1;
  auto clone = [&counter](VisualItemSet*& slot, VisualItemSet* from) {
    // A filled slot keeps its clone, so dealing again makes no second one.
    if (slot != nullptr) return;
    slot = new VisualItemSet(*from);
    char name[160];
    // All three templates share the counter. The first pair takes 1 and 2 for its fronts, 3 and 4
    // for its masks, 5 and 6 for its shadows; the second pair's first front is number 7.
    std::snprintf(name, sizeof name, "%s_%d", from->GetName().c_str(), counter++);
    slot->SetName(name);
  };
  for (const auto& pair : mPairs) {
    clone(pair->cardA.front, mFrontTemplate);
    clone(pair->cardB.front, mFrontTemplate);
    clone(pair->cardA.mask, mMaskTemplate);
    clone(pair->cardB.mask, mMaskTemplate);
    clone(pair->cardA.shadow, mShadowTemplate);
    clone(pair->cardB.shadow, mShadowTemplate);
  }
  // Each card draws shadow, mask, picture and front from the bottom up.
  for (const auto& pair : mPairs) {
    for (CardPair::Card* card : {&pair->cardA, &pair->cardB}) {
      VisualItem* picture = card->picture ? card->picture->GetItem(0) : nullptr;
      // The picture's item is the anchor for the other three, so a card cannot be placed without
      // it.
      FatalIf(picture == nullptr, "Picture set '%s' of the memory game has no item",
              card->picture ? card->picture->GetName().c_str() : "");
      // Shadow first, then mask: each goes in right before the picture, so the mask ends up
      // between shadow and picture. A set the scene already knows by name is not inserted twice.
      for (VisualItemSet* below : {card->shadow, card->mask})
        if (mSceneItems->GetSet(below->GetName(), true) == nullptr)
          mSceneItems->InsertItemBefore(below->GetItem(0), picture);
      if (mSceneItems->GetSet(card->front->GetName(), true) == nullptr)
        mSceneItems->InsertItemAfter(card->front->GetItem(0), picture);
    }
    pair->Apply();
    // Apply does not enable pictures, so they are switched on here with the rest. For a found
    // pair, MarkCardItems hides the fronts again.
    for (CardPair::Card* card : {&pair->cardA, &pair->cardB})
      for (VisualItemSet* set : {card->picture, card->front, card->mask, card->shadow})
        set->SetEnabled(true);
  }
  for (VisualItemSet* set : {mFrontTemplate, mMaskTemplate, mShadowTemplate}) set->SetEnabled(false);
}

void Pexeso::MarkCardItems() {
  for (ManipulableItem* item : mListItems->GetItems()) {
    // Each item starts as disabled, and only those whose first set was dealt to a card become
    // items to find.
    item->SetState(kItemDisabled);
    for (const auto& pair : mPairs)
      if (item->GetFirstSet() == pair->cardA.picture || item->GetFirstSet() == pair->cardB.picture)
        item->SetState(kItemToFind);
  }
  for (const auto& pair : mPairs) {
    for (CardPair::Card* card : {&pair->cardA, &pair->cardB}) {
      // A found pair has its fronts away, which leaves the pictures in view and nothing to click.
      card->front->SetEnabled(!pair->found);
      card->front->SetSelectable(!pair->found);
      card->mask->SetEnabled(true);
      card->shadow->SetEnabled(true);
      card->picture->SetSelectable(false);
    }
  }
  for (VisualItemSet* set : {mFrontTemplate, mMaskTemplate, mShadowTemplate}) set->SetEnabled(false);
  mOpen = Card();
  mListItems->SaveState(mRecord);
}

// ---- the record --------------------------------------------------------------------------------

uint32_t Pexeso::GetMismatches() const { return uint32_t(mRecord.minigameCounters[0]); }
uint32_t Pexeso::GetPairsFound() const { return uint32_t(mRecord.minigameCounters[1]); }

void Pexeso::RestoreSceneState() {
  GameScreen::RestoreSceneState();
  LoadFromRecord();
}

void Pexeso::StoreSceneState(bool save) {
  // The pairs go into the record first, so the base class works with their current state.
  SaveToRecord();
  GameScreen::StoreSceneState(save);
}

void Pexeso::LoadFromRecord() {
  // Without a game under way, the fresh layout from ReadConfig stands.
  if (mRecord.progress == 0) return;
  ScreenRecord::PexesoState state(mRecord);
  for (size_t i = 0; i < mPairs.size(); ++i) {
    const pexeso::StoredPair stored = state.GetPair(unsigned(i));
    // A dealt couple has two different numbers, 2k and 2k + 1, so equal numbers mark a slot that
    // holds no deal. Such a pair keeps its fresh layout.
    if (stored.aPicture != stored.bPicture) static_cast<pexeso::StoredPair&>(*mPairs[i]) = stored;
    mPairs[i]->Apply();
  }
}

void Pexeso::SaveToRecord() {
  ScreenRecord::PexesoState state(mRecord);
  for (size_t i = 0; i < mPairs.size(); ++i) {
    // A copy is straightened for the record; the live pair keeps its tilt fields.
    pexeso::StoredPair stored = *mPairs[i];
    // A found pair lies straight.
    if (stored.found) stored.aRotation = stored.bRotation = 0.0;
    state.SetPair(unsigned(i), stored);
  }
}

// ---- the end -----------------------------------------------------------------------------------

void Pexeso::GiveUp() {
  // Progress 2 marks the game as over, and OnStateStep completes the scene when it meets it.
  mRecord.progress = 2;
  ThrowStateChange(0, -1);
}

void Pexeso::OnStateStep(int eventCode) {
  // Only event code 0 moves the game on; what happens then depends on the progress in the record.
  if (eventCode != 0) return;
  switch (mRecord.progress) {
    case 0:
      break;
    case 1:
      ThrowStateChange(1, -1);
      break;
    case 2:
      if (GetSceneStarCount() == 0) mCounters.failed = 1;
      // The next visit deals a fresh game.
      mRecord.progress = 0;
      // Completing comes after the reset, so a record stored from here on already has progress 0.
      CompleteScene(true);
      break;
    default:
      FatalError("Undefined state!");
  }
}

}  // namespace morvanto
