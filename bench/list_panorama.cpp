// Speed of a long list: a list panorama of 10,000 rows of mixed heights (19
// and 38 pixels) with three columns of text, scrolled by one page per step
// (the rows at the frame's top and bottom looked up, then the visible rows
// drawn with their cell texts through CView::Draw into a bitmap); beside
// cairo and Pango drawing the same visible rows and texts straight into the
// same surface (goal: at most 1.5 times the anchor per step).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "foundation/PtrArray.h"
#include "host/Graphics.h"
#include "host/Text.h"
#include "widgets/Appearance.h"
#include "widgets/ListPanorama.h"

namespace {

using benchsupport::MedianRatio;

constexpr int kWidth = 300, kHeight = 400;
constexpr int32_t kRows = 10000;
constexpr int32_t kColumns = 3, kColumnWidth = 100;

struct Row {
  int id;
  int height;
  std::string texts[kColumns];
};

class Columns : public ListColumnsSide {
 public:
  int32_t CountColumns() override { return kColumns; }
  CPane* GetColumn(int32_t) override { return nullptr; }
  int32_t GetColumnLeft(int32_t index) override { return (index - 1) * (kColumnWidth - 1); }
  int32_t GetColumnWidth(int32_t) override { return kColumnWidth; }
  int32_t GetSortColumnKind() override { return 0; }
  int32_t GetScrollOffset() override { return 0; }
  int32_t GetBarHeight() override { return 18; }
};

class TextList : public XListPanorama {
 public:
  using XListPanorama::XListPanorama;
  int32_t GetItemRowHeight(const void* item) override { return static_cast<const Row*>(item)->height; }
  void DrawCell(CPane*, void* item, host::GraphicsContext* context, int32_t rowEdge, bool, int32_t, int32_t,
                int32_t) override {
    const Row* row = static_cast<const Row*>(item);
    const int32_t column = cell++ % kColumns;
    host::DrawText(*context, host::UnicodeString::FromUTF8(row->texts[column]), font, kColumnWidth - 4,
                   host::kTruncateEnd, 1,
                   host::Rect{double(column * (kColumnWidth - 1) + 2), double(rowEdge - row->height),
                              double(kColumnWidth - 4), double(row->height)},
                   host::kTextFlushLeft, host::kTextFlushMiddle, host::RGBA{0, 0, 0, 1});
  }
  host::Font font = host::Font::System(host::kSmallSystemFontSize);
  int32_t cell = 0;
};

struct Scene {
  Scene() {
    InstallAppearanceModule();
    rows.resize(kRows);
    for (int i = 0; i < kRows; ++i) {
      rows[size_t(i)].id = i + 1;
      rows[size_t(i)].height = i % 3 == 0 ? 38 : 19;
      for (int c = 0; c < kColumns; ++c) rows[size_t(i)].texts[c] = "Row " + std::to_string(i + 1) + " col " + std::to_string(c + 1);
      items.Append(&rows[size_t(i)]);
    }
    list = new TextList(&root, nullptr, kWidth, kHeight, 0, 0, kSizeStretches, kSizeStretches);
    list->itsInfoBar = &columns;
    list->SetItems(&items);
    total = list->GetBounds().bottom;
    anchorLayout = nullptr;
  }
  ~Scene() {
    if (anchorLayout != nullptr) g_object_unref(anchorLayout);
    InstallAppearanceServices(nullptr);
  }

  // One page down (back to the top at the end): the rows at the frame's
  // edges looked up, then the list redrawn.
  void PageStep() {
    int32_t v = list->GetPosition().v + kHeight;
    if (v > total - kHeight) v = 0;
    list->ScrollByAndCalibrate(IntPoint{v, 0}, false, false);
    benchmark::DoNotOptimize(list->IndexAtPoint(v));
    benchmark::DoNotOptimize(list->IndexAtPoint(v + kHeight));
    IntRect dirty;
    SetIntRect(dirty, 0, 0, kWidth, kHeight);
    host::GraphicsContext context(*bitmap);
    context.ClipToRect(root.ConvertToCocoaRect(dirty, true));
    root.Draw(dirty, &context);
    context.Flush();
  }
  // cairo and Pango alone: the rows visible at the next page, y-down.
  void CairoStep() {
    anchorPosition += kHeight;
    if (anchorPosition > total - kHeight) anchorPosition = 0;
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    if (anchorLayout == nullptr) {
      anchorLayout = pango_cairo_create_layout(cr);
      PangoFontDescription* font = pango_font_description_from_string("Sans 11px");
      pango_layout_set_font_description(anchorLayout, font);
      pango_font_description_free(font);
      pango_layout_set_width(anchorLayout, (kColumnWidth - 4) * PANGO_SCALE);
      pango_layout_set_ellipsize(anchorLayout, PANGO_ELLIPSIZE_END);
    } else {
      pango_cairo_update_layout(cr, anchorLayout);
    }
    // The first row at the position, walking the heights as the list does.
    int32_t top = 0;
    size_t i = 0;
    while (i < rows.size() && top + rows[i].height <= anchorPosition) top += rows[i++].height;
    for (; i < rows.size() && top < anchorPosition + kHeight; top += rows[i++].height) {
      const double y = top - anchorPosition;
      cairo_set_source_rgba(cr, 1, 1, 1, 1);
      cairo_rectangle(cr, 0, y + 1, kWidth, rows[i].height - 1);
      cairo_fill(cr);
      cairo_set_source_rgba(cr, 0, 0, 0, 1);
      for (int c = 0; c < kColumns; ++c) {
        pango_layout_set_text(anchorLayout, rows[i].texts[c].c_str(), -1);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(anchorLayout, &w, &h);
        cairo_move_to(cr, c * (kColumnWidth - 1) + 2, y + (rows[i].height - h) / 2.0);
        pango_cairo_show_layout(cr, anchorLayout);
      }
    }
    cairo_destroy(cr);
    cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
  }

  benchsupport::WindowRoot root{kWidth, kHeight};
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
  std::vector<Row> rows;
  CVoidPtrArray items{100};
  Columns columns;
  TextList* list = nullptr;
  int32_t total = 0;
  int32_t anchorPosition = 0;
  PangoLayout* anchorLayout = nullptr;
};

void BM_ListPageStep(benchmark::State& state) {
  Scene scene;
  for (auto _ : state)
    for (int step = 0; step < 100; ++step) scene.PageStep();
}
BENCHMARK(BM_ListPageStep)->Unit(benchmark::kMillisecond);

void BM_CairoPangoRows(benchmark::State& state) {
  Scene scene;
  for (auto _ : state)
    for (int step = 0; step < 100; ++step) scene.CairoStep();
}
BENCHMARK(BM_CairoPangoRows)->Unit(benchmark::kMillisecond);

void BM_ListPageStepRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] = MedianRatio(state, [&] { scene.PageStep(); }, [&] { scene.CairoStep(); });
}
BENCHMARK(BM_ListPageStepRatio)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
