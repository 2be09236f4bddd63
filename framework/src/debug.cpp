#include "fw/debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fw/prefs.h"

namespace {
FILE* gLog = nullptr;  // null: stderr
}

void WriteDbg(const char* fmt, ...) {
  FILE* out = gLog ? gLog : stderr;
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::vector<char> buf(n > 0 ? size_t(n) + 1 : 1, '\0');
  if (n > 0) std::vsnprintf(buf.data(), buf.size(), fmt, args);
  va_end(args);
  std::fwrite(buf.data(), 1, n > 0 ? size_t(n) : 0, out);
  if (n <= 0 || buf[size_t(n) - 1] != '\n') std::fputc('\n', out);
  std::fflush(out);
}

namespace fw {

bool SetLogFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  if (gLog) std::fclose(gLog);
  gLog = f;
  return true;
}

void FlushLog() { std::fflush(gLog ? gLog : stderr); }

void FatalContentErrorV(const char* fmt, va_list args) {
  // Static: the process may be out of memory, and nothing after this returns.
  static char buffer[kFatalMessageLimit];
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  WriteDbg("%s", buffer);
  FlushLog();
  // Whoever started the game sees why it stopped, also when the log goes to a file.
  if (gLog) std::fprintf(stderr, "%s\n", buffer);
  // A save on its way to the disk is finished first: what was saved stays saved.
  TPrefs::FlushWrites();
  std::abort();
}

void FatalContentError(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FatalContentErrorV(fmt, args);
}

}  // namespace fw
