#include "shell/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "fw/debug.h"

namespace morvanto {
namespace {

constexpr size_t kFatalBufferSize = 10000;

[[noreturn]] void FatalV(const char* format, va_list args) {
  // A message longer than the buffer is cut; vsnprintf never writes past it.
  static char buffer[kFatalBufferSize];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  WriteDbg("%s", buffer);
  fw::FlushLog();
  std::abort();
}

}  // namespace

void FatalError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FatalV(format, args);
}

void FatalIf(bool condition, const char* format, ...) {
  if (!condition) return;
  va_list args;
  va_start(args, format);
  FatalV(format, args);
}

}  // namespace morvanto
