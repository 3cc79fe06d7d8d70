// The number texts against an independent reference: a plain copy of the
// formatter and the parser as they were first written (fixed notation through
// std::to_chars, then trimmed; three passes over a token before
// std::from_chars). Every faster path of the real ones must give the very same
// text, the same bytes in a stream and the same values, to the last bit.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "tests/support/TempDir.h"

namespace {

namespace reference {

// The longest text a Pascal string can hold, as its length is one byte.
constexpr int32_t kMaxText = 255;

// Writes the untrimmed text: -1 takes the default count of decimals, and a count outside 0 to 10
// becomes 6. Longer texts are cut at 255 characters without an error.
int32_t WriteFixed(char* out, int32_t decimals, double value) {
  if (decimals == -1) decimals = GetDefaultDecimals();
  const int precision = (decimals >= 0 && decimals <= 10) ? decimals : 6;
  // The largest double has 309 digits before the point; with a sign, the point and ten decimals
  // that is 321 characters, so the conversion fits.
  char wide[400];
  const auto result = std::to_chars(wide, wide + sizeof wide, value, std::chars_format::fixed, precision);
  int32_t length = result.ec == std::errc() ? static_cast<int32_t>(result.ptr - wide) : 0;
  if (length > kMaxText) length = kMaxText;
  std::memcpy(out, wide, static_cast<size_t>(length));
  out[length] = 0;
  return length;
}

// Gives the short form: the fixed text with the wanted separator, without trailing zeros and
// without a minus sign on zero.
std::string Canonical(int32_t decimals, char separator, double value) {
  // Looks idle but turns minus zero into plain zero, since the two compare equal.
  if (value == 0) value = 0;
  char out[256];
  int32_t length = WriteFixed(out, decimals, value);
  if (separator != '.') {
    for (int32_t i = 0; i < length; ++i)
      if (out[i] == '.') out[i] = separator;
  }
  if (length > 1) {
    // Zeros are trimmed just when there is a separator. Without this test 100 written with no
    // decimals would become 1, and so would lose its value.
    bool hasSeparator = false;
    for (int32_t i = length - 1; i >= 1; --i) {
      if (out[i] == separator) {
        hasSeparator = true;
        break;
      }
    }
    if (hasSeparator) {
      while (length > 0 && out[length - 1] == '0') --length;
      // Once the zeros are gone the separator may be last: 3.0000000000 becomes "3." and then "3",
      // while 2.5000000000 stops at "2.5".
      if (length > 0 && out[length - 1] == separator) --length;
    }
  }
  // A small negative value rounds to zero but keeps its sign: -1e-13 gives -0.0000000000, is
  // trimmed to "-0" and becomes "0" here.
  if (length == 2 && out[0] == '-' && out[1] == '0') {
    out[0] = '0';
    length = 1;
  }
  return std::string(out, static_cast<size_t>(length));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Changes the text in place, as commas become points, and leaves the value untouched when it
// returns false. The test compares both effects with the real parser.
bool Parse(char* text, double* value) {
  for (char* p = text; *p; ++p)
    if (*p == ',') *p = '.';
  const char* begin = text;
  bool negative = false;
  // Signs and blanks may come mixed in front, and the last sign decides: "+-5" is -5 and "-+5" is
  // 5.
  for (;; ++begin) {
    if (*begin == '-')
      negative = true;
    else if (*begin == '+')
      negative = false;
    else if (!IsBlank(*begin))
      break;
  }
  // Points and blanks at the end are dropped, so "5. " reads as 5, and a text of nothing but a
  // point is refused as empty.
  const char* end = begin + std::strlen(begin);
  while (end > begin && (end[-1] == '.' || IsBlank(end[-1]))) --end;
  if (end == begin) return false;
  bool onlyZeros = true;
  for (const char* p = begin; p < end; ++p) {
    // Just digits and points may remain, so an exponent or a sign inside the number is refused.
    if (!(*p >= '0' && *p <= '9') && *p != '.') return false;
    if (*p != '0' && *p != '.') onlyZeros = false;
  }
  // Zero is settled before the length test and gives plain zero even after a minus sign. It has to
  // come first, because a parsed zero further down counts as a failure.
  if (onlyZeros) {
    *value = 0;
    return true;
  }
  if (end - begin > kMaxText) return false;
  double parsed = 0;
  const auto result = std::from_chars(begin, end, parsed, std::chars_format::fixed);
  // The conversion stops at a second point, so "1.2.3" gives 1.2, but "0.0.5" stops at zero and is
  // refused.
  if (result.ec != std::errc() || parsed == 0) return false;
  *value = negative ? -parsed : parsed;
  return true;
}

}  // namespace reference

// Deterministic values of every sort the files hold, and the hard ones.
class Values {
 public:
  // The sequence depends on the start value alone, so a new Values object repeats the same numbers
  // on each run.
  uint64_t Next() {
    itsState ^= itsState << 13;
    itsState ^= itsState >> 7;
    itsState ^= itsState << 17;
    return itsState;
  }
  // Dropping 11 bits leaves 53, as many as a double holds exactly; divided by 2^53 they give a
  // value from 0 up to but not including 1.
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

  double operator()(int64_t i) {
    const uint64_t r = Next();
    const double sign = (r & 1) != 0 ? -1 : 1;
    switch (i % 10) {
      case 0: {  // any bit pattern: NaN, infinities, subnormals, huge values
        double v;
        std::memcpy(&v, &r, sizeof v);
        return v;
      }
      case 1:  // coordinates and angles
        return (Unit() - 0.5) * 20000 * Unit() * Unit();
      case 2:  // magnitudes from 1e-13 to 1e17
        return sign * std::pow(10.0, -13 + 30 * Unit());
      case 3: {  // exact ties at 10 decimals: an odd count of 2^-11 (0.00048828125)
        const double whole = static_cast<double>((r >> 8) % 100000000);
        // Setting the lowest bit makes the count odd. For example 1/2048 = 0.00048828125 lies
        // exactly halfway between two texts of ten decimals, so the rounding rule for ties
        // decides.
        return sign * (whole + static_cast<double>(((r >> 40) % 2048) | 1) / 2048.0);
      }
      case 4: {  // ties at every count of decimals d: an odd count of 2^-(d + 1)
        const int d = static_cast<int>((r >> 4) % 11);
        const uint64_t steps = uint64_t(1) << (d + 1);
        const double whole = static_cast<double>((r >> 20) % 1000000);
        // With d = 1 there are 4 steps, so the fraction is .25 or .75, a tie at one decimal.
        return sign * (whole + static_cast<double>(((r >> 40) % steps) | 1) / static_cast<double>(steps));
      }
      case 5: {  // the neighbours of a tie
        const double tie =
            static_cast<double>((r >> 8) % 1000) + static_cast<double>(((r >> 40) % 2048) | 1) / 2048.0;
        // The very next double below or above the tie, so rounding must notice a difference in the
        // last bit.
        return sign * std::nextafter(tie, (r & 2) != 0 ? 0.0 : 1e9);
      }
      case 6:  // binary fractions of every length
        return sign * std::ldexp(static_cast<double>(r >> 11), -static_cast<int>((r >> 3) % 80));
      case 7:  // counts of 1e-10 near ties and zero
        // The count runs from -2^23 to 2^23 - 1, so the values stay within about 0.00042 of zero.
        return sign * static_cast<double>(static_cast<int64_t>(r >> 40) - (1 << 23)) * 0.5e-10;
      case 8:  // short decimals, as typed
        return sign * static_cast<double>(r % 100000) / 1000.0;
      default:  // large integers and halves around 2^53
        return sign *
               (std::ldexp(1.0, 40 + static_cast<int>((r >> 5) % 24)) + static_cast<double>(r % 7) * 0.5);
    }
  }

 private:
  uint64_t itsState = 0x9E3779B97F4A7C15ull;
};

// Formats in both forms and checks that they agree, so the callers need to compare just one text.
// The Pascal form has its length in the first byte.
std::string Formatted(int32_t decimals, bool localeSeparator, double value) {
  unsigned char pascal[256];
  FormatNumberPStr(pascal, decimals, localeSeparator, value);
  std::string text(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
  char c[kNumberTextSize];
  FormatNumberCStr(c, decimals, localeSeparator, value);
  EXPECT_EQ(text, std::string(c)) << "the Pascal and C forms differ";
  return text;
}

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(NumberTextAgainstReference, AMillionValuesAtTenDecimals) {
  Values values;
  int failures = 0;
  // Stops after 20 failures, since one fault could otherwise report a million values.
  for (int64_t i = 0; i < 1000000 && failures < 20; ++i) {
    const double v = values(i);
    const std::string expected = reference::Canonical(10, '.', v);
    const std::string text = Formatted(10, false, v);
    if (text != expected) {
      ++failures;
      ADD_FAILURE() << "value " << std::hexfloat << v << ": " << text << " instead of " << expected;
    }
  }
}

TEST(NumberTextAgainstReference, EveryDecimalsCountAndTheLocaleSeparator) {
  // The separator and the default count are shared settings that this test changes. They are kept
  // here and put back at the end, or later tests would run with the last values set.
  const char separator = GetDecimalSeparator();
  const int32_t defaultDecimals = GetDefaultDecimals();
  Values values;
  int failures = 0;
  for (char stored : {'.', ','}) {
    UpdateDecimalSeparator(stored);
    for (int64_t i = 0; i < 150000 && failures < 20; ++i) {
      const double v = values(i);
      // Since 15 and 11 have no common factor, the count of -1 meets each default from 0 to 10 in
      // the course of the loop.
      const int32_t decimals = static_cast<int32_t>(i % 15) - 2;  // -2 .. 12; -1 is the default
      SetDefaultDecimals(static_cast<int32_t>(i % 11));
      const bool useLocale = (i & 16) != 0;
      const std::string expected = reference::Canonical(decimals, useLocale ? stored : '.', v);
      const std::string text = Formatted(decimals, useLocale, v);
      char fixed[kNumberTextSize], fixedExpected[kNumberTextSize];
      // Also compares the untrimmed text, which has a point whatever separator is set.
      NumberToCStr(fixed, decimals, v);
      reference::WriteFixed(fixedExpected, decimals, v);
      if (text != expected || std::strcmp(fixed, fixedExpected) != 0) {
        ++failures;
        ADD_FAILURE() << "value " << std::hexfloat << v << " with " << decimals << ": " << text
                      << " instead of " << expected << ", fixed " << fixed << " instead of " << fixedExpected;
      }
    }
  }
  UpdateDecimalSeparator(separator);
  SetDefaultDecimals(defaultDecimals);
}

// The stream writes the reference text, byte for byte, whether the number
// lands in the middle of its buffer or across its end, into a memory block
// and into a file alike.
void WriteNumbersOfEverySort(XFileReader& w, std::string* expected) {
  // A new generator on each call makes the memory run and the file run write the same numbers.
  Values values;
  for (int64_t i = 0; i < 60000; ++i) {
    const double v = values(i);
    switch (i % 4) {
      case 0:
        w.WriteNumber(' ', 0, 10, v);
        *expected += ' ' + reference::Canonical(10, '.', v);
        break;
      case 1:
        // The counts run from -1 to 11, so the default and the fallback to 6 for a count over 10
        // both occur in the stream.
        w.WriteNumber(0, ';', static_cast<int>(i % 13) - 1, v);
        *expected += reference::Canonical(static_cast<int32_t>(i % 13) - 1, '.', v) + ';';
        break;
      case 2:
        w.WritePointArray(v, -v);
        *expected += " [" + reference::Canonical(10, '.', v) + ' ' + reference::Canonical(10, '.', -v) + " ]";
        break;
      default:
        w.WriteRectArray(v, 0.5, -0.0, v / 3);
        *expected += " [";
        // A blank follows each of the four numbers, also the last, so the closing bracket stands
        // apart.
        for (double x : {v, 0.5, -0.0, v / 3}) *expected += reference::Canonical(10, '.', x) + ' ';
        *expected += ']';
        break;
    }
  }
  // Cuts off the spare room of the memory block, so its size can be compared with the length of
  // the text.
  w.Truncate();
}

TEST(NumberTextAgainstReference, TheStreamWritesTheReferenceText) {
  SizedBlock block = nullptr;
  std::string expected;
  {
    XFileReader w;
    w.AttachHandle(&block, 4096);
    WriteNumbersOfEverySort(w, &expected);
  }
  ASSERT_EQ(GetBlockSize(block), static_cast<int64_t>(expected.size()));
  EXPECT_TRUE(std::memcmp(block, expected.data(), expected.size()) == 0);
  DisposeBlock(block);

  testsupport::TempDir dir;
  const std::string path = (dir / "numbers.txt").string();
  // Creates the file empty, so that it is there to be opened.
  std::fclose(std::fopen(path.c_str(), "wb"));
  CDataFile file;
  ASSERT_EQ(file.SetFromPOSIXPath(path.c_str()), 0);
  ASSERT_EQ(file.Open(kOpenReadWrite), 0);
  std::string again;
  {
    XFileReader w;
    w.AttachFile(&file);
    WriteNumbersOfEverySort(w, &again);
  }
  // The writer has ended with the scope above and delivered its buffer, so the file is complete
  // when it is read back.
  file.Close();
  std::string written;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) written.append(chunk, n);
    std::fclose(f);
  }
  // Compares with the text from the memory run. A plain truth check keeps a failure from printing
  // both long strings.
  EXPECT_TRUE(written == expected) << "the file differs from the reference text";
}

TEST(NumberParseAgainstReference, TextsOfEverySort) {
  Values values;
  const char junk[] = "0123456789.,+- \tx.e";
  int failures = 0;
  for (int64_t i = 0; i < 300000 && failures < 20; ++i) {
    std::string text;
    const uint64_t r = values.Next();
    if (i % 3 == 0) {
      // Written with a comma, so the parser has to replace it before converting.
      text = reference::Canonical(static_cast<int32_t>(r % 12) - 1, ',', values(i));
      if ((r & 0x100) != 0) text.insert(0, (r & 0x200) != 0 ? " -" : "+-");
      if ((r & 0x400) != 0) text += (r & 0x800) != 0 ? ". " : "..";
    } else if (i % 3 == 1) {
      // Digits with a point anywhere: mantissas around 2^53 and up to 30 digits.
      const size_t length = 1 + (r >> 8) % 30;
      for (size_t k = 0; k < length; ++k) text += static_cast<char>('0' + values.Next() % 10);
      // The place may equal the length, which puts the separator after the last digit.
      if ((r & 0x10000) != 0) text.insert((r >> 20) % (length + 1), 1, (r & 0x20000) != 0 ? '.' : ',');
    } else {
      const size_t length = (r >> 8) % 12;
      for (size_t k = 0; k < length; ++k) text += junk[values.Next() % (sizeof junk - 1)];
    }
    // Puts 250 to 259 sevens and a point in front, so the texts fall on both sides of the 255
    // limit.
    if (i % 1000 == 0) text = std::string(250 + (r % 10), '7') + "." + text;  // near and over 255 characters
    std::vector<char> a(text.begin(), text.end()), b(text.begin(), text.end());
    a.push_back(0);
    b.push_back(0);
    // A value that stays recognisable, to show that a refused text leaves the result alone.
    double va = -1234.5, vb = -1234.5;
    const bool ra = CStrToNumber(a.data(), &va);
    const bool rb = reference::Parse(b.data(), &vb);
    // Comparing bits tells minus zero from zero, which a plain comparison would not, and the
    // buffers must show the same replaced commas.
    if (ra != rb || Bits(va) != Bits(vb) || a != b) {
      ++failures;
      ADD_FAILURE() << '"' << text << "\": " << ra << ' ' << va << " instead of " << rb << ' ' << vb;
    }
  }
}

}  // namespace
