#include "test_support.h"

#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Third-party libraries (SDL, fontconfig, the GL drivers) keep allocations for the whole
// process; only leaks in our own code should fail a test. Test processes and the game
// processes they start read the same suppressions.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" MORVANTO_TESTS_DIR "/lsan.supp:print_suppressions=0";
}

// The sanitizer runtime of this compiler guesses the bounds of a dynamic TLS block (the GL
// driver's libraries have them) from a header that the C library stopped writing: a block
// the allocator happens to place 16 bytes past a page boundary gets bounds read from the
// allocator's own chunk header, and the leak check at exit crashes scanning them ("Tracer
// caught signal 11"). Whether it happens depends on the heap layout only, so one test fails
// every time in one environment and never in another. Those blocks are ordinary heap chunks
// reachable from the thread's block vector, so the leak check still sees everything they
// point to without the runtime tracking them. The game's sanitized build says the same.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {
// Every test process draws offscreen and opens no sound card unless a test asks for one.
// CTest runs as many tests as there are cores, and the software GL driver would start one
// rasterising thread per core in each of them (and in each game they start): two each keep
// the machine from drowning in threads, and give the same pixels.
struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
  }
} gTestEnvironment;
}  // namespace

namespace testsupport {

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// Folders made for this process, removed when it ends (MORVANTO_KEEP_TEST_DIRS keeps them
// for a look after a failure).
struct TempDirs {
  std::vector<std::string> dirs;
  pid_t owner = ::getpid();
  ~TempDirs() {
    // A forked child (a death test) leaves them to the process that made them.
    if (std::getenv("MORVANTO_KEEP_TEST_DIRS") || ::getpid() != owner) return;
    for (const std::string& d : dirs) ::nftw(d.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
};
TempDirs gTempDirs;

}  // namespace

std::string MakeTempDir(const std::string& tag) {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/morvanto-" + tag + "-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  gTempDirs.dirs.push_back(buf.data());
  return std::string(buf.data());
}

void WriteFile(const std::string& path, const std::string& text) {
  // Create parent folders as needed.
  for (size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
  std::ofstream f(path, std::ios::binary);
  f << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string LogLine(const std::string& message) {
  std::string re = "(^|\n)";
  for (char c : message) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) re += '\\';
    re += c;
  }
  return re + "\n";
}

bool WriteSolidPng(const std::string& path, uint32_t argb, int w, int h) {
  WriteFile(path, "");  // makes the folders
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  SDL_FillRect(s, nullptr, argb);
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
}

bool NearColour(uint32_t argb, uint32_t rgb, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int a = int((argb >> shift) & 0xff), b = int((rgb >> shift) & 0xff);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

bool ReadPngPixels(const std::string& path, int* w, int* h, std::vector<uint32_t>* argb) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return false;
  *w = s->w;
  *h = s->h;
  argb->assign(size_t(s->w) * size_t(s->h), 0);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    std::copy(row, row + s->w, argb->begin() + ptrdiff_t(y) * s->w);
  }
  SDL_FreeSurface(s);
  return true;
}

void WriteSquareWav(const std::string& path, int ms) {
  const uint32_t samples = uint32_t(22050 * ms / 1000);
  std::string d = "RIFF";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) d += char((v >> (8 * i)) & 0xff); };
  auto u16 = [&](uint16_t v) { d += char(v & 0xff); d += char(v >> 8); };
  u32(36 + samples);
  d += "WAVEfmt ";
  u32(16); u16(1); u16(1); u32(22050); u32(22050); u16(1); u16(8);
  d += "data";
  u32(samples);
  for (uint32_t i = 0; i < samples; ++i) d += char((i / 25) % 2 ? 180 : 76);
  WriteFile(path, d);
}

std::string SourceDir() { return MORVANTO_SOURCE_DIR; }
std::string TestsDir() { return MORVANTO_TESTS_DIR; }

std::string GameBinary() {
  const char* bin = std::getenv("MORVANTO_BIN");
  return bin && *bin ? bin : MORVANTO_BIN_PATH;
}

ProcessResult RunCommand(const std::string& command, int timeoutSeconds) {
  ProcessResult r;
  // A sanitized child reports leaks of our code only, as the tests themselves do.
  const std::string env = "LSAN_OPTIONS=suppressions=" + TestsDir() + "/lsan.supp:print_suppressions=0 ";
  const std::string full = env + "timeout -k 5 " + std::to_string(timeoutSeconds) + " " + command + " 2>&1";
  FILE* p = ::popen(full.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = ::pclose(p);
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) r.exitCode = 128 + WTERMSIG(status);
  return r;
}

}  // namespace testsupport
