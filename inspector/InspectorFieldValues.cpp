/*
 * Connects the inspector's field identifiers with the element's data. StoredDouble maps a field to
 * the member behind it, and WriteParameter compares and writes through that pointer. The rotation
 * angles bypass it and go through GetElementAngle and SetElementAngle. ShownValueOf reads the
 * other way and may pick a value other than the field's own member, so what is shown and what is
 * written can differ.
 */
#include "inspector/InspectorFieldValues.h"

#include <cmath>
#include <limits>

#include "canvas/HandleDrag.h"
#include "element_kinds/Cut.h"
#include "element_kinds/TextCommon.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "inspector/LiveText.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The pointer leads into the element itself, so it must not outlive it. Null means that the field
// has no double here or that the element is of another kind, such as kSetWidth on an element that
// is not an XCut.
double* StoredDouble(XElement* e, InspectorField field) {
  switch (field) {
    case InspectorField::kCenterX: return &e->CenterX;
    case InspectorField::kCenterY: return &e->CenterY;
    case InspectorField::kStartX: return &e->StartX;
    case InspectorField::kStartY: return &e->StartY;
    case InspectorField::kEndX: return &e->EndX;
    case InspectorField::kEndY: return &e->EndY;
    case InspectorField::kWidth: return &e->Width;
    case InspectorField::kHeight: return &e->Height;
    case InspectorField::kRBegin: return &e->RBegin;
    case InspectorField::kREnd: return &e->REnd;
    case InspectorField::kStartT: return &e->StartT;
    case InspectorField::kDeltaT: return &e->DeltaT;
    case InspectorField::kStartArc: return &e->StartArc;
    case InspectorField::kDeltaArc: return &e->DeltaArc;
    case InspectorField::kSdvX: return &e->SdvX;
    case InspectorField::kSdvY: return &e->SdvY;
    case InspectorField::kRastX: return &e->RastX;
    case InspectorField::kRastY: return &e->RastY;
    case InspectorField::kRealSdvX: return &e->RealSdvX;
    case InspectorField::kRealSdvY: return &e->RealSdvY;
    case InspectorField::kRealRastX: return &e->RealRastX;
    case InspectorField::kRealRastY: return &e->RealRastY;
    case InspectorField::kRealSkewX: return &e->RealSkewX;
    case InspectorField::kRealSkewY: return &e->RealSkewY;
    case InspectorField::kGlobCenterX: return &e->GlobCenterX;
    case InspectorField::kGlobCenterY: return &e->GlobCenterY;
    case InspectorField::kFontSize: {
      auto* text = dynamic_cast<XTextCommon*>(e);
      return text != nullptr ? &text->TextFontSize : nullptr;
    }
    case InspectorField::kSetWidth:
    case InspectorField::kSetHeight: {
      auto* cut = dynamic_cast<XCut*>(e);
      if (cut == nullptr) return nullptr;
      return field == InspectorField::kSetWidth ? &cut->TilesSetWidth : &cut->TilesSetHeight;
    }
    default: return nullptr;
  }
}

// There is no tolerance. Because NaN over NaN also differs, WriteParameter returns true each time
// NaN is written, even if the member already held it.
bool Differs(double stored, double value) { return std::isnan(stored) || std::isnan(value) || stored != value; }

}  // namespace

// Modes are only switched on here, so kPlain does not undo a format that the field was given
// earlier.
void ApplyFieldFormat(XLiveText* field, FieldFormat format) {
  switch (format) {
    case FieldFormat::kUnit: field->SetUnitLabelMode(true); break;
    case FieldFormat::kPercent: field->SetPercentStyle(true); break;
    case FieldFormat::kDegrees: field->SetSuffixStyleA(true); break;
    case FieldFormat::kPlain: break;
  }
}

void LockField(XLiveText* field, bool locked) {
  field->SetEnabled(!locked);
  field->SetDashedFrame(locked);
}

bool HasReferenceValues(const XElement* e) {
  return e->IsBasePath() || e->IsTextOnCurve() || e->IsGroup() || e->IsImageGroup() || e->IsImageMerge();
}

// The IsOriginal flags count only for kinds with reference values. For the other kinds a zero
// IsHeight makes the height follow the width: with Width 40 and Height 25 the height field shows
// 40, while WriteParameter still works on the 25.
double ShownValueOf(const XElement* e, InspectorField field) {
  const bool reference = HasReferenceValues(e);
  switch (field) {
    case InspectorField::kWidth:
      return reference && e->IsOriginalWidth != 0 ? e->GetReferenceWidth() : e->Width;
    case InspectorField::kHeight:
      if (reference) return e->IsOriginalHeight != 0 ? e->GetReferenceHeight() : e->Height;
      return e->IsHeight == 0 ? e->Width : e->Height;
    case InspectorField::kCenterX:
      return reference && e->IsOriginalCenterX != 0 ? e->GetReferenceCenterX() : e->CenterX;
    case InspectorField::kCenterY:
      return reference && e->IsOriginalCenterY != 0 ? e->GetReferenceCenterY() : e->CenterY;
    case InspectorField::kSetWidth:
    case InspectorField::kSetHeight: {
      // The cast only lets StoredDouble be shared with the writing path; the element is read, not
      // changed.
      double* stored = StoredDouble(const_cast<XElement*>(e), field);
      return stored != nullptr ? *stored : kNaN;
    }
    default:
      return handle_drag::ElementValueOf(e, field);
  }
}

bool WriteParameter(XElement* e, InspectorField field, double value) {
  // The angles have no entry in StoredDouble, so without this branch they would end at the null
  // test below and not be written.
  if (field == InspectorField::kRotationGrad || field == InspectorField::kRealPovorotGrad) {
    const ElementAngle angle =
        field == InspectorField::kRotationGrad ? ElementAngle::kRotation : ElementAngle::kRealPovorot;
    if (!Differs(GetElementAngle(e, angle), value)) return false;
    SetElementAngle(e, angle, value);
    return true;
  }
  double* stored = StoredDouble(e, field);
  if (stored == nullptr || !Differs(*stored, value)) return false;
  *stored = value;
  return true;
}

bool WriteInt(int32_t* stored, int32_t value) {
  if (*stored == value) return false;
  *stored = value;
  return true;
}
