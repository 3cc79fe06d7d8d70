#pragma once
// Text measuring and drawing (over Pango and fontconfig): fonts by name,
// the table of theme fonts of the user interface, and theme text, the one-
// or few-line label text of panes and controls, measured and drawn in a box
// with a flush and a truncation.
//
// Metrics are linear in the font size: glyph positions are not rounded to
// device pixels and metrics are not hinted, so that a text measures the
// same on every surface and at every scale. One point is one unit of user
// space.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/Graphics.h"
#include "host/UnicodeString.h"

namespace host {

class Font {
 public:
  Font() = default;  // no font
  // A font of a family (fontconfig resolves the family to an installed
  // face); a size not above 0 makes no font.
  Font(std::string family, double size, bool bold = false, bool italic = false);

  // The font of that name at the size when the system knows the name: an
  // installed family, full name or PostScript name, or a family the font
  // configuration aliases to installed fonts. Nothing for an empty name, a
  // size not above 0 or an unknown name.
  static std::optional<Font> ByName(const std::string& name, double size);
  // The user interface's font of the size.
  static Font System(double size, bool bold = false);

  explicit operator bool() const { return size_ > 0; }
  // The name the font was made with (its family, or the full or PostScript
  // name it was found by).
  const std::string& GetName() const { return name_; }
  const std::string& GetFamily() const { return family_; }
  double GetSize() const { return size_; }
  bool IsBold() const { return bold_; }
  bool IsItalic() const { return italic_; }
  Font WithSize(double size) const;
  Font WithTraits(bool bold, bool italic) const;

 private:
  std::string name_;
  std::string family_;
  double size_ = 0;
  bool bold_ = false;
  bool italic_ = false;
};

// The family of the user interface's fonts.
inline constexpr const char* kSystemFontFamily = "Sans";

// Theme fonts, by the numbers the program's controls use.
enum ThemeFontId : int16_t {
  kThemeFontSystem = 0,
  kThemeFontSmallSystem = 1,
  kThemeFontSmallEmphasizedSystem = 2,
  kThemeFontViews = 3,
  kThemeFontEmphasizedSystem = 4,
  kThemeFontApplication = 5,
  kThemeFontLabel = 6,
  kThemeFontMenuTitle = 100,
  kThemeFontMenuItem = 101,
  kThemeFontMenuItemMark = 102,
  kThemeFontMenuItemCommandKey = 103,
  kThemeFontWindowTitle = 104,
  kThemeFontPushButton = 105,
  kThemeFontUtilityWindowTitle = 106,
  kThemeFontAlertHeader = 107,
  kThemeFontToolbar = 108,
  kThemeFontMiniSystem = 109,
};
// Sizes of the user interface: regular, small and mini controls.
inline constexpr double kSystemFontSize = 13;
inline constexpr double kSmallSystemFontSize = 11;
inline constexpr double kMiniSystemFontSize = 9;

// The font of a theme font number; an unknown number gives the small system
// font.
Font GetThemeFont(int32_t fontId);

// Horizontal flush, vertical flush and truncation positions of theme text.
enum : int32_t { kTextFlushLeft = 0, kTextFlushCentre = 1, kTextFlushRight = 2 };
enum : int32_t { kTextFlushTop = 0, kTextFlushMiddle = 1, kTextFlushBottom = 2 };
enum : int32_t { kTruncateNone = 0, kTruncateMiddle = 1, kTruncateEnd = 2 };

// How a piece of theme text is laid out; owned by the caller.
struct ThemeTextInfo {
  int32_t state = 1;  // 1 active, 0 inactive
  int16_t fontId = kThemeFontSmallSystem;
  int32_t horizontalFlush = kTextFlushLeft;
  int32_t verticalFlush = kTextFlushMiddle;
  int32_t options = 0;
  int32_t truncationPosition = kTruncateNone;
  int32_t truncationMaxLines = 1;
  bool truncationHappened = false;
};

struct TextMetrics {
  double width = 0;     // of the widest line
  double height = 0;    // of all lines
  double baseline = 0;  // from the top to the first line's baseline
  int lines = 0;
  bool truncated = false;
};

// Lays the text out with the font: without a width (0 or less) on one line;
// with one, wrapped to the width on at most maxLines lines (1 when below 1)
// and, when it still does not fit, shortened at the truncation position
// (kTruncateNone clips instead). False for an empty text or no font.
bool MeasureText(const UnicodeString& text, const Font& font, double width, int32_t truncation, int32_t maxLines,
                 TextMetrics* out);

// Draws the text laid out as MeasureText does for `width`, placed in the box
// by the flushes (horizontal within the box's width, vertical within its
// height), upright on the device, in the colour, clipped to nothing.
void DrawText(GraphicsContext& context, const UnicodeString& text, const Font& font, double width,
              int32_t truncation, int32_t maxLines, const Rect& box, int32_t horizontalFlush,
              int32_t verticalFlush, const RGBA& color);

// Texts drawn as DrawText draws them from layouts kept between draws: one
// per text, font, width, truncation, line limit and horizontal flush (at
// most `capacity`; all are let go when more are needed), laid out again by
// the text engine when the device's transform or the surface's font options
// differ from the last draw's. For the one thread that draws with it.
class KeptTextLayouts {
 public:
  explicit KeptTextLayouts(size_t capacity);
  ~KeptTextLayouts();
  KeptTextLayouts(const KeptTextLayouts&) = delete;
  KeptTextLayouts& operator=(const KeptTextLayouts&) = delete;
  void Draw(GraphicsContext& context, const UnicodeString& text, const Font& font, double width,
            int32_t truncation, int32_t maxLines, const Rect& box, int32_t horizontalFlush, int32_t verticalFlush,
            const RGBA& color);
  size_t KeptCount() const;

 private:
  struct Kept;
  size_t capacity_;
  std::unique_ptr<Kept> kept_;
};

// Theme text with the record's font, truncation position and line limit;
// truncationHappened is set from the layout.
bool MeasureThemeText(const UnicodeString& text, ThemeTextInfo* info, double width, TextMetrics* out);
// Draws in the context's fill colour.
void DrawThemeText(GraphicsContext& context, const UnicodeString& text, ThemeTextInfo* info, double width,
                   const Rect& box);

}  // namespace host
