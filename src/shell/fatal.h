// The one way the game stops on bad content: the message goes to the debug log, then the
// process ends at once, without clean-up.
#pragma once

namespace morvanto {

[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FatalIf(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace morvanto
