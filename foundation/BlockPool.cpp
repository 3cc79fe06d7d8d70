// The kept blocks and their bound.
#include "foundation/BlockPool.h"

#include <algorithm>
#include <bit>
#include <new>

#include "foundation/AddressSanitizer.h"
#include "foundation/PooledBlocks.h"
#include "foundation/Prefetch.h"

namespace {
// At most this much of a block is asked for ahead (an element's fields).
constexpr size_t kPrefetchedBytes = 2048;
}  // namespace

BlockPool::BlockPool(size_t step, size_t largest, size_t keepLimit)
    : itsStep(step),
      itsStepShift(std::has_single_bit(step) ? std::countr_zero(step) : -1),
      itsLargest(largest),
      itsKeepLimit(keepLimit),
      itsKept(largest / step + 1) {}

BlockPool::~BlockPool() { ReleaseKept(); }

size_t BlockPool::ClassSize(size_t size) const noexcept {
  if (size > itsLargest) return size;
  const size_t index = ClassOf(size);
  return index * itsStep;
}

void* BlockPool::Allocate(size_t size) {
  if (size > itsLargest) return ::operator new(size);
  const size_t index = ClassOf(size);
  {
    std::lock_guard<SpinLock> hold(itsLock);
    std::vector<void*>& kept = itsKept[index];
    if (!kept.empty()) {
      void* block = kept.back();
      kept.pop_back();
      // The block after it is asked for now, to be written over: the
      // object made in this one has a while to take before the next comes
      // (a document's elements are read between them), and a kept block
      // has long left the cache.
      if (!kept.empty()) {
        const char* next = static_cast<const char*>(kept.back());
        const size_t lines = std::min(index * itsStep, kPrefetchedBytes);
        for (size_t at = 0; at < lines; at += 64) PrefetchLine(next + at);
      }
      SPIRELLE_UNPOISON(block, index * itsStep);
      itsStatistics.keptBytes -= index * itsStep;
      --itsStatistics.keptBlocks;
      ++itsStatistics.reused;
      return block;
    }
    ++itsStatistics.fresh;
  }
  return ::operator new(index * itsStep);
}

void BlockPool::Free(void* block, size_t size) noexcept {
  if (block == nullptr) return;
  if (size > itsLargest) {
    ::operator delete(block);
    return;
  }
  const size_t index = ClassOf(size);
  const size_t bytes = index * itsStep;
  {
    std::lock_guard<SpinLock> hold(itsLock);
    if (itsStatistics.keptBytes + bytes <= itsKeepLimit) {
      try {
        itsKept[index].push_back(block);
        itsStatistics.keptBytes += bytes;
        ++itsStatistics.keptBlocks;
        SPIRELLE_POISON(block, bytes);
        return;
      } catch (const std::bad_alloc&) {
        // No room to note it: the block goes back.
      }
    }
    ++itsStatistics.returned;
  }
  ::operator delete(block);
}

void BlockPool::ReleaseKept() noexcept {
  // (Rare: the blocks go back while the lock is held.)
  std::lock_guard<SpinLock> hold(itsLock);
  for (size_t index = 0; index < itsKept.size(); ++index) {
    for (void* block : itsKept[index]) {
      SPIRELLE_UNPOISON(block, index * itsStep);
      ::operator delete(block);
    }
    // (The lists' own room goes too.)
    std::vector<void*>().swap(itsKept[index]);
  }
  itsStatistics.returned += static_cast<int64_t>(itsStatistics.keptBlocks);
  itsStatistics.keptBytes = 0;
  itsStatistics.keptBlocks = 0;
}

BlockPool::Statistics BlockPool::GetStatistics() const {
  std::lock_guard<SpinLock> hold(itsLock);
  return itsStatistics;
}

BlockPool& DocumentBlocks() {
  static BlockPool* pool = new BlockPool(kDocumentBlockStep, kDocumentBlockLargest, kDocumentBlocksKept);
  return *pool;
}

// SPIRELLE_POOLED_UNDER_ASAN keeps the pool under the sanitizer too: the
// tests' pooled twins (cmake/Spirelle.cmake) compile this source so.
#if defined(SPIRELLE_ASAN) && !defined(SPIRELLE_POOLED_UNDER_ASAN)

bool DocumentBlocksPooled() { return false; }

void* PooledNew(size_t size) { return ::operator new(size); }

void PooledDelete(void* block, size_t size) noexcept {
#if defined(__cpp_sized_deallocation)
  // (The sanitizer checks the size against the block's.)
  ::operator delete(block, size);
#else
  (void)size;
  ::operator delete(block);
#endif
}

#else

bool DocumentBlocksPooled() { return true; }

void* PooledNew(size_t size) { return DocumentBlocks().Allocate(size); }

void PooledDelete(void* block, size_t size) noexcept { DocumentBlocks().Free(block, size); }

#endif
