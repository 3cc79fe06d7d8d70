// Removing the unused swatches of a document: 1,000 named colour swatches,
// every other one used, over a layer of 10,000 curves that stroke or fill
// with the used ones. Beside it the anchor: one walk over the 10,000 curves
// collecting the names of the paints they draw with into a hash set, then
// one pass over the 1,000 swatches looking each up. Each pass starts from a
// fresh copy of the swatch list (made outside the timing); the undo steps the
// removal records are part of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

constexpr int32_t kSwatches = 1000;
constexpr int32_t kElements = 10000;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

struct BenchWorld {
  BenchWorld() {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<BenchApp>();
    app->FinishStartUp();
  }
  ~BenchWorld() {
    app.reset();
    host::InstallPlatform(nullptr);
  }
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
};

std::unique_ptr<xGradient_or_xColor> SwatchPaint(int32_t i) {
  auto paint = std::make_unique<xGradient_or_xColor>();
  xColorObj colour;
  colour.SetCMYK(0, nullptr, nullptr, (i % 10) / 10.0, (i / 10 % 10) / 10.0, (i / 100) / 10.0, 0.5);
  paint->SetColor(&colour);
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString::FromUTF8(("Swatch " + std::to_string(i)).c_str()));
  paint->SetName(&name);
  return paint;
}

// The document with its curves; the swatches are made anew for each pass.
struct SwatchDocument {
  SwatchDocument() {
    doc = std::make_unique<XDoc>();
    auto* layer = new XGodFather();
    layer->SetDocument(doc.get());
    doc->itsLayers->Append(layer);
    for (int32_t i = 0; i < kSwatches; ++i) paints.push_back(SwatchPaint(i));
    for (int32_t i = 0; i < kElements; ++i) {
      auto* curve = new XCurve();
      curve->AttachToAncestor(layer, nullptr);
      // Every other swatch is used, each by ten curves, by stroke or fill.
      const xGradient_or_xColor* paint = paints[static_cast<size_t>((i * 2) % kSwatches)].get();
      xPaintStyleObject* pen = curve->itsPaintStyle;
      if (i % 2 == 0) {
        pen->SetStrokePaint(paint, true);
        pen->itsPaintType = kPaintStroke;
      } else {
        pen->SetFillPaint(paint, true);
        pen->itsPaintType = kPaintFill;
      }
      curves.push_back(curve);
    }
  }
  void FillSwatches() {
    doc->itsSwatches->DeleteAll();
    for (const auto& paint : paints) doc->itsSwatches->Append(new xGradient_or_xColor(paint.get(), false));
    doc->ClearUndoStack();
  }
  std::unique_ptr<XDoc> doc;
  std::vector<std::unique_ptr<xGradient_or_xColor>> paints;
  std::vector<XCurve*> curves;
};

std::string NameOf(const xGradient_or_xColor* paint) {
  xCFStringHandler name;
  paint->GetName(&name);
  return name.GetCFString().ToUTF8();
}

void BM_RemoveUnusedSwatches(benchmark::State& state) {
  BenchWorld world;
  SwatchDocument document;
  for (auto _ : state) {
    state.PauseTiming();
    document.FillSwatches();
    state.ResumeTiming();
    document.doc->RemoveUnusedSwatches();
    state.PauseTiming();
    if (document.doc->itsSwatches->GetCount() != kSwatches / 2) state.SkipWithError("wrong swatches removed");
    state.ResumeTiming();
  }
  state.counters["swatches"] = kSwatches;
  state.counters["elements"] = kElements;
}
BENCHMARK(BM_RemoveUnusedSwatches)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The anchor: the names of the paints drawn with, in a hash set, then one
// look-up per swatch.
void BM_AnchorHashSetOfUsedPaints(benchmark::State& state) {
  BenchWorld world;
  SwatchDocument document;
  for (auto _ : state) {
    state.PauseTiming();
    document.FillSwatches();
    state.ResumeTiming();
    std::unordered_set<std::string> used;
    xPaintStyleObject style;
    for (XElement* e = document.doc->itsLayers->GetItem(1)->itsNextDrawn; e != nullptr; e = e->itsNextDrawn) {
      e->GetEffectivePaintStyle(&style);
      if (style.PaintsStroke() && style.itsStrokePaint != nullptr) used.insert(NameOf(style.itsStrokePaint));
      if (style.PaintsFill() && style.itsFillPaint != nullptr) used.insert(NameOf(style.itsFillPaint));
    }
    int32_t unused = 0;
    CPtrArray<xGradient_or_xColor>* swatches = document.doc->itsSwatches;
    for (int32_t i = 1; i <= swatches->GetCount(); ++i)
      if (used.count(NameOf(swatches->GetItem(i))) == 0) ++unused;
    state.PauseTiming();
    if (unused != kSwatches / 2) state.SkipWithError("wrong swatches found unused");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AnchorHashSetOfUsedPaints)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
