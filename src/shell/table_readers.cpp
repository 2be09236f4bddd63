/*
 * Turns values from Lua content tables into checked C++ values for loaders. Readers that accept
 * either a plain table or a window style forward to one shared helper, so both forms apply the
 * same check and give the same message. Numbers stay doubles until a range check or a saturating
 * truncation has passed them, and only then become int, unsigned or float. A subtable fetched here
 * lives in a unique_ptr for the length of the call, so a callback only borrows its pointer. Text
 * graphics also draw on the two installable font queries, which are the file's only variables.
 */
#include "shell/table_readers.h"

#include <cmath>
#include <climits>
#include <memory>

#include "fw/text.h"
#include "fw/window.h"
#include "fw/windowmanager.h"
#include "shell/fatal.h"
#include "shell/helpers.h"

namespace morvanto {
namespace {

// A double holds this value exactly, so the comparison in CheckUnsigned involves no rounding.
constexpr double kMaxUnsigned = 4294967295.0;

// Null means no answer is installed; each query is tested on its own, so one may be set without
// the other.
FontFamilyQuery gFontFamilyQuery = nullptr;
FontSizeQuery gFontSizeQuery = nullptr;

// A path placed inside a double-quoted Lua string: quotes and backslashes (and line
// breaks) are escaped, so a path can never end the string early.
std::string QuoteForLua(const std::string& path) {
  // The surrounding quotes are added here as well, so the caller can paste the result straight
  // into a statement: the path a\b becomes "a\\b", which Lua reads back as a\b.
  std::string out = "\"";
  for (char c : path) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// The name only selects the message; null stands for a top-level table. The walk relies on
// FatalError not returning, since otherwise the callback would be handed a null entry.
void WalkEntries(TLuaTable* table, const TableCallback& callback, const char* subtableName) {
  const int n = table->GetSize();
  for (int i = 1; i <= n; ++i) {
    std::unique_ptr<TLuaTable> entry(table->GetTable(i));
    if (!entry) {
      if (subtableName) FatalError("Empty entry within subtable '%s' found", subtableName);
      FatalError("Empty entry within table found");
    }
    callback(entry.get());
  }
}

// Takes ownership of `subtable`, so callers pass a freshly fetched pointer and never one they
// still hold. A subtable that exists but is empty satisfies even a required lookup; the callback
// is then simply not called.
void ForEachSubtableEntryOf(TLuaTable* subtable, const char* name,
                            const TableCallback& callback, bool optional) {
  std::unique_ptr<TLuaTable> owned(subtable);
  if (!owned) {
    if (optional) return;
    FatalError("Required subtable '%s' not found", name);
  }
  WalkEntries(owned.get(), callback, name);
}

// Owns `subtable` in the same way, but passes on the table itself rather than its entries. False
// can only mean an optional subtable was absent.
bool ForRequiredSubtableOf(TLuaTable* subtable, const char* name, const TableCallback& callback,
                           bool optional) {
  std::unique_ptr<TLuaTable> owned(subtable);
  if (!owned) {
    if (!optional) FatalError("Required subtable '%s' not found", name);
    return false;
  }
  callback(owned.get());
  return true;
}

// The sign is tested before truncation, so -0.5 is fatal although it would truncate to 0, while
// 7.9 passes and gives 7.
unsigned CheckUnsigned(double value, const char* key) {
  if (value < 0) FatalError("Table element '%s' can not be negative number.", key);
  // Written so that NaN fails too: it is no number an unsigned can hold.
  if (!(value <= kMaxUnsigned)) FatalError("Table element '%s' contains too big  value.", key);
  return static_cast<unsigned>(value);
}

// Callers read with an empty default, so a missing key and an empty value look the same here. The
// function ends without a return because FatalError does not come back.
std::string CheckRequiredString(const std::string& value, const char* key, const char* message) {
  if (!value.empty()) return value;
  // The caller's message is the whole text: it is logged as data, never as a format.
  if (message && *message) FatalError("%s", message);
  FatalError("Required string '%s' is empty or was not specified", key);
}

}  // namespace

int TruncToInt(double value) {
  // NaN needs its own test: it compares false with both limits and would otherwise reach the cast.
  // Infinities are caught by the limits, and 2.9 gives 2 while -2.9 gives -2.
  if (std::isnan(value)) return 0;
  if (value <= double(INT_MIN)) return INT_MIN;
  if (value >= double(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);  // truncates toward zero
}

// ---- configuration scripts ---------------------------------------------------------------

void RunConfigurationScript(const std::string& path, const TableCallback& callback) {
  TScript* script = TWindowManager::GetInstance()->GetScript();
  // A script that fails never assigns the global; clear it first so that such a script
  // reaches the callback as null rather than as the table an earlier script left there.
  lua_State* L = script->GetMainState();
  // lua_rawset pops both the key and the value, which leaves the stack as it was, and it writes
  // without invoking any metamethod on the globals table.
  lua_pushstring(L, "configuration_script_result");
  lua_pushnil(L);
  lua_rawset(L, LUA_GLOBALSINDEX);
  // dofile yields what the file returns, so a configuration script has to return its table; merely
  // assigning some global of its own leaves the result null.
  const std::string statement =
      "configuration_script_result = dofile( " + QuoteForLua(path) + " )";
  script->DoLuaString(statement.c_str(), -1, 0);
  std::unique_ptr<TLuaTable> result(script->GetGlobalTable("configuration_script_result"));
  callback(result.get());
}

// ---- entry walkers -----------------------------------------------------------------------

void ForEachTableEntry(TLuaTable* table, const TableCallback& callback) {
  // A null table is quietly skipped, whereas a missing entry inside a table is fatal.
  if (table) WalkEntries(table, callback, nullptr);
}

void ForEachSubtableEntry(TLuaTable* table, const char* name, const TableCallback& callback,
                          bool optional) {
  // A null table is treated like one without the subtable: fatal when required, ignored when
  // optional.
  ForEachSubtableEntryOf(table ? table->GetTable(name) : nullptr, name, callback, optional);
}

void ForEachSubtableEntry(const TWindowStyle* style, const char* name,
                          const TableCallback& callback, bool optional) {
  ForEachSubtableEntryOf(style ? style->GetTable(name) : nullptr, name, callback, optional);
}

bool ForRequiredSubtable(TLuaTable* table, const char* name, const TableCallback& callback,
                         bool optional) {
  return ForRequiredSubtableOf(table ? table->GetTable(name) : nullptr, name, callback,
                               optional);
}

bool ForRequiredSubtable(const TWindowStyle* style, const char* name,
                         const TableCallback& callback, bool optional) {
  return ForRequiredSubtableOf(style ? style->GetTable(name) : nullptr, name, callback,
                               optional);
}

// ---- numbers -------------------------------------------------------------------------------

namespace {
// The range check of GetNumberInRange in doubles: NaN, which lies in no range, counts as too
// big (as it does for ReadUnsigned).
double CheckInRange(double value, const char* key, double minimum, double maximum) {
  // NaN gets past this line because the comparison is false; the negated test below catches it,
  // which a plain value > maximum would not.
  if (value < minimum) FatalError("Table element '%s' can not be smaller than %f.", key, minimum);
  if (!(value <= maximum)) FatalError("Table element '%s' can not be bigger than %f.", key, maximum);
  return value;
}
}  // namespace

float GetNumberInRange(const TLuaTable* table, const char* key, float def, float minimum,
                       float maximum) {
  // Checked before it becomes a float, so no out-of-range double is ever converted.
  return static_cast<float>(CheckInRange(table->GetNumber(key, def), key, minimum, maximum));
}

unsigned ReadUnsigned(const TLuaTable* table, const char* key, unsigned def) {
  // The default passes through the same check; every 32-bit unsigned converts to double without
  // loss, so it comes back unchanged.
  return CheckUnsigned(table->GetNumber(key, def), key);
}

unsigned ReadStyleUnsigned(const TWindowStyle* style, const char* key, unsigned def) {
  return CheckUnsigned(style->GetNumber(key, def), key);
}

// ---- strings -------------------------------------------------------------------------------

std::string ReadRequiredString(const TLuaTable* table, const char* key, const char* message) {
  return CheckRequiredString(table->GetString(key, ""), key, message);
}

std::string ReadRequiredStyleString(const TWindowStyle* style, const char* key,
                                    const char* message) {
  return CheckRequiredString(style->GetString(key, ""), key, message);
}

void ReadStringList(std::vector<std::string>& out, const TLuaTable* table) {
  if (!table) return;
  const int n = table->GetSize();
  for (int i = 1; i <= n; ++i) {
    std::string s = table->GetString(i, "");
    if (!s.empty()) out.push_back(std::move(s));
  }
}

bool ReadStyleStringList(const TWindowStyle* style, const char* key,
                         std::vector<std::string>& out) {
  // An existing but empty table still returns true. `out` is not cleared, so successive calls
  // accumulate.
  std::unique_ptr<TLuaTable> table(style->GetTable(key));
  if (!table) return false;
  ReadStringList(out, table.get());
  return true;
}

void ReadStringArray(TLuaTable* table, std::vector<std::string>& array, unsigned& count) {
  // Ownership is taken before anything else, so the table is released on every way out.
  std::unique_ptr<TLuaTable> owned(table);
  // Swapping with a temporary also gives back the old storage, which clear() would keep.
  std::vector<std::string>().swap(array);
  count = 0;
  if (!owned) return;
  TLuaObjectWrapper key, value;
  while (owned->GetNext(key, value)) array.push_back(value.AsString());
  array.shrink_to_fit();
  count = static_cast<unsigned>(array.size());
}

// ---- geometry ------------------------------------------------------------------------------

TRect ReadRect(const TLuaTable* table, const TRect& def) {
  // A null table returns the default as it stands, without the range checks below.
  if (!table) return def;
  // Within these bounds the edges, and every width and height of the rectangle, fit an int.
  const double lo = -kMaxRectCoordinate, hi = kMaxRectCoordinate;
  const double x = CheckInRange(table->GetNumber("x", def.left), "x", lo, hi);
  const double y = CheckInRange(table->GetNumber("y", def.top), "y", lo, hi);
  // The default extent is subtracted in double, so extreme edges cannot overflow an int. Since the
  // defaults are extents and not edges, overriding only x moves the rectangle: x = 50 over 0, 0,
  // 800, 600 gives left 50 and right 850.
  const double width =
      CheckInRange(table->GetNumber("width", double(def.right) - def.left), "width", lo, hi);
  const double height =
      CheckInRange(table->GetNumber("height", double(def.bottom) - def.top), "height", lo, hi);
  // The sum is truncated, not its parts: x = 0.6 and width = 0.6 give left 0 and right 1, where
  // truncating each first would give right 0.
  return TRect(TruncToInt(x), TruncToInt(y), TruncToInt(x + width), TruncToInt(y + height));
}

bool ReadRectFromSubtable(const TLuaTable* table, const char* name, TRect& rect) {
  // A null parent table counts as a missing subtable.
  std::unique_ptr<TLuaTable> sub(table ? table->GetTable(name) : nullptr);
  if (!sub) return false;
  // `rect` is both default and result, so keys absent from the subtable keep the caller's values.
  rect = ReadRect(sub.get(), rect);
  return true;
}

TPoint ReadPoint(const TLuaTable* table, const TPoint& def) {
  if (!table) return def;
  // Unlike ReadRect there is no fatal range check here; an x of 3000000000 saturates to INT_MAX.
  return TPoint(TruncToInt(table->GetNumber("x", def.x)), TruncToInt(table->GetNumber("y", def.y)));
}

bool ReadPointFromSubtable(const TLuaTable* table, const char* name, TPoint& point) {
  std::unique_ptr<TLuaTable> sub(table ? table->GetTable(name) : nullptr);
  if (!sub) return false;
  point = ReadPoint(sub.get(), point);
  return true;
}

// ---- text graphics -------------------------------------------------------------------------

void SetFontQueries(FontFamilyQuery family, FontSizeQuery size) {
  // Passing null for either query brings back its built-in fallback.
  gFontFamilyQuery = family;
  gFontSizeQuery = size;
}

std::string QueryFontFamily(const std::string& logicalName) {
  return gFontFamilyQuery ? gFontFamilyQuery(logicalName) : logicalName;
}

int QueryFontSize(const std::string& logicalName) {
  return gFontSizeQuery ? gFontSizeQuery(logicalName) : kFallbackFontSize;
}

TTextGraphic* CreateTextGraphic(const TLuaTable* table, TRect& rect) {
  std::string text = table->GetString("text", "");
  // Only non-empty text is looked up, so a graphic without text never queries the string table.
  if (!text.empty()) text = GetLocalizedString(text);
  // The font query runs even if the table names a font, because the default is an argument. A font
  // given by the table is used as written, without passing through the query.
  const std::string font = table->GetString("font", QueryFontFamily("default"));
  const int size = TruncToInt(table->GetNumber("font_size", QueryFontSize("default")));
  const int align = TruncToInt(table->GetNumber("align", 5));
  const TColor color = table->GetColor("color", TColor(1, 1, 1, 1));
  rect = ReadRect(table, TRect(0, 0, 800, 600));
  // Only the size of the rectangle goes into the graphic; the caller must place it using `rect`.
  return TTextGraphic::Create(text, rect.GetWidth(), rect.GetHeight(), align, font, size, color);
}

TTextGraphic* CreateTextGraphicFromSubtable(const TLuaTable* table, const char* name,
                                            TRect& rect) {
  std::unique_ptr<TLuaTable> sub(table ? table->GetTable(name) : nullptr);
  // `rect` is left untouched on this path, so check the result before using it.
  if (!sub) return nullptr;
  return CreateTextGraphic(sub.get(), rect);
}

}  // namespace morvanto
