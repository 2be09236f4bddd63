/*
 * Runs programs as child processes and drives X clients against a virtual server of its own.
 * ChildProcess forks and execs, then polls waitpid and remembers the end and its status. XSession
 * holds the server as such a child and learns its display number through a pipe, so Start must
 * succeed before the other calls make sense. Window operations then go through Run as command
 * lines with that DISPLAY, judged by exit code and output.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "test_support.h"

// The environment of this process: NAME=VALUE strings ended by a null pointer.
extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Exit status 3 gives 3; death by SIGKILL (9) gives 137.
int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& outputFile, std::string* error,
                         const std::vector<int>& keepFds) {
  if (argv.empty()) return false;
  // Everything the child needs is made before the fork: after it only system calls run.
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string var = *e;
    bool replaced = false;
    // Names are compared with their '=' included: DISPLAY=:7 compares 8 characters and leaves
    // DISPLAY_X=1 alone. Each entry of env must contain an '=', or the compared length wraps to 0
    // and every inherited variable counts as replaced.
    for (const std::string& o : env)
      if (var.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0) replaced = true;
    if (!replaced) vars.push_back(var);
  }
  vars.insert(vars.end(), env.begin(), env.end());
  // These arrays only point into argv and vars, so neither may change from here until the exec.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& v : vars) envp.push_back(const_cast<char*>(v.c_str()));
  envp.push_back(nullptr);
  // Makes the file and its folders, as the open below has no O_CREAT.
  WriteFile(outputFile, "");
  const int out = ::open(outputFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || in < 0) {
    if (error) *error = "cannot open " + outputFile;
    if (out >= 0) ::close(out);
    if (in >= 0) ::close(in);
    return false;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child dies with the test process, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died between fork and prctl, and then no death signal would come. A
    // changed parent id reveals that.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // Keeps the test's other descriptors out of the program. One listed in keepFds must also have
    // its close-on-exec flag cleared, or the exec closes it.
    for (int fd = 3; fd < 1024; ++fd) {
      bool keep = false;
      for (int k : keepFds) keep = keep || k == fd;
      if (!keep) ::close(fd);
    }
    ::execvpe(args[0], args.data(), envp.data());
    // Reached only when the exec failed. Start has returned true in the parent by then, so the
    // failure shows as exit status 127 and as text in the output file. _exit skips the exit
    // handlers and stream buffers copied from the test process.
    const char* why = std::strerror(errno);
    (void)!::write(2, "cannot run: ", 12);
    (void)!::write(2, why, std::strlen(why));
    ::_exit(127);
  }
  ::close(out);
  ::close(in);
  if (pid < 0) {
    if (error) *error = std::string("fork failed: ") + std::strerror(errno);
    return false;
  }
  // Overwrites the previous pid, so an earlier program has to be ended before Start is called
  // again.
  mPid = pid;
  mEnded = false;
  return true;
}

bool ChildProcess::Wait(int timeoutMs, int* status) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The child is asked before the clock, so a timeout of 0 still polls once. After the end has
  // been collected waitpid is not called again, and the stored status answers.
  while (!mEnded && mPid > 0) {
    int raw = 0;
    const pid_t r = ::waitpid(mPid, &raw, WNOHANG);
    if (r == mPid) {
      mEnded = true;
      mStatus = StatusOf(raw);
      break;
    }
    if (r < 0 || Clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (status) *status = mStatus;
  return mEnded;
}

bool ChildProcess::Running() { return mPid > 0 && !Wait(0, nullptr); }

void ChildProcess::Kill() {
  // A collected pid may already belong to another process, so it gets no signal.
  if (mPid <= 0 || mEnded) return;
  ::kill(mPid, SIGTERM);
  if (!Wait(3000, nullptr)) {
    ::kill(mPid, SIGKILL);
    // Collects the killed child, which would otherwise remain a zombie.
    Wait(10000, nullptr);
  }
}

bool XSession::Start(int width, int height, const std::string& dir, std::string* error) {
  // Xvfb picks the first display number nobody holds and writes it to this pipe once it
  // takes connections.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    if (error) *error = "no pipe";
    return false;
  }
  ::fcntl(fds[1], F_SETFD, 0);  // the server's end stays open across exec
  const std::string log = dir + "/xvfb.txt";
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const bool started = mServer.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                      screen, "-nolisten", "tcp", "-noreset"},
                                     {}, log, error, {fds[1]});
  ::close(fds[1]);
  // With our copy of the write end closed, read returns 0 once the server is gone.
  std::string number;
  const auto end = Clock::now() + std::chrono::seconds(60);
  // The number may arrive in pieces, so only the newline completes it: "1", then "2\n", gives :12.
  // Polling in slices of 200 ms keeps the deadline checked.
  while (started && Clock::now() < end && number.find('\n') == std::string::npos) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    char buf[16];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;  // the server ended without a display
    number.append(buf, size_t(n));
  }
  ::close(fds[0]);
  if (!started || number.find('\n') == std::string::npos) {
    // Does nothing if the server was not started, since its pid is still -1.
    mServer.Kill();
    if (error)
      *error = "Xvfb gave no display (tools/install-deps.sh installs it); its output: " + ReadFile(log);
    return false;
  }
  mDisplay = ":" + number.substr(0, number.find('\n'));
  return true;
}

std::pair<int, std::string> XSession::Run(const std::string& command, int timeoutSeconds) {
  // RunCommand puts timeout in front, which takes a program and not a shell assignment, so env
  // sets the variable.
  const ProcessResult r = RunCommand("env " + DisplayVariable() + " " + command, timeoutSeconds);
  return {r.exitCode, r.output};
}

std::string XSession::WaitForWindowOf(pid_t pid, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Searches at least once, even with a timeout of 0. A search has its own time limit in Run, so a
  // slow one can overrun timeoutMs.
  do {
    const auto r = Run("xdotool search --onlyvisible --pid " + std::to_string(pid));
    std::istringstream lines(r.second);
    std::string id;
    // Error text is mixed into the output, so the first word counts as a window id only if it is
    // all digits.
    if (r.first == 0 && (lines >> id) && id.find_first_not_of("0123456789") == std::string::npos)
      return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (Clock::now() < end);
  return "";
}

bool XSession::Geometry(const std::string& window, int* x, int* y, int* width, int* height) {
  const auto r = Run("xdotool getwindowgeometry --shell " + Quoted(window));
  if (r.first != 0) return false;
  int found = 0;
  std::istringstream lines(r.second);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    // For WIDTH=800, eq is 5 and the number is read from offset 6.
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") { *x = value; ++found; }
    else if (key == "Y") { *y = value; ++found; }
    else if (key == "WIDTH") { *width = value; ++found; }
    else if (key == "HEIGHT") { *height = value; ++found; }
  }
  // All four values are required; on false some of the outputs may already have been written.
  return found == 4;
}

bool XSession::Click(const std::string& window, int x, int y) {
  // Without --sync, which waits for the pointer to move and so stalls (some 15 s) when it
  // is there already, as on a second click at one place; the move and the click go to the
  // server in order on one connection, so the click lands where the pointer went.
  return Run("xdotool mousemove --window " + Quoted(window) + " " + std::to_string(x) + " " +
             std::to_string(y) + " click 1")
             .first == 0;
}

bool XSession::Move(const std::string& window, int x, int y) {
  return Run("xdotool mousemove --window " + Quoted(window) + " " + std::to_string(x) + " " +
             std::to_string(y))
             .first == 0;
}

bool XSession::Type(const std::string& text) {
  // At 40 ms a keystroke, Run's default limit of 30 s leaves room for about 750 characters.
  return Run("xdotool type --delay 40 " + Quoted(text)).first == 0;
}

bool XSession::Capture(const std::string& window, const std::string& dir, Frame* frame,
                       std::string* error) {
  // A fixed name, so each capture into the same dir replaces the last dump.
  const std::string dump = dir + "/window.xwd";
  const auto r = Run("xwd -silent -id " + Quoted(window) + " -out " + Quoted(dump));
  if (r.first != 0) {
    if (error) *error = "xwd failed: " + r.second;
    return false;
  }
  return LoadXwd(dump, frame, error);
}

}  // namespace testsupport
