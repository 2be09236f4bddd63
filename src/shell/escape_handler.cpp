/*
 * The base handler refuses Escape, and the event loop then quits to "map_menu"; the search starts
 * at the window's children.
 */
#include "shell/escape_handler.h"

namespace morvanto {

FW_DEFINE_WINDOW(EscapeHandler, TWindow)

EscapeHandler::~EscapeHandler() = default;

bool EscapeHandler::OnEscape(int) { return false; }

EscapeHandler* FindEscapeHandler(TWindow* window) {
  if (!window) return nullptr;
  ChildWindowFinder<EscapeHandler> finder;
  window->ForEachChild(finder, false);
  return finder.Found();
}

}  // namespace morvanto
