#include "scene/cursor_manager.h"

#include <memory>

#include "fw/platform.h"
#include "fw/script.h"
#include "fw/window.h"
#include "fw/windowmanager.h"
#include "shell/fatal.h"
#include "shell/startup_functions.h"
#include "toolkit/animation_tables.h"
#include "toolkit/image.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

const char* const CursorManager::kDefaultCursor = "default";
const char* const CursorManager::kClickCursor = "on_click";
const char* const CursorManager::kHoldCursor = "on_hold";
const char* const CursorManager::kDropCursor = "on_drop";
const char* const CursorManager::kDefaultFamily = "default";

CursorManager* CursorManager::sInstance = nullptr;
bool CursorManager::sUseSystemCursor = false;

namespace {

void ShowPlatformCursor(bool show) {
  if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(show);
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

CursorManager::CursorManager() { SetSystemCursorQuery(&CursorManager::SystemCursorWanted); }

CursorManager::~CursorManager() {
  SetSystemCursorQuery(nullptr);
  for (CursorFamily* family : mFamilies) delete family;
  mFamilies.clear();
  mCurrentFamily = nullptr;
  mCurrentSet = nullptr;
  mItems.Clear();
  if (sInstance == this) sInstance = nullptr;
}

void CursorManager::Init(const TWindowStyle* style, const char* itemsTable,
                         const char* familiesTable, const str& directory, TClock* clock) {
  if (!sInstance) sInstance = new CursorManager();
  CursorManager* manager = sInstance;
  // Every cursor set starts disabled: the drawn cursor is its current image, drawn by the
  // screen, so the sets never take part in the item manager's drawing or hit tests.
  manager->mItems.SetClock(clock);
  manager->mItems.LoadItemsFromStyle(style, itemsTable, directory, -1, true);
  LoadAnimationsFromStyle(manager->mItems, style, itemsTable, clock, clock ? clock->GetTime() : 0,
                          nullptr, nullptr);
  manager->LoadFamilies(style, familiesTable);
  // A screen opens under a mouse that has not moved yet: the cursor starts where the
  // mouse is, not in the corner until the first move.
  if (TPlatform* platform = TPlatform::GetInstance())
    if (TWindowManager* windows = platform->GetWindowManager())
      manager->mMousePoint = windows->GetMousePosition();
  manager->SetFamily(kDefaultFamily);
  manager->SetCursor(kDefaultCursor, str(), false);
  ShowPlatformCursor(false);
}

void CursorManager::Destroy() { delete sInstance; }

// ---- the platform cursor -----------------------------------------------------------------------

bool CursorManager::SystemCursorWanted() { return sUseSystemCursor; }

void CursorManager::SetCursorVisible(bool visible) {
  if (!sInstance) return;
  sInstance->mVisible = visible;
  ShowPlatformCursor(sUseSystemCursor && visible);
}

// ---- loading -----------------------------------------------------------------------------------

void CursorManager::LoadFamilies(const TWindowStyle* style, const char* tableName) {
  if (!style) return;
  std::unique_ptr<TLuaTable> table(style->GetTable(tableName));
  if (!table) return;
  const int count = table->GetSize();
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> entry(table->GetTable(i));
    FatalIf(!entry, "Malformed entry within cursor families table");
    LoadFamily(entry.get());
  }
}

void CursorManager::LoadFamily(const TLuaTable* entry) {
  const str name = entry->GetString("family_name", "");
  const str hotSpotSet = entry->GetString("hotspot", "");

  CursorFamily* family = GetFamily(name);
  if (!family) {
    family = new CursorFamily();
    family->name = name;
    mFamilies.push_back(family);
  }

  // The hot spot is where the marker set's image was placed in the cursor table; every
  // cursor set drawn from (0, 0) is shifted back by it once.
  TVec2 hotSpot;
  if (!hotSpotSet.empty())
    hotSpot = VisualItemSet::GetCurrentImageChecked(mItems.GetSet(hotSpotSet))->GetHotSpot();

  const int count = entry->GetSize();
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> cursor(entry->GetTable(i));
    FatalIf(!cursor, "Malformed entry within cursor class table.");
    const str className = cursor->GetString("class_name", "");
    const str setName = cursor->GetString("set_name", "");
    FatalIf(className.empty() || setName.empty(),
            "Malformed entry within class table, 'class_name' or 'set_name' missing.");
    VisualItemSet* set = mItems.GetSet(setName);
    if (!IsPositioned(setName)) {
      set->Move(TVec2(-hotSpot.x, -hotSpot.y));
      mPositioned[setName] = set;
    }
    family->cursors[className] = set;
  }
}

CursorFamily* CursorManager::GetFamily(const str& name) const {
  for (CursorFamily* family : mFamilies)
    if (family->name == name) return family;
  return nullptr;
}

// ---- choosing the cursor -----------------------------------------------------------------------

bool CursorManager::SetFamily(const str& name) {
  if (mAnimating) {
    if (GetFamily(name)) mPendingFamily = name;
    return false;
  }
  mPendingFamily.clear();
  if (mCurrentFamily && mCurrentFamily->name == name) return true;
  CursorFamily* family = GetFamily(name);
  if (!family) return false;
  mCurrentFamily = family;
  // A copy: setting the cursor rewrites the current name.
  const str current = mCurrentName;
  return SetCursor(current, str(), false);
}

bool CursorManager::SetCursor(const str& name, const str& prefix, bool defer) {
  return ApplyCursor(name, prefix, defer, true);
}

bool CursorManager::ApplyCursor(const str& name, const str& prefix, bool defer, bool animate) {
  if (!mCurrentFamily) return false;
  if (mAnimating) {
    if (defer) mPendingName = name;
    return false;
  }
  const str full = prefix + name;
  VisualItemSet* set = FindSet(full);
  if (!set) set = FindSet(name);
  if (!set) return false;
  if (full != mCurrentName) mPreviousName = mCurrentName;
  mCurrentSet = set;
  mCurrentName = full;
  SetPosition(mMousePoint);
  if (animate) StartAnimation();
  return true;
}

VisualItemSet* CursorManager::FindSet(const str& name) const {
  if (!mCurrentFamily) return nullptr;
  CursorFamily::CursorMap::const_iterator it = mCurrentFamily->cursors.find(name);
  return it == mCurrentFamily->cursors.end() ? nullptr : it->second;
}

void CursorManager::StartAnimation() {
  mAnimating = false;
  if (!mCurrentSet) return;
  boost::shared_ptr<Sequencer> sequencer = mCurrentSet->GetAnimationSequencer();
  if (!sequencer) return;
  sequencer->Restart();
  mAnimating = true;
}

void CursorManager::RewindCurrentSet() {
  mCurrentSet->GetAnimationSequencer()->SetProgress(0.0f);
  mCurrentSet->SetCurrentIndexAndApply(0);
}

void CursorManager::StopAnimation() {
  if (!mAnimating || !mCurrentSet || !mCurrentSet->GetAnimationSequencer()) return;
  RewindCurrentSet();
  mCurrentSet->GetAnimationSequencer()->Pause();
  mAnimating = false;
  ApplyPendingFamily();
}

void CursorManager::ApplyPendingFamily() {
  if (mPendingFamily.empty()) return;
  const str family = mPendingFamily;
  SetFamily(family);  // clears the pending family
}

void StopCursorAnimation() {
  if (CursorManager* manager = CursorManager::GetInstance()) manager->StopAnimation();
}

// ---- frame -------------------------------------------------------------------------------------

void CursorManager::Update() {
  if (!mCurrentSet || !mAnimating) return;
  boost::shared_ptr<Sequencer> sequencer = mCurrentSet->GetAnimationSequencer();
  if (!sequencer) return;
  mCurrentSet->Update();
  if (!sequencer->IsFinished()) return;
  RewindCurrentSet();
  mAnimating = false;
  // Back to the cursor shown before the one-shot, at rest: were its own animation started
  // again, two animated cursors would hand over to each other for ever.
  ApplyCursor(mPreviousName, str(), false, false);
  // The family held back comes first; its cursor may animate in turn, and then the
  // pending cursor waits for that animation's end.
  ApplyPendingFamily();
  if (!mPendingName.empty()) {
    const str pending = mPendingName;
    mPendingName.clear();
    SetCursor(pending, str(), true);
  }
}

void CursorManager::SetPosition(const TPoint& point) {
  mMousePoint = point;
  if (mCurrentSet) mCurrentSet->SetPositionRelative(TVec2(float(point.x), float(point.y)));
}

Image* CursorManager::GetDrawnImage() const {
  if (!mCurrentSet || !mVisible || sUseSystemCursor) return nullptr;
  return VisualItemSet::GetCurrentImage(mCurrentSet);
}

void CursorManager::Draw() const {
  if (Image* image = GetDrawnImage()) image->Draw();
}

}  // namespace morvanto
