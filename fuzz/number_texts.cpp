// Number texts as the readers meet them in documents, settings and typed
// fields: the canonical parser in place, on Pascal strings and on tokens, the
// n-th number of a text, the numbers and dates of a string; and the
// canonical writer read back by the parser.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/FileReader.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/UnicodeString.h"

namespace {

void ReadTexts(std::string_view text, int32_t n, int32_t count) {
  std::string copy(text);
  double value = 12345;
  const bool ok = CStrToNumber(copy.data(), &value);
  if (!ok) FUZZ_CHECK(value == 12345);                    // the value is stored only on success
  FUZZ_CHECK(std::strchr(copy.c_str(), ',') == nullptr);  // commas read as points

  unsigned char pascal[256];
  pascal[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(pascal + 1, text.data(), pascal[0]);
  double fromPascal = 0;
  (void)PStrToNumber(&fromPascal, pascal);
  (void)GetNthNumberInPStr(pascal, n);
  (void)ParseDouble(std::string(text).c_str());

  xCFStringHandler string;
  string.SetTextBytes(text.data(), static_cast<int32_t>(text.size()));
  (void)string.GetNumber();
  (void)string.GetDoubleValue();
  (void)string.GetNthNumber(n);
  bool whole = false;
  (void)string.GetDigitRunValue(count, &whole);
  bool dateOk = false;
  (void)string.GetDate(n & 3, &dateOk);
}

// The canonical text of a value reads back as the value to within half its
// last decimal (and the rounding of the double itself).
void WriteAndReadBack(double value, int32_t decimals, bool localeSeparator) {
  char text[kNumberTextSize];
  FormatNumberCStr(text, decimals, localeSeparator, value);
  FUZZ_CHECK(std::strlen(text) < size_t(kNumberTextSize));
  unsigned char pascal[kNumberTextSize];
  FormatNumberPStr(pascal, decimals, localeSeparator, value);
  FUZZ_CHECK(pascal[0] == std::strlen(text) && std::memcmp(pascal + 1, text, pascal[0]) == 0);
  char fixed[kNumberTextSize];
  NumberToCStr(fixed, decimals, value);
  FUZZ_CHECK(std::strlen(fixed) < size_t(kNumberTextSize));
  unsigned char padded[kNumberTextSize];
  FormatIntegerPadded(padded, decimals * 25, decimals & 1, value);

  if (!std::isfinite(value) || std::fabs(value) >= 1e15 || decimals < 0 || decimals > 10) return;
  double back = 0;
  FUZZ_CHECK(CStrToNumber(text, &back));
  const double tolerance = 0.5 * std::pow(10.0, -decimals) + std::fabs(value) * 1e-15 + 1e-300;
  FUZZ_CHECK(std::fabs(back - value) <= tolerance);
  FUZZ_CHECK(RoundToDecimals(decimals, value) == back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const uint8_t selector = input.Byte();
  const int32_t n = static_cast<int8_t>(input.Byte());
  const int32_t count = static_cast<int8_t>(input.Byte());
  if (selector & 1) {
    const double value = input.Double();
    UpdateDecimalSeparator((selector & 4) ? ',' : '.');
    WriteAndReadBack(value, static_cast<int8_t>(input.Byte()) % 12, (selector & 2) != 0);
    UpdateDecimalSeparator('.');
  }
  ReadTexts(input.Rest(), n, count);
  return 0;
}
