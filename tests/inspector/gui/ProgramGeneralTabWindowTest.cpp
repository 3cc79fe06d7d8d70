// A value typed into the General tab in the real program (a rosette file
// named on its command line, a display with a window manager, xdotool as
// the person): a double click on the rosette's base circle inspects it, and
// the tab shows the circle's layout with its width in row 1; 150 typed into
// the width field and Return commit one change: the canvas draws the ring
// on the radius 75 and none left on the old one, its ink per 8 x 8 tile
// within 5 % of pdftoppm's rendering of the document's PDF export; the
// saved file's "%Width:" is 150; Control+Z in the document window gives the
// file back byte for byte. The same for the start of a free path typed
// into its layout, and for a Base-Line made one of two points in its form
// pop-up. Captures stay in the working folder. Skipped without a
// display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "elements/ElementAngles.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "host/TextEntry.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "output/ExportDispatch.h"
#include "tests/inspector/gui/CurveSamples.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "tests/support/PdfFixture.h"
#include "widgets/CheckBox.h"
#include "widgets/PopupPanes.h"

namespace {

using namespace program_rosette;

std::string gDir;

// The new width of the base circle (points) and its radius.
constexpr double kTypedWidth = 150;
constexpr double kNewRadius = kTypedWidth / 2;

std::pair<int, int> WindowPixelOf(CPane* pane, int32_t h, int32_t v) {
  const IntPoint w = pane->PaneToWindowPoint(IntPoint{v, h});
  return {w.h, w.v};
}

std::pair<int, int> CentreOf(CPane* pane) {
  IntRect frame;
  pane->GetFrame(&frame);
  return WindowPixelOf(pane, (frame.right - frame.left) / 2, (frame.bottom - frame.top) / 2);
}

std::vector<std::string> ClickAt(CWindow* window, std::pair<int, int> p, int clicks = 1) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "mousemove", "--window", id, std::to_string(p.first), std::to_string(p.second), "sleep", "0.2",
          "click", "--repeat", std::to_string(clicks), "--delay", "120", "1"};
}

std::vector<std::string> Type(CWindow* window, const std::string& text) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "windowfocus", "--sync", id, "sleep", "0.2", "key", "ctrl+a", "sleep", "0.1",
          "type", "--delay", "40", text};
}

bool HasKeyboard(XLiveText* field) {
  return gCommandTarget == field && field->GetNativeEntry() != nullptr && field->GetNativeEntry()->HasFocus();
}

std::string FieldText(XLiveText* field) {
  return field->GetNativeEntry() != nullptr ? field->GetNativeEntry()->GetText() : std::string("?");
}

bool Shown(CWindow* window) { return window != nullptr && Host(window)->IsMapped(); }

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Save(XDoc* doc, const std::string& path) {
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  return WriteDocumentFile(&file, doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten;
}

// Every value written under "%Width:" in the file (the page's and the
// elements').
std::set<double> WidthsIn(const std::string& text) {
  std::set<double> widths;
  const std::string key = "%Width:";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size()))
    widths.insert(std::strtod(text.c_str() + at + key.size(), nullptr));
  return widths;
}

using testsupport::DenseCurve;
using testsupport::Nearest;

// Points of the circle of the radius about the origin that lie at least
// the distance from the curve, 72 tried.
std::vector<std::pair<double, double>> RingClearOf(const std::vector<std::pair<double, double>>& curve, double r,
                                                   double distance) {
  std::vector<std::pair<double, double>> ring;
  for (int k = 0; k < 72; ++k) {
    const double a = k * M_PI / 36;
    const std::pair<double, double> p{r * std::cos(a), r * std::sin(a)};
    if (Nearest(curve, p) >= distance) ring.push_back(p);
  }
  return ring;
}

// Darkness 0 (paper) to 255 of a capture pixel.
int Darkness(const host::RasterImage& image, int x, int y) {
  const testsupport::Rgb c = testsupport::PixelAt(image, x, y);
  return 255 - std::min({c.r, c.g, c.b});
}

int Run(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += "'" + a + "' ";
  return std::system((line + ">/dev/null 2>&1").c_str());
}

// The canvas's ink per 8 x 8 tile of the page against pdftoppm's grey
// page of the document's PDF export (72 dpi: a point a pixel, as the
// canvas at 100 %). The screen shows the pen's 100 % K as the grey that
// process black prints as, so the canvas's darkness counts in units of
// that grey.
void CompareWithPdf(Window& w, const host::RasterImage& image) {
  const std::string pdfPath = gDir + "/page.pdf";
  {
    XFileReader out;
    SizedBlock block = nullptr;
    out.AttachHandle(&block);
    Check(WritePDFExport(w.doc, &out) == kExportWritten, "exported the PDF");
    const int64_t n = out.GetMemoryPosition();
    FILE* f = fopen(pdfPath.c_str(), "wb");
    if (f != nullptr && n > 0) fwrite(block, 1, size_t(n), f);
    if (f != nullptr) fclose(f);
    out.AttachHandle(nullptr);
    DisposeBlock(block);
  }
  if (!Check(Run({"pdftoppm", "-r", "72", "-gray", "-singlefile", pdfPath, gDir + "/page"}) == 0, "pdftoppm ran"))
    return;
  Run({"cp", pdfPath, w.name + "_page.pdf"});
  int width = 0, height = 0;
  std::vector<unsigned char> grey;
  if (!Check(testsupport::ReadPGM(gDir + "/page.pgm", &width, &height, &grey) && width == 300 && height == 200,
             "pdftoppm's page is 300 x 200"))
    return;
  const auto topLeft = w.Pixel(-150, 100);
  const int left = topLeft.first, top = topLeft.second;
  if (!Check(left >= 0 && top >= 0 && left + 300 <= image.width && top + 200 <= image.height,
             "the page lies in the capture"))
    return;
  const xColorObj* ink = w.base->itsPaintStyle->itsStrokePaint->itsColor;
  double r = 0, g = 0, b = 0;
  if (ink != nullptr) ink->GetScreenRGB(&r, &g, &b, false);
  const double inkOnScreen = 1 - std::min({r, g, b});
  if (!Check(inkOnScreen > 0.5, "the pen's black shows dark on screen")) return;
  double worst = 0;
  int inked = 0;
  std::string where;
  for (int ty = 0; ty < 24; ++ty)
    for (int tx = 0; tx < 37; ++tx) {
      double ours = 0, theirs = 0;
      for (int y = 2 + ty * 8; y < 2 + ty * 8 + 8; ++y)
        for (int x = 2 + tx * 8; x < 2 + tx * 8 + 8; ++x) {
          ours += Darkness(image, left + x, top + y) / 255.0 / inkOnScreen;
          theirs += (255 - grey[static_cast<size_t>(y) * width + x]) / 255.0;
        }
      ours /= 64, theirs /= 64;
      if (theirs > 0.02) ++inked;
      if (std::fabs(ours - theirs) > worst) {
        worst = std::fabs(ours - theirs);
        where = std::to_string(tx) + ", " + std::to_string(ty);
      }
    }
  Check(worst <= 0.05, "the canvas's ink per tile within 5 % of pdftoppm's page (worst " + std::to_string(worst) +
                           " at tile " + where + ")");
  Check(inked > 100, "the PDF's ring and rosette cross " + std::to_string(inked) + " tiles");
}

void TypedWidthScript() {
  Window w;
  w.name = "program_general_tab";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  const std::string before = gDir + "/before.spl";
  Check(Save(w.doc, before), "the document was written before the change");
  Check(WidthsIn(FileBytes(before)).count(2 * kRadius) == 1, "the file holds the base's width 80");

  // A double click on the base circle where the rosette is farthest.
  const auto curve = DenseCurve(w.rosette);
  std::pair<double, double> onBase{kRadius, 0};
  double clear = 0;
  for (int k = 0; k < 360; ++k) {
    const std::pair<double, double> p{kRadius * std::cos(k * M_PI / 180), kRadius * std::sin(k * M_PI / 180)};
    if (const double d = Nearest(curve, p); d > clear) clear = d, onBase = p;
  }
  w.doc->SetTool(kToolSelect);
  bool inspected = false;
  for (int attempt = 0; attempt < 3 && !inspected; ++attempt)
    inspected = RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(onBase.first, onBase.second), 2), [&] {
      return inspector->GetInspectedElement() == w.base && Shown(inspectorWindow);
    });
  if (!Check(inspected, "the double click inspected the base circle")) return;

  // The circle's layout: the width in row 1, enabled, the tab shown.
  XTabGeneral* tab = inspector->GetGeneralTab();
  XLiveText* width = tab->itsWidthText;
  int32_t h = 0, v = 0;
  width->GetPosition(&h, &v);
  Check(tab->IsVisible() && width->IsShownOnScreen() && width->IsEnabled() && h == tab->itsFieldLeft &&
            v == tab->itsRowTops[0],
        "the width field stands in row 1 of the circle's layout");
  Check(!tab->itsFreqText->IsVisible() && !tab->itsStartXText->IsVisible(), "the curve and line rows are hidden");
  Until([&] { return width->IsShownOnScreen(); }, 10);
  inspectorWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector.png");

  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(width)), [&] { return HasKeyboard(width); }),
             "the click gave the width field the keyboard"))
    return;
  if (!Check(RunWhilePumping(Type(inspectorWindow, "150"), [&] { return FieldText(width).rfind("150", 0) == 0; }),
             "150 typed into the width field (it reads \"" + FieldText(width) + "\")"))
    return;
  if (!Check(RunWhilePumping({"xdotool", "key", "Return"},
                             [&] {
                               return w.base->Width == kTypedWidth && !w.doc->IsRecalcJobBusy() &&
                                      w.base->NeedsRecalc == 0 && w.rosette->NeedsRecalc == 0;
                             }),
             "Return committed the width"))
    return;
  Check(w.base->Height == kTypedWidth, "the linked height followed the width");
  Check(undoCount() == undoBefore + 1, "one undo step");

  // A click beside the rings ends the inspection (no handles drawn).
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(-140, 90)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click on the empty page ended the inspection"))
    return;
  const auto newCurve = DenseCurve(w.rosette);
  const auto ring = RingClearOf(newCurve, kNewRadius, 6);
  const auto gone = RingClearOf(newCurve, kRadius, 6);
  Check(ring.size() >= 8 && gone.size() >= 8, "probes clear of the rosette on both radii");
  auto shot = w.CaptureUntil("committed", [&](const host::RasterImage& image) {
    for (auto p : ring)
      if (!InkedNear(image, w.Pixel(p.first, p.second))) return false;
    for (auto p : gone)
      if (InkedNear(image, w.Pixel(p.first, p.second))) return false;
    return true;
  }, true);
  if (!Check(shot != nullptr, "captured the canvas")) return;
  for (auto p : ring)
    Check(InkedNear(*shot, w.Pixel(p.first, p.second)),
          "the ring's ink at radius 75, " + std::to_string(p.first) + ", " + std::to_string(p.second));
  for (auto p : gone)
    Check(!InkedNear(*shot, w.Pixel(p.first, p.second)),
          "no ink left at radius 40, " + std::to_string(p.first) + ", " + std::to_string(p.second) + " (darkest " +
              Darkest(*shot, w.Pixel(p.first, p.second)) + ")");
  CompareWithPdf(w, *shot);

  const std::string after = gDir + "/after.spl";
  Check(Save(w.doc, after), "the document was written after the change");
  const std::set<double> widths = WidthsIn(FileBytes(after));
  Check(widths.count(kTypedWidth) == 1 && widths.count(2 * kRadius) == 0, "the saved file's width is 150");

  // Control+Z in the document window: the file as before, byte for byte.
  const std::string id = std::to_string(Host(w.doc->GetWindow())->GetXWindowId());
  const int32_t n = undoCount();
  Check(RunWhilePumping({"xdotool", "windowactivate", "--sync", id, "key", "ctrl+z"},
                        [&] { return undoCount() == n - 1 && w.base->Width == 2 * kRadius; }),
        "Control+Z gave the circle its width back");
  Until([&] { return !w.doc->IsRecalcJobBusy() && w.rosette->NeedsRecalc == 0; });
  const std::string undone = gDir + "/undone.spl";
  Check(Save(w.doc, undone), "the document was written after the undo");
  const std::string a = FileBytes(before), z = FileBytes(undone);
  Check(!a.empty() && a == z, "the file after the undo is the file before, byte for byte");
  gScriptEnded = true;
}

// The values written under the key in the file.
std::set<double> ValuesIn(const std::string& text, const std::string& key) {
  std::set<double> values;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size()))
    values.insert(std::strtod(text.c_str() + at + key.size(), nullptr));
  return values;
}

// A free path beside the rosette (made by the document as its path tool
// starts one, three more points appended): a double click on it, 20 typed
// into the start of its used part: the used part keeps ending at the path's
// end (length 80), one undo step, the file's "%StartT:" 20 and "%DeltaT:"
// 80; Control+Z gives the file back byte for byte.
void PathStartScript() {
  Window w;
  w.name = "program_general_tab_path";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  const double corners[4][2] = {{-120, -80}, {-120, 80}, {120, 80}, {120, -80}};
  auto* path = dynamic_cast<XBase*>(w.doc->CreateBaseInRect(16, corners[0][0], corners[0][1]));
  if (!Check(path != nullptr, "the document made a free path")) return;
  {
    const int32_t state = w.doc->BeginChange();
    for (int i = 1; i < 4; ++i) path->AppendBasePoint(corners[i]);
    path->UpdateBasePathLengths();
    path->UpdateBasePathBounds();
    BlackPen(path, 1);
    path->StartT = 0, path->DeltaT = 100;
    path->MarkForRecalc();
    w.doc->EndChange(kChangeRefreshChanged, state);
  }
  Until([&] { return !w.doc->IsRecalcJobBusy() && path->NeedsRecalc == 0; });
  const std::string before = gDir + "/path_before.spl";
  Check(Save(w.doc, before), "the document was written before the change");

  w.doc->SetTool(kToolSelect);
  bool inspected = false;
  for (int attempt = 0; attempt < 3 && !inspected; ++attempt)
    inspected = RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(-120, 0), 2), [&] {
      return inspector->GetInspectedElement() == path && Shown(inspectorWindow);
    });
  if (!Check(inspected, "the double click inspected the free path")) return;
  XTabGeneral* tab = inspector->GetGeneralTab();
  XLiveText* start = tab->itsStartTText;
  int32_t h = 0, v = 0;
  start->GetPosition(&h, &v);
  Check(start->IsShownOnScreen() && h == tab->itsFieldLeft && v == tab->itsRowTops[5] &&
            tab->itsTRangeCheck->IsVisible(),
        "the path's layout shows its start in row 6 and the closed-path switch");
  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(start)), [&] { return HasKeyboard(start); }),
             "the click gave the start field the keyboard"))
    return;
  if (!Check(RunWhilePumping(Type(inspectorWindow, "20"), [&] { return FieldText(start).rfind("20", 0) == 0; }),
             "20 typed into the start field (it reads \"" + FieldText(start) + "\")"))
    return;
  if (!Check(RunWhilePumping({"xdotool", "key", "Return"},
                             [&] { return path->StartT == 20 && !w.doc->IsRecalcJobBusy(); }),
             "Return committed the start"))
    return;
  Check(path->DeltaT == 80, "the used part still ends at the path's end: length " + std::to_string(path->DeltaT));
  Check(undoCount() == undoBefore + 1, "one undo step");
  inspectorWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector.png");
  const std::string after = gDir + "/path_after.spl";
  Check(Save(w.doc, after), "the document was written after the change");
  const std::string text = FileBytes(after);
  Check(ValuesIn(text, "%StartT:").count(20) == 1 && ValuesIn(text, "%DeltaT:").count(80) == 1,
        "the saved file's start is 20 and its length 80");
  const std::string id = std::to_string(Host(w.doc->GetWindow())->GetXWindowId());
  const int32_t n = undoCount();
  Check(RunWhilePumping({"xdotool", "windowactivate", "--sync", id, "key", "ctrl+z"},
                        [&] { return undoCount() == n - 1 && path->StartT == 0; }),
        "Control+Z gave the path its start back");
  Until([&] { return !w.doc->IsRecalcJobBusy(); });
  const std::string undone = gDir + "/path_undone.spl";
  Check(Save(w.doc, undone), "the document was written after the undo");
  Check(FileBytes(before) == FileBytes(undone), "the file after the undo is the file before, byte for byte");
  gScriptEnded = true;
}

// Some value under the key within the tolerance of the wanted one (the file
// writes its numbers rounded).
bool HasValueNear(const std::string& text, const std::string& key, double want, double tolerance = 1e-3) {
  for (double v : ValuesIn(text, key))
    if (std::fabs(v - want) <= tolerance) return true;
  return false;
}

// A Base-Line beside the rosette given by its start, length and angle; a
// double click on it, the line-form pop-up's last item ("Start and End
// Points") chosen with the keys: one undo step, the line stays where it was
// (ink on it, none beside it), the end fields show its end point, the file
// holds the form 3 and the end point; Control+Z gives the file back byte
// for byte.
void LineFormScript() {
  Window w;
  w.name = "program_general_tab_line";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  // The line's start, length and angle, and its end point reckoned here.
  constexpr double kStartX = -130, kStartY = -80, kLength = 90, kAngle = 20;
  const double endX = kStartX + kLength * std::cos(kAngle * M_PI / 180);
  const double endY = kStartY + kLength * std::sin(kAngle * M_PI / 180);
  auto* line = dynamic_cast<XBase*>(w.doc->CreateBaseInRect(11, kStartX, kStartY));
  if (!Check(line != nullptr, "the document made a line")) return;
  {
    const int32_t state = w.doc->BeginChange();
    line->LineDefinedAs = 0;
    line->StartX = kStartX, line->StartY = kStartY, line->Width = kLength;
    SetElementAngle(line, ElementAngle::kRotation, kAngle);
    BlackPen(line, 1);
    line->MarkForRecalc();
    w.doc->EndChange(kChangeRefreshChanged, state);
  }
  Until([&] { return !w.doc->IsRecalcJobBusy() && line->NeedsRecalc == 0; });
  // The new line may be inspected already, from a copy taken before it got
  // its form: the double click below inspects it afresh.
  inspector->EndInspection();
  const std::string before = gDir + "/line_before.spl";
  Check(Save(w.doc, before), "the document was written before the change");

  // Probes on the line and 8 points to either side of it, all clear of the
  // rosette.
  const auto curve = DenseCurve(w.rosette);
  const double nx = -std::sin(kAngle * M_PI / 180), ny = std::cos(kAngle * M_PI / 180);
  std::vector<std::pair<double, double>> on, beside;
  for (int k = 1; k < 10; ++k) {
    const double t = k / 10.0;
    const std::pair<double, double> p{kStartX + t * (endX - kStartX), kStartY + t * (endY - kStartY)};
    if (Nearest(curve, p) >= 6) on.push_back(p);
    for (double side : {-8.0, 8.0}) {
      const std::pair<double, double> q{p.first + side * nx, p.second + side * ny};
      if (Nearest(curve, q) >= 6) beside.push_back(q);
    }
  }
  if (!Check(on.size() >= 6 && beside.size() >= 12, "probes clear of the rosette on and beside the line")) return;

  w.doc->SetTool(kToolSelect);
  const std::pair<double, double> middle = on[on.size() / 2];
  bool inspected = false;
  for (int attempt = 0; attempt < 3 && !inspected; ++attempt)
    inspected = RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(middle.first, middle.second), 2),
                                [&] { return inspector->GetInspectedElement() == line && Shown(inspectorWindow); });
  if (!Check(inspected, "the double click inspected the line")) return;
  XTabGeneral* tab = inspector->GetGeneralTab();
  auto* form = tab->itsLineDefinedAsPopup;
  Until([&] { return form->IsShownOnScreen(); }, 10);
  Check(form->IsShownOnScreen() && tab->itsStartXText->IsShownOnScreen() && !tab->itsEndXText->IsVisible(),
        "the line's layout shows its form pop-up and its start, no end point (" +
            std::to_string(form->IsShownOnScreen()) + std::to_string(tab->itsStartXText->IsShownOnScreen()) +
            std::to_string(tab->itsEndXText->IsVisible()) + ")");

  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  // The pop-up opens only in the active window.
  const std::string id = std::to_string(Host(inspectorWindow)->GetXWindowId());
  Check(RunWhilePumping({"xdotool", "windowactivate", "--sync", id}, [&] { return inspectorWindow->IsActive(); }),
        "the inspector's window is active");
  // The pop-up's menu lists the four forms: with the pointer moved off the
  // menu, the first, then three down.
  const int shown = testsupport::VisibleWindowCount();
  // (Near its left end: the column clips the pop-up's right part.)
  IntRect formFrame;
  form->GetFrame(&formFrame);
  const auto at = WindowPixelOf(form, 20, (formFrame.bottom - formFrame.top) / 2);
  const std::string x = std::to_string(at.first), y = std::to_string(at.second);
  const std::string choose = "xdotool mousemove --window " + id + " " + std::to_string(at.first + 40) + " " +
                             std::to_string(at.second + 40) + " sleep 0.2 mousemove --sync --window " + id + " " + x +
                             " " + y + " click 1 sleep 0.3; " + testsupport::WaitForMoreWindows(shown) +
                             "; xdotool mousemove 1000 740 sleep 0.3 key Home sleep 0.2 key Down Down Down sleep 0.2 "
                             "key Return";
  if (!Check(RunWhilePumping({"sh", "-c", choose},
                             [&] {
                               return line->LineDefinedAs == 3 && !w.doc->IsRecalcJobBusy() &&
                                      line->NeedsRecalc == 0;
                             }),
             "the pop-up's last item made the line one of two points (form " +
                 std::to_string(line->LineDefinedAs) + ", clicked " + x + ", " + y + ")"))
    return;
  Check(undoCount() == undoBefore + 1, "one undo step");
  Check(std::fabs(line->EndX - endX) < 1e-9 && std::fabs(line->EndY - endY) < 1e-9 && line->StartX == kStartX &&
            line->StartY == kStartY,
        "the line's end point is " + std::to_string(endX) + ", " + std::to_string(endY));
  Check(Until([&] { return tab->itsEndXText->IsShownOnScreen(); }, 10) &&
            std::fabs(tab->itsEndXText->GetStoredValue() - endX) < 1e-9 &&
            std::fabs(tab->itsEndYText->GetStoredValue() - endY) < 1e-9,
        "the two points' layout shows the end point");
  inspectorWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector.png");

  // A click beside everything ends the inspection (no handles drawn).
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(120, 90)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click on the empty page ended the inspection"))
    return;
  auto shot = w.CaptureUntil("committed", [&](const host::RasterImage& image) {
    for (auto p : on)
      if (!InkedNear(image, w.Pixel(p.first, p.second))) return false;
    for (auto p : beside)
      if (InkedNear(image, w.Pixel(p.first, p.second))) return false;
    return true;
  }, true);
  if (!Check(shot != nullptr, "captured the canvas")) return;
  for (auto p : on)
    Check(InkedNear(*shot, w.Pixel(p.first, p.second)),
          "the line's ink at " + std::to_string(p.first) + ", " + std::to_string(p.second));
  for (auto p : beside)
    Check(!InkedNear(*shot, w.Pixel(p.first, p.second)),
          "no ink beside the line at " + std::to_string(p.first) + ", " + std::to_string(p.second) + " (darkest " +
              Darkest(*shot, w.Pixel(p.first, p.second)) + ")");

  const std::string after = gDir + "/line_after.spl";
  Check(Save(w.doc, after), "the document was written after the change");
  const std::string text = FileBytes(after);
  Check(ValuesIn(text, "%LineDefinedAs:").count(3) == 1 && HasValueNear(text, "%EndX:", endX) &&
            HasValueNear(text, "%EndY:", endY),
        "the saved file's line is of two points, its end " + std::to_string(endX) + ", " + std::to_string(endY));
  const std::string docId = std::to_string(Host(w.doc->GetWindow())->GetXWindowId());
  const int32_t n = undoCount();
  Check(RunWhilePumping({"xdotool", "windowactivate", "--sync", docId, "key", "ctrl+z"},
                        [&] { return undoCount() == n - 1 && line->LineDefinedAs == 0; }),
        "Control+Z gave the line its form back");
  Until([&] { return !w.doc->IsRecalcJobBusy(); });
  const std::string undone = gDir + "/line_undone.spl";
  Check(Save(w.doc, undone), "the document was written after the undo");
  Check(FileBytes(before) == FileBytes(undone), "the file after the undo is the file before, byte for byte");
  gScriptEnded = true;
}

TEST(ProgramGeneralTabWindow, ALineSwitchedToTwoPointsInItsPopupCommitsOnceAndUndoRestoresIt) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, true, LineFormScript)), ::testing::ExitedWithCode(0), "");
}

TEST(ProgramGeneralTabWindow, AStartTypedIntoTheFreePathsLayoutCommitsOnceAndUndoRestoresIt) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, true, PathStartScript)), ::testing::ExitedWithCode(0), "");
}

TEST(ProgramGeneralTabWindow, AWidthTypedIntoTheCirclesLayoutCommitsOnceAndUndoRestoresIt) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, true, TypedWidthScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
