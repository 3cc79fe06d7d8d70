// A refraction font built from stripe records as a file gives them (any
// values, mask numbers that may name nothing), its masks resolved against a
// few elements, and the lines and frames of each stripe made from requests in
// a bounded rectangle with any angle, distance, band, pen and flags. The
// construction must end, with at most the lines that fit the rectangle at
// that distance (of either sign) and never more than the bound of one
// request, making none beyond it; a distance of 0 or not finite, or a step
// not above 0, makes at most one line or frame. One font makes every
// stripe's lines again over what it kept
// of the last stripe's lines and frames, and once more over those lines:
// they must be those of a new font, to the bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "elements/CurveElement.h"
#include "elements/ElementRecord.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "fuzz/support/FuzzSupport.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"

namespace {

using fuzzsupport::FuzzInput;

// A finite value in [0, limit]; anything else becomes fallback.
double Bounded(double v, double limit, double fallback) {
  if (!std::isfinite(v)) return fallback;
  v = std::fabs(v);
  return std::min(v, limit);
}

// The lines of two fonts: the same count and, path by path, the same
// segments, bounds, kind, width mode and pen thickness.
bool SameLines(const XElement& a, const XElement& b) {
  const CompoundSplineObject* c = a.itsSplines.head;
  const CompoundSplineObject* d = b.itsSplines.head;
  for (; c != nullptr && d != nullptr; c = c->itsNext, d = d->itsNext) {
    const SplinePoints* p = c->itsFirstPath;
    const SplinePoints* q = d->itsFirstPath;
    if (p == nullptr || q == nullptr || p->itsNext != nullptr || q->itsNext != nullptr) return false;
    if (c->itsMode != d->itsMode || p->GetPathKind() != q->GetPathKind() ||
        p->GetWidthMode() != q->GetWidthMode() ||
        std::memcmp(&c->itsPen->itsThickness, &d->itsPen->itsThickness, sizeof(double)) != 0)
      return false;
    const CurveDataObject* u = p->GetCurveDataObject(1);
    const CurveDataObject* v = q->GetCurveDataObject(1);
    if (u == nullptr || v == nullptr || u->GetSegmentCount() != v->GetSegmentCount()) return false;
    const CurveDataBlock& x = *u->GetCurveData();
    const CurveDataBlock& y = *v->GetCurveData();
    if (std::memcmp(x.segments, y.segments, sizeof(PathSegment) * static_cast<size_t>(x.count)) != 0 ||
        std::memcmp(&x.pathBounds, &y.pathBounds, sizeof(xBoundsRect)) != 0 ||
        std::memcmp(&x.strokeBounds, &y.strokeBounds, sizeof(xBoundsRect)) != 0 ||
        std::memcmp(&x.localBounds, &y.localBounds, sizeof(xBoundsRect)) != 0)
      return false;
  }
  return c == nullptr && d == nullptr;
}

int32_t CountPaths(const XElement& element) {
  int32_t n = 0;
  for (CompoundSplineObject* c = element.itsSplines.head; c != nullptr; c = c->itsNext) {
    for (SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  const int stripes = in.Byte() % 6;
  for (int i = 0; i < stripes; ++i) {
    RefractionFontStripeRecord s;
    s.StripeHeight = in.Double();
    s.IsActive = in.Byte() % 3;
    s.DistanceBetween = in.Double();
    s.Angle = in.Double();
    s.StrokeOverride = in.Byte() % 5;
    s.StrokeType = in.Byte() % 3;
    s.StrokeWidth = in.Double();
    s.IsActive_In = in.Byte() % 2;
    s.DistanceBetween_In = in.Double();
    s.Angle_In = in.Double();
    s.MaskObj = static_cast<int8_t>(in.Byte());
    record.itsStripes.push_back(std::move(s));
  }
  XRefractionFontObject font;
  font.SetFromElementRecord(&record);
  font.SetType(font.TypeC);
  font.CenterX = font.CenterY = 0;
  XCurve masks[3];
  for (int64_t n = 0; n < 3; ++n) font.ResolveLinkNumber(n + 1, &masks[n]);
  font.ClearLinkPointers();
  FUZZ_CHECK(font.itsStripes != nullptr && font.itsStripes->GetCount() >= 1);
  for (int32_t i = 1; i <= font.itsStripes->GetCount(); ++i) {
    const XRefractionFontStripe* s = font.GetStripe(i);
    FUZZ_CHECK(s->MaskNumber == 0);
    FUZZ_CHECK(s->MaskObj == nullptr || s->MaskObj == &masks[0] || s->MaskObj == &masks[1] ||
               s->MaskObj == &masks[2]);
  }

  xPaintStyleObject pen;
  pen.itsThickness = Bounded(in.Double(), 5, 1);
  pen.itsLineCap = in.Byte() % 3;
  const double hx = Bounded(in.Double(), 100, 10);
  const double hy = Bounded(in.Double(), 100, 10);
  const double diagonal = std::hypot(hx + pen.itsThickness / 2, hy + pen.itsThickness / 2);
  double top = hy;
  XRefractionFontObject kept;
  kept.CenterX = kept.CenterY = 0;
  for (int32_t i = 1; i <= font.itsStripes->GetCount(); ++i) {
    const XRefractionFontStripe* s = font.GetStripe(i);
    StripeLineRequest r;
    r.pathKind = 1;
    r.hx = hx;
    r.hy = hy;
    r.full = in.Byte() % 2;
    r.bandTop = top;
    r.bandBottom = in.Flag() ? top - s->StripeHeight : in.Double();
    r.pen1 = &pen;
    r.secondPen = in.Byte() % 2;
    r.angle = in.Flag() ? s->Angle : in.Double();
    // A distance keeps to what a bounded run can draw, unless the request
    // holds more lines than one may make (it is then refused at once): its
    // lines are those through k distance with |k distance| below the
    // rectangle's reach across them. 0 and values that are not finite go as
    // they are.
    double distance = in.Flag() ? s->DistanceBetween : in.Double();
    bool refused = false;
    if (std::isfinite(distance) && distance != 0) {
      const double a = r.angle * 0.017453292519943295;
      const double grow = r.full != 0 && r.secondPen == 0 ? pen.itsThickness / 2 : 0;
      const double reach = std::fabs((hx + grow) * SnapToUnitValues(std::sin(a))) +
                           std::fabs((hy + grow) * SnapToUnitValues(std::cos(a)));
      refused = !(2 * std::floor(reach / std::fabs(distance)) + 1 <= double(kMaxStripeLines));
      if (!refused && std::fabs(distance) < diagonal / 500) distance = std::copysign(diagonal / 500, distance);
    }
    r.distance = distance;
    XRefractionFontObject lines;
    lines.CenterX = lines.CenterY = 0;
    const int32_t answer = lines.CreateStripeLines(&r);
    const int32_t made = CountPaths(lines);
    FUZZ_CHECK(answer == (refused ? kStripeLinesRefused : 0));
    if (refused) {
      FUZZ_CHECK(made == 0);
    } else if (distance == 0 || !std::isfinite(distance)) {
      FUZZ_CHECK(made <= 1);
    } else {
      FUZZ_CHECK(made <= 2 * static_cast<int32_t>(std::ceil(diagonal / std::fabs(distance))) + 1);
    }
    kept.DeleteSplines(false);
    kept.CreateStripeLines(&r);
    FUZZ_CHECK(SameLines(kept, lines));
    // The same request once more, over lines made from the very same values.
    kept.DeleteSplines(false);
    kept.CreateStripeLines(&r);
    FUZZ_CHECK(SameLines(kept, lines));

    r.frameHeight = in.Double();
    double step = in.Double();
    if (std::isfinite(step) && step > 0) step = std::max(step, (hy + std::fabs(top)) / 200 + 1e-9);
    r.frameStep = step;
    XRefractionFontObject frames;
    frames.CenterX = frames.CenterY = 0;
    const int32_t margin = in.Byte() % 2;
    (void)frames.MakeStripeFrames(&r, 1, margin);
    FUZZ_CHECK(CountPaths(frames) <= 1000);
    (void)kept.MakeStripeFrames(&r, 1, margin);  // kept with the lines for the next stripe
    if (std::isfinite(s->StripeHeight)) top -= s->StripeHeight;
  }
  return 0;
}
