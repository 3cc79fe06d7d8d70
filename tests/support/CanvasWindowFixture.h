#pragma once
// What the tests of a canvas in a real window share: the gtk platform and
// the application started, a root view holding a ruler scroll pane around a
// canvas over a document of the given page, the window shown and activated,
// and the waits and conversions the tests drive it with. A fixture derives
// from testing::Test and from CanvasWindowHarness, fills the document
// between MakeCanvas and ShowWindow, and calls Close in its TearDown.
// Header only: the test support library does not link the host layer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "framework/Application.h"
#include "host/App.h"
#include "host/Bundle.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/Rulers.h"

namespace testsupport {

class CanvasWindowApp : public CApplication {
 public:
  void StartUp() override {}
};

// A black, round-joined and round-capped pen of the width, stroking and
// knocking out.
inline xPaintStyleObject BlackPen(double width) {
  xPaintStyleObject pen;
  pen.itsThickness = width;
  pen.itsPaintType = kPaintStroke;
  pen.itsLineJoin = 1;
  pen.itsLineCap = 1;
  pen.itsOverprintStroke = pen.itsOverprintFill = 0;
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  pen.itsStrokePaint->SetColor(&black);
  pen.itsFillPaint->SetColor(&black);
  return pen;
}

// A visible, enabled and previewed layer of the name drawing on the canvas,
// appended to the document, with no pending update.
inline XGodFather* AddCanvasLayer(XDoc* doc, XGPane* canvas, const std::string& name) {
  auto* layer = new XGodFather();
  layer->SetDocument(doc);
  xCFStringHandler text;
  text.AppendCString(name.c_str());
  layer->SetLayerName(&text);
  layer->itsCanvas = canvas;
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  layer->SetLayerPreview(1);
  doc->itsLayers->Append(layer);
  layer->NeedsRecalc = layer->NeedsRebuild = layer->NeedsRedraw = 0;
  return layer;
}

// A circle base of the width on the layer (hidden when not visible).
inline XBase* AddCircleBase(XGodFather* layer, double width, bool visible) {
  auto* base = new XBase();
  base->AttachToAncestor(layer, nullptr);
  base->SetKindCode(kKindBaseCircle);
  base->Width = base->Height = width;
  if (!visible) base->visible = 0;
  return base;
}

// A rosette of the frequency on the base, computed once by its curve and
// kept as a plain path stroked by a black pen of the width, with no pending
// update; its computed curve is copied out when asked. Check with
// ASSERT_NO_FATAL_FAILURE.
inline XCurve* AddStrokedRosette(XBase* base, int32_t frequency, double penWidth,
                                 CurveDataObject* computedOut = nullptr) {
  auto* rosette = new XCurve();
  rosette->SetKindCode(kKindCurveCycl);
  rosette->Freq = frequency;
  rosette->RastX = rosette->RastY = 12;
  rosette->AttachToAncestor(base, nullptr);
  EXPECT_EQ(rosette->RecalcCurveItself(rosette, 1, false), kRecalcDone);
  if (rosette->itsSplines.head == nullptr) {
    ADD_FAILURE() << "the rosette computed no path";
    return rosette;
  }
  CurveDataObject computed;
  computed.CopyFrom(rosette->itsSplines.head->itsFirstPath->GetCurveDataObject(1));
  rosette->DeleteSplines(false);
  const xPaintStyleObject pen = BlackPen(penWidth);
  *rosette->itsPaintStyle = pen;
  auto* path = new SplinePoints(rosette, 0, 1, &pen);
  path->SetMainCurve(&computed, true);
  path->UpdateBounds(rosette, nullptr);
  rosette->NewSplineFromPoints(path);
  rosette->NeedsRecalc = rosette->NeedsRebuild = rosette->NeedsRedraw = 0;
  rosette->DrawState = 0;
  if (computedOut != nullptr) computedOut->CopyFrom(&computed);
  return rosette;
}

// Runs a shell command on another thread while the window keeps handling
// its events, until the command is done and the condition holds.
inline bool RunWhilePumping(host::Platform& platform, const std::string& command,
                            const std::function<bool()>& condition) {
  std::atomic<bool> done{false};
  std::thread sender([&] {
    (void)std::system((command + " >/dev/null 2>&1").c_str());
    done = true;
  });
  const bool ok = PumpUntil(platform, [&] { return done.load() && condition(); });
  sender.join();
  return ok;
}

class CanvasWindowHarness {
 protected:
  // Starts the platform, the services and the application; empty when the
  // test can run here, else why it cannot (the caller skips).
  std::string Open(const std::string& identifier) {
    if (!DisplayForTests()) return "no display";
    if (RequestedScale() != 1) return "pixels compared at device scale 1";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) return "the display cannot be opened";
    host::BundleInfo info;
    info.name = "Spirelle Test";
    info.version = "1.0";
    info.identifier = identifier;
    host::SetBundleInfo(info);
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallAppearanceModule();
    app = std::make_unique<CanvasWindowApp>();
    app->FinishStartUp();
    InstallCanvasServices();
    GetCanvasSettings() = CanvasSettings{};
    return "";
  }

  // The root view of the window's size, the ruler scroll pane filling it,
  // the document of the page and its canvas in the pane's interior (made as
  // the class given, with XGPane's constructor).
  template <class Canvas = XGPane>
  Canvas* MakeCanvas(int width, int height, double pageWidth, double pageHeight, double margin) {
    root = std::make_unique<TestRootView>(width, height);
    root->fixedContentSize = false;
    scroll = new XRulerScrollPane(root.get(), nullptr, 1, width, height, 0, 0, kSizeStretches, kSizeStretches, true,
                                  true, 0, false);
    IntRect interior;
    scroll->GetInterior(&interior);
    doc = std::make_unique<XDoc>();
    doc->itsDocSetup->itsWidth = pageWidth;
    doc->itsDocSetup->itsHeight = pageHeight;
    doc->itsDocSetup->itsPreviewMargins = margin;
    auto* made = new Canvas(scroll, nullptr, interior.right - interior.left, interior.bottom - interior.top,
                            interior.left, interior.top, kSizeStretches, kSizeStretches, pageWidth, pageHeight,
                            margin, 10, doc.get(), nullptr);
    canvas = made;
    scroll->SetPanorama(canvas);
    doc->itsPanes.canvas = canvas;
    return made;
  }

  // The window made, shown, mapped and activated with the canvas as its
  // target; the canvas's first drawing awaited.
  void ShowWindow(const std::string& title) {
    root->CreateNSView();
    auto* bridge = static_cast<XNSView*>(root->GetOwnNSView());
    ASSERT_NE(bridge, nullptr);
    view = static_cast<host::gtk::GtkNativeView*>(bridge->GetHostView());
    window = std::make_unique<host::gtk::NativeViewWindow>(view, title.c_str());
    window->Show();
    ASSERT_TRUE(PumpUntil(*platform, [&] { return window->IsMapped(); }));
    canvas->BecomeTarget();
    (void)std::system(("xdotool windowactivate --sync " + std::to_string(window->GetXWindowId()) +
                       " >/dev/null 2>&1").c_str());
    Settle();
  }

  // Everything made undone, the services uninstalled; what the fixture
  // must let go of once the document's jobs are done and before the window
  // goes (an inspector, say) in the callback.
  void Close(const std::function<void()>& beforeWindow = nullptr) {
    if (doc != nullptr) {
      doc->WaitUntilIdle();
      doc->itsPanes.canvas = nullptr;
    }
    if (beforeWindow) beforeWindow();
    window.reset();
    root.reset();
    doc.reset();
    app.reset();
    GetCanvasSettings() = CanvasSettings{};
    InstallAppearanceServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    platform.reset();
  }

  // Lets the canvas finish its drawing.
  void Settle() {
    canvas->Refresh();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
    while (doc->IsCanvasJobBusy() && std::chrono::steady_clock::now() < deadline) platform->DispatchPending();
    EXPECT_TRUE(PumpUntil(*platform, [&] {
      platform->DispatchPending();
      return canvas->itsLastDraw.documentShown || canvas->itsLastDraw.composedShown;
    }));
    canvas->Refresh();
    for (int i = 0; i < 20; ++i) platform->DispatchPending();
  }

  // The window pixel of a document point.
  IntPoint WindowPixel(double x, double y) {
    IntPoint frame;
    canvas->DocumentToFramePoint(&frame, x, y);
    return canvas->PaneToWindowPoint(frame);
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<CanvasWindowApp> app;
  std::unique_ptr<TestRootView> root;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<host::gtk::NativeViewWindow> window;
  host::gtk::GtkNativeView* view = nullptr;
  XRulerScrollPane* scroll = nullptr;
  XGPane* canvas = nullptr;
};

}  // namespace testsupport
