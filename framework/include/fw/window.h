// Windows, window styles and the modal stack.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fw/event.h"
#include "fw/script.h"
#include "fw/time.h"
#include "fw/types.h"

class TWindow;
class TModalWindow;
class TWindowManager;

// A window class's factory. Its address is the class id that IsKindOf tests against.
typedef TWindow* (*TWindowFactory)();
typedef TWindowFactory TClassId;

// Declares the identity of a window class: its factory (the class id), GetClassName and
// IsKindOf. Use inside the class body; FW_DEFINE_WINDOW in one source file.
#define FW_DECLARE_WINDOW(Class)                                     \
 public:                                                             \
  static TWindow* Factory();                                         \
  static TClassId ClassId() { return &Class::Factory; }              \
  const char* GetClassName() const override { return #Class; }       \
  bool IsKindOf(TClassId id) const override;                         \
                                                                     \
 private:

#define FW_DEFINE_WINDOW(Class, Base)                                      \
  TWindow* Class::Factory() { return new Class(); }                       \
  bool Class::IsKindOf(TClassId id) const {                               \
    return id == Class::ClassId() || Base::IsKindOf(id);                  \
  }

// The layout and keys of one window: a Lua table. Keys the layer reads itself:
//   type      registered type name (or a framework type: "TWindow", "TModalWindow", ...)
//   name      window name
//   x, y, w, h  (or rect = {x, y, w, h}) position in the parent and size, each within
//             +-kMaxWindowCoordinate (else a fatal content error naming the key)
//   children  array of child styles; a style may not contain itself, nest deeper than
//             kMaxStyleDepth or build more than kMaxStyleWindows windows
// Every other key is the window's own; getters answer the caller's default for an
// absent key.
constexpr int kMaxWindowCoordinate = 1000000;
constexpr int kMaxStyleDepth = 64;
constexpr int kMaxStyleWindows = 10000;

class TWindowStyle {
 public:
  explicit TWindowStyle(TLuaTable* table);  // takes ownership
  ~TWindowStyle();
  TWindowStyle(const TWindowStyle&) = delete;
  TWindowStyle& operator=(const TWindowStyle&) = delete;

  std::string GetString(const char* key, const std::string& def = "") const;
  double GetNumber(const char* key, double def = 0) const;
  // A number that becomes an int or a float of the window: when the key holds a number,
  // it must be finite and within [lo, hi], else the program stops with a fatal content
  // error naming the style and the key. Absent (or of another type): `def`. GetInt
  // truncates toward zero.
  double GetNumberWithin(const char* key, double def, double lo, double hi) const;
  int GetInt(const char* key, int def, int lo = INT_MIN, int hi = INT_MAX) const;
  // What names the style in messages: its name, else its type, else "(unnamed)".
  std::string Describe() const;
  bool GetBool(const char* key, bool def = false) const;
  TColor GetColor(const char* key, const TColor& def) const;
  // A new table object owned by the caller, or null.
  TLuaTable* GetTable(const char* key) const;
  bool HasKey(const char* key) const;
  TLuaTable* GetLuaTable() const { return mTable; }

 private:
  TLuaTable* mTable;
};

// Walks windows; Visit answers true to go on, false to stop.
class TWindowSpider {
 public:
  virtual ~TWindowSpider() = default;
  virtual bool Visit(TWindow* window) = 0;
};

class TWindow {
 public:
  // The identity operations come first in every window class.
  virtual const char* GetClassName() const { return "TWindow"; }
  virtual bool IsKindOf(TClassId id) const { return id == TWindow::ClassId(); }
  static TWindow* Factory();
  static TClassId ClassId() { return &TWindow::Factory; }

  TWindow();
  virtual ~TWindow();

  // Reads the style's name and rectangle. Subclasses call it first.
  virtual void Init(TWindowStyle& style);
  // Called after every child of the style has been built.
  virtual void PostChildrenInit(TWindowStyle& style);
  // Drawing, in the window's own coordinates: the renderer's origin is the window's
  // top-left corner while Draw runs; children draw after Draw, then PostDraw.
  virtual void Draw();
  virtual void PostDraw();
  // Called every frame after StartWindowAnimation; answering false stops the calls.
  virtual bool OnTaskAnimate();

  // Input, with points in the window's own coordinates. Answer true when handled; an
  // unhandled event goes on to the parent.
  virtual bool OnMouseDown(const TPoint& point);
  virtual bool OnMouseUp(const TPoint& point);
  virtual bool OnMouseMove(const TPoint& point);
  virtual bool OnRightMouseDown(const TPoint& point);
  virtual bool OnRightMouseUp(const TPoint& point);
  virtual bool OnMouseWheel(const TPoint& point, int delta);
  virtual bool OnKeyDown(uint32_t key, uint32_t modifiers);
  virtual bool OnKeyUp(uint32_t key, uint32_t modifiers);
  virtual bool OnChar(uint32_t codepoint);
  virtual bool OnMessage(TMessage* message);
  // Mouse leaving the window, activation and display changes reach every window.
  virtual void OnMouseLeave();
  virtual void OnActivate(bool active);
  virtual void OnDisplayChange();

  // `fps` is how often the game would like the calls; the layer calls every frame.
  void StartWindowAnimation(int fps = 10, bool a = true, bool b = false, bool c = false);
  void StopWindowAnimation();
  bool IsAnimating() const { return mAnimating; }

  const std::string& GetName() const { return mName; }
  void SetName(const std::string& name) { mName = name; }
  uint32_t GetID() const { return mID; }
  TWindow* GetParent() const { return mParent; }
  // The nearest modal window at or above this window, or null.
  TModalWindow* FindParentModal();

  // First window of that name below this one (depth -1: the whole subtree, 1: children
  // only), pre-order; null when none.
  TWindow* GetChildWindow(const std::string& name, int depth = -1);
  // Visits the children in order; `recursive` walks grandchildren too. Answers false
  // when the spider stopped.
  bool ForEachChild(TWindowSpider& spider, bool recursive = false);
  const std::vector<TWindow*>& GetChildren() const { return mChildren; }

  // Rectangle in the parent's coordinates.
  TRect GetWindowRect() const { return mRect; }
  // Rectangle on the screen.
  TRect GetScreenRect() const;
  TPoint ScreenToClient(const TPoint& p) const;
  void SetWindowPos(int x, int y);
  void SetWindowSize(int w, int h);
  // 1 brings the window to the front of its siblings; 0 (or less) sends it to the back.
  void SetWindowDepth(int depth);

  enum Flags : uint32_t {
    kHidden = 0x1,        // neither drawn nor hit
    kIgnoreMouse = 0x2,   // never hit by the mouse
    kClickable = 0x100,
  };
  uint32_t GetFlags() const { return mFlags; }
  void SetFlags(uint32_t flags) { mFlags = flags; }
  bool IsVisible() const { return !(mFlags & kHidden); }
  void SetVisible(bool v) { mFlags = v ? (mFlags & ~kHidden) : (mFlags | kHidden); }

  // Sends a message up the parent chain until a window answers true.
  bool SendMessageUp(TMessage* message);

  // Internal to the window manager.
  void AddChild(TWindow* child);
  void RemoveChild(TWindow* child);
  bool IsClosing() const { return mClosing; }
  void MarkClosing();

 protected:
  std::string mName;
  TRect mRect;

 private:
  friend class TWindowManager;
  TWindow* mParent = nullptr;
  std::vector<TWindow*> mChildren;
  uint32_t mID;
  uint32_t mFlags = 0;
  bool mAnimating = false;
  bool mClosing = false;
};

// A window of the modal stack. It carries the clock that screens inside it measure time
// on, and the window that keys go to.
class TModalWindow : public TWindow {
  FW_DECLARE_WINDOW(TModalWindow)
 public:
  TModalWindow();
  ~TModalWindow() override;
  TClock* GetClock() { return &mClock; }
  void SetDefaultFocus(TWindow* window) { mFocus = window; }
  TWindow* GetDefaultFocus() const { return mFocus; }

 private:
  friend class TWindowManager;
  TClock mClock;
  TWindow* mFocus = nullptr;
};

// The frame of a dialog opened by DisplayDialog: the child of its modal window that holds
// the dialog's body. Its rectangle is the dialog's rectangle.
class TDialog : public TWindow {
  FW_DECLARE_WINDOW(TDialog)
 public:
  const std::string& GetText1() const { return mText1; }
  const std::string& GetText2() const { return mText2; }

 private:
  friend class TWindowManager;
  std::string mText1, mText2;
};
