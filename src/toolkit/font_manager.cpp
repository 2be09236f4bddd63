/*
 * Answers font queries by running a Lua script in a script thread that a single, lazily created
 * object owns. The shell reaches it through two plain functions handed over at installation, and
 * each of them fetches the instance. The first query therefore builds the manager and runs the
 * font script, so the window manager and its script must exist by then. Both queries share one
 * helper that leaves a result on the Lua stack; the query checks its type, copies it and pops it
 * before judging it.
 */
#include "toolkit/font_manager.h"

#include "fw/script.h"
#include "fw/windowmanager.h"
#include "shell/fatal.h"
#include "shell/table_readers.h"
#include "shell/window_types.h"

namespace morvanto {
namespace {

constexpr const char* kFontScript = "fonts/scripts/font.lua";

FontManager* gInstance = nullptr;

std::string FamilyOf(const std::string& name) { return FontManager::GetInstance()->GetFontFamily(name); }
int SizeOf(const std::string& name) { return FontManager::GetInstance()->GetFontSize(name); }

}  // namespace

FontManager* FontManager::GetInstance() {
  if (!gInstance) gInstance = new FontManager();
  return gInstance;
}

void FontManager::Destroy() {
  delete gInstance;
  // Without the reset, a later GetInstance would hand out the deleted object instead of building a
  // new one.
  gInstance = nullptr;
}

void FontManager::Install() {
  SetFontQueries(&FamilyOf, &SizeOf);
  SetShutdownStep(ShutdownStep::kFontManager, &FontManager::Destroy);
}

FontManager::FontManager() : mThread(TWindowManager::GetInstance()->GetScript()->NewThread()) {
  mThread->RunScript(kFontScript);
}

FontManager::~FontManager() { delete mThread; }

void FontManager::Call(const char* function, const std::string& argument) {
  lua_State* L = mThread->GetState();
  lua_pushstring(L, function);
  // The raw lookup replaces the name on the stack with the global's value and bypasses metamethods
  // on the globals table.
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    FatalError("Font '%s' can not be looked up: %s has no function %s", argument.c_str(),
               kFontScript, function);
  }
  lua_pushstring(L, argument.c_str());
  if (!mThread->RunFunction(1, 1)) {
    lua_pop(L, 1);
    FatalError("Font '%s' can not be looked up: %s of %s failed: %s", argument.c_str(), function,
               kFontScript, mThread->GetLastError().c_str());
  }
}

std::string FontManager::GetFontFamily(const std::string& logicalName) {
  lua_State* L = mThread->GetState();
  Call("GetFontFamily", logicalName);
  // Only a string names a family: a text without one would be a line without a word.
  const bool named = lua_type(L, -1) == LUA_TSTRING;
  // Copied before the pop, because Lua may collect the string once it is off the stack.
  const std::string family = named ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  FatalIf(family.empty(), "Font '%s' is unknown: GetFontFamily of %s gives no family",
          logicalName.c_str(), kFontScript);
  return family;
}

int FontManager::GetFontSize(const std::string& logicalName) {
  lua_State* L = mThread->GetState();
  Call("GetFontSize", logicalName);
  // The exact type is tested, so a numeric string such as "12" is refused rather than converted.
  const bool number = lua_type(L, -1) == LUA_TNUMBER;
  const double size = number ? lua_tonumber(L, -1) : 0.0;
  lua_pop(L, 1);
  // Truncated; it must give at least one pixel.
  FatalIf(!(size >= 1.0 && size <= 2147483647.0),
          "Font '%s' is unknown: GetFontSize of %s gives no size", logicalName.c_str(),
          kFontScript);
  // The range check above keeps this cast defined: 12.9 gives 12, while 0.9 or NaN never gets
  // here.
  return int(size);
}

}  // namespace morvanto
