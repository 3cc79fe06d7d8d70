/*
 * Paints two passive panes: a rounded rectangle with fill and outline, and up to two lines of
 * placeholder text centred vertically as one block. What they draw comes from their own fields,
 * and DrawContent works out geometry and colours anew at each drawing. The text pane judges its
 * background colours dark or light when they are set, then picks between them by the current
 * appearance when it draws. It creates its string handlers on first use and deletes them itself.
 */
#include "widgets/PlaceholderPanes.h"

#include "colour/ColorObj.h"
#include "foundation/StringHandler.h"
#include "platform/DrawingPrimitives.h"
#include "platform/RectConversions.h"
#include "widgets/Appearance.h"

SPIRELLE_REGISTER_CLASS(XRectBackground, XPane)
SPIRELLE_REGISTER_CLASS(XEmptyStringPane, XPane)

// ---------------------------------------------------------------------------
// Rectangle background

XRectBackground::XRectBackground(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                                 int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {}

XRectBackground::~XRectBackground() = default;

void XRectBackground::SetInsets(double first, double second, double third, double fourth) {
  itsInsets[0] = first;
  itsInsets[1] = second;
  itsInsets[2] = third;
  itsInsets[3] = fourth;
}

// The rectangle is y-up, so the fourth inset raises the lower edge and the third lowers the upper
// one. In a frame 100 wide with side insets 4 and 6, x moves by 4 and the width becomes 100 - 11 =
// 89.
host::Rect XRectBackground::GetBackgroundRect() {
  host::Rect r = GetFrameCGRect();
  r.x += itsInsets[0];
  r.y += itsInsets[3];
  r.width -= itsInsets[0] + itsInsets[1] + 1;
  r.height -= itsInsets[2] + itsInsets[3] + 1;
  SnapCGRectToPixelCentres(&r, false, false, false);
  return r;
}

void XRectBackground::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  c->SaveGState();
  c->SetLineWidth(itsLineWidth);
  ThemeRGBA stroke = itsStrokeColor, fill = itsFillColor;
  if (!(IsActive() && IsEnabled())) {
    // These are local copies, so the halving does not build up over repeated drawings; the default
    // fill alpha of 0.15 becomes 0.075.
    stroke.alpha *= 0.5;
    fill.alpha *= 0.5;
  }
  SetCGStrokeColorRGBA(c, &stroke);
  SetCGFillColorRGBA(c, &fill);
  c->BeginPath();
  AddRoundedRectToPath(c, kCornersAll, itsCornerRadius, GetBackgroundRect());
  c->FillAndStrokePath();
  c->RestoreGState();
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// Placeholder text

XEmptyStringPane::XEmptyStringPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                                   int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // The system font, centred, each line's box resting on its point.
  itsStyle.font = host::Font::System(host::kSmallSystemFontSize);
  itsStyle.alignment = 1;
  itsStyle.lineFragment = true;
}

XEmptyStringPane::~XEmptyStringPane() {
  delete itsMainText;
  delete itsSecondText;
}

void XEmptyStringPane::SetTextFromResource(int32_t listId, int32_t item) {
  if (itsMainText == nullptr) itsMainText = new xCFStringHandler;
  itsMainText->SetResString(listId, item);
}

void XEmptyStringPane::SetSecondTextFromResource(int32_t listId, int32_t item) {
  if (itsSecondText == nullptr) itsSecondText = new xCFStringHandler;
  itsSecondText->SetResString(listId, item);
}

void XEmptyStringPane::SetTextColorsFrom(const xColorObj* light, const xColorObj* dark) {
  if (light == nullptr) return;
  light->GetScreenRGBA(&itsLightColor, false);
  // The limits differ by appearance: a luminance of 0.5 counts as dark here but not against the
  // 0.4 used for the dark colour.
  itsLightIsDark = IsColorLuminanceBelow(itsLightColor, 0.6) ? 1 : 0;
  if (dark != nullptr) {
    dark->GetScreenRGBA(&itsDarkColor, false);
    itsDarkIsDark = IsColorLuminanceBelow(itsDarkColor, 0.4) ? 1 : 0;
  } else {
    // The flag is copied with the colour, so the 0.6 limit decides for both appearances.
    itsDarkColor = itsLightColor;
    itsDarkIsDark = itsLightIsDark;
  }
  Refresh();
}

ThemeRGBA XEmptyStringPane::ChooseTextColor() {
  const bool dark = IsDarkAppearance();
  const ThemeRGBA& base = dark ? itsDarkColor : itsLightColor;
  ThemeRGBA out;
  // Text moves away from its background: a dark base is lightened, a light one darkened.
  if ((dark ? itsDarkIsDark : itsLightIsDark) != 0)
    LightenColor(&out, base, itsLightenAmount);
  else
    DarkenColor(&out, base, itsDarkenAmount);
  return out;
}

void XEmptyStringPane::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  const host::Rect f = GetFrameCGRect();
  const ThemeRGBA colour = ChooseTextColor();
  itsStyle.colour = host::RGBA{colour.red, colour.green, colour.blue, colour.alpha};
  itsStyle.truncation = 1;
  const bool hasMain = itsMainText != nullptr && !itsMainText->IsEmpty();
  const bool hasSecond = itsSecondText != nullptr && !itsSecondText->IsEmpty();
  TextLineStyle main = itsStyle, second = itsStyle;
  main.font = itsStyle.font.WithSize(kMainSize);
  second.font = itsStyle.font.WithSize(kSecondSize);
  const double h1 = hasMain ? MeasureTextLine(itsMainText->GetCFString(), main).height : 0;
  const double h2 = hasSecond ? MeasureTextLine(itsSecondText->GetCFString(), second).height : 0;
  const double total = h1 + (hasSecond ? h2 + kLineGap : 0);
  // The y axis points up, so drawing starts at the block's top edge. With a frame at 0, 100 high,
  // and lines of 30 and 15, total is 50 and top is 75; the main line goes at 45 and the second at
  // 45 - 5 - 15 = 25, leaving 25 above and below.
  const double top = f.y + f.height - (f.height - total) / 2;
  const double x = f.x + 10;
  const double width = GetWidth() - 20;
  double y = top;
  if (hasMain) {
    y = top - h1;
    DrawTextLine(c, itsMainText->GetCFString(), main, x, y, width);
  }
  if (hasSecond) DrawTextLine(c, itsSecondText->GetCFString(), second, x, y - kLineGap - h2, width);
  EndDrawing(c);
}
