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
// Any thread may take and give back blocks (one lock, a spinning flag,
// guards the lists). A block is given back with the size it was asked for
// (or any size of the same class).
//
// Under AddressSanitizer a kept block is poisoned while it waits, so that a
// use of it after it was given back is reported until it is handed out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <mutex>
#include <thread>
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
  // (A step of a power of two, as the document pool's, divides by a shift:
  // a division of its own on every request and every block given back costs
  // more than the rest of the count.)
  size_t ClassOf(size_t size) const noexcept {
    if (size == 0) return 1;
    return itsStepShift >= 0 ? (size + itsStep - 1) >> itsStepShift : (size + itsStep - 1) / itsStep;
  }

  // A lock of one flag: a request holds it for a few instructions (a list's
  // last block taken or one added), so that a waiting thread spins, giving
  // its turn away, rather than sleep; uncontended it is one exchange and
  // one store where a mutex takes two library calls.
  class SpinLock {
   public:
    void lock() noexcept {
      while (itsHeld.exchange(true, std::memory_order_acquire)) {
        while (itsHeld.load(std::memory_order_relaxed)) std::this_thread::yield();
      }
    }
    void unlock() noexcept { itsHeld.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> itsHeld{false};
  };

  const size_t itsStep;
  const int itsStepShift;  // log2 of the step when it is a power of two, else -1
  const size_t itsLargest;
  const size_t itsKeepLimit;
  mutable SpinLock itsLock;
  // The kept blocks of each class (index 0 unused), last given back last:
  // a block is handed out without being read (the lists of freed objects
  // threaded through the blocks themselves cost a miss on a cold block for
  // every request).
  std::vector<std::vector<void*>> itsKept;
  Statistics itsStatistics;
};
