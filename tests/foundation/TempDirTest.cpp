// The tests' temporary folders: a folder still open when a death test's
// child ends with std::exit (which runs no destructors of the test body) is
// removed at exit all the same, and a forked child never removes the
// folders its parent made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

TEST(TempDir, AFolderStillOpenAtExitGoesButNotTheParentsOwn) {
  testsupport::TempDir parent;
  const std::filesystem::path note = parent / "child-folder.txt";
  GTEST_FLAG_SET(death_test_style, "fast");
  // The child (a fork: the parent's folder is open in it too) makes its own
  // folder with a file in it, says where, and exits without unwinding.
  EXPECT_EXIT(
      {
        testsupport::TempDir child;
        std::ofstream(child / "kept.txt") << "x\n";
        std::ofstream(note) << child.Str();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  std::string childPath;
  std::ifstream(note) >> childPath;
  ASSERT_FALSE(childPath.empty());
  EXPECT_NE(childPath, parent.Str());
  EXPECT_FALSE(std::filesystem::exists(childPath)) << childPath;
  EXPECT_TRUE(std::filesystem::is_directory(parent.Path()));
}

TEST(TempDir, AFolderGoesWithItsObject) {
  std::filesystem::path path;
  {
    testsupport::TempDir dir;
    path = dir.Path();
    std::ofstream(dir / "a.txt") << "a\n";
    ASSERT_TRUE(std::filesystem::exists(path / "a.txt"));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
