// The handles in a real window (a ruler scroll pane over a rosette on its
// visible base circle, the element inspector made): a click with tool 5 on
// the base circle's outline selects it, the inspector shows it and the
// canvas draws the nine box handles at the places computed here; tool 23
// draws the bounding handles; after the circle grows no handle pixels stay
// at the old places. Each capture with handles is compared with one of the
// same state under the select tool, which draws none. Needs a display;
// skipped without one. The captures stay in the working folder.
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

namespace {

using namespace rosettewindow;

class HandlesWindow : public RosetteInspectorWindow {
 protected:
  HandlesWindow() : RosetteInspectorWindow("org.example.spirelle-handles", "handles", "handles_") {}
};

TEST_F(HandlesWindow, ToolFiveShowsTheBaseCirclesNineHandlesAndNoneStayWhenItChanges) {
  doc->itsTool = kToolParameterHandles;
  const IntPoint at = WindowPixel(onCircle[0], onCircle[1]);
  ASSERT_TRUE(RunWhilePumping(*platform, "xdotool mousemove --window " + std::to_string(window->GetXWindowId()) +
                                             " " + std::to_string(at.h) + " " + std::to_string(at.v) + " click 1",
                              [&] { return inspector->GetInspectedElement() == base; }))
      << "the click did not select the base circle";
  EXPECT_EQ(doc->GetFirstSelected(), base);
  ASSERT_NE(inspector->GetWorkingElement(0), nullptr);
  EXPECT_EQ(gInspectedKind, kKindBaseCircle);

  auto handles = Shot(kToolParameterHandles, "tool5");
  auto plain = Shot(kToolSelect, "select");
  ASSERT_NE(handles, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(canvas->itsHandlesPlaced, 0);
  for (auto [x, y] : BoxPoints(kRadius))
    EXPECT_GT(Differing(*handles, *plain, WindowPixel(x, y)), 0) << "no handle glyph at " << x << "," << y;
  // Away from every handle the two captures agree.
  EXPECT_EQ(Differing(*handles, *plain, WindowPixel(kRadius / 2, -kRadius * 2)), 0);

  // Tool 23: the bounding handles of the outline's bounds and its centre.
  auto bounding = Shot(23, "tool23");
  ASSERT_NE(bounding, nullptr);
  EXPECT_EQ(canvas->itsHandlesPlaced, 1);
  for (auto [x, y] : BoxPoints(kRadius))
    EXPECT_GT(Differing(*bounding, *plain, WindowPixel(x, y)), 0) << "no bounding handle at " << x << "," << y;

  // The circle grows; the inspector reads it again. The old corners are
  // plain paper in both captures, the new ones carry handles.
  SetCircle(kRadius * 1.75);
  inspector->RefreshInspector();
  auto grown = Shot(kToolParameterHandles, "grown_tool5");
  auto grownPlain = Shot(kToolSelect, "grown_select");
  ASSERT_NE(grown, nullptr);
  ASSERT_NE(grownPlain, nullptr);
  for (auto [x, y] : BoxPoints(kRadius)) {
    if (x == 0 && y == 0) continue;  // the centre stays
    EXPECT_EQ(Differing(*grown, *grownPlain, WindowPixel(x, y)), 0) << "handle pixels left at " << x << "," << y;
  }
  for (auto [x, y] : BoxPoints(kRadius * 1.75))
    EXPECT_GT(Differing(*grown, *grownPlain, WindowPixel(x, y)), 0) << "no handle glyph at " << x << "," << y;
}

}  // namespace
