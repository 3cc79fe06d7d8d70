#include "foundation/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "foundation/AddressSanitizer.h"
#include "foundation/PooledBlocks.h"

namespace {

// Sizes of the document's objects: a curve and a base share a class of 32
// bytes, a cut has the next one.
constexpr size_t kCurveSize = 1544;
constexpr size_t kBaseSize = 1552;
constexpr size_t kCutSize = 1624;

TEST(BlockPoolTest, SizesShareTheirClassAndNothingElse) {
  BlockPool pool(32, 4096, size_t{1} << 20);
  EXPECT_EQ(pool.ClassSize(kCurveSize), 1568u);
  EXPECT_EQ(pool.ClassSize(kBaseSize), 1568u);
  EXPECT_EQ(pool.ClassSize(kCutSize), 1632u);
  EXPECT_EQ(pool.ClassSize(1), 32u);
  EXPECT_EQ(pool.ClassSize(0), 32u);  // no bytes: the smallest class
  EXPECT_EQ(pool.ClassSize(4096), 4096u);
  EXPECT_EQ(pool.ClassSize(4097), 4097u);

  // A curve's block serves a base next; a cut gets a block of its own.
  void* curve = pool.Allocate(kCurveSize);
  std::memset(curve, 0xA5, kCurveSize);
  pool.Free(curve, kCurveSize);
  EXPECT_EQ(pool.GetStatistics().keptBytes, 1568u);
  void* cut = pool.Allocate(kCutSize);
  EXPECT_NE(cut, curve);
  void* base = pool.Allocate(kBaseSize);
  EXPECT_EQ(base, curve);
  // The whole class size is there to write.
  std::memset(base, 0x5A, 1568);
  pool.Free(base, kBaseSize);
  pool.Free(cut, kCutSize);

  // Blocks beyond the largest class are the global allocator's alone.
  void* big = pool.Allocate(5000);
  std::memset(big, 1, 5000);
  pool.Free(big, 5000);

  const BlockPool::Statistics s = pool.GetStatistics();
  EXPECT_EQ(s.fresh, 2);
  EXPECT_EQ(s.reused, 1);
  EXPECT_EQ(s.keptBlocks, 2u);
  EXPECT_EQ(s.keptBytes, 1568u + 1632u);
  EXPECT_EQ(s.returned, 0);
  pool.Free(nullptr, kCurveSize);
  EXPECT_EQ(pool.GetStatistics().keptBlocks, 2u);
}

// A request takes the class of the next multiple of the step up from its
// size (a size beyond the largest class its own), for a step of a power of
// two (the document's) as for any other; a block freed at one size of a
// class serves the class's smallest size.
TEST(BlockPoolTest, ClassesAreTheMultiplesOfTheStep) {
  struct Row {
    size_t step;
    size_t largest;
    size_t size;
    size_t classSize;
  };
  const Row rows[] = {{32, 4096, 31, 32},   {32, 4096, 32, 32},   {32, 4096, 33, 64},   {32, 4096, 4065, 4096},
                      {16, 4096, 1, 16},    {16, 4096, 17, 32},   {48, 480, 1, 48},     {48, 480, 48, 48},
                      {48, 480, 49, 96},    {48, 480, 95, 96},    {48, 480, 97, 144},   {48, 480, 479, 480},
                      {48, 480, 481, 481},  {80, 480, 161, 240},  {80, 480, 480, 480}};
  for (const Row& row : rows) {
    BlockPool pool(row.step, row.largest, size_t{1} << 20);
    EXPECT_EQ(pool.ClassSize(row.size), row.classSize) << row.step << " " << row.size;
    if (row.size > row.largest) continue;
    void* block = pool.Allocate(row.size);
    std::memset(block, 0x5A, row.classSize);
    pool.Free(block, row.size);
    EXPECT_EQ(pool.Allocate(row.classSize - row.step + 1), block) << row.step << " " << row.size;
    pool.Free(block, row.classSize);
  }
}

TEST(BlockPoolTest, KeepsNoMoreThanItsBound) {
  // Room for three curve blocks.
  BlockPool pool(32, 4096, 3 * 1568 + 100);
  std::vector<void*> blocks;
  for (int i = 0; i < 5; ++i) blocks.push_back(pool.Allocate(kCurveSize));
  for (void* b : blocks) pool.Free(b, kCurveSize);
  BlockPool::Statistics s = pool.GetStatistics();
  EXPECT_EQ(s.keptBlocks, 3u);
  EXPECT_EQ(s.keptBytes, 3u * 1568u);
  EXPECT_EQ(s.returned, 2);
  // A smaller block still fits in what is left under the bound.
  void* small = pool.Allocate(64);
  pool.Free(small, 64);
  EXPECT_EQ(pool.GetStatistics().keptBlocks, 4u);

  // Every kept block is handed out again before a fresh one is made.
  blocks.clear();
  for (int i = 0; i < 5; ++i) blocks.push_back(pool.Allocate(kBaseSize));
  s = pool.GetStatistics();
  EXPECT_EQ(s.reused, 3);
  EXPECT_EQ(s.fresh, 5 + 1 + 2);
  for (void* b : blocks) pool.Free(b, kBaseSize);

  pool.ReleaseKept();
  s = pool.GetStatistics();
  EXPECT_EQ(s.keptBlocks, 0u);
  EXPECT_EQ(s.keptBytes, 0u);
  void* again = pool.Allocate(kCurveSize);
  EXPECT_EQ(pool.GetStatistics().fresh, 9);
  pool.Free(again, kCurveSize);
}

// Threads take and give back blocks of three classes, and hand blocks to
// one another, so that a block made on one thread is freed on another. No
// block is ever out twice: each carries its owner's mark while it is out.
TEST(BlockPoolTest, ThreadsShareThePool) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  constexpr size_t kLimit = 64 * 1632;
  BlockPool pool(32, 4096, kLimit);
  const size_t sizes[] = {kCurveSize, kBaseSize, kCutSize, 344};
  std::vector<std::vector<std::pair<void*, size_t>>> handed(kThreads);
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::pair<void*, size_t>> out;
      for (int r = 0; r < kRounds; ++r) {
        const size_t size = sizes[(r + t) % 4];
        auto* block = static_cast<unsigned char*>(pool.Allocate(size));
        std::memset(block, t + 1, size);
        out.emplace_back(block, size);
        if (out.size() == 16) {
          for (auto [b, n] : out) {
            const auto* bytes = static_cast<const unsigned char*>(b);
            for (size_t i = 0; i < n; i += 97) faults[t] += bytes[i] != t + 1;
          }
          // Half go back here, half to the next thread's list.
          for (size_t i = 0; i < 8; ++i) pool.Free(out[i].first, out[i].second);
          out.erase(out.begin(), out.begin() + 8);
        }
      }
      handed[t] = std::move(out);
    });
  }
  for (std::thread& th : threads) th.join();
  threads.clear();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (auto [b, n] : handed[(t + 1) % kThreads]) pool.Free(b, n);
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
  const BlockPool::Statistics s = pool.GetStatistics();
  EXPECT_EQ(s.reused + s.fresh, int64_t{kThreads} * kRounds);
  EXPECT_GT(s.reused, 0);
  EXPECT_LE(s.keptBytes, kLimit);
  // Every block made is kept or was given back.
  EXPECT_EQ(s.fresh, static_cast<int64_t>(s.keptBlocks) + s.returned);
}

#if defined(SPIRELLE_ASAN)
// A kept block cannot be touched unnoticed until it is handed out again.
TEST(BlockPoolTest, KeptBlocksArePoisoned) {
  BlockPool pool(32, 4096, size_t{1} << 20);
  auto* block = static_cast<char*>(pool.Allocate(kCurveSize));
  EXPECT_EQ(__asan_address_is_poisoned(block), 0);
  pool.Free(block, kCurveSize);
  EXPECT_NE(__asan_address_is_poisoned(block), 0);
  EXPECT_NE(__asan_address_is_poisoned(block + 1567), 0);
  EXPECT_EQ(pool.Allocate(kBaseSize), block);
  EXPECT_EQ(__asan_address_is_poisoned(block + 1567), 0);
  pool.Free(block, kBaseSize);
}

// Under AddressSanitizer the document's objects take the global allocator
// itself, whose quarantine outlives any reuse by the pool.
TEST(BlockPoolTest, DocumentObjectsSkipThePoolUnderAddressSanitizer) {
  EXPECT_FALSE(DocumentBlocksPooled());
  const BlockPool::Statistics before = DocumentBlocks().GetStatistics();
  void* block = PooledNew(kCurveSize);
  PooledDelete(block, kCurveSize);
  const BlockPool::Statistics after = DocumentBlocks().GetStatistics();
  EXPECT_EQ(after.fresh, before.fresh);
  EXPECT_EQ(after.keptBlocks, before.keptBlocks);
}
#else
TEST(BlockPoolTest, DocumentObjectsComeFromThePool) {
  EXPECT_TRUE(DocumentBlocksPooled());
  void* first = PooledNew(kCurveSize);
  PooledDelete(first, kCurveSize);
  // Given back, the block is the next one of its class handed out.
  void* second = PooledNew(kBaseSize);
  EXPECT_EQ(second, first);
  PooledDelete(second, kBaseSize);
}
#endif

}  // namespace
