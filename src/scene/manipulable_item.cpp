/*
 * Turns an item's state number into what the player sees: which visual sets are on and clickable,
 * and what its HUD line says. SetState runs ApplyState for the sets and then UpdateHudEntry for
 * the line. Items enter one registry on construction, which DestroyAll empties and a dying vector
 * consults before it touches its items. Vectors pack their items' states as bits into a screen
 * record and restore them through the same state path. The links between items, vectors and HUD
 * entries are plain pointers, so the destructors have to cut them.
 */
#include "scene/manipulable_item.h"

#include <algorithm>

#include "scene/hud_entry.h"
#include "scene/scene_indices.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/progress_record.h"
#include "shell/table_readers.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

constexpr uint32_t kAllSets = 0xFFFFFFFFu;
constexpr uint32_t kNoSets = 0u;

// A static inside a function is built on first use, so the registry does not depend on the order
// in which other globals are initialized.
std::vector<ManipulableItem*>& Registry() {
  static std::vector<ManipulableItem*> items;
  return items;
}

// When this falls back to 0, the numbering of the record slots starts over.
int gLiveVectors = 0;

}  // namespace

// ---- the shared base -------------------------------------------------------------------------

ManipulableItemBase::~ManipulableItemBase() {
  // SetHudEntry(nullptr) cannot do this job, because it ends in UpdateHudEntry, which is pure
  // virtual once the derived part is gone. Both pointers are cut before Clear, so the entry no
  // longer leads back to this dying object.
  if (mHudEntry != nullptr) {
    HudEntry* entry = mHudEntry;
    mHudEntry = nullptr;
    entry->mItem = nullptr;
    entry->Clear();
  }
}

void ManipulableItemBase::SetHudEntry(HudEntry* entry) {
  // Passing the entry that is already linked skips the clearing, so the call then only refreshes
  // it.
  if (mHudEntry != nullptr && mHudEntry != entry) {
    HudEntry* previous = mHudEntry;
    mHudEntry = nullptr;
    previous->mItem = nullptr;
    previous->Clear();
  }
  if (entry != nullptr && entry->mItem != nullptr && entry->mItem != this) {
    // The entry leaves the item it showed before.
    entry->mItem->mHudEntry = nullptr;
  }
  mHudEntry = entry;
  // Must precede the update, since the entry's SetIcon takes over an item image only when an item
  // is linked.
  if (entry != nullptr) entry->mItem = this;
  // Runs for null too: without an entry, items and vectors just set their done flag and return.
  UpdateHudEntry();
}

// ---- items -----------------------------------------------------------------------------------

ManipulableItem::ManipulableItem(VisualItemManager* sceneManager, VisualItemManager* hudManager,
                                 int state, const std::string& itemSet,
                                 const std::string& iconSet, const std::string& ownSet,
                                 const std::string& silhouetteSet, const std::string& displayName,
                                 bool counted, const std::string& category, SoundDatabase* sounds,
                                 bool silhouetteMode)
    : ManipulableItemBase(true),
      mState(state),
      mSilhouetteMode(silhouetteMode),
      mCounted(counted),
      mDisplayName(displayName),
      mCategory(category),
      mSounds(sounds) {
  // DestroyAll deletes whatever is listed here, so an item must be created with new.
  Registry().push_back(this);
  // A non-empty item set name needs a scene manager; the lookups below treat a null manager as
  // having no such set.
  if (!itemSet.empty()) mItemSets.push_back(sceneManager->GetSet(itemSet));
  if (!iconSet.empty() && hudManager != nullptr) {
    if (VisualItemSet* set = hudManager->GetSet(iconSet, true)) mIconSets.push_back(set);
  }
  if (!ownSet.empty()) {
    VisualItemSet* set = hudManager != nullptr ? hudManager->GetSet(ownSet, true) : nullptr;
    if (set == nullptr && sceneManager != nullptr) set = sceneManager->GetSet(ownSet, true);
    mOwnSet = set;
  }
  if (!silhouetteSet.empty() && sceneManager != nullptr) {
    if (VisualItemSet* set = sceneManager->GetSet(silhouetteSet, true))
      mSilhouetteSets.push_back(set);
  }
  // A counted item keeps its key here, because HudText localizes it anew with the current number
  // on each call.
  if (!mCounted && !mDisplayName.empty()) mDisplayName = GetLocalizedString(mDisplayName);
  ApplyState();
  UpdateHudEntry();
}

ManipulableItem::~ManipulableItem() {
  std::vector<ManipulableItem*>& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // A vector that outlives its item must not reach it any more.
  if (mParent != nullptr) {
    // Later items move down one index. That index is also their bit in the record and the basis of
    // the vector's tag, so deleting an item changes both for those behind it.
    mParent->erase(std::remove(mParent->begin(), mParent->end(), this), mParent->end());
  }
}

ManipulableItem* ManipulableItem::CreateNamedItem(const std::string& name,
                                                  VisualItemManager* sceneManager,
                                                  VisualItemManager* hudManager,
                                                  SoundDatabase* sounds,
                                                  const std::string& category) {
  const std::string icon = name + "_silhouette";
  const bool hasIcon = hudManager != nullptr && hudManager->GetSet(icon, true) != nullptr;
  return new ManipulableItem(sceneManager, hudManager, kItemShown, name, hasIcon ? icon : "",
                             name, "", "str_" + name, false, category, sounds, false);
}

ManipulableItem* ManipulableItem::CreateListItem(const TLuaTable* entry,
                                                 VisualItemManager* sceneManager,
                                                 VisualItemManager* hudManager,
                                                 SoundDatabase* sounds,
                                                 const std::string& category) {
  return CreateNamedItem(ReadRequiredString(entry, "item_set"), sceneManager, hudManager, sounds,
                         category);
}

// Parent vectors are not deleted: each item leaves its parent on the way out.
void ManipulableItem::DestroyAll() {
  std::vector<ManipulableItem*>& all = Registry();
  while (!all.empty()) delete all.back();  // each removes itself
}

const std::vector<ManipulableItem*>& ManipulableItem::GetAll() { return Registry(); }

// Changes the flag alone. ApplyState does not read it, so the sets stay as they are; the flag
// decides whether SetState is obeyed and whether the item counts for NeedsHudEntry and its
// vector's searches.
int ManipulableItem::SetEnabled(bool enabled) {
  mEnabled = enabled;
  return enabled ? 1 : 0;
}

// Repeating the current state does nothing, so after SetSetMask it takes Refresh to carry the new
// mask to the sets.
void ManipulableItem::SetState(int state) {
  if (state == mState || !mEnabled) return;
  mState = state;
  ApplyState();
  UpdateHudEntry();
}

void ManipulableItem::Refresh() {
  ApplyState();
  UpdateHudEntry();
}

// The own set and icons go off before the switch, and that order matters. CreateNamedItem gives
// the item set and own set the same name, so both can be one scene set when the HUD manager lacks
// it; switched off last, a shown item would vanish.
void ManipulableItem::ApplyState() {
  // Icons are drawn by the HUD entry, never by the manager.
  if (mOwnSet != nullptr) mOwnSet->SetEnabled(false);
  for (VisualItemSet* set : mIconSets) set->SetEnabled(false);

  switch (mState) {
    case kItemShown:
      VisualItemManager::SetEnabledByMask(mItemSets, mSetMask);
      VisualItemManager::SetSelectableByMask(mItemSets, kNoSets);
      VisualItemManager::SetEnabledByMask(mSilhouetteSets, mSilhouetteMode ? kAllSets : kNoSets);
      break;
    case kItemToFind:
      VisualItemManager::SetEnabledByMask(mItemSets, mSetMask);
      VisualItemManager::SetSelectableByMask(mItemSets, mSetMask);
      if (mSilhouetteMode) {
        VisualItemManager::SetEnabledByMask(mSilhouetteSets, kAllSets);
        VisualItemManager::SetSelectableByMask(mSilhouetteSets, kAllSets);
      } else {
        VisualItemManager::SetEnabledByMask(mSilhouetteSets, kNoSets);
      }
      break;
    // In silhouette mode a held item leaves its silhouettes on and clickable while its item sets
    // go off. Otherwise the case falls through and hides everything, as for a found item.
    case kItemHeld:
      if (mSilhouetteMode) {
        VisualItemManager::SetEnabledByMask(mItemSets, kNoSets);
        VisualItemManager::SetSelectableByMask(mItemSets, kNoSets);
        VisualItemManager::SetEnabledByMask(mSilhouetteSets, kAllSets);
        VisualItemManager::SetSelectableByMask(mSilhouetteSets, kAllSets);
        break;
      }
      [[fallthrough]];
    case kItemFound:
    case kItemDisabled:
      // Whether the item sets are selectable is not touched here; the two cases that enable them
      // again also set that.
      VisualItemManager::SetEnabledByMask(mItemSets, kNoSets);
      VisualItemManager::SetEnabledByMask(mSilhouetteSets, kNoSets);
      break;
    case kItemFoundSilhouette:
      VisualItemManager::SetEnabledByMask(mItemSets, kNoSets);
      VisualItemManager::SetEnabledByMask(mSilhouetteSets, kAllSets);
      if (mSilhouetteMode) VisualItemManager::SetSelectableByMask(mSilhouetteSets, kNoSets);
      break;
    default:
      break;  // states beyond the known ones leave the sets as they are
  }
}

std::string ManipulableItem::HudText() const {
  if (!mCounted) return mDisplayName;
  unsigned shown = 0;
  // The limit of 32 keeps the shift within the mask's width. With three sets and mask 5 (binary
  // 101), sets 0 and 2 count and the text gets "2".
  for (size_t i = 0; i < mItemSets.size() && i < 32; ++i)
    if (mSetMask & (1u << i)) ++shown;
  return GetLocalizedString(mDisplayName, std::to_string(shown));
}

void ManipulableItem::UpdateHudEntry() {
  // Taken back only for a named item in state 1 or 2 with a linked entry, so an item without an
  // entry is done whatever its state.
  mDone = true;
  if (mHudEntry == nullptr) return;
  if (mDisplayName.empty()) {
    mHudEntry->SetText("", false);
    mHudEntry->SetIcon(nullptr, nullptr);
    return;
  }
  switch (mState) {
    case kItemShown:
    case kItemFound:
    case kItemFoundSilhouette:
    case kItemDisabled:
      mHudEntry->Clear();
      return;
    case kItemToFind:
    case kItemHeld:
      mDone = false;
      if (!mIconSets.empty()) {
        // Without an item set, the icon also serves as the item image.
        mHudEntry->SetIcon(mIconSets[0], mItemSets.empty() ? mIconSets[0] : mItemSets[0]);
      } else {
        mHudEntry->SetIcon(nullptr, nullptr);
      }
      mHudEntry->SetText(HudText(), mState == kItemHeld);
      return;
    // The record's three bits can also spell 6 and 7. ApplyState lets those pass, but here they
    // stop the program once a named item has an entry.
    default:
      FatalError("Unknown state %u", unsigned(mState));
  }
}

bool ManipulableItem::ContainsSet(const VisualItemSet* set, bool itemSetsOnly) const {
  // Without this test, null would match an item that has no own set.
  if (set == nullptr) return false;
  if (set == mOwnSet) return true;
  if (std::find(mItemSets.begin(), mItemSets.end(), set) != mItemSets.end()) return true;
  return !itemSetsOnly &&
         std::find(mSilhouetteSets.begin(), mSilhouetteSets.end(), set) != mSilhouetteSets.end();
}

// A found item still qualifies; UpdateHudEntry then leaves its entry cleared.
bool ManipulableItem::NeedsHudEntry() const {
  return !mDisplayName.empty() && mEnabled && mState != kItemDisabled;
}

HudEntry* ManipulableItem::GetHudEntry() const {
  const ManipulableItemBase* top = this;
  while (top->GetParent() != nullptr) top = top->GetParent();
  return top->GetOwnHudEntry();
}

int CountItemsInStateRange(const std::vector<ManipulableItem*>& items, int state, int first,
                           int last) {
  const int from = std::max(0, first);
  // The size becomes an int before 1 is subtracted, so an empty list gives -1 and the loop never
  // runs. With five items, a range of -2 to 9 is cut to 0 to 4.
  const int to = std::min(last, int(items.size()) - 1);
  int n = 0;
  for (int i = from; i <= to; ++i)
    if (items[size_t(i)] != nullptr && items[size_t(i)]->GetState() == state) ++n;
  return n;
}

int CountItemsInState(const std::vector<ManipulableItem*>& items, int state) {
  return CountItemsInStateRange(items, state, 0, int(items.size()) - 1);
}

// ---- vectors ---------------------------------------------------------------------------------

ManipulableItemVector::ManipulableItemVector(int type, const std::string& name)
    : ManipulableItemBase(false),
      mType(type),
      mName(name),
      mSlotIndex(int(TakeSceneIndex(SceneIndex::kItemVector))) {
  ++gLiveVectors;
}

ManipulableItemVector::~ManipulableItemVector() {
  const std::vector<ManipulableItem*>& all = Registry();
  for (ManipulableItem* item : *this) {
    // The address is looked up before the item is touched, because an item deleted under another
    // parent leaves a stale pointer here. The parent test spares items that a later vector has
    // taken over.
    if (std::find(all.begin(), all.end(), item) != all.end() && item->GetParent() == this)
      item->SetParent(nullptr);
  }
  // Slots are handed out in order of construction, so a scene has to build its vectors in the same
  // order each time for RestoreState to find the right slot, unless SetSlotIndex assigns them.
  if (--gLiveVectors == 0) ResetSceneIndex(SceneIndex::kItemVector);
}

int ManipulableItemVector::GetLiveCount() { return gLiveVectors; }

void ManipulableItemVector::AddItem(ManipulableItem* item) {
  push_back(item);
  item->SetParent(this);
}

void ManipulableItemVector::SetTaggedItem(const ManipulableItem* item) {
  const auto found = std::find(begin(), end(), item);
  // The tag is one-based so that 0 can mean none: the item at index 2 gives tag 3, and
  // GetTaggedItem reads element 2 again. An item outside this vector also gives 0.
  SetTag(item != nullptr && found != end() ? int(found - begin()) + 1 : 0);
}

ManipulableItem* ManipulableItemVector::GetTaggedItem() {
  const int tag = GetTag();
  // The size test covers a tag left over from before the vector shrank.
  return tag > 0 && size_t(tag) <= size() ? (*this)[size_t(tag - 1)] : nullptr;
}

bool ManipulableItemVector::IsEnabled() {
  // The flag starts out false and is recomputed here, so GetEnabledFlag can lag behind the items
  // until this is called.
  mEnabled = false;
  for (ManipulableItem* item : *this) {
    if (item->IsEnabled()) {
      mEnabled = true;
      break;
    }
  }
  return mEnabled;
}

int ManipulableItemVector::SetEnabled(bool enabled) {
  mEnabled = enabled;
  for (ManipulableItem* item : *this) item->SetEnabled(enabled);
  // Enabling an empty vector answers 0 although its flag is now true.
  return enabled ? int(size()) : 0;
}

ManipulableItem* ManipulableItemVector::FirstPickable() {
  for (ManipulableItem* item : *this) {
    if (item->IsEnabled() && (item->GetState() == kItemToFind || item->GetState() == kItemHeld))
      return item;
  }
  return nullptr;
}

void ManipulableItemVector::UpdateHudEntry() {
  mDone = true;
  if (mHudEntry == nullptr) return;
  // Only state 3 counts as found, and the number shown leaves out held items. With five items, two
  // found, one held and two to find, the line ends in "x2". An empty vector has 0 of 0 found, so
  // it is done and blank.
  if (!mName.empty() && CountItemsInState(*this, kItemFound) != int(size())) {
    mDone = false;
    mHudEntry->SetText(mName + " x" + std::to_string(CountItemsInState(*this, kItemToFind)),
                       false);
    return;
  }
  mHudEntry->SetText("", false);
  mHudEntry->SetIcon(nullptr, nullptr);
}

void ManipulableItemVector::CheckRoom() const {
  if (mSlotIndex < 0 || uint32_t(mSlotIndex) >= kItemVectorSlots)
    FatalError("Item vector '%s' has slot %d, the record keeps only %u", mName.c_str(), mSlotIndex,
               kItemVectorSlots);
  // Each item takes one bit of a 64-bit mask: the 64th uses bit 63, and a 65th would need a shift
  // by 64, which is undefined.
  if (size() > kItemsPerVectorSlot)
    FatalError("Item vector '%s' has %u items, the record keeps only %u", mName.c_str(),
               unsigned(size()), kItemsPerVectorSlot);
}

void ManipulableItemVector::SaveState(ScreenRecord& record) {
  CheckRoom();
  ScreenItemVectorRecord& slot = record.itemVectors[mSlotIndex];
  // The loop below only sets bits, so those of an earlier save have to go first.
  for (uint64_t& mask : slot.masks) mask = 0;
  for (size_t j = 0; j < size(); ++j) {
    ManipulableItem* item = (*this)[j];
    const uint32_t state = uint32_t(item->GetState());
    // Each mask holds one bit of the state across all items. An enabled item at index 3 in state 5
    // (binary 101) sets bit 3, value 8, in masks 0, 2 and 3.
    const uint64_t bit = uint64_t(1) << j;
    if (state & 1u) slot.masks[0] |= bit;
    if (state & 2u) slot.masks[1] |= bit;
    if (state & 4u) slot.masks[2] |= bit;
    if (item->IsEnabled()) slot.masks[3] |= bit;
  }
  slot.values[0] = mValues[0];
  slot.values[1] = mValues[1];
  // Without a game state the caller's record is still filled, just not passed on.
  if (GameState* state = GameState::Instance()) state->StoreScreenRecord(record, false);
}

void ManipulableItemVector::RestoreState(const ScreenRecord& record) {
  CheckRoom();
  const ScreenItemVectorRecord& slot = record.itemVectors[mSlotIndex];
  mValues[0] = slot.values[0];
  mValues[1] = slot.values[1];
  // Bits are matched by index, so the vector must hold the same items in the same order as when it
  // was saved.
  for (size_t j = 0; j < size(); ++j) {
    ManipulableItem* item = (*this)[j];
    const uint64_t bit = uint64_t(1) << j;
    int state = 0;
    if (slot.masks[0] & bit) state |= 1;
    if (slot.masks[1] & bit) state |= 2;
    if (slot.masks[2] & bit) state |= 4;
    // The stored state is taken as it is, whatever the item's enabled flag was.
    item->SetEnabled(true);
    item->SetState(state);
    // Set after SetState, which ignores disabled items.
    item->SetEnabled((slot.masks[3] & bit) != 0);
    // SetState returns early when the stored state equals the current one, so the sets and the
    // line are brought up to date here in either case.
    item->ApplyState();
    item->UpdateHudEntry();
  }
}

}  // namespace morvanto
