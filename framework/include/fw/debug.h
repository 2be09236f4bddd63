// The debug log.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// printf-style line to the debug log (stderr, or the file given by --log). A newline is
// added when the text has none.
void WriteDbg(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

namespace fw {
// Sends the log to a file instead of stderr; answers false when it cannot be opened.
bool SetLogFile(const std::string& path);
void FlushLog();

// Stops the program on bad content: the message goes to the debug log as data (cut to
// kFatalMessageLimit characters, never written past them; also to standard error when the
// log is a file), the log is flushed and the process ends at once (an abnormal termination), without destructors, saves or
// clean-up. The framework's own content errors and the game's FatalError end here.
constexpr size_t kFatalMessageLimit = 10000;
[[noreturn]] void FatalContentError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void FatalContentErrorV(const char* fmt, va_list args);
}  // namespace fw
