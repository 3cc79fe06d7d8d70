#pragma once
// Opening a file with another program: the desktop's default application for
// it, or a given program. Paths go to GIO or to the program's argument list
// as they are, never through a shell.
#include <string>

namespace host {

// 0 when the file was handed to its default application, -1 when the file
// does not exist or nothing could open it.
int OpenFileWithDefaultApplication(const std::string& path);

// Starts the executable program at application with the file's path as its
// one argument, without waiting for it; an empty application means the
// default one. 0 on success, -1 when the file does not exist, the program is
// not an executable regular file, or it cannot be started.
int OpenFileWithApplication(const std::string& path, const std::string& application);

// Test seam: replaces the launch after the arguments were checked (nothing is
// started while it is set; an empty application means the default one).
// Null restores the real launch. The opener answers 0 or -1.
using FileOpener = int (*)(const std::string& path, const std::string& application);
void SetFileOpener(FileOpener opener);

}  // namespace host
