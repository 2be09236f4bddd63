// The preference store: values, profiles, the save flag, and what survives damage and kills.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fw/debug.h"
#include "fw/prefs.h"
#include "test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

int CountDamaged(const std::string& dir) {
  int n = 0;
  for (const auto& name : ListDir(dir)) n += name.find(".damaged-") != std::string::npos;
  return n;
}

// A binary value whose every byte depends on the seed, so a mixed-up state is visible.
std::string Pattern(uint32_t seed, size_t size) {
  std::string s(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (auto& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = char(x & 0xff);
  }
  return s;
}

// A progress-record-sized value for the exit test.
const std::string& StateBlobForExit() {
  static const std::string blob = Pattern(5, 301416);
  return blob;
}

std::string GetBin(const TPrefs& p, const std::string& key, int user) {
  const uint32_t size = p.GetBinary(key, nullptr, 0, user);
  std::string out(size, '\0');
  if (size && p.GetBinary(key, &out[0], size, user) != 0) return "<read failed>";
  return out;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mRoot = testsupport::MakeTempDir("prefs");
    ASSERT_FALSE(mRoot.empty());
    // Parents missing on purpose: the store creates them.
    mDir = mRoot + "/data/publisher/morvanto";
    fw::SetPrefsFolder(mDir);
    mLog = mRoot + "/log.txt";
    ASSERT_TRUE(fw::SetLogFile(mLog));
  }
  void TearDown() override {
    if (!HasFailure()) {
      std::error_code ec;
      std::filesystem::remove_all(mRoot, ec);
    }
  }
  std::string Log() {
    fw::FlushLog();
    return ReadFile(mLog);
  }
  std::string mRoot, mDir, mLog;
};

TEST_F(PrefsTest, AllKindsRoundTripThroughANewObjectGloballyAndPerProfile) {
  const std::string big = Pattern(7, 301416);
  const std::string withNul("a\0b\0\xff", 5);
  {
    TPrefs p(true);
    EXPECT_EQ(p.LoadedFrom(), TPrefs::Source::kNone);
    p.SetInt("current_user", 1);
    p.SetInt("min", INT_MIN);
    p.SetInt("max", INT_MAX);
    p.SetStr("title", "Zoo \xC5\xBEirafa \xE2\x98\x85");  // UTF-8 kept byte for byte
    p.SetBinary("blob", withNul.data(), uint32_t(withNul.size()));
    p.SetStr("user_name", "Anna", 0);
    p.SetInt("volume_0", 800, 0);
    p.SetStr("user_name", "", 1);  // an empty string is a value, not an absence
    p.SetInt("volume_0", -5, 1);
    p.SetBinary("game_state", big.data(), uint32_t(big.size()), 1);
    p.SetBinary("empty", "", 0, 1);
  }
  EXPECT_TRUE(FileExists(TPrefs::FilePath()));
  TPrefs q(true);
  EXPECT_EQ(q.LoadedFrom(), TPrefs::Source::kMain);
  EXPECT_EQ(q.GetNumUsers(), 2);
  EXPECT_EQ(q.GetInt("current_user", -1), 1);
  EXPECT_EQ(q.GetInt("min", 0), INT_MIN);
  EXPECT_EQ(q.GetInt("max", 0), INT_MAX);
  EXPECT_EQ(q.GetStr("title", ""), "Zoo \xC5\xBEirafa \xE2\x98\x85");
  EXPECT_EQ(GetBin(q, "blob", -1), withNul);
  EXPECT_EQ(q.GetStr("user_name", "?", 0), "Anna");
  EXPECT_EQ(q.GetInt("volume_0", 649, 0), 800);
  EXPECT_EQ(q.GetStr("user_name", "?", 1), "");
  EXPECT_EQ(q.GetInt("volume_0", 649, 1), -5);
  EXPECT_EQ(GetBin(q, "game_state", 1), big);
  EXPECT_EQ(q.GetBinary("empty", nullptr, 0, 1), 0u);
  // Scopes are separate: the global store has no "user_name", profile 0 no "game_state".
  EXPECT_EQ(q.GetStr("user_name", "Ombolo"), "Ombolo");
  EXPECT_EQ(q.GetBinary("game_state", nullptr, 0, 0), 0u);
  // A key read as another kind answers the default.
  EXPECT_EQ(q.GetInt("title", 42), 42);
  EXPECT_EQ(q.GetStr("max", "def"), "def");
  EXPECT_EQ(q.GetBinary("title", nullptr, 0), 0u);
  // Unknown profiles answer defaults.
  EXPECT_EQ(q.GetInt("volume_0", 649, 2), 649);
  EXPECT_EQ(q.GetInt("volume_0", 649, -2), 649);
}

std::string U32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char((v >> (8 * i)) & 0xff);
  return s;
}

// The file keeps its documented layout byte for byte, whatever the save does to be quick:
// files written by earlier builds stay readable and later ones read these. The checksums
// are the zlib CRC-32 of the payloads, worked out independently of this code.
TEST_F(PrefsTest, TheFileHasItsDocumentedLayoutByteForByte) {
  TPrefs p(false);
  p.SetInt("current_user", 1);
  p.SetStr("user_name", "Anna", 0);
  p.SetBinary("g", "\x01\x02\x03", 3, 0);
  const std::string payload = U32(1) +                                             // profiles
                              U32(1) + '\x01' + U32(12) + "current_user" + U32(1) +  // global
                              U32(2) + '\x03' + U32(1) + "g" + U32(3) + "\x01\x02\x03" +
                              '\x02' + U32(9) + "user_name" + U32(4) + "Anna";     // profile 0
  EXPECT_EQ(ReadFile(TPrefs::FilePath()),
            std::string("MVPREFS\0", 8) + U32(1) + U32(uint32_t(payload.size())) +
                U32(0xd86c52b5u) + payload);

  // A progress record of its real size: the same length and checksum as ever.
  const std::string record = Pattern(7, 301416);
  p.SetBinary("game_state", record.data(), uint32_t(record.size()), 0);
  const std::string file = ReadFile(TPrefs::FilePath());
  ASSERT_EQ(file.size(), 20u + payload.size() + 1 + 4 + 10 + 4 + record.size());
  EXPECT_EQ(file.substr(12, 8), U32(uint32_t(file.size() - 20)) + U32(0xe95082f3u));
  // A state change touches a few bytes of it.
  std::string changed = record;
  changed.replace(150000, 4, "ABCD");
  p.SetBinary("game_state", changed.data(), uint32_t(changed.size()), 0);
  EXPECT_EQ(ReadFile(TPrefs::FilePath()).substr(12, 8),
            U32(uint32_t(file.size() - 20)) + U32(0x81f0a850u));
  EXPECT_EQ(GetBin(TPrefs(true), "game_state", 0), changed);
}

TEST_F(PrefsTest, ReplacingAndRemovingValuesPersists) {
  {
    TPrefs p(false);
    p.SetStr("k", "text");
    p.SetInt("k", 5);  // replaces the string
    p.SetInt("gone", 1);
    p.Remove("gone");
    p.Remove("never-there");
  }
  TPrefs q(true);
  EXPECT_EQ(q.GetInt("k", 0), 5);
  EXPECT_EQ(q.GetStr("k", "none"), "none");
  EXPECT_EQ(q.GetInt("gone", -7), -7);
}

TEST_F(PrefsTest, ProfilesExistOnceWrittenAndTheCountFollowsTheHighestUsedIndex) {
  TPrefs p(false);
  EXPECT_EQ(p.GetNumUsers(), 0);
  p.SetInt("fullscreen", 1);  // global values make no profile
  EXPECT_EQ(p.GetNumUsers(), 0);
  // Creating a profile writes at index GetNumUsers().
  for (int i = 0; i < 3; ++i) {
    p.SetStr("user_name", "P" + std::to_string(i), p.GetNumUsers(), false);
    EXPECT_EQ(p.GetNumUsers(), i + 1);
  }
  // Reading never creates a profile.
  EXPECT_EQ(p.GetInt("x", 3, 7), 3);
  EXPECT_EQ(p.GetNumUsers(), 3);
  // Removing the last value of the last profile ends it.
  p.Remove("user_name", 2);
  EXPECT_EQ(p.GetNumUsers(), 2);
  // An index far out of range is refused rather than growing the store.
  p.SetInt("x", 1, 100000);
  p.SetInt("x", 1, -3);
  EXPECT_EQ(p.GetNumUsers(), 2);
  EXPECT_NE(Log().find("out of range"), std::string::npos);
}

TEST_F(PrefsTest, AWriteAtExactlyTheProfileLimitIsRefused) {
  TPrefs p(false);
  p.SetInt("x", 7, TPrefs::kMaxUsers, false);  // index 256: one past the last profile
  EXPECT_EQ(p.GetNumUsers(), 0);
  EXPECT_EQ(p.GetInt("x", -1, TPrefs::kMaxUsers), -1);
  EXPECT_NE(Log().find("user index 256 is out of range"), std::string::npos) << Log();
  p.SetInt("x", 7, TPrefs::kMaxUsers - 1, false);  // the last profile there can be
  EXPECT_EQ(p.GetNumUsers(), TPrefs::kMaxUsers);
  EXPECT_EQ(p.GetInt("x", -1, TPrefs::kMaxUsers - 1), 7);
  // And such a store saves and loads whole.
  ASSERT_TRUE(p.SavePrefs());
  TPrefs again(true);
  EXPECT_EQ(again.GetNumUsers(), TPrefs::kMaxUsers);
  EXPECT_EQ(CountDamaged(mDir), 0);
}

TEST_F(PrefsTest, DeletingAProfileShiftsTheLaterOnesDownAndSavesAtOnce) {
  struct Case {
    int del;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {0, {"B", "C", "D"}}, {1, {"A", "C", "D"}}, {3, {"A", "B", "C"}}, {4, {"A", "B", "C", "D"}},
      {-1, {"A", "B", "C", "D"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("delete " + std::to_string(c.del));
    {
      TPrefs p(false);
      const char* names[] = {"A", "B", "C", "D"};
      for (int i = 0; i < 4; ++i) {
        p.SetStr("user_name", names[i], i, false);
        p.SetInt("volume_0", 100 * i, i, false);
      }
      ASSERT_TRUE(p.SavePrefs());
      p.DeleteUser(c.del);  // no SavePrefs: deleting writes by itself
    }
    TPrefs q(true);
    ASSERT_EQ(q.GetNumUsers(), int(c.left.size()));
    for (int i = 0; i < q.GetNumUsers(); ++i) {
      EXPECT_EQ(q.GetStr("user_name", "?", i), c.left[size_t(i)]);
      // Every value of a profile moves with it.
      const int original = c.left[size_t(i)][0] - 'A';
      EXPECT_EQ(q.GetInt("volume_0", -1, i), 100 * original);
    }
    EXPECT_EQ(q.GetStr("user_name", "none", int(c.left.size())), "none");
  }
}

TEST_F(PrefsTest, BinaryValuesAreReadSizeFirst) {
  TPrefs p(false);
  const std::string v = Pattern(3, 1000);
  p.SetBinary("game_state", v.data(), uint32_t(v.size()), 0, false);
  p.SetBinary("empty", "", 0, 0, false);

  // Absent: size 0; a read into a buffer fails.
  char buf[1200];
  std::memset(buf, 0x5a, sizeof buf);
  EXPECT_EQ(p.GetBinary("missing", nullptr, 0, 0), 0u);
  EXPECT_EQ(p.GetBinary("missing", buf, 10, 0), TPrefs::kBinaryMissing);

  // The size question ignores the size argument.
  EXPECT_EQ(p.GetBinary("game_state", nullptr, 0, 0), 1000u);
  EXPECT_EQ(p.GetBinary("game_state", nullptr, 77, 0), 1000u);

  // A wrong size copies nothing and answers nonzero (the stored size).
  for (uint32_t wrong : {999u, 1001u, 0u}) {
    EXPECT_EQ(p.GetBinary("game_state", buf, wrong, 0), 1000u) << wrong;
    EXPECT_EQ(buf[0], 0x5a);
  }
  // The right size copies it all and answers 0.
  EXPECT_EQ(p.GetBinary("game_state", buf, 1000, 0), 0u);
  EXPECT_EQ(std::string(buf, 1000), v);
  EXPECT_EQ(buf[1000], 0x5a);  // nothing past the value

  // A stored empty value: size 0, read with 0 succeeds, with another size it fails.
  EXPECT_EQ(p.GetBinary("empty", nullptr, 0, 0), 0u);
  EXPECT_EQ(p.GetBinary("empty", buf, 0, 0), 0u);
  EXPECT_NE(p.GetBinary("empty", buf, 4, 0), 0u);
}

TEST_F(PrefsTest, TheSaveFlagOffLeavesTheDiskAloneUntilSavePrefs) {
  TPrefs p(true);
  p.SetStr("user_name", "New", 0, false);
  p.SetInt("volume_0", 800, 0, false);
  EXPECT_FALSE(FileExists(TPrefs::FilePath()));  // not even the folder's file is made
  EXPECT_TRUE(p.HasUnsavedChanges());
  EXPECT_EQ(TPrefs(true).GetNumUsers(), 0);

  ASSERT_TRUE(p.SavePrefs());
  EXPECT_FALSE(p.HasUnsavedChanges());
  const std::string saved = ReadFile(TPrefs::FilePath());
  EXPECT_EQ(TPrefs(true).GetStr("user_name", "?", 0), "New");

  // Later changes with the flag off leave the file byte for byte as it was ...
  p.SetInt("volume_1", 300, 0, false);
  p.SetBinary("game_state", "abc", 3, 0, false);
  p.Remove("user_name", 0, false);
  EXPECT_EQ(ReadFile(TPrefs::FilePath()), saved);
  // ... and a write with the flag on carries them along.
  p.SetInt("current_user", 0, -1, true);
  TPrefs q(true);
  EXPECT_EQ(q.GetInt("volume_1", -1, 0), 300);
  EXPECT_EQ(GetBin(q, "game_state", 0), "abc");
  EXPECT_EQ(q.GetStr("user_name", "gone", 0), "gone");

  // Destroying the store does not write pending values.
  {
    TPrefs r(true);
    r.SetInt("volume_2", 1, 0, false);
  }
  EXPECT_EQ(TPrefs(true).GetInt("volume_2", -1, 0), -1);
}

// A background save writes what SavePrefs writes, keeps the previous file as the backup the
// same way, and whatever comes next waits for it: a load, a later save (of any store,
// which then finds the background file as the one to keep), the store's end.
TEST_F(PrefsTest, ABackgroundSaveWritesWhatASaveWritesAndIsWaitedForByWhatFollows) {
  auto p = std::make_unique<TPrefs>(false);
  p->SetInt("n", 1, -1, true);
  const std::string first = ReadFile(TPrefs::FilePath());
  p->SetStr("user_name", "Bea", 0, false);
  p->SetBinary("game_state", "abc", 3, 0, false);
  p->SavePrefsInBackground();
  EXPECT_FALSE(p->HasUnsavedChanges()) << "the values are taken";
  p->SetInt("n", 2, -1, false);  // after the bytes were taken: not in this write
  TPrefs read(true);
  EXPECT_EQ(read.GetStr("user_name", "?", 0), "Bea") << "a load waits for the write";
  EXPECT_EQ(read.GetInt("n", 0), 1);
  const std::string background = ReadFile(TPrefs::FilePath());
  EXPECT_EQ(ReadFile(TPrefs::BackupPath()), first);
  EXPECT_FALSE(FileExists(TPrefs::FilePath() + ".tmp"));

  // The same values saved at once give the same bytes.
  p->SetInt("n", 1, -1, false);
  ASSERT_TRUE(p->SavePrefs());
  EXPECT_EQ(ReadFile(TPrefs::FilePath()), background);
  EXPECT_EQ(ReadFile(TPrefs::BackupPath()), background);

  // A save right after a background one comes after it: the background file is its backup.
  p->SetInt("n", 3, -1, false);
  p->SavePrefsInBackground();
  p->SetInt("n", 4, -1, true);
  EXPECT_EQ(TPrefs(true).GetInt("n", 0), 4);
  ::unlink(TPrefs::FilePath().c_str());
  EXPECT_EQ(TPrefs(true).GetInt("n", 0), 3);
  EXPECT_EQ(CountDamaged(mDir), 0);

  // The store's end waits for its write (under the address checker, a write that outlived
  // its store would touch freed memory when waited for).
  p->SetInt("n", 5, -1, false);
  p->SavePrefsInBackground();
  p.reset();
  TPrefs::FlushWrites();
  EXPECT_EQ(TPrefs(true).GetInt("n", 0), 5);
}

// The process's end waits for a background write: a child that saves in the background and
// then exits, or stops on a fatal error, at once leaves its values on disk. Its store is
// never destroyed, so that only the end of the process can wait for the write.
TEST_F(PrefsTest, TheProcessWaitsForABackgroundWriteBeforeItEnds) {
  for (const bool fatal : {false, true}) {
    SCOPED_TRACE(fatal ? "a fatal error" : "the exit");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alignas(TPrefs) static unsigned char storage[sizeof(TPrefs)];
      TPrefs* p = new (storage) TPrefs(false);
      const std::string& blob = StateBlobForExit();
      p->SetBinary("game_state", blob.data(), uint32_t(blob.size()), 0, false);
      p->SetInt("fatal", fatal, -1, false);
      p->SavePrefsInBackground();
      if (fatal) fw::FatalContentError("stopped");
      std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (fatal) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    TPrefs p(true);
    EXPECT_EQ(p.LoadedFrom(), TPrefs::Source::kMain);
    EXPECT_EQ(p.GetInt("fatal", -1), int(fatal));
    EXPECT_TRUE(GetBin(p, "game_state", 0) == StateBlobForExit());
  }
}

TEST_F(PrefsTest, EachSaveKeepsThePreviousFileAsBackup) {
  TPrefs p(false);
  p.SetInt("n", 1);
  EXPECT_FALSE(FileExists(TPrefs::BackupPath()));
  p.SetInt("n", 2);
  p.SetInt("n", 3);
  EXPECT_EQ(TPrefs(true).GetInt("n", 0), 3);
  // The backup is the state before the last write.
  ::unlink(TPrefs::FilePath().c_str());
  TPrefs fromBackup(true);
  EXPECT_EQ(fromBackup.LoadedFrom(), TPrefs::Source::kBackup);
  EXPECT_EQ(fromBackup.GetInt("n", 0), 2);
  EXPECT_NE(Log().find("backup"), std::string::npos);
  // Saving from there writes a new main file and keeps the backup.
  fromBackup.SetInt("n", 4);
  EXPECT_EQ(TPrefs(true).GetInt("n", 0), 4);
  EXPECT_EQ(TPrefs(true).LoadedFrom(), TPrefs::Source::kMain);
}

// A save keeps the current file as the backup without reading it again only when it is
// the file this store loaded or wrote; one written since by someone else is checked.
TEST_F(PrefsTest, AFileWrittenByAnotherStoreIsCheckedBeforeItBecomesTheBackup) {
  TPrefs mine(false);
  mine.SetInt("n", 1);
  TPrefs(true).SetInt("n", 2);  // another store, same folder
  mine.SetInt("n", 3);
  ::unlink(TPrefs::FilePath().c_str());
  EXPECT_EQ(TPrefs(true).GetInt("n", 0), 2);
  EXPECT_EQ(CountDamaged(mDir), 0);
}

TEST_F(PrefsTest, LeftoversOfAnInterruptedSaveDoNotMatter) {
  {
    TPrefs p(false);
    p.SetInt("n", 1);
    p.SetInt("n", 2);
  }
  // A half-written temporary file from a killed process.
  WriteFile(TPrefs::FilePath() + ".tmp", "MVPREFS\0half");
  TPrefs p(true);
  EXPECT_EQ(p.LoadedFrom(), TPrefs::Source::kMain);
  EXPECT_EQ(p.GetInt("n", 0), 2);
  p.SetInt("n", 3);
  EXPECT_EQ(TPrefs(true).GetInt("n", 0), 3);
  EXPECT_FALSE(FileExists(TPrefs::FilePath() + ".tmp"));
  EXPECT_EQ(CountDamaged(mDir), 0);
}

struct Damage {
  const char* name;
  std::function<std::string(const std::string&)> apply;
};

std::string Flip(std::string s, size_t at) {
  s.at(at) = char(s.at(at) ^ 0x10);  // throws (a test failure) when the file is short
  return s;
}

const std::vector<Damage>& Damages() {
  static const std::vector<Damage> list = {
      {"flipped byte in a value", [](const std::string& s) { return Flip(s, s.size() - 3); }},
      {"flipped byte in the magic", [](const std::string& s) { return Flip(s, 1); }},
      {"flipped byte in the version", [](const std::string& s) { return Flip(s, 8); }},
      {"flipped byte in the length", [](const std::string& s) { return Flip(s, 12); }},
      {"flipped byte in the checksum", [](const std::string& s) { return Flip(s, 17); }},
      {"truncated by one byte", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
      {"truncated to half", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
      {"truncated inside the header", [](const std::string& s) { return s.substr(0, 11); }},
      {"empty", [](const std::string&) { return std::string(); }},
      {"trailing junk", [](const std::string& s) { return s + "junk"; }},
      {"garbage", [](const std::string& s) { return Pattern(99, s.size()); }},
      {"text", [](const std::string&) { return std::string("current_user = 1\n"); }},
  };
  return list;
}

TEST_F(PrefsTest, ADamagedFileIsSetAsideLoggedAndDefaultsAreUsed) {
  for (const auto& d : Damages()) {
    SCOPED_TRACE(d.name);
    const std::string dir = mDir + "/" + std::to_string(&d - &Damages()[0]);
    fw::SetPrefsFolder(dir);
    {
      TPrefs p(false);
      p.SetStr("user_name", "Anna", 0);
      const std::string v = Pattern(5, 5000);
      p.SetBinary("game_state", v.data(), uint32_t(v.size()), 0);
    }
    ::unlink(TPrefs::BackupPath().c_str());  // no backup: defaults
    const std::string damaged = d.apply(ReadFile(TPrefs::FilePath()));
    WriteFile(TPrefs::FilePath(), damaged);
    ASSERT_TRUE(fw::SetLogFile(mLog));

    TPrefs p(true);
    EXPECT_EQ(p.LoadedFrom(), TPrefs::Source::kNone);
    EXPECT_EQ(p.GetNumUsers(), 0);
    EXPECT_EQ(p.GetStr("user_name", "Ombolo", 0), "Ombolo");
    EXPECT_EQ(p.GetBinary("game_state", nullptr, 0, 0), 0u);
    // Set aside untouched, never deleted, and said so in the log.
    EXPECT_FALSE(FileExists(TPrefs::FilePath()));
    const std::string aside = TPrefs::FilePath() + ".damaged-1";
    ASSERT_TRUE(FileExists(aside));
    EXPECT_EQ(ReadFile(aside), damaged);
    const std::string log = Log();
    EXPECT_NE(log.find("damaged"), std::string::npos) << log;
    EXPECT_NE(log.find(".damaged-1"), std::string::npos) << log;

    // The game goes on: the next save works, and a second damaged file is kept too.
    p.SetInt("n", 1);
    EXPECT_EQ(TPrefs(true).GetInt("n", 0), 1);
    ::unlink(TPrefs::BackupPath().c_str());
    WriteFile(TPrefs::FilePath(), "garbage");
    TPrefs again(true);
    EXPECT_EQ(again.GetInt("n", 0), 0);
    EXPECT_EQ(ReadFile(aside), damaged);
    EXPECT_EQ(ReadFile(TPrefs::FilePath() + ".damaged-2"), "garbage");
  }
}

// A sound file that holds `extra` empty profiles more than it did: the count in the
// payload raised, the tables appended, the length and checksum made right again.
std::string WithExtraProfiles(std::string file, uint32_t extra) {
  auto u32 = [&file](size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(file[at + size_t(i)])) << (8 * i);
    return v;
  };
  auto put = [&file](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
  };
  put(20, u32(20) + extra);
  file.append(size_t(extra) * 4, '\0');  // each an empty table
  put(12, uint32_t(file.size() - 20));
  uint32_t crc = 0xffffffffu;
  for (size_t i = 20; i < file.size(); ++i) {
    crc ^= uint8_t(file[i]);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
  }
  put(16, crc ^ 0xffffffffu);
  return file;
}

TEST_F(PrefsTest, AFileWithMoreProfilesThanAStoreKeepsIsSetAsideKeepingItsProfiles) {
  {
    TPrefs p(false);
    p.SetInt("current_user", 1);
    p.SetStr("user_name", "Anna", 0);
    p.SetStr("user_name", "Ben", 1);
    const std::string v = Pattern(5, 5000);
    p.SetBinary("game_state", v.data(), uint32_t(v.size()), 1);
  }
  ::unlink(TPrefs::BackupPath().c_str());
  // 2 + 254 profiles is exactly what a store keeps; one more is beyond it.
  const std::string atLimit = WithExtraProfiles(ReadFile(TPrefs::FilePath()), 254);
  WriteFile(TPrefs::FilePath(), atLimit);
  EXPECT_EQ(TPrefs(true).GetStr("user_name", "?", 1), "Ben");
  EXPECT_EQ(CountDamaged(mDir), 0);

  const std::string beyond = WithExtraProfiles(atLimit, 1);
  WriteFile(TPrefs::FilePath(), beyond);
  ASSERT_TRUE(fw::SetLogFile(mLog));
  TPrefs p(true);
  EXPECT_EQ(p.LoadedFrom(), TPrefs::Source::kMain);
  EXPECT_EQ(p.GetNumUsers(), 2);  // the empty ones end with the last profile holding a value
  EXPECT_EQ(p.GetInt("current_user", -1), 1);
  EXPECT_EQ(p.GetStr("user_name", "?", 0), "Anna");
  EXPECT_EQ(GetBin(p, "game_state", 1), Pattern(5, 5000));
  // The file is kept aside whole, and what was read is on disk for the next start.
  EXPECT_EQ(ReadFile(TPrefs::FilePath() + ".damaged-1"), beyond);
  EXPECT_NE(Log().find("257 profiles"), std::string::npos) << Log();
  TPrefs next(true);
  EXPECT_EQ(next.GetStr("user_name", "?", 1), "Ben");
  EXPECT_EQ(CountDamaged(mDir), 1);
}

TEST_F(PrefsTest, ADamagedFileFallsBackOnAGoodBackup) {
  for (const auto& d : Damages()) {
    SCOPED_TRACE(d.name);
    const std::string dir = mDir + "/" + std::to_string(&d - &Damages()[0]);
    fw::SetPrefsFolder(dir);
    {
      TPrefs p(false);
      p.SetStr("user_name", "Old", 0);
      p.SetStr("user_name", "New", 0);
    }
    WriteFile(TPrefs::FilePath(), d.apply(ReadFile(TPrefs::FilePath())));
    TPrefs p(true);
    EXPECT_EQ(p.LoadedFrom(), TPrefs::Source::kBackup);
    EXPECT_EQ(p.GetStr("user_name", "?", 0), "Old");  // at most the last write is lost
    EXPECT_EQ(CountDamaged(dir), 1);
  }
}

TEST_F(PrefsTest, DamagedFileAndBackupAreBothSetAside) {
  {
    TPrefs p(false);
    p.SetInt("n", 1);
    p.SetInt("n", 2);
  }
  WriteFile(TPrefs::FilePath(), Flip(ReadFile(TPrefs::FilePath()), 30));
  WriteFile(TPrefs::BackupPath(), Flip(ReadFile(TPrefs::BackupPath()), 30));
  TPrefs p(true);
  EXPECT_EQ(p.GetInt("n", 0), 0);
  EXPECT_TRUE(FileExists(TPrefs::FilePath() + ".damaged-1"));
  EXPECT_TRUE(FileExists(TPrefs::BackupPath() + ".damaged-1"));
  EXPECT_FALSE(FileExists(TPrefs::FilePath()));
  EXPECT_FALSE(FileExists(TPrefs::BackupPath()));
}

TEST_F(PrefsTest, AFileDamagedAfterLoadingIsSetAsideAtTheNextSaveNotKeptAsBackup) {
  TPrefs p(false);
  p.SetInt("n", 1);
  p.SetInt("n", 2);  // backup now holds n = 1
  WriteFile(TPrefs::FilePath(), "scribbled over");
  p.SetInt("n", 3);
  EXPECT_EQ(ReadFile(TPrefs::FilePath() + ".damaged-1"), "scribbled over");
  EXPECT_EQ(TPrefs(true).GetInt("n", 0), 3);
  ::unlink(TPrefs::FilePath().c_str());
  EXPECT_EQ(TPrefs(true).GetInt("n", 0), 1);  // the older good backup was kept
}

TEST_F(PrefsTest, SavingFailsCleanlyWhenTheFolderCannotBeMade) {
  WriteFile(mRoot + "/blocker", "a file where a folder should be");
  fw::SetPrefsFolder(mRoot + "/blocker/prefs");
  TPrefs p(false);
  p.SetInt("n", 1, -1, false);
  EXPECT_FALSE(p.SavePrefs());
  EXPECT_TRUE(p.HasUnsavedChanges());
  EXPECT_EQ(p.GetInt("n", 0), 1);  // still in memory
  // In the background: the failure is logged, and the values are unsaved again, once the
  // write has been waited for.
  p.SavePrefsInBackground();
  TPrefs::FlushWrites();
  EXPECT_TRUE(p.HasUnsavedChanges());
  EXPECT_EQ(p.GetInt("n", 0), 1);
  const std::string log = Log();
  const size_t once = log.find("not saved");
  ASSERT_NE(once, std::string::npos);
  EXPECT_NE(log.find("not saved", once + 1), std::string::npos) << log;
}

// The progress record the writer saves in state n: big enough that writing it takes a
// good share of each save, with n stamped on every 4 KiB page and in its length.
std::string StateBlob(uint32_t n) {
  static const std::string base = Pattern(11, 400000 + 977);
  std::string blob = base.substr(0, 400000 + n % 977);
  for (size_t at = 0; at + 4 <= blob.size(); at += 4096) std::memcpy(&blob[at], &n, 4);
  return blob;
}

// The child process: continues the counter found on disk and saves complete states in a
// loop, in turn through SavePrefs, a setter's write-through and the background writer,
// reporting each save through the pipe once it returned. Never returns.
[[noreturn]] void WriterLoop(int reportFd) {
  TPrefs p(true);
  uint32_t n = uint32_t(p.GetInt("counter", 0));
  for (;;) {
    ++n;
    const std::string blob = StateBlob(n);
    p.SetInt("counter", int(n), -1, false);
    p.SetStr("label", "state " + std::to_string(n), 0, false);
    p.SetBinary("game_state", blob.data(), uint32_t(blob.size()), 1, false);
    if (n % 3 == 1) {
      p.SavePrefs();
    } else if (n % 3 == 2) {
      p.SetInt("current_user", int(n % 4), -1, true);  // the write-through path
    } else {
      p.SavePrefsInBackground();  // on disk once the next save begins
    }
    if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(3);
  }
}

TEST_F(PrefsTest, AKillDuringAWriteLeavesTheLastCompleteStateReadable) {
  std::mt19937 rng(20240611);
  uint32_t lastReported = 0;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      WriterLoop(fds[1]);
    }
    ::close(fds[1]);
    // Let it finish a random number of saves, then kill it: at a random point, as soon
    // as a new file is being written, or as soon as the main file is replaced.
    const int saves = 1 + int(rng() % 6);
    uint32_t n = 0;
    for (int i = 0; i < saves; ++i) {
      ASSERT_EQ(::read(fds[0], &n, sizeof n), ssize_t(sizeof n));
      lastReported = n;
    }
    const int mode = round % 3;
    if (mode == 0) {
      ::usleep(useconds_t(rng() % 3000));
    } else if (mode == 1) {
      const std::string temp = TPrefs::FilePath() + ".tmp";
      for (int spin = 0; spin < 1000000 && !FileExists(temp); ++spin) {
      }
    } else {
      struct stat first, now;
      if (::stat(TPrefs::FilePath().c_str(), &first) == 0) {
        for (int spin = 0; spin < 1000000; ++spin) {
          if (::stat(TPrefs::FilePath().c_str(), &now) != 0 || now.st_ino != first.st_ino ||
              now.st_size != first.st_size || now.st_mtim.tv_nsec != first.st_mtim.tv_nsec)
            break;
        }
      }
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    while (::read(fds[0], &n, sizeof n) == ssize_t(sizeof n)) lastReported = n;
    ::close(fds[0]);

    // The state on disk is a complete one: every reported save, at most one more; of a
    // background save reported last, the write may not have finished.
    TPrefs p(true);
    ASSERT_EQ(p.LoadedFrom(), TPrefs::Source::kMain);
    const uint32_t got = uint32_t(p.GetInt("counter", -1));
    const uint32_t least = lastReported % 3 == 0 ? lastReported - 1 : lastReported;
    EXPECT_TRUE(got >= least && got <= lastReported + 1)
        << "got " << got << ", last reported " << lastReported;
    EXPECT_EQ(p.GetStr("label", "", 0), "state " + std::to_string(got));
    EXPECT_TRUE(GetBin(p, "game_state", 1) == StateBlob(got));
    if (got % 3 == 2) {
      EXPECT_EQ(p.GetInt("current_user", -1), int(got % 4));
    }
    lastReported = got;
  }
  // Kills never make a file look damaged.
  EXPECT_EQ(CountDamaged(mDir), 0);
  EXPECT_EQ(Log().find("damaged"), std::string::npos);
}

}  // namespace
