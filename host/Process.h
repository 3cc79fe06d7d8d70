#pragma once
// Starting other programs of the program's own bundle.
#include <string>

namespace host {

// True when the path names an existing executable regular file.
bool IsExecutableFile(const std::string& path);
// Starts the program at that path without a shell and without waiting for
// it (no arguments besides its own path); false when it cannot start.
bool SpawnDetached(const std::string& path);

}  // namespace host
