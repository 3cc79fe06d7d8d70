// Speed of handle placement: PlaceHandles and then GetHandlesArea (which
// places them again and unites their drawing areas), per call, for tool 5
// at the middle point of a custom base path of 10,000 points (and of
// 100,000 points: the placement must not grow with the path), and for
// tool 21 on a square cut of 20 x 20 tiles.
//
// Anchor: a loop that maps the same handle points (every shown handle, the
// direction marker too), prepared once in the element's parameter space, to
// view pixels with one 2 x 3 matrix and unites their areas, each as large as
// the canvas makes a handle of its kind; each bench checks first that the
// anchor's area is the placement's. The ratio benches alternate ours and the anchor and report
// the median ratio (goal 2); BM_PathMovedRatio moves the path before each
// call, so that the placement is made every time; BM_PathSizeRatio reports the 100,000-point
// path's time over the 10,000-point one's (goal 1.2).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/BenchInspector.h"
#include "bench/support/BenchSupport.h"
#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "element_kinds/Cut.h"
#include "elements/Base.h"
#include "elements/BasePathServices.h"
#include "elements/ElementKinds.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

constexpr double kPage = 600;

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

class BenchInspector : public benchsupport::ShownElementInspector {
 public:
  bool GetSavedFrame(double out[2]) override {
    out[0] = out[1] = 0;
    return true;
  }
};

// The anchor's work: parameter points through one matrix to view pixels,
// each handle's area (its half side prepared from its kind) united.
struct Prepared {
  double m[6] = {1, 0, 0, 1, 0, 0};  // x' = m0 x + m2 y + m4, y' = m1 x + m3 y + m5
  std::vector<double> points;        // parameter space
  std::vector<int32_t> halves;       // each point's half side
  IntRect Run() const {
    IntRect r{1, 1, -1, -1};
    for (size_t i = 0, j = 0; i < points.size(); i += 2, ++j) {
      const double x = m[0] * points[i] + m[2] * points[i + 1] + m[4];
      const double y = m[1] * points[i] + m[3] * points[i + 1] + m[5];
      // (Halves rounded down, as the canvas rounds a position.)
      const int32_t h = RoundToInt(x), v = RoundToInt(y);
      const int32_t s = halves[j];
      const IntRect a{v - s, h - s, v + s, h + s};
      UnionIntRects(r, a, r);
    }
    return r;
  }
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
    canvas = std::make_unique<XGPane>(root.get(), nullptr, 400, 300, 0, 0, 0, 0, kPage, kPage, 0, 10, doc.get(),
                                      nullptr);
    doc->itsPanes.canvas = canvas.get();
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    layer->itsCanvas = canvas.get();
    layer->SetLayerVisible(1);
    layer->SetLayerEnabled(1);
    doc->itsLayers->Append(layer);
    doc->itsCurrentLayer = layer;
    smallPath = MakePath(10000);
    largePath = MakePath(100000);
    cut = new XCut();
    cut->SetKindCode(kKindCutSquare);
    cut->Width = cut->Height = 10;
    cut->HorizontalTiles = cut->VerticalTiles = 20;
    Adopt(cut);
    InstallDocInspectorSide(&inspector);
  }
  ~World() {
    InstallDocInspectorSide(nullptr);
    doc->itsPanes.canvas = nullptr;
    canvas.reset();
    doc.reset();
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }

  void Adopt(XElement* e) {
    e->AttachToAncestor(layer, nullptr);
    e->itsCanvas = canvas.get();
    e->NeedsRecalc = e->NeedsRebuild = e->NeedsRedraw = 0;
  }

  // A spiral of points with its full path computed (the direction marker
  // evaluates it).
  XBase* MakePath(int32_t n) {
    auto* path = new XBase();
    path->SetKindCode(kKindBasePath);
    Adopt(path);
    // The points handed to the path at once (appending one by one measures
    // the whole path each time).
    auto* points = static_cast<XBasePathPoint*>(NewClearedBlock(int64_t(n) * int64_t(sizeof(XBasePathPoint))));
    for (int32_t i = 0; i < n; ++i) {
      const double a = i * 0.01, r = 50 + i * 0.002;
      points[i].p = points[i].in = points[i].out = PathPoint{r * std::cos(a), r * std::sin(a)};
    }
    path->itsBasePath = GetBasePathServices().New(points, n, 0);
    GetBasePathServices().UpdateLengths(path->itsBasePath);
    path->CenterX = path->CenterY = 0;
    path->Width = path->Height = 100;
    CurveDataObject curve;
    curve.AllocateSegments(n - 1);
    XBasePathPoint a{}, b{};
    for (int32_t i = 0; i + 1 < n; ++i) {
      path->GetBasePoint(i, &a);
      path->GetBasePoint(i + 1, &b);
      PathSegment s{};
      s.p0 = a.p;
      s.p1 = a.out;
      s.p2 = b.in;
      s.p3 = b.p;
      curve.GetSegments()[i] = s;
    }
    curve.SetSegmentCount(n - 1);
    auto* full = new SplinePoints(path, 0, kPathKindFullRange, path->itsPaintStyle);
    full->SetMainCurve(&curve, true);
    full->UpdateBounds(path, nullptr);
    path->NewSplineFromPoints(full);
    path->NeedsRecalc = path->NeedsRebuild = path->NeedsRedraw = 0;
    return path;
  }

  void Show(XElement* e, int32_t tool) {
    inspector.shown = e;
    doc->itsTool = tool;
    if (auto* base = dynamic_cast<XBase*>(e)) inspector.current = base->GetBasePointCount() / 2;
    canvas->itsHandlesPlaced = 1;
  }

  IntRect Place() {
    canvas->PlaceHandles();
    IntRect r{1, 1, -1, -1};
    canvas->GetHandlesArea(&r);
    return r;
  }

  // The anchor of what is shown now: the handles' parameter points (taken
  // from a placement) and the one matrix from them to view pixels.
  Prepared Prepare() {
    Place();
    Prepared p;
    XElement* e = inspector.shown;
    auto toView = [&](double x, double y, double* vx, double* vy) {
      double q[2] = {x, y};
      if (auto* c = dynamic_cast<XCut*>(e))
        c->ApplyTileTransform(q);
      else
        e->ApplyRealTransform(q, nullptr);
      canvas->DocumentToView(vx, vy, q[0], q[1]);
    };
    double ox, oy, ax, ay, bx, by;
    toView(0, 0, &ox, &oy);
    toView(1, 0, &ax, &ay);
    toView(0, 1, &bx, &by);
    p.m[0] = ax - ox, p.m[1] = ay - oy, p.m[2] = bx - ox, p.m[3] = by - oy, p.m[4] = ox, p.m[5] = oy;
    // Every shown handle, the direction marker among them: its parameter
    // point is its view position taken back through the matrix, and its half
    // side that of the area the canvas gives it.
    const double det = p.m[0] * p.m[3] - p.m[1] * p.m[2];
    for (int32_t k = 1; k <= kCanvasHandleCount; ++k) {
      const xBooper* h = canvas->GetHandle(k);
      if (h->shown == 0) continue;
      const double dx = h->x - p.m[4], dy = h->y - p.m[5];
      p.points.push_back((p.m[3] * dx - p.m[2] * dy) / det);
      p.points.push_back((p.m[0] * dy - p.m[1] * dx) / det);
      IntRect area{1, 1, -1, -1};
      canvas->GetHandleRect(h, &area);
      p.halves.push_back((area.right - area.left) / 2);
    }
    return p;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<BenchRoot> root;
  std::unique_ptr<XGPane> canvas;
  XGodFather* layer = nullptr;
  XBase* smallPath = nullptr;
  XBase* largePath = nullptr;
  XCut* cut = nullptr;
  BenchInspector inspector;
};

World& GetWorld() {
  static World world;
  return world;
}

constexpr int kRepeats = 200;

// The anchor's area is the placement's: the same points, the same output.
bool SameAsPlacement(World& w, const Prepared& p, benchmark::State& state) {
  const IntRect ours = w.Place(), anchor = p.Run();
  if (IntRectsEqual(ours, anchor)) return true;
  state.SkipWithError("the anchor's area differs from the placement's");
  return false;
}

void BM_PlaceTool5Path(benchmark::State& state) {
  World& w = GetWorld();
  w.Show(state.range(0) == 0 ? w.smallPath : w.largePath, 5);
  for (auto _ : state) benchmark::DoNotOptimize(w.Place());
}
BENCHMARK(BM_PlaceTool5Path)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The path moved before each call: the placement is made every time.
void BM_PlaceTool5PathMoved(benchmark::State& state) {
  World& w = GetWorld();
  w.Show(w.smallPath, 5);
  int32_t i = 0;
  for (auto _ : state) {
    w.smallPath->CenterX = (++i & 1) != 0 ? 0.5 : 0;
    benchmark::DoNotOptimize(w.Place());
  }
  w.smallPath->CenterX = 0;
}
BENCHMARK(BM_PlaceTool5PathMoved)->Unit(benchmark::kMicrosecond);

void BM_PlaceTool21Cut(benchmark::State& state) {
  World& w = GetWorld();
  w.Show(w.cut, 21);
  for (auto _ : state) benchmark::DoNotOptimize(w.Place());
}
BENCHMARK(BM_PlaceTool21Cut)->Unit(benchmark::kMicrosecond);

void BM_PreparedMatrix(benchmark::State& state) {
  World& w = GetWorld();
  w.Show(w.smallPath, 5);
  const Prepared p = w.Prepare();
  if (!SameAsPlacement(w, p, state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(p.Run());
}
BENCHMARK(BM_PreparedMatrix)->Unit(benchmark::kMicrosecond);

void RatioOf(benchmark::State& state, XElement* e, int32_t tool) {
  World& w = GetWorld();
  w.Show(e, tool);
  const Prepared p = w.Prepare();
  w.Show(e, tool);
  if (!SameAsPlacement(w, p, state)) return;
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state,
      [&] {
        for (int i = 0; i < kRepeats; ++i) benchmark::DoNotOptimize(w.Place());
      },
      [&] {
        for (int i = 0; i < kRepeats; ++i) benchmark::DoNotOptimize(p.Run());
      });
}

void BM_PathRatio(benchmark::State& state) { RatioOf(state, GetWorld().smallPath, 5); }
BENCHMARK(BM_PathRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

// The same with the path moved before every call (as a drag step does): the
// placement is made each time, and GetHandlesArea finds it current.
void BM_PathMovedRatio(benchmark::State& state) {
  World& w = GetWorld();
  XBase* path = w.smallPath;
  w.Show(path, 5);
  const Prepared p = w.Prepare();
  w.Show(path, 5);
  if (!SameAsPlacement(w, p, state)) return;
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state,
      [&] {
        for (int i = 0; i < kRepeats; ++i) {
          path->CenterX = (i & 1) != 0 ? 0.5 : 0;
          benchmark::DoNotOptimize(w.Place());
        }
      },
      [&] {
        for (int i = 0; i < kRepeats; ++i) benchmark::DoNotOptimize(p.Run());
      });
  path->CenterX = 0;
}
BENCHMARK(BM_PathMovedRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_CutRatio(benchmark::State& state) { RatioOf(state, GetWorld().cut, 21); }
BENCHMARK(BM_CutRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_PathSizeRatio(benchmark::State& state) {
  World& w = GetWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state,
      [&] {
        w.Show(w.largePath, 5);
        for (int i = 0; i < kRepeats; ++i) benchmark::DoNotOptimize(w.Place());
      },
      [&] {
        w.Show(w.smallPath, 5);
        for (int i = 0; i < kRepeats; ++i) benchmark::DoNotOptimize(w.Place());
      });
}
BENCHMARK(BM_PathSizeRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
