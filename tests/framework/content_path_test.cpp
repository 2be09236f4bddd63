// Content paths stay inside the content folder.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/texture.h"
#include "test_support.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Each test works on a small pack built on disk, with other files planted beside it, and asks the
// content and texture calls about paths relative to the pack. A path inside must resolve to its
// full path below the pack; one that leads out must resolve to an empty string and leave a line in
// the log. SetUp makes the files first, then sets the content root and the log file that the calls
// under test share. TearDown removes the tree only after a pass, so a failed test leaves its files
// on disk.
class ContentPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mRoot = testsupport::MakeTempDir("content");
    // With an empty root the paths below would start at the top of the file system, as in /pack
    // and /secret.txt, so the set-up stops here.
    ASSERT_FALSE(mRoot.empty());
    mContent = mRoot + "/pack";
    WriteFile(mContent + "/scripts/main.lua", "-- main");
    WriteFile(mContent + "/top.txt", "top");
    WriteFile(mRoot + "/secret.txt", "outside the pack");
    // The full path of pack2 begins with the full path of pack, so a prefix comparison that
    // ignores the separator would count this file as inside.
    WriteFile(mRoot + "/pack2/x.txt", "a sibling whose name starts like the pack");
    ::mkdir((mContent + "/emptydir").c_str(), 0755);
    fw::Content::SetRoot(mContent + "/");  // a trailing slash is tolerated
    mLog = mRoot + "/log.txt";
    ASSERT_TRUE(fw::SetLogFile(mLog));
  }
  void TearDown() override {
    if (!HasFailure()) {
      // The error code overload reports a failed removal here instead of throwing out of the
      // tear-down.
      std::error_code ec;
      std::filesystem::remove_all(mRoot, ec);
    }
  }
  std::string Log() {
    // Lines still held in a buffer would be absent from the file, and the searches for a refusal
    // would then miss them.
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
  // Neither a/b nor dir exists in the pack, so resolving doesn't depend on the disk having the
  // path. In a/b/../../top.txt two steps down and two up cancel out, which leaves top.txt.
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
  // What counts is the depth reached on the way: scripts/../../secret.txt goes to 1, back to 0,
  // then above the pack. Backslashes count as separators here too, so \etc\passwd is absolute.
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
    // The log must quote the path as the caller gave it, backslashes included, not a tidied form.
    EXPECT_NE(log.find("Refused content path '" + path + "'"), std::string::npos) << log;
    // Several of these files do exist on disk, so the false answer comes from the refusal and not
    // from a missing file.
    EXPECT_FALSE(TFile::Exists(path));
    // A starting value shows whether a refused read has cleared or filled the caller's string.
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
    // Exists is narrower than Resolve: a folder such as scripts lies inside the pack and still
    // gives false.
    EXPECT_EQ(TFile::Exists(c.path), c.exists);
  }
  std::string data;
  EXPECT_TRUE(fw::Content::ReadFile("scripts\\..\\top.txt", &data));
  EXPECT_EQ(data, "top");
}

TEST_F(ContentPathTest, LinksWorkWhileTheyStayInsideAndAreRefusedWhenTheyLeadOut) {
  ASSERT_TRUE(testsupport::WriteSolidPng(mContent + "/images/red.png", 0xffff0000u));
  ASSERT_TRUE(testsupport::WriteSolidPng(mRoot + "/outside.png", 0xff00ff00u));
  struct Link {
    const char* name;    // in the pack
    std::string target;  // as the link holds it
  };
  // A relative target counts from the folder holding the link. So ../top.txt in scripts/ lands on
  // the pack's own top.txt, while ../secret.txt at the top of the pack lands outside it.
  const std::vector<Link> links = {
      {"same.txt", "top.txt"},
      {"scripts/up.txt", "../top.txt"},
      {"code", "scripts"},
      {"images/alias.png", "red.png"},
      {"full.txt", mContent + "/top.txt"},  // an absolute target inside the pack
      {"leak.txt", "../secret.txt"},
      {"passwd", "/etc/passwd"},
      {"above", ".."},
      {"sibling", "../pack2"},  // a folder whose name starts like the pack's
      {"images/outside.png", "../../outside.png"},
      {"dangling.txt", "../nothing-here.txt"},
  };
  for (const Link& l : links)
    ASSERT_EQ(::symlink(l.target.c_str(), (mContent + "/" + l.name).c_str()), 0) << l.name;

  struct Case {
    const char* path;
    const char* resolved;  // relative to the pack, or null when refused
  };
  const Case inside[] = {
      {"same.txt", "top.txt"},
      {"scripts/up.txt", "top.txt"},
      {"code/main.lua", "scripts/main.lua"},
      {"full.txt", "top.txt"},
      {"images/alias.png", "images/red.png"},
  };
  for (const Case& c : inside) {
    SCOPED_TRACE(c.path);
    // The result names the file the link leads to, not the link: same.txt comes back as top.txt.
    EXPECT_EQ(fw::Content::Resolve(c.path), mContent + "/" + c.resolved);
    EXPECT_TRUE(TFile::Exists(c.path));
  }
  std::string data;
  EXPECT_TRUE(fw::Content::ReadFile("code/../same.txt", &data));
  EXPECT_EQ(data, "top");
  EXPECT_TRUE(TTexture::Get("images/alias.png", 0));
  EXPECT_EQ(Log().find("Refused"), std::string::npos) << Log();

  // The text of these paths never climbs above the pack; above/secret.txt has no dots to climb
  // with at all. Only following the links on disk shows where they end.
  const char* outside[] = {"leak.txt", "passwd", "above/secret.txt", "sibling/x.txt",
                           "images/outside.png", "code/../leak.txt"};
  for (const char* path : outside) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(fw::SetLogFile(mLog));
    EXPECT_EQ(fw::Content::Resolve(path), "");
    EXPECT_NE(Log().find(std::string("Refused content path '") + path +
                         "': it leads outside the content folder"),
              std::string::npos)
        << Log();
    EXPECT_FALSE(TFile::Exists(path));
    data = "untouched";
    EXPECT_FALSE(fw::Content::ReadFile(path, &data));
    EXPECT_EQ(data, "untouched");
  }
  EXPECT_FALSE(TTexture::Get("images/outside.png", 0));
  // A link to nothing names nothing: it reads as a missing file.
  EXPECT_FALSE(TFile::Exists("dangling.txt"));
  EXPECT_FALSE(fw::Content::ReadFile("dangling.txt", &data));

  // A content folder that is itself reached through a link is judged by what it really is.
  const std::string alias = mRoot + "/pack-link";
  ASSERT_EQ(::symlink(mContent.c_str(), alias.c_str()), 0);
  fw::Content::SetRoot(alias);
  // The root was given as pack-link, yet the expected path is spelled with the real folder, the
  // same form that the links' targets resolve to.
  EXPECT_EQ(fw::Content::Resolve("same.txt"), mContent + "/top.txt");
  EXPECT_EQ(fw::Content::Resolve("leak.txt"), "");
}

}  // namespace
