// The swatch palettes of the real program across two runs, on a display with
// a window manager (with_wm.sh under xvfb-run), each run in a child process
// through the program's entry, with configuration and data folders of the
// test's own:
// - a first run finds the palette of the user's palettes folder
//   ($XDG_DATA_HOME/spirelle/Swatch Palettes) and the bundled one in the
//   Window menu's palettes submenu, before a separator and the submenu's own
//   item; the palette chosen there with the pointer (F10 opens the menu bar)
//   opens a floating window listing its three swatches, each row showing its
//   colour in the capture; kept open for the next start, the program is
//   ended with Ctrl+Q;
// - the second run shows that palette's window again by itself, at the
//   place it had.
// Each step waits for its condition with a deadline; the captures stay in
// the working folder as PNGs. Skipped without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "app/XApp.h"
#include "colour/SwatchList.h"
#include "colourui/SwatchPaletteDirector.h"
#include "docwindow/ColorsList.h"
#include "document/Doc.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/ResourcesDir.h"
#include "host/gtk/GtkMenus.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

bool Until(const std::function<bool()>& condition, double seconds = 30) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The folders both runs share: made by the test's first pass and handed to
// the child processes through the environment.
fs::path Home() {
  const char* given = std::getenv("SPIRELLE_PALETTES_TEST_HOME");
  if (given != nullptr) return given;
  char pattern[] = "/tmp/spirelle-palettes-XXXXXX";
  const char* made = mkdtemp(pattern);
  setenv("SPIRELLE_PALETTES_TEST_HOME", made, 1);
  return made;
}
fs::path PalettesFolder() { return Home() / "data" / "spirelle" / "Swatch Palettes"; }
fs::path PalettePath() { return PalettesFolder() / "Inks.csv"; }
fs::path PlacementFile() { return Home() / "placement.txt"; }

// The palette: three colours far apart, written by hand.
struct Ink {
  const char* name;
  testsupport::Rgb rgb;
};
const Ink kInks[] = {{"Navy", {0, 0, 128}}, {"Leaf", {0, 160, 0}}, {"Sun", {255, 220, 0}}};

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}
bool Mapped(CWindow* window) { return window != nullptr && Host(window)->IsMapped(); }

XDoc* FirstDocument() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) return doc;
  return nullptr;
}

XDoc* WaitForDocumentWindow() {
  XDoc* doc = nullptr;
  Until([&] {
    doc = FirstDocument();
    return doc != nullptr && Mapped(doc->GetWindow()) && !doc->IsCanvasJobBusy();
  });
  return doc;
}

XColorPalleteDirector* PaletteWindow() {
  CFileSystemObject file;
  file.SetFromPOSIXPath(PalettePath().c_str());
  return FindSwatchPaletteWindow(&file);
}

bool Xdo(const std::string& arguments, const std::function<bool()>& done, double seconds = 10) {
  std::vector<std::string> command = {"sh", "-c", "xdotool " + arguments};
  return testsupport::RunCommandWhilePumping(*host::GetPlatform(), command, done, seconds);
}

std::string Centre(const host::gtk::ScreenBox& box) {
  return std::to_string(box.x + box.width / 2) + " " + std::to_string(box.y + box.height / 2);
}

// Opens the Window menu of the document's window with F10 and the arrows,
// then points at the palettes submenu and clicks the palette's item.
bool ChoosePaletteFromTheMenu(XDoc* doc) {
  void* handle = Host(doc->GetWindow())->Handle();
  const std::vector<std::string> bar = host::gtk::MenuBarTitles(handle);
  const auto window = std::find(bar.begin(), bar.end(), "Window");
  if (!Check(window != bar.end(), "the menu bar has a Window menu")) return false;
  const std::string xid = std::to_string(Host(doc->GetWindow())->GetXWindowId());
  std::string keys = "windowactivate --sync " + xid + " key --clearmodifiers F10 sleep 0.5";
  for (auto i = bar.begin(); i != window; ++i) keys += " key Right";
  host::gtk::ScreenBox item;
  Xdo(keys, [&] { return host::gtk::ShownMenuItem("Swatch Palettes", &item); });
  if (!Check(Until([&] { return host::gtk::ShownMenuItem("Swatch Palettes", &item); }, 15),
             "F10 and the arrows opened the Window menu with its palettes item"))
    return false;
  Xdo("mousemove " + Centre(item) + " sleep 0.3 click 1", [&] { return host::gtk::ShownMenuItem("Inks.csv", nullptr); });
  if (!Check(Until([&] { return host::gtk::ShownMenuItem("Inks.csv", &item); }, 15),
             "the palettes submenu shows the palette's item"))
    return false;
  testsupport::RunCommandWhilePumping(*host::GetPlatform(),
                                      {"sh", "-c", "import -window root png:palettes_submenu.png 2>/dev/null"},
                                      [] { return true; });
  Xdo("mousemove " + Centre(item) + " sleep 0.3 click 1", [] { return PaletteWindow() != nullptr; });
  return Check(Until([] { return PaletteWindow() != nullptr && Mapped(PaletteWindow()->GetWindow()); }, 15),
               "the chosen palette's window is on screen");
}

// Each row of the palette's list shows its colour somewhere in its band of
// the window's capture.
void CheckRows(XColorPalleteDirector* palette, const std::string& name) {
  CWindow* window = palette->GetWindow();
  window->Refresh();
  for (int i = 0; i < 40; ++i) host::GetPlatform()->DispatchPending();
  const std::string path = name + ".png";
  testsupport::Capture(Host(window)->GetXWindowId(), path);
  const auto shot = host::ReadPngFile(path);
  if (!Check(shot != nullptr, "captured " + path)) return;
  auto* list = static_cast<XColorsList*>(palette->itsColorsList);
  const int32_t rowHeight = list->GetRowHeight();
  IntRect content{0, 0, 0, 0};
  window->GetContentRect(&content);
  for (int32_t row = 0; row < 3; ++row) {
    const IntPoint top = list->PaneToGlobalPoint(IntPoint{row * rowHeight, 0});
    const int y0 = top.v - content.top, x0 = top.h - content.left;
    bool found = false;
    for (int y = std::max(0, y0 + 2); y < std::min(int(shot->height), y0 + rowHeight - 2) && !found; ++y)
      for (int x = std::max(0, x0); x < std::min(int(shot->width), x0 + 60) && !found; ++x)
        found = testsupport::Within(testsupport::PixelAt(*shot, x, y), kInks[row].rgb, 10);
    Check(found, std::string(kInks[row].name) + " shown in row " + std::to_string(row + 1) + " of " + path);
  }
}

bool QuitWithCtrlQ(XDoc* doc) {
  const std::string xid = std::to_string(Host(doc->GetWindow())->GetXWindowId());
  for (int attempt = 0; attempt < 3 && gApplication->IsRunning(); ++attempt)
    Xdo("windowactivate --sync " + xid + " key --clearmodifiers ctrl+q", [] { return !gApplication->IsRunning(); });
  return Check(Until([] { return !gApplication->IsRunning(); }), "Ctrl+Q ended the program");
}

void FirstRunScript() {
  XDoc* doc = WaitForDocumentWindow();
  if (!Check(doc != nullptr, "the new document window opened")) return;
  const std::vector<std::string> submenu =
      host::gtk::SubmenuItemTitles(Host(doc->GetWindow())->Handle(), "Window", "Swatch Palettes");
  Check(submenu == std::vector<std::string>{"Inks.csv", "Spirelle Swatches.csv", "-", "Swatch Palettes Preferences…"},
        "the palettes submenu: the user's palette, the bundled one, a separator, its own item");
  if (!ChoosePaletteFromTheMenu(doc)) return;
  XColorPalleteDirector* palette = PaletteWindow();
  Check(palette->GetSwatchCount() == 3, "the palette's window lists its three swatches");
  CheckRows(palette, "palettes_chosen_window");
  // Kept open for the next start, where it is now.
  palette->DoCommand(kSwatchCmdOpenOnStart);
  CWindowPlacement placement;
  palette->GetWindowPlacement(&placement);
  std::ofstream(PlacementFile()) << placement.left << " " << placement.top;
  QuitWithCtrlQ(doc);
}

void SecondRunScript() {
  XDoc* doc = WaitForDocumentWindow();
  if (!Check(doc != nullptr, "the new document window opened")) return;
  if (!Check(Until([] { return PaletteWindow() != nullptr && Mapped(PaletteWindow()->GetWindow()); }),
             "the palette kept open is on screen again"))
    return;
  XColorPalleteDirector* palette = PaletteWindow();
  CWindowPlacement placement;
  palette->GetWindowPlacement(&placement);
  int left = -1, top = -1;
  std::ifstream(PlacementFile()) >> left >> top;
  Check(std::abs(placement.left - left) <= 2 && std::abs(placement.top - top) <= 2,
        "at the place it had (" + std::to_string(placement.left) + "," + std::to_string(placement.top) + " for " +
            std::to_string(left) + "," + std::to_string(top) + ")");
  CheckRows(palette, "palettes_reopened_window");
  QuitWithCtrlQ(doc);
}

int RunProgram(void (*script)()) {
  static void (*gScript)() = nullptr;
  gScript = script;
  const fs::path home = Home();
  for (const char* name : {"config", "state", "cache", "data"}) fs::create_directories(home / name);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  host::SetMainBundleDir(host::ResourcesDir());
  ProgramHooks hooks;
  hooks.beforeRun = [] {
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer* timer) {
      timer->Stop();
      gScript();
      if (gApplication->IsRunning()) host::StopMainLoop();
    }, 0);
    once->Install(0, 0, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  std::vector<std::string> arguments = {"spirelle"};
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = ProgramMain(static_cast<int>(arguments.size()), argv.data(), &hooks);
  Check(status == 0, "program status 0");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(PalettesAcrossRuns, APaletteChosenFromTheMenuOpensItsWindowAndComesBackAtTheNextStart) {
  if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fs::create_directories(PalettesFolder());
  std::ofstream(PalettePath(), std::ios::binary) << "Name,R,G,B\r\nNavy,0,0,128\r\nLeaf,0,160,0\r\nSun,255,220,0\r\n";
  EXPECT_EXIT(std::exit(RunProgram(FirstRunScript)), ::testing::ExitedWithCode(0), "");
  const std::string text = ReadAll(Home() / "config" / "spirelle" / "preferences");
  const size_t opened = text.find("\r%SwatchPalettes_OpenedBegin\r");
  ASSERT_NE(opened, std::string::npos) << text;
  EXPECT_NE(text.find("Inks.csv", opened), std::string::npos) << text.substr(opened);
  EXPECT_EXIT(std::exit(RunProgram(SecondRunScript)), ::testing::ExitedWithCode(0), "");
  fs::remove_all(Home());
}

}  // namespace
