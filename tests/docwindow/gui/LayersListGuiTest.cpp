// The layers list in a document's window built in a real GTK window on a
// display with the openbox window manager (with_wm.sh), driven by xdotool:
// the second layer row dragged above the first moves that layer to the top
// (the capture shows the moved layer's row, now current, in its selection
// colour's shade on top, the other row grey below), Control+Z puts the
// order back, and a right click on a layer row pops up the layer menu.
// Skipped without a display; the captures stay in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/SwatchList.h"
#include "docwindow/ColorsList.h"
#include "docwindow/DocWindowBuilder.h"
#include "docwindow/DocWindowSides.h"
#include "docwindow/LayersList.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "host/PngImage.h"
#include "host/gtk/GtkMenus.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tests/docwindow/gui/DocWindowGuiFixture.h"
#include "widgets/Appearance.h"
#include "widgets/PopupPanes.h"

namespace {

using namespace docwindow;
using testsupport::Capture;
using testsupport::PixelAt;
using testsupport::Rgb;

class LayersListGui : public docwindow_gui::DocWindowGuiFixture {
 protected:
  LayersListGui() : DocWindowGuiFixture(true) {}
  std::unique_ptr<host::RasterImage> Shot(CWindow* window, const std::string& name) {
    Settle();
    window->Refresh();
    for (int i = 0; i < 40; ++i) platform->DispatchPending();
    Settle();
    const std::string path = "layers_list_" + name + ".png";
    if (!Capture(Host(window)->GetXWindowId(), path)) return nullptr;
    return host::ReadPngFile(path);
  }
};

void SetSelectionColour(XGodFather* layer, double r, double g, double b) {
  xColorObj colour;
  colour.SetRGB(0, nullptr, nullptr, r, g, b);
  layer->SetLayerSelectionColor(&colour);
}

TEST_F(LayersListGui, DraggingTheSecondLayerRowAboveTheFirstMovesTheLayerAndUndoRestores) {
  DocWindowOptions options;
  const DocWindowPaneSet p = BuildDocumentWindow(document, options, nullptr, nullptr);
  ASSERT_TRUE(Pump([&] { return Host(p.window)->IsMapped(); }));
  XGodFather* first = document->itsLayers->GetItem(1);
  document->NewLayer();
  ASSERT_EQ(document->itsLayers->GetCount(), 2);
  XGodFather* second = document->itsLayers->GetItem(2);  // the top row
  // Red selection colour for the bottom layer, blue for the top one.
  SetSelectionColour(first, 1, 0, 0);
  SetSelectionColour(second, 0, 0, 1);
  auto* list = static_cast<XLayersList*>(p.layersList);
  document->RefreshViews();
  Settle(400);
  ASSERT_EQ(list->GetRowTop(first), 56);

  // Grab the second row by its bar, right of the name, and drop it on the
  // upper half of the first.
  const int32_t x = list->GetRowWidth() - 30;
  const IntPoint from = list->PaneToGlobalPoint(IntPoint{56 + 44, x});
  const IntPoint to = list->PaneToGlobalPoint(IntPoint{10, x});
  std::string drag = "mousemove " + At(from) + " mousedown 1 sleep 0.2";
  for (int step = 1; step <= 10; ++step) {
    const IntPoint q{from.v + (to.v - from.v) * step / 10, from.h + 2 * (step % 2)};
    drag += " mousemove " + At(q) + " sleep 0.08";
  }
  drag += " mousemove " + At(to) + " sleep 0.3 mouseup 1";
  ASSERT_TRUE(Xdo(drag, [&] { return document->itsLayers->GetItem(2) == first; }))
      << "the dragged layer did not move to the top";
  EXPECT_EQ(document->itsLayers->GetItem(1), second);
  EXPECT_EQ(document->itsCurrentLayer, first) << "the dragged row became current";
  EXPECT_EQ(list->GetRowTop(first), 0);

  // The capture: the current (moved) layer's row on top in its red
  // selection colour's light shade, the other row grey below.
  std::unique_ptr<host::RasterImage> shot = Shot(p.window, "after_drag");
  ASSERT_NE(shot, nullptr);
  const IntPoint topBar = list->PaneToWindowPoint(IntPoint{28, x});
  const IntPoint secondBar = list->PaneToWindowPoint(IntPoint{56 + 28, x});
  const Rgb top = PixelAt(*shot, topBar.h, topBar.v), below = PixelAt(*shot, secondBar.h, secondBar.v);
  EXPECT_GT(top.r, top.b + 40) << "top row (" << top.r << ", " << top.g << ", " << top.b << ")";
  EXPECT_LT(std::abs(below.r - below.b), 16) << "second row (" << below.r << ", " << below.g << ", " << below.b
                                             << ")";

  // Control+Z puts the order back.
  ASSERT_TRUE(Xdo("key ctrl+z", [&] { return document->itsLayers->GetItem(1) == first; }))
      << "Control+Z did not undo the move";
  EXPECT_EQ(document->itsLayers->GetItem(1), first);
  EXPECT_EQ(document->itsLayers->GetItem(2), second);
  Shot(p.window, "after_undo");

  // A right click on a layer row shows the layer menu; Escape closes it.
  const int32_t shownBefore = host::gtk::LastPopUpShown().count;
  const IntPoint row = list->PaneToGlobalPoint(IntPoint{10, x});
  // The menu runs its own loop: the script waits for its window.
  const int shown = testsupport::VisibleWindowCount();
  ASSERT_GE(shown, 1) << "the program's windows are not found by its process id";
  ASSERT_TRUE(Xdo("mousemove " + At(row) + " click 3; " + testsupport::WaitForMoreWindows(shown) +
                      "; xdotool key Escape",
                  [&] { return host::gtk::LastPopUpShown().count > shownBefore; }))
      << "no pop-up menu was shown";
  for (int i = 0; i < 20; ++i) platform->DispatchPending();
  CPopupMenu* menu = list->GetContextPopup()->GetMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<int32_t> model;
  for (int32_t i = 1; i <= menu->CountItems(); ++i) model.push_back(menu->GetItemCommand(i));
  std::string listed;
  for (int32_t c : model) listed += std::to_string(c) + " ";
  ASSERT_FALSE(model.empty());
  EXPECT_EQ(model.front(), 1001) << "the layer menu starts with a new base: " << listed;
  EXPECT_NE(model.back(), 0) << "no separator at the end: " << listed;
  EXPECT_NE(std::find(model.begin(), model.end(), 1004), model.end()) << listed;
  EXPECT_EQ(document->itsLayers->GetCount(), 2) << "nothing was sent";
}

// A swatch row of the colours list dragged below the next row moves the
// swatch there.
TEST_F(LayersListGui, DraggingASwatchRowReordersTheColoursList) {
  DocWindowOptions options;
  const DocWindowPaneSet p = BuildDocumentWindow(document, options, nullptr, nullptr);
  ASSERT_TRUE(Pump([&] { return Host(p.window)->IsMapped(); }));
  auto* colours = static_cast<XColorsList*>(p.coloursList);
  document->itsListOptions.ViewType = kSwatchListView;
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    auto* paint = new xGradient_or_xColor();
    xColorObj colour;
    colour.SetRGB(0, nullptr, nullptr, 0.2, 0.4, 0.6);
    paint->SetColor(&colour);
    xCFStringHandler text;
    text.AppendCString(name);
    paint->SetName(&text);
    document->itsSwatches->Append(paint);
  }
  colours->Refresh();
  Settle(400);
  const int32_t count = document->GetSwatchCount();
  ASSERT_GE(count, 3);
  xGradient_or_xColor* alpha = document->GetSwatchAt(count - 2);
  xGradient_or_xColor* beta = document->GetSwatchAt(count - 1);
  const int32_t rowHeight = colours->GetRowHeight();
  // Grab Alpha by its name, drop it on the lower part of Beta's row.
  const IntPoint from = colours->PaneToGlobalPoint(IntPoint{(count - 3) * rowHeight + rowHeight / 2, 60});
  const IntPoint to = colours->PaneToGlobalPoint(IntPoint{(count - 2) * rowHeight + rowHeight - 4, 60});
  std::string drag = "mousemove " + At(from) + " mousedown 1 sleep 0.2";
  for (int step = 1; step <= 8; ++step)
    drag += " mousemove " + At(IntPoint{from.v + (to.v - from.v) * step / 8 + (step == 1 ? 3 : 0), from.h + step % 2}) +
            " sleep 0.08";
  drag += " mousemove " + At(to) + " sleep 0.3 mouseup 1";
  ASSERT_TRUE(Xdo(drag, [&] { return document->GetSwatchAt(count - 1) == alpha; }))
      << "the dragged swatch did not move below the next one";
  EXPECT_EQ(document->GetSwatchAt(count - 2), beta);
  Shot(p.window, "swatch_moved");
}

}  // namespace
