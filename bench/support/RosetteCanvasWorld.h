/*
 * Builds a ready-to-draw scene in its constructor and takes it down in its destructor, so a bench
 * needs only an instance and its spec. Start-up goes from the platform through the application and
 * canvas services to the document, window and canvas. The curves then hang under the layer and are
 * chained behind it in drawing order, all pointing at the one canvas. Teardown runs from the
 * document back to the platform.
 */
#pragma once
// A headless program with one document on a canvas, its one layer holding
// rosette curves of cubic segments stroked by a black round-joined pen, for
// the benches of the canvas's bitmaps and of the raster export. The curves'
// elements are marked up to date, so the benches measure drawing alone.
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/BenchOutput.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "foundation/PtrArray.h"
#include "foundation/Toolbox.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace benchsupport {

// With the defaults the scene has 200 * 500 = 100,000 cubics. The radius runs from 250 - 40 = 210
// to 250 + 40 = 290, so a rosette is at most 580 points across on the 600-point page. Neighbouring
// curves are turned by 360 / 13 / 200, about 0.14 degrees.
struct RosetteCanvasSpec {
  int32_t curves = 200;
  int32_t segments = 500;
  double page = 600;      // the square page's side in points
  double penWidth = 0.3;
  double radius = 250;    // the rosettes' mean radius and swing
  double swing = 40;
  int32_t lobes = 13;
};

class RosetteCanvasWorld {
 public:
  explicit RosetteCanvasWorld(const RosetteCanvasSpec& spec) {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<App>();
    app->FinishStartUp();
    InstallCanvasServices();

    doc = std::make_unique<XDoc>();
    doc->itsDocSetup->itsWidth = doc->itsDocSetup->itsHeight = spec.page;
    root = std::make_unique<Root>();
    canvas = std::make_unique<XGPane>(root.get(), nullptr, 400, 300, 0, 0, 0, 0, spec.page, spec.page, 0, 10,
                                      doc.get(), nullptr);
    doc->itsPanes.canvas = canvas.get();

    layer = new XGodFather();
    layer->SetDocument(doc.get());
    layer->SetLayerVisible(1);
    layer->SetLayerEnabled(1);
    layer->SetLayerPreview(1);
    doc->itsLayers->Append(layer);
    pen.itsThickness = spec.penWidth;
    pen.itsPaintType = kPaintStroke;
    pen.itsOverprintStroke = 0;
    pen.itsLineJoin = 1;  // round, as the anchors
    pen.itsLineCap = 1;
    xColorObj black;
    black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
    pen.itsStrokePaint->SetColor(&black);
    XElement* last = layer;
    for (int32_t k = 0; k < spec.curves; ++k) {
      auto* e = new XCurve();
      e->AttachToAncestor(layer, nullptr);
      *e->itsPaintStyle = pen;
      auto* path = new SplinePoints(e, 0, 1, &pen);
      path->SetMainCurve(RosetteCurveData(k, spec.curves, spec.segments, spec.radius, spec.swing, spec.lobes), false);
      path->UpdateBounds(e, nullptr);
      e->NewSplineFromPoints(path);
      curves.push_back(e);
    }
    // The chain runs layer, curve 0, curve 1 and so on, ended by the null below. With no curves
    // the layer is both head and tail.
    for (XElement* e : curves) last->itsNextDrawn = e, last = e;
    last->itsNextDrawn = nullptr;
    // Starts at the layer, so it too gets the canvas and cleared flags. This runs after the curves
    // are built, so whatever those steps left in the flags is overwritten.
    for (XElement* e = layer; e != nullptr; e = e->itsNextDrawn) {
      e->itsCanvas = canvas.get();
      e->NeedsRecalc = e->NeedsRebuild = e->NeedsRedraw = 0;
    }
  }
  ~RosetteCanvasWorld() {
    // The link is cut first because the canvas is owned by the unique_ptr here and goes only after
    // the document.
    doc->itsPanes.canvas = nullptr;
    doc.reset();
    canvas.reset();
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }
  // The platform is registered by address, so the world must stay where it was built.
  RosetteCanvasWorld(const RosetteCanvasWorld&) = delete;
  RosetteCanvasWorld& operator=(const RosetteCanvasWorld&) = delete;

  class App : public CApplication {
   public:
    void StartUp() override {}
  };
  // The window the canvas lives in.
  class Root : public CView {
   public:
    Root() : CView(nullptr, nullptr) { itsActive = true; }
    bool IsVisible() override { return true; }
    bool IsShownOnScreen() override { return true; }
    void GetFrame(IntRect* r) override { SetIntRect(*r, 0, 0, 800, 600); }
    void GetAperture(IntRect* r) override { GetFrame(r); }
    CView* GetWindowView() override { return this; }
  };

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<App> app;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<Root> root;
  std::unique_ptr<XGPane> canvas;
  XGodFather* layer = nullptr;
  std::vector<XElement*> curves;
  xPaintStyleObject pen;
};

}  // namespace benchsupport
