// Names made from content patterns with integer fields ("set%02d/", "bottom_%02d_%04d.png",
// "kufr_name_%d"). A pattern is content, so it is never handed to printf as it stands: it
// may hold only integer fields (%d, %i, %u, %x, %X or %o, with flags, a width and a
// precision of at most two digits each) and "%%", and no more fields than the caller
// gives values (fewer are fine: the extra values go unused). Anything else is a content
// error that names the pattern's key.
#pragma once

#include <initializer_list>
#include <string>

namespace morvanto {

std::string FormatIntPattern(const std::string& pattern, const char* key,
                             std::initializer_list<long long> values);

// The number of integer fields in the pattern; a pattern FormatIntPattern would refuse
// is a content error naming the key.
unsigned CountIntPatternFields(const std::string& pattern, const char* key);

}  // namespace morvanto
