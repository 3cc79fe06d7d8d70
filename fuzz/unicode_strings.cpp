// Text values made from outside bytes in every encoding the system reads
// (Mac Roman, UTF-8, UTF-16 in three byte orders, ASCII, Latin 1, Windows
// Latin 1), converted back, compared, searched and case-mapped, and the
// string class's conversions in and out (Pascal, C and UTF-16 forms, encoded
// blocks, length-prefixed names).
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "foundation/TextEscapes.h"
#include "foundation/Toolbox.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/UnicodeString.h"

namespace {

using host::TextEncoding;
using host::UnicodeString;

// The entry point picks from this table with % 8, so that divisor must change along with the
// number of entries.
constexpr TextEncoding kEncodings[] = {
    TextEncoding::kMacRoman, TextEncoding::kUTF8,  TextEncoding::kUTF16,  TextEncoding::kUTF16BE,
    TextEncoding::kUTF16LE,  TextEncoding::kASCII, TextEncoding::kLatin1, TextEncoding::kWindowsLatin1,
};

// Walks the UTF-16 units: a high surrogate must be followed at once by a low one. D83D DE00 is a
// pair, while DE00 D83D fails at its first unit and a high surrogate at the very end fails too.
bool HasUnpairedSurrogate(const UnicodeString& s) {
  const int32_t n = s.Length();
  for (int32_t i = 0; i < n; ++i) {
    const char16_t u = s.At(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < n && s.At(i + 1) >= 0xDC00 && s.At(i + 1) <= 0xDFFF) {
        // Steps over the low half, which the test below would otherwise take for a lone one.
        ++i;
        continue;
      }
      return true;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) return true;
  }
  return false;
}

// Every text read in an encoding writes back in it as the same bytes.
UnicodeString ReadInEncoding(std::string_view bytes, TextEncoding encoding) {
  const UnicodeString s = UnicodeString::FromBytes(bytes.data(), bytes.size(), encoding);
  // Null means the bytes are not valid in this encoding; there is nothing to convert back, and the
  // caller gets the null text.
  if (s.IsNull()) return s;
  std::string back;
  FUZZ_CHECK(s.ToBytes(encoding, &back));
  FUZZ_CHECK(back == bytes);
  const std::string utf8 = s.ToUTF8();
  const UnicodeString again = UnicodeString::FromUTF8(utf8);
  FUZZ_CHECK(!again.IsNull());
  // UTF-8 has no form for a lone surrogate, so such a text only has to be readable again, not
  // equal.
  if (!HasUnpairedSurrogate(s)) FUZZ_CHECK(again.Equals(s));
  return s;
}

void CompareAndSearch(const UnicodeString& a, const UnicodeString& b) {
  // Covers the four combinations of bits 1 and 64.
  for (uint32_t flags : {0u, 1u, 64u, 65u}) {
    const int ab = a.Compare(b, flags);
    FUZZ_CHECK(ab >= -1 && ab <= 1);
    // Swapping the operands must exactly reverse the sign.
    FUZZ_CHECK(ab == -b.Compare(a, flags));
    FUZZ_CHECK(a.Compare(a, flags) == 0);
    for (uint32_t direction : {0u, 4u, 8u, 12u}) {
      // Only bit 1 is passed on to the search; bit 64 is masked off.
      const int32_t found = a.Find(b, (flags & 1) | direction);
      if (found >= 0) {
        FUZZ_CHECK(found + b.Length() <= a.Length());
        // Without bit 1 the units found must be those of b; with it a match may differ from b, so
        // only its range is checked.
        if ((flags & 1) == 0) FUZZ_CHECK(a.Substring(found, found + b.Length()).Equals(b));
      }
    }
  }
  if (a.Equals(b)) FUZZ_CHECK(a.Compare(b, 0) == 0);
  (void)a.ChangeCase(true);
  (void)a.ChangeCase(false);
  (void)a.ToDouble();
  (void)a.Concat(b).Replace(1, 3, b);
}

void StringClass(std::string_view bytes, TextEncoding encoding, uint8_t selector) {
  xCFStringHandler s;
  // The three setters run on one object, so the later ones also meet a value that is already
  // there.
  s.SetTextBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()), encoding);
  s.SetCFData(bytes, encoding);

  unsigned char pascal[256] = {};
  if (s.GetPascalString(pascal, encoding)) {
    xCFStringHandler back;
    // The first byte is the length and the text starts after it.
    back.SetBytes(pascal + 1, pascal[0], encoding);
    if (pascal[0] > 0) FUZZ_CHECK(back.IsEqualTo(&s));
  }
  // The size passed below runs from 1 to 64, never more than this array.
  char cText[64];
  (void)s.GetCString(cText, 1 + selector % 64, encoding);

  SizedBlock encoded = s.GetEncodedBlock((selector & 1) != 0);
  if (encoded) {
    // Finding the text at 0 means the block begins with it; more bytes may follow.
    FUZZ_CHECK(std::string(static_cast<const char*>(encoded), size_t(GetBlockSize(encoded)))
                   .find(s.GetCFString().ToUTF8()) == 0);
    DisposeBlock(encoded);
  }
  SizedBlock units = nullptr;
  s.GetUniCharBlock(&units);
  xCFStringHandler fromUnits;
  fromUnits.SetUniCharBlock(units);
  if (!s.IsEmpty()) FUZZ_CHECK(fromUnits.IsEqualTo(&s));
  if (units) {
    SizedBlock converted = ConvertWithAppTextConverter(units, GetBlockSize(units), (selector & 2) != 0);
    FUZZ_CHECK(converted != nullptr);
    FUZZ_CHECK(std::string(static_cast<const char*>(converted), size_t(GetBlockSize(converted)))
                   .find(s.GetCFString().ToUTF8()) == 0);
    DisposeBlock(converted);
  }
  DisposeBlock(units);

  UniName255 name;
  s.GetUniStr255(&name);
  FUZZ_CHECK(name.length <= 255);
  xCFStringHandler fromName;
  fromName.SetUniStr255(&name);

  // A length-prefixed name straight from outside, its length unchecked.
  UniName255 raw;
  // Input shorter than the structure leaves the remaining bytes zero.
  std::memset(&raw, 0, sizeof raw);
  std::memcpy(&raw, bytes.data(), std::min(bytes.size(), sizeof raw));
  xCFStringHandler fromRaw;
  fromRaw.SetUniStr255(&raw);
  FUZZ_CHECK(fromRaw.GetLength() <= 255);

  xCFStringHandler fromC;
  // The view need not end in a zero, so a string copy supplies one; the C text stops at the first
  // zero byte.
  fromC.AppendCStringEncoded(std::string(bytes).c_str(), encoding);
  fromC.AppendPString(pascal);
}

}  // namespace

// The low three bits of the selector choose the encoding of the rest and the next three that of
// the first text: 26 gives entries 2 and 3. StringClass uses the same bits again for its options.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const uint8_t selector = input.Byte();
  const TextEncoding encoding = kEncodings[selector % 8];
  const std::string_view first = input.ShortBytes();
  const std::string_view rest = input.Rest();
  const UnicodeString a = ReadInEncoding(rest, encoding);
  const UnicodeString b = ReadInEncoding(first, kEncodings[(selector >> 3) % 8]);
  // The texts are dropped; the checks inside the call are what counts.
  for (TextEncoding other : kEncodings) (void)ReadInEncoding(rest, other);
  CompareAndSearch(a, b);
  StringClass(rest, encoding, selector);
  return 0;
}
