// Zooming in the real program's document window (the program opening a
// native file named on its command line, on a display with a window
// manager, driven by xdotool):
// - the first window lies inside the screen's work area with its frame and
//   opens at Fit Page, its page centred;
// - Control+equal, Control+plus and Control+minus step the zoom about the
//   view's centre, thirty steps each way leaving the page where it was; Fit
//   Page and Fit Elements centre what they fit; the zoom tool and the wheel
//   with Control keep the point under the pointer; the View menu lists the
//   zoom commands with their keys;
// - the selected circle's highlight and handles follow the zoom (the zoom
//   field and the keys), and a handle drag at the new zoom sets the width.
// Expected places come from the page's and the circle's geometry at the
// zoom computed here; every wait is for a condition with a deadline, and
// the captures stay in the working folder. Skipped without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ProgramMain.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/DocumentText.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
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
#include "host/Menu.h"
#include "host/PngImage.h"
#include "host/gtk/GtkWindow.h"
#include "inspector/ElemDialoging.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
bool gScriptEnded = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}
std::string N(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// ---- The program's loop, pumped from the script.

bool Until(const std::function<bool()>& condition, double seconds = 30) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

bool RunWhilePumping(const std::vector<std::string>& args, const std::function<bool()>& condition,
                     double seconds = 30) {
  return testsupport::RunCommandWhilePumping(*host::GetPlatform(), args, condition, seconds);
}

// A command's standard output (the X tools asked about the screen).
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The numbers after the '=' of an xprop answer.
std::vector<long> PropertyNumbers(const std::string& answer) {
  std::vector<long> numbers;
  const size_t eq = answer.find('=');
  if (eq == std::string::npos) return numbers;
  std::string rest = answer.substr(eq + 1);
  std::replace(rest.begin(), rest.end(), ',', ' ');
  std::istringstream in(rest);
  long v = 0;
  while (in >> v) numbers.push_back(v);
  return numbers;
}

// The number after the label in xwininfo's answer.
long InfoNumber(const std::string& answer, const std::string& label) {
  const size_t at = answer.find(label);
  return at == std::string::npos ? -1000000 : std::atol(answer.c_str() + at + label.size());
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

// ---- The document file.

// The page is 300 x 200 points with a margin of 20, its centre the origin.
constexpr double kPageWidth = 300, kPageHeight = 200, kMargin = 20;
constexpr double kRadius = 40;

void BlackPen(XElement* e, double width) {
  xPaintStyleObject& pen = *e->itsPaintStyle;
  pen.itsThickness = width;
  pen.itsPaintType = kPaintStroke;
  pen.itsLineJoin = pen.itsLineCap = 1;
  pen.itsOverprintStroke = pen.itsOverprintFill = 0;
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  pen.itsStrokePaint->SetColor(&black);
}

// A base circle of the radius about the origin, stroked black, with a
// rosette of nine loops on it when asked. No view is stored with it.
void WriteDocument(const std::string& path, bool rosette) {
  XDoc doc;
  doc.itsDocSetup->itsWidth = kPageWidth;
  doc.itsDocSetup->itsHeight = kPageHeight;
  doc.itsDocSetup->itsPreviewMargins = kMargin;
  doc.itsDocInfo.PageZoom = 100;
  doc.itsDocInfo.ShowPreview = 0;
  auto* layer = new XGodFather();
  layer->SetDocument(&doc);
  xCFStringHandler name;
  name.AppendCString("Circle");
  layer->SetLayerName(&name);
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  layer->SetLayerPreview(1);
  auto* base = new XBase();
  base->AttachToAncestor(layer, nullptr);
  base->SetType(kKindBaseCircle);
  base->Width = base->Height = 2 * kRadius;
  base->visible = 1;
  BlackPen(base, 1);
  if (rosette) {
    auto* curve = new XCurve();
    curve->AttachToAncestor(base, nullptr);
    curve->SetType(kKindCurveCycl);
    curve->Freq = 9;
    curve->RastX = curve->RastY = 12;
    BlackPen(curve, 1.5);
  }
  doc.itsLayers->Append(layer);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  Check(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "the document was saved");
}

// ---- The opened document in its window.

struct Window {
  XDoc* doc = nullptr;
  XGPane* canvas = nullptr;
  XElement* base = nullptr;
  std::string name;  // capture file prefix

  host::gtk::GtkHostWindow* H() const { return Host(doc->GetWindow()); }
  std::string Xid() const { return std::to_string(H()->GetXWindowId()); }
  int Bar() const { return static_cast<int>(H()->GetMenuBarHeight()); }

  // The window pixel (as the capture and xdotool take it) of a point of a
  // pane.
  std::pair<int, int> PanePixel(CPane* pane, const IntPoint& point) const {
    const IntPoint w = pane->PaneToWindowPoint(point);
    return {w.h, w.v + Bar()};
  }
  // The middle of a pane.
  std::pair<int, int> Middle(CPane* pane) const {
    IntRect r;
    pane->GetFrame(&r);
    return PanePixel(pane, IntPoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2});
  }
  // The window pixel of a document point.
  std::pair<int, int> Pixel(double x, double y) const {
    IntPoint frame;
    canvas->DocumentToFramePoint(&frame, x, y);
    return PanePixel(canvas, frame);
  }
  // The document point the canvas reads at a window pixel.
  std::pair<double, double> DocumentAt(std::pair<int, int> pixel) const {
    IntPoint window;
    window.h = pixel.first;
    window.v = pixel.second - Bar();
    double x = 0, y = 0;
    canvas->FramePointToDocument(canvas->WindowToPanePoint(window), &x, &y);
    return {x, y};
  }
  // The document point at the middle of the visible area.
  std::pair<double, double> Centre() const {
    IntRect v;
    canvas->GetVisibleViewRect(&v);
    double x = 0, y = 0;
    canvas->ViewToDocument(&x, &y, (v.left + v.right) / 2.0, (v.top + v.bottom) / 2.0);
    return {x, y};
  }
  // The canvas frame's size in pixels.
  std::pair<int, int> FrameSize() const {
    IntRect r;
    canvas->GetFrame(&r);
    return {r.right - r.left, r.bottom - r.top};
  }
  // The zoom at which the canvas (page and margins) fills its frame, as
  // Fit Page makes it: the smaller of the whole per cents of either side.
  double FitPageZoom() const {
    const auto [w, h] = FrameSize();
    return std::min(std::trunc(100.0 * w / (kPageWidth + 2 * kMargin)),
                    std::trunc(100.0 * h / (kPageHeight + 2 * kMargin)));
  }

  std::vector<std::string> Move(std::pair<int, int> p) const {
    return {"mousemove", "--window", Xid(), std::to_string(p.first), std::to_string(p.second), "sleep", "0.05"};
  }
  // xdotool with the arguments; true once it has ended and the condition
  // holds.
  bool Xdotool(const std::vector<std::string>& args, const std::function<bool()>& condition,
               double seconds = 30) const {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return RunWhilePumping(all, condition, seconds);
  }
  // A click at the window pixel, made again (at most three times) while a
  // press that reached the window before the pointer changed nothing.
  bool Click(std::pair<int, int> at, const std::function<bool()>& done) const {
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::vector<std::string> args = Move(at);
      for (const char* a : {"sleep", "0.2", "click", "1"}) args.push_back(a);
      if (Xdotool(args, done, 10)) return true;
    }
    return false;
  }
  // Keys typed into the window (it has the keyboard).
  bool Keys(const std::vector<std::string>& keys, const std::function<bool()>& done, double seconds = 60) const {
    std::vector<std::string> args = {"key", "--delay", "40"};
    args.insert(args.end(), keys.begin(), keys.end());
    return Xdotool(args, done, seconds);
  }

  // The view drawn again; waits for the document's jobs and the picture.
  bool Redrawn() {
    canvas->itsLastDraw = CanvasDrawReport{};
    canvas->InvalidateWholeView();
    return Until([&] {
      return !doc->IsCanvasJobBusy() && !doc->IsRecalcJobBusy() &&
             (canvas->itsLastDraw.documentShown || canvas->itsLastDraw.composedShown);
    });
  }
  std::unique_ptr<host::RasterImage> Capture(const std::string& what) const {
    const std::string path = name + "_" + what + ".png";
    if (!testsupport::Capture(H()->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }
  // Captures until the capture shows what is asked (the picture drawn
  // again before each) or the deadline; the last capture.
  std::unique_ptr<host::RasterImage> CaptureUntil(const std::string& what,
                                                  const std::function<bool(const host::RasterImage&)>& shows,
                                                  double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    std::unique_ptr<host::RasterImage> shot;
    do {
      Redrawn();
      for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
      shot = Capture(what);
      if (shot != nullptr && shows(*shot)) break;
    } while (std::chrono::steady_clock::now() < deadline);
    return shot;
  }
};

// The document of the file, its window mapped and its elements computed.
bool OpenWindow(Window* w) {
  if (!Until([&] {
        XDoc* doc = TheDocument();
        if (doc == nullptr || doc->GetWindow() == nullptr || !Host(doc->GetWindow())->IsMapped()) return false;
        if (doc->IsRecalcJobBusy() || doc->IsCanvasJobBusy()) return false;
        XElement* base = doc->itsLayers->GetCount() > 0 ? doc->itsLayers->GetItem(1)->itsNextDrawn : nullptr;
        if (base == nullptr || base->itsSplines.head == nullptr || doc->itsPanes.canvas == nullptr) return false;
        w->doc = doc, w->base = base, w->canvas = doc->itsPanes.canvas;
        return true;
      }, 60))
    return Check(false, "the document's window opened with its elements computed");
  w->doc->GetWindow()->Select();
  return Check(w->Redrawn(), "the canvas drew the document");
}

// ---- Pixels.

// The paper is drawn white; the canvas around it in the settings' default
// background, Lab 95/0/0 (sRGB about 241): lighter than this is paper.
constexpr int kPaperLightness = 248;

int Lightness(const host::RasterImage& image, std::pair<int, int> p) {
  if (p.first < 0 || p.second < 0 || p.first >= image.width || p.second >= image.height) return -1;
  const testsupport::Rgb c = testsupport::PixelAt(image, p.first, p.second);
  return (c.r + c.g + c.b) / 3;
}

// Some pixel within two of the point is inked (darker than the paper).
bool InkedNear(const host::RasterImage& image, std::pair<int, int> p) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int x = p.first + dx, y = p.second + dy;
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const testsupport::Rgb c = testsupport::PixelAt(image, x, y);
      if (std::min({c.r, c.g, c.b}) < 160) return true;
    }
  return false;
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

// The page's rectangle at the zoom drawn with its centre at the frame's
// middle: paper just inside each of its four edges, the darker canvas
// ground just outside (three pixels each way).
bool PageCentred(const Window& w, const host::RasterImage& image, double zoom, std::string* why) {
  const auto [cx, cy] = w.Middle(w.canvas);
  const double hw = kPageWidth / 2 * zoom / 100, hh = kPageHeight / 2 * zoom / 100;
  const int left = int(std::lround(cx - hw)), right = int(std::lround(cx + hw));
  const int top = int(std::lround(cy - hh)), bottom = int(std::lround(cy + hh));
  const std::pair<std::pair<int, int>, std::pair<int, int>> probes[] = {
      {{left + 3, cy}, {left - 3, cy}}, {{right - 3, cy}, {right + 3, cy}},
      {{cx, top + 3}, {cx, top - 3}},   {{cx, bottom - 3}, {cx, bottom + 3}}};
  for (const auto& [inside, outside] : probes) {
    const int in = Lightness(image, inside), out = Lightness(image, outside);
    if (in < kPaperLightness || out < 0 || in - out < 8) {
      if (why != nullptr)
        *why = "paper " + N(in) + " at " + N(inside.first) + "," + N(inside.second) + ", ground " + N(out) + " at " +
               N(outside.first) + "," + N(outside.second);
      return false;
    }
  }
  return true;
}

// The circle's points at every tenth of a turn.
std::vector<std::pair<double, double>> CirclePoints(double r) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 10; ++i) {
    const double a = 2 * M_PI * (i + 0.25) / 10;
    points.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return points;
}

// The nine box handles of the circle: centre, corners, side middles.
std::vector<std::pair<double, double>> BoxPoints(double r) {
  return {{0, 0}, {-r, r}, {r, r}, {r, -r}, {-r, -r}, {0, r}, {r, 0}, {0, -r}, {-r, 0}};
}

// The zoom steps in per cent.
constexpr double kSteps[] = {3.125, 6.25,  12.5,  25,    50,    75,    100,   150,   200,
                             300,   400,   600,   800,   1200,  1600,  2400,  3200,  4800,
                             6400,  9600,  12800, 16000, 24000, 32000, 48000, 64000};
double StepAbove(double zoom) {
  for (double s : kSteps)
    if (s > zoom) return s;
  return 64000;
}

// ---- The scripts.

// The first window: inside the work area with its frame, at Fit Page with
// the page centred.
void PlacementScript() {
  Window w;
  w.name = "zoom_first_window";
  if (!OpenWindow(&w)) return;
  const std::string xid = w.Xid();
  const std::vector<long> area = PropertyNumbers(Output("xprop -root _NET_WORKAREA"));
  const std::vector<long> extents = PropertyNumbers(Output("xprop -id " + xid + " _NET_FRAME_EXTENTS"));
  const std::string info = Output("xwininfo -id " + xid);
  if (!Check(area.size() >= 4 && extents.size() == 4, "the work area and the frame's extents are known")) return;
  const long x = InfoNumber(info, "Absolute upper-left X:"), y = InfoNumber(info, "Absolute upper-left Y:");
  const long width = InfoNumber(info, "Width:"), height = InfoNumber(info, "Height:");
  const long frameLeft = x - extents[0], frameRight = x + width + extents[1];
  const long frameTop = y - extents[2], frameBottom = y + height + extents[3];
  Check(extents[2] > 0, "the window manager gave the window a title bar of " + N(extents[2]));
  Check(frameLeft >= area[0] && frameTop >= area[1] && frameRight <= area[0] + area[2] &&
            frameBottom <= area[1] + area[3],
        "the frame (" + N(frameLeft) + ", " + N(frameTop) + ") to (" + N(frameRight) + ", " + N(frameBottom) +
            ") lies in the work area " + N(area[0]) + ", " + N(area[1]) + ", " + N(area[2]) + " x " + N(area[3]));
  // The title bar is drawn on the screen: its middle row, inside the
  // screen, shows the title's and the buttons' contrast.
  const std::string rootPath = w.name + "_screen.png";
  if (Check(std::system(("import -window root png:" + rootPath + " >/dev/null 2>&1").c_str()) == 0,
            "captured the screen")) {
    auto screen = host::ReadPngFile(rootPath);
    if (Check(screen != nullptr, "read the screen's capture")) {
      const int row = int(frameTop + extents[2] / 2);
      int lightest = -1, darkest = 256;
      for (long cx = frameLeft + 2; cx < frameRight - 2; ++cx) {
        const int l = Lightness(*screen, {int(cx), row});
        if (l < 0) continue;
        lightest = std::max(lightest, l);
        darkest = std::min(darkest, l);
      }
      Check(row >= 0 && lightest - darkest > 40,
            "the title bar's row " + N(row) + " is drawn (lightness " + N(darkest) + " to " + N(lightest) + ")");
    }
  }
  // Fit Page, the page centred.
  const double fit = w.FitPageZoom();
  Check(w.canvas->GetZoom() == fit, "the window opened at Fit Page: " + N(w.canvas->GetZoom()) + " for " + N(fit));
  std::string why;
  auto shot = w.CaptureUntil("fit_page", [&](const host::RasterImage& i) { return PageCentred(w, i, fit, nullptr); });
  Check(shot != nullptr && PageCentred(w, *shot, fit, &why), "the whole page is drawn centred " + why);
  gScriptEnded = true;
}

// Zoom steps keep the view's centre; the fits centre what they fit; the
// zoom tool and the wheel keep the point under the pointer.
void ZoomScript() {
  Window w;
  w.name = "zoom_steps";
  if (!OpenWindow(&w)) return;
  const double fit = w.FitPageZoom();
  if (!Check(w.canvas->GetZoom() == fit, "opened at Fit Page")) return;

  // The View menu lists the zoom commands with their keys.
  host::MenuItem* view = host::GetMainMenu() ? host::GetMainMenu()->ItemWithTitle("View") : nullptr;
  host::Menu* menu = view != nullptr && view->GetSubmenu() ? view->GetSubmenu().get() : nullptr;
  host::MenuItem* in = menu != nullptr ? menu->ItemWithTitle("Zoom In") : nullptr;
  host::MenuItem* out = menu != nullptr ? menu->ItemWithTitle("Zoom Out") : nullptr;
  Check(in != nullptr && in->GetKeyEquivalent() == "+" && in->GetSecondKeyEquivalent() == "=",
        "View lists Zoom In with Control+plus and Control+equal");
  Check(out != nullptr && out->GetKeyEquivalent() == "-", "View lists Zoom Out with Control+minus");
  for (const char* title : {"Fit Page", "Fit Elements", "Actual Size"})
    Check(menu != nullptr && menu->ItemWithTitle(title) != nullptr, std::string("View lists ") + title);

  auto near = [&](std::pair<double, double> a, std::pair<double, double> b, double pixels) {
    const double k = w.canvas->GetZoom() / 100;
    return std::hypot(a.first - b.first, a.second - b.second) * k <= pixels;
  };
  const auto start = w.Centre();
  Check(near(start, {0, 0}, 1.5), "the page's centre is the view's: " + N(start.first) + ", " + N(start.second));

  // Control+equal: one step in about the centre.
  const double next = StepAbove(fit);
  Check(w.Keys({"ctrl+equal"}, [&] { return w.canvas->GetZoom() == next; }),
        "Control+equal zoomed in to " + N(next) + " (" + N(w.canvas->GetZoom()) + ")");
  Check(near(w.Centre(), start, 1.5), "the view's centre stayed");
  // Thirty steps in (Control+plus, that is Shift with the key of "=")
  // reach the largest zoom with the same point in the middle.
  std::vector<std::string> ins(29, "ctrl+plus"), outs(30, "ctrl+minus");
  Check(w.Keys(ins, [&] { return w.canvas->GetZoom() == 64000; }), "Control+plus zoomed in to 64000 %");
  const auto deep = w.Centre();
  Check(std::hypot(deep.first - start.first, deep.second - start.second) < 2,
        "at 64000 % the view's centre is " + N(deep.first) + ", " + N(deep.second));
  Check(w.Keys(outs, [&] { return w.canvas->GetZoom() == 3.125; }), "Control+minus zoomed out to 3.125 %");
  Check(near(w.Centre(), start, 1.5), "at 3.125 % the view's centre is the page's again");
  auto small = w.CaptureUntil("smallest", [&](const host::RasterImage& i) {
    const auto [cx, cy] = w.Middle(w.canvas);
    return Lightness(i, {cx, cy}) >= kPaperLightness && Lightness(i, {cx + 30, cy}) < kPaperLightness;
  });
  if (small != nullptr) {
    const auto [cx, cy] = w.Middle(w.canvas);
    Check(Lightness(*small, {cx, cy}) >= kPaperLightness && Lightness(*small, {cx + 30, cy}) < kPaperLightness,
          "the page is the paper at the view's middle, not thirty pixels beside it");
  }

  // Fit Elements (its bar button) centres the circle and makes it fill the
  // frame: its four sides lie at the frame's middle plus or minus the
  // radius at the zoom.
  auto* fitElements = w.doc->itsPanes.fitButtons[3];
  auto* fitPage = w.doc->itsPanes.fitButtons[1];
  if (!Check(fitElements != nullptr && fitPage != nullptr, "the window has the fit buttons")) return;
  const auto [fw, fh] = w.FrameSize();
  Check(w.Click(w.Middle(fitElements), [&] { return w.canvas->GetZoom() > 400; }),
        "Fit Elements zoomed in to " + N(w.canvas->GetZoom()));
  const double z = w.canvas->GetZoom();
  // The circle's ink (radius 40, a stroke of 1) fills the frame's smaller
  // side within the zoom's whole per cent.
  const double across = 2 * kRadius + 1;
  const double fits = std::min(std::trunc(100.0 * fw / across), std::trunc(100.0 * fh / across));
  Check(std::fabs(z - fits) <= fits * 0.02, "Fit Elements chose " + N(z) + " % for about " + N(fits));
  Check(near(w.Centre(), {0, 0}, 1.5), "Fit Elements centred the circle");
  auto circle = w.CaptureUntil("fit_elements", [&](const host::RasterImage& i) {
    for (auto [x, y] : BoxPoints(kRadius))
      if ((x == 0) != (y == 0) && !InkedNear(i, w.Pixel(x, y))) return false;
    return true;
  });
  if (circle != nullptr)
    for (auto [x, y] : BoxPoints(kRadius))
      if ((x == 0) != (y == 0))
        Check(InkedNear(*circle, w.Pixel(x, y)), "the circle's side at " + N(x) + ", " + N(y) + " is drawn");

  // Fit Page from there: the whole page again, centred.
  Check(w.Click(w.Middle(fitPage), [&] { return w.canvas->GetZoom() == fit; }), "Fit Page went back to " + N(fit));
  std::string why;
  auto page = w.CaptureUntil("fit_page_again", [&](const host::RasterImage& i) { return PageCentred(w, i, fit, nullptr); });
  Check(page != nullptr && PageCentred(w, *page, fit, &why), "Fit Page centred the page " + why);

  // The zoom tool: a click on the circle's right side zooms in one step,
  // and the circle's side stays under the pointer.
  XIconTextButton* zoomTool = nullptr;
  for (int32_t i = 0; i < kToolButtonCount; ++i)
    if (kToolButtonOrder[i] == kToolZoom) zoomTool = w.doc->itsPanes.toolButtons[i];
  if (!Check(zoomTool != nullptr, "the zoom tool's button")) return;
  Check(w.Click(w.Middle(zoomTool), [&] { return w.doc->GetTool() == kToolZoom; }), "the zoom tool was chosen");
  const auto side = w.Pixel(kRadius, 0);
  const auto under = w.DocumentAt(side);
  const double stepped = StepAbove(fit);
  Check(w.Click(side, [&] { return w.canvas->GetZoom() == stepped; }), "the zoom tool zoomed in to " + N(stepped));
  Check(near(w.DocumentAt(side), under, 1.5), "the point clicked stays under the pointer");
  auto clicked = w.CaptureUntil("zoom_tool", [&](const host::RasterImage& i) { return InkedNear(i, side); });
  Check(clicked != nullptr && InkedNear(*clicked, side), "the circle's side is still drawn under the pointer");

  // The wheel with Control, at Fit Elements (where the canvas overfills
  // the frame both ways, so nothing holds the view in the middle): one step
  // in about the pointer, one out.
  Check(w.Click(w.Middle(fitElements), [&] { return w.canvas->GetZoom() == z; }), "Fit Elements again");
  const auto corner = w.Pixel(-kRadius / 2, kRadius / 2);
  const auto there = w.DocumentAt(corner);
  const double before = w.canvas->GetZoom();
  std::vector<std::string> wheel = w.Move(corner);
  for (const char* a : {"keydown", "ctrl", "click", "4", "keyup", "ctrl"}) wheel.push_back(a);
  Check(w.Xdotool(wheel, [&] { return w.canvas->GetZoom() == StepAbove(before); }),
        "the wheel with Control zoomed in to " + N(w.canvas->GetZoom()));
  Check(near(w.DocumentAt(corner), there, 1.5), "the point under the pointer stayed under it");
  wheel = w.Move(corner);
  for (const char* a : {"keydown", "ctrl", "click", "5", "keyup", "ctrl"}) wheel.push_back(a);
  const double above = StepAbove(before), below = *(std::find(std::begin(kSteps), std::end(kSteps), above) - 1);
  Check(w.Xdotool(wheel, [&] { return w.canvas->GetZoom() == below; }),
        "the wheel with Control zoomed out to " + N(w.canvas->GetZoom()) + " (the step below " + N(above) + ")");
  Check(near(w.DocumentAt(corner), there, 1.5), "and the point stayed under the pointer");
  gScriptEnded = true;
}

// The selected circle's highlight and handles follow a zoom, and a handle
// dragged at the new zoom sets the width.
void SelectionScript() {
  Window w;
  w.name = "zoom_selection";
  if (!OpenWindow(&w)) return;
  // Tool 5: a click on the circle selects it and the inspector shows it.
  w.doc->SetTool(kToolParameterHandles);
  if (!Check(w.Click(w.Pixel(kRadius, 0), [&] { return gElementInspector->GetInspectedElement() == w.base; }),
             "the click with tool 5 selected the circle"))
    return;
  // Two steps out first (Control+minus): the zooms to come lie far from it.
  const double fitted = w.canvas->GetZoom();
  Check(w.Keys({"ctrl+minus", "ctrl+minus"}, [&] { return w.canvas->GetZoom() < fitted && w.canvas->GetZoom() <= 75; }),
        "Control+minus zoomed out to " + N(w.canvas->GetZoom()));
  w.CaptureUntil("before", [&](const host::RasterImage& i) { return InkedNear(i, w.Pixel(kRadius, 0)); });
  double shown = w.canvas->GetZoom();

  // The handles as drawn (tool 5) and the picture without them (the select
  // tool): glyphs at the nine places of the zoom and at none of the places
  // the zoom before had, the highlight on the circle at the zoom and not
  // at its old places.
  auto follows = [&](double zoom, double before, const std::string& what) {
    auto at = [&](double x, double y, double z) {
      const auto [cx, cy] = w.Middle(w.canvas);
      return std::pair<int, int>{int(std::lround(cx + x * z / 100)), int(std::lround(cy - y * z / 100))};
    };
    auto handles = w.CaptureUntil(what + "_tool5", [&](const host::RasterImage& i) {
      for (auto [x, y] : CirclePoints(kRadius))
        if (!InkedNear(i, at(x, y, zoom))) return false;
      return true;
    });
    if (!Check(handles != nullptr, "captured the handles at " + what)) return;
    for (auto [x, y] : CirclePoints(kRadius)) {
      Check(InkedNear(*handles, at(x, y, zoom)), "the highlight at " + N(x) + ", " + N(y) + " at " + what);
      Check(!InkedNear(*handles, at(x, y, before)), "no highlight left at its old place " + N(x) + ", " + N(y));
    }
    w.doc->SetTool(kToolSelect);
    auto plain = w.CaptureUntil(what + "_select", [&](const host::RasterImage& i) {
      return InkedNear(i, at(kRadius, 0, zoom));
    });
    w.doc->SetTool(kToolParameterHandles);
    if (!Check(plain != nullptr, "captured the picture without handles at " + what)) return;
    // (An old place within a glyph's reach of a new one is not looked at.)
    auto clear = [&](std::pair<int, int> p) {
      for (auto [x, y] : BoxPoints(kRadius)) {
        const auto q = at(x, y, zoom);
        if (std::abs(q.first - p.first) < 16 && std::abs(q.second - p.second) < 16) return false;
      }
      return true;
    };
    for (auto [x, y] : BoxPoints(kRadius)) {
      Check(Differing(*handles, *plain, at(x, y, zoom)) > 0,
            "a handle at " + N(x) + ", " + N(y) + " at " + what);
      if (clear(at(x, y, before)))
        Check(Differing(*handles, *plain, at(x, y, before)) == 0,
              "no handle left at its old place " + N(x) + ", " + N(y));
    }
  };

  // 150 % typed into the zoom field.
  auto* field = w.doc->itsPanes.zoomField;
  if (!Check(field != nullptr, "the window has the zoom field")) return;
  if (!Check(w.Click(w.Middle(field), [&] { return gCommandTarget == field; }), "the zoom field took the keyboard"))
    return;
  Check(w.Xdotool({"key", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "type",
                   "150"},
                  [] { return true; }),
        "typed 150");
  Check(w.Xdotool({"key", "Return"}, [&] { return w.canvas->GetZoom() == 150; }),
        "the zoom field zoomed to 150 % (" + N(w.canvas->GetZoom()) + ")");
  Check(w.canvas->IsCentredOnDocumentPoint(0, 0), "the circle stayed in the middle");
  follows(150, shown, "150");
  shown = 150;
  // 400 % by three steps of Control+plus.
  w.doc->GetWindow()->Select();
  Check(w.Keys({"ctrl+plus", "ctrl+plus", "ctrl+plus"}, [&] { return w.canvas->GetZoom() == 400; }),
        "Control+plus zoomed to 400 % (" + N(w.canvas->GetZoom()) + ")");
  follows(400, shown, "400");

  // The right side's handle dragged 40 pixels to the right: the width is
  // twice the distance from the centre to where the canvas read the
  // release.
  const auto press = w.Pixel(kRadius, 0);
  const std::pair<int, int> release{press.first + 40, press.second};
  const double width = w.base->Width;
  std::vector<std::string> drag = w.Move(press);
  for (const char* a : {"sleep", "0.3", "mousedown", "1"}) drag.push_back(a);
  for (int i = 1; i <= 4; ++i)
    for (const std::string& a : w.Move({press.first + 10 * i, press.second})) drag.push_back(a);
  drag.push_back("mouseup");
  drag.push_back("1");
  bool changed = false;
  for (int attempt = 0; attempt < 3 && !changed; ++attempt)
    changed = w.Xdotool(drag, [&] { return !w.canvas->IsTracking() && w.base->Width != width; }, 20);
  if (!Check(changed, "the handle drag changed the width")) return;
  Check(w.doc->GetFirstSelected() == w.base, "the circle is still selected");
  const double expected = 2 * std::fabs(w.DocumentAt(release).first);
  Check(std::fabs(w.base->Width - expected) < 0.51,
        "the width is " + N(w.base->Width) + " for the release at " + N(expected / 2));
  gScriptEnded = true;
}

// Runs the program on the file with the script as its first timer; the
// exit status says whether every check held.
int RunProgram(const std::string& dir, bool rosette, void (*script)()) {
  static void (*gScript)() = nullptr;
  gScript = script;
  const std::string path = dir + "/circle.spl";
  ProgramHooks hooks;
  hooks.beforeRun = [&] {
    WriteDocument(path, rosette);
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

TEST(ZoomWindow, TheFirstWindowLiesInTheWorkAreaWithItsFrameAndOpensAtFitPage) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string(), true, PlacementScript)), ::testing::ExitedWithCode(0), "");
}

TEST(ZoomWindow, StepsKeepTheCentreFitsCentreAndPointerZoomsKeepThePointer) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string(), false, ZoomScript)), ::testing::ExitedWithCode(0), "");
}

TEST(ZoomWindow, TheSelectionsHighlightAndHandlesFollowTheZoom) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string(), false, SelectionScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
