/*
 * Checks the conversion between a percentage and the way it is shown, either as a decimal number
 * or as steps on a scale with one or two levels. A format record steers splitting, joining,
 * rounding, stepping, showing and parsing, and the two builders set just the fields a case is
 * about. Ordinary results are fixed first; extreme ranges and values then show that the arithmetic
 * stays within bounds.
 */
#include "foundation/ScaledNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "foundation/StringHandler.h"

namespace {

// Starts from an old text, so a formatter that appended or did nothing would be noticed.
std::string Shown(const NumberFormat& f, double value) {
  xCFStringHandler s;
  s.SetCFString("old");
  FormatByNumberFormat(&s, &f, false, value);
  return s.GetCFString().ToUTF8();
}

NumberFormat Decimal(int32_t kind) {
  NumberFormat f;
  f.decimalsKind = kind;
  return f;
}

// Turns decimal mode off, so the value is spread over the format's range. With the default range
// 50 % is step 5 of 10.
NumberFormat Scale(int32_t mode, bool twoLevel = false) {
  NumberFormat f;
  f.decimalMode = false;
  f.roundingMode = mode;
  f.twoLevel = twoLevel;
  return f;
}

// In the decimal kinds an exact half goes down: 42.5 shows as 42 and 42.51 as 43. On the scale 54
// % is 5.4 steps, which mode 2 shows as 5 and mode 0 as 6. Mode 3 lifts a small value to step 1,
// so that 3 % does not look like nothing. The second level is padded to two digits, as in 0/01.
TEST(ScaledNumbers, ShownForms) {
  NumberFormat over = Decimal(1);
  over.allowOver100 = 1;
  NumberFormat halves = Decimal(2);
  struct Case {
    NumberFormat format;
    double value;
    const char* shown;
  } cases[] = {
      {Decimal(1), 42.5, "42"},      {Decimal(1), 42.51, "43"},   {Decimal(1), 150, "100"},
      {over, 150, "150"},            {halves, 2.3, "2.5"},        {halves, 2.2, "2"},
      {Decimal(3), 7.25, "7.2"},     {Decimal(4), 12.345, "12.34"}, {Decimal(4), 12.3, "12.3"},
      {Decimal(4), 12.05, "12.05"},  {Decimal(7), 0.00012, "0.00012"},
      {Scale(2), 50, "5"},           {Scale(2), 54, "5"},         {Scale(0), 54, "6"},
      {Scale(1), 59, "5"},           {Scale(2), 3, "0"},          {Scale(3), 3, "1"},
      {Scale(2), 100, "10"},         {Scale(2, true), 100, "10/10"}, {Scale(2, true), 0, "0/00"},
      {Scale(1, true), 100, "10/10"}, {Scale(3, true), 0.1, "0/01"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.format, c.value), c.shown) << c.value;
}

TEST(ScaledNumbers, SplitJoinAndRound) {
  NumberFormat f = Decimal(4);
  int32_t whole = 0, sub = 0;
  SplitByNumberFormat(&whole, &sub, &f, 12.345);
  EXPECT_EQ(whole, 12);
  EXPECT_EQ(sub, 34);
  EXPECT_NEAR(RoundToNumberFormat(&f, 12.345), 12.34, 1e-12);

  double result = 0;
  NumberFormat tenths = Decimal(3);
  // Ten tenths do not fit into one decimal place, so the call reports failure but still delivers
  // the whole part. On a scale, as the step 11 of 10 below shows, a failed join gives
  // kNoNumberFormatValue instead.
  EXPECT_FALSE(JoinByNumberFormat(&result, 4, 10, &tenths));
  EXPECT_EQ(result, 4);
  EXPECT_TRUE(JoinByNumberFormat(&result, 4, 9, &tenths));
  EXPECT_DOUBLE_EQ(result, 4.9);

  NumberFormat scale = Scale(2);
  EXPECT_FALSE(JoinByNumberFormat(&result, 11, 0, &scale));
  EXPECT_EQ(result, kNoNumberFormatValue);
  EXPECT_TRUE(JoinByNumberFormat(&result, 3, 0, &scale));
  EXPECT_DOUBLE_EQ(result, 30);

  NumberFormat two = Scale(2, true);
  EXPECT_TRUE(JoinByNumberFormat(&result, 10, 10, &two));
  EXPECT_DOUBLE_EQ(result, 100);
  EXPECT_FALSE(JoinByNumberFormat(&result, 0, 11, &two));

  // Mode 0 rounds away from zero and mode 1 towards it. Mode 2 takes the nearest number with
  // halves going down, so 2.5 gives 2 and -2.5 gives -3. Mode 3 keeps 0 for an exact zero and
  // moves 0.2 and -0.2 out to 1 and -1.
  struct Rounding {
    int32_t mode;
    double value;
    int32_t expected;
  } roundings[] = {{0, 2.1, 3}, {0, -2.1, -3}, {1, 2.9, 2}, {2, 2.5, 2}, {2, -2.5, -3}, {3, 0.2, 1}, {3, -0.2, -1}, {3, 0, 0}};
  for (const Rounding& r : roundings) {
    NumberFormat m;
    m.roundingMode = r.mode;
    EXPECT_EQ(RoundForNumberFormat(&m, r.value), r.expected) << r.mode << " " << r.value;
  }
}

TEST(ScaledNumbers, StepsAndParsing) {
  NumberFormat whole = Decimal(1);
  EXPECT_EQ(GetNumberFormatStep(1, &whole), 1);
  // A count of 10 does not always mean ten single steps: it moves whole numbers by 5 and the
  // ten-step scale by 50, but tenths by 1.
  EXPECT_EQ(GetNumberFormatStep(-10, &whole), -5);
  NumberFormat tenths = Decimal(3);
  EXPECT_DOUBLE_EQ(GetNumberFormatStep(10, &tenths), 1);
  NumberFormat hundredths = Decimal(4);
  EXPECT_DOUBLE_EQ(GetNumberFormatStep(-1, &hundredths), -0.01);
  NumberFormat scale = Scale(2);
  EXPECT_DOUBLE_EQ(GetNumberFormatStep(1, &scale), 10);
  EXPECT_DOUBLE_EQ(GetNumberFormatStep(10, &scale), 50);

  // Stepping stops at 0 and 100, so a step at either end returns the value unchanged.
  EXPECT_EQ(StepByNumberFormat(1, &whole, 100), 100);
  EXPECT_EQ(StepByNumberFormat(-1, &whole, 0), 0);
  EXPECT_DOUBLE_EQ(StepByNumberFormat(1, &whole, 41), 42);
  EXPECT_DOUBLE_EQ(StepByNumberFormat(1, &scale, 50), 60);

  double result = 0;
  EXPECT_TRUE(ParseByNumberFormat(&result, "42", &whole));
  EXPECT_EQ(result, 42);
  NumberFormat two = Scale(2, true);
  // Text after a space is ignored, while a letter directly behind the digits, as in 4x, makes the
  // parse fail.
  EXPECT_TRUE(ParseByNumberFormat(&result, "10/10 rest", &two));
  EXPECT_DOUBLE_EQ(result, 100);
  EXPECT_FALSE(ParseByNumberFormat(&result, "4x", &whole));
  EXPECT_EQ(result, kNoNumberFormatValue);
  EXPECT_FALSE(ParseByNumberFormat(&result, "", &whole));
  EXPECT_FALSE(ParseByNumberFormat(&result, nullptr, &whole));
}

// Formats are read from settings files, so any field may hold any value: the
// decimals kind counts as its nearest kind, and ranges as wide as the int
// range still give shown parts inside them (the sanitizers watch the
// arithmetic).
TEST(ScaledNumbers, FormatsFromOutsideStayDefined) {
  // Kinds outside the known range are pulled to the nearest end: 1000 acts as the finest kind and
  // -5 as whole numbers.
  NumberFormat fine = Decimal(1000);
  EXPECT_DOUBLE_EQ(GetNumberFormatStep(1, &fine), 0.00001);
  EXPECT_EQ(Shown(fine, 12.345), "12.345");
  NumberFormat coarse = Decimal(-5);
  EXPECT_EQ(GetNumberFormatStep(-1, &coarse), -1);
  EXPECT_EQ(Shown(coarse, 12.345), "12");

  // One level over the whole int range: span 2^32 - 1, so 25 % is step
  // trunc(1073741823.75) = 1073741823 with a remainder of 1.75e-8, more than
  // half a step (1.16e-8): one up from the minimum -2^31.
  NumberFormat wide = Scale(2);
  wide.rangeMinimum = INT32_MIN;
  wide.rangeMaximum = INT32_MAX;
  int32_t whole = 0, sub = 0;
  SplitByNumberFormat(&whole, &sub, &wide, 25);
  EXPECT_EQ(whole, -1073741824);
  double result = 0;
  // Step -1073741824 lies 1073741824 above the minimum, which is a hair over 25 % of the span;
  // hence the tolerance of 1e-7.
  EXPECT_TRUE(JoinByNumberFormat(&result, whole, 0, &wide));
  EXPECT_NEAR(result, 25, 1e-7);
  EXPECT_DOUBLE_EQ(GetNumberFormatStep(1, &wide), 100.0 / 4294967295.0);

  NumberFormat twoWide = Scale(0, true);
  twoWide.rangeMinimum = INT32_MAX - 3;
  twoWide.rangeMaximum = INT32_MAX;
  twoWide.secondMinimum = INT32_MIN;
  twoWide.secondMaximum = INT32_MAX;
  // With the minimum above the maximum there is no range to be inside, so the loop skips the
  // bounds checks on the parts. The shown value, the text and the stepping are still checked.
  NumberFormat inverted = Scale(3, true);
  inverted.rangeMinimum = INT32_MAX;
  inverted.rangeMaximum = INT32_MIN;
  inverted.secondMinimum = INT32_MAX;
  inverted.secondMaximum = INT32_MIN;
  NumberFormat wideOne = wide;
  wideOne.roundingMode = 0;
  for (const NumberFormat& f : {wide, wideOne, twoWide, inverted}) {
    for (double value : {0.0, 1e-9, 37.5, 99.999999, 100.0, -5.0, 150.0, 1e300, -1e300}) {
      SplitByNumberFormat(&whole, &sub, &f, value);
      if (f.rangeMinimum <= f.rangeMaximum && value >= 0) {  // percentages below 0 fall below the scale
        EXPECT_GE(whole, f.rangeMinimum) << value;
        EXPECT_LE(whole, f.rangeMaximum) << value;
      }
      if (f.twoLevel && f.secondMinimum <= f.secondMaximum && value >= 0) {
        EXPECT_GE(sub, f.secondMinimum) << value;
        EXPECT_LE(sub, f.secondMaximum) << value;
      }
      const double shown = RoundToNumberFormat(&f, value);
      if (value >= 0 && value <= 100) {
        EXPECT_GE(shown, 0) << value;
        EXPECT_LE(shown, 100) << value;
      }
      xCFStringHandler text;
      FormatByNumberFormat(&text, &f, false, value);
      EXPECT_FALSE(text.IsEmpty());
      // INT32_MIN is included because its negation does not fit into an int32_t.
      for (int32_t steps : {1, -1, 10, -10, INT32_MIN, INT32_MAX}) {
        const double next = StepByNumberFormat(steps, &f, std::clamp(value, 0.0, 100.0));
        EXPECT_GE(next, 0);
        EXPECT_LE(next, 100);
      }
    }
    // The results are not compared; the calls are there for the arithmetic they run. 2147483648 is
    // one more than INT32_MAX.
    ParseByNumberFormat(&result, "2147483647/2147483647", &f);
    ParseByNumberFormat(&result, "0/2147483648", &f);
  }
}

TEST(ScaledNumbers, InitAndCopy) {
  NumberFormat a, b;
  a.decimalsKind = 5;
  InitNumberFormat(&a);
  EXPECT_EQ(a.decimalsKind, 1);
  EXPECT_EQ(a.separator, '/');
  EXPECT_EQ(a.referenceValue, 100.0);
  b.twoLevel = true;
  // The result tells whether the target changed: the second copy finds both formats equal and
  // returns false, as does a null target.
  EXPECT_TRUE(CopyNumberFormat(&a, &b));
  EXPECT_TRUE(a.twoLevel);
  EXPECT_FALSE(CopyNumberFormat(&a, &b));
  EXPECT_FALSE(CopyNumberFormat(nullptr, &b));
}

}  // namespace
