// XGlyphPath: one contour of a glyph outline.
#include <algorithm>
#include <cmath>

#include "element_kinds/GlyphOutline.h"
#include "element_kinds/OutlineFlattening.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"

// Keeps one contour as a block of point records and copies, compares, thins and measures it. The
// constructor and AdoptPoints take over a block and cap the count to what it holds; the loops then
// ask GetCount, which answers 0 without a block. Step counts are a cache inside the records:
// GetBounds fills those at -1, MergeCoincidentPoints sets them back to -1, and copies and
// comparison include them. Code that moves an anchor or handle leaves a stale count behind unless
// it resets the steps too.
SPIRELLE_REGISTER_CLASS(XGlyphPath)

namespace {

// Division drops a trailing partial record, and the minimum is taken in 64 bits so that a huge
// block cannot wrap first. A count of 10 over room for 3 records becomes 3; a negative count
// becomes 0.
int32_t CountBackedBy(const XOutlinePoint* points, int32_t count) {
  if (points == nullptr || count <= 0) return 0;
  const int64_t held = GetBlockSize(points) / static_cast<int64_t>(sizeof(XOutlinePoint));
  return static_cast<int32_t>(std::min<int64_t>(count, held));
}

}  // namespace

XGlyphPath::XGlyphPath(XOutlinePoint* points, int32_t count)
    : itsPoints(points), itsCount(CountBackedBy(points, count)) {}

XGlyphPath::~XGlyphPath() {
  DisposeBlock(itsPoints);
}

void XGlyphPath::Clear() {
  DisposeBlock(itsPoints);
  itsPoints = nullptr;
  itsCount = 0;
}

void XGlyphPath::CopyFrom(const XGlyphPath* other) {
  // Clear would free the source of a self-copy.
  if (other == this) return;
  Clear();
  if (other == nullptr || other->GetCount() == 0) return;
  const int64_t bytes = static_cast<int64_t>(other->itsCount) * static_cast<int64_t>(sizeof(XOutlinePoint));
  auto* copy = static_cast<XOutlinePoint*>(DuplicateBlock(other->itsPoints, bytes));
  ThrowIfNull(copy);
  itsPoints = copy;
  itsCount = other->itsCount;
}

// Equal points are not enough: once GetBounds has filled the steps of one contour, it differs from
// a twin still at -1. A NaN coordinate makes a contour unequal even to itself.
bool XGlyphPath::IsEqual(const XGlyphPath* other) const {
  if (other == nullptr) return false;
  const int32_t n = GetCount();
  if (n != other->GetCount()) return false;
  for (int32_t i = 0; i < n; ++i) {
    const XOutlinePoint& a = itsPoints[i];
    const XOutlinePoint& b = other->itsPoints[i];
    if (a.anchor.x != b.anchor.x || a.anchor.y != b.anchor.y || a.in.x != b.in.x || a.in.y != b.in.y ||
        a.out.x != b.out.x || a.out.y != b.out.y || a.steps != b.steps) {
      return false;
    }
  }
  return true;
}

void XGlyphPath::AdoptPoints(XOutlinePoint* points, int32_t count) {
  // Handing back the block already held must not free it; only the count is then taken anew.
  if (points != itsPoints) DisposeBlock(itsPoints);
  itsPoints = points;
  itsCount = CountBackedBy(points, count);
}

void XGlyphPath::MergeCoincidentPoints() {
  const int32_t n = GetCount();
  if (n >= 2) {
    // Record 0 is left out because no segment ends there. The reset also happens for two records,
    // which are never merged.
    for (int32_t i = 1; i < n; ++i) itsPoints[i].steps = -1;
  }
  if (n < 3) return;
  int32_t kept = 0;
  for (int32_t i = 1; i < n; ++i) {
    XOutlinePoint& last = itsPoints[kept];
    const XOutlinePoint& next = itsPoints[i];
    if (IsNearlyEqual(last.anchor.x, next.anchor.x) && IsNearlyEqual(last.anchor.y, next.anchor.y)) {
      // The kept record takes the later anchor and out-handle but keeps its own in-handle, so the
      // curve arriving and the curve leaving both survive. The next comparison uses the moved
      // anchor: points at 0, 0.8e-10 and 1.6e-10 collapse into one.
      last.anchor = next.anchor;
      last.out = next.out;
      last.steps = next.steps;
    } else {
      itsPoints[++kept] = next;
    }
  }
  itsCount = kept + 1;
  SizedBlock block = itsPoints;
  // Shrinking keeps the records; a failure only keeps slack.
  if (ResizeBlock(&block, static_cast<int64_t>(itsCount) * static_cast<int64_t>(sizeof(XOutlinePoint)))) {
    itsPoints = static_cast<XOutlinePoint*>(block);
  }
}

void XGlyphPath::GetBounds(xBoundsRect* bounds) {
  xBoundsRect local;
  SetBoundsRectEmpty(&local);
#if defined(__SSE2__)
  // The same points, x and y side by side: each lane's sums are the scalar
  // sums, and the rectangle grows with ExtendBoundsByPoint's comparisons.
  PackedBounds packed(local);
  for (int32_t i = 1; i < GetCount(); ++i) {
    const XOutlinePoint& start = itsPoints[i - 1];
    XOutlinePoint& end = itsPoints[i];
    packed.Add(start.anchor.x, start.anchor.y);
    const FlatteningCubic cubic{start.anchor, start.out, end.in, end.anchor};
    if (end.steps == -1) end.steps = cubic.ChooseSteps();
    if (end.steps < 1) continue;
    const FlatteningCubic::Differences d = cubic.StartDifferences(end.steps);
    // _mm_set_pd takes the high lane first, so x lies in the low lane and y in the high one.
    __m128d p = _mm_set_pd(d.y, d.x);
    __m128d d1 = _mm_set_pd(d.d1y, d.d1x);
    __m128d d2 = _mm_set_pd(d.d2y, d.d2x);
    const __m128d d3 = _mm_set_pd(d.d3y, d.d3x);
    // The start point was added: the rectangle is not empty.
    for (int32_t k = 0; k < end.steps; ++k) {
      // Each sum needs the old value of the next, so the order is fixed. For x from 0 to 10 with
      // handles on the anchors and 2 steps, the differences are 5, 0 and -15: p becomes 5, then
      // 10.
      p = _mm_add_pd(p, d1);
      d1 = _mm_add_pd(d1, d2);
      d2 = _mm_add_pd(d2, d3);
      // The operand order matters: with a NaN these instructions return the second operand, so the
      // bounds found so far stay.
      packed.mins = _mm_min_pd(p, packed.mins);
      packed.maxs = _mm_max_pd(p, packed.maxs);
    }
  }
  packed.Store(&local);
#else
  for (int32_t i = 1; i < GetCount(); ++i) {
    const XOutlinePoint& start = itsPoints[i - 1];
    XOutlinePoint& end = itsPoints[i];
    ExtendBoundsByPoint(&local, start.anchor.x, start.anchor.y);
    const FlatteningCubic cubic{start.anchor, start.out, end.in, end.anchor};
    if (end.steps == -1) end.steps = cubic.ChooseSteps();
    cubic.ForEachStep(end.steps, [&](double x, double y) { ExtendBoundsByPoint(&local, x, y); });
  }
#endif
  // An empty local rectangle leaves the given one as it is.
  if (bounds == nullptr || IsBoundsRectEmpty(&local, 0)) return;
  xBoundsRect result;
  UnionBoundsRects(&local, bounds, &result);
  *bounds = result;
}

int32_t XGlyphPath::GetCount() const {
  return itsPoints != nullptr ? itsCount : 0;
}
