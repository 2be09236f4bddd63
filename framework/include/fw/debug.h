// The debug log.
#pragma once

#include <string>

// printf-style line to the debug log (stderr, or the file given by --log). A newline is
// added when the text has none.
void WriteDbg(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

namespace fw {
// Sends the log to a file instead of stderr; answers false when it cannot be opened.
bool SetLogFile(const std::string& path);
void FlushLog();
}  // namespace fw
