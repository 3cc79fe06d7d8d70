// The gradient mixer in the real program, on a display with the openbox
// window manager, driven by xdotool: a document opened from the command
// line holds a square filled with the gradient swatch "Ramp" (red, green,
// blue at 0, 0.5 and 1); the element inspector's fill command (561) loads
// that gradient into the mixer and brings its window forward; the ramp's
// marker pixels lie where the ramp's geometry puts them; with the swatch
// link on, the middle stop is dragged with xdotool towards 0.8: while the
// button is held the mixer follows but the document's swatch does not, and
// after the release the swatch takes the new stop and the square on the
// canvas shows it. Then an option-drag (Alt held) moves a copy of that stop
// while the source stays, and letting go of Alt mid-drag removes the copy
// and moves the source; the window manager runs with a configuration that
// leaves Alt-drags to the program. Made page-relative with its guides on,
// the gradient's guides show on the document's canvas until the mixer's
// window closes. Every wait is for a condition with a deadline; the captures
// stay in the working folder. Skipped without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "canvas/Canvas.h"
#include "canvas/CanvasHandles.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "colourui/GradientControl.h"
#include "colourui/GradientMixerDirector.h"
#include "docfile/DocumentText.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/gtk/GtkWindow.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorCommands.h"
#include "platform/OffscreenWorld.h"
#include "platform/XNSWindow.h"
#include "widgets/Button.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

void Background(const std::string& command) {
  if (std::system(("timeout 30 " + command + " >/dev/null 2>&1 &").c_str()) != 0)
    Check(false, "started: " + command);
}

std::string At(const IntPoint& p) { return std::to_string(p.h) + " " + std::to_string(p.v); }

XDoc* FirstDocument() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) return doc;
  return nullptr;
}

xColorObj RGB(double r, double g, double b) {
  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, r, g, b);
  return c;
}

// The swatch: red, green, blue at 0, 0.5, 1, linear, object-relative.
void MakeRamp(xGradientObj* g) {
  g->DeleteStops();
  g->itsStops = new CPtrArray<xGradientColorPoint>();
  const xColorObj colours[3] = {RGB(1, 0, 0), RGB(0, 1, 0), RGB(0, 0, 1)};
  for (int i = 0; i < 3; ++i) g->itsStops->Append(new xGradientColorPoint(1, &colours[i], i * 0.5, 0.5));
  delete g->itsName;
  g->itsName = new xCFStringHandler();
  g->itsName->AppendCString("Ramp");
}

const xGradient_or_xColor* RampSwatch(XDoc* doc) {
  xCFStringHandler name;
  name.AppendCString("Ramp");
  return doc->FindSwatchByName(&name);
}

double MiddleStop(const xGradientObj* g) {
  return g != nullptr && g->GetStopCount() == 3 ? g->GetStop(2)->itsPosition : -1;
}

// The page picture's colour at the page's centre, where the square's middle
// lies.
testsupport::Rgb PageCentre(XDoc* doc) {
  std::unique_ptr<u_XGWorld> bitmap(doc->itsPanes.canvas->RenderPageBitmap(72));
  if (bitmap == nullptr || bitmap->GetWidth() == 0) return testsupport::Rgb{-1, -1, -1};
  const int32_t x = bitmap->GetWidth() / 2, y = bitmap->GetRows() / 2;
  const uint8_t* q = bitmap->GetPixels() + size_t(y) * bitmap->GetRowBytes() + size_t(x) * 4;
  return testsupport::Rgb{q[1], q[2], q[3]};
}

struct Script {
  int step = 0;
  double deadline = 0;
  XDoc* doc = nullptr;
  XBase* square = nullptr;
  testsupport::Rgb before{0, 0, 0};
  IntPoint from{0, 0}, to{0, 0};
  IntPoint onScreenCentre{0, 0};
  testsupport::Rgb onScreenBefore{0, 0, 0};
  double Now() { return host::MonotonicSeconds(); }
  void Fail(const std::string& what) {
    Check(false, what);
    Background("xdotool keyup alt mouseup 1");
    step = 9;
    host::StopMainLoop();
  }
  bool Waiting(bool done, const std::string& what) {
    if (done) return false;
    if (Now() > deadline) Fail(what);
    return true;
  }
  // The document window captured; the square is found as the box of its
  // pure red left edge and pure blue right edge in the window's right half
  // (the canvas; the lists at the left show the gradient too), and the colour at the
  // middle of that box is read (the box found once, before the drag).
  bool ShotCanvas(const std::string& path, IntPoint* centre, testsupport::Rgb* colour) {
    doc->GetWindow()->Refresh();
    for (int i = 0; i < 20; ++i) host::GetPlatform()->DispatchPending();
    if (!testsupport::Capture(Host(doc->GetWindow())->GetXWindowId(), path)) return false;
    auto shot = host::ReadPngFile(path);
    if (shot == nullptr) return false;
    if (centre->h == 0) {
      int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
      for (int y = 0; y < int(shot->height); ++y)
        for (int x = int(shot->width) / 2; x < int(shot->width); ++x) {
          const testsupport::Rgb c = testsupport::PixelAt(*shot, x, y);
          const bool red = c.r > 220 && c.g < 40 && c.b < 40, blue = c.b > 220 && c.r < 40 && c.g < 40;
          if (!red && !blue) continue;
          if (red) left = std::min(left, x);
          if (blue) right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      if (right < 0 || left > right) return false;
      *centre = IntPoint{(top + bottom) / 2, (left + right) / 2};
    }
    *colour = testsupport::PixelAt(*shot, centre->h, centre->v);
    return true;
  }
  XGradientMixerPane* Pane() { return gGradientMixer != nullptr ? gGradientMixer->GetPane() : nullptr; }
  // The ramp's point at position t and height y (pane coordinates), on the
  // screen.
  IntPoint RampPoint(double t, double y) {
    XGradientControl* ramp = Pane()->GetRamp();
    host::Rect r;
    ramp->GetRampRect(&r);
    return ramp->PaneToGlobalPoint(IntPoint{int32_t(std::lround(y)), int32_t(std::lround(r.x + t * r.width))});
  }

  void Tick() {
    if (deadline == 0) deadline = Now() + 30;
    switch (step) {
      case 0: {  // the document is up; its square is inspected, 561 loads its fill
        doc = FirstDocument();
        if (Waiting(doc != nullptr && doc->GetWindow() != nullptr && Host(doc->GetWindow())->IsMapped() &&
                        !doc->IsCanvasJobBusy() && gGradientMixer != nullptr && gElementInspector != nullptr,
                    "the document window and the mixer exist"))
          return;
        XGodFather* layer = doc->itsCurrentLayer;
        square = layer != nullptr && layer->itsDependants != nullptr
                     ? dynamic_cast<XBase*>(layer->itsDependants->GetItem(1))
                     : nullptr;
        if (square == nullptr) return Fail("the square was read");
        before = PageCentre(doc);
        Check(before.g > before.r + 100 && before.g > before.b + 100, "the square's middle starts green");
        // The name, named and link options on, as the state settings give them.
        XGradientMixerPane* pane = Pane();
        pane->itsOptions = pane->itsNamed = pane->itsLink = 1;
        pane->itsStopList = pane->itsDisclosure = 1;
        if (!ShotCanvas("gradient_mixer_canvas_before.png", &onScreenCentre, &onScreenBefore))
          return Fail("the square was found on the captured canvas");
        gElementInspector->InspectElement(square, 0);
        gElementInspector->DoCommand(inspector_commands::kEditFillPaint);
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 1: {  // the mixer shows the gradient with the link active
        CWindow* window = gGradientMixer->GetWindow();
        const xGradientObj* g = Pane()->GetGradient();
        if (Waiting(window != nullptr && Host(window)->IsMapped() && MiddleStop(g) == 0.5 &&
                        gGradientMixer->IsSwatchLinkActive() && gGradientMixer->GetSupervisor() == doc,
                    "561 loaded the fill into the shown mixer, linked, supervised by the document"))
          return;
        window->MoveWindowTo(60, 420);
        deadline = Now() + 10;
        ++step;
        return;
      }
      case 2: {  // the ramp's markers where its geometry puts them
        CWindow* window = gGradientMixer->GetWindow();
        IntRect content{0, 0, 0, 0};
        window->GetContentRect(&content);
        if (Waiting(content.left == 60 || Now() > deadline - 7, "the mixer moved")) return;
        window->Refresh();
        for (int i = 0; i < 20; ++i) host::GetPlatform()->DispatchPending();
        window->GetContentRect(&content);
        if (!testsupport::Capture(Host(window)->GetXWindowId(), "gradient_mixer_loaded.png"))
          return Fail("captured the mixer");
        auto shot = host::ReadPngFile("gradient_mixer_loaded.png");
        if (shot == nullptr) return Fail("read the capture");
        // Marker centres 3 above the ramp at left + p x width; their inner
        // discs (radius 3) hold the stops' colours; the ring (3 to 5) is
        // white.
        XGradientControl* ramp = Pane()->GetRamp();
        host::Rect r;
        ramp->GetRampRect(&r);
        const testsupport::Rgb expected[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (int i = 0; i < 3; ++i) {
          const double x = r.x + i * 0.5 * r.width, y = r.y - 3;
          const IntPoint g = ramp->PaneToGlobalPoint(IntPoint{int32_t(std::floor(y)), int32_t(std::floor(x))});
          const testsupport::Rgb centre = testsupport::PixelAt(*shot, g.h - content.left, g.v - content.top);
          Check(testsupport::Within(centre, expected[i], 40), "stop " + std::to_string(i) + "'s marker shows its colour");
          const IntPoint ring = ramp->PaneToGlobalPoint(IntPoint{int32_t(std::floor(y - 4)), int32_t(std::floor(x))});
          const testsupport::Rgb white = testsupport::PixelAt(*shot, ring.h - content.left, ring.v - content.top);
          Check(white.r > 200 && white.g > 200 && white.b > 200, "stop " + std::to_string(i) + "'s ring is white");
        }
        // The middle stop is pressed on its marker and dragged to 0.8, the
        // button kept down.
        from = RampPoint(0.5, r.y - 3);
        to = RampPoint(0.8, r.y + 8);
        std::string drag = "xdotool mousemove " + At(from) + " sleep 0.2 mousedown 1 sleep 0.2";
        for (int k = 1; k <= 6; ++k)
          drag += " mousemove " + At(IntPoint{from.v + (to.v - from.v) * k / 6, from.h + (to.h - from.h) * k / 6}) +
                  " sleep 0.05";
        Background(drag);
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 3: {  // while the button is down the mixer follows, the swatch does not
        const double shown = MiddleStop(Pane()->GetGradient());
        if (Waiting(std::fabs(shown - 0.8) < 0.01,
                    "the mixer's middle stop followed the drag (at " + std::to_string(shown) + ", tracking " +
                        std::to_string(Pane()->GetRamp()->IsTrackingActive()) + ", from " + At(from) + ")"))
          return;
        Check(Pane()->GetRamp()->IsTrackingActive(), "the ramp is still tracking");
        const xGradient_or_xColor* swatch = RampSwatch(doc);
        Check(swatch != nullptr && MiddleStop(swatch->itsGradient) == 0.5, "the swatch is not rewritten during the drag");
        Background("xdotool mouseup 1");
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 4: {  // released: the swatch and the square follow
        const xGradient_or_xColor* swatch = RampSwatch(doc);
        if (Waiting(swatch != nullptr && std::fabs(MiddleStop(swatch->itsGradient) - 0.8) < 0.01,
                    "the swatch took the stop after the release"))
          return;
        const testsupport::Rgb now = PageCentre(doc);
        if (Waiting(now.r > before.r + 60, "the square's middle turned towards red in the page's picture")) return;
        testsupport::Rgb shown{0, 0, 0};
        if (!ShotCanvas("gradient_mixer_canvas.png", &onScreenCentre, &shown)) return Fail("captured the canvas");
        const testsupport::Rgb atCentre = shown;
        if (Waiting(atCentre.r > onScreenBefore.r + 60, "the square's middle turned towards red on the screen")) return;
        Check(true, "the canvas shows the square in the new gradient");
        testsupport::Capture(Host(gGradientMixer->GetWindow())->GetXWindowId(), "gradient_mixer_dragged.png");
        // An option-drag: Alt held, the moved stop pressed and dragged to
        // 0.3, the button kept down.
        XGradientControl* ramp = Pane()->GetRamp();
        host::Rect r;
        ramp->GetRampRect(&r);
        from = RampPoint(MiddleStop(Pane()->GetGradient()), r.y - 3);
        to = RampPoint(0.3, r.y + 8);
        std::string drag = "xdotool keydown alt sleep 0.2 mousemove " + At(from) + " sleep 0.2 mousedown 1 sleep 0.2";
        for (int k = 1; k <= 6; ++k)
          drag += " mousemove " + At(IntPoint{from.v + (to.v - from.v) * k / 6, from.h + (to.h - from.h) * k / 6}) +
                  " sleep 0.05";
        Background(drag);
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 5: {  // the copy follows the pointer, the source stays
        const xGradientObj* working = Pane()->GetRamp()->GetWorkingGradient();
        const xGradientColorPoint* copy = Pane()->GetRamp()->GetTrackedStop();
        if (Waiting(working->GetStopCount() == 4 && copy != nullptr && std::fabs(copy->itsPosition - 0.3) < 0.01,
                    "the option-drag moved a copy (no window move took the Alt-drag)"))
          return;
        Check(Pane()->GetRamp()->GetCopiedFromStop() != nullptr &&
                  std::fabs(Pane()->GetRamp()->GetCopiedFromStop()->itsPosition - 0.8) < 0.01,
              "the source stop stays at 0.8");
        Check(Pane()->GetGradient()->GetStopCount() == 4, "the mixer shows four stops");
        // Alt let go, the pointer moved on: the copy goes, the source follows.
        Background("xdotool keyup alt sleep 0.2 mousemove " + At(IntPoint{to.v, to.h + 10}) + " sleep 0.1 mousemove " +
                   At(to));
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 6: {
        const xGradientObj* working = Pane()->GetRamp()->GetWorkingGradient();
        if (Waiting(working->GetStopCount() == 3 && Pane()->GetRamp()->GetCopiedFromStop() == nullptr &&
                        std::fabs(MiddleStop(Pane()->GetGradient()) - 0.3) < 0.01,
                    "letting go of Alt removed the copy and moved the source"))
          return;
        Background("xdotool mouseup 1");
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 7: {  // released: the swatch has the source stop at 0.3
        const xGradient_or_xColor* swatch = RampSwatch(doc);
        if (Waiting(swatch != nullptr && std::fabs(MiddleStop(swatch->itsGradient) - 0.3) < 0.01,
                    "the swatch took the option-drag's result"))
          return;
        testsupport::Capture(Host(gGradientMixer->GetWindow())->GetXWindowId(), "gradient_mixer_option_drag.png");
        // The page-relative section, for a person to look at: the page
        // button pressed as a click does.
        Pane()->GetPageButton()->SetValue(1);
        Pane()->DoCommand(kGradientPageRelative);
        Check(Pane()->GetGradient()->itsIsPageRelative == 1 && Pane()->GetSection(4)->IsVisible() &&
                  !Pane()->GetSection(3)->IsVisible(),
              "the page button shows the page section");
        deadline = Now() + 5;
        ++step;
        return;
      }
      case 8: {  // drawn once more, captured for a person to look at
        CWindow* window = gGradientMixer->GetWindow();
        window->Refresh();
        for (int i = 0; i < 20; ++i) host::GetPlatform()->DispatchPending();
        testsupport::Capture(Host(window)->GetXWindowId(), "gradient_mixer_page.png");
        // The guides on (668): the document in front shows the page
        // gradient's guides on its canvas.
        Pane()->DoCommand(kGradientGuides);
        Check(gGradientMixer->AreGuidesShown(), "the mixer shows guides for its page gradient");
        deadline = Now() + 15;
        step = 10;
        return;
      }
      case 10: {
        XGPane* canvas = doc->itsPanes.canvas;
        if (Waiting(canvas->itsHandleState[kGradientGuidesDrawn] == 1, "the canvas draws the gradient's guides"))
          return;
        testsupport::Capture(Host(doc->GetWindow())->GetXWindowId(), "gradient_mixer_guides.png");
        // The mixer closed (671): the canvas drops them.
        gGradientMixer->CloseWindow(gGradientMixer->GetWindow());
        deadline = Now() + 15;
        ++step;
        return;
      }
      case 11: {
        XGPane* canvas = doc->itsPanes.canvas;
        doc->GetWindow()->Refresh();
        if (Waiting(canvas->itsHandleState[kGradientGuidesDrawn] == 0 &&
                        canvas->itsHandleState[kGradientGuidesRequested] == 0,
                    "closing the mixer took the guides from the canvas"))
          return;
        step = 9;
        host::StopMainLoop();
        return;
      }
      default:
        return;
    }
  }
};

Script gScript;

int RunProgram(const std::string& dir) {
  static std::string path;
  path = dir + "/ramp.spl";
  ProgramHooks hooks;
  hooks.newDocumentAtStart = false;
  hooks.beforeRun = [] {
    {
      XDoc doc;
      auto* layer = new XGodFather();
      layer->SetDocument(&doc);
      doc.itsLayers->Append(layer);
      xGradientObj ramp;
      MakeRamp(&ramp);
      auto* swatch = new xGradient_or_xColor();
      swatch->SetGradient(&ramp);
      doc.itsSwatches->Append(swatch);
      auto* square = new XBase();
      square->AttachToAncestor(layer, nullptr);
      square->SetType(kKindBaseSquare);
      square->Width = square->Height = 200;
      square->visible = 1;
      xPaintStyleObject& style = *square->itsPaintStyle;
      style.itsPaintType = kPaintFill;
      style.itsOverprintStroke = style.itsOverprintFill = 0;
      style.itsFillPaint->SetGradient(&ramp);
      square->IsHeight = 1;
      CFileSystemObject file;
      file.SetFromPOSIXPath(path.c_str());
      Check(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "saved " + path);
    }
    auto* steps = new XEventTimer(false);
    steps->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) { gScript.Tick(); }, 0);
    steps->Install(0, 0.1, 0.1);
    auto* deadline = new XEventTimer(false);
    deadline->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      gScript.Fail("the script ran out of time at step " + std::to_string(gScript.step));
    }, 0);
    deadline->Install(0, 120, -1);
    for (XEventTimer* t : {steps, deadline}) gApplication->GetEventTimers()->Append(t);
  };
  std::vector<std::string> args = {"spirelle", path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = ProgramMain(int(args.size()), argv.data(), &hooks);
  Check(status == 0, "program status");
  Check(gScript.step == 9, "all steps ran");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(GradientMixerWindow, ADraggedStopReachesTheLinkedSwatchAndTheCanvasOnlyAtTheRelease) {
  if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
