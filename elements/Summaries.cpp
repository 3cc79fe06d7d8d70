// The parameter summaries: which values of which kind go into which text, in
// which order, with which units and separators.
#include "elements/Summaries.h"

#include <cmath>
#include <initializer_list>

#include "elements/Base.h"
#include "elements/Composition.h"
#include "elements/DeferredSummaries.h"
#include "elements/Element.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"

namespace {

// Lengths are stated in points until the shell gives the application's
// length unit.
constexpr int32_t kSummaryLengthUnit = kLengthPoint;

// Appends the values of a tuple in order, leaving out its trailing zeros: a
// value is written when it or any value after it is not 0.
struct CascadeValue {
  int32_t unitType;
  int32_t separatorMode;
  double value;
};

template <size_t N>
void AppendCascade(xCFStringHandler* text, const CascadeValue (&values)[N]) {
  size_t count = N;
  while (count > 0 && values[count - 1].value == 0) --count;
  for (size_t i = 0; i < count; ++i) {
    FormatParameterValue(text, values[i].unitType, values[i].separatorMode, values[i].value);
  }
}

bool IsWaveKind(ElementTypeCode kind) {
  return (kind >= kKindCurveSin && kind <= kKindCurveZtar) || kind == kKindCurveTest;
}

// The kinds that state their wave's second step, RastX.
bool HasSecondStep(ElementTypeCode kind) {
  return kind == kKindCurveCycl || kind == kKindCurveVos || kind == kKindCurveSaw || kind == kKindCurveAD19 ||
         kind == kKindCurveSpade;
}

void AppendLengths(xCFStringHandler* text, std::initializer_list<double> values) {
  for (double v : values) FormatParameterValue(text, kSummaryLength, kSummarySeparatorIfText, v);
}

void AppendOffsetBase(xCFStringHandler* text, int32_t type, double value) {
  FormatParameterValue(text, type == kOffsetPercentToOtherBase ? kSummaryPercent : kSummaryLength,
                       kSummarySeparatorIfText, value);
}

}  // namespace

void FormatParameterValue(xCFStringHandler* text, int32_t unitType, int32_t separatorMode, double value) {
  if (text == nullptr) return;
  if (separatorMode == kSummarySeparatorAlways ||
      (separatorMode == kSummarySeparatorIfText && !text->IsEmpty())) {
    AppendSummaryResString(text, kSummaryStringList, kSummarySeparatorItem);
  }
  switch (unitType) {
    case kSummaryPlain:
      text->AppendNumber(-1, true, value);
      break;
    case kSummaryDegrees:
      text->AppendNumber(-1, true, value);
      AppendSummaryResString(text, kSummaryUnitList, kSummaryDegreeItem);
      break;
    case kSummaryPercent:
      text->AppendNumber(-1, true, value);
      AppendSummaryResString(text, kSummaryStringList, kSummaryPercentItem);
      break;
    default:
      AppendSummaryLength(text, value);
      break;
  }
}

void AppendSummaryLength(xCFStringHandler* text, double value) {
  if (text != nullptr) text->AppendMeasure(kSummaryLengthUnit, -1, true, false, value);
}

void AssignSummary(xCFStringHandler** field, const xCFStringHandler& text) {
  if (field == nullptr) return;
  if (*field == nullptr) *field = new xCFStringHandler();
  (*field)->Assign(&text);
}

namespace {

// The summary field emptied, made on first use: a summary is built in its
// own field (what building a text and assigning it gives, without the copy).
xCFStringHandler& ClearedSummary(xCFStringHandler** field) {
  if (*field == nullptr) *field = new xCFStringHandler();
  (*field)->Clear();
  return **field;
}

}  // namespace

void XElement::UpdateSummaries() {
  if (AreSummariesDeferred()) return;
  UpdateShortSummary();
  UpdateLongSummary();
  UpdateExtraSummaries();
}

void XElement::UpdateShortSummary() {
  xCFStringHandler& text = ClearedSummary(&ShortSummary);
  const ElementTypeCode kind = TypeC;
  if (IsWaveKind(kind) && kind != kKindCurveSup && kind != kKindCurveOffset) {
    FormatParameterValue(&text, kSummaryPlain, kSummarySeparatorIfText, Freq);
    if (PhasaGrad != 0) FormatParameterValue(&text, kSummaryDegrees, kSummarySeparatorIfText, PhasaGrad);
  } else if (kind == kKindCurveSup) {
    FormatParameterValue(&text, kSummaryPercent, kSummarySeparatorIfText, Ratio);
  } else if (kind == kKindCurveOffset) {
    FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, SdvY);
    if (SdvX != 0) FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, SdvX);
  } else if (kind == kKindCutSquare || kind == kKindCutFrame3) {
    FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, Width);
    if (Width != Height && IsHeight == 1) {
      AppendSummaryResString(&text, kSummaryStringList, kSummaryByItem);
      AppendSummaryLength(&text, Height);
    }
  } else if (kind == kKindCutLine || kind == kKindCutTriangle60 || kind == kKindCutTriangle90) {
    FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, Width);
  }
}

void XElement::UpdateLongSummary() {
  xCFStringHandler& text = ClearedSummary(&LongSummary);
  const ElementTypeCode kind = TypeC;
  if (IsWaveKind(kind) && kind != kKindCurvePolygon && kind != kKindCurveOffset) {
    if (itsAncestor2 != nullptr) {
      if (HasSecondStep(kind)) FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, RastX);
      const bool second = IsOffsetBase2 != 0 && OffsetBase2 != 0;
      if (OffsetBase1 != 0 || second) {
        AppendOffsetBase(&text, OffsetBase1Type, OffsetBase1);
        if (second) AppendOffsetBase(&text, OffsetBase2Type, OffsetBase2);
      }
    } else {
      FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, RastY);
      if (HasSecondStep(kind)) FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, RastX);
      AppendCascade(&text, {CascadeValue{kSummaryLength, kSummarySeparatorIfText, SdvY},
                            CascadeValue{kSummaryLength, kSummarySeparatorIfText, SdvX},
                            CascadeValue{kSummaryDegrees, kSummarySeparatorAlways, PovorotGrad}});
    }
  } else if (kind == kKindCurvePolygon) {
    AppendCascade(&text, {CascadeValue{kSummaryLength, kSummarySeparatorIfText, SdvY},
                          CascadeValue{kSummaryLength, kSummarySeparatorIfText, SdvX}});
  } else if (kind == kKindBaseLine) {
    if (LineDefinedAs == kLineByEndPoints) {
      AppendLengths(&text, {StartX, StartY, EndX, EndY});
    } else {
      FormatParameterValue(&text, kSummaryDegrees, kSummarySeparatorAlways, RotationGrad);
      if (LineDefinedAs == kLineAboutCentre) AppendLengths(&text, {CenterX, CenterY});
      if (LineDefinedAs == kLineFromEnd) AppendLengths(&text, {EndX, EndY});
      if (LineDefinedAs == kLineFromStart) AppendLengths(&text, {StartX, StartY});
    }
  } else if (kind == kKindBaseCircle || kind == kKindBaseSpiral || kind == kKindBaseSquare) {
    FormatParameterValue(&text, kSummaryDegrees, kSummarySeparatorAlways, RotationGrad);
    AppendLengths(&text, {CenterX, CenterY});
    if (StartArc != 0 || DeltaArc != 360) {
      FormatParameterValue(&text, kSummaryDegrees, kSummarySeparatorIfText, StartArc);
      FormatParameterValue(&text, kSummaryDegrees, kSummarySeparatorIfText, DeltaArc);
    }
  } else if (kind == kKindBaseSpline) {
    AppendLengths(&text, {StartX, StartY, EndX, EndY});
  } else if (kind == kKindImage || kind == kKindGroupImage || kind == kKindImageMerge || kind == kKindText ||
             kind == kKindTextOnCurve || kind == kKindLinesSet || kind == kKindRefractionFont ||
             kind == kKindScreenObject) {
    FormatParameterValue(&text, kSummaryDegrees, kSummarySeparatorAlways, RotationGrad);
    AppendLengths(&text, {CenterX, CenterY});
  }
}

void XElement::UpdateExtraSummaries() {
  xCFStringHandler& scale = ClearedSummary(&ExtraSummaryA);
  FormatParameterValue(&scale, kSummaryPlain, kSummarySeparatorIfText, RealRastX);
  if (RealRastY != RealRastX) FormatParameterValue(&scale, kSummaryPlain, kSummarySeparatorIfText, RealRastY);
  // One percent sign for both numbers.
  AppendSummaryResString(&scale, kSummaryStringList, kSummaryPercentItem);
  if (RealPovorotGrad != 0) FormatParameterValue(&scale, kSummaryDegrees, kSummarySeparatorIfText, RealPovorotGrad);

  xCFStringHandler& shift = ClearedSummary(&ExtraSummaryB);
  AppendCascade(&shift, {CascadeValue{kSummaryLength, kSummarySeparatorIfText, RealSdvX},
                         CascadeValue{kSummaryLength, kSummarySeparatorIfText, RealSdvY},
                         CascadeValue{kSummaryDegrees, kSummarySeparatorIfText, RealSkewX},
                         CascadeValue{kSummaryDegrees, kSummarySeparatorIfText, RealSkewY}});
}

void XBase::UpdateShortSummary() {
  xCFStringHandler& text = ClearedSummary(&ShortSummary);
  switch (TypeC) {
    case kKindBaseLine:
      FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText,
                           LineDefinedAs == 3 ? std::hypot(EndX - StartX, EndY - StartY) : Width);
      break;
    case kKindBaseCircle:
    case kKindBaseSquare:
      FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, Width);
      if (IsHeight == 1 && Height != Width) {
        AppendSummaryResString(&text, kSummaryStringList, kSummaryByItem);
        FormatParameterValue(&text, kSummaryLength, kSummarySeparatorNever, Height);
      }
      break;
    case kKindBaseSpiral:
      FormatParameterValue(&text, kSummaryPlain, kSummarySeparatorIfText, Freq);
      for (double v : {RBegin, REnd, RPower}) {
        if (v != 0) FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, v);
      }
      break;
    case kKindBaseSpline:
      FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, std::hypot(EndX - StartX, EndY - StartY));
      break;
    case kKindBasePath: {
      int32_t points = GetBasePointCount();
      if (points > 0 && IsBasePathClosed()) --points;
      FormatParameterValue(&text, kSummaryPlain, kSummarySeparatorIfText, points);
      break;
    }
    default:
      XElement::UpdateShortSummary();
      return;
  }
}
