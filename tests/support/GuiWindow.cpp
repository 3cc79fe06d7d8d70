// The window tests' helpers of GuiWindow.h, compiled once into the test
// support library.
#include "tests/support/GuiWindow.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

bool DisplayForTests() {
  if (std::getenv("DISPLAY") == nullptr) return false;
  // GTK reads this variable when it starts, so it must be set before the platform is created; it
  // keeps the accessibility bridge from loading.
  setenv("NO_AT_BRIDGE", "1", 1);
  return true;
}

int RequestedScale() {
  const char* s = std::getenv("GDK_SCALE");
  // Unset, non-numeric, zero and negative values all give 1; "2" gives 2.
  return s != nullptr && std::atoi(s) > 1 ? std::atoi(s) : 1;
}

bool PumpUntil(host::Platform& platform, const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
  // The condition is tested before the deadline, so one that already holds succeeds even with zero
  // seconds.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!platform.DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

pid_t SpawnCommand(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow the strings of args, which outlive the spawn call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // No shell is involved, so arguments need no quoting. The caller has to reap the returned pid.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

bool RunCommandWhilePumping(host::Platform& platform, const std::vector<std::string>& args,
                            const std::function<bool()>& condition, double seconds) {
  const pid_t pid = SpawnCommand(args);
  if (pid < 0) return false;
  bool ended = false;
  const bool ok = PumpUntil(
      platform,
      [&] {
        // Once waitpid has reaped the child its pid may be reused, so ended latches and stops
        // further waits. The condition is consulted only after the exit, whose status is ignored.
        if (!ended) {
          int status = 0;
          ended = waitpid(pid, &status, WNOHANG) == pid;
        }
        return ended && condition();
      },
      seconds);
  // Reached on a timeout with the command still running: it is terminated and reaped, leaving no
  // zombie.
  if (!ended) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  return ok;
}

bool Capture(uint64_t xid, const std::string& path) {
  const std::string id = std::to_string(xid);
  const std::string target = "png:" + path;
  const char* argv[] = {"import", "-window", id.c_str(), target.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  // Blocks without dispatching events, so the window should be drawn beforehand.
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int VisibleWindowCount() {
  const std::string command = "xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  int count = 0;
  // xdotool prints one short id per line, so each fgets reads a whole line and counts one window.
  char line[64];
  while (fgets(line, sizeof line, pipe) != nullptr) ++count;
  pclose(pipe);
  return count;
}

std::string WaitForMoreWindows(int count) {
  // At most 200 tries with 0.05 s pauses, so at least 10 s before giving up. Running out isn't
  // reported as a failure.
  return "for i in $(seq 200); do [ $(xdotool search --onlyvisible --pid " + std::to_string(getpid()) +
         " 2>/dev/null | wc -l) -gt " + std::to_string(count) + " ] && break; sleep 0.05; done";
}

::testing::AssertionResult Within(Rgb got, Rgb want, int tolerance) {
  // The tolerance is inclusive per channel: with 2, 100 matches 102 but not 103.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

}  // namespace testsupport
