// Saving the preferences against a plain durable write of the same bytes.
//
// A store like the game's: the global keys, and per profile a name, seven volumes, the
// mute flag and a 301,416-byte progress record. Each save changes the current profile's
// record and writes it through TPrefs::SetBinary with the save flag on, as every state
// change of a scene does. The plain side writes the same file image the way a careful
// program would: a temporary file written and fsync'ed, renamed over the file, and the
// folder fsync'ed. With 1 and 4 profiles; the two sides interleaved, round by round.
// Prints min and median ms per save and the ratios.
//
//   prefs_bench [--saves N] [--rounds R] [--dir FOLDER]   (FOLDER: where to write, /tmp)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_common.h"
#include "fw/prefs.h"

namespace {

const uint32_t kRecordSize = 301416;

bool DurableWrite(const std::string& folder, const std::string& bytes) {
  const std::string path = folder + "/plain.dat", temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  ok = ::fsync(dir) == 0 && ok;
  ::close(dir);
  return ok;
}

std::string ReadAll(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int saves = bench::ArgInt(argc, argv, "--saves", 10);
  const int rounds = bench::ArgInt(argc, argv, "--rounds", 7);
  std::string base = "/tmp";
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--dir")) base = argv[i + 1];
  std::string tmpl = base + "/prefs_bench.XXXXXX";
  if (!mkdtemp(&tmpl[0])) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string folder = tmpl;
  fw::SetPrefsFolder(folder);
  std::printf("%d rounds of %d saves in %s, load %s\n", rounds, saves, base.c_str(),
              bench::Load().c_str());
  std::printf("ms per save, min / median\n%9s %10s %18s %18s %12s\n", "profiles", "file bytes",
              "TPrefs save", "plain durable", "ratio");
  for (int profiles : {1, 4}) {
    TPrefs prefs(false);
    std::vector<char> record(kRecordSize);
    for (size_t i = 0; i < record.size(); ++i) record[i] = char((i * 131) >> 3);
    prefs.SetInt("current_user", 0, -1, false);
    prefs.SetInt("fullscreen", 0, -1, false);
    for (int u = 0; u < profiles; ++u) {
      prefs.SetStr("user_name", "Player " + std::to_string(u), u, false);
      for (int c = 0; c < 7; ++c) prefs.SetInt("volume_" + std::to_string(c), 649, u, false);
      prefs.SetInt("sound_enabled", 1, u, false);
      prefs.SetBinary("game_state", record.data(), kRecordSize, u, false);
    }
    prefs.SavePrefs();
    uint32_t change = 0;
    auto save = [&] {
      ++change;
      std::memcpy(&record[(change * 4093) % (kRecordSize - 4)], &change, 4);
      prefs.SetBinary("game_state", record.data(), kRecordSize, 0, true);
    };
    save();
    const std::string image = ReadAll(TPrefs::FilePath());
    const auto ms = bench::Interleave(rounds, saves,
                                      {save, [&] { DurableWrite(folder, image); }});
    const bench::Stats layer = bench::Summarise(ms[0]), plain = bench::Summarise(ms[1]);
    std::printf("%9d %10zu %18s %18s %12s\n", profiles, image.size(), bench::Cell(layer).c_str(),
                bench::Cell(plain).c_str(), bench::Ratio(layer, plain).c_str());
    std::fflush(stdout);
  }
  std::system(("rm -rf '" + folder + "'").c_str());
  return 0;
}
