// The refraction font: its stripes (defaults, copies, comparison, records),
// the stripe list, the element's overrides (records, masks as image
// references, colour operations over the stripe paints), and the lines and
// frames made from a request.
#include "element_kinds/RefractionFont.h"

#include "elements/ElementReplacements.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "element_kinds/LineSet.h"
#include "elements/ElementKinds.h"
#include "elements/ElementRecord.h"
#include "elements/ElementReplacements.h"
#include "elements/Marks.h"
#include "elements/Recalc.h"
#include "elements/Summaries.h"
#include "foundation/Numbers.h"
#include "foundation/Prefetch.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/ImageSampling.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

SPIRELLE_REGISTER_CLASS(XRefractionFontObject, XElement)
SPIRELLE_REGISTER_CLASS(XRefractionFontStripe)

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kSquareCapMargin = 1.415;
constexpr int16_t kStripeListStep = 10;

double Mm(double mm) {
  return ConvertLength(kLengthMillimetre, kLengthPoint, mm);
}

StripeList* NewStripeList() {
  return new StripeList(kStripeListStep, true);
}

void DeleteStripeList(StripeList** slot) {
  if (*slot == nullptr) return;
  (*slot)->DeleteAll();
  delete *slot;
  *slot = nullptr;
}

void EmptyPaint(xGradient_or_xColor* paint) {
  if (paint != nullptr) paint->CopyFrom(nullptr, false);
}

// One paint side of a stripe.
struct Side {
  int32_t override_;
  xGradient_or_xColor* paint;
};

// The paint sides that take part in colour operations, outer then inner:
// an active stripe, an override of 1 or 3 and a paint. IsActive_In is not
// consulted.
template <class F>
void ForTakingPartSides(const StripeList* list, F&& f) {
  if (list == nullptr) return;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    XRefractionFontStripe* s = list->GetItem(i);
    if (s == nullptr || s->IsActive == 0) continue;
    for (const Side side : {Side{s->StrokeOverride, s->StrokeColor}, Side{s->StrokeOverride_In, s->StrokeColor_In}}) {
      if ((side.override_ == 1 || side.override_ == 3) && side.paint != nullptr) {
        if (f(i, side.paint)) return;
      }
    }
  }
}

bool SamePaint(const xGradient_or_xColor* a, const xGradient_or_xColor* b) {
  if (a == nullptr) return b == nullptr;
  return b != nullptr && a->IsEqual(b, true);
}

const bool sStripeMasksInstalled = [] {
  ImageSamplingServices sampling;
  sampling.GetStripeMaskList = &GetStripeMaskList;
  InstallImageSamplingServices(sampling);
  return true;
}();

}  // namespace

// ---------------------------------------------------------------------------
// Stripes

XRefractionFontStripe::XRefractionFontStripe() : StrokeColor(nullptr), StrokeColor_In(nullptr) {
  XRefractionFontStripe::CopyFrom(nullptr);
}

XRefractionFontStripe::XRefractionFontStripe(const XRefractionFontStripe& other)
    : StrokeColor(nullptr), StrokeColor_In(nullptr) {
  XRefractionFontStripe::CopyFrom(&other);
}

XRefractionFontStripe::~XRefractionFontStripe() {
  delete StrokeColor;
  delete StrokeColor_In;
}

void XRefractionFontStripe::CopyFrom(const XRefractionFontStripe* source) {
  if (StrokeColor == nullptr) StrokeColor = new xGradient_or_xColor();
  if (StrokeColor_In == nullptr) StrokeColor_In = new xGradient_or_xColor();
  if (source == this) return;
  if (source != nullptr) {
    StripeHeight = source->StripeHeight;
    IsActive = source->IsActive;
    DistanceBetween = source->DistanceBetween;
    Angle = source->Angle;
    StrokeOverride = source->StrokeOverride;
    StrokeType = source->StrokeType;
    StrokeWidth = source->StrokeWidth;
    StrokePerCentage = source->StrokePerCentage;
    IsActive_In = source->IsActive_In;
    DistanceBetween_In = source->DistanceBetween_In;
    Angle_In = source->Angle_In;
    StrokeOverride_In = source->StrokeOverride_In;
    StrokeType_In = source->StrokeType_In;
    StrokeWidth_In = source->StrokeWidth_In;
    StrokePerCentage_In = source->StrokePerCentage_In;
    MaskObj = source->MaskObj;
    MaskNumber = source->MaskNumber;
    StrokeColor->CopyFrom(source->StrokeColor, false);
    StrokeColor_In->CopyFrom(source->StrokeColor_In, false);
    return;
  }
  StripeHeight = Mm(0.3);
  IsActive = 1;
  DistanceBetween = Mm(0.11);
  Angle = 45;
  StrokeOverride = 0;
  StrokeType = 1;
  StrokeWidth = Mm(0.055);
  StrokePerCentage = 50;
  IsActive_In = 0;
  DistanceBetween_In = Mm(0.11);
  Angle_In = 25;
  StrokeOverride_In = 0;
  StrokeType_In = 1;
  StrokeWidth_In = Mm(0.055);
  StrokePerCentage_In = 50;
  MaskObj = nullptr;
  MaskNumber = 0;
  // The colour mixer's current colour is not reachable yet: empty paints.
  EmptyPaint(StrokeColor);
  EmptyPaint(StrokeColor_In);
  auto derive = [](int32_t type, double distance, double* width, double* percentage) {
    if (type == 1) {
      *width = distance * *percentage * 0.01;
    } else if (distance > 0) {
      *percentage = *width / distance * 100;
    }
  };
  derive(StrokeType, DistanceBetween, &StrokeWidth, &StrokePerCentage);
  derive(StrokeType_In, DistanceBetween_In, &StrokeWidth_In, &StrokePerCentage_In);
}

void XRefractionFontStripe::CopyFromMirrored(const XRefractionFontStripe* source) {
  CopyFrom(source);
  Angle = -Angle;
  Angle_In = -Angle_In;
}

void XRefractionFontStripe::Reset() {
  StripeHeight = 0;
  IsActive = 1;
  DistanceBetween = 0;
  Angle = 0;
  StrokeOverride = 0;
  StrokeType = 1;
  StrokeWidth = 0;
  StrokePerCentage = 50;
  IsActive_In = 0;
  DistanceBetween_In = 0;
  Angle_In = 0;
  StrokeOverride_In = 0;
  StrokeType_In = 1;
  StrokeWidth_In = 0;
  StrokePerCentage_In = 50;
  MaskObj = nullptr;
  MaskNumber = 0;
  EmptyPaint(StrokeColor);
  EmptyPaint(StrokeColor_In);
}

bool XRefractionFontStripe::IsEqual(const XRefractionFontStripe* o) const {
  if (o == nullptr) return false;
  if (!SamePaint(StrokeColor, o->StrokeColor) || !SamePaint(StrokeColor_In, o->StrokeColor_In)) return false;
  if (StripeHeight != o->StripeHeight || IsActive != o->IsActive || DistanceBetween != o->DistanceBetween ||
      Angle != o->Angle || StrokeOverride != o->StrokeOverride || StrokeType != o->StrokeType ||
      IsActive_In != o->IsActive_In || DistanceBetween_In != o->DistanceBetween_In || Angle_In != o->Angle_In ||
      StrokeOverride_In != o->StrokeOverride_In || StrokeType_In != o->StrokeType_In)
    return false;
  if (StrokeType != 0 ? StrokePerCentage != o->StrokePerCentage : StrokeWidth != o->StrokeWidth) return false;
  if (StrokeType_In != 0 ? StrokePerCentage_In != o->StrokePerCentage_In : StrokeWidth_In != o->StrokeWidth_In)
    return false;
  return true;
}

namespace {

void CopyPaintFromRecord(xGradient_or_xColor* to, const std::unique_ptr<xGradient_or_xColor>& from) {
  to->CopyFrom(from.get(), false);
}

std::unique_ptr<xGradient_or_xColor> RecordPaint(const xGradient_or_xColor* paint) {
  if (paint == nullptr || (paint->itsColor == nullptr && paint->itsGradient == nullptr)) return nullptr;
  return std::make_unique<xGradient_or_xColor>(paint, false);
}

}  // namespace

void XRefractionFontStripe::SetFromRecord(const RefractionFontStripeRecord& r) {
  Reset();
  StripeHeight = r.StripeHeight;
  IsActive = r.IsActive;
  DistanceBetween = r.DistanceBetween;
  Angle = r.Angle;
  StrokeOverride = r.StrokeOverride;
  StrokeType = r.StrokeType;
  StrokeWidth = r.StrokeWidth;
  StrokePerCentage = r.StrokePerCentage;
  CopyPaintFromRecord(StrokeColor, r.StrokePaint);
  IsActive_In = r.IsActive_In;
  DistanceBetween_In = r.DistanceBetween_In;
  Angle_In = r.Angle_In;
  StrokeOverride_In = r.StrokeOverride_In;
  StrokeType_In = r.StrokeType_In;
  StrokeWidth_In = r.StrokeWidth_In;
  StrokePerCentage_In = r.StrokePerCentage_In;
  CopyPaintFromRecord(StrokeColor_In, r.StrokePaint_In);
  // A record filled from elements names the mask itself; one read from a
  // file names its record, resolved later (never made into a pointer here).
  MaskObj = r.MaskElement;
  MaskNumber = r.MaskElement == nullptr && r.MaskObj > 0 ? r.MaskObj : 0;
}

void XRefractionFontStripe::FillRecord(RefractionFontStripeRecord* r) const {
  r->StripeHeight = StripeHeight;
  r->IsActive = IsActive;
  r->DistanceBetween = DistanceBetween;
  r->Angle = Angle;
  r->StrokeOverride = StrokeOverride;
  r->StrokeType = StrokeType;
  r->StrokeWidth = StrokeWidth;
  r->StrokePerCentage = StrokePerCentage;
  r->StrokePaint = RecordPaint(StrokeColor);
  r->IsActive_In = IsActive_In;
  r->DistanceBetween_In = DistanceBetween_In;
  r->Angle_In = Angle_In;
  r->StrokeOverride_In = StrokeOverride_In;
  r->StrokeType_In = StrokeType_In;
  r->StrokeWidth_In = StrokeWidth_In;
  r->StrokePerCentage_In = StrokePerCentage_In;
  r->StrokePaint_In = RecordPaint(StrokeColor_In);
  r->MaskElement = MaskObj;
  r->MaskObj = MaskObj == nullptr ? MaskNumber : 0;
}

// ---------------------------------------------------------------------------
// Stripe lists

void CopyStripeList(StripeList** slot, const StripeList* source) {
  if (slot == nullptr) return;
  DeleteStripeList(slot);
  auto list = std::unique_ptr<StripeList, void (*)(StripeList*)>(NewStripeList(), [](StripeList* l) {
    l->DeleteAll();
    delete l;
  });
  if (source == nullptr || source->GetCount() < 1) {
    list->Append(new XRefractionFontStripe());
  } else {
    for (int32_t i = 1; i <= source->GetCount(); ++i) {
      const XRefractionFontStripe* s = source->GetItem(i);
      if (s != nullptr) list->Append(new XRefractionFontStripe(*s));
    }
  }
  *slot = list.release();
}

void RetargetStripeMasks(StripeList* list, const XElement* oldElement, XElement* newElement) {
  if (list == nullptr || oldElement == nullptr || newElement == nullptr) return;
  list->ForEach([&](XRefractionFontStripe* s) {
    if (s->MaskObj == oldElement) s->MaskObj = newElement;
  });
}

CPtrArray<XElement>* GetStripeMaskList(const XElement* /*element*/, int32_t /*stripe*/) {
  return nullptr;
}

// What the font's stripe lines were made from and came to, line by line, in
// the order they were made since its splines were last deleted or its
// spline list was last empty (a recalculation empties it and makes the same
// lines again, mostly from the same values). A line whose clip, pen and mapping are those of its record
// takes the record's segment and rectangles instead of writing the segment
// and walking its bounds again: they are what that walk gives for those
// values from a new buffer's state, which a kept path's buffer was renewed
// to. Values are compared, never the objects' addresses.
struct StripeLineRecords {
  // What the segment and bounds of every line of a request are made with
  // besides its own clip: the line writer's mapping, the bounds' mapping,
  // the direction and the stroke values of the path's pen.
  struct Mapping {
    uint64_t number;  // never 0, never used again
    ClippedLineWriter writer;
    LocalBoundsMap map;
    double direction[2];
    StrokeBoundsPen pen;
  };
  // A line: the clip (px, py, t0, t1) under a mapping, and what it came to.
  // The rest of what it came to is the same for every recorded line (the
  // straight segment's handles on its ends, no widths, zeros past its last
  // field; the other three rectangles and the control flag as a new buffer
  // has them): a line that came to anything else is not recorded.
  struct Line {
    uint64_t mapping = 0;  // 0: none
    double clip[4];
    PathPoint p0, p3, diff1, diff2, diff3, endStep;
    double polylineLength;
    int32_t stepCount, kind;
    xBoundsRect pathBounds, localBounds, strokeBounds;
  };
  static constexpr size_t kMappings = 16;  // (then all are forgotten)

  // The mapping of the values given, found or added.
  const Mapping* MappingFor(const ClippedLineWriter& writer, const LocalBoundsMap& map, double dx, double dy,
                            const StrokeBoundsPen& pen) {
    const double direction[2] = {dx, dy};
    for (const Mapping& m : mappings) {
      if (m.writer.SameMapping(writer) && m.map.SameStepsAs(map) &&
          std::memcmp(m.direction, direction, sizeof direction) == 0 && SameStrokeBoundsPen(m.pen, pen))
        return &m;
    }
    if (mappings.size() == kMappings) mappings.clear();
    mappings.push_back(Mapping{++lastNumber, writer, map, {dx, dy}, pen});
    return &mappings.back();
  }

  std::vector<Mapping> mappings;
  uint64_t lastNumber = 0;
  std::vector<Line> lines;
  size_t next = 0;  // the record of the next line made
};

namespace {

// The segment's bytes from its no-width flag to its end (the flag and the
// padding after it).
constexpr size_t kSegmentTail = offsetof(PathSegment, noWidth);
static_assert(offsetof(PathSegment, endWidth2) == offsetof(PathSegment, startWidth1) + 3 * sizeof(double));

// Whether the line's segment and buffer after the bounds walk are what a
// record holds (see StripeLineRecords::Line).
bool Recordable(const PathSegment& s, const CurveDataBlock& d) {
  xBoundsRect empty;
  SetBoundsRectEmpty(&empty);
  const auto same = [](const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; };
  const unsigned char zeros[4 * sizeof(double)] = {};
  static_assert(sizeof(PathSegment) - kSegmentTail <= sizeof zeros);
  return same(&s.p1, &s.p0, sizeof(PathPoint)) && same(&s.p2, &s.p3, sizeof(PathPoint)) &&
         same(&s.startWidth1, zeros, 4 * sizeof(double)) &&
         same(reinterpret_cast<const unsigned char*>(&s) + kSegmentTail, zeros, sizeof(PathSegment) - kSegmentTail) &&
         same(&d.rotatedPathBounds, &empty, sizeof empty) && same(&d.rotatedOutlineBounds, &empty, sizeof empty) &&
         same(&d.controlBounds, &empty, sizeof empty) && d.count == 1 && d.closed == 0 &&
         d.pathBoundsValid == 1 && d.strokeBoundsValid == 1 && d.controlBoundsValid == 0;
}

void Record(StripeLineRecords::Line* line, uint64_t mapping, const double clip[4], const PathSegment& s,
            const CurveDataBlock& d) {
  line->mapping = mapping;
  std::memcpy(line->clip, clip, sizeof line->clip);
  line->p0 = s.p0;
  line->p3 = s.p3;
  line->diff1 = s.diff1;
  line->diff2 = s.diff2;
  line->diff3 = s.diff3;
  line->endStep = s.endStep;
  line->polylineLength = s.polylineLength;
  line->stepCount = s.stepCount;
  line->kind = s.kind;
  line->pathBounds = d.pathBounds;
  line->localBounds = d.localBounds;
  line->strokeBounds = d.strokeBounds;
}

// The recorded segment, every byte of it, and rectangles into a renewed
// buffer.
void Restore(const StripeLineRecords::Line& line, PathSegment* s, CurveDataBlock* d) {
  s->p0 = s->p1 = line.p0;
  s->p2 = s->p3 = line.p3;
  s->diff1 = line.diff1;
  s->diff2 = line.diff2;
  s->diff3 = line.diff3;
  s->endStep = line.endStep;
  s->startWidth1 = s->startWidth2 = s->endWidth1 = s->endWidth2 = 0;
  s->polylineLength = line.polylineLength;
  s->stepCount = line.stepCount;
  s->kind = line.kind;
  std::memset(reinterpret_cast<unsigned char*>(s) + kSegmentTail, 0, sizeof(PathSegment) - kSegmentTail);
  d->pathBounds = line.pathBounds;
  d->localBounds = line.localBounds;
  d->strokeBounds = line.strokeBounds;
  d->pathBoundsValid = 1;
  d->strokeBoundsValid = 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// The element

XRefractionFontObject::XRefractionFontObject() : itsStripes(nullptr) {
  (void)sStripeMasksInstalled;
  XRefractionFontObject::InitRefractionDefaults();
}

XRefractionFontObject::~XRefractionFontObject() {
  DeleteStripeList(&itsStripes);
}

void XRefractionFontObject::InitRefractionDefaults() {
  Width = 100;
  Height = 100;
  RotationGrad = 0;
  RotationSin = 0;
  RotationCos = 1;
  LinesDetails = 0.1;
  DoCropStripe = 0;
  CopyStripeList(&itsStripes, nullptr);
  if (itsPaintStyle != nullptr) {
    itsPaintStyle->itsLineCap = 0;
    itsPaintStyle->itsThickness = Mm(0.055);
  }
  XElement::SetType(kKindRefractionFont);
}

void XRefractionFontObject::SetFromElementRecord(const ElementTransferRecord* r) {
  XElement::SetFromElementRecord(r);
  if (r == nullptr) return;
  LinesDetails = r->LinesDetails;
  DoCropStripe = r->DoCropStripe;
  DeleteStripeList(&itsStripes);
  itsStripes = NewStripeList();
  for (const RefractionFontStripeRecord& sr : r->itsStripes) {
    auto stripe = std::make_unique<XRefractionFontStripe>();
    stripe->SetFromRecord(sr);
    if (stripe->MaskNumber > 0) {
      if (itsLinkNumbers == nullptr) itsLinkNumbers = new ElementLinkNumbers();
      itsLinkNumbers->itsKindNumbers.push_back(stripe->MaskNumber);
    }
    itsStripes->Append(stripe.release());
  }
  if (itsStripes->GetCount() < 1) itsStripes->Append(new XRefractionFontStripe());
}

void XRefractionFontObject::FillElementRecord(ElementTransferRecord* r, bool all) const {
  XElement::FillElementRecord(r, all);
  if (r == nullptr) return;
  r->LinesDetails = LinesDetails;
  r->DoCropStripe = DoCropStripe;
  r->itsStripes.clear();
  if (itsStripes == nullptr || itsStripes->GetCount() < 1) {
    RefractionFontStripeRecord rec;
    XRefractionFontStripe().FillRecord(&rec);
    r->itsStripes.push_back(std::move(rec));
    return;
  }
  for (int32_t i = 1; i <= itsStripes->GetCount(); ++i) {
    const XRefractionFontStripe* s = itsStripes->GetItem(i);
    if (s == nullptr) continue;
    RefractionFontStripeRecord rec;
    s->FillRecord(&rec);
    r->itsStripes.push_back(std::move(rec));
  }
}

// (The stripes' masks are referenced again or dropped whatever the links.)
bool XRefractionFontObject::HasBackLinksToRestore() const { return true; }

void XRefractionFontObject::RestoreBackLinks() {
  if (itsStripes != nullptr) {
    for (int32_t i = 1; i <= itsStripes->GetCount(); ++i) {
      XRefractionFontStripe* s = itsStripes->GetItem(i);
      if (s == nullptr || s->MaskObj == nullptr) continue;
      if (IsUsableAsStripeMask(this, s->MaskObj, false))
        XElement::AddImageReference(s->MaskObj, i);
      else
        s->MaskObj = nullptr;
    }
  }
  XElement::RestoreBackLinks();
}

void XRefractionFontObject::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  if (other == nullptr || other == this) return;
  XElement::CopyParametersFrom(other, copyMode);
  CopyStripesFrom(other);
  UpdateSummaries();
}

void XRefractionFontObject::CopyStripesFrom(const XElement* other) {
  if (other == nullptr || other == this || !other->IsRefractionFont() ||
      other->GetClassInfo() != &XRefractionFontObject::sClassInfo)
    return;
  const auto* o = static_cast<const XRefractionFontObject*>(other);
  LinesDetails = o->LinesDetails;
  DoCropStripe = o->DoCropStripe;
  CopyStripeList(&itsStripes, o->itsStripes);
}

bool XRefractionFontObject::CompareParameters(const XElement* other, ElementDifference* report) const {
  if (!XElement::CompareParameters(other, report)) return false;
  if (other == nullptr || !other->IsRefractionFont() || other->GetClassInfo() != &XRefractionFontObject::sClassInfo)
    return true;
  const auto* o = static_cast<const XRefractionFontObject*>(other);
  if (LinesDetails != o->LinesDetails || DoCropStripe != o->DoCropStripe) return false;
  if ((itsStripes == nullptr) != (o->itsStripes == nullptr)) return false;
  if (itsStripes == nullptr) return true;
  if (itsStripes->GetCount() != o->itsStripes->GetCount()) return false;
  for (int32_t i = 1; i <= itsStripes->GetCount(); ++i) {
    const XRefractionFontStripe* s = itsStripes->GetItem(i);
    if (s != nullptr && !s->IsEqual(o->itsStripes->GetItem(i))) return false;
  }
  return true;
}

void XRefractionFontObject::ClearLinks() {
  XElement::ClearLinks();
  DeleteStripeList(&itsStripes);
}

bool XRefractionFontObject::IsRefractionFont() const {
  return true;
}

void XRefractionFontObject::UpdateShortSummary() {
  xCFStringHandler text;
  FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, Width);
  if (Width != Height) {
    text.AppendResString(kSummaryStringList, kSummaryByItem);
    FormatParameterValue(&text, kSummaryLength, kSummarySeparatorNever, Height);
  }
  AssignSummary(&ShortSummary, text);
}

// ---------------------------------------------------------------------------
// Colour operations

int32_t XRefractionFontObject::ReplacePaintIfEqual(const xGradient_or_xColor* oldPaint,
                                                   const xGradient_or_xColor* newPaint) {
  bool stripeChanged = false;
  ForTakingPartSides(itsStripes, [&](int32_t, xGradient_or_xColor* paint) {
    if (oldPaint != nullptr && paint->IsEqual(oldPaint, true)) {
      paint->CopyFrom(newPaint, false);
      stripeChanged = true;
    }
    return false;
  });
  int32_t result = stripeChanged ? 1 : 0;
  const bool strokeShared = GetGroupSharingStrokeColor();
  const bool fillShared = GetGroupSharingFillColor();
  if (itsPaintStyle != nullptr && !(strokeShared && fillShared)) {
    if (!strokeShared && itsPaintStyle->IsStrokeEqual(oldPaint, false))
      result = itsPaintStyle->SetStrokePaint(newPaint, false);
    if (!fillShared && itsPaintStyle->IsFillEqual(oldPaint, false))
      result = itsPaintStyle->SetFillPaint(newPaint, false);
  }
  if (result == 0) return 0;
  if (stripeChanged)
    MarkChanged(0);
  else
    ReapplyPaintStyle();
  return result;
}

XElement* XRefractionFontObject::UsesColor(const xGradient_or_xColor* paint, const XElement* start,
                                           int32_t* state, int32_t scope) {
  if ((scope == 1 || IsDrawable(1, nullptr, 0)) && state != nullptr && *state != 0 &&
      FindStripeUsingColor(paint) != 0)
    return this;
  return XElement::UsesColor(paint, start, state, scope);
}

XElement* XRefractionFontObject::UsesColorName(const xCFStringHandler* name, xGradient_or_xColor* out,
                                               const XElement* start, int32_t* state) {
  if (state != nullptr && *state != 0 && name != nullptr) {
    XElement* found = nullptr;
    ForTakingPartSides(itsStripes, [&](int32_t, xGradient_or_xColor* paint) {
      xCFStringHandler own;
      paint->GetName(&own);
      if (own.IsEmpty() || !own.IsEqualTo(name)) return false;
      if (out != nullptr) out->CopyFrom(paint, false);
      found = this;
      return true;
    });
    if (found != nullptr) return found;
  }
  return XElement::UsesColorName(name, out, start, state);
}

int32_t XRefractionFontObject::GetUsedPlates() const {
  int32_t plates = 0;
  ForTakingPartSides(itsStripes, [&](int32_t, xGradient_or_xColor* paint) {
    if (paint->IsColor() && paint->itsColor != nullptr) plates |= paint->itsColor->GetUsedPlates(0);
    return false;
  });
  return plates | XElement::GetUsedPlates();
}

bool XRefractionFontObject::AddPaintsToSwatches(int32_t type, SwatchDocument* document) {
  bool any = false;
  ForTakingPartSides(itsStripes, [&](int32_t, xGradient_or_xColor* paint) {
    if (AddPaintToSwatches(type, document, paint)) any = true;
    return false;
  });
  const bool base = XElement::AddPaintsToSwatches(type, document);
  return any || base;
}

void XRefractionFontObject::CollectSpotColors(CPtrArray<xColorObj>* list, int32_t flag, bool toCMYK) const {
  XElement::CollectSpotColors(list, flag, toCMYK);
  if (list == nullptr) return;
  ForTakingPartSides(itsStripes, [&](int32_t, xGradient_or_xColor* paint) {
    if (paint->IsColor() && paint->itsColor != nullptr) {
      if (paint->itsColor->IsSpot() == 1) paint->itsColor->AddSpotCopyToList(list, toCMYK);
    } else if (paint->itsGradient != nullptr && flag != 0) {
      paint->itsGradient->CollectSpotColors(list, toCMYK);
    }
    return false;
  });
}

void XRefractionFontObject::CollectGradients(CPtrArray<xGradientObj>* list) const {
  XElement::CollectGradients(list);
  if (list == nullptr) return;
  ForTakingPartSides(itsStripes, [&](int32_t, xGradient_or_xColor* paint) {
    if (paint->itsGradient != nullptr) paint->itsGradient->AddCopyToList(list, true);
    return false;
  });
}

bool XRefractionFontObject::HasGradientStroke() const {
  bool gradient = false;
  ForTakingPartSides(itsStripes, [&](int32_t, xGradient_or_xColor* paint) {
    gradient = paint->GetGradientPlacement() != 0;
    return gradient;
  });
  return gradient || XElement::HasGradientStroke();
}

void XRefractionFontObject::ReapplyPaintStyle() {
  if (HasStrokeOverride())
    MarkChanged(0);
  else
    ApplyPaintStyleToSplines();
  XElement::ReapplyPaintStyle();
}

void XRefractionFontObject::ApplyPaintStyleToSplines() {
  if (itsSplines.head == nullptr) return;
  // The lines take the element's pen; the stripes' frames are guides that
  // stay unpainted (the whole list's repaint would paint them).
  xPaintStyleObject pen;
  GetEffectivePaintStyle(&pen);
  for (CompoundSplineObject* c = itsSplines.head; c != nullptr; c = c->itsNext)
    if (c->itsMode != kCompoundKeyed) c->SetPaintStyle(&pen);
}

int32_t XRefractionFontObject::RecalcCurveItself(const XElement* /*imageElement*/, int32_t mode,
                                                 bool /*stopAllowed*/) {
  // The font computes no curve of its own; its stripes are drawn by the
  // stripe step that follows, in every recalculation alike (the update
  // pass, opening, undo and the commit all come here).
  RecalcError = kRecalcDone;
  return MakeStripeLines(mode) == kStripeLinesRefused ? kRecalcPointLimit : kRecalcDone;
}

// ---------------------------------------------------------------------------
// The stripe step

namespace {

// A side's paint that paints something (an empty paint overrides nothing).
bool PaintsSomething(const xGradient_or_xColor* paint) {
  return paint != nullptr && (paint->IsColor() || paint->GetGradientPlacement() != 0);
}

// The width a side's lines take: the percentage of the distance when the
// width follows it, else the width given.
double SideWidth(int32_t strokeType, double distance, double width, double percentage) {
  return strokeType == 1 ? distance * percentage / 100 : width;
}

}  // namespace

double StripeLineBound(const StripeLineRequest* r) {
  if (r == nullptr) return 0;
  if (r->distance == 0 || !std::isfinite(r->distance)) return 1;
  const double a = r->angle * kDegreesToRadians;
  const double dx = SnapToUnitValues(std::cos(a)), dy = SnapToUnitValues(std::sin(a));
  const xPaintStyleObject* pen = r->secondPen != 0 ? r->pen2 : r->pen1;
  const double grow = r->full != 0 && pen != nullptr ? pen->itsThickness / 2 : 0;
  const double hx = r->hx + grow, hy = r->hy + grow;
  if (r->full != 0) return 2 * std::floor((std::fabs(hx * dy) + std::fabs(hy * dx)) / std::fabs(r->distance)) + 1;
  // Cut to the band: the lines that meet the band's part of the rectangle,
  // a box of half height h about its middle m; one more than the lines
  // through the centre's box, for the box off the centre.
  const double top = std::fmin(r->bandTop, hy), bottom = std::fmax(r->bandBottom, -hy);
  if (!(top > bottom)) return 0;
  const double h = (top - bottom) / 2;
  return 2 * std::floor((std::fabs(hx * dy) + std::fabs(h * dx)) / std::fabs(r->distance)) + 2;
}

int32_t XRefractionFontObject::MakeStripeLines(int32_t pathKind, int64_t mostLines) {
  if (itsStripes == nullptr) return 0;
  const double hx = Width / 2, hy = Height / 2;
  if (!(hx > 0 && hy > 0) || !std::isfinite(hx) || !std::isfinite(hy)) return 0;
  double total = 0;
  if (GetActiveStripeHeights(&total) < 1 || !(total > 0) || !std::isfinite(total)) return 0;

  // The element's pen, as the font is painted (shared colours included).
  xPaintStyleObject pen;
  pen.SetUnlockedCopies(true);
  GetEffectivePaintStyle(&pen);
  // The frames are guides of each stripe's bands, never painted.
  constexpr int32_t kFramePaint = kPaintNothing;

  int32_t answer = 0;
  double budget = double(mostLines);
  // The stripes stack from the element's top in list order, each one its
  // height below the last; without cropping each stripe's lines cover the
  // element and its frames repeat down it at the stack's height.
  double top = hy;
  for (int32_t i = 1; i <= itsStripes->GetCount(); ++i) {
    const XRefractionFontStripe* s = itsStripes->GetItem(i);
    if (s == nullptr || s->IsActive == 0 || !(s->StripeHeight > 0)) continue;
    struct Side {
      double angle, distance, width;
      int32_t override_;
      const xGradient_or_xColor* paint;
    };
    const Side outer{s->Angle, s->DistanceBetween,
                     SideWidth(s->StrokeType, s->DistanceBetween, s->StrokeWidth, s->StrokePerCentage),
                     s->StrokeOverride, s->StrokeColor};
    const Side inner{s->Angle_In, s->DistanceBetween_In,
                     SideWidth(s->StrokeType_In, s->DistanceBetween_In, s->StrokeWidth_In, s->StrokePerCentage_In),
                     s->StrokeOverride_In, s->StrokeColor_In};
    for (int32_t n = 0; n < 2; ++n) {
      if (n == 1 && s->IsActive_In == 0) break;
      const Side& side = n == 0 ? outer : inner;
      // The side's own pen: the element's with the side's width (2, 3)
      // and paint (1, 3) in place of its own.
      xPaintStyleObject own(&pen);
      own.SetUnlockedCopies(true);
      if ((side.override_ & 2) != 0 && side.width >= 0 && std::isfinite(side.width)) own.itsThickness = side.width;
      if ((side.override_ & 1) != 0 && PaintsSomething(side.paint)) own.SetStrokePaint(side.paint, true);
      StripeLineRequest r;
      r.pathKind = pathKind;
      r.noWidth = 1;
      r.hx = hx;
      r.hy = hy;
      r.full = DoCropStripe != 0 ? 0 : 1;
      r.bandTop = top;
      r.bandBottom = top - s->StripeHeight;
      r.frameHeight = s->StripeHeight;
      r.frameStep = total;
      r.angle = side.angle;
      r.distance = side.distance;
      r.secondPen = side.override_ != 0 ? 1 : 0;
      r.pen1 = &pen;
      r.pen2 = &own;
      const double lines = StripeLineBound(&r);
      if (!(lines <= budget)) {
        // Beyond what one element makes: this side is left out, and the
        // element's curve counts as incomplete.
        answer = kStripeLinesRefused;
        RecalcError = kRecalcPointLimit;
        continue;
      }
      budget -= lines;
      if (CreateStripeLines(&r) == kStripeLinesRefused) {
        answer = kStripeLinesRefused;
        RecalcError = kRecalcPointLimit;
      }
      if (n == 0) MakeStripeFrames(&r, kFramePaint, 0);
    }
    top -= s->StripeHeight;
  }
  return answer;
}

// ---------------------------------------------------------------------------
// Links and masks

void XRefractionFontObject::ReplaceElementInLists(const XElement* oldElement, XElement* newElement) {
  XElement::ReplaceElementInLists(oldElement, newElement);
  if (itsStripes != nullptr && itsStripes->GetCount() > 0) RetargetStripeMasks(itsStripes, oldElement, newElement);
}

void XRefractionFontObject::ReplaceLinkedElement(const XElement* oldElement, XElement* newElement) {
  XElement::ReplaceLinkedElement(oldElement, newElement);
  if (itsStripes != nullptr && itsStripes->GetCount() > 0) RetargetStripeMasks(itsStripes, oldElement, newElement);
}

void XRefractionFontObject::ReplaceLinkedElements(const ElementReplacements& replacements) {
  XElement::ReplaceLinkedElements(replacements);
  if (itsStripes == nullptr) return;
  // As one by one: a mask is re-targeted, never emptied.
  itsStripes->ForEach([&](XRefractionFontStripe* s) {
    XElement* to = nullptr;
    if (replacements.Find(s->MaskObj, &to) && to != nullptr) s->MaskObj = to;
  });
}

void XRefractionFontObject::ResolveLinkNumber(int64_t number, XElement* element) {
  XElement::ResolveLinkNumber(number, element);
  if (itsStripes == nullptr || number <= 0) return;
  itsStripes->ForEach([&](XRefractionFontStripe* s) {
    if (s->MaskNumber != number) return;
    s->MaskObj = element;
    s->MaskNumber = 0;
  });
}

void XRefractionFontObject::ClearLinkPointers() {
  XElement::ClearLinkPointers();
  if (itsStripes == nullptr) return;
  itsStripes->ForEach([](XRefractionFontStripe* s) { s->MaskNumber = 0; });
}

void XRefractionFontObject::GetGlobalCenter(double out[2]) const {
  if (GlobCenterType != 0) {
    out[0] = GlobCenterX;
    out[1] = GlobCenterY;
  } else {
    out[0] = CenterX;
    out[1] = CenterY;
  }
}

bool XRefractionFontObject::ToggleImageReference(XElement* other, int32_t number) {
  // The base toggle adds through AddImageReference, which sets the mask:
  // the mask before the toggle decides.
  XRefractionFontStripe* s = GetStripe(number);
  const XElement* before = s != nullptr ? s->MaskObj : nullptr;
  const bool result = XElement::ToggleImageReference(other, number);
  if (s != nullptr) s->MaskObj = before == other ? nullptr : other;
  return result;
}

void XRefractionFontObject::AddImageReference(XElement* other, int32_t number) {
  XElement::AddImageReference(other, number);
  if (XRefractionFontStripe* s = GetStripe(number)) s->MaskObj = other;
}

void XRefractionFontObject::RemoveImageReference(const XElement* other, int32_t number) {
  XElement::RemoveImageReference(other, number);
  if (other == nullptr) return;
  if (XRefractionFontStripe* s = GetStripe(number); s != nullptr && s->MaskObj == other) s->MaskObj = nullptr;
}

bool XRefractionFontObject::CheckObjectAndLinks() const {
  if (!XElement::CheckObjectAndLinks()) return false;
  if (itsStripes == nullptr) return true;
  for (int32_t i = 1; i <= itsStripes->GetCount(); ++i) {
    const XRefractionFontStripe* s = itsStripes->GetItem(i);
    if (s != nullptr && s->MaskObj != nullptr && !s->MaskObj->Check1Object()) return false;
  }
  return true;
}

int32_t XRefractionFontObject::RelinkStripeMasks() {
  RemoveAllImageReferences();
  if (itsStripes == nullptr) return 0;
  for (int32_t i = 1; i <= itsStripes->GetCount(); ++i) {
    XRefractionFontStripe* s = itsStripes->GetItem(i);
    if (s == nullptr || s->MaskObj == nullptr) continue;
    XElement::AddImageReference(s->MaskObj, i);
    s->MaskObj->AddImageReference(this, i);
  }
  return itsStripes->GetCount();
}

// ---------------------------------------------------------------------------
// Stripe questions

int32_t XRefractionFontObject::FindStripeWithMask(const XElement* mask) const {
  if (mask == nullptr || itsStripes == nullptr) return 0;
  for (int32_t i = 1; i <= itsStripes->GetCount(); ++i) {
    const XRefractionFontStripe* s = itsStripes->GetItem(i);
    if (s != nullptr && s->MaskObj == mask) return i;
  }
  return 0;
}

XRefractionFontStripe* XRefractionFontObject::GetStripe(int32_t number) const {
  if (itsStripes == nullptr || number <= 0 || number > itsStripes->GetCount()) return nullptr;
  return itsStripes->GetItem(number);
}

int32_t XRefractionFontObject::GetActiveStripeHeights(double* total) const {
  int32_t count = 0;
  double sum = 0;
  if (itsStripes != nullptr) {
    itsStripes->ForEach([&](XRefractionFontStripe* s) {
      if (s->IsActive != 0 && s->StripeHeight > 0) {
        ++count;
        sum += s->StripeHeight;
      }
    });
  }
  if (total != nullptr) *total = sum;
  return count;
}

bool XRefractionFontObject::HasStrokeOverride() const {
  if (itsStripes == nullptr) return false;
  return itsStripes->FindFirst([](XRefractionFontStripe* s) {
           return s->IsActive != 0 && (s->StrokeOverride != 0 || s->StrokeOverride_In != 0);
         }) != nullptr;
}

int32_t XRefractionFontObject::FindStripeUsingColor(const xGradient_or_xColor* paint) const {
  int32_t found = 0;
  if (paint == nullptr) return 0;
  ForTakingPartSides(itsStripes, [&](int32_t i, xGradient_or_xColor* side) {
    if (!side->IsEqual(paint, true)) return false;
    found = i;
    return true;
  });
  return found;
}

// ---------------------------------------------------------------------------
// Lines and frames

bool ClipLineToBand(LineClipRecord* c, double top, double bottom) {
  if (c->dx != 0 && c->dy != 0) {
    const double xa = (c->hx - c->px) / c->dx, xb = (-c->hx - c->px) / c->dx;
    const double ya = (top - c->py) / c->dy, yb = (bottom - c->py) / c->dy;
    const double xmin = ClipMin(xa, xb), xmax = ClipMax(xa, xb);
    const double ymin = ClipMin(ya, yb), ymax = ClipMax(ya, yb);
    if (!(ymax > xmin && xmax > ymin)) return false;
    c->t0 = ClipMax(xmin, ymin);
    c->t1 = ClipMin(xmax, ymax);
    return true;
  }
  if (c->dx != 0) {
    if (!(bottom < c->py && c->py < top)) return false;
    c->t0 = (-c->hx - c->px) / c->dx;
    c->t1 = (c->hx - c->px) / c->dx;
    return true;
  }
  if (c->dy == 0 || !(-c->hx < c->px && c->px < c->hx)) return false;
  c->t0 = (bottom - c->py) / c->dy;
  c->t1 = (top - c->py) / c->dy;
  return true;
}

#if defined(__SSE2__)
namespace {

// The smaller and larger of two numbers neither of which is a NaN, as
// ClipMin and ClipMax answer them there (the second of two equal ones).
inline double NumberMin(double a, double b) {
  return a < b ? a : b;
}
inline double NumberMax(double a, double b) {
  return a > b ? a : b;
}

// The slanted line's clips from the quotients x (rectangle sides), y
// (rectangle top and bottom) and band (band top and bottom), each pair as
// (lower lane, upper lane) = (a, b) of the plain clips.
template <double (*Min)(double, double), double (*Max)(double, double)>
inline StripeLineClip ClipSlantedStripeLine(LineClipRecord* c, __m128d x, __m128d y, __m128d band) {
  const double xa = _mm_cvtsd_f64(x), xb = _mm_cvtsd_f64(_mm_unpackhi_pd(x, x));
  const double ya = _mm_cvtsd_f64(y), yb = _mm_cvtsd_f64(_mm_unpackhi_pd(y, y));
  const double xmin = Min(xa, xb), xmax = Max(xa, xb);
  const double ymin = Min(ya, yb), ymax = Max(ya, yb);
  if (!(ymax > xmin) || !(xmax > ymin)) return kStripeLineMissesRect;
  c->t0 = Max(xmin, ymin);
  c->t1 = Min(xmax, ymax);
  const double ba = _mm_cvtsd_f64(band), bb = _mm_cvtsd_f64(_mm_unpackhi_pd(band, band));
  const double bmin = Min(ba, bb), bmax = Max(ba, bb);
  if (!(bmax > xmin && xmax > bmin)) return kStripeLineMissesBand;
  c->t0 = Max(xmin, bmin);
  c->t1 = Min(xmax, bmax);
  return kStripeLineInBand;
}

}  // namespace
#endif

StripeLineClip ClipStripeLine(LineClipRecord* c, double top, double bottom) {
#if defined(__SSE2__)
  if (c->dx != 0 && c->dy != 0) {
    // The quotients of both clips, each lane the division of the plain form.
    const __m128d px = _mm_set1_pd(c->px), py = _mm_set1_pd(c->py);
    const __m128d dx = _mm_set1_pd(c->dx), dy = _mm_set1_pd(c->dy);
    const __m128d x = _mm_div_pd(_mm_sub_pd(_mm_set_pd(-c->hx, c->hx), px), dx);
    const __m128d y = _mm_div_pd(_mm_sub_pd(_mm_set_pd(-c->hy, c->hy), py), dy);
    const __m128d band = _mm_div_pd(_mm_sub_pd(_mm_set_pd(bottom, top), py), dy);
    // Without a NaN among them (as for every line of a real font) the
    // smaller and larger need no NaN tests.
    const __m128d nan =
        _mm_or_pd(_mm_or_pd(_mm_cmpunord_pd(x, x), _mm_cmpunord_pd(y, y)), _mm_cmpunord_pd(band, band));
    if (_mm_movemask_pd(nan) == 0) return ClipSlantedStripeLine<NumberMin, NumberMax>(c, x, y, band);
    return ClipSlantedStripeLine<ClipMin, ClipMax>(c, x, y, band);
  }
#endif
  if (c->dx != 0 && c->dy == 0) {
    // A horizontal line: both clips decide by its height alone and then
    // divide out the same two quotients, worked out once and only for a line
    // in the band (most lines of a horizontal stripe's rectangle are not).
    if (!(-c->hy < c->py && c->py < c->hy)) return kStripeLineMissesRect;
    if (!(bottom < c->py && c->py < top)) return kStripeLineMissesBand;
    c->t0 = (-c->hx - c->px) / c->dx;
    c->t1 = (c->hx - c->px) / c->dx;
    return kStripeLineInBand;
  }
  if (!ClipLineToCenteredRect(c)) return kStripeLineMissesRect;
  return ClipLineToBand(c, top, bottom) ? kStripeLineInBand : kStripeLineMissesBand;
}

namespace {

const xPaintStyleObject* ChosenPen(const StripeLineRequest* r) {
  return r->secondPen != 0 ? r->pen2 : r->pen1;
}

constexpr std::size_t kCacheLine = 64;

// The cache lines from the first one on, each asked for (written out: no
// loop is left to count), to be written or only read.
template <bool kWrite, std::size_t... kLine>
inline void PrefetchLines(std::uintptr_t first, std::index_sequence<kLine...>) {
  if constexpr (kWrite)
    (PrefetchLineForWrite(first + kLine * kCacheLine), ...);
  else
    (PrefetchLine(first + kLine * kCacheLine), ...);
}

// The cache lines that an object of the size starting at the address spans
// (it may start anywhere in a line), asked for.
template <std::size_t kBytes, bool kWrite>
inline void PrefetchObjectAt(std::uintptr_t at) {
  constexpr std::size_t kLines = (kBytes + 2 * kCacheLine - 2) / kCacheLine;
  PrefetchLines<kWrite>(at & ~std::uintptr_t{kCacheLine - 1}, std::make_index_sequence<kLines>{});
}

// The lines were made one after another, each as a compound with its pen
// and a path with its pen, buffer and segments; the heap hands such runs
// out alike, so that each object of a kept line mostly lies as far from its
// compound as the same object of the line before. Those distances, taken
// from the first kept line of a request, say where the objects of each
// kept compound to come lie, and they are asked of memory two lines ahead
// as a line is taken: those lines then find them in the cache instead of
// waiting for each in turn along the pointers to it. Where a line lies
// otherwise the hints only miss.
// (Hints only: nothing is read or changed.)
class KeptLineLayout {
 public:
  // The layout of a kept line (its compound and first path).
  KeptLineLayout(const CompoundSplineObject* compound, const SplinePoints* path) {
    const CurveDataObject* curve = path->SplinePoints::GetCurveDataObject(1);
    itsPen = From(compound, compound->itsPen);
    itsPath = From(compound, path);
    itsPathPen = From(compound, path->GetPen());
    itsCurve = From(compound, curve);
    const PathSegment* segments = curve != nullptr ? curve->CurveDataObject::GetSegments() : nullptr;
    // (With the length their block keeps just before them.)
    if (segments != nullptr) itsSegments = From(compound, segments) - kBlockHead;
  }

  // Asks for the objects of the compound as if laid out alike.
  void Prefetch(const CompoundSplineObject* compound) const {
    if (compound == nullptr) return;
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(compound);
    // (The pens are compared and mostly left as they are; the rest is
    // written.)
    PrefetchObjectAt<sizeof(CompoundSplineObject), true>(base);
    PrefetchObjectAt<sizeof(xPaintStyleObject), false>(base + itsPen);
    PrefetchObjectAt<sizeof(SplinePoints), true>(base + itsPath);
    PrefetchObjectAt<sizeof(xPaintStyleObject), false>(base + itsPathPen);
    PrefetchObjectAt<sizeof(CurveDataObject), true>(base + itsCurve);
    PrefetchObjectAt<kBlockHead + sizeof(PathSegment), true>(base + itsSegments);
  }

 private:
  static constexpr std::size_t kBlockHead = 16;

  // How far the object lies from the compound (an unsigned difference: the
  // sum wraps back to the object's place); a missing one is taken as the
  // compound itself.
  static std::uintptr_t From(const CompoundSplineObject* compound, const void* object) {
    if (object == nullptr) return 0;
    return reinterpret_cast<std::uintptr_t>(object) - reinterpret_cast<std::uintptr_t>(compound);
  }

  std::uintptr_t itsPen = 0;
  std::uintptr_t itsPath = 0;
  std::uintptr_t itsPathPen = 0;
  std::uintptr_t itsCurve = 0;
  std::uintptr_t itsSegments = 0;
};

}  // namespace

StripeLineWriter::StripeLineWriter() = default;
StripeLineWriter::~StripeLineWriter() = default;

int32_t StripeLineWriter::Write(XRefractionFontObject* element, const StripeLineRequest* r) {
  if (element == nullptr || r == nullptr) return 0;
  return WriteLines(element, ClippedLineWriter(element), r);
}

int32_t StripeLineWriter::Write(XLineSetObject* element, const StripeLineRequest* r) {
  if (element == nullptr || r == nullptr) return 0;
  return WriteLines(element, ClippedLineWriter(element), r);
}

size_t StripeLineWriter::RecordCount() const { return itsRecords != nullptr ? itsRecords->lines.size() : 0; }

void StripeLineWriter::DeleteSplines(XElement* element, bool selective) {
  // The next lines are made from the first record on: however many lines
  // are made without a deletion, the records are never more than them.
  if (itsRecords != nullptr) itsRecords->next = 0;
  if (selective) {
    element->XElement::DeleteSplines(true);
    return;
  }
  itsSpares.KeepSplinesOf(element);
}

int32_t XRefractionFontObject::CreateStripeLines(const StripeLineRequest* r) { return itsLines.Write(this, r); }

int32_t StripeLineWriter::WriteLines(XElement* element, const ClippedLineWriter& writer,
                                     const StripeLineRequest* r) {
  const double a = r->angle * kDegreesToRadians;
  LineClipRecord clip;
  clip.dx = SnapToUnitValues(std::cos(a));
  clip.dy = SnapToUnitValues(std::sin(a));
  const xPaintStyleObject* pen = ChosenPen(r);
  const double grow = r->full != 0 && pen != nullptr ? pen->itsThickness / 2 : 0;
  const double hx = r->hx + grow, hy = r->hy + grow;
  const double sx = -r->distance * clip.dy, sy = r->distance * clip.dx;
  // A distance of 0 (or not a finite number) repeats the line through the
  // centre without end: only that one is made. A negative one steps the
  // other way and makes the lines of its magnitude.
  const bool oneLine = r->distance == 0 || !std::isfinite(r->distance);
  // The lines through k s that can meet the rectangle are those with
  // |k| |distance| below its reach across the lines; beyond
  // kMaxStripeLines of them nothing is made (a distance of 1e-300 would
  // never end).
  if (!oneLine) {
    const double reach = std::fabs(hx * clip.dy) + std::fabs(hy * clip.dx);
    const double lines = 2 * std::floor(reach / std::fabs(r->distance)) + 1;
    if (!(lines <= double(kMaxStripeLines))) return kStripeLinesRefused;
  }
  // UpdateBounds(this, null) for every line: about the global centre, the
  // element's mapping made once.
  double g[2] = {0, 0};
  element->GetGlobalCenter(g);
  const PathPoint centre{g[0], g[1]};
  const LocalBoundsMap boundsMap(element, &centre);

  // Every line's path takes the chosen pen: its values, which the kept pens
  // are compared with, are taken once.
  std::optional<PenRenewalSource> penSource;
  if (pen != nullptr) penSource.emplace(pen);

  const bool widths = r->noWidth == 0 && r->widthMode != 0;
  // The element's parameters that every path takes: asked of the element
  // for the first path, copied from it for the others (unless the width
  // source's replace them).
  const SplinePoints* first = nullptr;
  // How the kept lines lie, from the first one taken.
  std::optional<KeptLineLayout> layout;

  // The records, for a mapping by numbers alone (an element that maps its
  // points itself is asked again for every line).
  if (itsRecords == nullptr) itsRecords = std::make_unique<StripeLineRecords>();
  StripeLineRecords& records = *itsRecords;
  if (element->itsSplines.head == nullptr) records.next = 0;
  const bool recorded = boundsMap.HasSteps();
  // The mapping of this request's lines so far (its pen is the first
  // line's path's; a line whose path's pen differs looks its own up).
  const StripeLineRecords::Mapping* mapping = nullptr;

  // The path of the line clipped into clip (out of line: most lines of a
  // stripe's rectangle miss its band and need none of its frame).
  auto makePath = [&]() __attribute__((noinline)) {
    std::unique_ptr<SplinePoints> path;
    std::unique_ptr<CompoundSplineObject> compound = itsSpares.TakeCompound(&path);
    if (compound != nullptr && path != nullptr) {
      const CompoundSplineObject* next = itsSpares.Next();
      if (!layout.has_value()) {
        layout.emplace(compound.get(), path.get());
        layout->Prefetch(next);
      }
      // Two lines ahead: the next compound was asked for one line ago, so
      // its link is mostly at hand by now.
      if (next != nullptr) layout->Prefetch(next->itsNext);
    }
    // Whether the path's pen was left holding the chosen pen's values.
    bool penAsIs = false;
    if (path == nullptr)
      path = std::make_unique<SplinePoints>(element, 1, r->pathKind, pen);
    else if (penSource.has_value())
      penAsIs = path->Renew(element, 1, r->pathKind, *penSource, first);
    else
      path->Renew(element, 1, r->pathKind, pen, first);
    // The path is of the plain class (a kept one only when it is, see
    // TakeCompound): its own operations are called directly, which are the
    // ones a virtual call finds.
    // So are those of its main buffer (buffer 1, which its operations on
    // buffer 1 reach) when that is of the plain class, as every buffer is.
    CurveDataObject* curve = path->SplinePoints::GetCurveDataObject(1);
    const bool plainCurve = curve != nullptr && typeid(*curve) == typeid(CurveDataObject);
    PathSegment* segment =
        plainCurve ? curve->CurveDataObject::GetSegments() : path->SplinePoints::GetSegments(1);
    // The line's record: a plain buffer's segment and rectangles are those
    // of the bounds walk over that one segment from a new buffer's state.
    StripeLineRecords::Line* record = nullptr;
    bool asRecorded = false;
    const double clipValues[4] = {clip.px, clip.py, clip.t0, clip.t1};
    if (recorded && plainCurve) {
      const StrokeBoundsPen penValues = StrokeBoundsPenOf(path->GetPen());
      if (mapping == nullptr || !SameStrokeBoundsPen(mapping->pen, penValues))
        mapping = records.MappingFor(writer, boundsMap, clip.dx, clip.dy, penValues);
      if (records.next == records.lines.size()) records.lines.emplace_back();
      record = &records.lines[records.next++];
      asRecorded = record->mapping == mapping->number &&
                   std::memcmp(record->clip, clipValues, sizeof clipValues) == 0;
    }
    if (!asRecorded) {
      writer.Write(segment, &clip);  // WriteClippedLineSegment's segment
      segment->startWidth1 = segment->startWidth2 = segment->endWidth1 = segment->endWidth2 = 0;
      segment->noWidth = 0;
    }
    if (plainCurve) {
      curve->CurveDataObject::SetSegmentCount(1);
      curve->CurveDataObject::SetClosed(0);
    } else {
      path->SplinePoints::SetSegmentCount(1, 1);
      path->SplinePoints::SetClosed(0, 1);
    }
    if (widths) {
      path->SplinePoints::SetWidthMode(kWidthModeSidesGaps);
      path->SplinePoints::SetParametersFromElement(r->widthSource, nullptr);
    }
    // UpdateBounds over the path's buffers: a new or renewed path has no work
    // buffer, so that is its main buffer's walk.
    if (asRecorded) {
      Restore(*record, segment, curve->GetCurveData());
    } else if (plainCurve) {
      curve->ComputeBoundsAndStrokeBounds(boundsMap, path->GetPen());
      if (record != nullptr) {
        const CurveDataBlock& d = *curve->GetCurveData();
        if (Recordable(*segment, d))
          Record(record, mapping->number, clipValues, *segment, d);
        else
          record->mapping = 0;
      }
    } else {
      path->UpdateBounds(boundsMap);
    }
    if (compound != nullptr && penAsIs)
      AppendSplineTakingPath(element, std::move(compound), path.get(), *penSource);
    else if (compound != nullptr)
      AppendSplineTakingPath(element, std::move(compound), path.get());
    else
      element->NewSplineFromPoints(path.get());
    if (first == nullptr && !widths) first = path.get();
    path.release();
  };
  // Whether the construction goes on after the line through k s.
  auto makeLine = [&](double k) {
    clip.hx = hx;
    clip.hy = hy;
    clip.px = k * sx;
    clip.py = k * sy;
    if (r->full != 0) {
      if (!ClipLineToCenteredRect(&clip)) return false;
    } else if (const StripeLineClip met = ClipStripeLine(&clip, r->bandTop, r->bandBottom);
               met != kStripeLineInBand) {
      return met == kStripeLineMissesBand;
    }
    makePath();
    return true;
  };

  if (!makeLine(0) || oneLine) return 0;
  for (int64_t k = 1;; ++k) {
    if (!makeLine(static_cast<double>(k))) break;
    if (!makeLine(-static_cast<double>(k))) break;
  }
  return 0;
}

size_t XRefractionFontObject::GetLineRecordCount() const { return itsLines.RecordCount(); }

void XRefractionFontObject::DeleteSplines(bool selective) { itsLines.DeleteSplines(this, selective); }

CompoundSplineObject* XRefractionFontObject::MakeStripeFrames(const StripeLineRequest* r, int32_t paintType,
                                                              int32_t margin) {
  if (r == nullptr) return nullptr;
  double c = 0;
  const xPaintStyleObject* pen = ChosenPen(r);
  if (margin == 1 && pen != nullptr) {
    c = pen->itsThickness / 2;
    if (pen->itsLineCap == 2) c *= kSquareCapMargin;
  }
  CompoundSplineObject* compound = nullptr;
  double y = r->bandTop;
  // A step that is not above 0 would repeat the first rectangle without
  // end: the frames then stop after it, as without the full flag.
  const bool once = r->full == 0 || !(r->frameStep > 0) || !std::isfinite(r->frameStep);
  while (y > -r->hy) {
    SplinePoints* path = NewRectanglePath(this, r->context, r->pathKind, false, r->pen1, paintType, -r->hx - c,
                                          r->hx + c, y + c, std::fmax(-r->hy, y - r->frameHeight) - c, 1);
    if (compound == nullptr) {
      compound = itsLines.Spares().NewSplineFromPoints(this, path);
      if (compound != nullptr) compound->SetMode(3);
    } else {
      compound->AppendPath(path);
    }
    if (once) break;
    y -= r->frameStep;
  }
  return compound;
}
