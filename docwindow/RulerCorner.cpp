/*
 * Paints the square between two rulers and hands the rulers the two functions they need for it.
 * InstallRulerCorners registers MakeCorner, which builds the pane, and CopyColors, which passes a
 * ruler's custom colours on to it. DrawContent then chooses between those copied colours and the
 * theme's, according to itsUseOwnColors.
 */
#include "docwindow/RulerCorner.h"

#include "framework/AppearanceServices.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/Rulers.h"

SPIRELLE_REGISTER_CLASS(XRulerCorner, CPane)

namespace {

// Own fill: black lightened this much.
constexpr double kOwnFillLightening = 0.95;
// The lines' fading: active in the light appearance, active in the dark
// one, and otherwise.
constexpr double kFillFade = 0.25;
constexpr double kLineFadeLight = 0.25;
constexpr double kLineFadeDark = 0.5;
constexpr double kLineFadeInactive = 0.75;

// The alpha starts at 1 because the 16-bit colour has no alpha of its own.
ThemeRGBA FromRGB16(const RGBColor16& colour) {
  RGBAColor rgba{0, 0, 0, 1};
  RGBColor16ToRGBA(&colour, &rgba);
  return ThemeRGBA{rgba.red, rgba.green, rgba.blue, rgba.alpha};
}

CPane* MakeCorner(CView* enclosure, CBureaucrat* supervisor, int32_t corner, int32_t width, int32_t height,
                  int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing) {
  return new XRulerCorner(enclosure, supervisor, corner, width, height, h, v, horizontalSizing, verticalSizing);
}

// Takes a plain CPane, so the cast decides: a null pane, a pane of another class or a null ruler
// leaves everything as it was. The colours are copied by value, so a later change in the ruler
// needs another call to reach the corner.
void CopyColors(CPane* pane, const XRuler* ruler) {
  auto* corner = dynamic_cast<XRulerCorner*>(pane);
  if (corner == nullptr || ruler == nullptr) return;
  corner->itsUseOwnColors = ruler->itsCustomColors;
  corner->itsFillColor = ruler->itsBackgroundColor;
  corner->itsLineColor = ruler->itsLineColor;
}

}  // namespace

XRulerCorner::XRulerCorner(CView* enclosure, CBureaucrat* supervisor, int32_t corner, int32_t width, int32_t height,
                           int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : CPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing), itsCorner(corner) {
  // Has no effect on drawing while itsUseOwnColors is 0, and CopyColors overwrites it.
  itsFillColor = LightenRGBColor(RGBColor16{0, 0, 0}, kOwnFillLightening);
}

XRulerCorner::~XRulerCorner() = default;

void XRulerCorner::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  c->SaveGState();
  const host::Rect f = GetFrameCGRect();
  ThemeRGBA fill, line;
  if (itsUseOwnColors != 0) {
    fill = FromRGB16(itsFillColor);
    line = FromRGB16(itsLineColor);
  } else {
    // The theme colours are looked up at each draw, so a changed appearance or activation shows at
    // the next one without stored state.
    AppearanceState state;
    FillAppearanceStateForPane(&state, this);
    ThemeRGBA theme;
    GetThemeColor(kRulerCornerFillColour, &theme, &state);
    FadeColor(&fill, theme, kFillFade);
    GetThemeColor(kRulerCornerLineColour, &theme, &state);
    const bool active = IsEnabledAndActive();
    // Inactive is tested first and outranks the dark appearance: an inactive pane fades by 0.75 in
    // both, an active one by 0.5 in dark and 0.25 in light.
    const double fade = !active ? kLineFadeInactive : IsDarkAppearance() ? kLineFadeDark : kLineFadeLight;
    FadeColor(&line, theme, fade);
  }
  SetCGFillColorRGBA(c, &fill);
  c->FillRect(f);
  // The sides facing the rulers, on half-pixel lines (y grows upward).
  const double l = f.x + 0.5, r = f.x + f.width - 0.5, b = f.y + 0.5, t = f.y + f.height - 0.5;
  bool stroke = true;
  c->BeginPath();
  switch (itsCorner) {
    case 0:  // the right side and the bottom
      c->MoveTo(r, t), c->LineTo(r, b), c->LineTo(l, b);
      break;
    case 1:  // the left side and the bottom, to the full right edge
      c->MoveTo(l, t), c->LineTo(l, b), c->LineTo(f.x + f.width, b);
      break;
    case 2:  // the top and the right side
      c->MoveTo(l, t), c->LineTo(r, t), c->LineTo(r, b);
      break;
    case 3:  // the left side and the top
      c->MoveTo(l, b), c->LineTo(l, t), c->LineTo(r, t);
      break;
    default:
      // A corner outside 0 to 3 gets the fill without lines.
      stroke = false;
      break;
  }
  if (stroke) {
    SetCGStrokeColorRGBA(c, &line);
    // A width of 1 centred on a half-pixel line fills exactly one pixel row or column: with f.x 0
    // and a width of 16, r is 15.5 and the line covers 15 to 16.
    c->SetLineWidth(1);
    c->StrokePath();
  } else {
    c->BeginPath();
  }
  c->RestoreGState();
  EndDrawing(c);
}

void InstallRulerCorners() {
  RulerCornerServices services;
  services.makeCorner = &MakeCorner;
  services.copyColors = &CopyColors;
  InstallRulerCornerServices(&services);
}
