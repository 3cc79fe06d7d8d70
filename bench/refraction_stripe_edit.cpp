// Speed of one stripe edit in the refraction-font window: pane 1's angle
// changed and its apply (10509) sent, through the inspector's commit (the
// window's stripes written into the working copy, the document's change with
// its undo record, the font and its working copy recalculated, which makes
// every stripe's lines and frames again), on a font of 100 stripes (a
// 100 mm square, stripes 1 mm high cropped to their bands, lines 0.11 mm
// apart at 45, -45 and 0 degrees in turn: about 44,000 lines). The canvas's
// redraw is left out (the font's layer has no canvas).
//
// Anchor: CreateStripeLines and MakeStripeFrames called on the same
// requests (one per stripe, as the stripe step fills them) for the element
// and for a copy, each after DeleteSplines(false), as the full path makes
// them: the same lines (the bench checks the counts). BM_StripeEditRatio
// alternates ours and the anchor and reports the median ratio (goal: 1.2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/CanvasWindowWorld.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "element_kinds/RefractionFont.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "tools/RefractionFontCommands.h"
#include "tools/RefractionFontDirector.h"
#include "tools/RefractionFontPane.h"

namespace {

constexpr int32_t kStripes = 100;
const double kSide = ConvertLength(kLengthMillimetre, kLengthPoint, 100);
const double kBand = ConvertLength(kLengthMillimetre, kLengthPoint, 1);
const double kDistance = ConvertLength(kLengthMillimetre, kLengthPoint, 0.11);
constexpr double kAngles[3] = {45, -45, 0};

struct World : benchsupport::CanvasWindowWorld {
  World() : CanvasWindowWorld(400, 600) {
    font = new XRefractionFontObject();
    font->AttachToAncestor(layer, nullptr);
    font->Width = font->Height = kSide;
    font->DoCropStripe = 1;
    font->itsPaintStyle->itsThickness = 0.15;
    font->itsStripes->DeleteAll();
    for (int32_t i = 0; i < kStripes; ++i) {
      auto* s = new XRefractionFontStripe();
      s->StripeHeight = kBand;
      s->Angle = kAngles[i % 3];
      s->DistanceBetween = kDistance;
      font->itsStripes->Append(s);
    }
    font->MarkChanged(0);
    font->UpdateIfNeeded(false);
    window = new XRefractionFontDirector(app.get());
    inspector = std::make_unique<XElemDialoging>(nullptr);
    inspector->InspectElement(font, 0);
    copy.CopyParametersFrom(font, 0);
    copy.CopyStripesFrom(font);
  }
  ~World() {
    inspector.reset();
    window->Close(true, true);
  }
  // Each side alternates its own angle, so that every pass changes what it
  // makes.
  static double Next(int64_t* count) { return (++*count & 1) != 0 ? 30 : 45; }
  void WaitForJobs() {
    while (doc->IsRecalcJobBusy()) platform.DispatchPending();
  }

  void Edit() {
    XRefractionFontPane* pane = window->GetStripePanes()->GetItem(1);
    pane->GetOuter().angleField->SetValue(true, Next(&ours));
    window->DoCommand(refraction_font::kCmdApplyStripes, nullptr);
    WaitForJobs();
  }

  // The stripe step's requests, made for the element and for the copy.
  void Anchor() {
    const double angle = Next(&anchors);
    for (XRefractionFontObject* e : {font, &copy}) {
      e->DeleteSplines(false);
      xPaintStyleObject pen;
      pen.SetUnlockedCopies(true);
      e->GetEffectivePaintStyle(&pen);
      double top = kSide / 2;
      for (int32_t i = 0; i < kStripes; ++i) {
        StripeLineRequest r;
        r.pathKind = 1;
        r.hx = r.hy = kSide / 2;
        r.bandTop = top;
        r.bandBottom = top - kBand;
        r.frameHeight = kBand;
        r.frameStep = kSide;
        r.angle = i == 0 ? angle : kAngles[i % 3];
        r.distance = kDistance;
        r.pen1 = r.pen2 = &pen;
        e->CreateStripeLines(&r);
        e->MakeStripeFrames(&r, kPaintNothing, 0);
        top -= kBand;
      }
    }
  }

  XRefractionFontObject* font = nullptr;
  XRefractionFontObject copy;
  XRefractionFontDirector* window = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
  int64_t ours = 0, anchors = 0;
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_StripeEdit(benchmark::State& state) {
  World& w = TheWorld();
  benchsupport::Timed(state, [&] { w.Edit(); });
  state.counters["lines"] = double(w.font->GetSplineCount());
  state.counters["angle"] = w.font->GetStripe(1)->Angle;  // the last one committed
}
BENCHMARK(BM_StripeEdit)->Unit(benchmark::kMillisecond);

void BM_StripeEditAnchor(benchmark::State& state) {
  World& w = TheWorld();
  benchsupport::Timed(state, [&] { w.Anchor(); });
  // The same lines as the full path makes.
  state.counters["lines"] = double(w.copy.GetSplineCount());
}
BENCHMARK(BM_StripeEditAnchor)->Unit(benchmark::kMillisecond);

void BM_StripeEditRatio(benchmark::State& state) {
  World& w = TheWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(state, [&] { w.Edit(); }, [&] { w.Anchor(); });
}
BENCHMARK(BM_StripeEditRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
