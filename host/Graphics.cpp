#include "host/Graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
// Wider compositing kernels compiled for processors that have them and
// chosen when the program runs.
#include <immintrin.h>
#define SPIRELLE_WIDE_COMPOSITING 1
#endif

#include "host/BitmapRenew.h"
#include "host/GraphicsInternal.h"
#include "host/PictureCompositing.h"
#include "host/PngImage.h"

namespace host {

namespace {

constexpr int kMaxSide = 32767;
constexpr double kPi = 3.14159265358979323846;

// ---- Arcs as cubic Bezier pieces of at most a quarter turn.

template <class Sink>
void AppendArc(Sink& sink, double cx, double cy, double r, double a0, double a1, bool clockwise) {
  if (clockwise) {
    while (a1 > a0) a1 -= 2 * kPi;
  } else {
    while (a1 < a0) a1 += 2 * kPi;
  }
  const double sweep = a1 - a0;
  const int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
  const double step = sweep / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double a = a0;
  sink.LineOrMove(cx + r * std::cos(a), cy + r * std::sin(a));
  for (int i = 0; i < pieces; ++i) {
    const double b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    sink.Curve(cx + r * (ca - k * sa), cy + r * (sa + k * ca), cx + r * (cb + k * sb), cy + r * (sb - k * cb),
               cx + r * cb, cy + r * sb);
    a = b;
  }
}

// The geometry of a tangent arc from p0 through the corner p1 toward p2.
struct TangentArc {
  bool lineOnly = true;
  Point start;  // first tangent point
  Point centre;
  double a0 = 0, a1 = 0;
  bool clockwise = false;
};

TangentArc ComputeTangentArc(Point p0, Point p1, Point p2, double r) {
  TangentArc arc;
  const double v1x = p0.x - p1.x, v1y = p0.y - p1.y, v2x = p2.x - p1.x, v2y = p2.y - p1.y;
  const double l1 = std::hypot(v1x, v1y), l2 = std::hypot(v2x, v2y);
  if (!(r > 0) || l1 == 0 || l2 == 0) return arc;
  const double u1x = v1x / l1, u1y = v1y / l1, u2x = v2x / l2, u2y = v2y / l2;
  const double cross = u1x * u2y - u1y * u2x;
  if (std::fabs(cross) < 1e-12) return arc;
  const double cosTheta = std::clamp(u1x * u2x + u1y * u2y, -1.0, 1.0);
  const double half = std::acos(cosTheta) / 2;
  const double along = r / std::tan(half);
  arc.start = {p1.x + u1x * along, p1.y + u1y * along};
  const Point end{p1.x + u2x * along, p1.y + u2y * along};
  double bx = u1x + u2x, by = u1y + u2y;
  const double bl = std::hypot(bx, by);
  bx /= bl;
  by /= bl;
  const double toCentre = r / std::sin(half);
  arc.centre = {p1.x + bx * toCentre, p1.y + by * toCentre};
  arc.a0 = std::atan2(arc.start.y - arc.centre.y, arc.start.x - arc.centre.x);
  arc.a1 = std::atan2(end.y - arc.centre.y, end.x - arc.centre.x);
  // Travel at the start point runs toward p1 (along -u1); increasing angles
  // run along (-sin a0, cos a0).
  const double tx = -std::sin(arc.a0), ty = std::cos(arc.a0);
  arc.clockwise = tx * -u1x + ty * -u1y < 0;
  arc.lineOnly = false;
  return arc;
}

// ---- Shapes, built once for a Path and for a context's current path: the
// target answers its current point and takes MoveTo, LineTo, CurveTo and a
// close.

std::optional<Point> CurrentPointOf(const Path& path) { return path.GetCurrentPoint(); }
std::optional<Point> CurrentPointOf(const GraphicsContext& context) { return context.GetPathCurrentPoint(); }
void CloseSubpath(Path& path) { path.Close(); }
void CloseSubpath(GraphicsContext& context) { context.ClosePath(); }

// An arc, after a line from the target's current point to its start (a move
// there without one).
template <class Target>
void BuildArc(Target& target, double cx, double cy, double r, double a0, double a1, bool clockwise) {
  struct Sink {
    Target& target;
    void LineOrMove(double x, double y) {
      if (CurrentPointOf(target))
        target.LineTo(x, y);
      else
        target.MoveTo(x, y);
    }
    void Curve(double a, double b, double c, double d, double e, double f) { target.CurveTo(a, b, c, d, e, f); }
  } sink{target};
  AppendArc(sink, cx, cy, r, a0, a1, clockwise);
}

// The tangent arc from the current point through the corner (x1, y1)
// toward (x2, y2): a move to the corner without a current point, a line to
// it when no arc fits.
template <class Target>
void BuildArcToPoint(Target& target, double x1, double y1, double x2, double y2, double radius) {
  const std::optional<Point> p0 = CurrentPointOf(target);
  if (!p0) {
    target.MoveTo(x1, y1);
    return;
  }
  const TangentArc arc = ComputeTangentArc(*p0, {x1, y1}, {x2, y2}, radius);
  if (arc.lineOnly) {
    target.LineTo(x1, y1);
    return;
  }
  target.LineTo(arc.start.x, arc.start.y);
  BuildArc(target, arc.centre.x, arc.centre.y, radius, arc.a0, arc.a1, arc.clockwise);
}

// The ellipse in the rectangle: four quarter curves from its right end, on
// a subpath of its own.
template <class Target>
void BuildEllipseInRect(Target& target, const Rect& r) {
  const double cx = r.x + r.width / 2, cy = r.y + r.height / 2, rx = r.width / 2, ry = r.height / 2;
  const double k = 0.5522847498307936;  // 4/3 (sqrt 2 - 1)
  target.MoveTo(cx + rx, cy);
  target.CurveTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  target.CurveTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  target.CurveTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  target.CurveTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  CloseSubpath(target);
}

// ---- Pixels

uint8_t Unpremultiply(uint8_t c, uint8_t a) { return a == 0 ? 0 : uint8_t(std::min(255, (c * 255 + a / 2) / a)); }
uint8_t Premultiply(uint8_t c, uint8_t a) { return uint8_t((c * a + 127) / 255); }

// Pixel x of a row of an image surface of the format.
inline Pixel8 PixelOfRow(cairo_format_t format, const uint8_t* row, int x) {
  Pixel8 p;
  switch (format) {
    case CAIRO_FORMAT_A8:
      p.alpha = row[x];
      return p;
    case CAIRO_FORMAT_RGB24: {
      uint32_t w;
      std::memcpy(&w, row + 4 * x, 4);
      return Pixel8{uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), 255};
    }
    case CAIRO_FORMAT_ARGB32: {
      uint32_t w;
      std::memcpy(&w, row + 4 * x, 4);
      const uint8_t a = uint8_t(w >> 24);
      return Pixel8{Unpremultiply(uint8_t(w >> 16), a), Unpremultiply(uint8_t(w >> 8), a), Unpremultiply(uint8_t(w), a),
                    a};
    }
    default:
      return p;
  }
}

Pixel8 ReadSurfacePixel(cairo_surface_t* s, int x, int y) {
  if (s == nullptr || x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) ||
      y >= cairo_image_surface_get_height(s))
    return Pixel8();
  cairo_surface_flush(s);
  const uint8_t* row = cairo_image_surface_get_data(s) + size_t(y) * size_t(cairo_image_surface_get_stride(s));
  return PixelOfRow(cairo_image_surface_get_format(s), row, x);
}

cairo_format_t FormatOf(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kOpaqueRGB:
      return CAIRO_FORMAT_RGB24;
    case PixelLayout::kAlpha8:
      return CAIRO_FORMAT_A8;
    case PixelLayout::kPremultipliedARGB:
      break;
  }
  return CAIRO_FORMAT_ARGB32;
}

uint8_t Byte(double v) { return uint8_t(std::lround(std::clamp(v != v ? 0.0 : v, 0.0, 1.0) * 255)); }

cairo_operator_t OperatorOf(BlendMode mode) {
  switch (mode) {
    case BlendMode::kMultiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::kScreen:
      return CAIRO_OPERATOR_SCREEN;
    case BlendMode::kOverlay:
      return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::kDarken:
      return CAIRO_OPERATOR_DARKEN;
    case BlendMode::kLighten:
      return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::kColorDodge:
      return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::kColorBurn:
      return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::kSoftLight:
      return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::kHardLight:
      return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::kDifference:
      return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::kExclusion:
      return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::kHue:
      return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::kSaturation:
      return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::kColor:
      return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::kLuminosity:
      return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::kClear:
      return CAIRO_OPERATOR_CLEAR;
    case BlendMode::kCopy:
      return CAIRO_OPERATOR_SOURCE;
    case BlendMode::kSourceIn:
      return CAIRO_OPERATOR_IN;
    case BlendMode::kSourceOut:
      return CAIRO_OPERATOR_OUT;
    case BlendMode::kSourceAtop:
      return CAIRO_OPERATOR_ATOP;
    case BlendMode::kDestinationOver:
      return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::kDestinationIn:
      return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::kDestinationOut:
      return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::kDestinationAtop:
      return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::kXOR:
      return CAIRO_OPERATOR_XOR;
    case BlendMode::kPlusLighter:
      return CAIRO_OPERATOR_ADD;
    case BlendMode::kPlusDarker:  // composited by hand where the target allows
      return CAIRO_OPERATOR_DARKEN;
    case BlendMode::kNormal:
      break;
  }
  return CAIRO_OPERATOR_OVER;
}

// One row of the plus-darker compositing below: source words g[i] over
// target words t[i + ox] for i in [first, end). An opaque target reads its
// alpha as 255 and keeps it.
#if defined(__SSE2__)
// Four pixels of the row below over an opaque target, in integers: with
// da = 255 the numerator is d (255 - sa) + max(0, 255 (s - sa) + d sa) (the
// same integer), at most 129540 + 127, and n / 255 for n up to 130177 is
// (n x 131587) >> 25 exactly. A source alpha of 0 keeps the target word.
inline __m128i PlusDarkerOverOpaque4(__m128i sp, __m128i dp) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i full = _mm_set1_epi32(255);
  const __m128i zero = _mm_setzero_si128();
  const __m128i sa = _mm_srli_epi32(sp, 24);
  const __m128i inverse = _mm_sub_epi32(full, sa);
  const __m128i factor = _mm_set1_epi32(131587);
  __m128i out = _mm_set1_epi32(int32_t(0xFF000000u));
  for (int shift = 0; shift <= 16; shift += 8) {
    const __m128i s = _mm_and_si128(_mm_srl_epi32(sp, _mm_cvtsi32_si128(shift)), byte);
    const __m128i d = _mm_and_si128(_mm_srl_epi32(dp, _mm_cvtsi32_si128(shift)), byte);
    // Lanes hold values of at most 16 bits with a zero (or, for s - sa, a
    // sign) upper half against a factor whose upper half is zero: each
    // multiply-add is the plain 32-bit product.
    const __m128i kept = _mm_madd_epi16(d, inverse);
    const __m128i darker =
        _mm_add_epi32(_mm_madd_epi16(_mm_sub_epi32(s, sa), full), _mm_madd_epi16(d, sa));
    const __m128i positive = _mm_and_si128(darker, _mm_cmpgt_epi32(darker, zero));
    const __m128i n = _mm_add_epi32(_mm_add_epi32(kept, positive), _mm_set1_epi32(127));
    const __m128i even = _mm_srli_epi64(_mm_mul_epu32(n, factor), 25);
    const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), factor), 25);
    __m128i q = _mm_or_si128(_mm_and_si128(even, _mm_set_epi32(0, -1, 0, -1)), _mm_slli_epi64(odd, 32));
    const __m128i over = _mm_cmpgt_epi32(q, full);
    q = _mm_or_si128(_mm_and_si128(over, full), _mm_andnot_si128(over, q));
    out = _mm_or_si128(out, _mm_sll_epi32(q, _mm_cvtsi32_si128(shift)));
  }
  const __m128i none = _mm_cmpeq_epi32(sa, zero);
  return _mm_or_si128(_mm_and_si128(none, dp), _mm_andnot_si128(none, out));
}
#endif

template <bool kOpaqueTarget>
void PlusDarkerRow(const uint32_t* g, uint32_t* t, int ox, int first, int end) {
  int i = first;
#if defined(__SSE2__)
  if constexpr (kOpaqueTarget) {
    for (; i + 4 <= end; i += 4) {
      const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + i));
      __m128i* at = reinterpret_cast<__m128i*>(t + i + ox);
      _mm_storeu_si128(at, PlusDarkerOverOpaque4(sp, _mm_loadu_si128(at)));
    }
  }
#endif
  for (; i < end; ++i) {
    const uint32_t sp = g[i];
    // In 255ths, exactly: r = s (1 - da) + d (1 - sa) + max(0, s da + d sa - sa da),
    // the numerator over 255 squared rounded to a byte.
    const int32_t sa = int32_t(sp >> 24);
    if (sa == 0) continue;
    const uint32_t dp = t[i + ox];
    const int32_t da = kOpaqueTarget ? 255 : int32_t(dp >> 24);
    auto channel = [&](int shift) {
      const int32_t s = int32_t((sp >> shift) & 0xFF), d = int32_t((dp >> shift) & 0xFF);
      const int32_t n = s * (255 - da) + d * (255 - sa) + std::max(0, s * da + d * sa - sa * da);
      return uint32_t(std::min(255, (n + 127) / 255)) << shift;
    };
    uint32_t out = channel(0) | channel(8) | channel(16);
    const int32_t ra = kOpaqueTarget ? 255 : std::min(255, (255 * (sa + da) - sa * da + 127) / 255);
    out |= uint32_t(ra) << 24;
    t[i + ox] = out;
  }
}

// Composites a group with the plus-darker blend into an image target: the
// separable blend B = max(0, S + D - 1) in the premultiplied form
//   R = s (1 - da) + d (1 - sa) + max(0, s da + d sa - sa da),
//   Ra = sa + da - sa da.
// False when either surface is not one this can read and write.
bool CompositePlusDarker(cairo_surface_t* target, cairo_surface_t* group) {
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_surface_get_type(group) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(group) != CAIRO_FORMAT_ARGB32)
    return false;
  const cairo_format_t tf = cairo_image_surface_get_format(target);
  if (tf != CAIRO_FORMAT_ARGB32 && tf != CAIRO_FORMAT_RGB24) return false;
  double gx = 0, gy = 0, tx = 0, ty = 0;
  cairo_surface_get_device_offset(group, &gx, &gy);
  cairo_surface_get_device_offset(target, &tx, &ty);
  cairo_surface_flush(group);
  cairo_surface_flush(target);
  const int gw = cairo_image_surface_get_width(group), gh = cairo_image_surface_get_height(group);
  const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  const int gs = cairo_image_surface_get_stride(group), ts = cairo_image_surface_get_stride(target);
  const uint8_t* gd = cairo_image_surface_get_data(group);
  uint8_t* td = cairo_image_surface_get_data(target);
  // Group pixel (i, j) lies at device (i - gx, j - gy), target pixel at
  // device (i - tx, j - ty).
  const int ox = int(std::lround(tx - gx)), oy = int(std::lround(ty - gy));
  // The group columns that fall on the target, the same for every row.
  const int firstColumn = std::max(0, -ox), endColumn = std::min(gw, tw - ox);
  for (int j = 0; j < gh; ++j) {
    const int row = j + oy;
    if (row < 0 || row >= th) continue;
    const uint32_t* g = reinterpret_cast<const uint32_t*>(gd + size_t(j) * size_t(gs));
    uint32_t* t = reinterpret_cast<uint32_t*>(td + size_t(row) * size_t(ts));
    if (tf == CAIRO_FORMAT_RGB24) {
      PlusDarkerRow<true>(g, t, ox, firstColumn, endColumn);
    } else {
      PlusDarkerRow<false>(g, t, ox, firstColumn, endColumn);
    }
  }
  cairo_surface_mark_dirty(target);
  return true;
}

}  // namespace

namespace {

// Normal (source over) compositing of one channel byte as the drawing does
// it: s + d (255 - sa) / 255, the product rounded as (t + (t >> 8)) >> 8
// of t = d (255 - sa) + 128, the sum saturated.
inline uint32_t OverChannel(uint32_t s, uint32_t d, uint32_t inverse) {
  const uint32_t t = d * inverse + 0x80;
  return std::min<uint32_t>(255, s + ((t + (t >> 8)) >> 8));
}

inline uint32_t ReadSwapped(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline void WriteSwapped(uint8_t* p, uint32_t v, bool keepFirst) {
  if (!keepFirst) p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

#if defined(__SSE2__)
// The bytes of each 32-bit lane reversed.
inline __m128i SwapLanes(__m128i x) {
  x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1);
}

// Four pixels over: lanes in the target's byte order (alpha in the low
// byte), 16-bit products as above.
inline __m128i Over4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i byte = _mm_set1_epi16(0x00FF), round = _mm_set1_epi16(0x0080), spread = _mm_set1_epi16(0x0101);
  const __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
  const __m128i il = _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sl, 0x00), 0x00), byte);
  const __m128i ih = _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sh, 0x00), 0x00), byte);
  const __m128i dl = _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), il), round), spread);
  const __m128i dh = _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ih), round), spread);
  return _mm_adds_epu8(_mm_packus_epi16(dl, dh), s);
}

// Plus-darker over an opaque target for the 16-bit lanes of two pixels
// (alpha in the first lane of each four), exactly the integer formula of
// PlusDarkerRow with da = 255. There the numerator is
//   d (255 - sa) + max(0, 255 (s - sa) + d sa) + 127,
// which is 255 (d + s - sa) + 127 where d sa >= 255 (sa - s), giving the
// byte min(255, d + s - sa), and otherwise d (255 - sa) + 127 (at most
// 65152), whose quotient by 255 is (t + (t >> 8)) >> 8 of t = that + 1.
inline __m128i PlusDarkerOpaque2(__m128i s, __m128i d) {
  const __m128i full = _mm_set1_epi16(255), round = _mm_set1_epi16(0x0080), spread = _mm_set1_epi16(0x0101);
  const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0x00), 0x00);
  const __m128i short_ = _mm_subs_epu16(sa, s);  // max(0, sa - s)
  const __m128i reaches =
      _mm_cmpeq_epi16(_mm_subs_epu16(_mm_mullo_epi16(short_, full), _mm_mullo_epi16(d, sa)), _mm_setzero_si128());
  const __m128i sum = _mm_sub_epi16(_mm_add_epi16(d, s), sa);
  const __m128i kept =
      _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(d, _mm_sub_epi16(full, sa)), round), spread);
  return _mm_or_si128(_mm_and_si128(reaches, sum), _mm_andnot_si128(reaches, kept));
}

// Four pixels of it in the target's byte order; a source alpha of 0 keeps
// the target pixel.
inline __m128i PlusDarkerOpaqueSwapped4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = PlusDarkerOpaque2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
  const __m128i hi = PlusDarkerOpaque2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
  const __m128i out = _mm_packus_epi16(lo, hi);
  const __m128i none = _mm_cmpeq_epi32(_mm_and_si128(s, _mm_set1_epi32(0xFF)), zero);
  return _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
}
#endif

}  // namespace

#if defined(SPIRELLE_WIDE_COMPOSITING)
namespace {

// The kernels above on eight pixels at once (the byte unpacking and packing
// work within each half, so every lane meets the same arithmetic).
__attribute__((target("avx2"))) inline __m256i SwapLanes8(__m256i x) {
  const __m256i reverse = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5,
                                           4, 11, 10, 9, 8, 15, 14, 13, 12);
  return _mm256_shuffle_epi8(x, reverse);
}

__attribute__((target("avx2"))) inline __m256i Over8(__m256i s, __m256i d) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i byte = _mm256_set1_epi16(0x00FF), round = _mm256_set1_epi16(0x0080),
                spread = _mm256_set1_epi16(0x0101);
  const __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
  const __m256i il = _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sl, 0x00), 0x00), byte);
  const __m256i ih = _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sh, 0x00), 0x00), byte);
  const __m256i dl = _mm256_mulhi_epu16(
      _mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), il), round), spread);
  const __m256i dh = _mm256_mulhi_epu16(
      _mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ih), round), spread);
  return _mm256_adds_epu8(_mm256_packus_epi16(dl, dh), s);
}

__attribute__((target("avx2"))) inline __m256i PlusDarkerOpaque4(__m256i s, __m256i d) {
  const __m256i full = _mm256_set1_epi16(255), round = _mm256_set1_epi16(0x0080),
                spread = _mm256_set1_epi16(0x0101);
  const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0x00), 0x00);
  const __m256i short_ = _mm256_subs_epu16(sa, s);
  const __m256i reaches = _mm256_cmpeq_epi16(
      _mm256_subs_epu16(_mm256_mullo_epi16(short_, full), _mm256_mullo_epi16(d, sa)), _mm256_setzero_si256());
  const __m256i sum = _mm256_sub_epi16(_mm256_add_epi16(d, s), sa);
  const __m256i kept =
      _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, sa)), round), spread);
  return _mm256_or_si256(_mm256_and_si256(reaches, sum), _mm256_andnot_si256(reaches, kept));
}

__attribute__((target("avx2"))) inline __m256i PlusDarkerOpaqueSwapped8(__m256i s, __m256i d) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lo = PlusDarkerOpaque4(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
  const __m256i hi = PlusDarkerOpaque4(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
  const __m256i out = _mm256_packus_epi16(lo, hi);
  const __m256i none = _mm256_cmpeq_epi32(_mm256_and_si256(s, _mm256_set1_epi32(0xFF)), zero);
  return _mm256_or_si256(_mm256_and_si256(none, d), _mm256_andnot_si256(none, out));
}

// Eight pixels at a time while at least eight are left; answers how many
// were done.
__attribute__((target("avx2"))) int CompositeWordsWide(const uint32_t* source, uint8_t* target, int count,
                                                        uint32_t fill, bool opaqueTarget, bool plusDarker) {
  const __m256i fills = _mm256_set1_epi32(int32_t(fill));
  const __m256i first = _mm256_set1_epi32(0xFF);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)), fills);
    if (!plusDarker && _mm256_testz_si256(s, s)) continue;
    auto* at = reinterpret_cast<__m256i*>(target + 4 * int64_t(i));
    const __m256i d = _mm256_loadu_si256(at);
    __m256i out = plusDarker ? PlusDarkerOpaqueSwapped8(SwapLanes8(s), d) : Over8(SwapLanes8(s), d);
    if (opaqueTarget) out = _mm256_blendv_epi8(out, d, first);
    _mm256_storeu_si256(at, out);
  }
  return i;
}

bool HasWideCompositing() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace
#endif

namespace {

// Pixels [i, count) one at a time: the reference every faster kernel meets.
void CompositeWordsOneByOne(const uint32_t* source, uint8_t* target, int i, int count, uint32_t fill,
                            bool opaqueTarget, bool plusDarker) {
  for (; i < count; ++i) {
    uint8_t* p = target + 4 * int64_t(i);
    const uint32_t s = source[i] | fill;
    uint32_t d = ReadSwapped(p);
    if (opaqueTarget) d |= 0xFF000000u;
    if (plusDarker) {
      if (opaqueTarget)
        PlusDarkerRow<true>(&s, &d, 0, 0, 1);
      else
        PlusDarkerRow<false>(&s, &d, 0, 0, 1);
      WriteSwapped(p, d, opaqueTarget);
      continue;
    }
    const uint32_t inverse = 255 - (s >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= OverChannel((s >> shift) & 0xFF, (d >> shift) & 0xFF, inverse) << shift;
    WriteSwapped(p, out, opaqueTarget);
  }
}

}  // namespace

void CompositeWordsOntoSwappedPixelsOneByOne(const uint32_t* source, uint8_t* target, int count, bool opaqueSource,
                                             bool opaqueTarget, bool plusDarker) {
  CompositeWordsOneByOne(source, target, 0, count, opaqueSource ? 0xFF000000u : 0, opaqueTarget, plusDarker);
}

void CompositeWordsOntoSwappedPixels(const uint32_t* source, uint8_t* target, int count, bool opaqueSource,
                                     bool opaqueTarget, bool plusDarker) {
  const uint32_t fill = opaqueSource ? 0xFF000000u : 0;
  int i = 0;
#if defined(__SSE2__)
  if (!plusDarker || opaqueTarget) {
#if defined(SPIRELLE_WIDE_COMPOSITING)
    if (HasWideCompositing()) i = CompositeWordsWide(source, target, count, fill, opaqueTarget, plusDarker);
#endif
    const __m128i fills = _mm_set1_epi32(int32_t(fill));
    // The first byte of each target pixel (the low byte of a lane).
    const __m128i first = _mm_set1_epi32(0xFF);
    for (; i + 4 <= count; i += 4) {
      const __m128i s = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), fills);
      auto* at = reinterpret_cast<__m128i*>(target + 4 * int64_t(i));
      if (!plusDarker && _mm_movemask_epi8(_mm_cmpeq_epi8(s, _mm_setzero_si128())) == 0xFFFF) continue;
      const __m128i d = _mm_loadu_si128(at);
      __m128i out = plusDarker ? PlusDarkerOpaqueSwapped4(SwapLanes(s), d) : Over4(SwapLanes(s), d);
      if (opaqueTarget) out = _mm_or_si128(_mm_andnot_si128(first, out), _mm_and_si128(first, d));
      _mm_storeu_si128(at, out);
    }
  }
#endif
  CompositeWordsOneByOne(source, target, i, count, fill, opaqueTarget, plusDarker);
}

cairo_operator_t CairoOperatorOf(BlendMode mode) { return OperatorOf(mode); }

namespace {

bool IsDrawable(const Rect& r) { return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height); }

}  // namespace

// ---------------------------------------------------------------------------
// AffineTransform

AffineTransform AffineTransform::Rotation(double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::Then(const AffineTransform& o) const {
  return {a * o.a + b * o.c,          a * o.b + b * o.d,          c * o.a + d * o.c,
          c * o.b + d * o.d,          tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

std::optional<AffineTransform> AffineTransform::Inverted() const {
  const double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

// ---------------------------------------------------------------------------
// Path

void Path::MoveTo(double x, double y) {
  elements_.push_back({Op::kMoveTo, {{x, y}, {}, {}}});
  subpathStart_ = {x, y};
}

void Path::LineTo(double x, double y) {
  if (!GetCurrentPoint()) {
    MoveTo(x, y);
    return;
  }
  elements_.push_back({Op::kLineTo, {{x, y}, {}, {}}});
}

void Path::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (!GetCurrentPoint()) MoveTo(c1x, c1y);
  elements_.push_back({Op::kCurveTo, {{c1x, c1y}, {c2x, c2y}, {x, y}}});
}

void Path::QuadTo(double cx, double cy, double x, double y) {
  const std::optional<Point> p0 = GetCurrentPoint();
  const Point s = p0 ? *p0 : Point{cx, cy};
  CurveTo(s.x + 2.0 / 3.0 * (cx - s.x), s.y + 2.0 / 3.0 * (cy - s.y), x + 2.0 / 3.0 * (cx - x),
          y + 2.0 / 3.0 * (cy - y), x, y);
}

void Path::Close() {
  if (elements_.empty() || elements_.back().op == Op::kClose) return;
  elements_.push_back({Op::kClose, {}});
}

void Path::AddRect(const Rect& r) {
  MoveTo(r.x, r.y);
  LineTo(r.x + r.width, r.y);
  LineTo(r.x + r.width, r.y + r.height);
  LineTo(r.x, r.y + r.height);
  Close();
}

void Path::AddEllipseInRect(const Rect& r) { BuildEllipseInRect(*this, r); }

void Path::AddArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise) {
  BuildArc(*this, cx, cy, radius, startAngle, endAngle, clockwise);
}

void Path::AddArcToPoint(double x1, double y1, double x2, double y2, double radius) {
  BuildArcToPoint(*this, x1, y1, x2, y2, radius);
}

void Path::AddPath(const Path& other, const AffineTransform* transform) {
  for (const Element& e : other.elements_) {
    Element copy = e;
    if (transform != nullptr)
      for (Point& p : copy.points) p = transform->Apply(p);
    if (copy.op == Op::kMoveTo) subpathStart_ = copy.points[0];
    elements_.push_back(copy);
  }
}

void Path::Transform(const AffineTransform& transform) {
  for (Element& e : elements_)
    for (Point& p : e.points) p = transform.Apply(p);
  subpathStart_ = transform.Apply(subpathStart_);
}

void Path::Clear() {
  elements_.clear();
  subpathStart_ = {};
}

std::optional<Point> Path::GetCurrentPoint() const {
  if (elements_.empty()) return std::nullopt;
  const Element& e = elements_.back();
  switch (e.op) {
    case Op::kClose:
      return subpathStart_;
    case Op::kCurveTo:
      return e.points[2];
    default:
      return e.points[0];
  }
}

Rect Path::GetBoundingBox() const {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const Element& e : elements_) {
    const int n = e.op == Op::kCurveTo ? 3 : e.op == Op::kClose ? 0 : 1;
    for (int i = 0; i < n; ++i) {
      const Point& p = e.points[i];
      if (!any) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        any = true;
      }
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

// ---------------------------------------------------------------------------
// Image

Image Image::FromRGBA(const uint8_t* rgba, int width, int height, int stride) {
  if (rgba == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || stride < 4 * width)
    return Image();
  bool opaque = true;
  for (int y = 0; y < height && opaque; ++y)
    for (int x = 0; x < width; ++x)
      if (rgba[size_t(y) * size_t(stride) + 4 * size_t(x) + 3] != 255) {
        opaque = false;
        break;
      }
  cairo_surface_t* s = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return Image();
  }
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int ds = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = rgba + size_t(y) * size_t(stride);
    uint32_t* out = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(ds));
    for (int x = 0; x < width; ++x) {
      const uint8_t a = in[4 * x + 3];
      out[x] = uint32_t(a) << 24 | uint32_t(Premultiply(in[4 * x], a)) << 16 |
               uint32_t(Premultiply(in[4 * x + 1], a)) << 8 | Premultiply(in[4 * x + 2], a);
    }
  }
  cairo_surface_mark_dirty(s);
  return Image(std::make_shared<const ImageData>(s, PlatformColorSpace::DeviceRGB()));
}

Image Image::FromRaster(const RasterImage& raster) {
  if (raster.rgba.size() < size_t(raster.width) * size_t(raster.height) * 4) return Image();
  return FromRGBA(raster.rgba.data(), raster.width, raster.height, raster.width * 4);
}

int Image::GetWidth() const { return data_ ? cairo_image_surface_get_width(data_->Surface()) : 0; }
int Image::GetHeight() const { return data_ ? cairo_image_surface_get_height(data_->Surface()) : 0; }

bool Image::IsOpaque() const {
  return data_ && cairo_image_surface_get_format(data_->Surface()) == CAIRO_FORMAT_RGB24;
}

Pixel8 Image::ReadPixel(int x, int y) const { return data_ ? ReadSurfacePixel(data_->Surface(), x, y) : Pixel8(); }

std::vector<uint8_t> Image::ToRGBA() const {
  std::vector<uint8_t> out;
  if (!data_) return out;
  const int w = GetWidth(), h = GetHeight();
  out.resize(size_t(w) * size_t(h) * 4);
  // The pixels ReadPixel answers, the surface asked once.
  cairo_surface_t* s = data_->Surface();
  if (w <= 0 || h <= 0) return out;
  cairo_surface_flush(s);
  const cairo_format_t format = cairo_image_surface_get_format(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  const size_t stride = size_t(cairo_image_surface_get_stride(s));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Pixel8 p = PixelOfRow(format, data + size_t(y) * stride, x);
      uint8_t* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
      o[0] = p.red;
      o[1] = p.green;
      o[2] = p.blue;
      o[3] = p.alpha;
    }
  return out;
}

const PlatformColorSpace& Image::GetColorSpace() const {
  static const PlatformColorSpace kDevice = PlatformColorSpace::DeviceRGB();
  return data_ ? data_->Space() : kDevice;
}

Image Image::WithColorSpace(const PlatformColorSpace& space) const {
  if (!data_) return Image();
  return Image(std::make_shared<const ImageData>(cairo_surface_reference(data_->Surface()), space));
}

// ---------------------------------------------------------------------------
// Bitmap

Bitmap::~Bitmap() {
  if (surface_ != nullptr) cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
}

int Bitmap::MinimumStride(int width, PixelLayout layout) {
  if (width <= 0 || width > kMaxSide) return 0;
  return cairo_format_stride_for_width(FormatOf(layout), width);
}

std::unique_ptr<Bitmap> Bitmap::Create(int width, int height, PixelLayout layout) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(FormatOf(layout), width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  std::unique_ptr<Bitmap> b(new Bitmap);
  b->surface_ = s;
  b->data_ = cairo_image_surface_get_data(s);
  b->width_ = width;
  b->height_ = height;
  b->stride_ = cairo_image_surface_get_stride(s);
  b->layout_ = layout;
  return b;
}

std::unique_ptr<Bitmap> Bitmap::Wrap(void* data, int width, int height, int stride, PixelLayout layout) {
  if (data == nullptr || width <= 0 || height <= 0 || height > kMaxSide) return nullptr;
  const int minimum = MinimumStride(width, layout);
  if (minimum == 0 || stride < minimum || stride % 4 != 0) return nullptr;
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), FormatOf(layout), width, height, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  std::unique_ptr<Bitmap> b(new Bitmap);
  b->surface_ = s;
  b->data_ = static_cast<uint8_t*>(data);
  b->width_ = width;
  b->height_ = height;
  b->stride_ = stride;
  b->layout_ = layout;
  return b;
}

namespace {

// On a renewed bitmap's surface: the first surface over the memory, which
// owns it (or was made over the caller's), kept until the renewed one ends.
const cairo_user_data_key_t kStorageOwnerKey{};

void DestroyStorageOwner(void* surface) {
  cairo_surface_destroy(static_cast<cairo_surface_t*>(surface));
}

cairo_surface_t* StorageOwnerOf(const Bitmap& bitmap) {
  auto* surface = static_cast<cairo_surface_t*>(bitmap.Surface());
  auto* owner = static_cast<cairo_surface_t*>(cairo_surface_get_user_data(surface, &kStorageOwnerKey));
  return owner != nullptr ? owner : surface;
}

}  // namespace

int64_t BitmapStorageBytes(const Bitmap& bitmap) {
  if (bitmap.Surface() == nullptr) return 0;
  cairo_surface_t* owner = StorageOwnerOf(bitmap);
  return int64_t(cairo_image_surface_get_stride(owner)) * cairo_image_surface_get_height(owner);
}

bool RenewBitmap(std::unique_ptr<Bitmap>* bitmap, int width, int height) {
  if (bitmap == nullptr || !*bitmap || (*bitmap)->Surface() == nullptr) return false;
  Bitmap& old = **bitmap;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  const int stride = Bitmap::MinimumStride(width, old.GetLayout());
  if (stride == 0 || int64_t(stride) * height > BitmapStorageBytes(old)) return false;
  cairo_surface_flush(static_cast<cairo_surface_t*>(old.Surface()));
  if (width != old.GetWidth() || height != old.GetHeight()) {
    // A surface of the new sides over the same memory, holding the surface
    // that owns it.
    std::unique_ptr<Bitmap> renewed = Bitmap::Wrap(old.GetData(), width, height, stride, old.GetLayout());
    if (!renewed) return false;
    cairo_surface_t* owner = cairo_surface_reference(StorageOwnerOf(old));
    if (cairo_surface_set_user_data(static_cast<cairo_surface_t*>(renewed->Surface()), &kStorageOwnerKey, owner,
                                    DestroyStorageOwner) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(owner);
      return false;
    }
    renewed->SetColorSpace(old.GetColorSpace());
    *bitmap = std::move(renewed);
  }
  // Every byte zero (the rows' padding too), then cleared by the drawing
  // as well, so that the surface is known clear as a new one is: drawing
  // over a known-clear surface takes another way that rounds differently.
  std::memset((*bitmap)->GetData(), 0, size_t(stride) * size_t(height));
  (*bitmap)->MarkDirty();
  cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>((*bitmap)->Surface()));
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  return true;
}

void Bitmap::MarkDirty() { cairo_surface_mark_dirty(static_cast<cairo_surface_t*>(surface_)); }

void Bitmap::Fill(const RGBA& color) {
  auto* s = static_cast<cairo_surface_t*>(surface_);
  cairo_surface_flush(s);
  const uint8_t a = Byte(color.alpha);
  uint32_t word = 0;
  if (layout_ == PixelLayout::kOpaqueRGB)
    word = 0xFF000000u | uint32_t(Byte(color.red)) << 16 | uint32_t(Byte(color.green)) << 8 | Byte(color.blue);
  else if (layout_ == PixelLayout::kPremultipliedARGB)
    word = uint32_t(a) << 24 | uint32_t(Premultiply(Byte(color.red), a)) << 16 |
           uint32_t(Premultiply(Byte(color.green), a)) << 8 | Premultiply(Byte(color.blue), a);
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = data_ + size_t(y) * size_t(stride_);
    if (layout_ == PixelLayout::kAlpha8) {
      std::memset(row, a, size_t(width_));
    } else {
      auto* px = reinterpret_cast<uint32_t*>(row);
      std::fill(px, px + width_, word);
    }
  }
  cairo_surface_mark_dirty(s);
}

Pixel8 Bitmap::ReadPixel(int x, int y) const { return ReadSurfacePixel(static_cast<cairo_surface_t*>(surface_), x, y); }

Image Bitmap::Snapshot() const {
  auto* s = static_cast<cairo_surface_t*>(surface_);
  cairo_surface_flush(s);
  const bool opaque = layout_ == PixelLayout::kOpaqueRGB;
  cairo_surface_t* copy = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width_, height_);
  if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(copy);
    return Image();
  }
  cairo_surface_flush(copy);
  uint8_t* out = cairo_image_surface_get_data(copy);
  const int os = cairo_image_surface_get_stride(copy);
  for (int y = 0; y < height_; ++y) {
    const uint8_t* in = data_ + size_t(y) * size_t(stride_);
    uint8_t* o = out + size_t(y) * size_t(os);
    if (layout_ == PixelLayout::kAlpha8) {
      // Coverage alone: black with that alpha.
      auto* px = reinterpret_cast<uint32_t*>(o);
      for (int x = 0; x < width_; ++x) px[x] = uint32_t(in[x]) << 24;
    } else {
      std::memcpy(o, in, size_t(width_) * 4);
    }
  }
  cairo_surface_mark_dirty(copy);
  return Image(std::make_shared<const ImageData>(copy, space_));
}

// ---------------------------------------------------------------------------
// Shadings

ShadingFunction::ShadingFunction(void* info, EvaluateProc evaluate, ReleaseProc release,
                                 int samples)
    : info_(info), evaluate_(evaluate), release_(release), samples_(std::clamp(samples, 2, 4096)) {}

ShadingFunction::~ShadingFunction() {
  if (release_ != nullptr) release_(info_);
}

void ShadingFunction::Evaluate(double t, double* out) const {
  for (int i = 0; i < 5; ++i) out[i] = 0;
  if (evaluate_ != nullptr) evaluate_(info_, t, out);
}

Shading Shading::Axial(const PlatformColorSpace& space, Point start, Point end,
                       std::shared_ptr<const ShadingFunction> function, bool extendStart, bool extendEnd) {
  Shading s;
  s.space_ = space;
  s.start_ = start;
  s.end_ = end;
  s.function_ = std::move(function);
  s.extendStart_ = extendStart;
  s.extendEnd_ = extendEnd;
  return s;
}

Shading Shading::Radial(const PlatformColorSpace& space, Point startCentre, double startRadius, Point endCentre,
                        double endRadius, std::shared_ptr<const ShadingFunction> function, bool extendStart,
                        bool extendEnd) {
  Shading s = Axial(space, startCentre, endCentre, std::move(function), extendStart, extendEnd);
  s.radial_ = true;
  s.startRadius_ = startRadius;
  s.endRadius_ = endRadius;
  return s;
}

// ---------------------------------------------------------------------------
// GraphicsContext

namespace {

struct GState {
  RGBA fill;
  RGBA stroke;
  double alpha = 1;
  BlendMode blend = BlendMode::kNormal;
  double lineWidth = 1;
  LineCap cap = LineCap::kButt;
  LineJoin join = LineJoin::kMiter;
  double miterLimit = 10;
  std::vector<double> dashes;
  double dashPhase = 0;
  double flatness = 0.1;
  bool antialias = true;
  InterpolationQuality interpolation = InterpolationQuality::kDefault;
  // The shadow: none while the colour is fully transparent.
  double shadowX = 0, shadowY = 0, shadowBlur = 0;
  RGBA shadowColor{0, 0, 0, 0};
};

// The drawn shape's coverage (the alpha of an ARGB32 group surface),
// widened by the radius on every side and box-blurred with a square window
// of 2 radius + 1 pixels, as an A8 surface. Null when the group cannot be
// read.
cairo_surface_t* BlurredCoverage(cairo_surface_t* group, int radius) {
  cairo_surface_t* image = cairo_surface_map_to_image(group, nullptr);
  if (image == nullptr || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return nullptr;
  const int gw = cairo_image_surface_get_width(image), gh = cairo_image_surface_get_height(image);
  const int gs = cairo_image_surface_get_stride(image);
  const cairo_format_t format = cairo_image_surface_get_format(image);
  const uint8_t* gd = cairo_image_surface_get_data(image);
  const int w = gw + 2 * radius, h = gh + 2 * radius;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(w, 1), std::max(h, 1));
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS || gd == nullptr ||
      (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
    cairo_surface_unmap_image(group, image);
    cairo_surface_destroy(mask);
    return nullptr;
  }
  // Coverage on the widened grid (zero in the margins), the window summed
  // across each row, then down: the sums of the rows within the radius of
  // each output row, kept per column as the window moves down.
  std::vector<uint32_t> across(size_t(w) * size_t(h), 0);
  std::vector<uint32_t> alpha(size_t(w), 0);
  for (int j = 0; j < gh; ++j) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(gd + size_t(j) * size_t(gs));
    for (int i = 0; i < gw; ++i) alpha[size_t(i + radius)] = format == CAIRO_FORMAT_RGB24 ? 255 : row[i] >> 24;
    uint32_t sum = 0;
    uint32_t* out = across.data() + size_t(j + radius) * size_t(w);
    for (int i = -radius; i < w; ++i) {
      if (i + radius < w) sum += alpha[size_t(i + radius)];
      if (i - radius - 1 >= 0) sum -= alpha[size_t(i - radius - 1)];
      if (i >= 0) out[i] = sum;
    }
  }
  cairo_surface_unmap_image(group, image);
  cairo_surface_flush(mask);
  uint8_t* md = cairo_image_surface_get_data(mask);
  const int ms = cairo_image_surface_get_stride(mask);
  const uint32_t area = uint32_t(2 * radius + 1) * uint32_t(2 * radius + 1);
  // (n + area / 2) / area, as (n + area / 2 + 0.5) / area in doubles: the
  // quotient stays at least 0.5 / area (above 1.9e-6) from a whole number,
  // far beyond the product's rounding, so its whole part is exact.
  const double inverse = 1.0 / double(area), half = double(area / 2) + 0.5;
  std::vector<uint32_t> down(size_t(w), 0);
  for (int j = -radius; j < h; ++j) {
    if (j + radius < h) {
      const uint32_t* add = across.data() + size_t(j + radius) * size_t(w);
      for (int i = 0; i < w; ++i) down[size_t(i)] += add[i];
    }
    if (j - radius - 1 >= 0) {
      const uint32_t* drop = across.data() + size_t(j - radius - 1) * size_t(w);
      for (int i = 0; i < w; ++i) down[size_t(i)] -= drop[i];
    }
    if (j >= 0) {
      uint8_t* out = md + size_t(j) * size_t(ms);
      for (int i = 0; i < w; ++i) out[i] = uint8_t((double(down[size_t(i)]) + half) * inverse);
    }
  }
  cairo_surface_mark_dirty(mask);
  return mask;
}

RGBA ToDeviceRGBA(const PlatformColor& color) {
  std::optional<PlatformColor> rgb = color.GetModel() == ColorSpaceModel::kRGB && color.GetSpace().IsDevice()
                                         ? std::optional<PlatformColor>(color)
                                         : color.ConvertedTo(PlatformColorSpace::DeviceRGB());
  if (!rgb) return RGBA{0, 0, 0, color.GetAlpha()};
  return RGBA{rgb->GetComponent(0), rgb->GetComponent(1), rgb->GetComponent(2), color.GetAlpha()};
}

double Clamp01(double v) { return v != v ? 0 : std::clamp(v, 0.0, 1.0); }

}  // namespace

struct GraphicsContext::Impl {
  cairo_t* cr = nullptr;
  GState state;
  std::vector<GState> stack;
  bool pathEmpty = true;
  // The path set aside while painting through a stroke.
  cairo_path_t* strokeMaskPath = nullptr;
  bool strokeMasking = false;

  ~Impl() {
    if (strokeMaskPath != nullptr) cairo_path_destroy(strokeMaskPath);
    if (cr != nullptr) cairo_destroy(cr);
  }

  void SetSource(const RGBA& c) {
    cairo_set_source_rgba(cr, Clamp01(c.red), Clamp01(c.green), Clamp01(c.blue), Clamp01(c.alpha) * state.alpha);
  }

  void ApplyCommon() {
    cairo_set_antialias(cr, state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_tolerance(cr, state.flatness > 0 ? state.flatness : 0.1);
  }

  void ApplyStroke() {
    cairo_set_line_width(cr, state.lineWidth);
    cairo_set_line_cap(cr, state.cap == LineCap::kRound    ? CAIRO_LINE_CAP_ROUND
                           : state.cap == LineCap::kSquare ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, state.join == LineJoin::kRound   ? CAIRO_LINE_JOIN_ROUND
                            : state.join == LineJoin::kBevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, state.miterLimit);
    cairo_set_dash(cr, state.dashes.empty() ? nullptr : state.dashes.data(), int(state.dashes.size()),
                   state.dashPhase);
  }

  // Runs one painting operation in the state's blend mode. Plus-darker has
  // no operator of its own: the operation is drawn into a group that is
  // then composited by hand (darken where the target cannot be read).
  // With pathShape the operation paints the current path: its group is
  // then only as large as the path's painted area.
  template <class Draw>
  void Paint(Draw draw, bool pathShape = false) {
    ApplyCommon();
    if (state.shadowColor.alpha > 0) {
      // The shape is drawn into a group; its shadow goes first, then the
      // group in the state's blend mode.
      cairo_save(cr);
      if (pathShape) ClipToPathArea();
      cairo_push_group(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      draw();
      cairo_pattern_t* group = cairo_pop_group(cr);
      cairo_restore(cr);
      PaintShadow(group);
      PaintGroup(group);
      cairo_pattern_destroy(group);
      return;
    }
    if (state.blend == BlendMode::kPlusDarker) {
      cairo_push_group(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      draw();
      cairo_pattern_t* group = cairo_pop_group(cr);
      cairo_surface_t* groupSurface = nullptr;
      if (cairo_pattern_get_surface(group, &groupSurface) != CAIRO_STATUS_SUCCESS ||
          !CompositePlusDarker(cairo_get_target(cr), groupSurface)) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DARKEN);
        cairo_set_source(cr, group);
        cairo_paint(cr);
        cairo_restore(cr);
      }
      cairo_pattern_destroy(group);
      return;
    }
    cairo_set_operator(cr, OperatorOf(state.blend));
    draw();
  }

  // Clips to the device pixels the current path can paint, filled or
  // stroked with the state's pen (the path kept), so that a shadow's group
  // and its blur cover the shape rather than the whole target.
  void ClipToPathArea() {
    if (pathEmpty) return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    const double pen = std::max(state.lineWidth, 0.0) * std::max(state.miterLimit, 1.0) / 2 + 1;
    x1 -= pen, y1 -= pen, x2 += pen, y2 += pen;
    double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
      cairo_user_to_device(cr, &xs[i], &ys[i]);
      left = std::min(left, xs[i]), right = std::max(right, xs[i]);
      top = std::min(top, ys[i]), bottom = std::max(bottom, ys[i]);
    }
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return;
    // Two device pixels more for the thinnest lines and antialiasing.
    left = std::floor(left) - 2, top = std::floor(top) - 2, right = std::ceil(right) + 2, bottom = std::ceil(bottom) + 2;
    KeepingPath([&] {
      cairo_matrix_t m;
      cairo_get_matrix(cr, &m);
      cairo_identity_matrix(cr);
      cairo_rectangle(cr, left, top, right - left, bottom - top);
      cairo_clip(cr);
      cairo_set_matrix(cr, &m);
    });
  }

  // The group's coverage, blurred, in the shadow colour at the offset
  // (device pixels, y up), under the clip, composited normally.
  void PaintShadow(cairo_pattern_t* group) {
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(group, &surface) != CAIRO_STATUS_SUCCESS) return;
    const int radius = int(std::lround(std::clamp(state.shadowBlur, 0.0, 256.0)));
    cairo_surface_t* mask = BlurredCoverage(surface, radius);
    if (mask == nullptr) return;
    double gx = 0, gy = 0;
    cairo_surface_get_device_offset(surface, &gx, &gy);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    const RGBA& c = state.shadowColor;
    cairo_set_source_rgba(cr, Clamp01(c.red), Clamp01(c.green), Clamp01(c.blue), Clamp01(c.alpha));
    // Group pixel (i, j) lies at device (i - gx, j - gy); the mask is wider
    // by the radius on each side.
    cairo_mask_surface(cr, mask, -gx - radius + state.shadowX, -gy - radius - state.shadowY);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
  }

  // The group drawn in the state's blend mode.
  void PaintGroup(cairo_pattern_t* group) {
    cairo_surface_t* surface = nullptr;
    if (state.blend == BlendMode::kPlusDarker && cairo_pattern_get_surface(group, &surface) == CAIRO_STATUS_SUCCESS &&
        CompositePlusDarker(cairo_get_target(cr), surface))
      return;
    cairo_save(cr);
    cairo_set_operator(cr, state.blend == BlendMode::kPlusDarker ? CAIRO_OPERATOR_DARKEN : OperatorOf(state.blend));
    cairo_set_source(cr, group);
    cairo_paint(cr);
    cairo_restore(cr);
  }

  void StrokeCurrent(bool preserve) {
    if (state.lineWidth > 0) {
      ApplyStroke();
      preserve ? cairo_stroke_preserve(cr) : cairo_stroke(cr);
      return;
    }
    // A width of 0 draws the thinnest line the device shows.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    ApplyStroke();
    cairo_set_line_width(cr, 1);
    preserve ? cairo_stroke_preserve(cr) : cairo_stroke(cr);
    cairo_restore(cr);
  }

  // Runs body with an empty path and puts the current path back afterwards.
  template <class Body>
  void KeepingPath(Body body) {
    cairo_path_t* saved = pathEmpty ? nullptr : cairo_copy_path(cr);
    cairo_new_path(cr);
    body();
    cairo_new_path(cr);
    if (saved != nullptr) {
      // The copy is in user space of the moment it was taken; nothing here
      // changes the transform.
      cairo_append_path(cr, saved);
      cairo_path_destroy(saved);
    }
  }
};

GraphicsContext::GraphicsContext() : impl_(std::make_unique<Impl>()) {}

GraphicsContext::GraphicsContext(Bitmap& bitmap, bool yUp) : impl_(std::make_unique<Impl>()) {
  auto* surface = static_cast<cairo_surface_t*>(bitmap.Surface());
  if (surface == nullptr) return;
  impl_->cr = cairo_create(surface);
  if (cairo_status(impl_->cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(impl_->cr);
    impl_->cr = nullptr;
    return;
  }
  if (yUp) {
    cairo_translate(impl_->cr, 0, bitmap.GetHeight());
    cairo_scale(impl_->cr, 1, -1);
  }
}

GraphicsContext::~GraphicsContext() {
  if (impl_->cr != nullptr) cairo_surface_flush(cairo_get_target(impl_->cr));
}

std::unique_ptr<GraphicsContext> GraphicsContext::WrapNative(void* cairoContext) {
  if (cairoContext == nullptr) return nullptr;
  std::unique_ptr<GraphicsContext> g(new GraphicsContext);
  g->impl_->cr = cairo_reference(static_cast<cairo_t*>(cairoContext));
  g->impl_->pathEmpty = !cairo_has_current_point(g->impl_->cr);
  return g;
}

void* GraphicsContext::Native() const { return impl_->cr; }

bool GraphicsContext::IsValid() const { return impl_->cr != nullptr; }

void GraphicsContext::Flush() {
  if (impl_->cr != nullptr) cairo_surface_flush(cairo_get_target(impl_->cr));
}

void GraphicsContext::SaveGState() {
  if (impl_->cr == nullptr) return;
  cairo_save(impl_->cr);
  impl_->stack.push_back(impl_->state);
}

void GraphicsContext::RestoreGState() {
  if (impl_->cr == nullptr || impl_->stack.empty()) return;
  // The path is not part of the state: its points stay where they were put.
  cairo_restore(impl_->cr);
  impl_->state = impl_->stack.back();
  impl_->stack.pop_back();
}

int GraphicsContext::GetGStateDepth() const { return int(impl_->stack.size()); }

void GraphicsContext::SetFillColor(const RGBA& c) { impl_->state.fill = c; }
void GraphicsContext::SetFillColor(const PlatformColor& c) { impl_->state.fill = ToDeviceRGBA(c); }
void GraphicsContext::SetStrokeColor(const RGBA& c) { impl_->state.stroke = c; }
void GraphicsContext::SetStrokeColor(const PlatformColor& c) { impl_->state.stroke = ToDeviceRGBA(c); }
RGBA GraphicsContext::GetFillColor() const { return impl_->state.fill; }
RGBA GraphicsContext::GetStrokeColor() const { return impl_->state.stroke; }
void GraphicsContext::SetAlpha(double alpha) { impl_->state.alpha = Clamp01(alpha); }
double GraphicsContext::GetAlpha() const { return impl_->state.alpha; }
void GraphicsContext::SetBlendMode(BlendMode mode) { impl_->state.blend = mode; }
void GraphicsContext::SetShadow(double offsetX, double offsetY, double blur) {
  SetShadowWithColor(offsetX, offsetY, blur, RGBA{0, 0, 0, 1.0 / 3});
}
void GraphicsContext::SetShadowWithColor(double offsetX, double offsetY, double blur, const RGBA& color) {
  GState& s = impl_->state;
  s.shadowX = std::isfinite(offsetX) ? offsetX : 0;
  s.shadowY = std::isfinite(offsetY) ? offsetY : 0;
  s.shadowBlur = std::isfinite(blur) && blur > 0 ? blur : 0;
  s.shadowColor = color;
  if (!(color.alpha > 0)) s.shadowColor.alpha = 0;
}
void GraphicsContext::ClearShadow() { SetShadowWithColor(0, 0, 0, RGBA{0, 0, 0, 0}); }
bool GraphicsContext::HasShadow() const { return impl_->state.shadowColor.alpha > 0; }
BlendMode GraphicsContext::GetBlendMode() const { return impl_->state.blend; }
void GraphicsContext::SetLineWidth(double width) { impl_->state.lineWidth = std::isfinite(width) ? width : 1; }
double GraphicsContext::GetLineWidth() const { return impl_->state.lineWidth; }
void GraphicsContext::SetLineCap(LineCap cap) { impl_->state.cap = cap; }
void GraphicsContext::SetLineJoin(LineJoin join) { impl_->state.join = join; }
void GraphicsContext::SetMiterLimit(double limit) {
  impl_->state.miterLimit = std::isfinite(limit) && limit >= 1 ? limit : 1;
}

void GraphicsContext::SetLineDash(double phase, const double* lengths, int count) {
  std::vector<double> dashes;
  bool anyPositive = false, valid = true;
  for (int i = 0; lengths != nullptr && i < count; ++i) {
    if (!(lengths[i] >= 0) || !std::isfinite(lengths[i])) valid = false;
    anyPositive = anyPositive || lengths[i] > 0;
    dashes.push_back(lengths[i]);
  }
  // The drawing library refuses negative lengths and all-zero patterns.
  if (!valid || !anyPositive) dashes.clear();
  impl_->state.dashes = std::move(dashes);
  impl_->state.dashPhase = std::isfinite(phase) ? phase : 0;
}

void GraphicsContext::SetFlatness(double flatness) { impl_->state.flatness = flatness; }
void GraphicsContext::SetShouldAntialias(bool antialias) { impl_->state.antialias = antialias; }
void GraphicsContext::SetInterpolationQuality(InterpolationQuality quality) { impl_->state.interpolation = quality; }

void GraphicsContext::TranslateCTM(double dx, double dy) {
  if (impl_->cr != nullptr) cairo_translate(impl_->cr, dx, dy);
}

void GraphicsContext::ScaleCTM(double sx, double sy) {
  // A scale of 0 would make the transform singular, which the drawing
  // library cannot recover from; it is ignored.
  if (impl_->cr != nullptr && sx != 0 && sy != 0 && std::isfinite(sx) && std::isfinite(sy))
    cairo_scale(impl_->cr, sx, sy);
}

void GraphicsContext::RotateCTM(double radians) {
  if (impl_->cr != nullptr && std::isfinite(radians)) cairo_rotate(impl_->cr, radians);
}

void GraphicsContext::ConcatCTM(const AffineTransform& t) {
  if (impl_->cr == nullptr || !t.Inverted()) return;
  cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
  cairo_transform(impl_->cr, &m);
}

AffineTransform GraphicsContext::GetCTM() const {
  if (impl_->cr == nullptr) return {};
  cairo_matrix_t m;
  cairo_get_matrix(impl_->cr, &m);
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

AffineTransform GraphicsContext::GetUserSpaceToDeviceTransform() const {
  if (impl_->cr == nullptr) return {};
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(impl_->cr), &sx, &sy);
  return GetCTM().Then(AffineTransform::Scaling(sx, sy));
}

bool GraphicsContext::IsUserSpaceYUp() const {
  const AffineTransform m = GetCTM();
  return m.a * m.d - m.b * m.c < 0;
}

void GraphicsContext::ClipToRect(const Rect& rect) {
  if (impl_->cr == nullptr || !IsDrawable(rect)) return;
  impl_->KeepingPath([&] {
    cairo_rectangle(impl_->cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(impl_->cr);
  });
}

void GraphicsContext::Clip(FillRule rule) {
  if (impl_->cr == nullptr) return;
  cairo_set_fill_rule(impl_->cr, rule == FillRule::kEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(impl_->cr);
  impl_->pathEmpty = true;
}

Rect GraphicsContext::GetClipBoundingBox() const {
  if (impl_->cr == nullptr) return {};
  double x0, y0, x1, y1;
  cairo_clip_extents(impl_->cr, &x0, &y0, &x1, &y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

void GraphicsContext::BeginPath() {
  if (impl_->cr == nullptr) return;
  cairo_new_path(impl_->cr);
  impl_->pathEmpty = true;
}

void GraphicsContext::MoveTo(double x, double y) {
  if (impl_->cr == nullptr) return;
  cairo_move_to(impl_->cr, x, y);
  impl_->pathEmpty = false;
}

void GraphicsContext::LineTo(double x, double y) {
  if (impl_->cr == nullptr) return;
  cairo_line_to(impl_->cr, x, y);
  impl_->pathEmpty = false;
}

void GraphicsContext::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (impl_->cr == nullptr) return;
  cairo_curve_to(impl_->cr, c1x, c1y, c2x, c2y, x, y);
  impl_->pathEmpty = false;
}

void GraphicsContext::ClosePath() {
  if (impl_->cr != nullptr && !impl_->pathEmpty) cairo_close_path(impl_->cr);
}

void GraphicsContext::AddRect(const Rect& rect) {
  if (impl_->cr == nullptr) return;
  cairo_rectangle(impl_->cr, rect.x, rect.y, rect.width, rect.height);
  impl_->pathEmpty = false;
}

void GraphicsContext::AddEllipseInRect(const Rect& rect) {
  if (impl_->cr == nullptr) return;
  BuildEllipseInRect(*this, rect);
}

void GraphicsContext::AddArc(double cx, double cy, double radius, double startAngle, double endAngle,
                             bool clockwise) {
  if (impl_->cr == nullptr) return;
  BuildArc(*this, cx, cy, radius, startAngle, endAngle, clockwise);
}

void GraphicsContext::AddArcToPoint(double x1, double y1, double x2, double y2, double radius) {
  if (impl_->cr == nullptr) return;
  BuildArcToPoint(*this, x1, y1, x2, y2, radius);
}

void GraphicsContext::AddPath(const Path& path) {
  if (impl_->cr == nullptr) return;
  for (const Path::Element& e : path.GetElements()) {
    switch (e.op) {
      case Path::Op::kMoveTo:
        cairo_move_to(impl_->cr, e.points[0].x, e.points[0].y);
        break;
      case Path::Op::kLineTo:
        cairo_line_to(impl_->cr, e.points[0].x, e.points[0].y);
        break;
      case Path::Op::kCurveTo:
        cairo_curve_to(impl_->cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                       e.points[2].y);
        break;
      case Path::Op::kClose:
        cairo_close_path(impl_->cr);
        break;
    }
    impl_->pathEmpty = false;
  }
}

bool GraphicsContext::IsPathEmpty() const { return impl_->pathEmpty; }

Path GraphicsContext::CopyPath() const {
  Path path;
  if (impl_->cr == nullptr || impl_->pathEmpty) return path;
  cairo_path_t* copy = cairo_copy_path(impl_->cr);
  if (copy == nullptr) return path;
  if (copy->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < copy->num_data; i += copy->data[i].header.length) {
      const cairo_path_data_t* d = &copy->data[i];
      switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
          path.MoveTo(d[1].point.x, d[1].point.y);
          break;
        case CAIRO_PATH_LINE_TO:
          path.LineTo(d[1].point.x, d[1].point.y);
          break;
        case CAIRO_PATH_CURVE_TO:
          path.CurveTo(d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x, d[3].point.y);
          break;
        case CAIRO_PATH_CLOSE_PATH:
          path.Close();
          break;
      }
    }
  }
  cairo_path_destroy(copy);
  return path;
}

void GraphicsContext::BeginStrokeMaskedPainting() {
  if (impl_->cr == nullptr || impl_->strokeMasking) return;
  if (impl_->strokeMaskPath != nullptr) cairo_path_destroy(impl_->strokeMaskPath);
  impl_->strokeMaskPath = impl_->pathEmpty ? nullptr : cairo_copy_path(impl_->cr);
  cairo_new_path(impl_->cr);
  impl_->pathEmpty = true;
  impl_->strokeMasking = true;
  cairo_push_group(impl_->cr);
}

void GraphicsContext::EndStrokeMaskedPainting() {
  if (impl_->cr == nullptr || !impl_->strokeMasking) return;
  impl_->strokeMasking = false;
  cairo_t* cr = impl_->cr;
  cairo_pattern_t* painted = cairo_pop_group(cr);
  cairo_new_path(cr);
  if (impl_->strokeMaskPath != nullptr) {
    cairo_append_path(cr, impl_->strokeMaskPath);
    cairo_path_destroy(impl_->strokeMaskPath);
    impl_->strokeMaskPath = nullptr;
    impl_->Paint([&] {
      cairo_set_source(cr, painted);
      impl_->StrokeCurrent(false);
    });
  }
  cairo_pattern_destroy(painted);
  cairo_new_path(cr);
  impl_->pathEmpty = true;
}

std::optional<Point> GraphicsContext::GetPathCurrentPoint() const {
  if (impl_->cr == nullptr || impl_->pathEmpty || !cairo_has_current_point(impl_->cr)) return std::nullopt;
  Point p;
  cairo_get_current_point(impl_->cr, &p.x, &p.y);
  return p;
}

void GraphicsContext::FillPath(FillRule rule) {
  if (impl_->cr == nullptr) return;
  cairo_set_fill_rule(impl_->cr, rule == FillRule::kEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  impl_->Paint(
      [&] {
        impl_->SetSource(impl_->state.fill);
        cairo_fill_preserve(impl_->cr);
      },
      true);
  cairo_new_path(impl_->cr);
  impl_->pathEmpty = true;
}

void GraphicsContext::StrokePath() {
  if (impl_->cr == nullptr) return;
  impl_->Paint(
      [&] {
        impl_->SetSource(impl_->state.stroke);
        impl_->StrokeCurrent(true);
      },
      true);
  cairo_new_path(impl_->cr);
  impl_->pathEmpty = true;
}

void GraphicsContext::FillAndStrokePath(FillRule rule) {
  if (impl_->cr == nullptr) return;
  cairo_set_fill_rule(impl_->cr, rule == FillRule::kEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  impl_->Paint(
      [&] {
        impl_->SetSource(impl_->state.fill);
        cairo_fill_preserve(impl_->cr);
      },
      true);
  StrokePath();
}

void GraphicsContext::FillRect(const Rect& rect) {
  if (impl_->cr == nullptr || !IsDrawable(rect)) return;
  impl_->KeepingPath([&] {
    cairo_rectangle(impl_->cr, rect.x, rect.y, rect.width, rect.height);
    cairo_set_fill_rule(impl_->cr, CAIRO_FILL_RULE_WINDING);
    impl_->Paint([&] {
      impl_->SetSource(impl_->state.fill);
      cairo_fill_preserve(impl_->cr);
    });
  });
}

void GraphicsContext::StrokeRect(const Rect& rect) {
  if (impl_->cr == nullptr || !IsDrawable(rect)) return;
  impl_->KeepingPath([&] {
    cairo_rectangle(impl_->cr, rect.x, rect.y, rect.width, rect.height);
    impl_->Paint([&] {
      impl_->SetSource(impl_->state.stroke);
      impl_->StrokeCurrent(true);
    });
  });
}

void GraphicsContext::ClearRect(const Rect& rect) {
  if (impl_->cr == nullptr || !IsDrawable(rect)) return;
  impl_->KeepingPath([&] {
    cairo_save(impl_->cr);
    cairo_set_operator(impl_->cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(impl_->cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(impl_->cr);
    cairo_restore(impl_->cr);
  });
}

void GraphicsContext::FillEllipseInRect(const Rect& rect) {
  if (impl_->cr == nullptr || !IsDrawable(rect)) return;
  Path p;
  p.AddEllipseInRect(rect);
  impl_->KeepingPath([&] {
    AddPath(p);
    cairo_set_fill_rule(impl_->cr, CAIRO_FILL_RULE_WINDING);
    impl_->Paint([&] {
      impl_->SetSource(impl_->state.fill);
      cairo_fill_preserve(impl_->cr);
    });
  });
}

void GraphicsContext::DrawImage(const Image& image, const Rect& rect) {
  if (impl_->cr == nullptr || !image || !IsDrawable(rect) || rect.IsEmpty()) return;
  const Rect r = rect.Standardized();
  const double w = image.GetWidth(), h = image.GetHeight();
  cairo_t* cr = impl_->cr;
  const bool yUp = IsUserSpaceYUp();
  impl_->KeepingPath([&] {
    DrawUpright(cr, yUp, r.x, yUp ? r.y + r.height : r.y, [&] {
      cairo_scale(cr, r.width / w, r.height / h);
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.Data()->Surface());
      // Edge pixels continue outward, so that a scaled picture keeps sharp
      // borders inside its rectangle.
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
      cairo_filter_t filter = CAIRO_FILTER_GOOD;
      switch (impl_->state.interpolation) {
        case InterpolationQuality::kNone:
          filter = CAIRO_FILTER_NEAREST;
          break;
        case InterpolationQuality::kLow:
          filter = CAIRO_FILTER_FAST;
          break;
        case InterpolationQuality::kHigh:
          filter = CAIRO_FILTER_BEST;
          break;
        default:
          break;
      }
      cairo_pattern_set_filter(pattern, filter);
      cairo_rectangle(cr, 0, 0, w, h);
      cairo_clip(cr);
      impl_->Paint([&] {
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, impl_->state.alpha);
      });
      cairo_pattern_destroy(pattern);
    });
  });
}

KeptOpaqueDrawing::~KeptOpaqueDrawing() { Clear(); }

void KeptOpaqueDrawing::Clear() {
  if (surface_ != nullptr) cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
  surface_ = nullptr;
  key_.clear();
}

namespace {

// Whether the count words from row all equal word: the words' differences
// gathered without a branch per word, four lanes at a time.
bool WordsAllEqual(const uint32_t* row, int count, uint32_t word) {
  int x = 0;
  uint32_t differ = 0;
#if defined(__SSE2__)
  const __m128i expected = _mm_set1_epi32(int32_t(word));
  __m128i gathered = _mm_setzero_si128();
  for (; x + 16 <= count; x += 16) {
    const auto* at = reinterpret_cast<const __m128i*>(row + x);
    const __m128i a = _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(at), expected),
                                   _mm_xor_si128(_mm_loadu_si128(at + 1), expected));
    const __m128i b = _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(at + 2), expected),
                                   _mm_xor_si128(_mm_loadu_si128(at + 3), expected));
    gathered = _mm_or_si128(gathered, _mm_or_si128(a, b));
  }
  for (; x + 4 <= count; x += 4)
    gathered = _mm_or_si128(gathered,
                            _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), expected));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(gathered, _mm_setzero_si128())) != 0xFFFF) return false;
#endif
  for (; x < count; ++x) differ |= row[x] ^ word;
  return differ == 0;
}

// The values a kept picture depends on besides its caller's key: the
// placement, the colour under it, the layout, and the state it is drawn in
// (so that a picture made under another alpha, blend mode or pen never
// serves). The dashes follow these in the kept key.
constexpr size_t kKeptPlacementValues = 12, kKeptStateValues = 19;
using KeptSuffix = std::array<double, kKeptPlacementValues + kKeptStateValues>;

// A kept picture holds each run of equal rows once (a frame's or a
// swatch's middle rows are mostly alike), so that the pictures of many
// drawings stay small and a copy reads the same row again: the picture's
// surface has the distinct rows, and its row table (user data under this
// key) gives each row of the drawing its row there.
const cairo_user_data_key_t kKeptRowsKey{};

// The picture of w x h pixels made into its distinct rows; the picture is
// released. Null when that fails.
cairo_surface_t* KeepDistinctRows(cairo_surface_t* picture, int w, int h) {
  const cairo_format_t format = cairo_image_surface_get_format(picture);
  const uint8_t* pd = cairo_image_surface_get_data(picture);
  const int ps = cairo_image_surface_get_stride(picture);
  auto rows = std::make_unique<std::vector<int32_t>>(size_t(h));
  std::vector<int32_t> distinct;
  for (int y = 0; y < h; ++y) {
    if (distinct.empty() ||
        std::memcmp(pd + int64_t(y) * ps, pd + int64_t(distinct.back()) * ps, size_t(w) * 4) != 0)
      distinct.push_back(y);
    (*rows)[size_t(y)] = int32_t(distinct.size()) - 1;
  }
  cairo_surface_t* kept = cairo_image_surface_create(format, w, int(distinct.size()));
  if (cairo_surface_status(kept) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(kept);
    cairo_surface_destroy(picture);
    return nullptr;
  }
  cairo_surface_flush(kept);
  uint8_t* kd = cairo_image_surface_get_data(kept);
  const int ks = cairo_image_surface_get_stride(kept);
  for (size_t i = 0; i < distinct.size(); ++i)
    std::memcpy(kd + int64_t(i) * ks, pd + int64_t(distinct[i]) * ps, size_t(w) * 4);
  cairo_surface_mark_dirty(kept);
  cairo_surface_destroy(picture);
  if (cairo_surface_set_user_data(kept, &kKeptRowsKey, rows.get(),
                                  [](void* table) { delete static_cast<std::vector<int32_t>*>(table); }) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(kept);
    return nullptr;
  }
  rows.release();
  return kept;
}

}  // namespace

bool GraphicsContext::DrawKeptOverOpaque(KeptOpaqueDrawing* kept, const Rect& area, std::span<const double> key,
                                         const std::function<void(GraphicsContext&)>& draw) {
  cairo_t* cr = impl_->cr;
  auto direct = [&] {
    draw(*this);
    return false;
  };
  if (cr == nullptr || kept == nullptr || impl_->state.shadowColor.alpha > 0 || !IsDrawable(area)) return direct();
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (target == nullptr || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return direct();
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return direct();
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
  cairo_surface_get_device_scale(target, &scaleX, &scaleY);
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (scaleX != 1 || scaleY != 1 || m.xy != 0 || m.yx != 0 || offsetX != std::floor(offsetX) ||
      offsetY != std::floor(offsetY))
    return direct();
  // The area's pixels on the target, a pixel wider on each side, cut to the
  // target: pixels past its edges are never shown, and a pixel's value does
  // not depend on how far the picture reaches (a drawing near the window's
  // edge is kept too).
  const double ax0 = m.xx * area.x + m.x0 + offsetX, ax1 = m.xx * (area.x + area.width) + m.x0 + offsetX;
  const double ay0 = m.yy * area.y + m.y0 + offsetY, ay1 = m.yy * (area.y + area.height) + m.y0 + offsetY;
  const int surfaceWidth = cairo_image_surface_get_width(target), surfaceHeight = cairo_image_surface_get_height(target);
  const double fx0 = std::max(0.0, std::floor(std::min(ax0, ax1)) - 1);
  const double fx1 = std::min(double(surfaceWidth), std::ceil(std::max(ax0, ax1)) + 1);
  const double fy0 = std::max(0.0, std::floor(std::min(ay0, ay1)) - 1);
  const double fy1 = std::min(double(surfaceHeight), std::ceil(std::max(ay0, ay1)) + 1);
  if (!(fx1 > fx0 && fy1 > fy0 && fx1 - fx0 <= 4096 && fy1 - fy0 <= 4096)) return direct();
  const int x0 = int(fx0), y0 = int(fy0), w = int(fx1 - fx0), h = int(fy1 - fy0);
  // The clip: rectangles on pixel edges; the pixels of the area inside it
  // all one opaque colour. A clip is nearly always one rectangle or a few:
  // they are held in place, a longer list on the heap.
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  const bool rectangles = clips != nullptr && clips->status == CAIRO_STATUS_SUCCESS;
  using Box = std::array<int, 4>;
  std::array<Box, 8> held{};
  std::vector<Box> spilled;
  int boxCount = 0;
  bool aligned = rectangles;
  for (int i = 0; aligned && i < clips->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clips->rectangles[i];
    const double cx0 = m.xx * r.x + m.x0 + offsetX, cx1 = m.xx * (r.x + r.width) + m.x0 + offsetX;
    const double cy0 = m.yy * r.y + m.y0 + offsetY, cy1 = m.yy * (r.y + r.height) + m.y0 + offsetY;
    for (double v : {cx0, cx1, cy0, cy1})
      if (v != std::floor(v) || std::fabs(v) > 1e9) aligned = false;
    if (!aligned) break;
    const int bx0 = std::max(x0, int(std::min(cx0, cx1))), bx1 = std::min(x0 + w, int(std::max(cx0, cx1)));
    const int by0 = std::max(y0, int(std::min(cy0, cy1))), by1 = std::min(y0 + h, int(std::max(cy0, cy1)));
    if (bx0 < bx1 && by0 < by1) {
      const Box b{bx0, by0, bx1, by1};
      if (boxCount < int(held.size())) {
        held[size_t(boxCount)] = b;
      } else {
        if (spilled.empty()) spilled.assign(held.begin(), held.end());
        spilled.push_back(b);
      }
      ++boxCount;
    }
  }
  if (clips != nullptr) cairo_rectangle_list_destroy(clips);
  if (!aligned || boxCount == 0) return direct();
  const std::span<const Box> boxes = spilled.empty() ? std::span<const Box>(held.data(), size_t(boxCount))
                                                     : std::span<const Box>(spilled);
  cairo_surface_flush(target);
  uint8_t* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  if (data == nullptr) return direct();
  // Whole words, the unused byte of an opaque layout too: the picture
  // starts from the very word, so the pixels the drawing leaves keep it.
  const uint32_t colour = *reinterpret_cast<const uint32_t*>(data + int64_t(boxes[0][1]) * stride + 4 * boxes[0][0]);
  if (format == CAIRO_FORMAT_ARGB32 && (colour >> 24) != 0xFF) return direct();
  for (const Box& b : boxes)
    for (int y = b[1]; y < b[3]; ++y)
      if (!WordsAllEqual(reinterpret_cast<const uint32_t*>(data + int64_t(y) * stride) + b[0], b[2] - b[0], colour))
        return direct();
  // The picture's transform: this one moved so the area's pixels start at 0.
  cairo_matrix_t pm = m;
  pm.x0 += offsetX - x0;
  pm.y0 += offsetY - y0;
  const GState& st = impl_->state;
  const KeptSuffix suffix{area.x, area.y, area.width, area.height, pm.xx, pm.yy, pm.x0, pm.y0, double(w), double(h),
                          double(colour), double(format),
                          st.fill.red, st.fill.green, st.fill.blue, st.fill.alpha, st.stroke.red, st.stroke.green,
                          st.stroke.blue, st.stroke.alpha, st.alpha, double(int(st.blend)), st.lineWidth,
                          double(int(st.cap)), double(int(st.join)), st.miterLimit, st.dashPhase, st.flatness,
                          double(st.antialias), double(int(st.interpolation)), double(st.dashes.size())};
  // The kept key is the caller's key, the suffix and the dashes; compared
  // in place, and written only when a picture is made.
  const std::vector<double>& keptKey = kept->key_;
  const size_t keyLength = key.size() + suffix.size() + st.dashes.size();
  const bool same = kept->surface_ != nullptr && keptKey.size() == keyLength &&
                    std::equal(key.begin(), key.end(), keptKey.begin()) &&
                    std::equal(suffix.begin(), suffix.end(), keptKey.begin() + std::ptrdiff_t(key.size())) &&
                    std::equal(st.dashes.begin(), st.dashes.end(),
                               keptKey.begin() + std::ptrdiff_t(key.size() + suffix.size()));
  if (!same) {
    kept->Clear();
    cairo_surface_t* picture = cairo_image_surface_create(format, w, h);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(picture);
      return direct();
    }
    cairo_surface_flush(picture);
    uint8_t* pd = cairo_image_surface_get_data(picture);
    const int ps = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < h; ++y) std::fill_n(reinterpret_cast<uint32_t*>(pd + int64_t(y) * ps), w, colour);
    cairo_surface_mark_dirty(picture);
    GraphicsContext pictureContext;
    pictureContext.impl_->cr = cairo_create(picture);
    cairo_set_matrix(pictureContext.impl_->cr, &pm);
    pictureContext.impl_->state = impl_->state;
    draw(pictureContext);
    pictureContext.Flush();
    kept->surface_ = KeepDistinctRows(picture, w, h);
    if (kept->surface_ == nullptr) return direct();
    kept->key_.reserve(keyLength);
    kept->key_.assign(key.begin(), key.end());
    kept->key_.insert(kept->key_.end(), suffix.begin(), suffix.end());
    kept->key_.insert(kept->key_.end(), st.dashes.begin(), st.dashes.end());
  }
  // The picture's pixels on the target, inside the clip: both are of one
  // layout and the picture sits on whole pixels, so its rows are the very
  // words a copy through the drawing library would give; they are copied
  // straight in and the target told of the change.
  auto* picture = static_cast<cairo_surface_t*>(kept->surface_);
  const auto* rows = static_cast<const std::vector<int32_t>*>(cairo_surface_get_user_data(picture, &kKeptRowsKey));
  const uint8_t* pd = cairo_image_surface_get_data(picture);
  const int ps = cairo_image_surface_get_stride(picture);
  for (const Box& b : boxes)
    for (int y = b[1]; y < b[3]; ++y)
      std::memcpy(data + int64_t(y) * stride + 4 * int64_t(b[0]),
                  pd + int64_t((*rows)[size_t(y - y0)]) * ps + 4 * int64_t(b[0] - x0), size_t(b[2] - b[0]) * 4);
  cairo_surface_mark_dirty_rectangle(target, int(x0 - offsetX), int(y0 - offsetY), w, h);
  cairo_new_path(cr);
  impl_->pathEmpty = true;
  return true;
}

KeptShadingPattern::~KeptShadingPattern() { Clear(); }

void KeptShadingPattern::Clear() {
  if (pattern_ != nullptr) cairo_pattern_destroy(static_cast<cairo_pattern_t*>(pattern_));
  pattern_ = nullptr;
}

namespace {

// The shading's pattern: its function sampled at its sample count, linear
// between samples, with the pad extension where either end extends.
cairo_pattern_t* MakeShadingPattern(const Shading& shading) {
  const Point a = shading.GetStart(), b = shading.GetEnd();
  cairo_pattern_t* pattern =
      shading.IsRadial()
          ? cairo_pattern_create_radial(a.x, a.y, std::max(0.0, shading.GetStartRadius()), b.x, b.y,
                                        std::max(0.0, shading.GetEndRadius()))
          : cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
  const PlatformColorSpace& space = shading.GetColorSpace();
  const int count = space.GetComponentCount();
  const bool deviceRGB = space.GetModel() == ColorSpaceModel::kRGB && space.IsDevice();
  const int n = shading.GetFunction()->GetSampleCount();
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / (n - 1);
    double out[5];
    shading.GetFunction()->Evaluate(t, out);
    double alpha = count < 5 ? out[count] : 1;
    RGBA c{out[0], out[1], out[2], 1};
    if (!deviceRGB) {
      double values[5] = {out[0], out[1], out[2], out[3], 1};
      if (auto color = PlatformColor::WithComponents(space, values, count)) c = ToDeviceRGBA(*color);
    }
    cairo_pattern_add_color_stop_rgba(pattern, t, Clamp01(c.red), Clamp01(c.green), Clamp01(c.blue), Clamp01(alpha));
  }
  cairo_pattern_set_extend(pattern,
                           shading.ExtendsStart() || shading.ExtendsEnd() ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  return pattern;
}

}  // namespace

void GraphicsContext::DrawShading(const Shading& shading, KeptShadingPattern* kept) {
  cairo_t* cr = impl_->cr;
  if (cr == nullptr || shading.GetFunction() == nullptr) return;
  const Point a = shading.GetStart(), b = shading.GetEnd();
  cairo_pattern_t* pattern = nullptr;
  if (kept != nullptr) {
    const bool same = kept->pattern_ != nullptr && kept->radial_ == shading.IsRadial() &&
                      kept->extendStart_ == shading.ExtendsStart() && kept->extendEnd_ == shading.ExtendsEnd() &&
                      kept->start_.x == a.x && kept->start_.y == a.y && kept->end_.x == b.x &&
                      kept->end_.y == b.y && kept->startRadius_ == shading.GetStartRadius() &&
                      kept->endRadius_ == shading.GetEndRadius() &&
                      kept->samples_ == shading.GetFunction()->GetSampleCount() &&
                      kept->space_ == shading.GetColorSpace();
    if (!same) {
      kept->Clear();
      kept->pattern_ = MakeShadingPattern(shading);
      kept->radial_ = shading.IsRadial();
      kept->extendStart_ = shading.ExtendsStart();
      kept->extendEnd_ = shading.ExtendsEnd();
      kept->start_ = a;
      kept->end_ = b;
      kept->startRadius_ = shading.GetStartRadius();
      kept->endRadius_ = shading.GetEndRadius();
      kept->samples_ = shading.GetFunction()->GetSampleCount();
      kept->space_ = shading.GetColorSpace();
    }
    pattern = cairo_pattern_reference(static_cast<cairo_pattern_t*>(kept->pattern_));
  } else {
    pattern = MakeShadingPattern(shading);
  }
  const bool extendStart = shading.ExtendsStart(), extendEnd = shading.ExtendsEnd();

  impl_->KeepingPath([&] {
    cairo_save(cr);
    if (extendStart != extendEnd) {
      // Only one end extends: the other side is clipped off. For an axial
      // shading that is the half-plane beyond the end that does not
      // extend; for a radial one the outside of the end circle, or the
      // inside of the start circle (exact when one circle holds the other).
      double x0, y0, x1, y1;
      cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
      const double big = 4 * (std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(a.x) + std::fabs(a.y) +
                              std::fabs(b.x) + std::fabs(b.y)) +
                         1;
      if (!shading.IsRadial()) {
        double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        if (len > 0) {
          dx /= len;
          dy /= len;
          // Keep the side of the axis up to the end that does not extend.
          const Point from = extendStart ? Point{a.x - dx * big, a.y - dy * big} : a;
          const Point to = extendStart ? b : Point{b.x + dx * big, b.y + dy * big};
          cairo_move_to(cr, from.x - dy * big, from.y + dx * big);
          cairo_line_to(cr, to.x - dy * big, to.y + dx * big);
          cairo_line_to(cr, to.x + dy * big, to.y - dx * big);
          cairo_line_to(cr, from.x + dy * big, from.y - dx * big);
          cairo_close_path(cr);
          cairo_clip(cr);
        }
      } else if (!extendEnd) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, b.x, b.y, std::max(0.0, shading.GetEndRadius()), 0, 2 * kPi);
        cairo_clip(cr);
      } else if (shading.GetStartRadius() > 0) {
        cairo_rectangle(cr, std::min(x0, a.x) - big, std::min(y0, a.y) - big, 2 * big + (x1 - x0),
                        2 * big + (y1 - y0));
        cairo_new_sub_path(cr);
        cairo_arc(cr, a.x, a.y, shading.GetStartRadius(), 0, 2 * kPi);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
      }
    }
    impl_->Paint([&] {
      cairo_set_source(cr, pattern);
      cairo_paint_with_alpha(cr, impl_->state.alpha);
    });
    cairo_restore(cr);
  });
  cairo_pattern_destroy(pattern);
}

}  // namespace host
