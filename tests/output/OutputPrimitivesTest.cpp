/*
 * Checks byte for byte what the low-level number, string, bracket and trailer writers put on an
 * output stream. Number, Escaped and Literal each run one writer on a fresh memory stream and
 * return its text, so their cases cannot affect one another. The bracket and position tests
 * instead keep one stream across calls, because nesting depth and position belong to the stream.
 * LiteralEnd plays the reader's part: it finds where a written literal closes, so escaping is also
 * judged by its effect and not just by expected text.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <initializer_list>
#include <string>
#include <string_view>

#include "OutputTestSupport.h"
#include "foundation/StringHandler.h"
#include "host/UnicodeString.h"
#include "output/OutputPrimitives.h"

using namespace output_test;

namespace {

// The pieces appended one by one: g++ 12's -Warray-bounds misreads a chain
// of operator+ on temporaries under the thread sanitizer.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out += piece;
  return out;
}

std::string Number(double value, int32_t blank = 0) {
  MemoryStream s;
  PSWriteNumber(blank, s.get(), value);
  return s.Text();
}

std::string Escaped(const std::string& text, bool open, bool close, int32_t limit) {
  MemoryStream s;
  PSWriteEscapedText(text.c_str(), open, close, s.get(), limit);
  return s.Text();
}

// Takes the route of a name held in a string handler, where the limit also has to cover a
// terminator; Escaped passes its C string straight to the writer.
std::string Literal(const char* utf8, int32_t limit = kPSStringLimit) {
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString::FromUTF8(utf8));
  MemoryStream s;
  PSWriteStringHandler(&name, s.get(), limit);
  return s.Text();
}

// Where a PostScript/PDF literal string that starts at text[0] ends: the
// index of its closing parenthesis as a reader finds it (escapes skipped,
// unescaped parentheses nested), or npos.
size_t LiteralEnd(const std::string& text) {
  // Text that does not open with a parenthesis is no literal, and the scan below relies on depth
  // becoming 1 at index 0.
  if (text.empty() || text[0] != '(') return std::string::npos;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Skipping one character is enough for octal escapes too: after the 3 of \351 the remaining
      // digits cannot change the depth. A backslash as the last character runs the index off the
      // end, which gives npos.
      ++i;
      continue;
    }
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

}  // namespace

TEST(OutputPrimitives, NumbersHaveAtMostFourDecimalsAndNoNegativeZero) {
  struct Row {
    double value;
    const char* text;
  };
  // Two rows sit on a rounding edge. 1.03125 is exact in binary, so it is a true tie and goes to
  // the even digit, 1.0312; the double nearest 0.00005 lies slightly above it and rounds up to
  // 0.0001. Negative values that round to zero must lose their sign.
  const Row rows[] = {
      {0, "0"},
      {-0.0, "0"},
      {0.00001, "0"},
      {-0.00001, "0"},
      {0.00004, "0"},
      {-0.00004, "0"},
      {0.00005, "0.0001"},
      {0.99999, "1"},
      {1.03125, "1.0312"},
      {2.5, "2.5"},
      {3, "3"},
      {1234.56789, "1234.5679"},
      {-7.25, "-7.25"},
      {100, "100"},
      {-0.5, "-0.5"},
      {1e9, "1000000000"},
  };
  for (const Row& r : rows) EXPECT_EQ(Number(r.value), r.text) << r.value;
  EXPECT_EQ(Number(2.5, 1), "2.5 ");
  EXPECT_EQ(Number(2.5, 2), "2.5");  // only 1 asks for the blank
  MemoryStream s;
  PSWriteNumberOp("w", s.get(), 0.5);
  EXPECT_EQ(s.Text(), "0.5 w\r");
}

TEST(OutputPrimitives, NumbersIgnoreTheLocale) {
  // The name is copied because a later setlocale call may overwrite the string it returned.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale";
  const std::string text = Number(-1234.5);
  // The locale is process-wide, so it is put back before the result is compared.
  std::setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(text, "-1234.5");
}

TEST(OutputPrimitives, EscapedTextKeepsItsLimitWithoutCuttingAnEscape) {
  struct Row {
    std::string text;
    bool open, close;
    int32_t limit;
    std::string written;
  };
  const std::string x1024(1024, 'x'), x1023(1023, 'x');
  // The limit counts bytes after escaping and leaves out the enclosing parentheses. With limit 3,
  // a(b) gives a (1 byte) and \( (2 bytes), which fills it. An escape that does not fit is dropped
  // whole: 1023 x's and a parenthesis would need 1025 bytes, so only the x's are written.
  const Row rows[] = {
      {"a(b)", true, true, 1024, "(a\\(b\\))"},
      {"a(b)", true, true, 3, "(a\\()"},  // the b would pass the limit
      {"a(b)", false, false, 3, "a\\("},
      {"\t\n\f\r\\", true, true, 100, "(\\t\\n\\f\\r\\\\)"},
      {"\v", true, true, 100, "(\v)"},  // copied as it is
      {"\xE9", true, true, 100, "(\\351)"},
      {"\xE9", true, true, 3, "()"},                                  // an octal escape needs four bytes
      {std::string(2000, 'x'), true, true, 0, Joined({"(", x1024, ")"})},     // 0 means 1024
      {std::string(2000, 'x'), true, true, 5000, Joined({"(", x1024, ")"})},  // so does anything above
      {Joined({x1023, "("}), true, true, 1024, Joined({"(", x1023, ")"})},
      {"", true, true, 10, "()"},
  };
  for (const Row& r : rows) EXPECT_EQ(Escaped(r.text, r.open, r.close, r.limit), r.written) << r.text.size();
}

TEST(OutputPrimitives, NamesFromDocumentsCannotEndTheirLiteral) {
  // A layer or paint name built to break out of its string: every
  // delimiter is escaped, and a cut at the limit never leaves half an escape.
  const char* hostile = "Layer) Tj /Evil (x\\\r(";
  const std::string written = Literal(hostile);
  EXPECT_EQ(written, "(Layer\\) Tj /Evil \\(x\\\\\\r\\()");
  EXPECT_EQ(LiteralEnd(written), written.size() - 1);
  // Escaped, the name takes 26 bytes. Limits 6, 18, 21 and 23 fall in the middle of a two-byte
  // escape, the others next to or away from one.
  for (int32_t limit : {1, 2, 6, 7, 8, 17, 18, 19, 20, 21, 22, 23}) {
    const std::string cut = Escaped(hostile, true, true, limit);
    EXPECT_EQ(LiteralEnd(cut), cut.size() - 1) << limit;
    // The 2 allows for the enclosing parentheses, which the limit does not count.
    EXPECT_LE(cut.size(), size_t(limit) + 2) << limit;
  }
  // A name ending in a backslash right at the limit.
  const std::string tail = Joined({std::string(1023, 'n'), "\\"});
  const std::string atLimit = Escaped(tail, true, true, 1024);
  EXPECT_EQ(LiteralEnd(atLimit), atLimit.size() - 1);
}

TEST(OutputPrimitives, StringsAreWrittenAsUTF8AndEmptyWhenTooLong) {
  // The u-umlaut is the two UTF-8 bytes C3 BC, each written as its own octal escape.
  EXPECT_EQ(Literal("Gr\xC3\xBCn"), "(Gr\\303\\274n)");
  EXPECT_EQ(Literal(std::string(1100, 'a').c_str()), "()");
  EXPECT_EQ(Literal(std::string(1023, 'a').c_str()), "(" + std::string(1023, 'a') + ")");
  EXPECT_EQ(Literal(std::string(1024, 'a').c_str()), "()");  // no room for the terminator
  // Four characters and a terminator need five bytes, so the whole string is given up, not
  // shortened as PSWriteEscapedText would do.
  EXPECT_EQ(Literal("abcd", 4), "()");
  EXPECT_EQ(Literal("abc", 4), "(abc)");
  MemoryStream s;
  PSWriteStringHandler(nullptr, s.get(), kPSStringLimit);
  EXPECT_EQ(s.Text(), "()");
}

TEST(OutputPrimitives, BracketsNestByTheStreamsDepth) {
  MemoryStream s;
  AIBeginGroup(PathOutIllustrator, s.get());
  AIBeginCompound(PathOutIllustrator, s.get());
  AIBeginCompound(PathOutIllustrator, s.get());
  // The depth is 2 after three openings: the plain group does not count, only the two compounds
  // do. That is why the outer compound gets *u and the inner one u.
  EXPECT_EQ(s.get()->GetGroupDepth(), 2);
  AIEndCompound(PathOutIllustrator, s.get());
  AIEndCompound(PathOutIllustrator, s.get());
  AIEndGroup(PathOutIllustrator, s.get());
  EXPECT_EQ(s.Text(), "u\r*u\ru\rU\r*U\rU\r");
  EXPECT_EQ(s.get()->GetGroupDepth(), 0);

  // A compound inside a compound opened elsewhere is an inner one; the reset
  // starts the count again.
  s.Clear();
  // Sets the depth by hand to stand for a compound that is already open.
  s.get()->SetGroupDepth(1);
  AIBeginCompound(PathOutIllustrator, s.get());
  AIResetGroupDepth(s.get());
  AIBeginCompound(PathOutIllustrator, s.get());
  EXPECT_EQ(s.Text(), "u\r*u\r");

  s.Clear();
  for (PathOutputMode mode : {PathOutScreen, PathOutPDF}) {
    AIBeginGroup(mode, s.get());
    AIEndGroup(mode, s.get());
    AIBeginCompound(mode, s.get());
    AIEndCompound(mode, s.get());
  }
  EXPECT_EQ(s.Text(), "");
  // Unlike the group and compound brackets, the graphics state operators are written in screen
  // mode as well.
  PSSaveGState(PathOutIllustrator, s.get());
  PSRestoreGState(PathOutScreen, s.get());
  EXPECT_EQ(s.Text(), "q\rQ\r");
}

TEST(OutputPrimitives, TrailerBytesAndPositions) {
  MemoryStream s;
  EXPECT_EQ(PSGetPosition(s.get()), 0);
  PSWriteCString("%!PS", s.get());
  const unsigned char pascal[] = {3, 'a', 'b', 'c', 'z'};
  PSWritePString(pascal, s.get());
  PSWriteBytes("\0\1", 2, s.get());
  // 4 bytes from the C string, 3 from the Pascal string (neither its length byte nor the z beyond
  // its length is written) and 2 raw bytes, the zero included, make 9.
  EXPECT_EQ(PSGetPosition(s.get()), 9);
  s.Clear();
  AIWriteTrailer(s.get());
  EXPECT_EQ(s.Text(),
            "%%PageTrailer\rgsave annotatepage grestore showpage\r%%Trailer\r"
            "Adobe_IllustratorA_AI5 /terminate get exec\rAdobe_level2_AI5 /terminate get exec\r%%EOF");
}

TEST(OutputPrimitives, NoStreamWritesNothing) {
  // Apart from this position, the test has nothing to compare: it passes if each call returns
  // normally with a null stream.
  EXPECT_EQ(PSGetPosition(nullptr), 0);
  PSWriteBytes("x", 1, nullptr);
  PSWriteCString("x", nullptr);
  PSWriteEscapedText("x", true, true, nullptr, 10);
  PSWriteStringHandler(nullptr, nullptr, 10);
  PSWriteNumber(1, nullptr, 1);
  PSWriteNumberOp("w", nullptr, 1);
  AIBeginCompound(PathOutIllustrator, nullptr);
  AIEndCompound(PathOutIllustrator, nullptr);
  AIResetGroupDepth(nullptr);
  PSSaveGState(PathOutPDF, nullptr);
  AIWriteTrailer(nullptr);
}
