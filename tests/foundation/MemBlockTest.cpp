/*
 * Exercises blocks that carry their own length, and the zlib compression built on them. The first
 * tests cover making, resizing and copying blocks and the plain byte stores. The later ones pack a
 * block, look at the length trailer, unpack it again and try inputs that must be refused with
 * null. The helpers below turn byte vectors into blocks and back, so results can be compared as a
 * whole.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "foundation/MemBlock.h"

namespace {

// Owns a block for the length of a test.
struct Block {
  // Open to the tests because the resizing calls take the address of the pointer and may replace
  // it; the destructor then frees whatever is there last. Copying is deleted, since two owners
  // would free the same block twice.
  SizedBlock p = nullptr;
  Block() = default;
  explicit Block(SizedBlock b) : p(b) {}
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { DisposeBlock(p); }
  unsigned char* bytes() const { return static_cast<unsigned char*>(p); }
};

// The caller owns the block that comes back, in these tests mostly by handing it to a Block.
SizedBlock BlockOf(const std::vector<unsigned char>& data) {
  SizedBlock b = NewBlock(static_cast<int64_t>(data.size()));
  std::memcpy(b, data.data(), data.size());
  return b;
}

std::vector<unsigned char> BytesOf(const void* block) {
  auto* p = static_cast<const unsigned char*>(block);
  return std::vector<unsigned char>(p, p + GetBlockSize(block));
}

std::vector<unsigned char> Pattern(size_t n) {
  std::vector<unsigned char> v(n);
  // A byte depends on its index alone and repeats after 13 bytes, so Pattern(10) is also the start
  // of Pattern(100). The tests for shrinking and partial copies rely on that.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 7) % 13 + 'a');
  return v;
}

// Deterministic bytes that deflate cannot shrink.
std::vector<unsigned char> Noise(size_t n) {
  std::vector<unsigned char> v(n);
  // The start value must not be zero: shifts and exclusive-ors of zero stay zero, and the bytes
  // would then compress very well.
  uint64_t s = 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i < n; ++i) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    v[i] = static_cast<unsigned char>(s >> 24);
  }
  return v;
}

TEST(SizedBlock, LengthSlackAndClearing) {
  Block a(NewBlock(10, 5));
  ASSERT_NE(a.p, nullptr);
  // The slack is extra room and is not counted in the length.
  EXPECT_EQ(GetBlockSize(a.p), 10);
  std::memset(a.p, 1, 15);  // the slack is usable (ASan checks the bounds)
  int64_t stored = 0;       // the length sits in the 8 bytes before the data
  std::memcpy(&stored, a.bytes() - 8, 8);
  EXPECT_EQ(stored, 10);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.p) % 16, 0u);

  Block z(NewClearedBlock(8, 4));
  // Twelve bytes are checked for a length of 8, because the slack of 4 is cleared as well.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(z.bytes()[i], 0);

  Block empty(NewBlock(0));
  // A length of zero still gives a real block, which is something other than null even though both
  // report size 0.
  ASSERT_NE(empty.p, nullptr);
  EXPECT_EQ(GetBlockSize(empty.p), 0);

  EXPECT_EQ(GetBlockSize(nullptr), 0);
  DisposeBlock(nullptr);
  // Negative parts, lengths over the limit and sums over the limit are refused. In the last pair
  // neither half is the largest integer, but together they come to one less than it.
  for (auto [length, slack] : {std::pair<int64_t, int64_t>{-1, 0},
                               {4, -1},
                               {INT64_MAX, 0},
                               {kMaxBlockLength, 1},
                               {INT64_MAX / 2, INT64_MAX / 2}}) {
    EXPECT_EQ(NewBlock(length, slack), nullptr) << length << "+" << slack;
    EXPECT_EQ(NewClearedBlock(length, slack), nullptr) << length << "+" << slack;
  }
}

TEST(SizedBlock, ResizeReallocAndEnsure) {
  SizedBlock v = nullptr;
  // Asking for no bytes on a null pointer succeeds and makes no block; asking for 16 makes one.
  EXPECT_TRUE(ResizeBlock(&v, 0));
  EXPECT_EQ(v, nullptr);
  EXPECT_TRUE(ResizeBlock(&v, 16));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(GetBlockSize(v), 16);
  DisposeBlock(v);

  Block b(BlockOf(Pattern(100)));
  EXPECT_TRUE(ResizeBlock(&b.p, 10));
  EXPECT_EQ(BytesOf(b.p), Pattern(10));
  EXPECT_TRUE(ResizeBlock(&b.p, 1000, 8));
  EXPECT_EQ(GetBlockSize(b.p), 1000);
  // Just the first ten bytes are compared, since they are the ones kept from before; nothing is
  // expected of the bytes added by growing.
  EXPECT_EQ(std::memcmp(b.p, Pattern(10).data(), 10), 0);
  EXPECT_FALSE(ResizeBlock(&b.p, -1));
  EXPECT_FALSE(ResizeBlock(nullptr, 4));
  EXPECT_FALSE(ResizeBlock(&b.p, INT64_MAX));  // refused, block unchanged
  EXPECT_EQ(GetBlockSize(b.p), 1000);

  SizedBlock none = nullptr;
  // Unlike ResizeBlock, this call does not create a block from null, and it also returns false
  // when the length would stay the same.
  EXPECT_FALSE(ReallocBlock(&none, 4));
  EXPECT_FALSE(ReallocBlock(&b.p, 1000));  // unchanged length
  EXPECT_TRUE(ReallocBlock(&b.p, 20));
  EXPECT_EQ(GetBlockSize(b.p), 20);

  Block e(BlockOf(Pattern(100)));
  void* before = e.p;
  EXPECT_TRUE(EnsureBlockLength(&e.p, 50));
  // A block that is long enough is left alone: same address, same length of 100, same bytes.
  EXPECT_EQ(e.p, before);
  EXPECT_EQ(BytesOf(e.p), Pattern(100));
  EXPECT_TRUE(EnsureBlockLength(&e.p, 200));
  // Growing this way does not keep the old content. The 200 bytes are zero, so a caller that needs
  // the data must use ResizeBlock.
  EXPECT_EQ(BytesOf(e.p), std::vector<unsigned char>(200, 0));
  SizedBlock fresh = nullptr;
  EXPECT_TRUE(EnsureBlockLength(&fresh, 3));
  EXPECT_EQ(GetBlockSize(fresh), 3);
  DisposeBlock(fresh);
}

TEST(SizedBlock, DuplicateAndByteStores) {
  Block b(BlockOf(Pattern(12)));
  // A length of 0 copies the whole block, and one beyond the end, such as 99 for 12 bytes, is cut
  // down to what is there.
  Block all(DuplicateBlock(b.p, 0, 0));
  EXPECT_EQ(BytesOf(all.p), Pattern(12));
  Block beyond(DuplicateBlock(b.p, 99));
  EXPECT_EQ(BytesOf(beyond.p), Pattern(12));
  Block four(DuplicateBlock(b.p, 4));
  EXPECT_EQ(BytesOf(four.p), Pattern(4));
  EXPECT_EQ(DuplicateBlock(nullptr), nullptr);
  Block empty(NewBlock(0));
  // Copying an empty block gives null, not another empty block.
  EXPECT_EQ(DuplicateBlock(empty.p), nullptr);

  unsigned char buf[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Six bytes move up by two places. A plain copy from the front would overwrite bytes 2 to 5
  // before reading them and repeat 0, 1 all the way.
  MoveBytes(buf, buf + 2, 6);  // overlapping, source first
  const unsigned char moved[10] = {0, 1, 0, 1, 2, 3, 4, 5, 8, 9};
  EXPECT_EQ(std::memcmp(buf, moved, 10), 0);
  // A null source and a negative count are both accepted and do nothing.
  MoveBytes(nullptr, buf, 4);
  MoveBytes(buf, buf, -4);

  unsigned char out[8] = {};
  void* pos = PutBytes(out, "abc", 3);
  // The result is the place after the last byte stored, so calls can be chained; a count of zero
  // returns the place unchanged.
  EXPECT_EQ(pos, out + 3);
  EXPECT_EQ(PutBytes(pos, "x", 0), pos);
  StoreInt16(out + 3, 0x0102);  // any alignment
  int16_t s;
  std::memcpy(&s, out + 3, 2);
  EXPECT_EQ(s, 0x0102);
  // These four bytes overlap the two stored at out + 3, which is why the short value is read back
  // first.
  StoreInt32(out + 1, -5);
  int32_t i;
  std::memcpy(&i, out + 1, 4);
  EXPECT_EQ(i, -5);
}

TEST(CompressedBlock, TrailerAndRoundTrip) {
  const std::vector<unsigned char> data = Pattern(100);
  Block src(BlockOf(data));
  Block packed(CompressBlock(src.p, 0, true, 3));
  ASSERT_NE(packed.p, nullptr);
  const int64_t size = GetBlockSize(packed.p);
  // The trailer holds the unpacked length in 8 bytes, highest byte first, so 100 stands in the
  // last one.
  const unsigned char trailer[8] = {0, 0, 0, 0, 0, 0, 0, 100};
  EXPECT_EQ(std::memcmp(packed.bytes() + size - 8, trailer, 8), 0);

  // The stream is exactly what zlib makes at level 3 with default settings.
  std::vector<unsigned char> reference(compressBound(100));
  uLongf refLength = reference.size();
  ASSERT_EQ(compress2(reference.data(), &refLength, data.data(), 100, 3), Z_OK);
  ASSERT_EQ(size, static_cast<int64_t>(refLength) + 8);
  EXPECT_EQ(std::memcmp(packed.p, reference.data(), refLength), 0);

  Block back(DecompressBlock(packed.p, true, 0, 0));
  EXPECT_EQ(BytesOf(back.p), data);
  EXPECT_EQ(BytesOf(src.p), data);  // input untouched

  // Without trailer: part of a block, read back with a given length.
  Block part(CompressBlock(src.p, 40, false, 9));
  ASSERT_NE(part.p, nullptr);
  Block partBack(DecompressBlock(part.p, false, GetBlockSize(part.p), 40));
  EXPECT_EQ(BytesOf(partBack.p), Pattern(40));
  // With no trailer and both lengths 0, the whole block is taken as input and the unpacked length
  // is found while inflating.
  Block unknownLength(DecompressBlock(part.p, false, 0, 0));
  EXPECT_EQ(GetBlockSize(unknownLength.p), 40);
}

TEST(CompressedBlock, RefusedInputs) {
  Block src(BlockOf(Pattern(64)));
  Block empty(NewBlock(0));
  EXPECT_EQ(CompressBlock(nullptr, 0, true, 3), nullptr);
  EXPECT_EQ(CompressBlock(empty.p, 0, true, 3), nullptr);
  EXPECT_EQ(CompressBlock(src.p, 0, true, 42), nullptr);  // no such level

  Block packed(CompressBlock(src.p, 0, true, 3));
  ASSERT_NE(packed.p, nullptr);
  const int64_t size = GetBlockSize(packed.p);
  EXPECT_EQ(DecompressBlock(nullptr, true, 0, 0), nullptr);
  EXPECT_EQ(DecompressBlock(empty.p, true, 0, 0), nullptr);
  Block tiny(BlockOf({1, 2, 3}));
  EXPECT_EQ(DecompressBlock(tiny.p, true, 0, 0), nullptr);             // shorter than a trailer
  EXPECT_EQ(DecompressBlock(packed.p, false, size + 1, 64), nullptr);  // more input than block

  // Damage inside the stream, a cut stream, and too little room.
  for (int64_t at : {int64_t(0), int64_t(3), size / 2}) {
    Block bad(DuplicateBlock(packed.p));
    bad.bytes()[at] ^= 0x5A;
    EXPECT_EQ(DecompressBlock(bad.p, true, 0, 0), nullptr) << "damage at " << at;
  }
  // Twelve bytes fewer leaves out the 8 of the trailer and the 4 of the checksum that ends a zlib
  // stream.
  EXPECT_EQ(DecompressBlock(packed.p, false, size - 12, 64), nullptr);
  // The inner Block is a temporary that lives until the end of this statement, so the source is
  // still there while it is being compressed. Unpacking 5000 bytes into 100 is then refused, not
  // cut short.
  Block bigger(CompressBlock(Block(BlockOf(Pattern(5000))).p, 0, false, 3));
  EXPECT_EQ(DecompressBlock(bigger.p, false, GetBlockSize(bigger.p), 100), nullptr);
}

TEST(CompressedBlock, CraftedLengthsAllocateNothingHuge) {
  Block src(BlockOf(Pattern(64)));
  Block packed(CompressBlock(src.p, 0, true, 3));
  const int64_t size = GetBlockSize(packed.p);
  // A trailer claiming 2^62 and one claiming 2^64 - 1 bytes: room stays
  // bounded by what the input can inflate to, and the true data comes back.
  for (uint64_t claim : {uint64_t(1) << 62, ~uint64_t(0)}) {
    Block crafted(DuplicateBlock(packed.p));
    // Writes the claimed length highest byte first: i = 0 takes the top 8 bits with a shift of 56,
    // and i = 7 the lowest.
    for (int i = 0; i < 8; ++i)
      crafted.bytes()[size - 8 + i] = static_cast<unsigned char>(claim >> (56 - 8 * i));
    Block back(DecompressBlock(crafted.p, true, 0, 0));
    EXPECT_EQ(BytesOf(back.p), Pattern(64));
  }
  // The same holds for a length given as an argument; the input size of size - 8 keeps the trailer
  // out of the stream.
  Block back(DecompressBlock(packed.p, false, size - 8, INT64_MAX));
  EXPECT_EQ(BytesOf(back.p), Pattern(64));
}

TEST(CompressedBlock, LargeBlocks) {
  // Incompressible data does not fit in input + 1024 bytes once deflated;
  // the output is sized for the worst case.
  const std::vector<unsigned char> noise = Noise(16 << 20);
  Block src(BlockOf(noise));
  Block packed(CompressBlock(src.p, 0, true, 3));
  ASSERT_NE(packed.p, nullptr);
  // Shows that the packed form really is larger than the input by more than 1024 bytes, so a
  // smaller output buffer would not have been enough.
  EXPECT_GT(GetBlockSize(packed.p), static_cast<int64_t>(noise.size()) + 1024);
  Block back(DecompressBlock(packed.p, true, 0, 0));
  ASSERT_NE(back.p, nullptr);
  EXPECT_EQ(GetBlockSize(back.p), static_cast<int64_t>(noise.size()));
  EXPECT_EQ(std::memcmp(back.p, noise.data(), noise.size()), 0);

  // More than 10,000,000 bytes without a trailer or a length: the output grows.
  Block zeros(NewClearedBlock(12'000'000));
  // A long run of zeros packs very small, so the input size says little about how much room
  // unpacking takes.
  Block packedZeros(CompressBlock(zeros.p, 0, false, 3));
  ASSERT_NE(packedZeros.p, nullptr);
  Block grown(DecompressBlock(packedZeros.p, false, 0, 0));
  ASSERT_NE(grown.p, nullptr);
  EXPECT_EQ(GetBlockSize(grown.p), 12'000'000);
  EXPECT_EQ(BytesOf(grown.p), BytesOf(zeros.p));
}

}  // namespace
