#pragma once
// The fixture of the inspector's window tests: a ruler scroll pane over a
// rosette on its visible base circle (a polygon of 128 sides, radius 40) in
// a real window, the element inspector made, with captures under a tool and
// the base circle's nine box handles. Each test names its program, its
// window and the prefix of its captures, which stay in the working folder.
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

namespace rosettewindow {

using testsupport::Capture;
using testsupport::DisplayForTests;
using testsupport::PixelAt;
using testsupport::PumpUntil;
using testsupport::RequestedScale;
using testsupport::RunWhilePumping;
using testsupport::Rgb;

constexpr int kWinW = 460, kWinH = 360;
constexpr double kPageW = 300, kPageH = 200, kMargin = 20;

using testsupport::BlackPen;

class RosetteInspectorWindow : public testing::Test, protected testsupport::CanvasWindowHarness {
 protected:
  // The program's identifier, the window's title and its captures' prefix.
  RosetteInspectorWindow(const char* appId, const char* title, const char* capturePrefix)
      : appId_(appId), title_(title), capturePrefix_(capturePrefix) {}

  void SetUp() override {
    if (const std::string why = Open(appId_); !why.empty()) GTEST_SKIP() << why;

    MakeCanvas(kWinW, kWinH, kPageW, kPageH, kMargin);
    inspector = std::make_unique<XElemDialoging>(nullptr);
    BuildRosette();

    ShowWindow(title_);
  }
  void TearDown() override {
    Close([&] { inspector.reset(); });
  }

  void BuildRosette() {
    layer = testsupport::AddCanvasLayer(doc.get(), canvas, "Layer 1");
    doc->itsCurrentLayer = layer;
    base = testsupport::AddCircleBase(layer, 2 * kRadius, true);
    SetCircle(kRadius);
    CurveDataObject computed;
    testsupport::AddStrokedRosette(base, 12, 1.5, &computed);
    ASSERT_GT(computed.GetSegmentCount(), 0);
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
    const xPaintStyleObject pen = BlackPen(1);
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
    const std::string path = std::string(capturePrefix_) + name + ".png";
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

 private:
  const char* appId_;
  const char* title_;
  const char* capturePrefix_;
};

}  // namespace rosettewindow
