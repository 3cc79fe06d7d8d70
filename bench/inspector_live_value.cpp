// Speed of the inspector's two commit forms on a rosette (Curve-Cycl on a
// base circle) whose loop radius (RastX) changes, alone and carrying a
// setka of 200 steps: one live step (401: the value written through the
// General tab's field into the working copy, the copy recalculated) and one
// commit (402: also the document's change with its undo record and the
// element recalculated with its series, until the document's jobs end).
//
// Anchors, the same work through the engine's and the document's calls
// alone: for 401 a copy's RastX written and the copy recalculated
// (MarkForRecalc, UpdateIfNeeded, the same worker threads); for 402 also
// BeginChange, RecordUndoForElement, the value on the element, EndChange
// and the wait for the document's jobs. The *Ratio benchmarks alternate ours
// and the anchor and report the median ratio (goals: 401 1.15, 402 1.3).
// Neither side draws (the canvas's layer drawing is the same call on both
// and is left out).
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
// 16,000 segments: the curve kind makes four per loop.
constexpr int32_t kFreq = 4000;

struct World : benchsupport::CanvasWindowWorld {
  explicit World(int32_t setkaSteps) : CanvasWindowWorld(kWindow, kPage) {
    base = new XBase();
    base->AttachToAncestor(layer, nullptr);
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = 2 * kRadius;
    base->itsCanvas = canvas;
    rosette = new XCurve();
    rosette->AttachToAncestor(base, nullptr);
    rosette->SetKindCode(kKindCurveCycl);
    rosette->Freq = kFreq;
    rosette->RastX = rosette->RastY = 12;
    rosette->itsPaintStyle->itsThickness = 0.3;
    rosette->itsPaintStyle->itsPaintType = kPaintStroke;
    rosette->itsCanvas = canvas;
    if (setkaSteps > 1) {
      auto* setka = new GSetka(rosette);
      setka->Num = setkaSteps - 1;
      setka->Laws[kSetkaLawRastX].Value = 0.01;  // the constant law: each step's loops a little larger
      rosette->itsSetkas->Append(setka);
    }
    layer->itsNextDrawn = base;
    base->itsNextDrawn = rosette;
    rosette->itsNextDrawn = nullptr;
    base->RecalcCurveItself(base, 1, false);
    Settle(rosette);
    copy = CloneElement(rosette);
    copy->itsCanvas = canvas;
    Settle(copy);
    inspector = std::make_unique<XElemDialoging>(nullptr);
    inspector->InspectElement(rosette, 0);
  }
  static void Settle(XElement* e) {
    e->MarkForRecalc();
    e->UpdateIfNeeded(false);
  }
  // Ours and the anchor each alternate their own value, so that every pass
  // changes what it writes.
  static double Next(int64_t* count) { return (++*count & 1) != 0 ? 13 : 12; }
  void WaitForJobs() {
    while (doc->IsRecalcJobBusy()) platform.DispatchPending();
  }

  void Live() {
    inspector->GetGeneralTab()->itsRastXText->SetValue(true, Next(&ours));
    inspector->DoCommand(kInspectorApplyLive);
  }
  void LiveAnchor() {
    copy->RastX = Next(&anchors);
    Settle(copy);
  }
  void Commit() {
    inspector->GetGeneralTab()->itsRastXText->SetValue(true, Next(&ours));
    inspector->DoCommand(kInspectorApply);
    WaitForJobs();
  }
  void CommitAnchor() {
    const double v = Next(&anchors);
    const int32_t token = doc->BeginChange();
    doc->RecordUndoForElement(rosette, kUndoParameters, kUndoStepNames, 2, rosette, 0, 0, 0, 0);
    rosette->RastX = v;
    rosette->MarkChanged(0);
    copy->RastX = v;
    Settle(copy);
    doc->RefreshElementLayer(rosette);
    doc->EndChange(kChangeRefreshAfterWork, token);
    WaitForJobs();
  }
  int64_t Segments() const {
    const SplinePoints* path = rosette->itsSplines.head != nullptr ? rosette->itsSplines.head->itsFirstPath : nullptr;
    return path != nullptr ? path->GetSegmentCount(0) : 0;
  }

  XBase* base = nullptr;
  XCurve* rosette = nullptr;
  XElement* copy = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
  int64_t ours = 0, anchors = 0;
};

// Times every pass and reports its p50 and p95 in milliseconds.
World& TheWorld(int32_t setkaSteps) {
  static World plain(1);
  if (setkaSteps <= 1) return plain;
  static World series(200);
  return series;
}

void BM_Live(benchmark::State& state) {
  World& w = TheWorld(int32_t(state.range(0)));
  benchsupport::Timed(state, [&] { w.Live(); });
  state.counters["segments"] = double(w.Segments());
}
BENCHMARK(BM_Live)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_LiveAnchor(benchmark::State& state) {
  World& w = TheWorld(int32_t(state.range(0)));
  benchsupport::Timed(state, [&] { w.LiveAnchor(); });
}
BENCHMARK(BM_LiveAnchor)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_LiveRatio(benchmark::State& state) {
  World& w = TheWorld(int32_t(state.range(0)));
  state.counters["median_ratio"] = benchsupport::MedianRatio(state, [&] { w.Live(); }, [&] { w.LiveAnchor(); });
}
BENCHMARK(BM_LiveRatio)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_Commit(benchmark::State& state) {
  World& w = TheWorld(int32_t(state.range(0)));
  benchsupport::Timed(state, [&] { w.Commit(); });
}
BENCHMARK(BM_Commit)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_CommitAnchor(benchmark::State& state) {
  World& w = TheWorld(int32_t(state.range(0)));
  benchsupport::Timed(state, [&] { w.CommitAnchor(); });
}
BENCHMARK(BM_CommitAnchor)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_CommitRatio(benchmark::State& state) {
  World& w = TheWorld(int32_t(state.range(0)));
  state.counters["median_ratio"] = benchsupport::MedianRatio(state, [&] { w.Commit(); }, [&] { w.CommitAnchor(); });
}
BENCHMARK(BM_CommitRatio)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
