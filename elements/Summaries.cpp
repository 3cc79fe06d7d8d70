// The parameter summaries: which values of which kind go into which text, in
// which order, with which units and separators.
#include "elements/Summaries.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>

#include "elements/Base.h"
#include "elements/Composition.h"
#include "elements/DeferredSummaries.h"
#include "elements/Element.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "host/UnicodeString.h"

namespace {

// Lengths are stated in points until the shell gives the application's
// length unit (summaries are also made on workers, hence atomic).
std::atomic<int32_t> gSummaryLengthUnit{kLengthPoint};

// The summary field, made on first use (in the element's own room for it).
xCFStringHandler& SummaryField(XElement* element, xCFStringHandler** field) {
  if (*field == nullptr) *field = element->SummaryRoomFor(field);
  if (*field == nullptr) *field = new xCFStringHandler();
  return **field;
}

// Appends the values of a tuple in order, leaving out its trailing zeros: a
// value is written when it or any value after it is not 0.
struct CascadeValue {
  int32_t unitType;
  int32_t separatorMode;
  double value;
};

template <class Text>
void FormatValue(Text& text, int32_t unitType, int32_t separatorMode, double value);

template <class Text, size_t N>
void AppendCascade(Text& text, const CascadeValue (&values)[N]) {
  size_t count = N;
  while (count > 0 && values[count - 1].value == 0) --count;
  for (size_t i = 0; i < count; ++i) {
    FormatValue(text, values[i].unitType, values[i].separatorMode, values[i].value);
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

template <class Text>
void AppendLengths(Text& text, std::initializer_list<double> values) {
  for (double v : values) FormatValue(text, kSummaryLength, kSummarySeparatorIfText, v);
}

template <class Text>
void AppendOffsetBase(Text& text, int32_t type, double value) {
  FormatValue(text, type == kOffsetPercentToOtherBase ? kSummaryPercent : kSummaryLength,
                       kSummarySeparatorIfText, value);
}


// The summaries' texts in two forms with the same steps: a string handler
// (each step a new text, as its own appends do) and SummaryUnits, which
// builds the text in one buffer of code units and stores it once (the
// element summaries, rebuilt for thousands of elements when a layer is
// read). Both give the same code units, and both leave a summary that got
// nothing appended without a text (null, not empty).
struct HandlerText {
  xCFStringHandler* text;
  bool IsEmpty() const { return text->IsEmpty(); }
  void Res(int32_t listId, int32_t index) { AppendSummaryResString(text, listId, index); }
  void Number(double value) { text->AppendNumber(-1, true, value); }
  void Length(double value) { AppendSummaryLength(text, value); }
};

class SummaryUnits {
 public:
  bool IsEmpty() const { return Size() == 0; }
  void Res(int32_t listId, int32_t index) {
    host::UnicodeString scratch;
    const host::UnicodeString& text = SummaryResStringRef(listId, index, &scratch);
    if (text.IsNull()) return;
    itsNull = false;
    Append(text.Units(), static_cast<size_t>(text.Length()));
  }
  // What xCFStringHandler::AppendNumber(-1, true, value) appends.
  void Number(double value) {
    itsNull = false;
    const char separator = GetDecimalSeparator();
    if (const SummaryNumberText* kept = FindSummaryNumber(value, separator)) {
      Append(kept->units, kept->count);
      return;
    }
    Str255 bytes;
    FormatNumberPStr(bytes, -1, true, value);
    char16_t units[256];
    for (int32_t i = 1; i <= bytes[0]; ++i) {
      if (bytes[i] >= 0x80) {
        // Beyond ASCII: the bytes as the application's encoding reads them.
        const host::UnicodeString text = host::UnicodeString::FromBytes(bytes + 1, bytes[0], host::kAppTextEncoding);
        Append(text.Units(), static_cast<size_t>(text.Length()));
        return;
      }
      units[i - 1] = static_cast<char16_t>(bytes[i]);
    }
    Append(units, bytes[0]);
    // (Kept only when the separator did not change meanwhile.)
    if (GetDecimalSeparator() == separator) KeepSummaryNumber(value, separator, units, bytes[0]);
  }
  // What AppendSummaryLength appends (xCFStringHandler::AppendMeasure with
  // no unit word).
  void Length(double value) {
    if (const int32_t unit = GetSummaryLengthUnit(); unit > 0) value = ConvertLength(kLengthPoint, unit, value);
    Number(value);
  }
  // The text made: null when nothing was appended.
  host::UnicodeString Text() const {
    return itsNull ? host::UnicodeString() : SummaryTextOfUnits(Data(), Size());
  }
  // The field (made on first use) holds the text (the batch's own where it
  // keeps it: no copy of the text is made to be handed over).
  void StoreIn(XElement* element, xCFStringHandler** field) const {
    host::UnicodeString scratch;
    StoreSummary(element, field, itsNull ? scratch : SummaryTextOfUnitsRef(Data(), Size(), &scratch));
  }
  static void StoreSummary(XElement* element, xCFStringHandler** field, const host::UnicodeString& text) {
    // (Setting the text lets the one held go: no clearing first.)
    SummaryField(element, field).SetCFString(text);
  }

 private:
  void Append(const char16_t* units, size_t count) {
    if (units == nullptr || count == 0) return;
    if (itsMore.empty() && itsInlineSize + count <= std::size(itsInline)) {
      std::copy(units, units + count, itsInline + itsInlineSize);
      itsInlineSize += count;
      return;
    }
    if (itsMore.empty()) itsMore.assign(itsInline, itsInlineSize);
    itsMore.append(units, count);
  }
  const char16_t* Data() const { return itsMore.empty() ? itsInline : itsMore.data(); }
  size_t Size() const { return itsMore.empty() ? itsInlineSize : itsMore.size(); }

  // The text in place while it is short (every usual summary), else in
  // itsMore.
  char16_t itsInline[120];
  size_t itsInlineSize = 0;
  std::u16string itsMore;
  bool itsNull = true;
};

template <class Text>
void FormatValue(Text& text, int32_t unitType, int32_t separatorMode, double value) {
  if (separatorMode == kSummarySeparatorAlways || (separatorMode == kSummarySeparatorIfText && !text.IsEmpty()))
    text.Res(kSummaryStringList, kSummarySeparatorItem);
  switch (unitType) {
    case kSummaryPlain:
      text.Number(value);
      break;
    case kSummaryDegrees:
      text.Number(value);
      text.Res(kSummaryUnitList, kSummaryDegreeItem);
      break;
    case kSummaryPercent:
      text.Number(value);
      text.Res(kSummaryStringList, kSummaryPercentItem);
      break;
    default:
      text.Length(value);
      break;
  }
}

}  // namespace

void SetSummaryLengthUnit(int32_t unit) { gSummaryLengthUnit.store(unit > 0 ? unit : kLengthPoint, std::memory_order_relaxed); }
int32_t GetSummaryLengthUnit() { return gSummaryLengthUnit.load(std::memory_order_relaxed); }

void FormatParameterValue(xCFStringHandler* text, int32_t unitType, int32_t separatorMode, double value) {
  if (text == nullptr) return;
  HandlerText handler{text};
  FormatValue(handler, unitType, separatorMode, value);
}

void AppendSummaryLength(xCFStringHandler* text, double value) {
  if (text != nullptr) text->AppendMeasure(GetSummaryLengthUnit(), -1, true, false, value);
}

void AssignSummary(xCFStringHandler** field, const xCFStringHandler& text) {
  if (field == nullptr) return;
  if (*field == nullptr) *field = new xCFStringHandler();
  (*field)->Assign(&text);
}

void XElement::UpdateSummaries() {
  if (AreSummariesDeferred()) return;
  itsSummariesPending = 0;
  UpdateShortSummary();
  UpdateLongSummary();
  UpdateExtraSummaries();
}

void XElement::MakeSummariesIfPending() const {
  // (Every element is made by new, never as a const object.)
  if (itsSummariesPending != 0) const_cast<XElement*>(this)->UpdateSummaries();
}

void XElement::UpdateShortSummary() {
  SummaryUnits text;
  const ElementTypeCode kind = TypeC;
  if (IsWaveKind(kind) && kind != kKindCurveSup && kind != kKindCurveOffset) {
    FormatValue(text, kSummaryPlain, kSummarySeparatorIfText, Freq);
    if (PhasaGrad != 0) FormatValue(text, kSummaryDegrees, kSummarySeparatorIfText, PhasaGrad);
  } else if (kind == kKindCurveSup) {
    FormatValue(text, kSummaryPercent, kSummarySeparatorIfText, Ratio);
  } else if (kind == kKindCurveOffset) {
    FormatValue(text, kSummaryLength, kSummarySeparatorIfText, SdvY);
    if (SdvX != 0) FormatValue(text, kSummaryLength, kSummarySeparatorIfText, SdvX);
  } else if (kind == kKindCutSquare || kind == kKindCutFrame3) {
    FormatValue(text, kSummaryLength, kSummarySeparatorIfText, Width);
    if (Width != Height && IsHeight == 1) {
      text.Res(kSummaryStringList, kSummaryByItem);
      text.Length(Height);
    }
  } else if (kind == kKindCutLine || kind == kKindCutTriangle60 || kind == kKindCutTriangle90) {
    FormatValue(text, kSummaryLength, kSummarySeparatorIfText, Width);
  }
  text.StoreIn(this, &ShortSummary);
}

void XElement::UpdateLongSummary() {
  SummaryUnits text;
  const ElementTypeCode kind = TypeC;
  if (IsWaveKind(kind) && kind != kKindCurvePolygon && kind != kKindCurveOffset) {
    if (itsAncestor2 != nullptr) {
      if (HasSecondStep(kind)) FormatValue(text, kSummaryLength, kSummarySeparatorIfText, RastX);
      const bool second = IsOffsetBase2 != 0 && OffsetBase2 != 0;
      if (OffsetBase1 != 0 || second) {
        AppendOffsetBase(text, OffsetBase1Type, OffsetBase1);
        if (second) AppendOffsetBase(text, OffsetBase2Type, OffsetBase2);
      }
    } else {
      FormatValue(text, kSummaryLength, kSummarySeparatorIfText, RastY);
      if (HasSecondStep(kind)) FormatValue(text, kSummaryLength, kSummarySeparatorIfText, RastX);
      AppendCascade(text, {CascadeValue{kSummaryLength, kSummarySeparatorIfText, SdvY},
                            CascadeValue{kSummaryLength, kSummarySeparatorIfText, SdvX},
                            CascadeValue{kSummaryDegrees, kSummarySeparatorAlways, PovorotGrad}});
    }
  } else if (kind == kKindCurvePolygon) {
    AppendCascade(text, {CascadeValue{kSummaryLength, kSummarySeparatorIfText, SdvY},
                          CascadeValue{kSummaryLength, kSummarySeparatorIfText, SdvX}});
  } else if (kind == kKindBaseLine) {
    if (LineDefinedAs == kLineByEndPoints) {
      AppendLengths(text, {StartX, StartY, EndX, EndY});
    } else {
      FormatValue(text, kSummaryDegrees, kSummarySeparatorAlways, RotationGrad);
      if (LineDefinedAs == kLineAboutCentre) AppendLengths(text, {CenterX, CenterY});
      if (LineDefinedAs == kLineFromEnd) AppendLengths(text, {EndX, EndY});
      if (LineDefinedAs == kLineFromStart) AppendLengths(text, {StartX, StartY});
    }
  } else if (kind == kKindBaseCircle || kind == kKindBaseSpiral || kind == kKindBaseSquare) {
    FormatValue(text, kSummaryDegrees, kSummarySeparatorAlways, RotationGrad);
    AppendLengths(text, {CenterX, CenterY});
    if (StartArc != 0 || DeltaArc != 360) {
      FormatValue(text, kSummaryDegrees, kSummarySeparatorIfText, StartArc);
      FormatValue(text, kSummaryDegrees, kSummarySeparatorIfText, DeltaArc);
    }
  } else if (kind == kKindBaseSpline) {
    AppendLengths(text, {StartX, StartY, EndX, EndY});
  } else if (kind == kKindImage || kind == kKindGroupImage || kind == kKindImageMerge || kind == kKindText ||
             kind == kKindTextOnCurve || kind == kKindLinesSet || kind == kKindRefractionFont ||
             kind == kKindScreenObject) {
    FormatValue(text, kSummaryDegrees, kSummarySeparatorAlways, RotationGrad);
    AppendLengths(text, {CenterX, CenterY});
  }
  text.StoreIn(this, &LongSummary);
}

void XElement::UpdateExtraSummaries() {
  // The two texts follow from these values alone; a batch keeps the last
  // ones made (most elements of a layer share their real transform).
  const double inputs[SummaryTransformTexts::kInputs] = {RealRastX, RealRastY, RealPovorotGrad, RealSdvX,
                                                         RealSdvY,  RealSkewX, RealSkewY};
  if (const SummaryTransformTexts* kept = FindSummaryTransformTexts(inputs)) {
    SummaryUnits::StoreSummary(this, &ExtraSummaryA, kept->texts[0]);
    SummaryUnits::StoreSummary(this, &ExtraSummaryB, kept->texts[1]);
    return;
  }
  SummaryUnits scale;
  FormatValue(scale, kSummaryPlain, kSummarySeparatorIfText, RealRastX);
  if (RealRastY != RealRastX) FormatValue(scale, kSummaryPlain, kSummarySeparatorIfText, RealRastY);
  // One percent sign for both numbers.
  scale.Res(kSummaryStringList, kSummaryPercentItem);
  if (RealPovorotGrad != 0) FormatValue(scale, kSummaryDegrees, kSummarySeparatorIfText, RealPovorotGrad);

  const host::UnicodeString scaleText = scale.Text();
  SummaryUnits::StoreSummary(this, &ExtraSummaryA, scaleText);

  SummaryUnits shift;
  AppendCascade(shift, {CascadeValue{kSummaryLength, kSummarySeparatorIfText, RealSdvX},
                         CascadeValue{kSummaryLength, kSummarySeparatorIfText, RealSdvY},
                         CascadeValue{kSummaryDegrees, kSummarySeparatorIfText, RealSkewX},
                         CascadeValue{kSummaryDegrees, kSummarySeparatorIfText, RealSkewY}});
  const host::UnicodeString shiftText = shift.Text();
  SummaryUnits::StoreSummary(this, &ExtraSummaryB, shiftText);
  KeepSummaryTransformTexts(inputs, scaleText, shiftText);
}

void XBase::UpdateShortSummary() {
  SummaryUnits text;
  switch (TypeC) {
    case kKindBaseLine:
      FormatValue(text, kSummaryLength, kSummarySeparatorIfText,
                           LineDefinedAs == 3 ? std::hypot(EndX - StartX, EndY - StartY) : Width);
      break;
    case kKindBaseCircle:
    case kKindBaseSquare:
      FormatValue(text, kSummaryLength, kSummarySeparatorIfText, Width);
      if (IsHeight == 1 && Height != Width) {
        text.Res(kSummaryStringList, kSummaryByItem);
        FormatValue(text, kSummaryLength, kSummarySeparatorNever, Height);
      }
      break;
    case kKindBaseSpiral:
      FormatValue(text, kSummaryPlain, kSummarySeparatorIfText, Freq);
      for (double v : {RBegin, REnd, RPower}) {
        if (v != 0) FormatValue(text, kSummaryLength, kSummarySeparatorIfText, v);
      }
      break;
    case kKindBaseSpline:
      FormatValue(text, kSummaryLength, kSummarySeparatorIfText, std::hypot(EndX - StartX, EndY - StartY));
      break;
    case kKindBasePath: {
      int32_t points = GetBasePointCount();
      if (points > 0 && IsBasePathClosed()) --points;
      FormatValue(text, kSummaryPlain, kSummarySeparatorIfText, points);
      break;
    }
    default:
      XElement::UpdateShortSummary();
      return;
  }
  text.StoreIn(this, &ShortSummary);
}
