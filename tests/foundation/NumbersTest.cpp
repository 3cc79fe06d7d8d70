/*
 * Checks the number functions beneath the text classes: writing and parsing numbers, rounding,
 * comparing with a tolerance, normalising angles and converting units. Most tests run a table of
 * inputs and expected results through one function. RoundToLong and RoundToInt are also compared
 * with PlainRounding over the values from RoundingProbes. The default decimals, the decimal
 * separator and the system version belong to the whole process, so a test that changes one puts
 * the old value back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/AppCore.h"
#include "foundation/Numbers.h"

namespace {

// Formats the value twice, as a Pascal string with its length in the first byte and as a C string,
// and reports a failure if the two differ. The Pascal buffer holds that length byte and up to 255
// characters.
std::string Canonical(int32_t decimals, double value, bool localeSeparator = false) {
  unsigned char p[256];
  FormatNumberPStr(p, decimals, localeSeparator, value);
  std::string fromP(reinterpret_cast<char*>(p + 1), p[0]);
  char c[kNumberTextSize];
  FormatNumberCStr(c, decimals, localeSeparator, value);
  EXPECT_EQ(fromP, std::string(c)) << "Pascal and C forms differ";
  return fromP;
}

// Restores the process-wide settings a test changes.
struct NumberSettingsGuard {
  // The old settings are read as the guard is constructed, so it must be declared before the first
  // change. The destructor also runs when a test returns early.
  char separator = GetDecimalSeparator();
  int32_t decimals = GetDefaultDecimals();
  ~NumberSettingsGuard() {
    UpdateDecimalSeparator(separator);
    SetDefaultDecimals(decimals);
  }
};

TEST(NumberText, CanonicalFormIsFixedDecimalsTrimmed) {
  struct Case {
    int32_t decimals;
    double value;
    const char* text;
  };
  // The number is first written with a fixed count of decimals, then zeros after the point are
  // dropped, and the point too if nothing follows it. So 0.1 + 0.2 is written 0.3000000000 and
  // becomes 0.3. A zero left over from a negative value loses its sign, as -1e-11 does at ten
  // decimals.
  const Case cases[] = {
      {10, 1.5, "1.5"},
      {10, 2.0, "2"},
      {10, -0.0, "0"},
      {10, -1e-11, "0"},
      {10, 0.1 + 0.2, "0.3"},
      {0, 100.0, "100"},
      {0, 0.0, "0"},
      {2, 1.005, "1"},           // 1.005 is 1.00499999... in binary
      {2, 2.675, "2.67"},        // likewise: fixed rounding of the exact value
      {4, -12.34005, "-12.34"},  // -12.3400499... in binary
      {3, 1000.0, "1000"},       // zeros before the point stay
      {10, 1e-10, "0.0000000001"},
      {10, 123456789.125, "123456789.125"},
      {12, 0.5, "0.5"},      // other counts use six decimals
      {6, -0.0000004, "0"},  // rounds to -0.000000, trimmed to -0
      {1, 1e20, "100000000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Canonical(c.decimals, c.value), c.text) << c.value << " with " << c.decimals;
  }
}

TEST(NumberText, DefaultDecimalsAndSeparator) {
  NumberSettingsGuard guard;
  SetDefaultDecimals(2);
  // A count of -1 stands for the default set just above, so 3.14159 is written with two decimals.
  EXPECT_EQ(Canonical(-1, 3.14159), "3.14");

  EXPECT_TRUE(UpdateDecimalSeparator(','));
  EXPECT_FALSE(UpdateDecimalSeparator(','));  // unchanged
  EXPECT_FALSE(UpdateDecimalSeparator('x'));  // refused, ',' kept
  EXPECT_EQ(GetDecimalSeparator(), ',');
  EXPECT_EQ(Canonical(2, 1.25, true), "1,25");
  EXPECT_EQ(Canonical(2, 1.25, false), "1.25");
  // Trimming removes the separator along with the zeros, so a whole number shows no comma.
  EXPECT_EQ(Canonical(2, 3.0, true), "3");

  // -1 asks the locale: the tests run in the C locale, whose separator is '.'.
  EXPECT_TRUE(UpdateDecimalSeparator(-1));
  EXPECT_EQ(GetDecimalSeparator(), '.');

  char raw[kNumberTextSize];
  NumberToCStr(raw, 3, -2.5);  // untrimmed, always '.'
  EXPECT_STREQ(raw, "-2.500");
}

TEST(NumberText, HugeAndNonFiniteValuesStayInTheBuffer) {
  char raw[kNumberTextSize];
  // 1e300 has 301 digits before the point, and ten decimals would follow. The text is cut to 255
  // characters, the most a Pascal length byte can count.
  NumberToCStr(raw, 10, 1e300);
  EXPECT_EQ(std::strlen(raw), 255u);
  unsigned char p[256];
  FormatNumberPStr(p, 10, false, -1e300);
  EXPECT_EQ(p[0], 255);
  // The cut is made at the end, so the sign in front survives.
  EXPECT_EQ(p[1], '-');
  NumberToCStr(raw, 2, INFINITY);
  // Whatever text infinity was given, the parser refuses it and leaves the 7 in place.
  double v = 7;
  EXPECT_FALSE(CStrToNumber(raw, &v));
  EXPECT_EQ(v, 7);
}

TEST(NumberParse, AcceptedTexts) {
  struct Case {
    const char* text;
    double value;
    const char* rewritten;
  };
  // Only a decimal comma changes the caller's text. With several signs the last one decides: -+2
  // is 2 and +-2 is -2. A number may lack digits on one side of its point, as .5 and -2. do.
  const Case cases[] = {
      {"1,5", 1.5, "1.5"},   {" -+2", 2, " -+2"},     {"+-2", -2, "+-2"},         {"-2.", -2, "-2."},
      {"0.000", 0, "0.000"}, {"-0", 0, "-0"},         {"12.5  ", 12.5, "12.5  "}, {".5", 0.5, ".5"},
      {"007", 7, "007"},     {"1.2.3", 1.2, "1.2.3"},  // a second point ends the number
      {"3..", 3, "3.."},
  };
  for (const Case& c : cases) {
    // The parser can write into its text, turning a comma into a point, so it gets a writable copy
    // and never the literal.
    char buffer[64];
    std::strcpy(buffer, c.text);
    // No case expects -99, so a result that was not written would show.
    double v = -99;
    EXPECT_TRUE(CStrToNumber(buffer, &v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_STREQ(buffer, c.rewritten);
  }
}

TEST(NumberParse, RefusedTextsLeaveTheValue) {
  // The standard strtod would accept 1e5, 0x10, inf and nan; this parser refuses them. It also
  // refuses a blank or a sign between digits, and a sign or point with no digit.
  const char* refused[] = {"1e5", "", "abc", "1 2", "   ", "-", ".", "0x10", "1-2", "inf", "nan"};
  for (const char* text : refused) {
    char buffer[64];
    std::strcpy(buffer, text);
    double v = 42;
    EXPECT_FALSE(CStrToNumber(buffer, &v)) << '"' << text << '"';
    EXPECT_EQ(v, 42) << text;
  }
  EXPECT_FALSE(CStrToNumber(nullptr, nullptr));

  std::string longNumber(300, '1');
  double v = 42;
  EXPECT_FALSE(CStrToNumber(longNumber.data(), &v));
  // Length alone does not decide: 300 ones are refused, but a zero with 300 decimals is accepted
  // as 0.
  std::string longZero = "0." + std::string(300, '0');
  EXPECT_TRUE(CStrToNumber(longZero.data(), &v));
  EXPECT_EQ(v, 0);
}

TEST(NumberParse, FormattedTextsReadBack) {
  for (double x : {0.1, -3.25, 1234567.0123456789, 1e-10, -99999.5}) {
    char text[kNumberTextSize];
    FormatNumberCStr(text, 10, false, x);
    double back = 0;
    ASSERT_TRUE(CStrToNumber(text, &back)) << text;
    // Ten decimals are off by at most half of 1e-10, which gives the bound of 5e-11.
    EXPECT_NEAR(back, x, 5e-11) << text;
  }
  // The first byte is the length, 4, and no terminator follows, so the reader must stop by the
  // count. The comma is accepted as the decimal point here too.
  const unsigned char pascal[] = {4, '1', ',', '2', '5'};
  double v = 0;
  EXPECT_TRUE(PStrToNumber(&v, pascal));
  EXPECT_EQ(v, 1.25);
  EXPECT_EQ(RoundToDecimals(2, 1.23456), 1.23);
  EXPECT_EQ(RoundToDecimals(0, -2.5), -2);  // fixed form rounds halves to even
  EXPECT_EQ(RoundToDecimals(2, 0.001), 0);
}

TEST(NumberText, PaddedIntegersAndDigitRuns) {
  struct Case {
    int32_t width, mode;
    double value;
    const char* text;
  };
  // Mode 0 pads with zeros and mode 1 with blanks; a longer number is not cut. The sign uses up a
  // place and comes after the zeros, so -7 at width 4 is 00-7, while -0.3 rounds to zero and has
  // no sign.
  const Case cases[] = {
      {3, 0, 7, "007"},          {3, 1, 7, "  7"},   {0, 0, 7, "7"},
      {2, 0, 1234, "1234"},      {4, 0, -7, "00-7"}, {3, 0, -0.3, "000"},
      {10, 0, 42, "0000000042"},
  };
  for (const Case& c : cases) {
    unsigned char out[256];
    FormatIntegerPadded(out, c.width, c.mode, c.value);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.text);
  }

  auto p = [](const char* s) {
    // All calls share this buffer, so each result must be used before the next call. The text may
    // have at most 255 characters to fit the length byte.
    static unsigned char buf[256];
    buf[0] = static_cast<unsigned char>(std::strlen(s));
    std::memcpy(buf + 1, s, buf[0]);
    return buf;
  };
  EXPECT_EQ(GetNthNumberInPStr(p("12 34 56"), 1), 12);
  EXPECT_EQ(GetNthNumberInPStr(p("12 34 56"), 2), 34);
  EXPECT_EQ(GetNthNumberInPStr(p("12 34 56"), 3), 56);
  EXPECT_EQ(GetNthNumberInPStr(p("12 34 56"), 9), 56);  // past the last number
  EXPECT_EQ(GetNthNumberInPStr(p("12 34 "), 3), 0);     // nothing after the blank
  // Text that starts with a non-digit has an empty first number, which reads as 0, so 12 is the
  // second.
  EXPECT_EQ(GetNthNumberInPStr(p("v12"), 1), 0);
  EXPECT_EQ(GetNthNumberInPStr(p("v12"), 2), 12);
  // A run of digits too large for 64 bits stops at the maximum instead of wrapping round.
  EXPECT_EQ(GetNthNumberInPStr(p("99999999999999999999999"), 1), INT64_MAX);

  // Positions count from 1 at the right: position 3 of 123456 is the 4, and two digits from there
  // leftwards are 34. Position 0 or one beyond the number gives 0.
  EXPECT_EQ(GetDecimalDigits(123456, 3, 2), 34);
  EXPECT_EQ(GetDecimalDigits(123456, 1, 30), 123456);
  EXPECT_EQ(GetDecimalDigits(123456, 0, 2), 0);
  EXPECT_EQ(GetDecimalDigits(123456, 40, 2), 0);
  // The digits at positions 3 and 4 are replaced by 99 and the others stay, so 123456 becomes
  // 129956.
  EXPECT_EQ(SetDecimalDigits(99, 123456, 3, 2), 129956);
  EXPECT_EQ(SetDecimalDigits(5, 0, 2, 1), 50);
  EXPECT_EQ(SetDecimalDigits(5, 123, 0, 1), 0);
  EXPECT_EQ(SetDecimalDigits(1, 1, 30, 1), INT64_MAX);  // clamped, no overflow
}

TEST(Rounding, HalvesGoDown) {
  struct Case {
    double value;
    int64_t rounded;
  };
  // An exact half goes to the lower integer on both sides of zero: 2.5 gives 2 and -2.5 gives -3.
  // std::round would give 3 and -3.
  const Case cases[] = {
      {2.5, 2},
      {2.51, 3},
      {-2.5, -3},
      {-0.5, -1},
      {-0.7, -1},
      {-0.3, 0},
      {0.5, 0},
      {1.4999999999999998, 1},
      {3.0, 3},
      {-3.0, -3},
      {4503599627370497.0, 4503599627370497},  // 2^52 + 1: no x - 0.5 rounding
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToLong(c.value), c.rounded) << c.value;
    // RoundToInt clamps to 32 bits, so the 2^52 + 1 case is left out for it.
    if (std::fabs(c.value) < 1e9) {
      EXPECT_EQ(RoundToInt(c.value), c.rounded) << c.value;
    }
  }
  // Casting NaN or an out-of-range double to an integer is undefined in C++, so these inputs have
  // fixed results: the nearest limit, or 0 for NaN.
  EXPECT_EQ(RoundToInt(1e12), INT32_MAX);
  EXPECT_EQ(RoundToInt(-1e12), INT32_MIN);
  EXPECT_EQ(RoundToInt(NAN), 0);
  EXPECT_EQ(RoundToLong(1e30), INT64_MAX);
  EXPECT_EQ(RoundNonNegativeToLong(2.5), 2);
  EXPECT_EQ(RoundNonNegativeToLong(2.6), 3);

  // Halfway cases go down here as well: 1.25 lies between 1.0 and 1.5 and gives 1.0, and -1.25
  // gives -1.5.
  EXPECT_EQ(RoundToHalfStep(1.25), 1.0);
  EXPECT_EQ(RoundToHalfStep(1.26), 1.5);
  EXPECT_EQ(RoundToHalfStep(-1.25), -1.5);
  // Results lie half way between integers. 3.0 is equally far from 2.5 and 3.5 and takes the
  // lower.
  EXPECT_EQ(RoundToPixelCenter(3.0), 2.5);
  EXPECT_EQ(RoundToPixelCenter(3.2), 3.5);
  EXPECT_EQ(RoundToPixelCenter(-0.1), -0.5);
}

// RoundToLong and RoundToInt take an inline path for most values: the same
// results as the rule written plainly (the floor, up past an exact half,
// clamped, NaN 0) for halves of both signs, values about 2^31, 2^52, 2^53
// and 2^63, tiny ones, infinities and NaN, and a spread of values of every
// size.
std::vector<double> RoundingProbes() {
  // 0.49999999999999994 is the largest double below a half. Adding 0.5 to it rounds up to 1, so a
  // shortcut through floor(v + 0.5) would give 1 where 0 is right.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                -1.5,
                                2.5,
                                -2.5,
                                0.49999999999999994,
                                -0.49999999999999994,
                                0.5000000000000001,
                                -0.5000000000000001,
                                4503599627370495.5,
                                -4503599627370495.5,
                                4503599627370496.0,
                                4503599627370497.0,
                                9007199254740991.0,
                                -9007199254740991.0,
                                9007199254740992.0,
                                -9007199254740992.0,
                                9007199254740994.0,
                                -9007199254740994.0,
                                9223372036854774784.0,
                                -9223372036854775808.0,
                                9223372036854775808.0,
                                1e300,
                                -1e300,
                                4.9e-324,
                                -4.9e-324,
                                HUGE_VAL,
                                -HUGE_VAL,
                                NAN,
                                -NAN,
                                2147483646.5,
                                2147483646.5000002,
                                2147483647.0,
                                2147483647.5,
                                -2147483647.5,
                                -2147483648.0,
                                -2147483648.5,
                                -2147483648.0000005};
  for (int e = -30; e <= 70; ++e) {
    const double p = std::ldexp(1.0, e);
    for (double m : {1.0, 1.25, 1.5, 1.75, 1.9999999999999998, 1.0000000000000002})
      for (double sign : {1.0, -1.0}) {
        values.push_back(sign * m * p);
        values.push_back(sign * (m * p + 0.5));
        // The neighbour one step nearer zero lands just beside the half: -2.5 rounds to -3, but
        // -2.4999999999999996 rounds to -2.
        values.push_back(std::nextafter(sign * (m * p + 0.5), 0.0));
      }
  }
  return values;
}

// The plain rule, clamped to the integer type Int.
template <class Int>
Int PlainRounding(double v) {
  // NaN fails every comparison below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  double f = std::floor(v);
  // The floor is never above v, so the strict comparison leaves an exact half down. For -0.3 the
  // floor is -1, the difference 0.7 and the result 0.
  if (v - f > 0.5) f += 1;
  constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
  if (f <= kLow) return std::numeric_limits<Int>::min();
  // The lower limit is a power of two and exact as a double. The largest int64_t is not and would
  // round up to 2^63, so the upper bound is written as -kLow, and a value equal to it is clamped
  // before the cast.
  if (f >= -kLow) return std::numeric_limits<Int>::max();
  return static_cast<Int>(f);
}

TEST(Rounding, RoundToLongAsThePlainRule) {
  for (double v : RoundingProbes()) EXPECT_EQ(RoundToLong(v), PlainRounding<int64_t>(v)) << v;
}

TEST(Rounding, RoundToIntAsThePlainRule) {
  for (double v : RoundingProbes()) EXPECT_EQ(RoundToInt(v), PlainRounding<int32_t>(v)) << v;
}

TEST(Rounding, ByModeAndQuarterOff) {
  struct Case {
    int32_t mode;
    double value;
    int32_t rounded;
  };
  // Modes 0 and 9 drop the fraction, and mode 1 moves away from zero, so -2.1 gives -3. Modes 2
  // and 3 part at the half: -2.5 gives -3 in one and -2 in the other.
  const Case cases[] = {
      {3, -2.5, -2}, {2, -2.5, -3}, {1, 2.1, 3}, {0, -2.9, -2},        {1, -2.1, -3},
      {3, 2.0, 2},   {2, 7.0, 7},   {9, 2.9, 2}, {1, 1e20, INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundByMode(c.mode, c.value), c.rounded) << c.mode << " " << c.value;

  // A value less than a quarter from an integer is moved out to a quarter on its own side: 2.9
  // gives 2.75 and 3.1 gives 3.25. An exact integer moves up, and 3.5 is already far enough away.
  EXPECT_EQ(KeepQuarterOffInteger(3.0), 3.25);
  EXPECT_EQ(KeepQuarterOffInteger(3.1), 3.25);
  EXPECT_EQ(KeepQuarterOffInteger(2.9), 2.75);
  EXPECT_EQ(KeepQuarterOffInteger(3.5), 3.5);
  EXPECT_EQ(KeepQuarterOffInteger(-1.1), -1.25);
}

TEST(Tolerance, NearEqualityAndIntegers) {
  EXPECT_EQ(SnapToUnitValues(-1 + 5e-11), -1.0);
  EXPECT_EQ(SnapToUnitValues(-3e-11), 0.0);
  // The comparison above treats -0.0 and 0.0 as equal, so the sign is checked separately.
  EXPECT_FALSE(std::signbit(SnapToUnitValues(-3e-11)));
  EXPECT_EQ(SnapToUnitValues(1 - 5e-11), 1.0);
  EXPECT_EQ(SnapToUnitValues(0.5), 0.5);

  EXPECT_TRUE(IsWithinTolerance(1.0, 1.5, 0.5));
  EXPECT_FALSE(IsWithinTolerance(1.0, 1.6, 0.5));
  // A difference of 5e-11 lies inside the tolerance of 1e-10 and 1e-9 lies outside. The checks
  // named clearly need a difference beyond the tolerance.
  EXPECT_TRUE(IsGreaterOrNearlyEqual(1.0, 1.0 + 5e-11));
  EXPECT_FALSE(IsGreaterOrNearlyEqual(1.0, 1.0 + 1e-9));
  EXPECT_TRUE(IsLessOrNearlyEqual(1.0 + 5e-11, 1.0));
  EXPECT_FALSE(IsClearlyGreater(1.0 + 5e-11, 1.0));
  EXPECT_TRUE(IsClearlyGreater(1.0 + 1e-9, 1.0));
  EXPECT_TRUE(IsClearlyLess(1.0, 1.0 + 1e-9));
  EXPECT_FALSE(IsClearlyLess(1.0 + 1e-9, 1.0));

  double n = -1;
  EXPECT_TRUE(IsNearlyInteger(&n, 2.99999999999));
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(IsNearlyInteger(&n, -4.00000000001));
  EXPECT_EQ(n, -4);
  // The output is written only on success, so n keeps the -4 from the call before.
  EXPECT_FALSE(IsNearlyInteger(&n, -4.5));
  EXPECT_EQ(n, -4);

  EXPECT_EQ(NextIntegerAbove(3.0000000000001), 4);
  EXPECT_EQ(NextIntegerAbove(3.2), 4);
  EXPECT_EQ(NextIntegerAbove(-3.2), -3);
  // A value nearly equal to an integer counts as that integer before the step is taken, so
  // 2.99999999999 is treated as 3 and gives 4.
  EXPECT_EQ(NextIntegerAbove(2.99999999999), 4);
  EXPECT_EQ(NextIntegerBelow(3.0000000000001), 2);
  EXPECT_EQ(NextIntegerBelow(3.2), 3);
  EXPECT_EQ(NextIntegerBelow(-3.2), -4);

  // With both arguments nearly zero there is no direction, and -100 is returned. It lies outside
  // the range of atan2, -pi to pi, so a caller can tell it from an angle.
  EXPECT_EQ(SafeAtan2(1e-11, -1e-11), -100);
  EXPECT_DOUBLE_EQ(SafeAtan2(1, 0), std::numbers::pi / 2);
}

// Two reals count as equal up to 1e-10 apart, that distance included; a
// value that is not a number, or the difference of two equal infinities,
// equals nothing.
TEST(Tolerance, NearlyEqualWithTheSharedTolerance) {
  EXPECT_EQ(kNearlyEqualTolerance, 1e-10);
  const double t = kNearlyEqualTolerance;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double a, b;
    bool equal;
  };
  for (const Case& c : {Case{0, t, true}, Case{-t, 0, true}, Case{0, std::nextafter(t, 1.0), false},
                        Case{1, 1 + 5e-11, true}, Case{1, 1 + 2e-10, false}, Case{-250, -250 - 5e-11, true},
                        Case{nan, nan, false}, Case{nan, 0, false}, Case{inf, inf, false}}) {
    EXPECT_EQ(IsNearlyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
    // The answer must not depend on the order of the two values.
    EXPECT_EQ(IsNearlyEqual(c.b, c.a), c.equal) << c.b << " " << c.a;
  }
  // A tolerance of its own.
  EXPECT_TRUE(IsNearlyEqual(1, 1.001, 0.001 + 1e-12));
  EXPECT_FALSE(IsNearlyEqual(1, 1.0011, 0.001));
}

TEST(Angles, NormalisationAndCollinearity) {
  EXPECT_EQ(NormalizeAngle360(-30), 330);
  EXPECT_EQ(NormalizeAngle360(720), 0);
  EXPECT_EQ(NormalizeAngle360(-720), 0);
  EXPECT_FALSE(std::signbit(NormalizeAngle360(-720)));
  // -1e-20 + 360 rounds to exactly 360 in a double, so adding a full turn alone would leave the
  // half-open range.
  EXPECT_LT(NormalizeAngle360(-1e-20), 360.0);

  // turns is the quotient by 360 cut towards zero, not the number of turns removed: 190 gives 0
  // though the angle drops by 360, and -910 gives -2 though 170 is three turns away. Both -180 and
  // 180 stay as they are.
  int32_t turns = -1;
  EXPECT_EQ(NormalizeAngle180(190, &turns), -170);
  EXPECT_EQ(turns, 0);
  EXPECT_EQ(NormalizeAngle180(-180, &turns), -180);
  EXPECT_EQ(NormalizeAngle180(180), 180);
  EXPECT_EQ(NormalizeAngle180(-910, &turns), 170);
  EXPECT_EQ(turns, -2);

  EXPECT_TRUE(IsPointOnLine(0, 0, 10, 10, 5, 5));
  EXPECT_TRUE(IsPointOnLine(0, 0, 10, 10, -5, -5));  // behind the first point
  EXPECT_FALSE(IsPointOnLine(0, 0, 10, 10, 5, 6));
  // Two equal points give no direction, so any third point counts as on the line.
  EXPECT_TRUE(IsPointOnLine(1, 1, 1, 1, 7, 3));    // first two coincide
  EXPECT_TRUE(IsPointOnLine(0, 0, 10, 0, 10, 0));  // third is the second
}

TEST(Units, Conversions) {
  EXPECT_EQ(ConvertLength(kLengthPoint, kLengthInch, 72), 1);
  EXPECT_EQ(ConvertLength(kLengthInch, kLengthMicrometre, 1), 25400);
  EXPECT_DOUBLE_EQ(ConvertLength(kLengthCentimetre, kLengthPoint, 1), 72 / 2.54);
  EXPECT_EQ(ConvertLength(kLengthMillimetre, kLengthCentimetre, 25), 2.5);
  // A unit number outside the known ones leaves the value unconverted.
  EXPECT_EQ(ConvertLength(0, kLengthInch, 5), 5);
  EXPECT_EQ(ConvertLength(kLengthInch, 9, 5), 5);

  // These results need steps of 1000, so the system version must not be one of the older ones when
  // the test begins.
  EXPECT_EQ(ConvertByteSize(kSizeMegabyte, kSizeByte, 1), 1000000);
  EXPECT_EQ(ConvertByteSize(kSizeByte, kSizeKilobyte, 1500), 1.5);
  EXPECT_EQ(ConvertByteSize(kSizeTerabyte, kSizeGigabyte, 2), 2000);
  EXPECT_EQ(ConvertByteSize(7, kSizeByte, 3), 3);
  const double version = gSystemVersion;
  gSystemVersion = 10.05;  // older systems count in steps of 1024
  EXPECT_EQ(ConvertByteSize(kSizeMegabyte, kSizeByte, 1), 1048576);
  gSystemVersion = version;

  EXPECT_EQ(ConvertTimeSpan(kTimeDay, kTimeHour, 1), 24);
  EXPECT_EQ(ConvertTimeSpan(kTimeSecond, kTimeMinute, 90), 1.5);
  EXPECT_EQ(ConvertTimeSpan(kTimeSecond, 0, 90), 90);
}

}  // namespace
