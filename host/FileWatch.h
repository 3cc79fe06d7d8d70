#pragma once
// Tells whether a set of files may have been deleted, moved or renamed since
// it was last asked, without looking at each file: the kernel notes changes
// to the files and to the folders above them (inotify), and asking reads
// the notes once. A caller that must know where its files are checks them
// again only after a change.
#include <string>

namespace host {

class FileChangeWatch {
 public:
  FileChangeWatch();
  ~FileChangeWatch();
  FileChangeWatch(const FileChangeWatch&) = delete;
  FileChangeWatch& operator=(const FileChangeWatch&) = delete;

  // Watches the file (an absolute path) and every folder above it for
  // deletion, moving and changes of attributes (permissions, links). False
  // when it cannot be watched: TakeChanged then answers true until Clear.
  bool Add(const std::string& path);
  // Forgets every file; what was noted before is dropped.
  void Clear();
  // True when a watched file or folder changed since the last call (or
  // since Add, Clear), when the kernel's notes overflowed, or when a file
  // could not be watched. Reads the pending notes; never waits.
  bool TakeChanged();

 private:
  int itsFd = -1;
  bool itsUnwatched = false;
};

}  // namespace host
