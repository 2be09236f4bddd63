// Content scripts run in a sandbox: what they can call, what they cannot reach, and how
// an endless loop, a greedy allocation or a failing metamethod is stopped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/particles.h"
#include "fw/script.h"
#include "fw/windowmanager.h"
#include "test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::LogLine;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Fixture that gives each test its own temporary folder with a content pack inside it and bait
// files beside it. Members are constructed before SetUp runs, so script_ already exists when the
// content root and the log are set. Tests that build a TWindowManager or TLuaParticleSystem do not
// run their scripts through script_, so they look for the error text in the log instead.
class ScriptSandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In this style a death test starts the test program again, and the child runs SetUp and the
    // test body up to the dying statement. Whatever the statement changes, such as a lowered
    // instruction budget, stays in the child and needs no restoring here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    root_ = testsupport::MakeTempDir("sandbox");
    content_ = root_ + "/pack";
    WriteFile(content_ + "/inside.lua", "inside_ran = true\nreturn 7\n");
    // What a script must never reach: a file next to the pack, a script there that would
    // leave a mark if it ran, and the paths a program it started would touch.
    outside_ = root_ + "/outside.txt";
    WriteFile(outside_, "keep me");
    WriteFile(root_ + "/outside.lua", "outside_ran = true\n");
    marker_ = root_ + "/marker";
    fw::Content::SetRoot(content_);
    log_ = root_ + "/log.txt";
    ASSERT_TRUE(fw::SetLogFile(log_));
  }
  // Flushes first, so that lines still held in a buffer are in the file when it is read.
  std::string Log() {
    fw::FlushLog();
    return ReadFile(log_);
  }
  // Tells whether a global is anything but nil; a global holding false counts as set. The pop
  // takes off the value lua_getfield pushed, leaving the stack as it was.
  bool Global(const char* name) {
    lua_State* L = script_.GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const bool set = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return set;
  }
  std::string root_, content_, outside_, marker_, log_;
  TScript script_;
};

TEST_F(ScriptSandboxTest, RemovedFunctionsFailAsOrdinaryScriptErrors) {
  struct Case {
    std::string call;
    std::string message;  // Lua's usual message for the call
  };
  // The message shows how each call is barred. Where the whole table is gone, indexing it fails
  // (io, debug, package); os stays but lacks some fields, so calling the field fails. dofile and
  // loadfile still exist and refuse the path. The loaders return nil and a message instead of
  // raising, so assert turns that into a script error.
  const std::vector<Case> cases = {
      {"io.open('" + outside_ + "')", "attempt to index global 'io' (a nil value)"},
      {"io.popen('touch " + marker_ + "')", "attempt to index global 'io' (a nil value)"},
      {"os.execute('touch " + marker_ + "')", "attempt to call field 'execute' (a nil value)"},
      {"os.remove('" + outside_ + "')", "attempt to call field 'remove' (a nil value)"},
      {"os.rename('" + outside_ + "', '" + marker_ + "')", "attempt to call field 'rename' (a nil value)"},
      {"os.exit(3)", "attempt to call field 'exit' (a nil value)"},
      {"os.getenv('HOME')", "attempt to call field 'getenv' (a nil value)"},
      {"os.tmpname()", "attempt to call field 'tmpname' (a nil value)"},
      {"debug.getinfo(1)", "attempt to index global 'debug' (a nil value)"},
      {"debug.getregistry()", "attempt to index global 'debug' (a nil value)"},
      {"package.loadlib('libc.so.6', 'system')", "attempt to index global 'package' (a nil value)"},
      {"require('os')", "attempt to call global 'require' (a nil value)"},
      {"module('anything')", "attempt to call global 'module' (a nil value)"},
      {"newproxy(true)", "attempt to call global 'newproxy' (a nil value)"},
      {"dofile('" + root_ + "/outside.lua')", "cannot open " + root_ + "/outside.lua"},
      {"dofile('../outside.lua')", "cannot open ../outside.lua"},
      {"assert(loadfile('../outside.lua'))", "cannot open ../outside.lua"},
      // Precompiled chunks could break the virtual machine: no loader takes them.
      {"assert(loadstring(string.dump(function() end)))", "precompiled chunks are not accepted"},
      {"local s = string.dump(function() end)\n"
       "assert(load(function() local r = s; s = nil; return r end))",
       "precompiled chunks are not accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(fw::SetLogFile(log_));
    EXPECT_FALSE(script_.DoLuaString(c.call.c_str()));
    EXPECT_NE(script_.GetLastError().find(c.message), std::string::npos) << script_.GetLastError();
    EXPECT_NE(Log().find(c.message), std::string::npos) << Log();
    // The state goes on as after any script error.
    EXPECT_TRUE(script_.DoLuaString("after_error = 1"));
  }
  // Checked once after all the cases: a remove or rename that worked would have lost the file, a
  // started touch or the rename would have made the marker, and a loaded outside.lua would have
  // set its global.
  EXPECT_EQ(ReadFile(outside_), "keep me");
  EXPECT_FALSE(FileExists(marker_));
  EXPECT_FALSE(Global("outside_ran"));
}

TEST_F(ScriptSandboxTest, WhatStaysWorksAndLoadersReadTheContentFolder) {
  // One chunk holds every check, so the first assert that fails makes DoLuaString return false.
  // The load reader hands out its text once and then nil, which ends the chunk. dofile must both
  // pass on the 7 that inside.lua returns and leave inside_ran set.
  ASSERT_TRUE(script_.DoLuaString(
      "assert(type(os.time()) == 'number' and type(os.clock()) == 'number')\n"
      "assert(os.difftime(5, 2) == 3 and #os.date('%Y') == 4)\n"
      "assert(string.format('%03d', 7) == '007' and math.floor(2.5) == 2)\n"
      "local t = {} table.insert(t, 'x') assert(#t == 1)\n"
      "assert(select('#', pcall(error, 'e')) == 2)\n"
      "local co = coroutine.create(function() coroutine.yield(1) end)\n"
      "assert(coroutine.resume(co))\n"
      "assert(loadstring('return 1 + 1')() == 2)\n"
      "chunk = 'return 3'\n"
      "assert(load(function() local s = chunk; chunk = nil; return s end)() == 3)\n"
      "assert(dofile('inside.lua') == 7 and inside_ran)\n"
      "assert(loadfile('inside.lua'))\n"))
      << Log();
  EXPECT_EQ(script_.GetLastError(), "");
  // A content file that is precompiled is refused like a broken one.
  WriteFile(content_ + "/compiled.lua", std::string("\x1bLua\x51", 5) + "rest");
  EXPECT_FALSE(script_.DoLuaString("dofile('compiled.lua')"));
  // Read before RunScript is called, so the message can only come from the dofile above.
  EXPECT_NE(Log().find("precompiled chunks are not accepted"), std::string::npos) << Log();
  EXPECT_FALSE(script_.RunScript("compiled.lua"));
}

// The forbidden call stands before the emitter table, so Init fails on the call and not on a bad
// emitter.
TEST_F(ScriptSandboxTest, ParticleScriptsShareTheSandbox) {
  WriteFile(content_ + "/escape.lua",
            "os.execute('touch " + marker_ + "')\nemitter = { life = 100 }\n");
  TLuaParticleSystem system;
  EXPECT_FALSE(system.Init("escape.lua"));
  EXPECT_NE(Log().find("attempt to call field 'execute' (a nil value)"), std::string::npos) << Log();
  EXPECT_FALSE(FileExists(marker_));
}

// Opening with 'w' would empty the outside file, so its unchanged text shows that the call never
// got through. The failed dialog must give null and leave nothing on the modal stack.
TEST_F(ScriptSandboxTest, ADialogScriptCallingARemovedFunctionFailsAndTheGameGoesOn) {
  TWindowManager wm;
  WriteFile(content_ + "/dialog.lua", "io.open('" + outside_ + "', 'w')\nreturn { w = 10, h = 10 }\n");
  EXPECT_EQ(wm.DisplayDialog("dialog.lua", "", "", "dialog"), nullptr);
  EXPECT_NE(Log().find("attempt to index global 'io' (a nil value)"), std::string::npos) << Log();
  EXPECT_TRUE(wm.GetModalStack().empty());
  EXPECT_EQ(ReadFile(outside_), "keep me");
}

TEST_F(ScriptSandboxTest, APatternTooLongForTheMatcherIsAScriptErrorNotACrash) {
  // Each "a?" is one level of the matcher's recursion: enough of them overflow the stack.
  for (const char* call : {"string.find(s, p)", "s:match(p)", "s:gsub(p, '')",
                           "for x in s:gmatch(p) do end"}) {
    SCOPED_TRACE(call);
    // The pattern is two characters repeated 300000 times, hence the 600000 in the expected
    // message. All four matching functions have to refuse it, each by its own call.
    const std::string chunk = std::string("local s, p = string.rep('a', 300000), "
                                          "string.rep('a?', 300000)\n") + call;
    EXPECT_FALSE(script_.DoLuaString(chunk.c_str()));
    EXPECT_NE(script_.GetLastError().find("pattern too long (600000 characters; at most 1000)"),
              std::string::npos)
        << script_.GetLastError();
  }
  // Ordinary patterns must still work in the same state after the refusals. The second result of
  // gsub is the number of replacements, 2 for the two commas.
  EXPECT_TRUE(script_.DoLuaString(
      "assert(('key = value'):match('^(%w+)%s*=%s*(%w+)$') == 'key')\n"
      "assert(select(2, string.gsub('a,b,c', ',', ';')) == 2)\n"
      "assert(string.find('abc', 'b', 1, true) == 2)\n"));
}

TEST_F(ScriptSandboxTest, AGreedyAllocationFailsAsNotEnoughMemory) {
  // A string above the state's memory limit.
  EXPECT_FALSE(script_.DoLuaString("local s = string.rep('x', 300 * 1024 * 1024)"));
  EXPECT_NE(script_.GetLastError().find("not enough memory"), std::string::npos)
      << script_.GetLastError();
  // The same state must still be able to allocate: a string of 1 MB fits after the one of 300 MB
  // was refused.
  EXPECT_TRUE(script_.DoLuaString("small = string.rep('x', 1024 * 1024)"));
}

// ---- the instruction budget ---------------------------------------------------------------

TEST_F(ScriptSandboxTest, EveryCallFromTheGameHasAFreshBudget) {
  // One call of work() takes roughly 4000 instructions, an addition and a loop step for each of
  // 2000 rounds. Fifty calls take about 200000, ten times the budget, so a count carried over from
  // call to call would run out.
  fw::SetScriptInstructionBudget(20000);
  ASSERT_TRUE(script_.DoLuaString("function work() local n = 0 for i = 1, 2000 do n = n + i end return n end"));
  // Each call runs far below the budget; all of them together far above it.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(script_.DoLuaString("work()"));
  // The budget is not a setting of script_, and this test changes it in the test process itself,
  // so it is put back for the tests that follow.
  fw::SetScriptInstructionBudget(fw::kDefaultScriptInstructionBudget);
}

TEST_F(ScriptSandboxTest, AnEndlessLoopInADialogScriptStopsTheProgramNamingScriptAndLine) {
  WriteFile(content_ + "/endless.lua", "local text1 = ...\nlocal n = 0\nwhile true do\n  n = n + 1\nend\n");
  EXPECT_DEATH(
      {
        fw::SetScriptInstructionBudget(10000);
        TWindowManager wm;
        wm.DisplayDialog("endless.lua", "", "", "dialog");
      },
      "Script 'endless.lua' line [34] ran for more than 10000 instructions without returning to "
      "the game");
}

// If the stop were an ordinary Lua error, the inner pcall would catch it and the outer loop would
// start over without end. The program has to end instead.
TEST_F(ScriptSandboxTest, AnEndlessLoopCaughtInPcallIsStoppedAllTheSame) {
  EXPECT_DEATH(
      {
        fw::SetScriptInstructionBudget(10000);
        script_.DoLuaString("while true do pcall(function() while true do end end) end");
      },
      "line 1 ran for more than 10000 instructions");
}

TEST_F(ScriptSandboxTest, AnEndlessLoopInAParticleScriptStopsTheProgram) {
  WriteFile(content_ + "/spin.lua", "emitter = { life = 100 }\nrepeat until false\n");
  EXPECT_DEATH(
      {
        fw::SetScriptInstructionBudget(10000);
        TLuaParticleSystem system;
        system.Init("spin.lua");
      },
      LogLine("Script 'spin.lua' line 2 ran for more than 10000 instructions without returning "
              "to the game"));
}

// ---- tables with metatables ---------------------------------------------------------------

TEST_F(ScriptSandboxTest, MetatablesAnswerThroughTheGettersAndAFailingOneIsFatal) {
  ASSERT_TRUE(script_.DoLuaString(
      "defaults = setmetatable({ own = 1 }, { __index = function(t, k) return 42 end })\n"
      "broken = setmetatable({}, { __index = function(t, k) error('no ' .. k .. ' here') end })\n"
      "endless = setmetatable({}, { __index = function() while true do end end })\n"));
  // The caller owns the table object that GetGlobalTable returns.
  std::unique_ptr<TLuaTable> defaults(script_.GetGlobalTable("defaults"));
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->GetNumber("own", 0), 1);
  // The fallback passed in is 0, so 42 can only come from the __index function.
  EXPECT_EQ(defaults->GetNumber("inherited", 0), 42);
  std::unique_ptr<TLuaTable> broken(script_.GetGlobalTable("broken"));
  ASSERT_TRUE(broken);
  // The script's own error text, built from the key, must follow the getter's message; the .*
  // leaves room for the position Lua puts before it.
  EXPECT_DEATH(broken->GetNumber("x", 0),
               "Content table key 'x' cannot be read: .*no x here");
  EXPECT_DEATH(broken->GetColor("color", TColor()),
               "Content table key 'color' cannot be read: .*no color here");
  std::unique_ptr<TLuaTable> endless(script_.GetGlobalTable("endless"));
  // Reading a field can run script code through __index, so a getter needs the budget too; without
  // it this read would never return.
  EXPECT_DEATH(
      {
        fw::SetScriptInstructionBudget(10000);
        endless->GetString("name", "");
      },
      "ran for more than 10000 instructions");
}

TEST_F(ScriptSandboxTest, AnErrorOutsideAnyProtectedCallIsFatalWithItsMessage) {
  // Globals that refuse to be written make the layer's own raw code paths fail.
  ASSERT_TRUE(script_.DoLuaString(
      "setmetatable(_G, { __newindex = function(t, k) error('globals are frozen') end })"));
  // __newindex runs only for keys the table lacks, so the name must be a new global. Inside
  // DoLuaString the error is caught and reported as false.
  EXPECT_FALSE(script_.DoLuaString("anything = 1"));
  // The same refusal, reached by a bare lua_setfield from C++ with no protected call around it. No
  // caller can catch the error, so the program must end with the script's message in its output.
  EXPECT_DEATH(
      {
        lua_State* L = script_.GetState();
        lua_pushnumber(L, 1);
        lua_setfield(L, LUA_GLOBALSINDEX, "set_from_outside");
      },
      "Script error outside a protected call: .*globals are frozen");
}

}  // namespace
