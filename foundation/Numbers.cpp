#include "foundation/Numbers.h"

#include <atomic>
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

// Writes the fixed-point text of value into out (kNumberTextSize bytes);
// returns its length.
int32_t WriteFixed(char* out, int32_t decimals, double value) {
  if (decimals == -1) decimals = gDefaultDecimals.load(std::memory_order_relaxed);
  const int precision = (decimals >= 0 && decimals <= 10) ? decimals : 6;
  // Large enough for the widest double in fixed notation with 10 decimals.
  char wide[400];
  const auto result = std::to_chars(wide, wide + sizeof wide, value, std::chars_format::fixed, precision);
  int32_t length = result.ec == std::errc() ? static_cast<int32_t>(result.ptr - wide) : 0;
  if (length > kMaxText) length = kMaxText;
  std::memcpy(out, wide, static_cast<size_t>(length));
  out[length] = 0;
  return length;
}

// The canonical form in a C buffer; returns its length.
int32_t FormatCanonical(char* out, int32_t decimals, bool useLocaleSeparator, double value) {
  if (value == 0) value = 0;  // a negative zero is written as 0
  int32_t length = WriteFixed(out, decimals, value);
  const char separator = useLocaleSeparator ? gDecimalSeparator.load(std::memory_order_relaxed) : '.';
  if (separator != '.') {
    for (int32_t i = 0; i < length; ++i)
      if (out[i] == '.') out[i] = separator;
  }
  if (length > 1) {
    bool hasSeparator = false;
    for (int32_t i = length - 1; i >= 1; --i) {
      if (out[i] == separator) {
        hasSeparator = true;
        break;
      }
    }
    if (hasSeparator) {
      while (length > 0 && out[length - 1] == '0') --length;
      if (length > 0 && out[length - 1] == separator) --length;
      out[length] = 0;
    }
  }
  if (length == 2 && out[0] == '-' && out[1] == '0') {
    out[0] = '0';
    out[1] = 0;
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
  if (out) FormatCanonical(out, decimals, useLocaleSeparator, value);
}

void FormatNumberPStr(unsigned char* out, int32_t decimals, bool useLocaleSeparator, double value) {
  if (!out) return;
  char text[kNumberTextSize];
  const int32_t length = FormatCanonical(text, decimals, useLocaleSeparator, value);
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, text, static_cast<size_t>(length));
}

bool CStrToNumber(char* text, double* value) {
  if (!text) return false;
  for (char* p = text; *p; ++p)
    if (*p == ',') *p = '.';

  const char* begin = text;
  bool negative = false;
  for (;; ++begin) {
    if (*begin == '-') {
      negative = true;
    } else if (*begin == '+') {
      negative = false;
    } else if (!IsBlank(*begin)) {
      break;
    }
  }
  const char* end = begin + std::strlen(begin);
  while (end > begin && (end[-1] == '.' || IsBlank(end[-1]))) --end;
  if (end == begin) return false;

  bool onlyZeros = true;
  for (const char* p = begin; p < end; ++p) {
    if (!IsDigitChar(*p) && *p != '.') return false;
    if (*p != '0' && *p != '.') onlyZeros = false;
  }
  if (onlyZeros) {
    if (value) *value = 0;
    return true;
  }
  if (end - begin > kMaxText) return false;

  // Digits and points only: a second point ends the number, as the string
  // class's reading does.
  double parsed = 0;
  const auto result = std::from_chars(begin, end, parsed, std::chars_format::fixed);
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

int32_t RoundToInt(double value) {
  return ClampToInt<int32_t>(RoundHalfDown(value));
}

int64_t RoundToLong(double value) {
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
  if (std::fabs(value + 1.0) <= kNearlyEqualTolerance) return -1.0;
  if (std::fabs(value) <= kNearlyEqualTolerance) return 0.0;
  if (std::fabs(value - 1.0) <= kNearlyEqualTolerance) return 1.0;
  return value;
}

bool IsWithinTolerance(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance;
}

bool IsGreaterOrNearlyEqual(double a, double b) {
  return a >= b || std::fabs(a - b) <= kNearlyEqualTolerance;
}

bool IsLessOrNearlyEqual(double a, double b) {
  return a <= b || std::fabs(a - b) <= kNearlyEqualTolerance;
}

bool IsClearlyGreater(double a, double b) {
  return a >= b && std::fabs(a - b) > kNearlyEqualTolerance;
}

bool IsClearlyLess(double a, double b) {
  return a <= b && std::fabs(a - b) > kNearlyEqualTolerance;
}

bool IsNearlyInteger(double* out, double value) {
  const double t = std::trunc(value);
  const double away = value < 0 ? t - 1.0 : t + 1.0;
  double result = t;
  bool near = true;
  if (std::fabs(value - t) <= kNearlyEqualTolerance) {
    result = t;
  } else if (std::fabs(value - away) <= kNearlyEqualTolerance) {
    result = away;
  } else {
    near = false;
  }
  if (out) *out = result + 0.0;  // no negative zero
  return near;
}

double NextIntegerAbove(double value) {
  const double r = std::round(value);
  if (std::fabs(value - r) <= kNearlyEqualTolerance) return r + 1.0;
  return std::floor(value) + 1.0;
}

double NextIntegerBelow(double value) {
  const double r = std::round(value);
  if (std::fabs(value - r) <= kNearlyEqualTolerance) return r - 1.0;
  return std::ceil(value) - 1.0;
}

double SafeAtan2(double y, double x) {
  if (std::fabs(y) <= kNearlyEqualTolerance && std::fabs(x) <= kNearlyEqualTolerance) return -100.0;
  return std::atan2(y, x);
}

// ---------------------------------------------------------------------------
// Geometry and angles

bool IsPointOnLine(double x1, double y1, double x2, double y2, double x3, double y3) {
  auto same = [](double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) <= kNearlyEqualTolerance && std::fabs(ay - by) <= kNearlyEqualTolerance;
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
