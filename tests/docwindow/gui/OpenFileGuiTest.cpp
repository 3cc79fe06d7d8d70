// The real program opening native documents named on its command line, in a
// child process on a display with a window manager (with_wm.sh under
// xvfb-run): a rosette saved by the program's own writer opens into a
// document window holding the file's layer, clean, titled by the file, its
// elements computed again for the canvas; a text that is not a native
// document gives its alert and opens nothing; opening the open file again
// brings its window forward instead of a second document; the application
// finds the window of an open file by its path; a user choosing Open (Ctrl+O)
// and typing a document's path into the chooser (xdotool) opens it into a
// second window and notes it among the recent files. A capture of the
// window stays in the working folder for a person to look at. Skipped
// without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "docfile/DocumentText.h"
#include "document/Doc.h"
#include "document/DocInfoRecord.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/FolderInfo.h"
#include "framework/Window.h"
#include "geometry/CompoundSpline.h"
#include "host/App.h"
#include "host/ResourcesDir.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
void Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
}

// A document of one layer: a rosette of nine loops on a circle base.
void WriteRosetteDocument(const std::string& path) {
  XDoc doc;
  auto* layer = new XGodFather();
  layer->SetDocument(&doc);
  xCFStringHandler name;
  name.AppendCString("Rosette");
  layer->SetLayerName(&name);
  auto* base = new XBase();
  base->AttachToAncestor(layer, nullptr);
  base->SetType(kKindBaseCircle);
  base->Width = base->Height = 80;
  auto* rosette = new XCurve();
  rosette->AttachToAncestor(base, nullptr);
  rosette->SetType(kKindCurveCycl);
  rosette->Freq = 9;
  doc.itsLayers->Append(layer);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  Check(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "the rosette was saved");
}

std::vector<XDoc*> OpenDocuments() {
  std::vector<XDoc*> documents;
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) documents.push_back(doc);
  return documents;
}

std::string FilePath(const XDoc* doc) {
  if (doc->GetFile() == nullptr) return {};
  xCFStringHandler path;
  doc->GetFile()->GetPOSIXPath(&path, false);
  return path.GetCFString().ToUTF8();
}

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

// The user's part, run beside the program: the rosette's window to the front,
// Ctrl+O, then the path typed into the chooser's location field. Each key
// waits until the window it is meant for is shown, active and holds the
// keyboard (the chooser is made and shown only once the program handles
// Ctrl+O, which on a loaded machine takes seconds). On a loaded machine the
// location field can drop the first keys typed while it is being shown
// (the path then starts in mid-name and the chooser stays open): the path
// is typed over again, at most three times. Each step is noted in keys.log
// beside the documents.
std::string gKeysLog;
void ChooseFromTheOpenCommand(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  gKeysLog = (folder / "keys.log").string();
  const std::string script = (folder / "keys.sh").string();
  std::ofstream(script) << "say() { echo \"$*\" >> '" << gKeysLog << "'; }\n"
                        << R"sh(# Up to 30 s until a shown window titled so is active and focused.
front() {
  i=0
  while [ $i -lt 300 ]; do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$w" ]; then
      [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ] || timeout 5 xdotool windowactivate --sync "$w" >/dev/null 2>&1
      if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ]; then say "in front: $1"; return 0; fi
    fi
    i=$((i + 1))
    sleep 0.1
  done
  say "never in front: $1"
  return 1
}
front 'rosette\.spl' || exit 1
xdotool key --clearmodifiers ctrl+o
front '^Open$' || exit 1
xdotool key --clearmodifiers ctrl+l
sleep 0.3
)sh" << "for attempt in 1 2 3; do\n"
                        << "  xdotool key --clearmodifiers ctrl+a\n"
                        << "  xdotool type --delay 20 '" << path << "'\n"
                        << "  sleep 0.5\n  xdotool key --clearmodifiers Return\n"
                        // Up to 3 s for the chooser to go, asked every tenth of a second.
                        << "  j=0\n  while [ $j -lt 30 ]; do\n"
                        << "    xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || { say keys done; exit 0; }\n"
                        << "    j=$((j + 1))\n    sleep 0.1\n  done\n"
                        << "  say \"the chooser stayed: the path typed again\"\ndone\n";
  const std::string command = "sh '" + script + "' >/dev/null 2>&1 &";
  Check(std::system(command.c_str()) == 0, "the user's keys started");
}

// What the screen held when the script ran out of time: the keys' progress,
// the focused window and the windows shown.
void LogScreen() {
  std::string text;
  if (!gKeysLog.empty()) {
    std::ifstream in(gKeysLog);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  gLog.push_back("keys: " + text);
  if (FILE* p = popen("xdotool getwindowfocus getwindowname 2>&1; echo shown:; "
                      "for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do "
                      "echo \"$w $(xdotool getwindowname $w)\"; done", "r")) {
    char buffer[256];
    std::string out;
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    pclose(p);
    gLog.push_back("focus: " + out);
  }
}

struct Script {
  std::string rosettePath, junkPath, secondPath;
  int step = 0;
  int alerts = 0;
  double waitUntil = 0;
  XDoc* opened = nullptr;

  void Tick() {
    switch (step) {
      case 0: {  // the rosette's window is up and the junk file was refused
        std::vector<XDoc*> documents = OpenDocuments();
        if (documents.size() != 1 || documents[0]->GetWindow() == nullptr ||
            !Host(documents[0]->GetWindow())->IsMapped() || alerts == 0)
          return;
        opened = documents[0];
        Check(FilePath(opened) == rosettePath, "the document keeps its file: " + FilePath(opened));
        Check(alerts == 1, "one alert, for the file that is not a native document");
        Check(!opened->IsDirty(), "the opened document is clean");
        Check(opened->itsLayers->GetCount() == 1, "the file's one layer (no first layer added)");
        XGodFather* layer = opened->itsLayers->GetCount() > 0 ? opened->itsLayers->GetItem(1) : nullptr;
        xCFStringHandler layerName;
        if (layer != nullptr) layer->GetLayerName(&layerName, false);
        Check(layerName.GetCFString().ToUTF8() == "Rosette", "the layer's name from the file");
        Check(opened->itsCurrentLayer == layer, "the file's layer is current");
        Check(layer != nullptr && layer->itsCanvas == opened->itsPanes.canvas && layer->itsCanvas != nullptr,
              "the layer draws on the window's canvas");
        const std::string title = Host(opened->GetWindow())->GetTitle();
        Check(title.find("rosette.spl") != std::string::npos, "the window is titled by the file: " + title);
        waitUntil = host::MonotonicSeconds() + 0.5;
        ++step;
        return;
      }
      case 1: {  // the rosette computed again for the canvas
        if (opened->IsRecalcJobBusy()) return;  // the splines are read once made
        XElement* base = opened->itsLayers->GetItem(1)->itsNextDrawn;
        XElement* rosette = base != nullptr ? base->itsNextDrawn : nullptr;
        if (rosette == nullptr || rosette->itsSplines.head == nullptr || host::MonotonicSeconds() < waitUntil) return;
        Check(base->Width == 80 && rosette->Freq == 9, "the elements' parameters from the file");
        Check(base->itsCanvas == opened->itsPanes.canvas && rosette->itsCanvas == opened->itsPanes.canvas,
              "the file's elements draw on the window's canvas");
        Check(testsupport::Capture(Host(opened->GetWindow())->GetXWindowId(), "openfile_rosette.png"),
              "captured openfile_rosette.png");
        // The same file again: its window comes forward, no second document.
        CFileSystemObject again;
        again.SetFromPOSIXPath(rosettePath.c_str());
        Check(gApplication->OpenFile(&again, kOpenFileFromOutside, nullptr) == kOpenFileOpened,
              "opening the open file answers opened");
        Check(OpenDocuments().size() == 1, "no second document for the same file");
        // A file that is gone answers 0 and shows nothing.
        CFileSystemObject gone;
        gone.SetFromPOSIXPath((rosettePath + ".gone").c_str());
        const int before = alerts;
        Check(gApplication->OpenFile(&gone, kOpenFileFromOutside, nullptr) == 0, "a missing file is not opened");
        Check(alerts == before && OpenDocuments().size() == 1, "a missing file shows no alert");
        // The window of an open file, found through another file object.
        Check(gApplication->FindDirectorForFile(&again) == opened->GetWindow() && opened->GetWindow() != nullptr,
              "the open file's window is found by its path");
        Check(gApplication->FindDirectorForFile(&gone) == nullptr, "a missing file has no window");
        Check(gApplication->FindDirectorForFile(nullptr) == nullptr, "no file, no window");
        CFileSystemObject closed;
        closed.SetFromPOSIXPath(junkPath.c_str());
        Check(gApplication->FindDirectorForFile(&closed) == nullptr, "a file no document has open has no window");
        ChooseFromTheOpenCommand(secondPath);
        ++step;
        return;
      }
      case 2: {  // the chosen document opens into a second window
        std::vector<XDoc*> documents = OpenDocuments();
        XDoc* second = nullptr;
        for (XDoc* doc : documents)
          if (FilePath(doc) == secondPath) second = doc;
        if (second == nullptr || second->GetWindow() == nullptr || !Host(second->GetWindow())->IsMapped()) return;
        Check(documents.size() == 2, "the chosen document beside the first");
        Check(second->itsLayers->GetCount() == 1 && !second->IsDirty(), "the chosen file's layer, clean");
        CFileSystemObject chosen;
        chosen.SetFromPOSIXPath(secondPath.c_str());
        Check(gApplication->FindDirectorForFile(&chosen) == second->GetWindow(), "its window is found by its path");
        CPtrArray<XFolderInfo>* recent = gApplication->GetRecentFiles();
        std::string newest;
        if (recent != nullptr && recent->GetCount() > 0) recent->GetItem(recent->GetCount())->GetPathString(&newest);
        Check(newest == secondPath, "the chosen file is the newest recent file: " + newest);
        ++step;
        break;
      }
      default:
        return;
    }
    host::StopMainLoop();
  }
};

Script gScript;

int RunProgram(const std::string& rosette, const std::string& junk) {
  ProgramHooks hooks;
  hooks.beforeRun = [rosette, junk] {
    gScript.rosettePath = rosette;
    gScript.junkPath = junk;
    gScript.secondPath = (std::filesystem::path(rosette).parent_path() / "second.spirelle").string();
    WriteRosetteDocument(rosette);
    WriteRosetteDocument(gScript.secondPath);
    auto* steps = new XEventTimer(false);
    steps->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) { gScript.Tick(); }, 0);
    steps->Install(0, 0.1, 0.1);
    // The alert runs its own loop; this timer answers it from inside.
    auto* answer = new XEventTimer(false);
    answer->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      if (host::gtk::GtkPlatform::AnswerFrontAlert(1)) ++gScript.alerts;
    }, 0);
    answer->Install(0, 0.1, 0.1);
    auto* deadline = new XEventTimer(false);
    // The end, from wherever the program is: a modal loop (the chooser's)
    // would not end at the main loop's stop, and the run would wait for the
    // test's timeout without its log. The screen is kept for a person to
    // look at.
    deadline->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      Check(false, "the script ran out of time at step " + std::to_string(gScript.step));
      LogScreen();
      Check(std::system("import -window root png:openfile_timeout.png >/dev/null 2>&1") == 0,
            "captured the screen in openfile_timeout.png");
      for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
      std::exit(1);
    }, 0);
    deadline->Install(0, 60, -1);
    for (XEventTimer* t : {steps, answer, deadline}) gApplication->GetEventTimers()->Append(t);
  };
  // As from a shell: the program's name and the two files.
  std::string name = "spirelle", first = rosette, second = junk;
  char* argv[] = {name.data(), first.data(), second.data(), nullptr};
  const int status = ProgramMain(3, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScript.step == 3, "all steps ran");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(OpenFileGui, ANativeDocumentOpensIntoItsWindowAndAJunkFileGivesItsAlert) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  const std::string rosette = (dir.Path() / "rosette.spl").string();
  const std::string junk = (dir.Path() / "junk.spl").string();
  std::ofstream(junk) << "not a document\n";
  // The toolkit's recent files, which the chooser opens on, and the
  // program's stored data are this run's own: the machine's recent list had
  // grown to hundreds of other runs' documents.
  const std::filesystem::path data = dir.Path() / "data";
  std::filesystem::create_directories(data);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram(rosette, junk)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
