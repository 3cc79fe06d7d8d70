// The launch statistics that decide whether the splash screen comes to the
// front: the rule's rows, a start-up added to them, their text read back and
// what a damaged text or file gives, and the file in the state folder (the
// tests' own, set by the test main).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/LaunchStatistics.h"

namespace {

LaunchStatistics Statistics(int32_t count, double a, double b, double c, double mean) {
  LaunchStatistics s;
  s.count = count;
  s.durations[0] = a, s.durations[1] = b, s.durations[2] = c;
  s.mean = mean;
  return s;
}

TEST(LaunchStatisticsTest, TheSplashComesToFrontAtTheFirstLaunchAfterSlowStartUpsAndFromAReadOnlyVolume) {
  struct Case {
    LaunchStatistics statistics;
    bool readOnly;
    bool front;
  };
  const Case cases[] = {
      {Statistics(0, 0, 0, 0, 0), false, true},      // the first launch
      {Statistics(4, 1.0, 2.8, 4.9, 2.9), false, false},
      {Statistics(4, 1.0, 2.8, 4.9, 2.9), true, true},  // read-only volume
      {Statistics(4, 2.0, 2.5, 4.5, 3.0), false, true},  // mean of exactly 3 s
      {Statistics(4, 0.5, 0.5, 5.0, 2.0), false, true},  // last start-up of exactly 5 s
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplashComesToFront(c.statistics, c.readOnly), c.front)
        << c.statistics.count << " " << c.statistics.mean << " " << c.statistics.durations[2] << " " << c.readOnly;
}

TEST(LaunchStatisticsTest, AStartUpShiftsTheDurationsAndTakesTheMeanOfTheThree) {
  LaunchStatistics s = Statistics(4, 1.0, 2.0, 3.0, 2.0);
  RecordLaunch(&s, 6.0);
  EXPECT_EQ(s.count, 5);
  EXPECT_EQ(s.durations[0], 2.0);
  EXPECT_EQ(s.durations[1], 3.0);
  EXPECT_EQ(s.durations[2], 6.0);
  EXPECT_DOUBLE_EQ(s.mean, 11.0 / 3.0);
  // A start-up measured as no time at all is not counted.
  for (double none : {0.0, -1.0}) {
    RecordLaunch(&s, none);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.durations[2], 6.0);
  }
  // From nothing: the first launch.
  LaunchStatistics first;
  RecordLaunch(&first, 1.5);
  EXPECT_EQ(first.count, 1);
  EXPECT_DOUBLE_EQ(first.mean, 0.5);
}

TEST(LaunchStatisticsTest, TheTextReadsBackAndADamagedOneCountsAsNoLaunch) {
  const LaunchStatistics s = Statistics(12, 0.25, 1.5, 2.125, 1.2917);
  LaunchStatistics read;
  ASSERT_TRUE(ReadLaunchStatisticsText(WriteLaunchStatisticsText(s), &read));
  EXPECT_EQ(read.count, 12);
  EXPECT_EQ(read.durations[0], 0.25);
  EXPECT_EQ(read.durations[1], 1.5);
  EXPECT_EQ(read.durations[2], 2.125);
  EXPECT_EQ(read.mean, 1.2917);

  const std::string header = "%%SpirelleLaunchStatistics\n";
  struct Case {
    std::string text;
    bool ours;
    int32_t count;
    double newest, mean;
  };
  const Case cases[] = {
      {"", false, 0, 0, 0},
      {"%LaunchCount: 7\n", false, 0, 0, 0},  // no header: not ours
      {header + "%LaunchCount: -3\n%LaunchMean: nan\n", true, 0, 0, 0},
      {header + "%LaunchCount: 3\n%LaunchDurations: 1 2\n", true, 3, 0, 0},  // cut short
      {header + "%LaunchDurations: 1 2 1e300\n%LaunchMean: 4,5\n", true, 0, 0, 4.5},
      {header + "%Unknown: 9\n%LaunchCount: 2\n", true, 2, 0, 0},
  };
  for (const Case& c : cases) {
    LaunchStatistics t = Statistics(9, 9, 9, 9, 9);
    EXPECT_EQ(ReadLaunchStatisticsText(c.text, &t), c.ours) << c.text;
    EXPECT_EQ(t.count, c.count) << c.text;
    EXPECT_EQ(t.durations[2], c.newest) << c.text;
    EXPECT_EQ(t.mean, c.mean) << c.text;
  }
}

TEST(LaunchStatisticsTest, TheFileLiesInTheStateFolderAndIsReplacedWhole) {
  const char* state = std::getenv("XDG_STATE_HOME");
  ASSERT_NE(state, nullptr);
  const std::string path = LaunchStatisticsPath();
  EXPECT_EQ(path, std::string(state) + "/spirelle/launches");
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
  EXPECT_EQ(LoadLaunchStatistics().count, 0) << "no file: no launch yet";
  ASSERT_TRUE(SaveLaunchStatistics(Statistics(3, 1, 2, 3, 2)));
  EXPECT_EQ(LoadLaunchStatistics().count, 3);
  ASSERT_TRUE(SaveLaunchStatistics(Statistics(4, 2, 3, 4, 3)));
  const LaunchStatistics again = LoadLaunchStatistics();
  EXPECT_EQ(again.count, 4);
  EXPECT_EQ(again.durations[2], 4);
  // Only the file itself is left beside it (no temporary).
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    ++entries;
  EXPECT_EQ(entries, 1);
  // A file of some other kind, or far too long, counts as no launch.
  std::ofstream(path, std::ios::binary) << std::string(100000, 'x');
  EXPECT_EQ(LoadLaunchStatistics().count, 0);
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(LoadLaunchStatistics().count, 0);
  EXPECT_FALSE(SaveLaunchStatistics(Statistics(1, 1, 1, 1, 1))) << "a folder in its place is not replaced";
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
