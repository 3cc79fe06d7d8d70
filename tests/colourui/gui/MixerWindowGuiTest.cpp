// The colour mixer beside a document's window built in a real GTK window on
// a display with the openbox window manager, driven by xdotool: a swatch
// double-clicked in the colours list shows in the mixer; with the swatch
// name shown, active and auto-update on, a slider dragged and let go
// replaces that swatch in the document, and the canvas shows the element
// that uses it in the new colour; the colour picked in the system colour
// chooser reaches the mixer (command 567). Skipped without a display; the
// captures stay in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/ColorMixerLinks.h"
#include "docwindow/ColorsList.h"
#include "docwindow/DocWindowBuilder.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "foundation/StringHandler.h"
#include "framework/Window.h"
#include "host/Panels.h"
#include "host/PngImage.h"
#include "platform/OffscreenWorld.h"
#include "tests/docwindow/gui/DocWindowGuiFixture.h"
#include "widgets/IconTextButton.h"
#include "widgets/PlacardIconButton.h"
#include "widgets/ThemeScrollBar.h"
#include "widgets/ThemeSlider.h"

namespace {

using namespace docwindow;

std::string FirstLine(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[64];
  while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) pclose(pipe);
  return out.substr(0, out.find('\n'));
}

class MixerWindowGui : public docwindow_gui::DocWindowGuiFixture {
 protected:
  MixerWindowGui() : DocWindowGuiFixture(true) {}
  void TearDown() override {
    RemoveColorMixerLinks();
    delete gColorMixer;
    DocWindowGuiFixture::TearDown();
  }
  void Shot(CWindow* window, const std::string& name) {
    Settle();
    window->Refresh();
    Settle();
    testsupport::Capture(Host(window)->GetXWindowId(), "mixer_" + name + ".png");
  }
};

// The page picture's colour at the page's centre, where the disc lies.
testsupport::Rgb PageCentre(XDoc* doc) {
  std::unique_ptr<u_XGWorld> bitmap(doc->itsPanes.canvas->RenderPageBitmap(72));
  if (bitmap == nullptr || bitmap->GetWidth() == 0) return testsupport::Rgb{-1, -1, -1};
  const int32_t x = bitmap->GetWidth() / 2, y = bitmap->GetRows() / 2;
  const uint8_t* q = bitmap->GetPixels() + size_t(y) * bitmap->GetRowBytes() + size_t(x) * 4;
  return testsupport::Rgb{q[1], q[2], q[3]};
}

TEST_F(MixerWindowGui, ASwatchShownInTheMixerFollowsItsSliderAndTheChoosersColour) {
  DocWindowOptions options;
  const DocWindowPaneSet p = BuildDocumentWindow(document, options, nullptr, nullptr);
  ASSERT_TRUE(Pump([&] { return Host(p.window)->IsMapped(); }));
  auto* colours = static_cast<XColorsList*>(p.coloursList);
  document->itsListOptions.ViewType = kSwatchListView;
  // The swatch "Signal", red, and a disc filled with it.
  xColorObj red;
  xCFStringHandler name;
  name.AppendCString("Signal");
  red.SetRGB(0, nullptr, &name, 1, 0, 0);
  auto* swatch = new xGradient_or_xColor();
  swatch->SetColor(&red);
  document->itsSwatches->Append(swatch);
  XGodFather* layer = document->itsCurrentLayer;
  ASSERT_NE(layer, nullptr);
  auto* disc = new XBase();
  disc->AttachToAncestor(layer, nullptr);
  disc->SetType(kKindBaseCircle);
  disc->Width = disc->Height = 60;
  disc->visible = 1;
  xPaintStyleObject& style = *disc->itsPaintStyle;
  style.itsPaintType = kPaintFill;
  style.itsOverprintStroke = style.itsOverprintFill = 0;
  style.itsFillPaint->SetColor(&red);
  disc->IsHeight = 1;
  disc->RecalcCurveItself(disc, 1, false);
  disc->MarkForRecalcAndPropagate();
  p.canvas->RecalcAllAndRefresh(3);
  document->RenumberAllLayers();
  document->RefreshViews();
  colours->Refresh();

  // The application's mixer, its swatch name shown and active, auto-update
  // on, beside the document's window; the document is the mixer's
  // supervisor while its window is the active one.
  MakeApplicationColorMixer(app.get(), 0);
  ASSERT_NE(gColorMixer, nullptr);
  XColorMixerPane* pane = gColorMixer->GetPane();
  pane->itsNameFieldShown = pane->itsNameFieldActive = pane->itsSwatchAutoUpdate = 1;
  pane->itsSpotNameEditable = 1;
  pane->ShowColor(nullptr, false, false);
  CWindow* mixerWindow = gColorMixer->GetWindow();
  IntRect docFrame{0, 0, 0, 0};
  p.window->GetContentRect(&docFrame);
  // Over the canvas's lower left, clear of the colours list (the page's
  // picture is read from the canvas itself).
  mixerWindow->MoveWindowTo(docFrame.left + 30, std::max(docFrame.top + 40, docFrame.bottom - 320));
  gColorMixer->ShowWindow();
  ASSERT_TRUE(Pump([&] { return Host(mixerWindow)->IsMapped(); }));
  app->RetargetFloatingDirectors(document);
  Settle(400);
  const testsupport::Rgb before = PageCentre(document);
  ASSERT_GT(before.r, before.g + 100) << "the disc starts red";

  // A double click on the swatch's row shows it in the mixer.
  const int32_t count = document->GetSwatchCount();
  ASSERT_EQ(document->GetSwatchAt(count), swatch);
  const int32_t rowHeight = colours->GetRowHeight();
  const IntPoint row = colours->PaneToGlobalPoint(IntPoint{(count - 1) * rowHeight + rowHeight / 2, 60});
  ASSERT_TRUE(Xdo("mousemove " + At(row) + " click --repeat 2 --delay 120 1", [&] {
    return pane->GetColor().itsModel == kColorModelRGB && pane->GetColor().itsComponents[0] == 1 &&
           pane->GetColor().itsSwatchName != nullptr && pane->GetColor().itsSwatchName->IsEqualTo(&name);
  })) << "the double-clicked swatch did not show in the mixer";
  ASSERT_EQ(pane->GetShownGroup(), XColorMixerPane::kGroupRGB);
  Shot(mixerWindow, "swatch_shown");
  {
    // The colour-panel button under the well shows its picture (dark
    // strokes on the pane's light grey), and every model button's title
    // fits beside its icon in the desktop's font.
    const auto shown = host::ReadPngFile("mixer_swatch_shown.png");
    ASSERT_NE(shown, nullptr);
    IntRect content{0, 0, 0, 0};
    mixerWindow->GetContentRect(&content);
    XIconTextButton* button = pane->GetColorPanelButton();
    IntRect frame{0, 0, 0, 0};
    button->GetFrame(&frame);
    const IntPoint corner = button->PaneToGlobalPoint(IntPoint{frame.top, frame.left});
    int dark = 0;
    for (int32_t y = 0; y < frame.bottom - frame.top; ++y)
      for (int32_t x = 0; x < frame.right - frame.left; ++x) {
        const testsupport::Rgb c =
            testsupport::PixelAt(*shown, corner.h - content.left + x, corner.v - content.top + y);
        if (c.r < 120 && c.g < 120 && c.b < 120) ++dark;
      }
    EXPECT_GT(dark, 10) << "the colour-panel button shows no picture";
    for (int32_t i = 0; i < 5; ++i) {
      auto* model = dynamic_cast<XPlacardIconButton*>(pane->GetModelButton(i));
      ASSERT_NE(model, nullptr);
      if (model->IsVisible()) {
        EXPECT_LE(model->GetTextWidth(), model->GetTitleAreaWidth()) << i;
      }
    }
  }

  // The green slider, from its thumb at 0 to the right, let go: the swatch
  // and the disc take the green.
  XThemeSlider* green = pane->GetSlider(XColorMixerPane::kGroupRGB, 1);
  PlatformTrackRecord track;
  green->GetTrackDrawInfo(&track, false);
  host::Rect thumb{0, 0, 0, 0};
  green->GetThumbBounds(&track, &thumb, 0);
  IntRect frame;
  green->GetFrame(&frame);
  const IntPoint from = green->PaneToGlobalPoint(
      IntPoint{int32_t(frame.top + (frame.bottom - frame.top) / 2), int32_t(frame.left + thumb.x + thumb.width / 2)});
  // The mixer's window first takes a click of its own (a floating window
  // brought forward by the first click), on an empty place.
  IntRect mixerFrame{0, 0, 0, 0};
  mixerWindow->GetContentRect(&mixerFrame);
  ASSERT_TRUE(Xdo("mousemove " + At(IntPoint{mixerFrame.bottom - 4, mixerFrame.right - 6}) + " click 1 sleep 0.3",
                  [] { return true; }));
  std::string drag = "mousemove " + At(from) + " sleep 0.1 mousedown 1 sleep 0.2";
  for (int step = 1; step <= 8; ++step) drag += " mousemove " + At(IntPoint{from.v, from.h + step * 10}) + " sleep 0.05";
  drag += " sleep 0.2 mouseup 1";
  ASSERT_TRUE(Xdo(drag, [&] {
    return swatch->itsColor != nullptr && swatch->itsColor->itsComponents[1] > 0.3;
  })) << "the swatch did not follow the mixer: mixer green " << pane->GetColor().itsComponents[1] << " supervisor "
         << (gColorMixer->GetSupervisor() == document) << " active " << gColorMixer->IsSwatchAutoUpdateActive()
         << " from " << from.h << "," << from.v;
  EXPECT_EQ(swatch->itsColor->itsComponents[1], pane->GetColor().itsComponents[1]);
  EXPECT_TRUE(Pump([&] {
    const testsupport::Rgb c = PageCentre(document);
    return c.g > before.g + 60;
  })) << "the canvas shows the disc in the new colour";
  Shot(p.window, "swatch_replaced");

  // The colour-panel button opens the system colour chooser; its red comes
  // back to the mixer as command 567.
  XIconTextButton* panelButton = pane->GetColorPanelButton();
  IntRect b;
  panelButton->GetFrame(&b);
  const IntPoint centre = panelButton->PaneToGlobalPoint(IntPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2});
  std::string chooser;
  ASSERT_TRUE(Xdo("mousemove " + At(centre) + " click 1", [&] {
    chooser = FirstLine("xdotool search --onlyvisible --name '^Colours$' 2>/dev/null");
    return !chooser.empty();
  })) << "the chooser did not open";
  EXPECT_EQ(host::GetSharedPanelClient(host::SharedPanel::kColor), &pane->GetPanelDelegate());
  ASSERT_TRUE(Xdo("windowmove --sync " + chooser + " 40 500", [] { return true; }));
  Settle(500);
  const std::string path = "mixer_colour_chooser.png";
  ASSERT_TRUE(testsupport::Capture(std::stoull(chooser), path));
  const auto shot = host::ReadPngFile(path);
  ASSERT_NE(shot, nullptr);
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  for (int y = 0; y < int(shot->height); ++y)
    for (int x = 0; x < int(shot->width); ++x)
      if (testsupport::Within(testsupport::PixelAt(*shot, x, y), {0, 0, 255}, 8)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "no blue swatch in " << path;
  ASSERT_TRUE(Xdo("mousemove --window " + chooser + " " + std::to_string((left + right) / 2) + " " +
                      std::to_string((top + bottom) / 2) + " click 1",
                  [&] {
                    const xColorObj& c = pane->GetColor();
                    return c.itsModel == kColorModelRGB && c.itsComponents[2] > 0.97 && c.itsComponents[0] < 0.03;
                  }))
      << "the chooser's colour did not reach the mixer";
  Shot(mixerWindow, "chooser_colour");
  (void)Xdo("windowactivate --sync " + chooser + " key Escape", [] { return true; });
  EXPECT_TRUE(Pump([&] { return !host::IsSharedPanelVisible(host::SharedPanel::kColor); }));
}

}  // namespace
