#include "tests/support/TempDir.h"

#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace testsupport {

namespace {

// The folders open now with the process that made each, removed at exit if
// still open. A forked child (a death test's "fast" style) exits with its
// parent's folders in the list: only the exiting process's own go.
std::mutex gOpenMutex;
std::set<std::pair<pid_t, std::filesystem::path>>* gOpen = nullptr;

void RemoveOpenFolders() {
  std::lock_guard<std::mutex> lock(gOpenMutex);
  if (gOpen == nullptr) return;
  const pid_t self = getpid();
  for (const auto& [maker, p] : *gOpen) {
    if (maker != self) continue;
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
  }
  gOpen->clear();
}

}  // namespace

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "spirelle-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  std::lock_guard<std::mutex> lock(gOpenMutex);
  if (gOpen == nullptr) {
    // Kept to the end of the process: the exit handler reads it.
    gOpen = new std::set<std::pair<pid_t, std::filesystem::path>>;
    std::atexit(RemoveOpenFolders);
  }
  maker_ = getpid();
  gOpen->insert({maker_, path_});
}

std::filesystem::path TempDir::operator/(const std::string& name) const { return path_ / name; }

TempDir::~TempDir() {
  {
    std::lock_guard<std::mutex> lock(gOpenMutex);
    if (gOpen != nullptr) gOpen->erase({maker_, path_});
  }
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path OutputDir() {
  const char* env = std::getenv("SPIRELLE_TEST_OUTPUT");
  std::filesystem::path p = env && *env ? env : std::filesystem::current_path() / "test-output";
  std::filesystem::create_directories(p);
  return p;
}

}  // namespace testsupport
