#pragma once
// The desktop's named colours that the toolkit's theme colours derive from.
// A backend with a desktop theme installs a reader; without one (the
// headless backend, unit tests) every name answers a fixed light or dark
// value, so drawing is the same on every machine.
#include "host/Graphics.h"

namespace host {

enum class SystemColor : int {
  kControlText = 0,
  kDisabledControlText,
  kAlternateSelectedControlText,
  kControl,
  kAccent,
  kControlBackground,
  kGrid,
  kSeparator,
  kLink,
  kWindowBackground,
  kLabel,
  kSecondaryLabel,
  kTertiaryLabel,
  kPlaceholderText,
  kText,
  kSelectedText,
  kSelectedControlText,
  kSelectedMenuItemText,
  kTextBackground,
  kSelectedTextBackground,
  kAlternatingRow1,
  kAlternatingRow2,
  kSelectedControl,
  kSelectedContent,
  kUnemphasizedSelectedContent,
  kHighlight,
  kKeyboardFocus,
  kWhite,
};
inline constexpr int kSystemColorCount = 28;

// Reads one named colour for the light or dark appearance; false when the
// desktop has none (the output is then untouched).
using SystemColorReader = bool (*)(SystemColor name, bool dark, RGBA* out);

// The installed reader answers first; null uninstalls it.
void InstallSystemColorReader(SystemColorReader reader);
// The installed reader's answer, else the fixed value; false for a name out
// of range or a null output.
bool ReadSystemColor(SystemColor name, bool dark, RGBA* out);
// The fixed value alone.
bool FixedSystemColor(SystemColor name, bool dark, RGBA* out);

}  // namespace host
