/*
 * Builds, reuses and frees what a computed path owns (two segment buffers, a pen copy, a list of
 * grey-value ranges) and answers questions about its bounds, widths and points. The first
 * constructor and both forms of Renew work in one order: buffers, then pen, then the values
 * derived from pen and element. SetPaintStyle keeps itsPenThickness in step with the pen, and
 * SetParametersFromElement keeps the stored sine and cosine in step with the numismatic angle, so
 * a new way of changing either must do the same. Element geometry and drawing go through the
 * kernel services table.
 */
#include "geometry/SplinePoints.h"

#include <cmath>
#include <initializer_list>
#include <memory>

#include "colour/PaintStyle.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "geometry/KernelServices.h"

SPIRELLE_REGISTER_CLASS(ZRangeElement)
SPIRELLE_REGISTER_CLASS(SplinePoints)

ZRangeElement::~ZRangeElement() = default;

namespace {

// Empties the list but keeps the list object, so that CopyZRange can refill it without allocating
// another.
void DeleteRanges(ZRangeRecord* r) {
  if (r->ranges) r->ranges->DeleteAll();
}

// CopyZRange ends with this on both of its successful ways out, because a remembered answer may
// belong to ranges that have just been replaced.
void ResetRangeCache(ZRangeRecord* r) {
  r->cachedFrom = 0;
  r->cachedTo = 1.1;
  r->cachedAnswer = -1;
}

// The single range, no list entries, the default step; the cache is left alone.
void SetRangeDefaults(ZRangeRecord* r) {
  r->from = 0;
  // Ranges exclude their upper end, so 1.1 keeps a value of exactly 1 inside the default range.
  r->to = 1.1;
  DeleteRanges(r);
  r->rangeCount = 0;
  r->step = 0.1;
  r->rangeFlag = 0;
  r->stripeNumber = 0;
}

}  // namespace

void CopyZRange(ZRangeRecord* destination, const ZRangeRecord* source) {
  if (!destination) return;
  // Copying a record onto itself must stop here: DeleteRanges below would empty the very list that
  // is about to be read.
  if (source == destination) {
    ResetRangeCache(destination);
    return;
  }
  if (!source) {
    SetRangeDefaults(destination);
  } else {
    destination->from = source->from;
    destination->to = source->to;
    DeleteRanges(destination);
    // An empty or null source list allocates nothing, so a destination without a list stays
    // without one.
    if (source->ranges && source->ranges->GetCount() > 0) {
      if (!destination->ranges) {
        destination->ranges = new CPtrArray<ZRangeElement>(10);
      }
      for (int32_t i = 1; i <= source->ranges->GetCount(); ++i) {
        const ZRangeElement* range = source->ranges->GetItem(i);
        if (!range) continue;
        // The unique_ptr holds the new range until Append has returned. If Append throws, the
        // range is freed; after release() the list owns it.
        auto copy = std::make_unique<ZRangeElement>(range->itsFrom, range->itsTo);
        destination->ranges->Append(copy.get());
        copy.release();
      }
    }
    // Counted from the destination, since null entries of the source were skipped: three entries
    // with one null give a count of 2.
    destination->rangeCount = destination->ranges ? destination->ranges->GetCount() : 0;
    destination->step = source->step;
    destination->rangeFlag = source->rangeFlag;
    destination->stripeNumber = source->stripeNumber;
  }
  ResetRangeCache(destination);
}

namespace {

// Frees a range record's list and its ranges (the record still points at it).
void DeleteRangeList(ZRangeRecord* range) {
  if (range->ranges) {
    range->ranges->DeleteAll();
    delete range->ranges;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

void SplinePoints::ResetRangeRecord() {
  // The pointer is cleared first because SetRangeDefaults empties whatever list it finds there. A
  // list already owned must be freed before this call, or it is lost.
  itsRange.ranges = nullptr;
  ResetRangeCache(&itsRange);
  SetRangeDefaults(&itsRange);
}

SplinePoints::SplinePoints(const XElement* element, int32_t capacity, int32_t pathKind,
                           const xPaintStyleObject* pen) {
  ResetRangeRecord();
  try {
    // Without a positive capacity the path starts with no main buffer at all, which is why the
    // methods below test itsMainCurve for null.
    if (capacity > 0) AllocateBuffer(1, capacity);
    // A copy made at once (the default pen's paints would only be
    // overwritten: the same pen, without their making).
    itsPen = pen ? new xPaintStyleObject(pen) : new xPaintStyleObject();
    itsPathKind = pathKind;
    itsWidthMode = kWidthModeUniform;
    itsPenThickness = itsPen->itsThickness;
    SetParametersFromElement(element, nullptr);
  } catch (...) {
    // A constructor that throws never reaches the destructor, so what has been built so far is
    // freed by hand. Pointers not yet set are null, and deleting null does nothing.
    delete itsMainCurve;
    delete itsPen;
    throw;
  }
}

SplinePoints::SplinePoints(const SplinePoints* other, CurveDataObject* curve, bool copyCurve,
                           const xPaintStyleObject* pen) {
  ResetRangeRecord();
  InitNumismaticParams(&itsNumismatics);
  try {
    // A given curve wins over the buffers of other, which then supplies only the pen, modes,
    // parameters and ranges. With neither, both buffers stay null.
    if (curve) {
      SetMainCurve(curve, copyCurve);
    } else if (other) {
      if (other->itsMainCurve) {
        itsMainCurve = new CurveDataObject();
        itsMainCurve->CopyFrom(other->itsMainCurve);
      }
      if (other->itsWorkCurve) {
        itsWorkCurve = new CurveDataObject();
        itsWorkCurve->CopyFrom(other->itsWorkCurve);
      }
    }
    // The given pen comes first, then the other path's pen, then a default one, so itsPen is not
    // null afterwards.
    const xPaintStyleObject* source = pen ? pen : other ? other->itsPen : nullptr;
    itsPen = source ? new xPaintStyleObject(source) : new xPaintStyleObject();
    itsPenThickness = itsPen->itsThickness;
    if (other) {
      itsPathKind = other->itsPathKind;
      itsWidthMode = other->itsWidthMode;
      itsNumismatics = other->itsNumismatics;
      itsAngleSin = other->itsAngleSin;
      itsAngleCos = other->itsAngleCos;
      CopyZRange(&itsRange, &other->itsRange);
    }
  } catch (...) {
    // With copyCurve false the curve already belongs to this object, so a later failure here
    // deletes it as well.
    ReleaseOwned();
    throw;
  }
}

SplinePoints::~SplinePoints() { ReleaseOwned(); }

namespace {

// One shared, read-only default pen, made on first use, so that renewing many paths without a pen
// doesn't build a new one each time.
const xPaintStyleObject& DefaultPen() {
  static const xPaintStyleObject pen;
  return pen;
}

}  // namespace

// (Inline: both forms of Renew take these steps for every kept path.)
[[gnu::always_inline]] inline void SplinePoints::RenewBuffers(int32_t capacity) {
  // Only this path's own links are dropped; the neighbours' pointers are not touched, so the path
  // should already be out of any list.
  itsNext = itsPrevious = nullptr;
  delete itsWorkCurve;
  itsWorkCurve = nullptr;
  if (capacity <= 0) {
    delete itsMainCurve;
    itsMainCurve = nullptr;
  } else if (itsMainCurve == nullptr) {
    AllocateBuffer(1, capacity);
  } else if (GetBlockSize(itsMainCurve->GetSegments()) == int64_t(capacity) * int64_t(sizeof(PathSegment))) {
    itsMainCurve->AdoptSegments(itsMainCurve->GetSegments());  // emptied as new, the array kept
  } else {
    itsMainCurve->AllocateSegments(capacity);
  }
}

void SplinePoints::RenewPen(const xPaintStyleObject* pen) {
  // A pen holding paints that are not its own is replaced, not overwritten. Setting the pointer to
  // null leads into the creation branch below, and leaves nothing dangling if that creation
  // throws.
  if (itsPen != nullptr && !itsPen->HoldsOnlyOwnPaints()) {
    delete itsPen;
    itsPen = nullptr;
  }
  if (itsPen == nullptr) {
    itsPen = pen ? new xPaintStyleObject(pen) : new xPaintStyleObject();
  } else {
    itsPen->SetUnlockedCopies(false);
    itsPen->RenewFrom(pen ? pen : &DefaultPen());
  }
}

[[gnu::always_inline]] inline void SplinePoints::RenewAfterPen(const XElement* element, int32_t pathKind,
                                                               const SplinePoints* like) {
  itsPathKind = pathKind;
  itsWidthMode = kWidthModeUniform;
  itsPenThickness = itsPen->itsThickness;
  // The order matters: this frees the list but leaves the pointer set, and ResetRangeRecord then
  // clears it without freeing anything.
  DeleteRangeList(&itsRange);
  ResetRangeRecord();
  // A path can't serve as its own model, since that would keep its old parameters; it asks the
  // element instead. Ranges are not taken from like: either way they are the defaults.
  if (like != nullptr && like != this) {
    itsNumismatics = like->itsNumismatics;
    itsAngleSin = like->itsAngleSin;
    itsAngleCos = like->itsAngleCos;
  } else {
    SetParametersFromElement(element, nullptr);
  }
}

void SplinePoints::Renew(const XElement* element, int32_t capacity, int32_t pathKind,
                         const xPaintStyleObject* pen, const SplinePoints* like) {
  RenewBuffers(capacity);
  RenewPen(pen);
  RenewAfterPen(element, pathKind, like);
}

bool SplinePoints::Renew(const XElement* element, int32_t capacity, int32_t pathKind,
                         const PenRenewalSource& pen, const SplinePoints* like) {
  RenewBuffers(capacity);
  bool asIs = false;
  if (itsPen != nullptr) {
    itsPen->SetUnlockedCopies(false);
    // A pen left as it is holds only paints of its own (so RenewPen would
    // keep it and find nothing to copy).
    asIs = pen.LeavesAsIs(itsPen);
  }
  // RenewAfterPen reads the thickness from itsPen, so the pen must be settled before it runs.
  if (!asIs) RenewPen(pen.Pen());
  RenewAfterPen(element, pathKind, like);
  return asIs;
}

void SplinePoints::ReleaseOwned() {
  delete itsMainCurve;
  delete itsWorkCurve;
  delete itsPen;
  DeleteRangeList(&itsRange);
}

void SplinePoints::SetMainCurve(CurveDataObject* curve, bool copy) {
  // The curve may be one of our own buffers: take it before deleting them.
  CurveDataObject* main = nullptr;
  if (curve && copy) {
    main = new CurveDataObject();
    main->CopyFrom(curve);
  }
  if (!copy) {
    // With copy false the curve is adopted. If it is already one of our buffers, its pointer is
    // cleared first so that the deletes below don't free it: adopting the work curve frees the old
    // main one and leaves the work slot empty.
    if (curve == itsMainCurve) itsMainCurve = nullptr;
    if (curve == itsWorkCurve) itsWorkCurve = nullptr;
    main = curve;
  }
  delete itsMainCurve;
  delete itsWorkCurve;
  itsWorkCurve = nullptr;
  itsMainCurve = main;
}

void SplinePoints::SetParametersFromElement(const XElement* element, const ZRangeRecord* range) {
  if (element) RequireKernelService(GetKernelServices().GetNumismaticParams)(element, &itsNumismatics);
  else InitNumismaticParams(&itsNumismatics);
  // Derived from the block just filled, with the angle in radians: pi/2 gives a sine of 1 and a
  // cosine of practically 0.
  itsAngleSin = std::sin(itsNumismatics.NumAngleRad);
  itsAngleCos = std::cos(itsNumismatics.NumAngleRad);
  // Passing no range discards the present ranges. To keep them, pass this path's own record, which
  // CopyZRange recognises as a self-copy.
  if (range) CopyZRange(&itsRange, range);
  else SetRangeDefaults(&itsRange);
}

bool SplinePoints::IsPaintedWithWidth(const xPaintStyleObject* pen) const {
  const CurveDataObject* buffer = BufferFor(0);
  const PathSegment* segs = buffer ? buffer->GetSegments() : nullptr;
  const int32_t n = buffer ? buffer->GetSegmentCount() : 0;
  if (pen) {
    const int32_t type = pen->itsPaintType;
    if (type == kPaintFill || type == kPaintFillAndStroke) return true;
    // Types 4 and 5 are judged like a stroke, by whether some segment has width at this path's own
    // pen thickness; other types answer false.
    if (type != kPaintStroke && type != 4 && type != 5) return false;
    for (int32_t i = 0; segs && i < n; ++i)
      if (!IsSegmentWidthless(&segs[i], itsPenThickness)) return true;
    return false;
  }
  // Without a pen, only the mode with gaps needs a look at the segments, and one without the
  // no-width flag is enough.
  if (itsWidthMode != kWidthModeSidesGaps) return true;
  for (int32_t i = 0; segs && i < n; ++i)
    if (!segs[i].noWidth) return true;
  return false;
}

void SplinePoints::SetPaintStyle(const xPaintStyleObject* pen) {
  if (!pen || !itsPen) return;
  itsPen->CopyFrom(pen);
  itsPenThickness = itsPen->itsThickness;
}

void SplinePoints::AssignPaintStyle(const xPaintStyleObject* pen) { SetPaintStyle(pen); }

namespace {
// The given centre, or the element's global centre.
const PathPoint* CentreFor(const XElement* element, const PathPoint* centre, PathPoint* storage) {
  // The result may point into storage, so the caller's variable must outlive its use. Without an
  // element, a null centre stays null.
  if (centre || !element) return centre;
  double c[2] = {0, 0};
  RequireKernelService(GetKernelServices().GetGlobalCenter)(element, c);
  *storage = PathPoint{c[0], c[1]};
  return storage;
}
}  // namespace

void SplinePoints::UpdateBounds(const XElement* element, const PathPoint* centre) {
  if (!element) return;
  PathPoint storage{0, 0};
  centre = CentreFor(element, centre, &storage);
  // The centre is resolved once above, so both buffers are measured about the same point.
  for (CurveDataObject* buffer : {itsMainCurve, itsWorkCurve}) {
    if (buffer) buffer->ComputeBoundsAndStrokeBounds(element, centre, itsPen);
  }
}

void SplinePoints::UpdateBounds(const LocalBoundsMap& map) {
  for (CurveDataObject* buffer : {itsMainCurve, itsWorkCurve})
    if (buffer) buffer->ComputeBoundsAndStrokeBounds(map, itsPen);
}

void SplinePoints::TransformPoints(const XElement* element, bool local, bool global, const PathPoint* centre,
                                   bool recompute) {
  if (!element) return;
  for (CurveDataObject* buffer : {itsMainCurve, itsWorkCurve}) {
    if (!buffer) continue;
    buffer->TransformPoints(element, local, global, centre);
    if (recompute) {
      buffer->ComputeBounds(element, centre);
      buffer->ComputeStrokeBounds(itsPen);
    }
  }
}

void SplinePoints::UpdateCurveBounds(int32_t k, const XElement* element, const PathPoint* centre) {
  CurveDataObject* buffer = BufferFor(k);
  // Bounds still marked valid are kept, which also saves asking for the element's centre.
  if (!buffer || buffer->AreBoundsValid()) return;
  PathPoint storage{0, 0};
  buffer->ComputeBounds(element, CentreFor(element, centre, &storage));
}

bool SplinePoints::CloseCurve(int32_t mode, int32_t k, double tolerance) {
  CurveDataObject* buffer = BufferFor(k);
  if (!buffer || !buffer->GetSegments()) return false;
  // An empty buffer has no ends to join, so only the mode is stored. The answer looks at the low
  // byte alone: mode 1 gives true, 256 gives false.
  if (buffer->GetSegmentCount() <= 0) {
    buffer->SetClosed(mode);
    return (mode & 0xFF) != 0;
  }
  return buffer->CloseCurve(mode, tolerance);
}

double SplinePoints::GetMaxStrokeWidth(int32_t k) const {
  const CurveDataObject* buffer = nullptr;
  // Asking for the work buffer falls back to the main one when the work buffer is missing or
  // empty. Any number other than 0, 1 or 2 gives the bare pen thickness.
  if (k == 2 || k == 0) buffer = (itsWorkCurve && itsWorkCurve->HasSegments()) ? itsWorkCurve : itsMainCurve;
  else if (k == 1) buffer = itsMainCurve;
  if (!buffer || !buffer->HasSegments()) return itsPenThickness;
  // A pen of 2 and a largest width sum of 3 give 5.
  return itsPenThickness + buffer->GetMaxWidthSum();
}

bool SplinePoints::HasVisibleWidth() const {
  const CurveDataObject* buffer = BufferFor(0);
  if (!buffer || !buffer->HasSegments()) return false;
  // In uniform mode the side widths don't count, so the segments need not be searched.
  if (itsWidthMode == kWidthModeUniform) return itsPenThickness > 0;
  const PathSegment* segs = buffer->GetSegments();
  for (int32_t i = 0; i < buffer->GetSegmentCount(); ++i)
    if (!IsSegmentWidthless(&segs[i], itsPenThickness)) return true;
  return false;
}

bool SplinePoints::IntersectsRect(const XGDrawContext* context) {
  if (!context) return false;
  xBoundsRect area;
  RequireKernelService(GetKernelServices().GetDocumentArea)(context, &area);
  const xBoundsRect* paint = GetPaintBounds();
  return paint && IntersectBoundsRects(paint, &area, nullptr, 0);
}

bool SplinePoints::PointInBounds(const XGDrawContext* context, double x, double y, double tolerance) const {
  if (!context) return false;
  xBoundsRect area;
  RequireKernelService(GetKernelServices().GetDocumentArea)(context, &area);
  // The rectangle is the context's document area; the path's own bounds play no part. The edges
  // count as inside: with left at 0 and a tolerance of 2, x = -2 is accepted.
  return x >= area.left - tolerance && x <= area.right + tolerance && y >= area.top - tolerance &&
         y <= area.bottom + tolerance;
}

void SplinePoints::DrawPointMarks(XGDrawContext* context, XGPane* pane, int32_t selectedIndex) const {
  if (!pane || !itsMainCurve || !itsMainCurve->HasSegments()) return;
  auto draw = RequireKernelService(GetKernelServices().DrawHandleMarker);
  const PathSegment* segs = itsMainCurve->GetSegments();
  const int32_t n = itsMainCurve->GetSegmentCount();
  for (int32_t i = 0; i < n; ++i) {
    const double p[2] = {segs[i].p0.x, segs[i].p0.y};
    draw(pane, context, p, i == selectedIndex);
  }
  // Marks sit on segment starts, so an open path needs one more for its final end, numbered n.
  // Three segments give marks 0 to 3 when open and 0 to 2 when closed; a selectedIndex of -1
  // selects none.
  if (!itsMainCurve->IsClosed()) {
    const double p[2] = {segs[n - 1].p3.x, segs[n - 1].p3.y};
    draw(pane, context, p, selectedIndex == n);
  }
}

void ResetScreenPath(XGDrawContext* target, int32_t outputMode) {
  if (outputMode != 0 || !target) return;
  RequireKernelService(GetKernelServices().ResetPath)(target);
}

bool SplinePoints::IsSamePath(const SplinePoints* one, const SplinePoints* other) {
  if (!one || !other) return true;
  const CurveDataObject* a = one->itsMainCurve;
  const CurveDataObject* b = other->itsMainCurve;
  // A missing main curve counts as zero segments, so it equals an empty one. Work buffers, side
  // widths and pens are not compared.
  const int32_t n = a ? a->GetSegmentCount() : 0;
  if (n != (b ? b->GetSegmentCount() : 0)) return false;
  if (n == 0 || !a->GetSegments() || !b->GetSegments()) return true;
  const PathSegment* s = a->GetSegments();
  const PathSegment* t = b->GetSegments();
  auto near = [](const PathPoint& p, const PathPoint& q) {
    return IsNearlyEqual(p.x, q.x) && IsNearlyEqual(p.y, q.y);
  };
  for (int32_t i = 0; i < n; ++i)
    if (!near(s[i].p0, t[i].p0) || !near(s[i].p1, t[i].p1) || !near(s[i].p2, t[i].p2) || !near(s[i].p3, t[i].p3))
      return false;
  return true;
}

// ---------------------------------------------------------------------------
// Breaks

int32_t SplinePoints::CheckAddSegmentsForBreaks() {
  if (!itsMainCurve || !itsMainCurve->HasSegments()) return 0;
  int32_t written = 0;
  PathSegment* bridged = BridgeSegmentBreaks(itsMainCurve->GetSegments(), itsMainCurve->GetSegmentCount(), &written);
  // Null means there is no replacement chain, so the present one stays and its count is the
  // answer. Otherwise the new array goes to the main buffer, and segment pointers fetched earlier
  // should not be used again.
  if (!bridged) return itsMainCurve->GetSegmentCount();
  AttachSegments(1, bridged, written);
  return written;
}
