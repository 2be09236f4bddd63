// Lua 5.1 scripting: the script object, tables handed out to C++ and wrapped values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "fw/types.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

class TLuaTable;

namespace fw {

// Content script code that runs for long without returning to the game (an endless loop
// in a dialog script, a catalogue, a particle script or a metamethod) is stopped by an
// instruction-count hook: once one call from the game into Lua has run more than the
// budget of Lua instructions, the program stops with a fatal content error naming the
// script and line. Honest scripts run a few hundred thousand instructions at most; the
// default budget of 100 million is about half a second of Lua on this machine. Tests set
// a small one.
constexpr uint64_t kDefaultScriptInstructionBudget = 100000000;
void SetScriptInstructionBudget(uint64_t instructions);
uint64_t GetScriptInstructionBudget();

// The memory one Lua state, its threads included, may hold; an allocation beyond it fails
// as Lua's "not enough memory" error.
constexpr size_t kScriptMemoryLimit = size_t(256) << 20;

// Held around every call from the game into Lua. The outermost one starts a fresh
// instruction budget; nested ones (a script that opens a window whose loading runs
// another script) share it.
class ScriptRun {
 public:
  ScriptRun();
  ~ScriptRun();
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;
};

}  // namespace fw

// A Lua value held from C++ (a registry reference). Copies share nothing: each holds its
// own reference.
class TLuaObjectWrapper {
 public:
  TLuaObjectWrapper() = default;
  // Takes the value at `index` of L's stack (the stack is left as it was).
  TLuaObjectWrapper(lua_State* L, int index);
  TLuaObjectWrapper(const TLuaObjectWrapper& o);
  TLuaObjectWrapper& operator=(const TLuaObjectWrapper& o);
  ~TLuaObjectWrapper();

  bool IsNil() const;
  bool IsNumber() const;
  bool IsString() const;   // a string (numbers do not count)
  bool IsTable() const;
  bool IsBool() const;
  bool IsFunction() const;
  // The string form: strings as they are, numbers as Lua prints them ("3", "2.5"),
  // booleans "true"/"false", anything else "". Converts a copy, never the value itself.
  std::string AsString() const;
  double AsNumber(double def = 0) const;
  bool AsBool() const;   // Lua truth: only nil and false are false
  // A new table object for a table value, or null; the caller deletes it.
  TLuaTable* AsTable() const;

  lua_State* GetState() const { return mL; }
  // Pushes the value (nil when empty) on L's stack.
  void Push() const;

 private:
  lua_State* mL = nullptr;
  int mRef = LUA_NOREF;
};

// A Lua table held from C++. Getters answer the caller's default when the key is absent
// or holds a value of another type. A content table may carry a metatable: its fields are
// then read in a protected call, and a metamethod that raises an error is a fatal content
// error naming the key.
class TLuaTable {
 public:
  // Takes the table at `index` (must be a table).
  TLuaTable(lua_State* L, int index);
  ~TLuaTable();
  TLuaTable(const TLuaTable&) = delete;
  TLuaTable& operator=(const TLuaTable&) = delete;

  // The largest positive integer key (holes count as part of the array).
  int GetSize() const;

  double GetNumber(const char* key, double def = 0) const;
  double GetNumber(int index, double def = 0) const;
  std::string GetString(const char* key, const std::string& def = "") const;
  std::string GetString(int index, const std::string& def = "") const;
  bool GetBool(const char* key, bool def = false) const;
  bool GetBool(int index, bool def = false) const;
  // New table objects, owned by the caller; null when absent or not a table.
  TLuaTable* GetTable(const char* key) const;
  TLuaTable* GetTable(int index) const;
  // A colour as {r, g, b, a} (0..1; a defaults to 1) or {r=, g=, b=, a=}.
  TColor GetColor(const char* key, const TColor& def) const;
  bool HasKey(const char* key) const;
  bool HasIndex(int index) const;

  // Walks every pair: start with a nil key (a default wrapper); each call moves `key` to
  // the next key and fills `value`, answering false once past the last pair.
  bool GetNext(TLuaObjectWrapper& key, TLuaObjectWrapper& value) const;

  lua_State* GetState() const { return mL; }
  void Push() const;

 private:
  lua_State* mL;
  int mRef;
};

// One Lua state (or a thread of one). Content scripts run as coroutines: a script that
// calls a waiting function (DoModal) is suspended there and resumed when the window it
// waits on is closed; RunScript returns when the script first waits or ends.
//
// Every state is a sandbox for content: Lua's base functions, `string`, `table`, `math`
// and of `os` only `time`, `clock`, `date` and `difftime`. There is no `io`, `debug`,
// `package`, `require`, `module` or `newproxy`; `dofile` and `loadfile` read only from the
// content folder, `print` writes to the debug log, and no loader (`load`, `loadstring`,
// `dofile`, `loadfile`) accepts precompiled chunks. A Lua error outside any protected
// call (which Lua would answer by ending the process) is a fatal content error.
class TScript {
 public:
  // Called once when a script started by RunScript ends: `ok` false when it stopped on an
  // error (`error` says which) or suspended itself without waiting on a window.
  using EndCallback = std::function<void(bool ok, const std::string& error)>;

  // A new sandboxed state with the framework's script functions.
  TScript();
  ~TScript();
  TScript(const TScript&) = delete;
  TScript& operator=(const TScript&) = delete;

  // Runs a content file as a coroutine. Errors are logged and answer false (also when the
  // file is missing or does not compile; `onEnd` is then not called). `onEnd`, when given,
  // is called when the coroutine ends, at once or after it has waited.
  bool RunScript(const std::string& path, EndCallback onEnd = nullptr);
  // Runs a content file at once, in this state and not as a coroutine (it cannot wait).
  // Errors are logged and answer false.
  bool RunFile(const std::string& path);
  // What went wrong in the last failing RunScript, RunFile, DoLuaString or RunFunction of
  // this state ("" before any).
  const std::string& GetLastError() const;
  // Runs a statement at once on the main state (it cannot wait). Errors are logged, not
  // fatal; answers false on error. `len` -1 means zero-terminated.
  bool DoLuaString(const char* statement, int len = -1, int flags = 0);
  // Calls the function below `nargs` arguments on the stack, leaving `nresults` results;
  // errors are logged and leave nils.
  bool RunFunction(int nargs, int nresults);
  // A new table object for the global, or null when it is not a table; caller deletes.
  TLuaTable* GetGlobalTable(const char* name);
  // A new coroutine of this state: it shares the globals. The caller deletes it.
  TScript* NewThread();
  // A new thread of this state with globals of its own: what it assigns stays in a table
  // of its own, and names it has not assigned read through to the state's globals (many
  // particle systems share one state, each with its own `gActive` and `particles`). The
  // caller deletes it, before the state.
  TScript* NewThreadWithOwnGlobals();

  lua_State* GetState() const { return mL; }
  // The state the globals belong to (the main state for a thread).
  lua_State* GetMainState() const { return mMain; }

  // The script object a Lua state belongs to (main state or thread).
  static TScript* FromState(lua_State* L);

  // Loads a content file as a chunk and pushes it; false with the reason in `error`
  // (nothing pushed) when it is missing, refused, precompiled or does not compile.
  static bool LoadContentFile(lua_State* L, const std::string& path, std::string* error);

  // Internal: resumes a suspended coroutine with `nargs` values pushed on it.
  static bool Resume(lua_State* thread, int nargs);
  // Internal: the running coroutine is about to wait on a window (DoModal); a coroutine
  // that suspends itself without this never resumes and counts as ended.
  static void MarkWaiting(lua_State* thread);
  // Internal: the coroutine that is running right now (null on the main state).
  static lua_State* RunningThread(lua_State* L);

 private:
  explicit TScript(TScript* parent);
  void SetError(const std::string& error);
  struct Memory;
  lua_State* mL;
  lua_State* mMain;
  int mThreadRef = LUA_NOREF;
  bool mOwnsState;
  Memory* mMemory = nullptr;
  std::string mLastError;
};
