// Content files. Every path that content or the game names is relative to the content
// folder; a path that would leave it (absolute, climbing out with "..", or through a
// symbolic link that points outside) is refused.
#pragma once

#include <string>
#include <vector>

namespace fw {

class Content {
 public:
  static void SetRoot(const std::string& dir);
  static const std::string& Root();
  // The full file-system path for a content path (after its links, when it exists), or ""
  // (with a log line) when the path is empty, absolute or leaves the content folder, by
  // name or through a link.
  static std::string Resolve(const std::string& path);
  static bool ReadFile(const std::string& path, std::string* out);
};

}  // namespace fw

class TFile {
 public:
  // True when the content path names an existing regular file inside the content folder.
  static bool Exists(const std::string& path);
};
