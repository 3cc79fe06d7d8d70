#include "foundation/MemBlock.h"
#include "foundation/MemBlockInPlace.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The length sits in the 8 bytes just before the data; the header is 16
// bytes so that the data keeps malloc's 16-byte alignment.
constexpr int64_t kHeaderBytes = 16;
constexpr int64_t kLengthOffset = kHeaderBytes - 8;
constexpr int64_t kTrailerBytes = 8;
// Extra output room beyond the expected inflated length.
constexpr int64_t kInflateSlack = 1024;
// First output room when the inflated length is not known.
constexpr int64_t kUnknownInflateRoom = 10000000;
// Deflate never expands data by more than this factor (258-byte matches coded
// in 2 bits), so no valid stream inflates beyond input * 1032 bytes.
constexpr int64_t kMaxDeflateRatio = 1032;
// zlib counts in 32-bit units: larger buffers are fed in pieces.
constexpr int64_t kZlibChunk = int64_t(UINT_MAX) & ~int64_t(0xFFFF);

bool ValidSizes(int64_t length, int64_t slack) {
  return length >= 0 && slack >= 0 && length <= kMaxBlockLength && slack <= kMaxBlockLength - length;
}

unsigned char* Base(const void* block) {
  return static_cast<unsigned char*>(const_cast<void*>(block)) - kHeaderBytes;
}

SizedBlock FromBase(void* base, int64_t length) {
  std::memcpy(static_cast<unsigned char*>(base) + kLengthOffset, &length, sizeof length);
  return static_cast<unsigned char*>(base) + kHeaderBytes;
}

uInt ChunkOf(int64_t remaining) {
  return static_cast<uInt>(std::min(remaining, kZlibChunk));
}

// Upper bound of what `inputLength` bytes of zlib stream can inflate to,
// saturated instead of overflowing.
int64_t MaxInflatedLength(int64_t inputLength) {
  if (inputLength > kMaxBlockLength / kMaxDeflateRatio) return kMaxBlockLength;
  return inputLength * kMaxDeflateRatio;
}

}  // namespace

namespace {

// Shrinks a freshly made result to its length; null (and the block freed)
// in the unlikely case the allocator cannot.
SizedBlock CutBlock(SizedBlock block, int64_t length) {
  if (ResizeBlock(&block, length)) return block;
  DisposeBlock(block);
  return nullptr;
}

}  // namespace

SizedBlock NewBlock(int64_t length, int64_t slack) {
  if (!ValidSizes(length, slack)) return nullptr;
  void* base = std::malloc(static_cast<size_t>(kHeaderBytes + length + slack));
  if (!base) return nullptr;
  return FromBase(base, length);
}

SizedBlock NewClearedBlock(int64_t length, int64_t slack) {
  if (!ValidSizes(length, slack)) return nullptr;
  void* base = std::calloc(1, static_cast<size_t>(kHeaderBytes + length + slack));
  if (!base) return nullptr;
  return FromBase(base, length);
}

void DisposeBlock(SizedBlock block) {
  if (block) std::free(Base(block));
}

int64_t GetBlockSize(const void* block) {
  if (!block) return 0;
  int64_t length;
  std::memcpy(&length, Base(block) + kLengthOffset, sizeof length);
  return length;
}

bool SetBlockLengthInPlace(SizedBlock block, int64_t length) {
  if (!block || length < 0 || length > kMaxBlockLength) return false;
  FromBase(Base(block), length);
  return true;
}

bool ReallocBlock(SizedBlock* variable, int64_t length, int64_t slack) {
  if (!variable || !*variable) return false;
  if (length == GetBlockSize(*variable)) return false;
  if (!ValidSizes(length, slack)) return false;
  void* base = std::realloc(Base(*variable), static_cast<size_t>(kHeaderBytes + length + slack));
  if (!base) return false;
  *variable = FromBase(base, length);
  return true;
}

bool ResizeBlock(SizedBlock* variable, int64_t length, int64_t slack) {
  if (!variable || length < 0) return false;
  const int64_t old = GetBlockSize(*variable);
  if (length == old) return true;
  if (ReallocBlock(variable, length, slack)) return true;
  SizedBlock fresh = NewBlock(length, slack);
  if (!fresh) return false;
  MoveBytes(*variable, fresh, std::min(old, length));
  DisposeBlock(*variable);
  *variable = fresh;
  return true;
}

bool EnsureBlockLength(SizedBlock* variable, int64_t length, int64_t slack) {
  if (!variable || length < 0) return false;
  if (*variable && GetBlockSize(*variable) >= length) return true;
  SizedBlock fresh = NewClearedBlock(length, slack);
  if (!fresh) return false;
  DisposeBlock(*variable);
  *variable = fresh;
  return true;
}

SizedBlock DuplicateBlock(const void* block, int64_t n, int64_t slack) {
  const int64_t size = GetBlockSize(block);
  if (size <= 0) return nullptr;
  if (n <= 0 || n > size) n = size;
  SizedBlock copy = NewBlock(n, slack);
  if (copy) std::memcpy(copy, block, static_cast<size_t>(n));
  return copy;
}

void MoveBytes(const void* source, void* destination, int64_t length) {
  if (!source || !destination || length <= 0) return;
  std::memmove(destination, source, static_cast<size_t>(length));
}

void* PutBytes(void* position, const void* source, int64_t length) {
  if (!position || !source || length <= 0) return position;
  std::memcpy(position, source, static_cast<size_t>(length));
  return static_cast<unsigned char*>(position) + length;
}

void StoreInt16(void* pointer, int16_t value) {
  if (pointer) std::memcpy(pointer, &value, sizeof value);
}

void StoreInt32(void* pointer, int32_t value) {
  if (pointer) std::memcpy(pointer, &value, sizeof value);
}

SizedBlock CompressBlock(const void* block, int64_t n, bool withTrailer, int32_t level) {
  const int64_t size = GetBlockSize(block);
  if (size <= 0) return nullptr;
  if (n <= 0 || n > size) n = size;

  z_stream zs{};
  if (deflateInit(&zs, level) != Z_OK) return nullptr;
  // deflateBound is zlib's worst case for these settings, so even data that
  // does not shrink always fits.
  const int64_t room = static_cast<int64_t>(deflateBound(&zs, static_cast<uLong>(n)));
  const int64_t trailer = withTrailer ? kTrailerBytes : 0;
  SizedBlock out = NewBlock(room + trailer);
  if (!out) {
    deflateEnd(&zs);
    return nullptr;
  }

  auto* in = static_cast<const Bytef*>(block);
  auto* dst = static_cast<Bytef*>(out);
  int64_t inLeft = n;
  int64_t outLeft = room;
  zs.next_in = const_cast<Bytef*>(in);
  zs.next_out = dst;
  int rc = Z_OK;
  for (;;) {
    // Top up the 32-bit counters from what is left; one pass for any block
    // below 4 GB.
    if (zs.avail_in == 0 && inLeft > 0) {
      zs.avail_in = ChunkOf(inLeft);
      inLeft -= zs.avail_in;
    }
    if (zs.avail_out == 0 && outLeft > 0) {
      zs.avail_out = ChunkOf(outLeft);
      outLeft -= zs.avail_out;
    }
    rc = deflate(&zs, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR: no progress possible although both sides were topped up.
    if (rc != Z_OK) break;
    if (zs.avail_out == 0 && outLeft == 0) break;
  }
  const int64_t produced = static_cast<int64_t>(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    DisposeBlock(out);
    return nullptr;
  }
  if (withTrailer) {
    uint64_t length = static_cast<uint64_t>(n);
    for (int i = 7; i >= 0; --i) {
      dst[produced + i] = static_cast<Bytef>(length & 0xFF);
      length >>= 8;
    }
  }
  return CutBlock(out, produced + trailer);
}

SizedBlock DecompressBlock(const void* block, bool withTrailer, int64_t inputLength, int64_t expectedLength) {
  if (!block) return nullptr;
  const int64_t size = GetBlockSize(block);
  auto* in = static_cast<const Bytef*>(block);
  if (inputLength <= 0) {
    inputLength = size;
    expectedLength = 0;
    if (withTrailer) {
      if (size < kTrailerBytes) return nullptr;
      inputLength = size - kTrailerBytes;
      uint64_t stored = 0;
      for (int i = 0; i < 8; ++i) stored = (stored << 8) | in[inputLength + i];
      // A length beyond any block is damage; treat it as unknown and let the
      // bound below decide.
      expectedLength = stored > static_cast<uint64_t>(kMaxBlockLength) ? 0 : static_cast<int64_t>(stored);
    }
  } else if (inputLength > size) {
    return nullptr;
  }
  if (inputLength <= 0) return nullptr;

  // Room: the expected length plus slack, or a generous start that grows;
  // never more than the input can possibly inflate to.
  const int64_t limit = MaxInflatedLength(inputLength) + kInflateSlack;
  const bool canGrow = expectedLength <= 0;
  int64_t room = canGrow ? kUnknownInflateRoom
                         : std::min(expectedLength, kMaxBlockLength - kInflateSlack) + kInflateSlack;
  room = std::min(room, limit);

  SizedBlock out = NewBlock(room);
  if (!out) return nullptr;

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    DisposeBlock(out);
    return nullptr;
  }
  int64_t inLeft = inputLength;
  int64_t produced = 0;
  zs.next_in = const_cast<Bytef*>(in);
  int rc = Z_OK;
  for (;;) {
    if (zs.avail_in == 0 && inLeft > 0) {
      zs.avail_in = ChunkOf(inLeft);
      inLeft -= zs.avail_in;
    }
    if (produced == room) {
      if (!canGrow || room >= limit) break;  // too little room
      const int64_t bigger = std::min(limit, room > limit / 2 ? limit : room * 2);
      if (!ResizeBlock(&out, bigger)) break;
      room = bigger;
    }
    zs.next_out = static_cast<Bytef*>(out) + produced;
    zs.avail_out = ChunkOf(room - produced);
    const uInt before = zs.avail_out;
    rc = inflate(&zs, Z_NO_FLUSH);
    produced += before - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    // No progress possible: the input ended before the stream did.
    if (zs.avail_in == 0 && inLeft == 0 && zs.avail_out > 0) break;
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    DisposeBlock(out);
    return nullptr;
  }
  return CutBlock(out, produced);
}
