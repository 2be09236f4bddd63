/*
 * Holds the window tree: names, rectangles, flags, children and default hooks that leave events
 * unhandled. A window owns its children and is filled by Init from a style, whose numbers are
 * range-checked and stop the build with a fatal content error when they fail. Rectangles are
 * relative to the parent, and the child list runs from back to front. Closing only marks a
 * subtree; the window manager destroys it later.
 */
#include "fw/window.h"

#include <algorithm>
#include <cmath>

#include "fw/debug.h"

#include "fw/windowmanager.h"

namespace {
uint32_t gNextWindowId = 1;
}

// ---------------------------------------------------------------------------------------
// TWindowStyle

TWindowStyle::TWindowStyle(TLuaTable* table) : mTable(table) {}
// The style owns its table object, so whoever passes one in must not delete it.
TWindowStyle::~TWindowStyle() { delete mTable; }

std::string TWindowStyle::GetString(const char* key, const std::string& def) const {
  return mTable ? mTable->GetString(key, def) : def;
}
double TWindowStyle::GetNumber(const char* key, double def) const {
  return mTable ? mTable->GetNumber(key, def) : def;
}
bool TWindowStyle::GetBool(const char* key, bool def) const {
  return mTable ? mTable->GetBool(key, def) : def;
}
TColor TWindowStyle::GetColor(const char* key, const TColor& def) const {
  return mTable ? mTable->GetColor(key, def) : def;
}
TLuaTable* TWindowStyle::GetTable(const char* key) const {
  return mTable ? mTable->GetTable(key) : nullptr;
}
bool TWindowStyle::HasKey(const char* key) const { return mTable && mTable->HasKey(key); }

std::string TWindowStyle::Describe() const {
  std::string d = GetString("name", "");
  if (d.empty()) d = GetString("type", "");
  return d.empty() ? "(unnamed)" : d;
}

namespace {
// A style number checked for the window it becomes part of.
double Checked(const TWindowStyle& style, const char* key, double v, double lo, double hi) {
  if (!(v >= lo && v <= hi))  // NaN fails too
    fw::FatalContentError("Window style '%s': '%s' must be a number from %.10g to %.10g, not %g",
                          style.Describe().c_str(), key, lo, hi, v);
  return v;
}
}  // namespace

double TWindowStyle::GetNumberWithin(const char* key, double def, double lo, double hi) const {
  if (!mTable) return def;
  // Two defaults tell a number (NaN included) from an absent key or another type.
  const double a = mTable->GetNumber(key, 0), b = mTable->GetNumber(key, 1);
  // An absent key gives back both defaults, 0 and 1. A stored 0 gives 0 and 0, and a stored 1
  // gives 1 and 1, so both count as present. The caller's default is returned without a range
  // check.
  if (a == 0 && b == 1) return def;
  return Checked(*this, key, a, lo, hi);
}

int TWindowStyle::GetInt(const char* key, int def, int lo, int hi) const {
  // The range is checked before the cast, so the value fits an int; a fraction is cut off, 3.7
  // becoming 3.
  return int(GetNumberWithin(key, def, lo, hi));
}

// ---------------------------------------------------------------------------------------
// TWindow

TWindow* TWindow::Factory() { return new TWindow(); }

TWindow::TWindow() : mID(gNextWindowId++) {}

TWindow::~TWindow() {
  // Children go first, front to back, so none outlives its parent.
  while (!mChildren.empty()) {
    TWindow* child = mChildren.back();
    mChildren.pop_back();
    // With its parent cleared, the child's destructor does not search this list for itself.
    child->mParent = nullptr;
    delete child;
  }
  if (mParent) mParent->RemoveChild(this);
  // The manager holds plain pointers to windows for hover, press, listeners and focus, and must
  // drop them before the memory goes.
  if (TWindowManager* wm = TWindowManager::GetInstance()) wm->ForgetWindow(this);
}

// Later keys win over earlier ones: "rect" first, then "x" and "y", with "w" before "width" and
// "h" before "height". A rect of {10, 20, 300, 200} with w = 400 gives the edges 10, 20, 410, 220.
// What the style leaves out keeps its present value.
void TWindow::Init(TWindowStyle& style) {
  mName = style.GetString("name", mName);
  // Within these bounds every sum the layer makes of positions and sizes (edges, screen
  // positions through the deepest nesting) stays far inside an int.
  const int lo = -kMaxWindowCoordinate, hi = kMaxWindowCoordinate;
  int x = mRect.left, y = mRect.top, w = mRect.GetWidth(), h = mRect.GetHeight();
  if (TLuaTable* r = style.GetTable("rect")) {
    const char* const names[4] = {"rect[1]", "rect[2]", "rect[3]", "rect[4]"};
    int* const fields[4] = {&x, &y, &w, &h};
    for (int i = 0; i < 4; ++i) {
      const double a = r->GetNumber(i + 1, 0), b = r->GetNumber(i + 1, 1);
      if (a != 0 || b != 1) *fields[i] = int(Checked(style, names[i], a, lo, hi));
    }
    delete r;
  }
  x = style.GetInt("x", x, lo, hi);
  y = style.GetInt("y", y, lo, hi);
  w = style.GetInt("w", style.GetInt("width", w, lo, hi), lo, hi);
  h = style.GetInt("h", style.GetInt("height", h, lo, hi), lo, hi);
  mRect = TRect(x, y, x + w, y + h);
  if (style.GetBool("hidden", false)) mFlags |= kHidden;
  if (style.GetBool("ignore_mouse", false)) mFlags |= kIgnoreMouse;
}

void TWindow::PostChildrenInit(TWindowStyle&) {}
void TWindow::Draw() {}
void TWindow::PostDraw() {}
// Returning false ends the animation: the manager's Animate then calls StopWindowAnimation.
bool TWindow::OnTaskAnimate() { return false; }
// For the input hooks, false passes the event on to the parent and true ends its way up.
bool TWindow::OnMouseDown(const TPoint&) { return false; }
bool TWindow::OnMouseUp(const TPoint&) { return false; }
bool TWindow::OnMouseMove(const TPoint&) { return false; }
bool TWindow::OnRightMouseDown(const TPoint&) { return false; }
bool TWindow::OnRightMouseUp(const TPoint&) { return false; }
bool TWindow::OnMouseWheel(const TPoint&, int) { return false; }
bool TWindow::OnKeyDown(uint32_t, uint32_t) { return false; }
bool TWindow::OnKeyUp(uint32_t, uint32_t) { return false; }
bool TWindow::OnChar(uint32_t) { return false; }
bool TWindow::OnMessage(TMessage*) { return false; }
void TWindow::OnMouseLeave() {}
void TWindow::OnActivate(bool) {}
void TWindow::OnDisplayChange() {}

void TWindow::StartWindowAnimation(int, bool, bool, bool) { mAnimating = true; }
void TWindow::StopWindowAnimation() { mAnimating = false; }

TModalWindow* TWindow::FindParentModal() {
  // The search begins with this window, so a modal window finds itself.
  for (TWindow* w = this; w; w = w->mParent)
    if (w->IsKindOf(TModalWindow::ClassId())) return static_cast<TModalWindow*>(w);
  return nullptr;
}

TWindow* TWindow::GetChildWindow(const std::string& name, int depth) {
  for (TWindow* c : mChildren) {
    if (c->mClosing) continue;
    if (c->mName == name) return c;
    // A negative depth searches the whole subtree, 0 and 1 look at direct children, and 2 adds
    // grandchildren. A child's branch is searched before its next sibling, so the first match is
    // not always the shallowest.
    if (depth < 0 || depth > 1) {
      if (TWindow* found = c->GetChildWindow(name, depth < 0 ? -1 : depth - 1)) return found;
    }
  }
  return nullptr;
}

bool TWindow::ForEachChild(TWindowSpider& spider, bool recursive) {
  // A snapshot: the spider may change the tree.
  const std::vector<TWindow*> children = mChildren;
  for (TWindow* c : children) {
    if (!spider.Visit(c)) return false;
    if (recursive && !c->ForEachChild(spider, true)) return false;
  }
  return true;
}

TRect TWindow::GetScreenRect() const {
  TRect r = mRect;
  // Each ancestor's rectangle is relative to its own parent, so all their offsets add up: a child
  // at 5 in a parent at 100 lies at 105.
  for (const TWindow* p = mParent; p; p = p->mParent) r.Offset(p->mRect.left, p->mRect.top);
  return r;
}

TPoint TWindow::ScreenToClient(const TPoint& p) const {
  const TRect r = GetScreenRect();
  return TPoint(p.x - r.left, p.y - r.top);
}

void TWindow::SetWindowPos(int x, int y) {
  const int w = mRect.GetWidth(), h = mRect.GetHeight();
  mRect = TRect(x, y, x + w, y + h);
}

void TWindow::SetWindowSize(int w, int h) { mRect = TRect(mRect.left, mRect.top, mRect.left + w, mRect.top + h); }

void TWindow::SetWindowDepth(int depth) {
  if (!mParent) return;
  auto& siblings = mParent->mChildren;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return;
  siblings.erase(it);
  // The back of the list is drawn last and hit first, so a depth of 1 or more puts the window in
  // front of its siblings; anything less puts it behind them.
  if (depth >= 1) siblings.push_back(this);
  else siblings.insert(siblings.begin(), this);
}

bool TWindow::SendMessageUp(TMessage* message) {
  // The sender itself is not asked; the first ancestor to return true ends the walk.
  for (TWindow* w = mParent; w; w = w->mParent)
    if (w->OnMessage(message)) return true;
  return false;
}

void TWindow::AddChild(TWindow* child) {
  // A window has one parent at a time, or two destructors would delete it.
  if (child->mParent) child->mParent->RemoveChild(child);
  child->mParent = this;
  mChildren.push_back(child);
}

// Detaches without destroying: from here the caller is responsible for the child.
void TWindow::RemoveChild(TWindow* child) {
  auto it = std::find(mChildren.begin(), mChildren.end(), child);
  if (it != mChildren.end()) mChildren.erase(it);
  child->mParent = nullptr;
}

void TWindow::MarkClosing() {
  mClosing = true;
  // The whole subtree is marked, so a pointer to any window inside can be tested without walking
  // up to the modal window.
  for (TWindow* c : mChildren) c->MarkClosing();
}

// ---------------------------------------------------------------------------------------
// TModalWindow, TDialog

FW_DEFINE_WINDOW(TModalWindow, TWindow)
TModalWindow::TModalWindow() = default;
TModalWindow::~TModalWindow() = default;

FW_DEFINE_WINDOW(TDialog, TWindow)
