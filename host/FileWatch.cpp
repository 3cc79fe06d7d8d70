#include "host/FileWatch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

// What makes a file leave its place: its own deletion or move, a change of
// its links or permissions; the same of any folder above it.
constexpr uint32_t kFileMask = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kFolderMask = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// What the path names and, when it is a symbolic link, the link itself (its
// removal moves nothing it points at).
bool WatchBoth(int fd, const std::string& path, uint32_t mask) {
  return ::inotify_add_watch(fd, path.c_str(), mask) >= 0 &&
         ::inotify_add_watch(fd, path.c_str(), mask | IN_DONT_FOLLOW) >= 0;
}

}  // namespace

FileChangeWatch::FileChangeWatch() { itsFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

FileChangeWatch::~FileChangeWatch() {
  if (itsFd >= 0) ::close(itsFd);
}

bool FileChangeWatch::Add(const std::string& path) {
  if (itsFd < 0 || path.empty() || path[0] != '/') {
    itsUnwatched = true;
    return false;
  }
  if (!WatchBoth(itsFd, path, kFileMask)) {
    itsUnwatched = true;
    return false;
  }
  // The folders above it: one of them renamed or removed moves the file.
  for (size_t slash = path.find_last_of('/'); slash != std::string::npos && slash > 0;
       slash = path.find_last_of('/', slash - 1)) {
    const std::string folder = path.substr(0, slash);
    if (!WatchBoth(itsFd, folder, kFolderMask)) {
      itsUnwatched = true;
      return false;
    }
  }
  return true;
}

void FileChangeWatch::Clear() {
  // A fresh instance drops every watch and every pending note at once.
  if (itsFd >= 0) ::close(itsFd);
  itsFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  itsUnwatched = false;
}

bool FileChangeWatch::TakeChanged() {
  if (itsFd < 0 || itsUnwatched) return true;
  bool changed = false;
  alignas(struct inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(itsFd, buffer, sizeof buffer);
    if (n > 0) {
      // Any note counts (IN_IGNORED follows a removed watch, IN_Q_OVERFLOW
      // lost notes): the caller looks again.
      changed = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) changed = true;
    break;
  }
  return changed;
}

}  // namespace host
