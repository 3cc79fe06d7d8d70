// PDF literal strings, PDF names and hexadecimal pairs, as the stream readers
// and the PDF and PostScript readers decode them from outside text, and the
// encoders read back by the decoders.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/TextEscapes.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// A zero-terminated copy with room after it.
std::vector<char> Terminated(std::string_view text, size_t room) {
  std::vector<char> buffer(text.size() + room + 1, 0);
  std::memcpy(buffer.data(), text.data(), text.size());
  return buffer;
}

// Bytes whose escape does not decode to themselves: tab and form feed read
// back as a blank and line feed as a carriage return.
bool ReadsBackChanged(unsigned char c) {
  return c == 9 || c == 10 || c == 12;
}

void DecodeAsIs(std::string_view text) {
  std::vector<char> buffer = Terminated(text, 0);
  const size_t length = std::strlen(buffer.data());
  const size_t decoded = DecodePDFString(buffer.data());
  FUZZ_CHECK(decoded <= length);
  FUZZ_CHECK(buffer[decoded] == 0);

  std::vector<char> name = Terminated(text, 0);
  DecodeHashEscapes(name.data());
  FUZZ_CHECK(std::strlen(name.data()) <= length);
}

// Encoding then decoding a literal string gives the bytes back when nothing
// was cut, apart from the three bytes above and a text that starts with the
// two bytes FE FF, which decodes as UTF-16 by the PDF convention.
void LiteralRoundTrip(std::string_view text, size_t extra, bool terminated) {
  const std::string source(text.data(), strnlen(text.data(), text.size()));
  const size_t limit = source.size() + 1 + extra;
  std::vector<char> buffer = Terminated(source, limit - source.size());
  const size_t escaped = EncodePDFString(buffer.data(), limit, terminated);
  FUZZ_CHECK(escaped <= (terminated ? limit - 1 : limit));
  const bool whole = limit >= 4 * source.size() + 1;
  if (!whole) return;
  FUZZ_CHECK(std::strlen(buffer.data()) == escaped);
  bool changes = source.size() >= 2 && static_cast<unsigned char>(source[0]) == 0xFE &&
                 static_cast<unsigned char>(source[1]) == 0xFF;
  for (unsigned char c : source) changes = changes || ReadsBackChanged(c);
  const size_t decoded = DecodePDFString(buffer.data());
  if (!changes) {
    FUZZ_CHECK(decoded == source.size());
    FUZZ_CHECK(std::memcmp(buffer.data(), source.data(), decoded) == 0);
  }
}

// Encoding then decoding a name gives it back when nothing was cut; the
// encoded name holds only regular characters and complete escapes.
void NameRoundTrip(std::string_view text, size_t limitSeed) {
  const std::string source(text.data(), strnlen(text.data(), text.size()));
  const size_t limit = limitSeed % (3 * source.size() + 2);
  std::vector<char> buffer = Terminated(source, 3 * source.size() + 2);
  EncodeHashEscapes(buffer.data(), limit);
  const size_t encoded = std::strlen(buffer.data());
  FUZZ_CHECK(encoded <= limit);
  for (size_t i = 0; i < encoded; ++i) {
    const unsigned char c = static_cast<unsigned char>(buffer[i]);
    FUZZ_CHECK(c >= '!' && c <= 127 && !std::strchr("%()/<>[]{}", c));
    if (c == '#') FUZZ_CHECK(i + 2 < encoded);
  }
  DecodeHashEscapes(buffer.data());
  const size_t decoded = std::strlen(buffer.data());
  FUZZ_CHECK(decoded <= source.size());
  FUZZ_CHECK(std::memcmp(buffer.data(), source.data(), decoded) == 0);
  if (limit >= 3 * source.size()) FUZZ_CHECK(decoded == source.size());
}

void HexPairs(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    (void)HexPairToByte(text.data() + i);
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    char pair[2];
    ByteToHexPair(pair, byte, text[i + 1] & 1);
    FUZZ_CHECK(HexPairToByte(pair) == byte);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const uint8_t flags = input.Byte();
  const size_t extra = input.Byte() * 8u;
  const std::string_view text = input.Rest();
  DecodeAsIs(text);
  LiteralRoundTrip(text, (flags & 2) ? 4 * text.size() + extra : extra, flags & 1);
  NameRoundTrip(text, (flags & 4) ? 3 * text.size() + 1 : extra + (flags >> 3));
  HexPairs(text);
  return 0;
}
