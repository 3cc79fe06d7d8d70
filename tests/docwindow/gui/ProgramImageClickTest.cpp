// A placed image selected by a click on the canvas in the real program (the
// rosette file on its command line, a display with a window manager,
// xdotool as the person): a grey TIFF written by ImageMagick is placed
// beside the rosette and turned a quarter; a click inside its turned frame
// selects it and the inspector shows it, a click inside the frame it would
// have unturned selects nothing. The capture stays in the working folder.
// Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "elements/ElementAngles.h"
#include "images/PlacedImage.h"
#include "output/ArtworkImport.h"
#include "tests/inspector/gui/ProgramRosette.h"

namespace {

using namespace program_rosette;

std::string gDir;

// The TIFF: 64 x 16 pixels of grey 96 at 72 pixels per inch, one point a
// pixel. Centred on (90, -60) and turned a quarter it covers x 82..98 and
// y -92..-28; unturned it would cover x 58..122 and y -68..-52.
constexpr int kColumns = 64, kRows = 16, kGrey = 96;
constexpr double kImageX = 90, kImageY = -60;
// Inside the turned frame only, inside the unturned one only, and the empty
// page (clear of the rosette, whose loops stay within about 60 of the
// origin).
constexpr double kInsideX = 90, kInsideY = -34;
constexpr double kUnturnedX = 114, kUnturnedY = -60;
constexpr double kEmptyX = -140, kEmptyY = 90;

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<std::string> ClickAt(const Window& w, std::pair<int, int> p) {
  return {"xdotool", "mousemove", "--window", w.Xid(), std::to_string(p.first), std::to_string(p.second),
          "sleep",   "0.2",       "click",    "1"};
}

// Darkness 0 (paper) .. 255 of a capture pixel: the mean of its channels.
double Darkness(const host::RasterImage& image, std::pair<int, int> p) {
  const testsupport::Rgb c = testsupport::PixelAt(image, p.first, p.second);
  return 255 - (c.r + c.g + c.b) / 3.0;
}

void ClickScript() {
  Window w;
  w.name = "program_image_click";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  inspector->GetWindow()->MoveWindowTo(10, 500);

  const std::string tiff = gDir + "/grey.tif";
  if (!Check(Shell("convert -size " + std::to_string(kColumns) + "x" + std::to_string(kRows) + " xc:'gray(" +
                   std::to_string(kGrey) + ")' -depth 8 -type Grayscale -density 72 -units PixelsPerInch " + tiff),
             "ImageMagick wrote the grey TIFF"))
    return;
  CFileSystemObject file;
  file.SetFromPOSIXPath(tiff.c_str());
  if (!Check(PlaceFileInto(w.doc, &file, 0) == 0, "the document placed the TIFF")) return;
  auto* image = dynamic_cast<XImage*>(w.doc->itsSelection != nullptr ? w.doc->itsSelection->GetItem(1) : nullptr);
  if (!Check(image != nullptr && image->GetColumns() == kColumns && image->GetRows() == kRows,
             "a 64 x 16 placed image"))
    return;
  {
    const int32_t state = w.doc->BeginChange();
    image->CenterX = kImageX, image->CenterY = kImageY;
    SetElementAngle(image, ElementAngle::kRotation, 90);
    image->MarkForRecalc();
    w.doc->EndChange(kChangeRefreshChanged, state);
  }
  Until([&] { return !w.doc->IsRecalcJobBusy() && image->NeedsRecalc == 0; });

  // Nothing selected: a click on the empty page.
  auto selected = [&] { return w.doc->GetFirstSelected(); };
  if (!Check(RunWhilePumping(ClickAt(w, w.Pixel(kEmptyX, kEmptyY)),
                             [&] { return selected() == nullptr && inspector->GetInspectedElement() == nullptr; }),
             "a click on the empty page selected nothing"))
    return;

  // The canvas shows the turned image where the clicks go, and paper where
  // it would lie unturned.
  const auto inside = w.Pixel(kInsideX, kInsideY), unturned = w.Pixel(kUnturnedX, kUnturnedY);
  auto shot = w.CaptureUntil(
      "canvas", [&](const host::RasterImage& s) { return Darkness(s, inside) > 60 && Darkness(s, unturned) < 20; },
      true);
  if (!Check(shot != nullptr && Darkness(*shot, inside) > 60 && Darkness(*shot, unturned) < 20,
             "the canvas shows the turned image at the inside probe (darkness " +
                 std::to_string(shot != nullptr ? Darkness(*shot, inside) : -1) + ") and paper beside it"))
    return;

  // A click inside the frame it would have unturned: nothing.
  Check(RunWhilePumping(ClickAt(w, unturned), [&] { return w.doc->GetFirstSelected() == nullptr; }) &&
            inspector->GetInspectedElement() == nullptr,
        "a click beside the turned image selected nothing");
  // A click inside the turned frame: the image, shown by the inspector.
  Check(RunWhilePumping(ClickAt(w, inside),
                        [&] { return selected() == image && inspector->GetInspectedElement() == image; }),
        "a click on the turned image selected it and the inspector shows it");
  w.Capture("selected");
  // And the empty page lets it go again.
  Check(RunWhilePumping(ClickAt(w, w.Pixel(kEmptyX, kEmptyY)), [&] { return selected() == nullptr; }),
        "a click on the empty page let it go");
  gScriptEnded = true;
}

TEST(ProgramImageClick, AClickOnAPlacedImageSelectsItInsideItsTurnedFrameOnly) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, true, ClickScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
