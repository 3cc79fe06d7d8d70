// BlockPool: freed blocks of a few size classes kept for the next request of
// their class, up to a bound on the bytes kept.
//
// Objects of a thousand bytes and more that a program makes and frees by the
// thousand (a document's elements) are beyond the general allocator's
// per-thread caches: each request searches its bins, and once a large set
// is freed the allocator gives the top of its heap back to the system, so
// the next set faults its pages in afresh. A pool keeps such blocks and hands
// them out again at once.
//
// Sizes are rounded up to a multiple of the step; a class holds the blocks of
// one rounded size, whatever object was in them before. A size above the
// largest class goes straight to the global allocator, and so does a freed
// block that would take what is kept beyond the bound. Blocks come from and
// go back to ::operator new and ::operator delete, aligned as they align.
//
// Any thread may take and give back blocks (one lock guards the lists). A
// block is given back with the size it was asked for (or any size of the same
// class).
//
// Under AddressSanitizer a kept block is poisoned while it waits, so that a
// use of it after it was given back is reported until it is handed out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class BlockPool {
 public:
  // Classes of step, 2 * step, ... up to largest (a multiple of step, and step
  // a multiple of 16); at most keepLimit bytes (counted in class sizes) kept.
  BlockPool(size_t step, size_t largest, size_t keepLimit);
  // Gives every kept block back to the global allocator.
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A block of at least size bytes; throws std::bad_alloc as operator new.
  void* Allocate(size_t size);
  // Takes back a block from Allocate of the same size class (null: nothing).
  void Free(void* block, size_t size) noexcept;

  // Gives every kept block back to the global allocator.
  void ReleaseKept() noexcept;

  // The class size a request of size bytes gets (size itself above the
  // largest class).
  size_t ClassSize(size_t size) const noexcept;

  struct Statistics {
    size_t keptBytes = 0;     // the class sizes of the blocks kept now
    size_t keptBlocks = 0;
    int64_t reused = 0;       // requests served from a kept block
    int64_t fresh = 0;        // requests served by the global allocator
    int64_t returned = 0;     // freed blocks given to the global allocator
  };
  Statistics GetStatistics() const;

 private:
  // The class index of a size no larger than the largest class (a request
  // of no bytes takes the smallest class: index 0 is unused).
  size_t ClassOf(size_t size) const noexcept { return size == 0 ? 1 : (size + itsStep - 1) / itsStep; }

  const size_t itsStep;
  const size_t itsLargest;
  const size_t itsKeepLimit;
  mutable std::mutex itsLock;
  // The kept blocks of each class (index 0 unused), last given back last:
  // a block is handed out without being read (the lists of freed objects
  // threaded through the blocks themselves cost a miss on a cold block for
  // every request).
  std::vector<std::vector<void*>> itsKept;
  Statistics itsStatistics;
};
