// Speed of a colour dragged over the gradient guides: XGPane::DragMoved
// over a radial guide of 64 stops at 10,000 pointer positions along and
// beside its axis (BM_DragMoved): each move reads the dragged colour, copies
// the mixer's gradient, hit-tests the guide and keeps the mark.
//
// Anchor: a plain loop computing the same distances for the same positions:
// the point's projection on the axis and the pixel distance to both markers
// of every stop and of the midpoint after it (BM_PlainDistances). BM_DragMovedRatio alternates the two
// and reports the median ratio of our time to the anchor's; the gradient
// copy per move is what it shows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "canvas/Canvas.h"
#include "canvas/CanvasHandles.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/DragEntries.h"
#include "host/Bundle.h"
#include "host/DragData.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

constexpr int32_t kMoves = 10000;
constexpr int32_t kStops = 64;
constexpr double kPage = 600;
constexpr double kWidth = 500, kHeight = 300;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

class BenchRoot : public CView {
 public:
  BenchRoot() : CView(nullptr, nullptr) { itsActive = true; }
  bool IsVisible() override { return true; }
  bool IsShownOnScreen() override { return true; }
  void GetFrame(IntRect* r) override { SetIntRect(*r, 0, 0, 800, 600); }
  void GetAperture(IntRect* r) override { GetFrame(r); }
  CView* GetWindowView() override { return this; }
};

class BenchMixer : public CanvasGradientMixer {
 public:
  xGradientObj gradient;
  bool IsEditingGradient() override { return true; }
  void GetGradient(xGradientObj* out) override { out->CopyFrom(&gradient, false); }
  void SetGradient(const xGradientObj* g, int32_t) override { gradient.CopyFrom(g, false); }
  bool HasColorMixer() override { return false; }
  void ShowColor(const xColorObj*) override {}
  void SelectColorMixerWindow() override {}
};

struct World {
  World() {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<BenchApp>();
    app->FinishStartUp();
    InstallCanvasServices();
    doc = std::make_unique<XDoc>();
    doc->itsDocSetup->itsWidth = doc->itsDocSetup->itsHeight = kPage;
    root = std::make_unique<BenchRoot>();
    canvas = std::make_unique<XGPane>(root.get(), nullptr, 800, 600, 0, 0, 0, 0, kPage, kPage, 0, 10, doc.get(),
                                      nullptr);
    doc->itsPanes.canvas = canvas.get();
    // A radial gradient of 64 stops, neighbours of different colours.
    xGradientObj& g = mixer.gradient;
    g.SetDefaultFromColor(nullptr, false);
    g.DeleteStops();
    g.itsStops = new CPtrArray<xGradientColorPoint>();
    g.itsType = kGradientRadial;
    g.itsIsPageRelative = 1;
    g.itsPageWidth = kWidth;
    g.itsPageHeight = kHeight;
    g.itsAngle = 20;
    for (int32_t i = 0; i < kStops; ++i) {
      xColorObj c;
      c.SetRGB(0, nullptr, nullptr, (i % 3) / 2.0, (i % 5) / 4.0, (i % 7) / 6.0);
      g.itsStops->Append(new xGradientColorPoint(1, &c, i / double(kStops - 1), 0.5));
    }
    InstallCanvasGradientMixer(&mixer);
    canvas->itsHandleState[kGradientGuidesRequested] = 1;
    canvas->itsHandleState[kGradientGuidesDrawn] = 1;
    // The dragged colour, of the desktop's colour type.
    host::DragPayload payload;
    const uint16_t rgba[4] = {10000, 50000, 20000, 65535};
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), rgba, 8);
    payload.entries.push_back({1, host::kColorType, bytes});
    entries = ReadDragEntries(payload);
    // Pointer positions along the axis and up to 12 pixels beside it.
    const double a = g.itsAngle * M_PI / 180;
    for (int32_t i = 0; i < kMoves; ++i) {
      const double t = -0.55 + 1.1 * i / kMoves, off = (i % 25) - 12;
      const double x = t * kWidth * std::cos(a) - off * std::sin(a), y = t * kWidth * std::sin(a) + off * std::cos(a);
      IntPoint p;
      canvas->DocumentToFramePoint(&p, x, y);
      points.push_back(p);
    }
  }
  ~World() {
    DeleteDragEntryList(entries);
    InstallCanvasGradientMixer(nullptr);
    doc->itsPanes.canvas = nullptr;
    canvas.reset();
    doc.reset();
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }

  int32_t Ours() {
    canvas->DragEntered(entries);
    int32_t marked = 0;
    for (const IntPoint& p : points) {
      canvas->DragMoved(entries, p);
      marked += canvas->itsDropTarget;
    }
    canvas->DragExited(false);
    return marked;
  }

  // The same projection and marker distances, computed straight.
  int32_t Plain() {
    const xGradientObj& g = mixer.gradient;
    const double a = g.itsAngle * M_PI / 180, c = std::cos(a), s = std::sin(a), z = canvas->GetZoom() / 100;
    const double sx = g.itsPageCenterX - c * g.itsPageWidth / 2, sy = g.itsPageCenterY - s * g.itsPageWidth / 2;
    double vsx, vsy;
    canvas->DocumentToView(&vsx, &vsy, sx, sy);
    int32_t found = 0;
    for (const IntPoint& p : points) {
      double mx, my;
      canvas->FramePointToDocument(p, &mx, &my);
      const double dx = mx - sx, dy = my - sy;
      const double along = dx * c + dy * s, across = -dx * s + dy * c;
      const double position = std::fabs(along - g.itsPageWidth / 2) / (g.itsPageWidth / 2);
      if (std::fabs(across) * z <= 7.5 && position <= 1) ++found;
      int32_t vh = p.h, vv = p.v;
      canvas->FrameToPanoramaPoint(&vh, &vv);
      auto near = [&](double t) {
        const double r0 = g.itsPageWidth / 2 * (1 + t) * z, r1 = g.itsPageWidth / 2 * (1 - t) * z;
        return (std::fabs(vh - (vsx + c * r0)) < 5 && std::fabs(vv - (vsy - s * r0)) < 5) ||
               (std::fabs(vh - (vsx + c * r1)) < 5 && std::fabs(vv - (vsy - s * r1)) < 5);
      };
      // Each stop's markers, then its midpoint's.
      const int32_t n = g.GetStopCount();
      for (int32_t i = 1; i <= n; ++i) {
        const double t = g.GetStop(i)->itsPosition;
        if (near(t)) {
          found += i;
          break;
        }
        if (i < n && near(t + (g.GetStop(i + 1)->itsPosition - t) * g.GetStop(i)->itsMidpoint)) {
          found += i;
          break;
        }
      }
    }
    return found;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<BenchRoot> root;
  std::unique_ptr<XGPane> canvas;
  BenchMixer mixer;
  DragEntryList* entries = nullptr;
  std::vector<IntPoint> points;
};

World& GetWorld() {
  static World world;
  return world;
}

void BM_DragMoved(benchmark::State& state) {
  World& w = GetWorld();
  for (auto _ : state) benchmark::DoNotOptimize(w.Ours());
}
BENCHMARK(BM_DragMoved)->Unit(benchmark::kMillisecond);

void BM_PlainDistances(benchmark::State& state) {
  World& w = GetWorld();
  for (auto _ : state) benchmark::DoNotOptimize(w.Plain());
}
BENCHMARK(BM_PlainDistances)->Unit(benchmark::kMillisecond);

void BM_DragMovedRatio(benchmark::State& state) {
  World& w = GetWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state, [&] { benchmark::DoNotOptimize(w.Ours()); }, [&] { benchmark::DoNotOptimize(w.Plain()); });
}
BENCHMARK(BM_DragMovedRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
