// A document's window built in a real GTK window on a display with the
// openbox window manager (with_wm.sh): the panes' rectangles with no stored
// layout (staggered, the difference shared with the left column, the layers
// column widened to its minimum), with a stored layout, with the layers list
// hidden and with the page-size pane shown. Skipped without a display. The
// capture of the default window stays in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/SwatchList.h"
#include "docwindow/DocIconPane.h"
#include "docwindow/DocSizeDPane.h"
#include "docwindow/DocWindowBuilder.h"
#include "docwindow/DocWindowSides.h"
#include "docwindow/LayersList.h"
#include "document/DocSetup.h"
#include "host/PngImage.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "foundation/PtrArray.h"
#include "framework/Window.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSDocument.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "tests/docwindow/gui/DocWindowGuiFixture.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/DecorativePanes.h"
#include "widgets/Rulers.h"
#include "widgets/ScrollPane.h"
#include "widgets/WidgetPane.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PlacardIconButton.h"
#include "framework/PopupMenu.h"
#include "widgets/PopupPanes.h"
#include "docwindow/ColorsList.h"
#include "widgets/GroupBox.h"
#include "host/ResourcesDir.h"

namespace {

using namespace docwindow;

class DocWindowGui : public docwindow_gui::DocWindowGuiFixture {
 protected:
  DocWindowPaneSet Build(bool remember = true) {
    DocWindowOptions options;
    options.rememberWindowsSize = remember;
    return BuildDocumentWindow(document, options, nullptr, nullptr);
  }
};

// The pane's frame in window coordinates: left, top, width, height.
struct Box {
  int32_t left, top, width, height;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << ")";
}
Box FrameOf(CPane* pane) {
  IntRect r;
  pane->GetFrame(&r);
  r = pane->PaneToWindowRect(r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

TEST_F(DocWindowGui, NoStoredLayoutIsStaggeredAndSharedWithTheLeftColumn) {
  const DocWindowPaneSet p = Build();
  // Designed content: 180 + 250 + 7 + 100 + 7 by 100 + 100.
  EXPECT_FALSE(p.layout.stored);
  EXPECT_EQ(p.layout.width, 544);
  EXPECT_EQ(p.layout.height, 200);
  int32_t w = 0, h = 0;
  p.root->GetWindowContentSize(&w, &h);
  // Staggered with the whole room: larger than designed.
  ASSERT_GT(w, 544 + 1);
  const int32_t d = (w - 544) / 2;

  EXPECT_EQ(FrameOf(p.root), (Box{0, 0, w, h}));
  EXPECT_EQ(FrameOf(p.leftColumn), (Box{0, 0, 437 + d, h}));
  EXPECT_EQ(FrameOf(p.canvasSizer), (Box{437 + d, 0, 7, h}));
  EXPECT_EQ(FrameOf(p.canvasArea), (Box{444 + d, 0, w - 444 - d, h}));
  // The layers column grew from 180 to its minimum 252; the cells gave up
  // the 72 pixels on their left; the cells sizer moved with them.
  EXPECT_EQ(FrameOf(p.layersArea).width, 252);
  EXPECT_EQ(FrameOf(p.cellsSizer).left - FrameOf(p.leftColumn).left, 252);
  EXPECT_EQ(FrameOf(p.cellsArea).left - FrameOf(p.leftColumn).left, 259);
  EXPECT_EQ(FrameOf(p.cellsArea).left + FrameOf(p.cellsArea).width, 437 + d);
  // Bars: the header 25 high over the column; tool palette 25 wide and the
  // information bar 25 high in the canvas area; the rulers between.
  EXPECT_EQ(FrameOf(p.layersHeader).height, 25);
  EXPECT_EQ(FrameOf(p.layersHeader).width, 437 + d);
  const Box area = FrameOf(p.canvasArea);
  EXPECT_EQ(FrameOf(p.toolPalette).width, 25);
  EXPECT_EQ(FrameOf(p.toolPalette).height, h - 25);
  EXPECT_EQ(FrameOf(p.infoBar).height, 25);
  EXPECT_EQ(FrameOf(p.infoBar).top - area.top, h - 25);
  EXPECT_EQ(FrameOf(p.rulers).left - area.left, 25);
  EXPECT_EQ(FrameOf(p.rulers).width, area.width - 25);
  EXPECT_EQ(FrameOf(p.rulers).height, h - 25);
  // The canvas fills the rulers' interior and is the document's.
  IntRect interior;
  p.rulers->GetInterior(&interior);
  interior = p.rulers->PaneToWindowRect(interior);
  EXPECT_EQ(FrameOf(p.canvas), (Box{interior.left, interior.top, interior.right - interior.left,
                                    interior.bottom - interior.top}));
  EXPECT_EQ(p.rulers->GetPanorama(), p.canvas);
  EXPECT_EQ(document->itsPanes.canvas, p.canvas);
  EXPECT_EQ(document->itsPanes.rulers, p.rulers);
  // A new document has exactly one layer, current and on the canvas.
  ASSERT_EQ(document->itsLayers->GetCount(), 1);
  EXPECT_EQ(document->itsCurrentLayer, document->itsLayers->GetItem(1));
  EXPECT_EQ(document->itsCurrentLayer->itsCanvas, p.canvas);
  // The page-size pane is hidden by default, the preview pane too.
  EXPECT_FALSE(p.pageSizePane->IsVisible());
  EXPECT_FALSE(p.previewPane->IsVisible());

  // On screen the canvas draws the page sheet: white inside the page, in
  // the part of it the canvas shows.
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  p.window->DisplayWindow(false);
  double pageWidth = 0, pageHeight = 0;
  document->itsDocSetup->GetOrientedSize(&pageWidth, &pageHeight);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  p.canvas->DocumentToView(&x0, &y0, 0, 0);
  p.canvas->DocumentToView(&x1, &y1, pageWidth, pageHeight);
  IntRect frame;
  p.canvas->GetFrame(&frame);
  IntRect page;
  SetIntRect(page, static_cast<int32_t>(std::min(x0, x1)) + 2, static_cast<int32_t>(std::min(y0, y1)) + 2,
             static_cast<int32_t>(std::max(x0, x1)) - 2, static_cast<int32_t>(std::max(y0, y1)) - 2);
  IntRect shown;
  SetIntRect(shown, std::max(page.left, frame.left), std::max(page.top, frame.top), std::min(page.right, frame.right),
             std::min(page.bottom, frame.bottom));
  ASSERT_LT(shown.left, shown.right);
  ASSERT_LT(shown.top, shown.bottom);
  const IntRect inWindow = p.canvas->PaneToWindowRect(shown);
  const std::string shot = "docwindow_default.png";
  const int bar = static_cast<int>(Host(p.window)->GetMenuBarHeight());
  const int scale = testsupport::RequestedScale();
  const int px = (inWindow.left + inWindow.right) / 2 * scale, py = (bar + (inWindow.top + inWindow.bottom) / 2) * scale;
  bool white = false;
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    if (!testsupport::Capture(Host(p.window)->GetXWindowId(), shot)) return false;
    const std::unique_ptr<host::RasterImage> image = host::ReadPngFile(shot);
    white = image && testsupport::Within(testsupport::PixelAt(*image, px, py), {255, 255, 255}, 6);
    return white;
  })) << "the page sheet at (" << px << ", " << py << ")";
}

TEST_F(DocWindowGui, AToolButtonsHighlightFollowsTheTool) {
  const DocWindowPaneSet p = Build();
  (void)p;
  // Every one of the 24 tool buttons exists and starts released.
  int32_t hand = -1, select = -1;
  for (int32_t i = 0; i < kToolButtonCount; ++i) {
    ASSERT_NE(document->itsPanes.toolButtons[i], nullptr) << i;
    if (kToolButtonOrder[i] == kToolHand) hand = i;
    if (kToolButtonOrder[i] == kToolSelect) select = i;
  }
  document->SetTool(kToolHand);
  document->UpdateMenus();
  EXPECT_EQ(document->itsPanes.toolButtons[hand]->GetValue(), 1);
  EXPECT_EQ(document->itsPanes.toolButtons[select]->GetValue(), 0);
  document->SetTool(kToolSelect);
  document->UpdateMenus();
  EXPECT_EQ(document->itsPanes.toolButtons[hand]->GetValue(), 0);
  EXPECT_EQ(document->itsPanes.toolButtons[select]->GetValue(), 1);
  // The bar buttons are in the document's list by their commands.
  for (int32_t i = 0; i < kBarButtonCount; ++i) {
    ASSERT_NE(document->itsPanes.barButtons[i], nullptr) << i;
    EXPECT_EQ(document->itsPanes.barButtons[i]->GetCommand(), kBarButtonCommands[i]) << i;
  }
  EXPECT_NE(document->itsPanes.zoomInButton, nullptr);
  EXPECT_NE(document->itsPanes.previewButton, nullptr);
}

TEST_F(DocWindowGui, AStoredLayoutSizesTheWindowAndItsColumns) {
  DocInfoRecord& info = document->itsDocInfo;
  info.OpenToView_Has = 1;
  info.OpenToView_Window_Width = 900;
  info.OpenToView_Window_Height = 600;
  info.OpenToView_Window_Left = 40;
  info.OpenToView_Window_Top = 60;
  info.OpenToView_GWindow_Width = 250;
  info.OpenToView_LayersWidth = 300;
  info.OpenToView_SwatchesHeight = 150;
  const DocWindowPaneSet p = Build();
  ASSERT_TRUE(p.layout.stored);
  int32_t w = 0, h = 0;
  p.root->GetWindowContentSize(&w, &h);
  ASSERT_EQ(w, 900);
  ASSERT_EQ(h, 600);
  // cells = 900 - (300 + 7) - (250 + 7) = 336.
  EXPECT_EQ(FrameOf(p.layersArea), (Box{0, 25, 300, 575}));
  EXPECT_EQ(FrameOf(p.cellsArea), (Box{307, 25, 336, 575}));
  EXPECT_EQ(FrameOf(p.leftColumn), (Box{0, 0, 643, 600}));
  EXPECT_EQ(FrameOf(p.canvasArea), (Box{650, 0, 250, 600}));
  // The swatch sizer below the layers scroll: (600 - 25) - 150 - 6 = 419.
  EXPECT_EQ(FrameOf(p.layersScroll), (Box{0, 25, 300, 419}));
  EXPECT_EQ(FrameOf(p.swatchSizer).top, 25 + 419);
  EXPECT_EQ(FrameOf(p.swatchHeader).top, 25 + 419 + 6);
  EXPECT_EQ(FrameOf(p.swatchScroll).top, 25 + 419 + 32);
  EXPECT_EQ(FrameOf(p.swatchScroll).height, 575 - 419 - 32);
}

TEST_F(DocWindowGui, RememberingOffIgnoresTheStoredSizes) {
  DocInfoRecord& info = document->itsDocInfo;
  info.OpenToView_Has = 1;
  info.OpenToView_Window_Width = 900;
  info.OpenToView_Window_Height = 600;
  info.OpenToView_LayersWidth = 300;
  const DocWindowPaneSet p = Build(false);
  EXPECT_FALSE(p.layout.stored);
  EXPECT_EQ(FrameOf(p.layersArea).width, 252);
}

TEST_F(DocWindowGui, LayersHiddenPutsTheCellsAtTheLeftOfTheColumn) {
  document->itsDocInfo.LayersShown = 0;
  const DocWindowPaneSet p = Build();
  EXPECT_FALSE(p.layersArea->IsVisible());
  EXPECT_FALSE(p.cellsSizer->IsVisible());
  EXPECT_FALSE(p.layersPart->IsVisible());
  EXPECT_EQ(FrameOf(p.cellsArea).left, 0);
  EXPECT_EQ(FrameOf(p.cellsPart).left, 0);
  int32_t w = 0, h = 0;
  p.root->GetWindowContentSize(&w, &h);
  EXPECT_EQ(FrameOf(p.cellsArea).width, 437 + (w - 544) / 2);
}

TEST_F(DocWindowGui, PageSizePaneShownMovesTheLeftColumnDown) {
  document->itsDocInfo.DocSetupShown = 1;
  document->itsDocInfo.DocIconShown = 1;
  const DocWindowPaneSet p = Build();
  EXPECT_TRUE(p.pageSizePane->IsVisible());
  EXPECT_TRUE(p.previewPane->IsVisible());
  int32_t w = 0, h = 0;
  p.root->GetWindowContentSize(&w, &h);
  // The set-up pane, made in its 100-pixel slot, takes the height of its
  // rows: its last row, the description, ends inside it; the left column's
  // top moves down by that height.
  const int32_t ph = FrameOf(p.pageSizePane).height;
  const Box description = FrameOf(document->itsPanes.pageSizePane->GetDescriptionField());
  EXPECT_GT(ph, 100);
  EXPECT_LE(description.top + description.height, ph);
  EXPECT_EQ(FrameOf(p.leftColumn), (Box{0, ph, 437 + (w - 544) / 2, h - ph}));
  EXPECT_EQ(FrameOf(p.pageSizePane), (Box{0, 0, 437 + (w - 544) / 2, ph}));
  // It shows the document's set-up.
  double pageWidth = 0, pageHeight = 0;
  document->itsDocSetup->GetOrientedSize(&pageWidth, &pageHeight);
  bool ok = false;
  EXPECT_NEAR(document->itsPanes.pageSizePane->GetWidthField()->GetValue(&ok), pageWidth, 0.005);
  // The icon pane is placed in the preview slot centred on the preview
  // button (207, 21 wide) with its bottom 8 above the information bar, and
  // sizes itself for a 640 x 640 thumbnail shown at 320 (326 x 327),
  // keeping that bottom.
  const Box area = FrameOf(p.canvasArea);
  EXPECT_EQ(FrameOf(p.previewPane), (Box{area.left + 57, h - 25 - 8 - 327, 326, 327}));
}

}  // namespace

namespace {

// Sends a layout command to the document, with a sizer's drag.
void Send(XDoc* document, int32_t command, int32_t distance = 0) {
  document->DoCommand(command, distance != 0 ? &distance : nullptr);
}

TEST_F(DocWindowGui, TheSizersMoveTheirPanesByTheRightEdges) {
  const DocWindowPaneSet p = Build();
  const Box column = FrameOf(p.leftColumn);
  const Box cells = FrameOf(p.cellsArea);
  ASSERT_EQ(FrameOf(p.layersArea).width, 252);

  // 4212: the cells sizer dragged 20 right: the layers grow at their right,
  // the cells lose 20 at their left, the sizer follows.
  Send(document, 4212, 20);
  EXPECT_EQ(FrameOf(p.layersArea).width, 272);
  EXPECT_EQ(FrameOf(p.cellsArea), (Box{cells.left + 20, cells.top, cells.width - 20, cells.height}));
  EXPECT_EQ(FrameOf(p.cellsSizer).left, 272);
  EXPECT_EQ(FrameOf(p.layersPart).width, 252 + 7 + 20);

  // Dragged far enough to leave the cells below their 298: the left
  // column's resize (4211) takes the shortfall back from the layers.
  const int32_t far = cells.width - 20 - 298 + 52;
  Send(document, 4212, far);
  ASSERT_EQ(FrameOf(p.cellsArea).width, 298 - 52);
  Send(document, 4211);
  EXPECT_EQ(FrameOf(p.cellsArea).width, 298);
  EXPECT_EQ(FrameOf(p.layersArea).width, 272 + far - 52);
  EXPECT_EQ(FrameOf(p.cellsArea).left + 298, column.left + column.width);

  // 4213: the canvas sizer dragged 30 left: the column narrows at its
  // right, the canvas area widens at its left.
  const Box area = FrameOf(p.canvasArea);
  Send(document, 4213, -30);
  EXPECT_EQ(FrameOf(p.leftColumn).width, column.width - 30);
  EXPECT_EQ(FrameOf(p.canvasArea), (Box{area.left - 30, area.top, area.width + 30, area.height}));
  EXPECT_EQ(FrameOf(p.canvasSizer).left, area.left - 37);

  // 4214: the swatch sizer dragged 50 up moves the swatch area's top.
  const Box scroll = FrameOf(p.layersScroll);
  const Box swatches = FrameOf(p.swatchScroll);
  const Box sizer = FrameOf(p.swatchSizer);
  Send(document, 4214, -50);
  EXPECT_EQ(FrameOf(p.layersScroll).height, scroll.height - 50);
  EXPECT_EQ(FrameOf(p.swatchSizer).top, sizer.top - 50);
  EXPECT_EQ(FrameOf(p.swatchHeader).top, sizer.top - 50 + 6);
  EXPECT_EQ(FrameOf(p.swatchScroll), (Box{swatches.left, swatches.top - 50, swatches.width, swatches.height + 50}));
  EXPECT_EQ(FrameOf(p.cellsSizerMark).top, sizer.top - 50);
  // Dragged far down: limited to the room above the swatch pane's 32.
  Send(document, 4214, 100000);
  const Box layers = FrameOf(p.layersArea);
  EXPECT_EQ(FrameOf(p.swatchSizer).top, layers.top + layers.height - 32);
  EXPECT_EQ(FrameOf(p.swatchScroll).height, 0);
}

TEST_F(DocWindowGui, LayersListAndPageSizePaneShownAndHidden) {
  const DocWindowPaneSet p = Build();
  const Box cells = FrameOf(p.cellsArea);
  const Box column = FrameOf(p.leftColumn);
  // 4203: hidden, the cells take the layers area and sizer (252 + 7).
  Send(document, 4203);
  EXPECT_EQ(document->itsDocInfo.LayersShown, 0);
  EXPECT_FALSE(p.layersArea->IsVisible());
  EXPECT_FALSE(p.cellsSizer->IsVisible());
  EXPECT_EQ(FrameOf(p.cellsArea), (Box{0, cells.top, cells.width + 259, cells.height}));
  Send(document, 4203);
  EXPECT_EQ(document->itsDocInfo.LayersShown, 1);
  EXPECT_TRUE(p.layersArea->IsVisible());
  EXPECT_EQ(FrameOf(p.cellsArea), cells);

  // 5003: the page-size pane takes the column's top (its own height) and
  // gives it back.
  Send(document, 5003);
  const int32_t ph = FrameOf(p.pageSizePane).height;
  EXPECT_EQ(document->itsDocInfo.DocSetupShown, 1);
  EXPECT_TRUE(p.pageSizePane->IsVisible());
  EXPECT_EQ(FrameOf(p.leftColumn), (Box{0, ph, column.width, column.height - ph}));
  int32_t slot = 0;
  while (kBarButtonCommands[slot] != 5003) ++slot;
  EXPECT_EQ(document->itsPanes.barButtons[slot]->GetValue(), 1);
  Send(document, 5003);
  EXPECT_EQ(document->itsDocInfo.DocSetupShown, 0);
  EXPECT_FALSE(p.pageSizePane->IsVisible());
  EXPECT_EQ(FrameOf(p.leftColumn), column);
  EXPECT_EQ(document->itsPanes.barButtons[slot]->GetValue(), 0);
}

}  // namespace

namespace {

TEST_F(DocWindowGui, TwoWindowsPutTheCanvasInAWindowOfItsOwn) {
  document->itsDocInfo.TwoWindowsOn = 1;
  const DocWindowPaneSet p = Build();
  // Designed: 180 + 250 + 7 by 200, and no canvas sizer.
  EXPECT_EQ(p.layout.width, 437);
  ASSERT_NE(p.canvasWindow, nullptr);
  EXPECT_EQ(document->itsPanes.canvasWindow, p.canvasWindow);
  EXPECT_EQ(p.canvasSizer, nullptr);
  EXPECT_EQ(p.canvasArea->GetWindow(), p.canvasWindow);
  EXPECT_EQ(FrameOf(p.canvasArea).left, 0);
  int32_t w = 0, h = 0;
  p.root->GetWindowContentSize(&w, &h);
  EXPECT_EQ(FrameOf(p.leftColumn).width, w) << "the column stretches with the window";
  // The edited mark reaches both windows through the window side.
  document->SetDirty(true, true, true);
  EXPECT_TRUE(p.window->IsDocumentEdited());
  EXPECT_TRUE(p.canvasWindow->IsDocumentEdited());
  document->SetDirty(false, true, true);
  EXPECT_FALSE(p.canvasWindow->IsDocumentEdited());
}

// The icon pane in the program's window, fed by the document: the page
// thumbnail from the document's refresh and the frame from the canvas's
// drawing of its view. An xdotool click on the thumbnail outside the frame
// scrolls the canvas so that the frame's centre comes under the click.
TEST_F(DocWindowGui, AClickOnTheIconPanesThumbnailScrollsTheCanvasThere) {
  document->itsDocInfo.DocIconShown = 1;
  // A 598 x 598 page with margins of 20: the 640-pixel thumbnail (a pixel
  // kept on each side) shows the 638-unit canvas at 100 per cent.
  document->itsDocSetup->SetFormat("custom", 0, 598, 598);
  document->itsDocSetup->itsPreviewMargins = 20;
  const DocWindowPaneSet p = Build();
  XDocIconPane* icon = document->itsPanes.iconPane;
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(static_cast<CPane*>(icon), p.previewPane);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  p.window->Select();
  p.canvas->SetZoom(400, false, nullptr, nullptr);
  // The view in the middle of the page, clear of the canvas's edges
  // whatever zoom the window opened at.
  p.canvas->CentreOnDocumentPoint(0, 0);
  // The document refreshes its thumbnail, as after a change of the page.
  ASSERT_NE(GetDocumentFileServices().UpdatePreviewWindow, nullptr);
  GetDocumentFileServices().UpdatePreviewWindow(document, -1);
  p.window->DisplayWindow(false);
  ASSERT_TRUE(testsupport::PumpUntil(
      *platform, [&] { return icon->HasThumbnail() && icon->CanTrackMouse(IntPoint{0, 0}, nullptr); }));
  EXPECT_NEAR(icon->GetCanvasScale(), 100, 1e-9);
  // The frame is the canvas's view: 400 per cent in the view, 50 in the
  // thumbnail, so an eighth of the view's size.
  IntRect visible;
  p.canvas->GetVisibleViewRect(&visible);
  host::Rect r{0, 0, 0, 0};
  icon->GetPreviewRect(&r);
  EXPECT_NEAR(r.width, (visible.right - visible.left) / 8.0, 1.0);
  EXPECT_NEAR(r.height, (visible.bottom - visible.top) / 8.0, 1.0);
  const IntRect preview = icon->CocoaToPaneRect(r);
  const double ch = (preview.left + preview.right) / 2.0, cv = (preview.top + preview.bottom) / 2.0;
  // Right of the frame and below its centre, on the thumbnail.
  const IntPoint click{static_cast<int32_t>(cv) + 12, preview.right + 20};
  const IntPoint global = icon->PaneToGlobalPoint(click);
  const IntPoint before = p.canvas->GetPosition();
  // 8 view pixels per pane pixel: zoom 400 / scale 100 x (640 / 320).
  const double wantH = before.h + (click.h - ch) * 8, wantV = before.v + (click.v - cv) * 8;
  ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(global.h) + " " + std::to_string(global.v) +
                         " click 1 >/dev/null 2>&1")
                            .c_str()),
            0);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    const IntPoint now = p.canvas->GetPosition();
    return now.h != before.h || now.v != before.v;
  })) << "the canvas did not scroll";
  const IntPoint after = p.canvas->GetPosition();
  EXPECT_NEAR(after.h, wantH, 1.0);
  EXPECT_NEAR(after.v, wantV, 1.0);
}

}  // namespace

namespace {

// Whether the picture file is drawn unchanged somewhere in the area of the
// capture: every opaque pixel of the picture at one offset.
bool CaptureShowsPicture(const host::RasterImage& shot, const host::RasterImage& picture, const Box& area) {
  for (int32_t top = std::max(area.top, 0); top + picture.height <= std::min(area.top + area.height, shot.height);
       ++top) {
    for (int32_t left = std::max(area.left, 0);
         left + picture.width <= std::min(area.left + area.width, shot.width); ++left) {
      bool all = true;
      for (int32_t y = 0; all && y < picture.height; ++y) {
        for (int32_t x = 0; all && x < picture.width; ++x) {
          const uint8_t* want = &picture.rgba[static_cast<size_t>((y * picture.width + x) * 4)];
          if (want[3] != 255) continue;
          all = static_cast<bool>(testsupport::Within(testsupport::PixelAt(shot, left + x, top + y),
                                                      testsupport::Rgb{want[0], want[1], want[2]}, 3));
        }
      }
      if (all) return true;
    }
  }
  return false;
}

// The set-up pane on screen: the orientation buttons show the portrait and
// the landscape pictures (the files' pixels, found in a capture of the
// window), and the description's group box draws its frame: a line on its
// left edge, below its title and along its bottom that stands out from the
// pane's background beside it.
TEST_F(DocWindowGui, TheSetupPaneShowsTheOrientationPicturesAndTheDescriptionsBox) {
  document->itsDocInfo.DocSetupShown = 1;
  document->itsDocSetup->SetFormat("custom", 0, 300, 400);
  const DocWindowPaneSet p = Build();
  XDocSizeDPane* pane = document->itsPanes.pageSizePane;
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  // The pointer away from the buttons, so that neither is highlighted.
  ASSERT_EQ(std::system("xdotool mousemove 1270 1010 >/dev/null 2>&1"), 0);
  auto read = [](const char* name) {
    return host::ReadPngFile(host::SafeJoin(host::SafeJoin(host::ResourcesDir(), "PNG"), name));
  };
  const auto portrait = read(p.window->IsDarkAppearance() ? "11001(d).png" : "11001.png");
  const auto landscape = read(p.window->IsDarkAppearance() ? "11011(d).png" : "11011.png");
  ASSERT_TRUE(portrait && landscape);
  // The capture holds the menu bar above the window's content.
  const int32_t bar = static_cast<int32_t>(Host(p.window)->GetMenuBarHeight());
  auto inCapture = [&](CPane* pane) {
    Box b = FrameOf(pane);
    b.top += bar;
    return b;
  };
  const Box buttons[2] = {inCapture(pane->GetOrientationButton(0)), inCapture(pane->GetOrientationButton(1))};
  XGroupBox* box = pane->GetDescriptionBox();
  ASSERT_NE(box, nullptr);
  const Box frame = inCapture(box);
  const int32_t frameTop = frame.top + box->GetTitleHeight() + kGroupBoxTitleGap;
  const std::string shotPath = "docwindow_setup_pictures.png";
  std::unique_ptr<host::RasterImage> shot;
  auto shown = [&] {
    p.window->DisplayWindow(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    if (!testsupport::Capture(Host(p.window)->GetXWindowId(), shotPath)) return false;
    shot = host::ReadPngFile(shotPath);
    return shot && CaptureShowsPicture(*shot, *portrait, buttons[0]) &&
           CaptureShowsPicture(*shot, *landscape, buttons[1]);
  };
  ASSERT_TRUE(testsupport::PumpUntil(*platform, shown)) << "the orientation pictures are not in " << shotPath
                                                          << " at " << buttons[0] << " and " << buttons[1];
  // Each button shows its own picture, not the other's.
  EXPECT_FALSE(CaptureShowsPicture(*shot, *landscape, buttons[0]));
  EXPECT_FALSE(CaptureShowsPicture(*shot, *portrait, buttons[1]));
  // The frame's line against the background just outside it.
  auto level = [&](int32_t x, int32_t y) { return int(testsupport::PixelAt(*shot, x, y).g); };
  const int32_t middleRow = frameTop + (frame.top + frame.height - frameTop) / 2;
  const int32_t middleColumn = frame.left + frame.width / 2;
  EXPECT_GE(std::abs(level(frame.left, middleRow) - level(frame.left - 2, middleRow)), 15) << "left edge";
  EXPECT_GE(std::abs(level(middleColumn, frameTop) - level(middleColumn, frameTop - 1)), 15) << "top edge";
  const int32_t bottom = frame.top + frame.height - 1;
  EXPECT_GE(std::abs(level(middleColumn, bottom) - level(middleColumn, bottom + 2)), 15) << "bottom edge";
}

// The tool palette and the information bar show their pictures: in a
// window tall enough for the whole palette, each tool button's rectangle
// (x 1 and the table's y in the palette, 22 square) holds the opaque pixels
// of its picture file (normal or pressed, light or dark as the window is),
// and each of the bar's 16-pixel buttons at (x, 5) holds its own.
TEST_F(DocWindowGui, TheToolPaletteAndInformationBarButtonsShowTheirPictures) {
  DocInfoRecord& info = document->itsDocInfo;
  info.OpenToView_Has = 1;
  info.OpenToView_Window_Width = 1000;
  info.OpenToView_Window_Height = 760;
  info.OpenToView_Window_Left = 20;
  info.OpenToView_Window_Top = 40;
  info.OpenToView_GWindow_Width = 400;
  const DocWindowPaneSet p = Build();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  ASSERT_EQ(std::system("xdotool mousemove 1270 1010 >/dev/null 2>&1"), 0);
  const bool dark = p.window->IsDarkAppearance();
  auto read = [&](int32_t id) {
    const std::string name = std::to_string(id) + (dark ? "(d)" : "") + ".png";
    return host::ReadPngFile(host::SafeJoin(host::SafeJoin(host::ResourcesDir(), "PNG"), name));
  };
  struct Tool {
    XGCanvasTool tool;
    int32_t normal, y;
  };
  const Tool tools[] = {{1, 4241, 8},     {5, 4231, 31},    {6, 4251, 54},    {11, 5105, 92},   {12, 5125, 115},
                        {13, 5115, 138},  {14, 5135, 161},  {16, 5145, 199},  {18, 4301, 222},  {31, 5745, 260},
                        {32, 5715, 283},  {33, 5735, 306},  {34, 5725, 329},  {37, 5705, 352},  {41, 5805, 390},
                        {42, 5815, 428},  {43, 5825, 466},  {21, 4261, 504},  {22, 4281, 527},  {23, 4271, 550},
                        {24, 4291, 573},  {2, 4211, 611},   {4, 4221, 634},   {3, 4201, 657}};
  struct BarButton {
    int32_t picture, x;
  };
  const BarButton barButtons[] = {{802, 4}, {800, 98}, {801, 114}, {4001, 138}, {4011, 153}, {4021, 168}, {4031, 183}};
  const int32_t bar = static_cast<int32_t>(Host(p.window)->GetMenuBarHeight());
  const Box palette = FrameOf(p.toolPalette);
  const Box infoBar = FrameOf(p.infoBar);
  ASSERT_GE(palette.height, 657 + 22) << "the window is too short for the whole palette";
  const std::string shotPath = "docwindow_tool_pictures.png";
  std::unique_ptr<host::RasterImage> shot;
  auto shows = [&](const Box& area, int32_t normal, int32_t pressed) {
    const auto a = read(normal);
    const auto b = pressed != 0 ? read(pressed) : nullptr;
    return (a && CaptureShowsPicture(*shot, *a, area)) || (b && CaptureShowsPicture(*shot, *b, area));
  };
  auto toolBox = [&](const Tool& t) { return Box{palette.left + 1, palette.top + t.y + bar, 22, 22}; };
  auto barBox = [&](const BarButton& b) { return Box{infoBar.left + b.x, infoBar.top + 5 + bar, 16, 16}; };
  auto allShown = [&] {
    p.window->DisplayWindow(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    if (!testsupport::Capture(Host(p.window)->GetXWindowId(), shotPath)) return false;
    shot = host::ReadPngFile(shotPath);
    if (!shot) return false;
    for (const Tool& t : tools)
      if (!shows(toolBox(t), t.normal, t.normal + 1)) return false;
    for (const BarButton& b : barButtons)
      if (!shows(barBox(b), b.picture, 0)) return false;
    return true;
  };
  if (!testsupport::PumpUntil(*platform, allShown)) {
    ASSERT_TRUE(shot) << "no capture";
    for (const Tool& t : tools)
      EXPECT_TRUE(shows(toolBox(t), t.normal, t.normal + 1)) << "tool " << t.tool << " at " << toolBox(t);
    for (const BarButton& b : barButtons)
      EXPECT_TRUE(shows(barBox(b), b.picture, 0)) << "picture " << b.picture << " at " << barBox(b);
  }
  // The buttons stand where the table puts them, each showing its own tool:
  // the select tool's picture is not in the zoom tool's button.
  for (const Tool& t : tools) {
    for (int32_t i = 0; i < kToolButtonCount; ++i) {
      if (kToolButtonOrder[i] != t.tool) continue;
      Box b = FrameOf(document->itsPanes.toolButtons[i]);
      b.top += bar;
      EXPECT_EQ(b, toolBox(t)) << "tool " << t.tool;
    }
  }
  EXPECT_FALSE(shows(toolBox(tools[23]), 4241, 4242));
}

// The x of the page frame's right edge on the row: the first dark pixel
// met going left from `from` down to `to`; -1 for none.
int32_t DarkFromRight(const host::RasterImage& shot, int32_t row, int32_t from, int32_t to) {
  if (row < 0 || row >= shot.height) return -1;
  for (int32_t x = std::min(from, shot.width - 1); x >= std::max(to, 0); --x)
    if (testsupport::PixelAt(shot, x, row).r < 100) return x;
  return -1;
}

// The set-up pane in the program's window: a width typed into its field
// with xdotool reaches the document as one undo step and the page frame's
// right edge moves to the pixel of the new width; the undo shows the old
// width in the pane again.
TEST_F(DocWindowGui, AWidthTypedInTheSetupPaneMovesThePagesRightEdge) {
  document->itsDocInfo.DocSetupShown = 1;
  document->itsDocSetup->SetFormat("custom", 0, 300, 300);
  document->itsDocSetup->itsPreviewMargins = 20;
  const DocWindowPaneSet p = Build();
  XDocSizeDPane* pane = document->itsPanes.pageSizePane;
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  p.window->Select();
  p.canvas->SetZoom(50, false, nullptr, nullptr);
  XDialogTextWButton* field = pane->GetWidthField();
  ASSERT_TRUE(field->IsEnabled()) << "a custom size is typed";
  const int32_t stepsBefore = document->itsUndoStack->GetCount();

  // The page's right edge in the window: at half size the view puts the
  // page's right edge (document x = width / 2, the origin at the canvas's
  // centre, the canvas the page plus two margins) at (width + margin) / 2.
  const Box canvas = FrameOf(p.canvas);
  auto edgeFor = [&](double width) {
    const IntPoint position = p.canvas->GetPosition();
    return static_cast<int32_t>(std::lround(canvas.left + (width + 20) * 0.5 - position.h));
  };
  auto pageRow = [&]() { return canvas.top + static_cast<int32_t>(170 * 0.5) - p.canvas->GetPosition().v; };
  const std::string shotPath = "docwindow_setup_width.png";
  // The edge found in a capture and the edge computed for the width at the
  // canvas's position of that moment (the window may still settle).
  struct Edges {
    int32_t seen = -1, want = 0;
  } edges;
  auto settlesAt = [&](double width) {
    p.window->DisplayWindow(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    edges.want = edgeFor(width);
    if (!testsupport::Capture(Host(p.window)->GetXWindowId(), shotPath)) return false;
    const auto shot = host::ReadPngFile(shotPath);
    if (!shot) return false;
    // Left of the margin's dashed frame (10 pixels further right).
    edges.seen = DarkFromRight(*shot, pageRow(), edges.want + 5, edges.want - 5);
    return std::abs(edges.seen - edges.want) <= 1;
  };
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return settlesAt(300); }))
      << "the page's right edge is at " << edges.seen << ", not " << edges.want;
  const int32_t oldEdge = edges.want;

  // Click into the width field, replace its text and press Return.
  IntRect frame;
  field->GetFrame(&frame);
  const IntPoint global = field->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
  ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(global.h) + " " + std::to_string(global.v) +
                         " click 1 >/dev/null 2>&1")
                            .c_str()),
            0);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return gCommandTarget == field; })) << "the field took the focus";
  ASSERT_EQ(std::system("xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace type 500 >/dev/null 2>&1"), 0);
  ASSERT_EQ(std::system("xdotool key Return >/dev/null 2>&1"), 0);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return std::fabs(document->itsDocSetup->itsWidth - 500) < 1e-9; }))
      << "the document's page did not take the width";
  EXPECT_NEAR(document->itsDocSetup->itsHeight, 300, 1e-9);
  EXPECT_EQ(document->itsUndoStack->GetCount(), stepsBefore + 1) << "one undo step";

  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] { return settlesAt(500); }))
      << "the page's right edge is at " << edges.seen << ", not " << edges.want;
  EXPECT_GT(edges.want, oldEdge) << "the edge moved right";

  // The undo puts the old width back in the document and the pane.
  document->Undo();
  EXPECT_NEAR(document->itsDocSetup->itsWidth, 300, 1e-9);
  bool ok = false;
  EXPECT_NEAR(field->GetValue(&ok), 300, 0.005);
}

}  // namespace

namespace {

int RunXdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

// The window manager may still be placing the window once it is active: the
// pointer goes where the window has stayed for 200 ms.
bool WaitUntilSettled(host::Platform& platform, CWindow* window) {
  IntRect content;
  window->GetContentRect(&content);
  auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  return testsupport::PumpUntil(platform, [&] {
    IntRect now;
    window->GetContentRect(&now);
    if (now.left != content.left || now.top != content.top || now.right != content.right ||
        now.bottom != content.bottom) {
      content = now;
      settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    }
    return std::chrono::steady_clock::now() >= settled;
  });
}

// The zoom field and the zoom pop-up in the information bar: where the
// tables put them, what the canvas's zoom shows in them, and a zoom typed
// with xdotool (then stepped with the up arrow) zooming the canvas so that
// the page's right edge lands on the pixel computed from the new zoom.
TEST_F(DocWindowGui, AZoomTypedInTheZoomFieldZoomsTheCanvas) {
  // A 300-point page with margins of 20: the page's right edge is 320
  // canvas units from the canvas's left edge, its middle row 170 down.
  document->itsDocSetup->SetFormat("custom", 0, 300, 300);
  document->itsDocSetup->itsPreviewMargins = 20;
  const DocWindowPaneSet p = Build();
  XDialogTextWButton* field = document->itsPanes.zoomField;
  XArrowPopupPane* popup = document->itsPanes.zoomPopup;
  ASSERT_NE(field, nullptr);
  ASSERT_NE(popup, nullptr);
  // Field: 50 wide at (28, 6); pop-up 12 square at (82, 7); both in the
  // information bar.
  const Box bar = FrameOf(p.infoBar);
  EXPECT_EQ(FrameOf(field).left, bar.left + 28);
  EXPECT_EQ(FrameOf(field).top, bar.top + 6);
  EXPECT_EQ(FrameOf(field).width, 50);
  EXPECT_EQ(FrameOf(popup), (Box{bar.left + 82, bar.top + 7, 12, 12}));
  EXPECT_EQ(field->GetEnclosure(), p.infoBar);
  EXPECT_TRUE(field->IsPercentStyle());

  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  p.window->Select();
  // The canvas's zoom shows in both: a preset checks its item (25: 5102),
  // any other zoom leaves no item current.
  p.canvas->SetZoom(33, false, nullptr, nullptr);
  EXPECT_NEAR(field->GetStoredValue(), 33, 1e-9);
  EXPECT_EQ(popup->GetCurrentItem(), 0);
  p.canvas->SetZoom(25, false, nullptr, nullptr);
  EXPECT_NEAR(field->GetStoredValue(), 25, 1e-9);
  EXPECT_EQ(popup->GetCurrentCommand(), 5102);
  // Made disabled but drawn as enabled; the active window's controls take
  // it up.
  EXPECT_EQ(field->GetDrawsEnabled(), 1);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
    document->UpdateMenus();
    return field->IsEnabled();
  })) << "the field stayed disabled";

  const Box canvas = FrameOf(p.canvas);
  struct Edges {
    int32_t seen = -1, want = 0;
  } edges;
  const std::string shotPath = "docwindow_zoom_field.png";
  auto settlesAt = [&](double zoom) {
    p.window->DisplayWindow(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    const IntPoint position = p.canvas->GetPosition();
    edges.want = static_cast<int32_t>(std::lround(canvas.left + 320 * zoom / 100 - position.h));
    const int32_t row = canvas.top + static_cast<int32_t>(170 * zoom / 100) - position.v;
    if (!testsupport::Capture(Host(p.window)->GetXWindowId(), shotPath)) return false;
    const auto shot = host::ReadPngFile(shotPath);
    if (!shot) return false;
    edges.seen = DarkFromRight(*shot, row, edges.want + 5, edges.want - 5);
    return std::abs(edges.seen - edges.want) <= 1;
  };
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return settlesAt(25); }))
      << "the page's right edge is at " << edges.seen << ", not " << edges.want;
  const int32_t edgeAt25 = edges.want;

  // Click into the field, type 50 over the zoom and press Return.
  ASSERT_TRUE(WaitUntilSettled(*platform, p.window));
  IntRect frame;
  field->GetFrame(&frame);
  const IntPoint global =
      field->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
  ASSERT_EQ(RunXdotool("mousemove " + std::to_string(global.h) + " " + std::to_string(global.v) + " click 1"), 0);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return gCommandTarget == field; })) << "the field took the focus";
  ASSERT_EQ(RunXdotool("key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace type 50"), 0);
  ASSERT_EQ(RunXdotool("key Return"), 0);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.canvas->GetZoom() == 50; }))
      << "the canvas is at " << p.canvas->GetZoom();
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] { return settlesAt(50); }))
      << "the page's right edge is at " << edges.seen << ", not " << edges.want;
  EXPECT_GT(edges.want, edgeAt25);
  EXPECT_EQ(popup->GetCurrentCommand(), 5103) << "the 50 per cent step is current";

  // The up arrow steps the typed zoom by 1 and zooms again.
  ASSERT_EQ(RunXdotool("key Up"), 0);
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.canvas->GetZoom() == 51; }))
      << "the canvas is at " << p.canvas->GetZoom();
  EXPECT_NEAR(field->GetStoredValue(), 51, 1e-9);

  // The pop-up's sixth step, 75 per cent, chosen with the keys once its
  // menu shows (the first item, then five down), zooms the canvas there
  // and shows in the field.
  ASSERT_TRUE(WaitUntilSettled(*platform, p.window));
  IntRect popupFrame;
  popup->GetFrame(&popupFrame);
  const IntPoint popupAt = popup->PaneToGlobalPoint(
      IntPoint{(popupFrame.top + popupFrame.bottom) / 2, (popupFrame.left + popupFrame.right) / 2});
  const int shown = testsupport::VisibleWindowCount();
  ASSERT_GE(shown, 1) << "the program's windows are not found by its process id";
  const std::string choose = "(xdotool mousemove " + std::to_string(popupAt.h) + " " + std::to_string(popupAt.v) +
                             " click 1; " + testsupport::WaitForMoreWindows(shown) +
                             "; xdotool key Home Down Down Down Down Down Return) >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(choose.c_str()), 0);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.canvas->GetZoom() == 75; }))
      << "the canvas is at " << p.canvas->GetZoom();
  EXPECT_NEAR(field->GetStoredValue(), 75, 1e-9);
  EXPECT_EQ(popup->GetCurrentCommand(), 5104);
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] { return settlesAt(75); }))
      << "the page's right edge is at " << edges.seen << ", not " << edges.want;
}

// The window's minimum content size: as wide as the two columns' minimum
// widths with both sizers and the canvas's minimum (252 + 7 + 298 + 7 +
// 244), as high as the header, the swatch sizer's room and the swatch header
// (25 + 7 + 30 + 26). Made smaller with xdotool, the window stops there.
TEST_F(DocWindowGui, TheWindowCannotBeMadeSmallerThanItsLimits) {
  const DocWindowPaneSet p = Build();
  int32_t limits[4];
  p.window->GetSizeLimits(limits);
  EXPECT_EQ(limits[1], 808) << "minimum width";
  EXPECT_EQ(limits[0], 88) << "minimum height";
  EXPECT_EQ(limits[2], -1);
  EXPECT_EQ(limits[3], -1);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  int32_t w = 0, h = 0;
  p.root->GetWindowContentSize(&w, &h);
  ASSERT_GT(w, 808);
  ASSERT_GT(h, 88);
  const auto xid = Host(p.window)->GetXWindowId();
  ASSERT_EQ(RunXdotool("windowsize " + std::to_string(xid) + " 300 40"), 0);
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] {
    p.root->GetWindowContentSize(&w, &h);
    return w == 808 && h == 88;
  })) << "the content is " << w << " x " << h;
  // The panes kept their minimum widths: the layers 252 and the cells 298
  // beside them, the canvas area 244.
  EXPECT_EQ(FrameOf(p.layersArea).width, 252);
  EXPECT_EQ(FrameOf(p.cellsArea).width, 298);
  EXPECT_EQ(FrameOf(p.canvasArea).width, 244);

  // The page-size pane shown adds its height.
  document->DoCommand(5003, nullptr);
  p.window->GetSizeLimits(limits);
  EXPECT_EQ(limits[0], 88 + FrameOf(p.pageSizePane).height);
}

TEST_F(DocWindowGui, WithItsOwnCanvasWindowTheCellsSizerSetsTheMinimumWidth) {
  document->itsDocInfo.TwoWindowsOn = 1;
  const DocWindowPaneSet p = Build();
  int32_t limits[4];
  p.window->GetSizeLimits(limits);
  // 252 + 7 + 298, or the page-size pane's own minimum when wider.
  EXPECT_EQ(limits[1], std::max(557, document->itsPanes.pageSizePane->GetMinimumWidth()));
  EXPECT_EQ(limits[0], 88);
}

// The swatch header's action pop-up at its right end (16 from it, 2 down,
// 14 by 22), given to the swatch list with the header's buttons; the list's
// view shows on the view buttons and in the pop-up.
TEST_F(DocWindowGui, TheSwatchActionsPopUpAndButtonsAreTheSwatchLists) {
  document->itsListOptions.ViewType = kSwatchListView;
  const DocWindowPaneSet p = Build();
  auto* popup = dynamic_cast<XArrowPopupPane*>(document->itsActionsPopup);
  ASSERT_NE(popup, nullptr);
  const Box header = FrameOf(p.swatchHeader);
  EXPECT_EQ(FrameOf(popup), (Box{header.left + header.width - 16, header.top + 2, 14, 22}));
  EXPECT_EQ(popup->GetEnclosure(), p.swatchHeader);
  EXPECT_EQ(popup->GetCurrentItem(), 0);
  EXPECT_TRUE(popup->FindMenuCommand(603));
  auto* list = dynamic_cast<XIconTextButton*>(document->itsListViewButton);
  auto* grid = dynamic_cast<XIconTextButton*>(document->itsGridViewButton);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(list->GetCommand(), 601);
  EXPECT_EQ(grid->GetCommand(), 600);
  EXPECT_EQ(list->GetValue(), 1);
  EXPECT_EQ(grid->GetValue(), 0);
  EXPECT_TRUE(popup->IsMenuCommandChecked(601));
  EXPECT_FALSE(popup->IsMenuCommandChecked(600));
  EXPECT_EQ(dynamic_cast<XIconTextButton*>(document->itsCommand603Control)->GetCommand(), 603);
  EXPECT_EQ(dynamic_cast<XIconTextButton*>(document->itsSelectionControls[0])->GetCommand(), 604);
  EXPECT_EQ(dynamic_cast<XIconTextButton*>(document->itsSelectionControls[1])->GetCommand(), 605);
  // The swatch pane's height is the sizer's distance from the area's bottom.
  const Box area = FrameOf(p.layersArea);
  EXPECT_EQ(document->GetSwatchPaneHeight(), area.top + area.height - FrameOf(p.swatchSizer).top);

  // Its first item, chosen with xdotool once the menu shows, makes a new
  // swatch.
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  p.window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsActive(); }));
  ASSERT_TRUE(WaitUntilSettled(*platform, p.window));
  const int32_t before = document->GetSwatchCount();
  IntRect frame;
  popup->GetFrame(&frame);
  const IntPoint at =
      popup->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
  const int shown = testsupport::VisibleWindowCount();
  ASSERT_GE(shown, 1) << "the program's windows are not found by its process id";
  const std::string choose = "(xdotool mousemove " + std::to_string(at.h) + " " + std::to_string(at.v) +
                             " click 1; " + testsupport::WaitForMoreWindows(shown) +
                             "; xdotool key Home Return) >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(choose.c_str()), 0);
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] { return document->GetSwatchCount() == before + 1; }))
      << "the swatches are " << document->GetSwatchCount() << ", were " << before;
}

// A swatch list stored collapsed takes the swatch pane's smallest height
// (32) at once: the sizer 32 above the layers area's bottom, no room left
// for the swatches; the view buttons are both off.
TEST_F(DocWindowGui, ACollapsedSwatchListTakesItsSmallestHeightAtOnce) {
  document->itsListOptions.IsCollapsed = 1;
  const DocWindowPaneSet p = Build();
  const Box area = FrameOf(p.layersArea);
  EXPECT_EQ(FrameOf(p.swatchSizer).top, area.top + area.height - 32);
  EXPECT_EQ(FrameOf(p.swatchScroll).height, 0);
  EXPECT_EQ(FrameOf(p.cellsSizerMark).top, FrameOf(p.swatchSizer).top);
  EXPECT_EQ(document->GetSwatchPaneHeight(), 32);
  EXPECT_EQ(dynamic_cast<XIconTextButton*>(document->itsGridViewButton)->GetValue(), 0);
  EXPECT_EQ(dynamic_cast<XIconTextButton*>(document->itsListViewButton)->GetValue(), 0);
}

}  // namespace

namespace {

// The swatch sizer dragged to the bottom leaves the swatch pane at its
// smallest height (32): the swatch list counts as collapsed and its view
// buttons go off; dragged back up, it opens in its view again.
TEST_F(DocWindowGui, TheSwatchSizerDraggedDownCollapsesTheSwatchList) {
  const DocWindowPaneSet p = Build();
  // A new document's swatches show as a list.
  auto* list = dynamic_cast<XIconTextButton*>(document->itsListViewButton);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(document->itsListOptions.ViewType, kSwatchListView);
  ASSERT_EQ(document->itsListOptions.IsCollapsed, 0);
  EXPECT_EQ(list->GetValue(), 1);
  int32_t down = 100000;
  document->DoCommand(4214, &down);
  EXPECT_EQ(document->GetSwatchPaneHeight(), 32);
  EXPECT_EQ(FrameOf(p.swatchScroll).height, 0);
  EXPECT_EQ(document->itsListOptions.IsCollapsed, 1);
  EXPECT_EQ(list->GetValue(), 0);
  int32_t up = -100;
  document->DoCommand(4214, &up);
  EXPECT_EQ(document->GetSwatchPaneHeight(), 132);
  EXPECT_EQ(FrameOf(p.swatchScroll).height, 100);
  EXPECT_EQ(document->itsListOptions.IsCollapsed, 0);
  EXPECT_EQ(list->GetValue(), 1);
}

}  // namespace

namespace {

// Every editable text pane in the view's tree.
void CollectTextPanes(CView* view, std::vector<CMLTEText*>* out) {
  if (auto* text = dynamic_cast<CMLTEText*>(view)) out->push_back(text);
  if (CPtrArray<CView>* subviews = view->GetSubviews())
    subviews->ForEach([out](void* item) { CollectTextPanes(static_cast<CView*>(item), out); });
}

// Whether the pane and every pane around it is visible.
bool ShownWithItsEnclosures(CPane* pane) {
  for (CView* v = pane; v != nullptr; v = v->GetEnclosure()) {
    auto* p = dynamic_cast<CPane*>(v);
    if (p != nullptr && !p->IsVisible()) return false;
  }
  return true;
}

// The native entries at start: none shows outside a shown pane (the hidden
// page-size pane's fields once showed over the layers list and the cells);
// showing that pane shows its fields over their panes; a layer's rename
// shows its field.
TEST_F(DocWindowGui, NoNativeEntryShowsOutsideAShownPane) {
  const DocWindowPaneSet p = Build();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  p.window->DisplayWindow(false);
  platform->DispatchPending();
  ASSERT_FALSE(p.pageSizePane->IsVisible());

  std::vector<CMLTEText*> texts;
  CollectTextPanes(p.window, &texts);
  auto* size = document->itsPanes.pageSizePane;
  const std::vector<CMLTEText*> fields = {size->GetWidthField(), size->GetHeightField(), size->GetMarginsField(),
                                          size->GetGridField(), size->GetStrokeField(), size->GetDescriptionField()};
  for (CMLTEText* f : fields) ASSERT_NE(std::find(texts.begin(), texts.end(), f), texts.end());
  int32_t withEntries = 0;
  for (CMLTEText* t : texts) {
    host::TextEntry* entry = t->GetNativeEntry();
    if (entry == nullptr) continue;
    ++withEntries;
    EXPECT_FALSE(entry->IsVisible() && !ShownWithItsEnclosures(t))
        << "an entry shows for a hidden pane at " << FrameOf(t);
  }
  EXPECT_GE(withEntries, int32_t(fields.size()));

  // In the capture, where a hidden field lies over the empty cells pane,
  // the cells pane's own colour shows, as it does at the cells area's left
  // edge on the same row.
  const Box cells = FrameOf(p.cellsArea);
  const int bar = static_cast<int>(Host(p.window)->GetMenuBarHeight());
  const int scale = testsupport::RequestedScale();
  const std::string shot = "docwindow_no_stray_entries.png";
  ASSERT_TRUE(testsupport::Capture(Host(p.window)->GetXWindowId(), shot));
  const std::unique_ptr<host::RasterImage> image = host::ReadPngFile(shot);
  ASSERT_TRUE(image);
  int32_t probed = 0;
  for (CMLTEText* f : fields) {
    const Box b = FrameOf(f);
    const int32_t cx = b.left + b.width / 2, cy = b.top + std::min(b.height, 20) / 2;
    if (cx < cells.left + 8 || cx >= cells.left + cells.width || cy < cells.top + 4 ||
        cy >= cells.top + cells.height)
      continue;
    ++probed;
    const auto under = testsupport::PixelAt(*image, (cells.left + 3) * scale, (bar + cy) * scale);
    EXPECT_TRUE(testsupport::Within(testsupport::PixelAt(*image, cx * scale, (bar + cy) * scale), under, 6))
        << "a hidden field shows over the cells at " << b;
  }
  EXPECT_GE(probed, 1);

  // 5003 shows the pane: each field's entry shows over the field, 2 wider
  // on each side.
  Send(document, 5003);
  ASSERT_TRUE(p.pageSizePane->IsVisible());
  for (CMLTEText* f : fields) {
    host::TextEntry* entry = f->GetNativeEntry();
    ASSERT_NE(entry, nullptr);
    if (!f->IsEnabled() && f->GetDrawsEnabled() == 0) continue;
    EXPECT_TRUE(entry->IsVisible()) << FrameOf(f);
    const Box b = FrameOf(f);
    EXPECT_DOUBLE_EQ(entry->GetFrame().x, b.left - 2);
    EXPECT_DOUBLE_EQ(entry->GetFrame().y, b.top);
    EXPECT_DOUBLE_EQ(entry->GetFrame().width, b.width + 4);
  }
  // Hidden again, with it.
  Send(document, 5003);
  for (CMLTEText* f : fields) EXPECT_FALSE(f->GetNativeEntry()->IsVisible()) << FrameOf(f);

  // A rename of the current layer, begun in its name's band (the row's
  // upper half, 8 above the middle, right of the 81-pixel thumbnail part),
  // shows its field over the row.
  auto* layers = static_cast<XLayersList*>(p.layersList);
  const int32_t middle = layers->GetRowTop(document->itsCurrentLayer) + kLayerRowHeight / 2 - 8;
  ASSERT_TRUE(layers->BeginLayerRename(IntPoint{middle, 100}));
  XDialogTextWButton* editor = layers->GetNameEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->GetNativeEntry(), nullptr);
  EXPECT_TRUE(editor->GetNativeEntry()->IsVisible());
  const Box named = FrameOf(editor);
  EXPECT_DOUBLE_EQ(editor->GetNativeEntry()->GetFrame().x, named.left - 2);
  EXPECT_DOUBLE_EQ(editor->GetNativeEntry()->GetFrame().y, named.top);
  const Box row = FrameOf(p.layersList);
  EXPECT_GE(named.top, row.top);
  EXPECT_LE(named.top + named.height, row.top + kLayerRowHeight);
}

}  // namespace

namespace {

// The three sizers dragged with the mouse (xdotool, in the background while
// the loop runs): each moves the border it sits on by the pointer's travel,
// the panes on either side and the sizer itself by the same distance, as
// the layout commands 4212, 4213 and 4214 do. The window is made large first
// so that no minimum width stops a 40-pixel drag.
TEST_F(DocWindowGui, TheSizersDraggedWithTheMouseMoveTheirBorders) {
  const DocWindowPaneSet p = Build();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  p.window->SizeWindow(1200, 700, true, 0, -1, -1);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return FrameOf(p.root).width == 1200; }));
  ASSERT_TRUE(WaitUntilSettled(*platform, p.window));
  p.window->Select();
  // The real sizers, with the Part's kind and commands.
  for (auto [sizer, command] : {std::pair{p.cellsSizer, 4212}, {p.canvasSizer, 4213}, {p.swatchSizer, 4214}}) {
    ASSERT_NE(sizer, nullptr);
    EXPECT_EQ(sizer->itsMoveCommand, command);
    EXPECT_EQ(sizer->itsMode, kSizerMinimumSizes);
  }
  EXPECT_TRUE(p.cellsSizer->IsVertical());
  EXPECT_TRUE(p.canvasSizer->IsVertical());
  EXPECT_FALSE(p.swatchSizer->IsVertical());
  EXPECT_EQ(p.cellsSizer->itsFirstLimit, 252);
  EXPECT_EQ(p.swatchSizer->itsFirstLimit, 0);

  // Presses the sizer's middle and drags it by (dh, dv) in steps.
  auto drag = [&](XSizer* sizer, int32_t dh, int32_t dv) {
    const Box b = FrameOf(sizer);
    IntRect frame;
    sizer->GetFrame(&frame);
    const IntPoint at = sizer->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
    auto move = [&](int32_t fraction) {
      return " mousemove " + std::to_string(at.h + dh * fraction / 4) + " " + std::to_string(at.v + dv * fraction / 4) +
             " sleep 0.1";
    };
    const std::string script = "(xdotool mousemove " + std::to_string(at.h) + " " + std::to_string(at.v) +
                               " sleep 0.2 mousedown 1 sleep 0.2" + move(1) + move(2) + move(3) + move(4) +
                               " sleep 0.2 mouseup 1) >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(script.c_str()), 0);
    (void)b;
  };

  // The cells sizer 40 right: the layers grow at their right, the cells
  // lose 40 at their left, the sizer follows.
  const Box layers = FrameOf(p.layersArea), cells = FrameOf(p.cellsArea), cellsSizer = FrameOf(p.cellsSizer);
  drag(p.cellsSizer, 40, 0);
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return FrameOf(p.cellsSizer).left == cellsSizer.left + 40 && !p.cellsSizer->IsTracking();
  })) << "the cells sizer is at " << FrameOf(p.cellsSizer);
  EXPECT_EQ(FrameOf(p.layersArea).width, layers.width + 40);
  EXPECT_EQ(FrameOf(p.cellsArea), (Box{cells.left + 40, cells.top, cells.width - 40, cells.height}));

  // The canvas sizer 40 right: the left column grows, the canvas area
  // loses 40 at its left.
  ASSERT_TRUE(WaitUntilSettled(*platform, p.window));
  const Box column = FrameOf(p.leftColumn), area = FrameOf(p.canvasArea), canvasSizer = FrameOf(p.canvasSizer);
  drag(p.canvasSizer, 40, 0);
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return FrameOf(p.canvasSizer).left == canvasSizer.left + 40 && !p.canvasSizer->IsTracking();
  })) << "the canvas sizer is at " << FrameOf(p.canvasSizer);
  EXPECT_EQ(FrameOf(p.leftColumn).width, column.width + 40);
  EXPECT_EQ(FrameOf(p.canvasArea), (Box{area.left + 40, area.top, area.width - 40, area.height}));

  // The swatch sizer 40 up: the layers scroll loses 40, the swatch list
  // gains 40 at its top, the mark in the cells sizer follows.
  ASSERT_TRUE(WaitUntilSettled(*platform, p.window));
  const Box scroll = FrameOf(p.layersScroll), swatches = FrameOf(p.swatchScroll), swatchSizer = FrameOf(p.swatchSizer);
  drag(p.swatchSizer, 0, -40);
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] {
    return FrameOf(p.swatchSizer).top == swatchSizer.top - 40 && !p.swatchSizer->IsTracking();
  })) << "the swatch sizer is at " << FrameOf(p.swatchSizer);
  EXPECT_EQ(FrameOf(p.layersScroll).height, scroll.height - 40);
  EXPECT_EQ(FrameOf(p.swatchScroll), (Box{swatches.left, swatches.top - 40, swatches.width, swatches.height + 40}));
  EXPECT_EQ(FrameOf(p.cellsSizerMark).top, swatchSizer.top - 40);
}

}  // namespace

namespace {

// The placard button in the cells' bottom left corner: a 15-pixel placard
// carrying 4203, made hidden, held by the document as its layers list's
// show button; with the layers list hidden the window is built the same.
TEST_F(DocWindowGui, ThePlacardButtonSitsInTheCellsCornerWithItsCommand) {
  for (const int32_t layersShown : {1, 0}) {
    if (layersShown == 0) {
      ForgetDocumentWindowPanes(document);
      document->CloseDocument();
      document = new XDoc();
      document->itsDocInfo.LayersShown = 0;
    }
    const DocWindowPaneSet p = Build();
    auto* placard = dynamic_cast<XPlacardIconButton*>(p.placardButton);
    ASSERT_NE(placard, nullptr);
    EXPECT_EQ(document->itsPanes.layersShowButton, placard);
    EXPECT_EQ(placard->GetCommand(), 4203);
    EXPECT_EQ(placard->GetEnclosure(), p.cellsScroll);
    EXPECT_FALSE(placard->IsVisible());
    const Box scroll = FrameOf(p.cellsScroll);
    EXPECT_EQ(FrameOf(placard), (Box{scroll.left, scroll.top + scroll.height - 15, 15, 15})) << layersShown;
    // Its help says what a click on it does: hide the list while it shows,
    // show it while it is hidden.
    xCFStringHandler hides, shows;
    hides.SetCFString("Hides the layers list, giving its room to the element cells.");
    shows.SetCFString("Shows the layers list beside the element cells.");
    ASSERT_NE(placard->GetHelpText(), nullptr);
    EXPECT_TRUE(placard->GetHelpText()->IsEqualTo(layersShown != 0 ? &hides : &shows)) << layersShown;
    // The list shown or hidden by the command leaves it where it is.
    Send(document, 4203);
    EXPECT_EQ(document->itsDocInfo.LayersShown, 1 - layersShown);
    EXPECT_TRUE(placard->GetHelpText()->IsEqualTo(layersShown != 0 ? &shows : &hides)) << layersShown;
    const Box moved = FrameOf(p.cellsScroll);
    EXPECT_EQ(FrameOf(placard), (Box{moved.left, moved.top + moved.height - 15, 15, 15})) << layersShown;
  }
}

}  // namespace

namespace {

// The swatch list's contextual pop-up: a right click on the list shows the
// swatch commands, titled as in the header's action pop-up and without
// check marks; its first item, chosen with the keys, makes a new swatch.
TEST_F(DocWindowGui, ARightClickOnTheSwatchListOffersItsCommands) {
  const DocWindowPaneSet p = Build();
  auto* list = dynamic_cast<XColorsList*>(p.coloursList);
  ASSERT_NE(list, nullptr);
  XContextualPopupPane* popup = list->GetContextPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->IsVisible());
  ASSERT_NE(popup->GetMenu(), nullptr);
  EXPECT_FALSE(popup->GetMenu()->ShowsChecks());

  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  p.window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsActive(); }));
  ASSERT_TRUE(WaitUntilSettled(*platform, p.window));
  const int32_t before = document->GetSwatchCount();
  // Below the last swatch row, on no swatch.
  const Box scroll = FrameOf(p.swatchScroll);
  const IntPoint at = list->PaneToGlobalPoint(
      list->WindowToPanePoint(IntPoint{scroll.top + scroll.height - 8, scroll.left + scroll.width / 2}));
  const int shown = testsupport::VisibleWindowCount();
  ASSERT_GE(shown, 1);
  const std::string choose = "(xdotool mousemove " + std::to_string(at.h) + " " + std::to_string(at.v) +
                             " click 3; " + testsupport::WaitForMoreWindows(shown) +
                             "; xdotool key Home Return) >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(choose.c_str()), 0);
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] { return document->GetSwatchCount() == before + 1; }))
      << "the swatches are " << document->GetSwatchCount() << ", were " << before;

  // The menu it showed: New Swatch first, with the action pop-up's title,
  // then a separator; every titled command is one of the action pop-up's
  // or the layers list's show command.
  CPopupMenu* menu = popup->GetMenu();
  ASSERT_GE(menu->CountItems(), 2);
  EXPECT_EQ(menu->GetItemCommand(1), 603);
  xCFStringHandler title, actionsTitle;
  menu->GetItemTitle(1, &title);
  auto* actions = dynamic_cast<XArrowPopupPane*>(document->itsActionsPopup);
  ASSERT_NE(actions, nullptr);
  actions->GetMenu()->GetCommandTitle(603, &actionsTitle);
  EXPECT_FALSE(title.IsEmpty());
  EXPECT_EQ(title.GetCFString().ToUTF8(), actionsTitle.GetCFString().ToUTF8());
  for (int32_t i = 1; i <= menu->CountItems(); ++i) {
    const int32_t command = menu->GetItemCommand(i);
    if (command == 0 || command == 4203) continue;
    EXPECT_GT(actions->GetMenu()->FindItemByCommand(command), 0) << command;
  }
}

}  // namespace

namespace {

std::string SwatchName(const xGradient_or_xColor* paint) {
  xCFStringHandler name;
  paint->GetName(&name);
  return name.GetCFString().ToUTF8();
}

// A new document's swatches: a paint list is copied and the palette file is
// never read (its colour does not come in); without a paint list the
// palette file's colour is added; a palette file that is not there changes
// nothing (an alert would hold the building in its modal loop).
TEST_F(DocWindowGui, ANewDocumentTakesItsPaintListOrItsPaletteFile) {
  testsupport::TempDir dir;
  {
    std::ofstream(dir / "palette.csv", std::ios::binary) << "Name,R,G,B\nRed,255,0,51\n";
  }
  CFileSystemObject palette;
  palette.SetFromPOSIXPath((dir / "palette.csv").string().c_str());
  CFileSystemObject missing;
  missing.SetFromPOSIXPath((dir / "missing.csv").string().c_str());
  CPtrArray<xGradient_or_xColor> paints(4, true);
  {
    xColorObj ink;
    ink.SetCMYK(0, nullptr, nullptr, 1, 0, 0, 0);
    auto* paint = new xGradient_or_xColor();
    paint->SetColor(&ink);
    xCFStringHandler name;
    name.AppendCString("Ink");
    paint->SetName(&name);
    paints.Append(paint);
  }
  struct Case {
    const char* what;
    CFileSystemObject* palette;
    bool withPaints;
    std::vector<std::string> added;  // the names after the swatches there were
    bool replaced;                   // the paint list replaces the swatches
  };
  const Case cases[] = {
      {"a paint list and a palette file", &palette, true, {"Ink"}, true},
      {"a palette file", &palette, false, {"Red"}, false},
      {"a missing palette file", &missing, false, {}, false},
      {"neither", nullptr, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (document != nullptr) {
      ForgetDocumentWindowPanes(document);
      document->CloseDocument();
    }
    document = new XDoc();
    const int32_t before = c.replaced ? 0 : document->itsSwatches->GetCount();
    const DocWindowPaneSet p = BuildDocumentWindow(document, DocWindowOptions{}, nullptr, c.palette,
                                                   c.withPaints ? &paints : nullptr);
    ASSERT_NE(p.window, nullptr);
    ASSERT_EQ(document->itsSwatches->GetCount(), before + static_cast<int32_t>(c.added.size()));
    for (size_t i = 0; i < c.added.size(); ++i)
      EXPECT_EQ(SwatchName(document->itsSwatches->GetItem(before + 1 + static_cast<int32_t>(i))), c.added[i]);
    // The first layer comes in every case.
    EXPECT_EQ(document->itsLayers->GetCount(), 1);
  }
  paints.DeleteAll();
}

// Command 4107 makes the canvas's window again: titled with the document
// window's title, a space and the word for the drawing, beside the
// document window with their tops aligned (frames touching, once the window
// manager has framed the document window), and the document window is the
// one selected.
TEST_F(DocWindowGui, TheCanvasGoesIntoAWindowBesideTheDocumentsWithItsTitle) {
  // A stored layout well inside the screen, whose canvas window would stand
  // elsewhere (900, 300): the command's placement beside the document
  // window is what is seen.
  DocInfoRecord& info = document->itsDocInfo;
  info.OpenToView_Has = 1;
  info.OpenToView_Window_Width = 600;
  info.OpenToView_Window_Height = 500;
  info.OpenToView_Window_Left = 20;
  info.OpenToView_Window_Top = 60;
  info.OpenToView_GWindow_Width = 300;
  info.OpenToView_GWindow_Height = 400;
  info.OpenToView_GWindow_Left = 900;
  info.OpenToView_GWindow_Top = 300;
  const DocWindowPaneSet first = Build();
  xCFStringHandler title;
  title.AppendCString("Rosette");
  first.window->SetTitle(&title);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return first.window->IsShownOnScreen(); }));
  RebuildDocumentWindows(document, true);
  // The document's background work goes on in the new windows.
  EXPECT_EQ(document->GetStopFlag(), 0);
  DocWindowPaneSet* p = FindDocumentWindowPanes(document);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->canvasWindow, nullptr);
  xCFStringHandler got;
  p->window->GetTitle(&got);
  EXPECT_EQ(got.GetCFString().ToUTF8(), "Rosette");
  p->canvasWindow->GetTitle(&got);
  EXPECT_EQ(got.GetCFString().ToUTF8(), "Rosette Drawing");
  CWindow* window = p->window;
  CWindow* canvasWindow = p->canvasWindow;
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return canvasWindow->IsShownOnScreen(); }));
  ASSERT_TRUE(WaitUntilSettled(*platform, canvasWindow));
  IntRect frame, canvasFrame;
  const bool beside = testsupport::PumpUntil(*platform, [&] {
    window->GetWindowFrame(&frame);
    canvasWindow->GetWindowFrame(&canvasFrame);
    return canvasFrame.left == frame.right && canvasFrame.top == frame.top;
  });
  IntPoint insets{0, 0}, canvasInsets{0, 0};
  window->GetFrameInsetSize(&insets);
  canvasWindow->GetFrameInsetSize(&canvasInsets);
  IntRect content, canvasContent;
  window->GetContentRect(&content);
  canvasWindow->GetContentRect(&canvasContent);
  EXPECT_TRUE(beside) << "document window (" << frame.left << ", " << frame.top << ", " << frame.right << ", "
                      << frame.bottom << "), canvas window (" << canvasFrame.left << ", " << canvasFrame.top << ")"
                      << " insets " << insets.h << "," << insets.v << " / " << canvasInsets.h << "," << canvasInsets.v
                      << " content " << content.left << "," << content.top << "," << content.right << " / "
                      << canvasContent.left << "," << canvasContent.top;
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] { return window->IsActive(); }));
}

// The view buttons of the swatch header clicked with xdotool: the grid
// button shows the grid, the list button the list again, each with its
// button on and the other off.
TEST_F(DocWindowGui, TheViewButtonsSwitchTheSwatchListsView) {
  const DocWindowPaneSet p = Build();
  auto* list = dynamic_cast<XIconTextButton*>(document->itsListViewButton);
  auto* grid = dynamic_cast<XIconTextButton*>(document->itsGridViewButton);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(document->itsListOptions.ViewType, kSwatchListView);
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  p.window->Select();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsActive(); }));
  ASSERT_TRUE(WaitUntilSettled(*platform, p.window));
  auto click = [&](XIconTextButton* button) {
    IntRect frame;
    button->GetFrame(&frame);
    const IntPoint at =
        button->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
    return testsupport::RunCommandWhilePumping(
        *platform, {"xdotool", "mousemove", std::to_string(at.h), std::to_string(at.v), "click", "1"},
        [] { return true; });
  };
  ASSERT_TRUE(click(grid));
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] { return document->itsListOptions.ViewType == kSwatchGridView; }));
  EXPECT_EQ(grid->GetValue(), 1);
  EXPECT_EQ(list->GetValue(), 0);
  EXPECT_EQ(document->itsListOptions.IsCollapsed, 0);
  ASSERT_TRUE(click(list));
  EXPECT_TRUE(testsupport::PumpUntil(*platform, [&] { return document->itsListOptions.ViewType == kSwatchListView; }));
  EXPECT_EQ(grid->GetValue(), 0);
  EXPECT_EQ(list->GetValue(), 1);
  EXPECT_EQ(document->itsListOptions.IsCollapsed, 0);
}

}  // namespace

namespace {

// The cells sizer carries a grey line 7 high at the swatch sizer's height
// (black at a quarter over the light sizer, white at a tenth over the dark
// one): in a capture its pixel differs from the sizer's own 20 pixels
// above it, and after a drag of the swatch sizer the line is found at the
// new height.
TEST_F(DocWindowGui, TheCellsSizerShowsTheSwatchSizersLine) {
  const DocWindowPaneSet p = Build();
  ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] { return p.window->IsShownOnScreen(); }));
  ASSERT_TRUE(WaitUntilSettled(*platform, p.window));
  const bool dark = p.window->IsDarkAppearance();
  const int32_t bar = static_cast<int32_t>(Host(p.window)->GetMenuBarHeight());
  const std::string shotPath = "docwindow_sizer_line.png";
  std::unique_ptr<host::RasterImage> shot;
  testsupport::Rgb mark{}, above{};
  auto lineShows = [&] {
    const Box cells = FrameOf(p.cellsSizer);
    const Box swatch = FrameOf(p.swatchSizer);
    const int32_t x = cells.left + 3;
    p.window->DisplayWindow(false);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    if (!testsupport::Capture(Host(p.window)->GetXWindowId(), shotPath)) return false;
    shot = host::ReadPngFile(shotPath);
    if (!shot || swatch.top - 20 < cells.top) return false;
    mark = testsupport::PixelAt(*shot, x, swatch.top + 3 + bar);
    above = testsupport::PixelAt(*shot, x, swatch.top - 20 + bar);
    return dark ? mark.r >= above.r + 8 : mark.r + 20 <= above.r;
  };
  EXPECT_TRUE(testsupport::PumpUntil(*platform, lineShows))
      << "line " << mark.r << ", sizer " << above.r << (dark ? " (dark)" : " (light)");
  int32_t up = -60;
  document->DoCommand(4214, &up);
  EXPECT_TRUE(testsupport::PumpUntil(*platform, lineShows))
      << "after the drag: line " << mark.r << ", sizer " << above.r;
}

}  // namespace

namespace {

// The application's platform-document option: off, the document has no
// platform document; on, it is bound to the one it was opened with, or to
// a new one, which joins the window and takes the native file type (list
// 2006 item 14).
TEST_F(DocWindowGui, ThePlatformDocumentOptionBindsTheDocumentWithTheNativeType) {
  InstallDocumentBridge();
  struct Case {
    const char* what;
    bool option;
    bool given;
  };
  const Case cases[] = {{"off, an object given", false, true}, {"on, none given", true, false}, {"on, one given", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (document != nullptr) {
      ForgetDocumentWindowPanes(document);
      document->CloseDocument();
    }
    document = new XDoc();
    XNSDocument* given = c.given ? new XNSDocument : nullptr;
    DocWindowOptions options;
    options.platformDocument = c.option;
    const DocWindowPaneSet p = BuildDocumentWindow(document, options, nullptr, nullptr, nullptr, given);
    if (!c.option) {
      EXPECT_EQ(document->GetPlatformDocument(), nullptr);
      given->Release();
      continue;
    }
    auto* bound = static_cast<XNSDocument*>(document->GetPlatformDocument());
    ASSERT_NE(bound, nullptr);
    if (given != nullptr) {
      EXPECT_EQ(bound, given);
    }
    EXPECT_EQ(bound->GetCDocument(), document);
    EXPECT_EQ(bound->GetFileType(), "spirelle");
    EXPECT_FALSE(bound->HasUndoManager());
    EXPECT_FALSE(bound->GetWindowControllers().empty());
    EXPECT_EQ(bound->GetWindowControllers().front(), p.window);
  }
  ForgetDocumentWindowPanes(document);
  document->CloseDocument();
  document = nullptr;
  InstallDocumentBridgeServices(nullptr);
}

}  // namespace
