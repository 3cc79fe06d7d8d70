// The screening pass in the real program (a file named on its command line,
// a display with a window manager): a photo-like grey TIFF made by the test
// is placed on the page and a screen object with error diffusion lies over
// it. Opening the file recalculates the screen object in the document's
// background job: the canvas shows dots whose ink per tile follows the
// image's density; the PDF export passes qpdf's check, pdftoppm's rendering
// of it follows the density too, and the paths counted in its page are the
// screen object's dot count. Command 5367 then brings the screening expert
// forward and the screen object is inspected: a threshold typed in the
// General tab with Return shows in the expert's field and is stored by one
// undo step; a cell size typed in the expert with Return is stored by one
// undo step, keeps that threshold, and the canvas draws the new, fewer dots;
// a minimum dot (a setting only the tab edits) typed in the tab is stored by
// one undo step while the expert's fields stay as they were. Captures stay in
// the working folder. Skipped without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "images/ImageCommon.h"
#include "images/PlacedImage.h"
#include "images/ScreenObject.h"
#include "images/TIFFWriter.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "host/TextEntry.h"
#include "output/ExportDispatch.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "tests/support/PdfFixture.h"
#include "tools/ScreeningExpertDirector.h"

namespace {

using namespace program_rosette;

std::string gDir;

constexpr int32_t kSide = 96;  // pixels, a point each (72 dpi)
constexpr int32_t kTile = 24;

// Density 0..255 (0 = paper): a soft ramp with a dark round blob.
uint8_t Density(int32_t c, int32_t r) {
  const double ramp = 0.1 + 0.6 * (c + r) / (2.0 * kSide);
  const double blob = std::exp(-((c - 64) * (c - 64) + (r - 30) * (r - 30)) / 300.0);
  return static_cast<uint8_t>(std::lround(255 * std::min(1.0, ramp + 0.5 * blob)));
}

int Shell(const std::string& line) { return std::system((line + " >/dev/null 2>&1").c_str()); }

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= double(a.size());
  mb /= double(b.size());
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// The image's mean density per tile, rows of tiles from the image's top
// (the TIFF's first row).
std::vector<double> DensityTiles() {
  std::vector<double> out;
  for (int32_t ty = 0; ty < kSide / kTile; ++ty)
    for (int32_t tx = 0; tx < kSide / kTile; ++tx) {
      double sum = 0;
      for (int32_t y = ty * kTile; y < (ty + 1) * kTile; ++y)
        for (int32_t x = tx * kTile; x < (tx + 1) * kTile; ++x) sum += Density(x, y) / 255.0;
      out.push_back(sum / (kTile * kTile));
    }
  return out;
}

// A page of 300 x 200 points about the origin: the TIFF placed at 72 dpi,
// a screen object of error diffusion over exactly its place.
void WriteScreenedPhoto(const std::string& dir) {
  std::vector<uint8_t> grey(kSide * kSide);
  // The grey TIFF's samples are the density (as the image tests write it).
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c) grey[size_t(r * kSide + c)] = Density(c, r);
  TIFFWriterParams params;
  InitTIFFWriterParams(&params);
  params.width = params.height = kSide;
  params.pixels = grey.data();
  const std::string tiff = dir + "/photo.tif";
  {
    SizedBlock block = WriteTIFFData(&params);
    Check(block != nullptr, "the TIFF was made");
    if (block == nullptr) return;
    std::ofstream(tiff, std::ios::binary)
        .write(static_cast<const char*>(block), static_cast<std::streamsize>(GetBlockSize(block)));
    DisposeBlock(block);
  }
  XDoc doc;
  doc.itsDocSetup->itsWidth = 300;
  doc.itsDocSetup->itsHeight = 200;
  doc.itsDocSetup->itsPreviewMargins = 20;
  doc.itsDocInfo.PageZoom = 100;
  doc.itsDocInfo.ShowPreview = 0;
  auto* layer = new XGodFather();
  layer->SetDocument(&doc);
  xCFStringHandler name;
  name.AppendCString("Photo");
  layer->SetLayerName(&name);
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  layer->SetLayerPreview(1);
  auto* image = new XImage();
  image->AttachToAncestor(layer, nullptr);
  image->SetType(kKindImage);
  image->Resolution = 72;
  CFileSystemObject file;
  file.SetFromPOSIXPath(tiff.c_str());
  Check(image->SetFileReference(&file, false) == 0, "the TIFF was placed");
  auto* screen = new XScreenObject();
  screen->AttachToAncestor(layer, nullptr);
  image->MarkForRecalc();
  image->RecalcCurveItself(nullptr, 1, true);
  xBoundsRect place;
  image->GetPageRect(&place);
  screen->Width = screen->originalWidth = place.right - place.left;
  screen->Height = screen->originalHeight = std::fabs(place.bottom - place.top);
  screen->CenterX = (place.left + place.right) / 2;
  screen->CenterY = (place.top + place.bottom) / 2;
  screen->ScreenSpread = 2;
  screen->Screen_DitherType = 4;
  screen->Screen_CellSize = 4;
  screen->itsDotTypes[0]->Size_Start = 0;
  screen->itsDotTypes[0]->Size_End = 4;
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  screen->itsPaintStyle->itsFillPaint->SetColor(&black);
  doc.itsLayers->Append(layer);
  CFileSystemObject out;
  const std::string path = dir + "/screened.spl";
  out.SetFromPOSIXPath(path.c_str());
  Check(WriteDocumentFile(&out, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "the file was saved");
}

XScreenObject* ScreenOf(XDoc* doc) {
  if (doc == nullptr || doc->itsLayers->GetCount() == 0) return nullptr;
  for (XElement* e = doc->itsLayers->GetItem(1)->itsNextDrawn; e != nullptr; e = e->itsNextDrawn)
    if (auto* s = dynamic_cast<XScreenObject*>(e)) return s;
  return nullptr;
}

int Darkness(const host::RasterImage& image, int x, int y) {
  const testsupport::Rgb c = testsupport::PixelAt(image, x, y);
  return 255 - std::min({c.r, c.g, c.b});
}

std::pair<int, int> FieldCentre(CWindow* window, XLiveText* field) {
  const IntPoint p = field->PaneToWindowPoint(IntPoint{field->GetHeight() / 2, field->GetWidth() / 2});
  return {p.h, p.v + static_cast<int>(Host(window)->GetMenuBarHeight())};
}

std::string FieldText(XLiveText* field) {
  return field->GetNativeEntry() != nullptr ? field->GetNativeEntry()->GetText() : std::string("?");
}

double FieldValue(XLiveText* field) { return std::strtod(FieldText(field).c_str(), nullptr); }

// Clicks into the field, types the text and presses Return; true once the
// condition holds.
bool TypeWithReturn(CWindow* window, XLiveText* field, const std::string& text, const std::string& what,
                    const std::function<bool()>& committed) {
  Until([&] { return field->IsShownOnScreen(); }, 10);
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  const auto at = FieldCentre(window, field);
  bool focused = false;
  for (int attempt = 0; attempt < 3 && !focused; ++attempt)
    focused = RunWhilePumping({"xdotool", "mousemove", "--window", id, std::to_string(at.first),
                               std::to_string(at.second), "sleep", "0.2", "click", "1"},
                              [&] { return gCommandTarget == field; }, 5);
  if (!Check(focused, "the click gave the " + what + " field the keyboard")) return false;
  if (!Check(RunWhilePumping({"xdotool", "windowfocus", "--sync", id, "sleep", "0.2", "key", "ctrl+a", "sleep",
                              "0.1", "type", "--delay", "40", text},
                             [&] { return FieldText(field).rfind(text, 0) == 0; }),
             text + " typed into the " + what + " field (it reads \"" + FieldText(field) + "\")"))
    return false;
  return Check(RunWhilePumping({"xdotool", "key", "Return"}, committed), "Return committed the " + what);
}

// The ten largest dots of the screen object (their paths' extents) are
// black at their centres on the capture.
void CheckLargestDotsBlack(XScreenObject* screen, const Window& w, const host::RasterImage& shot,
                           const std::string& when) {
  std::vector<std::pair<double, std::pair<double, double>>> sized;
  for (CompoundSplineObject* c = screen->itsSplines.head; c != nullptr; c = c->itsNext)
    for (SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      const PathSegment* seg = p->GetSegments(1);
      double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
      for (int32_t i = 0; i < p->GetSegmentCount(1); ++i) {
        x0 = std::min(x0, seg[i].p0.x), x1 = std::max(x1, seg[i].p0.x);
        y0 = std::min(y0, seg[i].p0.y), y1 = std::max(y1, seg[i].p0.y);
      }
      sized.push_back({x1 - x0, {(x0 + x1) / 2, (y0 + y1) / 2}});
    }
  std::sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  int dark = 0, probed = 0;
  for (size_t i = 0; i < sized.size() && probed < 10; ++i, ++probed) {
    const auto px = w.Pixel(sized[i].second.first, sized[i].second.second);
    if (Darkness(shot, px.first, px.second) >= 180) ++dark;
  }
  Check(probed == 10 && sized[9].first >= 2.5 && dark >= 9,
        "the ten largest dots are black on the canvas (" + when + ": " + std::to_string(dark) + " of " +
            std::to_string(probed) + ")");
}

void ScreenedPhotoScript() {
  XDoc* doc = nullptr;
  XScreenObject* screen = nullptr;
  if (!Check(Until([&] {
               doc = TheDocument();
               if (doc == nullptr || doc->GetWindow() == nullptr || !Host(doc->GetWindow())->IsMapped()) return false;
               screen = ScreenOf(doc);
               return screen != nullptr && !doc->IsRecalcJobBusy() && screen->itsReserved64 > 0 &&
                      !doc->IsCanvasJobBusy();
             }, 60),
             "the document opened and its screen object's pass ran"))
    return;
  Check(screen->itsSplines.head != nullptr, "the screen object holds its dots' paths");
  const int64_t dots = screen->itsReserved64;
  XGPane* canvas = doc->itsPanes.canvas;
  canvas->SetZoom(100, false, nullptr, nullptr);
  canvas->ScrollToDocumentPoint(-170, 120);
  doc->GetWindow()->Select();
  Window w;
  w.doc = doc;
  w.canvas = canvas;
  w.name = "program_screening";
  // The screen object lies over exactly the image's place (unrotated).
  const double top = screen->CenterY + screen->Height / 2, left = screen->CenterX - screen->Width / 2;
  // The canvas: ink per tile of the image's place, rows from its top.
  const std::vector<double> want = DensityTiles();
  auto canvasTiles = [&](const host::RasterImage& image) {
    std::vector<double> ink;
    const auto origin = w.Pixel(left, top);
    for (int32_t ty = 0; ty < kSide / kTile; ++ty)
      for (int32_t tx = 0; tx < kSide / kTile; ++tx) {
        double sum = 0;
        for (int32_t y = 0; y < kTile; ++y)
          for (int32_t x = 0; x < kTile; ++x)
            sum += Darkness(image, origin.first + tx * kTile + x, origin.second + ty * kTile + y) / 255.0;
        ink.push_back(sum / (kTile * kTile));
      }
    return ink;
  };
  auto shot = w.CaptureUntil("canvas", [&](const host::RasterImage& image) {
    return Correlation(canvasTiles(image), want) > 0.9;
  }, true);
  if (!Check(shot != nullptr, "captured the canvas")) return;
  Check(Correlation(canvasTiles(*shot), want) > 0.9,
        "the canvas's ink per tile follows the image's density (correlation " +
            std::to_string(Correlation(canvasTiles(*shot), want)) + ")");
  // The image shows through between the dots: the dots themselves are
  // black at the centres of the ten largest (their paths' extents).
  CheckLargestDotsBlack(screen, w, *shot, "opened");

  // The PDF export: qpdf's check, pdftoppm's ink per tile, the dots counted.
  const std::string pdf = gDir + "/screened.pdf";
  {
    XFileReader out;
    SizedBlock block = nullptr;
    out.AttachHandle(&block);
    Check(WritePDFExport(doc, &out) == kExportWritten, "exported the PDF");
    const int64_t n = out.GetMemoryPosition();
    FILE* f = fopen(pdf.c_str(), "wb");
    if (f != nullptr && n > 0) fwrite(block, 1, size_t(n), f);
    if (f != nullptr) fclose(f);
    out.AttachHandle(nullptr);
    DisposeBlock(block);
  }
  Shell("cp '" + pdf + "' program_screening.pdf");
  Check(Shell("qpdf --check '" + pdf + "'") == 0, "qpdf checks the PDF");
  if (Check(Shell("pdftoppm -r 72 -gray -singlefile '" + pdf + "' '" + gDir + "/page'") == 0, "pdftoppm ran")) {
    int width = 0, height = 0;
    std::vector<unsigned char> grey;
    if (Check(testsupport::ReadPGM(gDir + "/page.pgm", &width, &height, &grey) && width == 300 && height == 200,
              "pdftoppm's page is 300 x 200")) {
      // The page's origin is its centre; the image's top-left in pixels.
      const int x0 = static_cast<int>(std::lround(left + 150)), y0 = static_cast<int>(std::lround(100 - top));
      std::vector<double> ink;
      for (int32_t ty = 0; ty < kSide / kTile; ++ty)
        for (int32_t tx = 0; tx < kSide / kTile; ++tx) {
          double sum = 0;
          for (int32_t y = 0; y < kTile; ++y)
            for (int32_t x = 0; x < kTile; ++x) {
              const int px = x0 + tx * kTile + x, py = y0 + ty * kTile + y;
              if (px >= 0 && py >= 0 && px < width && py < height)
                sum += (255 - grey[size_t(py) * size_t(width) + size_t(px)]) / 255.0;
            }
          ink.push_back(sum / (kTile * kTile));
        }
      Check(Correlation(ink, want) > 0.9, "pdftoppm's ink per tile follows the image's density (correlation " +
                                              std::to_string(Correlation(ink, want)) + ")");
    }
  }
  // Each dot is a closed path of its own: the path starts ("m") in the
  // uncompressed page's content stream.
  if (Check(Shell("qpdf --qdf --object-streams=disable '" + pdf + "' '" + gDir + "/plain.pdf'") == 0,
            "qpdf wrote the plain PDF")) {
    const std::string counted = gDir + "/count.txt";
    const std::string count = "grep -a -c ' m$' '" + gDir + "/plain.pdf' > '" + counted + "'";
    Check(std::system(count.c_str()) == 0, "counted the paths");
    const long paths = std::strtol(FileBytes(counted).c_str(), nullptr, 10);
    Check(paths == dots, "the PDF holds " + std::to_string(paths) + " dot paths, the dot count is " +
                             std::to_string(dots));
  }

  // The screening expert comes forward for 5367.
  gApplication->DoCommand(5367);
  Check(gScreeningExpert != nullptr && Until([&] {
          return gScreeningExpert->GetWindow() != nullptr && Host(gScreeningExpert->GetWindow())->IsMapped();
        }, 10),
        "5367 brought the screening expert forward");
  if (gScreeningExpert == nullptr || gScreeningExpert->GetWindow() == nullptr) return;
  CWindow* expertWindow = gScreeningExpert->GetWindow();
  // At the left, clear of the canvas's page (the floating windows stay above
  // the document's window).
  expertWindow->MoveWindowTo(10, 40);

  // The screen object inspected: the General tab hands it to the expert.
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 600);
  inspector->InspectElement(screen, 0);
  inspector->SelectWindow();
  if (!Check(Until([&] {
               return inspector->GetInspectedElement() == screen && Host(inspectorWindow)->IsMapped();
             }),
             "the screen object is inspected, the inspector shown"))
    return;
  XTabGeneral* tab = inspector->GetGeneralTab();
  const ScreeningExpertViews& v = gScreeningExpert->GetViews();
  if (!Check(Until([&] { return v.cellSizeField->IsEnabled() && FieldValue(v.cellSizeField) == 4; }, 10),
             "the expert shows the inspected object (cell size \"" + FieldText(v.cellSizeField) + "\")"))
    return;
  auto undoCount = [&] { return doc->itsUndoStack != nullptr ? doc->itsUndoStack->GetCount() : 0; };
  auto settled = [&] { return !doc->IsRecalcJobBusy() && screen->NeedsRecalc == 0; };

  // A threshold typed in the General tab with Return: the expert's field
  // shows it, stored by one undo step.
  int32_t undoBefore = undoCount();
  if (!TypeWithReturn(inspectorWindow, tab->itsScreenPercentText, "70", "General tab's threshold",
                      [&] { return screen->Screen_Threshold == 70 && settled(); }))
    return;
  Check(undoCount() == undoBefore + 1,
        "one undo step for the threshold (" + std::to_string(undoCount() - undoBefore) + ")");
  Check(Until([&] { return FieldValue(v.thresholdField) == 70; }, 10),
        "the expert's threshold field shows 70 (\"" + FieldText(v.thresholdField) + "\")");

  // The cell size typed in the expert with Return: one undo step, the pass
  // runs again, the canvas draws the new dots; the threshold typed in the
  // tab is kept by this apply.
  const int64_t dotsBefore = screen->itsReserved64;
  undoBefore = undoCount();
  if (!TypeWithReturn(expertWindow, v.cellSizeField, "6", "expert's cell size", [&] {
        return std::fabs(screen->Screen_CellSize - 6) < 1e-9 && settled() && screen->itsReserved64 > 0 &&
               screen->itsReserved64 != dotsBefore;
      }))
    return;
  Check(undoCount() == undoBefore + 1,
        "one undo step for the expert's cell size (" + std::to_string(undoCount() - undoBefore) + ")");
  Check(screen->Screen_Threshold == 70 && screen->Screen_DitherType == 4,
        "the expert's apply keeps the tab's threshold and the dithering");
  Check(screen->itsReserved64 < dotsBefore, "a larger cell makes fewer dots (" +
                                                std::to_string(screen->itsReserved64) + " after " +
                                                std::to_string(dotsBefore) + ")");
  doc->GetWindow()->Select();
  auto again = w.CaptureUntil("canvas_cell6", [&](const host::RasterImage& image) {
    return Correlation(canvasTiles(image), want) > 0.9;
  }, true);
  if (Check(again != nullptr, "captured the canvas after the expert's apply")) {
    Check(Correlation(canvasTiles(*again), want) > 0.9, "the new dots still follow the image's density");
    CheckLargestDotsBlack(screen, w, *again, "after the expert's cell size");
  }

  // A setting only the tab edits (the minimum dot) typed with the expert
  // present: stored once, the expert's fields as they were.
  std::vector<std::string> expertFields;
  const std::vector<XLiveText*> fields = {v.cellSizeField, v.centreXField, v.centreYField, v.angleField,
                                          v.dotGainField,  v.whiteField,   v.blackField,   v.thresholdField,
                                          v.seedField,     v.dotLimitField};
  // The document's window, made active for the capture, had the inspector
  // follow its (empty) selection: the object is inspected again.
  inspector->InspectElement(screen, 0);
  inspector->SelectWindow();
  if (!Check(Until([&] { return inspector->GetInspectedElement() == screen && tab->itsScreenMinDotText->IsShownOnScreen(); }),
             "the screen object is inspected again"))
    return;
  for (XLiveText* f : fields) expertFields.push_back(FieldText(f));
  undoBefore = undoCount();
  if (!TypeWithReturn(inspectorWindow, tab->itsScreenMinDotText, "1.5", "General tab's minimum dot",
                      [&] { return std::fabs(screen->Screen_MinDotSize - 1.5) < 1e-9 && settled(); }))
    return;
  Check(undoCount() == undoBefore + 1,
        "one undo step for the minimum dot (" + std::to_string(undoCount() - undoBefore) + ")");
  for (size_t i = 0; i < fields.size(); ++i)
    Check(FieldText(fields[i]) == expertFields[i], "the expert's field " + std::to_string(i) + " kept \"" +
                                                        expertFields[i] + "\" (it reads \"" +
                                                        FieldText(fields[i]) + "\")");
  Check(std::fabs(screen->Screen_CellSize - 6) < 1e-9 && screen->Screen_Threshold == 70,
        "the tab's apply keeps the expert's cell size and the threshold");

  expertWindow->Select();
  expertWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(expertWindow)->GetXWindowId(), "program_screening_expert.png");
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), "program_screening_inspector.png");
  gScriptEnded = true;
}

int RunScreenedPhoto(const std::string& dir) {
  static std::string path;
  path = dir + "/screened.spl";
  ProgramHooks hooks;
  hooks.beforeRun = [&] {
    WriteScreenedPhoto(dir);
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      ScreenedPhotoScript();
      host::StopMainLoop();
    }, 0);
    once->Install(0, 0.1, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  std::string name = "spirelle";
  char* argv[] = {name.data(), path.data(), nullptr};
  const int status = ProgramMain(2, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(ScreeningInTheProgram, AScreenObjectOverAPlacedPhotoDrawsDotsThatFollowItsDensity) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  if (Shell("command -v qpdf && command -v pdftoppm") != 0) GTEST_SKIP() << "qpdf or pdftoppm missing";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunScreenedPhoto(gDir)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
