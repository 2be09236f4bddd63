#include "fw/debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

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

}  // namespace fw
