// A real window for end-to-end tests: a virtual X server (Debian's Xvfb) on a display
// number nobody else holds, programs started on it, clicks sent through it (xdotool) and
// its windows photographed (xwd). Everything started here ends with the object that
// started it, and also when the test process dies (the children are killed with it).
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "golden_frames.h"

namespace testsupport {

// A program started with fork and exec, its standard output and error going to a file.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Kills the program (SIGTERM, then SIGKILL) when it still runs.
  ~ChildProcess();

  // `env` adds to the test's environment or replaces its variables (NAME=VALUE). A file
  // descriptor listed in `keepFds` stays open in the program.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& outputFile, std::string* error,
             const std::vector<int>& keepFds = {});
  // Waits up to timeoutMs for the end; answers whether it ended, its exit status (128 +
  // signal when killed) in *status.
  bool Wait(int timeoutMs, int* status);
  bool Running();
  void Kill();
  pid_t Pid() const { return mPid; }

 private:
  pid_t mPid = -1;
  bool mEnded = false;
  int mStatus = -1;
};

class XSession {
 public:
  XSession() = default;
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Starts Xvfb with one screen of width x height x 24 on the first free display, its
  // output in dir/xvfb.txt. False with the reason (Xvfb missing: tools/install-deps.sh
  // installs it) in *error.
  bool Start(int width, int height, const std::string& dir, std::string* error);
  // ":N"
  const std::string& Display() const { return mDisplay; }
  // DISPLAY=:N, for a child's environment.
  std::string DisplayVariable() const { return "DISPLAY=" + mDisplay; }

  // Runs an X client command line on the display (through /bin/sh, with a time limit).
  std::pair<int, std::string> Run(const std::string& command, int timeoutSeconds = 30);
  // The first window whose _NET_WM_PID is `pid` and that is mapped, waiting for it up to
  // timeoutMs; "" when there is none by then.
  std::string WaitForWindowOf(pid_t pid, int timeoutMs);
  // A window's position on the screen and its size.
  bool Geometry(const std::string& window, int* x, int* y, int* width, int* height);
  // Moves the pointer to (x, y) of the window and clicks the left button.
  bool Click(const std::string& window, int x, int y);
  // Only moves the pointer there.
  bool Move(const std::string& window, int x, int y);
  // Types the text's characters into the window under the pointer (there is no window
  // manager: the keyboard focus follows the pointer).
  bool Type(const std::string& text);
  // What the window shows now.
  bool Capture(const std::string& window, const std::string& dir, Frame* frame, std::string* error);

 private:
  ChildProcess mServer;
  std::string mDisplay;
};

}  // namespace testsupport
