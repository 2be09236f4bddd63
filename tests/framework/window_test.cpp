// The window tree, the modal stack, clocks under dialogs and script coroutines that wait
// on windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fw/file.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "test_support.h"

namespace {

// Checks the window manager with modal windows built from Lua styles on a virtual clock. Probe
// windows append to this log when they are initialised, clicked, sent a key, popped from their own
// hook or destroyed, so tests can compare the order of events as well as the result. Popping takes
// a window off the stack at once, but its destruction, and the resuming of a script that waits on
// it, comes later in CollectClosed or at the end of Animate. The last tests feed in broken scripts
// and styles and expect the program to stop with a given message.
std::vector<std::string> gLog;

// A window that records what happens to it.
class Probe : public TWindow {
  FW_DECLARE_WINDOW(Probe)
 public:
  ~Probe() override { gLog.push_back("destroy " + GetName()); }
  void Init(TWindowStyle& style) override {
    TWindow::Init(style);
    popOnAnimate_ = style.GetBool("pop_self", false);
    gLog.push_back("init " + GetName());
    // Asks for the OnTaskAnimate calls that the tests count and that let a window pop itself.
    StartWindowAnimation();
  }
  bool OnTaskAnimate() override {
    ++animations;
    if (popOnAnimate_) {
      TWindowManager::GetInstance()->PopModal(this);
      // Still alive until the hook returns.
      gLog.push_back("after pop " + GetName());
    }
    return true;
  }
  bool OnMouseDown(const TPoint& p) override {
    gLog.push_back("down " + GetName() + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    // Only a window named "pass" declines the click, which sends it on to the parent. Any other
    // Probe ends the search.
    return GetName() != "pass";
  }
  bool OnKeyDown(uint32_t key, uint32_t) override {
    gLog.push_back("key " + GetName() + " " + std::to_string(key));
    return true;
  }
  int animations = 0;

 private:
  bool popOnAnimate_ = false;
};
FW_DEFINE_WINDOW(Probe, TWindow)

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is global, so it still holds the destroy lines written by the previous test's
    // TearDown.
    gLog.clear();
    // The time starts at 1000 while the tests expect new window clocks to start at 0, so a clock
    // that showed the global time would be noticed.
    fw::TimeSource::UseVirtual(1000);
    dir_ = testsupport::MakeTempDir("window");
    fw::Content::SetRoot(dir_);
    wm_.reset(new TWindowManager());
    // The type must be known before a style names it, since an unknown type makes PushModal answer
    // null.
    wm_->AddWindowType("Probe", &Probe::Factory);
  }
  void TearDown() override { wm_.reset(); }

  // A failed ASSERT leaves only this function, not the test that called it. It also needs a
  // function that returns void, which is why Run gives no result.
  void Run(const std::string& lua) { ASSERT_TRUE(wm_->GetScript()->DoLuaString(lua.c_str())) << lua; }
  // Opens a modal window "name" holding a Probe of the same name plus "_screen".
  TModalWindow* Push(const std::string& name, const std::string& extra = "") {
    // The extra text is pasted in before the closing brace, so it must begin with a comma. Names
    // go in unescaped and must not hold a quote.
    Run("style_arg = { type = 'Probe', name = '" + name + "_screen', modal_name = '" + name +
        "', x = 0, y = 0, w = 1024, h = 768 " + extra + " }");
    std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("style_arg"));
    return wm_->PushModal(style.get());
  }
  // Lists the stack from the bottom up, so the last name is the window that takes input.
  std::vector<std::string> Names() {
    std::vector<std::string> n;
    for (TModalWindow* m : wm_->GetModalStack()) n.push_back(m->GetName());
    return n;
  }

  std::unique_ptr<TWindowManager> wm_;
  std::string dir_;
};

TEST_F(WindowTest, PopClosesThatWindowAndAllAboveIt) {
  Push("a");
  Push("b");
  Push("c");
  Push("d");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(wm_->PopModal(std::string("b")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "a");
  // Destruction waits for a safe point.
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "destroy b_screen"), 0);
  wm_->CollectClosed();
  for (const char* n : {"destroy b_screen", "destroy c_screen", "destroy d_screen"})
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), n), 1) << n;
  // A name that is not on the stack answers false and closes nothing.
  EXPECT_FALSE(wm_->PopModal(std::string("nowhere")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
}

TEST_F(WindowTest, PopByANameTwoWindowsShareTakesTheTopOneOnly) {
  // A requester opened from a requester: closing it by name returns to the first.
  Push("main");
  // The pointer is kept because both requesters have the same name, so a list of names could not
  // show which one was left.
  TModalWindow* lower = Push("requester");
  Push("requester");
  Push("balloon");
  // The search starts at the top: the upper requester goes together with the balloon above it, and
  // the lower one stays.
  EXPECT_TRUE(wm_->PopModal(std::string("requester")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"main", "requester"}));
  EXPECT_EQ(wm_->GetTopModalWindow(), lower);
  EXPECT_TRUE(wm_->PopModal(std::string("requester")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"main"}));
}

TEST_F(WindowTest, AWindowThatPopsItselfLivesUntilItsHookReturns) {
  Push("base");
  Push("self", ", pop_self = true");
  // No CollectClosed follows, so the destroy line found below shows that Animate itself clears
  // closed windows once the hooks are done.
  wm_->Animate();
  const auto after = std::find(gLog.begin(), gLog.end(), "after pop self_screen");
  const auto destroyed = std::find(gLog.begin(), gLog.end(), "destroy self_screen");
  ASSERT_NE(after, gLog.end());
  ASSERT_NE(destroyed, gLog.end());
  // Both iterators point into the one log, so the smaller one is the earlier event.
  EXPECT_LT(after, destroyed);
  EXPECT_EQ(Names(), (std::vector<std::string>{"base"}));
}

TEST_F(WindowTest, ClocksBelowTheTopModalStandStill) {
  TModalWindow* scene = Push("scene");
  fw::TimeSource::Advance(100);
  EXPECT_EQ(scene->GetClock()->GetTime(), 100u);
  TModalWindow* dialog = Push("dialog");
  fw::TimeSource::Advance(500);
  // The scene keeps the 100 ms it had when the dialog covered it, while the dialog's own clock
  // counts the 500 ms from zero.
  EXPECT_EQ(scene->GetClock()->GetTime(), 100u);
  EXPECT_EQ(dialog->GetClock()->GetTime(), 500u);
  // The lower window still animates while it waits.
  Probe* screen = static_cast<Probe*>(scene->GetChildWindow("scene_screen"));
  wm_->Animate();
  EXPECT_EQ(screen->animations, 1);
  wm_->PopModal(dialog);
  wm_->CollectClosed();
  fw::TimeSource::Advance(40);
  // 100 ms from before the dialog plus 40 after it. The 500 ms spent under the dialog are not made
  // up.
  EXPECT_EQ(scene->GetClock()->GetTime(), 140u);
  // A clock the screen paused itself stays paused when the dialog above it closes.
  scene->GetClock()->Pause();
  TModalWindow* d2 = Push("dialog2");
  wm_->PopModal(d2);
  fw::TimeSource::Advance(40);
  EXPECT_EQ(scene->GetClock()->GetTime(), 140u);
}

TEST_F(WindowTest, OnlyTheTopClockRunsInADeepStack) {
  TModalWindow* a = Push("a");
  TModalWindow* b = Push("b");
  TModalWindow* c = Push("c");
  fw::TimeSource::Advance(100);
  // a and b were covered before any time passed, so they are still at zero.
  EXPECT_EQ(a->GetClock()->GetTime(), 0u);
  EXPECT_EQ(b->GetClock()->GetTime(), 0u);
  EXPECT_EQ(c->GetClock()->GetTime(), 100u);
  wm_->PopModal(c);
  // CollectClosed has not been called since the pop, so b's clock is released by the pop itself
  // and not by the destruction of c.
  fw::TimeSource::Advance(10);
  EXPECT_EQ(a->GetClock()->GetTime(), 0u);
  EXPECT_EQ(b->GetClock()->GetTime(), 10u);
  // Two more above b, popped together with b: a runs again, once.
  Push("d");
  Push("e");
  wm_->PopModal(b);
  wm_->CollectClosed();
  fw::TimeSource::Advance(20);
  // a has stood still since b covered it at time zero, so it shows just these 20 ms. The three
  // windows closed by one pop must not leave a hold behind, which the next check confirms.
  EXPECT_EQ(a->GetClock()->GetTime(), 20u);
  EXPECT_FALSE(a->GetClock()->IsSuspended());
  // A new window over it holds it again; popping that releases it.
  TModalWindow* f = Push("f");
  fw::TimeSource::Advance(5);
  EXPECT_EQ(a->GetClock()->GetTime(), 20u);
  wm_->PopModal(f);
  fw::TimeSource::Advance(5);
  // The 5 ms that passed under f are left out: 20 + 5 = 25, not 30.
  EXPECT_EQ(a->GetClock()->GetTime(), 25u);
}

TEST_F(WindowTest, InputReachesOnlyTheTopModalWindow) {
  Push("lower");
  Push("upper", ", children = { { type = 'Probe', name = 'pass', x = 100, y = 100, w = 50, h = 50 } }");
  TEvent down;
  down.mType = TEvent::kMouseDown;
  // Inside the child, which covers 100 to 150 both ways. Taking off its corner gives the 20,30 it
  // should see, while the parent at 0,0 sees 120,130.
  down.mPoint = TPoint(120, 130);
  wm_->HandleEvent(down);
  // The child answered false, so its parent got it too, in its own coordinates.
  EXPECT_EQ(gLog[gLog.size() - 2], "down pass 20,30");
  EXPECT_EQ(gLog.back(), "down upper_screen 120,130");
  TEvent key;
  key.mType = TEvent::kKey;
  key.mKey = 'x';
  wm_->HandleEvent(key);
  // The log holds key codes as numbers, and 'x' is 120.
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "key lower_screen 120"), 0);
}

TEST_F(WindowTest, KeysGoToTheDefaultFocus) {
  TModalWindow* m = Push("top", ", children = { { type = 'Probe', name = 'field' } }");
  // Without this the test could not tell the focus from the top window, as both are Probes that
  // accept keys. The log then has to name the child, with 113 for 'q'.
  m->SetDefaultFocus(m->GetChildWindow("field"));
  TEvent key;
  key.mType = TEvent::kKey;
  key.mKey = 'q';
  wm_->HandleEvent(key);
  EXPECT_EQ(gLog.back(), "key field 113");
}

TEST_F(WindowTest, ChildLookupAndDepth) {
  TModalWindow* m = Push("top",
      ", children = { { type = 'Probe', name = 'a', children = { { type = 'Probe', name = 'deep' } } },"
      " { type = 'Probe', name = 'b' } }");
  // The second argument limits how deep the search goes: 1 looks at direct children only, and -1
  // at the whole tree below. That is why "deep", a grandchild of the screen, is found with -1 but
  // not with 1.
  TWindow* screen = m->GetChildWindow("top_screen", 1);
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->GetChildWindow("deep", -1));
  EXPECT_FALSE(screen->GetChildWindow("deep", 1));
  EXPECT_FALSE(screen->GetChildWindow("none", -1));
  EXPECT_EQ(wm_->GetRoot()->GetChildWindow("deep")->GetParent()->GetName(), "a");
  // Depth 1 brings a window to the front of its siblings.
  screen->GetChildWindow("a")->SetWindowDepth(1);
  // The children are kept from back to front, so the last one is the front window.
  EXPECT_EQ(screen->GetChildren().back()->GetName(), "a");
  EXPECT_TRUE(screen->IsKindOf(Probe::ClassId()));
  EXPECT_TRUE(screen->IsKindOf(TWindow::ClassId()));
  EXPECT_FALSE(screen->IsKindOf(TModalWindow::ClassId()));
  EXPECT_EQ(screen->FindParentModal(), m);
}

// Collects names; stops when it meets `stopAt`.
class NameSpider : public TWindowSpider {
 public:
  explicit NameSpider(std::string stopAt = "") : stopAt_(std::move(stopAt)) {}
  // The name is stored before the comparison, so the window that ends the walk is in the list too.
  // Returning false is what ends it.
  bool Visit(TWindow* w) override {
    names.push_back(w->GetName());
    return w->GetName() != stopAt_;
  }
  std::vector<std::string> names;

 private:
  std::string stopAt_;
};

TEST_F(WindowTest, SpidersWalkTheChildrenAndStopWhenAsked) {
  TModalWindow* m = Push("top",
      ", children = { { type = 'Probe', name = 'a', children = { { type = 'Probe', name = 'a1' },"
      " { type = 'Probe', name = 'a2' } } }, { type = 'Probe', name = 'b' } }");
  TWindow* screen = m->GetChildWindow("top_screen");
  ASSERT_TRUE(screen);
  NameSpider flat;
  EXPECT_TRUE(screen->ForEachChild(flat));
  EXPECT_EQ(flat.names, (std::vector<std::string>{"a", "b"}));
  NameSpider deep;
  EXPECT_TRUE(screen->ForEachChild(deep, true));
  // The deep walk visits a window before its children and finishes one branch before the next
  // sibling.
  EXPECT_EQ(deep.names, (std::vector<std::string>{"a", "a1", "a2", "b"}));
  NameSpider stop("a1");
  // A stop deep in the tree ends the whole walk, not just that branch: a2 and b are never visited,
  // and the caller gets false.
  EXPECT_FALSE(screen->ForEachChild(stop, true));
  EXPECT_EQ(stop.names, (std::vector<std::string>{"a", "a1"}));
}

TEST_F(WindowTest, ModalWindowsPopByTheirId) {
  TModalWindow* a = Push("a");
  TModalWindow* b = Push("b");
  Push("c");
  EXPECT_NE(a->GetID(), b->GetID());
  // As with a pop by name, the window above goes too, so c closes along with b.
  wm_->PopModal(b->GetID());
  EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
  wm_->PopModal(uint32_t(0xfffffff0u));  // no such window: nothing happens
  EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
}

TEST_F(WindowTest, StyleGettersAnswerTheCallersDefault) {
  Run("s = { name = 'n', count = 3, flag = true, color = {1, 0, 0}, list = {1, 2} }");
  TWindowStyle style(wm_->GetScript()->GetGlobalTable("s"));
  EXPECT_EQ(style.GetString("name", "d"), "n");
  EXPECT_EQ(style.GetString("absent", "d"), "d");
  EXPECT_EQ(style.GetNumber("count", 0), 3);
  // The default lies outside what the style holds, so a returned -2 can only be the caller's own
  // value.
  EXPECT_EQ(style.GetNumber("absent", -2), -2);
  EXPECT_TRUE(style.GetBool("flag", false));
  EXPECT_FALSE(style.GetBool("absent", false));
  // The style gives three numbers; the missing alpha counts as 1, fully opaque.
  EXPECT_EQ(style.GetColor("color", TColor()), TColor(1, 0, 0, 1));
  std::unique_ptr<TLuaTable> list(style.GetTable("list"));
  ASSERT_TRUE(list);
  // GetTable hands over a wrapper that the caller must free, hence the unique_ptr. For a missing
  // key it gives null.
  EXPECT_EQ(list->GetSize(), 2);
  EXPECT_EQ(style.GetTable("absent"), nullptr);
}

TEST_F(WindowTest, ScriptsWaitOnWindowsAndResumeWhenTheyClose) {
  testsupport::WriteFile(dir_ + "/main.lua", R"(
    order = {}
    table.insert(order, "start")
    DoModal{ type = 'Probe', name = 'first_screen', modal_name = 'first' }
    table.insert(order, "after first")
    DoModal{ type = 'Probe', name = 'second_screen', modal_name = 'second' }
    table.insert(order, "after second")
  )");
  // Reads the script's progress list afresh on each call. Lua arrays start at 1, and a missing
  // table gives an empty list.
  auto order = [&]() {
    std::unique_ptr<TLuaTable> t(wm_->GetScript()->GetGlobalTable("order"));
    std::vector<std::string> v;
    for (int i = 1; t && i <= t->GetSize(); ++i) v.push_back(t->GetString(i, ""));
    return v;
  };
  // RunScript returns true as soon as the script first waits. DoModal suspends the coroutine, so
  // only "start" is in the list and the rest runs in later calls.
  ASSERT_TRUE(wm_->GetScript()->RunScript("main.lua"));
  EXPECT_EQ(order(), (std::vector<std::string>{"start"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"first"}));
  wm_->PopModal(std::string("first"));
  // Resumed only once the window is gone.
  EXPECT_EQ(order(), (std::vector<std::string>{"start"}));
  // This one call destroys the first window and resumes the script, which runs on into its next
  // DoModal. The second window is therefore already open when it returns.
  wm_->CollectClosed();
  EXPECT_EQ(order(), (std::vector<std::string>{"start", "after first"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"second"}));
  wm_->PopModal(std::string("second"));
  wm_->CollectClosed();
  EXPECT_EQ(order(), (std::vector<std::string>{"start", "after first", "after second"}));
  EXPECT_TRUE(Names().empty());
}

TEST_F(WindowTest, DialogsAreBuiltAtOnceFromTheirScript) {
  testsupport::WriteFile(dir_ + "/dlg.lua", R"(
    local text1, text2 = ...
    return { name = 'frame', x = 10, y = 20, w = 300, h = 200,
             children = { { type = 'Probe', name = 'body_' .. text1 .. '_' .. text2 } } }
  )");
  // The second and third arguments reach the script as its `...`, which names the child
  // "body_one_two". The last one names the modal window around the dialog.
  TDialog* d = wm_->DisplayDialog("dlg.lua", "one", "two", "my_dialog");
  ASSERT_TRUE(d);
  // The style gives a position and a size, while TRect holds the edges: 10 + 300 = 310 and 20 +
  // 200 = 220.
  EXPECT_EQ(d->GetWindowRect(), TRect(10, 20, 310, 220));
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "my_dialog");
  EXPECT_TRUE(d->GetChildWindow("body_one_two"));
  // modal -> dialog -> body
  EXPECT_EQ(d->GetChildWindow("body_one_two")->GetParent()->GetParent(), wm_->GetTopModalWindow());
  // Unlike DoModal in a script, a dialog whose script is missing answers null, and the stack stays
  // as it was.
  EXPECT_EQ(wm_->DisplayDialog("missing.lua", "", "", "x"), nullptr);
  EXPECT_EQ(wm_->GetTopModalWindow()->GetName(), "my_dialog");
}

TEST_F(WindowTest, UnknownWindowTypesAreReported) {
  Run("bad = { type = 'NoSuchType', modal_name = 'bad' }");
  std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("bad"));
  // Called from C++, an unknown type answers null and leaves nothing on the stack. The same
  // mistake in a script's DoModal stops the program.
  EXPECT_EQ(wm_->PushModal(style.get()), nullptr);
  wm_->CollectClosed();
  EXPECT_TRUE(Names().empty());
}

// ---- screens that cannot be opened -------------------------------------------------------

TEST_F(WindowTest, AScreenThatCannotBeOpenedStopsTheProgramWithItsReason) {
  // In this style each death check starts the test program anew and runs this test from the top,
  // so the child builds its own manager and files before it reaches the failing call.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::pair<const char*, const char*> scripts[] = {
      {"empty.lua", ""},
      {"syntax.lua", "return { name = 'x'"},
      {"runtime.lua", "error('broken on purpose')"},
      {"number.lua", "return 42"},
      {"text.lua", "return 'a style'"},
      {"unknown.lua", "return { type = 'NoSuchType', name = 'odd' }"},
  };
  // No file is written for missing.lua, because two of the cases need it to be absent.
  for (const auto& f : scripts) testsupport::WriteFile(dir_ + "/" + f.first, f.second);
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"DoModal('missing.lua')", "Screen 'missing.lua' cannot be opened: cannot open missing.lua"},
      {"DoModal('empty.lua')", "Screen 'empty.lua' cannot be opened: it returned nil, not a window style"},
      {"DoModal('syntax.lua')", "Screen 'syntax.lua' cannot be opened: syntax error: syntax.lua:1: "},
      {"DoModal('runtime.lua')", "Screen 'runtime.lua' cannot be opened: runtime.lua:1: broken on purpose"},
      {"DoModal('number.lua')", "Screen 'number.lua' cannot be opened: it returned number, not a window style"},
      {"DoModal('text.lua')", "Screen 'text.lua' cannot be opened: it returned string, not a window style"},
      {"DoModal('unknown.lua')", "Screen 'unknown.lua' cannot be opened: unknown window type 'NoSuchType'"},
      {"DoModal{ type = 'NoSuchType', name = 'inline' }",
       "Screen 'inline' cannot be opened: unknown window type 'NoSuchType'"},
      {"OpenModal('missing.lua')", "Screen 'missing.lua' cannot be opened: cannot open missing.lua"},
      {"DoModal(42)", "DoModal needs a window style or the path of a screen script, not number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The script is written again for each case, with the failing call on its second line.
    testsupport::WriteFile(dir_ + "/main.lua", std::string("WriteDbg('before')\n") + c.call +
                                                   "\nWriteDbg('never here')\n");
    // The message is searched for in the child's error output as a regular expression. The child
    // alone dies, so the manager here stays usable for the next case.
    EXPECT_DEATH(wm_->GetScript()->RunScript("main.lua"), c.message);
  }
}

// ---- styles of any shape ------------------------------------------------------------------

class WindowStyleShapeTest : public WindowTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since it creates the manager and registers Probe for the styles
    // below.
    WindowTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  // Builds the global `style` (made by `lua`) as a screen.
  TModalWindow* Open(const std::string& lua) {
    Run(lua);
    std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("style"));
    // If the global is not a table there is no style to push, and the answer is null as for a
    // failed push.
    return style ? wm_->PushModal(style.get()) : nullptr;
  }
  // Lua that makes `style` a chain of `depth` windows, each the only child of the last.
  static std::string Chain(int depth) {
    // The first window is level1, so the loop starts at 2 and the last name equals the depth:
    // Chain(3) nests level3 in level2 in level1.
    return "style = { name = 'level1', modal_name = 'deep' }\n"
           "local last = style\n"
           "for i = 2, " + std::to_string(depth) + " do\n"
           "  local child = { name = 'level' .. i }\n"
           "  last.children = { child }\n"
           "  last = child\n"
           "end\n";
  }
};

TEST_F(WindowStyleShapeTest, AStyleThatContainsItselfStopsNamingIt) {
  EXPECT_DEATH(Open("style = { name = 'mirror', modal_name = 'm' }\n"
                    "style.children = { { name = 'frame', children = { style } } }\n"),
               "Window style 'mirror' contains itself through its children");
  // The same from a script, and for a modal window style: the message names the script.
  testsupport::WriteFile(dir_ + "/loop.lua",
                         "local s = { type = 'TModalWindow', name = 'loop' }\n"
                         "s.children = { s }\nreturn s\n");
  // A style that comes from a file is reported with the file's name, which a table pushed directly
  // does not have.
  EXPECT_DEATH(wm_->PushModalScript("loop.lua"),
               "Window style 'loop' in 'loop.lua' contains itself through its children");
  // One table used twice side by side is no loop: it builds twice.
  TModalWindow* m = Open("local leaf = { type = 'Probe', name = 'leaf' }\n"
                         "style = { name = 'pair', modal_name = 'pair', children = { leaf, leaf } }\n");
  ASSERT_TRUE(m);
  // The two death checks ran in child processes, so their windows left no lines in this log and
  // the count covers this screen alone.
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "init leaf"), 2);
}

TEST_F(WindowStyleShapeTest, NestingAndSizeHaveGenerousLimits) {
  // 64 levels build; one more stops the program.
  TModalWindow* deep = Open(Chain(kMaxStyleDepth));
  ASSERT_TRUE(deep);
  // The limit is 64 and the outermost window counts as level 1, so level64 is the deepest name
  // that can exist.
  EXPECT_TRUE(deep->GetChildWindow("level64"));
  EXPECT_DEATH(Open(Chain(kMaxStyleDepth + 1)), "Window style 'level65' nests more than 64 levels deep");
  // A style that shares its children doubles at every level: 2^14 windows are too many.
  EXPECT_DEATH(Open("local t = { name = 'leaf' }\n"
                    "for i = 1, 14 do t = { name = 'level', children = { t, t } } end\n"
                    "style = t\n"),
               "Window style '(leaf|level)' builds more than 10000 windows");
}

TEST_F(WindowStyleShapeTest, GeometryOutsideWhatTheWindowHoldsStopsNamingTheKey) {
  struct Case {
    const char* keys;
    // Matched as a regular expression: the dot in "1e.308" stands for the plus sign, "-?nan"
    // allows for platforms that print a sign, and the brackets after rect are escaped.
    const char* message;
  } cases[] = {
      {"x = 1e308, w = -480", "'x' must be a number from -1000000 to 1000000, not 1e.308"},
      {"x = 0/0", "'x' must be a number from -1000000 to 1000000, not -?nan"},
      {"y = -1/0", "'y' must be a number from -1000000 to 1000000, not -inf"},
      {"w = 2147483648", "'w' must be a number from -1000000 to 1000000"},
      {"width = 1000001", "'width' must be a number from -1000000 to 1000000"},
      {"h = 1e9", "'h' must be a number from -1000000 to 1000000"},
      {"rect = { 0, 0/0, 10, 10 }", "'rect\\[2\\]' must be a number from -1000000 to 1000000"},
      {"rect = { 1e308, 0, 10, 10 }", "'rect\\[1\\]' must be a number"},
      {"type = 'TSlider', min = 0/0", "'min' must be a number from -1000000000 to 1000000000"},
      {"type = 'TSlider', max = 1e300", "'max' must be a number from -1000000000 to 1000000000"},
      {"type = 'TSlider', value = 1/0", "'value' must be a number"},
      {"type = 'TSlider', thumb_w = -5", "'thumb_w' must be a number from 0 to 1000000"},
      {"type = 'TText', font_size = 1e10", "'font_size' must be a number from -2147483648 to 2147483647"},
      {"type = 'TText', align = 0/0", "'align' must be a number"},
      {"type = 'TImage', alpha = 0/0", "'alpha' must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Each case adds its keys to the same named style, so every message must begin with that name
    // and go on to the key at fault.
    EXPECT_DEATH(Open(std::string("style = { name = 'odd', modal_name = 'm', ") + c.keys + " }"),
                 std::string("Window style 'odd': ") + c.message);
  }
  // The bounds themselves, and values of another type (which answer the default), pass.
  TModalWindow* m = Open("style = { name = 'edge', modal_name = 'm', x = -1000000, y = 1000000, "
                         "w = 1000000, h = 'tall' }");
  ASSERT_TRUE(m);
  // The right edge is -1000000 + 1000000 = 0. The height is a string, so the default of 768
  // applies and the bottom edge is 1000000 + 768. Edges may thus pass the bound that holds for the
  // single keys.
  EXPECT_EQ(m->GetWindowRect(), TRect(-1000000, 1000000, 0, 1000768));
}

}  // namespace
