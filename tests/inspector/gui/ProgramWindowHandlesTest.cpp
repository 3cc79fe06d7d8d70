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

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/inspector/gui/ProgramRosette.h"

namespace {

using namespace program_rosette;

// The nine box handles of a circle of the radius about the origin: centre,
// corners, side middles.
std::vector<std::pair<double, double>> BoxPoints(double r) {
  return {{0, 0}, {-r, r}, {r, r}, {r, -r}, {-r, -r}, {0, r}, {r, 0}, {0, -r}, {-r, 0}};
}

// ---- The scripts.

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
