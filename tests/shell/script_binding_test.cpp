// Script-function binding in real Lua: how arguments and results cross, the member form,
// removal, and the start-up script functions on a real window tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fw/file.h"
#include "fw/platform.h"
#include "fw/stringtable.h"
#include "fw/windowmanager.h"
#include "shell/helpers.h"
#include "shell/script_binding.h"
#include "shell/startup_functions.h"
#include "test_support.h"

namespace {

using morvanto::BindFunction;
using morvanto::BindMemberFunction;

// What the bound test functions saw.
struct Seen {
  // The numeric defaults differ from the 0 that the nil and missing-argument rows expect, so a
  // number that was not written shows up as a mismatch.
  std::string s;
  int i = -1;
  unsigned u = 1;
  float f = -1;
  bool b = false;
  int calls = 0;
} gSeen;

// Takes one parameter of each supported kind by value. The order string, int, unsigned, float,
// bool is also the order of the arguments in the take_all calls.
void TakeAll(std::string s, int i, unsigned u, float f, bool b) {
  ++gSeen.calls;
  gSeen.s = s;
  gSeen.i = i;
  gSeen.u = u;
  gSeen.f = f;
  gSeen.b = b;
}
// The copy into gSeen lets the test look at the text after the call, when the argument behind the
// reference may be gone.
void TakeRef(const std::string& s) { gSeen.s = s; ++gSeen.calls; }
void NoArgs() { ++gSeen.calls; }
unsigned Unsigned(unsigned v) { return v; }
// The value does not fit a signed 32-bit int, so a result pushed as signed would read as -1.
unsigned Largest() { return 4294967295u; }
int Signed(int v) { return v; }
float Half(float v) { return v / 2; }
bool Not(bool v) { return !v; }
// The added "!" shows that the text went through C++ and back, and makes the result for an empty
// argument visible.
std::string Echo(const std::string& s) { return s + "!"; }

class BindingTest : public ::testing::Test {
 protected:
  // gSeen is a global shared by the tests, so it is reset here. A new script state keeps bindings
  // and globals of one test out of the next.
  void SetUp() override {
    gSeen = Seen();
    script_.reset(new TScript());
  }
  // Runs a statement, which must succeed.
  void Run(const std::string& statement) {
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on with
    // the failure recorded.
    ASSERT_TRUE(script_->DoLuaString(statement.c_str())) << statement;
  }
  // The value of a Lua expression, in its string form ("nil" for nil), and its type.
  std::string Eval(const std::string& expression) {
    // Assigning to a global keeps one value of the expression: further results are dropped, and no
    // result at all becomes nil. If the statement fails, the read below finds what test_result
    // held before.
    Run("test_result = " + expression);
    lua_State* L = script_->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, "test_result");
    // lua_isstring also holds for numbers, so these come back in their Lua string form. The
    // explicit length keeps zero bytes inside a string. Tables, functions and other types give
    // their type name.
    std::string out = lua_isnil(L, -1) ? "nil"
                      : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                      : lua_isstring(L, -1) ? std::string(lua_tostring(L, -1), lua_objlen(L, -1))
                                            : lua_typename(L, lua_type(L, -1));
    // The text is already copied into out, so the value can leave the stack, which ends as it
    // began.
    lua_pop(L, 1);
    return out;
  }
  std::unique_ptr<TScript> script_;
};

TEST_F(BindingTest, ArgumentsAreConvertedByTheirDeclaredType) {
  BindFunction(script_.get(), "take_all", &TakeAll);
  // Each row is a Lua call and what TakeAll must then have seen. For instance 2.9 arrives as int
  // 2, 1e12 as 2147483647, and -1 as unsigned 0. In take_all(nil) the four missing arguments act
  // like nil, and 0/0, which is not a number, gives 0. The lowest int is written -2147483647 - 1
  // because 2147483648 itself does not fit an int.
  struct Case {
    const char* call;
    std::string s;
    int i;
    unsigned u;
    float f;
    bool b;
  } cases[] = {
      {"take_all('abc', 2.9, 7.8, 0.1, true)", "abc", 2, 7, 0.1f, true},
      // Integers truncate toward zero; Lua truth makes 0 and "" true.
      {"take_all('', -2.9, 0, -1.5, 0)", "", -2, 0, -1.5f, true},
      {"take_all('x', 0, 4294967295, 3, '')", "x", 0, 4294967295u, 3, true},
      // Numbers beyond a type's range saturate rather than wrap.
      {"take_all('x', 1e12, -1, 0, false)", "x", 2147483647, 0, 0, false},
      {"take_all('x', -1e12, 1e12, 0, nil)", "x", -2147483647 - 1, 4294967295u, 0, false},
      // Numbers as string arguments take their Lua string form.
      {"take_all(12, 'not a number', 5, 0, false)", "12", 0, 5, 0, false},
      {"take_all(2.5, '7', '8.9', '1.25', false)", "2.5", 7, 8, 1.25f, false},
      // Nil, missing or non-string values become "" and 0 and false.
      {"take_all(nil)", "", 0, 0, 0, false},
      {"take_all()", "", 0, 0, 0, false},
      {"take_all({}, {}, {}, {}, false)", "", 0, 0, 0, false},
      {"take_all(true, 0/0, 0/0, 0, false)", "", 0, 0, 0, false},
      {"take_all(print, 1, 1, 1, 1)", "", 1, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Without this reset the values of the row before could satisfy this one, and the count of 1
    // below would not hold.
    gSeen = Seen();
    Run(c.call);
    EXPECT_EQ(1, gSeen.calls);
    EXPECT_EQ(c.s, gSeen.s);
    EXPECT_EQ(c.i, gSeen.i);
    EXPECT_EQ(c.u, gSeen.u);
    EXPECT_FLOAT_EQ(c.f, gSeen.f);
    EXPECT_EQ(c.b, gSeen.b);
  }
}

TEST_F(BindingTest, StringsKeepEveryByte) {
  BindFunction(script_.get(), "take", &TakeRef);
  // The C++ literal passes a backslash and a 0 on to Lua, and Lua's own escape turns them into the
  // zero byte.
  Run("take('a\\0b')");
  // The length 3 is given because a string built from the bare literal would end at the zero byte.
  EXPECT_EQ(std::string("a\0b", 3), gSeen.s);
  BindFunction(script_.get(), "echo", &Echo);
  EXPECT_EQ(std::string("a\0b!", 4), Eval("echo('a\\0b')") );
  EXPECT_EQ("!", Eval("echo(nil)"));
}

TEST_F(BindingTest, ResultsArePushedByTheirType) {
  BindFunction(script_.get(), "u", &Unsigned);
  BindFunction(script_.get(), "largest", &Largest);
  BindFunction(script_.get(), "i", &Signed);
  BindFunction(script_.get(), "half", &Half);
  BindFunction(script_.get(), "invert", &Not);
  BindFunction(script_.get(), "none", &NoArgs);
  // Unsigned results read as unsigned: never negative.
  EXPECT_EQ("4294967295", Eval("largest()"));
  // Eval returns text for numbers and strings alike, so the check above cannot tell them apart;
  // this one can.
  EXPECT_EQ("number", Eval("type(largest())"));
  EXPECT_EQ("true", Eval("largest() > 0"));
  // The argument is clamped to 0 on its way in, so Unsigned already receives 0.
  EXPECT_EQ("0", Eval("u(-5)"));
  // Truncation toward zero gives -5, where rounding down would give -6.
  EXPECT_EQ("-5", Eval("i(-5.7)"));
  EXPECT_EQ("1.25", Eval("half(2.5)"));
  EXPECT_EQ("false", Eval("invert(1)"));
  EXPECT_EQ("true", Eval("invert(nil)"));
  // At most one result; none for a function without one.
  EXPECT_EQ("1", Eval("select('#', half(1))"));
  // select counts the values really returned. Eval of none() alone could not show this, since an
  // assignment turns no value into nil.
  EXPECT_EQ("0", Eval("select('#', none())"));
  // The count shows that the 0 above comes from a call that did reach NoArgs.
  EXPECT_EQ(1, gSeen.calls);
}

TEST_F(BindingTest, MemberFunctionsCallTheirObject) {
  // The members cover three forms: an argument with a result, neither of them, and a const member
  // function.
  struct Counter {
    int total = 0;
    int Add(int n) { return total += n; }
    void Reset() { total = 0; }
    std::string Name() const { return "counter " + std::to_string(total); }
  };
  // The bound names work on these very objects, so a and b have to live as long as scripts may
  // call the names.
  Counter a, b;
  BindMemberFunction(script_.get(), "add_a", &a, &Counter::Add);
  BindMemberFunction(script_.get(), "add_b", &b, &Counter::Add);
  BindMemberFunction(script_.get(), "reset_a", &a, &Counter::Reset);
  // The const pointer covers binding an object that may only be read, which needs a const member
  // function such as Name.
  BindMemberFunction(script_.get(), "name_b", static_cast<const Counter*>(&b), &Counter::Name);
  EXPECT_EQ("3", Eval("add_a(3)"));
  EXPECT_EQ("5", Eval("add_a(2)"));
  EXPECT_EQ("10", Eval("add_b(10)"));
  EXPECT_EQ("counter 10", Eval("name_b()"));
  Run("reset_a()");
  // The reset reached a itself and not a copy, and it left b alone.
  EXPECT_EQ(0, a.total);
  EXPECT_EQ(10, b.total);
}

TEST_F(BindingTest, ARemovedGlobalIsNilAndCallingItIsAScriptError) {
  BindFunction(script_.get(), "none", &NoArgs);
  Run("none()");
  morvanto::UnbindFunction(script_.get(), "none");
  EXPECT_EQ("nil", Eval("none"));
  // DoLuaString is called directly because Run demands success. A script error comes back as false
  // and the state stays usable.
  EXPECT_FALSE(script_->DoLuaString("none()"));
  // pcall returns false and a message; the assignment in Eval keeps the false.
  EXPECT_EQ("false", Eval("pcall(none)"));
  // Neither failed call reached NoArgs, so the count is still that of the first call.
  EXPECT_EQ(1, gSeen.calls);
  // Binding the name again replaces the nil.
  BindFunction(script_.get(), "none", &NoArgs);
  Run("none()");
  EXPECT_EQ(2, gSeen.calls);
}

TEST_F(BindingTest, BindingsAreGlobalsSharedWithScriptThreads) {
  BindFunction(script_.get(), "echo", &Echo);
  std::unique_ptr<TScript> thread(script_->NewThread());
  // The thread writes a global and the main state reads it below, so names are shared in both
  // directions.
  ASSERT_TRUE(thread->DoLuaString("from_thread = echo('t')"));
  EXPECT_EQ("t!", Eval("from_thread"));
}

// ---- the start-up script functions ----------------------------------------------------------

// A stand-in for the scene screen and a screen derived from it.
class StandInScene : public TWindow {
  FW_DECLARE_WINDOW(StandInScene)
};
// The second argument repeats the C++ base class. The window_exists test relies on a derived class
// counting as its base.
FW_DEFINE_WINDOW(StandInScene, TWindow)
class StandInCardTest : public StandInScene {
  FW_DECLARE_WINDOW(StandInCardTest)
};
FW_DEFINE_WINDOW(StandInCardTest, StandInScene)

bool gSystemCursorWanted = false;
// Reads a global, so a test can change the answer after the query has been installed.
bool SystemCursorWanted() { return gSystemCursorWanted; }

// Runs the start-up functions in the window manager's own script on a headless platform, with
// virtual time and a content directory of its own.
class StartupFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::TimeSource::UseVirtual(1000);
    dir_ = testsupport::MakeTempDir("startup_functions");
    // The one file that the exists_file checks can find; what it contains does not matter to them.
    testsupport::WriteFile(dir_ + "/scripts/present.lua", "return {}");
    TPlatform::Options options;
    options.headless = true;
    options.contentDir = dir_;
    platform_ = TPlatform::Startup(options);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(platform_);
    wm_ = platform_->GetWindowManager();
    // The types have to be known before a test pushes a table that names them in its type key.
    wm_->AddWindowType("StandInScene", &StandInScene::Factory);
    wm_->AddWindowType("StandInCardTest", &StandInCardTest::Factory);
    script_ = wm_->GetScript();
    morvanto::RegisterStartupFunctions(script_);
    morvanto::SetSceneScreenClassId(StandInScene::ClassId());
    // The request is kept outside the platform, so one left by an earlier test would still be set.
    morvanto::ClearFadeoutRequest();
  }
  // The scene class, the cursor query and the flag outlive the platform, so they are put back by
  // hand before it shuts down.
  void TearDown() override {
    morvanto::SetSceneScreenClassId(nullptr);
    morvanto::SetSystemCursorQuery(nullptr);
    gSystemCursorWanted = false;
    TPlatform::Shutdown();
  }
  void Run(const std::string& statement) {
    ASSERT_TRUE(script_->DoLuaString(statement.c_str())) << statement;
  }
  std::string Eval(const std::string& expression) {
    Run("test_result = " + expression);
    lua_State* L = script_->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, "test_result");
    std::string out = lua_isnil(L, -1) ? "nil"
                      : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                      : lua_isstring(L, -1) ? std::string(lua_tostring(L, -1), lua_objlen(L, -1))
                                            : lua_typename(L, lua_type(L, -1));
    lua_pop(L, 1);
    return out;
  }
  // Pushes a modal window from a Lua table constructor.
  TModalWindow* Push(const std::string& style) {
    // PushModal takes a table object, not text, so the constructor is first run into a global and
    // fetched from there. The wrapper is freed on return, while the window belongs to the window
    // manager.
    Run("test_style = " + style);
    std::unique_ptr<TLuaTable> t(script_->GetGlobalTable("test_style"));
    return wm_->PushModal(t.get());
  }
  // Lists the names from the bottom window to the top one.
  std::vector<std::string> ModalNames() const {
    std::vector<std::string> names;
    for (TModalWindow* m : wm_->GetModalStack()) names.push_back(m->GetName());
    return names;
  }
  std::string dir_;
  // These pointers are borrowed: the window manager comes from the platform and the script from
  // the window manager. None may be used after Shutdown.
  TPlatform* platform_ = nullptr;
  TWindowManager* wm_ = nullptr;
  TScript* script_ = nullptr;
};

TEST_F(StartupFunctionsTest, AllNineAreBound) {
  for (const char* name : {"window_exists", "quit_to_window", "get_requester_text_height",
                           "get_umw_text_height", "move_to_front", "ceil", "exists_file",
                           "set_cursor_visible", "StartFadeout"}) {
    // type() of an unknown global gives "nil" and no error, so the loop runs on and reports each
    // missing name.
    EXPECT_EQ("function", Eval(std::string("type(") + name + ")")) << name;
  }
}

TEST_F(StartupFunctionsTest, WindowExistsOnlyForSceneScreenKinds) {
  // The scene ends up below two other modal windows, so finding zoo_scene takes a search through
  // the stack and not just its top.
  Push("{ name = 'main_loop' }");
  Push("{ name = 'scene', children = { { type = 'StandInScene', name = 'zoo_scene' } } }");
  Push("{ name = 'test', children = { { type = 'TWindow', name = 'holder', children = {"
       "    { type = 'StandInCardTest', name = 'card_test' } } } } }");
  Push("{ name = 'dialog', children = { { type = 'TDialog', name = 'requester' } } }");
  EXPECT_EQ("true", Eval("window_exists('zoo_scene')"));
  EXPECT_EQ("true", Eval("window_exists('card_test')"));   // derived, deeper in the tree
  EXPECT_EQ("false", Eval("window_exists('requester')"));  // a dialog
  // A plain window does not count, even though a scene kind sits inside it.
  EXPECT_EQ("false", Eval("window_exists('holder')"));
  EXPECT_EQ("false", Eval("window_exists('no_such_window')"));
  EXPECT_EQ("false", Eval("window_exists(nil)"));
  // Without a registered scene class nothing counts.
  morvanto::SetSceneScreenClassId(nullptr);
  EXPECT_EQ("false", Eval("window_exists('zoo_scene')"));
}

TEST_F(StartupFunctionsTest, QuitToWindowPopsDownToTheNamedOrTheBottomWindow) {
  // Popping main_loop takes the windows above it along, which empties the stack. The four windows
  // are then pushed again, so each case starts from the same state; on the first call there is
  // nothing to pop.
  auto stack = [&] {
    wm_->PopModal(std::string("main_loop"));
    wm_->CollectClosed();
    for (const char* name : {"main_loop", "map_menu", "scene", "requester"})
      Push(std::string("{ name = '") + name + "' }");
  };
  // The expected names run from the bottom up. Quitting to map_menu pops requester and scene; a
  // name that is not found pops down to main_loop, which stays.
  struct Case {
    const char* call;
    std::vector<std::string> left;
  } cases[] = {
      {"quit_to_window('map_menu')", {"main_loop", "map_menu"}},
      {"quit_to_window('requester')", {"main_loop", "map_menu", "scene", "requester"}},
      {"quit_to_window('no_such_window')", {"main_loop"}},
      {"quit_to_window('')", {"main_loop"}},
      {"quit_to_window(nil)", {"main_loop"}},
      {"quit_to_window('main_loop')", {"main_loop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    stack();
    Run(c.call);
    EXPECT_EQ(c.left, ModalNames());
  }

  // The empty name stops at an unnamed window too.
  stack();
  // In the table above the empty name matched nothing and went down to main_loop. With this window
  // present it matches, so just 'top' is popped.
  Push("{ name = '' }");
  Push("{ name = 'top' }");
  Run("quit_to_window('')");
  EXPECT_EQ((std::vector<std::string>{"main_loop", "map_menu", "scene", "requester", ""}),
            ModalNames());

  // With nothing open there is nothing to do.
  wm_->PopModal(std::string("main_loop"));
  Run("quit_to_window('map_menu')");
  EXPECT_TRUE(ModalNames().empty());
}

TEST_F(StartupFunctionsTest, MoveToFrontRaisesTheTopWindowsChild) {
  // Both windows have a child 'a', so the test can tell which of the two was changed.
  TModalWindow* below = Push("{ name = 'below', children = { { name = 'a' }, { name = 'b' } } }");
  TModalWindow* top = Push(
      "{ name = 'top', children = { { name = 'a' }, { name = 'b', children = {"
      "  { name = 'b1' }, { name = 'b2' } } }, { name = 'c' } } }");
  // The children come in back-to-front order, so the raised one is last.
  auto names = [](TWindow* w) {
    std::string out;
    for (TWindow* c : w->GetChildren()) out += c->GetName() + " ";
    return out;
  };
  Run("move_to_front('a')");
  EXPECT_EQ("b c a ", names(top));
  EXPECT_EQ("a b ", names(below));  // only the top modal window is searched
  Run("move_to_front('b1')");
  // b1 is raised among its own siblings inside b; the order of b in the top window does not
  // change.
  EXPECT_EQ("b2 b1 ", names(top->GetChildWindow("b", 1)));
  Run("move_to_front('no_such_child')");
  Run("move_to_front(nil)");
  EXPECT_EQ("b c a ", names(top));
}

TEST_F(StartupFunctionsTest, TextHeightsMeasureTheGivenOrTheLocalizedText) {
  platform_->GetStringTable()->Set("two_lines", "first<br>second");
  // The calls share these arguments, so their heights differ by the text alone.
  const std::string args = ", 400, 300, 0, 'Sans', 20)";
  const int empty = std::stoi(Eval("get_requester_text_height(''" + args));
  const int one = std::stoi(Eval("get_requester_text_height('first'" + args));
  const int two = std::stoi(Eval("get_requester_text_height('first<br>second'" + args));
  EXPECT_EQ(0, empty);
  EXPECT_GT(one, 0);
  EXPECT_GT(two, one);
  // The key stands for its two-line text, not for itself.
  EXPECT_EQ(two, std::stoi(Eval("get_umw_text_height('two_lines'" + args)));
  // This function measures the text as given: the key itself is one line, as high as 'first'.
  EXPECT_EQ(one, std::stoi(Eval("get_requester_text_height('two_lines'" + args)));
  EXPECT_EQ("0", Eval("get_requester_text_height(nil" + args));
}

TEST_F(StartupFunctionsTest, CeilExistsFileCursorAndFadeout) {
  EXPECT_EQ("2", Eval("ceil(2.0)"));
  EXPECT_EQ("3", Eval("ceil(2.1)"));
  // Rounding goes toward positive infinity, so a negative number moves closer to zero.
  EXPECT_EQ("-2", Eval("ceil(-2.5)"));

  EXPECT_EQ("true", Eval("exists_file('scripts/present.lua')"));
  EXPECT_EQ("false", Eval("exists_file('scripts/absent.lua')"));
  EXPECT_EQ("false", Eval("exists_file(nil)"));

  Run("set_cursor_visible(false)");
  EXPECT_FALSE(platform_->IsCursorShown());
  Run("set_cursor_visible(true)");
  EXPECT_TRUE(platform_->IsCursorShown());
  // While the scene wants the system cursor, a hide leaves it shown.
  morvanto::SetSystemCursorQuery(&SystemCursorWanted);
  // The flag is set after the query was installed, so the answer must be fetched when the script
  // function runs.
  gSystemCursorWanted = true;
  Run("set_cursor_visible(false)");
  EXPECT_TRUE(platform_->IsCursorShown());
  gSystemCursorWanted = false;
  Run("set_cursor_visible(false)");
  EXPECT_FALSE(platform_->IsCursorShown());

  EXPECT_FALSE(morvanto::IsFadeoutRequested());
  Run("StartFadeout()");
  EXPECT_TRUE(morvanto::IsFadeoutRequested());
  // Requests are not counted: a single clear ends both.
  Run("StartFadeout()");
  morvanto::ClearFadeoutRequest();
  EXPECT_FALSE(morvanto::IsFadeoutRequested());
}

}  // namespace
