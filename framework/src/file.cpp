#include "fw/file.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fw/debug.h"

namespace fw {
namespace {
std::string gRoot = ".";
std::string gRealRoot;  // the root after links, found when first needed

// The path after every link and "..", or "" when it does not exist (yet).
std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return "";
  std::string r(real);
  std::free(real);
  return r;
}

const std::string& RealRoot() {
  if (gRealRoot.empty()) gRealRoot = RealPath(gRoot);
  return gRealRoot;
}
}  // namespace

void Content::SetRoot(const std::string& dir) {
  gRoot = dir.empty() ? "." : dir;
  while (gRoot.size() > 1 && gRoot.back() == '/') gRoot.pop_back();
  gRealRoot.clear();
}

const std::string& Content::Root() { return gRoot; }

std::string Content::Resolve(const std::string& path) {
  if (path.empty()) return "";
  if (path[0] == '/' || path[0] == '\\') {
    WriteDbg("Refused content path '%s': absolute paths are not allowed", path.c_str());
    return "";
  }
  // Normalise the components; ".." may only climb within the content folder.
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(path);
  while (std::getline(in, part, '/')) {
    // Content written on other systems may use backslashes.
    std::string seg;
    for (char c : part) seg += (c == '\\') ? '/' : c;
    std::istringstream sub(seg);
    std::string p;
    while (std::getline(sub, p, '/')) {
      if (p.empty() || p == ".") continue;
      if (p == "..") {
        if (parts.empty()) {
          WriteDbg("Refused content path '%s': it leaves the content folder", path.c_str());
          return "";
        }
        parts.pop_back();
      } else {
        parts.push_back(p);
      }
    }
  }
  if (parts.empty()) return "";
  std::string out = gRoot;
  for (const auto& p : parts) out += "/" + p;
  // Links may point anywhere: what the path really names must lie inside what the content
  // folder really is. A path that names nothing yet is left as it is; opening it fails.
  const std::string real = RealPath(out);
  if (real.empty()) return out;
  const std::string& root = RealRoot();
  const bool inside = !root.empty() && real.size() > root.size() &&
                      real.compare(0, root.size(), root) == 0 &&
                      (real[root.size()] == '/' || root == "/");
  if (!inside) {
    WriteDbg("Refused content path '%s': it leads outside the content folder (to '%s')",
             path.c_str(), real.c_str());
    return "";
  }
  return real;
}

bool Content::ReadFile(const std::string& path, std::string* out) {
  const std::string full = Resolve(path);
  if (full.empty()) return false;
  std::ifstream f(full, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  *out = ss.str();
  return true;
}

}  // namespace fw

bool TFile::Exists(const std::string& path) {
  const std::string full = fw::Content::Resolve(path);
  if (full.empty()) return false;
  struct stat st;
  return ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
