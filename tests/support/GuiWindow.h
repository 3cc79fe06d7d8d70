#pragma once
// What the tests in a real window share: finding the display, the device
// scale GTK was started with, pumping the main loop until a condition holds,
// capturing the window with ImageMagick's import and reading probe pixels.
// Header only: the test support library does not link the host layer.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/PngImage.h"
#include "host/Platform.h"

extern char** environ;

namespace testsupport {

// True with a display to open; keeps the accessibility bus out of the run.
inline bool DisplayForTests() {
  if (std::getenv("DISPLAY") == nullptr) return false;
  setenv("NO_AT_BRIDGE", "1", 1);
  return true;
}

// The scale GTK was asked for.
inline int RequestedScale() {
  const char* s = std::getenv("GDK_SCALE");
  return s != nullptr && std::atoi(s) > 1 ? std::atoi(s) : 1;
}

// Pumps the main loop until the condition holds; false after the deadline
// (10 seconds unless given).
inline bool PumpUntil(host::Platform& platform, const std::function<bool()>& condition, double seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!platform.DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Starts the command (looked up on the path) in a process of its own; -1
// when it could not start.
inline pid_t SpawnCommand(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Runs the command while the loop keeps handling its events, until the
// command has ended and the condition holds; a command still running at the
// deadline is ended.
inline bool RunCommandWhilePumping(host::Platform& platform, const std::vector<std::string>& args,
                                   const std::function<bool()>& condition, double seconds = 20) {
  const pid_t pid = SpawnCommand(args);
  if (pid < 0) return false;
  bool ended = false;
  const bool ok = PumpUntil(
      platform,
      [&] {
        if (!ended) {
          int status = 0;
          ended = waitpid(pid, &status, WNOHANG) == pid;
        }
        return ended && condition();
      },
      seconds);
  if (!ended) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  return ok;
}

// Captures the X window into the PNG file with ImageMagick's import.
inline bool Capture(uint64_t xid, const std::string& path) {
  const std::string id = std::to_string(xid);
  const std::string target = "png:" + path;
  const char* argv[] = {"import", "-window", id.c_str(), target.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The windows of this process shown on the display now (its alerts and
// menus included: each top-level window carries the process id).
inline int VisibleWindowCount() {
  const std::string command = "xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  int count = 0;
  char line[64];
  while (fgets(line, sizeof line, pipe) != nullptr) ++count;
  pclose(pipe);
  return count;
}

// A shell step for a script run beside the program: waits until this
// process shows more than `count` windows (an alert or a menu whose modal
// loop the test cannot pump), for at most 10 seconds.
inline std::string WaitForMoreWindows(int count) {
  return "for i in $(seq 200); do [ $(xdotool search --onlyvisible --pid " + std::to_string(getpid()) +
         " 2>/dev/null | wc -l) -gt " + std::to_string(count) + " ] && break; sleep 0.05; done";
}

struct Rgb {
  int r, g, b;
};

inline Rgb PixelAt(const host::RasterImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// Every channel within the tolerance, with both colours in the message.
inline ::testing::AssertionResult Within(Rgb got, Rgb want, int tolerance) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

}  // namespace testsupport
