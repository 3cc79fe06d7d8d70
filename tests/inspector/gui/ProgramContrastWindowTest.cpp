// A contrast preset chosen from the General tab's pop-up in the real program
// (the rosette file on its command line, a display with a window manager,
// xdotool as the person): an 8-bit grey TIFF written by ImageMagick is
// placed beside the rosette and inspected by a double click on its row in
// the layers list; a click on the contrast pop-up opens its menu, Home and
// Return choose its first preset (-100): the field shows it, the placed
// image takes it, and the document gains one undo step. Captures stay in
// the working folder. Skipped without a display.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "docwindow/LayersList.h"
#include "host/TextEntry.h"
#include "images/PlacedImage.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "output/ArtworkImport.h"
#include "tests/inspector/gui/ProgramRosette.h"

namespace {

using namespace program_rosette;

std::string gDir;

constexpr std::array<int, 4> kGreys = {0, 64, 128, 192};
constexpr double kImageX = 90, kImageY = -60;
// The contrast menu's first preset.
constexpr double kFirstPreset = -100;

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
std::pair<int, int> WindowPixelOf(CPane* pane, int32_t h, int32_t v) {
  const IntPoint w = pane->PaneToWindowPoint(IntPoint{v, h});
  return {w.h, w.v};
}
std::pair<int, int> CentreOf(CPane* pane) {
  IntRect frame;
  pane->GetFrame(&frame);
  return WindowPixelOf(pane, (frame.right - frame.left) / 2, (frame.bottom - frame.top) / 2);
}
std::vector<std::string> ClickAt(CWindow* window, std::pair<int, int> p, int clicks = 1) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "mousemove", "--window", id, std::to_string(p.first), std::to_string(p.second), "sleep", "0.2",
          "click", "--repeat", std::to_string(clicks), "--delay", "120", "1"};
}
bool Shown(CWindow* window) { return window != nullptr && Host(window)->IsMapped(); }
// The patches placed beside the rosette by the document's own placing, with
// their levels the patches' own (so no level rounding stands between the
// tone rule and the screen); then nothing inspected. Null when it failed.
XImage* PlacePatches(Window& w, XElemDialoging* inspector) {
  // The fixture: four grey patches side by side, 72 pixels per inch.
  const std::string tiff = gDir + "/patches.tif";
  std::string convert = "convert";
  for (int g : kGreys) convert += " -size 16x16 xc:'gray(" + std::to_string(g) + ")'";
  convert += " +append -depth 8 -type Grayscale -density 72 -units PixelsPerInch " + tiff;
  if (!Check(Shell(convert), "ImageMagick wrote the grey patches")) return nullptr;
  CFileSystemObject file;
  file.SetFromPOSIXPath(tiff.c_str());
  if (!Check(PlaceFileInto(w.doc, &file, 0) == 0, "the document placed the TIFF")) return nullptr;
  auto* image = dynamic_cast<XImage*>(w.doc->itsSelection != nullptr ? w.doc->itsSelection->GetItem(1) : nullptr);
  if (!Check(image != nullptr && image->GetColumns() == 64 && image->GetRows() == 16, "a 64 x 16 placed image"))
    return nullptr;
  // Beside the rosette; its levels are the patches' own, so no level
  // rounding stands between the tone rule and the screen.
  {
    const int32_t state = w.doc->BeginChange();
    image->CenterX = kImageX, image->CenterY = kImageY;
    image->AutoLevels = kAutoLevelsDetected;
    image->DetectLevels(1);
    image->MarkForRecalc();
    w.doc->EndChange(kChangeRefreshChanged, state);
  }
  Until([&] { return !w.doc->IsRecalcJobBusy() && image->NeedsRecalc == 0; });
  // Nothing selected or inspected: the person selects it.
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(-140, 90)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click on the empty page left nothing inspected"))
    return nullptr;
  return image;
}

// The image selected in the layers list: the layer opened by its triangle,
// then a double click on the image's row (a raster image takes no clicks on
// the canvas); true when the inspector shows it.
bool SelectImage(Window& w, XElemDialoging* inspector, XImage* image) {
  XLayersList* list = w.doc->itsPanes.layersList;
  XGodFather* layer = w.doc->itsLayers->GetItem(1);
  if (!Check(list != nullptr, "the window has its layers list")) return false;
  auto listPixel = [&](int32_t h, int32_t v) {
    const IntPoint p = list->PaneToWindowPoint(IntPoint{v, h});
    return std::pair<int, int>{p.h, p.v + static_cast<int>(Host(w.doc->GetWindow())->GetMenuBarHeight())};
  };
  if (!list->HasRow(image)) {
    IntRect expand;
    if (!Check(list->GetRowPartRect(&expand, kRowPartLayerExpand, layer), "the layer's row has its triangle")) return false;
    Check(RunWhilePumping(ClickAt(w.doc->GetWindow(),
                                  listPixel((expand.left + expand.right) / 2, (expand.top + expand.bottom) / 2)),
                          [&] { return list->HasRow(image); }),
          "the triangle opened the layer's rows");
  }
  auto selectImage = [&] {
    bool done = false;
    for (int attempt = 0; attempt < 3 && !done; ++attempt)
      done = RunWhilePumping(
          ClickAt(w.doc->GetWindow(), listPixel(list->GetRowWidth() / 2, list->GetRowTop(image) + kElementRowHeight / 2), 2),
          [&] { return inspector->GetInspectedElement() == image && Shown(inspector->GetWindow()); });
    return done;
  };
  return Check(selectImage(), "a double click on its row in the layers list inspected the placed image");
}

void ContrastScript() {
  Window w;
  w.name = "program_contrast";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 500);
  XImage* image = PlacePatches(w, inspector);
  if (image == nullptr) return;
  {
    const int32_t state = w.doc->BeginChange();
    image->AutoContrast = 0;
    image->Contrast = 0;
    image->MarkForRecalc();
    w.doc->EndChange(kChangeRefreshChanged, state);
  }
  Until([&] { return !w.doc->IsRecalcJobBusy() && image->NeedsRecalc == 0; });
  if (!SelectImage(w, inspector, image)) return;
  XTabGeneral* tab = inspector->GetGeneralTab();
  XContrastPopupPane* popup = tab->itsContrastPopup;
  if (!Check(Until([&] { return popup->IsShownOnScreen() && tab->itsContrastText->IsShownOnScreen(); }, 10),
             "the image layout shows the contrast field and its pop-up"))
    return;
  inspectorWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector.png");

  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  const int shown = testsupport::VisibleWindowCount();
  const auto at = CentreOf(popup);
  const std::string id = std::to_string(Host(inspectorWindow)->GetXWindowId());
  // The pointer moved off the opened menu, Home goes to its first item.
  const std::string script = "xdotool mousemove --window " + id + " " + std::to_string(at.first) + " " +
                             std::to_string(at.second) + " sleep 0.2 click 1 sleep 0.3; " +
                             testsupport::WaitForMoreWindows(shown) +
                             "; xdotool mousemove 1000 740 sleep 0.3 key Home sleep 0.3 key Return";
  if (!Check(RunWhilePumping({"sh", "-c", script},
                             [&] {
                               return image->Contrast == kFirstPreset && !w.doc->IsRecalcJobBusy() &&
                                      image->NeedsRecalc == 0 && testsupport::VisibleWindowCount() == shown;
                             },
                             30),
             "the first preset chosen from the contrast menu reached the image (it holds " +
                 std::to_string(image->Contrast) + ")"))
    return;
  Check(tab->itsContrastText->GetNativeEntry() != nullptr &&
            tab->itsContrastText->GetNativeEntry()->GetText().rfind("-100", 0) == 0,
        "the contrast field shows -100");
  Check(image->AutoContrast == 0, "the contrast stays the image's own");
  Check(Until([&] { return undoCount() == undoBefore + 1; }, 5) && undoCount() == undoBefore + 1,
        "one undo step (" + std::to_string(undoCount() - undoBefore) + ")");
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), w.name + "_inspector_after.png");
  gScriptEnded = true;
}

TEST(ProgramContrastWindow, AContrastPresetChosenFromItsPopupReachesThePlacedImageInOneStep) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, false, ContrastScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
