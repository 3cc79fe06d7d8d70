// Speed of the canvas's handle pass: DrawToolHandles for the parameter
// handle tool (5) with every handle shown and an angle given, over the
// inspector's custom base path of 40 points (its point marks), into a
// 2560 x 1600 context at backing scale 2 (BM_ToolHandles).
//
// Anchor: cairo filling and stroking the same pieces (the paths the handle
// pass painted, recorded once), each glyph body under a shadow mask of its
// own: the body's coverage in an 8-bit surface blurred by a plain
// three-pass box blur, painted black at a third at the shadow's offset
// (BM_CairoPieces). BM_ToolHandlesRatio alternates the two and reports the
// median ratio of our time to the anchor's.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/BenchInspector.h"
#include "bench/support/BenchSupport.h"
#include "canvas/Canvas.h"
#include "canvas/CanvasHandles.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

// Times the canvas's handle drawing against cairo repainting the paths that this drawing produced.
// World builds the platform, document, view and canvas, sets the handles by hand, and runs one
// pass with a recorder attached; Anchor replays the recorded pieces. Each side paints into its own
// surface of the same pixel size. The benchmarks share one World, so a change to its handles or
// path changes the work of both sides.
constexpr int kWidth = 2560, kHeight = 1600;
constexpr double kScale = 2;
constexpr double kPage = 600;

class BenchApp : public CApplication {
 public:
  void StartUp() override {}
};

// A root view without a window: it reports itself visible and on screen and answers itself as the
// window view. Its frame is in points, half the pixel size: 1280 x 800.
class BenchRoot : public CView {
 public:
  BenchRoot() : CView(nullptr, nullptr) { itsActive = true; }
  bool IsVisible() override { return true; }
  bool IsShownOnScreen() override { return true; }
  void GetFrame(IntRect* r) override { SetIntRect(*r, 0, 0, kWidth / 2, kHeight / 2); }
  void GetAperture(IntRect* r) override { GetFrame(r); }
  CView* GetWindowView() override { return this; }
};

using BenchInspector = benchsupport::ShownElementInspector;

// One box-blur pass of radius r along rows (step 1) or columns (step the
// stride) of an 8-bit mask.
void BoxPass(uint8_t* data, int count, int lines, int step, int lineStep, int r, std::vector<int>& tmp) {
  // Rows and columns differ in length, so the scratch line is sized on each call; the caller owns
  // it and its storage is reused.
  tmp.resize(static_cast<size_t>(count));
  // Radius 3 gives a window of 7 samples. Samples beyond the ends count as zero while the divisor
  // stays 7, so coverage fades towards the edges of the mask.
  const int window = 2 * r + 1;
  for (int l = 0; l < lines; ++l) {
    uint8_t* p = data + static_cast<ptrdiff_t>(l) * lineStep;
    int sum = 0;
    // Fills the window for position 0; with radius 3 that is samples 0 to 3, as the negative ones
    // are skipped.
    for (int i = -r; i <= r; ++i)
      if (i >= 0 && i < count) sum += p[static_cast<ptrdiff_t>(i) * step];
    for (int i = 0; i < count; ++i) {
      tmp[static_cast<size_t>(i)] = sum / window;
      // Slides the window by one sample instead of summing it anew, so the cost does not grow with
      // the radius. At i = 3 with radius 3, sample 0 leaves and sample 7 enters, which makes the
      // sum for i = 4. Results wait in tmp because the samples that leave must still hold their
      // old values.
      const int out = i - r, in = i + r + 1;
      if (out >= 0) sum -= p[static_cast<ptrdiff_t>(out) * step];
      if (in < count) sum += p[static_cast<ptrdiff_t>(in) * step];
    }
    // The mean of 8-bit samples is at most 255, so the cast loses nothing.
    for (int i = 0; i < count; ++i) p[static_cast<ptrdiff_t>(i) * step] = static_cast<uint8_t>(tmp[static_cast<size_t>(i)]);
  }
}

void AddPath(cairo_t* cr, const host::Path& path) {
  // Painting with the preserve calls leaves the path in the context, and cairo_restore does not
  // remove it. Without this line each piece would be added to the ones before it.
  cairo_new_path(cr);
  for (const auto& e : path.GetElements()) {
    switch (e.op) {
      case host::Path::Op::kMoveTo:
        cairo_move_to(cr, e.points[0].x, e.points[0].y);
        break;
      case host::Path::Op::kLineTo:
        cairo_line_to(cr, e.points[0].x, e.points[0].y);
        break;
      case host::Path::Op::kCurveTo:
        cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                       e.points[2].y);
        break;
      case host::Path::Op::kClose:
        cairo_close_path(cr);
        break;
    }
  }
}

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
    canvas = std::make_unique<XGPane>(root.get(), nullptr, kWidth / 2, kHeight / 2, 0, 0, 0, 0, kPage, kPage, 0, 10,
                                      doc.get(), nullptr);
    // The document holds a plain pointer to the canvas, which the destructor clears before it
    // frees the canvas.
    doc->itsPanes.canvas = canvas.get();
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    layer->itsCanvas = canvas.get();
    layer->SetLayerVisible(1);
    layer->SetLayerEnabled(1);
    doc->itsLayers->Append(layer);
    doc->itsCurrentLayer = layer;
    path = new XBase();
    path->AttachToAncestor(layer, nullptr);
    path->SetKindCode(kKindBasePath);
    path->itsCanvas = canvas.get();
    layer->itsNextDrawn = path;
    // The points form a spiral about the centre: the radius runs from 40 to 196 and the angle from
    // 0 to 5.85 radians, just short of a full turn.
    for (int32_t i = 0; i < 40; ++i) {
      const double a = i * 0.15, r = 40 + i * 4;
      const double p[2] = {r * std::cos(a), r * std::sin(a)};
      path->AppendBasePoint(p);
    }
    (void)path->RecalcCurveItself(path, 1, false);
    inspector.shown = path;
    InstallDocInspectorSide(&inspector);
    doc->SetTool(5);
    // The loop below writes the handle positions itself, without a call to PlaceHandles, so the
    // placed flag is set here directly.
    canvas->itsHandleState[kHandlesPlaced] = 1;
    // Every handle shown with an angle, spread over the view.
    for (int32_t kind = 1; kind <= kCanvasHandleCount; ++kind)
      if (xBooper* h = canvas->GetHandle(kind)) {
        h->shown = h->enabled = 1;
        // Lays the handles out in 12 columns, 100 apart, with rows 220 apart. Kind 17 falls in
        // column 5 of row 1, at x = 540, y = 280.
        h->x = 40 + (kind % 12) * 100;
        h->y = 60 + (kind / 12) * 220;
        h->extra[0] = kind * 0.3;
        // Even kinds get a second value 2 above the first, odd kinds get -100: kind 4 holds 1.2
        // and 3.2, kind 5 holds 1.5 and -100.
        h->extra[1] = kind % 2 == 0 ? kind * 0.3 + 2 : -100;
      }

    bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kPremultipliedARGB);
    graphics = std::make_unique<host::GraphicsContext>(*bitmap, true);
    ctx = std::make_unique<XGDrawContext>();
    // The fields run top, left, bottom, right, so the height comes before the width here, while
    // the SetIntRect call in BenchRoot passes the width first.
    const IntRect area{0, 0, kHeight / 2, kWidth / 2};
    XGDrawContext::Init(ctx.get(), graphics.get(), &area, nullptr, 0, canvas.get());
    ctx->backingScale = kScale;
    ctx->zoom = canvas->GetZoom();
    ctx->outlineColor[0] = 0.1;
    ctx->outlineColor[1] = 0.3;
    ctx->outlineColor[2] = 0.9;

    // The pieces, recorded once, for the anchor.
    SetHandlePaintRecorder(&pieces);
    // Uses the same arguments as Ours, so the anchor repaints what the timed pass draws. The
    // recorder comes off straight after, which keeps timed passes from adding pieces.
    canvas->DrawToolHandles(ctx.get(), 1, 1);
    SetHandlePaintRecorder(nullptr);

    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cr = cairo_create(surface);
    // The context's y axis points up.
    cairo_matrix_t flip;
    // Maps y to 1600 - y, so a point at y = 100 lands on row 1500.
    cairo_matrix_init(&flip, 1, 0, 0, -1, 0, kHeight);
    cairo_set_matrix(cr, &flip);
  }
  ~World() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // The draw context was set up with the graphics context and the canvas, so it is released
    // before either of them goes.
    XGDrawContext::Release(ctx.get());
    ctx.reset();
    graphics.reset();
    bitmap.reset();
    InstallDocInspectorSide(nullptr);
    doc->itsPanes.canvas = nullptr;
    canvas.reset();
    doc.reset();
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }

  void Ours() { canvas->DrawToolHandles(ctx.get(), 1, 1); }

  void Anchor() {
    for (const HandlePaintRecord& p : pieces) {
      // Line width and dash last for one piece only. A piece without a dash sets none, so without
      // the save and restore it would inherit the dash of an earlier piece.
      cairo_save(cr);
      cairo_set_line_width(cr, p.lineWidth);
      if (!p.dash.empty())
        cairo_set_dash(cr, p.dash.data(), static_cast<int>(p.dash.size()), p.dashPhase);
      // The shadow goes down first so that the body covers it.
      if (p.shadow) Shadow(p);
      AddPath(cr, p.path);
      // The op field is a set of bits, so a piece may be filled, stroked or both. The fill keeps
      // the path for the stroke, which then lies on top.
      if (p.op & HandlePaintRecord::kFill) {
        cairo_set_source_rgba(cr, p.fill.red, p.fill.green, p.fill.blue, p.fill.alpha);
        cairo_fill_preserve(cr);
      }
      if (p.op & HandlePaintRecord::kStroke) {
        cairo_set_source_rgba(cr, p.stroke.red, p.stroke.green, p.stroke.blue, p.stroke.alpha);
        cairo_stroke_preserve(cr);
      }
      cairo_restore(cr);
    }
  }

  // The piece's coverage in its own 8-bit mask, blurred three times by a
  // box of radius 3, painted black at a third 2 right and 2 down.
  void Shadow(const HandlePaintRecord& p) {
    const host::Rect b = p.path.GetBoundingBox().Standardized();
    // Three box passes of radius 3 spread coverage by up to 9 pixels; 12 leaves 3 more for the
    // outer half of the outline and for rounding.
    const int margin = 12;
    // Whole-pixel corners keep the mask on the grid. A box from x = 10.4 of width 20.2 gives x0 =
    // -2 and w = 45.
    const int x0 = static_cast<int>(std::floor(b.x)) - margin, y0 = static_cast<int>(std::floor(b.y)) - margin;
    const int w = static_cast<int>(std::ceil(b.width)) + 2 * margin, h = static_cast<int>(std::ceil(b.height)) + 2 * margin;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    // Moves the corner x0, y0 to the mask's first pixel. The mask has no flip of its own; it is
    // turned over with everything else when painted through cr.
    cairo_translate(m, -x0, -y0);
    AddPath(m, p.path);
    cairo_set_line_width(m, p.lineWidth);
    if (p.op & HandlePaintRecord::kFill) cairo_fill_preserve(m);
    if (p.op & HandlePaintRecord::kStroke) cairo_stroke_preserve(m);
    cairo_destroy(m);
    // Cairo must finish its drawing before the bytes are touched directly, and must be told of the
    // change afterwards, hence the mark_dirty call below.
    cairo_surface_flush(mask);
    uint8_t* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int pass = 0; pass < 3; ++pass) {
      BoxPass(data, w, h, 1, stride, 3, tmp);
      // The same routine does the columns by swapping its counts and steps: h samples a stride
      // apart, in w lines one byte apart.
      BoxPass(data, h, w, stride, 1, 3, tmp);
    }
    cairo_surface_mark_dirty(mask);
    cairo_set_source_rgba(cr, 0, 0, 0, 1.0 / 3);
    // The y axis points up in cr, so 2 down is y0 - 2.
    cairo_mask_surface(cr, mask, x0 + 2, y0 - 2);
    cairo_surface_destroy(mask);
  }

  // Declared first and so destroyed last, after the objects that were built while it was
  // installed.
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<XDoc> doc;
  std::unique_ptr<BenchRoot> root;
  std::unique_ptr<XGPane> canvas;
  XGodFather* layer = nullptr;
  XBase* path = nullptr;
  BenchInspector inspector;
  std::unique_ptr<host::Bitmap> bitmap;
  std::unique_ptr<host::GraphicsContext> graphics;
  std::unique_ptr<XGDrawContext> ctx;
  std::vector<HandlePaintRecord> pieces;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::vector<int> tmp;
};

World& GetWorld() {
  // Built on the first call, which the benchmarks make before their loops, so the setup and the
  // recording pass are not timed.
  static World world;
  return world;
}

void BM_ToolHandles(benchmark::State& state) {
  World& w = GetWorld();
  for (auto _ : state) w.Ours();
  // Shows how much was drawn, so that a change in time can be told from a change in the number of
  // pieces.
  state.counters["pieces"] = static_cast<double>(w.pieces.size());
}
BENCHMARK(BM_ToolHandles)->Unit(benchmark::kMicrosecond);

void BM_CairoPieces(benchmark::State& state) {
  World& w = GetWorld();
  for (auto _ : state) w.Anchor();
}
BENCHMARK(BM_CairoPieces)->Unit(benchmark::kMicrosecond);

void BM_ToolHandlesRatio(benchmark::State& state) {
  World& w = GetWorld();
  state.counters["median_ratio"] = benchsupport::MedianRatio(state, [&] { w.Ours(); }, [&] { w.Anchor(); });
}
BENCHMARK(BM_ToolHandlesRatio)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
