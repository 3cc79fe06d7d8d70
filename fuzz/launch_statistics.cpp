// Fuzz target: the launch statistics' text as the start-up reads it from the
// user's state folder (any bytes). Every value read is a number within its
// range; what is read is written and read back until the text settles; a
// start-up added to it keeps the values within range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/LaunchStatistics.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

void CheckRanges(const LaunchStatistics& s) {
  FUZZ_CHECK(s.count >= 0);
  for (double d : s.durations) FUZZ_CHECK(std::isfinite(d) && d >= 0 && d <= 86400);
  FUZZ_CHECK(std::isfinite(s.mean) && s.mean >= 0 && s.mean <= 86400);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LaunchStatistics s;
  const bool ours = ReadLaunchStatisticsText(text, &s);
  CheckRanges(s);
  if (!ours) FUZZ_CHECK(s.count == 0 && s.mean == 0);
  (void)SplashComesToFront(s, false);
  // Written and read back: the first pass may round the values; then the
  // text stays as it is.
  const std::string once = WriteLaunchStatisticsText(s);
  LaunchStatistics back;
  FUZZ_CHECK(ReadLaunchStatisticsText(once, &back));
  FUZZ_CHECK(back.count == s.count);
  const std::string twice = WriteLaunchStatisticsText(back);
  LaunchStatistics again;
  FUZZ_CHECK(ReadLaunchStatisticsText(twice, &again));
  FUZZ_CHECK(WriteLaunchStatisticsText(again) == twice);
  RecordLaunch(&back, 1.0 + (size % 7));
  CheckRanges(back);
  return 0;
}
