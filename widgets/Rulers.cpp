#include "widgets/Rulers.h"

#include <cmath>
#include <numbers>

#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/TextLine.h"

SPIRELLE_REGISTER_CLASS(XRuler, CPane)

namespace {

// The ruler's own millimetre, kept as the program has always ruled it.
constexpr double kRulerMillimetre = 2.8347014705;
constexpr double kLabelFontSize = 7.5;
// Index rounding slack: a tick that lies exactly on an end of the ruled
// range must survive the division that finds it.
constexpr double kIndexSlack = 1e-9;

}  // namespace

double RulerUnitFactor(int32_t unitCode) {
  switch (unitCode) {
    case kLengthMillimetre:
      return kRulerMillimetre;
    case kLengthInch:
      return 72.0;
    case kLengthCentimetre:
      return kRulerMillimetre * 10;
    default:
      return 1.0;
  }
}

RulerTickStep ComputeRulerTickStep(double v) {
  RulerTickStep step;
  if (v > 3) {
    const auto c = static_cast<int64_t>(v / 3);
    step.perUnit = true;
    step.n = c > 100  ? 100
             : c > 50 ? 50
             : c > 20 ? 20
             : c > 10 ? 10
             : c > 5  ? 5
             : c >= 2 ? 2
                      : int32_t(c);
    if (step.n < 1) step.n = 1;
  } else {
    step.perUnit = false;
    const double n = v > 0 ? std::trunc(3 / v) : 0;
    // A zoom that makes a unit vanishingly small still rules something.
    step.n = (n >= 1 && n < 1e9) ? int32_t(n) : (n >= 1e9 ? 1000000000 : 1);
  }
  return step;
}

void ComputeRulerTicks(double v, int32_t scrollOffset, double zeroPoint, double extent,
                       std::vector<RulerTick>* ticks) {
  ticks->clear();
  if (!(v > 0)) return;
  const RulerTickStep step = ComputeRulerTickStep(v);
  const double s = scrollOffset - zeroPoint;
  const double low = (s - kRulerOverhang) / v;
  const double high = (extent + kRulerOverhang + s) / v;
  const double lowIndex = step.perUnit ? low * step.n : low / step.n;
  const double highIndex = step.perUnit ? high * step.n : high / step.n;
  const double first = std::ceil(lowIndex - kIndexSlack);
  const double last = std::floor(highIndex + kIndexSlack);
  if (!(first <= last) || last - first > 1e6) return;
  ticks->reserve(size_t(last - first) + 1);
  for (auto i = int64_t(first); i <= int64_t(last); ++i) {
    RulerTick t;
    t.index = int32_t(i);
    // Multiplying before dividing keeps whole-pixel positions whole.
    const double pixels = step.perUnit ? v * double(i) / step.n : v * double(i) * step.n;
    t.value = step.perUnit ? double(i) / step.n : double(i) * step.n;
    t.offset = int32_t(std::trunc(pixels - s));
    t.length = (i % 10 == 0) ? kRulerThickness : (i % 5 == 0) ? 7 : 4;
    ticks->push_back(t);
  }
}

XRuler::XRuler(CView* enclosure, CBureaucrat* supervisor, int32_t unitCode, int32_t scrollOffset, int32_t side,
               int32_t width, int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : CPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsBackgroundColor(LightenRGBColor(RGBColor16{0, 0, 0}, 0.95)),
      itsUnit(unitCode),
      itsScrollOffset(scrollOffset),
      itsSide(side) {}

XRuler::~XRuler() = default;

void XRuler::SetUnit(int32_t unitCode) {
  if (unitCode == itsUnit) return;
  itsUnit = unitCode;
  itsUnitFactor = RulerUnitFactor(unitCode);
  Refresh();
}

void XRuler::SetZeroPoint(double zeroPoint) {
  if (zeroPoint == itsZeroPoint) return;
  itsZeroPoint = zeroPoint;
  Refresh();
}

double XRuler::GetZeroPoint() { return itsZeroPoint; }

void XRuler::SetScrollOffset(int32_t offset) {
  if (offset == itsScrollOffset) return;
  itsScrollOffset = offset;
  Refresh();
}

void XRuler::SetScale(double zoom) {
  if (zoom == itsZoom) return;
  itsZoom = zoom;
  Refresh();
}

void XRuler::SetRulerStyle(int32_t style) {
  if (style == itsStyle) return;
  itsStyle = style;
  Refresh();
}

int32_t XRuler::IsRulerShown() { return itsEnabled; }

void XRuler::SetRulerShownFlag(int32_t shown) { itsEnabled = shown; }

void XRuler::HideRuler() {
  if (itsEnabled == 0) return;
  SetRulerShownFlag(0);
  Hide();
}

void XRuler::ShowRuler() {
  if (itsEnabled == 1) return;
  SetRulerShownFlag(1);
  Show();
}

void XRuler::ChooseColors(ThemeRGBA* background, ThemeRGBA* line, ThemeRGBA* label) {
  if (itsCustomColors != 0) {
    RGBColor16ToRGBA(&itsBackgroundColor, background);
    RGBColor16ToRGBA(&itsLineColor, line);
    RGBColor16ToRGBA(&itsLabelColor, label);
    return;
  }
  AppearanceState state;
  FillAppearanceStateForPane(&state, this);
  ThemeRGBA colour;
  GetThemeColor(kThemeColorTextBackground, &colour, &state);
  FadeColor(background, colour, 0.25);
  GetThemeColor(kThemeColorText, &colour, &state);
  const double fade = (!IsEnabled() || !IsActive()) ? 0.75 : IsDarkAppearance() ? 0.5 : 0.25;
  FadeColor(label, colour, fade);
  *line = *label;
}

void XRuler::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  const host::Rect f = GetFrameCGRect();
  const bool horizontal = IsHorizontal();
  const double o = kRulerOverhang;
  const host::Rect background = horizontal ? host::Rect{f.x - o, f.y, f.width + 2 * o, f.height}
                                           : host::Rect{f.x, f.y - o, f.width, f.height + 2 * o};
  ThemeRGBA backgroundColour, lineColour, labelColour;
  ChooseColors(&backgroundColour, &lineColour, &labelColour);

  c->SaveGState();
  SetCGFillColorRGBA(c, &backgroundColour);
  c->FillRect(background);
  SetCGStrokeColorRGBA(c, &lineColour);
  c->SetLineWidth(1);
  TextLineStyle labelStyle;
  labelStyle.font = host::Font::System(kLabelFontSize);
  labelStyle.colour = host::RGBA{labelColour.red, labelColour.green, labelColour.blue, labelColour.alpha};

  // The baseline, one pixel inside the edge that touches the ruled area.
  c->BeginPath();
  switch (itsSide) {
    case kRulerRight:
      c->MoveTo(f.x + 0.5, f.y - o);
      c->LineTo(f.x + 0.5, f.y + f.height + o);
      break;
    case kRulerLeft:
      c->MoveTo(f.x + f.width - 0.5, f.y - o);
      c->LineTo(f.x + f.width - 0.5, f.y + f.height + o);
      break;
    case kRulerBottom:
      c->MoveTo(f.x - o, f.y + f.height - 0.5);
      c->LineTo(f.x + f.width + o, f.y + f.height - 0.5);
      break;
    default:
      c->MoveTo(f.x - o, f.y + 0.5);
      c->LineTo(f.x + f.width + o, f.y + 0.5);
      break;
  }
  c->StrokePath();

  std::vector<RulerTick> ticks;
  ComputeRulerTicks(itsUnitFactor * itsZoom, itsScrollOffset, itsZeroPoint, horizontal ? f.width : f.height, &ticks);
  c->BeginPath();
  for (const RulerTick& t : ticks) {
    const double len = t.length;
    switch (itsSide) {
      case kRulerBottom:
        c->MoveTo(f.x + t.offset + 0.5, f.y + f.height - 0.5);
        c->LineTo(f.x + t.offset + 0.5, f.y + f.height - 0.5 - len);
        break;
      case kRulerTop:
        c->MoveTo(f.x + t.offset + 0.5, f.y + 0.5);
        c->LineTo(f.x + t.offset + 0.5, f.y + 0.5 + len);
        break;
      case kRulerRight:
        c->MoveTo(f.x + 0.5, f.y + t.offset - 0.5);
        c->LineTo(f.x + 0.5 + len, f.y + t.offset - 0.5);
        break;
      default:
        c->MoveTo(f.x + f.width - 0.5, f.y + t.offset - 0.5);
        c->LineTo(f.x + f.width - 0.5 - len, f.y + t.offset - 0.5);
        break;
    }
  }
  c->StrokePath();

  for (const RulerTick& t : ticks) {
    if (t.index % 10 != 0) continue;
    xCFStringHandler text;
    text.AppendNumber(2, true, std::fabs(t.value));
    c->SaveGState();
    switch (itsSide) {
      case kRulerBottom:
        c->TranslateCTM(f.x + t.offset + 2.5, f.y + 6);
        break;
      case kRulerTop:
        c->TranslateCTM(f.x + t.offset + 2.5, f.y + f.height - 6);
        break;
      case kRulerLeft:
        c->TranslateCTM(f.x + 6, f.y + t.offset + 1.5);
        c->RotateCTM(std::numbers::pi / 2);
        break;
      default:
        c->TranslateCTM(f.x + f.width - 6, f.y + t.offset + 1.5);
        c->RotateCTM(std::numbers::pi / 2);
        break;
    }
    DrawTextLine(c, text.GetCFString(), labelStyle, 0, 0, 0);
    c->RestoreGState();
  }
  c->RestoreGState();
  EndDrawing(c);
}
