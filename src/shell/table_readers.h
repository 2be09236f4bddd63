// Readers that take strings, numbers, rectangles, points, text graphics, string lists and
// entry lists out of content tables. Required keys that are missing or malformed stop the
// program through FatalError with a message that names the key or table at fault, so
// loaders need no error paths of their own; optional keys take the caller's default.
//
// Ownership: a table given to a reader stays the caller's unless the reader says
// otherwise; every table a reader fetches itself (a subtable, an entry) is deleted by it,
// entries right after their callback returns, so a callback never keeps an entry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fw/script.h"
#include "fw/types.h"

class TWindowStyle;
class TTextGraphic;

namespace morvanto {

// A callback given one table (an entry, a subtable, or a configuration script's result).
using TableCallback = std::function<void(TLuaTable*)>;

// ---- configuration scripts ---------------------------------------------------------------

// Runs `configuration_script_result = dofile( "<path>" )` on the window manager's script,
// then calls `callback` with the global's table, or with null when the script failed or
// left no table there. The table is deleted afterwards.
void RunConfigurationScript(const std::string& path, const TableCallback& callback);

template <class C, class R>
void RunConfigurationScript(const std::string& path, C* object, R (C::*member)(TLuaTable*)) {
  RunConfigurationScript(path, [object, member](TLuaTable* t) { (object->*member)(t); });
}

// ---- entry walkers -----------------------------------------------------------------------
// Entries are visited in index order 1..n, with n (TLuaTable::GetSize) taken once.

// Every entry of `table`; a missing entry is fatal: "Empty entry within table found".
void ForEachTableEntry(TLuaTable* table, const TableCallback& callback);

// Every entry of the named subtable. A missing subtable is fatal ("Required subtable '%s'
// not found") unless `optional`, when nothing happens; a missing entry is always fatal
// ("Empty entry within subtable '%s' found").
void ForEachSubtableEntry(TLuaTable* table, const char* name, const TableCallback& callback,
                          bool optional = false);
void ForEachSubtableEntry(const TWindowStyle* style, const char* name,
                          const TableCallback& callback, bool optional = false);

// The named subtable given to `callback` once: true. Missing: fatal ("Required subtable
// '%s' not found") unless `optional`, then false.
bool ForRequiredSubtable(TLuaTable* table, const char* name, const TableCallback& callback,
                         bool optional = false);
bool ForRequiredSubtable(const TWindowStyle* style, const char* name,
                         const TableCallback& callback, bool optional = false);

// Member-function forms of the walkers (any return type of the member is ignored).
template <class C, class R>
void ForEachTableEntry(TLuaTable* table, C* object, R (C::*member)(TLuaTable*)) {
  ForEachTableEntry(table, [object, member](TLuaTable* t) { (object->*member)(t); });
}
template <class T, class C, class R>
void ForEachSubtableEntry(T* table, const char* name, C* object, R (C::*member)(TLuaTable*),
                          bool optional = false) {
  ForEachSubtableEntry(table, name, [object, member](TLuaTable* t) { (object->*member)(t); },
                       optional);
}
template <class T, class C, class R>
bool ForRequiredSubtable(T* table, const char* name, C* object, R (C::*member)(TLuaTable*),
                         bool optional = false) {
  return ForRequiredSubtable(table, name,
                             [object, member](TLuaTable* t) { (object->*member)(t); }, optional);
}

// ---- numbers -------------------------------------------------------------------------------

// The key's number (the default when absent), which must lie within [minimum, maximum]
// (the bounds themselves pass): "Table element '%s' can not be smaller than %f." /
// "Table element '%s' can not be bigger than %f.". The default is checked too, and NaN
// counts as too big.
float GetNumberInRange(const TLuaTable* table, const char* key, float def, float minimum,
                       float maximum);

// The key's number truncated toward zero: "Table element '%s' can not be negative
// number." below 0, "Table element '%s' contains too big  value." above 4294967295.
unsigned ReadUnsigned(const TLuaTable* table, const char* key, unsigned def);
unsigned ReadStyleUnsigned(const TWindowStyle* style, const char* key, unsigned def);

// ---- strings -------------------------------------------------------------------------------

// The key's non-empty string. Empty or missing is fatal: with `message` as the whole text
// when it is non-empty, else "Required string '%s' is empty or was not specified".
std::string ReadRequiredString(const TLuaTable* table, const char* key,
                               const char* message = "");
std::string ReadRequiredStyleString(const TWindowStyle* style, const char* key,
                                    const char* message = "");

// Appends the non-empty strings of entries 1..n to `out`, in order; empty or missing
// entries are skipped without a message.
void ReadStringList(std::vector<std::string>& out, const TLuaTable* table);
// ReadStringList of the style's table `key`: false when the style has no such table.
bool ReadStyleStringList(const TWindowStyle* style, const char* key,
                         std::vector<std::string>& out);

// Replaces `array` (cleared first in every case) by every value of `table` in the
// framework's iteration order, each in its string form; `count` is their number. A null
// table gives an empty array. Takes ownership of `table` and deletes it.
void ReadStringArray(TLuaTable* table, std::vector<std::string>& array, unsigned& count);

// ---- geometry ------------------------------------------------------------------------------

// "x", "y", "width", "height" with the default rectangle's values as defaults:
// left = trunc(x), top = trunc(y), right = trunc(x + width), bottom = trunc(y + height).
// Each of the four must lie within +-kMaxRectCoordinate (the range messages of
// GetNumberInRange; NaN counts as too big), so no edge, width or height overflows an int.
constexpr double kMaxRectCoordinate = 10000000;
TRect ReadRect(const TLuaTable* table, const TRect& def);
// ReadRect of the named subtable with `rect` as default, written back: true. False and
// `rect` unchanged when the subtable is missing.
bool ReadRectFromSubtable(const TLuaTable* table, const char* name, TRect& rect);
// "x" and "y" with the default point's coordinates as defaults, truncated.
TPoint ReadPoint(const TLuaTable* table, const TPoint& def);
bool ReadPointFromSubtable(const TLuaTable* table, const char* name, TPoint& point);

// ---- text graphics -------------------------------------------------------------------------

// Where the default font family and size of a logical font name come from. The font
// manager (which lives above the shell) installs its own answers; until then the logical
// name is used as the family and kFallbackFontSize as the size.
using FontFamilyQuery = std::string (*)(const std::string& logicalName);
using FontSizeQuery = int (*)(const std::string& logicalName);
constexpr int kFallbackFontSize = 16;
void SetFontQueries(FontFamilyQuery family, FontSizeQuery size);
std::string QueryFontFamily(const std::string& logicalName);
int QueryFontSize(const std::string& logicalName);

// A new text graphic (the caller owns it, release with TTextGraphic::Destroy) from
// "text" (a string-table key; empty stays empty), "font" and "font_size" (defaults: the
// "default" font), "align" (5), "color" (opaque white) and the rectangle (ReadRect with
// default 0, 0, 800, 600), which is also stored into `rect`.
TTextGraphic* CreateTextGraphic(const TLuaTable* table, TRect& rect);
// Null when the subtable is missing.
TTextGraphic* CreateTextGraphicFromSubtable(const TLuaTable* table, const char* name,
                                            TRect& rect);

// Truncates a number toward zero into an int, saturating at the int range (NaN gives 0),
// so content numbers out of range never reach an undefined conversion.
int TruncToInt(double value);

}  // namespace morvanto
