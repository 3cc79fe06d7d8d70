// Speed of a width typed into the General tab and committed (402: the
// tab's apply, the document's change with its undo record, the base circle
// and the rosette on it recalculated, the tab shown again, the element's
// layer redrawn) on a base circle under a rosette of 100,000 segments (the
// engine ends one curve at 16,000 segments: seven rosettes of 14,288 each,
// their loops a little apart, make it).
//
// Anchor, the same change through the document's and the engine's calls
// alone: BeginChange, RecordUndoForElement, the width written into the
// circle (its linked height with it), the circle marked changed, its layer
// refreshed, EndChange and the wait for the document's jobs (the same
// document, the same pixels to redraw). BM_TypedWidthRatio alternates ours
// and the anchor and reports the median ratio (goal: 1.1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "bench/support/CanvasWindowWorld.h"
#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/ElementEditing.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/Setka.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorCommands.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"

namespace {

constexpr double kPage = 600;
constexpr double kRadius = 150;
constexpr int32_t kWindow = 400;
// 7 x 3,572 loops, four segments each: 100,016 segments.
constexpr int32_t kRosettes = 7;
constexpr int32_t kFreq = 3572;

struct World : benchsupport::CanvasWindowWorld {
  World() : CanvasWindowWorld(kWindow, kPage) {
    base = new XBase();
    base->AttachToAncestor(layer, nullptr);
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = 2 * kRadius;
    base->IsHeight = 0;
    base->itsCanvas = canvas;
    layer->itsNextDrawn = base;
    XElement* last = base;
    for (int32_t i = 0; i < kRosettes; ++i) {
      auto* rosette = new XCurve();
      rosette->AttachToAncestor(base, nullptr);
      rosette->SetKindCode(kKindCurveCycl);
      rosette->Freq = kFreq;
      rosette->RastX = rosette->RastY = 12 + i;
      rosette->itsPaintStyle->itsThickness = 0.3;
      rosette->itsPaintStyle->itsPaintType = kPaintStroke;
      rosette->itsCanvas = canvas;
      last->itsNextDrawn = rosette;
      last = rosette;
      rosettes.push_back(rosette);
    }
    last->itsNextDrawn = nullptr;
    base->RecalcCurveItself(base, 1, false);
    for (XCurve* rosette : rosettes) {
      rosette->MarkForRecalc();
      rosette->UpdateIfNeeded(false);
    }
    inspector = std::make_unique<XElemDialoging>(nullptr);
    inspector->InspectElement(base, 0);
  }
  // Ours and the anchor each alternate their own value, so that every pass
  // changes what it writes.
  static double Next(int64_t* count) { return (++*count & 1) != 0 ? 2 * kRadius + 2 : 2 * kRadius; }
  void WaitForJobs() {
    while (doc->IsRecalcJobBusy()) platform.DispatchPending();
  }

  void Typed() {
    XTabGeneral* tab = inspector->GetGeneralTab();
    tab->itsWidthText->SetValue(true, Next(&ours));
    tab->DoCommand(kWidthCommand);
    WaitForJobs();
  }
  void Anchor() {
    const double v = Next(&anchors);
    const int32_t token = doc->BeginChange();
    doc->RecordUndoForElement(base, kUndoParameters, kUndoStepNames, 2, base, 0, 0, 0, 0);
    base->Width = base->Height = v;
    base->MarkChanged(0);
    base->MarkForRecalcAndPropagate();
    doc->RefreshElementLayer(base);
    doc->EndChange(kChangeRefreshAfterWork, token);
    WaitForJobs();
  }
  // Every segment of every path of the rosette.
  int64_t Segments() const {
    int64_t n = 0;
    for (const XCurve* rosette : rosettes)
      for (const CompoundSplineObject* c = rosette->itsSplines.head; c != nullptr; c = c->itsNext)
        for (const SplinePoints* path = c->itsFirstPath; path != nullptr; path = path->itsNext)
          n += path->GetSegmentCount(0);
    return n;
  }

  XBase* base = nullptr;
  std::vector<XCurve*> rosettes;
  std::unique_ptr<XElemDialoging> inspector;
  int64_t ours = 0, anchors = 0;
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_TypedWidth(benchmark::State& state) {
  World& w = TheWorld();
  benchsupport::Timed(state, [&] { w.Typed(); });
  state.counters["segments"] = double(w.Segments());
}
BENCHMARK(BM_TypedWidth)->Unit(benchmark::kMillisecond);

void BM_TypedWidthAnchor(benchmark::State& state) {
  World& w = TheWorld();
  benchsupport::Timed(state, [&] { w.Anchor(); });
}
BENCHMARK(BM_TypedWidthAnchor)->Unit(benchmark::kMillisecond);

void BM_TypedWidthRatio(benchmark::State& state) {
  World& w = TheWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(state, [&] { w.Typed(); }, [&] { w.Anchor(); });
}
BENCHMARK(BM_TypedWidthRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
