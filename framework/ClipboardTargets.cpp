/*
 * Translates between type codes, identifiers and the desktop's target names, using one table and a
 * generated name for codes outside it. Writing goes from code to identifier to targets;
 * ClipboardTypeCodeOfTarget goes the other way for reading.
 */
#include "framework/ClipboardTargets.h"

#include <cstdio>
#include <cstring>

#include "foundation/Errors.h"

namespace {

// Row order matters: 'TEXT' and 'utf8' share an identifier and targets, and the searches stop at
// the first match, so UTF8_STRING maps back to 'TEXT' and never to 'utf8'.
struct Flavour {
  uint32_t typeCode;
  const char* identifier;
  const char* targets[3];  // the desktop's names, null-ended
};

// Text goes under both names the desktop's programs ask for UTF-8 text by.
const Flavour kFlavours[] = {
    {MakeFourCharCode("TEXT"), "public.utf8-plain-text", {"UTF8_STRING", "text/plain;charset=utf-8", nullptr}},
    {MakeFourCharCode("utf8"), "public.utf8-plain-text", {"UTF8_STRING", "text/plain;charset=utf-8", nullptr}},
    {MakeFourCharCode("PNGf"), "public.png", {"image/png", nullptr, nullptr}},
    {MakeFourCharCode("TIFF"), "public.tiff", {"image/tiff", nullptr, nullptr}},
};

constexpr const char* kDynamicPrefix = "dyn.ostype.";

const Flavour* ByCode(uint32_t code) {
  for (const Flavour& f : kFlavours)
    if (f.typeCode == code) return &f;
  return nullptr;
}

const Flavour* ByIdentifier(const std::string& id) {
  for (const Flavour& f : kFlavours)
    if (id == f.identifier) return &f;
  return nullptr;
}

}  // namespace

// Four printable characters are used as they are, so 0x41424344 gives dyn.ostype.ABCD; other codes
// become eight hex digits, so 1 gives dyn.ostype.00000001. The %.4s is needed because chars has no
// terminating zero.
std::string DynamicClipboardIdentifier(uint32_t typeCode) {
  char chars[4] = {char(typeCode >> 24), char(typeCode >> 16), char(typeCode >> 8), char(typeCode)};
  bool printable = true;
  for (char c : chars) printable = printable && c >= 0x20 && c < 0x7f;
  char buffer[32];
  if (printable)
    std::snprintf(buffer, sizeof buffer, "%s%.4s", kDynamicPrefix, chars);
  else
    std::snprintf(buffer, sizeof buffer, "%s%08x", kDynamicPrefix, unsigned(typeCode));
  return buffer;
}

std::string ClipboardIdentifierOf(uint32_t typeCode, const char* name) {
  if (name != nullptr && name[0] != '\0') return name;
  if (const Flavour* f = ByCode(typeCode)) return f->identifier;
  return DynamicClipboardIdentifier(typeCode);
}

std::vector<std::string> ClipboardTargetsOf(uint32_t typeCode, const char* name) {
  const std::string id = ClipboardIdentifierOf(typeCode, name);
  std::vector<std::string> out;
  if (const Flavour* f = ByIdentifier(id)) {
    for (const char* t : f->targets)
      if (t != nullptr) out.emplace_back(t);
  } else {
    // An identifier outside the table serves as its own target.
    out.push_back(id);
  }
  return out;
}

uint32_t ClipboardTypeCodeOfTarget(const std::string& target) {
  for (const Flavour& f : kFlavours) {
    if (target == f.identifier) return f.typeCode;
    for (const char* t : f.targets)
      if (t != nullptr && target == t) return f.typeCode;
  }
  const size_t n = std::strlen(kDynamicPrefix);
  if (target.compare(0, n, kDynamicPrefix) != 0) return 0;
  const std::string rest = target.substr(n);
  // The length tells the two forms apart: four characters are the code's bytes, high byte first,
  // and eight are hex digits. The uint8_t casts keep a byte above 0x7f from spreading its sign
  // bit.
  if (rest.size() == 4)
    return uint32_t(uint8_t(rest[0])) << 24 | uint32_t(uint8_t(rest[1])) << 16 | uint32_t(uint8_t(rest[2])) << 8 |
           uint32_t(uint8_t(rest[3]));
  if (rest.size() == 8) {
    unsigned v = 0;
    if (std::sscanf(rest.c_str(), "%8x", &v) == 1) return v;
  }
  return 0;
}
