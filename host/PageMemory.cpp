#include "host/PageMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace host {

namespace {

size_t RoundedLength(size_t bytes) { return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes; }

}  // namespace

void* AllocatePageBlock(size_t bytes, bool largePages) {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kLargePageBytes) return nullptr;
  const size_t length = RoundedLength(bytes);
  // One large page more than asked, so that an aligned start lies inside;
  // the slack before and after it is given back at once.
  const size_t mapped = length + kLargePageBytes;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  const uintptr_t aligned = (start + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
  if (aligned > start) munmap(p, aligned - start);
  const uintptr_t end = start + mapped, alignedEnd = aligned + length;
  if (end > alignedEnd) munmap(reinterpret_cast<void*>(alignedEnd), end - alignedEnd);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: refused (large pages off, an older kernel), the block
  // stays as it is.
  if (largePages) (void)madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void FreePageBlock(void* block, size_t bytes) {
  if (block == nullptr || bytes == 0) return;
  munmap(block, RoundedLength(bytes));
}

}  // namespace host
