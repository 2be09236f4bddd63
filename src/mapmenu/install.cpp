/*
 * Passes the map's class id and a writer for its static menuState down to the shell.
 */
#include "mapmenu/install.h"

#include "mapmenu/map_menu.h"
#include "shell/event_loop.h"
#include "shell/window_types.h"

namespace morvanto {

void InstallMapMenu() {
  ProvideWindowType("MapMenu", MapMenu::ClassId());
  SetMapScreenClassId(MapMenu::ClassId());
  SetMapMenuStateSetter([](int state) { MapMenu::menuState = state; });
}

}  // namespace morvanto
