#pragma once
// Loading shared libraries at run time (lazy binding, local symbols).
#include <string>

namespace host {

// Loads the library at that full path; null when it does not exist or
// cannot be loaded.
void* LoadLibraryAt(const std::string& path);
// Unloads a library loaded by LoadLibraryAt; null is ignored.
void UnloadLibrary(void* handle);
// Looks up a symbol; null when absent.
void* LibrarySymbol(void* handle, const char* name);

}  // namespace host
