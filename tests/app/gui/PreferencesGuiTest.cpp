// The real program's preferences across runs, on a display with a window
// manager (with_wm.sh under xvfb-run), each run in a child process through
// the program's entry, with a configuration folder of the test's own:
// - a first run under LC_ALL=de_DE.UTF-8 changes settings and presets away
//   from their defaults and is ended with Ctrl+Q: the text written at quit
//   lands in $XDG_CONFIG_HOME/spirelle, its numbers with "." whatever the
//   locale; the next run reads the same state (the tab-bar switch, the
//   inspector's setka-list option and the path editor's settings gathered
//   at quit among it, the path editor's fields in the unit and digits read)
//   and, written again, gives the same text;
// - a damaged text (its end missing) is kept beside as "preferences.refused"
//   and the program shows one alert naming it, answered with Return; the
//   run after it shows none.
// Each step waits for its condition with a deadline; the captures stay in
// the working folder as PNGs. Skipped without a display.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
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
#include "document/AppSettings.h"
#include "document/Doc.h"
#include "document/Presets.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "inspector/ElemDialoging.h"
#include "inspector/PathPane.h"
#include "host/PngImage.h"
#include "host/ResourcesDir.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"

extern char** environ;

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

// The folders every run of one test shares: made by the test's first pass
// and handed to the child processes through the environment.
fs::path Home() {
  const char* given = std::getenv("SPIRELLE_PREFS_TEST_HOME");
  if (given != nullptr) return given;
  char pattern[] = "/tmp/spirelle-prefs-XXXXXX";
  const char* made = mkdtemp(pattern);
  setenv("SPIRELLE_PREFS_TEST_HOME", made, 1);
  return made;
}
fs::path PrefsFolder() { return Home() / "config" / "spirelle"; }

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

void Capture(const std::string& name) {
  testsupport::RunCommandWhilePumping(*host::GetPlatform(),
                                      {"sh", "-c", "import -window root png:" + name + ".png 2>/dev/null"},
                                      [] { return true; });
}

bool QuitWithCtrlQ(XDoc* doc) {
  const std::string xid = std::to_string(Host(doc->GetWindow())->GetXWindowId());
  for (int attempt = 0; attempt < 3 && gApplication->IsRunning(); ++attempt)
    testsupport::RunCommandWhilePumping(
        *host::GetPlatform(), {"xdotool", "windowactivate", "--sync", xid, "key", "--clearmodifiers", "ctrl+q"},
        [] { return !gApplication->IsRunning(); }, 10);
  return Check(Until([] { return !gApplication->IsRunning(); }), "Ctrl+Q ended the program");
}

// The state the first run sets, each value off its default.
void SetState() {
  AppSettings& s = *gAppSettings;
  s.Digits = 2;
  s.Units = 3;
  s.StrokeUnits = 2;
  s.GridIsInFront = 0;
  s.RememberWindowsSize = 0;
  s.OpenAfterExport = 0;
  s.ReplaceGradientsWithSpots = 1;
  s.SortStrokesMenuBy = 1;
  s.PreviewResolution = 150.5;
  s.DemoRecalcSpeed = 25;
  auto* app = static_cast<XApp*>(gApplication);
  auto* poster = new XPageSize();
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString::FromUTF8("Poster"));
  poster->SetName(&name);
  poster->itsWidth = 1000.25;
  poster->itsHeight = 1400;
  app->GetPageSizes()->Append(poster);
  auto* stroke = new XStroke();
  stroke->SetWeight(0.25);
  app->GetStrokes()->Append(stroke);
  // What the floating windows and the framework keep, gathered at quit.
  app->SetTabBarShown(true);
  PathEditorSettings modes;
  modes.handleBMode = 1;
  gPathDirector->SetPathSettings(modes);
  gElementInspector->SetAutoHideSetkaList(false);
}

PathEditorSettings PathModes() {
  PathEditorSettings modes;
  gPathDirector->GetPathSettings(&modes);
  return modes;
}

bool StateIsRead() {
  const AppSettings& s = *gAppSettings;
  auto* app = static_cast<XApp*>(gApplication);
  CPtrArray<XPageSize>* sizes = app->GetPageSizes();
  CPtrArray<XStroke>* strokes = app->GetStrokes();
  const XPageSize* last = sizes->GetItem(sizes->GetCount());
  const XStroke* thin = strokes->GetItem(strokes->GetCount());
  return s.Digits == 2 && s.Units == 3 && s.StrokeUnits == 2 && s.GridIsInFront == 0 && s.RememberWindowsSize == 0 &&
         s.OpenAfterExport == 0 && s.ReplaceGradientsWithSpots == 1 && s.SortStrokesMenuBy == 1 &&
         s.PreviewResolution == 150.5 && s.DemoRecalcSpeed == 25 && last != nullptr && last->itsWidth == 1000.25 &&
         last->itsHeight == 1400 && thin != nullptr && thin->itsWeight == 0.25 && app->IsTabBarShown() &&
         !gElementInspector->GetAutoHideSetkaList() && PathModes().handleBMode == 1 && PathModes().handleAMode == 0;
}

// The path editor's fields show the settings' unit (3, inches) and digits.
bool PathFieldsInInchesWithTwoDigits() {
  const XPathPane* pane = gPathDirector->itsPathPane;
  return pane->itsPointXText->GetDisplayUnit() == 3 && pane->itsPointXText->GetDecimals() == 2 &&
         pane->itsHandleBLengthText->GetDisplayUnit() == 3 && pane->itsHandleBAngleText->GetDisplayUnit() == 0 &&
         pane->itsHandleBAngleText->GetDecimals() == 2;
}

void FirstRunScript() {
  XDoc* doc = WaitForDocumentWindow();
  if (!Check(doc != nullptr, "the new document window opened")) return;
  char number[16];
  std::snprintf(number, sizeof number, "%.2f", 0.5);
  Check(std::string(number) == "0,50", std::string("the run's locale writes a decimal comma (") + number + ")");
  SetState();
  Capture("preferences_first_run");
  QuitWithCtrlQ(doc);
}

void SecondRunScript() {
  XDoc* doc = WaitForDocumentWindow();
  if (!Check(doc != nullptr, "the new document window opened")) return;
  Check(StateIsRead(), "the state written at quit is read at the start");
  Check(PathFieldsInInchesWithTwoDigits(), "the path editor's fields take the unit and digits read");
  QuitWithCtrlQ(doc);
}

// The alert runs a loop of its own under this script's wait: a timer sees
// it, keeps its message and presses Return (again after 3 s when the key
// reached the display before the alert had the focus).
int gAlerts = 0;
std::string gAlertMessage;
void DamagedRunScript() {
  auto* watch = new XEventTimer(false);
  watch->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
    static bool up = false;
    static double pressed = -1;
    const char* front = host::gtk::GtkPlatform::FrontAlertMessage();
    const std::string message = front != nullptr ? front : "";
    if (message.empty()) {
      up = false;
      return;
    }
    if (!up) {
      up = true;
      ++gAlerts;
      gAlertMessage = message;
      pressed = -1;
      Capture("preferences_refused_alert");
    }
    const double now = host::MonotonicSeconds();
    if (pressed < 0 || now - pressed > 3) {
      pressed = now;
      if (std::system("xdotool key --clearmodifiers Return >/dev/null 2>&1 &") != 0) Check(false, "xdotool started");
    }
  }, 0);
  watch->Install(0, 0.1, 0.1);
  gApplication->GetEventTimers()->Append(watch);
  XDoc* doc = WaitForDocumentWindow();
  if (!Check(doc != nullptr, "the new document window opened after the alert")) return;
  if (gAlerts > 0)
    Check(gAlertMessage.find((PrefsFolder() / "preferences.refused").string()) != std::string::npos,
          "the alert names the kept file: " + gAlertMessage);
  QuitWithCtrlQ(doc);
}

int RunProgram(void (*script)(), const char* locale) {
  static void (*gScript)() = nullptr;
  gScript = script;
  const fs::path home = Home();
  for (const char* name : {"config", "state", "cache", "data"}) fs::create_directories(home / name);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  if (locale != nullptr) {
    setenv("LC_ALL", locale, 1);
    std::setlocale(LC_ALL, "");
  }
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

bool HaveDisplay() {
  if (!testsupport::DisplayForTests()) return false;
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return true;
}

TEST(PreferencesAcrossRuns, AStateWrittenAtQuitIsReadAtTheNextStartWithPointsInAnyLocale) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  Home();
  EXPECT_EXIT(std::exit(RunProgram(FirstRunScript, "de_DE.UTF-8")), ::testing::ExitedWithCode(0), "");
  const std::string first = ReadAll(PrefsFolder() / "preferences");
  EXPECT_NE(first.find("\r%PreviewResolution: 150.5\r"), std::string::npos) << first;
  EXPECT_NE(first.find("\r%Width: 1000.25\r"), std::string::npos) << first;
  EXPECT_NE(first.find("\r%Weight: 0.25\r"), std::string::npos) << first;
  EXPECT_EQ(first.find("150,5"), std::string::npos);
  for (const char* line : {"\r%TabBarToggleOn: 1\r", "\r%SpirelleControlDoResize: 0\r",
                           "\r%PathInspectorSettingsBegin\r%OutType: 1\r%PathInspectorSettingsEnd\r"})
    EXPECT_NE(first.find(line), std::string::npos) << line << first;
  EXPECT_NE(ReadAll(PrefsFolder() / "Settings" / "Strokes").find("\r%Weight: 0.25\r"), std::string::npos);
  EXPECT_EXIT(std::exit(RunProgram(SecondRunScript, nullptr)), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadAll(PrefsFolder() / "preferences"), first);
  fs::remove_all(Home());
}

TEST(PreferencesAcrossRuns, ADamagedTextIsKeptBesideWithOneAlertNamingIt) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  fs::create_directories(PrefsFolder());
  const std::string damaged = "\r%%SpirellePreferencesFormat: 1.9\r\r%SpirelleSettingsBegin\r%Digits: 6\r";
  // (The second run's child passes here again: the kept file is there by then.)
  if (!fs::exists(PrefsFolder() / "preferences.refused"))
    std::ofstream(PrefsFolder() / "preferences", std::ios::binary) << damaged;
  EXPECT_EXIT(std::exit(RunProgram(DamagedRunScript, nullptr) != 0 || gAlerts != 1 ? 1 : 0),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadAll(PrefsFolder() / "preferences.refused"), damaged);
  EXPECT_NE(ReadAll(PrefsFolder() / "preferences").find("\r%%EOF\r"), std::string::npos);
  // The next run finds a sound text: no alert.
  EXPECT_EXIT(std::exit(RunProgram(DamagedRunScript, nullptr) != 0 || gAlerts != 0 ? 1 : 0),
              ::testing::ExitedWithCode(0), "");
  fs::remove_all(Home());
}

}  // namespace
