// Localized texts by key, read from the content pack's string table.
#pragma once

#include <string>
#include <unordered_map>

class TStringTable {
 public:
  TStringTable() = default;
  // Loads a string-table file (content path). Answers false when missing or malformed.
  bool Load(const std::string& path);
  // The text for `key` with "%1" ... "%5" replaced by the arguments; exactly "#####" when
  // the key is missing.
  std::string GetString(const std::string& key, const std::string& a1 = "",
                        const std::string& a2 = "", const std::string& a3 = "",
                        const std::string& a4 = "", const std::string& a5 = "") const;
  bool Has(const std::string& key) const;
  void Set(const std::string& key, const std::string& text) { mTexts[key] = text; }

 private:
  std::unordered_map<std::string, std::string> mTexts;
};
