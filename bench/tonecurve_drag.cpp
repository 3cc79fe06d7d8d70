// Speed of one drag step in the image corrector on a 4000 x 4000 8-bit
// placed image: the pointer moves the middle point (the graph's drag rule,
// the table's copy, the value fields), the graph is drawn again, and its 401
// goes to the element inspector, whose preview applies its tabs to its
// working copy (the General tab collects the corrector's curve into it and
// rebuilds its tone table), finds the copy changed and recalculates it (its
// gray step on every processor); the canvas's own redraw is left out (the
// bench pumps no events).
//
// The anchor: the image core alone, the same curve copied into an image of
// the same pixels on the same canvas, its tone table rebuilt and the same
// recalculation of its gray step on the same threads. The *Ratio benchmark
// alternates both and reports the median (goal 1.2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "bench/support/CanvasWindowWorld.h"
#include "foundation/MemBlock.h"
#include "framework/Application.h"
#include "framework/EventModifiers.h"
#include "framework/Window.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "images/CorrectionSpline.h"
#include "images/ImageCommon.h"
#include "images/PlacedImage.h"
#include "inspector/ElemDialoging.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tools/CurvesAllPanes.h"
#include "tools/CurvesPane.h"
#include "tools/ImageKorrector.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/Appearance.h"

namespace {

constexpr int32_t kSide = 4000;
constexpr int32_t kWindow = 400;

// The pixels of a placed image: a ramp across its columns.
void FillRamp(XImageCommon* image) {
  image->pixels = NewBlock(int64_t(kSide) * kSide);
  auto* p = static_cast<uint8_t*>(image->pixels);
  for (int64_t i = 0; i < int64_t(kSide) * kSide; ++i) p[i] = uint8_t((i % kSide) * 255 / (kSide - 1));
  image->pixelLength = int32_t(int64_t(kSide) * kSide);
  image->pixelRowBytes = kSide;
  image->depth = 1;
  image->pixelBounds = IntRect{0, 0, kSide, kSide};
  image->sourceResolution = 72;
  image->Width = image->Height = kSide;
  image->DetectLevelsFromPixels();
  image->CorrectionSpline_Original = new XCorrectionSpline();
  const double points[] = {0, 0, 0.5, 0.5, 1, 1};
  image->CorrectionSpline_Original->SetPoints(points, 6);
  image->BuildToneTableAndHistogram();
  image->DetectLevels(1);
}

struct World : benchsupport::CanvasWindowWorld {
  World() : CanvasWindowWorld(kWindow, kSide) {
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    image = new XImage();
    image->AttachToAncestor(layer, nullptr);
    image->itsCanvas = canvas;
    layer->itsNextDrawn = image;
    FillRamp(image);
    image->RecalcCurveItself(image, 1, false);
    anchorImage.itsCanvas = canvas;
    FillRamp(&anchorImage);
    anchorImage.RecalcCurveItself(&anchorImage, 1, false);

    inspector = std::make_unique<XElemDialoging>(nullptr);
    korrector = new XImageKorrector(app.get());
    inspector->InspectElement(image, 0);
    korrector->SelectWindow();
    graph = korrector->GetEditor()->GetGraph();
    int32_t h = 0, v = 0;
    graph->ValueToPanePoint(0.5, 0.5, &h, &v);
    press = IntPoint{v, h};
    modifiers.clickCount = 1;
    graph->BeginTracking(press, &modifiers);
    bitmap = host::Bitmap::Create(400, korrector->GetContentHeight(), host::PixelLayout::kOpaqueRGB);
    anchorCurve.CopyFrom(anchorImage.CorrectionSpline_Original, 0);
  }
  ~World() {
    graph->EndTracking(press, &modifiers, true);
    korrector->Close(true, true);
    inspector.reset();
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
  }
  // One pointer move of the drag, up or down by 30 pixels in turn, and the
  // graph drawn again.
  void Step() {
    up = !up;
    graph->ContinueTracking(IntPoint{press.v + (up ? -30 : 0), press.h}, &modifiers);
    host::GraphicsContext c{*bitmap};
    IntRect frame;
    graph->GetFrame(&frame);
    korrector->GetWindow()->Draw(graph->PaneToWindowRect(frame), &c);
    c.Flush();
  }
  // The same curve into the anchor's image, its tone table and its gray
  // step recalculated.
  void Anchor() {
    anchorUp = !anchorUp;
    anchorCurve.MovePoint(1, anchorUp ? 0.8 : 0.5, 0.5);
    anchorImage.CorrectionSpline_Original->CopyFrom(&anchorCurve, 0);
    anchorImage.BuildToneTableAndHistogram();
    anchorImage.MarkForRecalc();
    anchorImage.UpdateIfNeeded(false);
  }
  // The working copy's gray step, which the preview recalculates.
  const XImageCommon* Working() const { return dynamic_cast<const XImageCommon*>(inspector->GetWorkingElement(0)); }

  XImage* image = nullptr;  // the layer's
  XImageCommon anchorImage;
  std::unique_ptr<XElemDialoging> inspector;
  XImageKorrector* korrector = nullptr;
  XCurvesPane* graph = nullptr;
  IntPoint press{0, 0};
  EventModifiers modifiers;
  std::unique_ptr<host::Bitmap> bitmap;
  XCorrectionSpline anchorCurve;
  bool up = false, anchorUp = false;
};

World& TheWorld() {
  static World* world = new World();
  return *world;
}

void BM_DragStep(benchmark::State& state) {
  World& w = TheWorld();
  // The graph is really drawn: its plot is not the bitmap's black any more.
  w.Step();
  IntRect frame;
  w.graph->GetFrame(&frame);
  const IntRect inWindow = w.graph->PaneToWindowRect(frame);
  const host::Pixel8 plot = w.bitmap->ReadPixel((inWindow.left + inWindow.right) / 2 + 3,
                                                (inWindow.top + inWindow.bottom) / 2 + 7);
  if (plot.red + plot.green + plot.blue == 0) state.SkipWithError("the graph was not drawn");
  // Each step reaches the inspector's preview and the working copy's curve.
  const uint32_t before = w.inspector->GetPreviewCommandCount();
  for (auto _ : state) w.Step();
  state.counters["previews_per_step"] =
      double(w.inspector->GetPreviewCommandCount() - before) / double(std::max<int64_t>(1, state.iterations()));
  const XImageCommon* working = w.Working();
  if (working == nullptr || working->CorrectionSpline_Original == nullptr || working->GetGraySteps() == nullptr ||
      working->GetGraySteps()->GetCount() != 1) {
    state.SkipWithError("the working copy did not take the curve and one gray step");
    return;
  }
  // The anchor's gray step holds the same pixels.
  w.Anchor();
  const XImage_GraySRStep* ours = working->GetGraySteps()->GetItem(1);
  const CPtrArray<XImage_GraySRStep>* theirs = w.anchorImage.GetGraySteps();
  if (theirs == nullptr || theirs->GetCount() != 1 || theirs->GetItem(1)->columns != ours->columns ||
      theirs->GetItem(1)->rows != ours->rows)
    state.SkipWithError("the anchor's gray step is not the working copy's");
  state.counters["step_pixels"] = double(ours->columns) * double(ours->rows);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragStepAnchor(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Anchor();
}
BENCHMARK(BM_DragStepAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragStepRatio(benchmark::State& state) {
  World& w = TheWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(state, [&] { w.Step(); }, [&] { w.Anchor(); });
}
BENCHMARK(BM_DragStepRatio)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

}  // namespace
