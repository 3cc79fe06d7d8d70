// One edit through the Path tab in the real program (a rosette file named on
// its command line, openbox, xdotool as the person): a double click inspects
// the rosette; the Path tab's button shows the tab; a stroke weight typed
// into its field with Return reaches the document's rosette with exactly one
// undo step, and the canvas draws the wider stroke: ink at probes a fixed
// distance beside the rosette, computed here from the rosette's own formula,
// where the thin stroke left paper. Captures stay in the working folder.
// Skipped without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "inspector/LiveText.h"
#include "inspector/TabPath.h"
#include "tests/inspector/gui/CurveSamples.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"

namespace {

using namespace program_rosette;
using testsupport::DenseCurve;
using testsupport::Nearest;

std::pair<int, int> CentreOf(CPane* pane) {
  IntRect frame;
  pane->GetFrame(&frame);
  const IntPoint w =
      pane->PaneToWindowPoint(IntPoint{(frame.bottom - frame.top) / 2, (frame.right - frame.left) / 2});
  return {w.h, w.v};
}

std::vector<std::string> ClickAt(CWindow* window, std::pair<int, int> p, int clicks = 1) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "mousemove", "--window", id, std::to_string(p.first), std::to_string(p.second), "sleep", "0.2",
          "click", "--repeat", std::to_string(clicks), "--delay", "120", "1"};
}

bool Shown(CWindow* window) { return window != nullptr && Host(window)->IsMapped(); }

// The rosette by its formula, not by the engine: the point (cos t, sin t)
// scaled by 12 in the base circle's moving frame, t = 2 pi 9 s. The circle's
// start angle, direction and normal side are taken as the one of sixteen
// frames whose curve matches the program's.
std::vector<std::pair<double, double>> Rosette(double start, double direction, double normal) {
  std::vector<std::pair<double, double>> out;
  constexpr int kSamples = 8000;
  for (int i = 0; i < kSamples; ++i) {
    const double s = double(i) / kSamples;
    const double theta = 2 * M_PI * 9 * s;
    const double phi = start + direction * 2 * M_PI * s;
    const double bx = kRadius * std::cos(phi), by = kRadius * std::sin(phi);
    const double tx = -direction * std::sin(phi), ty = direction * std::cos(phi);
    const double nx = normal * std::cos(phi), ny = normal * std::sin(phi);
    const double x = 12 * std::cos(theta), y = 12 * std::sin(theta);
    out.emplace_back(bx + x * tx + y * nx, by + x * ty + y * ny);
  }
  return out;
}

double Farthest(const std::vector<std::pair<double, double>>& a, const std::vector<std::pair<double, double>>& b) {
  double worst = 0;
  for (size_t i = 0; i < a.size(); i += 7) worst = std::max(worst, Nearest(b, a[i]));
  return worst;
}

// Points at the distance from the curve, along its normals, that lie that
// far from every part of it (so no other loop passes by): at most 32.
std::vector<std::pair<double, double>> Beside(const std::vector<std::pair<double, double>>& curve, double distance) {
  std::vector<std::pair<double, double>> all, out;
  const size_t n = curve.size();
  for (size_t i = 0; i < n; i += 25) {
    const auto [x0, y0] = curve[(i + n - 1) % n];
    const auto [x1, y1] = curve[(i + 1) % n];
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    if (len == 0) continue;
    for (double side : {1.0, -1.0}) {
      const std::pair<double, double> p{curve[i].first - side * dy / len * distance,
                                        curve[i].second + side * dx / len * distance};
      if (Nearest(curve, p) > distance - 0.2) all.push_back(p);
    }
  }
  for (size_t i = 0; i < all.size(); i += std::max<size_t>(1, all.size() / 32)) out.push_back(all[i]);
  return out;
}

void PathTabScript() {
  Window w;
  w.name = "path_tab";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  // The probes: 5 points beside the rosette, paper under its 1.5-point
  // stroke, ink under a 14-point one (7 each side).
  const auto program = DenseCurve(w.rosette);
  std::vector<std::pair<double, double>> curve;
  for (double start : {0.0, M_PI / 2, M_PI, -M_PI / 2})
    for (double direction : {1.0, -1.0})
      for (double normal : {1.0, -1.0}) {
        auto candidate = Rosette(start, direction, normal);
        if (curve.empty() && Farthest(program, candidate) < 0.5) curve = std::move(candidate);
      }
  if (!Check(!curve.empty(), "a frame of the base circle gives the program's rosette")) return;
  const auto probes = Beside(curve, 5);
  if (!Check(probes.size() >= 8, "probes beside the rosette: " + std::to_string(probes.size()))) return;
  auto thin = w.CaptureUntil("thin", [&](const host::RasterImage& image) {
    for (auto [x, y] : probes)
      if (InkedNear(image, w.Pixel(x, y))) return false;
    return true;
  });
  if (!Check(thin != nullptr, "captured the thin rosette")) return;
  for (auto [x, y] : probes)
    Check(!InkedNear(*thin, w.Pixel(x, y)), "paper beside the thin stroke at " + std::to_string(x) + ", " +
                                                std::to_string(y));

  std::pair<double, double> outer{0, 0};
  for (auto p : program)
    if (std::hypot(p.first, p.second) > std::hypot(outer.first, outer.second)) outer = p;
  w.doc->SetTool(kToolSelect);
  bool forward = false;
  for (int attempt = 0; attempt < 3 && !forward; ++attempt)
    forward = RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(outer.first, outer.second), 2), [&] {
      return inspector->GetInspectedElement() == w.rosette && Shown(inspectorWindow);
    });
  if (!Check(forward, "the double click inspected the rosette")) return;
  XTabPath* tab = inspector->GetPathTab();
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(inspector->itsPathButton)),
                             [&] { return tab->IsVisible(); }),
             "the Path tab's button showed the tab"))
    return;
  Check(tab->itsStrokeBox->GetValue() == 1 && tab->itsWeightField->IsEnabled(), "the stroke, its weight editable");
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector.png");
  const std::string xid = std::to_string(Host(inspectorWindow)->GetXWindowId());
  XLiveText* field = tab->itsWeightField;
  auto hasKeyboard = [&] {
    return gCommandTarget == field && field->GetNativeEntry() != nullptr && field->GetNativeEntry()->HasFocus();
  };
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(field)), hasKeyboard),
             "the click gave the weight field the keyboard"))
    return;
  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  if (!Check(RunWhilePumping({"xdotool", "windowfocus", "--sync", xid, "sleep", "0.2", "key", "ctrl+a", "sleep",
                              "0.1", "type", "--delay", "40", "14"},
                             [&] { return field->GetNativeEntry()->GetText() == "14"; }),
             "14 typed (the field reads \"" + field->GetNativeEntry()->GetText() + "\")"))
    return;
  if (!Check(RunWhilePumping({"xdotool", "key", "Return"},
                             [&] { return w.rosette->itsPaintStyle->itsThickness == 14; }),
             "the weight typed with Return reached the document's rosette (it has " +
                 std::to_string(w.rosette->itsPaintStyle->itsThickness) + ")"))
    return;
  Check(undoCount() == undoBefore + 1, "exactly one undo step: " + std::to_string(undoCount() - undoBefore));
  // A click beside the rosette ends the inspection: the document draws it.
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(-120, 80)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click beside the rosette ended the inspection"))
    return;
  auto wide = w.CaptureUntil("wide", [&](const host::RasterImage& image) {
    for (auto [x, y] : probes)
      if (!InkedNear(image, w.Pixel(x, y))) return false;
    return true;
  }, true);
  if (!Check(wide != nullptr, "captured the wide rosette")) return;
  for (auto [x, y] : probes)
    Check(InkedNear(*wide, w.Pixel(x, y)), "ink under the wide stroke at " + std::to_string(x) + ", " +
                                               std::to_string(y) + " (darkest " + Darkest(*wide, w.Pixel(x, y)) +
                                               ")");
  gScriptEnded = true;
}

TEST(PathTabWindow, AWeightTypedWithReturnWidensTheDocumentsStrokeWithOneUndoStep) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string(), false, PathTabScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
