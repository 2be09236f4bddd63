// The process entry: configures the framework before it starts, hands the shell the
// window types of the subsystems above it, then hands the framework Main. It is the one
// place that knows every subsystem.
#include <cstdio>

#include "fw/platform.h"
#include "mapmenu/install.h"
#include "minigames/install.h"
#include "shell/main.h"
#include "scene/install.h"
#include "toolkit/install.h"

#ifndef MORVANTO_PLATFORM_KEY
#error "MORVANTO_PLATFORM_KEY comes from the build configuration"
#endif

#ifdef __SANITIZE_ADDRESS__
// A sanitized build only: this compiler's runtime misreads the bounds of dynamic TLS blocks
// the GL driver's libraries allocate, and its leak check at exit then crashes now and then
// (tests/support/test_support.cpp explains it). The blocks stay visible to the leak check
// as ordinary heap memory.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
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
  morvanto::InstallMapMenu();
  morvanto::InstallMinigames();
  TPlatform::Options options;
  options.contentDir = MORVANTO_DEFAULT_CONTENT;
  bool exitNow = false;
  if (!TPlatform::ParseOptions(argc, argv, &options, &exitNow)) return 2;
  if (exitNow) return 0;
  return TPlatform::Exec(options, &Main);
}
