// The desktop's recent-documents store: a file noted through the host shows
// up in recently-used.xbel of the XDG data folder (a folder of the test's
// own, set by CTest before anything reads it).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/App.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RecentStore, ANotedFileIsListed) {
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data, nullptr) << "the test runs with a data folder of its own";
  const fs::path store = fs::path(data) / "recently-used.xbel";
  fs::create_directories(data);
  fs::remove(store);
  testsupport::TempDir dir;
  const fs::path file = dir / "Plate 7.spl";
  std::ofstream(file) << "x";

  host::gtk::GtkPlatform platform(true);
  if (!platform.HasDisplay()) GTEST_SKIP() << "the desktop's recent store needs a display";
  host::InstallPlatform(&platform);
  host::NoteRecentDocument(file.string());
  // Relative paths are not documents of the store.
  host::NoteRecentDocument("relative.spl");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  std::string text;
  while (std::chrono::steady_clock::now() < deadline) {
    platform.DispatchPending();
    text = fs::exists(store) ? ReadAll(store) : std::string();
    if (text.find("Plate%207.spl") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  host::InstallPlatform(nullptr);
  EXPECT_NE(text.find("file://" + dir.Str() + "/Plate%207.spl"), std::string::npos) << text;
  EXPECT_EQ(text.find("relative.spl"), std::string::npos);
}

}  // namespace
