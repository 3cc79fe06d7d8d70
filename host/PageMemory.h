#pragma once
// Large blocks straight from the system's pages, for grids of hundreds of
// megabytes that are filled once by many threads and dropped whole.
#include <cstddef>

namespace host {

// The alignment and the unit of a page block's length: a large page.
inline constexpr size_t kLargePageBytes = size_t(2) << 20;

// A zeroed block of at least bytes (rounded up to whole large pages),
// aligned to a large page, or null when the system has no memory for it.
// With largePages the system is asked to back the block with large pages
// (fewer faults, each clearing 2 MB at once); where it declines, the block
// is the same, only made of small pages.
void* AllocatePageBlock(size_t bytes, bool largePages);

// Gives back a block of AllocatePageBlock with the same bytes.
void FreePageBlock(void* block, size_t bytes);

}  // namespace host
