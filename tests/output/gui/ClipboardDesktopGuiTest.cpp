// The application clipboard on a real X display, with xclip playing the
// other program: copying an element offers exactly one flavour of our own,
// the Illustrator clipboard text under "dyn.ostype.AICB" (besides the
// targets every owner answers: TARGETS, TIMESTAMP and the like), and that
// text is a small Illustrator document with the fixed bounding box. The
// element copy itself stays inside the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/Clipboard.h"
#include "elements/CurveElement.h"
#include "framework/Application.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"
#include "output/ArtworkImport.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

// What every owner of the selection answers whatever it holds: these do
// not count as flavours offered.
const std::set<std::string> kStandardTargets = {"TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS",
                                                "DELETE", "INSERT_PROPERTY", "INSERT_SELECTION"};

class ClipboardDesktopGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "display did not open";
    host::InstallPlatform(platform.get());
    InstallArtworkImport();
    clipboard = std::make_unique<XClipboard>();
  }
  void TearDown() override {
    clipboard.reset();
    if (platform) host::InstallPlatform(nullptr);
    platform.reset();
  }

  // Runs xclip on the clipboard selection with the arguments, pumping the
  // main loop so that the program can answer it; its exit status, and its
  // output in the string.
  int RunXclip(std::vector<std::string> args, std::string* output) {
    std::vector<std::string> all = {"xclip", "-selection", "clipboard"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = (dir.Path() / "xclip.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xclip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    const bool ended = testsupport::PumpUntil(*platform, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -2;
    }
    std::ifstream in(outPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    *output = s.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
  }

  // The targets offered, less the standard ones.
  std::vector<std::string> OfferedFlavours() {
    std::string out;
    EXPECT_EQ(RunXclip({"-t", "TARGETS", "-o"}, &out), 0);
    std::vector<std::string> flavours;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && kStandardTargets.count(line) == 0) flavours.push_back(line);
    return flavours;
  }

  testsupport::TempDir dir;
  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<XClipboard> clipboard;
};

// A closed square of side 40 around (5, 5), stroked.
std::unique_ptr<XCurve> Square() {
  auto curve = std::make_unique<CurveDataObject>();
  curve->AllocateSegments(4);
  const PathPoint corners[4] = {{-15, -15}, {25, -15}, {25, 25}, {-15, 25}};
  for (int i = 0; i < 4; ++i) curve->GetSegments()[i] = output_test::Line(corners[i], corners[(i + 1) % 4]);
  curve->SetSegmentCount(4);
  curve->SetClosed(1);
  auto element = std::make_unique<XCurve>();
  const xPaintStyleObject pen = output_test::Pen(1, kPaintStroke, 1, 1);
  *element->itsPaintStyle = pen;
  auto* path = new SplinePoints(element.get(), 0, 1, &pen);
  path->SetMainCurve(curve.get(), true);
  path->UpdateBounds(element.get(), nullptr);
  element->NewSplineFromPoints(path);
  return element;
}

TEST_F(ClipboardDesktopGui, CopyOffersOneFlavourThatAnotherProgramReadsAsArtwork) {
  std::unique_ptr<XCurve> square = Square();
  clipboard->Clear();
  clipboard->PutScrap(kFlavorCurve, "", square.get(), 0);
  ASSERT_NE(clipboard->GetHeldElement(), nullptr);

  EXPECT_EQ(OfferedFlavours(), std::vector<std::string>{"dyn.ostype.AICB"});
  std::string text;
  ASSERT_EQ(RunXclip({"-t", "dyn.ostype.AICB", "-o"}, &text), 0);
  EXPECT_EQ(text.rfind("%!PS-Adobe-3.0\r", 0), 0u);
  EXPECT_NE(text.find("%%BoundingBox: -109 -109 109 109\r"), std::string::npos);
  ASSERT_GE(text.size(), 6u);
  EXPECT_EQ(text.substr(text.size() - 6), "%%EOF\r");
  // The program's own artwork paste reads the same text back through the
  // desktop (its paths are checked where the paste is).
  SizedBlock ours = clipboard->GetData(kFlavorIllustrator);
  ASSERT_NE(ours, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(ours), size_t(GetBlockSize(ours))), text);

  // Clear empties the desktop's clipboard: nothing of ours is offered.
  clipboard->Clear();
  EXPECT_TRUE(OfferedFlavours().empty());
  EXPECT_EQ(clipboard->GetHeldElement(), nullptr);
  square.reset();
}

}  // namespace
