#pragma once
// What the program keeps of its own start-ups between runs: how often it was
// started and how long its last three start-ups took, with their mean. The
// shell's start-up decides from them whether its splash screen comes to the
// front (a first launch, or slow start-ups) and adds each start-up it
// measures.
//
// They are kept in a small text file of their own in the user's state folder
// ($XDG_STATE_HOME/spirelle/launches): not a setting, not part of the
// preferences. The text is the program's key-value form:
//
//   %%SpirelleLaunchStatistics
//   %LaunchCount: 4
//   %LaunchDurations: 1.25 0.9 1.1
//   %LaunchMean: 1.0833
//
// A file that is missing, unreadable or not of this form counts as no launch
// yet; a value that is not a number within its range counts as 0.
#include <cstdint>
#include <string>

struct LaunchStatistics {
  int32_t count = 0;
  // Oldest first; the newest start-up is durations[2].
  double durations[3] = {0, 0, 0};
  double mean = 0;
};

// The splash screen comes to the front when the program lies on a read-only
// volume, at the first launch, when the mean start-up is 3 s or more, or
// when the last one took 5 s or more.
inline constexpr double kSlowMeanStartUpSeconds = 3.0;
inline constexpr double kSlowLastStartUpSeconds = 5.0;
bool SplashComesToFront(const LaunchStatistics& statistics, bool readOnlyVolume);

// A start-up that took the seconds given (nothing when they are not above
// 0): one launch more, the durations shift by one (the oldest is dropped),
// the newest is this one and the mean is the average of the three.
void RecordLaunch(LaunchStatistics* statistics, double seconds);

// The text above, and its reading: true when the text had the header (what
// it held is then in the record, every value checked); false leaves the
// record with no launch. Longest durations and counts kept: a day and
// 2^31 - 1.
std::string WriteLaunchStatisticsText(const LaunchStatistics& statistics);
bool ReadLaunchStatisticsText(const std::string& text, LaunchStatistics* statistics);

// The file's place (empty when the state folder is unknown), and the file
// read and written. Writing goes through a temporary file beside it that
// then replaces it, so that a failed write leaves the old file; false when
// it could not be written.
std::string LaunchStatisticsPath();
LaunchStatistics LoadLaunchStatistics();
bool SaveLaunchStatistics(const LaunchStatistics& statistics);
