// Scaled number formats as settings files will hold them (any value in any
// field) and the texts typed into the fields that use them: parsing, and
// every operation of the format on the parsed and on raw values.
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/ScaledNumbers.h"
#include "foundation/StringHandler.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

NumberFormat FormatFrom(fuzzsupport::FuzzInput& input) {
  NumberFormat f;
  f.formatId = input.I32();
  f.decimalMode = input.Flag();
  f.decimalsKind = input.I32();
  f.suffixFlag = input.I32();
  f.rangeMinimum = input.I32();
  f.rangeMaximum = input.I32();
  f.twoLevel = input.Flag();
  f.secondMinimum = input.I32();
  f.secondMaximum = input.I32();
  f.separator = input.I32();
  f.roundingMode = input.I32();
  f.reserved = input.I32();
  f.referenceValue = input.Double();
  f.allowOver100 = input.I32();
  return f;
}

void Exercise(const NumberFormat& f, double value, int32_t steps) {
  int32_t whole = 0, sub = 0;
  (void)SplitByNumberFormat(&whole, &sub, &f, value);
  double joined = 0;
  (void)JoinByNumberFormat(&joined, whole, sub, &f);
  (void)RoundToNumberFormat(&f, value);
  (void)RoundForNumberFormat(&f, value);
  xCFStringHandler shown;
  FormatByNumberFormat(&shown, &f, (steps & 1) != 0, value);
  const double step = GetNumberFormatStep(steps, &f);
  FUZZ_CHECK(std::isnan(step) || (step >= -100 && step <= 100));
  if (value >= 0 && value <= 100) {
    const double next = StepByNumberFormat(steps, &f, value);
    FUZZ_CHECK(next >= 0 && next <= 100);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  // Small inputs are plain typed texts in the default formats; longer ones
  // carry a whole format first.
  NumberFormat format;
  const uint8_t selector = input.Byte();
  if (selector & 1) format = FormatFrom(input);
  const double value = (selector & 2) ? input.Double() : double(selector >> 2);
  const int32_t steps = (selector & 64) ? input.I32() : ((selector & 128) ? -10 : 1);
  const std::string text(input.Rest());
  double parsed = 0;
  if (ParseByNumberFormat(&parsed, text.c_str(), &format)) {
    FUZZ_CHECK(std::isfinite(parsed));
    Exercise(format, parsed, steps);
  } else {
    FUZZ_CHECK(parsed == kNoNumberFormatValue);
  }
  Exercise(format, value, steps);
  CopyNumberFormat(&format, &format);
  return 0;
}
