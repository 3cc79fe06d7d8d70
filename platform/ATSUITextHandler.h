// XATSUITextHandler: one string of user-interface text with its font, traits,
// colour, alignment and truncation, measured and drawn at a point. Rulers,
// the placeholder text pane, the font well and the element list each keep
// one, set it up once and afterwards only change its text and draw it.
//
// Fonts are chosen by a font code (the table in MakeFont) or by name; the
// "Helvetica" of the codes is whatever family the font configuration
// aliases to it. Text is drawn upright on the device whichever way the
// context's user space faces.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/ClassInfo.h"
#include "host/Graphics.h"
#include "host/PlatformColor.h"
#include "host/Text.h"

class xCFStringHandler;

// The four components of SetRGBAColor.
struct XRGBAColorRecord {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
};

// What MakeAttributes gathers for drawing and measuring.
struct XTextAttributes {
  host::Font font;
  host::PlatformColor color;  // device black unless a colour was set
  int32_t alignment = host::kTextFlushLeft;
  int32_t truncation = host::kTruncateNone;
};

class XATSUITextHandler {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // Font codes with a meaning of their own; codes 4 to 15 name "Helvetica".
  static constexpr int32_t kFontCodeByName = -1;
  static constexpr int32_t kDefaultFontCode = 4;
  static constexpr double kDefaultSize = 10.0;

  XATSUITextHandler();
  virtual ~XATSUITextHandler();
  XATSUITextHandler(const XATSUITextHandler&) = delete;
  XATSUITextHandler& operator=(const XATSUITextHandler&) = delete;

  // A copy of the text; null leaves no text.
  virtual void SetText(const xCFStringHandler* text);
  // Bytes in the application text encoding.
  virtual void SetTextPString(const unsigned char* text);
  virtual void SetTextCString(const char* text);

  // Grey and RGB in the device space when calibrated is 0, in the
  // calibrated space otherwise; CMYK always in the device space. A null
  // record changes nothing.
  virtual void SetGrayColor(int32_t calibrated, double gray, double alpha);
  virtual void SetCMYKColor(double cyan, double magenta, double yellow, double black, double alpha);
  virtual void SetRGBColor(int32_t calibrated, double red, double green, double blue, double alpha);
  virtual void SetRGBAColor(const XRGBAColorRecord* color, int32_t calibrated);

  virtual void SetBold(int32_t bold);
  virtual void SetItalic(int32_t italic);
  virtual void SetFontCode(int32_t code, double size);
  // The font of the current code and name at the size (the code's default
  // for 0 or less) with at most one trait, bold first.
  virtual const host::Font& MakeFont(int32_t bold, int32_t italic, double size);
  virtual void SetFontName(const xCFStringHandler* name, double size);
  virtual void SetAlignment(int32_t code) {
    alignment_ = code;
    attributesStale_ = true;
  }
  virtual void SetTruncation(int32_t code) {
    truncation_ = code;
    attributesStale_ = true;
  }
  virtual void MakeAttributes();

  // Without the line-fragment layout the text is one line whose box is
  // raised so the font size, not the line height, sits above y; with it,
  // (x, y) is the corner of the layout box the lines start from. A width
  // above 0 is the box's width (alignment and truncation apply in it);
  // otherwise the text's own width.
  virtual void DrawInCGContext(host::GraphicsContext* context, double x, double y, double width);
  // The same into a context made current for the drawing (its graphics
  // state saved around it).
  virtual void DrawInNSContext(host::GraphicsContext* context, double x, double y, double width);
  virtual void Draw(host::GraphicsContext* context, double x, double y, double width);
  // (0, 0) and 0 for an absent or empty text.
  virtual void GetTextSize(double* width, double* height);
  virtual double GetTextHeight();

  // Read access for owners and tests.
  int32_t GetFontCode() const { return fontCode_; }
  double GetSize() const { return size_; }
  const xCFStringHandler* GetText() const { return text_; }
  const xCFStringHandler* GetFontName() const { return fontName_; }
  const host::Font& GetFont() const { return font_; }
  const std::optional<host::PlatformColor>& GetColor() const { return color_; }
  int32_t GetAlignment() const { return alignment_; }
  int32_t GetTruncation() const { return truncation_; }
  const std::optional<XTextAttributes>& GetAttributes() const { return attributes_; }

  // Owners set this directly after construction.
  uint8_t lineFragmentLayout = 0;

 private:
  void DrawText(host::GraphicsContext& context, double x, double y, double width);

  xCFStringHandler* text_ = nullptr;      // owned
  xCFStringHandler* fontName_ = nullptr;  // owned
  int32_t fontCode_ = kDefaultFontCode;
  double size_ = kDefaultSize;
  int32_t alignment_ = host::kTextFlushLeft;
  int32_t truncation_ = host::kTruncateNone;
  std::optional<host::PlatformColor> color_;
  host::Font font_;  // none: the system font of the size
  std::optional<XTextAttributes> attributes_;
  bool attributesStale_ = true;
};
