// Compressed blocks as documents store image data: inflating damaged,
// truncated and crafted streams with and without the length trailer and
// with given lengths, and blocks compressed here inflating back to
// themselves.
#include <cstdint>
#include <cstring>

#include "foundation/MemBlock.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

SizedBlock BlockOf(std::string_view bytes) {
  SizedBlock block = NewBlock(static_cast<int64_t>(bytes.size()));
  FUZZ_CHECK(block != nullptr);
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// Inflating never makes more than the input can give.
void Inflate(std::string_view bytes, bool withTrailer, int64_t inputLength, int64_t expectedLength) {
  SizedBlock block = BlockOf(bytes);
  SizedBlock out = DecompressBlock(block, withTrailer, inputLength, expectedLength);
  if (out) {
    FUZZ_CHECK(GetBlockSize(out) <= int64_t(bytes.size()) * 1032 + 1024);
    if (expectedLength > 0 && inputLength > 0) FUZZ_CHECK(GetBlockSize(out) <= expectedLength + 1024);
    DisposeBlock(out);
  }
  DisposeBlock(block);
}

void RoundTrip(std::string_view bytes, bool withTrailer, int32_t level) {
  if (bytes.empty()) return;
  SizedBlock block = BlockOf(bytes);
  SizedBlock packed = CompressBlock(block, 0, withTrailer, level);
  FUZZ_CHECK(packed != nullptr);
  SizedBlock back = withTrailer ? DecompressBlock(packed, true, 0, 0)
                                : DecompressBlock(packed, false, GetBlockSize(packed), int64_t(bytes.size()));
  FUZZ_CHECK(back != nullptr);
  FUZZ_CHECK(GetBlockSize(back) == int64_t(bytes.size()));
  FUZZ_CHECK(std::memcmp(back, bytes.data(), bytes.size()) == 0);
  DisposeBlock(back);
  DisposeBlock(packed);
  DisposeBlock(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const uint8_t selector = input.Byte();
  const int64_t inputLength = (selector & 2) ? static_cast<int64_t>(input.I32()) : 0;
  const int64_t expectedLength = (selector & 4) ? static_cast<int64_t>(input.I32()) : 0;
  const std::string_view bytes = input.Rest();
  Inflate(bytes, (selector & 1) != 0, inputLength, expectedLength);
  if (selector & 8) RoundTrip(bytes, (selector & 16) != 0, int32_t(selector >> 5) + 1);
  return 0;
}
