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
#include "tests/inspector/gui/RosetteInspectorWindow.h"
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

using namespace rosettewindow;

class HandleDragWindow : public RosetteInspectorWindow {
 protected:
  HandleDragWindow() : RosetteInspectorWindow("org.example.spirelle-handle-drag", "handle drag", "handle_drag_") {}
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
  // The path joins the layer with no job running, as the program adds an
  // element inside a change, which stops the jobs first: the canvas's
  // drawing job started for the window walks the layer's drawing chain.
  const int32_t change = doc->BeginChange();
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
  *path->itsPaintStyle = BlackPen(1);
  ASSERT_EQ(path->RecalcCurveItself(path, 1, false), kRecalcDone);
  path->NeedsRecalc = path->NeedsRebuild = path->NeedsRedraw = 0;
  XElement* last = layer;
  while (last->itsNextDrawn != nullptr && last->itsNextDrawn != path) last = last->itsNextDrawn;
  if (last->itsNextDrawn != path) last->itsNextDrawn = path;
  doc->EndChange(kChangeRefreshFull, change);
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
