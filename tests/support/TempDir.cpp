#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace testsupport {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "spirelle-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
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
