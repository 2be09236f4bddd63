// Player preferences: integers, strings and binary values, global (user -1) or per
// profile (user 0, 1, ...). Stored in one file in the preferences folder.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fw {
// The folder the preferences live in (set by the platform from --prefs or the default).
void SetPrefsFolder(const std::string& dir);
const std::string& PrefsFolder();
}  // namespace fw

class TPrefs {
 public:
  // Loads the file from the preferences folder. `load` false starts empty.
  explicit TPrefs(bool load = true);
  ~TPrefs();

  // Number of profiles: one more than the highest user index that holds any value.
  int GetNumUsers() const;
  // Removes a profile; the profiles after it move down one index. Saves at once.
  void DeleteUser(int user);

  int GetInt(const std::string& key, int def, int user = -1) const;
  std::string GetStr(const std::string& key, const std::string& def, int user = -1) const;
  // With data null answers the stored size (0 when absent). With a buffer, copies the
  // value and answers 0 when the value exists and `size` equals its stored size;
  // otherwise copies nothing and answers the stored size (or 0xffffffff when absent).
  // Callers ask the size first.
  uint32_t GetBinary(const std::string& key, void* data, uint32_t size, int user = -1) const;

  // Setters; with `save` true the file is written at once, otherwise at the next save.
  void SetInt(const std::string& key, int value, int user = -1, bool save = true);
  void SetStr(const std::string& key, const std::string& value, int user = -1, bool save = true);
  void SetBinary(const std::string& key, const void* data, uint32_t size, int user = -1,
                 bool save = true);
  void Remove(const std::string& key, int user = -1, bool save = true);

  // Writes everything to disk (atomically). Answers false when the write failed.
  bool SavePrefs();

  // The full path of the preferences file.
  static std::string FilePath();

 private:
  struct Value {
    enum Kind : uint8_t { kInt = 1, kStr = 2, kBin = 3 } kind = kInt;
    int32_t i = 0;
    std::string bytes;  // string or binary contents
  };
  using Table = std::map<std::string, Value>;
  const Value* Find(const std::string& key, int user) const;
  void Put(const std::string& key, Value v, int user, bool save);
  bool Load();

  Table mGlobal;
  std::vector<Table> mUsers;
};
