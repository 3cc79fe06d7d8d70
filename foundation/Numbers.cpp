#include "foundation/Numbers.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "foundation/AppCore.h"
#include "host/UnicodeString.h"

namespace {

// Process-wide settings; read by worker threads while formatting.
std::atomic<char> gDecimalSeparator{'.'};
std::atomic<int32_t> gDefaultDecimals{4};

constexpr int32_t kMaxText = kNumberTextSize - 1;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Nearest integer of a real, an exact half going down; exact for every
// double (no x - 0.5 rounding for large values).
double RoundHalfDown(double x) {
  if (!std::isfinite(x)) return x;
  const double f = std::floor(x);
  return (x - f > 0.5) ? f + 1.0 : f;
}

template <class Int>
Int ClampToInt(double d) {
  if (std::isnan(d)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  // 2^31 or 2^63: the first value above the type, exactly representable.
  constexpr double hi = -lo;
  if (d <= lo) return std::numeric_limits<Int>::min();
  if (d >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(d);
}

// Two decimal digits of every value below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr uint64_t kPowersOfTen[] = {1,       10,       100,       1000,       10000,      100000,
                                     1000000, 10000000, 100000000, 1000000000, 10000000000};

// Writes exactly count digits of v (v < 10^count), zeros first.
inline void PutDigitsPadded(char* out, uint64_t v, int32_t count) {
  char* p = out + count;
  while (count >= 2) {
    const uint64_t pair = v % 100;
    v /= 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * pair, 2);
    count -= 2;
  }
  if (count == 1) *--p = static_cast<char>('0' + v);
}

// Writes exactly ten digits of v (v < 10^10), zeros first: the common count
// of decimals, in halves and quarters that need not wait for one another.
inline void PutTenDigits(char* out, uint64_t v) {
  const uint64_t top = v / 100000000, rest = v % 100000000;
  const uint64_t high = rest / 10000, low = rest % 10000;
  std::memcpy(out, kDigitPairs + 2 * top, 2);
  std::memcpy(out + 2, kDigitPairs + 2 * (high / 100), 2);
  std::memcpy(out + 4, kDigitPairs + 2 * (high % 100), 2);
  std::memcpy(out + 6, kDigitPairs + 2 * (low / 100), 2);
  std::memcpy(out + 8, kDigitPairs + 2 * (low % 100), 2);
}

// Writes the decimal digits of v (at least one) and answers the end.
inline char* PutDigits(char* out, uint64_t v) {
  int32_t count = 1;
  for (uint64_t limit = 10; count < 20 && v >= limit; limit *= 10) ++count;
  PutDigitsPadded(out, v, count);
  return out + count;
}

// The fixed notation of a finite value below 2^53 in magnitude with 0 to 10
// decimals, worked out exactly from the value's bits: the whole part is an
// integer, and the fraction times 10^decimals is rounded to the nearest
// integer, a tie going to the even neighbour, as the fixed notation of the
// standard library rounds. The integer part may then carry. With trim set,
// trailing zeros of the decimals and a point left last are left out. Answers
// the end of the text, or null when the value is outside that range (no byte
// written then).
char* PutFixedExact(char* out, int32_t decimals, char separator, bool trim, double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int32_t exponentField = static_cast<int32_t>((bits >> 52) & 0x7FF);
  if (exponentField >= 1023 + 53) return nullptr;  // 2^53 and beyond, infinities, NaN
  const uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
  const uint64_t m = exponentField != 0 ? mantissa | (uint64_t(1) << 52) : mantissa;
  const int32_t shift = 1075 - (exponentField != 0 ? exponentField : 1);  // |value| = m / 2^shift
  uint64_t whole;
  uint64_t fraction = 0;  // the decimals as an integer
  if (shift <= 0) {
    whole = m << -shift;
  } else {
    whole = shift < 64 ? m >> shift : 0;
    const uint64_t rest = shift < 64 ? m & ((uint64_t(1) << shift) - 1) : m;
    if (rest != 0 && shift < 128) {
      // rest / 2^shift times 10^decimals: below 2^87, exact in 128 bits.
      const unsigned __int128 scaled = static_cast<unsigned __int128>(rest) * kPowersOfTen[decimals];
      fraction = static_cast<uint64_t>(scaled >> shift);
      const unsigned __int128 remainder = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
      // The last digit kept decides a tie: the integer part's without decimals.
      const bool odd = decimals == 0 ? (whole & 1) != 0 : (fraction & 1) != 0;
      if (remainder > half || (remainder == half && odd)) ++fraction;
      if (fraction == kPowersOfTen[decimals]) {
        fraction = 0;
        ++whole;
      }
    }
    // Beyond 2^-128 the rest is far below half a unit of the last decimal.
  }
  char* p = out;
  if ((bits >> 63) != 0) *p++ = '-';
  p = PutDigits(p, whole);
  if (decimals == 0) return p;
  if (trim && fraction == 0) return p;
  *p++ = separator;
  if (decimals == 10)
    PutTenDigits(p, fraction);
  else
    PutDigitsPadded(p, fraction, decimals);
  p += decimals;
  if (trim) {
    while (p[-1] == '0') --p;  // a digit that is not 0 comes first
  }
  return p;
}

// The decimals a count asks for: -1 the default, 0 to 10 as given, any other
// count six (the C library's plain fixed form).
int32_t PrecisionOf(int32_t decimals) {
  if (decimals == -1) decimals = gDefaultDecimals.load(std::memory_order_relaxed);
  return (decimals >= 0 && decimals <= 10) ? decimals : 6;
}

// Writes the fixed-point text of value into out (kNumberTextSize bytes);
// returns its length.
int32_t WriteFixed(char* out, int32_t decimals, double value) {
  const int precision = PrecisionOf(decimals);
  if (char* end = PutFixedExact(out, precision, '.', false, value)) {
    *end = 0;
    return static_cast<int32_t>(end - out);
  }
  // Large enough for the widest double in fixed notation with 10 decimals.
  char wide[400];
  const auto result = std::to_chars(wide, wide + sizeof wide, value, std::chars_format::fixed, precision);
  int32_t length = result.ec == std::errc() ? static_cast<int32_t>(result.ptr - wide) : 0;
  if (length > kMaxText) length = kMaxText;
  std::memcpy(out, wide, static_cast<size_t>(length));
  out[length] = 0;
  return length;
}

// The canonical form in a buffer of kNumberTextSize - 1 bytes, not
// terminated; returns its length.
int32_t FormatCanonical(char* out, int32_t decimals, bool useLocaleSeparator, double value) {
  if (value == 0) value = 0;  // a negative zero is written as 0
  const char separator = useLocaleSeparator ? gDecimalSeparator.load(std::memory_order_relaxed) : '.';
  int32_t length;
  if (char* end = PutFixedExact(out, PrecisionOf(decimals), separator, true, value)) {
    length = static_cast<int32_t>(end - out);
  } else {
    // Beyond 2^53 and for values that are no numbers: the plain fixed form,
    // trimmed (a text cut at 255 characters may have lost its point).
    char fixed[kNumberTextSize];
    length = WriteFixed(fixed, decimals, value);
    std::memcpy(out, fixed, static_cast<size_t>(length));
    if (separator != '.') {
      for (int32_t i = 0; i < length; ++i)
        if (out[i] == '.') out[i] = separator;
    }
    if (length > 1 && std::memchr(out + 1, separator, static_cast<size_t>(length - 1)) != nullptr) {
      while (length > 0 && out[length - 1] == '0') --length;
      if (length > 0 && out[length - 1] == separator) --length;
    }
  }
  if (length == 2 && out[0] == '-' && out[1] == '0') {
    out[0] = '0';
    length = 1;
  }
  return length;
}

// The platform's decimal separator of the user's locale, when it is one byte.
int LocaleSeparatorChar() {
  const std::string separator = host::LocaleDecimalSeparator();
  return separator.size() == 1 ? static_cast<unsigned char>(separator[0]) : -1;
}

__int128 Pow10(int32_t exponent) {
  __int128 p = 1;
  for (int32_t i = 0; i < exponent; ++i) p *= 10;
  return p;
}

int64_t ClampToLong(__int128 v) {
  if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Separator and number text

void SetDefaultDecimals(int32_t n) {
  gDefaultDecimals.store(n, std::memory_order_relaxed);
}

int32_t GetDefaultDecimals() {
  return gDefaultDecimals.load(std::memory_order_relaxed);
}

bool UpdateDecimalSeparator(int32_t c) {
  if (c == -1) c = LocaleSeparatorChar();
  if (c != ',' && c != '.') return false;
  const char old = gDecimalSeparator.exchange(static_cast<char>(c), std::memory_order_relaxed);
  return old != static_cast<char>(c);
}

char GetDecimalSeparator() {
  return gDecimalSeparator.load(std::memory_order_relaxed);
}

void NumberToCStr(char* out, int32_t decimals, double value) {
  if (out) WriteFixed(out, decimals, value);
}

void FormatNumberCStr(char* out, int32_t decimals, bool useLocaleSeparator, double value) {
  if (out) out[FormatCanonical(out, decimals, useLocaleSeparator, value)] = 0;
}

void FormatNumberPStr(unsigned char* out, int32_t decimals, bool useLocaleSeparator, double value) {
  if (!out) return;
  const int32_t length =
      FormatCanonical(reinterpret_cast<char*>(out + 1), decimals, useLocaleSeparator, value);
  out[0] = static_cast<unsigned char>(length);
}

int32_t PutNumberText(char* out, int32_t decimals, double value) {
  return FormatCanonical(out, decimals, false, value);
}

bool CStrToNumber(char* text, double* value) {
  if (!text) return false;
  return ParseNumberText(text, std::strlen(text), value);
}

bool ParseNumberText(char* text, size_t length, double* value) {
  // Every ',' of the text becomes a '.' in the caller's buffer, whatever the
  // answer; the value does not depend on it.
  for (char* p = static_cast<char*>(std::memchr(text, ',', length)); p != nullptr;
       p = static_cast<char*>(std::memchr(p + 1, ',', static_cast<size_t>(text + length - p - 1))))
    *p = '.';
  return ParseNumberToken(text, length, value);
}

bool ParseNumberToken(const char* text, size_t length, double* value) {
  const char* const textEnd = text + length;
  // Leading blanks and signs: the last sign decides.
  const char* begin = text;
  bool negative = false;
  for (; begin < textEnd; ++begin) {
    if (*begin == '-') {
      negative = true;
    } else if (*begin == '+') {
      negative = false;
    } else if (!IsBlank(*begin)) {
      break;
    }
  }
  // Trailing points (a ',' is one) and blanks.
  const char* end = textEnd;
  while (end > begin && (end[-1] == '.' || end[-1] == ',' || IsBlank(end[-1]))) --end;
  if (end == begin) return false;

  // The common form first: digits, perhaps one point and more digits, 19
  // digits at most: the value is an integer mantissa over a power of ten.
  uint64_t mantissa = 0;
  const char* p = begin;
  while (p < end && static_cast<unsigned>(*p - '0') < 10)
    mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  int32_t decimals = 0;
  int64_t digits = p - begin;
  if (p < end && (*p == '.' || *p == ',')) {
    const char* first = ++p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10)
      mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = static_cast<int32_t>(p - first);
    digits += decimals;
  }
  if (p == end && digits <= 19) {
    if (mantissa == 0) {  // zeros and a point only
      if (value) *value = 0;
      return true;
    }
    constexpr uint64_t kExactMantissa = uint64_t(1) << 53;
    // Trailing zeros of the decimals do not change the value.
    while (mantissa > kExactMantissa && decimals > 0 && mantissa % 10 == 0) {
      mantissa /= 10;
      --decimals;
    }
    if (mantissa <= kExactMantissa) {
      // The mantissa and the power of ten are both exact doubles, and a
      // division rounds correctly: this is the nearest double to the text,
      // which is what a full conversion answers too.
      double parsed = static_cast<double>(mantissa);
      if (decimals > 0) parsed /= kExactPowersOfTen[decimals];
      if (value) *value = negative ? -parsed : parsed;
      return true;
    }
  }

  // Any other text must be digits and points too (a second point ends the
  // number, as the string class's reading does).
  bool onlyZeros = true;
  bool commas = false;
  for (const char* q = begin; q < end; ++q) {
    const char c = *q;
    if (c >= '1' && c <= '9') {
      onlyZeros = false;
    } else if (c == ',') {
      commas = true;
    } else if (c != '0' && c != '.') {
      return false;
    }
  }
  if (onlyZeros) {
    if (value) *value = 0;
    return true;
  }
  if (end - begin > kMaxText) return false;
  char copy[kNumberTextSize];
  const char* from = begin;
  if (commas) {
    const size_t n = static_cast<size_t>(end - begin);
    std::memcpy(copy, begin, n);
    std::replace(copy, copy + n, ',', '.');
    from = copy;
  }
  double parsed = 0;
  const auto result = std::from_chars(from, from + (end - begin), parsed, std::chars_format::fixed);
  if (result.ec != std::errc() || parsed == 0) return false;
  if (value) *value = negative ? -parsed : parsed;
  return true;
}

bool PStrToNumber(double* value, const unsigned char* text) {
  if (!text) return false;
  char copy[kNumberTextSize];
  std::memcpy(copy, text + 1, text[0]);
  copy[text[0]] = 0;
  return CStrToNumber(copy, value);
}

double RoundToDecimals(int32_t n, double value) {
  char text[kNumberTextSize];
  WriteFixed(text, n, value);
  double parsed;
  return CStrToNumber(text, &parsed) ? parsed : value;
}

void FormatIntegerPadded(unsigned char* out, int32_t width, int32_t mode, double value) {
  if (!out) return;
  char text[kNumberTextSize];
  int32_t length = WriteFixed(text, 0, value);
  if (length == 0 || (length == 2 && text[0] == '-' && text[1] == '0')) {
    text[0] = '0';
    length = 1;
  }
  if (width > kMaxText) width = kMaxText;
  const int32_t pad = width > length ? width - length : 0;
  std::memset(out + 1, mode == 0 ? '0' : ' ', static_cast<size_t>(pad));
  std::memcpy(out + 1 + pad, text, static_cast<size_t>(length));
  out[0] = static_cast<unsigned char>(pad + length);
}

int64_t GetNthNumberInPStr(const unsigned char* text, int32_t n) {
  if (!text) return 0;
  const int32_t length = text[0];
  const unsigned char* s = text + 1;
  int32_t pos = 0;
  for (int32_t step = 1; step < n; ++step) {
    int32_t p = pos;
    while (p < length && IsDigitChar(s[p])) ++p;
    if (p >= length) break;  // no non-digit follows: stay on the last number
    while (p < length && !IsDigitChar(s[p])) ++p;
    if (p >= length) return 0;  // no digit after it
    pos = p;
  }
  __int128 v = 0;
  for (int32_t p = pos; p < length && IsDigitChar(s[p]); ++p) {
    v = v * 10 + (s[p] - '0');
    if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  }
  return static_cast<int64_t>(v);
}

int64_t GetDecimalDigits(int64_t value, int32_t position, int32_t count) {
  if (value <= 0 || position <= 0 || count <= 0) return 0;
  if (position > 19) return 0;  // beyond the digits of any int64
  const int64_t shifted = value / static_cast<int64_t>(Pow10(position - 1));
  if (count >= 19) return shifted;
  return shifted % static_cast<int64_t>(Pow10(count));
}

int64_t SetDecimalDigits(int64_t digits, int64_t value, int32_t position, int32_t count) {
  if (position <= 0 || count <= 0) return 0;
  if (position > 19) position = 20;  // any digit there overflows: clamped below
  if (count > 19) count = 19;
  const __int128 p = Pow10(position - 1);
  const __int128 old = GetDecimalDigits(value, position, count);
  return ClampToLong(static_cast<__int128>(value) - old * p + static_cast<__int128>(digits) * p);
}

// ---------------------------------------------------------------------------
// Rounding

int32_t RoundLargeToInt(double value) {
  return ClampToInt<int32_t>(RoundHalfDown(value));
}

int64_t RoundLargeToLong(double value) {
  return ClampToInt<int64_t>(RoundHalfDown(value));
}

int64_t RoundNonNegativeToLong(double value) {
  if (!std::isfinite(value)) return ClampToInt<int64_t>(value);
  double t = std::trunc(value);
  if (value - t > 0.5) t += 1.0;
  return ClampToInt<int64_t>(t);
}

double RoundToHalfStep(double value) {
  return RoundHalfDown(value * 2.0) / 2.0;
}

double RoundToPixelCenter(double value) {
  return RoundHalfDown(value - 0.5) + 0.5;
}

int32_t RoundByMode(int32_t mode, double value) {
  double r;
  switch (mode) {
    case 1:
      r = value < 0 ? std::floor(value) : std::ceil(value);
      break;
    case 2:
      r = std::floor(value);
      break;
    case 3:
      r = std::ceil(value);
      break;
    default:
      r = std::trunc(value);
      break;
  }
  return ClampToInt<int32_t>(r);
}

double KeepQuarterOffInteger(double value) {
  const double n = RoundHalfDown(value);
  const double d = value - n;
  if (std::fabs(d) >= 0.25) return value;
  return d >= 0 ? n + 0.25 : n - 0.25;
}

// ---------------------------------------------------------------------------
// Tolerances

double SnapToUnitValues(double value) {
  if (IsNearlyEqual(value, -1.0)) return -1.0;
  if (IsNearlyEqual(value, 0.0)) return 0.0;
  if (IsNearlyEqual(value, 1.0)) return 1.0;
  return value;
}

bool IsWithinTolerance(double a, double b, double tolerance) { return IsNearlyEqual(a, b, tolerance); }

bool IsGreaterOrNearlyEqual(double a, double b) {
  return a >= b || IsNearlyEqual(a, b);
}

bool IsLessOrNearlyEqual(double a, double b) {
  return a <= b || IsNearlyEqual(a, b);
}

bool IsClearlyGreater(double a, double b) {
  return a >= b && !IsNearlyEqual(a, b);
}

bool IsClearlyLess(double a, double b) {
  return a <= b && !IsNearlyEqual(a, b);
}

bool IsNearlyInteger(double* out, double value) {
  const double t = std::trunc(value);
  const double away = value < 0 ? t - 1.0 : t + 1.0;
  double result = t;
  bool near = true;
  if (IsNearlyEqual(value, t)) {
    result = t;
  } else if (IsNearlyEqual(value, away)) {
    result = away;
  } else {
    near = false;
  }
  if (out) *out = result + 0.0;  // no negative zero
  return near;
}

double NextIntegerAbove(double value) {
  const double r = std::round(value);
  if (IsNearlyEqual(value, r)) return r + 1.0;
  return std::floor(value) + 1.0;
}

double NextIntegerBelow(double value) {
  const double r = std::round(value);
  if (IsNearlyEqual(value, r)) return r - 1.0;
  return std::ceil(value) - 1.0;
}

double SafeAtan2(double y, double x) {
  if (IsNearlyEqual(y, 0.0) && IsNearlyEqual(x, 0.0)) return -100.0;
  return std::atan2(y, x);
}

// ---------------------------------------------------------------------------
// Geometry and angles

bool IsPointOnLine(double x1, double y1, double x2, double y2, double x3, double y3) {
  auto same = [](double ax, double ay, double bx, double by) {
    return IsNearlyEqual(ax, bx) && IsNearlyEqual(ay, by);
  };
  if (same(x1, y1, x2, y2) || same(x3, y3, x1, y1) || same(x3, y3, x2, y2)) return true;
  double d = std::atan2(y2 - y1, x2 - x1) - std::atan2(y3 - y1, x3 - x1);
  d = std::fmod(d, std::numbers::pi);
  if (d < 0) d += std::numbers::pi;
  constexpr double kAngleTolerance = 1e-4;
  return d <= kAngleTolerance || d >= std::numbers::pi - kAngleTolerance;
}

double NormalizeAngle360(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0) r = 0.0;  // a tiny negative value rounded up to 360
  return r + 0.0;
}

double NormalizeAngle180(double degrees, int32_t* turns) {
  const double r0 = std::fmod(degrees, 360.0);
  if (turns) *turns = std::isfinite(degrees) ? ClampToInt<int32_t>((degrees - r0) / 360.0) : 0;
  double r = r0;
  if (r > 180.0) r -= 360.0;
  if (r < -180.0) r += 360.0;
  return r + 0.0;
}

// ---------------------------------------------------------------------------
// Units

namespace {

// Unit sizes in a common unit of 1/1828800 inch, in which every length unit
// is a whole number: conversions then round only once.
double LengthUnitSize(int32_t code) {
  switch (code) {
    case kLengthPoint:
      return 25400.0;
    case kLengthMillimetre:
      return 72000.0;
    case kLengthInch:
      return 1828800.0;
    case kLengthCentimetre:
      return 720000.0;
    case kLengthMicrometre:
      return 72.0;
    default:
      return 0.0;
  }
}

double ByteSizeStep() {
  // Systems before 10.06 counted data sizes in steps of 1024; an unknown
  // version (0) is a current system.
  const double version = gSystemVersion;
  return (version > 0 && version < 10.06) ? 1024.0 : 1000.0;
}

double TimeUnitSize(int32_t code) {
  switch (code) {
    case kTimeSecond:
      return 1.0;
    case kTimeMinute:
      return 60.0;
    case kTimeHour:
      return 3600.0;
    case kTimeDay:
      return 86400.0;
    default:
      return 0.0;
  }
}

}  // namespace

double ConvertLength(int32_t from, int32_t to, double value) {
  if (from == to) return value;
  const double a = LengthUnitSize(from);
  const double b = LengthUnitSize(to);
  if (a == 0 || b == 0) return value;
  return value * a / b;
}

double ConvertByteSize(int32_t from, int32_t to, double value) {
  if (from == to || from < kSizeByte || from > kSizeTerabyte || to < kSizeByte || to > kSizeTerabyte)
    return value;
  const double factor = std::pow(ByteSizeStep(), std::abs(from - to));
  return from > to ? value * factor : value / factor;
}

double ConvertTimeSpan(int32_t from, int32_t to, double value) {
  if (from == to) return value;
  const double a = TimeUnitSize(from);
  const double b = TimeUnitSize(to);
  if (a == 0 || b == 0) return value;
  return value * a / b;
}
