/*
 * Checks an immutable string of UTF-16 units: null against empty, conversion to and from byte
 * encodings, comparison, search, edits and number reading. Most inputs are UTF-8 literals. Failed
 * decoding shows up as a null string, while failed encoding returns false. Each test builds its
 * own values, so they can run in any order.
 */
#include "host/UnicodeString.h"

#include <gtest/gtest.h>

#include <string>

using host::TextEncoding;
using host::UnicodeString;

namespace {

// Null and empty both come out as an empty string here, so tests that must tell them apart ask
// IsNull. The explicit length keeps units after an embedded NUL.
std::u16string Units(const UnicodeString& s) {
  return s.Units() ? std::u16string(s.Units(), size_t(s.Length())) : std::u16string();
}

TEST(UnicodeString, NullEmptyAndSharing) {
  UnicodeString none;
  UnicodeString empty = UnicodeString::Empty();
  EXPECT_TRUE(none.IsNull());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_TRUE(none.IsEmpty() && empty.IsEmpty());
  EXPECT_FALSE(none.Equals(empty));

  UnicodeString a("abc");
  UnicodeString b = a;  // shared, not copied
  // Compares the two pointers, not the text, so it holds only while both values use one buffer.
  EXPECT_EQ(a.Units(), b.Units());
  UnicodeString c = a.Concat("d");
  EXPECT_EQ(Units(a), u"abc");  // values never change
  EXPECT_EQ(Units(c), u"abcd");
}

TEST(UnicodeString, MacRomanRoundTripsAllBytes) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(char(i));
  UnicodeString s = UnicodeString::FromBytes(bytes.data(), bytes.size(), TextEncoding::kMacRoman);
  // One unit per byte, which lets the checks below use the byte value as the index.
  ASSERT_EQ(s.Length(), 256);
  std::string back;
  ASSERT_TRUE(s.ToBytes(TextEncoding::kMacRoman, &back));
  EXPECT_EQ(back, bytes);
  // Spot checks of the table, against the published mapping.
  EXPECT_EQ(s.At(0xCA), 0x00A0);  // no-break space
  EXPECT_EQ(s.At(0xDB), 0x20AC);  // euro
  EXPECT_EQ(s.At(0xA5), 0x2022);  // bullet
  EXPECT_EQ(s.At(0xF0), 0xF8FF);
  EXPECT_EQ(s.At(0xFF), 0x02C7);
}

TEST(UnicodeString, EncodingsRefuseWhatTheyCannotHold) {
  std::string out = "x";
  EXPECT_FALSE(UnicodeString("€").ToBytes(TextEncoding::kLatin1, &out));
  // The "x" put in beforehand must be gone: a refused conversion clears the output.
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(UnicodeString("€").ToBytes(TextEncoding::kMacRoman, &out));
  EXPECT_EQ(out, "\xDB");
  EXPECT_TRUE(UnicodeString("€").ToBytes(TextEncoding::kWindowsLatin1, &out));
  EXPECT_EQ(out, "\x80");
  EXPECT_FALSE(UnicodeString("\xC3\xA9").ToBytes(TextEncoding::kASCII, &out));
  EXPECT_TRUE(UnicodeString::FromBytes("\x81", 1, TextEncoding::kWindowsLatin1).IsNull());
  EXPECT_TRUE(UnicodeString::FromBytes("\x80", 1, TextEncoding::kASCII).IsNull());
  EXPECT_TRUE(UnicodeString::FromBytes("abc", 3, TextEncoding::kUTF16BE).IsNull());  // odd count
}

TEST(UnicodeString, StrictUTF8) {
  // In order: a lead byte alone, an overlong "/", the surrogate U+D800, U+110000 beyond the last
  // code point, and a cut sequence whose valid "a" does not save the rest.
  for (const char* bad : {"\xE9", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xE2\x82"}) {
    EXPECT_TRUE(UnicodeString::FromUTF8(bad).IsNull()) << bad;
  }
  // NUL is a character like any other; supplementary characters take two units.
  UnicodeString s = UnicodeString::FromUTF8(std::string_view("a\0b\xF0\x9F\x98\x80", 7));
  EXPECT_EQ(Units(s), std::u16string(u"a\0b\U0001F600", 5));
  EXPECT_EQ(s.ToUTF8(), std::string("a\0b\xF0\x9F\x98\x80", 7));
  std::string be;
  ASSERT_TRUE(UnicodeString("A\xC3\xA9").ToBytes(TextEncoding::kUTF16BE, &be));
  EXPECT_EQ(be, std::string("\0A\0\xE9", 4));
  EXPECT_EQ(Units(UnicodeString::FromBytes(be.data(), be.size(), TextEncoding::kUTF16BE)), u"A\u00E9");
}

TEST(UnicodeString, CompareWithOptions) {
  // Flag 64 compares digit runs by value, so "x007" equals "x7"; flag 1 ignores case; 65 is both.
  // With 0 the units decide: "x2" follows "x10" because "2" is above "1".
  struct Case {
    const char* a;
    const char* b;
    uint32_t flags;
    int expected;
  } cases[] = {
      {"x2", "x10", 65, -1},
      {"x2", "x10", 0, 1},
      {"x10", "x2", 65, 1},
      {"File9.tif", "file10.tif", 65, -1},
      {"x007", "x7", 64, 0},
      {"abc", "ABC", 1, 0},
      {"abc", "ABC", 0, 1},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 1, 0},
      {"ab", "abc", 0, -1},
      {"", "a", 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeString(c.a).Compare(c.b, c.flags), c.expected) << c.a << " / " << c.b << " / " << c.flags;
  }
}

TEST(UnicodeString, FindRangesAndDirections) {
  UnicodeString s("abcABCabc");
  EXPECT_EQ(s.Find("abc", 0), 0);
  EXPECT_EQ(s.Find("abc", 0, 1), 6);
  EXPECT_EQ(s.Find("ABC", host::kCompareCaseInsensitive, 1), 3);
  EXPECT_EQ(s.Find("abc", host::kCompareBackwards), 6);
  // The range stops before unit 8, so the match at 6 no longer fits and the backward search falls
  // to 0.
  EXPECT_EQ(s.Find("abc", host::kCompareBackwards, 0, 8), 0);
  EXPECT_EQ(s.Find("bc", host::kCompareAnchored, 1), 1);
  EXPECT_EQ(s.Find("bc", host::kCompareAnchored, 0), -1);
  EXPECT_EQ(s.Find("", 0), -1);
  EXPECT_EQ(s.Find("abcd", 0), -1);
}

TEST(UnicodeString, EditsAndCase) {
  UnicodeString s("hello");
  // The end is exclusive: units 1 to 3, "ell", are replaced.
  EXPECT_EQ(Units(s.Replace(1, 4, "EY")), u"hEYo");
  EXPECT_EQ(Units(s.Replace(2, 2, UnicodeString())), u"hello");
  EXPECT_EQ(Units(s.Substring(3, 99)), u"lo");
  EXPECT_EQ(Units(UnicodeString("\xC3\xA9t\xC3\xA9 z").ChangeCase(true)), u"\u00C9T\u00C9 Z");
  EXPECT_EQ(Units(UnicodeString("ABC").ChangeCase(false)), u"abc");
}

TEST(UnicodeString, ToDoubleReadsALeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"  12.5abc", 12.5}, {"-3e2", -300}, {"1e", 1}, {".5", 0.5}, {"abc", 0}, {"", 0}, {"+7", 7}};
  // A dangling exponent is dropped, so "1e" reads as 1; text without a leading number gives 0.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(UnicodeString(c.text).ToDouble(), c.value) << c.text;
}

}  // namespace
