// The pool of the objects a document makes by the thousand as it opens and
// frees as it closes: its elements (1.5 to 4 kilobytes each), their pens and
// the link numbers they keep while they are read. Each such class takes its
// blocks through PooledNew and gives them back through PooledDelete (its
// class operator new and sized operator delete).
//
// Sizes round up to 32 bytes, so that elements of nearly one size (curves,
// bases, groups, layers) share their blocks, up to 4096; at most 32
// megabytes are kept (BlockPool.h tells why blocks are kept at all).
//
// Under AddressSanitizer PooledNew and PooledDelete are the global allocator
// itself: its quarantine keeps catching a use of a deleted object long after
// the pool would have handed the block out again.
#pragma once

#include <cstddef>

class BlockPool;

inline constexpr size_t kDocumentBlockStep = 32;
inline constexpr size_t kDocumentBlockLargest = 4096;
inline constexpr size_t kDocumentBlocksKept = size_t{32} << 20;

// The pool (made on first use and never taken down: objects may be freed
// after every other static object has gone).
BlockPool& DocumentBlocks();

// Whether PooledNew takes its blocks from DocumentBlocks in this build.
bool DocumentBlocksPooled();

void* PooledNew(size_t size);
void PooledDelete(void* block, size_t size) noexcept;
