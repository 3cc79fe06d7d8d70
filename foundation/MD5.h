#pragma once
// MD5 message digest (RFC 1321). The PDF writer uses it for the file
// identifier of a trailer; nothing else in the system hashes data.
#include <cstddef>
#include <cstdint>

struct MD5Context {
  uint32_t count[2];      // bits processed, low half first
  uint32_t state[4];      // A, B, C, D
  unsigned char buffer[64];
  unsigned char digest[16];
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const unsigned char* bytes, size_t n);
void MD5Transform(uint32_t state[4], const unsigned char block[64]);
// Pads, appends the length and leaves the digest in context->digest.
void MD5Final(MD5Context* context);

// The digest of a C string as 32 lower-case hexadecimal digits and a
// terminating 0; out holds 33 bytes.
void MD5HexString(const char* text, char* out);
