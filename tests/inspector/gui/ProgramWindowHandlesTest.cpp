// Handles and a transform drag in the real program's document window (the
// program opening a native file named on its command line, on a display
// with a window manager, driven by xdotool): tool 5 clicked on a rosette's
// base circle selects it and the window shows the nine handle glyphs at the
// view places computed here, tool 23 the bounding handles, and after the
// circle grows no handle pixels stay at the old places; tool 23 dragging a
// corner handle a quarter turn about the centre turns the rosette, whose ink
// then lies on its curve turned by the angle the canvas read. Every wait is
// for a condition (the document recalculated, the picture redrawn, the
// capture showing what is asked), with generous deadlines. Captures stay in
// the working folder. Skipped without a display.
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


namespace {

std::vector<std::string> gLog;
bool gFailed = false;
// Set by a script that ran to its end.
bool gScriptEnded = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

// ---- The program's main loop, pumped from the script.

// Pumps the program's loop until the condition holds; false after the
// deadline.
bool Until(const std::function<bool()>& condition, double seconds = 30) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}


// Runs the command while the program handles its events, until the command
// has ended and the condition holds.
bool RunWhilePumping(const std::vector<std::string>& args, const std::function<bool()>& condition,
                     double seconds = 20) {
  return testsupport::RunCommandWhilePumping(*host::GetPlatform(), args, condition, seconds);
}

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

XDoc* TheDocument() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) return doc;
  return nullptr;
}

xPaintStyleObject* BlackPen(XElement* e, double width) {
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
void WriteRosette(const std::string& path, double radius, bool baseVisible) {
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
bool OpenWindow(Window* w) {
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
std::vector<std::pair<double, double>> CurvePoints(XElement* rosette) {
  std::vector<std::pair<double, double>> points;
  const CurveDataObject* curve = rosette->itsSplines.head->itsFirstPath->GetCurveDataObject(1);
  for (int32_t k = 0; k < curve->GetSegmentCount(); ++k) {
    const PathSegment& s = curve->GetSegments()[k];
    points.emplace_back(s.p0.x, s.p0.y);
  }
  return points;
}

// Some pixel within two of the point is inked (paper is near white).
bool InkedNear(const host::RasterImage& image, std::pair<int, int> p) {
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
std::string Darkest(const host::RasterImage& image, std::pair<int, int> p) {
  testsupport::Rgb best{255, 255, 255};
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const testsupport::Rgb c = testsupport::PixelAt(image, p.first + dx, p.second + dy);
      if (std::min({c.r, c.g, c.b}) < std::min({best.r, best.g, best.b})) best = c;
    }
  return std::to_string(best.r) + " " + std::to_string(best.g) + " " + std::to_string(best.b);
}

// Pixels within 3 of the point that differ between the two captures.
int Differing(const host::RasterImage& a, const host::RasterImage& b, std::pair<int, int> at) {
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

// The nine box handles of a circle of the radius about the origin: centre,
// corners, side middles.
std::vector<std::pair<double, double>> BoxPoints(double r) {
  return {{0, 0}, {-r, r}, {r, r}, {r, -r}, {-r, -r}, {0, r}, {r, 0}, {0, -r}, {-r, 0}};
}

// ---- The scripts.

constexpr double kRadius = 40;

void HandlesScript() {
  Window w;
  w.name = "program_handles";
  if (!OpenWindow(&w)) return;
  // The point of the circle farthest from the rosette's curve: a click there
  // hits the circle alone.
  const auto curve = CurvePoints(w.rosette);
  double onCircle[2] = {kRadius, 0}, best = -1;
  for (int i = 0; i < 360; ++i) {
    const double a = i * M_PI / 180, x = kRadius * std::cos(a), y = kRadius * std::sin(a);
    double nearest = 1e9;
    for (auto [px, py] : curve) nearest = std::min(nearest, std::hypot(px - x, py - y));
    if (nearest > best) best = nearest, onCircle[0] = x, onCircle[1] = y;
  }
  Check(best > 4, "a point of the circle lies clear of the rosette (" + std::to_string(best) + ")");

  // Tool 5: a click on the circle selects it and the inspector shows it (a
  // click that reached the window before the pointer is made again).
  w.doc->SetTool(kToolParameterHandles);
  const auto at = w.Pixel(onCircle[0], onCircle[1]);
  bool selected = false;
  for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
    std::vector<std::string> click = {"xdotool"};
    for (const std::string& a : w.Move(at)) click.push_back(a);
    for (const char* a : {"sleep", "0.2", "click", "1"}) click.push_back(a);
    selected = RunWhilePumping(click, [&] { return gElementInspector->GetInspectedElement() == w.base; });
  }
  if (!Check(selected, "the click with tool 5 selected the base circle")) return;
  Check(w.doc->GetFirstSelected() == w.base, "the circle is the document's selection");

  // The same state under the select tool draws no handles.
  w.doc->SetTool(kToolSelect);
  auto plain = w.CaptureUntil("select", [&](const host::RasterImage& i) { return InkedNear(i, w.Pixel(kRadius, 0)); });
  if (!Check(plain != nullptr, "captured the select tool's picture")) return;
  auto glyphsAt = [&](const host::RasterImage& with, const host::RasterImage& without, double r) {
    for (auto [x, y] : BoxPoints(r))
      if (Differing(with, without, w.Pixel(x, y)) == 0) return false;
    return true;
  };
  w.doc->SetTool(kToolParameterHandles);
  auto handles = w.CaptureUntil("tool5", [&](const host::RasterImage& i) { return glyphsAt(i, *plain, kRadius); });
  if (!Check(handles != nullptr, "captured tool 5's picture")) return;
  for (auto [x, y] : BoxPoints(kRadius))
    Check(Differing(*handles, *plain, w.Pixel(x, y)) > 0,
          "a tool-5 glyph at " + std::to_string(x) + ", " + std::to_string(y));
  Check(Differing(*handles, *plain, w.Pixel(kRadius / 2, -kRadius * 2)) == 0, "no glyph away from the handles");

  // Tool 23: the bounding handles of the outline's bounds and its centre.
  w.doc->SetTool(23);
  auto bounding = w.CaptureUntil("tool23", [&](const host::RasterImage& i) { return glyphsAt(i, *plain, kRadius); });
  if (!Check(bounding != nullptr, "captured tool 23's picture")) return;
  Check(w.canvas->itsHandlesPlaced == 1, "tool 23 placed its handles");
  for (auto [x, y] : BoxPoints(kRadius))
    Check(Differing(*bounding, *plain, w.Pixel(x, y)) > 0,
          "a bounding handle at " + std::to_string(x) + ", " + std::to_string(y));

  // The circle grows to 1.75 times its radius, its document brought up to
  // date and the inspector told; the old corners carry no handle pixels.
  const double grown = kRadius * 1.75;
  w.base->Width = w.base->Height = 2 * grown;
  w.base->MarkForRecalcAndPropagate();
  w.canvas->RecalcAllAndRefresh(3);
  gElementInspector->RefreshInspector();
  w.doc->SetTool(kToolSelect);
  auto grownPlain = w.CaptureUntil("grown_select", [&](const host::RasterImage& i) {
    return InkedNear(i, w.Pixel(grown, 0)) && !InkedNear(i, w.Pixel(kRadius, 0));
  });
  if (!Check(grownPlain != nullptr && InkedNear(*grownPlain, w.Pixel(grown, 0)), "the grown circle is drawn"))
    return;
  w.doc->SetTool(kToolParameterHandles);
  auto grownHandles =
      w.CaptureUntil("grown_tool5", [&](const host::RasterImage& i) { return glyphsAt(i, *grownPlain, grown); });
  if (!Check(grownHandles != nullptr, "captured the grown circle's handles")) return;
  for (auto [x, y] : BoxPoints(grown))
    Check(Differing(*grownHandles, *grownPlain, w.Pixel(x, y)) > 0,
          "a glyph at the grown " + std::to_string(x) + ", " + std::to_string(y));
  for (auto [x, y] : BoxPoints(kRadius)) {
    if (x == 0 && y == 0) continue;  // the centre stays
    Check(Differing(*grownHandles, *grownPlain, w.Pixel(x, y)) == 0,
          "no handle pixels left at " + std::to_string(x) + ", " + std::to_string(y));
  }
  gScriptEnded = true;
}

void TurnScript() {
  Window w;
  w.name = "program_turn";
  if (!OpenWindow(&w)) return;
  const auto curve = CurvePoints(w.rosette);
  // The curve's point farthest out: a click there hits the rosette.
  std::pair<double, double> outer{0, 0};
  for (auto p : curve)
    if (std::hypot(p.first, p.second) > std::hypot(outer.first, outer.second)) outer = p;

  w.doc->SetTool(23);
  const auto at = w.Pixel(outer.first, outer.second);
  bool selected = false;
  for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
    std::vector<std::string> click = {"xdotool"};
    for (const std::string& a : w.Move(at)) click.push_back(a);
    for (const char* a : {"sleep", "0.2", "click", "1"}) click.push_back(a);
    selected = RunWhilePumping(click, [&] { return gElementInspector->GetInspectedElement() == w.rosette; });
  }
  if (!Check(selected, "the click with tool 23 selected the rosette")) return;
  // Its bounding handles placed: a corner one, as the canvas shows it.
  if (!Check(Until([&] {
               w.Redrawn();
               return w.canvas->itsHandlesPlaced == 1 && w.canvas->GetHandle(3)->shown != 0;
             }),
             "tool 23 placed the rosette's handles"))
    return;
  const xBooper* corner = w.canvas->GetHandle(3);
  double h[2];
  w.canvas->ViewToDocument(&h[0], &h[1], corner->x, corner->y);
  // A quarter turn about the centre (the rosette's centre is the origin),
  // dragged along the arc.
  const double radius = std::hypot(h[0], h[1]), start = std::atan2(h[1], h[0]);
  std::vector<std::string> drag = {"xdotool"};
  auto add = [&](const std::vector<std::string>& args) {
    for (const std::string& a : args) drag.push_back(a);
  };
  const auto pressAt = w.Pixel(h[0], h[1]);
  add(w.Move(pressAt));
  add({"sleep", "0.3", "mousedown", "1"});
  std::pair<int, int> release{};
  for (int i = 1; i <= 6; ++i) {
    const double a = start + M_PI / 2 * i / 6;
    release = w.Pixel(radius * std::cos(a), radius * std::sin(a));
    add(w.Move(release));
  }
  add({"mouseup", "1"});
  // A press that reached the window before the pointer changes nothing; the
  // drag is made again, at most three times.
  bool turned = false;
  for (int attempt = 0; attempt < 3 && !turned; ++attempt)
    turned = RunWhilePumping(drag, [&] { return !w.canvas->IsTracking() && w.rosette->RealPovorotGrad != 0; });
  if (!Check(turned, "the drag with tool 23 turned the rosette")) return;
  // The angle from the handle to the release about the centre, as the
  // canvas read the release.
  double r[2];
  w.DocumentAt(release, r);
  double expected = (std::atan2(r[1], r[0]) - std::atan2(h[1], h[0])) * 180 / M_PI;
  expected = std::remainder(expected, 360);
  const double angle = w.rosette->RealPovorotGrad;
  Check(std::fabs(std::remainder(angle - expected, 360)) < 1e-6,
        "the turn is the dragged angle: " + std::to_string(angle) + " for " + std::to_string(expected));
  Check(std::fabs(angle - 90) < 2, "about a quarter turn: " + std::to_string(angle));

  // The ink follows: on the curve turned by that angle, and gone from the
  // curve's old places that the turned curve does not cover. The document's
  // picture is awaited once its recalculation has ended and the rosette's
  // computed curve has turned (a refresh the canvas ran while the
  // recalculation was under way may have drawn the rosette before it
  // turned), drawn again from then on.
  if (!Check(Until([&] {
               if (w.doc->IsRecalcJobBusy() || w.rosette->NeedsRecalc != 0) return false;
               const auto now = CurvePoints(w.rosette);
               const double a = angle * M_PI / 180;
               return std::hypot(now[0].first - (std::cos(a) * curve[0].first - std::sin(a) * curve[0].second),
                                 now[0].second - (std::sin(a) * curve[0].first + std::cos(a) * curve[0].second)) <
                      0.01;
             }),
             "the document recalculated the turned rosette"))
    return;
  const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
  std::vector<std::pair<double, double>> turned_, gone;
  for (size_t i = 0; i < curve.size(); i += std::max<size_t>(1, curve.size() / 24)) {
    const auto [x, y] = curve[i];
    turned_.emplace_back(c * x - s * y, s * x + c * y);
  }
  for (size_t i = 0; i < curve.size(); i += std::max<size_t>(1, curve.size() / 48)) {
    const auto [x, y] = curve[i];
    double nearest = 1e9;
    for (auto [px, py] : curve) nearest = std::min(nearest, std::hypot(c * px - s * py - x, s * px + c * py - y));
    if (nearest > 6) gone.emplace_back(x, y);
  }
  Check(gone.size() >= 4, "the turned curve leaves " + std::to_string(gone.size()) + " old places bare");
  auto shows = [&](const host::RasterImage& i) {
    for (auto [x, y] : turned_)
      if (!InkedNear(i, w.Pixel(x, y))) return false;
    for (auto [x, y] : gone)
      if (InkedNear(i, w.Pixel(x, y))) return false;
    return true;
  };
  auto shot = w.CaptureUntil("turned", shows);
  if (!Check(shot != nullptr, "captured the turned rosette")) return;
  for (auto [x, y] : turned_)
    Check(InkedNear(*shot, w.Pixel(x, y)), "ink on the turned curve at " + std::to_string(x) + ", " +
                                                 std::to_string(y));
  for (auto [x, y] : gone)
    Check(!InkedNear(*shot, w.Pixel(x, y)), "no ink left at " + std::to_string(x) + ", " + std::to_string(y) +
                                                " (darkest " + Darkest(*shot, w.Pixel(x, y)) + ")");
  gScriptEnded = true;
}

// Runs the program on the rosette file with the script as its first timer;
// the exit status says whether every check held.
int RunProgram(const std::string& dir, bool baseVisible, void (*script)()) {
  static void (*gScript)() = nullptr;
  gScript = script;
  const std::string path = dir + "/rosette.spl";
  ProgramHooks hooks;
  hooks.beforeRun = [&] {
    WriteRosette(path, kRadius, baseVisible);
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

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) return false;
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return true;
}

TEST(ProgramWindowHandles, ToolFiveShowsTheBaseCirclesNineHandlesAndNoneStayWhenItGrows) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string(), true, HandlesScript)), ::testing::ExitedWithCode(0), "");
}

TEST(ProgramWindowHandles, ToolTwentyThreeTurnsTheRosetteAQuarterTurn) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string(), false, TurnScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
