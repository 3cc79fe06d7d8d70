// The road of one edit through the Special tab in the real program (a
// rosette file named on its command line, openbox, xdotool as the person): a
// double click inspects the rosette; the Special tab's button shows the tab
// on its frequency-modulation section; a click on its box switches the
// modulation on, an amplitude is typed with Return; then a frequency typed
// into the frequency field with Return reaches the document's rosette as its
// FMpF with exactly one undo step; the document's curve is the modulated
// curve computed here from the wave formula, and the canvas draws it: ink
// where it leaves the plain curve, none where the plain curve was alone. Captures of the inspector and the document stay in the working
// folder. Skipped without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "geometry/CurveData.h"
#include "inspector/LiveText.h"
#include "inspector/TabSpecial.h"
#include "tests/inspector/gui/CurveSamples.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"

namespace {

using namespace program_rosette;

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

using testsupport::DenseCurve;
using testsupport::Nearest;

// The rosette computed here, not by the engine: a Curve-Cycl is the point
// (cos theta, sin theta) scaled by RastX and RastY in the base's moving
// frame (x along the tangent, y along the normal), with
// theta(s) = 2 pi Freq s + (A / Fm) sin(Fm 2 pi s) for a phase of 0. The
// base circle's start angle, direction and normal side are not the subject:
// they are taken as the one of the sixteen frames whose plain curve matches
// the program's plain curve.
struct Frame {
  double start = 0;
  double direction = 1;
  double normal = 1;
};

std::vector<std::pair<double, double>> Formula(const Frame& f, double freq, double a, double fm) {
  std::vector<std::pair<double, double>> out;
  constexpr int kSamples = 8000;
  for (int i = 0; i < kSamples; ++i) {
    const double s = double(i) / kSamples;
    const double theta = 2 * M_PI * freq * s + (fm > 0 && a != 0 ? (a / fm) * std::sin(fm * 2 * M_PI * s) : 0);
    const double phi = f.start + f.direction * 2 * M_PI * s;
    const double bx = kRadius * std::cos(phi), by = kRadius * std::sin(phi);
    const double tx = -f.direction * std::sin(phi), ty = f.direction * std::cos(phi);
    const double nx = f.normal * std::cos(phi), ny = f.normal * std::sin(phi);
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

// Points of a that lie more than the distance from every point of b.
std::vector<std::pair<double, double>> Apart(const std::vector<std::pair<double, double>>& a,
                                             const std::vector<std::pair<double, double>>& b, double distance) {
  std::vector<std::pair<double, double>> all, out;
  for (auto p : a)
    if (Nearest(b, p) > distance) all.push_back(p);
  // At most 48 probes, spread along the curve.
  for (size_t i = 0; i < all.size(); i += std::max<size_t>(1, all.size() / 48)) out.push_back(all[i]);
  return out;
}

void SpecialTabScript() {
  Window w;
  w.name = "special_tab";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  const auto before = DenseCurve(w.rosette);
  std::pair<double, double> outer{0, 0};
  for (auto p : before)
    if (std::hypot(p.first, p.second) > std::hypot(outer.first, outer.second)) outer = p;
  w.doc->SetTool(kToolSelect);
  bool forward = false;
  for (int attempt = 0; attempt < 3 && !forward; ++attempt)
    forward = RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(outer.first, outer.second), 2), [&] {
      return inspector->GetInspectedElement() == w.rosette && Shown(inspectorWindow);
    });
  if (!Check(forward, "the double click inspected the rosette")) return;
  XTabSpecial* tab = inspector->GetSpecialTab();
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(inspector->itsSpecialButton)),
                             [&] { return tab->IsVisible(); }),
             "the Special tab's button showed the tab"))
    return;
  Check(tab->GetSection() == kSpecialSectionFrequencyModulation && tab->itsFMFreqField->IsEnabled(),
        "the frequency-modulation section, editable for the rosette");
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(tab->itsFMBox)),
                             [&] { return w.rosette->IsFM == 1; }),
             "the box switched the modulation on in the document"))
    return;
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_section.png");
  const std::string xid = std::to_string(Host(inspectorWindow)->GetXWindowId());
  // A click gives the field the keyboard (its native entry focused); the
  // text replaces what it holds; Return sends the field's command.
  auto hasKeyboard = [](XLiveText* field) {
    return gCommandTarget == field && field->GetNativeEntry() != nullptr && field->GetNativeEntry()->HasFocus();
  };
  auto type = [&](XLiveText* field, const std::string& text, const std::function<bool()>& done) {
    if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(field)), [&] { return hasKeyboard(field); }),
               "the click gave the field the keyboard"))
      return false;
    if (!Check(RunWhilePumping({"xdotool", "windowfocus", "--sync", xid, "sleep", "0.2", "key", "ctrl+a", "sleep",
                                "0.1", "type", "--delay", "40", text},
                               [&] { return field->GetNativeEntry()->GetText() == text; }),
               text + " typed (the field reads \"" + field->GetNativeEntry()->GetText() + "\")"))
      return false;
    return RunWhilePumping({"xdotool", "key", "Return"}, done);
  };
  if (!Check(type(tab->itsFMAmpField, "20", [&] { return w.rosette->FMpA == 20; }),
             "the amplitude was typed (field " + std::to_string(tab->itsFMAmpField->GetStoredValue()) +
                 ", working copy " + std::to_string(inspector->GetWorkingElement(0)->FMpA) + ", target " +
                 std::to_string(gCommandTarget == tab->itsFMAmpField) + ")"))
    return;
  if (!Check(Until([&] { return !w.doc->IsRecalcJobBusy() && w.rosette->NeedsRecalc == 0; }), "recalculated"))
    return;
  const auto unmodulated = DenseCurve(w.rosette);
  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  // The frequency: one edit, one undo step.
  if (!Check(type(tab->itsFMFreqField, "3", [&] { return w.rosette->FMpF == 3; }),
             "the frequency typed with Return reached the document's rosette"))
    return;
  Check(undoCount() == undoBefore + 1, "exactly one undo step: " + std::to_string(undoCount() - undoBefore));
  Check(inspector->GetWorkingElement(0)->FMpF == 3, "the working copy holds it too");
  // The recalculation replaces the curve in the document's job.
  std::vector<std::pair<double, double>> modulated;
  Check(Until([&] {
          if (w.doc->IsRecalcJobBusy() || w.rosette->NeedsRecalc != 0) return false;
          modulated = DenseCurve(w.rosette);
          return !Apart(modulated, unmodulated, 6).empty();
        }, 20),
        "the document's rosette was recalculated modulated (modulation active " +
            std::to_string(w.rosette->HasActiveFrequencyModulation()) + ", " + std::to_string(modulated.size()) +
            " points, " + std::to_string(unmodulated.size()) + " before)");
  // The frame whose plain curve is the program's, then the modulated curve
  // by the formula: the probes.
  Frame frame;
  double bestModulated = 1e9;
  int matching = 0;
  std::string all;
  for (double start : {0.0, M_PI / 2, M_PI, -M_PI / 2})
    for (double direction : {1.0, -1.0})
      for (double normal : {1.0, -1.0}) {
        const Frame f{start, direction, normal};
        const double d = Farthest(unmodulated, Formula(f, 9, 0, 0));
        const double m = Farthest(modulated, Formula(f, 9, 20, 3));
        all += " " + std::to_string(d) + "/" + std::to_string(m);
        if (d < 0.5) ++matching;
        if (d < 0.5 && m < bestModulated) bestModulated = m, frame = f;
      }
  Check(matching > 0, "a frame of the base circle gives the program's plain curve:" + all);
  Check(bestModulated < 0.5,
        "in one of them the document's modulated curve is the formula's (within " + std::to_string(bestModulated) +
            ")");
  const auto expected = Formula(frame, 9, 20, 3);
  const auto plain = Formula(frame, 9, 0, 0);
  const auto added = Apart(expected, plain, 6), gone = Apart(plain, expected, 6);
  Check(added.size() >= 4 && gone.size() >= 4,
        "the modulation moves the curve: " + std::to_string(added.size()) + " new, " + std::to_string(gone.size()) +
            " old places");
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector.png");
  // A click beside the rosette ends the inspection: the document draws it.
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(-120, 80)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click beside the rosette ended the inspection"))
    return;
  auto shot = w.CaptureUntil("modulated", [&](const host::RasterImage& image) {
    for (auto [x, y] : added)
      if (!InkedNear(image, w.Pixel(x, y))) return false;
    for (auto [x, y] : gone)
      if (InkedNear(image, w.Pixel(x, y))) return false;
    return true;
  }, true);
  if (!Check(shot != nullptr, "captured the document")) return;
  for (auto [x, y] : added)
    Check(InkedNear(*shot, w.Pixel(x, y)), "ink on the modulated curve at " + std::to_string(x) + ", " +
                                               std::to_string(y) + " (darkest " + Darkest(*shot, w.Pixel(x, y)) +
                                               ")");
  for (auto [x, y] : gone)
    Check(!InkedNear(*shot, w.Pixel(x, y)), "no ink where the plain curve was at " + std::to_string(x) + ", " +
                                                std::to_string(y));
  gScriptEnded = true;
}

TEST(SpecialTabWindow, AFrequencyTypedWithReturnModulatesTheDocumentsCurveWithOneUndoStep) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string(), false, SpecialTabScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
