// Creation drags in a real window (a ruler scroll pane around the canvas,
// the real element inspector), driven by xdotool: the circle tool drags out
// a circle whose centre and size follow the box rule from the pressed and
// released points, its outline inked where the rule puts it; the path tool
// builds a four-point path closed on its first point; the scale tool doubles
// a circle by a corner handle (the test's canvas places that one handle, as
// the handle placement will). Needs a display;
// skipped without one. The captures stay in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/BasePathServices.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "host/App.h"
#include "host/Bundle.h"
#include "host/PngImage.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "inspector/ElemDialoging.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/CanvasWindowFixture.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/Rulers.h"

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

// A canvas whose handle placement puts one corner handle of the transform
// tools (kind 5) on the inspected element when asked to, at its parameter
// point carried through the element's real transform.
class CornerCanvas : public XGPane {
 public:
  using XGPane::XGPane;
  void PlaceHandles() override {
    XGPane::PlaceHandles();
    XElement* working = GetWorkingCopyHere();
    if (!placeCorner || working == nullptr) return;
    xBooper* corner = GetHandle(5);
    double p[2] = {cornerValues[0], cornerValues[1]};
    working->ApplyRealTransform(p, nullptr);
    double vx = 0, vy = 0;
    DocumentToView(&vx, &vy, p[0], p[1]);
    corner->Set(5, vx, vy, cornerValues[0], cornerValues[1], -100, -100);
    corner->SetShown(1);
    itsHandlesPlaced = 1;
  }
  bool placeCorner = false;
  double cornerValues[2] = {0, 0};
};

class CreationDragWindow : public testing::Test, protected testsupport::CanvasWindowHarness {
 protected:
  void SetUp() override {
    if (const std::string why = Open("org.example.spirelle-creation-drags"); !why.empty()) GTEST_SKIP() << why;

    canvas = MakeCanvas<CornerCanvas>(kWinW, kWinH, kPageW, kPageH, kMargin);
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
    inspector = std::make_unique<XElemDialoging>(nullptr);

    ShowWindow("creation drags");
  }
  void TearDown() override {
    Close([&] { inspector.reset(); });
  }

  // The document point the canvas reads at a window pixel.
  void DocumentAt(const IntPoint& windowPixel, double out[2]) {
    const IntPoint frame = canvas->WindowToPanePoint(windowPixel);
    canvas->FramePointToDocument(frame, &out[0], &out[1]);
    canvas->SnapToGrid(&out[0], &out[1]);
  }
  std::string Move(const IntPoint& p) {
    return "mousemove --window " + std::to_string(window->GetXWindowId()) + " " + std::to_string(p.h) + " " +
           std::to_string(p.v) + " sleep 0.05 ";
  }
  std::unique_ptr<host::RasterImage> Shot(const std::string& name) {
    Settle();
    view->Display(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    const std::string path = "creation_drag_" + name + ".png";
    if (!Capture(window->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }
  // A capture taken again until it shows what is asked (the canvas may
  // still be drawing), within a generous deadline; the last one taken.
  std::unique_ptr<host::RasterImage> ShotUntil(const std::string& name,
                                               const std::function<bool(const host::RasterImage&)>& shows) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    std::unique_ptr<host::RasterImage> shot;
    auto nextRedraw = std::chrono::steady_clock::now();
    do {
      shot = Shot(name);
      if (shot != nullptr && shows(*shot)) break;
      // The document's picture drawn again in full (again every two seconds:
      // the test changes elements behind the document's back, so a redraw
      // asked for before their recalculation has settled may miss them);
      // then its drawing is waited for.
      if (std::chrono::steady_clock::now() >= nextRedraw) {
        canvas->InvalidateDocumentLayer(3, 1);
        nextRedraw = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      }
      for (int i = 0; i < 50; ++i) platform->DispatchPending();
    } while (std::chrono::steady_clock::now() < deadline);
    return shot;
  }
  // Some pixel within two of the point is inked.
  // Paper is near white in every channel; a line's colour is not.
  bool InkedNear(const host::RasterImage& image, const IntPoint& p, int threshold = 200) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const Rgb c = PixelAt(image, p.h + dx, p.v + dy);
        if (std::min({c.r, c.g, c.b}) < threshold) return true;
      }
    return false;
  }

  std::unique_ptr<XElemDialoging> inspector;
  CornerCanvas* canvas = nullptr;
  XGodFather* layer = nullptr;
};

TEST_F(CreationDragWindow, TheCircleToolDragsOutACircleByTheBoxRule) {
  doc->SetTool(12);
  const IntPoint from = WindowPixel(40, -10), to = WindowPixel(-20, 30);
  const IntPoint mid = WindowPixel(10, 10);
  XElement* made = nullptr;
  const std::string drag = "xdotool " + Move(from) + "mousedown 1 " + Move(mid) + Move(to) + "mouseup 1";
  ASSERT_TRUE(RunWhilePumping(*platform, drag, [&] {
    made = layer->itsNextDrawn;
    return made != nullptr && !canvas->IsTracking() && made->Width > 0;
  })) << "no circle was dragged out";
  ASSERT_EQ(made->TypeC, kKindBaseCircle);
  // The box rule from the corner: the start and the release as the canvas
  // read them.
  double s[2], c[2];
  DocumentAt(from, s);
  DocumentAt(to, c);
  const double w = std::fabs(s[0] - c[0]), h = std::fabs(s[1] - c[1]);
  const double pixel = 100 / canvas->GetZoom();
  EXPECT_NEAR(made->Width, w, pixel);
  EXPECT_NEAR(made->Height, h, pixel);
  EXPECT_NEAR(made->CenterX, c[0] > s[0] ? s[0] + w / 2 : s[0] - w / 2, pixel);
  EXPECT_NEAR(made->CenterY, c[1] > s[1] ? s[1] + h / 2 : s[1] - h / 2, pixel);
  EXPECT_LT(made->CenterX, s[0]);
  EXPECT_GT(made->CenterY, s[1]);
  // Its outline is inked at the ends of both axes.
  // (Inside a change: the canvas's job reads the marks while it runs.)
  const int32_t state = doc->BeginChange();
  made->MarkForRecalc();
  doc->EndChange(kChangeRefreshChanged, state);
  const IntPoint right = WindowPixel(made->CenterX + made->Width / 2, made->CenterY);
  auto shot = ShotUntil("circle", [&](const host::RasterImage& i) { return InkedNear(i, right); });
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(InkedNear(*shot, WindowPixel(made->CenterX + made->Width / 2, made->CenterY)));
  EXPECT_TRUE(InkedNear(*shot, WindowPixel(made->CenterX, made->CenterY + made->Height / 2)));
  EXPECT_FALSE(InkedNear(*shot, WindowPixel(made->CenterX, made->CenterY)));
}

TEST_F(CreationDragWindow, ThePathToolBuildsAFourPointPathClosedOnItsFirstPoint) {
  doc->SetTool(kToolNewPath);
  const double corners[4][2] = {{-60, -40}, {60, -40}, {60, 40}, {-60, 40}};
  // Each click comes after two moves (the first turns the click state, the
  // second brings the point that follows the mouse along).
  auto approach = [&](const IntPoint& p) { return Move(IntPoint{p.v - 6, p.h - 6}) + Move(p); };
  std::string clicks = "xdotool ";
  for (const auto& k : corners) clicks += approach(WindowPixel(k[0], k[1])) + "click 1 ";
  clicks += approach(WindowPixel(corners[0][0], corners[0][1])) + "click 1";
  XBase* path = nullptr;
  ASSERT_TRUE(RunWhilePumping(*platform, clicks, [&] {
    path = dynamic_cast<XBase*>(layer->itsNextDrawn);
    return path != nullptr && !canvas->IsTracking() && path->IsBasePathClosed();
  })) << "the path was not closed";
  ASSERT_EQ(path->GetBasePointCount(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    XBasePathPoint point{};
    path->GetBasePoint(i, &point);
    double d[2] = {point.p.x, point.p.y};
    path->ElementToGlobal(d);
    const auto& k = corners[i % 4];
    EXPECT_NEAR(d[0], k[0], 10) << i;
    EXPECT_NEAR(d[1], k[1], 10) << i;
  }
}

TEST_F(CreationDragWindow, TheScaleToolDoublesACircleByItsCorner) {
  // A circle 60 across at the origin, computed and inspected.
  XElement* circle = doc->CreateBaseInRect(12, 0, 0);
  ASSERT_NE(circle, nullptr);
  // Sized as the document's own commands change an element: inside a
  // change, which stops the recalculation its creation started (that job
  // writes the circle's splines) and starts it again after.
  const int32_t state = doc->BeginChange();
  circle->Width = circle->Height = 60;
  circle->IsHeight = 1;
  circle->RecalcCurveItself(circle, 1, false);
  circle->MarkForRecalcAndPropagate();
  doc->EndChange(kChangeRefreshChanged, state);
  ASSERT_TRUE(PumpUntil(*platform, [&] { return !doc->IsRecalcJobBusy() && !doc->AnyLayerNeedsUpdate(); }));
  // The document showed it in the inspector when it was made; its working
  // copy is taken again with the computed circle.
  inspector->InspectElement(circle, 0);
  inspector->RefreshInspector();
  ASSERT_EQ(canvas->GetEditedElementHere(), circle);
  canvas->placeCorner = true;
  canvas->cornerValues[0] = canvas->cornerValues[1] = 30;
  canvas->PlaceHandles();
  doc->SetTool(21);
  Settle();
  auto before = ShotUntil("scale_before", [&](const host::RasterImage& i) { return InkedNear(i, WindowPixel(30, 0)); });
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(InkedNear(*before, WindowPixel(30, 0)));

  const IntPoint corner = WindowPixel(30, 30), out = WindowPixel(60, 60), mid = WindowPixel(45, 45);
  // The pointer rests on the corner a moment before the press. Under a
  // loaded display server a press may still reach the window before it has
  // taken the pointer's arrival; such a press changes nothing (the circle
  // keeps its scale), and the drag is made again, at most three times.
  const std::string drag =
      "xdotool " + Move(corner) + "sleep 0.3 mousedown 1 " + Move(mid) + Move(out) + "mouseup 1";
  bool scaled = false;
  for (int attempt = 0; attempt < 3 && !scaled; ++attempt)
    scaled = RunWhilePumping(*platform, drag, [&] { return !canvas->IsTracking() && circle->RealRastX != 100; });
  ASSERT_TRUE(scaled) << "the drag did not scale the circle";
  // The scale of the release as the canvas read its point.
  double c[2];
  DocumentAt(out, c);
  EXPECT_NEAR(circle->RealRastX, 100 * c[0] / 30, 1e-9);
  EXPECT_NEAR(circle->RealRastY, 100 * c[1] / 30, 1e-9);
  EXPECT_NEAR(circle->RealRastX, 200, 100 * (100 / canvas->GetZoom()) / 30 + 1e-9);
  // The ink ring now lies at twice the radius, computed from the scale.
  // (The commit's recalculation is waited for as it runs: a wait that stops
  // the document's jobs would leave the canvas's drawing stopped too.)
  ASSERT_TRUE(PumpUntil(*platform, [&] { return !doc->IsRecalcJobBusy() && !doc->AnyLayerNeedsUpdate(); }));
  const double r = 30 * circle->RealRastX / 100;
  auto after = ShotUntil("scale_after", [&](const host::RasterImage& i) { return InkedNear(i, WindowPixel(r, 0)); });
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(InkedNear(*after, WindowPixel(r, 0)));
  EXPECT_TRUE(InkedNear(*after, WindowPixel(-r, 0)));
  EXPECT_FALSE(InkedNear(*after, WindowPixel(30, 0)));
}

}  // namespace
