// Speed of widget painting: a 1280 x 800 panel of 400 square bezels and 400
// labels drawn through CView::Draw into a bitmap, beside cairo and Pango
// drawing the same fills, strokes and strings directly into the same surface
// (goal: at most 1.5 times the anchor). The anchor takes its colours and
// row shades computed once, as a hand-written painter would; the widgets
// compute theme colours on every draw.
//
// BM_WidgetsPaintRatio alternates the two and reports the median ratio, the
// figure to read on a machine shared with other work.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "foundation/StringHandler.h"
#include "host/Text.h"
#include "widgets/Appearance.h"
#include "widgets/StringText.h"

namespace {

using benchsupport::MedianRatio;

constexpr int kWidth = 1280, kHeight = 800;
constexpr int kColumns = 20, kRows = 20;  // 400 cells, a bezel and a label each
constexpr int kCellWidth = kWidth / kColumns, kCellHeight = kHeight / kRows;
constexpr int kBezelWidth = kCellWidth - 8, kBezelHeight = 18;
constexpr int kLabelWidth = kCellWidth - 8, kLabelHeight = 16;

class BezelPane : public XPane {
 public:
  BezelPane(CView* enclosure, int32_t h, int32_t v) : XPane(enclosure, nullptr, kBezelWidth, kBezelHeight, h, v, 0, 2) {}
  void DrawContent(const IntRect&) override {
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    AppearanceState s;
    FillAppearanceState(&s, this);
    s.controlState = kStateEnabled;
    DrawSquareBezel(c, GetFrameCGRect(), &s);
    EndDrawing(c);
  }
};

std::string LabelText(int i) { return "Label " + std::to_string(i); }

struct Scene {
  Scene() {
    InstallAppearanceModule();
    int i = 0;
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col, ++i) {
        new BezelPane(&root, col * kCellWidth + 4, row * kCellHeight + 2);
        auto* label = new XStringText(&root, nullptr, kLabelWidth, kLabelHeight, col * kCellWidth + 4,
                                      row * kCellHeight + 2 + kBezelHeight + 2, 0, 2, nullptr, false, 1, 1);
        xCFStringHandler text;
        text.SetCFString(LabelText(i).c_str());
        label->SetText(&text);
      }
    // The anchor's colours: the square bezel's set, its row shades, the
    // label colour.
    AppearanceState s;
    FillAppearanceState(&s, nullptr);
    s.controlState = kStateEnabled;
    s.windowActive = 1;
    MakeBevelColors(&bevel, &s, kBevelSquare, 0.03, 0);
    GetThemeColor(kThemeLabelText, &labelColour, &s);
    const double faceHeight = kBezelHeight - 2;
    const double step = (bevel.endAmount - bevel.startAmount) / (faceHeight - 2);
    for (int row = 0; row < int(faceHeight); ++row) {
      const double k = bevel.startAmount + (row - 1) * step;
      ThemeRGBA c;
      if (k > 0)
        LightenColor(&c, bevel.face, k);
      else
        DarkenColor(&c, bevel.face, -k);
      shades.push_back(c);
    }
    font = pango_font_description_new();
    const host::Font f = host::Font::System(host::kSmallSystemFontSize);
    pango_font_description_set_family(font, f.GetFamily().c_str());
    pango_font_description_set_absolute_size(font, f.GetSize() * PANGO_SCALE);
  }
  ~Scene() {
    pango_font_description_free(font);
    InstallAppearanceServices(nullptr);
  }

  void Draw() {
    IntRect whole;
    SetIntRect(whole, 0, 0, kWidth, kHeight);
    host::GraphicsContext context(*bitmap);
    root.Draw(whole, &context);
    context.Flush();
  }

  static void Source(cairo_t* cr, const ThemeRGBA& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

  // The same bezel (y-down here): three ring strokes each clipped to its
  // band, the face's rows inside the inset outline, the shadow line; the
  // same label: one Pango layout in the label colour, centred vertically.
  void DrawWithCairo() {
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    cairo_set_line_width(cr, 1);
    int i = 0;
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col, ++i) {
        const double x = col * kCellWidth + 4, y = row * kCellHeight + 2;
        const double band = 1 + 4;
        const ThemeRGBA* rings[3] = {&bevel.ring1, &bevel.ring2, &bevel.ring3};
        const double clips[3][2] = {{y - 1, band}, {y - 1 + band, kBezelHeight + 2 - 2 * band},
                                    {y + kBezelHeight + 1 - band, band}};
        for (int r = 0; r < 3; ++r) {
          cairo_save(cr);
          cairo_rectangle(cr, x - 1, clips[r][0], kBezelWidth + 2, clips[r][1]);
          cairo_clip(cr);
          cairo_rectangle(cr, x + 0.5, y + 0.5, kBezelWidth - 1, kBezelHeight - 1);
          Source(cr, *rings[r]);
          cairo_stroke(cr);
          cairo_restore(cr);
        }
        cairo_save(cr);
        cairo_rectangle(cr, x + 1, y + 1, kBezelWidth - 2, kBezelHeight - 2);
        cairo_clip(cr);
        for (size_t k = 0; k < shades.size(); ++k) {
          cairo_rectangle(cr, x + 1, y + 1 + double(k), kBezelWidth - 2, 1);
          Source(cr, shades[k]);
          cairo_fill(cr);
        }
        cairo_restore(cr);
        cairo_move_to(cr, x + 1, y + kBezelHeight);
        cairo_line_to(cr, x + kBezelWidth - 1, y + kBezelHeight);
        Source(cr, bevel.shadow);
        cairo_stroke(cr);

        PangoLayout* layout = pango_cairo_create_layout(cr);
        pango_layout_set_font_description(layout, font);
        const std::string text = LabelText(i);
        pango_layout_set_text(layout, text.c_str(), int(text.size()));
        pango_layout_set_width(layout, kLabelWidth * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        const double ly = y + kBezelHeight + 2 + kLabelHeight / 2 - h / 2.0;
        cairo_move_to(cr, x, ly);
        Source(cr, labelColour);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
      }
    cairo_destroy(cr);
    cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
  }

  benchsupport::WindowRoot root{kWidth, kHeight};
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
  BevelColors bevel{};
  ThemeRGBA labelColour{};
  std::vector<ThemeRGBA> shades;
  PangoFontDescription* font = nullptr;
};

void BM_WidgetsPaint(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.Draw();
}
BENCHMARK(BM_WidgetsPaint)->Unit(benchmark::kMillisecond);

void BM_CairoPangoPaint(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DrawWithCairo();
}
BENCHMARK(BM_CairoPangoPaint)->Unit(benchmark::kMillisecond);

void BM_WidgetsPaintRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] = MedianRatio(state, [&] { scene.Draw(); }, [&] { scene.DrawWithCairo(); });
}
BENCHMARK(BM_WidgetsPaintRatio)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
