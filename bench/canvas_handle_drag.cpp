// Speed of one handle-drag step end to end: the canvas's step on the right
// side handle of a base circle (the inspector's width field written, 401
// applying it to the working copy, the working copy recalculated and shown),
// the handles placed again, and the canvas drawing the region the step
// invalidated into a bitmap. The circle carries a rosette of 100,000 cubic
// segments in the document.
//
// Anchor: cairo stroking the rosette's segments of that region into an
// image surface of its size, cleared to white. BM_DragStepRatio alternates
// the two and reports the median ratio of our time to cairo's (goal 2).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>

#include "bench/support/BenchOutput.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "bench/support/CanvasWindowWorld.h"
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
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "inspector/ElemDialoging.h"

namespace {

constexpr int32_t kSegments = 100000;
constexpr double kPage = 600;
constexpr double kRadius = 150;
constexpr double kPenWidth = 0.3;
constexpr int32_t kWindow = 800;

struct World : benchsupport::CanvasWindowWorld {
  World() : CanvasWindowWorld(kWindow, kPage) {
    pen.itsThickness = kPenWidth;
    pen.itsPaintType = kPaintStroke;
    pen.itsOverprintStroke = 0;
    pen.itsLineJoin = 1;
    pen.itsLineCap = 1;
    xColorObj black;
    black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
    pen.itsStrokePaint->SetColor(&black);

    base = new XBase();
    base->AttachToAncestor(layer, nullptr);
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = 2 * kRadius;
    base->IsHeight = 0;
    *base->itsPaintStyle = pen;
    base->itsCanvas = canvas;
    base->RecalcCurveItself(base, 1, false);
    rosette = new XCurve();
    rosette->AttachToAncestor(base, nullptr);
    *rosette->itsPaintStyle = pen;
    auto* path = new SplinePoints(rosette, 0, 1, &pen);
    path->SetMainCurve(benchsupport::RosetteCurveData(0, 1, kSegments, kRadius, 20, 24), false);
    path->UpdateBounds(rosette, nullptr);
    rosette->NewSplineFromPoints(path);
    rosette->itsCanvas = canvas;
    layer->itsNextDrawn = base;
    base->itsNextDrawn = rosette;
    rosette->itsNextDrawn = nullptr;
    for (XElement* e = layer; e != nullptr; e = e->itsNextDrawn) {
      e->NeedsRecalc = e->NeedsRebuild = e->NeedsRedraw = 0;
      e->DrawState = 0;
    }
    inspector = std::make_unique<XElemDialoging>(nullptr);
    inspector->InspectElement(base, 0);
    doc->itsTool = kToolParameterHandles;
    canvas->PlaceHandles();
    bitmap = host::Bitmap::Create(kWindow, kWindow, host::PixelLayout::kOpaqueRGB);
    // The region a step redraws: the circle at its largest and its handles.
    Region(kRadius + 20);
  }

  // The view rectangle of the square about the centre of that half side.
  void Region(double half) {
    IntPoint a, b;
    canvas->DocumentToFramePoint(&a, -half, half);
    canvas->DocumentToFramePoint(&b, half, -half);
    IntRect handles{1, 1, -1, -1};
    canvas->GetHandlesArea(&handles);
    dirty = IntRect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
    UnionIntRects(dirty, handles, dirty);
  }

  // The placed handle of the right side (kind 18).
  xBooper* RightSide() {
    for (int32_t i = 1; i <= kCanvasHandleCount; ++i)
      if (xBooper* h = canvas->GetHandle(i); h != nullptr && h->kind == 18 && h->shown != 0) return h;
    return nullptr;
  }

  // One step: the side handle to the mouse, alternately 10 points out and
  // back, then the handles placed and the region drawn.
  bool StepOnce() {
    xBooper* side = RightSide();
    if (side == nullptr) return false;
    const double p[2] = {kRadius + ((++steps & 1) != 0 ? 10 : 0), 0}, a[2] = {kRadius, 0};
    const double sv[2] = {side->values[0], side->values[1]};
    const bool changed = canvas->ApplyHandleDrag(p, a, sv, 5, side, false, false, false, false, 0);
    canvas->PlaceHandles();
    host::GraphicsContext context(*bitmap);
    root.Draw(dirty, &context);
    return changed;
  }

  // cairo stroking the rosette into a white surface of the region's size.
  int64_t AnchorOnce() {
    const int w = dirty.right - dirty.left, h = dirty.bottom - dirty.top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_scale(cr, 1, -1);
    cairo_set_line_width(cr, kPenWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const SplinePoints* path = rosette->itsSplines.head->itsFirstPath;
    const PathSegment* seg = path->GetSegments(0);
    cairo_move_to(cr, seg[0].p0.x, seg[0].p0.y);
    for (int32_t i = 0; i < path->GetSegmentCount(0); ++i)
      cairo_curve_to(cr, seg[i].p1.x, seg[i].p1.y, seg[i].p2.x, seg[i].p2.y, seg[i].p3.x, seg[i].p3.y);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    const int64_t pixels = int64_t(w) * h;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pixels;
  }

  XBase* base = nullptr;
  XCurve* rosette = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
  std::unique_ptr<host::Bitmap> bitmap;
  xPaintStyleObject pen;
  IntRect dirty{0, 0, 0, 0};
  int64_t steps = 0;
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_DragStep(benchmark::State& state) {
  World& w = TheWorld();
  int64_t changed = 0, steps = 0;
  for (auto _ : state) {
    changed += w.StepOnce() ? 1 : 0;
    ++steps;
  }
  state.counters["segments"] = kSegments;
  // Every step changes the width (1: all of them did).
  state.counters["changed"] = steps > 0 ? double(changed) / double(steps) : 0;
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

void BM_CairoRegionStroke(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(w.AnchorOnce());
}
BENCHMARK(BM_CairoRegionStroke)->Unit(benchmark::kMillisecond);

void BM_DragStepRatio(benchmark::State& state) {
  World& w = TheWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(
      state, [&] { benchmark::DoNotOptimize(w.StepOnce()); }, [&] { benchmark::DoNotOptimize(w.AnchorOnce()); });
}
BENCHMARK(BM_DragStepRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
