// Content paths stay inside the content folder.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fw/debug.h"
#include "fw/file.h"
#include "test_support.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

class ContentPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mRoot = testsupport::MakeTempDir("content");
    ASSERT_FALSE(mRoot.empty());
    mContent = mRoot + "/pack";
    WriteFile(mContent + "/scripts/main.lua", "-- main");
    WriteFile(mContent + "/top.txt", "top");
    WriteFile(mRoot + "/secret.txt", "outside the pack");
    WriteFile(mRoot + "/pack2/x.txt", "a sibling whose name starts like the pack");
    ::mkdir((mContent + "/emptydir").c_str(), 0755);
    fw::Content::SetRoot(mContent + "/");  // a trailing slash is tolerated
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
  std::string mRoot, mContent, mLog;
};

TEST_F(ContentPathTest, PathsInsideTheFolderResolveBelowIt) {
  struct Case {
    const char* path;
    const char* resolved;  // relative to the content folder
  };
  const Case cases[] = {
      {"top.txt", "top.txt"},
      {"scripts/main.lua", "scripts/main.lua"},
      {"scripts/../top.txt", "top.txt"},
      {"a/b/../../top.txt", "top.txt"},
      {"./scripts//main.lua", "scripts/main.lua"},
      {"scripts\\main.lua", "scripts/main.lua"},
      {"scripts\\..\\top.txt", "top.txt"},
      {"scripts/./main.lua", "scripts/main.lua"},
      {"dir/", "dir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fw::Content::Resolve(c.path), mContent + "/" + c.resolved);
  }
  EXPECT_EQ(Log().find("Refused"), std::string::npos) << Log();
}

TEST_F(ContentPathTest, PathsThatLeaveTheFolderOrAreAbsoluteAreRefusedWithALogLine) {
  const std::vector<std::string> refused = {
      "..",
      "../secret.txt",
      "../pack2/x.txt",
      "scripts/../../secret.txt",
      "a/b/../../../secret.txt",
      "./../secret.txt",
      "..\\secret.txt",
      "scripts\\..\\..\\secret.txt",
      "/etc/passwd",
      "\\etc\\passwd",
      mRoot + "/secret.txt",
      mContent + "/top.txt",  // absolute even though it points inside
  };
  for (const auto& path : refused) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(fw::SetLogFile(mLog));
    EXPECT_EQ(fw::Content::Resolve(path), "");
    const std::string log = Log();
    EXPECT_NE(log.find("Refused content path '" + path + "'"), std::string::npos) << log;
    EXPECT_FALSE(TFile::Exists(path));
    std::string data = "untouched";
    EXPECT_FALSE(fw::Content::ReadFile(path, &data));
    EXPECT_EQ(data, "untouched");
  }
}

TEST_F(ContentPathTest, ExistsAnswersForRegularFilesInsideOnly) {
  struct Case {
    const char* path;
    bool exists;
  };
  const Case cases[] = {
      {"top.txt", true},
      {"scripts/main.lua", true},
      {"scripts/../top.txt", true},
      {"scripts\\main.lua", true},
      {"nested/../scripts/main.lua", true},  // a missing folder climbed out of again
      {"missing.txt", false},
      {"scripts/missing.lua", false},
      {"scripts", false},   // a folder is not a file
      {"emptydir", false},
      {"", false},
      {".", false},
      {"scripts/..", false},  // the content folder itself
      {"../secret.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(TFile::Exists(c.path), c.exists);
  }
  std::string data;
  EXPECT_TRUE(fw::Content::ReadFile("scripts\\..\\top.txt", &data));
  EXPECT_EQ(data, "top");
}

}  // namespace
