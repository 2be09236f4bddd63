#include "fw/prefs.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include <zlib.h>

#include "fw/debug.h"

// File layout (all integers little-endian):
//   header  "MVPREFS\0" magic (8), u32 version, u32 payload length, u32 CRC-32 of payload
//   payload u32 profile count N, then N + 1 tables: the global one first, then profile
//           0 .. N-1. A table is u32 entry count, then per entry: u8 kind (1 int, 2 string,
//           3 binary), u32 key length, key bytes, and either an i32 (int) or u32 length +
//           bytes (string, binary).
// The file must be exactly header + payload long; anything else is damage.

namespace fw {
namespace {
std::string gPrefsFolder = ".";
}

void SetPrefsFolder(const std::string& dir) {
  TPrefs::FlushWrites();
  gPrefsFolder = dir.empty() ? "." : dir;
  while (gPrefsFolder.size() > 1 && gPrefsFolder.back() == '/') gPrefsFolder.pop_back();
}

const std::string& PrefsFolder() { return gPrefsFolder; }
}  // namespace fw

// A write's log lines go to the log at once on the thread that owns the log, and are kept
// on the background thread until the thread that waits for it writes them.
struct TPrefs::Notes {
  explicit Notes(bool keep) : keep(keep) {}
  __attribute__((format(printf, 2, 3))) void Add(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    char line[1024];
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (keep) lines.push_back(line);
    else WriteDbg("%s", line);
  }
  void Write() {
    for (const std::string& line : lines) WriteDbg("%s", line.c_str());
    lines.clear();
  }
  bool keep;
  std::vector<std::string> lines;
};

namespace {

constexpr char kMagic[8] = {'M', 'V', 'P', 'R', 'E', 'F', 'S', '\0'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 20;

// CRC-32 (IEEE 802.3, as in zlib) of data[from..].
uint32_t Crc32(const std::string& data, size_t from) {
  const auto* bytes = reinterpret_cast<const Bytef*>(data.data()) + from;
  return uint32_t(crc32_z(crc32_z(0L, Z_NULL, 0), bytes, data.size() - from));
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

void SetU32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}

// Bounds-checked reader over the payload; every read fails once the data runs out.
struct Reader {
  const std::string& data;
  size_t pos;
  bool U8(uint8_t* v) {
    if (data.size() - pos < 1) return false;
    *v = uint8_t(data[pos++]);
    return true;
  }
  bool U32(uint32_t* v) {
    if (data.size() - pos < 4) return false;
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i) r |= uint32_t(uint8_t(data[pos + size_t(i)])) << (8 * i);
    pos += 4;
    *v = r;
    return true;
  }
  bool Bytes(uint32_t n, std::string* out) {
    if (data.size() - pos < n) return false;
    out->assign(data, pos, n);
    pos += n;
    return true;
  }
};

enum class ReadResult { kOk, kMissing, kDamaged, kUnreadable };

// `st`, when given, receives the identity of the file that was read.
ReadResult ReadWhole(const std::string& path, std::string* out, std::string* why,
                     struct stat* st = nullptr) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::kMissing;
    *why = std::strerror(errno);
    return ReadResult::kUnreadable;
  }
  if (st && ::fstat(fd, st) != 0) std::memset(st, 0, sizeof *st);
  out->clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = std::strerror(errno);
      ::close(fd);
      return ReadResult::kUnreadable;
    }
    if (n == 0) break;
    out->append(buf, size_t(n));
  }
  ::close(fd);
  return ReadResult::kOk;
}

bool FsyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p; each folder created is made durable in its parent.
template <typename Notes>
bool MakeFolders(const std::string& dir, Notes& notes) {
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i != dir.size() && dir[i] != '/') continue;
    const std::string part = dir.substr(0, i);
    if (::mkdir(part.c_str(), 0700) == 0) {
      FsyncPath(ParentOf(part), O_RDONLY | O_DIRECTORY);
    } else if (errno != EEXIST) {
      notes.Add("Preferences: cannot create folder '%s': %s", part.c_str(), std::strerror(errno));
      return false;
    }
  }
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What identifies a file's contents without reading them: the same inode, size and
// modification and change times.
template <typename DiskFile>
DiskFile IdentityOf(const struct stat& st) {
  DiskFile id;
  id.dev = uint64_t(st.st_dev);
  id.ino = uint64_t(st.st_ino);
  id.size = uint64_t(st.st_size);
  id.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.ctimeNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  id.known = st.st_ino != 0;
  return id;
}

template <typename DiskFile>
DiskFile IdentityOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return DiskFile();
  return IdentityOf<DiskFile>(st);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Renames a damaged file to "<path>.damaged-<n>" with the first free n; never deletes it
// and never replaces an earlier damaged copy.
template <typename Notes>
void SetAside(const std::string& path, Notes& notes) {
  for (int n = 1; n < 10000; ++n) {
    const std::string target = path + ".damaged-" + std::to_string(n);
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      FsyncPath(ParentOf(path), O_RDONLY | O_DIRECTORY);
      notes.Add("Preferences: damaged file set aside as '%s'", target.c_str());
      return;
    }
    if (errno == EEXIST) continue;
    // No hard links on this file system: rename onto a name checked to be free.
    if (Exists(target)) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) {
      FsyncPath(ParentOf(path), O_RDONLY | O_DIRECTORY);
      notes.Add("Preferences: damaged file set aside as '%s'", target.c_str());
    } else {
      notes.Add("Preferences: cannot set aside damaged file '%s': %s", path.c_str(),
                std::strerror(errno));
    }
    return;
  }
  notes.Add("Preferences: cannot set aside damaged file '%s': too many damaged copies",
            path.c_str());
}

}  // namespace

namespace {

// How much of a file image could be used.
enum class Decoded {
  kWhole,
  // The file is sound but holds more profiles than a store keeps: the global table and
  // the first kMaxUsers profiles were decoded, the file itself counts as damaged.
  kFirstProfiles,
  kNothing,
};

// Checks a whole file image and decodes it; `why` says what is wrong when it is not whole.
template <typename Table, typename Value>
Decoded DecodeImage(const std::string& data, Table* global, std::vector<Table>* users,
                    std::string* why) {
  if (data.size() < kHeaderSize) {
    *why = "shorter than its header (" + std::to_string(data.size()) + " bytes)";
    return Decoded::kNothing;
  }
  if (std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
    *why = "not a preferences file (bad magic)";
    return Decoded::kNothing;
  }
  Reader head{data, 8};
  uint32_t version = 0, length = 0, crc = 0;
  head.U32(&version);
  head.U32(&length);
  head.U32(&crc);
  if (version != kVersion) {
    *why = "unsupported version " + std::to_string(version);
    return Decoded::kNothing;
  }
  if (uint64_t(length) + kHeaderSize != data.size()) {
    *why = "size " + std::to_string(data.size()) + " does not match the header (" +
           std::to_string(uint64_t(length) + kHeaderSize) + ")";
    return Decoded::kNothing;
  }
  if (Crc32(data, kHeaderSize) != crc) {
    *why = "checksum mismatch";
    return Decoded::kNothing;
  }
  Reader in{data, kHeaderSize};
  uint32_t numUsers = 0;
  if (!in.U32(&numUsers)) {
    *why = "bad profile count";
    return Decoded::kNothing;
  }
  // A file written elsewhere may hold more profiles than a store keeps; the ones a store
  // can hold are still the player's, so they are read and the rest left in the file.
  const bool tooMany = numUsers > uint32_t(TPrefs::kMaxUsers);
  const uint32_t kept = tooMany ? uint32_t(TPrefs::kMaxUsers) : numUsers;
  std::vector<Table> tables(size_t(kept) + 1);
  for (auto& table : tables) {
    uint32_t count = 0;
    if (!in.U32(&count)) {
      *why = "truncated table";
      return Decoded::kNothing;
    }
    for (uint32_t e = 0; e < count; ++e) {
      uint8_t kind = 0;
      uint32_t keyLen = 0;
      std::string key;
      Value v;
      if (!in.U8(&kind) || !in.U32(&keyLen) || !in.Bytes(keyLen, &key)) {
        *why = "truncated entry";
        return Decoded::kNothing;
      }
      if (kind == Value::kInt) {
        uint32_t raw = 0;
        if (!in.U32(&raw)) {
          *why = "truncated entry";
          return Decoded::kNothing;
        }
        v.kind = Value::kInt;
        v.i = int32_t(raw);
      } else if (kind == Value::kStr || kind == Value::kBin) {
        uint32_t len = 0;
        if (!in.U32(&len) || !in.Bytes(len, &v.bytes)) {
          *why = "truncated entry";
          return Decoded::kNothing;
        }
        v.kind = typename Value::Kind(kind);
      } else {
        *why = "unknown value kind " + std::to_string(kind);
        return Decoded::kNothing;
      }
      if (!table.emplace(std::move(key), std::move(v)).second) {
        *why = "duplicate key";
        return Decoded::kNothing;
      }
    }
  }
  if (!tooMany && in.pos != data.size()) {
    *why = "trailing bytes after the last table";
    return Decoded::kNothing;
  }
  *global = std::move(tables[0]);
  users->assign(std::make_move_iterator(tables.begin() + 1),
                std::make_move_iterator(tables.end()));
  if (!tooMany) return Decoded::kWhole;
  *why = std::to_string(numUsers) + " profiles, more than the " +
         std::to_string(TPrefs::kMaxUsers) + " a store keeps";
  return Decoded::kFirstProfiles;
}

}  // namespace

TPrefs::TPrefs(bool load) {
  if (load) Load();
}

std::string TPrefs::FilePath() { return fw::PrefsFolder() + "/prefs.dat"; }
std::string TPrefs::BackupPath() { return FilePath() + ".bak"; }

int TPrefs::GetNumUsers() const { return int(mUsers.size()); }

void TPrefs::TrimUsers() {
  while (!mUsers.empty() && mUsers.back().empty()) mUsers.pop_back();
  // Tables that are gone take their encoding with them, so a profile made again later is
  // never written from a stale one.
  if (mEncoded.size() > mUsers.size() + 1) mEncoded.resize(mUsers.size() + 1);
}

void TPrefs::Changed(int user) {
  const size_t k = size_t(user + 1);
  if (k < mEncoded.size()) mEncoded[k].valid = false;
}

void TPrefs::DeleteUser(int user) {
  if (user < 0 || user >= GetNumUsers()) {
    WriteDbg("Preferences: DeleteUser(%d) ignored: there are %d profiles", user, GetNumUsers());
    return;
  }
  mUsers.erase(mUsers.begin() + user);
  if (size_t(user + 1) < mEncoded.size()) mEncoded.erase(mEncoded.begin() + user + 1);
  TrimUsers();
  mDirty = true;
  SavePrefs();
}

const TPrefs::Value* TPrefs::Find(const std::string& key, int user) const {
  const Table* t = nullptr;
  if (user == -1) {
    t = &mGlobal;
  } else if (user >= 0 && user < GetNumUsers()) {
    t = &mUsers[size_t(user)];
  } else {
    return nullptr;
  }
  const auto it = t->find(key);
  return it == t->end() ? nullptr : &it->second;
}

TPrefs::Table* TPrefs::TableFor(int user, bool create) {
  if (user == -1) return &mGlobal;
  if (user < -1 || user >= kMaxUsers) {
    WriteDbg("Preferences: user index %d is out of range", user);
    return nullptr;
  }
  if (user >= GetNumUsers()) {
    if (!create) return nullptr;
    mUsers.resize(size_t(user) + 1);
  }
  return &mUsers[size_t(user)];
}

int TPrefs::GetInt(const std::string& key, int def, int user) const {
  const Value* v = Find(key, user);
  return (v && v->kind == Value::kInt) ? v->i : def;
}

std::string TPrefs::GetStr(const std::string& key, const std::string& def, int user) const {
  const Value* v = Find(key, user);
  return (v && v->kind == Value::kStr) ? v->bytes : def;
}

uint32_t TPrefs::GetBinary(const std::string& key, void* data, uint32_t size, int user) const {
  const Value* v = Find(key, user);
  const bool present = v && v->kind == Value::kBin;
  if (!data) return present ? uint32_t(v->bytes.size()) : 0;
  if (!present) return kBinaryMissing;
  const uint32_t stored = uint32_t(v->bytes.size());
  if (stored != size) return stored != 0 ? stored : kBinaryMissing;
  if (stored) std::memcpy(data, v->bytes.data(), stored);
  return 0;
}

void TPrefs::Put(const std::string& key, Value v, int user, bool save) {
  Table* t = TableFor(user, true);
  if (!t) return;
  (*t)[key] = std::move(v);
  Changed(user);
  mDirty = true;
  if (save) SavePrefs();
}

void TPrefs::SetInt(const std::string& key, int value, int user, bool save) {
  Value v;
  v.kind = Value::kInt;
  v.i = value;
  Put(key, std::move(v), user, save);
}

void TPrefs::SetStr(const std::string& key, const std::string& value, int user, bool save) {
  Value v;
  v.kind = Value::kStr;
  v.bytes = value;
  Put(key, std::move(v), user, save);
}

void TPrefs::SetBinary(const std::string& key, const void* data, uint32_t size, int user,
                       bool save) {
  if (!data && size) {
    WriteDbg("Preferences: SetBinary('%s') without data ignored", key.c_str());
    return;
  }
  Value v;
  v.kind = Value::kBin;
  if (size) v.bytes.assign(static_cast<const char*>(data), size);
  Put(key, std::move(v), user, save);
}

void TPrefs::Remove(const std::string& key, int user, bool save) {
  Table* t = TableFor(user, false);
  if (!t || t->erase(key) == 0) return;
  Changed(user);
  TrimUsers();
  mDirty = true;
  if (save) SavePrefs();
}

namespace {

// One table as it stands in the file: u32 entry count, then the entries in key order.
template <typename Table>
std::string EncodeTable(const Table& t) {
  size_t size = 4;
  for (const auto& [key, v] : t) size += 1 + 4 + key.size() + 4 + (v.kind == 1 ? 0 : v.bytes.size());
  std::string out;
  out.reserve(size);
  PutU32(out, uint32_t(t.size()));
  for (const auto& [key, v] : t) {
    out.push_back(char(v.kind));
    PutU32(out, uint32_t(key.size()));
    out += key;
    if (v.kind == 1) {
      PutU32(out, uint32_t(v.i));
    } else {
      PutU32(out, uint32_t(v.bytes.size()));
      out += v.bytes;
    }
  }
  return out;
}

// A table's encoding is checksummed in pieces of kChunk bytes. When a table is encoded
// again at its old size (a progress record with a few bytes changed, the common case),
// only the pieces that differ from the old encoding are checksummed again, and the
// table's checksum is put together from the pieces'.
constexpr size_t kChunk = 4096;

void Reencode(std::string fresh, std::string* bytes, std::vector<uint32_t>* chunks,
              uint32_t* crc) {
  static const uLong kChunkOp = crc32_combine_gen(z_off_t(kChunk));
  const bool sameSize = fresh.size() == bytes->size() && !chunks->empty();
  const size_t count = (fresh.size() + kChunk - 1) / kChunk;
  std::vector<uint32_t> fresher(count);
  uLong whole = crc32_z(0L, Z_NULL, 0);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = i * kChunk, len = std::min(kChunk, fresh.size() - at);
    if (sameSize && std::memcmp(fresh.data() + at, bytes->data() + at, len) == 0)
      fresher[i] = (*chunks)[i];
    else
      fresher[i] = uint32_t(crc32_z(0L, reinterpret_cast<const Bytef*>(fresh.data()) + at, len));
    whole = i == 0 ? fresher[i]
            : len == kChunk ? crc32_combine_op(whole, fresher[i], kChunkOp)
                            : crc32_combine(whole, fresher[i], z_off_t(len));
  }
  *bytes = std::move(fresh);
  *chunks = std::move(fresher);
  *crc = uint32_t(whole);
}

// Writes every piece, in order, however the kernel splits the writes.
bool WritePieces(int fd, std::vector<struct iovec> pieces) {
  size_t first = 0;
  while (first < pieces.size()) {
    const int count = int(std::min<size_t>(pieces.size() - first, IOV_MAX));
    const ssize_t n = ::writev(fd, &pieces[first], count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    size_t done = size_t(n);
    while (first < pieces.size() && done >= pieces[first].iov_len) done -= pieces[first++].iov_len;
    if (first < pieces.size()) {
      pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + done;
      pieces[first].iov_len -= done;
    }
  }
  return true;
}

}  // namespace

bool TPrefs::Load() {
  FlushWrites();
  Notes notes(false);
  mGlobal.clear();
  mUsers.clear();
  mEncoded.clear();
  mOnDisk = DiskFile();
  mSource = Source::kNone;
  const std::string paths[2] = {FilePath(), BackupPath()};
  for (int i = 0; i < 2; ++i) {
    std::string data, why;
    struct stat st;
    const ReadResult r = ReadWhole(paths[i], &data, &why, &st);
    if (r == ReadResult::kMissing) continue;
    if (r == ReadResult::kUnreadable) {
      WriteDbg("Preferences: cannot read '%s': %s", paths[i].c_str(), why.c_str());
      continue;
    }
    Table global;
    std::vector<Table> users;
    const Decoded decoded = DecodeImage<Table, Value>(data, &global, &users, &why);
    if (decoded == Decoded::kNothing) {
      WriteDbg("Preferences: '%s' is damaged (%s)", paths[i].c_str(), why.c_str());
      SetAside(paths[i], notes);
      continue;
    }
    mGlobal = std::move(global);
    mUsers = std::move(users);
    TrimUsers();
    mSource = i == 0 ? Source::kMain : Source::kBackup;
    if (i == 0) mOnDisk = IdentityOf<DiskFile>(st);
    if (i == 1) WriteDbg("Preferences: loaded the backup '%s'", paths[i].c_str());
    mDirty = false;
    if (decoded == Decoded::kFirstProfiles) {
      // The file is kept whole beside the store; what was read is written at once, so
      // that the next start finds it rather than an older backup.
      WriteDbg("Preferences: '%s' is damaged (%s); the first %d profiles are kept",
               paths[i].c_str(), why.c_str(), kMaxUsers);
      SetAside(paths[i], notes);
      mOnDisk = DiskFile();
      mDirty = true;
      SavePrefs();
    }
    return true;
  }
  WriteDbg("Preferences: no saved preferences in '%s', starting on defaults",
           fw::PrefsFolder().c_str());
  mDirty = false;
  return false;
}

std::vector<std::string_view> TPrefs::MakeImage(std::string* head) {
  // The payload is the profile count and the tables; only the tables changed since the
  // last save are encoded and checksummed again, and the file's checksum is put together
  // from theirs.
  mEncoded.resize(mUsers.size() + 1);
  head->assign(kMagic, sizeof kMagic);
  PutU32(*head, kVersion);
  PutU32(*head, 0);  // payload length
  PutU32(*head, 0);  // checksum
  PutU32(*head, uint32_t(mUsers.size()));
  uLong crc = crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(head->data()) + kHeaderSize, 4);
  uint64_t length = 4;
  std::vector<std::string_view> pieces{std::string_view()};
  for (size_t k = 0; k < mEncoded.size(); ++k) {
    Encoded& e = mEncoded[k];
    if (!e.valid) {
      Reencode(EncodeTable(k == 0 ? mGlobal : mUsers[k - 1]), &e.bytes, &e.chunks, &e.crc);
      e.valid = true;
    }
    crc = crc32_combine(crc, e.crc, z_off_t(e.bytes.size()));
    length += e.bytes.size();
    pieces.push_back(e.bytes);
  }
  SetU32(*head, 12, uint32_t(length));
  SetU32(*head, 16, uint32_t(crc));
  pieces[0] = *head;
  return pieces;
}

TPrefs::DiskFile TPrefs::WriteDurably(const std::vector<std::string_view>& pieces,
                                      DiskFile known, Notes& notes) {
  const std::string folder = fw::PrefsFolder();
  const std::string main = FilePath();
  const std::string backup = BackupPath();
  const std::string temp = main + ".tmp";
  if (!MakeFolders(folder, notes)) {
    notes.Add("Preferences: not saved, folder '%s' is unusable", folder.c_str());
    return DiskFile();
  }

  // 1. The new contents go to a temporary file in the same folder and reach the disk.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    notes.Add("Preferences: cannot write '%s': %s", temp.c_str(), std::strerror(errno));
    return DiskFile();
  }
  std::vector<struct iovec> vectors;
  for (std::string_view piece : pieces)
    vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
  bool ok = WritePieces(fd, std::move(vectors));
  ok = (::fsync(fd) == 0) && ok;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    notes.Add("Preferences: writing '%s' failed: %s", temp.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
    return DiskFile();
  }

  // 2. The current file, when it is sound, becomes the backup. A hard link keeps the main
  //    name present throughout; without hard links the file is renamed, and a load in the
  //    gap finds the backup. The file this store loaded or wrote itself, unchanged since,
  //    is known to be sound; any other is read and checked first.
  const DiskFile current = IdentityOf<DiskFile>(main);
  bool sound = current.known && current == known;
  if (!sound && current.known) {
    std::string data, why;
    Table g;
    std::vector<Table> u;
    if (ReadWhole(main, &data, &why) == ReadResult::kOk) {
      sound = DecodeImage<Table, Value>(data, &g, &u, &why) == Decoded::kWhole;
      if (!sound) {
        notes.Add("Preferences: '%s' is damaged (%s)", main.c_str(), why.c_str());
        SetAside(main, notes);
      }
    }
  }
  if (sound) {
    ::unlink(backup.c_str());
    if (::link(main.c_str(), backup.c_str()) != 0 && ::rename(main.c_str(), backup.c_str()) != 0)
      notes.Add("Preferences: cannot keep a backup of '%s': %s", main.c_str(), std::strerror(errno));
  }

  // 3. The new file replaces the old one in a single step, made durable in the folder.
  if (::rename(temp.c_str(), main.c_str()) != 0) {
    notes.Add("Preferences: cannot replace '%s': %s", main.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
    return DiskFile();
  }
  if (!FsyncPath(folder, O_RDONLY | O_DIRECTORY))
    notes.Add("Preferences: cannot flush folder '%s': %s", folder.c_str(), std::strerror(errno));
  return IdentityOf<DiskFile>(main);
}

bool TPrefs::SavePrefs() {
  FlushWrites();
  std::string head;
  Notes notes(false);
  const DiskFile written = WriteDurably(MakeImage(&head), mOnDisk, notes);
  if (!written.known) return false;
  mOnDisk = written;
  mDirty = false;
  return true;
}

// The write running in the background: the file's bytes, taken whole when it was asked
// for, and what it found.
struct TPrefs::Background {
  TPrefs* owner = nullptr;
  pid_t pid = 0;  // the process that started the thread (a forked child has no such thread)
  std::string image;
  DiskFile known, written;
  Notes notes{true};
  std::thread thread;
};

TPrefs::Background* TPrefs::sBackground = nullptr;

namespace {
// The process's end waits for the write too.
struct FlushAtExit {
  ~FlushAtExit() { TPrefs::FlushWrites(); }
} gFlushAtExit;
}  // namespace

void TPrefs::SavePrefsInBackground() {
  FlushWrites();
  std::string head;
  auto* b = new Background();
  b->owner = this;
  b->pid = ::getpid();
  b->known = mOnDisk;
  for (std::string_view piece : MakeImage(&head)) b->image.append(piece);
  mDirty = false;
  try {
    b->thread = std::thread([b] { b->written = WriteDurably({b->image}, b->known, b->notes); });
  } catch (const std::system_error& e) {
    // No thread to be had: the write is made here and now, as safe.
    b->notes.Add("Preferences: writing in the background is not possible (%s)", e.what());
    b->written = WriteDurably({b->image}, b->known, b->notes);
  }
  sBackground = b;
}

void TPrefs::FlushWrites() {
  Background* b = sBackground;
  if (!b) return;
  sBackground = nullptr;
  // In a forked child the thread is the parent's: the child neither waits for it nor
  // learns its outcome (its copy of the store never wrote).
  if (b->pid != ::getpid()) return;
  if (b->thread.joinable()) b->thread.join();
  b->notes.Write();
  if (b->written.known) {
    b->owner->mOnDisk = b->written;
  } else {
    b->owner->mDirty = true;
  }
  delete b;
}

TPrefs::~TPrefs() {
  if (sBackground && sBackground->owner == this) FlushWrites();
}
