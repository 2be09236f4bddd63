/*
 * Builds windows from Lua style tables, keeps the stack of modal windows, routes input, animates
 * and draws the tree, and offers these services to scripts. Opening a screen pushes a modal window
 * under the root; mouse and key events go to the top one. Popping takes windows off the stack and
 * marks them closing, but they are deleted in CollectClosed once no dispatch is running, and
 * coroutines waiting on them resume after that. Since hooks may change the tree at any point,
 * loops work on copies and check the set of live windows before touching a pointer.
 */
#include "fw/windowmanager.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "fw/controls.h"
#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/stringtable.h"

namespace {

TWindowManager* gInstance = nullptr;
// Build, OpenModalWindow and the constructor add to this set, and ForgetWindow removes from it.
// Look a pointer up here before using it after a hook has run, since even IsClosing would read
// freed memory.
std::unordered_set<TWindow*> gLive;  // windows not yet destroyed

// The root of the tree: covers the display, draws nothing.
class TRootWindow : public TWindow {
 public:
  const char* GetClassName() const override { return "TRootWindow"; }
};

void RegisterScriptFunctions(TWindowManager* wm, lua_State* L);

}  // namespace

TWindowManager* TWindowManager::GetInstance() { return gInstance; }

TWindowManager::TWindowManager() : mRoot(new TRootWindow()), mScript(new TScript()) {
  gInstance = this;
  gLive.insert(mRoot);
  mRoot->SetWindowSize(1024, 768);
  AddWindowType("TWindow", &TWindow::Factory);
  AddWindowType("TModalWindow", &TModalWindow::Factory);
  AddWindowType("TDialog", &TDialog::Factory);
  RegisterFrameworkControls(this);
  RegisterScriptFunctions(this, mScript->GetState());
}

TWindowManager::~TWindowManager() {
  // Windows go while the instance and the Lua state still exist: their destructors reach
  // ForgetWindow through GetInstance, and the waiters' references are released in that state.
  DestroyAll();
  delete mRoot;
  mRoot = nullptr;
  delete mScript;
  gInstance = nullptr;
}

void TWindowManager::DestroyAll() {
  // Nothing resumes while everything goes: waiting scripts are let go first.
  for (const Waiter& w : mWaiters) luaL_unref(mScript->GetState(), LUA_REGISTRYINDEX, w.ref);
  mWaiters.clear();
  if (!mModals.empty()) PopFrom(0);
  // Frees what PopFrom just queued. The loop that follows ends because a window's destructor takes
  // it out of the root's list.
  CollectClosed();
  while (!mRoot->GetChildren().empty()) delete mRoot->GetChildren().back();
}

void TWindowManager::AddWindowType(const std::string& name, TWindowFactory factory) {
  // Registering a name again replaces its factory.
  mTypes[name] = factory;
}

TWindowFactory TWindowManager::FindWindowType(const std::string& name) const {
  auto it = mTypes.find(name);
  return it == mTypes.end() ? nullptr : it->second;
}

// What one style being built has been through: the styles from its top down to the one
// being built (to find a style that contains itself) and the windows made so far.
struct TWindowManager::StyleBuild {
  std::vector<const void*> path;
  int windows = 0;
  std::string source;  // the script the style came from, when it did
};

namespace {
std::string StyleName(TLuaTable* style) {
  std::string name = style->GetString("name", "");
  if (name.empty()) name = style->GetString("type", "");
  return name.empty() ? "(unnamed)" : name;
}
}  // namespace

// The table's address serves as its identity, because two TLuaTable objects can refer to one Lua
// table. The path shrinks again as Build leaves a style, while the window count only grows, so it
// limits the whole build and not one branch.
void TWindowManager::EnterStyle(TLuaTable* style, StyleBuild& build) {
  style->Push();
  const void* identity = lua_topointer(style->GetState(), -1);
  lua_pop(style->GetState(), 1);
  const std::string from = build.source.empty() ? "" : " in '" + build.source + "'";
  // Only the styles above this one are compared, so one table may be used for several siblings but
  // not inside itself. Without this test such a style would recurse until the depth limit and be
  // reported as too deep.
  if (std::find(build.path.begin(), build.path.end(), identity) != build.path.end())
    fw::FatalContentError("Window style '%s'%s contains itself through its children",
                          StyleName(style).c_str(), from.c_str());
  if (int(build.path.size()) >= kMaxStyleDepth)
    fw::FatalContentError("Window style '%s'%s nests more than %d levels deep",
                          StyleName(style).c_str(), from.c_str(), kMaxStyleDepth);
  if (++build.windows > kMaxStyleWindows)
    fw::FatalContentError("Window style '%s'%s builds more than %d windows",
                          StyleName(style).c_str(), from.c_str(), kMaxStyleWindows);
  build.path.push_back(identity);
}

void TWindowManager::BuildChildren(TLuaTable* style, TWindow* window, StyleBuild& build) {
  if (TLuaTable* children = style->GetTable("children")) {
    const int n = children->GetSize();
    for (int i = 1; i <= n; ++i) {
      // GetTable returns a new object for the entry, deleted once the child is built; an entry
      // that gives null is passed over.
      if (TLuaTable* c = children->GetTable(i)) {
        Build(c, window, "TWindow", build);
        delete c;
      }
    }
    delete children;
  }
}

TWindow* TWindowManager::Build(TLuaTable* style, TWindow* parent, const char* defaultType,
                               StyleBuild& build) {
  // The order matters to window classes: a window is attached to its parent before Init, and its
  // children are complete before PostChildrenInit. An unknown type is logged and skipped with all
  // its children, while its siblings are still built.
  EnterStyle(style, build);
  const std::string type = style->GetString("type", defaultType);
  TWindowFactory factory = FindWindowType(type);
  if (!factory) {
    WriteDbg("Unknown window type '%s' (window '%s')", type.c_str(),
             style->GetString("name", "").c_str());
    // Every way out after EnterStyle must take the style off the path, or a sibling using the same
    // table would seem to contain itself.
    build.path.pop_back();
    return nullptr;
  }
  TWindow* w = factory();
  gLive.insert(w);
  if (parent) parent->AddChild(w);
  // The window gets a style object of its own (a second reference to the same table).
  style->Push();
  // This object lives until the function returns, so a window must copy what it needs from the
  // style in Init or PostChildrenInit and not keep a pointer to it.
  TWindowStyle ws(new TLuaTable(style->GetState(), -1));
  lua_pop(style->GetState(), 1);
  w->Init(ws);
  BuildChildren(style, w, build);
  w->PostChildrenInit(ws);
  mDirty = true;
  build.path.pop_back();
  return w;
}

TWindow* TWindowManager::CreateWindowFromStyle(TLuaTable* style, TWindow* parent,
                                               const char* defaultType) {
  StyleBuild build;
  build.source = mStyleSource;
  return Build(style, parent, defaultType, build);
}

TModalWindow* TWindowManager::OpenModalWindow(const std::string& name) {
  // Read before the push, since afterwards the top is the new window itself.
  TModalWindow* previous = GetTopModalWindow();
  TModalWindow* modal = new TModalWindow();
  gLive.insert(modal);
  modal->SetName(name);
  modal->SetWindowSize(mRoot->GetWindowRect().GetWidth(), mRoot->GetWindowRect().GetHeight());
  mRoot->AddChild(modal);
  mModals.push_back(modal);
  // The window below holds its time while this one is on top.
  if (previous) previous->GetClock()->Suspend();
  modal->GetClock()->Start();
  return modal;
}

TModalWindow* TWindowManager::PushModal(TLuaTable* style, std::string* error) {
  const std::string type = style->GetString("type", "TModalWindow");
  const bool isModal = type == "TModalWindow";
  // An unknown type is refused before anything is opened, so there is no modal window to take
  // back.
  if (!isModal && !FindWindowType(type)) {
    WriteDbg("Unknown window type '%s' (window '%s')", type.c_str(),
             style->GetString("name", "").c_str());
    if (error) *error = "unknown window type '" + type + "'";
    return nullptr;
  }
  TModalWindow* modal = OpenModalWindow("");
  if (isModal) {
    StyleBuild build;
    build.source = mStyleSource;
    // The modal window is made by OpenModalWindow and not by Build, so its style is entered here;
    // it then counts as a window and a child that contains it is found.
    EnterStyle(style, build);
    style->Push();
    TWindowStyle ws(new TLuaTable(style->GetState(), -1));
    lua_pop(style->GetState(), 1);
    modal->Init(ws);
    BuildChildren(style, modal, build);
    modal->PostChildrenInit(ws);
  } else {
    // A screen that is not a modal window itself lives in a full-screen modal window
    // named by the style's "modal_name".
    modal->SetName(style->GetString("modal_name", ""));
    CreateWindowFromStyle(style, modal);
  }
  mDirty = true;
  return modal;
}

// Runs a script and returns the table it gives back, which the caller must delete, or null with
// the reason in error. Error must not be null here, unlike in PushModalScript. The texts that are
// given become the script's arguments, in order.
TLuaTable* TWindowManager::RunStyleScript(const std::string& path, const std::string* text1,
                                          const std::string* text2, std::string* error) {
  lua_State* L = mScript->GetState();
  const int top = lua_gettop(L);
  if (!TScript::LoadContentFile(L, path, error)) return nullptr;
  int nargs = 0;
  for (const std::string* t : {text1, text2})
    if (t) lua_pushstring(L, t->c_str()), ++nargs;
  TLuaTable* style = nullptr;
  if (!mScript->RunFunction(nargs, 1)) {
    *error = mScript->GetLastError();
  } else if (lua_istable(L, -1)) {
    style = new TLuaTable(L, -1);
  } else {
    *error = std::string("it returned ") + luaL_typename(L, -1) + ", not a window style";
  }
  // Drops the script's result from the Lua stack; the style stays usable because its object holds
  // a reference of its own.
  lua_settop(L, top);
  return style;
}

namespace {
// Names the script whose style is being built, for the messages of the build.
class StyleSource {
 public:
  StyleSource(std::string* slot, const std::string& path) : mSlot(slot), mPrevious(*slot) {
    *slot = path;
  }
  // Putting the former path back lets builds nest: when a hook opens another script in the middle
  // of a build, later messages name the outer script again.
  ~StyleSource() { *mSlot = mPrevious; }

 private:
  std::string* mSlot;
  std::string mPrevious;
};
}  // namespace

TModalWindow* TWindowManager::PushModalScript(const std::string& path, std::string* error) {
  std::string why;
  std::unique_ptr<TLuaTable> style(RunStyleScript(path, nullptr, nullptr, &why));
  if (!style) {
    // A caller that asks for the reason reports it itself.
    if (error) *error = why;
    else WriteDbg("Window script '%s' cannot be opened: %s", path.c_str(), why.c_str());
    return nullptr;
  }
  // Set after the script has run and kept until PushModal returns, so errors found while building
  // name this path.
  StyleSource source(&mStyleSource, path);
  return PushModal(style.get(), error);
}

TDialog* TWindowManager::DisplayDialog(const std::string& script, const std::string& text1,
                                       const std::string& text2, const std::string& name) {
  std::string error;
  std::unique_ptr<TLuaTable> loaded(RunStyleScript(script, &text1, &text2, &error));
  if (!loaded) {
    WriteDbg("Dialog script '%s' cannot be opened: %s", script.c_str(), error.c_str());
    return nullptr;
  }
  TLuaTable& style = *loaded;

  TModalWindow* modal = OpenModalWindow(name);
  StyleSource source(&mStyleSource, script);

  // The dialog frame holds the dialog's body; its rectangle is the dialog's.
  TDialog* dialog = nullptr;
  const std::string type = style.GetString("type", "TDialog");
  // Any other type leaves w null and takes the same way out as a failed build.
  TWindow* w = type == "TDialog" ? CreateWindowFromStyle(&style, modal, "TDialog") : nullptr;
  if (!w) {
    WriteDbg("Dialog script '%s': the dialog's type must be TDialog", script.c_str());
    // Takes back the modal window opened above; it is deleted by the next CollectClosed.
    PopModal(modal);
    return nullptr;
  }
  // The cast rests on the type name alone, so a factory registered anew as "TDialog" must still
  // make a TDialog or a class derived from it.
  dialog = static_cast<TDialog*>(w);
  // The texts are set once the tree is built, so Init and PostChildrenInit of the windows inside
  // cannot read them from the dialog; the script received them as arguments.
  dialog->mText1 = text1;
  dialog->mText2 = text2;
  mDirty = true;
  return dialog;
}

TModalWindow* TWindowManager::GetTopModalWindow() const {
  return mModals.empty() ? nullptr : mModals.back();
}

// Closes the modal window at index and everything above it. With A, B, C on the stack, PopFrom(1)
// closes C, then closes B and lifts the hold C had put on its clock, then resumes A, the new top.
// An index beyond the stack does nothing.
void TWindowManager::PopFrom(size_t index) {
  if (index >= mModals.size()) return;
  for (size_t i = mModals.size(); i-- > index;) {
    TModalWindow* m = mModals[i];
    m->MarkClosing();
    // Out of the root's list, the window is no longer drawn or hit, and mClosed alone is left to
    // delete it.
    mRoot->RemoveChild(m);
    mClosed.push_back(m);
    // Keep the clock holds balanced: a window below the top was suspended.
    if (i + 1 < mModals.size()) m->GetClock()->Resume();
  }
  mModals.resize(index);
  if (!mModals.empty()) mModals.back()->GetClock()->Resume();
  // Hover, press and listeners inside the popped windows are forgotten now.
  auto closing = [](TWindow* w) { return w && w->IsClosing(); };
  if (closing(mHover)) mHover = nullptr;
  if (closing(mPressed)) mPressed = nullptr;
  mMouseListeners.erase(std::remove_if(mMouseListeners.begin(), mMouseListeners.end(), closing),
                        mMouseListeners.end());
  mDirty = true;
}

void TWindowManager::PopModal(TWindow* window) {
  if (!window) return;
  // A window outside any modal window, or inside one already popped, matches nothing and the call
  // has no effect.
  TModalWindow* modal = window->FindParentModal();
  for (size_t i = 0; i < mModals.size(); ++i)
    if (mModals[i] == modal) { PopFrom(i); return; }
}

void TWindowManager::PopModal(uint32_t id) {
  for (size_t i = 0; i < mModals.size(); ++i)
    if (mModals[i]->GetID() == id) { PopFrom(i); return; }
}

bool TWindowManager::PopModal(const std::string& name) {
  // Searched from the top, so of several windows with this name the uppermost is closed, along
  // with those above it.
  for (size_t i = mModals.size(); i-- > 0;)
    if (mModals[i]->GetName() == name) { PopFrom(i); return true; }
  return false;
}

void TWindowManager::CollectClosed() {
  // Loops because a destructor or a resumed script may close more windows. Swapping the list out
  // first lets them add to mClosed while this batch is being worked through.
  while (!mClosed.empty()) {
    std::vector<TWindow*> closed;
    closed.swap(mClosed);
    std::vector<Waiter> resume;
    for (TWindow* w : closed) {
      for (auto it = mWaiters.begin(); it != mWaiters.end();) {
        // Waiters are matched by address before the window is deleted, and leave mWaiters before
        // any script runs, because a resumed script may wait again and change that list.
        if (it->window == w) { resume.push_back(*it); it = mWaiters.erase(it); }
        else ++it;
      }
      delete w;
    }
    // Scripts waiting on the windows go on once those are gone, oldest wait first.
    for (const Waiter& wt : resume) {
      lua_State* L = mScript->GetState();
      TScript::Resume(wt.thread, 0);
      // Released only after the resume: until then the reference keeps the coroutine from being
      // garbage collected.
      luaL_unref(L, LUA_REGISTRYINDEX, wt.ref);
    }
  }
}

void TWindowManager::WaitForWindow(lua_State* thread, TWindow* window) {
  lua_State* L = mScript->GetState();
  // The thread object is pushed on its own stack and moved to the main state's, where luaL_ref
  // takes it off again. The wait ends in CollectClosed, so the window has to be one that PopFrom
  // closes.
  lua_pushthread(thread);
  lua_xmove(thread, L, 1);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);  // keeps the coroutine alive
  mWaiters.push_back({thread, window, ref});
  TScript::MarkWaiting(thread);
}

// Called from the base destructor, when the derived part of the window is already gone: compare
// the pointer here, but call nothing virtual on it.
void TWindowManager::ForgetWindow(TWindow* window) {
  gLive.erase(window);
  if (mHover == window) mHover = nullptr;
  if (mPressed == window) mPressed = nullptr;
  mMouseListeners.erase(std::remove(mMouseListeners.begin(), mMouseListeners.end(), window),
                        mMouseListeners.end());
  for (size_t i = 0; i < mModals.size(); ++i) {
    if (mModals[i] == window) { mModals.erase(mModals.begin() + long(i)); break; }
  }
  for (TModalWindow* m : mModals)
    if (m->GetDefaultFocus() == window) m->SetDefaultFocus(nullptr);
}

void TWindowManager::AddMouseListener(TWindow* window) {
  // Adding a window twice would deliver each event to it twice. The list is emptied at every left
  // button release, so a window that wants to follow the next drag adds itself again.
  if (std::find(mMouseListeners.begin(), mMouseListeners.end(), window) == mMouseListeners.end())
    mMouseListeners.push_back(window);
}

void TWindowManager::RemoveMouseListener(TWindow* window) {
  mMouseListeners.erase(std::remove(mMouseListeners.begin(), mMouseListeners.end(), window),
                        mMouseListeners.end());
}

// ---------------------------------------------------------------------------------------
// Events

TWindow* TWindowManager::HitTest(TWindow* w, const TPoint& screen) {
  // A hidden or closing window takes its whole subtree out of the test.
  if (!w->IsVisible() || w->IsClosing()) return nullptr;
  const TRect r = w->GetScreenRect();
  const auto& kids = w->GetChildren();
  // Children are tried front to back before their parent and without looking at its rectangle, so
  // a child reaching beyond its parent can still be hit. kIgnoreMouse excludes the window itself
  // but not its children.
  for (size_t i = kids.size(); i-- > 0;)
    if (TWindow* hit = HitTest(kids[i], screen)) return hit;
  if (!(w->GetFlags() & TWindow::kIgnoreMouse) && r.IsInside(screen)) return w;
  return nullptr;
}

void TWindowManager::SetHover(TWindow* w) {
  if (w == mHover) return;
  TWindow* old = mHover;
  // Updated before the hook runs, so a hook that leads back here sees the new hover and does not
  // get a second leave call.
  mHover = w;
  if (old && gLive.count(old)) old->OnMouseLeave();
}

namespace {
// Offers a mouse event to the window and then its parents up to `stop`.
template <typename F>
bool Bubble(TWindow* from, TWindow* stop, const TPoint& screen, F call) {
  // The parent is read after the call, which works for a window popped by its own hook because
  // deletion waits until the dispatch is over. Its modal window has no parent by then, so the walk
  // ends there.
  for (TWindow* w = from; w; w = w->GetParent()) {
    if (call(w, w->ScreenToClient(screen))) return true;
    if (w == stop) break;
  }
  return false;
}
}  // namespace

void TWindowManager::HandleEvent(const TEvent& event) {
  // Counts nested dispatches: a hook may cause another event, animation or drawing pass, and only
  // the outermost one may delete closed windows.
  ++mDispatchDepth;
  TModalWindow* top = GetTopModalWindow();
  switch (event.mType) {
    case TEvent::kMouseDown:
    case TEvent::kMouseUp:
    case TEvent::kMouseMove:
    case TEvent::kRMouseDown:
    case TEvent::kRMouseUp:
    case TEvent::kMouseWheel: {
      mMouse = event.mPoint;
      // Only the top modal window is tested, so windows beneath it get no mouse events unless they
      // are listeners.
      TWindow* target = top ? HitTest(top, event.mPoint) : nullptr;
      if (event.mType == TEvent::kMouseMove) SetHover(target);
      // Listeners hear moves and releases wherever they happen.
      const bool toListeners = event.mType == TEvent::kMouseMove || event.mType == TEvent::kMouseUp;
      std::vector<TWindow*> listeners;
      // A copy, since hooks may add or remove listeners while the event is being delivered.
      if (toListeners) listeners = mMouseListeners;
      auto deliver = [&](TWindow* w, const TPoint& p) -> bool {
        // The live check comes first because IsClosing may not be called on a destroyed window.
        if (!gLive.count(w) || w->IsClosing()) return false;
        switch (event.mType) {
          case TEvent::kMouseDown: return w->OnMouseDown(p);
          case TEvent::kMouseUp: return w->OnMouseUp(p);
          case TEvent::kMouseMove: return w->OnMouseMove(p);
          case TEvent::kRMouseDown: return w->OnRightMouseDown(p);
          case TEvent::kRMouseUp: return w->OnRightMouseUp(p);
          default: return w->OnMouseWheel(p, int(event.mKey));
        }
      };
      if (event.mType == TEvent::kMouseDown) mPressed = target;
      bool handled = false;
      if (target) {
        handled = Bubble(target, top, event.mPoint, [&](TWindow* w, const TPoint& p) {
          // A listener gets the event once, below.
          if (toListeners && std::find(listeners.begin(), listeners.end(), w) != listeners.end())
            return false;
          return deliver(w, p);
        });
      }
      (void)handled;
      // Listeners are called even when a window under the mouse has handled the event, and each
      // gets the point in its own coordinates, which may lie outside its rectangle.
      for (TWindow* l : listeners)
        if (gLive.count(l)) deliver(l, l->ScreenToClient(event.mPoint));
      if (event.mType == TEvent::kMouseUp) {
        // Cleared after delivery, so listeners still hear the release that ends their turn; one
        // added during that release is dropped as well.
        mMouseListeners.clear();
        mPressed = nullptr;
      }
      break;
    }
    case TEvent::kKey:
    case TEvent::kKeyUp:
    case TEvent::kChar: {
      if (!top) break;
      TWindow* focus = top->GetDefaultFocus();
      // A focus that is missing, destroyed or closing falls back to the modal window, so keys are
      // not lost.
      if (!focus || !gLive.count(focus) || focus->IsClosing()) focus = top;
      for (TWindow* w = focus; w; w = w->GetParent()) {
        bool done = false;
        if (event.mType == TEvent::kKey) done = w->OnKeyDown(event.mKey, event.mModifiers);
        else if (event.mType == TEvent::kKeyUp) done = w->OnKeyUp(event.mKey, event.mModifiers);
        else done = w->OnChar(event.mKey);
        // Stops at the top modal window, handled or not, so the root gets no keys.
        if (done || w == top) break;
      }
      break;
    }
    case TEvent::kActivate:
    case TEvent::kDisplayChange: {
      // Every window hears these; a snapshot, since hooks may change the tree.
      std::vector<TWindow*> all;
      std::vector<TWindow*> stack{mRoot};
      while (!stack.empty()) {
        TWindow* w = stack.back();
        stack.pop_back();
        all.push_back(w);
        for (TWindow* c : w->GetChildren()) stack.push_back(c);
      }
      for (TWindow* w : all) {
        // An earlier hook in this loop may have destroyed or closed a window collected above.
        if (!gLive.count(w) || w->IsClosing()) continue;
        if (event.mType == TEvent::kActivate) w->OnActivate(event.mKey == 1);
        else w->OnDisplayChange();
      }
      break;
    }
    default:
      break;
  }
  if (--mDispatchDepth == 0) CollectClosed();
}

// ---------------------------------------------------------------------------------------
// Frames

void TWindowManager::Animate() {
  ++mDispatchDepth;
  std::vector<TWindow*> all;
  std::vector<TWindow*> stack{mRoot};
  while (!stack.empty()) {
    TWindow* w = stack.back();
    stack.pop_back();
    all.push_back(w);
    const auto& kids = w->GetChildren();
    // Pushed in reverse so that they are popped in list order: for children A and B, B is pushed
    // first and A visited first, with its whole branch before B.
    for (size_t i = kids.size(); i-- > 0;) stack.push_back(kids[i]);
  }
  for (TWindow* w : all) {
    if (!gLive.count(w) || w->IsClosing() || !w->IsAnimating()) continue;
    // Checked again after the hook, which may have deleted its own window.
    if (!w->OnTaskAnimate() && gLive.count(w)) w->StopWindowAnimation();
  }
  if (--mDispatchDepth == 0) CollectClosed();
}

void TWindowManager::DrawWindow(TWindow* w) {
  if (!w->IsVisible() || w->IsClosing()) return;
  TRenderer* r = TRenderer::GetInstance();
  const TRect rect = w->GetWindowRect();
  // Moves the origin to this window, so Draw, the children and PostDraw use coordinates relative
  // to it. The renderer is fetched once, so this push and the pop at the end go to the same
  // object.
  if (r) r->PushOrigin(rect.left, rect.top);
  w->Draw();
  const std::vector<TWindow*> kids = w->GetChildren();
  for (TWindow* c : kids)
    if (gLive.count(c)) DrawWindow(c);
  // PostDraw comes after the children and therefore paints over them.
  if (gLive.count(w)) w->PostDraw();
  if (r) r->PopOrigin();
}

void TWindowManager::DrawAll() {
  ++mDispatchDepth;
  DrawWindow(mRoot);
  mDirty = false;
  if (--mDispatchDepth == 0) CollectClosed();
}

// ---------------------------------------------------------------------------------------
// Script functions of the window layer

namespace {

TWindowManager* WM(lua_State*) { return TWindowManager::GetInstance(); }

// Opens a screen: a modal window from a style table or the path of a script returning
// one. A screen that cannot be opened stops the program with its reason: the script that
// asked for it has nothing to show and would only ask again.
TModalWindow* OpenFromArg(lua_State* L, const char* function) {
  TWindowManager* wm = WM(L);
  std::string error;
  std::string screen;
  TModalWindow* modal = nullptr;
  if (lua_istable(L, 1)) {
    TLuaTable style(L, 1);
    screen = style.GetString("name", "");
    if (screen.empty()) screen = style.GetString("modal_name", "(unnamed)");
    modal = wm->PushModal(&style, &error);
  } else if (lua_type(L, 1) == LUA_TSTRING) {
    screen = lua_tostring(L, 1);
    WriteDbg("%s: opening '%s'", function, screen.c_str());
    modal = wm->PushModalScript(screen, &error);
  } else {
    fw::FatalContentError("%s needs a window style or the path of a screen script, not %s",
                          function, luaL_typename(L, 1));
  }
  if (!modal)
    fw::FatalContentError("Screen '%s' cannot be opened: %s", screen.c_str(), error.c_str());
  return modal;
}

// DoModal(style | path): opens the window and, in a coroutine, waits until it is closed.
int LuaDoModal(lua_State* L) {
  TModalWindow* m = OpenFromArg(L, "DoModal");
  lua_State* running = TScript::RunningThread(L);
  // Yielding is possible only from a coroutine that the script layer runs itself. The wait is
  // registered first, so CollectClosed finds the thread when the window closes. It resumes with no
  // values, so here DoModal returns nothing to the script, while the path below returns true.
  if (running == L) {
    WM(L)->WaitForWindow(L, m);
    return lua_yield(L, 0);
  }
  WriteDbg("DoModal outside a script coroutine: the window is opened without waiting");
  lua_pushboolean(L, 1);
  return 1;
}

// OpenModal(style | path): opens the window and goes on.
int LuaOpenModal(lua_State* L) {
  lua_pushboolean(L, OpenFromArg(L, "OpenModal") != nullptr);
  return 1;
}

int LuaPopModal(lua_State* L) {
  const char* name = lua_tostring(L, 1);
  // lua_tostring gives null for a missing argument, and a std::string must not be built from null.
  lua_pushboolean(L, WM(L)->PopModal(std::string(name ? name : "")));
  return 1;
}

int LuaDisplayDialog(lua_State* L) {
  auto arg = [L](int i) { const char* s = lua_tostring(L, i); return std::string(s ? s : ""); };
  lua_pushboolean(L, WM(L)->DisplayDialog(arg(1), arg(2), arg(3), arg(4)) != nullptr);
  return 1;
}

int LuaGetTopModalName(lua_State* L) {
  TModalWindow* top = WM(L)->GetTopModalWindow();
  lua_pushstring(L, top ? top->GetName().c_str() : "");
  return 1;
}

int LuaModalCount(lua_State* L) {
  lua_pushnumber(L, lua_Number(WM(L)->GetModalStack().size()));
  return 1;
}

int LuaCreateNamedMessage(lua_State* L) {
  // Builds a plain table with the fields "type" and "name", the same two that LuaPostMessage reads
  // back.
  lua_newtable(L);
  lua_pushnumber(L, lua_tonumber(L, 1));
  lua_setfield(L, -2, "type");
  const char* name = lua_tostring(L, 2);
  lua_pushstring(L, name ? name : "");
  lua_setfield(L, -2, "name");
  return 1;
}

int LuaPostMessage(lua_State* L) {
  if (!lua_istable(L, 1)) return 0;
  TMessage m;
  lua_getfield(L, 1, "type");
  m.mType = uint32_t(lua_tonumber(L, -1));
  lua_getfield(L, 1, "name");
  const char* name = lua_tostring(L, -1);
  m.mName = name ? name : "";
  // Popped only after the name is copied, since the C string belongs to the Lua value on the
  // stack.
  lua_pop(L, 2);
  if (TPlatform* p = TPlatform::GetInstance()) p->PostMessage(m);
  return 0;
}

int LuaWriteDbg(lua_State* L) {
  const char* s = lua_tostring(L, 1);
  // The text is passed as an argument and not as the format, so a percent sign in it is printed as
  // it stands.
  WriteDbg("%s", s ? s : "");
  return 0;
}

int LuaGetString(lua_State* L) {
  auto arg = [L](int i) { const char* s = lua_tostring(L, i); return std::string(s ? s : ""); };
  TPlatform* p = TPlatform::GetInstance();
  // This marker is returned when there is no platform or no string table, so the script still gets
  // a string.
  std::string text = "#####";
  if (p && p->GetStringTable())
    text = p->GetStringTable()->GetString(arg(1), arg(2), arg(3), arg(4), arg(5), arg(6));
  lua_pushstring(L, text.c_str());
  return 1;
}

int LuaGetTime(lua_State* L) {
  // Milliseconds from the shared time source, so scripts follow virtual time whenever that is in
  // use.
  lua_pushnumber(L, lua_Number(fw::TimeSource::NowMs()));
  return 1;
}

void RegisterScriptFunctions(TWindowManager*, lua_State* L) {
  const luaL_Reg fns[] = {
      {"DoModal", LuaDoModal},
      {"OpenModal", LuaOpenModal},
      {"PopModal", LuaPopModal},
      {"DisplayDialog", LuaDisplayDialog},
      {"GetTopModalName", LuaGetTopModalName},
      {"GetModalCount", LuaModalCount},
      {"CreateNamedMessage", LuaCreateNamedMessage},
      {"PostMessage", LuaPostMessage},
      {"WriteDbg", LuaWriteDbg},
      {"GetString", LuaGetString},
      {"GetTime", LuaGetTime},
      {nullptr, nullptr},
  };
  // The entry with a null name ends the loop; each function becomes a Lua global.
  for (const luaL_Reg* f = fns; f->name; ++f) {
    lua_pushcfunction(L, f->func);
    lua_setfield(L, LUA_GLOBALSINDEX, f->name);
  }
  lua_pushnumber(L, TMessage::kQuitNow);
  lua_setfield(L, LUA_GLOBALSINDEX, "kQuitNow");
}

}  // namespace
