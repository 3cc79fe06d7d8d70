/*
 * Answers the kernel release and the process id from the system, and a constant feature level.
 */
#include "host/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

namespace host {

double KernelVersion() {
  struct utsname u;
  if (uname(&u) != 0) return 0.0;
  char* end = nullptr;
  long major = std::strtol(u.release, &end, 10);
  if (end == u.release || major < 0) return 0.0;
  long minor = 0;
  if (*end == '.') {
    char* end2 = nullptr;
    minor = std::strtol(end + 1, &end2, 10);
    if (end2 == end + 1 || minor < 0) minor = 0;
    // The minor number has two decimals, so it is capped: 5.120 gives 5.99 and not 6.2.
    if (minor > 99) minor = 99;
  }
  return double(major) + double(minor) / 100.0;
}

double FeatureLevelVersion() { return 14.0; }

long long ProcessId() {
  pid_t pid = getpid();
  return pid > 0 ? (long long)pid : -1;
}

}  // namespace host
