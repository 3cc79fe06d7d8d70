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

// Applications are desktop entries here: a program's ".desktop" file.
// The file of the installed entry with that id ("org.example.App" or
// "org.example.App.desktop"); empty when the desktop knows none.
std::string FindDesktopApplication(const std::string& id);
// The file of the desktop's default application for files named with that
// extension (no dot); empty when there is none.
std::string FindDefaultApplicationForExtension(const std::string& extension);
// Opens the file with the application of the desktop entry file through
// GIO (the entry's command line is split by GIO, never given to a shell).
// 0 on success, -1 when the file does not exist, the entry cannot be read
// or the launch fails.
int OpenFileWithDesktopEntry(const std::string& path, const std::string& desktopFile);

// Test seam: replaces the launch after the arguments were checked (nothing is
// started while it is set; an empty application means the default one).
// Null restores the real launch. The opener answers 0 or -1.
using FileOpener = int (*)(const std::string& path, const std::string& application);
void SetFileOpener(FileOpener opener);

}  // namespace host
