// Fuzz target: the text engine's layout of a text element's string, as a
// document hands it over: any UTF-16 units (lone surrogates, NUL, controls,
// line ends of every kind), any font name and font size. The layout always
// has one line per line end plus one, every line ends in its line-end glyph
// at the line's width, and pens only move forwards.
//
// Input: byte 0 chooses the size, then the font name up to a NUL byte (at
// most 64 bytes), then the text as little-endian UTF-16 units.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "element_kinds/TextObject.h"
#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

CApplicationCore* Core() {
  static auto* core = new CApplicationCore();  // the reference glyphs' texts
  return core;
}

constexpr double kSizes[8] = {0, -3, 0.01, 1, 12, 24, 333.25, 1e9};

int32_t CountLineEnds(const std::u16string& text) {
  int32_t n = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      ++n;
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (text[i] == u'\n') {
      ++n;
    }
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Core();
  if (size < 1) return 0;
  const double fontSize = kSizes[data[0] & 7] + (data[0] >> 3);
  size_t i = 1;
  std::string name;
  while (i < size && data[i] != 0 && name.size() < 64) name.push_back(static_cast<char>(data[i++]));
  if (i < size) ++i;
  std::u16string text;
  for (; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

  XTextObject t;
  t.itsFontName->SetCFString(host::UnicodeString::FromUTF8(name));
  t.itsText->SetCFString(host::UnicodeString::FromUTF16(text.data(), text.size()));
  t.TextFontSize = fontSize;
  t.BuildGlyphLinesHook();
  if (!(fontSize > 0)) {
    FUZZ_CHECK(t.itsGlyphsSet == nullptr);
    return 0;
  }
  FUZZ_CHECK(t.itsGlyphsSet != nullptr);
  FUZZ_CHECK(t.itsGlyphsSet->GetLineCount() == CountLineEnds(text));
  for (int32_t l = 1; l <= t.itsGlyphsSet->GetLineCount(); ++l) {
    const XGlyphsLine* line = t.itsGlyphsSet->GetLine(l);
    FUZZ_CHECK(line->GetGlyphCount() >= 1);
    double pen = 0;
    for (int32_t j = 1; j <= line->GetGlyphCount(); ++j) {
      const XGlyph* g = line->GetGlyph(j);
      FUZZ_CHECK(g->itsStartX == pen);
      FUZZ_CHECK(g->itsEndX >= g->itsStartX && std::isfinite(g->itsEndX));
      FUZZ_CHECK((g->itsKind == kGlyphLineEnd) == (j == line->GetGlyphCount()));
      pen = g->itsEndX;
    }
    FUZZ_CHECK(line->itsWidth == pen);
  }
  // The placement of every glyph runs too.
  t.RecalcCurveItself(nullptr, 1, false);
  return 0;
}
