// The inspector's window and the live value window in the real program (a
// rosette file named on its command line, a display with a window manager,
// xdotool as the person): a double click on the rosette inspects it and
// brings the inspector forward; a click on the global-coordinates tab's
// button shows that tab; a click into its rotation field connects the live
// value window, whose title then ends with the field's live title; dragging
// the live window's slider thumb with 20 motion events sends one preview
// (401) per move, the canvas draws the working copy turned by the angle the
// field shows while the document's rosette keeps its own, and the release
// commits once (one undo step), after which the document draws its rosette
// turned. Captures of the three windows stay in the working folder.
// Skipped without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/StringHandler.h"
#include "geometry/CurveData.h"
#include "inspector/InspectorCommands.h"
#include "inspector/LiveText.h"
#include "inspector/LiveWindow.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGlobCoord.h"
#include "tests/inspector/gui/CurveSamples.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "widgets/Button.h"
#include "widgets/ThemeSlider.h"

namespace {

using namespace program_rosette;

std::string Utf8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

std::string Res(int32_t list, int32_t item) {
  xCFStringHandler text;
  text.SetResString(list, item);
  return Utf8(text);
}

// The pixel of a pane's point in its window, as xdotool and the capture
// take it (floating windows have no menu bar).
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

bool Shown(CWindow* window) { return window != nullptr && Host(window)->IsMapped(); }

std::unique_ptr<host::RasterImage> CaptureWindow(CWindow* window, const std::string& path) {
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  if (!testsupport::Capture(Host(window)->GetXWindowId(), path)) return nullptr;
  return host::ReadPngFile(path);
}

// The curve turned by the angle (degrees) about the origin.
std::pair<double, double> Turned(std::pair<double, double> p, double degrees) {
  const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  return {c * p.first - s * p.second, s * p.first + c * p.second};
}

using testsupport::DenseCurve;
using testsupport::Nearest;

// 20 moves of 2 or 3 pixels (each at least one whole slider unit of 2.5
// degrees), 53 pixels in all: about 100 degrees, which leaves the nine loops
// (40 degrees apart) about half a loop away from where they were.
constexpr int32_t kMoves = 20;
constexpr int32_t kDragPixels = 53;

void LiveSliderScript() {
  Window w;
  w.name = "program_inspector";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr && gLiveDirector != nullptr, "the program made the inspector and the live window"))
    return;
  CWindow* inspectorWindow = inspector->GetWindow();
  CWindow* liveWindow = gLiveDirector->GetWindow();
  Check(!Shown(inspectorWindow) && !Shown(liveWindow), "both start hidden");
  // Over the document window's lists, clear of its canvas.
  inspectorWindow->MoveWindowTo(10, 600);
  liveWindow->MoveWindowTo(10, 880);

  // A double click on the rosette's outermost point inspects it and brings
  // the inspector forward.
  const auto curve = DenseCurve(w.rosette);
  std::pair<double, double> outer{0, 0};
  for (auto p : curve)
    if (std::hypot(p.first, p.second) > std::hypot(outer.first, outer.second)) outer = p;
  w.doc->SetTool(kToolSelect);
  bool forward = false;
  for (int attempt = 0; attempt < 3 && !forward; ++attempt)
    forward = RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(outer.first, outer.second), 2), [&] {
      return inspector->GetInspectedElement() == w.rosette && Shown(inspectorWindow);
    });
  if (!Check(forward, "the double click inspected the rosette and brought the inspector forward")) return;
  XElement* working = inspector->GetWorkingElement(0);
  if (!Check(working != nullptr && working->RealPovorotGrad == 0, "the working copy of the rosette")) return;
  CaptureWindow(inspectorWindow, w.name + "_inspector.png");
  int32_t width = 0, height = 0;
  inspectorWindow->GetWindowContentSize(&width, &height);
  Check(width == inspector->itsWideWidth && height == inspector->itsWindowHeight,
        "the inspector's window is wide: " + std::to_string(width) + " x " + std::to_string(height));

  // The global-coordinates tab's button shows its tab.
  XButton* button = inspector->itsGlobCoordButton;
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(button)),
                             [&] { return inspector->GetGlobCoordTab()->IsVisible(); }),
             "the tab button showed the global-coordinates tab"))
    return;
  Check(!inspector->GetGeneralTab()->IsVisible() && button->GetValue() == 1 && !inspector->IsCollapsed(),
        "only that tab shows, its button on, the window expanded");

  // The kinds' layouts of the tab come later: the script gives the
  // rotation field a place of its own, clear of the tab's other fields.
  XTabGlobCoord* tab = inspector->GetGlobCoordTab();
  XLiveText* field = tab->itsRealPovorotGradText;
  field->PlaceWithButton(150, 70, true);
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(field)),
                             [&] { return gCommandTarget == field && gLivePane->GetLiveField() == field; }),
             "the click into the rotation field connected the live window"))
    return;
  xCFStringHandler title;
  liveWindow->GetTitle(&title);
  const std::string live = Utf8(title), own = Res(2408, 1), fieldTitle = Res(2401, 3);
  Check(!fieldTitle.empty() && live.size() > fieldTitle.size() &&
            live.compare(live.size() - fieldTitle.size(), fieldTitle.size(), fieldTitle) == 0 &&
            live.rfind(own, 0) == 0,
        "the live window's title \"" + live + "\" is its own and ends with the field's");
  Check(gLivePane->GetRangeMin() == -180 && gLivePane->GetRangeMax() == 180 && gLivePane->GetSliderScale() == 2.5,
        "an angle's range and scale");

  // Brought forward as the Window menu does.
  gApplication->DoCommand(inspector_commands::kShowLiveWindow);
  if (!Check(Until([&] { return Shown(liveWindow); }), "5352 brought the live window forward")) return;
  Check(gCommandTarget == field, "the field keeps the target");

  // The thumb's centre, then 20 moves to the right, the button held.
  XThemeSlider* slider = gLivePane->itsSlider;
  PlatformTrackRecord record;
  slider->GetTrackDrawInfo(&record, false);
  host::Rect thumb;
  slider->GetThumbBounds(&record, &thumb, 0);
  const IntRect thumbPane = slider->CocoaToPaneRect(thumb);
  const auto press = WindowPixelOf(slider, (thumbPane.left + thumbPane.right) / 2,
                                   (thumbPane.top + thumbPane.bottom) / 2);
  const std::string id = std::to_string(Host(liveWindow)->GetXWindowId());
  std::vector<std::string> drag = {"xdotool", "mousemove", "--window", id, std::to_string(press.first),
                                   std::to_string(press.second), "sleep", "0.3", "mousedown", "1", "sleep", "0.2"};
  for (int32_t i = 1; i <= kMoves; ++i)
    for (const std::string& a : {std::string("mousemove"), std::string("--window"), id,
                                 std::to_string(press.first + i * kDragPixels / kMoves), std::to_string(press.second),
                                 std::string("sleep"), std::string("0.1")})
      drag.push_back(a);
  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  uint32_t previewsBefore = 0;
  int32_t undoBefore = 0;
  // A press that reached the window before the pointer is made again, the
  // button let go first.
  bool dragging = false;
  for (int attempt = 0; attempt < 3 && !dragging; ++attempt) {
    previewsBefore = inspector->GetPreviewCommandCount();
    undoBefore = undoCount();
    dragging = RunWhilePumping(drag, [&] { return slider->IsTracking() && working->RealPovorotGrad != 0; });
    if (!dragging) RunWhilePumping({"xdotool", "mouseup", "1"}, [] { return true; });
  }
  if (!Check(dragging, "the slider follows the drag")) return;
  const uint32_t previews = inspector->GetPreviewCommandCount() - previewsBefore;
  Check(previews == kMoves, "one preview per move: " + std::to_string(previews));
  const double angle = working->RealPovorotGrad;
  Check(std::fabs(angle - field->GetStoredValue()) < 1e-9 && angle > 80 && angle < 120,
        "the working copy turned by the field's angle " + std::to_string(angle));
  Check(w.rosette->RealPovorotGrad == 0, "the document's rosette keeps its own angle while previewed");
  Check(undoCount() == undoBefore, "no undo step while previewed");
  CaptureWindow(liveWindow, w.name + "_live.png");

  // The canvas draws the working copy turned: ink on the turned curve where
  // the document's rosette has none.
  std::vector<std::pair<double, double>> turned, turnedCurve;
  for (auto p : curve) turnedCurve.push_back(Turned(p, angle));
  for (size_t i = 0; i < curve.size(); i += std::max<size_t>(1, curve.size() / 48)) {
    const auto t = Turned(curve[i], angle);
    if (Nearest(curve, t) > 6) turned.push_back(t);
  }
  Check(turned.size() >= 4, "the turned curve leaves the old one at " + std::to_string(turned.size()) + " places");
  auto shows = [&](const host::RasterImage& image) {
    for (auto [x, y] : turned)
      if (!InkedNear(image, w.Pixel(x, y))) return false;
    return true;
  };
  auto preview = w.CaptureUntil("preview", shows);
  if (!Check(preview != nullptr, "captured the preview")) return;
  for (auto [x, y] : turned)
    Check(InkedNear(*preview, w.Pixel(x, y)),
          "the working copy's ink at " + std::to_string(x) + ", " + std::to_string(y));

  // The release commits once: one undo step, the rosette turned.
  if (!Check(RunWhilePumping({"xdotool", "mouseup", "1"},
                             [&] { return !slider->IsTracking() && w.rosette->RealPovorotGrad != 0; }),
             "the release committed the angle"))
    return;
  Check(std::fabs(w.rosette->RealPovorotGrad - angle) < 1e-9, "the rosette took the working copy's angle");
  Check(undoCount() == undoBefore + 1, "one undo step");
  Check(inspector->GetPreviewCommandCount() - previewsBefore == kMoves, "no preview at the release");
  if (!Check(Until([&] {
               if (w.doc->IsRecalcJobBusy() || w.rosette->NeedsRecalc != 0) return false;
               const auto now = DenseCurve(w.rosette);
               const auto t = Turned(curve[0], angle);
               return std::hypot(now[0].first - t.first, now[0].second - t.second) < 0.01;
             }),
             "the document recalculated the rosette turned"))
    return;
  // A click on the empty page lets the rosette go (no highlight, no working
  // copy): the document draws it turned, in its black stroke, and nothing
  // where it was.
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(-120, 80)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click beside the rosette ended the inspection"))
    return;
  auto black = [](const host::RasterImage& image, std::pair<int, int> p) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const testsupport::Rgb c = testsupport::PixelAt(image, p.first + dx, p.second + dy);
        if (std::max({c.r, c.g, c.b}) < 110) return true;
      }
    return false;
  };
  std::vector<std::pair<double, double>> gone;
  for (size_t i = 0; i < curve.size(); i += std::max<size_t>(1, curve.size() / 48))
    if (Nearest(turnedCurve, curve[i]) > 6) gone.push_back(curve[i]);
  Check(gone.size() >= 4, "the turned curve leaves " + std::to_string(gone.size()) + " old places bare");
  auto committed = w.CaptureUntil("committed", [&](const host::RasterImage& image) {
    for (auto [x, y] : turned)
      if (!black(image, w.Pixel(x, y))) return false;
    for (auto [x, y] : gone)
      if (InkedNear(image, w.Pixel(x, y))) return false;
    return true;
  }, true);
  if (!Check(committed != nullptr, "captured the committed rosette")) return;
  for (auto [x, y] : turned)
    Check(black(*committed, w.Pixel(x, y)),
          "the document's stroke at " + std::to_string(x) + ", " + std::to_string(y) + " (darkest " +
              Darkest(*committed, w.Pixel(x, y)) + ")");
  for (auto [x, y] : gone)
    Check(!InkedNear(*committed, w.Pixel(x, y)),
          "no ink left at " + std::to_string(x) + ", " + std::to_string(y) + " (darkest " +
              Darkest(*committed, w.Pixel(x, y)) + ")");
  gScriptEnded = true;
}

TEST(ProgramInspectorWindow, TheLiveSliderPreviewsTheWorkingCopyAndItsReleaseCommitsOnce) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string(), false, LiveSliderScript)), ::testing::ExitedWithCode(0),
              "");
}

}  // namespace
