// The window tree, its modal stack and event dispatch.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fw/event.h"
#include "fw/script.h"
#include "fw/window.h"

// Modal stack rules:
//  * The bottom of the tree is the root window; every modal window is a child of it, in
//    stack order (the last is on top).
//  * Only the top modal window and its subtree receive mouse and key events.
//  * Every window keeps animating and is drawn, but the clock of each modal window below
//    the top is held still (TClock::Suspend) until it is on top again.
//  * PopModal takes the window and all above it off the stack at once; they are
//    destroyed at the next safe point (after the current event or frame step), never
//    inside the hook that asked for the pop. Scripts waiting on a popped window resume
//    after it is destroyed.
class TWindowManager {
 public:
  TWindowManager();
  ~TWindowManager();
  static TWindowManager* GetInstance();

  void AddWindowType(const std::string& name, TWindowFactory factory);
  TWindowFactory FindWindowType(const std::string& name) const;

  // Builds a window (and its children) from a style table; null with a log line when
  // the type is unknown. The window is added under `parent` (may be null). A style
  // without "type" builds `defaultType`.
  TWindow* CreateWindowFromStyle(TLuaTable* style, TWindow* parent,
                                 const char* defaultType = "TWindow");

  // Opens a modal window from a style (a table, or the content path of a script that
  // returns one). The new modal window is on top. Null on error, with a log line and the
  // reason in `*error` when given: the script is missing or does not compile ("cannot
  // open ...", "syntax error: ..."), fails while running (its message), returns something
  // other than a table ("it returned number, not a window style"), or the style's type is
  // unknown ("unknown window type '...'"). The script functions DoModal and OpenModal stop
  // the program with that reason instead.
  TModalWindow* PushModal(TLuaTable* style, std::string* error = nullptr);
  TModalWindow* PushModalScript(const std::string& path, std::string* error = nullptr);
  // Opens a dialog: runs the dialog script (given text1 and text2 as its arguments), which
  // returns the dialog's style; a modal window named `name` covering the screen is
  // pushed with the dialog frame built from that style as its child. Built at once.
  TDialog* DisplayDialog(const std::string& script, const std::string& text1,
                         const std::string& text2, const std::string& name);

  // Pops that modal window and every one above it.
  void PopModal(TWindow* window);
  void PopModal(uint32_t id);
  // Pops the topmost modal window of that name and every one above it; answers false
  // when no modal window has that name.
  bool PopModal(const std::string& name);
  TModalWindow* GetTopModalWindow() const;
  const std::vector<TModalWindow*>& GetModalStack() const { return mModals; }
  TWindow* GetRoot() const { return mRoot; }

  // Dispatches one platform event down the tree (mouse to the window under the point
  // within the top modal window, keys to its focus).
  void HandleEvent(const TEvent& event);
  // The window gets mouse moves and releases wherever they happen until the button is
  // released (or it is destroyed).
  void AddMouseListener(TWindow* window);
  void RemoveMouseListener(TWindow* window);
  void InvalidateScreen() { mDirty = true; }
  bool IsScreenDirty() const { return mDirty; }
  TWindow* GetWindowUnderMouse() const { return mHover; }
  TPoint GetMousePosition() const { return mMouse; }

  TScript* GetScript() { return mScript; }

  // One frame step: OnTaskAnimate of animating windows, then destruction of popped
  // windows. Called by the platform.
  void Animate();
  // Draws the whole tree. Called by the platform between the renderer's frame calls.
  void DrawAll();
  // Destroys popped windows now and resumes the scripts waiting on them.
  void CollectClosed();

  // A script coroutine that waits until `window` has been popped.
  void WaitForWindow(lua_State* thread, TWindow* window);
  // Called by window destructors.
  void ForgetWindow(TWindow* window);
  // Destroys every window (shutdown).
  void DestroyAll();

 private:
  // Runs a content script that returns a window style (given up to two texts as its
  // arguments); a new table, or null with a log line.
  TLuaTable* RunStyleScript(const std::string& path, const std::string* text1,
                            const std::string* text2, std::string* error);
  struct StyleBuild;
  // Builds one style's window and its children under `parent`; the shape limits of
  // TWindowStyle are checked on the way (fatal content errors).
  TWindow* Build(TLuaTable* style, TWindow* parent, const char* defaultType, StyleBuild& build);
  void EnterStyle(TLuaTable* style, StyleBuild& build);
  void BuildChildren(TLuaTable* style, TWindow* window, StyleBuild& build);
  // A new, empty full-screen modal window on top of the stack.
  TModalWindow* OpenModalWindow(const std::string& name);
  void PopFrom(size_t index);
  void DrawWindow(TWindow* w);
  TWindow* HitTest(TWindow* w, const TPoint& screen);
  void AnimateTree(TWindow* w);
  void SetHover(TWindow* w);

  std::map<std::string, TWindowFactory> mTypes;
  TWindow* mRoot;
  std::vector<TModalWindow*> mModals;
  std::vector<TWindow*> mClosed;
  std::vector<TWindow*> mMouseListeners;
  struct Waiter { lua_State* thread; TWindow* window; int ref; };
  std::vector<Waiter> mWaiters;
  TScript* mScript;
  TWindow* mHover = nullptr;
  TWindow* mPressed = nullptr;
  std::string mStyleSource;  // the script whose style is being built, for messages
  TPoint mMouse;
  bool mDirty = true;
  int mDispatchDepth = 0;
};
