/*
 * Splits a content pattern into literal pieces and checked integer fields, then prints the fields
 * one at a time. Counting and formatting both go through Parse, so they accept and refuse the same
 * patterns. Only a field's own spec reaches snprintf, never the whole pattern.
 */
#include "minigames/int_pattern.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "shell/fatal.h"

namespace morvanto {
namespace {

// Two digits cap a width or precision at 99, so a field with its sign or prefix fits the 128-byte
// buffer in FormatIntPattern.
constexpr size_t kMaxDigits = 2;

// One piece of a pattern: literal text, or one integer field with its printf spec.
struct Piece {
  bool field = false;
  std::string text;  // the literal, or the field's spec from '%' to the conversion
};

[[noreturn]] void Refuse(const std::string& pattern, const char* key) {
  FatalError("Pattern '%s' of '%s' may hold only integer fields (%%d, %%i, %%u, %%x, %%X, %%o) and %%%%",
             pattern.c_str(), key);
}

size_t Digits(const std::string& pattern, size_t at, const char* key) {
  size_t end = at;
  while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end]))) ++end;
  if (end - at > kMaxDigits) Refuse(pattern, key);
  return end;
}

std::vector<Piece> Parse(const std::string& pattern, const char* key) {
  std::vector<Piece> pieces;
  std::string literal;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      literal += pattern[i];
      continue;
    }
    size_t at = i + 1;
    if (at < pattern.size() && pattern[at] == '%') {
      literal += '%';
      i = at;
      continue;
    }
    while (at < pattern.size() && std::string("-+ 0#").find(pattern[at]) != std::string::npos)
      ++at;
    at = Digits(pattern, at, key);
    if (at < pattern.size() && pattern[at] == '.') at = Digits(pattern, at + 1, key);
    // A lone '%' at the end, a '*' and a length modifier such as "l" all stop here, since none of
    // them is an accepted conversion.
    if (at >= pattern.size() || std::string("diuxXo").find(pattern[at]) == std::string::npos)
      Refuse(pattern, key);
    if (!literal.empty()) pieces.push_back({false, literal});
    literal.clear();
    // "set%02d/" becomes the literal "set", the field "%02d" and the literal "/".
    pieces.push_back({true, pattern.substr(i, at - i + 1)});
    i = at;
  }
  if (!literal.empty()) pieces.push_back({false, literal});
  return pieces;
}

}  // namespace

unsigned CountIntPatternFields(const std::string& pattern, const char* key) {
  unsigned fields = 0;
  for (const Piece& piece : Parse(pattern, key)) fields += piece.field ? 1 : 0;
  return fields;
}

std::string FormatIntPattern(const std::string& pattern, const char* key,
                             std::initializer_list<long long> values) {
  std::string out;
  auto value = values.begin();
  for (const Piece& piece : Parse(pattern, key)) {
    if (!piece.field) {
      out += piece.text;
      continue;
    }
    FatalIf(value == values.end(), "Pattern '%s' of '%s' has more than %u integer fields",
            pattern.c_str(), key, static_cast<unsigned>(values.size()));
    // The spec with the length modifier of a long long put before its conversion.
    std::string spec = piece.text;
    // The values are long long, so "%02d" has to become "%02lld"; a plain %d would read the
    // argument with the wrong size.
    spec.insert(spec.size() - 1, "ll");
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, spec.c_str(), *value++);
    out += buffer;
  }
  return out;
}

}  // namespace morvanto
