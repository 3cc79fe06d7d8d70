// A handle drag in a real window (the fixture of the handles' window test:
// a ruler scroll pane over a rosette on its visible base circle, the element
// inspector made): xdotool drags the base circle's right side handle by 50
// pixels at zoom 100, the working copy's width grows by 100 points while the
// element keeps its own until the release, the capture shows ink on the new
// circle, and taking the step back restores the element. The path point
// editor shows a clicked point of a free path. Needs a display; skipped
// without one. The captures stay in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/DocViewSide.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "host/Keyboard.h"
#include "framework/Application.h"
#include "framework/PopupMenu.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "host/App.h"
#include "host/Bundle.h"
#include "host/PngImage.h"
#include "host/gtk/GtkMenus.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/OffscreenWorld.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/CanvasWindowFixture.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/PopupPanes.h"
#include "widgets/Rulers.h"
#include "document/DocPanels.h"
#include "inspector/ElemDialoging.h"
#include "inspector/PathPane.h"
#include "inspector/LiveText.h"

namespace {

using testsupport::Capture;
using testsupport::DisplayForTests;
using testsupport::PixelAt;
using testsupport::PumpUntil;
using testsupport::RequestedScale;
using testsupport::RunWhilePumping;
using testsupport::Rgb;

constexpr int kWinW = 460, kWinH = 360;
constexpr double kPageW = 300, kPageH = 200, kMargin = 20;

xPaintStyleObject Pen(double width) {
  xPaintStyleObject pen;
  pen.itsThickness = width;
  pen.itsPaintType = kPaintStroke;
  pen.itsLineJoin = 1;
  pen.itsLineCap = 1;
  pen.itsOverprintStroke = pen.itsOverprintFill = 0;
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  pen.itsStrokePaint->SetColor(&black);
  pen.itsFillPaint->SetColor(&black);
  return pen;
}

class HandleDragWindow : public testing::Test, protected testsupport::CanvasWindowHarness {
 protected:
  void SetUp() override {
    if (const std::string why = Open("org.example.spirelle-handle-drag"); !why.empty()) GTEST_SKIP() << why;

    MakeCanvas(kWinW, kWinH, kPageW, kPageH, kMargin);
    inspector = std::make_unique<XElemDialoging>(nullptr);
    BuildRosette();

    ShowWindow("handle drag");
  }
  void TearDown() override {
    Close([&] { inspector.reset(); });
  }

  void BuildRosette() {
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    xCFStringHandler name;
    name.AppendCString("Layer 1");
    layer->SetLayerName(&name);
    layer->itsCanvas = canvas;
    layer->SetLayerVisible(1);
    layer->SetLayerEnabled(1);
    layer->SetLayerPreview(1);
    doc->itsLayers->Append(layer);
    doc->itsCurrentLayer = layer;
    layer->NeedsRecalc = layer->NeedsRebuild = layer->NeedsRedraw = 0;
    base = new XBase();
    base->AttachToAncestor(layer, nullptr);
    base->SetKindCode(kKindBaseCircle);
    base->itsCanvas = canvas;
    SetCircle(kRadius);
    auto* rosette = new XCurve();
    rosette->SetKindCode(kKindCurveCycl);
    rosette->Freq = 12;
    rosette->RastX = rosette->RastY = 12;
    rosette->AttachToAncestor(base, nullptr);
    XElement* last = layer;
    while (last->itsNextDrawn != nullptr && last->itsNextDrawn != rosette) last = last->itsNextDrawn;
    if (last->itsNextDrawn != rosette) {
      last->itsNextDrawn = rosette;
      rosette->itsNextDrawn = nullptr;
    }
    rosette->itsCanvas = canvas;
    ASSERT_EQ(rosette->RecalcCurveItself(rosette, 1, false), kRecalcDone);
    ASSERT_NE(rosette->itsSplines.head, nullptr);
    CurveDataObject computed;
    computed.CopyFrom(rosette->itsSplines.head->itsFirstPath->GetCurveDataObject(1));
    rosette->DeleteSplines(false);
    const xPaintStyleObject pen = Pen(1.5);
    *rosette->itsPaintStyle = pen;
    auto* path = new SplinePoints(rosette, 0, 1, &pen);
    path->SetMainCurve(&computed, true);
    path->UpdateBounds(rosette, nullptr);
    rosette->NewSplineFromPoints(path);
    rosette->NeedsRecalc = rosette->NeedsRebuild = rosette->NeedsRedraw = 0;
    rosette->DrawState = 0;
    // The point of the circle farthest from the rosette's curve: a click
    // there hits the circle alone.
    double best = -1;
    for (int i = 0; i < 360; ++i) {
      const double a = i * M_PI / 180, x = kRadius * std::cos(a), y = kRadius * std::sin(a);
      double nearest = 1e9;
      for (int32_t k = 0; k < computed.GetSegmentCount(); ++k) {
        const PathSegment& s = computed.GetSegments()[k];
        nearest = std::min(nearest, std::hypot(s.p0.x - x, s.p0.y - y));
      }
      if (nearest > best) best = nearest, onCircle[0] = x, onCircle[1] = y;
    }
  }

  // The base circle of that radius about the page's centre, its outline a
  // polygon of 128 sides.
  void SetCircle(double radius) {
    base->Width = base->Height = 2 * radius;
    base->DeleteSplines(false);
    auto curve = std::make_unique<CurveDataObject>();
    constexpr int n = 128;
    curve->AllocateSegments(n);
    for (int i = 0; i < n; ++i) {
      const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
      PathSegment s{};
      s.p0 = {radius * std::cos(a0), radius * std::sin(a0)};
      s.p3 = {radius * std::cos(a1), radius * std::sin(a1)};
      s.p1 = {s.p0.x + (s.p3.x - s.p0.x) / 3, s.p0.y + (s.p3.y - s.p0.y) / 3};
      s.p2 = {s.p0.x + 2 * (s.p3.x - s.p0.x) / 3, s.p0.y + 2 * (s.p3.y - s.p0.y) / 3};
      curve->GetSegments()[i] = s;
    }
    curve->SetSegmentCount(n);
    curve->SetClosed(1);
    const xPaintStyleObject pen = Pen(1);
    *base->itsPaintStyle = pen;
    auto* path = new SplinePoints(base, 0, 1, &pen);
    path->SetMainCurve(curve.get(), true);
    path->UpdateBounds(base, nullptr);
    base->NewSplineFromPoints(path);
    base->NeedsRecalc = base->NeedsRebuild = base->NeedsRedraw = 0;
    base->DrawState = 0;
  }

  // A capture with the tool; the upper layers drawn again first.
  std::unique_ptr<host::RasterImage> Shot(int32_t tool, const std::string& name) {
    doc->itsTool = tool;
    canvas->InvalidateUpperLayers();
    Settle();
    view->Display(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    const std::string path = "handle_drag_" + name + ".png";
    if (!Capture(window->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }

  // Pixels within 3 of the point that differ between the two captures.
  static int Differing(const host::RasterImage& a, const host::RasterImage& b, const IntPoint& at) {
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const int x = at.h + dx, y = at.v + dy;
        if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
        const Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++n;
      }
    return n;
  }

  // The nine box handles of a circle of the radius about the origin
  // (centre, corners, side middles; no rotation, no real transform).
  static std::vector<std::pair<double, double>> BoxPoints(double r) {
    return {{0, 0}, {-r, r}, {r, r}, {r, -r}, {-r, -r}, {0, r}, {r, 0}, {0, -r}, {-r, 0}};
  }

  static constexpr double kRadius = 40;
  std::unique_ptr<XElemDialoging> inspector;
  XGodFather* layer = nullptr;
  XBase* base = nullptr;
  double onCircle[2] = {0, 0};
};

// Ink (darker than the paper) within 2 pixels of the point.
bool InkNear(const host::RasterImage& image, const IntPoint& at) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int x = at.h + dx, y = at.v + dy;
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const Rgb p = PixelAt(image, x, y);
      if (p.r + p.g + p.b < 3 * 160) return true;
    }
  return false;
}

TEST_F(HandleDragWindow, DraggingTheRightSideHandleGrowsTheCircleAndTakingItBackRestoresIt) {
  doc->itsTool = kToolParameterHandles;
  const std::string win = std::to_string(window->GetXWindowId());
  const IntPoint on = WindowPixel(onCircle[0], onCircle[1]);
  ASSERT_TRUE(RunWhilePumping(*platform,
                              "xdotool mousemove --window " + win + " " + std::to_string(on.h) + " " +
                                  std::to_string(on.v) + " click 1",
                              [&] { return inspector->GetInspectedElement() == base; }))
      << "the click did not select the base circle";
  XElement* working = inspector->GetWorkingElement(0);
  ASSERT_NE(working, nullptr);
  Settle();
  ASSERT_DOUBLE_EQ(canvas->GetZoom(), 100);

  // The right side's handle, 50 pixels to the right.
  const IntPoint side = WindowPixel(kRadius, 0);
  const std::string to = std::to_string(side.h + 50) + " " + std::to_string(side.v);
  ASSERT_TRUE(RunWhilePumping(*platform,
                              "xdotool mousemove --window " + win + " " + std::to_string(side.h) + " " +
                                  std::to_string(side.v) + " mousedown 1 mousemove --window " + win + " " +
                                  std::to_string(side.h + 25) + " " + std::to_string(side.v) +
                                  " mousemove --window " + win + " " + to,
                              [&] { return std::fabs(working->Width - (2 * kRadius + 100)) < 1.5; }))
      << "the working copy's width is " << working->Width;
  // The element itself changes only when the mouse goes up.
  EXPECT_DOUBLE_EQ(base->Width, 2 * kRadius);
  ASSERT_TRUE(RunWhilePumping(*platform, "xdotool mouseup 1",
                              [&] { return std::fabs(base->Width - (2 * kRadius + 100)) < 1.5; }))
      << "the release did not carry the width into the document";
  const double grown = base->Width / 2;

  // The new circle, drawn by the document's recalculation, carries ink on
  // its outline to the left (away from the dragged side and the handles).
  // The recalculation and its drawing run on the document's workers: the
  // capture is taken again until they show, within a deadline.
  std::unique_ptr<host::RasterImage> shot;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    shot = Shot(kToolSelect, "grown");
    if (shot != nullptr && InkNear(*shot, WindowPixel(-grown, 0)) && !InkNear(*shot, WindowPixel(-kRadius, 0))) break;
  } while (std::chrono::steady_clock::now() < deadline);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(InkNear(*shot, WindowPixel(-grown, 0))) << "no ink on the grown circle";
  // Where the old circle ran and at the centre, paper.
  EXPECT_FALSE(InkNear(*shot, WindowPixel(-kRadius, 0)));
  EXPECT_FALSE(InkNear(*shot, WindowPixel(0, 0)));

  // Taking the step back restores the element.
  doc->Undo();
  EXPECT_DOUBLE_EQ(base->Width, 2 * kRadius);
}

TEST_F(HandleDragWindow, ThePathEditorShowsAClickedPathPoint) {
  XPathDirector director(nullptr);
  auto* path = new XBase();
  path->AttachToAncestor(layer, nullptr);
  path->SetKindCode(kKindBasePath);
  path->itsCanvas = canvas;
  // The second point lies away from the handles of the path's box.
  for (auto [x, y] : {std::pair{-100.0, -60.0}, {-40.0, -20.0}, {60.0, -80.0}, {80.0, -30.0}}) {
    const double p[2] = {x, y};
    path->AppendBasePoint(p);
  }
  path->DeleteBasePoint(0);
  path->UpdateBasePathLengths();
  *path->itsPaintStyle = Pen(1);
  ASSERT_EQ(path->RecalcCurveItself(path, 1, false), kRecalcDone);
  path->NeedsRecalc = path->NeedsRebuild = path->NeedsRedraw = 0;
  XElement* last = layer;
  while (last->itsNextDrawn != nullptr && last->itsNextDrawn != path) last = last->itsNextDrawn;
  if (last->itsNextDrawn != path) last->itsNextDrawn = path;
  doc->itsTool = kToolParameterHandles;
  Settle();
  const std::string win = std::to_string(window->GetXWindowId());
  // A click on the path's first segment selects it; the inspector shows it.
  const IntPoint first = WindowPixel(-70, -40);
  ASSERT_TRUE(RunWhilePumping(*platform,
                              "xdotool mousemove --window " + win + " " + std::to_string(first.h) + " " +
                                  std::to_string(first.v) + " click 1",
                              [&] { return inspector->GetInspectedElement() == path; }))
      << "the click did not select the path";
  Settle();
  // A click on the second point makes it the editor's.
  const IntPoint at = WindowPixel(-40, -20);
  // The path's handles follow a current point: the first one to start
  // with.
  inspector->SelectParameterRow(0, 0, 0, 1);
  Settle();
  ASSERT_TRUE(RunWhilePumping(*platform,
                              "xdotool mousemove --window " + win + " " + std::to_string(at.h) + " " +
                                  std::to_string(at.v) + " click 1",
                              [&] { return inspector->GetCurrentPathPoint() == 1; }))
      << "the click did not make the point current: " << inspector->GetCurrentPathPoint() << " inspected "
      << (inspector->GetInspectedElement() == path) << " hit " << canvas->HitTestSplinePoint(inspector->GetWorkingElement(0), canvas->WindowToPanePoint(at));
  XPathPane* pane = director.itsPathPane;
  EXPECT_NEAR(pane->itsPointXText->GetValue(nullptr), -40, 1e-6);
  EXPECT_NEAR(pane->itsPointYText->GetValue(nullptr), -20, 1e-6);
  EXPECT_EQ(pane->itsPointNumberText->GetKeptValue(), 2);
}

}  // namespace
