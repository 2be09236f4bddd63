// The string table: file format, missing keys, argument substitution.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/stringtable.h"
#include "test_support.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Checks the string table by writing small files into a temporary content folder, loading them and
// comparing the texts, the list of problems and the log. Texts go through LoadText, which writes
// to the table's default path under the content root, so file lookup is tested along with parsing.
// Set-up places the content root and the log file in one fresh folder per test, so a test reads
// back only its own messages. Log flushes before it reads, so that the latest messages are in the
// file.
class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mRoot = testsupport::MakeTempDir("strings");
    // A failed assertion here keeps the test body from running, but TearDown still runs. It sees
    // the failure and skips the removal, so an empty mRoot never reaches remove_all.
    ASSERT_FALSE(mRoot.empty());
    // The content root is a subfolder, which leaves room beside it for the log and for a file that
    // lies outside the content.
    fw::Content::SetRoot(mRoot + "/content");
    mLog = mRoot + "/log.txt";
    ASSERT_TRUE(fw::SetLogFile(mLog));
  }
  void TearDown() override {
    // After a failure the folder stays on disk with the content file and the log for a closer
    // look. The error_code form keeps a failed removal from throwing.
    if (!HasFailure()) {
      std::error_code ec;
      std::filesystem::remove_all(mRoot, ec);
    }
  }
  std::string Log() {
    fw::FlushLog();
    return ReadFile(mLog);
  }
  // Writes the content file and loads it.
  bool LoadText(TStringTable& t, const std::string& text) {
    WriteFile(mRoot + "/content/strings/strings.txt", text);
    return t.Load(TStringTable::kDefaultPath);
  }
  std::string mRoot, mLog;
};

TEST_F(StringTableTest, LoadsKeysAndTextsFromTheContentPack) {
  TStringTable t;
  ASSERT_TRUE(LoadText(t,
                       "# window title\n"
                       "windowtitle = Morvanto Zoo\n"
                       "\n"
                       "   # indented comment\n"
                       "  padded   =   text with   inner  spaces   \n"
                       "equals = a = b\n"
                       "hash = # not a comment\n"
                       "empty =\n"
                       "tight=x\n"
                       "last = no newline at the end"));
  EXPECT_TRUE(t.Problems().empty());
  // Ten lines give seven entries: the two comments and the blank line do not count, while the key
  // with an empty text does.
  EXPECT_EQ(t.Size(), 7u);
  EXPECT_EQ(t.GetString("windowtitle"), "Morvanto Zoo");
  EXPECT_EQ(t.GetString("padded"), "text with   inner  spaces");
  // The line is split at its first '=', so later ones belong to the text.
  EXPECT_EQ(t.GetString("equals"), "a = b");
  // A '#' starts a comment only as the first character after any indent, not inside a text.
  EXPECT_EQ(t.GetString("hash"), "# not a comment");
  EXPECT_EQ(t.GetString("empty"), "");
  // Has tells an empty text from a missing key, which would answer "#####".
  EXPECT_TRUE(t.Has("empty"));
  EXPECT_EQ(t.GetString("tight"), "x");
  EXPECT_EQ(t.GetString("last"), "no newline at the end");
  EXPECT_FALSE(t.Has("# window title"));
}

TEST_F(StringTableTest, AMissingKeyAnswersExactlyFiveHashesAndIsLoggedOnce) {
  TStringTable t;
  ASSERT_TRUE(LoadText(t, "known = yes\n"));
  EXPECT_EQ(t.GetString("unknown"), "#####");
  EXPECT_EQ(t.GetString("unknown", "a", "b", "c", "d", "e"), "#####");
  EXPECT_EQ(t.GetString(""), "#####");
  EXPECT_EQ(t.GetString("Known"), "#####");  // keys are case-sensitive
  EXPECT_FALSE(t.Has("unknown"));
  std::string log = Log();
  EXPECT_NE(log.find("no text for key 'unknown'"), std::string::npos) << log;
  // Equal first and last positions mean a single mention, although the key was looked up twice
  // above. The check before this one is needed, since two failed searches would also compare
  // equal.
  EXPECT_EQ(log.find("'unknown'"), log.rfind("'unknown'")) << "logged more than once";

  // The quiet switch keeps a lookup that expects to fall back out of the log.
  EXPECT_FALSE(t.IsQuietMissing());
  t.SetQuietMissing(true);
  EXPECT_EQ(t.GetString("screen_hint"), "#####");
  t.SetQuietMissing(false);
  EXPECT_EQ(Log().find("screen_hint"), std::string::npos);
}

TEST_F(StringTableTest, AMissingFileAnswersFalseAndLeavesNoTexts) {
  TStringTable t;
  // The entry set by hand shows that a failed load empties the table instead of keeping what it
  // held.
  t.Set("old", "text");
  EXPECT_FALSE(t.Load("strings/none.txt"));
  EXPECT_EQ(t.Size(), 0u);
  EXPECT_EQ(t.GetString("old"), "#####");
  EXPECT_NE(Log().find("strings/none.txt"), std::string::npos);
  // A path outside the content folder is refused like any content path.
  WriteFile(mRoot + "/outside.txt", "k = v\n");
  // The file exists, so the false answer comes from the path leaving the content folder and not
  // from a missing file.
  EXPECT_FALSE(t.Load("../outside.txt"));
  EXPECT_FALSE(t.Has("k"));
}

TEST_F(StringTableTest, ArgumentsAreSubstituted) {
  TStringTable t;
  ASSERT_TRUE(LoadText(t,
                       "all = %1|%2|%3|%4|%5\n"
                       "reversed = %5%4%3%2%1\n"
                       "repeated = %1 and %1 again, %2%2\n"
                       "percent = 100%% of %1, 50% off, %0 and %6 stay\n"
                       "trailing = ends with %\n"
                       "digits = %10\n"
                       "plain = no arguments\n"));
  EXPECT_EQ(t.GetString("all", "a", "b", "c", "d", "e"), "a|b|c|d|e");
  EXPECT_EQ(t.GetString("reversed", "1", "2", "3", "4", "5"), "54321");
  EXPECT_EQ(t.GetString("repeated", "x", "y"), "x and x again, yy");
  // Missing arguments become empty.
  EXPECT_EQ(t.GetString("all", "a"), "a||||");
  EXPECT_EQ(t.GetString("all"), "||||");
  // "%%" gives one percent sign. A '%' before anything but another '%' or a digit from 1 to 5
  // stays as it is, so "50% off", "%0" and "%6" come through unchanged.
  EXPECT_EQ(t.GetString("percent", "it"), "100% of it, 50% off, %0 and %6 stay");
  EXPECT_EQ(t.GetString("trailing"), "ends with %");
  // One digit is read after the '%', so "%10" is the first argument followed by a plain 0.
  EXPECT_EQ(t.GetString("digits", "one"), "one0");
  EXPECT_EQ(t.GetString("plain", "unused"), "no arguments");
  // An argument's own markers are not substituted again.
  EXPECT_EQ(t.GetString("all", "%2", "%%", "%1"), "%2|%%|%1||");
}

TEST_F(StringTableTest, EscapesGiveNewLinesTabsBackslashesAndKeptSpaces) {
  TStringTable t;
  // The C++ literal doubles the backslashes: "\\n" here is a backslash and an n in the file, for
  // the table to turn into a line end.
  ASSERT_TRUE(LoadText(t,
                       "lines = first\\nsecond\\n\\nfourth\n"
                       "tab = a\\tb\n"
                       "slash = C:\\\\zoo\\\\\n"
                       "spaces = \\  padded \\ \n"
                       "literal = \\\\n is not a new line\n"));
  EXPECT_EQ(t.GetString("lines"), "first\nsecond\n\nfourth");
  EXPECT_EQ(t.GetString("tab"), "a\tb");
  EXPECT_EQ(t.GetString("slash"), "C:\\zoo\\");
  // Trimming would strip plain spaces at both ends. The escaped space on each side shields the
  // plain one next to it, so two spaces remain before and after the word.
  EXPECT_EQ(t.GetString("spaces"), "  padded  ");
  // Escapes are read from left to right: the pair of backslashes becomes one, and the n after it
  // is ordinary text.
  EXPECT_EQ(t.GetString("literal"), "\\n is not a new line");
}

TEST_F(StringTableTest, MalformedLinesAreReportedWithTheirLineAndSkipped) {
  struct Bad {
    std::string line;
    std::string reason;
  };
  const std::vector<Bad> bad = {
      {"no equals sign here", "no '='"},
      {"= text without key", "empty key"},
      {"two words = text", "contains a space"},
      {"bad_escape = oops \\q", "unknown escape"},
      {"dangling = ends in \\", "backslash ends the line"},
      {"latin1 = caf\xE9", "not valid UTF-8"},
      {"overlong = \xC0\xAF", "not valid UTF-8"},
      {"good = duplicate", "already defined on line 1"},
  };
  std::string text = "good = first\n";
  for (const auto& b : bad) text += b.line + "\n";
  text += "after = still read\n";
  TStringTable t;
  // False means that problems were found, not that nothing was loaded: the good lines are checked
  // further down.
  EXPECT_FALSE(LoadText(t, text));
  ASSERT_EQ(t.Problems().size(), bad.size());
  const std::string log = Log();
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(bad[i].line);
    const std::string where = "strings/strings.txt:" + std::to_string(i + 2) + ": ";
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // problem begins with the path and line.
    EXPECT_EQ(t.Problems()[i].rfind(where, 0), 0u) << t.Problems()[i];
    EXPECT_NE(t.Problems()[i].find(bad[i].reason), std::string::npos) << t.Problems()[i];
    EXPECT_NE(log.find(":" + std::to_string(i + 2) + ": "), std::string::npos);
  }
  // The good lines around them are kept; the first definition wins.
  EXPECT_EQ(t.GetString("good"), "first");
  EXPECT_EQ(t.GetString("after"), "still read");
  EXPECT_FALSE(t.Has("bad_escape"));
  EXPECT_FALSE(t.Has("latin1"));
  EXPECT_EQ(t.Size(), 2u);

  // A later clean load clears the old problems.
  EXPECT_TRUE(LoadText(t, "k = v\n"));
  EXPECT_TRUE(t.Problems().empty());
  EXPECT_FALSE(t.Has("good"));
}

TEST_F(StringTableTest, Utf8TextIsKeptByteForByteAndWindowsFilesAreRead) {
  // The literal is split before "fa" because a hex escape swallows all hex digits that follow it.
  // The text holds UTF-8 sequences of two, three and four bytes.
  const std::string zebra = "Zebra \xC5\xBE\xC3\xADr\xC3\xA1" "fa \xE2\x80\x94 \xE6\x96\x91\xE9\xA9\xAC \xF0\x9F\xA6\x93";
  TStringTable t;
  // A byte-order mark and CRLF line ends, as some editors write them.
  ASSERT_TRUE(LoadText(t, "\xEF\xBB\xBF" "zebra = " + zebra + "\r\n"
                          "\xC5\xA1kola = key in UTF-8\r\n"
                          "args = %1 \xE2\x86\x92 %2\r\n"));
  EXPECT_TRUE(t.Problems().empty());
  EXPECT_EQ(t.GetString("zebra"), zebra);
  EXPECT_EQ(t.GetString("\xC5\xA1kola"), "key in UTF-8");
  EXPECT_EQ(t.GetString("args", "\xC3\xA9", "\xC3\xB1"), "\xC3\xA9 \xE2\x86\x92 \xC3\xB1");
}

TEST_F(StringTableTest, TheSamplePackTableIsClean) {
  const std::string pack = testsupport::SourceDir() + "/content";
  if (!testsupport::FileExists(pack + "/" + TStringTable::kDefaultPath))
    GTEST_SKIP() << "the sample content has no string table yet";
  // Replaces the temporary root for this test only; the next SetUp sets its own.
  fw::Content::SetRoot(pack);
  TStringTable t;
  EXPECT_TRUE(t.Load(TStringTable::kDefaultPath));
  for (const auto& p : t.Problems()) ADD_FAILURE() << p;
  EXPECT_TRUE(t.Has("windowtitle"));
}

}  // namespace
