#include "images/PixelCounts.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "images/PixelAccess.h"

namespace {

// Adds the counts of rows [rowFirst, rowEnd) to counts (size entries). The
// four tables taken in turn hold 32-bit counts (half the cache room of the
// totals), added into the totals after every chunk of rows (a chunk is far
// too small to overflow them).
template <bool Wide>
void CountRows(const uint8_t* base, int32_t rowFirst, int32_t rowEnd, int32_t columns, int64_t rowBytes,
               uint64_t* counts, size_t size) {
  std::vector<uint32_t> tables(4 * size, 0);
  uint32_t* t0 = tables.data();
  uint32_t* t1 = t0 + size;
  uint32_t* t2 = t1 + size;
  uint32_t* t3 = t2 + size;
  const int64_t chunkRows = std::max<int64_t>(1, kPixelCountChunk / std::max(columns, 1));
  auto at = [](const uint8_t* row, int32_t c) -> uint32_t { return Wide ? ReadLE16(row + 2 * c) : row[c]; };
  for (int64_t chunk = rowFirst; chunk < rowEnd; chunk += chunkRows) {
    const int64_t chunkEnd = std::min<int64_t>(rowEnd, chunk + chunkRows);
    for (int64_t r = chunk; r < chunkEnd; ++r) {
      const uint8_t* row = base + r * rowBytes;
      int32_t c = 0;
      for (; c + 4 <= columns; c += 4) {
        ++t0[at(row, c)];
        ++t1[at(row, c + 1)];
        ++t2[at(row, c + 2)];
        ++t3[at(row, c + 3)];
      }
      for (; c < columns; ++c) ++t0[at(row, c)];
    }
    for (size_t k = 0; k < size; ++k) {
      counts[k] += uint64_t(t0[k]) + t1[k] + t2[k] + t3[k];
      t0[k] = t1[k] = t2[k] = t3[k] = 0;
    }
  }
}

void CountBand(const uint8_t* base, int32_t rowFirst, int32_t rowEnd, int32_t columns, int64_t rowBytes,
               int32_t depth, uint64_t* counts, size_t size) {
  if (depth == 2) {
    CountRows<true>(base, rowFirst, rowEnd, columns, rowBytes, counts, size);
  } else {
    CountRows<false>(base, rowFirst, rowEnd, columns, rowBytes, counts, size);
  }
}

// One band counted by a worker into its own table; the caller waits for
// every band before reading the tables and owns the jobs throughout.
struct CountJob {
  const uint8_t* base = nullptr;
  int32_t rowFirst = 0, rowEnd = 0, columns = 0;
  int64_t rowBytes = 0;
  int32_t depth = 1;
  std::vector<uint64_t> counts;
  std::atomic<bool> done{false};
};

void* CountJobBody(void* argument) {
  auto* job = static_cast<CountJob*>(argument);
  CountBand(job->base, job->rowFirst, job->rowEnd, job->columns, job->rowBytes, job->depth,
            job->counts.data(), job->counts.size());
  job->done.store(true, std::memory_order_release);
  return nullptr;
}

}  // namespace

void CountPixelValues(const uint8_t* base, int32_t rows, int32_t columns, int64_t rowBytes, int32_t depth,
                      std::vector<uint64_t>* counts) {
  const size_t size = depth == 2 ? 65536 : 256;
  counts->assign(size, 0);
  if (base == nullptr || rows <= 0 || columns <= 0) return;
  const auto bands = int32_t(
      std::min<int64_t>({GetProcessorCount(), rows, int64_t(rows) * columns / kPixelCountBandMinimum}));
  if (bands < 2) {
    CountBand(base, 0, rows, columns, rowBytes, depth, counts->data(), size);
    return;
  }
  // Bands of rows on the worker pool, each into a table of its own; the
  // tables are added up once all are done. A band that could not be queued
  // is counted here.
  std::vector<std::unique_ptr<CountJob>> jobs;
  for (int32_t b = 0; b < bands; ++b) {
    auto job = std::make_unique<CountJob>();
    job->base = base;
    job->rowFirst = int32_t(int64_t(rows) * b / bands);
    job->rowEnd = int32_t(int64_t(rows) * (b + 1) / bands);
    job->columns = columns;
    job->rowBytes = rowBytes;
    job->depth = depth;
    job->counts.assign(size, 0);
    jobs.push_back(std::move(job));
  }
  for (size_t b = 1; b < jobs.size(); ++b) {
    if (QueueWorkerTask(&CountJobBody, jobs[b].get()) != 0) CountJobBody(jobs[b].get());
  }
  CountJobBody(jobs[0].get());  // the first band on this thread
  XJobWait wait;
  for (const auto& job : jobs) {
    while (!job->done.load(std::memory_order_acquire)) wait.Step();
  }
  for (const auto& job : jobs) {
    for (size_t k = 0; k < size; ++k) (*counts)[k] += job->counts[k];
  }
}
