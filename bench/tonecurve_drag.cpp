// Speed of one drag step in the image corrector on a 4000 x 4000 8-bit
// image: the pointer moves the middle point (the graph's drag rule, the
// table's copy, the value fields), the graph is drawn again, and its 401
// reaches a stand-in for the inspector's preview that takes the edited
// curve into the image (XImageKorrector::CollectCorrection) and rebuilds the
// image's tone table and its gray step on every processor. The General tab
// does not hand the corrector's curve to the inspector's working copy yet,
// so the stand-in does what that preview will do with the image; the
// canvas's own redraw is left out.
//
// The anchor: the image core alone, the same curve copied into the image,
// the same tone table and the same gray step on the same threads. The
// *Ratio benchmark alternates both and reports the median (goal 1.2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "foundation/MemBlock.h"
#include "framework/Application.h"
#include "framework/EventModifiers.h"
#include "framework/Window.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "images/CorrectionSpline.h"
#include "images/ImageCommon.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tools/CurvesAllPanes.h"
#include "tools/CurvesPane.h"
#include "tools/ImageKorrector.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/Appearance.h"

namespace {

constexpr int32_t kSide = 4000;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

// What the inspector's preview will do with the image on a 401.
class PreviewStandIn : public CBureaucrat {
 public:
  PreviewStandIn() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void*) override;
  XImageKorrector* korrector = nullptr;
  XImageCommon* image = nullptr;
  int previews = 0;
};

class BenchKorrector : public XImageKorrector {
 public:
  explicit BenchKorrector(CBureaucrat* supervisor) : XImageKorrector(supervisor) {}
  CBureaucrat* GetInspector() override { return &standIn; }
  PreviewStandIn standIn;
};

void RebuildTonesAndStep(XImageCommon* image) {
  image->BuildToneTableAndHistogram();
  XImage_GraySRStep step(kSide, kSide, 1, false, -kSide / 2.0, -kSide / 2.0, 1);
  image->PrepareStepTones(&step);
  image->RenderStepInBands(&step);
  XImageCommon::ReleaseStepTones(&step);
  benchmark::DoNotOptimize(step.gray);
}

bool PreviewStandIn::DoCommand(CommandNumber command, void*) {
  if (command != tone_curve::kCmdLiveDrag) return true;
  korrector->CollectCorrection(static_cast<XElement*>(image));
  RebuildTonesAndStep(image);
  ++previews;
  return true;
}

struct World {
  World() {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    host::InstallPlatform(&platform);
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    app = std::make_unique<BenchApp>();
    app->FinishStartUp();

    image.pixels = NewBlock(int64_t(kSide) * kSide);
    auto* p = static_cast<uint8_t*>(image.pixels);
    for (int64_t i = 0; i < int64_t(kSide) * kSide; ++i) p[i] = uint8_t((i % kSide) * 255 / (kSide - 1));
    image.pixelLength = int32_t(int64_t(kSide) * kSide);
    image.pixelRowBytes = kSide;
    image.depth = 1;
    image.pixelBounds = IntRect{0, 0, kSide, kSide};
    image.sourceResolution = 72;
    image.DetectLevelsFromPixels();
    image.CorrectionSpline_Original = new XCorrectionSpline();
    const double points[] = {0, 0, 0.5, 0.5, 1, 1};
    image.CorrectionSpline_Original->SetPoints(points, 6);
    image.BuildToneTableAndHistogram();

    korrector = new BenchKorrector(app.get());
    korrector->standIn.korrector = korrector;
    korrector->standIn.image = &image;
    korrector->ShowElementCorrection(&image);
    korrector->EndShowing(&image);
    korrector->EnableEditing();
    korrector->SelectWindow();
    graph = korrector->GetEditor()->GetGraph();
    int32_t h = 0, v = 0;
    graph->ValueToPanePoint(0.5, 0.5, &h, &v);
    press = IntPoint{v, h};
    modifiers.clickCount = 1;
    graph->BeginTracking(press, &modifiers);
    bitmap = host::Bitmap::Create(400, korrector->GetContentHeight(), host::PixelLayout::kOpaqueRGB);
    anchorCurve.CopyFrom(image.CorrectionSpline_Original, 0);
  }
  ~World() {
    graph->EndTracking(press, &modifiers, true);
    korrector->Close(true, true);
    app.reset();
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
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
  // The same curve into the image and the same tables and step.
  void Anchor() {
    anchorUp = !anchorUp;
    anchorCurve.MovePoint(1, anchorUp ? 0.8 : 0.5, 0.5);
    image.CorrectionSpline_Original->CopyFrom(&anchorCurve, 0);
    RebuildTonesAndStep(&image);
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  XImageCommon image;
  BenchKorrector* korrector = nullptr;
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
  const int before = w.korrector->standIn.previews;
  for (auto _ : state) w.Step();
  state.counters["previews_per_step"] =
      double(w.korrector->standIn.previews - before) / double(std::max<int64_t>(1, state.iterations()));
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
