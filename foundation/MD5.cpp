/*
 * Computes the 16-byte MD5 digest of data fed in pieces of any size. A context goes through
 * MD5Init, then any number of MD5Update calls, then MD5Final. MD5Update gathers bytes in the
 * context's buffer and passes each full 64-byte block to MD5Transform, which folds it into the
 * four state words. MD5Final sends the padding and the message length through that same path, and
 * MD5HexString runs the whole sequence on a context of its own.
 */
#include "foundation/MD5.h"

#include <cstring>

#include "foundation/TextEscapes.h"

namespace {

constexpr uint32_t kS[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32)
constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a,
    0xa8304613, 0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340,
    0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8,
    0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92,
    0xffeff47d, 0x85845dd1, 0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must stay within 1 to 31, since shifting a 32-bit value by 32 is undefined; the amounts in kS
// run from 4 to 23.
inline uint32_t RotateLeft(uint32_t x, uint32_t n) { return (x << n) | (x >> (32 - n)); }

// Assembling the word byte by byte gives the same value on any host byte order and needs no
// alignment of p.
inline uint32_t LoadLE32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void StoreLE32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace

void MD5Init(MD5Context* context) {
  if (context == nullptr) return;
  context->count[0] = context->count[1] = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
  std::memset(context->buffer, 0, sizeof context->buffer);
  std::memset(context->digest, 0, sizeof context->digest);
}

void MD5Transform(uint32_t state[4], const unsigned char block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLE32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (b & d) | (c & ~d);
      // Masking with 15 is modulo 16, so each round reads all 16 words once in its own order: here
      // i = 16, 17, 18 pick words 1, 6, 11.
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    const uint32_t next = b + RotateLeft(a + f + kT[i] + x[g], kS[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void MD5Update(MD5Context* context, const unsigned char* bytes, size_t n) {
  if (context == nullptr || bytes == nullptr || n == 0) return;
  // Bytes already waiting in the buffer: the bit count divided by 8, modulo 64. It must be read
  // before the count is advanced.
  size_t index = (context->count[0] >> 3) & 0x3F;
  const uint64_t bits = (uint64_t(context->count[1]) << 32 | context->count[0]) + (uint64_t(n) << 3);
  context->count[0] = static_cast<uint32_t>(bits);
  context->count[1] = static_cast<uint32_t>(bits >> 32);

  size_t i = 0;
  const size_t partLen = 64 - index;
  if (n >= partLen) {
    std::memcpy(context->buffer + index, bytes, partLen);
    MD5Transform(context->state, context->buffer);
    // With 60 bytes waiting and n = 100, 4 bytes complete the buffer, one block is taken straight
    // from the input, and the last 32 are kept.
    for (i = partLen; i + 63 < n; i += 64) MD5Transform(context->state, bytes + i);
    index = 0;
  }
  std::memcpy(context->buffer + index, bytes + i, n - i);
}

void MD5Final(MD5Context* context) {
  if (context == nullptr) return;
  unsigned char bits[8];
  // The length is saved first because the MD5Update calls below also count the padding.
  StoreLE32(bits, context->count[0]);
  StoreLE32(bits + 4, context->count[1]);
  // Pad to 56 mod 64: from 56 bytes in the block on, padding spills into a second block.
  static const unsigned char kPadding[64] = {0x80};
  const size_t index = (context->count[0] >> 3) & 0x3F;
  // Between 1 and 64 bytes: index 55 needs 1, index 56 needs 64. The 8 length bytes then complete
  // a block exactly, which triggers the last transform.
  const size_t padLen = index < 56 ? 56 - index : 120 - index;
  MD5Update(context, kPadding, padLen);
  MD5Update(context, bits, 8);
  for (int i = 0; i < 4; ++i) StoreLE32(context->digest + 4 * i, context->state[i]);
}

void MD5HexString(const char* text, char* out) {
  if (out == nullptr) return;
  MD5Context context;
  MD5Init(&context);
  if (text != nullptr)
    MD5Update(&context, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
  MD5Final(&context);
  for (int i = 0; i < 16; ++i) ByteToHexPair(out + 2 * i, context.digest[i], 1);
  out[32] = 0;
}
