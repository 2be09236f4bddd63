// Player preferences: integers, strings and binary values, global (user -1) or per
// profile (user 0, 1, ...). Stored in one file in the preferences folder, written
// atomically with the previous good file kept as a backup (see docs/framework.md,
// "Preferences").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
// The folder the preferences live in (set by the platform from --prefs or the default).
// It is created, with its parents, at the first save. Setting it waits for a background
// write into the old one (TPrefs::FlushWrites).
void SetPrefsFolder(const std::string& dir);
const std::string& PrefsFolder();
}  // namespace fw

class TPrefs {
 public:
  // GetBinary's answer for a value that is absent (or not binary).
  static constexpr uint32_t kBinaryMissing = 0xffffffffu;
  // Profiles are kept in a vector; an index beyond this is refused as a caller's mistake.
  static constexpr int kMaxUsers = 256;

  // Where the values of the last load came from.
  enum class Source { kNone, kMain, kBackup };

  // Loads the file from the preferences folder (or its backup when the file is missing
  // or damaged), once a background write has finished. `load` false starts empty. A damaged file is renamed aside, logged, and
  // the store starts on defaults; a file sound but for holding more than kMaxUsers
  // profiles is renamed aside too, its global values and first kMaxUsers profiles kept
  // (and saved at once).
  explicit TPrefs(bool load = true);
  // Does not write: values set with the save flag off stay unsaved unless SavePrefs ran.
  // Waits for this store's background write.
  ~TPrefs();

  TPrefs(const TPrefs&) = delete;
  TPrefs& operator=(const TPrefs&) = delete;

  // Number of profiles: one more than the highest user index that holds any value.
  // Writing a value for index GetNumUsers() creates the next profile.
  int GetNumUsers() const;
  // Removes a profile; the profiles after it move down one index. Saves at once.
  void DeleteUser(int user);

  int GetInt(const std::string& key, int def, int user = -1) const;
  std::string GetStr(const std::string& key, const std::string& def, int user = -1) const;
  // With data null answers the stored size (0 when absent). With a buffer, copies the
  // value and answers 0 when the value exists and `size` equals its stored size;
  // otherwise copies nothing and answers a nonzero value: the stored size when the value
  // exists with another (nonzero) size, else kBinaryMissing. Callers ask the size first.
  uint32_t GetBinary(const std::string& key, void* data, uint32_t size, int user = -1) const;

  // Setters; with `save` true the whole store is written at once (pending values set
  // earlier with `save` false included), otherwise it is written at the next save.
  // Setting a key replaces its value whatever kind it had.
  void SetInt(const std::string& key, int value, int user = -1, bool save = true);
  void SetStr(const std::string& key, const std::string& value, int user = -1, bool save = true);
  void SetBinary(const std::string& key, const void* data, uint32_t size, int user = -1,
                 bool save = true);
  void Remove(const std::string& key, int user = -1, bool save = true);

  // Writes everything to disk (atomically), after a background write asked for earlier.
  // Answers false when the write failed; the values stay in memory and the file on disk
  // keeps its previous contents.
  bool SavePrefs();
  // The same write, as safe, made by a background thread: the file's bytes are made now,
  // from the values as they are, and the temporary file, its fsync, the backup, the
  // replacing rename and the folder's fsync follow off the calling thread, so that the
  // caller does not wait for the disk. One write runs at a time: a later save of any
  // store, a load, setting the folder, the store's end and the process's end (the
  // platform's shutdown, a fatal error, the exit) wait until it has finished. A failed
  // write is logged then, and its values count as unsaved again.
  void SavePrefsInBackground();
  // Waits until the background write, if one runs, has finished.
  static void FlushWrites();

  // True when values were changed since the last successful write (or load), or since a
  // background write was asked for.
  bool HasUnsavedChanges() const { return mDirty; }
  Source LoadedFrom() const { return mSource; }

  // The full paths of the preferences file and of its backup.
  static std::string FilePath();
  static std::string BackupPath();

 private:
  struct Value {
    enum Kind : uint8_t { kInt = 1, kStr = 2, kBin = 3 } kind = kInt;
    int32_t i = 0;
    std::string bytes;  // string or binary contents
  };
  using Table = std::map<std::string, Value>;
  const Value* Find(const std::string& key, int user) const;
  Table* TableFor(int user, bool create);
  void Put(const std::string& key, Value v, int user, bool save);
  void TrimUsers();
  // A table's contents changed: its encoding must be made again at the next save.
  void Changed(int user);
  bool Load();

  // The preferences file on disk as this store last loaded or wrote it. A file that still
  // matches is known to be sound: it becomes the backup at the next save without being
  // read and checked again.
  struct DiskFile {
    uint64_t dev = 0, ino = 0, size = 0;
    int64_t mtimeNs = 0, ctimeNs = 0;
    bool known = false;
    bool operator==(const DiskFile& o) const {
      return known && o.known && dev == o.dev && ino == o.ino && size == o.size &&
             mtimeNs == o.mtimeNs && ctimeNs == o.ctimeNs;
    }
  };

  // What a write has to say (kept for the waiting thread when written in the background),
  // and the write running in the background.
  struct Notes;
  struct Background;
  static Background* sBackground;
  // The durable write of the file made of `pieces`, in order: temporary file, fsync, the
  // current file kept as the backup, rename, the folder's fsync. `known` is the file as
  // this store last loaded or wrote it. Answers the new file's identity, unknown when the
  // write failed. It touches no store, so that the background thread can run it.
  static DiskFile WriteDurably(const std::vector<std::string_view>& pieces, DiskFile known,
                               Notes& notes);
  // Encodes what changed and answers the file's pieces (header first), which point into
  // `head` and the encoded tables.
  std::vector<std::string_view> MakeImage(std::string* head);

  // A table as the last save wrote it, and the checksum of those bytes: a save encodes
  // and checksums only the tables changed since (index 0 the global table, k + 1 profile k).
  struct Encoded {
    std::string bytes;
    std::vector<uint32_t> chunks;  // checksums of its pieces (see SavePrefs)
    uint32_t crc = 0;
    bool valid = false;
  };

  Table mGlobal;
  std::vector<Table> mUsers;
  std::vector<Encoded> mEncoded;
  DiskFile mOnDisk;
  bool mDirty = false;
  Source mSource = Source::kNone;
};
