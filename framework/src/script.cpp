#include "fw/script.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "fw/debug.h"
#include "fw/file.h"

// ---------------------------------------------------------------------------------------
// The instruction budget

namespace {

// Lists (arrays walked 1..n) may not reach beyond this index: loops over a table's size
// then stay short and their counters never overflow.
constexpr int kMaxListIndex = 1 << 20;

// The count hook runs every kHookInterval instructions of any Lua state.
constexpr int kHookInterval = 1000;

struct Budget {
  uint64_t limit = fw::kDefaultScriptInstructionBudget;
  uint64_t used = 0;
  int depth = 0;  // ScriptRun guards alive
} gBudget;

void CountHook(lua_State* L, lua_Debug* ar) {
  gBudget.used += kHookInterval;
  if (gBudget.used <= gBudget.limit) return;
  // Fatal rather than a Lua error: a script could catch an error in pcall and loop on.
  lua_getinfo(L, "Sl", ar);
  fw::FatalContentError(
      "Script '%s' line %d ran for more than %llu instructions without returning to the game",
      ar->short_src, ar->currentline, static_cast<unsigned long long>(gBudget.limit));
}

}  // namespace

namespace fw {

void SetScriptInstructionBudget(uint64_t instructions) { gBudget.limit = instructions; }
uint64_t GetScriptInstructionBudget() { return gBudget.limit; }

ScriptRun::ScriptRun() {
  if (gBudget.depth++ == 0) gBudget.used = 0;
}
ScriptRun::~ScriptRun() { --gBudget.depth; }

}  // namespace fw

namespace {

const char* const kScriptKey = "fw.script";        // registry: the TScript of a main state
const char* const kThreadsKey = "fw.threads";      // registry: running coroutines, kept alive
const char* const kTracebackKey = "fw.traceback";  // registry: debug.traceback, kept private

// Pushes the private traceback function (nil when there is none).
void PushTraceback(lua_State* L) {
  lua_pushstring(L, kTracebackKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
}

// Error handler that adds a traceback to the message.
int Traceback(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  PushTraceback(L);
  if (!lua_isfunction(L, -1)) { lua_pop(L, 1); return 1; }
  lua_pushstring(L, msg ? msg : "(error object is not a string)");
  lua_pushinteger(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

// Calls the function under `nargs` arguments with the traceback handler; logs errors and
// puts the message in `*error`.
bool ProtectedCall(lua_State* L, int nargs, int nresults, const char* what, std::string* error) {
  fw::ScriptRun run;
  const int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, Traceback);
  lua_insert(L, base);
  const int rc = lua_pcall(L, nargs, nresults, base);
  lua_remove(L, base);
  if (rc != 0) {
    const char* msg = lua_tostring(L, -1);
    WriteDbg("Script error in %s: %s", what, msg ? msg : "?");
    *error = msg ? msg : "?";
    lua_pop(L, 1);
    for (int i = 0; i < nresults && nresults != LUA_MULTRET; ++i) lua_pushnil(L);
    return false;
  }
  return true;
}

// Precompiled chunks could break the virtual machine's memory safety: every loader takes
// source text only.
bool IsPrecompiled(const char* data, size_t len) { return len > 0 && data[0] == '\033'; }

// Loads source text as a chunk: pushes it, or pushes the error message and answers false.
bool LoadSource(lua_State* L, const char* data, size_t len, const char* chunkName) {
  if (IsPrecompiled(data, len)) {
    lua_pushfstring(L, "%s: precompiled chunks are not accepted", chunkName);
    return false;
  }
  return luaL_loadbuffer(L, data, len, chunkName) == 0;
}

// Loads a content file as a chunk; pushes it, or pushes the reason and answers false.
bool LoadContentChunk(lua_State* L, const std::string& path) {
  std::string source;
  if (!fw::Content::ReadFile(path, &source)) {
    lua_pushfstring(L, "cannot open %s", path.c_str());
    return false;
  }
  const std::string chunkName = "@" + path;
  if (LoadSource(L, source.data(), source.size(), chunkName.c_str())) return true;
  lua_pushstring(L, "syntax error: ");
  lua_insert(L, -2);
  lua_concat(L, 2);
  return false;
}

// dofile resolved inside the content folder.
int LuaDoFile(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  if (!LoadContentChunk(L, path)) return lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - 1;
}

int LuaLoadFile(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  if (!LoadContentChunk(L, path)) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  return 1;
}

// loadstring(text [, name]) without precompiled chunks.
int LuaLoadString(lua_State* L) {
  size_t len = 0;
  const char* text = luaL_checklstring(L, 1, &len);
  const char* name = luaL_optstring(L, 2, text);
  if (LoadSource(L, text, len, name)) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

// load(reader [, name]): the pieces the reader gives are joined first, so that the whole
// text is checked before it is loaded.
int LuaLoad(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  const char* name = luaL_optstring(L, 2, "=(load)");
  lua_settop(L, 2);
  luaL_checkstack(L, 20, "load");
  int pieces = 0;
  for (;;) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) { lua_pop(L, 1); break; }
    if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
    if (lua_objlen(L, -1) == 0) { lua_pop(L, 1); break; }
    if (++pieces == 16) { lua_concat(L, pieces); pieces = 1; }
  }
  lua_concat(L, pieces);
  size_t len = 0;
  const char* text = lua_tolstring(L, -1, &len);
  if (LoadSource(L, text, len, name)) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int LuaPrint(lua_State* L) {
  std::string line;
  const int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    // The string form without calling back into the script (no __tostring).
    const char* s = nullptr;
    switch (lua_type(L, i)) {
      case LUA_TSTRING: case LUA_TNUMBER: s = lua_tostring(L, i); break;
      case LUA_TBOOLEAN: s = lua_toboolean(L, i) ? "true" : "false"; break;
      case LUA_TNIL: s = "nil"; break;
      default: s = luaL_typename(L, i); break;
    }
    if (i > 1) line += "\t";
    line += s ? s : "";
  }
  WriteDbg("%s", line.c_str());
  return 0;
}

// Lua 5.1's pattern matcher recurses once per item of a pattern, without a limit: a long
// enough pattern ("a?" a hundred thousand times) overflows the C stack. The matching
// functions refuse patterns longer than honest scripts write.
constexpr size_t kMaxPatternLength = 1000;

int BoundedPatternCall(lua_State* L) {
  size_t len = 0;
  if (lua_type(L, 2) == LUA_TSTRING) lua_tolstring(L, 2, &len);
  if (len > kMaxPatternLength)
    return luaL_error(L, "pattern too long (%d characters; at most %d)", int(len),
                      int(kMaxPatternLength));
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// Lua ends the process after its panic function returns; ours says why first.
int Panic(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  fw::FatalContentError("Script error outside a protected call: %s", msg ? msg : "?");
}

// Opens one standard library under its name.
void OpenLibrary(lua_State* L, lua_CFunction open, const char* name) {
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

void SetGlobal(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

// The content sandbox: what a script may reach is listed in script.h.
void OpenSandbox(lua_State* L) {
  OpenLibrary(L, luaopen_base, "");
  OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
  OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
  OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
  for (const char* matcher : {"find", "match", "gmatch", "gsub"}) {
    lua_getfield(L, -1, matcher);
    lua_pushcclosure(L, BoundedPatternCall, 1);
    lua_setfield(L, -2, matcher);
  }
  lua_pop(L, 1);

  // Of os, only the clock and the calendar.
  OpenLibrary(L, luaopen_os, LUA_OSLIBNAME);
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  lua_getfield(L, -1, LUA_OSLIBNAME);
  lua_newtable(L);
  for (const char* keep : {"time", "clock", "date", "difftime"}) {
    lua_getfield(L, -2, keep);
    lua_setfield(L, -2, keep);
  }
  lua_pushvalue(L, -1);
  lua_setfield(L, -4, LUA_OSLIBNAME);
  SetGlobal(L, LUA_OSLIBNAME);
  lua_pop(L, 2);

  // The debug library lends its traceback to the error handlers and is gone.
  OpenLibrary(L, luaopen_debug, LUA_DBLIBNAME);
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  lua_getfield(L, -1, LUA_DBLIBNAME);
  lua_pushstring(L, kTracebackKey);
  lua_getfield(L, -2, "traceback");
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_pop(L, 1);
  lua_pushnil(L);
  lua_setfield(L, -2, LUA_DBLIBNAME);
  lua_pop(L, 1);

  const luaL_Reg replaced[] = {
      {"dofile", LuaDoFile},     {"loadfile", LuaLoadFile}, {"loadstring", LuaLoadString},
      {"load", LuaLoad},         {"print", LuaPrint},       {nullptr, nullptr},
  };
  for (const luaL_Reg* f = replaced; f->name; ++f) {
    lua_pushcfunction(L, f->func);
    SetGlobal(L, f->name);
  }
  // newproxy could give a script a finaliser that runs whenever memory is collected.
  for (const char* gone : {LUA_DBLIBNAME, "require", "module", "package", "io", "newproxy"}) {
    lua_pushnil(L);
    SetGlobal(L, gone);
  }
}

void KeepThread(lua_State* L, lua_State* thread, bool keep) {
  lua_getfield(L, LUA_REGISTRYINDEX, kThreadsKey);
  lua_pushlightuserdata(L, thread);
  if (keep) lua_pushthread(thread), lua_xmove(thread, L, 1);
  else lua_pushnil(L);
  lua_settable(L, -3);
  lua_pop(L, 1);
}

std::vector<lua_State*> gRunning;  // coroutines being resumed, innermost last

// Coroutines started by RunScript, until they end.
struct StartedScript {
  lua_State* main;
  std::string path;
  TScript::EndCallback onEnd;
};
std::map<lua_State*, StartedScript> gStarted;
std::set<lua_State*> gWaiting;  // coroutines that yielded to wait on a window
std::string gResumeError;       // why the last resume that failed failed

}  // namespace

// ---------------------------------------------------------------------------------------
// TLuaObjectWrapper

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L, int index) : mL(L) {
  lua_pushvalue(L, index);
  mRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::TLuaObjectWrapper(const TLuaObjectWrapper& o) : mL(o.mL) {
  if (mL && o.mRef != LUA_NOREF && o.mRef != LUA_REFNIL) {
    lua_rawgeti(mL, LUA_REGISTRYINDEX, o.mRef);
    mRef = luaL_ref(mL, LUA_REGISTRYINDEX);
  } else {
    mRef = o.mRef;
  }
}

TLuaObjectWrapper& TLuaObjectWrapper::operator=(const TLuaObjectWrapper& o) {
  if (this == &o) return *this;
  TLuaObjectWrapper copy(o);
  std::swap(mL, copy.mL);
  std::swap(mRef, copy.mRef);
  return *this;
}

TLuaObjectWrapper::~TLuaObjectWrapper() {
  if (mL && mRef != LUA_NOREF && mRef != LUA_REFNIL) luaL_unref(mL, LUA_REGISTRYINDEX, mRef);
}

void TLuaObjectWrapper::Push() const {
  if (!mL) return;
  if (mRef == LUA_NOREF || mRef == LUA_REFNIL) lua_pushnil(mL);
  else lua_rawgeti(mL, LUA_REGISTRYINDEX, mRef);
}

namespace {
template <typename F>
auto WithValue(const TLuaObjectWrapper& w, F f, decltype(f(nullptr, 0)) def) {
  lua_State* L = w.GetState();
  if (!L) return def;
  w.Push();
  auto r = f(L, lua_gettop(L));
  lua_pop(L, 1);
  return r;
}
}  // namespace

bool TLuaObjectWrapper::IsNil() const {
  return WithValue(*this, [](lua_State* L, int i) { return lua_isnil(L, i) != 0; }, true);
}
bool TLuaObjectWrapper::IsNumber() const {
  return WithValue(*this, [](lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }, false);
}
bool TLuaObjectWrapper::IsString() const {
  return WithValue(*this, [](lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }, false);
}
bool TLuaObjectWrapper::IsTable() const {
  return WithValue(*this, [](lua_State* L, int i) { return lua_istable(L, i) != 0; }, false);
}
bool TLuaObjectWrapper::IsBool() const {
  return WithValue(*this, [](lua_State* L, int i) { return lua_isboolean(L, i) != 0; }, false);
}
bool TLuaObjectWrapper::IsFunction() const {
  return WithValue(*this, [](lua_State* L, int i) { return lua_isfunction(L, i) != 0; }, false);
}

std::string TLuaObjectWrapper::AsString() const {
  return WithValue(*this, [](lua_State* L, int i) -> std::string {
    switch (lua_type(L, i)) {
      case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L, i, &len);
        return std::string(s, len);
      }
      case LUA_TNUMBER: {
        // Convert a copy: converting the value in place would turn a table key into a
        // string under a running traversal.
        lua_pushvalue(L, i);
        std::string s = lua_tostring(L, -1);
        lua_pop(L, 1);
        return s;
      }
      case LUA_TBOOLEAN: return lua_toboolean(L, i) ? "true" : "false";
      default: return "";
    }
  }, std::string());
}

double TLuaObjectWrapper::AsNumber(double def) const {
  return WithValue(*this, [def](lua_State* L, int i) {
    return lua_isnumber(L, i) ? double(lua_tonumber(L, i)) : def;
  }, def);
}

bool TLuaObjectWrapper::AsBool() const {
  return WithValue(*this, [](lua_State* L, int i) { return lua_toboolean(L, i) != 0; }, false);
}

TLuaTable* TLuaObjectWrapper::AsTable() const {
  return WithValue(*this, [](lua_State* L, int i) -> TLuaTable* {
    return lua_istable(L, i) ? new TLuaTable(L, i) : nullptr;
  }, static_cast<TLuaTable*>(nullptr));
}

// ---------------------------------------------------------------------------------------
// TLuaTable

TLuaTable::TLuaTable(lua_State* L, int index) : mL(L) {
  lua_pushvalue(L, index);
  mRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

TLuaTable::~TLuaTable() { luaL_unref(mL, LUA_REGISTRYINDEX, mRef); }

void TLuaTable::Push() const { lua_rawgeti(mL, LUA_REGISTRYINDEX, mRef); }

int TLuaTable::GetSize() const {
  Push();
  double largest = 0;
  lua_pushnil(mL);
  while (lua_next(mL, -2) != 0) {
    lua_pop(mL, 1);
    if (lua_type(mL, -1) == LUA_TNUMBER) {
      const lua_Number k = lua_tonumber(mL, -1);
      if (k >= 1 && k == std::floor(k) && k > largest) largest = k;
    }
  }
  lua_pop(mL, 1);
  if (largest > kMaxListIndex)
    fw::FatalContentError("Content table index %.0f is beyond the largest list index allowed (%d)",
                          largest, kMaxListIndex);
  return int(largest);
}

namespace {

int GetFieldProtected(lua_State* L) {  // (table, key) -> table[key]
  lua_gettable(L, 1);
  return 1;
}

// Replaces the table on top of the stack by its field `key`. A table without a metatable
// is read raw; with one, its metamethods run in a protected call, and one that fails is a
// fatal content error (it would otherwise end the process without a word).
void IndexTop(lua_State* L, const char* key) {
  if (!lua_getmetatable(L, -1)) {
    lua_pushstring(L, key);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  lua_pushcfunction(L, GetFieldProtected);
  lua_insert(L, -2);
  lua_pushstring(L, key);
  fw::ScriptRun run;
  if (lua_pcall(L, 2, 1, 0) != 0) {
    const char* msg = lua_tostring(L, -1);
    fw::FatalContentError("Content table key '%s' cannot be read: %s", key, msg ? msg : "?");
  }
}

// Pushes t[key] (key a string or an index) for the getters below.
struct Field {
  lua_State* L;
  Field(const TLuaTable* t, const char* key) : L(t->GetState()) {
    t->Push();
    IndexTop(L, key);
  }
  Field(const TLuaTable* t, int index) : L(t->GetState()) {
    t->Push();
    lua_rawgeti(L, -1, index);
    lua_remove(L, -2);
  }
  ~Field() { lua_pop(L, 1); }
  int Type() const { return lua_type(L, -1); }
  double Number(double def) const { return lua_isnumber(L, -1) ? lua_tonumber(L, -1) : def; }
  std::string String(const std::string& def) const {
    const int t = Type();
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return def;
    lua_pushvalue(L, -1);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    std::string r(s, len);
    lua_pop(L, 1);
    return r;
  }
  bool Bool(bool def) const {
    const int t = Type();
    if (t == LUA_TBOOLEAN) return lua_toboolean(L, -1) != 0;
    if (t == LUA_TNUMBER) return lua_tonumber(L, -1) != 0;
    return def;
  }
  TLuaTable* Table() const { return Type() == LUA_TTABLE ? new TLuaTable(L, -1) : nullptr; }
};

float ColorPart(lua_State* L, int tableIndex, int arrayIndex, const char* name, float def) {
  lua_rawgeti(L, tableIndex, arrayIndex);
  if (!lua_isnumber(L, -1)) {
    lua_pop(L, 1);
    lua_pushvalue(L, tableIndex);
    IndexTop(L, name);
  }
  const float v = lua_isnumber(L, -1) ? float(lua_tonumber(L, -1)) : def;
  lua_pop(L, 1);
  return v;
}
}  // namespace

double TLuaTable::GetNumber(const char* key, double def) const { return Field(this, key).Number(def); }
double TLuaTable::GetNumber(int index, double def) const { return Field(this, index).Number(def); }
std::string TLuaTable::GetString(const char* key, const std::string& def) const {
  return Field(this, key).String(def);
}
std::string TLuaTable::GetString(int index, const std::string& def) const {
  return Field(this, index).String(def);
}
bool TLuaTable::GetBool(const char* key, bool def) const { return Field(this, key).Bool(def); }
bool TLuaTable::GetBool(int index, bool def) const { return Field(this, index).Bool(def); }
TLuaTable* TLuaTable::GetTable(const char* key) const { return Field(this, key).Table(); }
TLuaTable* TLuaTable::GetTable(int index) const { return Field(this, index).Table(); }
bool TLuaTable::HasKey(const char* key) const { return Field(this, key).Type() != LUA_TNIL; }
bool TLuaTable::HasIndex(int index) const { return Field(this, index).Type() != LUA_TNIL; }

TColor TLuaTable::GetColor(const char* key, const TColor& def) const {
  Field f(this, key);
  if (f.Type() != LUA_TTABLE) return def;
  const int t = lua_gettop(mL);
  return TColor(ColorPart(mL, t, 1, "r", def.r), ColorPart(mL, t, 2, "g", def.g),
                ColorPart(mL, t, 3, "b", def.b), ColorPart(mL, t, 4, "a", 1.0f));
}

bool TLuaTable::GetNext(TLuaObjectWrapper& key, TLuaObjectWrapper& value) const {
  Push();
  if (key.GetState()) key.Push();
  else lua_pushnil(mL);
  if (lua_next(mL, -2) == 0) {
    lua_pop(mL, 1);
    key = TLuaObjectWrapper();
    return false;
  }
  value = TLuaObjectWrapper(mL, -1);
  key = TLuaObjectWrapper(mL, -2);
  lua_pop(mL, 3);
  return true;
}

// ---------------------------------------------------------------------------------------
// TScript

// The memory account of one state: Lua's allocator refuses what would pass the limit.
struct TScript::Memory {
  size_t used = 0;
  size_t limit = fw::kScriptMemoryLimit;

  static void* Alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    Memory* m = static_cast<Memory*>(ud);
    if (nsize == 0) {
      std::free(ptr);
      m->used -= osize;
      return nullptr;
    }
    if (nsize > osize && m->used - osize + nsize > m->limit) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p) m->used = m->used - osize + nsize;
    return p;
  }
};

TScript::TScript() : mMain(nullptr), mOwnsState(true), mMemory(new Memory()) {
  mL = mMain = lua_newstate(&Memory::Alloc, mMemory);
  lua_atpanic(mL, Panic);
  // Threads made later take the hook over from the state that makes them.
  lua_sethook(mL, CountHook, LUA_MASKCOUNT, kHookInterval);
  OpenSandbox(mL);
  lua_pushlightuserdata(mL, this);
  lua_setfield(mL, LUA_REGISTRYINDEX, kScriptKey);
  lua_newtable(mL);
  lua_setfield(mL, LUA_REGISTRYINDEX, kThreadsKey);
}

TScript::TScript(TScript* parent) : mMain(parent->mMain), mOwnsState(false) {
  mL = lua_newthread(mMain);
  mThreadRef = luaL_ref(mMain, LUA_REGISTRYINDEX);
}

TScript::~TScript() {
  if (mOwnsState) {
    for (auto it = gStarted.begin(); it != gStarted.end();) {
      if (it->second.main == mL) {
        gWaiting.erase(it->first);
        it = gStarted.erase(it);
      } else {
        ++it;
      }
    }
    lua_close(mL);
    delete mMemory;
  } else {
    luaL_unref(mMain, LUA_REGISTRYINDEX, mThreadRef);
  }
}

TScript* TScript::FromState(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kScriptKey);
  TScript* s = static_cast<TScript*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return s;
}

TScript* TScript::NewThread() { return new TScript(this); }

TScript* TScript::NewThreadWithOwnGlobals() {
  TScript* t = new TScript(this);
  lua_State* L = t->mL;
  lua_newtable(L);                           // the thread's own globals
  lua_createtable(L, 0, 1);                  // its metatable: read through to the state's
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_replace(L, LUA_GLOBALSINDEX);
  return t;
}

void TScript::SetError(const std::string& error) { mLastError = error; }
const std::string& TScript::GetLastError() const { return mLastError; }

bool TScript::LoadContentFile(lua_State* L, const std::string& path, std::string* error) {
  if (LoadContentChunk(L, path)) return true;
  const char* msg = lua_tostring(L, -1);
  *error = msg ? msg : "?";
  lua_pop(L, 1);
  return false;
}

bool TScript::RunScript(const std::string& path, EndCallback onEnd) {
  lua_State* thread = lua_newthread(mMain);
  KeepThread(mMain, thread, true);
  lua_pop(mMain, 1);
  std::string error;
  if (!LoadContentFile(thread, path, &error)) {
    WriteDbg("Script '%s' cannot be run: %s", path.c_str(), error.c_str());
    SetError(error);
    KeepThread(mMain, thread, false);
    return false;
  }
  gStarted[thread] = StartedScript{mMain, path, std::move(onEnd)};
  if (Resume(thread, 0)) return true;
  SetError(gResumeError);
  return false;
}

bool TScript::RunFile(const std::string& path) {
  std::string error;
  if (!LoadContentFile(mL, path, &error)) {
    WriteDbg("Script '%s' cannot be run: %s", path.c_str(), error.c_str());
    SetError(error);
    return false;
  }
  if (ProtectedCall(mL, 0, 0, path.c_str(), &error)) return true;
  SetError(error);
  return false;
}

void TScript::MarkWaiting(lua_State* thread) { gWaiting.insert(thread); }

bool TScript::Resume(lua_State* thread, int nargs) {
  int rc;
  {
    fw::ScriptRun run;
    gRunning.push_back(thread);
    rc = lua_resume(thread, nargs);
    gRunning.pop_back();
  }
  const bool waiting = gWaiting.erase(thread) > 0;
  if (rc == LUA_YIELD && waiting) return true;
  std::string error;
  if (rc == LUA_YIELD) {
    error = "it suspended itself without waiting on a window, so it never goes on";
    WriteDbg("Script stopped: %s", error.c_str());
  } else if (rc != 0) {
    const char* msg = lua_tostring(thread, -1);
    error = msg ? msg : "?";
    std::string where;
    // The traceback of a dead coroutine is still readable from its stack.
    PushTraceback(thread);
    if (lua_isfunction(thread, -1)) {
      lua_pushthread(thread);
      lua_pushstring(thread, error.c_str());
      if (lua_pcall(thread, 2, 1, 0) == 0 && lua_isstring(thread, -1)) where = lua_tostring(thread, -1);
    }
    lua_pop(thread, 1);
    WriteDbg("Script error: %s", where.empty() ? error.c_str() : where.c_str());
  }
  lua_settop(thread, 0);
  KeepThread(thread, thread, false);
  const bool ok = rc == 0;
  if (!ok) {
    gResumeError = error;
    if (TScript* owner = FromState(thread)) owner->SetError(error);
  }
  auto it = gStarted.find(thread);
  if (it != gStarted.end()) {
    StartedScript started = std::move(it->second);
    gStarted.erase(it);
    if (started.onEnd) started.onEnd(ok, error);
  }
  return ok;
}

lua_State* TScript::RunningThread(lua_State*) { return gRunning.empty() ? nullptr : gRunning.back(); }

bool TScript::DoLuaString(const char* statement, int len, int /*flags*/) {
  if (!statement) return false;
  const size_t n = len < 0 ? std::strlen(statement) : size_t(len);
  if (!LoadSource(mL, statement, n, statement)) {
    const char* msg = lua_tostring(mL, -1);
    WriteDbg("Script syntax error in '%.*s': %s", int(n), statement, msg ? msg : "?");
    SetError(msg ? msg : "?");
    lua_pop(mL, 1);
    return false;
  }
  std::string error;
  if (ProtectedCall(mL, 0, 0, statement, &error)) return true;
  SetError(error);
  return false;
}

bool TScript::RunFunction(int nargs, int nresults) {
  std::string error;
  if (ProtectedCall(mL, nargs, nresults, "function call", &error)) return true;
  SetError(error);
  return false;
}

TLuaTable* TScript::GetGlobalTable(const char* name) {
  // Read raw: a metatable a script put on its globals has no say here.
  lua_pushstring(mL, name);
  lua_rawget(mL, LUA_GLOBALSINDEX);
  TLuaTable* t = lua_istable(mL, -1) ? new TLuaTable(mL, -1) : nullptr;
  lua_pop(mL, 1);
  return t;
}
