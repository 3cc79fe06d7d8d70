// A native document cut at half its bytes, opened by the real program from
// its command line on a display with a window manager (with_wm.sh under
// xvfb-run), driven by xdotool: the alert says the file is damaged and only
// a part could be read, naming the file; the part opens as an untitled
// document (its window does not carry the file's name) whose first layer,
// read whole before the cut, is drawn (ink on its circle at the pixels the
// canvas's geometry gives); Save asks for a new file rather than writing
// the part over the old one, whose bytes stay as they were. Every wait is
// for a condition with a deadline; the capture stays in the working folder.
// Skipped without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/DocumentText.h"
#include "document/Doc.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
bool gScriptEnded = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

bool Until(const std::function<bool()>& condition, double seconds = 30) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

XDoc* TheDocument() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) return doc;
  return nullptr;
}

constexpr double kFirstRadius = 40;
constexpr int kSecondLayerCircles = 6;

// A base circle of the radius about the origin, stroked black.
void AddCircle(XGodFather* layer, double radius) {
  auto* base = new XBase();
  base->AttachToAncestor(layer, nullptr);
  base->SetType(kKindBaseCircle);
  base->Width = base->Height = 2 * radius;
  xPaintStyleObject& pen = *base->itsPaintStyle;
  pen.itsThickness = 1.5;
  pen.itsPaintType = kPaintStroke;
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  pen.itsStrokePaint->SetColor(&black);
}

// A page of 300 x 200 points with its centre the origin: a first layer of
// one circle, a second of several larger ones (so that half of the bytes
// lies inside the second layer). The whole text, as saved.
std::string WriteDocument(const std::string& path) {
  XDoc doc;
  doc.itsDocSetup->itsWidth = 300;
  doc.itsDocSetup->itsHeight = 200;
  doc.itsDocSetup->itsPreviewMargins = 20;
  doc.itsDocInfo.PageZoom = 100;
  for (int k = 0; k < 2; ++k) {
    auto* layer = new XGodFather();
    layer->SetDocument(&doc);
    layer->SetLayerVisible(1);
    layer->SetLayerPreview(1);
    if (k == 0)
      AddCircle(layer, kFirstRadius);
    else
      for (int i = 0; i < kSecondLayerCircles; ++i) AddCircle(layer, 60 + 5 * i);
    doc.itsLayers->Append(layer);
  }
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  Check(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "the document was saved");
  return ReadBytes(path);
}

// Some pixel within two of the point is inked (paper is near white).
bool InkedNear(const host::RasterImage& image, int px, int py) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int x = px + dx, y = py + dy;
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const testsupport::Rgb c = testsupport::PixelAt(image, x, y);
      if (std::min({c.r, c.g, c.b}) < 160) return true;
    }
  return false;
}

struct Script {
  std::string path, name, bytes;
  int step = 0;
  double alertSince = -1;
  std::string alertMessage;

  void Tick() {
    switch (step) {
      case 0: {  // the alert is up (its own loop runs): read it, press Return
        const std::string message = host::gtk::GtkPlatform::FrontAlertMessage();
        if (message.empty()) return;
        const double now = host::MonotonicSeconds();
        if (alertMessage.empty()) alertMessage = message;
        if (alertSince < 0 || now - alertSince > 3) {
          // Again when the key reached the display before the alert had
          // the focus.
          alertSince = now;
          if (std::system("xdotool key --clearmodifiers Return >/dev/null 2>&1 &") != 0)
            Check(false, "xdotool started");
        }
        return;
      }
      case 1:
        ++step;
        Rest();
        host::StopMainLoop();
        return;
      default:
        return;
    }
  }

  // Once the alert was answered and the document's window is up.
  void Rest() {
    Check(alertMessage.find(name) != std::string::npos && alertMessage.find("damaged") != std::string::npos,
          "the alert names the file and the damage: " + alertMessage);
    XDoc* doc = nullptr;
    if (!Check(Until([&] {
                 doc = TheDocument();
                 return doc != nullptr && doc->GetWindow() != nullptr && Host(doc->GetWindow())->IsMapped() &&
                        !doc->IsRecalcJobBusy() && !doc->IsCanvasJobBusy();
               }, 60),
               "the part opened in a window"))
      return;
    Check(doc->GetFile() == nullptr, "the document keeps no file");
    Check(doc->itsLayers->GetCount() >= 1, "the first layer was read");
    CWindow* window = doc->GetWindow();
    const std::string xid = std::to_string(Host(window)->GetXWindowId());
    std::string title;
    testsupport::RunCommandWhilePumping(*host::GetPlatform(),
                                        {"sh", "-c", "xdotool getwindowname " + xid + " > window_title.txt"},
                                        [] { return true; });
    title = ReadBytes("window_title.txt");
    Check(title.find(name) == std::string::npos, "the window does not carry the file's name: " + title);
    // It is named as a new document is: the string table's untitled word.
    xCFStringHandler untitled;
    LookUpResString(3001, 1, &untitled);
    untitled.ExpandTokens();
    while (!title.empty() && (title.back() == '\n' || title.back() == '\r')) title.pop_back();
    Check(!untitled.IsEmpty() && title == untitled.GetCFString().ToUTF8(),
          "the window is titled as an untitled document: " + title);

    // The first layer's circle is drawn: ink on it where the canvas puts it.
    XGPane* canvas = doc->itsPanes.canvas;
    if (!Check(canvas != nullptr, "the window has its canvas")) return;
    canvas->SetZoom(100, false, nullptr, nullptr);
    canvas->ScrollToDocumentPoint(-170, 120);
    auto pixel = [&](double x, double y) {
      IntPoint frame;
      canvas->DocumentToFramePoint(&frame, x, y);
      const IntPoint w = canvas->PaneToWindowPoint(frame);
      return std::pair<int, int>{w.h, w.v + static_cast<int>(Host(window)->GetMenuBarHeight())};
    };
    std::vector<std::pair<int, int>> onCircle;
    for (int i = 0; i < 12; ++i)
      onCircle.push_back(pixel(kFirstRadius * std::cos(i * M_PI / 6), kFirstRadius * std::sin(i * M_PI / 6)));
    std::unique_ptr<host::RasterImage> shot;
    auto inked = [&] {
      for (auto [x, y] : onCircle)
        if (!InkedNear(*shot, x, y)) return false;
      return true;
    };
    Until([&] {
      canvas->itsLastDraw = CanvasDrawReport{};
      canvas->InvalidateDocumentLayer(kCanvasKindFull, 1);
      canvas->InvalidateWholeView();
      if (!Until([&] {
            return !doc->IsCanvasJobBusy() &&
                   (canvas->itsLastDraw.documentShown || canvas->itsLastDraw.composedShown);
          }, 10))
        return false;
      for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
      if (!testsupport::Capture(Host(window)->GetXWindowId(), "damaged_file_part.png")) return false;
      shot = host::ReadPngFile("damaged_file_part.png");
      return shot != nullptr && inked();
    }, 40);
    if (Check(shot != nullptr, "captured the window"))
      for (auto [x, y] : onCircle)
        Check(InkedNear(*shot, x, y), "ink on the first layer's circle at " + std::to_string(x) + ", " +
                                          std::to_string(y));

    // Save (Ctrl+S) asks for a file: the chooser comes up, nothing is written.
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt)
      asked = testsupport::RunCommandWhilePumping(
          *host::GetPlatform(), {"xdotool", "windowactivate", "--sync", xid, "key", "--clearmodifiers", "ctrl+s"},
          [&] { return doc->HasSheet(); }, 10);
    Check(asked, "Save asked for a new file");
    Check(ReadBytes(path) == bytes, "the damaged file is as it was");
    if (asked)
      Check(testsupport::RunCommandWhilePumping(*host::GetPlatform(), {"xdotool", "key", "--clearmodifiers", "Escape"},
                                                [&] { return !doc->HasSheet(); }, 10),
            "Escape took the chooser down");
    Check(ReadBytes(path) == bytes, "and stays so");
    gScriptEnded = true;
  }
};

Script gScript;

int RunProgram(const std::string& dir) {
  gScript.name = "plate.spl";
  gScript.path = dir + "/" + gScript.name;
  ProgramHooks hooks;
  hooks.beforeRun = [] {
    const std::string whole = WriteDocument(gScript.path);
    // Half of the bytes, the first layer whole before the cut and the
    // second one not.
    const size_t half = whole.size() / 2;
    const size_t firstEnd = whole.find("%LayerEnd"), secondEnd = whole.find("%LayerEnd", firstEnd + 1);
    Check(firstEnd != std::string::npos && firstEnd + 9 <= half && secondEnd > half,
          "half of the bytes ends inside the second layer");
    gScript.bytes = whole.substr(0, half);
    std::ofstream(gScript.path, std::ios::binary | std::ios::trunc) << gScript.bytes;
    auto* steps = new XEventTimer(false);
    steps->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      if (gScript.step == 0 && host::gtk::GtkPlatform::FrontAlertMessage()[0] == 0 && !gScript.alertMessage.empty())
        gScript.step = 1;
      gScript.Tick();
    }, 0);
    steps->Install(0, 0.1, 0.1);
    auto* deadline = new XEventTimer(false);
    deadline->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      Check(false, "the script ran out of time at step " + std::to_string(gScript.step));
      host::StopMainLoop();
    }, 0);
    deadline->Install(0, 120, -1);
    for (XEventTimer* t : {steps, deadline}) gApplication->GetEventTimers()->Append(t);
  };
  std::string name = "spirelle", file = gScript.path;
  char* argv[] = {name.data(), file.data(), nullptr};
  const int status = ProgramMain(2, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(DamagedFile, HalfAFileOpensUntitledAfterItsAlertAndSaveAsksForANewFile) {
  if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
