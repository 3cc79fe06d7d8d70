/*
 * Checks the texts that xCFStringHandler builds from numbers, durations, byte sizes, measures and
 * dates, and the numbers and dates it reads back. The fixture points the main bundle at a
 * resources directory and sets the time zone to UTC before each test body, then puts the zone
 * back. Expected digits are literals, while unit words and separators are fetched from the string
 * tables with Word, so the comparisons follow whatever wording the tables hold.
 */
#include "foundation/NumberTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "foundation/AppCore.h"
#include "foundation/Numbers.h"
#include "foundation/ScaledNumbers.h"
#include "foundation/StringHandler.h"
#include "host/ResourcesDir.h"

namespace {

std::string U8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

// The program's string tables, an application object, dates in UTC.
class NumberTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory the host reports comes first; only when it is empty is the path worked out
    // from this source file, two levels up from its own directory.
    std::string dir = host::ResourcesDir();
    if (dir.empty()) dir = (std::filesystem::path(__FILE__).parent_path() / "../../resources").string();
    host::SetMainBundleDir(dir);
    const char* tz = std::getenv("TZ");
    // Copied into a string because the pointer from getenv may no longer hold the old value after
    // setenv. hadTZ keeps an unset variable apart from one set to empty text.
    oldTZ = tz ? tz : "";
    hadTZ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // The C library reads TZ again here; without this call local time conversions could go on
    // using the earlier zone.
    tzset();
  }
  void TearDown() override {
    if (hadTZ) {
      setenv("TZ", oldTZ.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    host::SetMainBundleDir(host::ResourcesDir());
  }

  std::string Word(ResStringRef ref) {
    xCFStringHandler s;
    s.SetResString(ref.listId, ref.index);
    return U8(s);
  }

  // Built with the fixture, so it exists before SetUp runs and is destroyed after TearDown.
  CApplicationCore app;
  std::string oldTZ;
  bool hadTZ = false;
};

TEST_F(NumberTextsTest, FixedAndCanonicalNumbers) {
  xCFStringHandler s;
  struct Case {
    int32_t decimals;
    double value;
    // This form keeps its trailing zeros. The counts 11 and -1 both give six decimals, and 2.5
    // with none is an exact half that goes to the even 2.
    const char* expected;
  } cases[] = {{11, 1.5, "1.500000"}, {-1, 1.5, "1.500000"}, {0, 2.5, "2"}, {3, -0.25, "-0.250"}, {10, 0.1, "0.1000000000"}};
  for (const Case& c : cases) {
    s.SetNumberWithFormat(c.decimals, c.value);
    EXPECT_EQ(U8(s), c.expected) << c.decimals << " " << c.value;
  }
  s.Clear();
  // AppendNumber trims instead: -0.001 rounds to -0.00 and ends as 0 without its sign, and 1.2500
  // ends as 1.25.
  s.AppendNumber(2, false, -0.001);
  s.AppendCString(" ");
  s.AppendNumber(4, false, 1.25);
  EXPECT_EQ(U8(s), "0 1.25");

  struct Padded {
    double value;
    int32_t width;
    int32_t maximum;
    // Width -1 takes the width from the digits of the maximum: 250 has three, so 7 becomes 007,
    // and a maximum of 0 pads nothing. The sign counts towards the width and follows the padding,
    // hence 0-7.
    const char* expected;
  } padded[] = {{7, -1, 250, "007"}, {1234, 2, 0, "1234"}, {7, 0, 0, "7"}, {-7, 3, 0, "0-7"}, {5, -1, 0, "5"},
                {3, -1, 100000, "000003"}};
  for (const Padded& p : padded) {
    xCFStringHandler t;
    t.AppendPaddedInteger(p.value, p.width, p.maximum, u'0');
    EXPECT_EQ(U8(t), p.expected) << p.value << " " << p.width;
  }
}

TEST_F(NumberTextsTest, ReadingNumbers) {
  xCFStringHandler s;
  s.SetCFString(" 1,5");
  EXPECT_DOUBLE_EQ(s.GetNumber(), 1.5);
  s.SetCFString("12.5abc");
  // GetDoubleValue reads the leading number and ignores the rest, while GetNumber gives 0 for the
  // same text.
  EXPECT_DOUBLE_EQ(s.GetDoubleValue(), 12.5);
  EXPECT_EQ(s.GetNumber(), 0);
  s.SetCFString("10.20 build 7");
  // The point separates numbers here, so the text holds 10, 20 and 7, and the third is 7.
  EXPECT_EQ(s.GetNthNumber(1), 10);
  EXPECT_EQ(s.GetNthNumber(3), 7);

  bool whole = true;
  s.SetCFString("ab123cd45");
  // A count of 0 takes the entire first run of digits; the flag is false because the text holds
  // more than that run.
  EXPECT_EQ(s.GetDigitRunValue(0, &whole), 123);
  EXPECT_FALSE(whole);
  EXPECT_EQ(s.GetDigitRunValue(1, &whole), 12);  // count + 1 digits
  s.SetCFString("42");
  EXPECT_EQ(s.GetDigitRunValue(0, &whole), 42);
  EXPECT_TRUE(whole);
  s.SetCFString("none");
  EXPECT_EQ(s.GetDigitRunValue(0, &whole), 0);
  EXPECT_FALSE(whole);
}

TEST_F(NumberTextsTest, Durations) {
  const std::string sp = Word(kResWordSeparator);
  const std::string sec = Word(DurationUnitWord(1)), min = Word(DurationUnitWord(2)), hr = Word(DurationUnitWord(3)),
                    day = Word(DurationUnitWord(4));
  // With missing tables both sides of the comparisons would lack their unit words and could still
  // agree, so the test stops here.
  ASSERT_FALSE(sec.empty() || min.empty() || hr.empty() || day.empty());
  struct Case {
    int32_t decimals;
    // zeroUnit names the unit for a zero duration: 2 gives minutes and 0 gives seconds. Other
    // values choose their unit by size, so 5400 s is 1.5 hours.
    int32_t zeroUnit;
    double seconds;
    std::string expected;
  } cases[] = {
      {-1, 0, 90, "1.5" + sp + min},   {-1, 2, 0, "0" + sp + min},   {-1, 0, 0, "0" + sp + sec},
      {-1, 0, 59.4, "59" + sp + sec},  {-1, 0, 7200, "2" + sp + hr}, {-1, 0, 172800, "2" + sp + day},
      {2, 0, 5400, "1.5" + sp + hr},
  };
  for (const Case& c : cases) {
    xCFStringHandler s;
    s.AppendDuration(c.decimals, c.zeroUnit, c.seconds);
    EXPECT_EQ(U8(s), c.expected) << c.seconds;
  }

  xCFStringHandler parts;
  EXPECT_TRUE(parts.AppendDurationParts(false, 0, 3725));
  EXPECT_EQ(U8(parts), "1" + sp + hr + sp + "2" + sp + min + sp + "5" + sp + sec);
  parts.Clear();
  // Less than half a second is shown as 1 second when the first argument is true and adds nothing
  // when it is false; the result is false both times.
  EXPECT_FALSE(parts.AppendDurationParts(true, 0, 0.4));
  EXPECT_EQ(U8(parts), "1" + sp + sec);
  parts.Clear();
  EXPECT_FALSE(parts.AppendDurationParts(false, 0, 0.4));
  EXPECT_TRUE(parts.IsEmpty());
  // Hours and seconds are zero here and are left out, not written as 0.
  EXPECT_TRUE(parts.AppendDurationParts(false, 0, 86400 + 60));
  EXPECT_EQ(U8(parts), "1" + sp + day + sp + "1" + sp + min);
}

TEST_F(NumberTextsTest, ByteSizes) {
  const std::string sp = Word(kResWordSeparator);
  struct Case {
    int32_t decimals;
    int32_t zeroUnit;
    bool withUnit;
    // Unit 5 is the largest one used, so 7e18 bytes stay in it as 7000000.
    double bytes;
    std::string expected;
  } cases[] = {
      {-1, 0, true, 999, "999" + sp + Word(ByteSizeUnitWord(1))},
      {-1, 0, true, 1500000, "1.5" + sp + Word(ByteSizeUnitWord(3))},
      {-1, 0, true, 1000, "1" + sp + Word(ByteSizeUnitWord(2))},
      {-1, 0, false, 2.5e12, "2.5"},
      {-1, 0, true, 7e18, "7000000" + sp + Word(ByteSizeUnitWord(5))},
      {-1, 3, true, 0, "0" + sp + Word(ByteSizeUnitWord(3))},
      {-1, 3, false, 0, "0"},
  };
  for (const Case& c : cases) {
    xCFStringHandler s;
    s.AppendByteSize(c.decimals, c.zeroUnit, c.withUnit, c.bytes);
    EXPECT_EQ(U8(s), c.expected) << c.bytes;
  }
  gSystemVersion = 10.05;  // older systems count in steps of 1,024
  xCFStringHandler s;
  s.AppendByteSize(0, 0, false, 2048);
  EXPECT_EQ(U8(s), "2");
  // The version is shared by the whole process; left at 10.05 it would change the steps in later
  // tests.
  gSystemVersion = 0;
}

TEST_F(NumberTextsTest, Measures) {
  const std::string sp = Word(kResWordSeparator), pair = Word(kResPairSeparator), none = Word(kResEmptyPairPlaceholder);
  const std::string mm = Word(LengthUnitName(kLengthMillimetre)), pt = Word(LengthUnitName(kLengthPoint));
  xCFStringHandler s;
  s.AppendMeasure(kLengthInch, 2, true, false, 144);
  EXPECT_EQ(U8(s), "2");
  s.Clear();
  // The lengths are given in points: 595.27559 / 72 * 25.4 is 210 mm. The unit is written once,
  // after the second value.
  s.AppendMeasurePair(kLengthMillimetre, 1, true, 2, true, 595.2755905511812, 841.8897637795276);
  EXPECT_EQ(U8(s), "210" + sp + pair + sp + "297" + sp + mm);
  s.Clear();
  s.AppendMeasurePair(kLengthPoint, 0, false, 1, true, 10, 20);
  EXPECT_EQ(U8(s), "10" + sp + pt + sp + pair + sp + "20" + sp + pt);
  s.Clear();
  // Each zero measure becomes the placeholder word and carries no unit.
  s.AppendMeasurePair(kLengthPoint, 0, false, 1, true, 0, 0);
  EXPECT_EQ(U8(s), none + sp + pair + sp + none);
  s.Clear();
  s.AppendUnitName(9);
  // No unit has the number 9, so nothing is appended and the cleared handler still has no string
  // at all.
  EXPECT_TRUE(s.GetCFString().IsNull());

  NumberFormat percent;
  percent.suffixFlag = 1;
  s.SetCFString("old");
  // With these arguments the earlier text is replaced, not extended.
  s.AppendFormattedNumber(&percent, true, 42.4);
  EXPECT_EQ(U8(s), "42" + Word(kResNumberSuffix));
}

TEST_F(NumberTextsTest, DatesAndTimesInUTC) {
  // 2001-01-01 was a Monday; 3,725 s is 01:02:05.
  const double t = 3725;
  xCFStringHandler s;
  s.AppendDate(0, t);
  EXPECT_EQ(U8(s), "01/01/01");
  s.Clear();
  s.AppendDate(2, t);
  EXPECT_EQ(U8(s), "Jan 1, 2001");
  s.Clear();
  s.AppendDate(1, t);
  EXPECT_EQ(U8(s), "Monday, January 1, 2001");
  s.Clear();
  s.AppendTime(true, t);
  EXPECT_EQ(U8(s), "01:02:05");
  s.Clear();
  s.AppendTime(false, t);
  EXPECT_EQ(U8(s), "01:02");

  for (int32_t style : {0, 1, 2}) {
    xCFStringHandler d;
    // 400 days and 5000 s is February 5, 2002 at 01:23:20. The date text carries no time, so
    // reading it back gives midnight, 86400 * 400.
    d.AppendDate(style, 86400 * 400 + 5000);
    bool ok = false;
    EXPECT_EQ(d.GetDate(style, &ok), 86400 * 400) << style;
    EXPECT_TRUE(ok);
  }
  bool ok = true;
  s.SetCFString("not a date");
  EXPECT_EQ(s.GetDate(0, &ok), 0);
  EXPECT_FALSE(ok);
  xCFStringHandler empty;
  EXPECT_EQ(empty.GetDate(0, &ok), 0);
}

}  // namespace
