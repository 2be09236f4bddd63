// Binding C++ functions as global Lua functions of the window manager's script.
//
// Every binding is a C closure with one upvalue, a userdata that holds either the address
// of a free function (plain form) or an object pointer and a member function (member
// form). A trampoline instantiated for the function's signature reads the arguments from
// stack positions 1, 2, ..., calls, and pushes at most one result.
//
// Argument conversions:
//   string (std::string, const std::string&)  a string as it is; a number in its Lua
//                                             string form; nil or anything else: ""
//   int, unsigned                             the number truncated toward zero, saturated
//                                             at the type's range (NaN and non-numbers: 0)
//   float                                     the number narrowed to float
//   bool                                      Lua truth (nil and false are false)
// Results: bool, int, unsigned (0..4294967295), float, double and std::string; void
// pushes nothing.
//
// A member binding must be removed (UnbindFunction) before its object dies: owners bind
// in their constructor and unbind in their destructor. Functions bound at start-up stay
// bound for the whole run.
#pragma once

#include <climits>
#include <cmath>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "fw/script.h"

namespace morvanto {

namespace binding_detail {

template <class T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

std::string ToStringArg(lua_State* L, int index);
long long ToIntegerArg(lua_State* L, int index, long long low, long long high);

template <class T, class Enable = void>
struct Arg;

template <>
struct Arg<std::string> {
  static std::string Get(lua_State* L, int i) { return ToStringArg(L, i); }
};
template <>
struct Arg<bool> {
  static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};
template <>
struct Arg<float> {
  static float Get(lua_State* L, int i) { return static_cast<float>(lua_tonumber(L, i)); }
};
template <>
struct Arg<double> {
  static double Get(lua_State* L, int i) { return lua_tonumber(L, i); }
};
template <>
struct Arg<int> {
  static int Get(lua_State* L, int i) { return int(ToIntegerArg(L, i, INT_MIN, INT_MAX)); }
};
template <>
struct Arg<unsigned> {
  static unsigned Get(lua_State* L, int i) { return unsigned(ToIntegerArg(L, i, 0, UINT_MAX)); }
};

inline void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
inline void Push(lua_State* L, int v) { lua_pushnumber(L, lua_Number(v)); }
inline void Push(lua_State* L, unsigned v) { lua_pushnumber(L, lua_Number(v)); }
inline void Push(lua_State* L, float v) { lua_pushnumber(L, lua_Number(v)); }
inline void Push(lua_State* L, double v) { lua_pushnumber(L, lua_Number(v)); }
inline void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }

// Reads the arguments into a tuple in stack order 1, 2, ... (braced initialisation fixes
// the order of evaluation).
template <class... A, size_t... I>
std::tuple<Plain<A>...> ReadArgs(lua_State* L, std::index_sequence<I...>) {
  (void)L;  // unused for functions without arguments
  return std::tuple<Plain<A>...>{Arg<Plain<A>>::Get(L, int(I) + 1)...};
}

// Calls `call(args...)` and pushes its result, answering the number of results.
template <class R, class... A, class F>
int Invoke(lua_State* L, F&& call) {
  auto args = ReadArgs<A...>(L, std::index_sequence_for<A...>{});
  if constexpr (std::is_void_v<R>) {
    std::apply(call, args);
    return 0;
  } else {
    Push(L, static_cast<Plain<R>>(std::apply(call, args)));
    return 1;
  }
}

template <class R, class... A>
struct PlainBinding {
  R (*function)(A...);
  static int Trampoline(lua_State* L) {
    auto* self = static_cast<PlainBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Invoke<R, A...>(L, [self](Plain<A>&... a) -> R { return self->function(a...); });
  }
};

template <class C, class R, class... A>
struct MemberBinding {
  C* object;
  R (C::*function)(A...);
  static int Trampoline(lua_State* L) {
    auto* self = static_cast<MemberBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Invoke<R, A...>(L, [self](Plain<A>&... a) -> R {
      return (self->object->*(self->function))(a...);
    });
  }
};

template <class C, class R, class... A>
struct ConstMemberBinding {
  const C* object;
  R (C::*function)(A...) const;
  static int Trampoline(lua_State* L) {
    auto* self = static_cast<ConstMemberBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Invoke<R, A...>(L, [self](Plain<A>&... a) -> R {
      return (self->object->*(self->function))(a...);
    });
  }
};

// The five steps of every binding: the name, the userdata, its contents, the closure of
// the trampoline with the userdata as its one upvalue, and the global.
template <class Binding>
void BindGlobal(lua_State* L, const char* name, const Binding& binding) {
  static_assert(std::is_trivially_copyable_v<Binding> &&
                    std::is_trivially_destructible_v<Binding>,
                "a binding lives in Lua memory and is never destroyed");
  lua_pushstring(L, name);
  void* memory = lua_newuserdata(L, sizeof(Binding));
  new (memory) Binding(binding);
  lua_pushcclosure(L, &Binding::Trampoline, 1);
  lua_rawset(L, LUA_GLOBALSINDEX);  // raw: a metatable a script put on the globals has no say
}

}  // namespace binding_detail

// Plain form: the global `name` calls `function`.
template <class R, class... A>
void BindFunction(TScript* script, const char* name, R (*function)(A...)) {
  binding_detail::BindGlobal(script->GetMainState(), name,
                             binding_detail::PlainBinding<R, A...>{function});
}

// Member form: the global `name` calls `(object->*function)`.
template <class C, class R, class... A>
void BindMemberFunction(TScript* script, const char* name, C* object, R (C::*function)(A...)) {
  binding_detail::BindGlobal(script->GetMainState(), name,
                             binding_detail::MemberBinding<C, R, A...>{object, function});
}
template <class C, class R, class... A>
void BindMemberFunction(TScript* script, const char* name, const C* object,
                        R (C::*function)(A...) const) {
  binding_detail::BindGlobal(script->GetMainState(), name,
                             binding_detail::ConstMemberBinding<C, R, A...>{object, function});
}

// Sets the global `name` to nil: a later call is Lua's error of calling nil.
void UnbindFunction(TScript* script, const char* name);
// Sets a global of the script's main state to a string, as it stands: the text is never
// run as code.
void SetGlobalString(TScript* script, const char* name, const std::string& value);

}  // namespace morvanto
