// A change of the canvas's mapping (its zoom, its page) and the zooms made
// at the pointer, over real documents on the headless platform: the
// inspector's handles stand at the same document points at once and the
// layers drawn in view pixels are asked for again; the zoom tool's click
// and the wheel with the command key keep the document point under the
// pointer where it is.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "document/DocPanels.h"
#include "framework/EventModifiers.h"
#include "platform/CachedGraphics.h"
#include "tests/canvas/CanvasTestSupport.h"

using namespace canvas_test;

namespace {

class CanvasZoomTest : public OneLayerTest<OneElementInspector> {
 protected:
  // A base circle of the size about the point, shown in the inspector.
  XBase* ShownCircle(double cx, double cy, double size) {
    auto* circle = new XBase();
    circle->SetKindCode(kKindBaseCircle);
    circle->CenterX = cx;
    circle->CenterY = cy;
    circle->Width = circle->Height = size;
    Add(layer, circle);
    circle->NewSplineFromPoints(nullptr);
    inspector.shown = circle;
    return circle;
  }
  // The document points of the shown handles, by kind.
  std::vector<std::pair<int32_t, std::pair<double, double>>> ShownHandles() {
    std::vector<std::pair<int32_t, std::pair<double, double>>> shown;
    for (int32_t k = 1; k <= kCanvasHandleCount; ++k) {
      const xBooper* h = pane->GetHandle(k);
      if (h->shown == 0) continue;
      double x = 0, y = 0;
      pane->ViewToDocument(&x, &y, h->x, h->y);
      shown.push_back({k, {x, y}});
    }
    return shown;
  }
  IntPoint At(int32_t v, int32_t h) {
    IntRect f;
    pane->GetFrame(&f);
    return IntPoint{f.top + v, f.left + h};
  }
  std::pair<double, double> DocumentAt(const IntPoint& p) {
    double x = 0, y = 0;
    pane->FramePointToDocument(p, &x, &y);
    return {x, y};
  }
};

TEST_F(CanvasZoomTest, AMappingChangePlacesTheHandlesAgainAndAsksForTheUpperLayers) {
  struct Change {
    const char* what;
    std::function<void(XGPane*)> make;
  };
  const std::vector<Change> changes = {
      {"a zoom in about the centre", [](XGPane* p) { p->SetZoom(250, true, nullptr, nullptr); }},
      {"a zoom out without scrolling", [](XGPane* p) { p->SetZoom(75, false, nullptr, nullptr); }},
      {"a zoom about a point", [](XGPane* p) {
         const double point[2] = {30, -20};
         p->SetZoom(600, true, point, nullptr);
       }},
      // A wider page moves the origin the view is measured from.
      {"a larger page", [](XGPane* p) { p->SetCanvasGeometry(500, 260, 20, 10); }},
  };
  ShownCircle(10, 15, 60);
  doc->itsTool = kToolParameterHandles;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    pane->SetCanvasGeometry(300, 200, 20, 10);
    pane->SetZoom(100, false, nullptr, nullptr);
    pane->PlaceHandles();
    ASSERT_EQ(pane->itsHandlesPlaced, 1);
    const auto before = ShownHandles();
    ASSERT_GE(before.size(), 9u);
    for (int32_t cache : {kCacheOverlay, kCacheSelection, kCacheEdited}) pane->GetCache(cache)->SetNeedsRedraw(0);

    c.make(pane.get());

    // Before anything is drawn, every handle stands at its document point
    // at the new mapping (a press there finds it), and the highlight, the
    // element being edited and its handles are to be drawn again.
    const auto after = ShownHandles();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].first, before[i].first);
      double vx = 0, vy = 0;
      pane->DocumentToView(&vx, &vy, before[i].second.first, before[i].second.second);
      const xBooper* h = pane->GetHandle(after[i].first);
      EXPECT_NEAR(h->x, vx, 1e-6) << "handle " << after[i].first;
      EXPECT_NEAR(h->y, vy, 1e-6) << "handle " << after[i].first;
    }
    for (int32_t cache : {kCacheOverlay, kCacheSelection, kCacheEdited})
      EXPECT_NE(pane->GetCache(cache)->NeedsRedraw(), 0) << "cache " << cache;
  }
}

TEST_F(CanvasZoomTest, TheZoomToolAndTheWheelWithCommandKeepThePointUnderThePointer) {
  // A page far larger than the frame at every zoom here: nothing holds the
  // view in the middle.
  MakeCanvas(3000, 2000, 20, 10);
  doc->SetTool(kToolZoom);
  EventModifiers none, option, command;
  none.clickCount = option.clickCount = 1;
  option.option = 1;
  command.command = 1;
  // The pointer's place in the visible area; the pane's points follow the
  // scrolling, so it is taken again whenever the view has moved.
  IntPoint at;
  struct Case {
    const char* what;
    double from, to;
    std::function<void(XGPane*)> act;
  };
  const std::vector<Case> cases = {
      {"a click of the zoom tool", 100, 150,
       [&](XGPane* p) {
         p->BeginTracking(at, &none);
         p->EndTracking(at, &none, false);
       }},
      {"a click of the zoom tool with option", 100, 75,
       [&](XGPane* p) {
         p->BeginTracking(at, &option);
         p->EndTracking(at, &option, false);
       }},
      {"a notch of the wheel away", 200, 300, [&](XGPane* p) { p->DoScrollWheel(at, &command, 0, 1); }},
      {"a notch of the wheel back", 200, 150, [&](XGPane* p) { p->DoScrollWheel(at, &command, 0, -1); }},
      {"two half notches", 400, 600,
       [&](XGPane* p) {
         p->DoScrollWheel(at, &command, 0, 0.5);
         p->DoScrollWheel(at, &command, 0, 0.5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pane->SetZoom(c.from, false, nullptr, nullptr);
    pane->ScrollToDocumentPoint(-300, 400);
    at = At(70, 290);
    const auto before = DocumentAt(at);
    c.act(pane.get());
    EXPECT_EQ(pane->GetZoom(), c.to);
    const auto after = DocumentAt(At(70, 290));
    // Within a pixel at the new zoom.
    EXPECT_NEAR(after.first, before.first, 100.0 / c.to);
    EXPECT_NEAR(after.second, before.second, 100.0 / c.to);
  }

  // A half notch alone zooms nothing; without the command key the wheel
  // scrolls and leaves the zoom.
  pane->SetZoom(200, false, nullptr, nullptr);
  pane->ScrollToDocumentPoint(-300, 400);
  at = At(70, 290);
  pane->DoScrollWheel(at, &command, 0, 0.5);
  EXPECT_EQ(pane->GetZoom(), 200);
  pane->DoScrollWheel(at, &command, 0, -0.5);
  pane->DoScrollWheel(at, &none, 0, 0.5);
  EXPECT_EQ(pane->GetZoom(), 200);
  // At the largest zoom a notch changes nothing, the view included.
  pane->SetZoom(doc->itsMaxZoom, false, nullptr, nullptr);
  const IntPoint position = pane->GetPosition();
  pane->DoScrollWheel(at, &command, 0, 3);
  EXPECT_EQ(pane->GetZoom(), doc->itsMaxZoom);
  EXPECT_TRUE(IntPointsEqual(pane->GetPosition(), position));
}

}  // namespace
