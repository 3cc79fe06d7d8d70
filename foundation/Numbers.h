// The program's own rules for turning numbers into text and back, its
// rounding functions, the tolerance of 1e-10 under which two reals count as
// equal, angle normalisation, and unit conversions.
//
// Every number written to a document, settings file or export goes through
// FormatNumberPStr / FormatNumberCStr (fixed decimals, then trailing zeros
// trimmed, '.' as separator unless the locale separator is asked for); every
// number read back goes through CStrToNumber. Both are independent of the C
// locale.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

// Tolerance under which two reals count as equal.
inline constexpr double kNearlyEqualTolerance = 1e-10;

// Whether the two reals lie within the tolerance of each other (at most
// that far apart); false when either is not a number. Every near-equality
// test of the program goes through it.
inline bool IsNearlyEqual(double a, double b, double tolerance = kNearlyEqualTolerance) {
  return std::fabs(a - b) <= tolerance;
}

// ---------------------------------------------------------------------------
// Separator and number text

// Decimals used when a caller passes -1 (4 at start).
void SetDefaultDecimals(int32_t n);
int32_t GetDefaultDecimals();

// With c != -1 stores c (only ',' or '.' are accepted); with -1 takes the
// current locale's decimal separator when it is a single ',' or '.'.
// True when the stored separator changed.
bool UpdateDecimalSeparator(int32_t c);
char GetDecimalSeparator();

// Buffer sizes: C texts need 256 bytes, Pascal texts a Str255.
inline constexpr int32_t kNumberTextSize = 256;

// The value with the given decimals (-1: the default decimals) in fixed
// notation ("%.Nf" for 0 to 10 decimals, "%f" otherwise), always with '.'.
// At most 255 bytes and a terminator; an out-of-range value gives its sign
// and digits cut to fit.
void NumberToCStr(char* out, int32_t decimals, double value);

// The canonical number text: -0 treated as 0, trailing zeros and a trailing
// separator removed, "-0" becomes "0". With useLocaleSeparator the stored
// decimal separator replaces '.'.
void FormatNumberPStr(unsigned char* out, int32_t decimals, bool useLocaleSeparator, double value);
void FormatNumberCStr(char* out, int32_t decimals, bool useLocaleSeparator, double value);
// The canonical number text with '.' written straight into out, which has
// room for kNumberTextSize - 1 bytes; nothing else is written (no length, no
// terminator). Answers the length. Writers of streams put numbers into their
// buffers with it.
int32_t PutNumberText(char* out, int32_t decimals, double value);

// Parses in place: every ',' in the caller's buffer becomes '.'; leading
// blanks and signs (the last one decides), trailing '.' and blanks are
// skipped; the rest must be digits and '.'. Only zeros and points give 0 and
// true; any other text is true only when its value is not 0. The value is
// stored only when the result is true.
bool CStrToNumber(char* text, double* value);
// CStrToNumber on the length bytes at text (no terminator needed; every ','
// among them becomes '.'). Readers of streams parse their tokens with it.
bool ParseNumberText(char* text, size_t length, double* value);
// The value CStrToNumber gives for the length bytes at text, reading a ','
// as a '.' and changing nothing: readers parse tokens in their buffers.
bool ParseNumberToken(const char* text, size_t length, double* value);

// The powers of ten that are exact doubles.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The plainest number text, an optional '-', digits and perhaps a '.' with
// more digits (19 digits at most, their integer at most 2^53), read from
// [text, end): answers where it stops, with its value, or null when the text
// there does not have that form. The value is the one CStrToNumber gives for
// the same characters: the integer over a power of ten, both exact doubles,
// divided once, is the nearest double to the text. Readers use it to parse
// numbers as they find them in their buffers.
inline const char* ParsePlainNumber(const char* text, const char* end, double* value) {
  const char* p = text;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  const char* const first = p;
  uint64_t mantissa = 0;
  while (p < end && static_cast<unsigned>(*p - '0') < 10)
    mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  int64_t digits = p - first;
  int64_t decimals = 0;
  if (p < end && *p == '.') {
    const char* const point = ++p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10)
      mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = p - point;
    if (decimals == 0) return nullptr;  // a point last: the full rule trims it
    digits += decimals;
  }
  if (digits == 0 || digits > 19 || mantissa > (uint64_t(1) << 53)) return nullptr;
  double v = static_cast<double>(mantissa);
  if (decimals > 0) v /= kExactPowersOfTen[decimals];
  *value = negative && mantissa != 0 ? -v : v;  // "-0" is 0
  return p;
}
// CStrToNumber on a copy of a Pascal string.
bool PStrToNumber(double* value, const unsigned char* text);

// The value formatted with n decimals and parsed back (the value itself when
// that fails).
double RoundToDecimals(int32_t n, double value);

// The value with 0 decimals right-aligned in a field of the given width (at
// most 255), padded with '0' (mode 0) or blanks (mode 1) on the left; a sign
// is not moved in front of the padding. Pascal string out.
void FormatIntegerPadded(unsigned char* out, int32_t width, int32_t mode, double value);

// Value of the run of digits reached from the first character by moving
// n - 1 times to the next number (past the current digits and the non-digits
// after them). Asking past a number that ends the text gives that number; a
// text whose last non-digits end it gives 0, as does a position on no digit.
// Values beyond int64 are clamped.
int64_t GetNthNumberInPStr(const unsigned char* text, int32_t n);

// (value div 10^(position-1)) mod 10^count; 0 when any argument is <= 0.
int64_t GetDecimalDigits(int64_t value, int32_t position, int32_t count);
// The value with its count decimal digits from position on (1 = units)
// replaced by digits; 0 when position or count is <= 0.
int64_t SetDecimalDigits(int64_t digits, int64_t value, int32_t position, int32_t count);

inline int64_t IntToLong(int32_t v) {
  return v;
}
inline bool IsDigitChar(int c) {
  return c >= '0' && c <= '9';
}

// ---------------------------------------------------------------------------
// Rounding: an exact half goes to the lower integer (2.5 -> 2, -2.5 -> -3,
// -0.5 -> -1). Results outside the integer type are clamped; NaN gives 0.

// The rule for a value whose truncation fits Int and is exact, as are the
// floor and value - floor (the inline paths below check their ranges).
template <class Int>
inline Int RoundHalfDownWithin(double value) {
  Int f = static_cast<Int>(value);
  if (static_cast<double>(f) > value) --f;
  return value - static_cast<double>(f) > 0.5 ? f + 1 : f;
}
// Values off the inline path of RoundToInt: NaN, infinities and magnitudes
// of 2^31 - 1 and more, clamped.
int32_t RoundLargeToInt(double value);
// Inline, as the canvas rounds every handle position at each check.
inline int32_t RoundToInt(double value) {
  if (value > -2147483648.0 && value < 2147483647.0) return RoundHalfDownWithin<int32_t>(value);
  return RoundLargeToInt(value);
}
// Values off the inline path of RoundToLong: NaN, infinities, magnitudes of
// 2^53 and more (all integral already), clamped.
int64_t RoundLargeToLong(double value);
// Inline, as the growth of screen dots rounds two million centres a round
// (below 2^53 in magnitude).
inline int64_t RoundToLong(double value) {
  if (value > -9007199254740992.0 && value < 9007199254740992.0) return RoundHalfDownWithin<int64_t>(value);
  return RoundLargeToLong(value);
}
int64_t RoundNonNegativeToLong(double value);
// Nearest multiple of 0.5, exact quarters going down.
double RoundToHalfStep(double value);
// Nearest value of the form n + 0.5.
double RoundToPixelCenter(double value);
// Integral values unchanged; otherwise mode 0 toward zero, 1 away from zero,
// 2 downward, 3 upward (any other mode: toward zero).
int32_t RoundByMode(int32_t mode, double value);
// A value closer than 0.25 to its nearest integer is moved to that integer
// plus or minus 0.25, on its side (an exact integer goes to +0.25).
double KeepQuarterOffInteger(double value);

// ---------------------------------------------------------------------------
// Tolerances

// Exactly -1, 0 or 1 when within 1e-10 of it, else the value.
double SnapToUnitValues(double value);
// IsNearlyEqual with a tolerance of its own.
bool IsWithinTolerance(double a, double b, double tolerance);
bool IsGreaterOrNearlyEqual(double a, double b);
bool IsLessOrNearlyEqual(double a, double b);
bool IsClearlyGreater(double a, double b);
bool IsClearlyLess(double a, double b);
// True when the value lies within 1e-10 of its truncation or of the next
// integer away from zero, which is stored; else stores the truncation.
bool IsNearlyInteger(double* out, double value);
// Smallest integer strictly above (largest strictly below) the value, where a
// value within 1e-10 of an integer counts as that integer.
double NextIntegerAbove(double value);
double NextIntegerBelow(double value);
// atan2(y, x), or -100 when both are within 1e-10 of 0.
double SafeAtan2(double y, double x);

// ---------------------------------------------------------------------------
// Geometry and angles

bool IsPointOnLine(double x1, double y1, double x2, double y2, double x3, double y3);
// Into [0, 360).
double NormalizeAngle360(double degrees);
// Into [-180, 180]; the whole turns removed (truncated quotient by 360) go to
// turns when given.
double NormalizeAngle180(double degrees, int32_t* turns = nullptr);

// ---------------------------------------------------------------------------
// Units

enum : int32_t {
  kLengthPoint = 1,
  kLengthMillimetre = 2,
  kLengthInch = 3,
  kLengthCentimetre = 4,
  kLengthMicrometre = 5,
};
enum : int32_t {
  kSizeByte = 1,
  kSizeKilobyte = 2,
  kSizeMegabyte = 3,
  kSizeGigabyte = 4,
  kSizeTerabyte = 5,
};
enum : int32_t {
  kTimeSecond = 1,
  kTimeMinute = 2,
  kTimeHour = 3,
  kTimeDay = 4,
};

// The value is returned unchanged when the codes are equal or either is not a
// known code (for lengths this includes the code 0).
double ConvertLength(int32_t from, int32_t to, double value);
double ConvertByteSize(int32_t from, int32_t to, double value);
double ConvertTimeSpan(int32_t from, int32_t to, double value);
