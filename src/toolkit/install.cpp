#include "toolkit/install.h"

#include "shell/window_types.h"
#include "toolkit/cinematic.h"
#include "toolkit/font_manager.h"

namespace morvanto {

void InstallToolkit() {
  ProvideWindowType("Cinematic", Cinematic::ClassId());
  FontManager::Install();
}

}  // namespace morvanto
