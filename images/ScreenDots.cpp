// Dot geometry and the emission of a screen object's dots as paths.
#include <cmath>
#include <memory>
#include <numbers>

#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "foundation/Numbers.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "images/ScreenObject.h"

namespace {

// Turns screening results into vector dots: an outline is built as a flat list of coordinates, put
// through the element's transforms and handed to the screen object as a closed path. A cubic
// segment takes eight numbers, four x,y pairs, and the shape helpers and PathFromPoints depend on
// that layout. EmitDots takes shape, size and paint from the dot types, while ScaleValues and
// EmitDot draw plain circles from a value grid. Both routes end in AddToElement, which advances
// the count in itsReserved64 if that was set to 0 or more beforehand.
constexpr double kArcHandle = 0.552284749831;

// A straight line is stored as a cubic whose handles lie on its end points, so lines and arcs can
// share one list.
void AddLine(std::vector<double>* out, double x0, double y0, double x1, double y1) {
  out->insert(out->end(), {x0, y0, x0, y0, x1, y1, x1, y1});
}

void AddCircle(std::vector<double>* out, double cx, double cy, double r) {
  // Handle length for a quarter circle drawn as one cubic; r = 10 gives about 5.52. The four
  // quarters start at the right, and each begins where the one before it ends.
  const double k = kArcHandle * r;
  out->insert(out->end(), {cx + r, cy, cx + r, cy + k, cx + k, cy + r, cx, cy + r});
  out->insert(out->end(), {cx, cy + r, cx - k, cy + r, cx - r, cy + k, cx - r, cy});
  out->insert(out->end(), {cx - r, cy, cx - r, cy - k, cx - k, cy - r, cx, cy - r});
  out->insert(out->end(), {cx, cy - r, cx + k, cy - r, cx + r, cy - k, cx + r, cy});
}

// h is half the side, so callers pass size / 2.
void AddSquare(std::vector<double>* out, double cx, double cy, double h) {
  const double c[4][2] = {{cx - h, cy + h}, {cx + h, cy + h}, {cx + h, cy - h}, {cx - h, cy - h}};
  for (int i = 0; i < 4; ++i) AddLine(out, c[i][0], c[i][1], c[(i + 1) % 4][0], c[(i + 1) % 4][1]);
}

// A closed run of straight segments through the vertices.
void AddPolygon(std::vector<double>* out, const std::vector<std::pair<double, double>>& v) {
  for (size_t i = 0; i < v.size(); ++i) {
    const auto& a = v[i];
    // The modulo joins the last vertex back to the first.
    const auto& b = v[(i + 1) % v.size()];
    AddLine(out, a.first, a.second, b.first, b.second);
  }
}

// Builds a path from points of segments (four points each) through the
// element's frame and real transform.
SplinePoints* PathFromPoints(const std::vector<double>& pts, XElement* element, const double* transform,
                             int32_t mode, const xPaintStyleObject* pen) {
  // A circle's 32 numbers give n = 4; a remainder of fewer than eight numbers is dropped.
  const int32_t n = static_cast<int32_t>(pts.size() / 8);
  if (n <= 0 || element == nullptr) return nullptr;
  // Held by unique_ptr so that the early return below frees it; release() at the end leaves the
  // path to the caller.
  auto path = std::make_unique<SplinePoints>(element, n, mode, pen);
  PathSegment* segments = path->GetSegments(1);
  if (segments == nullptr) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    PathPoint p[4];
    for (int32_t k = 0; k < 4; ++k) {
      double q[2] = {pts[static_cast<size_t>(i * 8 + k * 2)], pts[static_cast<size_t>(i * 8 + k * 2 + 1)]};
      // Both calls change q in place, so their order matters: the real transform works on
      // coordinates already in the parent's frame. Handles take the same two steps as end points.
      element->ElementToParent(q);
      element->ApplyRealTransform(q, transform);
      p[k] = {q[0], q[1]};
    }
    PathSegment& s = segments[i];
    s = PathSegment{};
    s.p0 = p[0];
    s.p1 = p[1];
    s.p2 = p[2];
    s.p3 = p[3];
  }
  // The segments were written straight into the array, so their number is set afterwards, and the
  // curve is closed last, once its points are in place.
  path->SetSegmentCount(n, 1);
  path->CloseCurve(1, 1, kNearlyEqualTolerance);
  return path.release();
}

// One emitted dot: its path (and its second paint's copy). A pass that
// counts (a dot count from 0) counts it.
void AddToElement(XScreenObject* element, SplinePoints* path, const xPaintStyleObject* second) {
  // PathFromPoints answers null when there is nothing to draw; such a dot is neither added nor
  // counted.
  if (path == nullptr) return;
  // Counted once per dot, even when a second paint makes two paths of it. A negative value means
  // no count is running and stays as it is.
  if (element->itsReserved64 >= 0) ++element->itsReserved64;
  path->UpdateBounds(element, nullptr);
  if (second != nullptr) {
    // The copy is taken before the path is handed to the element.
    auto* copy = new SplinePoints(path, nullptr, false, second);
    element->NewSplineFromPoints(path);
    copy->UpdateBounds(element, nullptr);
    element->NewSplineFromPoints(copy);
    return;
  }
  element->NewSplineFromPoints(path);
}

// A colour's components in a model, for fading and mixing.
void ComponentsIn(const xColorObj* c, ColorModelCode model, double out[4]) {
  // Gray fills one entry and RGB three; the rest stay 0 because the mixing loops run over all
  // four.
  out[0] = out[1] = out[2] = out[3] = 0;
  if (c == nullptr) return;
  switch (model) {
    case kColorModelRGB: c->GetRGB(&out[0], &out[1], &out[2]); break;
    case kColorModelGray: c->GetGray(&out[0]); break;
    default: c->GetCMYK(&out[0], &out[1], &out[2], &out[3]); break;
  }
}

void SetComponents(xColorObj* c, ColorModelCode model, const double v[4]) {
  switch (model) {
    case kColorModelRGB: c->SetRGB(0, nullptr, nullptr, v[0], v[1], v[2]); break;
    case kColorModelGray: c->SetGray(0, nullptr, nullptr, v[0]); break;
    default: c->SetCMYK(0, nullptr, nullptr, v[0], v[1], v[2], v[3]); break;
  }
}

// Models other than RGB and Gray, Lab among them, are worked in CMYK, matching the default
// branches of ComponentsIn and SetComponents.
ColorModelCode OwnModel(const xColorObj* c) {
  if (c->itsModel == kColorModelRGB) return kColorModelRGB;
  if (c->itsModel == kColorModelGray) return kColorModelGray;
  return kColorModelCMYK;
}

// One colour of a spot pair faded by k.
void FadeInto(const xColorObj* source, double k, xGradient_or_xColor* out) {
  xColorObj c;
  // A spot colour keeps its identity and only its tint is scaled; converting it to components
  // would turn it into a process colour.
  if (source->itsIsSpot != 0) {
    c.CopyFrom(source);
    c.itsTint = source->itsTint * k;
  } else {
    const ColorModelCode model = OwnModel(source);
    double v[4];
    ComponentsIn(source, model, v);
    // RGB fades towards 1, the other models towards 0. With k = 0.5 an RGB component of 0.2
    // becomes 0.6, and a CMYK component of 0.8 becomes 0.4.
    for (int i = 0; i < 4; ++i) v[i] = model == kColorModelRGB ? 1 - (1 - v[i]) * k : v[i] * k;
    SetComponents(&c, model, v);
  }
  out->SetColor(&c);
}

}  // namespace

// ---------------------------------------------------------------------------
// Dot geometry

XScreen_DotPath* XScreen_DotCache::GetDotPath(const ScreenDotRequest* request) {
  // The outline is centred on 0,0 and not rotated; CreateSplinePoints places it. The cache owns it
  // and holds one path, so the returned pointer is good only until the next successful call or the
  // end of the cache.
  if (request == nullptr) return nullptr;
  auto path = std::make_unique<XScreen_DotPath>();
  const double s = request->size;
  const int32_t shape = request->shapeStart;
  std::vector<double>& pts = path->itsPoints;
  if (shape == kDotCircle) {
    AddCircle(&pts, 0, 0, s / 2);
  } else if (shape == kDotSquare) {
    AddSquare(&pts, 0, 0, s / 2);
  } else {
    int32_t n = 4;
    double first = std::numbers::pi / 8;
    double outer = s / 2;
    double inner = outer;
    bool star = false;
    bool polygon = true;
    switch (shape) {
      case kDotTriangle:
        n = 3, first = std::numbers::pi / 6;
        // outer is the distance from centre to corner, so a triangle in grid type 2 is twice as
        // large as in the other grids.
        outer = inner = request->gridType == 2 ? s : s / 2;
        break;
      case kDotHexagon:
        n = 6, first = std::numbers::pi / 6;
        // In grid type 1 the size is the width between opposite flat sides: s = 10 gives a corner
        // distance of about 5.77, and 5.77 * cos(30°) = 5.
        outer = inner = request->gridType == 1 ? s * 0.5 * 2 / 1.73205081 : s / 2;
        break;
      case kDotStar3:
      case kDotStar4:
      case kDotStar5:
      case kDotStar6:
        // Relies on the star codes being consecutive. kDotStar5 gives 2 * (2 + 3) = 10 vertices,
        // alternating between the inner and outer radius.
        n = 2 * (shape - kDotStar3 + 3), first = std::numbers::pi / 6;
        outer = s / 2, inner = s / 4;
        star = true, polygon = false;
        break;
      default:
        break;
    }
    // Triangles in a triangular grid alternate from line to line.
    bool mirror = false;
    if (polygon) {
      // Comparing with != 0 also catches negative odd lines, where the remainder is -1.
      const bool odd = request->line % 2 != 0;
      // A zero hundreds digit mirrors the odd lines of grid type 2, any other digit the even ones.
      const bool keep = request->gridType != 2 || (odd && request->hundreds != 0) || (!odd && request->hundreds == 0);
      mirror = !keep;
    }
    std::vector<std::pair<double, double>> v;
    for (int32_t i = 0; i < n; ++i) {
      const double a = first + i * 2 * std::numbers::pi / n;
      // Even vertices of a star are the notches, so the first one, at 30 degrees, lies on the
      // inner radius.
      const double r = star ? (i % 2 == 0 ? inner : outer) : outer;
      double y = r * std::sin(a);
      if (mirror) y = -y;
      v.emplace_back(r * std::cos(a), y);
    }
    AddPolygon(&pts, v);
  }
  // Replaces, and so destroys, the path returned by the call before.
  itsPath = std::move(path);
  return itsPath.get();
}

SplinePoints* XScreen_DotPath::CreateSplinePoints(double cx, double cy, double sine, double cosine, XElement* element,
                                                  const double* transform, int32_t mode,
                                                  const xPaintStyleObject* pen) const {
  if (itsPoints.size() < 8 || element == nullptr) return nullptr;
  std::vector<double> pts(itsPoints.size());
  for (size_t i = 0; i + 1 < itsPoints.size(); i += 2) {
    const double x = itsPoints[i], y = itsPoints[i + 1];
    // Rotates about the dot's own centre before moving it, so the rotation leaves the position
    // alone. With sine 1 and cosine 0 the point (5, 0) lands at (cx, cy + 5). itsPoints is left
    // unchanged.
    pts[i] = cx + (cosine * x - sine * y);
    pts[i + 1] = cy + (cosine * y + sine * x);
  }
  return PathFromPoints(pts, element, transform, mode, pen);
}

// ---------------------------------------------------------------------------
// Emission

void XScreenObject::MakeLinePath(const double* transform, const xPaintStyleObject* pen, int32_t mode, int32_t square,
                                 double x, double y, double size) {
  std::vector<double> pts;
  if (square != 0) {
    AddSquare(&pts, x, y, size / 2);
  } else {
    AddCircle(&pts, x, y, size / 2);
  }
  AddToElement(this, PathFromPoints(pts, this, transform, mode, pen), nullptr);
}

void XScreenObject::MakeDotPaths(const XScreen_DotPath* path, const double* transform, int32_t mode, double x,
                                 double y, double cosine, double sine, double size, int32_t square,
                                 const xPaintStyleObject* pen, const xPaintStyleObject* second) {
  SplinePoints* made;
  if (path != nullptr) {
    // CreateSplinePoints takes sine before cosine, the reverse of this method's own order. A ready
    // path already has its size and shape, so size and square count only in the branch below.
    made = path->CreateSplinePoints(x, y, sine, cosine, this, transform, mode, pen);
  } else {
    std::vector<double> pts;
    if (square != 0) {
      AddSquare(&pts, x, y, size / 2);
    } else {
      AddCircle(&pts, x, y, size / 2);
    }
    made = PathFromPoints(pts, this, transform, mode, pen);
  }
  AddToElement(this, made, second);
}

void XScreenObject::ScaleValues(const double* values, const ScreenGridInfo& info, const double* transform,
                                const xPaintStyleObject* pen, int32_t mode) {
  if (values == nullptr) return;
  for (int64_t i = 0; i < info.rows; ++i) {
    // Values lie row by row: with 10 columns, row 2 and column 3 is entry 23.
    for (int64_t j = 0; j < info.columns; ++j) EmitDot(info, transform, pen, mode, j, i, values[i * info.columns + j]);
  }
}

void XScreenObject::EmitDot(const ScreenGridInfo& info, const double* transform, const xPaintStyleObject* pen,
                            int32_t mode, int64_t column, int64_t row, double value) {
  // Written as a negation so that NaN is rejected along with zero and negative values.
  if (!(value > 0)) return;
  // The value is a share of the horizontal step: 0.5 with a step of 8 gives a circle of diameter
  // 4.
  MakeLinePath(transform, pen, mode, 0, info.originX + static_cast<double>(column) * info.stepX,
               info.originY + static_cast<double>(row) * info.stepY, value * info.stepX);
}

void XScreenObject::EmitDots(const ScreenDotResult* dots, int64_t count, const double* transform,
                             const xPaintStyleObject* pen, int32_t mode) {
  if (dots == nullptr || count <= 0) return;
  if (itsDotTypes.empty()) {
    for (int64_t i = 0; i < count; ++i) {
      // Without dot types the tone itself is the diameter, and the pen is used as it is.
      if (dots[i].finalTone > 0) MakeLinePath(transform, pen, mode, 0, dots[i].x, dots[i].y, dots[i].finalTone);
    }
    return;
  }
  xPaintStyleObject base;
  if (pen != nullptr) base.CopyFrom(pen);
  XScreen_DotCache cache;
  // The sign is dropped in 64 bits, and the digits are picked apart below: 1234 gives tens 3,
  // hundreds 2 and thousands 1.
  const int64_t scan = ScreenScan < 0 ? -static_cast<int64_t>(ScreenScan) : ScreenScan;
  for (const auto& type : itsDotTypes) {
    const XScreenDotType* d = type.get();
    // Skips empty and reversed ranges, which also keeps the divisor of f above zero.
    if (!(d->Position_End > d->Position_Start)) continue;
    enum { kOne, kSpot, kProcess } paints = kOne;
    xPaintStyleObject first(base);
    xPaintStyleObject second(base);
    const xColorObj* startColor = d->FillColor_Start->itsColor;
    const xColorObj* endColor = d->FillColor_End->itsColor;
    ColorModelCode mixModel = kColorModelCMYK;
    // In mode 4, or without a start colour, the dots keep the caller's pen.
    if (mode != 4 && d->DoColor_Start == 1) {
      if (d->DoColor_End != 1 || d->FillColor_Start->IsEqual(d->FillColor_End, true) || startColor == nullptr ||
          endColor == nullptr) {
        // Gradients are not interpolated: an unequal gradient pair draws
        // with the start paint.
        first.SetFillPaint(d->FillColor_Start, true);
      } else if (d->FillColor_Start->IsSpotColor() || d->FillColor_End->IsSpotColor()) {
        // Spot colours are not mixed into one: each dot is drawn twice, with the start colour
        // fading out and the end colour fading in.
        paints = kSpot;
      } else {
        paints = kProcess;
        const ColorModelCode a = startColor->itsModel, b = endColor->itsModel;
        // Both ends need one model to be mixed in. Lab forces CMYK, otherwise RGB wins; Gray is
        // used only when neither end is CMYK.
        if (a == kColorModelLab || b == kColorModelLab) {
          mixModel = kColorModelCMYK;
        } else if (a == kColorModelRGB || b == kColorModelRGB) {
          mixModel = kColorModelRGB;
        } else if (a != kColorModelCMYK && b != kColorModelCMYK) {
          mixModel = kColorModelGray;
        } else {
          mixModel = kColorModelCMYK;
        }
      }
    }
    for (int64_t i = 0; i < count; ++i) {
      const ScreenDotResult& dot = dots[i];
      const double t = dot.finalTone;
      // A range excludes its start and includes its end, so with 0–0.5 and 0.5–1 a tone of 0.5
      // belongs to the first alone. Tone 0 is let into a range starting at 0. Overlapping ranges
      // each draw the dot.
      if (!((t > d->Position_Start && t <= d->Position_End) || (t == 0 && d->Position_Start == 0))) continue;
      // Share of the range covered: tone 0.3 in 0.2–0.6 gives 0.25, and sizes 2 to 6 then give 3.
      const double f = (t - d->Position_Start) / (d->Position_End - d->Position_Start);
      ScreenDotRequest request;
      request.positionStart = d->Position_Start;
      request.positionEnd = d->Position_End;
      request.sizeStart = d->Size_Start;
      request.sizeEnd = d->Size_End;
      request.shapeStart = d->Shape_Start;
      request.shapeEnd = d->Shape_End;
      request.tone = t;
      request.size = d->Size_Start + (d->Size_End - d->Size_Start) * f;
      request.column = dot.column;
      request.line = dot.line;
      request.tens = static_cast<int32_t>((scan / 10) % 10);
      request.hundreds = static_cast<int32_t>((scan / 100) % 10);
      request.thousands = static_cast<int32_t>((scan / 1000) % 10);
      request.gridType = GridType;
      const XScreen_DotPath* path = cache.GetDotPath(&request);
      const xPaintStyleObject* secondPen = nullptr;
      if (paints == kSpot) {
        xGradient_or_xColor a, b;
        // At f = 0.25 the start colour keeps 0.75 of its strength and the end colour gets 0.25.
        FadeInto(startColor, 1 - f, &a);
        FadeInto(endColor, f, &b);
        first.SetFillPaint(&a, true);
        second.SetFillPaint(&b, true);
        secondPen = &second;
      } else if (paints == kProcess) {
        double a[4], b[4], v[4];
        ComponentsIn(startColor, mixModel, a);
        ComponentsIn(endColor, mixModel, b);
        // Linear per component: 1 to 0.2 at f = 0.25 gives 0.8.
        for (int k = 0; k < 4; ++k) v[k] = a[k] + (b[k] - a[k]) * f;
        xColorObj c;
        SetComponents(&c, mixModel, v);
        xGradient_or_xColor p;
        p.SetColor(&c);
        first.SetFillPaint(&p, true);
      }
      MakeDotPaths(path, transform, mode, dot.x, dot.y, dot.cosine, dot.sine, request.size, 0, &first, secondPen);
    }
  }
}
