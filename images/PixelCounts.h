// How many pixels of an 8-bit or 16-bit (little-endian) grey picture hold
// each value: the counting pass of level detection. Consecutive pixels of a
// picture often hold one value, and counting them into one table would make
// every count wait for the one before; four tables taken in turn and added
// up at the end give the same counts without that wait. Large pictures are
// counted in bands on the worker pool.
#pragma once

#include <cstdint>
#include <vector>

// A picture of at least twice this many pixels is counted in bands of rows
// on the worker pool (each band into its own table, added up at the end).
inline constexpr int64_t kPixelCountBandMinimum = int64_t(1) << 21;

// Rows are counted in chunks of about this many pixels (at least one row)
// into 32-bit tables, which are added into the totals after each chunk.
inline constexpr int64_t kPixelCountChunk = int64_t(1) << 24;

// counts gets 256 entries (depth 1) or 65536 (depth 2), each the number of
// pixels of that value over rows x columns starting at base.
void CountPixelValues(const uint8_t* base, int32_t rows, int32_t columns, int64_t rowBytes, int32_t depth,
                      std::vector<uint64_t>* counts);
