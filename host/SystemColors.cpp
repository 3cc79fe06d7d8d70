#include "host/SystemColors.h"

#include <atomic>

namespace host {

namespace {

std::atomic<SystemColorReader> gReader{nullptr};

struct FixedPair {
  RGBA light;
  RGBA dark;
};

// A neutral desktop with a blue accent, in the order of SystemColor.
constexpr FixedPair kFixed[kSystemColorCount] = {
    {{0, 0, 0, 0.85}, {1, 1, 1, 0.85}},                       // control text
    {{0, 0, 0, 0.25}, {1, 1, 1, 0.25}},                       // disabled control text
    {{1, 1, 1, 1}, {1, 1, 1, 1}},                             // alternate selected control text
    {{1, 1, 1, 1}, {1, 1, 1, 0.25}},                          // control
    {{0, 0.478, 1, 1}, {0.039, 0.518, 1, 1}},                 // accent
    {{1, 1, 1, 1}, {0.118, 0.118, 0.118, 1}},                 // control background
    {{0.902, 0.902, 0.902, 1}, {1, 1, 1, 0.1}},               // grid
    {{0, 0, 0, 0.1}, {1, 1, 1, 0.1}},                         // separator
    {{0, 0.408, 0.855, 1}, {0.255, 0.612, 1, 1}},             // link
    {{0.925, 0.925, 0.925, 1}, {0.196, 0.196, 0.196, 1}},     // window background
    {{0, 0, 0, 0.85}, {1, 1, 1, 0.85}},                       // label
    {{0, 0, 0, 0.5}, {1, 1, 1, 0.55}},                        // secondary label
    {{0, 0, 0, 0.26}, {1, 1, 1, 0.25}},                       // tertiary label
    {{0, 0, 0, 0.25}, {1, 1, 1, 0.25}},                       // placeholder text
    {{0, 0, 0, 1}, {1, 1, 1, 1}},                             // text
    {{0, 0, 0, 1}, {1, 1, 1, 1}},                             // selected text
    {{0, 0, 0, 0.85}, {1, 1, 1, 0.85}},                       // selected control text
    {{1, 1, 1, 1}, {1, 1, 1, 1}},                             // selected menu item text
    {{1, 1, 1, 1}, {0.118, 0.118, 0.118, 1}},                 // text background
    {{0.702, 0.843, 1, 1}, {0.247, 0.388, 0.545, 1}},         // selected text background
    {{1, 1, 1, 1}, {0.118, 0.118, 0.118, 1}},                 // alternating row 1
    {{0.957, 0.961, 0.961, 1}, {1, 1, 1, 0.05}},              // alternating row 2
    {{0.702, 0.843, 1, 1}, {0.247, 0.388, 0.545, 1}},         // selected control
    {{0, 0.392, 0.882, 1}, {0, 0.353, 0.78, 1}},              // selected content
    {{0.863, 0.863, 0.863, 1}, {0.275, 0.275, 0.275, 1}},     // unemphasised selected content
    {{1, 1, 1, 1}, {0.706, 0.706, 0.706, 1}},                 // highlight
    {{0.031, 0.373, 0.843, 0.5}, {0.102, 0.663, 1, 0.3}},     // keyboard focus
    {{1, 1, 1, 1}, {1, 1, 1, 1}},                             // white
};

bool InRange(SystemColor name) {
  const int index = static_cast<int>(name);
  return index >= 0 && index < kSystemColorCount;
}

}  // namespace

void InstallSystemColorReader(SystemColorReader reader) { gReader.store(reader); }

bool FixedSystemColor(SystemColor name, bool dark, RGBA* out) {
  if (out == nullptr || !InRange(name)) return false;
  const FixedPair& pair = kFixed[static_cast<int>(name)];
  *out = dark ? pair.dark : pair.light;
  return true;
}

bool ReadSystemColor(SystemColor name, bool dark, RGBA* out) {
  if (out == nullptr || !InRange(name)) return false;
  if (SystemColorReader reader = gReader.load(); reader != nullptr && reader(name, dark, out)) return true;
  return FixedSystemColor(name, dark, out);
}

}  // namespace host
