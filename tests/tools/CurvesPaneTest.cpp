// The graph pane's mouse rules on a 110-pixel pane: the plot runs from
// pane h 5 (input 0) to 105 (input 1) and from v 105 (output 0) up to v 5
// (output 1), so a value (x, y) sits at (5 + 100 x, 105 - 100 y).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/EventModifiers.h"
#include "framework/PopupMenu.h"
#include "host/Graphics.h"
#include "host/PngImage.h"
#include "tests/support/SourcePaths.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/tools/ToneCurveTestSupport.h"
#include "tools/CurvesPane.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/Appearance.h"
#include "widgets/PopupPanes.h"

using namespace tone_curve;

namespace {

IntPoint At(double x, double y) {
  return IntPoint{static_cast<int32_t>(std::lround(105 - 100 * y)), static_cast<int32_t>(std::lround(5 + 100 * x))};
}

class CurvesPaneTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(200, 200);
    pane = new XCurvesPane(root.get(), &supervisor, 110, 110, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
    pane->SetCommands(kCmdCommitValues, kCmdGraphSelection, kCmdPointDragged, kCmdMarkerDragged);
    pane->itsEndDragCommand = kCmdLiveDragEnd;
    const NumberFormat f = PerCentHundredths();
    pane->SetGrid(10, 10, &f, &f, 10, 0, 10, 0);
    XCorrectionSpline curve;
    SetCurvePoints(&curve, {{0, 0}, {0.5, 0.5}, {0.52, 0.6}, {1, 1}});
    pane->SetCurve(&curve);
  }
  void TearDown() override {
    root.reset();
    AppTest::TearDown();
  }
  // Presses at `from`, moves through `path` and releases at the last.
  void Drag(IntPoint from, std::initializer_list<IntPoint> path, bool shift = false) {
    EventModifiers m;
    m.clickCount = 1;
    m.shift = shift ? 1 : 0;
    EventModifiers press;
    press.clickCount = 1;
    ASSERT_TRUE(pane->BeginTracking(from, &press));
    IntPoint last = from;
    for (const IntPoint& p : path) {
      pane->ContinueTracking(p, &m);
      last = p;
    }
    pane->EndTracking(last, &m, false);
  }

  std::unique_ptr<TestRootView> root;
  CommandRecorder supervisor;
  XCurvesPane* pane = nullptr;
};

}  // namespace

TEST_F(CurvesPaneTest, MappingAndHitTest) {
  int32_t h = 0, v = 0;
  pane->ValueToPanePoint(0.25, 0.75, &h, &v);
  EXPECT_EQ(h, 30);
  EXPECT_EQ(v, 30);
  double x = 0, y = 0;
  pane->PanePointToValue(30, 30, &x, &y);
  EXPECT_DOUBLE_EQ(x, 0.25);
  EXPECT_DOUBLE_EQ(y, 0.75);
  // Points 1 (h 55, v 55) and 2 (h 57, v 45): a press at (56, 55) lies
  // within 2 pixels of point 1 only; point 2 is 10 rows away. Put point 2
  // on the same row: the tie goes to the lower index.
  XCorrectionSpline tie;
  SetCurvePoints(&tie, {{0, 0}, {0.5, 0.5}, {0.52, 0.5}, {1, 1}});
  pane->SetCurve(&tie);
  EXPECT_EQ(pane->HitTestPoint(IntPoint{55, 56}), 1);
  EXPECT_EQ(pane->HitTestPoint(IntPoint{55, 58}), 2);
  EXPECT_EQ(pane->HitTestPoint(IntPoint{55, 60}), -1);
  EXPECT_EQ(pane->HitTestPoint(IntPoint{58, 55}), -1);
}

TEST_F(CurvesPaneTest, DragsAreConstrained) {
  struct Case {
    const char* what;
    int32_t index;
    IntPoint to;
    bool shift;
    double x, y;
  } cases[] = {
      // The first and last points move vertically only.
      {"first", 0, IntPoint{60, 40}, false, 0, 0.45},
      {"last", 3, IntPoint{20, 30}, false, 1, 0.85},
      // Shift keeps x; the output follows the pointer.
      {"shift", 1, IntPoint{25, 20}, true, 0.5, 0.8},
      // An inner point stops one column before its right neighbour (h 57).
      {"neighbour", 1, IntPoint{55, 90}, false, 0.51, 0.5},
      // Above the plot the output stops at 1.
      {"clamped", 1, IntPoint{-40, 30}, false, 0.25, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XCorrectionSpline curve;
    SetCurvePoints(&curve, {{0, 0}, {0.5, 0.5}, {0.52, 0.6}, {1, 1}});
    pane->SetCurve(&curve);
    supervisor.got.clear();
    const auto [px, py] = PointOf(&curve, c.index);
    Drag(At(px, py), {c.to}, c.shift);
    const auto [x, y] = PointOf(pane->GetCurveRef(), c.index);
    EXPECT_NEAR(x, c.x, 1e-12);
    EXPECT_NEAR(y, c.y, 1e-12);
    EXPECT_EQ(supervisor.Count(kCmdPointDragged), 1);
    EXPECT_EQ(supervisor.Count(kCmdLiveDragEnd), 1);
    EXPECT_EQ(supervisor.Count(kCmdMarkerDragged), 0);
  }
}

TEST_F(CurvesPaneTest, DraggedValuesAreRepresentable) {
  // A pane 133 pixels wide: pixel columns fall between hundredths of a per
  // cent, and the dragged point still lands on one.
  auto* wide = new XCurvesPane(root.get(), &supervisor, 133, 133, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
  const NumberFormat f = PerCentHundredths();
  wide->SetGrid(10, 10, &f, &f, 10, 0, 10, 0);
  XCorrectionSpline curve;
  SetCurvePoints(&curve, {{0, 0}, {0.5, 0.5}, {1, 1}});
  wide->SetCurve(&curve);
  EventModifiers m;
  m.clickCount = 1;
  int32_t h = 0, v = 0;
  wide->ValueToPanePoint(0.5, 0.5, &h, &v);
  ASSERT_TRUE(wide->BeginTracking(IntPoint{v, h}, &m));
  wide->ContinueTracking(IntPoint{v - 17, h + 11}, &m);
  wide->EndTracking(IntPoint{v - 17, h + 11}, &m, false);
  EXPECT_EQ(wide->GetCurveRef()->CheckPointRounding(1, true, &f, &f), 1);
  const auto [x, y] = PointOf(wide->GetCurveRef(), 1);
  EXPECT_NEAR(x, (h + 11 - 5) / 123.0, 0.00005);
  EXPECT_NEAR(y, (128 - (v - 17)) / 123.0, 0.00005);
}

TEST_F(CurvesPaneTest, MarkerDragsSendTheMarkerCommand) {
  XCorrectionSpline curve;
  SetCurvePoints(&curve, {{0, 0}, {0.5, 0.5}, {1, 1}});
  curve.ZeroToZero = 1;
  curve.ZeroToZeroValue = 0.2;
  curve.DoForceMinVal = 1;
  curve.ForcedMinValue = 0.3;
  pane->SetCurve(&curve);
  // The zero-to-zero marker slides along the bottom edge.
  Drag(At(0.2, 0), {IntPoint{80, 45}});
  EXPECT_DOUBLE_EQ(pane->GetCurveRef()->ZeroToZeroValue, 0.4);
  // The forced minimum along the left edge.
  Drag(At(0, 0.3), {IntPoint{65, 70}});
  EXPECT_DOUBLE_EQ(pane->GetCurveRef()->ForcedMinValue, 0.4);
  EXPECT_EQ(supervisor.Count(kCmdMarkerDragged), 2);
  EXPECT_EQ(supervisor.Count(kCmdPointDragged), 0);
}

TEST_F(CurvesPaneTest, AddAndDeleteModes) {
  EventModifiers click;
  click.clickCount = 1;
  pane->SetToolMode(kToolAdd);
  // On an existing input, and beyond the last point: nothing.
  pane->DoClick(IntPoint{80, 55}, &click);
  pane->DoClick(IntPoint{80, 108}, &click);
  EXPECT_EQ(pane->GetCurveRef()->GetPointCount(), 4);
  pane->DoClick(IntPoint{80, 85}, &click);
  ASSERT_EQ(pane->GetCurveRef()->GetPointCount(), 5);
  EXPECT_EQ(PointOf(pane->GetCurveRef(), 3), (std::pair<double, double>{0.8, 0.25}));
  EXPECT_EQ(pane->GetSelection(), 3);
  // Delete mode (here through option): the end points stay, an inner one goes.
  pane->SetToolMode(kToolMove);
  EventModifiers option = click;
  option.option = 1;
  pane->DoClick(At(0, 0), &option);
  pane->DoClick(At(1, 1), &option);
  EXPECT_EQ(pane->GetCurveRef()->GetPointCount(), 5);
  EXPECT_EQ(pane->CursorFor(At(0, 0), true, false), 0);
  EXPECT_EQ(pane->CursorFor(At(0.5, 0.5), true, false), kCursorDelete);
  EXPECT_EQ(pane->CursorFor(IntPoint{80, 85}, false, true), 0);
  EXPECT_EQ(pane->CursorFor(IntPoint{30, 30}, false, true), kCursorAdd);
  EXPECT_EQ(pane->CursorFor(At(1, 1), false, false), kCursorMove);
  pane->DoClick(At(0.5, 0.5), &option);
  EXPECT_EQ(pane->GetCurveRef()->GetPointCount(), 4);
}

TEST_F(CurvesPaneTest, PressOnEmptySpaceCommitsAndDeselects) {
  pane->SelectPoint(1, false, false);
  supervisor.got.clear();
  EventModifiers m;
  m.clickCount = 1;
  EXPECT_FALSE(pane->BeginTracking(IntPoint{20, 80}, &m));
  EXPECT_EQ(pane->GetSelection(), -1);
  EXPECT_EQ(supervisor.got, (std::vector<CommandNumber>{kCmdCommitValues, kCmdGraphSelection}));
}

TEST_F(CurvesPaneTest, ContextMenuItems) {
  EventModifiers m;
  auto items = [&] {
    std::vector<int32_t> out;
    CPopupMenu* menu = pane->GetContextPopup()->GetMenu();
    for (int32_t i = 1; i <= menu->CountItems(); ++i) out.push_back(menu->GetItemCommand(i));
    return out;
  };
  ASSERT_NE(pane->GetContextPopup()->GetMenu(), nullptr);
  pane->DoContextClick(At(0.5, 0.5), m);
  EXPECT_EQ(items(), std::vector<int32_t>{kCmdDeletePoint});
  pane->DoContextClick(IntPoint{80, 30}, m);
  EXPECT_EQ(items(), std::vector<int32_t>{kCmdAddPoint});
  // The chosen item inserts at the remembered click.
  pane->DoCommand(kCmdAddPoint);
  EXPECT_EQ(pane->GetCurveRef()->GetPointCount(), 5);
  EXPECT_EQ(PointOf(pane->GetCurveRef(), 1), (std::pair<double, double>{0.25, 0.25}));
}

namespace {

// Keeps the drawing for a person to look at, in the build tree.
void KeepPNG(const host::Bitmap& bitmap, const char* name) {
  host::RasterImage image;
  image.width = bitmap.GetWidth();
  image.height = bitmap.GetHeight();
  image.rgba.resize(size_t(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const host::Pixel8 p = bitmap.ReadPixel(x, y);
      uint8_t* out = &image.rgba[(size_t(y) * image.width + x) * 4];
      out[0] = p.red;
      out[1] = p.green;
      out[2] = p.blue;
      out[3] = 255;
    }
  // Appended rather than concatenated: gcc 12 at -O1 with the thread
  // sanitizer warns falsely about operator+ on a temporary string.
  std::string path = "tests/tools/";
  path += name;
  host::WritePngFile(testsupport::BuildPath(path), image);
}

// The natural cubic spline through the points, solved here on its own
// (tridiagonal system for the second derivatives, zero at both ends).
double NaturalSpline(const std::vector<std::pair<double, double>>& p, double x) {
  const size_t n = p.size();
  std::vector<double> m(n, 0), c(n, 0), d(n, 0);
  for (size_t i = 1; i + 1 < n; ++i) {
    const double h0 = p[i].first - p[i - 1].first, h1 = p[i + 1].first - p[i].first;
    const double a = h0, b = 2 * (h0 + h1), r = 6 * ((p[i + 1].second - p[i].second) / h1 -
                                                      (p[i].second - p[i - 1].second) / h0);
    const double denominator = b - a * c[i - 1];
    c[i] = h1 / denominator;
    d[i] = (r - a * d[i - 1]) / denominator;
  }
  for (size_t i = n - 2; i >= 1; --i) m[i] = d[i] - c[i] * m[i + 1];
  size_t k = 0;
  while (k + 2 < n && x > p[k + 1].first) ++k;
  const double x0 = p[k].first, x1 = p[k + 1].first, h = x1 - x0;
  return m[k] * std::pow(x1 - x, 3) / (6 * h) + m[k + 1] * std::pow(x - x0, 3) / (6 * h) +
         (p[k].second / h - m[k] * h / 6) * (x1 - x) + (p[k + 1].second / h - m[k + 1] * h / 6) * (x - x0);
}

}  // namespace

TEST_F(CurvesPaneTest, DrawnCurveFollowsTheNaturalSpline) {
  const std::vector<std::pair<double, double>> points = {{0, 0.1}, {0.3, 0.55}, {0.7, 0.45}, {1, 0.9}};
  XCorrectionSpline curve;
  SetCurvePoints(&curve, {points[0], points[1], points[2], points[3]});
  pane->SetCurve(&curve);
  // No grid lines: only the curve and its marks are drawn on the plot.
  pane->SetGrid(0, 0, nullptr, nullptr, -1, 0, -1, 0);
  auto bitmap = host::Bitmap::Create(200, 200, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  {
    host::GraphicsContext c{*bitmap};
    root->Draw(MakeRect(0, 0, 200, 200), &c);
    c.Flush();
  }
  KeepPNG(*bitmap, "tone_curve_graph.png");
  const host::Pixel8 background = bitmap->ReadPixel(50, 12);
  int checked = 0;
  for (int32_t h = 7; h <= 103; ++h) {
    const double x = (h + 0.5 - 5) / 100;
    // The marks of the points are wider than the line.
    bool nearMark = false;
    for (const auto& [px, py] : points) nearMark |= std::abs(x - px) < 0.05;
    if (nearMark) continue;
    // Where the column's line lies: the darkness-weighted centre of its rows.
    double weight = 0, sum = 0;
    for (int32_t row = 4; row <= 106; ++row) {
      const host::Pixel8 p = bitmap->ReadPixel(h, row);
      const double dark = (background.red - p.red) / 255.0;
      if (dark > 0.05) {
        weight += dark;
        sum += dark * (row + 0.5);
      }
    }
    ASSERT_GT(weight, 0) << "no line in column " << h;
    const double expectedRow = 105 - 100 * NaturalSpline(points, x);
    EXPECT_NEAR(sum / weight, expectedRow, 1.0) << "column " << h;
    ++checked;
  }
  EXPECT_GT(checked, 50);
}
