/*
 * Walks and changes directory trees and answers questions about paths and mount points.
 * RemoveTree, UnlockTree and CopyTree open the folder that holds the item through OpenParentOf,
 * then hand that descriptor and the last name to a recursive helper: RemoveAt, UnlockAt or CopyAt.
 * The helpers address entries relative to open folders instead of by full path, so renaming a
 * folder higher up during a walk does not redirect it. ReadNames supplies the entries of one level
 * to the walks and to ListFolder. Nothing is kept between calls; failures travel back as errno
 * values, false or empty strings.
 */
#include "foundation/FileSystemObjectPosix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fsposix {

namespace {

// Name of the volume mounted at the root folder.
constexpr const char kStartupVolumeName[] = "Computer";

// Walks deeper than this are refused: every level holds one descriptor.
constexpr int kMaxDepth = 256;

// O_NOFOLLOW together with O_DIRECTORY makes the open fail for a symbolic link, so a walk cannot
// descend through one even if the entry changed after it was listed.
int OpenFolderAt(int parent, const char* name) {
  return openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in an open folder (the descriptor stays open and owned by the caller).
bool ReadNames(int folder, std::vector<FolderEntry>* entries) {
  // closedir closes the descriptor given to fdopendir, so a duplicate is handed over and the
  // caller's own stays usable.
  const int copy = dup(folder);
  if (copy < 0) return false;
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    close(copy);
    return false;
  }
  // A duplicate shares its read position with the original; without the rewind, a folder that was
  // already read would appear empty.
  rewinddir(dir);
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    FolderEntry item;
    item.name = entry->d_name;
    struct stat st;
    // Some file systems report no entry type. Only then is the extra fstatat made, and if it fails
    // the entry counts as not being a folder.
    if (entry->d_type == DT_DIR) {
      item.isFolder = true;
    } else if (entry->d_type == DT_UNKNOWN &&
               fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      item.isFolder = S_ISDIR(st.st_mode);
    }
    entries->push_back(std::move(item));
  }
  closedir(dir);
  return true;
}

// Tries a plain unlink first, which removes files and links without opening them, and descends
// only when the error suggests a folder. An entry already gone counts as removed.
int RemoveAt(int parent, const char* name, int depth) {
  if (unlinkat(parent, name, 0) == 0) return 0;
  if (errno == ENOENT) return 0;
  // Linux reports EISDIR when unlinking a folder, while POSIX names EPERM. EPERM can also mean a
  // file that may not be deleted; the open below tells the two apart, and its ENOTDIR is turned
  // back into EPERM.
  if (errno != EISDIR && errno != EPERM) return errno;
  if (depth >= kMaxDepth) return ELOOP;
  const int folder = OpenFolderAt(parent, name);
  if (folder < 0) return errno == ENOTDIR ? EPERM : errno;
  std::vector<FolderEntry> entries;
  int result = ReadNames(folder, &entries) ? 0 : errno;
  // One failure does not stop the loop: the remaining entries are still removed, and the first
  // error is the one returned. The names were collected beforehand, so deleting does not disturb
  // the directory read.
  for (const FolderEntry& entry : entries) {
    const int r = RemoveAt(folder, entry.name.c_str(), depth + 1);
    if (r != 0 && result == 0) result = r;
  }
  close(folder);
  if (result != 0) return result;
  return unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : errno;
}

void UnlockAt(int parent, const char* name, int depth) {
  struct stat st;
  if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) return;
  if (!S_ISDIR(st.st_mode)) {
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
      fchmodat(parent, name, (st.st_mode & 07777) | S_IWUSR, 0);
    return;
  }
  // The folder gets its permissions before its entries are visited, because reaching them by name
  // needs search permission on it. The change goes through the descriptor, so it applies to the
  // very folder that was opened.
  const int folder = OpenFolderAt(parent, name);
  if (folder < 0) return;
  if ((st.st_mode & (S_IWUSR | S_IXUSR | S_IRUSR)) != (S_IWUSR | S_IXUSR | S_IRUSR))
    fchmod(folder, (st.st_mode & 07777) | S_IRWXU);
  std::vector<FolderEntry> entries;
  if (depth < kMaxDepth && ReadNames(folder, &entries))
    for (const FolderEntry& entry : entries) UnlockAt(folder, entry.name.c_str(), depth + 1);
  close(folder);
}

int CopyFileData(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take less than it was offered: if 40000 of 65536 bytes are accepted, the next
    // round offers the remaining 25536 from offset 40000.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(to, buffer + done, size_t(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
  }
}

int CopyAt(int fromParent, const char* fromName, int toParent, const char* toName, int depth) {
  if (depth >= kMaxDepth) return ELOOP;
  struct stat st;
  if (fstatat(fromParent, fromName, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISLNK(st.st_mode)) {
    // readlinkat adds no terminating 0, so one byte is held back for it. A link that reports size
    // 0 gets room for 255 bytes instead; with a reported size of 10 the buffer is 12 and at most
    // 11 are read.
    std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : 255) + 2);
    const ssize_t n = readlinkat(fromParent, fromName, target.data(), target.size() - 1);
    if (n < 0) return errno;
    target[size_t(n)] = 0;
    return symlinkat(target.data(), toParent, toName) == 0 ? 0 : errno;
  }
  if (S_ISREG(st.st_mode)) {
    const int from = openat(fromParent, fromName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (from < 0) return errno;
    // O_EXCL makes an existing destination fail here, before the cleanup further down, so an item
    // that was already there is never removed.
    const int to = openat(toParent, toName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          st.st_mode & 0777);
    if (to < 0) {
      const int e = errno;
      close(from);
      return e;
    }
    int result = CopyFileData(from, to);
    if (result == 0) {
      // The times are set after the data, since writing would otherwise renew the modification
      // time. A failure to set them does not fail the copy.
      const timespec times[2] = {st.st_atim, st.st_mtim};
      futimens(to, times);
    }
    close(from);
    // Some file systems report a write error only at close, so its result counts too; after any
    // failure the partial file is unlinked.
    if (close(to) != 0 && result == 0) result = errno;
    if (result != 0) unlinkat(toParent, toName, 0);
    return result;
  }
  if (S_ISDIR(st.st_mode)) {
    const int from = OpenFolderAt(fromParent, fromName);
    if (from < 0) return errno;
    // The new folder starts as 0700 so that it can be filled even when the source is read-only;
    // the source's mode is applied once all entries are in.
    if (mkdirat(toParent, toName, 0700) != 0) {
      const int e = errno;
      close(from);
      return e;
    }
    const int to = OpenFolderAt(toParent, toName);
    int result = to < 0 ? errno : 0;
    std::vector<FolderEntry> entries;
    if (result == 0 && !ReadNames(from, &entries)) result = errno ? errno : EIO;
    for (size_t i = 0; result == 0 && i < entries.size(); ++i)
      result = CopyAt(from, entries[i].name.c_str(), to, entries[i].name.c_str(), depth + 1);
    if (to >= 0) {
      if (result == 0) fchmod(to, st.st_mode & 07777);
      close(to);
    }
    close(from);
    if (result != 0) RemoveAt(toParent, toName, 0);
    return result;
  }
  return ENOTSUP;  // devices, pipes and sockets are not copied
}

// Opens the folder that holds path and hands out the last component.
int OpenParentOf(const std::string& path, std::string* name) {
  const std::string parent = ParentPath(path);
  *name = LastComponent(path);
  // The root has neither parent nor name, so it ends here with EINVAL and can't be removed,
  // unlocked or copied as a tree.
  if (parent.empty() || name->empty()) {
    errno = EINVAL;
    return -1;
  }
  return open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Decodes the octal escapes of the mount table: "\040" gives 0*64 + 4*8 + 0 = 32, a space. A first
// digit of at most 3 keeps the value within one byte; other backslashes stay as they are.
std::string UnescapeMountField(const char* field) {
  std::string out;
  for (const char* p = field; *p; ++p) {
    if (p[0] == '\\' && p[1] >= '0' && p[1] <= '3' && p[2] >= '0' && p[2] <= '7' && p[3] >= '0' &&
        p[3] <= '7') {
      out += static_cast<char>((p[1] - '0') * 64 + (p[2] - '0') * 8 + (p[3] - '0'));
      p += 3;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

std::string NameToComponent(const std::string& name) {
  std::string component = name;
  for (char& c : component)
    if (c == '/') c = ':';
  return component;
}

std::string ParentPath(const std::string& path) {
  if (path.empty() || path == "/") return {};
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
  if (path.empty() || path == "/") return {};
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& component) {
  // Without this test an empty folder would turn "x" into "/x", an item in the root.
  if (folder.empty()) return {};
  if (component.empty()) return folder;
  if (folder.back() == '/') return folder + component;
  return folder + "/" + component;
}

bool IsNormalPath(const std::string& path) {
  const size_t n = path.size();
  if (n == 0 || path[0] != '/') return false;
  if (n == 1) return true;
  if (path[n - 1] == '/') return false;
  // No "//" (a plain loop: paths are short).
  for (size_t i = 1; i < n; ++i)
    if (path[i] == '/' && path[i - 1] == '/') return false;
  return true;
}

// Only slashes are tidied: "//a///b/" becomes "/a/b", while "." and ".." components stay.
std::string NormalisePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return {};
  // Most paths are normal already.
  if (IsNormalPath(path)) return path;
  std::string p;
  p.reserve(path.size());
  for (char c : path)
    if (c != '/' || p.empty() || p.back() != '/') p += c;  // "//" counts as "/"
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// False also covers a path that cannot be examined, for instance below a folder without search
// permission.
bool EntryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

bool IsDirectoryEntry(const std::string& path) {
  struct stat st;
  return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSymlinkEntry(const std::string& path) {
  struct stat st;
  return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsMountRoot(const std::string& path) {
  if (path.empty()) return false;
  if (path == "/") return true;
  struct statx sx;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE, &sx) != 0)
    return false;
  if (!S_ISDIR(sx.stx_mode)) return false;
  // The mask tells whether the kernel reports this attribute at all; only if it does is the flag
  // itself meaningful.
  if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  // Older kernels: a mount root lies on another device than its parent.
  struct stat self, parent;
  const std::string up = ParentPath(path);
  return lstat(path.c_str(), &self) == 0 && lstat(up.c_str(), &parent) == 0 && self.st_dev != parent.st_dev;
}

// realpath resolves links, including one at the end, so the answer is the volume where the item
// really lies. The climb ends at "/" at the latest, as IsMountRoot accepts it outright.
std::string MountPointOf(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string p = resolved;
  free(resolved);
  while (!p.empty() && !IsMountRoot(p)) p = ParentPath(p);
  return p;
}

std::string VolumeNameOfMountPoint(const std::string& mountPoint) {
  if (mountPoint == "/") return kStartupVolumeName;
  return LastComponent(mountPoint);
}

std::vector<std::string> MountedVolumes() {
  std::vector<std::string> volumes;
  FILE* table = std::fopen("/proc/self/mounts", "re");
  if (table == nullptr) {
    volumes.push_back("/");
    return volumes;
  }
  char line[4096];
  while (std::fgets(line, sizeof line, table)) {
    char* save = nullptr;
    if (strtok_r(line, " ", &save) == nullptr) continue;
    const char* target = strtok_r(nullptr, " ", &save);
    if (target == nullptr) continue;
    const std::string mountPoint = NormalisePath(UnescapeMountField(target));
    if (mountPoint.empty() || !IsDirectoryEntry(mountPoint)) continue;
    bool seen = false;
    // A mount point listed more than once is kept only at its first position.
    for (const std::string& v : volumes) seen = seen || v == mountPoint;
    if (!seen) volumes.push_back(mountPoint);
  }
  std::fclose(table);
  return volumes;
}

bool ListFolder(const std::string& path, std::vector<FolderEntry>* entries) {
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  const bool ok = ReadNames(folder, entries);
  close(folder);
  return ok;
}

int RemoveTree(const std::string& path) {
  std::string name;
  const int parent = OpenParentOf(path, &name);
  if (parent < 0) return errno;
  const int result = RemoveAt(parent, name.c_str(), 0);
  close(parent);
  return result;
}

void UnlockTree(const std::string& path) {
  std::string name;
  const int parent = OpenParentOf(path, &name);
  if (parent < 0) return;
  UnlockAt(parent, name.c_str(), 0);
  close(parent);
}

int CopyTree(const std::string& source, const std::string& destination) {
  std::string fromName, toName;
  const int from = OpenParentOf(source, &fromName);
  if (from < 0) return errno;
  const int to = OpenParentOf(destination, &toName);
  if (to < 0) {
    // errno is saved first because close may overwrite it.
    const int e = errno;
    close(from);
    return e;
  }
  const int result = CopyAt(from, fromName.c_str(), to, toName.c_str(), 0);
  close(from);
  close(to);
  return result;
}

int CreateExclusiveFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

}  // namespace fsposix
