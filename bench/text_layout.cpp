// Speed of the text engine: a text of 10,000 glyphs (125 lines of 80
// letters) laid out into glyph outlines, and the same text placed along a
// long closed curve.
//
// Anchor: HarfBuzz alone shaping the same lines with the same face and
// drawing every glyph's outline into a plain vector of points, the least
// any layout over the installed fonts has to do. BM_TextLayoutRatio
// alternates the two and reports the median ratio, the figure to read on a
// machine shared with other work. A layout made again reuses the previous
// one's storage; BM_FirstTextLayoutRatio frees it first each time.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "colour/PaintStyle.h"
#include "element_kinds/TextOnCurve.h"
#include "foundation/AppCore.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"

namespace {

// Must be the file of the family named in Setup, or the two sides shape different faces.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kLines = 125;
constexpr int kColumns = 80;

std::string Text() {
  static const char kWords[] = "Security printing guilloche rosette line work text on a curve ";
  std::string text;
  for (int l = 0; l < kLines; ++l) {
    for (int c = 0; c < kColumns; ++c) text.push_back(kWords[(l * 7 + c) % (sizeof kWords - 1)]);
    if (l + 1 < kLines) text.push_back('\n');
  }
  return text;
}

// Gives both engines the same text: the whole string for XTextOnCurve, the split lines for
// HarfBuzz. The core stands first so that it is built before the text element and destroyed after
// it.
struct Setup {
  CApplicationCore core;
  XTextOnCurve text;
  std::vector<std::string> lines;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  Setup() {
    const std::string all = Text();
    text.itsFontName->SetCFString(host::UnicodeString("DejaVu Sans"));
    text.itsText->SetCFString(host::UnicodeString::FromUTF8(all));
    text.TextFontSize = 10;
    size_t start = 0;
    // Runs one past the end so that the last line, which has no newline, is taken too. The first
    // newline is at 80: substr(0, 80), then start = 81.
    for (size_t i = 0; i <= all.size(); ++i) {
      if (i == all.size() || all[i] == '\n') {
        lines.push_back(all.substr(start, i - start));
        start = i + 1;
      }
    }
    hb_blob_t* blob = hb_blob_create_from_file(kFontFile);
    face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    font = hb_font_create(face);
  }
  ~Setup() {
    hb_font_destroy(font);
    hb_face_destroy(face);
  }
};

// Coordinates in a flat row, two floats per point; the kind of step they came from is not kept.
struct Sink {
  std::vector<float> points;
};
// Serves line_to as well as move_to, since both bring just one point.
void Move(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  static_cast<Sink*>(d)->points.insert(static_cast<Sink*>(d)->points.end(), {x, y});
}
void Quad(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
  static_cast<Sink*>(d)->points.insert(static_cast<Sink*>(d)->points.end(), {cx, cy, x, y});
}
void Cubic(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float a, float b, float c, float e, float x, float y, void*) {
  static_cast<Sink*>(d)->points.insert(static_cast<Sink*>(d)->points.end(), {a, b, c, e, x, y});
}

// Shapes and outlines each line and returns the glyph count. The draw functions are made once and
// kept; the sink is new on each call, so the growth of its vector is part of the time.
size_t AnchorOnce(Setup& s) {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, Move, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, Move, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, Quad, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, Cubic, nullptr, nullptr);
    return f;
  }();
  Sink sink;
  size_t glyphs = 0;
  for (const std::string& line : s.lines) {
    hb_buffer_t* b = hb_buffer_create();
    hb_buffer_add_utf8(b, line.data(), static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
    hb_buffer_guess_segment_properties(b);
    hb_shape(s.font, b, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
    // After hb_shape the codepoint field holds a glyph index, not a character.
    for (unsigned i = 0; i < n; ++i) hb_font_get_glyph_shape(s.font, info[i].codepoint, funcs, &sink);
    glyphs += n;
    hb_buffer_destroy(b);
  }
  benchmark::DoNotOptimize(sink.points.data());
  return glyphs;
}

size_t LayoutOnce(Setup& s) {
  s.text.BuildGlyphLinesHook();
  return static_cast<size_t>(s.text.itsGlyphsSet->GetGlyphCount());
}

void BM_TextLayout(benchmark::State& state) {
  Setup s;
  size_t glyphs = 0;
  for (auto _ : state) glyphs = LayoutOnce(s);
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMillisecond);

void BM_HarfBuzzAnchor(benchmark::State& state) {
  Setup s;
  size_t glyphs = 0;
  for (auto _ : state) glyphs = AnchorOnce(s);
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_HarfBuzzAnchor)->Unit(benchmark::kMillisecond);

void BM_TextLayoutRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Setup s;
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto a = Clock::now();
    benchmark::DoNotOptimize(LayoutOnce(s));
    const auto b = Clock::now();
    benchmark::DoNotOptimize(AnchorOnce(s));
    const auto c = Clock::now();
    // One ratio per pass, so a slowdown that hits both halves largely cancels: 6 ms over 3 ms and
    // 12 ms over 6 ms both give 2.
    ratios.push_back(std::chrono::duration<double>(b - a).count() / std::chrono::duration<double>(c - b).count());
  }
  state.counters["median_ratio"] = benchsupport::Median(ratios);
}
// With 21 passes the median is the 11th sorted ratio, a true middle. There is no warm-up, and a
// slow first pass is just one outlier.
BENCHMARK(BM_TextLayoutRatio)->Unit(benchmark::kMillisecond)->Iterations(21);

// The same ratio for a first layout: the cached one is freed before each
// run (inside the timing), so nothing of it is reused.
void BM_FirstTextLayoutRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Setup s;
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto a = Clock::now();
    s.text.DeleteGlyphsSet();
    benchmark::DoNotOptimize(LayoutOnce(s));
    const auto b = Clock::now();
    benchmark::DoNotOptimize(AnchorOnce(s));
    const auto c = Clock::now();
    ratios.push_back(std::chrono::duration<double>(b - a).count() / std::chrono::duration<double>(c - b).count());
  }
  state.counters["median_ratio"] = benchsupport::Median(ratios);
}
BENCHMARK(BM_FirstTextLayoutRatio)->Unit(benchmark::kMillisecond)->Iterations(21);

// The 10,000 glyphs along a wavy circle of 4,000 cubic segments, one copy.
void BM_PlaceAlongCurve(benchmark::State& state) {
  Setup s;
  s.text.BuildGlyphLinesHook();
  xPaintStyleObject pen;
  pen.itsThickness = 0;
  SplinePoints baseline(&s.text, 0, 41, &pen);
  auto* curve = new CurveDataObject();
  constexpr int32_t kSegments = 4000;
  curve->AllocateSegments(kSegments);
  PathSegment* seg = curve->GetSegments();
  // The way round is at least 2 pi * 15000, about 94,200 units, so 10,000 glyphs have some 9.4
  // units each at font size 10.
  const double r = 15000, step = 2 * std::numbers::pi / kSegments;
  auto at = [&](double t) { return PathPoint{(r + 200 * std::sin(7 * t)) * std::cos(t), (r + 200 * std::sin(7 * t)) * std::sin(t)}; };
  for (int32_t i = 0; i < kSegments; ++i) {
    seg[i] = PathSegment{};
    seg[i].p0 = at(i * step);
    seg[i].p3 = at((i + 1) * step);
    // Handles at the thirds of the chord make each cubic a straight run of even speed. Over 4,000
    // of them the direction turns by 360 / 4000 = 0.09 degrees per joint on average.
    seg[i].p1 = {seg[i].p0.x + (seg[i].p3.x - seg[i].p0.x) / 3, seg[i].p0.y + (seg[i].p3.y - seg[i].p0.y) / 3};
    seg[i].p2 = {seg[i].p3.x - (seg[i].p3.x - seg[i].p0.x) / 3, seg[i].p3.y - (seg[i].p3.y - seg[i].p0.y) / 3};
  }
  curve->SetSegmentCount(kSegments);
  baseline.SetMainCurve(curve, false);
  // The last end is computed at 2 pi, not copied from the first start, so the two may differ by
  // rounding before this call.
  baseline.CloseCurve(-1, 1, 1e-6);
  s.text.TextRepeats_Auto = 0;
  s.text.TextRepeats = 1;
  // Taken after the repeat fields are set, then copied bytewise into a block that serves all
  // passes and is freed after the loop.
  TextOnCurveSettings settings = s.text.MakeSettings();
  void* block = NewBlock(sizeof settings);
  std::memcpy(block, &settings, sizeof settings);
  int32_t placed = 0;
  for (auto _ : state) {
    LayoutTextOnCurve(block, &s.text, 1, false, nullptr, &baseline, 0, nullptr);
    placed = 0;
    for (CompoundSplineObject* c = s.text.itsSplines.head; c != nullptr; c = c->itsNext) ++placed;
    // Cleared within the pass, so that the next one counts only its own splines; the counting and
    // this clearing are both timed.
    s.text.DeleteSplines(false);
  }
  DisposeBlock(block);
  state.counters["glyphs_placed"] = placed;
}
BENCHMARK(BM_PlaceAlongCurve)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
