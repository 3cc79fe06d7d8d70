/*
 * Stores a colour as text key lines and reads it back one key at a time. WriteColorKeys puts the
 * caller's prefix before a suffix for each field and leaves out numbers equal to the reference's.
 * ReadColorKey takes a token the caller has already read, finds the field by its suffix and reads
 * the value that follows from the same stream. Nothing is kept between calls, so keys may come in
 * any order, and fields without a key keep what the colour already held.
 */
#include "colour/ColorKeys.h"

#include <cstring>
#include <string>

#include "colour/ColorObj.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"

namespace {

// The plain form keeps at most this many bytes of a name's UTF-8.
constexpr int64_t kPlainNameBytes = 255;

std::string Key(const char* prefix, const char* suffix) { return std::string(prefix) + suffix; }

bool EndsWith(const char* text, const char* suffix) {
  // The length test must come first: with a suffix longer than the text, the compare would start
  // before the text.
  const size_t n = std::strlen(text);
  const size_t m = std::strlen(suffix);
  return n >= m && std::memcmp(text + n - m, suffix, m) == 0;
}

// A numeric line differs from the reference unless the values are equal; a
// NaN is never equal to anything.
bool Differs(double value, const double* reference) { return reference == nullptr || !(value == *reference); }

void WriteNumberLine(XFileReader* reader, const char* prefix, const char* suffix, double value,
                     const double* reference) {
  if (!Differs(value, reference)) return;
  reader->WriteText(Key(prefix, suffix).c_str(), 13, 0);
  reader->WriteNumber(' ', 0, 10, value);
}

void WritePlainName(XFileReader* reader, const std::string& key, const xCFStringHandler* name) {
  // The block belongs to this function, so it is disposed on both paths, also when writing throws;
  // the exception then goes on to the caller.
  SizedBlock utf8 = name->GetEncodedBlock(false);
  const int64_t size = utf8 != nullptr ? GetBlockSize(utf8) : 0;
  try {
    reader->WriteText(key.c_str(), 13, 0);
    // The limit counts bytes, not characters, so a name of 300 bytes is cut to 255 and may end
    // inside a character.
    reader->WriteBytesAsPSString(utf8, size < kPlainNameBytes ? size : kPlainNameBytes);
  } catch (...) {
    DisposeBlock(utf8);
    throw;
  }
  DisposeBlock(utf8);
}

void WriteName(XFileReader* reader, const char* prefix, const char* plainSuffix, const char* unicodeSuffix,
               const xCFStringHandler* name, int32_t mode) {
  if (IsNameEmpty(name)) return;
  // Two negative tests rather than a switch, so a mode that is neither 0 nor 1 passes both and
  // writes the plain form before the Unicode one.
  if (mode != kSpotNameUnicodeOnly) WritePlainName(reader, Key(prefix, plainSuffix), name);
  if (mode != kSpotNamePlainOnly) reader->WriteUnicodeKey(Key(prefix, unicodeSuffix).c_str(), name);
}

// A plain name value: the bytes as the writer wrote them (UTF-8); bytes that
// are not UTF-8 (a name cut inside a character, an older file) are read in
// the application text encoding.
void ReadPlainName(XFileReader* reader, xCFStringHandler* out) {
  char value[XFileReader::kTokenLimit + 1];
  // A failed read counts as an empty value, and the handler is then left as it came in.
  if (reader->ReadValue(value) < 0) value[0] = 0;
  const int32_t n = static_cast<int32_t>(std::strlen(value));
  if (n == 0) return;
  out->SetBytes(value, n, host::TextEncoding::kUTF8);
  // An empty result after a non-empty value means the bytes were not accepted as UTF-8, hence the
  // second attempt.
  if (out->IsEmpty()) out->SetBytes(value, n, host::kAppTextEncoding);
}

}  // namespace

void WriteColorKeys(XFileReader* reader, const char* prefix, const xColorObj* colour, const xColorObj* reference,
                    int32_t spotNameMode) {
  if (reader == nullptr || prefix == nullptr || colour == nullptr) return;
  // The integer fields are widened to double, which is exact for 32 bits, so that they can share
  // the number path and its comparison.
  const double model = colour->itsModel;
  const double spot = colour->itsIsSpot;
  const double refModel = reference != nullptr ? reference->itsModel : 0;
  const double refSpot = reference != nullptr ? reference->itsIsSpot : 0;
  // Gives null when there is no reference, which Differs takes as different, so the line is
  // written.
  auto ref = [&](const double* field) { return reference != nullptr ? field : nullptr; };
  WriteNumberLine(reader, prefix, "_System:", model, ref(&refModel));
  WriteNumberLine(reader, prefix, "_IsSpot:", spot, ref(&refSpot));
  // The letters stand for positions, not channels: a gray level is written under "_K:" and the L
  // of a Lab colour under "_R:".
  static const char* const kComponentSuffixes[4] = {"_R:", "_G:", "_B:", "_K:"};
  for (int i = 0; i < 4; ++i) {
    WriteNumberLine(reader, prefix, kComponentSuffixes[i], colour->itsComponents[i],
                    reference != nullptr ? &reference->itsComponents[i] : nullptr);
  }
  WriteNumberLine(reader, prefix, "_T:", colour->itsTint, reference != nullptr ? &reference->itsTint : nullptr);
  WriteName(reader, prefix, "_spotName:", "_spotNameUnicode:", colour->itsSpotName, spotNameMode);
  WriteName(reader, prefix, "_swatchName:", "_swatchNameUnicode:", colour->itsSwatchName, kSpotNameBothForms);
}

bool ReadColorKey(XFileReader* reader, const char* prefix, const char* token, xColorObj* colour) {
  if (reader == nullptr || token == nullptr) return false;
  if (prefix != nullptr && std::strncmp(token, prefix, std::strlen(prefix)) != 0) return false;

  // kC0 to kC3 must stay consecutive and in order, because the component index is computed as the
  // distance from kC0: "_B:" gives kC2 and so index 2.
  enum Field { kSpotPlain, kSpotUnicode, kSwatchPlain, kSwatchUnicode, kModel, kSpot, kC0, kC1, kC2, kC3, kTint };
  static const struct {
    const char* suffix;
    Field field;
  } kSuffixes[] = {
      {"_spotName:", kSpotPlain}, {"_spotNameUnicode:", kSpotUnicode}, {"_swatchName:", kSwatchPlain},
      {"_swatchNameUnicode:", kSwatchUnicode}, {"_System:", kModel}, {"_IsSpot:", kSpot},
      {"_R:", kC0}, {"_G:", kC1}, {"_B:", kC2}, {"_K:", kC3}, {"_T:", kTint},
  };
  const auto* match = static_cast<decltype(&kSuffixes[0])>(nullptr);
  // The first match wins, but no suffix is the ending of another, so the order of the table does
  // not matter.
  for (const auto& s : kSuffixes) {
    if (EndsWith(token, s.suffix)) {
      match = &s;
      break;
    }
  }
  if (match == nullptr) return false;

  switch (match->field) {
    case kSpotPlain:
    case kSwatchPlain:
    case kSpotUnicode:
    case kSwatchUnicode: {
      // The value is read before the colour is tested for null, so the stream moves past it in
      // either case. When both forms of a name are present, the later one replaces the earlier;
      // the writer puts the Unicode form last, so a plain name cut at its limit gives way to the
      // full one.
      xCFStringHandler name;
      if (match->field == kSpotPlain || match->field == kSwatchPlain)
        ReadPlainName(reader, &name);
      else
        reader->ReadUnicodeValue(&name, 0);
      if (colour == nullptr) break;
      if (match->field == kSpotPlain || match->field == kSpotUnicode)
        colour->SetSpotName(&name);
      else
        colour->SetSwatchName(&name);
      break;
    }
    case kModel:
    case kSpot: {
      const int32_t value = reader->ReadInt(0);
      if (colour == nullptr) break;
      if (match->field == kModel)
        colour->itsModel = value;
      else
        colour->itsIsSpot = value;
      break;
    }
    case kC0:
    case kC1:
    case kC2:
    case kC3:
    case kTint: {
      const double value = reader->ReadDouble(0);
      if (colour == nullptr) break;
      if (match->field == kTint)
        colour->itsTint = value;
      else
        colour->itsComponents[match->field - kC0] = value;
      break;
    }
  }
  return true;
}
