// The change watch over a set of files: quiet while nothing happens to them,
// told of every way a file can leave its place, and honest when it cannot
// watch.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/FileWatch.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(FileChangeWatch, SeesWhatMovesAFileAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder, const fs::path& file)> act;
    bool changed;
  };
  const std::vector<Case> cases = {
      {"nothing", [](const fs::path&, const fs::path&) {}, false},
      {"written to", [](const fs::path&, const fs::path& f) { std::ofstream(f, std::ios::app) << "more"; }, false},
      {"a sibling made", [](const fs::path& d, const fs::path&) { std::ofstream(d / "other") << "x"; }, false},
      {"deleted", [](const fs::path&, const fs::path& f) { fs::remove(f); }, true},
      {"renamed", [](const fs::path&, const fs::path& f) { fs::rename(f, f.string() + ".2"); }, true},
      {"made unreadable", [](const fs::path&, const fs::path& f) { ::chmod(f.c_str(), 0); }, true},
      {"its folder renamed", [](const fs::path& d, const fs::path&) { fs::rename(d, d.string() + ".2"); }, true},
      {"the folder above renamed",
       [](const fs::path& d, const fs::path&) { fs::rename(d.parent_path(), d.parent_path().string() + ".2"); },
       true},
  };
  testsupport::TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir.Path() / ("top" + std::to_string(++n)) / "inner";
    fs::create_directories(folder);
    const fs::path file = folder / "plate.spl";
    std::ofstream(file) << "x";
    host::FileChangeWatch watch;
    ASSERT_TRUE(watch.Add(file.string()));
    EXPECT_FALSE(watch.TakeChanged());
    c.act(folder, file);
    EXPECT_EQ(watch.TakeChanged(), c.changed);
    // Taken once: asked again, nothing new.
    EXPECT_FALSE(watch.TakeChanged());
  }
}

TEST(FileChangeWatch, ClearForgetsAndWhatCannotBeWatchedAlwaysCounts) {
  testsupport::TempDir dir;
  const fs::path file = dir.Path() / "a.spl";
  std::ofstream(file) << "x";
  host::FileChangeWatch watch;
  ASSERT_TRUE(watch.Add(file.string()));
  watch.Clear();
  fs::remove(file);
  EXPECT_FALSE(watch.TakeChanged());
  // A missing file or a relative path cannot be watched: the caller must
  // look every time, until the watch is cleared.
  EXPECT_FALSE(watch.Add(file.string()));
  EXPECT_TRUE(watch.TakeChanged());
  EXPECT_TRUE(watch.TakeChanged());
  EXPECT_FALSE(watch.Add("relative/a.spl"));
  watch.Clear();
  EXPECT_FALSE(watch.TakeChanged());
}

}  // namespace
