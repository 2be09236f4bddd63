#include "toolkit/font_manager.h"

#include "fw/script.h"
#include "fw/windowmanager.h"
#include "shell/table_readers.h"
#include "shell/window_types.h"

namespace morvanto {
namespace {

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
  gInstance = nullptr;
}

void FontManager::Install() {
  SetFontQueries(&FamilyOf, &SizeOf);
  SetShutdownStep(ShutdownStep::kFontManager, &FontManager::Destroy);
}

FontManager::FontManager() : mThread(TWindowManager::GetInstance()->GetScript()->NewThread()) {
  mThread->RunScript("fonts/scripts/font.lua");
}

FontManager::~FontManager() { delete mThread; }

void FontManager::Call(const char* function, const std::string& argument) {
  lua_State* L = mThread->GetState();
  lua_getfield(L, LUA_GLOBALSINDEX, function);
  lua_pushstring(L, argument.c_str());
  mThread->RunFunction(1, 1);
}

std::string FontManager::GetFontFamily(const std::string& logicalName) {
  lua_State* L = mThread->GetState();
  Call("GetFontFamily", logicalName);
  // A copy is converted, so a number answered by the script stays a number on the stack.
  lua_pushvalue(L, -1);
  const char* s = lua_tostring(L, -1);
  const std::string family = s ? s : "";
  lua_pop(L, 2);
  return family;
}

int FontManager::GetFontSize(const std::string& logicalName) {
  lua_State* L = mThread->GetState();
  Call("GetFontSize", logicalName);
  const double size = lua_tonumber(L, -1);
  lua_pop(L, 1);
  // Truncated; a size beyond the int range (or not a number) counts as 0.
  return (size >= -2147483648.0 && size <= 2147483647.0) ? int(size) : 0;
}

}  // namespace morvanto
