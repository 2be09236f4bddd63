// Lua tables, wrapped values and the script object, on a real Lua 5.1 state.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/script.h"
#include "test_support.h"

namespace {

// gtest builds a new fixture for each test, so every test starts with its own interpreter and
// globals left by one cannot reach another. SetUp also gives the test a content root of its own,
// which the relative script paths below resolve against.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeTempDir("script");
    fw::Content::SetRoot(dir_);
  }
  // Evaluates an expression and hands back the table it gives.
  std::unique_ptr<TLuaTable> Table(const std::string& expr) {
    // This is an EXPECT because ASSERT macros need a function returning void. If the expression
    // fails to run, callers find out from their own check of the returned pointer.
    EXPECT_TRUE(script_.DoLuaString(("test_value = " + expr).c_str()));
    // GetGlobalTable hands over a raw pointer that the caller must delete. The tests hold it in a
    // local, so it goes before script_, a member of the fixture.
    return std::unique_ptr<TLuaTable>(script_.GetGlobalTable("test_value"));
  }
  TScript script_;
  std::string dir_;
};

TEST_F(ScriptTest, GetSizeIsTheLargestPositiveIntegerKey) {
  // The size is not Lua's # operator, which may answer 1 or 3 for {1, nil, 3}. Fractional,
  // negative and string keys do not count, so the fifth row gives 1.
  struct Case { const char* table; int size; } cases[] = {
      {"{}", 0},
      {"{1, 2, 3}", 3},
      {"{1, nil, 3}", 3},
      {"{[1] = 'a', [7] = 'b'}", 7},
      {"{[1] = 'a', [2.5] = 'b', [-4] = 'c', x = 1}", 1},
      {"{nil, nil, 'x'}", 3},
  };
  for (const auto& c : cases) {
    auto t = Table(c.table);
    ASSERT_TRUE(t) << c.table;
    EXPECT_EQ(t->GetSize(), c.size) << c.table;
  }
}

TEST_F(ScriptTest, GettersAnswerTheDefaultForAbsentOrMistypedKeys) {
  // A positional item takes the next array index whatever named fields precede it, so 'first' has
  // key 1 and key 2 is absent.
  auto t = Table("{ n = 4.5, s = 'text', b = true, num_as_text = 12, sub = { 1 }, 'first' }");
  ASSERT_TRUE(t);
  EXPECT_DOUBLE_EQ(t->GetNumber("n", 0), 4.5);
  EXPECT_DOUBLE_EQ(t->GetNumber("missing", 7), 7);
  EXPECT_DOUBLE_EQ(t->GetNumber("sub", 3), 3);  // a table is not a number
  EXPECT_EQ(t->GetString("s", "d"), "text");
  // Lua converts between numbers and strings, so 12 is read as text instead of giving the default.
  EXPECT_EQ(t->GetString("num_as_text", "d"), "12");
  EXPECT_EQ(t->GetString("missing", "d"), "d");
  EXPECT_EQ(t->GetString("sub", "d"), "d");
  EXPECT_EQ(t->GetString(1, "d"), "first");
  EXPECT_EQ(t->GetString(2, "d"), "d");
  EXPECT_TRUE(t->GetBool("b", false));
  EXPECT_TRUE(t->GetBool("missing", true));
  std::unique_ptr<TLuaTable> sub(t->GetTable("sub"));
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->GetSize(), 1);
  EXPECT_EQ(t->GetTable("s"), nullptr);
  EXPECT_EQ(t->GetTable("missing"), nullptr);
}

TEST_F(ScriptTest, ColoursFromArraysOrNamedFields) {
  auto t = Table("{ a = {0.5, 0.25, 1}, b = {r = 1, g = 0, b = 0, a = 0.5}, c = 'red' }");
  const TColor def(0.1f, 0.2f, 0.3f, 0.4f);
  // Three array items leave the alpha out, and it becomes 1 rather than the 0.4 of the default
  // colour.
  EXPECT_EQ(t->GetColor("a", def), TColor(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(t->GetColor("b", def), TColor(1, 0, 0, 0.5f));
  EXPECT_EQ(t->GetColor("c", def), def);
  EXPECT_EQ(t->GetColor("missing", def), def);
}

TEST_F(ScriptTest, GetNextVisitsEveryPairAndKeepsNumericKeysIntact) {
  auto t = Table("{ 'a', 'b', [10] = 'c', x = 'd' }");
  TLuaObjectWrapper key, value;
  std::map<std::string, std::string> seen;
  // A key altered during the walk could make it start over, so the guard ends the loop after 99
  // stored pairs instead of hanging.
  int guard = 0;
  while (t->GetNext(key, value) && ++guard < 100) seen[key.AsString()] = value.AsString();
  EXPECT_EQ(seen, (std::map<std::string, std::string>{{"1", "a"}, {"2", "b"}, {"10", "c"}, {"x", "d"}}));
  // The walk converted copies: the numeric keys are still numbers.
  EXPECT_EQ(t->GetString(10, ""), "c");
}

TEST_F(ScriptTest, StatementErrorsAreReportedNotFatal) {
  const std::string log = dir_ + "/log.txt";
  ASSERT_TRUE(fw::SetLogFile(log));
  // The three failures differ in kind: text that does not compile, an error raised on purpose, and
  // a call of a nil value at run time.
  EXPECT_FALSE(script_.DoLuaString("this is not lua"));
  EXPECT_FALSE(script_.DoLuaString("error('boom')"));
  EXPECT_FALSE(script_.DoLuaString("undefined_function()"));
  EXPECT_TRUE(script_.DoLuaString("x = 1 + 1"));
  // The log must be flushed before it is read back, or lines still in a buffer would be missed.
  fw::FlushLog();
  // Each failure is in the debug log, with what went wrong.
  const std::string text = testsupport::ReadFile(log);
  for (const char* what : {"this is not lua", "boom", "undefined_function"})
    EXPECT_NE(text.find(what), std::string::npos) << what << " in:\n" << text;
  // The global x exists but holds the number 2, so asking for it as a table gives null.
  std::unique_ptr<TLuaTable> none(script_.GetGlobalTable("x"));
  EXPECT_EQ(none, nullptr);
}

TEST_F(ScriptTest, DofileIsResolvedInsideTheContentFolder) {
  testsupport::WriteFile(dir_ + "/data/t.lua", "return { value = 42 }");
  // The file really exists one level above the root, so the failure below comes from the path
  // being refused and not from a missing file.
  testsupport::WriteFile(dir_ + "/../outside.lua", "return { value = 1 }");
  EXPECT_TRUE(script_.DoLuaString("r = dofile('data/t.lua')"));
  std::unique_ptr<TLuaTable> r(script_.GetGlobalTable("r"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetNumber("value", 0), 42);
  EXPECT_FALSE(script_.DoLuaString("r2 = dofile('../outside.lua')"));
  EXPECT_FALSE(script_.DoLuaString("r3 = dofile('/etc/passwd')"));
}

TEST_F(ScriptTest, ThreadsShareTheGlobals) {
  std::unique_ptr<TScript> thread(script_.NewThread());
  ASSERT_TRUE(thread->DoLuaString("shared_value = 'from thread'"));
  lua_State* L = script_.GetState();
  // The value is read through the main state, although only the thread ran the assignment.
  lua_getfield(L, LUA_GLOBALSINDEX, "shared_value");
  EXPECT_STREQ(lua_tostring(L, -1), "from thread");
  lua_pop(L, 1);
}

TEST_F(ScriptTest, RunFunctionCallsWithArgumentsAndResults) {
  ASSERT_TRUE(script_.DoLuaString("function twice(x) return x * 2 end"));
  lua_State* L = script_.GetState();
  lua_getfield(L, LUA_GLOBALSINDEX, "twice");
  // Lua's calling order: the function goes on the stack first and its arguments above it.
  // RunFunction takes the argument count, then the result count.
  lua_pushnumber(L, 21);
  EXPECT_TRUE(script_.RunFunction(1, 1));
  EXPECT_EQ(lua_tonumber(L, -1), 42);
  lua_pop(L, 1);
  // An error leaves nils in place of the results, and the stack balanced.
  const int top = lua_gettop(L);
  ASSERT_TRUE(script_.DoLuaString("function broken() error('x') end"));
  lua_getfield(L, LUA_GLOBALSINDEX, "broken");
  // One result was asked for, so one nil takes its place and a single pop restores the height
  // saved in top.
  EXPECT_FALSE(script_.RunFunction(0, 1));
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptTest, RunScriptReportsMissingAndBrokenFiles) {
  testsupport::WriteFile(dir_ + "/ok.lua", "ran_ok = true");
  testsupport::WriteFile(dir_ + "/broken.lua", "this is (not lua");
  EXPECT_TRUE(script_.RunScript("ok.lua"));
  EXPECT_FALSE(script_.RunScript("missing.lua"));
  EXPECT_EQ(script_.GetLastError(), "cannot open missing.lua");
  EXPECT_FALSE(script_.RunScript("broken.lua"));
  EXPECT_EQ(script_.GetLastError().rfind("syntax error: broken.lua:1:", 0), 0u)
      << script_.GetLastError();
}

TEST_F(ScriptTest, TheEndOfAStartedScriptIsReportedOnce) {
  struct Case {
    const char* text;
    bool ok;
    const char* error;  // part of what the end reports
  } cases[] = {
      {"x = 1", true, ""},
      {"error('stopped here')", false, "stopped here"},
      // Nothing would ever resume a script that suspends itself without waiting.
      {"coroutine.yield()", false, "without waiting on a window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testsupport::WriteFile(dir_ + "/run.lua", c.text);
    int calls = 0;
    // Starting from the opposite of the expected answer means a callback that does not run cannot
    // pass by luck.
    bool ok = !c.ok;
    std::string error = "unset";
    // The callback writes to locals of this loop pass. The count is checked right after the call,
    // so all three endings must be reported before RunScript returns.
    const bool started = script_.RunScript("run.lua", [&](bool o, const std::string& e) {
      ++calls;
      ok = o;
      error = e;
    });
    EXPECT_EQ(started, c.ok);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ok, c.ok);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
