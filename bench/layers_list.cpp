// Speed of the layers list while scrolling: a document of 1,000 layers of
// 10 elements each (every layer expanded) in a list of 240 x 600, scrolled
// one element row (24 pixels) per step, each step followed by the redraw of
// the whole view through CView::Draw into an image surface; beside cairo and
// Pango drawing the same visible rows (bars, thumbnail squares, names)
// straight from a ready table of rows (goal: at most 1.5 times the anchor per
// step). BM_Scroll10000Over1000 scrolls 10,000 such layers beside 1,000 at
// the same positions (goal: within 1.2 times), and each through its whole
// length.
//
// MedianRatio runs each side beside its anchor pass by pass and reports the
// median ratio.
//
// Measured (release, headless): 6.0-6.3x the anchor per step before, 3.5x
// now: the chasing arrows of a missing thumbnail come from a kept picture and
// the names from kept layouts; the shaded bars and cell edges, switch images
// and tree lines remain against the anchor's bar, square and one layout.
// 10,000 layers against 1,000 at the same positions: 0.99x; each through its
// whole length: 1.6x (1.05x before: the large list's walk past the layers
// above the view, one by one by their kept heights, costs the same as
// before, but now weighs against a cheaper row drawing).
// Now (release, headless, a loaded machine): a step 1.05-1.15x (was
// 3.4-3.5x), 10,000 layers against 1,000 at the same positions 1.00-1.02x
// and over the whole length 1.16-1.26x (was 1.6x). Most of the whole
// length's 1.6x was not the walk: rows millions of units down the long list
// were past the kept pictures' limit of place and drew their chasing arrows
// afresh (the limit is now far beyond any list; the pictures are exact at
// any whole-pixel offset). What is left there is the walk's first
// measurement of each layer passed (its chain, cold), 25 layers a step
// against 2.5: a table of layer tops kept by the change counter would
// need layer expansion and the document's layer list noted by it too.
// Now the row geometry keeps that table (the layer information notes its
// expansion; the layers array has a change count of its own) and the
// drawing finds its first layer in it by a binary search: over the whole
// length 1.01-1.04x (was 1.19-1.26x in the same minutes); a step 1.05-1.14x
// and 10,000 against 1,000 at the same places 1.02-1.03x, as before.
// A step got cheaper from kept name layouts that are really kept (the text
// engine renewed every layout at each draw) and each row's bar, cell edges
// and thumbnail frame with its arrows laid from one kept picture (opaque
// pictures laid without blending).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "docwindow/LayersList.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "widgets/Appearance.h"

namespace {

using benchsupport::MedianRatio;

constexpr int kWidth = 240, kHeight = 600;
constexpr int32_t kElementsPerLayer = 10;
constexpr int32_t kStep = 24;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

struct Platform {
  Platform() {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<BenchApp>();
    app->FinishStartUp();
    InstallAppearanceModule();
  }
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
};

Platform& ThePlatform() {
  static Platform p;
  return p;
}

// A row of the anchor's table: its height, indentation and name.
struct Row {
  int32_t height, indent;
  std::string name;
};

struct Scene {
  explicit Scene(int32_t layers) {
    ThePlatform();
    doc = std::make_unique<XDoc>();
    for (int32_t i = 0; i < layers; ++i) {
      auto* layer = new XGodFather();
      layer->SetDocument(doc.get());
      layer->SetLayerExpanded(1);
      xCFStringHandler name;
      name.AppendCString(("Layer " + std::to_string(i + 1)).c_str());
      layer->SetLayerName(&name);
      doc->itsLayers->Append(layer);
      for (int32_t j = 0; j < kElementsPerLayer; ++j) {
        auto* e = new XCurve();
        e->AttachToAncestor(layer, nullptr);
      }
    }
    list = new XLayersList(doc.get(), &root, nullptr, kWidth, kHeight, 0, 0, kSizeStretches, kSizeStretches, 1);
    for (int32_t i = layers; i >= 1; --i) {
      rows.push_back({56, 0, "Layer " + std::to_string(i)});
      for (int32_t j = 0; j < kElementsPerLayer; ++j) rows.push_back({24, 24, "Curve"});
    }
    total = 0;
    for (const Row& r : rows) total += r.height;
    font = pango_font_description_from_string("Sans 11");
  }
  ~Scene() {
    delete list;
    pango_font_description_free(font);
  }

  // One row down (back to the top at the end), then the view's redraw.
  void Step() {
    position = position + stride >= total - kHeight ? 0 : position + stride;
    const IntPoint now = list->GetPosition();
    list->ScrollBy(false, false, false, 0, position - now.v);
    IntRect dirty;
    SetIntRect(dirty, 0, 0, kWidth, kHeight);
    host::GraphicsContext context(*bitmap);
    context.ClipToRect(root.ConvertToCocoaRect(dirty, true));
    root.Draw(dirty, &context);
    context.Flush();
  }
  // cairo and Pango alone: the rows visible at the next position, y down.
  void CairoStep() {
    anchorPosition = anchorPosition + kStep >= total - kHeight ? 0 : anchorPosition + kStep;
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    int32_t top = 0;
    size_t i = 0;
    while (i < rows.size() && top + rows[i].height <= anchorPosition) top += rows[i++].height;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font);
    for (; i < rows.size() && top < anchorPosition + kHeight; top += rows[i++].height) {
      const Row& r = rows[i];
      const double y = top - anchorPosition;
      cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
      cairo_rectangle(cr, r.indent, y, kWidth - r.indent, r.height);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, r.indent + 27, y + 3, r.height - 6, r.height - 6);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      pango_layout_set_text(layout, r.name.c_str(), -1);
      cairo_move_to(cr, r.indent + r.height + 49, y + 4);
      pango_cairo_show_layout(cr, layout);
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
  }

  std::unique_ptr<XDoc> doc;
  benchsupport::WindowRoot root{kWidth, kHeight};
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
  XLayersList* list = nullptr;
  std::vector<Row> rows;
  int32_t total = 0;
  int32_t position = 0;
  int32_t stride = kStep;
  int32_t anchorPosition = 0;
  PangoFontDescription* font = nullptr;
};

void BM_ScrollStep1000(benchmark::State& state) {
  Scene scene(1000);
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_ScrollStep1000)->Unit(benchmark::kMicrosecond);

void BM_CairoPangoRows(benchmark::State& state) {
  Scene scene(1000);
  for (auto _ : state) scene.CairoStep();
}
BENCHMARK(BM_CairoPangoRows)->Unit(benchmark::kMicrosecond);

void BM_ScrollStepRatio(benchmark::State& state) {
  Scene scene(1000);
  state.counters["ratio"] = MedianRatio(state, [&] { scene.Step(); }, [&] { scene.CairoStep(); });
}
BENCHMARK(BM_ScrollStepRatio)->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_Scroll10000Over1000(benchmark::State& state) {
  Scene large(10000), small(1000);
  // The same positions: the large list scrolls over the small one's range.
  state.counters["ratio"] = MedianRatio(
      state,
      [&] {
        large.position = small.position;
        large.Step();
      },
      [&] { small.Step(); });
}
BENCHMARK(BM_Scroll10000Over1000)->Unit(benchmark::kMicrosecond)->Iterations(400);

// Each list scrolled through its whole length in 400 steps (whole rows).
void BM_Scroll10000Over1000WholeRange(benchmark::State& state) {
  Scene large(10000), small(1000);
  large.stride = (large.total - kHeight) / 400 / kStep * kStep;
  small.stride = (small.total - kHeight) / 400 / kStep * kStep;
  state.counters["ratio"] = MedianRatio(state, [&] { large.Step(); }, [&] { small.Step(); });
}
BENCHMARK(BM_Scroll10000Over1000WholeRange)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
