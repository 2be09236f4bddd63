#include "shell/script_binding.h"

namespace morvanto {
namespace binding_detail {

std::string ToStringArg(lua_State* L, int index) {
  // A nil or missing argument has no string form: lua_tostring would answer a null
  // pointer, so it (like a table, function or boolean) arrives as "".
  const int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return std::string();
  size_t length = 0;
  const char* s = lua_tolstring(L, index, &length);
  return s ? std::string(s, length) : std::string();
}

long long ToIntegerArg(lua_State* L, int index, long long low, long long high) {
  const double value = std::trunc(static_cast<double>(lua_tonumber(L, index)));
  if (std::isnan(value)) return 0;
  if (value <= double(low)) return low;
  if (value >= double(high)) return high;
  return static_cast<long long>(value);
}

}  // namespace binding_detail

void UnbindFunction(TScript* script, const char* name) {
  lua_State* L = script->GetMainState();
  lua_pushstring(L, name);
  lua_pushnil(L);
  lua_rawset(L, LUA_GLOBALSINDEX);  // raw: a metatable a script put on the globals has no say
}

void SetGlobalString(TScript* script, const char* name, const std::string& value) {
  lua_State* L = script->GetMainState();
  lua_pushstring(L, name);
  lua_pushlstring(L, value.data(), value.size());
  lua_rawset(L, LUA_GLOBALSINDEX);
}

}  // namespace morvanto
