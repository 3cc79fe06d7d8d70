// A placed grey image in the General tab of the real program (the rosette
// file on its command line, a display with a window manager, xdotool as the
// person): an 8-bit grey TIFF of four patches written by ImageMagick is
// placed beside the rosette; a double click on its row in the layers list selects it and the inspector
// shows its layout with the thumbnail of its patches; 40 typed into the
// brightness field with Return commits one change, and the canvas's pixels
// over the patches take the tone mapping of the patches' greys computed by
// Python (the screen's scale of ink measured on the darkest patch before
// the edit); a second grey TIFF dragged from another program onto the well
// replaces the placed file, and the thumbnail shows it. Captures stay in
// the working folder. Skipped without a display.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/AppCommands.h"
#include "docwindow/LayersList.h"
#include "images/CorrectionSpline.h"
#include "images/PlacedImage.h"
#include "inspector/ImageWellPane.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "tools/CurvesAllPanes.h"
#include "tools/CurvesPane.h"
#include "tools/ImageKorrector.h"
#include "host/TextEntry.h"
#include "output/ArtworkImport.h"
#include "tests/inspector/gui/ProgramRosette.h"
#include "tests/support/SourcePaths.h"

extern char** environ;

namespace {

using namespace program_rosette;

std::string gDir;

// The four patches' greys (0 black, 255 white), 16 x 16 pixels each, left to
// right; the TIFF stores them as grey, the image as ink (255 - grey).
constexpr std::array<int, 4> kGreys = {0, 64, 128, 192};
constexpr int kPatch = 16;
// Where the image's centre goes on the page (clear of the rosette).
constexpr double kImageX = 90, kImageY = -60;
constexpr double kTypedBrightness = 40;

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[256];
  while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) pclose(pipe);
  return out;
}
bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The ink each patch keeps after the brightness, worked out by Python from
// the tone rule: ink d = 255 - grey, less brightness / 100 x 255, kept in
// 0 .. 255.
std::vector<double> ToneMappedInk(double brightness) {
  std::string greys;
  for (int g : kGreys) greys += std::to_string(g) + ",";
  const std::string program = "b=" + std::to_string(brightness) + "\nfor g in [" + greys +
                              "]:\n    print(min(255.0, max(0.0, (255 - g) - b / 100 * 255)))\n";
  const std::string path = gDir + "/tone.py";
  FILE* f = fopen(path.c_str(), "w");
  if (f != nullptr) {
    fputs(program.c_str(), f);
    fclose(f);
  }
  std::vector<double> ink;
  std::istringstream lines(Output("python3 " + path));
  for (double v; lines >> v;) ink.push_back(v);
  return ink;
}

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
std::vector<std::string> Type(CWindow* window, const std::string& text) {
  const std::string id = std::to_string(Host(window)->GetXWindowId());
  return {"xdotool", "windowfocus", "--sync", id, "sleep", "0.2", "key", "ctrl+a", "sleep", "0.1",
          "type", "--delay", "40", text};
}
bool HasKeyboard(XLiveText* field) {
  return gCommandTarget == field && field->GetNativeEntry() != nullptr && field->GetNativeEntry()->HasFocus();
}
std::string FieldText(XLiveText* field) {
  return field->GetNativeEntry() != nullptr ? field->GetNativeEntry()->GetText() : std::string("?");
}
bool Shown(CWindow* window) { return window != nullptr && Host(window)->IsMapped(); }

// Darkness 0 (paper) .. 255 of a capture pixel: the mean of its channels.
double Darkness(const host::RasterImage& image, std::pair<int, int> p) {
  const testsupport::Rgb c = testsupport::PixelAt(image, p.first, p.second);
  return 255 - (c.r + c.g + c.b) / 3.0;
}

// The centre of patch i in document points.
std::pair<double, double> PatchCentre(size_t i) {
  const double left = kImageX - kPatch * double(kGreys.size()) / 2;
  return {left + kPatch * (double(i) + 0.5), kImageY};
}

std::string FileOf(const XImage* image) {
  std::string path;
  if (image != nullptr && image->imageFile != nullptr) image->imageFile->GetPathString(&path);
  return path;
}

// The well's picture in the inspector's capture at fraction x of its width
// and half its height.
std::pair<int, int> WellPoint(XImagePicturePane* well, double x) {
  IntRect frame;
  well->GetFrame(&frame);
  return WindowPixelOf(well, int32_t((frame.right - frame.left) * x), (frame.bottom - frame.top) / 2);
}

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

void ImageScript() {
  Window w;
  w.name = "program_image";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr, "the program made the inspector")) return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 500);

  XImage* image = PlacePatches(w, inspector);
  if (image == nullptr) return;

  // Before the edit: ink shows as darkness in proportion; the darkest
  // patch gives the screen's scale.
  std::vector<std::pair<int, int>> probes;
  for (size_t i = 0; i < kGreys.size(); ++i) probes.push_back(w.Pixel(PatchCentre(i).first, PatchCentre(i).second));
  auto before = w.CaptureUntil("before", [&](const host::RasterImage& shot) { return Darkness(shot, probes[0]) > 100; },
                               true);
  if (!Check(before != nullptr && Darkness(*before, probes[0]) > 100, "the canvas shows the placed patches")) return;
  const double scale = Darkness(*before, probes[0]) / 255;
  for (size_t i = 0; i < kGreys.size(); ++i)
    Check(std::fabs(Darkness(*before, probes[i]) - scale * (255 - kGreys[i])) <= 4,
          "patch " + std::to_string(i) + " before the edit: darkness " + std::to_string(Darkness(*before, probes[i])));

  auto selectImage = [&] { return SelectImage(w, inspector, image); };
  if (!selectImage()) return;
  XTabGeneral* tab = inspector->GetGeneralTab();
  XLiveText* brightness = tab->itsBrightnessText;
  XImagePicturePane* well = tab->itsImagePicture;
  Check(Until([&] { return brightness->IsShownOnScreen() && well->IsVisible(); }, 10),
        "the image layout shows the brightness field and the thumbnail");
  Check(!tab->itsFreqText->IsVisible() && !tab->itsTransparencyText->IsVisible(),
        "no curve rows and no transparency row outside a merge");

  // The thumbnail: the four patches, darkest at the left.
  inspectorWindow->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  const std::string thumbPath = w.name + "_inspector.png";
  testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), thumbPath);
  auto thumb = host::ReadPngFile(thumbPath);
  if (Check(thumb != nullptr, "captured the inspector")) {
    for (size_t i = 0; i < kGreys.size(); ++i) {
      const double d = Darkness(*thumb, WellPoint(well, (double(i) + 0.5) / double(kGreys.size())));
      Check(std::fabs(d - (255 - kGreys[i])) <= 24,
            "the thumbnail's patch " + std::to_string(i) + " darkness " + std::to_string(d));
    }
  }

  // 40 typed into the brightness field and Return: one change.
  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  if (!Check(RunWhilePumping(ClickAt(inspectorWindow, CentreOf(brightness)), [&] { return HasKeyboard(brightness); }),
             "the click gave the brightness field the keyboard"))
    return;
  if (!Check(RunWhilePumping(Type(inspectorWindow, "40"), [&] { return FieldText(brightness).rfind("40", 0) == 0; }),
             "40 typed into the brightness field (it reads \"" + FieldText(brightness) + "\")"))
    return;
  if (!Check(RunWhilePumping({"xdotool", "key", "Return"},
                             [&] {
                               return image->Brightness == kTypedBrightness && !w.doc->IsRecalcJobBusy() &&
                                      image->NeedsRecalc == 0;
                             }),
             "Return committed the brightness"))
    return;
  Check(undoCount() == undoBefore + 1, "one undo step");

  // A click beside everything ends the inspection (no handles drawn); the
  // canvas shows the patches at the tone the Python rule gives.
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(-140, 90)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click on the empty page ended the inspection"))
    return;
  const std::vector<double> ink = ToneMappedInk(kTypedBrightness);
  if (!Check(ink.size() == kGreys.size(), "Python gave the four patches' ink")) return;
  auto matches = [&](const host::RasterImage& shot) {
    for (size_t i = 0; i < kGreys.size(); ++i)
      if (std::fabs(Darkness(shot, probes[i]) - scale * ink[i]) > 4) return false;
    return true;
  };
  auto after = w.CaptureUntil("brightness", matches, true);
  if (!Check(after != nullptr, "captured the canvas")) return;
  for (size_t i = 0; i < kGreys.size(); ++i)
    Check(std::fabs(Darkness(*after, probes[i]) - scale * ink[i]) <= 4,
          "patch " + std::to_string(i) + " (grey " + std::to_string(kGreys[i]) + ") shows darkness " +
              std::to_string(Darkness(*after, probes[i])) + ", the tone rule " + std::to_string(scale * ink[i]));
  // The drop: inspected again, a second grey TIFF dragged from another
  // program onto the well replaces the placed file.
  if (!Check(selectImage() && Until([&] { return well->IsVisible(); }, 10), "a second double click on its row inspected the image"))
    return;
  const std::string second = gDir + "/dropped grey.tif";
  if (Check(Shell("convert -size 24x24 xc:'gray(96)' -depth 8 -type Grayscale -density 72 -units PixelsPerInch '" +
                  second + "'"),
            "ImageMagick wrote the dropped TIFF")) {
    const std::string program = testsupport::BuildPath("tests/platform/gui_file_drag_source");
    std::vector<const char*> argv = {program.c_str(), "700", "300", "20", second.c_str(), nullptr};
    pid_t helper = 0;
    Check(posix_spawn(&helper, program.c_str(), nullptr, nullptr, const_cast<char**>(argv.data()), environ) == 0,
          "the drag source started");
    std::string id;
    Until([&] {
      id = Output("xdotool search --onlyvisible --name 'file drag source' 2>/dev/null | head -1");
      id = id.substr(0, id.find('\n'));
      return !id.empty();
    });
    IntRect frame;
    well->GetFrame(&frame);
    const IntPoint to = well->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
    // The source comes above the document's window for the press, which
    // makes it the active window: the document then lets its inspection go
    // (a deactivated document's selection is not inspected). Once the drag
    // runs the document's window is activated again, the inspector shows the
    // selected image again, and the drag goes on to its well.
    const std::string docId = std::to_string(Host(w.doc->GetWindow())->GetXWindowId());
    std::string moves = "xdotool windowactivate --sync " + id + " mousemove --window " + id +
                        " 40 40 sleep 0.3 mousedown 1 sleep 0.2";
    const int fromX = 740, fromY = 340;
    for (int step = 1; step <= 3; ++step)
      moves += " mousemove " + std::to_string(fromX - 8 * step) + " " + std::to_string(fromY + 8 * step) + " sleep 0.08";
    moves += " windowactivate " + docId + " sleep 1";
    for (int step = 1; step <= 10; ++step)
      moves += " mousemove " + std::to_string(fromX + (to.h - fromX) * step / 10) + " " +
               std::to_string(fromY + (to.v - fromY) * step / 10) + " sleep 0.08";
    moves += " mousemove " + std::to_string(to.h + 2) + " " + std::to_string(to.v + 2) + " sleep 0.5 mouseup 1";
    bool lit = false;
    const bool replaced = RunWhilePumping({"sh", "-c", moves}, [&] {
      lit = lit || well->IsWellHighlighted();
      return FileOf(image) == second;
    }, 30);
    Check(replaced, "the dropped TIFF became the placed file (it is \"" + FileOf(image) + "\"; the drag source " + id +
                        ", the well " + (lit ? "lit" : "never lit") + " on the way to " + std::to_string(to.h) + ", " +
                        std::to_string(to.v) + ")");
    int status = 0;
    Until([&] { return waitpid(helper, &status, WNOHANG) == helper; }, 25);
    Check(image->GetColumns() == 24, "the image holds the dropped file's 24 columns");
    Check(Until([&] { return inspector->GetInspectedElement() == image && bool(well->GetImage()) &&
                             well->GetImage().GetWidth() > 0; }, 10),
          "the inspector shows the new picture");
    inspectorWindow->DisplayWindow(false);
    for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
    const std::string droppedPath = w.name + "_dropped.png";
    testsupport::Capture(Host(inspectorWindow)->GetXWindowId(), droppedPath);
    auto dropped = host::ReadPngFile(droppedPath);
    if (Check(dropped != nullptr, "captured the inspector after the drop")) {
      for (double x : {0.2, 0.5, 0.8}) {
        const double d = Darkness(*dropped, WellPoint(well, x));
        Check(std::fabs(d - (255 - 96)) <= 24, "the thumbnail shows the dropped grey (darkness " + std::to_string(d) + ")");
      }
    }
  }

  gScriptEnded = true;
}

// The value at x of the natural cubic spline through the points, worked out
// by Python from the spline's own equations (the three-point case: the
// middle second derivative from the continuity of slopes, none at the ends).
double NaturalSplineByPython(const std::vector<std::pair<double, double>>& p, double x) {
  std::string points;
  for (const auto& [px, py] : p) points += "(" + std::to_string(px) + "," + std::to_string(py) + "),";
  const std::string program =
      "p=[" + points + "]\nx=" + std::to_string(x) +
      "\n(x0,y0),(x1,y1),(x2,y2)=p\nh0=x1-x0\nh1=x2-x1\n"
      "m1=6*((y2-y1)/h1-(y1-y0)/h0)/(2*(h0+h1))\n"
      "def s(a,b,ya,yb,ma,mb,h,t):\n"
      "    return ma*(b-t)**3/(6*h)+mb*(t-a)**3/(6*h)+(ya/h-ma*h/6)*(b-t)+(yb/h-mb*h/6)*(t-a)\n"
      "print(repr(s(x0,x1,y0,y1,0,m1,h0,x) if x<=x1 else s(x1,x2,y1,y2,m1,0,h1,x)))\n";
  const std::string path = gDir + "/spline.py";
  FILE* f = fopen(path.c_str(), "w");
  if (f != nullptr) {
    fputs(program.c_str(), f);
    fclose(f);
  }
  return std::strtod(Output("python3 " + path).c_str(), nullptr);
}

// The placed patches with a curve through (0, 0), (0.5, 0.5), (1, 1):
// a double click on its row in the layers list inspects it; the image
// corrector comes forward and xdotool drags its middle point from 50 to 80
// per cent; the release commits one change, and the canvas's pixel over the
// 50 % patch takes the ink the new curve gives (the spline worked out by
// Python); Control+Z gives the pixel back.
void CorrectorScript() {
  Window w;
  w.name = "program_image_corrector";
  if (!OpenWindow(&w)) return;
  XElemDialoging* inspector = gElementInspector;
  if (!Check(inspector != nullptr && gImageKorrector != nullptr, "the program made the inspector and the corrector"))
    return;
  CWindow* inspectorWindow = inspector->GetWindow();
  inspectorWindow->MoveWindowTo(10, 500);
  XImage* image = PlacePatches(w, inspector);
  if (image == nullptr) return;
  {
    const int32_t state = w.doc->BeginChange();
    image->CorrectionSpline_Original = new XCorrectionSpline();
    const double points[] = {0, 0, 0.5, 0.5, 1, 1};
    image->CorrectionSpline_Original->SetPoints(points, 6);
    image->BuildToneTableAndHistogram();
    image->DetectLevels(1);
    image->MarkForRecalc();
    w.doc->EndChange(kChangeRefreshChanged, state);
  }
  Until([&] { return !w.doc->IsRecalcJobBusy() && image->NeedsRecalc == 0; });
  const size_t half = 2;  // the patch of grey 128: ink 127, 50 %
  const auto probe = w.Pixel(PatchCentre(half).first, PatchCentre(half).second);
  const auto black = w.Pixel(PatchCentre(0).first, PatchCentre(0).second);
  // The canvas before: the neutral curve leaves the ink as it is.
  auto before = w.CaptureUntil("before", [&](const host::RasterImage& shot) { return Darkness(shot, black) > 100; },
                               true);
  if (!Check(before != nullptr, "captured the canvas before the drag")) return;
  const double scale = Darkness(*before, black) / 255;
  const double inkBefore = Darkness(*before, probe);
  Check(std::fabs(inkBefore - scale * (255 - kGreys[half])) <= 4,
        "the 50 % patch before: darkness " + std::to_string(inkBefore));
  if (!SelectImage(w, inspector, image)) return;

  // The corrector forward, whole on the screen, showing the image's curve.
  gApplication->DoCommand(kCmdShowImageKorrector, nullptr);
  CWindow* corrector = gImageKorrector->GetWindow();
  corrector->MoveWindowTo(250, 60);  // over the cells, clear of the canvas
  XCurvesPane* graph = gImageKorrector->GetEditor()->GetGraph();
  if (!Check(Until([&] {
               return Shown(corrector) && Host(corrector)->GetContentRect().height >= gImageKorrector->GetContentHeight() &&
                      graph->IsEnabled();
             }),
             "the corrector came forward with its graph enabled"))
    return;
  XCorrectionSpline shown;
  gImageKorrector->GetEditor()->GetCurve(&shown);
  Check(shown.GetPointCount() == 3, "the corrector shows the image's three points");
  auto onGraph = [&](double x, double y) {
    int32_t h = 0, v = 0;
    graph->ValueToPanePoint(x, y, &h, &v);
    const IntPoint p = graph->PaneToWindowPoint(IntPoint{v, h});
    return std::pair<int, int>{p.h, p.v};
  };
  corrector->DisplayWindow(false);
  for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
  testsupport::Capture(Host(corrector)->GetXWindowId(), w.name + "_corrector_before.png");
  const auto from = onGraph(0.5, 0.5), to = onGraph(0.5, 0.8);
  auto undoCount = [&] { return w.doc->itsUndoStack != nullptr ? w.doc->itsUndoStack->GetCount() : 0; };
  const int32_t undoBefore = undoCount();
  const std::string id = std::to_string(Host(corrector)->GetXWindowId());
  std::vector<std::string> drag = {"xdotool", "mousemove", "--window", id, std::to_string(from.first),
                                   std::to_string(from.second), "sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
  for (int step = 1; step <= 5; ++step)
    for (const std::string& a : {std::string("mousemove"), std::string("--window"), id, std::to_string(from.first),
                                 std::to_string(from.second + (to.second - from.second) * step / 5),
                                 std::string("sleep"), std::string("0.1")})
      drag.push_back(a);
  for (const char* a : {"sleep", "0.2", "mouseup", "1"}) drag.push_back(a);
  auto middleY = [&] {
    double x = 0, y = 0;
    return image->CorrectionSpline_Original != nullptr && image->CorrectionSpline_Original->GetPoint(1, &y, &x) ? y
                                                                                                             : -1.0;
  };
  const double pixel = 1.0 / graph->GetPlotHeight();
  if (!Check(RunWhilePumping(drag,
                             [&] {
                               return std::fabs(middleY() - 0.8) <= pixel && !w.doc->IsRecalcJobBusy() &&
                                      image->NeedsRecalc == 0;
                             }),
             "the release committed the middle point at 80 % (it is " + std::to_string(middleY()) + ")"))
    return;
  Check(undoCount() == undoBefore + 1, "one undo step");
  testsupport::Capture(Host(corrector)->GetXWindowId(), w.name + "_corrector.png");

  // The canvas after: the 50 % patch's ink through the new curve.
  std::vector<std::pair<double, double>> points;
  for (int32_t i = 0; i < image->CorrectionSpline_Original->GetPointCount(); ++i) {
    double x = 0, y = 0;
    image->CorrectionSpline_Original->GetPoint(i, &y, &x);
    points.emplace_back(x, y);
  }
  if (!Check(points.size() == 3, "the committed curve has three points")) return;
  const double ink = 255 * NaturalSplineByPython(points, (255 - kGreys[half]) / 255.0);
  if (!Check(RunWhilePumping(ClickAt(w.doc->GetWindow(), w.Pixel(-140, 90)),
                             [&] { return inspector->GetInspectedElement() == nullptr; }),
             "a click on the empty page ended the inspection"))
    return;
  auto after = w.CaptureUntil("after", [&](const host::RasterImage& shot) {
    return std::fabs(Darkness(shot, probe) - scale * ink) <= 4;
  }, true);
  if (!Check(after != nullptr, "captured the canvas after the drag")) return;
  Check(std::fabs(Darkness(*after, probe) - scale * ink) <= 4,
        "the 50 % patch shows darkness " + std::to_string(Darkness(*after, probe)) + ", the new curve " +
            std::to_string(scale * ink));

  // Control+Z: the curve and the pixel as before.
  const std::string docId = std::to_string(Host(w.doc->GetWindow())->GetXWindowId());
  const int32_t n = undoCount();
  Check(RunWhilePumping({"xdotool", "windowactivate", "--sync", docId, "key", "ctrl+z"},
                        [&] { return undoCount() == n - 1 && std::fabs(middleY() - 0.5) < 1e-12; }),
        "Control+Z gave the image its curve back");
  auto undone = w.CaptureUntil("undone", [&](const host::RasterImage& shot) {
    return std::fabs(Darkness(shot, probe) - inkBefore) <= 2;
  }, true);
  Check(undone != nullptr && std::fabs(Darkness(*undone, probe) - inkBefore) <= 2,
        "Control+Z gave the 50 % patch its darkness back");
  gScriptEnded = true;
}

TEST(ProgramImageWindow, TheCorrectorsDragTonesTheCanvasOnceAndControlZRestoresIt) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, true, CorrectorScript)), ::testing::ExitedWithCode(0), "");
}

TEST(ProgramImageWindow, BrightnessTypedIntoAPlacedImageTonesTheCanvasAndADroppedTIFFReplacesItsFile) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  gDir = dir.Path().string();
  EXPECT_EXIT(std::exit(RunProgram(gDir, true, ImageScript)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
