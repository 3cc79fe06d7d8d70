#include "foundation/ScaledNumbers.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/StringHandler.h"

namespace {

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

NumberFormat Scale(int32_t mode, bool twoLevel = false) {
  NumberFormat f;
  f.decimalMode = false;
  f.roundingMode = mode;
  f.twoLevel = twoLevel;
  return f;
}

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
  EXPECT_EQ(GetNumberFormatStep(-10, &whole), -5);
  NumberFormat tenths = Decimal(3);
  EXPECT_DOUBLE_EQ(GetNumberFormatStep(10, &tenths), 1);
  NumberFormat hundredths = Decimal(4);
  EXPECT_DOUBLE_EQ(GetNumberFormatStep(-1, &hundredths), -0.01);
  NumberFormat scale = Scale(2);
  EXPECT_DOUBLE_EQ(GetNumberFormatStep(1, &scale), 10);
  EXPECT_DOUBLE_EQ(GetNumberFormatStep(10, &scale), 50);

  EXPECT_EQ(StepByNumberFormat(1, &whole, 100), 100);
  EXPECT_EQ(StepByNumberFormat(-1, &whole, 0), 0);
  EXPECT_DOUBLE_EQ(StepByNumberFormat(1, &whole, 41), 42);
  EXPECT_DOUBLE_EQ(StepByNumberFormat(1, &scale, 50), 60);

  double result = 0;
  EXPECT_TRUE(ParseByNumberFormat(&result, "42", &whole));
  EXPECT_EQ(result, 42);
  NumberFormat two = Scale(2, true);
  EXPECT_TRUE(ParseByNumberFormat(&result, "10/10 rest", &two));
  EXPECT_DOUBLE_EQ(result, 100);
  EXPECT_FALSE(ParseByNumberFormat(&result, "4x", &whole));
  EXPECT_EQ(result, kNoNumberFormatValue);
  EXPECT_FALSE(ParseByNumberFormat(&result, "", &whole));
  EXPECT_FALSE(ParseByNumberFormat(&result, nullptr, &whole));
}

TEST(ScaledNumbers, InitAndCopy) {
  NumberFormat a, b;
  a.decimalsKind = 5;
  InitNumberFormat(&a);
  EXPECT_EQ(a.decimalsKind, 1);
  EXPECT_EQ(a.separator, '/');
  EXPECT_EQ(a.referenceValue, 100.0);
  b.twoLevel = true;
  EXPECT_TRUE(CopyNumberFormat(&a, &b));
  EXPECT_TRUE(a.twoLevel);
  EXPECT_FALSE(CopyNumberFormat(&a, &b));
  EXPECT_FALSE(CopyNumberFormat(nullptr, &b));
}

}  // namespace
