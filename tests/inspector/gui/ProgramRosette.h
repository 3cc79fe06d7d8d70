// The real program on a rosette file, for window tests that drive it from
// a script run in its first timer: the checks the script logs, pumping the
// program's loop until a condition holds (and while xdotool runs), the
// rosette file (a page of 300 x 200 points with a rosette of nine loops on a
// base circle about the origin), its document window with the canvas's
// pixel of a document point and captures taken again until they show what
// is asked, and running the program with its exit status.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ProgramMain.h"
#include "document/AppStateSettings.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/DocumentText.h"
#include "document/Doc.h"
#include "document/DocInfoRecord.h"
#include "document/DocPanels.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/gtk/GtkWindow.h"
#include "inspector/ElemDialoging.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace program_rosette {

// The radius of the rosette file's base circle.
inline constexpr double kRadius = 40;


inline std::vector<std::string> gLog;
inline bool gFailed = false;
// Set by a script that ran to its end.
inline bool gScriptEnded = false;
inline bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

// ---- The program's main loop, pumped from the script.

// Pumps the program's loop until the condition holds; false after the
// deadline.
inline bool Until(const std::function<bool()>& condition, double seconds = 30) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}


// Runs the command while the program handles its events, until the command
// has ended and the condition holds.
inline bool RunWhilePumping(const std::vector<std::string>& args, const std::function<bool()>& condition,
                     double seconds = 20) {
  return testsupport::RunCommandWhilePumping(*host::GetPlatform(), args, condition, seconds);
}

inline host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

inline XDoc* TheDocument() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) return doc;
  return nullptr;
}

inline xPaintStyleObject* BlackPen(XElement* e, double width) {
  xPaintStyleObject& pen = *e->itsPaintStyle;
  pen.itsThickness = width;
  pen.itsPaintType = kPaintStroke;
  pen.itsLineJoin = pen.itsLineCap = 1;
  pen.itsOverprintStroke = pen.itsOverprintFill = 0;
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  pen.itsStrokePaint->SetColor(&black);
  return &pen;
}

// A page of 300 x 200 points, margin 20, its centre the origin: a rosette of
// nine loops on a base circle of the radius about the origin, both stroked
// black when the base is visible, the rosette alone otherwise.
inline void WriteRosette(const std::string& path, double radius, bool baseVisible) {
  XDoc doc;
  doc.itsDocSetup->itsWidth = 300;
  doc.itsDocSetup->itsHeight = 200;
  doc.itsDocSetup->itsPreviewMargins = 20;
  doc.itsDocInfo.PageZoom = 100;
  doc.itsDocInfo.ShowPreview = 0;
  auto* layer = new XGodFather();
  layer->SetDocument(&doc);
  xCFStringHandler name;
  name.AppendCString("Rosette");
  layer->SetLayerName(&name);
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  layer->SetLayerPreview(1);
  auto* base = new XBase();
  base->AttachToAncestor(layer, nullptr);
  base->SetType(kKindBaseCircle);
  base->Width = base->Height = 2 * radius;
  base->visible = baseVisible ? 1 : 0;
  BlackPen(base, 1);
  auto* rosette = new XCurve();
  rosette->AttachToAncestor(base, nullptr);
  rosette->SetType(kKindCurveCycl);
  rosette->Freq = 9;
  rosette->RastX = rosette->RastY = 12;
  BlackPen(rosette, 1.5);
  doc.itsLayers->Append(layer);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  Check(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "the rosette was saved");
}

// ---- The opened document in its window.

struct Window {
  XDoc* doc = nullptr;
  XGPane* canvas = nullptr;
  XElement* base = nullptr;
  XElement* rosette = nullptr;
  std::string name;  // capture file prefix

  std::string Xid() const { return std::to_string(Host(doc->GetWindow())->GetXWindowId()); }

  // The window pixel of a document point, as the capture and xdotool take it.
  std::pair<int, int> Pixel(double x, double y) const {
    IntPoint frame;
    canvas->DocumentToFramePoint(&frame, x, y);
    const IntPoint w = canvas->PaneToWindowPoint(frame);
    return {w.h, w.v + static_cast<int>(Host(doc->GetWindow())->GetMenuBarHeight())};
  }
  // The document point the canvas reads at that window pixel.
  void DocumentAt(std::pair<int, int> pixel, double out[2]) const {
    IntPoint window;
    window.h = pixel.first;
    window.v = pixel.second - static_cast<int32_t>(Host(doc->GetWindow())->GetMenuBarHeight());
    canvas->FramePointToDocument(canvas->WindowToPanePoint(window), &out[0], &out[1]);
    canvas->SnapToGrid(&out[0], &out[1]);
  }
  std::vector<std::string> Move(std::pair<int, int> p) const {
    return {"mousemove", "--window", Xid(), std::to_string(p.first), std::to_string(p.second), "sleep", "0.05"};
  }

  // The canvas draws the view again and, when asked, the document's layer;
  // waits for the document's jobs to end and the drawing to be composed.
  // (A new tool redraws the inspected element's layer by itself.)
  bool Redrawn(bool documentLayer = false) {
    canvas->itsLastDraw = CanvasDrawReport{};
    if (documentLayer) canvas->InvalidateDocumentLayer(kCanvasKindFull, 1);
    canvas->InvalidateWholeView();
    return Until([&] {
      return !doc->IsCanvasJobBusy() && (canvas->itsLastDraw.documentShown || canvas->itsLastDraw.composedShown);
    });
  }
  std::unique_ptr<host::RasterImage> Capture(const std::string& what) {
    const std::string path = name + "_" + what + ".png";
    if (!testsupport::Capture(Host(doc->GetWindow())->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }
  // Captures again until the capture shows what is asked, within a
  // generous deadline, the picture drawn again before each; the last one.
  std::unique_ptr<host::RasterImage> CaptureUntil(const std::string& what,
                                                  const std::function<bool(const host::RasterImage&)>& shows,
                                                  bool documentLayer = false, double seconds = 40) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    std::unique_ptr<host::RasterImage> shot;
    do {
      Redrawn(documentLayer);
      for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
      shot = Capture(what);
      if (shot != nullptr && shows(*shot)) break;
    } while (std::chrono::steady_clock::now() < deadline);
    return shot;
  }
};

// The document of the file, its window up and its rosette computed, the
// canvas at 100 % with the whole page in view.
inline bool OpenWindow(Window* w) {
  if (!Until([&] {
        XDoc* doc = TheDocument();
        if (doc == nullptr || doc->GetWindow() == nullptr || !Host(doc->GetWindow())->IsMapped()) return false;
        if (doc->IsRecalcJobBusy()) return false;  // the splines are read once made
        XElement* base = doc->itsLayers->GetCount() > 0 ? doc->itsLayers->GetItem(1)->itsNextDrawn : nullptr;
        XElement* rosette = base != nullptr ? base->itsNextDrawn : nullptr;
        if (rosette == nullptr || rosette->itsSplines.head == nullptr || doc->IsCanvasJobBusy()) return false;
        w->doc = doc, w->base = base, w->rosette = rosette, w->canvas = doc->itsPanes.canvas;
        return w->canvas != nullptr;
      }, 60))
    return Check(false, "the document's window opened with its rosette computed");
  w->canvas->SetZoom(100, false, nullptr, nullptr);
  w->canvas->ScrollToDocumentPoint(-170, 120);
  w->doc->GetWindow()->Select();
  return Check(w->Redrawn(), "the canvas drew the document");
}

// The rosette's computed curve, in document points (no transform yet).
inline std::vector<std::pair<double, double>> CurvePoints(XElement* rosette) {
  std::vector<std::pair<double, double>> points;
  const CurveDataObject* curve = rosette->itsSplines.head->itsFirstPath->GetCurveDataObject(1);
  for (int32_t k = 0; k < curve->GetSegmentCount(); ++k) {
    const PathSegment& s = curve->GetSegments()[k];
    points.emplace_back(s.p0.x, s.p0.y);
  }
  return points;
}

// Some pixel within two of the point is inked (paper is near white).
inline bool InkedNear(const host::RasterImage& image, std::pair<int, int> p) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int x = p.first + dx, y = p.second + dy;
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const testsupport::Rgb c = testsupport::PixelAt(image, x, y);
      if (std::min({c.r, c.g, c.b}) < 200) return true;
    }
  return false;
}

// The darkest pixel within two of the point, for messages.
inline std::string Darkest(const host::RasterImage& image, std::pair<int, int> p) {
  testsupport::Rgb best{255, 255, 255};
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const testsupport::Rgb c = testsupport::PixelAt(image, p.first + dx, p.second + dy);
      if (std::min({c.r, c.g, c.b}) < std::min({best.r, best.g, best.b})) best = c;
    }
  return std::to_string(best.r) + " " + std::to_string(best.g) + " " + std::to_string(best.b);
}

// Pixels within 3 of the point that differ between the two captures.
inline int Differing(const host::RasterImage& a, const host::RasterImage& b, std::pair<int, int> at) {
  int n = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const int x = at.first + dx, y = at.second + dy;
      if (x < 0 || y < 0 || x >= a.width || y >= a.height || x >= b.width || y >= b.height) continue;
      const testsupport::Rgb p = testsupport::PixelAt(a, x, y), q = testsupport::PixelAt(b, x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++n;
    }
  return n;
}

// Runs the program on the rosette file with the script as its first timer;
// the exit status says whether every check held.
inline int RunProgram(const std::string& dir, bool baseVisible, void (*script)()) {
  static void (*gScript)() = nullptr;
  gScript = script;
  const std::string path = dir + "/rosette.spl";
  ProgramHooks hooks;
  hooks.beforeRun = [&] {
    WriteRosette(path, kRadius, baseVisible);
    // These runs look at the setka list with a single setka: the
    // inspector keeps it shown (the preference's default hides it then).
    gAppStateSettings->SpirelleControlDoResize = 0;
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      gScript();
      host::StopMainLoop();
    }, 0);
    once->Install(0, 0.1, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  std::string name = "spirelle", file = path;
  char* argv[] = {name.data(), file.data(), nullptr};
  const int status = ProgramMain(2, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

inline bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) return false;
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return true;
}

}  // namespace program_rosette
