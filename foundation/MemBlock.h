// Sized memory blocks and their compressed form.
//
// A SizedBlock is a heap block that knows its own length: the program holds a
// pointer to the data, and the 8 bytes just before the data hold the length in
// bytes (signed 64-bit). Blocks may carry slack bytes after the data that the
// length does not count. A null pointer is a valid empty block everywhere.
// Blocks are freed only with DisposeBlock. No operation throws: exhausted
// memory and bad arguments are reported by a null or false result.
//
// Compressed-block form (stored in documents): a zlib stream (RFC 1950) of the
// data, followed, when made with the trailer, by the uncompressed length as an
// unsigned 64-bit big-endian number.
#pragma once

#include <cstdint>
#include <memory>

using SizedBlock = void*;

// Largest length (plus slack) a block may have; longer requests fail.
inline constexpr int64_t kMaxBlockLength = int64_t(1) << 40;

// Not cleared; null when memory runs out or length/slack are negative or too large.
SizedBlock NewBlock(int64_t length, int64_t slack = 0);
// All length + slack bytes set to 0.
SizedBlock NewClearedBlock(int64_t length, int64_t slack = 0);
void DisposeBlock(SizedBlock block);
int64_t GetBlockSize(const void* block);

// A block owned by a scope: freed with DisposeBlock when the holder goes,
// whatever ends the scope.
struct BlockDisposer {
  void operator()(void* block) const { DisposeBlock(block); }
};
using BlockHolder = std::unique_ptr<void, BlockDisposer>;

// Changes the block held by *variable through the allocator (it may move).
// False when variable or block is null, when the length is unchanged, or when
// memory runs out (the block then stays as it was).
bool ReallocBlock(SizedBlock* variable, int64_t length, int64_t slack = 0);
// Changes the length keeping the first min(old, new) bytes; creates the block
// when *variable is null. False for a null variable, a negative length, or
// when memory runs out (the old block then stays unchanged).
bool ResizeBlock(SizedBlock* variable, int64_t length, int64_t slack = 0);
// Keeps the block when it is at least length long; otherwise replaces it by a
// new cleared block of that length (contents not kept). False when memory runs
// out (the old block then stays) or for a null variable / negative length.
bool EnsureBlockLength(SizedBlock* variable, int64_t length, int64_t slack = 0);
// A new block holding the first n bytes (n <= 0 or beyond the block: all of
// it). Null for a null or empty block or when memory runs out.
SizedBlock DuplicateBlock(const void* block, int64_t n = 0, int64_t slack = 0);

// Overlapping-safe copy, source first.
void MoveBytes(const void* source, void* destination, int64_t length);
// Copies bytes to a write position and returns the position after them.
void* PutBytes(void* position, const void* source, int64_t length);
// Native byte order, any alignment.
void StoreInt16(void* pointer, int16_t value);
void StoreInt32(void* pointer, int32_t value);

// Compresses the first n bytes (n <= 0 or beyond the block: all of it) at the
// zlib level (0..9, -1 default) into a new block; with the trailer, the length
// n follows the stream as 8 bytes big-endian. Null for a null or empty block,
// a bad level or when memory runs out. The input is not changed.
SizedBlock CompressBlock(const void* block, int64_t n, bool withTrailer, int32_t level);

// Inflates a compressed block into a new block cut to the inflated length.
// inputLength <= 0: the whole block is the input, and with the trailer flag the
// expected length is read from its last 8 bytes (which are not input).
// inputLength > 0: that many bytes (at most the block) are the input and
// expectedLength is the one given. With a positive expected length the output
// has room for it plus 1024 bytes; otherwise the output grows as needed.
// Room never exceeds what the input can inflate to. Null for damaged or
// truncated data, too little room, or exhausted memory.
SizedBlock DecompressBlock(const void* block, bool withTrailer, int64_t inputLength, int64_t expectedLength);
