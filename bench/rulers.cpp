// Speed of the rulers: the four rulers of a 2560 x 1600 ruler scroll pane
// redrawn through CView::Draw into a bitmap at 26 zoom steps (millimetres),
// beside cairo stroking the same baselines and tick segments and Pango
// drawing the same labels (turned on the vertical rulers) straight into the
// same surface (goal: at most 1.3 times the anchor). The anchor takes its
// segments, label texts and colours worked out once, as a hand-written
// painter would; the rulers rule and format on every draw.
//
// BM_RulersRatio alternates the two and reports the median ratio, the
// figure to read on a machine shared with other work.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "foundation/StringHandler.h"
#include "framework/Panorama.h"
#include "host/Text.h"
#include "widgets/Appearance.h"
#include "widgets/Rulers.h"

namespace {

using benchsupport::MedianRatio;

constexpr int kWidth = 2560, kHeight = 1600;
// Zoom factors of the canvas's steps, from 1/20 to 64.
constexpr double kZooms[26] = {0.05, 0.0625, 0.0833, 0.1, 0.125, 0.1667, 0.25, 0.3333, 0.5,
                               0.6667, 0.75, 1,     1.25,   1.5, 2,     3,      4,    6,
                               8,      12,   16,    20,     24,  32,    48,     64};

// One ruler at one zoom step, worked out to final window coordinates, so that DrawWithCairo only
// has to replay it. The side holds one of the kRuler constants and decides from which edge the
// ticks grow.
struct AnchorRuler {
  bool horizontal;
  int side;
  double x, y, w, h;  // y-down window rectangle
  struct Tick {
    double x0, y0, x1, y1;
  };
  std::vector<Tick> ticks;
  struct Label {
    double x, y;  // origin, y-down
    std::string text;
  };
  std::vector<Label> labels;
};

// Holds both sides of the comparison over one bitmap. The constructor sets up the real pane, then
// reads the rulers' geometry, scroll offsets and zero points back from it to fill the anchor, so
// the pane must be fully configured before the zoom loop. Two scenes must not overlap in life: the
// destructor removes the appearance services for the whole process.
struct Scene {
  Scene() {
    InstallAppearanceModule();
    pane = new XRulerScrollPane(&root, nullptr, 1, kWidth, kHeight, 0, 0, kSizeStretches, kSizeStretches, true, true,
                                0, false);
    IntRect interior;
    pane->GetInterior(&interior);
    panorama = new CPanorama(pane, nullptr, interior.right - interior.left, interior.bottom - interior.top,
                             interior.left, interior.top, kSizeStretches, kSizeStretches);
    pane->SetPanorama(panorama);
    IntRect bounds;
    SetIntRect(bounds, 0, 0, 20000, 14000);
    panorama->SetBounds(bounds);
    // The unit must stay the same number as the one given to RulerUnitFactor below, or the
    // anchor's ticks would be spaced for another unit.
    pane->SetRulersUnit(2);
    pane->SetRulersZeroPoint(317, 211);
    pane->SyncRulersToScroll(0);
    // The order matters: rects is filled in this order, and rects[k] is later paired with
    // rulers[k].
    XRuler* rulers[4] = {pane->GetTopRuler(), pane->GetBottomRuler(), pane->GetLeftRuler(), pane->GetRightRuler()};
    for (XRuler* r : rulers) {
      int32_t h = 0, v = 0;
      r->GetPosition(&h, &v);
      IntRect rect;
      SetIntRect(rect, h, v, h + r->GetWidth(), v + r->GetHeight());
      rects.push_back(rect);
    }
    // The anchor's colours, as the rulers choose them now.
    rulers[0]->ChooseColors(&background, &line, &label);
    font = pango_font_description_new();
    const host::Font f = host::Font::System(7.5);
    pango_font_description_set_family(font, f.GetFamily().c_str());
    // An absolute size is in device units, counted in PANGO_SCALE (1024) parts, so it does not
    // depend on the font map's resolution as a size in points would: 7.5 becomes 7680.
    pango_font_description_set_absolute_size(font, f.GetSize() * PANGO_SCALE);
    // The anchor's segments and labels per zoom step (y-down window
    // coordinates: a y-up value y is kHeight - y).
    for (double zoom : kZooms) {
      std::vector<AnchorRuler> step;
      for (int k = 0; k < 4; ++k) {
        XRuler* r = rulers[k];
        AnchorRuler a;
        a.side = r->GetSide();
        a.horizontal = r->IsHorizontal();
        a.x = rects[k].left;
        a.y = rects[k].top;
        a.w = r->GetWidth();
        a.h = r->GetHeight();
        std::vector<RulerTick> ticks;
        // The zoom is multiplied into the unit factor here instead of being set on the ruler, so
        // building the anchor leaves the pane's scale alone. The ruler's long side is the length
        // to fill.
        ComputeRulerTicks(RulerUnitFactor(2) * zoom, r->GetScrollOffset(), r->GetZeroPoint(),
                          a.horizontal ? a.w : a.h, &ticks);
        // Vertical offsets count upwards from this edge. With a ruler at y 0 and 100 high, fy is
        // 1500; a tick at offset 10 then lies at 1600 - (1500 + 10 - 0.5) = 90.5 from the top.
        const double fy = kHeight - (a.y + a.h);  // the frame's y-up lower edge
        for (const RulerTick& t : ticks) {
          AnchorRuler::Tick s{};
          // Each tick starts at the ruler's baseline edge and runs outwards: down on the bottom
          // ruler, up on the top one, right on the right one, left on the left one. The halves put
          // a line one unit wide on pixel centres, so that at whole offsets it fills one pixel row
          // or column instead of blurring over two.
          switch (a.side) {
            case kRulerBottom:
              s = {a.x + t.offset + 0.5, a.y + 0.5, a.x + t.offset + 0.5, a.y + 0.5 + t.length};
              break;
            case kRulerTop:
              s = {a.x + t.offset + 0.5, a.y + a.h - 0.5, a.x + t.offset + 0.5, a.y + a.h - 0.5 - t.length};
              break;
            case kRulerRight:
              s = {a.x + 0.5, kHeight - (fy + t.offset - 0.5), a.x + 0.5 + t.length, kHeight - (fy + t.offset - 0.5)};
              break;
            default:
              s = {a.x + a.w - 0.5, kHeight - (fy + t.offset - 0.5), a.x + a.w - 0.5 - t.length,
                   kHeight - (fy + t.offset - 0.5)};
              break;
          }
          a.ticks.push_back(s);
          // Only every tenth index gets a label, zero and negative multiples included, since -20 %
          // 10 is 0 too.
          if (t.index % 10 != 0) continue;
          xCFStringHandler text;
          // The sign is dropped, so values on both sides of the zero point read as positive: -20
          // is labelled as 20 is.
          text.AppendNumber(2, true, std::fabs(t.value));
          AnchorRuler::Label l;
          l.text = text.GetCFString().ToUTF8();
          // The origin lies 2 past the tick's line: to its right on horizontal rulers (2.5 against
          // 0.5), above it on vertical ones. It is set 6 in from the edge opposite the baseline.
          switch (a.side) {
            case kRulerBottom: l.x = a.x + t.offset + 2.5, l.y = a.y + a.h - 6; break;
            case kRulerTop: l.x = a.x + t.offset + 2.5, l.y = a.y + 6; break;
            case kRulerLeft: l.x = a.x + 6, l.y = kHeight - (fy + t.offset + 1.5); break;
            default: l.x = a.x + a.w - 6, l.y = kHeight - (fy + t.offset + 1.5); break;
          }
          a.labels.push_back(l);
        }
        step.push_back(std::move(a));
      }
      anchor.push_back(std::move(step));
    }
  }
  ~Scene() {
    pango_font_description_free(font);
    InstallAppearanceServices(nullptr);
  }

  // One pass makes 104 redraws, four rulers at 26 scales. The scale goes from 64 back to 0.05
  // between passes, so no step finds its own scale already set.
  void Draw() {
    host::GraphicsContext context(*bitmap);
    for (double zoom : kZooms) {
      pane->SetRulersScale(zoom);
      for (const IntRect& r : rects) root.Draw(r, &context);
    }
    // Flushed within the pass, as DrawWithCairo flushes its surface, so that neither side leaves
    // drawing outside its time.
    context.Flush();
  }

  static void Source(cairo_t* cr, const ThemeRGBA& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

  void DrawWithCairo() {
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    // Set before the first cairo_save, so it outlasts the restore after each ruler.
    cairo_set_line_width(cr, 1);
    for (const std::vector<AnchorRuler>& step : anchor) {
      for (const AnchorRuler& a : step) {
        cairo_save(cr);
        // The clip confines cairo_paint to this ruler and cuts off the baseline's 20 units of
        // overshoot at both ends. It is undone only by the restore at the end of the ruler.
        cairo_rectangle(cr, a.x, a.y, a.w, a.h);
        cairo_clip(cr);
        Source(cr, background);
        cairo_paint(cr);
        Source(cr, line);
        if (a.horizontal) {
          const double y = a.side == kRulerTop ? a.y + a.h - 0.5 : a.y + 0.5;
          cairo_move_to(cr, a.x - 20, y);
          cairo_line_to(cr, a.x + a.w + 20, y);
        } else {
          const double x = a.side == kRulerRight ? a.x + 0.5 : a.x + a.w - 0.5;
          cairo_move_to(cr, x, a.y - 20);
          cairo_line_to(cr, x, a.y + a.h + 20);
        }
        cairo_stroke(cr);
        for (const AnchorRuler::Tick& t : a.ticks) {
          cairo_move_to(cr, t.x0, t.y0);
          cairo_line_to(cr, t.x1, t.y1);
        }
        // All ticks of the ruler go into one path and one stroke; the baseline's stroke has
        // already emptied the path.
        cairo_stroke(cr);
        Source(cr, label);
        for (const AnchorRuler::Label& l : a.labels) {
          PangoLayout* layout = pango_cairo_create_layout(cr);
          pango_layout_set_font_description(layout, font);
          pango_layout_set_text(layout, l.text.c_str(), int(l.text.size()));
          // An inner save, so that each label's translation and rotation are gone before the next
          // while the ruler's clip stays.
          cairo_save(cr);
          cairo_translate(cr, l.x, l.y);
          if (!a.horizontal) cairo_rotate(cr, -M_PI / 2);
          // Pango puts the layout's top left corner at the current point, so the text is raised by
          // 7.5. On vertical rulers the quarter turn makes it read upwards, and the same shift
          // moves it 7.5 to the left.
          cairo_move_to(cr, 0, -7.5);
          pango_cairo_show_layout(cr, layout);
          cairo_restore(cr);
          g_object_unref(layout);
        }
        cairo_restore(cr);
      }
    }
    cairo_destroy(cr);
    cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
  }

  benchsupport::WindowRoot root{kWidth, kHeight};
  XRulerScrollPane* pane = nullptr;
  CPanorama* panorama = nullptr;
  std::vector<IntRect> rects;
  // Both sides draw into this bitmap; each paints the ruler backgrounds first, so what the other
  // left there does not show through.
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
  ThemeRGBA background{}, line{}, label{};
  // Indexed by zoom step, then by ruler in the order top, bottom, left, right.
  std::vector<std::vector<AnchorRuler>> anchor;
  PangoFontDescription* font = nullptr;
};

void BM_Rulers(benchmark::State& state) {
  // Built outside the loop, so the set-up and the anchor's precomputation are not timed.
  Scene scene;
  for (auto _ : state) scene.Draw();
}
BENCHMARK(BM_Rulers)->Unit(benchmark::kMillisecond);

void BM_CairoPangoRulers(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DrawWithCairo();
}
BENCHMARK(BM_CairoPangoRulers)->Unit(benchmark::kMillisecond);

void BM_RulersRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] = MedianRatio(state, [&] { scene.Draw(); }, [&] { scene.DrawWithCairo(); });
}
BENCHMARK(BM_RulersRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
