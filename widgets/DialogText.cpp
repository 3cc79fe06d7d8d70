/*
 * Shows a value as text in one of several styles and reads typed text back into a value, checking
 * it against limits and entry rules. SetValue stores the number, formats it through
 * AppendValueText and remembers the text in itsLastShownText; GetValue compares the pane's text
 * with that copy and calls ParseEntry only when they differ. ValidateEntry applies the rules and
 * hands a failure to ReportEntryError; ResignTarget and the window-closing hook both act on its
 * answer. Styles and units steer writing and reading alike, and belong before SetRange, which
 * converts the limits once, into the unit then in force.
 */
#include "widgets/DialogText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/AppCore.h"
#include "foundation/AppServices.h"
#include "foundation/Numbers.h"
#include "foundation/Threads.h"
#include "framework/Application.h"
#include "framework/EventModifiers.h"
#include "framework/Panorama.h"
#include "framework/Window.h"
#include "host/Keyboard.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XDialogText, CMLTEText)

namespace {

// Resource strings of the field: the percent suffix, the word between a
// value and its maximum, the suffixes of styles A to D.
constexpr int32_t kSeparatorList = 3002;
constexpr int32_t kPercentSuffix = 7;
constexpr int32_t kMaximumWord = 18;
constexpr int32_t kUnitList = 3004;
constexpr int32_t kSuffixA = 9, kSuffixB = 1, kSuffixC = 11, kSuffixD = 12;
constexpr int32_t kShortDateStyle = 0;

// The unit words of list 3004 and the unit each stands for, in search order.
struct UnitWord {
  int32_t item;
  int32_t unit;
};
constexpr UnitWord kTimeSpanWords[] = {{8, kTimeSecond},  {22, kTimeSecond}, {23, kTimeMinute},
                                       {24, kTimeMinute}, {25, kTimeHour},   {26, kTimeHour},
                                       {27, kTimeHour},   {28, kTimeHour},   {29, kTimeDay},
                                       {30, kTimeDay}};
// The word of unit 1 is tried only after those of units 2 to 5 were not found, so the order of the
// entries decides which word cuts the text.
constexpr UnitWord kByteSizeWords[] = {{7, 2}, {18, 3}, {19, 4}, {20, 5}, {21, 1}};
constexpr UnitWord kLengthWords[] = {{4, 1},  {3, 2},  {5, 3},  {6, 4},  {10, 5},
                                     {13, 5}, {14, 5}, {15, 5}, {16, 5}, {17, 5}};

// Cuts the text at the first unit word found, again and again; the unit of
// the last word cut (the leftmost) is the typed one.
template <size_t N>
void CutUnitWords(xCFStringHandler* text, const UnitWord (&words)[N], int32_t* typedUnit) {
  // Each cut starts the search again from the head of the list, and the loop ends with the first
  // pass that finds nothing. Without a match *typedUnit keeps what the caller put there, the
  // field's own unit.
  for (bool found = true; found;) {
    found = false;
    for (const UnitWord& word : words) {
      if (text->CutAtResString(kUnitList, word.item, true, true)) {
        *typedUnit = word.unit;
        found = true;
        break;
      }
    }
  }
}

double AbsoluteLimit(bool longRange, bool maximum) {
  // The long limits are plus and minus 2 to the 63rd, the nearest double to the 64-bit extremes;
  // otherwise the limits are those of a signed 32-bit integer.
  if (longRange) return maximum ? 9.223372036854776e18 : -9.223372036854776e18;
  return maximum ? 2147483647.0 : -2147483648.0;
}

xCFStringHandler ResText(int32_t list, int32_t item) {
  xCFStringHandler text;
  text.SetResString(list, item);
  return text;
}

// A zero does not count: "0.00" answers false, "10" answers true.
bool HasDigitOneToNine(const std::string& bytes) {
  for (char c : bytes)
    if (c >= '1' && c <= '9') return true;
  return false;
}

// Characters as the user counts them: code points.
int32_t CountCharacters(const xCFStringHandler& text) {
  const std::string bytes = text.GetCFString().ToUTF8();
  int32_t n = 0;
  // In UTF-8 the bytes after the first of a character have the form 10xxxxxx; leaving them out
  // counts "é" (C3 A9) once, not twice.
  for (char c : bytes)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

ThemeRGBA Of16(const RGBColor16& colour, double alpha = 1.0) {
  return ThemeRGBA{colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0, alpha};
}

void Stroke(host::GraphicsContext* context, const host::Rect& rect, const ThemeRGBA& colour) {
  context->SetStrokeColor(host::RGBA{colour.red, colour.green, colour.blue, colour.alpha});
  context->SetLineWidth(1);
  context->StrokeRect(rect);
}

// Moves all four edges outwards: a 10 by 10 rectangle at (0, 0) grown by 2 is 14 by 14 at (-2,
// -2).
host::Rect Grown(const host::Rect& r, double by) {
  return host::Rect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

bool IsFailingField(CView* view, void*) {
  auto* field = dynamic_cast<XDialogText*>(view);
  // ValidateEntry reports a failure itself, so the search alerts or beeps for the field it stops
  // at. Views of other classes pass.
  return field != nullptr && !field->ValidateEntry();
}

// A window closes only when every text field under it validates; the first
// that fails keeps its text selected and becomes the target.
const bool gEntryValidationInstalled = [] {
  // The initializer of the constant installs the hook during static initialization, so no start-up
  // code has to call it.
  InstallEntryValidationHook([](CView* root) {
    CView* failing = root != nullptr ? root->FindView(&IsFailingField, nullptr) : nullptr;
    if (failing == nullptr) return true;
    // The search matched through a dynamic_cast to XDialogText, so the static cast names the right
    // type.
    auto* field = static_cast<XDialogText*>(failing);
    field->SelectAllText(true);
    if (gCommandTarget != field) field->BecomeTarget();
    return false;
  });
  return true;
}();

}  // namespace

XDialogText::XDialogText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing, bool mustNotBeEmpty,
                         int32_t maximumLength, int32_t fontSizeCode, int32_t lineCount)
    : CMLTEText(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing, fontSizeCode, lineCount),
      itsMustNotBeEmpty(mustNotBeEmpty ? 1 : 0),
      itsMaximumLength(maximumLength) {
  // Replaces the 4 decimals of the member initializer, and must come before SetValue, which
  // formats with this count.
  itsDecimals = GetDefaultDecimals();
  // SetValue assigns to this object, so it has to exist before the first call. The field owns it
  // until the destructor deletes it.
  itsLastShownText = new xCFStringHandler;
  itsLastShownText->SetEmptyString();
  // Puts the text of 0 into the pane and into itsLastShownText, so GetValue answers 0 without
  // parsing until the text changes.
  SetValue(true, 0.0);
  itsSavedEnabled = IsEnabled() ? 1 : 0;
  itsAlive = 1;
}

XDialogText::~XDialogText() {
  // Cleared before the text is deleted: ResignTarget validates only while this flag is set.
  itsAlive = 0;
  delete itsLastShownText;
  itsLastShownText = nullptr;
}

// ---------------------------------------------------------------------------
// Frame colours, limits and values

void XDialogText::SetCustomFrameColors(const RGBColor16& active, const RGBColor16& inactive,
                                       const RGBColor16& dashed, bool on, double dashedAlpha) {
  if (on) {
    itsActiveFrameColor = active, itsInactiveFrameColor = inactive, itsDashedFrameColor = dashed;
    itsDashedFrameAlpha = dashedAlpha;
  } else {
    // Switching the colours off discards the arguments and stores black, with the dashed alpha
    // back at 1.
    itsActiveFrameColor = itsInactiveFrameColor = itsDashedFrameColor = RGBColor16{0, 0, 0};
    itsDashedFrameAlpha = 1.0;
  }
  itsCustomFrameColors = on ? 1 : 0;
}

void XDialogText::SetOuterFrameColors(const RGBColor16& active, const RGBColor16& inactive, bool on) {
  if (on) {
    itsOuterActiveColor = active, itsOuterInactiveColor = inactive;
  } else {
    itsOuterActiveColor = itsOuterInactiveColor = RGBColor16{0, 0, 0};
  }
  itsOuterFrameColors = on ? 1 : 0;
}

void XDialogText::SetRange(int32_t minimumUnit, int32_t maximumUnit, double minimum, double maximum) {
  itsMinimumUnit = minimumUnit;
  itsMaximumUnit = maximumUnit;
  // Lengths are kept in points, byte sizes and durations in the field's chosen unit. The style
  // flags are read at this moment: a later change of unit leaves the converted limits as they are.
  auto convert = [this](int32_t unit, double value) {
    if (itsUnitLabelMode != 0) {
      if (unit != 0) value = ConvertLength(unit, kLengthPoint, value);
    } else if (itsByteSizeUnit != 0) {
      if (unit != itsByteSizeUnit) value = ConvertByteSize(unit, itsByteSizeUnit, value);
    } else if (itsTimeSpanUnit != 0) {
      if (unit != itsTimeSpanUnit) value = ConvertTimeSpan(unit, itsTimeSpanUnit, value);
    }
    return value;
  };
  itsMinimum = convert(minimumUnit, minimum);
  itsMaximum = convert(maximumUnit, maximum);
  // A maximum below the minimum gives way to the default of 100000. The comparison needs both
  // limits converted first, since they may come in different units.
  if (itsMaximum < itsMinimum) itsMaximum = kDialogTextDefaultMaximum;
  // One limit within 90000 of zero is enough to name both in the error message. With 0 to 100000
  // the range is named; with -100000 to 100000 the entry is reported as not a number, unless the
  // field shows byte sizes or durations.
  itsRangeInMessage = (itsByteSizeUnit != 0 || itsTimeSpanUnit != 0 || (itsMinimum >= -90000 && itsMinimum <= 90000) ||
                       (itsMaximum >= -90000 && itsMaximum <= 90000))
                          ? 1
                          : 0;
}

void XDialogText::SetEmptyValue(double value) {
  itsEmptyValue = value;
  // A value for the empty field only makes sense if empty is accepted, so the rule against it is
  // lifted as well.
  itsMustNotBeEmpty = 0;
}

void XDialogText::AppendValueText(xCFStringHandler* out, double value, bool withDate) {
  // The first style that is on decides and the later ones are ignored, so two styles set together
  // do not combine.
  if (itsUnitLabelMode != 0) {
    out->AppendMeasure(itsDisplayUnit, itsDecimals, true, true, value);
  } else if (itsPercentStyle != 0) {
    out->AppendNumber(itsDecimals, true, value);
    out->AppendResString(kSeparatorList, kPercentSuffix);
  } else if (itsSuffixStyleA != 0) {
    out->AppendNumber(itsDecimals, true, value);
    out->AppendResString(kUnitList, kSuffixA);
  } else if (itsSuffixStyleB != 0 || itsSuffixStyleC != 0 || itsSuffixStyleD != 0) {
    out->AppendNumber(itsDecimals, true, value);
    out->AppendSpace();
    out->AppendResString(kUnitList, itsSuffixStyleB != 0 ? kSuffixB : itsSuffixStyleC != 0 ? kSuffixC : kSuffixD);
  } else if (itsTimeSpanUnit != 0) {
    // The stored value is in itsTimeSpanUnit but goes to AppendDuration in seconds, with the unit
    // to write it in beside it. Byte sizes below work the same way, through unit 1.
    out->AppendDuration(itsDecimals, itsTimeSpanUnit, ConvertTimeSpan(itsTimeSpanUnit, kTimeSecond, value));
  } else if (itsDateStyle != 0 && withDate) {
    out->AppendDate(kShortDateStyle, value);
  } else if (itsByteSizeUnit != 0) {
    out->AppendByteSize(itsDecimals, itsByteSizeUnit, true, ConvertByteSize(itsByteSizeUnit, 1, value));
  } else {
    out->AppendNumber(itsDecimals, true, value);
  }
}

void XDialogText::SetValue(bool show, double value) {
  // Stored as given: neither the limits nor the number of decimals touch the value, only its text
  // is rounded.
  SetLastValue(value);
  xCFStringHandler text;
  text.SetEmptyString();
  AppendValueText(&text, value, true);
  if (itsShowMaximum != 0) {
    text.AppendSpace();
    text.AppendResString(kSeparatorList, kMaximumWord);
    text.AppendSpace();
    text.AppendMeasure(itsDisplayUnit, itsDecimals, true, true, itsMaximum);
  }
  if (show) {
    xCFStringHandler current;
    GetText(&current);
    // Text that already matches is left alone, so showing the same value again does not replace
    // the pane's contents.
    if (!current.IsEqualTo(&text)) SetText(&text);
  }
  // Remembered even when not shown. If the user typed "5" and the formatted text differs, the pane
  // still holds "5", the comparison in GetValue fails and the entry is parsed again.
  itsLastShownText->Assign(&text);
}

void XDialogText::SetLastValue(double value) {
  itsValue = value;
  // The value ReportEntryError puts back when itsRevertOnError is set.
  itsLastAcceptedValue = value;
}

double XDialogText::GetValue(bool* ok) {
  bool localOk = true;
  bool& good = ok != nullptr ? *ok : localOk;
  good = true;
  xCFStringHandler text;
  GetText(&text);
  // Untouched text stands for the stored value, which may have more digits than are shown: 1/3
  // shown as 0.3333 stays 1/3. The range is still checked, because SetValue does not check it and
  // SetRange may have moved the limits.
  if (text.IsEqualTo(itsLastShownText)) {
    CheckRange(&good, itsValue);
    return itsValue;
  }
  double parsed = itsValue;
  ParseEntry(&parsed, &good);
  // While the field is the target the user may still be typing, so the value is stored but the
  // text is not rewritten. A failed entry stores nothing, and the previous value is returned with
  // ok false.
  if (good) SetValue(gCommandTarget != this, parsed);
  return itsValue;
}

void XDialogText::SetAndShowValue() { SetValue(true, itsValue); }

void XDialogText::SetValueFromParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                    double seconds) {
  // Whole seconds compose the date; a fraction is added to it.
  const double whole = std::floor(seconds);
  double time = MakeAbsoluteTime(year, month, day, hour, minute, int32_t(whole));
  // A result of 0 stays exactly 0; the fraction is added only to other times.
  if (time != 0) time += seconds - whole;
  SetValue(true, time);
}

bool XDialogText::GetValueParts(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                                double* seconds) {
  bool ok = true;
  // When the entry is unreadable or out of range, the parts come from the value stored before, and
  // the answer is false.
  const double value = GetValue(&ok);
  int32_t whole = 0;
  SplitAbsoluteTime(year, month, day, hour, minute, &whole, value);
  // SplitAbsoluteTime gives whole seconds only, so the fraction is taken from the value: 12
  // seconds with a value ending in .5 give 12.5. Using floor keeps the fraction positive for times
  // below zero too.
  if (seconds != nullptr) *seconds = whole + (value - std::floor(value));
  return ok;
}

void XDialogText::SetDashedFrame(bool dashed) {
  if ((itsDashedFrame != 0) == dashed) return;
  itsDashedFrame = dashed ? 1 : 0;
  Refresh();
}

// ---------------------------------------------------------------------------
// Styles and settings

namespace {
// Stores a flag; answers whether it changed.
bool StoreFlag(int32_t* field, int32_t value) {
  if (*field == value) return false;
  *field = value;
  return true;
}
}  // namespace

void XDialogText::SetShowMaximum(bool on) {
  // The text is written anew from the stored value, so an entry typed but not yet read through
  // GetValue is lost. The same holds for the style setters below that go through StoreFlag.
  if (StoreFlag(&itsShowMaximum, on ? 1 : 0)) SetValue(true, itsValue);
}
void XDialogText::SetPercentStyle(bool on) {
  if (StoreFlag(&itsPercentStyle, on ? 1 : 0)) SetValue(true, itsValue);
}
void XDialogText::SetSuffixStyleA(bool on) {
  if (StoreFlag(&itsSuffixStyleA, on ? 1 : 0)) SetValue(true, itsValue);
}
void XDialogText::SetPercentStyleKind(int32_t style) {
  if (StoreFlag(&itsPercentStyle, style)) SetValue(true, itsValue);
}
void XDialogText::SetSuffixStyleAKind(int32_t kind) {
  if (StoreFlag(&itsSuffixStyleA, kind)) SetValue(true, itsValue);
}
void XDialogText::SetUnitLabelMode(bool on) {
  // Rewrites no text and resets the display unit to 0, so SetDisplayUnit has to come after this
  // call.
  itsUnitLabelMode = on ? 1 : 0;
  itsDisplayUnit = 0;
}
void XDialogText::SetSuffixStyleB(bool on) {
  if (StoreFlag(&itsSuffixStyleB, on ? 1 : 0)) SetValue(true, itsValue);
}
void XDialogText::SetSuffixStyleC(bool on) {
  if (StoreFlag(&itsSuffixStyleC, on ? 1 : 0)) SetValue(true, itsValue);
}
void XDialogText::SetSuffixStyleD(bool on) {
  if (StoreFlag(&itsSuffixStyleD, on ? 1 : 0)) SetValue(true, itsValue);
}
void XDialogText::SetTimeSpanUnit(int32_t unit) {
  // The stored number is not converted: a value of 5 in the old unit is shown as 5 of the new one.
  // The limits stay as they are, too.
  if (StoreFlag(&itsTimeSpanUnit, unit)) SetValue(true, itsValue);
}
void XDialogText::SetDateStyle(bool on) {
  // Dates have their own check in ValidateEntry; the numeric one would add the integer rule and
  // the range message. Switching the style off does not turn the numeric check on again.
  if (on) SetNumeric(false);
  if (StoreFlag(&itsDateStyle, on ? 1 : 0)) SetValue(true, itsValue);
}
void XDialogText::SetByteSizeUnit(int32_t unit) {
  if (StoreFlag(&itsByteSizeUnit, unit)) SetValue(true, itsValue);
}

void XDialogText::SetDisplayUnit(int32_t unit, int32_t mode) {
  if (unit == itsDisplayUnit) return;
  if (mode == 2) {
    // Read before the unit changes, because ParseEntry takes a number without a unit word to be in
    // itsDisplayUnit. An unreadable entry gives the last stored value, which then replaces the
    // text.
    const double typed = GetValue(nullptr);
    itsDisplayUnit = unit;
    SetValue(true, typed);
  } else {
    itsDisplayUnit = unit;
    if (mode == 1) SetValue(true, itsValue);
  }
}

void XDialogText::SetDecimals(int32_t count, int32_t mode) {
  if (count == itsDecimals) return;
  if (mode == 2) {
    // Read under the old count, since the tolerance around the limits in ParseEntry depends on the
    // decimals.
    const double typed = GetValue(nullptr);
    itsDecimals = count;
    SetValue(true, typed);
  } else {
    itsDecimals = count;
    if (mode == 1) SetValue(true, itsValue);
  }
}

void XDialogText::SetNumeric(bool on) { itsNumeric = on ? 1 : 0; }
void XDialogText::SetIntegerOnly(bool on) { itsIntegerOnly = on ? 1 : 0; }
void XDialogText::SetRequiresDigits(bool on) { itsRequiresDigits = on ? 1 : 0; }
void XDialogText::SetQuietErrors(bool on) { itsQuietErrors = on ? 1 : 0; }
void XDialogText::SetRevertOnError(bool on) { itsRevertOnError = on ? 1 : 0; }
void XDialogText::SetAllowsEmpty(bool on) { itsAllowsEmpty = on ? 1 : 0; }
void XDialogText::SetLongRange(bool on) { itsLongRange = on ? 1 : 0; }
void XDialogText::SetSavedEnabled(bool enabled) { itsSavedEnabled = enabled ? 1 : 0; }

void XDialogText::RestoreEnabled() {
  // SetEnabled overwrites itsSavedEnabled. To disable a field for a while, call SetEnabled(false)
  // first and SetSavedEnabled(true) after it; in the other order this call finds nothing to
  // restore.
  if ((itsSavedEnabled != 0) != IsEnabled()) SetEnabled(itsSavedEnabled != 0);
}

// ---------------------------------------------------------------------------
// Reading and checking the entry

namespace {

// A plain ASCII entry without its blanks, as bytes: an entry with other
// characters is kOther. Trailing blanks and line ends go, then leading
// blanks: what the general path trims.
enum class PlainEntry { kBytes, kEmpty, kTooLong, kOther };

bool IsTrailingBlank(char16_t c) { return c == u' ' || c == 0 || c == u'\n' || c == u'\r'; }
bool IsLeadingBlank(char16_t c) { return c == u' ' || c == 0; }

// The entry's bytes land in the buffer of kPlainBuffer bytes; *number and
// *length give the trimmed part of them.
constexpr int32_t kPlainBuffer = 256;

// *hasNul tells whether a NUL lies among the bytes given (the number ends
// there).
PlainEntry ReadPlainEntry(std::u16string_view units, char* buffer, const char** number, size_t* length,
                          bool* hasNul) {
  // Of the four answers only kBytes sets *number and *length; for the others the caller must not
  // use them.
  const int32_t count = static_cast<int32_t>(units.size());
  if (count == 0) return PlainEntry::kEmpty;
  const char16_t* u = units.data();
  int32_t begin = 0, end = count;
  if (count <= kPlainBuffer) {
    // One pass copies the units and notes whether any lies beyond ASCII
    // (every typed number is short: this is the path that counts).
    char16_t seen = 0;
    bool nul = false;
    for (int32_t i = 0; i < count; ++i) {
      // ORing all units keeps each high bit that occurs, so one comparison after the loop tells
      // whether any unit was 0x80 or above. The narrowed bytes are then discarded.
      seen |= u[i];
      nul |= u[i] == 0;
      buffer[i] = static_cast<char>(u[i]);
    }
    if (seen >= 0x80) return PlainEntry::kOther;
    while (end > 0 && IsTrailingBlank(static_cast<unsigned char>(buffer[end - 1]))) --end;
    while (begin < end && IsLeadingBlank(static_cast<unsigned char>(buffer[begin]))) ++begin;
    if (end == begin) return PlainEntry::kEmpty;
    // The general path holds its bytes as a Pascal string of at most 255, and this path keeps the
    // same limit. It applies after trimming: 256 units with one trailing blank still pass.
    if (end - begin > 255) return PlainEntry::kTooLong;
    // Also set for a NUL among the blanks trimmed away (the look for it
    // then finds none).
    *hasNul = nul;
  } else {
    // An entry longer than the buffer is tested and trimmed in place and copied only afterwards,
    // when at most 255 units are left.
    for (int32_t i = 0; i < count; ++i)
      if (u[i] >= 0x80) return PlainEntry::kOther;
    while (end > 0 && IsTrailingBlank(u[end - 1])) --end;
    while (begin < end && IsLeadingBlank(u[begin])) ++begin;
    if (end == begin) return PlainEntry::kEmpty;
    if (end - begin > 255) return PlainEntry::kTooLong;
    for (int32_t i = begin; i < end; ++i) buffer[i - begin] = static_cast<char>(u[i]);
    *hasNul = true;  // not noted: looked for
    // The copy starts at the head of the buffer, so the bounds move from the entry's positions to
    // the buffer's.
    end -= begin;
    begin = 0;
  }
  *number = buffer + begin;
  *length = static_cast<size_t>(end - begin);
  return PlainEntry::kBytes;
}

}  // namespace

void XDialogText::ParseEntry(double* value, bool* ok) {
  bool localOk = true;
  bool& good = ok != nullptr ? *ok : localOk;
  good = true;
  // A number typed without a unit word counts as being in the field's own unit; CutUnitWords
  // overwrites these only when it finds a word.
  int32_t typedTime = itsTimeSpanUnit, typedBytes = itsByteSizeUnit, typedLength = itsDisplayUnit;
  unsigned char bytes[256];
  char plainBytes[kPlainBuffer];
  const char* digits = nullptr;
  size_t digitCount = 0;
  bool mayHoldNul = true;
  const bool styled = itsShowMaximum != 0 || itsPercentStyle != 0 || itsSuffixStyleA != 0 || itsSuffixStyleB != 0 ||
                      itsSuffixStyleC != 0 || itsSuffixStyleD != 0 || itsTimeSpanUnit != 0 ||
                      itsByteSizeUnit != 0 || itsUnitLabelMode != 0 || itsDateStyle != 0;
  // A field without suffixes or unit words holding plain ASCII (every typed
  // number) is read in place, without copying its text.
  const PlainEntry plain =
      styled ? PlainEntry::kOther : ReadPlainEntry(PeekUnits(), plainBytes, &digits, &digitCount, &mayHoldNul);
  if (plain == PlainEntry::kEmpty) {
    // Blanks alone count as empty as well. The empty value is written even when the entry is
    // refused, so callers must look at ok.
    good = itsMustNotBeEmpty == 0;
    if (value != nullptr) *value = itsEmptyValue;
    return;
  }
  if (plain == PlainEntry::kTooLong) {
    good = false;
    return;
  }
  if (plain == PlainEntry::kOther) {
    xCFStringHandler text;
    GetText(&text);
    text.TrimTrailing(true);
    if (itsShowMaximum != 0) {
      // The cuts are tried on a copy. If the word before the maximum is missing, the user has
      // removed that part, and the copy that lost its last word is dropped.
      xCFStringHandler cut(text);
      cut.RemoveLastWord(true);
      if (cut.CutAtResString(kSeparatorList, kMaximumWord, true, false)) text.Assign(&cut);
    }
    // A missing suffix is no error: "12" and "12%" both read as 12, without scaling to a fraction.
    // The suffixes below are optional in the same way.
    if (itsPercentStyle != 0) text.CutAtResString(kSeparatorList, kPercentSuffix, true, false);
    if (itsSuffixStyleA != 0) text.CutAtResString(kUnitList, kSuffixA, true, false);
    if (itsSuffixStyleB != 0) text.CutAtResString(kUnitList, kSuffixB, true, false);
    if (itsSuffixStyleC != 0) text.CutAtResString(kUnitList, kSuffixC, true, false);
    if (itsSuffixStyleD != 0) text.CutAtResString(kUnitList, kSuffixD, true, false);
    if (itsTimeSpanUnit != 0) CutUnitWords(&text, kTimeSpanWords, &typedTime);
    if (itsByteSizeUnit != 0) CutUnitWords(&text, kByteSizeWords, &typedBytes);
    if (itsUnitLabelMode != 0) CutUnitWords(&text, kLengthWords, &typedLength);

    if (itsDateStyle != 0) {
      // A date leaves here, so neither the absolute limits nor the field's own limits apply to it;
      // CheckRange skips dates as well.
      const double date = text.GetDate(kShortDateStyle, &good);
      if (value != nullptr) *value = date;
      return;
    }
    // Leading blanks go as characters (space and no-break space), before the
    // text becomes bytes, so that no multi-byte character is cut.
    text.TrimLeading(false);
    if (text.GetLength() == 0) {
      good = itsMustNotBeEmpty == 0;
      if (value != nullptr) *value = itsEmptyValue;
      return;
    }
    const host::UnicodeString& units = text.GetCFString();
    const int32_t length = units.Length();
    // 255 is the largest length the leading byte of a Pascal string can hold, and bytes has room
    // for exactly that byte and 255 more.
    bool ascii = length <= 255;
    for (int32_t i = 0; ascii && i < length; ++i) ascii = units.Units()[i] < 0x80;
    if (ascii) {
      // Plain ASCII (every typed number) is its own UTF-8.
      bytes[0] = static_cast<unsigned char>(length);
      for (int32_t i = 0; i < length; ++i) bytes[i + 1] = static_cast<unsigned char>(units.Units()[i]);
    } else if (!text.GetPascalString(bytes, host::TextEncoding::kUTF8)) {
      // Longer than a number can be written: unreadable, not empty.
      good = false;
      return;
    }
    digits = reinterpret_cast<const char*>(bytes + 1);
    digitCount = bytes[0];
  }
  // A run of signs leaves only its last sign.
  auto isSign = [](char c) { return c == '+' || c == '-'; };
  // "+-5" becomes "-5", and so does "--5": the signs are not multiplied. The loop stops once the
  // second character is no sign.
  while (digitCount >= 2 && isSign(digits[0]) && isSign(digits[1])) {
    ++digits;
    --digitCount;
  }
  // The number ends at a NUL, as the Pascal-string reading has it.
  if (const void* nul = mayHoldNul ? std::memchr(digits, 0, digitCount) : nullptr)
    digitCount = static_cast<size_t>(static_cast<const char*>(nul) - digits);
  double number = 0;
  // Text that is no number leaves *value untouched.
  if (!ParseNumberToken(digits, digitCount, &number)) {
    good = false;
    return;
  }
  // A length is converted only if no other style is on, and a duration goes before a byte size, as
  // in AppendValueText. The tolerance below passes through the same conversion.
  auto convert = [&](double v) {
    if (itsUnitLabelMode != 0 && itsPercentStyle == 0 && itsSuffixStyleA == 0 && itsSuffixStyleB == 0 &&
        itsSuffixStyleC == 0 && itsSuffixStyleD == 0 && itsDateStyle == 0 && itsTimeSpanUnit == 0 &&
        itsByteSizeUnit == 0) {
      if (typedLength != 0) v = ConvertLength(typedLength, kLengthPoint, v);
    } else if (itsTimeSpanUnit != 0) {
      if (typedTime != itsTimeSpanUnit) v = ConvertTimeSpan(typedTime, itsTimeSpanUnit, v);
    } else if (itsByteSizeUnit != 0) {
      if (typedBytes != itsByteSizeUnit) v = ConvertByteSize(typedBytes, itsByteSizeUnit, v);
    }
    return v;
  };
  const double converted = convert(number);
  // Rounding to 10 decimals removes the residue of the conversion. A number that needed no
  // conversion keeps its typed digits.
  if (converted != number) number = RoundToDecimals(10, converted);
  static constexpr double kTenths[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12};
  // One step of the last decimal shown: 0.01 for two decimals, 1 for none. The table covers up to
  // 12 decimals, and pow the rest.
  const double step = itsDecimals <= 0  ? 1
                      : itsDecimals <= 12 ? kTenths[itsDecimals]
                                          : std::pow(10.0, -itsDecimals);
  // Just under one step, so an entry that differs from a limit only by the rounding of its text
  // counts as the limit. With two decimals and a maximum of 100, 100.005 becomes 100, while 100.01
  // stays and is refused. Entries that close on the inner side move to the limit too.
  const double tolerance = convert(0.999999 * step);
  if (IsWithinTolerance(number, itsMinimum, tolerance))
    number = itsMinimum;
  else if (IsWithinTolerance(number, itsMaximum, tolerance))
    number = itsMaximum;
  const bool longRange = itsLongRange != 0;
  // Written as a negated "within", so that a NaN, which fails every comparison, is refused too.
  if (!(number >= AbsoluteLimit(longRange, false) && number <= AbsoluteLimit(longRange, true))) {
    good = false;
    return;
  }
  if (value != nullptr) *value = number;
  // Outside the field's own limits the number has already been written, and only ok tells of the
  // failure. GetValue relies on ok and does not store it.
  if (number < itsMinimum || number > itsMaximum) good = false;
}

void XDialogText::CheckRange(bool* ok, double value) {
  // Can only turn a true answer into false: a failure found earlier stays, and a null ok makes the
  // call do nothing.
  if (ok == nullptr || itsDateStyle != 0 || !*ok) return;
  const bool longRange = itsLongRange != 0;
  if (!(value >= AbsoluteLimit(longRange, false) && value <= AbsoluteLimit(longRange, true)) ||
      value < itsMinimum || value > itsMaximum)
    *ok = false;
}

bool XDialogText::ValidateEntry() {
  xCFStringHandler text;
  GetText(&text);
  // Comes before the other rules, so with itsAllowsEmpty set an empty entry passes even if digits
  // or a non-empty text are required.
  if (itsAllowsEmpty != 0 && text.GetLength() == 0) return true;
  if (itsDateStyle != 0) {
    bool ok = true;
    double value = 0;
    ParseEntry(&value, &ok);
    if (!ok) {
      ReportEntryError(kEntryErrorNotADate, nullptr, nullptr);
      return false;
    }
  }
  // Looks at the text as shown, suffixes included, so a digit from 1 to 9 anywhere in it satisfies
  // the rule.
  if (itsRequiresDigits != 0 && !HasDigitOneToNine(text.GetCFString().ToUTF8())) {
    ReportEntryError(kEntryErrorNoDigits, nullptr, nullptr);
    return false;
  }
  if (itsMustNotBeEmpty != 0 && text.GetLength() == 0) {
    ReportEntryError(kEntryErrorEmpty, nullptr, nullptr);
    return false;
  }
  // A maximum length of 0 or less admits only empty text. The count covers the whole text, with
  // suffixes and unit words.
  if (CountCharacters(text) > std::max(itsMaximumLength, 0)) {
    xCFStringHandler limit;
    limit.SetEmptyString();
    limit.AppendNumber(GetDefaultDecimals(), true, itsMaximumLength);
    ReportEntryError(kEntryErrorTooLong, &limit, nullptr);
    return false;
  }
  if (itsNumeric != 0) {
    bool ok = true;
    // The parsed value serves only this check. Storing it is left to GetValue, so a successful
    // validation does not change itsValue.
    double value = 0;
    ParseEntry(&value, &ok);
    // With itsIntegerOnly set, 3 passes and 3.5 fails, and the fraction is reported with the same
    // message as an entry out of range or unreadable.
    if (ok && (itsIntegerOnly == 0 || value == std::floor(value))) return true;
    if (itsRangeInMessage != 0) {
      xCFStringHandler low, high;
      low.SetEmptyString();
      high.SetEmptyString();
      // The limits are written in the field's own style, so the message shows them the way the
      // user would type them.
      AppendValueText(&low, itsMinimum, false);
      AppendValueText(&high, itsMaximum, false);
      ReportEntryError(kEntryErrorOutOfRange, &low, &high);
    } else {
      ReportEntryError(kEntryErrorNotANumber, nullptr, nullptr);
    }
    return false;
  }
  return true;
}

void XDialogText::ReportEntryError(int32_t code, const xCFStringHandler* first, const xCFStringHandler* second) {
  // With the whole entry selected, the next character typed replaces it.
  SelectAllText(true);
  if (itsQuietErrors == 0 && code > 0) {
    xCFStringHandler message = ResText(kEntryErrorList, code);
    const host::UnicodeString none = host::UnicodeString::FromUTF8("");
    // With no first argument ^1 is replaced by nothing, so the placeholder does not appear in the
    // alert. ^2 is only looked for when there is a first argument.
    message.ReplaceAll(host::UnicodeString::FromUTF8("^1"), first != nullptr ? first->GetCFString() : none, false);
    if (first != nullptr)
      message.ReplaceAll(host::UnicodeString::FromUTF8("^2"), second != nullptr ? second->GetCFString() : none,
                         false);
    RunAlertDialog(kAlertKindCritical, &message, nullptr, nullptr, nullptr, nullptr);
  } else {
    Beep();
  }
  // Done after the alert, so the refused text stays visible while the message is read.
  // ValidateEntry still answers false for this attempt.
  if (itsRevertOnError != 0) SetValue(true, itsLastAcceptedValue);
}

// ---------------------------------------------------------------------------
// Target, keys and enabling

bool XDialogText::BecomeTarget() {
  if (!IsActive()) return false;
  return CMLTEText::BecomeTarget();
}

bool XDialogText::ResignTarget() {
  // ValidateEntry stands last because it may raise an alert: a field that is hidden, inactive or
  // being destroyed gives up the target without one. Answering false keeps the target here.
  if (IsShownOnScreen() && itsAlive != 0 && IsActive() && ValidatesEntries() && !ValidateEntry()) return false;
  return CMLTEText::ResignTarget();
}

bool XDialogText::DoCommand(CommandNumber command, void* argument) { return CMLTEText::DoCommand(command, argument); }

void XDialogText::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key != nullptr && IsFrontmost()) {
    const uint16_t c = key->firstCharacter;
    if (c == kCharEnter || c == kCharTab || c == kCharReturn || c == kCharBackTab) {
      // These keys go up the chain instead of into the text. Without a supervisor they are
      // swallowed.
      if (itsSupervisor != nullptr) itsSupervisor->DoKeyDown(key, modifiers);
      return;
    }
  }
  CMLTEText::DoKeyDown(key, modifiers);
}

bool XDialogText::ClickTakesTarget() {
  if (!CMLTEText::ClickTakesTarget() || !IsEnabled()) return false;
  IntRect aperture;
  GetAperture(&aperture);
  const bool apertureEmpty = aperture.right <= aperture.left || aperture.bottom <= aperture.top;
  // A field clipped away entirely takes no click, unless a CPanorama encloses it directly.
  return !apertureEmpty || IsKindOf<CPanorama>(itsEnclosure);
}

bool XDialogText::AcceptsKey(uint16_t character, uint16_t keyCode) {
  // Enter, Return and the backspace character (the host's Backspace types
  // DEL).
  if (character == kCharEnter || character == kCharReturn || character == 8 || character == kCharBackspace)
    return true;
  // The editing and cursor keys pass in every style, ahead of the character filter below.
  switch (keyCode) {
    case host::kKeyHome:
    case host::kKeyPageUp:
    case host::kKeyForwardDelete:
    case host::kKeyEnd:
    case host::kKeyPageDown:
    case host::kKeyLeftArrow:
    case host::kKeyRightArrow:
    case host::kKeyDownArrow:
    case host::kKeyUpArrow:
    case host::kKeyDelete:
      return true;
    default:
      break;
  }
  // Only the percent style filters characters: a letter is refused there and accepted in the other
  // styles.
  if (itsPercentStyle == 0) return true;
  return character == ' ' || (character >= '0' && character <= '9') || character == ',' || character == '.' ||
         character == '%' || character == '-';
}

void XDialogText::SetEnabled(bool enabled) {
  if (enabled == IsEnabled()) return;
  if (enabled) {
    SetMouseSensitive(true);
    SetClickTakesTarget(true);
    SetIsTabTarget(true);
  } else {
    SetMouseSensitive(false);
    SetClickTakesTarget(false);
    SetIsTabTarget(false);
    // The target moves on before the pane is disabled. If SelectFirstTarget leaves it here, the
    // supervisor itself takes it, so keys do not go on to a disabled field.
    if (gCommandTarget == this && itsSupervisor != nullptr) {
      itsSupervisor->SelectFirstTarget();
      if (gCommandTarget == this) itsSupervisor->BecomeTarget();
    }
  }
  CMLTEText::SetEnabled(enabled);
  // Makes this state the one RestoreEnabled returns to, until SetSavedEnabled says otherwise.
  itsSavedEnabled = enabled ? 1 : 0;
  Refresh();
}

bool XDialogText::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return true;
  // The frame is drawn outside itsFrame: FieldRect reaches 2 beyond it and the dashed outline a
  // further 0.5. The margin of 6 keeps that part within the bounds.
  const IntRect grown{itsFrame.top - 6, itsFrame.left - 6, itsFrame.bottom + 6, itsFrame.right + 6};
  ClipToEnclosure(grown, bounds);
  return true;
}

// ---------------------------------------------------------------------------
// Drawing

host::Rect XDialogText::FieldRect() {
  host::Rect r = Grown(GetFrameCGRect(), 2);
  // With the height cut by the same 1, only the lower edge moves: y 8 and height 24 become y 9 and
  // height 23, and the top stays at 32.
  r.y += 1;
  r.height -= 1;
  return r;
}

void XDialogText::FillFieldBackground(host::GraphicsContext* context, const host::Rect& r, bool growForCustom) {
  host::Rect back = r;
  const bool leopardToLion = gSystemVersion >= 10.5 && gSystemVersion < 10.8;
  // The fill stops short of the top of the field's rectangle, by 2 on systems from 10.5 up to but
  // not including 10.8, and by 1 on others.
  back.height -= leopardToLion ? 2 : 1;
  if (growForCustom) back = Grown(back, 1);
  ThemeRGBA colour;
  if (HasBackgroundColors()) {
    colour = Of16(GetBackgroundColor(IsEnabled() || GetDrawsEnabled() != 0));
  } else {
    AppearanceState state;
    FillAppearanceStateForPane(&state, this);
    GetThemeColor(kThemeColorTextBackground, &colour, &state);
  }
  // The fill is opaque whatever alpha the colour carries.
  context->SetFillColor(host::RGBA{colour.red, colour.green, colour.blue, 1.0});
  context->FillRect(back);
}

void XDialogText::DrawContent(const IntRect& rect) {
  const host::Rect r = FieldRect();
  host::GraphicsContext* context = BeginDrawing();
  // Without a context the background and frame are left out, but the text below is still drawn.
  if (context != nullptr) {
    AppearanceState state;
    FillAppearanceStateForPane(&state, this);
    ThemeColorTable table;
    BuildThemeColors(&table, &state);
    // The dash pattern, line width and colours set below must not reach later drawing, so the
    // state is restored before the context is given back.
    context->SaveGState();
    // Filled before the frame and the focus ring, which would otherwise be painted over.
    FillFieldBackground(context, r, false);
    const bool enabled = IsEnabled();
    if (enabled && IsActive()) {
      state.controlState = 1;
      DrawEditTextFrame(context, r, &state);
      if (gCommandTarget == this) DrawFocusRing(context, r, &state);
    } else {
      state.controlState = 0;
      DrawEditTextFrame(context, r, &state);
      // The dashes mark a disabled field only; one that is enabled in an inactive window gets the
      // plain frame.
      if (!enabled && itsDashedFrame != 0) {
        const double dash[2] = {2, 2};
        context->SetLineDash(0, dash, 2);
        ThemeRGBA ink = table.text;
        ink.alpha *= 0.25;
        Stroke(context, Grown(r, 0.5), ink);
      }
    }
    context->RestoreGState();
    EndDrawing(context);
  }
  // Drawn last, over the background just filled. A disabled field shows its text only when
  // GetDrawsEnabled is non-zero.
  if (IsEnabled() || GetDrawsEnabled() != 0) CMLTEText::DrawContent(rect);
}
