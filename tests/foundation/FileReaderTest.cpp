// The reading side of the text stream: buffering over files and memory blocks,
// forward and backward, and the lexical readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"
#include "tests/foundation/FileReaderTestSupport.h"

using streamtest::Source;
using streamtest::SourceKind;

namespace {

std::string Pattern(size_t n) {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
  return s;
}

std::vector<int64_t>* gProgress = nullptr;
void RecordProgress(int64_t position, int64_t user) {
  EXPECT_EQ(user, 77);
  gProgress->push_back(position);
}

class FileReaderSourceTest : public ::testing::TestWithParam<SourceKind> {};

TEST_P(FileReaderSourceTest, EmptySourceEndsAtOnce) {
  Source src(GetParam(), "");
  XFileReader& r = src.Reader();
  EXPECT_EQ(r.StartRead(0, 0, -1), -1);
  EXPECT_EQ(r.ReadChar(), XFileReader::kEndOfData);
  char token[XFileReader::kTokenLimit + 1];
  EXPECT_EQ(r.ReadToken(token, 0), -1);
  EXPECT_EQ(r.ReadDouble(0), -1.0);
}

TEST_P(FileReaderSourceTest, RefillsInBufferSizedSteps) {
  const std::string text = Pattern(5000);
  Source src(GetParam(), text);
  XFileReader& r = src.Reader();
  std::vector<int64_t> progress;
  gProgress = &progress;
  r.SetProgressHook(1, RecordProgress, 77);
  ASSERT_EQ(r.StartRead(0, 0, -1), 0);
  std::string got;
  for (int i = 0; i < 4100; ++i) got.push_back(static_cast<char>(r.ReadChar()));
  EXPECT_EQ(r.GetReadPosition(), 4100);
  for (int c; (c = r.ReadChar()) != XFileReader::kEndOfData;) got.push_back(static_cast<char>(c));
  EXPECT_EQ(got, text);
  EXPECT_EQ(progress, (std::vector<int64_t>{4096, 5000}));
  gProgress = nullptr;
}

TEST_P(FileReaderSourceTest, PushBackWorksAcrossBufferEdges) {
  const std::string text = Pattern(9000);
  Source src(GetParam(), text);
  XFileReader& r = src.Reader();
  ASSERT_EQ(r.StartRead(0, 0, -1), 0);
  for (int i = 0; i < 4096; ++i) r.ReadChar();
  EXPECT_EQ(r.ReadChar(), text[4096]);  // first byte of the second buffer
  EXPECT_EQ(r.ReadCharBackward(), text[4096]);
  EXPECT_EQ(r.ReadCharBackward(), text[4095]);  // refills backward
  EXPECT_EQ(r.GetReadPosition(), 4095);
  EXPECT_EQ(r.ReadChar(), text[4095]);
  EXPECT_EQ(r.ReadChar(), text[4096]);  // refills forward again
  EXPECT_EQ(r.GetReadPosition(), 4097);
}

TEST_P(FileReaderSourceTest, BackwardTokensMirrorForwardTokens) {
  // Tokens of varied length so that some straddle the refill edges.
  std::string text = "%%Header: 1.9\r";
  for (int i = 0; i < 700; ++i) text += "%Key" + std::to_string(i) + ": " + std::to_string(i * 37 % 1000) + "\r";
  text += "%%EOF\n";
  Source src(GetParam(), text);
  XFileReader& r = src.Reader();
  char token[XFileReader::kTokenLimit + 1];

  std::vector<std::string> forward;
  ASSERT_EQ(r.StartRead(0, 0, -1), 0);
  while (r.ReadToken(token, 0) == 0) forward.push_back(token);

  ASSERT_EQ(r.StartReadBackward(0, 0, -1), 0);
  ASSERT_EQ(r.ReadTokenBackward(token), 0);
  EXPECT_STREQ(token, "%%EOF");
  std::vector<std::string> backward{token};
  while (r.ReadTokenBackward(token) == 0) backward.push_back(token);
  // The first token has no white space before it: reading backward it runs
  // into the start of the data.
  ASSERT_EQ(backward.size() + 1, forward.size());
  std::reverse(backward.begin(), backward.end());
  EXPECT_TRUE(std::equal(backward.begin(), backward.end(), forward.begin() + 1));
}

TEST_P(FileReaderSourceTest, RangeLimitsTheRead) {
  Source src(GetParam(), "0123456789abcdefghij");
  XFileReader& r = src.Reader();
  ASSERT_EQ(r.StartRead(2, 10, 5), 0);
  std::string got;
  for (int c; (c = r.ReadChar()) != XFileReader::kEndOfData;) got.push_back(static_cast<char>(c));
  EXPECT_EQ(got, "cde");
  ASSERT_EQ(r.StartReadBackward(0, 10, 5), 0);
  EXPECT_EQ(r.ReadCharBackward(), 'e');
  for (int i = 0; i < 4; ++i) r.ReadCharBackward();
  EXPECT_EQ(r.ReadCharBackward(), XFileReader::kEndOfData);
}

TEST_P(FileReaderSourceTest, ReadBytesAndBinaryValues) {
  const std::string text("\x01\x02\x03\x04\x01\x02\x03\x04\xFF\xFE\x00\x05xyz", 15);
  Source src(GetParam(), text);
  XFileReader& r = src.Reader();
  ASSERT_EQ(r.StartRead(0, 0, -1), 0);
  int32_t be = 0, le = 0;
  EXPECT_EQ(r.ReadInt32(&be, false), 0);
  EXPECT_EQ(r.ReadInt32(&le, true), 0);
  EXPECT_EQ(be, 0x01020304);
  EXPECT_EQ(le, 0x04030201);
  int16_t pair[2];
  EXPECT_EQ(r.ReadInt16BEArray(pair, 2), 0);
  EXPECT_EQ(pair[0], -2);
  EXPECT_EQ(pair[1], 5);
  char bytes[8];
  EXPECT_EQ(r.ReadBytes(bytes, 3), 0);
  EXPECT_STREQ(bytes, "xyz");
  EXPECT_EQ(r.ReadBytes(bytes, 1), -1);
}

// The readers take what lies in their buffer in one piece and go byte by
// byte across its end: every value must read alike wherever the refill edge
// falls, inside it or right after it.
TEST_P(FileReaderSourceTest, ValuesReadAlikeWhereverTheRefillEdgeFalls) {
  const std::string record = "%K: 12.5 -3,25 (a\\(b\\)c) [1.5 -2 ] [7 8 9 10 ] 1e5 00.000 tok%en\r";
  for (size_t shift = 4096 - record.size() - 2; shift <= 4098; ++shift) {
    SCOPED_TRACE("record at " + std::to_string(shift));
    const std::string text = std::string(shift, ' ') + record;
    Source src(GetParam(), text);
    XFileReader& r = src.Reader();
    ASSERT_EQ(r.StartRead(0, 0, -1), 0);
    char token[XFileReader::kTokenLimit + 1];
    ASSERT_EQ(r.ReadToken(token, 0), 0);
    EXPECT_STREQ(token, "%K:");
    EXPECT_EQ(r.ReadDouble(0), 12.5);
    EXPECT_EQ(r.ReadDouble(0), -3.25);
    ASSERT_EQ(r.ReadValue(token), 0);
    EXPECT_STREQ(token, "a(b)c");
    double x = 0, y = 0, a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(r.ReadPointArray(&x, &y), 0);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2);
    EXPECT_EQ(r.ReadRectArray(&a, &b, &c, &d), 0);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 9);
    EXPECT_EQ(d, 10);
    EXPECT_EQ(r.ReadDouble(0), 0);  // not a number
    EXPECT_EQ(r.ReadDouble(0), 0);
    ASSERT_EQ(r.ReadToken(token, 1), 0);
    EXPECT_STREQ(token, "tok");  // the delimiter ends it and stays
    ASSERT_EQ(r.ReadToken(token, 0), 0);
    EXPECT_STREQ(token, "%en");
    EXPECT_EQ(r.GetReadPosition(), static_cast<int64_t>(text.size()));
    EXPECT_EQ(r.ReadToken(token, 0), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, FileReaderSourceTest,
                         ::testing::Values(SourceKind::kMemory, SourceKind::kFile),
                         [](const auto& info) { return std::string(streamtest::KindName(info.param)); });

// ---------------------------------------------------------------------------
// Lexical readers (memory sources; the buffering above is shared).

struct MemText {
  explicit MemText(std::string_view text) : src(SourceKind::kMemory, text) { src.Reader().StartRead(0, 0, -1); }
  XFileReader& operator*() { return src.Reader(); }
  XFileReader* operator->() { return &src.Reader(); }
  Source src;
};

std::vector<std::string> AllTokens(std::string_view text, int mode) {
  MemText r(text);
  std::vector<std::string> out;
  char token[XFileReader::kTokenLimit + 1];
  while (r->ReadToken(token, mode) == 0) out.push_back(token);
  return out;
}

TEST(FileReaderLexical, Tokens) {
  // The long texts are made apart and appended in place: GCC 12 takes the
  // move of a string sum (into the table, or into a variable) for a write
  // out of bounds at some optimisation levels, a false -Warray-bounds that
  // stopped the optimised builds.
  const std::string limit(1024, 'Q');
  std::string overLong(2000, 'Q');
  overLong += " ABC ";
  std::string atLimit = limit;
  atLimit += " ABC ";
  const struct Case {
    std::string_view text;
    int mode;
    std::vector<std::string> tokens;
  } cases[] = {
      {" %Name:\nX ", 0, {"%Name:", "X"}},
      {"[12 34] ", 1, {"12", "34"}},
      {"/F1 12 Tf ", 1, {"F1", "12", "Tf"}},
      {overLong, 0, {"ABC"}},              // over-long token dropped whole
      {atLimit, 0, {limit, "ABC"}},        // the limit itself is kept
      {"a\tb\fc\rd ", 0, {"a", "b", "c", "d"}},
      {"last", 0, {}},  // the data ends inside the token
  };
  for (const Case& c : cases) EXPECT_EQ(AllTokens(c.text, c.mode), c.tokens) << c.text.substr(0, 40);
}

TEST(FileReaderLexical, TokenEndConsumesWhiteSpaceAndPushesBackDelimiters) {
  MemText r(" %Name:\nX");
  char token[XFileReader::kTokenLimit + 1];
  ASSERT_EQ(r->ReadToken(token, 0), 0);
  EXPECT_EQ(r->ReadChar(), 'X');

  MemText a("[12 34]");
  ASSERT_EQ(a->ReadToken(token, 1), 0);
  ASSERT_EQ(a->ReadToken(token, 1), 0);
  EXPECT_STREQ(token, "34");
  EXPECT_EQ(a->ReadChar(), ']');
}

TEST(FileReaderLexical, NumbersFromTokens) {
  MemText r(" 12.5 -3,25 abc 99999999999999 -99999999999999 7.9 ");
  EXPECT_EQ(r->ReadDouble(0), 12.5);
  EXPECT_EQ(r->ReadDouble(0), -3.25);
  EXPECT_EQ(r->ReadDouble(0), 0.0);  // not a number
  EXPECT_EQ(r->ReadInt(0), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(r->ReadInt(0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(r->ReadLong(), 7);
  EXPECT_EQ(r->ReadInt(0), -1);  // end of data
}

// The integers of numbers: truncated toward zero, saturated at the type's
// ends, NaN 0; the values around each end of both types.
TEST(FileReaderLexical, IntegersOfNumbers) {
  constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    int32_t int32;
    int64_t int64;
  };
  const Case cases[] = {
      {0.0, 0, 0},
      {-0.0, 0, 0},
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {-0.5, 0, 0},
      {2147483646.9, 2147483646, 2147483646},
      {2147483647.0, kMax32, 2147483647},
      {2147483647.5, kMax32, 2147483647},
      {2147483648.0, kMax32, 2147483648},
      {-2147483648.0, kMin32, -2147483648LL},
      {-2147483648.9, kMin32, -2147483648LL},
      {-2147483649.0, kMin32, -2147483649LL},
      {9007199254740993.0, kMax32, 9007199254740992LL},
      {9223372036854774784.0, kMax32, 9223372036854774784LL},  // the last double below 2^63
      {9223372036854775808.0, kMax32, kMax64},
      {-9223372036854775808.0, kMin32, kMin64},
      {-9223372036854777856.0, kMin32, kMin64},
      {1e300, kMax32, kMax64},
      {-1e300, kMin32, kMin64},
      {inf, kMax32, kMax64},
      {-inf, kMin32, kMin64},
      {nan, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XFileReader::IntOfNumber(c.value), c.int32) << c.value;
    EXPECT_EQ(XFileReader::LongOfNumber(c.value), c.int64) << c.value;
  }
}

TEST(FileReaderLexical, Values) {
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {
      {" (a\\)b)", "a)b"},
      {" 12.5 ", "12.5"},
      {" (x(y)z)", "x(y)z"},
      {"\r\n(\\101\\(\\\\)", "A(\\"},
      {" ()", ""},
  };
  for (const Case& c : cases) {
    MemText r(c.text);
    char value[XFileReader::kTokenLimit + 1];
    ASSERT_EQ(r->ReadValue(value), 0) << c.text;
    EXPECT_STREQ(value, c.value) << c.text;
  }
  MemText unclosed(" (abc");
  char value[XFileReader::kTokenLimit + 1];
  EXPECT_EQ(unclosed->ReadValue(value), -1);
}

TEST(FileReaderLexical, LongEscapedValueReadsBackWhole) {
  std::string expected, escaped = "%Name: (";
  for (int i = 0; i < 5000; ++i) {
    const char c = "ab()\\"[i % 5];
    expected.push_back(c);
    if (c == '(' || c == ')' || c == '\\') escaped.push_back('\\');
    escaped.push_back(c);
  }
  escaped += ") %Next: 1";

  MemText r(escaped);
  char token[XFileReader::kTokenLimit + 1];
  ASSERT_EQ(r->ReadToken(token, 0), 0);
  SizedBlock block = nullptr;
  ASSERT_EQ(r->ReadValueToBlock(&block), 0);
  EXPECT_EQ(std::string(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block))), expected);
  DisposeBlock(block);
  ASSERT_EQ(r->ReadToken(token, 0), 0);
  EXPECT_STREQ(token, "%Next:");

  // The fixed buffer keeps the first 1024 bytes and the stream stays in step.
  MemText cut(escaped);
  ASSERT_EQ(cut->ReadToken(token, 0), 0);
  ASSERT_EQ(cut->ReadValue(token), 0);
  EXPECT_EQ(std::string(token), expected.substr(0, 1024));
  ASSERT_EQ(cut->ReadToken(token, 0), 0);
  EXPECT_STREQ(token, "%Next:");
}

TEST(FileReaderLexical, ValueToStringReadsLongNamesWhole) {
  // A name longer than the token limit, as the writer puts it out, comes back
  // whole into a string; other values and the end of data as with ReadValue.
  std::string name;
  for (int i = 0; i < 3000; ++i) name.push_back("Layer ()\\"[i % 9]);
  std::string text = "%Name: (";
  for (char c : name) {
    if (c == '(' || c == ')' || c == '\\') text.push_back('\\');
    text.push_back(c);
  }
  text += ") %Size: 12.5 %Empty: () ";
  MemText r(text);
  char token[XFileReader::kTokenLimit + 1];
  xCFStringHandler s;
  ASSERT_EQ(r->ReadToken(token, 0), 0);
  ASSERT_EQ(r->ReadValueToString(&s), 0);
  EXPECT_EQ(s.GetCFString().ToUTF8(), name);
  ASSERT_EQ(r->ReadToken(token, 0), 0);
  ASSERT_EQ(r->ReadValueToString(&s), 0);
  EXPECT_EQ(s.GetCFString().ToUTF8(), "12.5");
  ASSERT_EQ(r->ReadToken(token, 0), 0);
  ASSERT_EQ(r->ReadValueToString(&s), 0);
  EXPECT_TRUE(s.IsEmpty());
  s.SetCFString("old");
  EXPECT_EQ(r->ReadValueToString(&s), -1);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(FileReaderLexical, BracketedNumbers) {
  double x = 7, y = 7;
  {
    MemText r("%P: [1.5 -2 ] %Q: ");
    char token[XFileReader::kTokenLimit + 1];
    r->ReadToken(token, 0);
    ASSERT_EQ(r->ReadPointArray(&x, &y), 0);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.0);
    ASSERT_EQ(r->ReadToken(token, 0), 0);
    EXPECT_STREQ(token, "%Q:");
  }
  {
    MemText r("[1.5 x]");
    EXPECT_EQ(r->ReadPointArray(&x, &y), -1);
  }
  {
    double a = 9, b = 9, c = 9, d = 9;
    MemText r(" [0 0 10 20 ]");
    ASSERT_EQ(r->ReadRectArray(&a, &b, &c, &d), 0);
    EXPECT_EQ(a + b, 0.0);
    EXPECT_EQ(c, 10.0);
    EXPECT_EQ(d, 20.0);
  }
  {
    double v[3] = {5, 5, 5};
    MemText r("\n[1 2]");
    EXPECT_EQ(r->ReadNumberArray(v, 3, true), -1);
    MemText s("\n[1 2]");
    EXPECT_EQ(s->ReadNumberArray(v, 3, false), 0);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 2.0);
    EXPECT_EQ(v[2], 5.0);  // stopped at ']'
  }
}

TEST(FileReaderLexical, HexBytes) {
  uint8_t bytes[4] = {};
  MemText r(" <0aFF> Z");
  EXPECT_EQ(r->ReadHexBytes(bytes, 4), 2);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 0xFF);

  MemText s(" <0aFF>Z");
  EXPECT_EQ(s->ReadHexBytes(bytes, 1), 1);
  EXPECT_EQ(s->ReadChar(), 'Z');  // skipped past '>'

  MemText t(" <0aF");
  EXPECT_EQ(t->ReadHexBytes(bytes, 4), -1);
  EXPECT_EQ(t->ReadHexBytes(nullptr, 4), 0);
}

TEST(FileReaderLexical, LongHexRunsAcrossBufferRefills) {
  // Runs longer than the stream's buffer, starting at odd and even places so
  // that a pair falls across a refill; odd digit counts and an early '>'.
  for (const std::string lead : {" <", "  <"}) {
    std::string text = lead;
    std::vector<uint8_t> expected;
    for (int i = 0; i < 5000; ++i) {
      const uint8_t b = static_cast<uint8_t>(i * 37 + 11);
      expected.push_back(b);
      static const char kDigits[] = "0123456789abcdef";
      text += kDigits[b >> 4];
      text += kDigits[b & 15];
    }
    MemText whole(text + "> Z");
    std::vector<uint8_t> got(6000, 0xEE);
    EXPECT_EQ(whole->ReadHexBytes(got.data(), 6000), 5000);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
    EXPECT_EQ(got[5000], 0xEE);
    MemText cut(text + "> Z");
    EXPECT_EQ(cut->ReadHexBytes(got.data(), 4097), 4097);  // the rest skipped to '>'
    EXPECT_EQ(cut->ReadChar(), ' ');
    MemText odd(text + "7> Z");
    EXPECT_EQ(odd->ReadHexBytes(got.data(), 6000), 5001);
    EXPECT_EQ(got[5000], 0x70);
  }
}

TEST(FileReaderLexical, UnicodeHexValues) {
  {
    MemText r(" 2 <00410042> %Next:");
    xCFStringHandler s;
    EXPECT_EQ(r->ReadUnicodeValue(&s, 0), 2);
    xCFStringHandler ab;
    ab.SetCFString("AB");
    EXPECT_TRUE(s.IsEqualTo(&ab));
  }
  {
    uint16_t units[1] = {};
    MemText r(" 2 <00410042> Z");
    EXPECT_EQ(r->ReadUnicodeHex(units, 1), 1);
    EXPECT_EQ(units[0], 0x41);
    EXPECT_EQ(r->ReadChar(), ' ');
    EXPECT_EQ(r->ReadChar(), 'Z');
  }
  {
    // An early '>' ends the value with the units read so far.
    SizedBlock block = nullptr;
    MemText r(" 3 <0041> %Next: 1 %Other: 2");
    EXPECT_EQ(r->ReadUnicodeHexBlock(&block, 0), 1);
    EXPECT_EQ(GetBlockSize(block), 2);
    DisposeBlock(block);
  }
  {
    // A count the data cannot hold is refused before anything is allocated.
    SizedBlock block = nullptr;
    MemText r(" 999999999999 <0041>");
    try {
      r->ReadUnicodeHexBlock(&block, 0);
      FAIL() << "no error";
    } catch (int code) {
      EXPECT_EQ(code, kMalformedDataError);
    }
    EXPECT_EQ(block, nullptr);
  }
  {
    MemText r(" 0 %Next:");
    SizedBlock block = nullptr;
    EXPECT_EQ(r->ReadUnicodeHexBlock(&block, 0), 0);
    EXPECT_EQ(block, nullptr);
  }
}

TEST(FileReaderLexical, SkipUnicodeValue) {
  MemText r(" 2 <00410042>\r%Next: 5");
  EXPECT_FALSE(r->SkipUnicodeValue("%Name:"));
  EXPECT_TRUE(r->SkipUnicodeValue("%NameUnicode:"));
  char token[XFileReader::kTokenLimit + 1];
  ASSERT_EQ(r->ReadToken(token, 0), 0);
  EXPECT_STREQ(token, "%Next:");
  MemText s(" 1 <0041> 5 ");
  EXPECT_TRUE(s->SkipUnicodeValue("%FontUnicodeName:"));
  EXPECT_EQ(s->ReadInt(0), 5);
}

TEST(FileReaderLexical, Lines) {
  char line[16];
  MemText r("\r\n0123456789\nnext");
  EXPECT_EQ(r->ReadLine(line, 3), 0);
  EXPECT_STREQ(line, "012");
  EXPECT_EQ(r->ReadLine(line, 10), -1);  // the data ends before a line end
  EXPECT_STREQ(line, "next");

  char rest[XFileReader::kTokenLimit + 1];
  MemText s("  (a\\(b)\n" + std::string(1500, 'L') + "\n  plain text \r");
  EXPECT_EQ(s->ReadRestOfLine(rest), 0);
  EXPECT_STREQ(rest, "a(b");
  EXPECT_EQ(s->ReadRestOfLine(rest), 0);  // the over-long line is dropped
  EXPECT_STREQ(rest, "plain text ");
  EXPECT_EQ(s->ReadRestOfLine(rest), -1);
}

TEST(FileReaderLexical, NamesAndBrackets) {
  char out[XFileReader::kTokenLimit + 1];
  MemText r("<< /A#20B/C >> x <a<b>c> y ab\\<c<d");
  EXPECT_EQ(r->ReadPDFName(out), 0);
  EXPECT_STREQ(out, "A B");
  EXPECT_EQ(r->ReadPDFName(out), 0);
  EXPECT_STREQ(out, "C");
  EXPECT_EQ(r->ReadChar(), ' ');  // the delimiter after a name is pushed back
  EXPECT_EQ(r->ReadAngleBracketed(out), 0);
  EXPECT_STREQ(out, "a<b>c");
  EXPECT_EQ(r->ReadUpToAngleBracket(out), 0);
  EXPECT_STREQ(out, " y ab\\<c");
  EXPECT_EQ(r->ReadChar(), 'd');
  EXPECT_EQ(r->ReadAngleBracketed(out), -1);
}

TEST(FileReaderLexical, ParseDouble) {
  EXPECT_EQ(ParseDouble("1,5"), 1.5);
  EXPECT_EQ(ParseDouble("-2."), -2.0);
  EXPECT_EQ(ParseDouble("1e5"), 0.0);
  EXPECT_EQ(ParseDouble(nullptr), 0.0);
}

TEST(FileReaderLexical, CharacterClasses) {
  // Every byte value against the classes, plus values outside a byte.
  const std::string white("\t\n\f\r ", 5), lineEnds("\n\r"), delimiters("%()/<>[]{}");
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    EXPECT_EQ(IsPSWhiteSpace(c), white.find(ch) != std::string::npos) << c;
    EXPECT_EQ(IsLineEndChar(c), lineEnds.find(ch) != std::string::npos) << c;
    EXPECT_EQ(IsPSDelimiter(c), delimiters.find(ch) != std::string::npos) << c;
  }
  for (int c : {XFileReader::kEndOfData, -1, 256, 0x10D}) {
    EXPECT_FALSE(IsPSWhiteSpace(c) || IsLineEndChar(c) || IsPSDelimiter(c)) << c;
  }
}

// ---------------------------------------------------------------------------
// The file under the stream: one read of the file per refill and one write
// per full buffer; positions and lengths are asked for a fixed number of
// times, whatever the file's length.

class CountingFile : public CDataFile {
 public:
  int64_t Read(void* buffer, int64_t count) override {
    ++reads;
    return CDataFile::Read(buffer, count);
  }
  void Write(const void* bytes, int64_t count) override {
    ++writes;
    CDataFile::Write(bytes, count);
  }
  int64_t GetPosition() override {
    ++positions;
    return CDataFile::GetPosition();
  }
  void SetPosition(int64_t offset, int32_t mode) override {
    ++positions;
    CDataFile::SetPosition(offset, mode);
  }
  int64_t GetLength(int32_t throwFlag) override {
    ++positions;
    return CDataFile::GetLength(throwFlag);
  }
  int reads = 0, writes = 0, positions = 0;
};

struct FileCalls {
  int reads, writes, positions;
};

// Writes the given number of keys through the stream into a new file, then
// reads them back token by token; the calls the file saw, writing and
// reading.
std::pair<FileCalls, FileCalls> CallsFor(int keys) {
  testsupport::TempDir dir;
  const std::string path = (dir / "calls.txt").string();
  streamtest::WriteWholeFile(path, "");
  CountingFile file;
  EXPECT_EQ(file.SetFromPOSIXPath(path.c_str()), 0);
  EXPECT_EQ(file.Open(kOpenReadWrite), 0);
  FileCalls written{}, read{};
  {
    XFileReader w;
    w.AttachFile(&file);
    for (int i = 0; i < keys; ++i) {
      w.WriteText("%Key:", 13, 0);
      w.WriteNumber(' ', 0, 10, i * 0.25);
    }
    w.Truncate();
    written = {file.reads, file.writes, file.positions};
  }
  file.reads = file.writes = file.positions = 0;
  {
    XFileReader r;
    r.AttachFile(&file);
    EXPECT_EQ(r.StartRead(0, 0, -1), 0);
    char token[XFileReader::kTokenLimit + 1];
    int tokens = 0;
    while (r.ReadToken(token, 0) == 0) ++tokens;
    EXPECT_EQ(tokens, 2 * keys - 1);  // the last number ends the file without white space after it
    read = {file.reads, file.writes, file.positions};
  }
  return {written, read};
}

// The length of the text CallsFor writes, counted by hand: "\r%Key: " and
// the number i / 4 with its quarter.
int64_t KeysLength(int keys) {
  static const char* const kQuarters[] = {"", ".25", ".5", ".75"};
  int64_t n = 0;
  for (int i = 0; i < keys; ++i)
    n += 7 + static_cast<int64_t>(std::to_string(i / 4).size() + std::strlen(kQuarters[i % 4]));
  return n;
}

TEST(FileReaderFile, OneCallOfTheFilePerBufferAndNoMorePositioning) {
  for (int keys : {2000, 8000}) {
    SCOPED_TRACE(std::to_string(keys) + " keys");
    const auto [written, read] = CallsFor(keys);
    const int64_t buffers = (KeysLength(keys) + 4095) / 4096;
    EXPECT_EQ(written.writes, buffers);
    EXPECT_EQ(written.reads, 0);
    EXPECT_EQ(read.reads, buffers);
    EXPECT_EQ(read.writes, 0);
    // Attaching, starting the read and truncating: a few, whatever the length.
    EXPECT_LE(written.positions, 4);
    EXPECT_LE(read.positions, 4);
  }
}

}  // namespace
