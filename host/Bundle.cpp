/*
 * Keeps the program's identity in one static record and builds paths as plain text; SafeJoin does
 * not check that its result exists.
 */
#include "host/Bundle.h"

#include <unistd.h>

#include <climits>
#include <string_view>

namespace host {

namespace {
BundleInfo& Info() {
  static BundleInfo info;
  return info;
}
}  // namespace

void SetBundleInfo(const BundleInfo& info) { Info() = info; }
const BundleInfo& GetBundleInfo() { return Info(); }

std::string BundlePath() {
  char buf[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the string takes its length from the returned count.
  std::string path(buf, size_t(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string SafeJoin(const std::string& folder, const std::string& relative) {
  if (folder.empty() || relative.empty() || relative.front() == '/') return {};
  if (relative.find('\0') != std::string::npos) return {};
  std::string_view rest(relative);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    // Whole components are compared: "a/../b" is refused, while "a..b/c" passes.
    if (part == "..") return {};
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::string out = folder;
  if (out.back() != '/') out += '/';
  out += relative;
  return out;
}

}  // namespace host
