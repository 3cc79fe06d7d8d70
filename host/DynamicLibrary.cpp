/*
 * Thin null-tolerant wrappers over the dl functions.
 */
#include "host/DynamicLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace host {

void* LoadLibraryAt(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file passes, while folders and devices
  // never reach dlopen.
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
}

void UnloadLibrary(void* handle) {
  if (handle) dlclose(handle);
}

void* LibrarySymbol(void* handle, const char* name) {
  if (!handle || !name) return nullptr;
  return dlsym(handle, name);
}

}  // namespace host
