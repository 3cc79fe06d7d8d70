// Number, date, duration, byte-size and measure texts of xCFStringHandler.
#include "foundation/NumberTexts.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/AppCore.h"
#include "foundation/Numbers.h"
#include "foundation/ScaledNumbers.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"

// Maps a unit code to its entry in a string list. An unknown code yields an empty reference, which
// AppendWord skips.
ResStringRef LengthUnitName(int32_t unit) {
  switch (unit) {
    case 1: return {3004, 4};
    case 2: return {3004, 3};
    case 3: return {3004, 5};
    case 4: return {3004, 6};
    case 5: return {3004, 13};
    default: return {};
  }
}

// Codes 1 to 4 stand for seconds, minutes, hours and days, as AppendDuration and
// AppendDurationParts use them.
ResStringRef DurationUnitWord(int32_t unit) {
  switch (unit) {
    case 1: return {3004, 8};
    case 2: return {3004, 23};
    case 3: return {3004, 25};
    case 4: return {3004, 29};
    default: return {};
  }
}

// AppendByteSize adds 1 to the code for each division by the step, so the codes must stay
// consecutive and in rising order of size.
ResStringRef ByteSizeUnitWord(int32_t unit) {
  switch (unit) {
    case 1: return {3004, 21};
    case 2: return {3004, 7};
    case 3: return {3004, 18};
    case 4: return {3004, 19};
    case 5: return {3004, 20};
    default: return {};
  }
}

double ByteSizeStep() {
  // A version of 0 has not been read (or the system has none): current units.
  return (gSystemVersion > 0 && gSystemVersion < 10.06) ? 1024.0 : 1000.0;
}

// ---------------------------------------------------------------------------
// Reading numbers

double xCFStringHandler::GetDoubleValue() const { return itsText.ToDouble(); }

// Returns 0 both for a text that is zero and for one that cannot be converted or parsed; callers
// cannot tell these apart from the result.
double xCFStringHandler::GetNumber() const {
  Str255 text;
  if (!GetPascalString(text, host::kAppTextEncoding)) return 0;
  double value = 0;
  if (!PStrToNumber(&value, text)) return 0;
  return value;
}

double xCFStringHandler::GetNthNumber(int32_t n) const {
  Str255 text;
  if (!GetPascalString(text, host::TextEncoding::kUTF8)) return 0;
  return double(GetNthNumberInPStr(text, n));
}

// Reads the longest run of digits within the first 255 characters; "12 ab 345 678" gives 345,
// since a later run of equal length does not replace the earlier one. Without any digit the result
// is 0.
double xCFStringHandler::GetDigitRunValue(int32_t count, bool* wholeText) const {
  if (wholeText) *wholeText = false;
  if (IsEmpty()) return 0;
  // The text as a Pascal string: characters without a form in the
  // application text encoding cannot be digits, so they stand as '?'.
  unsigned char bytes[255];
  const int32_t n = std::min<int32_t>(GetLength(), 255);
  for (int32_t i = 0; i < n; ++i) {
    char16_t c = itsText.At(i);
    // One byte is written for each character, so positions and run lengths in bytes match those of
    // the text and can be compared with GetLength below.
    bytes[i] = c < 0x80 ? static_cast<unsigned char>(c) : static_cast<unsigned char>('?');
  }
  int32_t bestStart = -1, bestLength = 0;
  for (int32_t i = 0; i < n;) {
    if (bytes[i] < '0' || bytes[i] > '9') {
      ++i;
      continue;
    }
    int32_t j = i;
    while (j < n && bytes[j] >= '0' && bytes[j] <= '9') ++j;
    if (j - i > bestLength) bestStart = i, bestLength = j - i;
    i = j;
  }
  if (bestStart < 0) return 0;
  int32_t used = bestLength;
  // With count = 3, a run 1234567 is cut to its first 4 digits and gives 1234. A count below 1
  // uses the whole run.
  if (count >= 1 && bestLength > count + 1) used = count + 1;
  double value = 0;
  for (int32_t k = 0; k < used; ++k) value = value * 10 + (bytes[bestStart + k] - '0');
  // Compares the uncut run with the full text length, so cutting by count does not matter here,
  // while a text longer than 255 characters never qualifies.
  if (wholeText) *wholeText = bestLength == GetLength();
  return value;
}

// ---------------------------------------------------------------------------
// Writing numbers

void xCFStringHandler::SetNumberWithFormat(int32_t decimals, double value) {
  static const char* const kFormats[11] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f",
                                           "%.6f", "%.7f", "%.8f", "%.9f", "%.10f"};
  Clear();
  // Decimals outside 0 to 10 fall back to "%f", which writes six places.
  const char* format = (decimals >= 0 && decimals <= 10) ? kFormats[decimals] : "%f";
  // The first call only measures; the buffer then gets one byte more for the terminating 0, which
  // is dropped again by the resize.
  const int needed = std::snprintf(nullptr, 0, format, value);
  if (needed <= 0) return;
  std::string text(size_t(needed) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, value);
  text.resize(size_t(needed));
  // The C library writes the C locale's decimal point; the text always uses '.'.
  const char* point = std::localeconv()->decimal_point;
  if (point && *point && std::strcmp(point, ".") != 0) {
    // The locale's point may be several bytes long, so it is replaced as a string. These formats
    // write no grouping marks, so at most one point can occur.
    const size_t at = text.find(point);
    if (at != std::string::npos) text = text.substr(0, at) + '.' + text.substr(at + std::strlen(point));
  }
  AppendCString(text.c_str());
}

void xCFStringHandler::AppendNumber(int32_t decimals, bool localeSeparator, double value) {
  Str255 text;
  FormatNumberPStr(text, decimals, localeSeparator, value);
  AppendPString(text);
}

// Pads on the left up to width; a longer number is not cut. Width -1 derives the width from
// maximum: 250 gives 3, so 7 with fill '0' becomes 007. With -1 and no positive maximum nothing is
// padded.
void xCFStringHandler::AppendPaddedInteger(double value, int32_t width, int32_t maximum, char16_t fill) {
  Str255 number;
  FormatNumberPStr(number, 0, false, value);
  xCFStringHandler text;
  if (number[0] == 0) {
    text.AppendCString("0");
  } else {
    text.AppendPString(number);
  }
  if (width == -1 && maximum > 0) {
    width = maximum < 10 ? 1 : maximum < 100 ? 2 : maximum < 1000 ? 3 : maximum < 10000 ? 4 : maximum < 100000 ? 5 : 6;
  }
  width = std::min(width, 255);
  if (width > text.GetLength()) {
    std::u16string padding(size_t(width - text.GetLength()), fill);
    AppendCFString(host::UnicodeString::FromUTF16(padding.data(), padding.size()));
  }
  Append(&text);
}

// The number is formatted in a separate handler and then appended, so the formatter never touches
// the text already here.
void xCFStringHandler::AppendFormattedNumber(const NumberFormat* format, bool clear, double value) {
  if (clear) Clear();
  xCFStringHandler text;
  FormatByNumberFormat(&text, format, false, value);
  Append(&text);
}

// ---------------------------------------------------------------------------
// Dates and times

static host::DateStyle DateStyleOf(int32_t style) {
  // Any style other than 1 or 2 means the short form. AppendDate and GetDate share this mapping,
  // so both use the same form for a given style.
  return style == 2 ? host::DateStyle::kMedium : style == 1 ? host::DateStyle::kFull : host::DateStyle::kShort;
}

void xCFStringHandler::AppendDate(int32_t style, double date) {
  AppendCFString(host::FormatLocaleDate(date, DateStyleOf(style)));
}

// Use ok to tell a parsed date of 0 from an empty or unreadable text, which also returns 0.
double xCFStringHandler::GetDate(int32_t style, bool* ok) const {
  if (ok) *ok = false;
  if (IsEmpty()) return 0;
  double date = 0;
  if (!host::ParseLocaleDate(itsText, DateStyleOf(style), &date)) return 0;
  if (ok) *ok = true;
  return date;
}

void xCFStringHandler::AppendTime(bool withSeconds, double time) {
  AppendCFString(host::FormatLocaleTime(time, withSeconds));
}

// ---------------------------------------------------------------------------
// Durations, sizes and measures

static void AppendWord(xCFStringHandler* text, ResStringRef word) {
  // Callers add the space before the word themselves, so an unknown unit leaves a number with a
  // trailing space.
  if (word.listId != 0) text->AppendResString(word.listId, word.index);
}

// Writes one value in the largest unit that fits: 5400 seconds becomes 1.5 in unit 3. A zeroUnit
// other than 0 picks the unit shown for exactly zero. Negative durations stay in seconds.
void xCFStringHandler::AppendDuration(int32_t decimals, int32_t zeroUnit, double seconds) {
  if (seconds == 0 && zeroUnit != 0) {
    AppendNumber(0, true, 0);
    AppendSpace();
    AppendWord(this, DurationUnitWord(zeroUnit));
    return;
  }
  int32_t unit;
  double value;
  if (seconds < 60) {
    unit = 1, value = seconds;
  } else if (seconds / 60 < 60) {
    unit = 2, value = seconds / 60;
  } else if (seconds / 3600 < 24) {
    unit = 3, value = seconds / 3600;
  } else {
    unit = 4, value = seconds / 86400;
  }
  // Decimals of -1 mean automatic: none for seconds, one for the larger units.
  if (decimals == -1) decimals = unit == 1 ? 0 : 1;
  AppendNumber(decimals, true, value);
  AppendSpace();
  AppendWord(this, DurationUnitWord(unit));
}

// Splits the duration into whole parts: 93784 seconds gives 1 day, 2 hours, 3 minutes and 4
// seconds. Parts that are zero are left out, so a duration of 0 writes nothing. The result tells
// whether a part of a minute or more was written.
bool xCFStringHandler::AppendDurationParts(bool roundUp, int32_t decimals, double seconds) {
  bool wrote = false;
  auto part = [&](double count, int32_t unit) {
    if (wrote) AppendSpace();
    AppendNumber(0, true, count);
    AppendSpace();
    AppendWord(this, DurationUnitWord(unit));
    wrote = true;
  };
  static constexpr double kSpans[3] = {86400, 3600, 60};
  static constexpr int32_t kUnits[3] = {4, 3, 2};
  for (int k = 0; k < 3; ++k) {
    if (seconds >= kSpans[k]) {
      double whole = std::floor(seconds / kSpans[k]);
      part(whole, kUnits[k]);
      seconds -= whole * kSpans[k];
    }
  }
  const bool larger = wrote;
  if (seconds > 0) {
    double whole = std::trunc(seconds);
    // Lets a duration below one second show as 1 instead of vanishing; after a larger part, a
    // fraction is simply dropped.
    if (!larger && roundUp && whole < 1) whole = 1;
    if (whole > 0) {
      if (wrote) AppendSpace();
      AppendNumber(decimals, true, whole);
      AppendSpace();
      AppendWord(this, DurationUnitWord(1));
    }
  }
  return larger;
}

void xCFStringHandler::AppendByteSize(int32_t decimals, int32_t zeroUnit, bool withUnit, double bytes) {
  if (bytes == 0 && zeroUnit != 0) {
    AppendNumber(0, true, 0);
    if (withUnit) {
      AppendSpace();
      AppendWord(this, ByteSizeUnitWord(zeroUnit));
    }
    return;
  }
  const double step = ByteSizeStep();
  int32_t unit = 1;
  double value = bytes;
  // Stops at unit 5 however large the value. With a step of 1000, 2500000 bytes end as 2.5 in unit
  // 3.
  while (unit < 5 && value >= step) {
    value /= step;
    ++unit;
  }
  // Automatic decimals: none for the two smallest units, one from unit 3 up.
  if (decimals == -1) decimals = unit <= 2 ? 0 : 1;
  AppendNumber(decimals, true, value);
  if (withUnit) {
    AppendSpace();
    AppendWord(this, ByteSizeUnitWord(unit));
  }
}

void xCFStringHandler::AppendUnitName(int32_t unit) { AppendWord(this, LengthUnitName(unit)); }

void xCFStringHandler::AppendMeasure(int32_t unit, int32_t decimals, bool convert, bool withName, double value) {
  // Conversion starts from points. A unit of 0 or less leaves the value unconverted and, below,
  // unnamed.
  if (convert && unit > 0) value = ConvertLength(kLengthPoint, unit, value);
  AppendNumber(decimals, true, value);
  if (withName && unit > 0) {
    AppendSpace();
    AppendUnitName(unit);
  }
}

// nameMode 1 names the unit after both values, 2 only after the second, and any other value after
// neither.
void xCFStringHandler::AppendMeasurePair(int32_t unit, int32_t decimals, bool convert, int32_t nameMode,
                                         bool emptyCheck, double first, double second) {
  // Both values must be zero or less for the placeholders; a pair of 0 and 5 is still written as
  // numbers. Placeholders carry no unit name.
  const bool empty = emptyCheck && first <= 0 && second <= 0;
  if (empty) {
    AppendResString(kResEmptyPairPlaceholder.listId, kResEmptyPairPlaceholder.index);
  } else {
    AppendMeasure(unit, decimals, convert, nameMode == 1, first);
  }
  AppendSpace();
  AppendResString(kResPairSeparator.listId, kResPairSeparator.index);
  AppendSpace();
  if (empty) {
    AppendResString(kResEmptyPairPlaceholder.listId, kResEmptyPairPlaceholder.index);
  } else {
    AppendMeasure(unit, decimals, convert, nameMode == 1 || nameMode == 2, second);
  }
}
