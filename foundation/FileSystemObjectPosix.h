#pragma once
// POSIX helpers shared by the file-system object's source files. Paths are
// UTF-8 byte strings. Nothing here follows a symbolic link at the last
// component unless stated.
#include <string>
#include <vector>

namespace fsposix {

// Seconds between 1 January 1970 and 1 January 2001 (UTC).
inline constexpr double kUnixTo2001 = 978307200.0;

// The name as a path component: "/" (which no component can hold) as ":".
std::string NameToComponent(const std::string& name);
// "/a/b" -> "/a"; "/a" -> "/"; "/" -> "" (no parent).
std::string ParentPath(const std::string& path);
// "/a/b" -> "b"; "/" -> "".
std::string LastComponent(const std::string& path);
// folder + "/" + component, without doubling the root's "/".
std::string JoinPath(const std::string& folder, const std::string& component);
// An absolute path without repeated or trailing "/" (the root stays "/");
// empty for a relative or empty path.
std::string NormalisePath(const std::string& path);
// The path is one NormalisePath gives back as it is.
bool IsNormalPath(const std::string& path);

// The entry exists (lstat; a dangling link exists).
bool EntryExists(const std::string& path);
bool IsDirectoryEntry(const std::string& path);    // not following a link
bool IsSymlinkEntry(const std::string& path);
// A directory that is the root of a mount.
bool IsMountRoot(const std::string& path);
// The mount point that holds an existing path; empty when it cannot be had.
std::string MountPointOf(const std::string& path);
// The name of a volume at a mount point: the last component, or the name of
// the start-up volume for "/".
std::string VolumeNameOfMountPoint(const std::string& mountPoint);
// Directory mount points, in the order of the mount table.
std::vector<std::string> MountedVolumes();

struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a directory, not a link to one
};
// One level of a folder (without "." and ".."); false when it cannot be read.
bool ListFolder(const std::string& path, std::vector<FolderEntry>* entries);

// Removes an item and, for a folder, everything in it, never following a
// link. 0 or the errno of the first failure.
int RemoveTree(const std::string& path);
// Gives every folder and file below (and including) path write permission
// for its owner, never following a link.
void UnlockTree(const std::string& path);
// Copies an item (a folder with everything in it; links as links) to a new
// path, which must not exist. 0 or an errno; a failed copy leaves nothing.
int CopyTree(const std::string& source, const std::string& destination);
// Creates a new empty file exclusively (no link followed), mode 0600.
// 0 or the errno (EEXIST when the name is taken).
int CreateExclusiveFile(const std::string& path);

}  // namespace fsposix
