/*
 * Remembers how often the program was launched and how long the last three start-ups took, and
 * decides from that whether the splash comes to the front. Loading splits a small text file into
 * tokens and picks out values by key; recording shifts the durations and renews the mean; saving
 * writes the text to a temporary file and renames it into place. A missing, oversized or foreign
 * file loads as default statistics.
 */
#include "framework/LaunchStatistics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Numbers.h"
#include "host/SpecialFolders.h"

namespace {

// The reader compares header and keys with whole tokens, so none of them may contain a blank. A
// changed header makes existing files count as foreign.
constexpr const char* kHeader = "%%SpirelleLaunchStatistics";
constexpr const char* kCountKey = "%LaunchCount:";
constexpr const char* kDurationsKey = "%LaunchDurations:";
constexpr const char* kMeanKey = "%LaunchMean:";
// The folder below the state folder and the file's name.
constexpr const char* kFolderName = "spirelle";
constexpr const char* kFileName = "launches";
// A file longer than this is not a file of ours.
constexpr std::streamoff kMaxFileBytes = 4096;
// Longest duration kept: a day.
constexpr double kMaxSeconds = 86400;
constexpr int32_t kDecimals = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The tokens are views into the text, which must outlive them.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

// A number within 0..limit, else 0.
double Bounded(std::string_view token, double limit) {
  double value = 0;
  if (!ParseNumberToken(token.data(), token.size(), &value)) return 0;
  return std::isfinite(value) && value >= 0 && value <= limit ? value : 0;
}

std::string Number(double value) {
  char text[kNumberTextSize];
  FormatNumberCStr(text, kDecimals, false, value);
  return text;
}

}  // namespace

// The last slot holds the newest duration. RecordLaunch raises the count, so the first launch is
// recognised only before it is recorded.
bool SplashComesToFront(const LaunchStatistics& s, bool readOnlyVolume) {
  return readOnlyVolume || s.count == 0 || s.mean >= kSlowMeanStartUpSeconds ||
         s.durations[2] >= kSlowLastStartUpSeconds;
}

void RecordLaunch(LaunchStatistics* s, double seconds) {
  // The negated comparison also drops NaN, which would otherwise spoil the mean.
  if (s == nullptr || !(seconds > 0)) return;
  if (s->count < INT32_MAX) ++s->count;
  s->durations[0] = s->durations[1];
  s->durations[1] = s->durations[2];
  s->durations[2] = std::fmin(seconds, kMaxSeconds);
  // Durations 1, 2, 3 and a launch of 7 seconds become 2, 3, 7 with mean 4. The divisor stays 3
  // however few launches were recorded.
  s->mean = (s->durations[0] + s->durations[1] + s->durations[2]) / 3;
}

std::string WriteLaunchStatisticsText(const LaunchStatistics& s) {
  // Appended piece by piece: GCC 12 warns falsely about the bounds of the
  // temporaries a chain of + makes.
  std::string text;
  const auto line = [&text](std::string_view key, std::initializer_list<std::string> values) {
    text.append(key);
    for (const std::string& v : values) text.append(" ").append(v);
    text.append("\n");
  };
  text.append(kHeader).append("\n");
  line(kCountKey, {std::to_string(s.count)});
  line(kDurationsKey, {Number(s.durations[0]), Number(s.durations[1]), Number(s.durations[2])});
  line(kMeanKey, {Number(s.mean)});
  return text;
}

bool ReadLaunchStatisticsText(const std::string& text, LaunchStatistics* out) {
  LaunchStatistics s;
  const std::vector<std::string_view> tokens = Tokens(text);
  const bool ours = !tokens.empty() && tokens[0] == kHeader;
  for (size_t i = 1; ours && i < tokens.size(); ++i) {
    // A key at the end of a cut-off text gets an empty token instead of a read past the list.
    const auto value = [&](size_t k) { return i + k < tokens.size() ? tokens[i + k] : std::string_view(); };
    if (tokens[i] == kCountKey) {
      const double count = Bounded(value(1), double(INT32_MAX));
      // The bound above makes the conversion fit; a count of 3.7 becomes 3.
      s.count = int32_t(std::floor(count));
      ++i;
    } else if (tokens[i] == kDurationsKey) {
      for (size_t k = 0; k < 3; ++k) s.durations[k] = Bounded(value(k + 1), kMaxSeconds);
      // Steps over the three values whether or not they were valid; the loop then moves past the
      // key.
      i += 3;
    } else if (tokens[i] == kMeanKey) {
      s.mean = Bounded(value(1), kMaxSeconds);
      ++i;
    }
    // Anything else is skipped.
  }
  if (out != nullptr) *out = ours ? s : LaunchStatistics();
  return ours;
}

std::string LaunchStatisticsPath() {
  const std::string state = host::SpecialFolderPath(host::kSpecialFolderState);
  if (state.empty()) return {};
  return state + "/" + kFolderName + "/" + kFileName;
}

LaunchStatistics LoadLaunchStatistics() {
  LaunchStatistics s;
  const std::string path = LaunchStatisticsPath();
  if (path.empty()) return s;
  // Only a regular file of a sensible size is read.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileBytes) return s;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return s;
  std::string text(size_t(info.st_size), '\0');
  const size_t n = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  // The file may have shrunk since its size was taken, so only the bytes read are kept.
  text.resize(n);
  ReadLaunchStatisticsText(text, &s);
  return s;
}

bool SaveLaunchStatistics(const LaunchStatistics& s) {
  const std::string path = LaunchStatisticsPath();
  if (path.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return false;
  // The temporary file lies in the same folder, so the rename stays within one file system and
  // replaces the old file in one step. mkstemp writes the final name over the X's.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  const std::string text = WriteLaunchStatisticsText(s);
  bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  // The call stands before the test of ok, so flushing and closing happen even after a failed
  // write and the descriptor is not leaked.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  // Only a completely written and flushed file takes the old one's place; otherwise the old
  // statistics stay and the temporary file is removed.
  if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}
