/*
 * Checks the MD5 code in two ways: known texts against their digests through the one-call
 * MD5HexString, and a million bytes fed in pieces through MD5Init, MD5Update and MD5Final. The
 * long text is then hashed in one call too, so both routes must agree.
 */
#include "foundation/MD5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Hex(const std::string& text) {
  // A digest is 16 bytes, so its text takes 32 hex digits and the closing zero.
  char out[33];
  MD5HexString(text.c_str(), out);
  return out;
}

TEST(MD5Test, KnownDigests) {
  struct Case {
    std::string text;
    const char* digest;
  };
  // RFC 1321 suite, plus texts around the padding boundary (55, 56 and 64
  // bytes: from 56 bytes on the length spills into a second block).
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"1234567890123456789012345678901234567890123456789012345", "c9ccf168914a1bcfc3229f1948e67da0"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a"},
      {"1234567890123456789012345678901234567890123456789012345678901234", "eb6c4179c0a7c82cc2828c1e6338e165"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(c.text), c.digest) << c.text.size() << " bytes";
}

TEST(MD5Test, MillionBytesInUnevenPiecesEqualsMd5sum) {
  // The value md5sum gives for a million letters 'a'.
  const std::string chunk(1100, 'a');  // pieces stay below 1058 bytes
  MD5Context context;
  MD5Init(&context);
  size_t left = 1000000;
  // The sizes go 1, 62, 123 and on, with 996 + 61 = 1057 as the largest, so the pieces rarely end
  // on a 64-byte block and the context must carry the rest over.
  for (size_t piece = 1; left > 0; piece = piece % 997 + 61) {
    const size_t n = piece < left ? piece : left;
    MD5Update(&context, reinterpret_cast<const unsigned char*>(chunk.data()), n);
    left -= n;
  }
  MD5Final(&context);
  char hex[3];
  std::string digest;
  for (unsigned char byte : context.digest) {
    // The two-digit form keeps the leading zero of small bytes.
    snprintf(hex, sizeof hex, "%02x", byte);
    digest += hex;
  }
  EXPECT_EQ(digest, "7707d6ae4e027c70eea2a935c2296f21");
  EXPECT_EQ(Hex(std::string(1000000, 'a')), digest);
}

}  // namespace
