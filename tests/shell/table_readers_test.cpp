// The script-table readers against real Lua tables: the values they take out, and the
// exact message each content error stops the program with (every fatal case runs in a
// child process through a death test).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/platform.h"
#include "fw/stringtable.h"
#include "fw/text.h"
#include "fw/windowmanager.h"
#include "shell/fatal.h"
#include "shell/table_readers.h"
#include "test_support.h"

namespace {

using testsupport::LogLine;

using morvanto::TableCallback;

// Gives each test its own TScript and helpers that build Lua tables and styles in it. The handles
// are locals of the test body, so they are destroyed before script_, which lives as long as the
// fixture object.
class TableReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each fatal case runs in a fresh child process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // GoogleTest constructs a new fixture object for each test, so this runs once a test and a
    // table changed by one test is not handed to another.
    script_.reset(new TScript());
  }
  // A table from a Lua expression; the test owns it.
  std::unique_ptr<TLuaTable> Table(const std::string& expression) {
    // The text is pasted after an assignment, so it has to be one Lua expression; a call to
    // setmetatable serves as well as a table constructor. EXPECT_TRUE does not return, so after a
    // script error the lookup below still runs, and callers check the pointer where it matters.
    EXPECT_TRUE(script_->DoLuaString(("test_table = " + expression).c_str()));
    // Each call assigns the same global again. An earlier handle keeps its own table, but Lua code
    // that names test_table reaches the newest one.
    return std::unique_ptr<TLuaTable>(script_->GetGlobalTable("test_table"));
  }
  // The release() matters: without it the temporary unique_ptr would delete the table at the end
  // of the statement while the new style still held its pointer.
  std::unique_ptr<TWindowStyle> Style(const std::string& expression) {
    return std::unique_ptr<TWindowStyle>(new TWindowStyle(Table(expression).release()));
  }
  std::unique_ptr<TScript> script_;
};

// ---- fatal cases -------------------------------------------------------------------------

struct FatalCase {
  // Label of the case, shown by SCOPED_TRACE beside a failure; the table alone would not tell two
  // cases with '{}' apart.
  const char* what;
  // A Lua expression for Table(), evaluated when the case's turn comes and not when the list is
  // built.
  const char* table;
  // The call that has to end the process. What the reader returns is dropped, since only the
  // message counts here.
  std::function<void(TLuaTable*)> read;
  // The whole expected text, handed to LogLine for the comparison, so a changed word or space in a
  // reader's message fails the case.
  const char* message;
};

// Each case is a row of data: a table, a reader call and the message. In the threadsafe style a
// child starts the program again and runs this test from its beginning up to its own death test,
// so the setup here is repeated for each case and must give the same result each time.
TEST_F(TableReadersTest, EveryContentErrorStopsWithItsExactMessage) {
  using namespace morvanto;
  // Does nothing, because the walkers must stop on the content itself whatever the callback does.
  // The rows capture it by value, so each holds a copy of its own.
  const TableCallback ignore = [](TLuaTable*) {};
  // The limits are tested on the number as Lua holds it, before truncation: -0.5 would truncate to
  // 0 and still has to be refused as negative. 0/0 is NaN, which compares false with every number,
  // and is expected under the upper-limit message. Defaults are held to the range as well: an
  // absent speed with default 20 stops against the maximum of 10.5.
  const std::vector<FatalCase> cases = {
      {"unsigned one above the largest", "{ v = 4294967296 }",
       [](TLuaTable* t) { ReadUnsigned(t, "v", 0); },
       "Table element 'v' contains too big  value."},
      {"unsigned far too big", "{ v = 1e300 }", [](TLuaTable* t) { ReadUnsigned(t, "v", 0); },
       "Table element 'v' contains too big  value."},
      {"unsigned slightly negative", "{ v = -0.5 }", [](TLuaTable* t) { ReadUnsigned(t, "v", 3); },
       "Table element 'v' can not be negative number."},
      {"unsigned not a number at all", "{ v = 0/0 }", [](TLuaTable* t) { ReadUnsigned(t, "v", 3); },
       "Table element 'v' contains too big  value."},
      {"number below its minimum", "{ speed = 4.5 }",
       [](TLuaTable* t) { GetNumberInRange(t, "speed", 6, 5, 10); },
       "Table element 'speed' can not be smaller than 5.000000."},
      {"number above its maximum", "{ speed = 10.25 }",
       [](TLuaTable* t) { GetNumberInRange(t, "speed", 6, 5, 10); },
       "Table element 'speed' can not be bigger than 10.000000."},
      {"absent number with a default above the range", "{}",
       [](TLuaTable* t) { GetNumberInRange(t, "speed", 20, 0, 10.5f); },
       "Table element 'speed' can not be bigger than 10.500000."},
      {"absent number with a default below the range", "{}",
       [](TLuaTable* t) { GetNumberInRange(t, "speed", -1, 0, 10); },
       "Table element 'speed' can not be smaller than 0.000000."},
      {"required string empty, no message", "{ name = '' }",
       [](TLuaTable* t) { ReadRequiredString(t, "name", ""); },
       "Required string 'name' is empty or was not specified"},
      {"required string missing, null message", "{}",
       [](TLuaTable* t) { ReadRequiredString(t, "name", nullptr); },
       "Required string 'name' is empty or was not specified"},
      {"required string missing, caller's message alone", "{}",
       [](TLuaTable* t) {
         ReadRequiredString(t, "screen", "Name of scene within scenes.lua was not specified");
       },
       "Name of scene within scenes.lua was not specified"},
      {"caller's message is data, not a format", "{ name = '' }",
       [](TLuaTable* t) { ReadRequiredString(t, "name", "100% wrong %s %d"); },
       "100% wrong %s %d"},
      {"hole in a table", "{ {}, nil, {} }",
       [ignore](TLuaTable* t) { ForEachTableEntry(t, ignore); }, "Empty entry within table found"},
      {"entry that is no table", "{ {}, 5 }",
       [ignore](TLuaTable* t) { ForEachTableEntry(t, ignore); }, "Empty entry within table found"},
      {"required subtable missing", "{ other = {} }",
       [ignore](TLuaTable* t) { ForEachSubtableEntry(t, "items", ignore); },
       "Required subtable 'items' not found"},
      {"empty entry in a subtable", "{ items = { {}, nil, {} } }",
       [ignore](TLuaTable* t) { ForEachSubtableEntry(t, "items", ignore); },
       "Empty entry within subtable 'items' found"},
      {"empty entry in an optional subtable", "{ variants = { 'x' } }",
       [ignore](TLuaTable* t) { ForEachSubtableEntry(t, "variants", ignore, true); },
       "Empty entry within subtable 'variants' found"},
      {"required single subtable missing", "{}",
       [ignore](TLuaTable* t) { ForRequiredSubtable(t, "music", ignore); },
       "Required subtable 'music' not found"},
      // A range promises a value within it: NaN is none.
      {"number that is NaN", "{ speed = 0/0 }",
       [](TLuaTable* t) { GetNumberInRange(t, "speed", 6, 5, 10); },
       "Table element 'speed' can not be bigger than 10.000000."},
      {"number beyond a float", "{ speed = -1e300 }",
       [](TLuaTable* t) { GetNumberInRange(t, "speed", 6, 5, 10); },
       "Table element 'speed' can not be smaller than 5.000000."},
      // Rectangles whose edges or sizes would not fit an int.
      {"rectangle far to the right", "{ x = 1e308, width = -480 }",
       [](TLuaTable* t) { ReadRect(t, TRect()); },
       "Table element 'x' can not be bigger than 10000000.000000."},
      {"rectangle of absurd width", "{ width = -4294967296 }",
       [](TLuaTable* t) { ReadRect(t, TRect()); },
       "Table element 'width' can not be smaller than -10000000.000000."},
      {"rectangle of no height at all", "{ height = 0/0 }",
       [](TLuaTable* t) { ReadRect(t, TRect()); },
       "Table element 'height' can not be bigger than 10000000.000000."},
      {"rectangle in a subtable", "{ r = { y = 1/0 } }",
       [](TLuaTable* t) { TRect r; ReadRectFromSubtable(t, "r", r); },
       "Table element 'y' can not be bigger than 10000000.000000."},
      // A list that claims two billion slots is never walked.
      {"string list with a far index", "{ [2147483647] = 'x' }",
       [](TLuaTable* t) { std::vector<std::string> out; ReadStringList(out, t); },
       "Content table index 2147483647 is beyond the largest list index allowed (1048576)"},
      {"entry list with a far index", "{ {}, [1e15] = {} }",
       [ignore](TLuaTable* t) { ForEachTableEntry(t, ignore); },
       "Content table index 1000000000000000 is beyond the largest list index allowed (1048576)"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TLuaTable> table = Table(c.table);
    // ASSERT leaves the whole test, so a table that cannot be made ends the loop here and the
    // remaining cases do not run.
    ASSERT_TRUE(table);
    // The reader runs in the child only. The parent merely compares the exit and the output, so it
    // survives to take the next case.
    EXPECT_DEATH(c.read(table.get()), LogLine(c.message));
  }
}

TEST_F(TableReadersTest, ATableWhoseMetamethodFailsStopsNamingTheKey) {
  using namespace morvanto;
  // The table itself is empty, so every lookup falls through to __index, which raises an error
  // containing the key: asking for 'image' gives 'no image'.
  std::unique_ptr<TLuaTable> t =
      Table("setmetatable({}, { __index = function(_, k) error('no ' .. k) end })");
  ASSERT_TRUE(t);
  // A plain pattern and not LogLine, because Lua's error() puts the position in the script before
  // the text; the '.*' takes that part up.
  EXPECT_DEATH(ReadRequiredString(t.get(), "image", ""),
               "Content table key 'image' cannot be read: .*no image");
  // A failed lookup is not an absent key: the default of 0 must not be returned in its place.
  EXPECT_DEATH(ReadUnsigned(t.get(), "duration", 0),
               "Content table key 'duration' cannot be read: .*no duration");
  // A metatable that answers is read through as ever.
  std::unique_ptr<TLuaTable> inherited =
      Table("setmetatable({}, { __index = { image = 'base.png' } })");
  // The key is found in the table behind __index, so 'base.png' counts as present and the required
  // string is satisfied.
  EXPECT_EQ("base.png", ReadRequiredString(inherited.get(), "image", ""));
}

TEST_F(TableReadersTest, StyleReadersStopWithTheSameMessages) {
  using namespace morvanto;
  // One style serves all the checks below, since each fatal read happens in a child and leaves the
  // parent's style as it was.
  std::unique_ptr<TWindowStyle> style = Style("{ big = 4294967296, neg = -1, empty = '' }");
  EXPECT_DEATH(ReadStyleUnsigned(style.get(), "big", 0),
               LogLine("Table element 'big' contains too big  value."));
  EXPECT_DEATH(ReadStyleUnsigned(style.get(), "neg", 0),
               LogLine("Table element 'neg' can not be negative number."));
  EXPECT_DEATH(ReadRequiredStyleString(style.get(), "empty", ""),
               LogLine("Required string 'empty' is empty or was not specified"));
  // The key is absent here, whereas 'empty' above is present with no text. Both count as not
  // specified, and the caller's text replaces the standard message.
  EXPECT_DEATH(ReadRequiredStyleString(style.get(), "screen_directory",
                                       "Directory with scene specific images was not specified"),
               LogLine("Directory with scene specific images was not specified"));
  // Without the optional flag a missing subtable is fatal for a style just as it is for a plain
  // table.
  EXPECT_DEATH(ForRequiredSubtable(style.get(), "music", [](TLuaTable*) {}),
               LogLine("Required subtable 'music' not found"));
}

// ---- values ------------------------------------------------------------------------------

TEST_F(TableReadersTest, NumbersAtTheirBoundsPassAndAreTruncated) {
  using namespace morvanto;
  // 4294967295 is the largest 32-bit unsigned value, one below the first fatal case above, and a
  // Lua number holds it exactly. The values lo and hi sit on the ends of the range 5 to 10, which
  // belong to it.
  std::unique_ptr<TLuaTable> t =
      Table("{ max = 4294967295, zero = 0, frac = 2.99, lo = 5, hi = 10, mid = 7.25 }");
  EXPECT_EQ(4294967295u, ReadUnsigned(t.get(), "max", 0));
  // A zero that is present wins over the default of 9, so zero must not be taken for a missing
  // key.
  EXPECT_EQ(0u, ReadUnsigned(t.get(), "zero", 9));
  // The fraction is cut off and not rounded: 2.99 gives 2.
  EXPECT_EQ(2u, ReadUnsigned(t.get(), "frac", 0));
  EXPECT_EQ(77u, ReadUnsigned(t.get(), "absent", 77));
  // The default has to come back to the last digit. On a way through float it would be rounded to
  // 4294967296 and no longer fit.
  EXPECT_EQ(4294967295u, ReadUnsigned(t.get(), "absent", 4294967295u));
  EXPECT_FLOAT_EQ(5.0f, GetNumberInRange(t.get(), "lo", 6, 5, 10));
  EXPECT_FLOAT_EQ(10.0f, GetNumberInRange(t.get(), "hi", 6, 5, 10));
  EXPECT_FLOAT_EQ(7.25f, GetNumberInRange(t.get(), "mid", 6, 5, 10));
  EXPECT_FLOAT_EQ(6.0f, GetNumberInRange(t.get(), "absent", 6, 5, 10));

  std::unique_ptr<TWindowStyle> style = Style("{ extra_type = 3.7 }");
  // Styles truncate in the same way: 3.7 gives 3, and the absent key on the next line gives its
  // default of 0.
  EXPECT_EQ(3u, ReadStyleUnsigned(style.get(), "extra_type", 0));
  EXPECT_EQ(0u, ReadStyleUnsigned(style.get(), "extra_picture", 0));
}

TEST_F(TableReadersTest, RequiredStringsAnswerTheirText) {
  using namespace morvanto;
  std::unique_ptr<TLuaTable> t = Table("{ name = 'giraffe' }");
  // The message is needed only on failure; with text present it has no effect on the answer.
  EXPECT_EQ("giraffe", ReadRequiredString(t.get(), "name", "not used"));
  std::unique_ptr<TWindowStyle> style = Style("{ screen_directory = 'scenes/zoo' }");
  EXPECT_EQ("scenes/zoo", ReadRequiredStyleString(style.get(), "screen_directory"));
}

TEST_F(TableReadersTest, WalkersVisitEntriesInIndexOrderWithTheCountTakenOnce) {
  using namespace morvanto;
  // 'extra' is a named key without an index, so the walk must pass it by even though its value is
  // a table.
  std::unique_ptr<TLuaTable> t = Table("{ { id = 'a' }, { id = 'b' }, { id = 'c' }, extra = {} }");
  std::string seen;
  ForEachTableEntry(t.get(), [&](TLuaTable* entry) {
    // The length is 1 only after 'a' has been added, so the fourth entry is written once, during
    // the first visit. It reaches the walked table because test_table still names it at this
    // point.
    seen += entry->GetString("id");
    // An entry added during the walk lies past the count taken at the start.
    if (seen.size() == 1) script_->DoLuaString("test_table[4] = { id = 'late' }");
  });
  // A walk that asked for the size again at each step would go on to the new entry and give
  // 'abclate'.
  EXPECT_EQ("abc", seen);
  // The walked table stays the caller's and usable.
  EXPECT_EQ(4, t->GetSize());

  std::unique_ptr<TLuaTable> nested = Table("{ items = { { n = 1 }, { n = 2 } } }");
  double sum = 0;
  // Each step shifts the earlier digits to the left, so the sum records the order too: 0 * 10 + 1
  // = 1, then 1 * 10 + 2 = 12. The reverse order would give 21.
  ForEachSubtableEntry(nested.get(), "items", [&](TLuaTable* e) { sum = sum * 10 + e->GetNumber("n"); });
  EXPECT_EQ(12, sum);
}

TEST_F(TableReadersTest, OptionalSubtablesMayBeMissingWithoutAMessage) {
  using namespace morvanto;
  std::unique_ptr<TLuaTable> t = Table("{ kufr_config = { rows = 4 } }");
  int calls = 0;
  // The last argument marks the subtable as optional; without it the missing 'variants' would end
  // the process.
  ForEachSubtableEntry(t.get(), "variants", [&](TLuaTable*) { ++calls; }, true);
  // The single-subtable form also reports by its return value whether the subtable was there, so a
  // caller can tell a missing one from one it has handled.
  EXPECT_FALSE(ForRequiredSubtable(t.get(), "pexeso_config", [&](TLuaTable*) { ++calls; }, true));
  EXPECT_EQ(0, calls);

  double rows = 0;
  // Here the callback gets the subtable itself, once, and not its entries one by one.
  EXPECT_TRUE(ForRequiredSubtable(t.get(), "kufr_config", [&](TLuaTable* c) {
    ++calls;
    rows = c->GetNumber("rows");
  }));
  EXPECT_EQ(1, calls);
  EXPECT_EQ(4, rows);
}

TEST_F(TableReadersTest, MemberFormsCallTheObject) {
  using namespace morvanto;
  struct Loader {
    std::vector<std::string> names;
    // Add returns a bool and Config returns nothing, so the member forms have to accept both kinds
    // of method.
    bool Add(TLuaTable* t) {
      names.push_back(t->GetString("name"));
      return true;
    }
    void Config(TLuaTable* t) { names.push_back("config " + t->GetString("name")); }
  } loader;
  // One table feeds three calls: the two indexed entries, the list under 'sub' and the single
  // table under 'cfg'. The walk over the indexed entries must leave the named ones alone.
  std::unique_ptr<TLuaTable> t =
      Table("{ { name = 'x' }, { name = 'y' }, sub = { { name = 'z' } }, cfg = { name = 'c' } }");
  ForEachTableEntry(t.get(), &loader, &Loader::Add);
  ForEachSubtableEntry(t.get(), "sub", &loader, &Loader::Add);
  EXPECT_TRUE(ForRequiredSubtable(t.get(), "cfg", &loader, &Loader::Config));
  std::unique_ptr<TWindowStyle> style = Style("{ sound = { name = 's' } }");
  EXPECT_TRUE(ForRequiredSubtable(style.get(), "sound", &loader, &Loader::Config, true));
  EXPECT_FALSE(ForRequiredSubtable(style.get(), "none", &loader, &Loader::Config, true));
  // All calls append to one vector, so this checks their order as well as their number. The
  // optional 'none' leaves no trace.
  EXPECT_EQ((std::vector<std::string>{"x", "y", "z", "config c", "config s"}), loader.names);
}

TEST_F(TableReadersTest, StringListsSkipEmptyEntriesAndAppend) {
  using namespace morvanto;
  // Slot 2 is empty text, slot 3 a hole and slot 5 a table. A string list passes over all three,
  // where ForEachTableEntry would end the process at a hole.
  std::unique_ptr<TLuaTable> t = Table("{ 'a', '', nil, 'b', {}, 'c' }");
  // The entry already there must survive, since the reader adds to the list and does not clear it.
  std::vector<std::string> list = {"kept"};
  ReadStringList(list, t.get());
  EXPECT_EQ((std::vector<std::string>{"kept", "a", "b", "c"}), list);

  std::unique_ptr<TWindowStyle> style = Style("{ images = { 'one.png', '', 'two.png' } }");
  std::vector<std::string> images;
  EXPECT_TRUE(ReadStyleStringList(style.get(), "images", images));
  EXPECT_EQ((std::vector<std::string>{"one.png", "two.png"}), images);
  // A missing list answers false and leaves the vector alone, so the two images read before are
  // still there.
  EXPECT_FALSE(ReadStyleStringList(style.get(), "image_voices", images));
  EXPECT_EQ(2u, images.size());
}

TEST_F(TableReadersTest, StringArraysTakeEveryValueAndReplaceTheOldArray) {
  using namespace morvanto;
  std::vector<std::string> array = {"old", "values"};
  // Starts at a value no case here produces, so the zero below can only come from the reader.
  unsigned count = 99;
  // A null table is accepted and means no values: the old array is emptied and not left standing.
  ReadStringArray(nullptr, array, count);
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(0u, count);

  array = {"old"};
  // Every value counts, array part and hash part alike, each in its string form.
  ReadStringArray(Table("{ 'x', 2, key = true, other = 'y' }").release(), array, count);
  // ASSERT and not EXPECT: with a wrong count the comparison of the contents would say little
  // more.
  ASSERT_EQ(4u, count);
  // Lua does not define the order in which named keys are visited, so a sorted copy is compared
  // and no order is promised to callers.
  std::vector<std::string> sorted = array;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ((std::vector<std::string>{"2", "true", "x", "y"}), sorted);

  // An empty table clears the four values of the last call, just as null does. release() gives up
  // the test's ownership, unlike the get() passed to ReadStringList.
  ReadStringArray(Table("{}").release(), array, count);
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(0u, count);
}

TEST_F(TableReadersTest, RectanglesSumBeforeTruncating) {
  using namespace morvanto;
  // Left, top, right and bottom, so the default width is 20 and the default height 40. With only x
  // = 5 given, the right edge becomes 5 + 20 = 25: the default's size is kept, not its right edge.
  const TRect def(10, 20, 30, 60);
  struct Case {
    const char* table;
    TRect expected;
  } cases[] = {
      {"{}", TRect(10, 20, 30, 60)},
      {"{ x = 5 }", TRect(5, 20, 25, 60)},
      // 1.5 + 10.6 = 12.1: the sum is truncated, not the parts (which would give 11).
      {"{ x = 1.5, y = 2.5, width = 10.6, height = 3.7 }", TRect(1, 2, 12, 6)},
      // Toward zero on both sides of it.
      {"{ x = -1.5, y = -0.2, width = 1, height = 0.1 }", TRect(-1, 0, 0, 0)},
      {"{ x = 'text', width = 4 }", TRect(10, 20, 14, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The temporary table lives until the end of the full expression, so the raw pointer stays
    // valid while ReadRect uses it.
    EXPECT_EQ(c.expected, ReadRect(Table(c.table).get(), def));
  }

  std::unique_ptr<TLuaTable> t = Table("{ rect = { x = 1, y = 2, width = 3, height = 4 } }");
  TRect rect = def;
  // On a missing subtable the rectangle must stay as it was, so callers can fill in their default
  // first and ignore the answer.
  EXPECT_FALSE(ReadRectFromSubtable(t.get(), "missing", rect));
  EXPECT_EQ(def, rect);
  EXPECT_TRUE(ReadRectFromSubtable(t.get(), "rect", rect));
  EXPECT_EQ(TRect(1, 2, 4, 6), rect);
}

TEST_F(TableReadersTest, PointsTruncateTowardZero) {
  using namespace morvanto;
  // -2.7 becomes -2; rounding down would make it -3.
  EXPECT_EQ(TPoint(-2, 3), ReadPoint(Table("{ x = -2.7, y = 3.9 }").get(), TPoint(8, 9)));
  EXPECT_EQ(TPoint(8, 1), ReadPoint(Table("{ y = 1 }").get(), TPoint(8, 9)));
  // Numbers beyond the int range saturate instead of wrapping.
  EXPECT_EQ(TPoint(2147483647, -2147483647 - 1),
            ReadPoint(Table("{ x = 1e20, y = -1e20 }").get(), TPoint()));

  std::unique_ptr<TLuaTable> t = Table("{ hot_spot = { x = 5 } }");
  // The point is both the default and the result: hot_spot gives only x, so y keeps the 2 it has
  // here.
  TPoint p(1, 2);
  EXPECT_FALSE(ReadPointFromSubtable(t.get(), "offset", p));
  EXPECT_EQ(TPoint(1, 2), p);
  EXPECT_TRUE(ReadPointFromSubtable(t.get(), "hot_spot", p));
  EXPECT_EQ(TPoint(5, 2), p);
}

// ---- configuration scripts -----------------------------------------------------------------

class ConfigurationScriptTest : public ::testing::Test {
 protected:
  // The scripts are written below dir_ and then named relative to it, so the content root has to
  // point there before a script is run.
  void SetUp() override {
    dir_ = testsupport::MakeTempDir("config_script");
    fw::Content::SetRoot(dir_);
    wm_.reset(new TWindowManager());
  }
  void TearDown() override { wm_.reset(); }
  std::string dir_;
  std::unique_ptr<TWindowManager> wm_;
};

TEST_F(ConfigurationScriptTest, TheCallbackGetsTheScriptsTableOrNull) {
  testsupport::WriteFile(dir_ + "/scripts/common_sounds.lua",
                         "return { { name = 'button_click' }, volume = 0.5 }");
  testsupport::WriteFile(dir_ + "/scripts/number.lua", "return 42");
  // The brace is never closed, so this one fails when Lua compiles it, before any of it runs.
  testsupport::WriteFile(dir_ + "/scripts/broken.lua", "return {");

  std::vector<std::string> seen;
  // Notes one string for each call, so the final comparison also shows that the callback runs
  // exactly once a script, failure included. std::to_string prints six decimals, hence 0.500000.
  auto record = [&](TLuaTable* t) {
    seen.push_back(t ? "table " + std::to_string(t->GetSize()) + " " +
                           std::to_string(t->GetNumber("volume"))
                     : "null");
  };
  morvanto::RunConfigurationScript("scripts/common_sounds.lua", record);
  // A failing script never hands on the table an earlier script left in the global.
  morvanto::RunConfigurationScript("scripts/broken.lua", record);
  // This script runs without an error, but 42 is no table, so the callback gets null as it does
  // for a broken or missing file.
  morvanto::RunConfigurationScript("scripts/number.lua", record);
  morvanto::RunConfigurationScript("scripts/missing.lua", record);
  EXPECT_EQ((std::vector<std::string>{"table 1 0.500000", "null", "null", "null"}), seen);
}

TEST_F(ConfigurationScriptTest, APathCannotLeaveItsString) {
  std::vector<bool> got;
  // Pasted unescaped into a Lua string, the quote and the bracket would end the call, the
  // assignment would run as code, and the two dashes would turn the rest into a comment.
  morvanto::RunConfigurationScript("x.lua\" ) injected = 1 --",
                                   [&](TLuaTable* t) { got.push_back(t != nullptr); });
  // The odd path is simply a file that does not exist: one call, with null.
  EXPECT_EQ(std::vector<bool>{false}, got);
  lua_State* L = wm_->GetScript()->GetState();
  // Reads the global straight from the Lua state, which must be the one scripts run in; nil shows
  // that the assignment never took place.
  lua_getfield(L, LUA_GLOBALSINDEX, "injected");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

TEST_F(ConfigurationScriptTest, MemberFormCallsTheObject) {
  testsupport::WriteFile(dir_ + "/map_menu/visits_new.lua", "return { { screen = 'zoo' } }");
  struct Catalogue {
    // Starts at -1, so a callback that never ran can be told from one that got null, which sets 0.
    int entries = -1;
    void Load(TLuaTable* t) { entries = t ? t->GetSize() : 0; }
  } catalogue;
  morvanto::RunConfigurationScript("map_menu/visits_new.lua", &catalogue, &Catalogue::Load);
  EXPECT_EQ(1, catalogue.entries);
}

// ---- text graphics ---------------------------------------------------------------------------

class TextGraphicReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeTempDir("text_reader");
    TPlatform::Options options;
    options.headless = true;
    options.contentDir = dir_;
    platform_ = TPlatform::Startup(options);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use platform_
    // and script_ without checking them.
    ASSERT_TRUE(platform_);
    platform_->GetStringTable()->Set("hello_key", "Hello there");
    // Borrowed from the platform's window manager, so it must not be used after
    // TPlatform::Shutdown().
    script_ = platform_->GetWindowManager()->GetScript();
  }
  void TearDown() override {
    // The font queries outlast a single test, so they are taken out here; the fallback test relies
    // on none being registered.
    morvanto::SetFontQueries(nullptr, nullptr);
    TPlatform::Shutdown();
  }
  std::unique_ptr<TLuaTable> Table(const std::string& expression) {
    EXPECT_TRUE(script_->DoLuaString(("test_table = " + expression).c_str()));
    return std::unique_ptr<TLuaTable>(script_->GetGlobalTable("test_table"));
  }
  std::string dir_;
  TPlatform* platform_ = nullptr;
  TScript* script_ = nullptr;
};

// Graphics are given back through TTextGraphic::Destroy and not by delete, so a plain unique_ptr
// would end them the wrong way.
struct GraphicDeleter {
  void operator()(TTextGraphic* g) const { TTextGraphic::Destroy(g); }
};
using GraphicPtr = std::unique_ptr<TTextGraphic, GraphicDeleter>;

TEST_F(TextGraphicReaderTest, AnEmptyTableGivesTheDefaults) {
  morvanto::SetFontQueries(
      [](const std::string& name) { return "family of " + name; },
      [](const std::string& name) { return name == "default" ? 21 : 5; });
  // Starts with values unlike the default area, so the check below shows that the rectangle was
  // written.
  TRect rect(1, 1, 1, 1);
  GraphicPtr g(morvanto::CreateTextGraphic(Table("{}").get(), rect));
  ASSERT_TRUE(g);
  EXPECT_EQ("", g->GetText());
  EXPECT_EQ("family of default", g->GetFamily());
  // The size query answers 21 only for the logical name 'default'. Had it been asked with the
  // family, 'family of default', the size would be 5.
  EXPECT_EQ(21, g->GetSize());
  EXPECT_EQ(5, g->GetAlign());
  EXPECT_EQ(TColor(1, 1, 1, 1), g->GetColor());
  EXPECT_EQ(TRect(0, 0, 800, 600), rect);
  EXPECT_EQ(800, g->GetWidth());
  EXPECT_EQ(600, g->GetHeight());
}

TEST_F(TextGraphicReaderTest, KeysAreLocalizedAndEveryKeyIsRead) {
  TRect rect;
  GraphicPtr g(morvanto::CreateTextGraphic(
      Table("{ text = 'hello_key', font = 'Serif', font_size = 14.8, align = 1.9,"
            "  color = { 1, 0, 0, 0.5 }, x = 10, y = 20, width = 300.5, height = 40 }")
          .get(),
      rect));
  ASSERT_TRUE(g);
  EXPECT_EQ("Hello there", g->GetText());
  EXPECT_EQ("Serif", g->GetFamily());
  // Size and alignment are truncated like other numbers: 14.8 gives 14 and 1.9 gives 1.
  EXPECT_EQ(14, g->GetSize());
  EXPECT_EQ(1, g->GetAlign());
  EXPECT_EQ(TColor(1, 0, 0, 0.5f), g->GetColor());
  // The right edge is 10 + 300.5 = 310.5, cut to 310, and the bottom is 20 + 40 = 60.
  EXPECT_EQ(TRect(10, 20, 310, 60), rect);
  EXPECT_EQ(300, g->GetWidth());
  EXPECT_EQ(40, g->GetHeight());

  // Without a registered font manager the logical name stands for the family.
  GraphicPtr fallback(morvanto::CreateTextGraphic(Table("{ text = 'no_such_key' }").get(), rect));
  // A key the string table does not have shows its marker for missing text, not the key itself and
  // not an empty string.
  EXPECT_EQ(TStringTable::kMissing, fallback->GetText());
  EXPECT_EQ("default", fallback->GetFamily());
  EXPECT_EQ(morvanto::kFallbackFontSize, fallback->GetSize());
}

TEST_F(TextGraphicReaderTest, FromSubtableIsNullWhenTheSubtableIsMissing) {
  std::unique_ptr<TLuaTable> t = Table("{ title = { text = 'hello_key', width = 50 } }");
  TRect rect(7, 7, 7, 7);
  // Neither a graphic nor a change to the rectangle: a missing subtable is no error here, unlike
  // in ForRequiredSubtable without its flag.
  EXPECT_EQ(nullptr, morvanto::CreateTextGraphicFromSubtable(t.get(), "subtitle", rect));
  EXPECT_EQ(TRect(7, 7, 7, 7), rect);
  GraphicPtr g(morvanto::CreateTextGraphicFromSubtable(t.get(), "title", rect));
  ASSERT_TRUE(g);
  EXPECT_EQ("Hello there", g->GetText());
  // Only the width is given, so position and height come from the default area of 800 by 600.
  EXPECT_EQ(TRect(0, 0, 50, 600), rect);
}

// ---- fatal errors --------------------------------------------------------------------------

TEST(FatalErrorTest, LogsTheFormattedMessageAndEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(morvanto::FatalError("Screen not found %s (%d)", "zoo", 7),
               LogLine("Screen not found zoo (7)"));
  EXPECT_DEATH(morvanto::FatalIf(true, "Slot %u", 3u), LogLine("Slot 3"));
  // Runs in the test process itself, not in a child: if it ended the process, the whole test
  // program would stop here.
  morvanto::FatalIf(false, "never %s", "shown");  // returns
}

TEST(FatalErrorTest, AnOverlongMessageIsCutToTheBuffer) {
  // The child must write where the parent reads: it forks from here (no threads run yet).
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string dir = testsupport::MakeTempDir("fatal_long");
  const std::string log = dir + "/log.txt";
  const std::string longText(25000, 'x');
  // The empty pattern accepts any output, because the message goes to the log file; the parent
  // reads that file once the child has ended.
  EXPECT_DEATH(
      {
        fw::SetLogFile(log);
        morvanto::FatalError("%s", longText.c_str());
      },
      "");
  // 9,999 characters and the terminating zero fill the 10,000-character buffer.
  const std::string written = testsupport::ReadFile(log);
  EXPECT_EQ(10000u, written.size());
  // Compared with == inside EXPECT_TRUE, so a failure prints the short note and not two strings of
  // ten thousand characters.
  EXPECT_TRUE(written == std::string(9999, 'x') + "\n") << "the log holds something else";
}

}  // namespace
