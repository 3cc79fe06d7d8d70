#pragma once
// A temporary folder for one test, removed with everything in it afterwards:
// when it goes out of scope, or at exit for a folder still open then (a
// death test's child ends with std::exit, which runs no destructors of the
// test body, and would leave its folder behind).
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const;

 private:
  std::filesystem::path path_;
  pid_t maker_ = 0;  // the process that made the folder
};

// Folder where a test may leave files for a person to look at.
std::filesystem::path OutputDir();

}  // namespace testsupport
