/*
 * Keeps one string with its font and colour and turns them into measured or drawn text through the
 * host layer. The font setters all end in MakeFont, which rebuilds font_ from the stored code,
 * name and size, while the colour setters store a new colour. Both raise attributesStale_, and
 * MakeAttributes regathers the bundle the next time something draws or measures. No setter has to
 * run first: the member defaults give no text, the system font at 10 points and the default
 * colour.
 */
#include "platform/ATSUITextHandler.h"

#include <algorithm>

#include "foundation/StringHandler.h"

SPIRELLE_REGISTER_CLASS(XATSUITextHandler)

namespace {

constexpr const char* kHelvetica = "Helvetica";

// The size a code gives to a size of 0 or less.
double DefaultSizeOf(int32_t code) {
  switch (code) {
    case 0:
    case 1:
    case 7:
    case 10:
    case 13:
      return host::kSmallSystemFontSize;
    case 2:
    case 3:
    case 8:
    case 11:
    case 14:
      return host::kMiniSystemFontSize;
    case 9:
    case 12:
    case 15:
      return 8;
    default:
      return XATSUITextHandler::kDefaultSize;
  }
}

// MakeFont applies this over the caller's argument, so SetBold(0) cannot take the weight off these
// codes.
bool ForcesBold(int32_t code) { return code == 5 || code == 10 || code == 11 || code == 12; }
bool ForcesItalic(int32_t code) { return code == 6 || code == 13 || code == 14 || code == 15; }

double Unit(double v) { return std::clamp(v, 0.0, 1.0); }

host::RGBA DeviceRGBAOf(const host::PlatformColor& color) {
  const std::optional<host::PlatformColor> rgb = color.ConvertedTo(host::PlatformColorSpace::DeviceRGB());
  // A colour with no device RGB form is drawn black but keeps its own alpha.
  if (!rgb) return host::RGBA{0, 0, 0, color.GetAlpha()};
  return host::RGBA{rgb->GetComponent(0), rgb->GetComponent(1), rgb->GetComponent(2), rgb->GetAlpha()};
}

}  // namespace

XATSUITextHandler::XATSUITextHandler() = default;

XATSUITextHandler::~XATSUITextHandler() {
  delete text_;
  delete fontName_;
}

void XATSUITextHandler::SetText(const xCFStringHandler* text) {
  // Copied before the old text is deleted, so passing this object's own GetText() works. The text
  // is not part of the attributes, so nothing goes stale here.
  xCFStringHandler* copy = text != nullptr ? new xCFStringHandler(text) : nullptr;
  delete text_;
  text_ = copy;
}

void XATSUITextHandler::SetTextPString(const unsigned char* text) {
  xCFStringHandler s;
  // The first byte is the length, so at most 255 bytes follow and no terminator is needed.
  if (text != nullptr) s.SetBytes(text + 1, text[0], host::kAppTextEncoding);
  SetText(text != nullptr ? &s : nullptr);
}

void XATSUITextHandler::SetTextCString(const char* text) {
  xCFStringHandler s;
  if (text != nullptr) s.SetCFString(host::UnicodeString::FromCString(text, host::kAppTextEncoding));
  SetText(text != nullptr ? &s : nullptr);
}

void XATSUITextHandler::SetGrayColor(int32_t calibrated, double gray, double alpha) {
  attributesStale_ = true;
  const double c[2] = {Unit(gray), Unit(alpha)};
  color_ = host::PlatformColor::WithComponents(
      calibrated != 0 ? host::PlatformColorSpace::CalibratedGray() : host::PlatformColorSpace::DeviceGray(), c, 1);
}

void XATSUITextHandler::SetCMYKColor(double cyan, double magenta, double yellow, double black, double alpha) {
  attributesStale_ = true;
  color_ = host::PlatformColor::DeviceCMYK(Unit(cyan), Unit(magenta), Unit(yellow), Unit(black), Unit(alpha));
}

void XATSUITextHandler::SetRGBColor(int32_t calibrated, double red, double green, double blue, double alpha) {
  attributesStale_ = true;
  const double c[4] = {Unit(red), Unit(green), Unit(blue), Unit(alpha)};
  color_ = host::PlatformColor::WithComponents(
      calibrated != 0 ? host::PlatformColorSpace::CalibratedRGB() : host::PlatformColorSpace::DeviceRGB(), c, 3);
}

void XATSUITextHandler::SetRGBAColor(const XRGBAColorRecord* color, int32_t calibrated) {
  if (color == nullptr) return;
  SetRGBColor(calibrated, color->red, color->green, color->blue, color->alpha);
}

// MakeFont starts again from the plain face, so each of these drops what the other set: under code
// 4, SetBold(1) and then SetItalic(1) leaves italic alone.
void XATSUITextHandler::SetBold(int32_t bold) { MakeFont(bold, 0, size_); }
void XATSUITextHandler::SetItalic(int32_t italic) { MakeFont(0, italic, size_); }

void XATSUITextHandler::SetFontCode(int32_t code, double size) {
  font_ = host::Font();
  delete fontName_;
  fontName_ = nullptr;
  fontCode_ = code;
  // Codes 0 to 3 need no name because MakeFont takes the system font for them. The name must be in
  // place before MakeFont runs: code 12 with size 0 asks for Helvetica at 8 points, bold.
  if (code >= 4 && code <= 15) {
    fontName_ = new xCFStringHandler();
    fontName_->SetCFString(kHelvetica);
  }
  MakeFont(0, 0, size);
}

void XATSUITextHandler::SetFontName(const xCFStringHandler* name, double size) {
  font_ = host::Font();
  xCFStringHandler* copy = name != nullptr ? new xCFStringHandler(name) : nullptr;
  delete fontName_;
  fontName_ = copy;
  fontCode_ = kFontCodeByName;
  MakeFont(0, 0, size);
}

const host::Font& XATSUITextHandler::MakeFont(int32_t bold, int32_t italic, double size) {
  attributesStale_ = true;
  font_ = host::Font();
  size_ = size;
  // The negated test also sends a NaN size to the default.
  if (!(size_ > 0)) size_ = DefaultSizeOf(fontCode_);
  if (fontCode_ >= 0 && fontCode_ <= 3) {
    // Bold belongs to the face itself for codes 1 and 3. The italic branch below passes IsBold()
    // on, so code 1 made italic asks for both.
    font_ = host::Font::System(size_, fontCode_ == 1 || fontCode_ == 3);
  } else {
    if (fontName_ != nullptr && !fontName_->IsEmpty()) {
      if (std::optional<host::Font> named = host::Font::ByName(fontName_->GetCFString().ToUTF8(), size_))
        font_ = *named;
    }
    if (!font_) font_ = host::Font::System(size_);
    if (ForcesBold(fontCode_)) bold = 1;
    if (ForcesItalic(fontCode_)) italic = 1;
  }
  // One trait at most: bold wins over italic.
  if (font_ && bold != 0)
    font_ = font_.WithTraits(true, false);
  else if (font_ && italic != 0)
    font_ = font_.WithTraits(font_.IsBold(), true);
  return font_;
}

void XATSUITextHandler::MakeAttributes() {
  // Rebuilt only after a setter changed what they hold.
  if (attributes_ && !attributesStale_) return;
  attributesStale_ = false;
  XTextAttributes a;
  // The constructor makes no font, so font_ is still empty until a font setter has run.
  a.font = font_ ? font_ : host::Font::System(size_);
  a.color = color_ ? *color_ : host::PlatformColor();
  // Any other alignment code stays in alignment_ as given but is drawn flush left.
  a.alignment = alignment_ == host::kTextFlushCentre || alignment_ == host::kTextFlushRight ? alignment_
                                                                                            : host::kTextFlushLeft;
  a.truncation = truncation_ == 1 ? host::kTruncateMiddle : host::kTruncateNone;
  attributes_ = a;
}

void XATSUITextHandler::DrawText(host::GraphicsContext& context, double x, double y, double width) {
  MakeAttributes();
  // The clip set below must not outlast this call. The restore stands outside the if, so the pair
  // stays balanced for an empty text too.
  context.SaveGState();
  if (attributes_ && text_ != nullptr && !text_->IsEmpty() && attributes_->font) {
    const host::UnicodeString& text = text_->GetCFString();
    const bool yUp = context.IsUserSpaceYUp();
    // Without a width the text keeps its own: it is laid out unbounded, and
    // alignment has nothing to act in.
    const double w = width > 0 ? width : 0;
    const int32_t alignment = width > 0 ? attributes_->alignment : host::kTextFlushLeft;
    host::Rect box;
    if (lineFragmentLayout == 0 && yUp) {
      // One line whose box is (x, y + size - h, w, h): its top is at
      // y + size whatever the line height, so no measuring is needed.
      box = host::Rect{x, y + size_, w, 0};
    } else {
      host::TextMetrics m;
      host::MeasureText(text, attributes_->font, 0, host::kTruncateNone, lineFragmentLayout != 0 ? 0 : 1, &m);
      const double h = m.height;
      // With y 100, size 12 and a line height of 15, y becomes 97 and the box spans 97 to 112. The
      // y-up branch above reaches the same top, 112, without knowing the 15.
      if (lineFragmentLayout == 0) y += size_ - h;
      box = host::Rect{x, y, w, h};
    }
    // Other than truncation in the middle, a text wider than the box is
    // clipped at its sides.
    if (width > 0 && attributes_->truncation == host::kTruncateNone)
      context.ClipToRect(host::Rect{x, -1e7, width, 2e7});
    // The box's top is at its y + height in a y-up space, at its y in a
    // y-down one; the text hangs from it.
    host::DrawText(context, text, attributes_->font, w, attributes_->truncation, lineFragmentLayout != 0 ? 0 : 1,
                   box, alignment, host::kTextFlushTop, DeviceRGBAOf(attributes_->color));
  }
  context.RestoreGState();
}

void XATSUITextHandler::DrawInCGContext(host::GraphicsContext* context, double x, double y, double width) {
  if (context == nullptr) return;
  DrawText(*context, x, y, width);
}

void XATSUITextHandler::DrawInNSContext(host::GraphicsContext* context, double x, double y, double width) {
  if (context == nullptr) return;
  DrawText(*context, x, y, width);
}

void XATSUITextHandler::Draw(host::GraphicsContext* context, double x, double y, double width) {
  DrawInCGContext(context, x, y, width);
}

void XATSUITextHandler::GetTextSize(double* width, double* height) {
  double w = 0, h = 0;
  if (text_ != nullptr && !text_->IsEmpty()) {
    // Fills attributes_, which is dereferenced below without a check. The measurement is the same
    // whatever lineFragmentLayout says, and a failed one reports 0 by 0.
    MakeAttributes();
    host::TextMetrics m;
    if (host::MeasureText(text_->GetCFString(), attributes_->font, 0, host::kTruncateNone, 1, &m)) {
      w = m.width;
      h = m.height;
    }
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

double XATSUITextHandler::GetTextHeight() {
  double h = 0;
  GetTextSize(nullptr, &h);
  return h;
}
