/*
 * Checks the toolbox helpers group by group: integer rectangles and points, keyboard state, C
 * strings, length-prefixed Pascal strings, raw byte buffers and string variables. The tests call
 * the functions directly on small literals and concentrate on the edges: empty and null input,
 * full buffers, overlapping moves and lengths that are no multiple of the unit. Small helpers
 * build rectangles and Pascal strings and turn the latter back into comparable text. The keyboard
 * provider is the one piece of installed state, and the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/Toolbox.h"
#include "host/UnicodeString.h"

namespace {

// Takes top and left first, while SetIntRect takes left first: SetIntRect(r, 1, 2, 3, 4) equals
// R(2, 1, 4, 3).
IntRect R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  IntRect r;
  r.top = top;
  r.left = left;
  r.bottom = bottom;
  r.right = right;
  return r;
}

std::string PText(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The text may have at most 255 bytes, as a longer size would wrap in the length byte while memcpy
// still copied all of it; p needs one byte more than the text.
void MakeP(unsigned char* p, const std::string& s) {
  p[0] = static_cast<unsigned char>(s.size());
  std::memcpy(p + 1, s.data(), s.size());
}

TEST(IntRects, Arithmetic) {
  IntRect r;
  SetIntRect(r, 1, 2, 3, 4);  // left, top, right, bottom
  EXPECT_TRUE(IntRectsEqual(r, R(2, 1, 4, 3)));
  OffsetIntRect(r, 10, 100);
  EXPECT_TRUE(IntRectsEqual(r, R(102, 11, 104, 13)));
  // A negative inset widens: left and right go from 11 and 13 to 10 and 14. The vertical inset of
  // 1 makes top and bottom meet at 103, so the rectangle is empty although it is 4 wide.
  InsetIntRect(r, -1, 1);
  EXPECT_TRUE(IntRectsEqual(r, R(103, 10, 103, 14)));
  EXPECT_TRUE(IsIntRectEmpty(r));

  IntRect out = R(9, 9, 9, 9);
  // The two only touch at row 10, which the first excludes as its bottom.
  EXPECT_FALSE(IntersectIntRects(R(0, 0, 10, 10), R(10, 0, 20, 10), &out));
  EXPECT_TRUE(IntRectsEqual(out, R(10, 0, 10, 10)));  // stored although empty
  EXPECT_TRUE(IntersectIntRects(R(0, 0, 10, 10), R(5, -5, 20, 5), nullptr));

  const IntRect box = R(0, 0, 10, 10);
  // One rectangle is inverted and the other has no height; neither may affect the union, whichever
  // side it is passed on.
  for (const IntRect& empty : {R(1, 1, -1, -1), R(5, 5, 5, 9)}) {
    UnionIntRects(empty, box, out);
    EXPECT_TRUE(IntRectsEqual(out, box));
    UnionIntRects(box, empty, out);
    EXPECT_TRUE(IntRectsEqual(out, box));
  }
  UnionIntRects(box, R(-5, 3, 2, 20), out);
  EXPECT_TRUE(IntRectsEqual(out, R(-5, 0, 10, 20)));

  EXPECT_TRUE(IntRectContainsRect(box, R(0, 0, 10, 10)));
  EXPECT_TRUE(IntRectContainsRect(box, R(2, 2, 3, 3)));
  EXPECT_FALSE(IntRectContainsRect(box, R(2, 2, 11, 3)));

  struct PointCase {
    int32_t v, h;
    bool inside;
  };
  // Top and left edges belong to the box, bottom and right do not: 0 and 9 are inside, 10 is
  // outside.
  for (const PointCase& c : {PointCase{0, 0, true}, PointCase{10, 5, false}, PointCase{5, 10, false},
                             PointCase{9, 9, true}, PointCase{-1, 5, false}}) {
    IntPoint p;
    p.v = c.v;
    p.h = c.h;
    EXPECT_EQ(IsIntPointInRect(p, box), c.inside) << c.v << "," << c.h;
  }
  IntPoint a, b;
  a.v = 1;
  b.v = 1;
  // Only v was set, so this relies on h starting out equal in both points.
  EXPECT_TRUE(IntPointsEqual(a, b));
  b.h = 2;
  EXPECT_FALSE(IntPointsEqual(a, b));
}

TEST(Keyboard, NoKeyDownUntilAProviderIsInstalled) {
  EXPECT_FALSE(IsKeyDown(0x31));
  EXPECT_FALSE(IsModifierDown(kOptionKeyMask | kShiftKeyMask));

  SetKeyboardStateProvider([](KeyboardState& state) {
    // The key map holds eight keys per byte, lowest bit first: 0x31 is 49, hence byte 6, bit 1.
    // Only this bit is added, so 0x30 reads as up only if the map arrives cleared.
    state.keyMap[0x31 / 8] |= 1 << (0x31 % 8);
    state.modifiers = kOptionKeyMask;
  });
  EXPECT_TRUE(IsKeyDown(0x31));
  EXPECT_FALSE(IsKeyDown(0x30));
  EXPECT_FALSE(IsKeyDown(128));
  EXPECT_FALSE(IsKeyDown(-1));
  // One held modifier of the mask is enough: Option is down, Shift is not.
  EXPECT_TRUE(IsModifierDown(kOptionKeyMask | kShiftKeyMask));
  EXPECT_FALSE(IsModifierDown(kCommandKeyMask));
  // Without this the lambda would stay installed for later tests in the same process.
  SetKeyboardStateProvider(nullptr);
  EXPECT_FALSE(IsKeyDown(0x31));
}

TEST(CStrings, CompareAndSearch) {
  struct Case {
    const char* a;
    const char* b;
    int32_t n;
    int32_t result;
  };
  // A count of 0 compares whole strings; otherwise at most n bytes count, so "abx" and "aby" are
  // equal for 2. Bytes compare as unsigned: 0xE9 ranks above 'e', where a signed char would be
  // negative and rank below.
  const Case cases[] = {
      {"abc", "abd", 0, -1}, {"abd", "abc", 0, 1}, {"ab", "abc", 0, -1}, {"abc", "ab", 0, -1},
      {"abc", "abc", 0, 0},  {"abx", "aby", 2, 0}, {"ab", "abc", 5, -1}, {"abc", "ab", 5, 1},
      {"\xE9", "e", 1, 1},   {"", "", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CStrCompare(c.a, c.b, c.n), c.result) << c.a << " / " << c.b;

  EXPECT_TRUE(CStrEqual("abc", "abc"));
  EXPECT_FALSE(CStrEqual("abc", "ab"));
  EXPECT_EQ(CStrLength("hello"), 5);
  EXPECT_EQ(CStrLength(nullptr), 0);

  EXPECT_TRUE(CStrHasPrefix("abc", "ab"));
  // An empty prefix matches only an empty string, whereas CStrFind below finds an empty string at
  // the start of any text.
  EXPECT_FALSE(CStrHasPrefix("abc", ""));
  EXPECT_TRUE(CStrHasPrefix("", ""));
  EXPECT_FALSE(CStrHasPrefix("a", "ab"));
  EXPECT_TRUE(CStrHasSuffix("file.tif", ".tif"));
  EXPECT_FALSE(CStrHasSuffix("file.tif", ".tiff"));
  EXPECT_FALSE(CStrHasSuffix("abc", ""));

  const char* s = "one two two";
  EXPECT_EQ(CStrFind(s, "two"), s + 4);
  EXPECT_EQ(CStrFind(s, ""), s);
  EXPECT_EQ(CStrFind(s, "three"), nullptr);
}

TEST(CStrings, CopyAppendAndLimits) {
  char buf[16];
  CStrCopy(buf, "ab");
  CStrCat(buf, "cd");
  EXPECT_STREQ(buf, "abcd");

  char small[8] = "abc";
  // The limit is the size of the whole buffer, terminator included: 8 leaves room for 7
  // characters, so "abc" takes just "defg".
  CStrAppendLimited(small, "defghij", 8);
  EXPECT_STREQ(small, "abcdefg");
  CStrAppendLimited(small, "xyz", 8);  // already full
  EXPECT_STREQ(small, "abcdefg");

  char unterminated[4] = {'a', 'b', 'c', 'd'};
  CStrAppendLimited(unterminated, "x", 4);  // no terminator inside: left alone
  EXPECT_EQ(std::memcmp(unterminated, "abcd", 4), 0);
}

TEST(PascalStrings, CopyAppendAndConvert) {
  Str255 a, b;
  MakeP(a, std::string(250, 'a'));
  MakeP(b, "0123456789");
  // 250 + 10 would exceed the 255 a length byte can hold, so only the first five digits are
  // appended.
  PStrAppend(a, b);
  EXPECT_EQ(a[0], 255);
  // Built in place: GCC 12 with -fsanitize=thread misreads a temporary's
  // operator+ as an out-of-bounds copy (-Warray-bounds).
  std::string full(250, 'a');
  full.append("01234");
  EXPECT_EQ(PText(a), full);
  PStrCat(a, b);  // already full
  EXPECT_EQ(a[0], 255);

  PStrCopy(a, b);
  EXPECT_EQ(PText(a), "0123456789");
  char c[256];
  PStrToCStr(c, b);
  EXPECT_STREQ(c, "0123456789");

  // Overlapping move one byte up.
  unsigned char buf[20];
  MakeP(buf, "hello");
  // Source and destination share all but one byte; a plain forward copy would overwrite the 'h'
  // with the length before reading it.
  PStrMove(buf + 1, buf);
  EXPECT_EQ(PText(buf + 1), "hello");

  // 200 bytes round trip through the in-place conversions.
  std::string text;
  // The characters run from 33 to 122, so no zero byte ends the text early.
  for (int i = 0; i < 200; ++i) text += static_cast<char>('!' + i % 90);
  char round[256];
  std::strcpy(round, text.c_str());
  // The length byte takes the room of the terminator, so both forms need 201 bytes here.
  unsigned char* p = CStrToPStrInPlace(round);
  EXPECT_EQ(p[0], 200);
  EXPECT_EQ(PText(p), text);
  EXPECT_EQ(std::string(PStrToCStrInPlace(p)), text);

  char longText[400];
  std::memset(longText, 'x', 399);
  longText[399] = 0;
  // Storing 399 in a byte unchecked would give 143.
  EXPECT_EQ(CStrToPStrInPlace(longText)[0], 255);  // cut, never a wrapped length byte
}

TEST(ByteBuffers, FillInvertSwap) {
  unsigned char buf[11];
  // The pattern is laid down lowest byte first; 11 bytes are two whole patterns and three bytes of
  // a third.
  FillBytes32(buf, 11, 0x04030201u);
  const unsigned char filled[11] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3};
  EXPECT_EQ(std::memcmp(buf, filled, 11), 0);
  FillBytes32(buf, 3, 0xAABBCCDDu);
  EXPECT_EQ(buf[0], 0xDD);
  EXPECT_EQ(buf[3], 4);  // untouched beyond the length

  FillBytesFF(buf, 5);
  ZeroBytes(buf + 1, 2);
  const unsigned char mixed[5] = {0xFF, 0, 0, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(buf, mixed, 5), 0);
  // Null buffers and negative lengths must be harmless; these two calls pass by returning.
  ZeroBytes(nullptr, 5);
  FillBytesFF(buf, -1);

  unsigned char inv[3] = {0x00, 0x0F, 0xF0};
  InvertBytes(inv, 3);
  EXPECT_EQ(inv[0], 0xFF);
  EXPECT_EQ(inv[1], 0xF0);
  EXPECT_EQ(inv[2], 0x0F);
  unsigned char to[3];
  InvertBytesTo(inv, to, 3);
  EXPECT_EQ(to[1], 0x0F);

  unsigned char wide[5] = {0x12, 0x34, 0x00, 0xFF, 0x77};
  unsigned char wideTo[5] = {};
  // Each pair is swapped and inverted: 12 34 becomes CB ED, while 00 FF comes out unchanged. The
  // odd last byte is copied as it is, neither swapped nor inverted.
  InvertSwapBytes16To(wide, wideTo, 5);
  const unsigned char swapped[5] = {0xCB, 0xED, 0x00, 0xFF, 0x77};
  EXPECT_EQ(std::memcmp(wideTo, swapped, 5), 0);
  InvertSwapBytes16(wide, 5);
  EXPECT_EQ(std::memcmp(wide, swapped, 5), 0);

  EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
  EXPECT_EQ(SwapHalves32(0x11223344u), 0x33441122u);

  unsigned char over[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The ranges overlap; copying forward byte by byte would spread the leading 1 over the buffer.
  CopyBytes(over + 1, over, 6);
  const unsigned char shifted[8] = {1, 1, 2, 3, 4, 5, 6, 8};
  EXPECT_EQ(std::memcmp(over, shifted, 8), 0);

  EXPECT_EQ(RoundUpToMultiple(10, 4), 12);
  EXPECT_EQ(RoundUpToMultiple(12, 4), 12);
  // Rounding goes towards positive infinity, also below zero. A multiple of 0, or a result that
  // would overflow, returns the value unchanged.
  EXPECT_EQ(RoundUpToMultiple(-5, 4), -4);
  EXPECT_EQ(RoundUpToMultiple(7, 0), 7);
  EXPECT_EQ(RoundUpToMultiple(INT64_MAX, 16), INT64_MAX);  // no multiple fits
}

TEST(StringVariables, BuildersReplaceAndAppend) {
  host::UnicodeString v;
  SetCFStringFromCStr(&v, "caf\x8E");  // Mac Roman e acute
  EXPECT_EQ(v.ToUTF8(), "caf\xC3\xA9");
  AppendCStrToCFString(&v, "!");
  const unsigned char pascal[] = {2, 'a', 'b'};
  AppendPStrToCFString(&v, pascal);
  EXPECT_EQ(v.ToUTF8(), "caf\xC3\xA9!ab");

  host::UnicodeString fresh;
  // Appending to a null variable creates the string.
  AppendEncodedCStrToCFString(&fresh, "\xC3\xA9", host::TextEncoding::kUTF8);
  EXPECT_EQ(fresh.ToUTF8(), "\xC3\xA9");

  SetCFStringFromBytes(&v, "xyz", 2, host::TextEncoding::kUTF8);
  EXPECT_EQ(v.ToUTF8(), "xy");
  NewMutableCFStringFromBytes(&v, nullptr, 0, host::TextEncoding::kUTF8);
  EXPECT_FALSE(v.IsNull());
  EXPECT_TRUE(IsCFStringEmpty(v));

  host::UnicodeString none;
  // A plain copy of a null string stays null, but a mutable copy becomes an empty string.
  SetCFStringCopy(&v, none);
  EXPECT_TRUE(v.IsNull());
  SetMutableCFStringCopy(&v, none);
  EXPECT_FALSE(v.IsNull());
  AppendCFString(&v, host::UnicodeString("tail"));
  EXPECT_EQ(v.ToUTF8(), "tail");

  EXPECT_TRUE(CFStringsEqual(none, host::UnicodeString()));
  // Null and empty are different strings for comparison, although IsCFStringEmpty accepts both.
  EXPECT_FALSE(CFStringsEqual(none, host::UnicodeString::Empty()));
  EXPECT_TRUE(CFStringsEqual(v, host::UnicodeString("tail")));
  EXPECT_TRUE(IsCFStringEmpty(none));

  SetCFStringLocalized(&v, nullptr, "Application", "{1-1}", "fallback");
  EXPECT_EQ(v.ToUTF8(), "fallback");
  // With a null fallback the key itself becomes the text.
  SetCFStringLocalized(&v, nullptr, "Application", "{1-1}", host::UnicodeString());
  EXPECT_EQ(v.ToUTF8(), "{1-1}");

  // A null variable is ignored everywhere.
  SetCFStringFromCStr(nullptr, "x");
  AppendCFString(nullptr, v);
  SetCFStringLocalized(nullptr, nullptr, "t", "k", "d");

  UniName255 name;
  name.length = 3;
  EXPECT_FALSE(IsUniName255Empty(&name));
  ClearUniName255(&name);
  EXPECT_TRUE(IsUniName255Empty(&name));
  EXPECT_EQ(name.unicode[254], 0);
  // A null name does not count as empty, unlike a null string above.
  EXPECT_FALSE(IsUniName255Empty(nullptr));
}

}  // namespace
