// Speed of the element cells pane: one screen (800 x 600) of a tree of
// 5,000 elements (bases, each the root of a binary tree of curves seven
// levels deep; cells of preview size code 2 with the local details row)
// drawn through CView::Draw into an image surface, beside cairo and Pango
// drawing the same visible cell rectangles, link lines and texts straight
// from a ready table (goal: at most 1.5 times the anchor). The anchor draws
// the preview squares empty where the pane, without previews, draws its
// chasing arrows. BM_Screen50000Over5000 draws the same screen of a tree of
// 50,000 elements beside the 5,000 one (goal: within 1.3 times).
//
// MedianRatio runs each side beside its anchor pass by pass and reports the
// median ratio.
//
// Measured (release, headless): about 7.5x the anchor (4.5 ms against
// 0.5 ms for 23 visible cells), and about 6x for 50,000 elements against
// 5,000.
// Nearly all of the time is the element engine's three tree walks (the
// cells' path for the clip, the links, the cells), which visit every
// element of the layer and build a list of its dependants at each one; the
// pane skips every cell and link outside the area before drawing. Before
// the cell backgrounds' shadows were filled as paths (a rectangle fill
// blurred its shadow over the whole update area, once per cell) a screen
// took 90 ms.
// Profiled again (release, 5,000 elements, about 7x): the walk functions'
// own time and the dependants arrays' read locks (one per item read) are
// about a quarter of a screen; the cells' shadow painting alone is a tenth,
// the rest the cells' bars, frames, texts and icons. Reading the arrays under
// one lock per list, without a copy per element, and counting each subtree's
// span once per drawing changed neither ratio beyond noise, so the goal needs
// both a walk that skips the subtrees outside the area and cheaper cell
// drawing. Skipping subtrees safely needs each subtree's cell extent kept
// with a change counter over the dependants lists, the cell numbers and the
// second-ancestor and directive links (the numbers alone are stale between an
// edit and the next renumbering).
// Now (release, headless, a loaded machine): 1.36-1.39x the anchor (was
// 7.0-7.8x) and 50,000 against 5,000 1.10-1.17x (was 6.1-6.6x). The walks
// pass by subtrees whose kept cell extents miss the area (kept while the
// element change counter stands still); a cell's element is looked for only
// under the top elements whose extent can hold it, with each span counted
// once per drawing; a wholly visible cell's shadow, bar and frame come from
// one kept picture, its texts from kept layouts (laid out once now, not at
// every draw), its missing preview's arrows from a kept picture and its
// images from the pane's own table. What remains over the anchor: the
// shadows of cells cut by the area's edge (blurred from what the area
// shows), the cells' icons, swatches and frames, and the walks down to the
// visible cells.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "docwindow/CellsPane.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementTrees.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "widgets/Appearance.h"

namespace {

using benchsupport::MedianRatio;

constexpr int kWidth = 800, kHeight = 600;
constexpr int32_t kLevels = 7;  // a base and six levels of curves: 127 elements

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

void SetText(xCFStringHandler** text, const char* value) {
  delete *text;
  *text = new xCFStringHandler();
  (*text)->AppendCString(value);
}

// What the anchor draws: the visible cells and link lines, y down.
struct Cell {
  IntRect r;
};
struct Line {
  double x0, y0, x1, y1;
};

struct Scene {
  explicit Scene(int32_t elements) {
    ThePlatform();
    doc = std::make_unique<XDoc>();
    doc->itsDocInfo.ThumbnailType = 2;
    doc->itsDocInfo.LocalDetails = 1;
    doc->itsDocInfo.GlobalDetails = 0;
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    layer->SetLayerEnabled(1);
    doc->itsLayers->Append(layer);
    doc->itsCurrentLayer = layer;
    pane = new XSPane(doc.get(), &root, nullptr, kWidth, kHeight, 0, 0, kSizeStretches, kSizeStretches, 0);
    doc->itsPanes.cellsPane = pane;
    layer->itsCellsPane = pane;
    const int32_t perBase = (1 << kLevels) - 1;
    for (int32_t b = 0; b < elements / perBase; ++b) {
      auto* base = new XBase();
      Adopt(base, layer);
      Grow(base, kLevels - 1);
    }
    pane->UpdateCellMetrics();
    layer->UpdateTreeNumbering(kTreeNumberingTopAligned);
    pane->UpdateBoundsFromTree();
    // The anchor's table: the cells and links that meet the screen.
    IntRect screen;
    SetIntRect(screen, 0, 0, kWidth, kHeight);
    const double gapV = kCellSpacing / 2.0;
    for (XElement* e : all) {
      const IntRect r = pane->CellRect(e);
      IntRect common;
      if (IntersectIntRects(r, screen, &common)) cells.push_back({r});
      XElement* a = e->itsAncestor;
      if (a == nullptr || a->IsLayer()) continue;
      const IntRect q = pane->CellRect(a);
      const double mx = (r.left + r.right) / 2.0, ax = (q.left + q.right) / 2.0;
      const Line stub{mx, double(r.top), mx, r.top - gapV}, bar{mx, r.top - gapV, ax, r.top - gapV},
          up{ax, double(q.bottom), ax, q.bottom + gapV};
      for (const Line& l : {stub, bar, up})
        if (std::max(l.y0, l.y1) >= 0 && std::min(l.y0, l.y1) <= kHeight && std::max(l.x0, l.x1) >= 0 &&
            std::min(l.x0, l.x1) <= kWidth)
          lines.push_back(l);
    }
    font = pango_font_description_from_string("Sans 8");
  }
  ~Scene() {
    delete pane;
    pango_font_description_free(font);
  }
  void Adopt(XElement* e, XElement* ancestor) {
    e->AttachToAncestor(ancestor, nullptr);
    e->itsCellsPane = pane;
    SetText(&e->ShortSummary, "Cycl 9");
    SetText(&e->LongSummary, "R 40.0 x 30.0");
    all.push_back(e);
  }
  void Grow(XElement* parent, int32_t levels) {
    if (levels == 0) return;
    for (int k = 0; k < 2; ++k) {
      auto* c = new XCurve();
      Adopt(c, parent);
      Grow(c, levels - 1);
    }
  }

  // The whole screen drawn again through the view.
  void Draw() {
    IntRect dirty;
    SetIntRect(dirty, 0, 0, kWidth, kHeight);
    host::GraphicsContext context(*bitmap);
    context.ClipToRect(root.ConvertToCocoaRect(dirty, true));
    root.Draw(dirty, &context);
    context.Flush();
  }
  // cairo and Pango alone: the same background, link lines, cell bars and
  // edges, preview squares, swatch boxes and two texts per cell.
  void CairoDraw() {
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_paint(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    for (const Line& l : lines) {
      cairo_move_to(cr, l.x0, l.y0);
      cairo_line_to(cr, l.x1, l.y1);
      cairo_stroke(cr);
    }
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font);
    cairo_set_line_width(cr, 1);
    for (const Cell& c : cells) {
      const double x = c.r.left, y = c.r.top, w = c.r.right - c.r.left, h = c.r.bottom - c.r.top;
      cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
      cairo_rectangle(cr, x + 1, y + 1, w, h);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
      cairo_rectangle(cr, x, y, w, h);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
      cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
      cairo_stroke(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, x + 6, y + h - 6 - 34, 34, 34);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
      cairo_rectangle(cr, x + 5.5, y + h - 6 - 34.5, 35, 35);
      cairo_stroke(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, x + w - 17.5, y + h - 14.5, 9, 9);
      cairo_fill(cr);
      pango_layout_set_text(layout, "Cycl 9", -1);
      cairo_move_to(cr, x + 21, y + 6);
      pango_cairo_show_layout(cr, layout);
      pango_layout_set_text(layout, "R 40.0 x 30.0", -1);
      cairo_move_to(cr, x + 5, y + 26);
      pango_cairo_show_layout(cr, layout);
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
  }

  std::unique_ptr<XDoc> doc;
  XGodFather* layer = nullptr;
  benchsupport::WindowRoot root{kWidth, kHeight};
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
  XSPane* pane = nullptr;
  std::vector<XElement*> all;
  std::vector<Cell> cells;
  std::vector<Line> lines;
  PangoFontDescription* font = nullptr;
};

void BM_Screen5000(benchmark::State& state) {
  Scene scene(5000);
  for (auto _ : state) scene.Draw();
  state.counters["cells"] = double(scene.pane->GetCellsDrawn());
}
BENCHMARK(BM_Screen5000)->Unit(benchmark::kMicrosecond);

void BM_CairoPangoCells(benchmark::State& state) {
  Scene scene(5000);
  for (auto _ : state) scene.CairoDraw();
  state.counters["cells"] = double(scene.cells.size());
}
BENCHMARK(BM_CairoPangoCells)->Unit(benchmark::kMicrosecond);

void BM_Screen5000Ratio(benchmark::State& state) {
  Scene scene(5000);
  state.counters["ratio"] = MedianRatio(state, [&] { scene.Draw(); }, [&] { scene.CairoDraw(); });
}
BENCHMARK(BM_Screen5000Ratio)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_Screen50000Over5000(benchmark::State& state) {
  Scene large(50000), small(5000);
  state.counters["ratio"] = MedianRatio(state, [&] { large.Draw(); }, [&] { small.Draw(); });
}
BENCHMARK(BM_Screen50000Over5000)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace
