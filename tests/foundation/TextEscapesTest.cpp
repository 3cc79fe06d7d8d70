/*
 * Checks hex pairs, the "#" escapes of names, the backslash escapes of PDF strings, PDF dates and
 * the conversion from UTF-16 to UTF-8. The escape functions rewrite their text in place, so the
 * helpers copy the input into a buffer with a closing zero, call the function and answer a string
 * to compare.
 */
#include "foundation/TextEscapes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/StringHandler.h"

namespace {

// "D:" and fourteen digits of year to second, then the given zone text.
bool IsPDFDate(const std::string& text, const std::string& zone) {
  // "D:" and fourteen digits make 16 characters before the zone. Asking for "D:20" also confines
  // the year to 2000 to 2099.
  if (text.size() != 16 + zone.size() || text.compare(0, 4, "D:20") != 0) return false;
  for (size_t i = 2; i < 16; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return text.compare(16, std::string::npos, zone) == 0;
}

std::string Decoded(std::string text) {
  text.push_back('\0');
  // The length is needed because decoded text may contain zero bytes, as "a\000b" does.
  const size_t n = DecodePDFString(text.data());
  return text.substr(0, n);
}

std::string HashDecoded(std::string text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back(0);
  DecodeHashEscapes(buffer.data());
  return buffer.data();
}

std::string HashEncoded(const std::string& text, size_t limit) {
  std::vector<char> buffer(text.begin(), text.end());
  // Escapes make the text grow in place, up to the limit, so the buffer takes the larger size and
  // a closing zero.
  buffer.resize(std::max(text.size(), limit) + 1, 0);
  EncodeHashEscapes(buffer.data(), limit);
  return buffer.data();
}

TEST(TextEscapesTest, HexPairs) {
  EXPECT_EQ(HexPairToByte("0a"), 10);
  EXPECT_EQ(HexPairToByte("FF"), 255);
  EXPECT_EQ(HexPairToByte("7e"), 0x7e);
  char out[3] = {};
  ByteToHexPair(out, 0xAB, 0);
  EXPECT_STREQ(out, "AB");
  ByteToHexPair(out, 0xAB, 1);
  EXPECT_STREQ(out, "ab");
  ByteToHexPair(out, 0x05, 1);
  EXPECT_STREQ(out, "05");
}

TEST(TextEscapesTest, HashEscapesOfNames) {
  EXPECT_EQ(HashDecoded("A#20B"), "A B");
  EXPECT_EQ(HashDecoded("ab#4"), "ab?4");  // a '#' among the last two characters
  EXPECT_EQ(HashDecoded("ab#"), "ab?");
  EXPECT_EQ(HashDecoded("#2F#41x"), "/Ax");

  EXPECT_EQ(HashEncoded("a b/\xE9#", 100), "a#20b#2F#E9#23");
  EXPECT_EQ(HashEncoded("(x)\t%\x7F", 100), "#28x#29#09#25\x7F");
  // Cut at an escape boundary: never half an escape.
  EXPECT_EQ(HashEncoded("ab cd", 4), "ab");
  // The escape takes three characters: 2 + 3 = 5 fits here, while a limit of 4 ended the text
  // before it.
  EXPECT_EQ(HashEncoded("ab cd", 5), "ab#20");
  EXPECT_EQ(HashEncoded("ab cd", 6), "ab#20c");
}

TEST(TextEscapesTest, DecodeLiteralStrings) {
  struct Case {
    const char* text;
    std::string decoded;
  };
  const Case cases[] = {
      {"a\\(b\\)c\\\\d", "a(b)c\\d"},
      {"\\101", "A"},
      {"\\501", "A"},         // octal value modulo 256
      {"\\9", "?"},
      {"\\12x", "?2x"},       // fewer than three octal digits: an unknown escape
      {"ab\\bc", "ac"},
      {"\\bx", "?x"},         // nothing to remove at the very start
      {"a\\tb\\fc", "a b c"},
      {"a\\nb\\rc", "a\rb\rc"},  // both line ends give CR
      {"ab\\", "ab?"},
      {"\\376\\377\\000A\\000B", "AB"},
      {"\\376\\377\\001A\\000B", "?B"},
      {"\\376\\377\\000", ""},   // 8 to 12 characters with the mark
      {"\\376\\377\\000A\\00", "A"},  // an incomplete last group is dropped
      {"\\376\\37", "\xFE?7"},          // too short for the mark; two digits are no octal escape
  };
  // Octal 501 is 321, and 321 - 256 = 65, the letter A. After the mark FE FF, bytes are read in
  // pairs, and a pair above 00FF, such as 01 41, gives "?".
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.text), c.decoded) << c.text;
  EXPECT_EQ(Decoded("a\\000b"), std::string("a\0b", 3));
}

TEST(TextEscapesTest, EncodeLiteralStringsWithinLimit) {
  char buffer[64] = "a\rb\xE9(\\)\t\n\f";
  // The octal form takes 4 characters and the seven named escapes 2 apiece, with "a" and "b" as
  // they are: 4 + 14 + 2 = 20, closing zero not counted.
  EXPECT_EQ(EncodePDFString(buffer, sizeof buffer, true), 20u);
  EXPECT_STREQ(buffer, "a\\rb\\351\\(\\\\\\)\\t\\n\\f");

  // Output stops before the first escape that does not fit.
  char small[6] = "abc(";
  EXPECT_EQ(EncodePDFString(small, 5, true), 3u);
  EXPECT_STREQ(small, "abc");
  char exact[6] = "abc(";
  // Without a closing zero, "abc" and the escape fill the 5 places exactly. With one, as above,
  // the escape no longer fits.
  EXPECT_EQ(EncodePDFString(exact, 5, false), 5u);
  EXPECT_EQ(std::string(exact, 5), "abc\\(");
  char octal[8] = "ab\xE9";
  // 2 + 4 for the octal form + 1 for the closing zero is 7, one too many.
  EXPECT_EQ(EncodePDFString(octal, 6, true), 2u);
  EXPECT_STREQ(octal, "ab");
}

TEST(TextEscapesTest, PDFDateInZoneBehindGMT) {
  const char* old = std::getenv("TZ");
  // Copied at once, since setenv may invalidate what getenv returned.
  const std::string saved = old ? old : "";
  // POSIX zone texts count west of GMT as positive, so the date shows a minus.
  setenv("TZ", "XST+05:30", 1);
  tzset();
  xCFStringHandler date;
  date.AppendCString("old text");
  FormatPDFDate(&date);
  char plain[kPDFDateSize];
  FormatPDFDateCStr(plain);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();

  const std::string text = date.GetCFString().ToUTF8();
  EXPECT_TRUE(IsPDFDate(text, "-05'30'")) << text;
  EXPECT_TRUE(IsPDFDate(plain, "-05'30'")) << plain;
}

TEST(TextEscapesTest, UTF16ToUTF8) {
  const char16_t text[] = {u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0xD800, u'z'};
  SizedBlock block = ConvertWithAppTextConverter(text, sizeof text, true);
  ASSERT_NE(block, nullptr);
  // D83D DE00 is a surrogate pair and gives one character of four bytes. The lone D800 becomes the
  // replacement character, EF BF BD.
  const std::string expected = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDz";
  ASSERT_EQ(GetBlockSize(block), int64_t(expected.size() + 1));
  EXPECT_EQ(std::string(static_cast<const char*>(block)), expected);
  DisposeBlock(block);

  // The size is in bytes, so 2 covers just the "a", and false leaves out the closing zero.
  block = ConvertWithAppTextConverter(text, 2, false);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GetBlockSize(block), 1);
  DisposeBlock(block);
  EXPECT_EQ(ConvertWithAppTextConverter(nullptr, 4, true), nullptr);
  EXPECT_EQ(ConvertWithAppTextConverter(text, 0, true), nullptr);
}

}  // namespace
