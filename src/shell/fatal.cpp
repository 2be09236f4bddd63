#include "shell/fatal.h"

#include <cstdarg>

#include "fw/debug.h"

namespace morvanto {

// The framework's fatal path formats into a buffer of fw::kFatalMessageLimit (10,000)
// characters, cutting longer messages, logs the result as data and aborts.

void FatalError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fw::FatalContentErrorV(format, args);
}

void FatalIf(bool condition, const char* format, ...) {
  if (!condition) return;
  va_list args;
  va_start(args, format);
  fw::FatalContentErrorV(format, args);
}

}  // namespace morvanto
