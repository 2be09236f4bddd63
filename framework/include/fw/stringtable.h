// Localized texts by key, read from the content pack's string table (a UTF-8 text file
// of "key = text" lines; the format is described in docs/content.md, "String table").
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TStringTable {
 public:
  // The table the platform loads at start-up.
  static constexpr const char* kDefaultPath = "strings/strings.txt";
  // The answer for a key the table lacks.
  static constexpr const char* kMissing = "#####";

  TStringTable() = default;
  // Loads a string-table file (content path), replacing the current texts. Malformed lines
  // are skipped, logged and listed in Problems(); the good lines are kept. Answers false
  // when the file is missing or unreadable, or when any line was malformed.
  bool Load(const std::string& path);
  // Reads the table from text already in memory; `name` is used in messages.
  bool LoadFromText(const std::string& text, const std::string& name);

  // The text for `key` with "%1" ... "%5" replaced by the arguments (an empty argument
  // leaves nothing) and "%%" by "%"; exactly "#####" when the key is missing.
  std::string GetString(const std::string& key, const std::string& a1 = "",
                        const std::string& a2 = "", const std::string& a3 = "",
                        const std::string& a4 = "", const std::string& a5 = "") const;
  bool Has(const std::string& key) const;
  void Set(const std::string& key, const std::string& text) { mTexts[key] = text; }
  size_t Size() const { return mTexts.size(); }

  // A missing key is logged once per key, unless this switch is on: callers that look a
  // key up only to fall back on another turn it on around the first lookup.
  void SetQuietMissing(bool quiet) { mQuietMissing = quiet; }
  bool IsQuietMissing() const { return mQuietMissing; }

  // The problems found by the last load, each "file:line: reason".
  const std::vector<std::string>& Problems() const { return mProblems; }

 private:
  std::unordered_map<std::string, std::string> mTexts;
  std::vector<std::string> mProblems;
  bool mQuietMissing = false;
  mutable std::unordered_set<std::string> mReportedMissing;
};
