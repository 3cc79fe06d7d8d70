// Counting pixel values through four tables taken in turn gives the counts
// of one pixel at a time: both depths, widths 1 to 9 (every remainder of
// four), padded rows whose padding is never counted, runs of one value and
// scattered values.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/Threads.h"
#include "images/PixelCounts.h"

namespace {

TEST(PixelCounts, FourTablesCountWhatOnePixelAtATimeCounts) {
  uint32_t seed = 3;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int32_t depth : {1, 2}) {
    for (int32_t columns = 1; columns <= 9; ++columns) {
      for (bool runs : {false, true}) {
        const int32_t rows = 7;
        const int64_t rowBytes = int64_t(columns) * depth + 5;  // padding after each row
        std::vector<uint8_t> picture(size_t(rowBytes * rows));
        uint32_t value = 0;
        for (auto& b : picture) b = uint8_t(next());  // padding holds noise too
        std::vector<uint64_t> expected(depth == 2 ? 65536 : 256, 0);
        for (int32_t r = 0; r < rows; ++r) {
          for (int32_t c = 0; c < columns; ++c) {
            if (!runs || next() % 5 == 0) value = next() % (depth == 2 ? 65536 : 256);
            uint8_t* p = picture.data() + r * rowBytes + int64_t(c) * depth;
            if (depth == 2) {
              p[0] = uint8_t(value & 0xff);  // little-endian
              p[1] = uint8_t(value >> 8);
            } else {
              p[0] = uint8_t(value);
            }
            ++expected[value];
          }
        }
        std::vector<uint64_t> counts{1, 2, 3};  // whatever it held is replaced
        CountPixelValues(picture.data(), rows, columns, rowBytes, depth, &counts);
        ASSERT_EQ(counts, expected) << depth << " " << columns << " " << runs;
      }
    }
  }
  std::vector<uint64_t> none;
  CountPixelValues(nullptr, 3, 3, 3, 1, &none);
  EXPECT_EQ(none, std::vector<uint64_t>(256, 0));
}

// A picture large enough to be counted in bands on the worker pool gives
// the counts of one pixel at a time, with one processor and with several
// (bands of unequal rows, runs crossing band borders).
TEST(PixelCounts, BandsOnTheWorkersCountWhatOnePixelAtATimeCounts) {
  const int32_t columns = 3001, rows = 2203;
  ASSERT_GE(int64_t(columns) * rows, 3 * kPixelCountBandMinimum);
  const int64_t rowBytes = int64_t(columns) * 2 + 3;
  std::vector<uint8_t> picture(size_t(rowBytes * rows), 0xAB);
  std::vector<uint64_t> expected(65536, 0);
  uint32_t seed = 9, value = 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      seed = seed * 1664525u + 1013904223u;
      if ((seed >> 24) < 8) value = (seed >> 4) & 0xffff;
      uint8_t* p = picture.data() + r * rowBytes + int64_t(c) * 2;
      p[0] = uint8_t(value & 0xff);
      p[1] = uint8_t(value >> 8);
      ++expected[value];
    }
  }
  for (int32_t processors : {1, 3, 8}) {
    SetProcessorCountOverride(processors);
    std::vector<uint64_t> counts;
    CountPixelValues(picture.data(), rows, columns, rowBytes, 2, &counts);
    SetProcessorCountOverride(0);
    ASSERT_EQ(counts, expected) << processors;
  }
}

// A picture of more pixels than a chunk of the 32-bit tables, counted on one
// thread: the counts of every chunk reach the totals once (one value fills
// whole rows, so a chunk counted twice or lost shows).
TEST(PixelCounts, ChunksOfRowsAddUpToTheCountsOfOnePixelAtATime) {
  const int32_t columns = 4099;
  const auto rows = int32_t(kPixelCountChunk / columns * 2 + 17);  // two whole chunks and some rows
  const int64_t rowBytes = columns + 1;
  std::vector<uint8_t> picture(size_t(rowBytes * rows));
  std::vector<uint64_t> expected(256, 0);
  for (int32_t r = 0; r < rows; ++r) {
    const auto value = uint8_t(r % 251);
    for (int64_t c = 0; c < rowBytes; ++c) picture[size_t(r * rowBytes + c)] = value;
    expected[value] += uint64_t(columns);
  }
  SetProcessorCountOverride(1);
  std::vector<uint64_t> counts;
  CountPixelValues(picture.data(), rows, columns, rowBytes, 1, &counts);
  SetProcessorCountOverride(0);
  EXPECT_EQ(counts, expected);
}

}  // namespace
