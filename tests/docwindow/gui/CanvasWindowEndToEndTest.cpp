// The real program with a native rosette named on its command line, in a
// child process on a display with a window manager (with_wm.sh under
// xvfb-run): the canvas of the opened document shows, tile by tile, the ink
// of the canvas's page bitmap and of its PDF export rendered by pdftoppm;
// the ruler corners and the information bar stand at their places; the pointer moved
// by xdotool over the canvas changes the bar's x and y; command 4107 gives
// the canvas a window of its own, whose activation keeps the document
// window active, and a third window takes the activation from both.
// Captures stay in the working folder. Skipped without a display.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "canvas/Canvas.h"
#include "canvas/GraphicsWindowDirector.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/DocumentText.h"
#include "docwindow/DocWindowBuilder.h"
#include "docwindow/InformPane.h"
#include "docwindow/RulerCorner.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "document/DocInfoRecord.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "output/ExportDispatch.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "platform/OffscreenWorld.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"
#include "widgets/Rulers.h"
#include "widgets/StringText.h"

extern char** environ;

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
void Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
}

int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A page of 300 x 200 points with a margin of 20 and a rosette of nine
// loops on a circle of 80, stroked 1.5 points black.
void WriteRosetteDocument(const std::string& path) {
  XDoc doc;
  doc.itsDocSetup->itsWidth = 300;
  doc.itsDocSetup->itsHeight = 200;
  doc.itsDocSetup->itsPreviewMargins = 20;
  doc.itsDocInfo.PageZoom = 100;
  // The painted view (the outline view draws one-pixel lines).
  doc.itsDocInfo.ShowPreview = 0;
  auto* layer = new XGodFather();
  layer->SetDocument(&doc);
  xCFStringHandler name;
  name.AppendCString("Rosette");
  layer->SetLayerName(&name);
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  layer->SetLayerPreview(1);
  auto* base = new XBase();
  base->AttachToAncestor(layer, nullptr);
  base->SetType(kKindBaseCircle);
  base->Width = base->Height = 80;
  base->visible = 0;
  auto* rosette = new XCurve();
  rosette->AttachToAncestor(base, nullptr);
  rosette->SetType(kKindCurveCycl);
  rosette->Freq = 9;
  rosette->RastX = rosette->RastY = 12;
  xPaintStyleObject& pen = *rosette->itsPaintStyle;
  pen.itsThickness = 1.5;
  pen.itsPaintType = kPaintStroke;
  pen.itsLineJoin = pen.itsLineCap = 1;
  pen.itsOverprintStroke = pen.itsOverprintFill = 0;
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  pen.itsStrokePaint->SetColor(&black);
  doc.itsLayers->Append(layer);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  Check(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "the rosette was saved");
}

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

XDoc* TheDocument() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) return doc;
  return nullptr;
}

std::string TextOf(XStringText* label) {
  xCFStringHandler text;
  if (label != nullptr) label->CopyText(&text, 1);
  return text.GetCFString().ToUTF8();
}

// Darkness 0 (paper) to 255 of a capture pixel.
int Darkness(const host::RasterImage& image, int x, int y) {
  const testsupport::Rgb c = testsupport::PixelAt(image, x, y);
  return 255 - std::min({c.r, c.g, c.b});
}

class ThirdDirector : public CDirector {
 public:
  ThirdDirector() : CDirector(gApplication, false) {}
};

struct Script {
  std::string dir, rosettePath;
  int step = 0;
  double waitUntil = 0;
  XDoc* doc = nullptr;
  std::string xBefore, yBefore;
  ThirdDirector* third = nullptr;
  CWindow* thirdWindow = nullptr;

  bool Waiting() const { return host::MonotonicSeconds() < waitUntil; }
  void Wait(double seconds) { waitUntil = host::MonotonicSeconds() + seconds; }

  // The view pixel of a document point in the capture of the document window.
  void CapturePoint(double x, double y, int* px, int* py) {
    XGPane* canvas = doc->itsPanes.canvas;
    IntPoint frame;
    canvas->DocumentToFramePoint(&frame, x, y);
    const IntPoint window = canvas->PaneToWindowPoint(frame);
    const int bar = static_cast<int>(Host(doc->GetWindow())->GetMenuBarHeight());
    *px = window.h;
    *py = window.v + bar;
  }

  void ComparePage() {
    const std::string shot = dir + "/canvas.png";
    const std::string shotCopy = "endtoend_canvas.png";
    Check(testsupport::Capture(Host(doc->GetWindow())->GetXWindowId(), shot), "captured the window");
    testsupport::Capture(Host(doc->GetWindow())->GetXWindowId(), shotCopy);
    const std::unique_ptr<host::RasterImage> image = host::ReadPngFile(shot);
    Check(image != nullptr, "read the capture");
    if (!image) return;
    // The document's PDF export, rendered by pdftoppm at 72 dpi in grey.
    CFileSystemObject pdf;
    const std::string pdfPath = dir + "/page.pdf";
    pdf.SetFromPOSIXPath(pdfPath.c_str());
    {
      XFileReader out;
      SizedBlock block = nullptr;
      out.AttachHandle(&block);
      Check(WritePDFExport(doc, &out) == kExportWritten, "exported the PDF");
      const int64_t n = out.GetMemoryPosition();
      FILE* f = fopen(pdfPath.c_str(), "wb");
      if (f != nullptr && n > 0) fwrite(block, 1, size_t(n), f);
      if (f != nullptr) fclose(f);
      out.AttachHandle(nullptr);
      DisposeBlock(block);
    }
    Check(Run({"pdftoppm", "-r", "72", "-gray", "-singlefile", pdfPath, dir + "/page"}) == 0, "pdftoppm ran");
    Run({"cp", pdfPath, "endtoend_page.pdf"});
    // The canvas's own page bitmap of the document, in grey.
    std::vector<unsigned char> bitmapGrey;
    {
      std::unique_ptr<u_XGWorld> bitmap(doc->itsPanes.canvas->RenderPageBitmap(72));
      Check(bitmap != nullptr && bitmap->GetWidth() == 300 && bitmap->GetRows() == 200, "the page bitmap");
      if (bitmap == nullptr || bitmap->GetWidth() != 300 || bitmap->GetRows() != 200) return;
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
          const uint8_t* q = bitmap->GetPixels() + size_t(y) * bitmap->GetRowBytes() + size_t(x) * 4;
          bitmapGrey.push_back(std::min({q[1], q[2], q[3]}));
        }
    }
    int width = 0, height = 0;
    std::vector<unsigned char> grey;
    Check(testsupport::ReadPGM(dir + "/page.pgm", &width, &height, &grey), "read pdftoppm's page");
    Check(width == 300 && height == 200, "the page is 300 x 200");
    if (width != 300 || height != 200) return;
    int left = 0, top = 0;
    CapturePoint(-150, 100, &left, &top);  // the page's top left
    Check(left >= 0 && top >= 0 && left + 300 <= image->width && top + 200 <= image->height,
          "the page lies in the capture at " + std::to_string(left) + ", " + std::to_string(top));
    if (left < 0 || top < 0 || left + 300 > image->width || top + 200 > image->height) return;
    // 8 x 8 tiles inside the page frame (2 pixels in from each side).
    auto compare = [&](const std::vector<unsigned char>& reference, double inkOnScreen, int* inkedOut,
                       std::string* whereOut) {
      int inked = 0;
      double worst = 0;
      for (int ty = 0; ty < 24; ++ty)
        for (int tx = 0; tx < 37; ++tx) {
          double ours = 0, theirs = 0;
          for (int y = 2 + ty * 8; y < 2 + ty * 8 + 8; ++y)
            for (int x = 2 + tx * 8; x < 2 + tx * 8 + 8; ++x) {
              ours += Darkness(*image, left + x, top + y) / 255.0 / inkOnScreen;
              theirs += (255 - reference[static_cast<size_t>(y) * width + x]) / 255.0;
            }
          ours /= 64, theirs /= 64;
          if (theirs > 0.02) ++inked;
          if (std::fabs(ours - theirs) > worst) {
            worst = std::fabs(ours - theirs);
            if (whereOut) *whereOut = std::to_string(tx) + ", " + std::to_string(ty);
          }
        }
      if (inkedOut) *inkedOut = inked;
      return worst;
    };
    int inked = 0;
    std::string where;
    const double worst = compare(bitmapGrey, 1, &inked, &where);
    Check(worst <= 0.05, "the view's ink per tile within 5 % of the page bitmap (worst " + std::to_string(worst) +
                             " at tile " + where + ")");
    Check(inked > 100, "the rosette crosses " + std::to_string(inked) + " tiles");
    // Against the PDF the view's darkness counts in units of the pen's own
    // ink on screen: the colour-managed screen shows 100 % K as the dark grey
    // that process black prints as, where pdftoppm's grey page takes it as
    // full black (DeviceCMYK to grey: 1 - min(1, 0.3 c + 0.59 m + 0.11 y + k)).
    // What is compared is where the ink lies, and how much of each tile.
    XElement* base = doc->itsLayers->GetItem(1)->itsNextDrawn;
    const xColorObj* ink = base->itsNextDrawn->itsPaintStyle->itsStrokePaint->itsColor;
    double r = 0, g = 0, b = 0;
    if (ink != nullptr) ink->GetScreenRGB(&r, &g, &b, false);
    const double inkOnScreen = 1 - std::min({r, g, b});
    Check(inkOnScreen > 0.5, "the pen's black shows dark on screen (" + std::to_string(inkOnScreen) + ")");
    if (inkOnScreen <= 0.5) return;
    int pdfInked = 0;
    std::string pdfWhere;
    const double pdfWorst = compare(grey, inkOnScreen, &pdfInked, &pdfWhere);
    Check(pdfWorst <= 0.05, "the view's ink per tile within 5 % of pdftoppm's page (worst " +
                                std::to_string(pdfWorst) + " at tile " + pdfWhere + ")");
    Check(pdfInked > 100, "the PDF's rosette crosses " + std::to_string(pdfInked) + " tiles");
  }

  void CheckPlaces() {
    const docwindow::DocWindowPaneSet* p = docwindow::FindDocumentWindowPanes(doc);
    Check(p != nullptr && p->informPane != nullptr, "the window has its information pane");
    if (p == nullptr || p->informPane == nullptr) return;
    Check(doc->itsPanes.canvas->itsInformPane == p->informPane, "the canvas keeps the information pane");
    // The bar's labels lie in the information bar, the first after its
    // buttons.
    IntRect bar, label;
    p->infoBar->GetFrame(&bar);
    bar = p->infoBar->PaneToWindowRect(bar);
    XStringText* x = p->informPane->GetLabel(1);
    x->GetFrame(&label);
    label = x->PaneToWindowRect(label);
    Check(label.top >= bar.top && label.bottom <= bar.bottom && label.left >= bar.left + 200,
          "the x label lies in the bar after its buttons");
    // The corners in the ruler scroll pane's corners, 20 square.
    IntRect rulers;
    p->rulers->GetFrame(&rulers);
    rulers = p->rulers->PaneToWindowRect(rulers);
    for (int32_t code = 0; code < 4; ++code) {
      auto* corner = dynamic_cast<XRulerCorner*>(p->rulers->GetCorner(code));
      // The rulers shown are the top and the left ones: only their corner shows.
      Check(corner != nullptr && corner->IsVisible() == (code == 0),
            "corner " + std::to_string(code) + (code == 0 ? " shown" : " hidden with its rulers"));
      if (corner == nullptr) continue;
      IntRect f;
      corner->GetFrame(&f);
      f = corner->PaneToWindowRect(f);
      Check(f.right - f.left == 20 && f.bottom - f.top == 20, "corner " + std::to_string(code) + " is 20 square");
      const bool leftSide = code == 0 || code == 2, topSide = code == 0 || code == 1;
      Check(leftSide ? f.left == rulers.left : f.right <= rulers.right,
            "corner " + std::to_string(code) + " on its side");
      Check(topSide ? f.top == rulers.top : f.bottom <= rulers.bottom,
            "corner " + std::to_string(code) + " at its end");
    }
  }

  void MovePointer(double x, double y) {
    int px = 0, py = 0;
    CapturePoint(x, y, &px, &py);
    const std::string xid = std::to_string(Host(doc->GetWindow())->GetXWindowId());
    Run({"xdotool", "mousemove", "--window", xid, std::to_string(px), std::to_string(py)});
  }

  void Tick() {
    switch (step) {
      case 0: {  // the document's window is up and its rosette computed
        doc = TheDocument();
        if (doc == nullptr || doc->GetWindow() == nullptr || !Host(doc->GetWindow())->IsMapped()) return;
        // The splines are read once the recalculation (started from here,
        // on the main thread) has finished making them.
        if (doc->IsRecalcJobBusy()) return;
        XElement* base = doc->itsLayers->GetCount() > 0 ? doc->itsLayers->GetItem(1)->itsNextDrawn : nullptr;
        XElement* rosette = base != nullptr ? base->itsNextDrawn : nullptr;
        if (rosette == nullptr || rosette->itsSplines.head == nullptr) return;
        // The whole canvas at 100 %.
        XGPane* canvas = doc->itsPanes.canvas;
        canvas->SetZoom(100, false, nullptr, nullptr);
        canvas->ScrollToDocumentPoint(-170, 120);
        canvas->InvalidateWholeView();
        Wait(2);
        ++step;
        return;
      }
      case 1:
        if (Waiting() || doc->IsCanvasJobBusy()) return;
        ComparePage();
        CheckPlaces();
        doc->GetWindow()->Select();
        MovePointer(-40, 30);
        Wait(0.5);
        ++step;
        return;
      case 2: {  // the bar shows the pointer's place; another place changes x and y
        if (Waiting()) return;
        const docwindow::DocWindowPaneSet* p = docwindow::FindDocumentWindowPanes(doc);
        xBefore = TextOf(p->informPane->GetLabel(1));
        yBefore = TextOf(p->informPane->GetLabel(2));
        MovePointer(60, -50);
        Wait(0.5);
        ++step;
        return;
      }
      case 3: {
        if (Waiting()) return;
        const docwindow::DocWindowPaneSet* p = docwindow::FindDocumentWindowPanes(doc);
        const std::string x = TextOf(p->informPane->GetLabel(1)), y = TextOf(p->informPane->GetLabel(2));
        Check(xBefore != x && yBefore != y, "the pointer changed the bar's x and y: " + xBefore + " " + yBefore +
                                                " -> " + x + " " + y);
        Check(x.find("60") != std::string::npos || x.find("59") != std::string::npos ||
                  x.find("61") != std::string::npos,
              "x near 60: " + x);
        doc->DoCommand(kDocCmdCanvasInWindow, nullptr);
        Wait(0.5);
        ++step;
        return;
      }
      case 4: {  // 4107: the canvas in a window of its own
        CWindow* graphics = doc->itsPanes.canvasWindow;
        if (graphics == nullptr || !Host(graphics)->IsMapped() || Waiting()) return;
        Check(dynamic_cast<XGrWindDirector*>(graphics->GetDirector()) != nullptr,
              "the canvas window's director is the graphics window director");
        Check(doc->itsDocInfo.TwoWindowsOn == 1, "the document's flag is on");
        graphics->Select();
        Wait(1);
        ++step;
        return;
      }
      case 5: {
        CWindow* graphics = doc->itsPanes.canvasWindow;
        if (Waiting() && !(graphics->IsActive() && doc->GetWindow()->IsActive())) return;
        Check(graphics->IsActive(), "the canvas window is active");
        Check(doc->GetWindow()->IsActive(), "the document window stays active with it");
        third = new ThirdDirector();
        IntRect content;
        SetIntRect(content, 0, 0, 200, 120);
        thirdWindow = new CWindow(content, kWindowKindDocument, true, 0, true, third, 31);
        thirdWindow->ShowWindow();
        thirdWindow->Select();
        Wait(1);
        ++step;
        return;
      }
      case 6: {
        CWindow* graphics = doc->itsPanes.canvasWindow;
        if (Waiting() && (graphics->IsActive() || doc->GetWindow()->IsActive())) return;
        Check(!graphics->IsActive(), "a third window deactivates the canvas window");
        Check(!doc->GetWindow()->IsActive(), "and the document window");
        ++step;
        break;
      }
      default:
        return;
    }
    host::StopMainLoop();
  }
};

Script gScript;

int RunProgram(const std::string& dir) {
  gScript.dir = dir;
  gScript.rosettePath = dir + "/rosette.spl";
  ProgramHooks hooks;
  hooks.beforeRun = [] {
    WriteRosetteDocument(gScript.rosettePath);
    auto* steps = new XEventTimer(false);
    steps->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) { gScript.Tick(); }, 0);
    steps->Install(0, 0.1, 0.1);
    auto* deadline = new XEventTimer(false);
    deadline->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      Check(false, "the script ran out of time at step " + std::to_string(gScript.step));
      host::StopMainLoop();
    }, 0);
    deadline->Install(0, 120, -1);
    for (XEventTimer* t : {steps, deadline}) gApplication->GetEventTimers()->Append(t);
  };
  std::string name = "spirelle", file = gScript.rosettePath;
  char* argv[] = {name.data(), file.data(), nullptr};
  const int status = ProgramMain(2, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScript.step == 7, "all steps ran");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(CanvasWindowEndToEnd, ARosetteOpenedFromItsFileShowsOnTheCanvasAndTheCanvasWindowFollows) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
