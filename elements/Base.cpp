/*
 * Implements the base element, whose geometry is that of a line, spline, circle, spiral, square or
 * path, and which owns an optional custom base path. Records and copies pass that path by content,
 * so two holders do not share one object, and a source without a path removes the one held here. A
 * change of kind drops the path unless the new kind is a path, and first turns an old line into
 * centre, width and rotation. The centre and the direction marker are worked out from the current
 * kind.
 */
#include "elements/Base.h"

#include <cmath>

#include "elements/ElementRecord.h"
#include "elements/Recalc.h"
#include "foundation/Numbers.h"

SPIRELLE_REGISTER_CLASS(XBase, XElement)

namespace {

constexpr double kQuarterPi = 0.78539816339744830962;

}  // namespace

XBase::XBase() {
  // InitBaseDefaults calls DeleteBasePath, so itsBasePath must already be null when this body
  // runs.
  XBase::InitBaseDefaults();
}

XBase::~XBase() {
  DeleteBasePath();
}

void XBase::DeleteBasePath() {
  if (!itsBasePath) return;
  DeleteCustomBasePath(itsBasePath);
  // Clearing the pointer lets the destructor, a reset and a change of kind all call this without
  // deleting twice.
  itsBasePath = nullptr;
}

// ---------------------------------------------------------------------------
// Records, copies and comparison

void XBase::SetFromElementRecord(const ElementTransferRecord* record) {
  XElement::SetFromElementRecord(record);
  // A null record leaves the current path alone, whereas a record with no path deletes it below.
  if (record == nullptr) return;
  const XCustomBasePath* path = record->itsBasePath.get();
  if (path == nullptr) {
    DeleteBasePath();
  } else if (itsBasePath != nullptr) {
    BasePathCall(&BasePathServices::CopyFrom, itsBasePath, path);
  } else {
    itsBasePath = BasePathCall(&BasePathServices::NewCopy, path);
  }
}

void XBase::FillElementRecord(ElementTransferRecord* record, bool all) const {
  XElement::FillElementRecord(record, all);
  if (record == nullptr) return;
  // The record receives its own copy, and reset releases whatever path it held before.
  record->itsBasePath.reset(itsBasePath != nullptr ? BasePathCall(&BasePathServices::NewCopy, itsBasePath)
                                                   : nullptr);
}

void XBase::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  if (other == nullptr || other == this) return;
  XElement::CopyParametersFrom(other, copyMode);
  CopyBasePathFrom(other);
  // Comes last so that the summaries are updated with the copied path in place.
  UpdateSummaries();
}

bool XBase::CompareParameters(const XElement* other, ElementDifference* report) const {
  if (!XElement::CompareParameters(other, report)) return false;
  const XBase* base = CheckedCast<const XBase>(other);
  // The paths count only when both elements are of the path kind; otherwise the parent's
  // comparison decides.
  if (base == nullptr || !IsBasePath() || !base->IsBasePath()) return true;
  // With at least one pointer null, this is true only if both are.
  if (itsBasePath == nullptr || base->itsBasePath == nullptr) return itsBasePath == base->itsBasePath;
  return BasePathCall(&BasePathServices::IsEqual, itsBasePath, base->itsBasePath);
}

void XBase::CopyBasePathFrom(const XElement* other) {
  if (other == this) return;
  const XBase* base = CheckedCast<const XBase>(other);
  if (base == nullptr || base->itsBasePath == nullptr) {
    DeleteBasePath();
  } else if (itsBasePath != nullptr) {
    BasePathCall(&BasePathServices::CopyFrom, itsBasePath, base->itsBasePath);
  } else {
    itsBasePath = BasePathCall(&BasePathServices::NewCopy, base->itsBasePath);
  }
}

void XBase::InitBaseDefaults() {
  StartX = 0;
  StartY = 0;
  EndX = 100;
  EndY = 100;
  // The inner control points of a Base-Spline.
  SdvX = 0;
  SdvY = 0;
  RastX = 100;
  RastY = 100;
  Freq = 1;
  PhasaGrad = 0;
  PhasaRad = 0;
  Period = kQuarterPi;
  Width = 100;
  Height = 100;
  RotationGrad = 0;
  // Sine and cosine are stored beside the angle and must agree with it: 0 degrees gives 0 and 1.
  RotationSin = 0;
  RotationCos = 1;
  ResetRadiusLawAndCorners();
  DeleteBasePath();
  XElement::SetType(kKindBaseCircle);
}

void XBase::NormaliseBaseLine() {
  // Two end points define the line: (0, 0) to (100, 100) gives width 141.42, rotation 45 and
  // centre (50, 50).
  if (LineDefinedAs == 3) {
    const double dx = EndX - StartX;
    const double dy = EndY - StartY;
    Width = std::hypot(dx, dy);
    RotationGrad = std::atan2(dy, dx) / kDegToRad;
    RotationSin = SnapToUnitValues(std::sin(RotationGrad * kDegToRad));
    RotationCos = SnapToUnitValues(std::cos(RotationGrad * kDegToRad));
    CenterX = (StartX + EndX) / 2;
    CenterY = (StartY + EndY) / 2;
  } else if (LineDefinedAs == 1) {
    // The end point is fixed, so the centre lies half a width back: EndX 100, Width 40 and cosine
    // 1 give 80.
    CenterX = EndX - RotationCos * Width / 2;
    CenterY = EndY - RotationSin * Width / 2;
  } else if (LineDefinedAs == 0) {
    CenterX = StartX + RotationCos * Width / 2;
    CenterY = StartY + RotationSin * Width / 2;
  }
  Height = Width;
  IsHeight = 0;
}

void XBase::SetKindCode(ElementTypeCode kind) {
  if (kind != kKindBasePath) DeleteBasePath();
  // Must precede the parent call, because it tests the old kind, which that call replaces.
  if (TypeC == kKindBaseLine) NormaliseBaseLine();
  XElement::SetKindCode(kind);
}

bool XBase::IsCurveOrBase() const {
  return true;
}

bool XBase::IsBase() const {
  return true;
}

bool XBase::IsBasePath() const {
  return TypeC == kKindBasePath;
}

void XBase::GetGlobalCenter(double out[2]) const {
  // An explicitly set global centre takes precedence over the kind's own geometry.
  if (GlobCenterType != 0) {
    out[0] = GlobCenterX;
    out[1] = GlobCenterY;
    return;
  }
  const bool line = TypeC == kKindBaseLine;
  if (TypeC == kKindBaseSpline || (line && LineDefinedAs == 3)) {
    out[0] = (StartX + EndX) / 2;
    out[1] = (StartY + EndY) / 2;
  } else if (line && LineDefinedAs == 0) {
    out[0] = StartX;
    out[1] = StartY;
  } else if (line && LineDefinedAs == 1) {
    out[0] = EndX;
    out[1] = EndY;
  } else if (!line || LineDefinedAs == 2) {
    out[0] = CenterX;
    out[1] = CenterY;
  }
  // A Base-Line defined in any other way leaves the point as it was.
}

bool XBase::GetDirectionMarker(double point[2], double direction[2]) const {
  double t;
  switch (TypeC) {
    case kKindBaseLine:
    case kKindBaseSpline:
      t = 0.1;
      break;
    case kKindBaseCircle:
      t = 0.125;
      break;
    case kKindBaseSpiral:
      t = 0.5;
      break;
    case kKindBaseSquare:
      t = 0.03;
      break;
    case kKindBasePath:
      t = 0.09;
      break;
    default:
      // Any other kind leaves both output arrays unwritten.
      return false;
  }
  // The evaluation fills the point in the first two values and the direction in the last two.
  double out[4];
  // Evaluating a base writes nothing of the element; the evaluation entry
  // takes the element as it takes every other.
  const_cast<XBase*>(this)->EvaluateCurve(out, kSidePlain, nullptr, t);
  point[0] = out[0];
  point[1] = out[1];
  direction[0] = out[2];
  direction[1] = out[3];
  return true;
}
