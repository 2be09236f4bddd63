// The scene's collection lists (loading its own list, collecting an item) and its mirror
// items ("hidden_items").
#include "scene/game_screen.h"

#include <memory>

#include "fw/script.h"
#include "scene/coll_list_items.h"
#include "scene/hud_entry.h"
#include "scene/minigame.h"
#include "scene/scene_effects.h"
#include "shell/constants.h"
#include "shell/fatal.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"
#include "toolkit/effect_list.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

// A collected item flies here when it has no HUD line.
constexpr int kNoLineX = 400, kNoLineY = 500;
constexpr uint32_t kPickMs = 750, kPickFlightMs = 750;
constexpr const char* kPickupParticles = "particleeffects/pickup.lua";
constexpr uint32_t kPickupParticlesMs = 1500, kPickupParticlesStayMs = 1000;
constexpr int kPickupParticleCount = 25;

}  // namespace

// The table stays the caller's: Init deletes it as soon as this returns. Init also calls
// SetRevealAll(false) before it, so the paging mode is already set when the entries are read.
void GameScreen::LoadListItems(TLuaTable* table) {
  mListItems->Load(table, mSceneItems.get(), mHudItems.get(), &mSceneSounds);
}

// Runs after the scene and HUD tables are loaded, because each entry refers to its sets by name. A
// null table means the scene has none of these items.
void GameScreen::LoadHiddenItems(TLuaTable* table) {
  if (table == nullptr) return;
  const int count = table->GetSize();
  // Lua arrays count from 1, so the bound is inclusive: three entries are read as 1, 2 and 3.
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> entry(table->GetTable(i));
    FatalIf(!entry, "Malformed hiden_items table entry");
    const std::string misplaced = entry->GetString("misplaced_set");
    const std::string correct = entry->GetString("correct_set");
    const std::string silhouette = entry->GetString("siluete_set");
    const std::string description = entry->GetString("description");
    // Both places must exist: the set lookups stop the program with their own message.
    mSceneItems->GetSet(misplaced);
    mSceneItems->GetSet(correct);
    // The set names are all plain strings, so swapping two would still compile. The misplaced set
    // is passed twice, around the silhouette, and the correct one comes last.
    mHiddenItems.push_back(new ManipulableItem(mSceneItems.get(), mHudItems.get(), kItemShown,
                                               misplaced, silhouette, misplaced, correct,
                                               description, false, "mirror_item", &mSceneSounds,
                                               true));
  }
}

// The order is fixed and absent lists are skipped, so callers get no null pointers. The lists stay
// owned by the scene.
std::vector<GameScreen::CollListItems*> GameScreen::GetCollectionLists() const {
  std::vector<CollListItems*> lists;
  if (mListItems) lists.push_back(mListItems.get());
  if (mSecondList) lists.push_back(mSecondList.get());
  for (const std::unique_ptr<CollListItems>& list : mFurtherLists)
    if (list) lists.push_back(list.get());
  return lists;
}

void GameScreen::CollectListItem(ManipulableItem* item, CollListItems* list) {
  PlayFromDatabase("pickup_hud", false, 1.0f, 0, 0);
  int targetX = kNoLineX, targetY = kNoLineY;
  std::string text;
  if (const HudEntry* entry = item->GetHudEntry()) {
    targetX = entry->GetPosition().x;
    targetY = entry->GetPosition().y;
    if (entry->GetIconSet() == nullptr) text = item->GetDisplayName();
  }
  // The flight and particles are decoration: without an effect list or a set to fly, the find is
  // still counted and saved below.
  if (mEffects) {
    if (VisualItemSet* set = item->GetFirstSet()) {
      auto* pick = new SimplePick(set, kPickMs, kPickFlightMs, mEffects->GetClock(), false, "",
                                  targetX, targetY, text);
      mEffects->Add(pick);
      mEffects->AddFront(new ParticlesEffect(kPickupParticles, pick->GetClone(),
                                             kPickupParticlesMs, kPickupParticlesStayMs,
                                             mEffects->GetClock(), false, "", kColorWhite, 1.0f,
                                             kPickupParticleCount, false));
    }
  }

  item->SetState(kItemFound);
  int event = kSceneEventListItem;
  list->SetItemsLeft(list->GetItemsLeft() - 1);
  // With 3 items left a find leaves 2 and the list goes on. At 0 there are two cases: no open
  // index (-1) finishes the list here, while an open one leads to the next page below.
  if (list->GetItemsLeft() <= 0 && list->FirstOpenIndex() == -1) {
    list->MarkDone();
    event = kSceneEventPageRevealed;
  }
  ShowListHint(list);

  // Saving must come before restoring, since RestoreState reads the same record; the other way
  // round would bring back the count from before this find.
  list->SaveState(mRecord);
  if (!list->IsRevealAll()) list->RestoreState(mRecord, *this);
  if (list->GetItemsLeft() == 0 && list->FirstOpenIndex() != -1) {
    list->RevealNextPage(mRecord, *this);
    list->RestoreState(mRecord, *this);
    // The record still describes the emptied page, so it is written again once the next one is up.
    list->SaveState(mRecord);
  }
  ThrowStateChange(event, -1);
  InvalidateScreen();
}

}  // namespace morvanto
