/*
 * Turns a percentage into the one or two integers a display shows, and turns such integers back
 * into a percentage, as a NumberFormat record directs. SplitByNumberFormat and JoinByNumberFormat
 * are the core pair: formatting, rounding and stepping go through the split, typed text goes
 * through the join, and the split itself calls the join to find its remainder. Code that
 * interprets a format works on the local copy made by Checked, so the caller's record stays as it
 * is. No state is kept between calls.
 */
#include "foundation/ScaledNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/Numbers.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"

namespace {

// Truncations onto a grid treat a value within this of the next grid point
// as on it, so that 100 % lands on the last step despite rounding errors.
constexpr double kGridSlack = 1e-9;

// The format as the functions below use it: the defaults for none, and a
// decimals kind brought into 1..7. Formats come from settings files, so any
// field may hold any value; the ranges are used as they are, with their
// spans worked out in 64 bits.
NumberFormat Checked(const NumberFormat* format) {
  NumberFormat f = format ? *format : NumberFormat();
  // The kind indexes the tables in JoinByNumberFormat and sets the power of ten elsewhere, so a
  // value outside 1..7 would read past their ends.
  f.decimalsKind = std::clamp(f.decimalsKind, 1, 7);
  return f;
}

// maximum - minimum of the first level.
int64_t FirstSpan(const NumberFormat& f) { return int64_t(f.rangeMaximum) - f.rangeMinimum; }

// Callers pass decimalsKind - 2, which is at most 5, so the largest result is 100000.
int64_t Pow10(int32_t n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The sign is not counted, and 0 has one digit. FormatByNumberFormat takes the width of the second
// level from this: a maximum of 10 gives 2.
int32_t DigitCount(int64_t v) {
  v = std::llabs(v);
  int32_t n = 1;
  while (v >= 10) v /= 10, ++n;
  return n;
}

// The slack is added away from zero, so 2.9999999999 gives 3 and -2.9999999999 gives -3.
double TruncOnGrid(double x) { return std::trunc(x + (x >= 0 ? kGridSlack : -kGridSlack)); }

int32_t ClampToInt(double v) {
  // NaN is the one value that differs from itself. It would pass through the clamp, and converting
  // it to an integer is undefined.
  if (!(v == v)) return 0;
  // A double holds both limits exactly, so the conversion after the clamp stays in range.
  return int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The step of the two-level scale and the number of second-level steps.
void TwoLevelStep(const NumberFormat& f, double* step, int64_t* k) {
  *k = int64_t(f.secondMaximum) - f.secondMinimum + 1;
  // Steps between the lowest and the highest pair of parts. With 0..10 on both levels there are 11
  // * 11 pairs, hence 120 steps of 0.8333 percent. A scale without steps gives a step of 0, which
  // callers must test before dividing by it.
  const double cells = double(FirstSpan(f) + 1) * double(*k) - 1;
  *step = cells > 0 ? 100.0 / cells : 0.0;
}

}  // namespace

void InitNumberFormat(NumberFormat* format) {
  if (format) *format = NumberFormat();
}

bool CopyNumberFormat(NumberFormat* target, const NumberFormat* source) {
  if (target == nullptr || source == nullptr) return false;
  const NumberFormat& s = *source;
  NumberFormat& t = *target;
  // The comparison has to run before the assignment. A field added to NumberFormat must be added
  // here as well: the assignment would copy it, but a change in it would go unreported.
  const bool changed = t.formatId != s.formatId || t.decimalMode != s.decimalMode ||
                       t.decimalsKind != s.decimalsKind || t.suffixFlag != s.suffixFlag ||
                       t.rangeMinimum != s.rangeMinimum || t.rangeMaximum != s.rangeMaximum ||
                       t.twoLevel != s.twoLevel || t.secondMinimum != s.secondMinimum ||
                       t.secondMaximum != s.secondMaximum || t.separator != s.separator ||
                       t.roundingMode != s.roundingMode || t.reserved != s.reserved ||
                       t.referenceValue != s.referenceValue || t.allowOver100 != s.allowOver100;
  t = s;
  return changed;
}

int32_t RoundForNumberFormat(const NumberFormat* format, double value) {
  switch (Checked(format).roundingMode) {
    case 0:
      // Moves away from zero on both sides: 2.1 gives 3 and -2.1 gives -3.
      return ClampToInt(value >= 0 ? std::ceil(value) : std::floor(value));
    case 1:
      return ClampToInt(std::trunc(value));
    case 3: {
      int32_t r = RoundToInt(value);
      // Nearest gave 0 for a value that is not 0, so the result becomes the 1 or -1 on the value's
      // side.
      if (r == 0 && value != 0) r = value > 0 ? 1 : -1;
      return r;
    }
    default:
      // Mode 2 and any unknown mode land here.
      return RoundToInt(value);
  }
}

// Chooses the parts by one of three branches (decimal, one level, two levels), then joins them
// again to measure what the display leaves out. Either output pointer may be null.
double SplitByNumberFormat(int32_t* whole, int32_t* sub, const NumberFormat* format, double value) {
  const NumberFormat f = Checked(format);
  int32_t w = 0, s = 0;
  if (f.decimalMode) {
    const int32_t kind = f.decimalsKind;
    if (kind == 1) {
      w = RoundForNumberFormat(&f, value);
    } else if (kind == 2) {
      int32_t r = RoundForNumberFormat(&f, 2 * value);
      // Counts in halves: 3.5 becomes 7, which splits into whole 3 and sub 5.
      w = r / 2, s = 5 * (r % 2);
    } else {
      const int64_t p = Pow10(kind - 2);
      int32_t r = RoundForNumberFormat(&f, value * double(p));
      // With hundredths p is 100, so 12.05 becomes 1205 and splits into 12 and 5. The sub part
      // carries no leading zero; FormatByNumberFormat puts it back.
      w = int32_t(r / p), s = int32_t(r % p);
    }
    // The sub part goes too: 101.5 in tenths shows as 100, not as 100.5.
    if (w > 100 && !f.allowOver100) w = 100, s = 0;
  } else if (!f.twoLevel) {
    const double span = double(FirstSpan(f));
    int32_t step = f.rangeMinimum;
    if (span > 0) {
      // For 37 on a scale of 0..10 this gives 3.7, truncated to g = 3. The remainder is then 7
      // percent and half a step is 5, so nearest moves up to step 4.
      const double g = TruncOnGrid(span * value / 100.0);
      const double remainder = value - g * 100.0 / span;
      const double half = 100.0 / (2.0 * span);
      bool up = false;
      switch (f.roundingMode) {
        case 0: up = remainder > kGridSlack; break;
        case 2: up = remainder > half; break;
        // Within the lowest step any remainder moves up, so 1 percent on a scale of 0..10 shows as
        // 1 and not as 0.
        case 3: up = remainder > half || (g == 0 && remainder > 0 && remainder <= half); break;
        default: break;
      }
      step = ClampToInt(f.rangeMinimum + g + (up ? 1 : 0));
    }
    // Values above 100 stop at the last step. A range without a span arrives here with its
    // minimum.
    w = std::min(step, f.rangeMaximum);
  } else {
    double step;
    int64_t k;
    TwoLevelStep(f, &step, &k);
    // 64 bits: moving up from the largest step must not overflow.
    int64_t first = f.rangeMinimum, o = f.secondMinimum;
    if (step > 0 && k > 0) {
      // Here m counts whole first-level steps and cells the second-level steps left over. With
      // 0..10 on both levels, 50 / 9.1667 gives m = 5; the remaining 4.1667 makes 5 cells, so the
      // parts are 5 and 5.
      const double m = TruncOnGrid(value / (double(k) * step));
      const double r = value - double(k) * step * m;
      const double cells = TruncOnGrid(r / step);
      o = ClampToInt(cells + f.secondMinimum);
      const double rem = r - cells * step;
      first = ClampToInt(m + f.rangeMinimum);
      bool up = false;
      switch (f.roundingMode) {
        case 0: up = rem > kGridSlack; break;
        case 2: up = rem > step / 2; break;
        case 3: up = rem > step / 2 || (m == 0 && o == f.secondMinimum && rem > 0); break;
        default: break;
      }
      if (up) {
        // A full second level carries into the first, as with digits: 3/10 moves up to 4/00 when
        // the second level runs from 0 to 10.
        if (o < f.secondMaximum) {
          ++o;
        } else {
          o = f.secondMinimum;
          ++first;
        }
      }
    }
    // Past the end both parts show their maximum. Capping the first alone would pair the top step
    // with a low second part.
    const bool over = first > f.rangeMaximum || o > f.secondMaximum;
    w = int32_t(std::min<int64_t>(first, f.rangeMaximum));
    s = over ? f.secondMaximum : int32_t(o);
  }
  if (whole) *whole = w;
  if (sub) *sub = s;
  double shown = 0;
  // The remainder is measured against what the parts really stand for. Parts the join refuses, as
  // on a scale without a span, answer 0.
  if (!JoinByNumberFormat(&shown, w, s, &f)) return 0;
  return value - shown;
}

bool JoinByNumberFormat(double* result, int32_t whole, int32_t sub, const NumberFormat* format) {
  const NumberFormat f = Checked(format);
  double out = kNoNumberFormatValue;
  bool ok = false;
  if (f.decimalMode) {
    const int32_t kind = f.decimalsKind;
    // Largest sub part and its divisor by decimals kind; index 0 is unused since kinds start at 1.
    // Kinds 1 to 3 share one decimal digit, so a sub part of 7 is accepted for halves too.
    static constexpr int32_t kLimit[8] = {0, 9, 9, 9, 99, 999, 9999, 99999};
    static constexpr double kDivisor[8] = {1, 10, 10, 10, 100, 1000, 10000, 100000};
    if (sub >= 0 && sub <= kLimit[kind]) {
      out = whole + sub / kDivisor[kind];
      ok = true;
    } else {
      // A sub part out of range still delivers the whole part, but the answer is false.
      out = whole;
    }
  } else if (!f.twoLevel) {
    const int64_t span = FirstSpan(f);
    if (span > 0 && whole >= f.rangeMinimum && whole <= f.rangeMaximum) {
      // Step 4 of 0..10 gives 40. The minimum takes off a rounding error above 100 at the last
      // step.
      out = std::min(100.0, double(int64_t(whole) - f.rangeMinimum) * 100.0 / double(span));
      ok = true;
    }
  } else {
    double step;
    int64_t k;
    TwoLevelStep(f, &step, &k);
    if (step > 0 && whole >= f.rangeMinimum && whole <= f.rangeMaximum && sub >= f.secondMinimum &&
        sub <= f.secondMaximum) {
      // The inverse of the split: 3 and 7 with 0..10 on both levels give 5.833 + 27.5 = 33.33.
      out = std::min(100.0, double(int64_t(sub) - f.secondMinimum) * step +
                                double(int64_t(whole) - f.rangeMinimum) * double(k) * step);
      ok = true;
    }
  }
  if (result) *result = out;
  return ok;
}

double RoundToNumberFormat(const NumberFormat* format, double value) {
  int32_t whole = 0, sub = 0;
  SplitByNumberFormat(&whole, &sub, format, value);
  double shown = value;
  // A format that cannot represent the value hands it back unchanged.
  return JoinByNumberFormat(&shown, whole, sub, format) ? shown : value;
}

void FormatByNumberFormat(xCFStringHandler* string, const NumberFormat* format, bool useLocaleSeparator,
                          double value) {
  if (string == nullptr) return;
  const NumberFormat f = Checked(format);
  string->Clear();
  int32_t whole = 0, sub = 0;
  SplitByNumberFormat(&whole, &sub, &f, value);
  string->AppendNumber(-1, false, whole);
  if (f.decimalMode) {
    const int32_t kind = f.decimalsKind;
    // A sub part of 0 writes no decimal point, so 12.0 shows as "12".
    if (kind >= 2 && sub != 0) {
      const char point[2] = {useLocaleSeparator ? GetDecimalSeparator() : '.', 0};
      string->AppendCString(point);
      const int32_t width = kind <= 3 ? 1 : kind - 2;
      std::string digits = std::to_string(std::abs(sub));
      // Padding comes before the zeros at the end are dropped: in hundredths a sub part of 5
      // becomes "05", while 50 becomes "5".
      if (int32_t(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), '0');
      while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
      string->AppendCString(digits.c_str());
    }
    if (f.suffixFlag) string->AppendResString(kResNumberSuffix.listId, kResNumberSuffix.index);
  } else if (f.twoLevel) {
    string->AppendCFString(host::UnicodeString::FromUnit(char16_t(f.separator)));
    std::string digits = std::to_string(sub);
    const int32_t width = DigitCount(f.secondMaximum);
    if (int32_t(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), '0');
    string->AppendCString(digits.c_str());
  }
}

double GetNumberFormatStep(int32_t steps, const NumberFormat* format) {
  const NumberFormat f = Checked(format);
  // Ten steps or more in either direction count as coarse. Most branches then use just the sign,
  // while tenths and the one-level scale multiply by the number of steps.
  const bool coarse = steps <= -10 || steps >= 10;
  const double sign = steps < 0 ? -1.0 : 1.0;
  double size = 0;
  if (f.decimalMode) {
    switch (f.decimalsKind) {
      case 1: size = coarse ? sign * 5 : sign; break;
      case 3: size = steps * 0.1; break;
      case 2: size = coarse ? sign : sign * 0.5; break;
      default: size = coarse ? sign : sign / double(Pow10(f.decimalsKind - 2)); break;
    }
  } else if (f.twoLevel) {
    double step;
    int64_t k;
    TwoLevelStep(f, &step, &k);
    size = sign * (coarse ? double(k) * step : step);
  } else {
    const double span = double(FirstSpan(f));
    // On 0..10 one step is 10 percent, and ten steps are 50, half of what ten fine steps would add
    // up to. Without a span the size stays 0.
    if (span > 0) size = coarse ? steps * 50.0 / span : steps * 100.0 / span;
  }
  return std::clamp(size, -100.0, 100.0);
}

double StepByNumberFormat(int32_t steps, const NumberFormat* format, double value) {
  const double size = GetNumberFormatStep(steps, format);
  int32_t whole0 = 0, sub0 = 0;
  SplitByNumberFormat(&whole0, &sub0, format, value);
  double v = value;
  // Each round moves at least one step, so 0..100 is crossed in a bounded
  // number of rounds; the bound guards against a step too small to move.
  for (int round = 0; round < 200000; ++round) {
    const double next = std::clamp(v + size, 0.0, 100.0);
    // Reached at 0 or 100, or at once when the size is 0.
    if (next == v) break;
    v = next;
    int32_t whole = 0, sub = 0;
    SplitByNumberFormat(&whole, &sub, format, v);
    // Compared with the parts of the starting value, so the loop goes on while rounding still
    // shows the same form.
    if (whole != whole0 || sub != sub0) break;
  }
  return v;
}

bool ParseByNumberFormat(double* result, const char* text, const NumberFormat* format) {
  if (result) *result = kNoNumberFormatValue;
  if (text == nullptr) return false;
  const NumberFormat f = Checked(format);
  std::string wholeText, subText;
  bool afterSeparator = false;
  for (const char* p = text; *p; ++p) {
    // As unsigned, bytes from 0x80 up compare correctly where char is signed.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ' || c == 0xCA) break;
    if (c >= '0' && c <= '9') {
      (afterSeparator ? subText : wholeText).push_back(char(c));
    } else if (int32_t(c) == f.separator) {
      if (afterSeparator) break;  // the sub part ends at the next separator
      afterSeparator = true;
    } else {
      return false;
    }
    // Keeps a long run of digits from growing the buffers without bound.
    if (wholeText.size() > 255 || subText.size() > 255) return false;
  }
  double whole = 0, sub = 0;
  if (!CStrToNumber(wholeText.data(), &whole)) return false;
  if (!f.decimalMode && f.twoLevel && afterSeparator && !CStrToNumber(subText.data(), &sub)) return false;
  // Checked before the casts below, since converting a double outside the int32_t range is
  // undefined.
  if (std::abs(whole) > 2147483647.0 || std::abs(sub) > 2147483647.0) return false;
  return JoinByNumberFormat(result, int32_t(whole), int32_t(sub), &f);
}
