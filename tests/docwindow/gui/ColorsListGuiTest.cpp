// The colours list and the element cells pane in a document's window built
// in a real GTK window on a display with the openbox window manager
// (with_wm.sh), driven by xdotool: a swatch row dragged from the colours
// list onto the fill swatch of an element's cell gives the element that
// fill (the canvas's own page picture shows it), and Control+Z gives the
// old fill back. Skipped without a display; the captures stay in the
// working folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "colour/SwatchList.h"
#include "docwindow/CellsPane.h"
#include "docwindow/ColorsList.h"
#include "docwindow/DocWindowBuilder.h"
#include "docwindow/DocWindowSides.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "elements/ElementTrees.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Window.h"
#include "host/PngImage.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/OffscreenWorld.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tests/docwindow/gui/DocWindowGuiFixture.h"
#include "widgets/Appearance.h"

namespace {

using namespace docwindow;

class ColorsListGui : public docwindow_gui::DocWindowGuiFixture {
 protected:
  ColorsListGui() : DocWindowGuiFixture(true) {}
  void Shot(CWindow* window, const std::string& name) {
    Settle();
    window->Refresh();
    for (int i = 0; i < 40; ++i) platform->DispatchPending();
    Settle();
    testsupport::Capture(Host(window)->GetXWindowId(), "colours_list_" + name + ".png");
  }
};

xGradient_or_xColor* AddSwatch(XDoc* doc, const char* name, double r, double g, double b) {
  auto* paint = new xGradient_or_xColor();
  xColorObj colour;
  colour.SetRGB(0, nullptr, nullptr, r, g, b);
  paint->SetColor(&colour);
  xCFStringHandler text;
  text.AppendCString(name);
  paint->SetName(&text);
  doc->itsSwatches->Append(paint);
  return paint;
}

// The colour of the canvas's own page picture at the page's centre, where
// the disc lies: {r, g, b} from 0 to 255.
testsupport::Rgb PageCentre(XDoc* doc) {
  std::unique_ptr<u_XGWorld> bitmap(doc->itsPanes.canvas->RenderPageBitmap(72));
  if (bitmap == nullptr || bitmap->GetWidth() == 0) return testsupport::Rgb{-1, -1, -1};
  const int32_t x = bitmap->GetWidth() / 2, y = bitmap->GetRows() / 2;
  const uint8_t* q = bitmap->GetPixels() + size_t(y) * bitmap->GetRowBytes() + size_t(x) * 4;
  return testsupport::Rgb{q[1], q[2], q[3]};
}

TEST_F(ColorsListGui, DraggingASwatchOntoACellsFillSwatchPaintsTheElementAndUndoRestores) {
  DocWindowOptions options;
  const DocWindowPaneSet p = BuildDocumentWindow(document, options, nullptr, nullptr);
  ASSERT_TRUE(Pump([&] { return Host(p.window)->IsMapped(); }));
  auto* colours = static_cast<XColorsList*>(p.coloursList);
  auto* cells = static_cast<XSPane*>(p.cellsPane);
  document->itsListOptions.ViewType = kSwatchListView;
  xGradient_or_xColor* blue = AddSwatch(document, "Deep Blue", 0, 0, 1);
  // A filled disc of the current layer, red, in the page's middle.
  XGodFather* layer = document->itsCurrentLayer;
  ASSERT_NE(layer, nullptr);
  auto* disc = new XBase();
  disc->AttachToAncestor(layer, nullptr);
  disc->SetType(kKindBaseCircle);
  disc->Width = disc->Height = 60;
  disc->visible = 1;
  disc->itsCellsPane = cells;
  xPaintStyleObject& style = *disc->itsPaintStyle;
  style.itsPaintType = kPaintFill;
  style.itsOverprintStroke = style.itsOverprintFill = 0;
  xColorObj red;
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  style.itsFillPaint->SetColor(&red);
  disc->IsHeight = 1;
  disc->RecalcCurveItself(disc, 1, false);
  disc->MarkForRecalcAndPropagate();
  // Made behind the document's back: its layers are brought up to date here,
  // as the document's own commands would.
  p.canvas->RecalcAllAndRefresh(3);
  document->RenumberAllLayers();
  document->RefreshViews();
  colours->Refresh();
  cells->Refresh();
  Settle(400);
  const testsupport::Rgb before = PageCentre(document);
  EXPECT_GT(before.r, before.b + 100) << "the disc starts red (" << before.r << ", " << before.g << ", " << before.b
                                      << ")";

  // Grab the blue swatch's row by its name and drop it on the cell's fill
  // swatch (the lower box).
  const int32_t count = document->GetSwatchCount();
  ASSERT_EQ(document->GetSwatchAt(count), blue);
  const int32_t rowHeight = colours->GetRowHeight();
  const IntPoint from = colours->PaneToGlobalPoint(IntPoint{(count - 1) * rowHeight + rowHeight / 2, 60});
  IntRect box;
  ASSERT_TRUE(cells->GetCellPartRect(&box, kCellPartLowerSwatch, disc));
  ASSERT_TRUE(cells->IsRectVisible(box)) << "the cell's swatch is in view";
  const IntPoint to = cells->PaneToGlobalPoint(IntPoint{(box.top + box.bottom) / 2, (box.left + box.right) / 2});
  std::string drag = "mousemove " + At(from) + " mousedown 1 sleep 0.2";
  // The first moves stay inside the list: a drag starts only from the pane
  // under the pointer at the first move after the press.
  drag += " mousemove " + At(IntPoint{from.v + 1, from.h + 3}) + " sleep 0.08";
  drag += " mousemove " + At(IntPoint{from.v + 2, from.h + 6}) + " sleep 0.08";
  for (int step = 1; step <= 10; ++step) {
    const IntPoint q{from.v + (to.v - from.v) * step / 10, from.h + (to.h - from.h) * step / 10};
    drag += " mousemove " + At(q) + " sleep 0.08";
  }
  drag += " mousemove " + At(IntPoint{to.v + 1, to.h}) + " sleep 0.1 mousemove " + At(to) + " sleep 0.3 mouseup 1";
  ASSERT_TRUE(Xdo(drag, [&] { return disc->itsPaintStyle->IsFillEqual(blue, false); }))
      << "the dragged colour did not become the element's fill";
  EXPECT_TRUE(Pump([&] {
    const testsupport::Rgb c = PageCentre(document);
    return c.b > c.r + 100;
  })) << "the canvas shows the disc blue";
  Shot(p.window, "after_drop");

  // Control+Z gives the red fill back.
  xGradient_or_xColor redPaint;
  redPaint.SetColor(&red);
  ASSERT_TRUE(Xdo("key ctrl+z", [&] { return disc->itsPaintStyle->IsFillEqual(&redPaint, false); }))
      << "Control+Z did not undo the drop";
  EXPECT_TRUE(Pump([&] {
    const testsupport::Rgb c = PageCentre(document);
    return c.r > c.b + 100;
  })) << "the canvas shows the disc red again";
  Shot(p.window, "after_undo");
}

}  // namespace
