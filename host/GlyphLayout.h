#pragma once
// Glyph layout over the installed fonts (fontconfig finds the face file,
// HarfBuzz shapes and draws): the glyph numbers of a line of text, the
// nominal advance of each glyph and its outline, unhinted, in points with y
// growing upwards. Quadratic pieces come as exact cubics and every contour
// is closed. The pen advances by nominal advances only: no kerning or other
// positioning is applied, so a text measures the sum of its glyphs.
//
// A GlyphFont is a value that shares its face; each value owns its own
// shaping object, guarded by a lock, so values may be used from any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Text.h"

namespace host {

enum class OutlineOp : uint8_t { kMoveTo, kLineTo, kCurveTo, kClose };

// One element of an outline path. Move-to and line-to use point 0; a
// curve-to has its two control points in 0 and 1 and its end point in 2.
struct OutlineElement {
  OutlineOp op = OutlineOp::kMoveTo;
  double x[3] = {0, 0, 0};
  double y[3] = {0, 0, 0};
};

// Vertical metrics of a face at a size, in points: the ascender above the
// baseline, the descender (negative below it) and the x-height.
struct FaceMetrics {
  double ascender = 0;
  double descender = 0;
  double xHeight = 0;
};

// Font::ByName's answer, the font configuration's lookups kept per name while
// that configuration is the current one: the same answer at every size.
std::optional<Font> FontByNameKept(const std::string& name, double size);

class GlyphFont {
 public:
  GlyphFont() = default;  // no face
  // The installed face of a font at its size: the family, weight and slant
  // handed to fontconfig as values (a name is never read as a pattern).
  // No face for no font or when no installed face file can be opened.
  static GlyphFont ForFont(const Font& font);

  explicit operator bool() const { return rep_ != nullptr; }
  double GetSize() const;
  // From the face's OS/2 and hhea tables; the x-height, when the face has
  // none, is the top of the outline of "x".
  FaceMetrics GetMetrics() const;
  // The glyph numbers of one line of UTF-16 text in visual order, ligatures
  // formed; 0 where the face has no glyph. Lone surrogates stand as
  // replacement characters.
  std::vector<uint32_t> ShapeLine(const char16_t* units, size_t count) const;
  // The glyph's nominal advance in points.
  double GetAdvance(uint32_t glyph) const;
  // Appends the glyph's outline placed with its origin at the pen; answers
  // the pen x after the glyph (pen x plus the nominal advance).
  double AppendOutline(uint32_t glyph, double penX, double penY, std::vector<OutlineElement>* out) const;

 private:
  struct Rep;
  std::shared_ptr<Rep> rep_;
};

}  // namespace host
