// A swatch palette window beside a document's window, built in a real GTK
// window on a display with openbox, driven by xdotool: a palette file of
// three colours opens as a floating window listing three swatches (each
// row shows its colour in the capture), and one of them dragged onto the
// fill swatch of an element's cell gives the element that fill, which the
// canvas's page picture shows. Skipped without a display; the captures stay
// in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "colourui/SwatchPaletteDirector.h"
#include "docwindow/CellsPane.h"
#include "docwindow/ColorsList.h"
#include "docwindow/DocWindowBuilder.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "foundation/FileSystemObject.h"
#include "framework/Window.h"
#include "host/PngImage.h"
#include "platform/OffscreenWorld.h"
#include "tests/docwindow/gui/DocWindowGuiFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace docwindow;

class PaletteWindowGui : public docwindow_gui::DocWindowGuiFixture {
 protected:
  PaletteWindowGui() : DocWindowGuiFixture(true) {}
  void TearDown() override {
    palette.reset();
    DocWindowGuiFixture::TearDown();
  }
  std::string Shot(CWindow* window, const std::string& name) {
    Settle();
    window->Refresh();
    for (int i = 0; i < 40; ++i) platform->DispatchPending();
    Settle();
    const std::string path = "palette_" + name + ".png";
    testsupport::Capture(Host(window)->GetXWindowId(), path);
    return path;
  }
  std::unique_ptr<XColorPalleteDirector> palette;
  testsupport::TempDir dir;
};

testsupport::Rgb PageCentre(XDoc* doc) {
  std::unique_ptr<u_XGWorld> bitmap(doc->itsPanes.canvas->RenderPageBitmap(72));
  if (bitmap == nullptr || bitmap->GetWidth() == 0) return testsupport::Rgb{-1, -1, -1};
  const int32_t x = bitmap->GetWidth() / 2, y = bitmap->GetRows() / 2;
  const uint8_t* q = bitmap->GetPixels() + size_t(y) * bitmap->GetRowBytes() + size_t(x) * 4;
  return testsupport::Rgb{q[1], q[2], q[3]};
}

TEST_F(PaletteWindowGui, APaletteOpensAsAFloatingListAndItsSwatchDroppedOnACellFillsTheElement) {
  DocWindowOptions options;
  const DocWindowPaneSet p = BuildDocumentWindow(document, options, nullptr, nullptr);
  ASSERT_TRUE(Pump([&] { return Host(p.window)->IsMapped(); }));
  auto* cells = static_cast<XSPane*>(p.cellsPane);
  // A red disc of the current layer in the page's middle.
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
  p.canvas->RecalcAllAndRefresh(3);
  document->RenumberAllLayers();
  document->RefreshViews();
  cells->Refresh();
  Settle(400);
  const testsupport::Rgb before = PageCentre(document);
  ASSERT_GT(before.r, before.b + 100) << "the disc starts red";

  // The palette: three colours of a comma-separated table written by hand.
  const struct {
    const char* name;
    testsupport::Rgb rgb;
  } colours[] = {{"Ocean", {0, 0, 255}}, {"Leaf", {0, 160, 0}}, {"Sun", {255, 220, 0}}};
  std::ofstream(dir / "Inks.csv", std::ios::binary)
      << "Name,R,G,B\r\nOcean,0,0,255\r\nLeaf,0,160,0\r\nSun,255,220,0\r\n";
  CFileSystemObject file;
  file.SetFromPOSIXPath((dir / "Inks.csv").string().c_str());
  palette = std::make_unique<XColorPalleteDirector>(app.get(), nullptr);
  ASSERT_EQ(palette->LoadPaletteFile(&file, 0, true, true, false), 0);
  ASSERT_EQ(palette->GetSwatchCount(), 3);
  CWindow* window = palette->GetWindow();
  ASSERT_NE(window, nullptr);
  IntRect docFrame{0, 0, 0, 0};
  p.window->GetContentRect(&docFrame);
  window->SizeWindow(200, 160, false, 0, 1, 1);
  // Over the canvas's right part, clear of the cells (the page's picture is
  // read from the canvas itself).
  window->MoveWindowTo(docFrame.right - 240, docFrame.top + 60);
  palette->ShowWindow();
  ASSERT_TRUE(Pump([&] { return Host(window)->IsMapped(); }));
  Settle(400);

  // Each row of the list shows its colour somewhere in its band.
  auto* list = static_cast<XColorsList*>(palette->itsColorsList);
  const int32_t rowHeight = list->GetRowHeight();
  ASSERT_GT(rowHeight, 0);
  IntRect content{0, 0, 0, 0};
  window->GetContentRect(&content);
  const std::string path = Shot(window, "three_swatches");
  const auto shot = host::ReadPngFile(path);
  ASSERT_NE(shot, nullptr) << path;
  for (int32_t row = 0; row < 3; ++row) {
    const IntPoint top = list->PaneToGlobalPoint(IntPoint{row * rowHeight, 0});
    const int y0 = top.v - content.top, x0 = top.h - content.left;
    bool found = false;
    for (int y = std::max(0, y0 + 2); y < std::min(int(shot->height), y0 + rowHeight - 2) && !found; ++y)
      for (int x = std::max(0, x0); x < std::min(int(shot->width), x0 + 60) && !found; ++x)
        found = testsupport::Within(testsupport::PixelAt(*shot, x, y), colours[row].rgb, 10);
    EXPECT_TRUE(found) << colours[row].name << " not shown in row " << row + 1 << " of " << path;
  }

  // Ocean's row dragged onto the cell's fill swatch.
  const IntPoint from = list->PaneToGlobalPoint(IntPoint{rowHeight / 2, 60});
  IntRect box;
  ASSERT_TRUE(cells->GetCellPartRect(&box, kCellPartLowerSwatch, disc));
  ASSERT_TRUE(cells->IsRectVisible(box)) << "the cell's swatch is in view";
  const IntPoint to = cells->PaneToGlobalPoint(IntPoint{(box.top + box.bottom) / 2, (box.left + box.right) / 2});
  // The floating window first takes a click of its own, on its row.
  ASSERT_TRUE(Xdo("mousemove " + At(from) + " click 1 sleep 0.3", [] { return true; }));
  std::string drag = "mousemove " + At(from) + " mousedown 1 sleep 0.2";
  drag += " mousemove " + At(IntPoint{from.v + 1, from.h + 3}) + " sleep 0.08";
  drag += " mousemove " + At(IntPoint{from.v + 2, from.h + 6}) + " sleep 0.08";
  for (int step = 1; step <= 10; ++step) {
    const IntPoint q{from.v + (to.v - from.v) * step / 10, from.h + (to.h - from.h) * step / 10};
    drag += " mousemove " + At(q) + " sleep 0.08";
  }
  drag += " mousemove " + At(IntPoint{to.v + 1, to.h}) + " sleep 0.1 mousemove " + At(to) + " sleep 0.3 mouseup 1";
  // The table's colours are spot colours named after their rows.
  const xGradient_or_xColor* ocean = palette->GetSwatchAt(1);
  ASSERT_TRUE(Xdo(drag, [&] { return disc->itsPaintStyle->IsFillEqual(ocean, false); }))
      << "the palette's colour did not become the element's fill";
  EXPECT_TRUE(Pump([&] {
    const testsupport::Rgb c = PageCentre(document);
    return c.b > c.r + 100;
  })) << "the canvas shows the disc blue";
  Shot(p.window, "after_drop");
}

}  // namespace
