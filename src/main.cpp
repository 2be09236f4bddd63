// The process entry: configures the framework before it starts, hands the shell the
// window types of the subsystems above it, then hands the framework Main. It is the one
// place that knows every subsystem.
#include <cstdio>

#include "fw/platform.h"
#include "shell/main.h"
#include "scene/install.h"
#include "toolkit/install.h"

#ifndef MORVANTO_PLATFORM_KEY
#error "MORVANTO_PLATFORM_KEY comes from the build configuration"
#endif

namespace {

void PlatformConfig() {
  TPlatform::SetConfig(TPlatform::kPublisherName, "Quillmoor");
  TPlatform::SetConfig(TPlatform::kEncryptionKey, MORVANTO_PLATFORM_KEY);
}

}  // namespace

int main(int argc, char** argv) {
  PlatformConfig();
  morvanto::InstallToolkit();
  morvanto::InstallScene();
  TPlatform::Options options;
  options.contentDir = MORVANTO_DEFAULT_CONTENT;
  bool exitNow = false;
  if (!TPlatform::ParseOptions(argc, argv, &options, &exitNow)) return 2;
  if (exitNow) return 0;
  return TPlatform::Exec(options, &Main);
}
