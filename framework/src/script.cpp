#include "fw/script.h"

#include <cstring>
#include <string>

#include "fw/debug.h"
#include "fw/file.h"

namespace {

const char* const kScriptKey = "fw.script";    // registry: the TScript of a main state
const char* const kThreadsKey = "fw.threads";  // registry: running coroutines, kept alive

// Error handler that adds a traceback to the message.
int Traceback(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, "debug");
  if (!lua_istable(L, -1)) { lua_pop(L, 1); return 1; }
  lua_getfield(L, -1, "traceback");
  if (!lua_isfunction(L, -1)) { lua_pop(L, 2); return 1; }
  lua_pushstring(L, msg ? msg : "(error object is not a string)");
  lua_pushinteger(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

// Calls the function under `nargs` arguments with the traceback handler; logs errors.
bool ProtectedCall(lua_State* L, int nargs, int nresults, const char* what) {
  const int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, Traceback);
  lua_insert(L, base);
  const int rc = lua_pcall(L, nargs, nresults, base);
  lua_remove(L, base);
  if (rc != 0) {
    const char* msg = lua_tostring(L, -1);
    WriteDbg("Script error in %s: %s", what, msg ? msg : "?");
    lua_pop(L, 1);
    for (int i = 0; i < nresults && nresults != LUA_MULTRET; ++i) lua_pushnil(L);
    return false;
  }
  return true;
}

// Loads a content file as a chunk; pushes it, or answers false (with a log line).
bool LoadContentChunk(lua_State* L, const std::string& path, bool quiet = false) {
  std::string source;
  if (!fw::Content::ReadFile(path, &source)) {
    if (!quiet) WriteDbg("Script file not found: %s", path.c_str());
    lua_pushfstring(L, "cannot open %s", path.c_str());
    return false;
  }
  const std::string chunkName = "@" + path;
  if (luaL_loadbuffer(L, source.data(), source.size(), chunkName.c_str()) != 0) {
    if (!quiet) WriteDbg("Script syntax error: %s", lua_tostring(L, -1));
    return false;
  }
  return true;
}

// dofile resolved inside the content folder.
int LuaDoFile(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  if (!LoadContentChunk(L, path, true)) return lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - 1;
}

int LuaLoadFile(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  if (!LoadContentChunk(L, path, true)) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  return 1;
}

int LuaPrint(lua_State* L) {
  std::string line;
  const int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    const char* s = lua_tostring(L, -1);
    if (i > 1) line += "\t";
    line += s ? s : "";
    lua_pop(L, 1);
  }
  WriteDbg("%s", line.c_str());
  return 0;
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
  int largest = 0;
  lua_pushnil(mL);
  while (lua_next(mL, -2) != 0) {
    lua_pop(mL, 1);
    if (lua_type(mL, -1) == LUA_TNUMBER) {
      const lua_Number k = lua_tonumber(mL, -1);
      if (k >= 1 && k <= 2147483647.0 && k == lua_Number(int(k)) && int(k) > largest) largest = int(k);
    }
  }
  lua_pop(mL, 1);
  return largest;
}

namespace {
// Pushes t[key] (key a string or an index) for the getters below.
struct Field {
  lua_State* L;
  Field(const TLuaTable* t, const char* key) : L(t->GetState()) {
    t->Push();
    lua_getfield(L, -1, key);
    lua_remove(L, -2);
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
    lua_getfield(L, tableIndex, name);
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

TScript::TScript() : mL(luaL_newstate()), mMain(mL), mOwnsState(true) {
  luaL_openlibs(mL);
  lua_pushlightuserdata(mL, this);
  lua_setfield(mL, LUA_REGISTRYINDEX, kScriptKey);
  lua_newtable(mL);
  lua_setfield(mL, LUA_REGISTRYINDEX, kThreadsKey);
  lua_pushcfunction(mL, LuaDoFile);
  lua_setfield(mL, LUA_GLOBALSINDEX, "dofile");
  lua_pushcfunction(mL, LuaLoadFile);
  lua_setfield(mL, LUA_GLOBALSINDEX, "loadfile");
  lua_pushcfunction(mL, LuaPrint);
  lua_setfield(mL, LUA_GLOBALSINDEX, "print");
  // Content may not load native code or search the file system for modules.
  lua_pushnil(mL);
  lua_setfield(mL, LUA_GLOBALSINDEX, "require");
  lua_pushnil(mL);
  lua_setfield(mL, LUA_GLOBALSINDEX, "module");
}

TScript::TScript(TScript* parent) : mMain(parent->mMain), mOwnsState(false) {
  mL = lua_newthread(mMain);
  mThreadRef = luaL_ref(mMain, LUA_REGISTRYINDEX);
}

TScript::~TScript() {
  if (mOwnsState) lua_close(mL);
  else luaL_unref(mMain, LUA_REGISTRYINDEX, mThreadRef);
}

TScript* TScript::FromState(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kScriptKey);
  TScript* s = static_cast<TScript*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return s;
}

TScript* TScript::NewThread() { return new TScript(this); }

bool TScript::RunScript(const std::string& path) {
  lua_State* thread = lua_newthread(mMain);
  KeepThread(mMain, thread, true);
  lua_pop(mMain, 1);
  if (!LoadContentChunk(thread, path)) {
    lua_pop(thread, 1);
    KeepThread(mMain, thread, false);
    return false;
  }
  return Resume(thread, 0);
}

bool TScript::Resume(lua_State* thread, int nargs) {
  gRunning.push_back(thread);
  const int rc = lua_resume(thread, nargs);
  gRunning.pop_back();
  if (rc == LUA_YIELD) return true;
  bool ok = true;
  if (rc != 0) {
    const char* msg = lua_tostring(thread, -1);
    std::string where;
    // The traceback of a dead coroutine is still readable from its stack.
    lua_State* L = thread;
    lua_getfield(L, LUA_GLOBALSINDEX, "debug");
    if (lua_istable(L, -1)) {
      lua_getfield(L, -1, "traceback");
      if (lua_isfunction(L, -1)) {
        lua_pushthread(L);
        lua_pushstring(L, msg ? msg : "?");
        if (lua_pcall(L, 2, 1, 0) == 0 && lua_isstring(L, -1)) where = lua_tostring(L, -1);
        lua_pop(L, 1);
      } else {
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
    WriteDbg("Script error: %s", where.empty() ? (msg ? msg : "?") : where.c_str());
    ok = false;
  }
  lua_settop(thread, 0);
  lua_State* main = nullptr;
  // Release the coroutine: find the registry through any state sharing it.
  main = thread;
  KeepThread(main, thread, false);
  return ok;
}

lua_State* TScript::RunningThread(lua_State*) { return gRunning.empty() ? nullptr : gRunning.back(); }

bool TScript::DoLuaString(const char* statement, int len, int /*flags*/) {
  if (!statement) return false;
  const size_t n = len < 0 ? std::strlen(statement) : size_t(len);
  if (luaL_loadbuffer(mL, statement, n, statement) != 0) {
    WriteDbg("Script syntax error in '%.*s': %s", int(n), statement, lua_tostring(mL, -1));
    lua_pop(mL, 1);
    return false;
  }
  return ProtectedCall(mL, 0, 0, statement);
}

bool TScript::RunFunction(int nargs, int nresults) {
  return ProtectedCall(mL, nargs, nresults, "function call");
}

TLuaTable* TScript::GetGlobalTable(const char* name) {
  lua_getfield(mL, LUA_GLOBALSINDEX, name);
  TLuaTable* t = lua_istable(mL, -1) ? new TLuaTable(mL, -1) : nullptr;
  lua_pop(mL, 1);
  return t;
}
