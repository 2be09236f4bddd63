// CursorManager: the mouse cursor that the scene screens draw themselves, an item set that
// follows the mouse. The cursor sets come from the screen's cursor item table and are
// grouped into cursor families; a family maps cursor names ("default", "on_click",
// "on_hold", "on_drop") to sets, and each gameplay mode selects its own family. Every
// set of a family is shifted once by the family's hot spot, so that the hot spot lands on
// the mouse point.
//
// Setting a cursor starts its frame animation once. While that one-shot animation runs,
// cursor changes are dropped, or kept as the single pending cursor when the caller
// defers them; when it ends the manager goes back to the previous cursor and then
// applies the pending one.
//
// The manager also decides whether the platform's own cursor is shown instead of the
// drawn one: that happens only while the process-wide use-the-system-cursor flag (set by
// screens on slow machines and by scripted screens) and the manager's visible flag are
// both set.
//
// One manager exists at a time (a singleton, created by Init, deleted by the scene screen
// that created it). Content format: docs/content.md, "Cursors".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fw/types.h"
#include "toolkit/visual_item_manager.h"

class TClock;
class TLuaTable;
class TWindowStyle;

namespace morvanto {

class Image;
class VisualItemSet;

// One cursor family: its name and its cursors by name.
struct CursorFamily {
  using CursorMap = std::map<str, VisualItemSet*>;
  str name;
  CursorMap cursors;
};

class CursorManager {
 public:
  using FamilyList = std::vector<CursorFamily*>;
  using PositionedSets = std::map<str, VisualItemSet*>;

  // The cursor names the screens use.
  static const char* const kDefaultCursor;  // "default"
  static const char* const kClickCursor;    // "on_click"
  static const char* const kHoldCursor;     // "on_hold"
  static const char* const kDropCursor;     // "on_drop"
  static const char* const kDefaultFamily;  // "default"

  // Creates the manager when none exists, then loads into it the style's item table
  // `itemsTable` (images from `directory`, every set disabled; the drawn cursor is the
  // current image of its set, whatever its flags) with the animations of
  // `itemsTable` + "_animations" on `clock`, and the families of `familiesTable`.
  // Selects the "default" family and cursor, and hides the platform cursor. A screen may
  // call it more than once: later tables add to the same manager.
  static void Init(const TWindowStyle* style, const char* itemsTable, const char* familiesTable,
                   const str& directory, TClock* clock);
  // The manager, or null.
  static CursorManager* GetInstance() { return sInstance; }
  // Deletes the manager (nothing when there is none).
  static void Destroy();

  // ---- the platform cursor ---------------------------------------------------------------------
  // The process-wide use-the-system-cursor flag. It outlives managers; the shell asks it
  // (set_cursor_visible) only while a manager exists.
  static void SetUseSystemCursor(bool use) { sUseSystemCursor = use; }
  static bool UsesSystemCursor() { return sUseSystemCursor; }
  // When a manager exists: stores its visible flag, then shows the platform cursor when
  // the use-the-system-cursor flag and the visible flag are both set and hides it
  // otherwise. Nothing without a manager.
  static void SetCursorVisible(bool visible);

  CursorManager(const CursorManager&) = delete;
  CursorManager& operator=(const CursorManager&) = delete;
  // Deletes the families and the cursor items; the shell stops asking for the flag.
  virtual ~CursorManager();

  // ---- loading -----------------------------------------------------------------------------------
  // Every entry of the style's table `tableName` (nothing when the style has none).
  void LoadFamilies(const TWindowStyle* style, const char* tableName);
  // One family entry: merged into the family of its name, or appended as a new one.
  void LoadFamily(const TLuaTable* entry);

  // ---- choosing the cursor -----------------------------------------------------------------------
  // Makes the first family of that name current and sets the current cursor name again
  // in it; that answer is returned. True at once when that family is already current.
  // False when no family has the name. While a one-shot animation runs: false, and the
  // family is chosen as soon as the animation ends or is stopped (the last one asked for
  // wins), so that a gameplay mode's family chosen while the default cursor animates is
  // not lost.
  bool SetFamily(const str& name);
  // Sets the current family's cursor prefix + name, else name, moves it to the mouse point
  // and starts its animation: true. False without a current family, when the family has
  // neither name, or while a one-shot animation runs (then, when `defer`, the name
  // becomes the pending one).
  bool SetCursor(const str& name, const str& prefix = str(), bool defer = false);
  // The current family's set of that cursor name; null when none (or no family).
  VisualItemSet* FindSet(const str& name) const;
  // Restarts the current set's frame animation, when it has one, and marks the one-shot
  // animation running.
  void StartAnimation();
  // Stops a running one-shot animation on its first frame, its sequencer paused; the
  // cursor stays, and no pending cursor is applied (a pending family is).
  void StopAnimation();

  // ---- frame -------------------------------------------------------------------------------------
  // Once per frame: runs the one-shot animation and, when it has ended, goes back to the
  // previous cursor and then to the pending one.
  void Update();
  // Stores the mouse point and moves the current set there.
  void SetPosition(const TPoint& point);
  // The image to draw as the cursor: the current set's current image while the manager is
  // visible and the system cursor is not in use; null otherwise.
  Image* GetDrawnImage() const;
  // Draws GetDrawnImage where it is (inside Begin2d / End2d).
  void Draw() const;

  // ---- state -------------------------------------------------------------------------------------
  TPoint GetMousePoint() const { return mMousePoint; }
  const VisualItemManager& GetItems() const { return mItems; }
  VisualItemManager& GetItems() { return mItems; }
  const FamilyList& GetFamilies() const { return mFamilies; }
  // The family of that name; null when none.
  CursorFamily* GetFamily(const str& name) const;
  const CursorFamily* GetCurrentFamily() const { return mCurrentFamily; }
  VisualItemSet* GetCurrentSet() const { return mCurrentSet; }
  const str& GetCurrentName() const { return mCurrentName; }
  const str& GetPreviousName() const { return mPreviousName; }
  const str& GetPendingName() const { return mPendingName; }
  const str& GetPendingFamily() const { return mPendingFamily; }
  bool IsAnimating() const { return mAnimating; }
  bool IsVisible() const { return mVisible; }
  bool IsPositioned(const str& setName) const { return mPositioned.count(setName) != 0; }

 private:
  CursorManager();
  // The answer the shell gets to its question whether the scene wants the system cursor.
  static bool SystemCursorWanted();
  // SetCursor; `animate` false shows the cursor without starting its animation.
  bool ApplyCursor(const str& name, const str& prefix, bool defer, bool animate);
  // The first frame of the current set, its frame sequencer back at 0.
  void RewindCurrentSet();

  static CursorManager* sInstance;
  static bool sUseSystemCursor;

  TPoint mMousePoint;
  VisualItemManager mItems;
  FamilyList mFamilies;
  PositionedSets mPositioned;
  CursorFamily* mCurrentFamily = nullptr;
  VisualItemSet* mCurrentSet = nullptr;
  str mCurrentName;
  str mPreviousName;
  bool mAnimating = false;
  bool mVisible = true;
  str mPendingName;
  // A family asked for while a one-shot animation ran.
  str mPendingFamily;

  void ApplyPendingFamily();
};

// Stops the cursor manager's running one-shot animation (CursorManager::StopAnimation);
// nothing when there is no manager.
void StopCursorAnimation();

}  // namespace morvanto
